// The sports rooms: the manager's first room and the rooms' paths, the
// choice of a room and the ids it refuses, the lighting constants of the six
// rooms and the light indexes they refuse; the disc's room files.
#include <functional>
#include <string>

#include "QVDiscNames.h"
#include "QVException.h"
#include "QVSportsRoomManager.h"
#include "WGUtils.h"
#include "qvtest_fixture.h"
#include "zu_field.h"
#include "zu_singleton.h"

namespace {

using QVRoomCheck = std::function<void(QVSportsRoomManager*)>;

// EXPECT_FLOAT_EQ allows a few units in the last place, so a literal such as 465.8f needs no
// hand-picked tolerance. The checks are non-fatal: a wrong x still lets y and z report, and the
// caller's SCOPED_TRACE tells which row failed.
void qvRoomExpectVector(const zu_vector3d& v, float x, float y, float z)
{
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}

// The expected channels come in the order red, green, blue, alpha, the order of the four-value
// arrays in the room table.
void qvRoomExpectColor(const Color& c, int32_t r, int32_t g, int32_t b, int32_t a)
{
    EXPECT_EQ(c.red, r);
    EXPECT_EQ(c.green, g);
    EXPECT_EQ(c.blue, b);
    EXPECT_EQ(c.alpha, a);
}

// Runs f, which must throw QVException with that message and source.
void qvRoomExpectThrow(const std::function<void()>& f, const char* message, const char* source)
{
    try {
        f();
        // Reached only when f returned without throwing. An exception of another type is not
        // caught here and leaves the helper, so it fails the test through the framework.
        ADD_FAILURE() << "no exception: " << message;
    } catch (const QVException& e) {
        // The texts are compared by content, not by pointer.
        EXPECT_STREQ(e.m_pMessage, message);
        EXPECT_STREQ(e.m_pFile, source);
        EXPECT_STREQ(e.m_pTypeTag, "QVException");
        // Only a positive line number is asked for, so moving the throwing code within its source
        // does not break the tests.
        EXPECT_GT(e.m_iLine, 0);
    }
}

class QVRoomTest : public QVTest {};

TEST_F(QVRoomTest, ManagerEdgeCases)
{
    // Compared character for character, punctuation included, so this text has to change together
    // with the manager's message.
    constexpr const char* kBadRoom = "Invalid sports room is used in 'SetCurrentSportsRoom()";
    struct Row {
        const char* what;
        // Each check gets the manager as a parameter and captures nothing, because the instance it
        // works on is fetched only after the reset in the loop below.
        QVRoomCheck check;
    } rows[] = {
        {"a fresh manager: room 0 and its path",
         [](QVSportsRoomManager* m) {
             EXPECT_EQ(m->GetCurrentSportsRoomType(), SPORTS_ROOM_BEACH);
             QVSportsRoom* room = m->GetCurrentSportsRoom();
             // A fatal failure returns from this lambda only; the loop still runs the remaining
             // rows.
             ASSERT_NE(room, nullptr);
             EXPECT_STREQ(room->GetConfigFilePath(), "config/Workout/Beach.cfg");
             EXPECT_STREQ(room->GetMaterialShadowName(), "Shadow");
             EXPECT_STREQ(room->GetAmbientSoundName(), "AmbientBeach");
         }},
        {"the Dance room's one position",
         [](QVSportsRoomManager* m) {
             EXPECT_EQ(m->SetCurrentSportsRoom(SPORTS_ROOM_DANCE), 1);
             EXPECT_EQ(m->GetCurrentSportsRoomType(), SPORTS_ROOM_DANCE);
             QVSportsRoom* room = m->GetCurrentSportsRoom();
             EXPECT_STREQ(room->GetConfigFilePath(), "config/Workout/Dance.cfg");
             // The shadow light and both room lights share one position here, so the same vector
             // is expected three times.
             qvRoomExpectVector(room->GetShadowLightPos(), -4658.0f, -20000.0f, -4000.0f);
             qvRoomExpectVector(room->GetLightPos(0), -4658.0f, -20000.0f, -4000.0f);
             qvRoomExpectVector(room->GetLightPos(1), -4658.0f, -20000.0f, -4000.0f);
         }},
        {"light index 2 (and -1) refused, index 1 the second light",
         [](QVSportsRoomManager* m) {
             QVSportsRoom* room = m->GetCurrentSportsRoom();
             qvRoomExpectVector(room->GetLightPos(1), -25.0f, -322.0f, -374.0f);
             qvRoomExpectColor(room->GetLightColor(1), 90, 106, 64, 255);
             // The valid indexes are 0 and 1: 2 is the first one past the end and -1 the first one
             // below.
             for (int32_t index : {2, -1}) {
                 qvRoomExpectThrow([&] { room->GetLightPos(index); }, "Invalid index used in 'GetLightPos()'",
                                   "QVSportsRoom");
                 qvRoomExpectThrow([&] { room->GetLightColor(index); }, "Invalid index used in 'GetLightColor()'",
                                   "QVSportsRoom");
             }
         }},
        {"ids 6 and -1 refused, the room kept",
         [](QVSportsRoomManager* m) {
             // Chooses a room other than the starting Beach, so that a refused id which fell back
             // to the default room would show up.
             EXPECT_EQ(m->SetCurrentSportsRoom(SPORTS_ROOM_LOFT2), 1);
             // 6 is the first id after the six rooms and -1 the first below them; 1000 and
             // INT32_MIN lie far outside on either side.
             for (int32_t id : {6, -1, 1000, INT32_MIN}) {
                 SCOPED_TRACE(id);
                 qvRoomExpectThrow([&] { m->SetCurrentSportsRoom(eSportsRooms(id)); }, kBadRoom,
                                   "QVSportsRoomManager");
                 EXPECT_EQ(m->GetCurrentSportsRoomType(), SPORTS_ROOM_LOFT2);
                 // The id and the room object are both checked, since a refusal must leave the two
                 // in step.
                 EXPECT_STREQ(m->GetCurrentSportsRoom()->GetConfigFilePath(), "config/Workout/Loft2.cfg");
             }
         }},
    };
    for (Row& r : rows) {
        SCOPED_TRACE(r.what);
        // The reset has to come before getinstance, since each row expects a fresh manager.
        // Without it the Dance room chosen by the second row would still be current in the third,
        // whose light 1 would then read -4658, -20000, -4000 instead of -25, -322, -374.
        zu_test_resetall();
        r.check(zu_singleton<QVSportsRoomManager>::getinstance());
    }
}

// Each room's constants, as the workout scene lights the room with them.
TEST_F(QVRoomTest, RoomConstants)
{
    // The rows are filled by position, and neighbouring arrays have the same type, so swapped
    // columns would still compile. Positions are x, y, z; colours are red, green, blue, alpha.
    struct Row {
        eSportsRooms id;
        const char* file;
        float shadow[3], light0[3], light1[3];
        int32_t color0[4], color1[4], shadowColor[4];
        const char* ambient;
    } rows[] = {
        {SPORTS_ROOM_BEACH, "config/Workout/Beach.cfg", {465.8f, -2000.0f, 737.0f}, {-216.0f, -873.0f, 1534.0f},
         {-25.0f, -322.0f, -374.0f}, {255, 245, 228, 255}, {90, 106, 64, 255}, {67, 50, 43, 255}, "AmbientBeach"},
        {SPORTS_ROOM_YACHT, "config/Workout/Yacht.cfg", {465.8f, -1200.0f, 1200.0f}, {-216.0f, -873.0f, 1534.0f},
         {-25.0f, -322.0f, -374.0f}, {255, 250, 233, 255}, {91, 59, 43, 255}, {51, 42, 39, 255}, "AmbientYacht"},
        {SPORTS_ROOM_LOFT1, "config/Workout/Loft1.cfg", {465.8f, -2000.0f, 737.0f}, {-216.0f, -873.0f, 1534.0f},
         {-25.0f, -322.0f, -374.0f}, {255, 245, 228, 255}, {90, 106, 64, 255}, {49, 39, 30, 255}, "AmbientLoft1"},
        {SPORTS_ROOM_LOFT2, "config/Workout/Loft2.cfg", {465.8f, -2500.0f, 400.0f}, {-216.0f, -873.0f, 1534.0f},
         {-25.0f, -322.0f, -374.0f}, {255, 245, 228, 255}, {90, 106, 64, 255}, {70, 65, 54, 255}, "AmbientLoft2"},
        {SPORTS_ROOM_FLAT, "config/Workout/Flat.cfg", {465.8f, -2000.0f, -400.0f}, {-4795.0f, -7059.0f, -4209.0f},
         {3295.0f, -400.0f, 7815.0f}, {253, 251, 240, 255}, {120, 78, 53, 255}, {39, 32, 28, 255}, "AmbientFlat"},
        {SPORTS_ROOM_DANCE, "config/Workout/Dance.cfg", {-4658.0f, -20000.0f, -4000.0f},
         {-4658.0f, -20000.0f, -4000.0f}, {-4658.0f, -20000.0f, -4000.0f}, {253, 251, 240, 255},
         {120, 78, 53, 255}, {134, 76, 43, 255}, "AmbientDance"},
    };
    // One manager serves all the rows without a reset, as each row chooses its own room first; the
    // loop thus also covers switching from room to room.
    QVSportsRoomManager* m = zu_singleton<QVSportsRoomManager>::getinstance();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.file);
        EXPECT_EQ(m->SetCurrentSportsRoom(r.id), 1);
        QVSportsRoom* room = m->GetCurrentSportsRoom();
        // Compares pointers: the current room is the very object stored under its id, so the enum
        // values double as indexes into m_apRooms.
        EXPECT_EQ(room, m->m_apRooms[r.id]);
        EXPECT_STREQ(room->GetConfigFilePath(), r.file);
        EXPECT_STREQ(room->GetMaterialShadowName(), "Shadow");
        qvRoomExpectVector(room->GetShadowLightPos(), r.shadow[0], r.shadow[1], r.shadow[2]);
        qvRoomExpectVector(room->GetLightPos(0), r.light0[0], r.light0[1], r.light0[2]);
        qvRoomExpectVector(room->GetLightPos(1), r.light1[0], r.light1[1], r.light1[2]);
        qvRoomExpectColor(room->GetLightColor(0), r.color0[0], r.color0[1], r.color0[2], r.color0[3]);
        qvRoomExpectColor(room->GetLightColor(1), r.color1[0], r.color1[1], r.color1[2], r.color1[3]);
        qvRoomExpectColor(room->GetShadowColor(), r.shadowColor[0], r.shadowColor[1], r.shadowColor[2],
                          r.shadowColor[3]);
        EXPECT_STREQ(room->GetAmbientSoundName(), r.ambient);
    }
    // Deleting the manager deletes the six rooms (the sanitizer sees a leak
    // otherwise); a new one starts again on the Beach.
    zu_singleton<QVSportsRoomManager>::deleteinstance();
    // From here m points at a deleted manager, hence the new getinstance. The last row left the
    // Dance room chosen, so finding the Beach shows that the old choice did not survive.
    EXPECT_EQ(zu_singleton<QVSportsRoomManager>::getinstance()->GetCurrentSportsRoomType(), SPORTS_ROOM_BEACH);
}

