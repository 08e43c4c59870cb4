/*
 * Builds and owns the six room objects, and guards the one index that selects among them.
 */
#include "QVSportsRoomManager.h"

#include "QVDiscNames.h"
#include "QVException.h"

void QVSportsRoomManager_ResetStatics() { zu_singleton<QVSportsRoomManager>::deleteinstance(); }

QVSportsRoomManager::QVSportsRoomManager()
{
    m_apRooms[SPORTS_ROOM_BEACH] = new QVSportsRoomBeach();
    m_apRooms[SPORTS_ROOM_YACHT] = new QVSportsRoomYacht();
    m_apRooms[SPORTS_ROOM_LOFT1] = new QVSportsRoomLoft1();
    m_apRooms[SPORTS_ROOM_LOFT2] = new QVSportsRoomLoft2();
    m_apRooms[SPORTS_ROOM_FLAT] = new QVSportsRoomFlat();
    m_apRooms[SPORTS_ROOM_DANCE] = new QVSportsRoomDance();
    m_iCurrentRoom = SPORTS_ROOM_BEACH;
    for (int32_t id = 0; id < kQVSportsRoomCount; ++id) {
        // The rooms keep these pointers without copying, so the strings must outlive them. The
        // same id indexes both arrays, so the configuration list has to follow the enum's order.
        m_apRooms[id]->SetConfigFilePath(QVDisc::kRoomConfigs[id]);
        m_apRooms[id]->SetMaterialShadowName(QVDisc::kShadowMaterial);
    }
}

QVSportsRoomManager::~QVSportsRoomManager()
{
    for (QVSportsRoom*& room : m_apRooms) {
        delete room;
        room = nullptr;
    }
}

int32_t QVSportsRoomManager::SetCurrentSportsRoom(eSportsRooms id)
{
    // Negative ids are refused as well as those above 5: the current id
    // indexes the rooms.
    if (int32_t(id) < 0 || int32_t(id) >= kQVSportsRoomCount)
        throw QVException("Invalid sports room is used in 'SetCurrentSportsRoom()", "QVSportsRoomManager",
                          __LINE__);
    // Reached only with an id from 0 to 5, which is what lets GetCurrentSportsRoom index the array
    // without a check of its own.
    m_iCurrentRoom = id;
    return 1;
}
