/*
 * Turns particle descriptors into records and, frame by frame, into bursts. LoadParticlesFromFile
 * fills two caches: LoadParticle keeps a descriptor's raw tree in an FxData, while LoadNewParticle
 * decodes it once into a Particle that spawning emitters share. Update counts both kinds of
 * emitter down by scaled game time and calls the matching EmitParticle overload when a period has
 * run out. Both overloads end in burst, which hands the decoded values to the particle module. The
 * manager owns its effects, trees, records and spawning emitters; a spawning emitter only borrows
 * its Particle and the point it follows.
 */
#include "WGEffectManager.h"

#include <cstdio>
#include <string>

#include "WGContext.h"
#include "WGEffect.h"
#include "WGLoadingScreen.h"
#include "WGUtils.h"
#include "zu_base_facade.h"
#include "zu_baseed_facade.h"
#include "zu_field.h"
#include "zu_file.h"
#include "zu_kosline.h"
#include "zu_particle.h"
#include "zu_particle_facade.h"
#include "zu_render.h"
#include "zu_report.h"
#include "zu_singleton.h"
#include "zu_sys.h"
#include "zu_world3d_facade.h"

void WGEffectManager_ResetStatics() { zu_singleton<WGEffectManager>::deleteinstance(); }

namespace {

// The number of elements a key's value holds (0 for a missing key).
int32_t elementCount(zu_tfield* tree, const char* key)
{
    const char* value = zu_field_getnamedkeyvalue(tree, key);
    if (!value) return 0;
    char buffer[512];
    // Probes index after index until the field reader answers -1; the bound ends the loop even if
    // that answer never comes.
    int32_t n = 0;
    while (n < ZU_FIELD_VALUESIZE && zu_kos_getfield(buffer, value, n) != -1) ++n;
    return n;
}

int32_t readInt(zu_tfield* tree, const char* key, int32_t n) { return zu_field_getnamedkeyint(tree, key, n); }
float readFloat(zu_tfield* tree, const char* key, int32_t n) { return zu_field_getnamedkeyfloat(tree, key, n); }

// Elements first..first+count-1 of a vector; those the value lacks read 0.
void readInts(zu_tfield* tree, const char* key, int32_t first, int32_t count, int32_t* out)
{
    // A read past the last element would return the whole value instead of failing, so the length
    // is measured before any element is read.
    const int32_t have = elementCount(tree, key);
    for (int32_t i = 0; i < count; ++i) out[i] = first + i < have ? readInt(tree, key, first + i) : 0;
}

void readFloats(zu_tfield* tree, const char* key, int32_t count, float* out)
{
    const int32_t have = elementCount(tree, key);
    for (int32_t i = 0; i < count; ++i) out[i] = i < have ? readFloat(tree, key, i) : 0.0f;
}

const char* readText(zu_tfield* tree, const char* key)
{
    const char* value = zu_field_getnamedkeyvalue(tree, key);
    return value ? value : "";
}

// Pairs a descriptor key with the flag bit that any non-zero value turns on. "collision" is not in
// the table because it has a stricter test: a value of 2 sets the bit for "gravity" but not for
// "collision".
struct FlagKey {
    const char* key;
    int32_t bit;
};
constexpr FlagKey kFlagKeys[] = {
    {"gravity", ZU_PARTICLE_GRAVITY},       {"randomdirection", ZU_PARTICLE_RANDOMDIRECTION},
    {"randomang", ZU_PARTICLE_RANDOMANG},   {"randomscale", ZU_PARTICLE_RANDOMSCALE},
    {"randomvector", ZU_PARTICLE_RANDOMVECTOR}, {"randomrotation", ZU_PARTICLE_RANDOMROTATION},
    {"lockangx", ZU_PARTICLE_LOCKANGX},     {"lockangy", ZU_PARTICLE_LOCKANGY},
    {"lockangz", ZU_PARTICLE_LOCKANGZ},
};

// Every key of a descriptor into a record (the tree may be null: every key
// then reads 0, 0.0 or no text). The name is left alone. report: a render
// name that is not a render mode leaves a console line.
void decode(zu_tfield* tree, const char* name, Particle& p, bool report)
{
    p.m_fPeriod = static_cast<float>(readInt(tree, "emiterperiod", 0));

    // This assignment also starts the mask afresh, so it has to stay ahead of the loop that adds
    // the other bits.
    p.m_iFlags = readInt(tree, "collision", 0) == 1 ? int32_t(ZU_PARTICLE_COLLISION) : 0;
    for (const FlagKey& f : kFlagKeys)
        if (readInt(tree, f.key, 0) != 0) p.m_iFlags |= f.bit;

    int32_t life = readInt(tree, "lifecount", 0);
    if (life <= 0) life = kWGFxDefaultLife;
    if (life > kWGFxMaxLife) life = kWGFxMaxLife;
    p.m_iLifeCount = life;

    p.m_sMaterial = readText(tree, "material");
    p.m_sRender = readText(tree, "render");
    p.m_iRender = zu_baseed::getrendershortnameindex(p.m_sRender.getstrbuffer());
    if (p.m_iRender < 0) {
        if (report && p.m_sRender.getsize() > 0) {
            // Each name is cut to 200 characters, so with the fixed text the line stays below 460
            // characters and fits the buffer.
            char line[512];
            std::snprintf(line, sizeof(line), "WGEffectManager: %.200s: render '%.200s' is not a render mode, 0 used",
                          name ? name : "", p.m_sRender.getstrbuffer());
            zu_report_print(line);
        }
        p.m_iRender = 0;
    }

    p.m_fMaxSpeed = readFloat(tree, "maxspeed", 0);
    p.m_fSizeMap = readFloat(tree, "sizemap", 0);
    p.m_fSize = readFloat(tree, "size", 0);
    readFloats(tree, "rotation", 3, p.m_vRotation);
    readFloats(tree, "emitersize", 3, p.m_vEmitterSize);
    readFloats(tree, "vector", 3, p.m_vVector);
    // Reading starts at element 1, so element 0 is skipped. A value of three elements fills the
    // first two outputs from elements 1 and 2 and leaves the third at 0.
    readInts(tree, "globalcolor", 1, 3, p.m_iGlobalColor);
    readInts(tree, "startcolortime", 0, 2, p.m_iStartColorTime);
    readFloats(tree, "startcolor", 4, p.m_fStartColor);
    readFloats(tree, "endcolor", 4, p.m_fEndColor);
    p.m_fStartScale = readFloat(tree, "startscale", 0);
    p.m_fEndScale = readFloat(tree, "endscale", 0);
    // Each of the three gravity keys is read at a different position of its own value: speed at 0,
    // factor at 1, ground at 2. A "gravityfactor" holding the elements 7, 500 and 9 therefore
    // gives 500 / 1000 = 0.5.
    p.m_fGravitySpeed = readFloat(tree, "gravityspeed", 0);
    p.m_fGravityFactor = readFloat(tree, "gravityfactor", 1) / 1000.0f;
    p.m_fGravityGround = readFloat(tree, "gravityground", 2);

    int32_t count = readInt(tree, "nbparticle", 0);
    if (count < 0) count = 0;
    if (count > ZU_PARTICLE_EMITMAXCOUNT) count = ZU_PARTICLE_EMITMAXCOUNT;
    p.m_iParticleCount = count;
}

// The current mini game's level, null when there is none.
zu_base* effectManagerCurrentLevel() { return WGContext_GetLevel(); }

// One burst with the decoded values, from the position given. The launch
// parameters are set in the order the particle module needs (the colour
// rates use the life given before them).
void burst(zu_base* level, const Particle& p, int32_t material, const zu_vector3d& at)
{
    // The setters are static calls without an emitter object, so every launch parameter is given
    // again for each burst and nothing here relies on what an earlier burst set.
    zu_particle::setinstance(nullptr, material, nullptr, p.m_iRender, 0.0f, 0.0f, p.m_fSizeMap, p.m_fSize);
    zu_particle::setflag(p.m_iFlags, p.m_iLifeCount, p.m_fMaxSpeed);
    zu_particle::setpos(at.x, at.y, at.z, 0);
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

// The effects in use: the count kept within the table.
int32_t effectsInUse(const WGEffectManager& m)
{
    // The count is a public field that other code may write, so it is clamped before it bounds a
    // loop: -3 gives 0 and 70 gives 64.
    if (m.m_iEffectCount < 0) return 0;
    return m.m_iEffectCount > WGEffectManager::kMaxEffects ? WGEffectManager::kMaxEffects : m.m_iEffectCount;
}

}  // namespace

WGEffectManager::WGEffectManager()
{
    m_iEffectCount = 0;
    for (WGEffect*& e : m_pEffects) e = nullptr;
    m_pFxDataList = new zu_xarraytemplate<FxData*>();
    m_pParticleList = new zu_xarraytemplate<Particle*>();
    m_pSpawningList = new zu_xarraytemplate<SpawningParticle*>();
}

WGEffectManager::~WGEffectManager()
{
    DeleteAllEffects();
    if (m_pFxDataList) {
        for (int32_t i = 0; i < m_pFxDataList->getnbcell(); ++i) {
            FxData* fx = *(*m_pFxDataList)[i];
            if (!fx) continue;
            // The tree was handed over by LoadParticle and belongs to this record, so it is freed
            // along with it.
            if (fx->m_pDescriptor) zu_field_free(fx->m_pDescriptor);
            delete fx;
        }
        m_pFxDataList->free();
        m_pFxDataList = nullptr;
    }
    // Spawning emitters go before the Particle records they point to, so none is ever left holding
    // a pointer to a deleted record.
    if (m_pSpawningList) {
        FlushSpawnParticles();
        m_pSpawningList->free();
        m_pSpawningList = nullptr;
    }
    if (m_pParticleList) {
        for (int32_t i = 0; i < m_pParticleList->getnbcell(); ++i) delete *(*m_pParticleList)[i];
        m_pParticleList->free();
        m_pParticleList = nullptr;
    }
}

void WGEffectManager::Update()
{
    // The bound is computed again at each step, so a count changed by an effect's own Update takes
    // effect within this pass. Empty slots are skipped.
    for (int32_t i = 0; i < effectsInUse(*this); ++i)
        if (m_pEffects[i]) m_pEffects[i]->Update();

    // The frame time times the game speed: a paused game (speed 0.0) holds
    // every emitter, although its forced frame time of 0 reads as the real
    // one. Timed emitters with time left count ten times faster than looping
    // ones.
    const float dt = static_cast<float>(zu_sys::gettimer()) * WGContext_GetGameSpeed();

    for (int32_t i = 0; m_pFxDataList && i < m_pFxDataList->getnbcell(); ++i) {
        FxData* fx = *(*m_pFxDataList)[i];
        if (!fx) continue;
        // Remaining time takes precedence over looping: an emitter with both runs at the fast rate
        // first and loops afterwards. With a period of 500 and dt 16, a timed emitter loses 160 a
        // frame and bursts on the fourth (340, 180, 20, -140), a looping one on the 32nd.
        if (fx->m_fTimeLeft > 0.0f) {
            fx->m_fTimeLeft -= 10.0f * dt;
            fx->m_fPeriodLeft -= 10.0f * dt;
            if (fx->m_fPeriodLeft < 0.0f) {
                EmitParticle(fx);
                // The countdown restarts from the full period and the overshoot is dropped, so an
                // emitter bursts at most once a frame however long the frame was. A period of 0
                // bursts on every frame in which time advances.
                fx->m_fPeriodLeft = fx->m_fPeriod;
            }
        } else if (fx->m_bLoop == 1) {
            fx->m_fPeriodLeft -= dt;
            if (fx->m_fPeriodLeft < 0.0f) {
                EmitParticle(fx);
                fx->m_fPeriodLeft = fx->m_fPeriod;
            }
        } else {
            // Removes the overshoot of the last step. The period countdown keeps its value, so an
            // emitter given new time resumes from there.
            fx->m_fTimeLeft = 0.0f;
        }
    }

    // An expired spawning emitter is deleted; the one that moves into its
    // place is stepped in the same pass.
    for (int32_t i = 0; m_pSpawningList && i < m_pSpawningList->getnbcell();) {
        SpawningParticle* s = *(*m_pSpawningList)[i];
        // Unlike the timed emitters above, a looping spawning emitter also counts at the tenfold
        // rate. A null entry fails this test and is removed from the list like an expired one.
        if (s && (s->m_bLoop == 1 || s->m_fTimeLeft > 0.0f)) {
            s->m_fTimeLeft -= 10.0f * dt;
            s->m_fPeriodLeft -= 10.0f * dt;
            if (s->m_fPeriodLeft < 0.0f) {
                EmitParticle(s);
                s->m_fPeriodLeft = s->m_pParticle ? s->m_pParticle->m_fPeriod : 0.0f;
            }
            ++i;
        } else {
            // Deletes the emitter alone; its Particle stays in the manager's list for other
            // emitters, and the followed point is not owned.
            delete s;
            m_pSpawningList->remove(i);
        }
    }
}

void WGEffectManager::Render()
{
    for (int32_t i = 0; i < effectsInUse(*this); ++i)
        if (m_pEffects[i]) m_pEffects[i]->Render();
}

void WGEffectManager::DeleteAllEffects()
{
    for (int32_t i = 0; i < effectsInUse(*this); ++i) {
        delete m_pEffects[i];
        m_pEffects[i] = nullptr;
    }
    // Cleared only after the loop, because effectsInUse reads the count at every step. Slots at or
    // beyond the count are not visited, so the count must cover every effect the table owns.
    m_iEffectCount = 0;
}

FxData* WGEffectManager::LoadParticle(char* path)
{
    if (!path || !m_pFxDataList) return nullptr;
    const zu_string name(path);
    // The full path is the cache key, so a repeated request returns the same shared record. A
    // failed load is not remembered, and the next request tries the file again.
    for (int32_t i = 0; i < m_pFxDataList->getnbcell(); ++i) {
        FxData* fx = *(*m_pFxDataList)[i];
        if (fx && fx->m_sName == name) return fx;
    }
    zu_tfield* tree = zu_field_load(path);  // null when missing or empty
    if (!tree) return nullptr;

    auto* fx = new FxData();
    fx->m_sName = name;
    // The tree must live as long as the record, since EmitParticle decodes it again for each
    // burst.
    fx->m_pDescriptor = tree;
    // The record starts idle: with no time left and no loop, Update launches nothing until one of
    // these two fields is set.
    fx->m_fTimeLeft = 0.0f;
    fx->m_bLoop = 0;
    fx->m_vPosition = zu_vector3d(0.0f, 0.0f, 0.0f);
    fx->m_fPeriod = static_cast<float>(readInt(tree, "emiterperiod", 0));
    fx->m_fPeriodLeft = fx->m_fPeriod;
    m_pFxDataList->add(fx);
    return fx;
}

Particle* WGEffectManager::LoadNewParticle(char* name)
{
    if (!name || !m_pParticleList) return nullptr;
    const zu_string wanted(name);
    for (int32_t i = 0; i < m_pParticleList->getnbcell(); ++i) {
        Particle* p = *(*m_pParticleList)[i];
        if (p && p->m_sName.cmp(&wanted) == 0) return p;
    }
    const std::string file = std::string("Fx/") + name + ".fld";
    zu_tfield* tree = zu_field_load(file.c_str());

    // A record is made even when the descriptor could not be loaded. It then holds the decoder's
    // defaults, such as a life of 5000 and a particle count of 0, and being cached it keeps the
    // file from being tried again.
    auto* p = new Particle();
    p->m_pMaterial = nullptr;
    p->m_sName = name;
    decode(tree, name, *p, true);
    if (tree) zu_field_free(tree);
    m_pParticleList->add(p);
    return p;
}

void WGEffectManager::EmitParticle(FxData* fx)
{
    zu_base* level = effectManagerCurrentLevel();
    if (!fx || !level) return;
    Particle p;
    // Decoding into a local record at each burst means a change to the tree shows in the next one.
    // Reporting is off, as a bad render name would otherwise print a line per burst.
    decode(fx->m_pDescriptor, fx->m_sName.getstrbuffer(), p, false);
    burst(level, p, WGContext_GetMaterialIndex(p.m_sMaterial.getstrbuffer()), fx->m_vPosition);
}

void WGEffectManager::EmitParticle(SpawningParticle* spawning)
{
    zu_base* level = effectManagerCurrentLevel();
    if (!spawning || !spawning->m_pParticle || !level) return;
    Particle& p = *spawning->m_pParticle;
    // Index 0 is used when the level has no 3D world or the material name is not found.
    int32_t material = 0;
    if (zu_world3d* world = level->getworld3d()) {
        // The material found is kept in the shared Particle, so later bursts of any emitter using
        // it skip the search by name. A failed search is repeated at the next burst, and the index
        // is asked for every time.
        if (!p.m_pMaterial) p.m_pMaterial = world->getnamedmaterial3d(p.m_sMaterial.getstrbuffer());
        if (p.m_pMaterial) material = world->getmaterial3dindex(p.m_pMaterial);
    }
    zu_vector3d at = spawning->m_vOffset;
    // The point is read at burst time, so it must stay valid as long as the emitter exists. A
    // point at (10, 0, 5) with offset (0, 2, 0) launches at (10, 2, 5); without a point the offset
    // is itself the position.
    if (spawning->m_pFollow) at = *spawning->m_pFollow + spawning->m_vOffset;
    burst(level, p, material, at);
}

void WGEffectManager::FlushSpawnParticles()
{
    if (!m_pSpawningList) return;
    for (int32_t i = 0; i < m_pSpawningList->getnbcell(); ++i) delete *(*m_pSpawningList)[i];
    // Emptied after the deletions so that no deleted pointer stays listed; the list itself remains
    // usable for new emitters.
    m_pSpawningList->removeall();
}

void WGEffectManager::LoadParticlesFromFile(char* file, zu_base* level)
{
    if (!file || !file[0]) return;
    zu_tfield* list = WGUtils::CreateFieldFromFile(file);
    int32_t count = WGUtils::GetIntFromField(list, "PARTICLES_COUNT", -1);
    // No more names than the list has keys.
    const int32_t keys = zu_field_getnbkey(list);
    if (count > keys) count = keys;
    // Names are stored under the keys "1", "2" and so on, counted from 1. With the default count
    // of -1 the loop does not run.
    for (int32_t i = 1; i <= count; ++i) {
        const std::string key = std::to_string(i);
        const char* text = WGUtils::GetStringFromField(list, key.c_str());
        std::string name = text ? text : "";
        std::string path = "Fx/" + name + ".fld";
        // The same descriptor is loaded into both caches, here under its path and below under its
        // bare name. A name listed twice adds no second record to either.
        LoadParticle(path.data());
        zu_singleton<WGLoadingScreen>::getinstance()->Draw(name.c_str());
        Particle* p = LoadNewParticle(name.data());
        // A material of "0" asks for no bitmap; a material "smoke" loads "bitmaps/smoke.bpk".
        if (p && p->m_sMaterial != "0") {
            const std::string bitmap = "bitmaps/" + std::string(p->m_sMaterial.getstrbuffer()) + ".bpk";
            WGUtils::LoadBitmap(bitmap.c_str(), level, 1);
        }
    }
    if (list) zu_field_free(list);
}
