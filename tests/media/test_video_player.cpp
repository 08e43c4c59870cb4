// The video player on the virtual clock: where a frame lands on the 640 x 528
// screen and that its pixels keep their byte order, when zoom is forced or
// cleared, the frame timer's pacing, the pace of a separate sound's voice,
// the stream's own sound through the double buffer (and the stream that
// loses it), the modal run's endings (release of a skip key, the last frame
// with skipping off, a read without a picture, the watchdog), the separate
// sound file's life, the screen's hashes over a run, and no block left after
// freeplayer.
//
// The streams are records set up by hand: their reads go to no back end (an
// answer of 0, "a frame"), or to the "avi" name (no picture). Where a run needs
// frames that move on, the driver's flush is wrapped: each presented frame
// steps the stream's current frame and paints the next picture, as a back
// end's read would.
#include <array>
#include <cstring>
#include <vector>

#include "host/host_clock.h"
#include "host/host_config.h"
#include "host/host_os.h"
#include "host/host_voice.h"
#include "ktx3_wii.h"
#include "zu_soundrig.h"
#include "zu_bitmap.h"
#include "zu_driver.h"
#include "zu_driverbackend.h"
#include "zu_keyboard.h"
#include "zu_lowmem.h"
#include "zu_screen.h"
#include "zu_sound.h"
#include "zu_sys.h"
#include "zu_testscreen.h"
#include "zu_videostream.h"

