/*
 * Lists the current profile's custom sessions in pages of rows and lets the player select, start,
 * edit, delete or add one. m_iPage and m_iSelected drive the display: UpdateSessionListData fills
 * the rows for the page and ends in ApplyHighlight, which sets the lighting and the buttons from
 * the selection. Pointer callbacks change these two values and then refresh. Leaving goes through
 * a queued state, with cookies such as "SessionEdited" telling the next screen what to work on.
 * The session count is asked of the profile each time and is not stored.
 */
#include "QVMenuStateSessionList.h"

#include "QVCookieManager.h"
#include "QVCustomSession.h"
#include "QVMenuStateExercisesList.h"
#include "QVMenuStateMemory.h"
#include "QVMenuUserData.h"
#include "QVProfileManager.h"
#include "QVSequence.h"
#include "QVSessionManager.h"
#include "QVStateFactory.h"
#include "QVStateMachine.h"
#include "QVWideText.h"
#include "WGExtensibleImage.h"
#include "WGImage.h"
#include "WGLabel.h"
#include "WGLocales.h"
#include "WGWidgetAnimator.h"
#include "zu_singleton.h"
#include "zu_str.h"

namespace {

constexpr const char* kQVSessionScreenName = "SessionList";
constexpr const char* kQVSessionScreenFile = "config/Screen/SessionList";
constexpr float kQVSessionAnimSpeed = 0.002f;
constexpr float kQVSessionConfirmCentre = 154.6f;

constexpr Color kQVSessionLitColor = {255, 255, 255, 255};
constexpr Color kQVSessionDarkColor = {18, 13, 17, 255};

// The confirmation buttons' parts: cancel, then confirm (its caps mirrored).
constexpr const char* kQVCancelUnselected[3] = {"SessionButtonUnselectedLeft", "SessionButtonUnselectedMid",
                                                "SessionButtonUnselectedRight"};
constexpr const char* kQVValidUnselected[3] = {"SessionButtonUnselectedRevertRight", "SessionButtonUnselectedMid",
                                               "SessionButtonUnselectedRevertLeft"};
constexpr const char* kQVCancelSelected[3] = {"SessionButtonSelectedLeft", "SessionButtonSelectedMid",
                                              "SessionButtonSelectedRight"};
constexpr const char* kQVValidSelected[3] = {"SessionButtonSelectedRevertRight", "SessionButtonSelectedMid",
                                             "SessionButtonSelectedRevertLeft"};

QVProfile* qvSessionProfile() { return zu_singleton<QVProfileManager>::getinstance()->GetCurrentProfile(); }

QVCookieManager* qvSessionCookies() { return zu_singleton<QVCookieManager>::getinstance(); }

QVMenuStateSessionList* qvSessionState(WGWidget* widget)
{
    return widget ? dynamic_cast<QVMenuStateSessionList*>(widget->GetScreen()) : nullptr;
}

// Null is accepted here and in qvSessionEnable, so a widget the screen lacks needs no test where
// these are called.
void qvSessionShow(WGWidget* widget, int32_t visible)
{
    if (widget) widget->SetVisible(visible);
}

void qvSessionEnable(WGWidget* widget, int32_t enabled)
{
    if (widget) widget->SetEnabled(enabled);
}

// Taking the array by reference to exactly three names lets the compiler reject a table of another
// length.
void qvSessionSkin(WGExtensibleImage* bar, const char* const (&parts)[3])
{
    QVMenuSession_SkinBar(bar, parts[0], parts[1], parts[2]);
}

// The name with the row's digit.
WGWidget* qvSessionRowWidget(QVMenuScreen* screen, const char* word, int32_t row)
{
    char name[64];
    zu_str::copy(name, word);
    zu_str::appenddec(name, row);
    return screen->FindWidget(name);
}

// Queues the state of a name on the widget's machine; 0 when the widget's
// screen is not a running state or no state has the name.
int32_t qvSessionQueue(QVState* state, QVState* next)
{
    if (!next) return 0;
    QVStateMachine* machine = state ? state->GetMachine() : nullptr;
    // The caller gives up `next` in either case: the machine takes it over, or it is deleted here.
    // Callers can therefore pass a freshly created state and only return the result.
    if (!machine) {
        delete next;
        return 0;
    }
    machine->ChangeState(next);
    return 1;
}

}  // namespace

