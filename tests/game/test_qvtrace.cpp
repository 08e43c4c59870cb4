// The trace tool's forms against the detectors: a coach log written row by
// row as the run writes it (QVCoachLog.h) and read back by the tool; each
// form's trace written as the timeline reads it and read back through the
// host's trace reader, each logged sample then giving what the run would
// read from the remote (the pair the form intends, at every time of the
// remote samples behind that sample); and the scores of those samples in the
// detectors: the mimic 1.5, one frame late 1.5, two and three 1.2, four 0, a
// still remote 0, a tremor 0 (its swings under 4.0), twice the tempo by its
// counts. Then the whole road on the framework's frame loop: a mini game
// that samples a coach every other frame as the run does logs it; the mimic
// made from that log, replayed by the timeline, gives the same mini game the
// coach's own values from the remote at the same times.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "WGApp.h"
#include "WGInput.h"
#include "WGMiniGame.h"
#include "zu_base_facade.h"
#include "zu_driver.h"
#include "zu_singleton.h"
#include "zu_wgfixture.h"

#include "QVCoachLog.h"
#include "QVMotionDetector.h"
#include "host/host_remote.h"
#include "host/host_timeline.h"
#include "qvtest_fixture.h"
#include "qvtrace_forms.h"

namespace {

using QVTraceTest = QVTest;

constexpr int32_t kQVTraceSamples = 80;
constexpr int32_t kQVTraceMoving = 70;  // then the hand stands still
constexpr uint32_t kQVTraceStart = 1000;
constexpr uint32_t kQVTraceStep = 32;  // a coach frame every two 16 ms frames

// The coach's hand over the samples: a swing of 6 around gravity on the first
// value, |5 sin| on the second (a peak every 10 samples), still at the end.
std::vector<qvtrace::CoachSample> qvtraceCoach()
{
    std::vector<qvtrace::CoachSample> log;
    for (int32_t k = 0; k < kQVTraceSamples; ++k) {
        const float t = float(k < kQVTraceMoving ? k : kQVTraceMoving - 1);
        const float first = 9.81f + 6.0f * std::sin(t * 6.2831853f / 20.0f);
        const float second = std::fabs(5.0f * std::sin(t * 6.2831853f / 20.0f + 0.3f));
        log.push_back({kQVTraceStart + kQVTraceStep * uint32_t(k), 3 * k, first, second});
    }
    return log;
}

// The log's text as the run writes it.
std::string qvtraceLogText(const std::vector<qvtrace::CoachSample>& log)
{
    std::string text = std::string("# coach log\n") + kQVCoachLogColumns + "\n";
    char row[kQVCoachLogRowMax];
    for (const qvtrace::CoachSample& s : log) {
        const size_t n = QVCoachLog_FormatRow(row, sizeof row, s.ms, s.frame, s.first, s.second);
        EXPECT_GT(n, 0u);
        text += row;
    }
    return text;
}

// The row of a parsed trace in force ms after its start.
qvtrace::TraceRow qvtraceAt(const host::RemoteTrace& t, uint32_t ms)
{
    size_t i = 0;
    while (i + 1 < t.ms.size() && t.ms[i + 1] <= ms) ++i;
    return {t.ms[i], t.values[i][0], t.values[i][1], t.values[i][2], t.vertical.empty() ? 1.0f : t.vertical[i]};
}

struct QVTracePair {
    float first, second;
};

// What the run reads at each logged sample from the form's trace: the row in
// force at the newest remote sample behind it, checked the same over every
// millisecond back to the sample before.
std::vector<QVTracePair> qvtraceReplay(const std::vector<qvtrace::CoachSample>& log, const qvtrace::Form& form,
                                       uint32_t lead = qvtrace::kDefaultLead)
{
    const std::string csv = qvtrace::writeTrace(qvtrace::makeTrace(log, form, 0, lead));
    host::RemoteTrace trace;
    std::string error;
    EXPECT_TRUE(host::traceParse(csv, &trace, &error)) << error;
    EXPECT_EQ(trace.vertical.size(), trace.ms.size());
    std::vector<QVTracePair> out;
    if (trace.ms.empty()) return out;
    for (size_t k = 0; k < log.size(); ++k) {
        const uint32_t newest = log[k].ms - lead;
        const uint32_t oldest = k == 0 ? 0 : log[k - 1].ms + 1 - lead;
        const qvtrace::TraceRow row = qvtraceAt(trace, newest);
        const qvtrace::TraceRow first = qvtraceAt(trace, oldest);
        EXPECT_EQ(row.ms, first.ms) << "sample " << k << ": two rows behind one sample";
        QVTracePair p{};
        qvtrace::readBack(row, &p.first, &p.second);
        out.push_back(p);
    }
    return out;
}

struct QVTraceCounts {
    int32_t good = 0, near = 0, missed = 0, extra = 0;
};

// The run's score of the coach against the player: 0 without a point.
float qvtraceScore(const std::vector<qvtrace::CoachSample>& log, const std::vector<QVTracePair>& player,
                   QVTraceCounts* counts = nullptr)
{
    QVMotionDetector coach, remote;
    for (size_t k = 0; k < log.size(); ++k) {
        coach.AddValue(log[k].first, log[k].second);
        remote.AddValue(player[k].first, player[k].second);
    }
    QVTraceCounts c;
    QVMotionDetector::Compare(coach, remote, c.good, c.near, c.missed, c.extra);
    if (counts) *counts = c;
    const int32_t total = c.good + c.near + c.missed + c.extra;
    if (total == 0) return 0.0f;
    const float score = (1.5f * float(c.good) + 1.2f * float(c.near) - 0.2f * float(c.extra)) / float(total);
    return score < 0.0f ? 0.0f : score;
}

qvtrace::Form qvtraceForm(const char* name)
{
    qvtrace::Form f;
    EXPECT_TRUE(qvtrace::parseForm(name, &f)) << name;
    return f;
}

}  // namespace

