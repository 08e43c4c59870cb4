// The profile's fitness history and advice planner (QVProfile.h).
#include "QVProfile.h"

#include <cstdint>
#include <initializer_list>

#include "zu_singleton.h"

namespace {

constexpr const char* kQVHistoryFollowRecom = "FollowRecom";

// Muscle groups (the catalogue's): cardio, and the last group with a type.
constexpr int kQVHistoryCardioGroup = 7;
constexpr int kQVHistoryLastGroup = 9;

// Day order by year, month and day only.
int QVHistoryCompareDays(const WGDate& a, const WGDate& b) { return a.Compare(b); }

// The sign of QVHistoryCompareDays, worked out in place (the week list's
// scan compares every record twice).
inline int QVHistoryDayOrder(const WGDate& a, const WGDate& b)
{
    const zu_tcalendar& x = a.m_Time;
    const zu_tcalendar& y = b.m_Time;
    if (x.year != y.year) return x.year < y.year ? -1 : 1;
    if (x.month != y.month) return x.month < y.month ? -1 : 1;
    return x.day < y.day ? -1 : x.day > y.day ? 1 : 0;
}

// The % operator keeps the sign, so the sum is brought back into 0 to 3: -1 gives 3, 6 gives 2.
// Callers add in 64 bits, so a large day count can not overflow.
int QVHistoryMod4(int64_t value) { return int(((value % kQVPlanningCycle) + kQVPlanningCycle) % kQVPlanningCycle); }

// Now moved by a number of days.
WGDate QVHistoryToday(int days)
{
    WGDate day;
    if (days) day.AddDays(days);
    return day;
}

}  // namespace

int QVProfile_CalendarDays(const WGDate& a, const WGDate& b)
{
    const WGDate dayA(a.GetYear(), a.GetMonth(), a.GetDay());
    const WGDate dayB(b.GetYear(), b.GetMonth(), b.GetDay());
    return dayB.GetDeltaDays(dayA);
}

// ---- history ----

void QVProfile::SaveFitnessHistory(QVHistoryElement& element, int group)
{
    // Cardio, group 7, sits between the muscle groups but has type 0, so the groups past it shift
    // by one less: 6 gives 8, 8 gives 9.
    if (group >= 0 && group < kQVHistoryCardioGroup) m_iPreviousType = group + 2;
    else if (group == kQVHistoryCardioGroup) m_iPreviousType = 0;
    else if (group > kQVHistoryCardioGroup && group <= kQVHistoryLastGroup) m_iPreviousType = group + 1;

    // A workout on a rest day takes the place of the next training day: from 1 the cycle moves to
    // 2, tomorrow is 3, a rest day, and the day after is 0.
    if (GetPlanningExType(WGDate()) == QV_PLAN_REST) {
        m_bTodayDone = 1;
        m_iPlanningCycle = QVHistoryMod4(int64_t(m_iPlanningCycle) + 1);
    } else if (m_bTodayDone == 1) {
        // Another workout on a day already done uses up the following training day: from 0 the
        // cycle goes to 2, and two days on it is 0 again.
        m_iPlanningCycle = QVHistoryMod4(int64_t(m_iPlanningCycle) + 2);
    }
    if (zu_singleton<QVCookieManager>::getinstance()->GetPropertyBool(kQVHistoryFollowRecom)) {
        element.m_bRecommended = 1;
        m_bTodayDone = 1;
    } else {
        element.m_bRecommended = 0;
    }
    // Needs the cycle and the done flag in their final state, since they decide for which day the
    // sets are drawn.
    SelectPlannedSession();
    element.m_oDate = WGDate();

    if (m_iHistoryCount > 0) {
        const QVHistoryElement* newest = GetHistoryAt(m_iHistoryCount - 1);
        // A record dated before the newest day is not stored. This keeps the ring in day order, on
        // which the early stop in GetHistoryElement and the cut in InitLoad rely.
        if (QVHistoryCompareDays(element.m_oDate, newest->m_oDate) < 0) return;
    }
    QVHistoryElement* slot;
    if (m_iHistoryCount < kQVHistorySize) {
        // After a cut in InitLoad the start can be past 0 with the ring not full: start 150 and
        // count 60 give slot 10.
        slot = &m_aHistory[(m_iHistoryStart + m_iHistoryCount) % kQVHistorySize];
        ++m_iHistoryCount;
    } else {
        // A full ring gives up its oldest element: with start 0, slot 0 is overwritten and slot 1
        // becomes the oldest.
        slot = &m_aHistory[m_iHistoryStart];
        m_iHistoryStart = uint8_t((m_iHistoryStart + 1) % kQVHistorySize);
    }
    slot->m_bRecommended = element.m_bRecommended;
    slot->m_oDate = element.m_oDate;
    slot->m_iDuration = element.m_iDuration;
    slot->m_iCalories = element.m_iCalories;
    for (int i = 0; i < kQVResultClasses; ++i) slot->m_aClasses[i] = element.m_aClasses[i];
}