void QVMenuSession_SkinBar(WGExtensibleImage* bar, const char* left, const char* centre, const char* right)
{
    if (!bar) return;
    const char* names[3] = {left, centre, right};
    // The three names go to the upper left, centre and right pieces. A piece the bar lacks is
    // skipped and the others still change.
    const int32_t pieces[3] = {WGExtensibleImage::eUpLeft, WGExtensibleImage::eUpCenter, WGExtensibleImage::eUpRight};
    for (int32_t k = 0; k < 3; ++k)
        if (WGImage* part = bar->GetPiece(pieces[k])) part->SetSprite(names[k]);
}

int32_t QVMenuStateSessionList::SessionCount()
{
    const int32_t n = qvSessionProfile()->GetCustomSessionCount();
    // The count is held to 0 to kQVCustomSessions, so callers can use it directly as an upper
    // bound for an index: -1 gives 0, and one too many gives kQVCustomSessions.
    return n < 0 ? 0 : (n > kQVCustomSessions ? kQVCustomSessions : n);
}

QVMenuStateSessionList::QVMenuStateSessionList()
    : QVState(),
      QVMenuScreen(),
      m_pPrevious(nullptr),
      m_pNext(nullptr),
      m_pHelp(nullptr),
      m_pConfirmCancel(nullptr),
      m_pConfirmValid(nullptr),
      m_pConfirmBackground(nullptr),
      m_pConfirmBanner(nullptr),
      m_pConfirmLabel(nullptr),
      m_szConfirmText{},
      m_aRows{},
      m_pPagePrevious(nullptr),
      m_pPageNext(nullptr),
      m_pLabelPages(nullptr),
      m_szPages{},
      m_pNewSession(nullptr),
      m_iPage(0),
      m_iSelected(0)
{
}

QVMenuStateSessionList::~QVMenuStateSessionList() {}

void QVMenuStateSessionList::InitState()
{
    QVMenuScreenDesc desc(kQVSessionScreenName, 1);
    Create(&desc);

    // The slide uses the button pointers that CreateLogos fills, so it has to come after Create.
    // The null is the title, which this screen does not animate.
    AddEntrySlide(kQVSessionAnimSpeed, m_pPrevious, m_pNext, m_pHelp, nullptr);

    qvSessionCookies()->SetPropertyBool("FollowRecom", 0);
}

