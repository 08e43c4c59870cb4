/*
 * Holds the profile slots and moves the saved ones between memory and the console's flash.
 * SaveProfiles lays the records end to end in one buffer, writes the file and then the banner;
 * LoadProfiles goes the other way and falls back to fresh profiles and a new file when the stored
 * one does not load. Both turn the driver's state into the save error code through
 * ReadPlatformStatus. Init clears the slots in memory, so it has to come before LoadProfiles.
 */
#include "QVProfileManager.h"

#include <string>

#include "QVAdvisedExercise.h"
#include "QVException.h"
#include "QVSaveData.h"
#include "zu_driver.h"
#include "zu_driveroption.h"
#include "zu_file.h"
#include "zu_mem.h"
#include "zu_report.h"

namespace {

constexpr const char* kQVProfileManagerSource = "QVProfileManager";
constexpr char16_t kQVProfileManagerTitle[] = u"Velvora 2";
constexpr char16_t kQVProfileManagerSubtitle[] = u"";
constexpr int32_t kQVProfileManagerIcons = 8;
constexpr int32_t kQVProfileManagerMethod = 0;

// The driver's save status and flash results that the manager reads.
constexpr int32_t kQVStatusNoBlocks = 3;
constexpr int32_t kQVStatusNoFiles = 4;
constexpr int32_t kQVFlashAuthentication = -15;
constexpr int32_t kQVFlashEccCrit = -5;

void QVProfileManagerSay(const std::string& line) { zu_report_print(("QVProfileManager: " + line).c_str()); }

// A profile in use whose set pools are sized unlike the advised sets of the
// disc gets them sized anew and filled (the type pool alike, with its nine
// muscle types).
void QVProfileManagerRefillPools(QVProfile& profile)
{
    // An unused profile gets its pools from InitPlanning once it is marked used.
    if (!profile.GetIsUsed()) return;
    if (profile.m_oTypePool.GetSize() != kQVMuscleTypes) {
        profile.m_oTypePool.SetSize(kQVMuscleTypes);
        profile.m_oTypePool.Fill();
    }
    QVAdvisedExercise* sets = zu_singleton<QVAdvisedExercise>::getinstance();
    for (int type = 0; type < kQVAdvisedTypeCount; ++type)
        for (int level = 0; level < kQVAdvisedLevelCount; ++level) {
            QVIntSet& pool = profile.m_aSetPools[type * kQVAdvisedLevelCount + level];
            const int count = sets->Count(eAdvisedType(type), eLevel(level));
            // A pool of the right size is kept as loaded, so sets drawn before the save stay out
            // until the pool is refilled.
            if (pool.GetSize() == count) continue;
            pool.SetSize(count);
            pool.Fill();
        }
}

}  // namespace

QVProfileManager::QVProfileManager() : m_iCurrent(0), m_iSaveError(QV_SAVE_OK) {}

QVProfileManager::~QVProfileManager() {}

int QVProfileManager::Init()
{
    InitAllProfiles();
    m_iCurrent = kQVGuestSlot;
    QVProfile& guest = m_aProfiles[kQVGuestSlot];
    if (guest.GetIsUsed()) {
        zu_singleton<WGLocales>::getinstance()->SetLanguage(guest.GetLanguage());
        guest.InitLoad();
    }
    return 1;
}

int QVProfileManager::InitAllProfiles()
{
    for (QVProfile& profile : m_aProfiles) profile.Init();
    return 1;
}

// Choosing a used profile also brings it up to today: InitLoad cuts history dated in the future
// and moves the planner on. An unused slot becomes current too and answers 1.
int QVProfileManager::SetCurrentProfile(int slot)
{
    if (slot < 0 || slot >= kQVProfileSlots) return 0;
    m_iCurrent = slot;
    QVProfile& profile = m_aProfiles[slot];
    if (profile.GetIsUsed()) {
        zu_singleton<WGLocales>::getinstance()->SetLanguage(profile.GetLanguage());
        profile.InitLoad();
    }
    return 1;
}

QVProfile* QVProfileManager::GetProfile(int index)
{
    if (index < 0 || index >= kQVProfileSlots)
        throw QVException("Not a valid profile ID used in 'GetProfile' !", kQVProfileManagerSource, __LINE__);
    return &m_aProfiles[index];
}

int QVProfileManager::ReadPlatformStatus()
{
    // The save status is asked first, so a lack of space wins over a damaged flash result; codes
    // not listed here count as no error.
    const int32_t status = zu_driver::extgetint(ZU_OPTION_SAVEERRORKIND);
    if (status == kQVStatusNoBlocks) return QV_SAVE_NOBLOCKS;
    if (status == kQVStatusNoFiles) return QV_SAVE_NOFILES;
    const int32_t result = zu_driver::extgetint(ZU_OPTION_FLASHRESULT);
    if (result == kQVFlashAuthentication || result == kQVFlashEccCrit) return QV_SAVE_DAMAGED;
    return QV_SAVE_OK;
}

void QVProfileManager::SetBanner()
{
    zu_driver::extsetvoid(ZU_OPTION_BANNERTITLE, const_cast<char16_t*>(kQVProfileManagerTitle));
    zu_driver::extsetvoid(ZU_OPTION_BANNERSUBTITLE, const_cast<char16_t*>(kQVProfileManagerSubtitle));
    zu_driver::extsetint(ZU_OPTION_BANNERICONS, kQVProfileManagerIcons);
}

