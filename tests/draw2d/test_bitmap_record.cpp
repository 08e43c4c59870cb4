/*
 * Checks the bitmap record itself: creation, pixel layouts, palette, copying, merging and release.
 * The record carries its picture, a palette and an optional owner with a delete callback;
 * releasing the last reference destroys the record and, if an owner is set, passes it to the
 * callback. The handle class relies on that link, so freeing a handle goes through its record.
 * Several checks read the raw picture and palette bytes, because their layout is part of what must
 * stay the same.
 */
#include <cstring>

#include "bitmap_testutil.h"
#include "host/host_debug.h"
#include "zu_mem.h"

using BitmapRecord = BitmapTest;

TEST_F(BitmapRecord, CreateTakesFileNameAndCorrectsSizeAndDepth)
{
    // Sizes below 1 become 1 and depth 20 rises to 24, which makes one pixel of three bytes. The
    // name loses everything up to the last separator and is cut at the first dot.
    zu_tbitmap* b = make(0, -5, 20, "dir/sub:pic.tga");
    EXPECT_STREQ(b->name, "pic");
    EXPECT_EQ(b->sizex, 1);
    EXPECT_EQ(b->sizey, 1);
    EXPECT_EQ(b->bitpixel, 24);
    EXPECT_EQ(b->size, 3);
    EXPECT_EQ(b->crunch, 0);
    EXPECT_EQ(b->refcount, 0);
    EXPECT_EQ(b->owner, nullptr);
    EXPECT_EQ(b->picture[0] | b->picture[1] | b->picture[2], 0);
    EXPECT_STREQ(make(1, 1, 8, "a\\b.c.d")->name, "b");

    // A depth rounds up to the next supported one, with 8 as the floor and 32 as the ceiling.
    struct Case { int32_t in, out, bytes; } cases[] = {
        {-3, 8, 1}, {0, 8, 1}, {8, 8, 1}, {9, 12, 2}, {12, 12, 2}, {13, 15, 2}, {14, 15, 2}, {15, 15, 2},
        {16, 16, 2}, {17, 24, 3}, {24, 24, 3}, {25, 32, 4}, {100, 32, 4},
    };
    for (const auto& c : cases) {
        zu_tbitmap* d = make(3, 2, c.in);
        EXPECT_EQ(d->bitpixel, c.out) << c.in;
        EXPECT_EQ(d->size, 6 * c.bytes) << c.in;
        EXPECT_EQ(zu_bitmap_calculatepixelsize(3, 2, c.out), 6 * c.bytes);
    }
    // The size calculation does not correct the depth as creation does: an unsupported 20 gives 0
    // bytes.
    EXPECT_EQ(zu_bitmap_calculatepixelsize(3, 2, 20), 0);
}

TEST_F(BitmapRecord, DefaultPaletteAndItsSixteenBitCopies)
{
    zu_tbitmap* b = make(1, 1, 8);
    Argb e{};
    zu_bitmap_getpalette(b, 255, &e.a, &e.r, &e.g, &e.b);
    EXPECT_EQ(e, (Argb{0, 255, 255, 255}));
    zu_bitmap_getpalette(b, 0, &e.a, &e.r, &e.g, &e.b);
    EXPECT_EQ(e, (Argb{0, 0, 0, 0}));
    // The index splits into three bits of red, two of green and three of blue: 0x49 is 010 01 001,
    // which selects 72, 85 and 36.
    zu_bitmap_getpalette(b, 0x49, &e.a, &e.r, &e.g, &e.b);
    EXPECT_EQ(e, (Argb{0, 72, 85, 36}));
    const int32_t ramp3[8] = {0, 36, 72, 109, 145, 182, 218, 255};
    for (int32_t k = 0; k < 8; k++) EXPECT_EQ(b->palette[(k << 5) * 4 + 1], ramp3[k]);
    // Copy of 0x49 (72, 85, 36): byte 0 = (85 & 0x1C) << 3 | 36 >> 3, byte 1 = (72 & 0xF8) | 85 >> 5.
    EXPECT_EQ(b->palette[1024 + 0x49 * 2], 0xA4);
    // The 16-bit copies follow the 256 four-byte entries, hence the offset 1024, at two bytes
    // each. This high byte is 0x48 | 2.
    EXPECT_EQ(b->palette[1024 + 0x49 * 2 + 1], 0x4A);
    EXPECT_EQ(b->palette[1024 + 255 * 2], 0xFF);
    EXPECT_EQ(b->palette[1024 + 255 * 2 + 1], 0xFF);
}

