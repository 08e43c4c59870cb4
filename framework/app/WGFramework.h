// The framework's floor in the module table. The table (zu_modules.h) is
// below the framework, so the framework hands its row down through the
// table's setter for the floors above (zu_modules_setupperrows), which the
// link step of a program that links the framework calls
// (WGFramework_link, run from the framework's own link unit). The row has a
// reset only: it deletes every live single instance, last made first
// (zu_singleton_deleteall), and puts every global and class static of the
// framework back to its program-start value (each class's
// WG<Class>_ResetStatics).
//
// The same link step hands the lower floors the table through which they read
// the application and the current mini game (WGContext.h).
#pragma once
#include "zu_modules.h"

// The framework's row.
const zu_tmodule* WGFramework_getmodule();
// The framework's reset: the singletons, then every class's statics.
void WGFramework_reset();
// Hands the framework's row to the module table and the top floor's table to
// the lower floors' context (WGContext.h), once; later calls do nothing.
void WGFramework_link();

// The framework's event log, for the tools and the tests that watch a run
// (the loading screen's messages among them, kind "loading"; each frame of
// a mini game's frame loop once presented, kind "frame"): a function given
// each event's kind and text; none by default. The reset takes it away.
using WGFrameworkLog = void (*)(const char* kind, const char* text, void* user);
void WGFramework_setlog(WGFrameworkLog log, void* user);
void WGFramework_log(const char* kind, const char* text);
