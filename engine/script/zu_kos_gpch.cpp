// Precompiled headers: the declarations of a source (defines, templates,
// typed constants, declared functions, types and fields, class types and
// class variables) in a chunk file, loaded into the compiler's tables before
// a source pass and saved from them after one.
//
// One chunk GPCH holds VERS, DEFI, TMPL, CONS, FUNC, TYPE, CLST and CLSL in
// that order. A text is an int n (its length plus one) and n bytes, the text
// and its zero. Saving writes only what the pass itself declared: each table
// from its header mark on.
//
// Older layouts still read (by the VERS value): below 5970 every field of a
// type has a second text after its name; below 5971 CLST is not read; below
// 5973 every type has a second int after its size. Below 5715, and above
// this engine's own version, the header is refused.
//
// The reader takes nothing on trust: every count is checked against the
// bytes left in its chunk, every text against the 512 bytes of a compiler
// line (and its terminating zero), every stored index against the tables it
// will point into. The whole header is read and checked before any table is
// touched, so a damaged header answers 0 with a report and leaves the tables
// as they were. Saving answers 0 when the file cannot be created, a write is
// short, or the file closed is not the size written.
#include <cstring>
#include <string>
#include <vector>

#include "zu_file.h"
#include "zu_filechunck.h"
#include "zu_kos_internal.h"
#include "zu_mem.h"
#include "zu_str.h"
#include "zu_stringarray.h"
#include "zu_version.h"
#include "zu_xarray.h"

namespace {

constexpr const char* kKosGpchSource = "zu_kos_compile";
constexpr int32_t kKosGpchLine = ZU_KOS_TEXTSIZE;
constexpr const char* kRoutine = "zu_kos_loadprecompiledheader() error: ";

// Version gates of the older layouts.
constexpr int32_t kOldest = 5715;
constexpr int32_t kFieldText = 5970;  // below: a second text per field
constexpr int32_t kClassTypes = 5971; // from: CLST is read
constexpr int32_t kTypeInt = 5973;    // below: a second int per type

zu_tkoscompilerstate& kos_gpch_state() { return ptr_tkos.compiler; }

int32_t count(zu_tstringarray* a) { return zu_stringarray_getnbstring(a); }
int32_t count(zu_txarray* a) { return zu_xarray_getnbcell(a); }

// ---- reading -------------------------------------------------------------------------------

// A chunk's body in memory, read with bounds.
struct KosGpchBody {
    std::vector<uint8_t> bytes;
    size_t at = 0;
    bool bad = false;