const QVHistoryElement* QVProfile::GetHistoryAt(int i) const
{
    if (i < 0 || i >= m_iHistoryCount) return nullptr;
    return &m_aHistory[(m_iHistoryStart + i) % kQVHistorySize];
}

void QVProfile::GetHistoryElement(const WGDate& from, const WGDate& to, int month,
                                  zu_xarraytemplate<QVHistoryElement*>* out) const
{
    GetHistoryElement(from, to, month, out, nullptr, nullptr);
}

void QVProfile::GetHistoryElement(const WGDate& from, const WGDate& to, int month,
                                  zu_xarraytemplate<QVHistoryElement*>* out, QVHistoryElement** spare,
                                  int* spareCount) const
{
    if (!out) return;
    bool inside = false;
    // The ring in GetHistoryAt's order, its slot stepped without a division;
    // the range's dates read once.
    const WGDate first = from, end = to;
    for (int i = 0, slot = m_iHistoryStart % kQVHistorySize; i < m_iHistoryCount;
         ++i, slot = slot + 1 == kQVHistorySize ? 0 : slot + 1) {
        const QVHistoryElement* element = &m_aHistory[slot];
        const WGDate& date = element->m_oDate;
        // The range takes in its first day and leaves out its end. For 29 January to 5 February
        // and month 2, the list gets 1 to 4 February.
        const bool inRange = QVHistoryDayOrder(date, first) >= 0 && QVHistoryDayOrder(date, end) < 0;
        if (!inRange) {
            // Days do not fall along the ring, so nothing after the range can match.
            if (inside) break;
            continue;
        }
        inside = true;
        if (date.GetMonth() != month) continue;
        if (spare && spareCount && *spareCount > 0) {
            // Spares are used from the end: a count of 2 gives spare[1], then spare[0], then new
            // elements. The list holds copies, so a later workout can not change them.
            QVHistoryElement* copy = spare[--*spareCount];
            *copy = *element;
            out->add(copy);
        } else {
            out->add(new QVHistoryElement(*element));
        }
    }
}

int QVProfile::GetHistoryElementType(const WGDate& day) const
{
    int type = 0;
    for (int i = 0; i < m_iHistoryCount; ++i) {
        const QVHistoryElement* element = GetHistoryAt(i);
        if (QVHistoryCompareDays(element->m_oDate, day) != 0) continue;
        // One recommended workout settles the day as 1; others alone give 2, and a day without a
        // workout 0.
        if (element->m_bRecommended) return 1;
        type = 2;
    }
    return type;
}

void QVProfile::InitLoad()
{
    const WGDate today;
    for (int i = 0; i < m_iHistoryCount; ++i) {
        // A record dated after today would make SaveFitnessHistory turn new workouts down, so it
        // and those behind it are dropped by shortening the count.
        if (QVHistoryCompareDays(GetHistoryAt(i)->m_oDate, today) > 0) {
            m_iHistoryCount = uint8_t(i);
            break;
        }
    }
    CheckPlanning();
}

// ---- planner ----

int QVProfile::PlanKindFromDays(int days) const
{
    if (days < 0) return QV_PLAN_REST;
    switch (QVHistoryMod4(int64_t(days) + m_iPlanningCycle)) {
        case 0: return QV_PLAN_MUSCLE;
        case 2:
            switch (m_iGoal) {
                case 0: return QV_PLAN_CARDIO;
                case 1: return QV_PLAN_MUSCLE;
                case 2: return QV_PLAN_STRETCH;
                default: return QV_PLAN_REST;
            }
        default: return QV_PLAN_REST;
    }
}

int QVProfile::GetPlanningExType(const WGDate& day) const
{
    return PlanKindFromDays(QVProfile_CalendarDays(WGDate(), day));
}

int QVProfile::GetFuturePlanningExType() const
{
    // Once today is done the search starts two days ahead, at the next training place.
    // SelectPlannedSession picks its day in the same way, so the kind shown and the sets drawn
    // agree.
    const int kind = PlanKindFromDays(m_bTodayDone ? 2 : 0);
    return kind == QV_PLAN_REST ? PlanKindFromDays(1) : kind;
}

AdvisedExercise* QVProfile::GetNextAdviseEx(int i)
{
    return i >= 0 && i < kQVPlannedSets ? &m_aPlannedSets[i] : nullptr;
}

