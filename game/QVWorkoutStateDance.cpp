/*
 * Runs the dance from its loading wait to its results. InitState builds the screen, queues the
 * animations and starts a timer; from there timers, animation ends and sound ends call static
 * callbacks in a chain: camera path, coach's intro, music intro with countdown, three passes,
 * outro, results. The callbacks leave their progress in the state's flags, which UpdateState reads
 * each frame to move the camera, handle the pause menu and call UpdateDance. UpdateDance drives
 * the widgets and collects acceleration samples until a move can be checked. Music and
 * choreography run side by side, matched by lengths worked out when each starts.
 */
#include "QVWorkoutStateDance.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "QVApplication.h"
#include "QVCoach.h"
#include "QVCoachLog.h"
#include "QVCookieManager.h"
#include "QVDanceMusicManager.h"
#include "QVDiscNames.h"
#include "QVException.h"
#include "QVMusic.h"
#include "QVMusicManager.h"
#include "QVProfile.h"
#include "QVProfileManager.h"
#include "QVStarter.h"
#include "QVTrainee.h"
#include "QVWorkout.h"
#include "WGApp.h"
#include "WGButton.h"
#include "WGCursor.h"
#include "WGExtensibleImage.h"
#include "WGFramework.h"
#include "WGImage.h"
#include "WGLabel.h"
#include "WGScreen.h"
#include "WGSprite.h"
#include "zu_actor_facade.h"
#include "zu_base_facade.h"
#include "zu_driver.h"
#include "zu_math.h"
#include "zu_numeric.h"
#include "zu_model_facade.h"
#include "zu_path_facade.h"
#include "zu_report.h"
#include "zu_scn3d_facade.h"
#include "zu_singleton.h"
#include "zu_skin_facade.h"
#include "zu_sound_facade.h"
#include "zu_sys.h"

namespace {

// Animations of the dance (the choreography's own come from the catalogue).
constexpr const char* kQVDanceWaitAnim = "STAND_RENFO_DEBOUT_WAIT_ANIM";
constexpr const char* kQVDanceFallbackAnim = "STAND_RENFO_DEBOUT";
constexpr const char* kQVDanceCoachIntro = "CHORE_INTRO_CHORE";
constexpr const char* kQVDanceCoachOutro = "CHORE_OUTRO_CHORE";
// Despite the constant's name, EndAnimCallBack gives this outro to the dancer with fewer points;
// the one with more points plays the next constant.
constexpr const char* kQVDanceOutroWinner = "CHORE_OUTRO_JOUEUR";
constexpr const char* kQVDanceOutroOther = "CHORE_OUTRO_JOUEUR_2";
constexpr const char* kQVDanceStarterAnim = "START";
constexpr const char* kQVDanceAnimFolder = "animations/";
constexpr const char* kQVDanceFemale = "FEMALE_";
constexpr const char* kQVDanceMale = "MALE_";
constexpr const char* kQVDanceAnimExtension = ".anm";

// Sounds.
constexpr const char* kQVDancePauseIn = "PauseIn";
constexpr const char* kQVDancePauseOut = "PauseOut";
constexpr const char* kQVDanceCountDown = "CountDown";
constexpr const char* kQVDanceCountGo = "CountGo";
constexpr const char* kQVDanceIntroSuffix = "_Intro";
constexpr const char* kQVDanceLoopSuffix = "_Loop";
constexpr const char* kQVDanceExtroSuffix = "_Extro";

// Named values.
constexpr const char* kQVDanceNbPlayers = "NbPlayers";
constexpr const char* kQVDanceSexGuest = "SexGuest";
constexpr const char* kQVDanceMemory = "Memory";

// The screen description of the dance (its int 0: no common widgets).
constexpr const char* kQVDanceScreenName = "WorkoutScreen";

// Timers.
constexpr float kQVDanceDidacDelay = 4.0f;
constexpr float kQVDanceInitDelay = 1.0f;
// One full run of the total timer is one minute: TotalTimeCallback counts the runs and
// EndDanceCallback derives the seconds from what is left of the last one, so changing this value
// breaks both.
constexpr float kQVDanceTotalTime = 60.0f;
constexpr float kQVDanceStarterTimeFactor = 0.311f;
constexpr float kQVDanceIntroFade = 5.0f;

// The countdown: remaining seconds of the music intro at which the four
// sounds play.
constexpr float kQVDanceCountThresholds[] = {3.81f, 2.86f, 1.90f, 0.952f};

// The intro camera path: keys per millisecond.
constexpr float kQVDanceCameraKeysPerMs = 0.04f;

// The dancers' places (position, yaw in 8192 units a turn).
constexpr float kQVDanceCoachPos[] = {300.0f, 0.0f, 260.0f};
// A quarter turn, -90 degrees. The trainee's -1365 is about -60 degrees and the guest's -2560 is
// -112.5.
constexpr int32_t kQVDanceCoachYaw = -2048;
constexpr float kQVDanceTraineePos[] = {250.0f, 0.0f, 400.0f};
constexpr int32_t kQVDanceTraineeYaw = -1365;
constexpr float kQVDanceGuestPos[] = {250.0f, 0.0f, 120.0f};
constexpr int32_t kQVDanceGuestYaw = -2560;
// The starter in front of the camera.
constexpr float kQVDanceStarterDepth = 3.0f;

// "RecomLabel" is centred on this height.
constexpr float kQVDanceRecomCentreY = 124.7f;

// The beat bars: one beat at 126 a minute in samples of 32000 a second.
constexpr float kQVDanceBeatSamples = 15238.0957f;
// Divides a sample position into seconds; the beat length above is the same rate times 60 / 126,
// so the two must change together.
constexpr float kQVDanceSampleRate = 32000.0f;
constexpr float kQVDanceBeatTop = 8.5f;
constexpr float kQVDanceBeatSlope = 20.0f;

// The coach's hand: gravity added to its vertical acceleration.
constexpr float kQVDanceGravity = 9.81f;
// The remote's measures are scaled by ten to the coach's.
constexpr float kQVDanceRemoteScale = 10.0f;

// The highest combo square's pulse.
constexpr float kQVDanceSquareSmall[] = {19.8f, 23.3f};
constexpr float kQVDanceSquareBig[] = {29.8f, 34.9f};
constexpr float kQVDanceSquarePulse = 0.4f;

// The pause menu's buttons: the five parts of button b are the pause
// widgets 3 + 5 b to 7 + 5 b (left, moving left, middle, moving right,
// right).
constexpr int32_t kQVDancePauseFirstPart = 3;
constexpr int32_t kQVDancePauseParts = 5;
constexpr float kQVDancePauseSlide = 0.2f;
constexpr Color kQVDancePauseHoverText = {255, 0, 121, 255};
constexpr Color kQVDancePauseRestText = {18, 13, 17, 255};
constexpr Color kQVDanceWhite = {255, 255, 255, 255};

// The number of remotes the driver requires outside a two-player dance.
constexpr int32_t kQVDanceRequiredRemotes = 1;

// The animation calls take a plain char*, while the names here are literals or the buffers of
// local strings. The cast just satisfies the signature: nothing may write through the result.
char* qvDanceText(const char* text)
{
    return const_cast<char*>(text);
}

// Joins the current choreography's music name and a suffix, which gives the key of its intro, loop
// or extro. Without a music the key is the bare suffix, for example "_Loop". The string is
// returned by value, so a caller that uses c_str() over several calls must keep it in a variable.
std::string qvDanceMusic(const char* suffix)
{
    const char* music = zu_singleton<QVDanceMusicManager>::getinstance()->GetCurrentChoreMusic();
    return std::string(music ? music : "") + suffix;
}

WGSoundManager* qvDanceSounds()
{
    return zu_singleton<WGSoundManager>::getinstance();
}

void qvDancePlaySound(const char* name, int32_t followGameSpeed = 0)
{
    // By default the sound does not follow the game speed. The pause sounds depend on that: they
    // play while the speed is 0, and UpdateState waits for one of them to end.
    qvDanceSounds()->PlaySound(name, 0, followGameSpeed, 1.0f, nullptr, 0.0f);
}

void qvDanceCursor(int32_t visible)
{
    zu_singleton<WGCursor>::getinstance()->SetVisible(visible, 0);
}

void qvDanceShow(WGWidget* widget, int32_t visible)
{
    if (widget) widget->SetVisible(visible);
}

void qvDanceDisplay(WGEntity* entity, int32_t on)
{
    if (!entity || !entity->m_pActor) return;
    if (on)
        entity->m_pActor->setdisplayon();
    else
        entity->m_pActor->setdisplayoff();
}

// Places an entity without the derived classes' extra steps (a trainee's
// Init queues its idle state again).
void qvDancePlace(WGEntity* entity, const float* position, int32_t yaw)
{
    if (entity) entity->WGEntity::Init(zu_vector3d(position[0], position[1], position[2]), 0, yaw, 0);
}

int32_t qvDanceNbPlayers()
{
    return zu_singleton<QVCookieManager>::getinstance()->GetPropertyInt(kQVDanceNbPlayers);
}

// The workout camera from key k of the path.
void qvDanceCameraKey(QVWorkout* workout, zu_path* path, int32_t k)
{
    // A key outside the path leaves the camera where it is, so callers may ask for key 0 of a path
    // whose scene did not load.
    if (!workout || !path || k < 0 || k >= path->getnbkey()) return;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    int32_t ax = 0, ay = 0, az = 0;
    path->getkey(k, &x, &y, &z, &ax, &ay, &az);
    workout->m_vCameraPosition = zu_vector3d(x, y, z);
    workout->m_iCameraAngle[0] = ax;
    workout->m_iCameraAngle[1] = ay;
    workout->m_iCameraAngle[2] = az;
}

// The music catalogue's current music as the sound manager plays it.
const char* qvDanceMusicKey()
{
    // May be null when no music is current; both pause functions test it before touching the
    // sound.
    return zu_singleton<QVMusicManager>::getinstance()->GetCurrentMusicKey();
}

// The pointer must have been handed over as a QVWorkoutStateDance*, as `this` and `state` are
// here. The class has two bases, so an address passed as one of its base pointers could differ,
// and this cast would not correct it.
QVWorkoutStateDance* qvDanceState(void* user)
{
    return static_cast<QVWorkoutStateDance*>(user);
}

// The rating of a player's last checked move, from its counts before and
// after the check.
const char* qvDanceRating(const QVWorkoutStateDance::MoveCount& before, const QVWorkoutStateDance::MoveCount& after)
{
    // The perfect count is tested first, then the OK count; a player for whom neither changed is
    // logged as bad.
    if (after.m_iPerfect != before.m_iPerfect) return "perfect";
    if (after.m_iOK != before.m_iOK) return "OK";
    return "bad";
}

// A sprite's name, or "-" for an image without one.
std::string qvDanceSpriteName(WGWidget* widget)
{
    // The cast of a null widget gives null, so a missing widget, another kind of widget, an image
    // without sprite and an empty name all end in "-".
    WGImage* image = dynamic_cast<WGImage*>(widget);
    const WGSprite* sprite = image ? image->GetSprite() : nullptr;
    return sprite && sprite->GetName() && *sprite->GetName() ? sprite->GetName() : "-";
}

}  // namespace

