// The effect manager and the shadow manager on arbitrary emitter lists and
// descriptors. Each input holds a "/Particles.cfg" list and up to four
// emitter descriptors "Fx/<name>.fld"; they are installed as memory files
// over the sample room's list (tests/common/zu_wgroom.h) and the disc's
// descriptors, and read into the effect manager of a mini game whose level
// is made here: an empty level (no world: the frames draw only the
// particles and the shadows, so that the 100 frames cost little), its
// camera looking at the room's coach, with the room's shadow sprite set.
// The level is installed
// and the input then starts some of the timed emitters (timed with time
// left, looping, both), some spawning emitters on the decoded descriptors
// (timed or looping, following a moving point or not) and fills part of the
// effect table; 100 frames of update and drawing on the recording back end
// follow, then DeleteAllEffects. Last, the shadow manager loads a sprite
// name (the level's, an empty one, an unknown one, or the input's) and draws
// fuzzed shadows in modes -1 to 3 for a few frames.
//
// The work is bounded: each burst launches at most kMaxLaunch particles (a
// large count read would fill the particle pool, and the heap with it,
// which stops the engine by design), at most kMaxTimed timed emitters and
// kMaxSpawning spawning ones run. These must hold, else the process stops
// (a finding):
//   - every decoded descriptor's life is within 1..60000 ms, its particle
//     count within the pool's limit and its render mode a real one;
//   - DeleteAllEffects deletes every effect once and empties the table;
//   - every polygon drawn has an alpha within 0..255.
//
// Input: byte 0 (bit 0: the list is key source text, compiled first; bit 1:
// the descriptors are), the list's length (two bytes, little-endian) and the
// list, a count byte (modulo 5) of descriptors, each a name's length (one
// byte, modulo 65) and the name, a length (two bytes) and the descriptor;
// then the run's bytes (see start, spawn and shadows below). Seeds: the
// room's list and emitter, the list naming it twice and in two cases,
// descriptors with lifecount 0, a render name that is no render mode, a huge
// particle count, and the emitters run timed, looping and spawning; the
// shadow sprite of the level, in another case, and of an empty name.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "WGEffect.h"
#include "WGEffectManager.h"
#include "WGShadowManager.h"
#include "WGSpriteSetManager.h"
#include "zu_field.h"
#include "zu_filememory.h"
#include "zu_fuzzseeds.h"
#include "zu_fuzzwg.h"
#include "zu_render.h"
#include "zu_wgroom.h"

