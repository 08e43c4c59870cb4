/*
 * Runs the opening of a workout as a chain of timers around one camera flight. InitState loads the
 * room's camera path, builds the screen, places the characters, starts the animation loads and
 * arms the first timer. From then on UpdateState moves the camera frame by frame, while the static
 * callbacks change poses, show the bubble and arm the next timer, until the last one hands the
 * machine a QVWorkoutStateRun. The two sides meet in m_bRecommendation, which holds the camera on
 * the first key until the loads are done, and m_bCameraTravel, which lets the end of the flight be
 * handled once. Two of the three timers serve two stages each, so a stage must be over before its
 * timer is armed again.
 */
#include "QVWorkoutStateIntro.h"

#include <cstdio>

#include "QVCoach.h"
#include "QVCookieManager.h"
#include "QVDiscNames.h"
#include "QVException.h"
#include "QVMusicManager.h"
#include "QVSequence.h"
#include "QVSessionManager.h"
#include "QVSportsRoomManager.h"
#include "QVTrainee.h"
#include "QVWorkout.h"
#include "QVWorkoutStateRun.h"
#include "WGApp.h"
#include "WGCamera.h"
#include "WGExtensibleImage.h"
#include "WGFont.h"
#include "WGImage.h"
#include "WGLabel.h"
#include "WGLocales.h"
#include "WGSoundManager.h"
#include "WGSoundVoice.h"
#include "WGTimer.h"
#include "zu_driver.h"
#include "zu_path_facade.h"
#include "zu_scn3d_facade.h"
#include "zu_singleton.h"
#include "zu_sys.h"

