// The custom session list ("SessionList") and the naming of a session
// ("SetCustomSessionName"), driven through their screens' widgets: the page
// and new-session widgets by the number of sessions, the highlight and the
// selection across pages, deletion with its save, the way into the editor
// and into a workout; the title's keys, its checks and its storing.
#include <string>
#include <vector>

#include "QVMenuStateExercisesList.h"
#include "QVMenuStateMemory.h"
#include "QVMenuStateSessionList.h"
#include "QVMenuStateSetCustomSessionName.h"
#include "QVSessionManager.h"
#include "WGExtensibleImage.h"
#include "WGImage.h"
#include "WGKeyboard.h"
#include "WGLabel.h"
#include "WGSprite.h"
#include "gtest/gtest.h"
#include "qvmenusession_rig.h"

namespace {

std::string qvBarSprite(WGExtensibleImage* bar)
{
    WGImage* part = bar ? bar->GetPiece(WGExtensibleImage::eUpLeft) : nullptr;
    WGSprite* sprite = part ? part->GetSprite() : nullptr;
    return sprite ? sprite->GetName() : "";
}

class QVSessionListTest : public QVSessionRig {
protected:
    QVMenuStateSessionList* OpenList()
    {
        list = Show(new QVMenuStateSessionList());
        return list;
    }
    WGWidget* W(const std::string& name) { return list->GetWidgetByName(name.c_str()); }
    // The rows lit now (bar in its lit sprites), as a text of row digits.
    std::string Lit()
    {
        std::string out;
        for (int32_t r = 0; r < kQVSessionRows; ++r)
            if (qvBarSprite(list->m_aRows[r].m_pBar) == "ExtButton4Left") out += char('0' + r);
        return out;
    }
    // The rows whose edit button is enabled.
    std::string Editable()
    {
        std::string out;
        for (int32_t r = 0; r < kQVSessionRows; ++r)
            if (list->m_aRows[r].m_pEdit && list->m_aRows[r].m_pEdit->IsEnabled()) out += char('0' + r);
        return out;
    }
    void AddSessions(int32_t n)
    {
        for (int32_t i = 0; i < n; ++i) AddSession(("S" + std::to_string(i + 1)).c_str(), {1, 2});
    }

    QVMenuStateSessionList* list = nullptr;
};

}  // namespace

TEST_F(QVSessionListTest, PageAndNewSessionWidgetsFollowTheCount)
{
    Open();
    struct Row {
        int32_t sessions;
        bool newShown;
        bool pagesShown;
        int32_t filledOnPage0;
    } rows[] = {
        {0, true, false, 0}, {5, true, false, 5}, {6, true, true, 5}, {10, false, true, 5},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.sessions);
        MakePlayer();
        AddSessions(r.sessions);
        ASSERT_NE(OpenList(), nullptr);
        EXPECT_EQ(W("ButtonNewSession")->IsVisible() != 0, r.newShown);
        EXPECT_EQ(W("ButtonNewSession")->IsEnabled() != 0, r.newShown);
        EXPECT_EQ(W("LabelPages")->IsVisible() != 0, r.pagesShown);
        EXPECT_EQ(W("ButtonPageNext")->IsVisible() != 0, r.pagesShown);
        EXPECT_EQ(W("ButtonPagePrevious")->IsVisible() != 0, r.pagesShown);
        EXPECT_EQ(Narrow(list->m_szPages), Localised("PAGE") + "\t1/2");
        int32_t filled = 0;
        for (const auto& row : list->m_aRows) filled += row.m_bFilled;
        EXPECT_EQ(filled, r.filledOnPage0);
        if (r.sessions > 0) {
            EXPECT_EQ(Narrow(list->m_aRows[0].m_szTitle), "S1");
            EXPECT_EQ(Narrow(list->m_aRows[0].m_szNumber), "1");
            EXPECT_EQ(Lit(), "0");
            EXPECT_EQ(Editable(), "0");
        }
        // The confirmation starts hidden.
        EXPECT_FALSE(W("ConfirmValidBtn")->IsVisible());
        EXPECT_FALSE(W("ConfirmLabel")->IsVisible());
    }

    // A count the save carries past 10 reads as 10: no new session, two
    // full pages.
    MakePlayer();
    AddSessions(10);
    Player()->m_iCustomSessionCount = 12;
    ASSERT_NE(OpenList(), nullptr);
    EXPECT_FALSE(W("ButtonNewSession")->IsVisible());
    EXPECT_EQ(Release(W("ButtonPageNext")), 1);
    EXPECT_EQ(list->GetPage(), 1);
    EXPECT_EQ(Narrow(list->m_aRows[4].m_szNumber), "10");
    EXPECT_EQ(Release(W("ButtonNewSession")), 1);
    EXPECT_EQ(Pending<QVMenuStateExercisesList>(), nullptr);
}