    size_t left() const { return bytes.size() - at; }
    int32_t readint()
    {
        if (bad || left() < 4) {
            bad = true;
            return 0;
        }
        const uint32_t v = uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
                           uint32_t(bytes[at + 3]) << 24;
        at += 4;
        return int32_t(v);
    }
    // A count of records each at least minsize bytes long.
    int32_t readcount(size_t minsize)
    {
        const int32_t n = readint();
        if (bad || n < 0 || uint64_t(n) * minsize > left()) {
            bad = true;
            return 0;
        }
        return n;
    }
    std::string readtext()
    {
        const int32_t n = readint();
        if (bad || n < 1 || n > kKosGpchLine || size_t(n) > left() || bytes[at + size_t(n) - 1] != 0) {
            bad = true;
            return {};
        }
        std::string text(reinterpret_cast<const char*>(&bytes[at]));
        at += size_t(n);
        return text;
    }
};

// The body of the sub-chunk with the tag inside the open GPCH: false when it
// is missing; a chunk that cannot be read whole marks the body bad.
bool readchunk(int32_t handle, int32_t limit, const char* tag, KosGpchBody& body)
{
    int32_t size = 0;
    if (zu_filechunck_openbody(handle, limit, tag, 0, &size) < 0) return false;
    body.bytes.assign(size > 0 ? size_t(size) : 0, 0);
    body.at = 0;
    if (size > 0 && zu_filechunck_read(handle, body.bytes.data(), size) != size) body.bad = true;
    zu_filechunck_close(handle);
    return true;
}

struct Template {
    std::string name, declaration;
    int32_t nbparam = 0;
    std::vector<std::string> body;
};
struct Function {
    int32_t kind = 0;
    std::string name, declaration;
    std::vector<int32_t> param;  // pairs: value kind, type index
};
struct Field {
    std::string name;
    int32_t access = 0, size = 0, offset = 0;
};
struct Type {
    std::string name;
    int32_t size = 0;
    std::vector<Field> fields;
};
struct Named {
    std::string name, value;
    int32_t number = 0;
};

// Everything one header holds, read and checked before it is applied.
struct Header {
    int32_t version = 0;
    std::vector<Named> defines, constants, classtypes, classvariables;
    std::vector<Template> templates;
    std::vector<Function> functions;
    std::vector<Type> types;
};

// Reads the sub-chunks of the open GPCH: false when one is damaged.
bool readheader(int32_t handle, int32_t limit, Header& h)
{
    const zu_tkoscompilerstate& c = kos_gpch_state();
    KosGpchBody b;
    if (readchunk(handle, limit, "DEFI", b)) {
        const int32_t n = b.readcount(10);
        for (int32_t i = 0; i < n && !b.bad; ++i) {
            Named d;
            d.name = b.readtext();
            d.value = b.readtext();
            h.defines.push_back(std::move(d));
        }
        if (b.bad) return false;
    }
    if (readchunk(handle, limit, "TMPL", b = KosGpchBody{})) {
        const int32_t n = b.readcount(18);
        for (int32_t i = 0; i < n && !b.bad; ++i) {
            Template t;
            t.name = b.readtext();
            t.declaration = b.readtext();
            t.nbparam = b.readint();
            const int32_t lines = b.readcount(5);
            if (t.nbparam < 0) b.bad = true;
            for (int32_t j = 0; j < lines && !b.bad; ++j) t.body.push_back(b.readtext());
            h.templates.push_back(std::move(t));
        }
        if (b.bad) return false;
    }
    // Types first counted, so the indices the other chunks store can be checked.
    const int32_t oldtypes = count(c.types);
    if (readchunk(handle, limit, "TYPE", b = KosGpchBody{})) {
        const int32_t n = b.readcount(13);
        for (int32_t i = 0; i < n && !b.bad; ++i) {
            Type t;
            t.name = b.readtext();
            t.size = b.readint();
            if (h.version < kTypeInt) b.readint();
            const int32_t fields = b.readcount(17);
            for (int32_t j = 0; j < fields && !b.bad; ++j) {
                Field f;
                f.name = b.readtext();
                if (h.version < kFieldText) b.readtext();
                f.access = b.readint();
                f.size = b.readint();
                f.offset = b.readint();
                t.fields.push_back(std::move(f));
            }
            h.types.push_back(std::move(t));
        }
        if (b.bad) return false;
    }
    const int64_t types = int64_t(oldtypes) + int64_t(h.types.size());
    for (const Type& t : h.types)
        for (const Field& f : t.fields)
            if (f.access < 0 || (f.access >= ZU_KOS_ACCESS_EMBEDDED && f.access - ZU_KOS_ACCESS_EMBEDDED >= types))
                return false;
    if (readchunk(handle, limit, "CONS", b = KosGpchBody{})) {
        const int32_t n = b.readcount(9);
        for (int32_t i = 0; i < n && !b.bad; ++i) {
            Named k;
            k.name = b.readtext();
            k.number = b.readint();
            if (k.number < 0 || k.number - 3 >= types) b.bad = true;
            h.constants.push_back(std::move(k));
        }
        if (b.bad) return false;
    }
    if (readchunk(handle, limit, "FUNC", b = KosGpchBody{})) {
        const int32_t n = b.readcount(18);
        for (int32_t i = 0; i < n && !b.bad; ++i) {
            Function f;
            f.kind = b.readint();
            f.name = b.readtext();
            f.declaration = b.readtext();
            const int32_t params = b.readcount(8);
            if (f.kind < ZU_KOS_FUNCTION_SCRIPT || f.kind > ZU_KOS_FUNCTION_KOSEXTERN) b.bad = true;
            for (int32_t j = 0; j < params && !b.bad; ++j) {
                const int32_t kind = b.readint();
                const int32_t type = b.readint();
                if (kind < 1 || kind > 3 || type < -1 || type >= types) b.bad = true;
                f.param.push_back(kind);
                f.param.push_back(type);
            }
            h.functions.push_back(std::move(f));
        }
        if (b.bad) return false;
    }
    int64_t classtypes = count(c.classtypenames);
    if (h.version >= kClassTypes && readchunk(handle, limit, "CLST", b = KosGpchBody{})) {
        const int32_t n = b.readcount(10);
        for (int32_t i = 0; i < n && !b.bad; ++i) {
            Named k;
            k.name = b.readtext();
            k.value = b.readtext();
            h.classtypes.push_back(std::move(k));
        }
        if (b.bad) return false;
        classtypes += int64_t(h.classtypes.size());
    }
    if (readchunk(handle, limit, "CLSL", b = KosGpchBody{})) {
        const int32_t n = b.readcount(9);
        for (int32_t i = 0; i < n && !b.bad; ++i) {
            Named k;
            k.name = b.readtext();
            k.number = b.readint();
            if (k.number < 0 || k.number >= classtypes) b.bad = true;
            h.classvariables.push_back(std::move(k));
        }
        if (b.bad) return false;
    }
    return true;
}

char* kos_gpch_copytext(const std::string& text)
{
    auto* copy = static_cast<char*>(zu_mem_clearallocdebug(uint32_t(text.size() + 1), kKosGpchSource, __LINE__));
    if (copy) std::memcpy(copy, text.c_str(), text.size());
    return copy;
}

// Appends what a checked header holds to the tables.
void applyheader(const Header& h)
{
    zu_tkoscompilerstate& c = kos_gpch_state();
    for (const Named& d : h.defines) {
        auto* value = static_cast<char*>(
            zu_xarray_insertcellenddebug(koscells(c.definevalues, kKosGpchLine), kKosGpchSource, __LINE__));
        if (!value) return;
        zu_str_copy(value, d.value.c_str());
        zu_stringarray_insertstring(kosnames(c.definenames), d.name.c_str());
    }
    for (const Template& t : h.templates) {
        auto* record = static_cast<zu_tkostemplate*>(
            zu_xarray_insertcellenddebug(koscells(c.templates, sizeof(zu_tkostemplate)), kKosGpchSource, __LINE__));
        if (!record) return;
        record->declaration = kos_gpch_copytext(t.declaration);
        record->nbparam = t.nbparam;
        record->body = zu_xarray_newfastarraydebug(kKosGpchLine, kKosGpchSource, __LINE__);
        for (const std::string& line : t.body) {
            auto* cell = static_cast<char*>(zu_xarray_insertcellenddebug(record->body, kKosGpchSource, __LINE__));
            if (cell) zu_str_copy(cell, line.c_str());
        }
        zu_stringarray_insertstring(kosnames(c.templatenames), t.name.c_str());
    }
    for (const Named& k : h.constants) {
        zu_tstringarray* a = kosnames(c.constnames);
        zu_stringarray_setuservalue(a, zu_stringarray_insertstring(a, k.name.c_str()), k.number);
    }
    for (const Function& f : h.functions) {
        auto* record = static_cast<zu_tkosfunction*>(
            zu_xarray_insertcellenddebug(koscells(c.functions, sizeof(zu_tkosfunction)), kKosGpchSource, __LINE__));
        if (!record) return;
        record->kind = f.kind;
        record->declaration = kos_gpch_copytext(f.declaration);
        record->nbparam = int32_t(f.param.size() / 2);
        record->param = nullptr;
        if (!f.param.empty()) {
            record->param = static_cast<int32_t*>(
                zu_mem_allocdebug(uint32_t(f.param.size() * sizeof(int32_t)), kKosGpchSource, __LINE__));
            if (record->param) std::memcpy(record->param, f.param.data(), f.param.size() * sizeof(int32_t));
            else record->nbparam = 0;
        }
        zu_stringarray_insertstring(kosnames(c.functionnames), f.name.c_str());
    }
    for (const Type& t : h.types) {
        auto* record = static_cast<zu_tkostype*>(
            zu_xarray_insertcellenddebug(koscells(c.types, sizeof(zu_tkostype)), kKosGpchSource, __LINE__));
        if (!record) return;
        const int32_t index = count(c.types) - 1;
        record->size = t.size;
        record->field = zu_xarray_newfastarraydebug(sizeof(zu_tkosfield), kKosGpchSource, __LINE__);
        zu_stringarray_insertstring(kosnames(c.typenames), t.name.c_str());
        char sizename[kKosGpchLine];
        kosjoin(sizename, "sizeof::", t.name.c_str());
        zu_stringarray_insertstring(kosnames(c.typesizenames), sizename);
        for (const Field& f : t.fields) {
            auto* field =
                static_cast<zu_tkosfield*>(zu_xarray_insertcellenddebug(record->field, kKosGpchSource, __LINE__));
            if (!field) break;
            zu_tstringarray* a = kosnames(c.fieldnames);
            const int32_t entry = zu_stringarray_insertstring(a, f.name.c_str());
            zu_stringarray_setuservalue(a, entry, index);
            zu_stringarray_setuserid(a, entry, count(record->field) - 1);
            *field = zu_tkosfield{entry, f.access, f.size, f.offset};
        }
    }
    for (const Named& k : h.classtypes) {
        zu_stringarray_insertstring(kosnames(c.classtypenames), k.name.c_str());
        zu_stringarray_insertstring(kosnames(c.classtypeclasses), k.value.c_str());
    }
    for (const Named& k : h.classvariables) {
        zu_tstringarray* a = kosnames(c.classvariables);
        zu_stringarray_setuservalue(a, zu_stringarray_insertstring(a, k.name.c_str()), k.number);
    }
}

int32_t refuse(const char* why)
{
    char text[kKosGpchLine];
    kosjoin(text, kRoutine, why);
    zu_kos_error("Internal error", text, 0);
    return 0;
}

// ---- writing -------------------------------------------------------------------------------

struct Writer {
    int32_t handle;
    bool good = true;

