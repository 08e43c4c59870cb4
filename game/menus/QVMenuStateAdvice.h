// "Advice": the coach's advice for the day, then the choice between the
// typical session (the workout choice) and a custom one (the session list,
// or the editor when the profile has no custom session yet). A profile
// first reads the advice in a balloon, "NextButtonCallback" moves on to the
// choice; a guest gets the choice at once, the typical session shown as a
// leisure session under a guest banner. The coach stands beside the balloon
// in the welcome pose.
//
// The balloon reads, for the first rule that applies: the first-connection
// text (no advised session done yet), the rest-day text, the already-done
// text, or the previous advised session's text and the next one's (the
// second planned session when the first repeats the previous type). An
// advised type outside 0 to 10 (a damaged save) reads the empty "DEFAULT".
#pragma once
#include <cstdint>

#include "QVMenuCallback.h"
#include "QVMenuChoiceKit.h"
#include "QVMenuScreen.h"
#include "QVState.h"

class WGWidget;

constexpr int32_t kQVAdviceTypes = 11;

class QVMenuStateAdvice : public QVState, public QVMenuScreen {
public:
    using QVMenuScreen::operator new;
    using QVMenuScreen::operator delete;

    QVMenuStateAdvice();
    ~QVMenuStateAdvice() override;

    // The screen, the coach in the welcome pose, the camera.
    void InitState() override;
    void UpdateState() override;
    // The coach hidden.
    void EndState() override;
    // The widgets of "config/Screen/Advice" and the first phase (the advice
    // for a profile, the session choice for a guest); 0 when the file cannot
    // be read.
    int32_t CreateLogos() override;

    // The text ids of an advised type's previous and next session ("DEFAULT"
    // outside 0 to 10).
    static const char* GetPrevAdviceId(int32_t type);
    static const char* GetNextAdviceId(int32_t type);

    // Release: the session choice.
    static QVMenuCallback NextButtonCallback;
    // User data "0" the typical session, any other number the custom one:
    // the button's look follows the pointer; a release opens the next screen.
    static QVMenuCallback TypeSeanceCallback;

    static const char* const sc_aPrevAdvIds[kQVAdviceTypes];
    static const char* const sc_aNextAdvIds[kQVAdviceTypes];

    // Fields, in declared order.
    WGWidget* m_pAdviceBalloon;
    WGWidget* m_pAdviceBalloonPick;
    WGWidget* m_pAdviceBalloonLabel;
    WGWidget* m_pTypicalSessionButton;
    WGWidget* m_pCustomSessionButton;
    WGWidget* m_pBackgroundSessionChoice;
    WGWidget* m_pButtonHelp;
    WGWidget* m_pBanner;
    WGWidget* m_pBannerLabel;
    char16_t m_wAdviceText[kQVMenuChoiceTextUnits];

    // Shows the balloon (advice phase) or the session choice and banner.
    void ShowSessionChoice(int32_t choice);
};
