// Binding: turning operand names into kinds and addresses, late linking
// between classes, gathering operands, and registering native functions.
//
// A first binding (flag bit 1 clear) resolves every name; a re-binding keeps
// what is bound to the class itself (labels, strings, data entries, native
// sites), resolves variables by name again and searches the classes that
// stand after the class, outside its link group, for names still unresolved.
// Two choices of this implementation:
//   - a loaded class keeps the stored values of its numeric constants even
//     when their names are gone (a class read without symbol names, or one
//     saved after zu_kos_optimizememory);
//   - an operand bound to a class that is freed, or to a variable that went
//     with it, falls back to its unresolved form (the constant 0, or the
//     unresolved call of callkosfunction) before the re-binding, so nothing
//     keeps pointing into freed memory.
#include <cstring>

#include "zu_kos_internal.h"
#include "zu_kosbinder.h"
#include "zu_mem.h"
#include "zu_plugin.h"
#include "zu_str.h"
#include "zu_stringarray.h"

namespace {

constexpr const char* kKosBindSource = ZU_KOS_SOURCE;

char kos_bind_lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
bool kos_bind_isdigit(char c) { return c >= '0' && c <= '9'; }

// True when text begins with prefix, without regard to ASCII case.
bool startscase(const char* text, const char* prefix)
{
    for (; *prefix; ++text, ++prefix)
        if (!*text || kos_bind_lower(*text) != kos_bind_lower(*prefix)) return false;
    return true;
}

bool samecase(const char* a, const char* b) { return zu_str_cmpcase(a, b) == 0; }

void setvalues(zu_tkosparam* p, int32_t kind, int32_t i, float f, uintptr_t a)
{
    p->kind = kind;
    p->intvalue = i;
    p->floatvalue = f;
    p->address = a;
}

void setzero(zu_tkosparam* p) { setvalues(p, ZU_KOS_KIND_INT, 0, 0.0f, 0); }
void setaddress(zu_tkosparam* p, int32_t kind, uintptr_t a) { setvalues(p, kind, kosintofaddress(a), float(a), a); }
void setindexed(zu_tkosparam* p, int32_t kind, int32_t i, uintptr_t a) { setvalues(p, kind, i, float(i), a); }

int32_t kos_bind_lookup(zu_tstringarray* names, int32_t count, const char* name)
{
    const int32_t i = zu_stringarray_getstringindex(names, name);
    return i >= 0 && i < count ? i : -1;
}

// Addresses of a class's labels and data entries; 0 when the index or the
// stored offset lies outside the class.
uintptr_t instructionat(const zu_tkos* k, int32_t index)
{
    return index >= 0 && index <= k->nbinstruction ? reinterpret_cast<uintptr_t>(k->instruction + index) : 0;
}

uintptr_t stringentry(const zu_tkos* k, int32_t e)
{
    if (e < 0 || e >= k->nbstringtable) return 0;
    const int32_t o = k->stringtable[e];
    return o >= 0 && o <= k->nbstringdata && k->stringdata ? reinterpret_cast<uintptr_t>(k->stringdata + o) : 0;
}

uintptr_t wordentry(const zu_tkos* k, int32_t e)
{
    if (e < 0 || e >= k->nbwordtable) return 0;
    const int32_t c = k->wordtable[e];
    return c >= 0 && c <= k->nbworddata && k->worddata ? reinterpret_cast<uintptr_t>(k->worddata + c) : 0;
}

uintptr_t byteentry(const zu_tkos* k, int32_t e)
{
    if (e < 0 || e >= k->nbbytetable) return 0;
    const int32_t o = k->bytetable[e];
    return o >= 0 && o <= k->nbbytedata && k->bytedata ? reinterpret_cast<uintptr_t>(k->bytedata + o) : 0;
}

int32_t owngroup(const zu_tkos* k)
{
    for (int32_t g = 0; g < ptr_tkos.nblink; ++g)
        for (int32_t m = 0; m < ptr_tkos.link[g].nbclass; ++m)
            if (ptr_tkos.link[g].klass[m] == k) return g;
    return -1;
}

// What one binding pass knows about its class.
struct Pass {
    zu_tkos* klass;
    bool resolved;
    bool bound;
    int32_t group;
    int32_t position;
    // The class under compilation: its label names are looked up through
    // the compiler's index (the very answers of the table's own lookup).
    bool indexed = false;

