// Toolkit fonts: registry, metrics, icons, the syntax classes and the
// printers (see zu_winboxfont.h). The line inputs are in zu_winboxfont_input.cpp.
#include "zu_winboxfont.h"

#include <cstring>

#include "zu_bitmap.h"
#include "zu_mem.h"
#include "zu_numeric.h"
#include "zu_screen.h"
#include "zu_str.h"
#include "zu_winbox.h"
#include "zu_winbox_internal.h"

namespace {

// Keeps a growing array of fonts in ptr_twinbox, each a picture cut into equal cells, and prints
// text from it cell by cell. Inserting or replacing a font prepares its picture and measures a
// width table once; sizing and printing then read that table. Fonts are known by index, and a bad
// index yields 0, null, false or no output. Syntax printing runs a small state machine whose state
// can be carried between calls as a negative colour.
constexpr const char* kWinboxfontSource = "zu_winbox";
// The first cell of a font picture holds this code, so cell numbers are the character code minus
// 32.
constexpr int32_t kFirst = 32;
constexpr int32_t kWinboxfontLast = 127;
constexpr int32_t kStar = '*';
constexpr int32_t kIconSize = 24;
constexpr int32_t kIconsPerRow = 20;
// Syntax colours.
constexpr int32_t kDigitColor = 0xF800;
constexpr int32_t kPunctuationColor = 0x001F;
constexpr int32_t kCommentColor = 0x0400;
constexpr int32_t kLiteralColor = 0x0410;

// Checks the index for all the functions below. The pointer holds only until the next insert, as
// the reallocation may move the array.
zu_twinboxfont* entry(int32_t font)
{
    return (font < 0 || font >= ptr_twinbox.nbfont) ? nullptr : &ptr_twinbox.font[font];
}

// Every code outside 32 to 127 stands as '.'.
int32_t printable(uint8_t c) { return (c < kFirst || c > kWinboxfontLast) ? '.' : c; }

// The width table has one byte per character, so widths are clamped: 300 becomes 255 and -2
// becomes 0.
uint8_t widthbyte(int32_t w) { return static_cast<uint8_t>(w < 0 ? 0 : (w > 255 ? 255 : w)); }

void fillwidths(zu_twinboxfont& f)
{
    std::memset(f.widths, 0, sizeof f.widths);
    if (f.type == ZU_WINBOX_FONTFIXED) {
        for (int32_t ch = kFirst; ch <= kWinboxfontLast; ch++) f.widths[ch] = widthbyte(f.sizex);
        return;
    }
    // A type that is neither fixed nor proportional keeps a table of zeros.
    if (f.type != ZU_WINBOX_FONTPROPORTIONAL) return;
    const int32_t columns = f.sizex > 0 ? zu_bitmap_getsizex(f.bitmap) / f.sizex : 0;
    for (int32_t ch = kFirst; ch <= kWinboxfontLast; ch++) {
        int32_t width = f.sizex;
        if (columns > 0) {
            // With a picture 128 wide and cells of 8 there are 16 columns: 'A', code 65, is cell
            // 33 and lies in column 1 of row 2.
            const int32_t cx = ((ch - kFirst) % columns) * f.sizex, cy = ((ch - kFirst) / columns) * f.sizey;
            bool found = false;
            // Scans from the right edge for the last column k with a nonzero pixel. The width is k
            // + 1 plus 2 columns of spacing, limited to the cell: in a cell of 8, k = 3 gives 6
            // and k = 6 gives 8. An empty cell, such as a blank, keeps the full width.
            for (int32_t k = f.sizex - 1; k >= 0 && !found; k--) {
                for (int32_t row = 0; row < f.sizey && !found; row++) {
                    int32_t a = 0;
                    zu_bitmap_getpixel(f.bitmap, cx + k, cy + row, &a, nullptr, nullptr, nullptr);
                    if (a != 0) {
                        found = true;
                        width = k + 3 < f.sizex ? k + 3 : f.sizex;
                    }
                }
            }
        }
        f.widths[ch] = widthbyte(width);
    }
}

// Puts a picture into a font record. Conversion and crunching come before fillwidths(), which has
// to measure the picture as it will be drawn. The picture held before is overwritten without being
// freed, so a caller that replaces one must save it first.
void store(zu_twinboxfont& f, zu_tbitmap* bitmap, int32_t sizex, int32_t sizey, int32_t type)
{
    zu_bitmap_convert(bitmap, 8);
    zu_bitmap_crunch(bitmap, 0);
    f.bitmap = bitmap;
    f.sizex = sizex;
    f.sizey = sizey;
    f.type = type;
    fillwidths(f);
}


// Where a character's cell lies in the font picture; false when the picture
// holds no cell row.
struct Glyphs {
    const zu_twinboxfont* f;
    int32_t columns;
};
// Gives 0 columns for a missing font, a missing picture, a cell size of 0 or less, or a picture
// narrower than one cell. Printers must test this before they call drawglyph(), which divides by
// it.
Glyphs glyphsof(const zu_twinboxfont* f)
{
    if (!f || !f->bitmap || f->sizex <= 0 || f->sizey <= 0) return {f, 0};
    return {f, zu_bitmap_getsizex(f->bitmap) / f->sizex};
}

// Expects a code from 32 to 127, which the callers ensure through printable() or the fixed star.
void drawglyph(const Glyphs& g, int32_t ch, int32_t x, int32_t y, int32_t color)
{
    const int32_t cell = ch - kFirst;
    const zu_twinboxrgb c = zu_winbox_rgb(color);
    zu_screen_drawbitmapblock(x, y, (cell % g.columns) * g.f->sizex, (cell / g.columns) * g.f->sizey, g.f->sizex,
                              g.f->sizey, g.f->bitmap, 11, 255, c.r, c.g, c.b);
}

// The syntax state machine: the state after the character text[i], read in
// state. The next character is looked at for the start of a comment.
int32_t syntaxstep(int32_t state, const uint8_t* text, int32_t i)
{
    const uint8_t c = text[i];
    // State 0 is plain code, 1 a comment, 2 a double-quoted and 3 a single-quoted literal.
    switch (state) {
    case 0:
        // Looking one character ahead is within bounds: text[i] is not the terminator here, so
        // text[i + 1] is at worst the terminator.
        if (c == '/' && (text[i + 1] == '*' || text[i + 1] == '/')) return 1;
        if (c == '"') return 2;
        if (c == '\'') return 3;
        return 0;
    // The closing slash looks back for its star; i > 0 keeps that look inside the text when a
    // comment was carried in from before.
    case 1: return (c == '/' && i > 0 && text[i - 1] == '*') ? 0 : 1;
    case 2: return c == '"' ? 0 : 2;
    default: return c == '\'' ? 0 : 3;
    }
}

// The printer's colour of text[i] read in state; moves the state on. A comment
// is coloured from its first slash, a literal up to its closing quote, which
// is coloured like the opening one.
int32_t syntaxcolor(int32_t& state, const uint8_t* text, int32_t i)
{
    // Both the old and the new state are needed, since a delimiter belongs to the part it opens or
    // closes. The last slash of a comment leads to state 0 but still has the comment's colour
    // because before is 1.
    const int32_t before = state;
    state = syntaxstep(state, text, i);
    const uint8_t c = text[i];
    if (before == 1 || (before == 0 && state == 1)) return kCommentColor;
    if (before == 0) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_') return ptr_twinbox.color[0].packed;
        if (c >= '0' && c <= '9') return kDigitColor;
        return kPunctuationColor;
    }
    // Inside a literal, a new state of 0 means that this character was the closing quote.
    return state == 0 ? kPunctuationColor : kLiteralColor;
}

}  // namespace

