#include "zu_filechunck.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "zu_crunch.h"
#include "zu_file.h"
#include "zu_mem.h"
#include "zu_report.h"
#include "zu_str.h"
#include "zu_xarray.h"

zu_tfilechunckglobal ptr_tfilechunck;

namespace {

constexpr const char* kFilechunckSource = "zu_filechunck";

// The stack is a fast array: its cells lie back to back in its buffer, which
// every operation walks directly (the stack is searched on every read and
// write of a chunk file).
zu_tfilechunck* cell(int32_t index) { return static_cast<zu_tfilechunck*>(ptr_tfilechunck.stack->data) + index; }

int32_t nbcell() { return ptr_tfilechunck.stack ? ptr_tfilechunck.stack->nbcell : 0; }

// The headers the searches inside an open chunk have read, kept while it is
// open: a later search inside it takes them from memory instead of reading
// them again (a loader looks for each part of a chunk from the chunk's
// start). The cells of the lower stack indices have a fixed table each, in
// this module's own storage (nothing is allocated, so nothing outlives a
// load); a deeper cell, or a table that is full, reads its headers. A table
// is emptied when a cell is pushed at its index or a cell below it is
// popped, and is used only while it names the cell at its index and no file
// has changed since it was filled (ptr_tfileglobal.changes). Rows are kept
// by their absolute position, sorted.
constexpr int32_t kFilechunckKeptCells = 12;
constexpr int32_t kFilechunckKeptRows = 40;
struct filechunck_keptrow {
    int32_t position;
    int32_t size;
    uint32_t tag;     // the 4 tag bytes, the first in the low byte
    uint32_t folded;  // the same, ASCII case folded
};
// A search of a memory file inside the cell walks its headers where they
// lie, from where it starts. A loader looks for each part of a chunk from
// the chunk's start, mostly in the order of the parts: the walk from that
// start to the part found last is kept as where it ended and the tags it
// passed, as a set of bits (one bit a case-folded tag, filechunck_tagbit).
// A later search from the same start for a tag of 4 characters whose bit is
// not set would pass the same headers: it goes on from there. Emptied with
// the rows.
struct filechunck_heldwalk {
    const uint8_t* bytes;  // the memory file's bytes; null: nothing kept
    int64_t start;
    int64_t at;            // the header the walk from start stopped at
    uint64_t passed;
};
struct filechunck_keptcell {
    int32_t handle;
    int32_t start;
    int32_t end;
    uint32_t changes;
    int32_t nbrow;
    int32_t chained;  // rows from the first on that one walk from the first meets in turn
    filechunck_keptrow row[kFilechunckKeptRows];
    filechunck_heldwalk held;
};
filechunck_keptcell filechunck_kept[kFilechunckKeptCells];
// The tables from this index on are empty (handle -1): a push or pop need
// not touch them.
int32_t filechunck_keptused = kFilechunckKeptCells;

void filechunck_dropkept(int32_t from)
{
    if (from < 0) from = 0;
    for (int32_t i = from; i < filechunck_keptused; ++i) {
        filechunck_kept[i].handle = -1;
        filechunck_kept[i].nbrow = 0;
        filechunck_kept[i].chained = 0;
        filechunck_kept[i].held.bytes = nullptr;
    }
    if (from < filechunck_keptused) filechunck_keptused = from;
}

// Index of the innermost cell of the file below index `below`, or -1.
int32_t innermost(int32_t handle, int32_t below)
{
    for (int32_t i = below - 1; i >= 0; --i)
        if (cell(i)->handle == handle) return i;
    return -1;
}

// True when some chunk of the file is open with the flag.
bool filechunck_isopen(int32_t handle, int32_t flag)
{
    for (int32_t i = nbcell() - 1; i >= 0; --i) {
        const zu_tfilechunck* c = cell(i);
        if (c->handle == handle && (c->flags & flag)) return true;
    }
    return false;
}

// The tag's first 4 characters as one word (zeros behind a shorter one).
uint32_t tagword(const char* tag)
{
    uint32_t word = 0;
    for (int i = 0; tag && i < 4 && tag[i]; ++i) word |= uint32_t(static_cast<uint8_t>(tag[i])) << (8 * i);
    return word;
}

// False when the stack cannot hold another cell.
bool push(int32_t flags, int32_t start, int32_t end, int32_t handle, uint32_t tag = 0)
{
    if (!ptr_tfilechunck.stack)
        ptr_tfilechunck.stack = zu_xarray_newfastarraydebug(int32_t(sizeof(zu_tfilechunck)), kFilechunckSource, __LINE__);
    if (!ptr_tfilechunck.stack) return false;
    auto* c = static_cast<zu_tfilechunck*>(zu_xarray_insertcellenddebug(ptr_tfilechunck.stack, kFilechunckSource, __LINE__));
    if (!c) return false;
    c->flags = flags;
    c->start = start;
    c->end = end;
    c->written = 0;
    c->handle = handle;
    c->lost = 0;
    c->tag = tag;
    filechunck_dropkept(nbcell() - 1);
    return true;
}

void pop(int32_t index)
{
    // The cells above the index move down: their tables go with this one's.
    filechunck_dropkept(index);
    zu_xarray_deletecelldebug(ptr_tfilechunck.stack, index, kFilechunckSource, __LINE__);
    if (nbcell() == 0) {
        zu_xarray_freedebug(ptr_tfilechunck.stack, kFilechunckSource, __LINE__);
        ptr_tfilechunck.stack = nullptr;
    }
}

}  // namespace

