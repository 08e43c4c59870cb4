// Packing kinds: lossless round trips, the 16-bit block codec kinds, lazy
// unpacking by the pixel operations, the old numbering and damaged pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bitmap_testutil.h"
#include "host/host_debug.h"
#include "zu_crunch.h"

namespace {

constexpr int32_t kDepths[] = {8, 12, 15, 16, 24, 32};

// A picture of byte runs and repeats, so that every method finds something to pack.
void pattern(zu_tbitmap* b)
{
    for (int32_t y = 0; y < b->sizey; y++)
        for (int32_t x = 0; x < b->sizex; x++)
            zu_bitmap_setrawpixel(b, x, y, static_cast<int32_t>(0x01010101u * uint32_t(17 * ((x / 4 + y * 3) % 7) + 5)));
}

std::vector<uint8_t> bytes(const zu_tbitmap* b) { return {b->picture, b->picture + b->size}; }

bool consolesaid(const char* text)
{
    for (const auto& l : host::debugLines())
        if (l.find(text) != std::string::npos) return true;
    return false;
}

class BitmapPack : public BitmapTest {};

TEST_F(BitmapPack, MethodKindsRoundTripInEveryDepth)
{
    for (int32_t depth : kDepths)
        for (int32_t kind = 1; kind <= 6; kind++) {
            SCOPED_TRACE("depth " + std::to_string(depth) + " kind " + std::to_string(kind));
            zu_tbitmap* b = make(64, 48, depth);
            pattern(b);
            const std::vector<uint8_t> raw = bytes(b);
            zu_bitmap_crunch(b, kind);
            ASSERT_EQ(zu_bitmap_getcrunch(b), kind);
            EXPECT_EQ(zu_bitmap_getbitpixel(b), depth);
            EXPECT_LT(zu_bitmap_getsize(b), static_cast<int32_t>(raw.size()));
            // The first pixel read unpacks.
            Argb c = get(b, 0, 0);
            EXPECT_NE(c.a, -1);
            EXPECT_EQ(zu_bitmap_getcrunch(b), 0);
            EXPECT_EQ(bytes(b), raw);
        }
}

TEST_F(BitmapPack, RepackingAndIgnoredKinds)
{
    zu_tbitmap* b = make(40, 30, 24);
    pattern(b);
    const std::vector<uint8_t> raw = bytes(b);

    // crunch 0 on a raw picture, and kinds outside 0..11, change nothing.
    uint8_t* before = b->picture;
    for (int32_t kind : {0, 12, -1, 100}) {
        zu_bitmap_crunch(b, kind);
        EXPECT_EQ(b->picture, before);
        EXPECT_EQ(b->crunch, 0);
    }

    // The kind already held is not packed again.
    zu_bitmap_crunch(b, 3);
    const std::vector<uint8_t> three = bytes(b);
    before = b->picture;
    zu_bitmap_crunch(b, 3);
    EXPECT_EQ(b->picture, before);

    // Another kind starts from the raw picture: kind 2 then 3 is kind 3.
    zu_bitmap_crunch(b, 2);
    EXPECT_EQ(b->crunch, 2);
    zu_bitmap_crunch(b, 3);
    EXPECT_EQ(bytes(b), three);
    EXPECT_EQ(zu_bitmap_decrunch(b), 0);
    EXPECT_EQ(bytes(b), raw);
    EXPECT_EQ(b->size, zu_bitmap_calculatepixelsize(40, 30, 24));
}

TEST_F(BitmapPack, PixelOperationsAndCopiesSeeThePackedPicture)
{
    zu_tbitmap* b = make(16, 16, 32);
    pattern(b);
    const int32_t value = zu_bitmap_getrawpixel(b, 5, 7);
    zu_bitmap_crunch(b, 6);
    // A copy holds the packed form as it is.
    zu_tbitmap* c = keep(zu_bitmap_copy(b));
    EXPECT_EQ(c->crunch, 6);
    EXPECT_EQ(c->size, b->size);
    EXPECT_EQ(0, std::memcmp(c->picture, b->picture, static_cast<size_t>(b->size)));
    EXPECT_EQ(zu_bitmap_getrawpixel(c, 5, 7), value);
    EXPECT_EQ(c->crunch, 0);
    // Writing a pixel unpacks first and keeps the rest.
    zu_bitmap_setrawpixel(b, 0, 0, 0x11223344);
    EXPECT_EQ(b->crunch, 0);
    EXPECT_EQ(zu_bitmap_getrawpixel(b, 0, 0), 0x11223344);
    EXPECT_EQ(zu_bitmap_getrawpixel(b, 5, 7), value);
    // Drawing unpacks too.
    zu_bitmap_crunch(b, 4);
    put(b, 1, 1, {9, 8, 7, 6});
    EXPECT_EQ(b->crunch, 0);
    EXPECT_EQ(get(b, 1, 1), (Argb{9, 8, 7, 6}));
    EXPECT_EQ(zu_bitmap_getrawpixel(b, 5, 7), value);
}

TEST_F(BitmapPack, BlockCodecKindsGiveSixteenBits)
{
    for (int32_t kind : {10, 11})
        for (int32_t depth : {8, 16, 24, 32}) {
            SCOPED_TRACE("depth " + std::to_string(depth) + " kind " + std::to_string(kind));
            // Flat 8 x 8 blocks code without loss.
            zu_tbitmap* b = make(24, 16, depth);
            const Argb colours[] = {{255, 248, 0, 0}, {255, 0, 252, 0}, {255, 0, 0, 248}, {255, 96, 128, 200}};
            for (int32_t y = 0; y < 16; y++)
                for (int32_t x = 0; x < 24; x++) put(b, x, y, colours[(x / 8 + y / 8) % 4]);
            zu_tbitmap* expect = keep(zu_bitmap_copy(b));
            zu_bitmap_convert16(expect);
            std::vector<uint8_t> palette(b->palette, b->palette + ZU_BITMAP_PALETTESIZE);

            zu_bitmap_crunch(b, kind);
            ASSERT_EQ(b->crunch, kind);
            EXPECT_EQ(b->bitpixel, 16);
            // The palette of an 8-bit picture stays, unused.
            EXPECT_EQ(std::vector<uint8_t>(b->palette, b->palette + ZU_BITMAP_PALETTESIZE), palette);
            EXPECT_EQ(zu_bitmap_decrunch(b), 0);
            EXPECT_EQ(b->crunch, 0);
            EXPECT_EQ(b->bitpixel, 16);
            EXPECT_EQ(b->size, 2 * 24 * 16);
            EXPECT_EQ(bytes(b), bytes(expect));
        }
}

// Kinds 7 to 9 code the picture with a picture codec: the depth becomes 24,
// or 32 when the alpha is not uniform, and unpacking gives the codec's
// picture back, close to the original.
TEST_F(BitmapPack, PictureCodecKindsInEveryDepth)
{
    for (int32_t kind : {7, 8, 9})
        for (int32_t depth : kDepths) {
            SCOPED_TRACE("depth " + std::to_string(depth) + " kind " + std::to_string(kind));
            zu_tbitmap* b = make(21, 13, depth);
            // Flat 8 x 8 areas of RGB565-exact colours, opaque or, on the
            // right, transparent where the depth has alpha.
            for (int32_t y = 0; y < 13; y++)
                for (int32_t x = 0; x < 21; x++) put(b, x, y, {x < 16 ? 255 : 0, 16 * ((x / 8 + y / 8) % 3) + 32, 64, 128});
            if (depth == 8)
                for (int32_t i = 0; i < 256; i++) zu_bitmap_setpalette(b, i, 255, 16 * (i % 3) + 32, 64, 128);
            const int32_t alpha = zu_bitmap_isalphapresent(b);
            zu_tbitmap* original = keep(zu_bitmap_copy(b));
            zu_bitmap_crunch(b, kind);
            ASSERT_EQ(b->crunch, kind);
            EXPECT_EQ(b->bitpixel, alpha ? 32 : 24);
            EXPECT_LT(b->size, zu_bitmap_calculatepixelsize(21, 13, b->bitpixel));
            ASSERT_EQ(zu_bitmap_decrunch(b), 0);
            EXPECT_EQ(b->size, zu_bitmap_calculatepixelsize(21, 13, b->bitpixel));
            for (int32_t y = 0; y < 13; y++)
                for (int32_t x = 0; x < 21; x++) {
                    const Argb p = get(b, x, y), q = get(original, x, y);
                    ASSERT_LE(std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b), 3) << x << "," << y;
                    ASSERT_LE(std::abs(p.a - q.a), 15) << x << "," << y;
                }
        }
}

