// The module table: every engine module, in floor order (zu_floors.h), with
// what the kernel, the tool chain, the program and the test fixture do to it.
//
// For each module:
//   link       registers what lower floors reach of it (hooks, the back end's
//              table); run once for every module before anything else, in
//              floor order. Registrations outlive the modules' resets.
//   install    brings it up; null where the driver's start does it (the heap
//              manager, the allocator, the callback registry, the back end)
//              or where the module has nothing to bring up.
//   uninstall  takes it down; null likewise (the driver's stop does those).
//   reset      back to its program-start state (tests, shut-down); every
//              module has one, a module without state of its own has the
//              table's no-op.
//   ginstall   registers its script twins in a script class (null: the native
//              callback list), from the module's one table of binder rows
//              (zu_kosbinder.h); null while the module has none. A module of
//              the ground or files floors cannot see the binder: its twins
//              live on the script floor, in
//              engine/script/bindings/zu_<module>_twins.cpp with the
//              declaration in zu_<module>_twins.h beside it, and its row
//              names that function (zu_math_ginstall).
//
// Adding a module: one row, at its floor. Within a floor a module comes after
// the modules it uses, so that the resets, which run from the last row to the
// first, take each module down before what it stands on.
#pragma once
#include <cstdint>

#include "zu_floors.h"

struct zu_tkos;

struct zu_tmodule {
    const char* name;
    int32_t floor;  // zu_floor::k...
    void (*link)();
    void (*install)();
    void (*uninstall)();
    void (*reset)();
    void (*ginstall)(zu_tkos* klass);
};

// The rows of the floors above the engine (the framework's), after the
// engine's rows: the program's link step hands them down before
// zu_modules_link (programs/link/zu_enginelink.cpp), so that one table in floor
// order links, uninstalls and resets them with the engine's modules. A null or
// empty list leaves the engine's rows alone.
void zu_modules_setupperrows(const zu_tmodule* rows, int32_t count);

// The number of rows, the upper floors' included.
int32_t zu_modules_getnbmodule();
// The row at that index, null outside the table.
const zu_tmodule* zu_modules_getmodule(int32_t index);
// The row of that module name ("zu_bitmap"), null when there is none.
const zu_tmodule* zu_modules_findmodule(const char* name);

// Every row's link, first row to last; first hands down the module table's
// own import table (zu_modulesimports.h): zu_modules_uninstall for the
// driver, whose stop runs it first, and the bindings by module name for the
// tool chain.
void zu_modules_link();
// Every row's uninstall, last row to first: the shut-down, run by the
// driver's stop before it gives its heaps back (in the program and in every
// test that stops the driver). A second run finds nothing to take down.
void zu_modules_uninstall();
// Every row's reset, last row to first.
void zu_modules_reset();
