/*
 * Runs the choice of a choreography and of the number of dancers, then the launch of the dance.
 * CreateLogos looks the widgets up, and the static callbacks find the state again through the
 * widget's screen. m_iNbPlayers is -1 while the list is shown and 1 or 2 while the dancers' panel
 * is open, which is how ValidateChore knows what next and back mean. ValidateChore only arms
 * m_bLaunch; UpdateState, called each frame, does the leaving. UpdateWiimoteConnected keeps
 * m_bSecondRemote and the two-dancer widgets in step with the remote.
 */
#include "QVMenuStateChooseChore.h"

#include <cstdio>
#include <initializer_list>

#include "QVApplication.h"
#include "QVCookieManager.h"
#include "QVDanceMusicManager.h"
#include "QVMenuCallbacks.h"
#include "QVMenuChoiceKit.h"
#include "QVMenuUserData.h"
#include "QVProfile.h"
#include "QVSportsRoomManager.h"
#include "QVWorkout.h"
#include "WGCursor.h"
#include "WGInput.h"
#include "WGSoundManager.h"
#include "WGWidget.h"
#include "WGWidgetAnimator.h"
#include "zu_driver.h"
#include "zu_singleton.h"

namespace {

constexpr const char* kQVChoreScreen = "ChooseChoreScreen";
constexpr const char* kQVChoreFile = "config/Screen/ChooseChore";
constexpr const char* kQVChoreJingle = "LaunchDance";
constexpr const char* kQVChoreAmbient = "Ambient";
constexpr float kQVChoreEntrySpeed = 0.002f;
// Also the start height of the help button, which slides in from below as the next button does
// from the right.
constexpr float kQVChoreScreenWidth = 256.0f;
constexpr int32_t kQVChoreFullAlpha = 255;
// The second remote's index.
constexpr int32_t kQVChoreSecondRemote = 1;

constexpr const char* kQVChorePanel[] = {"ExtImgOnePlayerBgdTop", "ExtImgOnePlayerBgdMiddle",
                                         "ExtImgOnePlayerBgdBtm", "ExtImgTwoPlayerBgdTop",
                                         "ExtImgTwoPlayerBgdMiddle", "ExtImgTwoPlayerBgdBtm",
                                         "PlayAloneOrNotLabel", "PlayAloneOrNotBg"};
// The part of the panel that is dimmed while the second remote is missing; each name also stands
// in kQVChorePanel, which governs its visibility.
constexpr const char* kQVChoreTwoPlayerPanel[] = {"ExtImgTwoPlayerBgdTop", "ExtImgTwoPlayerBgdMiddle",
                                                  "ExtImgTwoPlayerBgdBtm"};
constexpr const char* kQVChoreListBackground[] = {"ExtImgBackgroundTop", "ExtImgBackgroundMiddle",
                                                  "ExtImgBackgroundBtm"};

// Null for a null widget or one on another kind of screen; the callbacks then answer 1 and change
// nothing.
QVMenuStateChooseChore* qvChoreOf(WGWidget* widget)
{
    return widget ? dynamic_cast<QVMenuStateChooseChore*>(widget->GetScreen()) : nullptr;
}

WGSoundManager* qvChoreSounds() { return zu_singleton<WGSoundManager>::getinstance(); }

void qvChoreCursorChange(WGWidget* widget, int32_t change)
{
    if (widget) widget->SetCursorChange(change);
}

}  // namespace

QVMenuStateChooseChore::QVMenuStateChooseChore()
    : QVState(), QVMenuScreen(), m_p3DButtonPrevious(nullptr), m_p3DButtonNext(nullptr), m_pButtonHelp(nullptr),
      m_pChoreButtons(new zu_xarraytemplate<WGWidget*>()), m_pImageOnePlayer(nullptr), m_pImageTwoPlayers(nullptr),
      m_pLabelOnePlayer(nullptr), m_pLabelTwoPlayers(nullptr), m_iSelectedChore(-1), m_iNbPlayers(-1),
      m_bSecondRemote(0), m_bLaunch(0)
{
}

