// "ChooseAvatar": the face and skin of the profile's avatar, one of three
// origins (0 European, 1 African, 2 Asian). The screen shows the three faces
// of the profile's sex ("Face<i>Image", i = 1 to 3 for avatar i - 1, with the
// frames "BackFace<i>ImageSelected" on the chosen face and
// "BackFace<i>ImageOver" under the pointer) and, in the menu scene, the
// trainee of that sex and origin in the first outfit. The avatar comes from
// the named value "Avatar" and goes back to it when the state ends, forward
// or back; the sex ("Sex") does not change here.
//
// The GUI input is on from the first frame: the faces answer during the
// entry animation.
//
// Decisions of this module:
// - An "Avatar" of 3 or more stops the game with a QVException, as a
//   profile that cannot be shown; a negative one shows no chosen frame and
//   no trainee (no scene trainee has that origin), and is stored back as it
//   came.
// - The face callback's user data outside 0 to 2 answers 0 and changes
//   nothing, for every event.
#pragma once
#include <cstdint>

#include "QVMenuCallback.h"
#include "QVMenuScreen.h"
#include "QVState.h"

class QVTrainee;
class WGImage;
class WGWidget;

class QVMenuStateChooseAvatar : public QVMenuScreen, public QVState {
public:
    static constexpr int32_t kFaces = 3;
    // The face sprites' endings by avatar, after "Female" or "Male".
    static const char* const sc_aFaceIds[kFaces];

    using QVMenuScreen::operator new;
    using QVMenuScreen::operator delete;

    QVMenuStateChooseAvatar();
    ~QVMenuStateChooseAvatar() override;

    // Avatar and sex from the named values; the screen
    // "MenuChooseAvatarScreen" with the waves; the six trainees placed; the
    // camera by sex; the entry animations; the chosen face and its trainee.
    // Throws QVException for an avatar of 3 or more.
    void InitState() override;
    // The GUI input on.
    void UpdateState() override;
    // Every trainee hidden; the avatar stored as "Avatar".
    void EndState() override;
    int32_t CreateButtons() override { return 1; }
    // "config/Screen/ChooseAvatar", the faces of the sex, the frames hidden;
    // 0 when the file cannot be added.
    int32_t CreateLogos() override;
    void InitMove();

    // Bound to each face with its avatar: a release chooses it, entering
    // shows its hover frame (not on the chosen face), leaving hides them.
    static QVMenuCallback ChangeSelectedFace;

    // The sprite of a face: "Female" (sex other than 0) or "Male", then the
    // avatar's ending; null for an avatar outside 0 to 2.
    static const char* GetFaceSprite(int32_t sex, int32_t avatar, char* out, int32_t size);

    // Fields, in declared order.
    int32_t m_iSex;
    int32_t m_iAvatar;
    WGImage* m_apFaces[kFaces];
    WGWidget* m_apSelected[kFaces];
    WGWidget* m_apOver[kFaces];
    QVTrainee* m_pTrainee;
    WGWidget* m_pPrevious;
    WGWidget* m_pNext;
    WGWidget* m_pHelp;
    WGWidget* m_pTitle;
    WGWidget* m_pFaceLabel;
    WGWidget* m_pFaceLabelImage;

private:
    // Hides every trainee, then shows the one of the sex and avatar (none
    // for an avatar outside 0 to 2) in outfit 1, waiting.
    void ShowTrainee();
    // The chosen frame on the avatar's face alone (none outside 0 to 2),
    // without its hover frame.
    void ShowChosenFrame();
    void HideOverFrames();
};
