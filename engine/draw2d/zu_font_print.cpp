// Printing, measuring and word-wrapping text with fonts, in 8-bit (str) and
// 16-bit (unicode) forms that differ only in the character width.
#include <cstring>

#include "zu_bitmap.h"
#include "zu_font.h"
#include "zu_font_private.h"
#include "zu_numeric.h"
#include "zu_renderimports.h"
#include "zu_screen.h"

namespace {

constexpr int32_t kSpace = 32;
constexpr int32_t kGlyphMode = 11;       // alpha blending with colour modulation
constexpr int32_t kFlat = 2;             // render mode of glyph points
constexpr int32_t kGourmapalpha = 25;    // render mode of quad glyphs
// One buffer is as long as the longest text a wrap reads, so a wrapped line holds at most 511
// characters and the terminating zero.
constexpr int32_t kBuffer = ZU_FONT_MAXTEXT;

// The cast to an unsigned byte matters where char is signed: byte 0xE9 must become 233, not
// 0xFFFFFFE9, which no font's range would hold.
inline uint32_t code(char c) { return static_cast<uint8_t>(c); }
inline uint32_t code(char16_t c) { return static_cast<uint16_t>(c); }

// Cell positions are computed in 64 bits. Clamping keeps a position far outside the sheet outside
// it, where a plain cast could wrap it back onto a valid pixel.
int32_t saturate(int64_t v) { return v > 0x7FFFFFFF ? 0x7FFFFFFF : v < -0x7FFFFFFF ? -0x7FFFFFFF : static_cast<int32_t>(v); }

// The sum is made in 64 bits so that a first character near the 32-bit limit cannot overflow.
// First character 32 with 96 characters covers 32 to 127.
bool inrange(const zu_tfont* f, uint32_t ch) { return int64_t(ch) >= f->startchar && int64_t(ch) < int64_t(f->startchar) + f->nbchar; }

// The font that prints ch: the font itself for a space or a character in its
// range, else the last linked font whose range holds it; *missing when none.
zu_tfont* choose(zu_tfont* font, uint32_t ch, bool* missing)
{
    *missing = false;
    // A space never goes to a linked font, so its width always comes from the font the caller
    // passed.
    if (ch == kSpace || inrange(font, ch)) return font;
    for (int32_t i = zu_font_getnblinkedfont(font) - 1; i >= 0; i--) {
        zu_tfont* l = zu_font_getlinkedfont(font, i);
        if (l && inrange(l, ch)) return l;
    }
    *missing = true;
    // The caller's font comes back even when nothing holds the character, so its space width and
    // symbol spacing can serve as the advance.
    return font;
}

// Advance of one character in its font's pixels, symbol spacing included.
int64_t advance(zu_tfont* font, uint32_t ch)
{
    // This must pick the same font as printline does, or measured and printed widths would drift
    // apart. The result is in pixels of the chosen font, with that font's symbol spacing, which
    // may differ from the caller's.
    bool missing = false;
    zu_tfont* f = choose(font, ch, &missing);
    int64_t a = f->spacesizex;
    if (ch != kSpace && !missing) {
        const zu_tfontglyph* g = zu_font_glyph(f, ch);
        const bool proportional = f->type == ZU_FONT_PROPORTIONAL || f->type == ZU_FONT_MATERIALPROPORTIONAL;
        a = proportional ? (g ? g->sizex : 0) : f->charsizex;
    }
    return a + f->symbolspacing;
}

// With a 16-pixel cell printed 32 units wide, 8 pixels give 8 x 32 / 16 = 16 units.
float toscreen(const zu_tfont* f, int64_t pixels)
{
    return f->charsizex ? static_cast<float>(pixels) * f->screensizex / static_cast<float>(f->charsizex) : 0.0f;
}

template <typename CH>
int64_t textsize(zu_tfont* font, const CH* text)
{
    int64_t size = 0;
    for (int32_t i = 0; i < ZU_FONT_MAXTEXT && text[i]; i++) size += advance(font, code(text[i]));
    return size;
}

// Draws one glyph of font f whose source cell is (sx, sy), gw pixels wide.
void drawglyph(zu_tfont* f, int64_t sx, int64_t sy, int32_t gw, float x, float y, float italic, int32_t a, int32_t r,
               int32_t g, int32_t b)
{
    const zu_tglobalfont& s = *ptr_tglobalfont;
    const zu_trenderimports* render = zu_renderimports_get();
    const int32_t ch = f->charsizey;
    // Types 2 and 3 leave here as quads whatever the print target is; the target is looked at only
    // for types 0 and 1.
    if (f->type >= ZU_FONT_MATERIALFIXED) {
        // All five entry points are tested before the first call, so a polygon is never begun that
        // could not be ended.
        if (!render->shader || !render->begin || !render->vertex || !render->mapchannel || !render->end)
            return;
        // The width follows the glyph, but the height is that of the whole cell, so glyphs of
        // different shapes keep a common baseline.
        const float w = toscreen(f, gw), h = f->screensizey;
        // The quad's corners lie on the cell's outer texel edges: the right
        // and bottom ones one texel past the glyph's last column and row, so
        // a sampler that truncates draws every texel of the glyph.
        const float u0 = static_cast<float>(sx), v0 = static_cast<float>(sy);
        const float u1 = static_cast<float>(sx + gw), v1 = static_cast<float>(sy + ch);
        render->shader(0, f->materialindex, a, r, g, b, kGourmapalpha);
        render->begin(0);
        // Corners run top-left, top-right, bottom-right, bottom-left, each vertex followed by its
        // texture position. The vertex colour stays at full 255 because the text colour is already
        // given to the shader. Only the two bottom corners get the italic offset, so a negative
        // value leans the glyph to the right.
        render->vertex(x, y, s.depth, 255.0f, 255.0f, 255.0f);
        render->mapchannel(u0, v0);
        render->vertex(x + w, y, s.depth, 255.0f, 255.0f, 255.0f);
        render->mapchannel(u1, v0);
        render->vertex(x + w + italic, y + h, s.depth, 255.0f, 255.0f, 255.0f);
        render->mapchannel(u1, v1);
        render->vertex(x + italic, y + h, s.depth, 255.0f, 255.0f, 255.0f);
        render->mapchannel(u0, v1);
        render->end();
        return;
    }
    const int32_t ix = zu_ftoi(x), iy = zu_ftoi(y);
    if (s.target == ZU_FONT_TARGETSCREEN) {
        zu_screen_drawbitmapblock(ix, iy, saturate(sx), saturate(sy), gw, ch, f->bitmap, kGlyphMode, a, r, g, b);
    } else if (s.target == ZU_FONT_TARGETPOINTS) {
        if (!render->shader || !render->point || !f->bitmap) return;
        // Points are drawn opaque: the text's alpha is not used, and the glyph pixel's own alpha
        // only decides below whether there is a point, from 128 up.
        render->shader(0, 0, 255, r, g, b, kFlat);
        const int64_t w = zu_bitmap_getsizex(f->bitmap), h = zu_bitmap_getsizey(f->bitmap);
        for (int32_t cy = 0; cy < ch; cy++)
            for (int32_t cx = 0; cx < gw; cx++) {
                const int64_t px = sx + cx, py = sy + cy;
                // Cells may reach past the sheet, so each pixel is checked before it is read.
                if (px < 0 || py < 0 || px >= w || py >= h) continue;
                int32_t alpha = 0;
                zu_bitmap_getpixel(f->bitmap, static_cast<int32_t>(px), static_cast<int32_t>(py), &alpha, nullptr,
                                   nullptr, nullptr);
                if (alpha >= 128)
                    render->point(x + static_cast<float>(cx), y + static_cast<float>(cy), s.depth);
            }
    } else {
        zu_bitmap_drawbitmapblock(static_cast<zu_tbitmap*>(s.target), ix, iy, saturate(sx), saturate(sy), gw, ch,
                                  f->bitmap, kGlyphMode, a, r, g, b);
    }
}

template <typename CH>
void printline(zu_tfont* font, const CH* text, float x, float y, int32_t alpha, int32_t red, int32_t green,
               int32_t blue)
{
    if (!font || !text) return;
    const zu_tglobalfont& s = *ptr_tglobalfont;
    float penx = x, offsety = 0.0f, italic = s.italicoffset;
    int32_t a = alpha, r = red, g = green, b = blue;
    int32_t counter = 0;
    for (const CH* p = text; *p; p++) {
        const uint32_t ch = code(*p);
        bool missing = false;
        zu_tfont* f = choose(font, ch, &missing);
        if (s.effectenabled && s.effects) {
            // Each character uses up one cell, spaces and missing characters included. Past the
            // table's end the last values stay in force: with 3 cells, the fourth and later
            // characters print like the third. Cell colours replace the caller's colour instead of
            // blending with it.
            if (counter < s.nbeffect) {
                const zu_tfonteffect& e = s.effects[counter];
                offsety = e.offsety;
                a = e.alpha;
                r = e.red;
                g = e.green;
                b = e.blue;
                italic = e.italicoffset;
            }
            if (counter < s.nbeffect) counter++;
        }
        const zu_tfontglyph* glyph = missing || ch == kSpace ? nullptr : zu_font_glyph(f, ch);
        if (!glyph) {
            penx += toscreen(f, int64_t(f->spacesizex) + f->symbolspacing);
            continue;
        }
        // For first character 32, 16 cells per row and 16 x 16 cells, character 65 has index 33:
        // column 1, row 2, so its cell starts at (16, 32). The glyph's left edge is then added to
        // skip the blank columns before it.
        const int64_t i = int64_t(ch) - f->startchar;
        const int64_t sx = (i % f->nbcharx) * f->charsizex + glyph->startx;
        const int64_t sy = (i / f->nbcharx) * f->charsizey;
        drawglyph(f, sx, sy, glyph->sizex, penx, y + offsety, italic, a, r, g, b);
        if (f->type == ZU_FONT_FIXED || f->type == ZU_FONT_MATERIALFIXED)
            penx += f->screensizex + toscreen(f, f->symbolspacing);
        else
            penx += toscreen(f, int64_t(glyph->sizex) + f->symbolspacing);
    }
}

// A wrap buffer: at most kBuffer - 1 characters and a terminating zero.
template <typename CH>
struct Line {
    CH c[kBuffer];
    int32_t n = 0;
    Line() { c[0] = 0; }
    void clear()
    {
        n = 0;
        c[0] = 0;
    }
    void push(CH ch)
    {
        // Characters past the limit are dropped silently, which keeps room for the terminating
        // zero.
        if (n >= kBuffer - 1) return;
        c[n++] = ch;
        c[n] = 0;
    }
    void append(const Line& o)
    {
        for (int32_t i = 0; i < o.n; i++) push(o.c[i]);
    }
    void take(const Line& o)
    {
        n = o.n;
        // One more than the count is copied to bring the terminating zero along.
        std::memcpy(c, o.c, sizeof(CH) * static_cast<size_t>(n + 1));
    }
};

// The wrap procedure shared by counting and printing: emit(n, line, bysep,
// last) is called for each line; answers the number of lines.
template <typename CH, typename EMIT>
int32_t wrap(zu_tfont* font, const CH* text, int32_t width, EMIT&& emit)
{
    const int64_t limit = width ? int64_t(width) : int64_t(font->charsizex) * 512;
    const uint32_t separator = static_cast<uint32_t>(font->separator);
    Line<CH> word, line;
    int32_t n = 0;
    int32_t i = 0;
    while (i < ZU_FONT_MAXTEXT) {
        const uint32_t ch = code(text[i]);
        // The zero test keeps the end of the text from being taken for a separator in a font whose
        // separator is 0.
        const bool sep = ch == separator && ch != 0;
        bool again = false;
        if (ch != 0 && !sep) word.push(text[i]);
        if (ch != kSpace && ch != 0 && !sep) {
            i++;
            continue;
        }
        const bool fits = textsize(font, word.c) + textsize(font, line.c) <= limit;
        if (fits && !sep) {
            line.append(word);
            word.clear();
        } else {
            bool bysep = false;
            // A word too wide for an empty line gets a line of its own, since waiting would never
            // make it fit. Two separators in a row also arrive here with an empty word and give a
            // blank line.
            if (line.n == 0) {
                line.take(word);
                word.clear();
                bysep = sep;
            } else if (sep) {
                if (fits) {
                    line.append(word);
                    word.clear();
                    bysep = true;
                } else {
                    // The line goes out without the word, which starts the next line; the index
                    // stays put so that the separator can then end that line.
                    again = true;  // the separator is read again
                }
            }
            emit(n, line, bysep, false);
            n++;
            line.take(word);
            word.clear();
        }
        if (ch == 0) break;
        if (!again) i++;
    }
    // A word is still pending here only when the loop stopped at 512 characters instead of at the
    // terminating zero.
    line.append(word);
    if (line.n == 0) return n;
    emit(n, line, false, true);
    return n + 1;
}

template <typename CH>
int32_t getwrapnbline(zu_tfont* font, const CH* text, int32_t width)
{
    if (!font || !text) return 0;
    // Counting runs the same wrap with an emitter that does nothing, so the count follows the same
    // line breaks as printing.
    return wrap(font, text, width, [](int32_t, Line<CH>&, bool, bool) {});
}

template <typename CH>
void printwrap(zu_tfont* font, const CH* text, float x, float y, int32_t a, int32_t r, int32_t g, int32_t b,
               int32_t width, int32_t alignment)
{
    if (!font || !text) return;
    // Justifying writes a wider space into the font record itself, because measuring and printing
    // read it there; the original is kept to put back.
    const int32_t spacesizex = font->spacesizex;
    const int64_t limit = width ? int64_t(width) : int64_t(font->charsizex) * 512;
    // Line height scales like the glyphs: 20 pixels with a 16-pixel cell printed 32 units high
    // give 40 units.
    const float lineheight =
        font->charsizey ? static_cast<float>(font->spacesizey) * font->screensizey / static_cast<float>(font->charsizey)
                        : 0.0f;
    wrap(font, text, width, [&](int32_t n, Line<CH>& line, bool bysep, bool last) {
        // The space that ended the last word is dropped before aligning, or centred and
        // right-aligned lines would sit too far left. Changing the line is harmless, as wrap
        // refills it after this call.
        if (line.n > 0 && code(line.c[line.n - 1]) == kSpace) line.c[--line.n] = 0;
        const float ly = y + static_cast<float>(n) * lineheight;
        switch (alignment) {
        case ZU_FONT_ALIGNCENTER: printline(font, line.c, x - 0.5f * toscreen(font, textsize(font, line.c)), ly, a, r, g, b); break;
        case ZU_FONT_ALIGNRIGHT: printline(font, line.c, x - toscreen(font, textsize(font, line.c)), ly, a, r, g, b); break;
        case ZU_FONT_ALIGNJUSTIFY: {
            int32_t spaces = 0;
            for (int32_t k = 0; k < line.n; k++) spaces += code(line.c[k]) == kSpace ? 1 : 0;
            // A line without spaces is printed as it is, which also avoids dividing by zero.
            if (!bysep && !last && spaces > 0) {
                const int64_t widened = (limit - textsize(font, line.c)) / spaces;
                font->spacesizex = widened < spacesizex ? spacesizex : saturate(widened);
            }
            printline(font, line.c, x, ly, a, r, g, b);
            // The width must be back before wrap goes on, since it measures the next words with
            // this same font.
            font->spacesizex = spacesizex;
            break;
        }
        default: printline(font, line.c, x, ly, a, r, g, b); break;
        }
    });
    font->spacesizex = spacesizex;
}

}  // namespace

