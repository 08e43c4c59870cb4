// Whole-picture operations: flips, quarter turns and cyclic shifts pixel-exact
// in every depth and over small and odd sizes, the smoothing filters, and the
// height map, normal map and emboss conversions.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <string>

#include "bitmap_testutil.h"
#include "zu_drawmode.h"
#include "zu_driver.h"
#include "zu_numeric.h"

using BitmapFilter = BitmapTest;

namespace {

// 8 bits goes through the palette, the others store colour directly in two, three or four bytes,
// so each pixel width gets its turn.
const int32_t kDepths[] = {8, 12, 15, 16, 24, 32};
// A single pixel, a single row, and odd and even lengths in both directions: an odd length has a
// middle row or column that a flip must leave in place.
const int32_t kSizes[][2] = {{1, 1}, {3, 2}, {4, 5}, {5, 3}, {2, 7}, {6, 1}};

// Distinct raw pixels (distinct palette entries at 8 bits: the default
// palette's 256 colours all differ).
void pattern(zu_tbitmap* b)
{
    // Counting from 1 keeps the first pixel from being zero. The product is unsigned, so it wraps
    // by definition, and the shift by 3 leaves a value that fits a non-negative int32_t. Narrower
    // depths keep only the low bits.
    for (int32_t y = 0; y < b->sizey; y++)
        for (int32_t x = 0; x < b->sizex; x++)
            zu_bitmap_setrawpixel(b, x, y, static_cast<int32_t>(0x9E3779B9u * uint32_t(y * b->sizex + x + 1) >> 3));
}

// The % operator takes the sign of the dividend, so -1 % 3 is -1; adding n and reducing again
// gives 2. A value already in range comes back unchanged.
int32_t wrap(int32_t v, int32_t n) { return ((v % n) + n) % n; }

}  // namespace

