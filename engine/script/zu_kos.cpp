// The script machine's state, installation, console lines, class registry,
// freeing and memory optimisation.
#include "zu_kos.h"

#include <cstring>
#include <string>

#include "zu_field.h"
#include "zu_kos_internal.h"
#include "zu_kosimports.h"
#include "zu_kosline.h"
#include "zu_kostools.h"
#include "zu_mem.h"
#include "zu_plugin.h"
#include "zu_profile.h"
#include "zu_report.h"
#include "zu_str.h"
#include "zu_stringarray.h"
#include "zu_sys.h"
#include "zu_xarray.h"

// Holds the script machine's one state record and manages the memory behind it. Classes, link
// groups, the global variable table and both stacks hang off ptr_tkos, and a class names its
// variables by index into that shared table, so freeing one class changes indices held by the
// others. A free first drops a reference; at the last one the class is unbound, leaves its link
// groups and the class list, gives up its variables and is destroyed, and the remaining classes
// are bound again. Around this, the code reports errors with line and file, grows tables on
// demand, answers lookups and trades names for memory.
zu_tkosmachine ptr_tkos;

namespace {

constexpr const char* kKosSource = ZU_KOS_SOURCE;

// ---- console ---------------------------------------------------------------------

void addline(char* buffer, const char* prefix, int32_t line)
{
    // The number follows the prefix directly, so "$d" with 5 gives "$d5" and "Line:" with 4 gives
    // "Line:4". The buffer has no size check here; callers pass ZU_KOS_TEXTSIZE bytes.
    zu_str_copy(buffer, prefix);
    zu_str_appenddec(buffer, line);
}

// ---- hooks into lower modules ---------------------------------------------------

void progressrunner(void* klass, int32_t label, const char* text)
{
    // The text travels on the data stack, so it must be pushed before the run starts; the label is
    // passed on as the instruction index to start from.
    zu_kos_pushvoid(const_cast<char*>(text));
    zu_kos_execute(static_cast<zu_tkos*>(klass), label, 0, nullptr, 0.0f);
}

// What the lower floors read of the script machine.
const zu_tkosimports kKosImports = {
    .ispluginargument = &zu_kos_ispluginargument,
    .pluginargumentbegin = &zu_kos_pluginargumentbegin,
    .pluginargumentend = &zu_kos_pluginargumentend,
    .pluginreaders = {
        reinterpret_cast<void*>(&zu_kos_getargumentstringonly),
        reinterpret_cast<void*>(&zu_kos_getargumentstring),
        reinterpret_cast<void*>(&zu_kos_getargumentint),
        reinterpret_cast<void*>(&zu_kos_getargumentfloat),
        reinterpret_cast<void*>(&zu_kos_getargumentvoid),
        reinterpret_cast<void*>(&zu_kos_setargumentint),
        reinterpret_cast<void*>(&zu_kos_setargumentfloat),
        reinterpret_cast<void*>(&zu_kos_setargumentvoid),
    },
    .progressrunner = &progressrunner,
    .getnbexecutedinstruction = &zu_kos_getnbexecutedinstruction,
    .resetnbexecutedinstruction = &zu_kos_resetnbexecutedinstruction,
};

// The toolkit's text documents that hold the class sources (null until registered).
void freesource(zu_tkos* klass)
{
    const zu_tfieldtext* documents = zu_field_gettext();
    // The document can be freed only through the registered operations. The pointer is cleared
    // either way, so a second call finds nothing left to free.
    if (klass->source && documents) documents->free(klass->source);
    klass->source = nullptr;
}

// ---- link groups ---------------------------------------------------------------------

bool ingroup(const zu_tkoslink& group, const zu_tkos* klass)
{
    for (int32_t m = 0; m < group.nbclass; ++m)
        if (group.klass[m] == klass) return true;
    return false;
}

// A class may belong to several groups; the lowest index wins, and the link queries,
// zu_kos_freelink and zu_kos_optimizememorylink all work on that group alone. Answers -1 for null
// and for a class in no group.
int32_t firstgroup(const zu_tkos* klass)
{
    if (!klass) return -1;
    for (int32_t g = 0; g < ptr_tkos.nblink; ++g)
        if (ingroup(ptr_tkos.link[g], klass)) return g;
    return -1;
}

// Later groups move down by one, so group indices above g are stale afterwards. The member array
// is freed with the group; a caller that still needs it must take the pointer and null the field
// first, as zu_kos_freelink does.
void removegroup(int32_t g)
{
    zu_tkoslink& group = ptr_tkos.link[g];
    if (group.klass) zu_mem_deallocdebug(group.klass, kKosSource, __LINE__);
    for (int32_t i = g + 1; i < ptr_tkos.nblink; ++i) ptr_tkos.link[i - 1] = ptr_tkos.link[i];
    --ptr_tkos.nblink;
    if (ptr_tkos.nblink == 0) {
        zu_mem_deallocdebug(ptr_tkos.link, kKosSource, __LINE__);
        ptr_tkos.link = nullptr;
    }
}

// Removes the class from every link group except skip (a group index or -1),
// dropping groups that become empty. A class loaded several times is a member
// of several groups; none may keep it once it is freed.
void removefromgroups(const zu_tkos* klass, int32_t skip)
{
    // Runs from the last group down because removegroup shifts only the groups above g, which have
    // been visited already. An upward walk would step over the group that moves into the freed
    // place.
    for (int32_t g = ptr_tkos.nblink - 1; g >= 0; --g) {
        if (g == skip) continue;
        zu_tkoslink& group = ptr_tkos.link[g];
        int32_t kept = 0;
        // Compacts the members in place: every entry but the class is copied down to the next kept
        // position, so the order survives and repeated entries of the class all go.
        for (int32_t m = 0; m < group.nbclass; ++m)
            if (group.klass[m] != klass) group.klass[kept++] = group.klass[m];
        const bool changed = kept != group.nbclass;
        group.nbclass = kept;
        // Only a group emptied by this call is dropped; one that held no members before is left as
        // it was.
        if (changed && kept == 0) removegroup(g);
    }
}

// ---- freeing ----------------------------------------------------------------------------

// Removes the class's variables from the global table, lowering every larger
// index held by any class.
void removevariables(zu_tkos* klass)
{
    for (int32_t n = 0; n < klass->nbvariable; ++n) {
        // The index is read afresh on each turn because earlier turns may have lowered it. With
        // variables 384 and 386, removing 384 turns 386 into 385, and the next turn then removes
        // 385, which is the right cell.
        const int32_t v = klass->variable[n];
        if (v < 0 || v >= ptr_tkos.nbvariable) continue;
        zu_stringarray_deletestring(ptr_tkos.variablename, v);
        for (int32_t c = 0; c < ptr_tkos.nbclass; ++c) {
            zu_tkos* k = ptr_tkos.klass[c];
            for (int32_t i = 0; i < k->nbvariable; ++i)
                if (k->variable[i] > v) --k->variable[i];
        }
        // The class is already off the class list when release calls this, so the loop above does
        // not reach its own indices. They are lowered here; were the class still listed, they
        // would be lowered twice.
        for (int32_t i = 0; i < klass->nbvariable; ++i)
            if (klass->variable[i] > v) --klass->variable[i];
        // The cells close up just as the names did, so that a name and its cell keep the same
        // index.
        for (int32_t i = v + 1; i < ptr_tkos.nbvariable; ++i) ptr_tkos.variable[i - 1] = ptr_tkos.variable[i];
        --ptr_tkos.nbvariable;
        kosvariablechanged();
    }
}

// Steps 2 to 5 and 7 of a free: off the class list, its variables out of the
// table, everything released.
void release(zu_tkos* klass)
{
    if (ptr_tkos.breakclass == klass) ptr_tkos.breakclass = nullptr;
    // Leaving the class list has to come before removevariables, which lowers the indices of
    // listed classes and of this class separately. kosdestroyclass comes last because the variable
    // list is still read until then.
    zu_kos_deletecontainer(klass);
    removevariables(klass);
    kosdestroyclass(klass);
}

// Removing variables shifts the cells that bound operands point to, so the remaining classes are
// bound again. Without any class the whole table goes, registers included, and the rebinding loop
// has nothing to do.
void afterfree()
{
    if (ptr_tkos.nbclass == 0) kosfreevariables();
    kosrebindall();
}

// ---- optimisation --------------------------------------------------------------------

void replacenames(zu_tstringarray* names, int32_t count, const char* keep)
{
    if (!names) return;
    const int32_t n = zu_stringarray_getnbstring(names);
    for (int32_t i = 0; i < n && i < count; ++i) {
        const char* t = zu_stringarray_getstring(names, i);
        // Only whether keep is null matters, not its text. With it, names without "@" stay
        // readable and can still be looked up; without it, every name in range is replaced.
        if (keep && t && zu_str_find(t, "@") < 0) continue;
        zu_stringarray_replacestring(names, i, keep ? "@unreferenced" : "unreferenced");
    }
    zu_stringarray_usehashlist(names, 0);
}

// Builds a new symbol table holding only the string operands' texts, then points those operands
// into it. Without memory for the new table the class is left unchanged.
void optimize(zu_tkos* klass)
{
    zu_tstringarray* symbols = zu_stringarray_new();
    if (!symbols) return;
    // Inserted first so that it takes index 0, which all operands other than strings share from
    // now on.
    zu_stringarray_insertstring(symbols, "unreferenced");
    for (int32_t i = 0; i < klass->nbinstruction; ++i) {
        zu_tkosinstruction& ins = klass->instruction[i];
        for (int32_t p = 0; p < ins.nbparam; ++p) {
            zu_tkosparam& param = ins.param[p];
            if (param.kind != ZU_KOS_KIND_STRING) {
                param.symbol = 0;
                continue;
            }
            // kossymbol still reads the old table here, which is why that table is freed only
            // after this loop.
            param.symbol = zu_stringarray_insertstring(symbols, kossymbol(klass, &param));
        }
    }
    if (klass->symbol) zu_stringarray_free(klass->symbol);
    klass->symbol = symbols;
    zu_stringarray_usehashlist(symbols, 0);
    // The old texts are gone, so string operands need new addresses. This waits until the new
    // table is complete and attached to the class, because kossymbol now has to find the texts
    // there.
    for (int32_t i = 0; i < klass->nbinstruction; ++i) {
        zu_tkosinstruction& ins = klass->instruction[i];
        for (int32_t p = 0; p < ins.nbparam; ++p) {
            zu_tkosparam& param = ins.param[p];
            if (param.kind != ZU_KOS_KIND_STRING) continue;
            const char* t = kossymbol(klass, &param);
            // The address skips the first 8 characters but never passes the end: a size of 12
            // gives t + 8, a size of 5 gives t + 5, where the text ends.
            const uintptr_t a = reinterpret_cast<uintptr_t>(zu_str_getsize(t) >= 8 ? t + 8 : t + zu_str_getsize(t));
            param.address = a;
            param.intvalue = kosintofaddress(a);
            param.floatvalue = static_cast<float>(a);
        }
    }
    replacenames(klass->labelname, klass->nblabel, "@");
    replacenames(klass->stringtablename, klass->nbstringtable, nullptr);
    replacenames(klass->wordtablename, klass->nbwordtable, nullptr);
    replacenames(klass->bytetablename, klass->nbbytetable, nullptr);
    zu_stringarray_usehashlist(ptr_tkos.variablename, 0);
    freesource(klass);
}

}  // namespace

