// Animated sprites: stepping on the forced frame time, the current index,
// inserting and converting frames, the packed frames unpacked into the work
// bitmap, repacking, copies, ASPR round trips and a table of damaged ASPR
// chunks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "zu_animatedsprite.h"
#include "zu_bitmap.h"
#include "zu_chunkbytes.h"
#include "zu_file.h"
#include "zu_sys.h"
#include "zu_testfixture.h"
#include "zu_videostream.h"

namespace spritetest {

using chunkbytes::Bytes;
using chunkbytes::cat;
using chunkbytes::chunk;
using chunkbytes::intchunk;
using chunkbytes::logged;
using chunkbytes::openchunks;

// A bitmap whose every byte depends on the seed (and an 8-bit one's palette).
zu_tbitmap* patterned(const char* name, int32_t w, int32_t h, int32_t depth, int32_t seed)
{
    zu_tbitmap* b = zu_bitmap_create(name, w, h, depth);
    // A failed create comes back as null; insertbitmap() refuses null with -1, so make() would end
    // up with fewer frames and leave the failure to the caller's checks.
    if (!b) return nullptr;
    // i * 7 alone repeats after 256 bytes, so i >> 5 shifts each later block: with seed 1, byte 0
    // is 31 and byte 256 is 39 (1792 + 31 + 8, cut to 8 bits). The seed moves the whole pattern by
    // 31, which tells the frames of a sprite apart.
    for (int32_t i = 0; i < b->size; ++i) b->picture[i] = uint8_t(i * 7 + seed * 31 + (i >> 5));
    // The entries depend on the seed as well, so a work bitmap left with another frame's palette
    // shows up even where the pixels match.
    if (depth == 8)
        for (int32_t i = 0; i < 256; ++i) zu_bitmap_setpalette(b, i, 255, (i + seed) & 255, i ^ seed, seed);
    return b;
}

// Copies the bytes as they are held, so a packed frame has to go through rawpixels() before it can
// be compared with an original. A null bitmap gives an empty vector, which makes a comparison fail
// instead of crashing the test.
Bytes pixels(const zu_tbitmap* b) { return b && b->picture ? Bytes(b->picture, b->picture + b->size) : Bytes{}; }

// The raw pixels of a frame, unpacked from a copy (the frame stays as held).
Bytes rawpixels(zu_tbitmap* b)
{
    zu_tbitmap* c = zu_bitmap_copy(b);
    // Kind 0 means raw. The frame itself must stay packed, because the tests go on to check its
    // crunch field and to unpack it again.
    zu_bitmap_crunch(c, 0);
    Bytes p = pixels(c);
    zu_bitmap_free(c);
    return p;
}

// Lets the library's own saver write the frame and captures the bytes, so the damaged files below
// wrap real frames. The result is independent of the bitmap, which the callers free afterwards.
Bytes bitmapchunk(zu_tbitmap* b)
{
    return chunkbytes::written([b](int32_t h) { zu_bitmap_savechunck(b, h); });
}

// Text shorter than size is followed by zeros; longer text is cut without a terminator. 600
// characters in the default 512 bytes, or "abc" in 3, therefore give a field with no zero at all,
// which the loader has to cope with.
Bytes namechunk(const std::string& text, size_t size = 512)
{
    Bytes body(size, 0);
    std::memcpy(body.data(), text.data(), text.size() < size ? text.size() : size);
    return chunk("NAME", body);
}

// A BITM chunk with the count and the chunks given.
Bytes bitm(int32_t count, std::initializer_list<Bytes> frames)
{
    Bytes body;
    // The count is written as given and not checked against the frames, so a case can lie about
    // it. The cast turns -1 into 0xFFFFFFFF, which the loader reads back as a negative count.
    chunkbytes::put32(body, uint32_t(count));
    for (const Bytes& f : frames) body.insert(body.end(), f.begin(), f.end());
    return chunk("BITM", body);
}

// Fixture that owns the sprites of a test. Sprites from make() and read() are registered already;
// those from other calls go through keep(), and TearDown() releases them all even when an ASSERT
// leaves the test early.
class Sprite : public ZuTest {
protected:
    void TearDown() override
    {
        // The forced frame time lives outside the fixture, so it is put back here and does not
        // reach the next test.
        zu_sys_forcetimer(0.0f);
        for (zu_tanimatedsprite* s : owned) {
            // A free on a sprite that still has references just drops one, as the test of copies
            // shows. Clearing the count makes the next call really release it.
            s->refcount = 0;
            zu_animatedsprite_free(s);
        }
        owned.clear();
        ZuTest::TearDown();
    }
    // Null passes through unregistered, so a load that is expected to fail can be wrapped too. A
    // sprite must be registered once, and a test that frees it itself has to take it out of the
    // list, or TearDown() would free it again.
    zu_tanimatedsprite* keep(zu_tanimatedsprite* s)
    {
        if (s) owned.push_back(s);
        return s;
    }
    // A packed sprite of n frames, w x h at the depth, frame i patterned with seed i.
    zu_tanimatedsprite* make(int32_t n, int32_t w = 32, int32_t h = 32, int32_t depth = 16)
    {
        zu_tanimatedsprite* s = keep(zu_animatedsprite_new());
        for (int32_t i = 0; s && i < n; ++i) {
            const std::string name = "frame" + std::to_string(i);
            // Index -1 appends, and the sprite takes over the bitmap, so nothing is freed here.
            // Frame 0 sets the size and depth that later frames are converted to.
            zu_animatedsprite_insertbitmap(s, patterned(name.c_str(), w, h, depth, i), -1);
        }
        return s;
    }
    // Loads a sprite from bytes in memory. It is registered before it is returned, so even a
    // temporary such as read(...)->name is released at the end of the test.
    zu_tanimatedsprite* read(const Bytes& bytes)
    {
        return keep(chunkbytes::readfrom(bytes, [](int32_t h, int32_t n) { return zu_animatedsprite_loadchunck(h, n, 0); }));
    }
    // Steps the sprite in current, which the test must set first. The forced time stays in force
    // after the call, so a later manage() would advance by the same amount.
    void step(float ms)
    {
        zu_sys_forcetimer(ms);
        zu_animatedsprite_manage(current);
    }
    // A second pointer to a sprite that is in owned as well; it does not own anything itself.
    zu_tanimatedsprite* current = nullptr;
    std::vector<zu_tanimatedsprite*> owned;
};

TEST_F(Sprite, ANewSpriteIsPackedAtOneSecondAFrame)
{
    zu_tanimatedsprite* s = keep(zu_animatedsprite_new());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->flags, ZU_ANIMATEDSPRITE_PACKED);
    // Despite its name, freq is the time a frame lasts in milliseconds, so a larger value plays
    // more slowly.
    EXPECT_EQ(s->freq, 1000);
    EXPECT_EQ(zu_animatedsprite_getnbbitmap(s), 0);
    EXPECT_EQ(zu_animatedsprite_getcurrentbitmap(s), nullptr);
    zu_animatedsprite_manage(s);  // nothing to step
    EXPECT_EQ(s->currentindex, 0);
    // Zero and negative times are raised to 1 ms, the same floor that the loader applies to a FREQ
    // chunk.
    zu_animatedsprite_setfreq(s, 0);
    EXPECT_EQ(zu_animatedsprite_getfreq(s), 1);
    zu_animatedsprite_setfreq(s, -5);
    EXPECT_EQ(zu_animatedsprite_getfreq(s), 1);
    zu_animatedsprite_setfreq(s, 40);
    EXPECT_EQ(zu_animatedsprite_getfreq(s), 40);
}