namespace {

constexpr const char* kQVIntroSource = "QVWorkoutStateIntro";
constexpr const char* kQVIntroScreenName = "WorkoutIntroScreen";

// One turn in engine angle units (WGUtils::ANG_2PI).
constexpr int32_t kQVIntroTurn = 8192;
// Path keys a millisecond of game time (40 a second).
constexpr float kQVIntroKeysPerMs = 0.04f;

// All in seconds. The 1.2 and 3.0 timers start together at the end of the flight, so the first
// must stay the shorter for the bubble to appear before the starting pose. The bubble then stays
// up for about 3.0 - 1.2 + 2.5 = 4.3 s.
constexpr float kQVIntroRecommendationTime = 6.0f;
constexpr float kQVIntroShowWelcomeTime = 1.2f;
constexpr float kQVIntroWelcomeTime = 3.0f;
constexpr float kQVIntroLeaveTime = 2.5f;
constexpr float kQVIntroDefaultActingDelay = 2.0f;

// The acting delay of each room (0 Beach .. 5 Dance).
constexpr float kQVIntroActingDelays[] = {2.5f, 3.0f, 2.5f, 0.0f, 2.5f, 0.0f};

// The camera's start, the welcome framing and camera preset 4's framing.
constexpr float kQVIntroCameraPos[3] = {382.7f, -223.18f, 1191.6f};
// Angles are in engine units of 8192 a turn, so -1237 is about -54 degrees and 2048 is a quarter
// turn.
constexpr int32_t kQVIntroCameraAngles[3] = {-126, -1237, 0};
constexpr float kQVIntroWelcomePos[3] = {216.3f, -120.0f, 225.0f};
constexpr float kQVIntroWelcomeAngles[3] = {40.0f, 2048.0f, 0.0f};
constexpr float kQVIntroReadyPos[3] = {-215.7f, -160.0f, 355.3f};
constexpr float kQVIntroReadyAngles[3] = {-144.0f, 2042.0f, 0.0f};

// The characters' places and their turn about y.
struct QVIntroPlace {
    float x, y, z;
    int32_t angleY;
};
// Each character and its reflection mirror each other about x = 465: 380 and 550 for the coach,
// 150 and 780 for the trainee, with opposite angles. Moving a character to x means moving its
// reflection to 930 - x.
constexpr QVIntroPlace kQVIntroCoachPlace = {380.0f, 0.0f, 225.0f, -2048};
constexpr QVIntroPlace kQVIntroCoachReflectionPlace = {550.0f, 0.0f, 225.0f, 2048};
constexpr QVIntroPlace kQVIntroTraineeReflectionPlace = {780.0f, 0.0f, 420.0f, -2048};
constexpr QVIntroPlace kQVIntroTraineePlace = {150.0f, 0.0f, 420.0f, 2048};

// Animations and sounds.
constexpr const char* kQVIntroWaitAnim = "STAND_RENFO_DEBOUT_WAIT_ANIM";
constexpr const char* kQVIntroSeeYouAnim = "ACTING_SEEYOU";
constexpr const char* kQVIntroWelcomeAnim = "STAND_WELCOME";
constexpr const char* kQVIntroReadyAnim = "STAND_RENFO_DEBOUT";
constexpr const char* kQVIntroWelcomeSound = "Welcome";
constexpr const char* kQVIntroMusicKey = "Music";

// The bubble's layout.
constexpr float kQVIntroBubbleBottom = 210.0f;
// Total spare height around the label, so 10.0 above it and 10.0 below once DisplayTip has centred
// it.
constexpr float kQVIntroBubbleMargin = 20.0f;
constexpr float kQVIntroBubbleTextWidth = 100.0f;

// The panel's label is centred on this line.
constexpr float kQVIntroPanelLabelCentre = 124.7f;

// The widgets the intro drives, by name, with the message that names a
// missing one.
struct QVIntroRequired {
    const char* name;
    const char* message;
};
// The order matters twice: CreateButtons looks up the first three entries by index, and InitState
// pairs entry i with pointer i of its own array to choose the message.
constexpr QVIntroRequired kQVIntroRequired[] = {
    {"IntroLabel", "Widget 'IntroLabel' missing from the intro screen !"},
    {"IntroBanner", "Widget 'IntroBanner' missing from the intro screen !"},
    {"IntroIcon", "Widget 'IntroIcon' missing from the intro screen !"},
    {"TipBubbleBlue", "Widget 'TipBubbleBlue' missing from the intro screen !"},
    {"IconBubble", "Widget 'IconBubble' missing from the intro screen !"},
    {"BubblePic", "Widget 'BubblePic' missing from the intro screen !"},
    {"BubbleLabel", "Widget 'BubbleLabel' missing from the intro screen !"},
};

// Widget depths are offsets from the near limit: the bubble sits at +5 and its contents at +4, one
// unit closer to the viewer.
float qvIntroNear() { return zu_driver::getznearlimit(); }

int32_t qvIntroRoom() { return zu_singleton<QVSportsRoomManager>::getinstance()->GetCurrentSportsRoomType(); }

bool qvIntroDanceRoom() { return qvIntroRoom() == SPORTS_ROOM_DANCE; }

// A null entity is skipped, so callers can pass the workout's characters unchecked. The cast is
// there because PlayAnim takes a non-const name.
void qvIntroPlay(WGEntity* entity, const char* anim)
{
    if (entity) entity->PlayAnim(const_cast<char*>(anim), nullptr);
}

// Sets the position and the turn about y; the other two angles keep their values.
void qvIntroPlace(WGEntity* entity, const QVIntroPlace& place)
{
    if (!entity) return;
    entity->m_vPosition = zu_vector3d(place.x, place.y, place.z);
    entity->m_iAngleY = place.angleY;
}

void qvIntroShow(WGWidget* widget, int32_t visible)
{
    if (widget) widget->SetVisible(visible);
}

zu_vector3d qvIntroVector(const float (&v)[3]) { return zu_vector3d(v[0], v[1], v[2]); }

// Creates a widget from its description and adds it to the screen, hidden;
// the messages are thrown as they are.
void qvIntroAdd(QVWorkoutStateIntro* screen, WGWidget* widget, WGWidget::Desc* desc, const char* createMessage,
                const char* addMessage, int32_t visible)
{
    // Until the screen has accepted the widget it belongs to this function, so both failure paths
    // delete it before throwing.
    if (widget->Create(desc) == 0) {
        delete widget;
        throw QVException(createMessage, kQVIntroSource, __LINE__);
    }
    if (screen->AddWidget(widget) == 0) {
        delete widget;
        throw QVException(addMessage, kQVIntroSource, __LINE__);
    }
    // This argument settles the visibility after creation, whatever the description said: the
    // bubble's four widgets pass 0 and the tip label passes 1.
    widget->SetVisible(visible);
}

void qvIntroBox(WGWidget::Desc& d, const char* name, float x, float y, float z, float w, float h)
{
    d.name = name;
    d.x = x;
    d.y = y;
    d.z = z;
    d.width = w;
    d.height = h;
}

}  // namespace

