// The forge's arena level with its code: the packed classes read both ways a
// level reads its code, the level's own scripts run by hand, and the whole
// level run end to end as the main job runs it: read from its file,
// installed, 200 or 300 frames of 20 ms drawn into the recording back end
// (the scripted hero's player, the guards, the fountain and the pool),
// stopped and freed.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/host_debug.h"
#include "zu_actor.h"
#include "zu_automat.h"
#include "zu_base.h"
#include "zu_bitmap.h"
#include "zu_eng3d.h"
#include "zu_filememory.h"
#include "zu_forge_arena.h"
#include "zu_forge_particles.h"
#include "zu_forge_scenes.h"
#include "zu_kos.h"
#include "zu_kostools.h"
#include "zu_liquid.h"
#include "zu_lowmem.h"
#include "zu_material3d.h"
#include "zu_mem.h"
#include "zu_model.h"
#include "zu_packfile.h"
#include "zu_particle.h"
#include "zu_player.h"
#include "zu_render.h"
#include "zu_skin.h"
#include "zu_sys.h"
#include "zu_testfixture.h"
#include "zu_testrecord3d.h"
#include "zu_xarray.h"

namespace {

constexpr int32_t kFrames = 200;
// The frames before the hero, back in the room, wakes the guards.
constexpr int32_t kGuardsAsleep = 90;
constexpr float kFrameMs = 20.0f;
// Where the frames are seen from: the middle of the room's open side at
// eye height (y grows down), looking along -z (angles 0) at the three
// actors.
constexpr float kCameraPos[3] = {0.0f, 10.0f, 60.0f};
constexpr int32_t kCameraAng[3] = {0, 0, 0};
// The hero's shot (heroclass.kos): where the bullet appears.
constexpr float kShotPos[3] = {0.0f, 14.0f, 24.0f};

// A class variable by its own name.
int32_t kosint(zu_tkos* k, const char* name)
{
    const std::string full = std::string(zu_kos_getclassname(k)) + "::" + name;
    for (int32_t i = 0; i < zu_kos_getnbvariable(); ++i)
        if (full == zu_kos_getvariablename(i)) return zu_kos_getvariableint(i);
    ADD_FAILURE() << "no variable " << full;
    return -1;
}

std::vector<std::string> classnames(zu_tkos* first)
{
    std::vector<std::string> out;
    for (int32_t i = 0; first && i < zu_kos_getnblink(first); ++i) out.emplace_back(zu_kos_getclassname(zu_kos_getlink(first, i)));
    return out;
}

bool nomemoryfile(const char* name)
{
    void* data = nullptr;
    int32_t size = 0;
    zu_filememory_getbuffer(name, &data, &size);
    return data == nullptr && size == 0;
}

// The arena as the disc holds it: built, written by the level writer (which
// drops the actor of a bad model index) and read back.
zu_tbase* fromfile()
{
    zu_tbase* built = zu_forge_arena();
    if (!built) return nullptr;
    zu_filememory_directcreate(kForgeArenaFile);
    zu_base_save(built, kForgeArenaFile);
    zu_base_free(built);
    zu_tbase* level = zu_base_load(kForgeArenaFile);
    zu_filememory_uninstall(kForgeArenaFile);
    return level;
}

class ArenaRun : public ZuTest {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        zu_lowmem_init(32 * 1024 * 1024);
        zu_mem_nofreelist();
    }

    // The leak report names none of the level's modules.
    static void expectnoleak()
    {
        host::debugClear();
        zu_lowmem_printblock(0, 0);
        for (const std::string& line : host::debugLines())
            for (const char* source : {"file:zu_base", "file:zu_actor", "file:zu_eventbox", "file:zu_forge_arena",
                                       "file:zu_light", "file:zu_model", "file:zu_path", "file:zu_field",
                                       "file:zu_projectile", "file:zu_particle", "file:zu_skin", "file:zu_automat", "file:zu_weapon"})
                EXPECT_EQ(line.find(source), std::string::npos) << line;
    }
};

// ---- the code -------------------------------------------------------------------------------

