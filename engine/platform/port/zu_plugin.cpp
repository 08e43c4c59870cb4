// Native callback registry.
//
// The callback list is a doubly linked list of cells from the engine
// allocator; a callback's handle is its cell's address.
#include "zu_plugin.h"

#include <bit>
#include <cstring>

#include "zu_driver.h"
#include "zu_kosimports.h"
#include "zu_mem.h"
#include "zu_str.h"

namespace {

// Names this module in the debug allocator calls, which also take the line of the call.
constexpr const char* kPluginSource = "zu_plugin";
constexpr int32_t kPluginSlots = 16;

// The registry's whole state in one value, so assigning an empty one resets parameters, list ends
// and counters together. That assignment frees nothing: the cells have to go back to the allocator
// first, as zu_plugin_callbackfree does.
struct zu_tplugin {
    // 8 bytes per slot: integers and floats use the low 32 bits (the rest
    // cleared), a pointer the whole slot on this 64-bit host.
    uint64_t parameters[kPluginSlots];
    // Both ends are null when the list is empty. Insertion appends at last, so a walk from first
    // meets callbacks in the order they were registered.
    zu_tplugincallback* first;
    zu_tplugincallback* last;
    int32_t count;
    // Set by the first accepted insertion and cleared only with the whole state. Deleting the last
    // cell leaves it at 1, with first and last null.
    int32_t haslist;
    void* libraries;  // never set: no library can be opened here
};
zu_tplugin ptr_tplugin;

// The unsigned comparison refuses negative indexes too: -1 becomes 4294967295, which is not below
// 16.
bool badIndex(int32_t index) { return uint32_t(index) >= uint32_t(kPluginSlots); }

// The first characters must be identical, the rest equal without case.
bool namesMatch(const char* stored, const char* name)
{
    // "Load" matches "LOAD" but not "load". A null on either side never matches, so a cell without
    // a name cannot be found by name.
    return stored && name && stored[0] == name[0] && zu_str_samename(stored, name);
}

// out must hold ZU_DRIVER_TEXTSIZE bytes. A longer name is cut to leave room for the terminator,
// and a null name gives an empty text, which the query functions use to clear their output first.
void copyName(char* out, const char* name)
{
    if (!out) return;
    out[0] = '\0';
    if (!name) return;
    size_t n = std::strlen(name);
    if (n > size_t(ZU_DRIVER_TEXTSIZE - 1)) n = ZU_DRIVER_TEXTSIZE - 1;
    std::memcpy(out, name, n);
    out[n] = '\0';
}

// Writes a cell's name and function to the caller's outputs. With a null cell it leaves them
// alone, so the callers clear them beforehand and the end of the list reads as an empty name and a
// null function.
zu_tplugincallback* report(zu_tplugincallback* cell, char* name, void** function)
{
    if (cell) {
        copyName(name, cell->name);
        if (function) *function = cell->function;
    }
    return cell;
}

template <typename R, typename F>
R run(zu_tplugincallback* handle)
{
    // R{} gives 0, 0.0f or a null pointer, so a caller cannot tell a callback that did not run
    // from one that answered zero.
    if (!ptr_tplugin.haslist || !handle || !handle->function) return R{};
    // The script machine's argument mode (zu_kosimports.h): switched on for the
    // run unless it already was.
    const zu_tkosimports& script = *zu_kosimports_get();
    // With no table registered the mode counts as already on, so the matching end is skipped
    // below. The earlier state is read before the begin call, because a callback may run another
    // callback: the inner run then finds the mode on and leaves it on for the rest of the outer
    // one.
    const int32_t wason = script.ispluginargument ? script.ispluginargument() : 1;
    if (script.pluginargumentbegin) script.pluginargumentbegin();
    // The stored pointer carries no type. The caller has to choose the run function whose result
    // type is the one the callback was written with.
    R result = reinterpret_cast<F>(handle->function)();
    if (!wason && script.pluginargumentend) script.pluginargumentend();
    return result;
}

}  // namespace

// Starts from an empty state without freeing cells, so a list still in use must be freed before
// this runs.
void zu_plugin_install() { ptr_tplugin = zu_tplugin{}; }

