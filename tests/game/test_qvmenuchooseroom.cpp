// The room choice on the game's disc: room 0 selected on entry (title,
// white number, arrow, big picture), a second selection greying the first,
// the focus views following the pointer, user data outside the six rooms
// ignored, and the room handed to the sports room manager by the way back.
#include <string>

#include "QVMenuStateChooseRoom.h"
#include "QVMenuStateChooseWorkout.h"
#include "QVSportsRoomManager.h"
#include "qvmenuchoice_rig.h"

namespace {

using QVChooseRoomTest = QVChoiceRig;

QVSportsRoomManager* qvChooseRoomRooms() { return zu_singleton<QVSportsRoomManager>::getinstance(); }

// A room has a normal and a focused set of widgets, and exactly one set may be visible. The text
// names the step in a failure message.
void qvChooseRoomFocus(QVMenuStateChooseRoom* s, int32_t room, int32_t focused, const char* what)
{
    for (WGWidget* w : {s->m_apIconRoom[room], s->m_apTitleRoom[room], s->m_apLabelRoom[room]})
        EXPECT_EQ(w->IsVisible(), focused ? 0 : 1) << what << " room " << room << " " << w->GetName();
    for (WGWidget* w : {s->m_apIconRoomFocus[room], s->m_apTitleRoomFocus[room], s->m_apLabelFocusRoom[room],
                        s->m_apIconRoomFocusUp[room], s->m_apIconRoomFocusDown[room]})
        EXPECT_EQ(w->IsVisible(), focused ? 1 : 0) << what << " room " << room << " " << w->GetName();
}

}  // namespace

TEST_F(QVChooseRoomTest, SelectsRoomZeroOnEntryThenTheReleasedRoom)
{
    MakeProfile();
    auto* s = Enter(new QVMenuStateChooseRoom());
    ASSERT_NE(s->m_pBigRoomImage, nullptr);
    ASSERT_NE(s->m_pFrameArrow, nullptr);
    for (int32_t i = 0; i < kQVChooseRoomCount; ++i) {
        ASSERT_NE(s->m_apTitleRoom[i], nullptr) << i;
        // Rooms are indexed from 0 but numbered from 1 on the screen: room 0 shows "1".
        EXPECT_EQ(LabelText(s->m_apLabelRoom[i]), std::to_string(i + 1));
        qvChooseRoomFocus(s, i, 0, "entry");
    }
    EXPECT_EQ(s->m_iSelectedRoom, 0);
    EXPECT_EQ(s->m_iFocusedRoom, -1);
    EXPECT_EQ(SpriteOf(s->m_apTitleRoom[0]), "RoomSelected");
    EXPECT_TRUE(SameColor(s->m_apLabelRoom[0]->GetColor(), 255, 255, 255, 255));
    EXPECT_EQ(SpriteOf(s->m_pBigRoomImage), "BigRoom0");
    // Taken from a room that is not selected, before any release. It must not be white, or the
    // selected look could not be told from the untouched one.
    const Color fileColor = s->m_apLabelRoom[1]->GetColor();
    EXPECT_FALSE(SameColor(fileColor, 255, 255, 255, 255));
    // The arrow is centred over the title. With a title at 100 that is 60 wide and an arrow 20
    // wide, the result is 100 + 30 - 10 = 120.
    auto arrowOver = [&](int32_t room) {
        WGWidget* t = s->m_apTitleRoom[room];
        return t->GetX() + 0.5f * t->GetWidth() - 0.5f * s->m_pFrameArrow->GetWidth();
    };
    EXPECT_FLOAT_EQ(s->m_pFrameArrow->GetX(), arrowOver(0));

    // 3, then 5: 3 greyed with the unselected title, 5 lit.
    WGWidget* area = s->GetWidgetByName("RoomArea3");
    ASSERT_NE(area, nullptr);
    // The same area widget serves for every call below, as the room is taken from the user text
    // and not from the widget.
    EXPECT_EQ(qvChoiceCall(QVMenuStateChooseRoom::RoomCallback, area, WGEVENT_BUTTON_RELEASED, "3"), 1);
    EXPECT_EQ(qvChoiceCall(QVMenuStateChooseRoom::RoomCallback, area, WGEVENT_BUTTON_RELEASED, "5"), 1);
    EXPECT_EQ(s->m_iSelectedRoom, 5);
    EXPECT_EQ(SpriteOf(s->m_apTitleRoom[3]), "RoomUnselected");
    // A room that lost the selection turns grey and does not return to the file's colour, so it
    // differs from one never selected.
    EXPECT_TRUE(SameColor(s->m_apLabelRoom[3]->GetColor(), 128, 128, 128, 255));
    EXPECT_EQ(SpriteOf(s->m_apTitleRoom[5]), "RoomSelected");
    EXPECT_TRUE(SameColor(s->m_apLabelRoom[5]->GetColor(), 255, 255, 255, 255));
    EXPECT_EQ(SpriteOf(s->m_pBigRoomImage), "BigRoom5");
    EXPECT_FLOAT_EQ(s->m_pFrameArrow->GetX(), arrowOver(5));
    // The rooms never selected keep the screen file's colour.
    EXPECT_TRUE(SameColor(s->m_apLabelRoom[1]->GetColor(), fileColor.red, fileColor.green, fileColor.blue,
                          fileColor.alpha));

    // Outside the six rooms, or a press: nothing.
    for (const char* user : {"6", "-1", "x", ""})
        EXPECT_EQ(qvChoiceCall(QVMenuStateChooseRoom::RoomCallback, area, WGEVENT_BUTTON_RELEASED, user), 1) << user;
    // A press returns 1 like a release, but only the release selects, so room 5 must remain.
    EXPECT_EQ(qvChoiceCall(QVMenuStateChooseRoom::RoomCallback, area, WGEVENT_BUTTON_PRESSED, "2"), 1);
    EXPECT_EQ(s->m_iSelectedRoom, 5);
    // The range check covers the pointer events too: entering room 9 must leave the focus at -1.
    EXPECT_EQ(qvChoiceCall(QVMenuStateChooseRoom::RoomCallback, area, WGEVENT_POINTER_ENTERED, "9"), 1);
    EXPECT_EQ(s->m_iFocusedRoom, -1);
}

