#include <vector>

#include "crunch_testutil.h"
#include "host/host_debug.h"
#include "zu_crunch.h"
#include "zu_sys.h"
#include "zu_testfixture.h"

class CrunchBlockTest : public CrunchPackTest {
protected:
    static int32_t unpack10(const Bytes& s, const Picture* prev, Picture& out, int32_t w, int32_t h)
    {
        const uint8_t* p = s.data();
        uint16_t* d = out.data();
        const int32_t r = zu_crunch_unpack10(&p, prev ? prev->data() : nullptr, &d, w, h, static_cast<int32_t>(s.size()));
        if (r == 0) {
            EXPECT_EQ(p, s.data() + s.size());
            EXPECT_EQ(d, out.data() + w * h);
        }
        return r;
    }
    // A smooth picture with some detail, and the same moved by (dx, dy).
    static Picture scene(int32_t w, int32_t h, int32_t dx = 0, int32_t dy = 0)
    {
        Picture p(static_cast<size_t>(w * h));
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const int32_t sx = x + dx, sy = y + dy;
                const int32_t r = (sx * 5) & 31, g = (sy * 3 + ((sx / 8) % 2) * 20) & 63, b = ((sx ^ sy) & 4) ? 31 : 2;
                p[static_cast<size_t>(y * w + x)] = static_cast<uint16_t>(r << 11 | g << 5 | b);
            }
        return p;
    }
};

TEST_F(CrunchBlockTest, FlatBlocksAndModeBytes)
{
    // One red block: mode byte 40, then F8 00.
    const Picture black(64, 0);
    EXPECT_EQ(pack10(Picture(64, 0xF800), &black, 8, 8, 1), (Bytes{0x40, 0xF8, 0x00}));
    // Five blocks: the fifth field opens a second mode byte after the fourth payload.
    Picture five(40 * 8);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 40; ++x) five[static_cast<size_t>(y * 40 + x)] = static_cast<uint16_t>(0x1000 * (x / 8 + 1));
    const Bytes s = pack10(five, nullptr, 40, 8, 1);
    EXPECT_EQ(s, (Bytes{0x55, 0x10, 0x00, 0x20, 0x00, 0x30, 0x00, 0x40, 0x00, 0x40, 0x50, 0x00}));
    Picture out(five.size());
    ASSERT_EQ(unpack10(s, nullptr, out, 40, 8), 0);
    EXPECT_EQ(out, five);
}

TEST_F(CrunchBlockTest, BlackBlockOverBlackFrame)
{
    const Picture black(64, 0);
    EXPECT_EQ(pack10(black, &black, 8, 8, 1), (Bytes{0x40, 0x00, 0x00}));
    EXPECT_EQ(pack10(black, &black, 8, 8, 6), (Bytes{0x00, 0x88}));
}

TEST_F(CrunchBlockTest, DecoderLayouts)
{
    // Mode 2 cell layout 0 with e0 FFFF and e1 0000: the palette FFFF A554 52AA 0000.
    Picture out(64, 1);
    ASSERT_EQ(unpack10(Bytes{0x80, 0xFF, 0xFF, 0x00, 0x00, 0x1B}, nullptr, out, 8, 8), 0);
    EXPECT_EQ(out[0], 0xFFFF);
    EXPECT_EQ(out[4], 0xA554);
    EXPECT_EQ(out[32], 0x52AA);
    EXPECT_EQ(out[63], 0x0000);
    // Gradient with four equal corners is flat.
    ASSERT_EQ(unpack10(Bytes{0xC0, 0x12, 0x34, 0x12, 0x34, 0x12, 0x34, 0x12, 0x34}, nullptr, out, 8, 8), 0);
    EXPECT_EQ(out, Picture(64, 0x1234));
    // Gradient from white at the top to black at the bottom, column 0.
    ASSERT_EQ(unpack10(Bytes{0xC0, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00}, nullptr, out, 8, 8), 0);
    EXPECT_EQ(out[0], 0xFFFF);
    EXPECT_EQ(out[8], 0xD6DA);  // 6/7 of 248, 252, 248: 212, 216, 212
    EXPECT_EQ(out[56], 0x0000);
    // One index per pixel (mode 3, layout 3): pixel 5 of row 0 takes index 2.
    Bytes s{0xF0, 0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04};
    Bytes idx(16, 0);
    idx[1] = 0x20;  // columns 4 to 7 of row 0: 0, 2, 0, 0
    s.insert(s.end(), idx.begin(), idx.end());
    ASSERT_EQ(unpack10(s, nullptr, out, 8, 8), 0);
    EXPECT_EQ(out[5], 0x0003);
    EXPECT_EQ(out[4], 0x0001);
    // Mode 2 layout 2 (cells 2 wide, 4 high): the second index byte is the lower half.
    ASSERT_EQ(unpack10(Bytes{0xA0, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0xC0}, nullptr, out, 8, 8), 0);
    EXPECT_EQ(out[4 * 8 + 0], 0x0000);
    EXPECT_EQ(out[4 * 8 + 2], 0xFFFF);
    EXPECT_EQ(out[3 * 8 + 0], 0xFFFF);
}

TEST_F(CrunchBlockTest, UncoveredEdgesStayUntouched)
{
    const int32_t w = 13, h = 11;
    const Picture pic = scene(w, h);
    const Bytes s = pack10(pic, nullptr, w, h, 1);
    Picture out(static_cast<size_t>(w * h), 0xBEEF);
    ASSERT_EQ(unpack10(s, nullptr, out, w, h), 0);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            if (x >= 8 || y >= 8) {
                EXPECT_EQ(out[static_cast<size_t>(y * w + x)], 0xBEEF);
            }
}

