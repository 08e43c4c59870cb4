// The frame benchmark's scene "bench" (see zu_forge_scenes.h): two blocks of
// spheres made by the scene's sphere builder, each welded, on a handful of
// generated materials.
#include <string>

#include "zu_bitmap.h"
#include "zu_eng3d.h"
#include "zu_field.h"
#include "zu_obj3d_weld.h"
#include "zu_render.h"
#include "zu_scn3d_check.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_material.h"
#include "zu_scn3d_primitive.h"
#include "zu_sys.h"
#include "zu_forge_scenes.h"
#include "zu_forge_internal.h"

namespace {

constexpr int32_t kTexture = 16;

// The tones of material m: a light and a dark one of the same hue.
struct Tone {
    int32_t red, green, blue;
};
constexpr Tone kTones[kForgeBenchMaterials] = {
    {230, 90, 60}, {80, 200, 110}, {70, 120, 230}, {220, 200, 80}};

// A paletted 16 x 16 texture in stripes of the material's two tones.
zu_tbitmap* benchtexture(int32_t m)
{
    const std::string name = "bench" + std::to_string(m);
    zu_tbitmap* b = zu_bitmap_create(name.c_str(), kTexture, kTexture, 8);
    if (!b) return nullptr;
    const Tone& t = kTones[m];
    zu_bitmap_setpalette(b, 0, 255, t.red, t.green, t.blue);
    zu_bitmap_setpalette(b, 1, 255, t.red / 2, t.green / 2, t.blue / 2);
    for (int32_t y = 0; y < kTexture; ++y)
        for (int32_t x = 0; x < kTexture; ++x) zu_bitmap_setrawpixel(b, x, y, ((x + y) / 4) & 1);
    return b;
}


}  // namespace

zu_tscn3d* zu_forge_bench()
{
    zu_tscn3d* s = zu_scn3d_new();
    if (!s) return nullptr;
    zu_forgeinternal::Welding welding(kForgeWeldingSize);
    zu_scn3d_setname(s, "bench");
    const float left = -0.5f * kForgeBenchSpacing * float(kForgeBenchColumns - 1);
    const float top = -0.5f * kForgeBenchSpacing * float(kForgeBenchRows - 1);
    for (int32_t i = 0; i < kForgeBenchObjects; ++i) {
        // Each builder purges the materials no face uses: material m joins
        // the list just before its first sphere.
        const int32_t m = i % kForgeBenchMaterials;
        if (i < kForgeBenchMaterials && zu_scn3d_insertmaterial3d(s, benchtexture(m), 0) != m) break;
        const int32_t column = i % kForgeBenchColumns, row = i / kForgeBenchColumns;
        const std::string name = "ball" + std::to_string(i);
        const int32_t shade = 160 + (i * 37) % 96;
        const float half = column < kForgeBenchColumns / 2 ? -0.5f * kForgeBenchGap : 0.5f * kForgeBenchGap;
        zu_scn3d_createsphere(s, name.c_str(), kForgeBenchSegments, m, ZU_RENDER_GOURMAP, 255, shade, shade, shade,
                              left + kForgeBenchSpacing * float(column) + half, top + kForgeBenchSpacing * float(row),
                              0.0f, kForgeBenchRadius);
        if (s->nbobj3d != i + 1) break;
        zu_obj3d_weld(&s->obj3d[i]);
    }
    if (s->nbobj3d != kForgeBenchObjects || s->nbmaterial != kForgeBenchMaterials) {
        zu_scn3d_free(s);
        return nullptr;
    }
    zu_scn3d_check(s);
    return s;
}