// The widget pointers start null so that InitState can tell which ones were never filled in. The
// timers are created once here and stay idle until RunTimer arms them.
QVWorkoutStateIntro::QVWorkoutStateIntro()
    : QVWorkoutState(), m_bCameraTravel(1), m_fActingDelay(kQVIntroDefaultActingDelay), m_bRecommendation(0),
      m_pLeaveIntroTimer(new WGTimer()), m_pActingTimer(new WGTimer()), m_pRecommendationTimer(new WGTimer()),
      m_pCamera(new WGCamera()), m_pTipBubble(nullptr), m_pIconBubble(nullptr), m_pBubblePic(nullptr),
      m_pBubbleLabel(nullptr), m_pCameraPath(zu_path::newpath()), m_pCameraScene(nullptr), m_fTravelTime(0.0f),
      m_pIntroLabel(nullptr), m_pIntroBanner(nullptr), m_pIntroIcon(nullptr)
{
}

// The path comes from zu_path::newpath() and is released through its own free(), not delete. The
// camera scene needs nothing here, because InitState frees it as soon as its keys are imported.
QVWorkoutStateIntro::~QVWorkoutStateIntro()
{
    delete m_pLeaveIntroTimer;
    delete m_pActingTimer;
    delete m_pRecommendationTimer;
    delete m_pCamera;
    m_pLeaveIntroTimer = m_pActingTimer = m_pRecommendationTimer = nullptr;
    m_pCamera = nullptr;
    if (m_pCameraPath) m_pCameraPath->free();
    m_pCameraPath = nullptr;
}

const char* QVWorkoutStateIntro::GetRoomCameraFile(int32_t room)
{
    return room >= 0 && room <= SPORTS_ROOM_DANCE ? QVDisc::kRoomCameras[room] : nullptr;
}

// The range test relies on the dance room having the highest id. A room added after it needs a new
// bound and a new entry in both tables, here and in GetRoomCameraFile.
float QVWorkoutStateIntro::GetRoomActingDelay(int32_t room)
{
    return room >= 0 && room <= SPORTS_ROOM_DANCE ? kQVIntroActingDelays[room] : kQVIntroDefaultActingDelay;
}

// The zero is added below 10 to keep two digits: 7 gives "TIP_HELLO007" and 10 gives
// "TIP_HELLO010", 12 characters and a terminator within the 16 of kHelloIdSize.
void QVWorkoutStateIntro::GetHelloTipId(int32_t n, char* out)
{
    if (!out) return;
    std::snprintf(out, kHelloIdSize, "%s%s%d", QVDisc::kHelloTipPrefix, n < 10 ? "0" : "", int(n));
}