int32_t QVMenuStateSessionList::CreateLogos()
{
    if (AddWidgets(kQVSessionScreenFile) == 0) return 0;
    m_pPrevious = FindWidget("3DButtonPrevious");
    m_pNext = FindWidget("3DButtonNext");
    m_pHelp = FindWidget("ButtonHelp");
    m_pConfirmCancel = dynamic_cast<WGExtensibleImage*>(FindWidget("ConfirmCancelBtn"));
    m_pConfirmValid = dynamic_cast<WGExtensibleImage*>(FindWidget("ConfirmValidBtn"));
    m_pConfirmBackground = FindWidget("ConfirmBckgrnd");
    m_pConfirmBanner = FindWidget("ConfirmBanner");
    m_pConfirmLabel = dynamic_cast<WGLabel*>(FindWidget("ConfirmLabel"));
    // Row widgets are named by a word and the row number, so row 0 looks for "OverallButton0",
    // "BtnSession0" and so on. Those that are missing, or fail the cast, stay null and are passed
    // over later.
    for (int32_t r = 0; r < kQVSessionRows; ++r) {
        Row& row = m_aRows[r];
        row.m_pOverall = qvSessionRowWidget(this, "OverallButton", r);
        row.m_pBar = dynamic_cast<WGExtensibleImage*>(qvSessionRowWidget(this, "BtnSession", r));
        row.m_pImgNum = qvSessionRowWidget(this, "ImgNum", r);
        row.m_pLabelNum = dynamic_cast<WGLabel*>(qvSessionRowWidget(this, "LabelNum", r));
        row.m_pLabelTitle = dynamic_cast<WGLabel*>(qvSessionRowWidget(this, "LabelTitle", r));
        row.m_pEdit = qvSessionRowWidget(this, "ButtonEdit", r);
        row.m_pDelete = qvSessionRowWidget(this, "ButtonDelete", r);
    }
    m_pPagePrevious = FindWidget("ButtonPagePrevious");
    m_pPageNext = FindWidget("ButtonPageNext");
    m_pLabelPages = dynamic_cast<WGLabel*>(FindWidget("LabelPages"));
    m_pNewSession = FindWidget("ButtonNewSession");

    const int32_t count = SessionCount();
    // With the list full, the button is both disabled and hidden. NewSession tests the same limit
    // again before it opens the exercise list.
    if (count >= kQVCustomSessions) {
        qvSessionEnable(m_pNewSession, 0);
        qvSessionShow(m_pNewSession, 0);
    }

    WGLocales::ReplaceMacro(m_szConfirmText, zu_singleton<WGLocales>::getinstance()->GetUnicodeFromID("GUI_HELP_33"),
                            u"A");
    if (m_pConfirmLabel) {
        m_pConfirmLabel->SetText(m_szConfirmText, 1, 0, -1.0f);
        // The height is read only once the text is in place. A label 30 high gets y = 154.6 - 15 =
        // 139.6, so its middle stays at the same spot whatever the length of the text.
        m_pConfirmLabel->SetY(kQVSessionConfirmCentre - m_pConfirmLabel->GetHeight() * 0.5f);
    }

    // When all sessions fit on one page, the page controls are hidden: exactly kQVSessionRows
    // sessions hide them, one more shows them. This must come before UpdateSessionListData, which
    // sets the page label's text with the visibility the label has at that moment.
    if (count < kQVSessionRows + 1) {
        qvSessionShow(m_pPagePrevious, 0);
        qvSessionShow(m_pPageNext, 0);
        qvSessionShow(m_pLabelPages, 0);
    }

    m_iPage = 0;
    m_iSelected = 0;
    // The page and the selection are set first because the refresh reads both. Session 0 starts
    // out selected; in an empty list no row is filled, so nothing is lit.
    UpdateSessionListData();
    SetConfirmVisible(0);
    return 1;
}

