/*
 * Checks colour depth changes on whole bitmaps, which are converted in place, and on single packed
 * pixel values, along with palette reduction, alpha detection, dithering and colour counting. A
 * typical test builds a tiny bitmap with the fixture's helpers, stores known pixels, runs one
 * operation and reads the result back, either raw to pin the exact bits or as a colour. Because a
 * conversion overwrites its input, tests that need the earlier colours copy the bitmap first or
 * build the picture again. Two settings live outside the bitmaps and change results: the system
 * field, which selects the 8-bit method, and the global write mask, which dithering obeys.
 */
#include <cstring>

#include "bitmap_testutil.h"
#include "zu_field.h"
#include "zu_sys.h"

using BitmapConvert = BitmapTest;

namespace {
// Swaps the two low bytes and drops everything above them, so 0xDB46 becomes 0x46DB. The result is
// unsigned, which is why the comparisons further down cast the converter's signed result first.
uint32_t swap16(int32_t v) { return ((v & 0xFF) << 8) | ((v >> 8) & 0xFF); }
}  // namespace

// One colour (alpha 0x9C, red 0xDE, green 0x6B, blue 0x35) stored in each depth,
// converted to each other depth: the stored value afterwards, read raw.
TEST_F(BitmapConvert, EveryConverterBetweenTheDepths)
{
    // Raw 32-bit values hold blue, green, red, alpha from the high byte down, so 0x356BDE9C is the
    // colour above. In 12 bits the top nibbles give 9, D, 6, 3. In 15 bits alpha 0x9C sets the top
    // bit and the channels keep 5 bits each (27, 13, 6), giving 0xEDA6; 16 bits give green 6 bits
    // (27, 26, 6), hence 0xDB46. Raw 24-bit reads carry 0xFF on top. Going from 12 to 32 bits
    // expects alpha 0x90, not the filled 0x9F that the single pixel converter returns.
    struct Case { int32_t from; uint32_t raw; int32_t to; uint32_t expect; } cases[] = {
        {32, 0x356BDE9C, 12, 0x9D63}, {32, 0x356BDE9C, 15, 0xEDA6}, {32, 0x356BDE9C, 16, 0xDB46},
        {32, 0x356BDE9C, 24, 0xFF356BDE},
        {24, 0xFF356BDE, 12, 0xFD63}, {24, 0xFF356BDE, 15, 0xEDA6}, {24, 0xFF356BDE, 16, 0xDB46},
        {24, 0xFF356BDE, 32, 0x356BDEFF},
        {16, 0xDB46, 12, 0xFD63}, {16, 0xDB46, 15, 0xEDA6}, {16, 0xDB46, 24, 0xFF3068D8}, {16, 0xDB46, 32, 0x3068D8FF},
        // 15 bits without the alpha bit: 12 bits become opaque, 32 bits transparent.
        {15, 0x6DA6, 12, 0xFD63}, {15, 0x6DA6, 16, 0xDB46}, {15, 0x6DA6, 24, 0xFF3068D8}, {15, 0x6DA6, 32, 0x3068D800},
        {15, 0xEDA6, 32, 0x3068D8FF},
        {12, 0x9D63, 15, 0xE986}, {12, 0x9D63, 16, 0xD306}, {12, 0x9D63, 24, 0xFF3060D0}, {12, 0x9D63, 32, 0x3060D090},
        {12, 0x7D63, 15, 0x6986},  // alpha nibble 7: top bit clear
    };
    for (const auto& c : cases) {
        // The pixel under test is the second of two, so a converter that steps by the wrong pixel
        // width reads or writes the wrong place and fails.
        zu_tbitmap* b = make(2, 1, c.from);
        zu_bitmap_setrawpixel(b, 1, 0, static_cast<int32_t>(c.raw));
        zu_bitmap_convert(b, c.to);
        // Stops here on a wrong depth, because the raw value read below only has meaning at the
        // expected depth.
        ASSERT_EQ(b->bitpixel, c.to);
        EXPECT_EQ(b->size, zu_bitmap_calculatepixelsize(2, 1, c.to));
        EXPECT_EQ(static_cast<uint32_t>(zu_bitmap_getrawpixel(b, 1, 0)), c.expect) << c.from << "->" << c.to;
    }
    // From 8 bits through the palette entry.
    const struct { int32_t to; uint32_t expect; } frompal[] = {
        {12, 0x9D63}, {15, 0xEDA6}, {16, 0xDB46}, {24, 0xFF356BDE}, {32, 0x356BDE9C}};
    // Alpha comes from the palette entry as well: 0x9C gives nibble 9 in 12 bits, the set top bit
    // in 15 bits and the full byte in 32 bits, while 24 bits read back as opaque.
    for (const auto& c : frompal) {
        zu_tbitmap* b = make(1, 1, 8);
        zu_bitmap_setpalette(b, 7, 0x9C, 0xDE, 0x6B, 0x35);
        b->picture[0] = 7;
        zu_bitmap_convert(b, c.to);
        EXPECT_EQ(static_cast<uint32_t>(zu_bitmap_getrawpixel(b, 0, 0)), c.expect) << "8->" << c.to;
        // Palette entries take four bytes in the order alpha, red, green, blue, so offset 7 * 4 +
        // 1 is the red of entry 7.
        EXPECT_EQ(b->palette[7 * 4 + 1], 0xDE);  // the palette block stays
    }
}