int32_t QVWorkoutStateIntro::CreateButtons()
{
    // Returning here leaves the panel and bubble pointers null, which the check in InitState
    // catches.
    if (AddWidgets(QVDisc::kScreenStateIntro, nullptr) == 0) return 0;
    m_pIntroLabel = GetWidgetByName(kQVIntroRequired[0].name);
    m_pIntroBanner = GetWidgetByName(kQVIntroRequired[1].name);
    m_pIntroIcon = GetWidgetByName(kQVIntroRequired[2].name);

    const float nearZ = qvIntroNear();
    constexpr const char* kImageCreate = "Exception in 'WGImage::Create()' !";
    constexpr const char* kImageAdd = "Exception 'QVMenuScreen::AddWidget()'";

    {
        WGLabel::Desc d;
        // The position, size and "DEFAULT" text are placeholders: DisplayTip sets the real ones
        // each time a line is shown. The same goes for the positions of the three widgets below
        // and for the bubble's height, while its width of 150 is kept as the base of the layout.
        qvIntroBox(d, "BubbleLabel", 0.0f, 0.0f, nearZ + 4.0f, 100.0f, 50.0f);
        d.color = {255, 0, 121, 255};
        d.textId = "DEFAULT";
        d.fontName = QVDisc::kWorkoutFont;
        d.fontSizeX = 5.5f;
        d.fontSizeY = 8.2f;
        d.alignment = 1;
        d.multiline = 1;
        m_pBubbleLabel = new WGLabel();
        qvIntroAdd(this, m_pBubbleLabel, &d, "Exception while creating MemoryLabel !",
                   "Exception while adding MemoryLabel !", 0);
    }
    {
        WGImage::Desc d;
        qvIntroBox(d, "BubblePic", 0.0f, 0.0f, nearZ + 4.0f, 6.8f, 7.3f);
        d.spriteName = "PicBubbleBlue";
        m_pBubblePic = new WGImage();
        qvIntroAdd(this, m_pBubblePic, &d, kImageCreate, kImageAdd, 0);
    }
    {
        WGImage::Desc d;
        qvIntroBox(d, "IconBubble", 0.0f, 0.0f, nearZ + 4.0f, 19.2f, 23.3f);
        d.spriteName = QVDisc::kIntroIcon;
        m_pIconBubble = new WGImage();
        qvIntroAdd(this, m_pIconBubble, &d, kImageCreate, kImageAdd, 0);
    }
    {
        WGExtensibleImage::Desc d;
        qvIntroBox(d, "TipBubbleBlue", 0.0f, 0.0f, nearZ + 5.0f, 150.0f, 50.0f);
        d.color = {255, 255, 255, 210};
        d.squared = 1;
        d.leftImage = "BubbleTopLeftBlue";
        d.middleImage = "BubbleTopCenterBlue";
        d.rightImage = "BubbleTopRightBlue";
        d.midLeftImage = "BubbleMidLeftBlue";
        d.midCenterImage = "BubbleMidCenterBlue";
        d.midRightImage = "BubbleMidRightBlue";
        d.btmLeftImage = "BubbleBtmLeftBlue";
        d.btmCenterImage = "BubbleBtmCenterBlue";
        d.btmRightImage = "BubbleBtmRightBlue";
        d.partSize[0] = 4.4f;
        d.partSize[1] = 3.6f;
        d.font = QVDisc::kWorkoutFont;
        d.fontSize[0] = 5.5f;
        d.fontSize[1] = 8.2f;
        d.textId = "DEFAULT";
        d.multiline = 1;
        d.textColor = {0, 139, 196, 255};
        d.alignment = 1;
        m_pTipBubble = new WGExtensibleImage();
        qvIntroAdd(this, m_pTipBubble, &d, kImageCreate, kImageAdd, 0);
    }
    return 1;
}

// Init replaces the duration and the end callback, which is what lets one timer serve two stages.
// The state is passed as the user data, and the callbacks cast it back without a check.
void QVWorkoutStateIntro::RunTimer(WGTimer* timer, float seconds, const char* name, void (*end)(WGTimer*, void*))
{
    timer->Init(seconds, 0, 1, name, 0, nullptr, nullptr, end, this);
    timer->Reset();
    timer->Start();
}

