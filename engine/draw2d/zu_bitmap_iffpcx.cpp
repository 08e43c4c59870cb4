// IFF pictures of form type "PBM " (chunky 8-bit) and 256-colour PCX pictures.
//
// IFF: chunks of a 4-character tag and a 32-bit big-endian length; a FORM
// chunk holds the form type, then BMHD (width, height, 4 bytes, planes, 1
// byte, compression), CMAP (red, green, blue per entry) and BODY (the rows,
// each padded to an even width, packed with ByteRun1 when the compression
// byte is not 0). The chunks are found by scanning byte by byte for their tag.
//
// PCX: a 128-byte header (manufacturer, version, encoding, bits per pixel,
// xmin, ymin, xmax, ymax, resolutions, 48-byte palette, reserved byte,
// planes, bytes per line, ...), the picture data, then the byte 12 and 256
// palette entries of red, green, blue as the last 769 bytes of the file.
// Each row holds bytes-per-line bytes, run-length coded when encoding is not 0.
//
// Decisions of this file:
// - A PBM row holds its width rounded up to even bytes and a PCX row its
//   bytes per line (or its width, when the header gives fewer); the bytes
//   beyond the width are skipped, so pictures of padded rows load unskewed and
//   those without padding read as before.
// - A CMAP of fewer than 256 entries gives the entries it holds; a chunk
//   whose length runs past the file is not found.
// - A run that would go past the end of the picture is cut there; input that
//   ends before the picture is full, and uncoded data shorter than the
//   picture, refuse the file.
#include <cstring>

#include "zu_bitmap.h"
#include "zu_bitmap_format.h"
#include "zu_bitmap_pixel.h"
#include "zu_mem.h"

