// The stream record: the default frame size, the setters, references and the
// release callback, and opens that fail.
#include <gtest/gtest.h>

#include <vector>

#include "host/host_debug.h"
#include "video_testfiles.h"
#include "zu_file.h"
#include "zu_testfiles.h"
#include "zu_testfixture.h"

namespace {

using namespace videofiles;

class VideoStream : public ZuTest {};

int g_released = 0;
void *g_owner = nullptr;
void countrelease(void* owner)
{
    ++g_released;
    g_owner = owner;
}

TEST_F(VideoStream, WidthOrHeightBelowOneOpensAt320By240)
{
    for (const int32_t size : {0, -5}) {
        zu_tvideostream* s = zu_videostream_new();
        zu_videostream_setsizex(s, size);
        zu_videostream_setsizey(s, size);
        zu_videostream_setframepersecond(s, 25);
        ASSERT_EQ(zu_videostream_open(s, "default.vid", ZU_VIDEOSTREAM_WRITE), 1);
        ASSERT_NE(zu_videostream_getbitmap(s), nullptr);
        EXPECT_EQ(zu_bitmap_getsizex(zu_videostream_getbitmap(s)), 320);
        EXPECT_EQ(zu_bitmap_getsizey(zu_videostream_getbitmap(s)), 240);
        EXPECT_EQ(zu_bitmap_getbitpixel(zu_videostream_getbitmap(s)), 16);
        EXPECT_STREQ(zu_bitmap_getname(zu_videostream_getbitmap(s)), "default");
        EXPECT_EQ(zu_videostream_write(s), 0);
        zu_videostream_close(s);
        EXPECT_EQ(zu_videostream_getbitmap(s), nullptr);
        ASSERT_EQ(zu_videostream_open(s, "default.vid", ZU_VIDEOSTREAM_READ), 1);
        EXPECT_EQ(zu_bitmap_getsizex(zu_videostream_getbitmap(s)), 320);
        EXPECT_EQ(zu_bitmap_getsizey(zu_videostream_getbitmap(s)), 240);
        zu_videostream_free(s);
    }
}

TEST_F(VideoStream, SettersStoreTheirValues)
{
    zu_tvideostream* s = zu_videostream_new();
    EXPECT_EQ(s->filemode, ZU_VIDEOSTREAM_CLOSED);
    EXPECT_EQ(s->currentframe, -1);
    EXPECT_EQ(s->refcount, 0);
    zu_videostream_setsoundfrequency(s, 22050);
    zu_videostream_setsoundfrequency(s, 0);  // 0 keeps the rate
    EXPECT_EQ(s->soundfrequency, 22050);
    zu_videostream_setsoundstereo(s, 3);
    EXPECT_EQ(s->soundstereo, 1);
    zu_videostream_setsoundstereo(s, 2);
    EXPECT_EQ(s->soundstereo, 0);
    zu_videostream_setname(s, "clip");
    EXPECT_STREQ(zu_videostream_getname(s), "clip");
    zu_videostream_free(s);
    // A null stream: getters answer 0, setters do nothing.
    EXPECT_EQ(zu_videostream_getnbframe(nullptr), 0);
    EXPECT_EQ(zu_videostream_getname(nullptr), nullptr);
    zu_videostream_setsoundfrequency(nullptr, 1);
    EXPECT_EQ(zu_videostream_read(nullptr), 0);
    EXPECT_EQ(zu_videostream_open(nullptr, "x.vid", 1), 0);
}

// free drops one reference; the record goes (with its release callback) only
// below zero, and a stream still open is closed first: nothing is left held.
TEST_F(VideoStream, FreeWithReferences)
{
    g_released = 0;
    g_owner = nullptr;
    const uint64_t before = held();
    int owner = 0;
    zu_tvideostream* s = zu_videostream_new();
    zu_videostream_setparentclass(s, &owner, countrelease);
    EXPECT_EQ(zu_videostream_addref(s), 1);
    zu_videostream_setframepersecond(s, 10);
    ASSERT_EQ(zu_videostream_open(s, "held.vid", ZU_VIDEOSTREAM_WRITE), 1);
    zu_videostream_write(s);
    zu_videostream_free(s);
    EXPECT_EQ(g_released, 0);
    EXPECT_EQ(zu_videostream_getref(s), 0);
    EXPECT_EQ(s->filemode, ZU_VIDEOSTREAM_WRITE);
    zu_videostream_free(s);
    EXPECT_EQ(g_released, 1);
    EXPECT_EQ(g_owner, &owner);
    EXPECT_EQ(held(), before);
    // The stream closed by the free was written whole.
    zu_tvideostream* r = zu_videostream_new();
    ASSERT_EQ(zu_videostream_open(r, "held.vid", ZU_VIDEOSTREAM_READ), 1);
    EXPECT_EQ(zu_videostream_getnbframe(r), 1);
    zu_videostream_free(r);
}

// Reading a missing or empty file fails quietly and leaves the record as new
// (the ZUVD reader finds that out from its own open, the other back ends
// from the file layer first).
TEST_F(VideoStream, OpenOfAnEmptyOrMissingFileFails)
{
    zu_test_writehostfile(zu_test_tmpdir() / "work" / "empty.vid", {});
    zu_test_writehostfile(zu_test_tmpdir() / "work" / "empty.wav", {});
    for (const char* name : {"missing.vid", "empty.vid", "Empty.VID", "missing.bmp", "empty.wav"}) {
        SCOPED_TRACE(name);
        host::debugClear();
        const uint64_t before = held();
        zu_tvideostream* s = zu_videostream_new();
        zu_videostream_addref(s);
        zu_videostream_setsizex(s, 100);
        zu_videostream_setframepersecond(s, 25);
        EXPECT_EQ(zu_videostream_open(s, name, ZU_VIDEOSTREAM_READ), 0);
        EXPECT_EQ(s->filemode, ZU_VIDEOSTREAM_CLOSED);
        EXPECT_EQ(s->sizex, 0);
        EXPECT_EQ(s->framepersecond, 0);
        EXPECT_EQ(s->currentframe, -1);
        EXPECT_EQ(s->playervoice, -1);
        EXPECT_EQ(s->name[0], 0);
        EXPECT_EQ(s->refcount, 1);  // the holders' references stay
        EXPECT_EQ(s->bitmap, nullptr);
        s->refcount = 0;
        zu_videostream_free(s);
        EXPECT_EQ(held(), before);
        EXPECT_TRUE(host::debugLines().empty());
        EXPECT_EQ(ptr_tfileglobal.nbhandle, 0);
    }
}

}  // namespace
