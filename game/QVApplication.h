// The game's application: the one object the framework's frame loop asks
// which mini game to build next (WGApp::LaunchMiniGame). Its constructor binds
// the game to the framework's data-driven screens through the menus' table
// (menus/QVMenuTable.h): the profile card's widget class, the named widget
// callbacks the screen files refer to and the named menu states screen
// buttons switch to. Each CreateMiniGame builds the menu scene (QVMenu) or
// the workout scene (QVWorkout) by the mode word; the exercise catalogue
// (QVExerciseManager) is made after each mini game's install and deleted
// after its uninstall, so each mini game reads it afresh.
//
// Three words are read and written directly by the game's other classes:
// the quit flag (main runs mini games while it is 0; no game code sets it),
// the mode word (0 the menu scene, 1 the fitness workout, 2 the dance; the
// menus and the workout's quit write it) and the workout-done flag (set by
// the workout's states when they leave for the menu, never cleared: every
// later start of the menu scene saves the profiles).
//
// One instance (zu_singleton<QVApplication>), made by main before the
// start-up screens and deleted by main at shut-down.
#pragma once
#include <cstdint>

#include "WGApp.h"
#include "zu_singleton.h"

// The mode word's values: the mini game the next CreateMiniGame builds. Any
// other value builds nothing.
enum eQVGameMode : int32_t {
    QV_MODE_MENU = 0,
    QV_MODE_FITNESS = 1,
    QV_MODE_DANCE = 2,
};

// The loading screen's text while a mini game is made, and the size of the
// first remote's cursor sprite in the game.
constexpr const char* kQVCreateMiniGameText = "Create Minigame";
constexpr float kQVCursorWidth = 15.125f;
constexpr float kQVCursorHeight = 20.0f;

class QVApplication : public zu_singleton<QVApplication>, public WGApp {
public:
    // The framework's set-up, the three words at 0, then the menus' widget
    // class, callbacks and states registered in their table's order; levels
    // load from their world files.
    QVApplication();
    // Deletes the current mini game (if any) and the state factory, then the
    // framework's part.
    ~QVApplication() override;

    // The loading text, the previous mini game deleted, the one of the mode
    // word made (nothing for a value outside 0 to 2), the cursor set up.
    void CreateMiniGame() override;
    void AfterGameLoad() override;
    // The framework's per-mini-game services, then the exercise catalogue
    // unless it exists.
    void AfterGameInstall() override;
    // The exercise catalogue deleted, the framework's services deleted, a
    // mini game still set deleted, every voice stopped and every cached
    // sound dropped.
    void AfterGameUninstall() override;
    // Nothing in this game.
    virtual void CreateLevelScreens();
    virtual void CreateGUIScreens();

    // Fields, in declared order.
    int32_t m_bQuit;
    int32_t m_iMode;
    int32_t m_bWorkoutDone;
};

// Puts the application back to program start (the single instance deleted).
void QVApplication_ResetStatics();
