// The interpreter: runs, nested runs, the debug loop, the end of a run,
// operand access, the control instructions and the state dump.
//
// Every instruction record holds its execute routine (set at binding); the
// loop calls the current record's routine until it answers non-zero. The
// stacks are addressed by index: a native function or a nested run may grow
// (and so move) them at any call.
#include <cstring>

#include "zu_kos_access.h"
#include "zu_kos_internal.h"
#include "zu_kostools.h"
#include "zu_report.h"
#include "zu_str.h"
#include "zu_stringarray.h"
#include "zu_sys.h"
#include "zu_xarray.h"

namespace {

constexpr const char* kKosExecSource = ZU_KOS_SOURCE;

zu_tkosvariable* registers() { return ptr_tkos.nbvariable >= 3 ? ptr_tkos.variable : nullptr; }

// The debugger's answer turned into the break state; true to terminate.
bool stop()
{
    zu_tkosthread& t = ptr_tkos.thread;
    uint64_t saved[3] = {};
    if (zu_tkosvariable* r = registers())
        for (int i = 0; i < 3; ++i) saved[i] = r[i].slot;
    const int32_t answer = zu_kostools_debugger(t.klass, t.index);
    if (zu_tkosvariable* r = registers())
        for (int i = 0; i < 3; ++i) r[i].slot = saved[i];
    switch (answer) {
    case ZU_KOS_DEBUG_TRACEINTO: ptr_tkos.breakmode = ZU_KOS_BREAK_STOP; return false;
    case ZU_KOS_DEBUG_TRACEOVER:
        ptr_tkos.breakmode = ZU_KOS_BREAK_OVER;
        ptr_tkos.breakaddress = ptr_tkos.stackdepth;
        return false;
    case ZU_KOS_DEBUG_RUN: ptr_tkos.breakmode = ZU_KOS_BREAK_NONE; return false;
    case ZU_KOS_DEBUG_TERMINATE: ptr_tkos.breakmode = ZU_KOS_BREAK_NONE; return true;
    default:
        ptr_tkos.breakmode = ZU_KOS_BREAK_POINT;
        ptr_tkos.breakclass = t.klass;
        ptr_tkos.breakaddress = answer;
        return false;
    }
}

// Whether the break state asks for a stop here (modes 2 and 3 turn into 1).
bool wantstop()
{
    zu_tkosmachine& m = ptr_tkos;
    switch (m.breakmode) {
    case ZU_KOS_BREAK_STOP: return true;
    case ZU_KOS_BREAK_OVER:
        if (m.stackdepth > m.breakaddress) return false;
        m.breakmode = ZU_KOS_BREAK_STOP;
        return true;
    case ZU_KOS_BREAK_POINT:
        if (m.thread.klass != m.breakclass || m.thread.index != m.breakaddress) return false;
        m.breakmode = ZU_KOS_BREAK_STOP;
        return true;
    default: return false;
    }
}

// The shortcuts' operand reads and writes (see kosselectform): int and float
// variables of the plain kind and constants.
// Operand 0 of every shortcut is a variable.
inline int32_t varint(const zu_tkosparam* p) { return kosslotint(*kosslot(p)); }
inline float varfloat(const zu_tkosparam* p) { return kosslotfloat(*kosslot(p)); }
inline void writeint(const zu_tkosparam* p, int32_t v) { *kosslot(p) = kosfromint(v); }
inline void writefloat(const zu_tkosparam* p, float f) { *kosslot(p) = kosfromfloat(f); }

// The int (float) read of an int (float) variable or a constant.
inline int32_t intof(const zu_tkosparam* p) { return p->kind >= 0 ? varint(p) : p->intvalue; }
inline float floatof(const zu_tkosparam* p) { return p->kind >= 0 ? varfloat(p) : p->floatvalue; }

// A data-stack entry's value stored into a variable of the entry's own type:
// what the conversions of pop and get give then (int and float keep their 32
// bits, an address its whole width).
inline uint64_t plainslot(const zu_tkosdata& e)
{
    return e.type == ZU_KOS_TYPE_ADDRESS ? e.value : uint64_t(static_cast<uint32_t>(e.value));
}

// The entry push makes of a plain operand (no memory access): an int
// variable inline, anything else out of line (the loop's registers stay free).
__attribute__((noinline)) void pushother(zu_tkosdata* entry, const zu_tkosparam* p)
{
    *entry = zu_tkosdata{};
    kosputstack(entry, p);
}
inline void pushplain(zu_tkosdata* entry, const zu_tkosparam* p)
{
    if (__builtin_expect(p->kind >= 0 && p->intvalue == ZU_KOS_TYPE_INT, 1)) {
        *entry = zu_tkosdata{ZU_KOS_TYPE_INT, 0, kosfromint(varint(p))};
        return;
    }
    pushother(entry, p);
}

// The arguments of a call from operand first on, as pushplain makes them
// (every call but one of a single int variable).
__attribute__((noinline)) void pushrest(zu_tkosdata* entry, const zu_tkosparam* p, int32_t first, int32_t count)
{
    for (int32_t i = first; i < count; ++i) pushplain(entry++, p + i);
}

// Whether a register's three variables still have the types they were made
// with (int, float, address).
inline bool registerbank(const zu_tkosvariable* r)
{
    return r[0].type == ZU_KOS_TYPE_INT && r[1].type == ZU_KOS_TYPE_FLOAT && r[2].type == ZU_KOS_TYPE_ADDRESS;
}

// The register variables when every register keeps those types, so that the
// shortcuts write them directly; null otherwise and while the table has none.
// Checked again only after the table changed.
zu_tkosvariable* plainregisters()
{
    zu_tkosmachine& m = ptr_tkos;
    if (m.nbvariable < ZU_KOS_NBREGISTERVARIABLE) return nullptr;
    if (m.plainregisters != m.variablechange + 1) {
        for (int32_t n = 0; n < ZU_KOS_NBREGISTER; ++n)
            if (!registerbank(m.variable + 3 * n)) return nullptr;
        m.plainregisters = m.variablechange + 1;
    }
    return m.variable;
}

// The register bank of a register-number operand (a constant below
// ZU_KOS_NBREGISTER, checked when the form was chosen).
inline zu_tkosvariable* kos_exec_bank(zu_tkosvariable* regs, const zu_tkosparam* p)
{
    return regs + size_t(static_cast<uint32_t>(p->intvalue)) * 3;
}

// Whether the entries from `from` up to `to` are at least k (k from 0 on).
inline bool atleast(const zu_tkosdata* from, const zu_tkosdata* to, int32_t k)
{
    return reinterpret_cast<uintptr_t>(to) - reinterpret_cast<uintptr_t>(from) >=
           uintptr_t(static_cast<uint32_t>(k)) * sizeof(zu_tkosdata);
}

// setreg of an int value: the value, its float and its address forms.
inline void setregister(zu_tkosvariable* r, int32_t v)
{
    r[0].slot = kosfromint(v);
    r[1].slot = kosfromfloat(static_cast<float>(v));
    r[2].slot = kosaddressofint(v);
}

void rundebug();
void kos_exec_rundebugend();

// The plain loop keeps the current instruction, the count of executed
// instructions and the depths of both stacks in locals while shortcuts run,
// and hands them to the thread record, the counter and the machine before any
// routine runs (a routine, a native function or a nested run may read them)
// and when the run ends. Each shortcut ends
// with its own dispatch of the next one (labels as values, a GCC and Clang
// extension), so the processor predicts each instruction's successor; GCC is
// kept from merging those dispatches back into one (cross-jumping, tail
// merging) and from hoisting what their shortcuts share into a common head.
//
// In the debug modes (debug true) the same loop runs while no break is asked
// for: a break is asked for only by a routine (an error, the debugger's own
// answer, a native function, a nested run), so the state is looked at after
// each routine, and the run goes on in the debug loop from the instruction
// where the debug loop would look next.
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("no-crossjumping", "no-tree-tail-merge", "no-code-hoisting")))
#endif
void runplain(bool debug)
{
    zu_tkosmachine& m = ptr_tkos;
    zu_tkosthread& t = m.thread;
    // The label of each form, in the forms' order (zu_kos_forms.h).
#define ZU_KOS_FORM_LABEL(form, label) &&label,
    static const void* const shortcut[] = {ZU_KOS_FORMS(ZU_KOS_FORM_LABEL)};
#undef ZU_KOS_FORM_LABEL
    zu_tkosinstruction* ins = t.instruction;
    zu_tkosinstruction* code = t.klass->instruction;
    uint32_t limit = static_cast<uint32_t>(t.klass->nbinstruction);
    uint32_t count = 1;
    const zu_tkosparam* p = ins->param;
    int32_t target = 0;
    int32_t depth = 0;
    int32_t copied = 0;
    float copiedfloat = 0.0f;
    // The two stacks: a routine may grow (and so move) them, and reads and
    // changes their depths in the record. The data stack as its base, its
    // top (the first free entry) and its end.
    zu_tkosdata* data = m.data;
    zu_tkosdata* top = data + m.datadepth;
    zu_tkosdata* end = data + m.datacap;
    int32_t* stack = m.stack;
    int32_t sdepth = m.stackdepth, scap = m.stackcap;
    // The register variables (see plainregisters); a routine may move or
    // change the table.
    zu_tkosvariable* regs = plainregisters();

#define ZU_KOS_NEXT()                    \
    do {                                 \
        ++ins;                           \
        ++count;                         \
        p = ins->param;                  \
        goto *shortcut[ins->form];       \
    } while (0)
    // A jump to a record: a target checked when the form was chosen (its
    // record kept beside the index, so that a taken jump waits on one load).
#define ZU_KOS_JUMP(record)              \
    do {                                 \
        ins = (record);                  \
        ++count;                         \
        p = ins->param;                  \
        goto *shortcut[ins->form];       \
    } while (0)
#define ZU_KOS_IF(condition)             \
    do {                                 \
        if (!(condition)) ZU_KOS_NEXT(); \
        ZU_KOS_JUMP(ins->to);          \
    } while (0)
    // The goto behind the instruction (counted), taken.
#define ZU_KOS_THENGOTO()                \
    do {                                 \
        ++count;                         \
        ZU_KOS_JUMP(ins[1].to);        \
    } while (0)
    // A conditional jump whose next instruction is a goto: not taken, it
    // moves to the goto (counted) and takes the goto's target.
#define ZU_KOS_IFGOTO(condition)         \
    do {                                 \
        if (condition) ZU_KOS_JUMP(ins->to); \
        ++count;                         \
        ZU_KOS_JUMP(ins[1].to);        \
    } while (0)

    // Moves to the next instruction of a joined form (counted), whose
    // shortcut then runs without a dispatch.
#define ZU_KOS_STEP()                    \
    do {                                 \
        ++ins;                           \
        ++count;                         \
        p = ins->param;                  \
    } while (0)
    // Moves to the next instruction of a run that counted it already.
#define ZU_KOS_ADVANCE() \
    do {                 \
        ++ins;           \
        p = ins->param;  \
    } while (0)
    // Leaves a run for the current instruction's routine: the instructions
    // counted ahead and not run are taken back.
#define ZU_KOS_LEAVE(ahead)   \
    do {                      \
        count -= (ahead);     \
        goto routine;         \
    } while (0)
    // callfunction (its plain operands pushed, the return index on the call
    // stack) and ret: written out where a joined form ends in them, so that
    // each has its own dispatch.
#define ZU_KOS_CALL()                                                          \
    do {                                                                       \
        const int32_t n = ins->nbparam;                                        \
        if (sdepth >= scap || !atleast(top, end, n + 1)) goto routine;         \
        if (n == 2 && p[1].kind >= 0 && p[1].intvalue == ZU_KOS_TYPE_INT)     \
            *top = zu_tkosdata{ZU_KOS_TYPE_INT, 0, kosfromint(varint(p + 1))}; \
        else if (n > 1)                                                        \
            pushrest(top, p, 1, n);                                            \
        top += n - 1;                                                          \
        stack[sdepth++] = static_cast<int32_t>(ins - code) + 1;                \
        ZU_KOS_JUMP(ins->to);                                                \
    } while (0)
#define ZU_KOS_RET()                                                           \
    do {                                                                       \
        if (sdepth == 0) goto routine;                                         \
        target = stack[sdepth - 1];                                            \
        if (static_cast<uint32_t>(target) > limit) goto routine;               \
        --sdepth;                                                              \
        ZU_KOS_JUMP(code + target);                                            \
    } while (0)

    goto *shortcut[ins->form];
    // The moves and arithmetic on a variable, each alone and each followed by
    // a goto: one list, two expansions.
#define ZU_KOS_ARITHFORMS(X) \
    X(moviv, writeint(p, varint(p + 1))) \
    X(movic, writeint(p, p[1].intvalue)) \
    X(addiv, writeint(p, zu_wrapadd(varint(p), varint(p + 1)))) \
    X(addic, writeint(p, zu_wrapadd(varint(p), p[1].intvalue))) \
    X(subiv, writeint(p, zu_wrapsub(varint(p), varint(p + 1)))) \
    X(subic, writeint(p, zu_wrapsub(varint(p), p[1].intvalue))) \
    X(muliv, writeint(p, zu_wrapmul(varint(p), varint(p + 1)))) \
    X(mulic, writeint(p, zu_wrapmul(varint(p), p[1].intvalue))) \
    X(andiv, writeint(p, varint(p) & varint(p + 1))) \
    X(andic, writeint(p, varint(p) & p[1].intvalue)) \
    X(oriv, writeint(p, varint(p) | varint(p + 1))) \
    X(oric, writeint(p, varint(p) | p[1].intvalue)) \
    X(xoriv, writeint(p, varint(p) ^ varint(p + 1))) \
    X(xoric, writeint(p, varint(p) ^ p[1].intvalue)) \
    X(movfv, writefloat(p, varfloat(p + 1))) \
    X(movfc, writefloat(p, p[1].floatvalue)) \
    X(addfv, writefloat(p, varfloat(p) + varfloat(p + 1))) \
    X(addfc, writefloat(p, varfloat(p) + p[1].floatvalue)) \
    X(subfv, writefloat(p, varfloat(p) - varfloat(p + 1))) \
    X(subfc, writefloat(p, varfloat(p) - p[1].floatvalue)) \
    X(mulfv, writefloat(p, varfloat(p) * varfloat(p + 1))) \
    X(mulfc, writefloat(p, varfloat(p) * p[1].floatvalue))
#define ZU_KOS_ALONE(name, body) \
    name:                        \
    body;                        \
    ZU_KOS_NEXT();
#define ZU_KOS_THEN(name, body) \
    name##goto:                 \
    body;                       \
    ZU_KOS_THENGOTO();
    ZU_KOS_ARITHFORMS(ZU_KOS_ALONE)
    ZU_KOS_ARITHFORMS(ZU_KOS_THEN)
#undef ZU_KOS_THEN
#undef ZU_KOS_ALONE
#undef ZU_KOS_ARITHFORMS
    // The twelve tests of two integers (a variable, or a constant as the
    // second), each alone, followed by a goto, and behind a loop step.
#define ZU_KOS_TESTFORMS(X) \
    X(equiv, varint(p) == varint(p + 1)) \
    X(equic, varint(p) == p[1].intvalue) \
    X(notequiv, varint(p) != varint(p + 1)) \
    X(notequic, varint(p) != p[1].intvalue) \
    X(greativ, varint(p) > varint(p + 1)) \
    X(greatic, varint(p) > p[1].intvalue) \
    X(greatequiv, varint(p) >= varint(p + 1)) \
    X(greatequic, varint(p) >= p[1].intvalue) \
    X(lowiv, varint(p) < varint(p + 1)) \
    X(lowic, varint(p) < p[1].intvalue) \
    X(lowequiv, varint(p) <= varint(p + 1)) \
    X(lowequic, varint(p) <= p[1].intvalue)
#define ZU_KOS_TEST(name, condition) \
    if##name:                        \
    ZU_KOS_IF(condition);
#define ZU_KOS_TESTGOTO(name, condition) \
    if##name##goto:                      \
    ZU_KOS_IFGOTO(condition);
#define ZU_KOS_STEPTEST(name, condition)                   \
    step##name##goto:                                      \
    writeint(p, zu_wrapadd(varint(p), p[1].intvalue));     \
    ZU_KOS_STEP();                                         \
    goto if##name##goto;
    ZU_KOS_TESTFORMS(ZU_KOS_TEST)
nop:
    ZU_KOS_NEXT();
addac:
    *kosslot(p) = *kosslot(p) + uint64_t(p[1].address);
    ZU_KOS_NEXT();
pokefloat32:
    // zu_sys_setfloat32 inline: nothing stored through a null address.
    if (auto* a = reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(*kosslot(p)))) {
        const float f = floatof(p + 2);
        std::memcpy(a + intof(p + 1), &f, sizeof f);
    }
    ZU_KOS_NEXT();
    ZU_KOS_TESTFORMS(ZU_KOS_TESTGOTO)

    // The call path, on the stacks as the locals hold them. Whatever a
    // shortcut does not handle, its routine does, from the start of the
    // instruction (nothing has been changed by then).
