// Text documents in memory (see zu_wbtexteditor.h).
#include "zu_wbtexteditor.h"

#include <algorithm>
#include <cstring>

#include "zu_bitmap.h"
#include "zu_crunch.h"
#include "zu_mem.h"
#include "zu_numeric.h"
#include "zu_str.h"
#include "zu_winbox.h"
#include "zu_winbox_internal.h"
#include "zu_wbtexteditor_internal.h"

namespace {

// Keeps a text document as two parallel blocks, one of fixed-size line slots and one of user and
// bitmap numbers per row, beside a list of bitmaps. The blocks may be held compressed; pack tells
// which state they are in, and operations on rows unpack first. Row counts change through resize,
// which may move both blocks, so row addresses must be taken again after it. The builder is the
// exception: it grows the blocks itself while text is read and lets resize trim them in finish.
constexpr const char* kWbtexteditorSource = "zu_wbtexteditor";
constexpr int32_t kWbtexteditorLine = ZU_TEXTEDITOR_LINESIZE;
// Rows are stepped through by struct pointer but sized with this constant, so it must equal the
// size of zu_ttexteditorextra.
constexpr int32_t kWbtexteditorExtra = ZU_TEXTEDITOR_EXTRASIZE;
constexpr int32_t kMaxText = kWbtexteditorLine - 1;
// The compressor's output bound (2n + 65536) must stay within int32.
constexpr int32_t kMaxPacked = (0x7FFFFFFF - 65536) / 2;

// The cast holds for an unpacked document; in a packed one the same pointer leads to compressed
// bytes.
char* lines(zu_ttexteditor* d) { return static_cast<char*>(d->line); }
zu_ttexteditorextra* extras(zu_ttexteditor* d) { return static_cast<zu_ttexteditorextra*>(d->extra); }
// The index is widened before the multiplication, because a 32-bit product would overflow from row
// 4194304 on.
char* lineat(zu_ttexteditor* d, int32_t i) { return lines(d) + size_t(i) * kWbtexteditorLine; }

// Copies a text into a line slot, cut at 511 characters, the rest zero.
void settext(char* slot, const char* text)
{
    // A null text counts as empty. The length stops at 511, so the fill below writes at least one
    // zero, the terminator.
    const size_t n = text ? strnlen(text, kMaxText) : 0;
    if (n) std::memcpy(slot, text, n);
    std::memset(slot + n, 0, kWbtexteditorLine - n);
}

// An index outside the bitmap list is stored as -1, the mark of a row without a bitmap.
int32_t validbitmap(const zu_ttexteditor* d, int32_t index) { return index >= 0 && index < d->nbbitmap ? index : -1; }

// Brings the line and extras blocks to count rows (unpacked documents only);
// new rows are zero. False when the memory is not there (nothing changed).
// A document that grows gets room for half as many rows again, so that lines
// added one at a time cost a copy of the document only now and then; one
// that shrinks gives the rest back.
bool resize(zu_ttexteditor* d, int32_t count)
{
    // An empty document holds no blocks at all, so zero rows are freed here and not passed on to
    // the reallocation.
    if (count <= 0) {
        zu_mem_deallocdebug(d->line, kWbtexteditorSource, __LINE__);
        zu_mem_deallocdebug(d->extra, kWbtexteditorSource, __LINE__);
        d->line = d->extra = nullptr;
        d->capacity = 0;
    } else if (count <= d->nbline || count > d->capacity) {
        // A growth that fits the capacity skips this branch and costs no copy. Otherwise, going
        // from 100 rows to 101 asks for max(101, 150) = 150 rows, and the next move comes at row
        // 151.
        int64_t rows = count;
        if (count > d->nbline) rows = std::max<int64_t>(count, int64_t(d->nbline) + d->nbline / 2);
        rows = std::min<int64_t>(rows, ZU_TEXTEDITOR_MAXLINES);
        // Growing asks first whether the blocks can be had (the heap manager
        // stops the program on a request it cannot serve): without room for
        // the slack half as much is tried, and so on down to the rows asked
        // for alone (near the end of the heap a line added at a time still
        // costs a copy of the document only now and then); without room for
        // those the document stays as it is.
        auto fits = [](int64_t n) {
            return zu_mem_canalloc(uint32_t(n) * kWbtexteditorLine) &&
                   zu_mem_canalloc(uint32_t(n) * kWbtexteditorExtra);
        };
        if (count > d->capacity && !fits(rows)) {
            // For 101 rows wanted and 150 tried, the loop goes through 125, 113, 107, 104, 102 and
            // 101. It stops at 101 without asking for it, so the line after the loop has to.
            do rows = count + (rows - count) / 2;
            while (rows > count && !fits(rows));
            if (rows == count && !fits(rows)) return false;
        }
        void* l = zu_mem_reallocdebug(d->line, uint32_t(rows) * kWbtexteditorLine, kWbtexteditorSource, __LINE__);
        if (!l) return false;
        // Stored before the second request: the old address is no longer valid, and a failure
        // below must not leave it in the document.
        d->line = l;
        void* e = zu_mem_reallocdebug(d->extra, uint32_t(rows) * kWbtexteditorExtra, kWbtexteditorSource, __LINE__);
        if (!e) {
            // The line block has its new size, the extras block its old one.
            d->capacity = int32_t(std::min<int64_t>(rows, d->nbline));
            return false;
        }
        d->extra = e;
        d->capacity = int32_t(rows);
    }
    if (count > 0) {
        if (count > d->nbline) {
            // Spare rows come from the reallocation with undefined content, so they are cleared
            // when they come into use.
            std::memset(lineat(d, d->nbline), 0, size_t(count - d->nbline) * kWbtexteditorLine);
            std::memset(extras(d) + d->nbline, 0, size_t(count - d->nbline) * kWbtexteditorExtra);
        }
    }
    // Counts and byte sizes change together, after the memory is there. A caller that sees false
    // still finds the old line count.
    d->nbline = d->nbextra = count < 0 ? 0 : count;
    d->textsize = uint32_t(d->nbline) * kWbtexteditorLine;
    d->extrasize = uint32_t(d->nbline) * kWbtexteditorExtra;
    return true;
}

// Opens a gap of count zeroed rows at position (unpacked documents only).
bool opengap(zu_ttexteditor* d, int32_t position, int32_t count)
{
    // Kept aside because resize changes nbline, while the moves below need the old count.
    const int32_t old = d->nbline;
    // The sum is taken in 64 bits, so a huge count fails the limit test and does not wrap past it.
    if (int64_t(old) + count > ZU_TEXTEDITOR_MAXLINES || !resize(d, old + count)) return false;
    // With 5 rows, position 2 and count 1, rows 2..4 move to 3..5. The ranges overlap, hence
    // memmove. This must follow resize, which makes the room and may move the blocks.
    std::memmove(lineat(d, position + count), lineat(d, position), size_t(old - position) * kWbtexteditorLine);
    std::memmove(extras(d) + position + count, extras(d) + position, size_t(old - position) * kWbtexteditorExtra);
    // The rows of the gap still hold their old content after the move; resize has cleared just the
    // new rows at the end.
    std::memset(lineat(d, position), 0, size_t(count) * kWbtexteditorLine);
    std::memset(extras(d) + position, 0, size_t(count) * kWbtexteditorExtra);
    return true;
}

// Slides the rows behind the gap down, then shrinks; the other order would cut off rows not yet
// moved. Deleting 2 of 5 rows at position 1 moves rows 3 and 4 to 1 and 2. The callers must ensure
// that position + count does not pass nbline.
void closegap(zu_ttexteditor* d, int32_t position, int32_t count)
{
    const int32_t rest = d->nbline - position - count;
    std::memmove(lineat(d, position), lineat(d, position + count), size_t(rest) * kWbtexteditorLine);
    std::memmove(extras(d) + position, extras(d) + position + count, size_t(rest) * kWbtexteditorExtra);
    resize(d, d->nbline - count);
}

// Costs next to nothing on an unpacked document, since method 0 then equals pack and the call
// returns at once. Callers therefore need no test of their own.
void unpack(zu_ttexteditor* d) { zu_winbox_texteditorcrunch(d, 0); }

// Every byte after a line's terminator becomes zero; a line without one is
// cut at 511 characters.
void cleanlines(zu_ttexteditor* d)
{
    for (int32_t i = 0; i < d->nbline; i++) {
        char* l = lineat(d, i);
        // A slot with no zero in its 512 bytes gives 512 here and loses its last character to the
        // terminator.
        const size_t n = strnlen(l, kWbtexteditorLine);
        if (n == size_t(kWbtexteditorLine)) l[kMaxText] = 0;
        else std::memset(l + n, 0, size_t(kWbtexteditorLine) - n);
    }
}

// Unpacks n bytes of the document's method from a packed block into a new
// zeroed block; a damaged stream leaves zeros (the compressor says so).
void* unpackblock(const void* packed, uint32_t packedsize, int32_t n, int32_t method)
{
    if (n <= 0) return nullptr;
    auto* out = static_cast<uint8_t*>(zu_mem_clearallocdebug(uint32_t(n), kWbtexteditorSource, __LINE__));
    if (!out || !packed) return out;
    // The decompressor takes both pointers by address and may move them, so out keeps the start of
    // the block.
    const uint8_t* src = static_cast<const uint8_t*>(packed);
    uint8_t* dst = out;
    const int32_t available = packedsize > 0x7FFFFFFFu ? 0x7FFFFFFF : int32_t(packedsize);
    if (zu_crunch_unpack(&src, &dst, n, method, available) != 0) std::memset(out, 0, size_t(n));
    return out;
}

// Packs n bytes with the method into a block of its packed size; null when
// the compressor refuses them.
void* packblock(const void* data, int32_t n, int32_t method, uint32_t* size)
{
    if (n <= 0 || n > kMaxPacked) return nullptr;
    // The packed size is unknown beforehand, so the block gets the compressor's upper bound and is
    // trimmed afterwards.
    void* out = zu_mem_allocdebug(uint32_t(zu_crunch_getsize(n)), kWbtexteditorSource, __LINE__);
    if (!out) return nullptr;
    // Carries the input size into the call and the packed size out of it.
    int32_t packed = n;
    if (zu_crunch_pack(data, nullptr, out, 0, &packed, method) != 0 || packed <= 0) {
        zu_mem_deallocdebug(out, kWbtexteditorSource, __LINE__);
        return nullptr;
    }
    *size = uint32_t(packed);
    void* shrunk = zu_mem_reallocdebug(out, uint32_t(packed), kWbtexteditorSource, __LINE__);
    // When the trimming fails, the larger block is still valid and is handed out as it is.
    return shrunk ? shrunk : out;
}

// Unpacked documents answer their lines; texts compare with or without case.
int32_t compare(zu_ttexteditor* a, zu_ttexteditor* b, int32_t (*cmp)(const char*, const char*))
{
    // Names and counts are compared before unpacking, so documents that differ there stay packed.
    // The result is 0 or -1 and gives no sort order. For bitmaps, the count and the rows' indices
    // matter, not the pictures.
    if (!a || !b || cmp(a->name, b->name) != 0 || a->nbline != b->nbline || a->nbbitmap != b->nbbitmap) return -1;
    unpack(a);
    unpack(b);
    for (int32_t i = 0; i < a->nbline; i++) {
        if (cmp(lineat(a, i), lineat(b, i)) != 0) return -1;
        if (extras(a)[i].user != extras(b)[i].user || extras(a)[i].bitmap != extras(b)[i].bitmap) return -1;
    }
    return 0;
}

int32_t cmpexact(const char* a, const char* b) { return zu_str_cmp(a, b); }
int32_t cmpnocase(const char* a, const char* b) { return zu_str_cmpcase(a, b); }

// Shifts the characters 32..126 around their ring of 95 by a running sum of password characters.
// The sum and the password position carry over from line to line, so restoring needs the same
// lines in the same order.
void scramble(zu_ttexteditor* d, const char* password, bool restore)
{
    if (!d) return;
    unpack(d);
    const int32_t n = zu_str_getsize(password);
    // An empty password leaves the text as it is, and it would make the remainder by n below a
    // division by zero.
    if (n == 0) return;
    int32_t k = 0, sum = 0;
    for (int32_t i = 0; i < d->nbline; i++) {
        auto* l = reinterpret_cast<uint8_t*>(lineat(d, i));
        const size_t len = strnlen(reinterpret_cast<char*>(l), kWbtexteditorLine);
        for (size_t j = 0; j < len; j++) {
            const int32_t x = l[j];
            // Other bytes stay unchanged and use up no password character, so restoring skips the
            // same ones.
            if (x < 32 || x > 126) continue;
            sum = zu_wrapadd(sum, static_cast<int8_t>(password[k]));
            const int32_t r = sum % 95;
            // With password "a" (97), "A" (65) gets r = 2 and becomes (33 + 2) % 95 + 32 = 67,
            // "C". Back: (67 + 63 - 2) % 95 + 32 = 65. The 63 is 95 - 32; the added 95 keeps the
            // dividend above zero for r up to 94.
            l[j] = static_cast<uint8_t>((restore ? (x + 63 - r) % 95 : (x - 32 + r) % 95) + 32);
            k = (k + 1) % n;
        }
    }
}

}  // namespace

