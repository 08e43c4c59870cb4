// The menus' widget callbacks that belong to no one screen, registered by
// name by the application (the menus' table): screen changes, the launch of
// a mini game, the way back from the profile choice, the pop-up and the
// editors' back and next buttons.
//
// ChangeMenuScreen and LaunchMinigame are the menus' own:
// - ChangeMenuScreen, on release: a new state of the name the user data
//   gives (the state factory), queued on the state machine of the widget's
//   screen (the menu scene's while the screens are not states); 0 for a name
//   no state has, else 1.
// - LaunchMinigame, on release: "Menu" sets the application's mode word to
//   0, "Workout" selects sports room 0 and sets 1, "Dance" sets 2, then the
//   current level is asked to quit (quit value 0); 1. Any other name throws
//   QVException "Not a valid mini game !". Names compare exactly.
// Both let any other event go on (1).
//
// STAND-IN until the menus are built: ReturnFromSelectProfileCallback,
// LaunchPopup, EditBack and EditNext record their call (QVCallbackRecord.h)
// and return 1.
#pragma once
#include "QVMenuCallback.h"

QVMenuCallback ChangeMenuScreen;
QVMenuCallback LaunchMinigame;
QVMenuCallback ReturnFromSelectProfileCallback;
QVMenuCallback LaunchPopup;
QVMenuCallback EditBack;
QVMenuCallback EditNext;