    // The classes a name may resolve to: all of them on a first binding; on a
    // re-binding those outside the own group at or after the class.
    bool searchable(int32_t c) const
    {
        if (!bound) return true;
        if (c < position) return false;
        if (group < 0) return true;
        const zu_tkoslink& g = ptr_tkos.link[group];
        for (int32_t m = 0; m < g.nbclass; ++m)
            if (g.klass[m] == ptr_tkos.klass[c]) return false;
        return true;
    }
};

// Kinds a re-binding resolves again by name.
bool rebindable(int32_t kind)
{
    return kind >= 0 || kind == ZU_KOS_KIND_INT || kind == ZU_KOS_KIND_FLOAT || kind == ZU_KOS_KIND_ADDRESS ||
           (kind <= ZU_KOS_KIND_CLASS && kind >= ZU_KOS_KIND_CLASSBYTEENTRY) || kind < ZU_KOS_KIND_CALLLABEL;
}

// Rule 1: numbers of a class not resolved yet.
void bindnumber(zu_tkosparam* p, const char* t, char f)
{
    const bool dot = std::strchr(t, '.') != nullptr;
    p->kind = (kos_bind_isdigit(f) && dot) ? ZU_KOS_KIND_FLOAT : ZU_KOS_KIND_INT;
    p->intvalue = zu_str_dectoint(t);
    p->floatvalue = zu_str_dectofloat(t);
    p->address = kosaddressofint(zu_str_dectolong(t));
    if (zu_ftoi(p->floatvalue) != p->intvalue && dot) p->kind = ZU_KOS_KIND_FLOAT;
}

// Rule 3, operand 1 of callkosfunction: a label of another class.
void bindcall(const Pass& pass, zu_tkosinstruction* ins, const char* t)
{
    zu_tkosparam* target = ins->param;
    zu_tkosparam* label = ins->param + 1;
    for (int32_t c = 0; c < ptr_tkos.nbclass; ++c) {
        if (!pass.searchable(c)) continue;
        zu_tkos* k = ptr_tkos.klass[c];
        const int32_t n = zu_str_getsize(k->name);
        if (n == 0 || !startscase(t, k->name) || t[n] != ':' || t[n + 1] != ':') continue;
        const int32_t l = kos_bind_lookup(k->labelname, k->nblabel, t + n + 2);
        if (l < 0) continue;
        const uintptr_t a = reinterpret_cast<uintptr_t>(k);
        setvalues(target, ZU_KOS_KIND_CALLCLASS, kosintofaddress(a), float(a), a);
        const int32_t index = k->label[l].index;
        setindexed(label, ZU_KOS_KIND_CALLLABEL, index, instructionat(k, index));
    }
}

// Rule 5: names of the class itself, on a first binding.
void bindown(const Pass& pass, zu_tkosparam* p, const char* t, char f)
{
    zu_tkos* k = pass.klass;
    const bool r = pass.resolved;
    if ((r && p->kind == ZU_KOS_KIND_STRING) || (!r && f == 's' && startscase(t, "string::"))) {
        static const char empty[1] = "";
        const char* text = startscase(t, "string::") ? t + 8 : empty;
        setaddress(p, ZU_KOS_KIND_STRING, reinterpret_cast<uintptr_t>(text));
        return;
    }
    if ((r && p->kind == ZU_KOS_KIND_THIS) || (!r && f == 't' && samecase(t, "this"))) {
        setaddress(p, ZU_KOS_KIND_THIS, reinterpret_cast<uintptr_t>(k));
        return;
    }
    if (f == 's' && samecase(t, "sizeof::long")) {
        setindexed(p, ZU_KOS_KIND_INT, ZU_KOS_LONGSIZE, ZU_KOS_LONGSIZE);
        return;
    }
    if (f == 's' && samecase(t, "sizeof::void")) {
        setindexed(p, ZU_KOS_KIND_INT, ZU_KOS_VOIDSIZE, ZU_KOS_VOIDSIZE);
        return;
    }
    struct Table {
        int32_t kind;
        zu_tstringarray* names;
        int32_t count;
        uintptr_t (*entry)(const zu_tkos*, int32_t);
    };
    const Table tables[] = {
        {ZU_KOS_KIND_STRINGENTRY, k->stringtablename, k->nbstringtable, &stringentry},
        {ZU_KOS_KIND_WORDENTRY, k->wordtablename, k->nbwordtable, &wordentry},
        {ZU_KOS_KIND_BYTEENTRY, k->bytetablename, k->nbbytetable, &byteentry},
    };
    for (const Table& table : tables) {
        int32_t e = -1;
        if (r && p->kind == table.kind) e = p->intvalue;
        else if (!r) e = kos_bind_lookup(table.names, table.count, t);
        else continue;
        if (e < 0) continue;
        const uintptr_t a = table.entry(k, e);
        if (a) setindexed(p, table.kind, e, a);
        else setzero(p);
        return;
    }
    // Numbers of a loaded class keep their stored values.
    if (r && (p->kind == ZU_KOS_KIND_INT || p->kind == ZU_KOS_KIND_FLOAT)) return;
    setzero(p);
}

// Rule 6: a variable of the class, then a global one. True when bound.
bool bindvariable(const Pass& pass, zu_tkosparam* p, const char* t)
{
    if (!*t || !ptr_tkos.variablename) return false;
    char name[ZU_KOS_TEXTSIZE];
    zu_str_copy(name, pass.klass->name);
    zu_str_append(name, "::");
    zu_str_append(name, t);
    int32_t v = kos_bind_lookup(ptr_tkos.variablename, ptr_tkos.nbvariable, name);
    if (v < 0) v = kos_bind_lookup(ptr_tkos.variablename, ptr_tkos.nbvariable, t);
    if (v < 0) return false;
    zu_tkosvariable& cell = ptr_tkos.variable[v];
    if (cell.type >= 3) {
        cell.type = ZU_KOS_TYPE_ADDRESS;
        kosvariablechanged();
    }
    setvalues(p, v, cell.type, float(v), reinterpret_cast<uintptr_t>(&cell.slot));
    return true;
}

// Rule 7: a name of another class.
void bindother(const Pass& pass, zu_tkosparam* p, const char* t, char f)
{
    for (int32_t c = 0; c < ptr_tkos.nbclass; ++c) {
        if (!pass.searchable(c)) continue;
        zu_tkos* k = ptr_tkos.klass[c];
        if (f == 'c' && startscase(t, "class::") && samecase(t + 7, k->name)) {
            setaddress(p, ZU_KOS_KIND_CLASS, reinterpret_cast<uintptr_t>(k));
            return;
        }
        const int32_t n = zu_str_getsize(k->name);
        if (n == 0 || f != kos_bind_lower(k->name[0]) || !startscase(t, k->name) || t[n] != ':' || t[n + 1] != ':')
            continue;
        const char* m = t + n + 2;
        if (const int32_t l = kos_bind_lookup(k->labelname, k->nblabel, m); l >= 0) {
            const int32_t index = k->label[l].index;
            setindexed(p, ZU_KOS_KIND_CLASSLABEL, index, instructionat(k, index));
            return;
        }
        if (const int32_t e = kos_bind_lookup(k->stringtablename, k->nbstringtable, m); e >= 0) {
            setindexed(p, ZU_KOS_KIND_CLASSSTRINGENTRY, e, stringentry(k, e));
            return;
        }
        if (const int32_t e = kos_bind_lookup(k->wordtablename, k->nbwordtable, m); e >= 0) {
            setindexed(p, ZU_KOS_KIND_CLASSWORDENTRY, e, wordentry(k, e));
            return;
        }
        if (const int32_t e = kos_bind_lookup(k->bytetablename, k->nbbytetable, m); e >= 0) {
            setindexed(p, ZU_KOS_KIND_CLASSBYTEENTRY, e, byteentry(k, e));
            return;
        }
    }
}

void bindparam(const Pass& pass, zu_tkosinstruction* ins, int32_t index)
{
    zu_tkosparam* p = ins->param + index;
    const char* t = kossymbol(pass.klass, p);
    const char f = kos_bind_lower(t[0]);
    zu_tkos* k = pass.klass;

    if (!pass.resolved) bindnumber(p, t, f);

    // The call sites come before the numbers' early return: a native function
    // or a class is only ever what a registration or a class look-up puts
    // there, never a number written in the class (a loaded class keeps the
    // stored values of its numbers, which would otherwise be called).
    if (ins->opcode == ZU_KOS_OP_CALLCFUNCTION && index == 0) {
        if (!pass.bound) setvalues(p, ZU_KOS_KIND_NATIVE, -1, -1.0f, 0);
        return;
    }
    if (ins->opcode == ZU_KOS_OP_CALLKOSFUNCTION && index == 0) {
        if (!pass.bound && p->kind < 0) setvalues(p, ZU_KOS_KIND_CALLCLASS, -1, -1.0f, 0);
        return;
    }
    if (kos_bind_isdigit(f) || f == '-') return;
    if (ins->opcode == ZU_KOS_OP_CALLKOSFUNCTION && index == 1) {
        if (!pass.bound && p->kind < 0) setvalues(p, ZU_KOS_KIND_CALLLABEL, -1, -1.0f, 0);
        if (p->kind >= 0) return;
        bindcall(pass, ins, t);
        return;
    }

    if (!pass.resolved) {
        int32_t l = pass.indexed ? koslabellookup(k, t) : kos_bind_lookup(k->labelname, k->nblabel, t);
        if (l >= k->nblabel) l = -1;
        if (l >= 0) {
            const int32_t target = k->label[l].index;
            setindexed(p, ZU_KOS_KIND_LABEL, target, instructionat(k, target));
            return;
        }
    } else if (p->kind == ZU_KOS_KIND_LABEL) {
        const uintptr_t a = instructionat(k, p->intvalue);
        if (a) p->address = a;
        else setzero(p);
        return;
    }

    if (!pass.bound) {
        bindown(pass, p, t, f);
        if (p->kind != ZU_KOS_KIND_INT && p->kind != ZU_KOS_KIND_FLOAT) return;
    }

    if (!rebindable(p->kind)) return;
    if (bindvariable(pass, p, t)) return;
    // A variable that is gone leaves the operand unresolved.
    if (p->kind >= 0) setzero(p);
    bindother(pass, p, t, f);
}

bool inside(uintptr_t a, const void* base, size_t bytes)
{
    const auto b = reinterpret_cast<uintptr_t>(base);
    return base && a >= b && a <= b + bytes;
}

int32_t registerfunction(zu_tkos* klass, const char* name, void* function, int32_t type)
{
    if (!klass) {
        zu_plugin_callbackinsert(name, function, 0);
        return -1;
    }
    return kospatchnamed(klass, name, type, 0.0f, reinterpret_cast<uintptr_t>(function));
}

}  // namespace

