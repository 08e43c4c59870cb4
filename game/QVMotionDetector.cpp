// The motion detector (QVMotionDetector.h).
#include "QVMotionDetector.h"

#include <cmath>

namespace {

// The entries an array's count covers, kept within the array.
int32_t QVMotionDetectorFilled(const QVMotionDetector::MotionArray& array)
{
    if (array.count < 0) return 0;
    return array.count > QVMotionDetector::kArraySize ? QVMotionDetector::kArraySize : array.count;
}

// Sum of the stored values of a curve's two lists, and their number.
void QVMotionDetectorSum(const QVMotionDetector::MotionArray& array, float& sum, int32_t& count)
{
    const int32_t n = QVMotionDetectorFilled(array);
    for (int32_t i = 0; i < n; ++i) {
        if (array.entries[i].frame == QVMotionDetector::kEmptyFrame) continue;
        sum += array.entries[i].value;
        ++count;
    }
}

float QVMotionDetectorLevel(const QVMotionDetector::MotionCurve& curve)
{
    float sum = 0.0f;
    int32_t count = 0;
    QVMotionDetectorSum(curve.maxima, sum, count);
    QVMotionDetectorSum(curve.minima, sum, count);
    return sum / float(count + 1);
}

}  // namespace

QVMotionDetector::MotionArray::MotionArray() { Clear(); }

void QVMotionDetector::MotionArray::Clear()
{
    for (MotionEntry& e : entries) e = MotionEntry{kEmptyFrame, 0.0f};
    count = 0;
}

QVMotionDetector::MotionCurve::MotionCurve() { Clear(); }

void QVMotionDetector::MotionCurve::Clear()
{
    maxima.Clear();
    minima.Clear();
    latest = 0.0f;
    previous = 0.0f;
    beforePrevious = 0.0f;
    lastMinimum = kLastMinimumStart;
    lastMaximum = kLastMaximumStart;
}

QVMotionDetector::QVMotionDetector() : m_iNbValues(0) {}

QVMotionDetector::~QVMotionDetector() = default;

void QVMotionDetector::ReInit()
{
    m_Curve1.Clear();
    m_Curve2.Clear();
    m_iNbValues = 0;
}

void QVMotionDetector::AddValue(float first, float second)
{
    if (std::fabs(first - m_Curve1.latest) > kNoiseThreshold) AddValue(m_Curve1, first);
    if (std::fabs(second - m_Curve2.latest) > kNoiseThreshold) AddValue(m_Curve2, second);
    ++m_iNbValues;
}

void QVMotionDetector::AddValue(MotionCurve& curve, float value)
{
    const float slope = curve.latest - curve.previous;
    const float step = value - curve.latest;
    curve.beforePrevious = curve.previous;
    curve.previous = curve.latest;
    curve.latest = value;
    // Only a strict change of direction makes a turning point. Compared by
    // sign rather than by the sign of slope x step: the same for every
    // finite sample (each accepted step exceeds 0.001, so the product never
    // underflows), while an infinite one after a flat start (0 x infinity)
    // gives no turning point instead of not-a-number.
    if (!((slope > 0.0f && step < 0.0f) || (slope < 0.0f && step > 0.0f))) return;
    const float e = curve.previous;
    const int32_t frame = m_iNbValues;
    if (slope > 0.0f) {
        MotionArray& a = curve.maxima;
        if (e - curve.lastMinimum > kSwingThreshold && a.count < kMaxFilled) a.entries[a.count++] = {frame, e};
        curve.lastMaximum = e;
    } else {
        MotionArray& a = curve.minima;
        if (curve.lastMaximum - e > kSwingThreshold && a.count < kMaxFilled) a.entries[a.count++] = {frame, e};
        curve.lastMinimum = e;
    }
}

void QVMotionDetector::Compare(const QVMotionDetector& reference, const QVMotionDetector& compared, int32_t& good,
                               int32_t& near, int32_t& missed, int32_t& extra)
{
    CompareArray(reference.m_Curve1.maxima, compared.m_Curve1.maxima, good, near, missed, extra);
    CompareArray(reference.m_Curve1.minima, compared.m_Curve1.minima, good, near, missed, extra);
    CompareArray(reference.m_Curve2.maxima, compared.m_Curve2.maxima, good, near, missed, extra);
    CompareArray(reference.m_Curve2.minima, compared.m_Curve2.minima, good, near, missed, extra);
}

void QVMotionDetector::CompareArray(const MotionArray& reference, const MotionArray& compared, int32_t& good,
                                    int32_t& near, int32_t& missed, int32_t& extra)
{
    // The compared entries that can match (frame not -1), in index order, as
    // plain sample numbers: the scans below then read a dense list. Their
    // order is the array's, so the tie-breaks pick the same entries.
    int32_t frames[kArraySize];
    bool used[kArraySize] = {};
    int32_t nc = 0;
    const int32_t filled = QVMotionDetectorFilled(compared);
    for (int32_t j = 0; j < filled; ++j)
        if (compared.entries[j].frame != kEmptyFrame) frames[nc++] = compared.entries[j].frame;
    const int32_t nr = QVMotionDetectorFilled(reference);
    for (int32_t i = 0; i < nr; ++i) {
        const int32_t frame = reference.entries[i].frame;
        if (frame == kEmptyFrame) continue;
        int32_t candidate = -1;
        bool isGood = false;
        for (int32_t j = 0; j < nc; ++j) {
            if (used[j]) continue;
            // In 64 bits: frames of arrays filled by hand may lie far apart.
            int64_t d = int64_t(frame) - int64_t(frames[j]);
            if (d < 0) d = -d;
            if (d < kNearFrames) candidate = j;
            if (d < kGoodFrames) {
                isGood = true;
                break;
            }
        }
        if (candidate < 0) {
            ++missed;
        } else {
            used[candidate] = true;
            ++(isGood ? good : near);
        }
    }
    const int64_t matched = int64_t(good) + int64_t(near);
    if (int64_t(compared.count) > matched) extra += int32_t(int64_t(compared.count) - matched);
}

float QVMotionDetector::CompareAmpli(const QVMotionDetector& a, const QVMotionDetector& b)
{
    return 0.5f * (QVMotionDetectorLevel(a.m_Curve1) / QVMotionDetectorLevel(b.m_Curve1) +
                   QVMotionDetectorLevel(a.m_Curve2) / QVMotionDetectorLevel(b.m_Curve2));
}