bool zu_filechunck_sametag(const uint8_t* candidate, const char* tag)
{
    for (int i = 0; i < 4; ++i) {
        int32_t a = candidate[i];
        int32_t b = static_cast<uint8_t>(tag[i]);
        if (a >= 'A' && a <= 'Z') a += 'a' - 'A';
        if (b >= 'A' && b <= 'Z') b += 'a' - 'A';
        if (a != b) return false;
        if (a == 0) return true;
    }
    return true;
}

namespace {

// A tag as written: its first 4 characters, zeros behind a shorter one.
void puttag(uint8_t* header, const char* tag)
{
    for (int i = 0; tag && i < 4 && tag[i]; ++i) header[i] = static_cast<uint8_t>(tag[i]);
}

void put32(uint8_t* p, int32_t value)
{
    const uint32_t v = uint32_t(value);
    if constexpr (std::endian::native == std::endian::little) {
        // One store: single byte stores read back as a word wait for all of them.
        std::memcpy(p, &v, 4);
    } else {
        p[0] = uint8_t(v);
        p[1] = uint8_t(v >> 8);
        p[2] = uint8_t(v >> 16);
        p[3] = uint8_t(v >> 24);
    }
}

// A write of the file's chunks that the file did not take whole (or a chunk
// the stack could not hold, a block the packer refused): every chunk of the
// file open for writing is marked failed, and so is the file's handle (its
// close then keeps the old file). Said once: when the first chunk of the nest
// fails (naming the outermost), or at once for a chunk written outside any.
void writefailed(int32_t handle, uint32_t tag)
{
    bool said = false;
    int32_t outermost = -1;
    const int32_t n = nbcell();
    for (int32_t i = 0; i < n; ++i) {
        zu_tfilechunck* c = cell(i);
        if (c->handle != handle || !(c->flags & ZU_FILECHUNCK_WRITE)) continue;
        if (c->flags & ZU_FILECHUNCK_FAILED) said = true;
        if (outermost < 0) outermost = i;
        c->flags |= ZU_FILECHUNCK_FAILED;
    }
    zu_file_fail(handle);
    if (said || ptr_tfilechunck.said == handle + 1) return;
    ptr_tfilechunck.said = handle + 1;
    if (outermost >= 0) tag = cell(outermost)->tag;
    char name[5] = {char(tag), char(tag >> 8), char(tag >> 16), char(tag >> 24), 0};
    zu_report_chunkerror("zu_filechunck_write", name, "write failed!");
}

// Writes bytes of a write operation: counted as the file takes them, a
// failure when it does not take them all. The bytes written.
int32_t writecounted(int32_t handle, const void* buffer, int32_t n)
{
    const int32_t written = zu_file_write(handle, buffer, n);
    if (written > 0) zu_filechunck_update(handle, written);
    if (written != n) writefailed(handle, 0);
    return written;
}

// Reads a data block; false when nothing usable was read (no chunk open for
// reading, packed bytes beyond the innermost such chunk, a damaged stream).
bool readblock(int32_t handle, int32_t packedsize, int32_t unpackedsize, void* buffer, int32_t method)
{
    if (!filechunck_isopen(handle, ZU_FILECHUNCK_READ) || !buffer || packedsize <= 0) return false;
    if (method == 0) {
        zu_file_read(handle, buffer, packedsize);
        return true;
    }
    if (unpackedsize <= 0) return false;
    // The packed bytes must lie inside the innermost chunk open for reading.
    for (int32_t i = nbcell() - 1; i >= 0; --i) {
        const zu_tfilechunck* c = cell(i);
        if (c->handle != handle || !(c->flags & ZU_FILECHUNCK_READ)) continue;
        if (int64_t(zu_file_getpos(handle)) + packedsize > c->end) return false;
        break;
    }
    // Short blocks (the packed strings) are read into the stack.
    uint8_t local[2 * ZU_FILECHUNCK_STRINGSIZE + 16];
    auto* packed = packedsize <= int32_t(sizeof(local))
                       ? local
                       : static_cast<uint8_t*>(zu_mem_allocdebug(uint32_t(packedsize), kFilechunckSource, __LINE__));
    if (!packed) return false;
    const bool whole = zu_file_read(handle, packed, packedsize) == packedsize;
    const uint8_t* source = packed;
    auto* destination = static_cast<uint8_t*>(buffer);
    const bool good = whole && zu_crunch_unpack(&source, &destination, unpackedsize, method, packedsize) == 0;
    if (packed != local) zu_mem_deallocdebug(packed, kFilechunckSource, __LINE__);
    return good;
}

}  // namespace