void zu_kos_compilesetreference(zu_tkos* klass)
{
    if (!klass) return;
    Pass pass{klass, (klass->flags & ZU_KOS_FLAG_RESOLVED) != 0, (klass->flags & ZU_KOS_FLAG_BOUND) != 0,
              owngroup(klass), kosclassindex(klass)};
    if (pass.position < 0) pass.position = 0;
    if (klass == ptr_tkos.compiler.compiledclass && !pass.resolved) {
        kosindexlabels(klass);
        pass.indexed = true;
    }
    for (int32_t i = 0; i < klass->nbinstruction; ++i) {
        zu_tkosinstruction* ins = klass->instruction + i;
        for (int32_t p = 0; p < ins->nbparam; ++p) bindparam(pass, ins, p);
        if (kosvalidinstruction(ins->opcode, ins->nbparam)) {
            ins->execute = ptr_tkoscompiler[ins->opcode].execute;
        } else {
            ins->execute = &kosexecbad;
            if (!pass.bound) zu_kos_error("Internal error", "In function zu_kos_compilesetreference(), error #0", 0);
        }
        kosselectform(ins, klass);
    }
    kosjoinforms(klass);
    if (klass->instruction) {
        klass->instruction[klass->nbinstruction].execute = &kosexecclose;
        klass->instruction[klass->nbinstruction].form = ZU_KOS_FORM_NONE;
    }
    klass->flags |= ZU_KOS_FLAG_RESOLVED | ZU_KOS_FLAG_BOUND;
}

