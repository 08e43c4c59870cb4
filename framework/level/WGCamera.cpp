/*
 * Moves a level's camera one frame at a time. Update lets the current mode change the stored
 * position and angles, then lays shake and sway over local copies and hands the result to the game
 * context and the level. Because the effects stay in the copies, they never feed back into the
 * follow, path or constraint computations of the next frame. The follow modes ask the level for
 * the place to stand, the path mode copies a WGCameraPath's state, and the constraint mode works
 * from the limits and wanted values in m_oConstraint.
 */
#include "WGCamera.h"

#include <cmath>
#include <cstdint>

#include "WGCameraPath.h"
#include "WGContext.h"
#include "WGUtils.h"
#include "zu_base_facade.h"
#include "zu_eng3d.h"
#include "zu_math.h"
#include "zu_numeric.h"
#include "zu_sys.h"

namespace {

// The current mini game's level, or null.
zu_base* cameraCurrentLevel() { return WGContext_GetLevel(); }

// The camera's time step: the frame's milliseconds times the game speed, so
// that a paused game (speed 0.0, whose forced frame time of 0 reads as the
// real one) holds the shake, the sway, the follow, the path and the
// constraint.
float frameMilliseconds() { return static_cast<float>(zu_sys::gettimer()) * WGContext_GetGameSpeed(); }

float component(const zu_vector3d& v, int32_t i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }
// Returns a reference so that the constraint's limits can write one axis in place.
float& component(zu_vector3d& v, int32_t i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }

// The axis codes of the constraint's limits.
constexpr int32_t kAxisLocked = 1;
constexpr int32_t kAxisAtMostMax = 2;
constexpr int32_t kAxisAtLeastMin = 3;
// A code outside these four, such as the initial 0, leaves the axis free.
constexpr int32_t kAxisBoth = 4;

// The move modes of the constraint (positions and angles).
constexpr int32_t kMoveConstant = 0;
constexpr int32_t kMoveGrowing = 1;
constexpr int32_t kMoveJump = 2;

// The 64-bit bounds let a caller pass INT32_MIN or INT32_MAX for an open side. The lower bound is
// applied last, so it wins if the two cross.
int32_t clampAngle(int64_t v, int64_t lo, int64_t hi)
{
    if (v > hi) v = hi;
    if (v < lo) v = lo;
    return static_cast<int32_t>(v);
}

}  // namespace

// With these values the position jumps to the wanted one with no axis limited, while the angles
// stand still: angle mode 0 with a lowest speed of 0 makes a step of 0.
WGCamera::ConstraintDesc::ConstraintDesc()
    : m_aPosAxisMode{}, m_aPosAxisLimits{}, m_fMinDistance(0.0f), m_fMaxDistance(0.0f), m_fMoveSpeed(10.0f),
      m_fMoveMaxSpeed(20.0f), m_iMoveMode(2), m_fMoveSpeedRange(100.0f), m_aAngAxisMode{}, m_aAngAxisLimits{},
      m_iAngMinSpeed(0), m_iAngMaxSpeed(0), m_iAngMoveMode(0), m_iAngSpeedRange(0), m_bClampDistance(0),
      m_aWantedAngles{}, m_fArrivalDistance(1.0f), m_iArrivalAngle(0)
{
}

WGCamera::WGCamera()
    : m_fShakeAmplitude(0.0f), m_fShakePhase(0.0f), m_bShake(0), m_fShakeDamping(0.01f), m_fShakeFrequency(30.0f),
      m_iMode(1), m_iAngleX(0), m_iAngleY(0), m_iAngleZ(0), m_fFollowHeight(0.0f), m_fFollowDistance(0.0f),
      m_fOrbitTime(0.0f), m_bLookAt(1), m_bSway(0), m_fSwayTime(0.0f), m_iModeAfterPath(0), m_pPath(nullptr),
      m_fFollowDamping(0.1f), m_fFollowStiffness(0.001f)
{
}

