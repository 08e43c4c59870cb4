// The texture cache: settings, .txc files written and read (old versions and
// damaged files included), the choice of the stored kind, the memory cache
// and the cache path of a name that comes from data.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "material_testutil.h"
#include "zu_eng3d.h"
#include "zu_material3d.h"
#include "zu_str.h"
#include "zu_testfiles.h"
#include "zu_testfixture.h"
#include "zu_testrecord3d.h"

namespace {

namespace fs = std::filesystem;


// The (TYPE, SIZE) of every BTCH of a .txc image, in file order.
std::vector<std::pair<int32_t, int32_t>> btchlist(const Bytes& f)
{
    // The header of a chunk is a four-byte tag and a four-byte size that counts the header too, so
    // the walk starts at 8, just inside TXCH, and steps from sibling to sibling by size. A picture
    // that is not a .txc image gives an empty list.
    std::vector<std::pair<int32_t, int32_t>> out;
    if (f.size() < 8 || std::string(f.begin(), f.begin() + 4) != "TXCH") return out;
    for (size_t at = 8; at + 8 <= f.size();) {
        const size_t size = get32(f, at + 4);
        // A size below 8 cannot cover the chunk's own header, and a size of 0 would keep the walk
        // in place for ever. The list built so far is returned.
        if (size < 8) break;
        if (std::string(f.begin() + long(at), f.begin() + long(at) + 4) == "BTCH") {
            // The -1 stays in the pair when the BTCH lacks a TYPE or a SIZE, so a gap shows up in
            // a comparison instead of passing as kind 0.
            int32_t type = -1, side = -1;
            // An integer chunk takes 12 bytes: tag, size, then the value at offset 8. The bitmap
            // chunk that follows TYPE and SIZE matches neither tag and is stepped over by its
            // size.
            for (size_t in = at + 8; in + 12 <= at + size;) {
                const std::string tag(f.begin() + long(in), f.begin() + long(in) + 4);
                if (tag == "TYPE") type = int32_t(get32(f, in + 8));
                if (tag == "SIZE") side = int32_t(get32(f, in + 8));
                in += get32(f, in + 4);
            }
            out.emplace_back(type, side);
        }
        at += size;
    }
    return out;
}

// The expected (kind, side) pairs of one full mip chain, largest first, in the form btchlist()
// returns. The side is halved rounding down until it reaches 1: mips(3, 64) gives 64, 32, 16, 8,
// 4, 2, 1, seven pairs.
std::vector<std::pair<int32_t, int32_t>> mips(int32_t kind, int32_t from)
{
    std::vector<std::pair<int32_t, int32_t>> out;
    for (int32_t s = from; s >= 1; s /= 2) out.emplace_back(kind, s);
    return out;
}

// Takes ownership of the bitmap: it is saved into a chunk image and then freed, so the caller must
// not use the pointer afterwards. This lets a test build a picture and turn it into bytes in a
// single expression.
Bytes bitmapchunk(zu_tbitmap* b)
{
    Bytes out = written([&](int32_t f) { zu_bitmap_savechunck(b, f); });
    zu_bitmap_free(b);
    return out;
}

// One stored texture.
Bytes btch(int32_t type, int32_t side, const Bytes& bitmap)
{
    // The children go in the order TYPE, SIZE, bitmap. The type and side are written as given and
    // not checked against the bitmap, which lets the damage tests combine values that disagree.
    return chunk("BTCH", cat({intchunk("TYPE", type), intchunk("SIZE", side), bitmap}));
}

// Builds a whole file image with VERS, then ALPH, then the textures. Several textures are passed
// as one run of bytes joined with cat(), and an empty run gives a file with a header but no
// texture.
Bytes txc(int32_t version, const Bytes& btchs, int32_t alpha = 0)
{
    return chunk("TXCH", cat({intchunk("VERS", version), intchunk("ALPH", alpha), btchs}));
}

class MaterialCacheTest : public SysFieldTest {
protected:
    // Relative names given to the cache functions land under this directory, so "t.txc" is found
    // on the host as work() / "t.txc".
    static fs::path work() { return zu_test_tmpdir() / "work"; }
    // The material takes over the bitmap: zu_material3d_free() releases both, so a test that
    // passes a bitmap here does not free it again.
    static zu_tmaterial3d* material(zu_tbitmap* b)
    {
        zu_tmaterial3d* m = zu_material3d_new();
        m->bitmap = b;
        return m;
    }
    static void onlykinds(std::initializer_list<int32_t> kinds)
    {
        // All eight masks are cleared first, so the result does not depend on earlier settings. An
        // empty list therefore leaves no kind stored at all.
        for (int32_t k = 0; k < 8; ++k) zu_material3d_setcachedtexturedirectorymask(k, 0);
        for (int32_t k : kinds) zu_material3d_setcachedtexturedirectorymask(k, 1);
    }
};

TEST_F(MaterialCacheTest, SettingsFollowTheirRules)
{
    EXPECT_STREQ(zu_material3d_getcachedtexturedirectory(), "");
    EXPECT_EQ(zu_material3d_getcachedtexturedirectorymipmap(), 1);  // switch 0: every mip level
    zu_material3d_setcachedtexturedirectory("textures_wii");
    EXPECT_STREQ(zu_material3d_getcachedtexturedirectory(), "textures_wii");
    // With a directory set and no mask touched, kinds 0 to 4 are on and 5 to 7 are off. Tests that
    // need the higher kinds have to switch them on.
    for (int32_t k = 0; k < 8; ++k) EXPECT_EQ(zu_material3d_getcachedtexturedirectorymask(k), k <= 4 ? 1 : 0) << k;
    // Indices on both sides of the range 0 to 7 are tried. Setting them must be ignored, and
    // reading index 9 back answers 0.
    zu_material3d_setcachedtexturedirectorymask(9, 1);
    zu_material3d_setcachedtexturedirectorymask(-1, 1);
    EXPECT_EQ(zu_material3d_getcachedtexturedirectorymask(9), 0);
    zu_material3d_setcachedtexturedirectorymipmap(0);
    // The field holds the opposite of the setting: asking for no mip levels stores 1, while the
    // getter still answers 0 in the caller's terms.
    EXPECT_EQ(ptr_teng3d.cachemipmap, 1);
    EXPECT_EQ(zu_material3d_getcachedtexturedirectorymipmap(), 0);
    // The name is longer than the setting can hold. The first 511 characters are kept and the rest
    // is cut off.
    const std::string longname(700, 'd');
    zu_material3d_setcachedtexturedirectory(longname.c_str());
    EXPECT_EQ(std::string(zu_material3d_getcachedtexturedirectory()), longname.substr(0, 511));
}

TEST_F(MaterialCacheTest, GenerateTxcWritesTheKindsInOrder)
{
    zu_material3d_setcachedtexturedirectory("cache");  // kinds 0 to 4
    zu_tbitmap* opaque = noise32("opaque", 256, 256, false);
    zu_material3d_generatetxc(opaque, "opaque.txc");
    const auto list = btchlist(zu_test_readhostfile(work() / "opaque.txc"));

    // Without mip levels each kind is written at one size, so the same picture gives 3 textures
    // instead of 27.
    zu_material3d_setcachedtexturedirectorymipmap(0);
    zu_material3d_generatetxc(opaque, "single.txc");
    const auto single = btchlist(zu_test_readhostfile(work() / "single.txc"));

    // The mip switch is turned back on before the second picture, or the chains expected for it
    // would have one entry each.
    zu_material3d_setcachedtexturedirectorymipmap(1);
    zu_tbitmap* alpha = noise32("alpha", 16, 16, true);
    zu_material3d_generatetxc(alpha, "alpha.txc");
    const auto withalpha = btchlist(zu_test_readhostfile(work() / "alpha.txc"));
    zu_bitmap_free(opaque);
    zu_bitmap_free(alpha);

    // The file is ordered by kind first and by falling size within a kind. An opaque picture gets
    // kinds 0, 1 and 3; the one with alpha gets 0, 2 and 4. Of the five kinds switched on, two are
    // thus left out for each picture.
    auto expected = mips(0, 256);
    for (const auto& e : mips(1, 256)) expected.push_back(e);
    for (const auto& e : mips(3, 256)) expected.push_back(e);
    EXPECT_EQ(list, expected);
    EXPECT_EQ(list.size(), 27u);  // nine sizes of three kinds
    EXPECT_EQ(single.size(), 3u);
    auto expectalpha = mips(0, 16);
    for (const auto& e : mips(2, 16)) expectalpha.push_back(e);
    for (const auto& e : mips(4, 16)) expectalpha.push_back(e);
    EXPECT_EQ(withalpha, expectalpha);
}

TEST_F(MaterialCacheTest, StoredTexturesReadBackByKindAndSize)
{
    zu_material3d_setcachedtexturedirectory("cache");
    onlykinds({0, 3, 5, 7});
    zu_tbitmap* src = noise32("src", 32, 32, true);
    zu_material3d_generatetxc(src, "t.txc");
    // The outputs start at -1, a value the reader does not give here, so the checks show that it
    // really wrote them.
    int32_t alpha = -1, size = -1;
    EXPECT_EQ(zu_material3d_getinfotxc("t.txc", &alpha, &size), 1);
    EXPECT_EQ(alpha, 1);
    EXPECT_EQ(size, 32);
    struct Case {
        int32_t kind, size, depth;
    };
    // The three cases take the largest, a middle and the smallest side of the chain, each with
    // another depth, so a reader that ignored the kind or the size would be caught.
    for (const Case& c : {Case{0, 32, 8}, Case{5, 16, 15}, Case{7, 1, 32}}) {
        zu_tbitmap* t = zu_material3d_loadtxc("t.txc", c.kind, c.size);
        ASSERT_NE(t, nullptr) << c.kind;
        EXPECT_EQ(t->bitpixel, c.depth);
        EXPECT_EQ(t->sizex, c.size);
        // The comparison below works on the raw picture bytes, so the loaded texture must arrive
        // with crunch 0.
        EXPECT_EQ(t->crunch, 0);
        // The reference is generated directly from the source, without material or file, so the
        // bytes read back are checked against what the generator makes for the same kind and side.
        zu_tbitmap* g = zu_material3d_generatetexture(nullptr, src, c.kind, c.size);
        EXPECT_EQ(std::memcmp(t->picture, g->picture, size_t(g->size)), 0) << c.kind;
        zu_bitmap_free(g);
        zu_bitmap_free(t);
    }
    host::debugClear();
    EXPECT_EQ(zu_material3d_loadtxc("t.txc", 3, 32), nullptr);  // kind 3 skipped: the source has alpha
    // The chain of a 32 pixel side is 32, 16, 8, 4, 2, 1, so a side of 3 is not in the file.
    EXPECT_EQ(zu_material3d_loadtxc("t.txc", 7, 3), nullptr);
    EXPECT_TRUE(host::debugLines().empty());  // no matching BTCH is no error
    EXPECT_EQ(zu_material3d_loadtxc("none.txc", 7, 32), nullptr);
    // Both outputs still hold 1 and 32 from the first call. The zeros below show that a failed
    // read resets them instead of leaving old values behind.
    EXPECT_EQ(zu_material3d_getinfotxc("none.txc", &alpha, &size), 0);
    EXPECT_EQ(alpha, 0);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(openchunks(), 0);
    zu_bitmap_free(src);
}

// The bitmap module's .txc reader and writer reach this cache through what
// the link step lent it: the file written holds the kinds, the reader takes
// the first kind it tries that the file holds (24 bits for an opaque picture).
TEST_F(MaterialCacheTest, BitmapTxcFilesGoThroughTheCache)
{
    zu_tbitmap* src = noise32("src", 16, 16, false);
    zu_bitmap_savetxc(src, "b.txc");
    EXPECT_FALSE(btchlist(zu_test_readhostfile(work() / "b.txc")).empty());
    zu_tbitmap* back = zu_bitmap_loadtxc("b.txc");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->sizex, 16);
    EXPECT_EQ(back->bitpixel, 24);
    zu_tbitmap* stored = zu_material3d_loadtxc("b.txc", ZU_MATERIAL3D_KIND24, 16);
    ASSERT_NE(stored, nullptr);
    // The sizes must agree before the bytes are compared, or memcmp could run past the end of the
    // smaller picture.
    ASSERT_EQ(back->size, stored->size);
    EXPECT_EQ(std::memcmp(back->picture, stored->picture, size_t(stored->size)), 0);
    zu_bitmap_free(stored);
    zu_bitmap_free(back);
    zu_bitmap_free(src);
    EXPECT_EQ(openchunks(), 0);
}

