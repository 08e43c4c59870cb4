// The advised sets: fixed sets of four exercises, filed by what they work
// (cardio, stretching or one of nine muscle groups) and by level, at most 8
// for each type and level, read once from "config/Exercises/AdvisedExercisesList"
// (an element tree Category "type" / Level "difficulty" / ExerciseSet "num",
// "exo0".."exo3", each attribute read as text). The menus draw sets at random,
// the profile's planner copies the sets it draws.
//
// Loading stops (answering 0) at a type outside 0..10, a difficulty outside
// 0..2 or a ninth set of one type and level; what came before stays. A type
// and level met a second time is skipped with a console line, so that its
// sets never overwrite the first ones. A type and level without sets (or out
// of range) draws null.
//
// One instance (zu_singleton<QVAdvisedExercise>), made by main and deleted at
// shut-down.
#pragma once
#include <cstdint>

#include "WGAlloc.h"
#include "zu_singleton.h"

// What a set works: 0 cardio, 1 stretching, then the muscle groups other than
// cardio in increasing order (type = group + 2 up to the abdominals, group + 1
// for back and calves).
enum eAdvisedType : int32_t {
    ADVISED_CARDIO = 0,
    ADVISED_STRETCHING = 1,
    ADVISED_SHOULDERS = 2,
    ADVISED_ARMS = 3,
    ADVISED_WAIST = 4,
    ADVISED_CHEST = 5,
    ADVISED_THIGHS = 6,
    ADVISED_BUTTOCKS = 7,
    ADVISED_ABDOMINALS = 8,
    ADVISED_BACK = 9,
    ADVISED_CALVES = 10,
};

enum eLevel : int32_t {
    LEVEL_BEGINNER = 0,
    LEVEL_INTERMEDIATE = 1,
    LEVEL_ADVANCED = 2,
};

constexpr int32_t kQVAdvisedTypeCount = 11;
constexpr int32_t kQVAdvisedLevelCount = 3;
constexpr int32_t kQVAdvisedMaxSets = 8;
constexpr int32_t kQVAdvisedSetSize = 4;

// One set. A saved record (the profile's planned sets): plain data, no
// pointers; in the save file 20 bytes, the number, three filler bytes written
// 0, the four ids big-endian.
struct AdvisedExercise {
    uint8_t m_uNumber;                         // the file's "num", low 8 bits
    int32_t m_aExerciseIds[kQVAdvisedSetSize]; // catalogue ids in playing order
};

static_assert(sizeof(AdvisedExercise) == 20, "AdvisedExercise is 20 bytes");

class QVAdvisedExercise : public zu_singleton<QVAdvisedExercise>, public WGAlloc {
public:
    // Every set zero, then LoadExercisesSets.
    QVAdvisedExercise();
    virtual ~QVAdvisedExercise();

    // Reads the file: 1 when the whole file was read, 0 when it is missing or
    // loading stopped early.
    int32_t LoadExercisesSets();
    // A set of that type and level drawn uniformly (zu_sys::getsegmentrandom);
    // null when there is none.
    AdvisedExercise* GetRandomAdvExercise(eAdvisedType type, eLevel level);
    // Set i of that type and level; null when i is not below the count.
    AdvisedExercise* GetAdvExercise(eAdvisedType type, eLevel level, int32_t i);
    // The sets read for that type and level (0 out of range).
    int32_t Count(eAdvisedType type, eLevel level) const;

    // Fields, in declared order.
    AdvisedExercise m_aSets[kQVAdvisedTypeCount][kQVAdvisedLevelCount][kQVAdvisedMaxSets];
    int32_t m_aCounts[kQVAdvisedTypeCount][kQVAdvisedLevelCount];
};

// Puts the advised sets back to program start (the single instance deleted).
void QVAdvisedExercise_ResetStatics();