// No range check is made on k; UpdateState compares it with the number of keys before calling.
void QVWorkoutStateIntro::SetCameraOnKey(int32_t k)
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
    int32_t ax = 0, ay = 0, az = 0;
    m_pCameraPath->getkey(k, &x, &y, &z, &ax, &ay, &az);
    m_pCamera->m_vPosition = zu_vector3d(x, y, z);
    m_pCamera->m_iAngleX = ax;
    m_pCamera->m_iAngleY = ay;
    m_pCamera->m_iAngleZ = az;
    m_pCamera->m_iMode = 0;
    m_pCamera->Update();
}

void QVWorkoutStateIntro::InitState()
{
    QVWorkout* w = GetWorkout();
    const int32_t room = qvIntroRoom();
    const bool dance = room == SPORTS_ROOM_DANCE;

    // The room's camera flight.
    if (const char* file = GetRoomCameraFile(room)) {
        // The scene is needed just long enough to copy its keys into the path, so it is freed at
        // once. When it fails to load, the path has no keys and UpdateState copes with that.
        m_pCameraScene = zu_scn3d::load(file);
        if (m_pCameraScene) m_pCameraPath->importscn3d(m_pCameraScene);
        m_fActingDelay = GetRoomActingDelay(room);
        if (m_pCameraScene) m_pCameraScene->free();
        m_pCameraScene = nullptr;
    }

    // The screen; what it lacks is named before anything uses it.
    WGScreenDesc desc{};
    desc.m_sName = kQVIntroScreenName;
    desc.m_iUserValue = 0;
    Create(&desc);
    // The pointers are copied here, so this must come after Create(). Their order must match
    // kQVIntroRequired.
    WGWidget* const required[] = {m_pIntroLabel, m_pIntroBanner, m_pIntroIcon, m_pTipBubble,
                                  m_pIconBubble, m_pBubblePic,   m_pBubbleLabel};
    for (size_t i = 0; i < sizeof required / sizeof required[0]; ++i)
        if (!required[i]) throw QVException(kQVIntroRequired[i].message, kQVIntroSource, __LINE__);

    if (w) {
        w->m_vCameraPosition = qvIntroVector(kQVIntroCameraPos);
        for (int32_t i = 0; i < 3; ++i) w->m_iCameraAngle[i] = kQVIntroCameraAngles[i];
        qvIntroPlace(w->GetCoach(), kQVIntroCoachPlace);
        // The dance room leaves both reflections alone, here and at each later pose change.
        if (!dance) {
            qvIntroPlace(w->GetCoachReflection(), kQVIntroCoachReflectionPlace);
            qvIntroPlace(w->GetTraineeReflection(), kQVIntroTraineeReflectionPlace);
        }
        qvIntroPlace(w->GetTrainee(), kQVIntroTraineePlace);
        w->SetOptimizeAnimFactor();
        // Undone by ShowWeights in EndTimerLeaveIntroCallback.
        w->HideWeights();
    }

    zu_singleton<QVMusicManager>::getinstance()->SetCurrentTrainingMusic(
        zu_singleton<QVCookieManager>::getinstance()->GetPropertyInt(kQVIntroMusicKey));

    // The tip label.
    {
        WGLabel::Desc d;
        qvIntroBox(d, "TipLabel", 7.4f, 170.0f, qvIntroNear() + 5.0f, 226.2f, 40.0f);
        d.color = {12, 76, 105, 255};
        d.textId = "DEFAULT";
        d.fontName = QVDisc::kWorkoutFont;
        d.fontSizeX = 8.0f;
        d.fontSizeY = 10.0f;
        d.alignment = 0;
        d.multiline = 1;
        d.visible = 1;
        auto* label = new WGLabel();
        qvIntroAdd(this, label, &d, "Exception while creating field label !", "Exception while adding field label !",
                   1);
        // Stored only after the screen has taken the label, so a throw above never leaves this
        // member pointing at a deleted widget.
        m_pTipLabel = label;
    }

    // The same start as the workout's camera was given above; the path's keys overwrite it as soon
    // as there are any.
    m_pCamera->m_vPosition = qvIntroVector(kQVIntroCameraPos);
    m_pCamera->m_iAngleX = kQVIntroCameraAngles[0];
    m_pCamera->m_iAngleY = kQVIntroCameraAngles[1];
    m_pCamera->m_iAngleZ = kQVIntroCameraAngles[2];
    m_fTravelTime = 0.0f;

    if (QVSportsRoom* sportsRoom = zu_singleton<QVSportsRoomManager>::getinstance()->GetCurrentSportsRoom())
        zu_singleton<WGSoundManager>::getinstance()->PlaySound(sportsRoom->GetAmbientSoundName(), 1, 0, 1.0f,
                                                               nullptr, 0.0f);

    if (w) {
        if (!dance) {
            qvIntroPlay(w->GetTrainee(), kQVIntroWaitAnim);
            qvIntroPlay(w->GetTraineeReflection(), kQVIntroWaitAnim);
        }
        w->PreloadActingAnimations();
    }
    QVSessionManager* sessions = zu_singleton<QVSessionManager>::getinstance();
    // The index must be reset before the current sequence is asked for, so that the exercise
    // preloaded below comes from the first sequence.
    sessions->SetCurrentSequenceIndex(0);
    if (w) {
        QVSequence* sequence = sessions->GetCurrentSequence();
        w->PreloadAnimations(sequence ? sequence->GetCurrentExercise() : nullptr);
        w->PreloadStandAnimations();
    }

    // Holds UpdateState on key 0 until the timer's callback finds no load pending.
    m_bRecommendation = 1;
    RunTimer(m_pRecommendationTimer, kQVIntroRecommendationTime, "RecommandationTimer", EndTimerRecomandationCallback);

    m_pIntroLabel->SetVisible(1);
    m_pIntroBanner->SetVisible(1);
    m_pIntroIcon->SetVisible(1);
    // Centres the label by its actual height: one 20.0 high gets 124.7 - 10.0 = 114.7 as its Y.
    m_pIntroLabel->SetY(kQVIntroPanelLabelCentre - 0.5f * m_pIntroLabel->GetHeight());
}

