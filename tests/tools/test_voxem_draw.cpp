// The paint tool's drawing tools on scripted pointer frames: strokes, the
// two-click figures, the fills and their colour test, the channel write mask
// and the undo of a whole run.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "voxem_rig.h"

namespace voxemdrawtest {

using voxemrig::Pixel;
using voxemrig::Script;
using voxemrig::VoxemRig;
using Points = std::vector<std::pair<int32_t, int32_t>>;

// Plays scripted clicks, drags and holds into the paint tools and compares the resulting picture
// with expected pixels. The first fixture opens a black 32 by 32 picture and draws in white, so a
// test can list what a tool touched as the pixels that are no longer black. Tests set the mode,
// precision, zoom or channels on the shared tool record before running a tool, and undo between
// cases to start again from the same picture. The second fixture draws random pictures and checks
// the tools byte for byte against simple pixel loops that read the same record.
constexpr Pixel kBlack{255, 0, 0, 0};
constexpr Pixel kWhite{255, 255, 255, 255};

class VoxemDraw : public VoxemRig {
protected:
    void SetUp() override
    {
        VoxemRig::SetUp();
        open(32, 32, 32, kBlack);
        // Mode, brush colour and picture are the common start of the tests below; those that need
        // another mode or colour change it after this.
        rec().drawmode = 0;
        colour(kWhite);
    }
    static Points box(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
    {
        // Both corners are included and the points come row by row. The order matters, since the
        // tests compare whole vectors: box(1, 2, 3, 4) gives nine points from (1, 2) to (3, 4). A
        // first corner beyond the second gives an empty list.
        Points p;
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x) p.emplace_back(x, y);
        return p;
    }
};

// What the bitmap's own line gives between the points, on a fresh copy of
// the picture: the stroke segments the tools draw without a brush.
Points reference(const std::vector<std::pair<Points::value_type, Points::value_type>>& segments)
{
    // Same size and depth as the fixture's picture, with the same black start, so the lines fall
    // on the same pixels.
    zu_tbitmap* b = zu_bitmap_create("ref", 32, 32, 32);
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 32; ++x) zu_bitmap_drawpixel(b, x, y, 255, 0, 0, 0, 0, 255, 255, 255, 255);
    for (auto [a, c] : segments)
        zu_bitmap_drawline(b, float(a.first), float(a.second), float(c.first), float(c.second), 255, 255, 255, 255, 0,
                           255, 255, 255, 255);
    Points out;
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 32; ++x) {
            int32_t a = 0, r = 0, g = 0, bl = 0;
            zu_bitmap_getpixel(b, x, y, &a, &r, &g, &bl);
            if (r == 255) out.emplace_back(x, y);
        }
    zu_bitmap_free(b);
    return out;
}

TEST_F(VoxemDraw, AClickWithThePointToolTouchesOnePixelOrStampsTheBrushCentred)
{
    Script s;
    s.at(10, 12).click(10, 12).right();
    run(s, [] { zu_voxem_drawpoint(); });
    EXPECT_EQ(changed(kBlack), (Points{{10, 12}}));
    EXPECT_EQ(pixel(10, 12), kWhite);

    // Takes back the single pixel first, so that the second check sees the brush's stamp alone.
    zu_voxem_undo();
    zu_tbitmap* brush = zu_bitmap_create("B", 5, 3, 32);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 5; ++x) put(x, y, kWhite, brush);
    rec().brush = brush;
    Script t;
    t.at(10, 12).click(10, 12).right();
    run(t, [] { zu_voxem_drawpoint(); });
    // The 5 by 3 brush is centred on (10, 12): two columns to each side give 8 to 12, one row
    // above and below gives 11 to 13.
    EXPECT_EQ(changed(kBlack), box(8, 11, 12, 13));
}