TEST_F(MaterialCacheTest, OldVersionsShiftTheKindsAndKindFourIsRelabelled)
{
    zu_tbitmap* b16 = noise32("old", 4, 4, false);
    zu_bitmap_convert(b16, 16);
    // The bytes are kept apart because the last file of this test uses them; the bitmap itself is
    // gone after this call.
    const Bytes rgb565 = bitmapchunk(b16);

    zu_tbitmap* b24 = noise32("old", 4, 4, false);
    zu_bitmap_convert(b24, 24);
    // Under version 6000 a stored TYPE of 5 is read as kind 6, so the texture answers to 6 and no
    // longer to 5. Under version 6224 the same TYPE stays 5. The change of numbering therefore
    // lies above 6000 and no later than 6224.
    install("v6000.txc", txc(6000, btch(5, 4, bitmapchunk(b24))));
    zu_tbitmap* t = zu_material3d_loadtxc("v6000.txc", 6, 4);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->bitpixel, 24);
    zu_bitmap_free(t);
    EXPECT_EQ(zu_material3d_loadtxc("v6000.txc", 5, 4), nullptr);

    // bitmapchunk() freed the earlier bitmap, so a new one is needed for the second file.
    b24 = noise32("new", 4, 4, false);
    zu_bitmap_convert(b24, 24);
    install("v6224.txc", txc(6224, btch(5, 4, bitmapchunk(b24))));
    t = zu_material3d_loadtxc("v6224.txc", 5, 4);
    EXPECT_NE(t, nullptr);
    zu_bitmap_free(t);

    // A 16-bit picture stored as kind 4 is labelled 12 bits as it stands.
    install("k4.txc", txc(8194, btch(4, 4, rgb565)));
    t = zu_material3d_loadtxc("k4.txc", 4, 4);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->bitpixel, 12);
    zu_bitmap_free(t);
}

