// The dance: the workout state of the dance mode (mode word 2), the only
// state of a dance workout. The coach, the player's trainee and the guest
// dance the current choreography (QVDanceMusicManager) three times, one pass
// per loop of its music; one player (remote 0) or two (remotes 0 and 1, the
// named value "NbPlayers" 2) copy the coach, every move of the coach's left
// hand and of each remote is sampled into motion detectors and rated
// perfect, OK or bad. B opens a pause menu; after the outro a results screen
// shows the time, points, grades, trophies and calories, and A returns to
// the menu scene. A dance writes nothing into the profiles: points, combos
// and calories live in the state only.
//
// The class is one state over four files:
//   QVWorkoutStateDance.cpp        life cycle, the per-frame step, sampling,
//                                  the pause menu and leaving; the timed
//                                  sequence from the loading wait to the end
//                                  (timers, animation and sound callbacks)
//   QVWorkoutStateDance_Score.cpp  move scoring, combo squares, calories
//   QVWorkoutStateDance_HUD.cpp    the dance screen's widgets, target
//                                  circles, holograms and the results screen
//
// No step waits in a loop: each is a WGTimer callback, an entity animation
// callback or an end-of-sound callback carrying the state as user data
// (PlayLoopMusic carries its loop counter instead), all run in the frame
// loop before or after UpdateState of the same frame.
//
// Decisions of this module:
// - The pause menu pauses and resumes the music catalogue's current music
//   by its key (the sound name of a dance loop, the path of a training
//   music), the name the sound manager plays it under.
// - SetCurrentAnimation falls back to "STAND_RENFO_DEBOUT" once: when the
//   coach cannot play that either, a console line says so and nothing
//   plays; the chain then waits (the pause menu can still leave), as it does
//   for a coach without "CHORE_INTRO_CHORE".
// - A screen file or a widget that the state drives and that is missing
//   throws QVException naming it.
// - Every fixed-size text is written through bounded appends (QVWideText.h): a text that does not fit is cut.
#pragma once
#include <cstdint>

#include "QVMotionDetector.h"
#include "QVWorkoutState.h"
#include "WGEntity.h"
#include "WGInput.h"
#include "WGSoundManager.h"
#include "WGTimer.h"
#include "WGWidget.h"
#include "zu_vector.h"
#include "zu_xarray.h"

class QVWorkout;
class WGImage;
class WGLabel;
class WGExtensibleImage;
class zu_path;

class QVWorkoutStateDance : public QVWorkoutState {
public:
    // Players: 0 player 1 (left), 1 player 2 (right).
    static constexpr int32_t kPlayers = 2;
    static constexpr int32_t kPasses = 3;
    static constexpr int32_t kTempoCells = 8;
    static constexpr int32_t kSquares = 5;
    static constexpr int32_t kPauseWidgets = 13;
    static constexpr int32_t kCoachDetector = 2;  // m_aDetectors: [0] player 1, [1] player 2, [2] coach
    // The target circles of a side: the growing one, the feedback colour, the
    // feedback flash.
    enum eCircle : int32_t { CIRCLE_EMPTY = 0, CIRCLE_POS = 1, CIRCLE_ALPHA = 2, CIRCLE_COUNT = 3 };
    // The results screen's widgets, in the order CreateLogos fetches them.
    enum eEndWidget : int32_t {
        END_BIG_WHITE_BAR = 0,     // "BigWhiteBarBg"
        END_BIG_BLACK_BAR,         // "BigBlackBarBg"
        END_LITTLE_WHITE_BAR_LEFT, // "LittleWhiteBarLeft"
        END_LITTLE_WHITE_BAR_RIGHT,// "LittleWhiteBarRight"
        END_NAME_IMAGE_LEFT,       // "NameImageLeft" (extensible image)
        END_NAME_IMAGE_RIGHT,      // "NameImageRight" (extensible image)
        END_CALORY_IMAGE_LEFT,     // "CaloryImageLeft" (extensible image)
        END_CALORY_IMAGE_RIGHT,    // "CaloryImageRight" (extensible image)
        END_SCORE_IMAGE_LEFT,      // "ScoreImageLeft" (extensible image)
        END_SCORE_IMAGE_RIGHT,     // "ScoreImageRight" (extensible image)
        END_LABEL_DUREE_TEXT,      // "LabelDureeText"
        END_LABEL_ENERGIE_TEXT,    // "LabelEnergieText"
        END_LABEL_DUREE_VALUE,     // "LabelDureeValue" (label)
        END_NOTE_LETTER_LEFT,      // "NoteLetterLeft" (image)
        END_NOTE_SIGN_LEFT,        // "NoteSignLeft" (image)
        END_NOTE_LETTER_RIGHT,     // "NoteLetterRight" (image)
        END_NOTE_SIGN_RIGHT,       // "NoteSignRight" (image)
        END_WIDGET_COUNT
    };
    // The framework event log's kinds (WGFramework_log): "coach" carries one
    // coach log row (QVCoachLog.h) per coach sample, "dance" a line for each
    // move checked (both players' ratings, points, combos, gauges) and one
    // for the results.
    static constexpr const char* kLogCoach = "coach";
    static constexpr const char* kLogDance = "dance";
    // Ratings of a move.
    enum eRating : int32_t { RATING_BAD = 0, RATING_OK = 1, RATING_PERFECT = 2 };
    // Perfect and OK moves of one player.
    struct MoveCount {
        int32_t m_iPerfect;
        int32_t m_iOK;
    };

