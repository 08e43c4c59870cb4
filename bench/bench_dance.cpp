// The dance beside the workout it runs in, in one run.
//
// BM_DanceFrame: a frame of the dance for two players during its first pass
// (the three detectors fed on a new coach frame, the beat bars, progress
// bar, target circles, holograms, combo squares and labels, the dance
// screen drawn) beside the bare workout frame with the three dancers (the
// same frame with no state run and no screen drawn). The dance is built as
// the choreography menu leaves it (choreography 0, "NbPlayers" 2, the Dance
// room) and put in its first pass; before timing, both sides must see the
// coach dancing the choreography. Target: at most 1.2x (ratio_bare at most
// 1.2).
//
// BM_DanceCheck: CheckMovements for two players on detectors holding a
// move of swinging samples (the coach's, player 1's the same, player 2's
// half a period late) beside the detector model's plain loop: the two
// comparisons, the two scores and the three restarts. Both sides' first
// scores are compared before timing. Target: at most 1.2x (ratio_model at
// most 1.2).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "QVApplication.h"
#include "QVCoach.h"
#include "QVCookieManager.h"
#include "QVDanceMusicManager.h"
#include "QVGame.h"
#include "QVMotionDetector.h"
#include "QVProfile.h"
#include "QVProfileManager.h"
#include "QVSportsRoom.h"
#include "QVSportsRoomManager.h"
#include "QVWorkout.h"
#include "QVWorkoutStateDance.h"
#include "WGMiniGame.h"
#include "WGScreen.h"
#include "WGScreenManager.h"
#include "host/host_config.h"
#include "host/host_disc.h"
#include "host/host_remote.h"
#include "zu_benchcompare.h"
#include "zu_benchwg.h"
#include "zu_driver.h"
#include "zu_kestrune.h"
#include "zu_singleton.h"

