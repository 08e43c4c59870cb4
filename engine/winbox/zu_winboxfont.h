// Toolkit fonts: the window toolkit's own bitmap fonts, its printers and its
// line inputs.
//
// A toolkit font is one 8-bit picture (palette with alpha, held unpacked)
// holding the glyphs of the characters 32 to 127 in a grid of equal cells, row
// by row from the top-left corner (columns per row = picture width / cell
// width), with a table of advance widths. Character ch is cell ch - 32; every
// code outside 32 to 127, control characters and line feeds included, prints
// and measures as '.'. Fonts are named by their index in the registry of the
// toolkit's record; an index is bad when negative or not below the font
// count. Bad indices make every operation do nothing or answer 0
// (zu_winbox_getnamedfont: -1). Nothing here writes to the console.
//
// Output goes straight to the 16-bit screen through the screen's blitter and
// primitives, which clip to the screen: nothing is drawn outside the frame
// buffer. A glyph is its cell drawn in draw mode 11 (alpha blend with colour
// modulation) with the colour's red (v >> 8) & 0xF8, green (v >> 3) & 0xFC and
// blue (v << 3) & 0xF8 as modulators.
//
// Syntax colours: the printer's colour argument also takes -1 to -4, which
// switch on source colouring and name the state the text starts in: -1 plain
// code, -2 inside a comment, -3 inside a string literal, -4 inside a
// character literal (zu_winbox_getsyntaxcolorfont answers the same values).
// Plain code: letters and '_' in theme colour 0, digits red 0xF800, anything
// else blue 0x001F; comments dark green 0x0400; literals teal 0x0410, their
// closing quote blue. There are no escape sequences, and a comment started by
// // also ends at a later */.
//
// Line input: the text is the caller's 512-byte buffer (at most 511
// characters and the terminator); the visible field is width + 2 character
// cells, the width does not limit the text's length. Keys are the engine's
// key codes read from the keyboard module: 1 insert, 2 home, 3 end, 4 delete,
// 8 backspace, 13 enter, 19 left, 20 right, 27 escape, 32-127 printable.
#pragma once
#include <cstdint>

struct zu_tbitmap;
struct zu_tbitmapfont;

struct zu_twinboxfont {
    zu_tbitmap* bitmap;   // glyph picture, 8 bits per pixel, owned by the entry
    int32_t sizex;        // character cell width
    int32_t sizey;        // character cell height
    int32_t type;         // 0 fixed, 1 proportional; other values give an all-zero width table
    uint8_t widths[128];  // advance width of each character code; codes 0 to 31 are 0
};

// Font types and the syntax colour states.
constexpr int32_t ZU_WINBOX_FONTFIXED = 0;
constexpr int32_t ZU_WINBOX_FONTPROPORTIONAL = 1;
constexpr int32_t ZU_WINBOX_SYNTAXPLAIN = -1;
constexpr int32_t ZU_WINBOX_SYNTAXCOMMENT = -2;
constexpr int32_t ZU_WINBOX_SYNTAXSTRING = -3;
constexpr int32_t ZU_WINBOX_SYNTAXCHARACTER = -4;

// Style bits of zu_winbox_printfontextended.
constexpr int32_t ZU_WINBOX_STYLEUNDERLINE = 1;
constexpr int32_t ZU_WINBOX_STYLEBOLD = 2;
constexpr int32_t ZU_WINBOX_STYLEHALO = 4;
constexpr int32_t ZU_WINBOX_STYLESHADOW = 8;
constexpr int32_t ZU_WINBOX_STYLEENGRAVED = 16;

// ---- registry and metrics ----

