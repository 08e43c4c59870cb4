// Software textures and their mip levels, the material update, the screen
// capture and render to texture (see zu_render_soft.h).
#include <algorithm>
#include <cstring>
#include <vector>

#include "zu_bitmap.h"
#include "zu_eng3d.h"
#include "zu_field.h"
#include "zu_hostmemory.h"
#include "zu_material3d.h"
#include "zu_mem.h"
#include "zu_render.h"
#include "zu_screen.h"
#include "zu_sys.h"
#include "zu_xarray.h"

namespace {

// Turns each material's picture into square power-of-two mip levels for the software fillers, and
// copies the screen into bitmaps. Loading picks a format, builds levels from large to small,
// stores the result in the material's handle3d and records it in s_live, which unloading searches
// before it frees. The engine flags saved by a load also steer the later unload, so the two belong
// together. Screen capture to a material reuses the first level that loading built.
constexpr const char* kRenderSofttextureSource = "zu_render_softtexture";
constexpr const char* kLimitKey = "render_texturelimit";
constexpr int32_t kDefaultLimit = 2048;

// Indexed by dithering off or on, log2 of the texture size, then a 4x4 cell of offsets in the same
// 24-bit coordinates that ushift and vshift reduce to texels.
struct bilinear {
    int32_t t[2][11][4][4];
};

constexpr bilinear makebilinear()
{
    constexpr int32_t order[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    bilinear b{};
    for (int32_t k = 0; k < 11; ++k)
        for (int32_t r = 0; r < 4; ++r)
            for (int32_t c = 0; c < 4; ++c) {
                const int32_t m = order[r][c];
                // Rank 0 stays exactly zero. The largest base, 0xF88800, is below 1 << 24, so
                // after the shift by k an offset stays under one texel for sizes up to 512. For
                // rank 8 at size 256, 0x888800 >> 8 is 0x8888, about half of a 0x10000 texel.
                const int32_t base = m == 0 ? 0 : m * 0x100000 + 0x88800;
                b.t[0][k][r][c] = 0;
                b.t[1][k][r][c] = base >> (k > 9 ? 9 : k);
            }
    return b;
}

constexpr bilinear kBilinear = makebilinear();

// Every live software texture: an unload frees only these (a handle the
// hardware back end set is never taken for one), and the module's reset
// frees what callers never unloaded.
zu_hostvector<zu_trendertexture*> s_live;  // its room outlives the heaps

int32_t log2of(int32_t size)
{
    int32_t k = 0;
    while ((1 << (k + 1)) <= size && k < 30) ++k;
    return k;
}

int32_t floorpow2(int32_t v)
{
    // Zero and negative values give 0, which load takes as no levels at all. Otherwise 1500 gives
    // 1024; comparing with v / 2 keeps the doubling from overflowing.
    if (v <= 0) return 0;
    int32_t p = 1;
    while (p <= v / 2) p *= 2;
    return p;
}

int32_t depthof(int32_t format)
{
    switch (format) {
    case ZU_RENDER_FORMAT8: return 8;
    case ZU_RENDER_FORMAT12: return 12;
    case ZU_RENDER_FORMAT15: return 15;
    case ZU_RENDER_FORMAT16: return 16;
    default: return 0;
    }
}

// A level bitmap must be size x size, unpacked, at the format's depth.
bool usable(const zu_tbitmap* b, int32_t format, int32_t size)
{
    if (!b || !b->picture || b->crunch != 0 || b->sizex != size || b->sizey != size) return false;
    const int32_t depth = depthof(format);
    if (b->bitpixel != depth) return false;
    if (depth == 8 && !b->palette) return false;
    // Depths 12, 15 and 16 all take two bytes a texel, so a 256 level needs 131072 bytes against
    // 65536 at 8 bits.
    const int64_t need = int64_t(size) * size * (depth == 8 ? 1 : 2);
    return b->size >= need;
}

int32_t texturelimit()
{
    zu_tfield* field = zu_sys_getfield();
    // Without a field or key the default applies, which is above load's own cap of 1024 and so
    // restricts nothing.
    if (!field || !zu_field_getnamedkeyvalue(field, kLimitKey)) return kDefaultLimit;
    return floorpow2(zu_field_getnamedkeyint(field, kLimitKey, -1));
}

void freetexture(zu_trendertexture* t)
{
    if (!t) return;
    // The bitmaps go first because firstlevel points into the levels array freed after them.
    for (int32_t i = 0; i < t->nblevel && t->firstlevel; ++i)
        if (t->firstlevel[i].bitmap) zu_bitmap_free(t->firstlevel[i].bitmap);
    if (t->levels) zu_xarray_freedebug(t->levels, kRenderSofttextureSource, __LINE__);
    zu_mem_deallocdebug(t, kRenderSofttextureSource, __LINE__);
}

// Builds one texture and hands it to the material even when no level was usable; nblevel is then 0
// and firstlevel null. Only a failed allocation leaves handle3d untouched.
void load(zu_tmaterial3d* m, int32_t limit)
{
    const uint32_t flag = ptr_teng3d.flag;
    int32_t alpha = 0, size = 0;
    zu_material3d_getcachedtextureinfo(m, &alpha, &size);
    auto* t = static_cast<zu_trendertexture*>(
        zu_mem_clearallocdebug(sizeof(zu_trendertexture), kRenderSofttextureSource, __LINE__));
    if (!t) return;
    const bool dynamic = zu_material3d_isdynamic(m) != 0;
    // Dynamic materials never get the 8-bit format. Without alpha they get the 16-bit one, which
    // zu_render_screentomaterial requires.
    t->format = (zu_material3d_getcompression(m) && !dynamic) ? ZU_RENDER_FORMAT8
                                                               : (alpha ? ZU_RENDER_FORMAT15 : ZU_RENDER_FORMAT16);
    t->levels = zu_xarray_newarraydebug(int32_t(sizeof(zu_trendermiplevel)), kRenderSofttextureSource, __LINE__);
    const bool mipmapped = zu_material3d_getmipmap(m) != 0 && !(flag & ZU_ENG3D_NOMIPMAP);
    const bool filtered = zu_material3d_getfiltering(m) != 0;
    if (size > 1024) size = 1024;
    if (size > limit) size = limit;
    size = floorpow2(size);
    bool first = true;
    while (size > 0 && m->bitmap && t->levels) {
        zu_tbitmap* b = zu_material3d_getcachedtexture(m, t->format, size);
        const int32_t k = log2of(size);
        if (usable(b, t->format, size)) {
            auto* cell = static_cast<zu_trendermiplevel*>(
                zu_xarray_insertcellenddebug(t->levels, kRenderSofttextureSource, __LINE__));
            if (cell) {
                cell->size = size;
                cell->ushift = 24 - k;
                cell->umask = size - 1;
                // Shifting by k less than usual leaves v already multiplied by the row length. At
                // size 256 the shift is 8 and the mask 0xFF00, so v yields row * 256 without a
                // multiplication.
                cell->vshift = 24 - 2 * k;
                cell->vmask = (size - 1) * size;
                // Only the largest attempted level of a mipmapped, filtered material gets real
                // offsets; the others point at zeros.
                cell->dither = &kBilinear.t[(first && mipmapped && filtered) ? 1 : 0][k > 9 ? 9 : k][0][0];
                cell->bitmap = b;
                // The cell owns the bitmap from here on; a bitmap still held in b after this block
                // was rejected or found no cell, and is freed.
                b = nullptr;
            }
        }
        if (b) zu_bitmap_free(b);
        first = false;
        if (!mipmapped) break;
        size >>= 1;
    }
    t->nblevel = t->levels ? zu_xarray_getnbcell(t->levels) : 0;
    // Taken after the last insertion, so growth of the array cannot leave it pointing at old
    // cells.
    t->firstlevel = t->nblevel > 0 ? static_cast<zu_trendermiplevel*>(zu_xarray_getcell(t->levels, 0, 0)) : nullptr;
    m->handle3d = t;
    s_live.push_back(t);
    if ((flag & ZU_ENG3D_RELEASEPICTURE) && m->bitmap) zu_bitmap_setsize(m->bitmap, 1, 1);
}

}  // namespace

const int32_t (&zu_render_bilinearmatrix)[2][11][4][4] = kBilinear.t;

int32_t zu_render_loadmaterial(int32_t count, zu_tmaterial3d* materials)
{
    zu_render_eng3dflag = ptr_teng3d.flag;
    if (!materials || count <= 0) return 0;
    if (zu_render_eng3dflag & ZU_ENG3D_WIREFRAME) {
        for (int32_t i = 0; i < count; ++i) materials[i].handle3d = nullptr;
        return 0;
    }
    const int32_t limit = texturelimit();
    int32_t s = 0;
    for (int32_t i = 0; i < count; ++i) {
        // Advances the bar at most once per material and ten times in all: with 100 materials, at
        // indices 0, 10, 20 and so on. The 64-bit product cannot overflow.
        if (int64_t(10) * i / count >= s && s < 10) {
            zu_sys_launchprogressbar("Uploading textures...");
            ++s;
        }
        load(&materials[i], limit);
    }
    return 0;
}

int32_t zu_render_unloadmaterial(int32_t count, zu_tmaterial3d* materials)
{
    if (!materials || count <= 0 || (zu_render_eng3dflag & ZU_ENG3D_WIREFRAME)) return 0;
    for (int32_t i = 0; i < count; ++i) {
        auto* t = static_cast<zu_trendertexture*>(materials[i].handle3d);
        // The handle is only compared as a pointer until it is found here, so one belonging to
        // another back end is neither read nor cleared.
        const auto at = std::find(s_live.begin(), s_live.end(), t);
        if (!t || at == s_live.end()) continue;
        s_live.erase(at);
        freetexture(t);
        materials[i].handle3d = nullptr;
    }
    return 0;
}

void zu_render_freesofttextures()
{
    for (zu_trendertexture* t : s_live) freetexture(t);
    s_live.clear();
    s_live.shrink_to_fit();
}

int32_t zu_render_updatematerial(zu_tmaterial3d* material)
{
    if (material && (material->flags & ZU_MATERIAL3D_DYNAMIC)) return static_cast<int32_t>(ptr_teng3d.flag);
    return 0;
}

void zu_render_screencapture(uint16_t* target, int32_t width, int32_t height)
{
    const auto* screen = static_cast<const uint8_t*>(zu_screen_getbuffer());
    const int32_t sw = zu_screen_getsizex(), sh = zu_screen_getsizey();
    if (!target || !screen || width <= 0 || height <= 0 || sw <= 0 || sh <= 0) return;
    if (static_cast<const void*>(target) == screen && width == sw && height == sh) return;
    // Steps are 16.16 fixed point, rounded down so that sampling never passes the last screen row
    // or column.
    const int64_t stepx = (int64_t(sw) << 16) / width, stepy = (int64_t(sh) << 16) / height;
    auto* out = reinterpret_cast<uint8_t*>(target);
    for (int64_t j = 0; j < height; ++j) {
        // Rows are flipped: capturing 480 screen rows into 256 steps by 1.875, so output row 0
        // reads row 479 and row 255 reads row 1.
        const int64_t row = sh - 1 - ((j * stepy) >> 16);
        const uint8_t* src = screen + row * sw * 2;
        uint8_t* dst = out + j * width * 2;
        for (int64_t i = 0; i < width; ++i) std::memcpy(dst + i * 2, src + ((i * stepx) >> 16) * 2, 2);
    }
}

void zu_render_screentomaterial(zu_tmaterial3d* material)
{
    if (!material || !zu_material3d_isdynamic(material) || !(ptr_teng3d.flag & ZU_ENG3D_HIGHQUALITY)) return;
    const auto* t = static_cast<const zu_trendertexture*>(material->handle3d);
    if (!t || t->format != ZU_RENDER_FORMAT16 || t->nblevel <= 0 || !t->firstlevel) return;
    zu_tbitmap* b = t->firstlevel->bitmap;
    // Passing the bitmap's own width makes the check demand a square; a null bitmap is refused
    // before the size matters.
    if (!usable(b, ZU_RENDER_FORMAT16, b ? b->sizex : 0)) return;
    zu_render_screencapture(reinterpret_cast<uint16_t*>(b->picture), b->sizex, b->sizey);
}