// ---- shared with the file forms ----

void zu_wbtexteditor_encodeextras(const zu_ttexteditorextra* extra, int32_t count, uint8_t* out)
{
    // Writes 8 bytes per row, user then bitmap, lowest byte first, whatever the machine's byte
    // order: 258 becomes 2, 1, 0, 0.
    for (int32_t i = 0; i < count; i++)
        for (int32_t w = 0; w < 2; w++) {
            const uint32_t v = uint32_t(w == 0 ? extra[i].user : extra[i].bitmap);
            for (int32_t b = 0; b < 4; b++) out[(i * 2 + w) * 4 + b] = uint8_t(v >> (8 * b));
        }
}

void zu_wbtexteditor_decodeextras(const uint8_t* in, int32_t count, zu_ttexteditorextra* extra)
{
    for (int32_t i = 0; i < count; i++)
        for (int32_t w = 0; w < 2; w++) {
            // The number is gathered completely before it is stored, because
            // zu_winbox_texteditorcrunch decodes in place, with input and output in one block.
            uint32_t v = 0;
            for (int32_t b = 0; b < 4; b++) v |= uint32_t(in[(i * 2 + w) * 4 + b]) << (8 * b);
            (w == 0 ? extra[i].user : extra[i].bitmap) = int32_t(v);
        }
}

