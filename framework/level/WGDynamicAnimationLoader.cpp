#include "WGDynamicAnimationLoader.h"

#include <cstring>
#include <string>

#include "WGEntity.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_mem.h"
#include "zu_report.h"

namespace {

// Whether the text fits a 512-byte record with its terminator; a longer one
// is refused with a console line naming the request.
bool dynamicAnimationLoaderFitsRecord(const char* text, const char* what)
{
    if (std::strlen(text) < size_t(WGDynamicAnimationLoader::kNameSize)) return true;
    zu_report_print((std::string("WGDynamicAnimationLoader: ") + what + " longer than 511 characters refused").c_str());
    return false;
}

}  // namespace

WGDynamicAnimationLoader::WGDynamicAnimationLoader()
    : m_pEntity(nullptr), m_aLoads{}, m_pBuffer(nullptr), m_iBufferCapacity(0), m_bReading(0), m_iFile(-1),
      m_iFileSize(0), m_pAsyncRead(nullptr), m_iCurrentLoad(-1)
{
}

WGDynamicAnimationLoader::~WGDynamicAnimationLoader()
{
    // A read under way is waited for; pending records are simply dropped.
    if (m_bReading) {
        zu_file::asyncstop(m_pAsyncRead);
        m_pAsyncRead = nullptr;
        if (m_iFile >= 0) zu_file::close(m_iFile);
        m_iFile = -1;
        m_bReading = 0;
    }
    if (m_pBuffer) zu_mem_deallocdebug(m_pBuffer, kWGAllocFile, kWGAllocLine);
    m_pBuffer = nullptr;
    m_iBufferCapacity = 0;
}

void WGDynamicAnimationLoader::SetEntity(WGEntity* entity) { m_pEntity = entity; }

int32_t WGDynamicAnimationLoader::LoadAnim(char* fileName, char* name)
{
    if (!fileName || !name) return 0;
    if (!dynamicAnimationLoaderFitsRecord(name, "animation name") ||
        !dynamicAnimationLoaderFitsRecord(fileName, "animation file name"))
        return 0;
    for (const AnimLoadData& load : m_aLoads)
        if (load.m_bPending && std::strcmp(load.m_szAnimName, name) == 0) return 1;
    for (AnimLoadData& load : m_aLoads) {
        if (load.m_bPending) continue;
        std::memcpy(load.m_szAnimName, name, std::strlen(name) + 1);
        std::memcpy(load.m_szFileName, fileName, std::strlen(fileName) + 1);
        load.m_bPending = 1;
        return 1;
    }
    return 0;
}

int32_t WGDynamicAnimationLoader::UnloadAnim(char* name)
{
    // An empty name would read as a free slot: it queues nothing.
    if (!name || !name[0] || !dynamicAnimationLoaderFitsRecord(name, "animation name")) return 0;
    for (zu_string& slot : m_aUnloads) {
        if (slot.getsize() != 0) continue;
        slot = name;
        return 1;
    }
    return 0;
}

int32_t WGDynamicAnimationLoader::Update()
{
    // 1. The read under way: poll it; once complete, hand the file over.
    if (m_bReading) {
        if (zu_file::asyncread(m_pAsyncRead) != 0) return 1;
        AnimLoadData& load = m_aLoads[m_iCurrentLoad];
        // A file that could not be opened (or is empty) reads as empty: no
        // memory file, so the entity's scene load fails and nothing is added.
        const bool installed = m_iFileSize > 0 && m_pBuffer;
        if (installed) zu_filememory::directinstall(load.m_szFileName, m_pBuffer, m_iFileSize);
        if (m_pEntity) m_pEntity->OnAnimationLoaded(&load);
        if (installed) zu_filememory::uninstall(load.m_szFileName);
        zu_file::asyncstop(m_pAsyncRead);
        m_pAsyncRead = nullptr;
        if (m_iFile >= 0) zu_file::close(m_iFile);
        m_iFile = -1;
        m_iFileSize = 0;
        load.m_bPending = 0;
        m_bReading = 0;
        m_iCurrentLoad = -1;
        return 1;
    }

    // 2. One queued unload, lowest slot first. The slot is emptied before
    // the entity deletes, so a deletion that queues another one finds room.
    for (zu_string& slot : m_aUnloads) {
        if (slot.getsize() == 0) continue;
        zu_string name(slot);
        slot.clear();
        if (m_pEntity) m_pEntity->DeleteAnimation(name.getstrbuffer());
        return 1;
    }

    // 3. Start reading the lowest pending record.
    for (int32_t i = 0; i < kMaxLoads; ++i) {
        AnimLoadData& load = m_aLoads[i];
        if (!load.m_bPending) continue;
        m_iCurrentLoad = i;
        m_bReading = 1;
        m_iFileSize = 0;
        m_pAsyncRead = nullptr;
        m_iFile = -1;
        int32_t file = -1;
        if (zu_file::open(load.m_szFileName, &file, ZU_FILE_READ) < 0) return 1;
        m_iFile = file;
        // The size of the file just opened, from its handle: asking by name
        // would resolve the name on the disc a second time, a third of a
        // whole load's time.
        const int32_t size = zu_file_getfilesize(file);
        if (size <= 0) return 1;
        if (!m_pBuffer || m_iBufferCapacity < size) {
            void* grown = m_pBuffer ? zu_mem_reallocdebug(m_pBuffer, uint32_t(size), kWGAllocFile, kWGAllocLine)
                                    : zu_mem_allocdebug(uint32_t(size), kWGAllocFile, kWGAllocLine);
            // Without room the file reads as empty; the old buffer stays.
            if (!grown) return 1;
            m_pBuffer = grown;
            m_iBufferCapacity = size;
        }
        m_iFileSize = size;
        m_pAsyncRead = zu_file::asyncstart(file, size, m_pBuffer, kReadBlock);
        return 1;
    }
    return 1;
}

int32_t WGDynamicAnimationLoader::GetAnimLoaderCnt() const
{
    int32_t n = 0;
    for (const AnimLoadData& load : m_aLoads)
        if (load.m_bPending) ++n;
    return n;
}
