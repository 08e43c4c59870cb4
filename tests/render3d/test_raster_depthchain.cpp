// The depth chain in integer lanes against the chain of single-precision
// adds it stands for: the same depth words, the same pass bits, the same
// words stored, and the same next value once the lanes end, on seeded random
// rows and on the rows where the lanes must give way (binades crossed, ties
// to even, values outside 1 .. 2^24, NaN and infinities). With room past the
// row, the run ends go through the lanes too and the words past the row must
// come out as they went in.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "zu_render_softfill.h"

namespace {

using zu_softfill::depthchain;

struct Row {
    float d, step;
    int32_t n;
};

// Runs the row through depthpass in pieces of the given length and through
// the plain adds; compares the bits and the depth words (read-only and
// writing).
void checkrow(const Row& row, int32_t piece, std::mt19937& rng, const char* what, int32_t pad = 0)
{
    // pad words past the row that the chain may read and store back.
    std::vector<uint32_t> z0(size_t(row.n + pad));
    for (int32_t i = row.n; i < row.n + pad; ++i) z0[size_t(i)] = uint32_t(rng());
    // Depth words near the chain's own, so that both outcomes show.
    {
        float d = row.d;
        for (int32_t i = 0; i < row.n; ++i) {
            const uint32_t w = zu_render_depthword(d);
            const uint32_t r = rng() % 4;
            z0[size_t(i)] = r == 0 ? w : r == 1 ? w - 1 : r == 2 ? w + 1 : uint32_t(rng());
            d += row.step;
        }
    }
    for (int32_t write = 0; write < 2; ++write) {
        std::vector<uint32_t> zp = z0, zf = z0;
        std::vector<uint32_t> bitsp, bitsf;
        float d = row.d;
        for (int32_t x = 0; x < row.n;) {
            const int32_t n = row.n - x < piece ? row.n - x : piece;
            uint32_t m = 0;
            for (int32_t i = 0; i < n; ++i) {
                const uint32_t w = zu_render_depthword(d);
                d += row.step;
                if (w <= zp[size_t(x + i)]) {
                    if (write) zp[size_t(x + i)] = w;
                    m |= 1u << i;
                }
            }
            bitsp.push_back(m);
            x += n;
        }
        depthchain c;
        zu_softfill::depthstart(c, row.d, row.step, row.n);
        for (int32_t x = 0; x < row.n;) {
            const int32_t n = row.n - x < piece ? row.n - x : piece;
            const int32_t room = pad ? row.n + pad - x : 0;
            bitsf.push_back(write ? zu_softfill::depthpass<true>(c, zf.data() + x, n, row.n - x, room)
                                  : zu_softfill::depthpass<false>(c, zf.data() + x, n, row.n - x, room));
            x += n;
        }
        EXPECT_EQ(bitsf, bitsp) << what << " d " << row.d << " step " << row.step << " n " << row.n << " piece "
                                << piece << " write " << write;
        EXPECT_EQ(zf, zp) << what << " d " << row.d << " step " << row.step << " n " << row.n << " pad " << pad;
        // The value after the row, as the adds leave it.
        if (c.fast > 0) zu_softfill::depthtake(c, c.fast);
        const float next = c.d;
        EXPECT_TRUE(std::memcmp(&next, &d, 4) == 0 || (next != next && d != d))
            << what << " next " << next << " against " << d << " d " << row.d << " step " << row.step;
    }
}

float bits(uint32_t b)
{
    float f;
    std::memcpy(&f, &b, 4);
    return f;
}

TEST(RasterDepthChainTest, LanesGiveTheWordsOfTheAdds)
{
    // Edge rows: the binade edges 1024 and 2048 crossed up and down, a step of
    // exactly half a unit (ties to even from an odd and from an even start),
    // a step of zero, steps below half a unit (the chain stands still), values
    // below 1, at 2^24 and past it, NaN and the infinities, negative values.
    const float unit1024 = std::ldexp(1.0f, 10 - 23);
    static const Row kEdges[] = {
        {1020.0f, 0.37f, 40},
        {1030.0f, -0.41f, 40},
        {2047.5f, 0.013f, 200},
        {1024.0f + unit1024, unit1024 / 2, 64},
        {1024.0f + 2 * unit1024, unit1024 / 2, 64},
        {1024.0f + unit1024, 3 * unit1024 / 2, 64},
        {1024.0f + 2 * unit1024, -3 * unit1024 / 2, 64},
        {1500.0f, 0.0f, 50},
        {1500.0f, unit1024 / 4, 50},
        {1500.0f, -unit1024 / 2, 50},
        {0.25f, 0.05f, 60},
        {1.5f, -0.02f, 60},
        {16777200.0f, 0.75f, 60},
        {16777215.0f, 1.0f, 20},
        {5.0e9f, 1.0e7f, 20},
        {bits(0x7FC00000u), 1.0f, 20},
        {100.0f, bits(0x7FC00000u), 20},
        {INFINITY, -1.0f, 20},
        {100.0f, INFINITY, 20},
        {-3.0f, 0.25f, 40},
        {512.0f, 1.0e-3f, 640},
    };
    // A smooth row inside one binade goes through the lanes whole; one that
    // crosses 1024 through them up to the crossing.
    depthchain c;
    zu_softfill::depthstart(c, 1500.0f, 0.01f, 100);
    EXPECT_EQ(c.fast, 100);
    zu_softfill::depthstart(c, 1000.0f, 0.5f, 100);
    EXPECT_GE(c.fast, 40);
    EXPECT_LE(c.fast, 48);
    std::mt19937 rng(7);
    for (const Row& row : kEdges)
        for (int32_t piece : {1, 3, 8, 16, 32}) checkrow(row, piece, rng, "edge");
    // Random rows over the depths a scene gives (512 / q for q in 0.01 .. 2),
    // spans of 1 to 700 pixels, steps from tiny to large.
    std::uniform_real_distribution<float> lq(std::log(0.01f), std::log(2.0f)), frac(-1.0f, 1.0f);
    for (int32_t i = 0; i < 3000; ++i) {
        const float d = 512.0f / std::exp(lq(rng));
        const float scale = std::ldexp(1.0f, int32_t(rng() % 30) - 22);
        const float step = frac(rng) * scale * d;
        const int32_t n = 1 + int32_t(rng() % 700);
        checkrow({d, step, n}, i % 2 ? 8 : 32, rng, "random");
    }
}

TEST(RasterDepthChainTest, LanesWithRoomPastTheRowGiveTheWordsOfTheAdds)
{
    // Short rows (the lanes take 4 to 7 values only whole), rows whose last
    // piece is not a multiple of four, a binade crossed near the end, and a
    // row too short for the lanes; pieces of every length a filler asks for.
    const float unit1024 = std::ldexp(1.0f, 10 - 23);
    static const Row kRows[] = {
        {1500.0f, 0.3f, 4},    {1500.0f, -0.3f, 5},  {1500.0f, 0.01f, 7},       {700.0f, 1.7f, 3},
        {1500.0f, 0.3f, 13},   {1500.0f, 0.3f, 30},  {1020.0f, 0.37f, 19},      {1030.0f, -0.41f, 27},
        {1024.0f + unit1024, unit1024 / 2, 11},      {2047.0f, 0.2f, 9},        {0.5f, 0.1f, 12},
        {16777210.0f, 1.0f, 14},                     {100.0f, INFINITY, 6},     {1500.0f, 0.0f, 21},
    };
    std::mt19937 rng(11);
    for (const Row& row : kRows)
        for (int32_t piece : {1, 3, 5, 8, 13, 16, 32})
            for (int32_t pad : {1, 4, 8}) checkrow(row, piece, rng, "room", pad);
    std::uniform_real_distribution<float> lq(std::log(0.01f), std::log(2.0f)), frac(-1.0f, 1.0f);
    for (int32_t i = 0; i < 2000; ++i) {
        const float d = 512.0f / std::exp(lq(rng));
        const float scale = std::ldexp(1.0f, int32_t(rng() % 30) - 22);
        const float step = frac(rng) * scale * d;
        const int32_t n = 1 + int32_t(rng() % 60);
        static const int32_t kPieces[] = {8, 32, 5, 16};
        checkrow({d, step, n}, kPieces[i % 4], rng, "random room", 8);
    }
}

}  // namespace