// ---- console lines -----------------------------------------------------------------

std::string kosplaceline(const char* prefix, int32_t line, const char* file)
{
    char buffer[ZU_KOS_TEXTSIZE];
    addline(buffer, prefix, line);
    std::string where = buffer;
    if (file) where += std::string(" in \"") + file + "\"";
    return where;
}

// The last text may be any extra line, not just a class name; zu_kos_error passes its own text
// through it. Null leaves the line out.
void kosreportline(const char* message, int32_t line, const char* classname, const char* file)
{
    zu_report_printcolor(message, zu_color::kRed);
    zu_report_printcolor(kosplaceline("Line:", line, file).c_str(), zu_color::kRed);
    if (classname) zu_report_printcolor(classname, zu_color::kRed);
}

// The index comes from the distance between the running instruction and the start of its class's
// array, so both must belong to the same class. Answers null while nothing runs.
const char* koscurrentsourcefile()
{
    const zu_tkosthread& t = ptr_tkos.thread;
    if (!t.klass || !t.instruction) return nullptr;
    return zu_kos_getsourcefile(t.klass, static_cast<int32_t>(t.instruction - t.klass->instruction));
}

// Also works outside a run: the line is then 0, the class name empty and no file is named.
void kosreportcurrent(const char* message)
{
    const zu_tkosthread& t = ptr_tkos.thread;
    const int32_t line = t.klass && t.instruction ? t.instruction->line : 0;
    kosreportline(message, line, t.klass ? t.klass->name : "", koscurrentsourcefile());
}