namespace {

using soundrig::SoundRig;

constexpr uint16_t kPlayerMarker = 0xA55A;

// The word a test picture holds at x, y in frame f (two different bytes, so
// that a swap shows).
uint16_t playerword(int32_t x, int32_t y, int32_t f) { return uint16_t(0x0100 * ((y + 3 * f) & 0xFF) + (x & 0xFF)); }

void playerpaint(zu_tbitmap* b, int32_t f)
{
    for (int32_t y = 0; y < b->sizey; ++y)
        for (int32_t x = 0; x < b->sizex; ++x) {
            const uint16_t w = playerword(x, y, f);
            b->picture[2 * (y * b->sizex + x)] = uint8_t(w);
            b->picture[2 * (y * b->sizex + x) + 1] = uint8_t(w >> 8);
        }
}

uint16_t playerpixel(const zu_tbitmap* b, int32_t x, int32_t y)
{
    const uint8_t* p = b->picture + 2 * (y * b->sizex + x);
    return uint16_t(p[0] | (p[1] << 8));
}

// An open stream of pictures whose reads reach no back end.
zu_tvideostream* playerstream(int32_t w, int32_t h, int32_t fps = 25, int32_t nbframe = 1000)
{
    zu_tvideostream* s = zu_videostream_new();
    zu_videostream_setname(s, "clip");
    s->filemode = ZU_VIDEOSTREAM_READ;
    s->sizex = w;
    s->sizey = h;
    s->framepersecond = fps;
    s->nbframe = nbframe;
    s->bitmap = zu_bitmap_create("clip", w, h, 16);
    playerpaint(s->bitmap, 0);
    return s;
}

// The stream's own sound: a frame of 882 samples at 22,050 Hz.
void playerownsound(zu_tvideostream* s, int32_t stereo = 0)
{
    s->soundfrequency = 22050;
    s->soundstereo = stereo;
    s->sampleperframe = 882;
    s->sound = zu_sound_create("clip", 22050, stereo, 882);
}

uint64_t playerscreenhash()
{
    const auto* p = static_cast<const uint8_t*>(zu_screen_getbuffer());
    uint64_t h = 1469598103934665603ull;
    for (int32_t i = 0; i < zu_screen_getsize(); ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// The flush wrapper: counts presented frames, steps the stream and paints
// its next picture, presses and lets go of Enter at chosen frames and keeps the
// screen's hash after each frame.
struct PlayerFlushProbe {
    zu_tdriverbackend table;
    void (*flush)() = nullptr;
    zu_tvideostream* stream = nullptr;
    int32_t frames = 0;
    int32_t holdat = -1;
    int32_t releaseat = -1;
    std::vector<uint64_t> hashes;
};
PlayerFlushProbe g_playerprobe;

void playerprobedflush()
{
    g_playerprobe.hashes.push_back(playerscreenhash());
    if (g_playerprobe.flush) g_playerprobe.flush();
    ++g_playerprobe.frames;
    if (g_playerprobe.frames == g_playerprobe.holdat) zu_keyboard_setkey(13, 1);
    if (g_playerprobe.frames == g_playerprobe.releaseat) zu_keyboard_setkey(13, 0);
    if (zu_tvideostream* s = g_playerprobe.stream) {
        s->currentframe = g_playerprobe.frames - 1;
        playerpaint(s->bitmap, g_playerprobe.frames);
    }
}

class VideoPlayer : public SoundRig {
protected:
    void SetUp() override
    {
        SoundRig::SetUp();
        zu_test_setscreen(640, 528);
        zu_test_fillscreen(kPlayerMarker);
        g_playerprobe = PlayerFlushProbe{};
        m_console = zu_driver_getbackend();
    }
    void TearDown() override
    {
        zu_sys_forcetimer(0.0f);
        unprobe();
        SoundRig::TearDown();
    }
    // Wraps the driver's flush; the stream (if any) steps at each frame.
    void probe(zu_tvideostream* s)
    {
        g_playerprobe.table = *zu_driver_getbackend();
        g_playerprobe.flush = g_playerprobe.table.screenflush2d;
        g_playerprobe.table.screenflush2d = playerprobedflush;
        g_playerprobe.stream = s;
        zu_driver_setbackend(&g_playerprobe.table);
    }
    // The console's back end again, and a new probe.
    void unprobe()
    {
        zu_driver_setbackend(m_console);
        g_playerprobe = PlayerFlushProbe{};
    }
    const zu_tdriverbackend* m_console = nullptr;
};

// ---- placement, zoom and byte order ----

TEST_F(VideoPlayer, AFrameLandsCentredOrFillsTheScreenWithItsBytesInOrder)
{
    zu_tvideostream* s = playerstream(320, 240);
    zu_tvideoplayer* p = zu_videostream_newplayer(s, ZU_VIDEOPLAYER_DRAW);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->left, 160);
    EXPECT_EQ(p->top, 144);
    EXPECT_EQ(zu_videostream_streamplayer(p), 1);  // the first step shows a frame at once
    EXPECT_EQ(zu_test_screenword(160, 144), playerpixel(s->bitmap, 0, 0));
    EXPECT_EQ(zu_test_screenword(479, 383), playerpixel(s->bitmap, 319, 239));
    EXPECT_EQ(zu_test_screenword(200, 300), playerpixel(s->bitmap, 40, 156));
    for (auto [x, y] : {std::pair{159, 144}, {160, 143}, {480, 383}, {479, 384}, {0, 0}, {639, 527}})
        EXPECT_EQ(zu_test_screenword(x, y), kPlayerMarker) << x << "," << y;
    zu_videostream_freeplayer(p);

    // Flags 6: the whole screen, nearest pixel (2 across, 2.2 down).
    p = zu_videostream_newplayer(s, ZU_VIDEOPLAYER_DRAW | ZU_VIDEOPLAYER_ZOOM);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->left, 0);
    EXPECT_EQ(p->top, 0);
    EXPECT_EQ(zu_videostream_streamplayer(p), 1);
    EXPECT_EQ(zu_test_screenword(0, 0), playerpixel(s->bitmap, 0, 0));
    EXPECT_EQ(zu_test_screenword(1, 0), playerpixel(s->bitmap, 0, 0));
    EXPECT_EQ(zu_test_screenword(2, 0), playerpixel(s->bitmap, 1, 0));
    EXPECT_EQ(zu_test_screenword(639, 527), playerpixel(s->bitmap, 319, 239));
    EXPECT_EQ(zu_test_screenword(100, 23), playerpixel(s->bitmap, 50, 10));
    zu_videostream_freeplayer(p);
    zu_videostream_free(s);
}

TEST_F(VideoPlayer, TheFrameSizeAgainstTheScreenDecidesTheZoom)
{
    const struct {
        int32_t w, h, flags;
        bool zoom;
        int32_t left, top;
    } cases[] = {
        {800, 600, ZU_VIDEOPLAYER_DRAW, true, 0, 0},                            // larger: forced
        {700, 100, ZU_VIDEOPLAYER_DRAW, true, 0, 0},                            // wider only
        {100, 600, 0, true, 0, 0},                                              // taller only
        {640, 528, ZU_VIDEOPLAYER_DRAW | ZU_VIDEOPLAYER_ZOOM, false, 0, 0},     // the screen's size: cleared
        {320, 240, ZU_VIDEOPLAYER_ZOOM, true, 0, 0},                            // smaller: as asked
        {321, 241, ZU_VIDEOPLAYER_DRAW, false, 159, 143},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " flags " << c.flags);
        zu_tvideostream* s = playerstream(c.w, c.h);
        zu_tvideoplayer* p = zu_videostream_newplayer(s, c.flags);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ((p->flags & ZU_VIDEOPLAYER_ZOOM) != 0, c.zoom);
        EXPECT_EQ(p->left, c.left);
        EXPECT_EQ(p->top, c.top);
        zu_videostream_freeplayer(p);
        zu_videostream_free(s);
    }
    // A frame of the screen's size is copied whole; 800 x 600 is zoomed into it.
    zu_tvideostream* s = playerstream(640, 528);
    zu_tvideoplayer* p = zu_videostream_newplayer(s, ZU_VIDEOPLAYER_DRAW | ZU_VIDEOPLAYER_ZOOM);
    EXPECT_EQ(zu_videostream_streamplayer(p), 1);
    EXPECT_EQ(std::memcmp(zu_screen_getbuffer(), s->bitmap->picture, size_t(zu_screen_getsize())), 0);
    zu_videostream_freeplayer(p);
    zu_videostream_free(s);
    s = playerstream(800, 600);
    p = zu_videostream_newplayer(s, ZU_VIDEOPLAYER_DRAW);
    EXPECT_EQ(zu_videostream_streamplayer(p), 1);
    EXPECT_EQ(zu_test_screenword(639, 527), playerpixel(s->bitmap, 798, 598));
    EXPECT_EQ(zu_test_screenword(320, 265), playerpixel(s->bitmap, 400, 301));
    zu_videostream_freeplayer(p);
    zu_videostream_free(s);
}

