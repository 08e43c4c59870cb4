// Class files: the KOSX chunk reader and writer, ".kox" files and the packed
// ".koz" and enciphered ".koc" forms.
//
// The reader trusts nothing it reads: every sub-chunk's body is read whole
// (the chunk layer keeps it inside its parent and the file) and parsed with
// each count, length, index and offset checked against what the body holds
// before anything is allocated; opcode ids and operand counts are checked
// against the opcode table, labels and table entries against the class. A
// class is built aside and joins the machine (its variables, the stacks it
// asks for) only once all of it has been read. A missing chunk or a damaged
// one ends the load with console lines; the classes read before it stay.
//
// No address is kept from a file: operands keep their numeric values and get
// their addresses from the binder; a writer writes none (see zu_kos.h).
#include <cstring>
#include <vector>

#include "zu_field.h"
#include "zu_file.h"
#include "zu_filechunck.h"
#include "zu_filememory.h"
#include "zu_kos_internal.h"
#include "zu_kosline.h"
#include "zu_mem.h"
#include "zu_packfile.h"
#include "zu_report.h"
#include "zu_str.h"
#include "zu_stringarray.h"
#include "zu_sys.h"
#include "zu_version.h"
#include "zu_xarray.h"

namespace {

constexpr const char* kKosFileSource = ZU_KOS_SOURCE;
constexpr const char* kBanner = "Kos compiled script class";
// The built-in password of ".koc" packs (61 printable characters); a setting
// may replace it (zu_kos_setpackpassword). Never printed.
constexpr char kDefaultPassword[] = "kestrune.kos/pack:3e91c0d7-5a2b-4f68-b1e4-09c7d3a6f285#Zu8194";
// Counts the closing zero: 61 characters and one. It catches a changed length but not a changed
// character, and either would keep existing packs from opening with the built-in password.
static_assert(sizeof(kDefaultPassword) == 62);

// Bytes of a record in KYWD and the smallest entries of the other lists.
constexpr int32_t kInstructionBytes = 16;
// Seven 32-bit fields, in the order writeparam writes them. The instruction reader steps by this
// size, so all three must change together.
constexpr int32_t kOperandBytes = 28;
// Index, name length and line with an empty name; a real name makes the entry longer.
constexpr int32_t kLabelBytes = 12;
constexpr int32_t kEntryBytes = 8;
// Name length and type. The value is not counted, because a variable of an unknown type has none.
constexpr int32_t kVariableBytes = 8;

// ---- reading -----------------------------------------------------------------------

// A bounded cursor over a sub-chunk's body.
struct Cursor {
    const uint8_t* data = nullptr;
    int32_t size = 0;
    int32_t position = 0;
    // Stays false once a read has failed, and later reads then give 0. A caller can therefore read
    // several fields and test once at the end.
    bool good = true;

