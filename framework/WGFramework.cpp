/*
 * Registers the framework as a module row, resets its global state and forwards log messages to a
 * callback. WGFramework_link hands over the row, whose reset entry is WGFramework_reset.
 */
#include "WGFramework.h"

#include "WGApp.h"
#include "WGCursor.h"
#include "WGDate.h"
#include "WGEffectManager.h"
#include "WGEntity.h"
#include "WGExclusiveButton.h"
#include "WGInput.h"
#include "WGKeyboard.h"
#include "WGLocales.h"
#include "WGMiniGame.h"
#include "WGTimer.h"
#include "WGUtils.h"
#include "WGWiiError.h"
#include "WGWidget.h"
#include "zu_floors.h"
#include "zu_singleton.h"

namespace {

WGFrameworkLog s_log = nullptr;
void* s_logUser = nullptr;

// Every class's statics back to their program-start values. The helpers'
// classes add their WG<Class>_ResetStatics here as they come.
void resetstatics()
{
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
    WGApp_ResetStatics();
    s_log = nullptr;
    s_logUser = nullptr;
}

const zu_tmodule kFrameworkRow = {
    "zu_framework", zu_floor::kFramework, nullptr, nullptr, nullptr, WGFramework_reset, nullptr,
};

}  // namespace

const zu_tmodule* WGFramework_getmodule() { return &kFrameworkRow; }

void WGFramework_reset()
{
    // Singletons go first, while the statics their destructors may use still hold their values.
    // The log callback also survives until then, but is cleared afterwards, so it must be set
    // again after a reset.
    zu_singleton_deleteall();
    resetstatics();
}

void WGFramework_link() { zu_modules_setupperrows(&kFrameworkRow, 1); }

void WGFramework_setlog(WGFrameworkLog log, void* user)
{
    s_log = log;
    s_logUser = user;
}

void WGFramework_log(const char* kind, const char* text)
{
    // The callback receives "" in place of a null kind or text; with no callback set, the message
    // is dropped.
    if (s_log) s_log(kind ? kind : "", text ? text : "", s_logUser);
}
