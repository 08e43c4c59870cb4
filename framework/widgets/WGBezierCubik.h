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
// - Points come in through AddPoint and segments through AddSegment only:
//   besides the lists (m_pPoints, m_pSegments) each keeps what the
//   evaluation reads without a call into the list (a segment a copy of its
//   points, a chain the address and count of its segment cells and all its
//   segments' points in one block, each segment also made ready for the
//   construction with its first pass's differences, which AddPoint keeps up
//   to date for a segment already in a chain), so that a controller update
//   spends its time on the curves themselves.
#pragma once
#include <cmath>
#include <cstdint>

#include "WGAlloc.h"
#include "WGColor.h"
#include "zu_vector.h"
#include "zu_xarray.h"

// The control points of one cubic segment.
inline constexpr int32_t kWGBezierMaxPoints = 4;

// Four single-precision or int lanes: a cubic's construction runs on all
// components of a point at once, each lane doing exactly the scalar step's
// operations (no contraction: the build turns it off), so the results are
// those of the step below, component by component.
typedef float WGBezierLanes __attribute__((vector_size(16)));
typedef int32_t WGBezierIntLanes __attribute__((vector_size(16)));

inline WGBezierLanes WGBezier_StepLanes(WGBezierLanes a, WGBezierLanes b, WGBezierLanes u) { return a + (b - a) * u; }

// The three passes of a cubic's construction on four points' lanes.
inline WGBezierLanes WGBezier_CubicLanes(WGBezierLanes p0, WGBezierLanes p1, WGBezierLanes p2, WGBezierLanes p3,
                                         float t)
{
    const WGBezierLanes u = {t, t, t, t};
    const WGBezierLanes b0 = WGBezier_StepLanes(p0, p1, u), b1 = WGBezier_StepLanes(p1, p2, u),
                        b2 = WGBezier_StepLanes(p2, p3, u);
    const WGBezierLanes c0 = WGBezier_StepLanes(b0, b1, u), c1 = WGBezier_StepLanes(b1, b2, u);
    return WGBezier_StepLanes(c0, c1, u);
}

// Colours: the difference, converted, times u, truncated toward zero, added.
inline WGBezierIntLanes WGBezier_StepColorLanes(WGBezierIntLanes a, WGBezierIntLanes b, WGBezierLanes u)
{
    return a + __builtin_convertvector(__builtin_convertvector(b - a, WGBezierLanes) * u, WGBezierIntLanes);
}

// A cubic segment made ready for the construction: its first three points
// as lanes and the differences of its first pass (point i+1 - point i,
// converted for colours), worked out once when the points are set, so that
// an evaluation loads them whole and runs the first pass as multiply and
// add. The same operations on the same values as the construction's steps:
// the results are the same bits. Kept as plain arrays (the table holding
// them need not align them), loaded without alignment.
struct WGBezierPreparedLanes {
    float p[3][4];
    float d[3][4];
};
struct WGBezierPreparedIntLanes {
    int32_t p[3][4];
    float d[3][4];
};
// A segment of two components keeps its two lanes only (half the bytes an
// evaluation reads); it is evaluated on four lanes, the last two unused.
struct WGBezierPreparedPairLanes {
    float p[3][2];
    float d[3][2];
};

inline WGBezierLanes WGBezier_LoadLanes(const float* a)
{
    WGBezierLanes r;
    __builtin_memcpy(&r, a, sizeof r);
    return r;
}
inline WGBezierIntLanes WGBezier_LoadIntLanes(const int32_t* a)
{
    WGBezierIntLanes r;
    __builtin_memcpy(&r, a, sizeof r);
    return r;
}

// Two floats into the first two lanes (one 8-byte load); the other two
// lanes are left as the load leaves them and never read.
typedef float WGBezierPair __attribute__((vector_size(8)));
inline WGBezierLanes WGBezier_LoadPairLanes(const float* a)
{
    WGBezierPair pair;
    __builtin_memcpy(&pair, a, sizeof pair);
    return __builtin_shufflevector(pair, pair, 0, 1, -1, -1);
}