    int32_t left() const { return size - position; }
    bool take(int32_t n)
    {
        // n is compared with what is left instead of adding it to position first, so a huge n
        // cannot overflow. A failed take does not move the cursor.
        if (!good || n < 0 || n > left()) return good = false;
        position += n;
        return true;
    }
    int32_t i32()
    {
        if (!take(4)) return 0;
        // Assembled byte by byte, lowest first, so neither alignment nor the host's byte order
        // matters: 01 02 00 00 gives 513.
        const uint8_t* p = data + position - 4;
        return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
    }
    // Takes the four bytes as the bit pattern of a float; no number is converted.
    float f32() { return std::bit_cast<float>(i32()); }
    // A length-prefixed name: at most 511 characters kept, up to its first zero.
    void name(char* out)
    {
        // Set first, so a bad length leaves an empty name and not an undefined one.
        out[0] = 0;
        const int32_t n = i32();
        if (n < 0 || n > left()) {
            good = false;
            return;
        }
        const uint8_t* p = data + position;
        int32_t k = 0;
        while (k < n && k < ZU_KOS_TEXTSIZE - 1 && p[k]) {
            out[k] = char(p[k]);
            ++k;
        }
        out[k] = 0;
        // Steps over the whole stored length even when the name was cut or ended early, which
        // keeps the next field in place.
        take(n);
    }
};

// A sub-chunk body read into memory.
struct KosFileBody {
    std::vector<uint8_t> bytes;
    // Tells a missing chunk from one with an empty body; bytes is empty in both cases.
    bool found = false;
    // The cursor points into bytes, so the body must outlive it and must not be resized while it
    // is in use.
    Cursor cursor()
    {
        Cursor c;
        c.data = bytes.data();
        c.size = int32_t(bytes.size());
        return c;
    }
};

// The chunk opened last is on top of the chunk layer's stack, so this has to be called right after
// the open that returned start. It gives the bytes between the header and the chunk's end.
int32_t openbodysize(int32_t start)
{
    const auto* top = static_cast<const zu_tfilechunck*>(
        zu_xarray_getcell(ptr_tfilechunck.stack, zu_xarray_getnbcell(ptr_tfilechunck.stack) - 1, 0));
    return top ? top->end - start - ZU_FILECHUNCK_HEADER : 0;
}

// Reads the body of the first child of that tag found from offset inside the
// open KOSX chunk; *next (when not null) the offset behind it.
KosFileBody readchild(int32_t handle, int32_t limit, const char* tag, int32_t offset = 0, int32_t* next = nullptr)
{
    KosFileBody body;
    // When the tag is not found the body comes back with found false, and *next is left as it was.
    const int32_t start = zu_filechunck_openread(handle, limit, tag, offset);
    if (start < 0) return body;
    const int32_t n = openbodysize(start);
    body.found = true;
    if (n > 0) {
        body.bytes.resize(size_t(n));
        zu_filechunck_seek(handle, start + ZU_FILECHUNCK_HEADER, ZU_FILE_SEEK_START);
        // A short read leaves a body of zeros in full length, not a mix of file bytes and unread
        // ones.
        if (zu_file_read(handle, body.bytes.data(), n) != n) body.bytes.assign(size_t(n), 0);
    }
    // The offset behind the chunk lets a caller look for a second chunk of the same tag, as
    // readclass does for NSTK.
    const int32_t after = zu_filechunck_close(handle);
    if (next) *next = after;
    return body;
}

// A class read aside, before it joins the machine.
struct Pending {
    // Belongs to the loader until commit puts it in the machine's list; a failed read has to
    // destroy it.
    zu_tkos* klass = nullptr;
    int32_t stackcap = 0;
    int32_t datacap = 0;
    struct Variable {
        char name[ZU_KOS_TEXTSIZE];
        int32_t type;
        uint64_t slot;
    };
    // Kept here because the variable table is shared by all classes. Adding them at once would
    // leave entries behind when a later chunk turns out damaged.
    std::vector<Variable> variables;
};

void reportstep(const char* text)
{
    zu_report_printcolor("Internal error", zu_color::kRed);
    zu_report_printcolor("Line:0", zu_color::kRed);
    zu_report_printcolor(text, zu_color::kRed);
}

void reporttag(const char* tag, bool damaged)
{
    char text[ZU_KOS_TEXTSIZE];
    zu_report_chunkline(text, ZU_KOS_TEXTSIZE, "zu_kos_loadchunck", tag, damaged);
    reportstep(text);
}

// Why reading a class stopped.
struct Failure {
    // Points at a string literal passed by the reader that failed, so it needs no freeing.
    const char* tag = nullptr;
    bool missing = false;
};

// Returns false in every case, so a reader can record the reason and leave in one statement, or
// write it behind an || as the value of a failed test.
bool kos_file_fail(Failure* f, const char* tag, bool missing)
{
    f->tag = tag;
    f->missing = missing;
    return false;
}

// The memory is zeroed, so fields not read yet are null when a half-read class is destroyed. Zero
// bytes give null: an empty table has count 0 and no array.
void* allocate(size_t bytes)
{
    return bytes ? zu_mem_clearallocdebug(uint32_t(bytes), kKosFileSource, __LINE__) : nullptr;
}

// One i32 count chunk: false when missing (reported as that tag) or damaged.
bool readcount(int32_t handle, int32_t limit, const char* tag, int32_t* count, Failure* f)
{
    KosFileBody body = readchild(handle, limit, tag);
    if (!body.found) return kos_file_fail(f, tag, true);
    Cursor c = body.cursor();
    *count = c.i32();
    // A body shorter than four bytes and a negative count are both reported as damage, not as a
    // missing chunk.
    if (!c.good || *count < 0) return kos_file_fail(f, tag, false);
    return true;
}

// A count chunk and the chunk of its entries, each entry at least minbytes
// long: false when either is missing or the entries cannot all be there.
bool readlist(int32_t handle, int32_t limit, const char* counttag, const char* tag, int32_t minbytes, int32_t* n,
              KosFileBody* body, Failure* f)
{
    if (!readcount(handle, limit, counttag, n, f)) return false;
    *body = readchild(handle, limit, tag);
    if (!body->found) return kos_file_fail(f, tag, true);
    // Dividing the body size avoids the overflow that multiplying the count could cause: 100 bytes
    // hold at most 8 labels of 12. This is only a lower bound per entry; longer names are caught
    // by the cursor during parsing.
    return *n <= int32_t(body->bytes.size()) / minbytes || kos_file_fail(f, tag, false);
}

bool readlabels(int32_t handle, int32_t limit, zu_tkos* k, Failure* f)
{
    // The arrays go straight into the class, which is destroyed if a later step fails. The label
    // indexes are not checked here, because the instruction count is unknown until
    // readinstructions has run.
    int32_t n = 0;
    KosFileBody body;
    if (!readlist(handle, limit, "NLAB", "LABE", kLabelBytes, &n, &body, f)) return false;
    k->labelname = zu_stringarray_new();
    k->label = static_cast<zu_tkoslabel*>(allocate(size_t(n) * sizeof(zu_tkoslabel)));
    k->nblabel = n;
    Cursor c = body.cursor();
    char name[ZU_KOS_TEXTSIZE];
    for (int32_t i = 0; i < n && c.good; ++i) {
        k->label[i].index = c.i32();
        c.name(name);
        k->label[i].line = c.i32();
        zu_stringarray_insertstring(k->labelname, name);
    }
    return c.good || kos_file_fail(f, "LABE", false);
}

bool readinstructions(int32_t handle, int32_t limit, zu_tkos* k, Failure* f)
{
    int32_t n = 0;
    KosFileBody body;
    if (!readlist(handle, limit, "NKWD", "KYWD", kInstructionBytes, &n, &body, f)) return false;
    // First pass: the records and their operand counts must fit the body and
    // the opcode table.
    Cursor c = body.cursor();
    // 64 bits wide, since it sums the operand counts of all records.
    int64_t total = 0;
    for (int32_t i = 0; i < n; ++i) {
        c.i32();
        c.i32();
        const int32_t opcode = c.i32();
        const int32_t count = c.i32();
        // The order of the tests matters: the count is checked against the opcode table before it
        // is multiplied by the operand size. Passing this loop proves the layout, so the second
        // pass reads without further tests.
        if (!c.good || !kosvalidinstruction(opcode, count) || !c.take(count * kOperandBytes))
            return kos_file_fail(f, "KYWD", false);
        total += count;
    }
    // One zeroed instruction more than the file holds. A label may have index n, the end of the
    // code, and then still points at an element of the array.
    k->instruction = static_cast<zu_tkosinstruction*>(allocate(size_t(n + 1) * sizeof(zu_tkosinstruction)));
    // One block holds the operands of all instructions. Each param points into it, so the pointers
    // are not to be freed one by one.
    k->paramblock = static_cast<zu_tkosparam*>(allocate(size_t(total) * sizeof(zu_tkosparam)));
    k->nbinstruction = n;
    c = body.cursor();
    zu_tkosparam* next = k->paramblock;
    for (int32_t i = 0; i < n; ++i) {
        zu_tkosinstruction& ins = k->instruction[i];
        ins.line = c.i32();
        ins.documentline = c.i32();
        ins.opcode = c.i32();
        ins.nbparam = c.i32();
        ins.param = ins.nbparam > 0 ? next : nullptr;
        for (int32_t o = 0; o < ins.nbparam; ++o, ++next) {
            next->symbol = c.i32();
            next->kind = c.i32();
            next->intvalue = c.i32();
            next->floatvalue = c.f32();
            const int32_t word = c.i32();
            // Only a number keeps its stored long value; addresses come from binding.
            next->address =
                (next->kind == ZU_KOS_KIND_INT || next->kind == ZU_KOS_KIND_FLOAT) ? kosaddressofint(word) : 0;
            next->access = c.i32();
            next->offset = c.i32();
            // A variable is found again by name: a stored index means nothing here.
            if (next->kind >= 0) {
                // Kinds from 0 up stand for a variable. The operand is turned into the int 0 so
                // that no index from the file is followed, while its symbol field stays.
                next->kind = ZU_KOS_KIND_INT;
                next->intvalue = 0;
                next->floatvalue = 0.0f;
            }
        }
    }
    // Labels point at an instruction or at the end of the code.
    for (int32_t l = 0; l < k->nblabel; ++l)
        if (k->label[l].index < 0 || k->label[l].index > n) return kos_file_fail(f, "LABE", false);
    return true;
}

bool readsymbols(int32_t handle, int32_t limit, zu_tkos* k, Failure* f)
{
    // The symbol chunk is optional, as the writer leaves it out for a class without symbols.
    // Missing is success with a null symbol; present but unreadable is damage.
    const int32_t start = zu_filechunck_openread(handle, limit, "KYWT", 0);
    if (start < 0) return true;
    k->symbol = zu_stringarray_loadchunck(handle, limit, 0);
    zu_filechunck_close(handle);
    return k->symbol || kos_file_fail(f, "KYWT", false);
}

// A table (count chunk and entry chunk) into its names and values.
bool readtable(int32_t handle, int32_t limit, const char* counttag, const char* tag, int32_t* count,
               int32_t** values, zu_tstringarray** names, Failure* f)
{
    // Fills names and values in parallel, entry i of one belonging to entry i of the other. The
    // values are offsets into a data area that has not been read yet, so readareas checks them at
    // its end.
    int32_t n = 0;
    KosFileBody body;
    if (!readlist(handle, limit, counttag, tag, kEntryBytes, &n, &body, f)) return false;
    *names = zu_stringarray_new();
    *values = static_cast<int32_t*>(allocate(size_t(n) * 4u));
    *count = n;
    Cursor c = body.cursor();
    char name[ZU_KOS_TEXTSIZE];
    for (int32_t i = 0; i < n && c.good; ++i) {
        c.name(name);
        (*values)[i] = c.i32();
        zu_stringarray_insertstring(*names, name);
    }
    return c.good || kos_file_fail(f, tag, false);
}

// A data area (count chunk and bytes): count cells of cellbytes bytes.
bool kos_file_readdata(int32_t handle, int32_t limit, const char* counttag, const char* tag, int32_t cellbytes,
              int32_t* count, std::vector<uint8_t>* bytes, Failure* f)
{
    int32_t n = 0;
    KosFileBody body;
    if (!readlist(handle, limit, counttag, tag, cellbytes, &n, &body, f)) return false;
    *count = n;
    // Cuts off whatever follows the counted cells. readlist has made sure that at least this many
    // bytes are there, so the resize does not add any.
    body.bytes.resize(size_t(n) * size_t(cellbytes));
    *bytes = std::move(body.bytes);
    return true;
}

bool readareas(int32_t handle, int32_t limit, zu_tkos* k, Failure* f)
{
    std::vector<uint8_t> bytes;
    if (!readtable(handle, limit, "NTBS", "TABS", &k->nbstringtable, &k->stringtable, &k->stringtablename, f))
        return false;
    if (!kos_file_readdata(handle, limit, "NDTS", "DATS", 1, &k->nbstringdata, &bytes, f)) return false;
    k->stringdata = static_cast<uint8_t*>(allocate(bytes.size()));
    // With no bytes the destination is null, and memcpy must not be given a null pointer even for
    // a length of 0.
    if (!bytes.empty()) std::memcpy(k->stringdata, bytes.data(), bytes.size());
    if (!readtable(handle, limit, "NTAB", "TABL", &k->nbwordtable, &k->wordtable, &k->wordtablename, f)) return false;
    if (!kos_file_readdata(handle, limit, "NDAT", "DATA", 4, &k->nbworddata, &bytes, f)) return false;
    k->worddata = static_cast<uint64_t*>(allocate(size_t(k->nbworddata) * ZU_KOS_WORDCELLSIZE));
    for (int32_t i = 0; i < k->nbworddata; ++i) {
        const uint8_t* p = bytes.data() + 4 * i;
        // The file keeps 32 bits of each cell and the upper half is cleared: FF FF FF FF becomes
        // 0xFFFFFFFF in a 64-bit cell.
        k->worddata[i] = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
    if (!readtable(handle, limit, "NTBB", "TABB", &k->nbbytetable, &k->bytetable, &k->bytetablename, f)) return false;
    if (!kos_file_readdata(handle, limit, "NDTB", "DATB", 1, &k->nbbytedata, &bytes, f)) return false;
    k->bytedata = static_cast<uint8_t*>(allocate(bytes.size()));
    if (!bytes.empty()) std::memcpy(k->bytedata, bytes.data(), bytes.size());

    // A named string starts inside the string data and ends there with its zero.
    for (int32_t e = 0; e < k->nbstringtable; ++e) {
        const int32_t o = k->stringtable[e];
        // The offset is tested before memchr uses it, and the search is limited to the bytes
        // behind it. An offset equal to the data size is refused, as no closing zero could follow.
        if (o < 0 || o >= k->nbstringdata || !std::memchr(k->stringdata + o, 0, size_t(k->nbstringdata - o)))
            return kos_file_fail(f, "TABS", false);
    }
    // Unlike a string, a word or byte table may start exactly at the end of its data, which is
    // where an empty last table lies.
    for (int32_t e = 0; e < k->nbwordtable; ++e)
        if (k->wordtable[e] < 0 || k->wordtable[e] > k->nbworddata) return kos_file_fail(f, "TABL", false);
    for (int32_t e = 0; e < k->nbbytetable; ++e)
        if (k->bytetable[e] < 0 || k->bytetable[e] > k->nbbytedata) return kos_file_fail(f, "TABB", false);
    return true;
}

bool readvariables(int32_t handle, int32_t limit, Pending* pending, Failure* f)
{
    int32_t n = 0;
    KosFileBody body;
    if (!readlist(handle, limit, "NVAR", "VARB", kVariableBytes, &n, &body, f)) return false;
    Cursor c = body.cursor();
    pending->variables.resize(size_t(n));
    for (Pending::Variable& v : pending->variables) {
        c.name(v.name);
        v.type = c.i32();
        // The type decides whether a value follows. Any other type, such as the -1 written for an
        // invalid index, has none, and reading one would shift all later entries.
        switch (v.type) {
        case ZU_KOS_TYPE_INT: v.slot = kosfromint(c.i32()); break;
        case ZU_KOS_TYPE_FLOAT: v.slot = kosfromfloat(c.f32()); break;
        case ZU_KOS_TYPE_ADDRESS: v.slot = kosaddressofint(c.i32()); break;
        default: v.slot = 0; break;
        }
        if (!c.good) return kos_file_fail(f, "VARB", false);
    }
    return true;
}

// Returns nothing because the source text is optional: its absence does not fail the class.
void readsource(int32_t handle, int32_t limit, zu_tkos* k)
{
    const zu_tfieldtext* documents = zu_field_gettext();
    if (!documents) return;
    if (zu_filechunck_openread(handle, limit, "GSRC", 0) < 0) return;
    zu_ttexteditor* document = documents->loadchunck(handle, limit, 0);
    zu_filechunck_close(handle);
    // An empty document counts as no source. That is the counterpart of the writer, which stores
    // an empty text chunk for a class without one.
    if (document && documents->getnbline(document) == 0) {
        documents->free(document);
        document = nullptr;
    }
    k->source = document;
}

// Reads one class's sub-chunks; the open KOSX chunk is the parent.
bool readclass(int32_t handle, int32_t limit, Pending* pending, Failure* f)
{
    zu_tkos* k = pending->klass;
    int32_t after = 0;
    KosFileBody first = readchild(handle, limit, "NSTK", 0, &after);
    if (!first.found) return kos_file_fail(f, "NSTK", true);
    Cursor c = first.cursor();
    pending->stackcap = c.i32();
    if (!c.good || pending->stackcap < 0 || pending->stackcap > ZU_KOS_MAXSTACK) return kos_file_fail(f, "NSTK", false);
    // Both stack sizes use the tag NSTK and only their order tells them apart, so the second
    // search starts behind the first chunk.
    KosFileBody second = readchild(handle, limit, "NSTK", after);
    // This tag appears in the report alone, to tell the missing second chunk from the first.
    if (!second.found) return kos_file_fail(f, "NSTD", true);
    c = second.cursor();
    pending->datacap = c.i32();
    if (!c.good || pending->datacap < 0 || pending->datacap > ZU_KOS_MAXSTACK) return kos_file_fail(f, "NSTK", false);
    // Labels come before instructions, because readinstructions checks the label indexes against
    // its own count.
    if (!readlabels(handle, limit, k, f)) return false;
    if (!readinstructions(handle, limit, k, f)) return false;
    if (!readsymbols(handle, limit, k, f)) return false;
    if (!readareas(handle, limit, k, f)) return false;
    if (!readvariables(handle, limit, pending, f)) return false;
    readsource(handle, limit, k);
    return true;
}

// The class joins the machine: its variables, the stacks it asks for, the list.
void commit(Pending* pending)
{
    zu_tkos* k = pending->klass;
    // Remembered to notice whether adding variables has moved the table.
    const zu_tkosvariable* before = ptr_tkos.variable;
    const int32_t n = int32_t(pending->variables.size());
    k->variable = static_cast<int32_t*>(allocate(size_t(n) * 4u));
    k->nbvariable = n;
    for (int32_t i = 0; i < n; ++i) {
        const Pending::Variable& v = pending->variables[size_t(i)];
        // The class keeps the index in the machine's table, so its i-th variable is reached
        // through variable[i].
        k->variable[i] = kosaddvariable(v.name, v.type, v.slot);
    }
    // Loaded classes hold addresses into the table: follow it when it moved.
    if (ptr_tkos.variable != before && ptr_tkos.nbclass > 0) kosrebindall();
    // Stacks only grow here; the entries in use stay.
    if (pending->stackcap > ptr_tkos.stackcap) kossetstackcap(pending->stackcap);
    if (pending->datacap > ptr_tkos.datacap) kossetdatacap(pending->datacap);
    // The class enters the list after its variables and stacks are in place. Its parameters are
    // processed next, and the resolved flag is set last.
    kosappendclass(k);
    zu_kos_compilestockparam(k);
    k->flags |= ZU_KOS_FLAG_RESOLVED;
}

void appendtogroup(zu_tkoslink* group, zu_tkos* klass)
{
    auto* members = static_cast<zu_tkos**>(zu_mem_reallocdebug(
        group->klass, uint32_t(group->nbclass + 1) * uint32_t(sizeof(zu_tkos*)), kKosFileSource, __LINE__));
    // The group's pointer and count change only after the larger array has been obtained, so a
    // failure leaves the group as it was, without the class.
    if (!members) return;
    group->klass = members;
    group->klass[group->nbclass++] = klass;
}

// Gives an index and not a pointer, since the link array may move when the next group is added. -1
// means there was no memory.
int32_t newgroup()
{
    zu_tkosmachine& m = ptr_tkos;
    auto* links = static_cast<zu_tkoslink*>(
        zu_mem_reallocdebug(m.link, uint32_t(m.nblink + 1) * uint32_t(sizeof(zu_tkoslink)), kKosFileSource, __LINE__));
    if (!links) return -1;
    m.link = links;
    // The new cell must be cleared by hand, or its count and pointer would be whatever the memory
    // held.
    m.link[m.nblink] = zu_tkoslink{};
    return m.nblink++;
}

// Frees the member array but not the classes in it. Later groups move down by one, so indexes
// above g held elsewhere no longer fit.
void dropgroup(int32_t g)
{
    zu_tkosmachine& m = ptr_tkos;
    if (m.link[g].klass) zu_mem_deallocdebug(m.link[g].klass, kKosFileSource, __LINE__);
    for (int32_t i = g + 1; i < m.nblink; ++i) m.link[i - 1] = m.link[i];
    if (--m.nblink == 0) {
        zu_mem_deallocdebug(m.link, kKosFileSource, __LINE__);
        // Reset so that the next newgroup starts from null instead of a freed block.
        m.link = nullptr;
    }
}

// ---- writing ---------------------------------------------------------------------------

void writecount(int32_t handle, const char* tag, int32_t value)
{
    zu_filechunck_openwrite(handle, tag);
    zu_filechunck_writeint(handle, value);
    zu_filechunck_close(handle);
}

void writename(int32_t handle, const char* name)
{
    const char* text = name ? name : "";
    const int32_t n = zu_str_getsize(text);
    // The stored length includes the closing zero: "ab" is written as 3, a, b, 0. A null name is
    // written like an empty one.
    zu_filechunck_writeint(handle, n + 1);
    zu_filechunck_write(handle, text, n);
    zu_filechunck_writeint8(handle, 0);
}

// The 32-bit form of a slot holding an address: its low word when the value
// fits in 32 bits, 0 for a real host address.
int32_t storedword(uint64_t slot)
{
    const uint32_t high = uint32_t(slot >> 32);
    const uint32_t low = uint32_t(slot);
    // A high half of all ones is accepted only with the sign bit set in the low half, which is a
    // negative 32-bit number widened: 0xFFFFFFFFFFFFFFFE is stored as -2. 0x00007F0012345678 does
    // not fit and becomes 0.
    const bool fits = high == 0 || (high == 0xFFFFFFFFu && (low & 0x80000000u));
    return fits ? int32_t(low) : 0;
}

bool addresskind(int32_t kind)
{
    return kind == ZU_KOS_KIND_ADDRESS || kind == ZU_KOS_KIND_STRING || kind == ZU_KOS_KIND_THIS ||
           kind == ZU_KOS_KIND_CLASS || kind == ZU_KOS_KIND_CALLCLASS;
}

// Writes the seven fields in the order readinstructions takes them. Address kinds get zeros in the
// int and float fields, and the long word is filled for numbers alone, so no host address reaches
// the file.
void writeparam(int32_t handle, const zu_tkosparam& p)
{
    const bool number = p.kind == ZU_KOS_KIND_INT || p.kind == ZU_KOS_KIND_FLOAT;
    const bool address = addresskind(p.kind);
    zu_filechunck_writeint(handle, p.symbol);
    zu_filechunck_writeint(handle, p.kind);
    zu_filechunck_writeint(handle, address ? 0 : p.intvalue);
    zu_filechunck_writefloat(handle, address ? 0.0f : p.floatvalue);
    zu_filechunck_writeint(handle, number ? kosintofaddress(p.address) : 0);
    zu_filechunck_writeint(handle, p.access);
    zu_filechunck_writeint(handle, p.offset);
}

void writetable(int32_t handle, const char* counttag, const char* tag, int32_t n, const int32_t* values,
                zu_tstringarray* names)
{
    writecount(handle, counttag, n);
    zu_filechunck_openwrite(handle, tag);
    for (int32_t i = 0; i < n; ++i) {
        writename(handle, zu_stringarray_getstring(names, i));
        zu_filechunck_writeint(handle, values[i]);
    }
    zu_filechunck_close(handle);
}

// The data chunk is written even for n 0, because readlist treats a missing chunk as a failure.
void writebytes(int32_t handle, const char* counttag, const char* tag, int32_t n, const uint8_t* bytes)
{
    writecount(handle, counttag, n);
    zu_filechunck_openwrite(handle, tag);
    if (n > 0) zu_filechunck_write(handle, bytes, n);
    zu_filechunck_close(handle);
}

void writeclass(const zu_tkos* k, int32_t handle)
{
    writecount(handle, "VERS", zu_version::kNumber);
    zu_filechunck_openwrite(handle, "CLAS");
    zu_filechunck_writepackedstring(handle, k->name);
    zu_filechunck_close(handle);
    // These are the machine's present stack sizes, not values kept by the class. The order of the
    // two equal tags is what the reader goes by.
    writecount(handle, "NSTK", ptr_tkos.stackcap);
    writecount(handle, "NSTK", ptr_tkos.datacap);

    writecount(handle, "NLAB", k->nblabel);
    zu_filechunck_openwrite(handle, "LABE");
    for (int32_t i = 0; i < k->nblabel; ++i) {
        zu_filechunck_writeint(handle, k->label[i].index);
        writename(handle, zu_stringarray_getstring(k->labelname, i));
        zu_filechunck_writeint(handle, k->label[i].line);
    }
    zu_filechunck_close(handle);

    writecount(handle, "NKWD", k->nbinstruction);
    zu_filechunck_openwrite(handle, "KYWD");
    for (int32_t i = 0; i < k->nbinstruction; ++i) {
        const zu_tkosinstruction& ins = k->instruction[i];
        zu_filechunck_writeint(handle, ins.line);
        zu_filechunck_writeint(handle, ins.documentline);
        zu_filechunck_writeint(handle, ins.opcode);
        zu_filechunck_writeint(handle, ins.nbparam);
        for (int32_t o = 0; o < ins.nbparam; ++o) writeparam(handle, ins.param[o]);
    }
    zu_filechunck_close(handle);
    if (k->symbol) {
        zu_filechunck_openwrite(handle, "KYWT");
        zu_stringarray_savechunck(k->symbol, handle);
        zu_filechunck_close(handle);
    }

    writetable(handle, "NTBS", "TABS", k->nbstringtable, k->stringtable, k->stringtablename);
    writebytes(handle, "NDTS", "DATS", k->nbstringdata, k->stringdata);
    writetable(handle, "NTAB", "TABL", k->nbwordtable, k->wordtable, k->wordtablename);
    writecount(handle, "NDAT", k->nbworddata);
    zu_filechunck_openwrite(handle, "DATA");
    // Cells holding a host address are stored as 0, since it would mean nothing in another run.
    for (int32_t i = 0; i < k->nbworddata; ++i) zu_filechunck_writeint(handle, storedword(k->worddata[i]));
    zu_filechunck_close(handle);
    writetable(handle, "NTBB", "TABB", k->nbbytetable, k->bytetable, k->bytetablename);
    writebytes(handle, "NDTB", "DATB", k->nbbytedata, k->bytedata);

    writecount(handle, "NVAR", k->nbvariable);
    zu_filechunck_openwrite(handle, "VARB");
    for (int32_t i = 0; i < k->nbvariable; ++i) {
        const int32_t v = k->variable[i];
        // An index outside the table still gets an entry, so the count written above stays right:
        // an empty name and type -1, without a value, 9 bytes in all.
        if (v < 0 || v >= ptr_tkos.nbvariable) {
            writename(handle, "");
            zu_filechunck_writeint(handle, -1);
            continue;
        }
        const zu_tkosvariable& cell = ptr_tkos.variable[v];
        writename(handle, zu_stringarray_getstring(ptr_tkos.variablename, v));
        zu_filechunck_writeint(handle, cell.type);
        // Must agree with the switch in readvariables: the three known types are followed by four
        // bytes, any other type by none.
        switch (cell.type) {
        case ZU_KOS_TYPE_INT: zu_filechunck_writeint(handle, kosslotint(cell.slot)); break;
        case ZU_KOS_TYPE_FLOAT: zu_filechunck_writefloat(handle, kosslotfloat(cell.slot)); break;
        case ZU_KOS_TYPE_ADDRESS: zu_filechunck_writeint(handle, storedword(cell.slot)); break;
        default: break;
        }
    }
    zu_filechunck_close(handle);

    zu_filechunck_openwrite(handle, "GSRC");
    const zu_tfieldtext* documents = zu_field_gettext();
    if (k->source && documents) {
        documents->savechunck(k->source, handle);
    } else {
        // Keeps GSRC present with an empty text chunk inside when there is no source document.
        zu_filechunck_openwrite(handle, "ETXT");
        zu_filechunck_close(handle);
    }
    zu_filechunck_close(handle);

    // A readable mark for people looking at the file; the class reader does not ask for it.
    zu_filechunck_openwrite(handle, "INFO");
    zu_filechunck_write(handle, kBanner, zu_str_getsize(kBanner));
    zu_filechunck_close(handle);
}

// ---- files and packs ---------------------------------------------------------------------

const char* password() { return ptr_tkos.password[0] ? ptr_tkos.password : kDefaultPassword; }

// Tries the file as KOSX chunks first and then as a pack, whose content is installed as a memory
// file and loaded by the same function. The content may be a pack again, and depth bounds that
// nesting.
zu_tkos* loadfile(const char* name, int32_t depth)
{
    int32_t size = 0;
    int32_t handle = zu_file_openread(name, &size);
    if (handle < 0) return nullptr;
    zu_tkos* klass = zu_kos_loadchunck(handle, size, 0);
    zu_file_close(handle);
    // Leaves with the class when one was read, or with null once the nesting limit is reached.
    if (klass || depth >= ZU_KOS_MAXPACKDEPTH) return klass;

    // Not KOSX: maybe a pack.
    auto* bytes = static_cast<uint8_t*>(zu_mem_allocdebug(uint32_t(size), kKosFileSource, __LINE__));
    if (!bytes) return nullptr;
    int32_t read = 0;
    if (zu_file_open(name, &handle, ZU_FILE_READ) >= 0 && handle >= 0) {
        read = zu_file_read(handle, bytes, size);
        zu_file_close(handle);
    }
    // Also covers a failed second open, which leaves read at 0 for a file that has a size.
    if (read != size) {
        zu_mem_deallocdebug(bytes, kKosFileSource, __LINE__);
        return nullptr;
    }
    char temporary[ZU_KOS_TEXTSIZE];
    zu_sys_getfiletmp(temporary);
    zu_filememory_directinstall(temporary, bytes, size);
    zu_mem_deallocdebug(bytes, kKosFileSource, __LINE__);
    int cipher = 0;
    zu_packfile_getinfo(temporary, nullptr, nullptr, &cipher, nullptr);
    void* data = nullptr;
    int unpacked = 0;
    // The pack's own information decides whether a password is used: the configured one for an
    // enciphered pack, an empty one otherwise.
    zu_packfile_load(temporary, nullptr, &data, &unpacked, cipher != 0 ? password() : "");
    zu_filememory_uninstall(temporary);
    if (unpacked <= 0 || !data) {
        // The buffer may have been handed out although the unpacked size is not positive, so it is
        // freed on this path too.
        if (data) zu_mem_deallocdebug(data, kKosFileSource, __LINE__);
        return nullptr;
    }
    // The temporary name is used again for the content, which is possible because the packed bytes
    // were uninstalled above.
    zu_filememory_directinstall(temporary, data, unpacked);
    zu_mem_deallocdebug(data, kKosFileSource, __LINE__);
    klass = loadfile(temporary, depth + 1);
    // Comes after the nested load, which opens the memory file by this name.
    zu_filememory_uninstall(temporary);
    return klass;
}

}  // namespace

zu_tkos* zu_kos_load(const char* name) { return name ? loadfile(name, 0) : nullptr; }

// A compiled file or a pack is loaded as it is; anything else is taken as source text and
// compiled.
zu_tkos* zu_kos_compile(const char* name)
{
    if (!name) return nullptr;
    if (zu_tkos* klass = zu_kos_load(name)) return klass;
    // Not a compiled file: the source text, line by line, into a document.
    const zu_tfieldtext* documents = zu_field_gettext();
    if (!documents) return nullptr;
    int32_t size = 0;
    const int32_t handle = zu_file_openread(name, &size);
    if (handle < 0) return nullptr;
    zu_ttexteditor* document = documents->create();
    char line[ZU_KOS_TEXTSIZE];
    int32_t position = 0;
    while (document && zu_kos_readrawline(handle, size, line, &position) == 0)
        documents->insertline(document, line, 0, -1, documents->getnbline(document));
    // Reached even when no document could be created, since the loop is then skipped, so the
    // handle is closed on both ways out.
    zu_file_close(handle);
    if (!document) return nullptr;
    zu_kos_precompile(document);
    return zu_kos_finishprecompilation();
}

const char* kospackpassword() { return password(); }

// Puts a single class into a link group of its own, in the way zu_kos_loadchunck groups the
// classes of one load.
void kosaddlinkgroup(zu_tkos* klass)
{
    const int32_t g = newgroup();
    if (g >= 0) appendtogroup(&ptr_tkos.link[g], klass);
}

zu_tkos* zu_kos_loadchunck(int32_t handle, int32_t end, int32_t start)
{
    // The group is made before any class is known, so a load that yields none has to drop it again
    // at the end.
    const int32_t g = newgroup();
    if (g < 0) return nullptr;
    koscreateregisters();
    zu_tkos* first = nullptr;
    // Moves behind each KOSX chunk that was finished or skipped; the loop ends when no further one
    // is found from there.
    int32_t position = start;
    for (;;) {
        zu_sys_launchprogressbar("Loading kos classes...");
        if (zu_filechunck_openread(handle, end, "KOSX", position) < 0) break;
        Failure failure;
        KosFileBody vers = readchild(handle, end, "VERS");
        Cursor c = vers.cursor();
        const int32_t version = c.i32();
        // A missing chunk gives an empty cursor, whose read fails as well. found then tells the
        // report whether the chunk was absent or damaged.
        if (!vers.found || !c.good) {
            reporttag("VERS", vers.found);
            // Each early way out closes the open KOSX chunk first, or it would stay on the chunk
            // layer's stack.
            zu_filechunck_close(handle);
            break;
        }
        Pending pending;
        pending.klass = static_cast<zu_tkos*>(allocate(sizeof(zu_tkos)));
        zu_tkos* k = pending.klass;
        const int32_t at = zu_filechunck_openread(handle, end, "CLAS", 0);
        if (at < 0) {
            zu_mem_deallocdebug(k, kKosFileSource, __LINE__);
            reporttag("CLAS", false);
            zu_filechunck_close(handle);
            break;
        }
        // The oldest form keeps the name in a fixed field; a refused older
        // class may hold either, and only names itself in the report.
        const bool fixed = version <= ZU_KOS_VERSION_MIN && openbodysize(at) >= ZU_KOS_TEXTSIZE;
        // False in one case: the version is exactly the minimum and the body is too short for the
        // fixed field, which is reported as damage. An older version with a short body is read as
        // packed, a newer one in every case.
        const bool named = fixed || version != ZU_KOS_VERSION_MIN;
        if (fixed) zu_filechunck_readstring(handle, k->name);
        else if (named) zu_filechunck_readpackedstring(handle, k->name);
        // Ends the name whichever of the two forms was read, before it is used for the lookup.
        k->name[ZU_KOS_TEXTSIZE - 1] = 0;
        zu_filechunck_close(handle);
        if (!named) {
            zu_mem_deallocdebug(k, kKosFileSource, __LINE__);
            reporttag("CLAS", true);
            zu_filechunck_close(handle);
            break;
        }

        // A class already loaded under this name is shared: it gains a reference and the new
        // record is dropped without reading the rest of the chunk. This comes before the version
        // test, so an unsuitable version does not matter then.
        zu_tkos* klass = zu_kos_getnamedclass(k->name);
        if (klass) {
            zu_mem_deallocdebug(k, kKosFileSource, __LINE__);
            zu_owner_addref(klass);
        } else if (version < ZU_KOS_VERSION_MIN || version > zu_version::kNumber) {
            char text[ZU_KOS_TEXTSIZE];
            zu_str_copy(text, "zu_kos_loadchunck() error: wrong version found, class: ");
            zu_str_append(text, k->name);
            reportstep(text);
            zu_mem_deallocdebug(k, kKosFileSource, __LINE__);
            // A wrong version skips this class and goes on with the next chunk, whereas a damaged
            // one ends the loop.
            position = zu_filechunck_close(handle);
            continue;
        } else {
            if (!readclass(handle, end, &pending, &failure)) {
                reporttag(failure.tag, !failure.missing);
                // The class may already own arrays and lists from the steps that succeeded, so
                // freeing the record alone would lose them.
                kosdestroyclass(k);
                zu_filechunck_close(handle);
                break;
            }
            commit(&pending);
            klass = k;
        }
        position = zu_filechunck_close(handle);
        if (!first) first = klass;
        appendtogroup(&ptr_tkos.link[g], klass);
    }
    // A load that leaves the machine without any class gives the variable table back.
    if (ptr_tkos.nbclass == 0) kosfreevariables();
    if (!first) {
        if (ptr_tkos.link[g].nbclass == 0) dropgroup(g);
        return nullptr;
    }
    // Done once after the loop, when all classes of the file are in the list, so that an operand
    // may refer to a class that came later.
    kosrebindall();
    return first;
}

// An existing file of that name is deleted first. A null class still produces a file, holding one
// KOSX chunk without content.
void zu_kos_save(zu_tkos* klass, const char* name)
{
    if (!name) return;
    zu_file_kill(name);
    int32_t handle = -1;
    if (zu_file_open(name, &handle, ZU_FILE_REPLACE) < 0 || handle < 0) return;
    zu_kos_savechunck(klass, handle);
    zu_file_close(handle);
}

// Returns what closing the chunk gives, the offset behind it.
int32_t zu_kos_savechunck(zu_tkos* klass, int32_t handle)
{
    zu_filechunck_openwrite(handle, "KOSX");
    if (klass) writeclass(klass, handle);
    return zu_filechunck_close(handle);
}

void zu_kos_saveall(const char* name)
{
    if (!name) return;
    zu_file_kill(name);
    int32_t handle = -1;
    if (zu_file_open(name, &handle, ZU_FILE_REPLACE) < 0 || handle < 0) return;
    zu_kos_saveallchunck(handle);
    zu_file_close(handle);
}

void zu_kos_saveallchunck(int32_t handle)
{
    // Writes one KOSX chunk after the other in list order. The loader walks them in the same
    // order, and the first one it gets is the class it returns.
    for (int32_t c = 0; c < ptr_tkos.nbclass; ++c) zu_kos_savechunck(ptr_tkos.klass[c], handle);
}
