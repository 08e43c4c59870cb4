// The software rasteriser's set-up, depth buffer and untextured fillers:
// edge walk, fan, mip choice, dispatch, wire lines, clear; depth spans;
// dither, blends and the Gouraud step.
#include <cmath>

#include "raster_testutil.h"
#include "zu_eng3d.h"

namespace {

class RasterSetupTest : public RasterTest {};

// Takes plain colours from 0 to 255 and plain texture coordinates, and passes them on as the
// set-up wants them: colours in 16.16 fixed point, and every attribute already multiplied by q.
// Red 255 at q 0.5 goes in as 255 * 65536 * 0.5 = 8355840.
void vertex(float x, float y, float q = 1.0f, float r = 0, float g = 0, float b = 0, float u = 0, float v = 0)
{
    zu_render_polygonvertex(x, y, q, r * 65536.0f * q, g * 65536.0f * q, b * 65536.0f * q, u * q, v * q);
}

// ---------------------------------------------------------------- set-up

TEST_F(RasterSetupTest, AnEdgeWalksRowsUpToTheLastWithStepsOverRowsPlusOne)
{
    install();
    const float a[7] = {0, 1, 2, 3, 4, 5, 6};
    const float b[7] = {50, 11, 22, 33, 44, 55, 66};
    // Row 14 is cleared so that the check after the loop can tell an unwritten end row from a
    // value left by earlier use.
    ptr_teng3d.span[14] = zu_trenderedge{};
    ptr_trenderdeltamipmap.nbedge = 0;
    // Rows 10 to 14 are four apart, so the step is a fifth of the difference: x runs 0, 10, 20, 30
    // on rows 10 to 13 and never reaches 50.
    zu_render_polygonline(14, 10, 1, b, a);  // upward as given: the ends are exchanged
    EXPECT_EQ(ptr_trenderdeltamipmap.nbedge, 1);
    for (int32_t k = 0; k < 4; ++k) {
        const zu_trenderedge& e = ptr_teng3d.span[10 + k];
        float x = a[0], step = (b[0] - a[0]) * (1.0f / 5.0f);
        // The step is added k times, not multiplied by k, because the next check compares floats
        // exactly and the two ways can round differently.
        for (int32_t i = 0; i < k; ++i) x += step;
        EXPECT_EQ(e.x[1], x) << k;
        EXPECT_NEAR(e.x[1], k * 50.0f / 5.0f, 1e-4f);
        // v is the last of the seven floats of an end, here 6 and 66, so it grows by 12 a row.
        EXPECT_NEAR(e.v[1], 6.0f + k * 60.0f / 5.0f, 1e-4f);
        EXPECT_EQ(e.x[0], 0.0f);  // the other side untouched
    }
    // The lower end's row is exclusive and still holds the cleared value.
    EXPECT_EQ(ptr_teng3d.span[14].x[1], 0.0f);
    // A horizontal edge writes nothing.
    ptr_teng3d.span[20] = zu_trenderedge{};
    zu_render_polygonline(20, 20, 0, a, b);
    EXPECT_EQ(ptr_teng3d.span[20].x[0], 0.0f);
}

TEST_F(RasterSetupTest, TrianglesFillRowsFirstToEndMinusOneInFanOrder)
{
    install();
    zu_render_polygonshader(nullptr, 255, 2, 1);
    zu_render_polygonbegin(3);
    vertex(0, 3, 1, 255, 255, 255);
    vertex(30, 3);
    vertex(0, 8);
    // No polygonend has been called yet: the triangle is set up and filled as soon as its third
    // vertex arrives.
    EXPECT_EQ(ptr_trenderpolygon.firsty, 3);
    EXPECT_EQ(ptr_trenderpolygon.endy, 8);
    for (int32_t y = 0; y < 12; ++y) EXPECT_EQ(pix(0, y) != 0, y >= 3 && y <= 7) << y;

    // (0,0), (10,10), (0,10): the downward edge into side 0, the upward into side 1.
    zu_render_polygonshader(nullptr, 255, 0, 1);
    // Mode 0 fills nothing, so the edge table can be read as the set-up left it. The edge from (0,
    // 0) to (10, 10) steps by 10/11, which puts row 5 at about 4.545. The edge along y = 10 is
    // horizontal and adds no rows.
    zu_render_polygonbegin(3);
    vertex(0, 0);
    vertex(10, 10);
    vertex(0, 10);
    EXPECT_NEAR(ptr_teng3d.span[5].x[0], 5 * 10.0f / 11.0f, 1e-4f);
    EXPECT_EQ(ptr_teng3d.span[5].x[1], 0.0f);
    EXPECT_EQ(ptr_trenderpolygon.nbvertex, 3);
}

TEST_F(RasterSetupTest, AFourVertexPolygonIsTheTwoTrianglesOfItsFan)
{
    install();
    const float p[4][2] = {{2, 2}, {40, 5}, {45, 40}, {4, 30}};
    // Draws the listed corners as one polygon. Colour and q are the same at every corner, so a
    // difference between the two pictures can only come from how the fan covers its pixels and
    // interpolates.
    auto draw = [&](std::initializer_list<int> order) {
        zu_render_polygonshader(nullptr, 255, 2, 1);
        zu_render_polygonbegin(int32_t(order.size()));
        for (int i : order) vertex(p[i][0], p[i][1], 0.5f, 200, 100, 50);
        zu_render_polygonend();
    };
    zu_render_zbufferreset();
    fillframe(0);
    draw({0, 1, 2, 3});
    // The picture is copied, two bytes a pixel, because the second drawing reuses the same frame.
    std::vector<uint8_t> whole(frame(), frame() + size_t(w_) * h_ * 2);
    // Depth is reset along with the frame, so that the second drawing starts from the same state
    // as the first.
    zu_render_zbufferreset();
    fillframe(0);
    draw({0, 1, 2});
    // Both triangles start at corner 0 and share the diagonal from 0 to 2, which is the order in
    // which a fan splits the four corners.
    draw({0, 2, 3});
    EXPECT_EQ(0, std::memcmp(whole.data(), frame(), whole.size()));
}

TEST_F(RasterSetupTest, MipLevelFollowsTheMiddleRowMeasure)
{
    // The frame must be wide enough for the 300 pixel case; the default size is not relied on.
    install(640, 64);
    RasterTexture tex(ZU_RENDER_FORMAT16, {256, 128, 64}, [](int32_t, int32_t) { return 0; });
    const struct {
        float width;
        float measure;  // pixels per texture width
        int32_t level;
    } cases[] = {
        {300, 300, 0},  // 256 fits
        {100, 100, 2},  // 64 is the first at most 100
        {10, 10, 2},    // none fits: the last
        {1.5f, 1.5f, 0}, // middle row narrower than 2: level 0
    };
    for (const auto& c : cases) {
        zu_render_polygonshader(&tex.material, 255, 0, 1);  // null mode: set-up only
        zu_render_polygonbegin(3);
        // One texture width is 16777216 in u. A triangle 100 wide with measure 100 thus spans the
        // texture once, and its middle row, about half as wide, covers about half of it, so the
        // ratio that picks the level is the same on that row.
        const float u = 16777216.0f * c.width / c.measure;
        vertex(0, 0, 1, 0, 0, 0, 0, 0);
        vertex(0, 40, 1, 0, 0, 0, 0, 0);
        vertex(c.width, 40, 1, 0, 0, 0, u, u);
        EXPECT_EQ(ptr_trenderdeltamipmap.level, c.level) << c.measure;
    }
    // A side 1 left of side 0 is a negative width: level 0.
    zu_render_polygonbegin(3);
    // The shader from the loop's last pass is still set. Going by size alone, 100 texture widths
    // over 300 pixels are 3 pixels each, which would pick the last level, so level 0 shows that
    // the sign of the width decides.
    vertex(300, 0);
    vertex(300, 40);
    vertex(0, 40, 1, 0, 0, 0, 16777216.0f * 100, 0);
    EXPECT_EQ(ptr_trenderdeltamipmap.level, 0);
}

TEST_F(RasterSetupTest, ModesOutsideTheTableDrawNothingButKeepTheVertices)
{
    install();
    // The drawing modes run from 1 to 25; these values lie just outside both ends and far beyond.
    for (int32_t mode : {26, -1, 0, 1000}) {
        fillframe(0);
        zu_render_polygonshader(nullptr, 255, mode, 1);
        zu_render_polygonbegin(3);
        vertex(1, 1, 1, 255, 255, 255);
        vertex(30, 2, 1, 255, 255, 255);
        vertex(5, 30, 1, 255, 255, 255);
        zu_render_polygonend();
        EXPECT_EQ(ptr_trenderpolygon.nbvertex, 3);
        // The last vertex is kept as the previous one even though no filler ran; its x is 5.
        EXPECT_EQ(ptr_trenderpolygon.previous[0], 5.0f);
        for (int32_t y = 0; y < h_; ++y)
            for (int32_t x = 0; x < w_; ++x) ASSERT_EQ(pix(x, y), 0) << mode;
    }
    // A textured mode without a software texture draws nothing either.
    zu_tmaterial3d bare{};
    // The material is all zero, so it has no loaded texture behind it. The frame is still clear
    // from the loop's last pass.
    zu_render_polygonshader(&bare, 255, 12, 1);
    zu_render_polygonbegin(3);
    vertex(1, 1, 1, 255, 255, 255);
    vertex(30, 2, 1, 255, 255, 255);
    vertex(5, 30, 1, 255, 255, 255);
    EXPECT_EQ(pix(6, 6), 0);
}

TEST_F(RasterSetupTest, WireframeDrawsWhiteLinesRelativeToTheClipBox)
{
    install();
    zu_eng3d_setclipping(10, 50, 10, 50, 32767);
    zu_eng3d_switchtowireframe();
    fillframe(0);
    // Mode 12 is asked for, but the wireframe switch puts mode 1 in its place.
    zu_render_polygonshader(nullptr, 255, 12, 1);
    EXPECT_EQ(ptr_trenderpolygon.render, 1);
    zu_render_polygonbegin(3);
    // The vertices are almost black, so white pixels can only come from the wire drawing ignoring
    // their colour.
    vertex(20, 20, 1, 10, 10, 10);
    vertex(40, 20, 1, 10, 10, 10);
    vertex(20, 40, 1, 10, 10, 10);
    zu_render_polygonend();
    EXPECT_EQ(pix(30, 20), 0xFFFF);  // the first line, at its own place
    EXPECT_EQ(pix(20, 30), 0xFFFF);  // the closing line
    EXPECT_EQ(pix(25, 25), 0);       // no fill
}

TEST_F(RasterSetupTest, DepthTestedWireLines)
{
    install();
    // Points, not pixels: n + 1 points stepping by less than a pixel may
    // share one, and the last stays one step short of the second end.
    const struct {
        float x0, y0, x1, y1;
        // The number of distinct pixels. From (0, 0) to (10, 3) the 11 points step by 10/11 in x:
        // 0, 0.91, 1.82 and so on to 9.09. The first two share column 0, which leaves 10 pixels.
        int32_t pixels;
        // One pixel the line must cover and one it must leave clear.
        int32_t onx, ony, offx, offy;
    } cases[] = {
        {5, 5, 5.5f, 5.2f, 1, 5, 5, 6, 5},
        {0, 0, 10, 3, 10, 0, 0, 10, 3},   // 11 points
        {3, 10, 3, 0, 10, 3, 0, 3, 10},   // drawn from the upper end
    };
    for (const auto& c : cases) {
        zu_render_zbufferreset();
        fillframe(0);
        zu_render_wire16(255, 255, 255, c.x0, c.y0, 1.0f, c.x1, c.y1, 1.0f);
        int32_t n = 0;
        for (int32_t y = 0; y < h_; ++y)
            for (int32_t x = 0; x < w_; ++x) n += pix(x, y) == 0xFFFF;
        EXPECT_EQ(n, c.pixels) << c.x1;
        EXPECT_EQ(pix(c.onx, c.ony), 0xFFFF);
        EXPECT_EQ(pix(c.offx, c.offy), 0);
    }
    // An end at xmax + 1 is pulled back onto xmax; a farther line is hidden.
    zu_render_zbufferreset();
    fillframe(0);
    zu_render_wire16(255, 0, 0, 63, 2, 1.0f, 64, 9, 1.0f);
    EXPECT_EQ(pix(63, 2), 0xF800);
    // Eight points step by 7/8 from row 2, so the last falls at 8.125 and row 8 is the lowest one
    // drawn.
    EXPECT_EQ(pix(63, 8), 0xF800);
    // A smaller q is farther away: the depth word is 512 / q, so this green line lies at 1024,
    // behind the red one at 512.
    zu_render_wire16(0, 255, 0, 63, 2, 0.5f, 64, 9, 0.5f);
    EXPECT_EQ(pix(63, 2), 0xF800);
    // Wire lines write depth as well as test it, and a hidden line leaves the word as it was.
    EXPECT_EQ(zword(63, 2), 512u);
    // Lines with coordinates that are not finite draw nothing.
    zu_render_wire16(255, 255, 255, NAN, 0, 1.0f, 10, 10, 1.0f);
    zu_render_wire16(255, 255, 255, 0, 0, 1.0f, INFINITY, 10, 1.0f);
}

TEST_F(RasterSetupTest, ClearFillsTheClipBox)
{
    install();
    // The order is left, right, top, bottom, and all four bounds are inclusive: (20, 30) is
    // cleared below, while (21, 30) and (4, 31) are not.
    zu_eng3d_setclipping(4, 20, 6, 30, 32767);
    const struct {
        int32_t r, g, b;
        // The two bytes of a pixel in memory order, low byte first. The colour (8, 4, 8) sets the
        // lowest bit of each channel, giving 0x0821, stored as 0x21 and then 0x08.
        uint8_t lo, hi;
    } cases[] = {{255, 255, 255, 0xFF, 0xFF}, {8, 4, 8, 0x21, 0x08}, {0, 0, 0, 0, 0}};
    for (const auto& c : cases) {
        fillframe(0x1234);
        zu_eng3d_setbackgroundcolor(c.r, c.g, c.b);
        zu_render_clearscreen();
        EXPECT_EQ(frame()[(6 * w_ + 4) * 2], c.lo);
        EXPECT_EQ(frame()[(6 * w_ + 4) * 2 + 1], c.hi);
        EXPECT_EQ(pix(20, 30), uint16_t(c.lo | c.hi << 8));
        EXPECT_EQ(pix(21, 30), 0x1234);
        EXPECT_EQ(pix(4, 31), 0x1234);
        EXPECT_EQ(pix(3, 6), 0x1234);
    }
}

// ---------------------------------------------------------------- depth buffer

TEST_F(RasterSetupTest, DepthSpansListVisibleSubSpans)
{
    install();
    for (int32_t y = 0; y < h_; ++y)
        for (int32_t x = 0; x < w_; ++x) ASSERT_EQ(zword(x, y), 0xFFFFFFFFu);
    zword(3, 2) = zword(4, 2) = 100;  // nearer than 512
    // Both ends of the span are inclusive, and the result is the number of visible pieces. Pixels
    // 3 and 4 are nearer than 512, so 0 to 9 splits into 0 to 2 and 5 to 9.
    EXPECT_EQ(zu_render_zbufferspanreadonly(0, 9, 2, 1.0f, 1.0f), 2);
    EXPECT_EQ(ptr_trenderzbufscan[0].left, 0);
    EXPECT_EQ(ptr_trenderzbufscan[0].right, 2);
    EXPECT_EQ(ptr_trenderzbufscan[1].left, 5);
    EXPECT_EQ(ptr_trenderzbufscan[1].right, 9);
    EXPECT_EQ(zword(0, 2), 0xFFFFFFFFu);  // read-only
    // The same test, now storing the new depth in the pixels that pass; the two nearer ones keep
    // their 100.
    EXPECT_EQ(zu_render_zbufferspan(0, 9, 2, 1.0f, 1.0f), 2);
    EXPECT_EQ(zword(0, 2), 512u);
    EXPECT_EQ(zword(3, 2), 100u);
    // Ties pass; one pixel is one sub-span.
    EXPECT_EQ(zu_render_zbufferspan(7, 7, 2, 1.0f, 1.0f), 1);
    EXPECT_EQ(ptr_trenderzbufscan[0].left, 7);
    EXPECT_EQ(ptr_trenderzbufscan[0].right, 7);
    // All hidden: 0, table and buffer untouched.
    ptr_trenderzbufscan[0] = {-5, -6};
    EXPECT_EQ(zu_render_zbufferspan(0, 9, 2, 0.5f, 0.5f), 0);
    EXPECT_EQ(ptr_trenderzbufscan[0].left, -5);
    EXPECT_EQ(zword(0, 2), 512u);
    // The depth steps over the pixel count: the last pixel stays short of dR.
    zu_render_zbufferreset();
    zu_render_zbufferspan(0, 3, 5, 1.0f, 0.5f);  // 512 .. 1024
    EXPECT_EQ(zword(0, 5), 512u);
    // Four pixels share the difference of 512, so the step is 128 and the last pixel has 512 + 3 *
    // 128 = 896.
    EXPECT_EQ(zword(3, 5), 896u);
    // Pixels outside the clip box are hidden.
    zu_eng3d_setclipping(10, 20, 0, 63, 32767);
    zu_render_zbufferreset();
    EXPECT_EQ(zu_render_zbufferspan(-100, 100, 5, 1.0f, 1.0f), 1);
    EXPECT_EQ(ptr_trenderzbufscan[0].left, 10);
    EXPECT_EQ(ptr_trenderzbufscan[0].right, 20);
    EXPECT_EQ(zu_render_zbufferspan(0, 5, 40, 1.0f, 1.0f), 0);
    EXPECT_EQ(zu_render_zbufferspan(0, 30, 64, 1.0f, 1.0f), 0);
    // Depth conversion saturates.
    EXPECT_EQ(zu_render_depthword(-3.0f), 0u);
    // The value is above the largest 32-bit word, so it stops at the far end; NaN goes there too,
    // while a negative depth goes to the near end. Values in range are truncated.
    EXPECT_EQ(zu_render_depthword(5e9f), 0xFFFFFFFFu);
    EXPECT_EQ(zu_render_depthword(NAN), 0xFFFFFFFFu);
    EXPECT_EQ(zu_render_depthword(1234.9f), 1234u);
}

TEST_F(RasterSetupTest, HardwareInstallHasNoDepthBufferAndAModeChangeRemakesIt)
{
    install(64, 64, 0x40);
    // The checks run only if the install really came up as hardware; where it fell back to
    // software there is nothing to test here.
    if (ptr_teng3d.flag & ZU_ENG3D_HARDWARE) {
        EXPECT_EQ(zu_render_zbuffer, nullptr);
        EXPECT_EQ(ptr_trenderzbufscan, nullptr);
    }
    zu_eng3d_uninstall();
    install(64, 48);
    EXPECT_EQ(ptr_teng3d.nbspan, 64);
    EXPECT_EQ(zu_render_zbufferwidth(), 64);
    zu_screen_insertmode(128, 96, 16, 0, nullptr, nullptr, "wii");
    zu_screen_setmode(128, 96, 16, -1, "");
    if (!zu_screen_getbuffer()) zu_screen_allocbuffer();
    EXPECT_EQ(ptr_teng3d.screenx, 128);
    // Two bytes a pixel, so 128 pixels make a pitch of 256.
    EXPECT_EQ(ptr_teng3d.pitch, 256);
    EXPECT_EQ(ptr_teng3d.nbspan, 128);
    EXPECT_EQ(zu_render_zbufferwidth(), 128);
    // The last word of the new size: index 12287 lies far beyond the 3072 words of the 64 x 48
    // mode, so this proves the buffer was both enlarged and cleared.
    EXPECT_EQ(zu_render_zbuffer[128 * 96 - 1], 0xFFFFFFFFu);
}

// ---------------------------------------------------------------- untextured

TEST_F(RasterSetupTest, FlatDitherColumnsAndSaturation)
{
    install();
    const struct {
        int32_t r, g, b;
        int32_t x;  // span start
        // The dither column depends on where the span starts as well as on the pixel. Pixel 2
        // takes column 3, adding 6 to red, in a span from 1, but column 0, adding nothing, in a
        // span from 2.
        uint16_t first, second;
    } cases[] = {
        {255, 255, 255, 0, 0xFFFF, 0xFFFF},
        {0, 0, 0, 0, 0, 0},  // dither alone never survives packing
        // row 0: column 2 (red/blue 2, green 1) for x = 1; column 0 for x = 2
        {6, 3, 6, 1, uint16_t((8 & 0xF8) << 8 | (4 & 0xFC) << 3 | 8 >> 3), uint16_t(((6 + 6) & 0xF8) << 8 | ((3 + 2) & 0xFC) << 3 | (6 + 6) >> 3)},
        {6, 3, 6, 2, uint16_t((6 & 0xF8) << 8 | (3 & 0xFC) << 3 | 6 >> 3), uint16_t(((6 + 4) & 0xF8) << 8 | ((3 + 2) & 0xFC) << 3 | (6 + 4) >> 3)},
    };
    for (const auto& c : cases) {
        zu_render_zbufferreset();
        fillframe(0x5555);
        // The row's two sides and the polygon's state are set directly, so the filler is tested
        // without the edge walk or the fan.
        row(0, float(c.x), 20);
        poly(0, 1, 255, c.r, c.g, c.b);
        zu_render_flat16();
        EXPECT_EQ(pix(c.x, 0), c.first) << c.r << " at " << c.x;
        EXPECT_EQ(pix(c.x + 1, 0), c.second) << c.r << " at " << c.x;
        EXPECT_EQ(pix(20, 0), 0x5555);  // the right x is not drawn
        EXPECT_EQ(zword(c.x, 0), 512u);
    }
}

// Channel results on row 0, column 0 (dither 0) and column 1 (red 4, green 2).
TEST_F(RasterSetupTest, BlendFormulas)
{
    install();
    // Packs to 5-6-5 by dropping low bits, without dither. That matches what the fillers store at
    // pixel 0 of row 0, where the dither is 0.
    auto rgb = [](int32_t r, int32_t g, int32_t b) {
        return uint16_t((r & 0xF8) << 8 | (g & 0xFC) << 3 | b >> 3);
    };
    const struct {
        void (*filler)();
        int32_t alpha;
        int32_t src;
        uint16_t dest;
        // Blending divides by 256: 200 at alpha 128 gives 100, and at 254 gives 198. Alpha 255 is
        // taken as opaque and keeps the full 200. Multiplying treats 128 as one, so 200 stays 200,
        // while 255 nearly doubles it and saturates to white.
        uint16_t want0;
        // Depth is written only by the opaque cases, the plain filler and alpha 255; the plain
        // filler ignores its alpha of 3. The other blends leave the depth word as reset.
        bool writesdepth;
    } cases[] = {
        {zu_render_flattrans16, 128, 200, 0, rgb(100, 100, 100), false},
        {zu_render_flattrans16, 255, 200, 0, rgb(200, 200, 200), true},
        {zu_render_flattrans16, 254, 200, 0, rgb(198, 198, 198), false},
        {zu_render_flatsub16, 255, 255, rgb(100, 100, 100), 0, false},
        {zu_render_flatsub16, 255, 0, rgb(96, 96, 96), rgb(96, 96, 96), false},
        {zu_render_flatmul16, 255, 128, rgb(200, 200, 200), rgb(200, 200, 200), false},
        {zu_render_flatmul16, 255, 255, rgb(200, 200, 200), 0xFFFF, false},
        {zu_render_flatadd16, 255, 100, rgb(96, 96, 96), rgb(196, 196, 196), false},
        {zu_render_flat16, 3, 100, 0, rgb(100, 100, 100), true},
    };
    for (const auto& c : cases) {
        zu_render_zbufferreset();
        fillframe(c.dest);
        row(0, 0, 10);
        poly(0, 1, c.alpha, c.src, c.src, c.src);
        c.filler();
        EXPECT_EQ(pix(0, 0), c.want0) << c.src << " alpha " << c.alpha;
        EXPECT_EQ(zword(0, 0) == 512u, c.writesdepth) << c.src;
    }
    // Alpha 0 draws nothing and leaves depth alone.
    zu_render_zbufferreset();
    fillframe(0x1111);
    row(0, 0, 10);
    poly(0, 1, 0, 200, 200, 200);
    zu_render_flattrans16();
    zu_render_gourtrans16();
    EXPECT_EQ(pix(0, 0), 0x1111);
    EXPECT_EQ(zword(0, 0), 0xFFFFFFFFu);
}

TEST_F(RasterSetupTest, GouraudStepsByTheFloatQuotient)
{
    install();
    const float c0[3] = {0, 50, 50}, c1[3] = {255, 50, 50};
    zu_render_zbufferreset();
    fillframe(0);
    row(0, 0, 10, 1.0f, 1.0f, c0, c1);
    poly(0, 1);
    zu_render_gour16();
    // The divisor is the width plus one, and the quotient is truncated to 16.16. The step is
    // 1519243, about 23.18 a pixel, so pixel 9 has red 208 before dither and the right side's 255
    // is never reached.
    const int32_t step = int32_t(255.0f * 65536.0f / 11.0f);
    for (int32_t x = 0; x < 10; ++x) {
        const int32_t red = (step * x) >> 16;
        // The first index picks the table, 0 for red and blue and 1 for green; the second is the
        // row. The span starts at 0, so the column is simply x & 3.
        const int32_t dr = zu_render_ditheringmatrix[0][0][x & 3], dg = zu_render_ditheringmatrix[1][0][x & 3];
        const int32_t r = std::min(255, red + dr), g = 50 + dg, b = 50 + dr;
        EXPECT_EQ(pix(x, 0), uint16_t((r & 0xF8) << 8 | (g & 0xFC) << 3 | b >> 3)) << x;
    }
    // Equal side colours draw the constant colour; sides exchanged draw the same.
    const float k[3] = {80, 160, 240};
    fillframe(0);
    zu_render_zbufferreset();
    // Side 0 is at 12 and side 1 at 2, yet pixels 2 to 11 are drawn: the smaller x becomes the
    // start, and the larger one stays exclusive.
    row(1, 12, 2, 1.0f, 1.0f, k, k);
    poly(1, 2);
    zu_render_gour16();
    // The dither here adds 6 to red and blue and 2 to green, turning 80, 160, 240 into 86, 162,
    // 246.
    EXPECT_EQ(pix(2, 1), uint16_t((86 & 0xF8) << 8 | (162 & 0xFC) << 3 | 246 >> 3));  // row 1, column 0
    EXPECT_EQ(pix(12, 1), 0);
}

}  // namespace

