// The workout intro on the game's disc: its phases on 16 ms frames in the
// Beach (the panel while loads are pending, the camera on the path's keys,
// the welcome gestures, the spoken line in the bubble, preset 4's framing,
// the run queued and pWorkoutState following it), the Dance room (no
// reflections, no acting delay), the flight's length, the welcome lines'
// ids, the bubble's layout for short and long lines, a screen file without
// "IntroIcon" and a room whose camera scene has no keys.
#include <cctype>
#include <cmath>
#include <vector>
#include <cstring>
#include <string>

#include "QVCoach.h"
#include "QVException.h"
#include "QVLipSynch.h"
#include "QVTrainee.h"
#include "QVWorkoutStateRun.h"
#include "WGExtensibleImage.h"
#include "WGImage.h"
#include "WGLabel.h"
#include "WGSoundVoice.h"
#include "WGTimer.h"
#include "host/host_config.h"
#include "qvworkout_rig.h"
#include "zu_field.h"
#include "zu_file.h"
#include "zu_path_facade.h"
#include "zu_testkeyfile.h"

namespace {

using QVIntroTest = QVIntroRig;

constexpr float kQVIntroTestFrameMs = 16.0f;

std::string qvIntroAnim(WGEntity* e) { return e && e->m_pCurrentAnimName ? e->m_pCurrentAnimName : ""; }

struct QVIntroKey {
    float x, y, z;
    int32_t ax, ay, az;
};

QVIntroKey qvIntroKey(zu_path* path, int32_t k)
{
    QVIntroKey key{};
    path->getkey(k, &key.x, &key.y, &key.z, &key.ax, &key.ay, &key.az);
    return key;
}

void qvIntroExpectCamera(QVWorkout* w, const QVIntroKey& k, const char* what)
{
    EXPECT_FLOAT_EQ(w->m_vCameraPosition.x, k.x) << what;
    EXPECT_FLOAT_EQ(w->m_vCameraPosition.y, k.y) << what;
    EXPECT_FLOAT_EQ(w->m_vCameraPosition.z, k.z) << what;
    EXPECT_EQ(w->m_iCameraAngle[0], k.ax) << what;
    EXPECT_EQ(w->m_iCameraAngle[1], k.ay) << what;
}

void qvIntroExpectPlace(WGEntity* e, float x, float z, int32_t angleY, const char* what)
{
    ASSERT_NE(e, nullptr) << what;
    EXPECT_FLOAT_EQ(e->m_vPosition.x, x) << what;
    EXPECT_FLOAT_EQ(e->m_vPosition.y, 0.0f) << what;
    EXPECT_FLOAT_EQ(e->m_vPosition.z, z) << what;
    EXPECT_EQ(e->m_iAngleY, angleY) << what;
}

void qvIntroExpectTarget(QVWorkout* w, float x, float y, float z, float ax, float ay, const char* what)
{
    EXPECT_EQ(w->m_bCamMoving, 1) << what;
    EXPECT_FLOAT_EQ(w->m_CamMove.m_fTargetX, x) << what;
    EXPECT_FLOAT_EQ(w->m_CamMove.m_fTargetY, y) << what;
    EXPECT_FLOAT_EQ(w->m_CamMove.m_fTargetZ, z) << what;
    EXPECT_FLOAT_EQ(w->m_CamMove.m_fTargetAngle[0], ax) << what;
    EXPECT_FLOAT_EQ(w->m_CamMove.m_fTargetAngle[1], ay) << what;
}

// Game milliseconds of n frames.
float qvIntroMs(int32_t n) { return float(n) * kQVIntroTestFrameMs; }

}  // namespace