TEST_F(ArenaRun, TheCodeReadsAsAPackAndUnpacked)
{
    zu_tbase* level = zu_forge_arena();
    ASSERT_NE(level, nullptr);
    ASSERT_GT(level->kozsize, 0);
    const std::vector<std::string> names(kForgeArenaClasses, kForgeArenaClasses + kForgeArenaNbClass);

    // As install reads it: the pack itself, read by content.
    zu_filememory_directinstall("base.koz", level->koz, level->kozsize);
    zu_tkos* first = zu_kos_load("base.koz");
    zu_filememory_uninstall("base.koz");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(classnames(first), names);
    // Every label the level looks up is there, and the projectile class
    // carries its mark.
    zu_tkos* base = zu_kos_getlink(first, 0);
    for (const char* label : {"preinstall", "install", "uninstall", "manage", "display3d", "display2d", "memorycardload",
                              "memorycardsave", "postuninstall"})
        EXPECT_GE(zu_kos_getlabeladress(base, label), 0) << label;
    for (int32_t c = 1; c < 3; ++c)
        for (const char* label : {"install", "manage", "display3d", "uninstall"})
            EXPECT_GE(zu_kos_getlabeladress(zu_kos_getlink(first, c), label), 0) << names[size_t(c)] << " " << label;
    zu_tkos* bullet = zu_kos_getlink(first, 3);
    EXPECT_GE(zu_kos_getlabeladress(bullet, "base::classprojectile"), 0);
    for (int32_t c = 0; c < 3; ++c)
        EXPECT_LT(zu_kos_getlabeladress(zu_kos_getlink(first, c), "base::classprojectile"), 0) << names[size_t(c)];
    // A bullet's snapshot: its five variables.
    EXPECT_EQ(zu_kos_getsizeclonedvar(bullet), 5 * ZU_KOS_SLOTSIZE);
    zu_kos_freelink(first);

    // As restart reads it: unpacked first, then the image.
    zu_filememory_directinstall("base.pak", level->koz, level->kozsize);
    void* image = nullptr;
    int size = 0;
    zu_packfile_load("base.pak", nullptr, &image, &size, "");
    zu_filememory_uninstall("base.pak");
    ASSERT_NE(image, nullptr);
    ASSERT_GT(size, 0);
    EXPECT_EQ(std::memcmp(image, "KOSX", 4), 0);
    zu_filememory_directinstall("base.kox", image, size);
    zu_mem_deallocdebug(image, "test", __LINE__);
    first = zu_kos_load("base.kox");
    zu_filememory_uninstall("base.kox");
    EXPECT_EQ(classnames(first), names);
    zu_kos_freelink(first);
    zu_base_free(level);
}

// The level's scripts run by hand, with their arguments pushed as the level
// pushes them.
TEST_F(ArenaRun, TheScriptsCountTheirRunsAndAskForPasses)
{
    zu_tbase* level = zu_forge_arena();
    ASSERT_NE(level, nullptr);
    zu_filememory_directinstall("base.koz", level->koz, level->kozsize);
    zu_tkos* first = zu_kos_load("base.koz");
    zu_filememory_uninstall("base.koz");
    ASSERT_NE(first, nullptr);
    for (int32_t i = 0; i < zu_kos_getnblink(first); ++i) zu_kostools_ginstall(zu_kos_getlink(first, i));
    zu_tkos* base = zu_kos_getlink(first, 0);
    zu_tkos* guard = zu_kos_getlink(first, 2);
    const auto run = [](zu_tkos* k, const char* label) {
        EXPECT_EQ(zu_kos_execute(k, zu_kos_getlabeladress(k, label), 0, nullptr, 0.0f), 0) << label;
        return zu_kos_getvariabledresult();
    };

    // "install": pass 0 asks for another, pass 1 is satisfied.
    for (int32_t pass : {0, 1}) {
        zu_kos_pushint(pass);
        zu_kos_pushvoid(level);
        EXPECT_EQ(run(base, "install"), pass == 0 ? 1 : 0) << pass;
    }
    EXPECT_EQ(kosint(base, "installruns"), 2);
    EXPECT_EQ(kosint(base, "installpass"), 1);
    // "manage": a second pass asked on every 50th frame, which only counts.
    std::vector<int32_t> asked;
    for (int32_t frame = 1; frame <= 120; ++frame) {
        zu_kos_pushint(0);
        if (run(base, "manage") != 0) {
            asked.push_back(frame);
            zu_kos_pushint(1);
            EXPECT_EQ(run(base, "manage"), 0);
        }
    }
    EXPECT_EQ(asked, (std::vector<int32_t>{50, 100}));
    EXPECT_EQ(kosint(base, "frames"), 120);
    EXPECT_EQ(kosint(base, "manageruns"), 122);
    EXPECT_EQ(kosint(base, "secondpasses"), 2);
    // The labels without arguments count and answer 0.
    for (const char* label : {"display3d", "display2d", "memorycardload", "memorycardsave", "uninstall"})
        EXPECT_EQ(run(base, label), 0) << label;
    EXPECT_EQ(kosint(base, "display3druns"), 1);
    EXPECT_EQ(kosint(base, "uninstallruns"), 1);
    zu_kos_pushvoid(level);
    run(base, "postuninstall");
    EXPECT_EQ(kosint(base, "postuninstallruns"), 1);
    // A guard pops what it is given and never asks for another pass; its
    // actor gets an automaton.
    zu_tactor* actor = zu_base_getnamedactor(level, "guard1");
    ASSERT_NE(actor, nullptr);
    zu_kos_pushint(0);
    zu_kos_pushvoid(actor);
    EXPECT_EQ(run(guard, "install"), 0);
    ASSERT_NE(actor->automat, nullptr);
    EXPECT_EQ(actor->automat->actor, actor);
    zu_automat_free(actor->automat);
    zu_kos_pushint(0);
    EXPECT_EQ(run(guard, "manage"), 0);
    EXPECT_EQ(kosint(guard, "installruns"), 1);
    EXPECT_EQ(kosint(guard, "manageruns"), 1);
    zu_kos_freelink(first);
    zu_base_free(level);
}

