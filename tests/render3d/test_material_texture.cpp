// Texture preparation and the thirteen texture kinds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "material_testutil.h"
#include "zu_eng3d.h"
#include "zu_material3d.h"
#include "zu_testfixture.h"

namespace {

// Adds nothing to SysFieldTest, whose syskey, sysfield and dropsysfield let a test write the
// importer keys that zu_material3d_checkbitmap acts on.
class MaterialTextureTest : public SysFieldTest {};

// Each case writes one compression setting, builds a noise bitmap, runs the check on it in place
// and reads the resulting side, depth and pack kind from the same bitmap.
TEST_F(MaterialTextureTest, CheckBitmapNormalisesSizeDepthAndPacking)
{
    struct Case {
        const char* name;
        int32_t w, h, depth;
        bool alpha;
        const char* text;
        int32_t allowed;
        int32_t prepack;  // pack kind before the check
        int32_t side, expectdepth, expectcrunch;
    };
    // Sides end as one power of two that fits the shorter side: 300x200 gives 128, 40 gives 32,
    // 1030 gives 1024; only 5 goes up, to 8. A refused setting falls back to the rgb result, 24
    // bits without alpha. A bitmap that arrives packed is not converted to the setting: at 64x64
    // it keeps kind 2 and its 32 bits, while 64x32 has to be resized and comes out unpacked.
    const std::vector<Case> cases = {
        {"300x200 rgb", 300, 200, 32, false, "rgb", 1, 0, 128, 24, 1},
        {"5x5 grows", 5, 5, 16, false, "rgb", 1, 0, 8, 16, 1},
        {"1030 to 1024", 1030, 1030, 16, false, "RGB", 1, 0, 1024, 16, 1},
        {"alpha stays 32", 64, 64, 32, true, "rgb", 1, 0, 64, 32, 1},
        {"zutc refused: rgb rule", 64, 64, 32, false, "zutc", 0, 0, 64, 24, 1},
        {"paletted", 40, 40, 32, false, "paletted", 1, 0, 32, 8, 1},
        {"paletted refused", 40, 40, 24, false, "paletted", 0, 0, 32, 24, 1},
        {"unknown text", 64, 64, 32, false, "none", 1, 0, 64, 32, 0},
        {"no key", 64, 64, 32, false, nullptr, 1, 0, 64, 32, 0},
        {"packed square", 64, 64, 32, false, "paletted", 1, 2, 64, 32, 2},
        {"packed resized", 64, 32, 32, false, "paletted", 1, 2, 32, 32, 0},
    };
    for (const Case& c : cases) {
        // A fresh field for each case, so that no key is left over from the one before; "no key"
        // writes none itself and depends on this.
        dropsysfield();
        sysfield();
        if (c.text) syskey("importer_texturecompression", c.text);
        zu_tbitmap* b = noise32("t", c.w, c.h, c.alpha);
        // The depth is set before the packing, so the packed cases hand the check a picture packed
        // at the depth they name.
        zu_bitmap_convert(b, c.depth);
        if (c.prepack) zu_bitmap_crunch(b, c.prepack);
        zu_material3d_checkbitmap(b, c.allowed);
        EXPECT_EQ(b->sizex, c.side) << c.name;
        EXPECT_EQ(b->sizey, c.side) << c.name;
        EXPECT_EQ(b->bitpixel, c.expectdepth) << c.name;
        EXPECT_EQ(b->crunch, c.expectcrunch) << c.name;
        zu_bitmap_free(b);
    }
    // A null bitmap only has to return; there is no result to look at.
    zu_material3d_checkbitmap(nullptr, 1);
}

TEST_F(MaterialTextureTest, PalettedWithDitheringConvertsAgainstTheOriginal)
{
    syskey("importer_texturecompression", "paletted");
    syskey("kestrune_dithering", "1");
    zu_tbitmap* b = noise32("d", 32, 32, false);
    // The side is already a power of two, so 32 must survive. Only depth and side are checked, not
    // the dithered pixels.
    zu_material3d_checkbitmap(b, 1);
    EXPECT_EQ(b->bitpixel, 8);
    EXPECT_EQ(b->sizex, 32);
    zu_bitmap_free(b);
}

// The compressed texture settings pack with the picture codecs, kinds 7 to 9.
TEST_F(MaterialTextureTest, CompressedSettingsPackWithTheCodecs)
{
    struct Case {
        const char* text;
        int32_t kind;
    };
    for (const Case& c : {Case{"zutc", 7}, Case{"dct", 8}, Case{"vq", 9}}) {
        // The key is overwritten in the same field, so each turn also shows that the check reads
        // the setting anew: a value kept from the first turn would give kind 7 three times.
        syskey("importer_texturecompression", c.text);
        zu_tbitmap* b = noise32("z", 64, 64, false);
        zu_material3d_checkbitmap(b, 1);
        EXPECT_EQ(b->crunch, c.kind) << c.text;
        zu_bitmap_free(b);
    }
}

// Exchanges the two low bytes and drops anything above them: 0x1234 becomes 0x3412.
uint16_t swapped(int32_t w) { return static_cast<uint16_t>(((w & 0xFF) << 8) | ((w >> 8) & 0xFF)); }

TEST_F(MaterialTextureTest, KindsMakeTheirDepthsAndByteOrders)
{
    // Four different channel values, so that any exchange of channels shows in the bytes; the flat
    // colour makes the first pixel stand for the whole picture.
    constexpr uint8_t A = 0xC0, R = 0x50, G = 0xA0, B = 0x30;
    zu_tbitmap* src = flat32("src", 4, 4, A, R, G, B);
    struct Case {
        int32_t kind, depth;
        std::vector<uint8_t> first;  // the first pixel's bytes
    };
    // The low byte comes first, as the word lies in memory: 0x1234 gives 0x34, 0x12.
    auto le = [](int32_t w) { return std::vector<uint8_t>{uint8_t(w), uint8_t(w >> 8)}; };
    // Kinds 8 and 9 are kinds 4 and 7 with alpha moved from first to last: kind 7 starts C0 50 A0
    // 30, kind 9 starts 50 A0 30 C0. Kinds 10, 11 and 12 are kinds 3, 4 and 8 with the bytes of
    // each word exchanged. 12 and 15-bit pixels still take two bytes.
    const std::vector<Case> cases = {
        {3, 16, le(zu_bitmap_pixelconvert24to16(R, G, B))},
        {4, 12, le(zu_bitmap_pixelconvert32to12(A, R, G, B))},
        {5, 15, le(zu_bitmap_pixelconvert32to15(A, R, G, B))},
        {6, 24, {R, G, B}},
        {7, 32, {A, R, G, B}},
        {8, 12, le(zu_bitmap_pixelconvert32to12(R, G, B, A))},
        {9, 32, {R, G, B, A}},
        {10, 16, le(swapped(zu_bitmap_pixelconvert24to16(R, G, B)))},
        {11, 12, le(swapped(zu_bitmap_pixelconvert32to12(A, R, G, B)))},
        {12, 12, le(swapped(zu_bitmap_pixelconvert32to12(R, G, B, A)))},
    };
    for (const Case& c : cases) {
        zu_tbitmap* t = zu_material3d_generatetexture(nullptr, src, c.kind, 4);
        ASSERT_NE(t, nullptr) << c.kind;
        EXPECT_EQ(t->bitpixel, c.depth) << c.kind;
        EXPECT_EQ(t->crunch, 0) << c.kind;
        EXPECT_EQ(t->sizex, 4) << c.kind;
        EXPECT_EQ(std::vector<uint8_t>(t->picture, t->picture + c.first.size()), c.first) << c.kind;
        zu_bitmap_free(t);
    }

    // Kind 0: an 8-bit picture whose colour is the source's.
    zu_tbitmap* t = zu_material3d_generatetexture(nullptr, src, 0, 4);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->bitpixel, 8);
    int32_t a = 0, r = 0, g = 0, bl = 0;
    zu_bitmap_getpixel(t, 1, 1, &a, &r, &g, &bl);
    // An 8-bit picture need not hold the exact colour, so each channel may be off by 8: red 80
    // passes from 72 to 88.
    EXPECT_NEAR(r, R, 8);
    EXPECT_NEAR(g, G, 8);
    EXPECT_NEAR(bl, B, 8);
    zu_bitmap_free(t);
    zu_bitmap_free(src);
}

