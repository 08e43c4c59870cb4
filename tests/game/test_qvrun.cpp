// The exercise run (QVWorkoutStateRun): its scoring and calories on a bare
// state, then whole sessions in the workout scene over the game's disc on
// 16 ms frames of the virtual clock: the per-frame step, the sequencing of
// exercises and animation phases, the idle trainee, and a session played
// end to end with the remote replaying traces written from the coach log of
// a dry run (tools/qvtrace's forms).
#include <cmath>
#include <cstdio>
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
#include "WGButton.h"
#include "WGFramework.h"
#include "WGInput.h"
#include "WGMiniGame.h"
#include "WGSoundManager.h"
#include "WGTimer.h"
#include "host/host_config.h"
#include "host/host_debug.h"
#include "host/host_remote.h"
#include "host/host_timeline.h"
#include "qvtrace_forms.h"
#include "qvworkout_rig.h"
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
    // For each score note, the coach rows logged before it.
    std::vector<size_t> scoredAt;
    // Beside each coach row, the remote's pair as the run reads it for its
    // player: the run logs the row between feeding the coach and reading the
    // remote, and nothing reads the remote anew in between.
    std::vector<std::pair<float, float>> fed;
    static void record(const char* kind, const char* text, void* user)
    {
        auto* log = static_cast<QVRunLog*>(user);
        const std::string k = kind ? kind : "";
        if (k == QVWorkoutStateRun::kLogCoach) {
            log->coach.push_back(text ? text : "");
            const float* acc = zu_singleton<WGInput>::getinstance()->GetAccState(0);
            log->fed.emplace_back(10.0f * acc[WGInput::ACC_MEANVALUE],
                                  std::fabs(10.0f * acc[WGInput::ACC_MEANVERTICAL]));
        }
        if (k == QVWorkoutStateRun::kLogRun) {
            log->notes.push_back(text ? text : "");
            if (log->notes.back().rfind("score ", 0) == 0) log->scoredAt.push_back(log->coach.size());
        }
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

class QVRunTest : public QVWorkoutRig {
protected:
    void SetUp() override
    {
        QVWorkoutRig::SetUp();
        host::remoteConnect(0, host::Attachment::kNone);
        WGFramework_setlog(QVRunLog::record, &log);
        app = App();
        QVProfileManager* profiles = zu_singleton<QVProfileManager>::getinstance();
        profiles->Init();
        QVProfile* p = profiles->GetProfile(0);
        p->SetIsUsed(1);
        p->m_iSex = 1;
        p->m_iAvatar = 0;
        p->m_iClothes = 2;
        profiles->SetCurrentProfile(0);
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
        App()->m_iMode = QV_MODE_FITNESS;
        OpenWorkout(room);
        // The intro plays (it queues the first exercise's animations and
        // frames the room), then hands over to the run.
        FramesUntil([&] { return dynamic_cast<QVWorkoutStateRun*>(workout->GetCurrentState()) != nullptr; }, 3000);
        run = dynamic_cast<QVWorkoutStateRun*>(workout->GetCurrentState());
        ASSERT_NE(run, nullptr);
    }
    void Close() override
    {
        QVWorkoutRig::Close();
        run = nullptr;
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
    QVWorkoutStateRun* run = nullptr;
};

// ---------------------------------------------------------------- the phases

// The phase machine driven step by step: the run put straight into the
// workout (no intro), the session's exercises loaded, the start countdown
// held off, then each transition called as its timer or the
// coach's animation would call it, checking what the coach and the trainee
// play next and which callback ends it.
using qvrunCallback = WGAnimCallback;
using Run = QVWorkoutStateRun;

class QVRunPhasesTest : public QVRunTest {
protected:
    void Prepare(const std::vector<std::vector<QVExercise*>>& sequences, int32_t room = 0)
    {
        for (const auto& list : sequences)
            for (QVExercise* e : list) ASSERT_NE(e, nullptr);
        MakeSession(sequences);
        // Straight to the run, without the intro.
        App()->m_iMode = QV_MODE_FITNESS;
        OpenWorkout(room);
        workout->ChangeState(new QVWorkoutStateRun());
        ASSERT_TRUE(FramesUntil([&] { return dynamic_cast<QVWorkoutStateRun*>(workout->GetCurrentState()) != nullptr; }, 10));
        run = dynamic_cast<QVWorkoutStateRun*>(workout->GetCurrentState());
        run->m_fStartCountdown = 1.0e9f;
        Profile()->m_bCameraAuto = 0;
        // The rest poses and the transitions between them, as the intro asks
        // for them.
        workout->PreloadStandAnimations();
        for (const auto& list : sequences)
            for (QVExercise* e : list) workout->PreloadAnimations(e);
        ASSERT_TRUE(FramesUntil([&] { return !workout->HasAsyncLoads(); }, 600));
        ASSERT_EQ(Session()->SetCurrentSequenceIndex(0), 1);
        run->m_iSequenceKind = Run::SEQUENCE_NORMAL;
        host::debugClear();
    }

    // Frames until the animations asked for are loaded (an exercise's start
    // asks for the next one's), nothing bound to the animations meanwhile.
    void Settle()
    {
        Coach()->ClearAllAnimCallbacks();
        Trainee()->ClearAllAnimCallbacks();
        run->m_pBubbleTimer->Reset();
        run->m_pChangeExoTimer->Reset();
        run->m_pDidacDelayTimer->Reset();
        ASSERT_TRUE(FramesUntil([&] { return !workout->HasAsyncLoads(); }, 600));
    }

    // The exercise-change timer's end for the exercise of that index.
    void StartExercise(int32_t index)
    {
        Run::ChangeCurrentExerciseCallback(run->m_pChangeExoTimer, reinterpret_cast<void*>(intptr_t(index)));
    }

    // The callbacks an entity has bound to its current animation.
    static const AnimCallback* Bound(WGEntity* e)
    {
        const std::string anim = e->m_pCurrentAnimName ? e->m_pCurrentAnimName : "";
        for (const AnimCallback& c : e->m_aAnimCallbacks)
            if (c.m_bUsed && anim == c.m_sAnimName.getstrbuffer()) return &c;
        return nullptr;
    }
    static qvrunCallback EndOf(WGEntity* e)
    {
        const AnimCallback* c = Bound(e);
        return c ? c->m_pEndCallback : nullptr;
    }
    static qvrunCallback DuringOf(WGEntity* e)
    {
        const AnimCallback* c = Bound(e);
        return c ? c->m_pDuringCallback : nullptr;
    }

    // The entity's animation ends: its end callback runs as the entity's
    // update would run it.
    static void Fire(WGEntity* e)
    {
        const AnimCallback* c = Bound(e);
        ASSERT_NE(c, nullptr) << (e->m_pCurrentAnimName ? e->m_pCurrentAnimName : "");
        ASSERT_NE(c->m_pEndCallback, nullptr);
        const WGAnimCallback end = c->m_pEndCallback;
        void* user = c->m_pEndUserData;
        char name[512];
        std::snprintf(name, sizeof name, "%s", e->m_pCurrentAnimName);
        end(e, name, user);
    }

    // The coach plays anim, ended by end; the trainee plays trainee.
    void ExpectPhase(const std::string& anim, qvrunCallback end, const std::string& trainee)
    {
        EXPECT_EQ(CoachAnim(), anim);
        EXPECT_EQ(EndOf(Coach()), end) << anim;
        EXPECT_EQ(TraineeAnim(), trainee) << anim;
    }

    WGTimerCallback BubblePending() const
    {
        return run->m_pBubbleTimer->IsRunning() ? run->m_pBubbleTimer->m_pEndCallback : nullptr;
    }
    // The camera's move aims at the didactic view.
    bool DidacticView() const { return workout->m_CamMove.m_fTargetX == -7.1f && workout->m_CamMove.m_fTargetZ == 224.9f; }

    static std::string A(QVExercise* e, const char* suffix) { return std::string(e->GetAnimationFile()) + suffix; }

    // Console lines holding the text.
    static int32_t ConsoleCount(const std::string& text)
    {
        int32_t n = 0;
        for (const std::string& line : host::debugLines()) n += line.find(text) != std::string::npos;
        return n;
    }
};

QVExercise* qvrunTaught(ePosition position)
{
    return qvrunFind([position](QVExercise* x) {
        return x->GetID() >= 0 && x->GetPosition() == position && x->GetHasTutorial() && x->GetType() == EXERCISE_STRENGTHENING;
    });
}

// The start of an exercise by where the coach stands and where the exercise
// is done: a floor exercise after a floor one starts at once, a standing one
// after it gets both up, a floor one after a standing one gets both down, a
// step exercise steps up first; each ends in the entry transition with the
// advice chain started.
TEST_F(QVRunPhasesTest, StartOfAnExerciseByPosition)
{
    QVExercise* floor = qvrunFind([](QVExercise* x) { return qvrunPlain(x, POSITION_FLOOR); });
    QVExercise* floor2 = qvrunFind([floor](QVExercise* x) { return x != floor && qvrunPlain(x, POSITION_FLOOR); });
    QVExercise* standing = qvrunFind([](QVExercise* x) { return qvrunPlain(x, POSITION_STANDING); });
    QVExercise* step = qvrunFind([](QVExercise* x) { return qvrunPlain(x, POSITION_STEPS); });
    Prepare({{floor, floor2, standing, floor}, {step}});
    if (HasFatalFailure()) return;
    const struct {
        int32_t sequence, index;
        uint8_t onFloorBefore;
        const char* first;       // the coach's first animation ("" for the entry transition)
        qvrunCallback firstEnd;
        uint8_t onFloorAfter;
    } rows[] = {
        {0, 1, 1, "", &Run::EndAnimInCallBack, 1},  // floor after floor: at once
        {0, 2, 1, "STAND_RENFO_DOS_TO_STAND_RENFO_DEBOUT", &Run::EndAnimGetUpCallBack, 0},
        {0, 3, 0, "STAND_RENFO_DEBOUT_TO_STAND_RENFO_DOS", &Run::EndAnimGetDownCallBack, 1},
        {1, 0, 0, "STEP_IN", &Run::EndAnimStepInCallBack, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.index);
        ASSERT_EQ(Session()->SetCurrentSequenceIndex(r.sequence), 1);
        QVSequence* sequence = Session()->GetCurrentSequence();
        if (r.sequence == 0) sequence->SetCurrentExerciseIndex(r.index - 1);
        Settle();
        run->m_bCoachOnFloor = r.onFloorBefore;
        StartExercise(r.index);
        QVExercise* e = sequence->GetExerciseByIndex(r.index);
        EXPECT_EQ(sequence->GetCurrentExerciseIndex(), r.index);
        if (r.first[0]) {
            ExpectPhase(r.first, r.firstEnd, r.first);
            Fire(Coach());
        }
        EXPECT_EQ(run->m_bCoachOnFloor, r.onFloorAfter);
        ExpectPhase(A(e, "_IN"), &Run::EndAnimInCallBack, A(e, "_IN"));
        EXPECT_EQ(BubblePending(), &Run::EndTimerAdviceExerciceCallback);
        EXPECT_FLOAT_EQ(run->m_pBubbleTimer->GetDuration(), 0.1f);
        EXPECT_EQ(run->m_iSequenceKind, Run::SEQUENCE_NORMAL);
    }
    // The step exercise to its end: entry, repetitions with the trainee's
    // frames reported, exit, off the step, then the next exercise in 2 s.
    Fire(Coach());
    ExpectPhase(A(step, "_CYCLE"), &Run::EndAnimCycleCallBack, A(step, "_CYCLE"));
    EXPECT_EQ(DuringOf(Trainee()), &Run::DuringAnimCycleCallBack);
    EXPECT_EQ(run->m_bPerCycleTimerRunning, 1);
    EXPECT_GE(run->m_iRepetitions, 1);
    for (int32_t i = 1; i < run->m_iRepetitions; ++i) {
        Fire(Coach());
        EXPECT_EQ(run->m_iCycleIndex, i);
        EXPECT_EQ(CoachAnim(), A(step, "_CYCLE"));
    }
    Fire(Coach());
    EXPECT_EQ(run->m_bPerCycleTimerRunning, 0);
    ExpectPhase(A(step, "_OUT"), &Run::EndAnimOutCallBack, A(step, "_OUT"));
    Fire(Coach());
    ExpectPhase("STEP_OUT", &Run::EndAnimStepOutCallBack, "STEP_OUT");
    const int32_t scored = run->m_iScoredCount;
    Fire(Coach());
    EXPECT_EQ(run->m_iScoredCount, scored + 1);
    EXPECT_TRUE(run->m_pChangeExoTimer->IsRunning());
    EXPECT_FLOAT_EQ(run->m_pChangeExoTimer->GetDuration(), 2.0f);
    EXPECT_EQ(run->m_pChangeExoTimer->m_pEndUserData, reinterpret_cast<void*>(intptr_t(1)));
}

// A demonstrated floor exercise with the coach already on the floor: the
// coach gets up, gets down again with the demonstration, gets up once more
// and gets down with the trainee before the movement; the didactic view is
// left at the demonstration's end. A standing one is demonstrated from where
// the coach stands, the music faded out meanwhile.
TEST_F(QVRunPhasesTest, DemonstrationsOnTheFloorAndStanding)
{
    QVExercise* floor = qvrunFind([](QVExercise* x) { return qvrunPlain(x, POSITION_FLOOR); });
    QVExercise* taughtFloor = qvrunTaught(POSITION_FLOOR);
    QVExercise* taughtStanding = qvrunTaught(POSITION_STANDING);
    Prepare({{floor, taughtFloor, taughtStanding}});
    if (HasFatalFailure()) return;
    QVSequence* sequence = Session()->GetCurrentSequence();
    sequence->SetCurrentExerciseIndex(0);
    run->m_bCoachOnFloor = 1;
    run->m_bDidacShown = 1;
    StartExercise(1);
    EXPECT_EQ(run->m_iSequenceKind, Run::SEQUENCE_TUTORIAL);
    EXPECT_EQ(run->m_bMusicPlaying, 0);
    EXPECT_EQ(run->m_bDidacShown, 0);
    // The trainee gets up too, then stands and watches.
    ExpectPhase("STAND_RENFO_DOS_TO_STAND_RENFO_DEBOUT", &Run::EndAnimDidacGetUpCallBack,
                "STAND_RENFO_DOS_TO_STAND_RENFO_DEBOUT");
    EXPECT_STREQ(Trainee()->m_pNextAnimName, "STAND_RENFO_DEBOUT");
    Fire(Coach());
    EXPECT_EQ(run->m_bCoachOnFloor, 0);
    ExpectPhase("STAND_RENFO_DEBOUT_TO_STAND_RENFO_DOS", &Run::EndAnimDidacGetDownCallBack, "STAND_RENFO_DEBOUT");
    EXPECT_EQ(BubblePending(), &Run::EndTimerDidacExerciceCallback);
    Fire(Coach());
    EXPECT_EQ(run->m_bCoachOnFloor, 1);
    ExpectPhase(A(taughtFloor, "_DIDAC"), &Run::EndAnimDidacCallBack, "STAND_RENFO_DEBOUT");
    EXPECT_TRUE(DidacticView());
    Fire(Coach());
    EXPECT_FALSE(DidacticView());
    EXPECT_EQ(run->m_iSequenceKind, Run::SEQUENCE_NORMAL);
    ExpectPhase("STAND_RENFO_DOS_TO_STAND_RENFO_DEBOUT", &Run::EndAnimDidacCoachGetUpCallBack, "STAND_RENFO_DEBOUT");
    Fire(Coach());
    ExpectPhase("STAND_RENFO_DEBOUT_TO_STAND_RENFO_DOS", &Run::EndAnimDidacCTGetDownCallBack,
                "STAND_RENFO_DEBOUT_TO_STAND_RENFO_DOS");
    Fire(Coach());
    ExpectPhase("STAND_RENFO_DOS", nullptr, "STAND_RENFO_DOS");
    EXPECT_TRUE(run->m_pDidacDelayTimer->IsRunning());
    EXPECT_FLOAT_EQ(run->m_pDidacDelayTimer->GetDuration(), 3.5f);
    Run::EndAnimDidacDelayCallback(run->m_pDidacDelayTimer, run);
    ExpectPhase(A(taughtFloor, "_IN"), &Run::EndAnimInCallBack, A(taughtFloor, "_IN"));
    EXPECT_EQ(BubblePending(), &Run::EndTimerAdviceExerciceCallback);

    // Standing, the coach standing: the demonstration at once, in the
    // didactic view; at its end the rest pose and the 3.5 s delay.
    sequence->SetCurrentExerciseIndex(1);
    run->m_bCoachOnFloor = 0;
    run->m_iSequenceKind = Run::SEQUENCE_NORMAL;
    Settle();
    StartExercise(2);
    EXPECT_EQ(run->m_iSequenceKind, Run::SEQUENCE_TUTORIAL);
    ExpectPhase(A(taughtStanding, "_DIDAC"), &Run::EndAnimDidacCallBack, "STAND_RENFO_DEBOUT");
    EXPECT_TRUE(DidacticView());
    EXPECT_EQ(BubblePending(), &Run::EndTimerDidacExerciceCallback);
    EXPECT_FLOAT_EQ(run->m_pBubbleTimer->GetDuration(), 1.0f);
    Fire(Coach());
    EXPECT_FALSE(DidacticView());
    ExpectPhase("STAND_RENFO_DEBOUT", nullptr, "STAND_RENFO_DEBOUT");
    EXPECT_TRUE(run->m_pDidacDelayTimer->IsRunning());
    Run::EndAnimDidacDelayCallback(run->m_pDidacDelayTimer, run);
    ExpectPhase(A(taughtStanding, "_IN"), &Run::EndAnimInCallBack, A(taughtStanding, "_IN"));

    // In the first sequence nothing is demonstrated.
    sequence->SetCurrentExerciseIndex(1);
    run->m_iSequenceKind = Run::SEQUENCE_FIRST;
    Settle();
    StartExercise(2);
    EXPECT_EQ(run->m_iSequenceKind, Run::SEQUENCE_FIRST);
    ExpectPhase(A(taughtStanding, "_IN"), &Run::EndAnimInCallBack, A(taughtStanding, "_IN"));
}

// The repetitions: the largest whole number that fits in 30 s, at least one;
// the cycle timer runs them all, the per-cycle timer one.
TEST_F(QVRunPhasesTest, RepetitionsOfSevenAndFortySeconds)
{
    QVExercise* standing = qvrunFind([](QVExercise* x) { return qvrunPlain(x, POSITION_STANDING); });
    Prepare({{standing}});
    if (HasFatalFailure()) return;
    const std::string cycle = A(standing, "_CYCLE");
    zu_skin* skin = Coach()->m_pModel->getskin();
    const int32_t frames = skin->getanimsize(skin->getnamedanim(cycle.c_str()));
    ASSERT_GT(frames, 1);
    const struct {
        float seconds;
        int32_t repetitions;
    } rows[] = {{7.0f, 4}, {40.0f, 1}, {9.0f, 3}, {29.0f, 1}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.seconds);
        // The speed the entity gives its skin is 1638 / the optimising factor.
        const float speed = float(frames - 1) * 65536.0f / (r.seconds * 1000.0f);
        Coach()->SetOptimizeAnimFactor(1638.0f / speed);
        char name[512];
        std::snprintf(name, sizeof name, "%s", cycle.c_str());
        run->m_iCycleIndex = 2;
        run->CalculTimeCycle(1, name);
        const float d = Run::AnimationLength(Coach(), name);
        // The speed is a whole number: the length comes within 2 %.
        EXPECT_NEAR(d, r.seconds, r.seconds * 0.02f);
        EXPECT_EQ(run->m_iRepetitions, r.repetitions);
        EXPECT_NEAR(run->m_pCycleTimer->GetDuration(), r.seconds * float(r.repetitions), r.seconds * 0.08f);
        EXPECT_EQ(run->m_iCycleIndex, 0);
        EXPECT_FLOAT_EQ(run->m_pCycleTimer->GetDuration(), d * float(r.repetitions));
        EXPECT_TRUE(run->m_pCycleTimer->IsRunning());
        EXPECT_FLOAT_EQ(run->m_pPerCycleTimer->GetDuration(), d);
        EXPECT_EQ(run->m_pPerCycleTimer->m_iLoop, 1);
        EXPECT_EQ(run->m_bPerCycleTimerRunning, 1);
    }
    // A bare animation (isCycle 0): no per-cycle timer.
    run->m_bPerCycleTimerRunning = 0;
    char name[512];
    std::snprintf(name, sizeof name, "%s", cycle.c_str());
    run->CalculTimeCycle(0, name);
    EXPECT_EQ(run->m_bPerCycleTimerRunning, 0);
    // A speed of 0: one repetition, no cycle timer, a console line.
    Coach()->SetOptimizeAnimFactor(1.0e9f);
    run->CalculTimeCycle(1, name);
    EXPECT_EQ(run->m_iRepetitions, 1);
    EXPECT_FALSE(run->m_pCycleTimer->IsRunning());
    EXPECT_EQ(ConsoleCount("no repetition length for " + cycle), 1);
}

// The trainee stops at a repetition boundary once the player has stood still
// for more than 60 frames, and comes back when the player moves at a frame
// where its entry would end with one of the coach's repetitions; an idle
// trainee keeps its pose while the coach plays the exit.
TEST_F(QVRunPhasesTest, IdleTraineeStopsAndComesBack)
{
    QVExercise* standing = qvrunFind([](QVExercise* x) { return qvrunPlain(x, POSITION_STANDING); });
    Prepare({{standing}});
    if (HasFatalFailure()) return;
    Session()->GetCurrentSequence()->SetCurrentExerciseIndex(0);
    run->StartMovementCycle();
    Fire(Coach());  // the entry
    ASSERT_EQ(CoachAnim(), A(standing, "_CYCLE"));
    run->m_iRepetitions = 4;
    WGInput* input = zu_singleton<WGInput>::getinstance();
    float* acc = input->m_aInputStates[0].m_aAccState;

    // The trainee's frames count the still ones.
    acc[WGInput::ACC_MEANVALUE] = 1.0f;
    for (int32_t i = 0; i < 60; ++i) Run::DuringAnimCycleCallBack(Trainee(), nullptr, run);
    EXPECT_EQ(run->m_iIdleFrameCount, 60);
    Fire(Coach());  // 60 frames: not yet
    EXPECT_EQ(run->m_bTraineeIdle, 0);
    EXPECT_EQ(TraineeAnim(), A(standing, "_CYCLE"));
    Run::DuringAnimCycleCallBack(Trainee(), nullptr, run);
    EXPECT_EQ(run->m_iIdleFrameCount, 61);
    Fire(Coach());  // 61 frames at a boundary: the trainee leaves the movement
    EXPECT_EQ(run->m_bTraineeIdle, 1);
    EXPECT_EQ(TraineeAnim(), A(standing, "_OUT"));
    EXPECT_EQ(EndOf(Trainee()), &Run::BeginCallBackNotMove);
    EXPECT_NEAR(run->m_fTransitionLength, Run::AnimationLength(Trainee(), A(standing, "_IN").c_str()), 1e-6);
    EXPECT_EQ(CoachAnim(), A(standing, "_CYCLE"));
    Fire(Trainee());
    EXPECT_EQ(TraineeAnim(), "STAND_RENFO_DEBOUT");
    EXPECT_EQ(DuringOf(Trainee()), &Run::DuringCallBackNotMove);

    // Back: only while the player moves, and only when the entry would end
    // within a frame of a repetition's start.
    const float T = run->m_fTransitionLength;
    ASSERT_GT(T, 0.0f);
    run->m_pPerCycleTimer->Init(T + 2.0f, 1, 1, "", 0, nullptr, nullptr, nullptr, nullptr);
    run->m_pPerCycleTimer->Start();
    run->m_pCycleTimer->Init(60.0f, 0, 1, "CycleTimer", 0, nullptr, nullptr, nullptr, nullptr);
    run->m_pCycleTimer->Start();
    const struct {
        const char* what;
        float moving;
        float remaining;  // of the per-cycle timer
        bool back;
    } rows[] = {
        {"still, in the window", 1.0f, T, false},
        {"moving, half a second early", 2.0f, T + 0.5f, false},
        {"moving, in the window", 2.0f, T, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        acc[WGInput::ACC_MEANVALUE] = r.moving;
        run->m_pPerCycleTimer->m_fRemainingTime = r.remaining;
        Run::DuringCallBackNotMove(Trainee(), nullptr, run);
        EXPECT_EQ(run->m_bTraineeIdle, r.back ? 0 : 1);
    }
    EXPECT_EQ(run->m_iIdleFrameCount, 0);
    EXPECT_EQ(TraineeAnim(), A(standing, "_IN"));
    EXPECT_EQ(EndOf(Trainee()), &Run::EndCallBackNotMove);
    Fire(Trainee());
    EXPECT_EQ(TraineeAnim(), A(standing, "_CYCLE"));
    EXPECT_EQ(DuringOf(Trainee()), &Run::DuringAnimCycleCallBack);

    // Idle again at the last repetition: the coach's exit leaves the
    // trainee's pose alone; a moving trainee exits with the coach.
    for (const bool idle : {true, false}) {
        SCOPED_TRACE(idle);
        Run::EndAnimInCallBack(Coach(), nullptr, run);
        run->m_iRepetitions = 2;
        run->m_iCycleIndex = 1;
        run->m_bTraineeIdle = idle;
        if (idle) Trainee()->PlayAnim(const_cast<char*>("STAND_RENFO_DEBOUT"), nullptr);
        Fire(Coach());
        ExpectPhase(A(standing, "_OUT"), &Run::EndAnimOutCallBack, idle ? "STAND_RENFO_DEBOUT" : A(standing, "_OUT"));
    }
}

// On the step, an exercise without transitions: the idle trainee takes the
// step's idle pose (the name the animation is loaded under) in both places
// that ask for it, and comes back into the repetition at the coach's frame.
TEST_F(QVRunPhasesTest, IdlePoseOnTheStep)
{
    QVExercise* step = qvrunFind([](QVExercise* x) { return qvrunPlain(x, POSITION_STEPS); });
    ASSERT_NE(step, nullptr);
    Prepare({{step}});
    if (HasFatalFailure()) return;
    Session()->GetCurrentSequence()->SetCurrentExerciseIndex(0);
    struct Restore {
        QVExercise* e;
        ~Restore() { e->SetHasTransitions(1); }
    } restore{step};
    step->SetHasTransitions(0);
    run->StartMovementCycle();
    ASSERT_EQ(CoachAnim(), A(step, "_CYCLE"));
    run->m_iRepetitions = 4;
    run->m_iIdleFrameCount = 61;
    Fire(Coach());
    EXPECT_EQ(run->m_bTraineeIdle, 1);
    EXPECT_EQ(TraineeAnim(), "STAND_RENFO_DEBOUT_02");
    EXPECT_EQ(DuringOf(Trainee()), &Run::DuringCallBackNotMove);
    EXPECT_EQ(run->m_fTransitionLength, 0.0f);
    Trainee()->PlayAnim(const_cast<char*>("STAND_RENFO_DEBOUT"), nullptr);
    Run::BeginCallBackNotMove(Trainee(), nullptr, run);
    EXPECT_EQ(TraineeAnim(), "STAND_RENFO_DEBOUT_02");

    // Back without an entry: straight into the repetition.
    zu_singleton<WGInput>::getinstance()->m_aInputStates[0].m_aAccState[WGInput::ACC_MEANVALUE] = 2.0f;
    run->m_pPerCycleTimer->m_fRemainingTime = 0.0f;
    Run::DuringCallBackNotMove(Trainee(), nullptr, run);
    EXPECT_EQ(run->m_bTraineeIdle, 0);
    EXPECT_EQ(TraineeAnim(), A(step, "_CYCLE"));
    EXPECT_EQ(DuringOf(Trainee()), &Run::DuringAnimCycleCallBack);
}

// Between exercises the previous one's animations go, unless it is the one
// coming next; a session of one sequence ends after its last exercise with
// the rest pose, then the summary.
TEST_F(QVRunPhasesTest, UnloadingAndTheEndOfTheSession)
{
    QVExercise* a = qvrunFind([](QVExercise* x) { return qvrunPlain(x, POSITION_STANDING); });
    QVExercise* b = qvrunFind([a](QVExercise* x) { return x != a && qvrunPlain(x, POSITION_STANDING); });
    QVExercise* c = qvrunFind([a, b](QVExercise* x) { return x != a && x != b && qvrunPlain(x, POSITION_STANDING); });
    Prepare({{a, b, a, c}});
    if (HasFatalFailure()) return;
    QVSequence* sequence = Session()->GetCurrentSequence();
    auto loaded = [&](QVExercise* e) { return Coach()->AnimExists(const_cast<char*>(A(e, "_CYCLE").c_str())) != 0; };
    ASSERT_TRUE(loaded(a) && loaded(b) && loaded(c));
    // At b: previous a, next a: a stays (the entities unload one animation
    // an update).
    sequence->SetCurrentExerciseIndex(1);
    run->CompleteExercise(2);
    Frames(6);
    EXPECT_TRUE(loaded(a));
    // At the second a: previous b, next c: b goes.
    sequence->SetCurrentExerciseIndex(2);
    run->CompleteExercise(3);
    Frames(6);
    EXPECT_FALSE(loaded(b));
    EXPECT_TRUE(loaded(a));

    // Past the last exercise of the last sequence: the rest pose ends it.
    sequence->SetCurrentExerciseIndex(3);
    run->m_pWorkoutTimer->Start();
    Settle();
    run->m_bMusicPlaying = 1;
    StartExercise(4);
    ExpectPhase("STAND_RENFO_DEBOUT", &Run::EndLastAnimCallBack, "STAND_RENFO_DEBOUT");
    EXPECT_FALSE(run->m_pWorkoutTimer->IsRunning());
    EXPECT_EQ(run->m_bMusicPlaying, 0);
    EXPECT_EQ(run->m_bSummaryShown, 0);
    Fire(Coach());
    EXPECT_EQ(run->m_bSummaryShown, 1);
    EXPECT_EQ(Bound(Coach()), nullptr);
}

// A coach animation that is refused falls back once to the standing rest
// pose with the same end callback; when that is refused too the machine
// waits with a console line.
TEST_F(QVRunPhasesTest, RefusedAnimationFallsBackOnce)
{
    QVExercise* standing = qvrunFind([](QVExercise* x) { return qvrunPlain(x, POSITION_STANDING); });
    Prepare({{standing}});
    if (HasFatalFailure()) return;
    char missing[] = "NO_SUCH_ANIMATION";
    EXPECT_EQ(run->SetCurrentAnimation(missing, &Run::DuringAnimCycleCallBack, &Run::EndAnimOutCallBack, 0, 0), 1);
    ExpectPhase("STAND_RENFO_DEBOUT", &Run::EndAnimOutCallBack, "STAND_RENFO_DEBOUT");
    EXPECT_EQ(DuringOf(Trainee()), nullptr);
    EXPECT_EQ(ConsoleCount("cannot play NO_SUCH_ANIMATION"), 1);

    ASSERT_EQ(Coach()->PlayAnim(const_cast<char*>(A(standing, "_CYCLE").c_str()), nullptr), 1);
    Coach()->DeleteAnimation(const_cast<char*>("STAND_RENFO_DEBOUT"));
    ASSERT_FALSE(Coach()->AnimExists(const_cast<char*>("STAND_RENFO_DEBOUT")));
    EXPECT_EQ(run->SetCurrentAnimation(missing, nullptr, &Run::EndAnimOutCallBack, 0, 0), 0);
    EXPECT_EQ(ConsoleCount("the session waits"), 1);
    EXPECT_EQ(ConsoleCount("cannot play NO_SUCH_ANIMATION"), 2);
}

// The per-frame step: the beep of an exercise's last five seconds, the time
// text, A for the next camera; while paused the time and the progress bar
// stand still and A neither changes the camera nor leaves the summary.
TEST_F(QVRunPhasesTest, PerFrameStep)
{
    QVExercise* standing = qvrunFind([](QVExercise* x) { return qvrunPlain(x, POSITION_STANDING); });
    Prepare({{standing}});
    if (HasFatalFailure()) return;
    WGInput* input = zu_singleton<WGInput>::getinstance();
    auto press = [&](bool a) {
        for (int& state : input->m_aInputStates[0].m_aButtonStates) state = WGInput::BUTTON_IDLE;
        if (a) input->m_aInputStates[0].m_aButtonStates[0] = WGInput::BUTTON_PRESSED;
    };
    ASSERT_EQ(WGInput::kFirstButton, WGInput::WII_BUTTON_A);
    WGSoundManager* sounds = zu_singleton<WGSoundManager>::getinstance();
    const char* beep = "Bip_Exercice";

    // The beep: not while the cycle timer is stopped, not at 5.0 s left, at
    // 4.9 s; stopped at once when the game speed drops to 0.
    press(false);
    run->m_pCycleTimer->Stop();
    run->m_pCycleTimer->m_fRemainingTime = 0.0f;
    run->UpdateFrame();
    EXPECT_FALSE(sounds->IsPlaying(beep));
    run->m_pCycleTimer->Init(30.0f, 0, 1, "CycleTimer", 0, nullptr, nullptr, nullptr, nullptr);
    run->m_pCycleTimer->Start();
    run->m_pCycleTimer->m_fRemainingTime = 5.0f;
    run->UpdateFrame();
    EXPECT_FALSE(sounds->IsPlaying(beep));
    run->m_pCycleTimer->m_fRemainingTime = 4.9f;
    run->UpdateFrame();
    EXPECT_TRUE(sounds->IsPlaying(beep));
    g_pApp->ChangeSpeed(0.0f);
    run->UpdateFrame();
    EXPECT_FALSE(sounds->IsPlaying(beep));
    g_pApp->ChangeSpeed(1.0f);

    // The time text and the progress bar.
    const struct {
        float elapsed;
        const char16_t* text;
    } times[] = {{0.0f, u"00:00"}, {65.5f, u"01:05"}, {599.9f, u"09:59"}, {7200.0f, u"120:00"}};
    for (const auto& t : times) {
        run->m_pWorkoutTimer->m_fElapsedTime = t.elapsed;
        run->UpdateFrame();
        EXPECT_EQ(std::u16string(run->m_szTimeText), std::u16string(t.text)) << t.elapsed;
    }
    run->m_pCycleTimer->m_fElapsedTime = 7.5f;
    run->UpdateFrame();
    EXPECT_FLOAT_EQ(run->m_pProgressBar->GetWidth(), 0.25f * run->m_fProgressBarWidth);

    // A: the next camera, not during a demonstration.
    workout->SetCurrentCam(3);
    press(true);
    run->UpdateFrame();
    EXPECT_EQ(workout->GetCurrentCam(), 4);
    run->m_iSequenceKind = Run::SEQUENCE_TUTORIAL;
    run->UpdateFrame();
    EXPECT_EQ(workout->GetCurrentCam(), 4);
    run->m_iSequenceKind = Run::SEQUENCE_NORMAL;

    // Paused: nothing moves, A does nothing, not even on the summary.
    run->m_bPaused = 1;
    run->m_pWorkoutTimer->m_fElapsedTime = 30.0f;
    run->m_pCycleTimer->m_fElapsedTime = 15.0f;
    run->UpdateFrame();
    EXPECT_EQ(std::u16string(run->m_szTimeText), std::u16string(u"120:00"));
    EXPECT_FLOAT_EQ(run->m_pProgressBar->GetWidth(), 0.25f * run->m_fProgressBarWidth);
    EXPECT_EQ(workout->GetCurrentCam(), 4);
    EXPECT_EQ(g_pApp->GetGameSpeed(), 0.0f);
    run->m_bSummaryShown = 1;
    run->UpdateFrame();
    EXPECT_EQ(Session()->GetSequenceCount(), 1);
    // Back to the game, then A on the summary leaves for the menu.
    press(false);
    EXPECT_EQ(Run::OnBackGameButtonCallBack(run->m_apPauseButton[0], WGEVENT_BUTTON_RELEASED, WGInput::WII_BUTTON_A,
                                            nullptr),
              1);
    EXPECT_EQ(run->m_bPaused, 0);
    EXPECT_EQ(g_pApp->GetGameSpeed(), 1.0f);
    press(true);
    run->UpdateFrame();
    EXPECT_EQ(Session()->GetSequenceCount(), 0);
    EXPECT_EQ(workout->GetCurrentCam(), 4);
}

// One session played: the dry run's coach log, then replays of traces
// written from it. Each replay samples the coach at the same times with the
// same values; the scores are what the motion detectors give for the
// coach's values against the form's.
struct QVRunSessionResult {
    std::vector<std::string> coach;
    std::vector<std::string> notes;
    std::vector<float> scores;
    std::vector<size_t> scoredAt;
    // For each coach row, the remote's pair the run fed its player detector
    // beside it (10 x the mean length, |10 x the mean vertical measure|).
    std::vector<std::pair<float, float>> fed;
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
        // From the workout's start: the run samples the coach in the frame
        // it becomes current too.
        log = QVRunLog{};
        App()->m_iMode = QV_MODE_FITNESS;
        OpenWorkout(0);
        const bool ended = FramesUntil(
            [&] {
                run = dynamic_cast<QVWorkoutStateRun*>(workout->GetCurrentState());
                if (!run) return false;
                // The trainee standing idle while the coach repeats.
                if (run->m_bTraineeIdle && CoachAnim().find("_CYCLE") != std::string::npos &&
                    TraineeAnim() == "STAND_RENFO_DEBOUT")
                    out.idlePoses++;
                return run->m_bSummaryShown != 0;
            },
            9000);
        EXPECT_TRUE(ended);
        out.summary = ended;
        out.coach = log.coach;
        out.notes = log.notes;
        out.scores = log.scores();
        out.scoredAt = log.scoredAt;
        out.fed = log.fed;
        if (!run) return out;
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

// The scores the detectors give to the coach's logged values against the
// player's values fed beside them, one per scoring: each scoring compares
// the samples fed since the one before (`scoredAt`: the coach rows logged
// before each), then empties both detectors.
std::vector<float> qvrunModelScores(const std::vector<qvtrace::CoachSample>& log,
                                    const std::vector<std::pair<float, float>>& fed,
                                    const std::vector<size_t>& scoredAt)
{
    std::vector<float> out;
    QVMotionDetector coach, player;
    size_t k = 0;
    for (const size_t end : scoredAt) {
        for (; k < end && k < log.size() && k < fed.size(); ++k) {
            coach.AddValue(log[k].first, log[k].second);
            player.AddValue(fed[k].first, fed[k].second);
        }
        int32_t good = 0, near = 0, missed = 0, extra = 0;
        QVMotionDetector::Compare(coach, player, good, near, missed, extra);
        const int32_t total = good + near + missed + extra;
        float s = 0.0f;
        if (total != 0) s = (1.5f * float(good) + 1.2f * float(near) - 0.2f * float(extra)) / float(total);
        out.push_back(s < 0.0f ? 0.0f : s);
        coach.ReInit();
        player.ReInit();
    }
    return out;
}

// The samples k whose pair the run fed is not the form's pair k, read back
// as the run reads the remote: their indices. The first sample excepted,
// which gets the form's pair 1: taken in the frame that starts the run, it
// reads the remote samples of that frame itself (the remote is read anew
// within that frame), where the trace's row 1 already holds, while every
// later sample reads what the frame before left (qvtrace_forms.h).
std::vector<size_t> qvrunFedOtherwise(const std::vector<qvtrace::CoachSample>& log, const qvtrace::Form& form,
                                      const std::vector<std::pair<float, float>>& fed)
{
    const std::vector<qvtrace::TraceRow> rows = qvtrace::makeTrace(log, form, 0, 0);
    std::vector<size_t> out;
    for (size_t k = 0; k < rows.size() && k < fed.size(); ++k) {
        float first = 0.0f, second = 0.0f;
        qvtrace::readBack(rows[k == 0 && rows.size() > 1 ? 1 : k], &first, &second);
        if (std::fabs(first - fed[k].first) > 1e-3f || std::fabs(second - fed[k].second) > 1e-3f) out.push_back(k);
    }
    return out;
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
    EXPECT_EQ(replay.fed.size(), samples.size());
    EXPECT_EQ(qvrunFedOtherwise(samples, {qvtrace::FormKind::kMimic, 0}, replay.fed), std::vector<size_t>{});
    const std::vector<float> model = qvrunModelScores(samples, replay.fed, replay.scoredAt);
    ASSERT_EQ(model.size(), 2u);
    EXPECT_NEAR(model[0], replay.scores[0], 1e-4);
    EXPECT_NEAR(model[1], replay.scores[1], 1e-4);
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

// The replays of the player late by 1, 2 and 4 coach frames and of the
// remote shaken by 0.03 g, each a whole session after the dry run: the coach
// sampled at the dry run's times with its values, the run reading the form's
// pair at each sample, and each scoring what the detectors give to the
// logged coach values against those pairs.
class QVRunReplayTest : public QVRunSessionTest {
protected:
    // The dry run's coach log, played once for the suite's process.
    const std::vector<std::string>& DryCoach()
    {
        static std::vector<std::string> coach;
        if (coach.empty()) {
            const QVRunSessionResult dry = Play("");
            EXPECT_TRUE(dry.summary);
            coach = dry.coach;
            Close();
            zu_test_resetall();
            SetUp();
        }
        return coach;
    }

    // The form's replay against the model.
    void Replay(const char* name)
    {
        qvtrace::Form form;
        ASSERT_TRUE(qvtrace::parseForm(name, &form));
        const std::vector<std::string> coach = DryCoach();
        ASSERT_GT(coach.size(), 20u);
        const std::vector<qvtrace::CoachSample> samples = qvrunParse(coach);
        const QVRunSessionResult replay =
            Play(qvtrace::writeTrace(qvtrace::makeTrace(samples, form, 0, qvtrace::kDefaultLead)));
        ASSERT_TRUE(replay.summary);
        EXPECT_EQ(replay.coach, coach);
        ASSERT_EQ(replay.scores.size(), 2u);
        // The run read the form's pair at each sample (the first: the
        // form's second).
        ASSERT_EQ(replay.fed.size(), samples.size());
        EXPECT_EQ(qvrunFedOtherwise(samples, form, replay.fed), std::vector<size_t>{});
        const std::vector<float> model = qvrunModelScores(samples, replay.fed, replay.scoredAt);
        ASSERT_EQ(model.size(), replay.scores.size());
        int32_t good = 0;
        for (size_t i = 0; i < model.size(); ++i) {
            EXPECT_NEAR(replay.scores[i], model[i], 1e-4) << "scoring " << i;
            good += replay.scores[i] > 0.8f;
            RecordProperty("score" + std::to_string(i), std::to_string(replay.scores[i]));
        }
        // Each scoring's second evaluation counts it good above 0.8.
        EXPECT_EQ(replay.good, good);
        EXPECT_GE(replay.evaluations, 4);
    }
};

TEST_F(QVRunReplayTest, OneFrameLate) { Replay("delayed1"); }
TEST_F(QVRunReplayTest, TwoFramesLate) { Replay("delayed2"); }
TEST_F(QVRunReplayTest, FourFramesLate) { Replay("delayed4"); }
TEST_F(QVRunReplayTest, Tremor) { Replay("tremor"); }

}  // namespace qvruntest