int QVProfile::GetNextAdvExType(int i) const { return i >= 0 && i < kQVPlannedSets ? m_aPlannedTypes[i] : -1; }

int QVProfile::DrawSet(int type, int level, AdvisedExercise* out)
{
    QVAdvisedExercise* sets = zu_singleton<QVAdvisedExercise>::getinstance();
    // The level itself, else the nearest one of the type with sets (the
    // lower first).
    int chosen = -1;
    for (int distance = 0; distance < kQVAdvisedLevelCount && chosen < 0; ++distance) {
        for (int side : {-1, 1}) {
            const int l = level + side * distance;
            if (l >= 0 && l < kQVAdvisedLevelCount && sets->Count(eAdvisedType(type), eLevel(l)) > 0) {
                chosen = l;
                break;
            }
        }
    }
    *out = AdvisedExercise();
    if (chosen < 0) return 0;
    const int count = sets->Count(eAdvisedType(type), eLevel(chosen));
    QVIntSet& pool = m_aSetPools[type * kQVAdvisedLevelCount + chosen];
    // A pool sized unlike the sets it indexes is made anew.
    if (pool.GetSize() != count) pool.SetSize(count);
    // Each draw takes its member out and an empty pool is refilled, so a set does not return until
    // the others of its pool have been drawn.
    if (pool.IsEmpty()) pool.Fill();
    const int member = pool.GetRandom();
    if (member < 0 || member >= count) return 0;
    pool.Remove(member);
    const AdvisedExercise* set = sets->GetAdvExercise(eAdvisedType(type), eLevel(chosen), member);
    if (set) *out = *set;
    return 1;
}

void QVProfile::SelectPlannedSession()
{
    const int level = CalculateLevel(m_iHeight, m_iWeight, m_iSports, m_iAge);
    int kind = PlanKindFromDays(m_bTodayDone == 1 ? 2 : 0);
    if (kind == QV_PLAN_REST) kind = PlanKindFromDays(1);
    // With both days at rest, as a goal outside 0 to 2 can give, the former sets stay.
    if (kind == QV_PLAN_REST) return;
    for (int i = 0; i < kQVPlannedSets; ++i) {
        int type;
        if (kind == QV_PLAN_CARDIO) {
            type = 0;
        } else if (kind == QV_PLAN_STRETCH) {
            type = 1;
        } else {
            if (m_oTypePool.GetSize() != kQVMuscleTypes) m_oTypePool.SetSize(kQVMuscleTypes);
            // Four draws a session from nine types: starting full, the third session takes the
            // last one, the pool is refilled, and a type may then come twice in that session.
            if (m_oTypePool.IsEmpty()) m_oTypePool.Fill();
            const int member = m_oTypePool.GetRandom();
            m_oTypePool.Remove(member);
            type = member + 2;
        }
        DrawSet(type, level, &m_aPlannedSets[i]);
        m_aPlannedTypes[i] = type;
    }
}

void QVProfile::CheckPlanning()
{
    const WGDate now;
    const int order = QVHistoryCompareDays(now, m_oPlanningDate);
    // The clock stands before the last check, so the plan starts anew. InitPlanning calls back
    // here with a date four days ago, which takes the branch below and ends the recursion.
    if (order < 0) {
        InitPlanning();
        return;
    }
    if (order > 0) {
        m_bTodayDone = 0;
        const int days = QVProfile_CalendarDays(m_oPlanningDate, now);
        // Days without play count too: cycle 1 after 3 days becomes 0.
        m_iPlanningCycle = QVHistoryMod4(int64_t(m_iPlanningCycle) + days);
        SelectPlannedSession();
    }
    // Has to follow the day count, which needs the former date.
    m_oPlanningDate = now;
}

void QVProfile::InitPlanning()
{
    m_bTodayDone = 0;
    // Makes FirstConnect answer 1 until a finished workout records a type.
    m_iPreviousType = -1;
    m_oTypePool.SetSize(kQVMuscleTypes);
    m_oTypePool.Fill();
    QVAdvisedExercise* sets = zu_singleton<QVAdvisedExercise>::getinstance();
    for (int type = 0; type < kQVAdvisedTypeCount; ++type)
        for (int level = 0; level < kQVAdvisedLevelCount; ++level) {
            QVIntSet& pool = m_aSetPools[type * kQVAdvisedLevelCount + level];
            pool.SetSize(sets->Count(eAdvisedType(type), eLevel(level)));
            pool.Fill();
        }
    // Four days back sends the check into its new-day branch, which draws the first sets, while
    // adding four leaves the cycle at the same place.
    m_oPlanningDate = QVHistoryToday(-4);
    CheckPlanning();
    m_iPlanningCycle = 0;
}
