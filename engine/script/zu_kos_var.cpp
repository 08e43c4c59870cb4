// Variables, call arguments, result registers, plug-in argument mode,
// snapshots and the data-stack pushes of native code.
//
// Argument i of the current call is operand i + 1 of the instruction the
// running thread stands on; in plug-in argument mode it is parameter slot i
// of the native callback registry instead, run or no run.
#include <cstring>

#include "zu_kos_access.h"
#include "zu_kos_internal.h"
#include "zu_plugin.h"
#include "zu_str.h"
#include "zu_stringarray.h"

namespace {

// Gives native code access by index to what the script machine keeps in ptr_tkos: variables, the
// running call's operands and the data stack. The typed argument functions pass through shared
// helpers that test plug-in mode first, then for a running instruction, and only then look up the
// operand. zu_kos_pluginargumentbegin and zu_kos_pluginargumentend switch that mode for the calls
// between them, so a begin left without its end redirects later argument access too. Variable and
// snapshot functions ignore the mode and need no running call. Snapshots hold one slot per
// variable of a class, in the order of the class's own list.
bool pluginmode() { return ptr_tkos.pluginargument != 0; }
bool running() { return ptr_tkos.nbclass > 0 && ptr_tkos.thread.klass && ptr_tkos.thread.instruction; }

// Operand i + 1 of the current call, or null when i is out of range.
zu_tkosparam* argument(int32_t i)
{
    // The instruction is used without a null test, so callers must have seen running() succeed
    // first.
    zu_tkosinstruction* ins = ptr_tkos.thread.instruction;
    // Operand 0 is not an argument, so nbparam counts one more than the call passes: with nbparam
    // 3, i may be 0 or 1 and gives operand 1 or 2.
    if (i < 0 || i >= ins->nbparam - 1) return nullptr;
    return ins->param + i + 1;
}

const zu_tkosvariable* variable(int32_t index)
{
    return index >= 0 && index < ptr_tkos.nbvariable ? ptr_tkos.variable + index : nullptr;
}

// Shared body of the typed getters: plugin reads a registry slot, read converts an operand.
// Plug-in mode answers 0 for whatever index is given. Outside it, a missing run returns -1 and
// leaves *out untouched, while a bad index returns -1 but sets *out to T{}, so a caller that
// ignores the status should initialise its variable. A null out just asks whether the argument
// exists.
template <class T, class Plugin, class Read>
int32_t getargument(int32_t i, T* out, Plugin plugin, Read read)
{
    if (pluginmode()) {
        if (out) *out = plugin(i);
        return 0;
    }
    if (!running()) return -1;
    const zu_tkosparam* p = argument(i);
    if (out) *out = p ? read(p) : T{};
    return p ? 0 : -1;
}

// Setter counterpart of getargument; a refused call writes nothing.
template <class T, class Plugin, class Write>
int32_t setargument(int32_t i, T value, Plugin plugin, Write write)
{
    if (pluginmode()) {
        plugin(i, value);
        return 0;
    }
    if (!running()) return -1;
    zu_tkosparam* p = argument(i);
    if (!p) return -1;
    write(p, value);
    return 0;
}

void kos_var_copytext(char* buffer, const char* text)
{
    // A null buffer is accepted, which lets a caller ask for the status alone.
    if (buffer) zu_str_copy(buffer, text);
}

// The string arguments' plug-in form: the address in slot i.
int32_t pluginstring(int32_t i, char* buffer)
{
    // A null slot fails with -1 and leaves the buffer as it was, whereas a bad index outside
    // plug-in mode empties it.
    const char* text = static_cast<const char*>(zu_plugin_callbackgetvoidparameter(i));
    if (!text) return -1;
    kos_var_copytext(buffer, text);
    return 0;
}

int32_t push(int32_t type, uint64_t value, const char* warning)
{
    zu_tkosmachine& m = ptr_tkos;
    if (m.nbclass == 0) return -1;
    // A full stack is not a failure: the push warns, grows the stack and still stores the value.
    // The growth has to come before the write, because with datadepth equal to datacap the next
    // cell lies one past the end. m is a reference, so m.data is read afresh after kosgrowdata.
    if (m.datadepth >= m.datacap) {
        koswarn(warning);
        kosgrowdata(1);
    }
    m.data[m.datadepth++] = zu_tkosdata{type, 0, value};
    return 0;
}

}  // namespace

// ---- variables and results -----------------------------------------------------------

int32_t zu_kos_getnbvariable() { return ptr_tkos.nbvariable; }

const char* zu_kos_getvariablename(int32_t index)
{
    // Names sit in a separate string array under the same index as the variables; variable()
    // serves here only as the range check.
    return variable(index) ? zu_stringarray_getstring(ptr_tkos.variablename, index) : nullptr;
}

