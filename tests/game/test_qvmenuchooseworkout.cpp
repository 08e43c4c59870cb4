// The workout choice on the game's disc: the time text and its bounds, the
// recommendation (a time change departs for cardio and stretching, not for
// strengthening; the recommendation button keeps the time), the warning
// panel (always on a rest day for a profile, never for a guest), the
// buttons' sizes and colours, user data outside the choices ignored, and
// what validating builds and where it leads.
#include <string>
#include <vector>

#include "QVMenuStateChooseExercise.h"
#include "QVMenuStateChooseRoom.h"
#include "QVMenuStateChooseWorkout.h"
#include "QVSessionManager.h"
#include "qvmenuchoice_rig.h"

namespace {

using QVChooseWorkoutTest = QVChoiceRig;

// The time text as the screen writes it for whole minutes and seconds.
std::string qvWorkoutTime(int32_t minutes, int32_t seconds)
{
    std::string s = QVChoiceRig::Text("TIMEESTIMATED") + "\t" + std::to_string(minutes) + QVChoiceRig::Text("MN");
    if (seconds) s += std::to_string(seconds);
    return s;
}

bool qvWorkoutWarning(QVMenuStateChooseWorkout* s)
{
    int32_t shown = 0;
    for (WGWidget* w : s->m_apAdvert) shown += w->IsVisible();
    EXPECT_TRUE(shown == 0 || shown == kQVWorkoutAdvertCount);
    return shown == kQVWorkoutAdvertCount;
}

WGWidget* qvTimeMore(QVMenuStateChooseWorkout* s) { return s->m_apTimeGroup[4]; }

}  // namespace

TEST_F(QVChooseWorkoutTest, TimeStaysWithinItsStepsAndReadsMinutesAndSeconds)
{
    MakeProfile(2);  // goal 2: stretching today
    auto* s = Enter(new QVMenuStateChooseWorkout());
    WGWidget* label = s->m_apTimeGroup[5];
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(s->m_iTimeSteps, 4);
    EXPECT_EQ(LabelText(label), qvWorkoutTime(12, 30));
    struct Step {
        const char* user;
        int32_t steps;
        int32_t minutes, seconds;
    };
    const Step steps[] = {
        {"-2", 2, 7, 30},  {"-1", 1, 5, 0},   {"-5", 1, 5, 0},           {"3", 4, 12, 30},
        {"11", 15, 40, 0}, {"1", 15, 40, 0},  {"2147483647", 15, 40, 0}, {"-2147483648", 1, 5, 0},
        {"x", 1, 5, 0},    {"+14", 15, 40, 0}};
    for (const Step& st : steps) {
        SCOPED_TRACE(st.user);
        EXPECT_EQ(qvChoiceCall(QVMenuStateChooseWorkout::TimeButtonCallback, qvTimeMore(s), WGEVENT_BUTTON_RELEASED,
                               st.user),
                  1);
        EXPECT_EQ(s->m_iTimeSteps, st.steps);
        EXPECT_EQ(LabelText(label), qvWorkoutTime(st.minutes, st.seconds));
        EXPECT_EQ(QVMenuStateChooseWorkout::GetTimeSeconds(st.steps), st.minutes * 60 + st.seconds);
    }
    // Only a release counts.
    qvChoiceCall(QVMenuStateChooseWorkout::TimeButtonCallback, qvTimeMore(s), WGEVENT_BUTTON_PRESSED, "-3");
    EXPECT_EQ(s->m_iTimeSteps, 15);
}

