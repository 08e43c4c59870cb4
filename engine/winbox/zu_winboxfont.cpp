// STAND-IN: toolkit font registry (see zu_winboxfont.h).
#include "zu_winboxfont.h"

#include <cstring>

#include "zu_bitmap.h"
#include "zu_mem.h"

namespace {
int32_t s_fontcount = 0;
zu_twinboxfont* s_fonts = nullptr;

void fillwidths(zu_twinboxfont& f)
{
    std::memset(f.widths, 0, sizeof f.widths);
    if (f.type == 0) {
        for (int32_t ch = 32; ch < 128; ch++) f.widths[ch] = static_cast<uint8_t>(f.sizex);
        return;
    }
    if (f.type != 1 || f.sizex <= 0) return;
    const int32_t columns = zu_bitmap_getsizex(f.bitmap) / f.sizex;
    if (columns <= 0) return;
    for (int32_t ch = 32; ch < 128; ch++) {
        const int32_t cx = ((ch - 32) % columns) * f.sizex, cy = ((ch - 32) / columns) * f.sizey;
        int32_t width = f.sizex;
        for (int32_t k = f.sizex - 1; k >= 0 && width == f.sizex; k--) {
            for (int32_t row = 0; row < f.sizey; row++) {
                int32_t a = 0;
                zu_bitmap_getpixel(f.bitmap, cx + k, cy + row, &a, nullptr, nullptr, nullptr);
                if (a != 0) {
                    width = k + 3 < f.sizex ? k + 3 : f.sizex;
                    break;
                }
            }
            if (width != f.sizex) break;
        }
        f.widths[ch] = static_cast<uint8_t>(width);
    }
}
}  // namespace

int32_t zu_winbox_insertfont(zu_tbitmap* bitmap, int32_t sizex, int32_t sizey, int32_t type)
{
    if (!bitmap) return -1;
    zu_bitmap_convert(bitmap, 8);
    zu_bitmap_crunch(bitmap, 0);
    auto* fonts = static_cast<zu_twinboxfont*>(
        zu_mem_reallocdebug(s_fonts, static_cast<uint32_t>((s_fontcount + 1) * sizeof(zu_twinboxfont)), "zu_winbox", __LINE__));
    if (!fonts) return -1;
    s_fonts = fonts;
    zu_twinboxfont& f = s_fonts[s_fontcount];
    std::memset(&f, 0, sizeof f);
    f.bitmap = bitmap;
    f.sizex = sizex;
    f.sizey = sizey;
    f.type = type;
    fillwidths(f);
    return s_fontcount++;
}

void zu_winbox_freefont()
{
    for (int32_t i = 0; i < s_fontcount; i++) zu_bitmap_free(s_fonts[i].bitmap);
    zu_mem_deallocdebug(s_fonts, "zu_winbox", __LINE__);
    s_fonts = nullptr;
    s_fontcount = 0;
}

int32_t zu_winbox_getfontsizex(int32_t font) { return zu_winbox_getfontentry(font) ? s_fonts[font].sizex : 0; }
int32_t zu_winbox_getfontsizey(int32_t font) { return zu_winbox_getfontentry(font) ? s_fonts[font].sizey : 0; }

int32_t zu_winbox_getfontcount() { return s_fontcount; }

zu_twinboxfont* zu_winbox_getfontentry(int32_t font)
{
    return (font < 0 || font >= s_fontcount) ? nullptr : &s_fonts[font];
}

namespace {
bool fontquery(int32_t font, zu_tbitmapfont* out)
{
    const zu_twinboxfont* f = zu_winbox_getfontentry(font);
    if (!f) return false;
    *out = zu_tbitmapfont{f->bitmap, f->sizex, f->sizey, f->widths};
    return true;
}
}  // namespace

void zu_winbox_linkfonts() { zu_bitmap_setfontquery(fontquery); }