namespace {

// The kept table of the cell at index (emptied when it held another cell's
// rows or a file changed since), or null for a cell without one.
filechunck_keptcell* filechunck_keptof(int32_t index)
{
    if (index < 0 || index >= kFilechunckKeptCells) return nullptr;
    filechunck_keptcell& k = filechunck_kept[index];
    const zu_tfilechunck* c = cell(index);
    if (k.handle != c->handle || k.start != c->start || k.end != c->end || k.changes != ptr_tfileglobal.changes) {
        if (index >= filechunck_keptused) filechunck_keptused = index + 1;
        k.handle = c->handle;
        k.start = c->start;
        k.end = c->end;
        k.changes = ptr_tfileglobal.changes;
        k.nbrow = 0;
        k.chained = 0;
        k.held.bytes = nullptr;
    }
    return &k;
}

// zu_filechunck_sametag on words: a tag's characters up to its first 0 (that
// 0 included) or all 4, ASCII case folded, and the mask of their bytes.
// The four bytes at once: a byte's low seven bits plus 0x3f reach its high
// bit from 'A' on, plus 0x25 from past 'Z' on (no carry leaves a byte), and
// a byte with its own high bit set is no letter. A capital lacks the 0x20
// bit, which the fold sets.
uint32_t filechunck_foldword(uint32_t word)
{
    const uint32_t low = word & 0x7f7f7f7fu;
    const uint32_t fromA = low + 0x3f3f3f3fu;
    const uint32_t pastZ = low + 0x25252525u;
    const uint32_t capital = fromA & ~pastZ & ~word & 0x80808080u;
    return word | (capital >> 2);
}
struct filechunck_tagkey {
    uint32_t word;
    uint32_t mask;
    bool matches(uint32_t folded) const { return (folded & mask) == word; }
};
filechunck_tagkey filechunck_keyof(const char* tag)
{
    filechunck_tagkey key{0, 0};
    for (int32_t i = 0; i < 4; ++i) {
        const uint8_t b = static_cast<uint8_t>(tag[i]);
        key.word |= uint32_t(b) << (8 * i);
        key.mask |= 0xffu << (8 * i);
        if (b == 0) break;
    }
    key.word = filechunck_foldword(key.word);
    return key;
}

// The bit of a case-folded tag in a set of passed tags.
uint64_t filechunck_tagbit(uint32_t folded) { return uint64_t(1) << ((folded * 0x9E3779B1u) >> 26); }

// zu_filechunck_sametag on a header in memory: its tag read as one word.
bool filechunck_bears(const uint8_t* header, const filechunck_tagkey& key)
{
    return key.matches(filechunck_foldword(uint32_t(zu_filechunck_getint(header))));
}

// Keeps the header read at position as row i (the first row behind it);
// false when the table is full.
bool filechunck_keep(filechunck_keptcell& k, int32_t i, int64_t position, uint32_t tag, int32_t size)
{
    if (k.nbrow >= kFilechunckKeptRows) return false;
    std::memmove(&k.row[i + 1], &k.row[i], sizeof(filechunck_keptrow) * size_t(k.nbrow - i));
    k.row[i] = filechunck_keptrow{int32_t(position), size, tag, filechunck_foldword(tag)};
    ++k.nbrow;
    if (i < k.chained) k.chained = i;
    return true;
}

// Extends the rows chained from the first: the next row is where the walk
// goes on from the last one (a chunk that does not stop it lies there).
void filechunck_extendchain(filechunck_keptcell& k)
{
    if (k.nbrow > 0 && k.chained == 0) k.chained = 1;
    while (k.chained < k.nbrow) {
        const filechunck_keptrow& p = k.row[k.chained - 1];
        if (p.size <= 0 || int64_t(p.position) + p.size != k.row[k.chained].position) break;
        ++k.chained;
    }
}

// The search over the parent's kept headers, reading those it lacks and
// keeping them. It answers what the walk over the file's bytes answers and
// leaves the file where that walk would: a header taken from memory moves
// the file only where the walk's end needs it (there, or behind the chunk
// found). *plain is set when the handle fails on the way: the caller then
// walks the file, as the walk would have.
int32_t filechunck_searchkept(filechunck_keptcell& k, int32_t handle, int64_t start, int64_t end, const char* tag,
                              bool* plain)
{
    const filechunck_tagkey key = filechunck_keyof(tag);
    // Where the walk would have the file stand (it stands there once real).
    int64_t at = start;
    bool real = false;
    const auto stand = [&] {
        if (!real) zu_file_seek(handle, int32_t(at), ZU_FILE_SEEK_START);
        real = true;
    };
    int32_t i = 0;
    int64_t position = start;
    if (k.nbrow > 0 && k.row[0].position == start) {
        // From the first row, the walk meets the chained rows in turn until
        // one bears the tag: it goes on from the first that does, or from
        // the last.
        filechunck_extendchain(k);
        while (i < k.chained - 1 && !key.matches(k.row[i].folded)) ++i;
        position = k.row[i].position;
    } else {
        // The first row at or behind the position.
        i = int32_t(std::lower_bound(k.row, k.row + k.nbrow, start,
                                     [](const filechunck_keptrow& r, int64_t p) { return r.position < p; }) -
                    k.row);
    }
    while (position + ZU_FILECHUNCK_HEADER <= end) {
        int32_t size = 0;
        if (i < k.nbrow && k.row[i].position == position) {
            const filechunck_keptrow& r = k.row[i++];
            at = position + ZU_FILECHUNCK_HEADER;
            real = false;
            size = r.size;
            if (key.matches(r.folded)) {
                // The walk reads the header found and stands behind it. The
                // file has not changed, so the read gives the header kept
                // unless the handle fails (the seek says so): then the walk
                // itself answers.
                zu_file_seek(handle, int32_t(at), ZU_FILE_SEEK_START);
                if (zu_file_error != 0 || zu_file_getpos(handle) != at) {
                    k.nbrow = 0;
                    k.chained = 0;
                    *plain = true;
                    return -1;
                }
                if (size < ZU_FILECHUNCK_HEADER || position + size > end) return -1;
                push(ZU_FILECHUNCK_READ, int32_t(position), int32_t(position + size), handle);
                return int32_t(position);
            }
            if (size <= 0) return stand(), -1;
            position += size;
            if (position + ZU_FILECHUNCK_HEADER > end) return stand(), -1;
            at = position;
        } else {
            stand();
            uint8_t header[ZU_FILECHUNCK_HEADER];
            if (zu_file_read(handle, header, ZU_FILECHUNCK_HEADER) != ZU_FILECHUNCK_HEADER) return -1;
            const uint32_t word = uint32_t(zu_filechunck_getint(header));
            size = zu_filechunck_getint(header + 4);
            if (filechunck_keep(k, i, position, word, size)) ++i;
            if (key.matches(filechunck_foldword(word))) {
                if (size < ZU_FILECHUNCK_HEADER || position + size > end) return -1;
                push(ZU_FILECHUNCK_READ, int32_t(position), int32_t(position + size), handle);
                return int32_t(position);
            }
            if (size <= 0) return -1;
            position += size;
            if (position + ZU_FILECHUNCK_HEADER > end) return -1;
            zu_file_seek(handle, size - ZU_FILECHUNCK_HEADER, ZU_FILE_SEEK_CURRENT);
        }
        while (i < k.nbrow && k.row[i].position < position) ++i;
    }
    stand();
    return -1;
}

}  // namespace