TEST_F(MaterialCacheTest, DamagedTxcGivesNullWithItsMessage)
{
    auto bmp = [](int32_t w, int32_t h, int32_t depth) {
        zu_tbitmap* b = noise32("d", w, h, false);
        zu_bitmap_convert(b, depth);
        return bitmapchunk(b);
    };
    // A texture that loads when the header around it is sound. In the cases that use it, the error
    // can therefore only come from the header.
    const Bytes good = btch(3, 8, bmp(8, 8, 16));
    const Bytes whole = bmp(8, 8, 16);
    // The old 8-byte header is dropped and 52 bytes of the content are wrapped in a new one. The
    // chunk sizes all agree, yet the content is shorter than the 128 bytes that 8 x 8 pixels of 16
    // bits take, so the failure has to be found by the bitmap reader.
    const Bytes cut = chunk("BMPK", Bytes(whole.begin() + 8, whole.begin() + 60));
    struct Case {
        const char* name;
        Bytes file;
        // The request passed to the loader. Where SIZE is the damaged value the request repeats
        // it, so that a plain mismatch of sizes cannot be what turns the texture down.
        int32_t kind, size;
        const char* message;
    };
    // The cases follow the order in which a file is read: outer chunk, version, alpha, then the
    // parts of a texture. TYPE 7 in version 6000 shifts to 8, past the last kind 7. SIZE may be 1
    // to 4096: 4097 fails the range check, while 4096 passes it and fails on the picture. An 8 x 8
    // texture of kind 1 needs one row of 32 bytes, so 16 x 1 is too short and 16 x 2, although it
    // also holds 32 bytes, has the wrong shape.
    const std::vector<Case> cases = {
        {"no TXCH", chunk("TXCX", Bytes(20, 0)), 3, 8, "zu_material3d_loadtxc() error: [TXCH] not found:"},
        {"no VERS", chunk("TXCH", cat({intchunk("ALPH", 0), good})), 3, 8,
         "zu_material3d_loadtxc() error: [VERS] not found in [TXCH]:"},
        {"obsolete", txc(-1, good), 3, 8, "zu_material3d_loadtxc() error: obsolete version found:"},
        {"no ALPH", chunk("TXCH", cat({intchunk("VERS", 8194), good})), 3, 8,
         "zu_material3d_loadtxc() error: [ALPH] not found in [TXCH]:"},
        {"no TYPE", txc(8194, chunk("BTCH", cat({intchunk("SIZE", 8), bmp(8, 8, 16)}))), 3, 8,
         "zu_material3d_loadtxc() error: [TYPE] not found in [BTCH]:"},
        {"no SIZE", txc(8194, chunk("BTCH", cat({intchunk("TYPE", 3), bmp(8, 8, 16)}))), 3, 8,
         "zu_material3d_loadtxc() error: [SIZE] not found in [BTCH]:"},
        {"TYPE 9", txc(8194, btch(9, 8, bmp(8, 8, 16))), 3, 8, "[TYPE] damaged in [BTCH]:"},
        {"old TYPE 7", txc(6000, btch(7, 8, bmp(8, 8, 32))), 7, 8, "[TYPE] damaged in [BTCH]:"},
        {"SIZE 0", txc(8194, btch(3, 0, bmp(8, 8, 16))), 3, 0, "[SIZE] damaged in [BTCH]:"},
        {"SIZE -8", txc(8194, btch(3, -8, bmp(8, 8, 16))), 3, -8, "[SIZE] damaged in [BTCH]:"},
        {"SIZE 4097", txc(8194, btch(3, 4097, bmp(8, 8, 16))), 3, 4097, "[SIZE] damaged in [BTCH]:"},
        {"SIZE 4096 holding 8 x 8", txc(8194, btch(3, 4096, bmp(8, 8, 16))), 3, 4096, "[BMPK] not loaded in [BTCH]!"},
        {"no BMPK", txc(8194, chunk("BTCH", cat({intchunk("TYPE", 3), intchunk("SIZE", 8)}))), 3, 8,
         "zu_material3d_loadtxc() error: [BMPK] not found in [BTCH]!"},
        {"picture smaller than SIZE", txc(8194, btch(3, 8, bmp(4, 4, 16))), 3, 8,
         "zu_material3d_loadtxc() error: [BMPK] not loaded in [BTCH]!"},
        {"block row too short", txc(8194, btch(1, 8, bmp(16, 1, 8))), 1, 8, "[BMPK] not loaded in [BTCH]!"},
        {"block row of two rows", txc(8194, btch(1, 8, bmp(16, 2, 8))), 1, 8, "[BMPK] not loaded in [BTCH]!"},
        {"BMPK cut", txc(8194, btch(3, 8, cut)), 3, 8, "[BMPK] not loaded in [BTCH]!"},
    };
    for (const Case& c : cases) {
        // The log is emptied for each case, so a message left by the case before cannot satisfy
        // the check.
        host::debugClear();
        install("bad.txc", c.file);
        EXPECT_EQ(zu_material3d_loadtxc("bad.txc", c.kind, c.size), nullptr) << c.name;
        EXPECT_TRUE(logged(c.message)) << c.name;
        EXPECT_TRUE(logged("bad.txc")) << c.name;  // the second line holds the path
        // Each early return of the loader must close the chunks it had opened, however deep in the
        // file the damage was met.
        EXPECT_EQ(openchunks(), 0) << c.name;
    }

    // A block row of the right width loads: 8 x 8 is 4 blocks of 8 bytes,
    // 5 x 5 four blocks too.
    install("ok.txc", txc(8194, cat({btch(1, 8, bmp(32, 1, 8)), btch(1, 5, bmp(32, 1, 8)), btch(3, 3, bmp(3, 3, 16))})));
    zu_tbitmap* t = zu_material3d_loadtxc("ok.txc", 1, 8);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->sizex, 32);
    zu_bitmap_free(t);
    // The blocks cover 4 x 4 pixels, and a side is rounded up to whole blocks: 5 pixels need 2
    // blocks, so 5 x 5 takes 2 * 2 * 8 = 32 bytes, the same row as 8 x 8.
    t = zu_material3d_loadtxc("ok.txc", 1, 5);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->sizex, 32);
    zu_bitmap_free(t);
    // Kind 3 is stored as plain pixels, so the bitmap keeps the side itself, here 3, which is not
    // a power of two.
    t = zu_material3d_loadtxc("ok.txc", 3, 3);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->sizex, 3);
    zu_bitmap_free(t);

    // The header reader.
    struct Info {
        const char* name;
        Bytes file;
        const char* message;  // null: none
    };
    // A file without ALPH or without any BTCH is refused without a message, while the other damage
    // is logged. The case without SIZE carries an alpha of 1, so it also shows that a value
    // already read is not handed out when a later step fails.
    const std::vector<Info> infos = {
        {"no TXCH", chunk("TXCX", Bytes(20, 0)), "zu_material3d_isalphatxc() error: [TXCH] not found:"},
        {"no VERS", chunk("TXCH", cat({intchunk("ALPH", 1), good})),
         "zu_material3d_isalphatxc() error: [VERS] not found in [TXCH]:"},
        {"obsolete", txc(-5, good), "zu_material3d_getinfotxc() error: obsolete version found:"},
        {"no ALPH", chunk("TXCH", cat({intchunk("VERS", 8194), good})), nullptr},
        {"no BTCH", txc(8194, {}), nullptr},
        {"no SIZE", txc(8194, chunk("BTCH", intchunk("TYPE", 3)), 1),
         "zu_material3d_getsizetxc() error: [SIZE] not found in [BTCH]:"},
    };
    for (const Info& c : infos) {
        host::debugClear();
        install("bad.txc", c.file);
        // Both outputs start at 7, so the zeros expected below must come from the call.
        int32_t alpha = 7, size = 7;
        EXPECT_EQ(zu_material3d_getinfotxc("bad.txc", &alpha, &size), 0) << c.name;
        EXPECT_EQ(alpha, 0) << c.name;
        EXPECT_EQ(size, 0) << c.name;
        if (c.message) EXPECT_TRUE(logged(c.message)) << c.name;
        else EXPECT_TRUE(host::debugLines().empty()) << c.name;
        EXPECT_EQ(openchunks(), 0) << c.name;
    }
}

