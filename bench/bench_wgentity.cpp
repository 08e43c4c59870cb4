// The framework's entities, effects and background animation loads beside
// what a program without them would write over the same level, in one run.
//
// The sample room of the game's disc (tests/common/zu_wgroom.h), loaded as
// a mini game. On it, 30 entities built from the room's three entity files,
// sharing their models as a game's would: 10 coaches, 10 trainees (each
// file built ten times with index -1: actors _0 to _9) and 10 dumbbells. The
// coach's model carries the room's arm swing, welcome and stretch; the
// trainee's takes three crunch animations of the game's disc (the room has
// only its waiting loop). Every entity draws a shadow (ground mode 1 at
// y = 0).
//
// The camera stands behind the rows, 200 above the floor, with the engine's
// default depth as the game's arena sets it: every actor is in view
// (checked), so the level poses and draws all 30 skins each frame.
//
// BM_WGEntityFrame: 150 frames of 16 ms of the application's loop as the
// game runs it (the mini game's update: every entity's Update; the
// framework's update,
// whose effect manager steps 64 timed emitters of the room's dust, looping,
// their bursts spread over the period; the level's management; the render:
// the effects and every entity's shadow through the shadow manager; the
// flush). The coaches and trainees run chains: PlayAnim (first, second),
// an end and a during callback bound on both names, and the game's Update
// (an override calling the base first, as the game's entities do) starting
// the chain again once the end callback of second has run. Beside it, the
// same frames over the same actors without the framework: the program's own
// chain state per actor (animation indices found once), the actor calls
// (position, angles, the animation event, the next animation, the event
// reset; the key speed set once, as the entity sets it at each PlayAnim),
// its callbacks as plain calls, the same bursts launched through
// zu_particle with the descriptor decoded once, the level's management
// (which advances the actors' counters and draws them and the particles)
// and one quad per shadow through the renderer. Both sides start each run
// from the same state (actors at the start of their chains, no particle,
// the emitters' periods and the random generator reset, untimed). At most
// 1.25 is the aim.
//
// BM_WGAnimLoads: 40 animation files of the game's disc loaded into the
// coach's model in the background: LoadAnimation for each, then the
// entity's Update (which steps its loader) once a frame until HasAsyncLoads
// is false, with the disc's default poll count (1), as the game runs it.
// Beside it, the same 40 files loaded directly: read whole through the file
// layer into a buffer kept between loads, made a memory file, the scene
// loaded from it and inserted into the model with the driver's heap as the
// primary heap, as WGEntity::InsertAnim does. The frames' other work (the
// level, the other entities) is counted for neither side: the background
// side runs the coach's Update alone, its animation held (StopAnim) so that
// it only steps the loader. Before each run (untimed) the 40 animations are
// deleted from the model. At most 1.2 is the aim.
//
// Before timing, both sides of each pair run once from the same state and
// are compared (the same animations present with the same keys; the same
// current animation, counter and callbacks on every actor; the same number
// of particles); the program fails when they differ.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "WGApp.h"
#include "WGEffectManager.h"
#include "WGEntity.h"
#include "WGMiniGame.h"
#include "WGShadowManager.h"
#include "WGSprite.h"
#include "WGSpriteSetManager.h"
#include "zu_actor.h"
#include "zu_actor_facade.h"
#include "zu_base.h"
#include "zu_eng3d.h"
#include "zu_base_facade.h"
#include "zu_benchcompare.h"
#include "zu_benchwg.h"
#include "zu_field.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_math.h"
#include "zu_model_facade.h"
#include "zu_numeric.h"
#include "zu_particle.h"
#include "zu_particle_facade.h"
#include "zu_render.h"
#include "zu_screen.h"
#include "zu_scn3d_facade.h"
#include "zu_singleton.h"
#include "zu_skin_facade.h"
#include "zu_sys.h"
#include "zu_wgroom.h"
#include "zu_world3d.h"
#include "zu_xarray.h"

namespace {

constexpr int32_t kPerFile = 10;  // entities built from each of the room's three files
constexpr int32_t kEntities = 3 * kPerFile;
constexpr int32_t kEmitters = 64;
constexpr int32_t kFramesTimed = 150;  // 2.4 s of game: the particles reach their steady count
constexpr int32_t kLoads = 40;
constexpr int32_t kSeed = 20261216;
constexpr float kShadowGround = 0.0f;
constexpr float kTraineeTimeFactor = 2.0f;

[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "bench_wgentity: %s\n", what.c_str());
    std::exit(1);
}