    void writeint(int32_t v)
    {
        if (zu_filechunck_writeint(handle, v) != 4) good = false;
    }
    void writetext(const char* text)
    {
        const int32_t n = zu_str_getsize(text) + 1;
        writeint(n);
        if (zu_filechunck_write(handle, text, n) != n) good = false;
    }
    void open(const char* tag) { zu_filechunck_openwrite(handle, tag); }
    void close() { zu_filechunck_close(handle); }
};

const char* kos_gpch_text(zu_tstringarray* a, int32_t i)
{
    const char* t = zu_stringarray_getstring(a, i);
    return t ? t : "";
}

void writeheader(Writer& w)
{
    const zu_tkoscompilerstate& c = kos_gpch_state();
    w.open("VERS");
    w.writeint(zu_version::kNumber);
    w.close();

    w.open("DEFI");
    const int32_t defines = count(c.definenames);
    w.writeint(defines > c.definemark ? defines - c.definemark : 0);
    for (int32_t i = c.definemark; i < defines; ++i) {
        w.writetext(kos_gpch_text(c.definenames, i));
        const char* value = static_cast<const char*>(zu_xarray_getcell(c.definevalues, i, 0));
        w.writetext(value ? value : "");
    }
    w.close();

    w.open("TMPL");
    const int32_t templates = count(c.templates);
    w.writeint(templates > c.templatemark ? templates - c.templatemark : 0);
    for (int32_t i = c.templatemark; i < templates; ++i) {
        const auto* t = static_cast<const zu_tkostemplate*>(zu_xarray_getcell(c.templates, i, 0));
        w.writetext(kos_gpch_text(c.templatenames, i));
        w.writetext(t->declaration ? t->declaration : "");
        w.writeint(t->nbparam);
        const int32_t lines = count(t->body);
        w.writeint(lines);
        for (int32_t j = 0; j < lines; ++j) w.writetext(static_cast<const char*>(zu_xarray_getcell(t->body, j, 0)));
    }
    w.close();

    w.open("CONS");
    const int32_t constants = count(c.constnames);
    w.writeint(constants > c.constmark ? constants - c.constmark : 0);
    for (int32_t i = c.constmark; i < constants; ++i) {
        w.writetext(kos_gpch_text(c.constnames, i));
        w.writeint(zu_stringarray_getuservalue(c.constnames, i));
    }
    w.close();

    w.open("FUNC");
    const int32_t functions = count(c.functions);
    w.writeint(functions > c.functionmark ? functions - c.functionmark : 0);
    for (int32_t i = c.functionmark; i < functions; ++i) {
        const auto* f = static_cast<const zu_tkosfunction*>(zu_xarray_getcell(c.functions, i, 0));
        w.writeint(f->kind);
        w.writetext(kos_gpch_text(c.functionnames, i));
        w.writetext(f->declaration ? f->declaration : "");
        const int32_t params = f->param ? f->nbparam : 0;
        w.writeint(params);
        for (int32_t j = 0; j < params; ++j) {
            w.writeint(f->param[2 * j]);
            w.writeint(f->param[2 * j + 1]);
        }
    }
    w.close();

    w.open("TYPE");
    const int32_t types = count(c.types);
    w.writeint(types > c.typemark ? types - c.typemark : 0);
    for (int32_t i = c.typemark; i < types; ++i) {
        const zu_tkostype* t = kostype(i);
        w.writetext(kos_gpch_text(c.typenames, i));
        w.writeint(t->size);
        const int32_t fields = count(t->field);
        w.writeint(fields);
        for (int32_t j = 0; j < fields; ++j) {
            const auto* f = static_cast<const zu_tkosfield*>(zu_xarray_getcell(t->field, j, 0));
            w.writetext(kos_gpch_text(c.fieldnames, f->name));
            w.writeint(f->access);
            w.writeint(f->size);
            w.writeint(f->offset);
        }
    }
    w.close();

    w.open("CLST");
    const int32_t classtypes = count(c.classtypenames);
    w.writeint(classtypes > c.classtypemark ? classtypes - c.classtypemark : 0);
    for (int32_t i = c.classtypemark; i < classtypes; ++i) {
        w.writetext(kos_gpch_text(c.classtypenames, i));
        w.writetext(kos_gpch_text(c.classtypeclasses, i));
    }
    w.close();

    w.open("CLSL");
    const int32_t variables = count(c.classvariables);
    w.writeint(variables > c.classvariablemark ? variables - c.classvariablemark : 0);
    for (int32_t i = c.classvariablemark; i < variables; ++i) {
        w.writetext(kos_gpch_text(c.classvariables, i));
        w.writeint(zu_stringarray_getuservalue(c.classvariables, i));
    }
    w.close();
}

}  // namespace

