// The motion detector: turns a stream of acceleration samples into the list
// of its turning points (peaks and troughs, each with the number of the
// sample that revealed it) and compares two such lists in time and in
// amplitude. The exercise run keeps one fed with the coach's animated hand
// (the reference) and one with the remote (the player), one sample per coach
// animation frame; the dance uses its own the same way.
//
// Every sample carries two values, so a detector keeps two independent
// curves. A value within 0.001 of its curve's latest accepted value is
// ignored; a strict change of direction makes a turning point, stored only
// when it swings more than 4.0 from the opposite extreme last found (stored or
// not), at most 299 a list.
//
// The detector is plain data with all its storage inside: it allocates
// nothing, has no callbacks and never fails. Compare adds to the caller's
// counters (it never clears them), and the unmatched points of an array are
// counted as extra only beyond the matches the counters already hold, those
// of the earlier arrays of the same call included. CompareAmpli divides by the
// second detector's levels as they are: with no stored turning point there
// the result is infinite or not a number, for the caller to judge.
#pragma once
#include <cstdint>

#include "WGAlloc.h"

class QVMotionDetector : public WGAlloc {
public:
    static constexpr int32_t kArraySize = 300;         // entries of a list
    static constexpr int32_t kMaxFilled = 299;         // the last entry stays empty
    static constexpr int32_t kEmptyFrame = -1;
    static constexpr float kNoiseThreshold = 0.001f;   // smaller changes are ignored
    static constexpr float kSwingThreshold = 4.0f;     // smaller swings are not stored
    static constexpr float kLastMinimumStart = -100000.0f;
    static constexpr float kLastMaximumStart = 10000.0f;
    static constexpr int32_t kGoodFrames = 2;          // a difference below it is good
    static constexpr int32_t kNearFrames = 4;          // below it, near

    struct MotionEntry {
        int32_t frame;  // sample number, or -1 for an empty entry
        float value;
    };

    struct MotionArray {
        MotionEntry entries[kArraySize];
        int32_t count;  // filled entries, from index 0

        MotionArray();
        void Clear();
    };

    struct MotionCurve {
        MotionArray maxima;
        MotionArray minima;
        float latest;          // latest accepted value
        float previous;        // the one before
        float beforePrevious;  // and the one before that
        float lastMinimum;     // the most recent trough found, stored or not
        float lastMaximum;     // the most recent peak found, stored or not

        MotionCurve();
        void Clear();
    };

    QVMotionDetector();
    virtual ~QVMotionDetector();

    // Feeds one sample: each value its curve, then counts the sample.
    void AddValue(float first, float second);
    // The per-curve step of an accepted value (frame: the sample counter).
    void AddValue(MotionCurve& curve, float value);
    // True when n is at most the number of samples fed.
    bool IsFilled(int32_t n) const { return n <= m_iNbValues; }
    // Back to the constructed state.
    void ReInit();
    // Turning points stored for the first curve.
    int32_t GetNbCell1() const { return m_Curve1.maxima.count + m_Curve1.minima.count; }
    int32_t GetNbValues() const { return m_iNbValues; }
    const MotionCurve& GetCurve1() const { return m_Curve1; }
    const MotionCurve& GetCurve2() const { return m_Curve2; }

    // Adds the matches of compared's turning points against reference's,
    // array by array: first curve maxima, minima, second curve maxima, minima.
    static void Compare(const QVMotionDetector& reference, const QVMotionDetector& compared, int32_t& good,
                        int32_t& near, int32_t& missed, int32_t& extra);
    static void CompareArray(const MotionArray& reference, const MotionArray& compared, int32_t& good,
                             int32_t& near, int32_t& missed, int32_t& extra);
    // The amplitude ratio of a to b: the mean over both curves of the ratio of
    // their levels (sum of the stored values / (stored count + 1)).
    static float CompareAmpli(const QVMotionDetector& a, const QVMotionDetector& b);

private:
    MotionCurve m_Curve1;
    MotionCurve m_Curve2;
    int32_t m_iNbValues;
};
