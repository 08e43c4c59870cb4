// The title screen, "WelcomeScreen": after the profiles are loaded at
// power-on it shows the line that asks for the A button over the waves
// (its "%%" macro shows the letter A), faded in with its background. The
// first press of A on the first remote plays the sound "Welcome" once and
// queues the profile-or-guest start (QVMenuStateBeginChoice). The press is
// read from the input directly, so it counts while the line still fades in
// (the GUI input off); only the frame A goes down counts, not a held A.
#pragma once
#include <cstdint>

#include "QVMenuScreen.h"
#include "QVState.h"

class WGLabel;
class WGWidget;

class QVMenuStateWelcome : public QVMenuScreen, public QVState {
public:
    using QVMenuScreen::operator new;
    using QVMenuScreen::operator delete;

    // The text's units, terminator included.
    static constexpr int32_t kTextUnits = 512;

    // Both bases; no widget, an empty text.
    QVMenuStateWelcome();
    ~QVMenuStateWelcome() override;

    // The screen "MainMenuWelcomeScreen" with waves; the label, then its
    // background, fade in from alpha 0 to 255 (speed 0.002).
    void InitState() override;
    // A pressed this frame on the first remote: the sound and the next
    // screen.
    void UpdateState() override;
    void EndState() override;
    // "config/Screen/Welcome": the label and its background; the label's
    // own text with its macro replaced by "A"; 0 when the file cannot be
    // read.
    int32_t CreateLogos() override;

    // Fields, in declared order.
    WGLabel* m_pPushLabel;
    WGWidget* m_pPushBackground;
    char16_t m_wText[kTextUnits];
};