// Registers the bitmap as a new font (converted to 8 bits and unpacked; the
// font takes it over); the new index, -1 for a null bitmap. A proportional
// font's width for a character is its rightmost used column + 3 (two pixels
// of spacing), at most the cell width; an empty cell gets the cell width.
int32_t zu_winbox_insertfont(zu_tbitmap* bitmap, int32_t sizex, int32_t sizey, int32_t type);
// Replaces a font's bitmap and cell size. A bad index, or a type other than
// the stored one, frees the given bitmap and changes nothing.
void zu_winbox_replacefont(zu_tbitmap* bitmap, int32_t sizex, int32_t sizey, int32_t font, int32_t type);
// Frees every font and the registry (font count 0).
void zu_winbox_freefont();
int32_t zu_winbox_getfontsizex(int32_t font);
int32_t zu_winbox_getfontsizey(int32_t font);
int32_t zu_winbox_getfonttype(int32_t font);
// The advance width of a character (codes outside 32 to 127 count as '.').
int32_t zu_winbox_getfontcellsize(int32_t font, int32_t character);
// Sum of the advance widths of at most 512 characters of the text; 0 for a
// null text.
int32_t zu_winbox_getfonttextsize(int32_t font, const char* text);
// Index of the first font whose bitmap is named so (without regard to case), else -1.
int32_t zu_winbox_getnamedfont(const char* name);
// The font bitmap's name; null for a bad index.
char* zu_winbox_getfontname(int32_t font);

// Direct access to the registry, for the drawing code that reads it.
int32_t zu_winbox_getfontcount();
zu_twinboxfont* zu_winbox_getfontentry(int32_t font);

// A new 24 x 24 16-bit bitmap "Icon" holding icon n of the icon sheet skin
// (20 icons per row), owned by the caller; null without the sheet. A
// negative number gives a black icon.
zu_tbitmap* zu_winbox_createicon(int32_t n);
// Syntax class (-1 to -4) of the character at the column: the state reached
// after the characters before it (or the whole of a shorter text).
int32_t zu_winbox_getsyntaxcolorfont(const char* text, int32_t column);

// ---- printers ----

// Prints the text on one line with its top-left corner at (x, y), in the
// RGB565 colour or syntax-coloured (-1 to -4).
void zu_winbox_printfont(const char* text, int32_t x, int32_t y, int32_t font, int32_t color);
// Prints with one style effect and an optional underline. color2 = -1 stands
// for theme colour 0 (shadows, engraving), color3 = -1 for theme colour 3
// (halos, engraving). The first of the bits 2 (bold), 4 (halo), 8 (shadow),
// 16 (engraved) that is set chooses the effect; bit 1 alone prints plainly;
// style 0 is the plain printer; a style without any of these bits prints
// nothing. Bit 1 underlines: a line of text length x character width pixels
// at y + H + 2 after an effect, y + H + 1 alone.
void zu_winbox_printfontextended(const char* text, int32_t x, int32_t y, int32_t font, int32_t color, int32_t color2,
                                 int32_t color3, int32_t style);
// One '*' glyph per character of the text; colours -1 to -4 draw black.
void zu_winbox_printpasswordfont(const char* text, int32_t x, int32_t y, int32_t font, int32_t color);

// ---- line input ----

// Modal editing of the text until Enter, Escape or a new left click of
// pointer 0; every edit stays. One frame is presented per key read through
// the pointer module's one-frame display.
void zu_winbox_inputfont(char* text, int32_t width, int32_t x, int32_t y, int32_t background, int32_t font,
                         int32_t color);
// The same, showing the text as '*' glyphs.
void zu_winbox_inputpasswordfont(char* text, int32_t width, int32_t x, int32_t y, int32_t background, int32_t font,
                                 int32_t color);
// One frame of editing inside the caller's loop (the caller presents the
// screen): draws the field with the cursor at the end of the text, then reads
// one key: Enter answers 1, Backspace removes the last character, 32-127 are
// appended while the text is shorter than 511; every other key does nothing.
// 0 otherwise (also for a bad index).
int32_t zu_winbox_inputfontdynamic(char* text, int32_t width, int32_t x, int32_t y, int32_t background, int32_t font,
                                   int32_t color);

// The registry as the bitmaps' text drawing asks it (a row of the toolkit's
// import table, zu_winbox_link): fills the font's glyph picture, cell size and
// widths; false for a font it does not know.
bool zu_winbox_fontquery(int32_t font, zu_tbitmapfont* out);