namespace {
// The callback is a plain function pointer and cannot carry state, so it reports through these
// globals. Tests that read them reset them first.
int g_deleted = 0;
void* g_deletedowner = nullptr;
void countdelete(void* owner)
{
    g_deleted++;
    g_deletedowner = owner;
}
}  // namespace

TEST_F(BitmapRecord, FreeDestroysWhenCountDropsBelowZero)
{
    g_deleted = 0;
    int owner = 0;
    // Created directly, because the test itself releases the record.
    zu_tbitmap* b = zu_bitmap_create("x", 2, 2, 16);
    zu_bitmap_setparentclass(b, &owner, countdelete);
    EXPECT_EQ(zu_bitmap_getparentclass(b), &owner);
    // A count of 0 already means one holder. The first free takes 1 to 0 and keeps the record; the
    // second takes it below zero and destroys it.
    b->refcount++;  // one more holder
    zu_bitmap_free(b);
    EXPECT_EQ(g_deleted, 0);
    zu_bitmap_free(b);
    EXPECT_EQ(g_deleted, 1);
    EXPECT_EQ(g_deletedowner, &owner);
    // Without an owner the callback is not called.
    g_deleted = 0;
    zu_tbitmap* c = zu_bitmap_create("y", 1, 1, 8);
    zu_bitmap_setparentclass(c, nullptr, countdelete);
    zu_bitmap_free(c);
    EXPECT_EQ(g_deleted, 0);
    zu_bitmap_free(nullptr);
    EXPECT_EQ(zu_bitmap_getparentclass(nullptr), nullptr);
}

TEST_F(BitmapRecord, PixelLayoutsReadByteWise)
{
    // Two-byte pixels are stored low byte first: 5A 3C is 0x3C5A, whose nibbles 3, C, 5, A read as
    // 0x30, 0xC0, 0x50, 0xA0. At 15 bits the top bit is alpha, read as 0 or 255. Raw 24-bit values
    // come back with 0xFF on top.
    struct Case { int32_t depth; uint8_t bytes[4]; Argb read; uint32_t raw; } cases[] = {
        {12, {0x5A, 0x3C}, {0x30, 0xC0, 0x50, 0xA0}, 0x3C5A},
        {15, {0x1F, 0x80}, {255, 0, 0, 248}, 0x801F},
        {15, {0xE0, 0x7F}, {0, 248, 248, 0}, 0x7FE0},
        {16, {0x1F, 0xF8}, {255, 248, 0, 248}, 0xF81F},
        {16, {0xE0, 0x07}, {255, 0, 252, 0}, 0x07E0},
        {24, {1, 2, 3}, {255, 1, 2, 3}, 0xFF030201u},
        {32, {4, 1, 2, 3}, {4, 1, 2, 3}, 0x03020104u},
    };
    for (const auto& c : cases) {
        zu_tbitmap* b = make(2, 2, c.depth);
        const int32_t bpp = b->size / 4;
        // Pixel (1, 1) has index 3 in a 2 x 2 picture, so a mistake in the row or column step
        // would read zeros.
        std::memcpy(b->picture + 3 * bpp, c.bytes, static_cast<size_t>(bpp));
        EXPECT_EQ(get(b, 1, 1), c.read) << c.depth;
        EXPECT_EQ(static_cast<uint32_t>(zu_bitmap_getrawpixel(b, 1, 1)), c.raw) << c.depth;
        // Writing the raw value back elsewhere stores the same bytes.
        zu_bitmap_setrawpixel(b, 0, 0, static_cast<int32_t>(c.raw));
        EXPECT_EQ(std::memcmp(b->picture, c.bytes, static_cast<size_t>(bpp)), 0) << c.depth;
    }
    zu_tbitmap* p = make(2, 1, 8);
    zu_bitmap_setpalette(p, 7, 9, 8, 7, 6);
    zu_bitmap_setrawpixel(p, 1, 0, 0x107);  // low byte only
    EXPECT_EQ(zu_bitmap_getrawpixel(p, 1, 0), 7);
    EXPECT_EQ(get(p, 1, 0), (Argb{9, 8, 7, 6}));
}

