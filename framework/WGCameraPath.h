// STAND-IN: WGCameraPath, the cubic path a camera plays back in its path
// mode. Now it holds its fields only: ComputeStep answers 0 (not playing) and
// AdvanceToNextPoint 0 (no next point), so a camera given a path goes back to
// its mode-after-path at once.
#pragma once
#include <cstdint>

#include "WGAlloc.h"
#include "zu_vector.h"

class WGCameraPath : public WGAlloc {
public:
    // A point: position, angles and one further word.
    struct Point {
        zu_vector3d m_vPosition;
        int32_t m_iAngles[3];
        int32_t m_iWord;
    };
    // A segment: tangents, the angle time (ms) and its duration (ms).
    struct Segment {
        zu_vector3d m_vInTangent;
        zu_vector3d m_vOutTangent;
        float m_fAngleTime;
        float* m_pDuration;
    };

    // 1 while the path plays, 0 when it is not active or has ended.
    int32_t ComputeStep(float dt);
    // 0 when the last point is passed and the path does not loop.
    int32_t AdvanceToNextPoint();

    Point* m_pPoints;
    int32_t m_iPointCount;
    int32_t m_bLoop;
    float m_fT;
    int32_t m_bActive;
    Point* m_pCurrentPoint;
    Segment* m_pCurrentSegment;
    Point* m_pNextPoint;
    Segment* m_pNextSegment;
    Segment* m_pSegments;
    zu_vector3d m_vPosition;
    zu_vector3d m_vAngles;
    zu_vector3d m_vAngularSpeed;
    float m_fSpeed;
    int32_t m_iCurrent;
    int32_t m_iNext;
    int32_t m_iFov;
    zu_vector3d* m_pLookAt;
    zu_vector3d m_vControl1;
    zu_vector3d m_vControl2;
};
