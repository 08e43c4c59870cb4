// Materials: STAND-IN, see zu_material3d.h.
#include "zu_material3d.h"

#include "zu_bitmap.h"
#include "zu_font.h"

void zu_material3d_getcachedtextureinfo(zu_tmaterial3d* material, int32_t* alpha, int32_t* size)
{
    if (!material || !material->bitmap) return;
    if (alpha) *alpha = zu_bitmap_isalphapresentfast(material->bitmap);
    if (size) *size = zu_bitmap_getsizex(material->bitmap);
}

zu_tbitmap* zu_material3d_getcachedtexture(zu_tmaterial3d* material, int32_t kind, int32_t size)
{
    if (!material || !material->bitmap || size < 1 || kind != ZU_MATERIAL3D_TEXTURE32) return nullptr;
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
