/*
 * Runs a workout session from its start countdown to the closing summary. UpdateFrame advances the
 * clock, tempo cells, progress bar and motion sampling, while animation-end and timer callbacks
 * move the session on. An exercise starts in ChangeCurrentExerciseCallback, loops through
 * EndAnimCycleCallBack and ends in CompleteExercise, which scores it and arms a short timer for
 * the next one. When a sequence has no more exercises, ChangeCurrentSequence opens the following
 * sequence or ends the session. These steps share m_iSequenceKind, m_bCoachOnFloor and the
 * repetition counters, so a callback must update them before it starts the next animation.
 */
#include "QVWorkoutStateRun.h"

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "QVApplication.h"
#include "QVCoach.h"
#include "QVCoachLog.h"
#include "QVCookieManager.h"
#include "QVException.h"
#include "QVExercise.h"
#include "QVMusicManager.h"
#include "QVProfileManager.h"
#include "QVSceneContext.h"
#include "QVSequence.h"
#include "QVSessionManager.h"
#include "QVTrainee.h"
#include "QVWideText.h"
#include "QVWorkout.h"
#include "WGApp.h"
#include "WGDebug.h"
#include "WGFramework.h"
#include "WGImage.h"
#include "WGInput.h"
#include "WGLabel.h"
#include "WGLocales.h"
#include "WGMiniGame.h"
#include "WGScreen.h"
#include "WGSoundManager.h"
#include "WGSoundVoice.h"
#include "WGSprite.h"
#include "zu_actor_facade.h"
#include "zu_base_facade.h"
#include "zu_driver.h"
#include "zu_math.h"
#include "zu_model_facade.h"
#include "zu_numeric.h"
#include "zu_report.h"
#include "zu_scn3d_facade.h"
#include "zu_singleton.h"
#include "zu_skin_facade.h"
#include "zu_sound_facade.h"
#include "zu_sys.h"
#include "zu_vector.h"

// File-local names carry the module's prefix: the game's sources are also
// compiled as one unit.
namespace {

constexpr const char* kQVRunStand = "STAND_RENFO_DEBOUT";
constexpr const char* kQVRunLie = "STAND_RENFO_DOS";
constexpr const char* kQVRunGetDown = "STAND_RENFO_DEBOUT_TO_STAND_RENFO_DOS";
constexpr const char* kQVRunGetUp = "STAND_RENFO_DOS_TO_STAND_RENFO_DEBOUT";
constexpr const char* kQVRunStepIn = "STEP_IN";
constexpr const char* kQVRunStepOut = "STEP_OUT";
constexpr const char* kQVRunStepIdle = "STAND_RENFO_DEBOUT_02";
constexpr const char* kQVRunBeep = "Bip_Exercice";
constexpr const char* kQVRunMemory = "Memory";
constexpr const char* kQVRunScreen = "WorkoutScreen";


// One beat at 126 beats a minute, in samples at 32000 a second.
constexpr float kQVRunBeatSamples = 15238.0957f;
constexpr float kQVRunSampleRate = 32000.0f;
// Seconds of one exercise, for the repetitions and the calories.
constexpr float kQVRunExerciseSeconds = 30.0f;
// The pause between two exercises. ChangeCurrentExerciseCallback waits this long again whenever
// animations are still loading.
constexpr float kQVRunChangeExoSeconds = 2.0f;
constexpr float kQVRunMusicFadeSeconds = 5.0f;
constexpr float kQVRunGravity = 9.81f;

// The profile's camera position (0 to 8) as the workout's camera preset.
constexpr int32_t kQVRunCameraOfPosition[] = {2, 3, 8, 1, 4, 7, 0, 5, 6};

// The message of the last missing widget (QVException keeps a pointer).
char s_qvrunMissing[160];

// One console line.
void qvrunSay(const char* format, ...)
{
    // A longer message is cut to 639 characters and stays terminated, since vsnprintf is given the
    // size of the buffer.
    char line[640];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    zu_report_print(line);
}

// True in the Dance room, where the helpers below leave the reflections alone.
bool qvrunNoReflections()
{
    return QVSceneContext_IsDanceRoom() != 0;
}

QVWorkoutStateRun* qvrunState(void* userData)
{
    return static_cast<QVWorkoutStateRun*>(userData);
}

// Scales the timer values read in this state. Without an application the speed is 1, so time still
// runs; a speed of 0 freezes the start countdown and the idle trainee's return.
float qvrunGameSpeed()
{
    return g_pApp ? g_pApp->GetGameSpeed() : 1.0f;
}

// May return null, so callers test the result before they use it.
WGSoundManager* qvrunSounds()
{
    return zu_singleton<WGSoundManager>::getinstanceifexists();
}

WGInput* qvrunInput()
{
    return zu_singleton<WGInput>::getinstance();
}

QVProfile* qvrunProfile()
{
    return zu_singleton<QVProfileManager>::getinstance()->GetCurrentProfile();
}

QVSessionManager* qvrunSession()
{
    return zu_singleton<QVSessionManager>::getinstance();
}

// The current music's sound key, or null without music.
const char* qvrunMusicKey()
{
    QVMusic* music = zu_singleton<QVMusicManager>::getinstance()->GetCurrentMusic();
    return music ? music->GetMusicFilePath() : nullptr;
}

// An entity and (outside the Dance room) its reflection play name.
void qvrunPlay(WGEntity* entity, WGEntity* reflection, const char* name, const char* next = nullptr)
{
    // The casts are there because PlayAnim takes plain char pointers. The test against the entity
    // itself keeps one object from being started twice when both arguments are the same.
    if (entity) entity->PlayAnim(const_cast<char*>(name), const_cast<char*>(next));
    if (reflection && reflection != entity && !qvrunNoReflections())
        reflection->PlayAnim(const_cast<char*>(name), const_cast<char*>(next));
}

// Moves the entity and its reflection to the same frame, under the same conditions as qvrunPlay,
// so that the two stay in step.
void qvrunJump(WGEntity* entity, WGEntity* reflection, const char* name, float frame)
{
    if (entity) entity->SetAnimFrame(const_cast<char*>(name), frame);
    if (reflection && reflection != entity && !qvrunNoReflections())
        reflection->SetAnimFrame(const_cast<char*>(name), frame);
}

void qvrunTimeFactor(WGEntity* entity, WGEntity* reflection, float factor)
{
    // In the Dance room the second element of the list becomes null and is skipped. The actor's
    // animation count is reset along with the factor, for those entities that have an actor.
    for (WGEntity* e : {entity, qvrunNoReflections() ? nullptr : reflection}) {
        if (!e) continue;
        e->SetTimeFactor(factor);
        if (e->m_pActor) e->m_pActor->resetanimcount();
    }
}

}  // namespace

const char* const QVWorkoutStateRun::s_aMucleIcons[kMuscleIconCount] = {
    "EpaulesIcon", "BrasIcon", "TailleIcon", "PoitrineIcon", "CuissesIcon",
    "FessiersIcon", "AbdosIcon", "CardioIcon", "DosIcon", "MolletsIcon"};

