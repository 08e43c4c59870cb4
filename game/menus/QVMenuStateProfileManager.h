// The profile manager, "ProfileManager": the menu of the current profile,
// reached from the main menu's fourth choice. Four entries slide in from the
// right one after the other (speeds 0.0018 down to 0.0012), the back button
// from the left and the title from the top. The highlight over an entry
// ("ManageProfile<i>Focus", invisible at rest) lights up while the pointer
// is on it and its four side decorations slide in (0.4 s); leaving puts
// them back, so at most one highlight is lit. A release goes to the screen
// the highlight names: "Summary" first copies the current profile into the
// cookies, so that the creation screens edit its values; "SessionList"
// marks this screen as the one before and after the edit and, for a profile
// without a custom session, goes straight to a new one in the exercise list
// ("SessionEdited" -1); any other name is passed on as it is.
//
// Decisions of this module:
// - A side decoration the screen file lacks is reported on the console and
//   left out of the move; the entry still lights up.
// - The targets "Summary" and "SessionList" compare without regard to case,
//   as the state names they are do.
#pragma once
#include <cstdint>

#include "QVMenuCallback.h"
#include "QVMenuScreen.h"
#include "QVState.h"

class WGExtensibleImage;
class WGWidget;

class QVMenuStateProfileManager : public QVMenuScreen, public QVState {
public:
    using QVMenuScreen::operator new;
    using QVMenuScreen::operator delete;

    static constexpr int32_t kEntries = 4;
    // The side decorations' x when the pointer enters and when it leaves,
    // and their move's time.
    static constexpr const char* kSideNames[4] = {"LeftImage", "LeftIcon", "RightImage", "RightIcon"};
    static constexpr float kSideEnterX[4] = {13.2f, 17.2f, 219.2f, 223.2f};
    static constexpr float kSideLeaveX[4] = {-23.6f, -19.6f, 280.0f, 284.0f};
    static constexpr float kSideMoveTime = 0.4f;

    // Both bases; the six pointers null.
    QVMenuStateProfileManager();
    ~QVMenuStateProfileManager() override;

    // The screen "ProfileManagerScreen" with waves, then InitMove.
    void InitState() override;
    void UpdateState() override;
    void EndState() override;
    // "config/Screen/ProfileManager": the back button, the title, the four
    // entries; every highlight made invisible; 0 when the file cannot be
    // read.
    int32_t CreateLogos() override;
    // Table entries 1 to 4, one animator per entry.
    void InitMove();

    // "ProfileManagerCallback", bound to the four highlights with the
    // target's registered name.
    static QVMenuCallback ProfileManagerCallback;

    // Fields, in declared order.
    WGExtensibleImage* m_apEntry[kEntries];
    WGWidget* m_pTitle;
    WGWidget* m_pPrevious;
};