void QVWorkoutStateIntro::UpdateState()
{
    QVWorkoutState::UpdateState();
    const int32_t keys = m_pCameraPath->getnbkey();
    if (m_bRecommendation) {
        // Without keys the camera stays where it is.
        if (keys > 0) SetCameraOnKey(0);
        return;
    }
    if (m_bCameraTravel != 1) return;

    // Truncation keeps each key for 25 ms of game time: 500 ms gives key 20, and a path of 100
    // keys ends after about 2500 ms.
    const int32_t k = static_cast<int32_t>(m_fTravelTime * kQVIntroKeysPerMs);
    if (k < keys) {
        SetCameraOnKey(k);
        const float speed = g_pApp ? g_pApp->GetGameSpeed() : 1.0f;
        // Time is added after the camera is placed, so the first frame of the flight still shows
        // key 0. Scaling by the game speed keeps the flight in step with game time; without an app
        // the speed counts as 1.
        m_fTravelTime += speed * static_cast<float>(zu_sys::gettimer());
        return;
    }

    // The flight is over.
    m_bCameraTravel = 0;
    QVWorkout* w = GetWorkout();
    if (w) {
        qvIntroPlay(w->GetCoach(), kQVIntroSeeYouAnim);
        if (!qvIntroDanceRoom()) qvIntroPlay(w->GetCoachReflection(), kQVIntroSeeYouAnim);
        // A whole turn less is the same direction but another number: an angle of 8150 becomes
        // -42, close to the 40 of the welcome framing set as the target on the next line.
        w->m_iCameraAngle[0] -= kQVIntroTurn;
        w->MoveCamera(qvIntroVector(kQVIntroWelcomePos), qvIntroVector(kQVIntroWelcomeAngles));
    }
    // The recommendation timer is free again, since the flight cannot start before its first
    // callback has finished with it. The acting timer could not be used instead: it may still be
    // running when the path is shorter than the acting delay.
    RunTimer(m_pRecommendationTimer, kQVIntroShowWelcomeTime, "ShowWelcomeTimer", ShowWelcomeCallback);
    RunTimer(m_pLeaveIntroTimer, kQVIntroWelcomeTime, "LeaveIntroTimer", EndTimerWelcomeCallback);
}