void zu_wbtexteditor_cleanlines(zu_ttexteditor* document) { cleanlines(document); }

// The document must be unpacked, since resize would take packed bytes for rows.
bool zu_wbtexteditor_setlinecount(zu_ttexteditor* document, int32_t count) { return resize(document, count); }

// ---- records ----

zu_ttexteditor* zu_winbox_texteditornew()
{
    // The zeroed record is already a valid empty document: pack 0, no rows, no bitmaps.
    return static_cast<zu_ttexteditor*>(zu_mem_clearallocdebug(sizeof(zu_ttexteditor), kWbtexteditorSource, __LINE__));
}

// Works on packed and unpacked documents alike, as it does not look into the blocks. The bitmaps
// in the list belong to the document and go with it.
void zu_winbox_texteditorfree(zu_ttexteditor* document)
{
    if (!document) return;
    zu_mem_deallocdebug(document->line, kWbtexteditorSource, __LINE__);
    zu_mem_deallocdebug(document->extra, kWbtexteditorSource, __LINE__);
    for (int32_t i = 0; i < document->nbbitmap; i++) zu_bitmap_free(document->bitmap[i]);
    zu_mem_deallocdebug(document->bitmap, kWbtexteditorSource, __LINE__);
    zu_mem_deallocdebug(document, kWbtexteditorSource, __LINE__);
}