// A picture whose packed data cannot be unpacked becomes a blank raw picture
// of the depth the kind gives: nothing ever reads packed bytes as pixels.
TEST_F(BitmapPack, DamagedPackedPicturesUnpackToBlank)
{
    struct Case {
        const char* what;
        int32_t depth, kind;
        int32_t keep;       // packed bytes kept (-1: all)
        bool flip;          // invert the packed bytes
        int32_t depthafter;
    };
    const Case cases[] = {
        {"truncated method 1", 24, 1, 3, false, 24},    {"truncated method 3", 32, 3, 10, false, 32},
        {"truncated method 4", 8, 4, 20, false, 8},       {"truncated method 6", 16, 6, 5, false, 16},
        {"truncated codec 10", 16, 10, 6, false, 16},   {"garbage codec 11", 16, 11, -1, true, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host::debugClear();
        zu_tbitmap* b = make(33, 17, c.depth);
        pattern(b);
        zu_bitmap_crunch(b, c.kind);
        ASSERT_EQ(b->crunch, c.kind);
        if (c.flip)
            for (int32_t i = 0; i < b->size; i++) b->picture[i] ^= 0xA5;
        if (c.keep >= 0) b->size = c.keep;
        EXPECT_EQ(zu_bitmap_decrunch(b), -1);
        EXPECT_EQ(b->crunch, 0);
        EXPECT_EQ(b->bitpixel, c.depthafter);
        ASSERT_EQ(b->size, zu_bitmap_calculatepixelsize(33, 17, c.depthafter));
        EXPECT_EQ(bytes(b), std::vector<uint8_t>(static_cast<size_t>(b->size), 0));
        EXPECT_TRUE(consolesaid("cannot be unpacked"));
    }
}

// The fields of a loaded record may disagree with its kind: the unpack sizes
// the picture from what the kind produces, never from a stale depth.
TEST_F(BitmapPack, CodecKindsFixTheDepthBeforeSizingThePicture)
{
    zu_tbitmap* b = make(16, 16, 16);
    fill(b, {255, 248, 0, 0});
    zu_bitmap_crunch(b, 10);
    b->bitpixel = 32;  // as a damaged file might say
    EXPECT_EQ(zu_bitmap_decrunch(b), 0);
    EXPECT_EQ(b->bitpixel, 16);
    EXPECT_EQ(b->size, 2 * 16 * 16);
    EXPECT_EQ(get(b, 15, 15), (Argb{255, 248, 0, 0}));

    // Kind 7 on an 8-bit record is held as 32 bits.
    zu_tbitmap* z = make(8, 8, 8);
    z->crunch = 7;
    zu_bitmap_decrunch(z);
    EXPECT_EQ(z->bitpixel, 32);
    EXPECT_EQ(z->size, 8 * 8 * 4);
}

TEST_F(BitmapPack, OldNumbering)
{
    // Old 9 and 10 are the block codecs 10 and 11; 1 to 6 are the methods.
    const struct {
        int32_t newkind, oldkind;
    } pairs[] = {{10, 9}, {11, 10}, {5, 5}, {6, 6}};
    for (const auto& p : pairs) {
        SCOPED_TRACE(p.oldkind);
        zu_tbitmap* b = make(16, 8, 16);
        fill(b, {255, 0, 252, 0});
        const std::vector<uint8_t> raw = bytes(b);
        zu_bitmap_crunch(b, p.newkind);
        b->crunch = p.oldkind;
        EXPECT_EQ(zu_bitmap_decrunchv1(b), 0);
        EXPECT_EQ(b->crunch, 0);
        EXPECT_EQ(bytes(b), raw);
    }
    // Old 7 (DCT) and 8 (VQ) of bytes that are no method-5 data are refused;
    // old 11 does not exist.
    for (int32_t kind : {7, 8}) {
        zu_tbitmap* b = make(8, 8, 24);
        b->crunch = kind;
        EXPECT_EQ(zu_bitmap_decrunchv1(b), -1);
        EXPECT_EQ(b->crunch, 0);
    }
    zu_tbitmap* b = make(8, 8, 16);
    zu_bitmap_crunch(b, 11);
    EXPECT_EQ(zu_bitmap_decrunchv1(b), 0);
    EXPECT_EQ(b->crunch, 11);
    EXPECT_EQ(zu_bitmap_decrunchv1(nullptr), 0);
    zu_bitmap_crunch(nullptr, 3);
}

}  // namespace