// Nothing is undone here; hiding the bubble and showing the weights again are left to
// EndTimerLeaveIntroCallback.
void QVWorkoutStateIntro::EndState() {}

void QVWorkoutStateIntro::EndTimerRecomandationCallback(WGTimer* timer, void* user)
{
    auto* self = static_cast<QVWorkoutStateIntro*>(user);
    QVWorkout* w = self->GetWorkout();
    if (w && w->HasAsyncLoads()) {
        // Waits another full period rather than polling: loads that finish at 7 s keep the panel
        // up until 12 s.
        timer->Restart();
        return;
    }
    // The acting delay and the flight start together, because clearing the flag below releases the
    // camera on the next update.
    self->RunTimer(self->m_pActingTimer, self->m_fActingDelay, "ActingTimer", EndTimerActingCallback);
    self->m_bRecommendation = 0;
    qvIntroShow(self->m_pIntroLabel, 0);
    qvIntroShow(self->m_pIntroBanner, 0);
    qvIntroShow(self->m_pIntroIcon, 0);
}

// Counted from the moment the panel goes, while the "ACTING_SEEYOU" gesture is tied to the end of
// the flight. Which of the two comes first therefore depends on the room's delay and path length.
void QVWorkoutStateIntro::EndTimerActingCallback(WGTimer*, void* user)
{
    auto* self = static_cast<QVWorkoutStateIntro*>(user);
    QVWorkout* w = self->GetWorkout();
    if (!w) return;
    qvIntroPlay(w->GetCoach(), kQVIntroWelcomeAnim);
    if (!qvIntroDanceRoom()) qvIntroPlay(w->GetCoachReflection(), kQVIntroWelcomeAnim);
}

void QVWorkoutStateIntro::ShowWelcomeCallback(WGTimer*, void* user)
{
    auto* self = static_cast<QVWorkoutStateIntro*>(user);
    char id[kHelloIdSize];
    // The id drawn names both the text and the voice stream in DisplayTip, so each of the ten
    // lines needs both under the same id.
    GetHelloTipId(zu_sys::getsegmentrandom(1, 10), id);
    self->DisplayTip(id);
}