TEST_F(QVSessionListTest, SelectionSurvivesAPageChangeAndEmptyRowsNeverLight)
{
    Open();
    AddSessions(7);
    ASSERT_NE(OpenList(), nullptr);
    EXPECT_EQ(Release(W("OverallButton2")), 1);
    EXPECT_EQ(list->GetSelected(), 2);
    EXPECT_EQ(Lit(), "2");
    EXPECT_EQ(Editable(), "2");

    // Page 2 of 2: rows 0 and 1 hold sessions 6 and 7, nothing lit.
    EXPECT_EQ(Release(W("ButtonPageNext")), 1);
    EXPECT_EQ(list->GetPage(), 1);
    EXPECT_EQ(Narrow(list->m_szPages), Localised("PAGE") + "\t2/2");
    EXPECT_FALSE(W("ButtonPageNext")->IsEnabled());
    EXPECT_TRUE(W("ButtonPagePrevious")->IsEnabled());
    EXPECT_EQ(list->GetSelected(), 2);
    EXPECT_EQ(Lit(), "");
    EXPECT_EQ(Editable(), "");
    EXPECT_EQ(Narrow(list->m_aRows[1].m_szTitle), "S7");

    // Hovering a filled row lights it; an empty row never lights, and a
    // release there selects nothing.
    EXPECT_EQ(Fire(W("OverallButton1"), WGEVENT_POINTER_ENTERED), 1);
    EXPECT_EQ(Lit(), "1");
    EXPECT_EQ(Fire(W("OverallButton3"), WGEVENT_POINTER_ENTERED, "3"), 1);
    EXPECT_EQ(Lit(), "");
    EXPECT_EQ(Release(W("OverallButton3"), "3"), 1);
    EXPECT_EQ(list->GetSelected(), 2);
    // Rows outside 0..4 are ignored.
    EXPECT_EQ(Release(W("OverallButton1"), "5"), 1);
    EXPECT_EQ(Release(W("OverallButton1"), "-1"), 1);
    EXPECT_EQ(list->GetSelected(), 2);
    // A step past the two pages is ignored.
    EXPECT_EQ(Release(W("ButtonPageNext"), "1"), 1);
    EXPECT_EQ(list->GetPage(), 1);

    // Back on page 1 the selected row is lit again; leaving a hovered row
    // leaves only it lit.
    EXPECT_EQ(Release(W("ButtonPagePrevious")), 1);
    EXPECT_EQ(Lit(), "2");
    EXPECT_EQ(Fire(W("OverallButton4"), WGEVENT_POINTER_ENTERED), 1);
    EXPECT_EQ(Lit(), "24");
    EXPECT_EQ(Fire(W("OverallButton4"), WGEVENT_POINTER_LEFT), 1);
    EXPECT_EQ(Lit(), "2");
    EXPECT_EQ(Editable(), "2");
    // The selected row's own area is hidden; the others show.
    EXPECT_FALSE(W("OverallButton2")->IsVisible());
    EXPECT_TRUE(W("OverallButton1")->IsVisible());
}

