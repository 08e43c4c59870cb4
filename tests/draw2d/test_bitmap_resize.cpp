/*
 * Checks three ways to change a bitmap's dimensions in place: zu_bitmap_changesize blends
 * neighbouring pixels, zu_bitmap_fastchangesize copies single source pixels, and zu_bitmap_setsize
 * crops or pads without scaling. The tests fill a small picture, resize it and read it back, so
 * the expected colours include the truncation of the blend and of the picture's depth. Later tests
 * cover what has to survive besides pixels, such as name, owner and reference count.
 */
#include <cstring>

#include "bitmap_testutil.h"

using BitmapResize = BitmapTest;

TEST_F(BitmapResize, FilteredShrinkAveragesAndGrowInterpolates)
{
    zu_tbitmap* b = make(3, 1, 32);
    put(b, 0, 0, {255, 10, 20, 30});
    put(b, 1, 0, {255, 21, 40, 0});
    put(b, 2, 0, {254, 10, 41, 3});
    // Target pixel 1 samples source position 1 * 3 / 2 = 1.5, so each channel is the truncated
    // mean of pixels 1 and 2: alpha (255 + 254) / 2 = 254, green (40 + 41) / 2 = 40.
    zu_bitmap_changesize(b, 2, 1);
    EXPECT_EQ(b->sizex, 2);
    EXPECT_EQ(get(b, 0, 0), (Argb{255, 10, 20, 30}));
    EXPECT_EQ(get(b, 1, 0), (Argb{254, 15, 40, 1}));

    zu_tbitmap* g = make(2, 1, 32);
    put(g, 0, 0, {255, 10, 21, 0});
    put(g, 1, 0, {255, 21, 10, 9});
    // Target 3 samples position 1.5, past the last source pixel, so the edge pixel repeats.
    zu_bitmap_changesize(g, 4, 1);
    EXPECT_EQ(get(g, 0, 0), (Argb{255, 10, 21, 0}));
    EXPECT_EQ(get(g, 1, 0), (Argb{255, 15, 15, 4}));  // truncated midpoints
    EXPECT_EQ(get(g, 2, 0), (Argb{255, 21, 10, 9}));
    EXPECT_EQ(get(g, 3, 0), (Argb{255, 21, 10, 9}));

    // An integer factor reproduces the source where t = 0.
    zu_tbitmap* f = make(3, 2, 24);
    for (int32_t x = 0; x < 3; x++) put(f, x, 0, {255, x * 80, 5, 9});
    zu_tbitmap* ref = keep(zu_bitmap_copy(f));
    zu_bitmap_changesize(f, 9, 6);
    EXPECT_EQ(f->bitpixel, 24);
    for (int32_t x = 0; x < 3; x++) EXPECT_EQ(get(f, x * 3, 0), get(ref, x, 0));
}

TEST_F(BitmapResize, SameWidthResamplesOnlyVertically)
{
    zu_tbitmap* b = make(3, 2, 16);
    for (int32_t x = 0; x < 3; x++) {
        put(b, x, 0, {255, x * 64, 0, 0});
        put(b, x, 1, {255, x * 64, 252, 0});
    }
    zu_bitmap_changesize(b, 3, 4);
    EXPECT_EQ(b->bitpixel, 16);
    for (int32_t x = 0; x < 3; x++) {
        EXPECT_EQ(get(b, x, 0), (Argb{255, x * 64, 0, 0}));
        EXPECT_EQ(get(b, x, 1), (Argb{255, x * 64, 124, 0}));  // 126 stored in 6 bits
        EXPECT_EQ(get(b, x, 2), (Argb{255, x * 64, 252, 0}));
    }
}

