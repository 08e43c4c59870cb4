// Memory and pixel block primitives.
#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "zu_dsp.h"
#include "zu_sys.h"
#include "zu_testfixture.h"

namespace {

class DspTest : public ZuTest {};

std::vector<uint8_t> pattern(size_t n, uint8_t seed)
{
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(seed + i * 37u + (i >> 3));
    return v;
}

std::vector<uint16_t> units(const std::vector<uint8_t>& bytes)
{
    std::vector<uint16_t> u(bytes.size() / 2);
    std::memcpy(u.data(), bytes.data(), u.size() * 2);
    return u;
}

uint16_t avg(uint16_t a, uint16_t b) { return static_cast<uint16_t>(((a & 0xF7DF) + (b & 0xF7DF)) >> 1); }
uint16_t swap(uint16_t v) { return static_cast<uint16_t>((v >> 8) | (v << 8)); }

}  // namespace

TEST_F(DspTest, FillsWriteExactlyTheirRange)
{
    using Fill = void (*)(void*, int32_t, int32_t);
    const Fill fills[] = {zu_dsp_fill, zu_dsp_fill64, zu_dsp::fill};
    const int32_t sizes[] = {0, 1, 3, 4, 5, 7, 8, 9, 31, 32, 33, 63, 64, 65, 100, 129};
    for (Fill fill : fills) {
        for (int32_t offset = 0; offset < 8; ++offset) {
            for (int32_t size : sizes) {
                std::vector<uint8_t> buf = pattern(160, 1), want = buf;
                std::memset(want.data() + 8 + offset, 0xC3, size_t(size));
                fill(buf.data() + 8 + offset, 0x7FC3, size);  // only the low byte counts
                ASSERT_EQ(buf, want) << "offset " << offset << " size " << size;
            }
        }
    }
    // A negative size writes nothing.
    std::vector<uint8_t> buf = pattern(16, 1), want = buf;
    zu_dsp_fill(buf.data(), 0, -5);
    zu_dsp_fill64(buf.data(), 0, -5);
    EXPECT_EQ(buf, want);
}

TEST_F(DspTest, CopiesMatchAnyAlignmentAndSize)
{
    using Move = void (*)(const void*, void*, int32_t);
    const std::pair<const char*, Move> moves[] = {
        {"move", zu_dsp_move}, {"move8", zu_dsp_move8}, {"move16", zu_dsp_move16},
        {"move32", zu_dsp_move32}, {"facade", zu_dsp::move}};
    for (const auto& [name, move] : moves) {
        for (int32_t so = 0; so < 4; ++so) {
            for (int32_t d0 = 0; d0 < 4; ++d0) {
                for (int32_t size = 0; size < 80; size += (size < 12 ? 1 : 7)) {
                    const std::vector<uint8_t> src = pattern(96, 5);
                    std::vector<uint8_t> dst = pattern(96, 200), want = dst;
                    std::memcpy(want.data() + 4 + d0, src.data() + so, size_t(size));
                    move(src.data() + so, dst.data() + 4 + d0, size);
                    ASSERT_EQ(dst, want) << name << " source+" << so << " destination+" << d0 << " size " << size;
                }
            }
        }
    }
}

TEST_F(DspTest, OverlappingCopiesKeepTheSourceBytes)
{
    using Move = void (*)(const void*, void*, int32_t);
    const std::pair<const char*, Move> moves[] = {
        {"move", zu_dsp_move}, {"move8", zu_dsp_move8}, {"move16", zu_dsp_move16}, {"move32", zu_dsp_move32}};
    // Destination below the source (ascending copy) and above it (descending
    // copy), at distances inside one unit, one run and beyond.
    const int32_t shifts[] = {-40, -33, -8, -4, -3, -2, -1, 1, 2, 3, 4, 5, 8, 31, 32, 40};
    const int32_t sizes[] = {1, 2, 3, 7, 16, 37, 64, 90};
    for (const auto& [name, move] : moves) {
        for (int32_t shift : shifts) {
            for (int32_t size : sizes) {
                for (int32_t base = 48; base < 52; ++base) {
                    std::vector<uint8_t> buf = pattern(200, 9), want = buf;
                    std::memmove(want.data() + base + shift, want.data() + base, size_t(size));
                    move(buf.data() + base, buf.data() + base + shift, size);
                    ASSERT_EQ(buf, want) << name << " shift " << shift << " size " << size << " base " << base;
                }
            }
        }
        // Source and destination the same: nothing changes.
        std::vector<uint8_t> buf = pattern(40, 3), want = buf;
        move(buf.data() + 1, buf.data() + 1, 33);
        EXPECT_EQ(buf, want) << name;
    }
}