inline void WGBezier_PrepareLanes(WGBezierPreparedLanes* s, const WGBezierLanes* q)
{
    for (int32_t i = 0; i < 3; ++i) {
        const WGBezierLanes d = q[i + 1] - q[i];
        __builtin_memcpy(s->p[i], &q[i], sizeof s->p[i]);
        __builtin_memcpy(s->d[i], &d, sizeof s->d[i]);
    }
}

// A kept row of four lanes, or of two (lanes 2 and 3 then carry nothing).
inline WGBezierLanes WGBezier_LoadKept(const float (&a)[4]) { return WGBezier_LoadLanes(a); }
inline WGBezierLanes WGBezier_LoadKept(const float (&a)[2]) { return WGBezier_LoadPairLanes(a); }

// The passes from the kept points and differences, for either layout.
template <class Prepared>
inline WGBezierLanes WGBezier_CubicKeptLanes(const Prepared& s, WGBezierLanes u)
{
    const WGBezierLanes p0 = WGBezier_LoadKept(s.p[0]), p1 = WGBezier_LoadKept(s.p[1]),
                        p2 = WGBezier_LoadKept(s.p[2]);
    const WGBezierLanes b0 = p0 + WGBezier_LoadKept(s.d[0]) * u, b1 = p1 + WGBezier_LoadKept(s.d[1]) * u,
                        b2 = p2 + WGBezier_LoadKept(s.d[2]) * u;
    const WGBezierLanes c0 = WGBezier_StepLanes(b0, b1, u), c1 = WGBezier_StepLanes(b1, b2, u);
    return WGBezier_StepLanes(c0, c1, u);
}

// The same with u already in every lane (a caller evaluating many segments
// at one parameter spreads it once).
inline WGBezierLanes WGBezier_CubicPreparedLanes(const WGBezierPreparedLanes& s, WGBezierLanes u)
{
    return WGBezier_CubicKeptLanes(s, u);
}

inline WGBezierLanes WGBezier_CubicPreparedLanes(const WGBezierPreparedLanes& s, float t)
{
    return WGBezier_CubicPreparedLanes(s, WGBezierLanes{t, t, t, t});
}

// Two components: the same passes on the kept pair (lanes 2 and 3 carry
// nothing and are not read).
inline void WGBezier_PreparePairLanes(WGBezierPreparedPairLanes* s, const WGBezierLanes* q)
{
    for (int32_t i = 0; i < 3; ++i) {
        const WGBezierLanes d = q[i + 1] - q[i];
        s->p[i][0] = q[i][0];
        s->p[i][1] = q[i][1];
        s->d[i][0] = d[0];
        s->d[i][1] = d[1];
    }
}

inline WGBezierLanes WGBezier_CubicPreparedLanes(const WGBezierPreparedPairLanes& s, WGBezierLanes u)
{
    return WGBezier_CubicKeptLanes(s, u);
}

inline WGBezierLanes WGBezier_CubicPreparedLanes(const WGBezierPreparedPairLanes& s, float t)
{
    return WGBezier_CubicPreparedLanes(s, WGBezierLanes{t, t, t, t});
}

// A prepared colour cubic at u (in every lane): the first pass from the
// kept differences, then the two truncating passes.
inline WGBezierIntLanes WGBezier_CubicPreparedColorLanes(const WGBezierPreparedIntLanes& s, WGBezierLanes u)
{
    auto first = [&u](const int32_t* p, const float* d) {
        return WGBezier_LoadIntLanes(p) + __builtin_convertvector(WGBezier_LoadLanes(d) * u, WGBezierIntLanes);
    };
    const WGBezierIntLanes b0 = first(s.p[0], s.d[0]), b1 = first(s.p[1], s.d[1]), b2 = first(s.p[2], s.d[2]);
    const WGBezierIntLanes c0 = WGBezier_StepColorLanes(b0, b1, u), c1 = WGBezier_StepColorLanes(b1, b2, u);
    return WGBezier_StepColorLanes(c0, c1, u);
}

