// The six 3D rooms a workout takes place in. A room names its level
// configuration file and the shadow material of its world (both given by the
// room manager, QVSportsRoomManager.h, and not copied), and answers the
// constants of its lighting: the shadow light's position, the two sun
// lights' positions and colours, the shadow's colour and the name of its
// ambient loop in the level's sound list.
//
// The rooms are deleted through the base class by the manager, so the base
// has a virtual destructor; the five room constants are its other virtual
// operations. A light index other than 0 or 1 throws QVException.
#pragma once
#include <cstdint>

#include "WGAlloc.h"
#include "WGColor.h"
#include "zu_vector.h"

// Room ids; the Dance room (5) has no mirror.
enum eSportsRooms : int32_t {
    SPORTS_ROOM_BEACH = 0,
    SPORTS_ROOM_YACHT = 1,
    SPORTS_ROOM_LOFT1 = 2,
    SPORTS_ROOM_LOFT2 = 3,
    SPORTS_ROOM_FLAT = 4,
    SPORTS_ROOM_DANCE = 5,
};
constexpr int32_t kQVSportsRoomCount = 6;

class QVSportsRoom : public WGAlloc {
public:
    QVSportsRoom() : m_pConfigFilePath(nullptr), m_pMaterialShadowName(nullptr) {}
    virtual ~QVSportsRoom() {}

    // The first position of the level light "ShadowLight".
    virtual zu_vector3d GetShadowLightPos() = 0;
    // The first position of light 0 ("SunLight") or 1 ("SunLightMirror").
    virtual zu_vector3d GetLightPos(int32_t index) = 0;
    virtual Color GetLightColor(int32_t index) = 0;
    virtual Color GetShadowColor() = 0;
    // The room's ambient loop, a name of the level's sound list.
    virtual const char* GetAmbientSoundName() = 0;

    const char* GetConfigFilePath() const { return m_pConfigFilePath; }
    void SetConfigFilePath(const char* path) { m_pConfigFilePath = path; }
    const char* GetMaterialShadowName() const { return m_pMaterialShadowName; }
    void SetMaterialShadowName(const char* name) { m_pMaterialShadowName = name; }

    const char* m_pConfigFilePath;      // not owned
    const char* m_pMaterialShadowName;  // not owned
};

// One room's constants (the table the six rooms read).
struct QVSportsRoomLighting {
    zu_vector3d shadowLight;
    zu_vector3d lights[2];
    Color lightColors[2];
    Color shadowColor;
    const char* ambientSound;
};

// The six rooms share their code: each answers its row of the table.
class QVSportsRoomTable : public QVSportsRoom {
public:
    zu_vector3d GetShadowLightPos() override;
    zu_vector3d GetLightPos(int32_t index) override;
    Color GetLightColor(int32_t index) override;
    Color GetShadowColor() override;
    const char* GetAmbientSoundName() override;

protected:
    explicit QVSportsRoomTable(eSportsRooms id) : m_eRoom(id) {}
    const QVSportsRoomLighting& Row() const;

    eSportsRooms m_eRoom;
};

class QVSportsRoomBeach : public QVSportsRoomTable {
public:
    QVSportsRoomBeach() : QVSportsRoomTable(SPORTS_ROOM_BEACH) {}
};
class QVSportsRoomYacht : public QVSportsRoomTable {
public:
    QVSportsRoomYacht() : QVSportsRoomTable(SPORTS_ROOM_YACHT) {}
};
class QVSportsRoomLoft1 : public QVSportsRoomTable {
public:
    QVSportsRoomLoft1() : QVSportsRoomTable(SPORTS_ROOM_LOFT1) {}
};
class QVSportsRoomLoft2 : public QVSportsRoomTable {
public:
    QVSportsRoomLoft2() : QVSportsRoomTable(SPORTS_ROOM_LOFT2) {}
};
class QVSportsRoomFlat : public QVSportsRoomTable {
public:
    QVSportsRoomFlat() : QVSportsRoomTable(SPORTS_ROOM_FLAT) {}
};
class QVSportsRoomDance : public QVSportsRoomTable {
public:
    QVSportsRoomDance() : QVSportsRoomTable(SPORTS_ROOM_DANCE) {}
};