QVWorkoutStateRun::QVWorkoutStateRun()
{
    // Every field not set here starts zeroed (new takes zeroed memory); the
    // ones below are set whatever the memory held.
    m_pChangeExoTimer = new WGTimer();
    // Counts frames without player movement. EndAnimCycleCallBack compares it with kIdleFrames to
    // decide when the trainee should stop.
    m_iIdleFrameCount = 0;
    m_fStartCountdown = 0.0f;
    m_pDidacDelayTimer = new WGTimer();
    m_pCycleTimer = new WGTimer();
    m_pWorkoutTimer = new WGTimer();
    m_pBubbleTimer = new WGTimer();
    // No frame read from the coach is expected to equal -1, so the first SampleMotion call takes a
    // sample even when the coach is at frame 0.
    m_iLastCoachFrame = -1;
    m_iGoodExerciseCount = 0;
    m_iScoreEvaluationCount = 0;
    m_iSequenceKind = SEQUENCE_FIRST;
    m_bPaused = 0;
    m_bPerCycleTimerRunning = 0;
    m_pPerCycleTimer = new WGTimer();
    m_bCoachOnFloor = 0;
    m_bTraineeIdle = 0;
    // Length in seconds of the trainee's "_IN" animation, stored when the trainee goes idle. It
    // stays 0 for an exercise without transitions, where the trainee can rejoin directly.
    m_fTransitionLength = 0.0f;
    m_iRepetitions = 0;
    m_iCycleIndex = 0;
    m_fScoreSum = 0.0f;
    m_iScoredCount = 0;
    m_bMusicPlaying = 0;
    for (WGImage*& b : m_apBubbleCalory) b = nullptr;
    m_pBubbleCaloryTimer = new WGTimer();
    m_fBubbleCaloryRise = 0.0f;
    m_bBubbleCaloryShown = 0;
    m_pTipBubble = nullptr;
    m_pImageTabLeft = m_pImageTabExtended = m_pImageTabRight = nullptr;
    m_pBubbleTabLabel = nullptr;
    m_pBubblePic = m_pIconBubble = nullptr;
    m_pBubbleLabel = nullptr;
    m_bDidacShown = m_bAdviceShown = m_bConfortShown = m_bRythmShown = m_bAmpliShown = 0;
    m_iDidacLine = 0;
    for (int32_t i = 0; i < kTempoCells; ++i) m_apTempoCells[i] = m_apTempoRightCells[i] = nullptr;
    m_pProgressBar = nullptr;
    m_fProgressBarWidth = m_fProgressSpriteWidth = 0.0f;
    std::memset(m_szCaloryText, 0, sizeof m_szCaloryText);
    m_iCalories = 0;
    m_pCaloryLabel = nullptr;
    std::memset(m_szTimeText, 0, sizeof m_szTimeText);
    m_pTimeLabel = nullptr;
    for (int32_t i = 0; i < kListCells; ++i) m_apExListBackground[i] = m_apExList[i] = nullptr;
    m_pCurrentExBackImage = m_pCurrentExImage = nullptr;
    // InitState fills cells 0 to kListCells - 1 with the exercises of the same numbers, so the
    // first one to scroll in has index kListCells.
    m_iNextListExercise = kListCells;
    m_pPauseBackground = m_pLogoLeft = m_pLogoRight = nullptr;
    for (int32_t i = 0; i < 2; ++i) {
        m_apLeftPartButton[i] = m_apMovingLeftPartButton[i] = m_apMovingRightPartButton[i] = nullptr;
        m_apRightPartButton[i] = nullptr;
        m_apPauseButton[i] = nullptr;
    }
    m_fMovingLeftOutX = m_fMovingRightOutX = m_fMovingLeftBackX = m_fMovingRightBackX = 0.0f;
    // Owned by this object and released in the destructor through its own free().
    m_pSummaryImages = new zu_xarraytemplate<WGImage*>();
    for (WGLabel*& l : m_apSummaryLabels) l = nullptr;
    std::memset(m_szSummaryTimeText, 0, sizeof m_szSummaryTimeText);
    std::memset(m_szSummaryCaloryText, 0, sizeof m_szSummaryCaloryText);
    m_pAlphaNote = m_pNoteSymbol = nullptr;
    for (int32_t i = 0; i < kMuscleIconCount; ++i) m_apMuscleWorked[i] = m_apMuscleWorkedBg[i] = nullptr;
    m_bSummaryShown = 0;
    m_pDebugLabel = nullptr;
    std::memset(m_szDebugText, 0, sizeof m_szDebugText);
    std::memset(m_szAnimName, 0, sizeof m_szAnimName);
}

QVWorkoutStateRun::~QVWorkoutStateRun()
{
    // The seven timers were allocated by the constructor and belong to this object. Several of
    // them carry the state as callback data, so they must not outlive it.
    delete m_pChangeExoTimer;
    delete m_pDidacDelayTimer;
    delete m_pCycleTimer;
    delete m_pWorkoutTimer;
    delete m_pBubbleTimer;
    delete m_pPerCycleTimer;
    delete m_pBubbleCaloryTimer;
    if (m_pSummaryImages) m_pSummaryImages->free();  // the record and its handle
}

int32_t QVWorkoutStateRun::CreateButtons()
{
    return 1;
}

void QVWorkoutStateRun::Note(const char* format, ...)
{
    // Lines are cut to 255 characters before they go to the run log.
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    WGFramework_log(kLogRun, line);
}

void QVWorkoutStateRun::ThrowMissingWidget(const char* name)
{
    // The text goes into a static buffer because the exception stores the pointer; a local array
    // would be gone by the time a handler reads it. A null name is printed as an empty one.
    std::snprintf(s_qvrunMissing, sizeof s_qvrunMissing, "QVWorkoutStateRun: no widget \"%s\" in the run screen",
                  name ? name : "");
    throw QVException(s_qvrunMissing, "QVWorkoutStateRun", __LINE__);
}

// Never returns null: a missing widget ends in the exception, so callers can use the result at
// once.
WGWidget* QVWorkoutStateRun::RequireWidget(const char* name)
{
    WGWidget* w = GetWidgetByName(name);
    if (!w) ThrowMissingWidget(name);
    return w;
}

// Reads the session afresh at each call, so the answer follows the current sequence and its
// exercise index. It is null without a sequence, and callers have to allow for that.
QVExercise* QVWorkoutStateRun::CurrentExercise()
{
    QVSequence* sequence = qvrunSession()->GetCurrentSequence();
    return sequence ? sequence->GetCurrentExercise() : nullptr;
}

// Joins the current exercise's animation file and a suffix such as "_IN", "_CYCLE", "_OUT" or
// "_DIDAC" in one member buffer. The next call overwrites the text, so a returned name must not be
// kept across another call with a different suffix. Without an exercise the result is the suffix
// alone.
char* QVWorkoutStateRun::AnimName(const char* suffix)
{
    QVExercise* e = CurrentExercise();
    std::snprintf(m_szAnimName, sizeof m_szAnimName, "%s%s", e ? e->GetAnimationFile() : "", suffix ? suffix : "");
    return m_szAnimName;
}

// ---- life cycle ----

void QVWorkoutStateRun::InitState()
{
    WGScreenDesc desc{};  // its int 0: no common menu widgets
    desc.m_sName = kQVRunScreen;
    if (!Create(&desc)) {
        std::snprintf(s_qvrunMissing, sizeof s_qvrunMissing, "QVWorkoutStateRun: the screen \"%s\" was not built",
                      kQVRunScreen);
        throw QVException(s_qvrunMissing, "QVWorkoutStateRun", __LINE__);
    }
    CreateBubble();

    // In milliseconds. UpdateFrame counts it down and opens sequence 0 when it runs out.
    m_fStartCountdown = kStartCountdownMs;
    // Prepared here but not started. The end of a demonstration resets and starts it, which leaves
    // 3.5 seconds before the exercise itself begins.
    m_pDidacDelayTimer->Init(3.5f, 0, 1, "DidacDelayTimer", 0, nullptr, nullptr, EndAnimDidacDelayCallback, this);
    // Serves as the session clock: it has no end callback, and UpdateFrame reads its elapsed time.
    // ChangeCurrentSequence starts it and stops it after the last sequence.
    m_pWorkoutTimer->Init(7200.0f, 0, 1, "WorkoutTimer", 0, nullptr, nullptr, nullptr, nullptr);

    QVWorkout* workout = GetWorkout();
    if (workout) workout->SetOptimizeAnimFactor();
    m_bPerCycleTimerRunning = 0;
    m_bTraineeIdle = 0;

    QVProfile* profile = qvrunProfile();
    // A profile without a stored choice gets position 4, which the table maps to preset 4. A
    // position outside 0 to 8 leaves the workout's camera as it is, since it would index past the
    // table.
    if (!profile->IsCameraPositionSet()) profile->SetCameraPosition(4);
    const int32_t position = profile->GetCameraPosition();
    if (workout && position >= 0 && position < int32_t(std::size(kQVRunCameraOfPosition)))
        workout->SetCurrentCam(kQVRunCameraOfPosition[position]);

    m_bMusicPlaying = 0;
    for (int32_t i = 0; i < kListCells; ++i) SetExerciseIcon(i, qvrunSession()->GetIemeExercise(i));
}