QVMenuStateChooseChore::~QVMenuStateChooseChore()
{
    if (m_pChoreButtons) m_pChoreButtons->free();
    m_pChoreButtons = nullptr;
}

// Callers may pass m_iSelectedChore unchecked: its -1 gives null. Null also comes back when
// FindWidget found no button for that position, since CreateLogos stores the result either way.
WGWidget* QVMenuStateChooseChore::GetChoreButton(int32_t k)
{
    if (!m_pChoreButtons || k < 0 || k >= m_pChoreButtons->getnbcell()) return nullptr;
    WGWidget** cell = (*m_pChoreButtons)[k];
    return cell ? *cell : nullptr;
}

void QVMenuStateChooseChore::InitState()
{
    // Has to come first: the buttons animated below are null until CreateLogos has run, and a null
    // button is left out of the animation.
    QVMenuChoice_CreateScreen(this, kQVChoreScreen);
    auto* animator = new WGWidgetAnimator();
    animator->SetAnimationProgressType(ANIM_PROGRESS_LINEAR);
    animator->SetAnimationSpeed(kQVChoreEntrySpeed);
    if (WGWidget* w = m_p3DButtonPrevious)
        animator->InsertWidget(w, ANIM_MOVE, zu_vector2d(-w->GetWidth(), w->GetY()), w->GetPosition(), 1, 1);
    if (WGWidget* w = m_p3DButtonNext)
        animator->InsertWidget(w, ANIM_MOVE, zu_vector2d(kQVChoreScreenWidth, w->GetY()), w->GetPosition(), 1, 1);
    if (WGWidget* w = m_pButtonHelp)
        animator->InsertWidget(w, ANIM_MOVE, zu_vector2d(w->GetX(), kQVChoreScreenWidth), w->GetPosition(), 1, 1);
    AddNbAnims(1);
    SetAnim(GetNbAnims() - 1, animator);
    animator->Start();
}

int32_t QVMenuStateChooseChore::CreateLogos()
{
    if (AddWidgets(kQVChoreFile, nullptr) == 0) return 0;
    m_p3DButtonPrevious = FindWidget("3DButtonPrevious");
    m_p3DButtonNext = FindWidget("3DButtonNext");
    m_pButtonHelp = FindWidget("ButtonHelp");
    char name[64];
    for (int32_t k = 0; k < kQVChoreCount; ++k) {
        // Positions 0 to 5 give RealButtonChore1 to RealButtonChore6, and 6 to 11 the same names
        // with a plus: k = 7 gives 7 % 6 + 1 = 2, so RealButtonChore2+.
        std::snprintf(name, sizeof name, "RealButtonChore%d%s", int(k % 6 + 1), k < 6 ? "" : "+");
        // Added even when null, so that the list index stays equal to the choreography number.
        m_pChoreButtons->add(FindWidget(name));
    }
    m_pImageOnePlayer = FindWidget("ImageOnePlayer");
    m_pImageTwoPlayers = FindWidget("ImageTwoPlayers");
    m_pLabelOnePlayer = FindWidget("LabelOnePlayer");
    m_pLabelTwoPlayers = FindWidget("LabelTwoPlayers");
    for (WGWidget* w : {m_pImageOnePlayer, m_pImageTwoPlayers, m_pLabelOnePlayer, m_pLabelTwoPlayers})
        QVMenuChoice_SetVisible(w, 0);
    for (const char* panel : kQVChorePanel) QVMenuChoice_SetVisible(FindWidget(panel), 0);
    return 1;
}

void QVMenuStateChooseChore::EndState() {}

