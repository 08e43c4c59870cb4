// The motion detector on arbitrary samples, and the trace tool's forms on
// arbitrary coach logs. The first byte chooses: a coach log text (the rest of
// the input) read by the tool, whose form (chosen by the byte) is turned into
// the remote pairs the run would read; or binary sample pairs (any float,
// infinities and NaNs among them, or small steps) for the coach and the
// player. Both detectors are fed, then checked: every list holds at most 299
// entries, those in order of their sample numbers below the samples fed, the
// rest {-1, 0}; Compare counts each reference point once as good, near or
// missed, never more extra points than the compared detector holds, and the
// run's score of the counts is finite, 0 to 1.5; CompareAmpli runs (any
// value); ReInit then the same samples give the same lists.
// Seeds: coach logs of a swinging hand for each form, long alternating
// swings past the 299 cap, special floats, and nothing.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "QVCoachLog.h"
#include "QVMotionDetector.h"
#include "qvtrace_forms.h"
#include "zu_fuzzseeds.h"

namespace {

constexpr size_t kFuzzMotionMaxSamples = 4096;

void fuzzMotionFail(const char* what)
{
    std::fprintf(stderr, "fuzz_motiontrace: %s\n", what);
    std::abort();
}

struct FuzzMotionPair {
    float coachFirst, coachSecond, playerFirst, playerSecond;
};

int32_t fuzzMotionPoints(const QVMotionDetector& d)
{
    return d.GetCurve1().maxima.count + d.GetCurve1().minima.count + d.GetCurve2().maxima.count +
           d.GetCurve2().minima.count;
}

void fuzzMotionCheckArray(const QVMotionDetector::MotionArray& a, int32_t samples)
{
    if (a.count < 0 || a.count > QVMotionDetector::kMaxFilled) fuzzMotionFail("a list's count out of range");
    int32_t last = -1;
    for (int32_t i = 0; i < QVMotionDetector::kArraySize; ++i) {
        const QVMotionDetector::MotionEntry& e = a.entries[i];
        if (i >= a.count) {
            if (e.frame != -1 || e.value != 0.0f) fuzzMotionFail("an entry past the count is filled");
            continue;
        }
        if (e.frame < 1 || e.frame >= samples) fuzzMotionFail("a turning point's sample out of range");
        if (e.frame <= last) fuzzMotionFail("turning points out of order");
        last = e.frame;
    }
}

void fuzzMotionCheck(const QVMotionDetector& d, int32_t samples)
{
    if (d.GetNbValues() != samples) fuzzMotionFail("the sample count");
    if (!d.IsFilled(0) || !d.IsFilled(samples) || d.IsFilled(samples + 1)) fuzzMotionFail("IsFilled");
    for (const QVMotionDetector::MotionCurve* c : {&d.GetCurve1(), &d.GetCurve2()}) {
        fuzzMotionCheckArray(c->maxima, samples);
        fuzzMotionCheckArray(c->minima, samples);
    }
}

void fuzzMotionCompare(const QVMotionDetector& reference, const QVMotionDetector& compared)
{
    int32_t good = 0, near = 0, missed = 0, extra = 0;
    QVMotionDetector::Compare(reference, compared, good, near, missed, extra);
    if (good < 0 || near < 0 || missed < 0 || extra < 0) fuzzMotionFail("a negative count");
    if (good + near + missed != fuzzMotionPoints(reference)) fuzzMotionFail("a reference point counted twice or not");
    if (good + near > fuzzMotionPoints(compared)) fuzzMotionFail("more matches than compared points");
    if (extra > fuzzMotionPoints(compared)) fuzzMotionFail("more extra than compared points");
    const int32_t total = good + near + missed + extra;
    float score = 0.0f;
    if (total > 0) {
        score = (1.5f * float(good) + 1.2f * float(near) - 0.2f * float(extra)) / float(total);
        if (score < 0.0f) score = 0.0f;
    }
    if (!std::isfinite(score) || score < 0.0f || score > 1.5f) fuzzMotionFail("a score out of 0 to 1.5");
    if (total == 0 && (fuzzMotionPoints(reference) != 0 || fuzzMotionPoints(compared) != 0))
        fuzzMotionFail("points without a count");
}

bool fuzzMotionSameArray(const QVMotionDetector::MotionArray& a, const QVMotionDetector::MotionArray& b)
{
    if (a.count != b.count) return false;
    for (int32_t i = 0; i < QVMotionDetector::kArraySize; ++i) {
        const bool sameValue = a.entries[i].value == b.entries[i].value ||
                               (std::isnan(a.entries[i].value) && std::isnan(b.entries[i].value));
        if (a.entries[i].frame != b.entries[i].frame || !sameValue) return false;
    }
    return true;
}

bool fuzzMotionSame(const QVMotionDetector& a, const QVMotionDetector& b)
{
    return fuzzMotionSameArray(a.GetCurve1().maxima, b.GetCurve1().maxima) &&
           fuzzMotionSameArray(a.GetCurve1().minima, b.GetCurve1().minima) &&
           fuzzMotionSameArray(a.GetCurve2().maxima, b.GetCurve2().maxima) &&
           fuzzMotionSameArray(a.GetCurve2().minima, b.GetCurve2().minima);
}

// The pairs of a coach log and its form: the coach's values and what the run
// reads from the trace's row of each sample.
void fuzzMotionFromLog(uint8_t mode, ZuFuzzBytes& in, std::vector<FuzzMotionPair>& pairs)
{
    const uint8_t formByte = in.next();
    std::string text;
    while (!in.done()) text.push_back(char(in.next()));
    std::vector<qvtrace::CoachSample> log;
    std::string error;
    if (!qvtrace::parseCoachLog(text, &log, &error)) return;
    qvtrace::Form form;
    switch ((mode >> 1) % 5) {
        case 0: form.kind = qvtrace::FormKind::kMimic; break;
        case 1: form.kind = qvtrace::FormKind::kDelayed; form.delay = 1 + formByte % 8; break;
        case 2: form.kind = qvtrace::FormKind::kStill; break;
        case 3: form.kind = qvtrace::FormKind::kTremor; break;
        default: form.kind = qvtrace::FormKind::kDouble; break;
    }
    const std::vector<qvtrace::TraceRow> rows = qvtrace::makeTrace(log, form, formByte, formByte / 4);
    if (rows.size() != log.size()) fuzzMotionFail("a trace row per sample");
    // The trace as the timeline reads it: every row written, times in order.
    const std::string csv = qvtrace::writeTrace(rows);
    if (csv.rfind("MS,X,Y,Z,V\n", 0) != 0) fuzzMotionFail("the trace's column names");
    for (size_t k = 0; k < rows.size() && k < kFuzzMotionMaxSamples; ++k) {
        if (k > 0 && rows[k].ms < rows[k - 1].ms) fuzzMotionFail("trace times going back");
        if (!(std::fabs(rows[k].x) <= 1000.0f && std::fabs(rows[k].y) <= 1000.0f && std::fabs(rows[k].v) <= 1000.0f))
            fuzzMotionFail("a trace value beyond the timeline's range");
        FuzzMotionPair p{log[k].first, log[k].second, 0.0f, 0.0f};
        qvtrace::readBack(rows[k], &p.playerFirst, &p.playerSecond);
        pairs.push_back(p);
    }
}

// A value of the binary form: a small step, or any float from four bytes.
float fuzzMotionValue(ZuFuzzBytes& in)
{
    const uint8_t tag = in.next();
    if (tag < 240) return float(int32_t(tag) - 120) / 4.0f;
    return in.bits();
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    ZuFuzzBytes in(data, size);
    const uint8_t mode = in.next();
    std::vector<FuzzMotionPair> pairs;
    if (mode & 1) {
        fuzzMotionFromLog(mode, in, pairs);
    } else {
        while (!in.done() && pairs.size() < kFuzzMotionMaxSamples) {
            FuzzMotionPair p{};
            p.coachFirst = fuzzMotionValue(in);
            p.coachSecond = fuzzMotionValue(in);
            p.playerFirst = fuzzMotionValue(in);
            p.playerSecond = fuzzMotionValue(in);
            pairs.push_back(p);
        }
    }

    QVMotionDetector coach, player;
    for (const FuzzMotionPair& p : pairs) {
        coach.AddValue(p.coachFirst, p.coachSecond);
        player.AddValue(p.playerFirst, p.playerSecond);
    }
    const int32_t n = int32_t(pairs.size());
    fuzzMotionCheck(coach, n);
    fuzzMotionCheck(player, n);
    fuzzMotionCompare(coach, player);
    fuzzMotionCompare(player, coach);
    fuzzMotionCompare(coach, coach);
    (void)QVMotionDetector::CompareAmpli(player, coach);
    (void)QVMotionDetector::CompareAmpli(coach, player);

    // ReInit, then the same samples: the same lists.
    QVMotionDetector again = coach;
    again.ReInit();
    fuzzMotionCheck(again, 0);
    if (fuzzMotionPoints(again) != 0) fuzzMotionFail("points left after ReInit");
    for (const FuzzMotionPair& p : pairs) again.AddValue(p.coachFirst, p.coachSecond);
    if (!fuzzMotionSame(again, coach)) fuzzMotionFail("ReInit then the same samples gave other lists");
    return 0;
}

namespace {

std::vector<uint8_t> fuzzMotionLogSeed(uint8_t mode, uint8_t formByte, int32_t samples)
{
    std::vector<uint8_t> seed = {mode, formByte};
    std::string text = std::string(kQVCoachLogColumns) + "\n";
    char row[kQVCoachLogRowMax];
    for (int32_t k = 0; k < samples; ++k) {
        const float t = float(k);
        QVCoachLog_FormatRow(row, sizeof row, 1000u + 32u * uint32_t(k), 2 * k, 9.81f + 6.0f * std::sin(t * 0.31f),
                             std::fabs(5.0f * std::sin(t * 0.47f + 0.3f)));
        text += row;
    }
    seed.insert(seed.end(), text.begin(), text.end());
    return seed;
}

void fuzzMotionPush(std::vector<uint8_t>& out, float v)
{
    uint32_t bits;
    __builtin_memcpy(&bits, &v, sizeof bits);
    out.push_back(255);
    for (int32_t k = 0; k < 4; ++k) out.push_back(uint8_t(bits >> (8 * k)));
}

}  // namespace

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    for (uint8_t form = 0; form < 5; ++form) seeds.push_back(fuzzMotionLogSeed(uint8_t(1 + 2 * form), 3, 120));
    // Swings of 15 against swings of 10 one sample late, past the 299 cap.
    std::vector<uint8_t> swings = {0};
    for (int32_t k = 0; k < 700; ++k) {
        const bool up = k % 2 == 0;
        swings.push_back(up ? 180 : 120);
        swings.push_back(up ? 120 : 160);
        swings.push_back(up ? 120 : 160);
        swings.push_back(up ? 160 : 120);
    }
    seeds.push_back(swings);
    // Special floats among ordinary ones.
    std::vector<uint8_t> specials = {0};
    const float values[] = {INFINITY, -INFINITY, NAN, 1.0e30f, -1.0e30f, 0.0011f, 0.0f, 9.81f, -99996.0f, 9996.0f};
    for (float a : values)
        for (float b : values) {
            fuzzMotionPush(specials, a);
            fuzzMotionPush(specials, b);
            fuzzMotionPush(specials, b);
            fuzzMotionPush(specials, a);
        }
    seeds.push_back(specials);
    seeds.push_back({});
}