TEST_F(DspTest, CrcIsTheSystemStepFromZero)
{
    EXPECT_EQ(zu_dsp_getcrc(nullptr, 0), 0u);
    EXPECT_EQ(zu_dsp_getcrc("abc", 3), 0xCA6598D0u);
    EXPECT_EQ(zu_dsp::getcrc("abc", 3), 0xCA6598D0u);
    // Every length, through the runs of eight and the tail.
    const std::vector<uint8_t> data = pattern(1000, 77);
    uint32_t step = 0;
    for (int32_t n = 0; n <= 1000; ++n) {
        if (n % 61 == 0 || n < 20 || n == 1000) {
            ASSERT_EQ(zu_dsp_getcrc(data.data(), n), step) << n;
        }
        if (n < 1000) step = zu_sys_getcrc(step, data[size_t(n)]);
    }
}

// The CRC (the folding loop where the processor multiplies without carries,
// the sliced tables elsewhere and for the tail) against the byte step on
// random bytes, lengths and starts: short blocks around the folding loop's
// 64- and 16-byte steps, and long ones.
TEST_F(DspTest, CrcMatchesTheByteStepOnRandomInput)
{
    std::mt19937 rng(1234);
    std::vector<uint8_t> data(20000);
    for (uint8_t& b : data) b = static_cast<uint8_t>(rng());
    for (int round = 0; round < 600; ++round) {
        const size_t start = rng() % 64;
        const size_t n = round % 2 ? rng() % 300 : rng() % (data.size() - 64);
        uint32_t step = 0;
        for (size_t i = 0; i < n; ++i) step = zu_sys_getcrc(step, data[start + i]);
        ASSERT_EQ(zu_dsp_getcrc(data.data() + start, int32_t(n)), step) << "start " << start << " length " << n;
    }
}

