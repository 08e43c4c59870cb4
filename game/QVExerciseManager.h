// The exercise catalogue: every exercise of "config/Exercises/Exercises" (an
// element tree of "Exercise" elements, read through WGData) and six fixed
// breaks (ids -1 to -6), filed in id lists by muscle group and type and in a
// table of 151 slots by id.
//
// The table: slot id for the ids 1 to 150, slot id + 151 for -150 to -1, so
// id k and id k - 151 share a slot and the first filed keeps it. Other ids (0,
// which a missing "id" reads, and those beyond +-150) have no slot:
// AddExercise refuses them with a console line and GetExerciseByIndex answers
// null for them.
//
// One instance (zu_singleton<QVExerciseManager>), made by the application
// after each mini game's install or by its first user, deleted at the
// uninstall. A missing catalogue file leaves the six breaks alone.
#pragma once
#include <cstdint>

#include "QVExercise.h"
#include "WGAlloc.h"
#include "zu_singleton.h"
#include "zu_xarray.h"

using QVIdList = zu_xarraytemplate<int32_t>;

constexpr int32_t kQVExerciseSlots = 151;
constexpr int32_t kQVExerciseMaxId = 150;
// The muscle groups with lists by type, in the order the catalogue keeps them.
constexpr int32_t kQVExerciseGroupLists = 9;
constexpr int32_t kQVExerciseFixedBreaks = 6;

class QVExerciseManager : public zu_singleton<QVExerciseManager>, public WGAlloc {
public:
    // One muscle group's lists: [0] the ids of type 0, [1] those of every
    // other type. The destructor frees both.
    class ExerciseArrays : public WGAlloc {
    public:
        ExerciseArrays();
        ~ExerciseArrays();
        QVIdList* m_pArrays[2];
    };

    // Makes the 20 id lists and loads the catalogue.
    QVExerciseManager();
    // Frees the cardio and break lists, deletes the table's records, then
    // frees the groups' lists.
    virtual ~QVExerciseManager();

    // The file's exercises, then the six breaks.
    void LoadExercises();
    // Files a record (owned from here on success): 0 when its id has no slot
    // or its slot is taken (the record is then not filed and stays the
    // caller's), else 1.
    int32_t AddExercise(QVExercise* exercise);
    QVIdList* GetCardioArray() { return m_pCardioArray; }
    QVIdList* GetBreakArray() { return m_pBreakArray; }
    // Groups 0-6, 8, 9: list [0] for type 0, else list [1]; null for 7, 10,
    // 11 and any other value. The third argument is not used.
    QVIdList* GetExerciseArrayByGroupAndType(eMuscleGroup group, eExerciseType type, int32_t unused = 0);
    // A new list (the caller frees it) of list [1] of the groups 0 to 9
    // without 7, in increasing group order.
    QVIdList* GetStretchExercises();
    // The record of the id's slot; null when empty or when the id has none.
    QVExercise* GetExerciseByIndex(int32_t id);
    // The break that suits the group: shoulders Break3; waist, abdominals and
    // back Break6; chest Break1; thighs, buttocks and calves Break5; any other
    // value Break4.
    QVExercise* GetBreakExercise(eMuscleGroup group);

    // The slot of an id, or -1 when it has none.
    static int32_t SlotOf(int32_t id);

    // Fields, in declared order.
    ExerciseArrays m_aGroupArrays[kQVExerciseGroupLists];  // groups 0, 1, 9, 2, 3, 4, 5, 6, 8
    QVIdList* m_pCardioArray;                               // group 7
    QVIdList* m_pBreakArray;                                // group 11
    QVExercise* m_apExercises[kQVExerciseSlots];
};

// Puts the catalogue back to program start (the single instance deleted).
void QVExerciseManager_ResetStatics();
