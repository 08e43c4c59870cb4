// The choreography choice on the game's disc: next inert before a
// choreography is chosen, the list's highlight, a choreography the catalogue
// refuses left unselected, the dancers' panel without and with the second
// remote (dimmed to alpha 48, enabled again, falling back to one dancer when
// the remote goes), the way back keeping the choice, and the launch: the
// jingle, the fade, the cookies by the player's sex, then the dance in the
// dance hall with the remotes it requires.
#include <string>

#include "QVDanceMusicManager.h"
#include "QVMenuStateChooseChore.h"
#include "QVMenuStateWelcomeChoice.h"
#include "QVSportsRoomManager.h"
#include "QVWorkout.h"
#include "WGCursor.h"
#include "WGSoundManager.h"
#include "host/host_remote.h"
#include "ktx3_wii.h"
#include "zu_base_facade.h"
#include "zu_driver.h"
#include "qvmenuchoice_rig.h"

namespace {

// The screen and its two navigation buttons. The pointers are null until Open runs, and each Open
// replaces them, so widgets fetched before a second Open belong to the earlier screen.
class QVChooseChoreTest : public QVChoiceRig {
protected:
    QVMenuStateChooseChore* s = nullptr;
    WGWidget* next = nullptr;
    WGWidget* back = nullptr;

    // Called once the profile and the remotes are set up. It returns void because the ASSERT
    // macros require that; a failed one leaves Open only, and the calling test goes on.
    void Open()
    {
        // A remote connected or removed before Open is given time to settle here, so the change
        // does not arrive while the screen is being checked.
        SettleSecondRemote();
        s = Enter(new QVMenuStateChooseChore());
        next = s->m_p3DButtonNext;
        back = s->m_p3DButtonPrevious;
        ASSERT_NE(next, nullptr);
        ASSERT_NE(back, nullptr);
    }
    // Calls the callback directly and returns its result. The choice comes from the user text, so
    // the widget passed need not be the one the number names.
    int32_t Release(QVMenuCallback* callback, WGWidget* w, const char* user)
    {
        return qvChoiceCall(callback, w, WGEVENT_BUTTON_RELEASED, user);
    }
    // The list and the panel replace each other, so one widget of each is tested. With both
    // visible at once this is still false.
    bool PanelOpen() const { return s->m_pImageOnePlayer->IsVisible() && !s->GetChoreButton(0)->IsVisible(); }
    int32_t TwoAlpha() const { return s->m_pImageTwoPlayers->GetColor().alpha; }
};

QVDanceMusicManager* qvChoreDance() { return zu_singleton<QVDanceMusicManager>::getinstance(); }

}  // namespace