TEST_F(VideoPlayer, WithoutDrawingNothingReachesTheScreen)
{
    zu_tvideostream* s = playerstream(320, 240);
    zu_tvideoplayer* p = zu_videostream_newplayer(s, 0);
    EXPECT_EQ(zu_videostream_streamplayer(p), 1);
    EXPECT_EQ(zu_test_screenword(160, 144), kPlayerMarker);
    zu_videostream_freeplayer(p);
    zu_videostream_free(s);
    EXPECT_EQ(zu_videostream_newplayer(nullptr, 2), nullptr);
    EXPECT_EQ(zu_videostream_streamplayer(nullptr), 0);
    zu_videostream_runplayer(nullptr);
    zu_videostream_freeplayer(nullptr);
    // A closed stream has neither picture nor sound.
    s = zu_videostream_new();
    EXPECT_EQ(zu_videostream_newplayer(s, 2), nullptr);
    zu_videostream_free(s);
}

// ---- pacing ----

TEST_F(VideoPlayer, TheFrameTimerShowsADueFrameAndKeepsTheRest)
{
    // 25 frames a second: a frame every 40 ms of frame time.
    const struct {
        float timer;
        int32_t shown;
        int32_t kept;
    } steps[] = {
        {100.0f, 1, 20}, {10.0f, 0, 30}, {9.0f, 0, 39}, {1.0f, 1, 0}, {39.0f, 0, 39}, {81.0f, 1, 0},
    };
    zu_tvideostream* s = playerstream(320, 240, 25);
    zu_tvideoplayer* p = zu_videostream_newplayer(s, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->time, 40);
    p->time = 0;
    for (const auto& st : steps) {
        SCOPED_TRACE(st.timer);
        zu_sys_forcetimer(st.timer);
        EXPECT_EQ(zu_videostream_streamplayer(p), st.shown);
        EXPECT_EQ(p->time, st.kept);
    }
    zu_videostream_freeplayer(p);
    // A stream without a frame rate is never due on the timer; above 1000
    // frames a second every millisecond is.
    s->framepersecond = 0;
    p = zu_videostream_newplayer(s, 0);
    zu_sys_forcetimer(5000.0f);
    EXPECT_EQ(zu_videostream_streamplayer(p), 0);
    zu_videostream_freeplayer(p);
    s->framepersecond = 2000;
    p = zu_videostream_newplayer(s, 0);
    p->time = 0;
    zu_sys_forcetimer(1.0f);
    EXPECT_EQ(zu_videostream_streamplayer(p), 1);
    zu_videostream_freeplayer(p);
    zu_videostream_free(s);
}