    // ---- life cycle, per-frame step, pause menu (QVWorkoutStateDance.cpp) ----
    // The detectors, the four timers, the camera path, the two empty square
    // lists and the initial values; the scene is touched from InitState on.
    QVWorkoutStateDance();
    // Deletes the timers, the square lists (not their widgets), the path.
    ~QVWorkoutStateDance() override;
    // Builds the screen, queues the dance animations, places the camera,
    // the starter and the dancers, starts the loading wait and the paused
    // music loop and extro.
    void InitState() override;
    // The per-frame step: pause menu, intro camera, display, sampling, move
    // check, leaving from the results.
    void UpdateState() override;
    // Dancers hidden, the dance animations deleted from the coach, a pause
    // left on the mini game undone.
    void EndState() override;
    // The two pause-menu buttons' callback; the user data is the button's
    // text, read as a decimal number (0 resume, any other quit); 1.
    static int32_t OnBackPauseButtonCallBack(WGWidget* widget, WGEventType event, WGInput::eButtons button,
                                             void* user);

    // Steps 5 to 7 of the per-frame step: display, sampling, move check.
    void UpdateDance(QVWorkout* workout);
    // The "dance" lines of a move just checked (the counts before it) and of
    // the results.
    void LogMove(int32_t move, const MoveCount* before) const;
    void LogResults() const;
    // Opens the pause menu (cursor, widgets, speed 0, level locked, music
    // paused, "PauseIn").
    void OpenPauseMenu();
    // Closes it (the reverse, the music resumed).
    void ClosePauseMenu();
    // Leaves the dance: workout-done flag 1, "Memory" 0, QuitWorkout, driver
    // option 48 back to 1.
    void LeaveDance();

    // ---- the timed sequence (QVWorkoutStateDance.cpp) ----
    // Queues the background load of one dance animation on the three
    // dancers (the coach's female file, the trainee's and the guest's by
    // sex); 1.
    int32_t LoadADanceAnimation(const char* name);
    // Binds the callbacks and plays name on the three, else the fallback
    // "STAND_RENFO_DEBOUT" (see above).
    void SetCurrentAnimation(const char* name, WGAnimCallback during, WGAnimCallback end);
    // Time factors of the three so that one pass of the animation lasts the
    // given seconds.
    void CalculTimeCycle(const char* animation, float seconds);
    // Seconds of an animation of an entity at its current speed (0.0 when it
    // has no such animation).
    static float GetAnimDuration(WGEntity* entity, const char* animation);

    static void EndTimerInitCallback(WGTimer* timer, void* user);
    static void PlayIntroAnim(WGEntity* entity, char* anim, void* user);
    static void LaunchMusicIntroCallback(WGTimer* timer, void* user);
    static void LaunchStarterCallback(WGTimer* timer, void* user);
    static void StopStarterCallback(WGEntity* entity, char* anim, void* user);
    static void CountDownCallback(WGTimer* timer, void* user);
    static void BeginDanceCallback(WGSoundData* sound, void* user);
    static void EndIntroAnim(WGEntity* entity, char* anim, void* user);
    static void EndAnimCallBack(WGEntity* entity, char* anim, void* user);
    // user: the loop counter (0, 1, 2), not the state.
    static void PlayLoopMusic(WGSoundData* sound, void* user);
    static void EndDanceCallback(WGEntity* entity, char* anim, void* user);
    static void TotalTimeCallback(WGTimer* timer, void* user);

    // ---- move scoring (QVWorkoutStateDance_Score.cpp) ----
    // Rates one move for both players and restarts the detectors; 1.
    int32_t CheckMovements();
    // The combo squares and the point labels of both players; 1.
    int32_t UpdateCarrePoints();
    // Adds calories to a player (below 999.0) and rewrites its label.
    void AddCalories(float amount, int32_t player);
    // The calories of the pass that just ended, added for both players.
    void AddPassCalories();
    // The score of a move from the comparison's four counters (not-a-number
    // when all are 0).
    static float GetMoveScore(int32_t good, int32_t near, int32_t missed, int32_t extra);
    // The rating of a score: perfect at 1.0 and above, OK from 0.8, else bad.
    static eRating RateScore(float score);

