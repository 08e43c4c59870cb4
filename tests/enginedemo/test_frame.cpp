// The engine showcase's frame in every television mode: the test picture, both 3D
// views (the hardware view playing the forge's animated scene, the software
// view walking through the forge's world along the forge's path past the
// forge's character, all from the sample data) and the start-up script's
// panel on the screen the mode gives (the showcase asks for 640 x 528; a
// 480-line television has 640 x 480), whole, and its hash pinned. The kernel
// is not started here (its banner carries the build's date); the console
// shows a few lines of the test's own.
#include <algorithm>
#include <filesystem>
#include <string>

#include "QVArena.h"
#include "QVPicture.h"
#include "QVStartupScript.h"
#include "QVViews.h"
#include "host/host_debug.h"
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

// The showcase's parts on a television, with the sample data as the disc.
class EngineDemoTest : public ZuTest {
protected:
    void start(host::TvFormat tv, const std::string& disc = ZU_SAMPLE_DATA_DIR)
    {
        host::Config c = host::config();
        c.discRoot = disc;
        host::setConfig(c);
        host::videoSetTvFormat(tv);
        zu_driver_setexternplugin(zu_driver_start(nullptr, 1048576, nullptr));
        ASSERT_EQ(zu_test_installtoolkit(), 0);
        zu_screen_setmode(640, 528, 16, -1, "");
        for (int i = 0; i < 8; ++i) zu_winbox_printconsol(("console line " + std::to_string(i)).c_str());
    }

    // One frame of the showcase, presented (the views at the given frame);
    // the script's result is its bars.
    int32_t frame(zu_tbitmap* tile, zu_tkos* script, int32_t views = 0)
    {
        QVPicture::Draw(tile, 0);
        m_views.Draw(views);
        const int32_t bars = QVRunStartupScript(script, 0);
        QVPicture::DrawConsole();
        zu_screen_flush();
        return bars;
    }

    // The showcase's first frame from its own tile and start-up script, its
    // views installed for it; the bars, or -1 when the script did not build.
    int32_t firstframe()
    {
        zu_tbitmap* tile = QVPicture::MakeTile();
        zu_tkos* script = QVCompileStartupScript();
        if (!script) {
            zu_bitmap_free(tile);
            return -1;
        }
        m_views.Install();
        const int32_t bars = frame(tile, script);
        m_views.Uninstall();
        QVFreeStartupScript(script);
        zu_bitmap_free(tile);
        return bars;
    }

    static uint32_t rgb(int32_t x, int32_t y)
    {
        const std::vector<uint8_t>& f = host::sinkLastFrame();
        const uint8_t* p = &f[(size_t(y) * size_t(host::sinkWidth()) + size_t(x)) * 3];
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }

    // The pixels of a box (inclusive) of the last frame presented.
    static std::vector<uint32_t> box(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
    {
        std::vector<uint32_t> out;
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x) out.push_back(rgb(x, y));
        return out;
    }

    QVViews m_views;
};

class EngineDemoFrame : public EngineDemoTest, public ::testing::WithParamInterface<TvCase> {
protected:
    void SetUp() override
    {
        EngineDemoTest::SetUp();
        start(GetParam().tv);
    }
};

TEST_P(EngineDemoFrame, WholeOnTheScreenOfEveryMode)
{
    const TvCase& c = GetParam();
    EXPECT_EQ(firstframe(), 5);

    EXPECT_EQ(host::sinkWidth(), 640);
    EXPECT_EQ(host::sinkHeight(), c.height);
    // The font plate lies whole on the screen: its four corners show it.
    const QVRect plate = QVPicture::GetFontPlate(c.height);
    EXPECT_LT(plate.y1, c.height);
    for (const int32_t x : {plate.x0, plate.x1})
        for (const int32_t y : {plate.y0, plate.y1}) EXPECT_EQ(rgb(x, y), 0xF8FCF8u) << x << ", " << y;
    EXPECT_EQ(host::sinkLastHash(), c.hash);
}

// The hardware view's fog layer shows: the far wall behind everything is
// mixed with its grey (the wall's top corner is (20, 30, 60) without it). In
// the software view the fog greys the rooms beyond half a room's depth,
// which the pinned frames hold.
TEST_P(EngineDemoFrame, ViewsShowTheirFog)
{
    ASSERT_EQ(firstframe(), 5);
    const uint32_t wall = rgb(10, 18);  // inside the hardware view
    EXPECT_GE(wall >> 16, 40u);
    EXPECT_GE(wall & 255, 72u);
}