// ---- life cycle ----

QVWorkoutStateDance::QVWorkoutStateDance()
    : QVWorkoutState(),
      m_bStarterLaunched(0),
      m_iCountDownStep(0),
      m_bCameraPathDone(0),
      m_pInitTimer(new WGTimer()),
      m_pRecommandationTimer(new WGTimer()),
      m_pStarterTimer(new WGTimer()),
      m_bIntroCamera(0),
      m_pRecomLabel(nullptr),
      m_pRecomBackground(nullptr),
      m_pRecomIcon(nullptr),
      m_iPass(0),
      m_iLastCoachFrame(-1),
      m_aDetectors(),
      m_aiPoints{0, 0},
      m_bPaused(0),
      m_bResumeAsked(0),
      m_aiCombo{0, 0},
      m_apTempoCells{},
      m_apHolograms{nullptr, nullptr},
      m_iHologramFade(0),
      m_pProgressBar(nullptr),
      m_fProgressBarWidth(0.0f),
      m_fProgressSpriteWidth(0.0f),
      m_awszCaloriesText{},
      m_afCalories{0.0f, 0.0f},
      m_apCaloryLabels{nullptr, nullptr},
      m_wszZeroCalories{},
      m_apSquares{new zu_xarraytemplate<WGImage*>(), new zu_xarraytemplate<WGImage*>()},
      m_apSquareCells{},
      m_afGauge{0.0f, 0.0f},
      m_apScoreLabels{nullptr, nullptr},
      m_awszScoreText{},
      m_pNamePlayer1(nullptr),
      m_wszPlayer1Name{},
      m_vCircleSizeDelta(64.4f - 36.8f, 33.9f - 19.4f),
      m_vCircleLeftDelta(-1.0f - 13.6f, 183.8f - 188.1f),
      m_vCircleRightDelta(191.6f - 205.6f, 183.8f - 188.1f),
      m_aCircles{},
      m_abMoveSucceeded{0, 0},
      m_apEndWidgets{},
      m_wszDureeValue{},
      m_wszEndName{},
      m_awszEndScore{},
      m_awszEndCalories{},
      m_bEndHUD(0),
      m_bMusicIntroRunning(0),
      m_pPushButtonALabel(nullptr),
      m_pPushButtonABackground(nullptr),
      m_awszGuiValidate{},
      m_apTrophies{nullptr, nullptr},
      m_apBurgers{nullptr, nullptr},
      m_apPauseWidgets{},
      m_afPauseFlagX{0.0f, 0.0f, 0.0f, 0.0f},
      m_aMoveCounts{},
      m_iNbMovesChecked(0),
      m_iMinutes(0),
      m_iSeconds(0),
      m_pTotalTimer(new WGTimer()),
      m_pCameraPath(zu_path::newpath()),
      m_bCameraMoving(0),
      m_fCameraTime(0.0f)
{
}

// Releases what the constructor created: four timers, two square arrays and the camera path. The
// widgets that the other fields point at are not deleted here.
QVWorkoutStateDance::~QVWorkoutStateDance()
{
    delete m_pInitTimer;
    delete m_pRecommandationTimer;
    delete m_pStarterTimer;
    delete m_pTotalTimer;
    for (auto*& squares : m_apSquares) {
        if (squares) squares->free();  // the record owns its handle: never deleted directly
        squares = nullptr;
    }
    if (m_pCameraPath) m_pCameraPath->free();
    m_pCameraPath = nullptr;
}

