// Materials: STAND-IN, see zu_material3d.h. The two array operations are the
// real ones.
#include "zu_material3d.h"

#include "zu_bitmap.h"
#include "zu_driver.h"
#include "zu_eng3d.h"
#include "zu_font.h"
#include "zu_render.h"

void zu_material3d_getcachedtextureinfo(zu_tmaterial3d* material, int32_t* alpha, int32_t* size)
{
    if (!material || !material->bitmap) return;
    if (alpha) *alpha = zu_bitmap_isalphapresentfast(material->bitmap);
    if (size) *size = zu_bitmap_getsizex(material->bitmap);
}

zu_tbitmap* zu_material3d_getcachedtexture(zu_tmaterial3d* material, int32_t kind, int32_t size)
{
    if (!material || !material->bitmap || size < 1 || kind != ZU_MATERIAL3D_KIND32) return nullptr;
    zu_tbitmap* t = zu_bitmap_copy(material->bitmap);
    if (!t) return nullptr;
    zu_bitmap_crunch(t, 0);
    zu_bitmap_convert(t, 32);
    zu_bitmap_changesize(t, size, size);
    zu_bitmap_crunch(t, 0);
    return t;
}

namespace {
constexpr zu_tfonttexture kFontTexture = {zu_material3d_getcachedtextureinfo, zu_material3d_getcachedtexture};
}  // namespace

void zu_material3d_link() { zu_font_settexture(&kFontTexture); }

int32_t zu_material3d_render3dloadmaterial(int32_t count, zu_tmaterial3d* materials)
{
    ptr_teng3d.nbmaterial = count;
    ptr_teng3d.material = materials;
    if (ptr_teng3d.flag & ZU_ENG3D_HARDWARE) {
        zu_driver_render3dloadmaterial(count, materials);
        return 0;
    }
    return zu_render_loadmaterial(count, materials);
}

int32_t zu_material3d_render3dunloadmaterial(int32_t count, zu_tmaterial3d* materials)
{
    int32_t result = 0;
    if (ptr_teng3d.flag & ZU_ENG3D_HARDWARE) zu_driver_render3dunloadmaterial(count, materials);
    else result = zu_render_unloadmaterial(count, materials);
    ptr_teng3d.nbmaterial = 0;
    ptr_teng3d.material = nullptr;
    return result;
}
