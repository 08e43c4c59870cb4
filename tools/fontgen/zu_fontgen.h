// The font maker's library: the game's three fonts drawn from the toolkit's
// 5 x 9 glyph designs (tools/packbuilder/zu_packglyphs.h), their
// descriptions, the levels' font lists and the check that the fonts draw
// every character of the game's texts.
//
// Characters: 32 to 255 (StartChar 32, NbChar 224), 16 to a sheet row. The
// fonts draw printable ASCII and the Latin-1 letters of the western European
// languages (accented vowels, C and N with their marks, sharp s) and the
// marks ¡ ¿ « » ° and the no-break space; the other characters of the range
// (the C1 controls, Æ Ø Å Ð Þ × ÷, the other signs) stay blank cells and count
// as not drawn. Characters beyond 255 (typographic quotes and dashes, the
// ellipsis, the OE ligature) are outside every font.
//
// A glyph is drawn in a cell of 7 x 12 design units: the 5 x 9 design at
// unit (1, 2), the capitals' marks in rows 0 and 1 above it, the small
// letters' marks in the design's own rows 0 and 1, the cedilla in its
// descender rows. Each unit is 2 x 2 pixels (a 14 x 24 pixel glyph).
//
// Units of the description keys. Both readers of a font description take
// CharSizeX and CharSizeY in 1/256 of the glyph sheet: the loading screen
// makes its cell int(CharSizeX x sheet width / 256) pixels wide (and alike in
// height), a level font (a material font) measures its cells in texels of
// the 256 x 256 sheet the engine scales its texture to. Every sheet here is
// a grid of 16 x 16 cells, so CharSizeX = CharSizeY = 16 for all: the level
// fonts' 512 x 512 textures have 32 x 32 pixel cells (the glyph at pixel
// (0, 4)), the loading screen's sheet 224 x 384 pixels of 14 x 24 pixel
// cells (the glyph filling them). SpaceSizeX is in the same units (only the
// level fonts read it). All three fonts are proportional: the engine
// measures each glyph's width from its pixels.
#pragma once
#include <cstdint>
#include <string>

#include "zu_locgen.h"

struct zu_tbitmap;
struct zu_tfield;

constexpr int32_t ZU_FONTGEN_STARTCHAR = 32;
constexpr int32_t ZU_FONTGEN_NBCHAR = 224;
constexpr int32_t ZU_FONTGEN_NBCHARX = 16;
constexpr int32_t ZU_FONTGEN_CHARSIZE = 16;       // CharSizeX and CharSizeY
constexpr int32_t ZU_FONTGEN_GLYPHW = 14;         // pixels of a drawn glyph cell
constexpr int32_t ZU_FONTGEN_GLYPHH = 24;
constexpr int32_t ZU_FONTGEN_TEXTURESIZE = 512;   // a level font's texture side
constexpr int32_t ZU_FONTGEN_TEXTURECELL = 32;    // its cells' side in pixels
constexpr int32_t ZU_FONTGEN_TEXTUREGLYPHY = 4;   // the glyph's top row in its cell

// Stroke weights.
enum : int32_t {
    ZU_FONTGEN_REGULAR = 0,   // the design's strokes
    ZU_FONTGEN_SEMIBOLD = 1,  // each stroke one pixel wider to the right
    ZU_FONTGEN_BOLD = 2,      // each stroke one design unit wider to the right
};

struct zu_fontgenfont {
    const char* name;
    int32_t weight;
    float screensizex, screensizey;  // default printed cell size, screen units
    int32_t spacesizex;              // a space's width, 1/256 of the sheet
};
constexpr int32_t ZU_FONTGEN_NBFONT = 3;
// Font_Enigmatic (index 0, also the loading screen's), Font_Lucida,
// Font_CurrentDay: the order of every level's font list.
extern const zu_fontgenfont zu_fontgen_fonts[ZU_FONTGEN_NBFONT];

// Whether the fonts draw the character (a space and the no-break space are
// drawn blank).
bool zu_fontgen_draws(char16_t c);
// Whether pixel (x, y) of the 14 x 24 glyph of c in that weight is inked.
bool zu_fontgen_glyphpixel(char16_t c, int32_t weight, int32_t x, int32_t y);

// A sheet of 16 x 16 cells of cellw x cellh pixels, the glyphs at (gx, gy) in
// their cells: 8 bits, palette entry 0 transparent, entry 1 opaque white.
// The caller frees it.
zu_tbitmap* zu_fontgen_sheet(const zu_fontgenfont& font, int32_t cellw, int32_t cellh, int32_t gx, int32_t gy);
// A level font's texture (512 x 512) and the loading screen's sheet.
zu_tbitmap* zu_fontgen_texture(const zu_fontgenfont& font);
zu_tbitmap* zu_fontgen_loadingsheet(const zu_fontgenfont& font);

// The texture cache as the game sets it before its levels load: the folder
// "textures_wii", no mip levels, the kinds stored 1, 3, 4 and 7 (zutc
// without alpha, 16 bits, 12 bits with alpha, 32 bits). The cache writer
// then writes a font texture (which has alpha) as kinds 4 and 7, 512 x 512.
void zu_fontgen_cachesettings();

// The description's nine keys (StartChar, NbChar, CharSizeX, CharSizeY,
// ScreenSizeX, ScreenSizeY, NbCharX, Proportional, SpaceSizeX) as a new
// field; the caller frees it.
zu_tfield* zu_fontgen_description(const zu_fontgenfont& font);
// A level's font list: FONT_COUNT, the bitmap and description paths and
// extensions, and the fonts "1".."3"; the caller frees it.
zu_tfield* zu_fontgen_fontlist();

// The first character of the language's texts that a font does not draw,
// as "the text id "X" holds 'c' (U+....), which Font_... does not draw", with
// its entry in *where; empty when every character is drawn. The line break
// (the backslash) is drawn like any character.
std::string zu_fontgen_coverage(const zu_locgenlanguage& language, const zu_locgenentry** where);