// Silent unless debug mode is on, so code that warns must go on correctly without the message
// being seen.
void koswarncurrent(const char* message)
{
    if (zu_sys_getdebugmode() != 0) kosreportcurrent(message);
}

void koswarn(const char* message)
{
    if (zu_sys_getdebugmode() != 0) kosreportline(message, 0, nullptr);
}

void zu_kos_error(const char* message, const char* text, int32_t line)
{
    // A text gathered from several files: the line is named with its file.
    const zu_tkoscompilerstate& c = ptr_tkos.compiler;
    // Both fields must be set before a file is named. Since this is the compiler's state and not
    // the running thread's, the file is the one being compiled.
    if (!c.origins || !c.sourcefile) {
        kosreportline(message, line, text);
        return;
    }
    zu_report_printcolor(message, zu_color::kRed);
    zu_report_printcolor(kosplaceline("Line:", line, c.sourcefile).c_str(), zu_color::kRed);
    if (text) zu_report_printcolor(text, zu_color::kRed);
}

// ---- stacks and tables --------------------------------------------------------------

void kossetstackcap(int32_t cap)
{
    // Capacity only grows; a smaller or equal request does nothing. If the reallocation fails, the
    // old stack and capacity stay in force. The new entries are zeroed, and growing may move the
    // stack, so pointers into it do not survive this call.
    zu_tkosmachine& m = ptr_tkos;
    if (cap <= m.stackcap) return;
    auto* s = static_cast<int32_t*>(zu_mem_reallocdebug(m.stack, uint32_t(cap) * 4u, kKosSource, __LINE__));
    if (!s) return;
    std::memset(s + m.stackcap, 0, size_t(cap - m.stackcap) * 4u);
    m.stack = s;
    m.stackcap = cap;
}

