// Profiles: level and goal from the body, the named values, the trainee
// files, custom sessions; the fitness history ring and the advice planner
// on the calendar.
#include <cstring>
#include <string>
#include <vector>

#include "QVException.h"
#include "QVTrainee.h"
#include "qvprofile_rig.h"
#include "zu_singleton.h"
#include "zu_sys.h"

namespace {

using QVProfileTest = QVProfileRig;

TEST_F(QVProfileTest, LevelAndGoalFromTheBody)
{
    const struct {
        int height, weight, sports, age;
        int level, goal;
        const char* what;
    } rows[] = {
        {170, 65, 2, 25, 2, 1, "index 22.49: index and age count for level 2, sports for 0"},
        {160, 80, 5, 25, 2, 0, "index 31.25 at level 2: goal 0 whatever the level"},
        {160, 80, 3, 25, 1, 0, "index 31.25 at level 1: goal 0"},
        {160, 80, 0, 70, 0, 0, "index 31.25 at level 0: still goal 0"},
        {200, 100, 2, 25, 2, 1, "index exactly 25.0 counts for level 2"},
        {200, 120, 2, 25, 1, 0, "index exactly 30.0 counts for level 1 (above 25: level 1 gives goal 0)"},
        {170, 80, 5, 25, 2, 1, "above 25 at level 2: goal 1"},
        {170, 80, 0, 70, 0, 2, "above 25 at level 0: goal 2"},
        // Sports 5 (level 2) and index 10 (level 0): the age decides.
        {200, 40, 5, 17, 0, 2, "age 17 counts for level 0"},
        {200, 40, 5, 18, 2, 2, "age 18 counts for level 2"},
        {200, 40, 5, 40, 2, 2, "age 40 counts for level 2"},
        {200, 40, 5, 41, 1, 2, "age 41 counts for level 1"},
        {200, 40, 5, 60, 1, 2, "age 60 counts for level 1"},
        {200, 40, 5, 61, 0, 2, "age 61 counts for level 0"},
        {170, 50, 5, 30, 2, 1, "index 17.3 at level 2: goal 1"},
        {170, 50, 2, 30, 1, 2, "index 17.3 at level 1: goal 2"},
        {0, 50, 2, 30, 0, 2, "no height: index 0"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(QVProfile::CalculateLevel(r.height, r.weight, r.sports, r.age), r.level) << r.what;
        EXPECT_EQ(QVProfile::CalculateGoal(r.height, r.weight, r.sports, r.age), r.goal) << r.what;
    }
}

TEST_F(QVProfileTest, InitAndTheNamedValues)
{
    QVProfile p;
    EXPECT_EQ(p.GetClothes(), 1);
    EXPECT_EQ(p.m_aCustomSessions[9].GetID(), -1);
    EXPECT_EQ(p.m_oTypePool.GetSize(), 64);
    p.m_iAvatar = 2;
    p.Init();
    EXPECT_EQ(p.GetIsUsed(), 0);
    EXPECT_EQ(p.GetName()[0], 0);
    EXPECT_EQ(p.GetAge(), 25);
    EXPECT_EQ(p.GetHeight(), 170);
    EXPECT_EQ(p.GetWeight(), 65);
    EXPECT_EQ(p.GetSex(), 1);
    EXPECT_EQ(p.GetSports(), 2);
    EXPECT_EQ(p.GetGoalType(), 2);
    EXPECT_EQ(p.GetAvatar(), 2);  // kept
    EXPECT_EQ(p.m_eLanguage, LANGUAGE_EN);

    QVCookieManager* cookies = zu_singleton<QVCookieManager>::getinstance();
    cookies->SetPropertyUnicode("Name", u"Bartholomew");
    cookies->SetPropertyInt("Height", 300);
    cookies->SetPropertyInt("Weight", 70);
    cookies->SetPropertyInt("Sex", 0);
    cookies->SetPropertyInt("Age", 33);
    cookies->SetPropertyInt("Avatar", 1);
    cookies->SetPropertyInt("Clothes", 4);
    cookies->SetPropertyInt("Sports", 3);
    cookies->SetPropertyInt("Goal", 1);
    p.LoadFromCookie();
    EXPECT_EQ(std::u16string(p.GetName()), u"Bartholom");  // nine units
    EXPECT_EQ(p.GetHeight(), 44);                           // the low 8 bits of 300
    EXPECT_EQ(p.GetWeight(), 70);
    EXPECT_EQ(p.GetSex(), 0);
    EXPECT_EQ(p.GetAge(), 33);
    EXPECT_EQ(p.GetAvatar(), 1);
    EXPECT_EQ(p.GetClothes(), 4);
    EXPECT_EQ(p.GetSports(), 3);
    EXPECT_EQ(p.GetGoalType(), 1);

    p.m_iHeight = 180;
    p.SaveToCookie();
    EXPECT_EQ(cookies->GetPropertyInt("Height"), 180);
    EXPECT_EQ(std::u16string(cookies->GetPropertyUnicode("Name")), u"Bartholom");

    // Language and camera.
    p.SetLanguage(LANGUAGE_DE);
    EXPECT_EQ(p.GetLanguage(), LANGUAGE_EN);  // not in use: the console's
    p.SetIsUsed(1);
    EXPECT_EQ(p.GetLanguage(), LANGUAGE_DE);
    p.SetCameraPosition(9);
    EXPECT_EQ(p.IsCameraPositionSet(), 0);
    p.SetCameraPosition(8);
    EXPECT_EQ(p.IsCameraPositionSet(), 1);
    EXPECT_EQ(p.GetCameraPosition(), 8);
}

// Without a level no trainee can take its model, so none is made (the files
// each avatar and sex pick make trainees in a room's level: test_qvtrainee);
// an avatar or sex out of range throws before any is asked for.
TEST_F(QVProfileTest, TraineeFilesAndTheExceptions)
{
    QVProfile p;
    for (int32_t sex = 0; sex < 2; ++sex) {
        for (int32_t avatar = 0; avatar < 3; ++avatar) {
            p.m_iAvatar = avatar;
            p.m_iSex = sex;
            EXPECT_EQ(p.CreateEntity(), nullptr);
            EXPECT_EQ(p.CreateEntityMirror(), nullptr);
            EXPECT_EQ(p.CreateEntityDance(), nullptr);
        }
    }

    for (auto [avatar, sex] : {std::pair{0, 2}, std::pair{3, 0}, std::pair{-1, 1}}) {
        p.m_iAvatar = avatar;
        p.m_iSex = sex;
        try {
            p.CreateEntityDance();
            ADD_FAILURE() << "avatar " << avatar << ", sex " << sex << " made a trainee";
        } catch (const QVException& e) {
            EXPECT_STREQ(e.m_pMessage, "Couldn't find a valid entity to create ! ");
            EXPECT_STREQ(e.m_pFile, "QVProfile");
            EXPECT_STREQ(e.m_pTypeTag, "QVException");
        }
    }
}

TEST_F(QVProfileTest, CustomSessions)
{
    QVProfile p;
    p.Init();
    const char* titles[] = {"Arms", "Chest", "Legs"};
    for (int i = 0; i < 3; ++i) {
        QVCustomSession s;
        s.Init(i);
        s.SetTitle(titles[i]);
        s.m_iExerciseCount = 1;
        s.m_aExercises[0] = 10 + i;
        EXPECT_EQ(p.InsertCustomSession(s), i);
    }
    EXPECT_EQ(p.DeleteIndexedCustomSession(0), 1);
    EXPECT_EQ(p.GetCustomSessionCount(), 2);
    EXPECT_STREQ(p.GetIndexedCustomSession(0)->GetTitle(), "Chest");
    EXPECT_EQ(p.GetIndexedCustomSession(0)->GetID(), 1);
    EXPECT_EQ(p.GetIndexedCustomSession(0)->m_aExercises[0], 11);
    EXPECT_STREQ(p.GetIndexedCustomSession(1)->GetTitle(), "Legs");
    EXPECT_EQ(p.GetIndexedCustomSession(1)->GetID(), 2);
    for (int i = 2; i < 10; ++i) {
        EXPECT_STREQ(p.GetIndexedCustomSession(i)->GetTitle(), "") << i;
        EXPECT_EQ(p.GetIndexedCustomSession(i)->m_iExerciseCount, 0) << i;
    }

    // Ten at most; indices outside 0 to 9 change nothing.
    QVCustomSession extra;
    extra.Init(5);
    extra.SetTitle("More");
    while (p.GetCustomSessionCount() < 10) p.InsertCustomSession(extra);
    const std::vector<uint8_t> full = Record(p);
    EXPECT_EQ(p.InsertCustomSession(extra), -1);
    EXPECT_EQ(p.GetIndexedCustomSession(10), nullptr);
    EXPECT_EQ(p.GetIndexedCustomSession(-1), nullptr);
    EXPECT_EQ(p.SetIndexedSessionTitle("x", 10), 0);
    EXPECT_EQ(p.ReInitIndexedSession(-1), 0);
    EXPECT_EQ(p.DeleteIndexedCustomSession(10), 0);
    EXPECT_EQ(Record(p), full);
    EXPECT_EQ(p.SetIndexedSessionTitle("Renamed", 9), 1);
    EXPECT_STREQ(p.GetIndexedCustomSession(9)->GetTitle(), "Renamed");
    EXPECT_EQ(p.ReInitIndexedSession(9), 1);
    EXPECT_STREQ(p.GetIndexedCustomSession(9)->GetTitle(), "");
    EXPECT_EQ(p.GetIndexedCustomSession(9)->GetID(), 5);
}

// ---- history and planner ----

QVHistoryElement QVProfileTest_Workout(int calories)
{
    QVHistoryElement e;
    e.m_iDuration = 30;
    e.m_iCalories = calories;
    e.m_aClasses[4] = 5;
    return e;
}

TEST_F(QVProfileTest, TheRingKeepsTheLast200)
{
    QVProfile p;
    p.Init();
    p.SetIsUsed(1);
    for (int i = 1; i <= 201; ++i) {
        QVHistoryElement e = QVProfileTest_Workout(i);
        p.SaveFitnessHistory(e, 1);
    }
    EXPECT_EQ(p.GetHistoryCount(), 200);
    EXPECT_EQ(p.GetHistoryStart(), 1);
    EXPECT_EQ(p.GetHistoryAt(0)->m_iCalories, 2);
    EXPECT_EQ(p.GetHistoryAt(199)->m_iCalories, 201);
    EXPECT_EQ(p.m_aHistory[0].m_iCalories, 201);  // the oldest's place

    // An element dated before the newest is dropped; the element carries
    // "now" whatever it held.
    const std::vector<uint8_t> before = Record(p);
    SetNow(2011, 3, 13, 12, 0);
    QVHistoryElement late = QVProfileTest_Workout(999);
    p.SaveFitnessHistory(late, 1);
    EXPECT_EQ(late.m_oDate.GetDay(), 13);
    EXPECT_EQ(p.GetHistoryAt(199)->m_iCalories, 201);
    EXPECT_EQ(p.GetHistoryCount(), 200);

    // The calendar's view: by day, with the advised flag.
    SetNow(2011, 3, 20, 9, 0);
    zu_singleton<QVCookieManager>::getinstance()->SetPropertyBool("FollowRecom", 1);
    QVHistoryElement advised = QVProfileTest_Workout(1000);
    p.SaveFitnessHistory(advised, 1);
    EXPECT_EQ(advised.m_bRecommended, 1);
    EXPECT_EQ(p.HasDoneTodayRecom(), 1);
    EXPECT_EQ(p.GetHistoryElementType(WGDate(2011, 3, 20)), 1);
    EXPECT_EQ(p.GetHistoryElementType(WGDate(2011, 3, 14)), 2);
    EXPECT_EQ(p.GetHistoryElementType(WGDate(2011, 3, 15)), 0);
    zu_xarraytemplate<QVHistoryElement*> found;
    p.GetHistoryElement(WGDate(2011, 3, 1), WGDate(2011, 3, 20), 3, &found);
    EXPECT_EQ(found.getnbcell(), 199);
    for (int i = 0; i < found.getnbcell(); ++i) delete *found[i];
    found.removeall();
    p.GetHistoryElement(WGDate(2011, 3, 20), WGDate(2011, 3, 21), 3, &found);
    ASSERT_EQ(found.getnbcell(), 1);
    EXPECT_EQ((*found[0])->m_iCalories, 1000);
    delete *found[0];
    found.removeall();

    // A profile loaded on an earlier day drops the newest elements after it.
    SetNow(2011, 3, 16, 9, 0);
    p.InitLoad();
    EXPECT_EQ(p.GetHistoryCount(), 199);
    EXPECT_EQ(p.GetHistoryAt(198)->m_iCalories, 201);
}

// The week list's scan compares days by their fields: over random rings of
// records (dates in order, with runs of one day, or in any order as a save
// may hold them) and random ranges and months, it lists the records a plain
// scan with the dates' own comparison lists: the first run of records in
// the range, those of the month.
TEST_F(QVProfileTest, HistoryElementsOfARangeAsThePlainScanFindsThem)
{
    QVProfile p;
    p.Init();
    p.SetIsUsed(1);
    uint32_t seed = 2026;
    const auto pick = [&](int n) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % uint32_t(n));
    };
    const auto randomDay = [&]() { return WGDate(2023 + pick(3), 1 + pick(12), 1 + pick(28)); };
    for (int trial = 0; trial < 300; ++trial) {
        const int count = pick(kQVHistorySize + 1);
        p.m_iHistoryStart = uint8_t(pick(kQVHistorySize));
        p.m_iHistoryCount = uint8_t(count);
        const bool ordered = pick(4) != 0;
        WGDate day = randomDay();
        for (int i = 0; i < count; ++i) {
            QVHistoryElement& e = p.m_aHistory[(p.m_iHistoryStart + i) % kQVHistorySize];
            if (!ordered) day = randomDay();
            else if (pick(3) == 0) day.AddDays(pick(20));
            e.m_oDate = day;
            e.m_iCalories = i;
        }
        // From a record's day half the time.
        const WGDate from = count > 0 && pick(2) ? p.GetHistoryAt(pick(count))->m_oDate : randomDay();
        WGDate to = from;
        to.AddDays(pick(40) - 5);
        const int month = pick(3) ? from.GetMonth() : 1 + pick(12);

        std::vector<int> expected;
        bool inside = false;
        for (int i = 0; i < count; ++i) {
            const WGDate& date = p.GetHistoryAt(i)->m_oDate;
            if (!(date.Compare(from) >= 0 && date.Compare(to) < 0)) {
                if (inside) break;
                continue;
            }
            inside = true;
            if (date.GetMonth() == month) expected.push_back(p.GetHistoryAt(i)->m_iCalories);
        }
        zu_xarraytemplate<QVHistoryElement*> found;
        p.GetHistoryElement(from, to, month, &found);
        std::vector<int> listed;
        for (int i = 0; i < found.getnbcell(); ++i) {
            listed.push_back((*found[i])->m_iCalories);
            delete *found[i];
        }
        found.removeall();
        ASSERT_EQ(listed, expected) << "trial " << trial;
    }
}

