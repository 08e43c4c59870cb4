// The workout scene from arbitrary players, rooms, modes and frame times.
// The input fills the player's profile (as the profile screens leave it in
// the named values, read back by LoadFromCookie: sex, avatar, kit, age,
// height, weight, sports, goal), the guest's sex, the training music, the
// random seed (the guest's picks), the room and the mode word; then the
// application builds the workout as its loop does (CreateMiniGame, Load,
// Install, Start) over the game's disc, drawn on the recording back end,
// and runs up to 300 frames of the intro, each of a time the input gives
// (cycled), until the intro queues the run; then the workout is taken down
// (Uninstall, the application's clean-up). A dance's set-up (mode word 2)
// runs the same intro in place of the dance its start queued: the dance
// has its own target (fuzz_dancechore).
//
// The game's exception (a character the player's sex or avatar cannot
// make, a missing widget) ends the input as it ends the main loop: the
// workout taken down as the application's launch takes it down. Anything
// else must come back, and these must hold, else the process stops:
//   - the coach and the trainee exist once loaded; the reflections exist in
//     a fitness workout outside the Dance room and only there, the guest in
//     a dance and only there;
//   - the trainee's kit (and the guest's) stays 1 to 6, the guest's never
//     the player's; in a fitness workout the trainee is mirrored (its
//     matrix's first element -1.0);
//   - the intro's phases (recommendation, flight, welcome, the starting
//     pose) come in this order, and the recommendation lasts at least its
//     6.0 s of game time;
//   - the camera preset stays -1 to 8.
// The harness then checks that the engine holds what it held before.
//
// A frame is the application's loop pass (the workout's update, the
// application's, the level's management round the drawing, the flush). The
// frame's time is forced before the workout's update and again after the
// application's, which clears it to read the driver's frame length: the
// driver is not started here, so the level and the voices see the input's
// time as the driver's.
//
// Input: byte 0 the mode (bit 0: dance), byte 1 the room (modulo 6),
// byte 2 the random seed, byte 3 the guest's sex (bit 0), then tagged
// values (zu_fuzzseeds.h): sex, avatar, kit, age, height, weight, sports,
// goal, training music; then the frame times in milliseconds, one byte each,
// cycled (none: 16 ms). An input shorter than the fixed bytes and one byte
// for each tagged value runs nothing.
// Seeds: a man in the Beach on 16 ms frames with long ones between (the
// intro runs to the run's queueing), a woman in the Dance room, a dance for
// a woman and a female guest.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "QVApplication.h"
#include "QVCookieManager.h"
#include "QVException.h"
#include "QVGame.h"
#include "QVProfile.h"
#include "QVProfileManager.h"
#include "QVSportsRoomManager.h"
#include "QVTrainee.h"
#include "QVWorkout.h"
#include "QVWorkoutStateIntro.h"
#include "WGFramework.h"
#include "WGLocales.h"
#include "WGMiniGame.h"
#include "WGScreen.h"
#include "WGScreenManager.h"
#include "WGTimer.h"
#include "host/host_config.h"
#include "host/host_disc.h"
#include "kestrune_locales.h"
#include "zu_actor_facade.h"
#include "zu_eng3d.h"
#include "zu_file.h"
#include "zu_filechunck.h"
#include "zu_font.h"
#include "zu_fuzzseeds.h"
#include "zu_particle.h"
#include "zu_render.h"
#include "zu_screen.h"
#include "zu_singleton.h"
#include "zu_sys.h"
#include "zu_testrecord3d.h"