void QVProfileManager::ResetSlot(int slot)
{
    // Init alone would keep the avatar and the planner's fields, and ReadProfile works on the slot
    // itself, so a new object replaces it first.
    m_aProfiles[slot] = QVProfile();
    m_aProfiles[slot].Init();
}

int QVProfileManager::SaveProfiles()
{
    auto* content = static_cast<uint8_t*>(
        zu_mem_allocdebug(static_cast<uint32_t>(QVSaveData::kSize), kQVProfileManagerSource, __LINE__));
    // Without a buffer nothing is written and the error code keeps its former value.
    if (!content) return 0;
    // Records stand at multiples of 16,328 bytes: slot 1 at 16,328, slot 2 at 32,656. The guest
    // slot has no place in the file.
    for (int slot = 0; slot < QVSaveData::kProfiles; ++slot)
        QVSaveData::WriteProfile(m_aProfiles[slot], content + slot * kQVProfileRecordSize);
    const int32_t written = zu_file::memorycardsave(kQVSaveName, content, QVSaveData::kSize, kQVProfileManagerMethod);
    zu_mem_deallocdebug(content, kQVProfileManagerSource, __LINE__);
    int error = ReadPlatformStatus();
    if (error != QV_SAVE_OK || written != ZU_SAVE_DONE) {
        m_iSaveError = error;
        return 0;
    }
    SetBanner();
    zu_driver::extrun(ZU_OPTION_SAVEBANNER);
    error = ReadPlatformStatus();
    if (error != QV_SAVE_OK) {
        m_iSaveError = error;
        return 0;
    }
    m_iSaveError = QV_SAVE_OK;
    return 1;
}

// Answers whether the caller may write a new save: 1 after a copy or with nothing to copy, 0 when
// the copy could not be written. It calls the driver directly instead of zu_file, so the bytes are
// copied with their frame.
int QVProfileManager::KeepDamagedSave()
{
    void* raw = nullptr;
    int32_t length = 0;
    const int32_t r = zu_driver_memorycardload(kQVSaveName, &raw, &length);
    if (r != ZU_SAVE_DONE || !raw || length <= 0) {
        if (raw) zu_mem_deallocdebug(raw, kQVProfileManagerSource, __LINE__);
        return 1;  // nothing stored to keep
    }
    const int32_t written = zu_driver_memorycardsave(kQVSaveBackupName, raw, length);
    zu_mem_deallocdebug(raw, kQVProfileManagerSource, __LINE__);
    if (written != ZU_SAVE_DONE) {
        QVProfileManagerSay(std::string("the save \"") + kQVSaveName + "\" could not be kept as \"" +
                            kQVSaveBackupName + "\": it is left as it is");
        return 0;
    }
    QVProfileManagerSay(std::string("the save \"") + kQVSaveName + "\" does not load: kept as \"" +
                        kQVSaveBackupName + "\"");
    return 1;
}

int QVProfileManager::LoadProfiles()
{
    SetBanner();
    zu_driver::extrun(ZU_OPTION_CHECKBANNER);
    int error = ReadPlatformStatus();
    // A driver error here leaves the stored file alone and still answers 1; the caller learns of
    // it from GetSaveErrorCode.
    if (error != QV_SAVE_OK) {
        m_iSaveError = error;
        InitAllProfiles();
        return 1;
    }
    void* content = nullptr;
    int32_t size = 0;
    const int32_t r = zu_file::memorycardload(kQVSaveName, &content, &size);
    // The size must match exactly, because the loop steps through fixed record places.
    if (r == ZU_SAVE_DONE && size == QVSaveData::kSize) {
        const auto* records = static_cast<const uint8_t*>(content);
        for (int slot = 0; slot < QVSaveData::kProfiles; ++slot) {
            const char* failed = QVSaveData::ReadProfile(records + slot * kQVProfileRecordSize, m_aProfiles[slot]);
            if (failed) {
                QVProfileManagerSay("slot " + std::to_string(slot) + ": field \"" + failed +
                                    "\" is not valid: the profile is reset");
                ResetSlot(slot);
            } else {
                QVProfileManagerRefillPools(m_aProfiles[slot]);
            }
        }
        zu_mem_deallocdebug(content, kQVProfileManagerSource, __LINE__);
        return 1;
    }
    m_iSaveError = QV_SAVE_OK;
    if (content) zu_mem_deallocdebug(content, kQVProfileManagerSource, __LINE__);
    // With a driver error the file is neither copied nor replaced; without one, the steps below
    // make a new file.
    error = ReadPlatformStatus();
    if (error != QV_SAVE_OK) {
        m_iSaveError = error;
        InitAllProfiles();
        return 1;
    }
    // The copy has to come first: SaveProfiles at the end writes under the name of the file being
    // kept.
    const int kept = KeepDamagedSave();
    InitAllProfiles();
    if (!kept) {
        m_iSaveError = ReadPlatformStatus();
        return 0;
    }
    // The answer and the error code are now those of the save, which writes three unused profiles.
    return SaveProfiles();
}

// Pointers from GetProfile and GetCurrentProfile lead into the instance and must not be used after
// this.
void QVProfileManager_ResetStatics() { QVProfileManager::deleteinstance(); }