// Each operation is paired with a function that says where a pixel came from. One loop then runs
// the operation, walks the new picture and compares every pixel with its origin in an untouched
// copy. A new operation needs only an entry in the list.
TEST_F(BitmapFilter, FlipsTurnsAndShiftsMovePixelsExactlyInEveryDepth)
{
    using Where = std::function<void(int32_t w, int32_t h, int32_t x, int32_t y, int32_t& s, int32_t& t)>;
    // The action receives the picture under test and an identical copy, which the fast variants
    // read from; in-place operations ignore the second argument. The mapping runs backwards, from
    // new position to old, so each destination pixel is checked once and none can be missed.
    struct Op {
        std::string what;
        std::function<void(zu_tbitmap*, zu_tbitmap* copy)> run;
        bool turns;  // width and height exchange
        Where from;  // old pixel (s, t) that lands at (x, y); w, h the old size
    };
    // As the mappings state, hflip exchanges top and bottom rows, and vflip exchanges left and
    // right columns. The entries that pass one bitmap as both source and destination cover
    // aliasing, where a plain copy would read pixels it had already overwritten. For the turns, w
    // and h are the old sizes: after a left turn of a 4 x 2 picture, (0, 0) comes from (3, 0).
    std::vector<Op> ops = {
        {"hflip", [](zu_tbitmap* b, zu_tbitmap*) { zu_bitmap_hflip(b); }, false,
         [](int32_t, int32_t h, int32_t x, int32_t y, int32_t& s, int32_t& t) { s = x, t = h - 1 - y; }},
        {"vflip", [](zu_tbitmap* b, zu_tbitmap*) { zu_bitmap_vflip(b); }, false,
         [](int32_t w, int32_t, int32_t x, int32_t y, int32_t& s, int32_t& t) { s = w - 1 - x, t = y; }},
        {"fasthflip from a copy", [](zu_tbitmap* b, zu_tbitmap* c) { zu_bitmap_fasthflip(b, c); }, false,
         [](int32_t, int32_t h, int32_t x, int32_t y, int32_t& s, int32_t& t) { s = x, t = h - 1 - y; }},
        {"fastvflip from a copy", [](zu_tbitmap* b, zu_tbitmap* c) { zu_bitmap_fastvflip(b, c); }, false,
         [](int32_t w, int32_t, int32_t x, int32_t y, int32_t& s, int32_t& t) { s = w - 1 - x, t = y; }},
        {"fasthflip onto itself", [](zu_tbitmap* b, zu_tbitmap*) { zu_bitmap_fasthflip(b, b); }, false,
         [](int32_t, int32_t h, int32_t x, int32_t y, int32_t& s, int32_t& t) { s = x, t = h - 1 - y; }},
        {"fastvflip onto itself", [](zu_tbitmap* b, zu_tbitmap*) { zu_bitmap_fastvflip(b, b); }, false,
         [](int32_t w, int32_t, int32_t x, int32_t y, int32_t& s, int32_t& t) { s = w - 1 - x, t = y; }},
        {"rotateleft", [](zu_tbitmap* b, zu_tbitmap*) { zu_bitmap_rotateleft(b); }, true,
         [](int32_t w, int32_t, int32_t x, int32_t y, int32_t& s, int32_t& t) { s = w - 1 - y, t = x; }},
        {"rotateright", [](zu_tbitmap* b, zu_tbitmap*) { zu_bitmap_rotateright(b); }, true,
         [](int32_t, int32_t h, int32_t x, int32_t y, int32_t& s, int32_t& t) { s = y, t = h - 1 - x; }},
    };
    // Shifts: dst(x, y) = src((x - dx) mod W, (y - dy) mod H); dx, dy may be
    // sizes plus or minus something.
    const int32_t shifts[][4] = {
        // dx, dy, plus W times, plus H times
        {1, 0, 0, 0}, {-1, 0, 0, 0}, {0, 2, 0, 0}, {2, -1, 0, 0}, {-7, 9, 0, 0},
        {0, 0, 1, 0}, {0, 0, 0, -1}, {1, 1, 1, 1}, {-3, -5, -2, 3},
    };
    // The multiples of W and H cannot be resolved here because the picture size varies later, so
    // each entry is expanded into operations that work out the real distance when they run.
    for (const auto& sh : shifts) {
        for (bool fast : {false, true}) {
            const int32_t dx = sh[0], dy = sh[1], kw = sh[2], kh = sh[3];
            // Both lambdas capture by value because they run after this loop has ended and its
            // variables are gone.
            ops.push_back({(fast ? "fastshift " : "shift ") + std::to_string(dx) + "+" + std::to_string(kw) + "W, " +
                               std::to_string(dy) + "+" + std::to_string(kh) + "H",
                           [=](zu_tbitmap* b, zu_tbitmap* c) {
                               // For a 3 x 2 picture the last entry gives mx = -3 - 2 * 3 = -9 and
                               // my = -5 + 3 * 2 = 1.
                               const int32_t mx = dx + kw * b->sizex, my = dy + kh * b->sizey;
                               if (fast) zu_bitmap_fastshift(b, c, mx, my);
                               else zu_bitmap_shift(b, mx, my);
                           },
                           false,
                           [=](int32_t w, int32_t h, int32_t x, int32_t y, int32_t& s, int32_t& t) {
                               // The added multiples of the size are left out on purpose: they
                               // must have no effect. In the 3 x 2 example a shift of 1 down and
                               // one of 5 up both exchange the two rows.
                               s = wrap(x - dx, w);
                               t = wrap(y - dy, h);
                           }});
        }
    }
    // Source and destination are the same picture here and both axes move at once, so pixels still
    // to be read must survive the writes.
    ops.push_back({"fastshift onto itself", [](zu_tbitmap* b, zu_tbitmap*) { zu_bitmap_fastshift(b, b, 1, -1); }, false,
                   [](int32_t w, int32_t h, int32_t x, int32_t y, int32_t& s, int32_t& t) {
                       s = wrap(x - 1, w);
                       t = wrap(y + 1, h);
                   }});

    for (int32_t depth : kDepths)
        for (const auto& size : kSizes)
            for (const Op& op : ops) {
                // The 27 operations meet 36 combinations of depth and size, so a failure needs
                // this trace to tell which case it belongs to.
                SCOPED_TRACE(op.what + ", depth " + std::to_string(depth) + ", " + std::to_string(size[0]) + " x " +
                             std::to_string(size[1]));
                const int32_t w = size[0], h = size[1];
                zu_tbitmap* b = make(w, h, depth);
                pattern(b);
                // The reference copy is never handed to the operation. The second copy is, so even
                // an operation that wrote to its source could not alter the expected values.
                zu_tbitmap* old = keep(zu_bitmap_copy(b));
                // The source equals the destination at the start. A fast shift by whole widths or
                // heights leaves its destination as it was, and with equal pictures that is also
                // the expected result.
                zu_tbitmap* source = keep(zu_bitmap_copy(b));
                op.run(b, source);
                const int32_t nw = op.turns ? h : w, nh = op.turns ? w : h;
                ASSERT_EQ(b->sizex, nw);
                ASSERT_EQ(b->sizey, nh);
                EXPECT_EQ(b->bitpixel, depth);
                // Rows carry no padding, so exchanging width and height leaves the byte count the
                // same.
                EXPECT_EQ(b->size, old->size);
                for (int32_t y = 0; y < nh; y++)
                    for (int32_t x = 0; x < nw; x++) {
                        int32_t s = 0, t = 0;
                        op.from(w, h, x, y, s, t);
                        // Raw values are compared, so a rounding trip through 8-bit channels would
                        // show up. The assertion stops at the first wrong pixel instead of
                        // reporting the rest of the picture.
                        ASSERT_EQ(zu_bitmap_getrawpixel(b, x, y), zu_bitmap_getrawpixel(old, s, t))
                            << "at " << x << "," << y;
                    }
            }
}

