#include "WGApp.h"

#include "WGButton.h"
#include "WGCallbackFactory.h"
#include "WGCursor.h"
#include "WGDebug.h"
#include "WGEffectManager.h"
#include "WGExclusiveButton.h"
#include "WGExtensibleImage.h"
#include "WGFont.h"
#include "WGFramework.h"
#include "WGImage.h"
#include "WGInput.h"
#include "WGKeyboard.h"
#include "WGLabel.h"
#include "WGLaunchScreen.h"
#include "WGLoadingScreen.h"
#include "WGLocales.h"
#include "WGMiniGame.h"
#include "WGMoviePlayer.h"
#include "WGObjectFactory.h"
#include "WGScreen.h"
#include "WGScreenManager.h"
#include "WGSliderButton.h"
#include "WGSoundManager.h"
#include "WGSoundVoice.h"
#include "WGSpriteSetManager.h"
#include "WGTimer.h"
#include "WGWiiError.h"
#include "zu_base_facade.h"
#include "zu_driver.h"
#include "zu_eng3d.h"
#include "zu_field.h"
#include "zu_kestrune.h"
#include "zu_keyboard.h"
#include "zu_material3d.h"
#include "zu_profile.h"
#include "zu_singleton.h"
#include "zu_sound_facade.h"
#include "zu_sys.h"

WGApp* g_pApp = nullptr;

void WGApp_RegisterWidgetClasses()
{
    WGObjectFactory* factory = zu_singleton<WGObjectFactory>::getinstance();
    factory->RegisterObject<WGWidget>("WGWidget");
    factory->RegisterObject<WGButton>("WGButton");
    factory->RegisterObject<WGImage>("WGImage");
    factory->RegisterObject<WGLabel>("WGLabel");
    factory->RegisterObject<WGExtensibleImage>("WGExtensibleImage");
    factory->RegisterObject<WGSliderButton>("WGSliderButton");
    factory->RegisterObject<WGKeyboard>("WGKeyboard");  // the widget's description
    factory->RegisterObject<WGExclusiveButton>("WGExclusiveButton");
}

void WGApp_ResetStatics() { g_pApp = nullptr; }

namespace {

// The start-up screen takes a press only inside this window of its timer.
constexpr float kLaunchPressFrom = 1.5f;
constexpr float kLaunchPressUntil = 20.5f;

// The buttons that move the start-up screen on, in the order they are tested.
constexpr int32_t kLaunchButtons[] = {82, 83, 89, 90, 87, 88, 85, 84, 91, 92, 93, 94};

// The texture-directory masks 0 to 7 the application sets.
constexpr int32_t kTextureMasks[8] = {0, 1, 0, 1, 1, 0, 0, 1};

void appSetHomeMenu(int32_t allowed) { zu_driver::extsetint(kWGOptionHomeMenu, allowed); }

template <class T>
void deleteService()
{
    zu_singleton<T>::deleteinstance();
}

}  // namespace

void WGApp::InstallEngineServices()
{
    zu_kestrune::installeng3d(kWGRendererFlags);
    zu_keyboard::install();
    zu_sound::init();
    zu_sound::setcachesize(8);
    zu_sound::setstreamblocksize(4096);
}

WGApp::WGApp()
    : m_pTimerList(nullptr), m_fGameSpeed(1.0f), m_fAnimationTimeFactor(1.0f), m_pFPSTimer(nullptr), m_iFPS(0),
      m_iFrameCounter(0), m_bShowFPS(0), m_bLoadAllFromBase(0)
{
    // 1. The application, its speed and its (empty) timer list.
    g_pApp = this;
    m_pTimerList = new zu_xarraytemplate<WGTimer*>();

    // 2. Input and the factories, with the framework's widget classes in
    // the order screen files may rely on.
    zu_singleton<WGInput>::getinstance();
    WGApp_RegisterWidgetClasses();
    zu_singleton<WGCallbackFactory>::getinstance();

    // 3. The engine's set-up, allocated from the driver's heap.
    {
        const WGDriverHeapScope driverHeap;
        zu_sys::setdebugmode(0);
        zu_profile::disable();
        zu_material3d::setcachedtexturedirectory("textures_wii");
        zu_material3d::setcachedtexturedirectorymipmap(0);
        for (int32_t i = 0; i < 8; ++i) zu_material3d::setcachedtexturedirectorymask(i, kTextureMasks[i]);
        if (zu_field* system = zu_sys::getfield()) system->setnamedkeyint("render_highquality", 0);
        zu_eng3d::setbackgroundcolor(100, 100, 100);
        // The fast timer is deterministic on the virtual clock; --seed fixes it
        // on the real one.
        zu_sys::initrandom(zu_driver_getseed(zu_driver::getfasttimer()));
    }

    // 4. Loading screen, texts, error screen.
    zu_singleton<WGLoadingScreen>::getinstance();
    if (WGLocales* locales = zu_singleton<WGLocales>::getinstance()) locales->SetDefaultLanguage();
    zu_singleton<WGWiiError>::getinstance();

    // 5. The frame-rate timer.
    m_pFPSTimer = new WGTimer();
    m_pFPSTimer->Init(1.0f, 0, 0, const_cast<char*>(""), 0, nullptr, nullptr, nullptr, nullptr);
    m_pFPSTimer->Start();
    m_pFPSTimer->SetName(const_cast<char*>("FPSTimer"));

    // 6. The screens.
    zu_singleton<WGScreenManager>::getinstance();

    // 7. Renderer, keyboard, sound.
    InstallEngineServices();
}

