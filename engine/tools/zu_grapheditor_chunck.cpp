// Node graphs on disc: the GRPH chunk reader and writer, graph files by name
// (the reader's choices are in zu_grapheditor.h).
//
// GRPH | VERS int32 | NAME text | FLAG uint32 | BACK a, r, g, b, bitmap
//      | REFR count { TYPE text, COLO a, r, g, b, BITM index, FIEL }
//      | NODE count { NAME, TYPE, POSI x, y, COLO, BITM, FIEL,
//                     LINK count { NAME, TYPE, COLO, FIEL, TARG index } }
//      | BITM count { BMPK } | EVEN count { NAME packed, PSIZ x, y, w, h,
//                                           SHAD a, r, g, b, bitmap, FIEL }
// Texts are packed strings from version ZU_GRAPHEDITOR_PACKEDVERSION on and
// fixed 512-byte fields before it; event names are always packed strings.
// An empty GRPH (no VERS) stands for no graph.
#include <climits>
#include <cstring>

#include "zu_array.h"
#include "zu_bitmap.h"
#include "zu_field.h"
#include "zu_file.h"
#include "zu_filechunck.h"
#include "zu_grapheditor.h"
#include "zu_mem.h"
#include "zu_report.h"
#include "zu_syslog.h"
#include "zu_version.h"
#include "zu_xarray.h"

namespace {

constexpr const char* kGrapheditorChunckSource = "zu_grapheditor";
constexpr const char* kLoader = "zu_grapheditor_loadchunck";

// The failed searches inside one table: a tag not found from a position is
// found from no later one, so each tag's failing search runs once per table
// and a table is read in time linear in its bytes, whatever its count says.
// Only the first n entries are ever read: the tables are left uninitialised
// (one is made for every link table read).
struct misses {
    const char* tags[8];
    int32_t from[8];
    int32_t n = 0;

    bool known(const char* tag, int32_t at) const
    {
        for (int32_t i = 0; i < n; ++i)
            if (std::strcmp(tags[i], tag) == 0) return at >= from[i];
        return false;
    }
    void note(const char* tag, int32_t at)
    {
        for (int32_t i = 0; i < n; ++i)
            if (std::strcmp(tags[i], tag) == 0) {
                if (at < from[i]) from[i] = at;
                return;
            }
        if (n < 8) {
            tags[n] = tag;
            from[n++] = at;
        }
    }
};

// The reader of one GRPH chunk: every chunk it opens is counted by the
// cursor, so a refusal closes exactly those.
struct reader {
    zu_tchunkcursor cursor;
    bool packed;
    bool damaged = false;
    misses* table = nullptr;  // of the table whose groups are being read

    // Opens the tag from the position inside the current table (or the GRPH).
    int32_t open(const char* tag, int32_t position, int32_t* body)
    {
        if (table && table->known(tag, position)) return -1;
        const int32_t at = cursor.open(tag, position, body);
        if (at < 0 && table) table->note(tag, position);
        return at;
    }

    int32_t handle() const { return cursor.file; }

    // Reads n ints of a fixed chunk: what its body holds of them, the rest 0.
    void readints(int32_t body, int32_t* values, int32_t n)
    {
        for (int32_t i = 0; i < n; ++i) {
            values[i] = 0;
            if (body >= 4 * (i + 1)) zu_filechunck_readint(handle(), &values[i]);
        }
    }

    // A text chunk into a 512-byte buffer, cut at 511 characters.
    void readtext(int32_t body, char* buffer, bool packedtext)
    {
        std::memset(buffer, 0, ZU_GRAPHEDITOR_TEXTSIZE);
        if (packedtext) {
            if (body >= 4) zu_filechunck_readpackedstring(handle(), buffer);
        } else {
            const int32_t n = body < ZU_GRAPHEDITOR_TEXTSIZE ? body : ZU_GRAPHEDITOR_TEXTSIZE;
            if (n > 0) zu_filechunck_read(handle(), buffer, n);
        }
        buffer[ZU_GRAPHEDITOR_TEXTSIZE - 1] = 0;
    }

