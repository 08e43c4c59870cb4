// The fast paths of the drawing module against the straightforward loops of
// the same formulas (zu_plaindraw.h) on random pictures: the alpha blits onto
// the screen and between 16- and 32-bit bitmaps, the blits of modes 2 to 7
// from 16-bit pictures onto the screen, the zooms and the rotozooms onto
// bitmaps and onto the screen, and the fast 8-bit conversion. Every byte must
// agree.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "test_screen_util.h"
#include "zu_driver.h"
#include "zu_math.h"
#include "zu_numeric.h"
#include "zu_plaindraw.h"

namespace {

// Runs each drawing call twice from the same start: a helper loop draws into a copy of the target
// taken beforehand, then the library draws on the real target, and the two results are compared.
// The copy has to be taken after the random fill and before the library call. The helper loops get
// modulators already normalised and a mode already reduced, while the library gets the raw values
// and must do both steps itself. Random choices all come from the fixture's one generator, so the
// order of draws within a test decides its cases. The 8-bit conversion test has no target; there
// the helper writes to separate buffers first, because the library converts the picture in place.
class FastPaths : public ScreenTest {
protected:
    // The seed is fixed and GoogleTest builds a new fixture for each test, so a test's cases do
    // not depend on which tests ran before it. An added or removed draw shifts the cases after it
    // in the same test. The distribution's algorithm and the evaluation order of function
    // arguments, as in make(any(..), any(..), ..), are left open by C++, so another toolchain may
    // produce other pictures from this seed.
    std::mt19937 rng{20261213};
    // Both ends are included, and lo must not exceed hi.
    int32_t any(int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); }
    // A random zoom of a srcw x srch source onto a dstw x dsth destination: a
    // source rectangle that may reach past the source on any side, stretched
    // or shrunk over a destination rectangle that may leave the destination on
    // any side; the sizes always differ on one axis at least.
    struct ZoomCase {
        // The first four are the destination rectangle, the last four the source rectangle, the
        // same order in which the zoom calls take them.
        int32_t x, y, w, h, sx, sy, sw, sh;
        std::string text() const
        {
            return "at " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) + "x" +
                   std::to_string(h) + " from " + std::to_string(sx) + "," + std::to_string(sy) + " " +
                   std::to_string(sw) + "x" + std::to_string(sh);
        }
    };
    ZoomCase zoomcase(int32_t srcw, int32_t srch, int32_t dstw, int32_t dsth)
    {
        ZoomCase c{};
        do {
            // Up to twice the destination size, so a rectangle can cover the destination entirely
            // and stick out on both sides.
            c.w = any(1, 2 * dstw);
            c.h = any(1, 2 * dsth);
            // Keeps at least one column inside the destination: a width of 5 gives x from -2, so
            // columns 0 to 2 are still covered, and a width of 1 gives x from 0. The next line
            // does the same for rows.
            c.x = any(-c.w / 2, dstw - 1);
            c.y = any(-c.h / 2, dsth - 1);
            c.sw = any(1, srcw + 4);
            c.sh = any(1, srch + 4);
            // With the sizes above, a source rectangle can lie partly or wholly outside the
            // source: sx -3 with sw 3 covers columns -3 to -1 only, and for a source 10 wide, sx 5
            // with sw 14 runs up to column 18.
            c.sx = any(-3, srcw / 2);
            c.sy = any(-3, srch / 2);
        } while (c.w == c.sw && c.h == c.sh);
        return c;
    }
    // Random bytes; on 32 bits every fourth alpha is 0 or 255, the
    // coverages the fast rows must get right without a test.
    void fill(zu_tbitmap* b)
    {
        // Rounds the bits up to whole bytes, so depths 12 and 15 both take 2 bytes and 24 takes 3.
        const int32_t bpp = (b->bitpixel + 7) / 8;
        // Rows are taken as packed with no padding between them; the comparisons in the tests
        // count bytes the same way.
        const int64_t n = int64_t(b->sizex) * b->sizey * bpp;
        for (int64_t i = 0; i < n; i++) b->picture[i] = static_cast<uint8_t>(any(0, 255));
        // Alpha is the first byte of a 32-bit pixel. A step of 16 bytes is four pixels, so pixels
        // 0, 4, 8 and so on get an extreme alpha, and the others keep their random one.
        if (bpp == 4)
            for (int64_t i = 0; i < n; i += 16) b->picture[i] = any(0, 1) ? 255 : 0;
    }
};

