// The compile routines of the executable instructions: each checks its
// operand count and appends one instruction with its operands; the three
// calls take a callee and any number of arguments.
#include "zu_kos_internal.h"
#include "zu_kosline.h"
#include "zu_mem.h"
#include "zu_str.h"
#include "zu_stringarray.h"
#include "zu_xarray.h"

namespace {

// Turns one source line into a record of the class being compiled. Fixed-count keywords check the
// operand count and then call zu_kos_compileaddinstruction, with opcode and count supplied by the
// ZU_KOSPLAIN rows. Calls work the other way round: the record is appended first and its operand
// array grows while the fields are read. A return in a function with locals emits nothing itself
// and pushes two replacement lines for the compiler to read next. ret and return also mark
// returnflags in the shared compiler state.
constexpr const char* kKosInstrSource = "zu_kos_compile";
constexpr int32_t kKosInstrLine = ZU_KOS_TEXTSIZE;

// The opcode id doubles as the row number of the table, so an id passed here must lie from 0 to
// ZU_KOS_NBOPCODE - 1.
const char* kos_instr_keyword(int32_t id) { return ptr_tkoscompiler[id].keyword; }

// The instruction with exactly n operands.
int32_t kos_instr_plain(zu_tkos* klass, const char* line, int32_t linenumber, int32_t id, int32_t n)
{
    // n serves twice, as the count the line must show and as the slot count of the record, so it
    // has to agree with minparam and maxparam of the opcode's row.
    if (!koscount(line, n, kos_instr_keyword(id), linenumber)) return 0;
    return zu_kos_compileaddinstruction(klass, line, id, n, linenumber);
}

// One operand written, two operand slots emitted (the second empty).
int32_t oneoftwo(zu_tkos* klass, const char* line, int32_t linenumber, int32_t id)
{
    if (!koscount(line, 1, kos_instr_keyword(id), linenumber)) return 0;
    // The 2 counts slots in the record, while the 1 above counts what the script writes; the two
    // numbers are meant to differ.
    return zu_kos_compileaddinstruction(klass, line, id, 2, linenumber);
}

// A call: the callee and its arguments, one operand each.
int32_t kos_instr_call(zu_tkos* klass, const char* line, int32_t linenumber, int32_t id)
{
    zu_tkosinstruction* ins = kosappendinstruction(klass, id, line, linenumber);
    if (!ins) return 0;
    // Valid only because the record was just appended and is therefore the last one; nothing may
    // append another instruction before the operands are recorded under this index.
    const int32_t index = klass->nbinstruction - 1;
    const char* name = kos_instr_keyword(id);
    int32_t n = 0;
    // Field 0 is the keyword, so operands start at field 1, and field f fills slot f - 1. The
    // first negative code ends the list.
    for (int32_t f = 1; f <= ZU_KOS_MAXFIELD; ++f) {
        char written[kKosInstrLine];
        const int32_t code = zu_kos_getfield(written, line, f);
        if (code < 0) break;
        char text[kKosInstrLine];
        // written keeps the operand as the script spells it, for the error message; text receives
        // the expanded form, which is what gets recorded.
        if (!kosexpandoperand(klass, written, text)) {
            char message[kKosInstrLine];
            if (id == ZU_KOS_OP_CALLCFUNCTION) zu_str_copy(message, "Error: 'callcfunction', function not found.");
            else kosjoin(message, "Error: 'callfunction' argument undefined: ", written);
            return koscompileerror(message, line, linenumber);
        }
        // The low seven bits of the code give the separator in front of the field: a blank (32)
        // before the callee, a comma (44) before each argument. In "callfunction f,1,2" field 1
        // must show 32 and fields 2 and 3 must show 44.
        if ((code & 127) != (f == 1 ? 32 : 44))
            return koscompilefail(name, f == 1 ? ", ' ' not found" : ", ',' not found", line, linenumber);
        // The array grows by one slot per operand and may move, so ins->param is replaced before
        // slot n is touched. The result is tested first, so that a failure does not put null into
        // the record.
        zu_tkosparam* grown = kosgrowparams(klass, ins->param, n, n + 1);
        if (!grown) return koscompileerror("Error: Out of memory", line, linenumber);
        ins->param = grown;
        kosrecordoperand(klass, index, n, text, ins->param + n);
        // The count rises only after slot n is recorded, so nbparam does not cover a slot that has
        // yet to be filled.
        ins->nbparam = ++n;
    }
    // n is still 0 only when the line holds the keyword alone, without even a callee; a callee
    // with no arguments is a complete call.
    if (n > 0) return 1;
    if (id == ZU_KOS_OP_CALLCFUNCTION)
        return koscompileerror("Error: 'callcfunction', fonction_name not found", line, linenumber);
    return koscompilefail(name, ", fonction does not exist", line, linenumber);
}

}  // namespace

