#include <algorithm>
#include <climits>
#include <vector>
#include <cstring>
#include <string>

#include "host/host_clock.h"
#include "zu_bitmap.h"
#include "zu_driver.h"
#include "zu_eng3d.h"
#include "zu_font.h"
#include "zu_profile.h"
#include "zu_profile_display3d.h"
#include "zu_render.h"
#include "zu_str.h"
#include "zu_sys.h"
#include "zu_testfixture.h"
#include "zu_testfont.h"
#include "zu_testrecord3d.h"

namespace {

class ProfileTest : public ZuTest {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        zu_profile_install();
        zu_font_install();
    }
    // Closes a frame with a latch (every frame counts as 300 ms of frame time).
    static void latch()
    {
        zu_sys_forcetimer(300.0f);
        zu_profile_clear();
    }
    static std::string line(int32_t index)
    {
        char buffer[ZU_STR_SIZE];
        return zu_profile_generatedisplaystring(index, buffer);
    }
};

TEST_F(ProfileTest, StandardTableNamesAndLookups)
{
    ASSERT_EQ(zu_profile_getnbelement(), ZU_PROFILE_NBSTANDARD);
    const struct {
        int32_t index;
        const char* name;
        int32_t kind;
    } cases[] = {
        {0, "Fasttimer", 0}, {2, "Fps", 0},     {5, "Transform", 1},      {9, "Flush", 1},
        {15, "Shadow primitive", 0}, {16, "Other", 1}, {18, "Kos instructions", 0}, {21, "Campos", 2},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(zu_profile_getelementname(c.index), c.name);
        EXPECT_EQ(zu_profile_getelementtype(c.index), c.kind) << c.name;
    }
    EXPECT_EQ(zu_profile_getnamedelement("FPS"), 2);
    EXPECT_EQ(zu_profile_getnamedelement("shadow PRIMITIVE"), 15);
    EXPECT_EQ(zu_profile_getnamedelement("nothing"), -1);
    EXPECT_EQ(zu_profile_getnamedelement(nullptr), -1);

    const std::string longname(80, 'n');
    zu_profile_insertelement(longname.c_str(), ZU_PROFILE_COUNT);
    ASSERT_EQ(zu_profile_getnbelement(), 23);
    EXPECT_EQ(std::string(zu_profile_getelementname(22)), longname.substr(0, 63));
    EXPECT_EQ(zu_profile_getnamedelement(longname.substr(0, 63).c_str()), 22);
}

TEST_F(ProfileTest, IndexesOutsideTheTableAreHarmless)
{
    zu_profile_enable();
    for (int32_t index : {-1, 22, 1000, INT_MIN}) {
        zu_profile_beginelementtime(index);
        zu_profile_endelementtime(index);
        zu_profile_addelementcount(index, 3);
        zu_profile_setelementcount(index, 3);
        zu_profile_setelementstring(index, "x");
        EXPECT_EQ(zu_profile_getelementvalue(index), 0);
        EXPECT_EQ(zu_profile_getelementname(index), nullptr);
        EXPECT_EQ(zu_profile_getelementtype(index), 0);
        EXPECT_EQ(line(index), "");
    }
    // After uninstall every operation sees an empty table.
    zu_profile_uninstall();
    zu_profile_clear();
    zu_profile_addelementcount(3, 1);
    EXPECT_EQ(zu_profile_getnbelement(), 0);
    EXPECT_EQ(line(0), "");
}

