// Material records: settings and derived answers, lifetime and facades, the
// MATE chunk with its damaged forms, files, and material arrays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "material_testutil.h"
#include "zu_material3d.h"
#include "zu_mem.h"
#include "zu_eng3d.h"
#include "zu_testfixture.h"
#include "zu_testrecord3d.h"

namespace {

// Runs material records through setters, chunks, files and arrays and checks the results in the
// record fields. A single material owns its bitmap: tests build one with flat32 or noise32, hand
// it over and free only the material. Array elements differ, as their bitmaps are freed separately
// or belong to the caller. savechunk and loadchunk carry records to bytes and back, while
// bitmapchunk and pmat build the parts of hand-made MATE chunks. Facades register themselves as a
// record's owner, so their lifetime follows the record or the next array insert.
class MaterialTest : public ZuTest {};

TEST_F(MaterialTest, SettersClampAndDerivedAnswersFollowTheFlags)
{
    zu_tmaterial3d* m = zu_material3d_new();
    struct Clamp {
        int32_t speed, expectspeed, x, y, ex, ey;
    };
    // Speed is held to 0 to 65535 and each block size to 0 to 7. So -5 becomes 0, 70000 becomes
    // 65535 and the size 9, -1 becomes 7, 0, while 3, 7 passes unchanged.
    for (const Clamp& c : {Clamp{-5, 0, 9, -1, 7, 0}, Clamp{70000, 65535, 3, 7, 3, 7}, Clamp{300, 300, -8, 8, 0, 7}}) {
        zu_material3d_setanimationspeed(m, c.speed);
        zu_material3d_setanimationsize(m, c.x, c.y);
        // -1 lies outside the allowed range, so a getter that fails to write its outputs cannot
        // pass.
        int32_t x = -1, y = -1;
        zu_material3d_getanimationsize(m, &x, &y);
        EXPECT_EQ(zu_material3d_getanimationspeed(m), c.expectspeed);
        EXPECT_EQ(x, c.ex);
        EXPECT_EQ(y, c.ey);
    }

    // flags -> mipmapped, filtered, compressible, dynamic
    struct Derived {
        int32_t flags, mipmap, filtering, compression, dynamic;
    };
    // Flag 1 turns off mipmaps, 4 compression and 8 filtering. Flag 2 marks the material dynamic
    // and also turns off mipmaps and compression, so 2 | 8 leaves dynamic as the only answer of 1.
    for (const Derived& d : {Derived{0, 1, 1, 1, 0}, Derived{1, 0, 1, 1, 0}, Derived{2, 0, 1, 0, 1},
                             Derived{4, 1, 1, 0, 0}, Derived{8, 1, 0, 1, 0}, Derived{2 | 8, 0, 0, 0, 1}}) {
        m->flags = d.flags;
        EXPECT_EQ(zu_material3d_getmipmap(m), d.mipmap) << d.flags;
        EXPECT_EQ(zu_material3d_getfiltering(m), d.filtering) << d.flags;
        EXPECT_EQ(zu_material3d_getcompression(m), d.compression) << d.flags;
        EXPECT_EQ(zu_material3d_isdynamic(m), d.dynamic) << d.flags;
    }

    // The setters: on clears flags 1, 8 and 4; dynamic sets flag 2.
    m->flags = 0;
    // The mipmap, filtering and compression flags mean "off", so passing 0 sets a bit, while
    // dynamic sets its bit with 1. Together the four calls give 15.
    zu_material3d_setmipmap(m, 0);
    zu_material3d_setfiltering(m, 0);
    zu_material3d_setcompression(m, 0);
    zu_material3d_setdynamic(m, 1);
    EXPECT_EQ(m->flags, 1 | 2 | 4 | 8);
    // The 5 shows that a nonzero value other than 1 also counts as on.
    zu_material3d_setmipmap(m, 5);
    zu_material3d_setfiltering(m, 1);
    zu_material3d_setcompression(m, 1);
    zu_material3d_setdynamic(m, 0);
    EXPECT_EQ(m->flags, 0);

    // Choosing an animation type is what enables animation; no separate call is needed.
    zu_material3d_setanimationtypewave(m);
    EXPECT_EQ(zu_material3d_isanimationtypewave(m), 1);
    EXPECT_EQ(zu_material3d_isanimationenabled(m), 1);
    zu_material3d_disableanimation(m);
    EXPECT_EQ(zu_material3d_isanimationenabled(m), 0);

    // The address of flags serves only as a pointer that is not null. Setting null afterwards is
    // ignored, so a handle cannot be cleared this way.
    zu_material3d_sethandle3d(m, &m->flags);
    zu_material3d_sethandle3d(m, nullptr);
    EXPECT_EQ(zu_material3d_gethandle3d(m), &m->flags);
    zu_material3d_free(m);
}

TEST_F(MaterialTest, NullMaterialAnswersZero)
{
    // Starting at 5 proves that the getter writes zeros for a null material.
    int32_t x = 5, y = 5;
    zu_material3d_getanimationsize(nullptr, &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(zu_material3d_getmipmap(nullptr), 0);
    EXPECT_EQ(zu_material3d_getfiltering(nullptr), 0);
    EXPECT_EQ(zu_material3d_getref(nullptr), 0);
    EXPECT_EQ(zu_material3d_copy(nullptr), nullptr);
    // These calls return nothing to compare; the check is that each one comes back with a null
    // material.
    zu_material3d_free(nullptr);
    zu_material3d_setanimationspeed(nullptr, 3);
    zu_material3d_merge(nullptr, nullptr);
    zu_material3d_check(nullptr);
}

// The callback is a plain function pointer and cannot capture a local, so the counter lives
// outside the test and must be reset when the test starts. Its address also serves as the parent
// pointer.
int s_deleted = 0;
void countdelete(void*, zu_tmaterial3d*) { ++s_deleted; }

TEST_F(MaterialTest, ReferenceCountAndDeleteCallbacks)
{
    s_deleted = 0;
    zu_tmaterial3d* m = zu_material3d_new();
    m->bitmap = flat32("tex", 4, 4, 255, 1, 2, 3);
    zu_material3d_setparentclass(m, &s_deleted, countdelete);
    // A new material starts at 0, so the count holds the extra references. Freeing with a count
    // above 0 only lowers it and neither deletes the record nor runs the callback.
    EXPECT_EQ(zu_material3d_addref(m), 1);
    zu_material3d_free(m);  // lowers the count to 0
    EXPECT_EQ(zu_material3d_getref(m), 0);
    EXPECT_EQ(s_deleted, 0);

    // A copy keeps the settings, owns a copy of the bitmap and no owner.
    m->animspeed = 77;
    zu_tmaterial3d* c = zu_material3d_copy(m);
    EXPECT_EQ(c->animspeed, 77);
    EXPECT_EQ(c->owner, nullptr);
    EXPECT_EQ(c->ref, 0);
    ASSERT_NE(c->bitmap, nullptr);
    // Each material frees its own bitmap, so a shared pointer would be freed twice.
    EXPECT_NE(c->bitmap, m->bitmap);
    zu_material3d_free(c);
    EXPECT_EQ(s_deleted, 0);  // never the callback of the material it came from

    // The count is already 0, so this call really deletes the material and runs the callback
    // exactly once.
    zu_material3d_free(m);
    EXPECT_EQ(s_deleted, 1);
}

TEST_F(MaterialTest, MergeReplacesTheBitmapContentsInPlace)
{
    zu_tmaterial3d* dst = zu_material3d_new();
    zu_tmaterial3d* src = zu_material3d_new();
    dst->bitmap = flat32("old", 2, 2, 255, 0, 0, 0);
    src->bitmap = flat32("new", 8, 8, 255, 9, 9, 9);
    src->animtype = ZU_MATERIAL3D_ANIMSCROLL;
    src->flags = ZU_MATERIAL3D_NOFILTERING;
    src->animspeed = 12;
    src->blocksizex = 3;
    // Raises the destination to 1 while the source stays at 0. The later check for 1 shows that
    // merge does not copy the count.
    zu_material3d_addref(dst);
    // Remembers the address, because code that holds the bitmap pointer must be able to go on
    // using it after a merge. Only the contents change, here from 2 to 8 pixels wide.
    zu_tbitmap* kept = dst->bitmap;
    zu_material3d_merge(dst, src);
    EXPECT_EQ(dst->bitmap, kept);
    EXPECT_EQ(kept->sizex, 8);
    EXPECT_EQ(kept->picture[1], 9);
    EXPECT_EQ(dst->animtype, ZU_MATERIAL3D_ANIMSCROLL);
    EXPECT_EQ(dst->flags, ZU_MATERIAL3D_NOFILTERING);
    EXPECT_EQ(dst->animspeed, 12);
    EXPECT_EQ(dst->blocksizex, 3);
    EXPECT_EQ(dst->ref, 1);

    // Without a bitmap the destination receives a copy.
    zu_tmaterial3d* bare = zu_material3d_new();
    zu_material3d_merge(bare, src);
    ASSERT_NE(bare->bitmap, nullptr);
    EXPECT_NE(bare->bitmap, src->bitmap);
    // dst appears twice because of its extra reference: the first free lowers the count from 1 to
    // 0 and the second deletes it.
    for (zu_tmaterial3d* m : {dst, dst, src, bare}) zu_material3d_free(m);
}

// ---------------------------------------------------------------- MATE

Bytes savechunk(zu_tmaterial3d* m)
{
    // Can change m, since saving prepares its bitmap in place. Compare against the state after the
    // call, not before it.
    return written([&](int32_t h) { zu_material3d_savechunck(m, h); });
}

// The caller owns the returned material; a load that fails gives null.
zu_tmaterial3d* loadchunk(const Bytes& bytes)
{
    return readfrom(bytes, [](int32_t h, int32_t n) { return zu_material3d_loadchunck(h, n, 0); });
}

// The bitmap chunk of a small bitmap, as the bitmap writer writes it.
Bytes bitmapchunk(int32_t w = 8, int32_t h = 8)
{
    // The temporary bitmap can be freed before returning because out holds its own bytes.
    zu_tbitmap* b = flat32("tex", w, h, 255, 10, 20, 30);
    Bytes out = written([&](int32_t f) { zu_bitmap_savechunck(b, f); });
    zu_bitmap_free(b);
    return out;
}

// The loader takes the values in the order type, flags, speed, block size x, block size y. The
// cast keeps the bits of negative numbers: -4 is stored as 0xFFFFFFFC and must be read back as
// signed, or it would clamp to 7 instead of 0.
Bytes pmat(std::initializer_list<int32_t> values)
{
    Bytes b;
    for (int32_t v : values) put32(b, static_cast<uint32_t>(v));
    return chunk("PMAT", b);
}

TEST_F(MaterialTest, MateRoundTrip)
{
    zu_tmaterial3d* m = zu_material3d_new();
    m->bitmap = noise32("brick", 64, 64, false);
    zu_material3d_setanimationtypeblock(m);
    m->flags = ZU_MATERIAL3D_NOMIPMAP | ZU_MATERIAL3D_NOFILTERING;
    zu_material3d_setanimationspeed(m, 1234);
    zu_material3d_setanimationsize(m, 2, 5);
    // This index belongs to the running program, not to the file: the loaded material has 0 again.
    m->handle3dindex = 9;
    const Bytes bytes = savechunk(m);
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "MATE");
    // The size field at offset 4 counts the whole chunk, including its 8-byte header.
    EXPECT_EQ(get32(bytes, 4), bytes.size());

    zu_tmaterial3d* r = loadchunk(bytes);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->animtype, ZU_MATERIAL3D_ANIMBLOCK);
    EXPECT_EQ(r->flags, ZU_MATERIAL3D_NOMIPMAP | ZU_MATERIAL3D_NOFILTERING);
    EXPECT_EQ(r->animspeed, 1234);
    EXPECT_EQ(r->blocksizex, 2);
    EXPECT_EQ(r->blocksizey, 5);
    EXPECT_EQ(r->handle3dindex, 0);
    EXPECT_EQ(r->owner, nullptr);
    ASSERT_NE(r->bitmap, nullptr);
    EXPECT_STREQ(r->bitmap->name, "brick");
    EXPECT_EQ(r->bitmap->sizex, 64);
    // Both bitmaps go through the same call so that the comparison is between pictures in the same
    // form. The sizes must be equal before memcmp, which reads that many bytes from both.
    zu_bitmap_crunch(r->bitmap, 0);
    zu_bitmap_crunch(m->bitmap, 0);
    ASSERT_EQ(r->bitmap->size, m->bitmap->size);
    EXPECT_EQ(std::memcmp(r->bitmap->picture, m->bitmap->picture, size_t(m->bitmap->size)), 0);
    EXPECT_EQ(openchunks(), 0);
    zu_material3d_free(r);
    zu_material3d_free(m);
}

