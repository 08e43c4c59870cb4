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

constexpr const char* kSource = "zu_kos_compile";
constexpr int32_t kLine = ZU_KOS_TEXTSIZE;

constexpr int32_t kOpNop = 0x01;
constexpr int32_t kOpGoto = 0x02;
constexpr int32_t kOpGosub = 0x03;
constexpr int32_t kOpCallFunction = 0x04;
constexpr int32_t kOpCallKosFunction = 0x05;
constexpr int32_t kOpReturn = 0x09;
constexpr int32_t kOpRet = 0x0a;
constexpr int32_t kOpAbs = 0x20;
constexpr int32_t kOpSqrt = 0x21;
constexpr int32_t kOpCallCFunction = 0x4d;

const char* keyword(int32_t id) { return ptr_tkoscompiler[id].keyword; }

// The instruction with exactly n operands.
int32_t plain(zu_tkos* klass, const char* line, int32_t linenumber, int32_t id, int32_t n)
{
    if (!koscount(line, n, keyword(id), linenumber)) return 0;
    return zu_kos_compileaddinstruction(klass, line, id, n, linenumber);
}

// One operand written, two operand slots emitted (the second empty).
int32_t oneoftwo(zu_tkos* klass, const char* line, int32_t linenumber, int32_t id)
{
    if (!koscount(line, 1, keyword(id), linenumber)) return 0;
    return zu_kos_compileaddinstruction(klass, line, id, 2, linenumber);
}

// A call: the callee and its arguments, one operand each.
int32_t call(zu_tkos* klass, const char* line, int32_t linenumber, int32_t id)
{
    zu_tkosinstruction* ins = kosappendinstruction(klass, id, line, linenumber);
    if (!ins) return 0;
    const int32_t index = klass->nbinstruction - 1;
    const char* name = keyword(id);
    int32_t n = 0;
    for (int32_t f = 1; f <= ZU_KOS_MAXFIELD; ++f) {
        char written[kLine];
        const int32_t code = zu_kos_getfield(written, line, f);
        if (code < 0) break;
        char text[kLine];
        if (!kosexpandoperand(klass, written, text)) {
            char message[kLine];
            if (id == kOpCallCFunction) zu_str_copy(message, "Error: 'callcfunction', function not found.");
            else kosjoin(message, "Error: 'callfunction' argument undefined: ", written);
            return koscompileerror(message, line, linenumber);
        }
        if ((code & 127) != (f == 1 ? 32 : 44))
            return koscompilefail(name, f == 1 ? ", ' ' not found" : ", ',' not found", line, linenumber);
        auto* grown = static_cast<zu_tkosparam*>(
            zu_mem_reallocdebug(ins->param, uint32_t(n + 1) * uint32_t(sizeof(zu_tkosparam)), kSource, __LINE__));
        if (!grown) return koscompileerror("Error: Out of memory", line, linenumber);
        ins->param = grown;
        kosrecordoperand(klass, index, n, text, ins->param + n);
        ins->nbparam = ++n;
    }
    if (n > 0) return 1;
    if (id == kOpCallCFunction) return koscompileerror("Error: 'callcfunction', fonction_name not found", line, linenumber);
    return koscompilefail(name, ", fonction does not exist", line, linenumber);
}

}  // namespace

#define ZU_KOSPLAIN(k, id, n) \
    int32_t zu_kos_compile##k(zu_tkos* klass, const char* line, int32_t linenumber) \
    { \
        return plain(klass, line, linenumber, id, n); \
    }

