// The dance state: its per-frame step (the pause menu and when it may open,
// the resume waiting for "PauseOut", sampling only on new coach frames of
// real moves, player 2's detector fed only with two players, the progress
// bar, the highest combo square's pulse), leaving (driver option 48 back to
// 1), and its timed sequence (the countdown over a 5 s music intro, a long
// frame crossing two thresholds, the outros by points, the dance time and
// its stop while paused, timers of negative duration, a coach refusing its
// intro, and the standing pose's fallback refused once with a console line).
#include <cmath>
#include <string>
#include <vector>

#include "QVMusicManager.h"
#include "WGImage.h"
#include "WGInput.h"
#include "WGSprite.h"
#include "ktx3_wii.h"
#include "qvworkout_rig.h"
#include "zu_actor_facade.h"
#include "zu_sound_facade.h"
#include "zu_sys.h"

namespace {

// A frame of the coach in the movement of the given index of the current
// choreography (its middle).
int32_t qvDanceFrameOfMovement(int32_t movement)
{
    Chore* chore = zu_singleton<QVDanceMusicManager>::getinstance()->GetCurrentChore();
    Movement* m = chore ? chore->GetMovement(movement) : nullptr;
    return m ? m->m_iStartFrame + m->m_iNbFrame / 2 : 0;
}

class QVDanceStateTest : public QVDanceRig {
protected:
    // The first pass under way: the dance animation playing on the three
    // (EndIntroAnim as the coach's intro ends), the music intro over.
    void StartPass()
    {
        Begin();
        QVWorkoutStateDance* state = State();
        state->m_bIntroCamera = 0;
        state->m_bCameraMoving = 0;
        QVWorkoutStateDance::EndIntroAnim(Coach(), nullptr, state);
        Frame();
        ASSERT_TRUE(Coach()->IsPlayingAnim(const_cast<char*>(Chores()->GetCurrentChoreAnimation())));
    }
    // The coach on a frame of the dance animation; the next UpdateState
    // reads it.
    void CoachAt(int32_t frame)
    {
        Coach()->SetAnimFrame(const_cast<char*>(Chores()->GetCurrentChoreAnimation()), float(frame));
    }
    // B pressed on remote 0 as the next update reads it: a frame's flush
    // takes the remote's sample, and the input is read after the mini
    // game's update, so the press is read here at once.
    void PressB()
    {
        host::remotePress(0, host::kButtonB);
        Frame();
        zu_singleton<WGInput>::getinstance()->Update();
    }
    int32_t CoachSamples() { return State()->m_aDetectors[QVWorkoutStateDance::kCoachDetector].GetNbValues(); }
};

// ---- the pause menu ----

TEST_F(QVDanceStateTest, BOpensThePauseMenuOnlyWhileDancing)
{
    struct Row {
        const char* stretch;
        int32_t introCamera, musicIntro, endHud;
        int32_t opens;
    };
    const Row rows[] = {
        {"intro camera", 1, 0, 0, 0},
        {"music intro", 0, 1, 0, 0},
        {"results", 0, 0, 1, 0},
        {"dancing", 0, 0, 0, 1},
    };
    Open(1);
    StartPass();
    QVWorkoutStateDance* state = State();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stretch);
        state->m_bIntroCamera = row.introCamera;
        state->m_bMusicIntroRunning = row.musicIntro;
        state->m_bEndHUD = row.endHud;
        PressB();
        Frame();
        EXPECT_EQ(state->m_bPaused, row.opens);
        EXPECT_FLOAT_EQ(g_pApp->GetGameSpeed(), row.opens ? 0.0f : 1.0f);
        for (WGWidget* widget : state->m_apPauseWidgets)
            if (widget) {
                EXPECT_EQ(widget->IsVisible(), row.opens);
            }
    }
    // The way out of the results is A, not B: the workout is still on.
    EXPECT_EQ(App()->m_iMode, QV_MODE_DANCE);
}