TEST_F(VoxemDraw, ADragDrawsAConnectedStroke)
{
    Script s;
    s.at(2, 5).drag({{2, 5}, {6, 5}, {6, 9}}).right();
    run(s, [] { zu_voxem_drawpoint(); });
    // The click's pixel, then one segment per frame.
    Points want = reference({{{2, 5}, {6, 5}}, {{6, 5}, {6, 9}}});
    // The line may leave out its own first pixel, which the click paints anyway. It goes in at the
    // front because no other point of the stroke comes before (2, 5) in row order.
    if (std::find(want.begin(), want.end(), std::make_pair(2, 5)) == want.end()) want.insert(want.begin(), {2, 5});
    EXPECT_EQ(changed(kBlack), want);
}

TEST_F(VoxemDraw, TwoClickFiguresTakeTheirCornersInAnyOrder)
{
    struct Case {
        const char* name;
        void (*tool)();
        int32_t x0, y0, x1, y1;
        Points want;
    };
    // The box and square cases click the lower right corner first. The square's outline is four
    // segments chained round the corners, each starting where the one before ended.
    const Case cases[] = {
        {"box", zu_voxem_drawbox, 3, 4, 1, 2, box(1, 2, 3, 4)},
        {"square", zu_voxem_drawsquare, 6, 5, 2, 3,
         reference({{{2, 3}, {2, 5}}, {{2, 5}, {6, 5}}, {{6, 5}, {6, 3}}, {{6, 3}, {2, 3}}})},
        {"line", zu_voxem_drawline, 20, 7, 24, 7, reference({{{20, 7}, {24, 7}}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Script s;
        s.click(c.x0, c.y0).click(c.x1, c.y1).right();
        run(s, c.tool);
        EXPECT_EQ(changed(kBlack), c.want);
        // Each case needs the black picture back, and the check after it proves that undo removed
        // the whole figure.
        zu_voxem_undo();
        EXPECT_TRUE(changed(kBlack).empty());
    }
}

TEST_F(VoxemDraw, TheRightButtonDuringTheRubberBandDropsTheFigure)
{
    const std::pair<const char*, void (*)()> tools[] = {
        {"line", zu_voxem_drawline},     {"square", zu_voxem_drawsquare}, {"box", zu_voxem_drawbox},
        {"curve", zu_voxem_drawcurve},   {"circle", zu_voxem_drawcircle}, {"ellipse", zu_voxem_drawelipse},
    };
    for (auto [name, tool] : tools) {
        SCOPED_TRACE(name);
        Script s;
        s.click(5, 5).at(15, 12, 2).right();
        run(s, tool);
        EXPECT_TRUE(changed(kBlack).empty());
        // The tool must leave the global write mask with all four bits set even when the figure is
        // dropped, or later drawing would miss channels.
        EXPECT_EQ(zu_bitmap_getglobalflag(), 15);
    }
    // The curve's third click: dropped as well.
    Script c;
    c.click(2, 2).click(20, 2).at(10, 10, 2).right();
    run(c, zu_voxem_drawcurve);
    EXPECT_TRUE(changed(kBlack).empty());
}

TEST_F(VoxemDraw, CircleEllipseAndCurvePassThroughTheirPoints)
{
    // Centre (16, 16), second point 3 right and 4 down: radius 5.125.
    Script s;
    s.click(16, 16).click(19, 20).right();
    run(s, zu_voxem_drawcircle);
    // The radius reaches 5 whole pixels from the centre: 16 + 5 = 21 is painted on both axes,
    // while 22 and the centre stay black, so the circle is an outline.
    EXPECT_EQ(pixel(21, 16), kWhite);
    EXPECT_EQ(pixel(16, 21), kWhite);
    EXPECT_EQ(pixel(16, 16), kBlack);
    EXPECT_EQ(pixel(22, 16), kBlack);
    zu_voxem_undo();

    // The pointer gives the corner of the ellipse's box: 8 by 3.
    Script e;
    e.click(16, 16).click(24, 19).right();
    run(e, zu_voxem_drawelipse);
    EXPECT_EQ(pixel(24, 16), kWhite);
    EXPECT_EQ(pixel(8, 16), kWhite);
    // The half height is 3, so the outline may reach rows 13 and 19. Rows 12 and 20, one further
    // out, must stay black along their whole width.
    for (int32_t x = 0; x < 32; ++x) {
        EXPECT_EQ(pixel(x, 12), kBlack);
        EXPECT_EQ(pixel(x, 20), kBlack);
    }
    zu_voxem_undo();

    // Start, end, then the point the curve passes through (its sample 5).
    Script c;
    c.click(2, 20).click(30, 20).click(16, 8).right();
    run(c, zu_voxem_drawcurve);
    // Either of two rows is accepted for the start, so the check does not depend on how the first
    // segment rounds.
    EXPECT_TRUE(pixel(2, 19) == kWhite || pixel(2, 20) == kWhite);
    EXPECT_EQ(pixel(16, 8), kWhite);
    // Eight segments: the last drawn sample (8) stops short of the end point.
    EXPECT_EQ(pixel(30, 20), kBlack);
    // This point lies on the straight line between start and end, so a black pixel here shows that
    // the curve really bends away.
    EXPECT_EQ(pixel(16, 20), kBlack);
}

TEST_F(VoxemDraw, AtZoomOneAClickAtScreenX21LandsOnPictureX10)
{
    rec().zoom = 1;
    Script s;
    s.click(21, 9).right();
    run(s, zu_voxem_drawpoint);
    // Both screen coordinates are halved and rounded down: 21 gives 10 and 9 gives 4.
    EXPECT_EQ(changed(kBlack), (Points{{10, 4}}));
}

TEST_F(VoxemDraw, TheColourTestOfTheFills)
{
    struct Case {
        int32_t diff[4];
        int32_t precision;
        int32_t match;
    };
    // The second colour is all zero, so the listed values are the differences themselves. The
    // pairs pin the threshold: with s = 10 the colours match at 255 - 10 = 245 and no longer at
    // 246, and the greatest difference still matches at 155 but not at 156.
    const Case cases[] = {
        {{0, 0, 0, 0}, 255, 1},        {{0, 4, 2, 2}, 255, 1},  // 24: the approximate root gives 0
        {{0, 3, 4, 0}, 255, 0},        // 25: root 5.125, s = 1
        {{255, 255, 255, 255}, 155, 1}, {{255, 255, 255, 255}, 156, 0},
        {{0, 50, 0, 0}, 245, 1},       {{0, 50, 0, 0}, 246, 0},  // root 51.5: s = 10
    };
    for (const Case& c : cases)
        EXPECT_EQ(zu_voxem_colormatch(c.diff[0], c.diff[1], c.diff[2], c.diff[3], 0, 0, 0, 0, c.precision), c.match)
            << c.diff[1] << " at " << c.precision;
}

TEST_F(VoxemDraw, FillsStopAtTheOtherColourOrPaintEverythingAtLowPrecision)
{
    // Columns 0 .. 15 black, 16 .. 31 blue.
    for (auto p : box(16, 0, 31, 31)) put(p.first, p.second, {255, 0, 0, 255});
    struct Case {
        const char* name;
        void (*tool)();
        int32_t precision;
        Points want;
    };
    // The click at (5, 9) lies in the black half, so at 255 the fills end at column 15. At 155
    // even the greatest colour difference passes, and blue no longer stops the fill.
    const Case cases[] = {
        {"fill", zu_voxem_drawfill, 255, box(0, 0, 15, 31)},
        {"fill h", zu_voxem_drawfillh, 255, box(0, 9, 15, 9)},
        {"fill v", zu_voxem_drawfillv, 255, box(5, 0, 5, 31)},
        {"fill", zu_voxem_drawfill, 155, box(0, 0, 31, 31)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rec().precision = c.precision;
        Script s;
        s.click(5, 9).right();
        run(s, c.tool);
        // White pixels are gathered directly, because the blue half would already count as changed
        // from black.
        Points got;
        for (auto p : box(0, 0, 31, 31))
            if (pixel(p.first, p.second) == kWhite) got.push_back(p);
        EXPECT_EQ(got, c.want);
        zu_voxem_undo();
    }
}

TEST_F(VoxemDraw, HoldingTheFillRepeatsItEachFrameSoFlatAddAddsUp)
{
    rec().drawmode = 2;  // "flatadd"
    colour({255, 10, 0, 0});
    Script s;
    // Three held frames add 10 each, giving 30; the frame after the release adds nothing. Each
    // fill leaves the picture in one colour, so the next one again reaches the far corner.
    s.hold(4, 4, 3).at(4, 4).right();
    run(s, zu_voxem_drawfill);
    EXPECT_EQ(pixel(0, 0).r, 30);
    EXPECT_EQ(pixel(31, 31).r, 30);
}

TEST_F(VoxemDraw, WithOnlyTheRedChannelOnDrawingWhiteChangesRedAlone)
{
    rec().viewflag = ZU_VOXEM_RED;
    // A known mask is set before the run, so the last check shows that the tool restored it after
    // narrowing the writes to red.
    zu_bitmap_setglobalflag(15);
    Script s;
    s.click(1, 1).click(3, 3).right();
    run(s, zu_voxem_drawbox);
    EXPECT_EQ(pixel(2, 2), (Pixel{255, 255, 0, 0}));
    EXPECT_EQ(pixel(4, 4), kBlack);
    EXPECT_EQ(zu_bitmap_getglobalflag(), 15);
}

TEST_F(VoxemDraw, OneUndoRemovesEveryLineOfOneRun)
{
    Script s;
    s.click(1, 1).click(10, 1).click(1, 5).click(10, 5).click(1, 9).click(10, 9).right();
    run(s, zu_voxem_drawline);
    EXPECT_EQ(changed(kBlack), reference({{{1, 1}, {10, 1}}, {{1, 5}, {10, 5}}, {{1, 9}, {10, 9}}}));
    zu_voxem_undo();
    EXPECT_TRUE(changed(kBlack).empty());
}

TEST_F(VoxemDraw, ToolsDoNothingWhileTheToolIsClosed)
{
    // Closing hands the bitmap back to the test, which must pass it to the check itself and free
    // it at the end.
    zu_tbitmap* b = zu_voxem_close();
    for (auto tool : {zu_voxem_drawpoint, zu_voxem_drawline, zu_voxem_drawbox, zu_voxem_drawfill}) tool();
    EXPECT_TRUE(changed(kBlack, b).empty());
    zu_bitmap_free(b);
}

}  // namespace voxemdrawtest

namespace voxemdrawtest {

// The fills and Smooth against the plain per-pixel forms (every pixel tested
// through getpixel and the colour test, written through drawpixel; Smooth's
// nine reads of a copy), on random pictures of every depth with few colours
// (so that regions form), random modes, write masks, precisions, brush
// colours and points: the stored bytes must be the same.
class VoxemFastRoads : public VoxemRig {
protected:
    // The fixed start value gives each run of the test the same sequence of numbers, so a failing
    // round can be met again.
    uint32_t m_seed = 12345;
    int32_t next(int32_t n)
    {
        // The unsigned arithmetic wraps by design. The low 8 bits are dropped because they repeat
        // soonest in such a generator, and the remainder gives 0 to n - 1, so n must be above 0.
        m_seed = m_seed * 1664525u + 1013904223u;
        return int32_t((m_seed >> 8) % uint32_t(n));
    }
    zu_tbitmap* randompicture(int32_t depth, int32_t w, int32_t h)
    {
        zu_tbitmap* b = zu_bitmap_create("Random", w, h, depth);
        for (int32_t i = 0; i < 256; ++i) zu_bitmap_setpalette(b, i, next(256), next(256), next(256), next(256));
        Pixel colours[4];
        for (Pixel& c : colours) c = {next(2) ? 255 : next(256), next(256), next(256), next(256)};
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                // Blocks of 4 by 3 pixels take the colours in turn, which makes diagonal bands:
                // (5, 4) gives 1 + 1, so colour 2. One pixel in five on average picks its colour
                // at random instead and breaks up the regions.
                const Pixel& c = colours[next(5) == 0 ? next(4) : (x / 4 + y / 3) % 4];
                zu_bitmap_drawpixel(b, x, y, c.a, c.r, c.g, c.b, 0, 255, 255, 255, 255);
            }
        return b;
    }
    static std::vector<uint8_t> bytes(zu_tbitmap* b)
    {
        // The bytes are copied out, so the result does not depend on the bitmap living on. The
        // crunch comes before the pointer and the size are read.
        zu_bitmap_crunch(b, 0);
        const uint8_t* p = zu_bitmap_getpicture(b);
        const size_t n = size_t(zu_bitmap_calculatepixelsize(zu_bitmap_getsizex(b), zu_bitmap_getsizey(b),
                                                             zu_bitmap_getbitpixel(b)));
        return std::vector<uint8_t>(p, p + n);
    }
    // The plain fill of the kind (0 area, 1 row, 2 column) from (cx, cy).
    static void plainfill(zu_tbitmap* b, int32_t kind, int32_t cx, int32_t cy)
    {
        const zu_tvoxem& v = *ptr_tvoxem;
        int32_t r0[4] = {};
        // The start colour is taken before anything is painted, since the first stroke changes
        // this very pixel and later tests need the old colour.
        zu_bitmap_getpixel(b, cx, cy, &r0[0], &r0[1], &r0[2], &r0[3]);
        const auto match = [&](int32_t x, int32_t y) {
            int32_t c[4] = {};
            zu_bitmap_getpixel(b, x, y, &c[0], &c[1], &c[2], &c[3]);
            return zu_voxem_colormatch(c[0], c[1], c[2], c[3], r0[0], r0[1], r0[2], r0[3], v.precision) != 0;
        };
        const auto paint = [&](int32_t x, int32_t y) {
            zu_bitmap_drawpixel(b, x, y, v.brushalpha, v.brushred, v.brushgreen, v.brushblue, v.drawmode, 255, 255,
                                255, 255);
        };
        const int32_t w = zu_bitmap_getsizex(b), h = zu_bitmap_getsizey(b);
        // Walks right from cx and then left from cx - 1, so the middle pixel is painted once;
        // twice would show in the modes that add. A row whose pixel in column cx does not match
        // paints nothing and returns false.
        const auto row = [&](int32_t y) {
            if (!match(cx, y)) return false;
            for (int32_t x = cx; x < w && match(x, y); ++x) paint(x, y);
            for (int32_t x = cx - 1; x >= 0 && match(x, y); --x) paint(x, y);
            return true;
        };
        if (kind == 1) {
            row(cy);
        } else if (kind == 2) {
            for (int32_t y = cy; y < h && match(cx, y); ++y) paint(cx, y);
            for (int32_t y = cy - 1; y >= 0 && match(cx, y); --y) paint(cx, y);
        } else {
            // The area is made of rows joined through column cx: the walk down, then up from cy -
            // 1, ends at the first row that fails there. Matching pixels reached only round a
            // corner are left alone.
            for (int32_t y = cy; y < h; ++y)
                if (!row(y)) break;
            for (int32_t y = cy - 1; y >= 0; --y)
                if (!row(y)) break;
        }
    }
    static void plainsmooth(zu_tbitmap* b, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
    {
        // The reads come from the copy, so a pixel already smoothed does not feed into its
        // neighbours.
        zu_tbitmap* copy = zu_bitmap_copy(b);
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x) {
                int32_t sum[4] = {}, p[4] = {};
                for (int32_t dy = -1; dy <= 1; ++dy)
                    for (int32_t dx = -1; dx <= 1; ++dx) {
                        zu_bitmap_getpixel(copy, x + dx, y + dy, &p[0], &p[1], &p[2], &p[3]);
                        // The centre weighs 8 and the eight neighbours 1 each, 16 together, which
                        // the shift by 4 divides out. A centre of 160 among zeros gives 1280 >> 4
                        // = 80.
                        for (int32_t k = 0; k < 4; ++k) sum[k] += (dx == 0 && dy == 0 ? 8 : 1) * p[k];
                    }
                zu_bitmap_drawpixel(b, x, y, sum[0] >> 4, sum[1] >> 4, sum[2] >> 4, sum[3] >> 4, ptr_tvoxem->drawmode,
                                    255, 255, 255, 255);
            }
        zu_bitmap_free(copy);
    }
};

TEST_F(VoxemFastRoads, FillsAndSmoothGiveThePlainFormsBytes)
{
    static const int32_t kDepths[] = {8, 12, 15, 16, 24, 32};
    static const int32_t kPrecisions[] = {255, 254, 230, 180, 0};
    static void (*const kTools[])() = {zu_voxem_drawfill, zu_voxem_drawfillh, zu_voxem_drawfillv,
                                       zu_voxem_filtersmooth};
    for (int32_t depth : kDepths)
        for (int32_t round = 0; round < 16; ++round) {
            const int32_t w = 3 + next(14), h = 3 + next(12);
            zu_tbitmap* picture = randompicture(depth, w, h);
            // Copied before the tool opens the picture, so both forms start from the same pixels.
            zu_tbitmap* plain = zu_bitmap_copy(picture);
            ASSERT_EQ(zu_voxem_open(picture), 1);
            zu_tvoxem& v = rec();
            v.drawmode = next(12);
            // In one round of three on average, two picks among four neighbouring bits are joined.
            // Both may fall on the same bit, so one or two channels are on.
            v.viewflag = next(3) == 0 ? (8 << next(4)) | (8 << next(4)) : ZU_VOXEM_CHANNELS;
            v.precision = kPrecisions[next(5)];
            colour({next(256), next(256), next(256), next(256)});
            const int32_t tool = next(4), cx = next(w), cy = next(h);
            // Smooth's second corner, one beside the picture at times; on the
            // first corner it takes the whole picture.
            const int32_t ex = next(3) == 0 ? cx : next(w + 2) - 1, ey = next(3) == 0 ? cy : next(h + 2) - 1;
            // next(w + 2) - 1 runs from -1 to w. The -1 is raised to 0 before the click, while w
            // stays and lies one column past the picture; rows go the same way.
            Script s;
            s.click(cx, cy);
            if (tool == 3) s.click(std::max(ex, 0), std::max(ey, 0));
            s.right();
            run(s, kTools[tool]);
            const int32_t mask = zu_bitmap_getglobalflag();
            // The plain forms draw straight into the bitmap, so they need the channel mask of the
            // view flags set by hand. The old mask is put back afterwards.
            zu_bitmap_setglobalflag(zu_voxem_channelmask(v.viewflag));
            if (tool < 3) {
                // The tool's index serves as the fill's kind, so the first three entries of kTools
                // must stay in the order area, row, column.
                plainfill(plain, tool, cx, cy);
            } else {
                const int32_t bx = std::max(ex, 0), by = std::max(ey, 0);
                if (bx == cx && by == cy) plainsmooth(plain, 0, 0, w - 1, h - 1);
                else plainsmooth(plain, std::min(cx, bx), std::min(cy, by), std::max(cx, bx), std::max(cy, by));
            }
            zu_bitmap_setglobalflag(mask);
            // Closed only after the plain forms have run, because they read precision, mode and
            // brush from the open tool's record.
            zu_tbitmap* back = zu_voxem_close();
            EXPECT_EQ(bytes(back), bytes(plain))
                << "depth " << depth << " round " << round << " tool " << tool << " mode " << v.drawmode;
            zu_bitmap_free(back);
            zu_bitmap_free(plain);
        }
}

}  // namespace voxemdrawtest