zu_ttexteditor* zu_winbox_texteditorcopy(zu_ttexteditor* document)
{
    if (!document) return nullptr;
    // The source is left unpacked by this, and the copy starts unpacked too.
    unpack(document);
    zu_ttexteditor* copy = zu_winbox_texteditornew();
    if (!copy) return nullptr;
    std::memcpy(copy->name, document->name, sizeof copy->name);
    if (!resize(copy, document->nbline)) {
        zu_winbox_texteditorfree(copy);
        return nullptr;
    }
    if (document->nbline > 0) {
        std::memcpy(copy->line, document->line, size_t(document->nbline) * kWbtexteditorLine);
        std::memcpy(copy->extra, document->extra, size_t(document->nbline) * kWbtexteditorExtra);
    }
    if (document->nbbitmap > 0) {
        copy->bitmap = static_cast<zu_tbitmap**>(
            zu_mem_clearallocdebug(uint32_t(document->nbbitmap) * sizeof(zu_tbitmap*), kWbtexteditorSource, __LINE__));
        if (copy->bitmap) {
            copy->nbbitmap = document->nbbitmap;
            // Both documents free their own bitmaps, so the pointers cannot be shared. The order
            // is kept, which keeps the rows' bitmap indices right.
            for (int32_t i = 0; i < document->nbbitmap; i++) copy->bitmap[i] = zu_bitmap_copy(document->bitmap[i]);
        }
    }
    return copy;
}