TEST_F(QVChooseWorkoutTest, TimeDepartsForCardioNotForStrengthening)
{
    // Goal 0: cardio today; the body gives level 2.
    QVProfile* p = MakeProfile(2);
    p->m_iGoal = 0;
    auto* s = Enter(new QVMenuStateChooseWorkout());
    EXPECT_EQ(s->m_iRecomType, 1);
    EXPECT_EQ(s->m_iRecomLevel, 2);
    EXPECT_EQ(s->m_iSelectedType, 1);
    EXPECT_EQ(s->m_iSelectedLevel, 2);
    EXPECT_EQ(s->m_pSugWkBtn->IsEnabled(), 0);
    EXPECT_FALSE(qvWorkoutWarning(s));
    for (WGWidget* w : s->m_apTimeGroup) EXPECT_EQ(w->IsVisible(), 1) << w->GetName();

    // The selected buttons white and disabled at the base size, the others
    // dark at 0.9 (the scale runs over 0.0001 s: one frame).
    Frame();
    for (int32_t i = 0; i < kQVWorkoutChoiceCount; ++i) {
        auto* type = dynamic_cast<WGButton*>(s->m_apTypeButtons[i]);
        ASSERT_NE(type, nullptr);
        const float scale = i == 1 ? 1.0f : 0.9f;
        EXPECT_NEAR(type->GetWidth(), s->m_fBaseWidth * scale, 0.01f) << i;
        EXPECT_NEAR(type->GetHeight(), s->m_fBaseHeight * scale, 0.01f) << i;
        EXPECT_EQ(type->IsEnabled(), i == 1 ? 0 : 1) << i;
        ASSERT_NE(type->GetLabel(), nullptr);
        if (i == 1) {
            EXPECT_TRUE(SameColor(type->GetLabel()->GetColor(), 255, 255, 255, 255));
        } else {
            EXPECT_TRUE(SameColor(type->GetLabel()->GetColor(), 18, 13, 17, 255)) << i;
        }
        EXPECT_EQ(s->m_apLevelButtons[i]->IsEnabled(), i == 2 ? 0 : 1) << i;
    }

    // One step more: departs; the recommendation keeps the time.
    qvChoiceCall(QVMenuStateChooseWorkout::TimeButtonCallback, qvTimeMore(s), WGEVENT_BUTTON_RELEASED, "1");
    EXPECT_EQ(s->m_pSugWkBtn->IsEnabled(), 1);
    EXPECT_TRUE(qvWorkoutWarning(s));
    qvChoiceCall(QVMenuStateChooseWorkout::WkLevelCallback, s->m_apLevelButtons[0], WGEVENT_BUTTON_RELEASED, "0");
    EXPECT_EQ(s->m_iSelectedLevel, 0);
    qvChoiceCall(QVMenuStateChooseWorkout::RecomButtonCallback, s->m_pSugWkBtn, WGEVENT_BUTTON_RELEASED, "0");
    EXPECT_EQ(s->m_iSelectedType, 1);
    EXPECT_EQ(s->m_iSelectedLevel, 2);
    EXPECT_EQ(s->m_iTimeSteps, 5);
    EXPECT_EQ(s->m_pSugWkBtn->IsEnabled(), 1);
    qvChoiceCall(QVMenuStateChooseWorkout::TimeButtonCallback, qvTimeMore(s), WGEVENT_BUTTON_RELEASED, "-1");
    EXPECT_EQ(s->m_pSugWkBtn->IsEnabled(), 0);
    EXPECT_FALSE(qvWorkoutWarning(s));

    // Strengthening recommended: the time is ignored and hidden.
    MakeProfile(0);
    s = Enter(new QVMenuStateChooseWorkout());
    EXPECT_EQ(s->m_iRecomType, 0);
    for (WGWidget* w : s->m_apTimeGroup) EXPECT_EQ(w->IsVisible(), 0) << w->GetName();
    qvChoiceCall(QVMenuStateChooseWorkout::TimeButtonCallback, qvTimeMore(s), WGEVENT_BUTTON_RELEASED, "3");
    EXPECT_EQ(s->m_pSugWkBtn->IsEnabled(), 0);
    EXPECT_FALSE(qvWorkoutWarning(s));
    // Choosing stretching instead departs and shows the time.
    qvChoiceCall(QVMenuStateChooseWorkout::WkTypeCallback, s->m_apTypeButtons[2], WGEVENT_BUTTON_RELEASED, "2");
    EXPECT_EQ(s->m_iSelectedType, 2);
    EXPECT_EQ(s->m_pSugWkBtn->IsEnabled(), 1);
    for (WGWidget* w : s->m_apTimeGroup) EXPECT_EQ(w->IsVisible(), 1) << w->GetName();
}

TEST_F(QVChooseWorkoutTest, PointerResizesOnlyAndBadUserDataIsIgnored)
{
    MakeProfile(0);
    auto* s = Enter(new QVMenuStateChooseWorkout());
    WGWidget* cardio = s->m_apTypeButtons[1];
    qvChoiceCall(QVMenuStateChooseWorkout::WkTypeCallback, cardio, WGEVENT_POINTER_ENTERED, "1");
    EXPECT_EQ(s->m_iSelectedType, 0);
    EXPECT_TRUE(cardio->IsScaling() || cardio->GetWidth() == s->m_fBaseWidth);
    Frames(10);
    EXPECT_NEAR(cardio->GetWidth(), s->m_fBaseWidth, 0.01f);
    qvChoiceCall(QVMenuStateChooseWorkout::WkTypeCallback, cardio, WGEVENT_POINTER_LEFT, "1");
    Frames(10);
    EXPECT_NEAR(cardio->GetWidth(), s->m_fBaseWidth * 0.9f, 0.01f);
    for (const char* user : {"3", "-1", "", "two"}) {
        EXPECT_EQ(qvChoiceCall(QVMenuStateChooseWorkout::WkTypeCallback, cardio, WGEVENT_BUTTON_RELEASED, user), 1);
        EXPECT_EQ(qvChoiceCall(QVMenuStateChooseWorkout::WkLevelCallback, cardio, WGEVENT_BUTTON_RELEASED, user), 1);
    }
    EXPECT_EQ(s->m_iSelectedType, 0);
    EXPECT_EQ(s->m_iSelectedLevel, s->m_iRecomLevel);
}

