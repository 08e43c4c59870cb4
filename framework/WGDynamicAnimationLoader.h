// STAND-IN: WGDynamicAnimationLoader, an entity's queue of animation files
// read in the background. Now it keeps the queue records but reads nothing:
// LoadAnim and UnloadAnim answer 0 (not queued), Update does nothing and
// answers 1, GetAnimLoaderCnt answers 0.
#pragma once
#include <cstdint>

#include "WGAlloc.h"
#include "zu_string.h"

class WGEntity;
struct zu_tfileasync;

// One queued load.
struct AnimLoadData {
    char m_szAnimName[512];
    char m_szFileName[512];
    int32_t m_bPending;
};

class WGDynamicAnimationLoader : public WGAlloc {
public:
    static constexpr int32_t kMaxLoads = 40;

    WGDynamicAnimationLoader();
    virtual ~WGDynamicAnimationLoader();

    void SetEntity(WGEntity* entity);
    // 1 queued or already queued, 0 queue full.
    int32_t LoadAnim(char* fileName, char* name);
    // 1 queued, 0 full.
    int32_t UnloadAnim(char* name);
    // Always 1.
    int32_t Update();
    // Pending loads, the one being read included.
    int32_t GetAnimLoaderCnt() const;

    // Fields, in declared order.
    WGEntity* m_pEntity;
    AnimLoadData m_aLoads[kMaxLoads];
    zu_string m_aUnloads[kMaxLoads];
    void* m_pBuffer;
    int32_t m_iBufferCapacity;
    int32_t m_bReading;
    int32_t m_iFile;
    int32_t m_iFileSize;
    zu_tfileasync* m_pAsyncRead;
    int32_t m_iCurrentLoad;
};