// Modulators as the caller gives them: full, zero alpha, half, over 192, out of range.
struct Modulators {
    int32_t a, r, g, b;
};
// The tests hand these to the library as they stand, so the row with 300 and -5 also checks that
// the library brings values into range the way normblit does.
const Modulators kModulators[] = {{255, 255, 255, 255}, {0, 255, 255, 255}, {128, 64, 200, 255},
                                  {193, 192, 300, -5},  {255, 10, 0, 255},  {1, 1, 1, 1}};

// The mode a blit really draws: 11 with red, green and blue full is 10, and
// with alpha 0 nothing (-1).
int32_t reduced(int32_t mode, const zu_plain::argb& m)
{
    // Mode 10 passes through even with alpha 0, so the plain loop still runs for it and the
    // library must agree with its result.
    if (mode != 11) return mode;
    // Must come before the colour test: alpha 0 with full colours means nothing is drawn, not mode
    // 10.
    if (m.a == 0) return -1;
    return m.r >= 255 && m.g >= 255 && m.b >= 255 ? 10 : 11;
}

// The plain loop does no clipping of its own, so the test cuts the rectangle to the screen and
// moves the source start to match, while the library gets the uncut position.
TEST_F(FastPaths, ScreenAlphaBlitsMatchThePlainLoop)
{
    // Positions: inside, clipped left and top, clipped right and bottom.
    const int32_t places[][2] = {{3, 2}, {-5, -3}, {W - 9, H - 7}};
    for (int32_t depth : {16, 32})
        for (int32_t mode : {10, 11})
            for (const Modulators& mod : kModulators)
                for (const auto& at : places) {
                    SCOPED_TRACE("depth " + std::to_string(depth) + " mode " + std::to_string(mode) + " m " +
                                 std::to_string(mod.a) + "," + std::to_string(mod.r) + " at " + std::to_string(at[0]));
                    zu_tbitmap* src = make(any(1, 30), any(1, 20), depth);
                    fill(src);
                    // A fresh random background for each case makes blending with the old pixels
                    // count, and keeps a mismatch in one case from spoiling the next.
                    for (int32_t i = 0; i < W * H * 2; i++) bytes()[i] = static_cast<uint8_t>(any(0, 255));
                    std::vector<uint8_t> want(bytes(), bytes() + W * H * 2);
                    const zu_plain::argb m{zu_plain::normblit(mod.a), zu_plain::normblit(mod.r),
                                           zu_plain::normblit(mod.g), zu_plain::normblit(mod.b)};
                    // When this is -1, or the clipped rectangle is empty, want stays the plain
                    // background, and the test then requires that the library leaves the screen
                    // untouched.
                    const int32_t real = reduced(mode, m);
                    // The plain loop draws the clipped rectangle.
                    const int32_t x0 = std::max(0, at[0]), y0 = std::max(0, at[1]);
                    // A picture 30 wide at x -5 gives x0 0 and x1 25, so 25 columns are drawn
                    // starting at source column 5. One that is 5 wide or less gives x1 at most 0,
                    // and nothing is drawn.
                    const int32_t x1 = std::min(W, at[0] + src->sizex), y1 = std::min(H, at[1] + src->sizey);
                    // The last argument of the plain loops is true whenever the target is the
                    // screen and false for bitmaps; a new test has to follow this.
                    if (real >= 0 && x0 < x1 && y0 < y1)
                        zu_plain::alphablit(want.data(), W, 16, x0, y0, src->picture, src->sizex, depth, x0 - at[0],
                                            y0 - at[1], x1 - x0, y1 - y0, real, m, true);
                    zu_screen_drawbitmap(at[0], at[1], src, mode, mod.a, mod.r, mod.g, mod.b);
                    EXPECT_TRUE(screenis([&](int32_t x, int32_t y) {
                        // Screen pixels are 16 bits with the low byte first: bytes 34 12 in hex
                        // make the pixel 1234.
                        return static_cast<uint16_t>(want[(y * W + x) * 2] | (want[(y * W + x) * 2 + 1] << 8));
                    }));
                }
}