// From 8 bits to 16 the palette's 16-bit copy is the pixel, as in the screen
// blit: a copy that differs from its entry (a stored palette block carries its
// own copies) wins.
TEST_F(BitmapConvert, SixteenBitsFromTheSixteenBitCopy)
{
    zu_tbitmap* b = make(1, 1, 8);
    zu_bitmap_setpalette(b, 7, 0xFF, 0xAB, 0x5E, 0x37);
    // The copy is stored low byte first, so 0x21, 0x43 reads as 0x4321. Converting the entry's own
    // colour would give 0xAAE6 instead, so the expected value can only come from the copy.
    b->palette[ZU_BITMAP_PALETTE16 + 7 * 2] = 0x21;
    b->palette[ZU_BITMAP_PALETTE16 + 7 * 2 + 1] = 0x43;
    b->picture[0] = 7;
    zu_bitmap_convert(b, 16);
    ASSERT_EQ(b->bitpixel, 16);
    EXPECT_EQ(static_cast<uint32_t>(zu_bitmap_getrawpixel(b, 0, 0)), 0x4321u);
}

// "kestrune_dithering" in the system field chooses the vector-quantised
// palette, which keeps a picture of few colours exactly; without it the fast
// clustering rounds through YUV.
TEST_F(BitmapConvert, DitheringOptionChoosesTheQuantisedPalette)
{
    // The colour is picked because it does not survive the YUV round trip: green and blue 10 come
    // back as 11, which tells the two methods apart.
    const Argb c{255, 200, 10, 10};
    for (const char* option : {"0", "1"}) {
        SCOPED_TRACE(option);
        zu_tfield* field = zu_field_new();
        zu_field_insertkey(field, "kestrune_dithering", option, "");
        zu_sys_setfield(field);
        zu_tbitmap* b = make(2, 1, 32);
        fill(b, c);
        zu_bitmap_convert(b, 8);
        ASSERT_EQ(b->bitpixel, 8);
        const Argb e = get(b, 0, 0);
        if (option[0] == '1') EXPECT_EQ(e, c);
        else EXPECT_EQ(e, (Argb{255, 200, 11, 11}));
        // The field is detached before it is freed, so no later lookup of the option goes through
        // released memory. It also leaves the option unset for the tests that expect the fast
        // method.
        zu_sys_setfield(nullptr);
        zu_field_free(field);
    }
}

