// DDS surfaces of DXT1, DXT3 or DXT5 blocks (the top level only).
//
// The file is the magic "DDS ", a 124-byte header (size 124; flags; height;
// width; ...; at header offset 72 the 32-byte pixel format, whose
// four-character code is at header offset 80), then the blocks of 4 x 4
// pixels, rows of blocks top to bottom.
//
// Decisions of this file:
// - The block data are counted in whole blocks, ceil(width / 4) x
//   ceil(height / 4) of 8 bytes (DXT1) or 16 bytes (DXT3, DXT5), which is
//   width x height / 2 or width x height for sides that are multiples of 4;
//   a file holding fewer bytes is refused. Block pixels beyond the right or
//   bottom edge are dropped.
// - The blocks are decoded by this file's own block decoder, which follows the
//   decoding rules of the engine's texture block codec for its kinds 0 to 2
//   (colour words widened without replicating their high bits, index 3 of a
//   DXT1 block with colour 0 not above colour 1 opaque black, DXT3 alpha as
//   nibble x 16). STAND-IN: it is to be replaced by zu_bitmap_convertfromzutc
//   once the texture block codec is built; the texture-cache reader uses it
//   too.
#include <cstring>

#include "zu_bitmap.h"
#include "zu_bitmap_format.h"
#include "zu_bitmap_pixel.h"