TEST_F(BitmapFilter, ShiftAndFlipEdgeCases)
{
    // Four left turns, and a right turn after a left one, give the picture back.
    zu_tbitmap* b = make(4, 2, 32);
    pattern(b);
    zu_tbitmap* old = keep(zu_bitmap_copy(b));
    zu_bitmap_rotateleft(b);
    EXPECT_EQ(zu_bitmap_getrawpixel(b, 0, 0), zu_bitmap_getrawpixel(old, 3, 0));  // top-left was top-right
    zu_bitmap_rotateright(b);
    // The 32 bytes are the whole picture, 4 x 2 pixels of four bytes.
    EXPECT_EQ(0, std::memcmp(b->picture, old->picture, 32));
    for (int32_t i = 0; i < 4; i++) zu_bitmap_rotateleft(b);
    EXPECT_EQ(0, std::memcmp(b->picture, old->picture, 32));

    // A fast shift by nothing leaves the destination as it was.
    zu_tbitmap* dst = make(3, 3, 16);
    zu_tbitmap* src = make(3, 3, 16);
    fill(dst, {255, 8, 8, 8});
    pattern(src);
    const std::vector<uint8_t> before(dst->picture, dst->picture + dst->size);
    // 6 is twice the width and -3 is minus the height, so both distances reduce to zero. The
    // source holds different pixels, so a plain copy would be noticed.
    zu_bitmap_fastshift(dst, src, 6, -3);
    EXPECT_EQ(std::vector<uint8_t>(dst->picture, dst->picture + dst->size), before);

    // The source's pixels are converted to the destination's depth.
    zu_tbitmap* wide = make(2, 1, 32);
    put(wide, 0, 0, {255, 255, 0, 0});
    put(wide, 1, 0, {255, 0, 0, 255});
    zu_tbitmap* narrow = make(2, 1, 16);
    // Blue moves from column 1 to 0 and red wraps round to column 1. Five bits hold 255 as 31,
    // which reads back as 248.
    zu_bitmap_fastshift(narrow, wide, 1, 0);
    EXPECT_EQ(get(narrow, 0, 0), (Argb{255, 0, 0, 248}));
    EXPECT_EQ(get(narrow, 1, 0), (Argb{255, 248, 0, 0}));

    // A colour held at two palette indices comes back as the lower one.
    for (int32_t which = 0; which < 3; which++) {
        SCOPED_TRACE(which);
        zu_tbitmap* p = make(3, 2, 8);
        zu_bitmap_setpalette(p, 5, 255, 10, 20, 30);
        zu_bitmap_setpalette(p, 9, 255, 10, 20, 30);
        // Three pixels use entry 9 and one uses entry 5, so four must end up as 5. The counts do
        // not depend on where the pixels move, which lets one check serve all three operations.
        const uint8_t pixels[] = {9, 1, 5, 9, 9, 2};
        std::memcpy(p->picture, pixels, 6);
        if (which == 0) zu_bitmap_shift(p, 1, 1);
        else if (which == 1) zu_bitmap_hflip(p);
        else zu_bitmap_vflip(p);
        for (int32_t i = 0; i < 6; i++) EXPECT_NE(p->picture[i], 9);
        EXPECT_EQ(std::count(p->picture, p->picture + 6, uint8_t(5)), 4);
    }

    // Null bitmaps do nothing.
    zu_bitmap_fastshift(nullptr, b, 1, 1);
    zu_bitmap_fastshift(b, nullptr, 1, 1);
    zu_bitmap_fasthflip(nullptr, b);
    zu_bitmap_fastvflip(b, nullptr);
    for (void (*f)(zu_tbitmap*) :
         {zu_bitmap_smooth, zu_bitmap_smoothmore, zu_bitmap_heighttonormalmap, zu_bitmap_normaltoheightmap,
          zu_bitmap_heighttoembossbumpmap1, zu_bitmap_heighttoembossbumpmap2, zu_bitmap_hflip, zu_bitmap_vflip,
          zu_bitmap_rotateleft, zu_bitmap_rotateright})
        f(nullptr);
    zu_bitmap_shift(nullptr, 1, 1);
    // The picture also served as the valid partner in the calls with one null argument, so this
    // shows that they did not write to it.
    EXPECT_EQ(0, std::memcmp(b->picture, old->picture, 32));
}

