// The level's end of display into the recording back end: halos and lens
// flares in the virtual screen, the locked display, the order of the
// display labels and callbacks, the level of detail, and the actors' lights,
// links and projected shadows.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../script/kos_testutil.h"
#include "host/host_debug.h"
#include "zu_actor.h"
#include "zu_base.h"
#include "zu_eng3d.h"
#include "zu_forge_scenes.h"
#include "zu_kos.h"
#include "zu_light.h"
#include "zu_math.h"
#include "zu_model.h"
#include "zu_particle.h"
#include "zu_plugin.h"
#include "zu_render.h"
#include "zu_scn3d.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_light.h"
#include "zu_shadow3d.h"
#include "zu_skin.h"
#include "zu_testfixture.h"
#include "zu_testlevelframe.h"
#include "zu_testlevel.h"
#include "zu_testrecord3d.h"
#include "zu_world3d.h"
#include "zu_world3d_display.h"
#include "zu_xarray.h"

namespace basedisplaytest {

// What the labels and callbacks saw, in order.
std::vector<std::string> g_seen;
zu_tbase* g_level = nullptr;
int32_t g_beginresult = 0;
// The shader of the probe particle that install() launches behind the
// camera: a square of it sets the immediate channel without drawing.
constexpr int32_t kProbeAlpha = 77;
constexpr int32_t kProbeRender = ZU_RENDER_GOURMAPTRANS;

// True once the frame's particles were displayed (frame() clears the channel).
bool particlesdisplayed()
{
    const zu_trenderchannel& c = ptr_trenderdirect.channel[0];
    return c.alpha == kProbeAlpha && c.render == kProbeRender;
}

std::string actorname() { return zu_actor_getname(static_cast<zu_tactor*>(zu_plugin_callbackgetvoidparameter(1))); }

int32_t leveldisplay3d()
{
    g_seen.push_back("display3d");
    return 0;
}
int32_t leveldisplay2d()
{
    g_seen.push_back("display2d");
    return 0;
}
int32_t actordisplay3d()
{
    g_seen.push_back("actor display3d");
    return 0;
}
int32_t begincb()
{
    g_seen.push_back("begin " + actorname());
    return g_beginresult;
}
int32_t endcb()
{
    g_seen.push_back("end " + actorname());
    return 0;
}
int32_t end3dcb()
{
    const bool level = zu_plugin_callbackgetvoidparameter(0) == g_level;
    const bool particles = particlesdisplayed();
    g_seen.push_back(std::string("end3d") + (level ? "" : " (no level)") + (particles ? " after particles" : ""));
    return 0;
}
int32_t display2dcb()
{
    g_seen.push_back(zu_plugin_callbackgetvoidparameter(0) == g_level ? "2d" : "2d (no level)");
    return 0;
}

// A sprite as the back end received it: its box, its colour (the software
// road hands colours multiplied by 65536 / depth) and render mode.
struct Sprite {
    float cx, cy, w, h;
    float red, green, blue;
    int32_t mode;
};

bool spriteorder(const Sprite& a, const Sprite& b)
{
    if (a.cx != b.cx) return a.cx < b.cx;
    if (a.w != b.w) return a.w < b.w;
    if (a.red != b.red) return a.red < b.red;
    if (a.green != b.green) return a.green < b.green;
    return a.blue < b.blue;
}

std::vector<Sprite> sprites()
{
    std::vector<Sprite> out;
    for (const zu_trecord3dpoly& p : zu_testrecord3d_polygons()) {
        if (p.v.empty()) continue;
        float x0 = p.v[0][0], x1 = x0, y0 = p.v[0][1], y1 = y0;
        for (const auto& v : p.v) {
            x0 = std::min(x0, v[0]), x1 = std::max(x1, v[0]);
            y0 = std::min(y0, v[1]), y1 = std::max(y1, v[1]);
        }
        const float k = p.v[0][2] * 65536.0f;
        out.push_back({(x0 + x1) * 0.5f, (y0 + y1) * 0.5f, x1 - x0, y1 - y0, p.v[0][3] / k, p.v[0][4] / k,
                       p.v[0][5] / k, p.mode});
    }
    std::sort(out.begin(), out.end(), spriteorder);
    return out;
}

class LevelDisplay : public ZuTest {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        zu_testrecord3d_setup(256, 256, 0, 2048);
        zu_kos_install();
        host::debugClear();
        g_seen.clear();
        g_beginresult = 0;
        level = g_level = zu_base_new();
    }
    void TearDown() override
    {
        for (int32_t i = 0; i < level->nbactor; ++i) level->ptractor[i]->kos = nullptr;
        level->kos = nullptr;
        zu_base_uninstall(level);
        for (zu_tskin* skin : skins) zu_skin_free(nullptr, skin);
        for (int32_t i = 0; i < level->nbmodel; ++i) level->ptrmodel[i]->skin = nullptr;
        zu_base_free(level);
        for (zu_tkos* k : classes) zu_kos_free(k);
        zu_plugin_callbackfree();
        g_level = nullptr;
        ZuTest::TearDown();
    }