// ---- registry and metrics ----

int32_t zu_winbox_insertfont(zu_tbitmap* bitmap, int32_t sizex, int32_t sizey, int32_t type)
{
    if (!bitmap) return -1;
    // The result goes into a local first, so a failed allocation leaves the registered array and
    // count as they were.
    auto* fonts = static_cast<zu_twinboxfont*>(zu_mem_reallocdebug(
        ptr_twinbox.font, static_cast<uint32_t>((ptr_twinbox.nbfont + 1) * sizeof(zu_twinboxfont)), kWinboxfontSource,
        __LINE__));
    // The function takes over the picture in every case, so it frees it when it cannot be
    // registered.
    if (!fonts) {
        zu_bitmap_free(bitmap);
        return -1;
    }
    ptr_twinbox.font = fonts;
    zu_twinboxfont& f = fonts[ptr_twinbox.nbfont];
    std::memset(&f, 0, sizeof f);
    store(f, bitmap, sizex, sizey, type);
    // The count grows only after the record is complete; the old count is the new font's index, so
    // the first font gets 0.
    return ptr_twinbox.nbfont++;
}

// Swaps the picture of a font while its index stays the same. The type must equal the registered
// one; otherwise the new picture is freed and the font is left alone.
void zu_winbox_replacefont(zu_tbitmap* bitmap, int32_t sizex, int32_t sizey, int32_t font, int32_t type)
{
    if (!bitmap) return;
    zu_twinboxfont* f = entry(font);
    if (!f || f->type != type) {
        zu_bitmap_free(bitmap);
        return;
    }
    zu_tbitmap* old = f->bitmap;
    store(*f, bitmap, sizex, sizey, type);
    // The old picture is freed only after the new one is in place, and not at all when the caller
    // passes the picture already registered.
    if (old != bitmap) zu_bitmap_free(old);
}

