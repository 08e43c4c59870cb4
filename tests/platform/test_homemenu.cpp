// The HOME menu: opening, its choices, the sounds around it, its files.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "host/host_home.h"
#include "host/host_remote.h"
#include "host/host_system.h"
#include "zu_inputrig.h"
#include "zu_file.h"
#include "zu_lowmem.h"
#include "zu_sound.h"
#include "zu_testfiles.h"

namespace {

uint32_t g_panel = 0;
int g_menuFrames = 0;

// What the sounds were at each frame the menu or its fade-in presented.
struct SoundFrame {
    bool menu;
    int32_t volume2, state2, state4, state6;
};
std::vector<SoundFrame> g_soundFrames;

void watchSounds()
{
    g_soundFrames.push_back({host::homeIsOpen(), zu_sound_getvolume(2), zu_sound_getstate(2), zu_sound_getstate(4),
                             zu_sound_getstate(6)});
}

// Watches the frames the menu presents (the hook replaces the remote step).
void watchMenu()
{
    if (!host::homeIsOpen()) return;
    ++g_menuFrames;
    const auto& rgb = host::sinkLastFrame();
    const size_t centre = (size_t(host::sinkHeight() / 2) * size_t(host::sinkWidth()) + size_t(host::sinkWidth() / 2)) * 3;
    if (centre + 2 < rgb.size()) g_panel = uint32_t(rgb[centre]) << 16 | uint32_t(rgb[centre + 1]) << 8 | rgb[centre + 2];
}

class HomeMenu : public InputRig {
protected:
    void SetUp() override
    {
        InputRig::SetUp();
        g_panel = 0;
        g_menuFrames = 0;
    }

    // The sample data authored by the project's tools as the disc root.
    static void sampleDisc()
    {
        host::Config c = host::config();
        c.discRoot = ZU_SAMPLE_DATA_DIR;
        host::setConfig(c);
    }