TEST_F(BitmapRecord, OutOfRangeRawAccessIsIgnoredAndGetpixelClamps)
{
    zu_tbitmap* b = make(4, 4, 32);
    for (int32_t y = 0; y < 4; y++)
        for (int32_t x = 0; x < 4; x++) put(b, x, y, {255, x, y, 7});
    EXPECT_EQ(get(b, -10, 10000), (Argb{255, 0, 3, 7}));
    EXPECT_EQ(get(b, 99, -1), (Argb{255, 3, 0, 7}));
    // Raw access ignores positions outside the picture, whereas getpixel moves them to the nearest
    // edge.
    for (auto [x, y] : {std::pair{-1, 0}, {4, 0}, {0, -1}, {0, 4}}) {
        EXPECT_EQ(zu_bitmap_getrawpixel(b, x, y), 0);
        zu_bitmap_setrawpixel(b, x, y, -1);  // ASan would report a stray write
    }
    EXPECT_EQ(zu_bitmap_getrawpixel(nullptr, 0, 0), 0);
    Argb untouched{1, 2, 3, 4};
    zu_bitmap_getpixel(nullptr, 0, 0, &untouched.a, &untouched.r, &untouched.g, &untouched.b);
    EXPECT_EQ(untouched, (Argb{1, 2, 3, 4}));
}

TEST_F(BitmapRecord, CopyIsIndependentAndMergeKeepsIdentity)
{
    zu_tbitmap* a = make(3, 2, 16, "alpha");
    int owner = 0;
    zu_bitmap_setparentclass(a, &owner, countdelete);
    a->picture[0] = 0x55;
    zu_tbitmap* c = keep(zu_bitmap_copy(a));
    // The copy must not inherit owner or callback, or releasing it would report the original's
    // owner as deleted.
    EXPECT_EQ(c->owner, nullptr);
    EXPECT_EQ(c->deletecallback, nullptr);
    EXPECT_NE(c->picture, a->picture);
    EXPECT_NE(c->palette, a->palette);
    EXPECT_EQ(c->picture[0], 0x55);
    EXPECT_STREQ(c->name, "alpha");
    c->picture[0] = 1;
    EXPECT_EQ(a->picture[0], 0x55);
    EXPECT_EQ(zu_bitmap_copy(nullptr), nullptr);

    // Merge: dst takes the picture of another size, keeps owner and count.
    zu_tbitmap* src = make(5, 5, 32, "other");
    src->picture[99] = 0x77;
    a->refcount = 2;
    EXPECT_EQ(zu_bitmap_merge(a, src), a);
    EXPECT_STREQ(a->name, "other");
    EXPECT_EQ(a->sizex, 5);
    EXPECT_EQ(a->bitpixel, 32);
    // 5 x 5 pixels of four bytes make 100, so byte 99 proves that the copy reached the end of the
    // resized picture.
    EXPECT_EQ(a->size, 100);
    EXPECT_EQ(a->picture[99], 0x77);
    EXPECT_EQ(a->owner, &owner);
    EXPECT_EQ(a->refcount, 2);
    // With the count at 2, a single free would only lower it and the record would stay alive.
    a->refcount = 0;
    zu_bitmap_setparentclass(a, nullptr, nullptr);

    // Onto itself: unchanged.
    const uint8_t before = a->picture[99];
    // Merging onto itself must not release the picture or palette before copying from them.
    zu_bitmap_merge(a, a);
    EXPECT_EQ(a->picture[99], before);
    EXPECT_NE(a->palette, nullptr);

    // From a record without a palette: dst loses its palette.
    zu_tbitmap* nopal = make(1, 1, 24);
    zu_mem_deallocdebug(nopal->palette, "test", __LINE__);
    // Cleared after the release so that the record does not keep a pointer to freed memory; merge
    // also reads it as having no palette.
    nopal->palette = nullptr;
    zu_bitmap_merge(a, nopal);
    EXPECT_EQ(a->palette, nullptr);
    EXPECT_EQ(a->size, 3);
    zu_bitmap_merge(a, src);  // and gets one again, zero-filled then copied
    ASSERT_NE(a->palette, nullptr);
    EXPECT_EQ(std::memcmp(a->palette, src->palette, 1536), 0);
}

TEST_F(BitmapRecord, NamesAndNullRecords)
{
    zu_tbitmap* b = make(1, 1, 8);
    std::string longname(600, 'x');
    zu_bitmap_setname(b, longname.c_str());
    // 511 characters plus the terminator: longer names are cut, not rejected.
    EXPECT_EQ(std::strlen(zu_bitmap_getname(b)), 511u);
    zu_bitmap_setname(b, "short");
    EXPECT_STREQ(zu_bitmap_getname(b), "short");
    EXPECT_EQ(zu_bitmap_getname(nullptr), nullptr);
    EXPECT_EQ(zu_bitmap_getsizex(nullptr), 0);
    EXPECT_EQ(zu_bitmap_getsize(nullptr), 0);
    EXPECT_EQ(zu_bitmap_getpicture(nullptr), nullptr);
    EXPECT_EQ(zu_bitmap_getglobalflag(), 15);
    zu_bitmap_setglobalflag(6);
    EXPECT_EQ(zu_bitmap_getglobalflag(), 6);
}

