/*
 * Takes a profile name from the on-screen keyboard, checks it and passes it on through the named
 * value "Name". CreateLogos loads the current name into m_szEdit with a cursor after it, and
 * KeyboardKeyEvent edits that text and shows it through ShowName. SetNameValidate works on a copy
 * without the cursor, so a refused name can be edited further, and changes screen only once the
 * name is stored. SetNamePrevious leaves without touching "Name".
 */
#include "QVMenuStateSetName.h"

#include <cstdio>

#include "QVCookieManager.h"
#include "QVDiscNames.h"
#include "QVMenuCallbacks.h"
#include "QVProfile.h"
#include "QVProfileManager.h"
#include "WGKeyboard.h"
#include "WGLabel.h"
#include "WGWidgetAnimator.h"
#include "zu_singleton.h"
#include "zu_unicode.h"

namespace {

// The saved slots the duplicate check looks at.
constexpr int32_t kQVSetNameSavedSlots = 3;

QVMenuStateSetName* qvSetNameOf(WGWidget* widget)
{
    return widget ? dynamic_cast<QVMenuStateSetName*>(widget->GetScreen()) : nullptr;
}

// At most `length` units of the text into out (length + 1 units).
void qvSetNameCopy(char16_t* out, const char16_t* text, int32_t length)
{
    // A null text gives an empty string. The terminator goes after the last copied unit, at index
    // length at most, hence the extra unit the caller provides.
    int32_t n = 0;
    for (; text && n < length && text[n]; ++n) out[n] = text[n];
    out[n] = 0;
}

// The name ends before its first blank: walking back from its end, every
// space and tab becomes a terminator.
void qvSetNameCutAtBlank(char16_t* text)
{
    int32_t n = zu_unicode::getsize(text);
    // The walk goes on to the start instead of stopping at the first blank it meets, so the
    // earliest blank decides: "Ann B C" becomes "Ann", and " Ann" becomes empty.
    while (n > 0) {
        --n;
        if (text[n] == u' ' || text[n] == u'\t') text[n] = 0;
    }
}

}  // namespace

QVMenuStateSetName::QVMenuStateSetName()
    : QVMenuScreen(),
      QVState(),
      m_pNameLabel(nullptr),
      m_szEdit{},
      m_pPrevious(nullptr),
      m_pNext(nullptr),
      m_pHelp(nullptr),
      m_pTitle(nullptr)
{
}

QVMenuStateSetName::~QVMenuStateSetName() {}

void QVMenuStateSetName::InitState()
{
    QVMenuScreenDesc desc("SetNameScreen", 1);
    Create(&desc);

    AddEntrySlide(0.002f, m_pPrevious, m_pNext, m_pHelp, m_pTitle);
}

void QVMenuStateSetName::UpdateState() {}

void QVMenuStateSetName::EndState() {}

int32_t QVMenuStateSetName::CreateButtons() { return 1; }

int32_t QVMenuStateSetName::CreateLogos()
{
    if (!AddWidgets(QVDisc::kScreenSetName)) return 0;
    m_pNameLabel = dynamic_cast<WGLabel*>(FindWidget("ProfileNameLabel"));
    m_pPrevious = FindWidget("3DButtonPrevious");
    m_pNext = FindWidget("3DButtonNext");
    m_pHelp = FindWidget("HelpButton");
    m_pTitle = FindWidget("SetNameLabel");

    qvSetNameCopy(m_szEdit, zu_singleton<QVCookieManager>::getinstance()->GetPropertyUnicode("Name"), kNameLength);
    const int32_t n = zu_unicode::getsize(m_szEdit);
    // The copy left at most 9 units, so the cursor and terminator reach index 10 at the furthest.
    m_szEdit[n] = kCursor;
    m_szEdit[n + 1] = 0;
    ShowName();
    if (m_pHelp) m_pHelp->HCenterTo(static_cast<WGWidget*>(nullptr));
    return 1;
}