char* C(const char* s) { return const_cast<char*>(s); }

// The trainee's animations from the game's disc.
constexpr const char* kCrunchIn = "CrunchIn";
constexpr const char* kCrunchCycle = "CrunchCycle";
constexpr const char* kCrunchOut = "CrunchOut";
constexpr const char* kCrunchFiles[][2] = {{"animations/MALE_ABS_CRUNCH_IN.anm", kCrunchIn},
                                           {"animations/MALE_ABS_CRUNCH_CYCLE.anm", kCrunchCycle},
                                           {"animations/MALE_ABS_CRUNCH_OUT.anm", kCrunchOut}};

// The chains: PlayAnim (first, second); the end of second starts it again.
struct Chain {
    const char* first;
    const char* second;
};
constexpr Chain kCoachChains[] = {{kWGRoomArmSwing, kWGRoomWelcome}, {kWGRoomStretch, kWGRoomArmSwing}};
constexpr Chain kTraineeChains[] = {{kCrunchIn, kCrunchCycle}, {kCrunchCycle, kCrunchOut}};

// The 40 animation files of the background loads (the coach's, on the disc).
constexpr const char* kLoadFiles[kLoads] = {
    "FEMALE_ABS_BICYCLE_CYCLE", "FEMALE_ABS_BICYCLE_DIDAC", "FEMALE_ABS_BICYCLE_IN", "FEMALE_ABS_BICYCLE_OUT",
    "FEMALE_ABS_CRUNCH_CYCLE", "FEMALE_ABS_CRUNCH_DIDAC", "FEMALE_ABS_CRUNCH_IN", "FEMALE_ABS_CRUNCH_OUT",
    "FEMALE_ABS_LEG_RAISE_CYCLE", "FEMALE_ABS_LEG_RAISE_IN", "FEMALE_ABS_LEG_RAISE_OUT", "FEMALE_ABS_PLANK_CYCLE",
    "FEMALE_ABS_PLANK_IN", "FEMALE_ABS_PLANK_OUT", "FEMALE_ABS_REVERSE_CRUNCH_CYCLE", "FEMALE_ABS_REVERSE_CRUNCH_IN",
    "FEMALE_ABS_REVERSE_CRUNCH_OUT", "FEMALE_ABS_SITUP_CYCLE", "FEMALE_ABS_SITUP_IN", "FEMALE_ABS_SITUP_OUT",
    "FEMALE_ABS_STRETCH_COBRA", "FEMALE_ABS_STRETCH_COBRA_DIDAC", "FEMALE_ABS_STRETCH_STANDING",
    "FEMALE_ACTING_SEEYOU", "FEMALE_ACTING_Welcome", "FEMALE_ARMS_BICEPS_CURL_CYCLE", "FEMALE_ARMS_BICEPS_CURL_DIDAC",
    "FEMALE_ARMS_BICEPS_CURL_IN", "FEMALE_ARMS_BICEPS_CURL_OUT", "FEMALE_ARMS_CHAIR_DIPS_CYCLE",
    "FEMALE_ARMS_CHAIR_DIPS_IN", "FEMALE_ARMS_CHAIR_DIPS_OUT", "FEMALE_ARMS_CONCENTRATION_CURL_CYCLE",
    "FEMALE_ARMS_CONCENTRATION_CURL_IN", "FEMALE_ARMS_CONCENTRATION_CURL_OUT", "FEMALE_ARMS_HAMMER_CURL_CYCLE",
    "FEMALE_ARMS_HAMMER_CURL_IN", "FEMALE_ARMS_HAMMER_CURL_OUT", "FEMALE_ARMS_STRETCH_FOREARM",
    "FEMALE_ARMS_STRETCH_TRICEPS"};

// What an entity's callbacks counted.
struct Counts {
    int64_t ends = 0;
    int64_t durings = 0;
    int64_t restarts = 0;
};

// A game's entity: its Update calls the base first, then starts its chain
// again once the end callback of the chain's second animation has run.
class BenchEntity : public WGEntity {
public:
    // The class name is set around the construction, as a game's creation
    // function sets it.
    BenchEntity(const char* config, const char* className, const Chain* chain)
        : WGEntity(withClassName(config, className), nullptr, -1), m_chain(chain)
    {
        m_pClassName = nullptr;
    }