// The weights must add up to the divisor, 16 for smooth and 18 for smoothmore, or a flat picture
// would drift. Samples beyond the edge must not count as black either, or the borders would
// darken.
TEST_F(BitmapFilter, SmoothingLeavesFlatPicturesAlone)
{
    for (int32_t depth : kDepths)
        for (const auto& size : {std::array<int32_t, 2>{1, 1}, std::array<int32_t, 2>{4, 3}, std::array<int32_t, 2>{5, 1}})
            for (auto filter : {zu_bitmap_smooth, zu_bitmap_smoothmore}) {
                SCOPED_TRACE("depth " + std::to_string(depth) + ", " + std::to_string(size[0]) + " x " +
                             std::to_string(size[1]));
                zu_tbitmap* b = make(size[0], size[1], depth);
                // One pixel is flat whatever it holds, so it can take a patterned value; larger
                // pictures need a single colour.
                if (size[0] == 1 && size[1] == 1) {
                    pattern(b);
                } else {
                    fill(b, {255, 96, 160, 32});
                }
                // The snapshot is taken after the fill, so the rounding of the colour to the depth
                // is not mistaken for an effect of the filter.
                const std::vector<uint8_t> before(b->picture, b->picture + b->size);
                filter(b);
                EXPECT_EQ(std::vector<uint8_t>(b->picture, b->picture + b->size), before);
            }
}

