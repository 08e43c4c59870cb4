// Fonts: a grid of glyph cells made into a font, printed, measured and
// word-wrapped in 8-bit and 16-bit text.
//
// Types 0 (fixed) and 1 (proportional) take their glyphs from a bitmap and
// print pixel for pixel on the screen, into a bitmap or as points of the 3D
// renderer; types 2 (fixed) and 3 (proportional) take them from the texture of
// a 3D world's material and print as textured quads through the renderer's
// immediate mode. A proportional font measures each glyph's left edge and
// width from the glyph pixels when it is made. A font may link other fonts
// that supply the characters it lacks (the last linked is searched first).
//
// A glyph with index i = character - first character lies in the sheet at
// column i mod (characters per row), row i / (characters per row); its cell's
// top-left pixel is (column x cell width, row x cell height).
//
// Units: text sizes and wrap widths are in the font's pixels (cell pixels;
// texels of the 256 x 256 sheet for types 2 and 3). Print positions are
// screen units: target pixels for types 0 and 1, the renderer's screen-polygon
// units (0 to 256 across the clip rectangle) for types 2 and 3. A length of L
// font pixels covers L x printed width / cell width screen units.
//
// The renderer, the worlds and the materials lie above this module. They
// hand down what it uses of them (zu_renderimports.h, zu_world3dimports.h,
// zu_material3dimports.h); while one is missing, fonts of types 2 and 3 cannot
// be made (no world) or print nothing (no renderer), and points are not drawn.
//
// Decisions of this module:
// - zu_font_new refuses (null, with a console line) a cell width or height
//   or a character count per row of 0 or less and a negative character count:
//   printing and measuring divide by them. A type outside 0 to 3 is refused.
// - Glyph pixels are read only inside the sheet: a cell reaching past the
//   sheet measures and prints as blank there (the blits clip to the sheet).
// - Text characters are read unsigned (8-bit text as 0..255). The wrap
//   buffers hold at most 511 characters; a text wraps at most 512 characters.
//   Effect cells are read only inside the table.
// - A line broken because its next word did not fit (even when a separator
//   follows that word) is justified; only a line that a separator ends, and
//   the last line, are printed unjustified.
// - Sizes are summed in 64 bits; the integer text size wraps like a 32-bit
//   sum.
// - A glyph of types 2 and 3 is mapped from its cell's top-left texel edge
//   to the outer edges of its last column and row (source + glyph width,
//   source + cell height), not to the last texel's own coordinates: a
//   sampler that truncates would never reach that column and row, and an
//   "o" would print as a "c".
// - Two change counts live outside the module's record and only grow, for
//   the program's life: a reader keeps a count and knows nothing it
//   measured with changed while the count is the same (an install or a
//   reset must not bring an older count back). The first counts what a
//   text's width in font pixels depends on besides the fonts' symbol
//   spacing: a font made or freed, a link made or undone, a glyph's left
//   edge or width and a space's width set; the second counts the symbol
//   spacings that changed value.
// - The uninstall releases what the listed fonts hold (glyph cells, linked
//   fonts, the glyph sheets of types 0 and 1) with the list, without calling
//   their owners' delete callbacks; the owners are expected to have freed
//   their fonts first.
#pragma once
#include <cstdint>

struct zu_tbitmap;
struct zu_txarray;
struct zu_tworld3d;
struct zu_tmaterial3d;
class zu_bitmap;
class zu_world3d;

// Font types.
enum : int32_t {
    ZU_FONT_FIXED = 0,
    ZU_FONT_PROPORTIONAL = 1,
    ZU_FONT_MATERIALFIXED = 2,
    ZU_FONT_MATERIALPROPORTIONAL = 3,
};

// Alignments of wrapped text.
enum : int32_t {
    ZU_FONT_ALIGNLEFT = 0,
    ZU_FONT_ALIGNCENTER = 1,
    ZU_FONT_ALIGNRIGHT = 2,
    ZU_FONT_ALIGNJUSTIFY = 3,
};

// Print targets: the screen, points of the 3D renderer, or any other value a
// zu_tbitmap to print into.
inline void* const ZU_FONT_TARGETSCREEN = nullptr;
inline void* const ZU_FONT_TARGETPOINTS = reinterpret_cast<void*>(1);

constexpr int32_t ZU_FONT_NAMESIZE = 512;
constexpr int32_t ZU_FONT_MAXEFFECT = 512;
constexpr int32_t ZU_FONT_MAXTEXT = 512;     // characters measured or wrapped per call
constexpr int32_t ZU_FONT_SEPARATOR = 92;    // the backslash
constexpr int32_t ZU_FONT_SHEETSIZE = 256;   // side of a material font's sheet

using zu_tfontdeletecallback = void (*)(void* owner);

struct zu_tfontglyph {
    int32_t startx;  // pixels from the cell's left edge
    int32_t sizex;   // width in pixels
};

