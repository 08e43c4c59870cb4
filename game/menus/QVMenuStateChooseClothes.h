// "ChooseClothes": the outfit (1 to 4) of the profile's avatar. The screen
// shows the four outfit pictures of the profile's sex ("Outfit<i>Image", i = 1
// to 4, with the frames "BackFace<i>ImageSelected" on the chosen outfit and
// "BackFace<i>ImageOver" under the pointer) and, in the menu scene, the
// trainee of the profile's sex and origin wearing the chosen outfit. After
// each change the trainee is hidden and shown again at the third frame
// update, once the new outfit's textures are applied. The outfit comes from
// the named value "Clothes" and goes back to it when the state ends, forward
// or back; sex and avatar do not change here.
//
// The GUI input is on from the first frame: the outfits answer during the
// entry animation.
//
// Decisions of this module:
// - A "Clothes" value outside 1 to 4 shows no chosen frame (the trainee is
//   still dressed as the kits allow) and is stored back as it came (its low
//   8 bits).
// - The outfit callback's user data outside 0 to 3 changes nothing on any
//   event (a release answers 0, the pointer's events 1).
// - An avatar outside 0 to 2 shows no trainee.
#pragma once
#include <cstdint>

#include "QVMenuCallback.h"
#include "QVMenuScreen.h"
#include "QVState.h"

class QVTrainee;
class WGImage;
class WGWidget;

class QVMenuStateChooseClothes : public QVMenuScreen, public QVState {
public:
    static constexpr int32_t kOutfits = 4;
    // The reveal timer's step each frame, and the value past which the
    // trainee is shown.
    static constexpr float kRevealStep = 0.6f;
    static constexpr float kRevealAt = 1.0f;

    using QVMenuScreen::operator new;
    using QVMenuScreen::operator delete;

    QVMenuStateChooseClothes();
    ~QVMenuStateChooseClothes() override;

    // Avatar and sex from the named values; the screen
    // "MenuChooseClothesScreen" with the waves; the six trainees placed; the
    // camera; the entry animation; the outfit from "Clothes", its frame and
    // UpdateModel.
    void InitState() override;
    // The GUI input on; the trainee shown once the reveal timer passes 1,
    // else the timer advanced.
    void UpdateState() override;
    // Every trainee hidden; the outfit stored as "Clothes".
    void EndState() override;
    int32_t CreateButtons() override { return 1; }
    // "config/Screen/ChooseClothes", the pictures of the sex, the frames
    // hidden; 0 when the file cannot be added.
    int32_t CreateLogos() override;

    // Hides every trainee, takes the one of the sex and avatar (none for an
    // avatar outside 0 to 2), waiting and dressed in the outfit, hidden until
    // the reveal timer shows it.
    void UpdateModel();

    // Bound to each picture with its outfit index (0 to 3): a release
    // chooses outfit index + 1, entering shows its hover frame (on the
    // chosen outfit too), leaving hides them.
    static QVMenuCallback ChangeSelectedOutfit;

    // The picture of an outfit (1 to 4): "FemaleOutfit" (sex 1) or
    // "ManOutfit", then the outfit's number; null outside 1 to 4.
    static const char* GetOutfitSprite(int32_t sex, int32_t outfit, char* out, int32_t size);

    // Fields, in declared order.
    uint8_t m_iOutfit;
    int32_t m_iSex;
    int32_t m_iAvatar;
    WGWidget* m_apSelected[kOutfits];
    WGWidget* m_apOver[kOutfits];
    WGImage* m_apOutfits[kOutfits];
    QVTrainee* m_pTrainee;
    float m_fRevealTimer;
    WGWidget* m_pPrevious;
    WGWidget* m_pNext;
    WGWidget* m_pHelp;
    WGWidget* m_pTitle;

private:
    // The chosen frame on the outfit alone (none outside 1 to 4), without
    // its hover frame.
    void ShowChosenFrame();
    void HideOverFrames();
};
