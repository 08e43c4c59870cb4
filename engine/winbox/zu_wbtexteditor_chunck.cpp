// Text documents on disc: the ETXT chunk and plain text files (layout and
// checks in zu_wbtexteditor.h).
#include <cstring>
#include <string>

#include "zu_bitmap.h"
#include "zu_crunch.h"
#include "zu_file.h"
#include "zu_filechunck.h"
#include "zu_mem.h"
#include "zu_report.h"
#include "zu_version.h"
#include "zu_wbtexteditor.h"
#include "zu_wbtexteditor_internal.h"

namespace {

constexpr const char* kWbtexteditorChunckSource = "zu_wbtexteditor";
constexpr int32_t kWbtexteditorChunckLine = ZU_TEXTEDITOR_LINESIZE;
constexpr int32_t kWbtexteditorChunckExtra = ZU_TEXTEDITOR_EXTRASIZE;
// Version gates of the stored layout.
constexpr int32_t kNameVersion = 258;          // NAME present
constexpr int32_t kReadableVersion = 2052;     // older files are not readable
// From 4437 packed lines were meant to stay packed, but until 5457 their
// extras were stored plain; such lines are unpacked when read, so packed
// documents are kept packed from 5457 on.
constexpr int32_t kPackedExtrasVersion = 5457; // XLIN with its stored size; packed extras
constexpr int32_t kPackedNameVersion = 6227;   // NAME as a packed string
// The most bytes the compressor makes out of one packed byte.
constexpr int64_t kMaxPackRatio = 512;

// A missing result ends the load without a message, while damaged makes readbody print the console
// line. Both end in a null document.
enum class Read { ok, missing, damaged };

// Finds the sub-chunk by tag from offset 0, so the order of sub-chunks in the file does not
// matter. A body under 4 bytes is damaged and leaves the value as the caller set it. Once opened,
// the chunk is closed on both outcomes.
Read readint(int32_t handle, int32_t limit, const char* tag, int32_t* value)
{
    int32_t body = 0;
    if (zu_filechunck_openbody(handle, limit, tag, 0, &body) < 0) return Read::missing;
    const bool whole = body >= 4;
    if (whole) zu_filechunck_readint(handle, value);
    zu_filechunck_close(handle);
    return whole ? Read::ok : Read::damaged;
}

// Reads n bytes of the open sub-chunk into a new block.
void* readblock(int32_t handle, int32_t n)
{
    void* block = zu_mem_allocdebug(uint32_t(n), kWbtexteditorChunckSource, __LINE__);
    // A short read frees the block, so callers get either n bytes filled from the file or null.
    if (block && zu_file_read(handle, block, n) != n) {
        zu_mem_deallocdebug(block, kWbtexteditorChunckSource, __LINE__);
        return nullptr;
    }
    return block;
}

// Unpacks a packed block of the document's method into n bytes at out.
bool unpackinto(const void* packed, int32_t packedsize, void* out, int32_t n, int32_t method)
{
    // Local cursors are handed over by address, so the caller's own pointers stay put whatever the
    // unpacker does to these.
    const uint8_t* src = static_cast<const uint8_t*>(packed);
    uint8_t* dst = static_cast<uint8_t*>(out);
    return zu_crunch_unpack(&src, &dst, n, method, packedsize) == 0;
}

Read readname(zu_ttexteditor* d, int32_t handle, int32_t limit, int32_t version)
{
    // Without a NAME chunk the name stays as zu_winbox_texteditornew left it. readbody turns such
    // versions away right afterwards anyway.
    if (version < kNameVersion) return Read::ok;
    int32_t body = 0;
    if (zu_filechunck_openbody(handle, limit, "NAME", 0, &body) < 0) return Read::missing;
    if (version >= kPackedNameVersion) {
        zu_filechunck_readpackedstring(handle, d->name);
    } else {
        // The length is clamped to 0 to 512: a body of 600 bytes reads 512, a shorter one reads
        // only what is there.
        const int32_t n = body < int32_t(sizeof d->name) ? (body < 0 ? 0 : body) : int32_t(sizeof d->name);
        if (n > 0) zu_filechunck_read(handle, d->name, n);
    }
    // A fixed field may fill all 512 bytes without a terminator; its last byte is given up for
    // one.
    d->name[sizeof d->name - 1] = 0;
    zu_filechunck_close(handle);
    return Read::ok;
}

// Settles d->pack as well as the lines: it stays non-zero only when the block is kept packed, and
// is set to 0 when the lines end up plain. readextras picks its layout from that value, so this
// has to run first.
Read readtext(zu_ttexteditor* d, int32_t handle, int32_t limit, int32_t version)
{
    int32_t body = 0;
    if (zu_filechunck_openbody(handle, limit, "TEXT", 0, &body) < 0) return Read::missing;
    // Starts as damaged, so each branch has to finish its work before the result becomes ok. A
    // failed allocation therefore counts as damaged too.
    Read r = Read::damaged;
    int32_t count = 0;
    const int32_t stored = body - 4;
    if (stored >= 0) zu_filechunck_readint(handle, &count);
    // The upper bound keeps count x 512 within an int32: 4194303 lines give 2147483136 bytes.
    if (stored < 0 || count < 0 || count > ZU_TEXTEDITOR_MAXLINES) {
        // damaged
    } else if (d->pack == 0 || count == 0) {
        // Plain lines: exactly count slots. A packed document without lines
        // is an empty one.
        if (d->pack != 0 || stored == int64_t(count) * kWbtexteditorChunckLine) {
            // Clearing the method also covers a packed document with no lines, whose leftover
            // bytes are skipped and whose extras are then read as plain pairs.
            d->pack = 0;
            // The row count is set before the read because d->line needs the room. readextras
            // later decodes into d->extra without allocating it, so it depends on this call as
            // well.
            if (zu_wbtexteditor_setlinecount(d, count) &&
                (count == 0 || zu_file_read(handle, d->line, stored) == stored)) {
                zu_wbtexteditor_cleanlines(d);
                r = Read::ok;
            }
        }
    } else if (stored > 0 && count <= int64_t(stored) * kMaxPackRatio / kWbtexteditorChunckLine) {
        // One packed byte yields at most 512 bytes, which is one line, so 10 stored bytes can back
        // at most 10 lines. The test above thus stops a small chunk from demanding a huge line
        // block.
        void* packed = readblock(handle, stored);
        if (packed && version >= kPackedExtrasVersion) {
            // Kept packed until a line is used.
            d->nbline = d->nbextra = count;
            d->line = packed;
            d->capacity = 0;
            d->textsize = uint32_t(stored);
            // The document owns the block from here on. Without this the release below would free
            // what d->line points to.
            packed = nullptr;
            r = Read::ok;
        } else if (packed && zu_wbtexteditor_setlinecount(d, count) &&
                   unpackinto(packed, stored, d->line, count * kWbtexteditorChunckLine, d->pack)) {
            // Older files: packed lines, plain extras. Unpacked now.
            d->pack = 0;
            // The method is cleared only after unpackinto has used it. From here the document
            // counts as plain, which matches the plain extras these versions store.
            zu_wbtexteditor_cleanlines(d);
            r = Read::ok;
        }
        zu_mem_deallocdebug(packed, kWbtexteditorChunckSource, __LINE__);
    }
    zu_filechunck_close(handle);
    return r;
}

// Runs after readtext, because it compares its count with d->nbline and chooses between packed and
// plain extras by d->pack.
Read readextras(zu_ttexteditor* d, int32_t handle, int32_t limit, int32_t version)
{
    int32_t body = 0;
    if (zu_filechunck_openbody(handle, limit, "XLIN", 0, &body) < 0) return Read::missing;
    Read r = Read::damaged;
    // If the body is too short for its header this stays -1, which no line count equals, so the
    // chunk is taken as damaged.
    int32_t count = -1;
    uint32_t stored = 0;
    int32_t header = 4;
    if (version >= kPackedExtrasVersion) {
        header = 8;
        if (body >= header) {
            zu_file_readuint32(handle, &stored);
            zu_filechunck_readint(handle, &count);
        }
    } else if (body >= header) {
        zu_filechunck_readint(handle, &count);
    }
    const int64_t room = int64_t(body) - header;
    if (count != d->nbline || room < 0) {
        // damaged: the extras must match the lines
    } else if (d->pack != 0) {
        // The stored size must fit in the chunk and be able to yield 8 bytes per line. At 512 to
        // 1, 2 packed bytes can cover at most 128 lines. The block itself is not unpacked here.
        if (stored > 0 && stored <= room &&
            int64_t(count) * kWbtexteditorChunckExtra <= int64_t(stored) * kMaxPackRatio) {
            d->extra = readblock(handle, int32_t(stored));
            d->extrasize = stored;
            if (d->extra) r = Read::ok;
        }
    } else if (room >= int64_t(count) * kWbtexteditorChunckExtra) {
        // Cannot overflow, since count equals a line count that readtext has already limited. For
        // plain extras the stored size field is not consulted; the room left in the chunk decides.
        const int32_t n = count * kWbtexteditorChunckExtra;
        auto* pairs = static_cast<uint8_t*>(n > 0 ? readblock(handle, n) : nullptr);
        // A document without lines has no pairs to read and is valid; a null block with n above 0
        // is a failed read.
        if (n == 0 || pairs) {
            if (pairs) zu_wbtexteditor_decodeextras(pairs, count, static_cast<zu_ttexteditorextra*>(d->extra));
            r = Read::ok;
        }
        zu_mem_deallocdebug(pairs, kWbtexteditorChunckSource, __LINE__);
    }
    zu_filechunck_close(handle);
    return r;
}

Read readbitmaps(zu_ttexteditor* d, int32_t handle, int32_t limit)
{
    int32_t body = 0;
    if (zu_filechunck_openbody(handle, limit, "BITM", 0, &body) < 0) return Read::missing;
    int32_t count = -1;
    if (body >= 4) zu_filechunck_readint(handle, &count);
    // Each announced bitmap takes at least a chunk header.
    if (count < 0 || count > (body - 4) / ZU_FILECHUNCK_HEADER) {
        // Also reached when the body is too short to hold the count, which then is still -1.
        zu_filechunck_close(handle);
        return Read::damaged;
    }
    if (count > 0) {
        d->bitmap = static_cast<zu_tbitmap**>(
            zu_mem_clearallocdebug(uint32_t(count) * sizeof(zu_tbitmap*), kWbtexteditorChunckSource, __LINE__));
        // The count is set only once the slot array exists, so the loop below never indexes a null
        // array.
        if (d->bitmap) d->nbbitmap = count;
    }
    // Offsets count from the start of the BITM body, so the search begins after the 4-byte count.
    int32_t p = 4;
    for (int32_t i = 0; i < d->nbbitmap; i++) {
        // Opened and closed once just to learn where the next search starts; zu_bitmap_loadchunck
        // then opens the same chunk again from p. When none is found, p does not move and the slot
        // keeps the null from the cleared allocation.
        if (zu_filechunck_openread(handle, limit, "BMPK", p) < 0) continue;
        const int32_t next = zu_filechunck_close(handle);
        d->bitmap[i] = zu_bitmap_loadchunck(handle, limit, p);
        p = next;
    }
    zu_filechunck_close(handle);
    return Read::ok;
}

// Reads the payload of the ETXT chunk open for reading; the caller closes it.
zu_ttexteditor* readbody(int32_t handle, int32_t limit)
{
    // Each step runs only while the previous ones gave ok, and the order matters: the version and
    // pack method steer the later readers, and the extras need the line count.
    int32_t version = 0;
    Read r = readint(handle, limit, "VERS", &version);
    zu_ttexteditor* d = nullptr;
    if (r == Read::ok) {
        d = zu_winbox_texteditornew();
        if (!d) return nullptr;
        r = readint(handle, limit, "PACK", &d->pack);
        // Checked before any block is read, since the later readers pass the method on or keep it
        // in the document.
        if (r == Read::ok && (d->pack < 0 || d->pack > 6)) r = Read::damaged;
        if (r == Read::ok) r = readname(d, handle, limit, version);
        // An old version is reported as missing rather than damaged, so it ends in null without a
        // console message.
        if (r == Read::ok && version < kReadableVersion) r = Read::missing;
        if (r == Read::ok) r = readtext(d, handle, limit, version);
        if (r == Read::ok) r = readextras(d, handle, limit, version);
        if (r == Read::ok) r = readbitmaps(d, handle, limit);
    }
    if (r == Read::ok) return d;
    // Frees whatever was loaded before the failure. The pointer is still null when VERS itself
    // failed, which the free accepts.
    zu_winbox_texteditorfree(d);
    if (r == Read::damaged) zu_report_chunkdamaged("zu_winbox_texteditorloadchunck", "ETXT");
    return nullptr;
}

// Writes a whole buffer to a file that replaces the old one (the file
// layer's replace mode: the old file stays until the new one is complete).
void writefile(const char* name, const void* data, int32_t size)
{
    const int32_t handle = zu_file_open(name, nullptr, ZU_FILE_REPLACE);
    if (handle < 0) return;
    // With size 0 nothing is written, but the open and close still replace the old file with an
    // empty one.
    if (size > 0) zu_file_write(handle, data, size);
    zu_file_close(handle);
}

}  // namespace

