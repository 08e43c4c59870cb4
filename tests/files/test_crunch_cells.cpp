// The block packer's cell candidates: pictures made so that exactly one cell
// layout reproduces the block, the statistics line, and round trips.
#include <string>
#include <vector>

#include "crunch_testutil.h"
#include "host/host_debug.h"
#include "zu_bitmap.h"
#include "zu_crunch.h"
#include "zu_sys.h"
#include "zu_testfixture.h"

namespace {

// Colours that survive the codec's expansion to 8 bits and back unchanged.
constexpr uint16_t kWhite = 0xFFFF, kBlack = 0x0000, kRed = 0xF800, kBlue = 0x001F, kGreen = 0x07E0;

// One block-wide strip of a picture of width w: the block at column bx holds,
// in each cell of cw x ch pixels, colours[(cell column + cell row) % n].
void drawcells(Picture& pic, int32_t w, int32_t bx, int32_t cw, int32_t ch, const std::vector<uint16_t>& colours)
{
    const size_t n = colours.size();
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x)
            pic[static_cast<size_t>(y * w + bx * 8 + x)] = colours[static_cast<size_t>(x / cw + y / ch) % n];
}

struct CellCase {
    const char* kind;
    int32_t cw, ch;  // cell size in pixels
    std::vector<uint16_t> colours;
    uint8_t head;  // first mode byte: mode and sub-mode fields in the top bits
    size_t size;   // stream bytes of the single block
};

const CellCase kCases[] = {
    {"cl24", 4, 2, {kWhite, kBlack}, 0x90, 1 + 4 + 2},
    {"cl42", 2, 4, {kWhite, kBlack}, 0xA0, 1 + 4 + 2},
    {"cl44", 2, 2, {kWhite, kBlack}, 0xB0, 1 + 4 + 4},
    {"cl48", 2, 1, {kRed, kGreen, kBlue, kWhite}, 0xD0, 1 + 8 + 8},
    {"cl84", 1, 2, {kRed, kGreen, kBlue, kWhite}, 0xE0, 1 + 8 + 8},
    {"cl88", 1, 1, {kRed, kGreen, kBlue, kWhite}, 0xF0, 1 + 8 + 16},
};

// The statistics line with one block of the given kind.
std::string statsline(const std::string& kind, int32_t count)
{
    std::string s;
    for (const char* k : {"cl11", "cp88", "cl22", "cl24", "cl42", "cl44", "grd", "cl48", "cl84", "cl88"}) {
        if (!s.empty()) s += ',';
        s += std::string(k) + ":" + std::to_string(kind == k ? count : 0);
    }
    return s;
}

}  // namespace

class CrunchCellTest : public CrunchPackTest {
protected:
    static Picture unpack10(const Bytes& s, const Picture* prev, int32_t w, int32_t h)
    {
        Picture out(static_cast<size_t>(w * h), 0xBEEF);
        const uint8_t* p = s.data();
        uint16_t* d = out.data();
        EXPECT_EQ(zu_crunch_unpack10(&p, prev ? prev->data() : nullptr, &d, w, h, static_cast<int32_t>(s.size())), 0);
        EXPECT_EQ(p, s.data() + s.size());
        return out;
    }
    static Picture roundtrip11(const Picture& cur, const Picture* prev, int32_t w, int32_t h, int32_t t)
    {
        Bytes s(static_cast<size_t>(zu_crunch_getsize(2 * w * h)));
        int32_t size = 2 * w * h;
        EXPECT_EQ(zu_crunch_pack11(cur.data(), prev ? prev->data() : nullptr, s.data(), w, h, &size, t), 0);
        Picture out(static_cast<size_t>(w * h), 0xBEEF);
        const uint8_t* p = s.data();
        uint16_t* d = out.data();
        EXPECT_EQ(zu_crunch_unpack11(&p, prev ? prev->data() : nullptr, &d, w, h, size), 0);
        EXPECT_EQ(p, s.data() + size);
        return out;
    }
    // Packs in debug mode and answers the statistics line.
    static std::string stats(const Picture& cur, const Picture* prev, int32_t w, int32_t h, int32_t t, Bytes* stream)
    {
        zu_sys_setdebugmode(1);
        host::debugClear();
        const Bytes s = pack10(cur, prev, w, h, t);
        zu_sys_setdebugmode(0);
        if (stream) *stream = s;
        const auto lines = host::debugLines();
        return lines.size() == 1 ? lines[0] : std::string("lines: ") + std::to_string(lines.size());
    }
};

TEST_F(CrunchCellTest, EachCellLayoutIsChosenForTheBlockOnlyItReproduces)
{
    for (const CellCase& c : kCases) {
        SCOPED_TRACE(c.kind);
        Picture pic(64);
        drawcells(pic, 8, 0, c.cw, c.ch, c.colours);
        Bytes s;
        EXPECT_EQ(stats(pic, nullptr, 8, 8, 1, &s), statsline(c.kind, 1));
        ASSERT_EQ(s.size(), c.size);
        EXPECT_EQ(s[0], c.head);
        EXPECT_EQ(unpack10(s, nullptr, 8, 8), pic);
    }
}

