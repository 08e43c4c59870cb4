/*
 * Lets the player pick one of six rooms and hands the pick to the sports room manager when the
 * state ends. Two indices drive the display: m_iSelectedRoom, which is always a valid room, and
 * m_iFocusedRoom, which is -1 when the pointer is over none. RoomCallback sends pointer moves to
 * UpdateFocus, which swaps the normal and focus views, and releases to SelectRoom, which restyles
 * the normal view, the arrow and the big picture. CreateLogos must have found the widgets before
 * either runs.
 */
#include "QVMenuStateChooseRoom.h"

#include <cstdio>
#include <initializer_list>

#include "QVCookieManager.h"
#include "QVMenuCallbacks.h"
#include "QVMenuChoiceKit.h"
#include "QVMenuUserData.h"
#include "QVSportsRoomManager.h"
#include "WGWidget.h"
#include "zu_singleton.h"

namespace {

constexpr const char* kQVChooseRoomScreen = "MenuStateChooseRoom";
constexpr const char* kQVChooseRoomFile = "config/Screen/ChooseRoom";
constexpr const char* kQVChooseRoomPreviousKey = "ChooseRoomPrevious";
constexpr const char* kQVChooseRoomSelected = "RoomSelected";
constexpr const char* kQVChooseRoomUnselected = "RoomUnselected";
constexpr const char* kQVChooseRoomBigPrefix = "BigRoom";

QVMenuStateChooseRoom* qvChooseRoomOf(WGWidget* widget)
{
    return widget ? dynamic_cast<QVMenuStateChooseRoom*>(widget->GetScreen()) : nullptr;
}

}  // namespace

// Players see numbers from 1 while the code counts from 0: room 0 is labelled "1" and room 5 is
// labelled "6".
const char16_t* const QVMenuStateChooseRoom::sc_aLabels[kQVChooseRoomCount] = {u"1", u"2", u"3",
                                                                               u"4", u"5", u"6"};

// Room 0 is a real starting selection, since SelectRoom uses m_iSelectedRoom as an index before it
// changes it; -1 for the focus means no room.
QVMenuStateChooseRoom::QVMenuStateChooseRoom()
    : QVState(), QVMenuScreen(), m_pBigRoomImage(nullptr), m_apIconRoom(), m_apTitleRoom(), m_apLabelRoom(),
      m_apIconRoomFocus(), m_apTitleRoomFocus(), m_apLabelFocusRoom(), m_apIconRoomFocusUp(),
      m_apIconRoomFocusDown(), m_pFrameArrow(nullptr), m_iSelectedRoom(0), m_iFocusedRoom(-1)
{
}

QVMenuStateChooseRoom::~QVMenuStateChooseRoom() {}

void QVMenuStateChooseRoom::InitState() { QVMenuChoice_CreateScreen(this, kQVChooseRoomScreen); }

void QVMenuStateChooseRoom::UpdateState() {}

// The index needs no check here: it starts at 0 and SelectRoom refuses anything outside 0 to 5.
void QVMenuStateChooseRoom::EndState()
{
    zu_singleton<QVSportsRoomManager>::getinstance()->SetCurrentSportsRoom(eSportsRooms(m_iSelectedRoom));
}

int32_t QVMenuStateChooseRoom::CreateLogos()
{
    if (AddWidgets(kQVChooseRoomFile, nullptr) == 0) return 0;
    m_pBigRoomImage = FindWidget("BigRoomImage");
    char name[64];
    auto find = [&](const char* word, int32_t i) {
        std::snprintf(name, sizeof name, "%s%d", word, int(i));
        return FindWidget(name);
    };
    for (int32_t i = 0; i < kQVChooseRoomCount; ++i) {
        m_apIconRoom[i] = find("IconRoom", i);
        m_apTitleRoom[i] = find("TitleRoom", i);
        m_apLabelRoom[i] = find("LabelRoom", i);
        m_apIconRoomFocus[i] = find("IconRoomFocus", i);
        m_apTitleRoomFocus[i] = find("TitleRoomFocus", i);
        m_apLabelFocusRoom[i] = find("LabelFocusRoom", i);
        m_apIconRoomFocusUp[i] = find("IconRoomFocusUp", i);
        m_apIconRoomFocusDown[i] = find("IconRoomFocusDown", i);
        QVMenuChoice_SetLabelText(m_apLabelRoom[i], sc_aLabels[i]);
        // Each room starts in its normal view, which matches m_iFocusedRoom being -1.
        ShowNormalView(i, 1);
    }
    m_pFrameArrow = FindWidget("FrameArrow");
    // Comes after the loop and the arrow lookup because it restyles a title and places the arrow.
    // Old and new room are the same here, and it still ends up lit because greying comes first.
    // The other rooms keep the look from the widget file until they are selected and left.
    SelectRoom(m_iSelectedRoom);
    return 1;
}