namespace {

constexpr const char* kLoadIff = "zu_bitmap_loadiff";
constexpr const char* kLoadPcx = "zu_bitmap_loadpcx";
constexpr int32_t kPcxHeader = 128;
constexpr int32_t kPcxPalette = 769;  // marker byte and 256 entries

int32_t bitmap_iffpcx_lower(int32_t c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

bool sametag(const uint8_t* p, const char* tag)
{
    for (int32_t i = 0; i < 4; i++)
        if (bitmap_iffpcx_lower(p[i]) != bitmap_iffpcx_lower(static_cast<uint8_t>(tag[i]))) return false;
    return true;
}

// zu_bitmap_findchunkiff on a file held in memory.
int32_t findchunk(const uint8_t* d, int32_t size, const char* tag, int32_t* start, int32_t* end)
{
    if (!tag || std::strlen(tag) != 4 || *start < 0 || *start >= size || *end > size) return -1;
    for (int64_t pos = *start; pos < *end && pos + 8 <= size; pos++) {
        if (!sametag(d + pos, tag)) continue;
        const uint8_t* l = d + pos + 4;
        const uint32_t length = (uint32_t(l[0]) << 24) | (uint32_t(l[1]) << 16) | (uint32_t(l[2]) << 8) | l[3];
        const int64_t chunkend = pos + 8 + int64_t(length);
        if (chunkend > size) return -1;
        *start = static_cast<int32_t>(pos);
        *end = static_cast<int32_t>(chunkend);
        return 0;
    }
    return -1;
}

// Copies height rows of width bytes out of rows of rowbytes bytes.
void croprows(uint8_t* picture, const uint8_t* rows, int32_t width, int32_t height, int32_t rowbytes)
{
    for (int32_t y = 0; y < height; y++)
        std::memcpy(picture + int64_t(y) * width, rows + int64_t(y) * rowbytes, static_cast<size_t>(width));
}

// The picture of a reader from its data: decoded when coded, else taken as
// it is; rows of rowbytes bytes cropped to the width. False when the data
// are too short or damaged.
using decoder = int32_t (*)(const uint8_t**, uint8_t**, int32_t, int32_t);
bool fillpicture(zu_tbitmap* b, const uint8_t* data, int32_t size, int32_t rowbytes, decoder decode)
{
    const int64_t n = int64_t(rowbytes) * b->sizey;
    if (!decode) {
        if (size < n) return false;
        croprows(b->picture, data, b->sizex, b->sizey, rowbytes);
        return true;
    }
    if (n > ZU_BITMAP_MAXPICTURE + int64_t(b->sizey)) return false;
    uint8_t* rows = b->picture;
    if (rowbytes != b->sizex) {
        rows = static_cast<uint8_t*>(zu_bitmap_formatalloc(n));
        if (!rows) return false;
    }
    const uint8_t* s = data;
    uint8_t* d = rows;
    const bool ok = decode(&s, &d, static_cast<int32_t>(n), size) == 0;
    if (rows != b->picture) {
        if (ok) croprows(b->picture, rows, b->sizex, b->sizey, rowbytes);
        zu_mem_deallocdebug(rows, ZU_BITMAP_SRC, __LINE__);
    }
    return ok;
}

}  // namespace

int32_t zu_bitmap_iffdecrunch(const uint8_t** source, uint8_t** destination, int32_t outsize, int32_t insize)
{
    return zu_bitmap_formatrundecode(source, destination, outsize, 1, insize, [](int32_t n) {
        return n > 128 ? zu_tbitmaprunpacket{zu_tbitmaprunpacket::run, 257 - n}
                       : zu_tbitmaprunpacket{zu_tbitmaprunpacket::copy, n + 1};
    });
}

int32_t zu_bitmap_pcxdecrunch(const uint8_t** source, uint8_t** destination, int32_t outsize, int32_t insize)
{
    return zu_bitmap_formatrundecode(source, destination, outsize, 1, insize, [](int32_t c) {
        return c > 192 ? zu_tbitmaprunpacket{zu_tbitmaprunpacket::run, c - 192}
                       : zu_tbitmaprunpacket{zu_tbitmaprunpacket::self, 1};
    });
}

int32_t zu_bitmap_findchunkiff(const char* name, const char* tag, int32_t* start, int32_t* end)
{
    if (!start || !end) return -1;
    zu_tbitmapfilebytes file;
    if (!file.read(name, "zu_bitmap_findchunkiff")) return -1;
    return findchunk(file.data(), file.size(), tag, start, end);
}

zu_tbitmap* zu_bitmap_loadiff(const char* name)
{
    zu_tbitmapfilebytes file;
    if (!file.read(name, kLoadIff)) return nullptr;
    const uint8_t* d = file.data();
    const int32_t size = file.size();
    int32_t formstart = 0, formend = size;
    if (findchunk(d, size, "FORM", &formstart, &formend) != 0 || formend - formstart < 12) {
        zu_bitmap_formaterror(kLoadIff, "no FORM chunk", name);
        return nullptr;
    }
    const uint8_t* formtype = d + formstart + 8;
    auto find = [&](const char* tag, int32_t* start, int32_t* end) {
        *start = formstart + 12;
        *end = formend;
        return *start < size && findchunk(d, size, tag, start, end) == 0;
    };
    int32_t start = 0, end = 0;
    if (!find("BMHD", &start, &end) || end - start < 8 + 11) {
        zu_bitmap_formaterror(kLoadIff, "no BMHD chunk", name);
        return nullptr;
    }
    zu_tbitmapcursor bmhd(d + start + 8, end - start - 8);
    const int32_t width = bmhd.be16(), height = bmhd.be16();
    bmhd.skip(4);
    const int32_t planes = bmhd.u8();
    bmhd.skip(1);
    const int32_t compression = bmhd.u8();
    int32_t cmapstart = 0, cmapend = 0;
    if (!find("CMAP", &cmapstart, &cmapend)) {
        zu_bitmap_formaterror(kLoadIff, "no CMAP chunk", name);
        return nullptr;
    }
    if (planes != 8 || !sametag(formtype, "PBM ")) {
        zu_bitmap_formaterror(kLoadIff, "not a chunky 8-bit PBM picture", name);
        return nullptr;
    }
    if (zu_bitmap_formatpicturesize(width, height, 8) < 0) {
        zu_bitmap_formaterror(kLoadIff, "bad picture size", name);
        return nullptr;
    }
    if (!find("BODY", &start, &end)) {
        zu_bitmap_formaterror(kLoadIff, "no BODY chunk", name);
        return nullptr;
    }
    zu_tbitmap* b = zu_bitmap_formatcreate(name, width, height, 8, kLoadIff);
    if (!b) return nullptr;
    const int32_t entries = (cmapend - cmapstart - 8) / 3;
    for (int32_t i = 0; i < entries && i < 256; i++) {
        const uint8_t* e = d + cmapstart + 8 + i * 3;
        zu_bitmap_setpalette(b, i, 255, e[0], e[1], e[2]);
    }
    if (!fillpicture(b, d + start + 8, end - start - 8, width + (width & 1), compression ? zu_bitmap_iffdecrunch : nullptr)) {
        zu_bitmap_formaterror(kLoadIff, "picture data truncated or damaged", name);
        zu_bitmap_free(b);
        return nullptr;
    }
    return b;
}

zu_tbitmap* zu_bitmap_loadpcx(const char* name)
{
    zu_tbitmapfilebytes file;
    if (!file.read(name, kLoadPcx)) return nullptr;
    const uint8_t* d = file.data();
    const int32_t size = file.size();
    zu_tbitmapcursor h(d, size);
    h.u8();  // manufacturer
    const int32_t version = h.u8(), encoding = h.u8(), bits = h.u8();
    const int32_t xmin = h.le16(), ymin = h.le16(), xmax = h.le16(), ymax = h.le16();
    h.skip(4 + 48 + 1);  // resolutions, 16-colour palette, reserved
    const int32_t planes = h.u8(), bytesperline = h.le16();
    if (h.isshort() || size < kPcxHeader) {
        zu_bitmap_formaterror(kLoadPcx, "truncated header", name);
        return nullptr;
    }
    if (version != 5 || bits != 8 || planes != 1) {
        zu_bitmap_formaterror(kLoadPcx, "not a 256-colour picture of version 5", name);
        return nullptr;
    }
    const int32_t width = xmax - xmin + 1, height = ymax - ymin + 1;
    if (zu_bitmap_formatpicturesize(width, height, 8) < 0) {
        zu_bitmap_formaterror(kLoadPcx, "bad picture size", name);
        return nullptr;
    }
    if (size < kPcxHeader + kPcxPalette || d[size - kPcxPalette] != 12) {
        zu_bitmap_formaterror(kLoadPcx, "no 256-colour palette", name);
        return nullptr;
    }
    zu_tbitmap* b = zu_bitmap_formatcreate(name, width, height, 8, kLoadPcx);
    if (!b) return nullptr;
    const uint8_t* palette = d + size - 768;
    for (int32_t i = 0; i < 256; i++) zu_bitmap_setpalette(b, i, 255, palette[i * 3], palette[i * 3 + 1], palette[i * 3 + 2]);
    const int32_t rowbytes = bytesperline > width ? bytesperline : width;
    if (!fillpicture(b, d + kPcxHeader, size - kPcxHeader - kPcxPalette, rowbytes, encoding ? zu_bitmap_pcxdecrunch : nullptr)) {
        zu_bitmap_formaterror(kLoadPcx, "picture data truncated or damaged", name);
        zu_bitmap_free(b);
        return nullptr;
    }
    return b;
}