// ---- end to end --------------------------------------------------------------------------------

// What one frame drew, from the recording back end.
struct Drawn {
    int32_t cubepolygons = 0;  // faces of the cube model's material
    int32_t additive = 0;      // shaders of halo and lens-flare sprites
    int32_t sparks = 0;        // the fountain's squares
};

bool named(zu_tmaterial3d* material, const char* name)
{
    zu_tbitmap* b = material ? material->bitmap : nullptr;
    return b && std::strcmp(zu_bitmap_getname(b), name) == 0;
}

Drawn drawn()
{
    Drawn d;
    for (const zu_trecord3dpoly& p : zu_testrecord3d_polygons()) {
        if (named(p.material, "arenacube")) ++d.cubepolygons;
        if (named(p.material, "arenaspark") && p.mode == ZU_RENDER_MAPADD && p.count == 4) ++d.sparks;
    }
    for (const zu_trecord3dcall& c : zu_testrecord3d_calls())
        if (c.kind == zu_trecord3dcall::SHADER && c.i[1] == ZU_RENDER_MAPADD && !named(c.material, "arenaspark"))
            ++d.additive;
    return d;
}

// The fountain's file where the level script reads it.
void fountainfile()
{
    zu_tparticleemitter* fountain = zu_forge_fountain();
    const std::vector<uint8_t> bytes = zu_forge_emitterfile(fountain);
    zu_particle_emitterfree(fountain);
    zu_filememory_directinstall("particles/fountain.ptc", bytes.data(), int32_t(bytes.size()));
}

// Takes a level down whatever way the test leaves.
struct Owned {
    zu_tbase* level;
    ~Owned()
    {
        if (!level) return;
        if (zu_base_isinstalled(level)) zu_base_uninstall(level);
        zu_base_free(level);
    }
};