void QVMenuStateSetName::ShowName()
{
    if (m_pNameLabel) m_pNameLabel->SetText(m_szEdit, 1, 0, -1.0f);
}

int32_t QVMenuStateSetName::KeyboardKeyEvent(WGWidget* widget, WGEventType event, WGInput::eButtons, void*)
{
    if (event != WGEVENT_BUTTON_PRESSED) return 1;
    QVMenuStateSetName* state = qvSetNameOf(widget);
    WGKeyboardKey* key = dynamic_cast<WGKeyboardKey*>(widget);
    if (!state || !key) return 1;
    char16_t* edit = state->m_szEdit;
    const int32_t n = zu_unicode::getsize(edit);
    if (key->GetKeyType() == WGKEY_CHARACTER) {
        const char16_t c = key->m_szText[0];
        // n includes the cursor: at 9 there are 8 characters and a last one fits, at 10 the name
        // is full. The key then falls through to a harmless redraw.
        if (n <= kNameLength && n >= 1 && c != 0) {
            // The new character replaces the cursor, which moves one place on: "An_" with n
            // becomes "Ann_".
            edit[n - 1] = c;
            edit[n] = kCursor;
            edit[n + 1] = 0;
        }
    } else if (key->GetKeyType() == WGKEY_BACKSPACE) {
        // A length of 1 is the cursor alone, which must not be deleted.
        if (n > 1) {
            edit[n - 2] = kCursor;
            edit[n - 1] = 0;
        }
    }
    state->ShowName();
    return 1;
}

int32_t QVMenuStateSetName::SetNameValidate(WGWidget* widget, WGEventType event, WGInput::eButtons button, void* user)
{
    QVMenuStateSetName* state = qvSetNameOf(widget);
    if (!state) return 1;
    char16_t name[kEditUnits];
    zu_unicode::copy(name, state->m_szEdit);
    const int32_t n = zu_unicode::getsize(name);
    // Drops the cursor, the last unit of the copied text, before the name is checked.
    if (n > 0) name[n - 1] = 0;
    qvSetNameCutAtBlank(name);
    if (name[0] == 0) {
        // The check above runs on any event, but the popup waits for the release, so one click
        // raises it once.
        if (event == WGEVENT_BUTTON_RELEASED) state->DisplayPopup("GUI_HELP_4a");
        return 1;
    }
    if (event != WGEVENT_BUTTON_RELEASED) return 1;

    QVProfileManager* profiles = zu_singleton<QVProfileManager>::getinstance();
    for (int32_t slot = 0; slot < kQVSetNameSavedSlots; ++slot) {
        // The profile being edited may keep its own name, so its slot is left out of the
        // comparison.
        if (slot == profiles->GetCurrentProfileIndex()) continue;
        QVProfile* profile = profiles->GetProfile(slot);
        if (!profile->GetIsUsed()) continue;
        char16_t other[kNameLength + 1];
        qvSetNameCopy(other, profile->GetName(), kNameLength);
        if (zu_unicode::cmp(other, name) == 0) {
            state->DisplayPopup("GUI_HELP_4b");
            return 1;
        }
    }
    // What is stored is the cut name: typing "Ann Lee" stores "Ann". It is written before the
    // screen changes, so the state that opens can read it.
    zu_singleton<QVCookieManager>::getinstance()->SetPropertyUnicode("Name", name);
    return ChangeMenuScreen(widget, event, button, user) ? 1 : 0;
}

int32_t QVMenuStateSetName::SetNamePrevious(WGWidget* widget, WGEventType event, WGInput::eButtons button, void*)
{
    if (event != WGEVENT_BUTTON_RELEASED) return 1;
    const int32_t editing = zu_singleton<QVProfileManager>::getinstance()->GetCurrentProfile()->GetIsUsed();
    // The callback takes its user data as a plain void pointer, which a string literal does not
    // convert to without a cast; the local array does.
    char target[32];
    std::snprintf(target, sizeof(target), "%s", editing ? "ProfileManager" : "SelectProfile");
    return ChangeMenuScreen(widget, event, button, target);
}