    // Installs the level with the camera at the origin looking along -z,
    // launches the probe particle behind the camera, and draws a first
    // frame: the world's sectors are rendered from then on.
    void install()
    {
        zu_base_install(level);
        zu_particle_setflag(0, 0, 0.0f);
        zu_particle_setinstance(nullptr, 0, nullptr, kProbeRender, 0.0f, 0.0f, 1.0f, 4.0f);
        zu_particle_setpos(-1, 0.0f, 0.0f, 64.0f);
        zu_particle_setemitersize(0.0f, 0.0f, 0.0f);
        zu_particle_setstartcolor(0, 0);
        zu_particle_setcolor(float(kProbeAlpha), 255.0f, 255.0f, 255.0f, 0.0f, 0.0f, 0.0f, 0.0f);
        zu_particle_setscale(255.0f, 255.0f);
        zu_particle_launch(level, 1);
        zu_base_setcamerapos(level, 0.0f, 0.0f, 0.0f);
        zu_base_setcameraang(level, 0, 0, 0);
        frame();
        g_seen.clear();
    }
    // Opens the frame as the start of display does, then ends it.
    void frame()
    {
        zu_testlevel_displayframe(level);
    }

    // An immediate light of this frame.
    zu_tlight* light(float x, float y, float z, int32_t red = 200, int32_t green = 100, int32_t blue = 40)
    {
        auto* l = static_cast<zu_tlight*>(zu_xarray_insertcellenddebug(level->immediatelight, "test", __LINE__));
        l->posx = x, l->posy = y, l->posz = z;
        l->radius = 1000.0f;
        l->red = red, l->green = green, l->blue = blue;
        l->currentsector = -1;
        return l;
    }

    // A model whose skin has scenes at the levels asked for (the test frees
    // the skin: its scenes belong to no world).
    zu_tmodel* model(const char* name, std::initializer_list<int32_t> levels = {0})
    {
        zu_tmodel* m = zu_testlevel_addmodel(level, name);
        zu_tskin* skin = zu_skin_new();
        for (int32_t l : levels) skin->scn3d[l] = zu_scn3d_new();
        m->skin = skin;
        skins.push_back(skin);
        return m;
    }

    // The level class with both display labels.
    void levelclass()
    {
        zu_kosbuilder b("Base");
        b.label("display3d").op("callcfunction", {"leveldisplay3d"}).op("ret");
        b.label("display2d").op("callcfunction", {"leveldisplay2d"}).op("ret");
        zu_tkos* k = b.load();
        ASSERT_NE(k, nullptr);
        classes.push_back(k);
        zu_kos_registerintfunction(k, "leveldisplay3d", &leveldisplay3d);
        zu_kos_registerintfunction(k, "leveldisplay2d", &leveldisplay2d);
        level->kos = k;
        level->labeldisplay3d = zu_kos_getlabeladress(k, "display3d");
        level->labeldisplay2d = zu_kos_getlabeladress(k, "display2d");
    }

    // An actor class whose "display3d" counts its runs in a class variable.
    zu_tkos* actorclass()
    {
        zu_kosbuilder b("Walker");
        b.dimint("runs");
        b.label("display3d").op("add", {"runs", "1"}).op("callcfunction", {"actordisplay3d"}).op("ret");
        zu_tkos* k = b.load();
        if (!k) return nullptr;
        classes.push_back(k);
        zu_kos_registerintfunction(k, "actordisplay3d", &actordisplay3d);
        return k;
    }
    static void giveclass(zu_tactor* actor, zu_tkos* k)
    {
        actor->kos = k;
        actor->labeldisplay3d = zu_kos_getlabeladress(k, "display3d");
    }

