// TGA pictures (colour-mapped and true-colour, raw and run-length coded) with
// the TGA writer, and uncoded BMP pictures of 8, 16 and 24 bits.
//
// TGA: an 18-byte header (id length, colour-map type, image type; colour-map
// first index, length, entry size; x and y origin, width, height, pixel depth,
// descriptor), the id field, the colour map, the pixels (bottom row first
// unless descriptor bit 0x20 is set).
//
// BMP: "BM", the file header (file size, two reserved words, data offset),
// the information header (its size, width, height, planes, bits per pixel,
// compression, image size, resolutions, colours used, colours important),
// the colour table after the information header, the rows from the data
// offset, bottom row first, each padded to a multiple of 4 bytes.
//
// Decisions of this file:
// - The TGA colour map is read with the length and entry size of the header
//   (15 or 16 bits: X1R5G5B5 words; 24 bits: blue, green, red; 32 bits: blue,
//   green, red and an attribute byte, not used) and entry k goes to palette
//   index first index + k; entries it does not give are opaque black. Other
//   entry sizes are refused when the map is not empty.
// - BMP rows are read from the data offset with their padding skipped; a file
//   may leave the padding of its last row out. The colour table holds the
//   colours-used count of entries (256 when 0), cut to what lies between the
//   information header and the data. A negative height is a picture stored
//   top row first.
// - Pixel data shorter than the header promises refuse the file.
#include <cstring>

#include "zu_bitmap.h"
#include "zu_bitmap_format.h"
#include "zu_bitmap_pixel.h"
#include "zu_mem.h"

namespace {

constexpr const char* kLoadTga = "zu_bitmap_loadtga";
constexpr const char* kSaveTga = "zu_bitmap_savetga";
constexpr const char* kLoadBmp = "zu_bitmap_loadbmp";
constexpr int32_t kTgaHeader = 18;

// Stores one file pixel of the depth in the engine's layout.
void storepixel(uint8_t* d, const uint8_t* s, int32_t depth)
{
    switch (depth) {
    case 8: d[0] = s[0]; break;
    case 16: {
        const int32_t w = zu_bitmap_format555to565(s[0] | (s[1] << 8));
        d[0] = static_cast<uint8_t>(w);
        d[1] = static_cast<uint8_t>(w >> 8);
        break;
    }
    case 24:
        d[0] = s[2];
        d[1] = s[1];
        d[2] = s[0];
        break;
    case 32:
        d[0] = s[3];
        d[1] = s[2];
        d[2] = s[1];
        d[3] = s[0];
        break;
    default: break;
    }
}

// Converts rows of file pixels into the picture; bottomup puts the first file
// row at the bottom. rowbytes is the file's row length, at least width x bpp.
void storerows(zu_tbitmap* b, const uint8_t* s, int64_t rowbytes, bool bottomup, int32_t depth)
{
    const int32_t bpp = zu_bitmap_bytesperpixel(depth);
    const int64_t out = int64_t(b->sizex) * bpp;
    for (int32_t y = 0; y < b->sizey; y++, s += rowbytes) {
        uint8_t* d = b->picture + (bottomup ? b->sizey - 1 - y : y) * out;
        if (depth == 8) {
            std::memcpy(d, s, static_cast<size_t>(out));
            continue;
        }
        const uint8_t* p = s;
        for (int32_t x = 0; x < b->sizex; x++, p += bpp, d += bpp) storepixel(d, p, depth);
    }
}

// Palette entry from a colour-map entry of the size in bits.
void tgaentry(zu_tbitmap* b, int32_t i, const uint8_t* e, int32_t bits)
{
    if (bits == 15 || bits == 16) {
        const int32_t w = e[0] | (e[1] << 8);
        zu_bitmap_setpalette(b, i, 255, ((w >> 10) & 31) << 3, ((w >> 5) & 31) << 3, (w & 31) << 3);
    } else {
        zu_bitmap_setpalette(b, i, 255, e[2], e[1], e[0]);
    }
}

}  // namespace

int32_t zu_bitmap_tgadecrunch(const uint8_t** source, uint8_t** destination, int32_t outsize, int32_t pixelsize,
                              int32_t insize)
{
    if (pixelsize < 1 || pixelsize > 4) return -1;
    return zu_bitmap_formatrundecode(source, destination, outsize, pixelsize, insize, [](int32_t h) {
        return zu_tbitmaprunpacket{h >= 128 ? zu_tbitmaprunpacket::run : zu_tbitmaprunpacket::copy, (h & 127) + 1};
    });
}