int32_t WGCamera::Update()
{
    // The debug view freezes everything here: no timer advances and nothing is sent to the level.
    if (WGContext_IsDebugView()) return 1;
    const float dt = frameMilliseconds();

    switch (m_iMode) {
    case 1: UpdateFollow(1); break;
    case 2: UpdateFollow(0); break;
    case 3:
        // Without a path, mode 3 keeps the last position and angles.
        if (WGCameraPath* path = m_pPath) {
            if (path->ComputeStep(dt)) {
                m_vPosition = path->m_vPosition;
                m_iAngleX = zu_ftoi(path->m_vAngles.x);
                m_iAngleY = zu_ftoi(path->m_vAngles.y);
                m_iAngleZ = zu_ftoi(path->m_vAngles.z);
            } else {
                // The path has ended or could not play. The camera keeps its last position for
                // this frame, and the next mode first computes in the following Update.
                m_iMode = m_iModeAfterPath;
                path->m_bActive = 0;
                // With the point references null, ComputeStep sets them again from the indices
                // when the path is next activated.
                path->m_pCurrentPoint = nullptr;
                path->m_pNextPoint = nullptr;
                zu_eng3d::setfov(path->m_iFov);
                // The camera only drops its reference; the path object is not deleted here.
                m_pPath = nullptr;
            }
        }
        break;
    case 4: UpdateConstraint(); break;
    default: break;
    }

    zu_vector3d position = m_vPosition;
    int32_t angle[3] = {m_iAngleX, m_iAngleY, m_iAngleZ};

    if (m_bShake) {
        // The loss is proportional to what is left: amplitude 10 with damping 0.01 and a 16 ms
        // step loses 1.6. A step above 100 ms would take the amplitude below zero, which the test
        // against 0.1 turns into the end of the shake.
        m_fShakeAmplitude -= m_fShakeAmplitude * m_fShakeDamping * dt;
        // The phase advances by the amplitude already reduced, so the shake slows down as it
        // fades.
        m_fShakePhase += m_fShakeAmplitude * m_fShakeFrequency * dt;
        if (m_fShakeAmplitude < 0.1f) {
            m_bShake = 0;
            m_fShakeAmplitude = 0.0f;
        } else {
            const float k = 2.0f * m_fShakeAmplitude;
            angle[0] = zu_wrapadd(angle[0], zu_ftoi(k * zu_math::getfcos(zu_ftoi(m_fShakePhase))));
            angle[1] = zu_wrapadd(angle[1], zu_ftoi(k * zu_math::getfsin(zu_ftoi(m_fShakePhase + 1000.0f))));
            angle[2] = zu_wrapadd(angle[2], zu_ftoi(k * zu_math::getfcos(zu_ftoi(m_fShakePhase + 500.0f))));
        }
    }

    if (m_iMode == 0 && m_bSway) {
        // The sway clock runs at 2 units per millisecond. The three waves read it at rates 1.1, 1
        // and 0.8, so the axes drift against each other instead of moving together.
        m_fSwayTime += 0.25f * 8.0f * dt;
        const float t = m_fSwayTime;
        const float s1 = zu_math::getfsin(zu_ftoi(1000.0f + 1.1f * t));
        const float s2 = zu_math::getfsin(zu_ftoi(200.0f + t));
        const float s3 = zu_math::getfsin(zu_ftoi(0.8f * t));
        angle[0] = zu_wrapadd(angle[0], zu_ftoi(10.0f * s1));
        angle[1] = zu_wrapadd(angle[1], zu_ftoi(10.0f * s2));
        angle[2] = zu_wrapadd(angle[2], zu_ftoi(10.0f * s3));
        position += zu_vector3d(3.0f * s1, 3.0f * s2, 3.0f * s3);
    }

    // The mini game keeps the camera's own position and the angles drawn;
    // its level takes both as drawn.
    WGContext_SetCamera(m_vPosition, angle);
    if (zu_base* level = cameraCurrentLevel()) {
        level->setcameraang(angle[0], angle[1], angle[2]);
        level->setcamerapos(position.x, position.y, position.z);
    }
    return 1;
}