TEST_F(CrunchCellTest, TwoColourPayloadCarriesBothColoursAndCellIndices)
{
    // 2x2 checker of white and black cells: e0 white (the first cell's colour),
    // e1 black; per pair of rows the columns 0-1, 2-3, 4-5, 6-7 alternate.
    Picture pic(64);
    drawcells(pic, 8, 0, 2, 2, {kWhite, kBlack});
    EXPECT_EQ(pack10(pic, nullptr, 8, 8, 1), (Bytes{0xB0, 0xFF, 0xFF, 0x00, 0x00, 0x33, 0xCC, 0x33, 0xCC}));
    // Four-colour 2x1 cells: the palette in order of first appearance, one
    // index byte per row.
    drawcells(pic, 8, 0, 2, 1, {kRed, kGreen, kBlue, kWhite});
    const Bytes s = pack10(pic, nullptr, 8, 8, 1);
    ASSERT_EQ(s.size(), 17u);
    EXPECT_EQ(Bytes(s.begin() + 1, s.begin() + 9), (Bytes{0xF8, 0x00, 0x07, 0xE0, 0x00, 0x1F, 0xFF, 0xFF}));
    EXPECT_EQ(s[9], 0x1B);   // row 0: indices 0, 1, 2, 3
    EXPECT_EQ(s[10], 0x6C);  // row 1: indices 1, 2, 3, 0
}

TEST_F(CrunchCellTest, CheaperLayoutsWinWhenTheyReproduceTheBlock)
{
    // Two colours in 4x4 quadrants are a 2x2 picture too: the quadrant layout
    // comes first. A block of 4x2 cells in two rows of colour is also a 2x2-cell
    // block: the larger cells win.
    Picture pic(64);
    drawcells(pic, 8, 0, 4, 4, {kWhite, kBlack});
    EXPECT_EQ(stats(pic, nullptr, 8, 8, 1, nullptr), statsline("cl22", 1));
    drawcells(pic, 8, 0, 8, 2, {kRed, kBlue});
    EXPECT_EQ(stats(pic, nullptr, 8, 8, 1, nullptr), statsline("cl24", 1));
    // Two colours in 2x1 cells are beyond every two-colour layout and are
    // coded with four colours.
    drawcells(pic, 8, 0, 2, 1, {kWhite, kBlack});
    EXPECT_EQ(stats(pic, nullptr, 8, 8, 1, nullptr), statsline("cl48", 1));
}

TEST_F(CrunchCellTest, MixedPictureCountsEveryKindAndRoundTripsThroughBothMethods)
{
    const int32_t w = 48, h = 16;
    Picture pic(static_cast<size_t>(w * h), kGreen);
    for (int32_t k = 0; k < 6; ++k) drawcells(pic, w, k, kCases[k].cw, kCases[k].ch, kCases[k].colours);
    Bytes s;
    EXPECT_EQ(stats(pic, nullptr, w, h, 1, &s),
              "cl11:6,cp88:0,cl22:0,cl24:1,cl42:1,cl44:1,grd:0,cl48:1,cl84:1,cl88:1");
    EXPECT_EQ(unpack10(s, nullptr, w, h), pic);
    EXPECT_EQ(roundtrip11(pic, nullptr, w, h, 1), pic);

    // The same picture moved down by one block row over itself: the top row
    // comes from the flat colour, the lower row is found as copies.
    Picture next(pic.size(), kGreen);
    std::copy(pic.begin(), pic.begin() + w * 8, next.begin() + w * 8);
    const std::string line = stats(next, &pic, w, h, 1, &s);
    EXPECT_EQ(line, "cl11:6,cp88:6,cl22:0,cl24:0,cl42:0,cl44:0,grd:0,cl48:0,cl84:0,cl88:0");
    EXPECT_EQ(unpack10(s, &pic, w, h), next);
    EXPECT_EQ(roundtrip11(next, &pic, w, h, 1), next);
}

TEST_F(CrunchCellTest, BusyPictureRoundTripsThroughBothMethods)
{
    // Every block of a noisy picture decodes, the same through both methods.
    const int32_t w = 32, h = 16;
    Picture pic(static_cast<size_t>(w * h));
    uint32_t x = 7;
    for (auto& v : pic) {
        x = x * 1103515245u + 12345u;
        v = static_cast<uint16_t>(x >> 16);
    }
    const Picture out10 = unpack10(pack10(pic, nullptr, w, h, 1), nullptr, w, h);
    EXPECT_EQ(roundtrip11(pic, nullptr, w, h, 1), out10);
    // A block of four colours scattered at random is reproduced exactly.
    const uint16_t four[] = {kRed, kGreen, kBlue, kWhite};
    Picture pic4(64);
    for (auto& v : pic4) {
        x = x * 1103515245u + 12345u;
        v = four[(x >> 16) & 3];
    }
    EXPECT_EQ(unpack10(pack10(pic4, nullptr, 8, 8, 1), nullptr, 8, 8), pic4);
}

TEST_F(CrunchCellTest, PackingIgnoresAndKeepsTheBitmapWriteMask)
{
    Picture pic(64);
    drawcells(pic, 8, 0, 2, 2, {kWhite, kBlack});
    const Bytes plain = pack10(pic, nullptr, 8, 8, 1);
    zu_bitmap_setglobalflag(2);
    EXPECT_EQ(pack10(pic, nullptr, 8, 8, 1), plain);
    EXPECT_EQ(zu_bitmap_getglobalflag(), 2);
}