    int32_t Update() override
    {
        const int32_t result = WGEntity::Update();
        if (m_restart) {
            m_restart = false;
            ++m_counts.restarts;
            PlayAnim(C(m_chain->first), C(m_chain->second));
        }
        return result;
    }

    static void endCallback(WGEntity* entity, char* name, void*)
    {
        auto* self = static_cast<BenchEntity*>(entity);
        ++self->m_counts.ends;
        if (self->m_chain && std::string(name) == self->m_chain->second) self->m_restart = true;
    }
    static void duringCallback(WGEntity* entity, char*, void*) { ++static_cast<BenchEntity*>(entity)->m_counts.durings; }

    // Back to the chain's start (the actor already reset by the caller).
    void restartChain()
    {
        m_restart = false;
        m_counts = Counts{};
        if (m_chain) PlayAnim(C(m_chain->first), C(m_chain->second));
    }

    const Chain* m_chain;
    bool m_restart = false;

private:
    static char* withClassName(const char* config, const char* className)
    {
        m_pClassName = C(className);
        return C(config);
    }

public:
    Counts m_counts;
};

// ---- the program without the framework ----

// One actor as a plain program drives it: its chain's animation indices
// found once, the animation it started last and the one queued after it.
struct PlainActor {
    zu_tactor* actor = nullptr;
    float x = 0, y = 0, z = 0;
    int32_t angx = 0, angy = 0, angz = 0;
    int32_t first = -1, second = -1;  // -1: no chain
    int32_t current = -1, next = -1;
    bool restart = false;
    float shadowSize = 0;
    Counts counts;

    void play(int32_t anim, int32_t after)
    {
        zu_actor_setnextanim(actor, anim);
        zu_actor_resetanimevent(actor);
        current = anim;
        if (after >= 0) next = after;
    }
    bool hasCallbacks() const { return first >= 0 && (current == first || current == second); }
};

// An emitter: the same descriptor decoded once.
struct PlainEmitter {
    float periodLeft;
    float x, y, z;
};

struct Plain {
    std::vector<PlainActor> actors;
    std::vector<PlainEmitter> emitters;
    const Particle* dust = nullptr;
    int32_t dustMaterial = 0;
    zu_base* level = nullptr;
    // The shadow's sprite and material.
    float u0 = 0, v0 = 0, us = 0, vs = 0;
    int32_t shadowMaterial = 0;

    void restartChains()
    {
        for (PlainActor& a : actors) {
            a.restart = false;
            a.counts = Counts{};
            a.current = a.next = -1;
            if (a.first >= 0) a.play(a.first, a.second);
        }
    }

    void burst(const PlainEmitter& e) const
    {
        const Particle& p = *dust;
        zu_particle::setinstance(nullptr, dustMaterial, nullptr, p.m_iRender, 0.0f, 0.0f, p.m_fSizeMap, p.m_fSize);
        zu_particle::setflag(p.m_iFlags, p.m_iLifeCount, p.m_fMaxSpeed);
        zu_particle::setpos(e.x, e.y, e.z, 0);
        zu_particle::setang(0.0f, 0.0f, 0.0f);
        zu_particle::setemitersize(p.m_vEmitterSize[0], p.m_vEmitterSize[1], p.m_vEmitterSize[2]);
        zu_particle::setvector(p.m_vVector[0], p.m_vVector[1], p.m_vVector[2]);
        zu_particle::setrotation(p.m_vRotation[0], p.m_vRotation[1], p.m_vRotation[2]);
        zu_particle::setglobalcolor(p.m_iGlobalColor[0], p.m_iGlobalColor[1], p.m_iGlobalColor[2]);
        zu_particle::setstartcolor(p.m_iStartColorTime[0], p.m_iStartColorTime[1]);
        zu_particle::setcolor(p.m_fStartColor[0], p.m_fStartColor[1], p.m_fStartColor[2], p.m_fStartColor[3],
                              p.m_fEndColor[0], p.m_fEndColor[1], p.m_fEndColor[2], p.m_fEndColor[3]);
        zu_particle::setscale(p.m_fStartScale, p.m_fEndScale);
        zu_particle::setgravity(p.m_fGravitySpeed, p.m_fGravityFactor, p.m_fGravityGround);
        zu_particle::launch(level, p.m_iParticleCount);
    }