pushiv:
    if (top >= end) goto routine;
    *top++ = zu_tkosdata{ZU_KOS_TYPE_INT, 0, kosfromint(varint(p))};
    ZU_KOS_NEXT();
pushp:
    if (top >= end) goto routine;
    pushplain(top++, p);
    ZU_KOS_NEXT();
popv:
    if (top == data || top[-1].type != p->intvalue) goto routine;
    *kosslot(p) = plainslot(*--top);
    ZU_KOS_NEXT();
popc:
    if (top == data) goto routine;
    --top;
    ZU_KOS_NEXT();
getvv:
    depth = varint(p + 1);
    goto get;
getvc:
    depth = p[1].intvalue;
get:
    if (static_cast<uint32_t>(depth) >= static_cast<uint32_t>(top - data)) goto routine;
    {
        const zu_tkosdata& e = top[-1 - depth];
        if (e.type != p->intvalue) goto routine;
        *kosslot(p) = plainslot(e);
    }
    ZU_KOS_NEXT();
pushreg:
    if (!atleast(top, end, 3) || !regs) goto routine;
    {
        const zu_tkosvariable* r = kos_exec_bank(regs, p);
        zu_tkosdata* e = top;
        e[0] = zu_tkosdata{ZU_KOS_TYPE_INT, 0, r[0].slot};
        e[1] = zu_tkosdata{ZU_KOS_TYPE_FLOAT, 0, r[1].slot};
        e[2] = zu_tkosdata{ZU_KOS_TYPE_ADDRESS, 0, r[2].slot};
        top += 3;
    }
    ZU_KOS_NEXT();
