/*
 * Ties the framework to the floors below it through two constant tables. WGFramework_link hands
 * down a module row, whose reset deletes the singletons and then restores the statics, and a
 * context table whose functions look up the application and the mini game at each call. The file
 * also keeps the one log callback, which WGFramework_log feeds and the reset removes.
 */
#include "WGFramework.h"

#include "WGApp.h"
#include "WGContext.h"
#include "WGCursor.h"
#include "WGDate.h"
#include "WGEffectManager.h"
#include "WGEntity.h"
#include "WGExclusiveButton.h"
#include "WGInput.h"
#include "WGKeyboard.h"
#include "WGLoadingScreen.h"
#include "WGLocales.h"
#include "WGMiniGame.h"
#include "WGTimer.h"
#include "WGUtils.h"
#include "WGWiiError.h"
#include "WGWidget.h"
#include "zu_floors.h"
#include "zu_singleton.h"

namespace {

// The callback and its user pointer are set and cleared as a pair; a null callback means events
// are dropped.
WGFrameworkLog s_log = nullptr;
void* s_logUser = nullptr;

// Every class's statics back to their program-start values. The helpers'
// classes add their WG<Class>_ResetStatics here as they come.
void resetstatics()
{
    // Puts g_pMiniGame and g_pCurrentBase to null and the count to -1 without deleting what they
    // pointed to, so a mini game has to be deleted before the reset.
    WGMiniGame_ResetStatics();
    WGEntity_ResetStatics();
    WGEffectManager_ResetStatics();
    WGCursor_ResetStatics();
    WGDate_ResetStatics();
    WGInput_ResetStatics();
    WGLocales_ResetStatics();
    WGTimer_ResetStatics();
    WGUtils_ResetStatics();
    WGWiiError_ResetStatics();
    WGWidget_ResetStatics();
    WGKeyboard_ResetStatics();
    WGExclusiveButton_ResetStatics();
    // Likewise only nulls g_pApp; the application itself is not a singleton and stays its maker's
    // to delete.
    WGApp_ResetStatics();
    s_log = nullptr;
    s_logUser = nullptr;
}

const zu_tmodule kFrameworkRow = {
    "zu_framework", zu_floor::kFramework, nullptr, nullptr, nullptr, WGFramework_reset, nullptr,
};

// What the lower floors read of the application and the current mini game
// (WGContext.h): each row reads the globals when called and answers as the
// context's own default without them.
constexpr WGContextImports kContext = {
    .hasapp = [] { return int32_t(g_pApp != nullptr); },
    .gamespeed = [] { return g_pApp ? g_pApp->GetGameSpeed() : 1.0f; },
    .animationtimefactor = [] { return g_pApp ? g_pApp->GetAnimationTimeFactor() : 1.0f; },
    .loadallfrombase = [] { return g_pApp ? g_pApp->IsLoadAllFromBase() : 0; },
    .addtimer =
        [](WGTimer* timer) {
            // WGApp's constructor sets g_pApp before it makes its frame-rate timer, so that timer
            // is listed too. A timer made with no application joins no list, and WGApp::Update
            // does not reach it.
            if (g_pApp) g_pApp->AddTimer(timer);
        },
    .removetimer =
        [](WGTimer* timer) {
            if (g_pApp) g_pApp->RemoveTimer(timer);
        },
    .setlanguagecode =
        [](const char* code) {
            if (g_pApp) g_pApp->SetLanguageCode(code);
        },
    .level = []() -> zu_base* { return g_pMiniGame ? g_pMiniGame->m_pBase : nullptr; },
    .currentbase = [] { return g_pCurrentBase; },
    .materialindex = [](const char* name) { return g_pMiniGame ? g_pMiniGame->GetMaterialIndex(name) : 0; },
    .directory = []() -> const char* { return g_pMiniGame ? g_pMiniGame->m_sDirectory.getstrbuffer() : nullptr; },
    .debugview = [] { return g_pMiniGame ? g_pMiniGame->m_bDebugView : 0; },
    .cameraangle = []() -> const int32_t* { return g_pMiniGame ? g_pMiniGame->m_iCameraAngle : nullptr; },
    .setcamera =
        [](const zu_vector3d& position, const int32_t* angle) {
            // Writes the mini game's fields, not the level; WGMiniGame::Update passes them on at
            // its next call. The angle must point to three integers.
            if (!g_pMiniGame) return;
            g_pMiniGame->m_vCameraPosition = position;
            for (int32_t i = 0; i < 3; ++i) g_pMiniGame->m_iCameraAngle[i] = angle[i];
        },
    .lighting =
        [](int32_t* dynamicLightType, int32_t* red, int32_t* green, int32_t* blue) {
            // On 0 the four outputs are left untouched, so the caller needs its own values ready.
            if (!g_pMiniGame) return 0;
            *dynamicLightType = g_pMiniGame->m_iDynamicLightType;
            *red = g_pMiniGame->m_iAmbiantRed;
            *green = g_pMiniGame->m_iAmbiantGreen;
            *blue = g_pMiniGame->m_iAmbiantBlue;
            return 1;
        },
    .entitylist =
        []() -> zu_xarraytemplate<WGEntity*>* { return g_pMiniGame ? g_pMiniGame->m_pEntityList : nullptr; },
    .shadowmanager = []() -> WGShadowManager* { return g_pMiniGame ? &g_pMiniGame->m_oShadowManager : nullptr; },
    // The loading screen and the error screens, when the application has made
    // them.
    .progress =
        [](const char* line) {
            // Asks for an existing instance only, so a progress line from a lower floor cannot
            // create the loading screen before the application does or after it is gone.
            if (WGLoadingScreen* loading = zu_singleton<WGLoadingScreen>::getinstanceifexists()) loading->Draw(line);
        },
    .languageloaded =
        [] {
            if (WGWiiError* error = zu_singleton<WGWiiError>::getinstanceifexists()) error->SetDefaultMessages();
        },
};

}  // namespace

const zu_tmodule* WGFramework_getmodule() { return &kFrameworkRow; }

void WGFramework_reset()
{
    // Deletion comes first so that destructors still find the globals they may read; with the
    // statics cleared earlier, g_pApp and g_pMiniGame would already be null for them.
    zu_singleton_deleteall();
    resetstatics();
}

void WGFramework_link()
{
    // Both tables are constants with static storage, so the lower floors can keep the pointers for
    // the program's life.
    zu_modules_setupperrows(&kFrameworkRow, 1);
    WGContext_setimports(&kContext);
}

void WGFramework_setlog(WGFrameworkLog log, void* user)
{
    s_log = log;
    s_logUser = user;
}

void WGFramework_log(const char* kind, const char* text)
{
    // A null kind or text reaches the callback as "", so the callback needs no null check of its
    // own.
    if (s_log) s_log(kind ? kind : "", text ? text : "", s_logUser);
}
