// The motion detector: the 0.001 rule, turning points and the frame that
// reveals them, the first peak and trough against the start values, the
// swing of exactly 4.0, the 299 cap, matching in time (good, near, missed,
// the tie-breaks, empty arrays, the extra counted beyond the matches already
// held), the amplitude ratio on an empty detector, IsFilled and ReInit; then
// the run's score (1.5 good + 1.2 near - 0.2 extra over all points) of
// detectors fed sample by sample.
#include <cmath>
#include <cstring>
#include <vector>

#include "QVMotionDetector.h"
#include "qvtest_fixture.h"

namespace {

using QVMotionDetectorTest = QVTest;
using QVMotionArray = QVMotionDetector::MotionArray;
using QVMotionCurve = QVMotionDetector::MotionCurve;

// The stored entries of a list, as {frame, value}.
std::vector<std::pair<int32_t, float>> qvmotionEntries(const QVMotionArray& a)
{
    std::vector<std::pair<int32_t, float>> out;
    for (int32_t i = 0; i < a.count; ++i) out.emplace_back(a.entries[i].frame, a.entries[i].value);
    return out;
}

// A list filled by hand with these frames (values 0).
QVMotionArray qvmotionArray(const std::vector<int32_t>& frames)
{
    QVMotionArray a;
    for (int32_t f : frames) a.entries[a.count++] = {f, 0.0f};
    return a;
}

struct QVMotionCounts {
    int32_t good = 0, near = 0, missed = 0, extra = 0;
    bool operator==(const QVMotionCounts&) const = default;
};

QVMotionCounts qvmotionCompare(const QVMotionDetector& reference, const QVMotionDetector& compared)
{
    QVMotionCounts c;
    QVMotionDetector::Compare(reference, compared, c.good, c.near, c.missed, c.extra);
    return c;
}

// The run's score of the counts: 0 for no point, never below 0.
float qvmotionScore(const QVMotionCounts& c)
{
    const int32_t total = c.good + c.near + c.missed + c.extra;
    if (total == 0) return 0.0f;
    const float score = (1.5f * float(c.good) + 1.2f * float(c.near) - 0.2f * float(c.extra)) / float(total);
    return score < 0.0f ? 0.0f : score;
}

void qvmotionFeed(QVMotionDetector& d, const std::vector<float>& first, float second = 0.0f)
{
    for (float v : first) d.AddValue(v, second);
}

bool qvmotionSame(const QVMotionArray& a, const QVMotionArray& b)
{
    if (a.count != b.count) return false;
    for (int32_t i = 0; i < QVMotionDetector::kArraySize; ++i)
        if (a.entries[i].frame != b.entries[i].frame || a.entries[i].value != b.entries[i].value) return false;
    return true;
}

}  // namespace

// A change of 0.001 or less leaves the curve as it was (no shift, no turning
// point); the sample still counts, and each curve judges its own value.
TEST_F(QVMotionDetectorTest, ChangesOfAThousandthAreIgnoredButCounted)
{
    struct Row {
        float latest, value;
        bool taken;
    };
    const Row rows[] = {
        {0.0f, 0.001f, false}, {0.0f, -0.001f, false}, {0.0f, 0.0011f, true}, {0.0f, -0.0011f, true},
        {5.0f, 5.0f, false},   {5.0f, 5.0009f, false}, {5.0f, 5.002f, true},  {5.0f, 4.998f, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.value);
        QVMotionDetector d;
        if (r.latest != 0.0f) d.AddValue(r.latest, r.latest);
        const int32_t before = d.GetNbValues();
        d.AddValue(r.value, r.latest);  // the second value never moves
        EXPECT_EQ(d.GetNbValues(), before + 1);
        EXPECT_EQ(d.GetCurve1().latest, r.taken ? r.value : r.latest);
        EXPECT_EQ(d.GetCurve1().previous, r.taken ? r.latest : 0.0f);
        EXPECT_EQ(d.GetCurve2().latest, r.latest);
    }
    // A wiggle of a thousandth on a peak makes no turning point.
    QVMotionDetector d;
    qvmotionFeed(d, {1.0f, 2.0f, 3.0f, 3.0005f, 2.9995f, 3.0f});
    EXPECT_EQ(d.GetNbCell1(), 0);
    EXPECT_EQ(d.GetNbValues(), 6);
}

