// The instruction set: the opcode table and the execute routines of the
// data-stack, string, logic, arithmetic, comparison, memory, cast and native
// call instructions (the control instructions are in zu_kos_exec.cpp).
//
// An operation takes its type from operand 0; operand 1 is converted by the
// accessor of that type. Integer arithmetic wraps around in unsigned
// arithmetic; divisions by 0 give 0 and the most negative value divided by -1
// does not trap. Address arithmetic works on the whole pointer width.
#include <cmath>

#include "zu_driver.h"
#include "zu_kos_access.h"
#include "zu_kos_internal.h"
#include "zu_str.h"
#include "zu_sys.h"
#include "zu_xarray.h"

// Control instructions (zu_kos_exec.cpp).
int32_t zu_kos_execnop(zu_tkosinstruction* ins);
int32_t zu_kos_execgoto(zu_tkosinstruction* ins);
int32_t zu_kos_execgosub(zu_tkosinstruction* ins);
int32_t zu_kos_execcallfunction(zu_tkosinstruction* ins);
int32_t zu_kos_execcallkosfunction(zu_tkosinstruction* ins);
int32_t zu_kos_execpushreg(zu_tkosinstruction* ins);
int32_t zu_kos_execpopreg(zu_tkosinstruction* ins);
int32_t zu_kos_execsetreg(zu_tkosinstruction* ins);
int32_t zu_kos_execreturn(zu_tkosinstruction* ins);
int32_t zu_kos_execret(zu_tkosinstruction* ins);
int32_t zu_kos_execend(zu_tkosinstruction* ins);

namespace {

constexpr const char* kKosOpsSource = ZU_KOS_SOURCE;

using u64 = uint64_t;
using i64 = int64_t;

int32_t next()
{
    // The normal end of an execute routine: step to the following instruction and return 0. A
    // routine that jumps must not come through here, or it would also step past its target.
    kosadvance();
    return 0;
}

int32_t runtimeerror(const char* message)
{
    // The error end of a routine: report, set a breakpoint and return -1. It does not call
    // kosadvance, unlike next().
    kosreportcurrent(message);
    zu_kos_setbreakpoint();
    return -1;
}

uintptr_t addr(i64 v) { return static_cast<uintptr_t>(v); }
i64 sgn(uintptr_t a) { return static_cast<i64>(a); }

// Signed division and remainder on the pointer width, guarded like zu_div.
uintptr_t addrdiv(uintptr_t a, uintptr_t b)
{
    // Division truncates toward zero: -7 by 2 gives -3. A divisor of -1 is answered by wrapping
    // negation, because the most negative value has no positive counterpart and the signed
    // division would overflow; negated this way it stays itself.
    if (b == 0) return 0;
    if (sgn(b) == -1) return 0 - a;
    return addr(sgn(a) / sgn(b));
}
uintptr_t addrmod(uintptr_t a, uintptr_t b)
{
    // The remainder by -1 is 0 for every value, so it is returned without the signed operation
    // that would overflow for the most negative one. The sign follows the dividend: -7 by 2 leaves
    // -1.
    if (b == 0 || sgn(b) == -1) return 0;
    return addr(sgn(a) % sgn(b));
}

// Shift counts are taken modulo 64; 32-bit values lose every bit from 32 on.
int32_t shiftcount(int32_t n) { return int32_t(uint32_t(n) & 63u); }
// Masking the count keeps it from 0 to 63: a count of 65 shifts by 1, and 64 leaves the value as
// it was.
uintptr_t addrsal(uintptr_t a, uintptr_t n) { return a << (n & 63u); }
// The value is shifted as a signed number so that the sign is kept: -8 shifted by 1 gives -4.
uintptr_t addrsar(uintptr_t a, uintptr_t n) { return addr(sgn(a) >> (n & 63u)); }

// ---- two-operand operations by the type of operand 0 -----------------------------

template <class IntOp, class FloatOp, class AddrOp>
int32_t arith(zu_tkosinstruction* ins, IntOp iop, FloatOp fop, AddrOp aop)
{
    zu_tkosparam* a = ins->param;
    const zu_tkosparam* b = ins->param + 1;
    // The type is looked up when the instruction runs. The int and address operations receive
    // values and arith stores the result, while the float operation receives the operands and
    // stores for itself, since some float forms write an int and others a float. An operand 0 of
    // any other type is left unchanged and the script goes on.
    switch (kostype(a)) {
    case ZU_KOS_TYPE_INT: kossetint(a, iop(kosgetint(a), kosgetint(b))); break;
    case ZU_KOS_TYPE_FLOAT: fop(a, b); break;
    case ZU_KOS_TYPE_ADDRESS: kossetaddress(a, aop(kosgetaddress(a), kosgetaddress(b))); break;
    default: break;
    }
    return next();
}

// The float form of the bitwise operations and of mod and the shifts: both
// read as int, the result written as int.
template <class IntOp>
auto asint(IntOp iop)
{
    return [iop](zu_tkosparam* a, const zu_tkosparam* b) { kossetint(a, iop(kosgetint(a), kosgetint(b))); };
}

// The counterpart of asint: both operands are read as floats and the result is stored through the
// float accessor.
template <class FloatOp>
auto asfloat(FloatOp fop)
{
    return [fop](zu_tkosparam* a, const zu_tkosparam* b) { kossetfloat(a, fop(kosgetfloat(a), kosgetfloat(b))); };
}

// ---- conditions ---------------------------------------------------------------------

template <class Cmp>
int32_t kos_ops_compare(zu_tkosinstruction* ins, Cmp cmp, const char* keyword)
{
    const zu_tkosparam* a = ins->param;
    const zu_tkosparam* b = ins->param + 1;
    bool jump = false;
    // Both sides are read by operand 0's type before cmp sees them. Addresses are compared as
    // signed numbers, so one with its top bit set is lower than 0. With a NaN every float
    // comparison except "not equal" is false, and the script falls through. An unknown type never
    // jumps.
    switch (kostype(a)) {
    case ZU_KOS_TYPE_INT: jump = cmp(kosgetint(a), kosgetint(b)); break;
    case ZU_KOS_TYPE_FLOAT: jump = cmp(kosgetfloat(a), kosgetfloat(b)); break;
    case ZU_KOS_TYPE_ADDRESS: jump = cmp(sgn(kosgetaddress(a)), sgn(kosgetaddress(b))); break;
    default: break;
    }
    if (!jump) return next();
    // The target is read only once the jump is due. A jump that kosjump refuses ends the routine
    // with -1, and next() is not called after a jump.
    return kosjump(kosgetint(ins->param + 2), keyword) ? 0 : -1;
}

// Shared by the six bitwise conditions: op combines the two operands and whennonzero says which
// outcome jumps. With 6 and 1 the "and" is 0, so ifand goes on to the next instruction and
// ifnotand jumps.
template <class Op>
int32_t bittest(zu_tkosinstruction* ins, Op op, bool whennonzero, const char* keyword)
{
    const zu_tkosparam* a = ins->param;
    const zu_tkosparam* b = ins->param + 1;
    u64 v = 0;
    // Address operands are tested at their full width. Everything else, floats included, is read
    // as int and widened through uint32_t, so the upper half of the 64-bit value is zero: -1
    // becomes 0xffffffff.
    if (kostype(a) == ZU_KOS_TYPE_ADDRESS) v = op(u64(kosgetaddress(a)), u64(kosgetaddress(b)));
    else v = op(u64(uint32_t(kosgetint(a))), u64(uint32_t(kosgetint(b))));
    if ((v != 0) != whennonzero) return next();
    return kosjump(kosgetint(ins->param + 2), keyword) ? 0 : -1;
}

// ---- memory ------------------------------------------------------------------------

void* peekaddress(zu_tkosinstruction* ins) { return reinterpret_cast<void*>(kosgetaddress(ins->param)); }
// All peek and poke routines share one operand layout: operand 0 is the base address, operand 1
// the int offset, and for a poke operand 2 is the value to write.
int32_t peekoffset(zu_tkosinstruction* ins) { return kosgetint(ins->param + 1); }

// The reader is a template argument, so one body serves every width. What it reads goes to the
// result rather than to an operand, which is why a peek has only two operands.
template <int32_t (*Get)(const void*, int32_t)>
int32_t peekint(zu_tkosinstruction* ins)
{
    kosloadresultint(Get(peekaddress(ins), peekoffset(ins)));
    return next();
}

template <float (*Get)(const void*, int32_t)>
int32_t peekfloat(zu_tkosinstruction* ins)
{
    kosloadresultfloat(Get(peekaddress(ins), peekoffset(ins)));
    return next();
}

// The readers for unsigned 32 and 64 bits need these two adapters because peekint takes only
// functions that return int32_t. The bits are kept: 0xffffffff arrives in the script as -1.
int32_t getuint32(const void* a, int32_t o) { return int32_t(zu_sys_getuint32(a, o)); }
// Only the low word is kept: a stored 0x100000005 arrives as 5.
int32_t getuint64(const void* a, int32_t o) { return int32_t(zu_sys_getuint64(a, o)); }

// The value is converted by the int accessor, whatever the type of operand 2; the setter gets it
// as an int32_t.
template <void (*Set)(void*, int32_t, int32_t)>
int32_t pokeint(zu_tkosinstruction* ins)
{
    Set(peekaddress(ins), peekoffset(ins), kosgetint(ins->param + 2));
    return next();
}

// Differs from pokeint in how operand 2 is read: through the address accessor, then cut to the
// machine's int.
template <void (*Set)(void*, int32_t, int32_t)>
int32_t pokelong(zu_tkosinstruction* ins)
{
    Set(peekaddress(ins), peekoffset(ins), kosintofaddress(kosgetaddress(ins->param + 2)));
    return next();
}

template <void (*Set)(void*, int32_t, float)>
int32_t pokefloat(zu_tkosinstruction* ins)
{
    Set(peekaddress(ins), peekoffset(ins), kosgetfloat(ins->param + 2));
    return next();
}

}  // namespace

