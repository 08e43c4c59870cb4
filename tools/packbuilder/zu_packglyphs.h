// Glyph designs of the toolkit's four built-in fonts and their rasterising
// into font sheets.
#pragma once
#include <cstdint>

struct zu_tbitmap;

namespace packbuilder {

// The four sheets: 8-bit pictures whose palette entry 0 is transparent and
// entry 1 opaque white, 16 cells per row for the characters 32 to 127.
zu_tbitmap* makesmallfont();         // 4 x 6 cells, fixed
zu_tbitmap* makemonospacedfont();    // 8 x 12 cells, fixed
zu_tbitmap* makeproportionalfont();  // 8 x 12 cells, glyphs against the left edge
zu_tbitmap* makeboldfont();          // 8 x 12 cells, strokes doubled to the right

// Whether pixel (x, y) of the bold 8 x 12 glyph of character ch is inked:
// the logo letters are drawn from it.
bool boldpixel(int32_t ch, int32_t x, int32_t y);
// The same for the 4 x 6 glyph (icon numbers are drawn with it).
bool smallpixel(int32_t ch, int32_t x, int32_t y);
// Whether pixel (x, y) of a design (rows of '#' and '.' separated by
// spaces, at most width columns) is inked; outside the design, or without
// one, it is not.
bool designpixel(const char* design, int32_t x, int32_t y, int32_t width);

// Whether pixel (x, y) of the 5 x 9 design of character ch (32 to 127) is
// inked: rows 0 to 6 hold capitals and digits (lower case from row 2), rows 7
// and 8 the descenders. The disc's fonts are drawn from it.
bool largepixel(int32_t ch, int32_t x, int32_t y);

}  // namespace packbuilder
