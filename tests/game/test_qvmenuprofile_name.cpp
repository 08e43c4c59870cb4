// The name entry on the game's disc: the name from "Name" with its cursor
// (cut to nine units), ten keys keeping nine, erasing down to the cursor
// alone, then Next's checks (a table: a name differing only in case and the
// edited profile's own name accepted, blanks and a leading blank refused with
// "GUI_HELP_4a", "Jo Ann" stored as "Jo", another profile's name refused
// with "GUI_HELP_4b", a press doing nothing) and Previous by the profile
// being edited or made.
#include <string>

#include "QVMenuStateSetAge.h"
#include "QVMenuStateSetName.h"
#include "QVMenuStateProfileManager.h"
#include "QVMenuStateSelectProfile.h"
#include "WGKeyboard.h"
#include "WGLabel.h"
#include "qvmenuprofile_rig.h"

namespace {

using QVMenuNameTest = QVMenuProfileRig;

char kQVNameNext[] = "SetAge";

// The name being typed and its cursor.
void qvNameSetEdit(QVMenuStateSetName* state, const char16_t* text)
{
    int32_t n = 0;
    for (; text[n]; ++n) state->m_szEdit[n] = text[n];
    state->m_szEdit[n] = u'_';
    state->m_szEdit[n + 1] = 0;
}

WGKeyboard* qvNameKeyboard(QVMenuStateSetName* state)
{
    return dynamic_cast<WGKeyboard*>(state->GetWidgetByName("NameKeyboard", nullptr));
}

TEST_F(QVMenuNameTest, TenKeysKeepNineAndEraseStopsAtTheCursor)
{
    auto* state = Open(new QVMenuStateSetName());
    EXPECT_EQ(Narrow(state->GetEditText()), "_");
    ASSERT_NE(state->m_pNameLabel, nullptr);
    EXPECT_EQ(state->m_pNameLabel->GetText(), state->GetEditText());
    WGKeyboard* keyboard = qvNameKeyboard(state);
    ASSERT_NE(keyboard, nullptr);

    // Erasing an empty name leaves the cursor alone.
    WGKeyboardKey* erase = nullptr;
    for (WGKeyboardKey* key : keyboard->m_pFunctionKeys)
        if (key && key->GetKeyType() == WGKEY_BACKSPACE) erase = key;
    ASSERT_NE(erase, nullptr);
    EXPECT_EQ(QVMenuStateSetName::KeyboardKeyEvent(erase, WGEVENT_BUTTON_PRESSED, WGInput::WII_BUTTON_A, nullptr), 1);
    EXPECT_EQ(Narrow(state->GetEditText()), "_");

    // Ten character keys: the first nine stay. A release adds nothing.
    std::string typed;
    for (int32_t i = 0; i < 10; ++i) {
        WGKeyboardKey* key = keyboard->GetKey(0, i);
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(QVMenuStateSetName::KeyboardKeyEvent(key, WGEVENT_BUTTON_RELEASED, WGInput::WII_BUTTON_A, nullptr), 1);
        EXPECT_EQ(QVMenuStateSetName::KeyboardKeyEvent(key, WGEVENT_BUTTON_PRESSED, WGInput::WII_BUTTON_A, nullptr), 1);
        if (i < 9) typed += char(key->m_szText[0]);
    }
    EXPECT_EQ(Narrow(state->GetEditText()), typed + "_");
    EXPECT_EQ(Narrow(state->m_pNameLabel->GetText()), typed + "_");

    QVMenuStateSetName::KeyboardKeyEvent(erase, WGEVENT_BUTTON_PRESSED, WGInput::WII_BUTTON_A, nullptr);
    EXPECT_EQ(Narrow(state->GetEditText()), typed.substr(0, 8) + "_");
}

TEST_F(QVMenuNameTest, NameFromTheNamedValueCutToNineUnits)
{
    Cookies()->SetPropertyUnicode("Name", u"ABCDEFGHIJKLMNOP");
    auto* state = Open(new QVMenuStateSetName());
    EXPECT_EQ(Narrow(state->GetEditText()), "ABCDEFGHI_");
    // A full name takes no more characters.
    WGKeyboardKey* key = qvNameKeyboard(state)->GetKey(1, 0);
    QVMenuStateSetName::KeyboardKeyEvent(key, WGEVENT_BUTTON_PRESSED, WGInput::WII_BUTTON_A, nullptr);
    EXPECT_EQ(Narrow(state->GetEditText()), "ABCDEFGHI_");
}

TEST_F(QVMenuNameTest, NextChecksTheName)
{
    struct Row {
        const char16_t* typed;
        int32_t current;        // the slot being made or edited
        const char* popup;      // null: accepted
        const char* stored;     // "Name" afterwards
    } rows[] = {
        {u"ANNA", 0, nullptr, "ANNA"},          // only the case differs from slot 1's
        {u"Anna", 0, "GUI_HELP_4b", "BEFORE"},  // slot 1's name
        {u"Anna", 1, nullptr, "Anna"},          // the edited profile's own name
        {u"Anna", 2, "GUI_HELP_4b", "BEFORE"},  // slot 2 is empty, slot 1 is not
        {u"   ", 0, "GUI_HELP_4a", "BEFORE"},   // blanks only
        {u"", 0, "GUI_HELP_4a", "BEFORE"},      // nothing typed
        {u" Jo", 0, "GUI_HELP_4a", "BEFORE"},   // a leading blank
        {u"Jo Ann", 0, nullptr, "Jo"},          // the name ends before its first blank
        {u"Jo\tX", 0, nullptr, "Jo"},
        {u"Zoe", 0, nullptr, "Zoe"},
    };
    MakeProfile(1, u"Anna", 1, 0, 1);
    for (const Row& r : rows) {
        SCOPED_TRACE(Narrow(r.typed) + " in slot " + std::to_string(r.current));
        Profiles()->SetCurrentProfile(r.current);
        Cookies()->SetPropertyUnicode("Name", u"BEFORE");
        auto* state = Open(new QVMenuStateSetName(), false);
        qvNameSetEdit(state, r.typed);
        ASSERT_NE(state->m_pNext, nullptr);

        // The press does nothing: no popup, no change, no screen.
        EXPECT_EQ(QVMenuStateSetName::SetNameValidate(state->m_pNext, WGEVENT_BUTTON_PRESSED, WGInput::WII_BUTTON_A,
                                                      kQVNameNext),
                  1);
        EXPECT_EQ(state->GetPopup().GetState(), QV_POPUP_HIDDEN);
        EXPECT_EQ(menu->GetPendingState(), nullptr);
        EXPECT_EQ(Narrow(Cookies()->GetPropertyUnicode("Name")), "BEFORE");

        EXPECT_EQ(QVMenuStateSetName::SetNameValidate(state->m_pNext, WGEVENT_BUTTON_RELEASED, WGInput::WII_BUTTON_A,
                                                      kQVNameNext),
                  1);
        EXPECT_EQ(Narrow(Cookies()->GetPropertyUnicode("Name")), r.stored);
        if (r.popup) {
            EXPECT_EQ(state->GetPopup().GetState(), QV_POPUP_OPENING);
            const char16_t* expected = zu_singleton<WGLocales>::getinstance()->GetUnicodeFromID(r.popup);
            EXPECT_EQ(Narrow(state->GetPopup().GetText()), Narrow(expected));
            EXPECT_EQ(menu->GetPendingState(), nullptr);
            // The typed name stays as it was.
            EXPECT_EQ(Narrow(state->GetEditText()), Narrow(r.typed) + "_");
        } else {
            EXPECT_EQ(state->GetPopup().GetState(), QV_POPUP_HIDDEN);
            EXPECT_NE(dynamic_cast<QVMenuStateSetAge*>(menu->GetPendingState()), nullptr);
        }
    }
}

TEST_F(QVMenuNameTest, NextToAStateNobodyHasFailsWithTheNameStored)
{
    auto* state = Open(new QVMenuStateSetName());
    qvNameSetEdit(state, u"ANNA");
    char nowhere[] = "Nowhere";
    EXPECT_EQ(QVMenuStateSetName::SetNameValidate(state->m_pNext, WGEVENT_BUTTON_RELEASED, WGInput::WII_BUTTON_A,
                                                  nowhere),
              0);
    EXPECT_EQ(Narrow(Cookies()->GetPropertyUnicode("Name")), "ANNA");
    EXPECT_EQ(menu->GetPendingState(), nullptr);
}

TEST_F(QVMenuNameTest, PreviousByTheProfileBeingEditedOrMade)
{
    MakeProfile(0, u"ANNA", 1, 0, 1);
    for (int32_t slot : {0, 1}) {
        SCOPED_TRACE(slot);
        Profiles()->SetCurrentProfile(slot);
        Cookies()->SetPropertyUnicode("Name", u"KEPT");
        auto* state = Open(new QVMenuStateSetName());
        qvNameSetEdit(state, u"TYPED");
        ASSERT_NE(state->m_pPrevious, nullptr);
        EXPECT_EQ(QVMenuStateSetName::SetNamePrevious(state->m_pPrevious, WGEVENT_BUTTON_PRESSED,
                                                      WGInput::WII_BUTTON_A, nullptr),
                  1);
        EXPECT_EQ(menu->GetPendingState(), nullptr);
        EXPECT_EQ(QVMenuStateSetName::SetNamePrevious(state->m_pPrevious, WGEVENT_BUTTON_RELEASED,
                                                      WGInput::WII_BUTTON_A, nullptr),
                  1);
        if (slot == 0)
            EXPECT_NE(dynamic_cast<QVMenuStateProfileManager*>(menu->GetPendingState()), nullptr);
        else
            EXPECT_NE(dynamic_cast<QVMenuStateSelectProfile*>(menu->GetPendingState()), nullptr);
        EXPECT_EQ(Narrow(Cookies()->GetPropertyUnicode("Name")), "KEPT");
    }
}

}  // namespace
