// The game's motion scoring and the exercise run's frame beside the plain
// loops and the bare frame they stand for, in one run.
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
//
// BM_QVRunFrame: a frame of the exercise run during an exercise's
// repetitions (the run's per-frame step: time text, tempo cells, progress
// bar, both detectors fed on a new coach frame, the idle count; the run
// screen drawn) beside the bare workout frame (the same frame with no state
// run and no screen drawn). The workout is built as the menu leaves it for a
// session of one standing exercise in the Beach, its intro played; before
// timing, both sides must see the coach repeating the exercise. Target: at
// most 1.2x (ratio_bare at most 1.2).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "QVApplication.h"
#include "QVCoach.h"
#include "QVCookieManager.h"
#include "QVExerciseManager.h"
#include "QVGame.h"
#include "QVMotionDetector.h"
#include "QVProfile.h"
#include "QVProfileManager.h"
#include "QVSequence.h"
#include "QVSessionManager.h"
#include "QVSportsRoomManager.h"
#include "QVWorkout.h"
#include "QVWorkoutStateRun.h"
#include "WGMiniGame.h"
#include "WGScreen.h"
#include "WGScreenManager.h"
#include "host/host_remote.h"
#include "zu_benchcompare.h"
#include "zu_benchwg.h"
#include "zu_kestrune.h"
#include "zu_singleton.h"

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

// One pass of the frame loop.
void qvbenchFrame(QVApplication* app)
{
    if (g_pMiniGame && g_pMiniGame->m_bPaused == 0) g_pMiniGame->Update();
    app->Update();
    app->StartManage();
    app->Render();
    app->EndManage();
    app->Flush();
}

// The first standing exercise of the catalogue repeated without a
// demonstration.
QVExercise* qvbenchExercise()
{
    QVExerciseManager* catalogue = zu_singleton<QVExerciseManager>::getinstance();
    for (int32_t id = 1; id <= kQVExerciseMaxId; ++id)
        if (QVExercise* e = catalogue->GetExerciseByIndex(id))
            if (e->GetPosition() == POSITION_STANDING && !e->GetHasTutorial() && e->GetType() == EXERCISE_STRENGTHENING)
                return e;
    return nullptr;
}

// The run in the exercise's repetitions; null when it did not come.
QVWorkoutStateRun* qvbenchRunOpen(QVApplication* app, QVExercise* e)
{
    QVSessionManager* session = zu_singleton<QVSessionManager>::getinstance();
    session->DeleteAllSequences();
    auto* sequence = new QVSequence();
    sequence->InsertExercise(e);
    session->m_pSequences->add(sequence);
    zu_singleton<QVSportsRoomManager>::getinstance()->SetCurrentSportsRoom(eSportsRooms(0));
    app->m_iMode = QV_MODE_FITNESS;
    app->CreateMiniGame();
    if (!g_pMiniGame) return nullptr;
    g_pMiniGame->Load();
    app->AfterGameLoad();
    g_pMiniGame->Install();
    app->AfterGameInstall();
    g_pMiniGame->Start();
    auto* workout = dynamic_cast<QVWorkout*>(g_pMiniGame);
    if (!workout) return nullptr;
    const std::string cycle = std::string(e->GetAnimationFile()) + "_CYCLE";
    QVWorkoutStateRun* run = nullptr;
    for (int32_t i = 0; i < 6000; ++i) {
        run = dynamic_cast<QVWorkoutStateRun*>(workout->GetCurrentState());
        if (run) {
            // Repetitions without end, so that the timing stays in them.
            run->m_iRepetitions = 1000000;
            if (workout->GetCoach()->IsPlayingAnim(const_cast<char*>(cycle.c_str()))) return run;
        }
        qvbenchFrame(app);
    }
    return nullptr;
}

void BM_QVRunFrame(benchmark::State& state)
{
    zu_bench_wgstartengine();
    QVGame_link();
    zu_kestrune_updateoption();
    zu_bench_wgownflash("motion");
    host::remoteConnect(0, host::Attachment::kNone);
    QVProfileManager* profiles = zu_singleton<QVProfileManager>::getinstance();
    profiles->Init();
    profiles->SetCurrentProfile(0);
    profiles->GetCurrentProfile()->SetIsUsed(1);
    QVApplication* app = zu_singleton<QVApplication>::getinstance();
    QVExercise* e = qvbenchExercise();
    QVWorkoutStateRun* run = e ? qvbenchRunOpen(app, e) : nullptr;
    auto* workout = dynamic_cast<QVWorkout*>(g_pMiniGame);
    if (!run || !workout) {
        state.SkipWithError("the run did not reach the exercise's repetitions");
        return;
    }
    const std::string cycle = std::string(e->GetAnimationFile()) + "_CYCLE";
    auto repeating = [workout, &cycle] { return workout->GetCoach()->IsPlayingAnim(const_cast<char*>(cycle.c_str())) != 0; };
    WGScreenManager* screens = zu_singleton<WGScreenManager>::getinstance();
    WGScreen* screen = screens->m_pCurrentScreen;
    // The bare workout frame: no state run and no screen drawn.
    auto bare = [app, workout, screens, screen, run] {
        workout->m_pCurrentState = nullptr;
        screens->m_pCurrentScreen = nullptr;
        qvbenchFrame(app);
        workout->m_pCurrentState = run;
        screens->m_pCurrentScreen = screen;
    };
    bare();
    qvbenchFrame(app);
    if (!repeating()) {
        state.SkipWithError("the coach stopped repeating the exercise");
        return;
    }
    zu_bench_compare(
        state, "ratio_bare", [app] { qvbenchFrame(app); }, bare);
    if (!repeating()) state.SkipWithError("the coach stopped repeating the exercise while timed");
    state.counters["target_ratio_bare_max"] = 1.2;
}
BENCHMARK(BM_QVRunFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