// Swaps list and panel: the widgets of one side get show, those of the other !show. It leaves
// m_iNbPlayers alone, so the caller has to set that to 1 on opening and to -1 on closing.
void QVMenuStateChooseChore::DisplayNbPlayersHUD(int32_t show)
{
    for (const char* panel : kQVChorePanel) QVMenuChoice_SetVisible(FindWidget(panel), show);
    for (WGWidget* w : {m_pImageOnePlayer, m_pImageTwoPlayers, m_pLabelOnePlayer, m_pLabelTwoPlayers})
        QVMenuChoice_SetVisible(w, show);
    qvChoreCursorChange(m_pImageOnePlayer, 0);
    qvChoreCursorChange(m_pImageTwoPlayers, show);

    for (int32_t k = 0; k < kQVChoreCount; ++k) QVMenuChoice_SetVisible(GetChoreButton(k), !show);
    for (const char* background : kQVChoreListBackground)
        QVMenuChoice_SetVisible(FindWidget(background), !show);

    QVMenuChoice_SetLabelTextFromID(FindWidget("ChoreTitle"), show ? "GUI_TITLE_5" : "CHORETITLE");
    if (m_pButtonHelp) m_pButtonHelp->SetUserData(const_cast<char*>(show ? "GUI_HELP_30" : "GUI_HELP_25"));
}

// Works only on a change, as m_bSecondRemote holds the state last applied. The input's answer is
// brought to 0 or 1 first, so that it can be compared with that flag.
void QVMenuStateChooseChore::UpdateWiimoteConnected()
{
    const int32_t connected = zu_singleton<WGInput>::getinstance()->IsWiimoteConnected(kQVChoreSecondRemote) > 0;
    if (connected == m_bSecondRemote) return;
    QVMenuChoice_SetEnabled(m_pImageTwoPlayers, connected);
    const int32_t alpha = connected ? kQVChoreFullAlpha : kQVMenuChoiceUnavailableAlpha;
    QVMenuChoice_SetAlpha(m_pImageTwoPlayers, alpha);
    QVMenuChoice_SetAlpha(m_pLabelTwoPlayers, alpha);
    for (const char* panel : kQVChoreTwoPlayerPanel) QVMenuChoice_SetAlpha(FindWidget(panel), alpha);
    // Two dancers cannot stay chosen without the second remote: the choice goes back to one, and
    // both pictures and labels are repainted to match.
    if (m_iNbPlayers == 2 && !connected) {
        QVMenuChoice_SetSprite(m_pImageOnePlayer, "OnePlayerOrange");
        QVMenuChoice_SetColor(m_pLabelOnePlayer, kQVMenuChoiceHighlight);
        qvChoreCursorChange(m_pImageOnePlayer, 0);
        QVMenuChoice_SetSprite(m_pImageTwoPlayers, "TwoPlayersBlue");
        QVMenuChoice_SetColor(m_pLabelTwoPlayers, kQVMenuChoiceDarkText);
        QVMenuChoice_SetAlpha(m_pLabelTwoPlayers, kQVMenuChoiceUnavailableAlpha);
        m_iNbPlayers = 1;
    }
    m_bSecondRemote = connected;
}

void QVMenuStateChooseChore::UpdateState()
{
    // m_bLaunch stays set, so a refusal by either manager below means no leaving in this frame and
    // a new try at the next.
    if (m_bLaunch && !qvChoreSounds()->IsPlaying(kQVChoreJingle)) {
        if (!zu_singleton<QVDanceMusicManager>::getinstance()->SetCurrentChore(m_iSelectedChore)) return;
        if (!zu_singleton<QVSportsRoomManager>::getinstance()->SetCurrentSportsRoom(SPORTS_ROOM_DANCE)) return;
        QVMenuChoice_LeaveFor(QV_MODE_DANCE);
        // Follows the remotes present, not the dancers chosen: one dancer with a second remote
        // connected still gives 2.
        zu_driver::extsetint(kQVOptionRequiredRemotes, m_bSecondRemote ? 2 : 1);
    }
    if (m_iSelectedChore != -1) UpdateWiimoteConnected();
}