    // Looks for the tag from the position; when found, reads it with f(body)
    // and moves the position past it.
    template <class F>
    void sub(const char* tag, int32_t* position, F&& f)
    {
        int32_t body = 0;
        if (open(tag, *position, &body) < 0) return;
        f(body);
        *position = cursor.close();
    }

    void text(const char* tag, int32_t* position, char* buffer, bool packedtext)
    {
        sub(tag, position, [&](int32_t body) { readtext(body, buffer, packedtext); });
    }

    void ints(const char* tag, int32_t* position, int32_t* values, int32_t n)
    {
        sub(tag, position, [&](int32_t body) { readints(body, values, n); });
    }

    // Opens a table chunk and reads its count: false when it is missing.
    // A count above the body's bytes / 8, or whose table of cells of that
    // size the heap cannot hold, marks the GRPH damaged.
    bool opentable(const char* tag, int32_t position, int32_t cell, int32_t* count)
    {
        int32_t body = 0;
        if (open(tag, position, &body) < 0) return false;
        int32_t n = 0;
        if (body >= 4) zu_filechunck_readint(handle(), &n);
        const int64_t bytes = int64_t(n < 0 ? 0 : n) * cell;
        if (n > body / 8 || bytes > INT32_MAX || !zu_mem_canalloc(uint32_t(bytes))) {
            damaged = true;
            cursor.close();
            return false;
        }
        *count = n < 0 ? 0 : n;
        return true;
    }
};

// Reads the FIEL found from the position into *field and moves past it.
void readfield(reader& r, int32_t* position, zu_tfield** field)
{
    if (r.open("FIEL", *position, nullptr) < 0) return;
    *field = zu_field_loadopenchunck(r.handle(), r.cursor.limit);
    *position = r.cursor.close();
}

void readrefs(reader& r, zu_tgrapheditor* graph)
{
    int32_t count = 0;
    if (!r.opentable("REFR", 0, int32_t(sizeof(zu_tgrapheditorref)), &count)) return;
    if (count > 0) {
        void* data = nullptr;
        zu_array_createdebug(&graph->nbref, &data, int32_t(sizeof(zu_tgrapheditorref)), count, kGrapheditorChunckSource,
                             __LINE__);
        graph->refs = static_cast<zu_tgrapheditorref*>(data);
    }
    misses searched;
    r.table = &searched;
    int32_t position = 4;
    for (int32_t i = 0; i < graph->nbref; ++i) {
        zu_tgrapheditorref& ref = graph->refs[i];
        r.text("TYPE", &position, ref.type, r.packed);
        r.ints("COLO", &position, ref.color, 4);
        r.ints("BITM", &position, &ref.bitmap, 1);
        readfield(r, &position, &ref.field);
    }
    r.table = nullptr;
    r.cursor.close();
}

void readlinks(reader& r, zu_tgrapheditornode& node, int32_t* position)
{
    int32_t count = 0;
    if (!r.opentable("LINK", *position, int32_t(sizeof(zu_tgrapheditorlink)), &count)) return;
    if (count > 0) {
        void* data = nullptr;
        zu_array_createdebug(&node.nblink, &data, int32_t(sizeof(zu_tgrapheditorlink)), count, kGrapheditorChunckSource,
                             __LINE__);
        node.links = static_cast<zu_tgrapheditorlink*>(data);
    }
    misses* outer = r.table;
    misses searched;
    r.table = &searched;
    int32_t at = 4;
    for (int32_t i = 0; i < node.nblink; ++i) {
        zu_tgrapheditorlink& link = node.links[i];
        r.text("NAME", &at, link.name, r.packed);
        r.text("TYPE", &at, link.type, r.packed);
        r.ints("COLO", &at, link.color, 4);
        readfield(r, &at, &link.field);
        r.ints("TARG", &at, &link.target, 1);
    }
    r.table = outer;
    *position = r.cursor.close();
}

// ---- the node table read whole ----
//
// The node table's body is read in one read of the file, and the nodes' and
// links' own chunks are found and read in those bytes instead of one header,
// seek and value at a time through the chunk layer. Each search and read
// gives what the chunk layer gives on the same bytes (a chunk smaller than
// its header or passing its parent's end is not found; the same failed
// searches are remembered); the fields are still opened through the chunk
// layer, where they were found, and read by their own reader. A table the
// heap cannot hold, or passing the file's end, is read through the chunk
// layer.

// The bytes held and the body of the chunk being read among them: positions
// count from `from`, as the chunk layer's count from a body's start.
struct held {
    const uint8_t* bytes;
    int32_t from;
    int32_t to;
};

int32_t get32(const uint8_t* p) { return zu_filechunck_getint(p); }

// The chunk with the tag from the position inside h (the table's failed
// searches remembered as by reader::open): its offset in h.bytes and its body
// size, or -1.
int32_t heldfind(reader& r, const held& h, const char* tag, int32_t position, int32_t* body)
{
    if (r.table && r.table->known(tag, position)) return -1;
    int32_t size = 0;
    const int32_t found = zu_filechunck_findheldnext(h.bytes, h.from, h.to, tag, position, &size);
    if (found >= 0) *body = size - ZU_FILECHUNCK_HEADER;
    if (found < 0 && r.table) r.table->note(tag, position);
    return found;
}

// reader::sub on the bytes held: f(body bytes, body size, offset).
template <class F>
void heldsub(reader& r, const held& h, const char* tag, int32_t* position, F&& f)
{
    int32_t body = 0;
    const int32_t at = heldfind(r, h, tag, *position, &body);
    if (at < 0) return;
    f(h.bytes + at + ZU_FILECHUNCK_HEADER, body, at);
    *position = at + ZU_FILECHUNCK_HEADER + body - h.from;
}

// reader::readtext on a body held, into a buffer of a table just made (all
// zeros, and written once): the clearing of the whole buffer is left out.
void heldtext(reader& r, const held& h, const char* tag, int32_t* position, char* buffer, bool packedtext)
{
    heldsub(r, h, tag, position, [&](const uint8_t* b, int32_t body, int32_t) {
        if (packedtext) {
            if (body >= 4) zu_filechunck_getpackedstring(b, body, buffer);
        } else {
            const int32_t n = body < ZU_GRAPHEDITOR_TEXTSIZE ? body : ZU_GRAPHEDITOR_TEXTSIZE;
            if (n > 0) std::memcpy(buffer, b, size_t(n));
        }
        buffer[ZU_GRAPHEDITOR_TEXTSIZE - 1] = 0;
    });
}

void heldints(reader& r, const held& h, const char* tag, int32_t* position, int32_t* values, int32_t n)
{
    heldsub(r, h, tag, position, [&](const uint8_t* b, int32_t body, int32_t) {
        for (int32_t i = 0; i < n; ++i) values[i] = body >= 4 * (i + 1) ? get32(b + 4 * i) : 0;
    });
}

// readfield on the bytes held: the field is read from its body among them;
// its chunk is opened through the chunk layer, at its offset inside the node
// table's body (the chunk open there), only when the field's reader needs
// the file.
struct heldfieldopen {
    reader* r;
    int32_t at;
    bool opened = false;

