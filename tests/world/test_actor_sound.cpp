// Actor sound on the host voices (which sounds are remembered, in which
// state, on which voice), the vectors between the actor's frame and the
// world, distances and angles between actors, the camera's visibility of an
// actor against the renderer's view, and what one actor sees of another
// through a wall.
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "host/host_voice.h"
#include "zu_actor.h"
#include "zu_base.h"
#include "zu_driver.h"
#include "zu_eng3d.h"
#include "zu_math.h"
#include "zu_model.h"
#include "zu_scn3d.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_primitive.h"
#include "zu_sound.h"
#include "zu_testarena.h"
#include "zu_testfiles.h"
#include "zu_testfixture.h"
#include "zu_testlevel.h"
#include "zu_testrecord3d.h"
#include "zu_world3d.h"
#include "zu_world3d_build.h"
#include "zu_xarray.h"

namespace {

// ---------------------------------------------------------------- sound

// A level installed with its camera at the origin, angles 0, and one actor;
// the sound module over a started driver, the sample data's sine in its
// cache as "sine" and "tone".
class ActorSound : public ZuTest {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        ASSERT_NE(zu_driver_start(nullptr, 1048576, nullptr), nullptr);
        zu_sound_init();
        cache(0, "sine");
        cache(1, "tone");
        level = zu_base_new();
        zu_testlevel_addmodel(level, "walker");
        zu_testlevel_addactor(level, "speaker");
        zu_base_install(level);
        actor = zu_base_getindexedactor(level, 0);
    }
    void TearDown() override
    {
        if (main_tbase) zu_base_uninstall(main_tbase);
        zu_base_free(level);
        ZuTest::TearDown();
    }
    static void cache(int32_t index, const char* name) { ASSERT_TRUE(zu_testarena_cachesound(index, name, 16)); }
    void place(float x) { actor->pos[0] = x, actor->pos[1] = 0.0f, actor->pos[2] = 0.0f; }

    zu_tbase* level = nullptr;
    zu_tactor* actor = nullptr;
};