popreg:
    if (!atleast(data, top, 3) || !regs) goto routine;
    {
        zu_tkosvariable* r = kos_exec_bank(regs, p);
        const zu_tkosdata* e = top - 3;
        if (e[0].type != ZU_KOS_TYPE_INT || e[1].type != ZU_KOS_TYPE_FLOAT ||
            e[2].type != ZU_KOS_TYPE_ADDRESS)
            goto routine;
        r[0].slot = plainslot(e[0]);
        r[1].slot = plainslot(e[1]);
        r[2].slot = e[2].value;
        top -= 3;
    }
    ZU_KOS_NEXT();
setregiv:
    if (!regs) goto routine;
    setregister(kos_exec_bank(regs, p), varint(p + 1));
    ZU_KOS_NEXT();
setregfv:
    if (!regs) goto routine;
    {
        const float f = varfloat(p + 1);
        const int32_t d = zu_ftoi(f);
        zu_tkosvariable* r = kos_exec_bank(regs, p);
        r[0].slot = kosfromint(d);
        r[1].slot = kosfromfloat(f);
        r[2].slot = kosaddressofint(d);
    }
    ZU_KOS_NEXT();
setregc:
    if (!regs) goto routine;
    {
        zu_tkosvariable* r = kos_exec_bank(regs, p);
        r[0].slot = kosfromint(p[1].intvalue);
        r[1].slot = kosfromfloat(p[1].floatvalue);
        r[2].slot = kosaddressofint(kosintofaddress(p[1].address));
    }
    ZU_KOS_NEXT();
callfunction:
    ZU_KOS_CALL();
ret:
    ZU_KOS_RET();

    // The joined forms.
    ZU_KOS_TESTFORMS(ZU_KOS_STEPTEST)
#undef ZU_KOS_STEPTEST
#undef ZU_KOS_TESTGOTO
#undef ZU_KOS_TEST
#undef ZU_KOS_TESTFORMS
    // The copy's variable is the add's (or the sub's): stored once.
movivaddic:
    copied = varint(p + 1);
    ZU_KOS_STEP();
    writeint(p, zu_wrapadd(copied, p[1].intvalue));
    ZU_KOS_NEXT();
movivsubic:
    copied = varint(p + 1);
    ZU_KOS_STEP();
    writeint(p, zu_wrapsub(copied, p[1].intvalue));
    ZU_KOS_NEXT();