// Builds everything the dance needs and sets two things going: the loading timer, which leads to
// the camera path, and the coach's waiting animation, whose end leads to the intro. Neither is
// enough alone, since PlayIntroAnim does nothing until the camera path is done. The steps after
// the null test on the workout need its characters; the screen, animation requests and path come
// before it.
void QVWorkoutStateDance::InitState()
{
    QVWorkout* workout = GetWorkout();
    QVDanceMusicManager* chores = zu_singleton<QVDanceMusicManager>::getinstance();

    // 1. The screen: without it the state would drive widgets that are not
    // there.
    WGScreenDesc desc;
    desc.m_sName = kQVDanceScreenName;
    desc.m_iUserValue = 0;
    if (Create(&desc) == 0)
        throw QVException("QVWorkoutStateDance::InitState: cannot build the screen config/Workout/HudGymDance",
                          "QVWorkoutStateDance", __LINE__);

    // 2. The dance animations, in the background.
    LoadADanceAnimation(chores->GetCurrentChoreIntroAnimation());
    // These names are the keys under which the callbacks later play the animations, so one added
    // to the sequence has to be queued here too.
    LoadADanceAnimation(kQVDanceCoachIntro);
    LoadADanceAnimation(chores->GetCurrentChoreAnimation());
    LoadADanceAnimation(kQVDanceCoachOutro);
    LoadADanceAnimation(kQVDanceOutroWinner);
    LoadADanceAnimation(kQVDanceOutroOther);

    // 3. Nothing shows until the starter launches.
    DisplayAllWidgets(0);

    // 4. The intro camera path.
    if (zu_scn3d* scene = zu_scn3d::load(QVDisc::kDanceCamera)) {
        // The keys are copied into the state's own path, after which the scene can be released. If
        // the file does not load, the path gets no keys from it and the camera step in UpdateState
        // ends at once instead of blocking the dance.
        m_pCameraPath->importscn3d(scene);
        scene->free();
    }
    qvDanceCameraKey(workout, m_pCameraPath, 0);

    if (!workout) return;
    QVCoach* coach = workout->GetCoach();
    QVTrainee* trainee = workout->GetTrainee();
    QVTrainee* guest = workout->Get2ndTrainee();

    // 5. The starter, hidden.
    if (WGEntity* starter = workout->GetStarter()) {
        starter->LoadAnimation(qvDanceText(QVDisc::kStarterAnimation), qvDanceText(kQVDanceStarterAnim));
        qvDanceDisplay(starter, 0);
    }

    // 6. The dancers.
    qvDancePlace(coach, kQVDanceCoachPos, kQVDanceCoachYaw);
    qvDancePlace(trainee, kQVDanceTraineePos, kQVDanceTraineeYaw);
    qvDancePlace(guest, kQVDanceGuestPos, kQVDanceGuestYaw);

    // 7. The loading wait.
    m_pInitTimer->Init(kQVDanceDidacDelay, 0, 1, "DidacDelayTimer", 0, nullptr, nullptr, EndTimerInitCallback, this);
    // Four seconds at least for the advice to be read; EndTimerInitCallback then extends the wait
    // by a second at a time while the coach still loads.
    m_pInitTimer->Start();

    // 8.
    workout->SetOptimizeAnimFactor();
    workout->m_fExerciseTime = 0.0f;

    // 9. The dancers wait; the coach's end of the waiting animation leads on.
    if (coach) coach->SetEndAnimCallback(qvDanceText(kQVDanceWaitAnim), PlayIntroAnim, this);
    for (WGEntity* dancer : {static_cast<WGEntity*>(coach), static_cast<WGEntity*>(trainee),
                             static_cast<WGEntity*>(guest)})
        if (dancer) dancer->PlayAnim(qvDanceText(kQVDanceWaitAnim), nullptr);

    // 10.
    workout->PreloadStandAnimations();
    // The dumbbells stay hidden during the loading wait; EndTimerInitCallback shows them again.
    workout->HideWeights();

    // 11. The advice while loading.
    m_bIntroCamera = 1;
    qvDanceShow(m_pRecomLabel, 1);
    qvDanceShow(m_pRecomBackground, 1);
    qvDanceShow(m_pRecomIcon, 1);
    // Y is the label's top edge, so half its height is taken off the centre line: a label 40 high
    // goes to 124.7 - 20 = 104.7. It is worked out here because the height depends on the text.
    if (m_pRecomLabel) m_pRecomLabel->SetY(kQVDanceRecomCentreY - 0.5f * m_pRecomLabel->GetHeight());

    // 12.
    m_bEndHUD = 0;

    // 13. The loop and the extro wait paused until they are needed.
    WGSoundManager* sounds = qvDanceSounds();
    const std::string loop = qvDanceMusic(kQVDanceLoopSuffix);
    // Starting the loop now and pausing it at once lets BeginDanceCallback begin the music by
    // merely lifting the pause, at the moment the music intro ends.
    sounds->PlaySound(loop.c_str(), 0, 1, 1.0f, nullptr, 0.0f);
    sounds->SetSoundPaused(loop.c_str(), 1);
    // The user pointer carries a number, not an object: the count of loop replays so far, which
    // PlayLoopMusic reads back and raises. Passing the state here would break that count.
    sounds->SetEndSoundCallback(loop.c_str(), PlayLoopMusic, reinterpret_cast<void*>(intptr_t(0)));
    const std::string extro = qvDanceMusic(kQVDanceExtroSuffix);
    sounds->PlaySound(extro.c_str(), 0, 1, 1.0f, nullptr, 0.0f);
    sounds->SetSoundPaused(extro.c_str(), 1);
}

// Hides the dancers and unloads choreography animations from the coach. The catalogue's names can
// be null and are then skipped.
void QVWorkoutStateDance::EndState()
{
    QVWorkout* workout = GetWorkout();
    if (!workout) return;
    QVCoach* coach = workout->GetCoach();
    qvDanceDisplay(coach, 0);
    qvDanceDisplay(workout->GetTrainee(), 0);
    qvDanceDisplay(workout->Get2ndTrainee(), 0);
    if (coach) {
        QVDanceMusicManager* chores = zu_singleton<QVDanceMusicManager>::getinstance();
        for (const char* anim : {chores->GetCurrentChoreIntroAnimation(), chores->GetCurrentChoreAnimation(),
                                 kQVDanceCoachOutro, kQVDanceOutroWinner, kQVDanceOutroOther})
            if (anim) coach->DeleteAnimation(qvDanceText(anim));
    }
    // If the phase ends while the mini game is paused, the lock and the zero speed are undone
    // here, or whatever runs next would start frozen.
    if (workout->m_bPaused) {
        workout->m_bPaused = 0;
        if (workout->m_pBase) workout->m_pBase->unlock();
        if (g_pApp) g_pApp->ChangeSpeed(1.0f);
    }
}

// ---- the per-frame step ----

