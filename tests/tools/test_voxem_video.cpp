// The movie entry on the virtual clock with the WAV sink: the game's call
// zooms a 320 x 240 movie and takes its sound from the file beside it, with
// frames following the voice; a screen-size movie is copied; the console's
// flags 5 play as 4; flag 8 cannot be skipped and a release skips; a.b.vid
// takes a.snd; without a sound file frames come on the 40 ms timer; a missing
// movie draws nothing; sounds cached before the call are gone after it; the
// video information lines, and nothing when cancelled; the two twins; the
// build's sample movies.
#include <filesystem>
#include <string>
#include <vector>

#include "zu_soundrig.h"
#include "host/host_clock.h"
#include "host/host_config.h"
#include "host/host_os.h"
#include "host/host_voice.h"
#include "host/host_wav.h"
#include "zu_bitmap.h"
#include "zu_driver.h"
#include "zu_driverbackend.h"
#include "zu_keyboard.h"
#include "zu_kos.h"
#include "zu_kosbinder.h"
#include "zu_lowmem.h"
#include "zu_plugin.h"
#include "zu_screen.h"
#include "zu_sound.h"
#include "zu_sys.h"
#include "zu_testpack.h"
#include "zu_testscreen.h"
#include "zu_videostream.h"
#include "zu_voxem.h"
#include "zu_winbox.h"

namespace {

constexpr uint16_t kMarker = 0xA55A;

uint16_t word(int32_t x, int32_t y, int32_t f) { return uint16_t(0x0100 * ((y + 3 * f) & 0xFF) + (x & 0xFF)); }

// A method-0 ZUVD movie of nbframe frames written through the stream writer
// into the work root (the file layer's current directory).
void writemovie(const char* name, int32_t w, int32_t h, int32_t nbframe)
{
    const std::filesystem::path dir = std::filesystem::path(name).parent_path();
    if (!dir.empty()) std::filesystem::create_directories(zu_test_tmpdir() / "work" / dir);
    zu_tvideostream* s = zu_videostream_new();
    zu_videostream_setsizex(s, w);
    zu_videostream_setsizey(s, h);
    zu_videostream_setframepersecond(s, 25);
    zu_videostream_setvideocrunch(s, 0);
    ASSERT_EQ(zu_videostream_open(s, name, ZU_VIDEOSTREAM_WRITE), 1) << name;
    zu_tbitmap* b = zu_videostream_getbitmap(s);
    for (int32_t f = 0; f < nbframe; ++f) {
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const uint16_t v = word(x, y, f);
                b->picture[2 * (y * w + x)] = uint8_t(v);
                b->picture[2 * (y * w + x) + 1] = uint8_t(v >> 8);
            }
        zu_videostream_write(s);
    }
    zu_videostream_close(s);
    zu_videostream_free(s);
}

// The sample sine (0.5 s at 32,000 Hz) as a SOUN file in the work root.
void writesound(const char* name)
{
    zu_test_writehostfile(zu_test_tmpdir() / "work" / name, soundrig::soun(32000, soundrig::sineimage()));
}

// What the run shows: every presented frame's time on the clock and the
// screen's top-left and bottom-right words; each pass moves the clock 5 ms
// and notes whether a voice plays. Enter is let go at a chosen frame.
struct Probe {
    zu_tdriverbackend table;
    const zu_tdriverbackend* console = nullptr;
    void (*flush)() = nullptr;
    void (*input)() = nullptr;
    std::vector<uint64_t> times;
    std::vector<uint16_t> first, last;
    int32_t releaseat = -1;
    bool voice = false;
};
Probe g_probe;

void probeflush()
{
    g_probe.times.push_back(host::clockMs());
    g_probe.first.push_back(zu_test_screenword(0, 0));
    g_probe.last.push_back(zu_test_screenword(639, 527));
    if (g_probe.flush) g_probe.flush();
    if (int32_t(g_probe.times.size()) == g_probe.releaseat) zu_keyboard_setkey(13, 0);
    host::clockAdvance(5);
}

void probeinput()
{
    if (g_probe.input) g_probe.input();
    if (host::voicesAcquired() > 0) g_probe.voice = true;
    host::clockAdvance(5);
}