TEST_F(BitmapConvert, RoundTripsAndIgnoredDepths)
{
    // The three ramps stay within 0..255 for x up to 15: red ends at 255, green at 60 and blue at
    // 78.
    zu_tbitmap* b = make(16, 1, 24);
    for (int32_t x = 0; x < 16; x++) put(b, x, 0, {255, x * 17, 255 - x * 13, x * 5 + 3});
    zu_tbitmap* ref = keep(zu_bitmap_copy(b));
    zu_bitmap_convert(b, 15);
    // A 24-bit source has no alpha, so each pixel must become opaque, with the top bit set.
    for (int32_t x = 0; x < 16; x++) EXPECT_TRUE(zu_bitmap_getrawpixel(b, x, 0) & 0x8000);
    zu_bitmap_convert(b, 24);
    for (int32_t x = 0; x < 16; x++) {
        const Argb r = get(ref, x, 0), c = get(b, x, 0);
        // Five bits per channel survive, and the way back leaves the low three at zero: at x = 1
        // red 17 returns as 16 and green 242 as 240.
        EXPECT_EQ(c, (Argb{255, r.r & 0xF8, r.g & 0xF8, r.b & 0xF8}));
    }
    const uint8_t before = b->picture[5];
    // An unsupported depth, the current depth, zero and a negative number must all leave both the
    // depth and the pixels alone.
    for (int32_t depth : {20, 24, 0, -8}) zu_bitmap_convert(b, depth);
    EXPECT_EQ(b->bitpixel, 24);
    EXPECT_EQ(b->picture[5], before);
    zu_bitmap_convert(nullptr, 16);
}

TEST_F(BitmapConvert, FastEightBitGivesEachColourTheNextFreeClusterInVisitOrder)
{
    // Visit order: bottom row first, left to right.
    zu_tbitmap* b = make(2, 2, 32);
    // Listed in visit order, so the colour at position k is expected in palette entry k. The last
    // one has alpha 128 to show that alpha is carried into the palette.
    const Argb c[4] = {{255, 200, 10, 10}, {255, 10, 200, 10}, {255, 10, 10, 200}, {128, 90, 90, 90}};
    put(b, 0, 1, c[0]);
    put(b, 1, 1, c[1]);
    put(b, 0, 0, c[2]);
    put(b, 1, 0, c[3]);
    zu_bitmap_fastconvert8(b);
    ASSERT_EQ(b->bitpixel, 8);
    EXPECT_EQ(b->size, 4);
    // Picture bytes run from the top row down, so the bottom row is bytes 2 and 3 and receives
    // clusters 0 and 1.
    EXPECT_EQ(b->picture[2], 0);
    EXPECT_EQ(b->picture[3], 1);
    EXPECT_EQ(b->picture[0], 2);
    EXPECT_EQ(b->picture[1], 3);
    for (int32_t k = 0; k < 4; k++) {
        // The expected entry is computed with the single pixel converters, since clusters are kept
        // in YUV and the palette holds the rounded way back. Alpha bypasses that trip and must
        // match exactly.
        int32_t y, u, v;
        Argb back{c[k].a, 0, 0, 0};
        zu_bitmap_pixelconvertrgbtoyuv(c[k].r, c[k].g, c[k].b, &y, &u, &v);
        zu_bitmap_pixelconvertyuvtorgb(y, u, v, &back.r, &back.g, &back.b);
        Argb e{};
        zu_bitmap_getpalette(b, k, &e.a, &e.r, &e.g, &e.b);
        EXPECT_EQ(e, back) << k;
    }
}

TEST_F(BitmapConvert, FastEightBitWithMoreColoursThanClustersStaysClose)
{
    // Red and green alone make each of the 1024 pixels a different colour, four times what 256
    // entries can hold.
    zu_tbitmap* b = make(32, 32, 24);
    for (int32_t y = 0; y < 32; y++)
        for (int32_t x = 0; x < 32; x++) put(b, x, y, {255, x * 8, y * 8, (x + y) * 4});
    zu_tbitmap* ref = keep(zu_bitmap_copy(b));
    zu_bitmap_convert(b, 8);  // the dithering option is absent: the fast method
    ASSERT_EQ(b->bitpixel, 8);
    int64_t total = 0;
    for (int32_t y = 0; y < 32; y++)
        for (int32_t x = 0; x < 32; x++) {
            const Argb r = get(ref, x, y), c = get(b, x, y);
            total += std::abs(r.r - c.r) + std::abs(r.g - c.g) + std::abs(r.b - c.b);
        }
    // The masked clusters fill from the bottom rows; the rest map to the nearest
    // cluster, which keeps the mean error per channel well below 16.
    EXPECT_LT(total, 32 * 32 * 3 * 16);
}