void QVWorkoutStateDance::UpdateState()
{
    // 1.
    QVWorkoutState::UpdateState();
    // Fetched anew each frame, and may be null; the camera helper and UpdateDance both accept
    // that.
    QVWorkout* workout = GetWorkout();
    WGInput* input = zu_singleton<WGInput>::getinstance();

    // While the menu is open the whole dance step is skipped, so no frame is sampled and no move
    // checked. The menu outlives the resume click until the closing sound has finished.
    if (m_bPaused) {
        // 2. The pause menu closes once the resume's sound has ended.
        if (m_bResumeAsked && !qvDanceSounds()->IsPlaying(kQVDancePauseOut)) ClosePauseMenu();
    } else {
        if (m_bIntroCamera) {
            // 3. The intro camera, 40 keys a second of game time.
            if (m_bCameraMoving) {
                // Time run in milliseconds gives the key: 500 ms * 0.04 = key 20. Frames that fall
                // on the same key set the camera to it again, and a slow frame skips keys, so the
                // path's duration does not depend on the frame rate.
                const int32_t k = zu_ftoi(m_fCameraTime * kQVDanceCameraKeysPerMs);
                if (k < m_pCameraPath->getnbkey()) {
                    qvDanceCameraKey(workout, m_pCameraPath, k);
                    // Scaling by the game speed makes the path slow down or stop with the game.
                    const float speed = g_pApp ? g_pApp->GetGameSpeed() : 1.0f;
                    m_fCameraTime += speed * float(zu_sys::gettimer());
                } else {
                    // Opens the gate in PlayIntroAnim: the next end of the coach's waiting
                    // animation starts the intro. Until then the camera rests on the last key that
                    // was set.
                    m_bCameraPathDone = 1;
                }
            } else {
                // Until the loading wait is over the camera is held on the first key and the clock
                // on 0, so the path starts from its beginning.
                qvDanceCameraKey(workout, m_pCameraPath, 0);
                m_fCameraTime = 0.0f;
            }
        } else if (!m_bEndHUD && !m_bMusicIntroRunning &&
                   input->GetButtonState(0, WGInput::WII_BUTTON_B) == WGInput::BUTTON_PRESSED) {
            // 4. B opens the pause menu; this frame still dances.
            OpenPauseMenu();
        }
        // Also runs during the intro, where the check on the coach's animation stops it after the
        // circles and squares.
        UpdateDance(workout);
    }

    // 8. A leaves the results.
    if (m_bEndHUD && input->GetButtonState(0, WGInput::WII_BUTTON_A) == WGInput::BUTTON_PRESSED) LeaveDance();
}

// One frame of the dance in two parts. The first keeps the display in step: circles, squares,
// current move, beat bars and progress. The second adds at most one sample per coach frame to the
// detectors and has the move checked when they are full. The order matters: the current move is
// updated from the coach's frame before its number and length are read for sampling.
void QVWorkoutStateDance::UpdateDance(QVWorkout* workout)
{
    QVDanceMusicManager* chores = zu_singleton<QVDanceMusicManager>::getinstance();
    QVCoach* coach = workout ? workout->GetCoach() : nullptr;

    // 5.1 Between real moves the feedback circles are white.
    if (chores->IsDancingForReal() == 0)
        for (int32_t p = 0; p < kPlayers; p++)
            if (WGWidget* circle = m_aCircles[p][CIRCLE_POS]) circle->SetColor(kQVDanceWhite);

    // 5.2 The highest combo square pulses.
    for (int32_t p = 0; p < kPlayers; p++) {
        WGImage** cell = m_apSquares[p] ? (*m_apSquares[p])[kSquares - 1] : nullptr;
        WGImage* square = cell ? *cell : nullptr;
        // A square still scaling is left to finish. Once at rest its width tells which way to go
        // next: 19.8 grows to 29.8, and any other width goes to 19.8. A square that starts at
        // another size therefore shrinks to the small size first and pulses from there.
        if (!square || !square->IsVisible() || square->IsScaling()) continue;
        if (square->GetWidth() == kQVDanceSquareSmall[0])
            square->Scale(kQVDanceSquareBig[0], kQVDanceSquareBig[1], kQVDanceSquarePulse);
        else
            square->Scale(kQVDanceSquareSmall[0], kQVDanceSquareSmall[1], kQVDanceSquarePulse);
    }

    // 5.3 The rest only while the coach dances a pass.
    const char* dance = chores->GetCurrentChoreAnimation();
    // Leaves early in the intro, the outro, the results and while the standing pose replaces the
    // choreography: none of these has a current move to follow.
    if (!coach || !dance || !coach->IsPlayingAnim(qvDanceText(dance)) || m_bEndHUD) return;

    // 5.4 The current movement follows the coach's frame.
    int32_t f = coach->GetCurrentFrame();
    const int32_t s = chores->GetCurrentHoloMoveStartFrame();
    const int32_t n = chores->GetCurrentHoloMoveNbFrame();
    // Both ends of the range belong to the move: with start 120 and 30 frames, frames 120 to 150
    // keep it and 151 changes it. The f < s case covers the return to the first frames when a new
    // pass begins. A negative frame is ignored.
    if ((f > s + n || f < s) && f >= 0) chores->ChangeCurrentMove(f);

    // 5.5 The beat bars follow the loop's voice.
    if (QVMusic* music = zu_singleton<QVMusicManager>::getinstance()->GetCurrentMusic()) {
        if (WGSoundData* data = qvDanceSounds()->GetSoundData(music->GetMusicName())) {
            const float p = float(zu_sound::getpos(data->m_iVoice));
            // Position inside the current beat, from 0 up to about 15238 samples. The bars are
            // tied to the music's own position and not to a timer, so they stay on the beat after
            // a pause or a slow frame.
            const float m = zu_math::fastmodulo(p, kQVDanceBeatSamples);
            // The level jumps up on the beat and falls with the square root of the time since. On
            // the beat it is 8.5, so bars 0 to 8 light up; 320 samples later the root is 0.1 and
            // the level 6.5, bars 0 to 6; after 8000 samples it is -1.5 and none is lit.
            const float level = kQVDanceBeatTop - kQVDanceBeatSlope * zu_math::fastsqrt(m / kQVDanceSampleRate);
            for (int32_t i = 0; i < kTempoCells; i++)
                for (int32_t side = 0; side < kPlayers; side++)
                    qvDanceShow(m_apTempoCells[side][i], float(i) <= level ? 1 : 0);
        }
    }

    // 5.6 The progress bar fills over the three passes.
    if (f != m_iLastCoachFrame && m_pProgressBar) {
        const int32_t frames = chores->GetCurrentChoreNbFrame();
        if (frames > 0) {
            // Frames danced over the frames of all passes: with 600 frames a pass, frame 300 of
            // the second pass (m_iPass 1) gives (300 + 600) / 1800 = 0.5. Widget and sprite take
            // the same fraction of their own full widths, so the picture keeps its proportion to
            // the bar.
            const float u = float(f + m_iPass * frames) / float(kPasses * frames);
            m_pProgressBar->SetWidth(u * m_fProgressBarWidth);
            if (WGSprite* sprite = m_pProgressBar->GetSprite()) sprite->SetWidth(u * m_fProgressSpriteWidth);
        }
    }

    // 5.7
    UpdateSizeCircle();

    // 6. One sample per new coach frame of a real move.
    f = coach->GetCurrentFrame();
    const int32_t move = chores->GetCurrentMoveIndex();
    // The game can update several times during one coach frame, and counting that frame twice
    // would fill the detectors too early. Index 0 and the choreography's last move are not
    // sampled, so they are not checked either.
    if (f == m_iLastCoachFrame || move == 0 || move == chores->GetNumLastMoveInChore()) return;
    m_iLastCoachFrame = f;

    const zu_vector3d a = coach->GetHandAcceleration(1);
    // An accelerometer at rest measures gravity, while the animated hand's acceleration is 0 at
    // rest. Adding 9.81 makes the two comparable: a still hand gives a first value of 9.81. The
    // second value, the vertical part, is taken without it.
    const float ay = a.y + kQVDanceGravity;
    const float first = std::sqrt(a.x * a.x + ay * ay + a.z * a.z);
    const float second = std::fabs(a.y);
    m_aDetectors[kCoachDetector].AddValue(first, second);
    // The coach log's row (QVCoachLog.h) for whoever watches the dance.
    char row[kQVCoachLogRowMax];
    const uint32_t ms = uint32_t(zu_driver::getfasttimer()) / 1000u;
    // The row is logged when the formatter reports success; the detectors already hold the sample
    // either way.
    if (QVCoachLog_FormatRow(row, sizeof row, ms, f, first, second)) WGFramework_log(kLogCoach, row);

    WGInput* input = zu_singleton<WGInput>::getinstance();
    // Any player count other than 2 is treated as one player, and the second detector then
    // receives no samples.
    const int32_t players = qvDanceNbPlayers() == 2 ? 2 : 1;
    for (int32_t p = 0; p < players; p++) {
        const float* acc = input->GetAccState(p);
        // A remote without a state adds nothing this frame. For player 1 that delays the check of
        // the move, since his detector fills later than the coach's.
        if (!acc) continue;
        m_aDetectors[p].AddValue(kQVDanceRemoteScale * acc[WGInput::ACC_MEANVALUE],
                                 std::fabs(kQVDanceRemoteScale * acc[WGInput::ACC_MEANVERTICAL]));
    }

    // 7. The move is checked once the coach and player 1 hold its frames.
    const int32_t frames = chores->GetCurrentMoveNbFrame();
    // Player 2's detector is not part of the condition, so a missing or late second remote cannot
    // hold up the dance.
    if (m_aDetectors[kCoachDetector].IsFilled(frames) && m_aDetectors[0].IsFilled(frames)) {
        // Copied before the check because CheckMovements works on the live counts; LogMove finds
        // each player's rating by comparing the two.
        const MoveCount before[kPlayers] = {m_aMoveCounts[0], m_aMoveCounts[1]};
        CheckMovements();
        LogMove(move, before);
    }
}