TEST_F(Sprite, StepsByTheFrameTimeAndLoops)
{
    current = make(4);
    ASSERT_NE(current, nullptr);
    zu_animatedsprite_setfreq(current, 100);
    // 250 ms at 100 ms a frame is two whole frames with 50 ms left; the rest stays in counter and
    // counts towards the next step.
    step(250);
    EXPECT_EQ(current->currentindex, 2);
    EXPECT_EQ(current->counter, 50);
    EXPECT_EQ(zu_animatedsprite_islooped(current), 0);
    step(40);  // 90 ms: not yet
    EXPECT_EQ(current->currentindex, 2);
    EXPECT_EQ(current->counter, 90);

    zu_animatedsprite_setcurrentindex(current, 3);
    // Drops the 90 ms left over, so the next 100 ms make exactly one frame with no remainder: 3 +
    // 1 = 4, which wraps to 0 and reports a loop.
    zu_animatedsprite_setcurrentcounter(current, 0);
    step(100);
    EXPECT_EQ(current->currentindex, 0);
    EXPECT_EQ(zu_animatedsprite_islooped(current), 1);
    step(100);
    // The loop report belongs to the last step alone: moving from 0 to 1 clears it.
    EXPECT_EQ(zu_animatedsprite_islooped(current), 0);
    EXPECT_EQ(current->currentindex, 1);

    // Many frames in one step wrap modulo the count.
    step(1000);
    EXPECT_EQ(current->currentindex, 3);  // 1 + 10 = 11, mod 4
    EXPECT_EQ(zu_animatedsprite_islooped(current), 1);
    // A counter set far out by a script does not overflow.
    zu_animatedsprite_setcurrentcounter(current, INT32_MAX);
    // INT32_MAX + 100 does not fit in 32 signed bits. The exact frame is left open; what must hold
    // is an index from 0 to 3 and a remainder below one frame time.
    step(100);
    EXPECT_GE(current->currentindex, 0);
    EXPECT_LT(current->currentindex, 4);
    EXPECT_LT(current->counter, 100);
}