TEST_F(MaterialTest, SavingPreparesTheTextureInPlace)
{
    zu_tmaterial3d* m = zu_material3d_new();
    m->bitmap = noise32("wide", 300, 200, false);
    const Bytes bytes = savechunk(m);
    // The saved material itself shrinks. In these tests each side becomes the largest power of two
    // that fits the shorter side: 300 by 200 gives 128, 40 by 20 gives 16 and 20 by 12 gives 8.
    EXPECT_EQ(m->bitmap->sizex, 128);
    EXPECT_EQ(m->bitmap->sizey, 128);
    zu_tmaterial3d* r = loadchunk(bytes);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->bitmap->sizex, 128);
    EXPECT_EQ(r->bitmap->sizey, 128);
    zu_material3d_free(r);
    zu_material3d_free(m);

    // A material without a bitmap comes back without one.
    zu_tmaterial3d* bare = zu_material3d_new();
    zu_material3d_setanimationspeed(bare, 3);
    // The loader refuses a MATE without any BMPK, as the damaged cases show, so a saved material
    // without a bitmap must still carry that chunk. The speed of 3 shows that PMAT was read as
    // well.
    zu_tmaterial3d* back = loadchunk(savechunk(bare));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->bitmap, nullptr);
    EXPECT_EQ(back->animspeed, 3);
    zu_material3d_free(back);
    zu_material3d_free(bare);

    // A null material writes the 8 bytes of an empty MATE chunk.
    EXPECT_EQ(savechunk(nullptr), (Bytes{'M', 'A', 'T', 'E', 8, 0, 0, 0}));
}

