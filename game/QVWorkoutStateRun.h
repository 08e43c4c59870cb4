// The exercise run: the workout state (QVWorkoutState) that walks the coach,
// the trainee and their reflections through the current session's sequences
// and exercises, samples the coach's hand and the first remote's
// accelerometer into two motion detectors once per coach animation frame,
// scores every exercise, counts calories, coaches the player with tip
// bubbles, offers a pause menu and ends with the session summary, which
// writes the session into the current profile's fitness history.
//
// The class lives in four sources: QVWorkoutStateRun.cpp (life cycle, the
// per-frame step, scoring, calories, the sequencing of sequences, exercises
// and animation phases with their timer and animation callbacks, the idle
// trainee), QVWorkoutStateRun_Tips.cpp (the tip bubble and its chains) and
// QVWorkoutStateRun_HUD.cpp (the display, the calorie bubbles, the pause menu
// and the summary).
//
// The phase machine has no state variable of its own: its states are the
// animations the coach plays and its transitions the coach's end-of-animation
// callbacks and the timers that follow them. Every callback carries the state
// as user data, except the exercise-change timer's, which carries the index
// of the exercise to start and finds the state through
// QVWorkoutState::pWorkoutState.
//
// Decisions the sequencing takes where the plain chain of animations would
// stop or loop:
// - A coach animation that is refused falls back once to the standing rest
//   pose with the same end callback; when that is refused too, a console line
//   says so and the machine waits (the pause menu still leaves).
// - A repetition whose length cannot be measured (an animation the coach's
//   skin does not know, a single frame, a quaternion speed of 0, a length
//   that is not finite) counts as one repetition, without cycle timers, with a
//   console line.
// - The idle trainee's pose on the step is "STAND_RENFO_DEBOUT_02" in both
//   places that ask for it.
// - Without music data (no current music, or its sound not loaded) the tempo
//   cells stay off, as without music.
//
// Scoring keeps the catalogue's arithmetic: two score evaluations per scored
// exercise and one per comfort check (so a perfect session grades at most C
// plus), the calories of a sequence from the cumulative score average, and a
// calorie count that may pass 999 once.
//
// Widget references are not owned (they belong to the screen's widget list);
// the timers and the summary's image list are. InitState throws QVException
// naming the widget when the run screen lacks one it drives.
#pragma once
#include <cstdint>

#include "QVMotionDetector.h"
#include "QVWorkoutState.h"
#include "WGEntity.h"
#include "WGInput.h"
#include "WGTimer.h"
#include "WGWidget.h"
#include "zu_xarray.h"

class QVExercise;
class QVWorkout;
class WGButton;
class WGExtensibleImage;
class WGImage;
class WGLabel;

class QVWorkoutStateRun : public QVWorkoutState {
public:
    // The sequence kinds.
    enum eSequenceKind : int32_t {
        SEQUENCE_FIRST = 0,
        SEQUENCE_NORMAL = 1,
        SEQUENCE_PAUSE = 3,
        SEQUENCE_TUTORIAL = 4,  // a demonstration is playing
    };
    // The tip types of the coaching bubble.
    enum eTipType : int32_t {
        TIP_DESCRIPTION = 0,
        TIP_CORRECTION = 1,
        TIP_CHEERS = 2,
        TIP_ADVICE = 4,
    };

    static constexpr int32_t kTempoCells = 8;
    static constexpr int32_t kListCells = 12;
    static constexpr int32_t kCaloryBubbles = 5;
    static constexpr int32_t kPauseWidgetCount = 13;
    static constexpr int32_t kSummaryLabelCount = 5;
    static constexpr int32_t kMuscleIconCount = 10;
    static constexpr int32_t kCaloryTextSize = 16;
    static constexpr int32_t kTimeTextSize = 10;
    static constexpr int32_t kSummaryTextSize = 64;
    static constexpr int32_t kDebugTextSize = 512;
    // An exercise's animation name (511 characters at most) with a phase suffix.
    static constexpr int32_t kAnimNameSize = 544;
    // Milliseconds before the first sequence starts.
    static constexpr float kStartCountdownMs = 6000.0f;
    // The calorie count stops growing once it has reached this.
    static constexpr int32_t kCaloriesCap = 999;
    // Idle frames after which the trainee stops at a repetition boundary.
    static constexpr int32_t kIdleFrames = 60;
    // The framework event log's kinds (WGFramework_log): "coach" carries one
    // coach log row (QVCoachLog.h) per sample fed to the coach's detector,
    // "run" the run's notes (scores, tips, grade, history record) as text.
    static constexpr const char* kLogCoach = "coach";
    static constexpr const char* kLogRun = "run";

