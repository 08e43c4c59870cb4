// The loading screen: its pictures, font and messages, the redraw clock, the
// animation advancing one picture per redraw, the engine's progress reports;
// its frames pinned by hash.
#include <set>
#include <string>
#include <vector>

#include "WGLoadingScreen.h"
#include "wgmedia_rig.h"
#include "zu_bitmap.h"
#include "zu_filememory.h"

namespace wgloadingscreentest {
namespace {

std::vector<uint8_t> discBytes(const char* name)
{
    return zu_test_readhostfile(std::string(ZU_DISC_DIR) + "/" + name);
}

class WGLoadingScreenTest : public wgmediarig::MediaTest {
protected:
    void SetUp() override
    {
        wgmediarig::MediaTest::SetUp();
        s = zu_singleton<WGLoadingScreen>::getinstance();
        host::sinkKeepHashes(true);
    }

    // The font as the program hands it over: the glyph picture's and the
    // description's bytes.
    int32_t loadFont(int32_t slot = 0)
    {
        font = discBytes("bitmaps/Font_Lucida.bpk");
        description = discBytes("config/Font/Font_Lucida.cfgb");
        return s->LoadFont("Font_Lucida", slot, 2, font.data(), int32_t(font.size()), description.data(),
                           int32_t(description.size()));
    }

    WGLoadingScreen* s = nullptr;
    std::vector<uint8_t> font, description;
};

TEST_F(WGLoadingScreenTest, PicturesAndFont)
{
    EXPECT_EQ(s->LoadBackground(nullptr), 1);
    EXPECT_EQ(s->LoadBackground(""), 1);
    EXPECT_EQ(s->GetBackground(), nullptr);
    EXPECT_EQ(s->LoadBackground("bitmaps/None.bpk"), 0);
    EXPECT_EQ(s->LoadBackground("bitmaps/Loading_Background.bpk"), 1);
    ASSERT_NE(s->GetBackground(), nullptr);
    EXPECT_EQ(s->GetBackground()->getsizex(), zu_screen::getsizex());
    EXPECT_EQ(s->GetBackground()->getsizey(), zu_screen::getsizey());

    // "bitmaps/" + name + i + ".bpk"; the first missing one stops, keeping
    // those loaded.
    EXPECT_EQ(s->LoadImages("Loading_", 4), 1);
    EXPECT_EQ(s->GetImageCount(), 4);
    EXPECT_EQ(s->LoadImages("Loading_", 9), 0);
    EXPECT_EQ(s->GetImageCount(), 12);
    EXPECT_EQ(s->LoadImages("../Loading_", 1), 0);
    EXPECT_EQ(s->GetImageCount(), 12);

    EXPECT_EQ(s->GetFont(0), nullptr);
    EXPECT_EQ(loadFont(), 1);
    EXPECT_NE(s->GetFont(0), nullptr);
    EXPECT_EQ(s->GetSymbolSpacing(), 2);
    EXPECT_EQ(s->GetFont(5), nullptr);
    // Both memory files went.
    void* data = nullptr;
    int32_t size = 0;
    zu_filememory_getbuffer("Font_Lucida", &data, &size);
    EXPECT_EQ(data, nullptr);
    zu_filememory_getbuffer("config/Font/Font_Lucida.cfgb", &data, &size);
    EXPECT_EQ(data, nullptr);
    // A picture that is not one gives no font.
    std::vector<uint8_t> junk(64, 7);
    EXPECT_EQ(s->LoadFont("Junk", 1, 0, junk.data(), int32_t(junk.size()), description.data(),
                          int32_t(description.size())),
              0);
    EXPECT_EQ(s->GetFont(1), nullptr);
}

// After Start the screen redraws at most every 100 ms of frame time: calls
// 60 ms apart draw, skip, draw.
TEST_F(WGLoadingScreenTest, RedrawsEvery100Milliseconds)
{
    EXPECT_EQ(s->Draw("not running"), 0);
    zu_sys::forcetimer(60.0f);
    const uint64_t frames = host::sinkFrameCount();
    EXPECT_EQ(s->Start(), 1);
    EXPECT_EQ(s->Draw("a"), 0);
    EXPECT_EQ(s->Draw("b"), 1);
    EXPECT_EQ(s->GetDrawCount(), 2);
    EXPECT_EQ(host::sinkFrameCount(), frames + 2);
    // The engine's progress reports draw it too.
    zu_sys::launchprogressbar("Loading...");
    zu_sys::launchprogressbar("Loading...");
    EXPECT_EQ(s->GetDrawCount(), 3);
    s->Stop();
    zu_sys::launchprogressbar("Loading...");
    zu_sys::launchprogressbar("Loading...");
    EXPECT_EQ(s->GetDrawCount(), 3);
    // A second Start while running does not reset the clock.
    s->Start();
    s->Start();
    EXPECT_EQ(s->GetDrawCount(), 4);
}

// The pictures form an animation: one per redraw, in turn.
TEST_F(WGLoadingScreenTest, AnimationAdvancesOnePicturePerRedraw)
{
    ASSERT_EQ(s->LoadBackground("bitmaps/Loading_Background.bpk"), 1);
    ASSERT_EQ(s->LoadImages("Loading_", 4), 1);
    s->SetImagePosition(288, 360);
    zu_sys::forcetimer(100.0f);
    std::vector<uint64_t> hashes;
    s->Start();
    hashes.push_back(host::sinkLastHash());
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(s->GetCurrentImage(), (i + 1) % 4);
        s->Draw(nullptr);
        hashes.push_back(host::sinkLastHash());
    }
    EXPECT_EQ(std::set<uint64_t>(hashes.begin(), hashes.begin() + 4).size(), 4u);
    for (int i = 4; i < 8; ++i) EXPECT_EQ(hashes[size_t(i)], hashes[size_t(i - 4)]) << i;
}

// The messages take their localised texts when the screen starts, with
// every character after the first in lower case; the whole frame pinned.
TEST_F(WGLoadingScreenTest, MessagesAndTheWholeFrame)
{
    ASSERT_EQ(s->LoadBackground("bitmaps/Loading_Background.bpk"), 1);
    ASSERT_EQ(s->LoadImages("Loading_", 8), 1);
    s->SetImagePosition(288, 360);
    ASSERT_EQ(loadFont(), 1);
    EXPECT_EQ(s->LoadText("LOADING_TEXT", 320.0f, 400.0f, Color{255, 200, 0, 255}, 400, 1), 1);
    EXPECT_EQ(s->LoadText("OTHER", 20.0f, 20.0f, Color{0, 0, 255, 255}, 0, 0), 1);
    ASSERT_EQ(s->GetMessageCount(), 2);
    EXPECT_EQ(s->GetMessage(0)->m_aText[0], 0);
    s->Start();
    const std::u16string text(s->GetMessage(0)->m_aText);
    EXPECT_EQ(text, u"cant find text from id loading_text");
    EXPECT_EQ(host::sinkLastHash(), 0x46724400a5d0079dull) << "0x" << std::hex << host::sinkLastHash();
}

}  // namespace
}  // namespace wgloadingscreentest
