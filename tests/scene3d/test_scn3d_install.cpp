// Scene installation: lit colours primed, the geometry classes and the
// driver's uploads under the renderer and scene flags, the texture-animation
// bit and the rings of animated materials.
#include <string>
#include <vector>

#include "scn3d_testutil.h"
#include "zu_bitmap.h"
#include "zu_driverbackend.h"
#include "zu_eng3d.h"
#include "zu_material3d.h"
#include "zu_scn3d_install.h"
#include "zu_testrecord3d.h"

namespace scn3dinstalltest {

// Shared log of driver calls. The four stubs below append their names in call order, so a test
// compares the whole vector and checks order as well as presence. Tests clear it just before the
// step they measure.
std::vector<std::string> g_calls;
// Only its address matters: both loaders return it as a non-null handle, so a scene's staticgeom
// or dynamicgeom differs from null exactly when a stub's result was stored there.
int g_token;

void* loadstatic(zu_tscn3d*)
{
    g_calls.push_back("loadstatic");
    return &g_token;
}
void* loaddynamic(zu_tscn3d*)
{
    g_calls.push_back("loaddynamic");
    return &g_token;
}
void unloadstatic(void*) { g_calls.push_back("unloadstatic"); }
void unloaddynamic(void*) { g_calls.push_back("unloaddynamic"); }

class Scn3dInstallTest : public Scn3dTest {
protected:
    void SetUp() override
    {
        Scn3dTest::SetUp();
        zu_testrecord3d_setup(64, 64, 0x751 & ~0x40, 90);
        // Static because the backend is registered by address and the table has to outlive SetUp.
        // Entries not assigned below stay null.
        static zu_tdriverbackend table{};
        table.render3dloadstaticgeom = loadstatic;
        table.render3dloaddynamicgeom = loaddynamic;
        table.render3dunloadstaticgeom = unloadstatic;
        table.render3dunloaddynamicgeom = unloaddynamic;
        zu_driver_setbackend(&table);
        g_calls.clear();
    }
    void TearDown() override
    {
        zu_eng3d_uninstall();
        Scn3dTest::TearDown();
    }
    // An object of one triangle per entry, each with the given channels.
    static zu_tobj3d* faces(zu_tscn3d* s, int32_t n, int32_t channels = 1)
    {
        zu_tobj3d* o = object(s, "o", 3);
        for (int32_t i = 0; i < n; ++i) {
            polygon(o, {0, 1, 2});
            o->face[i].nbchannel = static_cast<uint8_t>(channels);
        }
        return o;
    }
    // Returns the index from the insertion, but sets the animation type through a lookup by name,
    // so names within one scene should be distinct for the flag to land on the new material.
    static int32_t material(zu_tscn3d* s, const char* name, bool animated = false)
    {
        const int32_t i = zu_scn3d_insertmaterial3d(s, zu_bitmap_create(name, 8, 8, 24), 1);
        zu_tmaterial3d* m = zu_scn3d_getnamedmaterial3d(s, name);
        if (m && animated) m->animtype = ZU_MATERIAL3D_ANIMTEXTURE;
        return i;
    }
    // The nextframe of each material in list order; -1 marks a material that belongs to no ring.
    static std::vector<int32_t> links(zu_tscn3d* s)
    {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < s->nbmaterial; ++i) out.push_back(s->material[i].nextframe);
        return out;
    }
};