TEST_F(BitmapResize, FastChangeSizeSamplesInEightEightFixedPoint)
{
    zu_tbitmap* b = make(4, 1, 8);
    for (int32_t x = 0; x < 4; x++) b->picture[x] = static_cast<uint8_t>(x + 10);
    // The step is 4 * 256 / 3 = 341, so the positions 0, 341 and 682 shifted down by 8 pick pixels
    // 0, 1 and 2.
    zu_bitmap_fastchangesize(b, 3, 1);
    EXPECT_EQ(b->size, 3);
    EXPECT_EQ(b->picture[0], 10);
    EXPECT_EQ(b->picture[1], 11);
    EXPECT_EQ(b->picture[2], 12);
    zu_tbitmap* c = make(3, 2, 24);
    for (int32_t x = 0; x < 3; x++) put(c, x, 1, {255, x + 1, 0, 0});
    zu_bitmap_setglobalflag(0);  // byte copies ignore the mask
    // Columns step by 3 * 256 / 4 = 192 and pick 0, 0, 1, 2; rows step by 128, so target row 2 is
    // the first to read source row 1.
    zu_bitmap_fastchangesize(c, 4, 4);
    const int32_t expect[4] = {1, 1, 2, 3};
    for (int32_t x = 0; x < 4; x++) {
        EXPECT_EQ(get(c, x, 0).r, 0);
        EXPECT_EQ(get(c, x, 2).r, expect[x]) << x;
    }
    // A zero or negative dimension leaves the bitmap as it was.
    zu_bitmap_fastchangesize(c, 0, 4);
    zu_bitmap_fastchangesize(c, 4, -1);
    EXPECT_EQ(c->sizex, 4);
}

TEST_F(BitmapResize, SetSizeKeepsTheTopLeftPixels)
{
    zu_tbitmap* b = make(2, 2, 32, "wall.old");
    fill(b, {1, 2, 3, 4});
    zu_bitmap_setsize(b, 3, 4);
    EXPECT_EQ(b->size, 48);
    EXPECT_EQ(get(b, 1, 1), (Argb{1, 2, 3, 4}));
    EXPECT_EQ(get(b, 2, 0), (Argb{0, 0, 0, 0}));
    EXPECT_EQ(get(b, 0, 2), (Argb{0, 0, 0, 0}));
    zu_bitmap_setsize(b, 1, 1);
    EXPECT_EQ(b->size, 4);
    EXPECT_EQ(get(b, 0, 0), (Argb{1, 2, 3, 4}));
    zu_bitmap_fastchangesize(b, 2, 2);
    EXPECT_STREQ(b->name, "wall");  // create already cut it; setsize and fastchangesize keep it
    zu_bitmap_setname(b, "wall.old");
    zu_bitmap_setsize(b, 3, 3);
    zu_bitmap_fastchangesize(b, 2, 2);
    EXPECT_STREQ(b->name, "wall.old");
    // Unlike the other two, the filtered resize cuts the extension off the name again.
    zu_bitmap_changesize(b, 5, 5);
    EXPECT_STREQ(b->name, "wall");
}

TEST_F(BitmapResize, ChangeSizeKeepsIdentityDepthAndObeysTheMask)
{
    zu_tbitmap* p = make(4, 4, 8);
    for (int32_t i = 0; i < 16; i++) p->picture[i] = static_cast<uint8_t>(i * 16);
    int owner = 0;
    zu_bitmap_setparentclass(p, &owner, nullptr);
    p->refcount = 1;
    zu_bitmap_changesize(p, 2, 2);
    EXPECT_EQ(p->bitpixel, 8);
    EXPECT_EQ(p->size, 4);
    EXPECT_EQ(p->owner, &owner);
    EXPECT_EQ(p->refcount, 1);
    // The owner is a local variable, so the link to it is cleared before it goes out of scope.
    p->refcount = 0;
    zu_bitmap_setparentclass(p, nullptr, nullptr);

    zu_tbitmap* m = make(2, 2, 32);
    fill(m, {200, 1, 2, 3});
    // With this flag alpha is not written and stays 0 in the resized picture, while red still
    // arrives.
    zu_bitmap_setglobalflag(14);
    zu_bitmap_changesize(m, 3, 3);
    for (int32_t i = 0; i < 9; i++) EXPECT_EQ(get(m, i % 3, i / 3).a, 0);
    EXPECT_EQ(get(m, 0, 0).r, 1);
}