TEST_F(DspTest, LineConversions)
{
    // Tables whose entries are easy to tell apart.
    std::vector<uint16_t> t16(256);
    for (int i = 0; i < 256; ++i) t16[size_t(i)] = static_cast<uint16_t>(0xA000 + i);
    std::vector<uint8_t> t8(65536);
    std::vector<uint32_t> t32(65536);
    for (size_t i = 0; i < 65536; ++i) {
        t8[i] = static_cast<uint8_t>(i * 7);
        t32[i] = 0xC0000000u | uint32_t(i) << 8 | 0x5Au;  // bits 23-16, 15-8: the index; 7-0: 0x5A
    }
    const uint8_t src8[2] = {3, 250};
    const uint16_t src16[2] = {0x1234, 0xABCD};

    std::vector<uint8_t> out(32, 0xEE);
    auto fresh = [&] { std::fill(out.begin(), out.end(), 0xEE); };
    auto out16 = [&](size_t i) { uint16_t v; std::memcpy(&v, out.data() + 2 * i, 2); return v; };
    auto out32 = [&](size_t i) { uint32_t v; std::memcpy(&v, out.data() + 4 * i, 4); return v; };

    fresh();
    zu_dsp_flush8to16(src8, out.data(), t16.data(), 2);
    EXPECT_EQ(out16(0), 0xA003);
    EXPECT_EQ(out16(1), 0xA0FA);
    EXPECT_EQ(out[4], 0xEE);

    fresh();
    zu_dsp_flushdouble16(src16, out.data(), 2);
    EXPECT_EQ(units(std::vector<uint8_t>(out.begin(), out.begin() + 8)),
              (std::vector<uint16_t>{0x1234, 0x1234, 0xABCD, 0xABCD}));

    fresh();
    zu_dsp_flush16to8(src16, out.data(), t8.data(), 2);
    EXPECT_EQ(out[0], uint8_t(0x1234 * 7));
    EXPECT_EQ(out[1], uint8_t(0xABCD * 7));
    EXPECT_EQ(out[2], 0xEE);

    fresh();
    zu_dsp_flushdouble16to8(src16, out.data(), t8.data(), 2);
    EXPECT_EQ(out[0], uint8_t(0x1234 * 7));
    EXPECT_EQ(out[1], uint8_t(0x1234 * 7));
    EXPECT_EQ(out[2], uint8_t(0xABCD * 7));
    EXPECT_EQ(out[3], uint8_t(0xABCD * 7));
    EXPECT_EQ(out[4], 0xEE);

    fresh();
    zu_dsp_flush16to15(src16, out.data(), t32.data(), 2);
    EXPECT_EQ(out16(0), 0x345A);
    EXPECT_EQ(out16(1), 0xCD5A);
    EXPECT_EQ(out[4], 0xEE);

    fresh();
    zu_dsp_flushdouble16to15(src16, out.data(), t32.data(), 2);
    EXPECT_EQ(out16(0), 0x345A);
    EXPECT_EQ(out16(1), 0x345A);
    EXPECT_EQ(out16(2), 0xCD5A);
    EXPECT_EQ(out16(3), 0xCD5A);

    // The two 24-bit conversions write their bytes in opposite orders.
    fresh();
    zu_dsp_flush16to24(src16, out.data(), t32.data(), 2);
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 7),
              (std::vector<uint8_t>{0x12, 0x34, 0x5A, 0xAB, 0xCD, 0x5A, 0xEE}));
    fresh();
    zu_dsp_flushdouble16to24(src16, out.data(), t32.data(), 2);
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 13),
              (std::vector<uint8_t>{0x5A, 0x34, 0x12, 0x5A, 0x34, 0x12, 0x5A, 0xCD, 0xAB, 0x5A, 0xCD, 0xAB, 0xEE}));

    fresh();
    zu_dsp_flush16to32(src16, out.data(), t32.data(), 2);
    EXPECT_EQ(out32(0), 0xC012345Au);
    EXPECT_EQ(out32(1), 0xC0ABCD5Au);
    EXPECT_EQ(out[8], 0xEE);
    fresh();
    zu_dsp_flushdouble16to32(src16, out.data(), t32.data(), 2);
    EXPECT_EQ(out32(0), 0xC012345Au);
    EXPECT_EQ(out32(1), 0xC012345Au);
    EXPECT_EQ(out32(2), 0xC0ABCD5Au);
    EXPECT_EQ(out32(3), 0xC0ABCD5Au);

    // The blur averages without a carry crossing into the next channel.
    uint16_t blurred[3] = {0xFFFF, 0x0000, 0x0821};
    const uint16_t with[3] = {0x0000, 0xFFFF, 0x0821};
    zu_dsp_flushblur16(with, blurred, 3);
    EXPECT_EQ(blurred[0], 0x7BEF);
    EXPECT_EQ(blurred[1], 0x7BEF);
    EXPECT_EQ(blurred[2], 0x0001);  // red and green lose their low bit

    // No count, no write.
    fresh();
    const std::vector<uint8_t> untouched = out;
    zu_dsp_flush16to24(src16, out.data(), t32.data(), 0);
    zu_dsp_flushdouble16to32(src16, out.data(), t32.data(), -1);
    zu_dsp_flushblur16(src16, out.data(), -3);
    EXPECT_EQ(out, untouched);
}

