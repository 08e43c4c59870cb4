// Helpers of the font tests: glyph sheets drawn from a function, bitmap fonts
// over them, and a fixture with the font module installed.
#pragma once
#include <functional>
#include <string>

#include "bitmap_testutil.h"
#include "host/host_debug.h"
#include "zu_font.h"
#include "zu_render.h"
#include "zu_testfont.h"

using zu_tink = std::function<int32_t(int32_t, int32_t)>;

// A 32-bit sheet of w x h pixels whose pixel (x, y) has the alpha ink(x, y)
// and the colour white. The font or world it is given to takes it.
inline zu_tbitmap* fontsheet(int32_t w, int32_t h, const zu_tink& ink, const char* name = "sheet")
{
    zu_tbitmap* b = zu_bitmap_create(name, w, h, 32);
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) zu_bitmap_drawpixel(b, x, y, ink(x, y), 255, 255, 255, 0, 255, 255, 255, 255);
    return b;
}

// A bitmap font (type 0 or 1) of cell x cell glyphs, 16 per row, from
// character first, over a sheet just large enough.
inline zu_tfont* bitmapfont(int32_t type, const zu_tink& ink, int32_t first = 32, int32_t count = 96, int32_t cell = 8)
{
    const int32_t rows = (count + 15) / 16;
    return zu_font_new("bitmapfont", fontsheet(16 * cell, rows * cell, ink), nullptr, nullptr, first, count, cell, cell,
                       0.0f, 0.0f, 16, type);
}

inline bool consolesaid(const char* text)
{
    for (const auto& l : host::debugLines())
        if (l.find(text) != std::string::npos) return true;
    return false;
}

class FontTest : public BitmapTest {
protected:
    void SetUp() override
    {
        BitmapTest::SetUp();
        zu_font_install();
    }
    static zu_tbitmap* sheet(int32_t w, int32_t h, const zu_tink& ink, const char* name = "sheet")
    {
        return fontsheet(w, h, ink, name);
    }
};