TEST_F(FastPaths, BitmapAlphaBlitsMatchThePlainLoop)
{
    for (int32_t sdepth : {16, 32})
        for (int32_t ddepth : {16, 32})
            for (int32_t mode : {10, 11})
                for (const Modulators& mod : kModulators) {
                    SCOPED_TRACE("depths " + std::to_string(sdepth) + ">" + std::to_string(ddepth) + " mode " +
                                 std::to_string(mode) + " m " + std::to_string(mod.a) + "," + std::to_string(mod.r));
                    zu_tbitmap* src = make(any(1, 40), any(1, 12), sdepth);
                    // The target size is fixed at 37 x 11, and the numbers are repeated in the
                    // byte count, the clipping and the plain loop below, so they must be changed
                    // together.
                    zu_tbitmap* dst = make(37, 11, ddepth);
                    fill(src);
                    fill(dst);
                    // Can leave the target on either side: a source 40 wide at x -3 ends exactly
                    // at 37, so columns 3 to 39 of it fill the full width.
                    const int32_t x = any(-8, 30), y = any(-4, 8);
                    // Inside this test the name hides the fixture's bytes(), which gives the
                    // screen memory. For 16 bits it is 814 bytes, for 32 bits 1628.
                    const int32_t bytes = 37 * 11 * ddepth / 8;
                    std::vector<uint8_t> want(dst->picture, dst->picture + bytes);
                    const zu_plain::argb m{zu_plain::normblit(mod.a), zu_plain::normblit(mod.r),
                                           zu_plain::normblit(mod.g), zu_plain::normblit(mod.b)};
                    const int32_t real = reduced(mode, m);
                    const int32_t x0 = std::max(0, x), y0 = std::max(0, y);
                    const int32_t x1 = std::min(37, x + src->sizex), y1 = std::min(11, y + src->sizey);
                    if (real >= 0 && x0 < x1 && y0 < y1)
                        zu_plain::alphablit(want.data(), 37, ddepth, x0, y0, src->picture, src->sizex, sdepth, x0 - x,
                                            y0 - y, x1 - x0, y1 - y0, real, m, false);
                    zu_bitmap_drawbitmap(dst, x, y, src, mode, mod.a, mod.r, mod.g, mod.b);
                    // The whole target is compared, so a write outside the clipped rectangle fails
                    // the test as well.
                    EXPECT_EQ(std::vector<uint8_t>(dst->picture, dst->picture + bytes), want);
                }
}

// The pictures' depths and modes of the 2D zoom and rotozoom cases: copies
// between equal depths (each stored layout), the alpha modes between 16- and
// 32-bit pictures.
struct BitmapDepths {
    int32_t mode, sdepth, ddepth;
};
// Each row is mode, source depth, target depth; {10, 16, 32} blends a 16-bit source onto a 32-bit
// target.
const BitmapDepths kBitmapDepths[] = {{0, 12, 12},  {0, 15, 15},  {0, 16, 16},  {0, 24, 24},  {0, 32, 32},
                                      {10, 16, 16}, {10, 16, 32}, {10, 32, 16}, {10, 32, 32}, {11, 16, 16},
                                      {11, 16, 32}, {11, 32, 16}, {11, 32, 32}};