// k only forms the function name; the keyword shown in messages comes from the table row of id.
// ZU_KOSPLAIN(setreg, ZU_KOS_OP_SETREG, 2) thus defines zu_kos_compilesetreg, which accepts lines
// with two operands.
#define ZU_KOSPLAIN(k, id, n) \
    int32_t zu_kos_compile##k(zu_tkos* klass, const char* line, int32_t linenumber) \
    { \
        return kos_instr_plain(klass, line, linenumber, id, n); \
    }

ZU_KOSPLAIN(pushreg, ZU_KOS_OP_PUSHREG, 1)
ZU_KOSPLAIN(popreg, ZU_KOS_OP_POPREG, 1)
ZU_KOSPLAIN(setreg, ZU_KOS_OP_SETREG, 2)
ZU_KOSPLAIN(end, ZU_KOS_OP_END, 1)
ZU_KOSPLAIN(breakpoint, ZU_KOS_OP_BREAKPOINT, 0)
ZU_KOSPLAIN(getstackpointer, ZU_KOS_OP_GETSTACKPOINTER, 1)
ZU_KOSPLAIN(push, ZU_KOS_OP_PUSH, 1)
ZU_KOSPLAIN(pop, ZU_KOS_OP_POP, 1)
ZU_KOSPLAIN(pushstring, ZU_KOS_OP_PUSHSTRING, 1)
ZU_KOSPLAIN(popstring, ZU_KOS_OP_POPSTRING, 0)
ZU_KOSPLAIN(get, ZU_KOS_OP_GET, 2)
ZU_KOSPLAIN(put, ZU_KOS_OP_PUT, 2)
ZU_KOSPLAIN(mov, ZU_KOS_OP_MOV, 2)
ZU_KOSPLAIN(xchg, ZU_KOS_OP_XCHG, 2)
ZU_KOSPLAIN(neg, ZU_KOS_OP_NEG, 1)
ZU_KOSPLAIN(add, ZU_KOS_OP_ADD, 2)
ZU_KOSPLAIN(sub, ZU_KOS_OP_SUB, 2)
ZU_KOSPLAIN(mul, ZU_KOS_OP_MUL, 2)
ZU_KOSPLAIN(div, ZU_KOS_OP_DIV, 2)
ZU_KOSPLAIN(mod, ZU_KOS_OP_MOD, 2)
ZU_KOSPLAIN(sal, ZU_KOS_OP_SAL, 2)
ZU_KOSPLAIN(sar, ZU_KOS_OP_SAR, 2)
ZU_KOSPLAIN(ifequ, ZU_KOS_OP_IFEQU, 3)
ZU_KOSPLAIN(ifnotequ, ZU_KOS_OP_IFNOTEQU, 3)
ZU_KOSPLAIN(ifgreat, ZU_KOS_OP_IFGREAT, 3)
ZU_KOSPLAIN(ifgreatequ, ZU_KOS_OP_IFGREATEQU, 3)
ZU_KOSPLAIN(iflow, ZU_KOS_OP_IFLOW, 3)
ZU_KOSPLAIN(iflowequ, ZU_KOS_OP_IFLOWEQU, 3)
ZU_KOSPLAIN(ifor, ZU_KOS_OP_IFOR, 3)
ZU_KOSPLAIN(ifnotor, ZU_KOS_OP_IFNOTOR, 3)
ZU_KOSPLAIN(ifand, ZU_KOS_OP_IFAND, 3)
ZU_KOSPLAIN(ifnotand, ZU_KOS_OP_IFNOTAND, 3)
ZU_KOSPLAIN(ifxor, ZU_KOS_OP_IFXOR, 3)
ZU_KOSPLAIN(ifnotxor, ZU_KOS_OP_IFNOTXOR, 3)
ZU_KOSPLAIN(peekint8, ZU_KOS_OP_PEEKINT8, 2)
ZU_KOSPLAIN(peekuint8, ZU_KOS_OP_PEEKUINT8, 2)
ZU_KOSPLAIN(peekint16, ZU_KOS_OP_PEEKINT16, 2)
ZU_KOSPLAIN(peekuint16, ZU_KOS_OP_PEEKUINT16, 2)
ZU_KOSPLAIN(peekint32, ZU_KOS_OP_PEEKINT32, 2)
ZU_KOSPLAIN(peekuint32, ZU_KOS_OP_PEEKUINT32, 2)
ZU_KOSPLAIN(peekint64, ZU_KOS_OP_PEEKINT64, 2)
ZU_KOSPLAIN(peekuint64, ZU_KOS_OP_PEEKUINT64, 2)
ZU_KOSPLAIN(peekfloat32, ZU_KOS_OP_PEEKFLOAT32, 2)
ZU_KOSPLAIN(peekfloat64, ZU_KOS_OP_PEEKFLOAT64, 2)
ZU_KOSPLAIN(peekint, ZU_KOS_OP_PEEKINT, 2)
ZU_KOSPLAIN(peekfloat, ZU_KOS_OP_PEEKFLOAT, 2)
ZU_KOSPLAIN(peeklong, ZU_KOS_OP_PEEKLONG, 2)
ZU_KOSPLAIN(peekvoid, ZU_KOS_OP_PEEKVOID, 2)
ZU_KOSPLAIN(pokeint8, ZU_KOS_OP_POKEINT8, 3)
ZU_KOSPLAIN(pokeint16, ZU_KOS_OP_POKEINT16, 3)
ZU_KOSPLAIN(pokeint32, ZU_KOS_OP_POKEINT32, 3)
ZU_KOSPLAIN(pokeint64, ZU_KOS_OP_POKEINT64, 3)
ZU_KOSPLAIN(pokefloat32, ZU_KOS_OP_POKEFLOAT32, 3)
ZU_KOSPLAIN(pokefloat64, ZU_KOS_OP_POKEFLOAT64, 3)
ZU_KOSPLAIN(pokeint, ZU_KOS_OP_POKEINT, 3)
ZU_KOSPLAIN(pokefloat, ZU_KOS_OP_POKEFLOAT, 3)
ZU_KOSPLAIN(pokelong, ZU_KOS_OP_POKELONG, 3)
ZU_KOSPLAIN(pokevoid, ZU_KOS_OP_POKEVOID, 3)
ZU_KOSPLAIN(addressof, ZU_KOS_OP_ADDRESSOF, 1)
ZU_KOSPLAIN(casttoint, ZU_KOS_OP_CASTTOINT, 1)
ZU_KOSPLAIN(casttofloat, ZU_KOS_OP_CASTTOFLOAT, 1)
ZU_KOSPLAIN(casttolong, ZU_KOS_OP_CASTTOLONG, 1)
ZU_KOSPLAIN(casttovoid, ZU_KOS_OP_CASTTOVOID, 1)
#undef ZU_KOSPLAIN

