// The level's properties: name, field, quit request, blend and lock flags, and
// the camera (get, set, move in its own frame, aim at a target, follow).
#include <cstring>
#include <string>
#include <vector>

#include "host/host_debug.h"
#include "zu_base.h"
#include "zu_field.h"
#include "zu_lowmem.h"
#include "zu_math.h"
#include "zu_mem.h"
#include "zu_testfixture.h"

namespace {

// Exercises the setters and getters of a level's properties, reading results back both through the
// getters and straight from the record. Each test runs on its own new level, made after the
// low-memory heap is set up and freed at the end, when the count of used blocks must be back at
// its starting value. That makes each test a leak check as well. Tests that set the installed bit
// clear the debug log first, then count assertion lines to tell refused calls from accepted ones.
class LevelProps : public ZuTest {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        zu_lowmem_init(4 * 1024 * 1024);
        // With free lists on, the size classes keep their blocks, and the count compared in
        // TearDown would not return to its start.
        zu_mem_nofreelist();
        // Taken before the level exists, so the level's own blocks must be given back too.
        before = zu_lowmem_getnbusedblock();
        level = zu_base_new();
    }
    void TearDown() override
    {
        // Some tests end with the installed bit set, and zu_base_free refuses such a level, which
        // would leave its blocks in use.
        level->flag &= ~uint32_t(ZU_BASE_INSTALLED);
        zu_base_free(level);
        EXPECT_EQ(zu_lowmem_getnbusedblock(), before);
        ZuTest::TearDown();
    }
    int32_t assertions() const
    {
        int32_t n = 0;
        // The whole line must match, spelling included; a changed message would make this count 0.
        for (const std::string& line : host::debugLines())
            if (line == "Message: Error, base is allready installed!") ++n;
        return n;
    }
    int32_t before = 0;
    zu_tbase* level = nullptr;
};

TEST_F(LevelProps, NameIsCutAt511AndKeptWhileInstalled)
{
    EXPECT_STREQ(zu_base_getname(level), "");
    zu_base_setname(level, "arena");
    EXPECT_STREQ(zu_base_getname(level), "arena");
    const std::string longname(600, 'n');
    zu_base_setname(level, longname.c_str());
    EXPECT_EQ(std::strlen(zu_base_getname(level)), 511u);
    EXPECT_EQ(zu_base_getworld3d(level), level->world);

    level->flag |= ZU_BASE_INSTALLED;
    host::debugClear();
    zu_base_setname(level, "other");
    EXPECT_EQ(assertions(), 1);
    // Still 511 and not 5, so the refused call left the old name whole.
    EXPECT_EQ(std::strlen(zu_base_getname(level)), 511u);
    EXPECT_EQ(zu_base_getname(nullptr), nullptr);
    EXPECT_EQ(zu_base_getworld3d(nullptr), nullptr);
}

TEST_F(LevelProps, ANewFieldReleasesTheOldUnlessItIsTheSame)
{
    zu_tfield* first = zu_field_new();
    zu_base_setfield(level, first);
    EXPECT_EQ(zu_base_getfield(level), first);
    // If this call released the old field without comparing pointers, the insertkey below would
    // work on a freed tree.
    zu_base_setfield(level, first);  // the same tree stays
    zu_field_insertkey(first, "k", "v", "");
    zu_tfield* second = zu_field_new();
    zu_base_setfield(level, second);  // the first is released (the leak count shows it)
    EXPECT_EQ(zu_base_getfield(level), second);

    level->flag |= ZU_BASE_INSTALLED;
    host::debugClear();
    zu_tfield* third = zu_field_new();
    zu_base_setfield(level, third);
    EXPECT_EQ(assertions(), 1);
    EXPECT_EQ(zu_base_getfield(level), second);  // unchanged, and third stays the caller's
    // The refused field never became the level's, so it is freed here; second is released with the
    // level in TearDown.
    zu_field_free(third);
    zu_base_setfield(level, nullptr);
    EXPECT_EQ(zu_base_getfield(level), second);
    EXPECT_EQ(zu_base_getfield(nullptr), nullptr);
}