int32_t QVMenuStateChooseChore::SelectChore(WGWidget* widget, WGEventType event, WGInput::eButtons, void* user)
{
    QVMenuStateChooseChore* state = qvChoreOf(widget);
    int32_t k = 0;
    if (!state || !QVMenuUserData_InRange(user, 0, kQVChoreCount - 1, &k)) return 1;
    switch (event) {
    case WGEVENT_POINTER_ENTERED:
        for (int32_t i = 0; i < kQVChoreCount; ++i) {
            QVMenuChoice_SetColor(state->GetChoreButton(i), kQVMenuChoiceWhite);
            QVMenuChoice_SetTextColor(state->GetChoreButton(i), kQVMenuChoiceDarkText);
        }
        // With nothing selected the second value is -1, for which GetChoreButton gives null.
        for (int32_t i : {k, state->m_iSelectedChore}) {
            QVMenuChoice_SetColor(state->GetChoreButton(i), kQVMenuChoiceHighlight);
            QVMenuChoice_SetTextColor(state->GetChoreButton(i), kQVMenuChoiceWhite);
        }
        return 1;
    case WGEVENT_POINTER_LEFT:
        for (int32_t i = 0; i < kQVChoreCount; ++i) {
            // The selected button keeps its light. After a release on 5 with 3 selected before,
            // leaving 5 repaints 3 as unlit and skips 5, which its enter event lit.
            if (i == state->m_iSelectedChore) continue;
            QVMenuChoice_SetColor(state->GetChoreButton(i), kQVMenuChoiceWhite);
            QVMenuChoice_SetTextColor(state->GetChoreButton(i), kQVMenuChoiceDarkText);
        }
        return 1;
    case WGEVENT_BUTTON_RELEASED:
        // A refused choreography is not taken: the launch could never end.
        if (!zu_singleton<QVDanceMusicManager>::getinstance()->SetCurrentChore(k)) return 0;
        state->m_iSelectedChore = k;
        return 1;
    default:
        return 1;
    }
}

// Moves the choice on a release and previews it under the pointer. A release turns the cursor
// change off for the chosen picture and on for the other.
int32_t QVMenuStateChooseChore::SelectNbPlayers(WGWidget* widget, WGEventType event, WGInput::eButtons, void* user)
{
    QVMenuStateChooseChore* state = qvChoreOf(widget);
    if (!state) return 1;
    const bool one = QVMenuUserData_Int(user) == 1;
    const int32_t chosen = state->m_iNbPlayers;
    const int32_t remote = state->m_bSecondRemote;
    WGWidget* imageOne = state->m_pImageOnePlayer;
    WGWidget* imageTwo = state->m_pImageTwoPlayers;
    WGWidget* labelOne = state->m_pLabelOnePlayer;
    WGWidget* labelTwo = state->m_pLabelTwoPlayers;
    switch (event) {
    case WGEVENT_BUTTON_RELEASED:
        if (one) {
            QVMenuChoice_SetSprite(imageOne, "OnePlayerOrange");
            QVMenuChoice_SetSprite(imageTwo, "TwoPlayersBlue");
            QVMenuChoice_SetColor(labelOne, kQVMenuChoiceHighlight);
            if (remote) QVMenuChoice_SetColor(labelTwo, kQVMenuChoiceDarkText);
            qvChoreCursorChange(imageOne, 0);
            qvChoreCursorChange(imageTwo, 1);
            state->m_iNbPlayers = 1;
        } else {
            QVMenuChoice_SetSprite(imageOne, "OnePlayerBlue");
            QVMenuChoice_SetSprite(imageTwo, "TwoPlayersOrange");
            QVMenuChoice_SetColor(labelOne, kQVMenuChoiceDarkText);
            QVMenuChoice_SetColor(labelTwo, kQVMenuChoiceHighlight);
            qvChoreCursorChange(imageOne, 1);
            qvChoreCursorChange(imageTwo, 0);
            state->m_iNbPlayers = 2;
        }
        // The pointer still rests on the picture just chosen, whose cursor change is now off, so
        // the cursor is put back to standard here.
        zu_singleton<WGCursor>::getinstance()->SetCurrentState(WGCursor::CURSOR_STANDARD, 0);
        return 1;
    case WGEVENT_POINTER_ENTERED:
        if (one) {
            QVMenuChoice_SetSprite(imageOne, "OnePlayerOrange");
            QVMenuChoice_SetColor(labelOne, kQVMenuChoiceHighlight);
            // When two is chosen its side stays lit, so both are orange until the pointer leaves.
            // Without the second remote the two-dancer side is not repainted.
            if (chosen != 2 && remote) {
                QVMenuChoice_SetSprite(imageTwo, "TwoPlayersBlue");
                QVMenuChoice_SetColor(labelTwo, kQVMenuChoiceDarkText);
            }
        } else {
            if (chosen != 1) {
                QVMenuChoice_SetColor(labelOne, kQVMenuChoiceDarkText);
                QVMenuChoice_SetSprite(imageOne, "OnePlayerBlue");
            }
            QVMenuChoice_SetSprite(imageTwo, "TwoPlayersOrange");
            QVMenuChoice_SetColor(labelTwo, kQVMenuChoiceHighlight);
        }
        return 1;
    case WGEVENT_POINTER_LEFT:
        if (chosen != 1) {
            QVMenuChoice_SetColor(labelOne, kQVMenuChoiceDarkText);
            QVMenuChoice_SetSprite(imageOne, "OnePlayerBlue");
        }
        if (chosen != 2 && remote) {
            QVMenuChoice_SetColor(labelTwo, kQVMenuChoiceDarkText);
            QVMenuChoice_SetSprite(imageTwo, "TwoPlayersBlue");
        }
        return 1;
    default:
        return 1;
    }
}