TEST_F(BitmapFilter, SmoothingWeightsAndRounding)
{
    // smooth: a red 255 in the middle of black: 8 x 255 = 2040 has remainder
    // 8 (not above 8) and gives 127; each neighbour sees 255 once, remainder
    // 15, and gives 16.
    zu_tbitmap* b = make(3, 3, 32);
    // In a 3 x 3 picture each outer pixel touches the middle exactly once, which gives all eight
    // the same expected value.
    fill(b, {255, 0, 0, 0});
    put(b, 1, 1, {255, 255, 0, 0});
    zu_bitmap_smooth(b);
    for (int32_t y = 0; y < 3; y++)
        for (int32_t x = 0; x < 3; x++)
            EXPECT_EQ(get(b, x, y), (Argb{255, x == 1 && y == 1 ? 127 : 16, 0, 0})) << x << "," << y;

    // smoothmore: 2 x 255 = 510 gives 28; the 16 pixels that sample the
    // middle once give 255 / 18 = 14; the others 0.
    zu_tbitmap* m = make(5, 5, 32);
    fill(m, {255, 0, 0, 0});
    put(m, 2, 2, {255, 0, 255, 0});
    zu_bitmap_smoothmore(m);
    // The eight direct neighbours, then eight at distance two along the axes and diagonals.
    // Offsets such as (2, 1) are absent, so pixel (0, 1) never sees the middle and stays 0.
    const int32_t samples[][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0},   {-1, 1}, {0, 1},   {1, 1},
                                  {0, -2},  {0, 2},  {-2, 0}, {2, 0},  {-2, -2}, {2, -2}, {-2, 2}, {2, 2}};
    for (int32_t y = 0; y < 5; y++)
        for (int32_t x = 0; x < 5; x++) {
            int32_t green = x == 2 && y == 2 ? 28 : 0;
            for (const auto& s : samples)
                if (x + s[0] == 2 && y + s[1] == 2) green = 14;
            EXPECT_EQ(get(m, x, y), (Argb{255, 0, green, 0})) << x << "," << y;
        }

    // With the write mask at blue only, only blue changes.
    zu_tbitmap* c = make(4, 3, 24);
    pattern(c);
    zu_tbitmap* all = keep(zu_bitmap_copy(c));
    zu_tbitmap* old = keep(zu_bitmap_copy(c));
    // This reference must be smoothed before the mask is set, because the mask is global and would
    // restrict it as well.
    zu_bitmap_smooth(all);
    zu_bitmap_setglobalflag(8);
    zu_bitmap_smooth(c);
    for (int32_t y = 0; y < 3; y++)
        for (int32_t x = 0; x < 4; x++) {
            const Argb o = get(old, x, y), n = get(c, x, y);
            // Blue is zeroed on both sides so that this compares only the channels the mask
            // protects; the next check holds blue to the unmasked result.
            EXPECT_EQ((Argb{n.a, n.r, n.g, 0}), (Argb{o.a, o.r, o.g, 0}));
            EXPECT_EQ(n.b, get(all, x, y).b);
        }
}