TEST_F(LevelProps, FlagsAreBitsNotCounters)
{
    zu_base_lock(level);
    // Locked twice and unlocked once must read 0; a counter would still read 1.
    zu_base_lock(level);
    EXPECT_EQ(zu_base_getlock(level), 1);
    zu_base_unlock(level);
    EXPECT_EQ(zu_base_getlock(level), 0);

    zu_base_lockdisplay(level);
    zu_base_lockdisplay(level);
    EXPECT_EQ(zu_base_getlockdisplay(level), 1);
    EXPECT_EQ(level->flag & ZU_BASE_DISPLAYLOCKED, uint32_t(ZU_BASE_DISPLAYLOCKED));
    zu_base_unlockdisplay(level);
    EXPECT_EQ(zu_base_getlockdisplay(level), 0);

    // Any nonzero mode sets the one bit, so 7 reads back as 1.
    zu_base_setblendmode(level, 7);
    EXPECT_EQ(zu_base_getblendmode(level), 1);
    EXPECT_EQ(level->flag & ZU_BASE_BLEND, uint32_t(ZU_BASE_BLEND));
    zu_base_setblendmode(level, 0);
    EXPECT_EQ(zu_base_getblendmode(level), 0);

    // Taken before the quit request, to show that only the quit bit changes while the value 5 goes
    // to its own member.
    const uint32_t others = level->flag;
    zu_base_setflagquit(level, 5);
    EXPECT_EQ(level->flag & ~uint32_t(ZU_BASE_QUIT), others);
    EXPECT_EQ(level->quitvalue, 5);
    EXPECT_EQ(level->flag & ZU_BASE_QUIT, uint32_t(ZU_BASE_QUIT));

    // None of them asserts on an installed level.
    level->flag |= ZU_BASE_INSTALLED;
    host::debugClear();
    zu_base_lock(level);
    zu_base_lockdisplay(level);
    zu_base_setblendmode(level, 1);
    zu_base_setflagquit(level, -3);
    EXPECT_EQ(assertions(), 0);
    EXPECT_EQ(level->quitvalue, -3);
    const uint32_t set = uint32_t(ZU_BASE_INSTALLED) | ZU_BASE_QUIT | ZU_BASE_LOCKED | ZU_BASE_DISPLAYLOCKED |
                         ZU_BASE_BLEND;
    EXPECT_EQ(level->flag & set, set);
    EXPECT_EQ(zu_base_getlock(nullptr), 0);
    // Nothing to compare: the call only has to return on a null level.
    zu_base_setflagquit(nullptr, 1);
}

TEST_F(LevelProps, CameraAnglesAreKeptUnmasked)
{
    zu_base_setcamerapos(level, 1.5f, -2.0f, 3.0f);
    // A quarter turn is 2048, so a full turn is 8192; wrapped into one turn these would read 808,
    // 8191 and 0.
    zu_base_setcameraang(level, 9000, -1, 8192);
    float x, y, z;
    int32_t ax, ay, az;
    zu_base_getcamerapos(level, &x, &y, &z);
    zu_base_getcameraang(level, &ax, &ay, &az);
    EXPECT_EQ(std::vector<float>({x, y, z}), std::vector<float>({1.5f, -2.0f, 3.0f}));
    EXPECT_EQ(std::vector<int32_t>({ax, ay, az}), std::vector<int32_t>({9000, -1, 8192}));
    level->camerasector = -1;
    EXPECT_EQ(zu_base_getcamerasector(level), -1);

    // No level: the outputs read 0.
    zu_base_getcamerapos(nullptr, &x, &y, &z);
    zu_base_getcameraang(nullptr, &ax, &ay, &az);
    // The outputs still held the values read earlier, so zeros show they were written and not
    // merely left alone.
    EXPECT_EQ(std::vector<float>({x, y, z}), std::vector<float>({0, 0, 0}));
    EXPECT_EQ(std::vector<int32_t>({ax, ay, az}), std::vector<int32_t>({0, 0, 0}));
}

struct MoveCase {
    int32_t ax, ay, az;
    float dx, dy, dz;
};

// Single axes without rotation, a quarter turn, mixed angles, and angles outside one turn,
// negative ones included.
const MoveCase kMoves[] = {
    {0, 0, 0, 10, 0, 0}, {0, 0, 0, 0, 0, 10}, {0, 0, 0, 0, 10, 0},     {0, 2048, 0, 10, 0, 0},
    {512, 1000, -300, 3, -7, 11}, {9000, -5000, 70000, 1.25f, 2.5f, -4}, {2048, 0, 0, 0, 0, 10},
};