// Where t falls in a chain of n segments (n above 0): segment k = floor(t x n)
// and the local parameter u = (t - k / n) x n; t at or above 1 (or not a
// number) is the end (u = 1) of the last segment.
inline void WGBezier_Locate(float t, int32_t n, int32_t* k, float* u)
{
    const float count = static_cast<float>(n);
    int32_t s;
    if (t < 1.0f) {
        const float f = std::floor(t * count);
        // Below 0 the first segment extrapolates; rounding never passes the
        // last segment.
        s = f < 0.0f ? 0 : (f >= count ? n - 1 : static_cast<int32_t>(f));
    } else {
        s = n - 1;
        t = 1.0f;
    }
    *k = s;
    *u = (t - static_cast<float>(s) / count) * count;
}

// Point arithmetic of the curves: the zero point, one construction step and
// a cubic's whole construction (the steps of de Casteljau's construction on
// four points, in lanes).
template <class T>
struct WGBezierPoint;

template <>
struct WGBezierPoint<zu_vector3d> {
    static zu_vector3d Zero() { return zu_vector3d(0.0f, 0.0f, 0.0f); }
    static zu_vector3d Step(const zu_vector3d& a, const zu_vector3d& b, float u)
    {
        return zu_vector3d(a.x + (b.x - a.x) * u, a.y + (b.y - a.y) * u, a.z + (b.z - a.z) * u);
    }
    static WGBezierLanes Lanes(const zu_vector3d& a) { return WGBezierLanes{a.x, a.y, a.z, 0.0f}; }
    static zu_vector3d Cubic(const zu_vector3d* a, float u)
    {
        const WGBezierLanes r = WGBezier_CubicLanes(Lanes(a[0]), Lanes(a[1]), Lanes(a[2]), Lanes(a[3]), u);
        return zu_vector3d(r[0], r[1], r[2]);
    }
    using Prepared = WGBezierPreparedLanes;
    static void Prepare(Prepared* s, const zu_vector3d* a)
    {
        const WGBezierLanes q[4] = {Lanes(a[0]), Lanes(a[1]), Lanes(a[2]), Lanes(a[3])};
        WGBezier_PrepareLanes(s, q);
    }
    static zu_vector3d CubicPrepared(const Prepared& s, float u)
    {
        const WGBezierLanes r = WGBezier_CubicPreparedLanes(s, u);
        return zu_vector3d(r[0], r[1], r[2]);
    }
};

template <>
struct WGBezierPoint<zu_vector2d> {
    static zu_vector2d Zero() { return zu_vector2d(0.0f, 0.0f); }
    static zu_vector2d Step(const zu_vector2d& a, const zu_vector2d& b, float u)
    {
        return zu_vector2d(a.x + (b.x - a.x) * u, a.y + (b.y - a.y) * u);
    }
    static WGBezierLanes Lanes(const zu_vector2d& a) { return WGBezierLanes{a.x, a.y, 0.0f, 0.0f}; }
    static zu_vector2d Cubic(const zu_vector2d* a, float u)
    {
        const WGBezierLanes r = WGBezier_CubicLanes(Lanes(a[0]), Lanes(a[1]), Lanes(a[2]), Lanes(a[3]), u);
        return zu_vector2d(r[0], r[1]);
    }
    using Prepared = WGBezierPreparedPairLanes;
    static void Prepare(Prepared* s, const zu_vector2d* a)
    {
        const WGBezierLanes q[4] = {Lanes(a[0]), Lanes(a[1]), Lanes(a[2]), Lanes(a[3])};
        WGBezier_PreparePairLanes(s, q);
    }
    static zu_vector2d CubicPrepared(const Prepared& s, float u)
    {
        const WGBezierLanes r = WGBezier_CubicPreparedLanes(s, u);
        return zu_vector2d(r[0], r[1]);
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
    static WGBezierIntLanes Lanes(const Color& a) { return WGBezierIntLanes{a.red, a.green, a.blue, a.alpha}; }
    static Color Cubic(const Color* a, float t)
    {
        const WGBezierLanes u = {t, t, t, t};
        const WGBezierIntLanes p0 = Lanes(a[0]), p1 = Lanes(a[1]), p2 = Lanes(a[2]), p3 = Lanes(a[3]);
        const WGBezierIntLanes b0 = WGBezier_StepColorLanes(p0, p1, u), b1 = WGBezier_StepColorLanes(p1, p2, u),
                               b2 = WGBezier_StepColorLanes(p2, p3, u);
        const WGBezierIntLanes c0 = WGBezier_StepColorLanes(b0, b1, u), c1 = WGBezier_StepColorLanes(b1, b2, u);
        const WGBezierIntLanes r = WGBezier_StepColorLanes(c0, c1, u);
        return Color{r[0], r[1], r[2], r[3]};
    }
    using Prepared = WGBezierPreparedIntLanes;
    static void Prepare(Prepared* s, const Color* a)
    {
        for (int32_t i = 0; i < 3; ++i) {
            const WGBezierIntLanes p = Lanes(a[i]);
            const WGBezierLanes d = __builtin_convertvector(Lanes(a[i + 1]) - p, WGBezierLanes);
            __builtin_memcpy(s->p[i], &p, sizeof s->p[i]);
            __builtin_memcpy(s->d[i], &d, sizeof s->d[i]);
        }
    }
    static Color CubicPrepared(const Prepared& s, float t)
    {
        const WGBezierIntLanes r = WGBezier_CubicPreparedColorLanes(s, WGBezierLanes{t, t, t, t});
        return Color{r[0], r[1], r[2], r[3]};
    }
};

template <class T>
class WGBezierCubik;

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

private:
    template <class>
    friend class WGBezierCubik;