TEST_F(BitmapConvert, LimitColor)
{
    // Builds a fresh picture of 16 distinct colours on each call, needed because limiting the
    // colours changes the bitmap in place.
    auto picture = [&]() {
        zu_tbitmap* b = make(4, 4, 32);
        for (int32_t y = 0; y < 4; y++)
            for (int32_t x = 0; x < 4; x++) put(b, x, y, {255, x * 60, y * 60, 30});
        return b;
    };
    zu_tbitmap* two = picture();
    // A limit of 1 still yields two colours, as the count of distinct indices below shows.
    zu_bitmap_limitcolor(two, 1);
    ASSERT_EQ(two->bitpixel, 8);
    int32_t used[256] = {};
    for (int32_t i = 0; i < 16; i++) used[two->picture[i]]++;
    int32_t distinct = 0;
    for (int32_t n : used) distinct += n ? 1 : 0;
    EXPECT_EQ(distinct, 2);

    zu_tbitmap* same = picture();
    // A limit above 256 does nothing, not even a change of depth.
    zu_bitmap_limitcolor(same, 300);
    EXPECT_EQ(same->bitpixel, 32);

    zu_tbitmap* a = picture();
    zu_tbitmap* c = picture();
    // A limit of 256 must match the plain 8-bit conversion byte for byte. The palette block
    // compared is 1536 bytes: 256 entries of four bytes plus 256 16-bit copies.
    zu_bitmap_limitcolor(a, 256);
    zu_bitmap_convert8(c);
    ASSERT_EQ(a->bitpixel, 8);
    EXPECT_EQ(std::memcmp(a->picture, c->picture, 16), 0);
    EXPECT_EQ(std::memcmp(a->palette, c->palette, 1536), 0);

    // At most n distinct colours are kept exactly; entries past n keep their values.
    zu_tbitmap* few = make(3, 1, 24);
    put(few, 0, 0, {255, 10, 20, 30});
    put(few, 1, 0, {255, 40, 50, 60});
    put(few, 2, 0, {255, 10, 20, 30});
    zu_bitmap_limitcolor(few, 4);
    EXPECT_EQ(get(few, 0, 0), (Argb{255, 10, 20, 30}));
    EXPECT_EQ(get(few, 1, 0), (Argb{255, 40, 50, 60}));
    EXPECT_EQ(few->picture[0], few->picture[2]);
    EXPECT_EQ(few->palette[4 * 4 + 3], 145);  // default entry 4 (blue 145) untouched
}

TEST_F(BitmapConvert, AlphaPresence)
{
    // Alpha counts as present when values are mixed or partly transparent; all 0 or all opaque
    // counts as absent. In 12 bits opaque means nibble 15, so two pixels of 0xF0 give 0. Depths 16
    // and 24 store no alpha and give 0 whatever was put. Each row needs at least two alphas,
    // because the failure message prints the second.
    struct Case { int32_t depth; std::vector<int32_t> alphas; int32_t present; } cases[] = {
        {32, {0, 0, 0}, 0}, {32, {0, 128, 0}, 1}, {32, {0, 255, 0}, 1}, {32, {255, 255}, 0},
        {12, {0xF0, 0x50}, 1}, {12, {0xF0, 0xF0}, 0}, {12, {0, 0xF0}, 1},
        {15, {255, 255}, 0}, {15, {0, 255}, 1}, {16, {0, 128}, 0}, {24, {0, 128}, 0},
    };
    for (const auto& c : cases) {
        zu_tbitmap* b = make(static_cast<int32_t>(c.alphas.size()), 1, c.depth);
        for (size_t i = 0; i < c.alphas.size(); i++) put(b, static_cast<int32_t>(i), 0, {c.alphas[i], 9, 9, 9});
        EXPECT_EQ(zu_bitmap_isalphapresent(b), c.present) << c.depth << " " << c.alphas[1];
    }
    zu_tbitmap* p = make(1, 1, 8);
    EXPECT_EQ(zu_bitmap_isalphapresent(p), 0);  // default palette: alpha 0 everywhere
    // One opaque entry among transparent ones makes the palette mixed, which is enough for an
    // answer of 1.
    zu_bitmap_setpalette(p, 200, 255, 0, 0, 0);
    EXPECT_EQ(zu_bitmap_isalphapresent(p), 1);
    EXPECT_EQ(zu_bitmap_isalphapresentfast(p), 1);
    // The fast form answers 1 for 12 bits from the depth, although a single pixel cannot be a mix.
    EXPECT_EQ(zu_bitmap_isalphapresentfast(make(1, 1, 12)), 1);
    EXPECT_EQ(zu_bitmap_isalphapresentfast(make(1, 1, 16)), 0);
    // Packed as kind 6: decided by the depth alone, no pixel read.
    zu_tbitmap* k = make(1, 1, 32);
    // The pointer is set aside and nulled so that any attempt to read a pixel would fail at once.
    // It has to be put back afterwards, as the bitmap still owns that memory.
    uint8_t* pic = k->picture;
    k->picture = nullptr;
    k->crunch = 6;
    EXPECT_EQ(zu_bitmap_isalphapresent(k), 1);
    k->bitpixel = 24;
    EXPECT_EQ(zu_bitmap_isalphapresentfast(k), 0);
    k->crunch = 0;
    k->bitpixel = 32;
    k->picture = pic;
    EXPECT_EQ(zu_bitmap_isalphapresent(nullptr), 0);
}