TEST_F(DspTest, BoxDoubling)
{
    // 1 x 1: a 2 x 2 box of that pixel.
    const uint16_t one = 0x1234;
    uint16_t out4[4] = {};
    zu_dsp_boxdouble16(&one, out4, 1, 1);
    EXPECT_EQ(std::vector<uint16_t>(out4, out4 + 4), std::vector<uint16_t>(4, 0x1234));

    // 2 x 2: pairs averaged in the even rows; odd rows average the row above
    // with the row below one pixel to the right (own column at the end); the
    // last row repeats the one above.
    const uint16_t A = 0xF800, B = 0x07E0, C = 0x001F, D = 0xFFFF;
    const uint16_t box[4] = {A, B, C, D};
    uint16_t out[16];
    std::memset(out, 0xEE, sizeof out);
    zu_dsp_boxdouble16(box, out, 2, 2);
    const uint16_t r0[4] = {A, avg(B, A), B, B};
    const uint16_t r2[4] = {C, avg(D, C), D, D};
    const uint16_t r1[4] = {avg(r0[0], r2[1]), avg(r0[1], r2[2]), avg(r0[2], r2[3]), avg(r0[3], r2[3])};
    const std::vector<uint16_t> want = {r0[0], r0[1], r0[2], r0[3], r1[0], r1[1], r1[2], r1[3],
                                        r2[0], r2[1], r2[2], r2[3], r2[0], r2[1], r2[2], r2[3]};
    EXPECT_EQ(std::vector<uint16_t>(out, out + 16), want);

    // By repetition with byte swap: A B gives swap(A) swap(A) swap(B) swap(B), twice.
    const uint16_t row[2] = {0x1122, 0x3344};
    uint16_t rep[8];
    zu_dsp_boxdoubleinvert16(row, rep, 2, 1);
    EXPECT_EQ(std::vector<uint16_t>(rep, rep + 8),
              (std::vector<uint16_t>{0x2211, 0x2211, 0x4433, 0x4433, 0x2211, 0x2211, 0x4433, 0x4433}));
    // Three rows: every odd row repeats the even row above it.
    const uint16_t col[3] = {0x0102, 0x0304, 0x0506};
    uint16_t rep3[12];
    zu_dsp_boxdoubleinvert16(col, rep3, 1, 3);
    EXPECT_EQ(std::vector<uint16_t>(rep3, rep3 + 12),
              (std::vector<uint16_t>{0x0201, 0x0201, 0x0201, 0x0201, 0x0403, 0x0403, 0x0403, 0x0403, 0x0605, 0x0605,
                                     0x0605, 0x0605}));
}

TEST_F(DspTest, NearestZoomAndByteSwap)
{
    const uint16_t src[6] = {1, 2, 3, 4, 5, 6};  // 3 x 2
    std::vector<uint16_t> out(12, 0xEEEE);
    zu_dsp_boxzoom16(src, 3, 2, out.data(), 6, 2);
    EXPECT_EQ(out, (std::vector<uint16_t>{1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6}));
    std::fill(out.begin(), out.end(), 0xEEEE);
    zu_dsp_boxzoom16(src, 3, 2, out.data(), 2, 1);  // x step 1.5: columns 0 and 1
    EXPECT_EQ(std::vector<uint16_t>(out.begin(), out.begin() + 3), (std::vector<uint16_t>{1, 2, 0xEEEE}));
    std::fill(out.begin(), out.end(), 0xEEEE);
    zu_dsp_boxzoom16(src, 3, 2, out.data(), 3, 4);
    EXPECT_EQ(out, (std::vector<uint16_t>{1, 2, 3, 1, 2, 3, 4, 5, 6, 4, 5, 6}));
    std::fill(out.begin(), out.end(), 0xEEEE);
    zu_dsp_boxzoominvert16(src, 3, 2, out.data(), 1, 2);
    EXPECT_EQ(std::vector<uint16_t>(out.begin(), out.begin() + 3), (std::vector<uint16_t>{0x0100, 0x0400, 0xEEEE}));

    // invert16 counts bytes, ignores an odd last byte and works in place.
    uint8_t bytes[5] = {1, 2, 3, 4, 5};
    zu_dsp_invert16(bytes, bytes, 5);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 5), (std::vector<uint8_t>{2, 1, 4, 3, 5}));
    uint16_t swapped[2];
    const uint16_t orig[2] = {0xA1B2, 0x00FF};
    zu_dsp_invert16(orig, swapped, 4);
    EXPECT_EQ(swapped[0], swap(0xA1B2));
    EXPECT_EQ(swapped[1], 0xFF00);
}