namespace {

constexpr const char* kTarget = "fuzz_qvworkout";
constexpr int32_t kFrames = 300;
constexpr size_t kFixed = 4;
constexpr size_t kTagged = 9;  // the profile's eight values and the music
constexpr size_t kMaxFrameTimes = 512;
constexpr uint8_t kDefaultFrameMs = 16;
constexpr float kRecommendationMs = 6000.0f;

constexpr int32_t kSpecials[] = {0, 1, 2, 3, 5, 6, 7, -1, 255, 256, INT32_MIN, INT32_MAX};
constexpr size_t kSpecialCount = sizeof kSpecials / sizeof kSpecials[0];

// The profile's named values, in the input's order.
constexpr const char* kProfileKeys[] = {"Sex", "Avatar", "Clothes", "Age", "Height", "Weight", "Sports", "Goal"};

void require(bool ok, const char* what) { zu_fuzz_require(ok, kTarget, what); }

// The disc the build authors (a fuzzing run may name another in
// ZU_FUZZ_DISC), the recording back end, the game's row, English texts.
void begin()
{
    QVGame_link();
    zu_fuzz_ownroot(host::kFlashRoot);
    host::Config c = host::config();
    const char* disc = std::getenv("ZU_FUZZ_DISC");
    c.discRoot = disc && disc[0] ? disc : ZU_DISC_DIR;
    host::setConfig(c);
    host::setRootPath(host::kDiscRoot, c.discRoot);
    zu_testrecord3d_setup(64, 48, ZU_ENG3D_CLIP, 90);
    zu_testrecord3d_keep();
    zu_font_install();
    WGLocales::AddLanguage(LANGUAGE_EN, "EN", const_cast<uint8_t*>(locales_EN), locales_EN_size, 1);
    WGLocales* locales = zu_singleton<WGLocales>::getinstance();
    locales->SetLanguage(LANGUAGE_EN);
    locales->SetDefaultSoundLanguage(LANGUAGE_EN);
}

void end()
{
    zu_singleton<WGScreenManager>::getinstance()->DeleteAllScreens();
    QVGame_reset();
    WGFramework_reset();
    zu_singleton_deleteall();
    zu_font_uninstall();
    zu_sys::forcetimer(0.0f);
    zu_particle_reset();
    zu_eng3d_uninstall();
    zu_eng3d_reset();
    zu_render_reset();
    zu_screen_reset();
    zu_testrecord3d_clear();
    zu_filechunck_reset();
    zu_file_reset();
}

// The player in slot 0 as the profile screens leave it, the guest's sex and
// the training music.
void player(ZuFuzzBytes& in, int32_t guestSex)
{
    QVCookieManager* cookies = zu_singleton<QVCookieManager>::getinstance();
    cookies->SetPropertyUnicode("Name", u"FUZZ");
    for (const char* key : kProfileKeys) cookies->SetPropertyInt(key, in.tagged(kSpecials, kSpecialCount));
    cookies->SetPropertyInt("SexGuest", guestSex);
    cookies->SetPropertyInt("Music", in.tagged(kSpecials, kSpecialCount));
    QVProfileManager* profiles = zu_singleton<QVProfileManager>::getinstance();
    profiles->SetCurrentProfile(0);
    QVProfile* profile = profiles->GetCurrentProfile();
    profile->LoadFromCookie();
    profile->SetIsUsed(1);
}

// The scene as the mode and the room make it (see above).
void scene(QVWorkout* w, bool dance, int32_t room)
{
    require(w->GetCoach() && w->GetTrainee(), "coach or trainee missing");
    const bool reflections = !dance && room != SPORTS_ROOM_DANCE;
    require((w->GetCoachReflection() != nullptr) == reflections, "coach's reflection");
    require((w->GetTraineeReflection() != nullptr) == reflections, "trainee's reflection");
    require((w->Get2ndTrainee() != nullptr) == dance, "guest");
    const int32_t kit = w->GetTrainee()->m_iKit;
    require(kit >= 1 && kit <= 6, "trainee's kit");
    if (QVTrainee* guest = w->Get2ndTrainee()) {
        require(guest->m_iKit >= 1 && guest->m_iKit <= 6, "guest's kit");
        require(guest->m_iKit != kit, "guest wears the player's kit");
    }
    if (!dance) {
        zu_actor* actor = w->GetTrainee()->m_pActor;
        zu_tmatrix* m = actor ? actor->getcustommatrix() : nullptr;
        require(m && m->m[0] == -1.0f, "trainee not mirrored");
    }
}

// The intro's phase: 0 the recommendation, 1 the flight, 2 the welcome, 3
// the starting pose; -1 when the intro is no longer the current state.
int32_t phase(QVWorkout* w)
{
    auto* intro = dynamic_cast<QVWorkoutStateIntro*>(w->GetCurrentState());
    if (!intro) return -1;
    if (intro->m_bRecommendation) return 0;
    if (intro->m_bCameraTravel) return 1;
    return intro->m_pLeaveIntroTimer->m_pEndCallback == &QVWorkoutStateIntro::EndTimerLeaveIntroCallback ? 3 : 2;
}

// The intro's frames until it queues the run (see above).
void frames(QVApplication* app, QVWorkout* w, const uint8_t* times, size_t count)
{
    int32_t last = 0;
    float recommendation = 0.0f;
    bool inRecommendation = true;
    for (int32_t f = 0; f < kFrames; ++f) {
        if (f > 0 && w->GetPendingState()) break;  // the run is queued
        const float ms = float(count ? times[size_t(f) % count] : kDefaultFrameMs);
        zu_sys::forcetimer(ms);
        if (w->m_bPaused == 0) w->Update();
        app->Update();
        zu_sys::forcetimer(ms);
        app->StartManage();
        app->Render();
        app->EndManage();
        app->Flush();
        const int32_t p = phase(w);
        require(p >= 0, "the intro is not the current state");
        require(p >= last, "intro phases out of order");
        if (inRecommendation) recommendation += ms;
        if (p > 0 && inRecommendation) {
            require(recommendation >= kRecommendationMs - 10.0f, "recommendation shorter than 6.0 s");
            inRecommendation = false;
        }
        last = p;
        require(w->GetCurrentCam() >= -1 && w->GetCurrentCam() < QVWorkout::kCamPresets, "camera preset");
    }
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    if (size < kFixed + kTagged) return 0;
    ZuFuzzBytes in(data, size);
    const bool dance = in.next() & 1;
    const int32_t room = in.next() % 6;
    const int32_t seed = in.next();
    const int32_t guestSex = in.next() & 1;

    begin();
    zu_sys_initrandom(seed);
    QVApplication* app = zu_singleton<QVApplication>::getinstance();
    player(in, guestSex);
    // What follows the tagged values is the frame times.
    std::vector<uint8_t> times;
    while (!in.done() && times.size() < kMaxFrameTimes) times.push_back(in.next());

    app->m_iMode = dance ? QV_MODE_DANCE : QV_MODE_FITNESS;
    zu_singleton<QVSportsRoomManager>::getinstance()->SetCurrentSportsRoom(eSportsRooms(room));
    try {
        app->CreateMiniGame();
        auto* w = dynamic_cast<QVWorkout*>(g_pMiniGame);
        require(w != nullptr, "no workout built");
        w->Load();
        app->AfterGameLoad();
        w->Install();
        scene(w, dance, room);
        w->Start();
        if (dance) w->ChangeState(new QVWorkoutStateIntro());
        if (WGScreen* screen = zu_singleton<WGScreenManager>::getinstance()->m_pCurrentScreen) screen->Display();
        frames(app, w, times.data(), times.size());
    } catch (const QVException&) {
        // The run would end here.
    }
    if (WGMiniGame* game = g_pMiniGame) {
        game->Uninstall();
        delete game;
    }
    app->AfterGameUninstall();
    require(g_pMiniGame == nullptr, "the workout outlived its take-down");
    end();
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    struct Seed {
        bool dance;
        int32_t room, seed, guestSex;
        int32_t profile[8];  // sex, avatar, kit, age, height, weight, sports, goal
        int32_t music;
        std::vector<uint8_t> times;
    };
    const Seed rows[] = {
        {false, SPORTS_ROOM_BEACH, 7, 0, {0, 0, 2, 25, 175, 70, 2, 0}, 0, {16, 16, 16, 250}},
        {false, SPORTS_ROOM_DANCE, 3, 0, {1, 2, 6, 40, 165, 60, 0, 1}, -1, {100, 33}},
        {true, SPORTS_ROOM_DANCE, 11, 1, {1, 1, 4, 30, 170, 60, 1, 2}, 1, {40}},
    };
    for (const Seed& r : rows) {
        ZuFuzzTagWriter w;
        w.byte(r.dance ? 1 : 0);
        w.byte(r.room);
        w.byte(r.seed);
        w.byte(r.guestSex);
        for (int32_t v : r.profile) w.integer(v);
        w.integer(r.music);
        for (uint8_t t : r.times) w.byte(t);
        seeds.push_back(w.out);
    }
}