// The logic keywords are operator spellings of the language, so their
// routines are written out.
int32_t zu_kos_compilenot(zu_tkos* klass, const char* line, int32_t linenumber)
{
    return kos_instr_plain(klass, line, linenumber, ZU_KOS_OP_NOT, 1);
}

int32_t zu_kos_compileor(zu_tkos* klass, const char* line, int32_t linenumber)
{
    return kos_instr_plain(klass, line, linenumber, ZU_KOS_OP_OR, 2);
}

int32_t zu_kos_compileand(zu_tkos* klass, const char* line, int32_t linenumber)
{
    return kos_instr_plain(klass, line, linenumber, ZU_KOS_OP_AND, 2);
}

int32_t zu_kos_compilexor(zu_tkos* klass, const char* line, int32_t linenumber)
{
    return kos_instr_plain(klass, line, linenumber, ZU_KOS_OP_XOR, 2);
}

// A remark succeeds whatever it holds and appends nothing, so it takes up no instruction index.
int32_t zu_kos_compilerem(zu_tkos*, const char*, int32_t) { return 1; }

int32_t zu_kos_compilenop(zu_tkos* klass, const char* line, int32_t linenumber)
{
    // There is no koscount here or in ret, so these two do not look at text behind the keyword,
    // unlike breakpoint, which checks for zero operands.
    return zu_kos_compileaddinstruction(klass, line, ZU_KOS_OP_NOP, 0, linenumber);
}

