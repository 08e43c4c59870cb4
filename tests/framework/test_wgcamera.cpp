// The camera of a mini game's level: its five modes, the shake and the sway,
// and the playback of a camera path, on the current mini game's level with a
// forced frame time; all of them held in a pause.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "WGCamera.h"
#include "WGCameraPath.h"
#include "WGMiniGame.h"
#include "WGUtils.h"
#include "wgtestapp.h"
#include "zu_base_facade.h"
#include "zu_eng3d.h"
#include "zu_math.h"
#include "zu_sys.h"
#include "zu_wgfixture.h"

namespace {

constexpr float kCameraFrame = 16.0f;

class WGCameraTest : public WGTest {
protected:
    void SetUp() override
    {
        WGTest::SetUp();
        game = new WGMiniGame(WGMiniGame::PLAYER_CONF_DEFAULT);
        g_pMiniGame = game;
        game->m_pBase = zu_base::newbase();
        ASSERT_NE(game->m_pBase, nullptr);
        camera = new WGCamera();
    }
    void TearDown() override
    {
        delete camera;
        if (game->m_pBase) game->m_pBase->free();
        game->m_pBase = nullptr;
        delete game;
        g_pMiniGame = nullptr;
        WGMiniGame_ResetStatics();
        zu_sys::forcetimer(0.0f);
        WGTest::TearDown();
    }

    // One camera update on a frame of the given length.
    void frame(float ms = kCameraFrame)
    {
        zu_sys::forcetimer(ms);
        EXPECT_EQ(camera->Update(), 1);
    }

    zu_vector3d levelPosition() const
    {
        zu_vector3d p;
        game->m_pBase->getcamerapos(&p.x, &p.y, &p.z);
        return p;
    }
    std::vector<int32_t> levelAngles() const
    {
        int32_t a[3] = {0, 0, 0};
        game->m_pBase->getcameraang(&a[0], &a[1], &a[2]);
        return {a[0], a[1], a[2]};
    }
    std::vector<int32_t> cameraAngles() const { return {camera->m_iAngleX, camera->m_iAngleY, camera->m_iAngleZ}; }

