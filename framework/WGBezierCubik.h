// Chains of cubic Bezier segments over positions (zu_vector3d), sizes
// (zu_vector2d) and colours (Color), as the widget controller reads them from
// a screen file.
//
// A WGBezier is one segment: its control points (four from a file). A
// WGBezierCubik is the chain; a parameter t from 0 to 1 picks segment
// floor(t x n) of n and the local parameter inside it, and t at or above 1
// is the end point of the last segment.
//
// A segment is evaluated by de Casteljau's construction, in single
// precision: each step replaces point i by point i + (point i+1 - point i) x u.
// For colours every component of (point i+1 - point i) x u is truncated
// toward zero at every step, so a chain of colours gives the same integer
// steps on every platform.
//
// Decisions of this module:
// - Evaluation allocates nothing: the construction runs in a buffer of
//   kWGBezierMaxPoints points on the stack (or the caller's own buffer), and
//   a segment holds at most that many points (AddPoint refuses more).
// - Destroying a chain destroys its segments.
#pragma once
#include <cstdint>

#include "WGAlloc.h"
#include "WGColor.h"
#include "zu_vector.h"
#include "zu_xarray.h"

// The control points of one cubic segment.
inline constexpr int32_t kWGBezierMaxPoints = 4;

// Point arithmetic of the curves: the zero point and one construction step.
template <class T>
struct WGBezierPoint;

template <>
struct WGBezierPoint<zu_vector3d> {
    static zu_vector3d Zero() { return zu_vector3d(0.0f, 0.0f, 0.0f); }
    static zu_vector3d Step(const zu_vector3d& a, const zu_vector3d& b, float u)
    {
        return zu_vector3d(a.x + (b.x - a.x) * u, a.y + (b.y - a.y) * u, a.z + (b.z - a.z) * u);
    }
};

template <>
struct WGBezierPoint<zu_vector2d> {
    static zu_vector2d Zero() { return zu_vector2d(0.0f, 0.0f); }
    static zu_vector2d Step(const zu_vector2d& a, const zu_vector2d& b, float u)
    {
        return zu_vector2d(a.x + (b.x - a.x) * u, a.y + (b.y - a.y) * u);
    }
};

template <>
struct WGBezierPoint<Color> {
    static Color Zero() { return Color{0, 0, 0, 0}; }
    // The difference times u is truncated toward zero per component.
    static int32_t Channel(int32_t a, int32_t b, float u)
    {
        return a + static_cast<int32_t>(static_cast<float>(b - a) * u);
    }
    static Color Step(const Color& a, const Color& b, float u)
    {
        return Color{Channel(a.red, b.red, u), Channel(a.green, b.green, u), Channel(a.blue, b.blue, u),
                     Channel(a.alpha, b.alpha, u)};
    }
};

template <class T>
class WGBezier : public WGAlloc {
public:
    WGBezier();
    ~WGBezier();

    // Appends a control point; 0 (and nothing added) once the segment holds
    // kWGBezierMaxPoints points.
    int32_t AddPoint(const T& point);
    int32_t GetPointCount() const;
    // Point i, or the zero point when i is out of range.
    T GetPoint(int32_t i) const;

    // The point at u. With work null the construction runs in a buffer on
    // the stack; otherwise work must hold kWGBezierMaxPoints points and is
    // overwritten. No point gives the zero point, one point that point.
    T CalculatePosition(float u, T* work) const;

    // Fields, in declared order.
    zu_xarraytemplate<T>* m_pPoints;
};

template <class T>
class WGBezierCubik : public WGAlloc {
public:
    WGBezierCubik();
    ~WGBezierCubik();

    // Appends a segment, which the chain then owns.
    void AddSegment(WGBezier<T>* segment);
    int32_t GetSegmentCount() const;
    WGBezier<T>* GetSegment(int32_t i) const;
    // 4 x the number of segments.
    int32_t GetElementCount() const;

    // The chain at t: the zero point without segments. With m_bLinear set,
    // each segment is the straight line from its first to its last point.
    T CalculatePosition(float t) const;

    // Fields, in declared order.
    zu_xarraytemplate<WGBezier<T>*>* m_pSegments;
    int32_t m_bLinear;
};

extern template class WGBezier<zu_vector3d>;
extern template class WGBezier<zu_vector2d>;
extern template class WGBezier<Color>;
extern template class WGBezierCubik<zu_vector3d>;
extern template class WGBezierCubik<zu_vector2d>;
extern template class WGBezierCubik<Color>;