zu_ttexteditor* zu_winbox_texteditorloadchunck(int32_t handle, int32_t limit, int32_t offset)
{
    if (zu_filechunck_openread(handle, limit, "ETXT", offset) < 0)
        return zu_report_chunknotfound(nullptr, "zu_winbox_texteditorloadchunck", "ETXT");
    // The sub-readers close what they open, so the close below ends ETXT itself, whether or not
    // the load succeeded.
    zu_ttexteditor* d = readbody(handle, limit);
    zu_filechunck_close(handle);
    return d;
}

// Writes the blocks as they are held, without unpacking. The document is not left untouched: the
// size fields are refreshed and its own bitmaps become packed.
void zu_winbox_texteditorsavechunck(zu_ttexteditor* document, int32_t handle)
{
    zu_filechunck_openwrite(handle, "ETXT");
    if (!document) {
        // Such an empty chunk holds no VERS, so loading it gives null without a message.
        zu_filechunck_close(handle);
        return;
    }
    zu_ttexteditor* d = document;
    zu_filechunck_writeintchunk(handle, "VERS", zu_version::kNumber);
    zu_filechunck_writeintchunk(handle, "PACK", d->pack);
    zu_filechunck_openwrite(handle, "NAME");
    zu_filechunck_writepackedstring(handle, d->name);
    zu_filechunck_close(handle);

    zu_filechunck_openwrite(handle, "TEXT");
    zu_filechunck_writeint(handle, d->nbline);
    // Counted from the lines, not the capacity, so spare rows stay out of the file: 3 lines give
    // 1536 bytes. A packed document keeps the size of its packed block.
    if (d->pack == 0) d->textsize = uint32_t(d->nbline) * kWbtexteditorChunckLine;
    if (d->line && d->textsize > 0) zu_filechunck_write(handle, d->line, int32_t(d->textsize));
    zu_filechunck_close(handle);

    zu_filechunck_openwrite(handle, "XLIN");
    if (d->pack == 0) d->extrasize = uint32_t(d->nbline) * kWbtexteditorChunckExtra;
    // Size first, then count, the order readextras expects. Three plain lines give 24 and 3.
    zu_filechunck_writeint(handle, int32_t(d->extrasize));
    zu_filechunck_writeint(handle, d->nbextra);
    if (d->pack == 0) {
        const int32_t n = d->nbline * kWbtexteditorChunckExtra;
        auto* pairs = static_cast<uint8_t*>(n > 0 ? zu_mem_allocdebug(uint32_t(n), kWbtexteditorChunckSource, __LINE__)
                                                  : nullptr);
        if (pairs) {
            // Encoded into a temporary buffer, so the document's own extras keep their in-memory
            // form.
            zu_wbtexteditor_encodeextras(static_cast<const zu_ttexteditorextra*>(d->extra), d->nbline, pairs);
            zu_filechunck_write(handle, pairs, n);
            zu_mem_deallocdebug(pairs, kWbtexteditorChunckSource, __LINE__);
        }
    } else if (d->extra && d->extrasize > 0) {
        // The packed block already holds little-endian pairs, so it goes out unchanged.
        zu_filechunck_write(handle, d->extra, int32_t(d->extrasize));
    }
    zu_filechunck_close(handle);

    zu_filechunck_openwrite(handle, "BITM");
    zu_filechunck_writeint(handle, d->nbbitmap);
    for (int32_t i = 0; i < d->nbbitmap; i++) {
        zu_bitmap_crunch(d->bitmap[i], 11);
        zu_bitmap_savechunck(d->bitmap[i], handle);
    }
    zu_filechunck_close(handle);
    // Closes ETXT, opened at the top; the close before it ended BITM.
    zu_filechunck_close(handle);
}