void QVWorkoutStateRun::EndState()
{
    // Puts the coach, the trainee and their reflections back in the standing pose, whatever
    // animation the state was left in.
    if (QVWorkout* workout = GetWorkout()) {
        qvrunPlay(workout->GetCoach(), workout->GetCoachReflection(), kQVRunStand);
        qvrunPlay(workout->GetTrainee(), workout->GetTraineeReflection(), kQVRunStand);
    }
    // Leaving while the game is paused has to undo the pause here: the flag is cleared, the base
    // is unlocked and the speed returns to 1. Otherwise the next state would start with the game
    // still stopped.
    if (g_pMiniGame && g_pMiniGame->m_bPaused) {
        g_pMiniGame->m_bPaused = 0;
        if (g_pMiniGame->m_pBase) g_pMiniGame->m_pBase->unlock();
        if (g_pApp) g_pApp->ChangeSpeed(1.0f);
    }
}

void QVWorkoutStateRun::UpdateState()
{
    UpdateFrame();
}

// Does one frame's work and returns 0 when the first sequence cannot be opened, which also skips
// the rest of that frame. Otherwise it returns 1.
int32_t QVWorkoutStateRun::UpdateFrame()
{
    QVWorkoutState::UpdateState();
    QVWorkout* workout = GetWorkout();
    WGInput* input = qvrunInput();
    const float speed = qvrunGameSpeed();

    // The countdown beep of the exercise's last five seconds.
    if (WGSoundManager* sounds = qvrunSounds()) {
        // At speed 0 the beep is cut. It starts again after the pause if the exercise still has
        // less than five seconds left.
        if (speed == 0.0f) {
            sounds->StopSound(kQVRunBeep);
        } else {
            const float left = m_pCycleTimer->GetRemainingTime();
            // A remaining time of exactly 0 is left out so that a timer with nothing left to run
            // makes no sound. The IsPlaying test prevents a new start on each frame of the last
            // five seconds.
            if (left < 5.0f && left != 0.0f && !sounds->IsPlaying(kQVRunBeep))
                sounds->PlaySound(kQVRunBeep, 0, 0, 1.0f, nullptr, 0.0f);
        }
    }

    // A changes the camera.
    if (input->GetButtonState(0, WGInput::WII_BUTTON_A) == WGInput::BUTTON_PRESSED && !m_bPaused && !m_bSummaryShown &&
        m_iSequenceKind != SEQUENCE_TUTORIAL && workout)
        workout->SetCurrentCam(workout->GetCurrentCam() + 1);

    if (m_bBubbleCaloryShown) DisplayImageBubbleCalory(-1);
    DisplayPause();

    if (m_fStartCountdown > 0.0f) {
        // The frame time is multiplied by the game speed, so the countdown stands still at speed
        // 0. Once it is zero or below, the outer test keeps sequence 0 from being opened a second
        // time.
        m_fStartCountdown -= speed * float(zu_sys::gettimer());
        if (m_fStartCountdown <= 0.0f && !ChangeCurrentSequence(0)) return 0;
    }

    if (g_pMiniGame && g_pMiniGame->m_bDebugView) {
        WGDebug* debug = zu_singleton<WGDebug>::getinstance();
        debug->Print("Cam X=%f ; Y=%f ; Z=%f", double(g_pMiniGame->m_vCameraPosition.x),
                     double(g_pMiniGame->m_vCameraPosition.y), double(g_pMiniGame->m_vCameraPosition.z));
        debug->Print("Cam Angle X=%d ; Y=%d ; Z=%d", g_pMiniGame->m_iCameraAngle[0], g_pMiniGame->m_iCameraAngle[1],
                     g_pMiniGame->m_iCameraAngle[2]);
    }

    if (!m_bPaused) {
        // Time: minutes and seconds of the session, two digits at least.
        const float t = m_pWorkoutTimer->GetElapsedTime();
        const int32_t minutes = zu_ftoi(t / 60.0f);
        const int32_t seconds = zu_ftoi(t - 60.0f * float(minutes));
        m_szTimeText[0] = 0;
        if (minutes < 10) QVWideText_Append(m_szTimeText, kTimeTextSize, u"0");
        QVWideText_AppendDecimal(m_szTimeText, kTimeTextSize, minutes);
        QVWideText_Append(m_szTimeText, kTimeTextSize, u":");
        if (seconds < 10) QVWideText_Append(m_szTimeText, kTimeTextSize, u"0");
        QVWideText_AppendDecimal(m_szTimeText, kTimeTextSize, seconds);

        // Tempo: the cells light on the beat and go out one by one.
        float level = -1.0f;
        if (m_bMusicPlaying) {
            const char* key = qvrunMusicKey();
            WGSoundManager* sounds = qvrunSounds();
            WGSoundData* data = key && sounds ? sounds->GetSoundData(key) : nullptr;
            if (data && data->m_iVoice >= 0) {
                // The position within the beat, in seconds, sets how many cells are lit. On the
                // beat the level is 8.5, so cells 0 to 8 light up as far as they exist; 0.1 second
                // later it is about 2.2, leaving cells 0 to 2; after about 0.18 second it is below
                // zero and all are dark.
                const float p = float(zu_sound::getpos(data->m_iVoice));
                const float beat = zu_math::fastmodulo(p, kQVRunBeatSamples) / kQVRunSampleRate;
                level = 8.5f - 20.0f * zu_math::fastsqrt(beat);
            }
        }
        for (int32_t i = 0; i < kTempoCells; ++i) {
            const int32_t on = float(i) <= level ? 1 : 0;
            if (m_apTempoCells[i]) m_apTempoCells[i]->SetVisible(on);
            if (m_apTempoRightCells[i]) m_apTempoRightCells[i]->SetVisible(on);
        }

        // Progress through the exercise.
        if (m_pProgressBar) {
            // The fraction is 0 while the cycle timer is stopped or has no duration, which also
            // avoids a division by zero. Halfway through the exercise the widget and its sprite
            // are each set to half of their own full width.
            const float duration = m_pCycleTimer->GetDuration();
            const float f =
                m_pCycleTimer->IsRunning() && duration > 0.0f ? m_pCycleTimer->GetElapsedTime() / duration : 0.0f;
            m_pProgressBar->SetWidth(f * m_fProgressBarWidth);
            if (WGImage* bar = dynamic_cast<WGImage*>(m_pProgressBar))
                if (WGSprite* sprite = bar->GetSprite()) sprite->SetWidth(f * m_fProgressSpriteWidth);
        }
    }

    SampleMotion();

    // Tested last because LeaveWorkout deletes the sequences that earlier steps of the frame may
    // still read.
    if (input->GetButtonState(0, WGInput::WII_BUTTON_A) == WGInput::BUTTON_PRESSED && !m_bPaused && m_bSummaryShown)
        LeaveWorkout();
    return 1;
}

// Feeds both motion detectors once per new coach frame. Adding the coach's and the player's values
// in the same call keeps the two series aligned, which GetCurrentMovementScore relies on when it
// compares them. When the coach's frame has not changed, neither detector receives a value.
void QVWorkoutStateRun::SampleMotion()
{
    QVWorkout* workout = GetWorkout();
    QVCoach* coach = workout ? workout->GetCoach() : nullptr;
    if (!coach) return;
    const int32_t frame = coach->GetCurrentFrame();
    if (frame == m_iLastCoachFrame) return;
    m_iLastCoachFrame = frame;

    // Gravity is added to the vertical part before the length is taken, so a hand at rest gives
    // 9.81 for the first value and 0 for the second. The second value uses the vertical
    // acceleration without gravity.
    const zu_vector3d hand = coach->GetHandAcceleration(1);
    const float hy = hand.y + kQVRunGravity;
    const float first = std::sqrt(hand.x * hand.x + hy * hy + hand.z * hand.z);
    const float second = std::fabs(hand.y);
    m_oCoachDetector.AddValue(first, second);
    // The coach log's row (QVCoachLog.h) for whoever watches the run.
    char row[kQVCoachLogRowMax];
    const uint32_t ms = uint32_t(zu_driver::getfasttimer()) / 1000u;
    if (QVCoachLog_FormatRow(row, sizeof row, ms, frame, first, second)) WGFramework_log(kLogCoach, row);

    // The factor 10 brings the player's readings to the scale of the coach's: a mean value of 1
    // becomes 10, close to the 9.81 of a resting coach hand.
    const float* acc = qvrunInput()->GetAccState(0);
    m_oPlayerDetector.AddValue(10.0f * acc[WGInput::ACC_MEANVALUE], std::fabs(10.0f * acc[WGInput::ACC_MEANVERTICAL]));
}