// Writes one line per checked move for both player slots, even in a dance for one. The pass is
// printed from 1 while m_iPass counts from 0; points, combo and gauge are the values after the
// check.
void QVWorkoutStateDance::LogMove(int32_t move, const MoveCount* before) const
{
    std::string line = "move " + std::to_string(m_iNbMovesChecked) + " (id " + std::to_string(move) + ", pass " +
                       std::to_string(m_iPass + 1) + "):";
    for (int32_t p = 0; p < kPlayers; p++) {
        char gauge[32];
        std::snprintf(gauge, sizeof gauge, "%.1f", double(m_afGauge[p]));
        line += std::string(p ? "; " : " ") + "player " + std::to_string(p + 1) + " " +
                qvDanceRating(before[p], m_aMoveCounts[p]) + ", " + std::to_string(m_aiPoints[p]) + " points, combo " +
                std::to_string(m_aiCombo[p]) + ", gauge " + gauge;
    }
    WGFramework_log(kLogDance, line.c_str());
}

// Takes trophy and grade from the sprites that the end widgets carry, not from a calculation of
// its own, so it has to run after DisplayHUDFinal.
void QVWorkoutStateDance::LogResults() const
{
    char time[32];
    std::snprintf(time, sizeof time, "%d:%02d", int(m_iMinutes), int(m_iSeconds));
    std::string line = std::string("results: time ") + time + ", " + std::to_string(m_iNbMovesChecked) + " moves";
    for (int32_t p = 0; p < kPlayers; p++) {
        char calories[32];
        std::snprintf(calories, sizeof calories, "%.2f", double(m_afCalories[p]));
        const int32_t letter = p == 0 ? END_NOTE_LETTER_LEFT : END_NOTE_LETTER_RIGHT;
        const int32_t sign = p == 0 ? END_NOTE_SIGN_LEFT : END_NOTE_SIGN_RIGHT;
        line += "; player " + std::to_string(p + 1) + " " + std::to_string(m_aiPoints[p]) + " points, " +
                std::to_string(m_aMoveCounts[p].m_iPerfect) + " perfect, " + std::to_string(m_aMoveCounts[p].m_iOK) +
                " OK, " + calories + " Cal, trophy " + qvDanceSpriteName(m_apTrophies[p]) + ", grade " +
                qvDanceSpriteName(m_apEndWidgets[letter]) + " " + qvDanceSpriteName(m_apEndWidgets[sign]);
    }
    WGFramework_log(kLogDance, line.c_str());
}

// ---- the pause menu and leaving ----

void QVWorkoutStateDance::OpenPauseMenu()
{
    // Stops the dance in three places at once: game speed 0, the scene locked and the current
    // music paused. ClosePauseMenu undoes each of them, so a step added to one belongs in the
    // other. Resetting m_bResumeAsked matters too: a value left at 1 would let UpdateState close
    // the menu again at once.
    qvDanceCursor(1);
    for (WGWidget* widget : m_apPauseWidgets) qvDanceShow(widget, 1);
    m_bPaused = 1;
    m_bResumeAsked = 0;
    if (g_pApp) g_pApp->ChangeSpeed(0.0f);
    QVWorkout* workout = GetWorkout();
    if (workout && workout->m_pBase) workout->m_pBase->lock();
    if (const char* key = qvDanceMusicKey()) qvDanceSounds()->SetSoundPaused(key, 1);
    qvDancePlaySound(kQVDancePauseIn);
}

void QVWorkoutStateDance::ClosePauseMenu()
{
    qvDanceCursor(0);
    for (WGWidget* widget : m_apPauseWidgets) qvDanceShow(widget, 0);
    m_bPaused = 0;
    m_bResumeAsked = 0;
    if (g_pApp) g_pApp->ChangeSpeed(1.0f);
    QVWorkout* workout = GetWorkout();
    if (workout && workout->m_pBase) workout->m_pBase->unlock();
    if (const char* key = qvDanceMusicKey()) qvDanceSounds()->SetSoundPaused(key, 0);
}

// The common way out, from the results by the A button and from the pause menu's second button.
// The driver is told again that one remote is enough, since a dance for two can have required
// more.
void QVWorkoutStateDance::LeaveDance()
{
    if (QVApplication* app = zu_singleton<QVApplication>::getinstanceifexists()) app->m_bWorkoutDone = 1;
    zu_singleton<QVCookieManager>::getinstance()->SetPropertyInt(kQVDanceMemory, 0);
    if (QVWorkout* workout = GetWorkout()) workout->QuitWorkout();
    zu_driver::extsetint(kQVOptionRequiredRemotes, kQVDanceRequiredRemotes);
}

int32_t QVWorkoutStateDance::OnBackPauseButtonCallBack(WGWidget*, WGEventType event, WGInput::eButtons button,
                                                       void* user)
{
    // The callback is static and its user pointer holds the button's number as text, so the state
    // is found through pWorkoutState. The checked cast gives null if the workout state constructed
    // last is another phase, and the event is then ignored.
    QVWorkoutStateDance* state = dynamic_cast<QVWorkoutStateDance*>(QVWorkoutState::pWorkoutState);
    if (!state) return 1;
    const int32_t b = ParseDecimal(static_cast<const char*>(user));
    // Text "0" is the resume button, with widgets 3 to 7; any other number is the leave button,
    // with widgets 8 to 12. Within a button, parts 1 and 3 are the ones that slide.
    const int32_t first = kQVDancePauseFirstPart + (b == 0 ? 0 : kQVDancePauseParts);
    WGWidget** parts = &state->m_apPauseWidgets[first];

    if (event == WGEVENT_POINTER_ENTERED || event == WGEVENT_POINTER_LEFT) {
        const bool hover = event == WGEVENT_POINTER_ENTERED;
        const char* repeat = hover ? "OrangeRepeat" : "BlueRepeat";
        const char* flag = hover ? "OrangeFlag" : "BlueFlag";
        const char* revert = hover ? "RevertOrangeFlag" : "RevertBlueFlag";
        for (int32_t i : {0, 4})
            if (WGImage* image = dynamic_cast<WGImage*>(parts[i])) image->SetSprite(repeat);
        if (WGImage* image = dynamic_cast<WGImage*>(parts[1])) image->SetSprite(flag);
        if (WGImage* image = dynamic_cast<WGImage*>(parts[3])) image->SetSprite(revert);
        if (WGButton* middle = dynamic_cast<WGButton*>(parts[2]))
            middle->SetTextColor(hover ? kQVDancePauseHoverText : kQVDancePauseRestText);
        // The four stored positions are two pairs, left part then right part: entries 0 and 1 for
        // a button under the pointer, 2 and 3 for one at rest. The height is kept.
        const float* x = &state->m_afPauseFlagX[hover ? 0 : 2];
        for (int32_t i = 0; i < 2; i++) {
            WGWidget* moving = parts[i == 0 ? 1 : 3];
            if (moving && !moving->IsTranslating()) moving->Translate(x[i], moving->GetY(), kQVDancePauseSlide);
        }
    } else if (event == WGEVENT_BUTTON_RELEASED && button == WGInput::WII_BUTTON_A) {
        if (b != 0) {
            state->LeaveDance();
        } else {
            // Resuming just asks: the menu and the stopped game stay until UpdateState finds the
            // closing sound ended, then ClosePauseMenu does the rest. The cursor goes at once.
            state->m_bResumeAsked = 1;
            qvDanceCursor(0);
            qvDancePlaySound(kQVDancePauseOut);
            qvDanceSounds()->StopSound(kQVDancePauseIn);
        }
    }
    return 1;
}