void kossetdatacap(int32_t cap)
{
    zu_tkosmachine& m = ptr_tkos;
    // Follows the same rules as kossetstackcap, with zu_tkosdata entries in place of ints.
    if (cap <= m.datacap) return;
    auto* d = static_cast<zu_tkosdata*>(
        zu_mem_reallocdebug(m.data, uint32_t(cap) * uint32_t(sizeof(zu_tkosdata)), kKosSource, __LINE__));
    if (!d) return;
    std::memset(static_cast<void*>(d + m.datacap), 0, size_t(cap - m.datacap) * sizeof(zu_tkosdata));
    m.data = d;
    m.datacap = cap;
}

void kosgrowstack(int32_t need)
{
    const zu_tkosmachine& m = ptr_tkos;
    // Grows by a quarter, or to exactly what is needed if that is more. A full stack of 256
    // becomes 320; one of 3 gains nothing from the quarter and becomes 4; an empty one becomes
    // need.
    const int32_t cap = m.stackcap + m.stackcap / 4;
    kossetstackcap(cap < m.stackdepth + need ? m.stackdepth + need : cap);
}

void kosgrowdata(int32_t need)
{
    const zu_tkosmachine& m = ptr_tkos;
    // Same growth rule as kosgrowstack, measured against the depth of the data stack.
    const int32_t cap = m.datacap + m.datacap / 4;
    kossetdatacap(cap < m.datadepth + need ? m.datadepth + need : cap);
}