void QVWorkoutStateRun::LeaveWorkout()
{
    // Marks the workout as done, then clears the session's sequences, the stored "Memory" value
    // and the voices. QuitWorkout comes last, after the session data has been cleaned up.
    if (QVApplication* app = zu_singleton<QVApplication>::getinstanceifexists()) app->m_bWorkoutDone = 1;
    qvrunSession()->DeleteAllSequences();
    zu_singleton<QVCookieManager>::getinstance()->SetPropertyInt(kQVRunMemory, 0);
    if (WGSoundVoice* voices = zu_singleton<WGSoundVoice>::getinstanceifexists()) voices->ReInit();
    if (QVWorkout* workout = GetWorkout()) workout->QuitWorkout();
}

// ---- scoring and calories ----

float QVWorkoutStateRun::GetCurrentMovementScore()
{
    m_iScoreEvaluationCount++;
    // Compare sorts the movements of the two series into four counts, which are weighted and
    // divided by their total. With 6 good, 2 near, 1 missed and 1 extra the score is (9 + 2.4 -
    // 0.2) / 10 = 1.12. Missed movements count through the total alone. The result lies between 0
    // and 1.5, and is 0 when there was nothing to compare.
    int good = 0, near = 0, missed = 0, extra = 0;
    QVMotionDetector::Compare(m_oCoachDetector, m_oPlayerDetector, good, near, missed, extra);
    const int total = good + near + missed + extra;
    if (total == 0) return 0.0f;
    const float score = (1.5f * float(good) + 1.2f * float(near) - 0.2f * float(extra)) / float(total);
    return score < 0.0f ? 0.0f : score;
}

void QVWorkoutStateRun::ScoreExercise()
{
    const float score = GetCurrentMovementScore();
    m_fScoreSum += score;
    m_iScoredCount++;
    if (GetCurrentMovementScore() > 0.8f) m_iGoodExerciseCount++;
    Note("score %.4f (exercise %d, %d good of %d evaluations)", double(score), m_iScoredCount, m_iGoodExerciseCount,
         m_iScoreEvaluationCount);
    // Both detectors are emptied together once the score has been read, so the next exercise is
    // not judged on movements from this one.
    m_oCoachDetector.ReInit();
    m_oPlayerDetector.ReInit();
}

void QVWorkoutStateRun::CountSequenceCalories()
{
    // Must run before m_iSequenceKind changes, because a pause sequence burns nothing and the kind
    // still has to be that of the sequence just finished.
    const int32_t n = m_iScoredCount;
    if (n <= 0 || m_iSequenceKind == SEQUENCE_PAUSE) return;
    const float average = m_fScoreSum / float(n);
    const float factor = qvrunProfile()->GetSex() == 0 ? 0.2777778f : 0.125f;
    // Each scored exercise counts as 30 seconds, multiplied by a rate that depends on the profile.
    // With 4 exercises at the 0.2777778 rate the base is about 33.3; an average score of 0.88
    // gives 0.8 of it, about 26.7, before conversion to an integer. An average above 1 earns the
    // whole base.
    const float base = float(n * 30) * factor;
    const float amount = average > 1.0f ? base : base * average / 1.1f;
    AddCalories(zu_ftoi(amount));
}

void QVWorkoutStateRun::AddCalories(int32_t amount)
{
    if (m_iCalories < kCaloriesCap) m_iCalories += amount;
    // Rebuilds the text from empty, padded to three digits: 7 becomes "007" and 42 becomes "042",
    // followed by the localized "CAL" text when the locales exist.
    m_szCaloryText[0] = 0;
    if (m_iCalories < 100) QVWideText_Append(m_szCaloryText, kCaloryTextSize, u"0");
    if (m_iCalories < 10) QVWideText_Append(m_szCaloryText, kCaloryTextSize, u"0");
    QVWideText_AppendDecimal(m_szCaloryText, kCaloryTextSize, m_iCalories);
    if (WGLocales* locales = zu_singleton<WGLocales>::getinstanceifexists())
        QVWideText_Append(m_szCaloryText, kCaloryTextSize, locales->GetUnicodeFromID("CAL"));

    // Shows the bubble with the amount just added, not the total. The timer is reset before it is
    // set up again, so a second gain restarts the ten seconds for which the bubble stays visible.
    m_bBubbleCaloryShown = 1;
    DisplayImageBubbleCalory(amount);
    m_fBubbleCaloryRise = 0.0f;
    m_pBubbleCaloryTimer->Reset();
    m_pBubbleCaloryTimer->Init(10.0f, 0, 1, "BubbleCaloryTimer", 0, nullptr, nullptr, HideImageBubbleCalory, this);
    m_pBubbleCaloryTimer->Start();
}

// ---- sequencing ----

int32_t QVWorkoutStateRun::SetCurrentAnimation(char* name, WGAnimCallback during, WGAnimCallback end,
                                               unsigned traineeStands, unsigned traineeKeeps)
{
    // Starts one animation on the coach and decides what the trainee does meanwhile: stand with
    // traineeStands, carry on untouched with traineeKeeps, or play the same animation otherwise.
    // The end callback sits on the coach, so the coach's animation drives the session, while the
    // during callback sits on the trainee. Returns 1 once the coach is playing something and 0
    // when there is no coach or even the standing pose is refused.
    QVWorkout* workout = GetWorkout();
    QVCoach* coach = workout ? workout->GetCoach() : nullptr;
    QVTrainee* trainee = workout ? workout->GetTrainee() : nullptr;
    if (!coach) return 0;
    // Callbacks of the previous animation are dropped first; one left behind could advance the
    // session a second time.
    coach->ClearAllAnimCallbacks();
    if (trainee) trainee->ClearAllAnimCallbacks();
    if (trainee) trainee->SetDuringAnimCallback(name, during, this);
    coach->SetEndAnimCallback(name, end, this);

    if (!coach->PlayAnim(name, nullptr)) {
        if (std::strcmp(name, kQVRunStand) == 0) {
            // The rest pose is refused too: the machine waits here.
            qvrunSay("QVWorkoutStateRun: the coach cannot play %s; the session waits", kQVRunStand);
            return 0;
        }
        qvrunSay("QVWorkoutStateRun: the coach cannot play %s; %s instead", name, kQVRunStand);
        // The same end callback is passed on, so the session continues even though the wanted
        // animation could not be played. The recursion stops after one step, since the standing
        // pose is caught by the strcmp above.
        return SetCurrentAnimation(const_cast<char*>(kQVRunStand), nullptr, end, 0, 0);
    }
    if (!qvrunNoReflections() && workout->GetCoachReflection())
        workout->GetCoachReflection()->PlayAnim(name, nullptr);

    if (traineeStands)
        qvrunPlay(trainee, workout->GetTraineeReflection(), kQVRunStand);
    else if (!traineeKeeps)
        qvrunPlay(trainee, workout->GetTraineeReflection(), name);
    return 1;
}

// Returns the length of a named animation in seconds, or 0 when there is no model, skin, such
// animation or usable speed. Callers treat 0 as an unknown length.
float QVWorkoutStateRun::AnimationLength(WGEntity* entity, const char* name)
{
    zu_skin* skin = entity && entity->m_pModel ? entity->m_pModel->getskin() : nullptr;
    if (!skin || !name) return 0.0f;
    const int32_t anim = skin->getnamedanim(name);
    if (anim < 0) return 0.0f;
    const int32_t frames = skin->getanimsize(anim);
    zu_scn3d* scene = skin->getscn3d(0);
    const int32_t speed = scene ? scene->getquaternspeed() : 0;
    if (speed <= 0 || frames <= 1) return 0.0f;
    // The speed is a 16.16 fixed-point number of frames per millisecond, and n frames span n - 1
    // intervals. A speed of 1966 is about 30 frames a second, so 61 frames last about 2 seconds.
    const float d = float(frames - 1) / (float(speed) * 1000.0f / 65536.0f);
    return std::isfinite(d) && d > 0.0f ? d : 0.0f;
}