zu_tkos* zu_kos_compilestockparam(zu_tkos* klass)
{
    if (!klass || klass->paramblock) return klass;
    int64_t total = 0;
    for (int32_t i = 0; i < klass->nbinstruction; ++i) total += klass->instruction[i].nbparam;
    // Without room for one block the operands stay in their own blocks.
    if (total == 0 || total * int64_t(sizeof(zu_tkosparam)) > INT32_MAX ||
        !zu_mem_canalloc(uint32_t(total * int64_t(sizeof(zu_tkosparam)))))
        return klass;
    auto* block = static_cast<zu_tkosparam*>(
        zu_mem_allocdebug(uint32_t(total * int64_t(sizeof(zu_tkosparam))), kKosBindSource, __LINE__));
    if (!block) return klass;
    zu_tkosparam* next = block;
    for (int32_t i = 0; i < klass->nbinstruction; ++i) {
        zu_tkosinstruction& ins = klass->instruction[i];
        if (ins.nbparam > 0) std::memcpy(next, ins.param, size_t(ins.nbparam) * sizeof(zu_tkosparam));
        if (ins.param && !klass->paramchunks) zu_mem_deallocdebug(ins.param, kKosBindSource, __LINE__);
        ins.param = ins.nbparam > 0 ? next : nullptr;
        next += ins.nbparam;
    }
    klass->paramblock = block;
    kosfreeparamchunks(klass);
    return klass;
}