int32_t zu_kos_compileret(zu_tkos* klass, const char* line, int32_t linenumber)
{
    // Bit 0 notes that a ret or return was met; the or leaves the other bits as they were.
    ptr_tkos.compiler.returnflags |= 1;
    return zu_kos_compileaddinstruction(klass, line, ZU_KOS_OP_RET, 0, linenumber);
}

int32_t zu_kos_compilegoto(zu_tkos* klass, const char* line, int32_t linenumber)
{
    // This check answers 0 for success, the opposite of koscount, hence the comparison with 0.
    if (zu_kos_compilecheckinstruction(line, 1) != 0)
        return koscompileerror("Error: 'goto', label does not exist", line, linenumber);
    return zu_kos_compileaddinstruction(klass, line, ZU_KOS_OP_GOTO, 1, linenumber);
}

int32_t zu_kos_compilegosub(zu_tkos* klass, const char* line, int32_t linenumber)
{
    if (zu_kos_compilecheckinstruction(line, 1) != 0)
        return koscompileerror("Error: 'gosub', label does not exist", line, linenumber);
    return zu_kos_compileaddinstruction(klass, line, ZU_KOS_OP_GOSUB, 1, linenumber);
}

int32_t zu_kos_compilereturn(zu_tkos* klass, const char* line, int32_t linenumber)
{
    if (!koscount(line, 1, "return", linenumber)) return 0;
    zu_tkoscompilerstate& c = ptr_tkos.compiler;
    c.returnflags |= 1;
    if (zu_xarray_getnbcell(c.locals) == 0)
        return zu_kos_compileaddinstruction(klass, line, ZU_KOS_OP_RETURN, 1, linenumber);
    // A function with parameters or locals stores the value and leaves
    // through its end label, where they are released.
    const char* function = zu_stringarray_getstring(c.functionnames, c.currentfunction);
    char value[kKosInstrLine];
    kosfield(value, line, 1);
    zu_kos_compilecheckalldefine(klass, value);
    // Macro lines are read back last pushed first, so the goto is pushed before the setreg that
    // must run ahead of it. In function f, "return 5" becomes "setreg 0,5" and then "goto
    // const::f@end". In the other order the jump would leave before the value is stored.
    if (!kospushmacro(line, linenumber, "goto const::", function ? function : "", "@end")) return 0;
    return kospushmacro(line, linenumber, "setreg 0,", value) ? 1 : 0;
}

int32_t zu_kos_compileabs(zu_tkos* klass, const char* line, int32_t linenumber)
{
    return oneoftwo(klass, line, linenumber, ZU_KOS_OP_ABS);
}

int32_t zu_kos_compilesqrt(zu_tkos* klass, const char* line, int32_t linenumber)
{
    return oneoftwo(klass, line, linenumber, ZU_KOS_OP_SQRT);
}

int32_t zu_kos_compilecallfunction(zu_tkos* klass, const char* line, int32_t linenumber)
{
    return kos_instr_call(klass, line, linenumber, ZU_KOS_OP_CALLFUNCTION);
}

int32_t zu_kos_compilecallkosfunction(zu_tkos* klass, const char* line, int32_t linenumber)
{
    return kos_instr_call(klass, line, linenumber, ZU_KOS_OP_CALLKOSFUNCTION);
}

int32_t zu_kos_compilecallcfunction(zu_tkos* klass, const char* line, int32_t linenumber)
{
    // The id also selects the wording of errors in kos_instr_call, which tests for this opcode by
    // name.
    return kos_instr_call(klass, line, linenumber, ZU_KOS_OP_CALLCFUNCTION);
}
