/*
 * Draws short strings on a plain background and reads the stored pixels back to check the font
 * printer's styles and syntax colours. The word a glyph pixel should leave is not written down but
 * sampled, by drawing one letter in the colour concerned. Tables of such words then turn screen
 * areas into letters that can be compared as text. Styles are compared with a picture assembled
 * from the plain glyphs, syntax colours one character at a time, and the column lookup by its
 * return value alone, without drawing.
 */
#include <map>
#include <string>
#include <vector>

#include "winbox_testutil.h"
#include "zu_winboxfont.h"

namespace {

// Counts as "no ink" throughout, so no colour under test may leave this same word.
constexpr uint16_t kBackground = 0x8410;
constexpr int32_t kX = 10, kY = 10;

class WinboxPrintFontTest : public WinboxTest {
protected:
    // The stored word a glyph pixel of the colour leaves on the background.
    static uint16_t glyphword(int32_t color)
    {
        // This paints over the screen, so the tables have to be built before the text under test
        // is drawn.
        fill(kBackground);
        zu_winbox_printfont("I", 0, 0, 1, color);
        // The sample point has to lie on the stem of the letter; on a bare pixel every colour
        // would give the background word.
        return raw(3, 2);
    }
    // The rectangle as class letters: '.' for the background, else the
    // letter of the word in the table ('?' for any other word).
    static std::vector<std::string> classes(int32_t x, int32_t y, int32_t w, int32_t h,
                                            const std::map<uint16_t, char>& table)
    {
        std::vector<std::string> rows;
        for (int32_t j = 0; j < h; j++) {
            std::string row;
            for (int32_t i = 0; i < w; i++) {
                const uint16_t v = raw(x + i, y + j);
                const auto it = table.find(v);
                row += v == kBackground ? '.' : (it == table.end() ? '?' : it->second);
            }
            rows.push_back(row);
        }
        return rows;
    }
};

TEST_F(WinboxPrintFontTest, StylesLayerTheTextAndUnderlineIt)
{
    constexpr int32_t kRed = 0xF800, kGreen = 0x07E0, kBlue = 0x001F;
    // Red appears twice: as the sampled word of a glyph pixel and as plain 0xF800 for the
    // underline. The two must differ, since a map keeps the first of two equal keys and the
    // underline would then read as R.
    const std::map<uint16_t, char> table = {{glyphword(kRed), 'R'},   {glyphword(kGreen), 'G'},
                                            {glyphword(kBlue), 'B'},  {glyphword(0x0000), 'K'},
                                            {glyphword(0xC618), 'L'}, {0xF800, 'U'}};
    fill(kBackground);
    zu_winbox_printfont("Il", kX, kY, 1, kRed);
    const std::vector<std::string> glyph = mask(kX, kY, 16, 12, kBackground);

    // One copy of the text, shifted by (dx, dy). Layers are listed in drawing order, and a later
    // one covers an earlier one where they overlap.
    struct Layer {
        int32_t dx, dy;
        char c;
    };
    struct C {
        int32_t style, color2, color3;
        std::vector<Layer> layers;
        int32_t underline;  // row below the text's top, 0 for none
    };
    // Colours of -1 make style 16 fall back to 0x0000 and 0xC618. Style 32 draws nothing, and 64
    // adds nothing to the plain text. The underline sits at row 13 under plain text and at row 14
    // when a copy is shifted down by one.
    const C cases[] = {
        {0, kGreen, kBlue, {{0, 0, 'R'}}, 0},
        {2, kGreen, kBlue, {{-1, -1, 'R'}, {1, 1, 'R'}, {0, 0, 'R'}}, 0},
        {4, kGreen, kBlue, {{-1, -1, 'B'}, {1, 1, 'B'}, {0, 0, 'R'}}, 0},
        {8, kGreen, kBlue, {{1, 1, 'G'}, {0, 0, 'R'}}, 0},
        {16, kGreen, kBlue, {{-1, -1, 'G'}, {1, 1, 'B'}, {0, 0, 'R'}}, 0},
        {16, -1, -1, {{-1, -1, 'K'}, {1, 1, 'L'}, {0, 0, 'R'}}, 0},
        {4 | 8, kGreen, kBlue, {{-1, -1, 'B'}, {1, 1, 'B'}, {0, 0, 'R'}}, 0},  // the first bit chooses
        {1, kGreen, kBlue, {{0, 0, 'R'}}, 12 + 1},
        {1 | 2, kGreen, kBlue, {{-1, -1, 'R'}, {1, 1, 'R'}, {0, 0, 'R'}}, 12 + 2},
        {1 | 8, kGreen, kBlue, {{1, 1, 'G'}, {0, 0, 'R'}}, 12 + 2},
        {32, kGreen, kBlue, {}, 0},
        {64 | 1, kGreen, kBlue, {{0, 0, 'R'}}, 12 + 1},
    };
    constexpr int32_t kOx = 2, kOy = 2;  // the area starts 2 pixels up and left of the text
    for (const C& c : cases) {
        // The 16 by 12 text gets a margin of 2 above and left and 4 below and right, so stray
        // pixels around it also fail the comparison.
        std::vector<std::string> want(18, std::string(22, '.'));
        for (const Layer& l : c.layers)
            for (int32_t y = 0; y < 12; y++)
                for (int32_t x = 0; x < 16; x++)
                    if (glyph[size_t(y)][size_t(x)] == '#') want[size_t(y + l.dy + kOy)][size_t(x + l.dx + kOx)] = l.c;
        if (c.underline)
            for (int32_t x = 0; x < 16; x++) want[size_t(c.underline + kOy)][size_t(x + kOx)] = 'U';
        fill(kBackground);
        zu_winbox_printfontextended("Il", kX, kY, 1, kRed, c.color2, c.color3, c.style);
        EXPECT_EQ(classes(kX - kOx, kY - kOy, 22, 18, table), want) << "style " << c.style;
    }
}

TEST_F(WinboxPrintFontTest, SyntaxColoursFollowTheSourceStates)
{
    const std::map<uint16_t, char> table = {{glyphword(0x0000), 'K'}, {glyphword(0xF800), 'D'},
                                            {glyphword(0x001F), 'P'}, {glyphword(0x0400), 'C'},
                                            {glyphword(0x0410), 'T'}};
    struct C {
        const char* text;
        int32_t start;
        const char* want;  // per character: its colour class, '.' for no ink
    };
    const C cases[] = {
        {"x = \"a/*b\" // word", -1, "K.P.PTTTTP.CC.CCCC"},
        {"/* a */ b", -1, "CC.C.CC.K"},
        {"c = 'q' + 12;", -1, "K.P.PTP.P.DDP"},
        {"s = \"ab", -1, "K.P.PTT"},
        {"a/b*c_1", -1, "KPKPKKD"},
        {"/*/ x", -1, "CCC.K"},
        {"// a */ b", -1, "CC.C.CC.K"},
        {"end */ x", -2, "CCC.CC.K"},
        {"ab\" x", -3, "TTP.K"},
        {"b' 9", -4, "TP.D"},
    };
    for (const C& c : cases) {
        fill(kBackground);
        // The start state goes in where a colour would; the negative value selects syntax
        // colouring.
        zu_winbox_printfont(c.text, 0, 0, 1, c.start);
        std::string got;
        for (size_t i = 0; c.text[i]; i++) {
            // The first inked pixel in the 8 by 12 cell decides the character's class and stops
            // both loops. A cell without ink, such as a space, keeps the dot.
            char cls = '.';
            for (int32_t y = 0; y < 12 && cls == '.'; y++)
                for (int32_t x = 0; x < 8 && cls == '.'; x++) {
                    const uint16_t v = raw(int32_t(i) * 8 + x, y);
                    if (v == kBackground) continue;
                    const auto it = table.find(v);
                    cls = it == table.end() ? '?' : it->second;
                }
            got += cls;
        }
        EXPECT_EQ(got, c.want) << c.text;
    }
}

TEST_F(WinboxPrintFontTest, SyntaxClassOfAColumn)
{
    const char* comment = "/* a */ b";
    // The comment fills columns 0 to 6, yet column 0 still answers -1, because the state changes
    // only once the opening slash is passed. Columns beyond the nine characters answer -1 too.
    for (int32_t column = 0; column < 12; column++)
        EXPECT_EQ(zu_winbox_getsyntaxcolorfont(comment, column), column >= 1 && column <= 6 ? -2 : -1) << column;
    struct C {
        const char* text;
        int32_t column, want;
    };
    // The answers are the same codes that printing takes as a start state. In the first text the
    // quotes stand at columns 4 and 9, so column 5 gives -3 and column 10 is back to -1. Null and
    // empty texts give -1.
    const C cases[] = {
        {"x = \"a/*b\" // w", 5, -3}, {"x = \"a/*b\" // w", 10, -1}, {"x = \"a/*b\" // w", 12, -2},
        {"c = 'q'", 5, -4},           {"c = 'q'", 7, -1},            {"", 3, -1},
        {"a // b", 3, -2},            {"a /", 3, -1},                 {nullptr, 3, -1},
    };
    for (const C& c : cases) EXPECT_EQ(zu_winbox_getsyntaxcolorfont(c.text, c.column), c.want);
}

}  // namespace