// Unlike the alpha blit tests, the rectangles go to the plain loop uncut, since zu_plain::zoom
// also receives the sizes of both pictures.
TEST_F(FastPaths, BitmapZoomMatchesThePlainLoop)
{
    for (const BitmapDepths& dd : kBitmapDepths)
        for (const Modulators& mod : kModulators)
            for (int32_t round = 0; round < 6; round++) {
                zu_tbitmap* src = make(any(1, 40), any(1, 30), dd.sdepth);
                zu_tbitmap* dst = make(any(1, 60), any(1, 50), dd.ddepth);
                fill(src);
                fill(dst);
                // Drawn after both pictures exist, because the ranges depend on their sizes.
                const ZoomCase c = zoomcase(src->sizex, src->sizey, dst->sizex, dst->sizey);
                SCOPED_TRACE("mode " + std::to_string(dd.mode) + " depths " + std::to_string(dd.sdepth) + ">" +
                             std::to_string(dd.ddepth) + " m " + std::to_string(mod.a) + "," + std::to_string(mod.r) +
                             " " + c.text());
                const size_t bytes = size_t(dst->sizex) * dst->sizey * zu_plain::bytesper(dd.ddepth);
                std::vector<uint8_t> want(dst->picture, dst->picture + bytes);
                const zu_plain::argb m{zu_plain::normblit(mod.a), zu_plain::normblit(mod.r),
                                       zu_plain::normblit(mod.g), zu_plain::normblit(mod.b)};
                // Mode 0 comes back as 0 whatever the modulators are, so for the copying rows -1
                // never occurs.
                const int32_t real = reduced(dd.mode, m);
                if (real >= 0)
                    zu_plain::zoom({want.data(), dst->sizex, dst->sizey, dd.ddepth}, c.x, c.y, c.w, c.h,
                                   {src->picture, src->sizex, src->sizey, dd.sdepth}, c.sx, c.sy, c.sw, c.sh, real, m,
                                   false);
                zu_bitmap_drawbitmapzoom(dst, c.x, c.y, c.w, c.h, c.sx, c.sy, c.sw, c.sh, src, dd.mode, mod.a, mod.r,
                                         mod.g, mod.b);
                EXPECT_EQ(std::vector<uint8_t>(dst->picture, dst->picture + bytes), want);
            }
}

// The mode a blit of modes 2 to 7 really draws: a modulated mode with red,
// green and blue full is its plain twin, mode 3 with all three 0 nothing (-1).
int32_t reducedmode(int32_t mode, const zu_plain::argb& m)
{
    // Only mode 3 has this case; modes 5 and 7 with all three colours 0 keep their mode.
    if (mode == 3 && m.r == 0 && m.g == 0 && m.b == 0) return -1;
    // The plain twin is one lower: 3 becomes 2, 5 becomes 4 and 7 becomes 6. Alpha is not looked
    // at, so a modulator of alpha 0 with full colours reduces in the same way.
    if ((mode == 3 || mode == 5 || mode == 7) && m.r >= 255 && m.g >= 255 && m.b >= 255) return mode - 1;
    return mode;
}

