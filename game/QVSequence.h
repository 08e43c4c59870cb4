// One sequence of a fitness session (QVSessionManager.h): up to four catalogue
// ids played in order, filled from the front; -111 marks an empty slot. A
// pause sequence holds one break (a negative id) and nothing else; a new,
// empty sequence passes the same test. Records come from the catalogue's
// single instance (QVExerciseManager), made on first use.
#pragma once
#include <cstdint>

#include "QVExercise.h"
#include "WGAlloc.h"

constexpr int32_t kQVSequenceSize = 4;
constexpr int32_t kQVSequenceEmptyId = -111;
// Cardio exercises the warm-up draws.
constexpr int32_t kQVWarmUpCount = 3;

class QVSequence : public WGAlloc {
public:
    QVSequence();  // four empty slots, current index 0, count 0

    // Appends e's id when e is not null and the count is below 4.
    void InsertExercise(QVExercise* e);
    // Appends three different cardio exercises of the catalogue drawn at
    // random, or every cardio exercise in list order when it has fewer than
    // three. Returns 1.
    int32_t ChooseWarmUpExercises();
    // Indices of 4 and above are ignored.
    void SetCurrentExerciseIndex(int32_t i);
    int32_t GetCurrentExerciseIndex() const { return m_iCurrentExercise; }
    // The record at the current index; null when it is not below the count.
    QVExercise* GetCurrentExercise();
    QVExercise* GetFirstExercise();
    int32_t GetExerciseCnt() const { return m_iExerciseCount; }
    // The record of id i; null when i is not in 0..count - 1.
    QVExercise* GetExerciseByIndex(int32_t i);
    bool IsFilled() const { return m_iExerciseCount == kQVSequenceSize; }
    // First id negative, the other three empty.
    bool IsPauseSequence() const;
    // The record after (before) the current one, null past the ends; the
    // index does not move.
    QVExercise* GetNextExercise();
    QVExercise* GetPreviousExercise();

    // Fields, in declared order.
    int32_t m_aExercises[kQVSequenceSize];
    int32_t m_iCurrentExercise;
    int32_t m_iExerciseCount;
};

// The catalogue's record of an id (the catalogue made on first use).
QVExercise* QVSequence_Record(int32_t id);
