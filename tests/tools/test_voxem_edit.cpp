// The paint tool's brushes, palette operations and filters, on scripted
// pointer frames and queued dialog answers.
#include <algorithm>
#include <string>
#include <vector>

#include "voxem_rig.h"
#include "zu_winboxfont.h"

namespace voxemedittest {

using voxemrig::Pixel;
using voxemrig::Script;
using voxemrig::VoxemRig;

// Pixel holds alpha first, then red, green and blue, so this is opaque black and not a red tone.
constexpr Pixel kBlack{255, 0, 0, 0};
constexpr Pixel kWhite{255, 255, 255, 255};

// Fixture for the tests below: each starts on an open 16 x 16 picture of 32 bits filled with
// opaque black, so a pixel that no longer equals kBlack was written by the test or the tool.
class VoxemEdit : public VoxemRig {
protected:
    void SetUp() override
    {
        VoxemRig::SetUp();
        open(16, 16, 32, kBlack);
        // The stamp tests compare exact channel values, and those values hold for draw mode 0.
        rec().drawmode = 0;
    }
    void TearDown() override
    {
        // The answer queue lives outside the fixture, so an answer left over by one test would
        // otherwise be taken by a dialog of the next.
        zu_winbox_answerclear();
        VoxemRig::TearDown();
    }
    // Reads palette entry i of b, or of the picture now open in the tool when b is null. It looks
    // the picture up on each call, so it stays right after an operation or a test swaps the
    // picture.
    static Pixel entry(int32_t i, zu_tbitmap* b = nullptr)
    {
        Pixel p;
        zu_bitmap_getpalette(b ? b : rec().picture, i, &p.a, &p.r, &p.g, &p.b);
        return p;
    }
    static void setentry(int32_t i, Pixel p) { zu_bitmap_setpalette(rec().picture, i, p.a, p.r, p.g, p.b); }
    // A new 32-bit brush whose pixel (x, y) has red 10 x + 1 and green 10 y + 1.
    static zu_tbitmap* patternbrush(int32_t w, int32_t h)
    {
        // Red tells the column and green the row, so a moved pixel shows where it came from: red
        // 21 means x = 2, green 11 means y = 1. Up to 26 columns or rows the values fit a byte.
        zu_tbitmap* b = zu_bitmap_create("B", w, h, 32);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) put(x, y, {255, 10 * x + 1, 10 * y + 1, 0}, b);
        // The pointer is overwritten without freeing what it held, so call this while no brush is
        // set.
        rec().brush = b;
        return b;
    }
};

// --- brushes ---

TEST_F(VoxemEdit, CreateMakesA2RDiscAndCreateSmoothFadesFrom254AtTheCentre)
{
    colour({255, 0, 200, 0});
    answer(ZU_WINBOX_DIALOG_MODIFY, -1);  // cancelled: radius 1
    zu_voxem_brushcreate();
    ASSERT_NE(rec().brush, nullptr);
    EXPECT_EQ(zu_bitmap_getsizex(rec().brush), 2);
    EXPECT_EQ(zu_bitmap_getsizey(rec().brush), 2);
    EXPECT_STREQ(zu_bitmap_getname(rec().brush), "Brush");

    answer(ZU_WINBOX_DIALOG_MODIFY, 0, "8");
    zu_voxem_brushcreate();
    // The brush is twice the radius on each side: 8 gives 16, as the default radius 1 gave 2.
    EXPECT_EQ(zu_bitmap_getsizex(rec().brush), 16);
    EXPECT_EQ(pixel(8, 8, rec().brush), (Pixel{255, 0, 200, 0}));
    // The corner lies about 11.3 pixels from the centre (8, 8), outside radius 8, so it has
    // neither alpha nor colour.
    EXPECT_EQ(pixel(0, 0, rec().brush), (Pixel{0, 0, 0, 0}));

    answer(ZU_WINBOX_DIALOG_MODIFY, 0, "8");
    zu_voxem_brushcreatesmooth();
    EXPECT_EQ(pixel(8, 8, rec().brush), (Pixel{254, 0, 200, 0}));
    // Row 14 is 6 pixels from the centre and row 10 only 2, so alpha must fall outwards.
    EXPECT_LT(pixel(8, 14, rec().brush).a, pixel(8, 10, rec().brush).a);
    EXPECT_EQ(pixel(0, 0, rec().brush).a, 0);
}