// Clips as the alpha blit test does, but reduces the mode with reducedmode, because reduced would
// pass modes 2 to 7 through unchanged.
TEST_F(FastPaths, ScreenModeBlitsFromSixteenBitsMatchThePlainLoop)
{
    const int32_t places[][2] = {{3, 2}, {-5, -3}, {W - 9, H - 7}};
    for (int32_t mode = 2; mode <= 7; mode++)
        for (const Modulators& mod : kModulators)
            for (const auto& at : places) {
                SCOPED_TRACE("mode " + std::to_string(mode) + " m " + std::to_string(mod.a) + "," +
                             std::to_string(mod.r) + "," + std::to_string(mod.g) + " at " + std::to_string(at[0]));
                zu_tbitmap* src = make(any(1, 40), any(1, 20), 16);
                fill(src);
                for (int32_t i = 0; i < W * H * 2; i++) bytes()[i] = static_cast<uint8_t>(any(0, 255));
                std::vector<uint8_t> want(bytes(), bytes() + W * H * 2);
                const zu_plain::argb m{zu_plain::normblit(mod.a), zu_plain::normblit(mod.r),
                                       zu_plain::normblit(mod.g), zu_plain::normblit(mod.b)};
                // Here too -1 leaves want as the background, so the library must not change the
                // screen.
                const int32_t real = reducedmode(mode, m);
                const int32_t x0 = std::max(0, at[0]), y0 = std::max(0, at[1]);
                const int32_t x1 = std::min(W, at[0] + src->sizex), y1 = std::min(H, at[1] + src->sizey);
                if (real >= 0 && x0 < x1 && y0 < y1)
                    zu_plain::blit16(want.data(), W, x0, y0, src->picture, src->sizex, 16, src->palette, x0 - at[0],
                                     y0 - at[1], x1 - x0, y1 - y0, real, m, true);
                zu_screen_drawbitmap(at[0], at[1], src, mode, mod.a, mod.r, mod.g, mod.b);
                EXPECT_TRUE(screenis([&](int32_t x, int32_t y) {
                    return static_cast<uint16_t>(want[(y * W + x) * 2] | (want[(y * W + x) * 2 + 1] << 8));
                }));
            }
}

// A random rotozoom: a destination rectangle that may leave the target on
// any side, a source rectangle that may reach past the source, any angle but
// 0 (which zooms).
struct RotoCase {
    // The first eight have the meaning they have in ZoomCase, but this rectangle may miss the
    // target altogether: x -20 with w 1 lies wholly to the left of it.
    int32_t x, y, w, h, sx, sy, sw, sh, angle;
    std::string text() const
    {
        return "at " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) + "x" + std::to_string(h) +
               " from " + std::to_string(sx) + "," + std::to_string(sy) + " " + std::to_string(sw) + "x" +
               std::to_string(sh) + " angle " + std::to_string(angle);
    }
};

TEST_F(FastPaths, ScreenRotozoomMatchesThePlainLoop)
{
    for (int32_t depth : {16, 32})
        for (int32_t mode : {0, 10, 11})
            for (const Modulators& mod : kModulators)
                for (int32_t round = 0; round < 6; round++) {
                    // Mode 0 is tested only where the source has the screen's 16 bits. The skip
                    // comes before any random draw, so it does not shift the later cases.
                    if (mode == 0 && depth != 16) continue;
                    zu_tbitmap* src = make(any(1, 40), any(1, 30), depth);
                    fill(src);
                    // Braces evaluate their values from left to right, so the draws have a fixed
                    // order here, unlike function arguments. The source must already exist, as its
                    // size sets the ranges.
                    const RotoCase c{any(-20, W), any(-20, H), any(1, 60), any(1, 60), any(-3, src->sizex / 2),
                                     any(-3, src->sizey / 2), any(1, src->sizex + 4), any(1, src->sizey + 4),
                                     any(1, 4095)};
                    SCOPED_TRACE("mode " + std::to_string(mode) + " depth " + std::to_string(depth) + " m " +
                                 std::to_string(mod.a) + "," + std::to_string(mod.r) + " " + c.text());
                    for (int32_t i = 0; i < W * H * 2; i++) bytes()[i] = static_cast<uint8_t>(any(0, 255));
                    std::vector<uint8_t> want(bytes(), bytes() + W * H * 2);
                    const zu_plain::argb m{zu_plain::normblit(mod.a), zu_plain::normblit(mod.r),
                                           zu_plain::normblit(mod.g), zu_plain::normblit(mod.b)};
                    const int32_t real = reduced(mode, m);
                    // Half the width and height, rounded down, for the half diagonal passed to
                    // rotationof below: a 6 x 8 rectangle gives 3 and 4, hence 5.
                    const float hw = float(c.w >> 1), hh = float(c.h >> 1);
                    // The cosine and sine lookups both take the angle moved by 2048, while the
                    // library call is given the angle itself.
                    const int32_t a = zu_wrapadd(c.angle, 2048);
                    // Takes only geometry, no pixels, and includes the size of the target. It is
                    // worked out even when real is -1, and is then not used.
                    const zu_plain::rotation r = zu_plain::rotationof(
                        c.x, c.y, c.w, c.h, c.sx, c.sy, c.sw, c.sh, src->sizex, src->sizey, W, H, zu_math_getfcos(a),
                        zu_math_getfsin(a), zu_ftoi(zu_driver_sqrt(hw * hw + hh * hh)));
                    if (real >= 0)
                        zu_plain::rotate({want.data(), W, H, 16}, {src->picture, src->sizex, src->sizey, depth}, r,
                                         real, m, true);
                    zu_screen_drawbitmaprotozoom(c.x, c.y, c.w, c.h, c.sx, c.sy, c.sw, c.sh, c.angle, src, mode, mod.a,
                                                 mod.r, mod.g, mod.b);
                    EXPECT_TRUE(screenis([&](int32_t x, int32_t y) {
                        return static_cast<uint16_t>(want[(y * W + x) * 2] | (want[(y * W + x) * 2 + 1] << 8));
                    }));
                }
}