// Three rising values then a falling one store one maximum, numbered with the
// falling value's sample; a plateau is no change of direction; a dip stores
// a minimum with the sample of the rise after it. Both values of a sample
// share its number.
TEST_F(QVMotionDetectorTest, TurningPointsCarryTheSampleThatRevealsThem)
{
    QVMotionDetector d;
    qvmotionFeed(d, {1.0f, 2.0f, 3.0f, 2.0f}, 0.0f);
    EXPECT_EQ(qvmotionEntries(d.GetCurve1().maxima), (std::vector<std::pair<int32_t, float>>{{3, 3.0f}}));
    EXPECT_EQ(d.GetCurve1().minima.count, 0);
    EXPECT_EQ(d.GetCurve1().lastMaximum, 3.0f);
    EXPECT_EQ(d.GetCurve1().beforePrevious, 2.0f);

    // Down to -5 (samples 4 to 6), up at 7: the trough -5 with number 7.
    qvmotionFeed(d, {0.0f, -3.0f, -5.0f, 1.0f}, 0.0f);
    EXPECT_EQ(qvmotionEntries(d.GetCurve1().minima), (std::vector<std::pair<int32_t, float>>{{7, -5.0f}}));
    EXPECT_EQ(d.GetNbCell1(), 2);

    // The second curve in the same samples: same numbers.
    QVMotionDetector both;
    const float values[] = {1.0f, 8.0f, 2.0f, 9.0f};
    for (float v : values) both.AddValue(v, v + 100.0f);
    EXPECT_EQ(qvmotionEntries(both.GetCurve1().maxima), (std::vector<std::pair<int32_t, float>>{{2, 8.0f}}));
    EXPECT_EQ(qvmotionEntries(both.GetCurve2().maxima), (std::vector<std::pair<int32_t, float>>{{2, 108.0f}}));
    EXPECT_EQ(qvmotionEntries(both.GetCurve1().minima), (std::vector<std::pair<int32_t, float>>{{3, 2.0f}}));
    EXPECT_EQ(qvmotionEntries(both.GetCurve2().minima), (std::vector<std::pair<int32_t, float>>{{3, 102.0f}}));
}

// The per-curve step on a curve still holding its start extremes: the first
// peak is stored above -99996, the first trough below 9996, and exactly 4.0
// from the opposite extreme stores nothing yet becomes the new extreme.
TEST_F(QVMotionDetectorTest, FirstPeakAndTroughAgainstTheStartValues)
{
    struct Row {
        float previous, latest, value;  // the history, then the value taken
        bool peak;
        bool stored;
    };
    const Row rows[] = {
        {-99996.0f, -99995.0f, -99997.0f, true, true},    // 5 above -100000
        {-99997.0f, -99996.0f, -99998.0f, true, false},   // exactly 4.0
        {-99998.0f, -99997.0f, -99999.0f, true, false},
        {9996.0f, 9995.0f, 9997.0f, false, true},         // 5 below 10000
        {9997.0f, 9996.0f, 9998.0f, false, false},        // exactly 4.0
        {9998.0f, 9997.0f, 9999.0f, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.latest);
        QVMotionDetector d;
        QVMotionCurve c;
        c.previous = r.previous;
        c.latest = r.latest;
        d.AddValue(c, r.value);
        const QVMotionArray& a = r.peak ? c.maxima : c.minima;
        const QVMotionArray& other = r.peak ? c.minima : c.maxima;
        EXPECT_EQ(a.count, r.stored ? 1 : 0);
        if (r.stored) {
            EXPECT_EQ(a.entries[0].frame, 0);
            EXPECT_EQ(a.entries[0].value, r.latest);
        }
        EXPECT_EQ(a.entries[0].frame, r.stored ? 0 : -1);
        EXPECT_EQ(other.count, 0);
        EXPECT_EQ(r.peak ? c.lastMaximum : c.lastMinimum, r.latest);  // stored or not
        EXPECT_EQ(r.peak ? c.lastMinimum : c.lastMaximum, r.peak ? -100000.0f : 10000.0f);
        EXPECT_EQ(c.latest, r.value);
        EXPECT_EQ(c.previous, r.latest);
        EXPECT_EQ(c.beforePrevious, r.previous);
    }
}