TEST_F(BitmapConvert, DitherCarriesTheErrorAlongTheRow)
{
    // The first argument receives the result and the second supplies the colours. A flat 4 falls
    // between the red steps 0 and 8 of a 16-bit pixel, so red can only approach it by mixing both,
    // whereas green moves in steps of 4.
    zu_tbitmap* b = make(6, 2, 16);
    zu_tbitmap* ref = make(6, 2, 32);
    fill(ref, {255, 4, 4, 4});
    zu_bitmap_dither(b, ref);
    // Red keeps 5 bits: the error builds up until it crosses 8.
    const int32_t red0[6] = {0, 0, 8, 0, 8, 0};
    const int32_t green0[6] = {0, 4, 4, 4, 4, 4};  // 6 bits hold 4 exactly once the error reaches it
    for (int32_t x = 0; x < 6; x++) {
        EXPECT_EQ(get(b, x, 0).r, red0[x]) << x;
        EXPECT_EQ(get(b, x, 0).g, green0[x]) << x;
    }
    // Odd rows weigh the error by 1.5 at even x: 0, (4 + 2 -> 6 -> 0 stored), ...
    EXPECT_EQ(get(b, 0, 1).r, 0);
    EXPECT_EQ(get(b, 1, 1).r, 0);
    EXPECT_EQ(get(b, 2, 1).r, 8);
    // The write mask still applies through the pixel writer.
    zu_tbitmap* m = make(2, 1, 32);
    zu_tbitmap* mref = make(2, 1, 32);
    // The reference is filled before the mask changes, so it holds 100 in each colour whatever the
    // mask lets through.
    fill(mref, {255, 100, 100, 100});
    zu_bitmap_setglobalflag(2);
    zu_bitmap_dither(m, mref);
    EXPECT_EQ(get(m, 0, 0), (Argb{0, 0, 0, 0}));
    EXPECT_EQ(get(m, 1, 0), (Argb{0, 16, 0, 0}));  // only red takes the carried error
    zu_bitmap_dither(m, nullptr);
}

TEST_F(BitmapConvert, ColourCount)
{
    zu_tbitmap* p = make(1, 1, 8);
    // In 8 bits the distinct palette entries are counted, not the pixels: this bitmap has a single
    // pixel and still reports 256.
    EXPECT_EQ(zu_bitmap_getnbcolor(p), 256);
    zu_bitmap_setpalette(p, 9, 0, 72, 85, 36);  // the same colour as entry 0x49
    EXPECT_EQ(zu_bitmap_getnbcolor(p), 255);
    zu_tbitmap* b = make(3, 2, 24);
    put(b, 0, 0, {255, 1, 2, 3});
    put(b, 2, 1, {255, 1, 2, 4});
    EXPECT_EQ(zu_bitmap_getnbcolor(b), 3);  // two colours and the black of the rest
    EXPECT_EQ(zu_bitmap_getnbcolor(nullptr), 0);
}

