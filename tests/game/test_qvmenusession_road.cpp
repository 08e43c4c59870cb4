// A custom session made from the main menu on the real frame loop (16 ms
// frames), played by the scripted player: the profile manager's session
// entry opens the editor at once (no session yet), two exercises of two
// groups are added (a break between), the session is validated, named
// "LEGS" on the keyboard and saved; the list then shows it, and the way back
// leads to the main menu.
#include <string>

#include "QVCustomSession.h"
#include "QVMenuStateExercisesList.h"
#include "QVMenuStateSessionList.h"
#include "QVMenuStateSetCustomSessionName.h"
#include "QVMenuStateWelcomeChoice.h"
#include "QVProfile.h"
#include "WGScreenManager.h"
#include "host/host_flash.h"
#include "qvmenustart_rig.h"

namespace {

using QVSessionRoadTest = QVMenuStartRig;

// The strip's ids: each exercise's id, "b" for a break.
std::string qvRoadStrip(QVMenuStateExercisesList* editor)
{
    std::string out;
    for (int32_t i = 0; editor && i < editor->GetEntryCount(); ++i) {
        if (!out.empty()) out += " ";
        const int32_t id = editor->GetEntry(i).m_pExercise->GetID();
        out += id < 0 ? std::string("b") : std::to_string(id);
    }
    return out;
}

}  // namespace

TEST_F(QVSessionRoadTest, LegsFromTheProfileManagerToTheList)
{
    QVPlayer player;
    int32_t first = -1, second = -1;
    // The player's own profile instead of the load: the main menu at once.
    // The game runs four times faster (the save screen's 3 s, the entry
    // animations), on the same frames.
    player.WaitState("Memory")
        .Do([this] {
            app->ChangeSpeed(4.0f);
            MakePlayer();
            QVPlayer::CurrentState()->GetMachine()->ChangeState(new QVMenuStateWelcomeChoice());
        })
        .WaitState("WelcomeChoice")
        .WaitGui()
        .PointAt("Choice4LabelButton")
        .Click()
        .WaitState("ProfileManager")
        .WaitGui()
        .PointAt("ManageProfile1Focus")
        .Click()
        .WaitState("ExercisesList")
        .Do([] {
            EXPECT_EQ(Cookies()->GetPropertyInt("SessionEdited"), -1);
            EXPECT_EQ(Cookies()->GetPropertyString("BeforeEdit"), "ProfileManager");
        })
        .WaitGui()
        // The first exercise of the first group, then the first of the next.
        .PointAt("ButtonIconExercise10")
        .Click()
        .Do([&] {
            auto* editor = State<QVMenuStateExercisesList>();
            ASSERT_NE(editor, nullptr);
            ASSERT_NE(editor->GetSelectedExercise(), nullptr);
            first = editor->GetSelectedExercise()->GetID();
        })
        .PointAt("ButtonBoxAdd")
        .Click()
        .PointAt("ButtonGroupNext")
        .Click()
        .PointAt("ButtonIconExercise10")
        .Click()
        .Do([&] {
            auto* editor = State<QVMenuStateExercisesList>();
            ASSERT_NE(editor, nullptr);
            ASSERT_NE(editor->GetSelectedExercise(), nullptr);
            second = editor->GetSelectedExercise()->GetID();
        })
        .PointAt("ButtonBoxAdd")
        .Click()
        .Do([&] {
            auto* editor = State<QVMenuStateExercisesList>();
            EXPECT_EQ(qvRoadStrip(editor), std::to_string(first) + " b " + std::to_string(second));
            EXPECT_EQ(editor->GetEntry(editor->GetCurrent()).m_pExercise->GetID(), second);
        })
        .PointAt("3DButtonNext")
        .Click()
        .WaitState("SetCustomSessionName")
        .Do([&] {
            QVProfile* profile = Profiles()->GetCurrentProfile();
            ASSERT_EQ(profile->GetCustomSessionCount(), 1);
            QVCustomSession* session = profile->GetIndexedCustomSession(0);
            EXPECT_EQ(session->GetExerciseCount(), 2);
            EXPECT_EQ(session->m_aExercises[0], first);
            EXPECT_EQ(session->m_aExercises[1], second);
            EXPECT_EQ(Cookies()->GetPropertyInt("SessionEdited"), 0);
        })
        .WaitGui();
    // The keyboard starts in capitals on its second layout (azerty; row 0
    // holds the digits): L, E, G, S.
    QVPlayer_TypeKeys(player, "SessionKeyboard", kQVPlayerLegs);
    player
        .Do([] {
            auto* naming = State<QVMenuStateSetCustomSessionName>();
            ASSERT_NE(naming, nullptr);
            EXPECT_EQ(std::u16string(naming->GetBuffer()), u"LEGS_");
        })
        .PointAt("3DButtonNext")
        .Click()
        .WaitState("Memory")
        .WaitState("SessionList")
        .Do([] {
            EXPECT_EQ(Cookies()->GetPropertyInt("Memory"), 0);
            EXPECT_STREQ(Profiles()->GetCurrentProfile()->GetIndexedCustomSession(0)->GetTitle(), "LEGS");
            auto* list = State<QVMenuStateSessionList>();
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(std::u16string(list->m_aRows[0].m_szTitle), u"LEGS");
            EXPECT_EQ(list->m_aRows[1].m_bFilled, 0);
        })
        .WaitGui()
        .PointAt("3DButtonPrevious")
        .Click()
        .WaitState("ProfileManager")
        .WaitGui()
        .PointAt("3DButtonPrevious")
        .Click()
        .WaitState("WelcomeChoice");
    EndMenu(player);
    RunMenu();
    EXPECT_EQ(player.Failure(), "");
    EXPECT_TRUE(player.Done());
    RecordProperty("frames", player.Frames());
    EXPECT_TRUE(RedLines().empty()) << (RedLines().empty() ? "" : RedLines().front());

    // The save holds the session: a fresh load reads it back.
    Profiles()->InitAllProfiles();
    Profiles()->LoadProfiles();
    QVCustomSession* saved = Profiles()->GetProfile(0)->GetIndexedCustomSession(0);
    EXPECT_EQ(Profiles()->GetProfile(0)->GetCustomSessionCount(), 1);
    EXPECT_STREQ(saved->GetTitle(), "LEGS");
    EXPECT_EQ(saved->m_aExercises[0], first);
    EXPECT_EQ(saved->m_aExercises[1], second);
}

