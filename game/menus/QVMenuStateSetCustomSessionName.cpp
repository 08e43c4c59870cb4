/*
 * Lets the player type a custom session's title on an on-screen keyboard and stores it in the
 * current profile. CreateLogos finds the widgets and fills m_szBuffer with the stored title and a
 * trailing cursor; KeyboardKeyEvent then edits that buffer in place and shows it again.
 * SetNameCallback takes the cursor off, refuses an empty or duplicate title with a popup, and
 * otherwise stores the title and queues the save. Both callbacks are static and reach the state
 * through the widget's screen. They rely on the cursor being the last unit of the buffer, so the
 * lengths they work with count it.
 */
#include "QVMenuStateSetCustomSessionName.h"

#include "QVCookieManager.h"
#include "QVCustomSession.h"
#include "QVMenuCallbacks.h"
#include "QVMenuStateSessionList.h"
#include "QVProfileManager.h"
#include "WGKeyboard.h"
#include "WGLabel.h"
#include "WGWidgetAnimator.h"
#include "zu_singleton.h"
#include "zu_str.h"
#include "zu_unicode.h"

namespace {

constexpr const char* kQVNamingScreenName = "SetCustomSessionName";
constexpr const char* kQVNamingScreenFile = "config/Screen/SetCustomSessionName";
constexpr float kQVNamingAnimSpeed = 0.002f;
constexpr char16_t kQVNamingCursor = u'_';

QVMenuStateSetCustomSessionName* qvNamingState(WGWidget* widget)
{
    return widget ? dynamic_cast<QVMenuStateSetCustomSessionName*>(widget->GetScreen()) : nullptr;
}

// The edited index: a session the profile holds, or -1.
int32_t qvNamingEdited()
{
    const int32_t edited = zu_singleton<QVCookieManager>::getinstance()->GetPropertyInt("SessionEdited");
    return edited >= 0 && edited < QVMenuStateSessionList::SessionCount() ? edited : -1;
}

// Counts the units before the terminator, cursor included: "abc_" gives 4. The bound on the
// buffer's size ends the scan even if no terminator is found.
int32_t qvNamingLength(const char16_t* text)
{
    int32_t n = 0;
    while (n < kQVSessionNameBuffer && text[n]) ++n;
    return n;
}

void qvNamingShow(QVMenuStateSetCustomSessionName* state)
{
    if (state->m_pNameLabel) state->m_pNameLabel->SetText(state->m_szBuffer, 1, 0, -1.0f);
}

}  // namespace

QVMenuStateSetCustomSessionName::QVMenuStateSetCustomSessionName()
    : QVMenuScreen(),
      QVState(),
      m_pTitle(nullptr),
      m_szBuffer{},
      m_pPrevious(nullptr),
      m_pNext(nullptr),
      m_pHelp(nullptr),
      m_pNameLabel(nullptr)
{
}

QVMenuStateSetCustomSessionName::~QVMenuStateSetCustomSessionName() {}

void QVMenuStateSetCustomSessionName::InitState()
{
    QVMenuScreenDesc desc(kQVNamingScreenName, 1);
    Create(&desc);

    // The slide takes the widget pointers that CreateLogos looks up, so it has to come after
    // Create.
    AddEntrySlide(kQVNamingAnimSpeed, m_pPrevious, m_pNext, m_pHelp, m_pTitle);
}

int32_t QVMenuStateSetCustomSessionName::CreateLogos()
{
    if (AddWidgets(kQVNamingScreenFile) == 0) return 0;
    m_pTitle = FindWidget("CustomSessionName");
    m_pPrevious = FindWidget("3DButtonPrevious");
    m_pNext = FindWidget("3DButtonNext");
    m_pHelp = FindWidget("ButtonHelp");
    m_pNameLabel = dynamic_cast<WGLabel*>(FindWidget("SessionNameLabel"));
    if (m_pHelp) m_pHelp->HCenterTo(static_cast<WGWidget*>(nullptr));

    // The stored title, at most 15 characters of it, then the cursor.
    m_szBuffer[0] = 0;
    const int32_t edited = qvNamingEdited();
    if (edited >= 0) {
        QVProfile* profile = zu_singleton<QVProfileManager>::getinstance()->GetCurrentProfile();
        if (QVCustomSession* session = profile->GetIndexedCustomSession(edited)) {
            const char* title = session->GetTitle();
            int32_t n = 0;
            // Each byte becomes one unit. The cast through uint8_t keeps bytes above 127 from
            // being sign-extended where char is signed: 0xE9 becomes 0x00E9, not 0xFFE9.
            for (; n < kQVSessionNameMax && n < kQVCustomSessionTitleSize && title[n]; ++n)
                m_szBuffer[n] = char16_t(uint8_t(title[n]));
            m_szBuffer[n] = 0;
        }
    }
    const int32_t n = qvNamingLength(m_szBuffer);
    // With a full title n is 15, so the cursor lands on index 15 and the terminator on 16, inside
    // the 18 units.
    m_szBuffer[n] = kQVNamingCursor;
    m_szBuffer[n + 1] = 0;
    qvNamingShow(this);
    return 1;
}