TEST_F(FastPaths, BitmapRotozoomMatchesThePlainLoop)
{
    for (const BitmapDepths& dd : kBitmapDepths)
        for (const Modulators& mod : kModulators)
            for (int32_t round = 0; round < 4; round++) {
                zu_tbitmap* src = make(any(1, 40), any(1, 30), dd.sdepth);
                zu_tbitmap* dst = make(any(1, 45), any(1, 35), dd.ddepth);
                fill(src);
                fill(dst);
                const RotoCase c{any(-20, dst->sizex), any(-20, dst->sizey), any(1, 60), any(1, 60),
                                 any(-3, src->sizex / 2), any(-3, src->sizey / 2), any(1, src->sizex + 4),
                                 any(1, src->sizey + 4), any(1, 4095)};
                SCOPED_TRACE("depths " + std::to_string(dd.sdepth) + ">" + std::to_string(dd.ddepth) + " mode " +
                             std::to_string(dd.mode) + " m " + std::to_string(mod.a) + "," + std::to_string(mod.r) +
                             " " + c.text());
                const size_t bytes = size_t(dst->sizex) * dst->sizey * zu_plain::bytesper(dd.ddepth);
                std::vector<uint8_t> want(dst->picture, dst->picture + bytes);
                const zu_plain::argb m{zu_plain::normblit(mod.a), zu_plain::normblit(mod.r),
                                       zu_plain::normblit(mod.g), zu_plain::normblit(mod.b)};
                const int32_t real = reduced(dd.mode, m);
                // Whole numbers here, where the screen test squares floats. With sides up to 60
                // the sum is at most 30 * 30 + 30 * 30 = 1800, which a float holds exactly, so
                // both ways give the same half diagonal.
                const int64_t hx = c.w >> 1, hy = c.h >> 1;
                const int32_t a = zu_wrapadd(c.angle, 2048);
                const zu_plain::rotation r = zu_plain::rotationof(
                    c.x, c.y, c.w, c.h, c.sx, c.sy, c.sw, c.sh, src->sizex, src->sizey, dst->sizex, dst->sizey,
                    zu_math_getfcos(a), zu_math_getfsin(a), zu_ftoi(zu_driver_sqrt(float(hx * hx + hy * hy))));
                if (real >= 0)
                    zu_plain::rotate({want.data(), dst->sizex, dst->sizey, dd.ddepth},
                                     {src->picture, src->sizex, src->sizey, dd.sdepth}, r, real, m, false);
                zu_bitmap_drawbitmaprotozoom(dst, c.x, c.y, c.w, c.h, c.sx, c.sy, c.sw, c.sh, c.angle, src, dd.mode,
                                             mod.a, mod.r, mod.g, mod.b);
                EXPECT_EQ(std::vector<uint8_t>(dst->picture, dst->picture + bytes), want);
            }
}