TEST_F(QVSessionListTest, DeletionAsksThenSavesAndOpensTheNextScreen)
{
    Open();
    // One of several: the list comes back after the save ("Memory" 2).
    AddSession("A", {1});
    AddSession("B", {2});
    AddSession("C", {3});
    ASSERT_NE(OpenList(), nullptr);
    EXPECT_EQ(Release(W("OverallButton1")), 1);
    EXPECT_EQ(Release(W("ButtonDelete1")), 1);
    EXPECT_TRUE(W("ConfirmValidBtn")->IsVisible());
    EXPECT_TRUE(W("ConfirmLabel")->IsVisible());
    EXPECT_EQ(Fire(W("ConfirmValidBtn"), WGEVENT_POINTER_ENTERED), 1);
    EXPECT_EQ(qvBarSprite(list->m_pConfirmValid), "SessionButtonSelectedRevertRight");
    EXPECT_EQ(Fire(W("ConfirmValidBtn"), WGEVENT_POINTER_LEFT), 1);
    EXPECT_EQ(qvBarSprite(list->m_pConfirmValid), "SessionButtonUnselectedRevertRight");

    // Cancel hides the question and changes nothing.
    EXPECT_EQ(Release(W("ConfirmCancelBtn")), 1);
    EXPECT_FALSE(W("ConfirmValidBtn")->IsVisible());
    EXPECT_EQ(Player()->GetCustomSessionCount(), 3);
    EXPECT_EQ(menu->GetPendingState(), nullptr);

    EXPECT_EQ(Release(W("ButtonDelete1")), 1);
    EXPECT_EQ(Release(W("ConfirmValidBtn")), 1);
    EXPECT_EQ(Player()->GetCustomSessionCount(), 2);
    EXPECT_STREQ(Player()->GetIndexedCustomSession(1)->GetTitle(), "C");
    EXPECT_EQ(Cookies()->GetPropertyInt("Memory"), 2);
    EXPECT_NE(Pending<QVMenuStateMemory>(), nullptr);
    EXPECT_FALSE(W("ConfirmValidBtn")->IsVisible());

    // Back on the list: page 1, the first session selected.
    ASSERT_NE(OpenList(), nullptr);
    EXPECT_EQ(list->GetPage(), 0);
    EXPECT_EQ(list->GetSelected(), 0);
    EXPECT_EQ(Lit(), "0");

    // The only session: the main menu follows the save ("Memory" 0).
    MakePlayer();
    AddSession("ONLY", {1});
    ASSERT_NE(OpenList(), nullptr);
    EXPECT_EQ(Release(W("ButtonDelete0")), 1);
    EXPECT_EQ(Release(W("ConfirmValidBtn")), 1);
    EXPECT_EQ(Player()->GetCustomSessionCount(), 0);
    EXPECT_EQ(Cookies()->GetPropertyInt("Memory"), 0);
    EXPECT_NE(Pending<QVMenuStateMemory>(), nullptr);

    // With no session, edit and delete do nothing (the count never goes
    // below 0).
    ASSERT_NE(OpenList(), nullptr);
    Cookies()->SetPropertyInt("Memory", 5);
    EXPECT_EQ(Release(W("ButtonDelete0")), 1);
    EXPECT_EQ(Release(W("ConfirmValidBtn")), 1);
    EXPECT_EQ(Release(W("ButtonEdit0")), 1);
    EXPECT_EQ(Player()->GetCustomSessionCount(), 0);
    EXPECT_EQ(Cookies()->GetPropertyInt("Memory"), 5);
    EXPECT_EQ(menu->GetPendingState(), nullptr);
}