// A full stack is not an error: it is reported if a warning text is given and debug mode is on,
// then grown by at least one entry, and the push goes ahead.
void kospushstack(int32_t value, const char* warning)
{
    if (ptr_tkos.stackdepth >= ptr_tkos.stackcap) {
        if (warning) koswarncurrent(warning);
        kosgrowstack(1);
    }
    ptr_tkos.stack[ptr_tkos.stackdepth++] = value;
}

// Answers the new variable's index, or -1 when the table cannot grow. No check is made for an
// existing variable of the same name. Growth may move the table, so addresses of slots taken
// earlier can become stale.
int32_t kosaddvariable(const char* name, int32_t type, uint64_t slot)
{
    zu_tkosmachine& m = ptr_tkos;
    kosvariablechanged();
    if (!m.variablename) m.variablename = zu_stringarray_new();
    if (m.nbvariable >= m.capvariable) {
        // The first block of 512 cells holds the 384 registers and leaves 128 for class variables;
        // after that the capacity doubles to 1024, 2048 and so on.
        const int32_t cap = m.capvariable < 64 ? 512 : m.capvariable * 2;
        auto* v = static_cast<zu_tkosvariable*>(
            zu_mem_reallocdebug(m.variable, uint32_t(cap) * uint32_t(sizeof(zu_tkosvariable)), kKosSource, __LINE__));
        if (!v) return -1;
        m.variable = v;
        m.capvariable = cap;
    }
    // The name is inserted only once the cell is certain to exist, so a failed growth leaves names
    // and cells in step.
    zu_stringarray_insertstring(m.variablename, name);
    zu_tkosvariable& cell = m.variable[m.nbvariable];
    cell = zu_tkosvariable{};
    cell.type = type;
    cell.slot = slot;
    return m.nbvariable++;
}

// Registers must occupy the first indices, so they are made only in an empty table. Register n
// sits at 3n for $d, 3n + 1 for $f and 3n + 2 for $a; $f5 is variable 16.
void koscreateregisters()
{
    if (ptr_tkos.nbvariable != 0) return;
    char name[ZU_KOS_TEXTSIZE];
    for (int32_t n = 0; n < ZU_KOS_NBREGISTER; ++n) {
        addline(name, "$d", n);
        kosaddvariable(name, ZU_KOS_TYPE_INT, 0);
        addline(name, "$f", n);
        kosaddvariable(name, ZU_KOS_TYPE_FLOAT, 0);
        addline(name, "$a", n);
        kosaddvariable(name, ZU_KOS_TYPE_ADDRESS, 0);
    }
}

// Takes the registers away too, so koscreateregisters has to run before the next class uses them.
void kosfreevariables()
{
    zu_tkosmachine& m = ptr_tkos;
    if (m.variable) zu_mem_deallocdebug(m.variable, kKosSource, __LINE__);
    if (m.variablename) zu_stringarray_free(m.variablename);
    m.variable = nullptr;
    m.variablename = nullptr;
    m.nbvariable = 0;
    m.capvariable = 0;
    kosvariablechanged();
}

// The class goes to the end, which makes load order the search order of zu_kos_getnamedclass. If
// the array cannot grow, the class is not listed.
void kosappendclass(zu_tkos* klass)
{
    zu_tkosmachine& m = ptr_tkos;
    if (m.nbclass >= m.capclass) {
        const int32_t cap = m.capclass < 8 ? 16 : m.capclass * 2;
        auto* k = static_cast<zu_tkos**>(
            zu_mem_reallocdebug(m.klass, uint32_t(cap) * uint32_t(sizeof(zu_tkos*)), kKosSource, __LINE__));
        if (!k) return;
        m.klass = k;
        m.capclass = cap;
    }
    m.klass[m.nbclass++] = klass;
}

