// Field trees on disc: the FIEL chunk reader and writer (layout in zu_field.h).
#include <cstring>

#include "zu_array.h"
#include "zu_field.h"
#include "zu_file.h"
#include "zu_filechunck.h"
#include "zu_grapheditorimports.h"
#include "zu_mem.h"
#include "zu_report.h"
#include "zu_sys.h"
#include "zu_syslog.h"
#include "zu_version.h"

namespace {

constexpr const char* kFieldFielSource = "zu_field";
// Versions: below the first nothing is read; below the second the older
// packed layout is read.
constexpr int32_t kFirstVersion = 256;
constexpr int32_t kNodeVersion = 2067;
// The greatest size ratio of unpacked to packed bytes that the lossless
// methods reach (run-length tokens then one-bit Huffman codes); an older
// image claiming more keys than this cannot come from a writer.
constexpr int64_t kMaxPackRatio = 512;

// A key a writer stores takes six chunks in NODE; a key without any chunk
// reads as a cleared row. A count may claim one row for each chunk header the
// node's bytes after the count could hold; the rows beyond them, in all the
// nodes of one load together, are at most kClearedRows: so a few bytes never
// become a field of many rows, however many nodes they hold.
constexpr int64_t kClearedRows = 4096;

// The rows beyond their nodes' bytes that the running load may still make;
// -1 outside a load.
int64_t g_clearedrows = -1;

// Held by each load from outside the reader: the outermost starts the count,
// a load inside it (a field of a nested document) goes on with it.
class clearedbudget {
public:
    clearedbudget() : outermost(g_clearedrows < 0)
    {
        if (outermost) g_clearedrows = kClearedRows;
    }
    ~clearedbudget()
    {
        if (outermost) g_clearedrows = -1;
    }
    clearedbudget(const clearedbudget&) = delete;
    clearedbudget& operator=(const clearedbudget&) = delete;

private:
    bool outermost;
};

// True when count rows fit a NODE body of body bytes (the count included),
// the rows beyond its bytes taken from the load's budget.
bool rowsfit(int32_t count, int32_t body)
{
    const int64_t beyond = int64_t(count) - (int64_t(body) - 4) / ZU_FILECHUNCK_HEADER;
    if (beyond <= 0) return true;
    if (beyond > g_clearedrows) return false;
    g_clearedrows -= beyond;
    return true;
}

// Depth of the FIEL chunk whose nested documents are being read: a field
// that a document's own reader reads (the elements of a node graph) continues
// from it, so the nesting limit holds across documents. 0 outside a read.
int32_t g_documentdepth = 0;

class documentdepth {
public:
    explicit documentdepth(int32_t depth) : saved(g_documentdepth) { g_documentdepth = depth; }
    ~documentdepth() { g_documentdepth = saved; }
    documentdepth(const documentdepth&) = delete;
    documentdepth& operator=(const documentdepth&) = delete;

private:
    int32_t saved;
};

// The field's documents after its keys: its text (ETXT) and its node graph
// (GRPH), looked for from after.
void readdocuments(zu_tfield* field, int32_t handle, int32_t limit, int32_t depth, int32_t after)
{
    const zu_tfieldtext* text = zu_field_gettext();
    const zu_tgrapheditorimports* graph = zu_grapheditorimports_get();
    if (zu_filechunck_openread(handle, limit, "ETXT", after) >= 0) {
        zu_filechunck_close(handle);
        if (text) field->texteditor = text->loadchunck(handle, limit, after);
    }
    if (zu_filechunck_openread(handle, limit, "GRPH", after) >= 0) {
        zu_filechunck_close(handle);
        const documentdepth nested(depth);
        if (graph->loadchunck) field->grapheditor = graph->loadchunck(handle, limit, after);
    }
}

void error(const char* text) { zu_report_printcolor(text, zu_color::kDarkRed); }

void writeempty(int32_t handle, const char* tag) { zu_filechunck_writeblockchunk(handle, tag, nullptr, 0); }

// Reads an int32 body; 0 when the chunk is too short for one.
int32_t readint(int32_t handle, int32_t body)
{
    int32_t value = 0;
    if (body >= 4) zu_filechunck_readint(handle, &value);
    return value;
}

// Reads a text buffer of width bytes from a body of body bytes: what the
// chunk holds of it, the rest zero, the last byte always the terminator.
void field_fiel_readtext(int32_t handle, char* buffer, int32_t width, int32_t body)
{
    std::memset(buffer, 0, size_t(width));
    const int32_t n = body < width ? body : width;
    if (n > 0) zu_filechunck_read(handle, buffer, n);
    buffer[width - 1] = 0;
}

// Older layout: reads a chunk holding an int32 count and the packed image of
// count buffers of width bytes. False when the chunk is missing or its count
// does not fit its image; otherwise *image (null for 0) and *count are set.
bool readimage(int32_t handle, int32_t limit, const char* tag, int32_t width, int32_t method, uint8_t** image,
               int32_t* count)
{
    *image = nullptr;
    *count = 0;
    int32_t body = 0;
    if (zu_filechunck_openbody(handle, limit, tag, 0, &body) < 0) return false;
    if (body < 4) {
        zu_filechunck_close(handle);
        return false;
    }
    const int32_t n = readint(handle, body);
    const int64_t packed = body - 4;
    const int64_t bytes = int64_t(n) * width;
    const int64_t room = method == 0 ? packed : packed * kMaxPackRatio;
    if (n < 0 || bytes > room || bytes > INT32_MAX || !zu_mem_canalloc(uint32_t(bytes))) {
        error("zu_field_loadchunck() error: key count does not fit its chunk!");
        zu_filechunck_close(handle);
        return false;
    }
    if (n > 0) {
        *image = static_cast<uint8_t*>(zu_mem_clearallocdebug(uint32_t(bytes), kFieldFielSource, __LINE__));
        if (!*image) {
            zu_filechunck_close(handle);
            return false;
        }
        zu_filechunck_readdata(handle, method == 0 ? int32_t(bytes) : int32_t(packed), int32_t(bytes), *image,
                               method);
    }
    *count = n;
    zu_filechunck_close(handle);
    return true;
}

void freeimage(uint8_t* image)
{
    if (image) zu_mem_deallocdebug(image, kFieldFielSource, __LINE__);
}

// count cleared key rows (a raw array of whole records).
void makerows(zu_tfield* field, int32_t count)
{
    if (count <= 0) return;
    void* data = nullptr;
    zu_array_createdebug(&field->nbkey, &data, int32_t(sizeof(zu_tfieldkey)), count, kFieldFielSource, __LINE__);
    field->key = static_cast<zu_tfieldkey*>(data);
}

bool readolder(zu_tfield* field, int32_t handle, int32_t limit, int32_t method)
{
    uint8_t* names = nullptr;
    uint8_t* values = nullptr;
    int32_t nbname = 0, nbvalue = 0;
    if (!readimage(handle, limit, "KEY_", ZU_FIELD_NAMESIZE, method, &names, &nbname)) return false;
    makerows(field, nbname);
    if (nbname > 0 && !field->key) {
        freeimage(names);
        return false;
    }
    for (int32_t i = 0; i < nbname; ++i) {
        std::memcpy(field->key[i].name, names + size_t(i) * ZU_FIELD_NAMESIZE, ZU_FIELD_NAMESIZE);
        field->key[i].name[ZU_FIELD_NAMESIZE - 1] = 0;
    }
    freeimage(names);
    if (!readimage(handle, limit, "VALU", ZU_FIELD_VALUESIZE, method, &values, &nbvalue)) return false;
    // Values beyond the key count have no row to go to.
    const int32_t n = nbvalue < nbname ? nbvalue : nbname;
    for (int32_t i = 0; i < n; ++i) {
        std::memcpy(field->key[i].value, values + size_t(i) * ZU_FIELD_VALUESIZE, ZU_FIELD_VALUESIZE);
        field->key[i].value[ZU_FIELD_VALUESIZE - 1] = 0;
    }
    freeimage(values);
    return true;
}

zu_tfield* readbody(int32_t handle, int32_t limit, int32_t depth);

// ---- a FIEL body read whole ----
//
// A field's body is read in one read of the file and its sub-chunks are
// found and read in those bytes, instead of one header, seek and value at a
// time through the chunk layer. Every search and read gives what the chunk
// layer gives on the same bytes (zu_filechunck.h: a chunk smaller than its
// header or passing its parent's end is not found); a nested field, a text
// document and a graph are still read through the chunk layer, the FIEL
// open. A body the heap cannot hold, a FIEL passing the limit or the file's
// end, and the cases whose reads reach past their chunk take the chunk
// layer's road.

// Bodies up to this size are read into the stack.
constexpr int32_t kLocalBody = 4096;
// Larger bodies are read whole up to this size; beyond it (a field whose
// documents are large) the chunk layer reads it.
constexpr int32_t kMaxBody = 64 * 1024;

int32_t field_fiel_get32(const uint8_t* p) { return zu_filechunck_getint(p); }

int32_t find(const uint8_t* bytes, int32_t from, int32_t to, const char* tag, int32_t offset, int32_t* size)
{
    return zu_filechunck_findheldnext(bytes, from, to, tag, offset, size);
}

// readint and readtext on a body held in memory.
int32_t intof(const uint8_t* body, int32_t size) { return size >= 4 ? field_fiel_get32(body) : 0; }

void field_fiel_textof(const uint8_t* body, int32_t size, char* buffer, int32_t width)
{
    std::memset(buffer, 0, size_t(width));
    const int32_t n = size < width ? size : width;
    if (n > 0) std::memcpy(buffer, body, size_t(n));
    buffer[width - 1] = 0;
}

// zu_filechunck_readpackedstring on a chunk body of at least 4 bytes.
void packedof(const uint8_t* body, int32_t size, char* buffer) { zu_filechunck_getpackedstring(body, size, buffer); }

// How a field read from bytes held in memory reaches its FIEL chunk in the
// file when it must: the chunk is opened through the chunk layer only then (a
// nested document to read, a name whose sizes lie behind its chunk, the older
// layout), its parent's chunk first. A nested field's chunk is opened where
// it was found in its parent's body; the outermost one by the caller's
// opener, or it is already open.
struct fielopen {
    int32_t handle;
    int32_t limit;
    fielopen* parent;  // the field holding this one; null for the outermost
    int32_t offset;    // of the chunk inside the parent's body
    bool (*root)(void* user) = nullptr;
    void* user = nullptr;
    bool opened = false;
    bool owned = false;  // opened here: closed by close()
    bool failed = false;

