// The profile-or-guest start, "BeginChoice", after the title screen: the
// coach greets the player in the 3D scene ("FEMALE_ACTING_WELCOME", then
// her welcome loop) while two wide buttons of three parts each slide in,
// one to play with a profile (group 0), one as a guest (group 1), and a help
// button rises from below (speed 0.002, the GUI input off meanwhile). The
// three parts of a button light up as one. A release on a profile part opens
// the profile selection ("SelectProfile"), on a guest part the main menu
// ("WelcomeChoice"); both first start a new advised-session plan for the
// current profile. Leaving hides the coach and clears her animation
// callbacks, so her greeting's end cannot reach an ended state.
//
// Decisions of this module:
// - The callback reads its group from the user data as a checked index
//   (0 or 1); an event with other user data is ignored.
// - A part the screen file lacks is left out of the slide and the lighting;
//   a coach the scene could not make is left alone.
#pragma once
#include <cstdint>
#include <initializer_list>

#include "QVMenuCallback.h"
#include "QVMenuScreen.h"
#include "QVState.h"

class WGButton;
class WGEntity;
class WGWidget;

class QVMenuStateBeginChoice : public QVState, public QVMenuScreen {
public:
    using QVMenuScreen::operator new;
    using QVMenuScreen::operator delete;

    // The groups of the two wide buttons.
    static constexpr int32_t kGroupProfile = 0;
    static constexpr int32_t kGroupGuest = 1;

    // The scene's camera for this screen: position and angles (8192 a turn).
    static constexpr float kCameraPosition[3] = {-22.3f, -184.6f, -269.7f};
    static constexpr int32_t kCameraAngles[3] = {-205, 3990, 0};

    // Both bases; the seven pointers null.
    QVMenuStateBeginChoice();
    ~QVMenuStateBeginChoice() override;

    // The screen "MenuBeginChoiceScreen" with waves, the slide, the coach's
    // greeting, the camera.
    void InitState() override;
    // Nothing; the buttons act through their callback.
    void UpdateState() override;
    // The coach hidden, her animation callbacks cleared.
    void EndState() override;
    // "config/Screen/BeginChoice": the help button and the six parts; the
    // middle parts' label border ratio 0.04; 0 when the file cannot be read.
    int32_t CreateLogos() override;
    // The entry animator (table entry 1): the help button from below, the
    // profile parts side by side from the left, the guest parts from beyond
    // the right edge in reverse order.
    void InitMove();

    // "BeginChoiceCallback" (user data "0" profile, "1" guest).
    static QVMenuCallback BeginChoiceCallback;
    // The end of the coach's greeting: her welcome loop.
    static void EndAnimWelcomeCallBack(WGEntity* entity, char* animation, void* user);

    // Fields, in declared order: the help button, then each part for the
    // profile (entry 0) and the guest (entry 1).
    WGButton* m_pButtonHelp;
    WGButton* m_apLeftButton[2];
    WGButton* m_apMidButton[2];
    WGButton* m_apRightButton[2];
};
