// The session of the coming or running workout: an ordered list of sequences
// (QVSequence.h) built from a flat list of exercise ids. The builder puts a
// warm-up of three different cardio exercises first and the cardio break
// after it, cuts the list into runs of at most four consecutive exercises of
// one muscle group, each followed by the break that suits its group, and ends
// with a cooling-down of one stretch per muscle group the list worked (four
// to a sequence), unless the first group worked is cardio.
//
// Ids without a catalogue record are skipped, as are the groups without a
// stretch; a sequence index past the list answers null.
//
// One instance (zu_singleton<QVSessionManager>), made by main and deleted at
// shut-down; the summary and the way back to the menu empty it.
#pragma once
#include <cstdint>

#include "QVExerciseManager.h"
#include "QVSequence.h"
#include "WGAlloc.h"
#include "zu_singleton.h"
#include "zu_xarray.h"

class QVSessionManager : public zu_singleton<QVSessionManager>, public WGAlloc {
public:
    QVSessionManager();
    // Deletes every sequence, then frees the list.
    virtual ~QVSessionManager();

    // Replaces the session by one built from the ids (the list stays the
    // caller's); returns 1.
    int32_t CreateSessionFromExercisesList(QVIdList* ids);
    // Deletes every sequence, current sequence index 0; returns 1.
    int32_t DeleteAllSequences();
    int32_t GetSequenceCount();
    // Null when the index is not a sequence's.
    QVSequence* GetCurrentSequence();
    QVSequence* GetSequenceByIndex(int32_t i);
    // Stores i (never refused); returns 1.
    int32_t SetCurrentSequenceIndex(int32_t i);
    int32_t GetCurrentSequenceIndex() const { return m_iCurrentSequence; }
    // The exercise after (before) the current one across sequences; no index
    // moves.
    QVExercise* GetNextExercise();
    QVExercise* GetPreviousExercise();
    // Exercise number i of the session, counted from 0 across every sequence
    // (warm-up and pauses included); null past the last.
    QVExercise* GetIemeExercise(int32_t i);

    // Fields, in declared order.
    int32_t m_iCurrentSequence;
    zu_xarraytemplate<QVSequence*>* m_pSequences;

private:
    QVSequence* AppendSequence();
};

// Puts the session manager back to program start (the single instance deleted).
void QVSessionManager_ResetStatics();