int32_t zu_filechunck_openread(int32_t handle, int32_t limit, const char* tag, int32_t offset)
{
    if (!tag || offset < 0) return -1;
    int64_t start = offset;
    int64_t end = limit;
    const int32_t parent = innermost(handle, nbcell());
    if (parent >= 0) {
        start = int64_t(cell(parent)->start) + ZU_FILECHUNCK_HEADER + offset;
        end = cell(parent)->end;
    }
    if (start >= end || end > limit) return -1;
    // A memory file's headers are walked where they lie, the file left where
    // the walk below leaves it.
    int32_t held = 0;
    if (const uint8_t* bytes = zu_file_heldbytes(handle, &held); bytes && end <= held) {
        const filechunck_tagkey key = filechunck_keyof(tag);
        int64_t position = start;
        int64_t at = start;  // where the walk stands
        int32_t found = -1;
        // The walk kept for the parent, when it started here and no tag it
        // passed can be this one (a tag of 4 characters matches one folded
        // word alone): it goes on from where it stopped.
        filechunck_keptcell* k = parent >= 0 && (cell(parent)->flags & ZU_FILECHUNCK_READ) ? filechunck_keptof(parent)
                                                                                            : nullptr;
        uint64_t passed = 0;
        if (k && k->held.bytes == bytes && k->held.start == start && key.mask == 0xffffffffu &&
            !(k->held.passed & filechunck_tagbit(key.word))) {
            position = k->held.at;
            passed = k->held.passed;
        }
        while (position + ZU_FILECHUNCK_HEADER <= end) {
            const uint8_t* candidate = bytes + position;
            const int32_t size = zu_filechunck_getint(candidate + 4);
            at = position + ZU_FILECHUNCK_HEADER;
            const uint32_t folded = filechunck_foldword(uint32_t(zu_filechunck_getint(candidate)));
            if (key.matches(folded)) {
                if (size >= ZU_FILECHUNCK_HEADER && position + size <= end) found = int32_t(position);
                if (k) k->held = filechunck_heldwalk{bytes, start, position, passed};
                break;
            }
            passed |= filechunck_tagbit(folded);
            if (size <= 0) break;
            position += size;
            if (position + ZU_FILECHUNCK_HEADER > end) break;
            at = position;
        }
        zu_file_seek(handle, int32_t(at), ZU_FILE_SEEK_START);
        if (found >= 0) push(ZU_FILECHUNCK_READ, found, int32_t(position + zu_filechunck_getint(bytes + position + 4)), handle);
        return found;
    }
    // Inside a chunk open for reading, the headers read before come from
    // memory.
    if (parent >= 0 && (cell(parent)->flags & ZU_FILECHUNCK_READ)) {
        if (filechunck_keptcell* kept = filechunck_keptof(parent)) {
            bool plain = false;
            const int32_t found = filechunck_searchkept(*kept, handle, start, end, tag, &plain);
            if (!plain) return found;
        }
    }
    zu_file_seek(handle, int32_t(start), ZU_FILE_SEEK_START);
    const filechunck_tagkey key = filechunck_keyof(tag);
    int64_t position = start;
    // A header is read only when all of it lies inside the range.
    while (position + ZU_FILECHUNCK_HEADER <= end) {
        uint8_t candidate[ZU_FILECHUNCK_HEADER];
        if (zu_file_read(handle, candidate, ZU_FILECHUNCK_HEADER) != ZU_FILECHUNCK_HEADER) return -1;
        const int32_t size = zu_filechunck_getint(candidate + 4);
        if (filechunck_bears(candidate, key)) {
            // A chunk larger than the bytes around it, or smaller than its
            // own header, is not handed to a loader.
            if (size < ZU_FILECHUNCK_HEADER || position + size > end) return -1;
            push(ZU_FILECHUNCK_READ, int32_t(position), int32_t(position + size), handle);
            return int32_t(position);
        }
        if (size <= 0) return -1;
        position += size;
        if (position + ZU_FILECHUNCK_HEADER > end) return -1;
        zu_file_seek(handle, size - ZU_FILECHUNCK_HEADER, ZU_FILE_SEEK_CURRENT);
    }
    return -1;
}