// The frame unpacked in a step is the one current before the step's advance;
// setcurrentindex unpacks at once; the work bitmap gets the frame's palette.
TEST_F(Sprite, TheWorkBitmapHoldsTheCurrentFramesPixels)
{
    std::vector<Bytes> originals;
    std::vector<Bytes> palettes;
    current = keep(zu_animatedsprite_new());
    for (int32_t i = 0; i < 3; ++i) {
        zu_tbitmap* b = patterned("f", 24, 20, 8, i + 1);
        // Pixels and palette are copied before the insert, because inserting packs the bitmap in
        // place and hands it to the sprite.
        originals.push_back(pixels(b));
        palettes.emplace_back(b->palette, b->palette + ZU_BITMAP_PALETTESIZE);
        ASSERT_EQ(zu_animatedsprite_insertbitmap(current, b, -1), i);
    }
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(zu_animatedsprite_getindexedbitmap(current, i)->crunch, ZU_ANIMATEDSPRITE_PACKKIND);
        EXPECT_EQ(rawpixels(zu_animatedsprite_getindexedbitmap(current, i)), originals[size_t(i)]);
    }
    // The pointer is taken once and read after every later change, so the test also relies on the
    // sprite refilling the same work bitmap instead of making a new one.
    zu_tbitmap* work = current->bitmap;
    ASSERT_NE(work, nullptr);
    EXPECT_STREQ(work->name, "animatedsprite");
    EXPECT_EQ(zu_animatedsprite_getcurrentbitmap(current), work);
    zu_animatedsprite_setfreq(current, 10);
    step(10);  // shows frame 0, then moves to 1
    EXPECT_EQ(pixels(work), originals[0]);
    EXPECT_EQ(Bytes(work->palette, work->palette + ZU_BITMAP_PALETTESIZE), palettes[0]);
    EXPECT_EQ(current->currentindex, 1);
    // Frame 1 is unpacked and the index then moves to 2, so the work bitmap is now one frame
    // behind the index.
    step(10);
    EXPECT_EQ(pixels(work), originals[1]);
    // Index 2 comes first on purpose: it is current already but has not been shown.
    // setcurrentindex() must unpack it although the index does not change.
    for (int32_t i : {2, 0, 1}) {
        zu_animatedsprite_setcurrentindex(current, i);
        EXPECT_EQ(pixels(work), originals[size_t(i)]) << i;
        EXPECT_EQ(Bytes(work->palette, work->palette + ZU_BITMAP_PALETTESIZE), palettes[size_t(i)]);
    }
    // A work bitmap a script packed is unpacked into all the same.
    zu_bitmap_crunch(work, 3);
    zu_animatedsprite_setcurrentindex(current, 2);
    EXPECT_EQ(pixels(work), originals[2]);
}

TEST_F(Sprite, SetCurrentIndexWrapsAndANegativeOneShowsNothing)
{
    current = make(4);
    // Taken from the stored frame and not from the work bitmap, so it is an independent reference
    // for the checks below.
    const Bytes frame1 = rawpixels(zu_animatedsprite_getindexedbitmap(current, 1));
    const struct {
        int32_t index;
        int32_t expected;
    } cases[] = {{4, 0}, {6, 2}, {3, 3}, {9, 1}, {0, 0}};
    // The index wraps modulo the four frames: 6 gives 2 and 9 gives 1. shownindex follows, as the
    // frame is unpacked in the same call.
    for (const auto& c : cases) {
        zu_animatedsprite_setcurrentindex(current, c.index);
        EXPECT_EQ(zu_animatedsprite_getcurrentindex(current), c.expected) << c.index;
        EXPECT_EQ(current->shownindex, c.expected);
    }
    zu_animatedsprite_setcurrentindex(current, 1);
    EXPECT_EQ(pixels(current->bitmap), frame1);
    // A negative index addresses no frame: nothing is unpacked, nothing shown.
    zu_animatedsprite_setcurrentindex(current, -3);
    EXPECT_EQ(zu_animatedsprite_getcurrentindex(current), -3);
    EXPECT_EQ(zu_animatedsprite_getcurrentbitmap(current), nullptr);
    // getcurrentbitmap() gives null for the negative index, but the work bitmap still exists and
    // keeps the pixels of the last frame shown.
    EXPECT_EQ(pixels(current->bitmap), frame1);
    zu_sys_forcetimer(1.0f);
    // 1 ms is far below the 1000 ms a frame lasts, so the index stays at -3 and the step has to
    // handle a negative index without unpacking.
    zu_animatedsprite_manage(current);
    EXPECT_EQ(pixels(current->bitmap), frame1);
    // Unpacked frames: the current frame itself.
    zu_animatedsprite_setcompressed(current, 0);
    // The index is still -3, so there is no current bitmap in the unpacked mode either, until a
    // valid index is set.
    EXPECT_EQ(zu_animatedsprite_getcurrentbitmap(current), nullptr);
    zu_animatedsprite_setcurrentindex(current, 2);
    EXPECT_EQ(zu_animatedsprite_getcurrentbitmap(current), zu_animatedsprite_getindexedbitmap(current, 2));
}