movfvaddfc:
    copiedfloat = varfloat(p + 1);
    ZU_KOS_STEP();
    writefloat(p, copiedfloat + p[1].floatvalue);
    ZU_KOS_NEXT();
movfvmulfc:
    copiedfloat = varfloat(p + 1);
    ZU_KOS_STEP();
    writefloat(p, copiedfloat * p[1].floatvalue);
    ZU_KOS_NEXT();
setregivgoto:
    if (!regs) goto routine;
    setregister(kos_exec_bank(regs, p), varint(p + 1));
    ZU_KOS_THENGOTO();
    // The runs check the room (or the entries) the whole run needs once, at
    // its start: short of it, the run's first instruction goes to its
    // routine, and the rest of the run joins again behind it.
frame:
    // Pushes of plain operands and gets into typed variables.
    // Each run counts its instructions at its start; one that ends early
    // takes back those it leaves (n, the instructions left from the current
    // one on, less the current one, counted as it goes to its routine).
    if (!atleast(top, end, ins->jump)) goto routine;
    count += ins->jump - 1;
framerun:
    for (int32_t n = ins->jump;;) {
        if (ins->opcode == ZU_KOS_OP_PUSH) {
            pushplain(top++, p);
        } else {
            depth = p[1].kind >= 0 ? varint(p + 1) : p[1].intvalue;
            if (static_cast<uint32_t>(depth) >= static_cast<uint32_t>(top - data)) ZU_KOS_LEAVE(n - 1);
            const zu_tkosdata& e = top[-1 - depth];
            if (e.type != p->intvalue) ZU_KOS_LEAVE(n - 1);
            *kosslot(p) = plainslot(e);
        }
        if (--n == 0) ZU_KOS_NEXT();
        ZU_KOS_ADVANCE();
    }
frameint:
    // The same of int variables only: no operand kinds or entry types but int.
    if (!atleast(top, end, ins->jump)) goto routine;
    count += ins->jump - 1;
frameintrun:
    for (int32_t n = ins->jump;;) {
        if (ins->opcode == ZU_KOS_OP_PUSH) {
            *top++ = zu_tkosdata{ZU_KOS_TYPE_INT, 0, kosfromint(varint(p))};
        } else {
            depth = p[1].intvalue;
            if (static_cast<uint32_t>(depth) >= static_cast<uint32_t>(top - data)) ZU_KOS_LEAVE(n - 1);
            const zu_tkosdata& e = top[-1 - depth];
            if (e.type != ZU_KOS_TYPE_INT) ZU_KOS_LEAVE(n - 1);
            writeint(p, kosslotint(e.value));
        }
        if (--n == 0) ZU_KOS_NEXT();
        ZU_KOS_ADVANCE();
    }
pushregcall:
    if (!regs || !atleast(top, end, 3 * ins->jump)) goto routine;
    count += ins->jump;
    for (int32_t n = ins->jump;;) {
        const zu_tkosvariable* r = kos_exec_bank(regs, p);
        top[0] = zu_tkosdata{ZU_KOS_TYPE_INT, 0, r[0].slot};
        top[1] = zu_tkosdata{ZU_KOS_TYPE_FLOAT, 0, r[1].slot};
        top[2] = zu_tkosdata{ZU_KOS_TYPE_ADDRESS, 0, r[2].slot};
        top += 3;
        ZU_KOS_ADVANCE();
        // The call behind the run (counted): callfunction or a call into a frame.
        if (--n == 0) goto *shortcut[ins->form];
    }
popregrun:
    if (!regs || !atleast(data, top, 3 * ins->jump)) goto routine;
    count += ins->jump - 1;
    for (int32_t n = ins->jump;;) {
        zu_tkosvariable* r = kos_exec_bank(regs, p);
        const zu_tkosdata* e = top - 3;
        if (e[0].type != ZU_KOS_TYPE_INT || e[1].type != ZU_KOS_TYPE_FLOAT ||
            e[2].type != ZU_KOS_TYPE_ADDRESS)
            ZU_KOS_LEAVE(n - 1);
        r[0].slot = plainslot(e[0]);
        r[1].slot = plainslot(e[1]);
        r[2].slot = e[2].value;
        top -= 3;
        if (--n == 0) ZU_KOS_NEXT();
        ZU_KOS_ADVANCE();
    }
popret:
    // Pops into typed variables or constants (the entry dropped).
    if (!atleast(data, top, ins->jump)) goto routine;
    count += ins->jump;
    for (int32_t n = ins->jump;;) {
        if (p->kind >= 0) {
            if (top[-1].type != p->intvalue) ZU_KOS_LEAVE(n);
            *kosslot(p) = plainslot(top[-1]);
        }
        --top;
        ZU_KOS_ADVANCE();
        if (--n == 0) ZU_KOS_RET();
    }
    // The call as ZU_KOS_CALL makes it, then the frame run entered with the
    // room of both checked (short of it, the call alone, its callee
    // dispatched).
#define ZU_KOS_CALLFRAME(run)                                                  \
    do {                                                                       \
        const int32_t n = ins->nbparam;                                        \
        zu_tkosinstruction* callee = ins->to;                                  \
        if (sdepth >= scap || !atleast(top, end, n + 1 + callee->jump)) ZU_KOS_CALL(); \
        if (n == 2 && p[1].kind >= 0 && p[1].intvalue == ZU_KOS_TYPE_INT)     \
            *top = zu_tkosdata{ZU_KOS_TYPE_INT, 0, kosfromint(varint(p + 1))}; \
        else if (n > 1)                                                        \
            pushrest(top, p, 1, n);                                            \
        top += n - 1;                                                          \
        stack[sdepth++] = ins->jump;                                           \
        ins = callee;                                                          \
        p = ins->param;                                                        \
        count += ins->jump;                                                    \
        goto run;                                                              \
    } while (0)
callframe:
    ZU_KOS_CALLFRAME(framerun);
callframeint:
    ZU_KOS_CALLFRAME(frameintrun);
callframeint1:
    // ZU_KOS_CALLFRAME of two operands, the second an int variable.
    {
        zu_tkosinstruction* callee = ins->to;
        if (sdepth >= scap || !atleast(top, end, 3 + callee->jump)) ZU_KOS_CALL();
        *top++ = zu_tkosdata{ZU_KOS_TYPE_INT, 0, kosfromint(varint(p + 1))};
        stack[sdepth++] = ins->jump;
        ins = callee;
        p = ins->param;
        count += ins->jump;
        goto frameintrun;
    }
callframearg:
    // The same, the run's first two instructions written out: the push
    // saves a variable above the argument, the get of depth 1 reads the
    // argument (an int entry, within the room checked).
    {
        zu_tkosinstruction* callee = ins->to;
        if (sdepth >= scap || !atleast(top, end, 3 + callee->jump)) ZU_KOS_CALL();
        const int32_t argument = varint(p + 1);
        top[0] = zu_tkosdata{ZU_KOS_TYPE_INT, 0, kosfromint(argument)};
        stack[sdepth++] = ins->jump;
        top[1] = zu_tkosdata{ZU_KOS_TYPE_INT, 0, kosfromint(varint(callee->param))};
        top += 2;
        writeint(callee[1].param, argument);
        // The rest of the run: a run again from two instructions on, else
        // the instruction behind (its own shortcut).
        if (callee->jump > 3) {
            count += callee->jump;
            ins = callee + 2;
            p = ins->param;
            goto frameintrun;
        }
        count += 2;
        ins = callee + 1;
        ZU_KOS_NEXT();
    }