int32_t zu_filechunck_findheld(const uint8_t* bytes, int32_t from, int32_t to, const char* tag, int32_t offset,
                               int32_t* size)
{
    if (offset < 0) return -1;
    int64_t position = int64_t(from) + offset;
    if (position >= to) return -1;
    const filechunck_tagkey key = filechunck_keyof(tag);
    while (position + ZU_FILECHUNCK_HEADER <= to) {
        const uint8_t* header = bytes + position;
        const int32_t n = zu_filechunck_getint(header + 4);
        if (filechunck_bears(header, key)) {
            if (n < ZU_FILECHUNCK_HEADER || position + n > to) return -1;
            *size = n;
            return int32_t(position);
        }
        if (n <= 0) return -1;
        position += n;
        if (position + ZU_FILECHUNCK_HEADER > to) return -1;
    }
    return -1;
}

void zu_filechunck_openwrite(int32_t handle, const char* tag)
{
    // The tag and a placeholder for the size.
    uint8_t header[ZU_FILECHUNCK_HEADER] = {};
    puttag(header, tag);
    if (!push(ZU_FILECHUNCK_WRITE, zu_file_getpos(handle), 0, handle, tagword(tag))) {
        // A chunk the stack cannot hold is not written; the chunk around it
        // keeps count of it, so that its close pairs with this open.
        const int32_t parent = innermost(handle, nbcell());
        if (parent >= 0) ++cell(parent)->lost;
        writefailed(handle, tagword(tag));
        return;
    }
    const int32_t written = zu_file_write(handle, header, ZU_FILECHUNCK_HEADER);
    const int32_t n = nbcell();
    for (int32_t i = 0; written > 0 && i < n; ++i)
        if (cell(i)->handle == handle) cell(i)->written += written;
    if (written != ZU_FILECHUNCK_HEADER) writefailed(handle, 0);
    else if (ptr_tfilechunck.said == handle + 1) ptr_tfilechunck.said = 0;  // it writes again
}

int32_t zu_filechunck_getend(int32_t handle)
{
    for (int32_t i = nbcell() - 1; i >= 0; --i) {
        const zu_tfilechunck* c = cell(i);
        if (c->handle == handle && (c->flags & ZU_FILECHUNCK_READ)) return c->end;
    }
    return 0;
}

int32_t zu_filechunck_openbody(int32_t handle, int32_t limit, const char* tag, int32_t offset, int32_t* body)
{
    const int32_t start = zu_filechunck_openread(handle, limit, tag, offset);
    if (start >= 0 && body) *body = zu_filechunck_getend(handle) - start - ZU_FILECHUNCK_HEADER;
    return start;
}

int32_t zu_filechunck_close(int32_t handle)
{
    const int32_t index = innermost(handle, nbcell());
    if (index < 0) return 0;
    zu_tfilechunck c = *cell(index);
    if (c.flags & ZU_FILECHUNCK_WRITE) {
        if (c.lost > 0) {
            // The close of a chunk the stack could not hold (it failed).
            --cell(index)->lost;
            return 0;
        }
        if (!(c.flags & ZU_FILECHUNCK_FAILED)) {
            const int32_t position = zu_file_getpos(handle);
            zu_file_seek(handle, c.start + 4, ZU_FILE_SEEK_START);
            if (zu_file_writeint32(handle, c.written) != 4) writefailed(handle, 0);
            zu_file_seek(handle, position, ZU_FILE_SEEK_START);
            c = *cell(index);
        }
        pop(index);
        return (c.flags & ZU_FILECHUNCK_FAILED) ? 0 : c.written;
    }
    pop(index);
    int32_t result = c.end;
    const int32_t parent = innermost(handle, nbcell());
    if (parent >= 0) result = c.end - (cell(parent)->start + ZU_FILECHUNCK_HEADER);
    return result < 0 ? 0 : result;
}

void zu_filechunck_seek(int32_t handle, int32_t offset, int32_t whence)
{
    if (filechunck_isopen(handle, ZU_FILECHUNCK_READ)) zu_file_seek(handle, offset, whence);
}

int32_t zu_filechunck_read(int32_t handle, void* buffer, int32_t n)
{
    if (!filechunck_isopen(handle, ZU_FILECHUNCK_READ)) return 0;
    zu_file_read(handle, buffer, n);
    return n;
}