    static std::string text(const void* block, size_t n)
    {
        return block ? std::string(static_cast<const char*>(block), n) : std::string("<null>");
    }
};

TEST_F(HomeMenu, AHomePressOpensItAndItsChoiceEndsIt)
{
    struct Case {
        const char* choice;  // timeline word, or "" for the headless default
        int halt;            // -1: back to the game
    } cases[] = {{"game", -1}, {"", -1}, {"menu", host::kHaltMenu}, {"restart", host::kHaltRestart}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        zu_test_resetall();
        boot();
        zu_driver_extsetint(73, 0);
        zu_driver_extsetint(70, 6);
        std::string events = frameAt(2) + " press 0 home\n";
        if (*c.choice) events += frameAt(12) + " home " + c.choice + "\n";
        timeline(events);
        const uint64_t before = host::sinkFrameCount();
        const int code = haltCode([] { frames(3); });
        EXPECT_EQ(code, c.halt);
        EXPECT_EQ(host::homeOpenCount(), 1u);
        if (c.halt != -1) continue;
        EXPECT_EQ(host::homeSteps(), *c.choice ? 11u : 120u);  // opened in frame 2, its steps present frames 3 on
        EXPECT_FALSE(host::homeIsOpen());
        EXPECT_FALSE(host::homeSoundIsUp());
        EXPECT_EQ(driver().homemenustate, 0);
        EXPECT_EQ(zu_driver_extgetint(73), 0);  // restored
        EXPECT_EQ(zu_driver_extgetint(70), 6);
        EXPECT_GT(host::sinkFrameCount(), before + host::homeSteps());
        EXPECT_EQ(driver().homedata.work, nullptr);
    }
}

TEST_F(HomeMenu, ForbiddenOpenOrDuringADiscErrorAPressDoesNothing)
{
    boot();
    zu_driver_extsetint(67, 0);
    timeline(frameAt(1) + " press 0 home\n" + frameAt(3) + " press 0 home\n" + frameAt(4) + " home game\n");
    frames(2);
    EXPECT_EQ(host::homeOpenCount(), 0u);
    zu_driver_extsetint(67, 1);
    frames(2);
    EXPECT_EQ(host::homeOpenCount(), 1u);
    driver().discerrorguard = 1;
    zu_driver_homemenu();
    driver().discerrorguard = 0;
    EXPECT_EQ(host::homeOpenCount(), 1u);
    // A HOME press inside the menu does not open it again.
    const uint64_t now = host::sinkFrameCount();
    timeline("f" + std::to_string(now + 3) + " press 0 home\nf" + std::to_string(now + 5) + " press 0 home\nf" +
             std::to_string(now + 8) + " home game\n");
    zu_driver_homemenu();
    EXPECT_EQ(host::homeOpenCount(), 2u);
}

TEST_F(HomeMenu, TheMenuIsDrawnOverTheGame)
{
    boot();
    zu_driver_extsetvoid(51, reinterpret_cast<void*>(&watchMenu));
    host::homeChoose(host::kHomeBackToGame);
    zu_driver_homemenu();
    EXPECT_EQ(g_menuFrames, 0);  // a choice waiting: the first step ends it before a draw
    timeline("t" + std::to_string(host::clockMs() + 200) + " home game\n");
    zu_driver_homemenu();
    EXPECT_EQ(g_menuFrames, 10);  // 20 ms frames until the choice at 200 ms
    EXPECT_EQ(g_panel, 0xC8C8D8u);  // the overlay's panel
}

TEST_F(HomeMenu, SoundsFadeOutAndComeBack)
{
    boot();  // PAL: the menu's frames wait for the retrace, 20 ms each
    // Voices 2 and 4 playing, 6 paused, the others free: looping samples on
    // the driver's voices, through the sound module.
    zu_sound_init();
    const std::vector<uint8_t> image = zu_test_readhostfile(std::string(ZU_SAMPLE_DATA_DIR) + "/sounds/sine440.dsp");
    zu_tsound* sine = zu_sound_create("sine", 32000, 0, int32_t(image.size() + 1) / 2);
    ASSERT_NE(sine, nullptr);
    std::memcpy(zu_sound_getbuffer(sine), image.data(), image.size());
    const struct {
        int32_t volume, pitch, panning;
    } voices[7] = {{1, 256, 0}, {1, 256, 0}, {255, 7, 64}, {1, 256, 0}, {100, 0, 0}, {1, 256, 0}, {200, 256, 0}};
    for (int32_t v = 0; v < 7; ++v)
        ASSERT_EQ(zu_sound_playvoice2d(sine, voices[v].volume, voices[v].pitch, voices[v].panning, ZU_SOUND_LOOP), v);
    for (int32_t v : {0, 1, 3, 5}) zu_sound_stop(v);
    zu_sound_pause(6);
    frame(16);
    g_soundFrames.clear();
    zu_driver_extsetvoid(51, reinterpret_cast<void*>(&watchSounds));
    timeline("t" + std::to_string(host::clockMs() + 1000) + " home game\n");
    const uint32_t start = host::clockMs();
    zu_driver_homemenu();

    std::vector<SoundFrame> menu;
    for (const SoundFrame& f : g_soundFrames)
        if (f.menu) menu.push_back(f);
    // The first step uses the last frame's 16 ms: 255 - 16 = 239, low six bits cleared.
    ASSERT_GE(menu.size(), 14u);
    EXPECT_EQ(menu[0].volume2, 192);
    EXPECT_EQ(menu[1].volume2, 128);
    EXPECT_EQ(menu[3].volume2, 0);
    // 16 + 12 x 20 passes 255 on the 13th step, which pauses every voice.
    for (size_t i = 0; i < 12; ++i) EXPECT_EQ(menu[i].state2, ZU_SOUND_PLAYING) << i;
    for (size_t i = 12; i < menu.size(); ++i) {
        // Paused, voice 2 changes no more until it is resumed.
        EXPECT_EQ(menu[i].state2, ZU_SOUND_PAUSED) << i;
        EXPECT_EQ(menu[i].state4, ZU_SOUND_PAUSED) << i;
        EXPECT_EQ(menu[i].volume2, 0) << i;
    }
    for (const SoundFrame& f : menu) EXPECT_EQ(f.state6, ZU_SOUND_PAUSED);
    // Back: the voices that played resume, and end at their volume; the
    // paused one stays paused.
    EXPECT_EQ(zu_sound_getstate(2), ZU_SOUND_PLAYING);
    EXPECT_EQ(zu_sound_getstate(4), ZU_SOUND_PLAYING);
    EXPECT_EQ(zu_sound_getstate(6), ZU_SOUND_PAUSED);
    EXPECT_EQ(zu_sound_getvolume(2), 255);
    EXPECT_EQ(zu_sound_getpitch(2), 7);
    EXPECT_EQ(zu_sound_getpanning(2), 64);
    EXPECT_EQ(zu_sound_getvolume(4), 100);
    EXPECT_EQ(zu_sound_getpitch(4), 0);
    EXPECT_EQ(zu_sound_getvolume(6), 200);
    for (int32_t v : {0, 1, 3, 5}) EXPECT_EQ(zu_sound_getstate(v), ZU_SOUND_FREE);
    // About 256 ms of fading back in after the choice at 1000 ms.
    const uint32_t total = host::clockMs() - start;
    EXPECT_GE(total, 1000u + 256u);
    EXPECT_LE(total, 1000u + 256u + 60u);
    zu_sound_free(sine);
}

TEST_F(HomeMenu, FilesArePreloadedOnceOrReadAtEachOpening)
{
    boot();
    sampleDisc();
    // Not preloaded: each opening reads the layout of the language and
    // "hbm/home.csv", and gives every block back (the first opening also sets
    // up the allocator's small-block pools).
    timeline("f0 home game\n");
    zu_driver_homemenu();
    const int32_t blocks = zu_lowmem_getnbusedblock();
    timeline("f0 home game\n");
    zu_driver_homemenu();
    EXPECT_EQ(text(host::homeData().layout, 19), std::string("ZARChomeBtn\0ENG\0\0\0\0", 19));
    EXPECT_EQ(host::homeData().region, 1);
    EXPECT_EQ(text(host::homeData().messages, 7), "id,text");
    EXPECT_EQ(host::homeData().configSize, 56u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(host::homeData().config) % 32, 0u);
    EXPECT_EQ(host::homeData().workSize, 524288u);
    EXPECT_FLOAT_EQ(host::homeData().frameFactor, 1.2f);  // interlaced PAL
    EXPECT_EQ(zu_lowmem_getnbusedblock(), blocks);

    // Preloaded: the message file without the save entry unless asked; the
    // menu then reads nothing.
    struct Case {
        int32_t saveEntry;
        const char* lastLine;
    } cases[] = {{0, "reset,Reset\n"}, {1, "save,Progress not saved will be lost.\n"}};
    for (const Case& c : cases) {
        zu_driver_extsetint(68, c.saveEntry);
        zu_driver_extsetint(69, 1);
        ASSERT_TRUE(driver().flags & zu_cppdriver::flagHomePreloaded);
        const void* messages = driver().homedata.messages;
        const int32_t size = zu_file_getsize(c.saveEntry ? "hbm/home.csv" : "hbm/home_nosave.csv");
        const std::string all = text(messages, size_t(size));
        EXPECT_EQ(all.substr(all.size() - std::strlen(c.lastLine)), c.lastLine);
        zu_driver_extsetint(69, 1);  // a second preload does nothing
        EXPECT_EQ(driver().homedata.messages, messages);
        host::Config cfg = host::config();
        cfg.discRoot = (zu_test_tmpdir() / "disc").string();  // nothing on the disc now
        host::setConfig(cfg);
        timeline("f0 home game\n");
        zu_driver_homemenu();
        EXPECT_EQ(host::homeData().messages, messages);
        EXPECT_NE(driver().homesoundarchive, nullptr);
        zu_driver_extsetint(69, 0);
        EXPECT_FALSE(driver().flags & zu_cppdriver::flagHomePreloaded);
        EXPECT_EQ(driver().homedata.messages, nullptr);
        zu_driver_extsetint(69, 0);  // a release without a load does nothing
        EXPECT_EQ(zu_lowmem_getnbusedblock(), blocks);
        sampleDisc();
    }

    // A language without a layout of its own: the first, region 0.
    host::settingsSetLanguage(host::Language::kSimplifiedChinese);
    timeline("f0 home game\n");
    zu_driver_homemenu();
    EXPECT_EQ(text(host::homeData().layout, 15), std::string("ZARChomeBtn\0JPN", 15));
    EXPECT_EQ(host::homeData().region, 0);
}

TEST_F(HomeMenu, CountsItsFramesOnTheWatchdog)
{
    setWatchdog(30);  // fewer rounds than the overlay's own 120-frame way out
    boot();
    EXPECT_EQ(haltCode([] { zu_driver_homemenu(); }), host::kHaltWatchdog);
    EXPECT_EQ(host::homeSteps(), 30u);
}

TEST_F(HomeMenu, ResetWhileTheMenuIsShownBlacksItOutIntoARestart)
{
    boot();
    timeline("t" + std::to_string(host::clockMs() + 200) + " reset\n");
    EXPECT_EQ(haltCode([] { zu_driver_homemenu(); }), host::kHaltRestart);
    EXPECT_LT(host::homeSteps(), 20u);
}

}  // namespace
