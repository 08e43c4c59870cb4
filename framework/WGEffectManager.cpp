/*
 * Owns a fixed table of effects and three particle lists. Update and Render walk the table in the
 * same slot order, and the destructor empties it before it frees the lists.
 */
#include "WGEffectManager.h"

#include "WGEffect.h"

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
    if (m_pFxDataList) m_pFxDataList->free();
    if (m_pParticleList) m_pParticleList->free();
    if (m_pSpawningList) m_pSpawningList->free();
    m_pFxDataList = nullptr;
    m_pParticleList = nullptr;
    m_pSpawningList = nullptr;
}

void WGEffectManager::Update()
{
    // Null slots are skipped, and the count is read again on each pass, so an effect appended
    // during the loop is updated in the same call.
    for (int32_t i = 0; i < m_iEffectCount; ++i)
        if (m_pEffects[i]) m_pEffects[i]->Update();
}

void WGEffectManager::Render()
{
    for (int32_t i = 0; i < m_iEffectCount; ++i)
        if (m_pEffects[i]) m_pEffects[i]->Render();
}

// The manager owns its effects, so pointers kept elsewhere dangle after this call. The table can
// be filled again afterwards.
void WGEffectManager::DeleteAllEffects()
{
    for (int32_t i = 0; i < m_iEffectCount; ++i) {
        delete m_pEffects[i];
        m_pEffects[i] = nullptr;
    }
    m_iEffectCount = 0;
}

FxData* WGEffectManager::LoadParticle(char*) { return nullptr; }
Particle* WGEffectManager::LoadNewParticle(char*) { return nullptr; }
void WGEffectManager::EmitParticle(FxData*) {}
void WGEffectManager::EmitParticle(SpawningParticle*) {}
void WGEffectManager::FlushSpawnParticles() {}
void WGEffectManager::LoadParticlesFromFile(char*, zu_base*) {}