int32_t zu_kos_getindexedvariabletype(int32_t index)
{
    const zu_tkosvariable* v = variable(index);
    // A type outside 0 to ZU_KOS_TYPE_ADDRESS is reported as 0, the same answer as for a bad
    // index.
    return v && v->type >= 0 && v->type <= ZU_KOS_TYPE_ADDRESS ? v->type : 0;
}

int32_t zu_kos_getvariableint(int32_t index)
{
    const zu_tkosvariable* v = variable(index);
    return v ? kostypedint(v->type, v->slot) : 0;
}

float zu_kos_getvariablefloat(int32_t index)
{
    const zu_tkosvariable* v = variable(index);
    return v ? kostypedfloat(v->type, v->slot) : 0.0f;
}

void* zu_kos_getvariablevoid(int32_t index)
{
    const zu_tkosvariable* v = variable(index);
    return v ? reinterpret_cast<void*>(kostypedaddress(v->type, v->slot)) : nullptr;
}

// The result registers are variables 0 (int), 1 (float) and 2 (address). Their slots are read
// directly in that form, without consulting the variable's type as the indexed readers do.
int32_t zu_kos_getvariabledresult() { return ptr_tkos.nbvariable > 0 ? kosslotint(ptr_tkos.variable[0].slot) : 0; }
float zu_kos_getvariablefresult() { return ptr_tkos.nbvariable > 1 ? kosslotfloat(ptr_tkos.variable[1].slot) : 0.0f; }
void* zu_kos_getvariablearesult()
{
    return ptr_tkos.nbvariable > 2 ? reinterpret_cast<void*>(uintptr_t(ptr_tkos.variable[2].slot)) : nullptr;
}

// ---- arguments ---------------------------------------------------------------------------

int32_t zu_kos_getargumentint(int32_t i, int32_t* out)
{
    return getargument(i, out, &zu_plugin_callbackgetintparameter, &kosgetint);
}

int32_t zu_kos_getargumentfloat(int32_t i, float* out)
{
    return getargument(i, out, &zu_plugin_callbackgetfloatparameter, &kosgetfloat);
}

int32_t zu_kos_getargumentlong(int32_t i, int32_t* out)
{
    return getargument(i, out, &zu_plugin_callbackgetlongparameter, &kosgetlong);
}

int32_t zu_kos_getargumentvoid(int32_t i, void** out)
{
    return getargument(i, out, &zu_plugin_callbackgetvoidparameter,
                       [](const zu_tkosparam* p) { return reinterpret_cast<void*>(kosgetaddress(p)); });
}

namespace {

// The string readers' shared part. Null when the reader is done, with its
// status: in plug-in mode that of the slot's copy; with no run -1; with a bad
// index -1 and an empty buffer. Otherwise the argument's operand (status 0).
const zu_tkosparam* stringargument(int32_t i, char* buffer, int32_t* status)
{
    if (pluginmode()) {
        *status = pluginstring(i, buffer);
        return nullptr;
    }
    *status = -1;
    if (!running()) return nullptr;
    const zu_tkosparam* p = argument(i);
    if (!p) kos_var_copytext(buffer, "");
    else *status = 0;
    return p;
}

}  // namespace

int32_t zu_kos_getargumentstring(int32_t i, char* buffer)
{
    int32_t status = 0;
    const zu_tkosparam* p = stringargument(i, buffer, &status);
    if (!p) return status;
    const auto* text = reinterpret_cast<const char*>(kosgetaddress(p));
    // An operand whose address is null still yields text, namely its symbol as seen from the
    // running class, and the status stays 0.
    kos_var_copytext(buffer, text ? text : kossymbol(ptr_tkos.thread.klass, p));
    return 0;
}

int32_t zu_kos_getargumentstringonly(int32_t i, char* buffer)
{
    int32_t status = 0;
    const zu_tkosparam* p = stringargument(i, buffer, &status);
    if (!p) return status;
    // Takes the operand's symbol without trying its address first, unlike
    // zu_kos_getargumentstring.
    const char* t = kossymbol(ptr_tkos.thread.klass, p);
    // Drops the 8 characters of a leading "string::", so "string::Hello" gives "Hello" and
    // "string::" alone gives an empty text. A match further along is kept, since its position is
    // not 0. Text from a plug-in slot never reaches this step.
    if (zu_str_getsize(t) >= 8 && zu_str_findcase(t, "string::") == 0) t += 8;
    kos_var_copytext(buffer, t);
    return 0;
}

int32_t zu_kos_setargumentint(int32_t i, int32_t value)
{
    return setargument(i, value, &zu_plugin_callbacksetintparameter, &kossetint);
}