// A peak exactly 4.0 above the last trough is not stored but becomes the last
// maximum: a trough 3.5 below it is then not stored either (it would be 9.5
// below the stored peak before), while one 4.5 below is.
TEST_F(QVMotionDetectorTest, ASwingOfExactlyFourIsNotStoredButMovesTheExtreme)
{
    for (float trough : {0.5f, -0.5f}) {
        SCOPED_TRACE(trough);
        QVMotionDetector d;
        // Peak 10 (sample 1), trough 0 (sample 2), peak 4 (sample 4), then the
        // trough (sample 6).
        qvmotionFeed(d, {10.0f, 0.0f, 2.0f, 4.0f, 3.0f, trough, 2.0f});
        const QVMotionCurve& c = d.GetCurve1();
        EXPECT_EQ(qvmotionEntries(c.maxima), (std::vector<std::pair<int32_t, float>>{{1, 10.0f}}));
        EXPECT_EQ(c.lastMaximum, 4.0f);
        if (trough > 0.0f) {
            EXPECT_EQ(qvmotionEntries(c.minima), (std::vector<std::pair<int32_t, float>>{{2, 0.0f}}));
        } else {
            EXPECT_EQ(qvmotionEntries(c.minima),
                      (std::vector<std::pair<int32_t, float>>{{2, 0.0f}, {6, trough}}));
        }
        EXPECT_EQ(c.lastMinimum, trough);
    }
}

// 299 maxima at most: later peaks are not stored but still become the last
// maximum, and the 300th entry stays {-1, 0}.
TEST_F(QVMotionDetectorTest, AtMost299TurningPointsAList)
{
    QVMotionDetector d;
    // Peaks revealed at the odd samples 1 to 699, troughs at the even ones
    // 2 to 698: 350 and 349 found.
    for (int32_t i = 0; i < 700; ++i) d.AddValue(i % 2 == 0 ? 10.0f : 0.0f, 0.0f);
    // Then a peak of 20 and a trough of 17, neither stored.
    d.AddValue(20.0f, 0.0f);
    d.AddValue(17.0f, 0.0f);
    d.AddValue(18.0f, 0.0f);
    const QVMotionCurve& c = d.GetCurve1();
    EXPECT_EQ(c.maxima.count, 299);
    EXPECT_EQ(c.minima.count, 299);
    EXPECT_EQ(c.maxima.entries[299].frame, -1);
    EXPECT_EQ(c.maxima.entries[299].value, 0.0f);
    EXPECT_EQ(c.minima.entries[299].frame, -1);
    EXPECT_EQ(c.maxima.entries[298].frame, 2 * 298 + 1);
    EXPECT_EQ(c.minima.entries[298].frame, 2 * 298 + 2);
    EXPECT_EQ(c.lastMaximum, 20.0f);
    EXPECT_EQ(c.lastMinimum, 17.0f);
    EXPECT_EQ(d.GetNbCell1(), 598);
}

