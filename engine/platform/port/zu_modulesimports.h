// What the lower floors read of the module table (zu_modules), on the floor
// of the kernel: the modules' uninstall that the driver's stop runs first
// (zu_driver), and every module's bindings by module name for the tool chain
// (zu_kostools).
//
// The module table hands this table down at its link (zu_modules_link), before
// the modules' links; registrations outlive the modules' resets and the
// driver's. Every row is null unless the module table fills it, and a null
// row answers the failure value written beside it.
//
// Adding an upward need of the module table: a row here and its entry in the
// module table's table.
#pragma once
#include <cstdint>

struct zu_tkos;

struct zu_tmodulesimports {
    // Every module's uninstall, from the last row to the first, so that no
    // module still points into the heaps the driver gives back (failure:
    // nothing).
    void (*uninstall)() = nullptr;
    // Installs the bindings of the named module into the class (null: the
    // native callback list): 1 when the module is present with bindings, 0
    // when absent (failure 0).
    int32_t (*ginstall)(const char* module, zu_tkos* klass) = nullptr;
};

// Registers the module table's table (null removes it).
void zu_modulesimports_set(const zu_tmodulesimports* table);
// The registered table; never null (every row null while none is registered).
const zu_tmodulesimports* zu_modulesimports_get();