// The list under the pointer, on the real frame loop: the selected row takes
// no pointer of its own (its hit area is hidden while it is selected, so the
// pointer over it is over its bar); another filled row's hit area lies in
// front of its bar and a click selects it. With two sessions the player picks
// the second, then the first again.
TEST_F(QVSessionRoadTest, ThePointerPicksTheListsRows)
{
    QVPlayer player;
    auto list = [] { return State<QVMenuStateSessionList>(); };
    auto hovered = [] {
        WGScreenManager* screens = zu_singleton<WGScreenManager>::getinstanceifexists();
        WGWidget* w = screens ? screens->m_pHoveredWidget : nullptr;
        return w && w->GetName() ? std::string(w->GetName()) : std::string();
    };
    player.WaitState("Memory")
        .Do([this] {
            app->ChangeSpeed(4.0f);
            MakePlayer();
            QVProfile* profile = Profiles()->GetCurrentProfile();
            const char* titles[] = {"ABS", "LEGS"};
            for (int32_t i = 0; i < 2; ++i) {
                QVCustomSession session;
                session.Init(i);
                session.SetTitle(titles[i]);
                session.m_iExerciseCount = 1;
                session.m_aExercises[0] = 1;
                ASSERT_EQ(profile->InsertCustomSession(session), i);
            }
            QVPlayer::CurrentState()->GetMachine()->ChangeState(new QVMenuStateWelcomeChoice());
        })
        .WaitState("WelcomeChoice")
        .WaitGui()
        .PointAt("Choice4LabelButton")
        .Click()
        .WaitState("ProfileManager")
        .WaitGui()
        .PointAt("ManageProfile1Focus")
        .Click()
        .WaitState("SessionList")
        .WaitGui()
        .Do([&] {
            ASSERT_NE(list(), nullptr);
            EXPECT_EQ(list()->GetSelected(), 0);
            EXPECT_FALSE(QVPlayer::ScreenWidget("OverallButton0")->IsVisible());
            EXPECT_TRUE(QVPlayer::ScreenWidget("OverallButton1")->IsVisible());
        })
        // The second row: its hit area, then a click selects LEGS.
        .PointAt("OverallButton1")
        .Do([&] { EXPECT_EQ(hovered(), "OverallButton1"); })
        .Click()
        .Do([&] {
            EXPECT_EQ(list()->GetSelected(), 1);
            EXPECT_FALSE(QVPlayer::ScreenWidget("OverallButton1")->IsVisible());
            EXPECT_TRUE(QVPlayer::ScreenWidget("OverallButton0")->IsVisible());
            EXPECT_TRUE(list()->m_aRows[1].m_pEdit->IsEnabled());
            EXPECT_FALSE(list()->m_aRows[0].m_pEdit->IsEnabled());
        })
        // The first row again; the selected row's pointer is its bar's.
        .PointAt("OverallButton0")
        .Click()
        .Do([&] { EXPECT_EQ(list()->GetSelected(), 0); })
        .PointAt("BtnSession0")
        .Do([&] { EXPECT_EQ(hovered(), "BtnSession0"); })
        .Click()
        .Do([&] { EXPECT_EQ(list()->GetSelected(), 0); });
    EndMenu(player);
    RunMenu();
    EXPECT_EQ(player.Failure(), "");
    EXPECT_TRUE(player.Done());
    EXPECT_TRUE(RedLines().empty()) << (RedLines().empty() ? "" : RedLines().front());
}
