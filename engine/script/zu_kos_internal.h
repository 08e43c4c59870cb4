// The script machine's private state and the helpers its source files share.
// Nothing outside engine/script (and the test class builder) includes this.
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#include "zu_kos.h"
#include "zu_kos_compiler.h"
#include "zu_kos_forms.h"
#include "zu_numeric.h"

// The running thread.
struct zu_tkosthread {
    zu_tkos* klass;                     // null while nothing runs
    int32_t index;                      // current instruction index
    zu_tkosinstruction* instruction;    // klass->instruction + index
    zu_txarray* strings;                // pushstring buffers (cell 0 the newest), or null
};

// The machine: the container and the thread.
struct zu_tkosmachine {
    int32_t breakmode;
    zu_tkos* breakclass;
    int32_t breakaddress;
    uint32_t nbexecuted;
    int32_t nbclass;
    int32_t capclass;
    zu_tkos** klass;
    int32_t nblink;
    zu_tkoslink* link;
    int32_t nbvariable;
    int32_t capvariable;
    zu_tkosvariable* variable;
    zu_tstringarray* variablename;
    uint64_t variablechange;            // counts every change of the table (kosvariablechanged)
    uint64_t plainregisters;            // variablechange + 1 when every register was seen plain then
    int8_t pluginargument;
    int32_t stackcap;
    int32_t* stack;
    int32_t stackdepth;
    int32_t datacap;
    zu_tkosdata* data;
    int32_t datadepth;
    zu_tkosthread thread;
    char password[ZU_KOS_TEXTSIZE];     // empty: the built-in default
    int8_t genericroad;                 // 1: no shortcuts (tests compare both roads)
    zu_tkoscompilerstate compiler;
};
extern zu_tkosmachine ptr_tkos;

constexpr const char* ZU_KOS_SOURCE = "zu_kos";

// The prefix and the line, then ' in "file"' when the file is known (a class
// compiled from several files).
std::string kosplaceline(const char* prefix, int32_t line, const char* file);
// Three red lines: message, "Line:" and the line (with its file when known),
// then the class name (or none).
void kosreportline(const char* message, int32_t line, const char* classname, const char* file = nullptr);
// The file of the current instruction's line (zu_kos_getsourcefile), or null.
const char* koscurrentsourcefile();
// The message with the current instruction's source line and class name.
void kosreportcurrent(const char* message);
// The class's place in the loaded-class list, -1 when it is not loaded.
int32_t kosclassindex(const zu_tkos* klass);
// The same, debug mode only (warnings).
void koswarncurrent(const char* message);
void koswarn(const char* message);

// ---- value conversions --------------------------------------------------------

inline uint64_t kosfromint(int32_t v) { return static_cast<uint64_t>(static_cast<uint32_t>(v)); }
inline uint64_t kosfromfloat(float f) { return static_cast<uint64_t>(std::bit_cast<uint32_t>(f)); }
inline int32_t kosslotint(uint64_t slot) { return static_cast<int32_t>(static_cast<uint32_t>(slot)); }
inline float kosslotfloat(uint64_t slot) { return std::bit_cast<float>(static_cast<uint32_t>(slot)); }
// Address from int: sign-extended.
inline uintptr_t kosaddressofint(int32_t v) { return static_cast<uintptr_t>(static_cast<intptr_t>(v)); }
// Int from address: the low 32 bits.
inline int32_t kosintofaddress(uintptr_t a) { return static_cast<int32_t>(static_cast<uint32_t>(a)); }
inline float kosfloatofaddress(uintptr_t a) { return static_cast<float>(kosintofaddress(a)); }