struct zu_tfont {
    void* owner;                            // e.g. a zu_font handle, or null
    zu_tfontdeletecallback deletecallback;  // called with the owner when the record dies
    int32_t ref;                            // 0 when new; destroyed below 0
    char name[ZU_FONT_NAMESIZE];
    zu_tbitmap* bitmap;      // types 0-1: the glyph sheet (one reference held); 2-3: as passed
    int32_t materialindex;   // types 2-3: the glyph material's index in its world
    int32_t startchar;
    int32_t nbchar;
    int32_t type;
    int32_t charsizex;       // cell width (types 2-3: texels)
    int32_t charsizey;
    float screensizex;       // printed width of one cell, screen units
    float screensizey;
    int32_t nbcharx;         // cells per row of the sheet
    zu_txarray* glyphs;      // nbchar zu_tfontglyph
    int32_t spacesizex;      // advance of a space and of missing characters
    int32_t spacesizey;      // line height of wrapped text
    int32_t separator;       // forces a line break in wrapped text
    int32_t symbolspacing;   // extra pixels after every character
    zu_txarray* linkedfonts; // zu_tfont pointers, or null
};

// Per-character values of the effect table (24 bytes).
struct zu_tfonteffect {
    float offsety;       // added to the glyph's y, screen units
    int32_t alpha, red, green, blue;
    float italicoffset;  // used instead of the module's
};
static_assert(sizeof(zu_tfonteffect) == 24);

struct zu_tglobalfont {
    zu_txarray* fonts;        // every live font, in creation order
    void* target;             // ZU_FONT_TARGETSCREEN, ZU_FONT_TARGETPOINTS or a bitmap
    float italicoffset;       // screen units the bottom edge of a quad glyph moves right
    int32_t effectenabled;
    zu_tfonteffect* effects;  // null when none
    int32_t nbeffect;
    float depth;              // depth of quad glyphs and glyph points
};
extern zu_tglobalfont* ptr_tglobalfont;

// --- module ---
void zu_font_install();
void zu_font_uninstall();
// Back to the program-start state, before the install (no font list: fonts
// cannot be made until the install).
void zu_font_reset();
// Lends the modules below that print with fonts the printer of the
// localizer's subtitles.
void zu_font_link();
// The change counts (see above): measures and symbol spacings.
uint64_t zu_font_getmeasurechanges();
uint64_t zu_font_getspacingchanges();

// --- records ---
zu_tfont* zu_font_new(const char* name, zu_tbitmap* bitmap, zu_tworld3d* world, const char* materialname,
                      int32_t startchar, int32_t nbchar, int32_t charsizex, int32_t charsizey, float screensizex,
                      float screensizey, int32_t nbcharx, int32_t type);
void zu_font_free(zu_tfont* font);
int32_t zu_font_addref(zu_tfont* font);
int32_t zu_font_getref(zu_tfont* font);
void* zu_font_getparentclass(zu_tfont* font);
void zu_font_setparentclass(zu_tfont* font, void* owner, zu_tfontdeletecallback callback);

// --- the font list and linked fonts ---
int32_t zu_font_getnbfont();
zu_tfont* zu_font_getindexedfont(int32_t index);
zu_tfont* zu_font_getnamedfont(const char* name);  // ignoring the case of A-Z
zu_tfont* zu_font_getnextfont(zu_tfont* font);
void zu_font_linkfont(zu_tfont* font, zu_tfont* other);
void zu_font_unlinkfont(zu_tfont* font, zu_tfont* other);
int32_t zu_font_getnblinkedfont(zu_tfont* font);
zu_tfont* zu_font_getlinkedfont(zu_tfont* font, int32_t index);

// --- fields ---
char* zu_font_getfontname(zu_tfont* font);
void zu_font_setfontname(zu_tfont* font, const char* name);
int32_t zu_font_gettype(zu_tfont* font);
zu_tbitmap* zu_font_getbitmap(zu_tfont* font);
void zu_font_setbitmap(zu_tfont* font, zu_tbitmap* bitmap);  // as is, no reference change
int32_t zu_font_getmaterial(zu_tfont* font);
int32_t zu_font_getmaterialindex(zu_tfont* font);
void zu_font_setmaterial(zu_tfont* font, int32_t index);
void* zu_font_gettarget();
void zu_font_settarget(void* target);
int32_t zu_font_getstartchar(zu_tfont* font);
int32_t zu_font_getnbchar(zu_tfont* font);
int32_t zu_font_getcharsizex(zu_tfont* font);
int32_t zu_font_getcharsizey(zu_tfont* font);
int32_t zu_font_getnbcharx(zu_tfont* font);
float zu_font_getscreensizex(zu_tfont* font);
float zu_font_getscreensizey(zu_tfont* font);
// Types 2 and 3 only; types 0 and 1 print at their cell size.
void zu_font_setscreensize(zu_tfont* font, float width, float height);
float zu_font_pixeltoscreenx(zu_tfont* font, float pixels);
float zu_font_pixeltoscreeny(zu_tfont* font, float pixels);
float zu_font_screentopixelx(zu_tfont* font, float units);
float zu_font_screentopixely(zu_tfont* font, float units);
int32_t zu_font_getproportionnalstartx(zu_tfont* font, int32_t character);
void zu_font_setproportionnalstartx(zu_tfont* font, int32_t character, int32_t x);
int32_t zu_font_getproportionnalsizex(zu_tfont* font, int32_t character);
void zu_font_setproportionnalsizex(zu_tfont* font, int32_t character, int32_t width);
int32_t zu_font_getspacesizex(zu_tfont* font);
void zu_font_setspacesizex(zu_tfont* font, int32_t width);  // clamped to 0..cell width
int32_t zu_font_getspacesizey(zu_tfont* font);
void zu_font_setspacesizey(zu_tfont* font, int32_t height);  // negative: 0
int32_t zu_font_getseparator(zu_tfont* font);
void zu_font_setseparator(zu_tfont* font, int32_t character);
float zu_font_getdepth();
void zu_font_setdepth(float depth);
float zu_font_getitalicoffset();
void zu_font_setitalicoffset(float offset);
int32_t zu_font_getsymbolspacing(zu_tfont* font);
void zu_font_setsymbolspacing(zu_tfont* font, int32_t pixels);

