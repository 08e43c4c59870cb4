// Host HOME overlay: how it ends, what it draws, what it keeps.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "host/host_home.h"
#include "host/host_video.h"
#include "zu_testfixture.h"

namespace {

class HostHome : public ZuTest {
protected:
    static constexpr int32_t kW = 64, kH = 48;
    std::vector<uint16_t> m_shown = std::vector<uint16_t>(size_t(host::displayStride(kW)) * kH);

    void SetUp() override
    {
        ZuTest::SetUp();
        host::gfxSetEfbSize(kW, kH);
        host::videoConfigure(kW, kH);
        host::videoSetBlack(false);
    }

    // Presents a frame of one RGB565 colour.
    void present(uint16_t colour)
    {
        for (auto& p : m_shown) p = colour;
        host::videoSetNextBuffer(m_shown.data());
        host::videoFlush();
    }

    static int32_t stepsUntilEnd(int32_t* choice)
    {
        int32_t steps = 0;
        for (;;) {
            ++steps;
            *choice = host::homeCalc(nullptr, 0);
            if (*choice != host::kHomeStillOpen || steps > 1000) return steps;
        }
    }
};

TEST_F(HostHome, EndsByChoiceBlackOutOrTheHeadlessDefault)
{
    struct Case {
        const char* what;
        void (*before)();
        int32_t steps;
        int32_t choice;
    } cases[] = {
        {"nothing chooses", [] {}, 120, host::kHomeBackToGame},
        {"the system menu", [] { host::homeChoose(host::kHomeSystemMenu); }, 1, host::kHomeSystemMenu},
        {"a restart", [] { host::homeChoose(3); }, 1, 3},
        {"a black-out", [] { host::homeStartBlackOut(); }, 1, host::kHomeRestart},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host::homeCreate(host::HomeData{});
        c.before();
        int32_t choice = -9;
        EXPECT_EQ(stepsUntilEnd(&choice), c.steps);
        EXPECT_EQ(choice, c.choice);
        EXPECT_EQ(host::homeSelectedButton(), c.choice);
        host::homeDelete();
    }
    // A choice made while no overlay is open waits for the next one; a closed
    // overlay stays "still open" to a stray step.
    host::homeChoose(host::kHomeRestart);
    EXPECT_EQ(host::homeCalc(nullptr, 0), host::kHomeStillOpen);
    host::homeCreate(host::HomeData{});
    EXPECT_EQ(host::homeCalc(nullptr, 0), host::kHomeRestart);
    EXPECT_EQ(host::homeOpenCount(), 5u);
}

TEST_F(HostHome, DrawsTheDarkenedFrameUnderAPanel)
{
    host::homeDraw();  // nothing open: nothing drawn
    EXPECT_EQ(host::gfxPeekArgb(0, 0), 0u);

    present(0xF800);  // pure red on screen
    host::homeCreate(host::HomeData{});
    host::homeDraw();
    EXPECT_EQ(host::gfxPeekArgb(0, 0), 0xFF7C0030u);  // half of 0xF8 red, blue tint 48
    EXPECT_EQ(host::gfxPeekArgb(kW / 4, kH / 4), 0xFFC8C8D8u);  // the panel's corner
    EXPECT_EQ(host::gfxPeekArgb(kW / 4 + kW / 16, kH / 4 + kH / 16), 0xFF2878E8u);  // the first choice bar
    host::homeDelete();

    host::videoReset();  // no frame presented yet: a dark blue background
    host::gfxSetEfbSize(kW, kH);
    host::videoConfigure(kW, kH);
    host::homeCreate(host::HomeData{});
    host::homeDraw();
    EXPECT_EQ(host::gfxPeekArgb(1, 1), 0xFF000030u);
}

// On the game's screen each choice bar carries its label in white, the
// longest ("BACK TO THE GAME") widest; nothing else is white. A bar too
// small for its label (the small frame above) shows none.
TEST_F(HostHome, LabelsItsBars)
{
    constexpr int32_t w = 640, h = 528;
    host::gfxSetEfbSize(w, h);
    host::videoConfigure(w, h);
    host::homeCreate(host::HomeData{});
    host::homeDraw();
    const int32_t px = w / 4, py = h / 4, pw = w / 2, ph = h / 2;
    int32_t outside = 0;
    int32_t inside[3] = {};
    int32_t left[3] = {w, w, w}, right[3] = {-1, -1, -1};
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            if (host::gfxPeekArgb(x, y) != 0xFFFFFFFFu) continue;
            int32_t bar = -1;
            for (int32_t b = 0; b < 3; ++b) {
                const int32_t by = py + ph / 8 + b * (ph / 4);
                if (y >= by && y < by + ph / 8 && x >= px + pw / 8 && x < px + pw - pw / 8) bar = b;
            }
            if (bar < 0) {
                ++outside;
                continue;
            }
            ++inside[bar];
            left[bar] = std::min(left[bar], x);
            right[bar] = std::max(right[bar], x);
        }
    host::homeDelete();
    EXPECT_EQ(outside, 0);
    for (const int32_t n : inside) EXPECT_GT(n, 100);
    EXPECT_GT(right[0] - left[0], right[1] - left[1]);
    EXPECT_GT(right[1] - left[1], right[2] - left[2]);
    // Centred: as much room on either side (within a pixel).
    for (int32_t b = 0; b < 3; ++b) EXPECT_LE(std::abs((left[b] - (px + pw / 8)) - (px + pw - pw / 8 - 1 - right[b])), 1) << b;

    host::gfxSetEfbSize(kW, kH);
    host::videoConfigure(kW, kH);
    host::homeCreate(host::HomeData{});
    host::homeDraw();
    for (int32_t y = 0; y < kH; ++y)
        for (int32_t x = 0; x < kW; ++x) EXPECT_NE(host::gfxPeekArgb(x, y), 0xFFFFFFFFu) << x << ", " << y;
    host::homeDelete();
}

TEST_F(HostHome, KeepsWhatTheBackEndHandsOver)
{
    int layout = 0;
    host::HomeData data{};
    data.layout = &layout;
    data.region = 3;
    data.frameFactor = 1.2f;
    host::homeCreate(data);
    EXPECT_TRUE(host::homeIsOpen());
    EXPECT_FALSE(host::homeInitialised());
    host::homeInit();
    host::homeSetAdjust(true);
    int work = 0;
    host::homeCreateSound(&layout, &work, 100096);
    host::homeUpdateSound();
    host::RemoteSample sample{};
    const host::HomeController pads[4] = {{&sample, 1, 0, 0}, {nullptr, 0, 0, 0}, {&sample, 0, 0, 0}, {}};
    EXPECT_EQ(host::homeCalc(pads, 4), host::kHomeStillOpen);
    EXPECT_EQ(host::homeRemotesSeen(), 2);
    EXPECT_EQ(host::homeData().layout, &layout);
    EXPECT_EQ(host::homeData().region, 3);
    EXPECT_TRUE(host::homeInitialised());
    EXPECT_TRUE(host::homeAdjust());
    EXPECT_TRUE(host::homeSoundIsUp());
    EXPECT_EQ(host::homeSoundUpdates(), 1u);
    EXPECT_EQ(host::homeSteps(), 1u);
    host::homeDelete();
    host::homeDeleteSound();
    EXPECT_FALSE(host::homeIsOpen());
    EXPECT_FALSE(host::homeSoundIsUp());
}

}  // namespace