void QVMenuStateSessionList::UpdateSessionListData()
{
    QVProfile* profile = qvSessionProfile();
    const int32_t count = SessionCount();
    for (int32_t r = 0; r < kQVSessionRows; ++r) {
        Row& row = m_aRows[r];
        // i is the session's index in the whole list: row 0 of page 0 is session 0, and row 0 of
        // page 1 is session kQVSessionRows. Rows whose index reaches count are hidden and keep
        // their old text.
        const int32_t i = r + kQVSessionRows * m_iPage;
        row.m_bFilled = i >= 0 && i < count;
        qvSessionShow(row.m_pOverall, row.m_bFilled);
        qvSessionShow(row.m_pImgNum, row.m_bFilled);
        qvSessionShow(row.m_pLabelNum, row.m_bFilled);
        qvSessionShow(row.m_pLabelTitle, row.m_bFilled);
        if (row.m_bFilled) {
            // The helpers append, so the buffer is emptied first; otherwise a "1" left from the
            // page before, followed by a "5", would read "15". The number shown is i + 1, so
            // session 0 appears as 1.
            row.m_szNumber[0] = 0;
            QVWideText_AppendDecimal(row.m_szNumber, kQVSessionNumberSize, i + 1);
            row.m_szTitle[0] = 0;
            QVCustomSession* session = profile->GetIndexedCustomSession(i);
            // A null session leaves the title empty, while the row itself still counts as filled.
            if (session) QVWideText_AppendAscii(row.m_szTitle, kQVSessionTitleUnits, session->GetTitle());
            if (row.m_pLabelNum) row.m_pLabelNum->SetText(row.m_szNumber, 1, 0, -1.0f);
            if (row.m_pLabelTitle) row.m_pLabelTitle->SetText(row.m_szTitle, 1, 0, -1.0f);
        }
        // Both buttons start disabled in each row; the ApplyHighlight at the end enables them
        // again for the selected row, if it is on this page.
        qvSessionEnable(row.m_pEdit, 0);
        qvSessionEnable(row.m_pDelete, 0);
    }

    // The page total always reads 2.
    m_szPages[0] = 0;
    QVWideText_Append(m_szPages, kQVSessionTextSize, zu_singleton<WGLocales>::getinstance()->GetUnicodeFromID("PAGE"));
    QVWideText_Append(m_szPages, kQVSessionTextSize, u"\t");
    QVWideText_AppendDecimal(m_szPages, kQVSessionTextSize, m_iPage + 1);
    QVWideText_Append(m_szPages, kQVSessionTextSize, u"/2");
    // The label's own visibility is passed back in, so a page label hidden by CreateLogos is not
    // shown again by a new text.
    if (m_pLabelPages) m_pLabelPages->SetText(m_szPages, m_pLabelPages->IsVisible(), 0, -1.0f);
    // On page 0 only the way back is disabled, on the last page only the way forward. ChangePage
    // checks the range by itself as well.
    qvSessionEnable(m_pPagePrevious, m_iPage != 0);
    qvSessionEnable(m_pPageNext, m_iPage != kQVSessionPages - 1);

    ApplyHighlight(-1);
}

// Works out each row afresh from m_iSelected, m_iPage and `hovered`, with no memory of what was
// lit before. Passing -1 removes the hover light and leaves the selected row lit. It relies on
// m_bFilled, so after a page change UpdateSessionListData has to fill the rows first.
void QVMenuStateSessionList::ApplyHighlight(int32_t hovered)
{
    for (int32_t r = 0; r < kQVSessionRows; ++r) {
        Row& row = m_aRows[r];
        const int32_t i = r + kQVSessionRows * m_iPage;
        // The comparison uses the index in the whole list, so a selection on another page matches
        // no row here. With session 0 selected and page 1 shown, no row is selected and edit and
        // delete are disabled in all of them.
        const int32_t selected = row.m_bFilled && i == m_iSelected;
        const int32_t lit = selected || (r == hovered && row.m_bFilled);
        if (lit) {
            QVMenuSession_SkinBar(row.m_pBar, "ExtButton4Left", "ExtButton4Mid", "ExtButton4Right");
            if (row.m_pLabelTitle) row.m_pLabelTitle->SetColor(kQVSessionLitColor);
        } else {
            QVMenuSession_SkinBar(row.m_pBar, "ExtButton2Left", "ExtButton2Mid", "ExtButton2Right");
            if (row.m_pLabelTitle) row.m_pLabelTitle->SetColor(kQVSessionDarkColor);
        }
        qvSessionEnable(row.m_pEdit, selected);
        qvSessionEnable(row.m_pDelete, selected);
        // The overall button and the edit and delete pair exclude each other: a filled row offers
        // the first until it is selected, then the other two.
        qvSessionShow(row.m_pOverall, row.m_bFilled && !selected);
    }
}

void QVMenuStateSessionList::SetConfirmVisible(int32_t visible)
{
    WGWidget* const widgets[] = {m_pConfirmCancel, m_pConfirmValid, m_pConfirmBackground, m_pConfirmBanner,
                                 m_pConfirmLabel};
    for (WGWidget* widget : widgets) {
        qvSessionShow(widget, visible);
        // The widgets are disabled as well as hidden, so a closed dialog is inactive and not just
        // invisible.
        qvSessionEnable(widget, visible);
    }
}