    void callbacks()
    {
        level->display3dactorbegincb = zu_plugin_callbackinsert("begin", reinterpret_cast<void*>(&begincb), 1);
        level->display3dactorendcb = zu_plugin_callbackinsert("end", reinterpret_cast<void*>(&endcb), 1);
        level->display3dendcb = zu_plugin_callbackinsert("end3d", reinterpret_cast<void*>(&end3dcb), 1);
        level->display2dcb = zu_plugin_callbackinsert("2d", reinterpret_cast<void*>(&display2dcb), 1);
    }

    // True when the actors' visibility is computed (the display draws only
    // actors found visible).
    bool visibilitycomputed(zu_tactor* probe)
    {
        zu_world3d_setcamera(level->world, 0, 0, 0, 0.0f, 0.0f, 0.0f);
        zu_actor_computevisibility(level, probe);
        const bool seen = (probe->flag & ZU_ACTOR_VISIBLE) != 0;
        probe->flag &= ~uint32_t(ZU_ACTOR_VISIBLE);
        return seen;
    }

    // An actor standing at the point with a cylinder of 16 by 8.
    static void place(zu_tactor* actor, float x, float y, float z)
    {
        actor->pos[0] = x, actor->pos[1] = y, actor->pos[2] = z;
        actor->colheight = 16.0f;
        actor->colradius = 8.0f;
    }

    static int32_t assertions(const std::string& text)
    {
        int32_t n = 0;
        for (const std::string& l : host::debugLines())
            if (l == "Message: " + text) ++n;
        return n;
    }

    zu_tbase* level = nullptr;
    std::vector<zu_tskin*> skins;
    std::vector<zu_tkos*> classes;
};

// The distance at which the projection puts a point of depth 1000 at x
// pixels right of the middle (exactly: the same products the projection
// forms).
float offsetfor(float x)
{
    zu_tmathview view;
    zu_math_getview(&view);
    return x * (1000.0f * view.factor);
}

TEST_F(LevelDisplay, LevelOfDetailByDistance)
{
    install();
    zu_tskin* none = zu_skin_new();
    zu_tskin* one = zu_skin_new();
    zu_tskin* two = zu_skin_new();
    skins = {none, one, two};
    one->scn3d[1] = zu_scn3d_new();
    two->scn3d[1] = zu_scn3d_new();
    two->scn3d[2] = zu_scn3d_new();
    struct Case {
        float distance;
        int32_t none, one, two;
    };
    const Case cases[] = {
        {0.0f, 0, 0, 0},     {1023.9f, 0, 0, 0}, {1024.0f, 0, 1, 1}, {2047.9f, 0, 1, 1},
        {2048.0f, 0, 1, 2},  {1.0e9f, 0, 1, 2},  {-5.0f, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        EXPECT_EQ(zu_base_getskinlod(level, none, c.distance), c.none);
        EXPECT_EQ(zu_base_getskinlod(level, one, c.distance), c.one);
        EXPECT_EQ(zu_base_getskinlod(level, two, c.distance), c.two);
    }
    // The level's own distances.
    zu_base_setdistancelod1(level, 10.0f);
    zu_base_setdistancelod2(level, 20.0f);
    EXPECT_EQ(zu_base_getskinlod(level, two, 15.0f), 1);
    EXPECT_EQ(zu_base_getskinlod(level, two, 20.0f), 2);
    EXPECT_EQ(zu_base_getskinlod(nullptr, two, 5000.0f), 0);
}

// A halo draws one sprite of the light's colour at the light, dimmed by the
// camera's nearness within the halo distance, never below 1/8; radii below
// 1.0 draw nothing, and a flare radius of 1.0 or more draws the flare
// instead of the halo.
TEST_F(LevelDisplay, HaloRadiiAndDimming)
{
    install();
    struct Case {
        float halo, flare, halodistance;
        bool disabled;
        size_t sprites;
        float scale;  // of the halo's colour
    };
    const Case cases[] = {
        {0.5f, 0.5f, 0.0f, false, 0, 0.0f},    // neither
        {2.0f, 0.5f, 0.0f, false, 1, 1.0f},    // the halo at full colour
        {2.0f, 0.5f, 256.0f, false, 1, 0.25f}, // 64 of 256
        {2.0f, 0.5f, 1024.0f, false, 1, 0.125f},
        {2.0f, 0.5f, 32.0f, false, 1, 1.0f},   // beyond the halo distance
        {2.0f, 0.5f, 0.0f, true, 0, 0.0f},     // disabled
        {0.5f, 1.0f, 0.0f, false, 9, 0.0f},    // the flare
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.halo + c.halodistance);
        zu_tlight* l = light(0.0f, 0.0f, -64.0f);
        l->haloradius = c.halo;
        l->lensflareradius = c.flare;
        l->halodistance = c.halodistance;
        if (c.disabled) l->flags |= ZU_LIGHT_DISABLED;
        frame();
        const std::vector<Sprite> s = sprites();
        ASSERT_EQ(s.size(), c.sprites);
        EXPECT_EQ(zu_xarray_getnbcell(level->immediatelight), 0);  // emptied every frame
        if (c.sprites != 1) continue;
        EXPECT_EQ(s[0].mode, ZU_RENDER_MAPADD);
        EXPECT_NEAR(s[0].red, std::trunc(200.0f * c.scale), 0.01f);
        EXPECT_NEAR(s[0].green, std::trunc(100.0f * c.scale), 0.01f);
        EXPECT_NEAR(s[0].blue, std::trunc(40.0f * c.scale), 0.01f);
        EXPECT_FLOAT_EQ(s[0].w, 2.0f);
        EXPECT_NEAR(s[0].cy, 127.5f, 0.01f);  // the middle of the clip rectangle
    }
}