// ---- data stack and strings ----------------------------------------------------------

int32_t zu_kos_execbreakpoint(zu_tkosinstruction*)
{
    // The breakpoint is set before the step, and the routine returns 0 like any instruction that
    // worked.
    zu_kos_setbreakpoint();
    return next();
}

int32_t zu_kos_execgetstackpointer(zu_tkosinstruction* ins)
{
    // The number of entries on the data stack, so 0 means empty. It is read before the operand is
    // written and the stack itself does not change.
    kossetint(ins->param, ptr_tkos.datadepth);
    return next();
}

int32_t zu_kos_execpush(zu_tkosinstruction* ins)
{
    zu_tkosmachine& m = ptr_tkos;
    // A full stack is not an error: it warns, grows and then carries out the push.
    if (m.datadepth >= m.datacap) {
        koswarn("Warning: 'push' stackdata overflow");
        kosgrowdata(1);
    }
    // The entry's address is taken only after the growth, so that it points into the current
    // array. The entry is then cleared, as it may still hold a value popped earlier.
    zu_tkosdata* entry = m.data + m.datadepth;
    *entry = zu_tkosdata{};
    kosputstack(entry, ins->param);
    // The depth is raised last, once the entry holds its value.
    ++m.datadepth;
    return next();
}

int32_t zu_kos_execpop(zu_tkosinstruction* ins)
{
    zu_tkosmachine& m = ptr_tkos;
    // An empty stack must be caught before the depth is lowered, or the index would become -1.
    if (m.datadepth == 0) return runtimeerror("Error: 'pop' stackdata empty");
    // The entry is copied out and the depth lowered before the operand is written. The stored type
    // goes along with the value, so kossetvalue knows what it is given.
    const zu_tkosdata e = m.data[--m.datadepth];
    kossetvalue(ins->param, e.type, e.value);
    return next();
}

int32_t zu_kos_execget(zu_tkosinstruction* ins)
{
    zu_tkosmachine& m = ptr_tkos;
    const int32_t n = kosgetint(ins->param + 1);
    // The index counts down from the top and the entry stays on the stack. With a depth of 3,
    // index 0 reads data[2] and index 2 reads data[0]; index 3 or a negative one is an error, as
    // is any index on an empty stack.
    if (n < 0 || n >= m.datadepth) return runtimeerror("Error: 'get' index out of range");
    const zu_tkosdata e = m.data[m.datadepth - 1 - n];
    kossetvalue(ins->param, e.type, e.value);
    return next();
}

int32_t zu_kos_execput(zu_tkosinstruction* ins)
{
    zu_tkosmachine& m = ptr_tkos;
    const int32_t n = kosgetint(ins->param + 1);
    if (n < 0 || n >= m.datadepth) return runtimeerror("Error: 'put' index out of range");
    // Operand 0 is the source here, the reverse of 'get'. An existing entry is overwritten in
    // place, with the same count from the top, and the depth stays the same.
    kosputstack(m.data + (m.datadepth - 1 - n), ins->param);
    return next();
}

int32_t zu_kos_execpushstring(zu_tkosinstruction* ins)
{
    zu_tkosthread& t = ptr_tkos.thread;
    // The thread's string list is made at the first pushstring, so a thread that pushes no strings
    // has none and popstring has to test for null.
    if (!t.strings) t.strings = zu_xarray_newfreelistdebug(ZU_KOS_STRINGBUFFER, kKosOpsSource, __LINE__);
    void* cell = zu_xarray_insertcelldebug(t.strings, 0, kKosOpsSource, __LINE__);
    // Operand 0 receives the address of the new cell itself, not a copy of its text, so the
    // address is of use only until the matching popstring deletes the cell.
    kossetaddress(ins->param, reinterpret_cast<uintptr_t>(cell));
    return next();
}

int32_t zu_kos_execpopstring(zu_tkosinstruction*)
{
    zu_tkosthread& t = ptr_tkos.thread;
    // A popstring without a string to remove does nothing and does not stop the script, unlike
    // 'pop' on an empty data stack.
    if (t.strings && zu_xarray_getnbcell(t.strings) > 0)
        zu_xarray_deletecelldebug(t.strings, 0, kKosOpsSource, __LINE__);
    return next();
}

// ---- moves, logic and arithmetic ---------------------------------------------------------

int32_t zu_kos_execmov(zu_tkosinstruction* ins)
{
    // The old value of operand 0 is passed in and ignored; only its type counts. Moving a float
    // into an int variable therefore reads the float through the int accessor.
    return arith(
        ins, [](int32_t, int32_t b) { return b; }, asfloat([](float, float b) { return b; }),
        [](uintptr_t, uintptr_t b) { return b; });
}

int32_t zu_kos_execxchg(zu_tkosinstruction* ins)
{
    zu_tkosparam* a = ins->param;
    zu_tkosparam* b = ins->param + 1;
    // Both directions use operand 0's type, so operand 1's value is converted on the way in and
    // again when written back if its own type differs. Operand 0's value must be saved first,
    // since the first store overwrites it.
    switch (kostype(a)) {
    case ZU_KOS_TYPE_INT: {
        const int32_t va = kosgetint(a);
        kossetint(a, kosgetint(b));
        kossetint(b, va);
        break;
    }
    case ZU_KOS_TYPE_FLOAT: {
        const float va = kosgetfloat(a);
        kossetfloat(a, kosgetfloat(b));
        kossetfloat(b, va);
        break;
    }
    case ZU_KOS_TYPE_ADDRESS: {
        const uintptr_t va = kosgetaddress(a);
        kossetaddress(a, kosgetaddress(b));
        kossetaddress(b, va);
        break;
    }
    default: break;
    }
    return next();
}

int32_t zu_kos_execnot(zu_tkosinstruction* ins)
{
    zu_tkosparam* a = ins->param;
    switch (kostype(a)) {
    // A float has no bit form of its own here: it is read as int, inverted and stored through the
    // int accessor. 5 becomes -6. Addresses are inverted over their whole width.
    case ZU_KOS_TYPE_INT:
    case ZU_KOS_TYPE_FLOAT: kossetint(a, ~kosgetint(a)); break;
    case ZU_KOS_TYPE_ADDRESS: kossetaddress(a, ~kosgetaddress(a)); break;
    default: break;
    }
    return next();
}

int32_t zu_kos_execor(zu_tkosinstruction* ins)
{
    // One int operation serves both the int and the float case; asint wraps it for the latter. The
    // other bitwise instructions are built the same way.
    auto op = [](int32_t a, int32_t b) { return a | b; };
    return arith(ins, op, asint(op), [](uintptr_t a, uintptr_t b) { return a | b; });
}

int32_t zu_kos_execand(zu_tkosinstruction* ins)
{
    auto op = [](int32_t a, int32_t b) { return a & b; };
    return arith(ins, op, asint(op), [](uintptr_t a, uintptr_t b) { return a & b; });
}

int32_t zu_kos_execxor(zu_tkosinstruction* ins)
{
    auto op = [](int32_t a, int32_t b) { return a ^ b; };
    return arith(ins, op, asint(op), [](uintptr_t a, uintptr_t b) { return a ^ b; });
}