void zu_font_strprint(zu_tfont* font, const char* text, float x, float y, int32_t alpha, int32_t red, int32_t green,
                      int32_t blue)
{
    printline(font, text, x, y, alpha, red, green, blue);
}

// Each 16-bit unit is looked up by itself, so a character stored as a surrogate pair counts as two
// characters.
void zu_font_unicodeprint(zu_tfont* font, const char16_t* text, float x, float y, int32_t alpha, int32_t red,
                          int32_t green, int32_t blue)
{
    printline(font, text, x, y, alpha, red, green, blue);
}

// Symbol spacing is counted after the last character too: "abc" in a fixed font with 8-pixel cells
// and a spacing of 1 measures 27.
int32_t zu_font_strgettextsize(zu_tfont* font, const char* text)
{
    return font && text ? static_cast<int32_t>(textsize(font, text)) : 0;
}

int32_t zu_font_unicodegettextsize(zu_tfont* font, const char16_t* text)
{
    return font && text ? static_cast<int32_t>(textsize(font, text)) : 0;
}

// An empty text takes 0 lines when the width is not negative, and a separator at the very end adds
// no blank line after it.
int32_t zu_font_strgetwrapnbline(zu_tfont* font, const char* text, int32_t width)
{
    return getwrapnbline(font, text, width);
}

int32_t zu_font_unicodegetwrapnbline(zu_tfont* font, const char16_t* text, int32_t width)
{
    return getwrapnbline(font, text, width);
}

void zu_font_strprintwrap(zu_tfont* font, const char* text, float x, float y, int32_t alpha, int32_t red,
                          int32_t green, int32_t blue, int32_t width, int32_t alignment)
{
    printwrap(font, text, x, y, alpha, red, green, blue, width, alignment);
}

// The font's space width may change during the call, so nothing else may print or measure with the
// font until it returns.
void zu_font_unicodeprintwrap(zu_tfont* font, const char16_t* text, float x, float y, int32_t alpha, int32_t red,
                              int32_t green, int32_t blue, int32_t width, int32_t alignment)
{
    printwrap(font, text, x, y, alpha, red, green, blue, width, alignment);
}