// A slot of type t read as int, float or address (another type reads as 0).
inline int32_t kostypedint(int32_t t, uint64_t slot)
{
    switch (t) {
    case ZU_KOS_TYPE_INT: return kosslotint(slot);
    case ZU_KOS_TYPE_FLOAT: return zu_ftoi(kosslotfloat(slot));
    case ZU_KOS_TYPE_ADDRESS: return kosintofaddress(uintptr_t(slot));
    default: return 0;
    }
}
inline float kostypedfloat(int32_t t, uint64_t slot)
{
    switch (t) {
    case ZU_KOS_TYPE_INT: return static_cast<float>(kosslotint(slot));
    case ZU_KOS_TYPE_FLOAT: return kosslotfloat(slot);
    case ZU_KOS_TYPE_ADDRESS: return kosfloatofaddress(uintptr_t(slot));
    default: return 0.0f;
    }
}
inline uintptr_t kostypedaddress(int32_t t, uint64_t slot)
{
    switch (t) {
    case ZU_KOS_TYPE_INT: return kosaddressofint(kosslotint(slot));
    case ZU_KOS_TYPE_FLOAT: return kosaddressofint(zu_ftoi(kosslotfloat(slot)));
    case ZU_KOS_TYPE_ADDRESS: return uintptr_t(slot);
    default: return 0;
    }
}
// Values stored into a slot of type t; false (nothing stored) for another type.
inline bool kosslotofint(int32_t t, int32_t v, uint64_t* slot)
{
    switch (t) {
    case ZU_KOS_TYPE_INT: *slot = kosfromint(v); return true;
    case ZU_KOS_TYPE_FLOAT: *slot = kosfromfloat(static_cast<float>(v)); return true;
    case ZU_KOS_TYPE_ADDRESS: *slot = kosaddressofint(v); return true;
    default: return false;
    }
}
inline bool kosslotoffloat(int32_t t, float f, uint64_t* slot)
{
    switch (t) {
    case ZU_KOS_TYPE_INT: *slot = kosfromint(zu_ftoi(f)); return true;
    case ZU_KOS_TYPE_FLOAT: *slot = kosfromfloat(f); return true;
    case ZU_KOS_TYPE_ADDRESS: *slot = kosaddressofint(zu_ftoi(f)); return true;
    default: return false;
    }
}
inline bool kosslotofaddress(int32_t t, uintptr_t a, uint64_t* slot)
{
    switch (t) {
    case ZU_KOS_TYPE_INT: *slot = kosfromint(kosintofaddress(a)); return true;
    case ZU_KOS_TYPE_FLOAT: *slot = kosfromfloat(kosfloatofaddress(a)); return true;
    case ZU_KOS_TYPE_ADDRESS: *slot = uint64_t(a); return true;
    default: return false;
    }
}

// ---- machine helpers -------------------------------------------------------------

// Grows a stack so that need more entries fit: capacity + capacity / 4, at
// least depth + need.
void kosgrowstack(int32_t need);
// Enlarges a stack to exactly that capacity (never shrinks it).
void kossetstackcap(int32_t cap);
void kossetdatacap(int32_t cap);
void kosgrowdata(int32_t need);
// Appends to the call stack (growing it; the warning names the instruction).
void kospushstack(int32_t value, const char* warning);
// Creates the 384 register variables when the table is empty.
void koscreateregisters();
// Appends a global variable; its index.
int32_t kosaddvariable(const char* name, int32_t type, uint64_t slot);
// Marks the variable table changed (its cells added, removed, moved or
// retyped): the interpreter checks the registers' types again.
inline void kosvariablechanged() { ++ptr_tkos.variablechange; }
// Releases the variable table and its names.
void kosfreevariables();
// Appends the class to the loaded-class list.
void kosappendclass(zu_tkos* klass);
// Adds a link group holding only the class.
void kosaddlinkgroup(zu_tkos* klass);
// The password of ".koc" packs in force (the setting, else the built-in one).
const char* kospackpassword();
// Releases everything the record holds and the record (no list work).
void kosdestroyclass(zu_tkos* klass);
// Binds every loaded class again, in list order.
void kosrebindall();
// Sets the int, float and address values of every operand of the class whose
// source text is the name (found through the symbol names' instruction and
// operand numbers): 0 when one was set, -1 when none was.
int32_t kospatchnamed(zu_tkos* klass, const char* name, int32_t i, float f, uintptr_t a);
// Resets every operand of the other loaded classes that points into the class.
void kosunbindfrom(zu_tkos* dead);
// The symbol text of an operand ("" when it has none).
const char* kossymbol(const zu_tkos* klass, const zu_tkosparam* param);
// Loads the result registers from an int, a float or an address.
void kosloadresultint(int32_t v);
void kosloadresultfloat(float f);
void kosloadresultaddress(uintptr_t a);

// A call out of the running instruction (a native function or a nested run):
// kosenter pushes the instruction's index and answers its stack position;
// kosreturnto gives the thread back the class and that instruction, whatever
// the call left above the position.
int32_t kosenter(const char* warning);
void kosreturnto(zu_tkos* kept, int32_t position);