TEST_F(VoxemEdit, MirrorTwiceGivesTheBrushBackAndRotateTurnsAQuarter)
{
    zu_tbitmap* b = patternbrush(3, 2);
    zu_voxem_brushmirrorh();
    // In a 3 wide brush column 0 now shows old column 2: 10 * 2 + 1 = 21. The mirrors work in
    // place, so b stays the brush to read.
    EXPECT_EQ(pixel(0, 0, b).r, 21);
    EXPECT_EQ(pixel(2, 1, b), (Pixel{255, 1, 11, 0}));
    zu_voxem_brushmirrorh();
    EXPECT_EQ(pixel(0, 0, b).r, 1);
    zu_voxem_brushmirrorv();
    EXPECT_EQ(pixel(0, 0, b).g, 11);
    zu_voxem_brushmirrorv();
    EXPECT_EQ(pixel(0, 0, b).g, 1);

    zu_voxem_brushrotate();
    // The brush is fetched again because the turned one has other dimensions, 2 x 3 instead of 3 x
    // 2. A pixel (x, y) lands at (old height - 1 - y, x), so (2, 1) goes to (0, 2).
    zu_tbitmap* turned = rec().brush;
    ASSERT_NE(turned, nullptr);
    EXPECT_EQ(zu_bitmap_getsizex(turned), 2);
    EXPECT_EQ(zu_bitmap_getsizey(turned), 3);
    EXPECT_EQ(pixel(1, 0, turned), (Pixel{255, 1, 1, 0}));   // from (0, 0)
    EXPECT_EQ(pixel(0, 2, turned), (Pixel{255, 21, 11, 0}));  // from (2, 1)
    // Without a brush nothing happens.
    zu_bitmap_free(rec().brush);
    // The tool tests this pointer to know whether there is a brush, so it must not keep the freed
    // address.
    rec().brush = nullptr;
    zu_voxem_brushmirrorh();
    zu_voxem_brushrotate();
    zu_voxem_brushsetsize();
    EXPECT_EQ(rec().brush, nullptr);
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_MODIFY), 0);
}

TEST_F(VoxemEdit, BrushSizesAskFromTheCurrentOnesAndCancelKeepsThem)
{
    patternbrush(4, 2);
    // One cancel for each question: width, height and bits per pixel.
    for (int32_t i = 0; i < 3; ++i) answer(ZU_WINBOX_DIALOG_MODIFY, -1);
    zu_voxem_brushsetsize();
    EXPECT_EQ(zu_bitmap_getsizex(rec().brush), 4);
    EXPECT_EQ(zu_bitmap_getbitpixel(rec().brush), 32);
    // Answers are taken in the order they were queued, so 8 becomes the width, 2 the height and 24
    // the depth.
    answer(ZU_WINBOX_DIALOG_MODIFY, 0, "8");
    answer(ZU_WINBOX_DIALOG_MODIFY, 0, "2");
    answer(ZU_WINBOX_DIALOG_MODIFY, 0, "24");
    zu_voxem_brushchangesize();
    EXPECT_EQ(zu_bitmap_getsizex(rec().brush), 8);
    EXPECT_EQ(zu_bitmap_getbitpixel(rec().brush), 24);
}