TEST_F(MaterialCacheTest, LookupWritesAMissingFileAndThenReadsIt)
{
    zu_material3d_setcachedtexturedirectory("cache");
    onlykinds({3});
    zu_tmaterial3d* m = material(noise32("wall", 64, 64, false));
    // The file name comes from the name of the material's bitmap: "wall" in the directory "cache"
    // becomes cache/wall.txc.
    zu_tbitmap* first = zu_material3d_getcachedtexture(m, 3, 32);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(logged("Saving TXC:"));
    EXPECT_TRUE(logged("cache/wall.txc"));
    ASSERT_TRUE(fs::exists(work() / "cache" / "wall.txc"));
    // Although only side 32 was asked for, the file holds the whole chain from the bitmap's own
    // side of 64 down to 1, so later requests for other sides find their texture too.
    EXPECT_EQ(btchlist(zu_test_readhostfile(work() / "cache" / "wall.txc")), mips(3, 64));

    // Without this the line logged by the first call would still be there and the check for no
    // second write would fail.
    host::debugClear();
    zu_tbitmap* second = zu_material3d_getcachedtexture(m, 3, 32);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(logged("Saving TXC:"));
    ASSERT_EQ(second->size, first->size);
    EXPECT_EQ(std::memcmp(first->picture, second->picture, size_t(first->size)), 0);

    // Kind 10 comes from the stored kind 3, its bytes swapped.
    zu_tbitmap* high = zu_material3d_getcachedtexture(m, 10, 32);
    ASSERT_NE(high, nullptr);
    EXPECT_EQ(high->bitpixel, 16);
    EXPECT_EQ(high->picture[0], first->picture[1]);
    EXPECT_EQ(high->picture[1], first->picture[0]);
    EXPECT_FALSE(logged("Saving TXC:"));
    for (zu_tbitmap* b : {first, second, high}) zu_bitmap_free(b);

    // A file whose header is damaged is written anew.
    install("cache/wall.txc", chunk("TXCX", Bytes(8, 0)));
    host::debugClear();
    zu_tbitmap* again = zu_material3d_getcachedtexture(m, 3, 32);
    EXPECT_NE(again, nullptr);
    EXPECT_TRUE(logged("Saving TXC:"));
    zu_bitmap_free(again);
    zu_material3d_free(m);
}