// Mode 0 runs for 32-bit sources too, unlike in the screen rotozoom test, so this also covers
// copying a 32-bit picture to the 16-bit screen.
TEST_F(FastPaths, ScreenZoomMatchesThePlainLoop)
{
    for (int32_t depth : {16, 32})
        for (int32_t mode : {0, 10, 11})
            for (const Modulators& mod : kModulators)
                for (int32_t round = 0; round < 10; round++) {
                    zu_tbitmap* src = make(any(1, 40), any(1, 30), depth);
                    fill(src);
                    // Uses the screen as the destination, so the rectangle can be up to twice its
                    // width and height.
                    const ZoomCase c = zoomcase(src->sizex, src->sizey, W, H);
                    SCOPED_TRACE("mode " + std::to_string(mode) + " depth " + std::to_string(depth) + " m " +
                                 std::to_string(mod.a) + "," + std::to_string(mod.r) + " " + c.text());
                    for (int32_t i = 0; i < W * H * 2; i++) bytes()[i] = static_cast<uint8_t>(any(0, 255));
                    std::vector<uint8_t> want(bytes(), bytes() + W * H * 2);
                    const zu_plain::argb m{zu_plain::normblit(mod.a), zu_plain::normblit(mod.r),
                                           zu_plain::normblit(mod.g), zu_plain::normblit(mod.b)};
                    const int32_t real = reduced(mode, m);
                    if (real >= 0)
                        zu_plain::zoom({want.data(), W, H, 16}, c.x, c.y, c.w, c.h,
                                       {src->picture, src->sizex, src->sizey, depth}, c.sx, c.sy, c.sw, c.sh, real, m,
                                       true);
                    zu_screen_drawbitmapzoom(c.x, c.y, c.w, c.h, c.sx, c.sy, c.sw, c.sh, src, mode, mod.a, mod.r,
                                             mod.g, mod.b);
                    EXPECT_TRUE(screenis([&](int32_t x, int32_t y) {
                        return static_cast<uint16_t>(want[(y * W + x) * 2] | (want[(y * W + x) * 2 + 1] << 8));
                    }));
                }
}

// Source and target are the same bitmap here, so the result depends on when pixels are read. Both
// heights are 16, so row j reads only from row j and the rows do not affect each other.
TEST_F(FastPaths, ZoomOfABitmapIntoItselfReadsEachRowBeforeWritingIt)
{
    // The left half of a picture stretched over the whole of it: every row
    // is read whole before it is written over.
    for (int32_t mode : {0, 10}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        zu_tbitmap* b = make(16, 16, 16);
        fill(b);
        std::vector<uint8_t> want(b->picture, b->picture + 16 * 16 * 2);
        // Only alpha needs normalising; the colours are entered as full directly.
        const zu_plain::argb m{zu_plain::normblit(200), 255, 255, 255};
        for (int32_t j = 0; j < 16; j++) {
            uint8_t row[16 * 2];
            // Column i takes source column i / 2: 0, 0, 1, 1 up to 7, 7. Without the separate row,
            // column 2 would read column 1 after it had already been overwritten with column 0.
            for (int32_t i = 0; i < 16; i++) std::memcpy(row + i * 2, &want[(j * 16 + i / 2) * 2], 2);
            for (int32_t i = 0; i < 16; i++) {
                uint8_t* d = &want[(j * 16 + i) * 2];
                // Mode 10 blends onto the old pixel at d, so want must still hold it at this
                // point; only the source pixels come from the saved row.
                if (mode == 0)
                    std::memcpy(d, row + i * 2, 2);
                else
                    zu_plain::alphapixel(d, 16, row + i * 2, 16, 10, m, false);
            }
        }
        zu_bitmap_drawbitmapzoom(b, 0, 0, 16, 16, 0, 0, 8, 16, b, mode, 200, 255, 255, 255);
        EXPECT_EQ(std::vector<uint8_t>(b->picture, b->picture + 16 * 16 * 2), want);
    }
}