// Advances the thread to the next instruction.
inline void kosadvance()
{
    ++ptr_tkos.thread.index;
    ++ptr_tkos.thread.instruction;
}

// The instruction opcodes: the id an instruction keeps in compiled files, and
// its row of the opcode table. The compiler, the binder and the listing name
// opcodes only through these.
enum : int32_t {
    ZU_KOS_OP_REM = 0x00,
    ZU_KOS_OP_NOP = 0x01,
    ZU_KOS_OP_GOTO = 0x02,
    ZU_KOS_OP_GOSUB = 0x03,
    ZU_KOS_OP_CALLFUNCTION = 0x04,
    ZU_KOS_OP_CALLKOSFUNCTION = 0x05,
    ZU_KOS_OP_PUSHREG = 0x06,
    ZU_KOS_OP_POPREG = 0x07,
    ZU_KOS_OP_SETREG = 0x08,
    ZU_KOS_OP_RETURN = 0x09,
    ZU_KOS_OP_RET = 0x0a,
    ZU_KOS_OP_END = 0x0b,
    ZU_KOS_OP_BREAKPOINT = 0x0c,
    ZU_KOS_OP_GETSTACKPOINTER = 0x0d,
    ZU_KOS_OP_PUSH = 0x0e,
    ZU_KOS_OP_POP = 0x0f,
    ZU_KOS_OP_PUSHSTRING = 0x10,
    ZU_KOS_OP_POPSTRING = 0x11,
    ZU_KOS_OP_GET = 0x12,
    ZU_KOS_OP_PUT = 0x13,
    ZU_KOS_OP_MOV = 0x14,
    ZU_KOS_OP_XCHG = 0x15,
    ZU_KOS_OP_NOT = 0x16,
    ZU_KOS_OP_OR = 0x17,
    ZU_KOS_OP_AND = 0x18,
    ZU_KOS_OP_XOR = 0x19,
    ZU_KOS_OP_NEG = 0x1a,
    ZU_KOS_OP_ADD = 0x1b,
    ZU_KOS_OP_SUB = 0x1c,
    ZU_KOS_OP_MUL = 0x1d,
    ZU_KOS_OP_DIV = 0x1e,
    ZU_KOS_OP_MOD = 0x1f,
    ZU_KOS_OP_ABS = 0x20,
    ZU_KOS_OP_SQRT = 0x21,
    ZU_KOS_OP_SAL = 0x22,
    ZU_KOS_OP_SAR = 0x23,
    ZU_KOS_OP_IFEQU = 0x24,
    ZU_KOS_OP_IFNOTEQU = 0x25,
    ZU_KOS_OP_IFGREAT = 0x26,
    ZU_KOS_OP_IFGREATEQU = 0x27,
    ZU_KOS_OP_IFLOW = 0x28,
    ZU_KOS_OP_IFLOWEQU = 0x29,
    ZU_KOS_OP_IFOR = 0x2a,
    ZU_KOS_OP_IFNOTOR = 0x2b,
    ZU_KOS_OP_IFAND = 0x2c,
    ZU_KOS_OP_IFNOTAND = 0x2d,
    ZU_KOS_OP_IFXOR = 0x2e,
    ZU_KOS_OP_IFNOTXOR = 0x2f,
    ZU_KOS_OP_PEEKINT8 = 0x30,
    ZU_KOS_OP_PEEKUINT8 = 0x31,
    ZU_KOS_OP_PEEKINT16 = 0x32,
    ZU_KOS_OP_PEEKUINT16 = 0x33,
    ZU_KOS_OP_PEEKINT32 = 0x34,
    ZU_KOS_OP_PEEKUINT32 = 0x35,
    ZU_KOS_OP_PEEKINT64 = 0x36,
    ZU_KOS_OP_PEEKUINT64 = 0x37,
    ZU_KOS_OP_PEEKFLOAT32 = 0x38,
    ZU_KOS_OP_PEEKFLOAT64 = 0x39,
    ZU_KOS_OP_PEEKINT = 0x3a,
    ZU_KOS_OP_PEEKFLOAT = 0x3b,
    ZU_KOS_OP_PEEKLONG = 0x3c,
    ZU_KOS_OP_PEEKVOID = 0x3d,
    ZU_KOS_OP_POKEINT8 = 0x3e,
    ZU_KOS_OP_POKEINT16 = 0x3f,
    ZU_KOS_OP_POKEINT32 = 0x40,
    ZU_KOS_OP_POKEINT64 = 0x41,
    ZU_KOS_OP_POKEFLOAT32 = 0x42,
    ZU_KOS_OP_POKEFLOAT64 = 0x43,
    ZU_KOS_OP_POKEINT = 0x44,
    ZU_KOS_OP_POKEFLOAT = 0x45,
    ZU_KOS_OP_POKELONG = 0x46,
    ZU_KOS_OP_POKEVOID = 0x47,
    ZU_KOS_OP_ADDRESSOF = 0x48,
    ZU_KOS_OP_CASTTOINT = 0x49,
    ZU_KOS_OP_CASTTOFLOAT = 0x4a,
    ZU_KOS_OP_CASTTOLONG = 0x4b,
    ZU_KOS_OP_CASTTOVOID = 0x4c,
    ZU_KOS_OP_CALLCFUNCTION = 0x4d,
};