// Built on the disc fixture because its test opens the files whose paths are compared only as text
// above.
class QVRoomDiscTest : public QVDiscTest {};

// Every room's level configuration lies on the disc with the keys the
// workout's mini game reads first.
TEST_F(QVRoomDiscTest, DiscRoomFiles)
{
    QVSportsRoomManager* m = zu_singleton<QVSportsRoomManager>::getinstance();
    // Reads the rooms straight from the array by id, leaving the current room as it is.
    for (int32_t id = 0; id < kQVSportsRoomCount; ++id) {
        const char* file = m->m_apRooms[id]->GetConfigFilePath();
        SCOPED_TRACE(file);
        zu_tfield* field = WGUtils::CreateFieldFromFile(file);
        ASSERT_NE(field, nullptr);
        for (const char* key : {"LevelFile", "Directory"}) {
            const char* value = WGUtils::GetStringFromField(field, key);
            // Fatal, because building a std::string from a null pointer below would be undefined.
            ASSERT_NE(value, nullptr) << key;
            // The room's name may stand anywhere in the value. Names and rooms are matched by the
            // same id, so kRoomNames must keep the order of m_apRooms.
            EXPECT_NE(std::string(value).find(QVDisc::kRoomNames[id]), std::string::npos) << key;
        }
        // Every turn creates its own field and frees it here, after the last lookup in it.
        zu_field_free(field);
    }
}

}  // namespace