TEST_F(Scn3dInstallTest, DynamicLightSetTurnsIntoResetWithBakedColours)
{
    zu_tscn3d* s = scene();
    zu_tobj3d* o = faces(s, 1);
    // Gives each corner its own baked colour, such as 21, 22, 23 for corner 2, and a lit colour of
    // zero, so the equality below can only hold if install copied baked to lit corner by corner.
    // Byte 0 is left out of both loops.
    for (int32_t c = 0; c < o->nbcorner; ++c)
        for (int32_t b = 1; b < 4; ++b) o->corner[c].baked[b] = uint8_t(10 * c + b), o->corner[c].lit[b] = 0;
    zu_scn3d_install(s);
    EXPECT_FALSE(o->flag & ZU_OBJ3D_DYNLIGHTSET);
    EXPECT_TRUE(o->flag & ZU_OBJ3D_DYNLIGHTRESET);
    for (int32_t c = 0; c < o->nbcorner; ++c)
        for (int32_t b = 1; b < 4; ++b) EXPECT_EQ(o->corner[c].lit[b], o->corner[c].baked[b]);
    EXPECT_EQ(s->envred, 255.0f);
    EXPECT_EQ(o->scene, s);
}

// Which objects the driver is given, under the renderer's and the scene's
// flags.
TEST_F(Scn3dInstallTest, GeometryClassesAndUploads)
{
    constexpr uint32_t S = ZU_OBJ3D_STATICGEOM, D = ZU_OBJ3D_DYNAMICGEOM, F = ZU_OBJ3D_FASTGEOM;
    // The expected calls depend on the renderer and scene flags, not on the objects' classes: the
    // sprite row has no static object, yet loadstatic is still expected. With scene flag 0x8 the
    // same plain object moves from the static to the dynamic class.
    const struct {
        const char* name;
        uint32_t renderer;  // 0x200, 0x400, wireframe 0x2
        uint32_t sceneflag;
        uint32_t objflag;
        int32_t channels;
        uint32_t bits;
        std::vector<std::string> calls;
    } cases[] = {
        {"static and dynamic supported", 0x600, 0, 0, 1, S | F, {"loadstatic", "loaddynamic"}},
        {"scene flags 0x8 and 0x10", 0x600, 0x18, 0, 1, F, {}},
        {"scene flag 0x8: dynamic", 0x600, 0x8, 0, 1, D | F, {"loaddynamic"}},
        {"no driver support", 0, 0, 0, 1, F, {}},
        {"wireframe", 0x602, 0, 0, 1, F, {}},
        {"a sprite is never static", 0x600, 0, ZU_OBJ3D_SPRITE, 1, D | F, {"loadstatic", "loaddynamic"}},
        {"two channels: never fast", 0x600, 0, 0, 2, S, {"loadstatic", "loaddynamic"}},
    };
    for (const auto& c : cases) {
        g_calls.clear();
        // Replaces just the three bits under test; the engine's other flags stay as the setup left
        // them.
        ptr_teng3d.flag = (ptr_teng3d.flag & ~0x602u) | c.renderer;
        zu_tscn3d* s = scene();
        s->flag |= c.sceneflag;
        zu_tobj3d* o = faces(s, 2, c.channels);
        o->flag |= c.objflag;
        zu_scn3d_install(s);
        EXPECT_EQ(o->flag & (S | D | F), c.bits) << c.name;
        EXPECT_EQ(g_calls, c.calls) << c.name;
        // A handle is expected even without a static object, provided the renderer bits are
        // exactly 0x600 and scene flag 0x8 is clear. For the sprite row the first half is false
        // and the second true; for wireframe, 0x602 fails both.
        EXPECT_EQ(s->staticgeom != nullptr, (c.bits & S) != 0 || (c.renderer == 0x600 && !(c.sceneflag & 0x8)))
            << c.name;
        g_calls.clear();
        zu_scn3d_uninstall(s);
        EXPECT_EQ(o->flag & (S | D | F), 0u) << c.name;
        EXPECT_EQ(s->staticgeom, nullptr) << c.name;
        EXPECT_EQ(s->dynamicgeom, nullptr) << c.name;
    }
}

TEST_F(Scn3dInstallTest, InstallingAgainReleasesThePreviousHandles)
{
    ptr_teng3d.flag |= 0x600;
    zu_tscn3d* s = scene();
    faces(s, 1);
    zu_scn3d_install(s);
    g_calls.clear();
    zu_scn3d_install(s);
    // Each kind is released right before it is loaded again, static first, so an old handle is
    // never overwritten while still held.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"unloadstatic", "loadstatic", "unloaddynamic", "loaddynamic"}));
}