zu_ttexteditor* zu_winbox_texteditorload(const char* name)
{
    int32_t size = 0;
    const int32_t handle = zu_file_openread(name, &size);
    if (handle < 0) return zu_winbox_texteditornew();
    zu_ttexteditor* d = zu_winbox_texteditorloadchunck(handle, size, 0);
    zu_file_close(handle);
    return d;
}

void zu_winbox_texteditorsave(zu_ttexteditor* document, const char* name)
{
    if (!document) return;
    const int32_t handle = zu_file_open(name, nullptr, ZU_FILE_REPLACE);
    if (handle < 0) return;
    zu_winbox_texteditorsavechunck(document, handle);
    zu_file_close(handle);
}

zu_ttexteditor* zu_winbox_texteditorloadtxt(const char* name)
{
    zu_wbtexteditor_builder b;
    int32_t size = 0;
    const int32_t handle = zu_file_openread(name, &size);
    if (handle < 0) return b.finish();
    auto* data = static_cast<uint8_t*>(zu_mem_allocdebug(uint32_t(size), kWbtexteditorChunckSource, __LINE__));
    const int32_t got = data ? zu_file_read(handle, data, size) : 0;
    zu_file_close(handle);
    // Opens the first line, so a file without line feeds still gives one. The text "a\n" gives two
    // lines, the second empty, and saving it as text writes "a\n" again.
    if (got > 0) b.newline();
    for (int32_t i = 0; i < got; i++) {
        const uint8_t c = data[i];
        if (c == '\n') {
            b.newline();
        } else if (c == '\t') {
            b.add(' ');
            b.add(' ');
        } else if (c != '\r' && c != 0) {
            // Zero bytes are dropped along with carriage returns, because a zero inside a line
            // would end its text early.
            b.add(c);
        }
    }
    zu_mem_deallocdebug(data, kWbtexteditorChunckSource, __LINE__);
    // Tested after the whole file is read, so many cut lines still give a single message.
    if (b.cut) {
        const std::string line = std::string("zu_winbox_texteditorloadtxt() error: text cut to fit its lines in ") +
                                 (name ? name : "");
        zu_report_printcolor(line.c_str(), zu_color::kDarkRed);
    }
    return b.finish();
}