TEST_F(QVSessionListTest, NewEditAndWorkoutLeaveTheList)
{
    Open();
    AddSession("A", {1, 2, 3});
    AddSession("B", {});
    ASSERT_NE(OpenList(), nullptr);

    EXPECT_EQ(Release(W("ButtonNewSession")), 1);
    EXPECT_EQ(Cookies()->GetPropertyInt("SessionEdited"), -1);
    EXPECT_NE(Pending<QVMenuStateExercisesList>(), nullptr);

    EXPECT_EQ(Release(W("OverallButton1")), 1);
    EXPECT_EQ(Release(W("ButtonEdit1")), 1);
    EXPECT_EQ(Cookies()->GetPropertyInt("SessionEdited"), 1);
    EXPECT_NE(Pending<QVMenuStateExercisesList>(), nullptr);

    // A session without exercises starts nothing.
    menu->ChangeState(nullptr);
    Cookies()->SetPropertyString("AfterEdit", "ChooseRoom");
    EXPECT_EQ(Release(W("3DButtonNext")), 0);
    EXPECT_EQ(menu->GetPendingState(), nullptr);

    // The first one builds the session and opens "AfterEdit".
    EXPECT_EQ(Release(W("OverallButton0")), 1);
    EXPECT_EQ(Release(W("3DButtonNext")), 1);
    ASSERT_NE(menu->GetPendingState(), nullptr);
    EXPECT_EQ(Cookies()->GetPropertyString("ChooseRoomPrevious"), "SessionList");
    EXPECT_EQ(Cookies()->GetPropertyBool("FollowRecom"), 0);
    QVSessionManager* sessions = zu_singleton<QVSessionManager>::getinstance();
    EXPECT_EQ(sessions->GetCurrentSequenceIndex(), 0);
}

// ---- naming -----------------------------------------------------------------

namespace {

class QVNamingTest : public QVSessionRig {
protected:
    QVMenuStateSetCustomSessionName* OpenNaming(int32_t edited)
    {
        Cookies()->SetPropertyInt("SessionEdited", edited);
        naming = Show(new QVMenuStateSetCustomSessionName());
        return naming;
    }
    // Presses one key of the keyboard: a character, or the erase key for 0.
    int32_t Key(char16_t c)
    {
        WGKeyboardKey key;
        key.SetScreen(naming);
        key.m_iKeyType = c ? WGKEY_CHARACTER : WGKEY_BACKSPACE;
        key.m_szText[0] = c;
        key.m_szText[1] = 0;
        return QVMenuStateSetCustomSessionName::KeyboardKeyEvent(&key, WGEVENT_BUTTON_PRESSED, WGInput::WII_BUTTON_A,
                                                                 nullptr);
    }
    void Type(const char* text)
    {
        for (int32_t i = 0; text[i]; ++i) Key(char16_t(uint8_t(text[i])));
    }
    void Erase(int32_t n)
    {
        for (int32_t i = 0; i < n; ++i) Key(0);
    }
    int32_t Validate() { return Release(naming->GetWidgetByName("3DButtonNext")); }

    QVMenuStateSetCustomSessionName* naming = nullptr;
};

}  // namespace

TEST_F(QVNamingTest, KeysGrowTheTitleToFifteenCharacters)
{
    Open();
    AddSession("", {1});
    ASSERT_NE(OpenNaming(0), nullptr);
    EXPECT_EQ(Narrow(naming->GetBuffer()), "_");
    Type("ABCDEFGHIJKLMNOP");  // sixteen keys
    EXPECT_EQ(Narrow(naming->GetBuffer()), "ABCDEFGHIJKLMNO_");
    EXPECT_EQ(naming->m_pNameLabel->GetText(), naming->GetBuffer());
    Erase(2);
    EXPECT_EQ(Narrow(naming->GetBuffer()), "ABCDEFGHIJKLM_");
    Erase(20);
    EXPECT_EQ(Narrow(naming->GetBuffer()), "_");
    // Only the press counts.
    WGKeyboardKey key;
    key.SetScreen(naming);
    key.m_szText[0] = u'Z';
    EXPECT_EQ(QVMenuStateSetCustomSessionName::KeyboardKeyEvent(&key, WGEVENT_BUTTON_RELEASED, WGInput::WII_BUTTON_A,
                                                                nullptr),
              1);
    EXPECT_EQ(Narrow(naming->GetBuffer()), "_");

    // A stored title longer than 15 characters shows its first 15.
    AddSession("A VERY LONG TITLE OF FORTY CHARACTERS ..", {1});
    ASSERT_NE(OpenNaming(1), nullptr);
    EXPECT_EQ(Narrow(naming->GetBuffer()), "A VERY LONG TIT_");
    Type("X");
    EXPECT_EQ(Narrow(naming->GetBuffer()), "A VERY LONG TIT_");
}