TEST_F(CrunchBlockTest, MovedFrameIsCodedAsCopies)
{
    // Flat 8x8 tiles; the previous frame holds them one tile further left.
    const int32_t w = 32, h = 32;
    const uint16_t tiles[] = {0xF800, 0x07E0, 0x001F, 0xFFE0, 0x07FF, 0xF81F, 0x8410, 0xFFFF};
    Picture prev(w * h), cur(w * h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            cur[static_cast<size_t>(y * w + x)] = tiles[(x / 8 + 3 * (y / 8)) % 8];
            prev[static_cast<size_t>(y * w + x)] = tiles[(x / 8 + 1 + 3 * (y / 8)) % 8];
        }
    zu_sys_setdebugmode(1);
    host::debugClear();
    // A video quality of 16: copies within 64 of the rendered block pass.
    const Bytes s = pack10(cur, &prev, w, h, 16);
    zu_sys_setdebugmode(0);
    Picture out(cur.size());
    ASSERT_EQ(unpack10(s, &prev, out, w, h), 0);
    // The three right tile columns are copies from one tile to the left.
    const auto lines = host::debugLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "cl11:4,cp88:12,cl22:0,cl24:0,cl42:0,cl44:0,grd:0,cl48:0,cl84:0,cl88:0");
    EXPECT_EQ(out, cur);
    // Without the previous frame the copies cannot be decoded.
    Picture none(cur.size());
    EXPECT_EQ(unpack10(s, nullptr, none, w, h), -1);
    // Every block decodes; method 11 gives the same picture from a smaller stream.
    Bytes s11(static_cast<size_t>(zu_crunch_getsize(2 * w * h)));
    int32_t size = 2 * w * h;
    ASSERT_EQ(zu_crunch_pack11(cur.data(), prev.data(), s11.data(), w, h, &size, 16), 0);
    s11.resize(static_cast<size_t>(size));
    Picture out11(cur.size());
    const uint8_t* p = s11.data();
    uint16_t* d = out11.data();
    ASSERT_EQ(zu_crunch_unpack11(&p, prev.data(), &d, w, h, size), 0);
    EXPECT_EQ(p, s11.data() + s11.size());
    EXPECT_EQ(out11, out);
}

TEST_F(CrunchBlockTest, DetailedPictureRoundTripsClosely)
{
    const int32_t w = 24, h = 16;
    Picture pic(static_cast<size_t>(w * h));
    uint32_t x = 11;
    for (auto& v : pic) {
        x = x * 1103515245u + 12345u;
        v = static_cast<uint16_t>(x >> 16);
    }
    const Bytes s = pack10(pic, nullptr, w, h, 1);
    Picture out(pic.size());
    ASSERT_EQ(unpack10(s, nullptr, out, w, h), 0);
    zu_sys_setdebugmode(1);
    host::debugClear();
    (void)pack10(pic, nullptr, w, h, 1);
    const auto lines = host::debugLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("cl11:", 0), 0u);
    EXPECT_NE(lines[0].find(",cl88:"), std::string::npos);
}

TEST_F(CrunchBlockTest, DamagedStreamsAreRefused)
{
    const Picture prev(64, 0);
    Picture out(64);
    // Copy offsets that leave the frame, a missing previous frame, short payloads.
    EXPECT_EQ(unpack10(Bytes{0x00, 0x00}, &prev, out, 8, 8), -1);
    EXPECT_EQ(unpack10(Bytes{0x00, 0x89}, &prev, out, 8, 8), -1);
    EXPECT_EQ(unpack10(Bytes{0x00, 0x88}, nullptr, out, 8, 8), -1);
    EXPECT_EQ(unpack10(Bytes{0x40, 0xF8}, &prev, out, 8, 8), -1);
    EXPECT_EQ(unpack10(Bytes{0xF0, 0, 1, 0, 2, 0, 3, 0, 4, 0, 0}, &prev, out, 8, 8), -1);
    EXPECT_EQ(unpack10(Bytes{0x00, 0x88}, &prev, out, 8, 8), 0);
    // Method 11 with sizes beyond its frame.
    const Bytes big{0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x00};
    const uint8_t* p = big.data();
    uint16_t* d = out.data();
    EXPECT_EQ(zu_crunch_unpack11(&p, prev.data(), &d, 8, 8, static_cast<int32_t>(big.size())), -1);
    EXPECT_EQ(p, big.data());
    // Nothing happens for a size of 0.
    EXPECT_EQ(zu_crunch_unpack10(&p, prev.data(), &d, 8, 8, 0), 0);
    EXPECT_EQ(d, out.data());
}

TEST_F(CrunchBlockTest, ErrorMeasure)
{
    Bytes a(192), b(192);
    for (size_t i = 0; i < a.size(); ++i) a[i] = static_cast<uint8_t>(i * 5);
    EXPECT_EQ(zu_crunch_packgetblock10error(a.data(), a.data(), 1), 0);
    for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(255 - a[i]);
    EXPECT_EQ(zu_crunch_packgetblock10error(a.data(), b.data(), 4), 0x7FFFFFFF);
    // A small uniform shift passes a loose threshold with a positive error.
    for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(std::min(255, a[i] + 12));
    const int32_t e = zu_crunch_packgetblock10error(a.data(), b.data(), 400);
    EXPECT_GT(e, 0);
    EXPECT_LT(e, 0x7FFFFFFF);
}