int32_t QVMenuStateSessionList::SelectSession(WGWidget* widget, WGEventType event, WGInput::eButtons, void* user)
{
    QVMenuStateSessionList* state = qvSessionState(widget);
    int32_t row = 0;
    if (!state || !QVMenuUserData_InRange(user, 0, kQVSessionRows - 1, &row)) return 1;
    switch (event) {
    case WGEVENT_POINTER_ENTERED:
        state->ApplyHighlight(row);
        break;
    case WGEVENT_POINTER_LEFT:
        state->ApplyHighlight(-1);
        break;
    case WGEVENT_BUTTON_RELEASED:
        // A release on an empty row keeps the earlier selection, so m_iSelected does not come to
        // point past the sessions. The refresh below moves the light and the edit and delete
        // buttons to the new row.
        if (state->m_aRows[row].m_bFilled) state->m_iSelected = row + kQVSessionRows * state->m_iPage;
        state->ApplyHighlight(-1);
        break;
    default:
        break;
    }
    return 1;
}

int32_t QVMenuStateSessionList::EditSupprSession(WGWidget* widget, WGEventType event, WGInput::eButtons, void* user)
{
    QVMenuStateSessionList* state = qvSessionState(widget);
    if (!state || event != WGEVENT_BUTTON_RELEASED) return 1;
    // The selection starts at 0 even when the list is empty, so it has to be checked against the
    // count before it is used as an index.
    if (state->m_iSelected < 0 || state->m_iSelected >= SessionCount()) return 1;
    // User data 0 means edit: the index goes into the cookie before the exercise list is queued.
    // Another number means delete, which only opens the dialog; ConfirmCallback does the removal.
    if (QVMenuUserData_Int(user) == 0) {
        qvSessionCookies()->SetPropertyInt("SessionEdited", state->m_iSelected);
        return qvSessionQueue(state, new QVMenuStateExercisesList());
    }
    state->SetConfirmVisible(1);
    // Closing the dialog by a release leaves that button in its selected look, so both are reset
    // on opening.
    qvSessionSkin(state->m_pConfirmCancel, kQVCancelUnselected);
    qvSessionSkin(state->m_pConfirmValid, kQVValidUnselected);
    return 1;
}

int32_t QVMenuStateSessionList::ChangePage(WGWidget* widget, WGEventType event, WGInput::eButtons, void* user)
{
    QVMenuStateSessionList* state = qvSessionState(widget);
    if (!state || event != WGEVENT_BUTTON_RELEASED) return 1;
    int32_t step = 0;
    // The step is limited before it is added, and the sum is then checked against the pages. A
    // step of -1 on page 0 gives -1 and is ignored, so m_iPage stays between 0 and kQVSessionPages
    // - 1.
    if (!QVMenuUserData_InRange(user, -kQVSessionPages, kQVSessionPages, &step)) return 1;
    const int32_t page = state->m_iPage + step;
    if (page < 0 || page >= kQVSessionPages) return 1;
    state->m_iPage = page;
    // Only the page changes; the selection stays where it was and is lit again when its page comes
    // back.
    state->UpdateSessionListData();
    return 1;
}

int32_t QVMenuStateSessionList::NewSession(WGWidget* widget, WGEventType event, WGInput::eButtons, void*)
{
    QVMenuStateSessionList* state = qvSessionState(widget);
    if (!state || event != WGEVENT_BUTTON_RELEASED) return 1;
    if (SessionCount() >= kQVCustomSessions) return 1;
    // -1 stands for a session that does not exist yet, in place of the index that editing writes.
    qvSessionCookies()->SetPropertyInt("SessionEdited", -1);
    return qvSessionQueue(state, new QVMenuStateExercisesList());
}

