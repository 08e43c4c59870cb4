// The start-up strap screens: pictures by mode and language, fade and show
// times, skipping, and the modes refused.
#include <stdexcept>
#include <string>
#include <vector>

#include "host/host_debug.h"
#include "host/host_system.h"
#include "zu_inputrig.h"
#include "zu_bitmap.h"

namespace {

const char* const kCells[] = {"japanese",     "english",     "german",       "french",       "spanish",
                              "italian",      "dutch",       "chinese",      "korean",       "usenglish",
                              "usfrench",     "usspanish",   "mp_japanese",  "mp_english",   "mp_german",
                              "mp_french",    "mp_spanish",  "mp_italian",   "mp_dutch",     "mp_chinese",
                              "mp_korean",    "mp_usenglish", "mp_usfrench", "mp_usspanish"};

// The colour of a cell's picture: red tells the cell, green and blue the picture.
uint32_t cellColour(int cell, bool second)
{
    return uint32_t(8 * (cell + 1)) << 16 | (second ? 0x00C800u : 0x0000C8u);
}

struct Seen {
    uint32_t ms;
    uint32_t rgb;       // the pixel at (4, 4)
    bool homeForbidden;
};
std::vector<Seen> g_seen;
uint32_t g_stopAfterMs = 0;  // the hook stops the screens once the clock passes it (0: never)
uint32_t g_longerMs = 0;     // the hook makes each frame last this much longer

struct Stop : std::runtime_error {
    Stop() : std::runtime_error("stop") {}
};

// Watches every frame presented (the hook replaces the remote step, so no
// button is ever seen).
void watch()
{
    const auto& rgb = host::sinkLastFrame();
    const size_t at = (size_t(4) * size_t(host::sinkWidth()) + 4) * 3;
    g_seen.push_back({host::clockMs(), uint32_t(rgb[at]) << 16 | uint32_t(rgb[at + 1]) << 8 | rgb[at + 2],
                      (ptr_tcppdriverglobal.flags & zu_cppdriver::flagHomeForbidden) != 0});
    if (g_stopAfterMs && host::clockMs() > g_stopAfterMs) throw Stop();
    host::clockAdvance(g_longerMs);
}

// Frames 30 ms longer that still read the remotes.
void slowRemoteFrames()
{
    ptr_tcppdriverglobal.inputhook = nullptr;
    zu_cppdriver::readjoystick();
    ptr_tcppdriverglobal.inputhook = &slowRemoteFrames;
    host::clockAdvance(30);
}

class Strap : public InputRig {
protected:
    void SetUp() override
    {
        InputRig::SetUp();
        g_seen.clear();
        g_stopAfterMs = 0;
        g_longerMs = 0;
    }

    // Boots with 20 ms frames (each flush waits for a PAL retrace) on a small
    // screen mode of the console's display buffers.
    void bootSmall()
    {
        boot();
        zu_driver_extsetint(73, 1);
        zu_screen_insertmode(160, 132, 16, 0, zu_screen_getmodebuffer1(0), zu_screen_getmodebuffer2(0), "wii");
        zu_screen_setmode(160, 132, 16, -1, "wii");
        ASSERT_EQ(zu_screen_getsizex(), 160);
    }

    // The picture pair of a cell, or of every cell.
    void bootWithPictures(const char* only = nullptr)
    {
        bootSmall();
        for (int i = 0; i < int(std::size(kCells)); ++i) {
            if (only && std::string(only) != kCells[i]) continue;
            for (bool second : {false, true}) {
                zu_tbitmap* b = zu_bitmap_create("strap", 8, 8, 32);
                const uint32_t c = cellColour(i, second);
                zu_bitmap_drawbox(b, 0, 0, 8, 8, 255, int32_t(c >> 16), int32_t((c >> 8) & 0xFF), int32_t(c & 0xFF), 0,
                                  255, 255, 255, 255);
                zu_bitmap_save(b, (std::string("wii/strap") + (second ? "b_" : "a_") + kCells[i] + ".bpk").c_str());
                zu_bitmap_free(b);
            }
        }
    }

    static void watchFrames() { zu_driver_extsetvoid(51, reinterpret_cast<void*>(&watch)); }

