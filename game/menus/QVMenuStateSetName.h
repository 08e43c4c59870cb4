// "SetName": the first screen of a profile's creation or edit, where the
// player types the name on the on-screen keyboard. The name comes from the
// named value "Name", grows to at most 9 characters and is shown with a
// cursor "_" after it; Next checks it and stores it back under "Name"
// before it opens the state its user data names; Previous goes back to the
// profile manager (an edited profile) or the profile selection, leaving
// "Name" as it was.
//
// The check: the name ends before its first blank (space or tab), so a name
// that begins with one, or holds nothing else, is empty and refused with the
// popup "GUI_HELP_4a"; a name that another used slot carries exactly (case
// counts; the current slot is skipped, so an edited profile keeps its own)
// is refused with "GUI_HELP_4b". The keys act on their press, Next and
// Previous on their release.
//
// Decisions of this module:
// - The name read from "Name" is cut to 9 units, as the profile's name field
//   holds; so is each saved profile's name in the duplicate check.
// - A character key without a character adds nothing.
// - A widget missing from the screen file is left out; the state never uses
//   it.
#pragma once
#include <cstdint>

#include "QVMenuCallback.h"
#include "QVMenuScreen.h"
#include "QVState.h"

class WGLabel;
class WGWidget;

class QVMenuStateSetName : public QVMenuScreen, public QVState {
public:
    using QVMenuScreen::operator new;
    using QVMenuScreen::operator delete;

    QVMenuStateSetName();
    ~QVMenuStateSetName() override;

    // The screen "SetNameScreen" with waves, then the entry animation.
    void InitState() override;
    void UpdateState() override;
    void EndState() override;
    int32_t CreateButtons() override;
    // The widgets of "config/Screen/SetName", the name and its cursor into
    // the label, the help button centred; 0 when the file cannot be added.
    int32_t CreateLogos() override;

    static QVMenuCallback KeyboardKeyEvent;
    static QVMenuCallback SetNameValidate;
    static QVMenuCallback SetNamePrevious;

    // The name being typed followed by the cursor.
    const char16_t* GetEditText() const { return m_szEdit; }

    static constexpr int32_t kEditUnits = 512;
    // The longest name.
    static constexpr int32_t kNameLength = 9;
    static constexpr char16_t kCursor = u'_';

    // Fields, in declared order.
    WGLabel* m_pNameLabel;  // "ProfileNameLabel"
    char16_t m_szEdit[kEditUnits];
    WGWidget* m_pPrevious;  // "3DButtonPrevious"
    WGWidget* m_pNext;      // "3DButtonNext"
    WGWidget* m_pHelp;      // "HelpButton"
    WGWidget* m_pTitle;     // "SetNameLabel"

private:
    void ShowName();
};