TEST_F(QVChooseChoreTest, ListThenPanelAndBack)
{
    MakeProfile();
    Open();
    // Twelve choreographies make 0 to 11 the valid indices; the refusal of "12" and "-1" further
    // down rests on this.
    ASSERT_EQ(qvChoreDance()->GetNbChores(), 12);
    for (int32_t k = 0; k < kQVChoreCount; ++k) ASSERT_NE(s->GetChoreButton(k), nullptr) << k;
    EXPECT_STREQ(s->GetChoreButton(6)->GetName(), "RealButtonChore1+");
    EXPECT_FALSE(PanelOpen());
    // Checked apart from PanelOpen, which would also be false if the panel were drawn over a
    // visible list.
    EXPECT_EQ(s->m_pImageOnePlayer->IsVisible(), 0);

    // Next does nothing before a release on a choreography.
    EXPECT_EQ(Release(QVMenuStateChooseChore::ValidateChore, next, "1"), 1);
    EXPECT_FALSE(PanelOpen());
    // -1 means no number of dancers yet. Opening the panel sets it to 1, and going back to the
    // list resets it to -1.
    EXPECT_EQ(s->m_iNbPlayers, -1);
    // Entering a button lights it but selects nothing, so the next button must stay inert even
    // with choreography 5 highlighted.
    qvChoiceCall(QVMenuStateChooseChore::SelectChore, s->GetChoreButton(5), WGEVENT_POINTER_ENTERED, "5");
    EXPECT_EQ(s->m_iSelectedChore, -1);
    EXPECT_EQ(Release(QVMenuStateChooseChore::ValidateChore, next, "1"), 1);
    EXPECT_FALSE(PanelOpen());

    // The highlight follows the pointer; the selected one stays lit.
    EXPECT_TRUE(SameColor(s->GetChoreButton(5)->GetColor(), 255, 0, 121, 255));
    // The release stores the index twice, in the screen and in the dance manager; the dance later
    // relies on the manager's copy.
    EXPECT_EQ(Release(QVMenuStateChooseChore::SelectChore, s->GetChoreButton(5), "5"), 1);
    EXPECT_EQ(s->m_iSelectedChore, 5);
    EXPECT_EQ(qvChoreDance()->m_iCurrentChore, 5);
    qvChoiceCall(QVMenuStateChooseChore::SelectChore, s->GetChoreButton(8), WGEVENT_POINTER_ENTERED, "8");
    EXPECT_TRUE(SameColor(s->GetChoreButton(8)->GetColor(), 255, 0, 121, 255));
    EXPECT_TRUE(SameColor(s->GetChoreButton(5)->GetColor(), 255, 0, 121, 255));
    EXPECT_TRUE(SameColor(s->GetChoreButton(0)->GetColor(), 255, 255, 255, 255));
    // Leaving 8 turns it white because it was only hovered. 5 was released on, so it keeps the
    // highlight whatever the pointer does.
    qvChoiceCall(QVMenuStateChooseChore::SelectChore, s->GetChoreButton(8), WGEVENT_POINTER_LEFT, "8");
    EXPECT_TRUE(SameColor(s->GetChoreButton(8)->GetColor(), 255, 255, 255, 255));
    EXPECT_TRUE(SameColor(s->GetChoreButton(5)->GetColor(), 255, 0, 121, 255));
    for (const char* user : {"12", "-1", "x"})
        EXPECT_EQ(Release(QVMenuStateChooseChore::SelectChore, s->GetChoreButton(0), user), 1) << user;
    // "12" is one past the last index, "-1" one before the first, and "x" is no number. Each call
    // still returns 1. Had "x" been taken for 0, choreography 0 would be selected here instead of
    // 5.
    EXPECT_EQ(s->m_iSelectedChore, 5);

    // The panel; no second remote: one dancer, the two-dancer choice dimmed.
    EXPECT_EQ(Release(QVMenuStateChooseChore::ValidateChore, next, "1"), 1);
    // The same call with "1" was inert earlier; it opens the panel now because m_iSelectedChore is
    // 5 and no longer -1.
    EXPECT_TRUE(PanelOpen());
    EXPECT_EQ(s->m_iNbPlayers, 1);
    EXPECT_EQ(s->m_bSecondRemote, 0);
    EXPECT_EQ(s->m_pImageTwoPlayers->IsEnabled(), 0);
    EXPECT_EQ(TwoAlpha(), 48);
    EXPECT_EQ(s->m_pLabelTwoPlayers->GetColor().alpha, 48);
    // The dimming covers the background pieces of the two-dancer choice as well as its picture and
    // label, while the one-dancer side stays at 255.
    EXPECT_EQ(AlphaOf(s->GetWidgetByName("ExtImgTwoPlayerBgdMiddle")), 48);
    EXPECT_EQ(AlphaOf(s->GetWidgetByName("ExtImgOnePlayerBgdMiddle")), 255);
    EXPECT_EQ(s->GetWidgetByName("PlayAloneOrNotLabel")->IsVisible(), 1);
    EXPECT_EQ(LabelText(s->GetWidgetByName("ChoreTitle")), Text("GUI_TITLE_5"));
    EXPECT_STREQ(static_cast<const char*>(s->m_pButtonHelp->GetUserData()), "GUI_HELP_30");

    // Back: the list with the choice kept; back again: the main menu.
    EXPECT_EQ(Release(QVMenuStateChooseChore::ValidateChore, back, "0"), 1);
    EXPECT_FALSE(PanelOpen());
    EXPECT_EQ(s->m_iNbPlayers, -1);
    EXPECT_EQ(s->m_iSelectedChore, 5);
    EXPECT_TRUE(SameColor(s->GetChoreButton(5)->GetColor(), 255, 0, 121, 255));
    EXPECT_EQ(LabelText(s->GetWidgetByName("ChoreTitle")), Text("CHORETITLE"));
    EXPECT_STREQ(static_cast<const char*>(s->m_pButtonHelp->GetUserData()), "GUI_HELP_25");
    // The first way back only closes the panel, so no other state may be waiting; the second one,
    // from the list, leaves the screen.
    EXPECT_EQ(Pending(), nullptr);
    EXPECT_EQ(Release(QVMenuStateChooseChore::ValidateChore, back, "0"), 1);
    EXPECT_NE(dynamic_cast<QVMenuStateWelcomeChoice*>(Pending()), nullptr);
}