WGApp::~WGApp()
{
    zu_sound::reset();
    zu_keyboard::uninstall();
    if (zu_eng3d::isinstalled()) zu_kestrune::uninstalleng3d();
    deleteService<WGScreenManager>();
    deleteService<WGLocales>();
    deleteService<WGLoadingScreen>();
    deleteService<WGObjectFactory>();
    deleteService<WGInput>();
    deleteService<WGCallbackFactory>();
    delete m_pFPSTimer;
    m_pFPSTimer = nullptr;
    if (m_pTimerList) m_pTimerList->free();
    m_pTimerList = nullptr;
    if (g_pApp == this) g_pApp = nullptr;
    deleteService<WGWiiError>();
}

void WGApp::AfterGameLoad() {}

void WGApp::AfterGameInstall()
{
    zu_singleton<WGFont>::getinstance();
    zu_singleton<WGDebug>::getinstance();
    zu_singleton<WGCursor>::getinstance();
    zu_singleton<WGSoundManager>::getinstance();
    zu_singleton<WGEffectManager>::getinstance();
    zu_singleton<WGSoundVoice>::getinstance();
}

void WGApp::AfterGameUninstall()
{
    deleteService<WGSoundVoice>();
    deleteService<WGEffectManager>();
    deleteService<WGSoundManager>();
    deleteService<WGCursor>();
    deleteService<WGFont>();
    deleteService<WGDebug>();
    zu_singleton<WGSpriteSetManager>::getinstance()->ReleaseSpriteSets();
}

void WGApp::LaunchMiniGame()
{
    WGLoadingScreen* loading = zu_singleton<WGLoadingScreen>::getinstance();
    loading->Start();
    // An exception that leaves the run (the game's own, thrown by a callback
    // of a frame's walks) takes the mini game down as its end would, so that
    // neither its level nor the services made for it outlive it, then goes on.
    try {
        CreateMiniGame();
        if (g_pMiniGame) {
            g_pMiniGame->Load();
            AfterGameLoad();
            g_pMiniGame->Install();
        }
        // A mini game that did not come (or went in its install) runs nothing;
        // the loading screen still stops, so the next call starts it afresh.
        if (!g_pMiniGame) {
            loading->Stop();
            return;
        }
        g_pMiniGame->Start();
        WGScreenManager* screens = zu_singleton<WGScreenManager>::getinstance();
        if (screens->m_pCurrentScreen) screens->m_pCurrentScreen->Display();
        loading->Stop();

        // One frame per pass; the level's flush ends it and says whether to go on.
        for (;;) {
            WGMiniGame* game = g_pMiniGame;
            if (!game) break;
            if (zu_singleton<WGInput>::getinstance()->GetButtonState(0, 85) == 1) {
                if (game->m_bPaused == 1)
                    game->DisplayPause(0);
                else if (game->IsGameFinished() == 0)
                    game->DisplayPause(1);
            }
            if (game->m_bPaused == 0) game->Update();
            Update();
            StartManage();
            Render();
            EndManage();
            const int32_t flushed = Flush();
            // A watcher of the run (the main job's frame dumps) learns that the
            // mini game's frame is presented.
            WGFramework_log("frame", "presented");
            // The host's request to end the program (its input timeline's quit)
            // ends the mini game as its level's quit would.
            if (flushed != -1 || zu_driver_isquitrequested()) break;
        }
    } catch (...) {
        loading->Stop();
        if (WGMiniGame* game = g_pMiniGame) {
            game->Uninstall();
            delete game;
        }
        AfterGameUninstall();
        throw;
    }

    zu_singleton<WGInput>::getinstance()->Update();
    if (WGMiniGame* game = g_pMiniGame) {
        game->Uninstall();
        delete game;
    }
    AfterGameUninstall();
}