TEST_F(VideoPlayer, ASeparateVoiceSetsThePaceAtTwoUnitsASample)
{
    for (int32_t stereo : {0, 1}) {
        SCOPED_TRACE(stereo);
        zu_tvideostream* s = playerstream(320, 240, 25);
        zu_tvideoplayer* p = zu_videostream_newplayer(s, 0);
        ASSERT_NE(p, nullptr);
        zu_tsound* sound = soundrig::sinesound("intro", 22050);
        s->sound = sound;
        s->currentframe = 10;
        const int32_t voice = zu_sound_playvoice2d(sound, 255, 256, 0, 2);
        ASSERT_GE(voice, 0);
        sound->stereo = stereo;  // the pace reads the voice and the rate alone
        s->playervoice = voice;
        zu_sys_forcetimer(1000.0f);  // the timer would show a frame at every step
        // The voice counts 44 units a millisecond (22,050 / 500); frame 10 is
        // due at 400 ms, and 1000 x (p >> 1) / 22050 passes 400 at 402 ms.
        host::clockAdvance(401);
        const int32_t pos = zu_sound_getpos(voice);
        EXPECT_EQ(pos, 401 * 44);
        EXPECT_EQ(int64_t(1000.0 * (pos >> 1) / 22050), 400);
        EXPECT_EQ(zu_videostream_streamplayer(p), 0);
        EXPECT_EQ(p->time, 400);
        host::clockAdvance(1);
        EXPECT_EQ(zu_videostream_streamplayer(p), 1);
        zu_sound_stop(voice);
        zu_sound_free(sound);
        s->sound = nullptr;
        s->playervoice = -1;
        zu_videostream_freeplayer(p);
        zu_videostream_free(s);
    }
}

TEST_F(VideoPlayer, AVoiceWithoutPositionOrRateLeavesThePaceToTheTimer)
{
    zu_tvideostream* s = playerstream(320, 240, 25);
    zu_tvideoplayer* p = zu_videostream_newplayer(s, 0);
    zu_tsound* sound = soundrig::sinesound("intro", 22050);
    s->sound = sound;
    s->currentframe = 10;
    const int32_t voice = zu_sound_playvoice2d(sound, 255, 256, 0, 2);
    ASSERT_GE(voice, 0);
    s->playervoice = voice;
    // Position 0 (no time has passed): the timer decides.
    p->time = 0;
    zu_sys_forcetimer(40.0f);
    EXPECT_EQ(zu_sound_getpos(voice), 0);
    EXPECT_EQ(zu_videostream_streamplayer(p), 1);
    // A rate below 1 cannot time the voice: the timer again, no division.
    host::clockAdvance(100);
    sound->frequency = 0;
    p->time = 0;
    zu_sys_forcetimer(39.0f);
    EXPECT_EQ(zu_videostream_streamplayer(p), 0);
    zu_sys_forcetimer(1.0f);
    EXPECT_EQ(zu_videostream_streamplayer(p), 1);
    zu_sound_stop(voice);
    zu_sound_free(sound);
    s->sound = nullptr;
    s->playervoice = -1;
    zu_videostream_freeplayer(p);
    zu_videostream_free(s);
}

