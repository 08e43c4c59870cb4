// Texture preparation and the thirteen texture kinds (see zu_material3d.h).
#include <cstring>

#include "zu_bitmap.h"
#include "zu_eng3d.h"
#include "zu_field.h"
#include "zu_material3d.h"
#include "zu_str.h"
#include "zu_sys.h"
#include "zu_syslog.h"

namespace {

constexpr const char* kCompressionKey = "importer_texturecompression";
constexpr const char* kDitheringKey = "kestrune_dithering";

// Pack kinds of the compressed texture forms.
constexpr int32_t kPackZutc = 7;
constexpr int32_t kPackDct = 8;
constexpr int32_t kPackVq = 9;

// zutc block kinds of texture kinds 1 and 2.
constexpr int32_t kBlockOpaque = 0;
constexpr int32_t kBlockAlpha = 2;

// Working depth of each kind.
constexpr int32_t kWorkingDepth[ZU_MATERIAL3D_NBKIND] = {32, 24, 32, 16, 12, 15, 24, 32, 32, 32, 16, 12, 32};

bool sametext(const char* a, const char* b) { return zu_str_cmpcase(a, b) == 0; }

// The power of two that a side is resampled to: 2048 from 2048 on, 8 below 16.
int32_t powerside(int32_t side)
{
    int32_t p = ZU_MATERIAL3D_MAXSIDE;
    while (p > ZU_MATERIAL3D_MINSIDE && side < p) p >>= 1;
    return p;
}

// A, R, G, B becomes R, G, B, A in every pixel of a 32-bit picture.
void rotatechannels(zu_tbitmap* b)
{
    const int64_t n = int64_t(b->sizex) * b->sizey;
    uint8_t* p = b->picture;
    for (int64_t i = 0; i < n; ++i, p += 4) {
        const uint8_t a = p[0];
        p[0] = p[1];
        p[1] = p[2];
        p[2] = p[3];
        p[3] = a;
    }
}

// The two bytes of every pixel of a 16-bit picture swapped.
void swapbytes(zu_tbitmap* b)
{
    const int64_t n = int64_t(b->sizex) * b->sizey;
    uint8_t* p = b->picture;
    for (int64_t i = 0; i < n; ++i, p += 2) {
        const uint8_t t = p[0];
        p[0] = p[1];
        p[1] = t;
    }
}

// The block stream of a working picture in a new bitmap of the source's
// name, one 8-bit row as wide as the stream; null when the codec cannot
// make it.
zu_tbitmap* zutcrow(zu_tbitmap* work, const char* name, int32_t blockkind)
{
    const int32_t bytes = zu_bitmap_getzutcsize(work, blockkind);
    if (bytes <= 0) return nullptr;
    zu_tbitmap* row = zu_bitmap_create(name, bytes, 1, 8);
    if (!row) return nullptr;
    zu_bitmap_setname(row, name);
    if (!row->picture || row->size < bytes || zu_bitmap_converttozutc(work, row->picture, blockkind) < 0) {
        zu_bitmap_free(row);
        return nullptr;
    }
    return row;
}

// Texture preparation resamples and converts through the bitmap module's
// pixel writer, which obeys the drawing's channel write mask. A texture must
// not depend on what 2D drawing last set there (nor on whether the bitmap
// module was installed yet, its mask being 0 until then): every channel is
// written while one lives, and the mask is given back after.
class everychannel {
public:
    everychannel() : mask(zu_bitmap_getglobalflag()) { zu_bitmap_setglobalflag(15); }
    ~everychannel() { zu_bitmap_setglobalflag(mask); }
    everychannel(const everychannel&) = delete;
    everychannel& operator=(const everychannel&) = delete;

private:
    int32_t mask;
};

}  // namespace

