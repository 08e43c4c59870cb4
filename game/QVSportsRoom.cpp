/*
 * Answers a room's lighting and ambient sound from one constant table, with a row per room id. The
 * accessors differ only in the field they read: each goes through Row, which indexes the table by
 * the id given at construction, and returns that field by value. Only the two sun-light accessors
 * can fail, on their index argument. No call changes a room or the table, so the accessors may be
 * called in any order.
 */
#include "QVSportsRoom.h"

#include "QVDiscNames.h"
#include "QVException.h"

namespace {

constexpr const char* kQVSportsRoomSource = "QVSportsRoom";

// By room id: shadow light, sun lights 0 and 1, their colours, the shadow's
// colour, the ambient loop.
const QVSportsRoomLighting kQVSportsRoomRows[kQVSportsRoomCount] = {
    {{465.8f, -2000.0f, 737.0f},
     {{-216.0f, -873.0f, 1534.0f}, {-25.0f, -322.0f, -374.0f}},
     {{255, 245, 228, 255}, {90, 106, 64, 255}},
     {67, 50, 43, 255},
     QVDisc::kAmbientSounds[SPORTS_ROOM_BEACH]},
    {{465.8f, -1200.0f, 1200.0f},
     {{-216.0f, -873.0f, 1534.0f}, {-25.0f, -322.0f, -374.0f}},
     {{255, 250, 233, 255}, {91, 59, 43, 255}},
     {51, 42, 39, 255},
     QVDisc::kAmbientSounds[SPORTS_ROOM_YACHT]},
    {{465.8f, -2000.0f, 737.0f},
     {{-216.0f, -873.0f, 1534.0f}, {-25.0f, -322.0f, -374.0f}},
     {{255, 245, 228, 255}, {90, 106, 64, 255}},
     {49, 39, 30, 255},
     QVDisc::kAmbientSounds[SPORTS_ROOM_LOFT1]},
    {{465.8f, -2500.0f, 400.0f},
     {{-216.0f, -873.0f, 1534.0f}, {-25.0f, -322.0f, -374.0f}},
     {{255, 245, 228, 255}, {90, 106, 64, 255}},
     {70, 65, 54, 255},
     QVDisc::kAmbientSounds[SPORTS_ROOM_LOFT2]},
    {{465.8f, -2000.0f, -400.0f},
     {{-4795.0f, -7059.0f, -4209.0f}, {3295.0f, -400.0f, 7815.0f}},
     {{253, 251, 240, 255}, {120, 78, 53, 255}},
     {39, 32, 28, 255},
     QVDisc::kAmbientSounds[SPORTS_ROOM_FLAT]},
    {{-4658.0f, -20000.0f, -4000.0f},
     {{-4658.0f, -20000.0f, -4000.0f}, {-4658.0f, -20000.0f, -4000.0f}},
     {{253, 251, 240, 255}, {120, 78, 53, 255}},
     {134, 76, 43, 255},
     QVDisc::kAmbientSounds[SPORTS_ROOM_DANCE]},
};

}  // namespace

// No range check here: the constructor is protected and the six room classes pass the ids 0 to 5.
// The rows must stay in enum order, as SPORTS_ROOM_FLAT (4) takes the fifth.
const QVSportsRoomLighting& QVSportsRoomTable::Row() const { return kQVSportsRoomRows[m_eRoom]; }

zu_vector3d QVSportsRoomTable::GetShadowLightPos() { return Row().shadowLight; }

zu_vector3d QVSportsRoomTable::GetLightPos(int32_t index)
{
    // Checked before the access because a row holds two lights: 2 or -1 would read outside the
    // array.
    if (index != 0 && index != 1)
        throw QVException("Invalid index used in 'GetLightPos()'", kQVSportsRoomSource, __LINE__);
    return Row().lights[index];
}

Color QVSportsRoomTable::GetLightColor(int32_t index)
{
    if (index != 0 && index != 1)
        throw QVException("Invalid index used in 'GetLightColor()'", kQVSportsRoomSource, __LINE__);
    // For the Beach, index 1 gives {90, 106, 64, 255}.
    return Row().lightColors[index];
}

Color QVSportsRoomTable::GetShadowColor() { return Row().shadowColor; }

const char* QVSportsRoomTable::GetAmbientSoundName() { return Row().ambientSound; }
