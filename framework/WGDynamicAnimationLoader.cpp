/*
 * Starts with an empty queue and no file, and remembers the entity it serves.
 */
#include "WGDynamicAnimationLoader.h"

WGDynamicAnimationLoader::WGDynamicAnimationLoader()
    : m_pEntity(nullptr), m_aLoads{}, m_pBuffer(nullptr), m_iBufferCapacity(0), m_bReading(0), m_iFile(-1),
      m_iFileSize(0), m_pAsyncRead(nullptr), m_iCurrentLoad(-1)
{
}

WGDynamicAnimationLoader::~WGDynamicAnimationLoader() = default;

// The entity is only borrowed: WGEntity passes itself in from its constructor, and the destructor
// here does not delete it.
void WGDynamicAnimationLoader::SetEntity(WGEntity* entity) { m_pEntity = entity; }
int32_t WGDynamicAnimationLoader::LoadAnim(char*, char*) { return 0; }
int32_t WGDynamicAnimationLoader::UnloadAnim(char*) { return 0; }
int32_t WGDynamicAnimationLoader::Update() { return 1; }
int32_t WGDynamicAnimationLoader::GetAnimLoaderCnt() const { return 0; }
