/*
 * Builds curves and keeps the copies that evaluation reads in step with the lists. AddPoint stores
 * a point in the list and in the segment's own array, then tells the chain, if there is one,
 * through SetFlatPoint. AddSegment links a segment to the chain, copies its points into the flat
 * block and prepares it. Both paths end in KeepCubics, which decides whether the prepared segments
 * may be used, so a segment can be filled before or after it joins a chain.
 */
#include "WGBezierCubik.h"

template <class T>
WGBezier<T>::WGBezier() : m_iPointCount(0), m_pChain(nullptr), m_iChainIndex(0)
{
    m_pPoints = new zu_xarraytemplate<T>();
}

template <class T>
WGBezier<T>::~WGBezier()
{
    if (m_pPoints) m_pPoints->free();
    m_pPoints = nullptr;
    m_iPointCount = 0;
}

template <class T>
int32_t WGBezier<T>::AddPoint(const T& point)
{
    if (!m_pPoints || m_iPointCount >= kWGBezierMaxPoints) return 0;
    const int32_t before = m_pPoints->getnbcell();
    m_pPoints->add(point);
    // The copy follows the list (a cell the list could not make is in
    // neither); the answer stays 1 as it always was.
    if (m_pPoints->getnbcell() != before) {
        m_aPoints[m_iPointCount++] = point;
        if (m_pChain) m_pChain->SetFlatPoint(m_iChainIndex, m_iPointCount - 1, point);
    }
    return 1;
}

template <class T>
int32_t WGBezier<T>::GetPointCount() const
{
    return m_iPointCount;
}

template <class T>
T WGBezier<T>::GetPoint(int32_t i) const
{
    return PointOrZero(i);
}

template <class T>
WGBezierCubik<T>::WGBezierCubik()
    : m_bLinear(0), m_iSegmentCount(0), m_iCubicCount(0), m_bFlatValid(1), m_pCubics(nullptr), m_pPrepared(nullptr),
      m_ppSegments(nullptr), m_pFlat(nullptr)
{
    m_pSegments = new zu_xarraytemplate<WGBezier<T>*>();
    m_pFlatPoints = new zu_xarraytemplate<T>();
    m_pPreparedList = new zu_xarraytemplate<typename WGBezierPoint<T>::Prepared>();
}

template <class T>
WGBezierCubik<T>::~WGBezierCubik()
{
    if (!m_pSegments) return;
    // m_ppSegments points into the list's cells, so the segments are deleted before the list is
    // freed.
    for (int32_t i = 0; i < m_iSegmentCount; ++i) delete m_ppSegments[i];
    m_pSegments->free();
    m_pSegments = nullptr;
    m_ppSegments = nullptr;
    m_iSegmentCount = 0;
    m_pFlatPoints->free();
    m_pFlatPoints = nullptr;
    m_pFlat = nullptr;
    m_pPreparedList->free();
    m_pPreparedList = nullptr;
    m_pPrepared = nullptr;
    m_pCubics = nullptr;
}

// Add a segment once and to one chain only: it has room for a single chain pointer, and a chain
// deletes what it holds. If the list has no room, the caller still owns the segment.
template <class T>
void WGBezierCubik<T>::AddSegment(WGBezier<T>* segment)
{
    if (!m_pSegments || !segment) return;
    m_pSegments->add(segment);
    // The list may have moved its cells.
    m_ppSegments = static_cast<WGBezier<T>* const*>(zu_xarray_getptrcell(m_pSegments->ptr));
    const int32_t before = m_iSegmentCount;
    m_iSegmentCount = m_pSegments->getnbcell();
    if (m_iSegmentCount == before) return;  // the list had no room
    segment->m_pChain = this;
    segment->m_iChainIndex = m_iSegmentCount - 1;
    // Four cells are added even for a shorter segment, so segment s starts at cell 4 * s: point 1
    // of segment 2 is cell 9.
    for (int32_t i = 0; i < kWGBezierMaxPoints; ++i) m_pFlatPoints->add(segment->PointOrZero(i));
    if (m_pFlatPoints->getnbcell() != kWGBezierMaxPoints * m_iSegmentCount) m_bFlatValid = 0;
    m_pFlat = static_cast<T*>(zu_xarray_getptrcell(m_pFlatPoints->ptr));
    typename WGBezierPoint<T>::Prepared prepared;
    const T points[kWGBezierMaxPoints] = {segment->PointOrZero(0), segment->PointOrZero(1), segment->PointOrZero(2),
                                          segment->PointOrZero(3)};
    WGBezierPoint<T>::Prepare(&prepared, points);
    m_pPreparedList->add(prepared);
    if (m_pPreparedList->getnbcell() != m_iSegmentCount) m_bFlatValid = 0;
    m_pPrepared = static_cast<typename WGBezierPoint<T>::Prepared*>(zu_xarray_getptrcell(m_pPreparedList->ptr));
    if (segment->m_iPointCount == kWGBezierMaxPoints) ++m_iCubicCount;
    // Has to follow the refresh of m_pPrepared, because m_pCubics may still point at cells the
    // list has moved.
    KeepCubics();
}

template <class T>
void WGBezierCubik<T>::SetFlatPoint(int32_t s, int32_t i, const T& point)
{
    if (s < 0 || s >= m_iSegmentCount || i < 0 || i >= kWGBezierMaxPoints) return;
    if (m_bFlatValid && m_pFlat) {
        m_pFlat[kWGBezierMaxPoints * s + i] = point;
        // The whole segment is prepared again because a middle point enters two differences, one
        // on each side.
        if (m_pPrepared) WGBezierPoint<T>::Prepare(&m_pPrepared[s], m_pFlat + kWGBezierMaxPoints * s);
    }
    // AddPoint only appends, so index 3 arrives once, when the segment gets its fourth point.
    // Segments that join with four points are counted in AddSegment instead.
    if (i == kWGBezierMaxPoints - 1) ++m_iCubicCount;
    KeepCubics();
}

// The header declares these six as extern, so their code must be instantiated here. A new point
// type needs its lines in both places and a WGBezierPoint specialisation.
template class WGBezier<zu_vector3d>;
template class WGBezier<zu_vector2d>;
template class WGBezier<Color>;
template class WGBezierCubik<zu_vector3d>;
template class WGBezierCubik<zu_vector2d>;
template class WGBezierCubik<Color>;
