// The platform error screens, run frame by frame through the driver's error
// loops: each code's message, the waiting icon of a disc being read, the
// callbacks dropped with the screen; the frames pinned by hash.
#include <set>
#include <string>
#include <vector>

#include "WGLoadingScreen.h"
#include "WGWiiError.h"
#include "host/host_errorloop.h"
#include "wgmedia_rig.h"
#include "zu_bitmap.h"
#include "zu_driver.h"

namespace wgwiierrortest {
namespace {

std::vector<uint8_t> discBytes(const char* name)
{
    return zu_test_readhostfile(std::string(ZU_DISC_DIR) + "/" + name);
}

class WGWiiErrorTest : public wgmediarig::MediaTest {
protected:
    void SetUp() override
    {
        wgmediarig::MediaTest::SetUp();
        // As the program sets them up: the loading screen's font and the
        // error screen's waiting icon.
        WGLoadingScreen* loading = zu_singleton<WGLoadingScreen>::getinstance();
        font = discBytes("bitmaps/Font_Lucida.bpk");
        description = discBytes("config/Font/Font_Lucida.cfgb");
        ASSERT_EQ(loading->LoadFont("Font_Lucida", 0, 1, font.data(), int32_t(font.size()), description.data(),
                                    int32_t(description.size())),
                  1);
        e = zu_singleton<WGWiiError>::getinstance();
        e->LoadAnimatedIcon();
        host::sinkKeepHashes(true);
    }

    // The frame one loop frame presents; 0 when it presented none.
    uint64_t loopFrame(host::ErrorLoopKind kind, int32_t code)
    {
        const uint64_t before = host::sinkFrameCount();
        EXPECT_TRUE(host::errorLoopRunFrame(kind, code));
        return host::sinkFrameCount() == before ? 0 : host::sinkLastHash();
    }

    uint64_t messageFrame(int32_t message)
    {
        e->PrintMessage(e->GetMessage(message), 1);
        return host::sinkLastHash();
    }

    WGWiiError* e = nullptr;
    std::vector<uint8_t> font, description;
};

// Every code the loops pass shows its message; other codes draw nothing.
TEST_F(WGWiiErrorTest, EveryCodeShowsItsText)
{
    for (int32_t i = 0; i < WGWiiError::kIconFrames; ++i) ASSERT_NE(e->GetIconFrame(i), nullptr) << i;
    const struct {
        host::ErrorLoopKind kind;
        int32_t code;
        int32_t message;  // -1: nothing drawn
        const char* id;
    } cases[] = {
        {host::kErrorLoopDisc, -1, 0, "ERDVDFAT"},   {host::kErrorLoopDisc, 4, 1, "ERDVDNOD"},
        {host::kErrorLoopDisc, 6, 2, "ERDVDWRD"},    {host::kErrorLoopDisc, 11, 3, "ERDVDRET"},
        {host::kErrorLoopRemote, -1, 4, "ERPADNOC"}, {host::kErrorLoopRemote, -3, 5, "ERPADTRA"},
        {host::kErrorLoopRemote, -4, 6, "ERPADINV"}, {host::kErrorLoopRemote, -7, 7, "ERPADCOR"},
        {host::kErrorLoopRemote, -16, 8, "ERPADNUD"}, {host::kErrorLoopFlash, -4, 11, "NAND_08"},
        {host::kErrorLoopFlash, -64, 12, "NAND_12"}, {host::kErrorLoopDisc, 0, -1, nullptr},
        {host::kErrorLoopDisc, 1, -1, nullptr},      {host::kErrorLoopRemote, -2, -1, nullptr},
        {host::kErrorLoopRemote, 0, -1, nullptr},    {host::kErrorLoopFlash, -15, -1, nullptr},
        {host::kErrorLoopFlash, 0, -1, nullptr},
    };
    std::set<uint64_t> screens;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.code));
        const uint64_t shown = loopFrame(c.kind, c.code);
        if (c.message < 0) {
            EXPECT_EQ(shown, 0u);
            continue;
        }
        EXPECT_STREQ(WGWiiError::GetMessageId(c.message), c.id);
        // The ids are not in a table here: the text names its id.
        const std::u16string text(e->GetMessage(c.message));
        EXPECT_NE(text.find(std::u16string(c.id, c.id + std::string(c.id).size())), std::u16string::npos);
        EXPECT_EQ(shown, messageFrame(c.message));
        screens.insert(shown);
    }
    // Eleven different screens.
    EXPECT_EQ(screens.size(), 11u);
    EXPECT_STREQ(WGWiiError::GetMessageId(9), "NAND_02");
    EXPECT_STREQ(WGWiiError::GetMessageId(10), "NAND_03");
    EXPECT_EQ(WGWiiError::GetMessageId(13), nullptr);
    EXPECT_EQ(host::errorLoopFrames(), std::size(cases));

    const uint64_t golden[] = {0x1798f26dde314e65ull, 0x2aea956c66165475ull};
    const uint64_t got[] = {messageFrame(1), messageFrame(4)};
    for (int i = 0; i < 2; ++i) EXPECT_EQ(got[i], golden[i]) << i << ": 0x" << std::hex << got[i];
}

// A disc being read shows the waiting icon, one frame for every four calls:
// 32 calls go once round the eight frames.
TEST_F(WGWiiErrorTest, DiscReadingCyclesTheIconOnce)
{
    std::vector<uint64_t> frames;
    for (int i = 0; i < 33; ++i) frames.push_back(loopFrame(host::kErrorLoopDisc, 2));
    EXPECT_EQ(WGWiiError::GetDiscWaitCounter(), 33);
    std::set<uint64_t> distinct;
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(frames[size_t(i)], frames[size_t(i / 4 * 4)]) << i;
        distinct.insert(frames[size_t(i)]);
    }
    EXPECT_EQ(distinct.size(), 8u);
    EXPECT_EQ(frames[32], frames[0]);
    // The message under the icon is the no-disc one.
    EXPECT_NE(frames[0], messageFrame(1));
    WGWiiError_ResetStatics();
    EXPECT_EQ(WGWiiError::GetDiscWaitCounter(), 0);
    EXPECT_EQ(frames[0], 0xfad934eb2f792275ull) << "0x" << std::hex << frames[0];
}

// The screen takes all its callbacks with it, the flash memory's too.
TEST_F(WGWiiErrorTest, DeletedScreenLeavesNoCallback)
{
    zu_singleton<WGWiiError>::deleteinstance();
    for (host::ErrorLoopKind kind : {host::kErrorLoopDisc, host::kErrorLoopRemote, host::kErrorLoopFlash})
        EXPECT_FALSE(host::errorLoopRunFrame(kind, -4)) << kind;
    // A new screen registers them again.
    zu_singleton<WGWiiError>::getinstance();
    EXPECT_TRUE(host::errorLoopRunFrame(host::kErrorLoopFlash, -4));
}

}  // namespace
}  // namespace wgwiierrortest