TEST_F(VideoPlayer, TheStreamsOwnSoundPacesThroughTheDoubleBuffer)
{
    zu_cppdriver::soundacceptdoublebuffer_for_test(1);
    zu_tvideostream* s = playerstream(320, 240, 25);
    playerownsound(s);
    zu_tvideoplayer* p = zu_videostream_newplayer(s, 0);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(s->sound, nullptr);
    EXPECT_EQ(s->soundfrequency, 22050);
    zu_sys_forcetimer(1000.0f);  // the timer plays no part
    EXPECT_EQ(zu_videostream_streamplayer(p), 1);  // the second half was free
    EXPECT_EQ(zu_videostream_streamplayer(p), 0);  // both full
    // The frame sound's bytes fill both halves: a half of 441 samples lasts 20 ms.
    host::clockAdvance(19);
    EXPECT_EQ(zu_videostream_streamplayer(p), 0);
    host::clockAdvance(1);
    EXPECT_EQ(zu_videostream_streamplayer(p), 1);
    zu_videostream_freeplayer(p);  // resets the double buffer
    EXPECT_EQ(zu_driver_soundwritedoublebuffer(s->sound->buffer, 255, 0), -1);
    zu_videostream_free(s);
}

TEST_F(VideoPlayer, ARefusedDoubleBufferDropsTheSoundAndASoundOnlyStreamGetsNoPlayer)
{
    // The console's answer: the sound goes, the pictures stay on the timer.
    zu_tvideostream* s = playerstream(320, 240, 25);
    playerownsound(s, 1);
    zu_tvideoplayer* p = zu_videostream_newplayer(s, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(s->sound, nullptr);
    EXPECT_EQ(s->soundfrequency, 0);
    EXPECT_EQ(p->time, 40);
    zu_videostream_freeplayer(p);
    zu_videostream_free(s);
    // Without pictures nothing is left to show or to time.
    s = zu_videostream_new();
    s->filemode = ZU_VIDEOSTREAM_READ;
    playerownsound(s);
    EXPECT_EQ(zu_videostream_newplayer(s, ZU_VIDEOPLAYER_DRAW), nullptr);
    EXPECT_EQ(s->sound, nullptr);
    zu_videostream_free(s);
}

// ---- the modal run ----

TEST_F(VideoPlayer, ReleasingAHeldSkipKeyEndsTheRunUnlessSkippingIsOff)
{
    const struct {
        int32_t flags;
        int32_t holdat;  // 0: Enter held when the run starts; -1: Escape typed before it
        int32_t frames;
    } cases[] = {
        {ZU_VIDEOPLAYER_DRAW, 0, 5},
        {ZU_VIDEOPLAYER_DRAW | ZU_VIDEOPLAYER_NOSKIP, 0, 12},
        {ZU_VIDEOPLAYER_DRAW, 2, 5},  // pressed during the run
        {ZU_VIDEOPLAYER_DRAW, -1, 1},  // a typed key counts once
        {ZU_VIDEOPLAYER_DRAW | ZU_VIDEOPLAYER_NOSKIP, -1, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.flags << " " << c.holdat);
        zu_tvideostream* s = playerstream(320, 240, 25, 12);
        zu_tvideoplayer* p = zu_videostream_newplayer(s, c.flags);
        probe(s);
        g_playerprobe.holdat = c.holdat;
        g_playerprobe.releaseat = 5;
        if (c.holdat == 0) zu_keyboard_setkey(13, 1);
        if (c.holdat < 0) zu_keyboard_outkey(27);
        zu_sys_forcetimer(40.0f);
        zu_videostream_runplayer(p);
        EXPECT_EQ(g_playerprobe.frames, c.frames);
        zu_videostream_freeplayer(p);
        zu_videostream_free(s);
        unprobe();
    }
}

TEST_F(VideoPlayer, AZuvdStreamPlaysToItsLastFrameCentred)
{
    // Five 64 x 48 frames written at method 0, read back by the run.
    zu_tvideostream* w = zu_videostream_new();
    zu_videostream_setsizex(w, 64);
    zu_videostream_setsizey(w, 48);
    zu_videostream_setframepersecond(w, 25);
    zu_videostream_setvideocrunch(w, 0);
    ASSERT_EQ(zu_videostream_open(w, "clip.vid", ZU_VIDEOSTREAM_WRITE), 1);
    for (int32_t f = 0; f < 5; ++f) {
        playerpaint(zu_videostream_getbitmap(w), f);
        zu_videostream_write(w);
    }
    zu_videostream_close(w);
    zu_videostream_free(w);
    zu_tvideostream* s = zu_videostream_new();
    ASSERT_EQ(zu_videostream_open(s, "clip.vid", ZU_VIDEOSTREAM_READ), 1);
    ASSERT_EQ(zu_videostream_getnbframe(s), 5);
    zu_tvideoplayer* p = zu_videostream_newplayer(s, ZU_VIDEOPLAYER_DRAW);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->left, 288);
    EXPECT_EQ(p->top, 240);
    probe(nullptr);
    zu_sys_forcetimer(40.0f);
    zu_videostream_runplayer(p);
    EXPECT_EQ(g_playerprobe.frames, 5);
    EXPECT_EQ(s->currentframe, 4);
    // The last frame is on the screen as it was written.
    bool same = true;
    for (int32_t y = 0; y < 48; ++y)
        for (int32_t x = 0; x < 64; ++x) same = same && zu_test_screenword(288 + x, 240 + y) == playerword(x, y, 4);
    EXPECT_TRUE(same);
    EXPECT_EQ(zu_test_screenword(287, 240), kPlayerMarker);
    zu_videostream_freeplayer(p);
    zu_videostream_free(s);
}

