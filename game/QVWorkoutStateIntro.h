// The first phase of a fitness workout. While the first exercise's
// animations load, a recommendation panel is shown over the room with the
// camera on the first key of the room's camera path; then the camera flies
// the path (40 keys a second of game time), the coach greets the player
// ("STAND_WELCOME" after the room's acting delay, "ACTING_SEEYOU" at the
// flight's end), a random welcome line ("TIP_HELLO0" + 01..10) is spoken in a
// speech bubble with the coach's mouth following the voice, everyone takes
// the starting pose under camera preset 4's framing, and the exercise run is
// queued. The phase has no input: it runs on three timers and the path.
//
// Phases, in game time:
//   recommendation  6.0 s, repeated by 6.0 s while animation loads are pending
//   flight          the path's keys / 40 s; the welcome gesture after the delay
//   welcome         3.0 s; the bubble 1.2 s in
//   get ready       2.5 s, then the run is queued
//
// The widgets belong to the screen; the timers, the camera driver and the
// path belong to the state.
//
// Decisions of this module:
// - InitState throws QVException naming the first widget the screen lacks
//   (the panel's "IntroLabel", "IntroBanner", "IntroIcon" from
//   "config/Screen/StateIntro", then the bubble's), rather than using a
//   missing one later.
// - A camera path without keys (the room's camera scene missing or empty)
//   leaves the camera where the workout put it during the recommendation;
//   the flight then ends on its first frame.
#pragma once
#include <cstdint>

#include "QVWorkoutState.h"

class QVWorkout;
class WGCamera;
class WGExtensibleImage;
class WGImage;
class WGLabel;
class WGTimer;
class WGWidget;
class zu_path;
class zu_scn3d;

class QVWorkoutStateIntro : public QVWorkoutState {
public:
    // The three timers, the path and the camera driver; acting delay 2.0 s,
    // camera travel on, no recommendation yet, the panel pointers null.
    QVWorkoutStateIntro();
    // The timers, the camera driver and the path (not the widgets), then
    // the base.
    ~QVWorkoutStateIntro() override;

    // The widgets of "config/Screen/StateIntro" and the bubble's four,
    // hidden; 0 when the widget file cannot be read.
    int32_t CreateButtons() override;

    void InitState() override;
    void UpdateState() override;
    void EndState() override;

    // Shows and speaks the line of the text id in the bubble (bottom edge at
    // 210, centred at 128, 20.0 taller than its label); 1.
    int32_t DisplayTip(const char* id);

    // Timer end callbacks; the user data is the state.
    static void EndTimerRecomandationCallback(WGTimer* timer, void* user);
    static void EndTimerActingCallback(WGTimer* timer, void* user);
    static void ShowWelcomeCallback(WGTimer* timer, void* user);
    static void EndTimerWelcomeCallback(WGTimer* timer, void* user);
    static void EndTimerLeaveIntroCallback(WGTimer* timer, void* user);

    // The welcome line's text id for n (1 to 10): "TIP_HELLO0" followed by
    // n on two digits. out holds at least kHelloIdSize chars.
    static constexpr int32_t kHelloIdSize = 16;
    static void GetHelloTipId(int32_t n, char* out);

    // The room's camera scene and acting delay (seconds); room ids 0 to 5,
    // null and 2.0 outside them.
    static const char* GetRoomCameraFile(int32_t room);
    static float GetRoomActingDelay(int32_t room);

    // Fields, in declared order.
    uint8_t m_bCameraTravel;
    float m_fActingDelay;
    int32_t m_bRecommendation;
    WGTimer* m_pLeaveIntroTimer;
    WGTimer* m_pActingTimer;
    WGTimer* m_pRecommendationTimer;
    WGCamera* m_pCamera;
    WGExtensibleImage* m_pTipBubble;
    WGImage* m_pIconBubble;
    WGImage* m_pBubblePic;
    WGLabel* m_pBubbleLabel;
    zu_path* m_pCameraPath;
    zu_scn3d* m_pCameraScene;
    float m_fTravelTime;
    WGWidget* m_pIntroLabel;
    WGWidget* m_pIntroBanner;
    WGWidget* m_pIntroIcon;

private:
    // Places the camera driver on path key k and writes it into the level.
    void SetCameraOnKey(int32_t k);
    // Inits, resets and starts a timer of the state.
    void RunTimer(WGTimer* timer, float seconds, const char* name, void (*end)(WGTimer*, void*));
};