int32_t QVMenuStateChooseChore::ValidateChore(WGWidget* widget, WGEventType event, WGInput::eButtons button,
                                              void* user)
{
    QVMenuStateChooseChore* state = qvChoreOf(widget);
    if (!state || event != WGEVENT_BUTTON_RELEASED) return 1;
    int32_t p = -1;
    if (!QVMenuUserData_InRange(user, 0, 1, &p)) return 1;
    if (p == 1) {
        if (state->m_iSelectedChore == -1) return 1;
        // The first next opens the panel with one dancer as the choice; the second finds 1 or 2
        // here and launches.
        if (state->m_iNbPlayers == -1) {
            state->DisplayNbPlayersHUD(1);
            state->m_iNbPlayers = 1;
            // Claims a second remote so that UpdateWiimoteConnected sees a change when none is
            // connected, and dims and disables the two-dancer side at once. With one connected the
            // values are equal and it returns early.
            state->m_bSecondRemote = 1;
            state->UpdateWiimoteConnected();
            return 1;
        }
        // UpdateState leaves once this flag is set and the jingle is not playing, so the jingle
        // has to be started in the same call.
        state->m_bLaunch = 1;
        WGSoundManager* sounds = qvChoreSounds();
        sounds->PlaySound(kQVChoreJingle, 0, 0, 1.0f, nullptr, 0.0f);
        sounds->StopSound(kQVChoreAmbient);
        zu_singleton<WGCursor>::getinstance()->SetVisible(0, 0);
        QVCookieManager* cookies = QVMenuChoice_Cookies();
        cookies->SetPropertyInt("NbPlayers", state->m_iNbPlayers);
        cookies->SetPropertyInt("SexGuest", QVMenuChoice_Profile()->GetSex() == 1 ? 0 : 1);
        return QVMenuChoice_FadeOut(state);
    }
    // Closing the panel drops the number of dancers but keeps m_iSelectedChore, so next can reopen
    // it for the same choreography.
    if (state->m_iNbPlayers != -1) {
        state->DisplayNbPlayersHUD(0);
        state->m_iNbPlayers = -1;
    } else {
        ChangeMenuScreen(widget, event, button, const_cast<char*>("WelcomeChoice"));
    }
    return 1;
}
