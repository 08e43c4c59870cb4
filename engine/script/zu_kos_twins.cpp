// The script module's own bindings: its twins and zu_kos_ginstall.
//
// Twins that only call their plain operation come from the binder template;
// the ones written here do more (a class argument that may be null, a name
// read as its source text, destinations written back by reference, other
// argument orders).
#include <iterator>

#include "zu_kos_access.h"
#include "zu_kos_internal.h"
#include "zu_kosbinder.h"
#include "zu_kosline.h"
#include "zu_kostools.h"
#include "zu_stringarray.h"
#include "zu_str.h"
#include "zu_file.h"
#include "zu_filechunck.h"

namespace {

// Lets a script call the script module itself: class files, labels, breakpoints, variables, call
// arguments, snapshots, the data stack and execution. A twin takes no C++ parameters; it pulls its
// arguments by position out of the running call, performs the operation, and hands results back
// through its return value, through a script buffer or by writing an argument in place. The table
// near the end ties a script name to its function and argument letters, and zu_kos_ginstall
// registers that table on a class. The twins share the machine state in ptr_tkos, so they depend
// on the call currently being executed.
constexpr char kKosTwinsSource[] = "zu_kos";

// The do/while wrapper makes the macro one statement, so it can follow an unbraced if. It returns
// from the function that uses it, and __LINE__ expands to the place of use, so the report points
// at the twin that refused its argument.
#define ZU_KOSERROR()                       \
    do {                                    \
        zu_kostools_error(kKosTwinsSource, __LINE__); \
        return 0;                           \
    } while (0)

int32_t argint(int32_t i)
{
    // The getter's status is dropped, so the starting value matters: an argument the getter leaves
    // unwritten reads as 0. The float, long and address readers below work the same way, with
    // 0.0f, 0 and null.
    int32_t v = 0;
    zu_kos_getargumentint(i, &v);
    return v;
}

float argfloat(int32_t i)
{
    float v = 0.0f;
    zu_kos_getargumentfloat(i, &v);
    return v;
}

int32_t arglong(int32_t i)
{
    // A script long travels as a 32-bit value here, even where the machine's address is wider.
    int32_t v = 0;
    zu_kos_getargumentlong(i, &v);
    return v;
}

void* argvoid(int32_t i)
{
    void* v = nullptr;
    zu_kos_getargumentvoid(i, &v);
    return v;
}

// The cast is unchecked: the script's address is taken to be a class. Null passes through, so a
// twin that reads a field of the class has to test for it first.
zu_tkos* argclass(int32_t i) { return static_cast<zu_tkos*>(argvoid(i)); }

// ---- class files, registry and binding ----------------------------------------------

int32_t gsave()
{
    zu_tkos* klass = argclass(0);
    const auto* name = static_cast<const char*>(argvoid(1));
    // The name is used through the script's own pointer, without a local copy.
    zu_kos_save(klass, name);
    return 0;
}

int32_t gsavechunck()
{
    zu_tkos* klass = argclass(0);
    return zu_kos_savechunck(klass, argint(1));
}

int32_t gsaveall()
{
    zu_kos_saveall(static_cast<const char*>(argvoid(0)));
    return 0;
}

int32_t gsaveallchunck()
{
    zu_kos_saveallchunck(argint(0));
    return 0;
}

int32_t ggetcurrentclass()
{
    auto* name = static_cast<char*>(argvoid(0));
    // These start as null and 0, so the script's arguments 1 to 3 still receive defined values if
    // the call leaves them untouched. The name needs no write-back, because the call gets the
    // script's buffer itself.
    zu_tkos* klass = nullptr;
    int32_t index = 0;
    int32_t line = 0;
    zu_kos_getcurrentclass(name, &klass, &index, &line);
    zu_kos_setargumentvoid(1, klass);
    zu_kos_setargumentint(2, index);
    zu_kos_setargumentint(3, line);
    return 0;
}

int32_t ggetnbadress()
{
    zu_tkos* klass = argclass(0);
    if (!klass) ZU_KOSERROR();
    // Instruction indexes run from 0 to one less than this count, which is the range
    // gsetuserbreakpoint accepts.
    return klass->nbinstruction;
}

int32_t gsetuserbreakpoint()
{
    zu_tkos* klass = argclass(0);
    const int32_t index = argint(1);
    if (!klass) ZU_KOSERROR();
    // An index outside the class leaves any earlier breakpoint as it was and raises no error. With
    // 10 instructions, 9 is accepted and 10 is ignored.
    if (index < 0 || index >= klass->nbinstruction) return 0;
    // The break belongs to the class the script names, not to the one that
    // happens to run the call.
    ptr_tkos.breakmode = ZU_KOS_BREAK_POINT;
    // Mode, class and address together describe one breakpoint, so setting a new one replaces the
    // previous one.
    ptr_tkos.breakclass = klass;
    ptr_tkos.breakaddress = index;
    return 0;
}

int32_t ggetlabeladress()
{
    zu_tkos* klass = argclass(0);
    char name[ZU_KOS_TEXTSIZE];
    // The name is fetched before the class is tested; a null class is then reported instead of
    // being searched.
    zu_kos_getargumentstringonly(1, name);
    if (!klass) ZU_KOSERROR();
    return zu_kos_getlabeladress(klass, name);
}

template <int32_t Type>
int32_t gregister()
{
    // A null class is not reported here but goes on to the register function, unlike in
    // gmodifyconst below.
    zu_tkos* klass = argclass(0);
    char name[ZU_KOS_TEXTSIZE];
    zu_kos_getargumentstringonly(1, name);
    void* function = argvoid(2);
    // Type is fixed for each instantiation, so a given binding takes a single branch. The branch
    // picks the function pointer type the address is cast to, and that must match the real return
    // type of the native function, since the address itself carries no type. ZU_KOS_RETURN_INT has
    // no case of its own and lands in default.
    switch (Type) {
    case ZU_KOS_RETURN_FLOAT:
        return zu_kos_registerfloatfunction(klass, name, reinterpret_cast<zu_tkosfloatfunction>(function));
    case ZU_KOS_RETURN_VOID:
        return zu_kos_registervoidfunction(klass, name, reinterpret_cast<zu_tkosvoidfunction>(function));
    case ZU_KOS_RETURN_LONG:
        return zu_kos_registerlongfunction(klass, name, reinterpret_cast<zu_tkoslongfunction>(function));
    default: return zu_kos_registerintfunction(klass, name, reinterpret_cast<zu_tkosintfunction>(function));
    }
}

template <int32_t Type>
int32_t gmodifyconst()
{
    zu_tkos* klass = argclass(0);
    char name[ZU_KOS_TEXTSIZE];
    zu_kos_getargumentstringonly(1, name);
    if (!klass) ZU_KOSERROR();
    // The constant is patched in three forms at once: integer, float and address. Whichever form
    // the script supplied, the other two are derived from it. For the integer 5 the call passes 5,
    // 5.0f and the address form of 5.
    switch (Type) {
    case ZU_KOS_RETURN_FLOAT: {
        const float f = argfloat(2);
        // The address form is built from the converted integer, not from the float's bits, so it
        // agrees with the integer form.
        const int32_t v = zu_ftoi(f);
        return kospatchnamed(klass, name, v, f, kosaddressofint(v));
    }
    case ZU_KOS_RETURN_VOID: {
        const auto a = reinterpret_cast<uintptr_t>(argvoid(2));
        // Here the address is the source, so the integer and float forms come from the address
        // converters.
        return kospatchnamed(klass, name, kosintofaddress(a), kosfloatofaddress(a), a);
    }
    case ZU_KOS_RETURN_LONG: {
        const int32_t v = arglong(2);
        return kospatchnamed(klass, name, v, float(v), kosaddressofint(v));
    }
    default: {
        const int32_t v = argint(2);
        return kospatchnamed(klass, name, v, float(v), kosaddressofint(v));
    }
    }
}

// ---- variables -------------------------------------------------------------------------

// Class name + "::" + name, else the bare name; -1 when neither exists.
int32_t namedvariable(zu_tkos* klass, const char* name)
{
    // The qualified name is tried first, so a class's own variable hides a global one of the same
    // name. For class "menu" and name "x", the search is for "menu::x" and then for "x".
    char full[ZU_KOS_TEXTSIZE];
    zu_str_copy(full, klass->name);
    zu_str_append(full, "::");
    zu_str_append(full, name);
    int32_t v = zu_stringarray_getstringindex(ptr_tkos.variablename, full);
    if (v < 0) v = zu_stringarray_getstringindex(ptr_tkos.variablename, name);
    // The position in the name table doubles as the index into the variable table, so it is
    // checked against the number of variables before a caller may use it.
    return v >= 0 && v < ptr_tkos.nbvariable ? v : -1;
}

int32_t ggetnamedvariable()
{
    zu_tkos* klass = argclass(0);
    char name[ZU_KOS_TEXTSIZE];
    zu_kos_getargumentstringonly(1, name);
    if (!klass) ZU_KOSERROR();
    return namedvariable(klass, name);
}

int32_t ggetvariabletype()
{
    zu_tkos* klass = argclass(0);
    char name[ZU_KOS_TEXTSIZE];
    zu_kos_getargumentstringonly(1, name);
    if (!klass) ZU_KOSERROR();
    const int32_t v = namedvariable(klass, name);
    // The -1 must be caught before the table is indexed. It also tells an unknown name apart from
    // a real type for the script.
    return v < 0 ? -1 : ptr_tkos.variable[v].type;
}

// Reads the variable as an address and narrows that to the 32-bit long, so there is no separate
// accessor for longs.
int32_t ggetvariablelong() { return kosintofaddress(reinterpret_cast<uintptr_t>(zu_kos_getvariablevoid(argint(0)))); }

// Stores the value converted to the variable's type.
template <class Convert>
int32_t setvariable(Convert convert)
{
    // The variable's index comes from argument 0 for the whole family of setters; the wrappers
    // fetch the value from argument 1 and pass it in captured by the lambda.
    const int32_t index = argint(0);
    // An index outside the table gives -1 and converts nothing.
    if (index < 0 || index >= ptr_tkos.nbvariable) return -1;
    zu_tkosvariable& v = ptr_tkos.variable[index];
    // The converter writes straight into the live slot, and its result is not looked at. The
    // snapshot setters further down work on a copy and do look at it.
    convert(v.type, &v.slot);
    return 0;
}

int32_t gsetvariableint()
{
    const int32_t value = argint(1);
    return setvariable([value](int32_t t, uint64_t* s) { kosslotofint(t, value, s); });
}

int32_t gsetvariablefloat()
{
    const float value = argfloat(1);
    return setvariable([value](int32_t t, uint64_t* s) { kosslotoffloat(t, value, s); });
}

int32_t gsetvariablelong()
{
    const int32_t value = arglong(1);
    // A long goes through the address converter after widening, so it follows the same conversion
    // rules as a void value.
    return setvariable([value](int32_t t, uint64_t* s) { kosslotofaddress(t, kosaddressofint(value), s); });
}

int32_t gsetvariablevoid()
{
    const auto value = reinterpret_cast<uintptr_t>(argvoid(1));
    return setvariable([value](int32_t t, uint64_t* s) { kosslotofaddress(t, value, s); });
}

int32_t ggetvariablelresult() { return kosintofaddress(reinterpret_cast<uintptr_t>(zu_kos_getvariablearesult())); }

// ---- arguments ---------------------------------------------------------------------------

// The operand of argument n of the call that called this twin's caller: the
// twin's own argument 0 names it.
const zu_tkosparam* callerargument(int32_t n)
{
    // Arguments count from 0, but the instruction's first operand is not one of them, hence the +1
    // and the limit of nbparam - 1. With nbparam 4, n may be 0 to 2 and selects param[1] to
    // param[3]. Without a running class or instruction there is no operand to return.
    const zu_tkosinstruction* ins = ptr_tkos.thread.instruction;
    if (!ptr_tkos.thread.klass || !ins || n < 0 || n >= ins->nbparam - 1) return nullptr;
    return ins->param + n + 1;
}

int32_t ggetargumenttype()
{
    const zu_tkosparam* p = callerargument(argint(0));
    return p ? kostype(p) : -1;
}

int32_t ggetargument()
{
    const zu_tkosparam* p = callerargument(argint(0));
    uint64_t raw = 0;
    // An operand with a kind of 0 or more has its value in a slot; a negative kind carries the
    // value in its own address field. The 64 bits are copied raw, with no conversion between
    // types.
    if (p) raw = p->kind >= 0 ? *kosslot(p) : uint64_t(p->address);
    // Argument 1 is written even when the operand does not exist; it then receives 0, and the
    // result -1 tells the two cases apart.
    zu_kos_setargument(1, &raw);
    return p ? 0 : -1;
}

int32_t ggetargumentstring()
{
    const int32_t n = argint(0);
    // The reader fills the script's buffer directly through the address in argument 1, so nothing
    // has to be written back afterwards.
    return zu_kos_getargumentstring(n, static_cast<char*>(argvoid(1)));
}

int32_t ggetargumentstringonly()
{
    const int32_t n = argint(0);
    return zu_kos_getargumentstringonly(n, static_cast<char*>(argvoid(1)));
}

int32_t ggetargumentint()
{
    int32_t v = 0;
    // Argument 0 is read before argument 1 is overwritten. The reader's status becomes the twin's
    // result, while v, still 0 if nothing was read, goes to the destination in either case.
    const int32_t r = zu_kos_getargumentint(argint(0), &v);
    zu_kos_setargumentint(1, v);
    return r;
}

int32_t ggetargumentfloat()
{
    float v = 0.0f;
    const int32_t r = zu_kos_getargumentfloat(argint(0), &v);
    zu_kos_setargumentfloat(1, v);
    return r;
}

int32_t ggetargumentlong()
{
    int32_t v = 0;
    const int32_t r = zu_kos_getargumentlong(argint(0), &v);
    zu_kos_setargumentlong(1, v);
    return r;
}

int32_t ggetargumentvoid()
{
    void* v = nullptr;
    const int32_t r = zu_kos_getargumentvoid(argint(0), &v);
    zu_kos_setargumentvoid(1, v);
    return r;
}

int32_t gsetargument()
{
    // The source is always operand 1, while argument 0 gives the destination; that is the reverse
    // of ggetargument. The raw bits are taken instead of using a typed reader, so the value keeps
    // its form whatever its type. A missing operand is passed on as 0.
    const zu_tkosparam* p = callerargument(1);
    uint64_t raw = 0;
    if (p) raw = p->kind >= 0 ? *kosslot(p) : uint64_t(p->address);
    return zu_kos_setargument(argint(0), &raw);
}

int32_t gsetargumentint() { return zu_kos_setargumentint(argint(0), argint(1)); }
int32_t gsetargumentfloat() { return zu_kos_setargumentfloat(argint(0), argfloat(1)); }
int32_t gsetargumentlong() { return zu_kos_setargumentlong(argint(0), arglong(1)); }
int32_t gsetargumentvoid() { return zu_kos_setargumentvoid(argint(0), argvoid(1)); }

// ---- snapshots -----------------------------------------------------------------------------

int32_t grestorenovoidclonedvar()
{
    zu_tkos* klass = argclass(0);
    const auto* buffer = static_cast<const uint8_t*>(argvoid(1));
    if (!klass) ZU_KOSERROR();
    // A missing buffer means nothing to restore and is not an error, while a null class is
    // reported.
    if (!buffer) return 0;
    for (int32_t n = 0; n < klass->nbvariable; ++n) {
        const int32_t g = klass->variable[n];
        // Address variables keep their present value, so a pointer from the time of the snapshot
        // does not replace the current one. The type tested is the one the variable has now.
        if (g < 0 || g >= ptr_tkos.nbvariable || ptr_tkos.variable[g].type == ZU_KOS_TYPE_ADDRESS) continue;
        // The cell is found by n, the position within the class, not by g, the index in the
        // machine's table. Skipped variables still occupy a cell: if position 1 is an address,
        // position 2 is still read at 2 * ZU_KOS_SLOTSIZE.
        std::memcpy(&ptr_tkos.variable[g].slot, buffer + size_t(n) * ZU_KOS_SLOTSIZE, ZU_KOS_SLOTSIZE);
    }
    return 0;
}

int32_t ggetnbclonedvar()
{
    zu_tkos* klass = argclass(0);
    if (!klass) ZU_KOSERROR();
    return klass->nbvariable;
}

int32_t ggetnamedclonedvar()
{
    zu_tkos* klass = argclass(0);
    char name[ZU_KOS_TEXTSIZE];
    // This name is read with zu_kos_getargumentstring, not with the stringonly reader used for
    // labels and variables.
    zu_kos_getargumentstring(1, name);
    if (!klass) ZU_KOSERROR();
    return zu_kos_getnamedclonedvar(klass, name);
}

// The snapshot cell at the position with the current type of its variable;
// false when the class, the buffer or the position does not give one.
struct Cell {
    // Points into the script's snapshot buffer, not to a copy, so writing through it changes the
    // snapshot.
    uint8_t* bytes;
    // Taken from the live variable table, because the cell itself stores only the value.
    int32_t type;
};

bool clonedcell(zu_tkos* klass, void* buffer, int32_t position, Cell* cell)
{
    // The class must not be null here; getcloned and setcloned both test it before calling. On
    // false the cell is left as the caller set it up.
    if (!buffer || position < 0 || position >= klass->nbvariable) return false;
    const int32_t g = klass->variable[position];
    if (g < 0 || g >= ptr_tkos.nbvariable) return false;
    cell->bytes = static_cast<uint8_t*>(buffer) + size_t(position) * ZU_KOS_SLOTSIZE;
    cell->type = ptr_tkos.variable[g].type;
    return true;
}

uint64_t cellslot(const Cell& c)
{
    uint64_t s = 0;
    // Copying bytes avoids assuming that the script's buffer is aligned for a 64-bit read.
    std::memcpy(&s, c.bytes, sizeof s);
    return s;
}

void setcellslot(const Cell& c, uint64_t s) { std::memcpy(c.bytes, &s, sizeof s); }

template <class T, class Read>
T getcloned(Read read)
{
    // Arguments 0 to 2 are class, buffer and position for both the readers and the writers; the
    // writers add the value as argument 3.
    zu_tkos* klass = argclass(0);
    void* buffer = argvoid(1);
    const int32_t position = argint(2);
    if (!klass) {
        zu_kostools_error(kKosTwinsSource, __LINE__);
        // T{} is 0, 0.0f or null depending on the instantiation. A null class is reported first,
        // whereas a bad buffer or position gives the same value silently.
        return T{};
    }
    Cell c{};
    return clonedcell(klass, buffer, position, &c) ? read(c.type, cellslot(c)) : T{};
}

int32_t ggetclonedvarint() { return getcloned<int32_t>(&kostypedint); }
float ggetclonedvarfloat() { return getcloned<float>(&kostypedfloat); }
int32_t ggetclonedvarlong()
{
    // The slot is first read as an address according to the variable's type and then narrowed to a
    // 32-bit long.
    return getcloned<int32_t>([](int32_t t, uint64_t s) { return kosintofaddress(kostypedaddress(t, s)); });
}
void* ggetclonedvarvoid()
{
    return getcloned<void*>([](int32_t t, uint64_t s) { return reinterpret_cast<void*>(kostypedaddress(t, s)); });
}

template <class Store>
int32_t setcloned(Store store)
{
    zu_tkos* klass = argclass(0);
    void* buffer = argvoid(1);
    const int32_t position = argint(2);
    if (!klass) ZU_KOSERROR();
    Cell c{};
    if (!clonedcell(klass, buffer, position, &c)) return 0;
    // The converter starts from the cell's present contents, and the cell is rewritten only if it
    // reports success. A refused conversion therefore leaves the snapshot unchanged, though the
    // script gets 0 either way.
    uint64_t s = cellslot(c);
    if (store(c.type, &s)) setcellslot(c, s);
    return 0;
}

int32_t gsetclonedvarint()
{
    const int32_t v = argint(3);
    return setcloned([v](int32_t t, uint64_t* s) { return kosslotofint(t, v, s); });
}
int32_t gsetclonedvarfloat()
{
    const float v = argfloat(3);
    return setcloned([v](int32_t t, uint64_t* s) { return kosslotoffloat(t, v, s); });
}
int32_t gsetclonedvarlong()
{
    const int32_t v = arglong(3);
    return setcloned([v](int32_t t, uint64_t* s) { return kosslotofaddress(t, kosaddressofint(v), s); });
}
int32_t gsetclonedvarvoid()
{
    const auto v = reinterpret_cast<uintptr_t>(argvoid(3));
    return setcloned([v](int32_t t, uint64_t* s) { return kosslotofaddress(t, v, s); });
}

// ---- data stack -------------------------------------------------------------------------------

int32_t gpushlong()
{
    const int32_t v = arglong(0);
    // A long goes on the data stack as an address entry; gpoplong undoes this by narrowing the
    // address again.
    return zu_kos_pushvoid(reinterpret_cast<void*>(kosaddressofint(v)));
}

// Pops the top entry, converted, into argument 0; the destination gets 0 on failure.
template <class Write>
int32_t kos_twins_pop(const char* message, Write write)
{
    zu_tkosmachine& m = ptr_tkos;
    // With no class loaded the pop fails without a message; an empty stack is reported. Both paths
    // still call write once, with an integer 0, so the script's variable never keeps a stale
    // value.
    if (m.nbclass == 0) {
        write(ZU_KOS_TYPE_INT, 0);
        return -1;
    }
    if (m.datadepth == 0) {
        kosreportline(message, 0, nullptr);
        write(ZU_KOS_TYPE_INT, 0);
        return -1;
    }
    // The depth is a count, so the top entry sits one below it: at depth 3 it drops to 2 and
    // data[2] is taken. The entry is copied out and already off the stack when write runs.
    const zu_tkosdata e = m.data[--m.datadepth];
    // The entry's own type goes along with its value, so the converter in the lambda can turn it
    // into the type being asked for, for example an integer entry popped as a float.
    write(e.type, e.value);
    return 0;
}

int32_t gpopint()
{
    return kos_twins_pop("Error: zu_kos_popint() stackdata empty",
               [](int32_t t, uint64_t v) { zu_kos_setargumentint(0, kostypedint(t, v)); });
}

int32_t gpopfloat()
{
    return kos_twins_pop("Error: zu_kos_popfloat() stackdata empty",
               [](int32_t t, uint64_t v) { zu_kos_setargumentfloat(0, kostypedfloat(t, v)); });
}

int32_t gpoplong()
{
    return kos_twins_pop("Error: zu_kos_popvoid() stackdata empty",
               [](int32_t t, uint64_t v) { zu_kos_setargumentlong(0, kosintofaddress(kostypedaddress(t, v))); });
}

int32_t gpopvoid()
{
    return kos_twins_pop("Error: zu_kos_popvoid() stackdata empty", [](int32_t t, uint64_t v) {
        zu_kos_setargumentvoid(0, reinterpret_cast<void*>(kostypedaddress(t, v)));
    });
}

// ---- the compiler's readers ------------------------------------------------------------------------

// Argument 0: the output buffer (512 bytes); 1: the line; 2: n.
template <int32_t (*Reader)(char*, const char*, int32_t)>
int32_t greader()
{
    auto* output = static_cast<char*>(argvoid(0));
    // The line is read into a zeroed local buffer and its last byte is forced to 0, so the reader
    // always finds an end, and an argument that could not be read counts as an empty line.
    char line[ZU_KOS_TEXTSIZE] = {};
    zu_kos_getargumentstring(1, line);
    line[ZU_KOS_TEXTSIZE - 1] = 0;
    if (!output) ZU_KOSERROR();
    // Reader is a template argument, which lets one twin serve both lexical functions. It writes
    // its result straight into the script's buffer.
    return Reader(output, line, argint(2));
}

// ---- run ---------------------------------------------------------------------------------------

int32_t gexecute()
{
    zu_tkos* klass = argclass(0);
    const int32_t label = argint(1);
    const int32_t d = argint(2);
    const float f = argfloat(3);
    void* a = argvoid(4);
    if (!klass) ZU_KOSERROR();
    // The script gives the float before the address, but zu_kos_execute takes the address first,
    // so the last two arguments change places here.
    return zu_kos_execute(klass, label, d, a, f);
}

// The letters describe the arguments in the order the twin reads them: "aaif" for
// gsetclonedvarfloat is class, buffer, position and float value. Longs are declared with "a", the
// same letter as addresses, and twins whose result is a long use zu_kosbindinglongrow. If a twin's
// argument order changes, its letters must change with it.
const zu_tkosbinding kKosTwinsBindings[] = {
    // module
    ZU_KOSBIND(kKosTwinsSource, zu_kos_ginstall),
    ZU_KOSBIND(kKosTwinsSource, zu_kos_install),
    ZU_KOSBIND(kKosTwinsSource, zu_kos_uninstall),
    ZU_KOSBIND(kKosTwinsSource, zu_kos_getparentclass),
    ZU_KOSBIND(kKosTwinsSource, zu_kos_setparentclass),
    // line readers and field tokenizer
    ZU_KOSBIND(kKosTwinsSource, zu_kos_readrawline),
    ZU_KOSBIND(kKosTwinsSource, zu_kos_unicodereadrawline),
    ZU_KOSBIND(kKosTwinsSource, zu_kos_readvirtualrawline),
    ZU_KOSBIND(kKosTwinsSource, zu_kos_unicodereadvirtualrawline),
    ZU_KOSBIND(kKosTwinsSource, zu_kos_readwbtexteditorline),
    ZU_KOSBIND(kKosTwinsSource, zu_kos_readline),
    ZU_KOSBIND(kKosTwinsSource, zu_kos_unicodereadline),
    ZU_KOSBIND(kKosTwinsSource, zu_kos_readvirtualline),
    ZU_KOSBIND(kKosTwinsSource, zu_kos_unicodereadvirtualline),
    ZU_KOSBIND(kKosTwinsSource, zu_kos_getfield),
    ZU_KOSBIND(kKosTwinsSource, zu_kos_unicodegetfield),
    zu_kosbindingrow("zu_kos_lexicalgetsymbol", &greader<zu_kos_lexicalgetsymbol>, "asi"),
    zu_kosbindingrow("zu_kos_lexicalgetexpression", &greader<zu_kos_lexicalgetexpression>, "asi"),
    // compiler and precompiled headers
    ZU_KOSBIND(kKosTwinsSource, zu_kos_precompile),
    ZU_KOSBIND(kKosTwinsSource, zu_kos_loadprecompiledheader),
    ZU_KOSBIND(kKosTwinsSource, zu_kos_saveprecompiledheader),
    ZU_KOSBIND(kKosTwinsSource, zu_kos_finishprecompilation),
    ZU_KOSBIND(kKosTwinsSource, zu_kos_compile),
    // class files
    ZU_KOSBIND(kKosTwinsSource, zu_kos_load),
    ZU_KOSBIND(kKosTwinsSource, zu_kos_loadchunck),
    zu_kosbindingrow("zu_kos_save", &gsave, "as"),
    zu_kosbindingrow("zu_kos_savechunck", &gsavechunck, "ai"),
    zu_kosbindingrow("zu_kos_saveall", &gsaveall, "s"),
    zu_kosbindingrow("zu_kos_saveallchunck", &gsaveallchunck, "i"),
    ZU_KOSBIND(kKosTwinsSource, zu_kos_free),
    ZU_KOSBIND(kKosTwinsSource, zu_kos_freelink),
    ZU_KOSBIND(kKosTwinsSource, zu_kos_addref),
    ZU_KOSBIND(kKosTwinsSource, zu_kos_getref),
    ZU_KOSBIND(kKosTwinsSource, zu_kos_optimizememory),
    ZU_KOSBIND(kKosTwinsSource, zu_kos_optimizememorylink),
    ZU_KOSBIND(kKosTwinsSource, zu_kos_optimizememoryall),
    // class registry, breakpoints, labels
    ZU_KOSBIND(kKosTwinsSource, zu_kos_getnbclass),
    ZU_KOSBIND(kKosTwinsSource, zu_kos_getindexedclass),
    ZU_KOSBIND(kKosTwinsSource, zu_kos_getnamedclass),
    ZU_KOSBIND(kKosTwinsSource, zu_kos_getclassname),
    zu_kosbindingrow("zu_kos_getcurrentclass", &ggetcurrentclass, "aaii"),
    ZU_KOSBIND(kKosTwinsSource, zu_kos_getnblink),
    ZU_KOSBIND(kKosTwinsSource, zu_kos_getlink),
    zu_kosbindingrow("zu_kos_getnbadress", &ggetnbadress, "a"),
    zu_kosbindingrow("zu_kos_setuserbreakpoint", &gsetuserbreakpoint, "ai"),
    ZU_KOSBIND(kKosTwinsSource, zu_kos_setbreakpoint),
    ZU_KOSBIND(kKosTwinsSource, zu_kos_resetnbexecutedinstruction),
    ZU_KOSBIND(kKosTwinsSource, zu_kos_getnbexecutedinstruction),
    ZU_KOSBIND(kKosTwinsSource, zu_kos_disassemble),
    ZU_KOSBIND(kKosTwinsSource, zu_kos_disassembletofile),
    zu_kosbindingrow("zu_kos_getlabeladress", &ggetlabeladress, "as"),
    // binding
    zu_kosbindingrow("zu_kos_registerintfunction", &gregister<ZU_KOS_RETURN_INT>, "asa"),
    zu_kosbindingrow("zu_kos_registerfloatfunction", &gregister<ZU_KOS_RETURN_FLOAT>, "asa"),
    zu_kosbindingrow("zu_kos_registerlongfunction", &gregister<ZU_KOS_RETURN_LONG>, "asa"),
    zu_kosbindingrow("zu_kos_registervoidfunction", &gregister<ZU_KOS_RETURN_VOID>, "asa"),
    zu_kosbindingrow("zu_kos_modifyconstint", &gmodifyconst<ZU_KOS_RETURN_INT>, "asi"),
    zu_kosbindingrow("zu_kos_modifyconstfloat", &gmodifyconst<ZU_KOS_RETURN_FLOAT>, "asf"),
    zu_kosbindingrow("zu_kos_modifyconstlong", &gmodifyconst<ZU_KOS_RETURN_LONG>, "asa"),
    zu_kosbindingrow("zu_kos_modifyconstvoid", &gmodifyconst<ZU_KOS_RETURN_VOID>, "asa"),
    // variables and result registers
    ZU_KOSBIND(kKosTwinsSource, zu_kos_getnbvariable),
    zu_kosbindingrow("zu_kos_getnamedvariable", &ggetnamedvariable, "as"),
    ZU_KOSBIND(kKosTwinsSource, zu_kos_getvariablename),
    zu_kosbindingrow("zu_kos_getvariabletype", &ggetvariabletype, "as"),
    ZU_KOSBIND(kKosTwinsSource, zu_kos_getindexedvariabletype),
    ZU_KOSBIND(kKosTwinsSource, zu_kos_getvariableint),
    ZU_KOSBIND(kKosTwinsSource, zu_kos_getvariablefloat),
    zu_kosbindinglongrow("zu_kos_getvariablelong", &ggetvariablelong, "i"),
    ZU_KOSBIND(kKosTwinsSource, zu_kos_getvariablevoid),
    zu_kosbindingrow("zu_kos_setvariableint", &gsetvariableint, "ii"),
    zu_kosbindingrow("zu_kos_setvariablefloat", &gsetvariablefloat, "if"),
    zu_kosbindingrow("zu_kos_setvariablelong", &gsetvariablelong, "ia"),
    zu_kosbindingrow("zu_kos_setvariablevoid", &gsetvariablevoid, "ia"),
    ZU_KOSBIND(kKosTwinsSource, zu_kos_getvariabledresult),
    ZU_KOSBIND(kKosTwinsSource, zu_kos_getvariablefresult),
    zu_kosbindinglongrow("zu_kos_getvariablelresult", &ggetvariablelresult, ""),
    ZU_KOSBIND(kKosTwinsSource, zu_kos_getvariablearesult),
    // call arguments
    zu_kosbindingrow("zu_kos_getargumenttype", &ggetargumenttype, "i"),
    zu_kosbindingrow("zu_kos_getargument", &ggetargument, "ia"),
    zu_kosbindingrow("zu_kos_getargumentstringonly", &ggetargumentstringonly, "ia"),
    zu_kosbindingrow("zu_kos_getargumentstring", &ggetargumentstring, "ia"),
    zu_kosbindingrow("zu_kos_getargumentint", &ggetargumentint, "ii"),
    zu_kosbindingrow("zu_kos_getargumentfloat", &ggetargumentfloat, "if"),
    zu_kosbindingrow("zu_kos_getargumentlong", &ggetargumentlong, "ia"),
    zu_kosbindingrow("zu_kos_getargumentvoid", &ggetargumentvoid, "ia"),
    zu_kosbindingrow("zu_kos_setargument", &gsetargument, "ia"),
    zu_kosbindingrow("zu_kos_setargumentint", &gsetargumentint, "ii"),
    zu_kosbindingrow("zu_kos_setargumentfloat", &gsetargumentfloat, "if"),
    zu_kosbindingrow("zu_kos_setargumentlong", &gsetargumentlong, "ia"),
    zu_kosbindingrow("zu_kos_setargumentvoid", &gsetargumentvoid, "ia"),
    ZU_KOSBIND(kKosTwinsSource, zu_kos_pluginargumentbegin),
    ZU_KOSBIND(kKosTwinsSource, zu_kos_pluginargumentend),
    ZU_KOSBIND(kKosTwinsSource, zu_kos_ispluginargument),
    // variable snapshots
    ZU_KOSBIND(kKosTwinsSource, zu_kos_getsizeclonedvar),
    ZU_KOSBIND(kKosTwinsSource, zu_kos_restoreclonedvar),
    zu_kosbindingrow("zu_kos_restorenovoidclonedvar", &grestorenovoidclonedvar, "aa"),
    ZU_KOSBIND(kKosTwinsSource, zu_kos_clonevar),
    zu_kosbindingrow("zu_kos_getnbclonedvar", &ggetnbclonedvar, "a"),
    zu_kosbindingrow("zu_kos_getnamedclonedvar", &ggetnamedclonedvar, "as"),
    zu_kosbindingrow("zu_kos_getclonedvarint", &ggetclonedvarint, "aai"),
    zu_kosbindingrow("zu_kos_setclonedvarint", &gsetclonedvarint, "aaii"),
    zu_kosbindingrow("zu_kos_getclonedvarfloat", &ggetclonedvarfloat, "aai"),
    zu_kosbindingrow("zu_kos_setclonedvarfloat", &gsetclonedvarfloat, "aaif"),
    zu_kosbindinglongrow("zu_kos_getclonedvarlong", &ggetclonedvarlong, "aai"),
    zu_kosbindingrow("zu_kos_setclonedvarlong", &gsetclonedvarlong, "aaia"),
    zu_kosbindingrow("zu_kos_getclonedvarvoid", &ggetclonedvarvoid, "aai"),
    zu_kosbindingrow("zu_kos_setclonedvarvoid", &gsetclonedvarvoid, "aaia"),
    // data stack
    ZU_KOSBIND(kKosTwinsSource, zu_kos_pushint),
    ZU_KOSBIND(kKosTwinsSource, zu_kos_pushfloat),
    zu_kosbindingrow("zu_kos_pushlong", &gpushlong, "a"),
    ZU_KOSBIND(kKosTwinsSource, zu_kos_pushvoid),
    zu_kosbindingrow("zu_kos_popint", &gpopint, "i"),
    zu_kosbindingrow("zu_kos_popfloat", &gpopfloat, "f"),
    zu_kosbindingrow("zu_kos_poplong", &gpoplong, "a"),
    zu_kosbindingrow("zu_kos_popvoid", &gpopvoid, "a"),
    // status and run
    ZU_KOSBIND(kKosTwinsSource, zu_kos_displaystatus),
    zu_kosbindingrow("zu_kos_execute", &gexecute, "aiifa"),
};

}  // namespace

void zu_kos_ginstall(zu_tkos* klass)
{
    // The row count is taken from the table itself, so adding a binding needs no second edit.
    zu_kos_registerbindings(klass, kKosTwinsBindings, std::size(kKosTwinsBindings));
}