// Each case starts with an older looping sound remembered and waiting (out
// of its range). Flags 2 or 4 replace it; any other flags leave it alone.
TEST_F(ActorSound, FlagsAndRangeDecideWhatIsRememberedAndPlayed)
{
    const struct {
        const char* name;
        int32_t flags;
        float x;
        bool novoice;
        bool voice;  // a voice handle comes back
        int32_t acquired;  // host voices taken after the call
        int32_t state;
        const char* remembered;
    } cases[] = {
        {"loop out of range: waits", ZU_SOUND_LOOP, 600, false, false, 0, 1, "sine"},
        {"loop in range: plays", ZU_SOUND_LOOP, 50, false, true, 1, 2, "sine"},
        {"loop, no voice free: waits", ZU_SOUND_LOOP, 50, true, false, 0, 1, "sine"},
        {"kept out of range: forgotten", ZU_SOUND_KEEP, 600, false, false, 0, 0, "sine"},
        {"kept in range: plays", ZU_SOUND_KEEP, 50, false, true, 1, 2, "sine"},
        {"kept, no voice free: forgotten", ZU_SOUND_KEEP, 50, true, false, 0, 0, "sine"},
        {"once out of range: nothing", 0, 600, false, false, 0, 1, "old"},
        {"once in range: plays unremembered", 0, 50, false, false, 1, 1, "old"},
        {"protected once: unremembered", ZU_SOUND_PROTECTED, 50, false, false, 1, 1, "old"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zu_actor_stopsound(actor);
        zu_sound_stopall();
        ASSERT_EQ(host::voicesAcquired(), 0);
        place(1000.0f);
        zu_actor_playsound(level, actor, "old", 100, 256, ZU_SOUND_LOOP, 10.0f);
        ASSERT_EQ(zu_actor_getsoundstate(actor), 1);
        place(c.x);
        if (c.novoice) host::voiceFailAcquire();  // the next acquisition fails
        const int32_t voice = zu_actor_playsound(level, actor, "sine", 200, 300, c.flags, 100.0f);
        EXPECT_EQ(host::voicesAcquired(), c.acquired);
        EXPECT_EQ(voice >= 0, c.voice);
        EXPECT_EQ(zu_actor_getsoundstate(actor), c.state);
        EXPECT_STREQ(actor->soundname, c.remembered);
        const bool replaced = std::strcmp(c.remembered, "sine") == 0;
        EXPECT_EQ(actor->soundvolume, replaced ? 200 : 100);
        EXPECT_EQ(actor->soundpitch, replaced ? 300 : 256);
        EXPECT_EQ(actor->soundflag, uint32_t(replaced ? c.flags : ZU_SOUND_LOOP));
        EXPECT_EQ(actor->soundrange, replaced ? 100.0f : 10.0f);
        if (c.state == 2) {
            EXPECT_EQ(actor->soundvoice, voice);
            EXPECT_EQ(zu_sound_getstate(voice), ZU_SOUND_PLAYING);
        }
    }
}

// The voice is heard from the level's camera: volume and panning as the
// sound module computes them with the camera as the listener.
TEST_F(ActorSound, PlaysFromTheActorAsHeardFromTheCamera)
{
    const struct {
        float camera[3];
        int32_t heading;
        float actor[3];
    } cases[] = {
        {{0, 0, 0}, 0, {50, 0, 0}},
        {{0, 0, 0}, 0, {-50, 0, 0}},
        {{100, 0, 0}, 2048, {100, 0, -30}},
        {{10, 5, 10}, 1000, {10, 5, 10}},
    };
    for (const auto& c : cases) {
        zu_actor_stopsound(actor);
        zu_base_setcamerapos(level, c.camera[0], c.camera[1], c.camera[2]);
        zu_base_setcameraang(level, 0, c.heading, 0);
        for (int32_t k = 0; k < 3; ++k) actor->pos[k] = c.actor[k];
        const int32_t voice = zu_actor_playsound(level, actor, "sine", 255, 256, ZU_SOUND_LOOP, 100.0f);
        ASSERT_GE(voice, 0);
        int32_t volume = 0, panning = 0;
        zu_sound_compute3d(c.camera[0], c.camera[1], c.camera[2], c.heading, c.actor[0], c.actor[1], c.actor[2], 255,
                           100.0f, &volume, &panning);
        EXPECT_EQ(zu_sound_getvolume(voice), volume);
        EXPECT_EQ(zu_sound_getpanning(voice), panning);
        EXPECT_EQ(zu_sound_getstate(voice), ZU_SOUND_PLAYING);
    }
    // Listener and source are told apart: to the right sounds right.
    zu_actor_stopsound(actor);
    zu_base_setcamerapos(level, 0, 0, 0);
    zu_base_setcameraang(level, 0, 0, 0);
    place(50.0f);
    const int32_t voice = zu_actor_playsound(level, actor, "sine", 255, 256, ZU_SOUND_LOOP, 100.0f);
    int32_t volume = 0, panning = 0;
    zu_sound_compute3d(0, 0, 0, 0, 50, 0, 0, 255, 100.0f, &volume, &panning);
    EXPECT_NE(panning, 0);
    EXPECT_EQ(zu_sound_getpanning(voice), panning);
}

TEST_F(ActorSound, ANewRememberedSoundStopsTheOldVoice)
{
    place(10.0f);
    const int32_t first = zu_actor_playsound(level, actor, "sine", 255, 256, ZU_SOUND_LOOP, 100.0f);
    ASSERT_GE(first, 0);
    const int32_t second = zu_actor_playsound(level, actor, "tone", 255, 256, ZU_SOUND_KEEP, 100.0f);
    ASSERT_GE(second, 0);
    EXPECT_EQ(zu_sound_getstate(first), first == second ? ZU_SOUND_PLAYING : ZU_SOUND_FREE);
    EXPECT_EQ(host::voicesAcquired(), 1);
    EXPECT_EQ(actor->soundvoice, second);
    EXPECT_STREQ(actor->soundname, "tone");
    // A sound played once leaves the remembered one playing.
    const int32_t once = zu_actor_playsound(level, actor, "sine", 255, 256, 0, 100.0f);
    EXPECT_EQ(once, -1);
    EXPECT_EQ(zu_sound_getstate(second), ZU_SOUND_PLAYING);
    EXPECT_EQ(actor->soundvoice, second);
}

TEST_F(ActorSound, StopUpdateAndState)
{
    const struct {
        const char* name;
        float x;
        int32_t state;
    } cases[] = {{"playing", 10, 2}, {"waiting", 600, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        place(c.x);
        const int32_t voice = zu_actor_playsound(level, actor, "sine", 255, 256, ZU_SOUND_LOOP, 100.0f);
        ASSERT_EQ(zu_actor_getsoundstate(actor), c.state);
        zu_actor_updatesound(actor, 17, 300, 40.0f);
        EXPECT_EQ(actor->soundvolume, 17);
        EXPECT_EQ(actor->soundpitch, 300);
        EXPECT_EQ(actor->soundrange, 40.0f);
        EXPECT_EQ(zu_actor_getsoundstate(actor), c.state);  // the voice follows at the next frame
        if (c.state == 2) {
            EXPECT_EQ(zu_sound_getstate(voice), ZU_SOUND_PLAYING);
        }
        zu_actor_stopsound(actor);
        EXPECT_EQ(zu_actor_getsoundstate(actor), 0);
        EXPECT_EQ(host::voicesAcquired(), 0);
        zu_actor_stopsound(actor);  // idle: nothing
        EXPECT_EQ(zu_actor_getsoundstate(actor), 0);
    }
    // A voice another sound took after this one was forgotten is left alone.
    place(10.0f);
    zu_actor_playsound(level, actor, "sine", 255, 256, ZU_SOUND_KEEP, 5.0f);
    place(600.0f);
    zu_actor_playsound(level, actor, "sine", 255, 256, ZU_SOUND_KEEP, 5.0f);  // forgotten, state 0
    const int32_t other = zu_sound_play2d("tone", 255, 256, 0, ZU_SOUND_KEEP);
    ASSERT_GE(other, 0);
    zu_actor_stopsound(actor);
    EXPECT_EQ(zu_sound_getstate(other), ZU_SOUND_PLAYING);

    EXPECT_EQ(zu_actor_getsoundstate(nullptr), -1);
    zu_actor_stopsound(nullptr);
    zu_actor_updatesound(nullptr, 1, 2, 3.0f);
}

TEST_F(ActorSound, NothingWithoutLevelActorOrName)
{
    place(10.0f);
    EXPECT_EQ(zu_actor_playsound(nullptr, actor, "sine", 255, 256, ZU_SOUND_LOOP, 100.0f), -1);
    EXPECT_EQ(zu_actor_playsound(level, nullptr, "sine", 255, 256, ZU_SOUND_LOOP, 100.0f), -1);
    EXPECT_EQ(zu_actor_playsound(level, actor, "", 255, 256, ZU_SOUND_LOOP, 100.0f), -1);
    EXPECT_EQ(zu_actor_playsound(level, actor, nullptr, 255, 256, ZU_SOUND_LOOP, 100.0f), -1);
    EXPECT_EQ(zu_actor_getsoundstate(actor), 0);
    EXPECT_STREQ(actor->soundname, "");
    EXPECT_EQ(host::voicesAcquired(), 0);
    // Its own remembered name played again.
    zu_actor_playsound(level, actor, "sine", 255, 256, ZU_SOUND_LOOP, 100.0f);
    zu_actor_playsound(level, actor, actor->soundname, 255, 256, ZU_SOUND_LOOP, 100.0f);
    EXPECT_STREQ(actor->soundname, "sine");
    EXPECT_EQ(zu_actor_getsoundstate(actor), 2);
    EXPECT_EQ(host::voicesAcquired(), 1);
}

// ---------------------------------------------------------------- vectors, distances, angles

class ActorGeometry : public ZuTest {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        level = zu_base_new();
        zu_model_setcolcylinder(zu_testlevel_addmodel(level, "tall"), 32.0f, 1.0f);
        zu_tmodel* mirrored = zu_testlevel_addmodel(level, "mirrored");
        zu_model_setcolcylinder(mirrored, 32.0f, 1.0f);
        zu_model_setflagmirrorcolcylinder(mirrored);
        a = zu_testlevel_addactor(level, "a");
        b = zu_testlevel_addactor(level, "b");
    }
    void TearDown() override
    {
        zu_base_free(level);
        ZuTest::TearDown();
    }
    static void put(zu_tactor* actor, float x, float y, float z)
    {
        actor->pos[0] = x, actor->pos[1] = y, actor->pos[2] = z;
    }
    zu_tbase* level = nullptr;
    zu_tactor* a = nullptr;
    zu_tactor* b = nullptr;
};

TEST_F(ActorGeometry, DistancesCountTheHeightFourTimesIn2d)
{
    const struct {
        float b[3];
        float d2, d3;
    } cases[] = {
        // The driver's square root is exact for powers of 4 ...
        {{0, 16, 0}, 64, 16},
        {{0, -16, 0}, 64, 16},
        {{16, 0, 0}, 16, 16},
        {{0, 4, 0}, 16, 4},
        // ... and high in between: 40 and 10 come out as 41 and 10.25.
        {{0, 10, 0}, 41, 10.25f},
        {{3, 0, 4}, 5.125f, 5.125f},
        {{0, 0, 0}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::vector<float>(c.b, c.b + 3)));
        put(b, c.b[0], c.b[1], c.b[2]);
        EXPECT_EQ(zu_actor_getactordistance2d(a, b), c.d2);
        EXPECT_EQ(zu_actor_getactordistance3d(a, b), c.d3);
        EXPECT_EQ(zu_actor_getactordistance2d(b, a), c.d2);
    }
    EXPECT_EQ(zu_actor_getactordistance2d(a, nullptr), 0.0f);
    EXPECT_EQ(zu_actor_getactordistance3d(nullptr, b), 0.0f);
    a->cameradistance = 12.5f;
    EXPECT_EQ(zu_actor_getcameradistance(a), 12.5f);
    EXPECT_EQ(zu_actor_getcameradistance(nullptr), 0.0f);
}