void zu_filechunck_readdata(int32_t handle, int32_t packedsize, int32_t unpackedsize, void* buffer, int32_t method)
{
    readblock(handle, packedsize, unpackedsize, buffer, method);
}

int32_t zu_filechunck_write(int32_t handle, const void* buffer, int32_t n)
{
    if (!filechunck_isopen(handle, ZU_FILECHUNCK_WRITE)) return 0;
    return writecounted(handle, buffer, n);
}

int32_t zu_filechunck_writedata(int32_t handle, int32_t size, const void* buffer, int32_t method)
{
    if (!filechunck_isopen(handle, ZU_FILECHUNCK_WRITE) || !buffer || size <= 0) return 0;
    if (method == 0) return writecounted(handle, buffer, size);
    // A block the packer refuses (or finds no memory for) would leave its
    // chunk without the bytes its reader needs: the write fails.
    auto* packed = static_cast<uint8_t*>(zu_mem_allocdebug(uint32_t(zu_crunch_getsize(size)), kFilechunckSource, __LINE__));
    int32_t n = size;
    int32_t result = 0;
    if (packed && zu_crunch_pack(buffer, nullptr, packed, 0, &n, method) == 0) result = writecounted(handle, packed, n);
    else writefailed(handle, 0);
    if (packed) zu_mem_deallocdebug(packed, kFilechunckSource, __LINE__);
    return result;
}

int32_t zu_filechunck_writeint8(int32_t handle, int32_t value)
{
    if (!filechunck_isopen(handle, ZU_FILECHUNCK_WRITE)) return 0;
    const uint8_t b = static_cast<uint8_t>(value);
    return writecounted(handle, &b, 1);
}

int32_t zu_filechunck_readint(int32_t handle, void* value)
{
    if (!filechunck_isopen(handle, ZU_FILECHUNCK_READ) || !value) return 0;
    int32_t v = 0;
    zu_file_readint32(handle, &v);
    std::memcpy(value, &v, 4);
    return 4;
}

int32_t zu_filechunck_readfloat(int32_t handle, void* value)
{
    if (!filechunck_isopen(handle, ZU_FILECHUNCK_READ) || !value) return 0;
    float v = 0.0f;
    zu_file_readfloat32(handle, &v);
    std::memcpy(value, &v, 4);
    return 4;
}

int32_t zu_filechunck_writeint(int32_t handle, int32_t value)
{
    if (!filechunck_isopen(handle, ZU_FILECHUNCK_WRITE)) return 0;
    const int32_t written = zu_file_writeint32(handle, value);
    if (written > 0) zu_filechunck_update(handle, written);
    if (written != 4) writefailed(handle, 0);
    return written;
}

int32_t zu_filechunck_writefloat(int32_t handle, float value)
{
    if (!filechunck_isopen(handle, ZU_FILECHUNCK_WRITE)) return 0;
    const int32_t written = zu_file_writefloat32(handle, value);
    if (written > 0) zu_filechunck_update(handle, written);
    if (written != 4) writefailed(handle, 0);
    return written;
}

namespace {

// A leaf chunk written whole: header and body in one write where they fit the
// stack, the size known beforehand instead of written back by a close. The
// same bytes as an open, the body's writes and the close.
void writeleaf(int32_t handle, const char* tag, const void* body, int32_t n)
{
    if (n < 0) n = 0;
    uint8_t local[1024];
    const int32_t total = ZU_FILECHUNCK_HEADER + n;
    int32_t written = 0;
    if (total <= int32_t(sizeof(local))) {
        // The tag is put together in a register and stored whole.
        uint32_t word = 0;
        for (int i = 0; tag && i < 4 && tag[i]; ++i) word |= uint32_t(static_cast<uint8_t>(tag[i])) << (8 * i);
        put32(local, int32_t(word));
        put32(local + 4, total);
        if (n > 0) std::memcpy(local + ZU_FILECHUNCK_HEADER, body, size_t(n));
        written = zu_file_write(handle, local, total);
    } else {
        uint8_t header[ZU_FILECHUNCK_HEADER] = {};
        puttag(header, tag);
        put32(header + 4, total);
        written = zu_file_write(handle, header, ZU_FILECHUNCK_HEADER);
        if (written == ZU_FILECHUNCK_HEADER) written += zu_file_write(handle, body, n);
    }
    if (written > 0) zu_filechunck_update(handle, written);
    if (written != total) writefailed(handle, tagword(tag));
}

}  // namespace

void zu_filechunck_writeintchunk(int32_t handle, const char* tag, int32_t value)
{
    zu_filechunck_writeintschunk(handle, tag, &value, 1);
}

void zu_filechunck_writeintschunk(int32_t handle, const char* tag, const int32_t* values, int32_t n)
{
    uint8_t body[4 * 16];
    if (n > 16 || n < 0 || (n > 0 && !values)) {
        // Long runs go value by value.
        zu_filechunck_openwrite(handle, tag);
        for (int32_t i = 0; values && i < n; ++i) zu_filechunck_writeint(handle, values[i]);
        zu_filechunck_close(handle);
        return;
    }
    for (int32_t i = 0; i < n; ++i) put32(body + 4 * i, values[i]);
    writeleaf(handle, tag, body, 4 * n);
}