TEST_F(QVProfileTest, TheTypeAWorkoutRecords)
{
    const struct {
        int group, type;
    } rows[] = {{0, 2}, {1, 3}, {6, 8}, {7, 0}, {8, 9}, {9, 10}, {10, 3}, {11, 3}, {-1, 3}};
    for (const auto& r : rows) {
        QVProfile p;
        p.Init();
        p.SetIsUsed(1);
        EXPECT_EQ(p.FirstConnect(), 1);
        QVHistoryElement first = QVProfileTest_Workout(1);
        p.SaveFitnessHistory(first, 1);  // arms: type 3
        QVHistoryElement e = QVProfileTest_Workout(2);
        p.SaveFitnessHistory(e, r.group);
        EXPECT_EQ(p.GetPreviousExType(), r.type) << "group " << r.group;
        EXPECT_EQ(p.FirstConnect(), 0);
    }
}

TEST_F(QVProfileTest, PlanningOverTheCalendar)
{
    QVProfile p;
    p.Init();
    p.SetIsUsed(1);  // 14 March, noon: the plan starts at cycle position 0
    EXPECT_EQ(p.GetPlanningCycle(), 0);
    EXPECT_EQ(p.GetPlanningDate().GetDay(), 14);
    EXPECT_EQ(p.HasDoneTodayRecom(), 0);
    EXPECT_EQ(p.GetPreviousExType(), -1);

    p.m_iGoal = 0;
    const struct {
        int day;
        int kind;
    } kinds[] = {{13, 2}, {14, 0}, {15, 2}, {16, 1}, {17, 2}, {18, 0}, {1, 2}};
    for (const auto& k : kinds) EXPECT_EQ(p.GetPlanningExType(WGDate(2011, 3, k.day)), k.kind) << k.day;
    const struct {
        int goal, kind;
    } goals[] = {{0, 1}, {1, 0}, {2, 3}, {3, 2}};
    for (const auto& g : goals) {
        p.m_iGoal = g.goal;
        EXPECT_EQ(p.GetPlanningExType(WGDate(2011, 3, 16)), g.kind) << "goal " << g.goal;
    }
    p.m_iGoal = 0;
    // Today's kind (muscle work), and with the advice done two days ahead
    // (cardio): the planned sets follow.
    EXPECT_EQ(p.GetFuturePlanningExType(), 0);
    p.m_bTodayDone = 1;
    EXPECT_EQ(p.GetFuturePlanningExType(), 1);
    p.SelectPlannedSession();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(p.GetNextAdvExType(i), 0) << i;
    p.m_bTodayDone = 0;
    p.SelectPlannedSession();
    for (int i = 0; i < 4; ++i) {
        EXPECT_GE(p.GetNextAdvExType(i), 2) << i;
        EXPECT_LE(p.GetNextAdvExType(i), 10) << i;
        EXPECT_NE(p.GetNextAdviseEx(i)->m_aExerciseIds[0], 0) << i;
    }
    EXPECT_EQ(p.GetNextAdviseEx(4), nullptr);

    // A workout on a rest day (cycle 1: today is k = 1) advances the cycle
    // by one and marks the advice done.
    p.m_iPlanningCycle = 1;
    QVHistoryElement rest = QVProfileTest_Workout(1);
    p.SaveFitnessHistory(rest, 3);
    EXPECT_EQ(p.GetPlanningCycle(), 2);
    EXPECT_EQ(p.HasDoneTodayRecom(), 1);
    // Another the same day with the advice done: two more.
    QVHistoryElement again = QVProfileTest_Workout(2);
    p.SaveFitnessHistory(again, 3);
    EXPECT_EQ(p.GetPlanningCycle(), 0);

    // Three days later: cycle + 3, the flag cleared, a new plan, the
    // planning date now.
    p.m_iPlanningCycle = 0;
    p.m_bTodayDone = 1;
    SetNow(2011, 3, 17, 10, 0);
    p.InitLoad();
    EXPECT_EQ(p.GetPlanningCycle(), 3);
    EXPECT_EQ(p.HasDoneTodayRecom(), 0);
    EXPECT_EQ(p.GetPlanningDate().GetDay(), 17);

    // A check at 23:00 and the next at 08:00 the next day: one calendar day.
    SetNow(2011, 3, 17, 23, 0);
    p.CheckPlanning();
    p.m_bTodayDone = 1;
    SetNow(2011, 3, 18, 8, 0);
    p.CheckPlanning();
    EXPECT_EQ(p.GetPlanningCycle(), 0);
    EXPECT_EQ(p.HasDoneTodayRecom(), 0);

    // The clock went back: the plan starts again.
    p.m_iPlanningCycle = 2;
    SetNow(2011, 3, 10, 8, 0);
    p.InitLoad();
    EXPECT_EQ(p.GetPlanningCycle(), 0);
    EXPECT_EQ(p.GetPlanningDate().GetDay(), 10);
    EXPECT_EQ(p.GetPreviousExType(), -1);
}