int32_t zu_kos_setargumentfloat(int32_t i, float value)
{
    return setargument(i, value, &zu_plugin_callbacksetfloatparameter, &kossetfloat);
}

int32_t zu_kos_setargumentlong(int32_t i, int32_t value)
{
    return setargument(i, value, &zu_plugin_callbacksetlongparameter, &kossetlong);
}

int32_t zu_kos_setargumentvoid(int32_t i, void* value)
{
    return setargument(i, value, &zu_plugin_callbacksetvoidparameter,
                       [](zu_tkosparam* p, void* v) { kossetaddress(p, reinterpret_cast<uintptr_t>(v)); });
}

int32_t zu_kos_setargument(int32_t i, const void* value)
{
    if (!running()) return -1;
    zu_tkosparam* p = argument(i);
    if (!p) return -1;
    // Copies a whole raw slot without conversion, so value must point to at least ZU_KOS_SLOTSIZE
    // readable bytes. An operand with a negative kind, or a null value, is left unchanged and the
    // call still returns 0.
    if (p->kind >= 0 && value) std::memcpy(kosslot(p), value, ZU_KOS_SLOTSIZE);
    return 0;
}

// The mode is a flag and not a count: after two begins, the first end already switches it off.
void zu_kos_pluginargumentbegin() { ptr_tkos.pluginargument = 1; }
void zu_kos_pluginargumentend() { ptr_tkos.pluginargument = 0; }
int32_t zu_kos_ispluginargument() { return ptr_tkos.pluginargument; }

// ---- snapshots ---------------------------------------------------------------------------------

int32_t zu_kos_getsizeclonedvar(zu_tkos* klass) { return klass ? ZU_KOS_SLOTSIZE * klass->nbvariable : 0; }

// The buffer must hold zu_kos_getsizeclonedvar(klass) bytes. Entry n always lands at n *
// ZU_KOS_SLOTSIZE; an entry whose variable index is out of range is skipped and its cell keeps its
// old bytes, so later cells do not shift.
void zu_kos_clonevar(zu_tkos* klass, void* buffer)
{
    if (!klass || !buffer) return;
    auto* cells = static_cast<uint8_t*>(buffer);
    for (int32_t n = 0; n < klass->nbvariable; ++n)
        if (const zu_tkosvariable* v = variable(klass->variable[n]))
            std::memcpy(cells + size_t(n) * ZU_KOS_SLOTSIZE, &v->slot, ZU_KOS_SLOTSIZE);
}

// Cells are matched by position alone, so the buffer must come from zu_kos_clonevar for the same
// class with an unchanged variable list. Only slots are restored; each variable keeps its current
// type.
void zu_kos_restoreclonedvar(zu_tkos* klass, const void* buffer)
{
    if (!klass || !buffer) return;
    const auto* cells = static_cast<const uint8_t*>(buffer);
    for (int32_t n = 0; n < klass->nbvariable; ++n) {
        const int32_t g = klass->variable[n];
        if (variable(g)) std::memcpy(&ptr_tkos.variable[g].slot, cells + size_t(n) * ZU_KOS_SLOTSIZE, ZU_KOS_SLOTSIZE);
    }
}

// Returns the position inside a snapshot, not the global variable index; the value then lies at
// that position times ZU_KOS_SLOTSIZE.
int32_t zu_kos_getnamedclonedvar(zu_tkos* klass, const char* name)
{
    if (!klass || !name) return -1;
    char full[ZU_KOS_TEXTSIZE];
    zu_str_copy(full, klass->name);
    zu_str_append(full, "::");
    zu_str_append(full, name);
    const int32_t g = zu_stringarray_getstringindex(ptr_tkos.variablename, full);
    if (g < 0) return -1;
    // Turns the global index into the class's own: if "door::speed" is variable 40 and the class
    // lists 38 and 40, the answer is 1.
    for (int32_t n = 0; n < klass->nbvariable; ++n)
        if (klass->variable[n] == g) return n;
    return -1;
}

// ---- data stack -----------------------------------------------------------------------------------

int32_t zu_kos_pushint(int32_t value)
{
    // The value is widened to the 64-bit cell that push stores, and the type pushed beside it
    // records which form the cell holds.
    return push(ZU_KOS_TYPE_INT, kosfromint(value), "Warning: zu_kos_pushint() stackdata overflow");
}

int32_t zu_kos_pushfloat(float value)
{
    return push(ZU_KOS_TYPE_FLOAT, kosfromfloat(value), "Warning: zu_kos_pushfloat() stackdata overflow");
}

int32_t zu_kos_pushvoid(void* value)
{
    return push(ZU_KOS_TYPE_ADDRESS, reinterpret_cast<uintptr_t>(value), "Warning: zu_kos_pushvoid() stackdata overflow");
}