void zu_filechunck_writeblockchunk(int32_t handle, const char* tag, const void* data, int32_t n)
{
    writeleaf(handle, tag, data, data ? n : 0);
}

int32_t zu_filechunck_readstring(int32_t handle, char* buffer)
{
    if (!filechunck_isopen(handle, ZU_FILECHUNCK_READ) || !buffer) return 0;
    zu_file_read(handle, buffer, ZU_FILECHUNCK_STRINGSIZE);
    return ZU_FILECHUNCK_STRINGSIZE;
}

int32_t zu_filechunck_writestring(int32_t handle, const char* buffer)
{
    if (!filechunck_isopen(handle, ZU_FILECHUNCK_WRITE)) return 0;
    // The field is the buffer's 512 bytes; the bytes behind the text are zeros.
    char field[ZU_FILECHUNCK_STRINGSIZE] = {};
    zu_str_copy(field, buffer);
    return writecounted(handle, field, ZU_FILECHUNCK_STRINGSIZE);
}

int32_t zu_filechunck_readpackedstring(int32_t handle, char* buffer)
{
    if (!filechunck_isopen(handle, ZU_FILECHUNCK_READ) || !buffer) return 0;
    buffer[0] = 0;
    int32_t unpacked = 0;
    int32_t packed = 0;
    zu_file_readuint16(handle, &unpacked);
    zu_file_readuint16(handle, &packed);
    if (unpacked < 1 || unpacked > ZU_FILECHUNCK_STRINGSIZE) {
        // Longer than the buffer it goes into: skipped, the buffer left empty.
        zu_file_seek(handle, packed, ZU_FILE_SEEK_CURRENT);
        return 4 + packed;
    }
    if (readblock(handle, packed, unpacked, buffer, 3)) buffer[unpacked - 1] = 0;
    else buffer[0] = 0;
    return 4 + packed;
}

namespace {

// The packed bytes of the empty text (its terminator alone), the most common
// text of all: packed once, then copied. Empty until the packer has given
// them.
struct emptypacking {
    uint8_t bytes[8] = {};
    int32_t size = 0;
};

emptypacking& emptytext()
{
    static emptypacking packing;
    if (packing.size == 0) {
        const char zero = 0;
        uint8_t out[2 * 1 + 16];
        int32_t p = 1;
        if (zu_crunch_pack(&zero, nullptr, out, 0, &p, 3) == 0 && p > 0 && p <= int32_t(sizeof(packing.bytes))) {
            std::memcpy(packing.bytes, out, size_t(p));
            packing.size = p;
        }
    }
    return packing;
}

// A packed string's bytes: u16 length + 1, u16 packed size and the packed
// text, at out (4 + 2 * ZU_FILECHUNCK_STRINGSIZE + 16 bytes); answers their
// count, 0 when the packer refuses the text.
int32_t packstring(const char* text, uint8_t* out)
{
    if (text == nullptr || text[0] == 0) {
        const emptypacking& empty = emptytext();
        if (empty.size > 0) {
            out[0] = 1;
            out[1] = 0;
            out[2] = uint8_t(empty.size);
            out[3] = 0;
            std::memcpy(out + 4, empty.bytes, size_t(empty.size));
            return 4 + empty.size;
        }
    }
    // The text as zu_str_copy leaves it in a buffer: at most 511 characters
    // and the terminator. A shorter text is packed where it lies.
    const int32_t length = text ? int32_t(strnlen(text, ZU_FILECHUNCK_STRINGSIZE - 1)) : 0;
    const int32_t n = length + 1;
    char cut[ZU_FILECHUNCK_STRINGSIZE];
    const char* string = text;
    if (text == nullptr || length == ZU_FILECHUNCK_STRINGSIZE - 1) {
        if (length > 0) std::memcpy(cut, text, size_t(length));
        cut[length] = 0;
        string = cut;
    }
    // LZ tokens never take more than two bytes per byte packed.
    int32_t p = n;
    if (zu_crunch_pack(string, nullptr, out + 4, 0, &p, 3) != 0) return 0;
    out[0] = uint8_t(n);
    out[1] = uint8_t(n >> 8);
    out[2] = uint8_t(p);
    out[3] = uint8_t(p >> 8);
    return 4 + p;
}

constexpr int32_t kPackedStringBytes = 4 + 2 * ZU_FILECHUNCK_STRINGSIZE + 16;

}  // namespace

int32_t zu_filechunck_writepackedstring(int32_t handle, const char* text)
{
    if (!filechunck_isopen(handle, ZU_FILECHUNCK_WRITE)) return 0;
    uint8_t packed[kPackedStringBytes];
    const int32_t n = packstring(text, packed);
    // A text the packer refuses would leave a string its reader cannot find.
    if (n <= 0) {
        writefailed(handle, 0);
        return 0;
    }
    return writecounted(handle, packed, n) == n ? n : 0;
}

void zu_filechunck_writepackedstringchunk(int32_t handle, const char* tag, const char* text)
{
    uint8_t packed[kPackedStringBytes];
    writeleaf(handle, tag, packed, packstring(text, packed));
}

// ---- runs of chunks put together in memory ----