int32_t QVMenuStateSessionList::ValidateSessionList(WGWidget* widget, WGEventType event, WGInput::eButtons, void*)
{
    if (event != WGEVENT_BUTTON_RELEASED) return 1;
    QVMenuStateSessionList* state = qvSessionState(widget);
    const int32_t index = state ? state->m_iSelected : -1;
    // A missing state gives index -1 and ends here, so the code below can use `state` without
    // another null test.
    if (index < 0 || index >= SessionCount()) return 0;
    QVCustomSession* session = qvSessionProfile()->GetIndexedCustomSession(index);
    if (!session || session->GetID() == -1) return 0;
    QVIdList* ids = session->GetExercisesIndexArray();
    if (!ids) return 0;
    // An empty list is released and refused before the session manager is touched, so its current
    // session stays as it was.
    if (ids->getnbcell() == 0) {
        ids->free();
        return 0;
    }
    QVSessionManager* sessions = zu_singleton<QVSessionManager>::getinstance();
    sessions->CreateSessionFromExercisesList(ids);
    // Sequence and exercise both go back to 0 so that the new session starts at its beginning. The
    // list is freed only after the session has been created from it.
    sessions->SetCurrentSequenceIndex(0);
    if (QVSequence* sequence = sessions->GetCurrentSequence()) sequence->SetCurrentExerciseIndex(0);
    ids->free();

    // The string is kept in a local so that its buffer is still valid when GetState reads the
    // name.
    const zu_string after = qvSessionCookies()->GetPropertyString("AfterEdit");
    // The machine is checked before the factory is asked, so no state is created that nobody would
    // take over.
    if (!state->GetMachine()) return 0;
    QVState* next = zu_singleton<QVStateFactory>::getinstance()->GetState(after.getstrbuffer());
    if (!next) return 0;
    state->GetMachine()->ChangeState(next);
    // Reached only once the next state has been handed over; the earlier returns leave this cookie
    // unchanged.
    qvSessionCookies()->SetPropertyString("ChooseRoomPrevious", kQVSessionScreenName);
    return 1;
}

int32_t QVMenuStateSessionList::ConfirmCallback(WGWidget* widget, WGEventType event, WGInput::eButtons, void* user)
{
    QVMenuStateSessionList* state = qvSessionState(widget);
    if (!state) return 1;
    const int32_t confirm = QVMenuUserData_Int(user) != 0;
    // The bar is chosen from the answer in the user data and not from the widget, so the sprites
    // always match the right button.
    WGExtensibleImage* bar = confirm ? state->m_pConfirmValid : state->m_pConfirmCancel;
    switch (event) {
    case WGEVENT_POINTER_ENTERED:
        qvSessionSkin(bar, confirm ? kQVValidSelected : kQVCancelSelected);
        break;
    case WGEVENT_POINTER_LEFT:
        qvSessionSkin(bar, confirm ? kQVValidUnselected : kQVCancelUnselected);
        break;
    case WGEVENT_BUTTON_RELEASED:
        // The selection is checked again right before the deletion. A cancel, or an index outside
        // the list, deletes nothing and queues no save.
        if (confirm && state->m_iSelected >= 0 && state->m_iSelected < SessionCount()) {
            QVProfile* profile = qvSessionProfile();
            profile->DeleteIndexedCustomSession(state->m_iSelected);
            // The count is asked for after the deletion: removing one of three sessions writes 2,
            // removing the only one writes 0. The cookie is set before the save is queued.
            qvSessionCookies()->SetPropertyInt("Memory", SessionCount() > 0 ? 2 : 0);
            QVMenuSession_QueueSave(state);
        }
        state->SetConfirmVisible(0);
        break;
    default:
        break;
    }
    return 1;
}

// Both fields are filled in before the state is queued. If `state` is null or has no machine,
// qvSessionQueue deletes the memory state and nothing is saved; the caller is not told.
void QVMenuSession_QueueSave(QVState* state)
{
    auto* memory = new QVMenuStateMemory();
    memory->m_iMode = 2;
    memory->m_bSaveFirst = 1;
    qvSessionQueue(state, memory);
}

void QVMenuSession_Popup(QVMenuScreen* screen, const char* textId)
{
    // A null screen is ignored, so callers can pass the result of a failed cast.
    if (screen) screen->DisplayPopup(textId);
}