ZU_KOSPLAIN(pushreg, 0x06, 1)
ZU_KOSPLAIN(popreg, 0x07, 1)
ZU_KOSPLAIN(setreg, 0x08, 2)
ZU_KOSPLAIN(end, 0x0b, 1)
ZU_KOSPLAIN(breakpoint, 0x0c, 0)
ZU_KOSPLAIN(getstackpointer, 0x0d, 1)
ZU_KOSPLAIN(push, 0x0e, 1)
ZU_KOSPLAIN(pop, 0x0f, 1)
ZU_KOSPLAIN(pushstring, 0x10, 1)
ZU_KOSPLAIN(popstring, 0x11, 0)
ZU_KOSPLAIN(get, 0x12, 2)
ZU_KOSPLAIN(put, 0x13, 2)
ZU_KOSPLAIN(mov, 0x14, 2)
ZU_KOSPLAIN(xchg, 0x15, 2)
ZU_KOSPLAIN(neg, 0x1a, 1)
ZU_KOSPLAIN(add, 0x1b, 2)
ZU_KOSPLAIN(sub, 0x1c, 2)
ZU_KOSPLAIN(mul, 0x1d, 2)
ZU_KOSPLAIN(div, 0x1e, 2)
ZU_KOSPLAIN(mod, 0x1f, 2)
ZU_KOSPLAIN(sal, 0x22, 2)
ZU_KOSPLAIN(sar, 0x23, 2)
ZU_KOSPLAIN(ifequ, 0x24, 3)
ZU_KOSPLAIN(ifnotequ, 0x25, 3)
ZU_KOSPLAIN(ifgreat, 0x26, 3)
ZU_KOSPLAIN(ifgreatequ, 0x27, 3)
ZU_KOSPLAIN(iflow, 0x28, 3)
ZU_KOSPLAIN(iflowequ, 0x29, 3)
ZU_KOSPLAIN(ifor, 0x2a, 3)
ZU_KOSPLAIN(ifnotor, 0x2b, 3)
ZU_KOSPLAIN(ifand, 0x2c, 3)
ZU_KOSPLAIN(ifnotand, 0x2d, 3)
ZU_KOSPLAIN(ifxor, 0x2e, 3)
ZU_KOSPLAIN(ifnotxor, 0x2f, 3)
ZU_KOSPLAIN(peekint8, 0x30, 2)
ZU_KOSPLAIN(peekuint8, 0x31, 2)
ZU_KOSPLAIN(peekint16, 0x32, 2)
ZU_KOSPLAIN(peekuint16, 0x33, 2)
ZU_KOSPLAIN(peekint32, 0x34, 2)
ZU_KOSPLAIN(peekuint32, 0x35, 2)
ZU_KOSPLAIN(peekint64, 0x36, 2)
ZU_KOSPLAIN(peekuint64, 0x37, 2)
ZU_KOSPLAIN(peekfloat32, 0x38, 2)
ZU_KOSPLAIN(peekfloat64, 0x39, 2)
ZU_KOSPLAIN(peekint, 0x3a, 2)
ZU_KOSPLAIN(peekfloat, 0x3b, 2)
ZU_KOSPLAIN(peeklong, 0x3c, 2)
ZU_KOSPLAIN(peekvoid, 0x3d, 2)
ZU_KOSPLAIN(pokeint8, 0x3e, 3)
ZU_KOSPLAIN(pokeint16, 0x3f, 3)
ZU_KOSPLAIN(pokeint32, 0x40, 3)
ZU_KOSPLAIN(pokeint64, 0x41, 3)
ZU_KOSPLAIN(pokefloat32, 0x42, 3)
ZU_KOSPLAIN(pokefloat64, 0x43, 3)
ZU_KOSPLAIN(pokeint, 0x44, 3)
ZU_KOSPLAIN(pokefloat, 0x45, 3)
ZU_KOSPLAIN(pokelong, 0x46, 3)
ZU_KOSPLAIN(pokevoid, 0x47, 3)
ZU_KOSPLAIN(addressof, 0x48, 1)
ZU_KOSPLAIN(casttoint, 0x49, 1)
ZU_KOSPLAIN(casttofloat, 0x4a, 1)
ZU_KOSPLAIN(casttolong, 0x4b, 1)
ZU_KOSPLAIN(casttovoid, 0x4c, 1)
#undef ZU_KOSPLAIN