// Frees what the record owns and then the record, but does not touch the class list, the link
// groups or the global variables. release handles the list and the variables beforehand;
// zu_kos_reset discards those tables whole.
void kosdestroyclass(zu_tkos* klass)
{
    auto freeblock = [](void* p) {
        if (p) zu_mem_deallocdebug(p, ZU_KOS_SOURCE, __LINE__);
    };
    auto freenames = [](zu_tstringarray* a) {
        if (a) zu_stringarray_free(a);
    };
    freeblock(klass->label);
    freenames(klass->labelname);
    freenames(klass->symbol);
    if (klass->instruction) {
        // Operands have three possible owners: one shared block, the compiler's chunks, or a block
        // for each instruction. Only in the last case may they be freed one by one, since
        // otherwise the pointers lead into the middle of larger blocks.
        if (!klass->paramblock && !klass->paramchunks)
            for (int32_t i = 0; i < klass->nbinstruction; ++i) freeblock(klass->instruction[i].param);
        freeblock(klass->instruction);
    }
    freeblock(klass->paramblock);
    kosfreeparamchunks(klass);
    freeblock(klass->variable);
    freeblock(klass->stringtable);
    freenames(klass->stringtablename);
    freeblock(klass->stringdata);
    freeblock(klass->wordtable);
    freenames(klass->wordtablename);
    freeblock(klass->worddata);
    freeblock(klass->bytetable);
    freenames(klass->bytetablename);
    freeblock(klass->bytedata);
    freenames(klass->sourcefile);
    freesource(klass);
    // The owner is told while the record still exists, because the parent and its callback are
    // read from it.
    zu_owner_notify(klass);
    zu_mem_deallocdebug(klass, kKosSource, __LINE__);
}

void kosrebindall()
{
    for (int32_t c = 0; c < ptr_tkos.nbclass; ++c) zu_kos_compilesetreference(ptr_tkos.klass[c]);
}

// Never answers null, so callers can use the text without a check; a missing class or name gives
// an empty text.
const char* kossymbol(const zu_tkos* klass, const zu_tkosparam* param)
{
    const char* t = klass ? zu_stringarray_getstring(klass->symbol, param->symbol) : nullptr;
    return t ? t : "";
}

// ---- module ---------------------------------------------------------------------------

void zu_kos_link()
{
    // The table is registered before the plug-in driver refreshes its argument readers, which are
    // part of that table.
    zu_kosimports_set(&kKosImports);
    zu_plugin_updatereaders();
}

void zu_kos_install() { zu_kos_reset(); }

void zu_kos_uninstall()
{
    // The classes stay; a class table that no longer holds one is given back,
    // so that a program that ran scripts stops with nothing of the machine's.
    zu_tkosmachine& m = ptr_tkos;
    // The stacks and the variable table already go with the last class, in zu_kos_deletecontainer
    // and afterfree; the class array outlives them and is freed here.
    if (m.nbclass != 0 || !m.klass) return;
    zu_mem_deallocdebug(m.klass, kKosSource, __LINE__);
    m.klass = nullptr;
    m.capclass = 0;
}

// Destroys every class whatever its reference count, so class pointers held elsewhere are invalid
// afterwards. No unlinking or rebinding is needed because all the tables go together.
void zu_kos_reset()
{
    koscompilerreset();
    zu_tkosmachine& m = ptr_tkos;
    for (int32_t c = 0; c < m.nbclass; ++c) kosdestroyclass(m.klass[c]);
    if (m.klass) zu_mem_deallocdebug(m.klass, kKosSource, __LINE__);
    for (int32_t g = 0; g < m.nblink; ++g)
        if (m.link[g].klass) zu_mem_deallocdebug(m.link[g].klass, kKosSource, __LINE__);
    if (m.link) zu_mem_deallocdebug(m.link, kKosSource, __LINE__);
    kosfreevariables();
    if (m.stack) zu_mem_deallocdebug(m.stack, kKosSource, __LINE__);
    if (m.data) zu_mem_deallocdebug(m.data, kKosSource, __LINE__);
    if (m.thread.strings) zu_xarray_freedebug(m.thread.strings, kKosSource, __LINE__);
    // The fresh record also clears the pack password, the break mode and the instruction count, so
    // a password has to be set again after a reset.
    m = zu_tkosmachine{};
}

void zu_kos_setpackpassword(const char* password) { zu_str_copy(ptr_tkos.password, password); }

// ---- class registry -------------------------------------------------------------------

int32_t zu_kos_getnbclass() { return ptr_tkos.nbclass; }

zu_tkos* zu_kos_getindexedclass(int32_t n)
{
    return n >= 0 && n < ptr_tkos.nbclass ? ptr_tkos.klass[n] : nullptr;
}

