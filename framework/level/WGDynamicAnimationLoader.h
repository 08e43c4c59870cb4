// WGDynamicAnimationLoader: an entity's queue of animation files read from
// the disc without stopping the frame loop. Update, once a frame from the
// entity's Update, does one step: it polls the read under way (one file at
// a time, blocks of kReadBlock bytes) and, when it is complete, hands the
// file to the entity as a named memory file that lives only while
// WGEntity::OnAnimationLoaded runs; else it deletes one queued animation;
// else it starts reading the next queued file. Unloads therefore go before
// loads. The read buffer is kept between loads and only grows.
//
// Names and file names are copied into 512-byte records: a longer one is
// refused (0) with a console line.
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
    static constexpr int32_t kNameSize = 512;  // the records' name size
    static constexpr int32_t kReadBlock = 4096;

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