    static bool open(void* user)
    {
        auto* self = static_cast<heldfieldopen*>(user);
        self->opened = self->r->cursor.open("FIEL", self->at) >= 0;
        return self->opened;
    }
};

void heldfield(reader& r, const held& h, int32_t* position, zu_tfield** field)
{
    heldsub(r, h, "FIEL", position, [&](const uint8_t* b, int32_t body, int32_t at) {
        heldfieldopen open{&r, at};
        *field = zu_field_loadheldchunck(r.handle(), r.cursor.limit, b, body, heldfieldopen::open, &open);
        if (open.opened) r.cursor.close();
    });
}

void heldlinks(reader& r, const held& h, zu_tgrapheditornode& node, int32_t* position)
{
    int32_t body = 0;
    const int32_t at = heldfind(r, h, "LINK", *position, &body);
    if (at < 0) return;
    // reader::opentable's checks.
    const int32_t n = body >= 4 ? get32(h.bytes + at + ZU_FILECHUNCK_HEADER) : 0;
    const int64_t bytes = int64_t(n < 0 ? 0 : n) * int64_t(sizeof(zu_tgrapheditorlink));
    if (n > body / 8 || bytes > INT32_MAX || !zu_mem_canalloc(uint32_t(bytes))) {
        r.damaged = true;
        return;
    }
    if (n > 0) {
        void* data = nullptr;
        zu_array_createdebug(&node.nblink, &data, int32_t(sizeof(zu_tgrapheditorlink)), n, kGrapheditorChunckSource,
                             __LINE__);
        node.links = static_cast<zu_tgrapheditorlink*>(data);
    }
    misses* outer = r.table;
    misses searched;
    r.table = &searched;
    const held l{h.bytes, at + ZU_FILECHUNCK_HEADER, at + ZU_FILECHUNCK_HEADER + body};
    int32_t p = 4;
    for (int32_t i = 0; i < node.nblink; ++i) {
        zu_tgrapheditorlink& link = node.links[i];
        heldtext(r, l, "NAME", &p, link.name, r.packed);
        heldtext(r, l, "TYPE", &p, link.type, r.packed);
        heldints(r, l, "COLO", &p, link.color, 4);
        heldfield(r, l, &p, &link.field);
        heldints(r, l, "TARG", &p, &link.target, 1);
    }
    r.table = outer;
    *position = at + ZU_FILECHUNCK_HEADER + body - h.from;
}

// The nodes from the table's body held in bytes (size bytes).
void heldnodes(reader& r, zu_tgrapheditor* graph, const uint8_t* bytes, int32_t size)
{
    const held h{bytes, 0, size};
    int32_t position = 4;
    for (int32_t i = 0; i < graph->nbnode && !r.damaged; ++i) {
        zu_tgrapheditornode& node = graph->nodes[i];
        heldtext(r, h, "NAME", &position, node.name, r.packed);
        heldtext(r, h, "TYPE", &position, node.type, r.packed);
        int32_t pos[2];
        heldints(r, h, "POSI", &position, pos, 2);
        node.posx = pos[0];
        node.posy = pos[1];
        heldints(r, h, "COLO", &position, node.color, 4);
        heldints(r, h, "BITM", &position, &node.bitmap, 1);
        heldfield(r, h, &position, &node.field);
        heldlinks(r, h, node, &position);
    }
}

// Reads the node table's body, the table open and its count read (the file
// stands behind the count), into a block (*owned) or, for a file held in
// memory, finds it there; null when it cannot be.
const uint8_t* holdtable(reader& r, int32_t* size, bool* owned)
{
    const int32_t start = zu_file_getpos(r.handle()) - 4;
    const int32_t end = zu_filechunck_getend(r.handle());
    const int32_t n = end - start;
    *owned = false;
    if (start < 0 || n < 4 || end > zu_file_getfilesize(r.handle())) return nullptr;
    // A memory file's bytes are read where they lie: nothing below writes
    // to the file.
    zu_file_seek(r.handle(), start, ZU_FILE_SEEK_START);
    if (const uint8_t* inplace = zu_file_readinplace(r.handle(), n)) {
        *size = n;
        return inplace;
    }
    if (!zu_mem_canalloc(uint32_t(n))) {
        zu_file_seek(r.handle(), start + 4, ZU_FILE_SEEK_START);
        return nullptr;
    }
    auto* bytes = static_cast<uint8_t*>(zu_mem_allocdebug(uint32_t(n), kGrapheditorChunckSource, __LINE__));
    if (bytes == nullptr) return nullptr;
    if (zu_file_read(r.handle(), bytes, n) != n) {
        zu_mem_deallocdebug(bytes, kGrapheditorChunckSource, __LINE__);
        return nullptr;
    }
    *size = n;
    *owned = true;
    return bytes;
}

void readnodes(reader& r, zu_tgrapheditor* graph)
{
    int32_t count = 0;
    if (!r.opentable("NODE", 0, int32_t(sizeof(zu_tgrapheditornode)), &count)) return;
    if (count > 0) {
        void* data = nullptr;
        zu_array_createdebug(&graph->nbnode, &data, int32_t(sizeof(zu_tgrapheditornode)), count,
                             kGrapheditorChunckSource, __LINE__);
        graph->nodes = static_cast<zu_tgrapheditornode*>(data);
    }
    misses searched;
    r.table = &searched;
    int32_t heldsize = 0;
    bool owned = false;
    if (const uint8_t* bytes = graph->nbnode > 0 ? holdtable(r, &heldsize, &owned) : nullptr) {
        heldnodes(r, graph, bytes, heldsize);
        if (owned) zu_mem_deallocdebug(const_cast<uint8_t*>(bytes), kGrapheditorChunckSource, __LINE__);
        r.table = nullptr;
        if (!r.damaged) r.cursor.close();
        return;
    }
    int32_t position = 4;
    for (int32_t i = 0; i < graph->nbnode && !r.damaged; ++i) {
        zu_tgrapheditornode& node = graph->nodes[i];
        r.text("NAME", &position, node.name, r.packed);
        r.text("TYPE", &position, node.type, r.packed);
        int32_t pos[2];
        r.ints("POSI", &position, pos, 2);
        node.posx = pos[0];
        node.posy = pos[1];
        r.ints("COLO", &position, node.color, 4);
        r.ints("BITM", &position, &node.bitmap, 1);
        readfield(r, &position, &node.field);
        readlinks(r, node, &position);
    }
    r.table = nullptr;
    if (!r.damaged) r.cursor.close();
}

void readbitmaps(reader& r, zu_tgrapheditor* graph)
{
    int32_t count = 0;
    if (!r.opentable("BITM", 0, int32_t(sizeof(zu_tbitmap*)), &count)) return;
    if (count > 0) {
        void* data = nullptr;
        zu_array_createdebug(&graph->nbbitmap, &data, int32_t(sizeof(zu_tbitmap*)), count, kGrapheditorChunckSource,
                             __LINE__);
        graph->bitmaps = static_cast<zu_tbitmap**>(data);
    }
    misses searched;
    r.table = &searched;
    int32_t position = 4;
    for (int32_t i = 0; i < graph->nbbitmap; ++i) {
        int32_t body = 0;
        if (r.open("BMPK", position, &body) < 0) continue;
        const int32_t next = r.cursor.close();
        zu_tbitmap* bitmap = zu_bitmap_loadchunck(r.handle(), r.cursor.limit, position);
        graph->bitmaps[i] = bitmap;
        if (bitmap) zu_bitmap_crunch(bitmap, 0);
        position = next;
    }
    r.table = nullptr;
    r.cursor.close();
}

void readevents(reader& r, zu_tgrapheditor* graph)
{
    int32_t count = 0;
    if (!r.opentable("EVEN", 0, int32_t(sizeof(zu_tgrapheditorevent)), &count)) return;
    if (count > 0) zu_xarray_insertblockdebug(graph->events, 0, count, kGrapheditorChunckSource, __LINE__);
    const int32_t n = zu_xarray_getnbcell(graph->events);
    misses searched;
    r.table = &searched;
    int32_t position = 4;
    for (int32_t i = 0; i < n; ++i) {
        auto* event = static_cast<zu_tgrapheditorevent*>(zu_xarray_getcell(graph->events, i, 0));
        r.text("NAME", &position, event->name, true);
        int32_t psiz[4];
        r.ints("PSIZ", &position, psiz, 4);
        event->posx = psiz[0];
        event->posy = psiz[1];
        event->sizex = psiz[2];
        event->sizey = psiz[3];
        int32_t shad[5];
        r.ints("SHAD", &position, shad, 5);
        std::memcpy(event->color, shad, sizeof(event->color));
        event->bitmap = shad[4];
        readfield(r, &position, &event->field);
    }
    r.table = nullptr;
    r.cursor.close();
}

// What the record's invariants ask of a graph read from another file: a
// bitmap index outside -1..nbbitmap-1 becomes -1, a link naming no node goes.
void keepvalid(zu_tgrapheditor* graph)
{
    auto fix = [graph](int32_t* index) {
        if (*index < -1 || *index >= graph->nbbitmap) *index = -1;
    };
    fix(&graph->bitmap);
    for (int32_t i = 0; i < graph->nbref; ++i) fix(&graph->refs[i].bitmap);
    for (int32_t i = 0; i < graph->nbnode; ++i) fix(&graph->nodes[i].bitmap);
    const int32_t n = zu_xarray_getnbcell(graph->events);
    for (int32_t i = 0; i < n; ++i) fix(&static_cast<zu_tgrapheditorevent*>(zu_xarray_getcell(graph->events, i, 0))->bitmap);
    for (int32_t i = 0; i < graph->nbnode; ++i) {
        zu_tgrapheditornode& node = graph->nodes[i];
        int32_t l = 0;
        while (l < node.nblink) {
            const int32_t t = node.links[l].target;
            if (t >= 0 && t < graph->nbnode) ++l;
            else zu_grapheditor_nodedeletelink(&node, l);
        }
    }
}

void writeints(int32_t handle, const char* tag, const int32_t* values, int32_t n)
{
    zu_filechunck_writeintschunk(handle, tag, values, n);
}

void writetext(int32_t handle, const char* tag, const char* text)
{
    zu_filechunck_writepackedstringchunk(handle, tag, text);
}

// ---- the node table's writer ----
//
// The chunks between two fields of the node table (a node's NAME to BITM, the
// link table before them) are put together in memory and written in one
// write instead of a write per chunk: the same bytes in the same order. A
// link table whose links hold fields, or that does not fit the run, is
// written the plain way.

// Bytes of the run on the stack: a few links of long texts, many of short.
constexpr int32_t kRunBytes = 16 * 1024;
// An emptied run always holds a node's chunks before its field: two texts of
// the longest packing and three chunks of integers.
static_assert(kRunBytes >= 2 * (ZU_FILECHUNCK_HEADER + 4 + 2 * ZU_FILECHUNCK_STRINGSIZE + 16) + 3 * 32);

// The link table of the node: the plain writer.
void writelinks(const zu_tgrapheditornode& node, int32_t handle)
{
    zu_filechunck_openwrite(handle, "LINK");
    zu_filechunck_writeint(handle, node.nblink);
    for (int32_t l = 0; l < node.nblink; ++l) {
        const zu_tgrapheditorlink& link = node.links[l];
        writetext(handle, "NAME", link.name);
        writetext(handle, "TYPE", link.type);
        writeints(handle, "COLO", link.color, 4);
        zu_field_savechunck(link.field, handle);
        zu_filechunck_writeintchunk(handle, "TARG", link.target);
    }
    zu_filechunck_close(handle);
}

// The link table of the node added to the run: false (the run as it was)
// when a link holds a field or the table does not fit.
bool runlinks(zu_tchunkbuilder& run, const zu_tgrapheditornode& node)
{
    for (int32_t l = 0; l < node.nblink; ++l)
        if (node.links[l].field != nullptr) return false;
    const int32_t before = run.size();
    run.open("LINK");
    run.putint(node.nblink);
    for (int32_t l = 0; l < node.nblink && !run.failed(); ++l) {
        const zu_tgrapheditorlink& link = node.links[l];
        run.packedstringchunk("NAME", link.name);
        run.packedstringchunk("TYPE", link.type);
        run.intschunk("COLO", link.color, 4);
        // A link without a field: the empty FIEL of zu_field_savechunck.
        run.blockchunk("FIEL", nullptr, 0);
        run.intchunk("TARG", link.target);
    }
    run.close();
    if (!run.failed()) return true;
    run.truncate(before);
    return false;
}

// The node's chunks before its field added to the run (always fits an
// emptied run).
void runnode(zu_tchunkbuilder& run, const zu_tgrapheditornode& node)
{
    run.packedstringchunk("NAME", node.name);
    run.packedstringchunk("TYPE", node.type);
    const int32_t pos[2] = {node.posx, node.posy};
    run.intschunk("POSI", pos, 2);
    run.intschunk("COLO", node.color, 4);
    run.intchunk("BITM", node.bitmap);
}

// Every node of the table, after its count.
[[gnu::noinline]] void writenodes(const zu_tgrapheditor* graph, int32_t handle)
{
    uint8_t bytes[kRunBytes];
    zu_tchunkbuilder run(bytes, kRunBytes);
    zu_grapheditor_fetchahead(graph, -1);
    for (int32_t i = 0; i < graph->nbnode; ++i) {
        const zu_tgrapheditornode& node = graph->nodes[i];
        zu_grapheditor_fetchahead(graph, i);
        // Behind the previous node's link table when both fit the run.
        const int32_t before = run.size();
        runnode(run, node);
        if (run.failed()) {
            run.truncate(before);
            run.write(handle);
            runnode(run, node);
        }
        run.write(handle);
        zu_field_savechunck(node.field, handle);
        if (!runlinks(run, node)) {
            run.write(handle);
            writelinks(node, handle);
        }
    }
    run.write(handle);
}

}  // namespace