TEST_F(QVChooseChoreTest, ARefusedChoreographyIsNotSelected)
{
    MakeProfile();
    Open();
    // A valid choice comes first, so that the refusal below has an earlier value to preserve.
    EXPECT_EQ(Release(QVMenuStateChooseChore::SelectChore, s->GetChoreButton(2), "2"), 1);
    // A catalogue without choreographies refuses every index.
    QVDanceMusicManager* dance = qvChoreDance();
    // The manager is a singleton shared with the other tests, so its real list is kept here and
    // put back below. The check in between is an EXPECT because a failed ASSERT would return with
    // the empty list still installed.
    QVChoreList* chores = dance->m_pChores;
    dance->m_pChores = new QVChoreList();
    // 11 lies within 0 to 11, so the refusal comes from the catalogue and not from the range. It
    // returns 0, where an index out of range returns 1.
    EXPECT_EQ(Release(QVMenuStateChooseChore::SelectChore, s->GetChoreButton(11), "11"), 0);
    dance->m_pChores->free();
    dance->m_pChores = chores;
    // The screen and the manager must agree after the refusal: both still hold 2.
    EXPECT_EQ(s->m_iSelectedChore, 2);
    EXPECT_EQ(dance->m_iCurrentChore, 2);
}

TEST_F(QVChooseChoreTest, SecondRemoteComesAndGoes)
{
    MakeProfile();
    Open();
    Release(QVMenuStateChooseChore::SelectChore, s->GetChoreButton(0), "0");
    Release(QVMenuStateChooseChore::ValidateChore, next, "1");
    // Starting from the dimmed state is what gives the later change to 255 its meaning.
    ASSERT_EQ(TwoAlpha(), 48);

    // Connected: enabled and opaque again, still one dancer.
    host::remoteConnect(1, host::Attachment::kNone);
    SettleSecondRemote();
    Frame();
    EXPECT_EQ(s->m_bSecondRemote, 1);
    EXPECT_EQ(s->m_pImageTwoPlayers->IsEnabled(), 1);
    EXPECT_EQ(TwoAlpha(), 255);
    EXPECT_EQ(AlphaOf(s->GetWidgetByName("ExtImgTwoPlayerBgdTop")), 255);
    // A second remote makes two dancers possible but does not choose them; the count moves only on
    // a release.
    EXPECT_EQ(s->m_iNbPlayers, 1);

    // Two dancers, then the remote goes: one dancer.
    EXPECT_EQ(Release(QVMenuStateChooseChore::SelectNbPlayers, s->m_pImageTwoPlayers, "2"), 1);
    // Choosing two swaps both looks at once: the chosen picture turns orange, the other blue, and
    // the label takes the highlight colour.
    EXPECT_EQ(s->m_iNbPlayers, 2);
    EXPECT_EQ(SpriteOf(s->m_pImageTwoPlayers), "TwoPlayersOrange");
    EXPECT_EQ(SpriteOf(s->m_pImageOnePlayer), "OnePlayerBlue");
    EXPECT_TRUE(SameColor(s->m_pLabelTwoPlayers->GetColor(), 255, 0, 121, 255));
    // The chosen count keeps its look while the pointer moves.
    qvChoiceCall(QVMenuStateChooseChore::SelectNbPlayers, s->m_pImageOnePlayer, WGEVENT_POINTER_ENTERED, "1");
    qvChoiceCall(QVMenuStateChooseChore::SelectNbPlayers, s->m_pImageOnePlayer, WGEVENT_POINTER_LEFT, "1");
    EXPECT_EQ(SpriteOf(s->m_pImageTwoPlayers), "TwoPlayersOrange");
    EXPECT_EQ(SpriteOf(s->m_pImageOnePlayer), "OnePlayerBlue");

    host::remoteDisconnect(1);
    EXPECT_GT(SettleSecondRemote(), 0);
    Frame();
    EXPECT_EQ(s->m_bSecondRemote, 0);
    // The count drops from 2 to 1 without any release, since two dancers need the second remote.
    EXPECT_EQ(s->m_iNbPlayers, 1);
    EXPECT_EQ(SpriteOf(s->m_pImageOnePlayer), "OnePlayerOrange");
    EXPECT_EQ(SpriteOf(s->m_pImageTwoPlayers), "TwoPlayersBlue");
    EXPECT_TRUE(SameColor(s->m_pLabelOnePlayer->GetColor(), 255, 0, 121, 255));
    // Two effects combine here: 18, 13, 17 is the colour of a count not chosen, and alpha 48 is
    // the dimming of a disabled one.
    EXPECT_TRUE(SameColor(s->m_pLabelTwoPlayers->GetColor(), 18, 13, 17, 48));
    EXPECT_EQ(s->m_pImageTwoPlayers->IsEnabled(), 0);
}

