// The DCT and vector-quantisation codecs and the codebook generator.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "codec_testutil.h"

namespace {

using Bytes = std::vector<uint8_t>;

class Codec : public CodecTest {
protected:
    static int32_t worst(zu_tbitmap* a, zu_tbitmap* b)
    {
        int32_t e = 0;
        for (int32_t y = 0; y < a->sizey; y++)
            for (int32_t x = 0; x < a->sizex; x++) {
                const Argb p = get(a, x, y), q = get(b, x, y);
                for (int32_t d : {p.a - q.a, p.r - q.r, p.g - q.g, p.b - q.b}) e = std::max(e, std::abs(d));
            }
        return e;
    }
};

// --- DCT ---

// A uniform block keeps only its DC term, the truncated half of its value,
// and decodes to twice that.
TEST_F(Codec, UniformDctBlocks)
{
    const struct {
        int32_t value, dc, decoded;
    } cases[] = {{255, 127, 254}, {100, 50, 100}, {3, 1, 2}, {1, 0, 0}, {0, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        zu_tbitmap* b = picture(8, 8, 24, [&](int32_t, int32_t) { return Argb{255, c.value, c.value, c.value}; });
        ASSERT_EQ(zu_bitmap_getdctsize(b), 96);
        Bytes s(96, 0xEE);
        EXPECT_EQ(zu_bitmap_converttodct(b, s.data()), 0);
        for (int32_t ch = 0; ch < 3; ch++) {
            EXPECT_EQ(static_cast<int8_t>(s[ch * 32]), c.dc);
            EXPECT_EQ(Bytes(s.begin() + ch * 32 + 1, s.begin() + ch * 32 + 32), Bytes(31, 0));
        }
        zu_tbitmap* out = make(8, 8, 16);
        ASSERT_EQ(zu_bitmap_convertfromdct(out, s.data(), 0, 96), 0);
        EXPECT_EQ(out->bitpixel, 24);
        EXPECT_EQ(get(out, 3, 5), (Argb{255, c.decoded, c.decoded, c.decoded}));
    }
}

TEST_F(Codec, DctSizes)
{
    zu_tbitmap* opaque = make(9, 8, 32);
    fill(opaque, {255, 1, 2, 3});
    EXPECT_EQ(zu_bitmap_getdctsize(opaque), 192);
    put(opaque, 8, 7, {100, 1, 2, 3});
    EXPECT_EQ(zu_bitmap_getdctsize(opaque), 256);
    EXPECT_EQ(zu_bitmap_getdctsize(nullptr), 0);
}

// The block transforms on the work buffer, as scripts drive them: a single
// frequency survives quantisation and comes back as its cosine.
TEST_F(Codec, DctBlockTransformsOnTheWorkBuffer)
{
    for (int32_t y = 0; y < 8; y++)
        for (int32_t x = 0; x < 8; x++) zu_bitmap_writedctblock(x, y, 128 + (x < 4 ? 64 : -64));
    zu_bitmap_writedctblock(8, 0, 99);   // ignored
    zu_bitmap_writedctblock(0, -1, 99);  // ignored
    EXPECT_EQ(zu_bitmap_readdctblock(8, 0), 0);
    zu_bitmap_blockconverttodct();
    const int32_t* buf = zu_bitmap_getdctbuffer();
    EXPECT_EQ(buf[0], 64);  // half the mean of 128
    EXPECT_GT(buf[1], 0);   // the first horizontal frequency (zigzag 1)
    EXPECT_EQ(buf[2], 0);   // no vertical frequency (zigzag 2 is vertical 1)
    zu_bitmap_blockconvertfromdct();
    for (int32_t x = 0; x < 8; x++) {
        const int32_t v = zu_bitmap_readdctblock(x, 3);
        EXPECT_NEAR(v, 128 + (x < 4 ? 64 : -64), 40) << x;
        EXPECT_EQ(zu_bitmap_readdctblock(x, 0), v);  // every row alike
    }
    EXPECT_EQ(zu_bitmap_dctsort[2], 8);
    EXPECT_EQ(zu_bitmap_dctsort[63], 63);
}

TEST_F(Codec, DctPictureRoundTripWithAlpha)
{
    auto smooth = [](int32_t x, int32_t y) { return Argb{255 - 10 * x, 10 * x + 20, 8 * y + 30, 200 - 5 * x}; };
    zu_tbitmap* b = picture(13, 11, 32, smooth);
    const int64_t n = zu_bitmap_getdctsize(b);
    ASSERT_EQ(n, 4 * 128);
    Bytes s(static_cast<size_t>(n));
    ASSERT_EQ(zu_bitmap_converttodct(b, s.data()), 1);
    zu_tbitmap* out = make(13, 11, 8);
    ASSERT_EQ(zu_bitmap_convertfromdct(out, s.data(), 1, n), 0);
    EXPECT_EQ(out->bitpixel, 32);
    EXPECT_LE(worst(b, out), 40);
    EXPECT_LE(std::abs(get(out, 2, 2).r - get(b, 2, 2).r), 6);
}

TEST_F(Codec, ShortDctStreamsAreRefused)
{
    const Bytes s(200, 0x11);
    zu_tbitmap* b = make(9, 8, 24);
    fill(b, {255, 1, 2, 3});
    host::debugClear();
    EXPECT_EQ(zu_bitmap_convertfromdct(b, s.data(), 0, 191), -1);
    EXPECT_TRUE(consolesaid("zu_bitmap_convertfromdct() error"));
    EXPECT_EQ(get(b, 4, 4), (Argb{255, 0, 0, 0}));
    EXPECT_EQ(zu_bitmap_convertfromdct(b, s.data(), 1, 200), -1);  // 256 bytes with alpha
    EXPECT_EQ(b->bitpixel, 32);
    EXPECT_EQ(zu_bitmap_convertfromdct(b, s.data(), 0, 192), 0);
}

// --- vector quantisation ---

TEST_F(Codec, VqSizes)
{
    zu_tbitmap* b = make(3, 3, 24);
    const struct {
        int32_t n;
        int64_t size;
    } cases[] = {{2, 2052}, {1, 521}, {4, 8193}, {3, 0}, {0, 0}, {8, 0}};
    for (const auto& c : cases) EXPECT_EQ(zu_bitmap_getvqsize(b, c.n), c.size) << c.n;
    EXPECT_EQ(zu_bitmap_getvqsize(nullptr, 2), 0);
}

TEST_F(Codec, VqTableCells)
{
    zu_tvqtable* t = zu_bitmap_newvqtable(2);
    zu_bitmap_addvqblock(t, 3);
    ASSERT_EQ(zu_bitmap_getvqnbblock(t), 3);
    zu_bitmap_setvqcolor(t, 1, 1, 1, 300, 2, 3, 4);  // cut to 8 bits
    zu_bitmap_setvqcolor(t, 1, 2, 0, 9, 9, 9, 9);    // x = n: nothing
    Argb c;
    zu_bitmap_getvqcolor(t, 1, 1, 1, &c.a, &c.r, &c.g, &c.b);
    EXPECT_EQ(c, (Argb{44, 2, 3, 4}));
    const struct {
        zu_tvqtable* table;
        int32_t block, x, y;
    } zeros[] = {{t, 1, 2, 0}, {t, 1, 0, -1}, {t, 3, 0, 0}, {t, -1, 0, 0}, {nullptr, 0, 0, 0}};
    for (const auto& z : zeros) {
        c = {7, 7, 7, 7};
        zu_bitmap_getvqcolor(z.table, z.block, z.x, z.y, &c.a, &c.r, &c.g, &c.b);
        EXPECT_EQ(c, (Argb{0, 0, 0, 0})) << z.block << " " << z.x << " " << z.y;
    }
    EXPECT_EQ(zu_bitmap_getvqindex(t, 5), 0);
    EXPECT_EQ(zu_bitmap_getvqindex(nullptr, 0), 0);
    zu_tvqtable* odd = zu_bitmap_newvqtable(3);
    EXPECT_EQ(odd->n, 2);
    zu_bitmap_freevqtable(odd);
    zu_bitmap_freevqtable(t);
    zu_bitmap_freevqtable(nullptr);
}

// Per row and channel the differences are summed before their absolute
// value is taken: differences inside a row cancel.
TEST_F(Codec, VqErrorMeasure)
{
    auto cell = [](std::initializer_list<int32_t> reds) {
        Bytes c(ZU_BITMAP_VQCELL, 0);
        int32_t i = 0;
        for (int32_t r : reds) c[static_cast<size_t>(i++ * 4 + 1)] = static_cast<uint8_t>(r);
        return c;
    };
    const struct {
        const char* what;
        Bytes a, b;
        int32_t n, error;
    } cases[] = {
        {"single pixels", cell({10}), cell({25}), 1, 15},
        {"a row whose differences cancel", cell({0, 10, 5, 5}), cell({10, 0, 5, 5}), 2, 0},
        {"rows add up", cell({0, 10, 5, 5}), cell({10, 10, 0, 5}), 2, 15},
        {"four by four", cell({1, 1, 1, 1, 0, 0, 0, 0}), cell({0, 0, 0, 0, 1, 1, 1, 1}), 4, 8},
        {"size 5 is not a size", cell({1}), cell({2}), 5, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(zu_bitmap_generatevqgeterror(c.a.data(), c.b.data(), c.n), c.error) << c.what;
}

// Farthest-point seeding, one assignment, one averaging pass, a second
// assignment; the lowest index on ties.
TEST_F(Codec, CodebookGeneration)
{
    const int32_t values[] = {0, 40, 45, 50, 51, 100};
    zu_tvqtable* blocks = zu_bitmap_newvqtable(1);
    zu_tvqtable* book = zu_bitmap_newvqtable(1);
    zu_bitmap_addvqblock(blocks, 6);
    for (int32_t i = 0; i < 6; i++) zu_bitmap_setvqcolor(blocks, i, 0, 0, 0, values[i], 0, 0);
    zu_bitmap_generatevq(blocks, book, 2);
    ASSERT_EQ(zu_bitmap_getvqnbblock(book), 2);
    Argb c;
    zu_bitmap_getvqcolor(book, 0, 0, 0, &c.a, &c.r, &c.g, &c.b);
    EXPECT_EQ(c.r, 33);  // 0, 40, 45 and 50 (a tie, to 0): 135 / 4
    zu_bitmap_getvqcolor(book, 1, 0, 0, &c.a, &c.r, &c.g, &c.b);
    EXPECT_EQ(c.r, 75);  // 51 and 100, not averaged again
    for (int32_t i = 0; i < 6; i++) EXPECT_EQ(zu_bitmap_getvqindex(blocks, i), i == 5 ? 1 : 0) << i;

    // Every block at distance 0 from a seeded codeword stops the seeding: the
    // other codewords stay zero.
    zu_bitmap_generatevq(blocks, book, 8);
    ASSERT_EQ(zu_bitmap_getvqnbblock(book), 8);
    const int32_t seeded[] = {0, 100, 50, 40, 45, 51};  // farthest first
    for (int32_t k = 0; k < 6; k++) {
        zu_bitmap_getvqcolor(book, k, 0, 0, &c.a, &c.r, &c.g, &c.b);
        EXPECT_EQ(c.r, seeded[k]) << k;
    }
    for (int32_t k = 6; k < 8; k++) {
        zu_bitmap_getvqcolor(book, k, 0, 0, &c.a, &c.r, &c.g, &c.b);
        EXPECT_EQ(c, (Argb{0, 0, 0, 0})) << k;
    }

    zu_tvqtable* none = zu_bitmap_newvqtable(1);
    zu_bitmap_generatevq(none, book, 3);  // no blocks: three zero codewords
    EXPECT_EQ(zu_bitmap_getvqnbblock(book), 3);
    zu_bitmap_generatevq(nullptr, book, 3);
    zu_bitmap_freevqtable(none);
    zu_bitmap_freevqtable(blocks);
    zu_bitmap_freevqtable(book);
}

// Flat 2 x 2 blocks of few RGB565-exact colours come back exactly; the unused
// codewords are written as zero words.
TEST_F(Codec, VqRoundTripAndUnusedCodewords)
{
    const Argb colours[3] = {{255, 248, 0, 0}, {255, 0, 252, 0}, {255, 40, 40, 248}};
    zu_tbitmap* b = picture(7, 5, 24, [&](int32_t x, int32_t y) { return colours[(x / 2 + y / 2) % 3]; });
    const int64_t n = zu_bitmap_getvqsize(b, 2);
    ASSERT_EQ(n, 2048 + 4 * 3);
    Bytes s(static_cast<size_t>(n), 0xEE);
    ASSERT_EQ(zu_bitmap_converttovq(b, 2, s.data()), 0);
    EXPECT_EQ(s[0], 0xF8);  // codeword 0 is block 0's first pixel, high byte first
    EXPECT_EQ(s[1], 0x00);
    EXPECT_EQ(Bytes(s.begin() + 3 * 8, s.begin() + 2048), Bytes(2048 - 24, 0));
    zu_tbitmap* out = make(7, 5, 24);
    ASSERT_EQ(zu_bitmap_convertfromvq(out, s.data(), n), 0);
    EXPECT_EQ(worst(b, out), 0);
    EXPECT_EQ(zu_bitmap_converttovq(b, 3, s.data()), 0);  // no such size: nothing
}

// ARGB4444 codewords: alpha is the nibble times 16, raised by 15 above 128.
TEST_F(Codec, VqAlphaNibbles)
{
    Bytes s(2048 + 1, 0);
    const struct {
        int32_t nibble, alpha;
    } cases[] = {{0, 0}, {8, 128}, {9, 159}, {15, 255}};
    for (int32_t k = 0; k < 4; k++) {
        s[k * 8] = static_cast<uint8_t>((cases[k].nibble << 4) | 0xA);  // red nibble A
        s[k * 8 + 1] = 0x5F;                                             // green 5, blue F
    }
    for (int32_t k = 0; k < 4; k++) {
        SCOPED_TRACE(cases[k].nibble);
        s[2048] = static_cast<uint8_t>(k);
        zu_tbitmap* b = make(1, 1, 32);
        ASSERT_EQ(zu_bitmap_convertfromvq(b, s.data(), static_cast<int64_t>(s.size())), 0);
        EXPECT_EQ(get(b, 0, 0), (Argb{cases[k].alpha, 0xA0, 0x50, 0xF0}));
    }
    // An alpha picture is coded as ARGB4444.
    zu_tbitmap* partly = picture(2, 2, 32, [](int32_t x, int32_t) { return Argb{x ? 255 : 0, 0x12, 0x34, 0x56}; });
    Bytes t(2049);
    EXPECT_EQ(zu_bitmap_converttovq(partly, 2, t.data()), 1);
    EXPECT_EQ(t[0], 0x01);  // alpha 0, red 1
    EXPECT_EQ(t[1], 0x35);
    EXPECT_EQ(t[2], 0xF1);  // alpha F, red 1
}

TEST_F(Codec, VqDecoderRefusals)
{
    const Bytes s(2048 + 4, 0x33);
    host::debugClear();
    zu_tbitmap* sixteen = make(4, 4, 16);
    fill(sixteen, {255, 8, 4, 8});
    EXPECT_EQ(zu_bitmap_convertfromvq(sixteen, s.data(), static_cast<int64_t>(s.size())), -1);
    EXPECT_EQ(get(sixteen, 1, 1), (Argb{255, 8, 4, 8}));  // left as it was
    EXPECT_TRUE(consolesaid("neither 24 nor 32"));
    zu_tbitmap* b = make(4, 4, 24);
    fill(b, {255, 8, 4, 8});
    EXPECT_EQ(zu_bitmap_convertfromvq(b, s.data(), 2051), -1);
    EXPECT_EQ(get(b, 1, 1), (Argb{255, 0, 0, 0}));
    EXPECT_TRUE(consolesaid("zu_bitmap_convertfromvq() error"));
    EXPECT_EQ(zu_bitmap_convertfromvq(b, s.data(), 2052), 0);
}

// Called without a length, the DCT and VQ decoders take the stream to be as
// long as the encoder makes it for the bitmap; a given length still bounds it.
TEST_F(Codec, WithoutALengthTheEncodersSizeIsRead)
{
    auto colour = [](int32_t x, int32_t y) { return Argb{x < 5 ? 255 : 90, x * 25, y * 30, 200 - x * y}; };
    for (const int32_t depth : {24, 32}) {
        SCOPED_TRACE(depth);
        zu_tbitmap* b = picture(11, 9, depth, colour);
        // DCT.
        Bytes s(static_cast<size_t>(zu_bitmap_getdctsize(b)));
        const int32_t alpha = zu_bitmap_converttodct(b, s.data());
        zu_tbitmap* given = make(11, 9, 16);
        zu_tbitmap* plain = make(11, 9, 16);
        ASSERT_EQ(zu_bitmap_convertfromdct(given, s.data(), alpha, static_cast<int64_t>(s.size())), 0);
        EXPECT_EQ(zu_bitmap_convertfromdct(plain, s.data(), alpha), 0);
        EXPECT_EQ(Bytes(plain->picture, plain->picture + plain->size), Bytes(given->picture, given->picture + given->size));
        host::debugClear();
        EXPECT_EQ(zu_bitmap_convertfromdct(plain, s.data(), alpha, static_cast<int64_t>(s.size()) - 1), -1);
        EXPECT_TRUE(consolesaid("zu_bitmap_convertfromdct() error"));
        // VQ.
        Bytes v(static_cast<size_t>(zu_bitmap_getvqsize(b, 2)));
        ASSERT_EQ(zu_bitmap_converttovq(b, 2, v.data()), depth == 32 ? 1 : 0);
        zu_tbitmap* vgiven = make(11, 9, depth);
        zu_tbitmap* vplain = make(11, 9, depth);
        ASSERT_EQ(zu_bitmap_convertfromvq(vgiven, v.data(), static_cast<int64_t>(v.size())), 0);
        EXPECT_EQ(zu_bitmap_convertfromvq(vplain, v.data()), 0);
        EXPECT_EQ(Bytes(vplain->picture, vplain->picture + vplain->size),
                  Bytes(vgiven->picture, vgiven->picture + vgiven->size));
        host::debugClear();
        EXPECT_EQ(zu_bitmap_convertfromvq(vplain, v.data(), static_cast<int64_t>(v.size()) - 1), -1);
        EXPECT_TRUE(consolesaid("zu_bitmap_convertfromvq() error"));
        EXPECT_EQ(zu_bitmap_convertfromvq(vplain, v.data(), -2), -1);
    }
}

// Colour limiting takes its palette from the codebook generator.
TEST_F(Codec, LimitColorUsesTheCodebook)
{
    zu_tbitmap* b = picture(6, 1, 24, [](int32_t x, int32_t) {
        const int32_t v[] = {0, 40, 45, 50, 51, 100};
        return Argb{255, v[x], 0, 0};
    });
    zu_bitmap_limitcolor(b, 2);
    ASSERT_EQ(b->bitpixel, 8);
    EXPECT_EQ(Bytes(b->picture, b->picture + 6), (Bytes{0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(get(b, 0, 0), (Argb{255, 33, 0, 0}));
    EXPECT_EQ(get(b, 5, 0), (Argb{255, 75, 0, 0}));
}

}  // namespace
