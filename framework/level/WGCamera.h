// WGCamera: the camera of a mini game's level. Each Update computes a
// position and three engine angles by one of five modes (0 fixed, 1 smooth
// follow, 2 rigid follow, 3 path playback, 4 constraint; any other mode
// computes nothing), adds the decaying shake and, in mode 0, the idle sway,
// writes the result into the current mini game's camera fields and sets it on
// the level. WGMiniGame::Install makes one with the initial values below; the
// owner sets the fields and calls Update once a frame.
//
// The time step is the frame time the widgets animate by
// (WGWidget_FrameMilliseconds: zu_sys::gettimer times the application's
// animation time factor). Float to int conversions go through zu_ftoi.
//
// Constraint angle mode 0, farther than one step from the wanted angles,
// turns each angle by its share of the difference vector's length
// (diff / sqrt(S), S the sum of the squared differences, in floating point)
// times the lowest angle speed and the step: a steady turn that jumps when
// within one step, like the position's move mode 0.
#pragma once
#include <cstdint>

#include "WGAlloc.h"
#include "zu_vector.h"

class WGCameraPath;

class WGCamera : public WGAlloc {
public:
    struct ConstraintDesc {
        ConstraintDesc();
        int32_t m_aPosAxisMode[3];
        float m_aPosAxisLimits[3][2];
        float m_fMinDistance;
        float m_fMaxDistance;
        float m_fMoveSpeed;
        float m_fMoveMaxSpeed;
        int32_t m_iMoveMode;
        float m_fMoveSpeedRange;
        int32_t m_aAngAxisMode[3];
        int32_t m_aAngAxisLimits[3][2];
        int32_t m_iAngMinSpeed;
        int32_t m_iAngMaxSpeed;
        int32_t m_iAngMoveMode;
        int32_t m_iAngSpeedRange;
        int32_t m_bClampDistance;
        zu_vector3d m_vWantedPosition;
        int32_t m_aWantedAngles[3];
        float m_fArrivalDistance;
        int32_t m_iArrivalAngle;
    };

    WGCamera();

    // One step of the camera; always 1.
    int32_t Update();
    void UpdateFollow(int32_t smooth);
    void UpdateConstraint();

    // Fields, in declared order.
    float m_fShakeAmplitude;
    float m_fShakePhase;
    int32_t m_bShake;
    float m_fShakeDamping;
    float m_fShakeFrequency;
    zu_vector3d m_vVelocity;
    int32_t m_iMode;
    zu_vector3d m_vPosition;
    zu_vector3d m_vFollowTarget;
    zu_vector3d m_vFollowPosition;
    zu_vector3d m_vLookAt;
    int32_t m_iAngleX;
    int32_t m_iAngleY;
    int32_t m_iAngleZ;
    zu_vector3d m_vOrbitAngles;
    zu_vector3d m_vOrbitSpeed;
    float m_fFollowHeight;
    float m_fFollowDistance;
    float m_fOrbitTime;
    int32_t m_bLookAt;
    int32_t m_bSway;
    float m_fSwayTime;
    int32_t m_iModeAfterPath;
    WGCameraPath* m_pPath;
    ConstraintDesc m_oConstraint;
    float m_fFollowDamping;
    float m_fFollowStiffness;
};