namespace {

// Vertices that rounding or broken data put off the clip box, or that are not
// finite, never write outside the frame, depth buffer or edge table (the
// sanitizers watch), and nothing outside the clip box changes.
TEST_F(RasterSetupTest, VerticesOffTheBoxStayInside)
{
    install(48, 40);
    // The box leaves a margin of frame on all four sides, so a write that strays past the clip box
    // but stays in the buffer is still noticed.
    zu_eng3d_setclipping(8, 39, 4, 35, 32767);
    RasterTexture tex(ZU_RENDER_FORMAT8, {16, 8, 4, 2, 1}, [](int32_t, int32_t i) { return i; });
    // Besides huge and non-finite values, the list has some that straddle the limits: 7.99 is just
    // left of the box, 39.99 is in its last column, and 40 is one past it.
    const float bad[] = {-1e9f, -50.0f, -0.5f, 0.0f, 7.99f, 39.99f, 40.0f, 41.0f, 1e9f, NAN, INFINITY, -INFINITY};
    const int32_t nbad = int32_t(sizeof bad / sizeof bad[0]);
    uint32_t s = 1;
    auto pick = [&]() {
        // A small generator with a fixed seed, so a failing run can be repeated; the index comes
        // from the higher bits, since the low bits of such a generator repeat quickly.
        s = s * 1103515245u + 12345u;
        return bad[(s >> 16) % uint32_t(nbad)];
    };
    for (int32_t mode = 1; mode <= 25; ++mode) {
        for (int32_t i = 0; i < 30; ++i) {
            zu_render_zbufferreset();
            fillframe(0x2222);
            zu_render_polygonshader(&tex.material, 128, mode, 1);
            zu_render_polygonbegin(4);
            for (int32_t k = 0; k < 4; ++k) {
                // Every third polygon gets broken q values as well. The others keep 0.5, so that
                // bad positions are also tried with a usable depth.
                const float q = (i % 3 == 0) ? pick() : 0.5f;
                // This bypasses the vertex helper, so the colours and texture coordinates reach
                // the set-up raw, without being scaled by q.
                zu_render_polygonvertex(pick(), pick(), q, 200 * 65536.0f * q, pick(), 7e6f, pick(), 1e7f);
            }
            zu_render_polygonend();
            for (int32_t y = 0; y < h_; ++y)
                for (int32_t x = 0; x < w_; ++x)
                    if (x < 8 || x > 39 || y < 4 || y > 35) {
                        // Only the margin is checked; what such polygons draw inside the box is
                        // left open.
                        ASSERT_EQ(pix(x, y), 0x2222) << mode << " " << i << " at " << x << "," << y;
                        ASSERT_EQ(zword(x, y), 0xFFFFFFFFu) << mode;
                    }
        }
    }
}

}  // namespace