void zu_material3d_checkbitmap(zu_tbitmap* bitmap, int32_t compression)
{
    // A bitmap without pixels (one that refers to a caller's picture) is left alone.
    if (!bitmap || bitmap->sizex < 1 || bitmap->sizey < 1) return;
    const everychannel channels;
    const int32_t packed = bitmap->crunch;
    if (bitmap->sizex != bitmap->sizey) {
        const int32_t side = bitmap->sizex < bitmap->sizey ? bitmap->sizex : bitmap->sizey;
        zu_bitmap_changesize(bitmap, side, side);
    }
    const int32_t side = powerside(bitmap->sizex);
    zu_bitmap_changesize(bitmap, side, side);

    char text[ZU_STR_SIZE] = {};
    zu_str_copy(text, zu_field_getnamedkeyvalue(zu_sys_getfield(), kCompressionKey));
    if (packed != 0) return;

    if (sametext(text, "rgb") || !compression) {
        if (bitmap->bitpixel == 32 && !zu_bitmap_isalphapresent(bitmap)) zu_bitmap_convert(bitmap, 24);
        zu_bitmap_crunch(bitmap, zu_sys_getpack());
    } else if (sametext(text, "paletted")) {
        if (bitmap->bitpixel != 8) {
            const bool dither = zu_field_getnamedkeyint(zu_sys_getfield(), kDitheringKey, -1) != 0;
            zu_tbitmap* before = dither ? zu_bitmap_copy(bitmap) : nullptr;
            zu_bitmap_convert(bitmap, 8);
            if (before) {
                zu_bitmap_dither(bitmap, before);
                zu_bitmap_free(before);
            }
        }
        zu_bitmap_crunch(bitmap, zu_sys_getpack());
    } else if (sametext(text, "zutc")) {
        zu_bitmap_crunch(bitmap, kPackZutc);
    } else if (sametext(text, "dct")) {
        zu_bitmap_crunch(bitmap, kPackDct);
    } else if (sametext(text, "vq")) {
        zu_bitmap_crunch(bitmap, kPackVq);
    }
}

zu_tbitmap* zu_material3d_generatetexture(zu_tmaterial3d* material, zu_tbitmap* bitmap, int32_t kind, int32_t size)
{
    zu_tbitmap* source = bitmap ? bitmap : (material ? material->bitmap : nullptr);
    if (!source || source->sizex < 1 || source->sizey < 1 || size < 1 || size > ZU_MATERIAL3D_MAXTEXTURESIDE || kind < 0 ||
        kind >= ZU_MATERIAL3D_NBKIND)
        return nullptr;

    const everychannel channels;
    zu_tbitmap* work = zu_bitmap_copy(source);
    if (!work) return nullptr;
    const int32_t depth = kWorkingDepth[kind];
    zu_bitmap_crunch(work, 0);
    zu_bitmap_convert(work, depth);
    zu_bitmap_changesize(work, size, size);
    if (!work->picture || work->crunch != 0 || work->bitpixel != depth || work->sizex != size || work->sizey != size) {
        zu_bitmap_free(work);
        return nullptr;
    }

    switch (kind) {
    case ZU_MATERIAL3D_KIND8:
        if (ptr_teng3d.cachedirectory[0]) zu_bitmap_convert(work, 8);
        else zu_bitmap_fastconvert8(work);
        break;
    case ZU_MATERIAL3D_KINDZUTC:
    case ZU_MATERIAL3D_KINDZUTCALPHA: {
        zu_tbitmap* row = zutcrow(work, source->name, kind == ZU_MATERIAL3D_KINDZUTC ? kBlockOpaque : kBlockAlpha);
        zu_bitmap_free(work);
        work = row;
        break;
    }
    case ZU_MATERIAL3D_KIND12RGBA:
        rotatechannels(work);
        zu_bitmap_convert(work, 12);
        break;
    case ZU_MATERIAL3D_KIND32RGBA: rotatechannels(work); break;
    case ZU_MATERIAL3D_KIND16HIGH:
    case ZU_MATERIAL3D_KIND12HIGH: swapbytes(work); break;
    case ZU_MATERIAL3D_KIND12RGBAHIGH:
        rotatechannels(work);
        zu_bitmap_convert(work, 12);
        if (work->picture && work->bitpixel == 12) swapbytes(work);
        break;
    default: break;
    }
    if (work) zu_bitmap_crunch(work, 0);
    return work;
}