uint8_t* zu_tchunkbuilder::take(int32_t n)
{
    if (broken || n < 0 || n > capacity - used) {
        broken = true;
        return nullptr;
    }
    uint8_t* p = bytes + used;
    used += n;
    return p;
}

namespace {

// The header of a chunk as writeleaf and zu_filechunck_openwrite put it: the
// tag's first 4 characters, zeros behind a shorter one, and the size.
void putheader(uint8_t* p, const char* tag, int32_t size)
{
    uint32_t word = 0;
    for (int i = 0; tag && i < 4 && tag[i]; ++i) word |= uint32_t(static_cast<uint8_t>(tag[i])) << (8 * i);
    put32(p, int32_t(word));
    put32(p + 4, size);
}

}  // namespace

void zu_tchunkbuilder::open(const char* tag)
{
    if (depth >= kDepth) {
        broken = true;
        return;
    }
    uint8_t* p = take(ZU_FILECHUNCK_HEADER);
    if (!p) return;
    starts[depth++] = int32_t(p - bytes);
    // The placeholder size, as zu_filechunck_openwrite writes it.
    putheader(p, tag, 0);
}

void zu_tchunkbuilder::close()
{
    if (broken) return;
    if (depth <= 0) {
        broken = true;
        return;
    }
    const int32_t start = starts[--depth];
    put32(bytes + start + 4, used - start);
}

void zu_tchunkbuilder::intschunk(const char* tag, const int32_t* values, int32_t n)
{
    if (n < 0 || (n > 0 && !values)) n = 0;
    uint8_t* p = take(ZU_FILECHUNCK_HEADER + 4 * n);
    if (!p) return;
    putheader(p, tag, ZU_FILECHUNCK_HEADER + 4 * n);
    for (int32_t i = 0; i < n; ++i) put32(p + ZU_FILECHUNCK_HEADER + 4 * i, values[i]);
}

void zu_tchunkbuilder::blockchunk(const char* tag, const void* data, int32_t n)
{
    if (!data || n < 0) n = 0;
    uint8_t* p = take(ZU_FILECHUNCK_HEADER + n);
    if (!p) return;
    putheader(p, tag, ZU_FILECHUNCK_HEADER + n);
    if (n > 0) std::memcpy(p + ZU_FILECHUNCK_HEADER, data, size_t(n));
}

void zu_tchunkbuilder::packedstringchunk(const char* tag, const char* text)
{
    // Room for the longest packing first; the run keeps what it takes.
    if (broken || capacity - used < ZU_FILECHUNCK_HEADER + kPackedStringBytes) {
        broken = true;
        return;
    }
    uint8_t* p = bytes + used;
    const int32_t n = packstring(text, p + ZU_FILECHUNCK_HEADER);
    putheader(p, tag, ZU_FILECHUNCK_HEADER + n);
    used += ZU_FILECHUNCK_HEADER + n;
}

void zu_tchunkbuilder::putint(int32_t value)
{
    if (uint8_t* p = take(4)) put32(p, value);
}

bool zu_tchunkbuilder::write(int32_t handle)
{
    if (broken || depth != 0) return false;
    if (used > 0) {
        // As writeleaf: written whatever is open, counted by what is (a
        // write the file does not take fails the chunks, as every write).
        const int32_t written = zu_file_write(handle, bytes, used);
        if (written > 0) zu_filechunck_update(handle, written);
        if (written != used) writefailed(handle, 0);
    }
    used = 0;
    return true;
}

void zu_tchunkbuilder::truncate(int32_t size)
{
    if (size < 0 || size > used) size = used;
    used = size;
    depth = 0;
    broken = false;
}

void zu_filechunck_getpackedstring(const uint8_t* body, int32_t size, char* buffer)
{
    buffer[0] = 0;
    if (size < 4) return;
    const int32_t unpacked = int32_t(body[0] | body[1] << 8);
    const int32_t packed = int32_t(body[2] | body[3] << 8);
    if (unpacked < 1 || unpacked > ZU_FILECHUNCK_STRINGSIZE) return;
    // The packed bytes must lie inside the chunk.
    if (packed <= 0 || 4 + packed > size) return;
    // The empty text as it is written unpacks to its terminator alone: the
    // buffer holds it already.
    const emptypacking& empty = emptytext();
    if (unpacked == 1 && packed == empty.size && std::memcmp(body + 4, empty.bytes, size_t(packed)) == 0) return;
    const uint8_t* source = body + 4;
    auto* destination = reinterpret_cast<uint8_t*>(buffer);
    if (zu_crunch_unpack(&source, &destination, unpacked, 3, packed) == 0) buffer[unpacked - 1] = 0;
    else buffer[0] = 0;
}

void zu_filechunck_update(int32_t handle, int32_t n)
{
    const int32_t count = nbcell();
    for (int32_t i = 0; i < count; ++i) {
        zu_tfilechunck* c = cell(i);
        if (c->handle == handle && (c->flags & ZU_FILECHUNCK_WRITE)) c->written += n;
    }
}

void zu_filechunck_reset()
{
    if (ptr_tfilechunck.stack) zu_xarray_freedebug(ptr_tfilechunck.stack, kFilechunckSource, __LINE__);
    ptr_tfilechunck.stack = nullptr;
    ptr_tfilechunck.said = 0;
    filechunck_dropkept(0);
}
