// Toolkit fonts: the font registry of the window toolkit.
//
// STAND-IN: only the font entry, registration, release and the two cell-size
// queries exist so far, enough for the bitmap module's text drawing; the
// printers and line inputs follow with the rest of the toolkit, and the font
// count and array move into the toolkit's state record.
#pragma once
#include <cstdint>

struct zu_tbitmap;

struct zu_twinboxfont {
    zu_tbitmap* bitmap;   // glyph picture, 8 bits per pixel, owned by the entry
    int32_t sizex;        // character cell width
    int32_t sizey;        // character cell height
    int32_t type;         // 0 fixed, 1 proportional
    uint8_t widths[128];  // advance width of each character code
};

// Registers the bitmap as a new font (the font takes it over); the new index,
// -1 for a null bitmap.
int32_t zu_winbox_insertfont(zu_tbitmap* bitmap, int32_t sizex, int32_t sizey, int32_t type);
// Frees every font's bitmap and the font array.
void zu_winbox_freefont();
int32_t zu_winbox_getfontsizex(int32_t font);
int32_t zu_winbox_getfontsizey(int32_t font);

// Direct access to the font table, for the drawing code that reads it.
int32_t zu_winbox_getfontcount();
zu_twinboxfont* zu_winbox_getfontentry(int32_t font);

// Registers the registry with the bitmaps' text drawing (part of zu_winbox_link).
void zu_winbox_linkfonts();
