/*
 * Holds a camera's position, angles and tuning values, and publishes the first two to the running
 * mini game. Update is the step that does so: it copies them to the game's camera fields and, when
 * the game has a level, to that level as well. The follow and constraint steps leave the camera as
 * it is.
 */
#include "WGCamera.h"

#include "WGMiniGame.h"
#include "zu_base_facade.h"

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

// The fixed mode's common steps: the position and the angles go into the
// mini game's camera fields and onto its level.
int32_t WGCamera::Update()
{
    WGMiniGame* game = g_pMiniGame;
    // With the debug view on, the game's camera fields keep what they hold. The answer is 1 here
    // too, so it does not tell whether anything was published.
    if (!game || game->m_bDebugView) return 1;
    game->m_vCameraPosition = m_vPosition;
    game->m_iCameraAngle[0] = m_iAngleX;
    game->m_iCameraAngle[1] = m_iAngleY;
    game->m_iCameraAngle[2] = m_iAngleZ;
    if (game->m_pBase) {
        game->m_pBase->setcameraang(m_iAngleX, m_iAngleY, m_iAngleZ);
        game->m_pBase->setcamerapos(m_vPosition.x, m_vPosition.y, m_vPosition.z);
    }
    return 1;
}

void WGCamera::UpdateFollow(int32_t) {}
void WGCamera::UpdateConstraint() {}