// A flare is nine sprites along the line from its point P through the
// middle M of the virtual screen, dimmed by P's distance from M; at 128
// units or beyond, or behind the camera, nothing is drawn.
TEST_F(LevelDisplay, LensFlareGeometryAndIntensity)
{
    install();
    struct Row {
        float along, size;
        int32_t red, green, blue, mode;
    };
    const Row rows[] = {
        {1.5f, 0.25f, 32, 48, 32, ZU_RENDER_MAPADD},    {1.0f, 1.0f, 255, 255, 255, ZU_RENDER_MAPADD},
        {0.75f, 0.5f, 32, 48, 32, ZU_RENDER_MAPADD},    {0.5f, 0.5f, 32, 32, 64, ZU_RENDER_MAPADD},
        {0.25f, 0.25f, 32, 32, 48, ZU_RENDER_MAPADD},   {-0.25f, 0.5f, 32, 64, 32, ZU_RENDER_MAPADD},
        {-0.5f, 0.5f, 48, 32, 32, ZU_RENDER_MAPADD},    {-0.75f, 0.75f, 64, 32, 32, ZU_RENDER_MAPADD},
    };
    struct Case {
        float u;       // virtual units right of the middle
        float z;       // the light's depth side: -1000 ahead
        size_t count;
        float e;
    };
    const Case cases[] = {{0.0f, -1000.0f, 9, 1.0f},  {64.0f, -1000.0f, 9, 0.5f}, {128.0f, -1000.0f, 0, 0.0f},
                          {160.0f, -1000.0f, 0, 0.0f}, {0.0f, 1000.0f, 0, 0.0f}};
    const float radius = 8.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.u + c.z);
        // The camera's x axis runs along -x of the world.
        zu_tlight* l = light(-offsetfor(c.u), 0.0f, c.z, 200, 100, 40);
        l->lensflareradius = radius;
        frame();
        const std::vector<Sprite> s = sprites();
        ASSERT_EQ(s.size(), c.count);
        if (!c.count) continue;
        std::vector<Sprite> expected;
        for (const Row& r : rows)
            expected.push_back({128.0f + r.along * c.u, 128.0f, r.size * radius, r.size * radius,
                                std::trunc(float(r.red) * c.e), std::trunc(float(r.green) * c.e),
                                std::trunc(float(r.blue) * c.e), r.mode});
        expected.push_back({128.0f, 128.0f, 256.0f, 256.0f, std::trunc(200.0f * 0.5f * c.e),
                            std::trunc(100.0f * 0.5f * c.e), std::trunc(40.0f * 0.5f * c.e), ZU_RENDER_FLATADD});
        std::sort(expected.begin(), expected.end(), spriteorder);
        for (size_t i = 0; i < s.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(s[i].cx, expected[i].cx, 1e-3f);
            EXPECT_NEAR(s[i].cy, expected[i].cy, 1e-3f);
            EXPECT_NEAR(s[i].w, expected[i].w, 1e-3f);
            EXPECT_NEAR(s[i].red, expected[i].red, 1e-3f);
            EXPECT_NEAR(s[i].green, expected[i].green, 1e-3f);
            EXPECT_NEAR(s[i].blue, expected[i].blue, 1e-3f);
            EXPECT_EQ(s[i].mode, expected[i].mode);
        }
    }
    // Turned by its angles, the flare point is a fixed direction from the
    // camera: a quarter turn aside leaves the view.
    zu_tlight* l = light(0.0f, 0.0f, -100.0f);
    l->lensflareradius = radius;
    l->lensflareangle1 = 0;
    l->lensflareangle2 = 2048;
    frame();
    EXPECT_TRUE(sprites().empty());
}