TEST_F(ArenaRun, TwoHundredFramesEndToEnd)
{
    zu_testrecord3d_setup(320, 240, ZU_ENG3D_CLIP, 4096);
    Owned owned{fromfile()};
    zu_tbase* level = owned.level;
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(zu_base_getnbactor(level), kForgeArenaActors - 1);
    zu_sys_forcetimer(kFrameMs);
    zu_sys_initrandom(54);
    fountainfile();

    zu_base_install(level);
    zu_filememory_uninstall("particles/fountain.ptc");
    ASSERT_TRUE(zu_base_isinstalled(level));
    ASSERT_EQ(main_tbase, level);
    for (const char* name : {"base.koz", "base.pak", "base.kox"}) EXPECT_TRUE(nomemoryfile(name)) << name;

    // The classes were found by name and their install passes ran: the
    // level's asked once (passes 0 and 1), the actors' never (pass 0 only).
    zu_tkos* base = level->kos;
    ASSERT_NE(base, nullptr);
    EXPECT_STREQ(zu_kos_getclassname(base), "base");
    zu_tactor* hero = zu_base_getnamedactor(level, "hero");
    zu_tactor* guard1 = zu_base_getnamedactor(level, "guard1");
    zu_tactor* guard2 = zu_base_getnamedactor(level, "guard2");
    ASSERT_TRUE(hero && guard1 && guard2);
    ASSERT_NE(hero->kos, nullptr);
    ASSERT_NE(guard1->kos, nullptr);
    EXPECT_STREQ(zu_kos_getclassname(hero->kos), "heroclass");
    EXPECT_EQ(guard1->kos, guard2->kos);
    EXPECT_STREQ(zu_kos_getclassname(guard1->kos), "guardclass");
    zu_tkos* bullet = zu_kos_getnamedclass("bullet");
    ASSERT_NE(bullet, nullptr);
    EXPECT_EQ(kosint(base, "preinstallruns"), 1);
    EXPECT_EQ(kosint(base, "installruns"), 2);
    EXPECT_EQ(kosint(base, "installpass"), 1);
    EXPECT_EQ(kosint(hero->kos, "installruns"), 1);
    EXPECT_EQ(kosint(guard1->kos, "installruns"), 2);
    // The hero found the bullet's labels; the snapshot cells fit a bullet.
    EXPECT_EQ(kosint(hero->kos, "bulletmanage"), zu_kos_getlabeladress(bullet, "manage"));
    ASSERT_NE(level->projectile, nullptr);
    ASSERT_NE(level->projectilevar, nullptr);
    // (a free list rounds its cells up to its alignment)
    EXPECT_GE(zu_xarray_getsize(level->projectilevar), zu_kos_getsizeclonedvar(bullet));

    // Guard 1 is told to play "hit" (a push without a turn, so that its
    // faces seen stay the same): the switch blends in from the skin's factor.
    constexpr int32_t kHit = 3;
    guard1->nextanim = kHit;
    zu_tskin* skin = zu_actor_getskin(guard2);
    ASSERT_NE(skin, nullptr);
    uint32_t guardcount = uint32_t(guard2->animcount);

    std::vector<int32_t> alive(kFrames + 1, -1), particles(kFrames + 1, -1);
    std::vector<Drawn> frames(kFrames + 1);
    for (int32_t f = 1; f <= kFrames; ++f) {
        zu_base_setcamerapos(level, kCameraPos[0], kCameraPos[1], kCameraPos[2]);
        zu_base_setcameraang(level, kCameraAng[0], kCameraAng[1], kCameraAng[2]);
        zu_testrecord3d_clear();
        ASSERT_EQ(zu_base_manage(level), -1) << f;
        // The hero's bullets (where it fires them; the guards' start at
        // their heads).
        alive[size_t(f)] = 0;
        for (void* c = zu_xarray_getcellfirst(level->projectile, 0); c; c = zu_xarray_getnextcell(level->projectile, c))
            if (std::equal(kShotPos, kShotPos + 3, static_cast<zu_tactor*>(c)->pos.data())) ++alive[size_t(f)];
        particles[size_t(f)] = zu_xarray_getnbcell(zu_particle_getpool());
        frames[size_t(f)] = drawn();
        // Guard 2, asleep until the hero is back in the room (frame 96),
        // plays anim 0 in real time: 20 ms a frame, its events those of the
        // skin's count update.
        if (f <= kGuardsAsleep) {
            const uint32_t last = guardcount;
            guardcount += uint32_t((256 * int32_t(kFrameMs)) >> 8);
            const int32_t event = zu_skin_updateanim(skin, 0, last, &guardcount);
            ASSERT_EQ(uint32_t(guard2->animcount), guardcount) << f;
            ASSERT_EQ(int32_t(guard2->animevent), event) << f;
            ASSERT_EQ(guard2->lastcount, int32_t(last)) << f;
        }
        if (f == 1) {
            EXPECT_EQ(guard1->currentanim, kHit);
            EXPECT_TRUE(guard1->animevent & 1);
            EXPECT_EQ(guard2->currentanim, 0);
        }
        // A blend of 0.06 a frame is whole within 333 ms (then held at 1.0).
        if (f == 18) {
            EXPECT_GE(guard1->blendfactor, 1.0f);
        }
        if (f == 20) {
            // The first shot: a displayed projectile of the bullet class
            // where the hero fired it.
            ASSERT_EQ(alive[20], 1);
            auto* shot = static_cast<zu_tactor*>(zu_xarray_getcellfirst(level->projectile, 0));
            ASSERT_NE(shot, nullptr);
            EXPECT_EQ(shot->kos, bullet);
            EXPECT_EQ(shot->flag & 0x5u, 0x5u);
            EXPECT_EQ(std::vector<float>(shot->pos.data(), shot->pos.data() + 3), std::vector<float>(kShotPos, kShotPos + 3));
            EXPECT_NE(shot->clonedvar, nullptr);
        }
        if (f == kGuardsAsleep) {
            EXPECT_EQ(guard1->blendfactor, 1.0f);
        }
    }
    // The fountain (its emitter read by the level script, its period 40 ms,
    // 12 a launch, each living 1.6 s): a launch every second frame from the
    // second on, the first launches dying from frame 82 as new ones come, 480
    // alive from frame 80. Its squares are drawn where they face the camera
    // and lie in view: some every frame from the second on, never more than
    // there are particles.
    for (int32_t f = 1; f <= kFrames; ++f) {
        EXPECT_EQ(particles[size_t(f)], std::min(12 * (f / 2), 480)) << f;
        if (f == 1) {
            EXPECT_EQ(frames[1].sparks, 0);
        } else {
            EXPECT_GT(frames[size_t(f)].sparks, 0) << f;
            EXPECT_LE(frames[size_t(f)].sparks, particles[size_t(f)]) << f;
        }
    }

    // A bullet every 20th frame, deleting itself on its 10th: alive from
    // its frame to 8 frames later; the last one (frame 200) is left.
    for (int32_t f = 1; f <= kFrames; ++f) {
        const int32_t want = f >= kForgeArenaFireEvery && f % kForgeArenaFireEvery < kForgeArenaBulletFrames - 1 ? 1 : 0;
        EXPECT_EQ(alive[size_t(f)], want) << f;
    }
    EXPECT_EQ(zu_xarray_getnbcell(level->projectilevar), 1);
    EXPECT_EQ(kosint(hero->kos, "fired"), kFrames / kForgeArenaFireEvery);
    EXPECT_EQ(kosint(hero->kos, "refused"), 0);

    // The manage passes: one a frame, two on every 50th.
    EXPECT_EQ(kosint(base, "frames"), kFrames);
    EXPECT_EQ(kosint(base, "secondpasses"), kFrames / kForgeArenaSecondPassEvery);
    EXPECT_EQ(kosint(base, "manageruns"), kFrames + kFrames / kForgeArenaSecondPassEvery);
    EXPECT_EQ(kosint(hero->kos, "manageruns"), kFrames);
    EXPECT_EQ(kosint(guard1->kos, "manageruns"), 2 * kFrames);
    // The display labels: the level's both (a software road), the actors'
    // display3d once each a frame.
    EXPECT_EQ(kosint(base, "display3druns"), kFrames);
    EXPECT_EQ(kosint(base, "display2druns"), kFrames);
    EXPECT_EQ(kosint(hero->kos, "display3druns"), kFrames);
    EXPECT_EQ(kosint(guard1->kos, "display3druns"), 2 * kFrames);
    EXPECT_EQ(level->timer, uint32_t(kFrames * int32_t(kFrameMs)));

    // The draw lists: the actors' cubes every frame, one more cube while a
    // bullet flies; the torch's halo and the lamp's flare as additive
    // sprites.
    EXPECT_GT(frames[19].cubepolygons, 0);
    EXPECT_GT(frames[20].cubepolygons, frames[19].cubepolygons);
    // A halo shows where its sector was rendered, which the world knows from
    // the walk of the frame before; before the first walk every sector
    // counts as drawn, so the first frame shows the cubes and the halos too.
    EXPECT_GT(frames[1].cubepolygons, 0);
    EXPECT_EQ(frames[1].cubepolygons, frames[2].cubepolygons);
    for (int32_t f = 1; f <= kFrames; ++f) EXPECT_GT(frames[size_t(f)].additive, 0) << f;

    // Stop runs the uninstall labels (the bullet left among them) and frees
    // the run-time lists; uninstall lets the classes go.
    zu_base_uninstall(level);
    EXPECT_FALSE(zu_base_isinstalled(level));
    EXPECT_EQ(main_tbase, nullptr);
    EXPECT_EQ(level->projectile, nullptr);
    EXPECT_EQ(level->projectilevar, nullptr);
    EXPECT_EQ(zu_particle_getpool(), nullptr);
    EXPECT_EQ(zu_kos_getnamedclass("bullet"), nullptr);
    for (const char* name : {"base.koz", "base.pak", "base.kox"}) EXPECT_TRUE(nomemoryfile(name)) << name;
    zu_base_free(level);
    owned.level = nullptr;
    zu_sys_forcetimer(0.0f);
    expectnoleak();
}