// Matching in time: within 1 frame good, within 3 near, further missed; the
// first unused entry within 1 frame wins, failing that the last within 3;
// each compared entry matched once; empty lists.
TEST_F(QVMotionDetectorTest, CompareArrayMatchesInTime)
{
    struct Row {
        const char* what;
        std::vector<int32_t> reference, compared;
        QVMotionCounts start, counts;
    };
    const Row rows[] = {
        {"10 against 11: good", {10}, {11}, {}, {1, 0, 0, 0}},
        {"10 against 9: good", {10}, {9}, {}, {1, 0, 0, 0}},
        {"10 against 10: good", {10}, {10}, {}, {1, 0, 0, 0}},
        {"10 against 13: near", {10}, {13}, {}, {0, 1, 0, 0}},
        {"10 against 7: near", {10}, {7}, {}, {0, 1, 0, 0}},
        {"10 against 14: missed and extra", {10}, {14}, {}, {0, 0, 1, 1}},
        {"10 against 6: missed and extra", {10}, {6}, {}, {0, 0, 1, 1}},
        {"a near one before a good one: good", {10}, {12, 11}, {}, {1, 0, 0, 1}},
        {"two good ones: the first taken, the other left for 11", {10, 11}, {11, 10}, {}, {2, 0, 0, 0}},
        // 10 takes 12 (the last within 3), which leaves 8 to 7; had it taken
        // 8, 7 would miss.
        {"two near ones: the last taken", {10, 7}, {8, 12}, {}, {1, 1, 0, 0}},
        {"a used entry is not matched again", {10, 10}, {10}, {}, {1, 0, 1, 0}},
        {"empty reference: all extra", {}, {3, 40, 80}, {}, {0, 0, 0, 3}},
        {"empty compared: all missed", {3, 40, 80}, {}, {}, {0, 0, 3, 0}},
        {"both empty", {}, {}, {}, {0, 0, 0, 0}},
        {"extra beyond the matches already counted", {}, {3, 40, 80}, {2, 0, 0, 0}, {2, 0, 0, 1}},
        {"near ones already counted too", {}, {3, 40, 80}, {1, 1, 0, 0}, {1, 1, 0, 1}},
        {"enough matches already: no extra", {}, {3, 40, 80}, {2, 1, 0, 5}, {2, 1, 0, 5}},
        {"more than enough", {}, {3, 40, 80}, {7, 0, 4, 0}, {7, 0, 4, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        QVMotionCounts c = r.start;
        QVMotionDetector::CompareArray(qvmotionArray(r.reference), qvmotionArray(r.compared), c.good, c.near,
                                       c.missed, c.extra);
        EXPECT_EQ(c.good, r.counts.good);
        EXPECT_EQ(c.near, r.counts.near);
        EXPECT_EQ(c.missed, r.counts.missed);
        EXPECT_EQ(c.extra, r.counts.extra);
    }
    // Empty entries among the counted ones are skipped on both sides.
    QVMotionArray reference = qvmotionArray({10, -1, 20});
    QVMotionArray compared = qvmotionArray({-1, 21});
    QVMotionCounts c;
    QVMotionDetector::CompareArray(reference, compared, c.good, c.near, c.missed, c.extra);
    EXPECT_EQ(c, (QVMotionCounts{1, 0, 1, 1}));  // the count 2 holds one match
}

// Compare runs the four lists in order with the same counters: an extra point
// in the first list counts, the same in a later one is swallowed by the
// matches of the lists before (the cumulative extra).
TEST_F(QVMotionDetectorTest, CompareCountsExtraBeyondEarlierMatches)
{
    // The coach (first curve): peaks revealed at samples 2, 4, 6, troughs at
    // 3, 5 (the first 0 is no change from the start value).
    const std::vector<float> coach = {0.0f, 10.0f, 0.0f, 10.0f, 0.0f, 10.0f, 0.0f, 0.0f,
                                      0.0f, 0.0f,  0.0f, 0.0f,  0.0f, 0.0f,  0.0f, 0.0f};
    QVMotionDetector reference;
    qvmotionFeed(reference, coach);
    const int32_t points = reference.GetNbCell1();
    ASSERT_EQ(points, 5);
    EXPECT_EQ(qvmotionEntries(reference.GetCurve1().maxima),
              (std::vector<std::pair<int32_t, float>>{{2, 10.0f}, {4, 10.0f}, {6, 10.0f}}));

    QVMotionDetector same;
    qvmotionFeed(same, coach);
    const QVMotionCounts perfect = qvmotionCompare(reference, same);
    EXPECT_EQ(perfect, (QVMotionCounts{5, 0, 0, 0}));
    EXPECT_FLOAT_EQ(qvmotionScore(perfect), 1.5f);

    // One more swing after the coach's last: a trough revealed at 13 and a
    // fourth peak at 14. The peak counts as extra; the trough's extra is
    // swallowed by the five matches the counters hold by then.
    std::vector<float> more = coach;
    more[13] = 10.0f;
    QVMotionDetector player;
    qvmotionFeed(player, more);
    EXPECT_EQ(player.GetNbCell1(), 7);
    const QVMotionCounts one = qvmotionCompare(reference, player);
    EXPECT_EQ(one, (QVMotionCounts{5, 0, 0, 1}));
    EXPECT_FLOAT_EQ(qvmotionScore(one), (7.5f - 0.2f) / 6.0f);

    // The counters are added to, never cleared.
    QVMotionCounts twice = one;
    QVMotionDetector::Compare(reference, player, twice.good, twice.near, twice.missed, twice.extra);
    EXPECT_EQ(twice, (QVMotionCounts{10, 0, 0, 1}));

    // Nothing on either side: no point, score 0.
    QVMotionDetector a, b;
    EXPECT_EQ(qvmotionCompare(a, b), QVMotionCounts{});
    EXPECT_EQ(qvmotionScore(qvmotionCompare(a, b)), 0.0f);
}

// The amplitude ratio: the mean of the two curves' level ratios; against a
// detector with no stored point it divides by 0 (infinite, or not a number
// when both are empty).
TEST_F(QVMotionDetectorTest, CompareAmpliAndAnEmptyDetector)
{
    QVMotionDetector big, small, empty;
    // Peaks 10 and troughs 0 on both curves: level (10 + 10 + 0) / 4 = 5 with
    // a first peak at sample 1.
    for (float v : {10.0f, 0.0f, 10.0f, 0.0f}) big.AddValue(v, 2.0f * v);
    for (float v : {5.0f, 0.0f, 5.0f, 0.0f}) small.AddValue(v, 2.0f * v);
    ASSERT_EQ(big.GetNbCell1(), 3);  // peaks at 1 and 3, trough at 2
    // Levels: big 20/4 and 40/4, small 10/4 and 20/4: ratios 2 and 2.
    EXPECT_FLOAT_EQ(QVMotionDetector::CompareAmpli(big, small), 2.0f);
    EXPECT_FLOAT_EQ(QVMotionDetector::CompareAmpli(small, big), 0.5f);
    EXPECT_EQ(QVMotionDetector::CompareAmpli(empty, big), 0.0f);
    EXPECT_TRUE(std::isinf(QVMotionDetector::CompareAmpli(big, empty)));
    EXPECT_TRUE(std::isnan(QVMotionDetector::CompareAmpli(empty, empty)));
}

// IsFilled(0) holds on a fresh detector; n holds once n samples are fed.
// ReInit puts everything back, and the same samples give the same lists.
TEST_F(QVMotionDetectorTest, IsFilledAndReInit)
{
    QVMotionDetector d;
    EXPECT_TRUE(d.IsFilled(0));
    EXPECT_TRUE(d.IsFilled(-1));
    EXPECT_FALSE(d.IsFilled(1));
    std::vector<float> first, second;
    for (int32_t i = 0; i < 60; ++i) {
        first.push_back(9.81f + 6.0f * std::sin(float(i) * 0.4f));
        second.push_back(std::fabs(5.0f * std::sin(float(i) * 0.3f + 0.2f)));
    }
    for (size_t i = 0; i < first.size(); ++i) d.AddValue(first[i], second[i]);
    EXPECT_TRUE(d.IsFilled(60));
    EXPECT_FALSE(d.IsFilled(61));
    ASSERT_GT(d.GetNbCell1(), 0);
    ASSERT_GT(d.GetCurve2().maxima.count, 0);
    QVMotionDetector once;
    for (size_t i = 0; i < first.size(); ++i) once.AddValue(first[i], second[i]);

    d.ReInit();
    const QVMotionDetector fresh;
    EXPECT_EQ(d.GetNbValues(), 0);
    EXPECT_FALSE(d.IsFilled(1));
    for (const QVMotionCurve* c : {&d.GetCurve1(), &d.GetCurve2()}) {
        EXPECT_TRUE(qvmotionSame(c->maxima, fresh.GetCurve1().maxima));
        EXPECT_TRUE(qvmotionSame(c->minima, fresh.GetCurve1().minima));
        EXPECT_EQ(c->latest, 0.0f);
        EXPECT_EQ(c->previous, 0.0f);
        EXPECT_EQ(c->beforePrevious, 0.0f);
        EXPECT_EQ(c->lastMinimum, -100000.0f);
        EXPECT_EQ(c->lastMaximum, 10000.0f);
    }
    for (size_t i = 0; i < first.size(); ++i) d.AddValue(first[i], second[i]);
    EXPECT_TRUE(qvmotionSame(d.GetCurve1().maxima, once.GetCurve1().maxima));
    EXPECT_TRUE(qvmotionSame(d.GetCurve1().minima, once.GetCurve1().minima));
    EXPECT_TRUE(qvmotionSame(d.GetCurve2().maxima, once.GetCurve2().maxima));
    EXPECT_TRUE(qvmotionSame(d.GetCurve2().minima, once.GetCurve2().minima));
    EXPECT_EQ(qvmotionCompare(once, d), (QVMotionCounts{once.GetNbCell1() + once.GetCurve2().maxima.count +
                                                            once.GetCurve2().minima.count,
                                                        0, 0, 0}));
}
