// Background loads: block reads of 4,096 bytes, one per step, completed in
// request order, then cached and, for a one-shot request, played.
#include "host/host_clock.h"
#include "zu_soundrig.h"
#include "zu_file.h"

// Inside the helpers' namespace: the folder's tests share one unity source.
namespace soundrig {
namespace {

class SoundBackground : public SoundRig {
protected:
    int32_t filesize = 0;  // of big.snd
    void SetUp() override
    {
        SoundRig::SetUp();
        blockreads();
        zu_sound_setstreamblocksize(4096);
        const std::vector<uint8_t> big = soun(32000, sineimage());
        filesize = int32_t(big.size());
        ASSERT_GT(filesize, 2 * 4096);
        discfile("big.snd", big);
        std::vector<uint8_t> image = sineimage();
        image.resize(1000);  // a header and the start of the data
        for (const char* name : {"small.snd", "c.snd", "d.snd", "e.snd"}) discfile(name, soun(32000, image));
    }
    static zu_tglobalsound& g() { return *zu_sound_getglobal(); }
    static std::string pendingname(int32_t i) { return g().pending[i].name; }
};

TEST_F(SoundBackground, AOneShotPlaysAfterItsBlocksAreRead)
{
    EXPECT_EQ(zu_sound_play2d("big.snd", 200, 256, 0, 0), -1);
    ASSERT_EQ(g().pendingcount, 1);
    const int32_t file = g().pending[0].file;
    EXPECT_EQ(g().pending[0].size, filesize);
    // Asked again while pending: -1, nothing new queued.
    EXPECT_EQ(zu_sound_play2d("BIG.snd", 200, 256, 0, 0), -1);
    EXPECT_EQ(g().pendingcount, 1);
    const int32_t steps = (filesize + 4095) / 4096;
    for (int32_t step = 1; step < steps; ++step) {
        zu_sound_mixer();
        EXPECT_EQ(cached("big.snd"), -1) << step;
        EXPECT_EQ(host::voicesAcquired(), 0) << step;
    }
    zu_sound_mixer();
    EXPECT_GE(cached("big.snd"), 0);
    EXPECT_EQ(g().pendingcount, 0);
    EXPECT_EQ(host::voicesAcquired(), 1);
    EXPECT_EQ(zu_sound_getstate(0), ZU_SOUND_PLAYING);
    EXPECT_EQ(zu_sound_getvolume(0), 200);
    EXPECT_EQ(zu_file_getfilesize(file), 0);  // closed
    EXPECT_FALSE(memoryfileexists("big.snd"));
    // Cached now: the next play is at once.
    EXPECT_EQ(zu_sound_play2d("big.snd", 100, 256, 0, ZU_SOUND_KEEP), 1);
    // The step lets the driver free the one-shot voice once it has ended.
    host::clockAdvance(600);
    zu_sound_mixer();
    EXPECT_EQ(host::voicesAcquired(), 1);
}

TEST_F(SoundBackground, OneLoadPerStepInRequestOrder)
{
    EXPECT_EQ(zu_sound_play2d("big.snd", 255, 256, 0, 0), -1);
    EXPECT_EQ(zu_sound_play2d("small.snd", 255, 256, 0, 0), -1);
    ASSERT_EQ(g().pendingcount, 2);
    std::vector<std::pair<bool, bool>> seen;
    for (int32_t step = 0; step < 6; ++step) {
        zu_sound_mixer();
        seen.emplace_back(cached("big.snd") >= 0, cached("small.snd") >= 0);
    }
    const int32_t steps = (filesize + 4095) / 4096;
    for (int32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(seen[size_t(i)].first, i >= steps - 1) << i;
        EXPECT_EQ(seen[size_t(i)].second, i >= steps) << i;  // the small one the step after
    }
    EXPECT_EQ(g().pendingcount, 0);
}

TEST_F(SoundBackground, ALoopingOrKeptRequestIsOnlyCached)
{
    EXPECT_EQ(zu_sound_play2d("small.snd", 255, 256, 0, ZU_SOUND_LOOP), -1);
    EXPECT_EQ(zu_sound_play2d("c.snd", 255, 256, 0, ZU_SOUND_KEEP), -1);
    zu_sound_mixer();
    zu_sound_mixer();
    EXPECT_GE(cached("small.snd"), 0);
    EXPECT_GE(cached("c.snd"), 0);
    EXPECT_EQ(host::voicesAcquired(), 0);
    // The requester asks again and gets its voice.
    EXPECT_EQ(zu_sound_play2d("small.snd", 255, 256, 0, ZU_SOUND_LOOP), 0);
}

TEST_F(SoundBackground, UncachingTheThirdPendingName)
{
    for (const char* name : {"small.snd", "c.snd", "d.snd", "e.snd"})
        EXPECT_EQ(zu_sound_play2d(name, 255, 256, 0, 0), -1);
    ASSERT_EQ(g().pendingcount, 4);
    const int32_t file = g().pending[2].file;
    zu_sound_uncache("D.SND");
    ASSERT_EQ(g().pendingcount, 3);
    EXPECT_EQ(pendingname(0), "small.snd");
    EXPECT_EQ(pendingname(1), "c.snd");
    EXPECT_EQ(pendingname(2), "e.snd");
    EXPECT_EQ(g().pending[3].buffer, nullptr);
    EXPECT_EQ(zu_file_getfilesize(file), 0);
    for (int32_t i = 0; i < 3; ++i) zu_sound_mixer();
    EXPECT_EQ(cached("d.snd"), -1);
    EXPECT_GE(cached("e.snd"), 0);
    // Uncaching everything cancels every pending load.
    EXPECT_EQ(zu_sound_play2d("big.snd", 255, 256, 0, 0), -1);
    EXPECT_EQ(zu_sound_play2d("d.snd", 255, 256, 0, 0), -1);
    zu_sound_uncacheall();
    EXPECT_EQ(g().pendingcount, 0);
    EXPECT_EQ(cached("e.snd"), -1);
}

TEST_F(SoundBackground, EdgesOfTheQueue)
{
    // A name no file answers to queues nothing.
    EXPECT_EQ(zu_sound_play2d("none.snd", 255, 256, 0, 0), -1);
    EXPECT_EQ(g().pendingcount, 0);
    // With sound off the step neither reads nor plays.
    EXPECT_EQ(zu_sound_play2d("small.snd", 255, 256, 0, 0), -1);
    zu_driver_soundreset();
    for (int32_t i = 0; i < 3; ++i) zu_sound_mixer();
    EXPECT_EQ(g().pendingcount, 1);
    zu_driver_soundinit();
    zu_sound_mixer();
    EXPECT_EQ(g().pendingcount, 0);
    EXPECT_GE(cached("small.snd"), 0);
    // A load that finds no cell is dropped: not cached, nothing played.
    zu_sound_setcachesize(0);
    EXPECT_EQ(zu_sound_play2d("c.snd", 255, 256, 0, 0), -1);
    zu_sound_mixer();
    EXPECT_EQ(g().pendingcount, 0);
    EXPECT_EQ(host::voicesAcquired(), 1);  // small.snd's one-shot, played when it completed
    EXPECT_FALSE(memoryfileexists("c.snd"));
}

}  // namespace
}  // namespace soundrig