void zu_winbox_freefont()
{
    for (int32_t i = 0; i < ptr_twinbox.nbfont; i++) zu_bitmap_free(ptr_twinbox.font[i].bitmap);
    zu_mem_deallocdebug(ptr_twinbox.font, kWinboxfontSource, __LINE__);
    // Clearing pointer and count makes old indexes fail in entry(), and a later insert starts
    // again at 0.
    ptr_twinbox.font = nullptr;
    ptr_twinbox.nbfont = 0;
}

int32_t zu_winbox_getfontsizex(int32_t font) { return entry(font) ? entry(font)->sizex : 0; }
int32_t zu_winbox_getfontsizey(int32_t font) { return entry(font) ? entry(font)->sizey : 0; }
int32_t zu_winbox_getfonttype(int32_t font) { return entry(font) ? entry(font)->type : 0; }

int32_t zu_winbox_getfontcellsize(int32_t font, int32_t character)
{
    const zu_twinboxfont* f = entry(font);
    if (!f) return 0;
    // Repeats the rule of printable() on the full integer. Passing the value there would cut it to
    // a byte first, and 300 would be measured as code 44, a comma.
    const int32_t ch = (character < kFirst || character > kWinboxfontLast) ? '.' : character;
    return f->widths[ch];
}

int32_t zu_winbox_getfonttextsize(int32_t font, const char* text)
{
    const zu_twinboxfont* f = entry(font);
    if (!f || !text) return 0;
    int32_t size = 0;
    // Adds the same widths by which the printer advances, over at most kTextSize characters.
    for (int32_t i = 0; i < zu_winboxlayout::kTextSize && text[i]; i++)
        size += f->widths[printable(static_cast<uint8_t>(text[i]))];
    return size;
}

// Fonts carry no name of their own; the name of the picture is compared and the first match wins.
int32_t zu_winbox_getnamedfont(const char* name)
{
    if (!name) return -1;
    for (int32_t i = 0; i < ptr_twinbox.nbfont; i++)
        if (zu_str_cmpcase(zu_bitmap_getname(ptr_twinbox.font[i].bitmap), name) == 0) return i;
    return -1;
}

char* zu_winbox_getfontname(int32_t font) { return entry(font) ? zu_bitmap_getname(entry(font)->bitmap) : nullptr; }

int32_t zu_winbox_getfontcount() { return ptr_twinbox.nbfont; }

zu_twinboxfont* zu_winbox_getfontentry(int32_t font) { return entry(font); }

zu_tbitmap* zu_winbox_createicon(int32_t n)
{
    zu_tbitmap* sheet = ptr_twinbox.skins[ZU_WINBOX_SKIN_ICONS];
    if (!sheet) return nullptr;
    zu_tbitmap* icon = zu_bitmap_create("Icon", kIconSize, kIconSize, 16);
    // A negative number returns the icon as created, with nothing drawn on it.
    if (!icon || n < 0) return icon;
    // Crunching changes a bitmap, so it is done on a temporary copy and the shared skin stays as
    // it is.
    zu_tbitmap* copy = zu_bitmap_copy(sheet);
    zu_bitmap_crunch(copy, 0);
    // The sheet has 20 icons of 24 pixels in a row: number 45 is column 5 of row 2, at 120, 48.
    zu_bitmap_drawbitmapblock(icon, 0, 0, (n % kIconsPerRow) * kIconSize, (n / kIconsPerRow) * kIconSize, kIconSize,
                              kIconSize, copy, 0, 255, 255, 255, 255);
    zu_bitmap_free(copy);
    return icon;
}

// Replays the text up to column and returns the state there as a colour from -1 for plain code to
// -4 for a single-quoted literal. Printing the rest of the text with that colour continues a
// comment or literal begun earlier. Null text gives -1.
int32_t zu_winbox_getsyntaxcolorfont(const char* text, int32_t column)
{
    int32_t state = 0;
    const auto* t = reinterpret_cast<const uint8_t*>(text);
    for (int32_t i = 0; t && i < column && t[i]; i++) state = syntaxstep(state, t, i);
    return -1 - state;
}

// ---- printers ----