// The lookup opens the cache file once and serves both of its readers from
// that handle: for each state of the file and each mask of the stored kind,
// the file is written again exactly when the readers find nothing usable,
// with the same lines, and nothing stays open. A file that holds other kinds
// only is read by the stored-texture reader to its end, then the header
// reader must still find its first texture (else the file is written again).
TEST_F(MaterialCacheTest, LookupAnswersEveryStateOfTheCacheFile)
{
    zu_material3d_setcachedtexturedirectory("cache");
    const fs::path file = work() / "cache" / "wall.txc";
    zu_tbitmap* source = noise32("wall", 32, 32, false);
    auto stored = [&](std::initializer_list<int32_t> kinds) {
        // Sets the masks as a side effect, writes the file, keeps its bytes and removes it. The
        // loop below has to set the masks again for each case.
        onlykinds(kinds);
        zu_material3d_generatetxc(source, "cache/wall.txc");
        Bytes b = zu_test_readhostfile(file);
        fs::remove(file);
        return b;
    };
    const Bytes kind3 = stored({3});
    const Bytes kind0 = stored({0});
    // If no bytes were kept, the cases that hold a texture would turn into the empty case and test
    // nothing of their own.
    ASSERT_FALSE(kind3.empty());
    ASSERT_FALSE(kind0.empty());
    enum State { missing, empty, holdskind, otherkind, damaged };
    struct Case {
        const char* name;
        State state;
        bool kindstored;                  // kind 3 in the masks
        bool written;                     // the file is written anew
        std::vector<std::string> errors;  // the error lines, in order
    };
    const std::string loaderror = "zu_material3d_loadtxc() error: [TXCH] not found";
    const std::string infoerror = "zu_material3d_isalphatxc() error: [TXCH] not found";
    // With the kind in the masks, a damaged file is met by both readers, which gives two error
    // lines in a fixed order, and is then written anew. With the kind left out, the same file
    // stays as it is and logs nothing. A missing or empty file is written in both groups.
    const std::vector<Case> cases = {
        {"stored, missing", missing, true, true, {}},
        {"stored, empty", empty, true, true, {}},
        {"stored, holds the kind", holdskind, true, false, {}},
        {"stored, other kinds only", otherkind, true, false, {}},
        {"stored, damaged", damaged, true, true, {loaderror, infoerror}},
        {"not stored, missing", missing, false, true, {}},
        {"not stored, empty", empty, false, true, {}},
        {"not stored, holds the kind", holdskind, false, false, {}},
        {"not stored, other kinds only", otherkind, false, false, {}},
        {"not stored, damaged", damaged, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(file);
        if (c.state == empty) zu_test_writehostfile(file, {});
        if (c.state == holdskind) zu_test_writehostfile(file, kind3);
        if (c.state == otherkind) zu_test_writehostfile(file, kind0);
        if (c.state == damaged) zu_test_writehostfile(file, chunk("TXCX", Bytes(8, 0)));
        // The bytes before the lookup are the reference for both outcomes: a file written anew
        // must differ from them, and one left alone must match them exactly.
        const Bytes before = zu_test_readhostfile(file);
        onlykinds(c.kindstored ? std::initializer_list<int32_t>{3} : std::initializer_list<int32_t>{});
        // Each material gets its own copy, because freeing the material frees its bitmap and the
        // source is needed for the next case. The copy must carry the name too, since the lookup
        // builds the path from it.
        zu_tmaterial3d* m = material(zu_bitmap_copy(source));
        host::debugClear();
        zu_tbitmap* t = zu_material3d_getcachedtexture(m, 3, 16);
        EXPECT_NE(t, nullptr);
        EXPECT_EQ(logged("Saving TXC:"), c.written);
        std::vector<std::string> errors;
        // Only the lines that contain "error" are collected, so the "Saving TXC:" line and its
        // path do not disturb the count.
        for (const std::string& l : host::debugLines())
            if (l.find("error") != std::string::npos) errors.push_back(l);
        // The counts must match before the loop, which uses the same index for the expected lines.
        ASSERT_EQ(errors.size(), c.errors.size());
        for (size_t i = 0; i < errors.size(); ++i) EXPECT_NE(errors[i].find(c.errors[i]), std::string::npos) << errors[i];
        const Bytes after = zu_test_readhostfile(file);
        if (c.written) {
            EXPECT_FALSE(after.empty());
            EXPECT_NE(after, before);
        } else {
            EXPECT_EQ(after, before);
        }
        EXPECT_EQ(openchunks(), 0);
        // Open chunks and open file handles are counted apart, so a handle left behind after its
        // chunks were closed is caught as well.
        EXPECT_EQ(ptr_tfileglobal.nbhandle, 0);
        zu_bitmap_free(t);
        zu_material3d_free(m);
    }
    zu_bitmap_free(source);
}

// A bitmap whose side is not a power of two is stored at its own width and
// every half of it; the lookups read those sides back instead of counting
// the file as damaged and writing it again on every call.
TEST_F(MaterialCacheTest, LookupReadsBackSidesThatAreNotPowersOfTwo)
{
    zu_material3d_setcachedtexturedirectory("cache");
    onlykinds({1, 3});
    zu_tbitmap* source = noise32("odd", 300, 300, false);
    // The material now owns the bitmap, but the pointer stays valid until the end of the test and
    // serves below as the source for the reference textures.
    zu_tmaterial3d* m = material(source);
    // The texture itself is not needed; the call is made so that the lookup writes the file.
    zu_bitmap_free(zu_material3d_getcachedtexture(m, 3, 300));
    EXPECT_TRUE(logged("Saving TXC:"));
    const fs::path file = work() / "cache" / "odd.txc";
    const Bytes written = zu_test_readhostfile(file);
    // Each side is half of the one before, rounded down: 75 gives 37, 37 gives 18 and 9 gives 4.
    const std::vector<int32_t> sides = {300, 150, 75, 37, 18, 9, 4, 2, 1};
    std::vector<std::pair<int32_t, int32_t>> expected;
    for (int32_t kind : {1, 3})
        for (int32_t side : sides) expected.emplace_back(kind, side);
    EXPECT_EQ(btchlist(written), expected);

    int32_t alpha = -1, size = -1;
    // From here to the end of the loop nothing may be logged, neither an error nor a new write.
    host::debugClear();
    EXPECT_EQ(zu_material3d_getinfotxc("cache/odd.txc", &alpha, &size), 1);
    EXPECT_EQ(size, 300);
    struct Case {
        int32_t kind, size;
    };
    // The cases cover the full side, an odd side, a side that does not fill its last block and the
    // smallest one. For kind 1 a side of 37 rounds up to 10 blocks, so the texture takes 10 * 10 *
    // 8 = 800 bytes, and a side of 1 still takes a whole block of 8.
    for (const Case& c : {Case{3, 300}, Case{3, 75}, Case{1, 37}, Case{1, 1}}) {
        zu_tbitmap* loaded = zu_material3d_loadtxc("cache/odd.txc", c.kind, c.size);
        zu_tbitmap* made = zu_material3d_generatetexture(nullptr, source, c.kind, c.size);
        ASSERT_NE(loaded, nullptr) << c.kind << " " << c.size;
        ASSERT_NE(made, nullptr);
        ASSERT_EQ(loaded->size, made->size) << c.kind << " " << c.size;
        EXPECT_EQ(std::memcmp(loaded->picture, made->picture, size_t(made->size)), 0) << c.kind << " " << c.size;
        zu_bitmap_free(made);
        zu_bitmap_free(loaded);
        // The same texture is now asked for through the lookup, which must accept the file as it
        // is instead of replacing it.
        zu_tbitmap* looked = zu_material3d_getcachedtexture(m, c.kind, c.size);
        EXPECT_NE(looked, nullptr);
        zu_bitmap_free(looked);
    }
    EXPECT_FALSE(logged("Saving TXC:"));
    EXPECT_FALSE(logged("[SIZE]"));
    EXPECT_TRUE(host::debugLines().empty());
    EXPECT_EQ(zu_test_readhostfile(file), written);  // the file was not written again
    EXPECT_EQ(openchunks(), 0);
    zu_material3d_free(m);
}

TEST_F(MaterialCacheTest, KindThreeComesFromAStoredKindSix)
{
    zu_material3d_setcachedtexturedirectory("cache");
    onlykinds({6});
    // The stored texture is red; the material's own bitmap is blue.
    zu_tbitmap* red = flat32("pic", 16, 16, 255, 248, 0, 0);
    zu_material3d_generatetxc(red, "cache/pic.txc");
    zu_bitmap_free(red);
    // The bitmap has the same name as the stored picture, so the lookup finds that file, and the
    // colour of the result tells which of the two it came from.
    zu_tmaterial3d* m = material(flat32("pic", 16, 16, 255, 0, 0, 248));
    host::debugClear();
    zu_tbitmap* t = zu_material3d_getcachedtexture(m, 3, 16);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->bitpixel, 16);
    // The 16-bit pixel is stored low byte first and is put together here before the comparison.
    // The value 248 is 31 * 8, so it fits the five bits of red without loss.
    EXPECT_EQ(t->picture[0] | (t->picture[1] << 8), zu_bitmap_pixelconvert24to16(248, 0, 0));
    EXPECT_FALSE(logged("Saving TXC:"));
    zu_bitmap_free(t);

    // Kind 6 switched off: asking for kind 6 reads the stored kind 3, which is
    // not there, and the file exists: the texture is generated from the material.
    onlykinds({});
    t = zu_material3d_getcachedtexture(m, 6, 16);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->bitpixel, 24);
    // At 24 bits the bytes are red, green, blue. The blue material gives 248 at index 2, where the
    // red picture from the file would give 0.
    EXPECT_EQ(t->picture[2], 248);
    zu_bitmap_free(t);
    zu_material3d_free(m);
}