TEST_F(ProfileTest, NestedMeasurementsAreExclusive)
{
    zu_profile_enable();
    latch();  // the frame starts here
    zu_profile_beginelementtime(ZU_PROFILE_RENDER);
    host::clockAdvanceTicks(100);
    zu_profile_beginelementtime(ZU_PROFILE_TRANSFORM);
    host::clockAdvanceTicks(30);
    zu_profile_beginelementtime(ZU_PROFILE_COLLISION);
    host::clockAdvanceTicks(20);
    zu_profile_endelementtime(ZU_PROFILE_COLLISION);
    host::clockAdvanceTicks(10);
    zu_profile_endelementtime(ZU_PROFILE_TRANSFORM);
    host::clockAdvanceTicks(40);
    zu_profile_endelementtime(ZU_PROFILE_RENDER);
    // A second measurement of the same element gathers into it.
    host::clockAdvanceTicks(50);
    zu_profile_beginelementtime(ZU_PROFILE_COLLISION);
    host::clockAdvanceTicks(5);
    zu_profile_endelementtime(ZU_PROFILE_COLLISION);
    host::clockAdvanceTicks(45);
    latch();

    EXPECT_EQ(zu_profile_getelementvalue(ZU_PROFILE_FASTTIMER), 300);
    EXPECT_EQ(zu_profile_getelementvalue(ZU_PROFILE_RENDER), 140);
    EXPECT_EQ(zu_profile_getelementvalue(ZU_PROFILE_TRANSFORM), 40);
    EXPECT_EQ(zu_profile_getelementvalue(ZU_PROFILE_COLLISION), 25);
    EXPECT_EQ(zu_profile_getelementvalue(ZU_PROFILE_OTHER), 95);
    EXPECT_EQ(line(ZU_PROFILE_RENDER), "Render: 140 (46.66667%)");
    EXPECT_EQ(line(ZU_PROFILE_OTHER), "Other: 95 (31.66666%)");
    EXPECT_EQ(line(ZU_PROFILE_FASTTIMER), "Fasttimer: 300");

    // The next latched frame starts from zero.
    host::clockAdvanceTicks(10);
    latch();
    EXPECT_EQ(zu_profile_getelementvalue(ZU_PROFILE_RENDER), 0);
    EXPECT_EQ(zu_profile_getelementvalue(ZU_PROFILE_FASTTIMER), 10);
}

// "Base" opens, "Render" opens inside it but is closed after it reopened:
// measurements that overlap without nesting. Closing the longer one moves
// the open outer one by no more than its own time, so nothing goes below 0.
TEST_F(ProfileTest, OverlappingMeasurementsNeverGoNegative)
{
    zu_profile_enable();
    latch();
    zu_profile_beginelementtime(ZU_PROFILE_RENDER);
    host::clockAdvanceTicks(100);
    zu_profile_beginelementtime(ZU_PROFILE_BASE);  // opens inside Render
    host::clockAdvanceTicks(30);
    zu_profile_endelementtime(ZU_PROFILE_RENDER);  // Render: 130, Base moved to now
    host::clockAdvanceTicks(20);
    zu_profile_endelementtime(ZU_PROFILE_BASE);
    host::clockAdvanceTicks(50);
    latch();
    EXPECT_EQ(zu_profile_getelementvalue(ZU_PROFILE_FASTTIMER), 200);
    EXPECT_EQ(zu_profile_getelementvalue(ZU_PROFILE_RENDER), 130);
    EXPECT_EQ(zu_profile_getelementvalue(ZU_PROFILE_BASE), 20);
    EXPECT_EQ(zu_profile_getelementvalue(ZU_PROFILE_OTHER), 50);
    for (int32_t i = 0; i < ZU_PROFILE_NBSTANDARD; ++i)
        if (zu_profile_getelementtype(i) == ZU_PROFILE_TIME) {
            EXPECT_GE(zu_profile_getelementvalue(i), 0) << i;
        }
}

TEST_F(ProfileTest, MeasurementAcrossTheFastTimerWrap)
{
    zu_profile_enable();
    host::clockAdvanceTicks(0x7FFFFFFFull - 20);
    latch();
    zu_profile_beginelementtime(ZU_PROFILE_LIGHT);
    host::clockAdvanceTicks(50);  // the 31-bit counter wraps inside
    zu_profile_endelementtime(ZU_PROFILE_LIGHT);
    latch();
    EXPECT_EQ(zu_profile_getelementvalue(ZU_PROFILE_LIGHT), 50);
    EXPECT_EQ(zu_profile_getelementvalue(ZU_PROFILE_FASTTIMER), 50);
}