TEST_F(VoxemEdit, GetPointPicksTheColourAndShiftsThePaletteIndexesOfAnEightBitPicture)
{
    // 24 bits: the picked colour goes into palette entry [current].
    put(3, 3, {255, 40, 50, 60});
    // A brush is set first so that the check below can show that picking a colour drops it.
    patternbrush(2, 2);
    rec().currentpalette = 7;
    Script s;
    s.click(3, 3).right();
    run(s, zu_voxem_brushgetpoint);
    EXPECT_EQ(rec().brush, nullptr);
    EXPECT_EQ(rec().brushred, 40);
    EXPECT_EQ(entry(7), (Pixel{255, 40, 50, 60}));
    // Picking writes a palette entry but takes no undo copy.
    EXPECT_EQ(rec().undopicture, nullptr);

    // Closing hands the picture back to the caller, who must free it before another one is opened
    // here.
    zu_bitmap_free(zu_voxem_close());
    zu_tbitmap* b = zu_bitmap_create("P", 8, 8, 8);
    zu_bitmap_setrawpixel(b, 2, 2, 42);
    zu_voxem_open(b);
    rec().lastpalette = 3;
    rec().currentpalette = 5;
    Script t;
    t.click(2, 2).right();
    run(t, zu_voxem_brushgetpoint);
    // The picked index 42 becomes current, the former current 5 becomes last, and the former last
    // 3 becomes old. The block copy further down relies on this chain of three.
    EXPECT_EQ(rec().currentpalette, 42);
    EXPECT_EQ(rec().lastpalette, 5);
    EXPECT_EQ(rec().oldpalette, 3);
}

TEST_F(VoxemEdit, CopyCutsARectangleStampsItAndKeepsItAsTheBrushMoveNeverClears)
{
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x) put(x, y, {255, 100, 0, 0});
    colour(kWhite);
    Script s;
    // The first two clicks are opposite corners, both included, giving 3 x 2 pixels; the third
    // stamps the cut and the right press ends the tool.
    s.click(0, 0).click(2, 1).click(10, 10).right();
    run(s, zu_voxem_brushcopy);
    ASSERT_NE(rec().brush, nullptr);
    EXPECT_STREQ(zu_bitmap_getname(rec().brush), "brush");
    EXPECT_EQ(zu_bitmap_getsizex(rec().brush), 3);
    EXPECT_EQ(zu_bitmap_getsizey(rec().brush), 2);
    // Centred on (10, 10): columns 9 .. 11, rows 9 .. 10.
    EXPECT_EQ(pixel(9, 9), (Pixel{255, 100, 0, 0}));
    EXPECT_EQ(pixel(11, 10), (Pixel{255, 100, 0, 0}));
    EXPECT_EQ(pixel(12, 10), kBlack);

    Script m;
    // The cut is 2 x 1, so centred on (5, 5) it starts at 5 - 2 / 2 = 4 and covers columns 4 and 5
    // of row 5.
    m.click(0, 0).click(1, 0).click(5, 5).right();
    run(m, zu_voxem_brushmove);
    EXPECT_EQ(pixel(0, 0), (Pixel{255, 100, 0, 0}));  // the source stays
    EXPECT_EQ(pixel(4, 5), (Pixel{255, 100, 0, 0}));
    EXPECT_EQ(pixel(5, 5), (Pixel{255, 100, 0, 0}));
    zu_voxem_undo();
    EXPECT_EQ(pixel(4, 5), kBlack);
}

TEST_F(VoxemEdit, TextBrushesAreOneFontCellPerCharacter)
{
    answer(ZU_WINBOX_DIALOG_MODIFY, 0, "Hi");
    zu_voxem_brushsettext();
    ASSERT_NE(rec().brush, nullptr);
    EXPECT_EQ(zu_bitmap_getsizex(rec().brush), 2 * zu_winbox_getfontsizex(1));
    EXPECT_EQ(zu_bitmap_getsizey(rec().brush), zu_winbox_getfontsizey(1));
    EXPECT_EQ(rec().undopicture, nullptr);
    answer(ZU_WINBOX_DIALOG_MODIFY, 0, "abc");
    zu_voxem_brushsetsmalltext();
    EXPECT_EQ(zu_bitmap_getsizex(rec().brush), 3 * zu_winbox_getfontsizex(0));
    // Unlike the larger text brush above, the small one leaves an undo copy behind.
    EXPECT_NE(rec().undopicture, nullptr);
}