TEST_F(QVDanceStateTest, BWhileDancingStillSamplesThatFrameOnly)
{
    Open(1);
    StartPass();
    QVWorkoutStateDance* state = State();
    PressB();
    CoachAt(qvDanceFrameOfMovement(1));
    const int32_t before = CoachSamples();
    state->UpdateState();
    EXPECT_EQ(state->m_bPaused, 1);
    EXPECT_EQ(CoachSamples(), before + 1);
    // From now on the game speed is 0 and nothing is sampled.
    CoachAt(qvDanceFrameOfMovement(1) + 2);
    state->UpdateState();
    EXPECT_EQ(CoachSamples(), before + 1);
    Frames(3);
    EXPECT_EQ(CoachSamples(), before + 1);
}

TEST_F(QVDanceStateTest, ResumeWaitsForPauseOut)
{
    struct Row {
        const char* name;
        bool pauseOutStopped;  // as if the level had no "PauseOut"
    };
    for (const Row& row : {Row{"PauseOut playing", false}, Row{"without PauseOut", true}}) {
        SCOPED_TRACE(row.name);
        Open(1);
        StartPass();
        QVWorkoutStateDance* state = State();
        state->OpenPauseMenu();
        EXPECT_FLOAT_EQ(g_pApp->GetGameSpeed(), 0.0f);
        char resume[] = "0";
        EXPECT_EQ(QVWorkoutStateDance::OnBackPauseButtonCallBack(nullptr, WGEVENT_BUTTON_RELEASED,
                                                                 WGInput::WII_BUTTON_A, resume),
                  1);
        EXPECT_EQ(state->m_bResumeAsked, 1);
        EXPECT_EQ(Sounds()->IsPlaying("PauseIn"), 0);
        if (row.pauseOutStopped) {
            Sounds()->StopSound("PauseOut");
            Frame();
            EXPECT_EQ(state->m_bPaused, 0);
        } else {
            ASSERT_EQ(Sounds()->IsPlaying("PauseOut"), 1);
            int32_t waited = 0;
            while (Sounds()->IsPlaying("PauseOut") && waited < 600) {
                Frame();
                ++waited;
                if (Sounds()->IsPlaying("PauseOut")) {
                    EXPECT_EQ(state->m_bPaused, 1);
                }
            }
            EXPECT_GT(waited, 1);
            Frame();
            EXPECT_EQ(state->m_bPaused, 0);
        }
        EXPECT_EQ(state->m_bResumeAsked, 0);
        EXPECT_FLOAT_EQ(g_pApp->GetGameSpeed(), 1.0f);
        Close();
    }
}

TEST_F(QVDanceStateTest, PauseAndResumeTheLoopUnderItsSoundName)
{
    Open(1);
    StartPass();
    QVWorkoutStateDance* state = State();
    // The first loop is the current music, under its sound name.
    QVWorkoutStateDance::BeginDanceCallback(nullptr, state);
    const std::string loop = std::string(Chores()->GetCurrentChoreMusic()) + "_Loop";
    QVMusicManager* musics = zu_singleton<QVMusicManager>::getinstance();
    ASSERT_STREQ(musics->GetCurrentMusicKey(), loop.c_str());
    WGSoundData* data = Sounds()->GetSoundData(loop.c_str());
    ASSERT_NE(data, nullptr);
    ASSERT_NE(data->m_iVoice, -1);
    state->OpenPauseMenu();
    EXPECT_EQ(zu_sound::getstate(data->m_iVoice), 2);  // paused
    state->ClosePauseMenu();
    EXPECT_EQ(zu_sound::getstate(data->m_iVoice), 1);  // playing
}

TEST_F(QVDanceStateTest, PauseQuitLeavesAndPutsOption48Back)
{
    Open(2);
    StartPass();
    ASSERT_EQ(ptr_tcppdriverglobal.reportedremotes, 2);
    char quit[] = "1";
    EXPECT_EQ(QVWorkoutStateDance::OnBackPauseButtonCallBack(nullptr, WGEVENT_BUTTON_RELEASED, WGInput::WII_BUTTON_A,
                                                             quit),
              1);
    EXPECT_EQ(ptr_tcppdriverglobal.reportedremotes, 1);
    EXPECT_EQ(App()->m_bWorkoutDone, 1);
    EXPECT_EQ(App()->m_iMode, QV_MODE_MENU);
    EXPECT_EQ(Cookies()->GetPropertyInt("Memory"), 0);
}

