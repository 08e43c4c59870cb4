// The six sports rooms (QVSportsRoom.h) and the id of the one chosen for the
// next workout: the menus choose it (the workout launch picks the Beach, the
// choreography choice the Dance room), the workout scene reads it when it is
// built.
//
// The manager makes the six rooms in id order, gives each its level
// configuration file ("config/Workout/<room>.cfg") and the shadow material
// "Shadow", and starts on room 0. One instance
// (zu_singleton<QVSportsRoomManager>), made by main with the other managers
// or by its first user.
#pragma once
#include <cstdint>

#include "QVSportsRoom.h"
#include "WGAlloc.h"
#include "zu_singleton.h"

class QVSportsRoomManager : public zu_singleton<QVSportsRoomManager>, public WGAlloc {
public:
    QVSportsRoomManager();
    // Deletes the six rooms.
    virtual ~QVSportsRoomManager();

    // Stores the id and returns 1; an id outside 0 to 5 throws QVException
    // ("QVSportsRoomManager") and keeps the current room.
    int32_t SetCurrentSportsRoom(eSportsRooms id);
    QVSportsRoom* GetCurrentSportsRoom() { return m_apRooms[m_iCurrentRoom]; }
    eSportsRooms GetCurrentSportsRoomType() const { return eSportsRooms(m_iCurrentRoom); }

    // Fields, in declared order.
    QVSportsRoom* m_apRooms[kQVSportsRoomCount];  // owned, by room id
    int32_t m_iCurrentRoom;
};

// Puts the rooms back to program start (the single instance deleted).
void QVSportsRoomManager_ResetStatics();