// A missing PMAT is only a warning and leaves the settings at zero, whereas a missing BMPK makes
// the load fail.
TEST_F(MaterialTest, MateWithoutPmatLoadsWithZeroSettings)
{
    zu_tmaterial3d* m = loadchunk(chunk("MATE", cat({intchunk("VERS", 8194), bitmapchunk()})));
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(logged("zu_material3d_loadchunck() warning: [PMAT] not found in [MATE]!"));
    EXPECT_EQ(m->animtype, 0);
    EXPECT_EQ(m->flags, 0);
    EXPECT_EQ(m->animspeed, 0);
    EXPECT_EQ(m->blocksizex, 0);
    EXPECT_EQ(m->blocksizey, 0);
    ASSERT_NE(m->bitmap, nullptr);
    EXPECT_EQ(m->bitmap->sizex, 8);
    zu_material3d_free(m);
}

TEST_F(MaterialTest, PmatIsClampedOnLoad)
{
    // A block size of 9 would divide by zero in the texture animation.
    zu_tmaterial3d* m =
        loadchunk(chunk("MATE", cat({intchunk("VERS", 8194), bitmapchunk(), pmat({3, 2, 70000, 9, -4})})));
    // Loading applies the same limits as the setters: 70000 becomes 65535, 9 becomes 7 and -4
    // becomes 0. Type and flags are taken as they are.
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->animtype, 3);
    EXPECT_EQ(m->flags, 2);
    EXPECT_EQ(m->animspeed, 65535);
    EXPECT_EQ(m->blocksizex, 7);
    EXPECT_EQ(m->blocksizey, 0);
    zu_material3d_free(m);
}

