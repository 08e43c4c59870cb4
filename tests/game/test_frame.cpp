// The main job's frame in every television mode: the test picture, both 3D
// views and the start-up script's panel on the screen the mode gives (the
// game asks for 640 x 528; a 480-line television has 640 x 480), whole, and
// its hash pinned. The kernel is not started here (its banner carries the
// build's date); the console shows a few lines of the test's own.
#include <string>

#include "QVPicture.h"
#include "QVStartupScript.h"
#include "QVViews.h"
#include "host/host_video.h"
#include "zu_bitmap.h"
#include "zu_driver.h"
#include "zu_screen.h"
#include "zu_testfixture.h"
#include "zu_testpack.h"
#include "zu_winbox.h"

namespace {

struct TvCase {
    host::TvFormat tv;
    const char* name;
    int32_t height;
    uint64_t hash;
};

class GameFrame : public ZuTest, public ::testing::WithParamInterface<TvCase> {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        host::videoSetTvFormat(GetParam().tv);
        zu_driver_setexternplugin(zu_driver_start(nullptr, 1048576, nullptr));
        ASSERT_EQ(zu_test_installtoolkit(), 0);
        zu_screen_setmode(640, 528, 16, -1, "");
        for (int i = 0; i < 8; ++i) zu_winbox_printconsol(("console line " + std::to_string(i)).c_str());
    }

    // One frame of the main job, presented; the script's result is its bars.
    int32_t frame(zu_tbitmap* tile, zu_tkos* script)
    {
        qv_picture_draw(tile, 0);
        qv_views_draw(0);
        const int32_t bars = QVRunStartupScript(script, 0);
        qv_picture_drawconsole();
        zu_screen_flush();
        return bars;
    }

    static uint32_t rgb(int32_t x, int32_t y)
    {
        const std::vector<uint8_t>& f = host::sinkLastFrame();
        const uint8_t* p = &f[(size_t(y) * size_t(host::sinkWidth()) + size_t(x)) * 3];
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
};

TEST_P(GameFrame, WholeOnTheScreenOfEveryMode)
{
    const TvCase& c = GetParam();
    zu_tbitmap* tile = qv_picture_maketile();
    zu_tkos* script = QVCompileStartupScript();
    ASSERT_NE(script, nullptr);
    qv_views_install();
    EXPECT_EQ(frame(tile, script), 5);
    qv_views_uninstall();
    QVFreeStartupScript(script);
    zu_bitmap_free(tile);

    EXPECT_EQ(host::sinkWidth(), 640);
    EXPECT_EQ(host::sinkHeight(), c.height);
    // The font plate lies whole on the screen: its four corners show it.
    const QVRect plate = qv_picture_fontplate(c.height);
    EXPECT_LT(plate.y1, c.height);
    for (const int32_t x : {plate.x0, plate.x1})
        for (const int32_t y : {plate.y0, plate.y1}) EXPECT_EQ(rgb(x, y), 0xF8FCF8u) << x << ", " << y;
    EXPECT_EQ(host::sinkLastHash(), c.hash);
}

// The views' fog layer shows: the far wall behind everything is mixed with
// its grey (the wall's top corner is (20, 30, 60) without it), on both roads.
TEST_P(GameFrame, ViewsShowTheirFog)
{
    zu_tbitmap* tile = qv_picture_maketile();
    zu_tkos* script = QVCompileStartupScript();
    qv_views_install();
    frame(tile, script);
    qv_views_uninstall();
    QVFreeStartupScript(script);
    zu_bitmap_free(tile);
    for (const int32_t x : {10, 322}) {  // inside the hardware and the software view
        SCOPED_TRACE(x);
        const uint32_t p = rgb(x, 18);
        EXPECT_GE(p >> 16, 40u);
        EXPECT_GE(p & 255, 72u);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryMode, GameFrame,
                         ::testing::Values(TvCase{host::TvFormat::kPal, "pal", 528, 0x6e95bf04d9be6651ull},
                                           TvCase{host::TvFormat::kNtsc, "ntsc", 480, 0x45dd8e96166da011ull},
                                           TvCase{host::TvFormat::kEuRgb60, "eurgb60", 528, 0x6e95bf04d9be6651ull},
                                           TvCase{host::TvFormat::kMpal, "mpal", 480, 0x45dd8e96166da011ull}),
                         [](const ::testing::TestParamInfo<TvCase>& info) { return std::string(info.param.name); });

}  // namespace