// One frame of the scripted hero's scene (heroclass.kos, guardclass.kos,
// base.kos), seen from the main job's camera.
struct SceneFrame {
    int32_t walk;      // the hero script's phase
    int32_t state[3];  // the hero's player's, guard 1's and guard 2's automaton's
    float life[3];
    float pos[3][3];
    int32_t projectiles;
    int32_t guardbullets;  // projectiles launched from a guard's head
    // The pool's faces: render mode, vertex count, then eight floats a
    // vertex.
    std::vector<std::vector<float>> pool;
    bool operator==(const SceneFrame&) const = default;
};

// The states in the order taken, repeats folded.
std::vector<int32_t> taken(const std::vector<SceneFrame>& log, int32_t who)
{
    std::vector<int32_t> out;
    for (const SceneFrame& g : log)
        if (out.empty() || out.back() != g.state[who]) out.push_back(g.state[who]);
    return out;
}

// The first frame (1-based) on which the test holds; 0 when none does.
template <class Test>
int32_t firstframe(const std::vector<SceneFrame>& log, Test test)
{
    const auto at = std::find_if(log.begin(), log.end(), test);
    return at == log.end() ? 0 : int32_t(at - log.begin()) + 1;
}

// Where the main job looks from: the back of the room, along +x.
constexpr float kMainCameraPos[3] = {-40.0f, 10.0f, 0.0f};
constexpr int32_t kMainCameraAng[3] = {0, 2048, 0};

struct SceneRun {
    std::vector<SceneFrame> log;
    int32_t shots = -1, jumps = -1, fights = -1, doorhits = -1, fired = -1, poolpoints = -1;
};