int32_t zu_kos_execneg(zu_tkosinstruction* ins)
{
    zu_tkosparam* a = ins->param;
    switch (kostype(a)) {
    // Negation is a wrapping subtraction from 0, so 5 gives -5 and the most negative int stays as
    // it is instead of overflowing. The float case flips the sign, so 0.0 becomes -0.0.
    case ZU_KOS_TYPE_INT: kossetint(a, zu_wrapsub(0, kosgetint(a))); break;
    case ZU_KOS_TYPE_FLOAT: kossetfloat(a, -kosgetfloat(a)); break;
    case ZU_KOS_TYPE_ADDRESS: kossetaddress(a, uintptr_t(0) - kosgetaddress(a)); break;
    default: break;
    }
    return next();
}

int32_t zu_kos_execadd(zu_tkosinstruction* ins)
{
    // The int case wraps: 2147483647 plus 1 gives -2147483648. The address case adds at pointer
    // width, so a constant added to an address carries into the upper half.
    return arith(ins, &zu_wrapadd, asfloat([](float a, float b) { return a + b; }),
                 [](uintptr_t a, uintptr_t b) { return a + b; });
}

int32_t zu_kos_execsub(zu_tkosinstruction* ins)
{
    // Wraps like add: the most negative int minus 1 gives 2147483647.
    return arith(ins, &zu_wrapsub, asfloat([](float a, float b) { return a - b; }),
                 [](uintptr_t a, uintptr_t b) { return a - b; });
}

int32_t zu_kos_execmul(zu_tkosinstruction* ins)
{
    // The int product keeps its low 32 bits: 65536 times 65536 gives 0. The same product on
    // address operands is kept at pointer width.
    return arith(ins, &zu_wrapmul, asfloat([](float a, float b) { return a * b; }),
                 [](uintptr_t a, uintptr_t b) { return a * b; });
}

int32_t zu_kos_execdiv(zu_tkosinstruction* ins)
{
    // A zero float divisor, -0.0 included, gives 0.0.
    return arith(ins, &zu_div, asfloat([](float a, float b) { return b == 0.0f ? 0.0f : a / b; }), &addrdiv);
}

// Floats take the int remainder here, so fractions play no part in the result, in contrast to div,
// which divides floats as floats.
int32_t zu_kos_execmod(zu_tkosinstruction* ins) { return arith(ins, &zu_mod, asint(&zu_mod), &addrmod); }

int32_t zu_kos_execabs(zu_tkosinstruction* ins)
{
    zu_tkosparam* a = ins->param;
    // The operand is written only when its value is negative: 5 is left alone and -5 becomes 5.
    // The most negative int or address wraps back to itself and stays negative. A float -0.0 is
    // not below 0 and keeps its sign.
    switch (kostype(a)) {
    case ZU_KOS_TYPE_INT: {
        const int32_t v = kosgetint(a);
        if (v < 0) kossetint(a, zu_wrapsub(0, v));
        break;
    }
    case ZU_KOS_TYPE_FLOAT: {
        const float v = kosgetfloat(a);
        if (v < 0.0f) kossetfloat(a, -v);
        break;
    }
    case ZU_KOS_TYPE_ADDRESS: {
        const uintptr_t v = kosgetaddress(a);
        if (sgn(v) < 0) kossetaddress(a, uintptr_t(0) - v);
        break;
    }
    default: break;
    }
    return next();
}

int32_t zu_kos_execsqrt(zu_tkosinstruction* ins)
{
    // There is no switch on the type: the operand is read and stored through the float accessors
    // whatever it is. Zero and negative values give 0.0 without reaching the driver, so the driver
    // sees no negative number.
    const float v = kosgetfloat(ins->param);
    kossetfloat(ins->param, v <= 0.0f ? 0.0f : zu_driver_sqrt(v));
    return next();
}

int32_t zu_kos_execsal(zu_tkosinstruction* ins)
{
    // The count is reduced before the shift: an int 1 shifted by 33 loses its only bit and gives
    // 0, while a count of 64 becomes 0 and leaves it at 1.
    auto op = [](int32_t a, int32_t b) { return zu_shl(a, shiftcount(b)); };
    return arith(ins, op, asint(op), &addrsal);
}

int32_t zu_kos_execsar(zu_tkosinstruction* ins)
{
    // The arithmetic right shift keeps the sign, so -8 by 1 gives -4. As in sal, a float operand
    // goes through int and the count is taken modulo 64.
    auto op = [](int32_t a, int32_t b) { return zu_sar(a, shiftcount(b)); };
    return arith(ins, op, asint(op), &addrsar);
}

// ---- conditional jumps ----------------------------------------------------------------

int32_t zu_kos_execifequ(zu_tkosinstruction* ins)
{
    // The comparison is a generic lambda because kos_ops_compare calls it with ints, floats or
    // signed addresses. The keyword is handed on to kosjump.
    return kos_ops_compare(ins, [](auto a, auto b) { return a == b; }, "ifequ");
}
int32_t zu_kos_execifnotequ(zu_tkosinstruction* ins)
{
    return kos_ops_compare(ins, [](auto a, auto b) { return a != b; }, "ifnotequ");
}
int32_t zu_kos_execifgreat(zu_tkosinstruction* ins)
{
    return kos_ops_compare(ins, [](auto a, auto b) { return a > b; }, "ifgreat");
}
int32_t zu_kos_execifgreatequ(zu_tkosinstruction* ins)
{
    return kos_ops_compare(ins, [](auto a, auto b) { return a >= b; }, "ifgreatequ");
}
int32_t zu_kos_execiflow(zu_tkosinstruction* ins)
{
    return kos_ops_compare(ins, [](auto a, auto b) { return a < b; }, "iflow");
}
int32_t zu_kos_execiflowequ(zu_tkosinstruction* ins)
{
    return kos_ops_compare(ins, [](auto a, auto b) { return a <= b; }, "iflowequ");
}

int32_t zu_kos_execifor(zu_tkosinstruction* ins)
{
    // Jumps when at least one of the two operands has a bit set; ifnotor jumps only when both are
    // 0.
    return bittest(ins, [](u64 a, u64 b) { return a | b; }, true, "ifor");
}
int32_t zu_kos_execifnotor(zu_tkosinstruction* ins)
{
    return bittest(ins, [](u64 a, u64 b) { return a | b; }, false, "ifnotor");
}
int32_t zu_kos_execifand(zu_tkosinstruction* ins)
{
    // Jumps when the operands share a set bit: 6 and 2 share one, 6 and 1 do not.
    return bittest(ins, [](u64 a, u64 b) { return a & b; }, true, "ifand");
}
int32_t zu_kos_execifnotand(zu_tkosinstruction* ins)
{
    return bittest(ins, [](u64 a, u64 b) { return a & b; }, false, "ifnotand");
}
int32_t zu_kos_execifxor(zu_tkosinstruction* ins)
{
    // Jumps when the operands differ in at least one bit; ifnotxor is its opposite and jumps when
    // they are equal.
    return bittest(ins, [](u64 a, u64 b) { return a ^ b; }, true, "ifxor");
}
int32_t zu_kos_execifnotxor(zu_tkosinstruction* ins)
{
    return bittest(ins, [](u64 a, u64 b) { return a ^ b; }, false, "ifnotxor");
}

// ---- memory reads and writes -------------------------------------------------------------

int32_t zu_kos_execpeekint8(zu_tkosinstruction* ins) { return peekint<&zu_sys_getint8>(ins); }
int32_t zu_kos_execpeekuint8(zu_tkosinstruction* ins) { return peekint<&zu_sys_getuint8>(ins); }
int32_t zu_kos_execpeekint16(zu_tkosinstruction* ins) { return peekint<&zu_sys_getint16>(ins); }
int32_t zu_kos_execpeekuint16(zu_tkosinstruction* ins) { return peekint<&zu_sys_getuint16>(ins); }
int32_t zu_kos_execpeekint32(zu_tkosinstruction* ins) { return peekint<&zu_sys_getint32>(ins); }
int32_t zu_kos_execpeekuint32(zu_tkosinstruction* ins) { return peekint<&getuint32>(ins); }
int32_t zu_kos_execpeekint64(zu_tkosinstruction* ins) { return peekint<&zu_sys_getint64>(ins); }
int32_t zu_kos_execpeekuint64(zu_tkosinstruction* ins) { return peekint<&getuint64>(ins); }
int32_t zu_kos_execpeekfloat32(zu_tkosinstruction* ins) { return peekfloat<&zu_sys_getfloat32>(ins); }
int32_t zu_kos_execpeekfloat64(zu_tkosinstruction* ins) { return peekfloat<&zu_sys_getfloat64>(ins); }
int32_t zu_kos_execpeekint(zu_tkosinstruction* ins) { return peekint<&zu_sys_getint>(ins); }
int32_t zu_kos_execpeekfloat(zu_tkosinstruction* ins) { return peekfloat<&zu_sys_getfloat>(ins); }
int32_t zu_kos_execpeeklong(zu_tkosinstruction* ins) { return peekint<&zu_sys_getlong>(ins); }