    // The quad of one shadow: the sprite laid flat one unit above the
    // ground, larger and fainter with the height over it.
    void shadow(const PlainActor& a) const
    {
        float t = zu_math::fabsolute(kShadowGround - a.y) / 300.0f;
        if (!(t <= 1.0f)) t = 1.0f;
        const float y = kShadowGround - 1.0f;
        const float h = 0.5f * (a.shadowSize + 2.0f * (t * a.shadowSize));
        zu_render_shader(0, shadowMaterial, zu_ftoi(255.0f * (1.0f - t)), 255, 255, 255, ZU_RENDER_MAPALPHA);
        zu_render_begin(2);
        zu_render_vertex(a.x - h, y, a.z - h, 255.0f, 255.0f, 255.0f);
        zu_render_mapchannel(u0 + us, v0);
        zu_render_vertex(a.x + h, y, a.z - h, 255.0f, 255.0f, 255.0f);
        zu_render_mapchannel(u0, v0);
        zu_render_vertex(a.x + h, y, a.z + h, 255.0f, 255.0f, 255.0f);
        zu_render_mapchannel(u0, v0 + vs);
        zu_render_vertex(a.x - h, y, a.z + h, 255.0f, 255.0f, 255.0f);
        zu_render_mapchannel(u0 + us, v0 + vs);
        zu_render_end();
    }

    void frame()
    {
        // The frame's time, as the application reads it.
        zu_sys::forcetimer(0.0f);
        for (PlainActor& a : actors) {
            zu_actor_setpos(a.actor, a.x, a.y, a.z);
            zu_actor_setang(a.actor, a.angx, a.angy, a.angz);
            if (zu_actor_getanimevent(a.actor) == 4u) {
                if (a.hasCallbacks()) {
                    ++a.counts.ends;
                    if (a.current == a.second) a.restart = true;
                }
                if (a.next >= 0) {
                    a.play(a.next, -1);
                    a.next = -1;
                }
            } else if (a.hasCallbacks()) {
                ++a.counts.durings;
            }
            if (a.restart) {
                a.restart = false;
                ++a.counts.restarts;
                a.play(a.first, a.second);
            }
        }
        const float dt = static_cast<float>(zu_sys::gettimer());
        for (PlainEmitter& e : emitters) {
            e.periodLeft -= dt;
            if (e.periodLeft < 0.0f) {
                burst(e);
                e.periodLeft = dust->m_fPeriod;
            }
        }
        level->startmanage();
        float cx = 0, cy = 0, cz = 0;
        level->getcamerapos(&cx, &cy, &cz);
        zu_render_camera(cx, cy, cz, zu_world3d_getmatrix(zu_base_getworld3d(level->getbaseclass())));
        for (const PlainActor& a : actors) shadow(a);
        level->endmanage();
        benchmark::DoNotOptimize(level->flush());
    }
};

// ---- the room ----

struct Room;
void appFrame(Room& r);

struct Room {
    ZuBenchWGSession session{};
    std::vector<BenchEntity*> entities;
    WGEffectManager* fx = nullptr;
    std::vector<float> periodLeft;  // each emitter's first period left
    Plain plain;
    zu_model* coachModel = nullptr;
    zu_model* traineeModel = nullptr;
};

int32_t animIndex(zu_model* model, const char* name)
{
    zu_skin* skin = model ? model->getskin() : nullptr;
    return skin ? skin->getnamedanim(name) : -1;
}

// The key speed PlayAnim gives (trunc(1638 x factor / optimise)) on every
// level of detail of the model.
void setSpeed(zu_model* model, float factor)
{
    zu_skin* skin = model->getskin();
    for (int32_t lod = 0; lod < 3; ++lod)
        if (zu_scn3d* scene = skin->getscn3d(lod)) scene->setquaternspeed(zu_dtoi(1638.0 * double(factor)));
}

