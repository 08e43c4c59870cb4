#include "zu_fontgen.h"

#include <cstring>

#include "zu_bitmap.h"
#include "zu_disctool.h"
#include "zu_field.h"
#include "zu_material3d.h"
#include "zu_packglyphs.h"

const zu_fontgenfont zu_fontgen_fonts[ZU_FONTGEN_NBFONT] = {
    {"Font_Enigmatic", ZU_FONTGEN_SEMIBOLD, 8.0f, 10.0f, 4},
    {"Font_Lucida", ZU_FONTGEN_REGULAR, 8.0f, 10.0f, 4},
    {"Font_CurrentDay", ZU_FONTGEN_BOLD, 10.0f, 12.0f, 4},
};

namespace {

// Marks over or under a letter, 5 units wide and 2 rows high ('#' ink).
enum Mark { kNone, kGrave, kAcute, kCircumflex, kTilde, kDiaeresis, kCedilla };
const char* const kMarks[] = {
    nullptr, ".#... ..#..", "...#. ..#..", "..#.. .#.#.", ".##.# #..#.", ".#.#. .....", "..#.. .##..",
};

// The Latin-1 letters 192 to 223 (capitals) and 224 to 255 (small letters)
// by their place in that block of 32: the base capital and its mark; 0 for
// the letters drawn otherwise or not at all.
struct Letter {
    char base;
    Mark mark;
};
const Letter kLatin[32] = {
    {'A', kGrave}, {'A', kAcute}, {'A', kCircumflex}, {'A', kTilde}, {'A', kDiaeresis}, {0, kNone},
    {0, kNone},    {'C', kCedilla}, {'E', kGrave}, {'E', kAcute}, {'E', kCircumflex}, {'E', kDiaeresis},
    {'I', kGrave}, {'I', kAcute}, {'I', kCircumflex}, {'I', kDiaeresis}, {0, kNone}, {'N', kTilde},
    {'O', kGrave}, {'O', kAcute}, {'O', kCircumflex}, {'O', kTilde}, {'O', kDiaeresis}, {0, kNone},
    {0, kNone},    {'U', kGrave}, {'U', kAcute}, {'U', kCircumflex}, {'U', kDiaeresis}, {'Y', kAcute},
    {0, kNone},    {0, kNone},
};

// Designs of their own, 5 x 9 like the toolkit's (rows separated by spaces).
struct Own {
    char16_t c;
    const char* design;
};
const Own kOwn[] = {
    {0xA1, "..... ..... ..#.. ..... ..#.. ..#.. ..#.. ..#.. ..#.."},  // inverted exclamation mark
    {0xAB, "..... ..... ..#.# .#.#. #.#.. .#.#. ..#.#"},              // left guillemet
    {0xB0, ".##.. #..#. .##.."},                                      // degree sign
    {0xBB, "..... ..... #.#.. .#.#. ..#.# .#.#. #.#.."},              // right guillemet
    {0xBF, "..... ..... ..#.. ..... ..#.. .#... #.... #...# .###."},  // inverted question mark
    {0xDF, ".##.. #..#. #..#. #.##. #...# #...# #.##."},              // sharp s
    {0xFF, nullptr},                                                  // y with diaeresis: below
};

// Whether pixel (x, y) of a 5-column design of rows separated by spaces is inked.
bool inked(const char* design, int32_t x, int32_t y) { return packbuilder::designpixel(design, x, y, 5); }

// The small i without its dot, for the marked i.
bool dotlessi(int32_t x, int32_t y) { return y >= 2 && packbuilder::largepixel('i', x, y); }

// Whether unit (x, y) of the 5 x 9 design with its mark rows is inked; y runs
// from -2 (the capitals' marks) to 8.
bool designunit(char16_t c, int32_t x, int32_t y)
{
    if (c < 0x80) return c >= 32 && y >= 0 && packbuilder::largepixel(int32_t(c), x, y);
    for (const Own& o : kOwn)
        if (o.c == c && o.design) return y >= 0 && inked(o.design, x, y);
    if (c == 0xFF) return (y >= 0 && packbuilder::largepixel('y', x, y)) || (y >= 0 && y < 2 && inked(kMarks[kDiaeresis], x, y));
    if (c < 0xC0 || c > 0xFF) return false;
    const bool small = c >= 0xE0;
    const Letter& l = kLatin[(c - 0xC0) & 31];
    if (!l.base) return false;
    const int32_t base = small ? l.base + 32 : l.base;
    const bool letter = y >= 0 && (base == 'i' ? dotlessi(x, y) : packbuilder::largepixel(base, x, y));
    if (letter) return true;
    const char* mark = kMarks[l.mark];
    if (l.mark == kCedilla) return y >= 7 && inked(mark, x, y - 7);
    // A capital's mark sits in the two rows above it, a small letter's in the
    // design's first two rows, above its x-height.
    return small ? y < 2 && inked(mark, x, y) : y < 0 && inked(mark, x, y + 2);
}

}  // namespace

bool zu_fontgen_draws(char16_t c)
{
    if (c >= 32 && c < 127) return true;
    if (c == 0xA0) return true;
    for (const Own& o : kOwn)
        if (o.c == c) return true;
    if (c >= 0xC0 && c <= 0xFF) return kLatin[(c - 0xC0) & 31].base != 0;
    return false;
}

