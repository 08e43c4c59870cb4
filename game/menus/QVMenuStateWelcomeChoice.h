// The main menu, "WelcomeChoice": four choices as labelled buttons, a
// coached workout ("Advice"), a dance ("ChooseChore"), nutrition advice
// ("Nutrition") and the profiles ("ProfileManager" when the current
// profile is in use, else "SelectProfile"; the button then reads "CHOICE4",
// else "MANAGEPROF2"). When the pointer enters a choice, a coloured bar grows
// out of the button's side by 4 units a frame (choices 1 and 2 to the left
// of their start cap, 3 and 4 to the right) uncovering its picture in
// proportion, the button's text dims, and the centre label names the
// choice ("LABELCHOICE" and the number); when it leaves, the bar shrinks by
// 7 units a frame, the text comes back and the centre reads "DEFAULT". An
// end cap follows each bar's end.
//
// Decisions of this module:
// - FocusOnChoice reads the choice number from the user data as a checked
//   index (1 to 4) for every event; an event with other user data is
//   ignored.
// - EndState puts every bar's picture back as it found it: the bars'
//   sprites belong to the shared sprite set, so their width and, for
//   choices 1 and 2, their x in the set are restored; otherwise the picture
//   would drift from visit to visit.
// - The per-choice widgets and values are kept in fixed tables of four.
#pragma once
#include <cstdint>

#include "QVMenuCallback.h"
#include "QVMenuScreen.h"
#include "QVState.h"

class WGButton;
class WGImage;
class WGLabel;
class WGWidget;

class QVMenuStateWelcomeChoice : public QVState, public QVMenuScreen {
public:
    using QVMenuScreen::operator new;
    using QVMenuScreen::operator delete;

    static constexpr int32_t kChoices = 4;
    // Steps of a bar a frame, growing and shrinking.
    static constexpr float kExtendStep = 4.0f;
    static constexpr float kReduceStep = 7.0f;
    // The welcome text's units, terminator included.
    static constexpr int32_t kWelcomeUnits = 64;

    // Both bases; no widget, both markers of every choice idle (-1).
    QVMenuStateWelcomeChoice();
    ~QVMenuStateWelcomeChoice() override;

    // The screen "WelcomeChoice" with waves; the welcome band and its label
    // fade in (speed 0.002).
    void InitState() override;
    // One step of every growing, then every shrinking bar.
    void UpdateState() override;
    // Every bar and its picture back to their full width (see above).
    void EndState() override;
    // "config/Screen/WelcomeChoice"; 0 when the file or any named widget is
    // missing.
    int32_t CreateLogos() override;

    // One step of a bar's growth or shrinking; 1.
    int32_t ExtendCenterChoiceImage(int32_t choice);
    int32_t ReduceCenterChoiceImage(int32_t choice);
    // Places the four end caps at their bars' ends; 1.
    int32_t PlaceImageEndChoice();

    // "FocusOnChoice", bound to the four buttons with user data "1" to "4".
    static QVMenuCallback FocusOnChoice;
    // The registered name a release of the choice (1 to 4) goes to; null
    // outside them.
    static const char* GetChoiceTarget(int32_t choice);

    // Fields, in declared order.
    WGImage* m_apStartImage[kChoices];
    WGImage* m_apBarImage[kChoices];
    WGImage* m_apEndImage[kChoices];
    WGButton* m_apButton[kChoices];
    int32_t m_aExtend[kChoices];  // -1 idle, else the choice's index while it grows
    int32_t m_aReduce[kChoices];  // -1 idle, else the choice's index while it shrinks
    float m_aBarFullWidth[kChoices];
    float m_aSpriteFullWidth[kChoices];
    float m_aSpriteRight[kChoices];  // choices 1 and 2: the sprite's right edge in its set
    WGLabel* m_pCenterLabel;
    WGImage* m_pWelcomeImage;
    WGLabel* m_pWelcomeLabel;
    char16_t m_wWelcome[kWelcomeUnits];

private:
    // The bar's picture is uncovered to match its width.
    void FitSprite(int32_t choice, float step);
};