int32_t QVMenuStateSetCustomSessionName::KeyboardKeyEvent(WGWidget* widget, WGEventType event, WGInput::eButtons,
                                                          void*)
{
    if (event != WGEVENT_BUTTON_PRESSED) return 1;
    QVMenuStateSetCustomSessionName* state = qvNamingState(widget);
    WGKeyboardKey* key = dynamic_cast<WGKeyboardKey*>(widget);
    if (!state || !key) return 1;
    char16_t* buffer = state->m_szBuffer;
    const int32_t n = qvNamingLength(buffer);
    if (n < 1) return 1;
    if (key->GetKeyType() == WGKEY_CHARACTER) {
        // n counts the cursor, so 16 means 15 characters are already there and the key is ignored.
        // At 15 there is room for one more.
        if (n > kQVSessionNameMax || key->m_szText[0] == 0) return 1;
        // The character takes the cursor's place and the cursor moves on by one: "ab_" with c
        // becomes "abc_".
        buffer[n - 1] = key->m_szText[0];
        buffer[n] = kQVNamingCursor;
        buffer[n + 1] = 0;
    } else if (key->GetKeyType() == WGKEY_BACKSPACE) {
        if (n <= 1) return 1;
        // The cursor overwrites the last character and the string is cut after it: "abc_" becomes
        // "ab_". With n at 1 only the cursor is left, hence the check above.
        buffer[n - 2] = kQVNamingCursor;
        buffer[n - 1] = 0;
    } else {
        return 1;
    }
    qvNamingShow(state);
    return 1;
}

int32_t QVMenuStateSetCustomSessionName::SetNameCallback(WGWidget* widget, WGEventType event, WGInput::eButtons button,
                                                         void* user)
{
    if (event != WGEVENT_BUTTON_RELEASED) return 1;
    const char* data = user ? static_cast<const char*>(user) : "";
    // The user data tells the buttons apart: only "SessionList" goes on to validate,
    // "ExercisesList" changes screen without storing anything, and other text is ignored.
    if (zu_str::cmpcase(data, "SessionList") != 0) {
        if (zu_str::cmpcase(data, "ExercisesList") == 0) return ChangeMenuScreen(widget, event, button, user);
        return 1;
    }
    QVMenuStateSetCustomSessionName* state = qvNamingState(widget);
    if (!state) return 0;
    char16_t* buffer = state->m_szBuffer;
    const int32_t n = qvNamingLength(buffer);
    if (n <= 1) {
        QVMenuSession_Popup(state, "GUI_HELP_31a");
        return 1;
    }
    const int32_t edited = qvNamingEdited();
    if (edited < 0) return 0;

    // The cursor must go before the conversion, or it would become part of the title and of the
    // comparison below.
    buffer[n - 1] = 0;
    char title[512];
    zu_unicode::convertstr(title, buffer);
    QVProfile* profile = zu_singleton<QVProfileManager>::getinstance()->GetCurrentProfile();
    const int32_t count = QVMenuStateSessionList::SessionCount();
    for (int32_t i = 0; i < count; ++i) {
        // The edited session is skipped, so confirming its title unchanged is not taken for a
        // duplicate.
        if (i == edited) continue;
        QVCustomSession* other = profile->GetIndexedCustomSession(i);
        if (other && zu_str::cmpcase(other->GetTitle(), title) == 0) {
            // The refused title stays on screen for further typing, so the cursor is put back; the
            // key handler would otherwise overwrite the last real character.
            buffer[n - 1] = kQVNamingCursor;
            buffer[n] = 0;
            QVMenuSession_Popup(state, "GUI_HELP_31b");
            return 1;
        }
    }
    // The title is in the profile before the save is queued, and "Memory" is set before it too,
    // since the save screen uses it to choose what opens next.
    profile->SetIndexedSessionTitle(title, edited);
    zu_singleton<QVCookieManager>::getinstance()->SetPropertyInt("Memory", 2);
    QVMenuSession_QueueSave(state);
    return 1;
}
