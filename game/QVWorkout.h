// The workout scene: the mini game of a fitness workout (mode word 1) or a
// dance (mode word 2), over the level of the current sports room
// (QVSportsRoomManager). The application builds it with player
// configuration 0; its state machine runs the workout's states, and
// QuitWorkout hands control back to the menu scene.
//
// STAND-IN until the workout scene with its characters, lights, camera and
// states is built: the workout loads the current room's level and, on its
// first update, leaves as the exercise-run and dance states do when the
// player quits (the application's workout-done flag set, the named value
// "Memory" 0, a fitness workout's sequences deleted, after a dance driver
// option 48 back to 1, QuitWorkout), so that the menu scene comes straight
// back.
#pragma once
#include <cstdint>

#include "QVStateMachine.h"
#include "WGMiniGame.h"

// The driver option that names how many remotes must stay connected.
constexpr int32_t kQVOptionRequiredRemotes = 48;

class QVWorkout : public WGMiniGame, public QVStateMachine {
public:
    // The current room's configuration file is the level's.
    explicit QVWorkout(ePlayerConf conf);
    ~QVWorkout() override;

    // The first update leaves the workout (see above); 1.
    int32_t Update() override;
    // Nothing: the framework's pause toggle has no effect in a workout.
    void DisplayPause(unsigned char pause) override;

    // Ends the workout: "Memory" 0, a fitness workout's sequences deleted,
    // the level's quit flag set (quit value 0), the mode word back to the
    // menu; returns 1.
    int32_t QuitWorkout();

    // Fields, in declared order: the updates run so far.
    int32_t m_iUpdates;
};