// A locked display runs the level's "display3d" label, clears the visible
// flags and closes the world's pass; it draws no light, runs no actor label
// and displays no particle.
TEST_F(LevelDisplay, LockedDisplay)
{
    model("body");
    zu_tactor* actor = zu_testlevel_addactor(level, "walker");
    levelclass();
    zu_tkos* walker = actorclass();
    ASSERT_NE(walker, nullptr);
    install();
    giveclass(actor, walker);
    callbacks();
    place(actor, 0.0f, 0.0f, -64.0f);
    actor->flag |= ZU_ACTOR_VISIBLE;
    auto* projectile = static_cast<zu_tactor*>(zu_xarray_insertcellenddebug(level->projectile, "test", __LINE__));
    projectile->flag = uint32_t(ZU_ACTOR_DISPLAYED) | ZU_ACTOR_VISIBLE;
    zu_tlight* l = light(0.0f, 0.0f, -64.0f);
    l->haloradius = 4.0f;
    zu_base_lockdisplay(level);
    frame();
    EXPECT_EQ(g_seen, (std::vector<std::string>{"display3d", "end3d", "display2d", "2d"}));
    EXPECT_TRUE(zu_testrecord3d_polygons().empty());
    EXPECT_EQ(actor->flag & ZU_ACTOR_VISIBLE, 0u);
    EXPECT_EQ(projectile->flag & ZU_ACTOR_VISIBLE, 0u);
    EXPECT_EQ(zu_xarray_getnbcell(level->immediatelight), 0);
    EXPECT_EQ(zu_eng3d_isdisplaying(), 0);
    EXPECT_FALSE(particlesdisplayed());
    // Unlocked, the same frame draws the halo.
    g_seen.clear();
    zu_base_unlockdisplay(level);
    l = light(0.0f, 0.0f, -64.0f);
    l->haloradius = 4.0f;
    frame();
    EXPECT_EQ(sprites().size(), 1u);
    EXPECT_EQ(zu_eng3d_isdisplaying(), 0);
}

// The labels and callbacks of one frame in their order: the level's
// "display3d", the actors' "display3d" (not those hidden by distance), the
// 3D display-end callback after the particles, then "display2d" and the 2D
// callback. Each actor runs its label between its own copy of the class's
// variables.
TEST_F(LevelDisplay, LabelsAndCallbacksInOrder)
{
    model("body");
    zu_tactor* near = zu_testlevel_addactor(level, "near");
    zu_tactor* hidden = zu_testlevel_addactor(level, "hidden");
    zu_tactor* other = zu_testlevel_addactor(level, "other");
    levelclass();
    zu_tkos* walker = actorclass();
    ASSERT_NE(walker, nullptr);
    install();
    callbacks();
    for (zu_tactor* a : {near, hidden, other}) {
        giveclass(a, walker);
        zu_actor_clonevar(a);
        place(a, 0.0f, 0.0f, 64.0f);  // behind the camera: not drawn
    }
    // The distance of the last frame hides the second one.
    hidden->autohidedistance = 100.0f;
    hidden->cameradistance = 150.0f;
    other->autohidedistance = 100.0f;
    other->cameradistance = 50.0f;
    frame();
    EXPECT_EQ(g_seen, (std::vector<std::string>{"display3d", "actor display3d", "actor display3d",
                                                 "end3d after particles", "display2d", "2d"}));
    g_seen.clear();
    hidden->autohidedistance = 0.0f;
    frame();
    EXPECT_EQ(std::count(g_seen.begin(), g_seen.end(), "actor display3d"), 3);
    // Each actor counted its own runs.
    const int32_t expected[] = {2, 1};
    const zu_tactor* actors[] = {near, hidden};
    for (int32_t i = 0; i < 2; ++i) {
        zu_kos_restoreclonedvar(walker, actors[i]->clonedvar);
        EXPECT_EQ(kos_int(walker, "runs"), expected[i]) << i;
    }
    for (zu_tactor* a : {near, hidden, other}) zu_actor_freeclonedvar(a);
}