class VoxemVideo : public ZuTest {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        soundrig::g_released = 0;
        host::Config c = host::config();
        c.wavPath = "movie.wav";
        host::setConfig(c);
        ASSERT_NE(zu_driver_start(nullptr, 1048576, nullptr), nullptr);
        zu_sound_init();
        zu_test_setscreen(640, 528);
        zu_test_fillscreen(kMarker);
        g_probe = Probe{};
        g_probe.console = zu_driver_getbackend();
        g_probe.table = *g_probe.console;
        g_probe.flush = g_probe.table.screenflush2d;
        g_probe.input = g_probe.table.readinput;
        g_probe.table.screenflush2d = probeflush;
        g_probe.table.readinput = probeinput;
        zu_driver_setbackend(&g_probe.table);
    }
    void TearDown() override
    {
        zu_driver_setbackend(g_probe.console);
        g_probe = Probe{};
        zu_winbox_answerclear();
        host::configReset();
        ZuTest::TearDown();
    }
    // The loudest sample of the mix the WAV sink wrote (the driver's stop
    // closes it).
    static int32_t wavpeak()
    {
        host::setHaltThrows(true);
        try {
            zu_driver_stop(nullptr);
        } catch (const host::HaltError&) {
        }
        const std::vector<uint8_t> bytes = zu_test_readhostfile(zu_test_tmpdir() / "work" / "movie.wav");
        host::WavData wav;
        if (!host::wavDecode(bytes.data(), bytes.size(), &wav)) return -1;
        int32_t peak = 0;
        for (int16_t x : wav.samples) peak = std::max(peak, std::abs(int32_t(x)));
        return peak;
    }
};

TEST_F(VoxemVideo, TheGamesCallZoomsTheMovieAndFollowsTheVoiceBesideIt)
{
    writemovie("movies/intro.vid", 320, 240, 10);
    writesound("movies/intro.snd");
    const uint64_t start = host::clockMs();
    zu_voxem::viewvideo("movies/intro.vid", "", 0, 0, 4);
    ASSERT_EQ(g_probe.times.size(), 10u);
    EXPECT_TRUE(g_probe.voice);
    for (size_t f = 0; f < 10; ++f) {
        SCOPED_TRACE(f);
        // Zoomed: the frame's corners on the screen's corners.
        EXPECT_EQ(g_probe.first[f], word(0, 0, int32_t(f)));
        EXPECT_EQ(g_probe.last[f], word(319, 239, int32_t(f)));
        // Frame f is read once the voice has played past frame f - 1's
        // time, (f - 1) x 40 ms, and soon after.
        const uint64_t at = g_probe.times[f] - start;
        if (f > 0) {
            EXPECT_GT(at, 40 * (f - 1));
            EXPECT_LE(at, 40 * (f - 1) + 20);
        }
    }
    EXPECT_EQ(zu_sound_getcachesize(), 0);
    EXPECT_EQ(host::voicesAcquired(), 0);
    EXPECT_GT(wavpeak(), 1000);
}

TEST_F(VoxemVideo, AScreenSizeMovieIsCopiedAndTheConsolesFlagsPlayAsTheGames)
{
    writemovie("full.vid", 640, 528, 3);
    writemovie("small.vid", 320, 240, 3);
    // The screen after each frame, for flags 4 and 5 alike.
    for (const char* movie : {"full.vid", "small.vid"}) {
        std::vector<std::vector<uint16_t>> seen;
        for (int32_t flags : {4, 5}) {
            SCOPED_TRACE(testing::Message() << movie << " flags " << flags);
            zu_test_fillscreen(kMarker);
            g_probe.times.clear();
            g_probe.first.clear();
            g_probe.last.clear();
            zu_voxem_viewvideo(movie, "", -1, -1, flags);
            ASSERT_EQ(g_probe.times.size(), 3u);
            seen.push_back(g_probe.last);
            // The screen-size movie's last frame lies on the screen as
            // written; the small one's fills it.
            bool same = true;
            for (int32_t y = 0; y < 528; y += 7)
                for (int32_t x = 0; x < 640; x += 3) {
                    same = same && zu_test_screenword(x, y) == word(x, y, 2);
                }
            if (std::string(movie) == "full.vid") EXPECT_TRUE(same);
            else EXPECT_EQ(g_probe.last.back(), word(319, 239, 2));
        }
        EXPECT_EQ(seen[0], seen[1]) << movie;
    }
}