// ---- the timed sequence ----

int32_t QVWorkoutStateDance::LoadADanceAnimation(const char* name)
{
    // Each dancer gets the file made for its sex but under the same bare name, so one name plays
    // on all three. For "CHORE_INTRO_CHORE" the coach loads
    // animations/FEMALE_CHORE_INTRO_CHORE.anm, always the female file; trainee and guest choose by
    // profile and by "SexGuest". Without a profile the trainee gets the male file. A null name is
    // skipped, and the result is 1 in every case.
    QVWorkout* workout = GetWorkout();
    if (!workout || !name) return 1;
    const std::string folder = kQVDanceAnimFolder;
    const std::string female = folder + kQVDanceFemale + name + kQVDanceAnimExtension;
    const std::string male = folder + kQVDanceMale + name + kQVDanceAnimExtension;
    QVProfile* profile = zu_singleton<QVProfileManager>::getinstance()->GetCurrentProfile();
    const bool traineeFemale = profile && profile->GetSex() == 1;
    const bool guestFemale = zu_singleton<QVCookieManager>::getinstance()->GetPropertyInt(kQVDanceSexGuest) == 1;
    if (QVCoach* coach = workout->GetCoach()) coach->LoadAnimation(qvDanceText(female.c_str()), qvDanceText(name));
    if (QVTrainee* trainee = workout->GetTrainee())
        trainee->LoadAnimation(qvDanceText((traineeFemale ? female : male).c_str()), qvDanceText(name));
    if (QVTrainee* guest = workout->Get2ndTrainee())
        guest->LoadAnimation(qvDanceText((guestFemale ? female : male).c_str()), qvDanceText(name));
    return 1;
}

void QVWorkoutStateDance::SetCurrentAnimation(const char* name, WGAnimCallback during, WGAnimCallback end)
{
    SetCurrentAnimationOnce(name, during, end, 0);
}

void QVWorkoutStateDance::SetCurrentAnimationOnce(const char* name, WGAnimCallback during, WGAnimCallback end,
                                                  int32_t fallback)
{
    // The coach decides: the other dancers start an animation only after the coach could play it,
    // so the group does not split. The end callback is attached to the coach and set before
    // playing starts.
    QVWorkout* workout = GetWorkout();
    QVCoach* coach = workout ? workout->GetCoach() : nullptr;
    if (!coach || !name) return;
    QVTrainee* trainee = workout->GetTrainee();
    QVTrainee* guest = workout->Get2ndTrainee();

    // The animation asked for, then the standing pose with the same end.
    const char* tries[] = {name, kQVDanceFallbackAnim};
    for (int32_t t = 0; t < 2; t++) {
        char* anim = qvDanceText(tries[t]);
        // The during callback belongs to the animation asked for; on the standing pose it is
        // cleared. The end callback is kept for both, so a missing choreography still leads on to
        // the next step.
        if (trainee) trainee->SetDuringAnimCallback(anim, t == 0 ? during : nullptr, this);
        coach->SetEndAnimCallback(anim, end, this);
        if (coach->PlayAnim(anim, nullptr)) {
            if (trainee) trainee->PlayAnim(anim, nullptr);
            if (guest) guest->PlayAnim(anim, nullptr);
            return;
        }
    }
    if (fallback) {
        zu_report_print("QVWorkoutStateDance::SetCurrentAnimation() error: the coach cannot play STAND_RENFO_DEBOUT");
        return;
    }
    // One more attempt with the standing pose. The flag set to 1 makes that call report and return
    // if it fails as well, which bounds the recursion to one level.
    SetCurrentAnimationOnce(kQVDanceFallbackAnim, nullptr, end, 1);
}

float QVWorkoutStateDance::GetAnimDuration(WGEntity* entity, const char* animation)
{
    zu_skin* skin = entity && entity->m_pModel && animation ? entity->m_pModel->getskin() : nullptr;
    if (!skin) return 0.0f;
    // Each missing piece, an unknown name included, gives a duration of 0. Callers subtract or
    // divide this value, so 0 has to be a case they can bear.
    const int32_t index = skin->getnamedanim(animation);
    if (index < 0) return 0.0f;
    zu_scn3d* scene = skin->getscn3d(0);
    if (!scene) return 0.0f;
    // An animation of n frames has n - 1 steps. With 301 frames and a scene speed of 1966, the
    // rate is 1000 * 1966 / 65536, about 30 frames a second, and the result 300 / 30 = 10 seconds.
    const float frames = float(skin->getanimsize(index) - 1);
    const float speed = 1000.0f * float(scene->getquaternspeed()) / 65536.0f;
    return frames / speed;
}

void QVWorkoutStateDance::CalculTimeCycle(const char* animation, float seconds)
{
    QVWorkout* workout = GetWorkout();
    if (!workout) return;
    WGEntity* dancers[] = {workout->GetCoach(), workout->GetTrainee(), workout->Get2ndTrainee()};
    auto apply = [&dancers](float factor) {
        for (WGEntity* dancer : dancers) {
            if (!dancer) continue;
            dancer->SetTimeFactor(factor);
            if (dancer->m_pActor) dancer->m_pActor->resetanimcount();
        }
    };
    // Everyone goes back to normal speed before the length is measured, and stays there if the new
    // factor is rejected below.
    apply(1.0f);
    // A choreography of 24 s over a loop of 20 s gives 1.2: the dancers move a fifth faster and
    // the pass ends with the music. A loop length of 0 gives an infinite or undefined factor,
    // which the next test catches.
    const float factor = GetAnimDuration(dancers[0], animation) / seconds;
    // A factor of 0 would freeze the dance and one that is not finite would
    // reach the scenes' speed: the pass then keeps the animation's own length.
    if (!std::isfinite(factor) || factor <= 0.0f) {
        zu_report_print("QVWorkoutStateDance::CalculTimeCycle() error: no pass length for this animation");
        return;
    }
    apply(factor);
}

