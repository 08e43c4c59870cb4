// "ChooseChore": the way into the dance. The player picks one of twelve
// choreographies from a list, then a panel asks for one or two dancers (two
// only while a second remote is connected; the remote is watched every frame
// once a choreography is chosen and the panel falls back to one dancer when
// it goes). Validating the panel plays the jingle "LaunchDance", fades the
// screen to white and, when the jingle has ended, leaves for the dance in the
// dance hall with the cookies "NbPlayers" and "SexGuest" (the partner of the
// other sex) and the driver's option 48 (remotes required: 2 when the second
// remote is there). Back leaves the panel for the list, the list for the
// main menu. No coach, no camera move.
//
// Decisions of this module:
// - A choreography the dance catalogue refuses is not selected (the one
//   chosen before stays), so a launch can always be completed.
#pragma once
#include <cstdint>

#include "QVMenuCallback.h"
#include "QVMenuScreen.h"
#include "QVState.h"
#include "zu_xarray.h"

class WGWidget;

constexpr int32_t kQVChoreCount = 12;

class QVMenuStateChooseChore : public QVState, public QVMenuScreen {
public:
    using QVMenuScreen::operator new;
    using QVMenuScreen::operator delete;

    // The list of the choreography buttons (empty), nothing selected.
    QVMenuStateChooseChore();
    // The list (not the buttons, which are the screen's).
    ~QVMenuStateChooseChore() override;

    // The screen and the navigation buttons sliding in.
    void InitState() override;
    // The launch once the jingle has ended; the second remote watched.
    void UpdateState() override;
    void EndState() override;
    // The widgets of "config/Screen/ChooseChore", the list shown; 0 when the
    // file cannot be read.
    int32_t CreateLogos() override;

    // Opens (1) or closes (0) the dancers' panel.
    void DisplayNbPlayersHUD(int32_t show);
    // Follows a change of the second remote's connection.
    void UpdateWiimoteConnected();
    // The choreography button at list position k (null outside 0 to 11).
    WGWidget* GetChoreButton(int32_t k);

    // User data: the choreography, 0 to 11 (other values are ignored). The
    // pointer lights a button; a release selects it.
    static QVMenuCallback SelectChore;
    // User data "1": one dancer, any other number two.
    static QVMenuCallback SelectNbPlayers;
    // Release, user data "1": next (the panel, then the launch); "0": back.
    static QVMenuCallback ValidateChore;

    // Fields, in declared order.
    WGWidget* m_p3DButtonPrevious;
    WGWidget* m_p3DButtonNext;
    WGWidget* m_pButtonHelp;
    zu_xarraytemplate<WGWidget*>* m_pChoreButtons;
    WGWidget* m_pImageOnePlayer;
    WGWidget* m_pImageTwoPlayers;
    WGWidget* m_pLabelOnePlayer;
    WGWidget* m_pLabelTwoPlayers;
    int32_t m_iSelectedChore;
    int32_t m_iNbPlayers;
    int32_t m_bSecondRemote;
    int32_t m_bLaunch;
};