TEST_F(ProfileTest, LatchEvery256MsOfFrameTime)
{
    zu_profile_enable();
    zu_sys_forcetimer(100.0f);
    zu_profile_clear();  // 100 ms: no latch, values cleared
    zu_profile_addelementcount(ZU_PROFILE_NBTRIANGLE, 7);
    zu_profile_clear();  // 200 ms: cleared again
    EXPECT_EQ(zu_profile_getelementvalue(ZU_PROFILE_NBTRIANGLE), 0);
    zu_profile_addelementcount(ZU_PROFILE_NBTRIANGLE, 7);
    zu_profile_addelementcount(ZU_PROFILE_NBTRIANGLE, 2);
    zu_profile_addelementcount(ZU_PROFILE_NBTRIANGLE, -5);  // ignored
    zu_profile_setelementstring(ZU_PROFILE_CAMPOS, "1.0 2.0 3.0");
    zu_profile_clear();  // 300 ms: latch of this frame only
    EXPECT_EQ(zu_profile_getelementvalue(ZU_PROFILE_NBTRIANGLE), 9);
    EXPECT_EQ(line(ZU_PROFILE_CAMPOS), "Campos: 1.0 2.0 3.0");
    EXPECT_EQ(zu_profile_getelementvalue(ZU_PROFILE_TIMER), zu_driver_gettimer());
    EXPECT_EQ(zu_profile_getelementvalue(ZU_PROFILE_FPS), 1000 / zu_driver_gettimer());
    EXPECT_EQ(zu_profile_getelementvalue(ZU_PROFILE_SOUNDVOICES), 0);
}

TEST_F(ProfileTest, OffLockedAndUnlock)
{
    // Off: closing does nothing, counts are still recorded.
    zu_profile_addelementcount(ZU_PROFILE_NBFACEFAN, 4);
    latch();
    EXPECT_EQ(zu_profile_getelementvalue(ZU_PROFILE_NBFACEFAN), 0);
    EXPECT_EQ(line(ZU_PROFILE_NBFACEFAN), "");
    EXPECT_EQ(zu_profile_isenabled(), 0);
    zu_profile_enable();
    EXPECT_EQ(zu_profile_isenabled(), 1);
    latch();
    EXPECT_EQ(zu_profile_getelementvalue(ZU_PROFILE_NBFACEFAN), 4);

    // Locked: updates ignored and frames not closed; two locks need two unlocks.
    zu_profile_lock();
    zu_profile_lock();
    zu_profile_addelementcount(ZU_PROFILE_NBFACEFAN, 5);
    zu_profile_setelementcount(ZU_PROFILE_NBCOLLISION, 5);
    zu_profile_unlock();
    latch();
    EXPECT_EQ(zu_profile_getelementvalue(ZU_PROFILE_NBFACEFAN), 4);
    zu_profile_unlock();
    zu_profile_unlock();  // stays at 0
    zu_profile_setelementcount(ZU_PROFILE_NBCOLLISION, 6);
    latch();
    EXPECT_EQ(zu_profile_getelementvalue(ZU_PROFILE_NBCOLLISION), 6);
    EXPECT_EQ(ptr_tprofile.lock, 0);
}

TEST_F(ProfileTest, TimeLineWithoutAFrameShowsZeroPercent)
{
    zu_profile_enable();
    EXPECT_EQ(line(ZU_PROFILE_SHADOW), "Shadow: 0 (0%)");
    EXPECT_EQ(line(ZU_PROFILE_SECTOR), "Sector: 0");
}

// The profiler's 3D displays draw through the renderer: a 256 x 256 screen
// (render units are pixels) and the software road into the recording back
// end. Each sprite comes back as one polygon; its colour is read back from
// the screen-space vertex colours (value x 65536 / depth). The text comes
// back as the glyph quads of the material font.
struct Bar {
    int32_t alpha, mode;
    float red, green, blue;
    float centrey, width, height;
};

class ProfileDisplayTest : public ProfileTest {
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        zu_test_fontrenderer();
    }
    static std::vector<Bar> display3d()
    {
        zu_eng3d_begin3d();
        zu_profile_display3d();
        zu_eng3d_end3d();
        std::vector<Bar> out;
        for (const zu_trecord3dpoly& p : zu_testrecord3d_polygons()) {
            if (p.mode == ZU_RENDER_GOURMAPALPHA) continue;  // a glyph
            float x0 = p.v[0][0], x1 = x0, y0 = p.v[0][1], y1 = y0;
            for (const auto& v : p.v) {
                x0 = std::min(x0, v[0]), x1 = std::max(x1, v[0]);
                y0 = std::min(y0, v[1]), y1 = std::max(y1, v[1]);
            }
            const float k = p.v[0][2] * 65536.0f;
            out.push_back({p.alpha, p.mode, p.v[0][3] / k, p.v[0][4] / k, p.v[0][5] / k, (y0 + y1) * 0.5f, x1 - x0,
                           y1 - y0});
        }
        return out;
    }
    // Lines of the material font's quads.
    static size_t nblines(zu_tfont* font)
    {
        const std::u16string text = zu_test_quadtext(font);
        return text.empty() ? 0 : 1 + static_cast<size_t>(std::count(text.begin(), text.end(), u'\n'));
    }
    // A bitmap font (type 0 or 1) over a 64 x 64 sheet.
    static zu_tfont* bitmapfont(int32_t type)
    {
        return zu_font_new("bitmap", zu_bitmap_create("glyphs", 64, 64, 32), nullptr, nullptr, 32, 64, 8, 8, 0.0f,
                           0.0f, 8, type);
    }
};