Room& room()
{
    static Room* r = [] {
        auto* room = new Room();
        zu_bench_wgstartengine();
        room->session = zu_bench_wgloadgame(kWGRoomLevel);
        WGMiniGame* game = room->session.game;
        if (!game->m_pBase) fail("the room's level did not load");
        for (int32_t i = 0; i < kPerFile; ++i) {
            const float x = 40.0f + 40.0f * float(i);
            struct Made {
                const char* file;
                const char* className;
                const Chain* chain;
                float y, z, shadow;
            } const made[] = {
                {kWGRoomCoachFile, "QVCoach", &kCoachChains[i % 2], 0.0f, 225.0f, 130.0f},
                {kWGRoomTraineeFile, "QVTraineeMan", &kTraineeChains[i % 2], 0.0f, 420.0f, 130.0f},
                {kWGRoomDumbbellFile, "QVWeight", nullptr, -5.0f, 320.0f, 60.0f},
            };
            for (const Made& m : made) {
                auto* e = new BenchEntity(m.file, m.className, m.chain);
                if (!e->m_pModel) fail(std::string("no model for ") + m.file);
                e->m_vPosition = zu_vector3d(x, m.y, m.z);
                e->m_iAngleY = 512 * i;
                e->SetShadowProperties(1, m.shadow, WGShadowManager::PROJECTION_GROUND_Y, kShadowGround, 1000.0f);
                room->entities.push_back(e);
            }
        }
        BenchEntity* coach = room->entities[0];
        BenchEntity* trainee = room->entities[1];
        room->coachModel = coach->m_pModel;
        room->traineeModel = trainee->m_pModel;
        if (room->entities[3]->m_pModel != room->coachModel || room->entities[4]->m_pModel != room->traineeModel)
            fail("the entities of one file do not share their model");
        for (const auto& a : {std::pair{kWGRoomArmSwingFile, kWGRoomArmSwing},
                              {kWGRoomWelcomeFile, kWGRoomWelcome},
                              {kWGRoomStretchFile, kWGRoomStretch}})
            if (coach->InsertAnimation(C(a.first), C(a.second)) != 1) fail(std::string("cannot insert ") + a.first);
        for (const auto& a : kCrunchFiles)
            if (trainee->InsertAnimation(C(a[0]), C(a[1])) != 1) fail(std::string("cannot insert ") + a[0]);

        zu_bench_wginstallgame(room->session, true);
        // The camera 200 above the floor behind the rows, looking along -z
        // over them: all 30 actors in view.
        game->m_vCameraPosition = zu_vector3d(220.0f, -200.0f, 900.0f);
        game->m_iCameraAngle[0] = 0;
        game->m_iCameraAngle[1] = 0;
        game->m_iCameraAngle[2] = 0;
        // The whole screen and the engine's default depth, as the game's
        // arena sets them (the driver's start leaves the far limit at its
        // option, unset here).
        zu_eng3d_setclipping(0, zu_screen_getsizex() - 1, 0, zu_screen_getsizey() - 1, ZU_ENG3D_DEFAULTFAR);
        if (std::string(room->entities[27]->m_sActorName.getstrbuffer()) != "Coach_QVCoach_9")
            fail("unexpected actor name " + std::string(room->entities[27]->m_sActorName.getstrbuffer()));

        // Callbacks on both names of every chain, bound before the chains
        // start.
        for (BenchEntity* e : room->entities) {
            if (!e->m_pActor) fail("an entity has no actor");
            if (!e->m_chain) continue;
            for (const char* name : {e->m_chain->first, e->m_chain->second}) {
                e->SetEndAnimCallback(C(name), BenchEntity::endCallback, nullptr);
                e->SetDuringAnimCallback(C(name), BenchEntity::duringCallback, nullptr);
            }
        }
        for (size_t i = 0; i < room->entities.size(); ++i)
            if (room->entities[i]->m_oAnimLoader.m_pEntity != room->entities[i]) fail("a loader is not bound");
        room->entities[1]->SetTimeFactor(kTraineeTimeFactor);
        for (BenchEntity* e : room->entities)
            if (e->m_pModel == room->traineeModel) e->m_fTimeFactor = kTraineeTimeFactor;

        // The 64 timed emitters: the room's one and 63 more on the same
        // descriptor, each with its own tree, looping, their bursts spread
        // over the period, on a grid over the floor.
        room->fx = zu_singleton<WGEffectManager>::getinstance();
        WGEffectManager* fx = room->fx;
        if (fx->m_pFxDataList->getnbcell() != 1 || fx->m_pParticleList->getnbcell() != 1)
            fail("the room's emitter was not loaded");
        while (fx->m_pFxDataList->getnbcell() < kEmitters) {
            auto* d = new FxData();
            d->m_sName = kWGRoomEmitterFile;
            d->m_pDescriptor = zu_field_load(kWGRoomEmitterFile);
            if (!d->m_pDescriptor) fail("the emitter's descriptor did not load");
            d->m_fPeriod = float(kWGRoomEmitterPeriod);
            fx->m_pFxDataList->add(d);
        }
        const Particle* dust = *(*fx->m_pParticleList)[0];
        for (int32_t i = 0; i < kEmitters; ++i) {
            FxData* d = *(*fx->m_pFxDataList)[i];
            d->m_bLoop = 1;
            d->m_fTimeLeft = 0.0f;
            d->m_vPosition = zu_vector3d(30.0f + 50.0f * float(i % 8), -10.0f, 180.0f + 40.0f * float(i / 8));
            room->periodLeft.push_back(d->m_fPeriod * float(i % 7) / 7.0f);
        }

        // The plain program over the same actors and emitters.
        Plain& p = room->plain;
        p.level = game->m_pBase;
        p.dust = dust;
        p.dustMaterial = game->GetMaterialIndex(dust->m_sMaterial.getstrbuffer());
        WGSprite* sprite = zu_singleton<WGSpriteSetManager>::getinstance()->GetSprite(kWGRoomShadowSprite);
        if (!sprite || game->m_oShadowManager.m_pSprite != sprite) fail("no shadow sprite");
        p.u0 = sprite->GetX();
        p.v0 = sprite->GetY();
        p.us = sprite->GetWidth();
        p.vs = sprite->GetHeight();
        p.shadowMaterial = game->GetMaterialIndex(sprite->GetTextureName());
        for (BenchEntity* e : room->entities) {
            PlainActor a;
            a.actor = e->m_pActor->getbaseclass();
            a.x = e->m_vPosition.x, a.y = e->m_vPosition.y, a.z = e->m_vPosition.z;
            a.angx = e->m_iAngleX, a.angy = e->m_iAngleY, a.angz = e->m_iAngleZ;
            a.shadowSize = e->m_fShadowSize;
            if (e->m_chain) {
                a.first = animIndex(e->m_pModel, e->m_chain->first);
                a.second = animIndex(e->m_pModel, e->m_chain->second);
                if (a.first < 0 || a.second < 0) fail("a chain's animation is missing");
            }
            p.actors.push_back(a);
        }
        for (int32_t i = 0; i < kEmitters; ++i) {
            const FxData* d = *(*fx->m_pFxDataList)[i];
            p.emitters.push_back({room->periodLeft[size_t(i)], d->m_vPosition.x, d->m_vPosition.y, d->m_vPosition.z});
        }
        // A few frames first: from then on every frame reads the clock's
        // 16 ms (the first frames after the start read what the start took).
        for (int32_t f = 0; f < 3; ++f) appFrame(*room);
        for (BenchEntity* e : room->entities)
            if (!(e->m_pActor->getbaseclass()->flag & ZU_ACTOR_VISIBLE)) fail("an actor is out of the camera's view");
        return room;
    }();
    return *r;
}