    // ---- the dance screen and the results (QVWorkoutStateDance_HUD.cpp) ----
    // Creates nothing; 1.
    int32_t CreateButtons() override;
    // Adds "config/Workout/HudGymDance" and fetches its widgets; 0 when the
    // file cannot be added.
    int32_t CreateLogos() override;
    // The target circles, the holograms and the move feedback, once a frame.
    void UpdateSizeCircle();
    // The same at a given coach frame.
    void UpdateSizeCircle(int32_t frame);
    // Fills and shows the results screen; 1.
    int32_t DisplayHUDFinal();
    // Shows (1) or hides (0) the results screen.
    void ShowEndHudGUI(int32_t show);
    // The push-A hint's fade end: fades the other way again; 1.
    static int32_t ButtonAFadeCallback(WGWidget* widget, void* data);

    // ---- bounded texts (QVWorkoutStateDance.cpp) ----
    // A decimal number at the start of a text (0 for null or no digits;
    // clamped to the int range).
    static int32_t ParseDecimal(const char* text);

    // Fields, in declared order (after the base part).
    int32_t m_bStarterLaunched;
    int32_t m_iCountDownStep;
    int32_t m_bCameraPathDone;
    WGTimer* m_pInitTimer;
    WGTimer* m_pRecommandationTimer;
    WGTimer* m_pStarterTimer;
    int32_t m_bIntroCamera;
    WGWidget* m_pRecomLabel;
    WGWidget* m_pRecomBackground;
    WGWidget* m_pRecomIcon;
    int32_t m_iPass;
    int32_t m_iLastCoachFrame;
    QVMotionDetector m_aDetectors[3];
    int32_t m_aiPoints[kPlayers];
    int32_t m_bPaused;
    int32_t m_bResumeAsked;
    int32_t m_aiCombo[kPlayers];
    WGWidget* m_apTempoCells[kPlayers][kTempoCells];
    WGImage* m_apHolograms[kPlayers];
    int32_t m_iHologramFade;
    WGImage* m_pProgressBar;
    float m_fProgressBarWidth;
    float m_fProgressSpriteWidth;
    char16_t m_awszCaloriesText[kPlayers][16];
    float m_afCalories[kPlayers];
    WGLabel* m_apCaloryLabels[kPlayers];
    char16_t m_wszZeroCalories[64];
    zu_xarraytemplate<WGImage*>* m_apSquares[kPlayers];
    // The first kSquares cells of each player's list as CreateLogos adds
    // them (null past its end): the combo update reads the squares here
    // instead of through the list's handle, header and cells.
    WGImage* m_apSquareCells[kPlayers][kSquares];
    float m_afGauge[kPlayers];
    WGLabel* m_apScoreLabels[kPlayers];
    char16_t m_awszScoreText[kPlayers][10];
    WGLabel* m_pNamePlayer1;
    char16_t m_wszPlayer1Name[10];
    zu_vector2d m_vCircleSizeDelta;
    zu_vector2d m_vCircleLeftDelta;
    zu_vector2d m_vCircleRightDelta;
    WGWidget* m_aCircles[kPlayers][CIRCLE_COUNT];
    int32_t m_abMoveSucceeded[kPlayers];
    // The results screen: its widgets and texts.
    WGWidget* m_apEndWidgets[END_WIDGET_COUNT];
    char16_t m_wszDureeValue[8];
    char16_t m_wszEndName[10];
    char16_t m_awszEndScore[kPlayers][10];
    char16_t m_awszEndCalories[kPlayers][10];
    int32_t m_bEndHUD;
    int32_t m_bMusicIntroRunning;
    WGLabel* m_pPushButtonALabel;
    WGWidget* m_pPushButtonABackground;
    char16_t m_awszGuiValidate[512];
    WGImage* m_apTrophies[kPlayers];
    WGImage* m_apBurgers[kPlayers];
    WGWidget* m_apPauseWidgets[kPauseWidgets];
    float m_afPauseFlagX[4];
    MoveCount m_aMoveCounts[kPlayers];
    int32_t m_iNbMovesChecked;
    // The sounds of player 1's ratings (bad, OK, perfect), held between moves.
    WGHeldSound m_aRatingSounds[RATING_PERFECT + 1];
    int32_t m_iMinutes;
    int32_t m_iSeconds;
    WGTimer* m_pTotalTimer;
    zu_path* m_pCameraPath;
    int32_t m_bCameraMoving;
    float m_fCameraTime;

private:
    void SetCurrentAnimationOnce(const char* name, WGAnimCallback during, WGAnimCallback end, int32_t fallback);
};

// The dance keeps no class statics; kept for the game's reset.
void QVWorkoutStateDance_ResetStatics();