// Without a start of display the end of display refuses to run; a level
// that is not installed is reported and displayed all the same.
TEST_F(LevelDisplay, Assertions)
{
    levelclass();
    install();
    zu_world3d_startdisplay(level->world, 0);
    level->flag |= ZU_BASE_DISPLAYCLOSED;
    zu_base_enddisplay(level);
    EXPECT_EQ(assertions("Error, zu_base::startdisplay() was not called!"), 1);
    EXPECT_TRUE(g_seen.empty());
    EXPECT_EQ(zu_eng3d_isdisplaying(), 1);  // the pass stays open
    level->flag &= ~uint32_t(ZU_BASE_DISPLAYCLOSED);
    zu_base_enddisplay(level);
    EXPECT_EQ(zu_eng3d_isdisplaying(), 0);
    EXPECT_EQ(g_seen, (std::vector<std::string>{"display3d", "display2d"}));
    zu_base_enddisplay(nullptr);
    level->flag &= ~uint32_t(ZU_BASE_INSTALLED);
    zu_world3d_startdisplay(level->world, 0);
    zu_base_enddisplay(level);
    EXPECT_EQ(assertions("Error, base is not installed!"), 1);
    level->flag |= ZU_BASE_INSTALLED;
}

// Drawn actors: the display-begin callback (a non-zero answer makes the
// model's geometry dynamic), the display-end callback, the chain of linked
// actors that follows the parent's distance (and ends on a damaged chain),
// and the light sums of dynamic-light kind 1 in the skin's scene.
TEST_F(LevelDisplay, ActorsLinksAndEnvironmentLight)
{
    zu_tmodel* body = model("body");
    model("distant");
    zu_tactor* parent = zu_testlevel_addactor(level, "parent");
    zu_tactor* child = zu_testlevel_addactor(level, "child");
    zu_tactor* far = zu_testlevel_addactor(level, "far", 1);
    install();
    place(parent, 0.0f, 0.0f, -64.0f);
    if (!visibilitycomputed(parent)) GTEST_SKIP() << "actors' visibility is not computed";
    callbacks();
    place(far, 0.0f, 0.0f, -1024.0f);
    child->linkparent = parent;
    parent->linknext = child;
    g_beginresult = 1;
    body->dynamiclighttype = 1;
    struct Lamp {
        float z;
        float radius;
        int32_t flags;
        int32_t red, green, blue;
    };
    const Lamp lamps[] = {
        {-64.0f, 1000.0f, ZU_LIGHT_ACTOR | ZU_LIGHT_AMBIENT, 51, 102, 0},  // adds colour / 255
        {-32.0f, 64.0f, ZU_LIGHT_ACTOR, 102, 0, 204},                      // at half its radius
        {0.0f, 60.0f, ZU_LIGHT_ACTOR, 255, 255, 255},    // beyond its radius, within reach: nothing
        {-64.0f, 64.0f, ZU_LIGHT_ACTOR | ZU_LIGHT_DISABLED, 255, 255, 255},
        {-64.0f, 64.0f, 0, 255, 255, 255},               // not an actor light
        {-64.0f, 0.0f, ZU_LIGHT_ACTOR, 255, 255, 255},   // no radius
    };
    auto lampsframe = [&] {
        for (const Lamp& m : lamps) {
            zu_tlight* l = light(0.0f, 0.0f, m.z, m.red, m.green, m.blue);
            l->radius = m.radius;
            l->flags = m.flags;
        }
        frame();
    };
    lampsframe();
    EXPECT_EQ(g_seen, (std::vector<std::string>{"begin parent", "end parent", "begin child", "end child",
                                                 "begin far", "end far", "end3d after particles", "2d"}));
    EXPECT_TRUE(body->flag & ZU_MODEL_DYNAMICGEOM);
    EXPECT_TRUE(child->flag & ZU_ACTOR_VISIBLE);
    EXPECT_EQ(child->cameradistance, parent->cameradistance);
    EXPECT_EQ(parent->cameradistance, 64.0f);
    // Exactly at the level-of-detail distance 1.
    EXPECT_EQ(far->cameradistance, 1024.0f);
    EXPECT_EQ(zu_base_getskinlod(level, zu_model_getskin(body), far->cameradistance), 0);
    // The sums of the first two lights, times 255, for the nearest actor.
    const zu_tscn3d* scene = zu_skin_getscn3d(zu_model_getskin(body), 0);
    EXPECT_NEAR(scene->envred, 51.0f + 51.0f, 0.01f);
    EXPECT_NEAR(scene->envgreen, 102.0f, 0.01f);
    EXPECT_NEAR(scene->envblue, 102.0f, 0.01f);
    // The other kinds light the scene's objects, not its environment colour.
    for (int32_t kind : {0, 2, 3, 4}) {
        zu_scn3d_setenvlightcolor(zu_skin_getscn3d(zu_model_getskin(body), 0), 0.0f, 0.0f, 0.0f);
        body->dynamiclighttype = kind;
        lampsframe();
        EXPECT_EQ(scene->envred + scene->envgreen + scene->envblue, 0.0f) << kind;
    }
    body->dynamiclighttype = 1;
    // A chain that leads back to its parent still ends.
    child->linknext = parent;
    g_seen.clear();
    frame();
    EXPECT_LE(std::count(g_seen.begin(), g_seen.end(), "begin child"), 3);
    child->linknext = nullptr;
}