// Both sides' start: every actor at the start of its chain's first
// animation (or of its animation 0), the models' key speeds, no particle,
// the emitters' first periods, the random generator seeded.
void resetRoom(Room& r, bool framework)
{
    zu_particle_deleteall();
    zu_sys_initrandom(kSeed);
    setSpeed(r.coachModel, 1.0f);
    setSpeed(r.traineeModel, kTraineeTimeFactor);
    for (size_t i = 0; i < r.entities.size(); ++i) {
        const PlainActor& a = r.plain.actors[i];
        zu_actor_setnextanim(a.actor, a.first >= 0 ? a.first : 0);
        zu_actor_resetanimcount(a.actor);
        zu_actor_resetanimevent(a.actor);
        zu_actor_setpos(a.actor, a.x, a.y, a.z);
        zu_actor_setang(a.actor, a.angx, a.angy, a.angz);
    }
    for (int32_t i = 0; i < kEmitters; ++i) {
        FxData* d = *(*r.fx->m_pFxDataList)[i];
        d->m_fPeriodLeft = r.periodLeft[size_t(i)];
        d->m_fTimeLeft = 0.0f;
        r.plain.emitters[size_t(i)].periodLeft = r.periodLeft[size_t(i)];
    }
    if (framework) {
        for (BenchEntity* e : r.entities) e->restartChain();
    } else {
        r.plain.restartChains();
    }
}

// One frame of the application's loop.
void appFrame(Room& r)
{
    benchmark::DoNotOptimize(zu_bench_wgframe(r.session.app, r.session.game));
}

