// The game's floor in the module table. The table (zu_modules.h) is far below
// the game, so the game hands its row down as the framework does
// (WGFramework.h): QVGame_link gives the table the framework's row and the
// game's, in floor order. The game's row has a reset only: it puts every
// game class's statics back to their program-start values (each class's
// QV<Class>_ResetStatics, the single instances deleted among them), before
// the framework's row deletes what is left of the singletons.
//
// The game's program calls QVGame_link first thing in main, its tests in
// their fixture's set-up; a second call changes nothing.
#pragma once
#include "zu_modules.h"

// The game's row.
const zu_tmodule* QVGame_getmodule();
// The game's reset: every class's statics.
void QVGame_reset();
// Hands the framework's row and the game's down to the module table.
void QVGame_link();