int32_t zu_kos_execpeekvoid(zu_tkosinstruction* ins)
{
    // The pointer read from memory goes to the result at full width; it does not pass through the
    // machine's int as in the other integer peeks.
    kosloadresultaddress(reinterpret_cast<uintptr_t>(zu_sys_getvoid(peekaddress(ins), peekoffset(ins))));
    return next();
}

int32_t zu_kos_execpokeint8(zu_tkosinstruction* ins) { return pokeint<&zu_sys_setint8>(ins); }
int32_t zu_kos_execpokeint16(zu_tkosinstruction* ins) { return pokeint<&zu_sys_setint16>(ins); }
int32_t zu_kos_execpokeint32(zu_tkosinstruction* ins) { return pokeint<&zu_sys_setint32>(ins); }
int32_t zu_kos_execpokeint64(zu_tkosinstruction* ins) { return pokelong<&zu_sys_setint64>(ins); }
int32_t zu_kos_execpokefloat32(zu_tkosinstruction* ins) { return pokefloat<&zu_sys_setfloat32>(ins); }
int32_t zu_kos_execpokefloat64(zu_tkosinstruction* ins) { return pokefloat<&zu_sys_setfloat64>(ins); }
int32_t zu_kos_execpokeint(zu_tkosinstruction* ins) { return pokeint<&zu_sys_setint>(ins); }
int32_t zu_kos_execpokefloat(zu_tkosinstruction* ins) { return pokefloat<&zu_sys_setfloat>(ins); }
int32_t zu_kos_execpokelong(zu_tkosinstruction* ins) { return pokelong<&zu_sys_setlong>(ins); }

int32_t zu_kos_execpokevoid(zu_tkosinstruction* ins)
{
    // Operand 2 is stored as a whole pointer, where pokelong would cut it to 32 bits first.
    zu_sys_setvoid(peekaddress(ins), peekoffset(ins), reinterpret_cast<void*>(kosgetaddress(ins->param + 2)));
    return next();
}

int32_t zu_kos_execaddressof(zu_tkosinstruction* ins)
{
    const zu_tkosparam* a = ins->param;
    // For an operand that reads memory the result is base plus offset, worked out without reading
    // the value there. Any other operand gives the address field of its own record.
    uintptr_t address = a->address;
    if (kosmemory(a)) address = reinterpret_cast<uintptr_t>(kosbase(a)) + uintptr_t(kosaddressofint(a->offset));
    kosloadresultaddress(address);
    return next();
}

// ---- casts --------------------------------------------------------------------------------

int32_t zu_kos_execcasttoint(zu_tkosinstruction* ins)
{
    // The casts leave their operand unchanged: the accessor converts the value and the result
    // receives it.
    kosloadresultint(kosgetint(ins->param));
    return next();
}

int32_t zu_kos_execcasttofloat(zu_tkosinstruction* ins)
{
    kosloadresultfloat(kosgetfloat(ins->param));
    return next();
}

// The language's long is 32 bits wide: the address cut to its low word.
int32_t zu_kos_execcasttolong(zu_tkosinstruction* ins)
{
    kosloadresultint(kosgetlong(ins->param));
    return next();
}

int32_t zu_kos_execcasttovoid(zu_tkosinstruction* ins)
{
    kosloadresultaddress(kosgetaddress(ins->param));
    return next();
}

// ---- native calls ----------------------------------------------------------------------------

int32_t zu_kos_execcallcfunction(zu_tkosinstruction* ins)
{
    // Operand 0 of a native call carries both the function's address and, in its int value, the
    // kind of return value.
    const uintptr_t function = ins->param->address;
    const int32_t type = ins->param->intvalue;
    // Only a site the binder made a native call site and a registration bound
    // calls anything.
    if (!function || ins->param->kind != ZU_KOS_KIND_NATIVE) return next();
    // The class and the position are kept across the call, because a native function may itself
    // change what the thread is running.
    zu_tkos* kept = ptr_tkos.thread.klass;
    const int32_t position = kosenter("Warning: 'callcfunction' stack overflow");
    // The function is called without C arguments. The return kind chooses the pointer type for the
    // cast and the way the result is loaded; it has to match the real signature. Kinds other than
    // float and void are called as functions returning int.
    switch (type) {
    case ZU_KOS_RETURN_FLOAT: kosloadresultfloat(reinterpret_cast<zu_tkosfloatfunction>(function)()); break;
    case ZU_KOS_RETURN_VOID:
        kosloadresultaddress(reinterpret_cast<uintptr_t>(reinterpret_cast<zu_tkosvoidfunction>(function)()));
        break;
    default: kosloadresultint(reinterpret_cast<zu_tkosintfunction>(function)()); break;
    }
    // The caller's place is restored before next(), so the step is counted from the call
    // instruction and the script goes on right behind it.
    kosreturnto(kept, position);
    return next();
}

// ---- the opcode table --------------------------------------------------------------------------

