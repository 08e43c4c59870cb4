// The exercise run (QVWorkoutStateRun): its scoring and calories on a bare
// state, then whole sessions in the workout scene over the game's disc on
// 16 ms frames of the virtual clock: the per-frame step, the sequencing of
// exercises and animation phases, the idle trainee, and a session played
// end to end with the remote replaying traces written from the coach log of
// a dry run (tools/qvtrace's forms).
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "QVApplication.h"
#include "QVCoach.h"
#include "QVCoachLog.h"
#include "QVCookieManager.h"
#include "QVExerciseManager.h"
#include "QVGame.h"
#include "QVMotionDetector.h"
#include "QVProfileManager.h"
#include "QVSequence.h"
#include "QVSessionManager.h"
#include "QVSportsRoomManager.h"
#include "QVTrainee.h"
#include "QVWorkout.h"
#include "QVWorkoutStateRun.h"
#include "WGApp.h"
#include "WGFramework.h"
#include "WGInput.h"
#include "WGMiniGame.h"
#include "WGTimer.h"
#include "host/host_config.h"
#include "host/host_remote.h"
#include "host/host_timeline.h"
#include "qvtrace_forms.h"
#include "zu_kestrune.h"
#include "zu_singleton.h"
#include "zu_skin_facade.h"
#include "zu_model_facade.h"
#include "zu_scn3d_facade.h"
#include "zu_obj3d_facade.h"
#include "zu_wgfixture.h"

