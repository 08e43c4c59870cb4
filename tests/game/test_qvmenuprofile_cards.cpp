// The profile cards and the profile selection on the game's disc: a used
// card (face, name, goal, delete icon) beside empty ones (no face or icon,
// the layer grey until selected), the lift while pointed at or selected,
// one selected card at a time, the faces by sex and avatar (a sex other
// than 0 reads as a woman, an avatar outside 0 to 2 shows none), cards
// without a slot or past the guest's; then the selection: a press on an
// empty card copies the default profile into the named values and opens
// the name entry, a used one opens the main menu, deleting the current
// profile makes the guest current before the save, and cancelling changes
// nothing.
#include <string>

#include "QVException.h"
#include "QVGUIProfile.h"
#include "QVGame.h"
#include "QVMenuStateMemory.h"
#include "QVMenuStateSelectProfile.h"
#include "QVMenuStateSetName.h"
#include "QVMenuStateWelcomeChoice.h"
#include "WGExtensibleImage.h"
#include "WGImage.h"
#include "WGLabel.h"
#include "WGSprite.h"
#include "qvmenuprofile_rig.h"
#include "qvplayer_rig.h"
#include "zu_testfixture.h"
#include "zu_testkeyfile.h"

namespace {

using QVMenuCardsTest = QVMenuProfileRig;

bool qvCardsSameColor(Color a, Color b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

char kQVCardsCard0[] = "0";
char kQVCardsCard1[] = "1";
char kQVCardsCancel[] = "0";
char kQVCardsConfirm[] = "1";

TEST_F(QVMenuCardsTest, UsedAndEmptyCards)
{
    MakeProfile(0, u"ANNA", 1, 2, 1);
    auto* state = Open(new QVMenuStateSelectProfile());
    QVGUIProfile* used = state->GetCard(0);
    QVGUIProfile* empty = state->GetCard(1);
    ASSERT_NE(used, nullptr);
    ASSERT_NE(empty, nullptr);
    ASSERT_NE(state->GetCard(2), nullptr);
    EXPECT_EQ(used->GetProfileIndex(), 0);
    EXPECT_EQ(state->GetCard(2)->GetProfileIndex(), 2);

    // The used slot: the Asian woman's face, the name, the goal and the icon.
    EXPECT_EQ(used->IsEmpty(), 0);
    EXPECT_EQ(SpriteOf(used->GetPart(QVGUIProfile::ePartHead)), "Female_Asian_Head");
    EXPECT_EQ(LabelText(used->GetPart(QVGUIProfile::ePartProfileName)), "ANNA");
    EXPECT_EQ(LabelText(used->GetPart(QVGUIProfile::ePartGoalTypeLabel)), "Tone up");
    EXPECT_EQ(SpriteOf(used->GetPart(QVGUIProfile::ePartLayer0)), "ProfileInfo");
    EXPECT_TRUE(used->GetPart(QVGUIProfile::ePartGoalLabel)->IsVisible());
    EXPECT_TRUE(used->GetPart(QVGUIProfile::ePartDeleteIcon)->IsVisible());
    EXPECT_FALSE(used->GetPart(QVGUIProfile::ePartCreateProfile)->IsVisible());
    EXPECT_TRUE(qvCardsSameColor(used->GetPart(QVGUIProfile::ePartProfileName)->GetColor(), Color{18, 13, 17, 255}));
    EXPECT_EQ(SpriteOf(used->GetPart(QVGUIProfile::ePartLayer1)), "ProfileUnselected");

    // The empty slot: no face, no icon, the invitation, a grey layer.
    EXPECT_EQ(empty->IsEmpty(), 1);
    EXPECT_EQ(SpriteOf(empty->GetPart(QVGUIProfile::ePartHead)).find("_Head"), std::string::npos);
    EXPECT_FALSE(empty->GetPart(QVGUIProfile::ePartDeleteIcon)->IsVisible());
    EXPECT_FALSE(empty->GetPart(QVGUIProfile::ePartGoalTypeLabel)->IsVisible());
    EXPECT_TRUE(empty->GetPart(QVGUIProfile::ePartCreateProfile)->IsVisible());
    EXPECT_TRUE(qvCardsSameColor(empty->GetPart(QVGUIProfile::ePartLayer1)->GetColor(), Color{192, 192, 192, 255}));

    // Selected, the empty card's layer turns white; the used one's takes
    // its selected sprite only when it is the one selected.
    empty->SetSelected();
    Frame();
    EXPECT_TRUE(qvCardsSameColor(empty->GetPart(QVGUIProfile::ePartLayer1)->GetColor(), Color{255, 255, 255, 255}));
    EXPECT_EQ(SpriteOf(used->GetPart(QVGUIProfile::ePartLayer1)), "ProfileUnselected");
    used->SetSelected();
    Frame();
    EXPECT_EQ(SpriteOf(used->GetPart(QVGUIProfile::ePartLayer1)), "ProfileSelected");
    EXPECT_TRUE(qvCardsSameColor(empty->GetPart(QVGUIProfile::ePartLayer1)->GetColor(), Color{192, 192, 192, 255}));
}

TEST_F(QVMenuCardsTest, LiftRisesInTwentyThreeFramesAndOneCardIsSelected)
{
    auto* state = Open(new QVMenuStateSelectProfile());
    QVGUIProfile* a = state->GetCard(0);
    QVGUIProfile* b = state->GetCard(1);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_FLOAT_EQ(a->GetLift(), 0.59f);
    EXPECT_EQ(QVGUIProfile::GetSelected(), -1);

    a->SetActive(1);
    Frames(22);
    EXPECT_LT(a->GetLift(), 0.77f);
    Frame();
    EXPECT_GE(a->GetLift(), 0.77f);
    const float top = a->GetLift();
    Frames(5);
    EXPECT_FLOAT_EQ(a->GetLift(), top);
    // The sliding layer and the delete icon follow the lift.
    WGWidget* layer = a->GetPart(QVGUIProfile::ePartLayer1);
    EXPECT_FLOAT_EQ(layer->GetY(), a->GetY() + top * a->GetHeight());
    WGWidget* icon = a->GetPart(QVGUIProfile::ePartDeleteIcon);
    EXPECT_FLOAT_EQ(icon->GetY(), a->GetY() + (0.255f + top) * a->GetHeight());

    // Selection is one card at a time: selecting b drops a back.
    a->SetActive(0);
    a->SetSelected();
    Frames(30);
    EXPECT_GE(a->GetLift(), 0.77f);
    EXPECT_FLOAT_EQ(b->GetLift(), 0.59f);
    b->SetSelected();
    EXPECT_EQ(QVGUIProfile::GetSelected(), 1);
    Frames(30);
    EXPECT_GE(b->GetLift(), 0.77f);
    EXPECT_LE(a->GetLift(), 0.59f + 1e-4f);
    QVGUIProfile::ResetSelected();
    EXPECT_EQ(QVGUIProfile::GetSelected(), -1);
}

// The selected card is a class-wide static: the module table's reset (the
// game's row, reached through every test's and the game's reset) forgets it.
TEST(QVMenuCardSelection, TheModuleResetForgetsTheSelectedCard)
{
    QVGame_link();
    QVGUIProfile::g_iSelectedProfile = 2;
    zu_test_resetall();
    EXPECT_EQ(QVGUIProfile::GetSelected(), -1);
}

TEST(QVMenuCardFaces, FaceBySexAndAvatar)
{
    struct Row {
        int32_t sex, avatar;
        const char* sprite;
    } rows[] = {
        {1, 2, "Female_Asian_Head"},   {0, 0, "Male_European_Head"}, {0, 1, "Male_African_Head"},
        {0, 2, "Male_Asian_Head"},     {1, 0, "Female_European_Head"}, {1, 1, "Female_African_Head"},
        // A sex other than 0 reads as a woman; an avatar out of range as none.
        {7, 1, "Female_African_Head"}, {-1, 0, "Female_European_Head"}, {0, 3, nullptr},
        {1, -1, nullptr},              {0, 100000, nullptr},
    };
    for (const Row& r : rows) {
        const char* got = QVGUIProfile_HeadSprite(r.sex, r.avatar);
        if (r.sprite)
            EXPECT_STREQ(got, r.sprite) << r.sex << " " << r.avatar;
        else
            EXPECT_EQ(got, nullptr) << r.sex << " " << r.avatar;
    }
}

TEST_F(QVMenuCardsTest, SaveValuesOutsideTheFacesShowNoFace)
{
    MakeProfile(0, u"ZOE", 1, 5, 7);
    MakeProfile(1, u"MAX", 3, 0, 0);
    auto* state = Open(new QVMenuStateSelectProfile());
    QVGUIProfile* odd = state->GetCard(0);
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->IsEmpty(), 0);
    EXPECT_EQ(SpriteOf(odd->GetPart(QVGUIProfile::ePartHead)), "");
    // A goal with no text keeps the screen file's.
    EXPECT_EQ(LabelText(odd->GetPart(QVGUIProfile::ePartGoalTypeLabel)), "Lose weight");
    EXPECT_EQ(SpriteOf(state->GetCard(1)->GetPart(QVGUIProfile::ePartHead)), "Female_European_Head");
}

TEST_F(QVMenuCardsTest, CardsWithoutASlotOrPastTheGuest)
{
    MakeProfile(0, u"ANNA", 1, 2, 1);
    auto* state = Open(new QVMenuStateSelectProfile());
    auto make = [&](const char* name, int32_t index) {
        QVGUIProfile::Desc desc;
        desc.name = name;
        desc.x = 20.0f;
        desc.y = 30.0f;
        desc.width = 70.0f;
        desc.height = 110.0f;
        desc.profileIndex = index;
        auto* card = new QVGUIProfile();
        card->SetScreen(state);
        int32_t made = 0;
        try {
            made = card->Create(&desc);
        } catch (...) {
            delete card;
            throw;
        }
        EXPECT_EQ(made, 1);
        state->AddWidget(card);
        return card;
    };

    // No slot: an empty card that reads no profile and is never selected.
    QVGUIProfile* loose = make("LooseCard", -1);
    EXPECT_EQ(loose->GetProfileIndex(), -1);
    EXPECT_EQ(loose->IsEmpty(), 1);
    EXPECT_EQ(QVGUIProfile::GetSelected(), -1);
    Frames(30);
    EXPECT_FLOAT_EQ(loose->GetLift(), 0.59f);
    EXPECT_TRUE(qvCardsSameColor(loose->GetPart(QVGUIProfile::ePartLayer1)->GetColor(), Color{192, 192, 192, 255}));

    // The guest's slot is read like any other; past it, the profile manager
    // refuses.
    EXPECT_EQ(make("GuestCard", 3)->IsEmpty(), 1);
    EXPECT_THROW(make("FarCard", 4), QVException);

    // Moving a card moves the parts placed every frame, not the others.
    QVGUIProfile* card = state->GetCard(0);
    WGWidget* background = card->GetPart(QVGUIProfile::ePartHeadBackground);
    WGWidget* layer = card->GetPart(QVGUIProfile::ePartLayer1);
    const float backgroundX = background->GetX();
    card->SetX(card->GetX() + 10.0f);
    Frame();
    EXPECT_FLOAT_EQ(background->GetX(), backgroundX);
    EXPECT_FLOAT_EQ(layer->GetX(), card->GetX());
}

TEST_F(QVMenuCardsTest, PressOnACardOpensCreationOrTheMainMenu)
{
    MakeProfile(1, u"BEN", 0, 0, 2);
    Profiles()->SetCurrentProfile(3);
    Cookies()->SetPropertyInt("Age", 77);
    Cookies()->SetPropertyInt("Height", 99);
    Cookies()->SetPropertyInt("Weight", 41);
    Cookies()->SetPropertyUnicode("Name", u"OLD");
    auto* state = Open(new QVMenuStateSelectProfile());
    QVGUIProfile* card = state->GetCard(0);

    // The pointer in and out: the card is active meanwhile.
    EXPECT_EQ(QVMenuStateSelectProfile::ProfilButtonEvent(card, WGEVENT_POINTER_ENTERED, WGInput::WII_BUTTON_A, kQVCardsCard0), 1);
    EXPECT_EQ(card->IsActive(), 1);
    EXPECT_EQ(QVMenuStateSelectProfile::ProfilButtonEvent(card, WGEVENT_POINTER_LEFT, WGInput::WII_BUTTON_A, kQVCardsCard0), 1);
    EXPECT_EQ(card->IsActive(), 0);
    // A release does nothing; user data beyond the cards is ignored.
    char past[] = "3", negative[] = "-1";
    for (char* user : {past, negative})
        EXPECT_EQ(QVMenuStateSelectProfile::ProfilButtonEvent(card, WGEVENT_BUTTON_PRESSED, WGInput::WII_BUTTON_A, user), 1);
    EXPECT_EQ(QVMenuStateSelectProfile::ProfilButtonEvent(card, WGEVENT_BUTTON_RELEASED, WGInput::WII_BUTTON_A, kQVCardsCard0), 1);
    EXPECT_EQ(menu->GetPendingState(), nullptr);
    EXPECT_EQ(Profiles()->GetCurrentProfileIndex(), 3);

    // The press on the empty card: the default profile in the named values,
    // then the name entry.
    EXPECT_EQ(QVMenuStateSelectProfile::ProfilButtonEvent(card, WGEVENT_BUTTON_PRESSED, WGInput::WII_BUTTON_A, kQVCardsCard0), 1);
    EXPECT_EQ(QVGUIProfile::GetSelected(), 0);
    EXPECT_EQ(Profiles()->GetCurrentProfileIndex(), 0);
    EXPECT_EQ(Cookies()->GetPropertyInt("Age"), 25);
    EXPECT_EQ(Cookies()->GetPropertyInt("Height"), 170);
    EXPECT_EQ(Cookies()->GetPropertyInt("Weight"), 65);
    EXPECT_EQ(Cookies()->GetPropertyInt("Sex"), 1);
    EXPECT_EQ(Cookies()->GetPropertyInt("Sports"), 2);
    EXPECT_EQ(Cookies()->GetPropertyInt("Goal"), 2);
    EXPECT_EQ(Cookies()->GetPropertyInt("Clothes"), 1);
    EXPECT_EQ(Narrow(Cookies()->GetPropertyUnicode("Name")), "");
    EXPECT_NE(dynamic_cast<QVMenuStateSetName*>(menu->GetPendingState()), nullptr);

    // The press on a used card: the main menu, the named values untouched.
    Cookies()->SetPropertyInt("Age", 77);
    EXPECT_EQ(QVMenuStateSelectProfile::ProfilButtonEvent(state->GetCard(1), WGEVENT_BUTTON_PRESSED,
                                                          WGInput::WII_BUTTON_A, kQVCardsCard1),
              1);
    EXPECT_EQ(Profiles()->GetCurrentProfileIndex(), 1);
    EXPECT_EQ(Cookies()->GetPropertyInt("Age"), 77);
    EXPECT_NE(dynamic_cast<QVMenuStateWelcomeChoice*>(menu->GetPendingState()), nullptr);
}

TEST_F(QVMenuCardsTest, DeletingTheCurrentProfileMakesTheGuestCurrentAndSaves)
{
    MakeProfile(0, u"ANNA", 1, 2, 1);
    MakeProfile(1, u"BEN", 0, 0, 2);
    Profiles()->SetCurrentProfile(0);
    Cookies()->SetPropertyInt("Memory", 0);
    auto* state = Open(new QVMenuStateSelectProfile());
    WGWidget* icon = state->GetCard(0)->GetPart(QVGUIProfile::ePartDeleteIcon);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(state->IsConfirming(), 0);

    // Only a card's delete icon opens the confirmation, on release.
    EXPECT_EQ(QVMenuStateSelectProfile::DeleteProfileCallback(state->GetCard(0), WGEVENT_BUTTON_RELEASED,
                                                              WGInput::WII_BUTTON_A, nullptr),
              0);
    EXPECT_EQ(QVMenuStateSelectProfile::DeleteProfileCallback(icon, WGEVENT_BUTTON_PRESSED, WGInput::WII_BUTTON_A, nullptr), 1);
    EXPECT_EQ(state->IsConfirming(), 0);
    EXPECT_EQ(QVMenuStateSelectProfile::DeleteProfileCallback(icon, WGEVENT_POINTER_ENTERED, WGInput::WII_BUTTON_A, nullptr), 1);
    EXPECT_EQ(state->GetCard(0)->IsActive(), 1);
    EXPECT_EQ(QVMenuStateSelectProfile::DeleteProfileCallback(icon, WGEVENT_BUTTON_RELEASED, WGInput::WII_BUTTON_A, nullptr), 1);
    EXPECT_EQ(state->IsConfirming(), 1);
    EXPECT_EQ(state->GetDeleteSlot(), 0);
    EXPECT_EQ(state->GetCard(0)->IsActive(), 0);
    ASSERT_NE(state->m_pConfirm, nullptr);
    EXPECT_TRUE(state->m_pConfirm->IsVisible());
    EXPECT_TRUE(state->m_pConfirmBackground->IsVisible());

    // Confirmed: the slot is free, the guest current, the save queued.
    EXPECT_EQ(QVMenuStateSelectProfile::ConfirmDeleteProfile(state->m_pConfirm, WGEVENT_BUTTON_RELEASED,
                                                             WGInput::WII_BUTTON_A, kQVCardsConfirm),
              1);
    EXPECT_EQ(Profiles()->GetProfile(0)->GetIsUsed(), 0);
    EXPECT_EQ(Profiles()->GetProfile(1)->GetIsUsed(), 1);
    EXPECT_EQ(Profiles()->GetCurrentProfileIndex(), 3);
    EXPECT_EQ(Cookies()->GetPropertyInt("Memory"), 1);
    auto* memory = dynamic_cast<QVMenuStateMemory*>(menu->GetPendingState());
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(memory->m_iMode, 2);
    EXPECT_EQ(memory->m_bSaveFirst, 1);
    EXPECT_EQ(state->IsConfirming(), 0);
    EXPECT_FALSE(state->m_pConfirm->IsVisible());
}

TEST_F(QVMenuCardsTest, DeletingAnotherProfileKeepsTheCurrentOne)
{
    MakeProfile(0, u"ANNA", 1, 2, 1);
    MakeProfile(1, u"BEN", 0, 0, 2);
    Profiles()->SetCurrentProfile(0);
    auto* state = Open(new QVMenuStateSelectProfile());
    WGWidget* icon = state->GetCard(1)->GetPart(QVGUIProfile::ePartDeleteIcon);
    QVMenuStateSelectProfile::DeleteProfileCallback(icon, WGEVENT_BUTTON_RELEASED, WGInput::WII_BUTTON_A, nullptr);
    EXPECT_EQ(state->GetDeleteSlot(), 1);
    QVMenuStateSelectProfile::ConfirmDeleteProfile(state->m_pConfirm, WGEVENT_BUTTON_RELEASED, WGInput::WII_BUTTON_A,
                                                   kQVCardsConfirm);
    EXPECT_EQ(Profiles()->GetProfile(1)->GetIsUsed(), 0);
    EXPECT_EQ(Profiles()->GetCurrentProfileIndex(), 0);
    EXPECT_NE(dynamic_cast<QVMenuStateMemory*>(menu->GetPendingState()), nullptr);
}

TEST_F(QVMenuCardsTest, CancelChangesNothingAndTheIconWorksAgain)
{
    MakeProfile(0, u"ANNA", 1, 2, 1);
    Profiles()->SetCurrentProfile(0);
    Cookies()->SetPropertyInt("Memory", 5);
    auto* state = Open(new QVMenuStateSelectProfile());
    WGWidget* icon = state->GetCard(0)->GetPart(QVGUIProfile::ePartDeleteIcon);
    ASSERT_NE(state->m_pCancel, nullptr);

    QVMenuStateSelectProfile::DeleteProfileCallback(icon, WGEVENT_BUTTON_RELEASED, WGInput::WII_BUTTON_A, nullptr);
    EXPECT_EQ(SpriteOf(state->m_pCancel->GetPiece(0)), "SessionButtonUnselectedLeft");
    // The pointed-at looks, then the normal ones.
    QVMenuStateSelectProfile::ConfirmDeleteProfile(state->m_pCancel, WGEVENT_POINTER_ENTERED, WGInput::WII_BUTTON_A,
                                                   kQVCardsCancel);
    EXPECT_EQ(SpriteOf(state->m_pCancel->GetPiece(0)), "SessionButtonSelectedLeft");
    EXPECT_EQ(SpriteOf(state->m_pCancel->GetPiece(2)), "SessionButtonSelectedRight");
    QVMenuStateSelectProfile::ConfirmDeleteProfile(state->m_pConfirm, WGEVENT_POINTER_ENTERED, WGInput::WII_BUTTON_A,
                                                   kQVCardsConfirm);
    EXPECT_EQ(SpriteOf(state->m_pConfirm->GetPiece(0)), "SessionButtonSelectedRevertRight");
    QVMenuStateSelectProfile::ConfirmDeleteProfile(state->m_pConfirm, WGEVENT_POINTER_LEFT, WGInput::WII_BUTTON_A,
                                                   kQVCardsConfirm);
    EXPECT_EQ(SpriteOf(state->m_pConfirm->GetPiece(2)), "SessionButtonUnselectedRevertLeft");
    // A press does nothing; the release cancels.
    QVMenuStateSelectProfile::ConfirmDeleteProfile(state->m_pCancel, WGEVENT_BUTTON_PRESSED, WGInput::WII_BUTTON_A,
                                                   kQVCardsCancel);
    EXPECT_EQ(state->IsConfirming(), 1);
    QVMenuStateSelectProfile::ConfirmDeleteProfile(state->m_pCancel, WGEVENT_BUTTON_RELEASED, WGInput::WII_BUTTON_A,
                                                   kQVCardsCancel);
    EXPECT_EQ(state->IsConfirming(), 0);
    EXPECT_EQ(Profiles()->GetProfile(0)->GetIsUsed(), 1);
    EXPECT_EQ(Profiles()->GetCurrentProfileIndex(), 0);
    EXPECT_EQ(Cookies()->GetPropertyInt("Memory"), 5);
    EXPECT_EQ(menu->GetPendingState(), nullptr);

    // The icon opens the confirmation again.
    QVMenuStateSelectProfile::DeleteProfileCallback(icon, WGEVENT_BUTTON_RELEASED, WGInput::WII_BUTTON_A, nullptr);
    EXPECT_EQ(state->IsConfirming(), 1);
}

TEST_F(QVMenuCardsTest, QuestionWithTheButtonMacroCentredOnItsLine)
{
    auto* state = Open(new QVMenuStateSelectProfile());
    ASSERT_NE(state->m_pConfirmLabel, nullptr);
    const std::string question = Narrow(state->m_szQuestion);
    EXPECT_NE(question.find("By pressing the A Button"), std::string::npos) << question;
    EXPECT_EQ(question.find("%%"), std::string::npos);
    EXPECT_EQ(state->m_pConfirmLabel->GetText(), state->m_szQuestion);
    EXPECT_NEAR(state->m_pConfirmLabel->GetY() + state->m_pConfirmLabel->GetHeight() / 2.0f, 154.6f, 1e-3f);
    EXPECT_FALSE(state->m_pConfirmLabel->IsVisible());
}

TEST_F(QVMenuCardsTest, TheRemoteReachesTheCardsTheIconsAndTheDialog)
{
    MakeProfile(1, u"BEN", 0, 0, 2);
    Profiles()->SetCurrentProfile(3);
    auto* state = Open(new QVMenuStateSelectProfile());
    QVPlayer player;
    player.PointAt("GUIProfil1#DeleteProfIcon")
        .Click()
        .WaitUntil("the dialog", [state] { return state->IsConfirming() != 0; }, 10)
        .PointAt("ConfirmCancelBtn")
        .Click()
        .WaitUntil("the dialog closed", [state] { return state->IsConfirming() == 0; }, 10)
        .PointAt("GUIProfil0")
        .Do([state] { EXPECT_EQ(state->GetCard(0)->IsActive(), 1); })
        .Click()
        .WaitState("SetName", 10);
    FramesUntil([&player] { return player.Done() || !player.Failure().empty(); }, 400);
    EXPECT_EQ(player.Failure(), "");
    EXPECT_TRUE(player.Done());
    // The empty slot became the current one; the used one is untouched.
    EXPECT_EQ(Profiles()->GetCurrentProfileIndex(), 0);
    EXPECT_EQ(Profiles()->GetProfile(1)->GetIsUsed(), 1);
}

TEST_F(QVMenuCardsTest, ACardAmongACardsPartsIsRefused)
{
    // Parts that name the card's own class: each card would load them again
    // without end.
    zu_test_writekeyfile("config/Screen/GUIProfil.cfgb", {{"ChildCountObject", "1"},
                                                           {"Object0classname", "QVGUIProfil"},
                                                           {"Object0ChildCountWidget", "1"},
                                                           {"Object0Widget0name", "Inner"},
                                                           {"Object0Widget0dimension", "10,10"},
                                                           {"Object0ChildCountGUIProfile", "1"},
                                                           {"Object0GUIProfile0index", "0"}});
    // The screen fails to build (its file did not load whole): no entry
    // animation to wait for.
    auto* state = Open(new QVMenuStateSelectProfile(), false);
    Frames(3);
    for (int32_t i = 0; i < QVMenuStateSelectProfile::kCardCount; ++i) EXPECT_EQ(state->GetCard(i), nullptr);
    EXPECT_EQ(state->GetWidgetByName("Inner", "GUIProfil0"), nullptr);
    EXPECT_EQ(QVGUIProfile::s_bLoadingParts, 0);
}

}  // namespace