    bool open()
    {
        if (opened) return true;
        if (failed) return false;
        if (parent) {
            owned = parent->open() && zu_filechunck_openread(handle, limit, "FIEL", offset) >= 0;
            opened = owned;
        } else {
            opened = root && root(user);
        }
        failed = !opened;
        return opened;
    }
    void close()
    {
        if (owned) zu_filechunck_close(handle);
        owned = opened = false;
    }
};

bool readnodesheld(zu_tfield* field, int32_t handle, int32_t limit, int32_t depth, const uint8_t* bytes,
                   int32_t size, fielopen& self);

// readbody on the FIEL body held in bytes (size bytes).
zu_tfield* readheld(int32_t handle, int32_t limit, int32_t depth, const uint8_t* bytes, int32_t size, fielopen& self)
{
    int32_t n = 0;
    int32_t at = find(bytes, 0, size, "VERS", 0, &n);
    if (at < 0) return nullptr;
    const int32_t version = intof(bytes + at + ZU_FILECHUNCK_HEADER, n - ZU_FILECHUNCK_HEADER);
    if (version < kFirstVersion) return nullptr;
    at = find(bytes, 0, size, "PACK", 0, &n);
    if (at < 0) return nullptr;
    const int32_t method = intof(bytes + at + ZU_FILECHUNCK_HEADER, n - ZU_FILECHUNCK_HEADER);

    zu_tfield* field = zu_field_new();
    at = find(bytes, 0, size, "NAME", 0, &n);
    if (at >= 0 && n - ZU_FILECHUNCK_HEADER >= 4) {
        packedof(bytes + at + ZU_FILECHUNCK_HEADER, n - ZU_FILECHUNCK_HEADER, field->name);
        field->name[ZU_FIELD_FIELDNAMESIZE - 1] = 0;
    } else if (at >= 0 && self.open() && zu_filechunck_openread(handle, limit, "NAME", 0) >= 0) {
        // The string's sizes lie behind the chunk: read as the file holds them.
        zu_filechunck_readpackedstring(handle, field->name);
        field->name[ZU_FIELD_FIELDNAMESIZE - 1] = 0;
        zu_filechunck_close(handle);
    }
    const bool ok = version < kNodeVersion ? self.open() && readolder(field, handle, limit, method)
                                           : readnodesheld(field, handle, limit, depth, bytes, size, self);
    if (!ok) {
        zu_field_free(field);
        return nullptr;
    }
    return field;
}

bool readnodes(zu_tfield* field, int32_t handle, int32_t limit, int32_t depth)
{
    int32_t body = 0;
    if (zu_filechunck_openbody(handle, limit, "NODE", 0, &body) < 0) return false;
    const int32_t count = readint(handle, body);
    // A key may have no chunk at all (a cleared row), but the count must fit
    // the node's bytes (rowsfit) as well as the heap.
    const int64_t rowbytes = int64_t(count) * int64_t(sizeof(zu_tfieldkey));
    if (body < 4 || count < 0) {
        zu_report_chunkerror("zu_field_loadchunck", "NODE", "key count does not fit its chunk!");
        zu_filechunck_close(handle);
        return false;
    }
    if (rowbytes > INT32_MAX || !zu_mem_canalloc(uint32_t(rowbytes))) {
        zu_report_chunkerror("zu_field_loadchunck", "NODE", "key count too large for the memory!");
        zu_filechunck_close(handle);
        return false;
    }
    if (!rowsfit(count, body)) {
        zu_report_chunkerror("zu_field_loadchunck", "NODE", "key count does not fit its chunk!");
        zu_filechunck_close(handle);
        return false;
    }
    makerows(field, count);
    if (count > 0 && !field->key) {
        zu_filechunck_close(handle);
        return false;
    }
    int32_t scan = 4;
    for (int32_t i = 0; i < count; ++i) {
        zu_tfieldkey& key = field->key[i];
        int32_t size = 0;
        if (zu_filechunck_openbody(handle, limit, "KEY_", scan, &size) >= 0) {
            field_fiel_readtext(handle, key.name, ZU_FIELD_NAMESIZE, size);
            scan = zu_filechunck_close(handle);
        }
        if (zu_filechunck_openbody(handle, limit, "VALU", scan, &size) >= 0) {
            field_fiel_readtext(handle, key.value, ZU_FIELD_VALUESIZE, size);
            scan = zu_filechunck_close(handle);
        }
        if (zu_filechunck_openbody(handle, limit, "CTRL", scan, &size) >= 0) {
            field_fiel_readtext(handle, key.control, ZU_FIELD_CONTROLSIZE, size);
            scan = zu_filechunck_close(handle);
        }
        if (zu_filechunck_openbody(handle, limit, "IDEN", scan, &size) >= 0) {
            key.id = readint(handle, size);
            scan = zu_filechunck_close(handle);
        }
        if (zu_filechunck_openbody(handle, limit, "COLO", scan, &size) >= 0) {
            key.color = uint32_t(readint(handle, size));
            scan = zu_filechunck_close(handle);
        }
        if (zu_filechunck_openread(handle, limit, "FIEL", scan) >= 0) {
            key.field = readbody(handle, limit, depth + 1);
            scan = zu_filechunck_close(handle);
        }
    }
    const int32_t after = zu_filechunck_close(handle);
    readdocuments(field, handle, limit, depth, after);
    return true;
}

// The depth check of readbody, then readheld.
zu_tfield* readheldbody(int32_t handle, int32_t limit, int32_t depth, const uint8_t* bytes, int32_t size,
                        fielopen& self)
{
    if (depth > ZU_FIELD_MAXDEPTH)
        return zu_report_chunkerror(nullptr, "zu_field_loadchunck", "FIEL", "nested too deep!");
    return readheld(handle, limit, depth, bytes, size, self);
}

// readdocuments on the FIEL body held in bytes: an empty ETXT or GRPH chunk
// is the form of "none" and gives no document, read from the bytes; a
// document with a body is read by its own reader through the chunk layer.
void readdocumentsheld(zu_tfield* field, int32_t handle, int32_t limit, int32_t depth, const uint8_t* bytes,
                       int32_t size, int32_t after, fielopen& self)
{
    int32_t n = 0;
    const int32_t text = find(bytes, 0, size, "ETXT", after, &n);
    const bool withtext = text >= 0 && n > ZU_FILECHUNCK_HEADER;
    const int32_t graph = find(bytes, 0, size, "GRPH", after, &n);
    const bool withgraph = graph >= 0 && n > ZU_FILECHUNCK_HEADER;
    if (!withtext && !withgraph) return;
    if (!self.open()) return;
    const zu_tfieldtext* texts = zu_field_gettext();
    const zu_tgrapheditorimports* graphs = zu_grapheditorimports_get();
    if (withtext && zu_filechunck_openread(handle, limit, "ETXT", after) >= 0) {
        zu_filechunck_close(handle);
        if (texts) field->texteditor = texts->loadchunck(handle, limit, after);
    }
    if (withgraph && zu_filechunck_openread(handle, limit, "GRPH", after) >= 0) {
        zu_filechunck_close(handle);
        const documentdepth nested(depth);
        if (graphs->loadchunck) field->grapheditor = graphs->loadchunck(handle, limit, after);
    }
}

// readnodes on the FIEL body held in bytes.
bool readnodesheld(zu_tfield* field, int32_t handle, int32_t limit, int32_t depth, const uint8_t* bytes,
                   int32_t size, fielopen& self)
{
    int32_t n = 0;
    const int32_t at = find(bytes, 0, size, "NODE", 0, &n);
    if (at < 0) return false;
    const int32_t from = at + ZU_FILECHUNCK_HEADER, to = at + n, body = n - ZU_FILECHUNCK_HEADER;
    const int32_t count = intof(bytes + from, body);
    const int64_t rowbytes = int64_t(count) * int64_t(sizeof(zu_tfieldkey));
    if (body < 4 || count < 0) {
        zu_report_chunkerror("zu_field_loadchunck", "NODE", "key count does not fit its chunk!");
        return false;
    }
    if (rowbytes > INT32_MAX || !zu_mem_canalloc(uint32_t(rowbytes))) {
        zu_report_chunkerror("zu_field_loadchunck", "NODE", "key count too large for the memory!");
        return false;
    }
    if (!rowsfit(count, body)) {
        zu_report_chunkerror("zu_field_loadchunck", "NODE", "key count does not fit its chunk!");
        return false;
    }
    makerows(field, count);
    if (count > 0 && !field->key) return false;
    int32_t scan = 4;
    // Reads the tag's chunk from scan with f(body, size) and moves scan past it.
    auto sub = [&](const char* tag, auto&& f) {
        int32_t found = 0;
        const int32_t p = find(bytes, from, to, tag, scan, &found);
        if (p < 0) return;
        f(bytes + p + ZU_FILECHUNCK_HEADER, found - ZU_FILECHUNCK_HEADER, p);
        scan = p + found - from;
    };
    for (int32_t i = 0; i < count; ++i) {
        zu_tfieldkey& key = field->key[i];
        sub("KEY_",
            [&](const uint8_t* b, int32_t s, int32_t) { field_fiel_textof(b, s, key.name, ZU_FIELD_NAMESIZE); });
        sub("VALU",
            [&](const uint8_t* b, int32_t s, int32_t) { field_fiel_textof(b, s, key.value, ZU_FIELD_VALUESIZE); });
        sub("CTRL",
            [&](const uint8_t* b, int32_t s, int32_t) { field_fiel_textof(b, s, key.control, ZU_FIELD_CONTROLSIZE); });
        sub("IDEN", [&](const uint8_t* b, int32_t s, int32_t) { key.id = intof(b, s); });
        sub("COLO", [&](const uint8_t* b, int32_t s, int32_t) { key.color = uint32_t(intof(b, s)); });
        // A nested field is read from its bytes among these; its chunk is
        // opened through the chunk layer, where it was found (its offset
        // inside the FIEL's body), only when its reader needs the file.
        sub("FIEL", [&](const uint8_t* b, int32_t s, int32_t p) {
            fielopen nested{handle, limit, &self, p};
            key.field = readheldbody(handle, limit, depth + 1, b, s, nested);
            nested.close();
        });
    }
    const int32_t after = to;
    readdocumentsheld(field, handle, limit, depth, bytes, size, after, self);
    return true;
}

// Reads the field of the FIEL (or KINF) chunk open for reading; the caller
// closes it. Null when the chunk holds no readable field.
zu_tfield* readbody(int32_t handle, int32_t limit, int32_t depth)
{
    if (depth > ZU_FIELD_MAXDEPTH)
        return zu_report_chunkerror(nullptr, "zu_field_loadchunck", "FIEL", "nested too deep!");
    {
        // The file stands on the body of the chunk just opened.
        const int32_t start = zu_file_getpos(handle);
        const int32_t end = zu_filechunck_getend(handle);
        const int32_t size = end - start;
        if (size >= 0 && size <= kMaxBody && end <= limit && end <= zu_file_getfilesize(handle)) {
            uint8_t local[kLocalBody];
            auto* bytes = size <= kLocalBody
                              ? local
                              : static_cast<uint8_t*>(zu_mem_allocdebug(uint32_t(size), kFieldFielSource, __LINE__));
            if (bytes) {
                const bool whole = size == 0 || zu_file_read(handle, bytes, size) == size;
                zu_tfield* field = nullptr;
                fielopen open{handle, limit, nullptr, 0};
                open.opened = true;
                if (whole) field = readheld(handle, limit, depth, bytes, size, open);
                if (bytes != local) zu_mem_deallocdebug(bytes, kFieldFielSource, __LINE__);
                if (whole) return field;
                zu_file_seek(handle, start, ZU_FILE_SEEK_START);
            }
        }
    }
    int32_t body = 0;
    if (zu_filechunck_openbody(handle, limit, "VERS", 0, &body) < 0) return nullptr;
    const int32_t version = readint(handle, body);
    zu_filechunck_close(handle);
    if (version < kFirstVersion) return nullptr;
    if (zu_filechunck_openbody(handle, limit, "PACK", 0, &body) < 0) return nullptr;
    const int32_t method = readint(handle, body);
    zu_filechunck_close(handle);

    zu_tfield* field = zu_field_new();
    if (zu_filechunck_openbody(handle, limit, "NAME", 0, &body) >= 0) {
        zu_filechunck_readpackedstring(handle, field->name);
        field->name[ZU_FIELD_FIELDNAMESIZE - 1] = 0;
        zu_filechunck_close(handle);
    }
    const bool ok = version < kNodeVersion ? readolder(field, handle, limit, method)
                                           : readnodes(field, handle, limit, depth);
    if (!ok) {
        zu_field_free(field);
        return nullptr;
    }
    return field;
}

void writeblock(int32_t handle, const char* tag, const void* data, int32_t n)
{
    zu_filechunck_writeblockchunk(handle, tag, data, n);
}

// Bytes of the run that writeheadandkeys puts together on the stack: a
// field of about fifty keys.
constexpr int32_t kRunBytes = 16 * 1024;

// The chunks of a field from VERS to the end of NODE put together in memory
// and written in one write: the bytes the plain writer gives. Only for a
// field none of whose keys holds a nested field (each key's FIEL is then the
// empty chunk) and whose chunks fit the run; false, with nothing written,
// otherwise.
// Kept out of line: the writer's recursion does not carry the run's buffer.
[[gnu::noinline]] bool writeheadandkeys(const zu_tfield* field, int32_t handle)
{
    for (int32_t i = 0; i < field->nbkey; ++i)
        if (field->key[i].field != nullptr) return false;
    if (int64_t(field->nbkey) * 320 > kRunBytes) return false;
    uint8_t bytes[kRunBytes];
    zu_tchunkbuilder run(bytes, kRunBytes);
    run.intchunk("VERS", zu_version::kNumber);
    run.intchunk("PACK", zu_sys_getpack());
    run.packedstringchunk("NAME", field->name);
    run.open("NODE");
    run.putint(field->nbkey);
    for (int32_t i = 0; i < field->nbkey && !run.failed(); ++i) {
        const zu_tfieldkey& key = field->key[i];
        run.blockchunk("KEY_", key.name, ZU_FIELD_NAMESIZE);
        run.blockchunk("VALU", key.value, ZU_FIELD_VALUESIZE);
        run.blockchunk("CTRL", key.control, ZU_FIELD_CONTROLSIZE);
        run.intchunk("IDEN", key.id);
        run.intchunk("COLO", int32_t(key.color));
        run.blockchunk("FIEL", nullptr, 0);
    }
    run.close();
    return run.write(handle);
}

}  // namespace