TEST_F(QVChooseChoreTest, LaunchPlaysTheJingleThenLeavesForTheDance)
{
    // In every row the guest gets the other sex, 1 giving 0 and 0 giving 1. option48 is the
    // expected number of required remotes.
    struct Case {
        const char* name;
        int32_t sex;
        bool remote;
        int32_t players;
        int32_t sexGuest;
        int32_t option48;
    };
    // The last row separates players from remotes: one dancer with two remotes connected must
    // still require 2.
    const Case cases[] = {
        {"a woman alone", 1, false, 1, 0, 1},
        {"a man with a partner", 0, true, 2, 1, 2},
        {"one dancer, second remote there", 1, true, 1, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeProfile()->m_iSex = c.sex;
        // The host keeps its remotes from one case to the next, so the absence of the second one
        // is set explicitly too.
        if (c.remote) host::remoteConnect(1, host::Attachment::kNone);
        else host::remoteDisconnect(1);
        // The room, the required remotes and the mode start at values other than the expected
        // ones, so a result left by the previous case cannot satisfy the checks.
        zu_singleton<QVSportsRoomManager>::getinstance()->SetCurrentSportsRoom(SPORTS_ROOM_BEACH);
        zu_driver::extsetint(kQVOptionRequiredRemotes, 0);
        // Started only so that its stop at the launch can be observed.
        zu_singleton<WGSoundManager>::getinstance()->PlaySound("Ambient", 1, 0, 1.0f, nullptr, 0.0f);
        Open();
        app->m_iMode = 0;
        ClearQuit();
        Release(QVMenuStateChooseChore::SelectChore, s->GetChoreButton(7), "7");
        Release(QVMenuStateChooseChore::ValidateChore, next, "1");
        Frame();
        if (c.players == 2) Release(QVMenuStateChooseChore::SelectNbPlayers, s->m_pImageTwoPlayers, "2");
        // The first validation opened the panel; this second one launches.
        EXPECT_EQ(Release(QVMenuStateChooseChore::ValidateChore, next, "1"), 1);
        EXPECT_EQ(s->m_bLaunch, 1);
        WGSoundManager* sounds = zu_singleton<WGSoundManager>::getinstance();
        EXPECT_TRUE(sounds->IsPlaying("LaunchDance"));
        EXPECT_FALSE(sounds->IsPlaying("Ambient"));
        // The cookies are read before the jingle ends, which pins their writing to the launch
        // itself and not to the departure.
        EXPECT_EQ(Cookies()->GetPropertyInt("NbPlayers"), c.players);
        EXPECT_EQ(Cookies()->GetPropertyInt("SexGuest"), c.sexGuest);
        WGWidget* fade = s->GetWidgetByName("FadeImage");
        ASSERT_NE(fade, nullptr);
        EXPECT_EQ(SpriteOf(fade), "WhiteImage");

        int32_t frames = 0;
        // The bound of 500 turns a jingle that never ends into a failed frame count instead of a
        // hang. Until it ends, the mode must stay 0 and no quit may be asked.
        while (sounds->IsPlaying("LaunchDance") && frames < 500) {
            EXPECT_EQ(app->m_iMode, 0);
            EXPECT_FALSE(QuitAsked());
            Frame();
            ++frames;
        }
        // The wait lasts as long as the jingle, so 90 to 98 frames are accepted.
        EXPECT_NEAR(frames, 94, 4);
        // The loop stops as soon as the sound is over; the state needs one more frame to notice
        // that and leave.
        StateFrame();
        EXPECT_EQ(app->m_iMode, 2);
        EXPECT_EQ(qvChoreDance()->m_iCurrentChore, 7);
        EXPECT_EQ(zu_singleton<QVSportsRoomManager>::getinstance()->GetCurrentSportsRoomType(), SPORTS_ROOM_DANCE);
        EXPECT_EQ(ptr_tcppdriverglobal.reportedremotes, c.option48);
        EXPECT_TRUE(QuitAsked());
    }
}