TEST_F(MaterialCacheTest, StoredKindFollowsTheMasks)
{
    // requested kind, masks on -> the kind looked for in the file
    struct Case {
        int32_t kind;
        std::vector<int32_t> masks;
        int32_t stored;
    };
    // A kind's own mask wins when it is on: kind 3 with 3 and 6 takes 3. Otherwise a related
    // stored kind is used: kind 3 with only 6 takes 6, and kind 5 takes 7 or 6. The order of
    // preference differs between kinds: with 4 and 7 both on, kind 9 takes 7 but kind 11 takes 4.
    // Where the masks are empty, the kind named in the last column is switched off too and the
    // file is not read.
    const std::vector<Case> cases = {
        {3, {6}, 6}, {3, {3, 6}, 3}, {4, {7}, 7}, {4, {}, 4}, {5, {7}, 7}, {5, {6}, 6}, {5, {5, 7}, 5},
        {6, {}, 3}, {6, {6}, 6}, {7, {}, 4}, {8, {7}, 7}, {9, {7, 4}, 7}, {9, {}, 4}, {10, {6}, 6},
        {11, {4, 7}, 4}, {12, {7}, 7}, {1, {}, 1},
    };
    zu_material3d_setcachedtexturedirectory("cache");
    for (const Case& c : cases) {
        // Only the stored kind is in the file, made from a red picture; the
        // material is blue, so a red result proves the file was read.
        for (int32_t k = 0; k < 8; ++k) zu_material3d_setcachedtexturedirectorymask(k, k == c.stored);
        // An opaque picture is stored as kinds 1 and 3 and one with alpha as kinds 2 and 4, so the
        // red picture needs an alpha that suits the stored kind, or the file would not hold it.
        const bool alpha = c.stored == 2 || c.stored == 4 || c.stored == 7;
        zu_tbitmap* red = flat32("k", 8, 8, alpha ? 128 : 255, 248, 0, 0);
        zu_material3d_generatetxc(red, "cache/k.txc");
        zu_bitmap_free(red);
        // The masks used for writing the file are replaced by those of the case before the lookup.
        // The file keeps its single kind whatever the masks say now.
        for (int32_t k = 0; k < 8; ++k) zu_material3d_setcachedtexturedirectorymask(k, 0);
        for (int32_t k : c.masks) zu_material3d_setcachedtexturedirectorymask(k, 1);
        zu_tmaterial3d* m = material(flat32("k", 8, 8, 255, 0, 0, 248));
        host::debugClear();
        zu_tbitmap* t = zu_material3d_getcachedtexture(m, c.kind, 8);
        ASSERT_NE(t, nullptr) << c.kind;
        // The kinds that keep the channel order read back red from the file;
        // with the stored kind switched off the file is not read and the
        // texture is made from the blue material.
        if (c.kind <= 7) {
            const bool fromfile = std::find(c.masks.begin(), c.masks.end(), c.stored) != c.masks.end();
            int32_t a = 0, r = 0, g = 0, b = 0;
            zu_bitmap_getpixel(t, 0, 0, &a, &r, &g, &b);
            // The limit of 200 leaves room for what the smaller depths lose of the 248, while the
            // other picture has 0 in that channel.
            EXPECT_EQ(r > 200, fromfile) << c.kind;
            EXPECT_EQ(b > 200, !fromfile) << c.kind;
        }
        // The file exists in each case, so even a lookup that cannot use it must not write it
        // again.
        EXPECT_FALSE(logged("Saving TXC:")) << c.kind;
        zu_bitmap_free(t);
        zu_material3d_free(m);
    }
}

