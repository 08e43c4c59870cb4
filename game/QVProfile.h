// One player: name, body, goal, language, camera choice, up to ten custom
// sessions, the fitness history (a ring of the 200 most recent workouts) and
// the advice planner that proposes a kind of workout for each day of a
// four-day cycle and keeps the four advised sets of the next one ready.
//
// The profile is saved whole as one record of kQVProfileRecordSize bytes
// (QVSaveData.h writes and reads it field by field, big-endian); in memory it
// is an ordinary object (its dates and sets are the framework's and the
// game's classes).
//
// Decisions of this module:
// - The name is cut at 9 UTF-16 units, a custom session's title at 63 bytes;
//   InsertCustomSession with ten sessions, and any indexed operation outside
//   0 to 9, changes nothing (the insert answers -1, the others 0).
// - The planner counts calendar days (year, month, day) between two moments,
//   never 24-hour spans: a check at 23:00 and one at 08:00 the next day are
//   one day apart.
// - The type recorded by a finished workout follows the advised types of the
//   sets: group + 2 for groups 0 to 6, 0 for cardio (7), group + 1 for back
//   and calves (8, 9); any other group keeps the previous type.
// - A set pool of a type and level without sets draws nothing: the nearest
//   level of that type with sets is drawn from instead (the lower one first
//   on a tie), and with none the planned set is left empty (all zero).
#pragma once
#include <cstdint>

#include "QVAdvisedExercise.h"
#include "QVCookieManager.h"
#include "QVIntSet.h"
#include "QVCustomSession.h"
#include "WGAlloc.h"
#include "WGDate.h"
#include "WGLocales.h"
#include "zu_xarray.h"

class QVTrainee;

// Record sizes (every field of the record has a fixed size and place; the
// offsets are QVSaveData.h's).
constexpr int32_t kQVProfileRecordSize = 16328;
constexpr int32_t kQVNameUnits = 10;           // 9 characters and the terminator
constexpr int32_t kQVCustomSessions = 10;
constexpr int32_t kQVHistorySize = 200;
constexpr int32_t kQVPlannedSets = 4;
constexpr int32_t kQVPlanningCycle = 4;
constexpr int32_t kQVSetPools = kQVAdvisedTypeCount * kQVAdvisedLevelCount;
constexpr int32_t kQVMuscleTypes = 9;         // advised types 2 to 10 in the type pool
constexpr int32_t kQVResultClasses = 5;
constexpr int32_t kQVCameraPositions = 9;

// Kinds of planned workout.
enum eQVPlanKind : int32_t {
    QV_PLAN_MUSCLE = 0,
    QV_PLAN_CARDIO = 1,
    QV_PLAN_REST = 2,
    QV_PLAN_STRETCH = 3,
};

// One finished workout.
class QVHistoryElement : public WGAlloc {
public:
    QVHistoryElement();

    uint8_t m_bRecommended;  // 1: the workout followed the day's advice
    WGDate m_oDate;
    uint8_t m_iDuration;     // minutes
    int32_t m_iCalories;
    uint8_t m_aClasses[kQVResultClasses];
};

class QVProfile : public WGAlloc {
public:
    QVProfile();
    QVProfile(const QVProfile& other) = default;
    QVProfile& operator=(const QVProfile& other) = default;

    // Identity and body.
    void Init();
    int GetIsUsed() const { return m_bUsed; }
    void SetIsUsed(int used);
    int GetSex() const { return m_iSex; }
    int GetAvatar() const { return m_iAvatar; }
    int GetClothes() const { return m_iClothes; }
    int GetGoalType() const { return m_iGoal; }
    int GetAge() const { return m_iAge; }
    int GetHeight() const { return m_iHeight; }
    int GetWeight() const { return m_iWeight; }
    int GetSports() const { return m_iSports; }
    char16_t* GetName() { return m_wName; }
    eLanguage GetLanguage() const;
    void SetLanguage(eLanguage language) { m_eLanguage = language; }
    int GetCameraPosition() const { return m_iCameraPosition; }
    void SetCameraPosition(int position);
    int IsCameraPositionSet() const { return m_bCameraPositionSet; }
    int IsCameraAuto() const { return m_bCameraAuto; }
    static int CalculateLevel(int height, int weight, int sports, int age);
    static int CalculateGoal(int height, int weight, int sports, int age);
    void SaveToCookie() const;
    void LoadFromCookie();
    QVTrainee* CreateEntity() const;
    QVTrainee* CreateEntityMirror() const;
    QVTrainee* CreateEntityDance() const;
    WGDate* GetCreationDate() { return &m_oCreationDate; }