#undef ZU_KOS_CALLFRAME
popretint:
    // The same into int variables or constants only.
    if (!atleast(data, top, ins->jump)) goto routine;
    count += ins->jump;
    for (int32_t n = ins->jump;;) {
        if (p->kind >= 0) {
            if (top[-1].type != ZU_KOS_TYPE_INT) ZU_KOS_LEAVE(n);
            writeint(p, kosslotint(top[-1].value));
        }
        --top;
        ZU_KOS_ADVANCE();
        if (--n == 0) ZU_KOS_RET();
    }
jumpto:
    ZU_KOS_JUMP(ins->to);
routine:
    t.instruction = ins;
    t.index = static_cast<int32_t>(ins - code);
    m.nbexecuted += count;
    m.datadepth = static_cast<int32_t>(top - data);
    m.stackdepth = sdepth;
    if (ins->execute(ins) != 0) {
        if (debug) kos_exec_rundebugend();
        return;
    }
    if (debug && m.breakmode != ZU_KOS_BREAK_NONE) {
        rundebug();
        return;
    }
    data = m.data;
    top = data + m.datadepth;
    end = data + m.datacap;
    stack = m.stack;
    sdepth = m.stackdepth;
    scap = m.stackcap;
    regs = plainregisters();
    ins = t.instruction;
    code = t.klass->instruction;
    limit = static_cast<uint32_t>(t.klass->nbinstruction);
    count = 1;
    p = ins->param;
    goto *shortcut[ins->form];
#undef ZU_KOS_RET
#undef ZU_KOS_CALL
#undef ZU_KOS_STEP
#undef ZU_KOS_ADVANCE
#undef ZU_KOS_LEAVE
#undef ZU_KOS_IFGOTO
#undef ZU_KOS_THENGOTO
#undef ZU_KOS_JUMP
#undef ZU_KOS_IF
#undef ZU_KOS_NEXT
}

// The debug loop: before each instruction, a stop where the break state asks
// for one; each instruction through its routine.
void rundebug()
{
    zu_tkosmachine& m = ptr_tkos;
    for (;;) {
        if (wantstop() && stop()) return;
        ++m.nbexecuted;
        zu_tkosinstruction* ins = m.thread.instruction;
        if (ins->execute(ins) == 0) continue;
        const int32_t mode = m.breakmode;
        if (!wantstop()) return;
        // A point reached at the end: stop there, then run that instruction again.
        if (mode == ZU_KOS_BREAK_POINT) continue;
        stop();
        return;
    }
}

// The debug loop's end of a run, after the routine that ended it.
void kos_exec_rundebugend()
{
    const int32_t mode = ptr_tkos.breakmode;
    if (!wantstop()) return;
    if (mode == ZU_KOS_BREAK_POINT) rundebug();
    else stop();
}

void reportempty(bool nested)
{
    kosreportcurrent("Error: zu_kos_execute() stackdata empty");
    if (nested) kosreportcurrent("Error: zu_kos_execute() stackdata empty");
}

int32_t endrun(zu_tkos* kept)
{
    zu_tkosmachine& m = ptr_tkos;
    zu_tkosthread& t = m.thread;
    // Pop down to and including the run's frame marker.
    bool found = false;
    while (m.stackdepth > 0) {
        const int32_t top = m.stack[--m.stackdepth];
        if (top == -1) {
            found = true;
            break;
        }
    }
    if (!found) {
        reportempty(kept != nullptr);
        t.klass = kept;
        return -1;
    }
    // The outermost run's report names the line and class where it ended.
    const int32_t line = t.klass && t.instruction ? t.instruction->line : 0;
    const char* file = koscurrentsourcefile();
    const zu_tkos* ended = t.klass;
    t.klass = kept;
    if (kept) {
        if (m.stackdepth == 0) {
            kosreportcurrent("Error: zu_kos_execute() stackdata empty");
            return -1;
        }
        int32_t index = m.stack[--m.stackdepth];
        if (index < 0 || index > kept->nbinstruction) index = kept->nbinstruction;
        t.index = index;
        t.instruction = kept->instruction + index;
        return 0;
    }
    if (t.strings) {
        const bool left = zu_xarray_getnbcell(t.strings) > 0;
        if (left) kosreportline("Error: zu_kos_execute() stringstack not empty", line, ended ? ended->name : "", file);
        zu_xarray_freedebug(t.strings, kKosExecSource, __LINE__);
        t.strings = nullptr;
        if (left) return -1;
    }
    return 0;
}

// Pushes the arguments operands first to count - 1 as data-stack entries.
void pushoperands(zu_tkosinstruction* ins, int32_t first, const char* warning)
{
    zu_tkosmachine& m = ptr_tkos;
    if (m.datadepth + ins->nbparam >= m.datacap) {
        koswarn(warning);
        kossetdatacap(m.datacap + m.datacap / 4 + ins->nbparam);
    }
    for (int32_t i = first; i < ins->nbparam; ++i) {
        zu_tkosdata* entry = m.data + m.datadepth;
        *entry = zu_tkosdata{};
        kosputstack(entry, ins->param + i);
        ++m.datadepth;
    }
}

void loadresult(const zu_tkosparam* p)
{
    switch (kostype(p)) {
    case ZU_KOS_TYPE_INT: kosloadresultint(kosgetint(p)); break;
    case ZU_KOS_TYPE_FLOAT: kosloadresultfloat(kosgetfloat(p)); break;
    case ZU_KOS_TYPE_ADDRESS: kosloadresultaddress(kosgetaddress(p)); break;
    default: break;
    }
}

// The register number of pushreg, popreg and setreg, or -1 (reported).
int32_t registernumber(zu_tkosinstruction* ins, const char* message)
{
    const uint32_t n = static_cast<uint32_t>(kosgetint(ins->param));
    if (n < uint32_t(ZU_KOS_NBREGISTER) && ptr_tkos.nbvariable >= ZU_KOS_NBREGISTERVARIABLE) return int32_t(n);
    kosreportcurrent(message);
    zu_kos_setbreakpoint();
    return -1;
}

void kos_exec_appendvalue(char* line, int32_t type, uint64_t slot)
{
    switch (type) {
    case ZU_KOS_TYPE_INT:
        zu_str_append(line, "(int)");
        zu_str_appenddec(line, kosslotint(slot));
        break;
    case ZU_KOS_TYPE_FLOAT: {
        char f[ZU_KOS_TEXTSIZE];
        zu_str_floattodec(f, kosslotfloat(slot));
        zu_str_append(line, "(float)");
        zu_str_append(line, f);
        break;
    }
    case ZU_KOS_TYPE_ADDRESS: {
        char h[ZU_KOS_TEXTSIZE];
        zu_str_longtohex(h, kosintofaddress(uintptr_t(slot)));
        zu_str_append(line, "(void)");
        zu_str_append(line, h);
        break;
    }
    default: break;
    }
}