// Lays the bubble out in two passes: a measured text height sizes it roughly, the label is filled,
// and the label's own height then fixes the final size. The pic and icon come last because they
// are placed from that final box. The four widgets are used unchecked, which relies on InitState
// having verified them.
int32_t QVWorkoutStateIntro::DisplayTip(const char* id)
{
    WGExtensibleImage* b = m_pTipBubble;
    WGLabel* l = m_pBubbleLabel;
    WGImage* p = m_pBubblePic;
    WGImage* icon = m_pIconBubble;

    WGSoundVoice* voice = zu_singleton<WGSoundVoice>::getinstance();
    voice->PlaySoundStream(kQVIntroWelcomeSound);
    QVWorkout* w = GetWorkout();
    QVCoach* coach = w ? w->GetCoach() : nullptr;
    // Without a coach the voice still plays, with no mouth to drive.
    voice->PlayVoiceStream(id, coach ? coach->GetLipSynch() : nullptr);

    const float th = zu_singleton<WGFont>::getinstance()->GetHeightText(
        l->m_iFontIndex, zu_singleton<WGLocales>::getinstance()->GetUnicodeFromID(id), kQVIntroBubbleTextWidth);
    b->SetHeight(kQVIntroBubbleMargin + th);
    b->UpdateChildren();
    // Centred on a screen 256 units wide: a width of 150 gives X = 53.
    b->SetPosition(zu_vector3d((256.0f - b->GetWidth()) * 0.5f, kQVIntroBubbleBottom - b->GetHeight(),
                               qvIntroNear() + 5.0f));
    b->SetVisible(1);

    // Leaves room for the icon on the left: 150 - 25 - 19.2 = 105.8 of text width. It is set
    // before the text because the height read further down settles the bubble's size.
    l->SetDimension(b->GetWidth() - 25.0f - icon->GetWidth(), b->GetHeight() - 40.0f);
    l->SetPosition(zu_vector3d(b->GetX() + 0.5f * b->GetWidth() + icon->GetWidth(), b->GetY() + 20.0f,
                               b->GetZIndex() - 1.0f));
    l->SetTextFromID(id, 1, 0, -1.0f);
    l->SetVisible(1);

    // Y grows downwards, so a taller bubble starts higher and its bottom stays at 210. A label 30
    // high gives a bubble 50 high at Y 160, with the label at Y 170.
    b->SetHeight(kQVIntroBubbleMargin + l->GetHeight());
    b->SetY(kQVIntroBubbleBottom - b->GetHeight());
    l->SetY(b->GetY() + (b->GetHeight() - l->GetHeight()) * 0.5f);

    p->SetX(b->GetX() + b->GetWidth() - 17.6f - p->GetWidth());
    // The extra 1.0 makes the pic overlap the bubble's top edge, so no gap shows between them.
    p->SetY(b->GetY() - p->GetHeight() + 1.0f);
    p->SetZ(b->GetZIndex() - 1.0f);
    p->SetVisible(1);

    icon->SetPosition(zu_vector3d(b->GetX() + 10.0f, b->GetY() + 0.5f * b->GetHeight() - 0.5f * icon->GetHeight(),
                                  b->GetZIndex() - 1.0f));
    icon->SetVisible(1);
    return 1;
}

void QVWorkoutStateIntro::EndTimerWelcomeCallback(WGTimer*, void* user)
{
    auto* self = static_cast<QVWorkoutStateIntro*>(user);
    if (QVWorkout* w = self->GetWorkout()) {
        w->MoveCamera(qvIntroVector(kQVIntroReadyPos), qvIntroVector(kQVIntroReadyAngles));
        qvIntroPlay(w->GetCoach(), kQVIntroReadyAnim);
        if (!qvIntroDanceRoom()) {
            qvIntroPlay(w->GetCoachReflection(), kQVIntroReadyAnim);
            qvIntroPlay(w->GetTraineeReflection(), kQVIntroReadyAnim);
        }
        qvIntroPlay(w->GetTrainee(), kQVIntroReadyAnim);
    }
    qvIntroShow(self->m_pTipLabel, 0);
    // Arms the timer that has just fired, now with the last callback.
    self->RunTimer(self->m_pLeaveIntroTimer, kQVIntroLeaveTime, "LeaveIntroTimer", EndTimerLeaveIntroCallback);
}

void QVWorkoutStateIntro::EndTimerLeaveIntroCallback(WGTimer*, void* user)
{
    auto* self = static_cast<QVWorkoutStateIntro*>(user);
    qvIntroShow(self->m_pTipBubble, 0);
    qvIntroShow(self->m_pIconBubble, 0);
    qvIntroShow(self->m_pBubbleLabel, 0);
    qvIntroShow(self->m_pBubblePic, 0);
    // The state is still used after this call, which relies on the change being queued and not
    // carried out at once.
    if (QVStateMachine* machine = self->GetMachine()) machine->ChangeState(new QVWorkoutStateRun());
    if (QVWorkout* w = self->GetWorkout()) w->ShowWeights();
}