TEST_F(Scn3dInstallTest, TextureAnimationRings)
{
    // Each next value is an index into the material list. In the second row water (0) leads to
    // Water0 (2), then water1 (3), then WATER2 (1) and back to 0, which read by index gives 2, 0,
    // 3, 1. Without a frame 0 nothing is linked, even though water1 and water2 exist.
    const struct {
        const char* name;
        std::vector<const char*> materials;  // the first is animated
        std::vector<int32_t> next;
    } cases[] = {
        {"water, water0 to water2", {"water", "water0", "water1", "water2", "stone"}, {1, 2, 3, 0, -1}},
        {"frames in any order and case", {"water", "WATER2", "Water0", "water1"}, {2, 0, 3, 1}},
        {"water0 missing", {"water", "water1", "water2"}, {-1, -1, -1}},
        {"no frames", {"water"}, {-1}},
    };
    for (const auto& c : cases) {
        zu_tscn3d* s = scene();
        for (size_t i = 0; i < c.materials.size(); ++i) material(s, c.materials[i], i == 0);
        zu_scn3d_install(s);
        EXPECT_EQ(links(s), c.next) << c.name;
        for (int32_t i = 0; i < s->nbmaterial; ++i) EXPECT_EQ(s->material[i].handle3dindex, i) << c.name;
        // Installing again rebuilds the same ring.
        zu_scn3d_install(s);
        // The second install starts from links that are already set, so this fails if old values
        // leak into the new ring.
        EXPECT_EQ(links(s), c.next) << c.name << ", again";
    }
}

// A frame name longer than a bitmap name can be finds nothing and writes
// nothing out of bounds.
TEST_F(Scn3dInstallTest, LongestBitmapNameFindsNoFrame)
{
    zu_tscn3d* s = scene();
    const std::string longest(511, 'w');
    material(s, longest.c_str(), true);
    // Also 511 characters long: the name that would result if the frame digit replaced the last
    // letter to make it fit. It must not be taken for frame 0.
    material(s, (longest.substr(0, 510) + "0").c_str());
    zu_scn3d_install(s);
    EXPECT_EQ(links(s), (std::vector<int32_t>{-1, -1}));
}

TEST_F(Scn3dInstallTest, TextureAnimationBitFromAnyFace)
{
    zu_tscn3d* s = scene();
    material(s, "plain");
    const int32_t animated = material(s, "water", true);
    material(s, "water0");
    zu_tobj3d* a = faces(s, 3);
    zu_tobj3d* b = faces(s, 3);
    // Both pointers are fetched again because inserting the second object may have moved the
    // object array.
    a = &s->obj3d[0], b = &s->obj3d[1];
    // Places the animated material in the second channel of the last face, so the search has to
    // cover every face and all of its active channels.
    a->face[2].nbchannel = 2;
    a->face[2].material[1] = animated;
    b->face[0].material[3] = animated;  // beyond the face's one channel
    b->face[1].material[0] = 99;        // outside the material list
    s->material[animated].nextframe = 0;  // as read from a file
    // Set beforehand so the test shows that install clears a stale bit, not merely that it leaves
    // the bit unset.
    b->flag |= ZU_OBJ3D_TEXTUREANIM;
    zu_scn3d_install(s);
    EXPECT_TRUE(a->flag & ZU_OBJ3D_TEXTUREANIM);
    EXPECT_FALSE(b->flag & ZU_OBJ3D_TEXTUREANIM);
    // The stale link to material 0 is replaced by index 2, where water0 sits.
    EXPECT_EQ(s->material[animated].nextframe, 2);
}

TEST_F(Scn3dInstallTest, NullScenesAreIgnored)
{
    zu_scn3d_install(nullptr);
    zu_scn3d_uninstall(nullptr);
    EXPECT_TRUE(g_calls.empty());
}

}  // namespace scn3dinstalltest