void zu_plugin_uninstall()
{
    // No extern library is ever listed here; only the callbacks go.
    zu_plugin_callbackfree();
    // zu_plugin_callbackfree returns early when nothing was ever inserted, so this assignment is
    // what clears the parameter slots in that case.
    ptr_tplugin = zu_tplugin{};
}

int32_t zu_plugin_callbackgetintparameter(int32_t index)
{
    return badIndex(index) ? 0 : static_cast<int32_t>(static_cast<uint32_t>(ptr_tplugin.parameters[index]));
}

void zu_plugin_callbacksetintparameter(int32_t index, int32_t value)
{
    // Going through uint32_t keeps the upper half clear: -1 is stored as 0x00000000FFFFFFFF, not
    // sign-extended to 64 bits.
    if (!badIndex(index)) ptr_tplugin.parameters[index] = static_cast<uint32_t>(value);
}

float zu_plugin_callbackgetfloatparameter(int32_t index)
{
    return badIndex(index) ? 0.0f : std::bit_cast<float>(static_cast<uint32_t>(ptr_tplugin.parameters[index]));
}

void zu_plugin_callbacksetfloatparameter(int32_t index, float value)
{
    // The bits are kept, not the value: 1.0f is stored as 0x3F800000, and the integer getter would
    // read that slot as 1065353216. Setter and getter must agree on the type.
    if (!badIndex(index)) ptr_tplugin.parameters[index] = std::bit_cast<uint32_t>(value);
}

int32_t zu_plugin_callbackgetlongparameter(int32_t index) { return zu_plugin_callbackgetintparameter(index); }
void zu_plugin_callbacksetlongparameter(int32_t index, int32_t value) { zu_plugin_callbacksetintparameter(index, value); }

void* zu_plugin_callbackgetvoidparameter(int32_t index)
{
    return badIndex(index) ? nullptr : reinterpret_cast<void*>(static_cast<uintptr_t>(ptr_tplugin.parameters[index]));
}

void zu_plugin_callbacksetvoidparameter(int32_t index, void* value)
{
    if (!badIndex(index)) ptr_tplugin.parameters[index] = reinterpret_cast<uintptr_t>(value);
}

// Registers a function and answers its handle, or null for a null function or when the cell cannot
// be allocated. Unless alwaysnew is set, a matching name reuses its cell. With alwaysnew, several
// cells may share a name, and a lookup by name finds the oldest.
zu_tplugincallback* zu_plugin_callbackinsert(const char* name, void* function, int32_t alwaysnew)
{
    if (!function) return nullptr;
    ptr_tplugin.haslist = 1;
    if (!alwaysnew) {
        for (zu_tplugincallback* c = ptr_tplugin.first; c; c = c->next) {
            if (namesMatch(c->name, name)) {
                // Only the function changes. The handle, the place in the list and the count stay
                // as they were, so handles already given out now run the new function.
                c->function = function;
                return c;
            }
        }
    }
    // The cell must arrive zeroed: next is not written below, and the walks rely on a null next at
    // the tail.
    auto* cell = static_cast<zu_tplugincallback*>(
        zu_mem_clearallocdebug(sizeof(zu_tplugincallback), kPluginSource, __LINE__));
    if (!cell) return nullptr;
    if (name) {
        const uint32_t n = static_cast<uint32_t>(std::strlen(name)) + 1;
        cell->name = static_cast<char*>(zu_mem_allocdebug(n, kPluginSource, __LINE__));
        // If the copy could not be allocated the callback is still registered, without a name, and
        // can be reached only by handle or by walking the list.
        if (cell->name) std::memcpy(cell->name, name, n);
    }
    cell->function = function;
    cell->previous = ptr_tplugin.last;
    if (ptr_tplugin.last) ptr_tplugin.last->next = cell;
    else ptr_tplugin.first = cell;
    ptr_tplugin.last = cell;
    ++ptr_tplugin.count;
    return cell;
}