TEST_F(QVDanceStateTest, PauseButtonsSlideAndChangeColourOnHover)
{
    Open(1);
    StartPass();
    QVWorkoutStateDance* state = State();
    WGWidget* movingLeft = state->m_apPauseWidgets[4];
    WGWidget* movingRight = state->m_apPauseWidgets[6];
    ASSERT_NE(movingLeft, nullptr);
    char resume[] = "0";
    QVWorkoutStateDance::OnBackPauseButtonCallBack(nullptr, WGEVENT_POINTER_ENTERED, WGInput::WII_BUTTON_A, resume);
    EXPECT_TRUE(movingLeft->IsTranslating());
    EXPECT_FLOAT_EQ(movingLeft->m_vTranslateTarget.x, 36.8f);
    EXPECT_FLOAT_EQ(movingRight->m_vTranslateTarget.x, 184.4f);
    EXPECT_STREQ(dynamic_cast<WGImage*>(movingLeft)->GetSprite()->GetName(), "OrangeFlag");
    // Already sliding: no new slide.
    QVWorkoutStateDance::OnBackPauseButtonCallBack(nullptr, WGEVENT_POINTER_LEFT, WGInput::WII_BUTTON_A, resume);
    EXPECT_FLOAT_EQ(movingLeft->m_vTranslateTarget.x, 36.8f);
    EXPECT_STREQ(dynamic_cast<WGImage*>(movingLeft)->GetSprite()->GetName(), "BlueFlag");
}

// ---- sampling ----