// Projected shadows of actors in the arena's one sector: the global shadow
// settings, or those of a whole-sector row of the actor's sector, which
// draws no static shadow of its own.
TEST_F(LevelDisplay, WholeSectorRowLendsItsSettings)
{
    zu_base_insertworld3d(level, zu_forge_arenaworld());
    ASSERT_NE(level->world, nullptr);
    model("body");
    zu_tactor* actor = zu_testlevel_addactor(level, "actor");
    ASSERT_EQ(zu_base_insertshadow(level, kForgeArenaSector, ""), 0);
    zu_base_setshadowcolor(level, 0, 96, 8, 8, 8);
    install();
    place(actor, 0.0f, 0.0f, -32.0f);
    if (!visibilitycomputed(actor)) GTEST_SKIP() << "actors' visibility is not computed";
    level->flag |= ZU_BASE_SHADOW;
    zu_base_setglobalshadowcolor(level, 255, 128, 128, 128);
    zu_base_setglobalshadowdistance(level, 1024.0f);
    zu_tlight* l = light(0.0f, -16.0f, -32.0f);
    l->flags = ZU_LIGHT_SHADOW;
    // The row names its sector; nothing else of it is drawn.
    zu_tbaseshadow& row = level->ptrshadow[0];
    row.sector = 0;
    row.scene = zu_world3d_getsectorscn3d(zu_world3d_getindexedsector(level->world, 0));
    row.object = -1;
    frame();  // draws the sector: rendered from now on
    int32_t c[4];
    zu_shadow3d_getcolor(&c[0], &c[1], &c[2], &c[3]);
    EXPECT_EQ(std::vector<int32_t>(c, c + 4), (std::vector<int32_t>{0, 0, 0, 0}));
    actor->flag |= ZU_ACTOR_SHADOW;
    light(0.0f, -16.0f, -32.0f)->flags = ZU_LIGHT_SHADOW;
    frame();
    ASSERT_EQ(actor->currentsector, 0);
    zu_shadow3d_getcolor(&c[0], &c[1], &c[2], &c[3]);
    EXPECT_EQ(std::vector<int32_t>(c, c + 4), (std::vector<int32_t>{96, 8, 8, 8}));
    // Without the row, the level's global settings.
    row.object = 0;
    row.scene = nullptr;
    light(0.0f, -16.0f, -32.0f)->flags = ZU_LIGHT_SHADOW;
    frame();
    zu_shadow3d_getcolor(&c[0], &c[1], &c[2], &c[3]);
    EXPECT_EQ(std::vector<int32_t>(c, c + 4), (std::vector<int32_t>{255, 128, 128, 128}));
}

}  // namespace basedisplaytest