int32_t zu_winbox_texteditorcmp(zu_ttexteditor* a, zu_ttexteditor* b) { return compare(a, b, cmpexact); }

int32_t zu_winbox_texteditorcmpcase(zu_ttexteditor* a, zu_ttexteditor* b) { return compare(a, b, cmpnocase); }

char* zu_winbox_texteditorgetname(zu_ttexteditor* document) { return document ? document->name : nullptr; }

void zu_winbox_texteditorsetname(zu_ttexteditor* document, const char* name)
{
    // settext fills a whole line slot, so the name field must be as large as one.
    if (document) settext(document->name, name);
}

// ---- lines ----

void zu_winbox_texteditorinsertline(zu_ttexteditor* document, const char* text, int32_t user, int32_t bitmap,
                                    int32_t position)
{
    if (!document) return;
    // Position -1 appends. Wrong positions are turned away before unpacking, so they leave a
    // packed document packed.
    if (position == -1) position = document->nbline;
    if (position < 0 || position > document->nbline) return;
    unpack(document);
    if (!opengap(document, position, 1)) return;
    settext(lineat(document, position), text);
    extras(document)[position] = {user, validbitmap(document, bitmap)};
}

void zu_winbox_texteditorgetline(zu_ttexteditor* document, char** text, int32_t* user, int32_t* bitmap,
                                 int32_t index)
{
    const bool ok = document && index >= 0 && index < document->nbline;
    if (ok) unpack(document);
    // The caller gets the slot itself, not a copy. The address holds until the document is
    // resized, packed or freed. A bad index answers null and zeros.
    if (text) *text = ok ? lineat(document, index) : nullptr;
    if (user) *user = ok ? extras(document)[index].user : 0;
    if (bitmap) *bitmap = ok ? extras(document)[index].bitmap : 0;
}

void zu_winbox_texteditorsetline(zu_ttexteditor* document, const char* text, int32_t user, int32_t bitmap,
                                 int32_t index)
{
    if (!document || index < 0 || index >= document->nbline) return;
    unpack(document);
    settext(lineat(document, index), text);
    extras(document)[index] = {user, validbitmap(document, bitmap)};
}

int32_t zu_winbox_texteditorgetnbline(zu_ttexteditor* document) { return document ? document->nbline : 0; }

void zu_winbox_texteditordeleteline(zu_ttexteditor* document, int32_t index)
{
    zu_winbox_texteditordeleteblock(document, index, 1);
}