TEST_F(Sprite, InsertedBitmapsTakeFrameZerosSizeAndDepth)
{
    zu_tanimatedsprite* s = make(1, 32, 32, 16);
    zu_tbitmap* big = patterned("big", 64, 64, 8, 3);
    EXPECT_EQ(zu_animatedsprite_insertbitmap(s, big, -1), 1);
    zu_tbitmap* stored = zu_animatedsprite_getindexedbitmap(s, 1);
    // The same pointer comes back: the bitmap is resized, converted and packed in place, and from
    // here on it belongs to the sprite.
    EXPECT_EQ(stored, big);
    EXPECT_EQ(stored->sizex, 32);
    EXPECT_EQ(stored->sizey, 32);
    EXPECT_EQ(stored->bitpixel, 16);
    EXPECT_EQ(stored->crunch, ZU_ANIMATEDSPRITE_PACKKIND);

    // Indices outside -1..count and null arguments are refused; the bitmap
    // stays the caller's (freed here: a double free would show).
    for (int32_t index : {3, -2, 100}) {
        zu_tbitmap* b = patterned("out", 8, 8, 16, 0);
        // With two frames held, 0 to 2 and -1 would be accepted, so 3 is the first index past the
        // end.
        EXPECT_EQ(zu_animatedsprite_insertbitmap(s, b, index), -1) << index;
        // The refusal has to come before any conversion: the caller's bitmap keeps its 8 pixels
        // instead of growing to 32.
        EXPECT_EQ(b->sizex, 8);
        zu_bitmap_free(b);
    }
    EXPECT_EQ(zu_animatedsprite_getnbbitmap(s), 2);
    EXPECT_EQ(zu_animatedsprite_insertbitmap(s, nullptr, 0), -1);
    zu_tbitmap* loose = patterned("loose", 8, 8, 16, 0);
    EXPECT_EQ(zu_animatedsprite_insertbitmap(nullptr, loose, 0), -1);
    zu_bitmap_free(loose);

    // Inserting at 0 makes a new work bitmap of the new frame 0, filled at
    // the next step.
    zu_tbitmap* first = patterned("first", 20, 10, 16, 9);
    const Bytes firstpixels = pixels(first);
    EXPECT_EQ(zu_animatedsprite_insertbitmap(s, first, 0), 0);
    EXPECT_EQ(s->bitmap->sizex, 32);  // resized to the old frame 0
    zu_sys_forcetimer(1.0f);
    zu_animatedsprite_manage(s);
    EXPECT_EQ(pixels(s->bitmap), rawpixels(zu_animatedsprite_getindexedbitmap(s, 0)));
    // 20 x 10 pixels against 32 x 32 at the same depth: the sizes differ, so the frame really was
    // resized. Adding 0u makes the int32_t size unsigned for the comparison.
    EXPECT_NE(firstpixels.size(), s->bitmap->size + 0u);

    // Unpacked sprites keep their frames raw.
    zu_animatedsprite_setcompressed(s, 0);
    // Three frames are held, so index 3 is the end and appends just as -1 would. The 32-bit bitmap
    // is still converted to 16 bits; raw storage skips the packing, not the conversion.
    EXPECT_EQ(zu_animatedsprite_insertbitmap(s, patterned("raw", 4, 4, 32, 1), 3), 3);
    EXPECT_EQ(zu_animatedsprite_getindexedbitmap(s, 3)->crunch, 0);
    EXPECT_EQ(zu_animatedsprite_getindexedbitmap(s, 3)->bitpixel, 16);

    // Names, deletion.
    EXPECT_EQ(zu_animatedsprite_getnamedbitmap(s, "BIG"), big);
    EXPECT_EQ(zu_animatedsprite_getnamedbitmap(s, "nothing"), nullptr);
    zu_animatedsprite_deletebitmap(s, 2);
    EXPECT_EQ(zu_animatedsprite_getnbbitmap(s), 3);
    EXPECT_EQ(zu_animatedsprite_getnamedbitmap(s, "BIG"), nullptr);
    // An index past the end is ignored and the count stays at 3.
    zu_animatedsprite_deletebitmap(s, 7);
    EXPECT_EQ(zu_animatedsprite_getnbbitmap(s), 3);
}

