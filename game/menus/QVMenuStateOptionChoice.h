// "Options": four entries, each opening the menu state whose registered
// name its widget's user data gives. The entries slide in from the right one
// after the other (the first fastest; the back button and the title come
// with it). The entry under the pointer lights up (its lit bar shown) and
// its four ornaments (the lit bar's name followed by "LeftImage",
// "LeftIcon", "RightImage", "RightIcon") slide in beside it; an ornament the
// screen lacks is left out. No entry is lit when the screen opens.
#pragma once
#include <cstdint>

#include "QVMenuCallback.h"
#include "QVMenuScreen.h"
#include "QVState.h"

class WGWidget;

constexpr int32_t kQVOptionEntries = 4;

class QVMenuStateOptionChoice : public QVMenuScreen, public QVState {
public:
    using QVMenuScreen::operator new;
    using QVMenuScreen::operator delete;

    QVMenuStateOptionChoice();
    ~QVMenuStateOptionChoice() override;

    void InitState() override;
    void UpdateState() override;
    void EndState() override;
    int32_t CreateLogos() override;
    // The entries' slide-in: one animator per entry in slots 1 to 4.
    void InitMove();

    // Release: the state the user data names; enter and leave: the entry's
    // light and ornaments.
    static QVMenuCallback OptionsChoiceCallback;

    // Fields, in declared order.
    WGWidget* m_pEntries[kQVOptionEntries];  // "Options<i>Unfocused"
    WGWidget* m_pTitle;                      // "ManageProfileLabel"
    WGWidget* m_pPrevious;                   // "3DButtonPrevious"
};