void zu_winbox_texteditorinsertblock(zu_ttexteditor* document, int32_t position, int32_t count)
{
    if (!document || position < 0 || position > document->nbline || count < 1) return;
    unpack(document);
    opengap(document, position, count);
}

void zu_winbox_texteditordeleteblock(zu_ttexteditor* document, int32_t position, int32_t count)
{
    // The 64-bit sum keeps a count near the int32 limit from wrapping to a negative end that would
    // pass the test.
    if (!document || position < 0 || count < 1 || int64_t(position) + count > document->nbline) return;
    unpack(document);
    closegap(document, position, count);
}

void zu_winbox_texteditordeleteallline(zu_ttexteditor* document)
{
    if (!document) return;
    // Needed even though the rows go: resize does not touch pack, and an empty document must not
    // stay marked as packed. The bitmaps remain.
    unpack(document);
    resize(document, 0);
}

// ---- bitmaps ----

int32_t zu_winbox_texteditorinsertbitmap(zu_ttexteditor* document, zu_tbitmap* bitmap)
{
    if (!document || !bitmap) return -1;
    // A bitmap with the same name, case aside, is replaced in its slot, so rows that refer to the
    // index show the new one. On success the document owns the bitmap; after -1 it still belongs
    // to the caller.
    for (int32_t i = 0; i < document->nbbitmap; i++) {
        zu_tbitmap* old = document->bitmap[i];
        if (!old || zu_str_cmpcase(zu_bitmap_getname(old), zu_bitmap_getname(bitmap)) != 0) continue;
        // The very bitmap inserted again stays; it is not freed under itself.
        if (old != bitmap) zu_bitmap_free(old);
        document->bitmap[i] = bitmap;
        return i;
    }
    auto* list = static_cast<zu_tbitmap**>(zu_mem_reallocdebug(
        document->bitmap, uint32_t(document->nbbitmap + 1) * sizeof(zu_tbitmap*), kWbtexteditorSource, __LINE__));
    if (!list) return -1;
    document->bitmap = list;
    list[document->nbbitmap] = bitmap;
    return document->nbbitmap++;
}

void zu_winbox_texteditordeletebitmap(zu_ttexteditor* document, int32_t index)
{
    if (!document || index < 0 || index >= document->nbbitmap) return;
    // The rows' bitmap indices are corrected below, and they can be reached only in unpacked
    // extras.
    unpack(document);
    std::memmove(document->bitmap + index, document->bitmap + index + 1,
                 size_t(document->nbbitmap - index - 1) * sizeof(zu_tbitmap*));
    if (--document->nbbitmap == 0) {
        zu_mem_deallocdebug(document->bitmap, kWbtexteditorSource, __LINE__);
        document->bitmap = nullptr;
    }
    for (int32_t i = 0; i < document->nbline; i++) {
        // After index 1 is deleted, a row with 1 gets -1 and a row with 3 gets 2, matching the
        // moved list.
        int32_t& b = extras(document)[i].bitmap;
        if (b == index) b = -1;
        else if (b > index) b--;
    }
}

int32_t zu_winbox_texteditorgetnbbitmap(zu_ttexteditor* document) { return document ? document->nbbitmap : 0; }

zu_tbitmap* zu_winbox_texteditorgetptrbitmap(zu_ttexteditor* document, int32_t index)
{
    return document && index >= 0 && index < document->nbbitmap ? document->bitmap[index] : nullptr;
}

// ---- buffers ----

zu_wbtexteditor_builder::zu_wbtexteditor_builder() : document(zu_winbox_texteditornew()) {}

