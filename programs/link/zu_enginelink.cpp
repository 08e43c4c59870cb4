// Part of every program that links the whole engine (zu_engine): the module
// table's link step runs before main, so that each floor's hooks and the back
// end's table are in place from the start, whatever the program does first.
// The floors above the engine hand their rows down first (the framework's
// reset), so that the one table in floor order resets them too.
#include "WGFramework.h"
#include "zu_modules.h"

namespace {
const bool s_linked = (WGFramework_link(), zu_modules_link(), true);
}  // namespace