void QVWorkoutStateDance::EndTimerInitCallback(WGTimer* timer, void* user)
{
    QVWorkoutStateDance* state = qvDanceState(user);
    QVWorkout* workout = state->GetWorkout();
    QVCoach* coach = workout ? workout->GetCoach() : nullptr;
    // Only the coach's pending loads are looked at. The same timer is set up again with this same
    // function, so the question is repeated every second until the loads are done.
    if (coach && coach->HasAsyncLoads()) {
        // Still loading: one more second.
        timer->Reset();
        timer->Init(kQVDanceInitDelay, 0, 1, "InitDelayTimer", 0, nullptr, nullptr, EndTimerInitCallback, state);
        timer->Start();
        return;
    }
    qvDanceShow(state->m_pRecomLabel, 0);
    qvDanceShow(state->m_pRecomBackground, 0);
    qvDanceShow(state->m_pRecomIcon, 0);
    // Starts the clock of the camera path in UpdateState, the next link of the chain.
    state->m_bCameraMoving = 1;
    qvDanceCursor(0);
    if (workout) workout->ShowWeights();
}

void QVWorkoutStateDance::PlayIntroAnim(WGEntity*, char*, void* user)
{
    QVWorkoutStateDance* state = qvDanceState(user);
    // Called at the end of the coach's waiting animation. An end that comes before the camera path
    // is done is ignored, and a later one moves on.
    if (!state->m_bCameraPathDone) return;
    QVWorkout* workout = state->GetWorkout();
    QVCoach* coach = workout ? workout->GetCoach() : nullptr;
    if (!coach) return;
    QVTrainee* trainee = workout->GetTrainee();
    QVTrainee* guest = workout->Get2ndTrainee();
    QVDanceMusicManager* chores = zu_singleton<QVDanceMusicManager>::getinstance();

    // 1. The coach's intro, the dancers' own; else the standing pose with no
    // callbacks.
    coach->SetEndAnimCallback(qvDanceText(kQVDanceCoachIntro), EndIntroAnim, state);
    if (coach->PlayAnim(qvDanceText(kQVDanceCoachIntro), nullptr)) {
        char* intro = qvDanceText(chores->GetCurrentChoreIntroAnimation());
        if (trainee) trainee->PlayAnim(intro, nullptr);
        if (guest) guest->PlayAnim(intro, nullptr);
    } else {
        char* stand = qvDanceText(kQVDanceFallbackAnim);
        if (trainee) trainee->SetDuringAnimCallback(stand, nullptr, state);
        coach->SetEndAnimCallback(stand, nullptr, state);
        if (coach->PlayAnim(stand, nullptr)) {
            if (trainee) trainee->PlayAnim(stand, nullptr);
            if (guest) guest->PlayAnim(stand, nullptr);
        } else {
            state->SetCurrentAnimation(kQVDanceFallbackAnim, nullptr, nullptr);
        }
    }

    // 2. The music intro ends with the coach's intro.
    const float wait = GetAnimDuration(coach, kQVDanceCoachIntro) - chores->GetLengthCurrentChoreMusicIntro();
    state->m_pRecommandationTimer->Init(wait, 0, 1, "RecommandationTimer", 0, nullptr, nullptr,
                                        LaunchMusicIntroCallback, state);
    state->m_pRecommandationTimer->Reset();
    state->m_pRecommandationTimer->Start();

    // 3. The camera stays at the path's last key.
    state->m_bCameraMoving = 0;
    state->m_bIntroCamera = 0;

    // 4. The starter in front of the camera (still hidden).
    if (WGEntity* starter = workout->GetStarter()) {
        const zu_vector3d& c = workout->m_vCameraPosition;
        starter->WGEntity::Init(zu_vector3d(c.x, c.y, c.z + kQVDanceStarterDepth), 0, 0, 0);
    }
}

void QVWorkoutStateDance::LaunchMusicIntroCallback(WGTimer*, void* user)
{
    QVWorkoutStateDance* state = qvDanceState(user);
    QVWorkout* workout = state->GetWorkout();
    QVDanceMusicManager* chores = zu_singleton<QVDanceMusicManager>::getinstance();
    WGSoundManager* sounds = qvDanceSounds();

    // 1. The music intro fades in; its end starts the first loop.
    const std::string intro = qvDanceMusic(kQVDanceIntroSuffix);
    // A music intro already playing is neither restarted nor given its callback a second time.
    if (!sounds->IsPlaying(intro.c_str())) {
        sounds->StartSoundFade(intro.c_str(), kQVDanceIntroFade);
        sounds->PlaySound(intro.c_str(), 0, 0, 1.0f, nullptr, 0.0f);
        sounds->SetEndSoundCallback(intro.c_str(), BeginDanceCallback, state);
    }

    // 2, 3. The starter's animation ends with the music intro.
    const float length = chores->GetLengthCurrentChoreMusicIntro();
    WGEntity* starter = workout ? workout->GetStarter() : nullptr;
    // The factor is set before the starter's length is read for the timer below.
    if (starter) starter->SetTimeFactor(kQVDanceStarterTimeFactor);
    state->m_pInitTimer->Reset();
    // The loading wait is over, so its timer is used again. With 5 s of music and a starter that
    // lasts 4 s, the starter appears after 1 s; without a starter the length is 0 and the widgets
    // appear as the music ends.
    state->m_pInitTimer->Init(length - GetAnimDuration(starter, kQVDanceStarterAnim), 0, 0, "LaunchStarterTimer", 0,
                              nullptr, nullptr, LaunchStarterCallback, state);
    state->m_pInitTimer->Start();

    // 4. The countdown over the music intro.
    state->m_pStarterTimer->Init(length, 0, 1, "StarterTimer", 0, CountDownCallback, state, nullptr, nullptr);
    state->m_pStarterTimer->Start();

    // 5. No pause until the first loop.
    state->m_bMusicIntroRunning = 1;
}

void QVWorkoutStateDance::CountDownCallback(WGTimer* timer, void* user)
{
    QVWorkoutStateDance* state = qvDanceState(user);
    const int32_t step = state->m_iCountDownStep;
    // After the fourth sound the countdown is over and later calls do nothing.
    if (step < 0 || step >= 4) return;
    // The remaining time as the duration less the time run: summed from 0,
    // the frame times keep it exact enough that a threshold falling on a
    // frame's end (0.952 s before the end of a 5 s intro on 16 ms frames) is
    // met on that frame, which the remaining time counted down from the
    // duration misses by a few microseconds.
    const float remaining = timer->GetDuration() - timer->GetElapsedTime();
    if (remaining > kQVDanceCountThresholds[step]) return;
    // One step at most per call: if a long frame passes two thresholds, the second sound comes on
    // the next call. Steps 0 to 2 play the count sound, step 3 the go sound at 0.952 s.
    state->m_iCountDownStep = step + 1;
    qvDancePlaySound(step < 3 ? kQVDanceCountDown : kQVDanceCountGo);
}

void QVWorkoutStateDance::LaunchStarterCallback(WGTimer*, void* user)
{
    QVWorkoutStateDance* state = qvDanceState(user);
    QVWorkout* workout = state->GetWorkout();
    WGEntity* starter = workout ? workout->GetStarter() : nullptr;
    // The starter's animation is launched once; the widgets below are set on every call.
    if (!state->m_bStarterLaunched) {
        if (starter) {
            qvDanceDisplay(starter, 1);
            if (starter->m_pActor) starter->m_pActor->setanimcount(0);
            starter->SetEndAnimCallback(qvDanceText(kQVDanceStarterAnim), StopStarterCallback, state);
            starter->PlayAnim(qvDanceText(kQVDanceStarterAnim), nullptr);
        }
        state->m_bStarterLaunched = 1;
    }
    // Everything is shown first and the exceptions are hidden after it: advice, results and pause
    // menu. In the opposite order they would appear over the dance.
    state->DisplayAllWidgets(1);
    state->UpdateCarrePoints();
    qvDanceShow(state->m_pRecomLabel, 0);
    qvDanceShow(state->m_pRecomBackground, 0);
    qvDanceShow(state->m_pRecomIcon, 0);
    state->ShowEndHudGUI(0);
    qvDanceCursor(0);
    for (WGWidget* widget : state->m_apPauseWidgets) qvDanceShow(widget, 0);
}