    // Point i of the copy, or the zero point when i is out of range.
    T PointOrZero(int32_t i) const { return i >= 0 && i < m_iPointCount ? m_aPoints[i] : WGBezierPoint<T>::Zero(); }

    // The points as AddPoint stored them.
    T m_aPoints[kWGBezierMaxPoints];
    int32_t m_iPointCount;
    // The chain that holds the segment (told of points added later) and
    // the segment's place in it.
    WGBezierCubik<T>* m_pChain;
    int32_t m_iChainIndex;
};

template <class T>
class WGBezierCubik : public WGAlloc {
public:
    WGBezierCubik();
    ~WGBezierCubik();

    // Appends a segment, which the chain then owns.
    void AddSegment(WGBezier<T>* segment);
    int32_t GetSegmentCount() const { return m_iSegmentCount; }
    WGBezier<T>* GetSegment(int32_t i) const { return i >= 0 && i < m_iSegmentCount ? m_ppSegments[i] : nullptr; }
    // 4 x the number of segments.
    int32_t GetElementCount() const { return 4 * m_iSegmentCount; }

    // The chain at t: the zero point without segments. With m_bLinear set,
    // each segment is the straight line from its first to its last point.
    T CalculatePosition(float t) const;
    // Segment k at its local parameter u (WGBezier_Locate gives both for a
    // t): CalculatePosition without the search, for callers that evaluate
    // many chains of the same length at one t. Zero for a k out of range.
    T CalculateAt(int32_t k, float u) const;
    // Every segment made ready for the construction, one per segment (what
    // CalculateAt evaluates with WGBezierPoint<T>::CubicPrepared), while
    // every segment is a cubic, the flat copy is whole and the chain is not
    // linear; null otherwise. Good until the chain changes.
    const typename WGBezierPoint<T>::Prepared* GetPreparedCubics() const
    {
        return m_bLinear ? nullptr : m_pCubics;
    }

    // Fields, in declared order.
    zu_xarraytemplate<WGBezier<T>*>* m_pSegments;
    int32_t m_bLinear;

private:
    template <class>
    friend class WGBezier;

    // Point i of segment s changed in the segment: the same in the flat copy.
    void SetFlatPoint(int32_t s, int32_t i, const T& point);
    // m_pCubics from the counts, the copy's state and m_pPrepared.
    void KeepCubics()
    {
        m_pCubics = m_iSegmentCount > 0 && m_iCubicCount == m_iSegmentCount && m_bFlatValid ? m_pPrepared : nullptr;
    }

