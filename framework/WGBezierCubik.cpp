/*
 * Evaluates chains of Bezier segments for positions, sizes and colours. The chain turns its
 * parameter into a segment index and a local parameter, and the segment blends its control points
 * down to one. Point arithmetic comes from WGBezierPoint, so the same code serves the three point
 * types.
 */
#include "WGBezierCubik.h"

#include <cmath>

template <class T>
WGBezier<T>::WGBezier()
{
    m_pPoints = new zu_xarraytemplate<T>();
}

template <class T>
WGBezier<T>::~WGBezier()
{
    if (m_pPoints) m_pPoints->free();
    m_pPoints = nullptr;
}

template <class T>
int32_t WGBezier<T>::AddPoint(const T& point)
{
    if (!m_pPoints || m_pPoints->getnbcell() >= kWGBezierMaxPoints) return 0;
    m_pPoints->add(point);
    return 1;
}

template <class T>
int32_t WGBezier<T>::GetPointCount() const
{
    return m_pPoints ? m_pPoints->getnbcell() : 0;
}

template <class T>
T WGBezier<T>::GetPoint(int32_t i) const
{
    if (!m_pPoints || i < 0 || i >= m_pPoints->getnbcell()) return WGBezierPoint<T>::Zero();
    T* cell = (*m_pPoints)[i];
    return cell ? *cell : WGBezierPoint<T>::Zero();
}

// Works on a copy, so the control points stay unchanged. Going up through i is needed because each
// step reads p[i + 1] before it is overwritten. For one component with points 0, 0, 10, 10 and u
// 0.5, the passes give 0, 5, 10, then 2.5, 7.5, then 5.
template <class T>
T WGBezier<T>::CalculatePosition(float u, T* work) const
{
    T local[kWGBezierMaxPoints];
    T* p = work ? work : local;
    int32_t n = GetPointCount();
    if (n > kWGBezierMaxPoints) n = kWGBezierMaxPoints;
    if (n == 0) return WGBezierPoint<T>::Zero();
    for (int32_t i = 0; i < n; ++i) p[i] = GetPoint(i);
    // De Casteljau: each pass replaces point i by the step towards point
    // i + 1 and drops the last point.
    for (; n > 1; --n)
        for (int32_t i = 0; i + 1 < n; ++i) p[i] = WGBezierPoint<T>::Step(p[i], p[i + 1], u);
    return p[0];
}

template <class T>
WGBezierCubik<T>::WGBezierCubik() : m_bLinear(0)
{
    m_pSegments = new zu_xarraytemplate<WGBezier<T>*>();
}

template <class T>
WGBezierCubik<T>::~WGBezierCubik()
{
    if (!m_pSegments) return;
    // The list holds only pointers, so the segments are deleted before it is freed.
    for (int32_t i = 0; i < m_pSegments->getnbcell(); ++i) delete GetSegment(i);
    m_pSegments->free();
    m_pSegments = nullptr;
}

template <class T>
void WGBezierCubik<T>::AddSegment(WGBezier<T>* segment)
{
    if (m_pSegments && segment) m_pSegments->add(segment);
}

template <class T>
int32_t WGBezierCubik<T>::GetSegmentCount() const
{
    return m_pSegments ? m_pSegments->getnbcell() : 0;
}

template <class T>
WGBezier<T>* WGBezierCubik<T>::GetSegment(int32_t i) const
{
    if (!m_pSegments || i < 0 || i >= m_pSegments->getnbcell()) return nullptr;
    WGBezier<T>** cell = (*m_pSegments)[i];
    return cell ? *cell : nullptr;
}

template <class T>
int32_t WGBezierCubik<T>::GetElementCount() const
{
    return 4 * GetSegmentCount();
}

template <class T>
T WGBezierCubik<T>::CalculatePosition(float t) const
{
    const int32_t n = GetSegmentCount();
    if (n == 0) return WGBezierPoint<T>::Zero();
    const float count = static_cast<float>(n);
    int32_t k;
    if (t < 1.0f) {
        const float f = std::floor(t * count);
        // Below 0 the first segment extrapolates; rounding never passes the
        // last segment.
        k = f < 0.0f ? 0 : (f >= count ? n - 1 : static_cast<int32_t>(f));
    } else {
        // 1.0, above, or not a number: the end of the last segment.
        k = n - 1;
        t = 1.0f;
    }
    // With 4 segments, t 0.6 gives k 2 and u (0.6 - 0.5) x 4 = 0.4; t 1 gives k 3 and u 1; t -0.25
    // gives k 0 and u -1.
    const float u = (t - static_cast<float>(k) / count) * count;
    const WGBezier<T>* segment = GetSegment(k);
    if (!segment) return WGBezierPoint<T>::Zero();
    if (m_bLinear) {
        // A segment of 2 points uses points 0 and 1. An empty one has last -1, for which GetPoint
        // answers the zero point.
        const int32_t last = segment->GetPointCount() - 1;
        return WGBezierPoint<T>::Step(segment->GetPoint(0), segment->GetPoint(last < 3 ? last : 3), u);
    }
    return segment->CalculatePosition(u, nullptr);
}

// The template bodies are in this source file, so another point type needs its own instantiation
// here as well as a WGBezierPoint specialisation.
template class WGBezier<zu_vector3d>;
template class WGBezier<zu_vector2d>;
template class WGBezier<Color>;
template class WGBezierCubik<zu_vector3d>;
template class WGBezierCubik<zu_vector2d>;
template class WGBezierCubik<Color>;
