// Playback on the driver's voices: the cache by name, uncached plays, 3D
// volume and panning, the global volume, voice control and the facade.
#include <cmath>
#include <cctype>
#include <limits>
#include <string>
#include <vector>

#include "host/host_clock.h"
#include "ktx3_wii.h"
#include "zu_soundrig.h"
#include "zu_math.h"
#include "zu_numeric.h"
#include "zu_sound_facade.h"

// Inside the helpers' namespace: the folder's tests share one unity source.
namespace soundrig {
namespace {

class SoundPlay : public SoundRig {
protected:
    void SetUp() override
    {
        SoundRig::SetUp();
        for (const char* name : {"a.snd", "b.snd", "new.snd"}) memoryfile(name, soun(32000, sineimage()));
    }
};

TEST_F(SoundPlay, ThreePlaysLoadOnce)
{
    EXPECT_EQ(zu_sound_play2d("a.snd", 255, 256, 0, ZU_SOUND_KEEP), 0);
    const int32_t index = cached("a.snd");
    ASSERT_GE(index, 0);
    zu_tsound* first = cell(index)->sound;
    // The file goes: the next plays find the sound in the cache, by any case.
    zu_filememory_uninstall("a.snd");
    EXPECT_EQ(zu_sound_play2d("A.SND", 255, 256, 0, ZU_SOUND_KEEP), 1);
    EXPECT_EQ(zu_sound_play2d("a.snd", 255, 256, 0, ZU_SOUND_KEEP), 2);
    EXPECT_EQ(cell(index)->sound, first);
    for (int32_t i = 0; i < nbcell(); ++i) {
        EXPECT_EQ(cell(i)->age, i == index ? 16 : 0) << i;
        if (i != index) {
            EXPECT_EQ(cell(i)->sound, nullptr) << i;
        }
    }
    // A one-shot play answers -1 while its voice plays.
    EXPECT_EQ(zu_sound_play2d("a.snd", 255, 256, 0, 0), -1);
    EXPECT_EQ(zu_sound_getstate(3), ZU_SOUND_PLAYING);
}

TEST_F(SoundPlay, AFullCacheReplacesTheCellThatAgesToZero)
{
    for (int32_t i = 0; i < 16; ++i) fill(i, ("n" + std::to_string(i)).c_str(), i == 5 ? 1 : 16, counted("n"));
    EXPECT_EQ(zu_sound_play2d("new.snd", 255, 256, 0, ZU_SOUND_KEEP), 0);
    EXPECT_EQ(g_released, 1);  // the old sound of cell 5
    EXPECT_EQ(cached("new.snd"), 5);
    EXPECT_EQ(cell(5)->age, 16);
    for (int32_t i = 0; i < 16; ++i)
        if (i != 5) {
            EXPECT_EQ(cell(i)->age, 15) << i;
        }
}

TEST_F(SoundPlay, AFullYoungCachePlaysUncached)
{
    for (int32_t i = 0; i < 16; ++i) fill(i, ("n" + std::to_string(i)).c_str(), 16, counted("n"));
    EXPECT_EQ(zu_sound_play2d("new.snd", 200, 256, 0, ZU_SOUND_KEEP), 0);
    EXPECT_EQ(zu_sound_getvolume(0), 200);
    EXPECT_EQ(cached("new.snd"), -1);
    EXPECT_EQ(g_released, 0);
    for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(cell(i)->age, 15) << i;
    // The voice has its own copy: it plays on after the sound was released.
    host::clockAdvance(100);
    EXPECT_EQ(zu_sound_getstate(0), ZU_SOUND_PLAYING);
}

TEST_F(SoundPlay, ZeroCellsPlayEverySoundUncached)
{
    fill(0, "x", 16, counted("x"));
    fill(1, "y", 16, counted("y"));
    fill(2, "z", 16, counted("z"));
    zu_sound_setcachesize(2);  // the end cells go, the others keep their sounds
    EXPECT_EQ(g_released, 1);
    EXPECT_EQ(zu_sound_getcachesize(), 2);
    EXPECT_EQ(cached("x"), 0);
    zu_sound_setcachesize(-1);
    EXPECT_EQ(zu_sound_getcachesize(), 2);
    zu_sound_setcachesize(0);
    EXPECT_EQ(g_released, 3);
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(zu_sound_play2d("a.snd", 255, 256, 0, ZU_SOUND_KEEP), i);
    EXPECT_EQ(zu_sound_getcachesize(), 0);
    // A missing file or an empty name plays nothing.
    EXPECT_EQ(zu_sound_play2d("missing.snd", 255, 256, 0, ZU_SOUND_KEEP), -1);
    EXPECT_EQ(zu_sound_play2d("", 255, 256, 0, ZU_SOUND_KEEP), -1);
    EXPECT_EQ(zu_sound_play2d(nullptr, 255, 256, 0, ZU_SOUND_KEEP), -1);
    zu_sound_setcachesize(4);
    EXPECT_EQ(zu_sound_getcachesize(), 4);
    EXPECT_EQ(cell(3)->sound, nullptr);
}

TEST_F(SoundPlay, CacheUncacheAndAFailedLoadLeavesTheCellAlone)
{
    zu_sound_cache("a.snd");
    zu_sound_cache("b.snd");
    EXPECT_EQ(cached("a.snd"), 0);
    EXPECT_EQ(cached("b.snd"), 1);
    EXPECT_EQ(host::voicesAcquired(), 0);
    EXPECT_EQ(zu_sound_play2d("missing.snd", 255, 256, 0, ZU_SOUND_KEEP), -1);
    EXPECT_EQ(cell(2)->sound, nullptr);
    zu_sound_uncache("A.snd");
    EXPECT_EQ(cached("a.snd"), -1);
    EXPECT_EQ(cell(0)->name[0], 0);
    EXPECT_EQ(cell(0)->age, 0);
    EXPECT_EQ(cached("b.snd"), 1);
    zu_sound_uncacheall();
    EXPECT_EQ(cached("b.snd"), -1);
    EXPECT_EQ(zu_sound_getcachesize(), 16);
}

// The sine looping on a kept voice at a distance: volume and panning.
TEST_F(SoundPlay, ThreeDVolumeAndPanning)
{
    zu_tsound* sine = sinesound();
    const int32_t bearing = zu_math_getargument(0.0f, 10.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float sx, sz, range;
        int32_t heading, volume;
        int32_t expectvolume, expectpanning;
    } cases[] = {
        {0, 0, 100, 0, 255, 254, 0},        // distance 0: 255 x 255 >> 8
        {0, 100, 100, 0, 255, 0, 0},        // at the range
        {0, 300, 100, 0, 255, 0, 0},        // beyond it: silent, still played
        {0, 50, 100, 0, 255, -1, 0},        // half way: the driver's square root decides
        {0, 0, 100, 0, 400, 254, 0},        // the volume clamped to 255
        {0, 0, 100, 0, -4, 0, 0},
        {0, 10, 100, bearing + 2048, 255, 0, 0},     // a quarter turn: centre
        {0, 10, 100, bearing + 4096, 255, 0, 255},   // half a turn
        {0, 10, 100, bearing, 255, 0, -255},         // facing it
        {0, 0, 0, 0, 255, 0, 0},            // a range of 0 or less is silent
        {0, 0, -5, 0, 255, 0, 0},
        {0, 0, nan, 0, 255, 0, 0},          // as is an input that is no number
        {nan, 0, 100, 0, 255, 0, 0},
        {inf, 0, 100, 0, 255, 0, 0},
        {0, 0, inf, 0, 255, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sx << " " << c.sz << " " << c.range << " " << c.heading);
        int32_t expectvolume = c.expectvolume;
        if (expectvolume < 0) expectvolume = (zu_ftoi(255.0f - 255.0f * zu_driver_sqrt(c.sz * c.sz) / c.range) * 255) >> 8;
        int32_t v = -1, p = -1;
        zu_sound_compute3d(0, 0, 0, c.heading, c.sx, 0, c.sz, c.volume, c.range, &v, &p);
        if (c.sz == 10) {
            EXPECT_EQ(p, c.expectpanning);
            continue;
        }
        EXPECT_EQ(v, expectvolume);
        EXPECT_EQ(p, c.expectpanning);
        const int32_t voice = zu_sound_playvoice3d(sine, 0, 0, 0, 99, c.heading, 99, c.sx, 0, c.sz, c.volume, 256,
                                                   c.range, ZU_SOUND_KEEP);
        ASSERT_GE(voice, 0);
        EXPECT_EQ(zu_sound_getvolume(voice), expectvolume);
        EXPECT_EQ(zu_sound_getpanning(voice), c.expectpanning);
        zu_sound_update3d(voice, 0, 0, 0, 0, bearing + 4096, 0, 0, 0, 10, 255, 300, 100);
        EXPECT_EQ(zu_sound_getpanning(voice), 255);
        EXPECT_EQ(zu_sound_getpitch(voice), 300);
        zu_sound_stop(voice);
    }
    // By name, the same road.
    const int32_t voice = zu_sound_play3d("a.snd", 0, 0, 0, 1, 0, 2, 0, 0, 0, 255, 256, 100, ZU_SOUND_KEEP);
    ASSERT_GE(voice, 0);
    EXPECT_EQ(zu_sound_getvolume(voice), 254);
    zu_sound_free(sine);
}

// The loudness heard falls with the distance (the host mixer's meter).
TEST_F(SoundPlay, CapturedLoudnessFallsWithDistance)
{
    zu_tsound* sine = sinesound();
    double last = 1e30;
    for (float z : {0.0f, 25.0f, 50.0f, 75.0f}) {
        SCOPED_TRACE(z);
        const int32_t voice =
            zu_sound_playvoice3d(sine, 0, 0, 0, 0, 0, 0, 0, 0, z, 255, 256, 100, ZU_SOUND_LOOP);
        ASSERT_GE(voice, 0);
        zu_sound_mixer();  // the frame before starts the meter afresh
        host::clockAdvance(40);
        zu_sound_mixer();
        const double rms = host::mixLastFrame().rms;
        EXPECT_LT(rms, last);
        EXPECT_GT(rms, 0.0);
        last = rms;
        zu_sound_stop(voice);
    }
    zu_sound_free(sine);
}

// A global volume of 128 halves the volume once, on every road.
TEST_F(SoundPlay, GlobalVolumeAppliedOnce)
{
    zu_sound_setglobalvolume(128);
    zu_tsound* sine = sinesound();
    const int32_t v1 = zu_sound_playvoice2d(sine, 200, 256, 0, ZU_SOUND_KEEP);
    const int32_t v2 = zu_sound_play2d("a.snd", 200, 256, 0, ZU_SOUND_KEEP);
    const int32_t v3 = zu_sound_play2d("a.snd", 200, 256, 0, ZU_SOUND_KEEP);  // from the cache
    const int32_t v4 = zu_sound_playvoice3d(sine, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 256, 100, ZU_SOUND_KEEP);
    const int32_t v5 = zu_sound_play3d("a.snd", 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 256, 100, ZU_SOUND_KEEP);
    EXPECT_EQ(zu_sound_getvolume(v1), 100);
    EXPECT_EQ(zu_sound_getvolume(v2), 100);
    EXPECT_EQ(zu_sound_getvolume(v3), 100);
    EXPECT_EQ(zu_sound_getvolume(v4), 127);  // 254 x 128 >> 8
    EXPECT_EQ(zu_sound_getvolume(v5), 127);
    zu_sound_update2d(v1, 50, 256, 0);
    EXPECT_EQ(zu_sound_getvolume(v1), 25);
    zu_sound_update3d(v2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 256, 100);
    EXPECT_EQ(zu_sound_getvolume(v2), 127);
    zu_sound_free(sine);
}

TEST_F(SoundPlay, LoopPauseResumeStop)
{
    zu_tsound* sine = sinesound();
    const int32_t once = zu_sound_playvoice2d(sine, 255, 256, 0, ZU_SOUND_KEEP);
    const int32_t loop = zu_sound_playvoice2d(sine, 255, 256, 0, ZU_SOUND_LOOP);
    host::clockAdvance(700);  // past the sine's 0.5 s
    EXPECT_EQ(zu_sound_getstate(once), ZU_SOUND_FREE);  // finished
    EXPECT_EQ(zu_sound_getstate(loop), ZU_SOUND_PLAYING);
    zu_sound_pause(loop);
    EXPECT_EQ(zu_sound_getstate(loop), ZU_SOUND_PAUSED);
    const int32_t pos = zu_sound_getpos(loop);
    host::clockAdvance(300);
    EXPECT_EQ(zu_sound_getpos(loop), pos);  // a paused voice stands still
    zu_sound_resume(loop);
    EXPECT_EQ(zu_sound_getstate(loop), ZU_SOUND_PLAYING);
    zu_sound_pauseall();
    EXPECT_EQ(zu_sound_getstate(loop), ZU_SOUND_PAUSED);
    zu_sound_resumeall();
    EXPECT_EQ(zu_sound_getstate(loop), ZU_SOUND_PLAYING);
    zu_sound_stop(loop);
    EXPECT_EQ(zu_sound_getstate(loop), ZU_SOUND_FREE);
    EXPECT_EQ(zu_sound_getvolume(loop), 0);
    zu_sound_stopall();
    EXPECT_EQ(host::voicesAcquired(), 0);
    zu_sound_free(sine);
}

TEST_F(SoundPlay, SixteenLoopingVoicesThenNoMore)
{
    zu_tsound* sine = sinesound();
    for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(zu_sound_playvoice2d(sine, 255, 256, 0, ZU_SOUND_LOOP), i);
    EXPECT_EQ(zu_sound_playvoice2d(sine, 255, 256, 0, ZU_SOUND_LOOP), -1);
    EXPECT_EQ(zu_sound_play2d("a.snd", 255, 256, 0, ZU_SOUND_LOOP), -1);
    zu_sound_free(sine);
}

// A rate below 1 plays as 1 Hz; the sound keeps its own.
TEST_F(SoundPlay, ARateBelowOnePlaysAsOne)
{
    zu_tsound* sine = sinesound();
    sine->frequency = 0;
    const int32_t v = zu_sound_playvoice2d(sine, 255, 256, 0, ZU_SOUND_KEEP);
    ASSERT_GE(v, 0);
    EXPECT_EQ(host::voiceInfo(v).ratio, zu_cppdriver::soundratio(256, 1));
    EXPECT_EQ(sine->frequency, 0);
    EXPECT_EQ(zu_sound_playvoice2d(nullptr, 255, 256, 0, ZU_SOUND_KEEP), -1);
    zu_sound_free(sine);
}

// Every member of the class answers as the flat call does, sound on or off.
TEST_F(SoundPlay, TheFacadeEqualsTheFlatCalls)
{
    char name[] = "a.snd";
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        if (!on) zu_sound::reset();
        const int32_t a = zu_sound::play2d(name, 200, 300, -40, ZU_SOUND_KEEP);
        const int32_t b = zu_sound_play2d(name, 200, 300, -40, ZU_SOUND_KEEP);
        const int32_t c = zu_sound::play3d(name, 0, 0, 0, 0, 0, 0, 0, 0, 40, 255, 256, 100, ZU_SOUND_KEEP);
        const int32_t d = zu_sound_play3d(name, 0, 0, 0, 0, 0, 0, 0, 0, 40, 255, 256, 100, ZU_SOUND_KEEP);
        EXPECT_EQ(a, on ? 0 : -1);
        EXPECT_EQ(b, on ? 1 : -1);
        EXPECT_EQ(c, on ? 2 : -1);
        EXPECT_EQ(d, on ? 3 : -1);
        const std::pair<int32_t, int32_t> pairs[] = {{a, b}, {c, d}};
        for (auto [x, y] : pairs) {
            EXPECT_EQ(zu_sound::getstate(x), zu_sound_getstate(y));
            EXPECT_EQ(zu_sound::getvolume(x), zu_sound_getvolume(y));
            EXPECT_EQ(zu_sound::getpitch(x), zu_sound_getpitch(y));
            EXPECT_EQ(zu_sound::getpanning(x), zu_sound_getpanning(y));
            EXPECT_EQ(zu_sound::getpos(x), zu_sound_getpos(y));
            zu_sound::update2d(x, 10, 20, 30);
            zu_sound_update2d(y, 10, 20, 30);
            EXPECT_EQ(zu_sound::getvolume(x), zu_sound_getvolume(y));
            zu_sound::update3d(x, 0, 0, 0, 0, 0, 0, 0, 0, 5, 255, 256, 100);
            zu_sound_update3d(y, 0, 0, 0, 0, 0, 0, 0, 0, 5, 255, 256, 100);
            EXPECT_EQ(zu_sound::getvolume(x), zu_sound_getvolume(y));
            zu_sound::pause(x);
            zu_sound_pause(y);
            EXPECT_EQ(zu_sound::getstate(x), zu_sound_getstate(y));
            zu_sound::resume(x);
            zu_sound_resume(y);
            EXPECT_EQ(zu_sound::getstate(x), zu_sound_getstate(y));
        }
    }
    zu_sound::init();
    zu_sound::setstreamblocksize(-5);
    EXPECT_EQ(zu_sound_getstreamblocksize(), 0);
    zu_sound::setcachesize(3);
    EXPECT_EQ(zu_sound_getcachesize(), 3);
    EXPECT_EQ(zu_sound::play2d(name, 255, 256, 0, ZU_SOUND_LOOP), 0);
    zu_sound::pauseall();
    EXPECT_EQ(zu_sound_getstate(0), ZU_SOUND_PAUSED);
    zu_sound::stop(0);
    EXPECT_EQ(zu_sound_getstate(0), ZU_SOUND_FREE);
    zu_sound::play2d(name, 255, 256, 0, ZU_SOUND_LOOP);
    zu_sound::stopall();
    EXPECT_EQ(host::voicesAcquired(), 0);
    zu_sound::uncacheall();
    EXPECT_EQ(cached("a.snd"), -1);
    // A background load found and cancelled through the facade.
    zu_sound::setstreamblocksize(4096);
    EXPECT_EQ(zu_sound::play2d(name, 255, 256, 0, ZU_SOUND_KEEP), -1);
    EXPECT_EQ(zu_sound::pendingfind("A.snd"), zu_sound_pendingfind("a.snd"));
    EXPECT_EQ(zu_sound::pendingfind("a.snd"), 0);
    zu_sound::pendingremove(0);
    EXPECT_EQ(zu_sound::pendingfind("a.snd"), -1);
}

// The lookups that age the cache: every cell ages by one (not below 0) and
// the first filled cell whose name matches, without regard to case, becomes
// fresh, as a plain model of the cells answers; for random cells (empty ones
// keeping an old name, names differing by case or a last letter, any age)
// and random names, played and cached.
TEST_F(SoundPlay, AgeingLookupsAnswerAsThePlainModel)
{
    const char* pool[] = {"move.snd", "MOVE.snd", "movf.snd", "mov.snd", "beat.snd", "beat.snE", "x", "a.snd"};
    uint32_t x = 2463534242u;
    auto draw = [&x](uint32_t n) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return x % n;
    };
    auto same = [](const char* a, const char* b) {
        for (;; ++a, ++b) {
            if (std::tolower(uint8_t(*a)) != std::tolower(uint8_t(*b))) return false;
            if (!*a) return true;
        }
    };
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        struct Model {
            std::string name;
            bool filled;
            int32_t age;
        };
        std::vector<Model> model(static_cast<size_t>(nbcell()));
        for (int32_t i = 0; i < nbcell(); ++i) {
            Model& m = model[size_t(i)];
            m = {pool[draw(8)], draw(4) != 0, int32_t(draw(17))};
            if (cell(i)->sound) zu_sound_free(cell(i)->sound);
            fill(i, m.name.c_str(), m.age, m.filled ? sinesound(m.name.c_str()) : nullptr);
        }
        for (int step = 0; step < 40; ++step) {
            // "a.snd" has a file: a miss loads it into a free cell, as the
            // model does below.
            const char* name = pool[draw(8)];
            int32_t hit = -1;
            for (size_t i = 0; i < model.size(); ++i) {
                model[i].age = model[i].age > 0 ? model[i].age - 1 : 0;
                if (hit < 0 && model[i].filled && same(model[i].name.c_str(), name)) hit = int32_t(i);
            }
            if (hit < 0 && std::string(name) == "a.snd") {
                for (size_t i = 0; i < model.size() && hit < 0; ++i)
                    if (!model[i].filled) hit = int32_t(i);
                for (size_t i = 0; i < model.size() && hit < 0; ++i)
                    if (model[i].age == 0) hit = int32_t(i);
                if (hit >= 0) model[size_t(hit)] = {name, true, 0};
            }
            if (hit >= 0) model[size_t(hit)].age = 16;
            if (draw(2) == 0)
                zu_sound_cache(name);
            else
                zu_sound_play2d(name, 255, 256, 0, 0);
            for (int32_t i = 0; i < nbcell(); ++i) {
                const Model& m = model[size_t(i)];
                ASSERT_EQ(cell(i)->age, m.age) << i << " " << name;
                ASSERT_EQ(cell(i)->sound != nullptr, m.filled) << i;
                if (m.filled) {
                    ASSERT_TRUE(same(cell(i)->name, m.name.c_str())) << i;
                }
            }
        }
    }
}

}  // namespace
}  // namespace soundrig
