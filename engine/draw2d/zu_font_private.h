// What the two files of the font module share.
#pragma once
#include <cstdint>

#include "zu_font.h"
#include "zu_xarray.h"

constexpr const char* ZU_FONT_SRC = "zu_font";

// The glyph of character ch of the font, null when ch is outside its range.
inline zu_tfontglyph* zu_font_glyph(zu_tfont* font, int64_t ch)
{
    if (!font || !font->glyphs || ch < font->startchar || ch >= int64_t(font->startchar) + font->nbchar) return nullptr;
    const int64_t i = ch - font->startchar;
    if (i >= zu_xarray_getnbcell(font->glyphs)) return nullptr;
    return static_cast<zu_tfontglyph*>(zu_xarray_getptrcell(font->glyphs)) + i;
}