namespace {

constexpr int16_t kAny = ZU_KOS_MAXPARAM;

// Builds a row from the bare keyword: mov gives the text "mov" and the routines zu_kos_compilemov
// and zu_kos_execmov. Both routines have to exist under exactly these names.
#define ZU_KOSOP(keyword, id, minparam, maxparam) \
    {#keyword, id, &zu_kos_compile##keyword, &zu_kos_exec##keyword, minparam, maxparam}
// A directive has no execute routine and no operand range. The null routine is what makes
// kosvalidinstruction refuse such a row as an instruction.
#define ZU_KOSDIRECTIVE(keyword, id) {#keyword, id, &zu_kos_compile##keyword, nullptr, 0, 0}

}  // namespace

// Lookups use the opcode as the row number, so an executable instruction must stand at the
// position of its opcode: nop is row 1, goto row 2 and mov row 20, which is 0x14. Inserting a row
// in front of others shifts every later lookup. The last two numbers of a row are the least and
// greatest operand counts allowed.
const zu_tkoscompiler ptr_tkoscompiler[ZU_KOS_NBOPCODE] = {
    {"rem", ZU_KOS_OP_REM, &zu_kos_compilerem, nullptr, 0, 0},
    ZU_KOSOP(nop, ZU_KOS_OP_NOP, 0, 0),
    ZU_KOSOP(goto, ZU_KOS_OP_GOTO, 1, 1),
    ZU_KOSOP(gosub, ZU_KOS_OP_GOSUB, 1, 1),
    ZU_KOSOP(callfunction, ZU_KOS_OP_CALLFUNCTION, 1, kAny),
    ZU_KOSOP(callkosfunction, ZU_KOS_OP_CALLKOSFUNCTION, 2, kAny),
    ZU_KOSOP(pushreg, ZU_KOS_OP_PUSHREG, 1, 1),
    ZU_KOSOP(popreg, ZU_KOS_OP_POPREG, 1, 1),
    ZU_KOSOP(setreg, ZU_KOS_OP_SETREG, 2, 2),
    ZU_KOSOP(return, ZU_KOS_OP_RETURN, 1, 1),
    ZU_KOSOP(ret, ZU_KOS_OP_RET, 0, 0),
    ZU_KOSOP(end, ZU_KOS_OP_END, 1, 1),
    ZU_KOSOP(breakpoint, ZU_KOS_OP_BREAKPOINT, 0, 0),
    ZU_KOSOP(getstackpointer, ZU_KOS_OP_GETSTACKPOINTER, 1, 1),
    ZU_KOSOP(push, ZU_KOS_OP_PUSH, 1, 1),
    ZU_KOSOP(pop, ZU_KOS_OP_POP, 1, 1),
    ZU_KOSOP(pushstring, ZU_KOS_OP_PUSHSTRING, 1, 1),
    ZU_KOSOP(popstring, ZU_KOS_OP_POPSTRING, 0, 0),
    ZU_KOSOP(get, ZU_KOS_OP_GET, 2, 2),
    ZU_KOSOP(put, ZU_KOS_OP_PUT, 2, 2),
    ZU_KOSOP(mov, ZU_KOS_OP_MOV, 2, 2),
    ZU_KOSOP(xchg, ZU_KOS_OP_XCHG, 2, 2),
    {"not", ZU_KOS_OP_NOT, &zu_kos_compilenot, &zu_kos_execnot, 1, 1},
    {"or", ZU_KOS_OP_OR, &zu_kos_compileor, &zu_kos_execor, 2, 2},
    {"and", ZU_KOS_OP_AND, &zu_kos_compileand, &zu_kos_execand, 2, 2},
    {"xor", ZU_KOS_OP_XOR, &zu_kos_compilexor, &zu_kos_execxor, 2, 2},
    ZU_KOSOP(neg, ZU_KOS_OP_NEG, 1, 1),
    ZU_KOSOP(add, ZU_KOS_OP_ADD, 2, 2),
    ZU_KOSOP(sub, ZU_KOS_OP_SUB, 2, 2),
    ZU_KOSOP(mul, ZU_KOS_OP_MUL, 2, 2),
    ZU_KOSOP(div, ZU_KOS_OP_DIV, 2, 2),
    ZU_KOSOP(mod, ZU_KOS_OP_MOD, 2, 2),
    ZU_KOSOP(abs, ZU_KOS_OP_ABS, 2, 2),
    ZU_KOSOP(sqrt, ZU_KOS_OP_SQRT, 2, 2),
    ZU_KOSOP(sal, ZU_KOS_OP_SAL, 2, 2),
    ZU_KOSOP(sar, ZU_KOS_OP_SAR, 2, 2),
    ZU_KOSOP(ifequ, ZU_KOS_OP_IFEQU, 3, 3),
    ZU_KOSOP(ifnotequ, ZU_KOS_OP_IFNOTEQU, 3, 3),
    ZU_KOSOP(ifgreat, ZU_KOS_OP_IFGREAT, 3, 3),
    ZU_KOSOP(ifgreatequ, ZU_KOS_OP_IFGREATEQU, 3, 3),
    ZU_KOSOP(iflow, ZU_KOS_OP_IFLOW, 3, 3),
    ZU_KOSOP(iflowequ, ZU_KOS_OP_IFLOWEQU, 3, 3),
    ZU_KOSOP(ifor, ZU_KOS_OP_IFOR, 3, 3),
    ZU_KOSOP(ifnotor, ZU_KOS_OP_IFNOTOR, 3, 3),
    ZU_KOSOP(ifand, ZU_KOS_OP_IFAND, 3, 3),
    ZU_KOSOP(ifnotand, ZU_KOS_OP_IFNOTAND, 3, 3),
    ZU_KOSOP(ifxor, ZU_KOS_OP_IFXOR, 3, 3),
    ZU_KOSOP(ifnotxor, ZU_KOS_OP_IFNOTXOR, 3, 3),
    ZU_KOSOP(peekint8, ZU_KOS_OP_PEEKINT8, 2, 2),
    ZU_KOSOP(peekuint8, ZU_KOS_OP_PEEKUINT8, 2, 2),
    ZU_KOSOP(peekint16, ZU_KOS_OP_PEEKINT16, 2, 2),
    ZU_KOSOP(peekuint16, ZU_KOS_OP_PEEKUINT16, 2, 2),
    ZU_KOSOP(peekint32, ZU_KOS_OP_PEEKINT32, 2, 2),
    ZU_KOSOP(peekuint32, ZU_KOS_OP_PEEKUINT32, 2, 2),
    ZU_KOSOP(peekint64, ZU_KOS_OP_PEEKINT64, 2, 2),
    ZU_KOSOP(peekuint64, ZU_KOS_OP_PEEKUINT64, 2, 2),
    ZU_KOSOP(peekfloat32, ZU_KOS_OP_PEEKFLOAT32, 2, 2),
    ZU_KOSOP(peekfloat64, ZU_KOS_OP_PEEKFLOAT64, 2, 2),
    ZU_KOSOP(peekint, ZU_KOS_OP_PEEKINT, 2, 2),
    ZU_KOSOP(peekfloat, ZU_KOS_OP_PEEKFLOAT, 2, 2),
    ZU_KOSOP(peeklong, ZU_KOS_OP_PEEKLONG, 2, 2),
    ZU_KOSOP(peekvoid, ZU_KOS_OP_PEEKVOID, 2, 2),
    ZU_KOSOP(pokeint8, ZU_KOS_OP_POKEINT8, 3, 3),
    ZU_KOSOP(pokeint16, ZU_KOS_OP_POKEINT16, 3, 3),
    ZU_KOSOP(pokeint32, ZU_KOS_OP_POKEINT32, 3, 3),
    ZU_KOSOP(pokeint64, ZU_KOS_OP_POKEINT64, 3, 3),
    ZU_KOSOP(pokefloat32, ZU_KOS_OP_POKEFLOAT32, 3, 3),
    ZU_KOSOP(pokefloat64, ZU_KOS_OP_POKEFLOAT64, 3, 3),
    ZU_KOSOP(pokeint, ZU_KOS_OP_POKEINT, 3, 3),
    ZU_KOSOP(pokefloat, ZU_KOS_OP_POKEFLOAT, 3, 3),
    ZU_KOSOP(pokelong, ZU_KOS_OP_POKELONG, 3, 3),
    ZU_KOSOP(pokevoid, ZU_KOS_OP_POKEVOID, 3, 3),
    ZU_KOSOP(addressof, ZU_KOS_OP_ADDRESSOF, 1, 1),
    ZU_KOSOP(casttoint, ZU_KOS_OP_CASTTOINT, 1, 1),
    ZU_KOSOP(casttofloat, ZU_KOS_OP_CASTTOFLOAT, 1, 1),
    ZU_KOSOP(casttolong, ZU_KOS_OP_CASTTOLONG, 1, 1),
    ZU_KOSOP(casttovoid, ZU_KOS_OP_CASTTOVOID, 1, 1),
    ZU_KOSOP(callcfunction, ZU_KOS_OP_CALLCFUNCTION, 1, kAny),
    ZU_KOSDIRECTIVE(resetlinecounter, 0x50),
    ZU_KOSDIRECTIVE(group, 0x4e),
    ZU_KOSDIRECTIVE(endgroup, 0x4f),
    ZU_KOSDIRECTIVE(declarefunction, 0x51),
    ZU_KOSDIRECTIVE(function, 0x52),
    ZU_KOSDIRECTIVE(endfunction, 0x53),
    ZU_KOSDIRECTIVE(dim, 0x54),
    ZU_KOSDIRECTIVE(declarekosfunction, 0x55),
    ZU_KOSDIRECTIVE(label, 0x56),
    ZU_KOSDIRECTIVE(declareexternfunction, 0x57),
    ZU_KOSDIRECTIVE(declarekosexternfunction, 0x58),
    ZU_KOSDIRECTIVE(conststring, 0x59),
    ZU_KOSDIRECTIVE(labeldata, 0x5a),
    ZU_KOSDIRECTIVE(dataint, 0x5b),
    ZU_KOSDIRECTIVE(datafloat, 0x5c),
    ZU_KOSDIRECTIVE(datalong, 0x5d),
    ZU_KOSDIRECTIVE(datavoid, 0x5e),
    ZU_KOSDIRECTIVE(labeldatabyte, 0x5f),
    ZU_KOSDIRECTIVE(databyte, 0x60),
    ZU_KOSDIRECTIVE(datastring, 0x61),
    ZU_KOSDIRECTIVE(stringblock, 0x62),
    ZU_KOSDIRECTIVE(endstringblock, 0x63),
    ZU_KOSDIRECTIVE(define, 0x64),
    ZU_KOSDIRECTIVE(undefine, 0x65),
    ZU_KOSDIRECTIVE(const, 0x66),
    ZU_KOSDIRECTIVE(enum, 0x67),
    ZU_KOSDIRECTIVE(endenum, 0x68),
    ZU_KOSDIRECTIVE(typedef, 0x69),
    ZU_KOSDIRECTIVE(type, 0x6a),
    ZU_KOSDIRECTIVE(endtype, 0x6b),
    ZU_KOSDIRECTIVE(template, 0x6c),
    ZU_KOSDIRECTIVE(endtemplate, 0x6d),
    ZU_KOSDIRECTIVE(ifdef, 0x6e),
    ZU_KOSDIRECTIVE(ifndef, 0x6f),
    ZU_KOSDIRECTIVE(elsedef, 0x70),
    ZU_KOSDIRECTIVE(enddef, 0x71),
    ZU_KOSDIRECTIVE(class, 0x72),
    ZU_KOSDIRECTIVE(include, 0x73),
    ZU_KOSDIRECTIVE(import, 0x74),
    ZU_KOSDIRECTIVE(if, 0x75),
    ZU_KOSDIRECTIVE(if2, 0x76),
    ZU_KOSDIRECTIVE(if3, 0x77),
    ZU_KOSDIRECTIVE(if4, 0x78),
    ZU_KOSDIRECTIVE(if5, 0x79),
    ZU_KOSDIRECTIVE(if6, 0x7a),
    ZU_KOSDIRECTIVE(if7, 0x7b),
    ZU_KOSDIRECTIVE(if8, 0x7c),
    ZU_KOSDIRECTIVE(ifequ_then, 0x7d),
    ZU_KOSDIRECTIVE(ifnotequ_then, 0x7e),
    ZU_KOSDIRECTIVE(ifgreat_then, 0x7f),
    ZU_KOSDIRECTIVE(ifgreatequ_then, 0x80),
    ZU_KOSDIRECTIVE(iflow_then, 0x81),
    ZU_KOSDIRECTIVE(iflowequ_then, 0x82),
    ZU_KOSDIRECTIVE(ifor_then, 0x83),
    ZU_KOSDIRECTIVE(ifnotor_then, 0x84),
    ZU_KOSDIRECTIVE(ifand_then, 0x85),
    ZU_KOSDIRECTIVE(ifnotand_then, 0x86),
    ZU_KOSDIRECTIVE(ifxor_then, 0x87),
    ZU_KOSDIRECTIVE(ifnotxor_then, 0x88),
    ZU_KOSDIRECTIVE(elseif, 0x89),
    ZU_KOSDIRECTIVE(elseif2, 0x8a),
    ZU_KOSDIRECTIVE(elseif3, 0x8b),
    ZU_KOSDIRECTIVE(elseif4, 0x8c),
    ZU_KOSDIRECTIVE(elseif5, 0x8d),
    ZU_KOSDIRECTIVE(elseif6, 0x8e),
    ZU_KOSDIRECTIVE(elseif7, 0x8f),
    ZU_KOSDIRECTIVE(elseif8, 0x90),
    ZU_KOSDIRECTIVE(elseifequ_then, 0x91),
    ZU_KOSDIRECTIVE(elseifnotequ_then, 0x92),
    ZU_KOSDIRECTIVE(elseifgreat_then, 0x93),
    ZU_KOSDIRECTIVE(elseifgreatequ_then, 0x94),
    ZU_KOSDIRECTIVE(elseiflow_then, 0x95),
    ZU_KOSDIRECTIVE(elseiflowequ_then, 0x96),
    ZU_KOSDIRECTIVE(elseifor_then, 0x97),
    ZU_KOSDIRECTIVE(elseifnotor_then, 0x98),
    ZU_KOSDIRECTIVE(elseifand_then, 0x99),
    ZU_KOSDIRECTIVE(elseifnotand_then, 0x9a),
    ZU_KOSDIRECTIVE(elseifxor_then, 0x9b),
    ZU_KOSDIRECTIVE(elseifnotxor_then, 0x9c),
    ZU_KOSDIRECTIVE(else, 0x9d),
    ZU_KOSDIRECTIVE(endif, 0x9e),
    ZU_KOSDIRECTIVE(select, 0x9f),
    ZU_KOSDIRECTIVE(case, 0xa0),
    ZU_KOSDIRECTIVE(default, 0xa1),
    ZU_KOSDIRECTIVE(endselect, 0xa2),
    ZU_KOSDIRECTIVE(for, 0xa3),
    ZU_KOSDIRECTIVE(next, 0xa4),
    ZU_KOSDIRECTIVE(while, 0xa5),
    ZU_KOSDIRECTIVE(wend, 0xa6),
    ZU_KOSDIRECTIVE(do, 0xa7),
    ZU_KOSDIRECTIVE(loopwhile, 0xa8),
    ZU_KOSDIRECTIVE(break, 0xa9),
    ZU_KOSDIRECTIVE(continue, 0xaa),
    ZU_KOSDIRECTIVE(classtype, 0xab),
    ZU_KOSDIRECTIVE(useclass, 0xac),
    {"{", 0xad, &zu_kos_compilesymbol_openbracket, nullptr, 0, 0},
    {"}", 0xae, &zu_kos_compilesymbol_closebracket, nullptr, 0, 0},
};

bool kosvalidinstruction(int32_t opcode, int32_t nbparam)
{
    // The range is tested before the table is read, and it is the range of instructions, not of
    // the whole table.
    if (opcode < 0 || opcode >= ZU_KOS_NBINSTRUCTIONOPCODE) return false;
    const zu_tkoscompiler& row = ptr_tkoscompiler[opcode];
    // Both limits are included: mov is valid with exactly 2 operands, while callfunction takes
    // from 1 to the maximum.
    return row.execute && nbparam >= row.minparam && nbparam <= row.maxparam;
}

// ---- interpreter shortcuts --------------------------------------------------------------------

namespace {

// A plain operand stands for its own value; one that reads memory through a base and an offset is
// left to the routines in most of the tests below.
bool kos_ops_plain(const zu_tkosparam& p) { return !kosmemory(&p); }
// For a variable operand, kind is the variable's number and intvalue holds its type, not a value.
// Only a negative kind makes intvalue a constant, so kind has to be tested along with it.
bool intvariable(const zu_tkosparam& p) { return kos_ops_plain(p) && p.kind >= 0 && p.intvalue == ZU_KOS_TYPE_INT; }
bool floatvariable(const zu_tkosparam& p) { return kos_ops_plain(p) && p.kind >= 0 && p.intvalue == ZU_KOS_TYPE_FLOAT; }
bool kos_ops_constant(const zu_tkosparam& p) { return kos_ops_plain(p) && p.kind < 0; }
// Operands whose int (float) read is their slot's int (float) or the constant's int (float) value.
bool intsource(const zu_tkosparam& p) { return intvariable(p) || kos_ops_constant(p); }
bool floatsource(const zu_tkosparam& p) { return floatvariable(p) || kos_ops_constant(p); }
bool addressvariable(const zu_tkosparam& p)
{
    return kos_ops_plain(p) && p.kind >= 0 && p.intvalue == ZU_KOS_TYPE_ADDRESS;
}
// A variable of one of the three value types (the type of its slot).
bool typedvariable(const zu_tkosparam& p)
{
    // The unsigned comparison rejects negative type codes and those above the address type in one
    // test.
    return kos_ops_plain(p) && p.kind >= 0 && uint32_t(p.intvalue) <= uint32_t(ZU_KOS_TYPE_ADDRESS);
}
// A constant register number.
bool registerconstant(const zu_tkosparam& p)
{
    // The unsigned comparison also rejects negative numbers, so a register number that passes lies
    // from 0 to one below the register count.
    return kos_ops_constant(p) && uint32_t(p.intvalue) < uint32_t(ZU_KOS_NBREGISTER);
}

}  // namespace

// Chooses the shortcut form of one instruction from its opcode and operand kinds. A form is set
// only when the tests prove the operands fit it; in every other case it stays NONE. The operands
// themselves are not changed.
void kosselectform(zu_tkosinstruction* ins, const zu_tkos* klass)
{
    // The fields are reset before any test, so an instruction selected again, with other operands
    // or with the generic road switched on, keeps nothing of its earlier form or target.
    ins->form = ZU_KOS_FORM_NONE;
    ins->jump = 0;
    ins->to = nullptr;
    const int32_t op = ins->opcode;
    if (ptr_tkos.genericroad || !klass) return;
    // The opcode is validated first because it indexes the table right after. An instruction whose
    // execute routine is not the table's own gets no form, as a form stands for what the table's
    // routine does.
    if (!kosvalidinstruction(op, ins->nbparam) || ins->execute != ptr_tkoscompiler[op].execute) return;
    const zu_tkosparam* p = ins->param;
    // Operand 1 a variable: the first form of a pair; a constant: the second.
    // (Read only by instructions that have an operand 1.)
    auto second = [p] { return kos_ops_constant(p[1]) ? 1 : 0; };
    // A jump's target: a constant from 0 to the instruction count (the
    // closing record), kept as the instruction's jump; a target outside is
    // left to the routine, which reports it.
    auto target = [ins, klass](const zu_tkosparam& t) {
        // The unsigned comparison rejects negative targets as well. In a class of 10 instructions
        // the targets 0 to 10 are accepted, 10 being the closing record, and 11 is not.
        if (!kos_ops_constant(t) || uint32_t(t.intvalue) > uint32_t(klass->nbinstruction)) return false;
        ins->jump = t.intvalue;
        ins->to = klass->instruction + t.intvalue;
        return true;
    };
    // The numeric cases are the rows of the opcode table: 0x14 is mov, 0x17 to 0x19 are or, and,
    // xor, 0x1b to 0x1d are add, sub, mul, and 0x24 to 0x29 are ifequ to iflowequ. Opcodes without
    // a case get no form.
    switch (op) {
    case 0x01: ins->form = ZU_KOS_FORM_NOP; return;
    case 0x02:
        if (target(p[0])) ins->form = ZU_KOS_FORM_GOTO;
        return;
    case 0x14:
        // second() adds 0 for a variable and 1 for a constant, so the two forms of a pair must be
        // neighbours in the enumeration, variable first. "mov i,j" with int variables gets MOVIV,
        // and "mov i,5" the form after it.
        if (intvariable(p[0]) && intsource(p[1])) ins->form = ZU_KOS_FORM_MOVIV + second();
        else if (floatvariable(p[0]) && floatsource(p[1])) ins->form = ZU_KOS_FORM_MOVFV + second();
        return;
    case 0x17:
        if (intvariable(p[0]) && intsource(p[1])) ins->form = ZU_KOS_FORM_ORIV + second();
        return;
    case 0x18:
        if (intvariable(p[0]) && intsource(p[1])) ins->form = ZU_KOS_FORM_ANDIV + second();
        return;
    case 0x19:
        if (intvariable(p[0]) && intsource(p[1])) ins->form = ZU_KOS_FORM_XORIV + second();
        return;
    case 0x1b:
        // Add has a third case: an address variable plus a constant. An address plus a variable
        // gets no form.
        if (intvariable(p[0]) && intsource(p[1])) ins->form = ZU_KOS_FORM_ADDIV + second();
        else if (floatvariable(p[0]) && floatsource(p[1])) ins->form = ZU_KOS_FORM_ADDFV + second();
        else if (addressvariable(p[0]) && kos_ops_constant(p[1])) ins->form = ZU_KOS_FORM_ADDAC;
        return;
    case ZU_KOS_OP_POKEFLOAT32:
        // The base must be an address variable, while the offset and the value may each be a
        // variable or a constant of the fitting type.
        if (addressvariable(p[0]) && intsource(p[1]) && floatsource(p[2])) ins->form = ZU_KOS_FORM_POKEFLOAT32;
        return;
    case 0x1c:
        if (intvariable(p[0]) && intsource(p[1])) ins->form = ZU_KOS_FORM_SUBIV + second();
        else if (floatvariable(p[0]) && floatsource(p[1])) ins->form = ZU_KOS_FORM_SUBFV + second();
        return;
    case 0x1d:
        if (intvariable(p[0]) && intsource(p[1])) ins->form = ZU_KOS_FORM_MULIV + second();
        else if (floatvariable(p[0]) && floatsource(p[1])) ins->form = ZU_KOS_FORM_MULFV + second();
        return;
    case 0x24:
        // target() comes last in the chain because it writes jump and to; the operand tests have
        // to pass first, so an instruction left without a form keeps both fields cleared. Floats
        // and addresses are compared by the routine only.
        if (intvariable(p[0]) && intsource(p[1]) && target(p[2])) ins->form = ZU_KOS_FORM_IFEQUIV + second();
        return;
    case 0x25:
        if (intvariable(p[0]) && intsource(p[1]) && target(p[2])) ins->form = ZU_KOS_FORM_IFNOTEQUIV + second();
        return;
    case 0x26:
        if (intvariable(p[0]) && intsource(p[1]) && target(p[2])) ins->form = ZU_KOS_FORM_IFGREATIV + second();
        return;
    case 0x27:
        if (intvariable(p[0]) && intsource(p[1]) && target(p[2])) ins->form = ZU_KOS_FORM_IFGREATEQUIV + second();
        return;
    case 0x28:
        if (intvariable(p[0]) && intsource(p[1]) && target(p[2])) ins->form = ZU_KOS_FORM_IFLOWIV + second();
        return;
    case 0x29:
        if (intvariable(p[0]) && intsource(p[1]) && target(p[2])) ins->form = ZU_KOS_FORM_IFLOWEQUIV + second();
        return;
    case ZU_KOS_OP_PUSH:
        // An int variable gets a form of its own, and every other operand that does not read
        // memory shares PUSHP. The narrower test must come first, as an int variable would pass
        // both.
        if (intvariable(p[0])) ins->form = ZU_KOS_FORM_PUSHIV;
        else if (kos_ops_plain(p[0])) ins->form = ZU_KOS_FORM_PUSHP;
        return;
    case ZU_KOS_OP_POP:
        if (typedvariable(p[0])) ins->form = ZU_KOS_FORM_POPV;
        else if (kos_ops_constant(p[0])) ins->form = ZU_KOS_FORM_POPC;
        return;
    case ZU_KOS_OP_GET:
        // The index may be a variable or a constant, and again selects one of two neighbouring
        // forms. The range of the index is not checked here, as it depends on the depth at run
        // time.
        if (typedvariable(p[0]) && intsource(p[1])) ins->form = ZU_KOS_FORM_GETVV + second();
        return;
    case ZU_KOS_OP_PUSHREG:
        if (registerconstant(p[0])) ins->form = ZU_KOS_FORM_PUSHREG;
        return;
    case ZU_KOS_OP_POPREG:
        if (registerconstant(p[0])) ins->form = ZU_KOS_FORM_POPREG;
        return;
    case ZU_KOS_OP_SETREG:
        // The register number must be a constant within range; the value's kind then selects the
        // form. An address variable as the value gets none.
        if (!registerconstant(p[0])) return;
        if (intvariable(p[1])) ins->form = ZU_KOS_FORM_SETREGIV;
        else if (floatvariable(p[1])) ins->form = ZU_KOS_FORM_SETREGFV;
        else if (kos_ops_constant(p[1])) ins->form = ZU_KOS_FORM_SETREGC;
        return;
    case ZU_KOS_OP_CALLFUNCTION: {
        // A function starts at an instruction, never at the end of the code.
        if (!kos_ops_constant(p[0]) || uint32_t(p[0].intvalue) >= uint32_t(klass->nbinstruction)) return;
        // Every argument has to be readable without a memory access; a single one that reads
        // memory leaves the whole call to its routine.
        for (int32_t i = 1; i < ins->nbparam; ++i)
            if (!kos_ops_plain(p[i])) return;
        ins->form = ZU_KOS_FORM_CALLFUNCTION;
        // jump and to name the same target, once as an index and once as a pointer. kosjoinforms
        // relies on to being set for each call with this form, and may later give jump another
        // meaning.
        ins->jump = p[0].intvalue;
        ins->to = klass->instruction + p[0].intvalue;
        return;
    }
    case ZU_KOS_OP_RET: ins->form = ZU_KOS_FORM_RET; return;
    default: return;
    }
}

void kosselectforms(zu_tkos* klass)
{
    if (!klass) return;
    // Every instruction must have its single form before any joining starts, since joining looks
    // at neighbours and overwrites forms. Selecting anew also undoes the joins of an earlier run.
    for (int32_t i = 0; i < klass->nbinstruction; ++i) kosselectform(klass->instruction + i, klass);
    kosjoinforms(klass);
}

// Replaces single forms by forms for a whole group of neighbouring instructions. Only the first
// instruction of a pair changes; the second keeps a form that is valid by itself, so a jump
// straight to it still finds a usable instruction. The passes build on each other and must keep
// their order: pairs with a goto, copies with arithmetic, counted loops, runs, and calls into runs
// last.
void kosjoinforms(zu_tkos* klass)
{
    if (!klass || !klass->instruction) return;
    // The joined forms are reached by adding one fixed distance, which works only if they are laid
    // out in the order of the single ones. The assertion compares the ends of both ranges;
    // reordering within a range would not be noticed.
    static_assert(ZU_KOS_FORM_IFLOWEQUIC_GOTO - ZU_KOS_FORM_IFEQUIV_GOTO == ZU_KOS_FORM_IFLOWEQUIC - ZU_KOS_FORM_IFEQUIV);
    constexpr int32_t joined = ZU_KOS_FORM_IFEQUIV_GOTO - ZU_KOS_FORM_IFEQUIV;
    static_assert(ZU_KOS_FORM_MULFC_GOTO - ZU_KOS_FORM_MOVIV_GOTO == ZU_KOS_FORM_MULFC - ZU_KOS_FORM_MOVIV);
    constexpr int32_t operation = ZU_KOS_FORM_MOVIV_GOTO - ZU_KOS_FORM_MOVIV;
    for (int32_t i = 0; i + 1 < klass->nbinstruction; ++i) {
        zu_tkosinstruction& ins = klass->instruction[i];
        // Works on any instruction whose follower is a shortcut goto. The loop stops one short of
        // the end, so the last instruction is never paired with the closing record.
        if (klass->instruction[i + 1].form != ZU_KOS_FORM_GOTO) continue;
        if (ins.form >= ZU_KOS_FORM_IFEQUIV && ins.form <= ZU_KOS_FORM_IFLOWEQUIC) ins.form += joined;
        else if (ins.form >= ZU_KOS_FORM_MOVIV && ins.form <= ZU_KOS_FORM_MULFC) ins.form += operation;
        else if (ins.form == ZU_KOS_FORM_SETREGIV) ins.form = ZU_KOS_FORM_SETREGIV_GOTO;
    }
    // A copy into a variable and the add or sub of a constant to the same
    // variable behind it (an expression's operand): the copied value is
    // advanced and stored once.
    for (int32_t i = 0; i + 1 < klass->nbinstruction; ++i) {
        zu_tkosinstruction& ins = klass->instruction[i];
        const int32_t next = klass->instruction[i + 1].form;
        int32_t joinedform = ZU_KOS_FORM_NONE;
        // The forms compared here are those left by the first pass: an add that was already joined
        // with a goto has another form and is not taken again. The equal addresses below make sure
        // both instructions write the same variable; "mov i,j" then "add k,1" stays as it is.
        if (ins.form == ZU_KOS_FORM_MOVIV && next == ZU_KOS_FORM_ADDIC) joinedform = ZU_KOS_FORM_MOVIV_ADDIC;
        else if (ins.form == ZU_KOS_FORM_MOVIV && next == ZU_KOS_FORM_SUBIC) joinedform = ZU_KOS_FORM_MOVIV_SUBIC;
        else if (ins.form == ZU_KOS_FORM_MOVFV && next == ZU_KOS_FORM_ADDFC) joinedform = ZU_KOS_FORM_MOVFV_ADDFC;
        else if (ins.form == ZU_KOS_FORM_MOVFV && next == ZU_KOS_FORM_MULFC) joinedform = ZU_KOS_FORM_MOVFV_MULFC;
        if (joinedform != ZU_KOS_FORM_NONE && ins.param[0].address == klass->instruction[i + 1].param[0].address)
            ins.form = joinedform;
    }
    static_assert(ZU_KOS_FORM_ADDIC_IFLOWEQUIC_GOTO - ZU_KOS_FORM_ADDIC_IFEQUIV_GOTO ==
                  ZU_KOS_FORM_IFLOWEQUIC_GOTO - ZU_KOS_FORM_IFEQUIV_GOTO);
    constexpr int32_t step = ZU_KOS_FORM_ADDIC_IFEQUIV_GOTO - ZU_KOS_FORM_IFEQUIV_GOTO;
    // Joins an add of an int constant with a conditional jump that the first pass already joined
    // with its goto, so three instructions share a form. With "add i,1", "iflow i,10,again" and
    // "goto done", the first pass changes the iflow and this one the add. The add's variable and
    // the compared one are not required to be the same.
    for (int32_t i = 0; i + 1 < klass->nbinstruction; ++i) {
        zu_tkosinstruction& ins = klass->instruction[i];
        const int32_t next = klass->instruction[i + 1].form;
        if (ins.form == ZU_KOS_FORM_ADDIC && next >= ZU_KOS_FORM_IFEQUIV_GOTO &&
            next <= ZU_KOS_FORM_IFLOWEQUIC_GOTO)
            ins.form = next + step;
    }
    // The runs, from the back: each instruction takes the form of the run
    // that starts there, its length in jump.
    auto pushorget = [](int32_t form) {
        return form == ZU_KOS_FORM_PUSHIV || form == ZU_KOS_FORM_PUSHP || form == ZU_KOS_FORM_GETVV ||
               form == ZU_KOS_FORM_GETVC;
    };
    // A push of an int variable or a get into one from a constant depth.
    auto intitem = [](const zu_tkosinstruction& i) {
        return i.form == ZU_KOS_FORM_PUSHIV || (i.form == ZU_KOS_FORM_GETVC && intvariable(i.param[0]));
    };
    // Going backwards, the follower already carries its final run length. With fewer than two
    // instructions the loop does not start.
    for (int32_t i = klass->nbinstruction - 2; i >= 0; --i) {
        zu_tkosinstruction& ins = klass->instruction[i];
        const zu_tkosinstruction& next = klass->instruction[i + 1];
        auto run = [&ins, &next](int32_t form, int32_t single) {
            // The count grows by one when the follower already has the run's form, and otherwise
            // starts at single. Two pushreg before a call get the counts 1 and then 2, from the
            // back; the call itself is not counted.
            ins.jump = next.form == form ? next.jump + 1 : single;
            ins.form = form;
        };
        switch (ins.form) {
        case ZU_KOS_FORM_PUSHIV:
        case ZU_KOS_FORM_PUSHP:
        case ZU_KOS_FORM_GETVV:
        case ZU_KOS_FORM_GETVC:
            if (next.form == ZU_KOS_FORM_FRAME || next.form == ZU_KOS_FORM_FRAMEINT || pushorget(next.form)) {
                // Int only when this one and all behind it are.
                const bool ints = intitem(ins) && (next.form == ZU_KOS_FORM_FRAMEINT ||
                                                   (next.form != ZU_KOS_FORM_FRAME && intitem(next)));
                // A run needs at least two instructions, hence the start at 2: three in a row get
                // the counts 2 and 3 from the back, and the last one keeps its single form. An
                // instruction in the middle describes the shorter run that starts there.
                ins.jump = next.form == ZU_KOS_FORM_FRAME || next.form == ZU_KOS_FORM_FRAMEINT ? next.jump + 1 : 2;
                ins.form = ints ? ZU_KOS_FORM_FRAMEINT : ZU_KOS_FORM_FRAME;
            }
            break;
        case ZU_KOS_FORM_PUSHREG:
            // Pushes of registers become a run only when a call with a shortcut form stands behind
            // them; without one they stay single.
            if (next.form == ZU_KOS_FORM_PUSHREGCALL || next.form == ZU_KOS_FORM_CALLFUNCTION)
                run(ZU_KOS_FORM_PUSHREGCALL, 1);
            break;
        case ZU_KOS_FORM_POPREG:
            // These need no particular instruction behind them, but at least two in a row: the
            // last popreg keeps its single form and the one before it starts the count at 2.
            if (next.form == ZU_KOS_FORM_POPREGRUN || next.form == ZU_KOS_FORM_POPREG) run(ZU_KOS_FORM_POPREGRUN, 2);
            break;
        case ZU_KOS_FORM_POPV:
        case ZU_KOS_FORM_POPC:
            // Pops count only when the run ends in a ret. The count holds the pops without the
            // ret: two pops and a ret give 1 and then 2.
            if (next.form == ZU_KOS_FORM_POPRET || next.form == ZU_KOS_FORM_POPRETINT || next.form == ZU_KOS_FORM_RET) {
                // Int only when this pop and all behind it are.
                const bool ints = (ins.form == ZU_KOS_FORM_POPC || intvariable(ins.param[0])) &&
                                  next.form != ZU_KOS_FORM_POPRET;
                // The ret stays a separate instruction with its own form, so a jump directly to it
                // needs no run.
                ins.jump = next.form == ZU_KOS_FORM_RET ? 1 : next.jump + 1;
                ins.form = ints ? ZU_KOS_FORM_POPRETINT : ZU_KOS_FORM_POPRET;
            }
            break;
        default: break;
        }
    }
    // Calls into a frame run, once every run is known (the function may lie
    // before or after the call).
    for (int32_t i = 0; i < klass->nbinstruction; ++i) {
        zu_tkosinstruction& ins = klass->instruction[i];
        if (ins.form != ZU_KOS_FORM_CALLFUNCTION) continue;
        // The form of the callee's first instruction decides. A function that does not start with
        // a push or get run leaves the call with its plain form, and its jump still holds the
        // target.
        if (ins.to->form == ZU_KOS_FORM_FRAME) ins.form = ZU_KOS_FORM_CALLFRAME;
        else if (ins.to->form != ZU_KOS_FORM_FRAMEINT) continue;
        else if (ins.nbparam != 2 || !intvariable(ins.param[1])) ins.form = ZU_KOS_FORM_CALLFRAMEINT;
        else if (ins.to->jump >= 2 && ins.to[0].opcode == ZU_KOS_OP_PUSH && ins.to[1].opcode == ZU_KOS_OP_GET &&
                 ins.to[1].param[1].intvalue == 1)
            ins.form = ZU_KOS_FORM_CALLFRAMEARG;
        else ins.form = ZU_KOS_FORM_CALLFRAMEINT1;
        // From here on jump is the index of the instruction behind the call, where the caller goes
        // on; the target is still in to. Code that reads jump has to look at the form first.
        ins.jump = i + 1;
    }
}

void kossetgenericroad(int32_t on)
{
    // Any nonzero argument counts as on. The flag must be set before the loop because
    // kosselectform reads it: switched on, it leaves every instruction without a form and nothing
    // is joined; switched off, all forms are built again from the operands.
    ptr_tkos.genericroad = on ? 1 : 0;
    for (int32_t c = 0; c < ptr_tkos.nbclass; ++c) kosselectforms(ptr_tkos.klass[c]);
}