    QVWorkoutStateRun();
    ~QVWorkoutStateRun() override;

    // ---- screen ----
    // Creates nothing; 1.
    int32_t CreateButtons() override;
    // The display from "config/Screen/WorkoutRun" (QVWorkoutStateRun_HUD.cpp);
    // 0 when the screen file cannot be added.
    int32_t CreateLogos() override;

    // ---- state (QVWorkoutStateRun.cpp) ----
    void InitState() override;
    // The per-frame step (UpdateFrame).
    void UpdateState() override;
    // The per-frame step; 0 when the first sequence cannot start, else 1.
    int32_t UpdateFrame();
    void EndState() override;

    // The score of the samples gathered since the detectors were last reset:
    // (1.5 good + 1.2 near - 0.2 extra) / total, 0 when empty or negative.
    // Counts one score evaluation.
    float GetCurrentMovementScore();
    // The scoring of a finished exercise: the score summed and counted, a
    // second evaluation for the good-exercise count, both detectors reset.
    void ScoreExercise();
    // The calories of the finished sequence (ChangeCurrentSequence's first
    // step).
    void CountSequenceCalories();
    // Adds to the calorie count (below the cap) and announces it.
    void AddCalories(int32_t amount);
    uint8_t GetCoachOnFloor() const { return m_bCoachOnFloor; }
    // Samples the coach's hand and remote 0 once per new coach animation
    // frame (the per-frame step's sampling).
    void SampleMotion();
    // Leaves the workout for the menu (from the summary or the pause menu):
    // workout-done flag, sequences deleted, "Memory" 0, voices reset,
    // QuitWorkout.
    void LeaveWorkout();
    // One note of the run on the framework event log (kind "run"), formatted
    // as printf does, at most 255 characters.
    static void Note(const char* format, ...);
    // The screen's widget of that name; throws QVException naming it when
    // the screen has none (or it is not of the class asked for).
    WGWidget* RequireWidget(const char* name);
    template <class T>
    T* RequireWidgetAs(const char* name)
    {
        T* w = dynamic_cast<T*>(RequireWidget(name));
        if (!w) ThrowMissingWidget(name);
        return w;
    }
    [[noreturn]] static void ThrowMissingWidget(const char* name);

    // ---- sequencing and animation phases (QVWorkoutStateRun.cpp) ----
    // Gives name to the coach and, by the flags, to the trainee (and to their
    // reflections outside the Dance room). 1 when the coach plays name or the
    // standing rest pose in its place, 0 when it refused both.
    int32_t SetCurrentAnimation(char* name, WGAnimCallback during, WGAnimCallback end, unsigned traineeStands,
                                unsigned traineeKeeps);
    // Finishes the current sequence and starts sequence index, or ends the
    // session past the last; 0 when the session manager refuses the index.
    int32_t ChangeCurrentSequence(int32_t index);
    // Repetitions and cycle timers of the current exercise from the coach's
    // animation name.
    void CalculTimeCycle(int32_t isCycle, char* name);
    // The length in seconds of one play of the entity's named animation, or
    // 0 when it cannot be measured (unknown, one frame, speed 0).
    static float AnimationLength(WGEntity* entity, const char* name);
    // The session music started (5 s fade-in, looping) unless it plays.
    void StartMusic();
    // The completion step: scoring, idle animations, the previous exercise's
    // animations unloaded, and the 2.0 s exercise-change timer to exercise
    // next of the current sequence.
    void CompleteExercise(int32_t next);
    // The current exercise's index within its sequence + 1.
    static int32_t NextExerciseIndex();
    // The bubble timer's chains: advice 0.1 s, didactic 1.0 s.
    void StartAdviceChain();
    void StartDidacChain();
    // The movement of the current exercise: cycle-only, by-type and
    // pause-aware variants.
    void StartMovementCycle();
    void StartMovementByType();
    void StartMovementPauseAware();
    // Moves the camera to the didactic view.
    void MoveCameraToDidactic();
    // The heads-up display's exercise list scrolled by one cell.
    void ScrollExerciseList();
    // The current exercise of the session (null when none).
    static QVExercise* CurrentExercise();
    // The current exercise's animation name with a suffix ("_CYCLE" ...),
    // in a buffer of the state.
    char* AnimName(const char* suffix);