TEST_F(LevelProps, MovingTheCameraGoesAgainstItsRotatedDisplacement)
{
    for (const MoveCase& c : kMoves) {
        SCOPED_TRACE(testing::Message() << c.ax << " " << c.ay << " " << c.az);
        // A different start on each axis makes swapped components show up.
        zu_base_setcamerapos(level, 100, 200, 300);
        zu_base_setcameraang(level, c.ax, c.ay, c.az);
        zu_base_movecamera(level, c.dx, c.dy, c.dz);
        float rx, ry, rz;
        zu_math_rotatepoint3d(c.dx, c.dy, c.dz, c.ax, c.ay, c.az, &rx, &ry, &rz);
        float x, y, z;
        zu_base_getcamerapos(level, &x, &y, &z);
        // Exact comparison holds only while the move subtracts the result of this same rotation;
        // for the first row x goes from 100 to 90.
        EXPECT_EQ(x, 100 - rx);
        EXPECT_EQ(y, 200 - ry);
        EXPECT_EQ(z, 300 - rz);
    }
    // With the camera unturned the move goes straight back along each axis.
    zu_base_setcamerapos(level, 0, 0, 0);
    zu_base_setcameraang(level, 0, 0, 0);
    zu_base_movecamera(level, 10, 0, 0);
    EXPECT_EQ(level->camerapos[0], -10.0f);
    // Moves add up: x keeps its -10 from the move before while z goes to -10.
    zu_base_movecamera(level, 0, 0, 10);
    EXPECT_EQ(level->camerapos[2], -10.0f);
    EXPECT_EQ(level->camerapos[1], 0.0f);
}

TEST_F(LevelProps, FollowingPutsTheCameraBehindAndAboveThePoint)
{
    float x = 0, y = 0, z = 0;
    // x, y and z are read as the followed point and overwritten with the camera position; 100 is
    // the height above it and 300 the distance behind.
    zu_base_setcamerafollow(level, &x, &y, &z, 0, 0, 0, 100, 300);
    EXPECT_EQ(std::vector<float>({x, y, z}), std::vector<float>({0, 100, 300}));
    EXPECT_EQ(std::vector<float>(level->camerapos, level->camerapos + 3), std::vector<float>({0, 100, 300}));

    // A quarter turn of heading: back along -x; the angles are stored as given.
    x = 10, y = 20, z = 30;
    zu_base_setcamerafollow(level, &x, &y, &z, 0, 2048, 9000, 5, 300);
    // At 2048 the sine is 1 and the cosine 0, so x is about 10 - 300 = -290 and z stays near 30;
    // the tolerance covers rounding in the products.
    EXPECT_FLOAT_EQ(x, 10 - 300 * zu_math_getfsin(2048));
    EXPECT_EQ(y, 25.0f);
    EXPECT_FLOAT_EQ(z, 30 + 300 * zu_math_getfcos(2048));
    EXPECT_EQ(std::vector<int32_t>(level->cameraang, level->cameraang + 3), std::vector<int32_t>({0, 2048, 9000}));
}

TEST_F(LevelProps, AimingTheCameraSetsItsPitchAndHeading)
{
    const float eye[3] = {10, -20, 30}, target[3] = {110, -70, -170};
    int32_t pitch = 0, heading = 0;
    // The expected angles come from the same math routine, so this test covers how the results are
    // passed on and stored, not the angle formula.
    zu_math_vectortoangle(eye[0], eye[1], eye[2], target[0], target[1], target[2], &pitch, &heading);
    // Starting at 99 shows that both outputs are really written.
    int32_t ax = 99, ay = 99;
    zu_base_setcameratarget(level, eye[0], eye[1], eye[2], target[0], target[1], target[2], &ax, &ay, 77);
    EXPECT_EQ(ax, pitch);
    EXPECT_EQ(ay, heading);
    // The third angle is not derived from the target: the 77 passed in is stored as given.
    EXPECT_EQ(std::vector<int32_t>(level->cameraang, level->cameraang + 3), std::vector<int32_t>({pitch, heading, 77}));
    EXPECT_EQ(std::vector<float>(level->camerapos, level->camerapos + 3), std::vector<float>({10, -20, 30}));
}

}  // namespace
