// The menu scene: the mini game of the menus (mode word 0) over the level of
// "config/Menu/Menu.cfg", with a state machine that runs the menu states.
// The application builds it with player configuration 0.
//
// STAND-IN until the menus are built (the menus, part one keeps the launch
// buttons as a stand-in of the "Advice" screen). At each start it runs the
// memory step: the profiles are loaded (the slots reset first) or, once a
// workout has been done, saved. At the first start of the program, when
// slot 0 is free, it makes a fixed player there as the profile screens
// would: ANNA (a woman of 25, 170 cm, 65 kg, sports answer 2, avatar 0, kit
// 2, the goal the suggestion screen recommends) through the named values and
// QVProfile::LoadFromCookie, marked used, with one custom session of the
// catalogue's first cardio exercise, then saved. From then on, remote 0's
// button A (pressed) builds the session from that custom session and
// launches it as "Workout" (room 0); button 1 or 2 launches a dance of
// choreography 0 for one or two players in the Dance room. The application's
// quit flag, once set, ends the menu's level so that the main loop stops.
#pragma once
#include <cstdint>

#include "QVStateMachine.h"
#include "WGMiniGame.h"

class QVMenu : public WGMiniGame, public QVStateMachine {
public:
    explicit QVMenu(ePlayerConf conf);
    ~QVMenu() override;

    // The framework's start, then the memory step and (the first time) the
    // fixed player.
    void Start() override;
    // The level's frame, the state machine, then the launch buttons; 1 (0
    // when the level's frame answers 0). Once the application's quit flag is
    // set, the level is asked to quit instead (quit value 0).
    int32_t Update() override;
};

// The fixed player's named values.
constexpr const char16_t* kQVMenuPlayerName = u"ANNA";
constexpr int32_t kQVMenuPlayerSex = 1;
constexpr int32_t kQVMenuPlayerAge = 25;
constexpr int32_t kQVMenuPlayerHeight = 170;
constexpr int32_t kQVMenuPlayerWeight = 65;
constexpr int32_t kQVMenuPlayerSports = 2;
constexpr int32_t kQVMenuPlayerAvatar = 0;
constexpr int32_t kQVMenuPlayerKit = 2;

// The starts of the menu scene since program start.
int32_t QVMenu_GetStartCount();
// Puts the menu scene's statics back to program start.
void QVMenu_ResetStatics();