TEST_F(MaterialTest, DamagedMateGivesNullAndLeavesNoChunkOpen)
{
    const Bytes vers = intchunk("VERS", 8194);
    const Bytes good = pmat({0, 0, 0, 0, 0});
    // A bitmap chunk cut inside its sub-chunks.
    const Bytes whole = bitmapchunk();
    // Starts at 8 to drop the old header, since chunk adds a new one. Only the 32 bytes up to
    // offset 40 remain, so the outer size is right but the contents end too early.
    const Bytes brokenbitmap = chunk("BMPK", Bytes(whole.begin() + 8, whole.begin() + 40));
    struct Case {
        const char* name;
        Bytes bytes;
        const char* message;  // null: no message
    };
    const std::vector<Case> cases = {
        {"no MATE", chunk("MATX", cat({vers, bitmapchunk(), good})), "zu_material3d_loadchunck() error: [MATE] not found!"},
        {"no VERS", chunk("MATE", cat({bitmapchunk(), good})), nullptr},
        {"short VERS", chunk("MATE", cat({chunk("VERS", {1, 2}), bitmapchunk(), good})), "[VERS] damaged in [MATE]"},
        {"no BMPK", chunk("MATE", cat({vers, good})), "zu_material3d_loadchunck() error: [BMPK] not found in [MATE]!"},
        {"BMPK damaged", chunk("MATE", cat({vers, brokenbitmap, good})), "[BMPK] not loaded in [MATE]"},
        {"short PMAT", chunk("MATE", cat({vers, bitmapchunk(), chunk("PMAT", {1, 0, 0, 0})})),
         "[PMAT] damaged in [MATE]"},
        {"MATE larger than the file", [&] {
             // Bytes 4 and 5 are the low half of the little-endian size, which becomes at least
             // 65535, far more than this buffer holds. Such a chunk is reported as not found, not
             // as damaged.
             Bytes b = chunk("MATE", cat({vers, bitmapchunk(), good}));
             b[4] = 0xFF;
             b[5] = 0xFF;
             return b;
         }(),
         "[MATE] not found"},
    };
    for (const Case& c : cases) {
        // Needed in both directions: an old line could satisfy a later case, and the case without
        // VERS expects the log to be empty.
        host::debugClear();
        EXPECT_EQ(loadchunk(c.bytes), nullptr) << c.name;
        EXPECT_EQ(openchunks(), 0) << c.name;
        // A null message is a check of its own: that load must fail without logging anything.
        if (c.message) EXPECT_TRUE(logged(c.message)) << c.name;
        else EXPECT_TRUE(host::debugLines().empty()) << c.name;
    }
}

