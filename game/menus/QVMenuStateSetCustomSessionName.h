// "SetCustomSessionName": the title of the custom session the editor has
// just stored (its index is the named value "SessionEdited"), typed on the
// on-screen keyboard. Next ("SessionList") stores the title and saves the
// profiles through the save screen, which then opens the session list
// ("Memory" 2); Previous ("ExercisesList") goes back to the editor.
//
// The edit buffer holds the title, the cursor "_" and the terminator; a
// title has at most 15 characters. Titles are kept as typed (not trimmed):
// a title of blanks is accepted, an empty one refused; two titles that
// differ only in the case of A to Z are the same title.
//
// Decisions of this module:
// - A stored title longer than 15 characters shows its first 15.
// - A "SessionEdited" outside the profile's sessions is refused as -1 is:
//   the validation stores nothing and answers 0.
#pragma once
#include <cstdint>

#include "QVMenuCallback.h"
#include "QVMenuScreen.h"
#include "QVState.h"

class WGLabel;
class WGWidget;

constexpr int32_t kQVSessionNameMax = 15;
constexpr int32_t kQVSessionNameBuffer = 18;

class QVMenuStateSetCustomSessionName : public QVMenuScreen, public QVState {
public:
    using QVMenuScreen::operator new;
    using QVMenuScreen::operator delete;

    QVMenuStateSetCustomSessionName();
    ~QVMenuStateSetCustomSessionName() override;

    void InitState() override;
    void UpdateState() override {}
    void EndState() override {}
    int32_t CreateButtons() override { return 1; }
    // The widgets of "config/Screen/SetCustomSessionName" and the edit
    // buffer; 0 when the file cannot be added, else 1.
    int32_t CreateLogos() override;

    const char16_t* GetBuffer() const { return m_szBuffer; }

    static QVMenuCallback KeyboardKeyEvent;
    static QVMenuCallback SetNameCallback;

    // Fields, in declared order.
    WGWidget* m_pTitle;
    char16_t m_szBuffer[kQVSessionNameBuffer];
    WGWidget* m_pPrevious;
    WGWidget* m_pNext;
    WGWidget* m_pHelp;
    WGLabel* m_pNameLabel;
};