SceneRun runscene(int32_t frames)
{
    constexpr float kHead = 12.0f;  // the guards' head above their feet
    SceneRun out;
    zu_testrecord3d_setup(320, 240, ZU_ENG3D_CLIP, 4096);
    Owned owned{fromfile()};
    zu_tbase* level = owned.level;
    if (!level) return out;
    zu_sys_forcetimer(kFrameMs);
    zu_sys_initrandom(54);
    zu_base_install(level);
    zu_tactor* actors[3] = {zu_base_getnamedactor(level, "hero"), zu_base_getnamedactor(level, "guard1"),
                            zu_base_getnamedactor(level, "guard2")};
    for (zu_tactor* a : actors)
        if (!a || !a->automat) return out;
    zu_tplayer* player = actors[0]->automat->player;
    if (!player || player->actor != actors[0]) return out;
    const float feet = actors[1]->pos[1];
    for (int32_t f = 1; f <= frames; ++f) {
        zu_base_setcamerapos(level, kMainCameraPos[0], kMainCameraPos[1], kMainCameraPos[2]);
        zu_base_setcameraang(level, kMainCameraAng[0], kMainCameraAng[1], kMainCameraAng[2]);
        zu_testrecord3d_clear();
        if (zu_base_manage(level) != -1) break;
        SceneFrame g{};
        g.walk = kosint(actors[0]->kos, "walk");
        for (int32_t k = 0; k < 3; ++k) {
            g.state[k] = k == 0 ? player->state : actors[k]->automat->state;
            g.life[k] = actors[k]->automat->life;
            std::copy(actors[k]->pos.data(), actors[k]->pos.data() + 3, g.pos[k]);
        }
        g.projectiles = zu_xarray_getnbcell(level->projectile);
        for (void* c = zu_xarray_getcellfirst(level->projectile, 0); c; c = zu_xarray_getnextcell(level->projectile, c))
            if (static_cast<zu_tactor*>(c)->pos[1] == feet - kHead) ++g.guardbullets;
        for (const zu_trecord3dpoly& p : zu_testrecord3d_polygons()) {
            if (!named(p.material, "arenawater")) continue;
            std::vector<float> face{float(p.mode), float(p.count)};
            for (const std::vector<float>& v : p.v) face.insert(face.end(), v.begin(), v.end());
            g.pool.push_back(std::move(face));
        }
        out.log.push_back(std::move(g));
    }
    out.shots = kosint(actors[1]->kos, "shots");
    out.jumps = kosint(actors[0]->kos, "jumps");
    out.fights = kosint(actors[0]->kos, "fights");
    out.doorhits = kosint(actors[0]->kos, "doorhits");
    out.fired = kosint(actors[0]->kos, "fired");
    for (int32_t i = 0; i < zu_kos_getnbvariable(); ++i)
        if (std::string(zu_kos_getvariablename(i)) == "base::pool")
            out.poolpoints = zu_liquid_getnbpoint(static_cast<zu_tliquid*>(zu_kos_getvariablevoid(i)));
    zu_base_uninstall(level);
    zu_base_free(level);
    owned.level = nullptr;
    zu_eng3d_uninstall();
    zu_sys_forcetimer(0.0f);
    return out;
}