TEST_F(Sprite, RecompressAndSetCompressedRepackEveryFrame)
{
    zu_tanimatedsprite* s = make(3, 16, 16, 16);
    std::vector<Bytes> originals;
    for (int32_t i = 0; i < 3; ++i) originals.push_back(rawpixels(zu_animatedsprite_getindexedbitmap(s, i)));
    // The rows run in sequence on one sprite, each repacking what the previous one left, so the
    // two lossy kinds must stay last. The packed flag does not simply mean that crunch is not 0:
    // kinds 6, 7 and 11 are stored in the frames yet leave it clear.
    const struct {
        int32_t kind;
        int32_t packed;  // bit 0 afterwards
        bool exact;      // the kind keeps every pixel
    } cases[] = {{3, 1, true}, {0, 0, true}, {1, 1, true}, {5, 1, true}, {6, 0, true},
                 {2, 1, true}, {11, 0, false}, {7, 0, false}};
    for (const auto& c : cases) {
        zu_animatedsprite_recompress(s, c.kind);
        EXPECT_EQ(zu_animatedsprite_iscompressed(s), c.packed) << c.kind;
        // The work bitmap exists exactly while the packed flag is set, so recompress() has to
        // create or drop it along with the flag.
        EXPECT_EQ(s->bitmap != nullptr, c.packed == 1) << c.kind;
        for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(zu_animatedsprite_getindexedbitmap(s, i)->crunch, c.kind) << c.kind;
        if (c.exact) {
            for (int32_t i = 0; i < 3; ++i)
                EXPECT_EQ(rawpixels(zu_animatedsprite_getindexedbitmap(s, i)), originals[size_t(i)]) << c.kind;
        }
        if (c.packed) {
            // Checks that the new work bitmap can be filled from the repacked frames. Every row
            // with the flag set is an exact one, so the first originals still apply.
            zu_animatedsprite_setcurrentindex(s, 2);
            EXPECT_EQ(pixels(s->bitmap), originals[2]) << c.kind;
        }
    }
    // The frames as the lossy kinds left them.
    zu_animatedsprite_setcompressed(s, 0);
    EXPECT_EQ(zu_animatedsprite_iscompressed(s), 0);
    EXPECT_EQ(s->bitmap, nullptr);
    // The old originals no longer match after the lossy kinds, so the raw frames as they are now
    // become the reference for the packing that follows.
    originals.clear();
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(zu_animatedsprite_getindexedbitmap(s, i)->crunch, 0);
        originals.push_back(pixels(zu_animatedsprite_getindexedbitmap(s, i)));
    }
    zu_animatedsprite_setcompressed(s, 1);
    ASSERT_NE(s->bitmap, nullptr);
    EXPECT_EQ(s->bitmap->sizex, 16);
    // Compared with frame 0 and not with a fixed 16, so the check holds whatever depth the lossy
    // kinds left behind.
    EXPECT_EQ(s->bitmap->bitpixel, zu_animatedsprite_getindexedbitmap(s, 0)->bitpixel);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(zu_animatedsprite_getindexedbitmap(s, i)->crunch, 6);
        EXPECT_EQ(rawpixels(zu_animatedsprite_getindexedbitmap(s, i)), originals[size_t(i)]);
    }
    zu_animatedsprite_setcurrentindex(s, 1);
    EXPECT_EQ(pixels(s->bitmap), originals[1]);
    // Without frames there is no work bitmap.
    zu_tanimatedsprite* empty = keep(zu_animatedsprite_new());
    zu_animatedsprite_setcompressed(empty, 1);
    EXPECT_EQ(empty->bitmap, nullptr);
}

TEST_F(Sprite, CopiesOwnTheirFramesAndFreeCallsTheOwner)
{
    // Statics, because the callback is a plain function pointer: a lambda that captures nothing
    // can still reach them. They are reset below so that a repeated run of the test starts from
    // zero.
    static int released = 0;
    static void* releasedowner = nullptr;
    released = 0;
    zu_tanimatedsprite* s = make(2, 8, 8, 16);
    int owner = 0;
    zu_animatedsprite_setparentclass(s, &owner, [](void* o) {
        ++released;
        releasedowner = o;
    });
    zu_animatedsprite_setname(s, "walker");
    // A new sprite has a count of 0 with one holder, so a count of 1 stands for two.
    zu_animatedsprite_addref(s);
    zu_animatedsprite_setcurrentindex(s, 1);
    zu_tanimatedsprite* c = keep(zu_animatedsprite_copy(s));
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(zu_animatedsprite_getname(c), "walker");
    // The copy takes the name, the index and the frames, but neither the owner nor the references;
    // otherwise freeing it would call back for a sprite the owner did not hand out.
    EXPECT_EQ(zu_animatedsprite_getparentclass(c), nullptr);
    EXPECT_EQ(zu_animatedsprite_getref(c), 0);
    EXPECT_EQ(c->currentindex, 1);
    ASSERT_NE(c->bitmap, nullptr);
    EXPECT_NE(c->bitmap, s->bitmap);
    EXPECT_EQ(pixels(c->bitmap), pixels(s->bitmap));
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_NE(zu_animatedsprite_getindexedbitmap(c, i), zu_animatedsprite_getindexedbitmap(s, i));
        EXPECT_EQ(rawpixels(zu_animatedsprite_getindexedbitmap(c, i)), rawpixels(zu_animatedsprite_getindexedbitmap(s, i)));
    }
    // Two holders: the first free keeps the sprite.
    owned.erase(owned.begin());
    // The sprite has just been taken out of owned, where make() put it ahead of the copy, so
    // TearDown() will not free it again. The first call drops the extra reference; the second
    // releases the sprite and calls the owner once.
    zu_animatedsprite_free(s);
    EXPECT_EQ(released, 0);
    zu_animatedsprite_free(s);
    EXPECT_EQ(released, 1);
    EXPECT_EQ(releasedowner, &owner);
}

