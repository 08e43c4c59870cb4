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
// - The blocks are the zutc codec's kinds 0 to 2 and are decoded by it
//   (colour words widened without replicating their high bits, index 3 of a
//   DXT1 block with colour 0 not above colour 1 opaque black, DXT3 alpha as
//   nibble x 16).
#include <cstring>

#include "zu_bitmap.h"
#include "zu_bitmap_format.h"

namespace {

constexpr const char* kLoadDds = "zu_bitmap_loaddds";
constexpr int32_t kHeaderEnd = 128;

int32_t bitmap_dds_lower(int32_t c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

bool bitmap_dds_sametext(const uint8_t* p, const char* text)
{
    for (int32_t i = 0; i < 4; i++)
        if (bitmap_dds_lower(p[i]) != text[i]) return false;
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

zu_tbitmap* zu_bitmap_loaddds(const char* name)
{
    zu_tbitmapfilebytes file;
    if (!file.read(name, kLoadDds)) return nullptr;
    const uint8_t* d = file.data();
    if (file.size() < 4 || !bitmap_dds_sametext(d, "dds ")) {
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
    if (bitmap_dds_sametext(d + 84, "dxt1")) kind = 0;
    else if (bitmap_dds_sametext(d + 84, "dxt3")) kind = 1;
    else if (bitmap_dds_sametext(d + 84, "dxt5")) kind = 2;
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
    if (b) zu_bitmap_convertfromzutc(b, d + kHeaderEnd, kind, file.size() - kHeaderEnd);
    return b;
}