TEST_F(ActorGeometry, TransformsTurnTheActorFrameIntoTheWorld)
{
    // The 2D transform at angle 0 turns (1, 0) into (-1, 0).
    float x = 1, z = 0;
    zu_actor_transformvector2d(a, &x, &z);
    EXPECT_FLOAT_EQ(x, -1.0f);
    EXPECT_NEAR(z, 0.0f, 1e-6f);
    // A quarter turn: (x, z) becomes (z, -x).
    a->ang[1] = 2048;
    x = 1, z = 2;
    zu_actor_transformvector2d(a, &x, &z);
    EXPECT_NEAR(x, 2.0f, 1e-5f);
    EXPECT_NEAR(z, -1.0f, 1e-5f);
    // The 3D transform at angle 0: (x, y, z) becomes (-x, y, -z).
    a->ang[1] = 0;
    float v[3] = {1, 2, 3};
    zu_actor_transformvector3d(a, &v[0], &v[1], &v[2]);
    EXPECT_NEAR(v[0], -1.0f, 1e-6f);
    EXPECT_NEAR(v[1], 2.0f, 1e-6f);
    EXPECT_NEAR(v[2], -3.0f, 1e-6f);
    // With only a heading both agree, and y stays.
    for (int32_t heading : {0, 700, 2048, 4096, 5000, -3000, INT_MIN}) {
        SCOPED_TRACE(heading);
        a->ang[0] = a->ang[2] = 0;
        a->ang[1] = heading;
        float x2 = 3, z2 = -4;
        zu_actor_transformvector2d(a, &x2, &z2);
        float x3 = 3, y3 = 7, z3 = -4;
        zu_actor_transformvector3d(a, &x3, &y3, &z3);
        EXPECT_NEAR(x3, x2, 1e-4f);
        EXPECT_NEAR(y3, 7.0f, 1e-4f);
        EXPECT_NEAR(z3, z2, 1e-4f);
        EXPECT_NEAR(x2 * x2 + z2 * z2, 25.0f, 1e-3f);  // a turn keeps the length
    }
    // A null actor leaves the vector as it is.
    x = 1, z = 2;
    zu_actor_transformvector2d(nullptr, &x, &z);
    zu_actor_transformvector3d(nullptr, &v[0], &v[1], &v[2]);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(z, 2.0f);
}

