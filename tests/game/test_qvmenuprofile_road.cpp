// A profile made from power-on on the real frame loop (16 ms frames), played
// by the scripted player through the real screens: the title, the profile
// choice of the start, the empty first card, the name typed on the keyboard,
// the age raised by one press of its plus button, the height and weight
// kept, the sports answer, the recommended goal, the face and the outfit,
// the summary and its button that saves. The flash is then read back by the
// game's own reader. Then the ways that leave the chain: a name another
// profile has, a profile deleted on confirmation, a profile edited from the
// profile manager.
#include <string>

#include "QVMenuStates.h"
#include "QVPopup.h"
#include "WGDate.h"
#include "host/host_calendar.h"
#include "qvmenustart_rig.h"

namespace {

class QVProfileRoadTest : public QVMenuStartRig {
protected:
    void SetUp() override
    {
        QVMenuStartRig::SetUp();
        int64_t ticks = 0;
        ASSERT_TRUE(host::calendarParseDate("2026-03-14T09:30", &ticks));
        ASSERT_TRUE(host::calendarSetNow(ticks));
    }
    void TearDown() override
    {
        host::calendarReset();
        QVMenuStartRig::TearDown();
    }

    // From power-on to the profile choice; the game runs four times faster
    // (the save screen's 3 s, the entry animations) on the same frames.
    static void ToProfiles(QVPlayer& player, QVApplication* app)
    {
        player.WaitState("Memory")
            .Do([app] { app->ChangeSpeed(4.0f); })
            .WaitState("WelcomeScreen")
            .Click()
            .WaitState("BeginChoice")
            .WaitGui()
            .PointAt("ProfileMidButton")
            .Click()
            .WaitState("SelectProfile")
            .WaitGui();
    }

