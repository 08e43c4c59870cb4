// The profile summary: the values of the named values as the labels show
// them, the player's trainee in the chosen face and outfit (none for an
// avatar outside the origins), and the confirm button that makes the current
// profile from the values and queues the save, going on to the main menu for
// a new profile and to the profile manager for an edited one.
#include <gtest/gtest.h>

#include "QVMenuStateMemory.h"
#include "QVMenuStateSummaryProfile.h"
#include "QVProfileManager.h"
#include "WGLabel.h"
#include "qvmenucreation_rig.h"

namespace {

// Each test stores the user's choices as named values in the shared cookies, shows a new summary
// state, and then reads back what the state made of them through its labels, the visible trainees,
// the current profile or the pending state. The values have to be in place before Show, because
// the labels are checked straight after it. The confirm test also prepares the current profile
// beforehand, since whether it was already used decides where the flow goes next.
class QVMenuSummaryTest : public QVMenuCreationRig {
protected:
    void Values(const char16_t* name, int32_t sex, int32_t age, int32_t height, int32_t weight, int32_t goal,
                int32_t avatar, int32_t clothes, int32_t sports = 3)
    {
        Cookies()->SetPropertyUnicode("Name", name);
        Cookies()->SetPropertyInt("Sex", sex);
        Cookies()->SetPropertyInt("Age", age);
        Cookies()->SetPropertyInt("Height", height);
        Cookies()->SetPropertyInt("Weight", weight);
        Cookies()->SetPropertyInt("Goal", goal);
        Cookies()->SetPropertyInt("Avatar", avatar);
        Cookies()->SetPropertyInt("Clothes", clothes);
        Cookies()->SetPropertyInt("Sports", sports);
    }
    // Gives "-" when the widget is missing or is not a WGLabel, so a wrong name fails the
    // comparison instead of dereferencing null.
    static std::string Label(QVMenuStateSummaryProfile* s, const char* name)
    {
        WGLabel* label = dynamic_cast<WGLabel*>(s->FindWidget(name));
        return label ? Narrow(label->GetText()) : "-";
    }
    static QVProfileManager* Profiles() { return zu_singleton<QVProfileManager>::getinstance(); }
};

TEST_F(QVMenuSummaryTest, TheLabelsShowTheValuesAndTheTraineeTheFaceAndOutfit)
{
    // The rows cover both sexes, a sex value outside 0 and 1, and avatars on both sides of the
    // accepted range (3 and -1), which must show no trainee.
    struct Row {
        int32_t sex, avatar, height, goal;
        const char* sexText;
        const char* heightText;
        const char* trainees;  // the types shown
    } rows[] = {
        {1, 2, 175, 2, "WOMAN", "1m75", "4"},
        {0, 1, 170, 1, "MAN", "1m70", "2"},
        {2, 0, 205, 0, "MAN", "2m05", "0"},  // any sex but 1 is a man here
        {1, 3, 160, 1, "WOMAN", "1m60", ""},
        {1, -1, 160, 1, "WOMAN", "1m60", ""},
    };
    // ShownTrainees is compared as a whole, so the trainee of one row must be gone when the next
    // is shown: after "4" the second row accepts "2" alone.
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.sex) + "/" + std::to_string(r.avatar));
        Values(u"ANNA", r.sex, 26, r.height, 65, r.goal, r.avatar, 3);
        QVMenuStateSummaryProfile* s = Show(new QVMenuStateSummaryProfile());
        EXPECT_EQ(Label(s, "Name2Label"), "ANNA");
        EXPECT_EQ(Label(s, "Sex2Label"), Text(r.sexText));
        EXPECT_EQ(Label(s, "Age2Label"), "26\t" + Text("YEARSOLD"));
        EXPECT_EQ(Label(s, "Heigh2tLabel"), r.heightText);
        EXPECT_EQ(Label(s, "Weight2Label"), "65\tkg");
        EXPECT_EQ(Label(s, "Goal2Label"), Text(("GOAL" + std::to_string(r.goal)).c_str()));
        EXPECT_EQ(ShownTrainees(), r.trainees);
        // The first character serves as both test and type: "4" gives '4' - '0' = 4, while an
        // empty text starts with its terminating zero and takes the other branch.
        if (r.trainees[0]) {
            QVTrainee* t = Trainee(eTraineeType(r.trainees[0] - '0'));
            EXPECT_EQ(s->m_pTrainee, t);
            EXPECT_EQ(t->m_iKit, 3);
            // The animation follows the same rule as the sex label, so the row with sex 2 expects
            // the male one.
            EXPECT_EQ(t->IsPlayingAnim(const_cast<char*>(r.sex == 1 ? "FEMALE_STAND_WAIT" : "MALE_STAND_WAIT")), 1);
        } else {
            EXPECT_EQ(s->m_pTrainee, nullptr);
        }
        // Checked for the rows without a trainee too: the camera angle does not depend on one
        // being shown.
        EXPECT_EQ(g_pMiniGame->m_iCameraAngle[1], 3925);
    }
    // Leaving hides the trainee.
    Values(u"ANNA", 1, 26, 170, 65, 1, 2, 3);
    QVMenuStateSummaryProfile* s = Show(new QVMenuStateSummaryProfile());
    EXPECT_EQ(ShownTrainees(), "4");
    Click(s->FindWidget("3DButtonPrevious"));
    // The click alone is not relied on; the trainee is checked after one step has run.
    Step();
    EXPECT_EQ(ShownTrainees(), "");
}