int32_t kosclassindex(const zu_tkos* klass)
{
    for (int32_t c = 0; c < ptr_tkos.nbclass; ++c)
        if (ptr_tkos.klass[c] == klass) return c;
    return -1;
}

// When several loaded classes share a name, the one that comes first in the class list is found.
zu_tkos* zu_kos_getnamedclass(const char* name)
{
    if (!name) return nullptr;
    for (int32_t c = 0; c < ptr_tkos.nbclass; ++c)
        if (zu_str_cmpcase(ptr_tkos.klass[c]->name, name) == 0) return ptr_tkos.klass[c];
    return nullptr;
}

const char* zu_kos_getclassname(zu_tkos* klass) { return klass ? klass->name : nullptr; }

// Leaves every output untouched when nothing runs, so callers should set them beforehand. The name
// buffer must hold ZU_KOS_TEXTSIZE bytes.
void zu_kos_getcurrentclass(char* name, zu_tkos** klass, int32_t* index, int32_t* line)
{
    const zu_tkosthread& t = ptr_tkos.thread;
    if (ptr_tkos.nbclass == 0 || !t.klass) return;
    if (name) zu_str_copy(name, t.klass->name);
    if (klass) *klass = t.klass;
    if (index) *index = t.index;
    if (line) *line = t.instruction ? t.instruction->line : 0;
}

const char* zu_kos_getsourcefile(zu_tkos* klass, int32_t index)
{
    if (!klass || !klass->sourcefile || index < 0 || index >= klass->nbinstruction) return nullptr;
    // The last run that begins at or before the instruction.
    zu_tstringarray* runs = klass->sourcefile;
    // Halves the range until low counts the runs that start at or before index, which needs the
    // starts in ascending order. With runs starting at 0, 10 and 25, index 12 ends with low at 2,
    // so run 1 is the answer. A low of 0 means that index lies before the first run.
    int32_t low = 0, high = zu_stringarray_getnbstring(runs);
    while (low < high) {
        const int32_t middle = low + (high - low) / 2;
        if (zu_stringarray_getuservalue(runs, middle) <= index) low = middle + 1;
        else high = middle;
    }
    return low > 0 ? zu_stringarray_getstring(runs, low - 1) : nullptr;
}

// Counts the class itself too, so a class loaded alone gives 1; 0 means that it is in no group.
int32_t zu_kos_getnblink(zu_tkos* klass)
{
    const int32_t g = firstgroup(klass);
    return g < 0 ? 0 : ptr_tkos.link[g].nbclass;
}

zu_tkos* zu_kos_getlink(zu_tkos* klass, int32_t m)
{
    const int32_t g = firstgroup(klass);
    if (g < 0 || m < 0 || m >= ptr_tkos.link[g].nbclass) return nullptr;
    return ptr_tkos.link[g].klass[m];
}

int32_t zu_kos_getlabeladress(zu_tkos* klass, const char* name)
{
    if (!klass || !name) return -1;
    // Names and label records run in parallel, so the name's position picks the record; the range
    // check covers a name that has no record.
    const int32_t i = zu_stringarray_getstringindex(klass->labelname, name);
    return i >= 0 && i < klass->nblabel ? klass->label[i].index : -1;
}

void zu_kos_setbreakpoint() { ptr_tkos.breakmode = ZU_KOS_BREAK_STOP; }
void zu_kos_resetnbexecutedinstruction() { ptr_tkos.nbexecuted = 0; }
uint32_t zu_kos_getnbexecutedinstruction() { return ptr_tkos.nbexecuted; }

// ---- references and freeing ---------------------------------------------------------

// zu_kos_getparentclass, _setparentclass, _addref (answers 0) and _getref.
ZU_OWNER_OPERATIONS(zu_kos, zu_tkos, zu_tkosdeletecallback)