bool zu_fontgen_glyphpixel(char16_t c, int32_t weight, int32_t x, int32_t y)
{
    if (x < 0 || x >= ZU_FONTGEN_GLYPHW || y < 0 || y >= ZU_FONTGEN_GLYPHH) return false;
    // Units of the 7 x 12 cell: the design at (1, 2).
    auto unit = [&](int32_t px) { return designunit(c, px / 2 - 1, y / 2 - 2); };
    if (unit(x)) return true;
    if (weight == ZU_FONTGEN_SEMIBOLD) return x >= 1 && unit(x - 1);
    if (weight == ZU_FONTGEN_BOLD) return x >= 2 && unit(x - 2);
    return false;
}

zu_tbitmap* zu_fontgen_sheet(const zu_fontgenfont& font, int32_t cellw, int32_t cellh, int32_t gx, int32_t gy)
{
    zu_tbitmap* b = zu_bitmap_create(font.name, cellw * ZU_FONTGEN_NBCHARX, cellh * ZU_FONTGEN_NBCHARX, 8);
    if (!b) return nullptr;
    zu_bitmap_setpalette(b, 0, 0, 255, 255, 255);
    zu_bitmap_setpalette(b, 1, 255, 255, 255, 255);
    for (int32_t i = 0; i < ZU_FONTGEN_NBCHAR; i++) {
        const auto c = char16_t(ZU_FONTGEN_STARTCHAR + i);
        const int32_t cx = (i % ZU_FONTGEN_NBCHARX) * cellw, cy = (i / ZU_FONTGEN_NBCHARX) * cellh;
        for (int32_t y = 0; y < cellh; y++)
            for (int32_t x = 0; x < cellw; x++)
                zu_bitmap_setrawpixel(b, cx + x, cy + y, zu_fontgen_glyphpixel(c, font.weight, x - gx, y - gy) ? 1 : 0);
    }
    return b;
}

zu_tbitmap* zu_fontgen_texture(const zu_fontgenfont& font)
{
    return zu_fontgen_sheet(font, ZU_FONTGEN_TEXTURECELL, ZU_FONTGEN_TEXTURECELL, 0, ZU_FONTGEN_TEXTUREGLYPHY);
}

zu_tbitmap* zu_fontgen_loadingsheet(const zu_fontgenfont& font)
{
    return zu_fontgen_sheet(font, ZU_FONTGEN_GLYPHW, ZU_FONTGEN_GLYPHH, 0, 0);
}

void zu_fontgen_cachesettings() { zu_disc::usegametexturecache(); }

namespace {
std::string decimal(float v)
{
    std::string s = std::to_string(v);
    while (s.size() > 1 && s.back() == '0' && s[s.size() - 2] != '.') s.pop_back();
    return s;
}
}  // namespace

zu_tfield* zu_fontgen_description(const zu_fontgenfont& font)
{
    zu_tfield* f = zu_field_new();
    const std::pair<const char*, std::string> keys[] = {
        {"StartChar", std::to_string(ZU_FONTGEN_STARTCHAR)},
        {"NbChar", std::to_string(ZU_FONTGEN_NBCHAR)},
        {"CharSizeX", std::to_string(ZU_FONTGEN_CHARSIZE)},
        {"CharSizeY", std::to_string(ZU_FONTGEN_CHARSIZE)},
        {"ScreenSizeX", decimal(font.screensizex)},
        {"ScreenSizeY", decimal(font.screensizey)},
        {"NbCharX", std::to_string(ZU_FONTGEN_NBCHARX)},
        {"Proportional", "1"},
        {"SpaceSizeX", std::to_string(font.spacesizex)},
    };
    for (const auto& [name, value] : keys) zu_field_insertkey(f, name, value.c_str(), "");
    return f;
}

zu_tfield* zu_fontgen_fontlist()
{
    zu_tfield* f = zu_field_new();
    zu_field_insertkey(f, "FONT_COUNT", std::to_string(ZU_FONTGEN_NBFONT).c_str(), "");
    zu_field_insertkey(f, "BITMAP_PATH", "bitmaps/", "");
    zu_field_insertkey(f, "BITMAP_EXT", ".bpk", "");
    zu_field_insertkey(f, "FONT_PATH", "config/Font/", "");
    zu_field_insertkey(f, "FONT_EXT", ".cfg", "");
    for (int32_t i = 0; i < ZU_FONTGEN_NBFONT; i++)
        zu_field_insertkey(f, std::to_string(i + 1).c_str(), zu_fontgen_fonts[i].name, "");
    return f;
}

std::string zu_fontgen_coverage(const zu_locgenlanguage& language, const zu_locgenentry** where)
{
    if (where) *where = nullptr;
    for (const zu_locgenentry& e : language.entries)
        for (char16_t c : e.text) {
            if (zu_fontgen_draws(c)) continue;
            if (where) *where = &e;
            return "the text id \"" + e.id + "\" holds " + zu_locgen_describe(c) + ", which " +
                   zu_fontgen_fonts[0].name + " (and every font of the game) does not draw";
        }
    return {};
}