TEST_F(MaterialTest, FilesAreReplacedAndReadBack)
{
    zu_tmaterial3d* m = zu_material3d_new();
    m->bitmap = noise32("stone", 16, 16, true);
    zu_material3d_setanimationspeed(m, 5);
    zu_material3d_save(m, "mat/stone.mat");
    EXPECT_TRUE(std::filesystem::exists(zu_test_tmpdir() / "work" / "mat" / "stone.mat"));
    // The changed speed tells the second file from the first, so reading 6 proves the replacement.
    zu_material3d_setanimationspeed(m, 6);
    zu_material3d_save(m, "mat/stone.mat");  // replaces the old file
    zu_tmaterial3d* r = zu_material3d_load("mat/stone.mat");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->animspeed, 6);
    zu_material3d_free(r);
    EXPECT_EQ(zu_material3d_load("mat/missing.mat"), nullptr);
    // No file is created for a null material, although the chunk writer alone would write an empty
    // MATE for it.
    zu_material3d_save(nullptr, "mat/none.mat");
    EXPECT_FALSE(std::filesystem::exists(zu_test_tmpdir() / "work" / "mat" / "none.mat"));

    // create: a prepared material from a bitmap file.
    zu_tbitmap* b = noise32("pic", 20, 12, false);
    zu_bitmap_save(b, "pic.bpk");
    zu_bitmap_free(b);
    zu_tmaterial3d* c = zu_material3d_create("pic.bpk");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->bitmap->sizex, 8);
    EXPECT_EQ(c->bitmap->sizey, 8);
    EXPECT_EQ(zu_material3d_create("nopic.bpk"), nullptr);
    zu_material3d_free(c);
    zu_material3d_free(m);
}