// Works out how many repetitions fit in an exercise and starts the timers that follow them. The
// name is measured from the coach's skin, not from what is playing, so an animation that had to be
// replaced by the standing pose ends up with one repetition. A nonzero isCycle also starts the
// timer of a single repetition, which the idle trainee needs for rejoining.
void QVWorkoutStateRun::CalculTimeCycle(int32_t isCycle, char* name)
{
    QVWorkout* workout = GetWorkout();
    QVCoach* coach = workout ? workout->GetCoach() : nullptr;
    if (workout) {
        qvrunTimeFactor(coach, workout->GetCoachReflection(), 1.0f);
        qvrunTimeFactor(workout->GetTrainee(), workout->GetTraineeReflection(), 1.0f);
    }
    const float d = AnimationLength(coach, name);
    m_iCycleIndex = 0;
    // The timer is given a duration of 0 and stopped, so the progress bar stays empty, and the
    // first end of animation completes the exercise in EndAnimCycleCallBack.
    if (!(d > 0.0f) || !std::isfinite(d)) {
        // Nothing to measure: one repetition, timed by the animation's end.
        qvrunSay("QVWorkoutStateRun: no repetition length for %s; one repetition", name ? name : "");
        m_iRepetitions = 1;
        m_pCycleTimer->Stop();
        m_pCycleTimer->Init(0.0f, 0, 1, "CycleTimer", 0, nullptr, nullptr, nullptr, nullptr);
        m_bPerCycleTimerRunning = 0;
        m_pPerCycleTimer->Stop();
        if (isCycle) m_bTraineeIdle = 0;
        return;
    }
    // Whole repetitions close to 30 seconds: a 7 second animation gives 4 of them and a cycle
    // timer of 28 seconds. One of 70 seconds would give none and is raised to 1, so the timer then
    // runs for 70 seconds.
    const int32_t repetitions = zu_ftoi(kQVRunExerciseSeconds / d);
    m_iRepetitions = repetitions < 1 ? 1 : repetitions;

    m_pCycleTimer->Init(d * float(m_iRepetitions), 0, 1, "CycleTimer", 0, nullptr, nullptr, nullptr, nullptr);
    m_pCycleTimer->Reset();
    m_pCycleTimer->Start();

    if (isCycle) {
        m_bPerCycleTimerRunning = 1;
        m_pPerCycleTimer->Init(d, 1, 1, "", 0, nullptr, nullptr, nullptr, nullptr);
        m_pPerCycleTimer->Start();
        m_bTraineeIdle = 0;
    }
}

void QVWorkoutStateRun::StartMusic()
{
    // Does nothing without a music key or a sound manager, or while that music is already playing,
    // so it can be called at each new sequence. Setting m_bMusicPlaying lets the tempo cells
    // follow the beat.
    const char* key = qvrunMusicKey();
    WGSoundManager* sounds = qvrunSounds();
    if (!key || !sounds || sounds->IsPlaying(key)) return;
    sounds->StartSoundFade(key, kQVRunMusicFadeSeconds);
    sounds->PlaySound(key, 1, 0, 1.0f, nullptr, 0.0f);
    m_bMusicPlaying = 1;
}

// Scores the detectors' content, puts everyone in an idle animation and arms the timer that starts
// exercise number next. That number may lie past the end of the sequence; the callback then moves
// on to the next sequence.
void QVWorkoutStateRun::CompleteExercise(int32_t next)
{
    ScoreExercise();
    QVWorkout* workout = GetWorkout();
    if (workout) {
        if (QVCoach* coach = workout->GetCoach()) coach->PlayIdleAnim();
        if (QVTrainee* trainee = workout->GetTrainee()) trainee->PlayIdleAnim();
        if (!qvrunNoReflections()) {
            if (QVCoach* r = workout->GetCoachReflection()) r->PlayIdleAnim();
            if (QVTrainee* r = workout->GetTraineeReflection()) r->PlayIdleAnim();
        }
        QVExercise* previous = qvrunSession()->GetPreviousExercise();
        // When the previous exercise is also the next one, its animations are about to be needed
        // again and are kept.
        if (previous && previous != qvrunSession()->GetNextExercise()) workout->DeleteAnimations(previous);
    }
    // The index itself travels in the user-data pointer, so the callback cannot get the state from
    // there and finds it through pWorkoutState instead.
    m_pChangeExoTimer->Init(kQVRunChangeExoSeconds, 0, 0, "ChangeExo", 0, nullptr, nullptr,
                            ChangeCurrentExerciseCallback, reinterpret_cast<void*>(intptr_t(next)));
    m_pChangeExoTimer->Start();
}

int32_t QVWorkoutStateRun::NextExerciseIndex()
{
    // After the last exercise this equals the exercise count, which ChangeCurrentExerciseCallback
    // takes as the end of the sequence.
    QVSequence* sequence = qvrunSession()->GetCurrentSequence();
    return sequence ? sequence->GetCurrentExerciseIndex() + 1 : 0;
}

void QVWorkoutStateRun::StartAdviceChain()
{
    // Shares m_pBubbleTimer with StartDidacChain, so starting one chain replaces whatever the
    // other had pending.
    m_pBubbleTimer->Reset();
    m_pBubbleTimer->Init(0.1f, 0, 1, "BubbleTimer", 0, nullptr, nullptr, EndTimerAdviceExerciceCallback, this);
    m_pBubbleTimer->Start();
}

void QVWorkoutStateRun::StartDidacChain()
{
    m_pBubbleTimer->Reset();
    m_pBubbleTimer->Init(1.0f, 0, 1, "BubbleTimer", 0, nullptr, nullptr, EndTimerDidacExerciceCallback, this);
    m_pBubbleTimer->Start();
}

void QVWorkoutStateRun::StartMovementCycle()
{
    // An exercise with transitions first plays "_IN", and EndAnimInCallBack then starts the same
    // cycle as below. The cycle must not be timed before that, or the entry would eat into the
    // repetitions.
    QVExercise* e = CurrentExercise();
    if (e && e->GetHasTransitions()) {
        SetCurrentAnimation(AnimName("_IN"), nullptr, EndAnimInCallBack, 0, 0);
        return;
    }
    m_iIdleFrameCount = 0;
    SetCurrentAnimation(AnimName("_CYCLE"), DuringAnimCycleCallBack, EndAnimCycleCallBack, 0, 0);
    // The name is built again for the measurement because it lives in a shared buffer.
    CalculTimeCycle(1, AnimName("_CYCLE"));
}

// Exercises that are neither strengthening nor cardio and have no transitions are played under
// their bare animation name, with no suffix and no idle tracking. The others go through the
// "_CYCLE" path. Both end in EndAnimCycleCallBack, which counts the repetitions.
void QVWorkoutStateRun::StartMovementByType()
{
    QVExercise* e = CurrentExercise();
    if (e && !e->GetHasTransitions() && e->GetType() != EXERCISE_STRENGTHENING && e->GetType() != EXERCISE_CARDIO) {
        SetCurrentAnimation(AnimName(""), nullptr, EndAnimCycleCallBack, 0, 0);
        CalculTimeCycle(0, AnimName(""));
        return;
    }
    StartMovementCycle();
}

// In a pause sequence a plain exercise ends with EndPauseCallBack, which completes it after a
// single run of the animation, whatever number of repetitions was worked out. Other cases fall
// through to StartMovementByType.
void QVWorkoutStateRun::StartMovementPauseAware()
{
    QVExercise* e = CurrentExercise();
    if (m_iSequenceKind == SEQUENCE_PAUSE && e && !e->GetHasTransitions() && e->GetType() != EXERCISE_STRENGTHENING &&
        e->GetType() != EXERCISE_CARDIO) {
        SetCurrentAnimation(AnimName(""), nullptr, EndPauseCallBack, 0, 0);
        CalculTimeCycle(0, AnimName(""));
        return;
    }
    StartMovementByType();
}