// --- effect table ---
int32_t zu_font_geteffecttablesize();
// Disables the table, then replaces it by count (0..512) zeroed cells.
void zu_font_seteffecttablesize(int32_t count);
void zu_font_enableeffecttable();  // only when there is a table
void zu_font_disableeffecttable();
void zu_font_seteffecttablecell(int32_t index, float offsety, int32_t alpha, int32_t red, int32_t green, int32_t blue,
                                float italicoffset);

// --- printing, measuring, wrapping (zu_font_print.cpp) ---
// One line at x, y (the top-left of the first glyph) on the print target,
// the colour modulating the glyphs.
void zu_font_strprint(zu_tfont* font, const char* text, float x, float y, int32_t alpha, int32_t red, int32_t green,
                      int32_t blue);
void zu_font_unicodeprint(zu_tfont* font, const char16_t* text, float x, float y, int32_t alpha, int32_t red,
                          int32_t green, int32_t blue);
// Width in font pixels of at most 512 characters; 0 for a null font.
int32_t zu_font_strgettextsize(zu_tfont* font, const char* text);
int32_t zu_font_unicodegettextsize(zu_tfont* font, const char16_t* text);
// Lines the text takes wrapped to width font pixels (0: cell width x 512).
int32_t zu_font_strgetwrapnbline(zu_tfont* font, const char* text, int32_t width);
int32_t zu_font_unicodegetwrapnbline(zu_tfont* font, const char16_t* text, int32_t width);
// The text wrapped to width font pixels (0: cell width x 512), one line below
// the other, aligned by ZU_FONT_ALIGN*.
void zu_font_strprintwrap(zu_tfont* font, const char* text, float x, float y, int32_t alpha, int32_t red,
                          int32_t green, int32_t blue, int32_t width, int32_t alignment);
void zu_font_unicodeprintwrap(zu_tfont* font, const char16_t* text, float x, float y, int32_t alpha, int32_t red,
                              int32_t green, int32_t blue, int32_t width, int32_t alignment);

// Handle class over one record. The handle is the record's owner and is freed
// by the record's delete callback when the record dies; nobody deletes it.
class zu_font {
public:
    explicit zu_font(zu_tfont* record);
    static void deleteclass(void* handle);
    zu_tfont* getbaseclass() { return font; }
    static zu_font* newfont(const char* name, zu_bitmap* bitmap, zu_world3d* world, const char* materialname,
                            int32_t startchar, int32_t nbchar, int32_t charsizex, int32_t charsizey, float screensizex,
                            float screensizey, int32_t nbcharx, int32_t type);
    void free() { zu_font_free(font); }
    float getscreensizey() { return zu_font_getscreensizey(font); }
    void setscreensize(float width, float height) { zu_font_setscreensize(font, width, height); }
    float pixeltoscreenx(float pixels) { return zu_font_pixeltoscreenx(font, pixels); }
    float screentopixelx(float units) { return zu_font_screentopixelx(font, units); }
    void setspacesizex(int32_t width) { zu_font_setspacesizex(font, width); }
    static void setdepth(float depth) { zu_font_setdepth(depth); }
    static void setitalicoffset(float offset) { zu_font_setitalicoffset(offset); }
    void setsymbolspacing(int32_t pixels) { zu_font_setsymbolspacing(font, pixels); }
    void unicodeprintwrap(const char16_t* text, float x, float y, int32_t alpha, int32_t red, int32_t green,
                          int32_t blue, int32_t width, int32_t alignment)
    {
        zu_font_unicodeprintwrap(font, text, x, y, alpha, red, green, blue, width, alignment);
    }
    int32_t unicodegettextsize(const char16_t* text) { return zu_font_unicodegettextsize(font, text); }
    int32_t unicodegetwrapnbline(const char16_t* text, int32_t width)
    {
        return zu_font_unicodegetwrapnbline(font, text, width);
    }

private:
    zu_tfont* font;
};