TEST_F(MaterialTextureTest, GenerationResamplesAndNeverChangesTheSource)
{
    zu_tmaterial3d* m = zu_material3d_new();
    m->bitmap = noise32("src", 32, 16, false);
    // Packed on purpose: generation has to read the pixels without unpacking the material's own
    // bitmap, which the pack kind and size compared below would reveal.
    zu_bitmap_crunch(m->bitmap, 2);
    const int32_t packedsize = m->bitmap->size;
    zu_tbitmap* t = zu_material3d_generatetexture(m, nullptr, 3, 8);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->sizex, 8);
    EXPECT_EQ(t->sizey, 8);
    EXPECT_STREQ(t->name, "src");
    EXPECT_EQ(m->bitmap->crunch, 2);
    EXPECT_EQ(m->bitmap->size, packedsize);
    EXPECT_EQ(m->bitmap->sizex, 32);
    zu_bitmap_free(t);

    zu_tmaterial3d* bare = zu_material3d_new();
    struct Null {
        zu_tmaterial3d* material;
        zu_tbitmap* bitmap;
        int32_t kind, size;
    };
    // The first two have no bitmap to read. The last three use m, which has just given a texture,
    // so only the size 0 or the kind, one step outside 0 to 12 on either side, can cause the null.
    for (const Null& n : {Null{nullptr, nullptr, 3, 8}, Null{bare, nullptr, 3, 8}, Null{m, nullptr, 3, 0},
                          Null{m, nullptr, 13, 8}, Null{m, nullptr, -1, 8}})
        EXPECT_EQ(zu_material3d_generatetexture(n.material, n.bitmap, n.kind, n.size), nullptr);
    zu_material3d_free(bare);
    zu_material3d_free(m);
}