namespace {

constexpr const char* kTarget = "fuzz_wgfx";
constexpr const char* kList = "levels/WGRoom/Particles.cfgb";
constexpr int32_t kFrames = 100;
constexpr int32_t kShadowFrames = 6;
constexpr int32_t kMaxDescriptors = 4;
constexpr int32_t kMaxTimed = 8;
constexpr int32_t kMaxSpawning = 4;
constexpr int32_t kMaxLaunch = 4;
constexpr size_t kMaxFile = 32u << 10;
constexpr size_t kMaxName = 64;
constexpr uint8_t kListSource = 1;
constexpr uint8_t kFxSource = 2;

constexpr float kTimes[] = {0.0f, 1000.0f, 160.0f, -1.0f, 1e30f, __builtin_inff(), __builtin_nanf("")};
constexpr float kPlaces[] = {0.0f, 380.0f, 225.0f, -150.0f, 1e30f, -1e30f, __builtin_nanf("")};

// An effect of the table: counts its calls and its deletion.
struct Counted : WGEffect {
    explicit Counted(int32_t* deleted) : deleted(deleted) {}
    ~Counted() override { ++*deleted; }
    int32_t* deleted;
};

std::string bytes(ZuFuzzBytes& in, size_t n)
{
    std::string s;
    for (size_t i = 0; i < n && !in.done(); ++i) s.push_back(char(in.next()));
    return s;
}

size_t length(ZuFuzzBytes& in) { return size_t(in.next()) | size_t(in.next()) << 8; }

void install(const std::string& name, const std::string& body, bool source, std::vector<std::string>* installed)
{
    const std::string file = source ? zu_fuzz_wgcompile(body) : body;
    zu_filememory_directinstall(name.c_str(), reinterpret_cast<const uint8_t*>(file.data()), int32_t(file.size()));
    installed->push_back(name);
}

// What the manager decoded stays within the limits it promises.
void checkdecoded(WGEffectManager* fx)
{
    for (int32_t i = 0; fx->m_pParticleList && i < fx->m_pParticleList->getnbcell(); ++i) {
        const Particle* p = *(*fx->m_pParticleList)[i];
        zu_fuzz_require(p != nullptr, kTarget, "an empty descriptor record");
        zu_fuzz_require(p->m_iLifeCount >= 1 && p->m_iLifeCount <= kWGFxMaxLife, kTarget, "a life out of range");
        zu_fuzz_require(p->m_iParticleCount >= 0 && p->m_iParticleCount <= ZU_PARTICLE_EMITMAXCOUNT, kTarget,
                        "a particle count out of range");
        char mode[512] = {};
        zu_render_getindexedrendershortname(p->m_iRender, mode);
        zu_fuzz_require(mode[0] != 0, kTarget, "a render mode that is none");
    }
}

// The timed emitters the input starts, each burst bounded.
void start(ZuFuzzBytes& in, WGEffectManager* fx)
{
    const int32_t n = fx->m_pFxDataList ? fx->m_pFxDataList->getnbcell() : 0;
    for (int32_t i = 0; i < n; ++i) {
        FxData* e = *(*fx->m_pFxDataList)[i];
        if (!e) continue;
        if (e->m_pDescriptor && zu_field_getnamedkeyint(e->m_pDescriptor, "nbparticle", 0) > kMaxLaunch)
            zu_field_setnamedkeyint(e->m_pDescriptor, "nbparticle", kMaxLaunch);
        if (i >= kMaxTimed) continue;
        const uint8_t how = in.next() % 4;  // idle, timed, looping, both
        if (how & 1) e->m_fTimeLeft = in.tagged(kTimes, sizeof kTimes / sizeof kTimes[0]);
        e->m_bLoop = (how & 2) ? 1 : 0;
        e->m_vPosition = zu_vector3d(in.tagged(kPlaces, 7), in.tagged(kPlaces, 7), in.tagged(kPlaces, 7));
    }
    for (int32_t i = 0; fx->m_pParticleList && i < fx->m_pParticleList->getnbcell(); ++i)
        if (Particle* p = *(*fx->m_pParticleList)[i]; p && p->m_iParticleCount > kMaxLaunch)
            p->m_iParticleCount = kMaxLaunch;
}

// Spawning emitters on the decoded descriptors; follow: the moving point.
void spawn(ZuFuzzBytes& in, WGEffectManager* fx, zu_vector3d* follow)
{
    const int32_t n = fx->m_pParticleList ? fx->m_pParticleList->getnbcell() : 0;
    const int32_t count = in.next() % (kMaxSpawning + 1);
    for (int32_t i = 0; i < count && n > 0; ++i) {
        auto* s = new SpawningParticle();
        s->m_pParticle = *(*fx->m_pParticleList)[in.next() % n];
        const uint8_t how = in.next();
        s->m_fTimeLeft = in.tagged(kTimes, sizeof kTimes / sizeof kTimes[0]);
        s->m_fPeriodLeft = s->m_pParticle ? s->m_pParticle->m_fPeriod : 0.0f;
        s->m_bLoop = how & 1;
        s->m_pFollow = (how & 2) ? follow : nullptr;
        s->m_vOffset = zu_vector3d(in.tagged(kPlaces, 7), in.tagged(kPlaces, 7), in.tagged(kPlaces, 7));
        fx->m_pSpawningList->add(s);
    }
}

void shadows(ZuFuzzBytes& in, ZuFuzzRoom& room)
{
    WGShadowManager& shadow = room.game->m_oShadowManager;
    const uint8_t which = in.next() % 4;
    std::string name = which == 0 ? kWGRoomShadowSprite : which == 1 ? "" : which == 2 ? "Nowhere" : bytes(in, in.next() % kMaxName);
    shadow.Load(name.data());
    zu_base* level = room.game->m_pBase;
    const float sizes[] = {0.0f, 130.0f, -50.0f, 1e30f, __builtin_nanf(""), 300.0f};
    for (int32_t f = 0; f < kShadowFrames; ++f) {
        const zu_vector3d at(in.tagged(kPlaces, 7), in.tagged(kPlaces, 7), in.tagged(kPlaces, 7));
        const float size = in.tagged(sizes, 6);
        const auto mode = WGShadowManager::_eProjectionMode(int32_t(in.next() % 5) - 1);
        const float ground = in.tagged(sizes, 6);
        const float probe = in.tagged(sizes, 6);
        room.frame([&] { shadow.RenderShadow(*level, at, size, mode, ground, probe); });
        for (const zu_trecord3dpoly& p : zu_testrecord3d_polygons())
            zu_fuzz_require(p.alpha >= 0 && p.alpha <= 255, kTarget, "a polygon's alpha out of range");
    }
}

// The mini game of a level made here: an empty level (no world, no
// textures, so that its install and its 100 frames cost little) whose
// camera looks at the coach's place from 675 units, the room's emitter list
// read into the effect manager as the room's load reads it (the input's
// files standing in for the list and the descriptors), the room's shadow
// sprite set loaded and the level's shadow sprite taken.
void load(ZuFuzzRoom& room)
{
    room.begin();
    room.game = new WGMiniGame(WGMiniGame::PLAYER_CONF_DEFAULT);
    zu_base* level = zu_base::newbase();
    room.game->m_pBase = level;
    if (!level) return;
    room.game->m_vCameraPosition = zu_vector3d(kWGRoomCoachAt.x, -100.0f, 900.0f);
    zu_singleton<WGEffectManager>::getinstance()->LoadParticlesFromFile(const_cast<char*>(kWGRoomParticles), level);
    zu_singleton<WGSpriteSetManager>::getinstance()->LoadSpriteSet(kWGRoomShadowSet, level);
    room.game->m_oShadowManager.Load(const_cast<char*>(kWGRoomShadowSprite));
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    if (size < 3 || size > (256u << 10)) return 0;
    ZuFuzzBytes in(data, size);
    const uint8_t mode = in.next();
    std::vector<std::string> installed;
    const size_t listLength = length(in);
    if (listLength > kMaxFile) return 0;
    install(kList, bytes(in, listLength), mode & kListSource, &installed);
    const int32_t descriptors = in.next() % (kMaxDescriptors + 1);
    for (int32_t i = 0; i < descriptors; ++i) {
        const std::string name = bytes(in, in.next() % (kMaxName + 1));
        const size_t n = length(in);
        if (n > kMaxFile) break;
        const std::string body = bytes(in, n);
        if (name.find('\0') != std::string::npos) continue;
        install("Fx/" + name + ".fld", body, mode & kFxSource, &installed);
    }

    ZuFuzzRoom room;
    load(room);
    WGEffectManager* fx = zu_singleton<WGEffectManager>::getinstanceifexists();
    if (room.game->m_pBase && fx) {
        checkdecoded(fx);
        room.start();
        start(in, fx);
        zu_vector3d hand(kWGRoomCoachAt.x, -120.0f, kWGRoomCoachAt.z);
        spawn(in, fx, &hand);
        int32_t made = 0, deleted = 0;
        const int32_t effects = in.next() % (WGEffectManager::kMaxEffects + 1);
        for (; made < effects; ++made) fx->m_pEffects[fx->m_iEffectCount++] = new Counted(&deleted);
        for (int32_t f = 0; f < kFrames; ++f) {
            hand.x += 2.0f;
            room.frame();
        }
        fx->DeleteAllEffects();
        zu_fuzz_require(deleted == made && fx->m_iEffectCount == 0, kTarget, "DeleteAllEffects left an effect");
        for (WGEffect* e : fx->m_pEffects) zu_fuzz_require(e == nullptr, kTarget, "a table slot kept an effect");
        fx->FlushSpawnParticles();
        shadows(in, room);
    }
    room.end(nullptr);
    for (const std::string& name : installed) zu_filememory_uninstall(name.c_str());
    zu_file_reset();
    return 0;
}

// ---- seeds ----

namespace {

// A stored key file as key source text ("key = value" lines), so that seeds
// can change one key.
std::string keysource(const std::string& file, const std::vector<std::pair<std::string, std::string>>& changes)
{
    constexpr const char* kScratch = "fuzz/seed.fld";
    zu_filememory_directinstall(kScratch, reinterpret_cast<const uint8_t*>(file.data()), int32_t(file.size()));
    zu_tfield* f = zu_field_load(kScratch);
    zu_filememory_uninstall(kScratch);
    std::string text;
    for (int32_t i = 0; f && i < zu_field_getnbkey(f); ++i) {
        const std::string key = zu_field_getindexedkeyname(f, i);
        std::string value = zu_field_getindexedkeyvalue(f, i);
        for (const auto& [k, v] : changes)
            if (k == key) value = v;
        text += key + " = " + value + "\n";
    }
    if (f) zu_field_free(f);
    zu_file_reset();
    return text;
}

struct Seed {
    std::vector<uint8_t> b;
    Seed& u(uint8_t v)
    {
        b.push_back(v);
        return *this;
    }
    Seed& text(const std::string& s)
    {
        u(uint8_t(s.size() & 0xFF)).u(uint8_t(s.size() >> 8));
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    Seed& fx(const std::string& name, const std::string& body)
    {
        u(uint8_t(name.size()));
        b.insert(b.end(), name.begin(), name.end());
        return text(body);
    }
    Seed& real(float f)
    {
        ZuFuzzTagWriter w;
        w.real(f);
        b.insert(b.end(), w.out.begin(), w.out.end());
        return *this;
    }
    // One timed emitter: how (1 timed, 2 looping, 3 both), its time and place.
    Seed& timed(uint8_t how, float time)
    {
        u(how);
        if (how & 1) real(time);
        return real(kWGRoomCoachAt.x).real(-10.0f).real(kWGRoomCoachAt.z);
    }
    // The shadows' bytes: the sprite choice and six frames of places and
    // modes (0, 1 with the ground 150 below, 2 probing, 3, -1, 1 at 300).
    Seed& shadows(uint8_t sprite, const std::string& name = "")
    {
        u(sprite);
        if (sprite == 3) {
            u(uint8_t(name.size()));
            b.insert(b.end(), name.begin(), name.end());
        }
        const struct {
            float y, size;
            uint8_t mode;
            float ground, probe;
        } frames[] = {{0, 30, 1, 0, 0},     {-150, 30, 2, 0, 0}, {-150, 30, 3, 0, 300},
                      {-40, 30, 4, 0, 0},   {0, 30, 0, 0, 0},    {-300, 30, 2, 0, 0}};
        for (const auto& f : frames)
            real(kWGRoomCoachAt.x).real(f.y).real(kWGRoomCoachAt.z).real(f.size).u(f.mode).real(f.ground).real(f.probe);
        return *this;
    }
};

}  // namespace

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    const std::string list = zu_fuzz_wgdiscfile((std::string(kWGRoomParticles) + "b").c_str());
    const std::string dust = zu_fuzz_wgdiscfile(kWGRoomEmitterFile);
    if (list.empty() || dust.empty()) return;
    const std::string name = kWGRoomEmitter;

