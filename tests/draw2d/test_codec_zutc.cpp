// The zutc texture block codec: stream sizes, blocks written by hand from the
// layout tables, the encoder's colour choice and byte order, round trips and
// refused streams.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codec_testutil.h"

namespace {

using Bytes = std::vector<uint8_t>;

class Zutc : public CodecTest {
protected:
    Bytes encode(zu_tbitmap* b, int32_t kind, int32_t* used = nullptr)
    {
        Bytes out(static_cast<size_t>(zu_bitmap_getzutcsize(b, kind)), 0xEE);
        const int32_t k = zu_bitmap_converttozutc(b, out.data(), kind);
        if (used) *used = k;
        return out;
    }
    zu_tbitmap* decode(const Bytes& s, int32_t kind, int32_t w, int32_t h)
    {
        zu_tbitmap* b = make(w, h, 16);
        EXPECT_EQ(zu_bitmap_convertfromzutc(b, s.data(), kind, static_cast<int64_t>(s.size())), 0);
        return b;
    }
};

TEST_F(Zutc, StreamSizes)
{
    zu_tbitmap* opaque = make(5, 3, 24);
    zu_tbitmap* partly = make(5, 3, 32);
    put(partly, 1, 1, {128, 0, 0, 0});
    const struct {
        zu_tbitmap* b;
        int32_t kind;
        int64_t size;
    } cases[] = {
        {opaque, 0, 16},  {opaque, 1, 32},  {opaque, 2, 32}, {opaque, 3, 24}, {opaque, 4, 28},
        {opaque, -1, 16}, {opaque, -2, 24}, {partly, -1, 32}, {partly, -2, 28},
        {opaque, 5, 0},   {opaque, -3, 0},  {nullptr, 0, 0},  {nullptr, -2, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(zu_bitmap_getzutcsize(c.b, c.kind), c.size) << c.kind;
    EXPECT_EQ(zu_bitmap_getzutcsize(make(1024, 1024, 24), 3), 128 * 128 * 24);
}

// Blocks written from the layout tables; each case names pixels and the
// colour they decode to.
TEST_F(Zutc, HandWrittenBlocksDecodeAsLaidOut)
{
    struct Pixel {
        int32_t x, y;
        Argb c;
    };
    struct Case {
        const char* what;
        int32_t kind;
        Bytes block;
        std::vector<Pixel> pixels;
    };
    // Kinds 0-2 colour part: F800 (red 248) and 001F (blue 248), low byte first;
    // row 0 indices 0, 1, 2, 3 (0xE4), row 3 all 3 (0xFF).
    const Bytes redblue = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0x00, 0x00, 0xFF};
    const Bytes bluered = {0x1F, 0x00, 0x00, 0xF8, 0xE4, 0x00, 0x00, 0xFF};
    auto join = [](Bytes a, const Bytes& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const Case cases[] = {
        {"kind 0, colour 0 greater: four colours",
         0,
         redblue,
         {{0, 0, {255, 248, 0, 0}}, {1, 0, {255, 0, 0, 248}}, {2, 0, {255, 165, 0, 83}}, {3, 0, {255, 83, 0, 165}}, {2, 3, {255, 83, 0, 165}}}},
        {"kind 0, colour 0 not greater: the mean and opaque black",
         0,
         bluered,
         {{0, 0, {255, 0, 0, 248}}, {1, 0, {255, 248, 0, 0}}, {2, 0, {255, 124, 0, 124}}, {3, 0, {255, 0, 0, 0}}}},
        {"kind 1: alpha nibbles times 16, always four colours",
         1,
         join({0x0F, 0xF8, 0, 0, 0, 0, 0, 0}, bluered),
         {{0, 0, {240, 0, 0, 248}}, {1, 0, {0, 248, 0, 0}}, {2, 0, {128, 83, 0, 165}}, {3, 0, {240, 165, 0, 83}}, {0, 1, {0, 0, 0, 248}}}},
        {"kind 2, alpha 0 greater: eight levels",
         2,
         // a0 200, a1 60; pixels 0..3 of row 0 take levels 0, 1, 2, 7
         join({200, 60, 0x88, 0x0E, 0, 0, 0, 0}, redblue),
         {{0, 0, {200, 248, 0, 0}}, {1, 0, {60, 0, 0, 248}}, {2, 0, {180, 165, 0, 83}}, {3, 0, {80, 83, 0, 165}}}},
        {"kind 2, alpha 0 not greater: levels 6 and 7 are 0 and 255",
         2,
         // a0 50, a1 100; pixels 0..3 of row 0 take levels 6, 7, 2, 5
         join({50, 100, 0xBE, 0x0A, 0x00, 0, 0, 0}, redblue),
         {{0, 0, {0, 248, 0, 0}}, {1, 0, {255, 0, 0, 248}}, {2, 0, {60, 165, 0, 83}}, {3, 0, {90, 83, 0, 165}}}},
        {"kind 3: words high byte first, first pixel in the top bits",
         3,
         {0xF8, 0x00, 0x07, 0xE0, 0x00, 0x1F, 0xFF, 0xFF, 0x1B, 0xE4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF},
         {{0, 0, {255, 248, 0, 0}}, {1, 0, {255, 0, 252, 0}}, {2, 0, {255, 0, 0, 248}}, {3, 0, {255, 248, 252, 248}},
          {4, 0, {255, 248, 252, 248}}, {7, 0, {255, 248, 0, 0}}, {7, 7, {255, 248, 252, 248}}, {0, 7, {255, 248, 0, 0}}}},
        {"kind 4: an alpha byte before each colour",
         4,
         {10, 0xF8, 0x00, 20, 0x07, 0xE0, 30, 0x00, 0x1F, 40, 0xFF, 0xFF, 0x1B, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         {{0, 0, {10, 248, 0, 0}}, {1, 0, {20, 0, 252, 0}}, {2, 0, {30, 0, 0, 248}}, {3, 0, {40, 248, 252, 248}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t side = c.kind <= 2 ? 4 : 8;
        zu_tbitmap* b = decode(c.block, c.kind, side, side);
        EXPECT_EQ(b->bitpixel, c.kind == 0 || c.kind == 3 ? 24 : 32);
        for (const Pixel& p : c.pixels) EXPECT_EQ(get(b, p.x, p.y), p.c) << p.x << "," << p.y;
    }
}

// A 5 x 3 picture: two blocks across, their pixels past the edge dropped.
TEST_F(Zutc, BlockPixelsPastTheEdgeAreDropped)
{
    Bytes s = {0x00, 0xF8, 0x00, 0x00, 0, 0, 0, 0, 0x1F, 0x00, 0x00, 0x00, 0, 0, 0, 0};
    zu_tbitmap* b = decode(s, 0, 5, 3);
    EXPECT_EQ(b->size, 5 * 3 * 3);
    EXPECT_EQ(get(b, 3, 2), (Argb{255, 248, 0, 0}));
    EXPECT_EQ(get(b, 4, 2), (Argb{255, 0, 0, 248}));
}

TEST_F(Zutc, FlatBlocksAreCodedAsSpecified)
{
    // A flat colour: its word, then 0, all indices 0.
    zu_tbitmap* green = picture(4, 4, 24, [](int32_t, int32_t) { return Argb{255, 16, 200, 40}; });
    EXPECT_EQ(encode(green, 0), (Bytes{0x45, 0x16, 0x00, 0x00, 0, 0, 0, 0}));
    // Flat black: colour 0 is black with green raised by 4 (0x0020), every index 1.
    zu_tbitmap* black = picture(4, 4, 24, [](int32_t, int32_t) { return Argb{255, 0, 0, 0}; });
    const Bytes s = encode(black, 0);
    EXPECT_EQ(s, (Bytes{0x20, 0x00, 0x00, 0x00, 0x55, 0x55, 0x55, 0x55}));
    EXPECT_EQ(get(decode(s, 0, 4, 4), 2, 2), (Argb{255, 0, 0, 0}));
    // Kind 3 keeps the four limited colours in codebook order, high byte first.
    zu_tbitmap* flat3 = picture(8, 8, 24, [](int32_t, int32_t) { return Argb{255, 248, 4, 8}; });
    const Bytes k3 = encode(flat3, 3);
    EXPECT_EQ(Bytes(k3.begin(), k3.begin() + 8), (Bytes{0xF8, 0x21, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Bytes(k3.begin() + 8, k3.end()), Bytes(16, 0));
}

TEST_F(Zutc, AutomaticKindFollowsTheAlpha)
{
    zu_tbitmap* opaque = picture(8, 8, 32, [](int32_t x, int32_t) { return Argb{255, x * 30, 0, 0}; });
    zu_tbitmap* transparent = picture(8, 8, 32, [](int32_t, int32_t) { return Argb{0, 9, 9, 9}; });
    zu_tbitmap* partly = picture(8, 8, 32, [](int32_t x, int32_t) { return Argb{x < 4 ? 255 : 0, 9, 9, 9}; });
    const struct {
        zu_tbitmap* b;
        int32_t asked, used;
    } cases[] = {{opaque, -2, 3},      {transparent, -2, 3}, {partly, -2, 4}, {opaque, -1, 0},
                 {partly, -1, 2},      {partly, 3, 3},       {opaque, 7, 7},  {nullptr, -2, 3}};
    for (const auto& c : cases) {
        Bytes out(64, 0xEE);
        const int32_t used = zu_bitmap_converttozutc(c.b, out.data(), c.asked);
        EXPECT_EQ(used, c.used) << c.asked;
        if (c.asked == 7 || !c.b) {
            EXPECT_EQ(out, Bytes(64, 0xEE));  // nothing written
        }
    }
}

// Blocks of at most two colours (kinds 0-2) or four (kinds 3-4), each exact
// in RGB565, come back unchanged; so do the alphas of kinds 2 and 4.
TEST_F(Zutc, FewColoursPerBlockRoundTrip)
{
    const Argb c2[2] = {{255, 248, 0, 0}, {255, 0, 128, 248}};
    const Argb c4[4] = {{255, 248, 0, 0}, {255, 0, 252, 0}, {255, 0, 0, 248}, {255, 96, 96, 96}};
    auto two = [&](int32_t x, int32_t y) { return c2[((x * 7 + y * 3) >> 2) & 1]; };
    auto four = [&](int32_t x, int32_t y) { return c4[(x + 2 * y) & 3]; };
    auto alphas = [&](int32_t x, int32_t y) {
        Argb c = c4[(x + y) & 3];
        c.a = (x + y) & 1 ? 255 : 0;
        return c;
    };
    for (int32_t kind : {0, 1, 3}) {
        SCOPED_TRACE(kind);
        const int32_t w = 13, h = 9;
        zu_tbitmap* src = kind == 3 ? picture(w, h, 24, four) : picture(w, h, 24, two);
        zu_tbitmap* out = decode(encode(src, kind), kind, w, h);
        for (int32_t y = 0; y < h; y++)
            for (int32_t x = 0; x < w; x++) {
                Argb want = get(src, x, y);
                if (kind == 1) want.a = 240;
                ASSERT_EQ(get(out, x, y), want) << x << "," << y;
            }
    }
    for (int32_t kind : {2, 4}) {
        SCOPED_TRACE(kind);
        zu_tbitmap* src = kind == 4 ? picture(16, 8, 32, alphas)
                                    : picture(8, 4, 32, [&](int32_t x, int32_t y) {
                                          Argb c = c2[x & 1];
                                          c.a = (y & 2) ? 255 : 0;
                                          return c;
                                      });
        int32_t used = -1;
        const Bytes s = encode(src, kind == 2 ? -1 : -2, &used);
        ASSERT_EQ(used, kind);
        zu_tbitmap* out = decode(s, kind, src->sizex, src->sizey);
        for (int32_t y = 0; y < src->sizey; y++)
            for (int32_t x = 0; x < src->sizex; x++) ASSERT_EQ(get(out, x, y), get(src, x, y)) << x << "," << y;
    }
}

// Scratch pixels past the right edge keep the previous block's coded colours
// and take part in the next block's colour choice.
TEST_F(Zutc, PixelsPastTheEdgeCarryThePreviousBlock)
{
    // Block 0 flat red; block 1 holds one blue column and three columns past
    // the edge, which still show block 0's red.
    zu_tbitmap* b = picture(5, 4, 24, [](int32_t x, int32_t) { return x < 4 ? Argb{255, 248, 0, 0} : Argb{255, 0, 0, 248}; });
    const Bytes s = encode(b, 0);
    ASSERT_EQ(s.size(), 16u);
    const int32_t w0 = s[8] | (s[9] << 8), w1 = s[10] | (s[11] << 8);
    EXPECT_EQ(w0, 0xF800);  // red: black would have been 0x0000 here
    EXPECT_EQ(w1, 0x001F);
    // Column 0 of block 1 takes blue, entry 1 once the words are ordered; the
    // pixels past the edge keep their codebook index, 1 (red's codeword).
    for (int32_t y = 0; y < 4; y++) EXPECT_EQ(s[12 + y], 0x55) << y;
    // For the first block the scratch starts black.
    zu_tbitmap* one = picture(1, 1, 24, [](int32_t, int32_t) { return Argb{255, 0, 0, 248}; });
    const Bytes t = encode(one, 0);
    EXPECT_EQ(t[0] | (t[1] << 8), 0x001F);
    EXPECT_EQ(t[2] | (t[3] << 8), 0x0000);
}

TEST_F(Zutc, ShortStreamsAndBadKindsAreRefused)
{
    const struct {
        int32_t kind;
        int32_t w, h;
        int64_t length;
        int32_t result;
    } cases[] = {
        {0, 5, 3, 15, -1}, {0, 5, 3, 16, 0}, {3, 9, 8, 47, -1}, {4, 8, 8, 28, 0},
        {2, 4, 4, 0, -1},  {5, 4, 4, 64, -1}, {-1, 4, 4, 64, -1},
    };
    const Bytes data(64, 0x5A);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.length));
        host::debugClear();
        zu_tbitmap* b = make(c.w, c.h, 24);
        fill(b, {255, 1, 2, 3});
        EXPECT_EQ(zu_bitmap_convertfromzutc(b, data.data(), c.kind, c.length), c.result);
        if (c.kind >= 0 && c.kind <= 4 && c.result < 0) {
            EXPECT_TRUE(consolesaid("zu_bitmap_convertfromzutc() error"));
            EXPECT_EQ(Bytes(b->picture, b->picture + b->size), Bytes(static_cast<size_t>(b->size), 0));
        }
    }
    EXPECT_EQ(zu_bitmap_convertfromzutc(make(4, 4, 24), nullptr, 0, 8), -1);
    EXPECT_EQ(zu_bitmap_convertfromzutc(nullptr, data.data(), 0, 8), -1);
}

// Called without a length, the decoder takes the stream to be as long as the
// encoder makes it for the bitmap's size; a given length still bounds it.
TEST_F(Zutc, WithoutALengthTheEncodersSizeIsRead)
{
    for (int32_t kind = 0; kind <= 4; kind++) {
        SCOPED_TRACE(kind);
        zu_tbitmap* b = picture(9, 6, 32, [](int32_t x, int32_t y) { return Argb{x * 28, y * 40, 255 - x * 20, 7}; });
        const Bytes s = encode(b, kind);
        zu_tbitmap* given = decode(s, kind, 9, 6);
        zu_tbitmap* plain = make(9, 6, 16);
        EXPECT_EQ(zu_bitmap_convertfromzutc(plain, s.data(), kind), 0);
        ASSERT_EQ(plain->size, given->size);
        EXPECT_EQ(Bytes(plain->picture, plain->picture + plain->size), Bytes(given->picture, given->picture + given->size));
        host::debugClear();
        EXPECT_EQ(zu_bitmap_convertfromzutc(plain, s.data(), kind, static_cast<int64_t>(s.size()) - 1), -1);
        EXPECT_TRUE(consolesaid("zu_bitmap_convertfromzutc() error"));
        EXPECT_EQ(zu_bitmap_convertfromzutc(plain, s.data(), kind, -2), -1);
    }
}

}  // namespace
