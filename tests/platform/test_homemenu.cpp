// The HOME menu: opening, its choices, the sounds around it, its files.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "host/host_home.h"
#include "host/host_remote.h"
#include "host/host_system.h"
#include "input_rig.h"
#include "zu_file.h"
#include "zu_lowmem.h"
#include "zu_sound.h"
#include "zu_sound_standin.h"

namespace {

uint32_t g_panel = 0;
int g_menuFrames = 0;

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
    zu_sound_standinsetvoice(2, ZU_SOUND_PLAYING, 255, 7, 64);
    zu_sound_standinsetvoice(4, ZU_SOUND_PLAYING, 100, 0, 0);
    zu_sound_standinsetvoice(6, ZU_SOUND_PAUSED, 200, 0, 0);
    frame(16);
    timeline("t" + std::to_string(host::clockMs() + 1000) + " home game\n");
    const uint32_t start = host::clockMs();
    zu_driver_homemenu();

    std::vector<std::string> voice2;
    size_t pauseAt = 0, resumeAt = 0;
    const auto& calls = zu_sound_standincalls();
    for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].rfind("update2d 2 ", 0) == 0) voice2.push_back(calls[i]);
        if (calls[i] == "pauseall") pauseAt = voice2.size();
        if (calls[i] == "resume 2") resumeAt = voice2.size();
    }
    // The first step uses the last frame's 16 ms: 255 - 16 = 239, low six bits cleared.
    ASSERT_GE(voice2.size(), 5u);
    EXPECT_EQ(voice2[0], "update2d 2 192 7 64");
    EXPECT_EQ(voice2[1], "update2d 2 128 7 64");
    EXPECT_EQ(voice2[3], "update2d 2 0 7 64");
    EXPECT_EQ(pauseAt, 13u);  // 16 + 12 x 20 passes 255 on the 13th step
    // Back: the voices that played resume, and end at their volume.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "resume 4"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "resume 6"), 0);
    EXPECT_EQ(resumeAt, pauseAt);  // paused, voice 2 changes no more until it is resumed
    EXPECT_EQ(calls.back(), "update2d 4 100 0 0");
    EXPECT_EQ(voice2.back(), "update2d 2 255 7 64");
    EXPECT_EQ(zu_sound_getstate(6), ZU_SOUND_PAUSED);
    // About 256 ms of fading back in after the choice at 1000 ms.
    const uint32_t total = host::clockMs() - start;
    EXPECT_GE(total, 1000u + 256u);
    EXPECT_LE(total, 1000u + 256u + 60u);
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