TEST_F(QVNamingTest, ValidationChecksAndStoresTheTitle)
{
    Open();
    AddSession("LEGS", {1});
    AddSession("", {2});

    struct Row {
        const char* what;
        int32_t edited;
        const char* typed;  // after erasing what the buffer held
        int32_t result;
        bool stored;        // the title stored and the save queued
        const char* buffer;  // the buffer after
        const char* popup;   // the message shown, if any
    } rows[] = {
        {"its own title", 0, "LEGS", 1, true, "LEGS", nullptr},
        {"another session's title in other letter case", 1, "legs", 1, false, "legs_", "GUI_HELP_31b"},
        {"an accented letter differs", 1, "L\xC9GS", 1, true, "L?GS", nullptr},
        {"blanks", 1, "   ", 1, true, "   ", nullptr},
        {"empty", 1, "", 1, false, "_", "GUI_HELP_31a"},
        {"no session edited", -1, "ARMS", 0, false, "ARMS_", nullptr},
        {"an index past the sessions", 5, "ARMS", 0, false, "ARMS_", nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Player()->SetIndexedSessionTitle("LEGS", 0);
        Player()->SetIndexedSessionTitle("", 1);
        Cookies()->SetPropertyInt("Memory", 0);
        ASSERT_NE(OpenNaming(r.edited), nullptr);
        Erase(20);
        Type(r.typed);
        EXPECT_EQ(Validate(), r.result);
        EXPECT_EQ(Narrow(naming->GetBuffer()), r.buffer);
        EXPECT_EQ(Narrow(naming->GetPopup().GetText()), r.popup ? Localised(r.popup) : "");
        if (r.stored) {
            EXPECT_EQ(std::string(Player()->GetIndexedCustomSession(r.edited)->GetTitle()),
                      std::string(r.typed));
            EXPECT_EQ(Cookies()->GetPropertyInt("Memory"), 2);
            EXPECT_NE(Pending<QVMenuStateMemory>(), nullptr);
        } else {
            EXPECT_STREQ(Player()->GetIndexedCustomSession(1)->GetTitle(), "");
            EXPECT_EQ(Cookies()->GetPropertyInt("Memory"), 0);
            EXPECT_EQ(menu->GetPendingState(), nullptr);
        }
        menu->ChangeState(nullptr);
    }

    // Previous goes back to the editor and keeps the stored title.
    ASSERT_NE(OpenNaming(0), nullptr);
    Type("X");
    EXPECT_EQ(Release(naming->GetWidgetByName("3DButtonPrevious")), 1);
    EXPECT_NE(Pending<QVMenuStateExercisesList>(), nullptr);
    EXPECT_STREQ(Player()->GetIndexedCustomSession(0)->GetTitle(), "LEGS");
    // Other data does nothing.
    EXPECT_EQ(QVMenuStateSetCustomSessionName::SetNameCallback(naming->GetWidgetByName("3DButtonNext"),
                                                               WGEVENT_BUTTON_RELEASED, WGInput::WII_BUTTON_A,
                                                               const_cast<char*>("Other")),
              1);
}