// The opcode table.
struct zu_tkoscompiler {
    const char* keyword;
    int32_t id;
    zu_tkoscompile compile;  // the compiler's routine of the row
    zu_tkosexecute execute;  // null for rem and every directive
    int16_t minparam;        // operand slots the instruction record must hold
    int16_t maxparam;
};
constexpr int32_t ZU_KOS_NBOPCODE = 175;
constexpr int32_t ZU_KOS_NBINSTRUCTIONOPCODE = ZU_KOS_OP_CALLCFUNCTION + 1;
extern const zu_tkoscompiler ptr_tkoscompiler[ZU_KOS_NBOPCODE];
// The routine of records whose opcode or operand count the table refuses:
// reports and ends the run.
int32_t kosexecbad(zu_tkosinstruction* instruction);
// The routine of the closing record behind the last instruction.
int32_t kosexecclose(zu_tkosinstruction* instruction);
// True when the opcode row is an instruction that accepts that operand count.
bool kosvalidinstruction(int32_t opcode, int32_t nbparam);

// Shortcuts of the interpreter's plain loop: instructions whose operands are
// bound to int (or float) variables and constants without memory access run
// inline there, with the same result as their execute routine. The last
// letter says whether operand 1 is a variable (V) or a constant (C); jumps
// take their target from a constant, checked when the form is chosen and
// kept in the instruction's jump (a target outside the code leaves the jump
// to its routine, which reports it). Chosen when
// a class is bound and again when registrations or constant patches change
// operand values.
//
// The call path has shortcuts too: push, pop, get, pushreg, popreg, setreg,
// callfunction and ret on plain operands (variables and constants without
// memory access). Register numbers and call targets are constants checked
// when the form is chosen. A shortcut that meets anything else at run time
// (a full stack, an empty one, an entry of another type, a target outside the
// code) leaves the instruction to its execute routine, which warns, grows,
// converts or reports exactly as it always does.
//
// The forms and their order are listed once, in zu_kos_forms.h.
#define ZU_KOS_FORM_NUMBER(form, label) ZU_KOS_FORM_##form,
#define ZU_KOS_FORM_ONE(form, label) +1
enum : int32_t { ZU_KOS_FORMS(ZU_KOS_FORM_NUMBER) };
constexpr int32_t ZU_KOS_NBFORM = 0 ZU_KOS_FORMS(ZU_KOS_FORM_ONE);
#undef ZU_KOS_FORM_ONE
#undef ZU_KOS_FORM_NUMBER

// The form of an instruction of the class (its jump targets are checked
// against the class's instruction count).
void kosselectform(zu_tkosinstruction* ins, const zu_tkos* klass);
// The forms of every instruction of the class (kosselectform, then
// kosjoinforms).
void kosselectforms(zu_tkos* klass);
// Joins the forms of neighbouring instructions, once every form is chosen.
void kosjoinforms(zu_tkos* klass);
// Tests only: 1 runs every instruction through its execute routine (the
// forms of every loaded class chosen again), 0 brings the shortcuts back.
void kossetgenericroad(int32_t on);

// Jump targets lie from 0 to the instruction count (the closing record).
// The check reports a target outside them ("Error: '<keyword>' pointer to an
// invalid address") and sets break mode 1; the jump moves the thread there.
bool kosvalidtarget(int32_t target, const char* keyword);
bool kosjump(int32_t target, const char* keyword);