    // Custom sessions.
    int InsertCustomSession(const QVCustomSession& session);
    QVCustomSession* GetIndexedCustomSession(int i);
    int GetCustomSessionCount() const { return m_iCustomSessionCount; }
    int SetIndexedSessionTitle(const char* title, int i);
    int ReInitIndexedSession(int i);
    int IndexedCustomSessionCreateSequence(int i, QVExerciseList* exercises);
    int DeleteIndexedCustomSession(int i);

    // History (QVProfile_History.cpp).
    void SaveFitnessHistory(QVHistoryElement& element, int group);
    void GetHistoryElement(const WGDate& from, const WGDate& to, int month,
                           zu_xarraytemplate<QVHistoryElement*>* out) const;
    // The same, the copies made in the last of `*spareCount` spare elements
    // first (taken off the count), new ones past them.
    void GetHistoryElement(const WGDate& from, const WGDate& to, int month,
                           zu_xarraytemplate<QVHistoryElement*>* out, QVHistoryElement** spare,
                           int* spareCount) const;
    int GetHistoryElementType(const WGDate& day) const;
    int GetHistoryCount() const { return m_iHistoryCount; }
    int GetHistoryStart() const { return m_iHistoryStart; }
    // Element i of the ring counted from the oldest (null past the count).
    const QVHistoryElement* GetHistoryAt(int i) const;
    void InitLoad();

    // Planner (QVProfile_History.cpp).
    void InitPlanning();
    void CheckPlanning();
    void SelectPlannedSession();
    int GetPlanningExType(const WGDate& day) const;
    // The plan of the day `days` calendar days after today (as
    // GetPlanningExType of that day, without making its date).
    int GetPlanningExTypeInDays(int days) const { return PlanKindFromDays(days); }
    int GetFuturePlanningExType() const;
    int HasDoneTodayRecom() const { return m_bTodayDone; }
    int FirstConnect() const { return m_iPreviousType == -1 ? 1 : 0; }
    int GetPreviousExType() const { return m_iPreviousType; }
    int GetPlanningCycle() const { return m_iPlanningCycle; }
    const WGDate& GetPlanningDate() const { return m_oPlanningDate; }
    AdvisedExercise* GetNextAdviseEx(int i);
    int GetNextAdvExType(int i) const;

    // The record's fields, in record order (QVSaveData.h).
    int32_t m_bUsed;
    char16_t m_wName[kQVNameUnits];
    int32_t m_iSex;
    int32_t m_iAvatar;
    int32_t m_iGoal;
    uint8_t m_iAge;
    uint8_t m_iHeight;
    uint8_t m_iWeight;
    uint8_t m_iClothes;
    eLanguage m_eLanguage;
    int32_t m_bCameraAuto;
    int32_t m_bCameraPositionSet;
    int32_t m_iCameraPosition;
    uint8_t m_iSports;
    QVCustomSession m_aCustomSessions[kQVCustomSessions];
    uint8_t m_iCustomSessionCount;
    QVHistoryElement m_aHistory[kQVHistorySize];
    uint8_t m_iHistoryStart;
    uint8_t m_iHistoryCount;
    WGDate m_oCreationDate;
    WGDate m_oPlanningDate;
    int32_t m_iPlanningCycle;
    int32_t m_bTodayDone;
    int32_t m_iPreviousType;
    QVIntSet m_oTypePool;
    QVIntSet m_aSetPools[kQVSetPools];
    AdvisedExercise m_aPlannedSets[kQVPlannedSets];
    int32_t m_aPlannedTypes[kQVPlannedSets];

private:
    QVTrainee* CreateTrainee(int variant) const;
    int DrawSet(int type, int level, AdvisedExercise* out);
    int PlanKindFromDays(int days) const;
};

// The number of calendar days from the day of a to the day of b (year, month
// and day only; negative when b's day is earlier).
int QVProfile_CalendarDays(const WGDate& a, const WGDate& b);

void QVProfile_ResetStatics();
