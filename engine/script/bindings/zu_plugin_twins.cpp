// Script twins of the native callback registry. Written here: the lookups
// (they empty the name buffer and the function output first, so a miss
// leaves an empty name and 0) and the script-only operations on a cell
// (removing its name, its name, its position).
#include "zu_plugin_twins.h"

#include <iterator>

#include "zu_kosbinder.h"
#include "zu_mem.h"
#include "zu_plugin.h"
#include "zu_str.h"

namespace {

constexpr char kPluginTwinsSource[] = "zu_plugin";
constexpr const char* kHookName = "zu_externplugin_ginstallcb";

zu_tplugincallback* firstcell() { return zu_plugin_callbackgetindexedfunction(0, nullptr, nullptr); }

template <class A, zu_tplugincallback* (*Lookup)(A, char*, void**)>
zu_tplugincallback* plugin_twins_lookup(A at, char* name, void** function)
{
    if (name) name[0] = 0;
    *function = nullptr;
    return Lookup(at, name, function);
}

// Keeps the cell (it still counts) but look-ups by name skip it.
int32_t removename(zu_tplugincallback* handle)
{
    if (firstcell() && handle->name) {
        zu_mem_deallocdebug(handle->name, kPluginTwinsSource, __LINE__);
        handle->name = nullptr;
    }
    return 0;
}

const char* getname(zu_tplugincallback* handle) { return handle ? handle->name : nullptr; }

// The cell's position from the first one, -1 when it is not in the list; 0
// for a null handle or an empty registry.
int32_t getindex(zu_tplugincallback* handle)
{
    zu_tplugincallback* cell = firstcell();
    if (!handle || !cell) return 0;
    for (int32_t i = 0; cell; cell = cell->next, ++i)
        if (cell == handle) return i;
    return -1;
}

int32_t uninstalllibrary(void* handle)
{
    zu_plugin_uninstalllibrary(handle);
    return 0;
}

constexpr uint32_t kFunction = 0b100;  // the function output of a lookup

const zu_tkosbinding kPluginTwinsBindings[] = {
    ZU_KOSBIND(kPluginTwinsSource, zu_plugin_ginstall),
    ZU_KOSBIND(kPluginTwinsSource, zu_plugin_install),
    ZU_KOSBIND(kPluginTwinsSource, zu_plugin_uninstall),
    ZU_KOSBIND(kPluginTwinsSource, zu_plugin_callbackgetintparameter),
    ZU_KOSBIND(kPluginTwinsSource, zu_plugin_callbackgetfloatparameter),
    ZU_KOSBINDLONG(kPluginTwinsSource, zu_plugin_callbackgetlongparameter),
    ZU_KOSBIND(kPluginTwinsSource, zu_plugin_callbackgetvoidparameter),
    ZU_KOSBIND(kPluginTwinsSource, zu_plugin_callbacksetintparameter),
    ZU_KOSBIND(kPluginTwinsSource, zu_plugin_callbacksetfloatparameter),
    ZU_KOSBIND(kPluginTwinsSource, zu_plugin_callbacksetlongparameter),
    ZU_KOSBIND(kPluginTwinsSource, zu_plugin_callbacksetvoidparameter),
    ZU_KOSBIND(kPluginTwinsSource, zu_plugin_callbackinsert),
    ZU_KOSBIND(kPluginTwinsSource, zu_plugin_callbackdelete),
    ZU_KOSBINDAS(kPluginTwinsSource, "zu_plugin_callbackremovename", removename),
    ZU_KOSBIND(kPluginTwinsSource, zu_plugin_callbackfree),
    ZU_KOSBIND(kPluginTwinsSource, zu_plugin_callbackgetnbfunction),
    ZU_KOSBINDAS(kPluginTwinsSource, "zu_plugin_callbackgetindexedfunction",
                 (plugin_twins_lookup<int32_t, zu_plugin_callbackgetindexedfunction>), .byref = kFunction),
    ZU_KOSBINDAS(kPluginTwinsSource, "zu_plugin_callbackgetlastfunction",
                 (plugin_twins_lookup<zu_tplugincallback*, zu_plugin_callbackgetlastfunction>), .byref = kFunction),
    ZU_KOSBINDAS(kPluginTwinsSource, "zu_plugin_callbackgetnextfunction",
                 (plugin_twins_lookup<zu_tplugincallback*, zu_plugin_callbackgetnextfunction>), .byref = kFunction),
    ZU_KOSBIND(kPluginTwinsSource, zu_plugin_callbackgetnamedfunction),
    ZU_KOSBINDAS(kPluginTwinsSource, "zu_plugin_callbackgetname", getname, .open = 0b1),
    ZU_KOSBINDAS(kPluginTwinsSource, "zu_plugin_callbackgetindex", getindex, .open = 0b1),
    ZU_KOSBIND(kPluginTwinsSource, zu_plugin_callbackrunintfunction),
    ZU_KOSBIND(kPluginTwinsSource, zu_plugin_callbackrunfloatfunction),
    // The long run answers the function's 32-bit result.
    ZU_KOSBINDAS(kPluginTwinsSource, "zu_plugin_callbackrunlongfunction", zu_plugin_callbackrunintfunction,
                 .result = ZU_KOS_RETURN_LONG),
    ZU_KOSBIND(kPluginTwinsSource, zu_plugin_callbackrunvoidfunction),
    ZU_KOSBIND(kPluginTwinsSource, zu_plugin_installlibrary),
    ZU_KOSBINDAS(kPluginTwinsSource, "zu_plugin_uninstalllibrary", uninstalllibrary),
};

}  // namespace

void zu_plugin_ginstall(zu_tkos* klass)
{
    zu_kos_registerbindings(klass, kPluginTwinsBindings, std::size(kPluginTwinsBindings));
    for (zu_tplugincallback* cell = firstcell(); cell; cell = cell->next) {
        if (!cell->name || cell->name[0] != kHookName[0] || !zu_str_samename(cell->name, kHookName)) continue;
        zu_plugin_callbacksetvoidparameter(0, klass);
        zu_plugin_callbackrunintfunction(cell);
    }
}