namespace {

// The engine over the game's disc, the game's row, a flash root of its own,
// both remotes connected, the player and the application: once.
QVApplication* QVBenchDanceStart()
{
    static QVApplication* app = nullptr;
    if (app) return app;
    zu_bench_wgstartengine();
    QVGame_link();
    zu_kestrune_updateoption();
    zu_bench_wgownflash("dance");
    host::remoteConnect(0, host::Attachment::kNone);
    host::remoteConnect(1, host::Attachment::kNone);
    QVCookieManager* cookies = zu_singleton<QVCookieManager>::getinstance();
    cookies->SetPropertyUnicode("Name", u"ANNA");
    cookies->SetPropertyInt("Sex", 1);
    cookies->SetPropertyInt("Age", 30);
    cookies->SetPropertyInt("Height", 170);
    cookies->SetPropertyInt("Weight", 60);
    cookies->SetPropertyInt("Avatar", 0);
    cookies->SetPropertyInt("Clothes", 1);
    QVProfileManager* profiles = zu_singleton<QVProfileManager>::getinstance();
    profiles->SetCurrentProfile(0);
    profiles->GetCurrentProfile()->LoadFromCookie();
    profiles->GetCurrentProfile()->SetIsUsed(1);
    app = zu_singleton<QVApplication>::getinstance();
    return app;
}

// One pass of the frame loop.
void QVBenchDanceFrame(QVApplication* app)
{
    if (g_pMiniGame && g_pMiniGame->m_bPaused == 0) g_pMiniGame->Update();
    app->Update();
    app->StartManage();
    app->Render();
    app->EndManage();
    app->Flush();
}

// The dance for two in its first pass; null when it did not come.
QVWorkoutStateDance* QVBenchDanceOpen(QVApplication* app)
{
    zu_singleton<QVDanceMusicManager>::getinstance()->SetCurrentChore(0);
    QVCookieManager* cookies = zu_singleton<QVCookieManager>::getinstance();
    cookies->SetPropertyInt("NbPlayers", 2);
    cookies->SetPropertyInt("SexGuest", 0);
    zu_singleton<QVSportsRoomManager>::getinstance()->SetCurrentSportsRoom(SPORTS_ROOM_DANCE);
    zu_driver::extsetint(kQVOptionRequiredRemotes, 2);
    app->m_iMode = QV_MODE_DANCE;
    app->CreateMiniGame();
    if (!g_pMiniGame) return nullptr;
    g_pMiniGame->Load();
    app->AfterGameLoad();
    g_pMiniGame->Install();
    app->AfterGameInstall();
    g_pMiniGame->Start();
    QVBenchDanceFrame(app);
    auto* workout = dynamic_cast<QVWorkout*>(g_pMiniGame);
    auto* state = workout ? dynamic_cast<QVWorkoutStateDance*>(workout->GetCurrentState()) : nullptr;
    if (!state) return nullptr;
    for (int32_t i = 0; i < 600 && workout->GetCoach()->HasAsyncLoads(); ++i) QVBenchDanceFrame(app);
    state->m_bIntroCamera = 0;
    state->m_bCameraMoving = 0;
    QVWorkoutStateDance::EndIntroAnim(workout->GetCoach(), nullptr, state);
    QVWorkoutStateDance::LaunchStarterCallback(nullptr, state);
    QVBenchDanceFrame(app);
    return state;
}

bool QVBenchDanceDancing()
{
    auto* workout = dynamic_cast<QVWorkout*>(g_pMiniGame);
    QVCoach* coach = workout ? workout->GetCoach() : nullptr;
    const char* dance = zu_singleton<QVDanceMusicManager>::getinstance()->GetCurrentChoreAnimation();
    return coach && dance && coach->IsPlayingAnim(const_cast<char*>(dance));
}

void BM_DanceFrame(benchmark::State& state)
{
    QVApplication* app = QVBenchDanceStart();
    QVWorkoutStateDance* dance = QVBenchDanceOpen(app);
    auto* workout = dynamic_cast<QVWorkout*>(g_pMiniGame);
    if (!dance || !workout || !QVBenchDanceDancing()) {
        state.SkipWithError("the dance did not reach its first pass");
        return;
    }
    WGScreenManager* screens = zu_singleton<WGScreenManager>::getinstance();
    WGScreen* screen = screens->m_pCurrentScreen;
    // The bare workout frame: no state run and no screen drawn.
    auto bare = [app, workout, screens, screen, dance] {
        workout->m_pCurrentState = nullptr;
        screens->m_pCurrentScreen = nullptr;
        QVBenchDanceFrame(app);
        workout->m_pCurrentState = dance;
        screens->m_pCurrentScreen = screen;
    };
    bare();
    if (!QVBenchDanceDancing()) {
        state.SkipWithError("the bare frame stopped the coach's dance");
        return;
    }
    zu_bench_compare(
        state, "ratio_bare", [app] { QVBenchDanceFrame(app); }, bare);
    state.counters["target_ratio_bare_max"] = 1.2;
}
BENCHMARK(BM_DanceFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

// Detectors holding a move: 40 samples of a swing, player 2 half a period
// late.
void QVBenchDanceFill(QVMotionDetector* coach, QVMotionDetector* one, QVMotionDetector* two)
{
    for (int32_t i = 0; i < 40; ++i) {
        const float a = 20.0f * std::sin(float(i) * 0.6f);
        const float b = 20.0f * std::sin(float(i) * 0.6f + 1.5f);
        coach->AddValue(10.0f + a, std::fabs(a));
        one->AddValue(10.0f + a, std::fabs(a));
        two->AddValue(10.0f + b, std::fabs(b));
    }
}

float QVBenchDanceScore(const QVMotionDetector& coach, const QVMotionDetector& player)
{
    int32_t good = 0, near = 0, missed = 0, extra = 0;
    QVMotionDetector::Compare(coach, player, good, near, missed, extra);
    return QVWorkoutStateDance::GetMoveScore(good, near, missed, extra);
}

void BM_DanceCheck(benchmark::State& state)
{
    QVApplication* app = QVBenchDanceStart();
    QVWorkoutStateDance* dance = dynamic_cast<QVWorkout*>(g_pMiniGame) ? nullptr : QVBenchDanceOpen(app);
    if (!dance) {
        auto* workout = dynamic_cast<QVWorkout*>(g_pMiniGame);
        dance = workout ? dynamic_cast<QVWorkoutStateDance*>(workout->GetCurrentState()) : nullptr;
    }
    if (!dance) {
        state.SkipWithError("no dance");
        return;
    }
    QVMotionDetector coach, one, two;
    QVBenchDanceFill(&coach, &one, &two);
    QVMotionDetector* d = dance->m_aDetectors;
    QVMotionDetector mc, m1, m2;
    // Untimed before each side: the state's detectors and the plain loop's
    // hold the move.
    auto prepare = [d, &coach, &one, &two, &mc, &m1, &m2] {
        d[QVWorkoutStateDance::kCoachDetector] = coach;
        d[0] = one;
        d[1] = two;
        mc = coach;
        m1 = one;
        m2 = two;
    };
    // The same scores on both sides.
    prepare();
    const int32_t points = dance->m_aiPoints[0] + dance->m_aiPoints[1];
    dance->CheckMovements();
    const bool perfect = dance->m_aiPoints[0] + dance->m_aiPoints[1] - points >= 2000;
    prepare();
    const float s1 = QVBenchDanceScore(mc, m1);
    if (perfect != (QVWorkoutStateDance::RateScore(s1) == QVWorkoutStateDance::RATING_PERFECT)) {
        state.SkipWithError("CheckMovements and the plain loop rate the move apart");
        return;
    }
    zu_bench_compare_eachprepared(
        state, "ratio_model", prepare, [dance] { dance->CheckMovements(); },
        [&mc, &m1, &m2] {
            benchmark::DoNotOptimize(QVBenchDanceScore(mc, m1));
            benchmark::DoNotOptimize(QVBenchDanceScore(mc, m2));
            mc.ReInit();
            m1.ReInit();
            m2.ReInit();
        });
    state.counters["target_ratio_model_max"] = 1.2;
}
BENCHMARK(BM_DanceCheck)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