// The run's rows read back by the tool; malformed logs are refused with the
// line; form names.
TEST_F(QVTraceTest, CoachLogRowsReadBackAsWritten)
{
    const std::vector<qvtrace::CoachSample> log = qvtraceCoach();
    std::vector<qvtrace::CoachSample> back;
    std::string error;
    ASSERT_TRUE(qvtrace::parseCoachLog(qvtraceLogText(log), &back, &error)) << error;
    ASSERT_EQ(back.size(), log.size());
    for (size_t k = 0; k < log.size(); ++k) {
        EXPECT_EQ(back[k].ms, log[k].ms);
        EXPECT_EQ(back[k].frame, log[k].frame);
        EXPECT_EQ(back[k].first, log[k].first);  // nine digits: the same float
        EXPECT_EQ(back[k].second, log[k].second);
    }
    char small[8];
    EXPECT_EQ(QVCoachLog_FormatRow(small, sizeof small, 123456, 7, 9.81f, 1.0f), 0u);
    EXPECT_STREQ(small, "");

    struct Row {
        const char* text;
        const char* error;  // null: read
    };
    const Row rows[] = {
        {"MS,FRAME,FIRST,SECOND\n10,1,9.5,0.5\n", nullptr},
        {"10,1,9.5,0.5\r\n10,2,9.5,0.5\n", nullptr},
        {"", "no rows"},
        {"MS,FRAME,FIRST,SECOND\n", "no rows"},
        {"10,1,9.5\n", "line 1: MS,FRAME,FIRST,SECOND expected"},
        {"10,1,9.5,0.5\n9,2,1,1\n", "line 2: times must not go back"},
        {"10,1,nan,0.5\n", "line 1: MS,FRAME,FIRST,SECOND expected"},
        {"10,1,9001,0.5\n", "line 1: MS,FRAME,FIRST,SECOND expected"},
        {"-1,1,9.5,0.5\n", "line 1: MS,FRAME,FIRST,SECOND expected"},
        {"10,1,9.5,0.5\nMS,FRAME,FIRST,SECOND\n", "line 2: MS,FRAME,FIRST,SECOND expected"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        std::vector<qvtrace::CoachSample> out;
        std::string why;
        EXPECT_EQ(qvtrace::parseCoachLog(r.text, &out, &why), r.error == nullptr);
        if (r.error) {
            EXPECT_EQ(why, r.error);
        }
    }

    for (const char* good : {"mimic", "still", "tremor", "double", "delayed1", "delayed4", "delayed1000"}) {
        qvtrace::Form f;
        EXPECT_TRUE(qvtrace::parseForm(good, &f)) << good;
    }
    for (const char* bad : {"", "delayed", "delayed0", "delayed1001", "delayed+1", "delayed 1", "Mimic", "double2"}) {
        qvtrace::Form f;
        EXPECT_FALSE(qvtrace::parseForm(bad, &f)) << bad;
    }
}

// Each form's trace through the host's reader: at every logged sample the
// run reads the pair the form intends.
TEST_F(QVTraceTest, TraceFormsGiveTheIntendedSamples)
{
    const std::vector<qvtrace::CoachSample> log = qvtraceCoach();
    const size_t n = log.size();
    auto near = [](float a, float b) { return std::fabs(a - b) <= 1.0e-5f * (1.0f + std::fabs(b)); };
    struct Row {
        const char* form;
        int32_t delay;  // the coach sample carried: k - delay, or 2k mod n for -2
    };
    for (const Row& r : {Row{"mimic", 0}, Row{"delayed1", 1}, Row{"delayed2", 2}, Row{"delayed4", 4},
                         Row{"double", -2}}) {
        SCOPED_TRACE(r.form);
        const std::vector<QVTracePair> got = qvtraceReplay(log, qvtraceForm(r.form));
        ASSERT_EQ(got.size(), n);
        for (size_t k = 0; k < n; ++k) {
            size_t j = r.delay >= 0 ? (k >= size_t(r.delay) ? k - size_t(r.delay) : 0) : (2 * k) % n;
            EXPECT_TRUE(near(got[k].first, log[j].first)) << k << ": " << got[k].first << " " << log[j].first;
            EXPECT_TRUE(near(got[k].second, log[j].second)) << k << ": " << got[k].second << " " << log[j].second;
        }
    }
    // At rest: length 1 g, vertical measure -1 + 0.981.
    for (const QVTracePair& p : qvtraceReplay(log, qvtraceForm("still"))) {
        EXPECT_FLOAT_EQ(p.first, 10.0f);
        EXPECT_NEAR(p.second, 0.19f, 1.0e-5f);
    }
    // Shaken by 0.03 g, one way then the other.
    const std::vector<QVTracePair> tremor = qvtraceReplay(log, qvtraceForm("tremor"));
    for (size_t k = 0; k < n; ++k) {
        EXPECT_NEAR(tremor[k].first, k % 2 == 0 ? 10.3f : 9.7f, 1.0e-5f);
        EXPECT_NEAR(tremor[k].second, k % 2 == 0 ? 0.49f : 0.11f, 1.0e-5f);
    }
    // Another lead and an origin move every row alike.
    const auto rows = qvtrace::makeTrace(log, qvtraceForm("mimic"), 500, 48);
    ASSERT_EQ(rows.size(), n);
    EXPECT_EQ(rows[0].ms, 0u);
    EXPECT_EQ(rows[1].ms, log[0].ms + 1 - 48 - 500);
    EXPECT_EQ(rows[n - 1].ms, log[n - 2].ms + 1 - 48 - 500);
    // An origin after the samples: every row at 0, the last in force.
    const auto late = qvtrace::makeTrace(log, qvtraceForm("mimic"), 100000, 32);
    for (const auto& r : late) EXPECT_EQ(r.ms, 0u);
}

// The forms' scores in the detectors, as the run scores them.
TEST_F(QVTraceTest, FormScoresInTheDetectors)
{
    const std::vector<qvtrace::CoachSample> log = qvtraceCoach();
    struct Row {
        const char* form;
        float score;
    };
    const Row rows[] = {
        {"mimic", 1.5f},  {"delayed1", 1.5f}, {"delayed2", 1.2f}, {"delayed3", 1.2f},
        {"delayed4", 0.0f}, {"still", 0.0f},  {"tremor", 0.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.form);
        QVTraceCounts c;
        EXPECT_FLOAT_EQ(qvtraceScore(log, qvtraceReplay(log, qvtraceForm(r.form)), &c), r.score)
            << c.good << " " << c.near << " " << c.missed << " " << c.extra;
        if (r.score == 0.0f) {
            EXPECT_EQ(c.good + c.near, 0);
        }
    }
    // The tremor's swings stay under 4.0: only its very first peak is stored
    // (against the start value), on each curve.
    {
        QVMotionDetector remote;
        for (const QVTracePair& p : qvtraceReplay(log, qvtraceForm("tremor"))) remote.AddValue(p.first, p.second);
        EXPECT_EQ(remote.GetCurve1().maxima.count + remote.GetCurve1().minima.count, 1);
        EXPECT_EQ(remote.GetCurve2().maxima.count + remote.GetCurve2().minima.count, 1);
    }
    // Twice the tempo: the score its counts give, some good points, extra
    // ones, below the mimic's.
    QVTraceCounts c;
    const float score = qvtraceScore(log, qvtraceReplay(log, qvtraceForm("double")), &c);
    const int32_t total = c.good + c.near + c.missed + c.extra;
    ASSERT_GT(total, 0);
    EXPECT_GT(c.good, 0);
    EXPECT_GT(c.extra, 0);
    const float expected = (1.5f * float(c.good) + 1.2f * float(c.near) - 0.2f * float(c.extra)) / float(total);
    EXPECT_FLOAT_EQ(score, expected < 0.0f ? 0.0f : expected);
    EXPECT_LT(score, 1.5f);
}

namespace {

// A mini game on the menu level that calls back at each update.
class QVTraceMiniGame : public WGMiniGame {
public:
    explicit QVTraceMiniGame(std::function<void(int32_t)> step) : WGMiniGame(PLAYER_CONF_DEFAULT), onUpdate(std::move(step))
    {
        m_sConfigFile = "config/Menu/Menu.cfg";
    }
    int32_t Update() override
    {
        const int32_t result = WGMiniGame::Update();
        onUpdate(updates++);
        if (updates >= kQVTraceUpdates && m_pBase) m_pBase->setflagquit(1);
        return result;
    }
    static constexpr int32_t kQVTraceUpdates = 90;
    std::function<void(int32_t)> onUpdate;
    int32_t updates = 0;
};

class QVTraceApp : public WGApp {
public:
    explicit QVTraceApp(std::function<void(int32_t)> step) : onUpdate(std::move(step)) {}
    void CreateMiniGame() override { new QVTraceMiniGame(onUpdate); }
    std::function<void(int32_t)> onUpdate;
};

class QVTraceFrameTest : public WGTest {
protected:
    void SetUp() override
    {
        QVGame_link();
        WGTest::SetUp();
    }
};

// What one update saw: the clock, the coach pair fed (on sampling updates)
// and the run's reading of remote 0.
struct QVTraceUpdate {
    uint32_t ms;
    bool sampled;
    float coachFirst, coachSecond;
    float first, second;
};

std::vector<QVTraceUpdate> qvtraceRun()
{
    std::vector<QVTraceUpdate> seen;
    int32_t sample = 0;
    auto* app = new QVTraceApp([&](int32_t update) {
        QVTraceUpdate u{};
        u.ms = uint32_t(zu_driver::getfasttimer()) / 1000u;
        // The coach's frame moves at every update, then every other one, and
        // stands for a while as it does when an animation ends. (At the mini
        // game's first update the framework has read no remote yet.)
        u.sampled = update >= 1 && (update < 30 || (update % 2 == 0 && !(update >= 50 && update < 60)));
        if (u.sampled) {
            const float t = float(sample++);
            u.coachFirst = 9.81f + 6.0f * std::sin(t * 0.7f);
            u.coachSecond = std::fabs(5.0f * std::sin(t * 0.45f + 0.3f));
        }
        const float* acc = zu_singleton<WGInput>::getinstance()->GetAccState(0);
        u.first = 10.0f * acc[WGInput::ACC_MEANVALUE];
        u.second = std::fabs(10.0f * acc[WGInput::ACC_MEANVERTICAL]);
        seen.push_back(u);
    });
    app->LaunchMiniGame();
    delete app;
    return seen;
}

}  // namespace

// A dry run logs the coach; the mimic of that log replayed from t0 gives the
// run, at each sample, the coach's pair (to the float's rounding), at the
// same clock times.
TEST_F(QVTraceFrameTest, MimicReplaysTheCoachAtTheSameSamples)
{
    const std::vector<QVTraceUpdate> dry = qvtraceRun();
    ASSERT_EQ(dry.size(), size_t(QVTraceMiniGame::kQVTraceUpdates));
    std::string logText = std::string(kQVCoachLogColumns) + "\n";
    char row[kQVCoachLogRowMax];
    for (size_t i = 0; i < dry.size(); ++i) {
        if (!dry[i].sampled) continue;
        QVCoachLog_FormatRow(row, sizeof row, dry[i].ms, int32_t(i), dry[i].coachFirst, dry[i].coachSecond);
        logText += row;
    }
    std::vector<qvtrace::CoachSample> log;
    std::string error;
    ASSERT_TRUE(qvtrace::parseCoachLog(logText, &log, &error)) << error;
    const std::filesystem::path folder = std::filesystem::path(ZU_TEST_OUTPUT_DIR) / "testtmp" / "qvtrace_frames";
    std::filesystem::create_directories(folder);
    for (const char* name : {"mimic", "delayed2"}) {
        SCOPED_TRACE(name);
        {
            std::ofstream out(folder / (std::string(name) + ".csv"), std::ios::binary | std::ios::trunc);
            out << qvtrace::writeTrace(qvtrace::makeTrace(log, qvtraceForm(name), 0, qvtrace::kDefaultLead));
        }
        zu_test_resetall();
        SetUp();
        ASSERT_TRUE(host::timelineLoad(std::string("t0 accel 0 trace ") + name + ".csv\n", folder, &error)) << error;
        const std::vector<QVTraceUpdate> replay = qvtraceRun();
        ASSERT_EQ(replay.size(), dry.size());
        const size_t delay = std::string(name) == "mimic" ? 0 : 2;
        size_t k = 0;
        for (size_t i = 0; i < replay.size(); ++i) {
            EXPECT_EQ(replay[i].ms, dry[i].ms) << i;
            if (!dry[i].sampled) continue;
            const qvtrace::CoachSample& want = log[k >= delay ? k - delay : 0];
            EXPECT_NEAR(replay[i].first, want.first, 1.0e-4f) << "update " << i << ", sample " << k;
            EXPECT_NEAR(replay[i].second, want.second, 1.0e-4f) << "update " << i << ", sample " << k;
            ++k;
        }
    }
}