int32_t zu_kos_loadprecompiledheader(const char* name)
{
    if (!name) return 0;
    int32_t size = 0;
    const int32_t handle = zu_file_openread(name, &size);
    if (handle < 0) return 0;
    if (zu_filechunck_openread(handle, size, "GPCH", 0) < 0) {
        // A header whose chunk runs past the end of the file was cut short.
        char tag[4] = {};
        zu_file_seek(handle, 0, ZU_FILE_SEEK_START);
        const bool cut = size >= 4 && zu_file_read(handle, tag, 4) == 4 && (tag[0] | 32) == 'g' &&
                         (tag[1] | 32) == 'p' && (tag[2] | 32) == 'c' && (tag[3] | 32) == 'h';
        zu_file_close(handle);
        return cut ? refuse("damaged header") : 0;
    }
    Header h;
    KosGpchBody vers;
    const int32_t limit = size;
    if (readchunk(handle, limit, "VERS", vers)) h.version = vers.readint();
    bool good = !vers.bad;
    if (good && h.version >= kOldest && h.version <= zu_version::kNumber) good = readheader(handle, limit, h);
    zu_filechunck_close(handle);
    zu_file_close(handle);
    if (!vers.bad && (h.version < kOldest || h.version > zu_version::kNumber)) return refuse("wrong version found");
    if (!good) return refuse("damaged header");
    applyheader(h);
    return 1;
}

int32_t zu_kos_saveprecompiledheader(const char* name)
{
    if (!name) return 0;
    // Written by replacement: the old header stays until the new one is whole.
    int32_t handle = -1;
    if (zu_file_open(name, &handle, ZU_FILE_REPLACE) < 0 || handle < 0) return 0;
    Writer w{handle};
    zu_filechunck_openwrite(handle, "GPCH");
    writeheader(w);
    const int32_t written = zu_filechunck_close(handle);
    if (zu_file_error != 0) w.good = false;
    zu_file_close(handle);
    if (zu_file_error != 0) w.good = false;
    // The file layer replaces the old file only when the new one closes: the
    // file must now hold exactly what was written.
    if (!w.good || written <= 0 || zu_file_getsize(name) != written) return 0;
    return 1;
}