// The font line's glyphs only lighten what they lie on, in both views: the
// glyph sheet's clear texels carry the ink's colour, so a pixel whose
// colour the software road's coordinate dither or the hardware road's
// bilinear taps take from the texel beside its own is ink, not black (the
// software caption had black specks, the hardware one dark fringes). The
// rows of the line (228 to 240) hold nothing darker than the view's rows
// below it, the fogged wall and floor, less one step of the colour dither.
TEST_P(EngineDemoFrame, FontLinesHaveNoDarkSpecks)
{
    ASSERT_EQ(firstframe(), 5);
    const auto darkest = [](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        int32_t least = 3 * 255;
        for (const uint32_t p : box(x0, y0, x1, y1))
            least = std::min(least, int32_t(p >> 16) + int32_t((p >> 8) & 255) + int32_t(p & 255));
        return least;
    };
    for (const int32_t x0 : {8, 320}) {
        const int32_t x1 = x0 + 303;
        EXPECT_GE(darkest(x0, 228, x1, 240), darkest(x0, 241, x1, 255) - 24) << "the view at x = " << x0;
    }
}

// The hardware view plays the animated scene: it moves from frame to frame
// (the objects' keys, the camera track, the circling light). The software
// view walks through the world from room A into room B. Without the scene
// and the world on the disc the hardware view shows its fogged far wall and
// the font line only, the software view its immediate shapes: the same on
// every frame.
class EngineDemoScene : public EngineDemoTest {
protected:
    // The hardware view's pixels above its font line, and the software
    // view's, at each of the frames, with the sector of the walk's camera.
    struct Shot {
        std::vector<uint32_t> hard, soft;
        int32_t sector;
    };
    std::vector<Shot> shots(const std::string& disc, std::initializer_list<int32_t> frames)
    {
        start(host::TvFormat::kPal, disc);
        zu_tbitmap* tile = QVPicture::MakeTile();
        zu_tkos* script = QVCompileStartupScript();
        m_views.Install();
        std::vector<Shot> out;
        for (const int32_t f : frames) {
            frame(tile, script, f);
            out.push_back({box(8, 16, 311, 225), box(320, 16, 631, 225), m_views.GetWorldSector()});
        }
        m_views.Uninstall();
        QVFreeStartupScript(script);
        zu_bitmap_free(tile);
        return out;
    }
    // Whether the console said the line since the host started.
    static bool said(const std::string& line)
    {
        const std::vector<std::string> lines = host::debugLines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    static size_t colours(const std::vector<uint32_t>& pixels)
    {
        std::vector<uint32_t> sorted = pixels;
        std::sort(sorted.begin(), sorted.end());
        return size_t(std::unique(sorted.begin(), sorted.end()) - sorted.begin());
    }
};

TEST_F(EngineDemoScene, HardwareViewPlaysTheAnimatedScene)
{
    const std::vector<Shot> played = shots(ZU_SAMPLE_DATA_DIR, {0, 24, 47});
    ASSERT_EQ(played.size(), 3u);
    EXPECT_GT(colours(played[0].hard), 100u);  // textured, lit objects on a tiled ground
    EXPECT_FALSE(played[0].hard == played[1].hard);
    EXPECT_FALSE(played[1].hard == played[2].hard);
}

TEST_F(EngineDemoScene, SoftwareViewWalksFromRoomAIntoRoomB)
{
    const std::vector<Shot> walked =
        shots(ZU_SAMPLE_DATA_DIR, {0, QVViews::kWalkFrames / 2, QVViews::kWalkFrames - 1});
    ASSERT_EQ(walked.size(), 3u);
    EXPECT_GT(colours(walked[0].soft), 100u);  // textured, baked rooms
    EXPECT_FALSE(walked[0].soft == walked[1].soft);
    EXPECT_FALSE(walked[1].soft == walked[2].soft);
    EXPECT_EQ(walked[0].sector, 0);
    EXPECT_EQ(walked[2].sector, 1);
    // Room A's warm lamp ahead of the camera at the start, room B's cool one
    // round it at the end: the view's mean colour turns from red to blue.
    const auto redminusblue = [](const std::vector<uint32_t>& pixels) {
        int64_t sum = 0;
        for (const uint32_t p : pixels) sum += int64_t(p >> 16) - int64_t(p & 255);
        return sum;
    };
    EXPECT_GT(redminusblue(walked[0].soft), redminusblue(walked[2].soft));
    EXPECT_LT(redminusblue(walked[2].soft), 0);
}

// The walk follows the forge's path (the frames pinned above): without
// "paths/walk.pt3d" on the disc the camera goes in a straight line over the
// same stretch, and its first frame is the straight walk's start, looking
// along +x (with the console's line saying that the path is not there).
TEST_F(EngineDemoScene, WithoutThePathTheWalkIsStraight)
{
    const std::filesystem::path disc = zu_test_tmpdir() / "nopath";
    std::filesystem::create_directories(disc);
    for (const char* folder : {"scenes", "models"})
        std::filesystem::copy(std::filesystem::path(ZU_SAMPLE_DATA_DIR) / folder, disc / folder,
                              std::filesystem::copy_options::recursive);
    // Frame 0 drawn last: the screen of the PAL mode.
    const std::vector<Shot> walked = shots(disc.string(), {QVViews::kWalkFrames - 1, 0});
    ASSERT_EQ(walked.size(), 2u);
    EXPECT_EQ(walked[0].sector, 1);
    EXPECT_EQ(walked[1].sector, 0);
    EXPECT_EQ(host::sinkLastHash(), 0xe860f0b09101b539ull);
    EXPECT_TRUE(said("kestrune engine: paths/walk.pt3d is not on the disc"));
    EXPECT_FALSE(said("kestrune engine: scenes/anim.scn is not on the disc"));
}

TEST_F(EngineDemoScene, WithoutTheSceneTheHardwareViewIsItsWall)
{
    const std::vector<Shot> shown = shots((zu_test_tmpdir() / "disc").string(), {0, 24});
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_LT(colours(shown[0].hard), 40u);  // the wall's gradient
    EXPECT_TRUE(shown[0].hard == shown[1].hard);
    EXPECT_TRUE(shown[0].soft == shown[1].soft);  // the shapes
    EXPECT_EQ(shown[1].sector, -1);
    // What the views lack is said.
    EXPECT_TRUE(said("kestrune engine: scenes/anim.scn is not on the disc"));
    EXPECT_TRUE(said("kestrune engine: scenes/forgeworld.wld is not on the disc"));
}

// The arena's first frame, as the showcase runs it: the near cube stands at
// the left, its checker stretched over each face (light squares of the
// cube's colour), and the floor's row where its tiles meet is floor, not the
// dark side of a tile under the seam.
TEST_F(EngineDemoTest, ArenaFirstFrameShowsTheCubesOnAWholeFloor)
{
    start(host::TvFormat::kPal);
    QVArena arena;
    ASSERT_TRUE(arena.Install());
    EXPECT_EQ(arena.Run(1), 1);
    arena.Uninstall();
    int32_t light = 0;
    for (const uint32_t p : box(60, 300, 220, 410))
        if ((p >> 16) > 200 && ((p >> 8) & 255) > 180 && (p & 255) > 110) ++light;
    EXPECT_GT(light, 4000);
    // Row 395 lies on the seam between the near and the far tiles.
    const auto sum = [](uint32_t p) { return int32_t(p >> 16) + int32_t((p >> 8) & 255) + int32_t(p & 255); };
    int32_t dark = 0;
    for (int32_t x = 100; x <= 540; ++x)
        if (sum(rgb(x, 395)) + 60 < sum(rgb(x, 394)) && sum(rgb(x, 395)) + 60 < sum(rgb(x, 396))) ++dark;
    EXPECT_LT(dark, 44);
}

INSTANTIATE_TEST_SUITE_P(EveryMode, EngineDemoFrame,
                         ::testing::Values(TvCase{host::TvFormat::kPal, "pal", 528, 0x248da17cfccbafc9ull},
                                           TvCase{host::TvFormat::kNtsc, "ntsc", 480, 0x98186e2b6b9fc099ull},
                                           TvCase{host::TvFormat::kEuRgb60, "eurgb60", 528, 0x248da17cfccbafc9ull},
                                           TvCase{host::TvFormat::kMpal, "mpal", 480, 0x98186e2b6b9fc099ull}),
                         [](const ::testing::TestParamInfo<TvCase>& info) { return std::string(info.param.name); });

}  // namespace
