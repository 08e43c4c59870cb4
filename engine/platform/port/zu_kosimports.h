// What the lower floors read of the script machine (zu_kos), a module above
// them: the plug-in registry's argument mode and the argument readers of the
// service tables (zu_plugin), the progress report's script handler (zu_sys),
// and the executed-instruction counter of the profiler (zu_profile).
//
// The script machine hands this table down at its link step (zu_kos_link);
// registrations outlive the modules' resets and the registry's uninstall.
// Every row is null unless the script machine fills it, and a null row
// answers the failure value written beside it.
//
// Adding an upward need of the script machine: a row here and its entry in
// the script machine's table.
#pragma once
#include <cstdint>

struct zu_tkosimports {
    // ---- the plug-in registry (zu_plugin) ----
    // 1 while the machine reads call arguments from the parameter slots
    // (failure 1: a callback's run switches no mode).
    int32_t (*ispluginargument)() = nullptr;
    void (*pluginargumentbegin)() = nullptr;  // nothing
    void (*pluginargumentend)() = nullptr;    // nothing
    // Words 1 to 8 of every service table: getargumentstringonly,
    // getargumentstring, getargumentint, getargumentfloat, getargumentvoid,
    // setargumentint, setargumentfloat, setargumentvoid (failure: null words).
    void* pluginreaders[8] = {};
    // ---- loading progress (zu_sys) ----
    // Runs the script handler of a progress report: pushes the text's address
    // on the script data stack and runs the class from the label (failure:
    // script handlers are not run).
    void (*progressrunner)(void* kosclass, int32_t label, const char* text) = nullptr;
    // ---- the profiler (zu_profile): each closing reads the count, then resets it ----
    uint32_t (*getnbexecutedinstruction)() = nullptr;  // failure 0
    void (*resetnbexecutedinstruction)() = nullptr;    // nothing
};

// Registers the script machine's table (null removes it). Registering does
// not touch the driver's current service table: zu_plugin_updatereaders does.
void zu_kosimports_set(const zu_tkosimports* table);
// The registered table; never null (every row null while none is registered).
const zu_tkosimports* zu_kosimports_get();