// ---------------------------------------------------------------- arrays and facades

TEST_F(MaterialTest, ArrayElementsAndTheirFacades)
{
    int32_t count = 0;
    zu_tmaterial3d* array = nullptr;
    // Count and block pointer go in by address because an insert changes both. A pointer to an
    // element taken before an insert may therefore be stale after it.
    zu_material3d_arrayinsert(&count, &array, noise32("a", 16, 16, false));
    zu_material3d_arrayinsert(&count, &array, noise32("b", 40, 20, false));
    ASSERT_EQ(count, 2);
    EXPECT_EQ(array[1].bitmap->sizex, 16);  // prepared
    // With two elements the valid indexes are 0 and 1; both 2 and -1 give null.
    EXPECT_EQ(zu_material3d_arraygetmaterial(count, array, 2), nullptr);
    EXPECT_EQ(zu_material3d_arraygetmaterial(count, array, -1), nullptr);
    EXPECT_EQ(zu_material3d_arraygetmaterial(count, array, 1), &array[1]);
    EXPECT_EQ(zu_material3d_arraygetbitmap(&count, &array, 0), array[0].bitmap);
    EXPECT_EQ(zu_material3d_arraygetbitmap(&count, &array, 5), nullptr);
    EXPECT_EQ(zu_material3d_arraygetmaterialindex(&count, &array, &array[1]), 1);
    // Null gives 0, which is also the index of the first element, so 0 does not tell a caller that
    // the material was found.
    EXPECT_EQ(zu_material3d_arraygetmaterialindex(&count, &array, nullptr), 0);

    // A facade registers as the element's owner and is handed out again.
    zu_material3d* h = zu_material3d::arraygetmaterial(count, array, 1);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->getbaseclass(), &array[1]);
    EXPECT_EQ(array[1].owner, h);
    // The second request finds the facade in the element's owner field and returns it instead of
    // building another. getbitmap does the same for the bitmap's facade.
    EXPECT_EQ(zu_material3d::arraygetmaterial(count, array, 1), h);
    EXPECT_EQ(zu_material3d::arraygetmaterial(count, array, 7), nullptr);
    zu_bitmap* bh = h->getbitmap();
    ASSERT_NE(bh, nullptr);
    EXPECT_EQ(bh->getbaseclass(), array[1].bitmap);
    EXPECT_EQ(h->getbitmap(), bh);

    // Inserting may move the block: owners are released first.
    zu_material3d_arrayinsert(&count, &array, noise32("c", 8, 8, false));
    EXPECT_EQ(array[1].owner, nullptr);
    // h must not be used past the insert. The new facade is bound to the element's present
    // address, which may differ from the old one.
    zu_material3d* again = zu_material3d::arraygetmaterial(count, array, 1);
    EXPECT_EQ(again->getbaseclass(), &array[1]);

    // Freeing the array does not free the bitmaps, so they go first; afterwards the array pointer
    // is null and they could not be reached.
    for (int32_t i = 0; i < count; ++i) zu_bitmap_free(array[i].bitmap);
    zu_material3d_arrayfree(&count, &array);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(array, nullptr);
}