TEST_F(Sprite, SavedAndLoadedKeepsNameFlagsFreqAndFrames)
{
    zu_tanimatedsprite* s = make(3, 24, 16, 16);
    zu_animatedsprite_setname(s, "runner");
    zu_animatedsprite_setfreq(s, 80);
    std::vector<Bytes> originals;
    for (int32_t i = 0; i < 3; ++i) originals.push_back(rawpixels(zu_animatedsprite_getindexedbitmap(s, i)));
    zu_animatedsprite_save(s, "runner.spr");
    // Kept to compare with the second, smaller save to the same name.
    const int32_t longer = zu_file_getsize("runner.spr");
    EXPECT_GT(longer, 0);

    zu_tanimatedsprite* back = keep(zu_animatedsprite_load("runner.spr"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(openchunks(), 0);
    EXPECT_STREQ(back->name, "runner");
    EXPECT_EQ(back->flags, ZU_ANIMATEDSPRITE_PACKED);
    EXPECT_EQ(back->freq, 80);
    // References belong to the holders in memory, so a loaded sprite starts without any.
    EXPECT_EQ(back->refcount, 0);
    ASSERT_EQ(zu_animatedsprite_getnbbitmap(back), 3);
    for (int32_t i = 0; i < 3; ++i) {
        zu_tbitmap* f = zu_animatedsprite_getindexedbitmap(back, i);
        EXPECT_EQ(f->crunch, ZU_ANIMATEDSPRITE_PACKKIND);
        EXPECT_EQ(rawpixels(f), originals[size_t(i)]);
    }
    ASSERT_NE(back->bitmap, nullptr);
    EXPECT_EQ(back->bitmap->sizex, 24);
    EXPECT_EQ(back->bitmap->sizey, 16);
    EXPECT_EQ(back->bitmap->bitpixel, 16);
    // The loaded sprite shows frame 0 at its first step.
    zu_sys_forcetimer(1.0f);
    // Loading creates the work bitmap in the right size but leaves filling it to the first step or
    // index change.
    zu_animatedsprite_manage(back);
    EXPECT_EQ(pixels(back->bitmap), originals[0]);

    // Unpacked frames round-trip raw; a save replaces the old file.
    zu_tanimatedsprite* raw = make(1, 4, 4, 16);
    zu_animatedsprite_setcompressed(raw, 0);
    zu_animatedsprite_save(raw, "runner.spr");
    // One raw 4 x 4 frame takes less room than three packed 24 x 16 ones, so a smaller file shows
    // that no tail of the first save is left.
    EXPECT_LT(zu_file_getsize("runner.spr"), longer);
    zu_tanimatedsprite* rawback = keep(zu_animatedsprite_load("runner.spr"));
    ASSERT_NE(rawback, nullptr);
    EXPECT_EQ(rawback->flags, 0);
    EXPECT_EQ(rawback->bitmap, nullptr);
    EXPECT_EQ(zu_animatedsprite_getindexedbitmap(rawback, 0)->crunch, 0);

    // A missing or empty file gives null; a null sprite writes an empty chunk.
    EXPECT_EQ(zu_animatedsprite_load("none.spr"), nullptr);
    const Bytes empty = chunkbytes::written([](int32_t h) { zu_animatedsprite_savechunck(nullptr, h); });
    EXPECT_EQ(empty, chunk("ASPR", {}));
}

// A one-frame sprite read packed shows its frame (the index never changes).
TEST_F(Sprite, AOneFrameSpriteReadPackedShowsItsFrame)
{
    zu_tbitmap* b = patterned("only", 8, 8, 16, 5);
    // Taken before the crunch, while the bitmap still holds its raw bytes.
    const Bytes original = pixels(b);
    zu_bitmap_crunch(b, 6);
    const Bytes file = chunk("ASPR", cat({intchunk("FLAG", 1), intchunk("FREQ", 10), bitm(1, {bitmapchunk(b)})}));
    zu_bitmap_free(b);
    zu_tanimatedsprite* s = read(file);
    ASSERT_NE(s, nullptr);
    // 30 ms at 10 ms a frame is three frames, and 3 modulo 1 is 0: the index does not move, so
    // unpacking must not depend on a change of index.
    zu_sys_forcetimer(30.0f);
    zu_animatedsprite_manage(s);
    zu_animatedsprite_manage(s);
    EXPECT_EQ(pixels(s->bitmap), original);
}

TEST_F(Sprite, DamagedChunks)
{
    // Three frames that differ in one respect each: small has another size than a, deep another
    // depth. They are saved to bytes first, so the bitmaps can be freed before the table is built.
    zu_tbitmap* a = patterned("a", 8, 8, 16, 1);
    zu_tbitmap* small = patterned("small", 4, 4, 16, 2);
    zu_tbitmap* deep = patterned("deep", 8, 8, 32, 3);
    const Bytes fa = bitmapchunk(a);
    const Bytes fsmall = bitmapchunk(small);
    const Bytes fdeep = bitmapchunk(deep);
    const Bytes apixels = pixels(a);
    zu_bitmap_free(a);
    zu_bitmap_free(small);
    zu_bitmap_free(deep);
    const std::string notfound = "zu_animatedsprite_loadchunck() error: [ASPR] not found!";
    const std::string damaged = "zu_animatedsprite_loadchunck() error: [BITM] damaged in [ASPR]!";
    const std::string mismatch = "zu_animatedsprite_manage() error: frame 1";
    const std::string longname(600, 'x');
    // Two rules for a frame count show in the rows: one that the bytes present cannot hold refuses
    // the whole sprite, while one that merely exceeds the frames found loads with null slots.
    // Without a usable FREQ the loader gives 1, not the 1000 of a new sprite.
    const struct {
        const char* what;
        Bytes file;
        bool loads;
        const std::string* line;  // printed by the load, or null
        int32_t freq;
        int32_t frames;
    } cases[] = {
        {"missing ASPR", chunk("ASPX", intchunk("FREQ", 5)), false, &notfound, 0, 0},
        {"empty file part", chunk("SOUN", {}), false, &notfound, 0, 0},
        {"no sub-chunks", chunk("ASPR", {}), true, nullptr, 1, 0},
        {"FREQ 0", chunk("ASPR", intchunk("FREQ", 0)), true, nullptr, 1, 0},
        {"FREQ -5", chunk("ASPR", intchunk("FREQ", -5)), true, nullptr, 1, 0},
        {"FREQ short", chunk("ASPR", chunk("FREQ", {9, 0})), true, nullptr, 1, 0},
        {"huge count", chunk("ASPR", bitm(0x7FFFFFFF, {fa})), false, &damaged, 0, 0},
        {"count past the bytes", chunk("ASPR", bitm(2, {chunk("BMPK", {})})), false, &damaged, 0, 0},
        {"count past the frames", chunk("ASPR", bitm(2, {fa})), true, nullptr, 1, 2},
        {"negative count", chunk("ASPR", bitm(-1, {})), false, &damaged, 0, 0},
        {"BITM without count", chunk("ASPR", chunk("BITM", {1, 0})), false, &damaged, 0, 0},
        {"NAME unterminated", chunk("ASPR", namechunk(longname)), true, nullptr, 1, 0},
        {"NAME short", chunk("ASPR", namechunk("abc", 3)), true, nullptr, 1, 0},
        {"null frames", chunk("ASPR", cat({intchunk("FLAG", 1), bitm(3, {chunk("BMPK", {}), fa, chunk("XXXX", {})})})),
         true, nullptr, 1, 3},
        {"other chunks skipped", chunk("ASPR", cat({intchunk("FLAG", 1), bitm(2, {chunk("JUNK", {}), fa})})), true, nullptr, 1,
         2},
        {"smaller frame", chunk("ASPR", cat({intchunk("FLAG", 1), bitm(2, {fa, fsmall})})), true, nullptr, 1, 2},
        {"deeper frame", chunk("ASPR", cat({intchunk("FLAG", 1), bitm(2, {fa, fdeep})})), true, nullptr, 1, 2},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so a message from an earlier one cannot satisfy the check.
        host::debugClear();
        zu_tanimatedsprite* s = read(c.file);
        // Holds for refused files as well: the loader has to close its chunks on the error paths
        // too.
        EXPECT_EQ(openchunks(), 0) << c.what;
        EXPECT_EQ(s != nullptr, c.loads) << c.what;
        if (c.line) {
            EXPECT_TRUE(logged(*c.line)) << c.what << ::testing::PrintToString(host::debugLines());
        }
        if (!s) continue;
        EXPECT_EQ(s->freq, c.freq) << c.what;
        EXPECT_EQ(zu_animatedsprite_getnbbitmap(s), c.frames) << c.what;
        EXPECT_EQ(std::strlen(s->name) < 512, true);
        // Step through every frame twice; nothing unpacks from a null frame
        // or into a work bitmap of another size or depth.
        zu_sys_forcetimer(1.0f);
        // Each case that loads has a freq of 1, so every 1 ms step moves one frame: three frames
        // get seven calls, and a sprite without frames still gets one.
        for (int32_t i = 0; i < 2 * c.frames + 1; ++i) zu_animatedsprite_manage(s);
        for (int32_t i = 0; i < c.frames; ++i) zu_animatedsprite_setcurrentindex(s, i);
    }

    // The name field holds 512 bytes and the last is kept for the terminator, so 511 of the 600
    // characters remain.
    EXPECT_EQ(std::string(read(chunk("ASPR", namechunk(longname)))->name), std::string(511, 'x'));
    EXPECT_STREQ(read(chunk("ASPR", namechunk("abc", 3)))->name, "abc");

    // Null frames are skipped: the work bitmap comes from the frame present.
    zu_tanimatedsprite* holes = read(chunk("ASPR", cat({intchunk("FLAG", 1), bitm(3, {chunk("BMPK", {}), fa})})));
    ASSERT_NE(holes, nullptr);
    // Slots keep their position in the file: the empty chunk leaves slot 0 null, the real frame
    // lands in slot 1, and the count of 3 leaves slot 2 null because no chunk is left for it.
    EXPECT_EQ(zu_animatedsprite_getindexedbitmap(holes, 0), nullptr);
    EXPECT_NE(zu_animatedsprite_getindexedbitmap(holes, 1), nullptr);
    EXPECT_EQ(zu_animatedsprite_getindexedbitmap(holes, 2), nullptr);
    EXPECT_EQ(holes->bitmap, nullptr);  // no frame 0 to take the size of

    // A frame of another size is not unpacked into the work bitmap.
    zu_tanimatedsprite* mixed = read(chunk("ASPR", cat({intchunk("FLAG", 1), bitm(2, {fa, fsmall})})));
    ASSERT_NE(mixed, nullptr);
    zu_animatedsprite_setcurrentindex(mixed, 0);
    EXPECT_EQ(pixels(mixed->bitmap), apixels);
    // Cleared so that the mismatch must come from the next call. The message carries the name of
    // zu_animatedsprite_manage() even though setcurrentindex() sets it off.
    host::debugClear();
    zu_animatedsprite_setcurrentindex(mixed, 1);
    EXPECT_TRUE(logged(mismatch)) << ::testing::PrintToString(host::debugLines());
    // The work bitmap goes on holding frame 0 after the refused one, with no partial unpack.
    EXPECT_EQ(pixels(mixed->bitmap), apixels);
}

// A sprite from a stream holds a packed copy of every frame, at 1000 ms a
// frame whatever the stream's rate.
TEST_F(Sprite, LoadvidCopiesEveryFrameOfAStream)
{
    std::vector<Bytes> written;
    zu_tvideostream* out = zu_videostream_new();
    zu_videostream_setsizex(out, 16);
    zu_videostream_setsizey(out, 12);
    zu_videostream_setframepersecond(out, 25);
    // Kind 0 stores the frames raw, so what is read back can be compared byte for byte.
    zu_videostream_setvideocrunch(out, 0);
    ASSERT_EQ(zu_videostream_open(out, "clip.vid", ZU_VIDEOSTREAM_WRITE), 1);
    for (int32_t i = 0; i < 3; ++i) {
        zu_tbitmap* b = patterned("in", 16, 12, 16, 40 + i);
        written.push_back(pixels(b));
        zu_videostream_setbitmap(out, b);
        // The bitmap is freed before the write, so the loop counts on the stream holding the
        // pixels itself after setbitmap(). The write then returns the index of the frame, from 0.
        zu_bitmap_free(b);
        EXPECT_EQ(zu_videostream_write(out), i);
    }
    // The stream is closed before the sprite opens the same file for reading.
    zu_videostream_close(out);
    zu_videostream_free(out);

    zu_tanimatedsprite* s = keep(zu_animatedsprite_loadvid("clip.vid"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->flags, ZU_ANIMATEDSPRITE_PACKED);
    // 25 frames a second would be 40 ms a frame; a caller who wants the clip's own speed has to
    // set it with setfreq().
    EXPECT_EQ(s->freq, 1000);
    ASSERT_EQ(zu_animatedsprite_getnbbitmap(s), 3);
    for (int32_t i = 0; i < 3; ++i) {
        zu_tbitmap* f = zu_animatedsprite_getindexedbitmap(s, i);
        EXPECT_EQ(f->crunch, ZU_ANIMATEDSPRITE_PACKKIND);
        EXPECT_EQ(f->sizex, 16);
        EXPECT_EQ(f->bitpixel, 16);
        EXPECT_EQ(rawpixels(f), written[size_t(i)]) << i;
    }
    ASSERT_NE(s->bitmap, nullptr);
    zu_animatedsprite_setcurrentindex(s, 2);
    EXPECT_EQ(pixels(s->bitmap), written[2]);

    // A missing file and a null name both give null, without a half-built sprite to release.
    EXPECT_EQ(zu_animatedsprite_loadvid("none.vid"), nullptr);
    EXPECT_EQ(zu_animatedsprite_loadvid(nullptr), nullptr);
}

}  // namespace spritetest
