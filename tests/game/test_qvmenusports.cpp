// The sports question and the goal suggestion: the answer the named value
// chooses, its colour and its box's size, another answer taking over, the
// way on with and without an answer, the value stored whichever way the
// screen is left; the goal recommended from height, weight, sports and age,
// the star beside it, the marks of the pointer and the choice, the goal
// stored; user data outside the tables and check box values naming no
// answer ignored.
#include <gtest/gtest.h>

#include <cstdint>

#include "QVCoach.h"
#include "QVMenuStateSports.h"
#include "QVMenuStateSuggestion.h"
#include "QVProfile.h"
#include "WGExclusiveButton.h"
#include "WGExtensibleImage.h"
#include "WGImage.h"
#include "WGLabel.h"
#include "qvmenucreation_rig.h"

namespace {

class QVMenuSportsTest : public QVMenuCreationRig {
protected:
    // The sports screen opened on a "Sports" value, its entry animations run.
    QVMenuStateSports* OpenSports(int32_t sports)
    {
        Cookies()->SetPropertyInt("Sports", sports);
        QVMenuStateSports* s = Show(new QVMenuStateSports());
        Steps(60);
        return s;
    }
    static bool SameColor(const Color& a, const Color& b)
    {
        return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
    }
    static std::string Rgb(const Color& c)
    {
        return std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue);
    }
};

TEST_F(QVMenuSportsTest, TheStoredAnswerIsChosenColouredAndEnlarged)
{
    QVMenuStateSports* s = OpenSports(2);
    ASSERT_NE(s->m_apBoxes[0], nullptr);
    const float base = s->m_fBaseWidth;
    EXPECT_FLOAT_EQ(base, 7.0f);
    EXPECT_FLOAT_EQ(s->m_fBaseHeight, 7.0f);
    for (int32_t i = 0; i < QVMenuStateSports::kAnswers; i++) {
        SCOPED_TRACE(i);
        ASSERT_NE(s->m_apBoxes[i], nullptr);
        ASSERT_NE(s->m_apAnswers[i], nullptr);
        EXPECT_EQ(s->m_apBoxes[i]->IsSelected(), i == 2 ? 1 : 0);
        EXPECT_EQ(Rgb(s->m_apAnswers[i]->GetColor()), i == 2 ? "255,0,121" : "18,13,17");
        const float size = i == 2 ? base * 3.3333333f : base;
        EXPECT_NEAR(s->m_apBoxes[i]->GetWidth(), size, 0.01f);
        EXPECT_NEAR(s->m_apBoxes[i]->GetHeight(), size, 0.01f);
    }
    // The enlarged box stays centred where the file puts it.
    WGWidget* box = s->m_apBoxes[2];
    EXPECT_NEAR(box->GetX() + box->GetWidth() / 2, 30.0f + 3.5f, 0.05f);
    EXPECT_EQ(WGExclusiveButton::GetGroupValue(0), 2);
}

TEST_F(QVMenuSportsTest, AnotherAnswerTakesOverAndTheOldBoxShrinksWithinATenthOfASecond)
{
    QVMenuStateSports* s = OpenSports(2);
    GuiOn();
    WGWidget* answer4 = s->m_apAnswers[4];
    Event(answer4, WGEVENT_POINTER_ENTERED);
    EXPECT_EQ(Rgb(answer4->GetColor()), "70,10,44");
    EXPECT_EQ(Event(answer4, WGEVENT_BUTTON_PRESSED), 1);
    Event(answer4, WGEVENT_BUTTON_RELEASED);
    EXPECT_EQ(WGExclusiveButton::GetGroupValue(0), 4);
    Step();  // the boxes follow the group
    EXPECT_EQ(s->m_apBoxes[4]->IsSelected(), 1);
    EXPECT_EQ(s->m_apBoxes[2]->IsSelected(), 0);
    EXPECT_EQ(Rgb(s->m_apAnswers[2]->GetColor()), "18,13,17");
    EXPECT_EQ(Rgb(answer4->GetColor()), "255,0,121");
    // 0.1 s of 16 ms frames (the first one above included).
    Steps(6);
    EXPECT_FLOAT_EQ(s->m_apBoxes[2]->GetWidth(), s->m_fBaseWidth);
    EXPECT_FLOAT_EQ(s->m_apBoxes[2]->GetHeight(), s->m_fBaseHeight);
    EXPECT_NEAR(s->m_apBoxes[4]->GetWidth(), s->m_fBaseWidth * 3.3333333f, 0.01f);
    // Leaving the chosen answer keeps its colour.
    Event(answer4, WGEVENT_POINTER_LEFT);
    EXPECT_EQ(Rgb(answer4->GetColor()), "255,0,121");
    // A pointed answer's box grows to 1.5 times, and back when left.
    Event(s->m_apAnswers[1], WGEVENT_POINTER_ENTERED);
    Steps(8);
    EXPECT_FLOAT_EQ(s->m_apBoxes[1]->GetWidth(), s->m_fBaseWidth * 1.5f);
    Event(s->m_apAnswers[1], WGEVENT_POINTER_LEFT);
    EXPECT_EQ(Rgb(s->m_apAnswers[1]->GetColor()), "18,13,17");
    Steps(8);
    EXPECT_FLOAT_EQ(s->m_apBoxes[1]->GetWidth(), s->m_fBaseWidth);
}