TEST_F(QVDanceStateTest, SamplesOnlyNewCoachFramesOfRealMoves)
{
    Open(1);
    StartPass();
    QVWorkoutStateDance* state = State();
    const int32_t last = Chores()->GetNumLastMoveInChore();
    struct Row {
        const char* name;
        int32_t movement;
        int32_t sampled;
    };
    const Row rows[] = {
        {"move 0", 0, 0},
        {"a real move", 1, 1},
        {"the same frame again", 1, 0},
        {"the last move", last, 0},
        {"a real move again", 2, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CoachAt(qvDanceFrameOfMovement(row.movement));
        const int32_t before = CoachSamples();
        const int32_t player = state->m_aDetectors[0].GetNbValues();
        state->UpdateState();
        EXPECT_EQ(CoachSamples() - before, row.sampled);
        EXPECT_EQ(state->m_aDetectors[0].GetNbValues() - player, row.sampled);
    }
}

TEST_F(QVDanceStateTest, SecondPlayerDetectorFedOnlyWithTwoPlayers)
{
    for (int32_t players : {1, 2}) {
        SCOPED_TRACE(players);
        Open(players);
        StartPass();
        QVWorkoutStateDance* state = State();
        for (int32_t f = 0; f < 6; ++f) {
            CoachAt(qvDanceFrameOfMovement(1) + f - 3);
            state->UpdateState();
        }
        EXPECT_GT(CoachSamples(), 0);
        EXPECT_EQ(state->m_aDetectors[1].GetNbValues(), players == 2 ? CoachSamples() : 0);
        Close();
    }
}

// ---- display ----

TEST_F(QVDanceStateTest, ProgressBarFillsOverTheThreePasses)
{
    Open(1);
    StartPass();
    QVWorkoutStateDance* state = State();
    ASSERT_NE(state->m_pProgressBar, nullptr);
    const float full = state->m_fProgressBarWidth;
    const int32_t frames = Chores()->GetCurrentChoreNbFrame();
    struct Row {
        int32_t pass, frame;
        float least, most;  // parts of the full width
    };
    // Empty at the first frame of the first pass, full at the last of the
    // third (the animation's last frame is one short of its length).
    const Row rows[] = {{0, 0, 0.0f, 0.0f}, {1, frames / 2, 0.49f, 0.5f}, {2, frames - 1, 0.99f, 1.0f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pass);
        state->m_iPass = row.pass;
        state->m_iLastCoachFrame = -1;
        CoachAt(row.frame);
        state->UpdateState();
        const int32_t f = Coach()->GetCurrentFrame();
        const float part = float(f + row.pass * frames) / float(3 * frames);
        EXPECT_FLOAT_EQ(state->m_pProgressBar->GetWidth(), part * full);
        EXPECT_GE(part, row.least);
        EXPECT_LE(part, row.most);
    }
}

TEST_F(QVDanceStateTest, FifthComboSquarePulses)
{
    Open(1);
    StartPass();
    QVWorkoutStateDance* state = State();
    WGImage** cell = (*state->m_apSquares[0])[4];
    ASSERT_NE(cell, nullptr);
    WGImage* square = *cell;
    square->SetVisible(1);
    square->SetDimension(19.8f, 23.3f);
    Frame();
    EXPECT_TRUE(square->IsScaling());
    EXPECT_FLOAT_EQ(square->m_vScaleTarget.x, 29.8f);
    EXPECT_FLOAT_EQ(square->m_vScaleTarget.y, 34.9f);
    // 0.4 s later it shrinks back.
    ASSERT_TRUE(FramesUntil([square] { return !square->IsScaling(); }, 40));
    Frame();
    EXPECT_FLOAT_EQ(square->m_vScaleTarget.x, 19.8f);
    EXPECT_FLOAT_EQ(square->m_vScaleTarget.y, 23.3f);
    // A hidden square does not pulse.
    square->SetVisible(0);
    ASSERT_TRUE(FramesUntil([square] { return !square->IsScaling(); }, 40));
    Frames(2);
    EXPECT_FALSE(square->IsScaling());
}

// ---- the timed sequence ----

TEST_F(QVDanceStateTest, CountdownOverAFiveSecondIntro)
{
    Open(1);
    Begin();
    QVWorkoutStateDance* state = State();
    WGTimer timer;
    timer.Init(5.0f, 0, 1, "StarterTimer", 0, QVWorkoutStateDance::CountDownCallback, state, nullptr, nullptr);
    timer.Start();
    // The elapsed time at which each step is first reached.
    const float expected[] = {1.19f, 2.14f, 3.10f, 4.048f};
    float reached[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
    // 16 ms frames of the timer's own update.
    for (int32_t i = 0; i < 400 && timer.IsRunning(); ++i) {
        const int32_t step = state->m_iCountDownStep;
        zu_sys::forcetimer(16.0f);
        timer.Update();
        if (state->m_iCountDownStep != step) {
            ASSERT_EQ(state->m_iCountDownStep, step + 1);
            reached[step] = timer.GetElapsedTime();
            EXPECT_EQ(Sounds()->IsPlaying(step < 3 ? "CountDown" : "CountGo"), 1);
        }
    }
    for (int32_t s = 0; s < 4; ++s) {
        SCOPED_TRACE(s);
        EXPECT_GE(reached[s], expected[s] - 0.0005f);
        EXPECT_LT(reached[s], expected[s] + 0.016f);
    }
    EXPECT_EQ(state->m_iCountDownStep, 4);
}

TEST_F(QVDanceStateTest, ALongFrameCrossingTwoThresholdsPlaysOneSoundAFrame)
{
    Open(1);
    Begin();
    QVWorkoutStateDance* state = State();
    WGTimer timer;
    timer.Init(5.0f, 0, 1, "StarterTimer", 0, QVWorkoutStateDance::CountDownCallback, state, nullptr, nullptr);
    timer.Start();
    // A frame of 2.5 s crosses 3.81 and 2.86 s before the end, then 16 ms
    // frames follow.
    const struct {
        float ms;
        int32_t step;
    } frames[] = {{2500.0f, 1}, {16.0f, 2}, {16.0f, 2}};
    for (const auto& frame : frames) {
        zu_sys::forcetimer(frame.ms);
        timer.Update();
        EXPECT_EQ(state->m_iCountDownStep, frame.step);
    }
}

TEST_F(QVDanceStateTest, OutrosFollowThePoints)
{
    struct Row {
        int32_t p1, p2;
        const char* trainee;
        const char* guest;
    };
    const Row rows[] = {
        {4000, 2000, "CHORE_OUTRO_JOUEUR_2", "CHORE_OUTRO_JOUEUR"},
        {2000, 2000, "CHORE_OUTRO_JOUEUR_2", "CHORE_OUTRO_JOUEUR_2"},
        {0, 2000, "CHORE_OUTRO_JOUEUR", "CHORE_OUTRO_JOUEUR_2"},
    };
    Open(2);
    StartPass();
    QVWorkoutStateDance* state = State();
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.p1) + " / " + std::to_string(row.p2));
        state->m_aiPoints[0] = row.p1;
        state->m_aiPoints[1] = row.p2;
        state->m_iPass = 2;
        QVWorkoutStateDance::EndAnimCallBack(Coach(), nullptr, state);
        EXPECT_EQ(state->m_iPass, 3);
        EXPECT_EQ(Playing(Coach()), "CHORE_OUTRO_CHORE");
        EXPECT_EQ(Playing(Trainee()), row.trainee);
        EXPECT_EQ(Playing(Guest()), row.guest);
        EXPECT_STREQ(Trainee()->m_pNextAnimName, "STAND_RENFO_DEBOUT");
        EXPECT_STREQ(Guest()->m_pNextAnimName, "STAND_RENFO_DEBOUT");
        for (auto& side : state->m_apTempoCells)
            for (WGWidget* cell : side)
                if (cell) {
                    EXPECT_EQ(cell->IsVisible(), 0);
                }
    }
}