// The whole intro in the Beach, frame by frame.
TEST_F(QVIntroTest, PhasesInTheBeach)
{
    Open(SPORTS_ROOM_BEACH);
    Frame();
    ASSERT_EQ(workout->GetCurrentState(), intro);
    QVCoach* coach = workout->GetCoach();
    zu_path* path = intro->m_pCameraPath;
    const int32_t keys = path->getnbkey();
    ASSERT_GT(keys, 40);
    EXPECT_FLOAT_EQ(intro->m_fActingDelay, 2.5f);

    // The recommendation: the panel and the tip label shown, the bubble
    // hidden, the characters placed, the camera on key 0.
    for (WGWidget* w : {intro->m_pIntroLabel, intro->m_pIntroBanner, intro->m_pIntroIcon})
        EXPECT_EQ(w->IsVisible(), 1) << w->GetName();
    EXPECT_FLOAT_EQ(intro->m_pIntroLabel->GetY(), 124.7f - 0.5f * intro->m_pIntroLabel->GetHeight());
    ASSERT_NE(intro->m_pTipLabel, nullptr);
    EXPECT_STREQ(intro->m_pTipLabel->GetName(), "TipLabel");
    EXPECT_EQ(intro->m_pTipLabel->IsVisible(), 1);
    for (WGWidget* w : {static_cast<WGWidget*>(intro->m_pTipBubble), static_cast<WGWidget*>(intro->m_pIconBubble),
                        static_cast<WGWidget*>(intro->m_pBubblePic), static_cast<WGWidget*>(intro->m_pBubbleLabel)})
        EXPECT_EQ(w->IsVisible(), 0) << w->GetName();
    qvIntroExpectPlace(coach, 380.0f, 225.0f, -2048, "coach");
    qvIntroExpectPlace(workout->GetCoachReflection(), 550.0f, 225.0f, 2048, "coach reflection");
    qvIntroExpectPlace(workout->GetTraineeReflection(), 780.0f, 420.0f, -2048, "trainee reflection");
    qvIntroExpectPlace(workout->GetTrainee(), 150.0f, 420.0f, 2048, "trainee");
    EXPECT_EQ(qvIntroAnim(workout->GetTrainee()), "STAND_RENFO_DEBOUT_WAIT_ANIM");
    EXPECT_EQ(qvIntroAnim(workout->GetTraineeReflection()), "STAND_RENFO_DEBOUT_WAIT_ANIM");
    const QVIntroKey first = qvIntroKey(path, 0);
    qvIntroExpectCamera(workout, first, "key 0");

    // 6.0 s of recommendation (the loads end long before).
    int32_t n = CountFramesUntil([&] { return intro->m_bRecommendation == 0; });
    EXPECT_NEAR(qvIntroMs(n), 6000.0f, kQVIntroTestFrameMs);
    qvIntroExpectCamera(workout, first, "key 0 at the end");
    for (WGWidget* w : {intro->m_pIntroLabel, intro->m_pIntroBanner, intro->m_pIntroIcon})
        EXPECT_EQ(w->IsVisible(), 0) << w->GetName();

    // The flight: one key per 25 ms; the welcome gesture after 2.5 s.
    int32_t flight = 0;
    bool welcomed = false;
    while (intro->m_bCameraTravel == 1 && flight < 1000) {
        Frame();
        ++flight;
        if (intro->m_bCameraTravel == 1) {
            const int32_t k = int32_t(std::floor(qvIntroMs(flight - 1) * 0.04f));
            qvIntroExpectCamera(workout, qvIntroKey(path, k), "flight");
        }
        if (!welcomed && qvIntroAnim(coach) == "STAND_WELCOME") {
            welcomed = true;
            EXPECT_NEAR(qvIntroMs(flight), 2500.0f, kQVIntroTestFrameMs);
            EXPECT_EQ(qvIntroAnim(workout->GetCoachReflection()), "STAND_WELCOME");
        }
    }
    EXPECT_TRUE(welcomed);
    EXPECT_NEAR(qvIntroMs(flight - 1), float(keys) * 25.0f, kQVIntroTestFrameMs);

    // The flight's end: the farewell gesture, the first angle a turn back
    // and the move to the welcome framing.
    EXPECT_EQ(qvIntroAnim(coach), "ACTING_SEEYOU");
    EXPECT_EQ(qvIntroAnim(workout->GetCoachReflection()), "ACTING_SEEYOU");
    const QVIntroKey last = qvIntroKey(path, keys - 1);
    EXPECT_FLOAT_EQ(workout->m_CamMove.m_fStartAngle[0], float(last.ax - 8192));
    qvIntroExpectTarget(workout, 216.3f, -120.0f, 225.0f, 40.0f, 2048.0f, "welcome framing");

    // 1.2 s later the spoken line in the bubble; the mouth moves while the
    // voice plays.
    n = CountFramesUntil([&] { return intro->m_pTipBubble->IsVisible() != 0; });
    EXPECT_NEAR(qvIntroMs(n), 1200.0f, kQVIntroTestFrameMs);
    const std::string id = intro->m_pBubbleLabel->m_szTextID;
    ASSERT_EQ(id.size(), 12u);
    const int32_t line = std::stoi(id.substr(10));
    EXPECT_EQ(id.substr(0, 10), "TIP_HELLO0");
    EXPECT_GE(line, 1);
    EXPECT_LE(line, 10);
    WGSoundVoice::SoundStream* voice = zu_singleton<WGSoundVoice>::getinstance()->GetStream(WGSoundVoice::SLOT_VOICE);
    EXPECT_EQ(std::string(voice->m_sFileName.getstrbuffer()), "sounds_wii/EN/" + id + ".snd");
    EXPECT_EQ(voice->m_pListener, coach->GetLipSynch());
    const int32_t toVoice = CountFramesUntil([&] { return coach->GetLipSynch()->m_bSpeaking != 0; }, 100);
    EXPECT_LT(toVoice, 100);

    // 3.0 s after the flight: preset 4's framing, the starting pose, the tip
    // label hidden; 2.5 s later the run. The line ends on the way and the
    // mouth closes.
    n = CountFramesUntil([&] { return intro->m_pTipLabel->IsVisible() == 0; });
    EXPECT_NEAR(qvIntroMs(toVoice + n), 3000.0f - 1200.0f, 2 * kQVIntroTestFrameMs);
    qvIntroExpectTarget(workout, -215.7f, -160.0f, 355.3f, -144.0f, 2042.0f, "preset 4");
    for (WGEntity* e : {static_cast<WGEntity*>(coach), static_cast<WGEntity*>(workout->GetCoachReflection()),
                        static_cast<WGEntity*>(workout->GetTraineeReflection()),
                        static_cast<WGEntity*>(workout->GetTrainee())})
        EXPECT_EQ(qvIntroAnim(e), "STAND_RENFO_DEBOUT");
    bool closed = false;
    n = CountFramesUntil([&] {
        closed = closed || coach->GetLipSynch()->m_bSpeaking == 0;
        return workout->GetPendingState() != nullptr;
    });
    EXPECT_TRUE(closed);
    EXPECT_NEAR(qvIntroMs(n), 2500.0f, kQVIntroTestFrameMs);
    QVState* run = workout->GetPendingState();
    EXPECT_NE(dynamic_cast<QVWorkoutStateRun*>(run), nullptr);
    EXPECT_EQ(static_cast<QVState*>(QVWorkoutState::pWorkoutState), run);
    for (WGWidget* w : {static_cast<WGWidget*>(intro->m_pTipBubble), static_cast<WGWidget*>(intro->m_pIconBubble),
                        static_cast<WGWidget*>(intro->m_pBubblePic), static_cast<WGWidget*>(intro->m_pBubbleLabel)})
        EXPECT_EQ(w->IsVisible(), 0) << w->GetName();
}