// An address in the state dump: "0x" and the whole address in lower-case hexadecimal.
void kos_exec_appendaddress(char* line, const void* p)
{
    static const char digits[] = "0123456789abcdef";
    const auto a = reinterpret_cast<uintptr_t>(p);
    char h[2 + 2 * sizeof(uintptr_t) + 1] = "0x";
    for (size_t i = 0; i < 2 * sizeof(uintptr_t); ++i) h[2 + i] = digits[(a >> (4 * (2 * sizeof(uintptr_t) - 1 - i))) & 15];
    h[sizeof h - 1] = 0;
    zu_str_append(line, h);
}

}  // namespace

// ---- tables -------------------------------------------------------------------------

const int8_t kosconstanttype[18] = {
    ZU_KOS_TYPE_INT,                                               // 0 (unused)
    ZU_KOS_TYPE_INT,     ZU_KOS_TYPE_FLOAT,   ZU_KOS_TYPE_ADDRESS, // -1 .. -3
    ZU_KOS_TYPE_INT,     ZU_KOS_TYPE_ADDRESS, ZU_KOS_TYPE_ADDRESS, // -4 .. -6
    ZU_KOS_TYPE_ADDRESS, ZU_KOS_TYPE_ADDRESS, ZU_KOS_TYPE_ADDRESS, // -7 .. -9
    ZU_KOS_TYPE_ADDRESS, ZU_KOS_TYPE_INT,     ZU_KOS_TYPE_ADDRESS, // -10 .. -12
    ZU_KOS_TYPE_ADDRESS, ZU_KOS_TYPE_ADDRESS, ZU_KOS_TYPE_ADDRESS, // -13 .. -15
    ZU_KOS_TYPE_ADDRESS, ZU_KOS_TYPE_INT,                          // -16, -17
};

const int8_t kosaccesstype[14] = {
    ZU_KOS_TYPE_INT,                                                                    // 0 (unused)
    ZU_KOS_TYPE_INT,   ZU_KOS_TYPE_FLOAT, ZU_KOS_TYPE_ADDRESS,                          // 1 .. 3
    ZU_KOS_TYPE_INT,   ZU_KOS_TYPE_INT,   ZU_KOS_TYPE_INT,   ZU_KOS_TYPE_INT,           // 4 .. 7
    ZU_KOS_TYPE_INT,   ZU_KOS_TYPE_INT,   ZU_KOS_TYPE_INT,   ZU_KOS_TYPE_INT,           // 8 .. 11
    ZU_KOS_TYPE_FLOAT, ZU_KOS_TYPE_FLOAT,                                               // 12, 13
};

zu_tkosvalue kosmemread(const zu_tkosparam* p, bool longread)
{
    const void* b = kosbase(p);
    const int32_t o = p->offset;
    switch (p->access) {
    case ZU_KOS_ACCESS_INT: return {ZU_KOS_TYPE_INT, kosfromint(zu_sys_getint(b, o))};
    case ZU_KOS_ACCESS_FLOAT: return {ZU_KOS_TYPE_FLOAT, kosfromfloat(zu_sys_getfloat(b, o))};
    case ZU_KOS_ACCESS_VOID:
        if (longread) return {ZU_KOS_TYPE_ADDRESS, kosaddressofint(zu_sys_getlong(b, o))};
        return {ZU_KOS_TYPE_ADDRESS, reinterpret_cast<uintptr_t>(zu_sys_getvoid(b, o))};
    case ZU_KOS_ACCESS_INT8: return {ZU_KOS_TYPE_INT, kosfromint(zu_sys_getint8(b, o))};
    case ZU_KOS_ACCESS_UINT8: return {ZU_KOS_TYPE_INT, kosfromint(zu_sys_getuint8(b, o))};
    case ZU_KOS_ACCESS_INT16: return {ZU_KOS_TYPE_INT, kosfromint(zu_sys_getint16(b, o))};
    case ZU_KOS_ACCESS_UINT16: return {ZU_KOS_TYPE_INT, kosfromint(zu_sys_getuint16(b, o))};
    case ZU_KOS_ACCESS_INT32: return {ZU_KOS_TYPE_INT, kosfromint(zu_sys_getint32(b, o))};
    case ZU_KOS_ACCESS_UINT32: return {ZU_KOS_TYPE_INT, uint64_t(zu_sys_getuint32(b, o))};
    case ZU_KOS_ACCESS_INT64: return {ZU_KOS_TYPE_INT, kosfromint(zu_sys_getint64(b, o))};
    case ZU_KOS_ACCESS_UINT64: return {ZU_KOS_TYPE_INT, uint64_t(zu_sys_getuint64(b, o))};
    case ZU_KOS_ACCESS_FLOAT32: return {ZU_KOS_TYPE_FLOAT, kosfromfloat(zu_sys_getfloat32(b, o))};
    case ZU_KOS_ACCESS_FLOAT64: return {ZU_KOS_TYPE_FLOAT, kosfromfloat(zu_sys_getfloat64(b, o))};
    default: return {ZU_KOS_TYPE_INT, 0};
    }
}

void kosmemwrite(const zu_tkosparam* p, zu_tkosvalue v, bool longwrite)
{
    void* b = kosbase(p);
    const int32_t o = p->offset;
    switch (p->access) {
    case ZU_KOS_ACCESS_INT: zu_sys_setint(b, o, kostypedint(v.type, v.slot)); break;
    case ZU_KOS_ACCESS_FLOAT: zu_sys_setfloat(b, o, kostypedfloat(v.type, v.slot)); break;
    case ZU_KOS_ACCESS_VOID:
        if (longwrite) zu_sys_setlong(b, o, kosintofaddress(kostypedaddress(v.type, v.slot)));
        else zu_sys_setvoid(b, o, reinterpret_cast<void*>(kostypedaddress(v.type, v.slot)));
        break;
    case ZU_KOS_ACCESS_INT8:
    case ZU_KOS_ACCESS_UINT8: zu_sys_setint8(b, o, kostypedint(v.type, v.slot)); break;
    case ZU_KOS_ACCESS_INT16:
    case ZU_KOS_ACCESS_UINT16: zu_sys_setint16(b, o, kostypedint(v.type, v.slot)); break;
    case ZU_KOS_ACCESS_INT32:
    case ZU_KOS_ACCESS_UINT32: zu_sys_setint32(b, o, kostypedint(v.type, v.slot)); break;
    case ZU_KOS_ACCESS_INT64:
    case ZU_KOS_ACCESS_UINT64: zu_sys_setint64(b, o, kostypedint(v.type, v.slot)); break;
    case ZU_KOS_ACCESS_FLOAT32: zu_sys_setfloat32(b, o, kostypedfloat(v.type, v.slot)); break;
    case ZU_KOS_ACCESS_FLOAT64: zu_sys_setfloat64(b, o, kostypedfloat(v.type, v.slot)); break;
    default: break;
    }
}