TEST_F(QVDanceStateTest, PassesThenTheOutro)
{
    Open(1);
    StartPass();
    QVWorkoutStateDance* state = State();
    const std::string dance = Chores()->GetCurrentChoreAnimation();
    for (int32_t pass = 1; pass <= 3; ++pass) {
        SCOPED_TRACE(pass);
        state->m_afGauge[0] = 50.0f;
        QVWorkoutStateDance::EndAnimCallBack(Coach(), nullptr, state);
        EXPECT_EQ(state->m_iPass, pass);
        if (pass < 3) {
            EXPECT_FLOAT_EQ(state->m_afGauge[0], 0.0f);
            EXPECT_EQ(Playing(Coach()), dance);
            EXPECT_EQ(Playing(Guest()), dance);
        } else {
            EXPECT_EQ(Playing(Coach()), "CHORE_OUTRO_CHORE");
        }
    }
}

TEST_F(QVDanceStateTest, DanceTimeReadsMinutesAndSeconds)
{
    Open(1);
    Begin();
    QVWorkoutStateDance* state = State();
    state->m_pTotalTimer->Init(60.0f, 1, 0, "DanceTotalTime", 0, nullptr, nullptr,
                               QVWorkoutStateDance::TotalTimeCallback, state);
    state->m_pTotalTimer->Start();
    state->m_iMinutes = 0;
    // 2 min 15.4 s of game time, then a paused stretch that does not count.
    for (int32_t s = 0; s < 135; ++s) {
        zu_sys::forcetimer(1000.0f);
        state->m_pTotalTimer->Update();
    }
    zu_sys::forcetimer(400.0f);
    state->m_pTotalTimer->Update();
    g_pApp->ChangeSpeed(0.0f);
    for (int32_t s = 0; s < 30; ++s) {
        zu_sys::forcetimer(1000.0f);
        state->m_pTotalTimer->Update();
    }
    g_pApp->ChangeSpeed(1.0f);
    QVWorkoutStateDance::EndDanceCallback(Trainee(), nullptr, state);
    EXPECT_EQ(state->m_iMinutes, 2);
    EXPECT_EQ(state->m_iSeconds, 16);
    EXPECT_EQ(state->m_pTotalTimer->IsRunning(), 0);
    EXPECT_EQ(state->m_bEndHUD, 1);
}

TEST_F(QVDanceStateTest, PausedDanceTimeStandsStill)
{
    Open(1);
    StartPass();
    QVWorkoutStateDance* state = State();
    Frames(5);
    state->OpenPauseMenu();
    const float remaining = state->m_pTotalTimer->GetRemainingTime();
    Frames(20);
    EXPECT_FLOAT_EQ(state->m_pTotalTimer->GetRemainingTime(), remaining);
    state->ClosePauseMenu();
    Frames(2);
    EXPECT_LT(state->m_pTotalTimer->GetRemainingTime(), remaining);
}