bool zu_wbtexteditor_builder::newline()
{
    // Once full is set it stays set, so later calls fail at once and cut tells that text was lost.
    if (!document || full || count == ZU_TEXTEDITOR_MAXLINES) {
        full = true;
        cut = true;
        return false;
    }
    if (count == capacity) {
        // The room goes 16, 32, 64 and so on up to the line limit; the doubling is done in 64
        // bits.
        const int64_t grown = capacity < 16 ? 16 : int64_t(capacity) * 2;
        const int32_t next = grown > ZU_TEXTEDITOR_MAXLINES ? ZU_TEXTEDITOR_MAXLINES : int32_t(grown);
        void* l =
            zu_mem_reallocdebug(document->line, uint32_t(next) * kWbtexteditorLine, kWbtexteditorSource, __LINE__);
        void* e =
            l ? zu_mem_reallocdebug(document->extra, uint32_t(next) * kWbtexteditorExtra, kWbtexteditorSource, __LINE__)
              : nullptr;
        // A block that was reallocated is stored even if the other one failed, because its old
        // address is gone.
        if (l) document->line = l;
        if (e) document->extra = e;
        document->capacity = 0;  // the builder keeps its own count until finish
        if (!l || !e) {
            full = cut = true;
            return false;
        }
        capacity = next;
    }
    std::memset(lineat(document, count), 0, kWbtexteditorLine);
    // A row read from text starts with -1 for both numbers, thus without a bitmap.
    extras(document)[count] = {-1, -1};
    length = 0;
    count++;
    return true;
}

void zu_wbtexteditor_builder::add(uint8_t c)
{
    // Before the first newline call there is no row to write to, and the byte is dropped.
    if (count == 0) return;
    // Stopping at 511 leaves the slot's last zero as terminator. With full set, bytes of a refused
    // line must not land in the last row.
    if (full || length >= kMaxText) {
        cut = true;
        return;
    }
    lineat(document, count - 1)[length++] = static_cast<char>(c);
}

zu_ttexteditor* zu_wbtexteditor_builder::finish()
{
    if (!document) return nullptr;
    const int32_t n = count;
    // Counting the whole capacity as lines makes resize see a shrink: 20 lines in room for 32 are
    // trimmed to 20. With nbline still 0 it would take them for new rows and clear them.
    document->nbline = capacity;  // resize shrinks the blocks it was given
    resize(document, n);
    zu_ttexteditor* d = document;
    // The caller owns the document from here on, and the destructor finds null and frees nothing.
    document = nullptr;
    return d;
}

zu_wbtexteditor_builder::~zu_wbtexteditor_builder() { zu_winbox_texteditorfree(document); }

zu_ttexteditor* zu_winbox_texteditorcreatefrombuffer(const void* buffer, int32_t size)
{
    zu_wbtexteditor_builder b;
    if (!buffer || size <= 0) return b.finish();
    const auto* p = static_cast<const uint8_t*>(buffer);
    // The first row is opened before a byte is read, so "a\nb" gives two rows, and so does "a\n",
    // the second one empty.
    b.newline();
    // Reading ends at the size or at a zero byte, whichever comes first. Carriage returns are
    // dropped, so both common line endings give the same rows.
    for (int32_t i = 0; i < size && p[i]; i++) {
        if (p[i] == '\n') b.newline();
        else if (p[i] != '\r') b.add(p[i]);
    }
    return b.finish();
}

void zu_winbox_texteditorconverttobuffer(zu_ttexteditor* document, char** buffer, int32_t* size)
{
    // The outputs are set first, so an early return leaves null and 0 in them.
    if (buffer) *buffer = nullptr;
    if (size) *size = 0;
    if (!document || !buffer || !size || document->nbline <= 0) return;
    unpack(document);
    // A line gives at most 511 characters and a line feed, 512 bytes, so this room is enough. The
    // text gets no closing zero; its length is in size.
    auto* out = static_cast<char*>(
        zu_mem_allocdebug(uint32_t(document->nbline) * kWbtexteditorLine, kWbtexteditorSource, __LINE__));
    if (!out) return;
    int32_t n = 0;
    for (int32_t i = 0; i < document->nbline; i++) {
        const char* l = lineat(document, i);
        const int32_t len = int32_t(strnlen(l, kMaxText));
        std::memcpy(out + n, l, size_t(len));
        n += len;
        out[n++] = '\n';
    }
    void* shrunk = zu_mem_reallocdebug(out, uint32_t(n), kWbtexteditorSource, __LINE__);
    *buffer = static_cast<char*>(shrunk ? shrunk : out);
    *size = n;
}