void kosloadresultint(int32_t v)
{
    if (zu_tkosvariable* r = registers()) {
        r[0].slot = kosfromint(v);
        r[1].slot = kosfromfloat(static_cast<float>(v));
        r[2].slot = kosaddressofint(v);
    }
}

void kosloadresultfloat(float f)
{
    const int32_t v = zu_ftoi(f);
    if (zu_tkosvariable* r = registers()) {
        r[0].slot = kosfromint(v);
        r[1].slot = kosfromfloat(f);
        r[2].slot = kosaddressofint(v);
    }
}

void kosloadresultaddress(uintptr_t a)
{
    if (zu_tkosvariable* r = registers()) {
        r[0].slot = kosfromint(kosintofaddress(a));
        r[1].slot = kosfromfloat(kosfloatofaddress(a));
        r[2].slot = uint64_t(a);
    }
}

bool kosvalidtarget(int32_t target, const char* keyword)
{
    // The end of the code is a target too: the closing record ends the run.
    if (target >= 0 && target <= ptr_tkos.thread.klass->nbinstruction) return true;
    char message[ZU_KOS_TEXTSIZE];
    zu_str_copy(message, "Error: '");
    zu_str_append(message, keyword);
    zu_str_append(message, "' pointer to an invalid address");
    kosreportcurrent(message);
    zu_kos_setbreakpoint();
    return false;
}

bool kosjump(int32_t target, const char* keyword)
{
    if (!kosvalidtarget(target, keyword)) return false;
    zu_tkosthread& t = ptr_tkos.thread;
    t.index = target;
    t.instruction = t.klass->instruction + target;
    return true;
}

int32_t kosexecbad(zu_tkosinstruction*)
{
    kosreportcurrent("Internal error");
    zu_kos_setbreakpoint();
    return -1;
}

int32_t kosexecclose(zu_tkosinstruction*) { return -1; }

// ---- running ------------------------------------------------------------------------------

int32_t zu_kos_execute(zu_tkos* klass, int32_t index, int32_t d, void* a, float f)
{
    if (!klass || index < 0 || index >= klass->nbinstruction || !klass->instruction) return -1;
    zu_tkosmachine& m = ptr_tkos;
    zu_tkosthread& t = m.thread;
    if (m.datadepth >= m.datacap) {
        koswarn("Warning: zu_kos_pushexecute() stackdata overflow");
        kosgrowdata(1);
    }
    if (t.klass) {
        if (m.stackdepth >= m.stackcap && zu_sys_getdebugmode() != 0) {
            char line[ZU_KOS_TEXTSIZE];
            zu_str_copy(line, "Line:");
            zu_str_appenddec(line, t.instruction ? t.instruction->line : 0);
            zu_report_printcolor("Warning: zu_kos_execute() stack overflow", zu_color::kRed);
            zu_report_printcolor(line, zu_color::kRed);
            zu_report_printcolor(klass->name, zu_color::kRed);
        }
        kospushstack(t.index, nullptr);
    }
    zu_tkos* kept = t.klass;
    const int8_t flag = m.pluginargument;
    m.pluginargument = 0;
    t.klass = klass;
    kospushstack(-1, nullptr);
    if (zu_tkosvariable* r = registers()) {
        r[0].slot = kosfromint(d);
        r[1].slot = kosfromfloat(f);
        r[2].slot = reinterpret_cast<uintptr_t>(a);
    }
    t.index = index;
    t.instruction = klass->instruction + index;
    // The debug modes step through the routines one by one while a break is
    // asked for (and on the test switch's generic road).
    if (zu_sys_getdebugmode() == 0) runplain(false);
    else if (m.breakmode != ZU_KOS_BREAK_NONE || m.genericroad) rundebug();
    else runplain(true);
    const int32_t result = endrun(kept);
    m.pluginargument = flag;
    return result;
}

// ---- operand access ---------------------------------------------------------------------

int32_t zu_kos_execgetparamtype(const zu_tkosparam* param) { return param ? kostype(param) : 0; }
int32_t zu_kos_execgetparamint(const zu_tkosparam* param) { return param ? kosgetint(param) : 0; }
float zu_kos_execgetparamfloat(const zu_tkosparam* param) { return param ? kosgetfloat(param) : 0.0f; }
int32_t zu_kos_execgetparamlong(const zu_tkosparam* param) { return param ? kosgetlong(param) : 0; }
void* zu_kos_execgetparamvoid(const zu_tkosparam* param)
{
    return param ? reinterpret_cast<void*>(kosgetaddress(param)) : nullptr;
}
void zu_kos_execsetparamint(zu_tkosparam* param, int32_t value)
{
    if (param) kossetint(param, value);
}
void zu_kos_execsetparamfloat(zu_tkosparam* param, float value)
{
    if (param) kossetfloat(param, value);
}
void zu_kos_execsetparamlong(zu_tkosparam* param, int32_t value)
{
    if (param) kossetlong(param, value);
}
void zu_kos_execsetparamvoid(zu_tkosparam* param, void* value)
{
    if (param) kossetaddress(param, reinterpret_cast<uintptr_t>(value));
}
void zu_kos_execputstack(zu_tkosdata* entry, const zu_tkosparam* param)
{
    if (entry && param) kosputstack(entry, param);
}

// ---- control instructions ------------------------------------------------------------------

int32_t zu_kos_execnop(zu_tkosinstruction*)
{
    kosadvance();
    return 0;
}

int32_t zu_kos_execgoto(zu_tkosinstruction* ins) { return kosjump(kosgetint(ins->param), "goto") ? 0 : -1; }

int32_t zu_kos_execgosub(zu_tkosinstruction* ins)
{
    const int32_t target = kosgetint(ins->param);
    if (!kosvalidtarget(target, "gosub")) return -1;
    kospushstack(ptr_tkos.thread.index + 1, "Warning: 'gosub' stack overflow");
    return kosjump(target, "gosub") ? 0 : -1;
}

int32_t zu_kos_execcallfunction(zu_tkosinstruction* ins)
{
    zu_tkosmachine& m = ptr_tkos;
    if (m.stackdepth >= m.stackcap) {
        koswarncurrent("Warning: 'callfunction' stack overflow");
        kosgrowstack(1);
    }
    pushoperands(ins, 1, "Warning: callfunction() stackdata overflow");
    const int32_t back = m.thread.index + 1;
    int32_t target = kosgetint(ins->param);
    // A function starts at an instruction, never at the end of the code.
    if (target >= m.thread.klass->nbinstruction) target = -1;
    if (!kosjump(target, "callfunction")) return -1;
    kospushstack(back, nullptr);
    return 0;
}

int32_t zu_kos_execcallkosfunction(zu_tkosinstruction* ins)
{
    zu_tkosmachine& m = ptr_tkos;
    zu_tkosthread& t = m.thread;
    auto* klass = reinterpret_cast<zu_tkos*>(kosgetaddress(ins->param));
    if (!klass) {
        kosadvance();
        return 0;
    }
    // The class operand may be a variable the script set to any value: only a
    // class the machine holds is entered.
    if (kosclassindex(klass) < 0) {
        kosreportcurrent("Error: 'callkosfunction' pointer to an invalid class");
        zu_kos_setbreakpoint();
        return -1;
    }
    zu_tkos* kept = t.klass;
    const int32_t position = kosenter("Warning: 'callkosfunction' stack overflow");
    pushoperands(ins, 2, "Warning: callkosfunction() stackdata overflow");
    zu_kos_execute(klass, kosgetint(ins->param + 1), 0, nullptr, 0.0f);
    kosreturnto(kept, position);
    kosadvance();
    return 0;
}