TEST_F(MaterialCacheTest, WithoutDirectoryOrMemoryEveryCallGenerates)
{
    zu_tmaterial3d* m = material(noise32("free", 32, 32, false));
    zu_tbitmap* a = zu_material3d_getcachedtexture(m, 3, 16);
    // The bytes are changed in place below, so the picture is first brought to crunch 0.
    zu_bitmap_crunch(m->bitmap, 0);
    m->bitmap->picture[0] ^= 0xFF;
    m->bitmap->picture[1] ^= 0xFF;
    m->bitmap->picture[2] ^= 0xFF;
    m->bitmap->picture[3] ^= 0xFF;
    zu_tbitmap* b = zu_material3d_getcachedtexture(m, 3, 32);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->sizex, 16);
    EXPECT_EQ(b->sizex, 32);
    // No directory was set, so the lookups must not have left any file behind.
    EXPECT_TRUE(fs::is_empty(work()));
    // Kind 13 is one past the highest kind asked for in these tests, 12. An unknown kind, a side
    // of 0 and a null material all give null.
    EXPECT_EQ(zu_material3d_getcachedtexture(m, 13, 16), nullptr);
    EXPECT_EQ(zu_material3d_getcachedtexture(m, 3, 0), nullptr);
    EXPECT_EQ(zu_material3d_getcachedtexture(nullptr, 3, 16), nullptr);
    zu_bitmap_free(a);
    zu_bitmap_free(b);
    zu_material3d_free(m);
}