zu_tbitmap* zu_bitmap_loadtga(const char* name)
{
    zu_tbitmapfilebytes file;
    if (!file.read(name, kLoadTga)) return nullptr;
    zu_tbitmapcursor c(file.data(), file.size());
    const int32_t idlength = c.u8();
    c.u8();  // colour-map type
    const int32_t type = c.u8();
    const int32_t mapfirst = c.le16(), maplength = c.le16(), mapbits = c.u8();
    c.skip(4);  // origin
    const int32_t width = c.le16(), height = c.le16(), depth = c.u8(), descriptor = c.u8();
    if (c.isshort()) {
        zu_bitmap_formaterror(kLoadTga, "truncated header", name);
        return nullptr;
    }
    if ((type != 1 && type != 2 && type != 9 && type != 10) || (depth != 8 && depth != 16 && depth != 24 && depth != 32)) {
        zu_bitmap_formaterror(kLoadTga, "not a picture type or depth read here", name);
        return nullptr;
    }
    if (maplength > 0 && mapbits != 15 && mapbits != 16 && mapbits != 24 && mapbits != 32) {
        zu_bitmap_formaterror(kLoadTga, "bad colour-map entry size", name);
        return nullptr;
    }
    const int64_t raw = zu_bitmap_formatpicturesize(width, height, depth);
    if (raw < 0) {
        zu_bitmap_formaterror(kLoadTga, "bad picture size", name);
        return nullptr;
    }
    c.skip(idlength);
    const int32_t entrybytes = (mapbits + 7) / 8;
    const uint8_t* map = c.take(int64_t(maplength) * entrybytes);
    if (c.isshort()) {
        zu_bitmap_formaterror(kLoadTga, "truncated colour map", name);
        return nullptr;
    }
    zu_tbitmap* b = zu_bitmap_formatcreate(name, width, height, depth, kLoadTga);
    if (!b) return nullptr;
    if (depth == 8)
        for (int32_t k = 0; k < maplength && mapfirst + k < 256; k++) tgaentry(b, mapfirst + k, map + k * entrybytes, mapbits);

    const int32_t bpp = zu_bitmap_bytesperpixel(depth);
    const uint8_t* pixels = nullptr;
    uint8_t* decoded = nullptr;
    if (type >= 9) {
        decoded = static_cast<uint8_t*>(zu_bitmap_formatalloc(raw));
        const uint8_t* s = file.data() + c.pos();
        uint8_t* d = decoded;
        if (decoded && zu_bitmap_tgadecrunch(&s, &d, static_cast<int32_t>(raw), bpp, c.left()) == 0) pixels = decoded;
    } else {
        pixels = c.take(raw);
    }
    if (!pixels) {
        zu_bitmap_formaterror(kLoadTga, "pixel data truncated or damaged", name);
        zu_mem_deallocdebug(decoded, ZU_BITMAP_SRC, __LINE__);
        zu_bitmap_free(b);
        return nullptr;
    }
    storerows(b, pixels, int64_t(width) * bpp, (descriptor & 0x20) == 0, depth);
    zu_mem_deallocdebug(decoded, ZU_BITMAP_SRC, __LINE__);
    return b;
}

void zu_bitmap_savetga(zu_tbitmap* b, const char* name)
{
    zu_tbitmap* c = zu_bitmap_formatworkcopy(b, name, 32, 65535, kSaveTga);
    if (!c) return;
    const uint8_t header[kTgaHeader] = {0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0,
                                        static_cast<uint8_t>(c->sizex), static_cast<uint8_t>(c->sizex >> 8),
                                        static_cast<uint8_t>(c->sizey), static_cast<uint8_t>(c->sizey >> 8), 32, 32};
    zu_tbitmapbytewriter out;
    out.bytes(header, kTgaHeader);
    const int64_t n = int64_t(c->sizex) * c->sizey;
    for (int64_t i = 0; i < n; i++) {
        const uint8_t* p = c->picture + i * 4;
        const uint8_t bgra[4] = {p[3], p[2], p[1], p[0]};
        out.bytes(bgra, 4);
    }
    zu_bitmap_free(c);
    out.writefile(name, kSaveTga);
}

zu_tbitmap* zu_bitmap_loadbmp(const char* name)
{
    zu_tbitmapfilebytes file;
    if (!file.read(name, kLoadBmp)) return nullptr;
    zu_tbitmapcursor c(file.data(), file.size());
    if (c.le16() != 0x4D42) {
        zu_bitmap_formaterror(kLoadBmp, "not a BMP file", name);
        return nullptr;
    }
    c.skip(4 + 2 + 2);  // file size, reserved
    const uint32_t offset = c.le32();
    const uint32_t headersize = c.le32();
    const auto width = static_cast<int32_t>(c.le32());
    const auto height = static_cast<int32_t>(c.le32());
    c.le16();  // planes
    const int32_t bits = c.le16();
    const uint32_t compression = c.le32();
    c.skip(4 + 4 + 4);  // image size, resolutions
    const uint32_t used = c.le32();
    c.le32();  // colours important
    if (c.isshort()) {
        zu_bitmap_formaterror(kLoadBmp, "truncated header", name);
        return nullptr;
    }
    if ((bits != 8 && bits != 16 && bits != 24) || compression != 0) {
        zu_bitmap_formaterror(kLoadBmp, "not an uncoded picture of 8, 16 or 24 bits", name);
        return nullptr;
    }
    const int64_t tablestart = 14 + int64_t(headersize);
    if (headersize < 40 || offset < tablestart || offset > uint32_t(file.size())) {
        zu_bitmap_formaterror(kLoadBmp, "bad header or data offset", name);
        return nullptr;
    }
    const int64_t rows = height < 0 ? -int64_t(height) : height;
    if (zu_bitmap_formatpicturesize(width, rows, bits) < 0) {
        zu_bitmap_formaterror(kLoadBmp, "bad picture size", name);
        return nullptr;
    }
    const int32_t bpp = bits / 8;
    const int64_t stride = (int64_t(width) * bpp + 3) / 4 * 4;
    if (int64_t(file.size()) - offset < stride * (rows - 1) + int64_t(width) * bpp) {
        zu_bitmap_formaterror(kLoadBmp, "pixel data truncated", name);
        return nullptr;
    }
    zu_tbitmap* b = zu_bitmap_formatcreate(name, width, static_cast<int32_t>(rows), bits, kLoadBmp);
    if (!b) return nullptr;
    if (bits == 8) {
        int64_t entries = (used == 0 || used > 256) ? 256 : used;
        if (entries > (offset - tablestart) / 4) entries = (offset - tablestart) / 4;
        const uint8_t* e = file.data() + tablestart;
        for (int32_t i = 0; i < entries; i++, e += 4) zu_bitmap_setpalette(b, i, 255, e[2], e[1], e[0]);
    }
    storerows(b, file.data() + offset, stride, height > 0, bits);
    return b;
}