TEST_F(BitmapRecord, PaletteEditing)
{
    zu_tbitmap* b = make(3, 1, 8);
    zu_bitmap_setpalette(b, 3, 0x1FF, 0x148, 0x155, 0x124);  // low bytes only
    Argb e{};
    zu_bitmap_getpalette(b, 3, &e.a, &e.r, &e.g, &e.b);
    EXPECT_EQ(e, (Argb{255, 0x48, 0x55, 0x24}));
    EXPECT_EQ(b->palette[1024 + 6], 0xA4);
    zu_bitmap_setpalette(b, 256, 1, 1, 1, 1);  // ignored
    // The read at index 256 leaves the outputs alone, so e still holds entry 3.
    zu_bitmap_getpalette(b, 256, &e.a, &e.r, &e.g, &e.b);
    EXPECT_EQ(e, (Argb{255, 0x48, 0x55, 0x24}));

    // changepalette: pixels of entry 5 move to the entry nearest to the old colour
    // when that is nearer than the new colour.
    zu_bitmap_setpalette(b, 5, 0, 100, 100, 100);
    zu_bitmap_setpalette(b, 6, 0, 101, 100, 100);
    b->picture[0] = 5;
    b->picture[1] = 6;
    b->picture[2] = 5;
    // Old entry 5 is one step of red away from entry 6 but far from the new (0, 0, 200), so its
    // pixels move to 6 to keep their look.
    zu_bitmap_changepalette(b, 5, 0, 0, 0, 200);
    EXPECT_EQ(b->picture[0], 6);
    EXPECT_EQ(b->picture[2], 6);
    zu_bitmap_getpalette(b, 5, &e.a, &e.r, &e.g, &e.b);
    EXPECT_EQ(e, (Argb{0, 0, 0, 200}));
    // A new colour nearer than any other entry keeps the pixels.
    b->picture[0] = 5;
    zu_bitmap_changepalette(b, 5, 0, 0, 0, 201);
    EXPECT_EQ(b->picture[0], 5);

    // changeallpalette maps every old entry to its nearest new entry.
    uint8_t table[1024] = {};
    // Green and blue are 0 throughout the ramp and add the same distance to each candidate, so red
    // alone decides the nearest entry.
    for (int32_t i = 0; i < 256; i++) table[i * 4 + 1] = static_cast<uint8_t>(i);  // a red ramp
    b->picture[0] = 0x49;  // (0, 72, 85, 36) -> (0, 72, 0, 0)
    zu_bitmap_changeallpalette(b, table);
    EXPECT_EQ(std::memcmp(b->palette, table, 1024), 0);
    EXPECT_EQ(b->picture[0], 72);
    EXPECT_EQ(b->picture[1], 101);  // (0, 101, 100, 100)
    EXPECT_EQ(b->palette[1024 + 2 * 255 + 1], 0xF8);  // copies rebuilt
}

TEST_F(BitmapRecord, HandleClassOwnsItsRecord)
{
    zu_bitmap* h = zu_bitmap::create("dir/hand.bpk", 4, 3, 16);
    ASSERT_NE(h, nullptr);
    // The record's owner is the handle itself, so the two live and die together.
    EXPECT_EQ(zu_bitmap_getparentclass(h->getbaseclass()), h);
    EXPECT_STREQ(h->getbaseclass()->name, "hand");
    EXPECT_EQ(h->getsizex(), 4);
    EXPECT_EQ(h->getsizey(), 3);
    EXPECT_EQ(h->getsize(), 24);
    h->getpicture()[0] = 0x42;
    zu_bitmap* c = h->copy();
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c->getbaseclass(), h->getbaseclass());
    EXPECT_EQ(zu_bitmap_getparentclass(c->getbaseclass()), c);
    // The handle c is gone after this call and must not be used again, while h keeps its own
    // record and pixels.
    c->free();  // releases the copy's record and, through its callback, the handle
    EXPECT_EQ(h->getpicture()[0], 0x42);
    h->convert(32);
    // Converting keeps the 12 pixels and doubles the bytes per pixel from two to four.
    EXPECT_EQ(h->getsize(), 48);
    h->setsize(2, 2);
    EXPECT_EQ(h->getsize(), 16);
    h->changesize(4, 4);
    EXPECT_EQ(h->getsizex(), 4);
    h->crunch(0);
    h->free();  // LeakSanitizer reports the handle if the callback did not free it
    host::debugClear();
    EXPECT_EQ(zu_bitmap::load("missing.bpk"), nullptr);
}