int32_t kosenter(const char* warning)
{
    zu_tkosmachine& m = ptr_tkos;
    if (m.stackdepth >= m.stackcap) {
        koswarncurrent(warning);
        kosgrowstack(1);
    }
    const int32_t position = m.stackdepth;
    m.stack[m.stackdepth++] = m.thread.index;
    return position;
}

void kosreturnto(zu_tkos* kept, int32_t position)
{
    zu_tkosmachine& m = ptr_tkos;
    zu_tkosthread& t = m.thread;
    t.klass = kept;
    int32_t index = t.index;
    if (m.stackdepth > position) {
        index = m.stack[position];
        m.stackdepth = position;
    }
    t.index = index;
    t.instruction = kept->instruction + index;
}

int32_t zu_kos_execpushreg(zu_tkosinstruction* ins)
{
    zu_tkosmachine& m = ptr_tkos;
    if (m.datadepth + 3 > m.datacap) {
        koswarn("Warning: 'pushreg' stackdata overflow");
        kossetdatacap(m.datacap + m.datacap / 4 + 3);
    }
    const int32_t n = registernumber(ins, "Error: 'pushreg' register index not valid");
    if (n < 0) return -1;
    for (int32_t i = 0; i < 3; ++i) {
        const zu_tkosvariable& v = m.variable[3 * n + i];
        m.data[m.datadepth++] = zu_tkosdata{i, 0, v.slot};
    }
    kosadvance();
    return 0;
}

int32_t zu_kos_execpopreg(zu_tkosinstruction* ins)
{
    zu_tkosmachine& m = ptr_tkos;
    if (m.datadepth < 3) {
        kosreportcurrent("Error: 'popreg' stackdata empty");
        zu_kos_setbreakpoint();
        return -1;
    }
    const int32_t n = registernumber(ins, "Error: 'popreg' register index not valid");
    if (n < 0) return -1;
    for (int32_t i = 2; i >= 0; --i) {
        const zu_tkosdata e = m.data[--m.datadepth];
        zu_tkosvariable& v = m.variable[3 * n + i];
        uint64_t slot = v.slot;
        bool ok = false;
        switch (e.type) {
        case ZU_KOS_TYPE_INT: ok = kosslotofint(v.type, kosslotint(e.value), &slot); break;
        case ZU_KOS_TYPE_FLOAT: ok = kosslotoffloat(v.type, kosslotfloat(e.value), &slot); break;
        case ZU_KOS_TYPE_ADDRESS: ok = kosslotofaddress(v.type, uintptr_t(e.value), &slot); break;
        default: break;
        }
        if (ok) v.slot = slot;
    }
    kosadvance();
    return 0;
}

int32_t zu_kos_execsetreg(zu_tkosinstruction* ins)
{
    const int32_t n = registernumber(ins, "Error: 'setreg' register index not valid");
    if (n < 0) return -1;
    const zu_tkosparam* value = ins->param + 1;
    const int32_t d = kosgetint(value);
    const float f = kosgetfloat(value);
    const int32_t l = kosgetlong(value);
    zu_tkosvariable* v = ptr_tkos.variable + 3 * n;
    kosslotofint(v[0].type, d, &v[0].slot);
    kosslotoffloat(v[1].type, f, &v[1].slot);
    kosslotofaddress(v[2].type, kosaddressofint(l), &v[2].slot);
    kosadvance();
    return 0;
}

int32_t zu_kos_execret(zu_tkosinstruction*)
{
    zu_tkosmachine& m = ptr_tkos;
    if (m.stackdepth == 0 || m.stack[m.stackdepth - 1] == -1) return -1;
    const int32_t target = m.stack[--m.stackdepth];
    return kosjump(target, "ret") ? 0 : -1;
}

int32_t zu_kos_execreturn(zu_tkosinstruction* ins)
{
    loadresult(ins->param);
    return zu_kos_execret(ins);
}

int32_t zu_kos_execend(zu_tkosinstruction* ins)
{
    zu_tkosmachine& m = ptr_tkos;
    loadresult(ins->param);
    if (m.stackdepth > 0 && m.stack[m.stackdepth - 1] != -1) --m.stackdepth;
    return -1;
}

// ---- state dump -------------------------------------------------------------------------------

void zu_kos_displaystatus()
{
    zu_tkosmachine& m = ptr_tkos;
    char line[ZU_KOS_TEXTSIZE];
    zu_report_print("Kos state informations");
    zu_report_print("----------------------");
    for (int32_t c = 0; c < m.nbclass; ++c) {
        zu_str_copy(line, "Loaded class: ");
        kos_exec_appendaddress(line, m.klass[c]);
        zu_str_append(line, " \"");
        zu_str_append(line, m.klass[c]->name);
        zu_str_append(line, "\"");
        zu_report_print(line);
    }
    zu_str_copy(line, "Current class: ");
    kos_exec_appendaddress(line, m.thread.klass);
    zu_str_append(line, " \"");
    zu_str_append(line, m.thread.klass ? m.thread.klass->name : "");
    zu_str_append(line, "\"");
    zu_report_print(line);
    zu_str_copy(line, "Adress:line:");
    zu_str_appenddec(line, m.thread.klass ? m.thread.index : 0);
    zu_str_append(line, ":");
    zu_str_appenddec(line, m.thread.klass && m.thread.instruction ? m.thread.instruction->line : 0);
    zu_report_print(line);
    zu_report_print("Stack state");
    zu_report_print("-----------");
    if (m.stackdepth == 0) zu_report_print("(Empty)");
    for (int32_t i = m.stackdepth - 1; i >= 0; --i) {
        zu_str_copy(line, "Index:(");
        zu_str_appenddec(line, i);
        zu_str_append(line, ")=");
        zu_str_appenddec(line, m.stack[i]);
        zu_report_print(line);
    }
    zu_report_print("Stackdata state");
    zu_report_print("---------------");
    if (m.datadepth == 0) zu_report_print("(Empty)");
    for (int32_t i = m.datadepth - 1; i >= 0; --i) {
        zu_str_copy(line, "Index:(");
        zu_str_appenddec(line, i);
        zu_str_append(line, ")=");
        kos_exec_appendvalue(line, m.data[i].type, m.data[i].value);
        zu_report_print(line);
    }
    zu_report_print("Variables state");
    zu_report_print("---------------");
    for (int32_t i = 0; i < m.nbvariable; ++i) {
        const char* name = zu_stringarray_getstring(m.variablename, i);
        zu_str_copy(line, name ? name : "");
        zu_str_append(line, "=");
        kos_exec_appendvalue(line, m.variable[i].type, m.variable[i].slot);
        zu_report_print(line);
    }
}