zu_tfield* zu_field_load(const char* name)
{
    int32_t size = 0;
    const int32_t handle = zu_file_openread(name, &size);
    if (handle < 0) return nullptr;
    zu_tfield* field = zu_field_loadchunck(handle, size, 0);
    zu_file_close(handle);
    return field;
}

zu_tfield* zu_field_loadchunck(int32_t handle, int32_t limit, int32_t offset)
{
    const clearedbudget budget;
    if (zu_filechunck_openread(handle, limit, "FIEL", offset) < 0 &&
        zu_filechunck_openread(handle, limit, "KINF", offset) < 0)
        return zu_report_chunknotfound(nullptr, "zu_field_loadchunck", "FIEL");
    zu_tfield* field = readbody(handle, limit, g_documentdepth + 1);
    zu_filechunck_close(handle);
    return field;
}

zu_tfield* zu_field_loadopenchunck(int32_t handle, int32_t limit)
{
    const clearedbudget budget;
    return readbody(handle, limit, g_documentdepth + 1);
}

zu_tfield* zu_field_loadheldchunck(int32_t handle, int32_t limit, const uint8_t* body, int32_t size,
                                   bool (*open)(void* user), void* user)
{
    if (body == nullptr || size < 0) return nullptr;
    const clearedbudget budget;
    fielopen self{handle, limit, nullptr, 0, open, user};
    return readheldbody(handle, limit, g_documentdepth + 1, body, size, self);
}

