// WGCameraPath: a chain of cubic segments between points that a camera
// plays back in its path mode. The owner fills the points, the segments
// (tangents, angle time and a reference to the duration in milliseconds),
// the indices of the first segment (m_iCurrent, m_iNext), the speed, and
// sets m_bActive; the point and segment references follow the indices.
//
// A segment whose duration is 0, negative, NaN or missing, or a step that
// does not stay finite, ends at once. A step that passes many segments skips
// whole laps of a looping path before walking the rest, so no step ever
// loops for long. Indices outside the points end the playback.
#pragma once
#include <cstdint>

#include "WGAlloc.h"
#include "zu_vector.h"

class WGCameraPath : public WGAlloc {
public:
    // A point: position, angles and one further word.
    struct Point {
        zu_vector3d m_vPosition;
        int32_t m_iAngles[3] = {0, 0, 0};
        int32_t m_iWord = 0;
    };
    // A segment: tangents, the angle time (ms) and its duration (ms).
    struct Segment {
        zu_vector3d m_vInTangent;
        zu_vector3d m_vOutTangent;
        float m_fAngleTime = 0.0f;
        float* m_pDuration = nullptr;
    };

    // 1 while the path plays, 0 when it is not active or has ended.
    int32_t ComputeStep(float dt);
    // 0 when the last point is passed and the path does not loop.
    int32_t AdvanceToNextPoint();

    Point* m_pPoints = nullptr;
    int32_t m_iPointCount = 0;
    int32_t m_bLoop = 0;
    float m_fT = 0.0f;
    int32_t m_bActive = 0;
    Point* m_pCurrentPoint = nullptr;
    Segment* m_pCurrentSegment = nullptr;
    Point* m_pNextPoint = nullptr;
    Segment* m_pNextSegment = nullptr;
    Segment* m_pSegments = nullptr;
    zu_vector3d m_vPosition;
    zu_vector3d m_vAngles;
    zu_vector3d m_vAngularSpeed;
    float m_fSpeed = 0.0f;
    int32_t m_iCurrent = 0;
    int32_t m_iNext = 0;
    int32_t m_iFov = 0;
    zu_vector3d* m_pLookAt = nullptr;
    zu_vector3d m_vControl1;
    zu_vector3d m_vControl2;
};

// The horizontal direction from one point to another as an engine yaw (the
// camera's and the path's look-at).
int32_t WGCameraPath_YawTowards(const zu_vector3d& from, const zu_vector3d& to);