// Turns the orbit, lets the level work out the follow position from it, then moves the camera
// there by a damped spring (smooth) or at once, and last aims the yaw.
void WGCamera::UpdateFollow(int32_t smooth)
{
    const float dt = frameMilliseconds();
    // An orbit time of 0 means no orbit, -1 an orbit without end, and a positive value the
    // milliseconds left.
    if (m_fOrbitTime != 0.0f) {
        float step = dt;
        if (m_fOrbitTime != -1.0f) {
            // The last step is cut to the time left: with 10 ms left and a 16 ms frame it turns
            // for 10 ms, and the time lands exactly on 0, which stops the orbit.
            if (m_fOrbitTime < step) step = m_fOrbitTime;
            m_fOrbitTime -= step;
        }
        m_vOrbitAngles.x += static_cast<float>(zu_ftoi(m_vOrbitSpeed.x * step));
        m_vOrbitAngles.y += static_cast<float>(zu_ftoi(m_vOrbitSpeed.y * step));
        m_vOrbitAngles.z += static_cast<float>(zu_ftoi(m_vOrbitSpeed.z * step));
    }

    // The level places the follow position and takes the orbit angles as its
    // camera angles; without a level both stay as they were.
    if (zu_base* level = cameraCurrentLevel()) {
        // These go in as the target and come back as the follow position.
        float x = m_vFollowTarget.x, y = m_vFollowTarget.y, z = m_vFollowTarget.z;
        level->setcamerafollow(&x, &y, &z, zu_ftoi(m_vOrbitAngles.x), zu_ftoi(m_vOrbitAngles.y),
                               zu_ftoi(m_vOrbitAngles.z), m_fFollowHeight, m_fFollowDistance);
        m_vFollowPosition = zu_vector3d(x, y, z);
        level->getcameraang(&m_iAngleX, &m_iAngleY, &m_iAngleZ);
    }

    if (smooth) {
        const zu_vector3d e = m_vFollowPosition - m_vPosition;
        // A spring pulling toward the follow position, with a brake on the velocity. The initial
        // values are overdamped (0.1 squared is 0.01, above 4 * 0.001), so the camera settles
        // without swinging past. Raising the stiffness alone above 0.0025 makes it swing.
        const zu_vector3d acceleration = e * m_fFollowStiffness - m_vVelocity * m_fFollowDamping;
        // The velocity is updated before the position uses it; the reverse order would make the
        // spring less stable on long frames.
        m_vVelocity += acceleration * dt;
        m_vPosition += m_vVelocity * dt;
    } else {
        m_vPosition = m_vFollowPosition;
    }

    // Replaces only the yaw, and needs the position just moved; the other two angles stay as the
    // level gave them.
    if (m_bLookAt) m_iAngleY = WGCameraPath_YawTowards(m_vPosition, m_vLookAt);
}

