// WGApp: the framework's application. The game derives its application from
// it; main makes one, shows the start-up screens through it and then calls
// LaunchMiniGame again and again. Each call builds one mini game through
// CreateMiniGame, loads, installs and starts it, runs its frames until the
// level asks to stop, and tears it down.
//
// The application owns the list of every live timer (WGTimer adds and removes
// itself), the game speed that scales the frame time seen by timers, screens,
// effects and the level, the order of the per-frame work of every framework
// service and the creation and deletion order of the services kept for the
// program's life (WGInput, WGObjectFactory, WGCallbackFactory,
// WGLoadingScreen, WGLocales, WGWiiError, WGScreenManager) and of those kept
// for one mini game (WGFont, WGDebug, WGCursor, WGSoundManager,
// WGEffectManager, WGSoundVoice: AfterGameInstall, AfterGameUninstall).
//
// The frame clock: Update clears the engine's forced frame time, so that
// zu_sys::gettimer reports the last frame's real length (the host's virtual
// clock in tests), and forces game speed x that length when the speed is not
// 1.0.
//
// The global allocation operators (zeroed memory from the debug allocator
// tagged "WGApp", 47) are not defined here: only the game's program replaces
// them (game/QVGlobalNew.cpp); framework classes take the same memory through
// WGAlloc.
#pragma once
#include <cstdint>

#include "WGAlloc.h"
#include "zu_string.h"
#include "zu_xarray.h"

class WGTimer;

// The driver's extension option that permits the HOME menu (0 forbidden).
inline constexpr int32_t kWGOptionHomeMenu = 67;
// The renderer flag word the kernel installs the 3D renderer with.
inline constexpr int32_t kWGRendererFlags = 592;

class WGApp : public WGAlloc {
public:
    WGApp();

    // Pure: builds a mini game, which registers itself as g_pMiniGame.
    virtual void CreateMiniGame() = 0;
    // Hook after a mini game's Load; nothing here.
    virtual void AfterGameLoad();
    // Called by WGMiniGame::Install: makes the per-mini-game services.
    virtual void AfterGameInstall();
    // After a mini game's deletion: deletes the per-mini-game services and
    // releases every sprite set.
    virtual void AfterGameUninstall();
    // Builds, runs and destroys one mini game.
    virtual void LaunchMiniGame();
    // The framework's per-frame work.
    virtual void Update();
    // The mini game, the debug text, then the screens and the cursor.
    virtual void Render();
    virtual void StartManage();
    virtual void EndManage();
    // The level's flush: -1 while the level goes on.
    virtual int32_t Flush();

    // No virtual destructor: the game deletes its application by its own
    // type.
    ~WGApp();

    // The start-up reminder screen, until it ends (main passes 0).
    void NintendoRecommandations(int32_t twoPictures);
    // The start-up videos of "config/Movies.cfg".
    void PlayVideos();
    void ChangeSpeed(float speed);
    void LoadAllFromBase(int32_t on);

    // Read by the timers, the sounds, the widgets and the game.
    float GetGameSpeed() const { return m_fGameSpeed; }
    float GetAnimationTimeFactor() const { return m_fAnimationTimeFactor; }
    int32_t IsLoadAllFromBase() const { return m_bLoadAllFromBase; }
    zu_string& GetLanguageCode() { return m_sLanguageCode; }
    void SetLanguageCode(const char* code) { m_sLanguageCode = code; }
    // The timer list: every live timer in creation order. A timer adds
    // itself when made and removes every entry equal to it when deleted.
    zu_xarraytemplate<WGTimer*>* GetTimerList() { return m_pTimerList; }
    void AddTimer(WGTimer* timer);
    void RemoveTimer(WGTimer* timer);

    // Fields, in declared order.
    zu_xarraytemplate<WGTimer*>* m_pTimerList;
    float m_fGameSpeed;
    float m_fAnimationTimeFactor;
    zu_string m_sLanguageCode;
    WGTimer* m_pFPSTimer;
    int32_t m_iFPS;
    int32_t m_iFrameCounter;
    int32_t m_bShowFPS;
    int32_t m_bLoadAllFromBase;

    // Installs the 3D renderer, the keyboard and sound as the constructor
    // and PlayVideos do.
    static void InstallEngineServices();
};

// The one application: set by the constructor, cleared by the destructor.
extern WGApp* g_pApp;

// Registers the framework's eight widget classes with the object factory, in
// the order screen files may rely on (the application's constructor does).
void WGApp_RegisterWidgetClasses();

// Back to the program-start value (g_pApp null).
void WGApp_ResetStatics();