void zu_winbox_texteditorsavetxt(zu_ttexteditor* document, const char* name)
{
    if (!document) return;
    // The loop below steps through d->line in 512-byte rows, which holds only for the unpacked
    // form.
    zu_winbox_texteditorcrunch(document, 0);
    char* out = nullptr;
    int32_t n = 0;
    if (document->nbline > 0) {
        // Large enough for the worst case: a line adds at most 511 characters and one line feed,
        // together 512 bytes.
        out = static_cast<char*>(zu_mem_allocdebug(uint32_t(document->nbline) * kWbtexteditorChunckLine,
                                                   kWbtexteditorChunckSource, __LINE__));
        if (!out) return;
        for (int32_t i = 0; i < document->nbline; i++) {
            const char* l = static_cast<const char*>(document->line) + size_t(i) * kWbtexteditorChunckLine;
            const int32_t len = int32_t(strnlen(l, kWbtexteditorChunckLine - 1));
            // Written before every line but the first, so lines "a" and "b" become the 3 bytes
            // "a\nb".
            if (i > 0) out[n++] = '\n';
            std::memcpy(out + n, l, size_t(len));
            n += len;
        }
    }
    // Without lines the buffer is null and n is 0, and the file is still replaced, by an empty
    // one.
    writefile(name, out, n);
    zu_mem_deallocdebug(out, kWbtexteditorChunckSource, __LINE__);
}
