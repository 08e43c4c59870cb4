/*
 * Holds a short run of catalogue ids and turns them into records on demand. The ids are stored,
 * not the records, so each lookup goes through the catalogue. InsertExercise is the one place here
 * that raises the count, and GetExerciseByIndex is the shared bounds check behind the current,
 * first, next and previous getters.
 */
#include "QVSequence.h"

#include "QVExerciseManager.h"
#include "zu_sys.h"

QVExercise* QVSequence_Record(int32_t id)
{
    QVExerciseManager* catalogue = zu_singleton<QVExerciseManager>::getinstance();
    return catalogue ? catalogue->GetExerciseByIndex(id) : nullptr;
}

QVSequence::QVSequence() : m_iCurrentExercise(0), m_iExerciseCount(0)
{
    for (int32_t& id : m_aExercises) id = kQVSequenceEmptyId;
}

void QVSequence::InsertExercise(QVExercise* e)
{
    if (!e || m_iExerciseCount < 0 || m_iExerciseCount >= kQVSequenceSize) return;
    m_aExercises[m_iExerciseCount++] = e->GetID();
}

int32_t QVSequence::ChooseWarmUpExercises()
{
    QVExerciseManager* catalogue = zu_singleton<QVExerciseManager>::getinstance();
    QVIdList* cardio = catalogue ? catalogue->GetCardioArray() : nullptr;
    const int32_t n = cardio ? cardio->getnbcell() : 0;
    // This test also guarantees that the drawing loop below can end: with fewer than three cells
    // it would never find three different indices.
    if (n < kQVWarmUpCount) {
        // Too few to draw three different ones: all of them.
        for (int32_t i = 0; i < n; ++i) InsertExercise(catalogue->GetExerciseByIndex(*(*cardio)[i]));
        return 1;
    }
    int32_t drawn[kQVWarmUpCount];
    for (int32_t k = 0; k < kQVWarmUpCount; ++k) {
        int32_t j = 0;
        bool again = true;
        while (again) {
            // Draws again until the index differs from the k already drawn. It is list positions
            // that are compared, not ids.
            j = zu_sys::getsegmentrandom(0, n - 1);
            again = false;
            for (int32_t m = 0; m < k; ++m)
                if (drawn[m] == j) again = true;
        }
        drawn[k] = j;
        InsertExercise(catalogue->GetExerciseByIndex(*(*cardio)[j]));
    }
    return 1;
}

void QVSequence::SetCurrentExerciseIndex(int32_t i)
{
    if (i < kQVSequenceSize) m_iCurrentExercise = i;
}

QVExercise* QVSequence::GetCurrentExercise() { return GetExerciseByIndex(m_iCurrentExercise); }

QVExercise* QVSequence::GetFirstExercise() { return GetExerciseByIndex(0); }

QVExercise* QVSequence::GetExerciseByIndex(int32_t i)
{
    if (i < 0 || i >= m_iExerciseCount || i >= kQVSequenceSize) return nullptr;
    return QVSequence_Record(m_aExercises[i]);
}

bool QVSequence::IsPauseSequence() const
{
    // Id 0 or above is a real exercise. An empty slot is negative too, so a new sequence passes.
    if (m_aExercises[0] >= 0) return false;
    for (int32_t i = 1; i < kQVSequenceSize; ++i)
        if (m_aExercises[i] != kQVSequenceEmptyId) return false;
    return true;
}

QVExercise* QVSequence::GetNextExercise() { return GetExerciseByIndex(m_iCurrentExercise + 1); }

QVExercise* QVSequence::GetPreviousExercise()
{
    // Index 0 has nothing before it within this sequence; QVSessionManager looks in the sequence
    // before when it gets null.
    if (m_iCurrentExercise <= 0) return nullptr;
    return GetExerciseByIndex(m_iCurrentExercise - 1);
}