TEST_F(VideoPlayer, ARunEndsWhenAReadFindsNoPicture)
{
    zu_tvideostream* s = playerstream(320, 240, 25, 100);
    s->videotype = ZU_VIDEOSTREAM_AVI;  // whose reads find no picture
    zu_tvideoplayer* p = zu_videostream_newplayer(s, ZU_VIDEOPLAYER_DRAW | ZU_VIDEOPLAYER_NOSKIP);
    probe(nullptr);
    zu_sys_forcetimer(40.0f);
    zu_videostream_runplayer(p);
    EXPECT_EQ(g_playerprobe.frames, 0);
    EXPECT_EQ(zu_test_screenword(160, 144), kPlayerMarker);
    zu_videostream_freeplayer(p);
    zu_videostream_free(s);
}

TEST_F(VideoPlayer, ARunThatNeverGetsAFrameEndsOnTheWatchdog)
{
    host::Config c = host::config();
    c.watchdogRounds = 50;
    host::setConfig(c);
    zu_tvideostream* s = playerstream(320, 240, 25, 100);
    zu_tvideoplayer* p = zu_videostream_newplayer(s, ZU_VIDEOPLAYER_NOSKIP);
    s->framepersecond = 0;  // never due
    try {
        zu_videostream_runplayer(p);
        ADD_FAILURE() << "the run did not end";
    } catch (const host::HaltError& e) {
        EXPECT_EQ(e.code, host::kHaltWatchdog);
    }
    // Frames that come keep re-arming it: 300 frames, 40 rounds apart.
    s->framepersecond = 25;
    s->nbframe = 300;
    probe(s);
    zu_sys_forcetimer(1.0f);
    zu_videostream_runplayer(p);
    EXPECT_EQ(g_playerprobe.frames, 300);
    zu_videostream_freeplayer(p);
    zu_videostream_free(s);
    host::configReset();
}