// The logic keywords are operator spellings of the language, so their
// routines are written out.
int32_t zu_kos_compilenot(zu_tkos* klass, const char* line, int32_t linenumber)
{
    return plain(klass, line, linenumber, 0x16, 1);
}

int32_t zu_kos_compileor(zu_tkos* klass, const char* line, int32_t linenumber)
{
    return plain(klass, line, linenumber, 0x17, 2);
}

int32_t zu_kos_compileand(zu_tkos* klass, const char* line, int32_t linenumber)
{
    return plain(klass, line, linenumber, 0x18, 2);
}

int32_t zu_kos_compilexor(zu_tkos* klass, const char* line, int32_t linenumber)
{
    return plain(klass, line, linenumber, 0x19, 2);
}

int32_t zu_kos_compilerem(zu_tkos*, const char*, int32_t) { return 1; }

int32_t zu_kos_compilenop(zu_tkos* klass, const char* line, int32_t linenumber)
{
    return zu_kos_compileaddinstruction(klass, line, kOpNop, 0, linenumber);
}

int32_t zu_kos_compileret(zu_tkos* klass, const char* line, int32_t linenumber)
{
    ptr_tkos.compiler.returnflags |= 1;
    return zu_kos_compileaddinstruction(klass, line, kOpRet, 0, linenumber);
}

int32_t zu_kos_compilegoto(zu_tkos* klass, const char* line, int32_t linenumber)
{
    if (zu_kos_compilecheckinstruction(line, 1) != 0)
        return koscompileerror("Error: 'goto', label does not exist", line, linenumber);
    return zu_kos_compileaddinstruction(klass, line, kOpGoto, 1, linenumber);
}

int32_t zu_kos_compilegosub(zu_tkos* klass, const char* line, int32_t linenumber)
{
    if (zu_kos_compilecheckinstruction(line, 1) != 0)
        return koscompileerror("Error: 'gosub', label does not exist", line, linenumber);
    return zu_kos_compileaddinstruction(klass, line, kOpGosub, 1, linenumber);
}

int32_t zu_kos_compilereturn(zu_tkos* klass, const char* line, int32_t linenumber)
{
    if (!koscount(line, 1, "return", linenumber)) return 0;
    zu_tkoscompilerstate& c = ptr_tkos.compiler;
    c.returnflags |= 1;
    if (zu_xarray_getnbcell(c.locals) == 0) return zu_kos_compileaddinstruction(klass, line, kOpReturn, 1, linenumber);
    // A function with parameters or locals stores the value and leaves
    // through its end label, where they are released.
    const char* function = zu_stringarray_getstring(c.functionnames, c.currentfunction);
    char value[kLine];
    kosfield(value, line, 1);
    zu_kos_compilecheckalldefine(klass, value);
    if (!kospushmacro(line, linenumber, "goto const::", function ? function : "", "@end")) return 0;
    return kospushmacro(line, linenumber, "setreg 0,", value) ? 1 : 0;
}

int32_t zu_kos_compileabs(zu_tkos* klass, const char* line, int32_t linenumber)
{
    return oneoftwo(klass, line, linenumber, kOpAbs);
}

int32_t zu_kos_compilesqrt(zu_tkos* klass, const char* line, int32_t linenumber)
{
    return oneoftwo(klass, line, linenumber, kOpSqrt);
}

int32_t zu_kos_compilecallfunction(zu_tkos* klass, const char* line, int32_t linenumber)
{
    return call(klass, line, linenumber, kOpCallFunction);
}

int32_t zu_kos_compilecallkosfunction(zu_tkos* klass, const char* line, int32_t linenumber)
{
    return call(klass, line, linenumber, kOpCallKosFunction);
}

int32_t zu_kos_compilecallcfunction(zu_tkos* klass, const char* line, int32_t linenumber)
{
    return call(klass, line, linenumber, kOpCallCFunction);
}
