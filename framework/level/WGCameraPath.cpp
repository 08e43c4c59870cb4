#include "WGCameraPath.h"

#include <cmath>

#include "WGUtils.h"
#include "zu_numeric.h"

namespace {

// A step of the parameter this large no longer changes by a whole segment.
constexpr float kLargestStep = 16777216.0f;

bool validIndex(const WGCameraPath& p, int32_t i) { return i >= 0 && i < p.m_iPointCount; }

// Point and segment references and the inner control points from the two
// indices; 0 when the path has no points or an index is outside them.
int32_t followIndices(WGCameraPath& p)
{
    if (!p.m_pPoints || !validIndex(p, p.m_iCurrent) || !validIndex(p, p.m_iNext)) return 0;
    p.m_pCurrentPoint = &p.m_pPoints[p.m_iCurrent];
    p.m_pNextPoint = &p.m_pPoints[p.m_iNext];
    p.m_pCurrentSegment = p.m_pSegments ? &p.m_pSegments[p.m_iCurrent] : nullptr;
    p.m_pNextSegment = p.m_pSegments ? &p.m_pSegments[p.m_iNext] : nullptr;
    p.m_vControl1 = p.m_pCurrentPoint->m_vPosition;
    if (p.m_pCurrentSegment) p.m_vControl1 += p.m_pCurrentSegment->m_vOutTangent;
    p.m_vControl2 = p.m_pNextPoint->m_vPosition;
    if (p.m_pNextSegment) p.m_vControl2 += p.m_pNextSegment->m_vInTangent;
    return 1;
}

}  // namespace

int32_t WGCameraPath::ComputeStep(float dt)
{
    if (!m_bActive) return 0;
    // A path just started has its references set from its indices.
    if ((!m_pCurrentPoint || !m_pNextPoint) && !followIndices(*this)) return 0;

    // A segment without a usable duration, or a step that does not stay
    // finite, ends at once.
    const float duration = m_pCurrentSegment && m_pCurrentSegment->m_pDuration ? *m_pCurrentSegment->m_pDuration : 0.0f;
    const float step = duration > 0.0f ? dt * m_fSpeed / duration : 0.0f;
    if (duration > 0.0f && std::isfinite(step))
        m_fT += step;
    else if (!(m_fT >= 1.0f))
        m_fT = 1.0f;
    if (m_fT >= 1.0f && !AdvanceToNextPoint()) return 0;

    const float t = m_fT;
    const float s = 1.0f - t;
    m_vPosition = m_pCurrentPoint->m_vPosition * (s * s * s) + m_vControl1 * (3.0f * t * s * s) +
                  m_vControl2 * (3.0f * t * t * s) + m_pNextPoint->m_vPosition * (t * t * t);

    if (!m_pLookAt) {
        m_vAngles += m_vAngularSpeed * (dt * m_fSpeed);
        // Ease the angular speed toward the one that reaches the next point's
        // angles at the end of the segment; without an angle time there is
        // no such speed and it stays as it is.
        const float angleTime = m_pCurrentSegment ? m_pCurrentSegment->m_fAngleTime : 0.0f;
        const float r = (1.0f - t) * angleTime;
        if (t < 0.99f && r > 0.0f) {
            float* angle[3] = {&m_vAngles.x, &m_vAngles.y, &m_vAngles.z};
            float* speed[3] = {&m_vAngularSpeed.x, &m_vAngularSpeed.y, &m_vAngularSpeed.z};
            for (int32_t i = 0; i < 3; ++i) {
                const int32_t d = WGUtils::SmallestAngleBetween2Angles(zu_ftoi(*angle[i]), m_pNextPoint->m_iAngles[i]);
                *speed[i] += (static_cast<float>(d) / r - *speed[i]) * (t * t);
            }
        }
    } else {
        m_vAngles.y = static_cast<float>(WGCameraPath_YawTowards(m_vPosition, *m_pLookAt));
    }
    return 1;
}

int32_t WGCameraPath::AdvanceToNextPoint()
{
    if (m_iPointCount <= 0 || !m_pPoints) return 0;
    // A parameter so large that taking a segment off leaves it unchanged
    // (or NaN) passes the current segment only.
    if (!(m_fT < kLargestStep)) m_fT = 1.0f;
    // Whole laps of a looping path lead back to the same segment.
    const float lap = static_cast<float>(m_iPointCount);
    if (m_bLoop && m_fT >= 1.0f + lap) m_fT -= lap * std::floor((m_fT - 1.0f) / lap);
    while (m_fT >= 1.0f) {
        m_iCurrent = m_iNext;
        m_fT -= 1.0f;
        m_iNext += 1;
        if (m_iNext >= m_iPointCount) {
            if (!m_bLoop) return 0;
            m_iNext = 0;
        }
    }
    return followIndices(*this);
}

// The horizontal direction from one point to another as an engine yaw.
int32_t WGCameraPath_YawTowards(const zu_vector3d& from, const zu_vector3d& to)
{
    zu_vector3d d = to - from;
    d.y = 0.0f;
    d.BetterNormalize();
    return WGUtils::ComputeYawAngle(d.x, d.z);
}
