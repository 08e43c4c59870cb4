// The game's motion scoring beside the plain loops it stands for, in one run.
//
// BM_QVMotionCompare: QVMotionDetector::Compare of two full detectors (both
// curves' maxima and minima at 299 turning points each: the coach turning
// every third sample, the player the same with some turns one, two or three
// samples late, so that good, near and missed points occur) beside a plain nested
// loop with the same matching over the same turning points' sample numbers,
// copied into plain int arrays beforehand (first unused within 1 frame,
// failing that the last unused within 3, the extra beyond the matches
// counted). The four counts are compared before timing. Target: at most
// 1.2x (ratio_plain at most 1.2).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "QVMotionDetector.h"
#include "zu_benchcompare.h"

namespace {

struct QVBenchCounts {
    int32_t good = 0, near = 0, missed = 0, extra = 0;
    bool operator==(const QVBenchCounts&) const = default;
};

// A list's sample numbers, as a program without the detector keeps them.
struct QVBenchPlainList {
    int32_t frames[QVMotionDetector::kArraySize];
    int32_t count;
};

QVBenchPlainList qvbenchPlain(const QVMotionDetector::MotionArray& a)
{
    QVBenchPlainList p{};
    p.count = a.count;
    for (int32_t i = 0; i < a.count; ++i) p.frames[i] = a.entries[i].frame;
    return p;
}

void qvbenchPlainMatch(const QVBenchPlainList& ref, const QVBenchPlainList& cmp, QVBenchCounts& c)
{
    bool used[QVMotionDetector::kArraySize] = {};
    for (int32_t i = 0; i < ref.count; ++i) {
        int32_t pick = -1;
        bool good = false;
        for (int32_t j = 0; j < cmp.count; ++j) {
            if (used[j]) continue;
            const int32_t d = std::abs(ref.frames[i] - cmp.frames[j]);
            if (d < 4) pick = j;
            if (d < 2) {
                good = true;
                break;
            }
        }
        if (pick < 0) {
            ++c.missed;
        } else {
            used[pick] = true;
            ++(good ? c.good : c.near);
        }
    }
    if (cmp.count > c.good + c.near) c.extra += cmp.count - (c.good + c.near);
}

// Swings of 10 on the first value and 6 on the second, a turn every third
// sample; the player's first value turns one sample late every 5th turn,
// its second value two samples late every 4th, then three every 9th.
void qvbenchFill(QVMotionDetector& d, bool player)
{
    for (int32_t k = 0; k < 3000; ++k) {
        const int32_t turn = k / 3;
        int32_t late1 = 0, late2 = 0;
        if (player && turn % 5 == 0) late1 = 1;
        if (player && turn % 4 == 1) late2 = 2;
        if (player && turn % 9 == 2) late2 = 3;
        const int32_t k1 = k - late1 < 0 ? 0 : k - late1;
        const int32_t k2 = k - late2 < 0 ? 0 : k - late2;
        d.AddValue((k1 / 3) % 2 == 0 ? 10.0f + float(k1 % 3) : 0.0f - float(k1 % 3),
                   (k2 / 3) % 2 == 0 ? 6.0f + float(k2 % 3) : 0.0f - float(k2 % 3));
    }
}

void BM_QVMotionCompare(benchmark::State& state)
{
    QVMotionDetector coach, player;
    qvbenchFill(coach, false);
    qvbenchFill(player, true);
    for (const QVMotionDetector* d : {&coach, &player})
        for (const QVMotionDetector::MotionCurve* c : {&d->GetCurve1(), &d->GetCurve2()})
            if (c->maxima.count != QVMotionDetector::kMaxFilled || c->minima.count != QVMotionDetector::kMaxFilled) {
                std::fprintf(stderr, "lists of %d and %d points\n", c->maxima.count, c->minima.count);
                state.SkipWithError("a detector is not full");
                return;
            }
    const QVBenchPlainList ref[4] = {qvbenchPlain(coach.GetCurve1().maxima), qvbenchPlain(coach.GetCurve1().minima),
                                     qvbenchPlain(coach.GetCurve2().maxima), qvbenchPlain(coach.GetCurve2().minima)};
    const QVBenchPlainList cmp[4] = {qvbenchPlain(player.GetCurve1().maxima), qvbenchPlain(player.GetCurve1().minima),
                                     qvbenchPlain(player.GetCurve2().maxima), qvbenchPlain(player.GetCurve2().minima)};
    QVBenchCounts ours, plain;
    auto work = [&] {
        ours = {};
        QVMotionDetector::Compare(coach, player, ours.good, ours.near, ours.missed, ours.extra);
        benchmark::DoNotOptimize(ours);
    };
    auto reference = [&] {
        plain = {};
        for (int32_t k = 0; k < 4; ++k) qvbenchPlainMatch(ref[k], cmp[k], plain);
        benchmark::DoNotOptimize(plain);
    };
    work();
    reference();
    if (!(ours == plain) || ours.good == 0 || ours.near + ours.missed == 0) {
        std::fprintf(stderr, "counts differ or carry no mismatch: %d %d %d %d against %d %d %d %d\n", ours.good,
                     ours.near, ours.missed, ours.extra, plain.good, plain.near, plain.missed, plain.extra);
        state.SkipWithError("the counts differ");
        return;
    }
    zu_bench_compare(state, "ratio_plain", work, reference);
    state.counters["good"] = ours.good;
    state.counters["near"] = ours.near;
    state.counters["missed"] = ours.missed;
    state.counters["extra"] = ours.extra;
}
BENCHMARK(BM_QVMotionCompare)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