void zu_winbox_printfont(const char* text, int32_t x, int32_t y, int32_t font, int32_t color)
{
    const Glyphs g = glyphsof(entry(font));
    if (g.columns <= 0 || !text) return;
    const bool syntax = color >= ZU_WINBOX_SYNTAXCHARACTER && color <= ZU_WINBOX_SYNTAXPLAIN;
    // Reverses the encoding of zu_winbox_getsyntaxcolorfont(): a colour of -2 starts in state 1,
    // inside a comment.
    int32_t state = syntax ? -1 - color : 0;
    const auto* t = reinterpret_cast<const uint8_t*>(text);
    for (int32_t i = 0; t[i]; i++) {
        const int32_t ch = printable(t[i]);
        const int32_t c = syntax ? syntaxcolor(state, t, i) : color;
        drawglyph(g, ch, x, y, c);
        x = zu_wrapadd(x, g.f->widths[ch]);
    }
}

void zu_winbox_printfontextended(const char* text, int32_t x, int32_t y, int32_t font, int32_t color, int32_t color2,
                                 int32_t color3, int32_t style)
{
    // For the two extra colours -1 stands for a palette default and not for a syntax state, so it
    // is replaced before any pass is printed.
    if (color2 == -1) color2 = ptr_twinbox.color[0].packed;
    if (color3 == -1) color3 = ptr_twinbox.color[3].packed;
    if (style == 0) {
        zu_winbox_printfont(text, x, y, font, color);
        return;
    }
    const int32_t xl = zu_wrapsub(x, 1), yu = zu_wrapsub(y, 1), xr = zu_wrapadd(x, 1), yd = zu_wrapadd(y, 1);
    bool effect = true;
    // Only the first matching effect applies, in the order bold, halo, shadow, engraved; underline
    // can be added to any of them. A style with none of these bits prints nothing.
    if (style & ZU_WINBOX_STYLEBOLD) {
        zu_winbox_printfont(text, xl, yu, font, color);
        zu_winbox_printfont(text, xr, yd, font, color);
    } else if (style & ZU_WINBOX_STYLEHALO) {
        zu_winbox_printfont(text, xl, yu, font, color3);
        zu_winbox_printfont(text, xr, yd, font, color3);
    } else if (style & ZU_WINBOX_STYLESHADOW) {
        zu_winbox_printfont(text, xr, yd, font, color2);
    } else if (style & ZU_WINBOX_STYLEENGRAVED) {
        zu_winbox_printfont(text, xl, yu, font, color2);
        zu_winbox_printfont(text, xr, yd, font, color3);
    } else if (style & ZU_WINBOX_STYLEUNDERLINE) {
        effect = false;
    } else {
        return;
    }
    // The text itself is printed last, so it covers the shifted passes beneath it.
    zu_winbox_printfont(text, x, y, font, color);
    if (!(style & ZU_WINBOX_STYLEUNDERLINE)) return;
    const int32_t length = zu_str_getsize(text);
    const int32_t w = zu_winbox_getfontsizex(font), h = zu_winbox_getfontsizey(font);
    const zu_twinboxrgb c = zu_winbox_rgb(color);
    // The line lies one pixel lower when an effect is used, since those passes reach down to y +
    // 1. Its length counts full cells: 5 characters of 8 pixels give 40.
    zu_screen_drawbox(x, zu_wrapadd(zu_wrapadd(y, h), effect ? 2 : 1), zu_wrapmul(length, w), 1, 255, c.r, c.g, c.b, 0,
                      255, 255, 255, 255);
}

void zu_winbox_printpasswordfont(const char* text, int32_t x, int32_t y, int32_t font, int32_t color)
{
    const Glyphs g = glyphsof(entry(font));
    if (g.columns <= 0 || !text) return;
    // A syntax value is a parser state and not a drawable colour, so colour 0 takes its place.
    if (color >= ZU_WINBOX_SYNTAXCHARACTER && color <= ZU_WINBOX_SYNTAXPLAIN) color = 0;
    for (const char* p = text; *p; p++) {
        drawglyph(g, kStar, x, y, color);
        // Every step uses the star's width, so the printed length depends on the number of
        // characters alone.
        x = zu_wrapadd(x, g.f->widths[kStar]);
    }
}

// Fills out with the registry's own picture and width table, not with copies. Replacing or freeing
// the font ends their use, and so does an insert, which may move the widths. When the font is
// unknown, out is left unchanged.
bool zu_winbox_fontquery(int32_t font, zu_tbitmapfont* out)
{
    const zu_twinboxfont* f = zu_winbox_getfontentry(font);
    if (!f) return false;
    *out = zu_tbitmapfont{f->bitmap, f->sizex, f->sizey, f->widths};
    return true;
}