void zu_plugin_callbackdelete(zu_tplugincallback* handle)
{
    if (!ptr_tplugin.haslist || !handle) return;
    bool listed = false;
    // The handle is compared with the listed cells and not read until it is found, so one whose
    // cell is already gone is ignored here.
    for (zu_tplugincallback* c = ptr_tplugin.first; c; c = c->next) listed |= c == handle;
    if (!listed) return;
    if (handle->previous) handle->previous->next = handle->next;
    else ptr_tplugin.first = handle->next;
    if (handle->next) handle->next->previous = handle->previous;
    else ptr_tplugin.last = handle->previous;
    --ptr_tplugin.count;
    if (handle->name) zu_mem_deallocdebug(handle->name, kPluginSource, __LINE__);
    zu_mem_deallocdebug(handle, kPluginSource, __LINE__);
}

void zu_plugin_callbackfree()
{
    if (!ptr_tplugin.haslist) return;
    for (zu_tplugincallback* c = ptr_tplugin.first; c;) {
        // The next cell is read first, since the current one is given back before the loop moves
        // on.
        zu_tplugincallback* next = c->next;
        if (c->name) zu_mem_deallocdebug(c->name, kPluginSource, __LINE__);
        zu_mem_deallocdebug(c, kPluginSource, __LINE__);
        c = next;
    }
    // Clears the parameter slots as well as the list, and every handle given out so far becomes
    // invalid.
    ptr_tplugin = zu_tplugin{};
}

int32_t zu_plugin_callbackgetnbfunction() { return ptr_tplugin.count; }

zu_tplugincallback* zu_plugin_callbackgetindexedfunction(int32_t index, char* name, void** function)
{
    copyName(name, nullptr);
    if (function) *function = nullptr;
    if (index < 0) return nullptr;
    zu_tplugincallback* c = ptr_tplugin.first;
    // Stops at the end of the list, so an index equal to the count or above it answers null. Each
    // call walks from the first cell; zu_plugin_callbackgetnextfunction goes on from a handle
    // instead.
    for (int32_t i = 0; c && i < index; ++i) c = c->next;
    return report(c, name, function);
}

zu_tplugincallback* zu_plugin_callbackgetnextfunction(zu_tplugincallback* handle, char* name, void** function)
{
    copyName(name, nullptr);
    if (function) *function = nullptr;
    // The handle is read without being looked up in the list, so it must belong to a cell that is
    // still registered.
    return handle ? report(handle->next, name, function) : nullptr;
}

// Answers the callback before handle, not the end of the list. On the first callback it gives
// null.
zu_tplugincallback* zu_plugin_callbackgetlastfunction(zu_tplugincallback* handle, char* name, void** function)
{
    copyName(name, nullptr);
    if (function) *function = nullptr;
    return handle ? report(handle->previous, name, function) : nullptr;
}

zu_tplugincallback* zu_plugin_callbackgetnamedfunction(const char* name)
{
    for (zu_tplugincallback* c = ptr_tplugin.first; c; c = c->next)
        if (namesMatch(c->name, name)) return c;
    return nullptr;
}

namespace {

// Runs a file-format callback for the extension it handles: slots 0 to
// textslot - 1 null, slot textslot the 512-byte buffer it writes into.
void askExtension(zu_tplugincallback* c, int32_t textslot, char (&claimed)[ZU_DRIVER_TEXTSIZE])
{
    for (int32_t slot = 0; slot < textslot; ++slot) zu_plugin_callbacksetvoidparameter(slot, nullptr);
    zu_plugin_callbacksetvoidparameter(textslot, claimed);
    zu_plugin_callbackrunvoidfunction(c);
    zu_plugin_callbacksetvoidparameter(textslot, nullptr);  // the buffer ends here
    claimed[ZU_DRIVER_TEXTSIZE - 1] = '\0';
}

}  // namespace

zu_tplugincallback* zu_plugin_findextensioncallback(const char* callback, const char* extension, int32_t textslot,
                                                    zu_tplugincallback* from)
{
    if (!callback || !extension || badIndex(textslot)) return nullptr;
    // Starting after from lets a caller pass the last answer back to get the next candidate
    // without meeting it again.
    for (zu_tplugincallback* c = from ? from->next : ptr_tplugin.first; c; c = c->next) {
        if (!zu_str_samename(c->name, callback)) continue;
        char claimed[ZU_DRIVER_TEXTSIZE] = {};
        askExtension(c, textslot, claimed);
        // A callback that writes nothing leaves claimed empty, because the buffer is cleared for
        // each candidate.
        if (zu_str_samename(claimed, extension)) return c;
    }
    return nullptr;
}