TEST_F(BitmapFilter, HeightAndNormalMaps)
{
    // A flat picture has no slope: (255, 127, 127, 255), in its own depth.
    for (int32_t depth : {32, 24, 16}) {
        SCOPED_TRACE(depth);
        zu_tbitmap* b = make(3, 2, depth);
        fill(b, {255, 90, 60, 30});
        zu_bitmap_heighttonormalmap(b);
        EXPECT_EQ(b->bitpixel, depth);
        // The 16-bit picture rounds the same normal down: 127 becomes 120 in five bits and 124 in
        // six, and 255 becomes 248.
        const Argb flat = depth == 16 ? Argb{255, 120, 124, 248} : Argb{255, 127, 127, 255};
        for (int32_t y = 0; y < 2; y++)
            for (int32_t x = 0; x < 3; x++) EXPECT_EQ(get(b, x, y), flat);
    }

    // Slopes toward the right and downward neighbour; none past the edges.
    auto height = [](int32_t r, int32_t g, int32_t b) { return zu_ftoi(zu_driver_sqrt(float(r * r + g * g + b * b))); };
    // Height is the length of the colour vector, so these single-channel pixels have heights of
    // about 30, 40, 20 and 0.
    zu_tbitmap* s = make(2, 2, 32);
    put(s, 0, 0, {255, 30, 0, 0});
    put(s, 1, 0, {255, 40, 0, 0});
    put(s, 0, 1, {255, 0, 20, 0});
    put(s, 1, 1, {255, 0, 0, 0});
    zu_bitmap_heighttonormalmap(s);
    auto normal = [](int32_t dx, int32_t dy) {
        // The library's own root and conversion are used so that the expected values share their
        // rounding. For dx = -20 and dy = 0, red is 107, green stays 127, and blue is 255 - 14 =
        // 241.
        const int32_t len = zu_ftoi(zu_driver_sqrt(float(dx * dx + dy * dy)) / 1.42f);
        return Argb{255, zu_drawmode_clamp255(dx + 127), zu_drawmode_clamp255(dy + 127), zu_drawmode_clamp255(255 - len)};
    };
    const int32_t h00 = height(30, 0, 0), h10 = height(40, 0, 0), h01 = height(0, 20, 0), h11 = 0;
    EXPECT_EQ(get(s, 0, 0), normal(h10 - h00, h01 - h00));
    // The right column has no neighbour to its right, so dx is 0 and only the step down counts.
    // The bottom row is treated likewise for dy.
    EXPECT_EQ(get(s, 1, 0), normal(0, h11 - h10));
    EXPECT_EQ(get(s, 0, 1), normal(h11 - h01, 0));
    EXPECT_EQ(get(s, 1, 1), normal(0, 0));
    // White beside black: the slope saturates.
    zu_tbitmap* w = make(2, 1, 24);
    put(w, 1, 0, {255, 255, 255, 255});
    zu_bitmap_heighttonormalmap(w);
    // The height difference is about 441: red passes 255 and is capped, while the length of about
    // 311 takes blue below 0.
    EXPECT_EQ(get(w, 0, 0), (Argb{255, 255, 127, 0}));

    // Blue 192 and below is height 0, 224 is 128, 255 is 252.
    const int32_t blues[] = {100, 192, 224, 255};
    const int32_t heights[] = {0, 0, 128, 252};
    zu_tbitmap* n = make(4, 1, 32);
    zu_tbitmap* p = make(4, 1, 8);
    for (int32_t i = 0; i < 4; i++) {
        put(n, i, 0, {255, 7, 7, blues[i]});
        // Each 8-bit pixel gets its own entry, so the four blues reach the filter through the
        // palette.
        zu_bitmap_setpalette(p, 10 + i, 255, 7, 7, blues[i]);
        p->picture[i] = static_cast<uint8_t>(10 + i);
    }
    zu_bitmap_normaltoheightmap(n);
    zu_bitmap_normaltoheightmap(p);
    EXPECT_EQ(n->bitpixel, 32);
    for (int32_t i = 0; i < 4; i++) {
        EXPECT_EQ(get(n, i, 0), (Argb{255, heights[i], heights[i], heights[i]}));
        EXPECT_EQ(p->picture[i], heights[i]);  // the index is the height
    }
    // ... with the grey ramp as its palette.
    for (int32_t i : {0, 1, 128, 255}) {
        Argb e{};
        zu_bitmap_getpalette(p, i, &e.a, &e.r, &e.g, &e.b);
        EXPECT_EQ(e, (Argb{255, i, i, i}));
    }
    zu_tbitmap* ramp = make(1, 1, 8);
    // Building the ramp with setpalette also fills the 16-bit copies behind the entries, so the
    // comparison can span the whole palette block.
    for (int32_t i = 0; i < 256; i++) zu_bitmap_setpalette(ramp, i, 255, i, i, i);
    EXPECT_EQ(0, std::memcmp(p->palette, ramp->palette, ZU_BITMAP_PALETTESIZE));  // 16-bit copies too
}

TEST_F(BitmapFilter, EmbossBumpMaps)
{
    struct Case {
        void (*filter)(zu_tbitmap*);
        int32_t white, black, grey;  // results for white, black and (90, 60, 30)
    };
    // Brightness of (90, 60, 30) is 60; half of it 30.
    const Case cases[] = {{zu_bitmap_heighttoembossbumpmap1, 0, 127, 97}, {zu_bitmap_heighttoembossbumpmap2, 127, 0, 30}};
    for (const Case& c : cases)
        for (int32_t depth : {32, 24}) {
            zu_tbitmap* b = make(3, 1, depth);
            put(b, 0, 0, {255, 255, 255, 255});
            put(b, 1, 0, {255, 0, 0, 0});
            put(b, 2, 0, {255, 90, 60, 30});
            c.filter(b);
            EXPECT_EQ(b->bitpixel, depth);
            EXPECT_EQ(get(b, 0, 0), (Argb{255, c.white, c.white, c.white}));
            EXPECT_EQ(get(b, 1, 0), (Argb{255, c.black, c.black, c.black}));
            EXPECT_EQ(get(b, 2, 0), (Argb{255, c.grey, c.grey, c.grey}));
        }
    // A 16-bit picture comes back 16-bit.
    zu_tbitmap* b = make(1, 1, 16);
    zu_bitmap_heighttoembossbumpmap1(b);
    EXPECT_EQ(b->bitpixel, 16);
    EXPECT_EQ(get(b, 0, 0), (Argb{255, 120, 124, 120}));
}