    // Runs the screens until the hook stops them, after ms milliseconds.
    static void runFor(int32_t mode, uint32_t ms)
    {
        g_stopAfterMs = host::clockMs() + ms;
        try {
            zu_driver_extsetint(71, mode);
        } catch (const Stop&) {
        }
    }
};

TEST_F(Strap, PicturesByModeAndLanguage)
{
    struct Case {
        int32_t mode;
        host::Language language;
        const char* cell;
    } cases[] = {
        {0, host::Language::kJapanese, "japanese"},
        {0, host::Language::kEnglish, "english"},
        {0, host::Language::kSimplifiedChinese, "chinese"},
        {0, host::Language::kTraditionalChinese, "chinese"},
        {2, host::Language::kTraditionalChinese, "mp_english"},
        {2, host::Language::kKorean, "mp_korean"},
        {1, host::Language::kFrench, "usfrench"},
        {1, host::Language::kGerman, "usenglish"},
        {3, host::Language::kSpanish, "mp_usspanish"},
        {3, host::Language::kDutch, "mp_usenglish"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        zu_test_resetall();
        g_seen.clear();
        bootWithPictures(c.cell);  // a wrong cell shows no picture at all
        host::settingsSetLanguage(c.language);
        watchFrames();
        g_longerMs = 80;
        runFor(c.mode, 600);  // past the fade-in: picture a at full strength
        int cell = 0;
        while (std::string(kCells[cell]) != c.cell) ++cell;
        ASSERT_FALSE(g_seen.empty());
        EXPECT_EQ(g_seen.back().rgb, cellColour(cell, false));
    }
}

TEST_F(Strap, FadesAndShowTimesOnTheClock)
{
    bootWithPictures("english");  // English, mode 0
    watchFrames();
    g_longerMs = 30;  // frames of 50 ms
    const uint32_t start = host::clockMs();
    zu_driver_extsetint(71, 0);
    const uint32_t a = cellColour(1, false), b = cellColour(1, true);
    // Fade-in: picture a modulated by t x 255 / 500, from black, brighter frame by frame.
    size_t first = 0;  // the first frame of a at full strength
    while (first < g_seen.size() && g_seen[first].rgb != a) ++first;
    ASSERT_GE(first, 10u);
    EXPECT_EQ(g_seen[0].rgb, 0u);
    for (size_t i = 1; i < first; ++i) EXPECT_GE(g_seen[i].rgb & 0xFF, g_seen[i - 1].rgb & 0xFF) << i;
    EXPECT_GT(g_seen[first - 1].rgb & 0xFF, 0xC8u * 8 / 10);
    EXPECT_LT(g_seen[first - 1].rgb & 0xFF, 0xC8u);
    const uint32_t shown = g_seen[first].ms - start;
    EXPECT_GE(shown, 500u);
    EXPECT_LT(shown, 500u + 50u + 50u);
    // The pictures: a, b, a, b for 5000 ms each.
    std::vector<uint32_t> changes;  // times the picture on screen changed to a full a or b
    uint32_t last = 0;
    for (const Seen& s : g_seen) {
        EXPECT_TRUE(s.homeForbidden) << s.ms;
        if ((s.rgb == a || s.rgb == b) && s.rgb != last) changes.push_back(s.ms - start);
        last = s.rgb;
    }
    EXPECT_EQ(changes, (std::vector<uint32_t>{shown, shown + 5000, shown + 10000, shown + 15000}));
    // b's last frame, 500 ms of fading out, then one black frame; HOME allowed again.
    EXPECT_EQ(host::clockMs() - start, shown + 15000 + 4950 + 500 + 50 + 30);
    EXPECT_EQ(g_seen.back().rgb, 0u);
    const uint32_t fading = g_seen[g_seen.size() - 2].rgb;  // the last fade-out frame: b at 26 / 255
    EXPECT_GT(fading & 0xFF00, 0u);
    EXPECT_LT(fading & 0xFF00, 0x2000u);
    EXPECT_FALSE(driver().flags & zu_cppdriver::flagHomeForbidden);
}

TEST_F(Strap, AButtonSkipsOnlyAfterTheFirst1200Ms)
{
    struct Case {
        const char* what;
        std::vector<std::pair<uint32_t, const char*>> events;  // ms after the start, command
        uint32_t total;
    } cases[] = {
        {"a press at 1300 ms of the first picture", {{500 + 1300, "press 0 a"}}, 500 + 1300 + 500 + 50},
        {"held until 1150 ms: not skipped; then a press in the second picture skips at once",
         {{500, "hold 0 a"}, {500 + 1150, "release 0 a"}, {500 + 5000 + 100, "press 0 b"}},
         500 + 5000 + 100 + 500 + 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zu_test_resetall();
        bootWithPictures("english");
        zu_driver_extsetvoid(51, reinterpret_cast<void*>(&slowRemoteFrames));  // 50 ms frames
        frame(30);
        const uint32_t start = host::clockMs();
        std::string events;
        for (const auto& [ms, command] : c.events) events += "t" + std::to_string(start + ms) + " " + command + "\n";
        timeline(events);
        zu_driver_extsetint(71, 0);
        // Seen at the first frame that reads the remotes after the event.
        EXPECT_GE(host::clockMs() - start, c.total);
        EXPECT_LE(host::clockMs() - start, c.total + 50 + 30);
    }
}

TEST_F(Strap, ModesOutsideZeroToThreeAreRefused)
{
    bootSmall();
    const uint64_t frames = host::sinkFrameCount();
    for (int32_t mode : {4, -1}) {
        host::debugClear();
        zu_driver_extsetint(71, mode);
        ASSERT_EQ(host::debugLines().size(), 1u);
        EXPECT_EQ(host::debugLines()[0], "zu_cppdriver::displaysplashscreen() error: mode " + std::to_string(mode) +
                                             " is not 0 to 3");
    }
    EXPECT_EQ(host::sinkFrameCount(), frames);
    EXPECT_FALSE(driver().flags & zu_cppdriver::flagHomeForbidden);
}

TEST_F(Strap, SamplePicturesOfTheProjectsTools)
{
    struct Case {
        int32_t mode;
        uint32_t background;  // the picture's background, as the screen keeps it
    } cases[] = {{0, 0x2858A8u}, {1, 0xA83030u}, {2, 0x288C58u}, {3, 0x906C18u}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        zu_test_resetall();
        g_seen.clear();
        bootSmall();
        host::Config cfg = host::config();
        cfg.discRoot = ZU_SAMPLE_DATA_DIR;
        host::setConfig(cfg);
        watchFrames();
        g_longerMs = 80;
        runFor(c.mode, 600);
        ASSERT_FALSE(g_seen.empty());
        EXPECT_EQ(g_seen.back().rgb, c.background);
    }
}

}  // namespace