void WGCamera::UpdateConstraint()
{
    const float dt = frameMilliseconds();
    ConstraintDesc& c = m_oConstraint;
    zu_vector3d& q = c.m_vWantedPosition;
    // The position before the move, which a locked axis is put back to in step 3.
    const zu_vector3d p0 = m_vPosition;

    // 1. The wanted position kept within the allowed distance of the anchor.
    if (c.m_bClampDistance) {
        zu_vector3d v = m_vLookAt - q;
        const float length = v.Length();
        v.BetterNormalize();
        if (length < c.m_fMinDistance)
            q = m_vPosition - v * c.m_fMinDistance;
        else if (length > c.m_fMaxDistance)
            q = m_vPosition + v * c.m_fMaxDistance;
    }

    // 2. The move toward it.
    zu_vector3d d = q - m_vPosition;
    // Already at the wanted position there is no direction to normalize.
    if (!d.IsZero()) {
        const float distance = d.Length();
        zu_vector3d direction = d;
        direction.BetterNormalize();
        if (c.m_iMoveMode == kMoveJump) {
            m_vPosition = q;
        } else if (c.m_iMoveMode == kMoveConstant) {
            // Arrives exactly once a single step covers the rest: at speed 10 and 16 ms that is
            // 160 units.
            if (distance <= c.m_fMoveSpeed * dt)
                m_vPosition = q;
            else
                m_vPosition += direction * (c.m_fMoveSpeed * dt);
        } else if (c.m_iMoveMode == kMoveGrowing) {
            if (distance <= c.m_fArrivalDistance) {
                m_vPosition = q;
            } else {
                // The speed grows with the distance: with speeds 10 and 20 and a range of 100, a
                // distance of 50 gives 15, and 100 or more gives 20.
                float speed = c.m_fMoveSpeed + (c.m_fMoveMaxSpeed - c.m_fMoveSpeed) * distance / c.m_fMoveSpeedRange;
                // (A range of 0 gives the highest speed.)
                if (!(speed < c.m_fMoveMaxSpeed)) speed = c.m_fMoveMaxSpeed;
                m_vPosition += direction * (speed * dt);
            }
        }
    }

    // 3. Position limits per axis.
    for (int32_t i = 0; i < 3; ++i) {
        float& value = component(m_vPosition, i);
        const float lo = c.m_aPosAxisLimits[i][0], hi = c.m_aPosAxisLimits[i][1];
        switch (c.m_aPosAxisMode[i]) {
        case kAxisLocked: value = component(p0, i); break;
        case kAxisAtMostMax:
            if (value > hi) value = hi;
            break;
        case kAxisAtLeastMin:
            if (value < lo) value = lo;
            break;
        case kAxisBoth:
            // The minimum is applied second and wins if the limits cross.
            if (value > hi) value = hi;
            if (value < lo) value = lo;
            break;
        default: break;
        }
    }

    // 4. The angles toward the wanted ones.
    int32_t angle[3] = {m_iAngleX, m_iAngleY, m_iAngleZ};
    int64_t diff[3];
    double squares = 0.0;
    for (int32_t i = 0; i < 3; ++i) {
        // Taken in 64 bits, since two int32_t angles can differ by more than an int32_t holds.
        diff[i] = int64_t(c.m_aWantedAngles[i]) - int64_t(angle[i]);
        squares += double(diff[i]) * double(diff[i]);
    }
    const double length = std::sqrt(squares);
    for (int32_t i = 0; i < 3; ++i) {
        // Besides saving work, this guarantees that length is above 0 wherever it divides below.
        if (diff[i] == 0) continue;
        const int32_t wanted = c.m_aWantedAngles[i];
        if (c.m_iAngMoveMode == kMoveJump) {
            angle[i] = wanted;
        } else if (c.m_iAngMoveMode == kMoveGrowing) {
            const int64_t arrival = c.m_iArrivalAngle;
            if (diff[i] * diff[i] <= arrival * arrival) {
                angle[i] = wanted;
            } else {
                const int64_t lowest = c.m_iAngMinSpeed, highest = c.m_iAngMaxSpeed;
                const int64_t range = c.m_iAngSpeedRange;
                // The lowest speed turns toward the wanted angle on either
                // side of it (a range of 0 leaves the lowest speed).
                const int64_t base = diff[i] < 0 ? -lowest : lowest;
                // The second term carries the sign of the difference, as base does: speeds 2 and
                // 10, range 100 and difference -50 give -2 - 4 = -6.
                int64_t speed = base + (range != 0 ? (highest - lowest) * diff[i] / range : 0);
                if (speed > highest) speed = highest;
                if (speed < -highest) speed = -highest;
                angle[i] = zu_wrapadd(angle[i], zu_ftoi(static_cast<float>(speed) * dt));
            }
        } else if (c.m_iAngMoveMode == kMoveConstant) {
            // For differences 30, 40 and 0 the length is 50, so a step of 10 turns the axes by 6,
            // 8 and 0. The arrival test is made per axis.
            const double oneStep = double(c.m_iAngMinSpeed) * double(dt);
            if (double(diff[i]) * double(diff[i]) <= oneStep * oneStep)
                angle[i] = wanted;
            else
                angle[i] = zu_wrapadd(angle[i], zu_dtoi(double(diff[i]) / length * oneStep));
        }
    }

    // 5. Angle limits, on the wanted angles.
    for (int32_t i = 0; i < 3; ++i) {
        // This changes the stored wanted angle after the turn above has used it, so the limit acts
        // from the next Update on.
        int32_t& wanted = c.m_aWantedAngles[i];
        const int32_t lo = c.m_aAngAxisLimits[i][0], hi = c.m_aAngAxisLimits[i][1];
        switch (c.m_aAngAxisMode[i]) {
        case kAxisLocked: wanted = angle[i]; break;
        case kAxisAtMostMax: wanted = clampAngle(wanted, INT32_MIN, hi); break;
        case kAxisAtLeastMin: wanted = clampAngle(wanted, lo, INT32_MAX); break;
        case kAxisBoth:
            if (wanted > hi) wanted = hi;
            if (wanted < lo) wanted = lo;
            break;
        default: break;
        }
    }

    // 6.
    m_iAngleX = angle[0];
    m_iAngleY = angle[1];
    m_iAngleZ = angle[2];
}