TEST_F(MaterialCacheTest, MemoryCacheHandsOutDistinctCopies)
{
    // No cache directory is set in this test, so an answer that does not match the current bitmap
    // can only come from memory.
    zu_material3d_setcachedtexturememory(1);
    zu_tmaterial3d* m = material(flat32("mem", 32, 32, 255, 200, 100, 50));
    zu_tbitmap* first = zu_material3d_getcachedtexture(m, 7, 16);
    ASSERT_NE(first, nullptr);
    // The source changes; the second answer still comes from memory.
    zu_bitmap_free(m->bitmap);
    // The new bitmap has the same name in capitals. The entry must still be found, so names are
    // compared without regard to case.
    m->bitmap = flat32("MEM", 32, 32, 255, 1, 1, 1);
    zu_tbitmap* second = zu_material3d_getcachedtexture(m, 7, 16);
    ASSERT_NE(second, nullptr);
    // Both the bitmap and its pixel data must be separate, because the caller frees each answer
    // and the entry in memory has to outlive that.
    EXPECT_NE(second, first);
    EXPECT_NE(second->picture, first->picture);
    // At 32 bits alpha comes first, so index 1 is red. It shows the 200 of the first picture; the
    // replacement would give 1.
    EXPECT_EQ(second->picture[1], 200);

    // The info answers the entry: the alpha when it was made and the largest size.
    zu_tbitmap* big = zu_material3d_getcachedtexture(m, 7, 64);
    int32_t alpha = -1, size = -1;
    zu_material3d_getcachedtextureinfo(m, &alpha, &size);
    EXPECT_EQ(alpha, 1);
    EXPECT_EQ(size, 64);

    // Switching the memory cache off also drops what it holds. The copies already handed out stay
    // valid and are freed at the end of the test.
    zu_material3d_setcachedtexturememory(0);
    EXPECT_EQ(ptr_teng3d.cachememoryarray, nullptr);
    zu_tbitmap* fresh = zu_material3d_getcachedtexture(m, 7, 16);
    // With the entries gone, the texture is made from the current bitmap, whose red is 1.
    EXPECT_EQ(fresh->picture[1], 1);
    for (zu_tbitmap* b : {first, second, big, fresh}) zu_bitmap_free(b);
    zu_material3d_free(m);
}

TEST_F(MaterialCacheTest, InfoComesFromTheFileOrTheBitmap)
{
    zu_tmaterial3d* m = material(flat32("info", 64, 64, 255, 1, 2, 3));
    // At 24 bits the bitmap has no alpha channel, so the bitmap answers alpha 0 and can be told
    // apart from the file below, which answers 1.
    zu_bitmap_convert(m->bitmap, 24);
    int32_t alpha = -1, size = -1;
    zu_material3d_getcachedtextureinfo(m, &alpha, &size);
    EXPECT_EQ(alpha, 0);
    EXPECT_EQ(size, 64);

    zu_material3d_setcachedtexturedirectory("cache");
    // The side and the alpha both differ from those of the material's bitmap. The picture's own
    // name does not matter here, as the file is found by the name of the material's bitmap.
    zu_tbitmap* other = noise32("x", 128, 128, true);
    zu_material3d_generatetxc(other, "cache/info.txc");
    zu_bitmap_free(other);
    zu_material3d_getcachedtextureinfo(m, &alpha, &size);
    EXPECT_EQ(alpha, 1);
    EXPECT_EQ(size, 128);

    // A file with a damaged header gives no usable info, so the answer must return to the bitmap's
    // alpha 0 and side 64 instead of keeping the values of the last call.
    install("cache/info.txc", chunk("TXCX", Bytes(4, 0)));
    zu_material3d_getcachedtextureinfo(m, &alpha, &size);
    EXPECT_EQ(alpha, 0);
    EXPECT_EQ(size, 64);
    zu_material3d_free(m);
}

TEST_F(MaterialCacheTest, NamesFromDataStayInTheCacheDirectory)
{
    // The directory ends in a slash, and the files are still expected directly under cache.
    zu_material3d_setcachedtexturedirectory("cache/");
    onlykinds({3});
    struct Case {
        const char* name;
        const char* file;
    };
    // Only the part after the last slash, backslash or colon is used, and .txc is appended to it.
    // The name ".." has no separator in it, but with the ending it becomes "...txc", an ordinary
    // file name instead of the parent directory.
    for (const Case& c : {Case{"../../escape", "escape.txc"}, Case{"..\\up", "up.txc"}, Case{"c:drive", "drive.txc"},
                          Case{"/abs/olute", "olute.txc"}, Case{"..", "...txc"}}) {
        zu_tbitmap* b = noise32("n", 16, 16, false);
        zu_str_copy(b->name, c.name);
        zu_tmaterial3d* m = material(b);
        zu_tbitmap* t = zu_material3d_getcachedtexture(m, 3, 16);
        EXPECT_NE(t, nullptr) << c.name;
        EXPECT_TRUE(fs::exists(work() / "cache" / c.file)) << c.name;
        zu_bitmap_free(t);
        zu_material3d_free(m);
    }
    // Taken literally, cache/../../escape.txc would lead out of the work directory to this place.
    // The next check covers a path that climbs one level less.
    EXPECT_FALSE(fs::exists(zu_test_tmpdir() / "escape.txc"));
    EXPECT_FALSE(fs::exists(work() / "escape.txc"));

    // A path that would pass 511 characters is not used.
    const std::string dir(500, 'd');
    zu_material3d_setcachedtexturedirectory(dir.c_str());
    onlykinds({3});
    zu_tbitmap* b = noise32("a_name_long_enough", 16, 16, false);
    zu_tmaterial3d* m = material(b);
    host::debugClear();
    zu_tbitmap* t = zu_material3d_getcachedtexture(m, 3, 16);
    // The lookup still returns a texture, generated from the material; it merely goes without the
    // file.
    EXPECT_NE(t, nullptr);
    EXPECT_TRUE(logged("texture cache path too long"));
    EXPECT_FALSE(logged("Saving TXC:"));
    zu_bitmap_free(t);
    zu_material3d_free(m);
}

TEST_F(MaterialCacheTest, UninstallingTheRendererEmptiesTheMemoryCache)
{
    zu_testrecord3d_setup(64, 64, 0x751, 90);
    zu_material3d_setcachedtexturememory(1);
    zu_tmaterial3d* m = material(noise32("u", 16, 16, false));
    // The answer is a copy, so freeing it leaves the entry in memory, as the check on the next
    // line shows.
    zu_bitmap_free(zu_material3d_getcachedtexture(m, 3, 8));
    EXPECT_NE(ptr_teng3d.cachememoryarray, nullptr);
    zu_eng3d_uninstall();
    EXPECT_EQ(ptr_teng3d.cachememoryarray, nullptr);  // the sanitizer checks the textures were freed
    // The material does not belong to the renderer's cache, so it is still valid after the
    // uninstall and has to be freed here.
    zu_material3d_free(m);
}

}  // namespace