TEST_F(QVProfileTest, PoolsRotateBeforeRepeating)
{
    QVProfile p;
    p.Init();
    p.SetIsUsed(1);
    p.m_iGoal = 0;
    p.m_bTodayDone = 0;
    // Muscle days: the nine types come out of the type pool once each before
    // any comes again.
    std::vector<int> seen(11, 0);
    p.m_oTypePool.SetSize(9);
    p.m_oTypePool.Fill();
    for (int draw = 0; draw < 2; ++draw) {
        p.SelectPlannedSession();
        for (int i = 0; i < 4; ++i) ++seen[p.GetNextAdvExType(i)];
    }
    int distinct = 0;
    for (int t = 2; t <= 10; ++t) distinct += seen[t] > 0;
    EXPECT_EQ(distinct, 8);  // eight draws from a bag of nine

    // A type and level without sets draws from the nearest level with sets;
    // a type without any leaves the planned set empty.
    QVAdvisedExercise* sets = zu_singleton<QVAdvisedExercise>::getinstance();
    const int level = QVProfile::CalculateLevel(p.m_iHeight, p.m_iWeight, p.m_iSports, p.m_iAge);
    ASSERT_GT(sets->Count(eAdvisedType(0), eLevel(level)), 0);
    p.m_bTodayDone = 1;  // two days ahead: cardio
    for (int l = 0; l < 3; ++l) sets->m_aCounts[0][l] = l == level ? 0 : sets->m_aCounts[0][l];
    p.SelectPlannedSession();
    const int other = level == 0 ? 1 : level - 1;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(p.GetNextAdvExType(i), 0);
        bool fromOther = false;
        for (int k = 0; k < sets->Count(eAdvisedType(0), eLevel(other)); ++k)
            fromOther = fromOther || std::memcmp(p.GetNextAdviseEx(i)->m_aExerciseIds,
                                                 sets->GetAdvExercise(eAdvisedType(0), eLevel(other), k)->m_aExerciseIds,
                                                 sizeof p.GetNextAdviseEx(i)->m_aExerciseIds) == 0;
        EXPECT_TRUE(fromOther) << i;
    }
    for (int l = 0; l < 3; ++l) sets->m_aCounts[0][l] = 0;
    p.SelectPlannedSession();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(p.GetNextAdviseEx(i)->m_uNumber, 0);
        EXPECT_EQ(p.GetNextAdviseEx(i)->m_aExerciseIds[0], 0);
    }
}

}  // namespace
