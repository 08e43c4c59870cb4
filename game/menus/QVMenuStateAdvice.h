// "Advice", the coached workout's first screen.
//
// STAND-IN until the advice screen itself is built: it shows an empty
// menu screen over the waves ("AdviceScreen", no widget file) and launches
// as the menu scene's launch buttons did. Remote 0's A (the frame it goes
// down) builds the session from the current profile's first custom session,
// or, when it has none (a guest), from the catalogue's first cardio
// exercise, and launches "Workout" (room 0); 1 or 2 launches a dance of
// choreography 0 for one or two players in the Dance room. Its member
// callbacks record their call (QVCallbackRecord.h) and let the event go on.
#pragma once
#include <cstdint>

#include "QVMenuCallback.h"
#include "QVMenuScreen.h"
#include "QVState.h"

class QVMenuStateAdvice : public QVState, public QVMenuScreen {
public:
    using QVMenuScreen::operator new;
    using QVMenuScreen::operator delete;

    // The dance the 1 and 2 buttons launch.
    static constexpr int32_t kDanceChore = 0;

    QVMenuStateAdvice();
    ~QVMenuStateAdvice() override;

    // The empty screen with waves.
    void InitState() override;
    // The launch buttons (see above).
    void UpdateState() override;

    // Builds the session the A button launches (see above).
    static void BuildSession();

    static QVMenuCallback NextButtonCallback;
    static QVMenuCallback TypeSeanceCallback;
};