// The two groups of widgets get opposite visibility, so a room shows one view at a time. The range
// check lets UpdateFocus pass on a room it has not checked.
void QVMenuStateChooseRoom::ShowNormalView(int32_t room, int32_t normal)
{
    if (room < 0 || room >= kQVChooseRoomCount) return;
    for (WGWidget* w : {m_apIconRoom[room], m_apTitleRoom[room], m_apLabelRoom[room]})
        QVMenuChoice_SetVisible(w, normal);
    for (WGWidget* w : {m_apIconRoomFocus[room], m_apTitleRoomFocus[room], m_apLabelFocusRoom[room],
                        m_apIconRoomFocusUp[room], m_apIconRoomFocusDown[room]})
        QVMenuChoice_SetVisible(w, !normal);
}

void QVMenuStateChooseRoom::UpdateFocus(int32_t room)
{
    // The old room is restored before the new one is shown; in the other order, entering the same
    // room twice would leave it in its normal view.
    if (m_iFocusedRoom != -1) ShowNormalView(m_iFocusedRoom, 1);
    if (room != -1) ShowNormalView(room, 0);
    m_iFocusedRoom = room >= 0 && room < kQVChooseRoomCount ? room : -1;
}

void QVMenuStateChooseRoom::SelectRoom(int32_t room)
{
    if (room < 0 || room >= kQVChooseRoomCount) return;
    QVMenuChoice_SetSprite(m_apTitleRoom[m_iSelectedRoom], kQVChooseRoomUnselected);
    QVMenuChoice_SetColor(m_apLabelRoom[m_iSelectedRoom], kQVMenuChoiceGrey);

    WGWidget* title = m_apTitleRoom[room];
    QVMenuChoice_SetSprite(title, kQVChooseRoomSelected);
    // Centres the arrow on the title: a title at x 100 with width 60 and an arrow of width 20 put
    // the arrow at 100 + 30 - 10 = 120.
    if (title && m_pFrameArrow)
        m_pFrameArrow->SetX(title->GetX() + 0.5f * title->GetWidth() - 0.5f * m_pFrameArrow->GetWidth());
    QVMenuChoice_SetColor(m_apLabelRoom[room], kQVMenuChoiceWhite);

    m_iSelectedRoom = room;
    char sprite[32];
    // Room 3 gives the sprite name "BigRoom3".
    std::snprintf(sprite, sizeof sprite, "%s%d", kQVChooseRoomBigPrefix, int(room));
    QVMenuChoice_SetSprite(m_pBigRoomImage, sprite);
}

int32_t QVMenuStateChooseRoom::RoomCallback(WGWidget* widget, WGEventType event, WGInput::eButtons, void* user)
{
    QVMenuStateChooseRoom* state = qvChooseRoomOf(widget);
    int32_t room = 0;
    if (!state || !QVMenuUserData_InRange(user, 0, kQVChooseRoomCount - 1, &room)) return 1;
    switch (event) {
    case WGEVENT_POINTER_ENTERED:
        state->UpdateFocus(room);
        break;
    case WGEVENT_POINTER_LEFT:
        state->UpdateFocus(-1);
        break;
    case WGEVENT_BUTTON_RELEASED:
        // The focus stays as it is, so under the pointer the focus view still covers the restyled
        // title and number; the arrow and the big picture change at once.
        state->SelectRoom(room);
        break;
    default:
        break;
    }
    return 1;
}

int32_t QVMenuStateChooseRoom::ChooseRoomPrevious(WGWidget* widget, WGEventType event, WGInput::eButtons button,
                                                  void*)
{
    if (event != WGEVENT_BUTTON_RELEASED) return 1;
    // The local string keeps the name alive while ChangeMenuScreen uses its buffer. The validate
    // callbacks of the exercise and workout screens write this cookie before they open the room
    // choice.
    zu_string previous = QVMenuChoice_Cookies()->GetPropertyString(kQVChooseRoomPreviousKey);
    return ChangeMenuScreen(widget, event, button, const_cast<char*>(previous.getstrbuffer()));
}