TEST_F(QVMenuSportsTest, TheAnswerIsStoredWhicheverWayTheScreenIsLeft)
{
    struct Row {
        const char* what;
        int32_t start;
        int32_t pressed;  // -1: none
        bool clearGroup;
        const char* leave;
        int32_t stored;
        bool nextGoesOn;
    } rows[] = {
        {"Previous after choosing answer 3", 2, 3, false, "3DButtonPrevious", 3, true},
        {"Next after choosing answer 0", 2, 0, false, "3DButtonNext", 0, true},
        {"a value no box carries goes on unchanged", 7, -1, false, "3DButtonNext", 7, true},
        {"no answer: Next stays, nothing stored", 2, -1, true, "3DButtonNext", 2, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Leave();
        Cookies()->SetPropertyInt("Sports", r.start);
        QVMenuStateSports* s = Show(new QVMenuStateSports());
        Steps(60);
        if (r.start >= QVMenuStateSports::kAnswers)
            for (WGExclusiveButton* box : s->m_apBoxes) {
                EXPECT_EQ(box->IsSelected(), 0);
            }
        if (r.pressed >= 0) Click(s->m_apAnswers[r.pressed]);
        if (r.clearGroup) {
            WGExclusiveButton::InitGroups();
            Cookies()->SetPropertyInt("Sports", 99);  // shows that nothing is written
        }
        Click(s->FindWidget(r.leave));
        Step();
        const bool left = menu->GetCurrentState() != s;
        EXPECT_EQ(left, r.nextGoesOn);
        EXPECT_EQ(Cookies()->GetPropertyInt("Sports"), r.clearGroup ? 99 : r.stored);
    }
}

TEST_F(QVMenuSportsTest, AnswersOutsideTheBoxesAreIgnored)
{
    QVMenuStateSports* s = OpenSports(1);
    for (const char* user : {"5", "-1", "x", "", "4294967296"}) {
        SCOPED_TRACE(user);
        EXPECT_EQ(QVMenuStateSports::SportsCheckBoxEvent(s->m_apAnswers[0], WGEVENT_BUTTON_PRESSED,
                                                         WGInput::WII_BUTTON_A, const_cast<char*>(user)),
                  1);
        EXPECT_EQ(WGExclusiveButton::GetGroupValue(0), 1);
    }
    EXPECT_EQ(QVMenuStateSports::SportsCheckBoxEvent(s->m_apAnswers[0], WGEVENT_BUTTON_PRESSED,
                                                     WGInput::WII_BUTTON_A, nullptr),
              1);
    EXPECT_EQ(WGExclusiveButton::GetGroupValue(0), 1);
}

// A check box whose value (from the screen file) names no answer colours
// none, whether its chosen state changes by the callback or by the group.
TEST_F(QVMenuSportsTest, BoxValuesOutsideTheAnswersColourNothing)
{
    QVMenuStateSports* s = OpenSports(1);
    auto colours = [s] {
        std::string c;
        for (WGWidget* answer : s->m_apAnswers) c += Rgb(answer->GetColor()) + ";";
        return c;
    };
    const std::string before = colours();
    WGExclusiveButton* box = s->m_apBoxes[3];
    for (int32_t value : {5, -2, 100000, INT32_MIN}) {
        SCOPED_TRACE(value);
        box->m_iValue = value;
        EXPECT_EQ(QVMenuStateSports::FocusCallback(box, 1), 1);
        EXPECT_EQ(QVMenuStateSports::FocusCallback(box, 0), 1);
        EXPECT_EQ(colours(), before);
    }
    // The group takes that value: the chosen box lets its answer go, the
    // box carrying the value colours nothing.
    box->m_iValue = 100000;
    WGExclusiveButton::SetGroupValue(0, 100000);
    Step();
    EXPECT_EQ(box->IsSelected(), 1);
    EXPECT_EQ(s->m_apBoxes[1]->IsSelected(), 0);
    for (int32_t i = 0; i < QVMenuStateSports::kAnswers; i++)
        EXPECT_EQ(Rgb(s->m_apAnswers[i]->GetColor()), "18,13,17") << i;
}

class QVMenuSuggestionTest : public QVMenuCreationRig {
protected:
    QVMenuStateSuggestion* OpenSuggestion(int32_t height, int32_t weight, int32_t sports, int32_t age)
    {
        Cookies()->SetPropertyInt("Height", height);
        Cookies()->SetPropertyInt("Weight", weight);
        Cookies()->SetPropertyInt("Sports", sports);
        Cookies()->SetPropertyInt("Age", age);
        QVMenuStateSuggestion* s = Show(new QVMenuStateSuggestion());
        Steps(60);
        return s;
    }
    static std::string Alphas(WGExtensibleImage* const (&marks)[3])
    {
        std::string a;
        for (WGExtensibleImage* m : marks) {
            WGImage* piece = m ? m->GetPiece(0) : nullptr;
            a += piece ? (piece->GetColor().alpha == 255 ? "1" : piece->GetColor().alpha == 0 ? "0" : "~") : "-";
        }
        return a;
    }
};

TEST_F(QVMenuSuggestionTest, AFreshProfileIsRecommendedGoalOneWithTheStarBesideIt)
{
    Cookies()->SetPropertyInt("Goal", 7);
    QVMenuStateSuggestion* s = OpenSuggestion(170, 65, 2, 25);
    EXPECT_EQ(QVProfile::CalculateGoal(170, 65, 2, 25), 1);
    EXPECT_EQ(s->GetChosenGoal(), 1);
    EXPECT_EQ(Alphas(s->m_apGoalSelected), "010");
    EXPECT_EQ(Alphas(s->m_apGoalFocused), "000");
    WGExtensibleImage* goal1 = s->m_apGoalLabels[1];
    ASSERT_NE(goal1, nullptr);
    EXPECT_EQ(Narrow(static_cast<WGLabel*>(s->m_pRecommendedGoal)->GetText()), Narrow(goal1->GetText()));
    EXPECT_EQ(Narrow(goal1->GetText()), Text("GOAL1"));
    EXPECT_NEAR(s->m_pStar->GetY() + s->m_pStar->GetHeight() / 2, goal1->GetY() + goal1->GetHeight() / 2, 0.01f);
    EXPECT_EQ(Narrow(static_cast<WGLabel*>(s->m_pFollowLabel)->GetText()),
              Text("FOLLOWGOAL") + Text("FOLLOWGOAL2"));
    // The coach stands behind the screen, and goes with it.
    EXPECT_EQ(Shown(menu->GetCoach()), 1);
    EXPECT_EQ(Cookies()->GetPropertyInt("Goal"), 7);  // stored when the screen ends
    Click(s->m_pPrevious);
    Step();
    EXPECT_EQ(Shown(menu->GetCoach()), 0);
    EXPECT_EQ(Cookies()->GetPropertyInt("Goal"), 1);
}

TEST_F(QVMenuSuggestionTest, PressingAGoalChoosesItAndThePointerShowsItsMark)
{
    QVMenuStateSuggestion* s = OpenSuggestion(170, 65, 2, 25);
    GuiOn();
    // The chosen goal pressed again stays chosen.
    Click(s->m_apGoalLabels[1]);
    Step();
    EXPECT_EQ(s->GetChosenGoal(), 1);
    EXPECT_EQ(Alphas(s->m_apGoalSelected), "010");
    Event(s->m_apGoalLabels[2], WGEVENT_POINTER_ENTERED);
    Step();
    EXPECT_EQ(Alphas(s->m_apGoalFocused), "001");
    Click(s->m_apGoalLabels[2]);
    Event(s->m_apGoalLabels[2], WGEVENT_POINTER_LEFT);
    Step();
    EXPECT_EQ(Alphas(s->m_apGoalFocused), "000");
    EXPECT_EQ(Alphas(s->m_apGoalSelected), "001");
    EXPECT_EQ(s->GetChosenGoal(), 2);
    // User data outside the goals changes nothing.
    for (const char* user : {"3", "-1", "goal"}) {
        EXPECT_EQ(QVMenuStateSuggestion::ChangeGoal(s->m_apGoalLabels[0], WGEVENT_BUTTON_PRESSED,
                                                    WGInput::WII_BUTTON_A, const_cast<char*>(user)),
                  1);
        EXPECT_EQ(s->GetChosenGoal(), 2);
    }
    Click(s->m_pNext);
    Step();
    EXPECT_EQ(Cookies()->GetPropertyInt("Goal"), 2);
}

}  // namespace