namespace qvruntest {

// ---------------------------------------------------------------- bare state

class QVRunBareTest : public WGTest {
protected:
    void SetUp() override
    {
        QVGame_link();
        WGTest::SetUp();
    }
};

// Feeds the first curve of a detector (the second stays at 0: no turning
// point there).
void qvrunFeed(QVMotionDetector& d, const std::vector<float>& values)
{
    for (float v : values) d.AddValue(v, 0.0f);
}

// A zigzag of n values from 1 and 10, alternating: n - 2 turning points.
std::vector<float> qvrunZigzag(int32_t n, int32_t delay = 0)
{
    std::vector<float> v;
    for (int32_t i = 0; i < delay; ++i) v.push_back(1.0f);
    for (int32_t i = 0; i < n; ++i) v.push_back(i % 2 ? 10.0f : 1.0f);
    return v;
}

// The score of the samples since the last reset: empty, matched within a
// frame, one extra point, late by two frames (near), late by four (peaks and
// troughs two frames from another's: some near, some missed), late by ten
// (all missed, all extra: below 0 is 0), nothing from the player. Each
// evaluation counts one.
TEST_F(QVRunBareTest, MovementScoreOfTheDetectors)
{
    struct Row {
        const char* what;
        std::vector<float> coach, player;
        float score;
    } rows[] = {
        {"empty", {}, {}, 0.0f},
        {"five points matched", qvrunZigzag(7), qvrunZigzag(7), 1.5f},
        // A peak and a trough over: the peak counts extra; the trough does not
        // (the minima's unmatched points are reduced by every match so far).
        {"one extra point", qvrunZigzag(7), qvrunZigzag(9), (7.5f - 0.2f) / 6.0f},
        {"two frames late", qvrunZigzag(7), qvrunZigzag(7, 2), (1.2f * 5.0f) / 5.0f},
        // Maxima: 2 missed, 4 and 6 near, one player peak over; minima: 3
        // missed, 5 near (the extra counted against every match so far).
        {"four frames late", qvrunZigzag(7), qvrunZigzag(7, 4), (1.2f * 3.0f - 0.2f) / 6.0f},
        {"ten frames late", qvrunZigzag(7), qvrunZigzag(7, 10), 0.0f},
        {"a still player", qvrunZigzag(7), std::vector<float>(7, 1.0f), 0.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        QVWorkoutStateRun run;
        qvrunFeed(run.m_oCoachDetector, r.coach);
        qvrunFeed(run.m_oPlayerDetector, r.player);
        EXPECT_NEAR(run.GetCurrentMovementScore(), r.score, 1e-6);
        EXPECT_EQ(run.m_iScoreEvaluationCount, 1);
        EXPECT_NEAR(run.GetCurrentMovementScore(), r.score, 1e-6);
        EXPECT_EQ(run.m_iScoreEvaluationCount, 2);
    }
}

// Scoring an exercise adds one score, evaluates twice, counts a good one
// above 0.8 and resets both detectors; nothing sampled adds a score of 0.
TEST_F(QVRunBareTest, ScoringAnExercise)
{
    QVWorkoutStateRun run;
    run.ScoreExercise();
    EXPECT_EQ(run.m_iScoredCount, 1);
    EXPECT_EQ(run.m_fScoreSum, 0.0f);
    EXPECT_EQ(run.m_iScoreEvaluationCount, 2);
    EXPECT_EQ(run.m_iGoodExerciseCount, 0);

    qvrunFeed(run.m_oCoachDetector, qvrunZigzag(7));
    qvrunFeed(run.m_oPlayerDetector, qvrunZigzag(7));
    run.ScoreExercise();
    EXPECT_EQ(run.m_iScoredCount, 2);
    EXPECT_NEAR(run.m_fScoreSum, 1.5f, 1e-6);
    EXPECT_EQ(run.m_iScoreEvaluationCount, 4);
    EXPECT_EQ(run.m_iGoodExerciseCount, 1);
    EXPECT_EQ(run.m_oCoachDetector.GetNbValues(), 0);
    EXPECT_EQ(run.m_oPlayerDetector.GetNbValues(), 0);
    EXPECT_EQ(run.m_oCoachDetector.GetNbCell1(), 0);

    // Late by four frames (0.57, not above 0.8) is not good.
    qvrunFeed(run.m_oCoachDetector, qvrunZigzag(7));
    qvrunFeed(run.m_oPlayerDetector, qvrunZigzag(7, 4));
    run.ScoreExercise();
    EXPECT_NEAR(run.m_fScoreSum, 1.5f + 3.4f / 6.0f, 1e-5);
    EXPECT_EQ(run.m_iGoodExerciseCount, 1);
}

// Calories of a finished sequence: by sex, by the cumulative average (above
// 1.0 the full base), none before a score or after a pause sequence.
TEST_F(QVRunBareTest, CaloriesOfASequence)
{
    struct Row {
        const char* what;
        int32_t sex;
        int32_t scored;
        float sum;
        int32_t kind;
        int32_t calories;
    } rows[] = {
        {"nothing scored", 0, 0, 0.0f, QVWorkoutStateRun::SEQUENCE_NORMAL, 0},
        {"a man, average 1.5", 0, 2, 3.0f, QVWorkoutStateRun::SEQUENCE_NORMAL, 16},
        {"a woman, average 1.5", 1, 2, 3.0f, QVWorkoutStateRun::SEQUENCE_NORMAL, 7},
        {"a man, average 0.55", 0, 4, 2.2f, QVWorkoutStateRun::SEQUENCE_NORMAL, 16},
        {"a woman, average 1.0 (not above)", 1, 4, 4.0f, QVWorkoutStateRun::SEQUENCE_FIRST, 13},
        {"a pause sequence", 0, 4, 6.0f, QVWorkoutStateRun::SEQUENCE_PAUSE, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        zu_singleton<QVProfileManager>::getinstance()->GetCurrentProfile()->m_iSex = r.sex;
        QVWorkoutStateRun run;
        run.m_iScoredCount = r.scored;
        run.m_fScoreSum = r.sum;
        run.m_iSequenceKind = r.kind;
        run.CountSequenceCalories();
        EXPECT_EQ(run.m_iCalories, r.calories);
        EXPECT_EQ(run.m_bBubbleCaloryShown, r.calories ? 1 : 0);
    }
}

std::string qvrunText(const char16_t* t)
{
    std::string s;
    for (; t && *t; ++t) s += *t < 128 ? char(*t) : '?';
    return s;
}

// The calorie count stops growing once at 999 (the amount that reaches it
// counts in full); its text has three digits at least, the unit after them,
// within 15 units; the bubble timer runs 10 s.
TEST_F(QVRunBareTest, CalorieCountAndText)
{
    struct Row {
        int32_t before, amount, after;
        const char* digits;
    } rows[] = {
        {0, 7, 7, "007"}, {0, 0, 0, "000"}, {100, 23, 123, "123"}, {990, 20, 1010, "1010"}, {1010, 5, 1010, "1010"},
        {998, 1, 999, "999"}, {999, 4, 999, "999"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.before * 1000 + r.amount);
        QVWorkoutStateRun run;
        run.m_iCalories = r.before;
        run.AddCalories(r.amount);
        EXPECT_EQ(run.m_iCalories, r.after);
        const std::string text = qvrunText(run.m_szCaloryText);
        EXPECT_EQ(text.substr(0, std::strlen(r.digits)), r.digits);
        EXPECT_LE(text.size(), size_t(QVWorkoutStateRun::kCaloryTextSize - 1));
        EXPECT_EQ(run.m_bBubbleCaloryShown, 1);
        EXPECT_EQ(run.m_pBubbleCaloryTimer->GetDuration(), 10.0f);
        EXPECT_EQ(run.m_pBubbleCaloryTimer->IsRunning(), 1);
    }
}

// A repetition whose length cannot be measured (no coach, an animation the
// skin does not know) counts once, without cycle timers; a per-cycle timer
// already running stops. A measured one sets both timers.
TEST_F(QVRunBareTest, RepetitionThatCannotBeMeasured)
{
    QVWorkoutStateRun run;
    run.m_iCycleIndex = 3;
    run.m_bTraineeIdle = 1;
    run.m_bPerCycleTimerRunning = 1;
    run.m_pPerCycleTimer->Init(2.0f, 1, 1, "", 0, nullptr, nullptr, nullptr, nullptr);
    run.m_pPerCycleTimer->Start();
    char name[] = "NO_SUCH_ANIM_CYCLE";
    run.CalculTimeCycle(1, name);
    EXPECT_EQ(run.m_iRepetitions, 1);
    EXPECT_EQ(run.m_iCycleIndex, 0);
    EXPECT_EQ(run.m_pCycleTimer->IsRunning(), 0);
    EXPECT_EQ(run.m_pCycleTimer->GetRemainingTime(), 0.0f);
    EXPECT_EQ(run.m_bPerCycleTimerRunning, 0);
    EXPECT_EQ(run.m_pPerCycleTimer->IsRunning(), 0);
    EXPECT_EQ(run.m_bTraineeIdle, 0);
    EXPECT_EQ(QVWorkoutStateRun::AnimationLength(nullptr, name), 0.0f);
    // Without a coach nothing plays: the machine waits.
    EXPECT_EQ(run.SetCurrentAnimation(name, nullptr, nullptr, 0, 0), 0);
}

// ---------------------------------------------------------------- the scene

// What the run logged: the coach log's rows and the run's notes.
struct QVRunLog {
    std::vector<std::string> coach;
    std::vector<std::string> notes;
    static void record(const char* kind, const char* text, void* user)
    {
        auto* log = static_cast<QVRunLog*>(user);
        const std::string k = kind ? kind : "";
        if (k == QVWorkoutStateRun::kLogCoach) log->coach.push_back(text ? text : "");
        if (k == QVWorkoutStateRun::kLogRun) log->notes.push_back(text ? text : "");
    }
    int32_t count(const std::string& prefix) const
    {
        int32_t n = 0;
        for (const std::string& s : notes) n += s.rfind(prefix, 0) == 0;
        return n;
    }
    std::vector<float> scores() const
    {
        std::vector<float> out;
        for (const std::string& s : notes)
            if (s.rfind("score ", 0) == 0) out.push_back(std::stof(s.substr(6)));
        return out;
    }
};

// An exercise of the disc's catalogue with these properties (null when none).
QVExercise* qvrunFind(const std::function<bool(QVExercise*)>& want)
{
    QVExerciseManager* catalogue = zu_singleton<QVExerciseManager>::getinstance();
    for (int32_t id = 1; id <= kQVExerciseMaxId; ++id)
        if (QVExercise* e = catalogue->GetExerciseByIndex(id))
            if (want(e)) return e;
    return nullptr;
}

// A repeated exercise (type 0 or 1) in the position, without demonstration.
bool qvrunPlain(QVExercise* e, ePosition position)
{
    return e->GetPosition() == position && !e->GetHasTutorial() &&
           (e->GetType() == EXERCISE_STRENGTHENING || e->GetType() == EXERCISE_CARDIO);
}

class QVRunTest : public WGTest {
protected:
    void SetUp() override
    {
        QVGame_link();
        WGTest::SetUp();
        zu_kestrune_updateoption();
        host::remoteConnect(0, host::Attachment::kNone);
        WGFramework_setlog(QVRunLog::record, &log);
        app = zu_singleton<QVApplication>::getinstance();
        QVProfileManager* profiles = zu_singleton<QVProfileManager>::getinstance();
        profiles->Init();
        QVProfile* p = profiles->GetProfile(0);
        p->SetIsUsed(1);
        p->m_iSex = 1;
        p->m_iAvatar = 0;
        p->m_iClothes = 2;
        profiles->SetCurrentProfile(0);
    }
    void TearDown() override
    {
        Close();
        WGTest::TearDown();
    }

    static QVSessionManager* Session() { return zu_singleton<QVSessionManager>::getinstance(); }
    static QVProfile* Profile() { return zu_singleton<QVProfileManager>::getinstance()->GetCurrentProfile(); }

    // The session: one sequence per list of exercises.
    static void MakeSession(const std::vector<std::vector<QVExercise*>>& sequences)
    {
        QVSessionManager* session = Session();
        session->DeleteAllSequences();
        for (const auto& list : sequences) {
            auto* sequence = new QVSequence();
            for (QVExercise* e : list) sequence->InsertExercise(e);
            session->m_pSequences->add(sequence);
        }
    }

    // The workout of the mode word 1 in the room, the run queued at once.
    void Open(int32_t room = 0)
    {
        app->m_iMode = QV_MODE_FITNESS;
        zu_singleton<QVSportsRoomManager>::getinstance()->SetCurrentSportsRoom(eSportsRooms(room));
        workout = new QVWorkout(WGMiniGame::PLAYER_CONF_DEFAULT);
        workout->Load();
        app->AfterGameLoad();
        workout->Install();
        workout->Start();
        // The intro plays (it queues the first exercise's animations and
        // frames the room), then hands over to the run.
        RunUntil([&] { return dynamic_cast<QVWorkoutStateRun*>(workout->GetCurrentState()) != nullptr; }, 3000);
        run = dynamic_cast<QVWorkoutStateRun*>(workout->GetCurrentState());
        ASSERT_NE(run, nullptr);
    }
    // One frame of the application's loop.
    void Frame()
    {
        if (!workout) return;
        if (!workout->m_bPaused) workout->Update();
        app->Update();
        app->StartManage();
        app->Render();
        app->EndManage();
        app->Flush();
        ++frames;
    }
    // Frames until the condition holds (true) or max frames (false).
    bool RunUntil(const std::function<bool()>& done, int32_t max)
    {
        for (int32_t i = 0; i < max; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    void Close()
    {
        if (!workout) return;
        workout->Uninstall();
        delete workout;
        workout = nullptr;
        run = nullptr;
        app->AfterGameUninstall();
    }
    QVCoach* Coach() const { return workout->GetCoach(); }
    QVTrainee* Trainee() const { return workout->GetTrainee(); }
    std::string CoachAnim() const { return Coach()->m_pCurrentAnimName ? Coach()->m_pCurrentAnimName : ""; }
    std::string TraineeAnim() const { return Trainee()->m_pCurrentAnimName ? Trainee()->m_pCurrentAnimName : ""; }

    // Replays a trace on remote 0 from the start of the clock.
    void ReplayTrace(const std::string& csv)
    {
        const std::filesystem::path folder = std::filesystem::path(host::config().workRoot);
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "qvrun_trace.csv") << csv;
        std::string error;
        ASSERT_TRUE(host::timelineLoad("t0 accel 0 trace qvrun_trace.csv\n", folder, &error)) << error;
    }

    QVRunLog log;
    QVApplication* app = nullptr;
    QVWorkout* workout = nullptr;
    QVWorkoutStateRun* run = nullptr;
    int32_t frames = 0;
};

// One session played: the dry run's coach log, then replays of traces
// written from it. Each replay samples the coach at the same times with the
// same values; the scores are what the motion detectors give for the
// coach's values against the form's.
struct QVRunSessionResult {
    std::vector<std::string> coach;
    std::vector<std::string> notes;
    std::vector<float> scores;
    int32_t good = 0, evaluations = 0, calories = 0, grade = 0, idlePoses = 0;
    bool summary = false;
    int32_t count(const std::string& prefix) const
    {
        int32_t n = 0;
        for (const std::string& s : notes) n += s.rfind(prefix, 0) == 0;
        return n;
    }
};

class QVRunSessionTest : public QVRunTest {
protected:
    QVExercise* exercise = nullptr;
    // A session of one sequence of one standing exercise (its entry,
    // repetitions and exit); played to its summary.
    QVRunSessionResult Play(const std::string& trace)
    {
        QVRunSessionResult out;
        QVExercise* e = qvrunFind([](QVExercise* x) { return qvrunPlain(x, POSITION_STANDING); });
        exercise = e;
        EXPECT_NE(e, nullptr);
        if (!e) return out;
        if (!trace.empty()) ReplayTrace(trace);
        MakeSession({{e}});
        Open(0);
        log = QVRunLog{};
        const bool ended = RunUntil(
            [&] {
                // The trainee standing idle while the coach repeats.
                if (run->m_bTraineeIdle && CoachAnim().find("_CYCLE") != std::string::npos &&
                    TraineeAnim() == "STAND_RENFO_DEBOUT")
                    out.idlePoses++;
                return run->m_bSummaryShown != 0;
            },
            6000);
        EXPECT_TRUE(ended);
        out.summary = ended;
        out.coach = log.coach;
        out.notes = log.notes;
        out.scores = log.scores();
        out.good = run->m_iGoodExerciseCount;
        out.evaluations = run->m_iScoreEvaluationCount;
        out.calories = run->m_iCalories;
        return out;
    }
};

std::vector<qvtrace::CoachSample> qvrunParse(const std::vector<std::string>& rows)
{
    std::string text;
    for (const std::string& r : rows) text += r;
    std::vector<qvtrace::CoachSample> out;
    std::string error;
    EXPECT_TRUE(qvtrace::parseCoachLog(text, &out, &error)) << error;
    return out;
}

// The score the detectors give to the coach's logged values against the
// values a form's trace carries at each sample (read back as the run reads
// the remote), from the sample after the first scoring (the session's first
// scoring empties both detectors before any sample).
float qvrunModelScore(const std::vector<qvtrace::CoachSample>& log, const qvtrace::Form& form)
{
    const std::vector<qvtrace::TraceRow> rows = qvtrace::makeTrace(log, form, 0, 0);
    QVMotionDetector coach, player;
    for (size_t k = 0; k < log.size(); ++k) {
        coach.AddValue(log[k].first, log[k].second);
        float first = 0.0f, second = 0.0f;
        qvtrace::readBack(rows[k < rows.size() ? k : rows.size() - 1], &first, &second);
        player.AddValue(first, second);
    }
    int32_t good = 0, near = 0, missed = 0, extra = 0;
    QVMotionDetector::Compare(coach, player, good, near, missed, extra);
    const int32_t total = good + near + missed + extra;
    if (total == 0) return 0.0f;
    const float s = (1.5f * float(good) + 1.2f * float(near) - 0.2f * float(extra)) / float(total);
    return s < 0.0f ? 0.0f : s;
}

// The dry run (the remote at rest: the still form) logs the coach; the
// mimic replay of a trace written from that log samples the coach at the
// same times with the same values and scores full marks; tips, calories,
// grade and the history record follow the formulas.
TEST_F(QVRunSessionTest, DryRunThenMimicReplayScoresFullMarks)
{
    // ---- the dry run: nobody moves the remote ----
    const QVRunSessionResult dry = Play("");
    ASSERT_TRUE(dry.summary);
    ASSERT_GT(dry.coach.size(), 20u);
    const std::vector<qvtrace::CoachSample> samples = qvrunParse(dry.coach);
    ASSERT_EQ(samples.size(), dry.coach.size());
    // Scored at the sequence's start (nothing sampled), then the exercise: 0.
    EXPECT_EQ(dry.scores, (std::vector<float>{0.0f, 0.0f}));
    // The rhythm is corrected, the amplitude found too small, the trainee
    // stops at a repetition boundary (more than 60 idle frames), grade 1.
    EXPECT_EQ(dry.count("tip TIP_CORRECRYTM"), 1);
    EXPECT_EQ(dry.count("tip TIP_CORREAMPLI+"), 1);
    EXPECT_GT(dry.idlePoses, 0);
    EXPECT_EQ(dry.count("grade 1 "), 1);
    EXPECT_EQ(dry.calories, 0);
    Close();

    // ---- the mimic replay ----
    zu_test_resetall();
    SetUp();
    const std::string mimic = qvtrace::writeTrace(
        qvtrace::makeTrace(samples, {qvtrace::FormKind::kMimic, 0}, 0, qvtrace::kDefaultLead));
    const QVRunSessionResult replay = Play(mimic);
    ASSERT_TRUE(replay.summary);
    EXPECT_EQ(replay.coach, dry.coach);
    // Both scorings match the coach point for point: the sequence's start
    // (the countdown's samples, the get-ready pose's swings among them) and
    // the exercise.
    ASSERT_EQ(replay.scores.size(), 2u);
    EXPECT_NEAR(replay.scores[0], 1.5f, 1e-4);
    EXPECT_NEAR(replay.scores[1], 1.5f, 1e-4);
    // The description, then the rhythm correction (equal counts).
    EXPECT_EQ(replay.count("tip TIP_CORRECRYTM"), 1);
    // Two scorings of two evaluations and a comfort check: 2 good of 5,
    // 40 % (not above 40): grade 2.
    EXPECT_EQ(replay.good, 2);
    EXPECT_EQ(replay.evaluations, 5);
    EXPECT_EQ(replay.count("grade 2 (2 good of 5 evaluations)"), 1);
    // A woman, two scores averaging 1.5: 60 x 0.125 = 7.5, truncated.
    EXPECT_EQ(replay.calories, 7);

    // The history record, saved and read back.
    QVProfileManager* profiles = zu_singleton<QVProfileManager>::getinstance();
    ASSERT_EQ(Profile()->GetHistoryCount(), 1);
    const QVHistoryElement written = *Profile()->GetHistoryAt(0);
    EXPECT_EQ(written.m_iCalories, 7);
    EXPECT_EQ(written.m_aClasses[4], 2);
    ASSERT_EQ(profiles->SaveProfiles(), 1);
    Close();
    QVProfileManager::deleteinstance();
    QVProfileManager* next = zu_singleton<QVProfileManager>::getinstance();
    next->Init();
    next->LoadProfiles();
    ASSERT_EQ(next->GetProfile(0)->GetHistoryCount(), 1);
    const QVHistoryElement* read = next->GetProfile(0)->GetHistoryAt(0);
    EXPECT_EQ(read->m_iDuration, written.m_iDuration);
    EXPECT_EQ(read->m_iCalories, written.m_iCalories);
    for (int32_t i = 0; i < kQVResultClasses; ++i) EXPECT_EQ(read->m_aClasses[i], written.m_aClasses[i]) << i;
}

}  // namespace qvruntest