// The box zoom, which repeats a row taking the same source row as the row
// before it, against the nearest pixel of every destination pixel worked out
// on its own: random pictures, shrunk and stretched on each axis, both byte
// orders.
TEST_F(DspTest, BoxZoomMatchesThePixelByPixelNearestPixel)
{
    std::mt19937 rng(2026121687);
    auto any = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
    for (int32_t round = 0; round < 60; round++) {
        const int32_t sw = any(1, 50), sh = any(1, 40), dw = any(1, 120), dh = any(1, 100);
        SCOPED_TRACE(std::to_string(sw) + "x" + std::to_string(sh) + " to " + std::to_string(dw) + "x" +
                     std::to_string(dh));
        std::vector<uint16_t> src(size_t(sw) * sh);
        for (uint16_t& p : src) p = static_cast<uint16_t>(any(0, 0xFFFF));
        for (const bool invert : {false, true}) {
            std::vector<uint16_t> got(size_t(dw) * dh, 0xEEEE), want(got.size());
            const int64_t xstep = (int64_t(sw) << 16) / dw, ystep = (int64_t(sh) << 16) / dh;
            for (int32_t y = 0; y < dh; y++)
                for (int32_t x = 0; x < dw; x++) {
                    const uint16_t p = src[size_t(((y * ystep) >> 16) * sw + ((x * xstep) >> 16))];
                    want[size_t(y) * dw + x] = invert ? swap(p) : p;
                }
            if (invert)
                zu_dsp_boxzoominvert16(src.data(), sw, sh, got.data(), dw, dh);
            else
                zu_dsp_boxzoom16(src.data(), sw, sh, got.data(), dw, dh);
            EXPECT_EQ(got, want) << (invert ? "inverted" : "as stored");
        }
    }
}

TEST_F(DspTest, BilinearResizeAlongRowsAndColumns)
{
    // 0xF41F unpacks to red 240, green 128, blue 248; halfway to black it is
    // red 120, green 64, blue 124, which packs to 0x7A0F.
    const uint16_t K = 0x0000, P = 0xF41F, M = 0x7A0F;

    // Enlarging along rows: the last pixel has no right neighbour and repeats.
    const uint16_t row[2] = {K, P};
    std::vector<uint16_t> out(8, 0xEEEE);
    zu_dsp_bilinearzoomx16(row, 2, 1, out.data(), 4);
    EXPECT_EQ(std::vector<uint16_t>(out.begin(), out.begin() + 5), (std::vector<uint16_t>{K, M, P, P, 0xEEEE}));

    // Shrinking along rows averages the pixels each destination pixel covers.
    const uint16_t wide[8] = {K, P, P, P, P, K, K, K};  // two rows of four
    std::fill(out.begin(), out.end(), 0xEEEE);
    zu_dsp_bilinearzoomx16(wide, 4, 2, out.data(), 2);
    EXPECT_EQ(std::vector<uint16_t>(out.begin(), out.begin() + 5), (std::vector<uint16_t>{M, P, M, K, 0xEEEE}));

    // The same along columns, each column on its own: column 0 goes from black
    // to P, column 1 stays P.
    const uint16_t tall[4] = {K, P, P, P};  // width 2, height 2
    std::fill(out.begin(), out.end(), 0xEEEE);
    zu_dsp_bilinearzoomy16(tall, 2, 2, out.data(), 4);
    EXPECT_EQ(out, (std::vector<uint16_t>{K, P, M, P, P, P, P, P}));
    const uint16_t four[4] = {K, P, P, P};  // width 1, height 4
    std::fill(out.begin(), out.end(), 0xEEEE);
    zu_dsp_bilinearzoomy16(four, 1, 4, out.data(), 2);
    EXPECT_EQ(std::vector<uint16_t>(out.begin(), out.begin() + 3), (std::vector<uint16_t>{M, P, 0xEEEE}));

    // Equal sizes copy the box unchanged (bits the packing would drop included).
    const uint16_t odd[2] = {0x0821, 0xFFFF};
    std::fill(out.begin(), out.end(), 0xEEEE);
    zu_dsp_bilinearzoomx16(odd, 2, 1, out.data(), 2);
    EXPECT_EQ(std::vector<uint16_t>(out.begin(), out.begin() + 3), (std::vector<uint16_t>{0x0821, 0xFFFF, 0xEEEE}));
    zu_dsp_bilinearzoomy16(odd, 1, 2, out.data() + 4, 2);
    EXPECT_EQ(out[4], 0x0821);
    EXPECT_EQ(out[5], 0xFFFF);
}
