// Compression methods 7 to 9: a 16-bit picture through the bitmap module's
// picture codecs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "host/host_debug.h"
#include "zu_bitmap.h"
#include "zu_bitmapimports.h"
#include "zu_crunch.h"
#include "zu_testfixture.h"

namespace {

constexpr int32_t kW = 19, kH = 10;

using Bytes = std::vector<uint8_t>;

// The three colour fields stay apart without masking: x reaches 18 (red holds 31), y * 5 reaches
// 45 (green holds 63) and x + y reaches 27 (blue holds 31). The last pixel, x = 18 and y = 9, is
// 0x9000 | 0x05A0 | 0x001B = 0x95BB. A larger kW or kH can make a field spill into its neighbour.
std::vector<uint16_t> picture()
{
    std::vector<uint16_t> p(kW * kH);
    for (int32_t y = 0; y < kH; y++)
        for (int32_t x = 0; x < kW; x++)
            p[size_t(y * kW + x)] = static_cast<uint16_t>((x << 11) | ((y * 5) << 5) | (x + y));
    return p;
}

using Packer = int32_t (*)(const uint16_t*, void*, int32_t, int32_t, int32_t*);
using Unpacker = int32_t (*)(const uint8_t**, uint16_t**, int32_t, int32_t, int32_t);

// Ties a method number to its coder pair. The same number is given to zu_bitmap_crunch, so a row
// is right only if the functions and the number name the same kind.
struct Method {
    int32_t method;
    Packer pack;
    Unpacker unpack;
};
const Method kMethods[] = {{7, zu_crunch_pack7, zu_crunch_unpack7},
                           {8, zu_crunch_pack8, zu_crunch_unpack8},
                           {9, zu_crunch_pack9, zu_crunch_unpack9}};

class CrunchPictureTest : public ZuTest {};

// The packed bytes are those of a bitmap packed with the same kind; they
// unpack to the picture that bitmap gives back.
TEST_F(CrunchPictureTest, MethodsAreThePictureKindsOfABitmap)
{
    const std::vector<uint16_t> pic = picture();
    for (const Method& m : kMethods) {
        SCOPED_TRACE(m.method);
        Bytes out(static_cast<size_t>(zu_crunch_getsize(2 * kW * kH)));
        // The size goes both ways: a value above zero on entry asks for packing, and on return it
        // holds the number of packed bytes.
        int32_t size = 1;
        ASSERT_EQ(m.pack(pic.data(), out.data(), kW, kH, &size), 0);
        ASSERT_GT(size, 0);

        zu_tbitmap* b = zu_bitmap_create("same", kW, kH, 16);
        // The bitmap holds each pixel low byte first, so 0x95BB is stored as BB 95; the read-back
        // below joins the bytes in the same order.
        for (size_t i = 0; i < pic.size(); i++) {
            b->picture[2 * i] = static_cast<uint8_t>(pic[i]);
            b->picture[2 * i + 1] = static_cast<uint8_t>(pic[i] >> 8);
        }
        zu_bitmap_crunch(b, m.method);
        // The packed bytes must be copied here, because the next call unpacks the bitmap in place
        // and changes picture and size.
        const Bytes held(b->picture, b->picture + b->size);
        zu_bitmap_crunch(b, 0);
        zu_bitmap_convert(b, 16);
        std::vector<uint16_t> expect(pic.size());
        for (size_t i = 0; i < pic.size(); i++) expect[i] = static_cast<uint16_t>(b->picture[2 * i] | (b->picture[2 * i + 1] << 8));
        zu_bitmap_free(b);
        EXPECT_EQ(Bytes(out.begin(), out.begin() + size), held);

        // One extra element holds a marker, so a write past the last pixel shows up. It is popped
        // before the pictures are compared.
        std::vector<uint16_t> back(pic.size() + 1, 0xABCD);
        const uint8_t* s = out.data();
        uint16_t* d = back.data();
        ASSERT_EQ(m.unpack(&s, &d, kW, kH, size), 0);
        // A successful unpack moves both cursors: the source past the packed bytes, the
        // destination past the last pixel.
        EXPECT_EQ(s, out.data() + size);
        EXPECT_EQ(d, back.data() + pic.size());
        EXPECT_EQ(back.back(), 0xABCD);
        back.pop_back();
        EXPECT_EQ(back, expect);
        // Lossy, but close: red within a few steps.
        for (size_t i = 0; i < pic.size(); i++) ASSERT_LE(std::abs((back[i] >> 11) - (pic[i] >> 11)), 6) << i;
    }
}

TEST_F(CrunchPictureTest, SizesAtOrBelowZeroDoNothing)
{
    const std::vector<uint16_t> pic = picture();
    Bytes out(16, 0xEE);
    for (const Method& m : kMethods) {
        int32_t size = 0;
        EXPECT_EQ(m.pack(pic.data(), out.data(), kW, kH, &size), 0);
        EXPECT_EQ(size, 0);
        const uint8_t* s = out.data();
        // With a size of zero the call must return before it uses the destination, so a null
        // pointer will do.
        uint16_t* d = nullptr;
        EXPECT_EQ(m.unpack(&s, &d, kW, kH, 0), 0);
        EXPECT_EQ(s, out.data());
    }
    EXPECT_EQ(out, Bytes(16, 0xEE));
}

TEST_F(CrunchPictureTest, DamagedDataAndMissingCodersAreRefused)
{
    const std::vector<uint16_t> pic = picture();
    const Bytes garbage(40, 0xC3);
    for (const Method& m : kMethods) {
        SCOPED_TRACE(m.method);
        // Clearing inside the loop makes the search below see only what this method's unpack
        // reported.
        host::debugClear();
        std::vector<uint16_t> back(pic.size());
        const uint8_t* s = garbage.data();
        uint16_t* d = back.data();
        EXPECT_EQ(m.unpack(&s, &d, kW, kH, static_cast<int32_t>(garbage.size())), -1);
        // A refused unpack leaves both cursors where they were, unlike a successful one, so the
        // caller still knows where the data began.
        EXPECT_EQ(s, garbage.data());
        EXPECT_EQ(d, back.data());
        bool said = false;
        for (const auto& l : host::debugLines()) said = said || l.find("damaged packed data (method " + std::to_string(m.method)) != std::string::npos;
        EXPECT_TRUE(said);
    }
    // Without the bitmap module's coders the methods answer -1.
    zu_bitmapimports_set(nullptr);
    Bytes out(static_cast<size_t>(zu_crunch_getsize(2 * kW * kH)));
    for (const Method& m : kMethods) {
        int32_t size = 1;
        EXPECT_EQ(m.pack(pic.data(), out.data(), kW, kH, &size), -1);
        // A refused pack leaves the caller's size as it was.
        EXPECT_EQ(size, 1);
    }
    // Puts the coders back. The loop above uses EXPECT and not ASSERT, so this line is reached
    // even when a check fails.
    zu_bitmap_link();
}

}  // namespace