void zu_plugin_appendextensions(char* list, const char* callback, int32_t textslot)
{
    if (!list || !callback || badIndex(textslot)) return;
    for (zu_tplugincallback* c = ptr_tplugin.first; c; c = c->next) {
        if (!zu_str_samename(c->name, callback)) continue;
        char claimed[ZU_DRIVER_TEXTSIZE] = {};
        askExtension(c, textslot, claimed);
        // The comma comes before each extension, so two callbacks claiming "abc" and "xyz" add
        // ",abc,xyz" and the text already in list stays in front.
        zu_str_append(list, ",");
        zu_str_append(list, claimed);
    }
}

int32_t zu_plugin_callbackrunintfunction(zu_tplugincallback* handle)
{
    return run<int32_t, zu_tpluginintfunction>(handle);
}

float zu_plugin_callbackrunfloatfunction(zu_tplugincallback* handle)
{
    return run<float, zu_tpluginfloatfunction>(handle);
}

void* zu_plugin_callbackrunvoidfunction(zu_tplugincallback* handle)
{
    return run<void*, zu_tpluginvoidfunction>(handle);
}

void* zu_plugin_installlibrary(const char* filename)
{
    void* library = zu_driver_openlibrary(filename);
    if (!library) return nullptr;
    // Never reached on this system: the driver opens no library.
    zu_driver_closelibrary(library);
    return nullptr;
}

void* zu_plugin_uninstalllibrary(void* handle) { return handle; }

void zu_plugin_updatereaders()
{
    // Only the first eight words are rewritten. The library handle and the registry's own entries,
    // from word 8 on, do not depend on the script machine.
    if (zu_texternplugin* table = zu_driver_getexternplugin())
        for (int i = 0; i < 8; ++i) table->entry[i] = zu_kosimports_get()->pluginreaders[i];
}

void zu_plugin_filltable(zu_texternplugin* table, void* library)
{
    if (!table) return;
    table->library = library;
    // Takes the readers registered at this moment. If the script machine registers later,
    // zu_plugin_updatereaders has to refresh the words.
    for (int i = 0; i < 8; ++i) table->entry[i] = zu_kosimports_get()->pluginreaders[i];
    // The order is the table's layout, since callers pick a function by its position: the first
    // lands in entry 8, zu_plugin_callbackinsert in entry 14 and the last in entry 23. Moving a
    // row changes what an existing plug-in calls.
    void* const registry[16] = {
        reinterpret_cast<void*>(&zu_plugin_callbackgetintparameter),
        reinterpret_cast<void*>(&zu_plugin_callbacksetintparameter),
        reinterpret_cast<void*>(&zu_plugin_callbackgetfloatparameter),
        reinterpret_cast<void*>(&zu_plugin_callbacksetfloatparameter),
        reinterpret_cast<void*>(&zu_plugin_callbackgetvoidparameter),
        reinterpret_cast<void*>(&zu_plugin_callbacksetvoidparameter),
        reinterpret_cast<void*>(&zu_plugin_callbackinsert),
        reinterpret_cast<void*>(&zu_plugin_callbackdelete),
        reinterpret_cast<void*>(&zu_plugin_callbackfree),
        reinterpret_cast<void*>(&zu_plugin_callbackgetindexedfunction),
        reinterpret_cast<void*>(&zu_plugin_callbackgetlastfunction),
        reinterpret_cast<void*>(&zu_plugin_callbackgetnextfunction),
        reinterpret_cast<void*>(&zu_plugin_callbackgetnamedfunction),
        reinterpret_cast<void*>(&zu_plugin_callbackrunintfunction),
        reinterpret_cast<void*>(&zu_plugin_callbackrunfloatfunction),
        reinterpret_cast<void*>(&zu_plugin_callbackrunvoidfunction),
    };
    for (int i = 0; i < 16; ++i) table->entry[8 + i] = registry[i];
}
