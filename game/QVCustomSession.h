// A session the player composes in the menus and keeps in a profile: an id, a
// title and up to 50 catalogue ids (never breaks).
//
// A saved record (inside a profile, which gives its byte layout): plain data,
// no pointers and no virtual operations; its writer puts each field
// big-endian. The fields are public for that writer and its checks.
#pragma once
#include <cstdint>

#include "QVExercise.h"
#include "QVExerciseManager.h"
#include "WGAlloc.h"
#include "zu_xarray.h"

constexpr int32_t kQVCustomSessionTitleSize = 64;  // at most 63 bytes and a 0
constexpr int32_t kQVCustomSessionMaxExercises = 50;

using QVExerciseList = zu_xarraytemplate<QVExercise*>;

class QVCustomSession : public WGAlloc {
public:
    QVCustomSession();  // id -1, no exercise, empty title, every id slot 0

    // The id, no exercise, empty title.
    void Init(int32_t id);
    // No exercise, empty title; the id stays.
    void ReInit();
    // A copy of at most 63 bytes.
    void SetTitle(const char* text);
    char* GetTitle() { return m_szTitle; }
    int32_t GetID() const { return m_iID; }
    int32_t GetExerciseCount() const { return m_iExerciseCount; }
    // The ids of the entries, in order, breaks (negative ids) and null entries
    // dropped, at most 50; returns 1. The title stays.
    int32_t CreateSequence(QVExerciseList* exercises);
    // A new list (the caller frees it, not the records) of the records with
    // the break of the group at every change of muscle group and after every
    // four consecutive exercises of one group, none at its end. Ids without a
    // record are skipped.
    QVExerciseList* GetExerciseArray();
    // A new list (the caller frees it) of the ids in use, in order.
    QVIdList* GetExercisesIndexArray();
    // The id, the count, the title and all 50 id slots of other.
    void Copy(const QVCustomSession& other);

    // Fields, in declared order.
    int32_t m_iID;
    int32_t m_iExerciseCount;
    char m_szTitle[kQVCustomSessionTitleSize];
    int32_t m_aExercises[kQVCustomSessionMaxExercises];

private:
    // The count clamped to 0..50 (a record read from a file may hold anything).
    int32_t UsedCount() const;
};

// The record's size in memory is its size in the save file.
static_assert(sizeof(QVCustomSession) == 272, "QVCustomSession is 272 bytes");