    WGMiniGame* game = nullptr;
    WGCamera* camera = nullptr;
};

void expectCameraNear(const zu_vector3d& got, const zu_vector3d& want, float tolerance = 1e-3f)
{
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

// The yaw of a horizontal direction as the camera computes it: normalised
// through the engine's root.
int32_t yawAlong(zu_vector3d d)
{
    d.y = 0.0f;
    d.BetterNormalize();
    return WGUtils::ComputeYawAngle(d.x, d.z);
}

// A path of points along x (100 apart, angles 0), every segment lasting
// `duration` ms, played at speed 1 from the first segment.
struct CameraTestPath {
    std::vector<WGCameraPath::Point> points;
    std::vector<WGCameraPath::Segment> segments;
    std::vector<float> durations;
    WGCameraPath path;

    CameraTestPath(int32_t count, float duration, int32_t loop = 0)
        : points(count), segments(count), durations(count, duration)
    {
        for (int32_t i = 0; i < count; ++i) {
            points[i].m_vPosition = zu_vector3d(100.0f * float(i), 0.0f, 0.0f);
            segments[i].m_pDuration = &durations[i];
        }
        path.m_pPoints = points.data();
        path.m_pSegments = segments.data();
        path.m_iPointCount = count;
        path.m_bLoop = loop;
        path.m_iCurrent = 0;
        path.m_iNext = 1;
        path.m_fSpeed = 1.0f;
        path.m_iFov = 700;
        path.m_bActive = 1;
    }
};

// The new camera's fields and its constraint settings.
TEST_F(WGCameraTest, InitialValues)
{
    EXPECT_EQ(camera->m_iMode, 1);
    EXPECT_EQ(camera->m_bLookAt, 1);
    EXPECT_FLOAT_EQ(camera->m_fShakeDamping, 0.01f);
    EXPECT_FLOAT_EQ(camera->m_fShakeFrequency, 30.0f);
    EXPECT_FLOAT_EQ(camera->m_fFollowDamping, 0.1f);
    EXPECT_FLOAT_EQ(camera->m_fFollowStiffness, 0.001f);
    EXPECT_EQ(camera->m_pPath, nullptr);
    const WGCamera::ConstraintDesc& c = camera->m_oConstraint;
    EXPECT_FLOAT_EQ(c.m_fMoveSpeed, 10.0f);
    EXPECT_FLOAT_EQ(c.m_fMoveMaxSpeed, 20.0f);
    EXPECT_EQ(c.m_iMoveMode, 2);
    EXPECT_FLOAT_EQ(c.m_fMoveSpeedRange, 100.0f);
    EXPECT_EQ(c.m_iAngMoveMode, 0);
    EXPECT_FLOAT_EQ(c.m_fArrivalDistance, 1.0f);
}

// Mode 0 without shake or sway: the level and the mini game get exactly the
// position and the angles, every update; an unknown mode computes nothing
// either; with the debug view nothing at all happens.
TEST_F(WGCameraTest, FixedModeIsExact)
{
    for (int32_t mode : {0, 7, -1}) {
        SCOPED_TRACE(mode);
        camera->m_iMode = mode;
        camera->m_bSway = 1;  // the sway runs in mode 0 only: switched off below
        if (mode == 0) camera->m_bSway = 0;
        for (int32_t i = 0; i < 3; ++i) {
            camera->m_vPosition = zu_vector3d(12.5f + float(i), -300.25f, 4096.75f);
            camera->m_iAngleX = 100 + i;
            camera->m_iAngleY = -2000;
            camera->m_iAngleZ = 8191;
            frame();
            EXPECT_EQ(levelPosition(), camera->m_vPosition);
            EXPECT_EQ(levelAngles(), cameraAngles());
            EXPECT_EQ(game->m_vCameraPosition, camera->m_vPosition);
            EXPECT_EQ(std::vector<int32_t>(game->m_iCameraAngle, game->m_iCameraAngle + 3), cameraAngles());
        }
        EXPECT_FLOAT_EQ(camera->m_fSwayTime, 0.0f);
    }
    game->m_bDebugView = 1;
    camera->m_vPosition = zu_vector3d(1.0f, 2.0f, 3.0f);
    const zu_vector3d before = levelPosition();
    frame();
    EXPECT_EQ(levelPosition(), before);
}

// A shake of 0.1 or less stops in the same update and adds nothing; a
// stronger one decays by damping x dt, moves the angles by the formula, and
// stops once below 0.1.
TEST_F(WGCameraTest, Shake)
{
    camera->m_iMode = 0;
    camera->m_iAngleY = 500;
    for (float amplitude : {0.1f, 0.05f, 0.0f}) {
        SCOPED_TRACE(amplitude);
        camera->m_bShake = 1;
        camera->m_fShakeAmplitude = amplitude;
        frame();
        EXPECT_EQ(camera->m_bShake, 0);
        EXPECT_EQ(camera->m_fShakeAmplitude, 0.0f);
        EXPECT_EQ(levelAngles(), (std::vector<int32_t>{0, 500, 0}));
    }

    camera->m_bShake = 1;
    camera->m_fShakeAmplitude = 100.0f;
    camera->m_fShakePhase = 0.0f;
    frame();
    const float amplitude = 100.0f - 100.0f * 0.01f * kCameraFrame;
    const float phase = amplitude * 30.0f * kCameraFrame;
    EXPECT_FLOAT_EQ(camera->m_fShakeAmplitude, amplitude);
    EXPECT_FLOAT_EQ(camera->m_fShakePhase, phase);
    const float k = 2.0f * amplitude;
    EXPECT_EQ(levelAngles(), (std::vector<int32_t>{
                                 int32_t(k * zu_math::getfcos(int32_t(phase))),
                                 500 + int32_t(k * zu_math::getfsin(int32_t(phase + 1000.0f))),
                                 int32_t(k * zu_math::getfcos(int32_t(phase + 500.0f))),
                             }));
    // The camera's own angles stay; the shake is on the working copy.
    EXPECT_EQ(cameraAngles(), (std::vector<int32_t>{0, 500, 0}));
    int32_t frames = 1;
    while (camera->m_bShake && frames < 100) {
        frame();
        ++frames;
    }
    EXPECT_EQ(camera->m_bShake, 0);
    EXPECT_LT(frames, 100);
    EXPECT_EQ(levelAngles(), (std::vector<int32_t>{0, 500, 0}));
}

// The sway in mode 0 moves the level's camera by the three sines; the mini
// game's position keeps the position without it; other modes do not sway.
TEST_F(WGCameraTest, SwayInFixedModeOnly)
{
    camera->m_iMode = 0;
    camera->m_bSway = 1;
    camera->m_vPosition = zu_vector3d(10.0f, 20.0f, 30.0f);
    frame();
    const float t = 2.0f * kCameraFrame;
    EXPECT_FLOAT_EQ(camera->m_fSwayTime, t);
    const float s1 = zu_math::getfsin(int32_t(1000.0f + 1.1f * t));
    const float s2 = zu_math::getfsin(int32_t(200.0f + t));
    const float s3 = zu_math::getfsin(int32_t(0.8f * t));
    expectCameraNear(levelPosition(), zu_vector3d(10.0f + 3.0f * s1, 20.0f + 3.0f * s2, 30.0f + 3.0f * s3));
    EXPECT_EQ(levelAngles(), (std::vector<int32_t>{int32_t(10.0f * s1), int32_t(10.0f * s2), int32_t(10.0f * s3)}));
    EXPECT_EQ(game->m_vCameraPosition, camera->m_vPosition);

    camera->m_iMode = 3;  // no path: only the common steps
    frame();
    EXPECT_FLOAT_EQ(camera->m_fSwayTime, t);
    EXPECT_EQ(levelPosition(), camera->m_vPosition);
}

// A paused game holds the camera: its game speed is 0.0, and the frame time
// the application forces then (0) reads as the real one, which the camera
// must not count. Over the application's own frames, each kind of motion
// stands still for ten paused frames and moves again in the first frame
// after the pause.
TEST_F(WGCameraTest, APauseHoldsTheCamera)
{
    CameraTestPath t(5, 320.0f);
    struct Case {
        const char* what;
        std::function<void()> setUp;
        std::function<std::vector<float>()> state;
    } const cases[] = {
        {"shake",
         [&] {
             camera->m_iMode = 0;
             camera->m_bShake = 1;
             camera->m_fShakeAmplitude = 100.0f;
         },
         [&] { return std::vector<float>{camera->m_fShakeAmplitude, camera->m_fShakePhase}; }},
        {"sway",
         [&] {
             camera->m_iMode = 0;
             camera->m_bSway = 1;
         },
         [&] { return std::vector<float>{camera->m_fSwayTime}; }},
        {"smooth follow",
         [&] {
             camera->m_iMode = 1;
             camera->m_vFollowTarget = zu_vector3d(100.0f, 0.0f, 200.0f);
             camera->m_fFollowDistance = 400.0f;
         },
         [&] {
             return std::vector<float>{camera->m_vPosition.x, camera->m_vPosition.z, camera->m_vVelocity.x,
                                       camera->m_vVelocity.z};
         }},
        {"orbit",
         [&] {
             camera->m_iMode = 2;
             camera->m_fOrbitTime = -1.0f;
             camera->m_vOrbitSpeed = zu_vector3d(0.0f, 2.0f, 0.0f);
         },
         [&] { return std::vector<float>{camera->m_vOrbitAngles.y}; }},
        {"path",
         [&] {
             camera->m_iMode = 3;
             camera->m_pPath = &t.path;
         },
         [&] { return std::vector<float>{t.path.m_fT, float(t.path.m_iCurrent), camera->m_vPosition.x}; }},
        {"constraint",
         [&] {
             camera->m_iMode = 4;
             camera->m_oConstraint.m_iMoveMode = 0;
             camera->m_oConstraint.m_fMoveSpeed = 0.5f;
             camera->m_oConstraint.m_vWantedPosition = zu_vector3d(1000.0f, 0.0f, 0.0f);
         },
         [&] { return std::vector<float>{camera->m_vPosition.x}; }},
    };
    auto* app = new WGTestApp();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        delete camera;
        camera = new WGCamera();
        c.setUp();
        game->DisplayPause(1);
        ASSERT_EQ(app->GetGameSpeed(), 0.0f);
        const std::vector<float> held = c.state();
        for (int32_t f = 0; f < 10; ++f) {
            app->Update();
            camera->Update();
        }
        EXPECT_EQ(c.state(), held);
        game->DisplayPause(0);
        app->Update();
        camera->Update();
        EXPECT_NE(c.state(), held);
    }
    delete app;
}

// Rigid follow puts the camera where the level's follow computation says and
// turns it toward the look-at point; smooth follow moves it there on a
// spring.
TEST_F(WGCameraTest, FollowModes)
{
    camera->m_vFollowTarget = zu_vector3d(100.0f, -50.0f, 200.0f);
    camera->m_fFollowHeight = -30.0f;
    camera->m_fFollowDistance = 400.0f;
    camera->m_vLookAt = camera->m_vFollowTarget;

    camera->m_iMode = 2;
    frame();
    const zu_vector3d wanted(100.0f, -80.0f, 600.0f);
    expectCameraNear(camera->m_vFollowPosition, wanted);
    expectCameraNear(camera->m_vPosition, wanted);
    expectCameraNear(levelPosition(), wanted);
    // Looking down -z at the target (through the engine's coarse root, as
    // every direction here).
    EXPECT_EQ(camera->m_iAngleY, yawAlong(zu_vector3d(0.0f, 0.0f, -400.0f)));

    // Turned a quarter round: the camera sits at +x of the target and looks
    // toward -x; without look-at it keeps the orbit angle.
    camera->m_vOrbitAngles = zu_vector3d(0.0f, 2048.0f, 0.0f);
    frame();
    expectCameraNear(camera->m_vPosition, zu_vector3d(-300.0f, -80.0f, 200.0f), 0.05f);
    EXPECT_EQ(camera->m_iAngleY, yawAlong(camera->m_vLookAt - camera->m_vPosition));
    camera->m_bLookAt = 0;
    frame();
    EXPECT_EQ(camera->m_iAngleY, 2048);

    // Smooth: one step of the spring from rest at the origin.
    camera->m_vOrbitAngles = zu_vector3d();
    camera->m_iMode = 1;
    camera->m_vPosition = zu_vector3d();
    camera->m_vVelocity = zu_vector3d();
    frame();
    const zu_vector3d velocity = wanted * (0.001f * kCameraFrame);
    expectCameraNear(camera->m_vVelocity, velocity);
    expectCameraNear(camera->m_vPosition, velocity * kCameraFrame);
    for (int32_t i = 0; i < 2000; ++i) frame();
    expectCameraNear(camera->m_vPosition, wanted, 0.5f);
}

// Orbiting: -1 orbits for ever; a positive time orbits that many
// milliseconds, the last step shortened to what is left.
TEST_F(WGCameraTest, OrbitTime)
{
    struct Case {
        float time;
        std::vector<float> angles;  // the y orbit angle after each frame
        std::vector<float> left;    // the orbit time after each frame
    } const cases[] = {
        {-1.0f, {32.0f, 64.0f, 96.0f, 128.0f}, {-1.0f, -1.0f, -1.0f, -1.0f}},
        {40.0f, {32.0f, 64.0f, 80.0f, 80.0f}, {24.0f, 8.0f, 0.0f, 0.0f}},
        {16.0f, {32.0f, 32.0f, 32.0f, 32.0f}, {0.0f, 0.0f, 0.0f, 0.0f}},
        {0.0f, {0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        camera->m_iMode = 2;
        camera->m_vOrbitAngles = zu_vector3d();
        camera->m_vOrbitSpeed = zu_vector3d(0.0f, 2.0f, 0.0f);
        camera->m_fOrbitTime = c.time;
        for (size_t i = 0; i < c.angles.size(); ++i) {
            frame();
            EXPECT_FLOAT_EQ(camera->m_vOrbitAngles.y, c.angles[i]) << i;
            EXPECT_FLOAT_EQ(camera->m_fOrbitTime, c.left[i]) << i;
        }
    }
    // Whole angle units only: 0.01 a millisecond never moves.
    camera->m_vOrbitAngles = zu_vector3d();
    camera->m_vOrbitSpeed = zu_vector3d(0.01f, 0.0f, 0.0f);
    camera->m_fOrbitTime = -1.0f;
    frame();
    frame();
    EXPECT_FLOAT_EQ(camera->m_vOrbitAngles.x, 0.0f);
}

// Playback: a step that passes more than one segment skips segments; the
// end of a non-looping path restores the mode, detaches the path and sets
// its field of view; mode 3 without a path does nothing but the common steps.
TEST_F(WGCameraTest, PathPlayback)
{
    CameraTestPath t(5, 32.0f);
    camera->m_iMode = 3;
    camera->m_iModeAfterPath = 0;
    camera->m_pPath = &t.path;

    frame();  // half the first segment: the middle of a straight line
    EXPECT_FLOAT_EQ(t.path.m_fT, 0.5f);
    expectCameraNear(camera->m_vPosition, zu_vector3d(50.0f, 0.0f, 0.0f));
    expectCameraNear(levelPosition(), camera->m_vPosition);

    frame(80.0f);  // 2.5 segments: from 0.5 to 3.0, two skipped
    EXPECT_EQ(t.path.m_iCurrent, 3);
    EXPECT_EQ(t.path.m_iNext, 4);
    EXPECT_EQ(t.path.m_pCurrentPoint, &t.points[3]);
    EXPECT_EQ(t.path.m_pNextSegment, &t.segments[4]);
    EXPECT_FLOAT_EQ(t.path.m_fT, 0.0f);
    expectCameraNear(camera->m_vPosition, zu_vector3d(300.0f, 0.0f, 0.0f));
    EXPECT_EQ(camera->m_iMode, 3);

    const zu_vector3d last = camera->m_vPosition;
    frame(32.0f);  // past the last point
    EXPECT_EQ(camera->m_iMode, 0);
    EXPECT_EQ(camera->m_pPath, nullptr);
    EXPECT_EQ(t.path.m_bActive, 0);
    EXPECT_EQ(t.path.m_pCurrentPoint, nullptr);
    EXPECT_EQ(t.path.m_pNextPoint, nullptr);
    EXPECT_EQ(zu_eng3d_getfov(), 700);
    EXPECT_EQ(camera->m_vPosition, last);

    // Mode 3 without a path: the position stays and reaches the level.
    camera->m_iMode = 3;
    camera->m_vPosition = zu_vector3d(7.0f, 8.0f, 9.0f);
    frame();
    EXPECT_EQ(camera->m_iMode, 3);
    EXPECT_EQ(levelPosition(), zu_vector3d(7.0f, 8.0f, 9.0f));
    // An inactive path answers 0.
    EXPECT_EQ(t.path.ComputeStep(kCameraFrame), 0);
}

// A looping path wraps to point 0; a step of many laps lands where the
// remainder leads.
TEST_F(WGCameraTest, LoopingPath)
{
    CameraTestPath t(3, 10.0f, 1);
    EXPECT_EQ(t.path.ComputeStep(25.0f), 1);  // 2.5 segments: 2 -> 0
    EXPECT_EQ(t.path.m_iCurrent, 2);
    EXPECT_EQ(t.path.m_iNext, 0);
    EXPECT_FLOAT_EQ(t.path.m_fT, 0.5f);
    expectCameraNear(t.path.m_vPosition, zu_vector3d(100.0f, 0.0f, 0.0f));
    EXPECT_EQ(t.path.ComputeStep(3000.0f), 1);  // 100 laps and the same half
    EXPECT_EQ(t.path.m_iCurrent, 2);
    EXPECT_EQ(t.path.m_iNext, 0);
    EXPECT_NEAR(t.path.m_fT, 0.5f, 1e-4f);
}

// Segments without a usable duration end at once instead of dividing by
// zero; a step that does not stay finite, or that is too large for a whole
// segment to change it, passes one segment and returns.
TEST_F(WGCameraTest, SegmentWithoutDurationEndsAtOnce)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        float duration;
        int32_t loop;
    } const cases[] = {
        {"zero", 0.0f, 0}, {"NaN", nan, 0}, {"negative", -5.0f, 0}, {"infinite step", 1e-45f, 0},
        {"zero, looping", 0.0f, 1}, {"infinite step, looping", 1e-45f, 1}, {"huge step, looping", 1e-30f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CameraTestPath t(3, 10.0f, c.loop);
        t.durations[0] = c.duration;
        EXPECT_EQ(t.path.ComputeStep(kCameraFrame), 1);
        EXPECT_EQ(t.path.m_iCurrent, 1);
        EXPECT_EQ(t.path.m_iNext, 2);
        EXPECT_TRUE(std::isfinite(t.path.m_fT));
        EXPECT_FLOAT_EQ(t.path.m_fT, 0.0f);
        expectCameraNear(t.path.m_vPosition, zu_vector3d(100.0f, 0.0f, 0.0f));
        EXPECT_TRUE(std::isfinite(t.path.m_vAngles.x) && std::isfinite(t.path.m_vAngles.y));
    }
    // A missing duration reference too, and no segments at all.
    CameraTestPath t(3, 10.0f);
    t.segments[0].m_pDuration = nullptr;
    EXPECT_EQ(t.path.ComputeStep(kCameraFrame), 1);
    EXPECT_EQ(t.path.m_iCurrent, 1);
    CameraTestPath bare(2, 10.0f);
    bare.path.m_pSegments = nullptr;
    EXPECT_EQ(bare.path.ComputeStep(kCameraFrame), 0);  // the only segment ends: the path too
    // Indices outside the points end the playback.
    CameraTestPath outside(3, 10.0f);
    outside.path.m_iNext = 3;
    EXPECT_EQ(outside.path.ComputeStep(kCameraFrame), 0);
}

// The angles: without a look-at point they ease toward the next point's
// angles over the segment's angle time; with one, the y angle faces it.
TEST_F(WGCameraTest, PathAngles)
{
    CameraTestPath t(2, 1000.0f);
    t.points[1].m_iAngles[1] = 1000;
    t.segments[0].m_fAngleTime = 1000.0f;
    float previous = 0.0f;
    for (int32_t i = 0; i < 61; ++i) {
        ASSERT_EQ(t.path.ComputeStep(kCameraFrame), 1);
        EXPECT_GE(t.path.m_vAngles.y, previous);
        previous = t.path.m_vAngles.y;
    }
    EXPECT_GT(t.path.m_vAngles.y, 500.0f);
    EXPECT_LT(t.path.m_vAngles.y, 1100.0f);
    EXPECT_FLOAT_EQ(t.path.m_vAngles.x, 0.0f);

    // Without an angle time the speed is left alone (no division by 0).
    CameraTestPath still(2, 1000.0f);
    still.points[1].m_iAngles[0] = 1000;
    ASSERT_EQ(still.path.ComputeStep(kCameraFrame), 1);
    ASSERT_EQ(still.path.ComputeStep(kCameraFrame), 1);
    EXPECT_EQ(still.path.m_vAngularSpeed, zu_vector3d());
    EXPECT_EQ(still.path.m_vAngles, zu_vector3d());

    zu_vector3d target(50.0f, 0.0f, 1000.0f);  // straight ahead along +z
    CameraTestPath looking(2, 1000.0f);
    looking.path.m_pLookAt = &target;
    looking.path.m_vAngles.x = 77.0f;
    ASSERT_EQ(looking.path.ComputeStep(kCameraFrame), 1);
    EXPECT_FLOAT_EQ(looking.path.m_vAngles.y, float(yawAlong(target - looking.path.m_vPosition)));
    EXPECT_NEAR(looking.path.m_vAngles.y, 4096.0f, 100.0f);
    EXPECT_FLOAT_EQ(looking.path.m_vAngles.x, 77.0f);
}

// Constraint mode with the default settings jumps to the wanted position
// every update; the move modes, the distance clamp and the axis limits.
TEST_F(WGCameraTest, ConstraintPosition)
{
    camera->m_iMode = 4;
    WGCamera::ConstraintDesc& c = camera->m_oConstraint;
    for (const zu_vector3d& q : {zu_vector3d(1000.0f, 0.0f, 0.0f), zu_vector3d(-3.0f, 4.0f, 5.0f)}) {
        c.m_vWantedPosition = q;
        frame();
        EXPECT_EQ(camera->m_vPosition, q);
        EXPECT_EQ(levelPosition(), q);
    }

    // One 16 ms frame toward x 1000 from the given x: d its distance (the
    // engine's root), n its direction.
    struct Case {
        const char* name;
        int32_t moveMode;
        float from;
        float speed;  // units a ms; 0 for a jump, -1 for no move
    } const cases[] = {
        {"constant", 0, 0.0f, 10.0f},
        {"constant, within a step", 0, 900.0f, 0.0f},
        {"growing, far: the highest speed", 1, 0.0f, 20.0f},
        {"growing, near: 10 + 10 x d / 100", 1, 950.0f, 15.0f},
        {"growing, arrived", 1, 999.5f, 0.0f},
        {"unknown", 5, 0.0f, -1.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c.m_iMoveMode = k.moveMode;
        c.m_vWantedPosition = zu_vector3d(1000.0f, 0.0f, 0.0f);
        camera->m_vPosition = zu_vector3d(k.from, 0.0f, 0.0f);
        frame();
        const zu_vector3d d(1000.0f - k.from, 0.0f, 0.0f);
        zu_vector3d n = d;
        n.BetterNormalize();
        float speed = k.speed;
        if (speed == 15.0f) speed = 10.0f + 10.0f * d.Length() / 100.0f;
        const float expected = speed > 0.0f ? k.from + n.x * speed * kCameraFrame : (speed == 0.0f ? 1000.0f : k.from);
        EXPECT_FLOAT_EQ(camera->m_vPosition.x, expected);
    }

    // The axis limits: x locked, y at most 5, z at least -5.
    c.m_iMoveMode = 2;
    c.m_aPosAxisMode[0] = 1;
    c.m_aPosAxisMode[1] = 2;
    c.m_aPosAxisMode[2] = 3;
    c.m_aPosAxisLimits[1][1] = 5.0f;
    c.m_aPosAxisLimits[2][0] = -5.0f;
    camera->m_vPosition = zu_vector3d(1.0f, 2.0f, 3.0f);
    c.m_vWantedPosition = zu_vector3d(100.0f, 100.0f, -100.0f);
    frame();
    EXPECT_EQ(camera->m_vPosition, zu_vector3d(1.0f, 5.0f, -5.0f));
    c.m_aPosAxisMode[0] = 4;
    c.m_aPosAxisLimits[0][0] = -2.0f;
    c.m_aPosAxisLimits[0][1] = 2.0f;
    frame();
    EXPECT_EQ(camera->m_vPosition.x, 2.0f);
    for (int32_t& m : c.m_aPosAxisMode) m = 0;

    // The distance clamp keeps the wanted position off the anchor.
    camera->m_vLookAt = zu_vector3d(0.0f, 0.0f, 0.0f);
    camera->m_vPosition = zu_vector3d(0.0f, 0.0f, 0.0f);
    c.m_bClampDistance = 1;
    c.m_fMinDistance = 100.0f;
    c.m_fMaxDistance = 500.0f;
    c.m_vWantedPosition = zu_vector3d(0.0f, 0.0f, 10.0f);
    frame();
    zu_vector3d away(0.0f, 0.0f, -10.0f);
    away.BetterNormalize();
    EXPECT_EQ(c.m_vWantedPosition, away * -100.0f);
    EXPECT_NEAR(c.m_vWantedPosition.z, 100.0f, 3.0f);
    EXPECT_EQ(camera->m_vPosition, c.m_vWantedPosition);
    c.m_vWantedPosition = zu_vector3d(0.0f, 0.0f, 200.0f);
    frame();
    EXPECT_EQ(camera->m_vPosition, zu_vector3d(0.0f, 0.0f, 200.0f));
}

// Constraint angles: mode 0 turns by the lowest speed a millisecond along the
// difference and takes the wanted angles once within one step (the step is
// divided in floating point, so it moves at all); mode 1 and mode 2; the
// limits go to the wanted angles.
TEST_F(WGCameraTest, ConstraintAngles)
{
    camera->m_iMode = 4;
    WGCamera::ConstraintDesc& c = camera->m_oConstraint;
    c.m_vWantedPosition = camera->m_vPosition;

    c.m_iAngMoveMode = 0;
    c.m_iAngMinSpeed = 1;
    c.m_aWantedAngles[1] = 1000;
    frame();
    EXPECT_EQ(cameraAngles(), (std::vector<int32_t>{0, 16, 0}));
    EXPECT_EQ(levelAngles(), cameraAngles());
    int32_t frames = 1;
    while (camera->m_iAngleY != 1000 && frames < 200) {
        frame();
        ++frames;
    }
    EXPECT_EQ(frames, 63);  // 62 steps of 16, then the last 8 at once
    EXPECT_EQ(camera->m_iAngleY, 1000);

    // Two angles at once share the step along the difference: 300 and 400
    // away, 500 in all: 9.6 and 12.8 units.
    camera->m_iAngleX = camera->m_iAngleY = 0;
    c.m_aWantedAngles[0] = 300;
    c.m_aWantedAngles[1] = 400;
    frame();
    EXPECT_EQ(cameraAngles(), (std::vector<int32_t>{9, 12, 0}));

    // Mode 1: lowest 1, highest 4 a ms, range 1000; 500 away gives
    // 1 + 3 x 500 / 1000 in integers = 2: 32 units a frame; within the
    // arrival angle, a jump.
    camera->m_iAngleX = camera->m_iAngleY = 0;
    c.m_aWantedAngles[0] = 0;
    c.m_aWantedAngles[1] = 500;
    c.m_iAngMoveMode = 1;
    c.m_iAngMaxSpeed = 4;
    c.m_iAngSpeedRange = 1000;
    c.m_iArrivalAngle = 20;
    frame();
    EXPECT_EQ(camera->m_iAngleY, 32);
    camera->m_iAngleY = 485;
    frame();
    EXPECT_EQ(camera->m_iAngleY, 500);
    c.m_iAngSpeedRange = 0;  // no range: the lowest speed, no division by 0
    c.m_aWantedAngles[1] = -500;
    frame();
    EXPECT_EQ(camera->m_iAngleY, 484);
    // Just below the wanted angle the lowest speed turns toward it, never
    // away: 100 short gives -1 + (-300 / 1000) = -1 a ms.
    c.m_iAngSpeedRange = 1000;
    c.m_aWantedAngles[1] = 0;
    camera->m_iAngleY = 100;
    frame();
    EXPECT_EQ(camera->m_iAngleY, 84);

    // Mode 2 jumps; the limits act on the wanted angles.
    c.m_iAngMoveMode = 2;
    c.m_aWantedAngles[0] = 100;
    c.m_aWantedAngles[1] = 9000;
    c.m_aWantedAngles[2] = -50;
    c.m_aAngAxisMode[1] = 4;
    c.m_aAngAxisLimits[1][0] = 0;
    c.m_aAngAxisLimits[1][1] = 8191;
    c.m_aAngAxisMode[2] = 3;
    c.m_aAngAxisLimits[2][0] = 0;
    frame();
    EXPECT_EQ(cameraAngles(), (std::vector<int32_t>{100, 9000, -50}));
    EXPECT_EQ(c.m_aWantedAngles[1], 8191);
    EXPECT_EQ(c.m_aWantedAngles[2], 0);
    c.m_aAngAxisMode[0] = 1;
    c.m_aWantedAngles[0] = 300;
    frame();
    EXPECT_EQ(camera->m_iAngleX, 300);
    EXPECT_EQ(c.m_aWantedAngles[0], 300);
}

// WGMiniGame::Install makes the camera (with a level) and the mini game
// deletes it.
TEST_F(WGCameraTest, MadeByTheMiniGame)
{
    EXPECT_EQ(game->m_pCamera, nullptr);
    game->Install();
    ASSERT_NE(game->m_pCamera, nullptr);
    EXPECT_EQ(game->m_pCamera->m_iMode, 1);
    game->m_pCamera->m_iMode = 0;
    game->m_pCamera->m_vPosition = zu_vector3d(4.0f, 5.0f, 6.0f);
    zu_sys::forcetimer(kCameraFrame);
    game->m_pCamera->Update();
    EXPECT_EQ(levelPosition(), zu_vector3d(4.0f, 5.0f, 6.0f));
    game->Uninstall();
}

}  // namespace
