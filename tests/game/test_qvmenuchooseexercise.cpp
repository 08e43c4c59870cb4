// The exercise count choice on the game's disc: counts within 0 to 4 with
// their dimmed buttons, user data that names no row, the recommended counts
// from the planned sets (two of one group, back on row 7, calves on row 8,
// cardio and unknown exercises on no row), a day without strengthening, the
// time text, the recommendation's button and panel, and what validating
// builds.
#include <string>
#include <vector>

#include "QVExercise.h"
#include "QVMenuStateChooseExercise.h"
#include "QVMenuStateChooseRoom.h"
#include "QVSessionManager.h"
#include "qvmenuchoice_rig.h"

namespace {

// Builds profiles whose planned sets have known first exercises, since the recommended counts are
// read from those.
class QVChooseExerciseTest : public QVChoiceRig {
protected:
    // A strengthening exercise of the catalogue in the group.
    static int32_t IdOf(eMuscleGroup group)
    {
        QVExerciseManager* catalogue = zu_singleton<QVExerciseManager>::getinstance();
        // Cardio exercises have a list of their own and are not fetched by group and type.
        if (group == MUSCLE_CARDIO) {
            QVIdList* cardio = catalogue->GetCardioArray();
            return cardio && cardio->getnbcell() ? *(*cardio)[0] : 0;
        }
        QVIdList* ids = catalogue->GetExerciseArrayByGroupAndType(group, EXERCISE_STRENGTHENING);
        // The first exercise stands for its whole group; a missing or empty list gives 0.
        return ids && ids->getnbcell() ? *(*ids)[0] : 0;
    }
    // A profile training its muscles today whose four planned sets start
    // with these exercises.
    QVProfile* PlanFirsts(const std::vector<int32_t>& firsts)
    {
        QVProfile* p = MakeProfile(0);
        // Only slot 0 of each set is replaced, and the other slots keep what MakeProfile put
        // there. The list must not be longer than the planned sets.
        for (size_t i = 0; i < firsts.size(); ++i) p->m_aPlannedSets[i].m_aExerciseIds[0] = firsts[i];
        return p;
    }
};

// The seconds are fixed at 30 because the time is (6 * sets + 5) half minutes, and that factor is
// always odd. For 4 sets, 29 * 30 = 870 s, which is 14 minutes 30, so callers pass just the 14.
std::string qvExerciseTime(int32_t minutes)
{
    return QVChoiceRig::Text("TIMEESTIMATED") + "\t" + std::to_string(minutes) + QVChoiceRig::Text("MN") + "30";
}

// One digit per row, row 0 first, so a failed comparison shows all nine counts at once. It relies
// on counts staying below 10.
std::string qvExerciseCounts(const int32_t (&counts)[kQVExerciseRows])
{
    std::string s;
    for (int32_t c : counts) s += char('0' + c);
    return s;
}

// The warning is made of several widgets that must appear and vanish together; a partial showing
// fails the test here, and only a complete one returns true.
bool qvExerciseWarning(QVMenuStateChooseExercise* s)
{
    int32_t shown = 0;
    for (WGWidget* w : s->m_apAdvert) shown += w->IsVisible();
    EXPECT_TRUE(shown == 0 || shown == kQVExerciseAdvertCount);
    return shown == kQVExerciseAdvertCount;
}

}  // namespace