void QVWorkoutStateDance::StopStarterCallback(WGEntity* entity, char*, void*)
{
    qvDanceDisplay(entity, 0);
}

void QVWorkoutStateDance::BeginDanceCallback(WGSoundData*, void* user)
{
    QVWorkoutStateDance* state = qvDanceState(user);
    const std::string loop = qvDanceMusic(kQVDanceLoopSuffix);
    // Making the loop the current music is what lets the beat bars find its voice and the pause
    // menu stop it. Lifting the pause then starts the sound prepared in InitState.
    zu_singleton<QVMusicManager>::getinstance()->SetCurrentMusic(loop.c_str());
    qvDanceSounds()->SetSoundPaused(loop.c_str(), 0);
    if (QVWorkout* workout = state->GetWorkout()) qvDanceDisplay(workout->GetStarter(), 0);
    // From here on the B button can open the pause menu again.
    state->m_bMusicIntroRunning = 0;
}

void QVWorkoutStateDance::EndIntroAnim(WGEntity*, char*, void* user)
{
    QVWorkoutStateDance* state = qvDanceState(user);
    QVDanceMusicManager* chores = zu_singleton<QVDanceMusicManager>::getinstance();
    // The end of the coach's intro starts the first pass. Points, combo and gauges begin at 0 for
    // both player slots.
    for (int32_t p = 0; p < kPlayers; p++) {
        state->m_aiPoints[p] = 0;
        state->m_aiCombo[p] = 0;
        state->m_afGauge[p] = 0.0f;
    }
    state->m_iPass = 0;
    const char* dance = chores->GetCurrentChoreAnimation();
    state->SetCurrentAnimation(dance, nullptr, EndAnimCallBack);
    // Done once, after the animation has been started: the later passes play at the factor set
    // here.
    state->CalculTimeCycle(dance, chores->GetLengthCurrentChoreMusicLoop());
    state->m_pTotalTimer->Init(kQVDanceTotalTime, 1, 0, "DanceTotalTime", 0, nullptr, nullptr, TotalTimeCallback,
                               state);
    state->m_pTotalTimer->Start();
    state->m_iMinutes = 0;
}

// Called at the end of each pass. The calories are added while the pass number and the gauges
// still belong to the pass just danced. Between passes the gauges go back to 0, while points and
// combos carry on.
void QVWorkoutStateDance::EndAnimCallBack(WGEntity*, char*, void* user)
{
    QVWorkoutStateDance* state = qvDanceState(user);
    QVDanceMusicManager* chores = zu_singleton<QVDanceMusicManager>::getinstance();

    // 1. The pass's calories.
    state->AddPassCalories();

    // 2. The next pass.
    state->m_iPass += 1;
    if (state->m_iPass < kPasses) {
        for (float& gauge : state->m_afGauge) gauge = 0.0f;
        state->SetCurrentAnimation(chores->GetCurrentChoreAnimation(), nullptr, EndAnimCallBack);
        return;
    }

    // 3. The outro: the dancer with more points plays the second outro.
    for (auto& side : state->m_apTempoCells)
        for (WGWidget* cell : side) qvDanceShow(cell, 0);
    // With 900 points to 700 the trainee plays the JOUEUR_2 outro and the guest the JOUEUR one;
    // with 700 to 900 it is the reverse. In a tie both play JOUEUR_2. Each falls into the standing
    // pose afterwards.
    QVWorkout* workout = state->GetWorkout();
    if (!workout) return;
    if (QVCoach* coach = workout->GetCoach()) coach->PlayAnim(qvDanceText(kQVDanceCoachOutro), nullptr);
    const int32_t p1 = state->m_aiPoints[0];
    const int32_t p2 = state->m_aiPoints[1];
    char* traineeOutro = qvDanceText(p1 >= p2 ? kQVDanceOutroOther : kQVDanceOutroWinner);
    char* guestOutro = qvDanceText(p1 > p2 ? kQVDanceOutroWinner : kQVDanceOutroOther);
    char* stand = qvDanceText(kQVDanceFallbackAnim);
    if (QVTrainee* trainee = workout->GetTrainee()) {
        // The results hang on the end of the trainee's outro; the coach and the guest play theirs
        // without a callback here.
        trainee->SetEndAnimCallback(traineeOutro, EndDanceCallback, state);
        trainee->PlayAnim(traineeOutro, stand);
    }
    if (QVTrainee* guest = workout->Get2ndTrainee()) guest->PlayAnim(guestOutro, stand);
}

void QVWorkoutStateDance::PlayLoopMusic(WGSoundData*, void* user)
{
    // The number counts replays. The loop begun by BeginDanceCallback ends with 0 and is played
    // again with 1, that one ends with 1 and is played again with 2, and the end with 2 starts the
    // extro: three loops, one for each pass.
    const intptr_t n = reinterpret_cast<intptr_t>(user);
    WGSoundManager* sounds = qvDanceSounds();
    if (n != 2) {
        const std::string loop = qvDanceMusic(kQVDanceLoopSuffix);
        zu_singleton<QVMusicManager>::getinstance()->SetCurrentMusic(loop.c_str());
        sounds->PlaySound(loop.c_str(), 0, 1, 1.0f, nullptr, 0.0f);
        sounds->SetEndSoundCallback(loop.c_str(), PlayLoopMusic, reinterpret_cast<void*>(n + 1));
    } else {
        sounds->PlaySound(qvDanceMusic(kQVDanceExtroSuffix).c_str(), 0, 1, 1.0f, nullptr, 0.0f);
    }
}

void QVWorkoutStateDance::EndDanceCallback(WGEntity*, char*, void* user)
{
    QVWorkoutStateDance* state = qvDanceState(user);
    zu_singleton<QVMusicManager>::getinstance()->StopCurrentMusic();
    // The timer is stopped before it is read. With 25 s left of the running minute the seconds are
    // 60 - 25 = 35; together with the minutes counted by TotalTimeCallback this is the time
    // danced.
    state->m_pTotalTimer->Stop();
    state->m_iSeconds = 60 - zu_ftoi(state->m_pTotalTimer->GetRemainingTime());
    state->DisplayHUDFinal();
    state->LogResults();
}

void QVWorkoutStateDance::TotalTimeCallback(WGTimer*, void* user)
{
    qvDanceState(user)->m_iMinutes += 1;
}

// ---- bounded texts ----

int32_t QVWorkoutStateDance::ParseDecimal(const char* text)
{
    // Reads the button numbers given as text: blanks and one sign may come first, and reading
    // stops at the first character that is no digit. Null, empty text and text without a leading
    // number give 0, which the pause callback takes as the resume button.
    if (!text) return 0;
    int32_t i = 0;
    while (text[i] == ' ' || text[i] == '\t') i++;
    const bool negative = text[i] == '-';
    if (text[i] == '-' || text[i] == '+') i++;
    uint32_t value = 0;
    for (; text[i] >= '0' && text[i] <= '9'; i++) {
        value = value * 10u + uint32_t(text[i] - '0');
        if (value > 0x7fffffffu) return negative ? INT32_MIN : INT32_MAX;
    }
    return negative ? int32_t(0u - value) : int32_t(value);
}

// Nothing to put back for the dance itself; the pointer its pause callback uses is cleared by
// QVWorkoutState_ResetStatics.
void QVWorkoutStateDance_ResetStatics() {}