// The Dance room: no reflections, the trainee not waiting, the welcome
// gesture as the flight starts.
TEST_F(QVIntroTest, DanceRoomHasNoReflectionsAndNoActingDelay)
{
    Open(SPORTS_ROOM_DANCE);
    Frame();
    ASSERT_EQ(workout->GetCurrentState(), intro);
    EXPECT_EQ(workout->GetCoachReflection(), nullptr);
    EXPECT_EQ(workout->GetTraineeReflection(), nullptr);
    EXPECT_FLOAT_EQ(intro->m_fActingDelay, 0.0f);
    EXPECT_NE(qvIntroAnim(workout->GetTrainee()), "STAND_RENFO_DEBOUT_WAIT_ANIM");
    qvIntroExpectPlace(workout->GetCoach(), 380.0f, 225.0f, -2048, "coach");
    qvIntroExpectPlace(workout->GetTrainee(), 150.0f, 420.0f, 2048, "trainee");
    ASSERT_GT(intro->m_pCameraPath->getnbkey(), 2);

    CountFramesUntil([&] { return workout->HasAsyncLoads() == 0; }, 50);
    QVWorkoutStateIntro::EndTimerRecomandationCallback(intro->m_pRecommendationTimer, intro);
    EXPECT_EQ(intro->m_bRecommendation, 0);
    Frame();
    EXPECT_EQ(intro->m_bCameraTravel, 1);
    EXPECT_EQ(qvIntroAnim(workout->GetCoach()), "STAND_WELCOME");
}