// The cells are drawn onto one another and the screen is checked once at the end, so want has to
// collect them in the same order as the library draws them.
TEST_F(FastPaths, GlyphSizedAlphaBlitsMatchThePlainLoop)
{
    // A 32-bit sheet of 8 x 12 cells drawn cell by cell in mode 11, as text prints.
    zu_tbitmap* sheet = make(64, 24, 32);
    fill(sheet);
    for (int32_t i = 0; i < W * H * 2; i++) bytes()[i] = static_cast<uint8_t>(any(0, 255));
    std::vector<uint8_t> want(bytes(), bytes() + W * H * 2);
    // Blue at 0 keeps mode 11 from reducing to 10, so 11 can be passed to the plain loop directly.
    const zu_plain::argb m{255, 255, 255, 0};
    for (int32_t i = 0; i < 16; i++) {
        // Rows are 6 apart but cells are 12 high, so each row blends over the lower half of the
        // one before. Cell 13 goes to 8,18 and comes from 40,12 in the sheet.
        const int32_t x = (i % 4) * 8, y = (i / 4) * 6;
        // Only the height is cut for the plain loop, so the screen must be at least 32 wide and
        // more than 18 high. The library call gets the full 12 and clips itself.
        const int32_t h = std::min(12, H - y);
        zu_plain::alphablit(want.data(), W, 16, x, y, sheet->picture, 64, 32, (i % 8) * 8, (i / 8) * 12, 8, h, 11, m,
                            true);
        zu_screen_drawbitmapblock(x, y, (i % 8) * 8, (i / 8) * 12, 8, 12, sheet, 11, 255, 255, 255, 0);
    }
    EXPECT_TRUE(screenis([&](int32_t x, int32_t y) {
        return static_cast<uint16_t>(want[(y * W + x) * 2] | (want[(y * W + x) * 2 + 1] << 8));
    }));
}

TEST_F(FastPaths, FastEightBitConversionMatchesThePlainLoop)
{
    // Pictures of few colours (keys found again, clusters merged), of many
    // (all 256 clusters taken, the nearest searched), and odd sizes.
    struct Case {
        // With colours 0 each pixel gets its own random value instead of one picked from a set.
        int32_t w, h, colours;
    };
    const Case cases[] = {{1, 1, 1}, {7, 3, 4}, {40, 30, 24}, {64, 48, 600}, {97, 61, 0}, {128, 64, 3000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " colours " + std::to_string(c.colours));
        zu_tbitmap* b = make(c.w, c.h, 32);
        std::vector<uint32_t> set;
        for (int32_t i = 0; i < c.colours; i++) set.push_back(static_cast<uint32_t>(rng()));
        const int64_t n = int64_t(c.w) * c.h;
        for (int64_t i = 0; i < n; i++) {
            // The set is indexed only when colours is not 0; otherwise any would be called with
            // the empty range 0 to -1.
            const uint32_t v = c.colours ? set[static_cast<size_t>(any(0, c.colours - 1))] : static_cast<uint32_t>(rng());
            // Stores the low byte first, so hex 11223344 is written as 44 33 22 11. All four bytes
            // are random, alpha included.
            for (int32_t k = 0; k < 4; k++) b->picture[i * 4 + k] = static_cast<uint8_t>(v >> (8 * k));
        }
        // The palette has 256 entries of 4 bytes, and the output has one byte per pixel.
        std::vector<uint8_t> palette(1024), out(static_cast<size_t>(n));
        // Has to run before the library call, which replaces the 32-bit pixels this loop reads.
        zu_plain::fastconvert8(b->picture, c.w, c.h, palette.data(), out.data());
        zu_bitmap_fastconvert8(b);
        // An ASSERT, because the two comparisons below read the picture and the palette as 8-bit
        // data. A failure ends the whole test, so the remaining cases do not run.
        ASSERT_EQ(b->bitpixel, 8);
        EXPECT_EQ(std::vector<uint8_t>(b->picture, b->picture + n), out);
        EXPECT_EQ(std::vector<uint8_t>(b->palette, b->palette + 1024), palette);
    }
}

}  // namespace