TEST_F(ProfileDisplayTest, DisplaysShowThreeLinesOutsideDebugMode)
{
    ASSERT_NE(bitmapfont(0), nullptr);
    zu_tfont* font3d = zu_test_newquadfont(2, 32, 96, 8, 8, 16, 10.0f, 16.0f);
    ASSERT_NE(font3d, nullptr);
    zu_profile_enable();
    zu_sys_setdebugmode(0);
    latch();
    zu_profile_fastdisplay3d();
    EXPECT_EQ(zu_render_getfastprinty(), 36);  // three debug lines
    EXPECT_EQ(ptr_tprofile.lock, 0);

    // The 3D display prints with the first material font, a line every 16
    // units, in white.
    const std::vector<Bar> bars = display3d();
    EXPECT_EQ(nblines(font3d), 3u);
    const std::vector<zu_ttestquad> q = zu_test_quads(font3d);
    ASSERT_FALSE(q.empty());
    EXPECT_EQ(q[0].ch, u'F');
    EXPECT_FLOAT_EQ(q[0].x[0], 0.0f);
    EXPECT_FLOAT_EQ(q.back().y[0], 32.0f);
    EXPECT_EQ(q.back().red, 255);
    // One yellow sprite for the timer line: width 256 * t / 40.
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars[0].alpha, 128);
    EXPECT_EQ(bars[0].mode, ZU_RENDER_FLATTRANS);
    EXPECT_FLOAT_EQ(bars[0].red, 255.0f);
    EXPECT_FLOAT_EQ(bars[0].green, 255.0f);
    EXPECT_FLOAT_EQ(bars[0].blue, 0.0f);
    const float t = static_cast<float>(zu_driver_gettimer());
    EXPECT_FLOAT_EQ(bars[0].width, 256.0f * t / 40.0f);
    EXPECT_FLOAT_EQ(bars[0].centrey, 7.5f + 2.0f * 16.0f);
    EXPECT_FLOAT_EQ(bars[0].height, 15.0f);
}

TEST_F(ProfileDisplayTest, DebugModeDisplaysEveryElementWithTimeBars)
{
    zu_tfont* font = zu_test_newquadfont(3, 32, 96, 8, 8, 16, 10.0f, 10.0f);
    ASSERT_NE(font, nullptr);
    zu_profile_enable();
    zu_sys_setdebugmode(1);
    latch();
    zu_profile_beginelementtime(ZU_PROFILE_BASE);
    host::clockAdvanceTicks(100);
    zu_profile_endelementtime(ZU_PROFILE_BASE);
    host::clockAdvanceTicks(100);
    latch();
    const std::vector<Bar> bars = display3d();
    EXPECT_EQ(nblines(font), size_t(ZU_PROFILE_NBSTANDARD));
    // Time bars: green, half the frame for "Base", full width 256.
    int32_t green = 0;
    float basewidth = -1.0f;
    for (const Bar& b : bars)
        if (b.green == 255.0f && b.red == 0.0f) {
            ++green;
            if (b.centrey == 4.5f + 8.0f * 10.0f) basewidth = b.width;
        }
    EXPECT_EQ(green, 8);  // the eight time elements
    EXPECT_FLOAT_EQ(basewidth, 128.0f);
}

TEST_F(ProfileDisplayTest, Display3dNeedsAMaterialFont)
{
    ASSERT_NE(bitmapfont(1), nullptr);
    zu_profile_enable();
    EXPECT_TRUE(display3d().empty());
    EXPECT_TRUE(zu_testrecord3d_polygons().empty());
}

}  // namespace