TEST_F(VideoPlayer, TheSeparateSoundPlaysOnAVoiceAndGoesAfterTheRun)
{
    soundrig::memoryfile("clip.snd", soundrig::soun(22050, std::vector<uint8_t>(8820, 0)));
    soundrig::memoryfile("other.snd", soundrig::soun(11025, std::vector<uint8_t>(8820, 0)));
    for (const char* audio : {"", "other.snd"}) {
        SCOPED_TRACE(audio);
        zu_tvideostream* s = playerstream(320, 240, 25, 6);
        zu_tvideoplayer* p = zu_videostream_newplayer(s, ZU_VIDEOPLAYER_NOSKIP);
        zu_videostream_setplayeraudiostream(p, audio);
        int32_t rate = 0;
        int32_t voice = -1;
        probe(s);
        // The flush sees the run's state.
        static zu_tvideostream* watched;
        static int32_t* seenrate;
        static int32_t* seenvoice;
        watched = s;
        seenrate = &rate;
        seenvoice = &voice;
        g_playerprobe.table.readinput = [] {
            if (watched->sound) *seenrate = watched->sound->frequency;
            *seenvoice = watched->playervoice;
        };
        zu_driver_setbackend(&g_playerprobe.table);
        zu_sys_forcetimer(10.0f);
        zu_videostream_runplayer(p);
        EXPECT_EQ(g_playerprobe.frames, 6);
        EXPECT_EQ(rate, audio[0] ? 11025 : 22050);
        EXPECT_GE(voice, 0);
        EXPECT_EQ(s->sound, nullptr);
        EXPECT_EQ(s->playervoice, -1);
        EXPECT_EQ(zu_sound_getstate(voice), 0);
        zu_videostream_freeplayer(p);
        zu_videostream_free(s);
        unprobe();
    }
    // A missing file leaves the pictures on the timer.
    zu_tvideostream* s = playerstream(320, 240, 25, 3);
    zu_tvideoplayer* p = zu_videostream_newplayer(s, ZU_VIDEOPLAYER_NOSKIP);
    zu_videostream_setplayeraudiostream(p, "missing.snd");
    probe(s);
    zu_sys_forcetimer(40.0f);
    zu_videostream_runplayer(p);
    EXPECT_EQ(g_playerprobe.frames, 3);
    EXPECT_EQ(s->playervoice, -1);
    zu_videostream_freeplayer(p);
    zu_videostream_free(s);
}

TEST_F(VideoPlayer, TheScreenAfterEachFrameOfARun)
{
    const struct {
        int32_t w, h, flags;
        std::array<uint64_t, 4> hashes;
    } cases[] = {
        {320, 240, ZU_VIDEOPLAYER_DRAW,
         {1712683438825793923ull, 15750556223534390147ull, 13195535487869389699ull, 273968795093444355ull}},
        {320, 240, ZU_VIDEOPLAYER_DRAW | ZU_VIDEOPLAYER_ZOOM,
         {3849747966993312515ull, 2500257678803424643ull, 349919160572977027ull, 18160256459527753603ull}},
        {800, 600, ZU_VIDEOPLAYER_DRAW,
         {15847385451257362179ull, 17663924397213208835ull, 4712194642417678723ull, 8189028338245951619ull}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " flags " << c.flags);
        zu_test_fillscreen(kPlayerMarker);
        zu_tvideostream* s = playerstream(c.w, c.h, 25, 4);
        zu_tvideoplayer* p = zu_videostream_newplayer(s, c.flags);
        probe(s);
        zu_sys_forcetimer(40.0f);
        zu_videostream_runplayer(p);
        ASSERT_EQ(g_playerprobe.hashes.size(), 4u);
        for (size_t i = 0; i < 4; ++i) EXPECT_EQ(g_playerprobe.hashes[i], c.hashes[i]) << i;
        zu_videostream_freeplayer(p);
        zu_videostream_free(s);
        unprobe();
    }
}

TEST_F(VideoPlayer, NothingIsLeftAfterFreeplayer)
{
    zu_cppdriver::soundacceptdoublebuffer_for_test(1);
    const int32_t before = zu_lowmem_getnbusedblock();
    zu_tvideostream* s = playerstream(320, 240, 25, 3);
    playerownsound(s);
    zu_tvideoplayer* p = zu_videostream_newplayer(s, ZU_VIDEOPLAYER_DRAW);
    ASSERT_NE(p, nullptr);
    EXPECT_GT(zu_lowmem_getnbusedblock(), before);
    probe(s);
    zu_sys_forcetimer(40.0f);
    zu_videostream_runplayer(p);
    zu_videostream_freeplayer(p);
    zu_videostream_close(s);
    zu_videostream_free(s);
    EXPECT_EQ(zu_lowmem_getnbusedblock(), before);
}

}  // namespace