// The scripted hero and the pool, 300 frames of 20 ms from one seed, as the
// main job runs them. The hero's player turns, runs, slides along the wall,
// goes out through the opening and walks back in; back in the room it
// joins the heroes and wakes the guards, jumps, lands and strikes. Guard 2
// shoots it (15 shots of 2.0, its gun then empty) as it runs; the guards
// beat it to death (death, then dead once the death row has looped); the
// hero fires no more and the guards, their target dead, wait. The pool is
// drawn every frame in its two layers. The same seed gives the same state
// log, the same path and the same draw list of the pool again.
TEST_F(ArenaRun, TheScriptedHeroAndThePoolThreeHundredFramesTheSameWayTwice)
{
    constexpr int32_t kSceneFrames = 300;
    const SceneRun run = runscene(kSceneFrames);
    const std::vector<SceneFrame>& log = run.log;
    ASSERT_EQ(log.size(), size_t(kSceneFrames));

    // The hero's player: standard, the jump (its take-off then its landing:
    // the arena has no jump rows, so the take-off row never loops before it
    // lands), standard, fight (hit by blows in between), then death and
    // dead, and it stays dead.
    const std::vector<int32_t> states = taken(log, 0);
    const auto inorder = [](const std::vector<int32_t>& states, std::vector<int32_t> want) {
        auto at = states.begin();
        for (int32_t s : want) {
            at = std::find(at, states.end(), s);
            if (at == states.end()) return false;
        }
        return true;
    };
    EXPECT_TRUE(inorder(states, {ZU_PLAYER_STANDARD, ZU_PLAYER_JUMPSTART, ZU_PLAYER_JUMPEND, ZU_PLAYER_STANDARD,
                               ZU_PLAYER_FIGHT, ZU_PLAYER_DEATH, ZU_PLAYER_DEAD}));
    EXPECT_EQ(states.back(), ZU_PLAYER_DEAD);
    EXPECT_EQ(run.jumps, 1);
    EXPECT_GE(run.fights, 1);
    EXPECT_EQ(run.doorhits, 2);
    const int32_t hero = firstframe(log, [](const SceneFrame& g) { return g.walk == 6; });
    const int32_t death = firstframe(log, [](const SceneFrame& g) { return g.state[0] == ZU_PLAYER_DEATH; });
    const int32_t dead = firstframe(log, [](const SceneFrame& g) { return g.state[0] == ZU_PLAYER_DEAD; });
    ASSERT_GT(hero, 0);
    ASSERT_GT(death, hero);
    ASSERT_GT(dead, death);
    // Asleep (the hero of their own family) until it has landed.
    for (int32_t f = 1; f < hero; ++f) {
        EXPECT_EQ(log[size_t(f - 1)].state[1], ZU_AUTOMAT_SLEEP) << f;
        EXPECT_EQ(log[size_t(f - 1)].state[2], ZU_AUTOMAT_SLEEP) << f;
    }
    const std::vector<int32_t> g1 = taken(log, 1), g2 = taken(log, 2);
    EXPECT_TRUE(inorder(g1, {ZU_AUTOMAT_SLEEP, ZU_AUTOMAT_WAIT, ZU_AUTOMAT_RUN, ZU_AUTOMAT_FIGHT, ZU_AUTOMAT_WAIT}));
    EXPECT_TRUE(inorder(g2, {ZU_AUTOMAT_SLEEP, ZU_AUTOMAT_WAIT, ZU_AUTOMAT_RUN, ZU_AUTOMAT_FIGHT, ZU_AUTOMAT_WAIT}));
    EXPECT_EQ(log.back().state[1], ZU_AUTOMAT_WAIT);
    EXPECT_EQ(log.back().state[2], ZU_AUTOMAT_WAIT);

    // The hero's life: 50.0, shots of 2.0 (each a killlife message taken by
    // the player's pump; at most 15, the gun then empty) while guard 2 runs,
    // blows of 10.0 once the guards fight, then -1.0 for good.
    EXPECT_GT(run.shots, 0);
    EXPECT_LE(run.shots, 15);
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const SceneFrame& g) { return g.guardbullets > 0; }));
    std::vector<float> lives;
    for (const SceneFrame& g : log)
        if (lives.empty() || lives.back() != g.life[0]) lives.push_back(g.life[0]);
    ASSERT_GE(lives.size(), 3u);
    EXPECT_EQ(lives.front(), 50.0f);
    EXPECT_EQ(lives.back(), -1.0f);
    for (size_t i = 1; i < lives.size(); ++i) EXPECT_LT(lives[i], lives[i - 1]) << i;
    EXPECT_EQ(log[size_t(death - 1)].life[0], -1.0f);
    // Its strikes (power 10.0) hit guard 1, the first of the guards' family
    // within its reach; guard 2 is never struck.
    EXPECT_LT(log.back().life[1], 255.0f);
    EXPECT_EQ(std::fmod(255.0f - log.back().life[1], 10.0f), 0.0f);
    EXPECT_EQ(log.back().life[2], 255.0f);
    // Dead: no more bullets of its own, none of the guards' left.
    EXPECT_EQ(run.fired, death / kForgeArenaFireEvery);
    EXPECT_EQ(log.back().projectiles, 0);
    // Dead, it does not move.
    for (size_t f = size_t(dead); f < log.size(); ++f)
        EXPECT_EQ(std::vector<float>(log[f].pos[0], log[f].pos[0] + 3),
                  std::vector<float>(log[size_t(dead - 1)].pos[0], log[size_t(dead - 1)].pos[0] + 3));

    // The pool: 7 x 7 points, its 36 quads drawn every frame from the second
    // on (its step tests it against the world's camera, which the first
    // frame's display places) in two layers, diffuse (render mode 20) then
    // reflection (21), and rippling: its heights change.
    EXPECT_EQ(run.poolpoints, 49);
    EXPECT_TRUE(log[0].pool.empty());
    for (size_t f = 1; f < log.size(); ++f) {
        ASSERT_EQ(log[f].pool.size(), 72u) << f + 1;
        int32_t modes[2] = {0, 0};
        for (const std::vector<float>& face : log[f].pool) {
            EXPECT_EQ(face[1], 4.0f);
            if (face[0] == float(ZU_RENDER_GOURMAPTRANS)) ++modes[0];
            if (face[0] == float(ZU_RENDER_GOURMAPADD)) ++modes[1];
        }
        EXPECT_EQ(modes[0], 36) << f + 1;
        EXPECT_EQ(modes[1], 36) << f + 1;
    }
    EXPECT_NE(log[1].pool, log[kSceneFrames - 1].pool);

    // The same seed, the same frames.
    const SceneRun again = runscene(kSceneFrames);
    EXPECT_TRUE(again.log == log);
    EXPECT_EQ(again.shots, run.shots);
    expectnoleak();
}

