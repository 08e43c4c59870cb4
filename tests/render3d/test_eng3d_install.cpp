// Renderer installation and back-end choice, clipping, far depth, field of
// view and the other view settings; the screen change hook.
#include <string>

#include "host/host_debug.h"
#include "ktx3_wii.h"
#include "render3d_testutil.h"
#include "zu_driver.h"
#include "zu_field.h"
#include "zu_render.h"
#include "zu_screen.h"
#include "zu_sys.h"

namespace {

bool logged(const std::string& text)
{
    for (const std::string& l : host::debugLines())
        if (l.find(text) != std::string::npos) return true;
    return false;
}

class Eng3dInstallTest : public Render3dTest {};

TEST_F(Eng3dInstallTest, FlagsFollowTheDriverCapabilities)
{
    const struct {
        int32_t flags;
        int32_t capability;  // set to 0, or 0 for none
        int32_t want;
        bool hardware;
    } cases[] = {
        {kHardware, 0, 0x751, true},    // the game: 0x1 0x10 0x40 0x100 0x200 0x400
        {0x250, 0, 0x351, true},        // the framework's flags gain 0x100 and 0x1
        {kHardware, 1, 0x11, false},    // no hardware: software, geometry bits cleared
        {0x140, 2, 0xC1, true},         // camera space without projection: 0x80, no 0x100
        {0x140, 3, 0x41, true},         // no camera space: no 0x100
        {0x640, 4, 0x541, true},        // no static geometry
        {0x640, 6, 0x341, true},        // no dynamic geometry
        {0x2, 0, 0x7, false},           // wireframe forces a single channel
        {0x742, 0, 0x747, true},        // even with the hardware back end
    };
    for (const auto& c : cases) {
        zu_test_resetall();
        if (c.capability) zu_cppdriver::setcapability_for_test(c.capability, 0);
        setup(c.flags);
        EXPECT_EQ(zu_eng3d_getflag(), c.want) << std::hex << c.flags << " cap " << c.capability;
        EXPECT_EQ(zu_eng3d_isinstalled(), 1);
        // The recorder went into the table; a fresh install shows the choice.
        zu_eng3d_uninstall();
        zu_eng3d_install(c.flags, 90);
        const bool hw = (zu_eng3d_getflag() & ZU_ENG3D_HARDWARE) != 0;
        EXPECT_EQ(hw, c.hardware) << std::hex << c.flags;
        EXPECT_EQ(ptr_teng3d.backend.vertex == zu_driver_render3dvertex, hw);
        EXPECT_EQ(ptr_teng3d.backend.vertex == zu_render_polygonvertex, !hw);
        EXPECT_EQ(ptr_teng3d.span != nullptr, !hw);
        EXPECT_EQ(zu_render_zbuffer != nullptr, !hw);
    }
}

TEST_F(Eng3dInstallTest, InstallSetsTheWholeScreenAndDefaults)
{
    setup(kHardware, 640, 528, 0);
    const zu_teng3d& e = ptr_teng3d;
    EXPECT_EQ(e.screen, zu_screen_getbuffer());
    EXPECT_EQ(e.xmax, 639);
    EXPECT_EQ(e.ymax, 527);
    EXPECT_EQ(e.fxmax1, 640.0f);
    EXPECT_EQ(e.fymax1, 528.0f);
    EXPECT_EQ(e.cliparea, 640 * 528 * 2);
    EXPECT_EQ(e.pitch, 1280);
    EXPECT_EQ(e.centrex, 320.0f);
    EXPECT_EQ(e.centrey, 264.0f);
    EXPECT_EQ(e.far, 32767);
    EXPECT_EQ(e.fov, 2048);
    EXPECT_FLOAT_EQ(e.factor, 2.0f / 528.0f);
    EXPECT_EQ(e.bucketlow, ZU_ENG3D_NOBUCKETLOW);
    EXPECT_EQ(e.buckethigh, ZU_ENG3D_NOBUCKETHIGH);
    // A face budget of 0 (or 50) gives pools of 90 faces and 270 points.
    EXPECT_EQ(e.facebudget, 90);
    EXPECT_EQ(zu_memarray_getnbtotalcell(e.facepool), 90);
    EXPECT_EQ(zu_memarray_getnbtotalcell(e.pointpool), 270);
    EXPECT_EQ(zu_eng3d_getcol3dtype(), 0);
    float x = 1, y = 1, z = 1;
    zu_eng3d_getcol3dnorm(&x, &y, &z);
    EXPECT_EQ(x + y + z, 0.0f);
}

TEST_F(Eng3dInstallTest, TwiceOrNotAtAllIsReportedAndChangesNothing)
{
    zu_eng3d_uninstall();
    EXPECT_TRUE(logged("Error, eng3d is not installed!"));
    setup(kHardware);
    zu_eng3d_setcol3dtype(7);
    EXPECT_EQ(zu_eng3d_getcol3dtype(), 7);  // no check is made
    zu_tmemarray* pool = ptr_teng3d.facepool;
    zu_eng3d_install(0, 500);
    EXPECT_TRUE(logged("Error, eng3d is allready installed!"));
    EXPECT_EQ(ptr_teng3d.facepool, pool);
    EXPECT_EQ(zu_eng3d_getflag(), kHardware);
    EXPECT_EQ(zu_eng3d_getcol3dtype(), 7);
    zu_eng3d_uninstall();
    EXPECT_EQ(zu_eng3d_getflag(), 0);
    EXPECT_EQ(ptr_teng3d.facepool, nullptr);
    EXPECT_EQ(ptr_teng3d.bucket, nullptr);
}

TEST_F(Eng3dInstallTest, ClippingTable)
{
    setup(kHardware, 640, 528);
    const struct {
        int32_t in[5];
        int32_t edges[4];
        bool clip;
        float cx, cy;
    } cases[] = {
        {{-10, 10000, -10, 10000, 32767}, {0, 639, 0, 527}, true, 319.0f, 263.0f},
        {{100, 50, 0, 10, 100}, {100, 50, 0, 10}, false, 75.0f, 5.0f},
        {{700, 800, 0, 10, 100}, {639, 639, 0, 10}, false, 639.0f, 5.0f},
        {{10, -5, 0, 10, 100}, {10, 0, 0, 10}, false, 5.0f, 5.0f},
    };
    for (const auto& c : cases) {
        zu_eng3d_setclipping(c.in[0], c.in[1], c.in[2], c.in[3], c.in[4]);
        EXPECT_EQ(zu_eng3d_getclippingxmin(), c.edges[0]) << c.in[0];
        EXPECT_EQ(zu_eng3d_getclippingxmax(), c.edges[1]) << c.in[0];
        EXPECT_EQ(zu_eng3d_getclippingymin(), c.edges[2]) << c.in[0];
        EXPECT_EQ(zu_eng3d_getclippingymax(), c.edges[3]) << c.in[0];
        EXPECT_EQ((zu_eng3d_getflag() & ZU_ENG3D_CLIP) != 0, c.clip) << c.in[0];
        EXPECT_EQ(ptr_teng3d.centrex, c.cx) << c.in[0];
        EXPECT_EQ(ptr_teng3d.centrey, c.cy) << c.in[0];
        EXPECT_EQ(ptr_teng3d.fxmax1, static_cast<float>(c.edges[1]) + 1.0f);
    }
    // An empty clip rectangle draws nothing.
    zu_testrecord3d_clear();
    zu_eng3d_setclipping(100, 50, 0, 10, 100);
    zu_eng3d_begin3d();
    zu_render_shader(0, 0, 255, 1, 2, 3, ZU_RENDER_FLAT);
    zu_render_sprite(128, 128, 10, 256, 256);
    zu_eng3d_end3d();
    EXPECT_EQ(zu_testrecord3d_count(zu_trecord3dcall::VERTEX), 0);
    // A clip rectangle of one row still gives a finite factor.
    zu_eng3d_setclipping(0, 639, 10, 5, 100);
    EXPECT_FLOAT_EQ(zu_eng3d_getgenericfov(), 2.0f);
}

// A kept table outlives an uninstall and the next installs (a program that
// removes the renderer while its movies play and puts it back keeps a test's
// recorder); null stops the keeping and a reset forgets it.
TEST_F(Eng3dInstallTest, KeptBackEndTableOutlivesAReinstall)
{
    for (const int32_t flags : {kHardware, 0}) {
        zu_test_resetall();
        setup(flags);
        zu_testrecord3d_keep();
        zu_eng3d_uninstall();
        zu_eng3d_install(flags, 90);
        zu_testrecord3d_clear();
        zu_eng3d_begin3d();
        zu_render_shader(0, 0, 255, 1, 2, 3, ZU_RENDER_FLAT);
        zu_render_sprite(128, 128, 10, 256, 256);
        zu_eng3d_end3d();
        EXPECT_GT(zu_testrecord3d_count(zu_trecord3dcall::VERTEX), 0) << flags;
        EXPECT_NE(ptr_teng3d.backend.vertex, zu_driver_render3dvertex) << flags;
        EXPECT_NE(ptr_teng3d.backend.vertex, zu_render_polygonvertex) << flags;

        // Null stops the keeping: the next install chooses its own again.
        zu_eng3d_keepbackendtable(nullptr);
        zu_eng3d_uninstall();
        zu_eng3d_install(flags, 90);
        const bool hw = (zu_eng3d_getflag() & ZU_ENG3D_HARDWARE) != 0;
        EXPECT_EQ(ptr_teng3d.backend.vertex, hw ? zu_driver_render3dvertex : zu_render_polygonvertex) << flags;
    }
    // A reset forgets a kept table.
    setup(kHardware);
    zu_testrecord3d_keep();
    zu_test_resetall();
    zu_screen_insertmode(256, 256, 16, 0, nullptr, nullptr, "wii");
    zu_screen_setmode(256, 256, 16, -1, "");
    if (!zu_screen_getbuffer()) zu_screen_allocbuffer();
    zu_eng3d_install(kHardware, 90);
    EXPECT_EQ(ptr_teng3d.backend.vertex, zu_driver_render3dvertex);
}

TEST_F(Eng3dInstallTest, FarDepthTable)
{
    setup(kHardware);
    const struct {
        int32_t far, stored, shift;
    } cases[] = {
        {0, 1, 0},           {-5, 1, 0},          {32767, 32767, 0}, {32768, 32768, 1},
        {65535, 65535, 2},   {524272, 524272, 4}, {524273, 524273, 5}, {9000000, 8388352, 8},
    };
    for (const auto& c : cases) {
        zu_eng3d_setclipping(0, 255, 0, 255, c.far);
        EXPECT_EQ(zu_eng3d_getclippingzmax(), c.stored) << c.far;
        EXPECT_EQ(ptr_teng3d.ffar, static_cast<float>(c.stored)) << c.far;
        EXPECT_EQ(ptr_teng3d.shift, c.shift) << c.far;
    }
}

TEST_F(Eng3dInstallTest, FieldOfViewTable)
{
    setup(kHardware, 640, 528);
    const struct {
        int32_t fov, stored;
    } cases[] = {{100, 256}, {5000, 3000}, {2048, 2048}, {256, 256}};
    for (const auto& c : cases) {
        zu_eng3d_setfov(c.fov);
        EXPECT_EQ(zu_eng3d_getfov(), c.stored);
        EXPECT_FLOAT_EQ(zu_eng3d_getgenericfov(), 2.0f * zu_math_getftan((c.stored + 1) >> 1) / 528.0f);
    }
    zu_eng3d_setfov(2048);
    EXPECT_FLOAT_EQ(zu_eng3d_getgenericfov(), 2.0f / 528.0f);
    // Not while a frame is open.
    zu_eng3d_begin3d();
    EXPECT_EQ(zu_eng3d_isdisplaying(), 1);
    zu_eng3d_setfov(1000);
    zu_eng3d_end3d();
    EXPECT_TRUE(logged("Error, eng3d is allready started!"));
    EXPECT_EQ(zu_eng3d_getfov(), 2048);
    EXPECT_EQ(zu_eng3d_isdisplaying(), 0);
}

TEST_F(Eng3dInstallTest, SettingsClamp)
{
    setup(kHardware);
    zu_eng3d_setbackgroundcolor(-5, 128, 999);
    int32_t r = -1, g = -1, b = -1;
    zu_eng3d_getbackgroundcolor(&r, &g, &b);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(g, 128);
    EXPECT_EQ(b, 255);
    zu_eng3d_setbrightness(-300);
    zu_eng3d_setcontrast(300);
    EXPECT_EQ(zu_eng3d_getbrightness(), -255);
    EXPECT_EQ(zu_eng3d_getcontrast(), 255);
    // The wireframe switches do nothing with the hardware back end.
    zu_eng3d_switchtowireframe();
    EXPECT_EQ(zu_eng3d_getflag(), kHardware);
    zu_eng3d_uninstall();
    zu_eng3d_install(kSoftware, 90);
    zu_eng3d_switchtowireframe();
    EXPECT_TRUE(zu_eng3d_getflag() & ZU_ENG3D_WIREFRAME);
    zu_eng3d_switchtozbuffer();
    EXPECT_FALSE(zu_eng3d_getflag() & ZU_ENG3D_WIREFRAME);
    // Render coordinates run 0 to 256 across the screen.
    EXPECT_FLOAT_EQ(zu_eng3d_convertscreentorenderx(128.0f), 128.0f);
    EXPECT_FLOAT_EQ(zu_eng3d_convertrendertoscreeny(64.0f), 64.0f);
}

TEST_F(Eng3dInstallTest, WeldingSizeGoesThroughTheOptionKey)
{
    zu_tfield* field = zu_field_new();
    zu_field_insertkey(field, "importer_weldingsize", "32", "");
    zu_sys_setfield(field);
    EXPECT_EQ(ptr_teng3d.weldingsize, 1.0f);  // before installation
    EXPECT_EQ(zu_eng3d_getweldingsize(), 0.125f);
    const struct {
        float size;
        float stored;
        const char* text;
    } cases[] = {{300.0f, 256.0f, "65536"}, {-1.0f, 0.0f, "0"}, {1.5f, 1.5f, "384"}};
    for (const auto& c : cases) {
        zu_eng3d_setweldingsize(c.size);
        EXPECT_EQ(ptr_teng3d.weldingsize, c.stored);
        EXPECT_STREQ(zu_field_getnamedkeyvalue(field, "importer_weldingsize"), c.text);
        EXPECT_EQ(zu_eng3d_getweldingsize(), c.stored);  // read back from the key
    }
    zu_sys_setfield(nullptr);
    zu_field_free(field);
}

// After a mode change the renderer draws into the new frame buffer; the old
// one is freed by the driver.
TEST_F(Eng3dInstallTest, ModeChangeFollowsTheNewBuffer)
{
    setup(kSoftware, 320, 200);
    zu_screen_insertmode(160, 100, 16, 0, nullptr, nullptr, "wii");
    zu_eng3d_begin3d();
    zu_eng3d_end3d();
    zu_screen_setmode(160, 100, 16, -1, "");
    const zu_teng3d& e = ptr_teng3d;
    EXPECT_EQ(e.screen, zu_screen_getbuffer());
    EXPECT_EQ(e.screenx, 160);
    EXPECT_EQ(e.pitch, 320);
    EXPECT_EQ(e.xmax, 159);
    EXPECT_EQ(e.ymax, 99);
    EXPECT_EQ(e.cliparea, 160 * 100 * 2);
    EXPECT_EQ(e.centrex, 79.0f);
    EXPECT_TRUE(e.flag & ZU_ENG3D_CLIP);
    // Everything draws into the new buffer and stays inside it.
    zu_eng3d_setbackgroundcolor(255, 0, 0);
    zu_render_clearscreen();  // the software clear (the recorder holds the table)
    auto* p = static_cast<uint8_t*>(zu_screen_getbuffer());
    EXPECT_EQ(p[(99 * 160 + 159) * 2 + 1], 0xF8);
    zu_render_fastline2d(-50, -50, 500, 500, 0x07E0);
    zu_render_fastpoint2d(159, 99, 0x001F);
    EXPECT_EQ(p[(99 * 160 + 159) * 2], 0x1F);
    zu_eng3d_begin3d();
    zu_render_shader(0, 0, 255, 255, 255, 255, ZU_RENDER_FLAT);
    zu_render_sprite(128, 128, 10, 512, 512);
    zu_eng3d_end3d();
    const auto polys = zu_testrecord3d_polygons();
    ASSERT_EQ(polys.size(), 1u);
    for (const auto& v : polys[0].v) {
        EXPECT_LE(v[0], 160.0f);
        EXPECT_LE(v[1], 100.0f);
    }
    zu_eng3d_flush();
    zu_eng3d_uninstall();
}

}  // namespace