// Sets a fixed view for the demonstration. EndAnimDidacCallBack selects the current preset again,
// which brings the normal view back.
void QVWorkoutStateRun::MoveCameraToDidactic()
{
    if (QVWorkout* workout = GetWorkout())
        workout->MoveCamera(zu_vector3d(-7.1f, -119.7f, 224.9f), zu_vector3d(-34.0f, 2062.0f, 0.0f));
}

void QVWorkoutStateRun::ScrollExerciseList()
{
    // Moves the list up by one. The first cell goes to the current-exercise picture before the
    // loop overwrites it, and the loop runs upwards so that each cell copies its neighbour before
    // that neighbour changes. The last cell then receives exercise m_iNextListExercise.
    auto spriteOf = [](WGImage* image) { return image ? image->GetSprite() : nullptr; };
    if (m_pCurrentExBackImage && m_apExListBackground[0]) m_pCurrentExBackImage->SetSprite(spriteOf(m_apExListBackground[0]));
    if (m_pCurrentExImage && m_apExList[0]) {
        WGSprite* icon = spriteOf(m_apExList[0]);
        // The list and the current-exercise picture use different sprites for the relax icon, so
        // this one is swapped by name instead of being copied.
        if (icon && std::strcmp(icon->GetName(), "LittleRelaxIcon") == 0)
            m_pCurrentExImage->SetSprite("RelaxIcon");
        else
            m_pCurrentExImage->SetSprite(icon);
    }
    for (int32_t i = 0; i + 1 < kListCells; ++i) {
        if (m_apExListBackground[i] && m_apExListBackground[i + 1])
            m_apExListBackground[i]->SetSprite(spriteOf(m_apExListBackground[i + 1]));
        if (m_apExList[i] && m_apExList[i + 1]) {
            m_apExList[i]->SetSprite(spriteOf(m_apExList[i + 1]));
            m_apExList[i]->SetVisible(m_apExList[i + 1]->IsVisible());
        }
    }
    SetExerciseIcon(kListCells - 1, qvrunSession()->GetIemeExercise(m_iNextListExercise));
    m_iNextListExercise++;
}

// Closes the sequence that was running and opens number index, or ends the session when index is
// past the last one. Returns 0 if the session refuses the index. Exercise 0 does not start here
// but from the timer armed in CompleteExercise.
int32_t QVWorkoutStateRun::ChangeCurrentSequence(int32_t index)
{
    CountSequenceCalories();
    QVSessionManager* session = qvrunSession();
    if (index < session->GetSequenceCount()) {
        QVSequence* sequence = session->GetSequenceByIndex(index);
        m_iSequenceKind = index == 0 ? SEQUENCE_FIRST
                          : sequence && sequence->IsPauseSequence() ? SEQUENCE_PAUSE
                                                                     : SEQUENCE_NORMAL;
        m_pWorkoutTimer->Start();
        StartMusic();
        if (!session->SetCurrentSequenceIndex(index)) return 0;
        CompleteExercise(0);
    } else {
        // One last standing animation whose end brings up the summary. The clock stops and the
        // tempo cells go dark in the meantime.
        SetCurrentAnimation(const_cast<char*>(kQVRunStand), nullptr, EndLastAnimCallBack, 0, 0);
        m_pWorkoutTimer->Stop();
        m_bMusicPlaying = 0;
    }
    return 1;
}

void QVWorkoutStateRun::ChangeCurrentExerciseCallback(WGTimer* timer, void* userData)
{
    // Starts exercise number userData of the current sequence, or moves to the next sequence. The
    // cast gives null when the active state is no longer a run state, and the timer then has no
    // effect.
    QVWorkoutStateRun* state = dynamic_cast<QVWorkoutStateRun*>(QVWorkoutState::pWorkoutState);
    if (!state) return;
    QVWorkout* workout = state->GetWorkout();
    if (!workout) return;
    // Animations are still loading, so the timer runs once more and the whole decision is repeated
    // later with the same index.
    if (workout->HasAsyncLoads()) {
        timer->Restart();
        return;
    }
    const int32_t index = int32_t(reinterpret_cast<intptr_t>(userData));
    if (qvrunProfile()->IsCameraAuto() == 1) workout->SetCurrentCam(workout->GetCurrentCam() + 1);

    QVSessionManager* session = qvrunSession();
    QVSequence* sequence = session->GetCurrentSequence();
    QVExercise* e = sequence && index < sequence->GetExerciseCnt() ? sequence->GetExerciseByIndex(index) : nullptr;
    if (!e) {
        // ChangeCurrentSequence arms this same timer again through CompleteExercise, so the new
        // sequence's first exercise arrives by a later call of this function.
        if (!state->ChangeCurrentSequence(session->GetCurrentSequenceIndex() + 1)) return;
    } else {
        // Must come before the AnimName calls below, which build their names from the current
        // exercise.
        sequence->SetCurrentExerciseIndex(index);
        QVExercise* previous = session->GetPreviousExercise();
        const ePosition position = e->GetPosition();
        // The first sequence and the pause sequences skip the demonstration. While it runs, the
        // kind is SEQUENCE_TUTORIAL, which blocks the camera button until EndAnimDidacCallBack
        // restores SEQUENCE_NORMAL.
        if (e->GetHasTutorial() && state->m_iSequenceKind == SEQUENCE_NORMAL) {
            // The coach demonstrates the exercise first.
            if (WGSoundManager* sounds = qvrunSounds())
                if (const char* key = qvrunMusicKey()) sounds->StopSoundFade(key, kQVRunMusicFadeSeconds);
            state->m_bMusicPlaying = 0;
            state->m_iSequenceKind = SEQUENCE_TUTORIAL;
            if (state->m_bCoachOnFloor) {
                state->SetCurrentAnimation(const_cast<char*>(kQVRunGetUp), nullptr, EndAnimDidacGetUpCallBack, 1, 0);
                // The call above left the trainee in the standing pose, but the trainee was on the
                // floor as well and has to get up with the coach. The bubble chain is not started
                // in this branch because EndAnimDidacGetUpCallBack starts it.
                qvrunPlay(workout->GetTrainee(), workout->GetTraineeReflection(), kQVRunGetUp, kQVRunStand);
            } else {
                if (previous && previous->GetPosition() != POSITION_FLOOR && position == POSITION_FLOOR) {
                    state->SetCurrentAnimation(const_cast<char*>(kQVRunGetDown), nullptr, EndAnimDidacGetDownCallBack,
                                               1, 0);
                } else if (position != POSITION_STEPS) {
                    state->SetCurrentAnimation(state->AnimName("_DIDAC"), nullptr, EndAnimDidacCallBack, 1, 0);
                    state->MoveCameraToDidactic();
                } else {
                    // Steps exercises need the coach on the step first, so "_DIDAC" and the camera
                    // move wait for EndAnimDidacStepInCallBack.
                    state->SetCurrentAnimation(const_cast<char*>(kQVRunStepIn), nullptr, EndAnimDidacStepInCallBack,
                                               1, 0);
                }
                state->StartDidacChain();
            }
            state->m_bDidacShown = 0;
            state->HideTipBubble();
        } else if (state->m_bCoachOnFloor) {
            // Two floor exercises in a row go straight on without getting up. For another position
            // the coach stands up first, and the exercise begins in EndAnimGetUpCallBack.
            if (previous && previous->GetPosition() == position) {
                state->StartMovementByType();
                state->StartAdviceChain();
            } else {
                state->SetCurrentAnimation(const_cast<char*>(kQVRunGetUp), nullptr, EndAnimGetUpCallBack, 0, 0);
            }
        } else if (position == POSITION_FLOOR) {
            state->SetCurrentAnimation(const_cast<char*>(kQVRunGetDown), nullptr, EndAnimGetDownCallBack, 0, 0);
        } else if (position != POSITION_STEPS) {
            state->StartMovementPauseAware();
            state->StartAdviceChain();
        } else {
            state->SetCurrentAnimation(const_cast<char*>(kQVRunStepIn), nullptr, EndAnimStepInCallBack, 0, 0);
            state->StartAdviceChain();
        }
        state->ScrollExerciseList();
    }
    // Also reached after a change of sequence, so loading starts during the pause and the
    // HasAsyncLoads test above can wait for it.
    workout->PreloadAnimations(session->GetNextExercise());
    state->m_bAdviceShown = 0;
    state->HideTipBubble();
}