// --- palette ---

TEST_F(VoxemEdit, DefaultPaletteEncodesStudioRangeColours)
{
    zu_voxem_colorsdefault();
    const std::pair<int32_t, Pixel> cases[] = {
        {0, {255, 0, 135, 0}},       {10, {255, 0, 0, 0}},           {170, {255, 168, 168, 168}},
        {250, {255, 255, 255, 255}}, {255, {255, 255, 184, 255}},
    };
    for (auto [i, want] : cases) EXPECT_EQ(entry(i), want) << i;
    EXPECT_NE(rec().undopicture, nullptr);
}

TEST_F(VoxemEdit, GradientCopyAndCopyBlock)
{
    setentry(10, {0, 0, 0, 0});
    setentry(11, {9, 9, 9, 9});
    rec().lastpalette = 10;
    rec().currentpalette = 11;
    // Entries 10 and 11 have none between them, so there is nothing to blend.
    zu_voxem_colorsgradient();  // neighbours: nothing
    EXPECT_EQ(entry(11), (Pixel{9, 9, 9, 9}));
    setentry(14, {255, 100, 0, 40});
    rec().currentpalette = 14;
    zu_voxem_colorsgradient();
    // Entry 12 is 2 of 4 steps from 10 to 14, and fractions are cut: alpha 255 * 2 / 4 = 127, red
    // 50, blue 20. Both end entries stay as they were.
    EXPECT_EQ(entry(12), (Pixel{127, 50, 0, 20}));
    EXPECT_EQ(entry(10), (Pixel{0, 0, 0, 0}));
    EXPECT_EQ(entry(14), (Pixel{255, 100, 0, 40}));

    rec().lastpalette = 14;
    rec().currentpalette = 20;
    zu_voxem_colorscopy();
    EXPECT_EQ(entry(20), (Pixel{255, 100, 0, 40}));

    // Entries 10 .. 12 onto 11 .. 13: read from the copy, so overlapping works.
    const Pixel e10 = entry(10), e11 = entry(11), e12 = entry(12);
    // The block runs from the last entry to the old one, and the current entry is where its copy
    // starts.
    rec().oldpalette = 12;
    rec().lastpalette = 10;
    rec().currentpalette = 11;
    zu_voxem_colorscopyblock();
    EXPECT_EQ(entry(11), e10);
    EXPECT_EQ(entry(12), e11);
    EXPECT_EQ(entry(13), e12);
}

TEST_F(VoxemEdit, MonochromeGivesTheFastRootsGreys)
{
    setentry(0, {7, 255, 0, 0});
    setentry(1, {255, 128, 128, 128});
    setentry(2, {255, 255, 255, 255});
    setentry(3, {255, 255, 255, 0});
    zu_voxem_colorsmonochrome();
    // Alpha 7 is kept. The greys follow the approximate root, not the exact one: an exact root
    // mean square would give 147 for pure red, 128 for grey 128 and 208 for yellow, where 170, 149
    // and 255 are expected.
    EXPECT_EQ(entry(0), (Pixel{7, 170, 170, 170}));
    EXPECT_EQ(entry(1).r, 149);
    EXPECT_EQ(entry(2).r, 255);
    EXPECT_EQ(entry(3).r, 255);
}

TEST_F(VoxemEdit, AdjustThenEscapeLeavesThePaletteButTheUndoCopyIsTaken)
{
    setentry(4, {255, 100, 100, 100});
    rec().lastpalette = 4;
    rec().currentpalette = 4;
    Script s;
    // Key 27 is Escape and drops the adjustment; the same move ended by a right press below keeps
    // it and turns 100 into 120.
    s.at(10, 10).move(20, 0, false).key(27);
    run(s, zu_voxem_colorsadjust);
    EXPECT_EQ(entry(4), (Pixel{255, 100, 100, 100}));
    EXPECT_NE(rec().undopicture, nullptr);

    Script t;
    t.at(10, 10).move(20, 0, false).right();
    run(t, zu_voxem_colorsadjust);
    EXPECT_EQ(entry(4), (Pixel{255, 120, 120, 120}));
}