    static void ChangeCurrentExerciseCallback(WGTimer* timer, void* userData);
    static void EndAnimDidacDelayCallback(WGTimer* timer, void* userData);
    static void EndAnimDidacCallBack(WGEntity* entity, char* animName, void* userData);
    static void EndAnimDidacStepInCallBack(WGEntity* entity, char* animName, void* userData);
    static void EndAnimDidacStepOutCallBack(WGEntity* entity, char* animName, void* userData);
    static void EndAnimDidacGetUpCallBack(WGEntity* entity, char* animName, void* userData);
    static void EndAnimDidacGetDownCallBack(WGEntity* entity, char* animName, void* userData);
    static void EndAnimDidacCoachGetUpCallBack(WGEntity* entity, char* animName, void* userData);
    static void EndAnimDidacCTGetDownCallBack(WGEntity* entity, char* animName, void* userData);
    static void EndAnimGetUpCallBack(WGEntity* entity, char* animName, void* userData);
    static void EndAnimGetDownCallBack(WGEntity* entity, char* animName, void* userData);
    static void EndAnimInCallBack(WGEntity* entity, char* animName, void* userData);
    static void DuringAnimCycleCallBack(WGEntity* entity, char* animName, void* userData);
    static void EndAnimCycleCallBack(WGEntity* entity, char* animName, void* userData);
    static void EndAnimOutCallBack(WGEntity* entity, char* animName, void* userData);
    static void EndAnimStepInCallBack(WGEntity* entity, char* animName, void* userData);
    static void EndAnimStepOutCallBack(WGEntity* entity, char* animName, void* userData);
    static void EndPauseCallBack(WGEntity* entity, char* animName, void* userData);
    static void EndLastAnimCallBack(WGEntity* entity, char* animName, void* userData);
    static void BeginCallBackNotMove(WGEntity* entity, char* animName, void* userData);
    static void DuringCallBackNotMove(WGEntity* entity, char* animName, void* userData);
    static void EndCallBackNotMove(WGEntity* entity, char* animName, void* userData);

    // ---- coaching tips (QVWorkoutStateRun_Tips.cpp) ----
    // Shows, lays out and voices a tip.
    void DisplayTip(char* textId, eTipType type);
    // The eight bubble widgets made invisible.
    void HideTipBubble();
    static void EndTimerAdviceExerciceCallback(WGTimer* timer, void* userData);
    static void EndTimerDidacExerciceCallback(WGTimer* timer, void* userData);
    static void EndTimerCorrectRythmExerciceCallback(WGTimer* timer, void* userData);
    static void EndTimerCorrectAmpliExerciceCallback(WGTimer* timer, void* userData);
    static void EndTimerConfortExerciceCallback(WGTimer* timer, void* userData);
    // The chains' decisions. The rhythm is right when the coach's and the
    // player's turning points differ, by at most 40 % of the coach's (table
    // square root of the squared gap); an exact match and a coach without
    // turning points take the correction.
    static int32_t IsRythmRight(int32_t coachPoints, int32_t playerPoints);
    enum eAmpliVerdict : int32_t { AMPLI_RIGHT = 0, AMPLI_TOO_MUCH = 1, AMPLI_TOO_LITTLE = 2 };
    // Too much above 40.0; right above 0.2 with fewer than 30 idle frames;
    // too little otherwise (a ratio that is not a number included).
    static int32_t AmpliVerdict(float ratio, int32_t idleFrames);
    // The final word: cheers above 0.2 with fewer than 60 idle frames, else
    // the correction, or the tip (type 4) when the correction is "DEFAULT"
    // in any case. *textId is one of the three ids given.
    static eTipType ConfortTip(float score, int32_t idleFrames, const char* cheersId, const char* correcId,
                               const char* tipId, const char** textId);