zu_tgrapheditor* zu_grapheditor_loadchunck(int32_t handle, int32_t limit, int32_t offset)
{
    reader r{zu_tchunkcursor(handle, limit), false};
    if (r.cursor.open("GRPH", offset) < 0) return zu_report_chunknotfound(nullptr, kLoader, "GRPH");
    int32_t body = 0;
    if (r.cursor.open("VERS", 0, &body) < 0) {
        r.cursor.close();
        return nullptr;
    }
    int32_t version = 0;
    r.readints(body, &version, 1);
    r.cursor.close();
    r.packed = version >= ZU_GRAPHEDITOR_PACKEDVERSION;

    auto* graph = static_cast<zu_tgrapheditor*>(
        zu_mem_clearallocdebug(sizeof(zu_tgrapheditor), kGrapheditorChunckSource, __LINE__));
    if (graph == nullptr) {
        r.cursor.close();
        return nullptr;
    }
    graph->events = zu_xarray_newarraydebug(int32_t(sizeof(zu_tgrapheditorevent)), kGrapheditorChunckSource, __LINE__);
    int32_t position = 0;
    r.text("NAME", &position, graph->name, r.packed);
    position = 0;
    r.ints("FLAG", &position, reinterpret_cast<int32_t*>(&graph->flags), 1);
    position = 0;
    int32_t back[5];
    r.sub("BACK", &position, [&](int32_t size) {
        r.readints(size, back, 5);
        std::memcpy(graph->color, back, sizeof(graph->color));
        graph->bitmap = back[4];
    });
    readrefs(r, graph);
    if (!r.damaged) readnodes(r, graph);
    if (!r.damaged) readbitmaps(r, graph);
    if (!r.damaged) readevents(r, graph);
    if (r.damaged) {
        while (r.cursor.opened > 0) r.cursor.close();
        zu_grapheditor_free(graph);
        return zu_report_chunknotfound(nullptr, kLoader, "GRPH");
    }
    keepvalid(graph);
    r.cursor.close();
    return graph;
}