TEST_F(VoxemEdit, OrganizeSortsBySumOfSquaresAndKeepsASortedPalette)
{
    // Alpha falls from 255 to 0, so the squares are in exactly the wrong order and sorting must
    // reverse all 256 entries.
    for (int32_t i = 0; i < 256; ++i) setentry(i, {255 - i, 0, 0, 0});
    zu_voxem_colorsorganize();
    for (int32_t i = 0; i < 256; ++i) ASSERT_EQ(entry(i).a, i) << i;
    zu_voxem_colorsorganize();
    for (int32_t i = 0; i < 256; ++i) ASSERT_EQ(entry(i).a, i) << i;

    // With "Change palette" an 8-bit picture keeps its look.
    zu_bitmap_free(zu_voxem_close());
    zu_tbitmap* b = zu_bitmap_create("P", 4, 1, 8);
    for (int32_t i = 0; i < 256; ++i) zu_bitmap_setpalette(b, i, 255, 255 - i, 0, 0);
    // The pixels hold indexes 0, 50, 100 and 150. Sorting reverses this palette, so index 0 must
    // become 255 and 50 become 205 for the colours to stay.
    for (int32_t x = 0; x < 4; ++x) zu_bitmap_setrawpixel(b, x, 0, x * 50);
    zu_voxem_open(b);
    rec().viewflag |= ZU_VOXEM_CHANGEPALETTE;
    std::vector<Pixel> before;
    for (int32_t x = 0; x < 4; ++x) before.push_back(pixel(x, 0));
    zu_voxem_colorsorganize();
    for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(pixel(x, 0), before[size_t(x)]) << x;
    // Shows that the palette really was sorted; without this the equal pixels could mean that
    // nothing happened.
    EXPECT_EQ(entry(0).r, 0);
}

TEST_F(VoxemEdit, ReduceToTwoGivesAnEightBitPictureOfAtMostTwoColours)
{
    // Each of the 256 pixels gets its own colour, so the reduction has real work to do.
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x) put(x, y, {255, x * 16, y * 16, 80});
    answer(ZU_WINBOX_DIALOG_MODIFY, 0, "2");
    zu_voxem_colorsreduce();
    EXPECT_EQ(zu_bitmap_getbitpixel(rec().picture), 8);
    std::vector<int32_t> seen;
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x) {
            // The raw value is the palette index, so this counts the entries in use.
            const int32_t v = zu_bitmap_getrawpixel(rec().picture, x, y);
            if (std::find(seen.begin(), seen.end(), v) == seen.end()) seen.push_back(v);
        }
    EXPECT_LE(seen.size(), 2u);
    zu_voxem_undo();
    EXPECT_EQ(zu_bitmap_getbitpixel(rec().picture), 32);
}

TEST_F(VoxemEdit, ScanPrintsTheColourCount)
{
    put(0, 0, kWhite);
    answer(ZU_WINBOX_DIALOG_CONSOL, 0, "");
    zu_voxem_colorsscan();
    EXPECT_EQ(lines("Number of colors in picture:2"), 1);
    // Counting leaves the picture alone, so no undo copy is taken.
    EXPECT_EQ(rec().undopicture, nullptr);
}

// --- filters ---

