// Fonts: the engine's font list and text printing.
//
// STAND-IN: only the font-list walk, the type and glyph-size queries and the
// two printers that the lower layers use (subtitles, the frame profiler),
// with their final signatures. A stand-in font is a bare record made by
// zu_font_standinnew; the printers draw nothing and record every call (in
// order) so tests can check them. Replaced by the font module.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct zu_tfont {
    int32_t type;     // 0 or 1: drawn from a bitmap; 2 or 3: drawn from a 3D material
    float sizex;      // printed glyph width in screen units
    float sizey;      // printed glyph height in screen units
    zu_tfont* next;   // the font list
};

// The font at that position of the font list, null past its end.
zu_tfont* zu_font_getindexedfont(int32_t position);
// The font after it, null at the end or for a null font.
zu_tfont* zu_font_getnextfont(zu_tfont* font);
int32_t zu_font_gettype(zu_tfont* font);  // 0 for a null font
float zu_font_getscreensizex(zu_tfont* font);
float zu_font_getscreensizey(zu_tfont* font);
// Prints an 8-bit text at x, y on the current print target.
void zu_font_strprint(zu_tfont* font, const char* text, float alpha, float red, float green, float blue, float x,
                      float y);
// Prints up to 512 units of a 16-bit text, breaking lines before a word that
// would pass the width (width 0: the font's default width) and aligning them
// (0 from x, 1 centred on x, 2 ending at x, 3 filling the width); a null font
// prints nothing.
void zu_font_unicodeprintwrap(zu_tfont* font, const char16_t* text, float alpha, float red, float green, float blue,
                              float width, float align, float x, float y);

void zu_font_reset();

// Registers the font list and the printers with the modules below that print
// (the profiler's 3D display, the localizer's subtitles).
void zu_font_link();

// ---- stand-in fonts and call record (tests) ----
// Appends a font to the end of the font list (freed by zu_font_reset).
zu_tfont* zu_font_standinnew(int32_t type, float sizex, float sizey);
struct zu_tfontstandincall {
    enum Kind { STRPRINT, UNICODEPRINTWRAP } kind;
    zu_tfont* font;
    std::u16string text;   // the printed text (8-bit texts widened)
    float color[4];        // alpha, red, green, blue
    float width;           // unicodeprintwrap only
    float align;           // unicodeprintwrap only
    float x, y;
};
const std::vector<zu_tfontstandincall>& zu_font_standincalls();
void zu_font_standinclear();