int32_t zu_grapheditor_savechunck(zu_tgrapheditor* graph, int32_t handle)
{
    if (graph == nullptr) {
        // No graph: an empty chunk.
        zu_filechunck_writeblockchunk(handle, "GRPH", nullptr, 0);
        return ZU_FILECHUNCK_HEADER;
    }
    zu_filechunck_openwrite(handle, "GRPH");
    zu_filechunck_writeintchunk(handle, "VERS", zu_version::kNumber);
    writetext(handle, "NAME", graph->name);
    zu_filechunck_writeintchunk(handle, "FLAG", int32_t(graph->flags));
    const int32_t back[5] = {graph->color[0], graph->color[1], graph->color[2], graph->color[3], graph->bitmap};
    writeints(handle, "BACK", back, 5);

    zu_filechunck_openwrite(handle, "REFR");
    zu_filechunck_writeint(handle, graph->nbref);
    for (int32_t i = 0; i < graph->nbref; ++i) {
        const zu_tgrapheditorref& ref = graph->refs[i];
        writetext(handle, "TYPE", ref.type);
        writeints(handle, "COLO", ref.color, 4);
        zu_filechunck_writeintchunk(handle, "BITM", ref.bitmap);
        zu_field_savechunck(ref.field, handle);
    }
    zu_filechunck_close(handle);

    zu_filechunck_openwrite(handle, "NODE");
    zu_filechunck_writeint(handle, graph->nbnode);
    writenodes(graph, handle);
    zu_filechunck_close(handle);

    // The pictures are packed in place with the default method and stay so.
    zu_filechunck_openwrite(handle, "BITM");
    zu_filechunck_writeint(handle, graph->nbbitmap);
    const int32_t method = zu_sys_getpack();
    for (int32_t i = 0; i < graph->nbbitmap; ++i) {
        if (graph->bitmaps[i]) zu_bitmap_crunch(graph->bitmaps[i], method);
        zu_bitmap_savechunck(graph->bitmaps[i], handle);
    }
    zu_filechunck_close(handle);

    zu_filechunck_openwrite(handle, "EVEN");
    const int32_t n = graph->events ? zu_xarray_getnbcell(graph->events) : 0;
    zu_filechunck_writeint(handle, n);
    for (int32_t i = 0; i < n; ++i) {
        const auto* event = static_cast<zu_tgrapheditorevent*>(zu_xarray_getcell(graph->events, i, 0));
        writetext(handle, "NAME", event->name);
        const int32_t psiz[4] = {event->posx, event->posy, event->sizex, event->sizey};
        writeints(handle, "PSIZ", psiz, 4);
        const int32_t shad[5] = {event->color[0], event->color[1], event->color[2], event->color[3], event->bitmap};
        writeints(handle, "SHAD", shad, 5);
        zu_field_savechunck(event->field, handle);
    }
    zu_filechunck_close(handle);
    return zu_filechunck_close(handle);
}

zu_tgrapheditor* zu_grapheditor_load(const char* name)
{
    int32_t size = 0;
    const int32_t handle = zu_file_openread(name, &size);
    if (handle < 0) return nullptr;
    zu_tgrapheditor* graph = zu_grapheditor_loadchunck(handle, size, 0);
    zu_file_close(handle);
    return graph;
}

int32_t zu_grapheditor_save(zu_tgrapheditor* graph, const char* name)
{
    // Written as a replacement: the old file goes only when the new one is
    // complete, so a save that fails keeps it.
    const int32_t handle = zu_file_open(name, nullptr, ZU_FILE_REPLACE);
    if (handle < 0) return 0;
    zu_grapheditor_savechunck(graph, handle);
    zu_file_close(handle);
    return 0;
}