void zu_field_save(zu_tfield* field, const char* name)
{
    if (field == nullptr) return;
    // Written as a replacement: the old file goes only when the new one is
    // complete, so a save that fails keeps it.
    const int32_t handle = zu_file_open(name, nullptr, ZU_FILE_REPLACE);
    if (handle < 0) return;
    zu_field_savechunck(field, handle);
    zu_file_close(handle);
}

int32_t zu_field_savechunck(zu_tfield* field, int32_t handle)
{
    if (field == nullptr) {
        // No field: an empty chunk.
        zu_filechunck_writeblockchunk(handle, "FIEL", nullptr, 0);
        return ZU_FILECHUNCK_HEADER;
    }
    zu_filechunck_openwrite(handle, "FIEL");
    if (!writeheadandkeys(field, handle)) {
        zu_filechunck_writeintchunk(handle, "VERS", zu_version::kNumber);
        zu_filechunck_writeintchunk(handle, "PACK", zu_sys_getpack());
        zu_filechunck_writepackedstringchunk(handle, "NAME", field->name);
        zu_filechunck_openwrite(handle, "NODE");
        zu_filechunck_writeint(handle, field->nbkey);
        for (int32_t i = 0; i < field->nbkey; ++i) {
            const zu_tfieldkey& key = field->key[i];
            writeblock(handle, "KEY_", key.name, ZU_FIELD_NAMESIZE);
            writeblock(handle, "VALU", key.value, ZU_FIELD_VALUESIZE);
            writeblock(handle, "CTRL", key.control, ZU_FIELD_CONTROLSIZE);
            zu_filechunck_writeintchunk(handle, "IDEN", key.id);
            zu_filechunck_writeintchunk(handle, "COLO", int32_t(key.color));
            zu_field_savechunck(key.field, handle);
        }
        zu_filechunck_close(handle);
    }
    // Without the documents' owners, their empty chunks: the form of "none".
    const zu_tfieldtext* text = zu_field_gettext();
    const zu_tgrapheditorimports* graph = zu_grapheditorimports_get();
    if (text) text->savechunck(field->texteditor, handle);
    else writeempty(handle, "ETXT");
    if (graph->savechunck) graph->savechunck(field->grapheditor, handle);
    else writeempty(handle, "GRPH");
    return zu_filechunck_close(handle);
}

zu_field* zu_field::load(const char* name)
{
    zu_tfield* f = zu_field_load(name);
    if (f == nullptr) return nullptr;
    return new zu_field(f);
}