TEST_F(BitmapConvert, SinglePixelConverters)
{
    int32_t r, g, b, a, y, u, v;
    // The 8-bit form keeps 3 bits of red, 3 of green and 2 of blue. Expanding leaves the lost bits
    // at zero, so white returns as 224, 224, 192.
    EXPECT_EQ(zu_bitmap_pixelconvert24to8(255, 255, 255), 255);
    zu_bitmap_pixelconvert8to24(255, &r, &g, &b);
    EXPECT_EQ((Argb{0, r, g, b}), (Argb{0, 224, 224, 192}));
    EXPECT_EQ(zu_bitmap_pixelconvert24to16(0xDE, 0x6B, 0x35), 0xDB46);
    zu_bitmap_pixelconvert16to24(0xDB46, &r, &g, &b);
    EXPECT_EQ((Argb{0, r, g, b}), (Argb{0, 0xD8, 0x68, 0x30}));
    EXPECT_EQ(zu_bitmap_pixelconvert24to15(0xDE, 0x6B, 0x35), 0xEDA6);
    zu_bitmap_pixelconvert15to24(0xEDA6, &r, &g, &b);
    EXPECT_EQ((Argb{0, r, g, b}), (Argb{0, 0xD8, 0x68, 0x30}));
    // Green drops from 6 bits to 5 and back. The round trip is exact only because the lowest green
    // bit is clear here (26 to 13 to 26).
    EXPECT_EQ(zu_bitmap_pixelconvert16to15(0xDB46), 0xEDA6);
    EXPECT_EQ(zu_bitmap_pixelconvert15to16(0xEDA6), 0xDB46);
    EXPECT_EQ(zu_bitmap_pixelconvert32to12(0x9C, 0xDE, 0x6B, 0x35), 0x9D63);
    zu_bitmap_pixelconvert12to32(0x9D63, &a, &r, &g, &b);
    // Alpha nibble 9 is filled to 0x9F while nibble 8, tested next, stays 0x80. Colour nibbles are
    // never filled, so D becomes 0xD0.
    EXPECT_EQ((Argb{a, r, g, b}), (Argb{0x9F, 0xD0, 0x60, 0x30}));
    zu_bitmap_pixelconvert12to32(0x8D63, &a, &r, &g, &b);
    EXPECT_EQ(a, 0x80);
    EXPECT_EQ(zu_bitmap_pixelconvert32to15(0x9C, 0xDE, 0x6B, 0x35), 0xEDA6);
    zu_bitmap_pixelconvert15to32(0x6DA6, &a, &r, &g, &b);
    EXPECT_EQ((Argb{a, r, g, b}), (Argb{0, 0xD8, 0x68, 0x30}));
    zu_bitmap_pixelconvertrgbtoyuv(0, 0, 0, &y, &u, &v);
    // Luma spans 16 to 235 and 128 is neutral chroma, so black and white differ only in y.
    EXPECT_EQ((Argb{0, y, u, v}), (Argb{0, 16, 128, 128}));
    zu_bitmap_pixelconvertrgbtoyuv(255, 255, 255, &y, &u, &v);
    EXPECT_EQ((Argb{0, y, u, v}), (Argb{0, 235, 128, 128}));
    zu_bitmap_pixelconvertyuvtorgb(235, 128, 128, &r, &g, &b);
    EXPECT_EQ((Argb{0, r, g, b}), (Argb{0, 255, 255, 255}));
    zu_bitmap_pixelconvertyuvtorgb(81, 90, 240, &r, &g, &b);  // 255.1 and -0.4 clamped
    EXPECT_EQ((Argb{0, r, g, b}), (Argb{0, 255, 0, 0}));
    // Four bits of y, two of u and two of v are kept: 0xAB gives 0xA0, 0xCD gives 0x0C and 0xEF
    // gives 0x03.
    EXPECT_EQ(zu_bitmap_pixelconvertyuv24to8(0xAB, 0xCD, 0xEF), 0xA0 | 0x0C | 0x03);
    zu_bitmap_pixelconvertyuv8to24(0xAF, &y, &u, &v);
    EXPECT_EQ((Argb{0, y, u, v}), (Argb{0, 0xA0, 0xC0, 0xC0}));
    // The 16-bit form keeps y whole and the top nibble of u and v, so 0xCD and 0xEF become C and
    // E.
    EXPECT_EQ(zu_bitmap_pixelconvertyuv24to16(0xAB, 0xCD, 0xEF), 0xABCE);
    zu_bitmap_pixelconvertyuv16to24(0xABCE, &y, &u, &v);
    EXPECT_EQ((Argb{0, y, u, v}), (Argb{0, 0xAB, 0xC0, 0xE0}));

    // The "cpu" forms are the plain 16-bit forms with their two bytes swapped.
    const int32_t samples[][4] = {{0x9C, 0xDE, 0x6B, 0x35}, {0, 255, 0, 255}, {255, 0, 255, 0}, {0x80, 0x17, 0xC3, 0x81}};
    for (const auto& s : samples) {
        EXPECT_EQ(uint32_t(zu_bitmap_pixelconvert24to16cpu(s[1], s[2], s[3])), swap16(zu_bitmap_pixelconvert24to16(s[1], s[2], s[3])));
        EXPECT_EQ(uint32_t(zu_bitmap_pixelconvert24to15cpu(s[1], s[2], s[3])), swap16(zu_bitmap_pixelconvert24to15(s[1], s[2], s[3])));
        EXPECT_EQ(uint32_t(zu_bitmap_pixelconvert32to12cpu(s[0], s[1], s[2], s[3])),
                  swap16(zu_bitmap_pixelconvert32to12(s[0], s[1], s[2], s[3])));
        EXPECT_EQ(uint32_t(zu_bitmap_pixelconvert32to15cpu(s[0], s[1], s[2], s[3])),
                  swap16(zu_bitmap_pixelconvert32to15(s[0], s[1], s[2], s[3])));
        EXPECT_EQ(uint32_t(zu_bitmap_pixelconvertyuv24to16cpu(s[1], s[2], s[3])),
                  swap16(zu_bitmap_pixelconvertyuv24to16(s[1], s[2], s[3])));
        const int32_t w = zu_bitmap_pixelconvert24to16(s[1], s[2], s[3]);
        int32_t r2, g2, b2, a2;
        zu_bitmap_pixelconvert16to24(w, &r, &g, &b);
        zu_bitmap_pixelconvert16to24cpu(static_cast<int32_t>(swap16(w)), &r2, &g2, &b2);
        EXPECT_EQ((Argb{0, r, g, b}), (Argb{0, r2, g2, b2}));
        const int32_t w15 = zu_bitmap_pixelconvert32to15(s[0], s[1], s[2], s[3]);
        zu_bitmap_pixelconvert15to32(w15, &a, &r, &g, &b);
        zu_bitmap_pixelconvert15to32cpu(static_cast<int32_t>(swap16(w15)), &a2, &r2, &g2, &b2);
        EXPECT_EQ((Argb{a, r, g, b}), (Argb{a2, r2, g2, b2}));
        // Compares against the r, g, b left by the 32-bit expansion of the same word just above,
        // so this check must stay before the next converter overwrites them.
        zu_bitmap_pixelconvert15to24cpu(static_cast<int32_t>(swap16(w15)), &r2, &g2, &b2);
        EXPECT_EQ((Argb{0, r, g, b}), (Argb{0, r2, g2, b2}));
        const int32_t w12 = zu_bitmap_pixelconvert32to12(s[0], s[1], s[2], s[3]);
        zu_bitmap_pixelconvert12to32(w12, &a, &r, &g, &b);
        zu_bitmap_pixelconvert12to32cpu(static_cast<int32_t>(swap16(w12)), &a2, &r2, &g2, &b2);
        EXPECT_EQ((Argb{a, r, g, b}), (Argb{a2, r2, g2, b2}));
        const int32_t wy = zu_bitmap_pixelconvertyuv24to16(s[1], s[2], s[3]);
        // Here r, g, b merely hold y, u, v.
        zu_bitmap_pixelconvertyuv16to24(wy, &r, &g, &b);
        zu_bitmap_pixelconvertyuv16to24cpu(static_cast<int32_t>(swap16(wy)), &r2, &g2, &b2);
        EXPECT_EQ((Argb{0, r, g, b}), (Argb{0, r2, g2, b2}));
    }
    // Out-of-range script arguments wrap instead of overflowing.
    zu_bitmap_pixelconvertrgbtoyuv(INT32_MAX, INT32_MIN, INT32_MAX, &y, &u, &v);
    // The extreme inputs lie far outside the normal range, and red must still come out clamped to
    // a byte.
    zu_bitmap_pixelconvertyuvtorgb(INT32_MAX, INT32_MIN, INT32_MAX, &r, &g, &b);
    EXPECT_GE(r, 0);
    EXPECT_LE(r, 255);
}