void WGApp::Update()
{
    // 1. Every timer, by index: a timer's callback may add or remove timers.
    for (int32_t i = 0; m_pTimerList && i < m_pTimerList->getnbcell(); ++i)
        if (WGTimer** t = (*m_pTimerList)[i]; t && *t) (*t)->Update();
    // 2. The named sounds.
    if (WGSoundManager* sounds = zu_singleton<WGSoundManager>::getinstanceifexists()) sounds->Update();
    // 3. The last frame's real length, then the remotes.
    zu_sys::forcetimer(0.0f);
    zu_singleton<WGInput>::getinstance()->Update();
    // 4. The scaled frame time for the rest of the frame.
    if (m_fGameSpeed != 1.0f) zu_sys::forcetimer(m_fGameSpeed * static_cast<float>(zu_sys::gettimer()));
    // 5. Screens.
    WGScreenManager* screens = zu_singleton<WGScreenManager>::getinstance();
    screens->UpdateGUIInput();
    screens->Update();
    // 6. Effects.
    if (WGEffectManager* effects = zu_singleton<WGEffectManager>::getinstanceifexists()) effects->Update();
    // 7. The frame rate.
    if (m_bShowFPS == 1) {
        ++m_iFrameCounter;
        if (m_pFPSTimer && m_pFPSTimer->GetRemainingTime() <= 0.0f) {
            m_iFPS = m_iFrameCounter;
            m_iFrameCounter = 0;
            m_pFPSTimer->Restart();
        }
        if (WGDebug* debug = zu_singleton<WGDebug>::getinstanceifexists())
            debug->Print(const_cast<char*>("%d FPS"), m_iFPS);
    }
    // 8. Steps 3 and 4 again (the clear only): the level sees the scaled time.
    zu_sys::forcetimer(0.0f);
    if (m_fGameSpeed != 1.0f) zu_sys::forcetimer(m_fGameSpeed * static_cast<float>(zu_sys::gettimer()));
    // 9. The streamed voices.
    if (WGSoundVoice* voices = zu_singleton<WGSoundVoice>::getinstanceifexists()) voices->Update();
}

void WGApp::Render()
{
    if (g_pMiniGame) g_pMiniGame->Render();
    if (WGDebug* debug = zu_singleton<WGDebug>::getinstanceifexists()) debug->Update();
    zu_singleton<WGScreenManager>::getinstance()->Render();
}

void WGApp::StartManage()
{
    if (g_pMiniGame && g_pMiniGame->m_pBase) g_pMiniGame->m_pBase->startmanage();
}

void WGApp::EndManage()
{
    if (g_pMiniGame && g_pMiniGame->m_pBase) g_pMiniGame->m_pBase->endmanage();
}

int32_t WGApp::Flush()
{
    if (!g_pMiniGame || !g_pMiniGame->m_pBase) return 0;
    return g_pMiniGame->m_pBase->flush();
}

void WGApp::NintendoRecommandations(int32_t twoPictures)
{
    appSetHomeMenu(0);
    WGLaunchScreen* launch = new WGLaunchScreen();
    launch->LoadBackgrounds("640x480", twoPictures);
    launch->CreateAndStartTimer();
    WGInput* input = zu_singleton<WGInput>::getinstance();
    for (;;) {
        input->Update();
        for (int32_t button : kLaunchButtons) {
            if (input->GetButtonState(0, button) != 3) continue;
            const float elapsed = launch->GetLaunchTimer() ? launch->GetLaunchTimer()->GetElapsedTime() : 0.0f;
            if (elapsed > kLaunchPressFrom && elapsed < kLaunchPressUntil) launch->ButtonPressed();
            break;
        }
        if (launch->Update() != 0) break;
    }
    appSetHomeMenu(1);
    delete launch;
}

void WGApp::PlayVideos()
{
    appSetHomeMenu(0);
    zu_sound::reset();
    zu_keyboard::uninstall();
    zu_kestrune::uninstalleng3d();
    WGMoviePlayer* player = new WGMoviePlayer();
    player->PlayMoviesFromCFG("config/Movies.cfg");
    delete player;
    InstallEngineServices();
    appSetHomeMenu(1);
}

void WGApp::ChangeSpeed(float speed) { m_fGameSpeed = speed; }

void WGApp::LoadAllFromBase(int32_t on) { m_bLoadAllFromBase = on; }

void WGApp::AddTimer(WGTimer* timer)
{
    if (m_pTimerList && timer) m_pTimerList->add(timer);
}

void WGApp::RemoveTimer(WGTimer* timer)
{
    if (!m_pTimerList) return;
    for (int32_t i = m_pTimerList->getnbcell() - 1; i >= 0; --i)
        if (WGTimer** t = (*m_pTimerList)[i]; t && *t == timer) m_pTimerList->remove(i);
}