// The drawing's channel write mask (0 before the bitmap module's install)
// once made every resampled texture black: a texture is the same whatever
// the mask, and the mask is given back.
TEST_F(MaterialTextureTest, TexturesDoNotDependOnTheDrawingChannelMask)
{
    zu_tmaterial3d* m = zu_material3d_new();
    m->bitmap = noise32("masked", 32, 32, true);
    const int32_t kinds[] = {ZU_MATERIAL3D_KIND8, ZU_MATERIAL3D_KIND16, ZU_MATERIAL3D_KIND15, ZU_MATERIAL3D_KIND32};
    for (int32_t kind : kinds) {
        SCOPED_TRACE(kind);
        // All four mask bits set: the reference that the other masks are compared with.
        zu_bitmap_setglobalflag(15);
        zu_tbitmap* reference = zu_material3d_generatetexture(m, nullptr, kind, 8);
        ASSERT_NE(reference, nullptr);
        // Without this, textures that were all black would agree with each other and the test
        // would pass.
        bool inked = false;
        for (int32_t i = 0; i < reference->size; ++i) inked = inked || reference->picture[i] != 0;
        EXPECT_TRUE(inked);
        for (int32_t mask : {0, 2, 14}) {
            zu_bitmap_setglobalflag(mask);
            zu_tbitmap* t = zu_material3d_generatetexture(m, nullptr, kind, 8);
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(zu_bitmap_getglobalflag(), mask);
            ASSERT_EQ(t->size, reference->size);
            EXPECT_EQ(std::vector<uint8_t>(t->picture, t->picture + t->size),
                      std::vector<uint8_t>(reference->picture, reference->picture + reference->size))
                << "mask " << mask;
            zu_bitmap_free(t);
        }
        zu_bitmap_free(reference);
    }
    // A material's picture prepared at load is resized the same way.
    zu_bitmap_setglobalflag(0);
    // 24 is not a power of two, so the check must resample, the step the mask could spoil.
    zu_tbitmap* odd = noise32("odd", 24, 24, false);
    zu_material3d_checkbitmap(odd, 0);
    EXPECT_EQ(zu_bitmap_getglobalflag(), 0);
    // Unpacks whatever the check packed, so that the sum adds pixel bytes; packed data could be
    // nonzero even for a black picture.
    zu_bitmap_crunch(odd, 0);
    int64_t sum = 0;
    for (int32_t i = 0; i < odd->size; ++i) sum += odd->picture[i];
    EXPECT_GT(sum, 0);
    zu_bitmap_free(odd);
    // The mask is global and outlives the test, so the full one is put back.
    zu_bitmap_setglobalflag(15);
    zu_material3d_free(m);
}

// Kinds 1 and 2 are one 8-bit row of zutc blocks.
TEST_F(MaterialTextureTest, BlockKindsAreOneRowOfBlocks)
{
    zu_tbitmap* src = noise32("blocks", 64, 64, true);
    // 64 x 64 is 4096 pixels, so 256 blocks cover 16 pixels each. With one row of 8-bit pixels,
    // the width is the byte count: 256 x 16 = 4096 here and 256 x 8 = 2048 for kind 1.
    zu_tbitmap* k2 = zu_material3d_generatetexture(nullptr, src, 2, 64);
    ASSERT_NE(k2, nullptr);
    EXPECT_EQ(k2->bitpixel, 8);
    EXPECT_EQ(k2->sizey, 1);
    EXPECT_EQ(k2->sizex, 4096);  // 256 blocks of 16 bytes
    EXPECT_STREQ(k2->name, "blocks");
    zu_tbitmap* k1 = zu_material3d_generatetexture(nullptr, src, 1, 64);
    ASSERT_NE(k1, nullptr);
    EXPECT_EQ(k1->sizex, 2048);  // 256 blocks of 8 bytes
    zu_bitmap_free(k1);
    zu_bitmap_free(k2);
    zu_bitmap_free(src);
}

}  // namespace