// While the first exercise's animations load, the recommendation goes on by
// whole steps of 6.0 s.
TEST_F(QVIntroTest, RecommendationWaitsForPendingLoads)
{
    host::Config c = host::config();
    c.discPolls = 40;
    host::setConfig(c);
    Open(SPORTS_ROOM_BEACH);
    Frame();
    ASSERT_EQ(workout->HasAsyncLoads(), 1);
    WGTimer* timer = intro->m_pRecommendationTimer;
    QVWorkoutStateIntro::EndTimerRecomandationCallback(timer, intro);
    EXPECT_EQ(intro->m_bRecommendation, 1);
    EXPECT_EQ(timer->IsRunning(), 1);
    EXPECT_FLOAT_EQ(timer->GetRemainingTime(), 6.0f);
    EXPECT_EQ(intro->m_pIntroIcon->IsVisible(), 1);
    EXPECT_EQ(intro->m_pActingTimer->IsRunning(), 0);
}

// 100 keys last 2.5 s of game time at speed 1.0.
TEST_F(QVIntroTest, HundredKeysFlyInTwoAndAHalfSeconds)
{
    Open(SPORTS_ROOM_BEACH);
    Frame();
    zu_tpath* path = intro->m_pCameraPath->getbaseclass();
    while (zu_path_getnbkey(path) > 0) zu_path_deletekey(path, 0);
    for (int32_t k = 0; k < 100; ++k) {
        zu_path_insertkey(path, k);
        zu_path_setkey(path, k, float(k), -100.0f, 500.0f, 0, k * 10, 0);
    }
    ASSERT_EQ(zu_path_getnbkey(path), 100);
    intro->m_bRecommendation = 0;
    int32_t n = 0;
    std::vector<int32_t> seen;
    while (intro->m_bCameraTravel == 1 && n < 400) {
        Frame();
        ++n;
        if (intro->m_bCameraTravel == 1) seen.push_back(int32_t(workout->m_vCameraPosition.x));
    }
    // The last key shows on the frame that starts at 2496 ms; the next one
    // ends the flight.
    EXPECT_EQ(n - 1, 157);
    EXPECT_LT(qvIntroMs(n - 2), 2500.0f);
    EXPECT_GE(qvIntroMs(n - 1), 2500.0f);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), 0);
    EXPECT_EQ(seen.back(), 99);
}

TEST(QVIntroIds, WelcomeLinesAreNumberedOnTwoDigits)
{
    const struct {
        int32_t n;
        const char* id;
    } rows[] = {{1, "TIP_HELLO001"}, {9, "TIP_HELLO009"}, {10, "TIP_HELLO010"}};
    for (const auto& r : rows) {
        char id[QVWorkoutStateIntro::kHelloIdSize];
        QVWorkoutStateIntro::GetHelloTipId(r.n, id);
        EXPECT_STREQ(id, r.id);
    }
}

