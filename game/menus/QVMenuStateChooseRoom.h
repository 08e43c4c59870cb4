// "ChooseRoom": the six sports rooms in which the built workout is played.
// Each room has a normal view (icon, title, number) and a focus view shown
// while the pointer is over it; the selected room's title is lit, its number
// white, the arrow sits over it and the big picture shows it. Every entry
// starts on room 0. The room reaches the sports room manager when the state
// ends, whichever state comes next; the back button returns to the screen
// named by the cookie "ChooseRoomPrevious".
#pragma once
#include <cstdint>

#include "QVMenuCallback.h"
#include "QVMenuScreen.h"
#include "QVState.h"

class WGWidget;

constexpr int32_t kQVChooseRoomCount = 6;

class QVMenuStateChooseRoom : public QVState, public QVMenuScreen {
public:
    using QVMenuScreen::operator new;
    using QVMenuScreen::operator delete;

    QVMenuStateChooseRoom();
    ~QVMenuStateChooseRoom() override;

    void InitState() override;
    void UpdateState() override;
    // The selected room becomes the current sports room.
    void EndState() override;
    // The widgets of "config/Screen/ChooseRoom", the numbers, the focus views
    // hidden, room 0 selected; 0 when the file cannot be read.
    int32_t CreateLogos() override;

    // Shows the focus view of the room (-1: none) and the normal view of the
    // one focused until now.
    void UpdateFocus(int32_t room);
    // Lights room k (0 to 5) and greys the one selected until now.
    void SelectRoom(int32_t room);

    // Pointer over a room: its focus view; release: the room selected. The
    // user data is the room, 0 to 5 (other values are ignored).
    static QVMenuCallback RoomCallback;
    // Release: the screen the cookie "ChooseRoomPrevious" names.
    static QVMenuCallback ChooseRoomPrevious;

    // The numbers the rooms show.
    static const char16_t* const sc_aLabels[kQVChooseRoomCount];

    // Fields, in declared order.
    WGWidget* m_pBigRoomImage;
    WGWidget* m_apIconRoom[kQVChooseRoomCount];
    WGWidget* m_apTitleRoom[kQVChooseRoomCount];
    WGWidget* m_apLabelRoom[kQVChooseRoomCount];
    WGWidget* m_apIconRoomFocus[kQVChooseRoomCount];
    WGWidget* m_apTitleRoomFocus[kQVChooseRoomCount];
    WGWidget* m_apLabelFocusRoom[kQVChooseRoomCount];
    WGWidget* m_apIconRoomFocusUp[kQVChooseRoomCount];
    WGWidget* m_apIconRoomFocusDown[kQVChooseRoomCount];
    WGWidget* m_pFrameArrow;
    int32_t m_iSelectedRoom;
    int32_t m_iFocusedRoom;

private:
    void ShowNormalView(int32_t room, int32_t normal);
};