// The hero's player through the level's collision test, up to its landing
// back in the room: it turns on the spot to head along +x, runs into the
// wall beside the opening and is stopped about its radius short of it, is
// held there in x while it slides along the wall toward -z, goes out
// through the opening and walks back in, its moves entering the "door"
// trigger box each way, then jumps: up from the floor and down onto it
// again. Its cylinder (radius 8) never reaches into a wall: the distance
// from its axis to every wall's rectangle (seen from above) stays at least
// its radius, within the engine's fast square root.
TEST_F(ArenaRun, ThePlayerTurnsRunsSlidesAlongTheWallThroughTheDoorBoxAndJumps)
{
    constexpr int32_t kWalkFrames = 120;
    constexpr float kRadius = kForgeArenaCubeHalf;
    constexpr float kX = kForgeRoomHalfX, kZ = kForgeRoomHalfZ, kThick = 2.0f, kDoorHalf = 16.0f;
    struct Wall {
        const char* name;
        float x0, z0, x1, z1;
    };
    const Wall walls[] = {
        {"far", -kX, -kZ, -kX + kThick, kZ},          {"north", -kX, -kZ, kX, -kZ + kThick},
        {"south", -kX, kZ - kThick, kX, kZ},          {"door0", kX - kThick, -kZ, kX, -kDoorHalf},
        {"door1", kX - kThick, kDoorHalf, kX, kZ},
    };
    const SceneRun run = runscene(kWalkFrames);
    const std::vector<SceneFrame>& log = run.log;
    ASSERT_EQ(log.size(), size_t(kWalkFrames));
    const float feet = log[0].pos[0][1];
    EXPECT_EQ(feet, kForgeRoomHalfY - 2.0f);

    int32_t turned = 0, wall = 0, slideframes = 0, outside = 0, jumped = 0, peak = 0, landed = 0;
    float heldx = 0.0f;
    for (int32_t f = 1; f <= kWalkFrames; ++f) {
        SCOPED_TRACE(f);
        const SceneFrame& g = log[size_t(f - 1)];
        const SceneFrame* before = f > 1 ? &log[size_t(f - 2)] : nullptr;
        const float x = g.pos[0][0], z = g.pos[0][2];
        for (const Wall& w : walls) {
            const float dx = x < w.x0 ? w.x0 - x : x > w.x1 ? x - w.x1 : 0.0f;
            const float dz = z < w.z0 ? w.z0 - z : z > w.z1 ? z - w.z1 : 0.0f;
            ASSERT_GE(std::sqrt(dx * dx + dz * dz), kRadius * 0.95f) << w.name << " at " << x << ", " << z;
        }
        if (g.walk == 0) {
            // Turning on the spot.
            EXPECT_EQ(x, 0.0f);
            EXPECT_EQ(z, 24.0f);
        }
        if (!turned && g.walk >= 1) turned = f;
        if (g.walk < 5) {  // on the floor until it jumps
            EXPECT_EQ(g.pos[0][1], feet);
        }
        if (!wall && g.walk >= 2) wall = f, heldx = x;
        if (before && before->walk == 2 && g.walk == 2 && z > kDoorHalf + kRadius + 1.0f) {
            // Sliding along the wall, clear of its end: held in x, moving
            // toward -z.
            ++slideframes;
            EXPECT_NEAR(x, heldx, 0.75f);
            EXPECT_LT(z, before->pos[0][2]);
        }
        if (x > kX) outside = std::max(outside, f);
        if (!jumped && g.state[0] == ZU_PLAYER_JUMPSTART) jumped = f;
        if (jumped && !landed && (!peak || g.pos[0][1] < log[size_t(peak - 1)].pos[0][1])) peak = f;
        if (jumped && !landed && f > jumped && g.pos[0][1] == feet) landed = f;
    }
    // Turned to 2375 in 19 frames of 125 (turn word 200 at speedrot 8.0 over
    // 20 ms), standing where it stood.
    EXPECT_EQ(turned, 20);
    // Stopped about its radius short of the wall beside the opening (x 62).
    EXPECT_GT(heldx, kX - kThick - 2.0f * kRadius);
    EXPECT_LT(heldx, kX - kThick - kRadius * 0.9f);
    EXPECT_GT(slideframes, 3);
    // Out through the opening (past the room's side) and back, the door box
    // entered each way; back in the room by x 40.
    EXPECT_GT(outside, wall);
    EXPECT_EQ(run.doorhits, 2);
    const int32_t back = firstframe(log, [](const SceneFrame& g) { return g.walk == 5; });
    ASSERT_GT(back, outside);
    EXPECT_LE(log[size_t(back - 1)].pos[0][0], 40.0f);
    // The jump: the take-off 10 above the floor, a peak higher still, and
    // the landing back on the floor in its end state.
    ASSERT_GT(jumped, back - 1);
    ASSERT_GT(landed, peak);
    EXPECT_LT(log[size_t(peak - 1)].pos[0][1], feet - 10.0f);
    EXPECT_EQ(log[size_t(landed - 1)].state[0], ZU_PLAYER_JUMPEND);
    expectnoleak();
}

}  // namespace