    // ---- display, pause menu, summary (QVWorkoutStateRun_HUD.cpp) ----
    // Fills one cell of the exercise list (0 to 11); null empties it.
    int32_t SetExerciseIcon(int32_t cell, QVExercise* exercise);
    // Lays out the calorie bubbles for a new amount, or (-1) advances them; 1.
    int32_t DisplayImageBubbleCalory(int32_t amount);
    static void HideImageBubbleCalory(WGTimer* timer, void* userData);
    // Opens the pause menu on B and keeps the game paused while it is open.
    void DisplayPause();
    static int32_t OnBackGameButtonCallBack(WGWidget* widget, WGEventType event, WGInput::eButtons button, void* user);
    static int32_t OnBackMenuButtonCallBack(WGWidget* widget, WGEventType event, WGInput::eButtons button, void* user);
    // Shows the summary, grades the session and writes the fitness history; 1.
    int32_t DisplayEndHUD();
    // The thirteen pause menu widgets shown or hidden.
    void ShowPauseMenu(int32_t visible);
    // A pause button's event: b 0 back to the game, 1 back to the menu.
    void OnPauseButton(int32_t b, WGEventType event, WGInput::eButtons button);
    // The display's rules. A muscle group's icon (null outside 0 to 9); a
    // list cell's icon (null: the icon hides).
    static const char* MuscleIcon(int32_t group);
    static const char* ExerciseIcon(const QVExercise* exercise);
    // The five calorie bubbles' sprites for an amount ("EmptyField" for the
    // unused ones); the number of bubbles filled.
    static int32_t CaloryBubbleSprites(int32_t amount, const char* sprites[kCaloryBubbles]);
    // The grade 1 to 8 of good exercises over evaluations, with its letter
    // and sign sprites.
    static int32_t Grade(int32_t good, int32_t evaluations, const char** letter, const char** sign);
    // The history's tiers: 3 from 30, 2 from 20, 1 from 10, else 0; the
    // regularity rating 0 to 4.
    static int32_t Tier(int32_t value);
    static int32_t Regularity(int32_t good, int32_t evaluations);
    // value, a tab and unit in out (size units with the terminator, cut).
    static void FormatSummaryText(char16_t* out, int32_t size, int32_t value, const char16_t* unit);

    // The icon sprite of each muscle group 0 to 9.
    static const char* const s_aMucleIcons[kMuscleIconCount];

