// STAND-IN: WGEffectManager, a mini game's effects and particle emitters
// (the effect table, the timed emitters read from the level's
// "/Particles.cfg", the decoded emitter descriptors, the spawning emitters).
// Now its table and its three lists stay empty: LoadParticlesFromFile loads
// nothing, Update and Render step the (empty) effect table, the load and emit
// operations answer null or nothing. The single instance is made after a
// mini game's install and deleted after its uninstall (WGApp).
#pragma once
#include <cstdint>

#include "WGAlloc.h"
#include "zu_string.h"
#include "zu_vector.h"
#include "zu_xarray.h"

class zu_base;
class zu_material3d;
struct zu_tfield;
class WGEffect;

// A timed emitter, in declared order.
struct FxData : public WGAlloc {
    zu_string m_sName;
    zu_tfield* m_pDescriptor;
    float m_fTimeLeft;
    int32_t m_bLoop;
    float m_fPeriodLeft;
    float m_fPeriod;
    zu_vector3d m_vPosition;
};

// A decoded emitter descriptor, in declared order.
struct Particle : public WGAlloc {
    zu_string m_sName;
    float m_fPeriod;
    int32_t m_iFlags;
    int32_t m_iLifeCount;
    float m_fMaxSpeed;
    zu_string m_sMaterial;
    zu_string m_sRender;
    int32_t m_iRender;
    float m_fSizeMap;
    float m_fSize;
    float m_vRotation[3];
    float m_vEmitterSize[3];
    float m_vVector[3];
    int32_t m_iGlobalColor[3];
    int32_t m_iStartColorTime[2];
    float m_fStartColor[4];
    float m_fEndColor[4];
    float m_fStartScale;
    float m_fEndScale;
    float m_fGravitySpeed;
    float m_fGravityFactor;
    float m_fGravityGround;
    int32_t m_iParticleCount;
    zu_material3d* m_pMaterial;
};

// An emitter that follows a point.
struct SpawningParticle : public WGAlloc {
    Particle* m_pParticle;
    float m_fTimeLeft;
    int32_t m_bLoop;
    float m_fPeriodLeft;
    zu_vector3d* m_pFollow;
    zu_vector3d m_vOffset;
};

class WGEffectManager : public WGAlloc {
public:
    static constexpr int32_t kMaxEffects = 64;

    WGEffectManager();
    virtual ~WGEffectManager();

    void Update();
    void Render();
    void DeleteAllEffects();
    FxData* LoadParticle(char* path);
    Particle* LoadNewParticle(char* name);
    void EmitParticle(FxData* fx);
    void EmitParticle(SpawningParticle* spawning);
    void FlushSpawnParticles();
    void LoadParticlesFromFile(char* file, zu_base* level);

    // Fields, in declared order.
    WGEffect* m_pEffects[kMaxEffects];
    int32_t m_iEffectCount;
    zu_xarraytemplate<FxData*>* m_pFxDataList;
    zu_xarraytemplate<Particle*>* m_pParticleList;
    zu_xarraytemplate<SpawningParticle*>* m_pSpawningList;
};