// What a run leaves: every actor's animation state and callback counts, the
// particles.
struct Outcome {
    std::vector<int32_t> anims;
    std::vector<int64_t> counts;
    int32_t particles = 0;

    bool operator==(const Outcome& o) const = default;
};

Outcome outcomeOf(Room& r, bool framework)
{
    Outcome o;
    for (size_t i = 0; i < r.entities.size(); ++i) {
        zu_tactor* a = r.plain.actors[i].actor;
        o.anims.insert(o.anims.end(), {a->currentanim, a->nextanim, a->animcount, a->lastcount});
        const Counts& c = framework ? r.entities[i]->m_counts : r.plain.actors[i].counts;
        o.counts.insert(o.counts.end(), {c.ends, c.durings, c.restarts});
    }
    o.particles = zu_xarray_getnbcell(zu_particle_getpool());
    return o;
}

template <class P, class W, class R>
void compareEachPrepared(benchmark::State& state, const char* counter, P prepare, W work, R reference);

void BM_WGEntityFrame(benchmark::State& state)
{
    Room& r = room();
    auto framework = [&] {
        for (int32_t f = 0; f < kFramesTimed; ++f) appFrame(r);
    };
    auto plain = [&] {
        for (int32_t f = 0; f < kFramesTimed; ++f) r.plain.frame();
    };
    // Once from the same state: the same work on both sides.
    resetRoom(r, true);
    framework();
    const Outcome a = outcomeOf(r, true);
    resetRoom(r, false);
    plain();
    const Outcome b = outcomeOf(r, false);
    if (!(a == b)) {
        for (size_t i = 0; i < a.anims.size() && i < b.anims.size(); ++i)
            if (a.anims[i] != b.anims[i])
                std::fprintf(stderr, "actor %zu value %zu: %d and %d\n", i / 4, i % 4, a.anims[i], b.anims[i]);
        for (size_t i = 0; i < a.counts.size() && i < b.counts.size(); ++i)
            if (a.counts[i] != b.counts[i])
                std::fprintf(stderr, "actor %zu count %zu: %lld and %lld\n", i / 3, i % 3, (long long)a.counts[i],
                             (long long)b.counts[i]);
        std::fprintf(stderr, "particles %d and %d\n", a.particles, b.particles);
        fail("the framework's frames and the plain frames did different work");
    }
    int64_t ends = 0, durings = 0, restarts = 0;
    for (size_t i = 0; i < a.counts.size(); i += 3) ends += a.counts[i], durings += a.counts[i + 1], restarts += a.counts[i + 2];
    if (restarts == 0 || a.particles == 0) fail("the chains did not restart or no particle was launched");

    compareEachPrepared(
        state, "ratio_plain", [&](bool ours) { resetRoom(r, ours); }, framework, plain);
    state.counters["entities"] = double(r.entities.size());
    state.counters["emitters"] = double(kEmitters);
    state.counters["frames"] = double(kFramesTimed);
    state.counters["particles_end"] = double(a.particles);
    state.counters["end_callbacks"] = double(ends);
    state.counters["during_callbacks"] = double(durings);
    state.counters["chain_restarts"] = double(restarts);
    // The last timed runs did the same work again.
    state.counters["same"] = outcomeOf(r, false) == b ? 1 : 0;
}
BENCHMARK(BM_WGEntityFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

// ---- the background loads ----

std::string loadName(int32_t i) { return "Load" + std::to_string(i); }
std::string loadFile(int32_t i) { return std::string("animations/") + kLoadFiles[i] + ".anm"; }

// The 40 animations out of the coach's model; the coach's animation held,
// so that its Update only steps its loader.
void clearLoads(Room& r)
{
    BenchEntity* coach = r.entities[0];
    zu_skin* skin = r.coachModel->getskin();
    for (int32_t i = 0; i < kLoads; ++i) {
        const int32_t index = skin->getnamedanim(loadName(i).c_str());
        if (index >= 0) r.coachModel->deleteanim(index);
    }
    coach->m_iAnimCount = skin->getnbanim();
    if (!coach->m_bAnimStopped) coach->StopAnim();
    if (coach->HasAsyncLoads()) fail("the loader still holds loads");
}

// The direct loads' buffer, kept between loads as the loader keeps its own.
std::vector<uint8_t>& directBuffer()
{
    static std::vector<uint8_t> buffer;
    return buffer;
}

void loadDirect(zu_model* model, const char* file, const char* name)
{
    int32_t size = 0;
    const int32_t handle = zu_file_openread(file, &size);
    if (handle < 0) return;
    std::vector<uint8_t>& buffer = directBuffer();
    if (buffer.size() < size_t(size)) buffer.resize(size_t(size));
    const int32_t read = zu_file_read(handle, buffer.data(), size);
    zu_file_close(handle);
    zu_filememory_directinstall(file, buffer.data(), read);
    zu_scn3d* scene = zu_scn3d::load(file);
    zu_filememory_uninstall(file);
    if (!scene) return;
    const WGDriverHeapScope driverHeap;
    model->insertanim(scene, name);
}

// The loaded animations as the model holds them: index, start and keys.
std::vector<int32_t> loadedAnims(Room& r)
{
    std::vector<int32_t> v;
    zu_skin* skin = r.coachModel->getskin();
    v.push_back(skin->getnbanim());
    for (int32_t i = 0; i < kLoads; ++i) {
        const int32_t index = skin->getnamedanim(loadName(i).c_str());
        v.insert(v.end(), {index, index >= 0 ? skin->getanimstart(index) : -1, index >= 0 ? skin->getanimsize(index) : -1});
    }
    return v;
}

void BM_WGAnimLoads(benchmark::State& state)
{
    Room& r = room();
    BenchEntity* coach = r.entities[0];
    std::vector<std::string> names, files;
    for (int32_t i = 0; i < kLoads; ++i) {
        names.push_back(loadName(i));
        files.push_back(loadFile(i));
    }
    int64_t frames = 0;
    auto background = [&] {
        for (int32_t i = 0; i < kLoads; ++i) coach->LoadAnimation(files[size_t(i)].data(), names[size_t(i)].data());
        frames = 0;
        while (coach->HasAsyncLoads()) {
            coach->Update();
            if (++frames > 100000) fail("the background loads never end");
        }
    };
    auto direct = [&] {
        for (int32_t i = 0; i < kLoads; ++i) loadDirect(r.coachModel, files[size_t(i)].c_str(), names[size_t(i)].c_str());
    };
    // Once from the same state: the same animations with the same keys.
    clearLoads(r);
    const std::vector<int32_t> before = loadedAnims(r);
    background();
    const std::vector<int32_t> a = loadedAnims(r);
    const int32_t counted = coach->m_iAnimCount;
    clearLoads(r);
    direct();
    const std::vector<int32_t> b = loadedAnims(r);
    if (a != b || counted != a[0] || a[0] != before[0] + kLoads) fail("the background and direct loads differ");
    for (size_t i = 1; i < a.size(); i += 3)
        if (a[i] < 0 || a[i + 2] <= 0) fail("an animation was not loaded");

    compareEachPrepared(
        state, "ratio_direct", [&](bool) { clearLoads(r); }, background, direct);
    state.counters["files"] = double(kLoads);
    state.counters["frames"] = double(frames);
    state.counters["disc_polls"] = double(host::config().discPolls);
    state.counters["same"] = loadedAnims(r) == b ? 1 : 0;
    clearLoads(r);
}
BENCHMARK(BM_WGAnimLoads)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// As zu_bench_compare_prepared, with the preparation (untimed) before each
// side: both start every iteration from the same state. prepare (true)
// comes before the workload, prepare (false) before the reference.
template <class P, class W, class R>
void compareEachPrepared(benchmark::State& state, const char* counter, P prepare, W work, R reference)
{
    zu_bench_keepcmemory();
    state.SetLabel(std::string("paired ") + counter);
    const double cost = zu_bench_clockcost(zu_bench_threadseconds);
    prepare(true);
    work();
    prepare(false);
    reference();
    double wtotal = 0, rtotal = 0;
    for (auto _ : state) {
        prepare(true);
        const double t0 = zu_bench_threadseconds();
        work();
        const double w = std::max(zu_bench_threadseconds() - t0 - cost, 1e-9);
        prepare(false);
        const double t1 = zu_bench_threadseconds();
        reference();
        const double rr = std::max(zu_bench_threadseconds() - t1 - cost, 1e-9);
        wtotal += w;
        rtotal += rr;
        state.SetIterationTime(w);
    }
    state.counters[counter] = rtotal > 0 ? wtotal / rtotal : 0;
}

}  // namespace