    // What an evaluation looks at first lies beside m_bLinear, in the
    // bytes behind it (one cache line with it, where the fields below
    // would spread over two): the segment count, the cubic count, the flat
    // copy's state and the prepared segments (m_pCubics).
    //
    // m_iSegmentCount: the count of the cells of m_pSegments as AddSegment
    // left them (m_ppSegments). m_iCubicCount counts the segments with four
    // points: while all have them (and the chain is not linear) the
    // evaluation reads the prepared segments. m_bFlatValid is 0 once the
    // flat copy missed a cell (a refused allocation).
    int32_t m_iSegmentCount;
    int32_t m_iCubicCount;
    int32_t m_bFlatValid;
    // m_pPrepared while every segment is a cubic and the flat copy is whole
    // (kept so by AddSegment and SetFlatPoint), null otherwise: what an
    // evaluation tests, in one field.
    const typename WGBezierPoint<T>::Prepared* m_pCubics;
    // Each segment of the flat copy made ready for the construction
    // (WGBezierPoint<T>::Prepare), kept with it; m_pPrepared is the first
    // cell of m_pPreparedList.
    typename WGBezierPoint<T>::Prepared* m_pPrepared;
    WGBezier<T>* const* m_ppSegments;
    // Every segment's four points side by side (the zero point where a
    // segment has fewer), so that an evaluation reads one block per chain
    // instead of following the segments; m_pFlat is the list's first cell.
    zu_xarraytemplate<T>* m_pFlatPoints;
    T* m_pFlat;
    zu_xarraytemplate<typename WGBezierPoint<T>::Prepared>* m_pPreparedList;
};

// The evaluation is inline: a controller update runs it for every curve of
// every widget, each frame.
template <class T>
inline T WGBezier<T>::CalculatePosition(float u, T* work) const
{
    using P = WGBezierPoint<T>;
    int32_t n = m_iPointCount;
    if (n == 0) return P::Zero();
    // A cubic: the same steps as the loop below, all components at once.
    if (n == 4 && !work) return P::Cubic(m_aPoints, u);
    T local[kWGBezierMaxPoints];
    T* p = work ? work : local;
    for (int32_t i = 0; i < n; ++i) p[i] = m_aPoints[i];
    // De Casteljau: each pass replaces point i by the step towards point
    // i + 1 and drops the last point.
    for (; n > 1; --n)
        for (int32_t i = 0; i + 1 < n; ++i) p[i] = P::Step(p[i], p[i + 1], u);
    return p[0];
}

template <class T>
inline T WGBezierCubik<T>::CalculateAt(int32_t k, float u) const
{
    if (k < 0 || k >= m_iSegmentCount) return WGBezierPoint<T>::Zero();
    // Every segment a cubic: its points from the flat copy.
    if (const auto* cubics = GetPreparedCubics()) return WGBezierPoint<T>::CubicPrepared(cubics[k], u);
    const WGBezier<T>* segment = m_ppSegments[k];
    if (!segment) return WGBezierPoint<T>::Zero();
    if (m_bLinear) {
        const int32_t last = segment->m_iPointCount - 1;
        return WGBezierPoint<T>::Step(segment->PointOrZero(0), segment->PointOrZero(last < 3 ? last : 3), u);
    }
    return segment->CalculatePosition(u, nullptr);
}

template <class T>
inline T WGBezierCubik<T>::CalculatePosition(float t) const
{
    if (m_iSegmentCount == 0) return WGBezierPoint<T>::Zero();
    int32_t k;
    float u;
    WGBezier_Locate(t, m_iSegmentCount, &k, &u);
    return CalculateAt(k, u);
}

extern template class WGBezier<zu_vector3d>;
extern template class WGBezier<zu_vector2d>;
extern template class WGBezier<Color>;
extern template class WGBezierCubik<zu_vector3d>;
extern template class WGBezierCubik<zu_vector2d>;
extern template class WGBezierCubik<Color>;