int32_t kospatchnamed(zu_tkos* klass, const char* name, int32_t i, float f, uintptr_t a)
{
    zu_tstringarray* symbols = klass ? klass->symbol : nullptr;
    // The plain form keeps no instruction and operand numbers.
    if (!symbols || !name || (symbols->flags & ZU_STRINGARRAY_PLAIN)) return -1;
    int32_t result = -1;
    const int32_t n = zu_stringarray_getnbstring(symbols);
    int32_t e = zu_stringarray_getstringindex(symbols, name);
    for (int32_t guard = 0; e >= 0 && guard < n; ++guard, e = zu_stringarray_getnextstringindex(symbols, e)) {
        const int32_t ins = zu_stringarray_getuservalue(symbols, e);
        const int32_t op = zu_stringarray_getuserid(symbols, e);
        if (ins < 0 || ins >= klass->nbinstruction || op < 0 || op >= klass->instruction[ins].nbparam) continue;
        zu_tkosparam& p = klass->instruction[ins].param[op];
        if (p.symbol != e) continue;
        p.intvalue = i;
        p.floatvalue = f;
        p.address = a;
        result = 0;
    }
    if (result == 0) kosselectforms(klass);
    return result;
}

void kosunbindfrom(zu_tkos* dead)
{
    const size_t code = size_t(dead->nbinstruction + 1) * sizeof(zu_tkosinstruction);
    for (int32_t c = 0; c < ptr_tkos.nbclass; ++c) {
        zu_tkos* k = ptr_tkos.klass[c];
        if (k == dead) continue;
        for (int32_t i = 0; i < k->nbinstruction; ++i) {
            zu_tkosinstruction& ins = k->instruction[i];
            for (int32_t o = 0; o < ins.nbparam; ++o) {
                zu_tkosparam* p = ins.param + o;
                const uintptr_t a = p->address;
                switch (p->kind) {
                case ZU_KOS_KIND_CALLCLASS:
                    if (a == reinterpret_cast<uintptr_t>(dead)) setvalues(p, ZU_KOS_KIND_CALLCLASS, -1, -1.0f, 0);
                    break;
                case ZU_KOS_KIND_CALLLABEL:
                    if (inside(a, dead->instruction, code)) setvalues(p, ZU_KOS_KIND_CALLLABEL, -1, -1.0f, 0);
                    break;
                case ZU_KOS_KIND_CLASS:
                    if (a == reinterpret_cast<uintptr_t>(dead)) setzero(p);
                    break;
                case ZU_KOS_KIND_CLASSLABEL:
                    if (inside(a, dead->instruction, code)) setzero(p);
                    break;
                case ZU_KOS_KIND_CLASSSTRINGENTRY:
                    if (inside(a, dead->stringdata, size_t(dead->nbstringdata))) setzero(p);
                    break;
                case ZU_KOS_KIND_CLASSWORDENTRY:
                    if (inside(a, dead->worddata, size_t(dead->nbworddata) * ZU_KOS_WORDCELLSIZE)) setzero(p);
                    break;
                case ZU_KOS_KIND_CLASSBYTEENTRY:
                    if (inside(a, dead->bytedata, size_t(dead->nbbytedata))) setzero(p);
                    break;
                default: break;
                }
            }
        }
        // The shortcuts were chosen for the operands as they were.
        kosselectforms(k);
    }
}