    // Fields, in declared order.
    WGTimer* m_pChangeExoTimer;        // "ChangeExo"
    int32_t m_iIdleFrameCount;
    float m_fStartCountdown;           // ms
    WGTimer* m_pDidacDelayTimer;       // "DidacDelayTimer"
    WGTimer* m_pCycleTimer;            // "CycleTimer"
    WGTimer* m_pWorkoutTimer;          // "WorkoutTimer"
    WGTimer* m_pBubbleTimer;           // "BubbleTimer"
    QVMotionDetector m_oPlayerDetector;
    QVMotionDetector m_oCoachDetector;
    int32_t m_iLastCoachFrame;
    int32_t m_iGoodExerciseCount;
    int32_t m_iScoreEvaluationCount;
    int32_t m_iSequenceKind;           // eSequenceKind
    int32_t m_bPaused;
    int32_t m_bPerCycleTimerRunning;
    WGTimer* m_pPerCycleTimer;         // unnamed, looping
    uint8_t m_bCoachOnFloor;
    uint8_t m_bTraineeIdle;
    float m_fTransitionLength;         // s
    int32_t m_iRepetitions;
    int32_t m_iCycleIndex;
    float m_fScoreSum;
    int32_t m_iScoredCount;
    int32_t m_bMusicPlaying;
    WGImage* m_apBubbleCalory[kCaloryBubbles];
    WGTimer* m_pBubbleCaloryTimer;     // "BubbleCaloryTimer"
    float m_fBubbleCaloryRise;
    int32_t m_bBubbleCaloryShown;
    // The tip bubble: "TipBubble", "ImageTabLeft", "ImageTabExtended",
    // "ImageTabRight", "BubbleTabLabel", "BubblePic", "IconBubble",
    // "BubbleLabel".
    WGExtensibleImage* m_pTipBubble;
    WGImage* m_pImageTabLeft;
    WGImage* m_pImageTabExtended;
    WGImage* m_pImageTabRight;
    WGLabel* m_pBubbleTabLabel;
    WGImage* m_pBubblePic;
    WGImage* m_pIconBubble;
    WGLabel* m_pBubbleLabel;
    // Coaching flags: the tip of that kind is on screen.
    int32_t m_bDidacShown;
    int32_t m_bAdviceShown;
    int32_t m_bConfortShown;
    int32_t m_bRythmShown;
    int32_t m_bAmpliShown;
    int32_t m_iDidacLine;
    WGImage* m_apTempoCells[kTempoCells];
    WGImage* m_apTempoRightCells[kTempoCells];
    WGWidget* m_pProgressBar;
    float m_fProgressBarWidth;
    float m_fProgressSpriteWidth;
    char16_t m_szCaloryText[kCaloryTextSize];
    int32_t m_iCalories;
    WGLabel* m_pCaloryLabel;
    char16_t m_szTimeText[kTimeTextSize];
    WGLabel* m_pTimeLabel;
    WGImage* m_apExListBackground[kListCells];
    WGImage* m_apExList[kListCells];
    WGImage* m_pCurrentExBackImage;
    WGImage* m_pCurrentExImage;
    int32_t m_iNextListExercise;       // 12 at construction
    // The pause menu: "PauseBackground", "LogoLeft", "LogoRight", then per
    // button 0 and 1 "LeftPartButton", "MovingLeftPartButton", "PauseButton",
    // "MovingRightPartButton", "RightPartButton".
    WGWidget* m_pPauseBackground;
    WGWidget* m_pLogoLeft;
    WGWidget* m_pLogoRight;
    WGImage* m_apLeftPartButton[2];
    WGImage* m_apMovingLeftPartButton[2];
    WGButton* m_apPauseButton[2];
    WGImage* m_apMovingRightPartButton[2];
    WGImage* m_apRightPartButton[2];
    // Hover positions: moving left part out 36.8, moving right part out
    // 184.4, moving left part back 54.8, moving right part back 166.4.
    float m_fMovingLeftOutX;
    float m_fMovingRightOutX;
    float m_fMovingLeftBackX;
    float m_fMovingRightBackX;
    // The summary: its images in the screen file's order (owned list of
    // widgets the screen owns), labels "MuscleWorkedLabel", "TimeSpentLabel",
    // "BigTimeSpentLabel", "CalorySpentLabel", "BigCalorySpentLabel".
    zu_xarraytemplate<WGImage*>* m_pSummaryImages;
    WGLabel* m_apSummaryLabels[kSummaryLabelCount];
    char16_t m_szSummaryTimeText[kSummaryTextSize];
    char16_t m_szSummaryCaloryText[kSummaryTextSize];
    WGImage* m_pAlphaNote;
    WGImage* m_pNoteSymbol;
    WGImage* m_apMuscleWorked[kMuscleIconCount];
    WGImage* m_apMuscleWorkedBg[kMuscleIconCount];
    int32_t m_bSummaryShown;
    WGLabel* m_pDebugLabel;
    char16_t m_szDebugText[kDebugTextSize];
    // The animation name the phases build (AnimName).
    char m_szAnimName[kAnimNameSize];
};

// Back to the program-start values (the last missing widget's message).
void QVWorkoutStateRun_ResetStatics();
