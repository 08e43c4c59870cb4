// The level editor's frame (its layouts, content passes and overlays), its
// fixed views and view mode, and the camera loops driven by scripted input.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "host/host_config.h"
#include "host/host_debug.h"
#include "host/host_os.h"
#include "zu_actor.h"
#include "zu_base.h"
#include "zu_baseed.h"
#include "zu_baseed_internal.h"
#include "zu_bitmap.h"
#include "zu_driver.h"
#include "zu_driveroption.h"
#include "zu_eng3d.h"
#include "zu_field.h"
#include "zu_inputscript.h"
#include "zu_kosbuilder.h"
#include "zu_kos.h"
#include "zu_light.h"
#include "zu_obj3d.h"
#include "zu_obj3d_edit.h"
#include "zu_path.h"
#include "zu_render.h"
#include "zu_scn3d_forest.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_objlist.h"
#include "zu_scn3d_primitive.h"
#include "zu_screen.h"
#include "zu_sys.h"
#include "zu_testboxworld.h"
#include "zu_testfixture.h"
#include "zu_testlevel.h"
#include "zu_testrecord3d.h"
#include "zu_testscreen.h"
#include "zu_testscripterror.h"
#include "zu_xarray.h"

namespace baseedviewtest {

// The coordinates and clip rectangles in the tests are worked out for this size, so changing it
// means working them out again.
constexpr int32_t SW = 640;
constexpr int32_t SH = 480;

// The kernel's editor options with their defaults.
const char* const kOptions[][2] = {
    {"kestrune_viewmode", "0"},           {"render_farclipping", "32767"},        {"render_facebuffer", "4096"},
    {"render_fov", "2048"},               {"baseeditor_fastrendering", "1"},      {"baseeditor_edgedface", "1"},
    {"baseeditor_displaygrid", "1"},      {"baseeditor_displaycollision", "1"},   {"baseeditor_displaypath", "1"},
    {"baseeditor_displaypathfind", "1"},  {"baseeditor_displayeventbox", "1"},    {"baseeditor_displaylight", "1"},
    {"baseeditor_animateactor", "0"},
};

// The mask keeps the low 16 bits, the same range pixel() builds from two bytes, so that a colour
// and a read pixel can be compared with ==.
int32_t rgb(int32_t r, int32_t g, int32_t b) { return zu_bitmap_pixelconvert24to16(r, g, b) & 0xFFFF; }

// Gives a test its own field, screen, renderer and editor. SetUp builds them in that order and
// TearDown takes them down in reverse, because the editor reads its options from the field and
// draws through the renderer.
class BaseedFrame : public ZuTest {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        // Runs ahead of zu_field_new, so a derived fixture can start the driver before this one
        // allocates anything.
        before();
        field = zu_field_new();
        zu_sys_setfield(field);
        // The field is new, so the options have to be put into it first; option() then changes
        // their values by name.
        for (const auto& o : kOptions) zu_field_insertkey(field, o[0], o[1], "");
        zu_test_setscreen(SW, SH);
        zu_eng3d_install(ZU_ENG3D_CLIP, 4096);
        zu_baseed_install();
    }
    void TearDown() override
    {
        zu_baseed_uninstall();
        // The loop tests remove the renderer themselves, so it may already be gone here, and the
        // check avoids a second uninstall.
        if (zu_eng3d_isinstalled()) zu_eng3d_uninstall();
        // The system must stop pointing at the field before the next line frees it.
        zu_sys_resetfield();
        zu_field_free(field);
        ZuTest::TearDown();
    }
    // What comes before the first allocation (the driver's start).
    virtual void before() {}
    // Casts the const away from the editor's own record, so a test can write a camera, cursor or
    // current object directly and see what the editor makes of it.
    static zu_tbaseed& rec() { return const_cast<zu_tbaseed&>(*zu_baseed_getrecord()); }
    static void option(const char* key, const char* value) { zu_field_setnamedkeyvalue(zu_sys_getfield(), key, value); }
    static void clear() { std::memset(zu_screen_getbuffer(), 0, size_t(SW) * SH * 2); }
    // Reads two bytes, low byte first. Pixel (1, 1) starts at byte (640 + 1) * 2 = 1282. The
    // coordinates are not checked, so x must stay within 0 to 639 and y within 0 to 479.
    static int32_t pixel(int32_t x, int32_t y)
    {
        const auto* b = static_cast<const uint8_t*>(zu_screen_getbuffer());
        const size_t i = (size_t(y) * SW + size_t(x)) * 2;
        return b[i] | (b[i + 1] << 8);
    }
    // Pixels of the colour in columns x0-x1 and rows y0-y1.
    static int32_t count(int32_t colour, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
    {
        // Both ends of the ranges are included, and each comparison adds 0 or 1, so columns 319 to
        // 321 over rows 0 to 479 can give at most 3 * 480.
        int32_t n = 0;
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x) n += pixel(x, y) == colour;
        return n;
    }
    // Subtracts the pixels of value 0 from the area, with both ends included: for 0, 0, 99, 99 the
    // area is 100 * 100 = 10000. It tells drawn from undrawn only where the background is black.
    static int32_t nonblack(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
    {
        return (x1 - x0 + 1) * (y1 - y0 + 1) - count(0, x0, y0, x1, y1);
    }
    // The order is both x values, then both y values, unlike count() and nonblack(), which take a
    // corner and then the opposite corner.
    struct Clip {
        int32_t x0, x1, y0, y1;
        bool operator==(const Clip&) const = default;
    };
    // Reads the rectangle the renderer holds now, so after a frame it is that of the view drawn
    // last.
    static Clip clip()
    {
        return {zu_eng3d_getclippingxmin(), zu_eng3d_getclippingxmax(), zu_eng3d_getclippingymin(),
                zu_eng3d_getclippingymax()};
    }
    // Owned by the fixture: made in SetUp, freed in TearDown, and also the system's current field
    // in between.
    zu_tfield* field = nullptr;
};

// ---- layouts ----

TEST_F(BaseedFrame, FourViewsOfASixFortyScreen)
{
    // Without the grid the views keep a plain background, so single pixels near their edges can be
    // compared with one colour.
    option("baseeditor_displaygrid", "0");
    // A value the views do not use, so the 2048 found after the frame shows that the display set
    // the field of view itself.
    zu_eng3d_setfov(1000);
    clear();
    // The null level is deliberate: the editor can be installed and drawn with no level at all.
    zu_baseed_installdisplay(nullptr);
    EXPECT_EQ(zu_baseed_geteditmode(), ZU_BASEED_EDITDISPLAY);
    zu_baseed_display(nullptr);
    const int32_t bar = rgb(192, 192, 0), grey = rgb(92, 92, 92);
    // The six bars: edges and the two middle ones (x 319-321, y 239-241).
    for (auto [x, y] : {std::pair{0, 0}, {2, 100}, {319, 100}, {320, 5}, {321, 470}, {100, 239}, {100, 240},
                        {600, 241}, {637, 100}, {639, 479}, {100, 478}})
        EXPECT_EQ(pixel(x, y), bar) << x << "," << y;
    // Three grey views and the black z-buffer view, each up to its clip edge.
    for (auto [x, y] : {std::pair{3, 3}, {318, 237}, {322, 3}, {636, 237}, {3, 242}, {318, 476}})
        EXPECT_EQ(pixel(x, y), grey) << x << "," << y;
    // The z-buffer view is the lower right one, and these are the first and last pixels of its
    // clip rectangle.
    EXPECT_EQ(pixel(322, 242), 0);
    EXPECT_EQ(pixel(636, 476), 0);
    // The renderer keeps what the last view set.
    EXPECT_EQ(clip(), (Clip{322, 636, 242, 476}));
    EXPECT_EQ(zu_eng3d_getfov(), 2048);
    EXPECT_EQ(zu_eng3d_getflag() & 2, 0);
    zu_baseed_uninstalldisplay(nullptr);
    EXPECT_EQ(zu_baseed_geteditmode(), ZU_BASEED_EDITNONE);

    // With the grid every view shows its lines, each kept inside its clip
    // rectangle: the bars stay whole.
    option("baseeditor_displaygrid", "1");
    clear();
    zu_baseed_display(nullptr);
    // A full count, 3 * 480 = 1440 pixels, means that no grid line crossed the bar; one stray
    // pixel would lower it.
    EXPECT_EQ(count(bar, 319, 0, 321, 479), 3 * 480);
    EXPECT_EQ(count(bar, 0, 239, 639, 241), 3 * 640);
    const int32_t line = rgb(64, 64, 64);
    // A lower bound is enough here, since the exact number of grid pixels depends on the camera.
    // The two rectangles are the first and the last view.
    EXPECT_GT(count(line, 3, 3, 318, 237), 100);
    EXPECT_GT(count(line, 322, 242, 636, 476), 100);
}

TEST_F(BaseedFrame, OneViewModesAndAnyOtherValueGivesFourViews)
{
    option("baseeditor_displaygrid", "0");
    struct Case {
        const char* mode;
        Clip clip;
        int32_t corner;  // the pixel (1, 1)
        int32_t middle;  // the pixel (320, 100)
    };
    const int32_t bar = rgb(192, 192, 0);
    // Mode 1 has a frame three pixels wide round one view, and mode 2 fills the screen without
    // bars. The values 7 and -1 must end with the same last clip rectangle as four views, with the
    // middle bar at x 320.
    const Case cases[] = {
        {"1", {3, 636, 3, 476}, bar, 0},
        {"2", {0, 639, 0, 479}, 0, 0},
        {"7", {322, 636, 242, 476}, bar, bar},
        {"-1", {322, 636, 242, 476}, bar, bar},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        option("kestrune_viewmode", c.mode);
        zu_eng3d_setfov(1000);
        // Set before the frame so that the test can tell a view that leaves the drawing mode alone
        // from one that changes it.
        zu_eng3d_switchtowireframe();
        // Fills the screen with a value that is neither black nor the bar colour, so a 0 read back
        // must have been painted by this frame.
        std::memset(zu_screen_getbuffer(), 0xFF, size_t(SW) * SH * 2);
        zu_baseed_display(nullptr);
        EXPECT_EQ(clip(), c.clip);
        EXPECT_EQ(pixel(1, 1), c.corner);
        EXPECT_EQ(pixel(320, 100), c.middle);
        // One view leaves the field of view and the drawing as they were.
        const bool one = c.mode[0] == '1' || c.mode[0] == '2';
        // The test looks at the first character of the mode, so "-1", which starts with a minus
        // sign, counts as four views and expects 2048.
        EXPECT_EQ(zu_eng3d_getfov(), one ? 1000 : 2048);
        // Wire drawing was switched on before the frame, and bit 2 of the flag shows whether it
        // still is. A single view keeps it; four views end on the z-buffer view, which clears it.
        EXPECT_EQ((zu_eng3d_getflag() & 2) != 0, one);
    }
}

// ---- content ----

TEST_F(BaseedFrame, TheLevelCameraComesBackAndTheHelperModelGoes)
{
    zu_tbase* level = zu_base_new();
    zu_testlevel_addmodel(level, "crate");
    zu_testlevel_addactor(level, "box");
    zu_tscn3d* helper = zu_scn3d_new();
    zu_scn3d_createbox(helper, "cube", 0, 2, 0, 255, 255, 255, 0, 0, 0, 50, 50, 50);
    zu_baseed_sethelpermodel(helper);
    // Written before the install, because the install copies the editor's camera into the level.
    // The y position is left alone and so comes out as ZU_BASEED_CAMERAY.
    rec().cameraposx = 10.0f;
    rec().cameraangy = 300;

    zu_baseed_installdisplay(level);
    EXPECT_EQ(zu_baseed_geteditmode(), ZU_BASEED_EDITDISPLAY);
    // The crate and its actor are already there, so the helper is appended as the second model and
    // second actor, and its model index is 1.
    ASSERT_EQ(zu_base_getnbmodel(level), 2);
    ASSERT_EQ(zu_base_getnbactor(level), 2);
    EXPECT_EQ(rec().helpermodelindex, 1);
    zu_tactor* helperactor = zu_base_getnamedactor(level, "helpermodel");
    ASSERT_NE(helperactor, nullptr);
    EXPECT_EQ(zu_actor_getmodelindex(helperactor), 1);
    float x, y, z;
    int32_t ax, ay, az;
    zu_base_getcamerapos(level, &x, &y, &z);
    zu_base_getcameraang(level, &ax, &ay, &az);
    EXPECT_EQ(x, 10.0f);
    EXPECT_EQ(y, ZU_BASEED_CAMERAY);
    EXPECT_EQ(ay, 300);

    // Whatever the number of views, the frame gives the camera back.
    zu_base_setcamerapos(level, 1.0f, 2.0f, 3.0f);
    zu_base_setcameraang(level, 4, 5, 6);
    // The views draw with cameras of their own, so a frame has to put back position and angles
    // exactly; small whole numbers let the floats be compared with ==.
    for (const char* mode : {"0", "1", "2"}) {
        option("kestrune_viewmode", mode);
        zu_baseed_display(level);
        zu_base_getcamerapos(level, &x, &y, &z);
        zu_base_getcameraang(level, &ax, &ay, &az);
        EXPECT_EQ((std::vector<float>{x, y, z}), (std::vector<float>{1.0f, 2.0f, 3.0f})) << mode;
        EXPECT_EQ((std::vector<int32_t>{ax, ay, az}), (std::vector<int32_t>{4, 5, 6})) << mode;
    }

    // The uninstall keeps the level camera in the editor's and takes the
    // helper's model and actor away.
    zu_baseed_uninstalldisplay(level);
    EXPECT_EQ(zu_baseed_geteditmode(), ZU_BASEED_EDITNONE);
    EXPECT_EQ(zu_base_getnbmodel(level), 1);
    EXPECT_EQ(zu_base_getnbactor(level), 1);
    // The 3 and the 6 were set on the level after the install, so finding them in the editor's
    // record shows that they were copied back from the level.
    EXPECT_EQ(rec().cameraposz, 3.0f);
    EXPECT_EQ(rec().cameraangz, 6);
    // The display's uninstall has uninstalled the level as well, so it can be freed directly on
    // the next line.
    EXPECT_FALSE(zu_base_isinstalled(level));
    zu_base_free(level);
}

TEST_F(BaseedFrame, TheCurrentSceneObjectIsClampedAndTheWirePassGoesToDepthViews)
{
    option("baseeditor_displaygrid", "0");
    option("kestrune_viewmode", "1");
    zu_tscn3d* scene = zu_scn3d_new();
    // Five boxes with indices 0 to 4, at x -400, -200, 0, 200 and 400.
    for (int32_t i = 0; i < 5; ++i) zu_scn3d_createbox(scene, "box", 0, 2, 0, 255, 255, 255, 200.0f * (i - 2), -100, 0, 50, 50, 50);
    zu_baseed_setptrscn3d(scene);
    // Puts the camera at (0, -1000, 2000) looking along -z, towards the boxes. The counts below
    // need them in view, and the check that one pass gives more than 0 polygons guards this.
    zu_baseed_resetview();
    zu_baseed_installdisplay(nullptr);
    zu_testrecord3d_install();

    // Polygons one frame gives the back end.
    auto frame = [] {
        // The recorder is emptied first and the renderer flushed last, so the size is that of one
        // frame, including whatever the renderer held back until the flush.
        zu_testrecord3d_clear();
        zu_eng3d_clearscreen();
        zu_baseed_display(nullptr);
        zu_eng3d_flush();
        return int32_t(zu_testrecord3d_polygons().size());
    };
    option("baseeditor_edgedface", "0");
    zu_eng3d_switchtozbuffer();
    const int32_t once = frame();
    ASSERT_GT(once, 0);
    option("baseeditor_edgedface", "1");
    // The drawing mode is set again before the measurement, so the count does not depend on what
    // the last frame left behind.
    zu_eng3d_switchtozbuffer();
    EXPECT_EQ(frame(), 2 * once);
    // A view that already draws wire gets no second pass.
    zu_eng3d_switchtowireframe();
    EXPECT_EQ(frame(), once);

    // With five objects the highest index is 4, so 12 becomes 4; further down, -3 becomes 0. The
    // clamping is done by drawing a frame, not by writing the record.
    rec().scn3dcurrent = 12;
    frame();
    EXPECT_EQ(rec().scn3dcurrent, 4);
    rec().scn3dcurrent = -3;
    frame();
    EXPECT_EQ(rec().scn3dcurrent, 0);
    zu_baseed_uninstalldisplay(nullptr);

    zu_tscn3d* empty = zu_scn3d_new();
    zu_baseed_setptrscn3d(empty);
    zu_baseed_installdisplay(nullptr);
    // With no objects, count minus one would be -1, so this case checks that the lower limit of 0
    // wins.
    rec().scn3dcurrent = 12;
    frame();
    EXPECT_EQ(rec().scn3dcurrent, 0);
    zu_baseed_uninstalldisplay(nullptr);
    // The editor must let go of the scene before the scenes are freed below.
    zu_baseed_setptrscn3d(nullptr);
    zu_scn3d_free(empty);
    zu_scn3d_free(scene);
}

// A level of a floor world with one actor of a model.
struct Floored {
    // The initializer runs before the constructor's body, so the level exists when the world,
    // model and actor are inserted.
    zu_tbase* level = zu_base_new();
    Floored()
    {
        zu_base_insertworld3d(level, zu_testboxworld({zu_testfloor(0.0f, 4096.0f)}));
        zu_testlevel_addmodel(level, "crate");
        zu_testlevel_addactor(level, "walker");
    }
    ~Floored()
    {
        // A failed ASSERT leaves a test before its own uninstall, and then the level is still
        // installed here; after a normal end it no longer is.
        if (zu_base_isinstalled(level)) zu_base_uninstall(level);
        zu_base_free(level);
    }
};

TEST_F(BaseedFrame, ActorCountersAdvanceOncePerViewOrStayAtZero)
{
    option("baseeditor_displaygrid", "0");
    Floored f;
    zu_tactor* actor = zu_base_getindexedactor(f.level, 0);
    zu_baseed_installdisplay(f.level);
    // Fixes the frame time at 16, which makes the counter's growth an exact number.
    zu_sys_forcetimer(16.0f);
    // A value other than 0, so that the 0 after the frame shows the display resets the counter
    // when animation is off.
    zu_actor_setanimcount(actor, 7);
    zu_baseed_display(f.level);
    EXPECT_EQ(zu_actor_getanimcount(actor), 0);
    option("baseeditor_animateactor", "1");
    zu_baseed_display(f.level);
    // The counter moves on with the drawing of the actor, so one frame of four views adds 16 four
    // times, 64 in all.
    EXPECT_EQ(zu_actor_getanimcount(actor), 4 * 16);
    option("kestrune_viewmode", "2");
    zu_baseed_display(f.level);
    // The full-screen mode has a single view and adds 16 once: 64 + 16 = 80.
    EXPECT_EQ(zu_actor_getanimcount(actor), 5 * 16);
    zu_baseed_uninstalldisplay(f.level);
}

// ---- overlays ----

// Translucent flat polygons (the 3D overlays' shader) by alpha, over one
// framed z-buffer frame of the level.
std::vector<int32_t> overlaypolygons(zu_tbase* level, int32_t alpha)
{
    // Clearing comes before the frame and flushing after it, so the polygons read are those of
    // this frame. The result holds the vertex count of each matching polygon, so callers can tell
    // triangles from quads or simply test for none.
    zu_testrecord3d_clear();
    zu_eng3d_clearscreen();
    zu_eng3d_switchtozbuffer();
    zu_baseed_display(level);
    zu_eng3d_flush();
    std::vector<int32_t> counts;
    for (const zu_trecord3dpoly& p : zu_testrecord3d_polygons())
        if (p.alpha == alpha && p.mode == 3) counts.push_back(p.count);
    return counts;
}

TEST_F(BaseedFrame, CollisionBoxesAndSpheresByTheirThresholds)
{
    // The grid, the other overlays and the wire pass are switched off, so that the polygons of
    // alpha 64 counted below come from the collision shape.
    option("baseeditor_displaygrid", "0");
    option("kestrune_viewmode", "1");
    for (const char* key : {"baseeditor_displaypath", "baseeditor_displaypathfind", "baseeditor_displayeventbox",
                            "baseeditor_displaylight", "baseeditor_edgedface"})
        option(key, "0");
    // The camera 8 units in front of the actor: a box gives quads only, a
    // six-segment sphere its pole triangles too. (A box flat in two sizes,
    // such as (0.5, 0, 0), has no face the back end would see.)
    enum Shape { kNone, kBox, kSphere };
    // The first three sizes are those of the box and the fourth is the sphere's radius, in the
    // order zu_actor_setboundingsize takes them.
    struct Case {
        const char* what;
        float size[4];
        Shape shape;
    };
    // One side of 0.5 is enough for a box, and a radius of 0.5 for a sphere, while 0.4 shows
    // neither. When both qualify, the box is drawn and the sphere is not.
    const Case cases[] = {
        {"half a unit each way", {0.5f, 0.5f, 0.5f, 0.0f}, kBox},
        {"half a unit one way", {0.4f, 0.5f, 0.4f, 0.0f}, kBox},
        {"below every threshold", {0.4f, 0.4f, 0.4f, 0.4f}, kNone},
        {"a radius of half a unit", {0.4f, 0.4f, 0.4f, 0.5f}, kSphere},
        {"both: the box", {2.0f, 2.0f, 2.0f, 3.0f}, kBox},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new level per case, so no size or installed state carries over from the case before.
        Floored f;
        zu_tactor* actor = zu_base_getindexedactor(f.level, 0);
        zu_actor_setboundingsize(actor, c.size[0], c.size[1], c.size[2], c.size[3]);
        zu_actor_setfirstpos(actor, 0.0f, -200.0f, 0.0f);
        // The reset writes the whole camera, so it has to come before the two changes, and these
        // before the install, which hands the camera to the level.
        zu_baseed_resetview();
        rec().cameraposy = -200.0f;
        rec().cameraposz = 8.0f;
        zu_baseed_installdisplay(f.level);
        zu_testrecord3d_install();
        const std::vector<int32_t> polys = overlaypolygons(f.level, 64);
        zu_baseed_uninstalldisplay(f.level);
        int32_t triangles = 0, quads = 0;
        // Whatever does not have three vertices goes to the quads. The sphere is recognised by
        // having triangles as well.
        for (int32_t n : polys) (n == 3 ? triangles : quads) += 1;
        EXPECT_EQ(quads > 0, c.shape != kNone);
        EXPECT_EQ(triangles > 0, c.shape == kSphere);
    }
}

TEST_F(BaseedFrame, LightRangesShowOnlyInTheWirePass)
{
    option("baseeditor_displaygrid", "0");
    option("kestrune_viewmode", "1");
    Floored f;
    // The insert returns the light's index, which is used at once to get the light itself.
    zu_tlight* light = zu_base_getindexedlight(f.level, zu_base_insertlight(f.level, "lamp"));
    zu_light_setfirstpos(light, 0.0f, -300.0f, 0.0f);
    zu_light_setradius(light, 400.0f);
    zu_baseed_resetview();
    zu_baseed_installdisplay(f.level);
    zu_testrecord3d_install();
    option("baseeditor_edgedface", "0");
    // An empty list means something only because the alpha 64 overlays, checked next, do appear in
    // the same setting; the frame was not simply without overlays.
    EXPECT_TRUE(overlaypolygons(f.level, 16).empty());
    EXPECT_FALSE(overlaypolygons(f.level, 64).empty());
    option("baseeditor_edgedface", "1");
    EXPECT_FALSE(overlaypolygons(f.level, 16).empty());
    zu_baseed_uninstalldisplay(f.level);
}

TEST_F(BaseedFrame, GridLabelsNearTheViewPosition)
{
    struct Case {
        const char* what;
        zu_tbaseedcamera cam;
        int32_t axis, first, last, step;
    };
    // Within 50 of the axis the step is 32, and at 3000 or 5000 it is 256. The position is rounded
    // down to the step; the labels run from 31 steps below to 32 above. For z -2000 the base is
    // -2016, giving -2016 - 992 = -3008 to -2016 + 1024 = -992. For y 30000 the base is 29952, but
    // the top stops at 32512 instead of 34048.
    const Case cases[] = {
        {"50 from the X axis at x 100", {100, 50, 0, 0, 0, 0}, 0, -896, 1120, 32},
        {"5000 from the X axis at x 100", {100, 5000, 0, 0, 0, 0}, 0, -3840, 4096, 256},
        {"on the Z axis at z -2000", {0, 0, -2000, 0, 0, 0}, 2, -3008, -992, 32},
        {"near the top of the Y axis", {0, 30000, 3000, 0, 0, 0}, 1, 26112, 32512, 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int32_t values[ZU_BASEED_MAXGRIDLABELS];
        const int32_t n = zu_baseed_gridlabelvalues(c.cam, c.axis, values, ZU_BASEED_MAXGRIDLABELS);
        // At least two labels are needed, or the spacing loop below would check nothing.
        ASSERT_GT(n, 1);
        EXPECT_EQ(values[0], c.first);
        EXPECT_EQ(values[n - 1], c.last);
        for (int32_t i = 1; i < n; ++i) EXPECT_EQ(values[i] - values[i - 1], c.step);
    }
}

TEST_F(BaseedFrame, PathKeyLabelsNameTheMiddleKey)
{
    // The middle is the key count divided by 2, rounded down: 5 / 2 and 4 / 2 both give key 2, so
    // with four keys the named one is the third.
    std::vector<std::string> five, four;
    for (int32_t k = 0; k < 5; ++k) five.push_back(zu_baseed_pathkeylabel(k, 5, "door"));
    for (int32_t k = 0; k < 4; ++k) four.push_back(zu_baseed_pathkeylabel(k, 4, "door"));
    EXPECT_EQ(five, (std::vector<std::string>{"0", "1", "2 - door", "3", "4"}));
    EXPECT_EQ(four, (std::vector<std::string>{"0", "1", "2 - door", "3"}));
    // One key is its own middle, 1 / 2 = 0, and a null name leaves the separator with nothing
    // after it.
    EXPECT_EQ(zu_baseed_pathkeylabel(0, 1, nullptr), "0 - ");
}

// A fixed stream of test values (the same on every run and compiler).
struct Draws {
    // The whole state of the generator, so the same seed and the same order of calls give the same
    // values. Adding a draw in a test shifts all those after it.
    uint32_t state;
    float uniform(float low, float high)
    {
        // Unsigned arithmetic wraps at 32 bits by definition, which is what keeps the stream the
        // same everywhere.
        state = state * 1664525u + 1013904223u;
        // The shift leaves 24 bits, which a float holds exactly, and dividing by 16777216 (2 to
        // the 24th) gives a fraction from 0 to just under 1.
        return low + (high - low) * float(state >> 8) / 16777216.0f;
    }
    int32_t angle()
    {
        // Moves the same state as uniform(), so calls to the two can be mixed but their order
        // matters. The upper bits are used because the low bits of such a generator repeat after
        // short periods.
        state = state * 1664525u + 1013904223u;
        return int32_t(state >> 19);  // 0 to 8191
    }
};

// The grid's plane projects each point once; its frame buffer is the plain
// loop's of zu_render_fastline3d, bit for bit, from cameras of every kind:
// high above the plane, on it, below it, crossing it, in the four views'
// step and the single view's, through narrow and wide fields of view.
TEST_F(BaseedFrame, GridLinesDrawThePixelsOfThePlainLoop)
{
    Draws d{12345u};
    zu_tmatrix* matrix = zu_math_matrixnew();
    std::vector<uint8_t> fast, plain;
    int32_t drawn = 0;
    // Returns a copy, since the screen buffer is cleared and drawn again before the two pictures
    // are compared.
    auto frame = [] {
        const auto* b = static_cast<const uint8_t*>(zu_screen_getbuffer());
        return std::vector<uint8_t>(b, b + size_t(SW) * SH * 2);
    };
    for (int32_t n = 0; n < 24; ++n) {
        // Every third camera uses the framed view's step, and the others that of the four views.
        const int32_t mode = n % 3 == 2 ? ZU_BASEED_VIEWFRAMED : ZU_BASEED_VIEWFOUR;
        // Every fourth camera is within 2 units of the plane, the hard case, where lines run
        // almost edge-on through the eye.
        const float height = n % 4 == 0 ? d.uniform(-2.0f, 2.0f) : d.uniform(-20000.0f, 20000.0f);
        // The members of a braced list are evaluated from left to right, so the draws land in the
        // same fields with every compiler; the arguments of an ordinary call have no such order.
        const zu_tbaseedcamera cam{
            d.uniform(-40000.0f, 40000.0f), height, d.uniform(-40000.0f, 40000.0f), d.angle(), d.angle(), d.angle()};
        SCOPED_TRACE(n);
        // Switches between the upper left and the lower right view's rectangle, so clipping is
        // tried with and without an offset from the screen's edges.
        zu_eng3d_setclipping(n % 2 ? 3 : 322, n % 2 ? 318 : 636, n % 2 ? 3 : 242, n % 2 ? 237 : 476, 32767);
        zu_eng3d_setfov(n % 5 == 0 ? 256 : 2048);
        clear();
        zu_baseed_gridlines(cam, mode);
        fast = frame();
        // The plain loop: the vertical axis, then the plane cell by cell.
        clear();
        // Both steps cover the same grid from -32768 to 32768. With stride 2 the last line starts
        // at 126 * 256 = 32256 and is 512 long; with stride 1 it starts at 127 * 256 = 32512 and
        // is 256 long.
        const float s = mode == ZU_BASEED_VIEWFOUR ? 512.0f : 256.0f;
        const int32_t stride = mode == ZU_BASEED_VIEWFOUR ? 2 : 1;
        const int32_t grey = rgb(64, 64, 64), red = rgb(128, 64, 64), green = rgb(64, 128, 64);
        zu_math_angletomatrixxzy(matrix, cam.ax, cam.ay, cam.az);
        auto line = [&](float x1, float y1, float z1, float x2, float y2, float z2, int32_t colour) {
            zu_render_fastline3d(cam.x, cam.y, cam.z, matrix, x1, y1, z1, x2, y2, z2, colour);
        };
        // Indices divisible by 5 are coloured. With stride 2 the index stays even, so the coloured
        // ones are the multiples of 10.
        for (int32_t i = -128; i < 128; i += stride) line(0, 256.0f * i, 0, 0, 256.0f * i + s, 0, i % 5 ? grey : red);
        // The order is part of the result: a later line paints over an earlier one where they
        // cross, so the axis comes first and then, cell by cell, the line along x before the line
        // along z.
        for (int32_t j = -128; j < 128; j += stride)
            for (int32_t k = -128; k < 128; k += stride) {
                const float x = 256.0f * j, z = 256.0f * k;
                line(x, 0, z, x + s, 0, z, k % 5 ? grey : green);
                line(x, 0, z, x, 0, z + s, j % 5 ? grey : red);
            }
        plain = frame();
        // Counts the cameras that see something. Without this, two black pictures would pass as
        // equal and prove nothing.
        drawn += nonblack(0, 0, SW - 1, SH - 1) > 0;
        EXPECT_TRUE(fast == plain);
    }
    EXPECT_GT(drawn, 16);  // most cameras see some of the grid
    zu_math_matrixfree(matrix);
}

// The overlays' sphere gives the back end the polygons of zu_render_sphere
// of six segments, every vertex to the bit, and leaves the immediate
// vertices as it does: spheres in view, cut by the near plane, partly out of
// the clip rectangle and behind the camera.
TEST_F(BaseedFrame, OverlaySpheresAreTheRenderersSpheres)
{
    zu_testrecord3d_install();
    zu_eng3d_setclipping(3, 318, 3, 237, 32767);
    Draws d{777u};
    zu_tmatrix* matrix = zu_math_matrixnew();
    struct Drawn {
        std::vector<zu_trecord3dpoly> polygons;
        int32_t nbvertex;
        std::vector<float> vertices;  // what the immediate array holds after
    };
    // Runs one of the two spheres between the same begin and end calls. The camera and shader are
    // set by the caller and shared by both, so any difference comes from the sphere itself.
    auto draw = [](bool overlay, const float c[3], float radius) {
        zu_testrecord3d_clear();
        zu_eng3d_begin3d();
        if (overlay) zu_baseed_sphere(c[0], c[1], c[2], radius);
        else zu_render_sphere(c[0], c[1], c[2], radius, 6);
        zu_eng3d_end3d();
        // The polygons are copied into the result, so the clear at the start of the next call does
        // not touch them.
        Drawn out{zu_testrecord3d_polygons(), zu_render_getnbvertex(), {}};
        // Four vertices are enough for a quad, the largest face of these spheres.
        for (int32_t i = 0; i < 4; ++i) {
            zu_trendervertex v{};
            zu_render_getvertex(i, &v);
            out.vertices.insert(out.vertices.end(), {v.x, v.y, v.z, v.red, v.green, v.blue, v.u[0], v.v[0]});
        }
        return out;
    };
    int32_t drawn = 0;
    for (int32_t n = 0; n < 40; ++n) {
        SCOPED_TRACE(n);
        const int32_t turn[3] = {d.angle(), d.angle(), d.angle()};
        zu_math_angletomatrixxzy(matrix, turn[0], turn[1], turn[2]);
        const float eye[3] = {d.uniform(-500.0f, 500.0f), d.uniform(-500.0f, 500.0f), d.uniform(-500.0f, 500.0f)};
        // A third of the spheres are small and the rest up to 3000 across the radius; with centres
        // within 2000 of the origin on each axis, the large ones can enclose the eye.
        const float radius = n % 3 == 0 ? d.uniform(0.5f, 20.0f) : d.uniform(20.0f, 3000.0f);
        const float centre[3] = {d.uniform(-2000.0f, 2000.0f), d.uniform(-2000.0f, 2000.0f),
                                 d.uniform(-2000.0f, 2000.0f)};
        zu_render_camera(eye[0], eye[1], eye[2], matrix);
        zu_render_shader(0, 0, 64, 0, 255, 255, 3);
        const Drawn plain = draw(false, centre, radius);
        const Drawn overlay = draw(true, centre, radius);
        drawn += !plain.polygons.empty();
        // Stops the test on a difference, because the loop below indexes both lists by the size of
        // the plain one.
        ASSERT_EQ(overlay.polygons.size(), plain.polygons.size());
        for (size_t p = 0; p < plain.polygons.size(); ++p) {
            EXPECT_EQ(overlay.polygons[p].count, plain.polygons[p].count);
            EXPECT_TRUE(overlay.polygons[p].v == plain.polygons[p].v) << p;
        }
        EXPECT_EQ(overlay.nbvertex, plain.nbvertex);
        EXPECT_TRUE(overlay.vertices == plain.vertices);
    }
    // At least 11 of the 40 spheres must give polygons, so the comparison cannot pass on empty
    // lists alone.
    EXPECT_GT(drawn, 10);
    zu_math_matrixfree(matrix);
}

TEST_F(BaseedFrame, TheCursorMarkerAtTheCentreAtTheCursorOrNowhere)
{
    zu_eng3d_setclipping(3, 318, 3, 237, 32767);
    // All angles 0 look along -z, so a cursor at z -1000 is ahead and one at z 1000 is behind.
    const zu_tbaseedcamera cam{0.0f, 0.0f, 0.0f, 0, 0, 0};
    const int32_t green = rgb(0, 255, 0), red = rgb(255, 0, 0), white = rgb(255, 255, 255);
    struct Case {
        const char* what;
        int32_t valid;
        float cursor[3];
        bool drawn;
    };
    // With flag 0 the coordinates are ignored, which is why a cursor at z 5000, behind the camera,
    // still gives a marker. With flag 1 the point must lie ahead; one at the same depth as the eye
    // gives nothing. Flag 2 draws neither way.
    const Case cases[] = {
        {"no cursor: the centre", 0, {0, 0, 5000}, true},
        {"a cursor straight ahead", 1, {0, 0, -1000}, true},
        {"a cursor behind the view position", 1, {0, 0, 1000}, false},
        {"a cursor beside the view position", 1, {50, 0, 0}, false},
        {"another flag value", 2, {0, 0, -1000}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear();
        rec().cursorvalid = c.valid;
        rec().cursorx = c.cursor[0];
        rec().cursory = c.cursor[1];
        rec().cursorz = c.cursor[2];
        zu_baseed_cursormarker(cam);
        if (!c.drawn) {
            EXPECT_EQ(nonblack(0, 0, SW - 1, SH - 1), 0);
            continue;
        }
        // Centred on the clip rectangle's middle (x 160.5, y 120): circles
        // of 9 to 11 pixels, the ticks 7 to 13 out.
        EXPECT_GT(count(green, 145, 105, 176, 136), 20);
        EXPECT_GT(count(white, 145, 105, 176, 136), 10);
        // Column 150 is 10.5 pixels left of the middle and column 170 is 9.5 right of it, both
        // within the ticks.
        EXPECT_EQ(pixel(150, 120), red);
        EXPECT_EQ(pixel(170, 120), red);
        // The columns left of 141 and right of 180 must stay black, so the marker does not spread
        // across the screen.
        EXPECT_EQ(nonblack(0, 0, 140, SH - 1) + nonblack(181, 0, SW - 1, SH - 1), 0);
    }
}

TEST_F(BaseedFrame, SelectionOutlinesSkipFacesTurnedAway)
{
    zu_eng3d_setclipping(0, SW - 1, 0, SH - 1, 32767);
    zu_tscn3d* scene = zu_scn3d_new();
    // Object i: one triangle whose projected corners the test sets.
    auto triangle = [scene](const char* name, float q[3][2]) {
        zu_scn3d_insertobj3d(scene, name, 0, 0, 0);
        zu_tobj3d* o = zu_scn3d_getindexedobj3d(scene, zu_scn3d_getnbobj3d(scene) - 1);
        // The points themselves can all be 0, since the outline is drawn from the projected
        // corners written by project().
        for (int32_t i = 0; i < 3; ++i) zu_obj3d_insertpoint(o, 0, 0, 0);
        zu_obj3d_insertface(o, 0, 1, 2);
        return o;
    };
    // The projected corners, in the buffers a display writes them to.
    auto project = [scene](int32_t index, float q[3][2]) {
        zu_tobj3d* o = zu_scn3d_getindexedobj3d(scene, index);
        zu_obj3d_makepointer(o, scene);
        for (int32_t i = 0; i < 3; ++i) zu_obj3d_setpointdst2d(o, i, q[i][0], q[i][1], 10.0f);
        o->flag |= ZU_OBJ3D_DISPLAYED;
    };
    // The sign comes from the cross product of the two edges leaving the first corner. Here they
    // are (60, 0) and (0, 60), giving 60 * 60 - 0 = 3600; the next triangle gives -3600, and the
    // flat one 30 * 60 - 30 * 60 = 0.
    float clockwise[3][2] = {{20, 20}, {80, 20}, {20, 80}};       // expression > 0
    float anticlockwise[3][2] = {{120, 20}, {120, 80}, {180, 20}};  // < 0
    float flat[3][2] = {{220, 20}, {250, 50}, {280, 80}};           // 0
    float current[3][2] = {{320, 20}, {320, 80}, {380, 20}};
    float elsewhere[3][2] = {{120, 120}, {120, 180}, {180, 120}};
    triangle("turned away", clockwise);
    triangle("facing", anticlockwise);
    triangle("flat", flat);
    triangle("not displayed", elsewhere);
    triangle("current", current);
    project(0, clockwise);
    project(1, anticlockwise);
    project(2, flat);
    project(3, elsewhere);
    // project() has just set the flag; taking it away again leaves valid corners that must still
    // not be drawn.
    zu_scn3d_getindexedobj3d(scene, 3)->flag &= ~uint32_t(ZU_OBJ3D_DISPLAYED);
    project(4, current);
    zu_baseed_setptrscn3d(scene);
    // Index 9 lies past the five objects and must be skipped. Object 4 is left out of the
    // selection because it is the current one. The insert returns the new cell, and the index is
    // written into it.
    for (int32_t index : {0, 1, 2, 3, 9})
        *static_cast<int32_t*>(zu_xarray_insertcellenddebug(rec().scn3dselection, "test", __LINE__)) = index;
    rec().scn3dcurrent = 4;
    clear();
    zu_baseed_selectionoutline();
    const int32_t selected = rgb(127, 0, 64), currentcolour = rgb(255, 0, 128);
    EXPECT_EQ(nonblack(0, 0, 99, 99), 0);
    EXPECT_GT(count(selected, 100, 0, 199, 99), 100);
    // A triangle with a value of exactly 0 still counts as facing the viewer. Its edges fall on
    // one diagonal about 60 pixels long, hence the lower limit.
    EXPECT_GT(count(selected, 200, 0, 299, 99), 50);
    EXPECT_GT(count(currentcolour, 300, 0, 399, 99), 100);
    EXPECT_EQ(count(selected, 300, 0, 399, 99), 0);
    EXPECT_EQ(nonblack(100, 100, 199, 199), 0);
    // The editor's pointer is cleared first, as the scene is freed on the next line.
    zu_baseed_setptrscn3d(nullptr);
    zu_scn3d_free(scene);
}

// ---- views ----

TEST_F(BaseedFrame, FixedViewsResetAndTheViewModeCycle)
{
    // One value each of the position, cursor and angles is changed, so the reset is seen to cover
    // all three groups.
    rec().cameraposx = 5.0f;
    rec().cursorz = 9.0f;
    rec().cameraangz = 77;
    zu_baseed_resetview();
    EXPECT_EQ(rec().cameraposx, 0.0f);
    EXPECT_EQ(rec().cameraposy, -1000.0f);
    EXPECT_EQ(rec().cameraposz, 2000.0f);
    EXPECT_EQ(rec().cameraangz, 0);
    EXPECT_EQ(rec().cursorz, 0.0f);
    zu_baseed_setleftview();
    EXPECT_EQ(rec().cameraangy, 2048);
    // Called straight after the left view, so the y angle of 0 shows that a fixed view replaces
    // the angles of the one before instead of adding to them.
    zu_baseed_settopview();
    EXPECT_EQ(rec().cameraangx, -2048);
    EXPECT_EQ(rec().cameraangy, 0);
    zu_baseed_setfrontview();
    EXPECT_EQ(rec().cameraangx, 0);

    std::vector<std::string> modes;
    // The mode starts at "0" from the fixture's options, so three steps go once round.
    for (int32_t i = 0; i < 3; ++i) {
        zu_baseed_changeview();
        modes.emplace_back(zu_field_getnamedkeyvalue(field, "kestrune_viewmode"));
    }
    EXPECT_EQ(modes, (std::vector<std::string>{"1", "2", "0"}));
    // The text counts as 2, its leading number, so the next mode is 0, and the stored value is
    // then a plain "0" without the rest.
    option("kestrune_viewmode", "2,7");
    zu_baseed_changeview();
    EXPECT_STREQ(zu_field_getnamedkeyvalue(field, "kestrune_viewmode"), "0");
}

TEST_F(BaseedFrame, FlyControlsSpeedKeysAndTurningDecay)
{
    struct Speed {
        float before;
        int32_t key;
        float after;
    };
    // Plus doubles the speed and adds 1, so it can start from 0: 2 * 16 + 1 = 33. Minus halves it,
    // and other keys leave it alone.
    for (const Speed& s : {Speed{0.0f, '+', 1.0f}, Speed{16.0f, '+', 33.0f}, Speed{10.0f, '-', 5.0f},
                           Speed{0.0f, '-', 0.0f}, Speed{10.0f, 'x', 10.0f}}) {
        rec().movespeed = s.before;
        zu_baseed_flyspeedkey(s.key);
        EXPECT_EQ(rec().movespeed, s.after) << s.before << " " << char(s.key);
    }
    struct Decay {
        int32_t acc, next;
    };
    // An accumulator goes one towards 0 and then loses its value >> 3. For 100 that is 99 - 12 =
    // 87. For -16 it is -15 - (-2) = -13, as the shift rounds down, so negative values fade a
    // little faster. A 2 goes straight to 0.
    for (const Decay& d : {Decay{1, 0}, Decay{-1, 0}, Decay{0, 0}, Decay{2, 0}, Decay{3, 2}, Decay{16, 14},
                           Decay{-16, -13}, Decay{100, 87}}) {
        zu_tbaseedfly fly{};
        fly.accx = d.acc;
        fly.accy = d.acc;
        // A frame time of 0 leaves the angles where they are, so this call shows the decay alone.
        zu_baseed_flyturn(&fly, 0, 6);
        EXPECT_EQ(fly.accx, d.next) << d.acc;
        EXPECT_EQ(fly.accy, d.next) << d.acc;
    }
    // The angles grow by (accumulator x frame time) >> shift after the decay.
    zu_tbaseedfly fly{};
    // The pointer's axes are swapped and negated: 40 up feeds 40 into the turn about x, and 20 to
    // the right feeds -20 into the turn about y.
    zu_baseed_flyfeed(&fly, 20, -40);
    EXPECT_EQ(fly.accx, 40);
    EXPECT_EQ(fly.accy, -20);
    zu_baseed_flyturn(&fly, 16, 6);
    EXPECT_EQ(fly.accx, 35);   // 39 - 4
    EXPECT_EQ(fly.accy, -16);  // -19 - (-19 >> 3), the shift rounding down
    // Multiplication binds tighter than the shift: 560 >> 6 = 8, and on the next line -256 >> 6 =
    // -4.
    EXPECT_EQ(fly.ax, 35 * 16 >> 6);
    EXPECT_EQ(fly.ay, -16 * 16 >> 6);
    // Forward along the view: angles 0 look along -z.
    rec().movespeed = 16.0f;
    zu_tbaseedfly ahead{};
    zu_baseed_flyforward(&ahead, -1.0f, 16.0f);
    EXPECT_FLOAT_EQ(ahead.z, -16.0f);
    // Two wheel steps at speed 16 go 32 further ahead, from -16 to -48. The frame time passed does
    // not scale this the way it scales flying.
    zu_baseed_flywheel(&ahead, 2, 16.0f);
    EXPECT_FLOAT_EQ(ahead.z, -48.0f);
    // The distance is speed * time * pixels / 64: 16 * 16 * 4 / 64 = 16 in x, and 8 in y with the
    // sign turned round.
    zu_baseed_flypan(&ahead, 4, -2, 16.0f);
    EXPECT_FLOAT_EQ(ahead.x, 16.0f);
    EXPECT_FLOAT_EQ(ahead.y, 8.0f);
}

// ---- loops ----

// The frame loops with the console back end presenting, scripted input and
// a forced 16 ms frame.
class BaseedLoop : public BaseedFrame {
protected:
    void before() override
    {
        host::Config c = host::config();
        // Limits how long a loop may wait, so a script that ends too early gives a HaltError,
        // caught in run(), rather than a test that hangs.
        c.watchdogRounds = 300;
        host::setConfig(c);
        zu_texternplugin* table = zu_driver_start(nullptr, 1048576, nullptr);
        ASSERT_NE(table, nullptr);
        zu_driver_setexternplugin(table);
        zu_driver_extsetvoid(ZU_OPTION_INPUTHOOK, reinterpret_cast<void*>(&InputScript::hook));
    }
    void SetUp() override
    {
        // The base SetUp calls before(), which is overridden here, so the driver is running when
        // the base makes its field and screen.
        BaseedFrame::SetUp();
        zu_mouse_resetclipping();
        // The pointer starts where the scripts place it first, at (320, 240), so their first step
        // is no movement.
        zu_mouse_setposx(0, 320);
        zu_mouse_setposy(0, 240);
        // The loops install the renderer and remove it again themselves, so the one from the base
        // fixture has to go first.
        zu_eng3d_uninstall();
        option("baseeditor_displaygrid", "0");
        option("kestrune_viewmode", "1");
        zu_sys_forcetimer(16.0f);
    }
    void TearDown() override
    {
        // run() clears this too, but not if some other exception leaves the loop; the pointer must
        // not outlive a script that was a local of the test.
        InputScript::current() = nullptr;
        BaseedFrame::TearDown();
    }
    // Runs the loop with the script; false when the watchdog ended it.
    static bool run(InputScript& script, void (*loop)(zu_tbase*), zu_tbase* level)
    {
        InputScript::current() = &script;
        bool ended = true;
        try {
            loop(level);
        } catch (const host::HaltError& e) {
            // Records the failure and lets run() return false, so the caller's ASSERT_TRUE ends
            // the test before it checks a half-moved camera.
            ADD_FAILURE() << "the loop waited for input the script does not give: " << e.what();
            ended = false;
        }
        InputScript::current() = nullptr;
        return ended;
    }
    static std::vector<float> camera() { return {rec().cameraposx, rec().cameraposy, rec().cameraposz}; }
};

TEST_F(BaseedLoop, MoveFliesForwardWithTheLeftButtonTheWheelAndPlus)
{
    zu_baseed_resetview();
    InputScript script;
    // 16 x 16 / 16 = 16 units a frame at speed 16; the wheel's 64 towards the
    // user is 1024 back; "+" makes the speed 33, used from the next frame on.
    script.at(320, 240).still().move(0, 0, 3, true).wheel(-64).still('+').move(0, 0, 1, true).still(27);
    ASSERT_TRUE(run(script, zu_baseed_move, nullptr));
    // The key doubled the speed of 16 and added 1, and the value stays in the record after the
    // loop ends.
    EXPECT_EQ(rec().movespeed, 33.0f);
    const std::vector<float> at = camera();
    EXPECT_FLOAT_EQ(at[0], 0.0f);
    EXPECT_FLOAT_EQ(at[1], -1000.0f);
    // In numbers, 2000 - 48 + 1024 - 33 = 2943. The last term is the one frame flown at the new
    // speed.
    EXPECT_FLOAT_EQ(at[2], 2000.0f - 3 * 16.0f + 1024.0f - 33.0f);
    EXPECT_EQ(rec().cameraangx, 0);
    EXPECT_EQ(rec().cameraangy, 0);
    EXPECT_EQ(rec().cursorvalid, 0);
    EXPECT_EQ(zu_baseed_geteditmode(), ZU_BASEED_EDITNONE);
    EXPECT_FALSE(zu_eng3d_isinstalled());
}

TEST_F(BaseedLoop, MoveWithBothButtonsPansAndTurnsWithoutThem)
{
    zu_baseed_resetview();
    InputScript script;
    // Both buttons read as the middle one: 8 pixels right pan 16 x 16 x 8 / 64.
    script.at(320, 240).still().move(8, 0, 2, true, true).still().still(27);
    ASSERT_TRUE(run(script, zu_baseed_move, nullptr));
    // Two frames of 32 units each; the zero angle on the next line shows that the same movement
    // did not turn the camera.
    EXPECT_FLOAT_EQ(rec().cameraposx, 64.0f);
    EXPECT_EQ(rec().cameraangy, 0);

    // Without a button the pointer turns the camera, and the turn slows down.
    zu_baseed_resetview();
    InputScript turn;
    turn.at(320, 240).still().move(-64, 0, 1).still().still().still(27);
    // The Escape that ended the first run is still the last key read, yet this loop runs on,
    // unlike rotate and pan, which end on it.
    ASSERT_TRUE(run(turn, zu_baseed_move, nullptr));
    EXPECT_GT(rec().cameraangy, 0);
    EXPECT_EQ(rec().cameraangx, 0);
    EXPECT_FLOAT_EQ(rec().cameraposx, 0.0f);
}

TEST_F(BaseedLoop, PanMovesTheLevelCamera)
{
    Floored f;
    zu_baseed_resetview();
    InputScript script;
    // Per frame this pans 16 * 16 * 8 / 64 = 32 in x and 16 * 16 * 4 / 64 = 16 in y, so two frames
    // give 64 and 32. No button is needed here, unlike in the move loop.
    script.at(320, 240).still().move(8, -4, 2).still(27);
    ASSERT_TRUE(run(script, zu_baseed_pan, f.level));
    float x, y, z;
    zu_base_getcamerapos(f.level, &x, &y, &z);
    EXPECT_FLOAT_EQ(x, 64.0f);
    EXPECT_FLOAT_EQ(y, -1000.0f + 32.0f);
    EXPECT_FLOAT_EQ(z, 2000.0f);
    // The uninstall handed the level camera to the editor.
    EXPECT_FLOAT_EQ(rec().cameraposx, 64.0f);
}

TEST_F(BaseedLoop, RotatePastTheCentreLooksBackFromTheOtherSide)
{
    zu_baseed_resetview();
    // Distance 16 x 16 = 256 ahead, shortened by 16 a frame: 20 frames end
    // 64 past the centre at z 1744.
    InputScript script;
    script.at(320, 240).still().move(0, 0, 20, true).still(27);
    ASSERT_TRUE(run(script, zu_baseed_rotate, nullptr));
    // The distance is not stopped at 0: 256 - 20 * 16 = -64 puts the camera beyond the centre, on
    // the same line of sight.
    EXPECT_FLOAT_EQ(rec().cameraposz, 1744.0f - 64.0f);
    EXPECT_FLOAT_EQ(rec().cameraposy, -1000.0f);

    // Turning keeps the camera on its circle round the centre (the Escape
    // read last would end the loop at once).
    zu_baseed_resetview();
    zu_keyboard_setlastkey(0);
    InputScript turn;
    turn.at(320, 240).still().move(-40, 0, 1).still().still().still(27);
    ASSERT_TRUE(run(turn, zu_baseed_rotate, nullptr));
    EXPECT_GT(rec().cameraangy, 0);
    const float dx = rec().cameraposx, dz = rec().cameraposz - 1744.0f;
    // The height does not change without a vertical turn, so x and z are enough for the radius.
    // The tolerance of 1 allows for the rounding of the rotation.
    EXPECT_NEAR(std::sqrt(dx * dx + dz * dz), 256.0f, 1.0f);
    EXPECT_LT(rec().cameraposx, 0.0f);
}

TEST_F(BaseedLoop, RotateAndPanEndAtOnceAfterAnEscape)
{
    zu_baseed_resetview();
    zu_keyboard_setlastkey(27);
    // The script is empty, so a loop that asked for input would run into the watchdog. The zero
    // count of used steps confirms that neither loop read any.
    InputScript none;
    ASSERT_TRUE(run(none, zu_baseed_rotate, nullptr));
    ASSERT_TRUE(run(none, zu_baseed_pan, nullptr));
    EXPECT_EQ(none.used(), 0u);
    EXPECT_EQ(camera(), (std::vector<float>{0.0f, -1000.0f, 2000.0f}));
}

// ---- twins ----

TEST_F(BaseedFrame, TheLoopTwinsRefuseANullLevel)
{
    zu_kosbuilder b("BaseedViewScript");
    b.dimint("mode");
    // Skips the ten characters of "zu_baseed_", so "zu_baseed_move" gets the label "nullmove". The
    // "0" passed to the function is the null level.
    for (const char* twin : {"zu_baseed_move", "zu_baseed_rotate", "zu_baseed_pan", "zu_baseed_printstatus"})
        b.label(std::string("null") + (twin + 10)).op("callcfunction", {twin, "0"}).op("end", {"$d0"});
    b.label("views")
        .op("callcfunction", {"zu_baseed_settopview"})
        .op("callcfunction", {"zu_baseed_changeview"})
        .op("callcfunction", {"zu_baseed_installdisplay", "0"})
        .op("callcfunction", {"zu_baseed_display", "0"})
        .op("callcfunction", {"zu_baseed_geteditmode"})
        .op("mov", {"mode", "$d0"})
        .op("callcfunction", {"zu_baseed_uninstalldisplay", "0"})
        .op("end", {"$d0"});
    zu_tkos* k = b.load();
    ASSERT_NE(k, nullptr);
    // The editor's functions are registered with the script after loading and before its first
    // run, so that callcfunction can find them.
    zu_baseed_ginstall(k);
    for (const char* label : {"nullmove", "nullrotate", "nullpan", "nullprintstatus"}) {
        SCOPED_TRACE(label);
        // The log is emptied before a call, so the count of exactly one error belongs to that
        // call.
        host::debugClear();
        zu_kos_execute(k, zu_kos_getlabeladress(k, label), 0, nullptr, 0.0f);
        EXPECT_EQ(zu_kos_getvariabledresult(), 0);
        EXPECT_EQ(zu_test_scripterrorcount("zu_baseed"), 1);
    }
    option("baseeditor_displaygrid", "0");
    host::debugClear();
    zu_kos_execute(k, zu_kos_getlabeladress(k, "views"), 0, nullptr, 0.0f);
    // The install, display and uninstall twins accept the null level that the four above refuse,
    // so this run must log nothing.
    EXPECT_EQ(zu_test_scripterrorcount("zu_baseed"), 0);
    EXPECT_EQ(rec().cameraangx, -2048);
    EXPECT_STREQ(zu_field_getnamedkeyvalue(field, "kestrune_viewmode"), "1");
    EXPECT_EQ(zu_baseed_geteditmode(), ZU_BASEED_EDITNONE);
    zu_kos_free(k);
}

}  // namespace baseedviewtest
