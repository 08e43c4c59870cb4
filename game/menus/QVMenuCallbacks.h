// The menus' widget callbacks that belong to no one screen, registered by
// name by the application (the menus' table): a screen change by registered
// name, the way back from the profile choice, the launch of a mini game,
// the popup, and the back and next steps of a screen opened for editing.
//
// Each acts on the release of the validate button (event 1) only and
// answers 1 at once for every other event; it answers 1 when it handled
// the release and 0 when it changed nothing:
// - ChangeMenuScreen: the widget's screen must be a menu state that a
//   machine runs; a new state of the registered name the user data gives
//   (the state factory, names without regard to case) is queued on that
//   machine and becomes current at its next update. 0 for a screen that is
//   no running state, or a name no state has ("Memory" among them: the save
//   screen has no registered name).
// - ReturnFromSelectProfileCallback: a new profile manager when the state
//   before the widget's state was the profile manager, else a new
//   profile-or-guest start, queued on the widget's machine.
// - LaunchMinigame: "Menu" sets the application's mode word to 0,
//   "Workout" selects sports room 0 (0 when it cannot) and sets 1, "Dance"
//   sets 2 and leaves the room as it is; then the current level is asked to
//   quit (quit value 0), and the next mini game is built after this frame.
//   Names compare exactly; any other text (or none) answers 0.
// - LaunchPopup: the popup of the widget's menu screen opens with the text
//   id the user data gives; 0 when the screen is no menu screen.
// - EditBack, EditNext: ChangeMenuScreen with the name the string cookie
//   "BeforeEdit" (or "AfterEdit") holds: 0 when it is empty or never set.
#pragma once
#include "QVMenuCallback.h"

QVMenuCallback ChangeMenuScreen;
QVMenuCallback LaunchMinigame;
QVMenuCallback ReturnFromSelectProfileCallback;
QVMenuCallback LaunchPopup;
QVMenuCallback EditBack;
QVMenuCallback EditNext;

// The cookies naming the screens before and after an edited one.
inline constexpr const char* kQVCookieBeforeEdit = "BeforeEdit";
inline constexpr const char* kQVCookieAfterEdit = "AfterEdit";