TEST_F(MaterialTest, ReferringBitmapsLeaveTheCallersPictureAlone)
{
    // The uniform fill makes a stray write visible in the last check. The vector owns these bytes,
    // and the array only points to them.
    std::vector<uint8_t> picture(65536, 0x5A);
    uint8_t palette[1024];
    // The cast wraps at 256, so the palette repeats 0 to 255 four times.
    for (int32_t i = 0; i < 1024; ++i) palette[i] = static_cast<uint8_t>(i);
    int32_t count = 0;
    zu_tmaterial3d* array = nullptr;
    zu_material3d_arrayinsertreference(&count, &array, "ref", palette, picture.data());
    ASSERT_EQ(count, 1);
    zu_tbitmap* b = array[0].bitmap;
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(b->name, "ref");
    EXPECT_EQ(b->picture, picture.data());  // neither resampled nor converted
    EXPECT_EQ(b->bitpixel, 16);
    EXPECT_EQ(b->crunch, 0);
    EXPECT_EQ(b->size, 65536);
    EXPECT_EQ(std::memcmp(b->palette, palette, 1024), 0);
    // Nothing prepares or resamples it later either.
    zu_material3d_check(&array[0]);
    EXPECT_EQ(b->picture, picture.data());
    // The side stays 0 although size is 65536, so the extent of such a bitmap cannot be worked out
    // from its sides. No texture is generated from it either.
    EXPECT_EQ(b->sizex, 0);
    EXPECT_EQ(zu_material3d_generatetexture(&array[0], nullptr, 3, 8), nullptr);
    // The reference form of the free call matches the reference insert: the vector still owns the
    // picture, which is read again below.
    zu_material3d_arrayfreereference(&count, &array);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(array, nullptr);
    EXPECT_EQ(picture[100], 0x5A);  // still the caller's
}

TEST_F(MaterialTest, LoadedArraysGoToTheBackEndOfTheRoad)
{
    zu_tmaterial3d rows[3] = {};
    // The two passes differ only in bit 0x40, giving 0x751 and 0x711, and both must meet the same
    // expectations.
    for (const int32_t flags : {0x751, 0x751 & ~0x40}) {
        zu_testrecord3d_setup(64, 64, flags, 90);
        EXPECT_EQ(zu_material3d_render3dloadmaterial(3, rows), 0);
        EXPECT_EQ(ptr_teng3d.nbmaterial, 3);
        // The engine keeps the caller's pointer and makes no copy, so rows must stay alive until
        // the unload call clears pointer and count.
        EXPECT_EQ(ptr_teng3d.material, rows);
        EXPECT_EQ(zu_material3d_render3dunloadmaterial(3, rows), 0);
        EXPECT_EQ(ptr_teng3d.nbmaterial, 0);
        EXPECT_EQ(ptr_teng3d.material, nullptr);
        // Ends the setup of this pass before the next one installs its own.
        zu_eng3d_uninstall();
    }
}

TEST_F(MaterialTest, FacadeDiesWithItsRecord)
{
    zu_tmaterial3d* m = zu_material3d_new();
    m->bitmap = noise32("f", 8, 8, false);
    // Building the facade links it to the record, so the test never deletes h and must not use it
    // once the material is freed.
    auto* h = new zu_material3d(m);
    EXPECT_EQ(zu_material3d_getparentclass(m), h);
    EXPECT_EQ(h->getmipmap(), 1);
    h->setcompression(0);
    EXPECT_EQ(h->getcompression(), 0);
    zu_material3d_free(m);  // frees the handle through its callback (the sanitizer checks)
}

}  // namespace