    // The profile in slot 0 after a fresh load of the flash.
    static QVProfile* ReadBack(int32_t slot)
    {
        Profiles()->InitAllProfiles();
        Profiles()->LoadProfiles();
        return Profiles()->GetProfile(slot);
    }
};

TEST_F(QVProfileRoadTest, AnnaFromPowerOnToTheSave)
{
    QVPlayer player;
    ToProfiles(player, app);
    player.Do([] { EXPECT_EQ(State<QVMenuStateSelectProfile>()->GetCard(0)->IsActive(), 0); })
        .PointAt("GUIProfil0")
        .Click()
        .WaitState("SetName")
        .Do([] {
            EXPECT_EQ(Profiles()->GetCurrentProfileIndex(), 0);
            EXPECT_EQ(Cookies()->GetPropertyInt("Age"), 25);
            EXPECT_EQ(Cookies()->GetPropertyInt("Height"), 170);
            EXPECT_EQ(Cookies()->GetPropertyInt("Weight"), 65);
        })
        .WaitGui();
    QVPlayer_TypeKeys(player, "NameKeyboard", kQVPlayerAnna);
    player.Do([] { EXPECT_EQ(LabelText(QVPlayer::ScreenWidget("ProfileNameLabel")), u"ANNA_"); })
        .PointAt("3DButtonNext")
        .Click()
        .WaitState("SetAge")
        .WaitGui()
        // The arrows come out of the knob while the pointer is near it.
        .PointAt("AgeSliderButton")
        .WaitFrames(20)
        .PointAt("AgeSliderButtonPlus")
        .Click()
        .Do([] {
            auto* age = State<QVMenuStateSetAge>();
            ASSERT_NE(age, nullptr);
            EXPECT_EQ(age->GetAge(), 26);
            EXPECT_EQ(age->IsWoman(), 1);
        })
        .PointAt("3DButtonNext")
        .Click()
        .WaitState("SetIMC")
        .WaitGui()
        .PointAt("3DButtonNext")
        .Click()
        .WaitState("Sports")
        .WaitGui()
        .PointAt("Button3")
        .Click()
        .PointAt("3DButtonNext")
        .Click()
        .WaitState("Suggestion")
        .Do([] {
            EXPECT_EQ(Cookies()->GetPropertyInt("Sports"), 3);
            EXPECT_EQ(LabelText(QVPlayer::ScreenWidget("RecommendedGoal")), Text("GOAL1"));
        })
        .WaitGui()
        .PointAt("Goal1Label")
        .Click()
        .PointAt("3DButtonNext")
        .Click()
        .WaitState("ChooseAvatar")
        // Each screen hands its answer to the cookies as it ends.
        .Do([] { EXPECT_EQ(Cookies()->GetPropertyInt("Goal"), 1); })
        .WaitGui()
        .PointAt("Face3Image")
        .Click()
        .PointAt("3DButtonNext")
        .Click()
        .WaitState("ChooseClothes")
        .Do([] { EXPECT_EQ(Cookies()->GetPropertyInt("Avatar"), 2); })
        .WaitGui()
        .PointAt("Outfit3Image")
        .Click()
        .PointAt("3DButtonNext")
        .Click()
        .WaitState("Summary")
        .Do([] {
            EXPECT_EQ(Cookies()->GetPropertyInt("Clothes"), 3);
            EXPECT_EQ(LabelText(QVPlayer::ScreenWidget("Name2Label")), u"ANNA");
            EXPECT_EQ(LabelText(QVPlayer::ScreenWidget("Heigh2tLabel")), u"1m70");
            EXPECT_EQ(LabelText(QVPlayer::ScreenWidget("Goal2Label")), Text("GOAL1"));
            const std::u16string age = LabelText(QVPlayer::ScreenWidget("Age2Label"));
            const std::u16string weight = LabelText(QVPlayer::ScreenWidget("Weight2Label"));
            EXPECT_EQ(age.rfind(u"26", 0), 0u);
            EXPECT_EQ(weight.rfind(u"65", 0), 0u);
            EXPECT_NE(weight.find(u"kg"), std::u16string::npos);
        })
        .WaitGui()
        .PointAt("SummaryValidButton")
        .Click()
        .WaitState("Memory")
        .WaitState("WelcomeChoice")
        .Do([] {
            EXPECT_EQ(Profiles()->GetCurrentProfileIndex(), 0);
            EXPECT_EQ(Cookies()->GetPropertyInt("Memory"), 0);
        });
    EndMenu(player);
    RunMenu();
    EXPECT_EQ(player.Failure(), "") << player.Timeline();
    EXPECT_TRUE(player.Done());
    RecordProperty("frames", player.Frames());
    EXPECT_TRUE(RedLines().empty()) << (RedLines().empty() ? "" : RedLines().front());

    QVProfile* anna = ReadBack(0);
    ASSERT_NE(anna, nullptr);
    EXPECT_EQ(anna->GetIsUsed(), 1);
    EXPECT_EQ(std::u16string(anna->GetName()), u"ANNA");
    EXPECT_EQ(anna->GetAge(), 26);
    EXPECT_EQ(anna->GetHeight(), 170);
    EXPECT_EQ(anna->GetWeight(), 65);
    EXPECT_EQ(anna->GetSex(), 1);
    EXPECT_EQ(anna->GetSports(), 3);
    EXPECT_EQ(anna->GetGoalType(), 1);
    EXPECT_EQ(anna->GetAvatar(), 2);
    EXPECT_EQ(anna->GetClothes(), 3);
    EXPECT_EQ(anna->GetLanguage(), LANGUAGE_EN);
    EXPECT_EQ(anna->GetCreationDate()->GetYear(), 2026);
    EXPECT_EQ(anna->GetCreationDate()->GetMonth(), 3);
    EXPECT_EQ(anna->GetCreationDate()->GetDay(), 14);
    for (int32_t slot = 1; slot < 3; ++slot) EXPECT_EQ(Profiles()->GetProfile(slot)->GetIsUsed(), 0) << slot;
}

// A name another profile has: the help bubble opens by the 29th frame of
// 16 ms after the press on Next, and the name screen stays.
TEST_F(QVProfileRoadTest, ANameAnotherProfileHasIsRefused)
{
    MakePlayer();
    ASSERT_EQ(Profiles()->SaveProfiles(), 1);
    QVPlayer player;
    int32_t pressed = -1;
    ToProfiles(player, app);
    player.PointAt("GUIProfil1").Click().WaitState("SetName").Do([this] { app->ChangeSpeed(1.0f); }).WaitGui();
    QVPlayer_TypeKeys(player, "NameKeyboard", kQVPlayerAnna);
    player.PointAt("3DButtonNext")
        .Click()
        .Do([&] { pressed = player.Frames(); })
        .WaitUntil(
            "the bubble",
            [] {
                auto* name = State<QVMenuStateSetName>();
                return name && name->GetPopup().GetState() == QV_POPUP_OPEN;
            },
            60)
        .Do([&] {
            EXPECT_LE(player.Frames() - pressed, 29);
            auto* name = State<QVMenuStateSetName>();
            ASSERT_NE(name, nullptr);
            EXPECT_EQ(std::u16string(name->GetPopup().GetText()), Text("GUI_HELP_4b"));
        })
        .WaitFrames(10)
        .Do([] { EXPECT_NE(State<QVMenuStateSetName>(), nullptr); });
    EndMenu(player);
    RunMenu();
    EXPECT_EQ(player.Failure(), "") << player.Timeline();
    EXPECT_TRUE(player.Done());
    EXPECT_EQ(ReadBack(1)->GetIsUsed(), 0);
}

// A profile deleted on confirmation: the guest plays, the save no longer
// holds it, the title follows.
TEST_F(QVProfileRoadTest, DeletedOnConfirmation)
{
    MakePlayer();
    ASSERT_EQ(Profiles()->SaveProfiles(), 1);
    QVPlayer player;
    ToProfiles(player, app);
    player.Do([] { EXPECT_EQ(Profiles()->GetProfile(0)->GetIsUsed(), 1); })
        .PointAt("GUIProfil0#DeleteProfIcon")
        .Click()
        .WaitUntil(
            "the dialog",
            [] {
                auto* cards = State<QVMenuStateSelectProfile>();
                return cards && cards->IsConfirming() != 0;
            },
            30)
        .PointAt("ConfirmValidBtn")
        .Click()
        .WaitState("Memory")
        .Do([] { EXPECT_EQ(Profiles()->GetCurrentProfileIndex(), 3); })
        .WaitState("WelcomeScreen");
    EndMenu(player);
    RunMenu();
    EXPECT_EQ(player.Failure(), "") << player.Timeline();
    EXPECT_TRUE(player.Done());
    EXPECT_TRUE(RedLines().empty()) << (RedLines().empty() ? "" : RedLines().front());
    EXPECT_EQ(ReadBack(0)->GetIsUsed(), 0);
}

// A profile edited from the profile manager: its summary, back to the
// outfit, another outfit, the summary's button; the save ("Memory" 3) leads
// back to the profile manager and holds the change.
TEST_F(QVProfileRoadTest, EditedFromTheProfileManager)
{
    QVPlayer player;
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
        .PointAt("ManageProfile0Focus")
        .Click()
        .WaitState("Summary")
        .Do([] { EXPECT_EQ(LabelText(QVPlayer::ScreenWidget("Name2Label")), u"ANNA"); })
        .WaitGui()
        .PointAt("3DButtonPrevious")
        .Click()
        .WaitState("ChooseClothes")
        .WaitGui()
        .PointAt("Outfit2Image")
        .Click()
        .PointAt("3DButtonNext")
        .Click()
        .WaitState("Summary")
        .WaitGui()
        .PointAt("SummaryValidButton")
        .Click()
        .WaitState("Memory")
        .Do([] { EXPECT_EQ(Cookies()->GetPropertyInt("Memory"), 3); })
        .WaitState("ProfileManager");
    EndMenu(player);
    RunMenu();
    EXPECT_EQ(player.Failure(), "") << player.Timeline();
    EXPECT_TRUE(player.Done());
    EXPECT_TRUE(RedLines().empty()) << (RedLines().empty() ? "" : RedLines().front());
    QVProfile* anna = ReadBack(0);
    EXPECT_EQ(anna->GetIsUsed(), 1);
    EXPECT_EQ(std::u16string(anna->GetName()), u"ANNA");
    EXPECT_EQ(anna->GetClothes(), 2);
    EXPECT_EQ(anna->GetAge(), 30);
}

}  // namespace