namespace {

constexpr const char* kLoadDds = "zu_bitmap_loaddds";
constexpr int32_t kHeaderEnd = 128;

struct rgb {
    int32_t r, g, b;
};

rgb widen(int32_t w) { return {(w >> 8) & 0xF8, (w >> 3) & 0xFC, (w << 3) & 0xF8}; }

// The four colours of a colour part (8 bytes: two words, then the indices).
void colours(const uint8_t* p, bool fourcolours, rgb out[4])
{
    const int32_t w0 = p[0] | (p[1] << 8), w1 = p[2] | (p[3] << 8);
    const rgb e0 = widen(w0), e1 = widen(w1);
    out[0] = e0;
    out[1] = e1;
    if (fourcolours || w0 > w1) {
        out[2] = {(2 * e0.r + e1.r + 1) / 3, (2 * e0.g + e1.g + 1) / 3, (2 * e0.b + e1.b + 1) / 3};
        out[3] = {(e0.r + 2 * e1.r + 1) / 3, (e0.g + 2 * e1.g + 1) / 3, (e0.b + 2 * e1.b + 1) / 3};
    } else {
        out[2] = {(e0.r + e1.r) / 2, (e0.g + e1.g) / 2, (e0.b + e1.b) / 2};
        out[3] = {0, 0, 0};
    }
}

// The sixteen alphas of a DXT5 alpha part (8 bytes).
void interpolatedalpha(const uint8_t* p, int32_t out[16])
{
    const int32_t a0 = p[0], a1 = p[1];
    int32_t level[8] = {a0, a1, 0, 0, 0, 0, 0, 255};
    if (a0 > a1) {
        for (int32_t i = 1; i <= 6; i++) level[i + 1] = ((7 - i) * a0 + i * a1 + 3) / 7;
    } else {
        for (int32_t i = 1; i <= 4; i++) level[i + 1] = ((5 - i) * a0 + i * a1 + 2) / 5;
    }
    uint64_t bits = 0;
    for (int32_t i = 0; i < 6; i++) bits |= uint64_t(p[2 + i]) << (8 * i);
    for (int32_t i = 0; i < 16; i++) out[i] = level[(bits >> (3 * i)) & 7];
}

template <int KIND>
void decodeblocks(zu_tbitmap* b, const uint8_t* s)
{
    constexpr int32_t bpp = KIND == 0 ? 3 : 4;
    constexpr int32_t blocksize = KIND == 0 ? 8 : 16;
    const int32_t w = b->sizex, h = b->sizey;
    for (int32_t by = 0; by < h; by += 4)
        for (int32_t bx = 0; bx < w; bx += 4, s += blocksize) {
            int32_t alpha[16];
            const uint8_t* c = s;
            if constexpr (KIND == 0) {
                for (int32_t& a : alpha) a = 255;
            } else if constexpr (KIND == 1) {
                for (int32_t i = 0; i < 16; i++) alpha[i] = ((s[i / 2] >> (4 * (i & 1))) & 15) << 4;
                c = s + 8;
            } else {
                interpolatedalpha(s, alpha);
                c = s + 8;
            }
            rgb col[4];
            colours(c, KIND != 0, col);
            for (int32_t y = 0; y < 4 && by + y < h; y++) {
                const int32_t row = c[4 + y];
                uint8_t* d = b->picture + (int64_t(by + y) * w + bx) * bpp;
                for (int32_t x = 0; x < 4 && bx + x < w; x++, d += bpp) {
                    const rgb& e = col[(row >> (2 * x)) & 3];
                    if constexpr (KIND == 0) {
                        d[0] = static_cast<uint8_t>(e.r);
                        d[1] = static_cast<uint8_t>(e.g);
                        d[2] = static_cast<uint8_t>(e.b);
                    } else {
                        d[0] = static_cast<uint8_t>(alpha[y * 4 + x]);
                        d[1] = static_cast<uint8_t>(e.r);
                        d[2] = static_cast<uint8_t>(e.g);
                        d[3] = static_cast<uint8_t>(e.b);
                    }
                }
            }
        }
}

int32_t lower(int32_t c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

bool sametext(const uint8_t* p, const char* text)
{
    for (int32_t i = 0; i < 4; i++)
        if (lower(p[i]) != text[i]) return false;
    return true;
}

uint32_t le32at(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

}  // namespace

int64_t zu_bitmap_formatblockbytes(int32_t width, int32_t height, int32_t kind)
{
    if (kind < 0 || kind > 2 || zu_bitmap_formatpicturesize(width, height, kind == 0 ? 24 : 32) < 0) return -1;
    return ((int64_t(width) + 3) / 4) * ((int64_t(height) + 3) / 4) * (kind == 0 ? 8 : 16);
}

void zu_bitmap_formatdecodeblocks(zu_tbitmap* b, const uint8_t* blocks, int32_t kind)
{
    if (!b || !blocks || b->crunch != 0 || !b->picture) return;
    if (b->bitpixel != (kind == 0 ? 24 : 32) || b->size < zu_bitmap_formatpicturesize(b->sizex, b->sizey, b->bitpixel))
        return;
    switch (kind) {
    case 0: decodeblocks<0>(b, blocks); break;
    case 1: decodeblocks<1>(b, blocks); break;
    case 2: decodeblocks<2>(b, blocks); break;
    default: break;
    }
}

zu_tbitmap* zu_bitmap_loaddds(const char* name)
{
    zu_tbitmapfilebytes file;
    if (!file.read(name, kLoadDds)) return nullptr;
    const uint8_t* d = file.data();
    if (file.size() < 4 || !sametext(d, "dds ")) {
        zu_bitmap_formaterror(kLoadDds, "not a DDS file", name);
        return nullptr;
    }
    if (file.size() < kHeaderEnd) {
        zu_bitmap_formaterror(kLoadDds, "truncated header", name);
        return nullptr;
    }
    if (le32at(d + 4) != 124 || le32at(d + 76) != 32) {
        zu_bitmap_formaterror(kLoadDds, "bad header size", name);
        return nullptr;
    }
    int32_t kind = -1;
    if (sametext(d + 84, "dxt1")) kind = 0;
    else if (sametext(d + 84, "dxt3")) kind = 1;
    else if (sametext(d + 84, "dxt5")) kind = 2;
    if (kind < 0) {
        zu_bitmap_formaterror(kLoadDds, "not a DXT1, DXT3 or DXT5 surface", name);
        return nullptr;
    }
    const uint32_t height = le32at(d + 12), width = le32at(d + 16);
    const int64_t need = width > 0x7FFFFFFF || height > 0x7FFFFFFF
                             ? -1
                             : zu_bitmap_formatblockbytes(static_cast<int32_t>(width), static_cast<int32_t>(height), kind);
    if (need < 0) {
        zu_bitmap_formaterror(kLoadDds, "bad picture size", name);
        return nullptr;
    }
    if (file.size() - kHeaderEnd < need) {
        zu_bitmap_formaterror(kLoadDds, "block data truncated", name);
        return nullptr;
    }
    zu_tbitmap* b = zu_bitmap_formatcreate("zutc", static_cast<int32_t>(width), static_cast<int32_t>(height),
                                           kind == 0 ? 24 : 32, kLoadDds);
    if (b) zu_bitmap_formatdecodeblocks(b, d + kHeaderEnd, kind);
    return b;
}