// ---- packing and scrambling ----

void zu_winbox_texteditorcrunch(zu_ttexteditor* document, int32_t method)
{
    if (!document || method < 0 || method > 6) return;
    // There is nothing to compress in an empty document, so it stays unpacked.
    if (document->nbline <= 0) method = 0;
    if (method == document->pack) return;
    // Changing from one method to another also goes through the unpacked form.
    if (document->pack != 0) {
        const int32_t n = document->nbline, m = document->pack;
        void* l = unpackblock(document->line, document->textsize, n * kWbtexteditorLine, m);
        auto* e = static_cast<uint8_t*>(unpackblock(document->extra, document->extrasize, n * kWbtexteditorExtra, m));
        zu_mem_deallocdebug(document->line, kWbtexteditorSource, __LINE__);
        zu_mem_deallocdebug(document->extra, kWbtexteditorSource, __LINE__);
        document->line = l;
        document->extra = e;
        // The new blocks hold exactly n rows, so the next growth must reallocate.
        document->capacity = 0;
        if (e) zu_wbtexteditor_decodeextras(e, n, extras(document));
        document->pack = 0;
        document->textsize = uint32_t(n) * kWbtexteditorLine;
        document->extrasize = uint32_t(n) * kWbtexteditorExtra;
        // If either block is missing, the document becomes empty; otherwise its counts would
        // describe rows that are not there.
        if (n > 0 && (!l || !e)) resize(document, 0);
    }
    cleanlines(document);
    if (method == 0) return;

    for (int32_t i = 0; i < document->nbbitmap; i++) zu_bitmap_crunch(document->bitmap[i], 11);
    const int32_t n = document->nbline;
    uint32_t textsize = 0, extrasize = 0;
    // Both packed blocks are made beside the old ones, which are released only when both exist. A
    // refusal can therefore leave the rows as they were.
    void* text = packblock(document->line, n * kWbtexteditorLine, method, &textsize);
    auto* pairs =
        static_cast<uint8_t*>(zu_mem_allocdebug(uint32_t(n) * kWbtexteditorExtra, kWbtexteditorSource, __LINE__));
    void* extra = nullptr;
    if (pairs) {
        zu_wbtexteditor_encodeextras(extras(document), n, pairs);
        extra = packblock(pairs, n * kWbtexteditorExtra, method, &extrasize);
        zu_mem_deallocdebug(pairs, kWbtexteditorSource, __LINE__);
    }
    if (!text || !extra) {
        // The compressor refused: the document stays unpacked.
        zu_mem_deallocdebug(text, kWbtexteditorSource, __LINE__);
        zu_mem_deallocdebug(extra, kWbtexteditorSource, __LINE__);
        return;
    }
    zu_mem_deallocdebug(document->line, kWbtexteditorSource, __LINE__);
    zu_mem_deallocdebug(document->extra, kWbtexteditorSource, __LINE__);
    document->line = text;
    document->extra = extra;
    document->capacity = 0;
    // The sizes now count packed bytes; unpackblock needs them as the limit of its input.
    document->textsize = textsize;
    document->extrasize = extrasize;
    document->pack = method;
}

void zu_winbox_texteditorencrypt(zu_ttexteditor* document, const char* password)
{
    scramble(document, password, false);
}

void zu_winbox_texteditordecrypt(zu_ttexteditor* document, const char* password)
{
    scramble(document, password, true);
}

// ---- start-up cursor ----

void zu_winbox_texteditorgetstartupcursor(int32_t* column, int32_t* line)
{
    // The cursor is part of the toolkit's shared state, one for the program and not one per
    // document. Either output may be null.
    if (column) *column = ptr_twinbox.startupcursorx;
    if (line) *line = ptr_twinbox.startupcursory;
}

void zu_winbox_texteditorsetstartupcursor(int32_t column, int32_t line)
{
    ptr_twinbox.startupcursorx = column;
    ptr_twinbox.startupcursory = line;
}
