// WGEffectManager: a mini game's effects and particle emitters.
//
// It keeps a table of up to 64 effects (updated and drawn each frame, owned),
// the timed emitters listed by the mini game's "/Particles.cfg" (one FxData
// per descriptor path, its field tree kept for the bursts), the decoded
// descriptors "Fx/<name>.fld" (one Particle per listed name) and the spawning
// emitters that follow a point. Each frame counts the emitters down and
// launches a burst of particles into the current mini game's level whenever
// an emitter's period has run out. Nothing here adds an effect, starts a
// timed emitter or makes a spawning one: the table and the records are public
// data for the game to fill.
//
// Descriptor keys compare without regard to case; a missing key reads 0, 0.0
// or no text. A single number asked past the value's last element reads the
// whole value ("gravityfactor" 500 gives 0.5); the elements of a vector that
// the value does not hold read 0. Decisions of this system:
// - a "render" name that is not a render mode draws with mode 0 (a console
//   line names it); an empty one is mode 0 quietly;
// - "lifecount" 0 (or below) means 5000 ms and a life is at most 60000 ms;
//   "nbparticle" is kept within 0..ZU_PARTICLE_EMITMAXCOUNT;
// - the emitter list's count is bounded by the keys the list holds;
// - a burst without a current mini game level launches nothing.
// The single instance is made after a mini game's install and deleted after
// its uninstall (WGApp).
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

// The decoding limits (see above).
constexpr int32_t kWGFxDefaultLife = 5000;
constexpr int32_t kWGFxMaxLife = 60000;

// Puts the effect manager's state back to program start (the single
// instance deleted).
void WGEffectManager_ResetStatics();