// ---- end-of-animation transitions ----

void QVWorkoutStateRun::EndAnimDidacGetUpCallBack(WGEntity*, char*, void* userData)
{
    QVWorkoutStateRun* state = qvrunState(userData);
    // Cleared before the next animation is chosen, because later callbacks take their path from
    // this flag. A missing exercise is treated as a standing one.
    state->m_bCoachOnFloor = 0;
    QVExercise* e = CurrentExercise();
    const ePosition position = e ? e->GetPosition() : POSITION_STANDING;
    if (position == POSITION_FLOOR)
        state->SetCurrentAnimation(const_cast<char*>(kQVRunGetDown), nullptr, EndAnimDidacGetDownCallBack, 1, 0);
    else if (position != POSITION_STEPS)
        state->SetCurrentAnimation(state->AnimName("_DIDAC"), nullptr, EndAnimDidacCallBack, 1, 0);
    else
        state->SetCurrentAnimation(const_cast<char*>(kQVRunStepIn), nullptr, EndAnimDidacStepInCallBack, 1, 0);
    if (state->m_iSequenceKind != SEQUENCE_PAUSE) state->StartDidacChain();
}

void QVWorkoutStateRun::EndAnimDidacGetDownCallBack(WGEntity*, char*, void* userData)
{
    QVWorkoutStateRun* state = qvrunState(userData);
    // Set before the demonstration so that EndAnimDidacCallBack knows the coach has to get up
    // again afterwards.
    state->m_bCoachOnFloor = 1;
    state->SetCurrentAnimation(state->AnimName("_DIDAC"), nullptr, EndAnimDidacCallBack, 1, 0);
    state->MoveCameraToDidactic();
}

void QVWorkoutStateRun::EndAnimDidacStepInCallBack(WGEntity*, char*, void* userData)
{
    QVWorkoutStateRun* state = qvrunState(userData);
    // The end callback is the step-out one, which puts STEP_OUT between the demonstration and
    // EndAnimDidacCallBack.
    state->SetCurrentAnimation(state->AnimName("_DIDAC"), nullptr, EndAnimDidacStepOutCallBack, 1, 0);
    state->MoveCameraToDidactic();
}

void QVWorkoutStateRun::EndAnimDidacStepOutCallBack(WGEntity*, char*, void* userData)
{
    qvrunState(userData)->SetCurrentAnimation(const_cast<char*>(kQVRunStepOut), nullptr, EndAnimDidacCallBack, 1, 0);
}

void QVWorkoutStateRun::EndAnimDidacCallBack(WGEntity*, char*, void* userData)
{
    QVWorkoutStateRun* state = qvrunState(userData);
    // On the floor the coach gets up first, so that coach and trainee can then lie down together.
    // Otherwise both stand and the 3.5 second delay begins, with the music back on.
    if (state->m_bCoachOnFloor) {
        state->SetCurrentAnimation(const_cast<char*>(kQVRunGetUp), nullptr, EndAnimDidacCoachGetUpCallBack, 1, 0);
    } else {
        state->StartMusic();
        state->SetCurrentAnimation(const_cast<char*>(kQVRunStand), nullptr, nullptr, 0, 0);
        state->m_pDidacDelayTimer->Reset();
        state->m_pDidacDelayTimer->Start();
    }
    if (QVWorkout* workout = state->GetWorkout()) workout->SetCurrentCam(workout->GetCurrentCam());
    // The demonstration is over: the A button may change the camera again, and the next exercise
    // can have its own demonstration.
    state->m_iSequenceKind = SEQUENCE_NORMAL;
}

void QVWorkoutStateRun::EndAnimDidacCoachGetUpCallBack(WGEntity*, char*, void* userData)
{
    QVWorkoutStateRun* state = qvrunState(userData);
    // The trainee has been standing during the demonstration and now goes down along with the
    // coach. m_bCoachOnFloor stays set throughout, since the coach ends up on the floor again.
    state->SetCurrentAnimation(const_cast<char*>(kQVRunGetDown), nullptr, EndAnimDidacCTGetDownCallBack, 0, 0);
    state->StartMusic();
}

void QVWorkoutStateRun::EndAnimDidacCTGetDownCallBack(WGEntity*, char*, void* userData)
{
    QVWorkoutStateRun* state = qvrunState(userData);
    // Both hold the lying pose without an end callback; the delay timer alone moves the session
    // on.
    state->SetCurrentAnimation(const_cast<char*>(kQVRunLie), nullptr, nullptr, 0, 0);
    state->m_pDidacDelayTimer->Reset();
    state->m_pDidacDelayTimer->Start();
}

void QVWorkoutStateRun::EndAnimDidacDelayCallback(WGTimer*, void* userData)
{
    QVWorkoutStateRun* state = qvrunState(userData);
    // Starts the exercise proper after a demonstration. Steps exercises play STEP_IN first, and
    // EndAnimStepInCallBack then starts the cycle.
    QVExercise* e = CurrentExercise();
    if (!e || e->GetPosition() != POSITION_STEPS)
        state->StartMovementCycle();
    else
        state->SetCurrentAnimation(const_cast<char*>(kQVRunStepIn), nullptr, EndAnimStepInCallBack, 0, 0);
    state->StartAdviceChain();
}

void QVWorkoutStateRun::EndAnimGetUpCallBack(WGEntity*, char*, void* userData)
{
    QVWorkoutStateRun* state = qvrunState(userData);
    state->m_bCoachOnFloor = 0;
    state->StartMovementByType();
    state->StartAdviceChain();
}

void QVWorkoutStateRun::EndAnimGetDownCallBack(WGEntity*, char*, void* userData)
{
    QVWorkoutStateRun* state = qvrunState(userData);
    // Recorded first, so that an idle trainee is given the lying pose and the next change of
    // position begins with getting up.
    state->m_bCoachOnFloor = 1;
    state->StartMovementByType();
    state->StartAdviceChain();
}

void QVWorkoutStateRun::EndAnimStepInCallBack(WGEntity*, char*, void* userData)
{
    qvrunState(userData)->StartMovementCycle();
}

void QVWorkoutStateRun::EndAnimInCallBack(WGEntity*, char*, void* userData)
{
    QVWorkoutStateRun* state = qvrunState(userData);
    // Movement during the entry was not tracked, so the idle count starts from zero with the first
    // repetition.
    state->m_iIdleFrameCount = 0;
    state->SetCurrentAnimation(state->AnimName("_CYCLE"), DuringAnimCycleCallBack, EndAnimCycleCallBack, 0, 0);
    state->CalculTimeCycle(1, state->AnimName("_CYCLE"));
}

void QVWorkoutStateRun::EndAnimCycleCallBack(WGEntity*, char*, void* userData)
{
    QVWorkoutStateRun* state = qvrunState(userData);
    QVWorkout* workout = state->GetWorkout();
    QVExercise* e = CurrentExercise();
    const bool transitions = e && e->GetHasTransitions();
    // Counts the repetition that has just ended. With 15 repetitions the first 14 calls return
    // early and the fifteenth ends the exercise.
    state->m_iCycleIndex++;
    if (state->m_iCycleIndex < state->m_iRepetitions) {
        // Restarting at the real end of the animation keeps the repetition timer from drifting
        // away from the coach; DuringCallBackNotMove depends on its remaining time.
        if (state->m_bPerCycleTimerRunning) state->m_pPerCycleTimer->Restart();
        if (state->m_iIdleFrameCount > kIdleFrames && !state->m_bTraineeIdle && workout) {
            // The player has stopped: the trainee stops too.
            state->m_bTraineeIdle = 1;
            QVTrainee* trainee = workout->GetTrainee();
            QVTrainee* reflection = workout->GetTraineeReflection();
            // The length of the way back in is measured now, because DuringCallBackNotMove has to
            // start "_IN" that long before a repetition begins.
            state->m_fTransitionLength = transitions ? AnimationLength(trainee, state->AnimName("_IN")) : 0.0f;
            if (transitions) {
                // The trainee plays the exit before resting, and BeginCallBackNotMove then sets
                // the resting pose. Without transitions the resting pose starts here directly.
                if (trainee) trainee->SetEndAnimCallback(state->AnimName("_OUT"), BeginCallBackNotMove, state);
                qvrunPlay(trainee, reflection, state->AnimName("_OUT"));
            } else {
                const char* pose = e && e->GetPosition() == POSITION_STEPS ? kQVRunStepIdle
                                   : state->m_bCoachOnFloor                  ? kQVRunLie
                                                                             : kQVRunStand;
                if (trainee) trainee->SetDuringAnimCallback(const_cast<char*>(pose), DuringCallBackNotMove, state);
                qvrunPlay(trainee, reflection, pose);
            }
        }
        return;
    }
    state->m_bPerCycleTimerRunning = 0;
    if (transitions)
        state->SetCurrentAnimation(state->AnimName("_OUT"), nullptr, EndAnimOutCallBack, 0, state->m_bTraineeIdle);
    else
        state->CompleteExercise(state->NextExerciseIndex());
}