TEST_F(QVChooseRoomTest, FocusFollowsThePointer)
{
    MakeProfile();
    auto* s = Enter(new QVMenuStateChooseRoom());
    WGWidget* area = s->GetWidgetByName("RoomArea1");
    qvChoiceCall(QVMenuStateChooseRoom::RoomCallback, area, WGEVENT_POINTER_ENTERED, "1");
    qvChooseRoomFocus(s, 1, 1, "over 1");
    // Straight from 1 to 2: 1 normal again, 2 focused.
    qvChoiceCall(QVMenuStateChooseRoom::RoomCallback, area, WGEVENT_POINTER_ENTERED, "2");
    // No leave event was sent for room 1, so entering room 2 has to restore the earlier room
    // itself; otherwise both would look focused.
    qvChooseRoomFocus(s, 1, 0, "over 2");
    qvChooseRoomFocus(s, 2, 1, "over 2");
    // A release does not move the focus.
    qvChoiceCall(QVMenuStateChooseRoom::RoomCallback, area, WGEVENT_BUTTON_RELEASED, "4");
    // The release selects room 4 while the pointer is still over 2. Selection and focus are kept
    // separately.
    EXPECT_EQ(s->m_iFocusedRoom, 2);
    qvChoiceCall(QVMenuStateChooseRoom::RoomCallback, area, WGEVENT_POINTER_LEFT, "2");
    for (int32_t i = 0; i < kQVChooseRoomCount; ++i) qvChooseRoomFocus(s, i, 0, "left");
    EXPECT_EQ(s->m_iFocusedRoom, -1);
}

TEST_F(QVChooseRoomTest, BackGoesWhereTheCookieSaysAndAppliesTheRoom)
{
    MakeProfile();
    // A known starting room, so that the moment of the change can be seen below.
    qvChooseRoomRooms()->SetCurrentSportsRoom(SPORTS_ROOM_BEACH);
    auto* s = Enter(new QVMenuStateChooseRoom());
    WGWidget* back = s->GetWidgetByName("3DButtonPrevious");
    ASSERT_NE(back, nullptr);

    // No cookie: no state of that name; the screen stays.
    EXPECT_EQ(qvChoiceCall(QVMenuStateChooseRoom::ChooseRoomPrevious, back, WGEVENT_BUTTON_RELEASED, "0"), 0);
    EXPECT_EQ(Pending(), nullptr);
    // A press is simply ignored and returns 1, unlike the failed release above, which returns 0.
    EXPECT_EQ(qvChoiceCall(QVMenuStateChooseRoom::ChooseRoomPrevious, back, WGEVENT_BUTTON_PRESSED, "0"), 1);

    qvChoiceCall(QVMenuStateChooseRoom::RoomCallback, back, WGEVENT_BUTTON_RELEASED, "4");
    // The cookie holds the name of a state, from which the way back creates the screen to return
    // to.
    Cookies()->SetPropertyString("ChooseRoomPrevious", "ChooseWorkout");
    EXPECT_EQ(qvChoiceCall(QVMenuStateChooseRoom::ChooseRoomPrevious, back, WGEVENT_BUTTON_RELEASED, "0"), 1);
    EXPECT_NE(dynamic_cast<QVMenuStateChooseWorkout*>(Pending()), nullptr);
    // The release only makes the next state pending. The manager keeps the old room until the
    // following frame carries out the change and hands over room 4.
    EXPECT_EQ(qvChooseRoomRooms()->GetCurrentSportsRoomType(), SPORTS_ROOM_BEACH);
    Frame();
    EXPECT_EQ(qvChooseRoomRooms()->GetCurrentSportsRoomType(), eSportsRooms(4));
}