TEST_F(QVChooseExerciseTest, RecommendedCountsComeFromThePlannedSets)
{
    struct Case {
        const char* name;
        std::vector<eMuscleGroup> groups;  // MUSCLE_NONE: an id the catalogue lacks
        const char* counts;
    };
    // Each digit is a row. In the second case shoulders fill row 0, back row 7, and the two calves
    // sets make the 2 on row 8.
    const Case cases[] = {
        {"two of one group", {MUSCLE_ARMS, MUSCLE_ARMS, MUSCLE_CHEST, MUSCLE_ABDOMINALS}, "020100100"},
        {"back and calves", {MUSCLE_BACK, MUSCLE_CALVES, MUSCLE_SHOULDERS, MUSCLE_CALVES}, "100000012"},
        {"cardio and unknown add nothing", {MUSCLE_CARDIO, MUSCLE_NONE, MUSCLE_THIGHS, MUSCLE_WAIST}, "001010000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int32_t> firsts;
        // 9999 stands for an exercise the catalogue does not know. With the cardio set it leaves
        // two of the four sets uncounted in the third case.
        for (eMuscleGroup g : c.groups) firsts.push_back(g == MUSCLE_NONE ? 9999 : IdOf(g));
        PlanFirsts(firsts);
        auto* s = Enter(new QVMenuStateChooseExercise());
        EXPECT_EQ(qvExerciseCounts(s->m_aRecomCounts), c.counts);
        // On entry the player's counts start equal to the recommended ones.
        EXPECT_EQ(qvExerciseCounts(s->m_aCounts), c.counts);
        EXPECT_EQ(s->m_p3DButtonNext->IsVisible(), 1);
        int32_t sets = 0;
        for (int32_t n : s->m_aCounts) sets += n;
        // The integer division drops the half minute that the text adds back: two sets give 17 *
        // 30 / 60 = 8, shown as 8 and 30.
        EXPECT_EQ(LabelText(s->m_pTotalTimeLabel), qvExerciseTime((6 * sets + 5) * 30 / 60));
    }
    EXPECT_EQ(QVMenuStateChooseExercise::GetRowOfGroup(MUSCLE_CARDIO), -1);
    EXPECT_EQ(QVMenuStateChooseExercise::GetRowOfGroup(MUSCLE_BREAKS), -1);
}

TEST_F(QVChooseExerciseTest, ADayWithoutStrengtheningStartsEmpty)
{
    MakeProfile(2);  // goal 2: stretching
    auto* s = Enter(new QVMenuStateChooseExercise());
    EXPECT_EQ(qvExerciseCounts(s->m_aCounts), "000000000");
    EXPECT_EQ(s->m_p3DButtonNext->IsVisible(), 0);
    // Even without sets the fixed part remains: 5 * 30 = 150 s, or 2 minutes 30.
    EXPECT_EQ(LabelText(s->m_pTotalTimeLabel), qvExerciseTime(2));
    for (int32_t r = 0; r < kQVExerciseRows; ++r) {
        EXPECT_EQ(LabelText(s->m_apDigit[r]), "0");
        // At 0 only the minus side is off and dimmed; plus must stay usable, or the row could
        // never be filled.
        EXPECT_EQ(s->m_apMinusButton[r]->IsEnabled(), 0);
        EXPECT_EQ(s->m_apMinusButton[r]->GetColor().alpha, 96);
        EXPECT_EQ(s->m_apDigit[r]->GetColor().alpha, 96);
        EXPECT_EQ(s->m_apPlusButton[r]->IsEnabled(), 1);
        EXPECT_EQ(s->m_apPlusButton[r]->GetColor().alpha, 255);
    }
    // Validating nothing builds nothing and stays.
    zu_singleton<QVSessionManager>::getinstance()->DeleteAllSequences();
    // Cleared here so that the outcome does not depend on a value left by another test.
    Cookies()->SetPropertyBool("FollowRecom", 0);
    // The next button is hidden at this point, so the callback is called directly to show that it
    // also refuses an empty choice by itself.
    EXPECT_EQ(qvChoiceCall(QVMenuStateChooseExercise::ValidateExos, s->m_p3DButtonNext, WGEVENT_BUTTON_RELEASED, "0"),
              1);
    EXPECT_EQ(Pending(), nullptr);
    EXPECT_EQ(zu_singleton<QVSessionManager>::getinstance()->GetSequenceCount(), 0);
}

TEST_F(QVChooseExerciseTest, CountsStayWithinZeroAndFour)
{
    MakeProfile(2);
    auto* s = Enter(new QVMenuStateChooseExercise());
    // The user text counts rows from 1 and its sign gives the direction: "4" adds to index 3, "-4"
    // takes away from it.
    WGWidget* plus = s->m_apPlusButton[3];
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(qvChoiceCall(QVMenuStateChooseExercise::PlusMinusCallback, plus, WGEVENT_BUTTON_RELEASED, "4"), 1);
    // Six releases were sent; the first four count and the last two are absorbed at the limit,
    // each still returning 1.
    EXPECT_EQ(s->m_aCounts[3], 4);
    EXPECT_EQ(LabelText(s->m_apDigit[3]), "4");
    EXPECT_EQ(plus->IsEnabled(), 0);
    EXPECT_EQ(plus->GetColor().alpha, 96);
    EXPECT_EQ(s->m_apMinusButton[3]->IsEnabled(), 1);
    EXPECT_EQ(s->m_apDigit[3]->GetColor().alpha, 255);
    EXPECT_EQ(s->m_p3DButtonNext->IsVisible(), 1);
    EXPECT_EQ(LabelText(s->m_pTotalTimeLabel), qvExerciseTime(14));  // 4 sets: 870 s

    // User data that names no row; a press.
    for (const char* user : {"0", "10", "-10", "", "x", "2147483647"})
        EXPECT_EQ(qvChoiceCall(QVMenuStateChooseExercise::PlusMinusCallback, plus, WGEVENT_BUTTON_RELEASED, user), 1)
            << user;
    qvChoiceCall(QVMenuStateChooseExercise::PlusMinusCallback, plus, WGEVENT_BUTTON_PRESSED, "1");
    // All nine counts are compared, so a bad value applied to the wrong row would show as well.
    EXPECT_EQ(qvExerciseCounts(s->m_aCounts), "000400000");

    for (int32_t i = 0; i < 6; ++i) qvChoiceCall(QVMenuStateChooseExercise::PlusMinusCallback, plus, WGEVENT_BUTTON_RELEASED, "-4");
    // Four of the six releases bring the row down to 0 and the other two must not take it below.
    EXPECT_EQ(s->m_aCounts[3], 0);
    EXPECT_EQ(s->m_apMinusButton[3]->IsEnabled(), 0);
    EXPECT_EQ(AlphaOf(s->m_apMuscGrp[3]), 96);

    // Every row at 4: 36 sets, 110 minutes 30; one set 5 minutes 30.
    for (int32_t r = 1; r <= kQVExerciseRows; ++r)
        for (int32_t i = 0; i < 4; ++i)
            qvChoiceCall(QVMenuStateChooseExercise::PlusMinusCallback, plus, WGEVENT_BUTTON_RELEASED,
                         std::to_string(r).c_str());
    EXPECT_EQ(qvExerciseCounts(s->m_aCounts), "444444444");
    // (6 * 36 + 5) * 30 = 6630 s, the longest time the screen can show.
    EXPECT_EQ(LabelText(s->m_pTotalTimeLabel), qvExerciseTime(110));
    EXPECT_EQ(QVMenuStateChooseExercise::GetTimeSeconds(1), 5 * 60 + 30);
}

TEST_F(QVChooseExerciseTest, RecommendationFollowedOrLeft)
{
    QVProfile* p = PlanFirsts({IdOf(MUSCLE_ARMS), IdOf(MUSCLE_ARMS), IdOf(MUSCLE_BACK), IdOf(MUSCLE_CALVES)});
    // The cookies are set before Enter because the screen decides on entry whether the
    // recommendation is being followed.
    Cookies()->SetPropertyBool("FollowRecom", 1);
    Cookies()->SetPropertyBool("WkLevel", 1);
    auto* s = Enter(new QVMenuStateChooseExercise());
    // The button restores the recommended counts, so it is off while the counts still match them.
    EXPECT_EQ(s->m_pSugWkBtn->IsEnabled(), 0);
    EXPECT_FALSE(qvExerciseWarning(s));
    // One more set on row 0, which the plan leaves at 0, is enough to depart from the
    // recommendation.
    qvChoiceCall(QVMenuStateChooseExercise::PlusMinusCallback, s->m_pSugWkBtn, WGEVENT_BUTTON_RELEASED, "1");
    EXPECT_EQ(s->m_pSugWkBtn->IsEnabled(), 1);
    EXPECT_TRUE(qvExerciseWarning(s));
    qvChoiceCall(QVMenuStateChooseExercise::RecomButtonCallback2, s->m_pSugWkBtn, WGEVENT_BUTTON_RELEASED, "0");
    EXPECT_EQ(qvExerciseCounts(s->m_aCounts), "020000011");
    EXPECT_EQ(s->m_pSugWkBtn->IsEnabled(), 0);

    // Kept: the 16 planned ids, "FollowRecom" stays.
    std::vector<int32_t> planned;
    for (int32_t i = 0; i < 4; ++i)
        for (int32_t id : p->GetNextAdviseEx(i)->m_aExerciseIds) planned.push_back(id);
    auto* ids = new QVIdList();
    // The arguments have the values of "FollowRecom" and "WkLevel" set above. Following copies the
    // four planned sets of four ids in order, hence 16.
    s->AppendSessionIds(ids, 1, 1);
    ASSERT_EQ(ids->getnbcell(), 16);
    for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(*(*ids)[i], planned[size_t(i)]);
    // The list was created by the test, which also releases it.
    ids->free();
    EXPECT_EQ(qvChoiceCall(QVMenuStateChooseExercise::ValidateExos, s->m_p3DButtonNext, WGEVENT_BUTTON_RELEASED, "0"),
              1);
    EXPECT_EQ(Cookies()->GetPropertyBool("FollowRecom"), 1);
    EXPECT_NE(dynamic_cast<QVMenuStateChooseRoom*>(Pending()), nullptr);
    // The room choice reads this name to find the state its back button returns to.
    EXPECT_STREQ(Cookies()->GetPropertyString("ChooseRoomPrevious").getstrbuffer(), "ChooseExercise");

    // Changed: random sets, "FollowRecom" cleared.
    qvChoiceCall(QVMenuStateChooseExercise::PlusMinusCallback, s->m_pSugWkBtn, WGEVENT_BUTTON_RELEASED, "-2");
    qvChoiceCall(QVMenuStateChooseExercise::ValidateExos, s->m_p3DButtonNext, WGEVENT_BUTTON_RELEASED, "0");
    EXPECT_EQ(Cookies()->GetPropertyBool("FollowRecom"), 0);

    // Coming in departed: the button stays off whatever the counts, and the
    // sets are drawn at "WkLevel".
    Cookies()->SetPropertyBool("WkLevel", 2);
    // This entry depends on the validation just above, which left "FollowRecom" at 0.
    s = Enter(new QVMenuStateChooseExercise());
    qvChoiceCall(QVMenuStateChooseExercise::PlusMinusCallback, s->m_pSugWkBtn, WGEVENT_BUTTON_RELEASED, "9");
    EXPECT_EQ(s->m_pSugWkBtn->IsEnabled(), 0);
    EXPECT_FALSE(qvExerciseWarning(s));
    ids = new QVIdList();
    s->AppendSessionIds(ids, 0, 2);
    // Two arms, one back and, after the "9", two calves make five sets of four ids.
    ASSERT_EQ(ids->getnbcell(), 4 * 5);
    QVAdvisedExercise* sets = zu_singleton<QVAdvisedExercise>::getinstance();
    // The last set is one of the calves' at level 2.
    bool found = false;
    // The set is drawn at random, so its first id is looked for among all calves sets of that
    // level. Index 16 is where the fifth set starts, after four sets of four.
    for (int32_t i = 0; i < sets->Count(ADVISED_CALVES, LEVEL_ADVANCED); ++i)
        found = found || sets->GetAdvExercise(ADVISED_CALVES, LEVEL_ADVANCED, i)->m_aExerciseIds[0] == *(*ids)[16];
    EXPECT_TRUE(found);
    ids->free();
}

TEST_F(QVChooseExerciseTest, WarningOnRestDaysForProfilesOnly)
{
    MakeProfile(1);
    Cookies()->SetPropertyBool("FollowRecom", 1);
    auto* s = Enter(new QVMenuStateChooseExercise());
    // On a rest day the warning shows at once, with no count changed.
    EXPECT_TRUE(qvExerciseWarning(s));
    MakeGuest();
    s = Enter(new QVMenuStateChooseExercise());
    // The change would raise the warning for a profile that follows its recommendation; a guest
    // must not see it.
    qvChoiceCall(QVMenuStateChooseExercise::PlusMinusCallback, s->m_pSugWkBtn, WGEVENT_BUTTON_RELEASED, "1");
    EXPECT_FALSE(qvExerciseWarning(s));
}