void zu_kos_deletecontainer(zu_tkos* klass)
{
    zu_tkosmachine& m = ptr_tkos;
    // Closes the gap so that the load order is kept. A class that is not listed changes nothing
    // here, but the stack check below still follows.
    for (int32_t c = 0; c < m.nbclass; ++c) {
        if (m.klass[c] != klass) continue;
        for (int32_t i = c + 1; i < m.nbclass; ++i) m.klass[i - 1] = m.klass[i];
        --m.nbclass;
        break;
    }
    // The stacks are shared by all classes and are released only when none is left.
    if (m.nbclass > 0) return;
    // A left-over stack is reported and the console shown through the report
    // sink's view (the toolkit's console while it is installed).
    const bool leftover = (m.data && m.datadepth != 0) || m.stackdepth != 0;
    if (m.data && m.datadepth != 0) zu_kos_error("Error: zu_kos_deletecontainer() stackdata not empty", "No classes", 0);
    if (m.stackdepth != 0) zu_kos_error("Error: zu_kos_deletecontainer() stack not empty", "No classes", 0);
    if (leftover) zu_report_showconsole();
    if (m.stack) zu_mem_deallocdebug(m.stack, kKosSource, __LINE__);
    if (m.data) zu_mem_deallocdebug(m.data, kKosSource, __LINE__);
    m.stack = nullptr;
    m.data = nullptr;
    // Capacity and depth drop to 0 together with the pointers, so that the next push grows a new
    // stack instead of writing through null.
    m.stackcap = m.stackdepth = 0;
    m.datacap = m.datadepth = 0;
}

void zu_kos_free(zu_tkos* klass)
{
    // While other holders remain, only the count drops and the class stays linked, bound and
    // listed.
    if (!zu_owner_release(klass)) return;
    kosunbindfrom(klass);
    // Every group has to forget the class before release frees the record, or a later link query
    // would hand out a dead pointer.
    removefromgroups(klass, -1);
    release(klass);
    afterfree();
}

void zu_kos_freelink(zu_tkos* klass)
{
    const int32_t g = firstgroup(klass);
    if (g < 0) return;
    // The group goes first; its members are then released one by one, each
    // also leaving any other group that still lists it.
    zu_tkos** members = ptr_tkos.link[g].klass;
    const int32_t n = ptr_tkos.link[g].nbclass;
    // Nulling the field passes the member array to this function; otherwise removegroup would free
    // it before the loop below has read it. Pointer and count are copied first because removegroup
    // shifts the group records.
    ptr_tkos.link[g].klass = nullptr;
    removegroup(g);
    for (int32_t i = 0; i < n; ++i) {
        zu_tkos* member = members[i];
        // A member with other holders loses one reference and its place in this group, but stays
        // loaded.
        if (!zu_owner_release(member)) continue;
        // A class can be listed twice in the group. Once it is to be freed, its later entries are
        // cleared so that the loop does not touch the record again.
        for (int32_t j = i + 1; j < n; ++j)
            if (members[j] == member) members[j] = nullptr;
        kosunbindfrom(member);
        removefromgroups(member, -1);
        release(member);
    }
    if (members) zu_mem_deallocdebug(members, kKosSource, __LINE__);
    // Done once after the whole group, since each earlier rebinding would be overtaken by the next
    // member's removal.
    afterfree();
}

void zu_kos_optimizememory(zu_tkos* klass)
{
    if (klass) optimize(klass);
}

// Covers only the first group that holds the class and does nothing for a class in no group.
void zu_kos_optimizememorylink(zu_tkos* klass)
{
    const int32_t g = firstgroup(klass);
    if (g < 0) return;
    for (int32_t i = 0; i < ptr_tkos.link[g].nbclass; ++i) optimize(ptr_tkos.link[g].klass[i]);
}

void zu_kos_optimizememoryall()
{
    for (int32_t c = 0; c < ptr_tkos.nbclass; ++c) optimize(ptr_tkos.klass[c]);
}

// ---- facade -------------------------------------------------------------------------------

zu_kos::zu_kos(zu_tkos* record) : record_(record) { zu_kos_setparentclass(record, this, &zu_kos::deleteclass); }

// Runs as the record's delete callback, so the facade must have been created with new. It leaves
// the record alone, which kosdestroyclass frees right after the callback.
void zu_kos::deleteclass(void* object) { delete static_cast<zu_kos*>(object); }

int32_t zu_kos::getfield(char* destination, const char* line, int32_t n) { return zu_kos_getfield(destination, line, n); }
