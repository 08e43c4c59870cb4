// The game's four profile slots (0 to 2 saved, 3 the guest, never saved),
// the current one, and the save file "velvra2" on the console's flash memory:
// the records of slots 0, 1 and 2 (QVSaveData.h, 48,984 bytes) inside the
// engine's save-data frame (packing method 0), with the banner "Velvora 2".
//
// After each load and save the save error code tells the menus what went
// wrong: 0 none, 1 not enough free blocks, 2 not enough free files, 3 damaged
// flash data (read from the driver's save status and flash result).
//
// Decisions of this module:
// - A record of the file is checked field by field (QVSaveData.h); a record
//   that fails is not taken: its slot is reset (a new profile, then Init)
//   with a console line naming the slot and the field, and the other slots
//   load. A profile in use whose set pools are sized unlike the advised
//   sets the disc holds gets them sized anew and filled.
// - A save file that exists but does not load (damaged frame, wrong tag,
//   wrong size) is first kept as it is, raw, under the name "velvra2d"
//   before a new file replaces it; when the copy can not be written, the new
//   file is not written either (the profiles are reset, the load answers 0).
// - SaveProfiles answers 0 for a write the driver refused even when the
//   status names no known error (the error code then stays 0).
#pragma once
#include <cstdint>

#include "QVProfile.h"
#include "WGAlloc.h"
#include "zu_singleton.h"

constexpr int32_t kQVProfileSlots = 4;
constexpr int32_t kQVGuestSlot = 3;
constexpr const char* kQVSaveName = "velvra2";
constexpr const char* kQVSaveBackupName = "velvra2d";

// Save error codes.
enum eQVSaveError : int32_t {
    QV_SAVE_OK = 0,
    QV_SAVE_NOBLOCKS = 1,
    QV_SAVE_NOFILES = 2,
    QV_SAVE_DAMAGED = 3,
};

class QVProfileManager : public zu_singleton<QVProfileManager>, public WGAlloc {
public:
    QVProfileManager();
    virtual ~QVProfileManager();

    int Init();
    int InitAllProfiles();
    int SetCurrentProfile(int slot);
    QVProfile* GetCurrentProfile() { return &m_aProfiles[m_iCurrent]; }
    int GetCurrentProfileIndex() const { return m_iCurrent; }
    QVProfile* GetProfile(int index);
    int LoadProfiles();
    int SaveProfiles();
    int GetSaveErrorCode() const { return m_iSaveError; }

    // The save error code that the driver's status gives (0 for none).
    static int ReadPlatformStatus();

    int32_t m_iCurrent;
    QVProfile m_aProfiles[kQVProfileSlots];
    int32_t m_iSaveError;

private:
    void SetBanner();
    void ResetSlot(int slot);
    int KeepDamagedSave();
};

void QVProfileManager_ResetStatics();
