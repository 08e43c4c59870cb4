// "SessionList": the current profile's custom sessions, five rows to a page
// on two pages. The player selects one, creates a new one or edits it (both
// through the session editor "ExercisesList"), deletes it after a
// confirmation (the profiles are then saved) or starts a workout from it
// (the state the named value "AfterEdit" names comes next). Everything runs
// in the widget callbacks; the frame update does nothing.
//
// The row of session i on screen is i - 5 x page. A row is lit when it holds
// the selected session, or while the pointer is over it and it holds one;
// the edit and delete buttons are enabled on the selected row only.
//
// Decisions of this module:
// - The profile's count is read held to 0..10 (a save may carry anything).
// - "ButtonNewSession" is hidden and disabled at 10 sessions or more.
// - Edit, delete and the confirmation act only on a session the profile
//   holds; a release on a row without a session selects nothing.
// - A row outside 0..4 in "SelectSession" and a page step that leaves the
//   pages 0..1 in "ChangePage" are ignored.
#pragma once
#include <cstdint>

#include "QVMenuCallback.h"
#include "QVMenuScreen.h"
#include "QVState.h"

class WGExtensibleImage;
class WGLabel;
class WGWidget;
class QVProfile;

constexpr int32_t kQVSessionRows = 5;
constexpr int32_t kQVSessionPages = 2;
constexpr int32_t kQVSessionTextSize = 512;
constexpr int32_t kQVSessionNumberSize = 3;
constexpr int32_t kQVSessionTitleUnits = 64;

class QVMenuStateSessionList : public QVState, public QVMenuScreen {
public:
    using QVMenuScreen::operator new;
    using QVMenuScreen::operator delete;

    // One row of the list.
    struct Row {
        WGWidget* m_pOverall;
        WGExtensibleImage* m_pBar;
        WGWidget* m_pImgNum;
        WGLabel* m_pLabelNum;
        WGLabel* m_pLabelTitle;
        WGWidget* m_pEdit;
        WGWidget* m_pDelete;
        char16_t m_szNumber[kQVSessionNumberSize];
        char16_t m_szTitle[kQVSessionTitleUnits];
        int32_t m_bFilled;
    };

    QVMenuStateSessionList();
    ~QVMenuStateSessionList() override;

    void InitState() override;
    void UpdateState() override {}
    void EndState() override {}
    // The widgets of "config/Screen/SessionList"; 0 when the file cannot be
    // added, else 1.
    int32_t CreateLogos() override;

    // Every row and the page widgets from the profile, then the highlight
    // with no row under the pointer.
    void UpdateSessionListData();
    // The highlight with row `hovered` under the pointer (-1: none).
    void ApplyHighlight(int32_t hovered);
    // Shows (1) or hides (0) the five confirmation widgets.
    void SetConfirmVisible(int32_t visible);

    int32_t GetPage() const { return m_iPage; }
    int32_t GetSelected() const { return m_iSelected; }
    // The sessions of the current profile, held to 0..10.
    static int32_t SessionCount();

    static QVMenuCallback SelectSession;
    static QVMenuCallback EditSupprSession;
    static QVMenuCallback ChangePage;
    static QVMenuCallback NewSession;
    static QVMenuCallback ValidateSessionList;
    static QVMenuCallback ConfirmCallback;

    // Fields, in declared order.
    WGWidget* m_pPrevious;
    WGWidget* m_pNext;
    WGWidget* m_pHelp;
    WGExtensibleImage* m_pConfirmCancel;
    WGExtensibleImage* m_pConfirmValid;
    WGWidget* m_pConfirmBackground;
    WGWidget* m_pConfirmBanner;
    WGLabel* m_pConfirmLabel;
    char16_t m_szConfirmText[kQVSessionTextSize];
    Row m_aRows[kQVSessionRows];
    WGWidget* m_pPagePrevious;
    WGWidget* m_pPageNext;
    WGLabel* m_pLabelPages;
    char16_t m_szPages[kQVSessionTextSize];
    WGWidget* m_pNewSession;
    int32_t m_iPage;
    int32_t m_iSelected;
};

// Queues a new save screen in saving mode on the state's machine (nothing
// when the state runs on none); the cookie "Memory" then names the screen
// that follows the save.
void QVMenuSession_QueueSave(QVState* state);

// Opens the screen's pop-up with the text of the id.
void QVMenuSession_Popup(QVMenuScreen* screen, const char* textId);

// Skins the three parts of a one-row bar (left, centre, right); nothing for
// a null bar or a missing part.
void QVMenuSession_SkinBar(WGExtensibleImage* bar, const char* left, const char* centre, const char* right);
