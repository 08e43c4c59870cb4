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

constexpr Pixel kBlack{255, 0, 0, 0};
constexpr Pixel kWhite{255, 255, 255, 255};

class VoxemDraw : public VoxemRig {
protected:
    void SetUp() override
    {
        VoxemRig::SetUp();
        open(32, 32, 32, kBlack);
        rec().drawmode = 0;
        colour(kWhite);
    }
    static Points box(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
    {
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

    zu_voxem_undo();
    zu_tbitmap* brush = zu_bitmap_create("B", 5, 3, 32);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 5; ++x) put(x, y, kWhite, brush);
    rec().brush = brush;
    Script t;
    t.at(10, 12).click(10, 12).right();
    run(t, [] { zu_voxem_drawpoint(); });
    EXPECT_EQ(changed(kBlack), box(8, 11, 12, 13));
}

TEST_F(VoxemDraw, ADragDrawsAConnectedStroke)
{
    Script s;
    s.at(2, 5).drag({{2, 5}, {6, 5}, {6, 9}}).right();
    run(s, [] { zu_voxem_drawpoint(); });
    // The click's pixel, then one segment per frame.
    Points want = reference({{{2, 5}, {6, 5}}, {{6, 5}, {6, 9}}});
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
    for (int32_t x = 0; x < 32; ++x) {
        EXPECT_EQ(pixel(x, 12), kBlack);
        EXPECT_EQ(pixel(x, 20), kBlack);
    }
    zu_voxem_undo();

    // Start, end, then the point the curve passes through (its sample 5).
    Script c;
    c.click(2, 20).click(30, 20).click(16, 8).right();
    run(c, zu_voxem_drawcurve);
    EXPECT_TRUE(pixel(2, 19) == kWhite || pixel(2, 20) == kWhite);
    EXPECT_EQ(pixel(16, 8), kWhite);
    // Eight segments: the last drawn sample (8) stops short of the end point.
    EXPECT_EQ(pixel(30, 20), kBlack);
    EXPECT_EQ(pixel(16, 20), kBlack);
}

TEST_F(VoxemDraw, AtZoomOneAClickAtScreenX21LandsOnPictureX10)
{
    rec().zoom = 1;
    Script s;
    s.click(21, 9).right();
    run(s, zu_voxem_drawpoint);
    EXPECT_EQ(changed(kBlack), (Points{{10, 4}}));
}

TEST_F(VoxemDraw, TheColourTestOfTheFills)
{
    struct Case {
        int32_t diff[4];
        int32_t precision;
        int32_t match;
    };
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
    s.hold(4, 4, 3).at(4, 4).right();
    run(s, zu_voxem_drawfill);
    EXPECT_EQ(pixel(0, 0).r, 30);
    EXPECT_EQ(pixel(31, 31).r, 30);
}

TEST_F(VoxemDraw, WithOnlyTheRedChannelOnDrawingWhiteChangesRedAlone)
{
    rec().viewflag = ZU_VOXEM_RED;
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
    zu_tbitmap* b = zu_voxem_close();
    for (auto tool : {zu_voxem_drawpoint, zu_voxem_drawline, zu_voxem_drawbox, zu_voxem_drawfill}) tool();
    EXPECT_TRUE(changed(kBlack, b).empty());
    zu_bitmap_free(b);
}

}  // namespace voxemdrawtest