TEST_F(VoxemVideo, AReleaseSkipsUnlessFlagEightIsSet)
{
    writemovie("clip.vid", 64, 48, 12);
    const struct {
        int32_t flags;
        size_t frames;
    } cases[] = {{4, 3}, {4 | 8, 12}, {0, 3}, {8, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        zu_test_fillscreen(kMarker);
        g_probe.times.clear();
        g_probe.releaseat = 3;
        zu_keyboard_setkey(13, 1);
        zu_voxem_viewvideo("clip.vid", "", 0, 0, c.flags);
        EXPECT_EQ(g_probe.times.size(), c.frames);
        zu_keyboard_setkey(13, 0);
    }
    // Without flag 4 the small frame lies centred.
    EXPECT_EQ(zu_test_screenword(288, 240), word(0, 0, 11));
    EXPECT_EQ(zu_test_screenword(287, 240), kMarker);
}

TEST_F(VoxemVideo, TheDefaultSoundIsTheNameUpToTheFirstDotAndWithoutOneFramesComeOnTheTimer)
{
    writemovie("a.b.vid", 64, 48, 5);
    writesound("a.snd");
    writemovie("quiet.vid", 64, 48, 5);
    const struct {
        const char* movie;
        const char* sound;
        bool voice;
    } cases[] = {
        {"a.b.vid", "", true},           // a.snd
        {"quiet.vid", "", false},        // no quiet.snd: the timer
        {"quiet.vid", "a.snd", true},    // named
        {"a.b.vid", "missing.snd", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.movie << " " << c.sound);
        g_probe.times.clear();
        g_probe.voice = false;
        zu_voxem_viewvideo(c.movie, c.sound, 123, -45, 4);
        ASSERT_EQ(g_probe.times.size(), 5u);
        EXPECT_EQ(g_probe.voice, c.voice);
        // Silent, the frame timer keeps its remainder: 40 ms a frame on
        // average, each within the 5 ms steps of a pass.
        if (!c.voice) {
            for (size_t f = 1; f < 5; ++f) {
                EXPECT_GE(g_probe.times[f] - g_probe.times[f - 1], 35u) << f;
                EXPECT_LE(g_probe.times[f] - g_probe.times[f - 1], 45u) << f;
            }
            EXPECT_NEAR(double(g_probe.times[4] - g_probe.times[0]), 160.0, 10.0);
        }
    }
}

TEST_F(VoxemVideo, AMissingMovieDrawsNothingAndCachedSoundsAreGone)
{
    // Once through, so that the sound module stands as a call leaves it.
    zu_voxem_viewvideo("missing.vid", "", 0, 0, 4);
    const int32_t blocks = zu_lowmem_getnbusedblock();
    // Started again with a sound in its cache: the call's init releases the
    // old state, its reset the new one.
    zu_sound_init();
    soundrig::fill(0, "cached", 1, soundrig::counted("cached"));
    ASSERT_EQ(soundrig::cached("cached"), 0);
    zu_voxem_viewvideo("missing.vid", "", 0, 0, 4);
    EXPECT_EQ(soundrig::g_released, 1);
    EXPECT_EQ(zu_sound_getcachesize(), 0);
    EXPECT_EQ(zu_lowmem_getnbusedblock(), blocks);
    EXPECT_TRUE(g_probe.times.empty());
    EXPECT_EQ(zu_test_screenword(0, 0), kMarker);
    EXPECT_EQ(zu_test_screenword(320, 264), kMarker);
    // A null path or sound name plays nothing either.
    zu_voxem_viewvideo(nullptr, nullptr, 0, 0, 4);
    EXPECT_TRUE(g_probe.times.empty());
}

TEST_F(VoxemVideo, TheTwinsReadTheirArgumentsByIndex)
{
    writemovie("clip.vid", 64, 48, 4);
    size_t count = 0;
    const zu_tkosbinding* rows = zu_voxem_videobindings(&count);
    ASSERT_EQ(count, 2u);
    EXPECT_STREQ(rows[0].name, "zu_voxem_viewvideo");
    EXPECT_STREQ(rows[0].params, "ssiii");
    EXPECT_STREQ(rows[1].name, "zu_voxem_printvideoinfo");
    zu_plugin_callbacksetvoidparameter(0, const_cast<char*>("clip.vid"));
    zu_plugin_callbacksetvoidparameter(1, const_cast<char*>(""));
    zu_plugin_callbacksetintparameter(2, -1);
    zu_plugin_callbacksetintparameter(3, -1);
    zu_plugin_callbacksetintparameter(4, 8);
    zu_kos_pluginargumentbegin();
    EXPECT_EQ(zu_gvoxem_viewvideo(), 0);
    zu_kos_pluginargumentend();
    EXPECT_EQ(g_probe.times.size(), 4u);
    EXPECT_EQ(zu_test_screenword(288, 240), word(0, 0, 3));
}

TEST_F(VoxemVideo, TheSampleMoviesPlayFromTheirPaths)
{
    // The build's sample movies (tools/mediagen), copied into the work root.
    std::filesystem::create_directories(zu_test_tmpdir() / "work" / "movies");
    for (const char* name : {"intro.vid", "intro.snd", "screen.vid", "silent.vid"})
        zu_test_writehostfile(zu_test_tmpdir() / "work" / "movies" / name,
                              zu_test_readhostfile(std::string(ZU_SAMPLE_DATA_DIR) + "/videos/mediagen/movies/" + name));
    const struct {
        const char* movie;
        size_t frames;
        bool voice;
    } cases[] = {{"movies/intro.vid", 10, true}, {"movies/screen.vid", 5, false}, {"movies/silent.vid", 5, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.movie);
        g_probe.times.clear();
        g_probe.voice = false;
        zu_voxem::viewvideo(c.movie, "", 0, 0, 4);
        EXPECT_EQ(g_probe.times.size(), c.frames);
        EXPECT_EQ(g_probe.voice, c.voice);
    }
}

class VoxemVideoInfo : public VoxemVideo {
protected:
    void SetUp() override
    {
        VoxemVideo::SetUp();
        ASSERT_EQ(zu_test_installtoolkit(), 0);
    }
    static std::vector<std::string> history()
    {
        std::vector<std::string> lines;
        for (int32_t i = 0; i < zu_winbox_getconsolnbline(); ++i) {
            char b[80] = {};
            zu_winbox_getconsolline(i, b, nullptr);
            lines.push_back(b);
        }
        return lines;
    }
};

TEST_F(VoxemVideoInfo, TheLinesGoToTheConsoleAndNothingWhenCancelledOrUnread)
{
    writemovie("movies/intro.vid", 320, 240, 7);
    const std::vector<std::string> before = history();
    // Cancelled, a file that does not open: no line, and the console window's
    // answer stays queued.
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FILE, -1, nullptr);
    zu_voxem_printvideoinfo();
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FILE, 0, "missing.vid");
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_CONSOL, 0, "");
    zu_voxem_printvideoinfo();
    EXPECT_EQ(history(), before);
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_CONSOL), 1);
    // Chosen: the lines, then the console window (its queued answer).
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FILE, 0, "movies/intro.vid");
    zu_voxem_printvideoinfo();
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_CONSOL), 0);
    const std::vector<std::string> after = history();
    const std::vector<std::string> expected = {
        "", "Video informations:", "Name: intro", "Nbframe: 7", "Framepersecond: 25", "Sizex: 320", "Sizey: 240",
        "Frequency: 0", "Stereo: 0"};
    ASSERT_GE(after.size(), expected.size());
    const std::vector<std::string> tail(after.end() - std::ptrdiff_t(expected.size()), after.end());
    EXPECT_EQ(tail, expected);
    // The twin: the same run.
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FILE, 0, "movies/intro.vid");
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_CONSOL, 0, "");
    zu_kos_pluginargumentbegin();
    EXPECT_EQ(zu_gvoxem_printvideoinfo(), 0);
    zu_kos_pluginargumentend();
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_FILE), 0);
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_CONSOL), 0);
    const std::vector<std::string> again = history();
    EXPECT_EQ(std::vector<std::string>(again.end() - std::ptrdiff_t(expected.size()), again.end()), expected);
}

}  // namespace