// Whatever the line, the bubble sits on y = 210, centred on x = 128, 20.0
// taller than its label; a longer line grows it upward.
TEST_F(QVIntroTest, BubbleKeepsItsBottomAndCentreForShortAndLongLines)
{
    Open(SPORTS_ROOM_BEACH);
    Frame();
    float heights[2] = {0.0f, 0.0f};
    const char* ids[2] = {"WELCOMEGUEST", "HELP_SUGGEST"};
    for (int32_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(ids[i]);
        ASSERT_EQ(intro->DisplayTip(ids[i]), 1);
        WGExtensibleImage* b = intro->m_pTipBubble;
        WGLabel* l = intro->m_pBubbleLabel;
        EXPECT_FLOAT_EQ(b->GetY() + b->GetHeight(), 210.0f);
        EXPECT_FLOAT_EQ(b->GetX() + 0.5f * b->GetWidth(), 128.0f);
        EXPECT_FLOAT_EQ(b->GetHeight(), l->GetHeight() + 20.0f);
        EXPECT_FLOAT_EQ(l->GetY() + 0.5f * l->GetHeight(), b->GetY() + 0.5f * b->GetHeight());
        EXPECT_FLOAT_EQ(intro->m_pBubblePic->GetY(), b->GetY() - intro->m_pBubblePic->GetHeight() + 1.0f);
        EXPECT_FLOAT_EQ(intro->m_pIconBubble->GetY() + 0.5f * intro->m_pIconBubble->GetHeight(),
                        b->GetY() + 0.5f * b->GetHeight());
        for (WGWidget* w : {static_cast<WGWidget*>(b), static_cast<WGWidget*>(l),
                            static_cast<WGWidget*>(intro->m_pBubblePic), static_cast<WGWidget*>(intro->m_pIconBubble)})
            EXPECT_EQ(w->IsVisible(), 1) << w->GetName();
        heights[i] = b->GetHeight();
    }
    EXPECT_GT(heights[0], 20.0f);
    EXPECT_GT(heights[1], heights[0]);
}

// A screen file without one of the panel's widgets stops the intro with the
// widget's name.
TEST_F(QVIntroTest, MissingIntroIconIsNamed)
{
    zu_test_writescreenwithout("StateIntro", "IntroIcon");
    Open(SPORTS_ROOM_BEACH);
    try {
        Frame();
        FAIL() << "no exception";
    } catch (const QVException& e) {
        EXPECT_NE(std::string(e.m_pMessage).find("IntroIcon"), std::string::npos) << e.m_pMessage;
        EXPECT_STREQ(e.m_pFile, "QVWorkoutStateIntro");
    }
}

// A room whose camera scene gives no keys: the camera stays where the
// intro put it, and the flight ends on its first frame.
TEST_F(QVIntroTest, PathWithoutKeysLeavesTheCamera)
{
    const char junk[] = "not a scene";
    const int32_t h = zu_file_open("cameras/Camera_Plage.scn", nullptr, ZU_FILE_REPLACE);
    ASSERT_GE(h, 0);
    zu_file_write(h, junk, int32_t(sizeof junk));
    zu_file_close(h);
    Open(SPORTS_ROOM_BEACH);
    for (int32_t i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(intro->m_pCameraPath->getnbkey(), 0);
    EXPECT_FLOAT_EQ(workout->m_vCameraPosition.x, 382.7f);
    EXPECT_FLOAT_EQ(workout->m_vCameraPosition.y, -223.18f);
    EXPECT_FLOAT_EQ(workout->m_vCameraPosition.z, 1191.6f);
    EXPECT_EQ(workout->m_iCameraAngle[0], -126);
    EXPECT_EQ(workout->m_iCameraAngle[1], -1237);
    CountFramesUntil([&] { return workout->HasAsyncLoads() == 0; }, 50);
    QVWorkoutStateIntro::EndTimerRecomandationCallback(intro->m_pRecommendationTimer, intro);
    Frame();
    EXPECT_EQ(intro->m_bCameraTravel, 0);
    EXPECT_EQ(qvIntroAnim(workout->GetCoach()), "ACTING_SEEYOU");
}

// After the run is queued the class pointer names it, and keeps its value
// once the run is gone.
TEST_F(QVIntroTest, ClassPointerFollowsTheQueuedRun)
{
    Open(SPORTS_ROOM_BEACH);
    Frame();
    EXPECT_EQ(QVWorkoutState::pWorkoutState, intro);
    QVWorkoutStateIntro::EndTimerLeaveIntroCallback(intro->m_pLeaveIntroTimer, intro);
    QVState* run = workout->GetPendingState();
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(static_cast<QVState*>(QVWorkoutState::pWorkoutState), run);
    QVWorkoutState* const kept = QVWorkoutState::pWorkoutState;
    Close();
    EXPECT_EQ(QVWorkoutState::pWorkoutState, kept);
}