TEST_F(QVChooseWorkoutTest, WarningOnRestDaysForProfilesOnly)
{
    // Today a rest day: the next day's kind (goal 2: stretching).
    MakeProfile(1);
    auto* s = Enter(new QVMenuStateChooseWorkout());
    EXPECT_EQ(s->m_iRecomType, 2);
    EXPECT_EQ(s->m_pSugWkBtn->IsEnabled(), 0);
    EXPECT_TRUE(qvWorkoutWarning(s));

    // A guest never, even departing.
    MakeGuest();
    s = Enter(new QVMenuStateChooseWorkout());
    EXPECT_FALSE(qvWorkoutWarning(s));
    qvChoiceCall(QVMenuStateChooseWorkout::WkTypeCallback, s->m_apTypeButtons[1], WGEVENT_BUTTON_RELEASED,
                 s->m_iRecomType == 1 ? "2" : "1");
    EXPECT_EQ(s->m_pSugWkBtn->IsEnabled(), 1);
    EXPECT_FALSE(qvWorkoutWarning(s));
}

TEST_F(QVChooseWorkoutTest, ValidatingBuildsTheSessionOrOpensTheCounts)
{
    QVProfile* p = MakeProfile(2);
    p->m_iGoal = 0;  // cardio today
    auto* s = Enter(new QVMenuStateChooseWorkout());

    // Following: the 16 planned ids, whatever t says.
    std::vector<int32_t> planned;
    for (int32_t i = 0; i < 4; ++i)
        for (int32_t id : p->GetNextAdviseEx(i)->m_aExerciseIds) planned.push_back(id);
    auto* ids = new QVIdList();
    s->AppendSessionIds(ids, 1);
    ASSERT_EQ(ids->getnbcell(), 16);
    for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(*(*ids)[i], planned[size_t(i)]) << i;
    ids->free();

    // Departing: 4 t ids from random cardio sets at the level.
    QVAdvisedExercise* sets = zu_singleton<QVAdvisedExercise>::getinstance();
    for (int32_t t : {1, 6}) {
        s->m_iTimeSteps = t;
        ids = new QVIdList();
        s->AppendSessionIds(ids, 0);
        ASSERT_EQ(ids->getnbcell(), 4 * t);
        for (int32_t k = 0; k < t; ++k) {
            bool found = false;
            for (int32_t i = 0; i < sets->Count(ADVISED_CARDIO, eLevel(s->m_iSelectedLevel)); ++i) {
                const AdvisedExercise* set = sets->GetAdvExercise(ADVISED_CARDIO, eLevel(s->m_iSelectedLevel), i);
                bool same = true;
                for (int32_t j = 0; j < 4; ++j) same = same && set->m_aExerciseIds[j] == *(*ids)[4 * k + j];
                found = found || same;
            }
            EXPECT_TRUE(found) << "set " << k;
        }
        ids->free();
    }
    s->m_iTimeSteps = 4;

    // Validated as recommended: the cookies, a session, the room choice.
    WGWidget* next = s->GetWidgetByName("3DButtonNext");
    ASSERT_NE(next, nullptr);
    QVSessionManager* sessions = zu_singleton<QVSessionManager>::getinstance();
    sessions->DeleteAllSequences();
    EXPECT_EQ(qvChoiceCall(QVMenuStateChooseWorkout::ValidateWorkout, next, WGEVENT_BUTTON_RELEASED, "0"), 1);
    EXPECT_EQ(Cookies()->GetPropertyBool("FollowRecom"), 1);
    EXPECT_EQ(Cookies()->GetPropertyBool("WkLevel"), 2);
    EXPECT_GT(sessions->GetSequenceCount(), 0);
    EXPECT_EQ(sessions->GetCurrentSequenceIndex(), 0);
    EXPECT_STREQ(Cookies()->GetPropertyString("ChooseRoomPrevious").getstrbuffer(), "ChooseWorkout");
    EXPECT_NE(dynamic_cast<QVMenuStateChooseRoom*>(Pending()), nullptr);

    // Departing by the time: not following.
    qvChoiceCall(QVMenuStateChooseWorkout::TimeButtonCallback, qvTimeMore(s), WGEVENT_BUTTON_RELEASED, "2");
    qvChoiceCall(QVMenuStateChooseWorkout::ValidateWorkout, next, WGEVENT_BUTTON_RELEASED, "0");
    EXPECT_EQ(Cookies()->GetPropertyBool("FollowRecom"), 0);

    // Strengthening at level 1: the counts, no session built.
    qvChoiceCall(QVMenuStateChooseWorkout::WkTypeCallback, s->m_apTypeButtons[0], WGEVENT_BUTTON_RELEASED, "0");
    qvChoiceCall(QVMenuStateChooseWorkout::WkLevelCallback, s->m_apLevelButtons[1], WGEVENT_BUTTON_RELEASED, "1");
    sessions->DeleteAllSequences();
    EXPECT_EQ(qvChoiceCall(QVMenuStateChooseWorkout::ValidateWorkout, next, WGEVENT_BUTTON_RELEASED, "0"), 1);
    EXPECT_EQ(Cookies()->GetPropertyBool("FollowRecom"), 0);
    EXPECT_EQ(Cookies()->GetPropertyBool("WkLevel"), 1);
    EXPECT_EQ(sessions->GetSequenceCount(), 0);
    EXPECT_NE(dynamic_cast<QVMenuStateChooseExercise*>(Pending()), nullptr);
}