void QVWorkoutStateRun::EndAnimOutCallBack(WGEntity*, char*, void* userData)
{
    QVWorkoutStateRun* state = qvrunState(userData);
    QVExercise* e = CurrentExercise();
    // Steps exercises still have to leave the step before they can be completed.
    if (e && e->GetPosition() == POSITION_STEPS)
        state->SetCurrentAnimation(const_cast<char*>(kQVRunStepOut), nullptr, EndAnimStepOutCallBack, 0, 0);
    else
        state->CompleteExercise(state->NextExerciseIndex());
}

void QVWorkoutStateRun::EndAnimStepOutCallBack(WGEntity*, char*, void* userData)
{
    QVWorkoutStateRun* state = qvrunState(userData);
    state->CompleteExercise(state->NextExerciseIndex());
}

void QVWorkoutStateRun::EndPauseCallBack(WGEntity*, char*, void* userData)
{
    QVWorkoutStateRun* state = qvrunState(userData);
    state->CompleteExercise(state->NextExerciseIndex());
}

void QVWorkoutStateRun::EndLastAnimCallBack(WGEntity* entity, char*, void* userData)
{
    QVWorkoutStateRun* state = qvrunState(userData);
    // Removes the callbacks so that another end of the standing animation cannot open the summary
    // again.
    if (entity) entity->ClearAllAnimCallbacks();
    if (QVWorkout* workout = state->GetWorkout()) {
        workout->HideWeights();
        // Hands the final total to the workout before the summary is displayed.
        workout->SetCaloriesLost(state->m_iCalories);
    }
    state->DisplayEndHUD();
}

// ---- the idle trainee ----

void QVWorkoutStateRun::DuringAnimCycleCallBack(WGEntity*, char*, void* userData)
{
    QVWorkoutStateRun* state = qvrunState(userData);
    WGInput* input = qvrunInput();
    // A single frame of movement resets the count, so the trainee stops only after an unbroken run
    // of more than kIdleFrames still frames, and then at the end of a repetition.
    if (input->IsMoving(0))
        state->m_iIdleFrameCount = 0;
    else
        state->m_iIdleFrameCount++;
    if (WGDebug* debug = zu_singleton<WGDebug>::getinstanceifexists()) {
        debug->Print("Idle %d", state->m_iIdleFrameCount);
        debug->Print("Acc %f", double(input->GetAccState(0)[0]));
    }
}

void QVWorkoutStateRun::BeginCallBackNotMove(WGEntity*, char*, void* userData)
{
    QVWorkoutStateRun* state = qvrunState(userData);
    QVWorkout* workout = state->GetWorkout();
    if (!workout) return;
    QVExercise* e = CurrentExercise();
    // Picks the resting pose from the exercise's position and the floor flag. The during callback
    // on that pose watches for the player to start moving again.
    const char* pose = e && e->GetPosition() == POSITION_STEPS ? kQVRunStepIdle
                       : state->m_bCoachOnFloor                  ? kQVRunLie
                                                                 : kQVRunStand;
    if (QVTrainee* trainee = workout->GetTrainee())
        trainee->SetDuringAnimCallback(const_cast<char*>(pose), DuringCallBackNotMove, state);
    qvrunPlay(workout->GetTrainee(), workout->GetTraineeReflection(), pose);
}

// The trainee comes back when its entry, started now, ends within one frame
// of the start of one of the coach's next repetitions.
void QVWorkoutStateRun::DuringCallBackNotMove(WGEntity*, char*, void* userData)
{
    QVWorkoutStateRun* state = qvrunState(userData);
    QVWorkout* workout = state->GetWorkout();
    if (!workout) return;
    // T is the length of the entry, r the time left in the current repetition and p the length of
    // one. With T = 0.5 and p = 2, k is 0 and the trainee returns when r is within a frame of 0.5.
    // With T = 4.5, k is 2 and start is r + 4, so the right moment is again near r = 0.5.
    const float T = state->m_fTransitionLength;
    const float r = state->m_pPerCycleTimer->GetRemainingTime();
    const float p = state->m_pPerCycleTimer->GetDuration();
    const int32_t k = p > 0.0f ? zu_ftoi(T / p) : 0;
    // The frame's duration in seconds of game time. At speed 0 it is 0, and the two strict
    // comparisons below cannot both hold, so the trainee never returns during a pause.
    const float dt = qvrunGameSpeed() * float(zu_sys::gettimer()) / 1000.0f;
    const float start = r + float(k) * p;
    // The first test refuses an entry that would not finish before the exercise does. Without
    // transitions T is 0, so the return happens in the last frame of a repetition.
    if (!(T < state->m_pCycleTimer->GetRemainingTime()) || !qvrunInput()->IsMoving(0) || !(T - dt < start) ||
        !(start < T + dt))
        return;
    state->m_bTraineeIdle = 0;
    state->m_iIdleFrameCount = 0;
    QVTrainee* trainee = workout->GetTrainee();
    QVExercise* e = CurrentExercise();
    if (e && e->GetHasTransitions()) {
        // The entry plays first, and EndCallBackNotMove joins the cycle when it ends.
        if (trainee) trainee->SetEndAnimCallback(state->AnimName("_IN"), EndCallBackNotMove, state);
        qvrunPlay(trainee, workout->GetTraineeReflection(), state->AnimName("_IN"));
    } else {
        char* cycle = state->AnimName("_CYCLE");
        if (trainee) trainee->SetDuringAnimCallback(cycle, DuringAnimCycleCallBack, state);
        qvrunPlay(trainee, workout->GetTraineeReflection(), cycle);
        QVCoach* coach = workout->GetCoach();
        // Jumping to the coach's current frame removes the small offset left by the one-frame
        // tolerance. Without a coach the cycle starts at frame 0.
        qvrunJump(trainee, workout->GetTraineeReflection(), cycle, float(coach ? coach->GetCurrentFrame() : 0));
    }
}

void QVWorkoutStateRun::EndCallBackNotMove(WGEntity*, char*, void* userData)
{
    QVWorkoutStateRun* state = qvrunState(userData);
    QVWorkout* workout = state->GetWorkout();
    if (!workout) return;
    // The entry has just ended. Idle counting begins again here, and the trainee joins the cycle
    // at the coach's frame.
    state->m_iIdleFrameCount = 0;
    QVTrainee* trainee = workout->GetTrainee();
    char* cycle = state->AnimName("_CYCLE");
    if (trainee) trainee->SetDuringAnimCallback(cycle, DuringAnimCycleCallBack, state);
    qvrunPlay(trainee, workout->GetTraineeReflection(), cycle);
    QVCoach* coach = workout->GetCoach();
    qvrunJump(trainee, workout->GetTraineeReflection(), cycle, float(coach ? coach->GetCurrentFrame() : 0));
}

void QVWorkoutStateRun_ResetStatics()
{
    // Empties the shared message buffer. An exception that still points to it would show an empty
    // text afterwards.
    s_qvrunMissing[0] = 0;
}