TEST_F(VoxemEdit, SmoothSpreadsAWhitePixelAndTwoEqualClicksFilterTheWholePicture)
{
    put(8, 8, kWhite);
    Script s;
    s.click(3, 3).click(3, 3).right();
    run(s, zu_voxem_filtersmooth);
    // The centre weighs 8 of 16 and each of its eight neighbours 1: 255 * 8 / 16 = 127 here and
    // 255 / 16 = 15 beside it. The filter must read unfiltered values; neighbours already smoothed
    // would raise this pixel above 127.
    EXPECT_EQ(pixel(8, 8), (Pixel{255, 127, 127, 127}));
    EXPECT_EQ(pixel(7, 7), (Pixel{255, 15, 15, 15}));
    EXPECT_EQ(pixel(9, 8), (Pixel{255, 15, 15, 15}));
    EXPECT_EQ(pixel(10, 8), kBlack);
    EXPECT_EQ(pixel(0, 0), kBlack);
}

TEST_F(VoxemEdit, FiltersOnARectangleTableOfCases)
{
    struct Case {
        const char* name;
        void (*filter)();
        Pixel in, brush, out;
    };
    // Add stops at the top: 100 + 200 gives 255, while 10 + 5 gives 15. Rgb to alpha takes the
    // mean, (10 + 20 + 31) / 3 = 20, in place of the old alpha 99. Monochrome keeps alpha 9.
    const Case cases[] = {
        {"monochrome", zu_voxem_filtermonochrome, {9, 255, 255, 255}, {}, {9, 255, 255, 255}},
        {"monochrome black", zu_voxem_filtermonochrome, {9, 0, 0, 0}, {}, {9, 0, 0, 0}},
        {"add", zu_voxem_filteraddcolor, {255, 100, 10, 0}, {0, 200, 5, 0}, {255, 255, 15, 0}},
        {"rgb to alpha", zu_voxem_filterrgbtoalpha, {99, 10, 20, 31}, {}, {20, 10, 20, 31}},
        {"alpha to rgb", zu_voxem_filteralphatorgb, {77, 1, 2, 3}, {}, {77, 77, 77, 77}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both probes are rewritten for each case, so the result of the case before cannot leak
        // in.
        put(2, 2, c.in);
        put(6, 6, c.in);
        colour(c.brush);
        Script s;
        s.click(1, 1).click(3, 3).right();
        run(s, c.filter);
        EXPECT_EQ(pixel(2, 2), c.out);
        EXPECT_EQ(pixel(6, 6), c.in);  // outside the rectangle
    }
}

TEST_F(VoxemEdit, ReplaceColourIgnoresAlphaAndTheRedMaskLimitsAlphaToRgb)
{
    put(1, 1, {200, 5, 6, 7});
    put(2, 2, {10, 5, 6, 7});
    put(3, 3, {200, 5, 6, 8});
    colour({255, 1, 2, 3});
    Script s;
    // The first click picks the colour to replace, the next two span the rectangle. The pixel at
    // (2, 2) matches despite its alpha 10 and takes the new alpha as well; blue 8 at (3, 3) does
    // not match.
    s.click(1, 1).click(0, 0).click(4, 4).right();
    run(s, zu_voxem_filterreplacecolor);
    EXPECT_EQ(pixel(1, 1), (Pixel{255, 1, 2, 3}));
    EXPECT_EQ(pixel(2, 2), (Pixel{255, 1, 2, 3}));
    EXPECT_EQ(pixel(3, 3), (Pixel{200, 5, 6, 8}));

    put(5, 5, {90, 1, 2, 3});
    // With only the red flag set, the alpha 90 goes into red while green and blue keep 2 and 3.
    rec().viewflag = ZU_VOXEM_RED;
    Script t;
    t.click(5, 5).click(6, 6).right();
    run(t, zu_voxem_filteralphatorgb);
    EXPECT_EQ(pixel(5, 5), (Pixel{90, 90, 2, 3}));
    EXPECT_EQ(zu_bitmap_getglobalflag(), 15);
    // One undo reverts the whole run.
    zu_voxem_undo();
    EXPECT_EQ(pixel(5, 5), (Pixel{90, 1, 2, 3}));
}

}  // namespace voxemedittest