TEST_F(ActorGeometry, FacingVector)
{
    const struct {
        int32_t ax, ay;
        float v[3];
    } cases[] = {
        {0, 0, {0, 0, -1}},       // ahead is -z
        {0, 2048, {1, 0, 0}},     // a quarter turn faces +x
        {0, 4096, {0, 0, 1}},
        {2048, 0, {0, -1, 0}},    // pitched up: y grows downwards
        {1024, 0, {0, -0.7071068f, -0.7071068f}},
        {0, 8192 + 2048, {1, 0, 0}},
    };
    for (const auto& c : cases) {
        a->ang[0] = c.ax;
        a->ang[1] = c.ay;
        float v[3] = {9, 9, 9};
        zu_actor_getvector3d(a, &v[0], &v[1], &v[2]);
        for (int32_t k = 0; k < 3; ++k) EXPECT_NEAR(v[k], c.v[k], 1e-5f) << c.ax << " " << c.ay << " " << k;
    }
    float v[3] = {9, 9, 9};
    zu_actor_getvector3d(nullptr, &v[0], &v[1], &v[2]);
    EXPECT_EQ(v[0], 0.0f);
}

// Pitch and yaw from a's middle towards b's, and a's distance from them.
TEST_F(ActorGeometry, AngleDeltaFromTheMiddlesOfTheCylinders)
{
    const struct {
        const char* name;
        int32_t amodel, bmodel;
        float b[3];
        int32_t aang[2];
        int32_t pitch, pitchdelta, yaw, yawdelta;
        int32_t aafter[2];
    } cases[] = {
        {"straight ahead", 0, 0, {0, 0, -16}, {0, 0}, 0, 0, 8192, 0, {0, 0}},
        {"to the right", 0, 0, {16, 0, 0}, {0, 0}, 0, 0, 2048, 2048, {0, 0}},
        {"behind", 0, 0, {0, 0, 16}, {0, 0}, 0, 0, 4096, 4096, {0, 0}},
        {"already turned right", 0, 0, {16, 0, 0}, {0, 2048}, 0, 0, 2048, 0, {0, 2048}},
        // The preparation leaves a's angles reduced.
        {"turned a whole turn more", 0, 0, {16, 0, 0}, {0, 2048 + 8192}, 0, 0, 2048, 0, {0, 2048}},
        {"turned just left of ahead", 0, 0, {0, 0, -16}, {0, 8000}, 0, 0, 8192, 192, {0, 8000}},
        // b higher by as much as it is far: 45 degrees up.
        {"above", 0, 0, {16, -16, 0}, {0, 0}, -7168, 1024, 2048, 2048, {0, 0}},
        {"below", 0, 0, {16, 16, 0}, {0, 0}, -1024, -1024, 2048, 2048, {8192, 0}},
        // a mirrored: its middle is its feet, b's is 16 above its feet.
        {"a mirrored", 1, 0, {16, 0, 0}, {0, 0}, -7168, 1024, 2048, 2048, {0, 0}},
        {"both mirrored", 1, 1, {16, 0, 0}, {0, 0}, 0, 0, 2048, 2048, {0, 0}},
        {"b mirrored", 0, 1, {16, 0, 0}, {0, 0}, -1024, -1024, 2048, 2048, {8192, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zu_actor_setmodelindex(level, a, c.amodel);
        zu_actor_setmodelindex(level, b, c.bmodel);
        put(b, c.b[0], c.b[1], c.b[2]);
        a->ang[0] = c.aang[0];
        a->ang[1] = c.aang[1];
        int32_t pitch = 0, pitchdelta = 0, yaw = 0, yawdelta = 0;
        zu_actor_getactorangdelta(a, b, &pitch, &pitchdelta, &yaw, &yawdelta);
        EXPECT_EQ(pitch, c.pitch);
        EXPECT_EQ(pitchdelta, c.pitchdelta);
        EXPECT_EQ(yaw, c.yaw);
        EXPECT_EQ(yawdelta, c.yawdelta);
        EXPECT_EQ(a->ang[0], c.aafter[0]);
        EXPECT_EQ(a->ang[1], c.aafter[1]);
    }
    int32_t pitch = 5;
    zu_actor_getactorangdelta(a, nullptr, &pitch, nullptr, nullptr, nullptr);
    EXPECT_EQ(pitch, 5);
}

// ---------------------------------------------------------------- visibility from the camera

// The renderer on a 256 x 256 screen; the level's world has no sector and
// its camera is the identity at the origin, looking along +z. At depth 10
// the view reaches 10 units to either side.
class ActorVisibility : public ZuTest {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        zu_testrecord3d_setup(256, 256, 0x751, 2048);
        level = zu_base_new();
        zu_tworld3d* world = zu_world3d_new("view");
        zu_base_insertworld3d(level, world);
        zu_math_matrixsetidentity(&world->cameramatrix);
        world->camposx = world->camposy = world->camposz = 0.0f;
        world->currentsector = -1;
        zu_testlevel_addmodel(level, "plain");
        zu_tmodel* mirrored = zu_testlevel_addmodel(level, "mirrored");
        zu_model_setflagmirrorcolcylinder(mirrored);
        actor = zu_testlevel_addactor(level, "seen");
    }
    void TearDown() override
    {
        zu_base_free(level);
        if (zu_eng3d_isinstalled()) zu_eng3d_uninstall();
        zu_testrecord3d_clear();
        ZuTest::TearDown();
    }
    zu_tbase* level = nullptr;
    zu_tactor* actor = nullptr;
};

TEST_F(ActorVisibility, DisplayedNearAndInViewIsVisible)
{
    const struct {
        const char* name;
        uint32_t flag;
        float y, z;
        float autohide, camera;
        int32_t model;
        float height;
        int32_t visible;
    } cases[] = {
        {"ahead", 0x1, 0, 10, 0, 0, 0, 2, 1},
        {"behind", 0x1, 0, -10, 0, 0, 0, 2, 0},
        {"not displayed", 0x0, 0, 10, 0, 0, 0, 2, 0},
        {"no auto-hide distance, far", 0x1, 0, 10, 0, 1.0e6f, 0, 2, 1},
        {"beyond the auto-hide distance", 0x1, 0, 10, 100, 150, 0, 2, 0},
        {"at the auto-hide distance", 0x1, 0, 10, 100, 100, 0, 2, 0},
        {"nearer than the auto-hide distance", 0x1, 0, 10, 100, 50, 0, 2, 1},
        // Feet just above the view: the cylinder rises out of it, a mirrored
        // one also reaches down into it.
        {"above the view", 0x1, -12, 10, 0, 0, 0, 3, 0},
        {"above the view, mirrored", 0x1, -12, 10, 0, 0, 1, 3, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        actor->flag = c.flag | ZU_ACTOR_VISIBLE;
        actor->pos[0] = 0, actor->pos[1] = c.y, actor->pos[2] = c.z;
        actor->autohidedistance = c.autohide;
        actor->cameradistance = c.camera;
        zu_actor_setmodelindex(level, actor, c.model);
        actor->colheight = c.height;
        actor->colradius = 0.5f;
        actor->currentsector = 7;
        zu_actor_computevisibility(level, actor);
        EXPECT_EQ(zu_actor_isvisible(actor), c.visible);
        EXPECT_EQ((actor->flag & ZU_ACTOR_VISIBLE) != 0, c.visible != 0);
        EXPECT_EQ(actor->currentsector, -1);  // no sector holds it
    }
    // Without a level: not visible, the sector as it was.
    actor->flag = 0x1 | ZU_ACTOR_VISIBLE;
    actor->currentsector = 7;
    zu_actor_computevisibility(nullptr, actor);
    EXPECT_EQ(zu_actor_isvisible(actor), 0);
    EXPECT_EQ(actor->currentsector, 7);
    zu_actor_computevisibility(level, nullptr);
    EXPECT_EQ(zu_actor_isvisible(nullptr), 0);
}

// ---------------------------------------------------------------- what one actor sees of another

// One sector holding a wall across z = -20 (collision id 1). The looker a
// stands at the origin facing -z (angle 0).
class ActorSight : public ZuTest {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        level = zu_base_new();
        zu_tworld3d* world = zu_world3d_new("sight");
        zu_tscn3d* scene = zu_scn3d_new();
        zu_scn3d_setname(scene, "hall");
        zu_scn3d_createbox(scene, "wall", 0, 0, 255, 255, 255, 255, 0, 0, -20, 50, 50, 0.5f);
        scene->obj3d[0].collisionid = 1;
        zu_world3d_insertsector(world, scene);
        zu_base_insertworld3d(level, world);
        zu_testlevel_addmodel(level, "walker");
        a = zu_testlevel_addactor(level, "a");
        b = zu_testlevel_addactor(level, "b");
        zu_base_install(level);
    }
    void TearDown() override
    {
        if (main_tbase) zu_base_uninstall(main_tbase);
        zu_base_free(level);
        ZuTest::TearDown();
    }
    int32_t sees(int32_t maxangle, uint32_t mask, int32_t mode, float nearest, float farthest)
    {
        return zu_actor_checkactorvisible(a, b, maxangle, mask, mode, nearest, farthest, -1.5f, -1.0f, 0.25f);
    }
    zu_tbase* level = nullptr;
    zu_tactor* a = nullptr;
    zu_tactor* b = nullptr;
};

TEST_F(ActorSight, NearFarAngleAndWall)
{
    const struct {
        const char* name;
        float b[3];
        int32_t aheading;
        int32_t maxangle;
        uint32_t mask;
        int32_t mode;
        float nearest, farthest;
        int32_t sees;
    } cases[] = {
        {"behind the wall, within the near distance", {0, 0, -40}, 0, 512, 1, 3, 50, 100, 1},
        {"behind the looker, within the near distance", {0, 0, 40}, 0, 512, 1, 3, 50, 100, 1},
        {"beyond the far distance", {0, 0, -10}, 0, 512, 1, 3, 0, 5, 0},
        {"the height counts four times", {0, -10, -5}, 0, 512, 1, 3, 0, 30, 0},
        {"the height counts four times: near", {0, -10, -5}, 0, 512, 1, 3, 41, 100, 1},
        {"ahead, open", {0, 0, -10}, 0, 512, 1, 3, 0, 100, 1},
        {"ahead, behind the wall", {0, 0, -40}, 0, 512, 1, 3, 0, 100, 0},
        {"behind the wall, angle only", {0, 0, -40}, 0, 512, 1, 1, 0, 100, 1},
        {"behind the wall, other mask", {0, 0, -40}, 0, 512, 2, 3, 0, 100, 1},
        {"behind the wall, line only", {0, 0, -40}, 0, 512, 1, 2, 0, 100, 0},
        {"behind the looker, line only", {0, 0, 10}, 0, 512, 1, 2, 0, 100, 1},
        {"behind the looker", {0, 0, 10}, 0, 512, 1, 3, 0, 100, 0},
        {"45 degrees off, narrow", {10, 0, -10}, 0, 512, 1, 1, 0, 100, 0},
        {"45 degrees off, wide", {10, 0, -10}, 0, 1100, 1, 1, 0, 100, 1},
        {"45 degrees off, exactly the angle", {10, 0, -10}, 0, 1024, 1, 1, 0, 100, 0},
        {"looking right at it", {10, 0, 0}, 2048, 100, 1, 1, 0, 100, 1},
        {"looking a turn round at it", {10, 0, 0}, 2048 - 8192, 100, 1, 1, 0, 100, 1},
        {"mode 0", {0, 0, -10}, 0, 512, 1, 0, 0, 100, 0},
        {"mode 4 is mode 0", {0, 0, -10}, 0, 512, 1, 4, 0, 100, 0},
        {"mode 7 is mode 3", {0, 0, -40}, 0, 512, 1, 7, 0, 100, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        b->pos[0] = c.b[0], b->pos[1] = c.b[1], b->pos[2] = c.b[2];
        a->ang[1] = c.aheading;
        EXPECT_EQ(sees(c.maxangle, c.mask, c.mode, c.nearest, c.farthest), c.sees);
        EXPECT_EQ(a->ang[1], c.aheading);  // the looker's angles stay as they were
    }
}

TEST_F(ActorSight, NobodySeesWithoutAnInstalledLevel)
{
    b->pos[2] = -10;
    EXPECT_EQ(sees(512, 1, 3, 50, 100), 1);
    EXPECT_EQ(zu_actor_checkactorvisible(a, a, 512, 1, 3, 50, 100, 0, 0, 0), 0);
    EXPECT_EQ(zu_actor_checkactorvisible(nullptr, b, 512, 1, 3, 50, 100, 0, 0, 0), 0);
    EXPECT_EQ(zu_actor_checkactorvisible(a, nullptr, 512, 1, 3, 50, 100, 0, 0, 0), 0);
    zu_base_uninstall(level);
    EXPECT_EQ(sees(512, 1, 3, 50, 100), 0);
}

}  // namespace