    // The room as it is: its list and emitter, run timed; spawning on the
    // decoded one; a few effects; the level's shadow sprite.
    Seed room;
    room.u(0).text(list).u(1).fx(name, dust).timed(1, 1000.0f).u(2).u(0).u(0).real(500.0f).real(0).real(0).real(0)
        .u(0).u(2).real(100.0f).real(0).real(0).real(0).u(3).shadows(0);
    seeds.push_back(room.b);

    // Listed twice and in two cases (one timed emitter, two decoded ones),
    // run looping; the shadow sprite's name in another case.
    Seed twice;
    twice.u(kListSource)
        .text("PARTICLES_COUNT = 3\n1 = " + name + "\n2 = " + name + "\n3 = wgroomdust\n")
        .u(0)
        .timed(2, 0.0f)
        .u(1).u(1).u(2).real(300.0f).real(10).real(0).real(10)
        .u(64)
        .shadows(3, "shadowsprite");
    seeds.push_back(twice.b);

    // Descriptors from source: lifecount 0 (5000 ms), a render name that is
    // no render mode, a huge particle count and a zero period, a count past
    // the keys; an unknown shadow sprite.
    Seed variants;
    variants.u(kListSource | kFxSource)
        .text("PARTICLES_COUNT = 2000000000\n1 = Life0\n2 = BadRender\n3 = Huge\n4 = Missing\n")
        .u(3)
        .fx("Life0", keysource(dust, {{"lifecount", "0"}}))
        .fx("BadRender", keysource(dust, {{"render", "sparkly"}, {"collision", "1"}, {"gravity", "-1"}}))
        .fx("Huge", keysource(dust, {{"nbparticle", "99999999"}, {"emiterperiod", "0"}, {"lifecount", "2000000000"}}))
        .timed(1, 1000.0f).timed(2, 0.0f).timed(3, 1000.0f)
        .u(3).u(0).u(3).real(300.0f).real(0).real(0).real(0).u(1).u(0).real(100.0f).real(0).real(0).real(0)
        .u(2).u(1).real(0).real(0).real(0).real(0)
        .u(5)
        .shadows(1);
    seeds.push_back(variants.b);

}