int32_t zu_kos_registerintfunction(zu_tkos* klass, const char* name, zu_tkosintfunction function)
{
    return registerfunction(klass, name, reinterpret_cast<void*>(function), ZU_KOS_RETURN_INT);
}

int32_t zu_kos_registerfloatfunction(zu_tkos* klass, const char* name, zu_tkosfloatfunction function)
{
    return registerfunction(klass, name, reinterpret_cast<void*>(function), ZU_KOS_RETURN_FLOAT);
}

int32_t zu_kos_registerlongfunction(zu_tkos* klass, const char* name, zu_tkoslongfunction function)
{
    return registerfunction(klass, name, reinterpret_cast<void*>(function), ZU_KOS_RETURN_LONG);
}

int32_t zu_kos_registervoidfunction(zu_tkos* klass, const char* name, zu_tkosvoidfunction function)
{
    return registerfunction(klass, name, reinterpret_cast<void*>(function), ZU_KOS_RETURN_VOID);
}

namespace {
zu_tkosbindingobserver s_bindingobserver = nullptr;
}  // namespace

void zu_kos_setbindingobserver(zu_tkosbindingobserver observer) { s_bindingobserver = observer; }

void zu_kos_registerbindings(zu_tkos* klass, const zu_tkosbinding* table, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        const zu_tkosbinding& row = table[i];
        if (s_bindingobserver) s_bindingobserver(&row);
        switch (row.result) {
        case ZU_KOS_RETURN_FLOAT: zu_kos_registerfloatfunction(klass, row.name, row.floatfunction); break;
        case ZU_KOS_RETURN_VOID: zu_kos_registervoidfunction(klass, row.name, row.voidfunction); break;
        case ZU_KOS_RETURN_LONG: zu_kos_registerlongfunction(klass, row.name, row.intfunction); break;
        default: zu_kos_registerintfunction(klass, row.name, row.intfunction); break;
        }
    }
}