TEST_F(QVMenuSummaryTest, TheAgeTextIsCutToItsBuffer)
{
    Values(u"ANNA", 1, -2000000000, 170, 65, 1, 0, 1);
    QVMenuStateSummaryProfile* s = Show(new QVMenuStateSummaryProfile());
    // The bound keeps the scan inside the buffer. Reaching kTextUnits would mean no terminator was
    // found, so the check below it proves the text ends within the array.
    int32_t n = 0;
    while (n < QVMenuStateSummaryProfile::kTextUnits && s->m_szAge[n]) n++;
    EXPECT_LT(n, QVMenuStateSummaryProfile::kTextUnits);
    // The number takes 11 characters and the tab one more. Only these 12 are compared, because the
    // unit after them may be cut.
    EXPECT_EQ(std::string(Label(s, "Age2Label")).substr(0, 12), "-2000000000\t");
}

TEST_F(QVMenuSummaryTest, ConfirmingMakesTheProfileAndSavesIt)
{
    struct Row {
        const char* what;
        int32_t wasUsed;
        int32_t memory;
    } rows[] = {
        {"a new profile: the main menu follows", 0, 0},
        {"an edited profile: back to the profile manager", 1, 3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        QVProfileManager* profiles = Profiles();
        profiles->Init();
        profiles->SetCurrentProfile(1);
        // Fetched after Init and SetCurrentProfile, then kept: the checks after the click read
        // this same object, so confirming must fill the current profile in place.
        QVProfile* p = profiles->GetCurrentProfile();
        if (r.wasUsed) p->SetIsUsed(1);
        Values(u"ANNA", 1, 26, 170, 65, 1, 2, 3, 3);
        QVMenuStateSummaryProfile* s = Show(new QVMenuStateSummaryProfile());
        WGWidget* confirm = s->FindWidget("SummaryValidButton");
        ASSERT_NE(confirm, nullptr);
        GuiOn();
        EXPECT_EQ(Event(confirm, WGEVENT_BUTTON_PRESSED), 1);
        EXPECT_EQ(p->GetIsUsed(), r.wasUsed);  // a press does nothing
        EXPECT_EQ(Event(confirm, WGEVENT_BUTTON_RELEASED), 1);
        EXPECT_EQ(p->GetIsUsed(), 1);
        EXPECT_EQ(Narrow(p->GetName()), "ANNA");
        EXPECT_EQ(p->GetSex(), 1);
        EXPECT_EQ(p->GetAge(), 26);
        EXPECT_EQ(p->GetHeight(), 170);
        EXPECT_EQ(p->GetWeight(), 65);
        EXPECT_EQ(p->GetSports(), 3);
        EXPECT_EQ(p->GetGoalType(), 1);
        EXPECT_EQ(p->GetAvatar(), 2);
        EXPECT_EQ(p->GetClothes(), 3);
        EXPECT_EQ(p->m_eLanguage, LANGUAGE_EN);
        EXPECT_EQ(Cookies()->GetPropertyInt("Memory"), r.memory);
        // No step runs after the release, so the memory state is still pending. The cast gives
        // null for any other state, and the assert stops before its fields are read.
        auto* memory = dynamic_cast<QVMenuStateMemory*>(menu->GetPendingState());
        ASSERT_NE(memory, nullptr);
        EXPECT_EQ(memory->m_iMode, 2);  // saving
        EXPECT_EQ(memory->m_bSaveFirst, 1);
    }
}

}  // namespace
