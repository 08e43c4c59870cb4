/*
 * Moves a mouth by blending the custom matrices of two scene objects between a From and a To pose.
 * InitScn has to find both objects before Update does anything; Update then advances one blend
 * shared by both sides and, on the call after it fills, lets NewTarget set the next pair of poses.
 * The voice callbacks only switch a flag that NewTarget reads, so a change shows after the blend
 * under way has finished. The destructor frees the matrices and the quaternion, but not the scene
 * objects.
 */
#include "QVLipSynch.h"

#include "QVDiscNames.h"
#include "WGContext.h"
#include "WGEntity.h"
#include "WGUtils.h"
#include "zu_math.h"
#include "zu_model_facade.h"
#include "zu_numeric.h"
#include "zu_obj3d_facade.h"
#include "zu_scn3d_facade.h"
#include "zu_skin_facade.h"
#include "zu_sys.h"

namespace {

// How the mouth's scene applies the custom matrices: multiplied with the
// animation's.
constexpr int32_t kQVLipCustomMultiply = 64;
// A draw's range, both ends included.
constexpr int32_t kQVLipDrawMax = 256;

// Degrees to engine angle units, cut toward zero.
int32_t qvlipAngle(float degrees)
{
    // ANG_2PI is a full turn, so 90 degrees gives a quarter of it.
    return zu_ftoi(degrees * float(WGUtils::ANG_2PI) / 360.0f);
}

// The level-0 scene's object of the name, given an identity custom matrix;
// null when missing.
zu_obj3d* qvlipBind(zu_scn3d* scene, const char* name)
{
    zu_obj3d* object = scene->getnamedobj3d(name);
    if (!object) return nullptr;
    object->insertcustommatrix();
    zu_math::matrixsetidentity(object->getcustommatrix());
    return object;
}

}  // namespace

QVLipSynch::QVLipSynch()
    : m_pMouthLeft(nullptr), m_pLeftFrom(zu_math::matrixnew()), m_pLeftTo(zu_math::matrixnew()),
      m_pMouthRight(nullptr), m_pRightFrom(zu_math::matrixnew()), m_pRightTo(zu_math::matrixnew()), m_fBlend(0.0f),
      m_bSpeaking(0), m_pTargetLeft(zu_math::matrixnew()), m_pTargetRight(zu_math::matrixnew()),
      m_pQuat(zu_math::quaternnew())
{
}

QVLipSynch::~QVLipSynch()
{
    for (zu_tmatrix* m : {m_pLeftFrom, m_pLeftTo, m_pRightFrom, m_pRightTo, m_pTargetLeft, m_pTargetRight})
        zu_math::matrixfree(m);
    zu_math::quaternfree(m_pQuat);
}

void QVLipSynch::SoundVoiceBegin() { m_bSpeaking = 1; }

void QVLipSynch::SoundVoiceEnd() { m_bSpeaking = 0; }

int32_t QVLipSynch::InitScn(WGEntity* entity)
{
    // A failed bind leaves no object from an earlier one.
    m_pMouthLeft = nullptr;
    m_pMouthRight = nullptr;
    zu_skin* skin = entity && entity->m_pModel ? entity->m_pModel->getskin() : nullptr;
    zu_scn3d* scene = skin ? skin->getscn3d(0) : nullptr;
    if (!scene) return 0;
    scene->setcustommatrixtype(kQVLipCustomMultiply);
    zu_obj3d* left = qvlipBind(scene, QVDisc::kMouthAnchors[0]);
    if (!left) return 0;
    zu_obj3d* right = qvlipBind(scene, QVDisc::kMouthAnchors[1]);
    if (!right) return 0;
    // Stored only once both are found: with one missing, both members stay null and Update stays
    // idle, though the left object may already hold its identity matrix.
    m_pMouthLeft = left;
    m_pMouthRight = right;
    // The blend starts from the rest pose the objects were just given and
    // stays there until the next target.
    for (zu_tmatrix* m : {m_pLeftFrom, m_pLeftTo, m_pRightFrom, m_pRightTo}) zu_math::matrixsetidentity(m);
    m_fBlend = 0.0f;
    return 1;
}

int32_t QVLipSynch::Update()
{
    if (!m_pMouthLeft || !m_pMouthRight) return 1;
    // This call only picks the target; the objects keep their pose until the next one. At speed 1,
    // frames of 16 ms give 0.4, 0.8, then 1.0, and the fourth call lands here.
    if (m_fBlend >= 1.0f) return NewTarget();
    m_fBlend += kBlendPerMs * float(zu_sys::gettimer()) * WGContext_GetGameSpeed();
    // Keeps the interpolation from running past the To pose; the surplus time is dropped.
    if (m_fBlend > 1.0f) m_fBlend = 1.0f;
    zu_math::matrixinterpol(m_pLeftFrom, m_pLeftTo, m_pMouthLeft->getcustommatrix(), m_fBlend);
    zu_math::matrixinterpol(m_pRightFrom, m_pRightTo, m_pMouthRight->getcustommatrix(), m_fBlend);
    return 1;
}

// Draws of 128 each give -2.5, -5 and 0 degrees on the left and -2.5 on the right.
void QVLipSynch::TargetAngles(int32_t r1, int32_t r2, int32_t r3, int32_t left[3], int32_t* rightY)
{
    const float range = float(kQVLipDrawMax);
    const float second = -10.0f + 10.0f * float(r2) / range;
    left[0] = qvlipAngle(-5.0f + 5.0f * float(r1) / range);
    left[1] = qvlipAngle(second);
    left[2] = qvlipAngle(-10.0f + 20.0f * float(r3) / range);
    *rightY = qvlipAngle(second / 2.0f);
}

int32_t QVLipSynch::NewTarget()
{
    if (m_bSpeaking) {
        // Separate statements fix the order of the draws, which function arguments would not.
        const int32_t r1 = zu_sys::getsegmentrandom(0, kQVLipDrawMax);
        const int32_t r2 = zu_sys::getsegmentrandom(0, kQVLipDrawMax);
        const int32_t r3 = zu_sys::getsegmentrandom(0, kQVLipDrawMax);
        int32_t left[3];
        int32_t rightY = 0;
        TargetAngles(r1, r2, r3, left, &rightY);
        zu_math::angletoquatern(m_pQuat, left[0], left[1], left[2]);
        // Must precede the right side's angles, which overwrite the same quaternion.
        zu_math::quaterntomatrix(m_pQuat, m_pTargetLeft);
        zu_math::angletoquatern(m_pQuat, 0, rightY, 0);
        zu_math::quaterntomatrix(m_pQuat, m_pTargetRight);
    } else {
        zu_math::matrixsetidentity(m_pTargetLeft);
        zu_math::matrixsetidentity(m_pTargetRight);
    }
    zu_math::matrixcopy(m_pTargetLeft, m_pLeftTo);
    zu_math::matrixcopy(m_pTargetRight, m_pRightTo);
    // Starting from the matrix the object holds now avoids a jump.
    if (m_pMouthLeft) zu_math::matrixcopy(m_pMouthLeft->getcustommatrix(), m_pLeftFrom);
    if (m_pMouthRight) zu_math::matrixcopy(m_pMouthRight->getcustommatrix(), m_pRightFrom);
    m_fBlend = 0.0f;
    return 1;
}
