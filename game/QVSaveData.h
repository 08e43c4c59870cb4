// The save file's content: the records of profile slots 0, 1 and 2, in this
// order, kQVProfileRecordSize bytes each, with no header of their own. A
// record is written and read field by field, every number big-endian, wide
// texts as UTF-16 units; type words and pads are written 0 and never read.
//
// Record of a profile (offsets in bytes):
//      0 used flag (int32, 0 or 1)         4 name (10 UTF-16 units)
//     24 sex (int32, 0 or 1)              28 avatar (int32, 0 to 2)
//     32 goal (int32, 0 to 2)             36 age, height, weight, clothes (uint8 each)
//     40 language (int32, 0 to 10)        44 automatic camera flag (int32, 0 or 1)
//     48 camera chosen flag (int32)       52 camera position (int32, 0 to 8)
//     56 sports score (uint8), 3 pad      60 10 custom sessions (272 bytes each)
//   2780 custom session count (uint8, 0 to 10), 3 pad
//   2784 200 history elements (64 bytes each)
//  15584 ring start (uint8, 0 to 199)  15585 ring count (uint8, 0 to 200), 2 pad
//  15588 creation date (44)            15632 planning date (44)
//  15676 cycle position (int32, 0 to 3) 15680 today's advice done (int32, 0 or 1)
//  15684 previous advised type (int32, -1 to 10)
//  15688 type pool (16)                15704 33 set pools (16 each)
//  16232 4 planned sets (20 each)      16312 4 planned types (int32, 0 to 10)
// Custom session: 0 id (int32, -1 or above), 4 count (int32, 0 to 50),
//   8 title (64 bytes, zero-terminated), 72 50 exercise ids (int32; the
//   first count of them 1 to 150).
// History element: 0 recommended flag (uint8, 0 or 1), 1 pad, 4 date, 48
//   minutes (uint8), 49 pad, 52 calories (int32, 0 or above), 56 five
//   classes (uint8: the tiers 0 to 3 and 0 to 3, then 0, 0 to 4 and the
//   grade 0 to 8), 61 pad.
// Date: 0 type word, 4 ten int32 calendar fields (seconds, minutes, hours,
//   day, month 0 to 11, year 1900 to 2099, weekday, day of year, ms, us),
//   each in range and consistent with the others.
// Small set: 0 type word, 4 size (int32, 0 to 64), 8 count (int32), 12 mask
//   (uint32): no member at or above the size, the count that of the mask.
// Advised set: 0 number (uint8), 1 pad, 4 four exercise ids (int32, 0 to 150).
// Only the elements inside the ring are checked; the others are kept as
// they are read.
#pragma once
#include <cstdint>

#include "QVProfile.h"

// Offsets of the profile record's fields.
namespace QVRecord {
constexpr int32_t kUsed = 0;
constexpr int32_t kName = 4;
constexpr int32_t kSex = 24;
constexpr int32_t kAvatar = 28;
constexpr int32_t kGoal = 32;
constexpr int32_t kAge = 36;
constexpr int32_t kHeight = 37;
constexpr int32_t kWeight = 38;
constexpr int32_t kClothes = 39;
constexpr int32_t kLanguage = 40;
constexpr int32_t kCameraAuto = 44;
constexpr int32_t kCameraSet = 48;
constexpr int32_t kCameraPosition = 52;
constexpr int32_t kSports = 56;
constexpr int32_t kSessions = 60;
constexpr int32_t kSessionSize = 272;
constexpr int32_t kSessionCount = 2780;
constexpr int32_t kHistory = 2784;
constexpr int32_t kHistoryElementSize = 64;
constexpr int32_t kRingStart = 15584;
constexpr int32_t kRingCount = 15585;
constexpr int32_t kCreationDate = 15588;
constexpr int32_t kPlanningDate = 15632;
constexpr int32_t kDateSize = 44;
constexpr int32_t kCycle = 15676;
constexpr int32_t kTodayDone = 15680;
constexpr int32_t kPreviousType = 15684;
constexpr int32_t kTypePool = 15688;
constexpr int32_t kSetPools = 15704;
constexpr int32_t kIntSetSize = 16;
constexpr int32_t kPlannedSets = 16232;
constexpr int32_t kAdvisedSetSize = 20;
constexpr int32_t kPlannedTypes = 16312;
constexpr int32_t kSize = kQVProfileRecordSize;
}  // namespace QVRecord

class QVSaveData {
public:
    static constexpr int32_t kProfiles = 3;
    static constexpr int32_t kSize = kProfiles * kQVProfileRecordSize;  // 48,984 bytes

    // Writes the record of a profile into kQVProfileRecordSize bytes.
    static void WriteProfile(const QVProfile& profile, uint8_t* record);
    // Reads a record into a profile. Null when every field passed its check
    // (the profile then holds the record); otherwise the name of the first
    // field that failed, and the profile is left as it was.
    static const char* ReadProfile(const uint8_t* record, QVProfile& profile);
};