TEST_F(QVDanceStateTest, NegativeTimerDurationsEndAtTheFirstUpdate)
{
    Open(1);
    Begin();
    QVWorkoutStateDance* state = State();
    Chore* chore = Chores()->GetCurrentChore();
    ASSERT_NE(chore, nullptr);
    // A music intro longer than the coach's intro: the recommendation timer's
    // duration is negative.
    chore->m_fLengthMusicIntro = 1000.0f;
    state->m_bCameraPathDone = 1;
    QVWorkoutStateDance::PlayIntroAnim(Coach(), nullptr, state);
    EXPECT_LT(state->m_pRecommandationTimer->GetDuration(), 0.0f);
    EXPECT_EQ(state->m_bMusicIntroRunning, 0);
    Frame();
    EXPECT_EQ(state->m_bMusicIntroRunning, 1);
    // A starter animation longer than the music intro: the launch timer's
    // duration is negative.
    chore->m_fLengthMusicIntro = 0.01f;
    QVWorkoutStateDance::LaunchMusicIntroCallback(state->m_pRecommandationTimer, state);
    EXPECT_LT(state->m_pInitTimer->GetDuration(), 0.0f);
    EXPECT_EQ(state->m_bStarterLaunched, 0);
    Frame();
    EXPECT_EQ(state->m_bStarterLaunched, 1);
}

TEST_F(QVDanceStateTest, CoachRefusingItsIntroStandsWithoutCallbacks)
{
    Open(1);
    Begin();
    QVWorkoutStateDance* state = State();
    Coach()->DeleteAnimation(const_cast<char*>("CHORE_INTRO_CHORE"));
    state->m_bCameraPathDone = 1;
    QVWorkoutStateDance::PlayIntroAnim(Coach(), nullptr, state);
    EXPECT_EQ(Playing(Coach()), "STAND_RENFO_DEBOUT");
    EXPECT_EQ(Playing(Trainee()), "STAND_RENFO_DEBOUT");
    EXPECT_EQ(Playing(Guest()), "STAND_RENFO_DEBOUT");
    EXPECT_EQ(state->m_bIntroCamera, 0);
    // No pass starts as the standing pose goes on, and B still opens the menu.
    Frames(100);
    EXPECT_EQ(state->m_iPass, 0);
    EXPECT_EQ(state->m_pTotalTimer->IsRunning(), 0);
    state->m_bMusicIntroRunning = 0;
    PressB();
    Frame();
    EXPECT_EQ(state->m_bPaused, 1);
}

TEST_F(QVDanceStateTest, FallbackRefusedTooIsTriedOnceWithAConsoleLine)
{
    Open(1);
    Begin();
    QVWorkoutStateDance* state = State();
    Coach()->DeleteAnimation(const_cast<char*>("STAND_RENFO_DEBOUT"));
    const std::string before = Playing(Coach());
    const int32_t lines = ConsoleCount("cannot play STAND_RENFO_DEBOUT");
    state->SetCurrentAnimation("NO_SUCH_ANIM", nullptr, QVWorkoutStateDance::EndAnimCallBack);
    EXPECT_EQ(ConsoleCount("cannot play STAND_RENFO_DEBOUT"), lines + 1);
    EXPECT_EQ(Playing(Coach()), before);
    // The standing pose asked for itself ends the same way.
    state->SetCurrentAnimation("STAND_RENFO_DEBOUT", nullptr, nullptr);
    EXPECT_EQ(ConsoleCount("cannot play STAND_RENFO_DEBOUT"), lines + 2);
}

TEST_F(QVDanceStateTest, LoopPlaysThreeTimesThenTheExtro)
{
    Open(1);
    Begin();
    QVWorkoutStateDance* state = State();
    const std::string music = Chores()->GetCurrentChoreMusic();
    const std::string loop = music + "_Loop", extro = music + "_Extro";
    QVWorkoutStateDance::BeginDanceCallback(nullptr, state);
    int32_t loops = 1, extros = 0;
    // Each end of the loop's sound plays the next; the counter's user data
    // goes 0, 1, 2.
    for (intptr_t n = 0; n < 3; ++n) {
        WGSoundData* data = Sounds()->GetSoundData(loop.c_str());
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(reinterpret_cast<intptr_t>(data->m_pEndUserData), n);
        Sounds()->StopSound(extro.c_str());
        QVWorkoutStateDance::PlayLoopMusic(data, data->m_pEndUserData);
        if (Sounds()->IsPlaying(extro.c_str()))
            ++extros;
        else
            ++loops;
    }
    EXPECT_EQ(loops, 3);
    EXPECT_EQ(extros, 1);
}

}  // namespace
