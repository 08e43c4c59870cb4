// What the framework's lower floors read of the application (WGApp) and of
// the current mini game (WGMiniGame). Both stand on the framework's top floor
// and no lower class includes their headers: a lower class asks here.
//
// The application: whether there is one, the game speed, the animation time
// factor, the load-all-from-base switch, the timer list (a timer adds itself
// when made and takes itself out when deleted) and the language code the
// localisation sets. The mini game: its level, the level of the outer mini
// game that nested ones share (g_pCurrentBase), the index of a named material,
// the configuration's directory, the debug view, the camera's place, the
// lighting, the entity list and the shadow manager. The start-up screens,
// which the application makes: the progress line the key-file reads and the
// language load report to the loading screen, and the error screens' texts,
// which follow the language.
//
// The top floor hands one table down at the framework's link step
// (WGFramework_link); the registration outlives the framework's reset. Its
// rows read g_pApp, g_pMiniGame and g_pCurrentBase at every call, so an
// application or mini game made, deleted or changed is seen at once. Each
// function answers what is written beside it when there is no application
// (or no mini game, or no such screen), and the same while no table is
// registered, so that a lower class works on its own.
//
// Adding an upward need: a row here, its function below and its entry in the
// top floor's table (WGFramework.cpp).
#pragma once
#include <cstdint>

#include "zu_vector.h"
#include "zu_xarray.h"

class zu_base;
class WGEntity;
class WGShadowManager;
class WGTimer;

struct WGContextImports {
    // ---- the application (g_pApp) ----
    int32_t (*hasapp)() = nullptr;
    float (*gamespeed)() = nullptr;
    float (*animationtimefactor)() = nullptr;
    int32_t (*loadallfrombase)() = nullptr;
    void (*addtimer)(WGTimer* timer) = nullptr;
    void (*removetimer)(WGTimer* timer) = nullptr;
    void (*setlanguagecode)(const char* code) = nullptr;
    // ---- the current mini game (g_pMiniGame, g_pCurrentBase) ----
    zu_base* (*level)() = nullptr;
    zu_base* (*currentbase)() = nullptr;
    int32_t (*materialindex)(const char* name) = nullptr;
    const char* (*directory)() = nullptr;
    int32_t (*debugview)() = nullptr;
    const int32_t* (*cameraangle)() = nullptr;
    void (*setcamera)(const zu_vector3d& position, const int32_t* angle) = nullptr;
    int32_t (*lighting)(int32_t* dynamicLightType, int32_t* red, int32_t* green, int32_t* blue) = nullptr;
    zu_xarraytemplate<WGEntity*>* (*entitylist)() = nullptr;
    WGShadowManager* (*shadowmanager)() = nullptr;
    // ---- the start-up screens ----
    void (*progress)(const char* line) = nullptr;
    void (*languageloaded)() = nullptr;
};

// Registers the top floor's table (null removes it).
void WGContext_setimports(const WGContextImports* table);
// The registered table; never null (every row null while none is registered).
const WGContextImports* WGContext_getimports();

// ---- the application ----
// 1 while an application exists (0).
int32_t WGContext_HasApp();
// The game speed that scales the frame time of timers, sounds and widgets (1.0).
float WGContext_GetGameSpeed();
// The factor of the widgets' animation time, which a pause leaves alone (1.0).
float WGContext_GetAnimationTimeFactor();
// Whether models and pictures come from the level rather than their own
// files (0).
int32_t WGContext_IsLoadAllFromBase();
// Puts the timer on the application's list, or takes every entry equal to it
// off (nothing).
void WGContext_AddTimer(WGTimer* timer);
void WGContext_RemoveTimer(WGTimer* timer);
// The language code the application keeps (nothing).
void WGContext_SetLanguageCode(const char* code);

// ---- the current mini game ----
// Its level (null).
zu_base* WGContext_GetLevel();
// The outer mini game's level, which nested mini games share (null).
zu_base* WGContext_GetCurrentBase();
// The index of the named 3D material in the level's world (0).
int32_t WGContext_GetMaterialIndex(const char* name);
// The configuration's directory (null).
const char* WGContext_GetDirectory();
// Whether the debug view holds the camera (0).
int32_t WGContext_IsDebugView();
// The camera's three angles as last drawn (null).
const int32_t* WGContext_GetCameraAngle();
// The camera's position and its three angles as drawn, which the mini game
// keeps (nothing).
void WGContext_SetCamera(const zu_vector3d& position, const int32_t* angle);
// The dynamic light type and the ambient colour of the entities' models: 1
// with the four values written, 0 (nothing written).
int32_t WGContext_GetLighting(int32_t* dynamicLightType, int32_t* red, int32_t* green, int32_t* blue);
// The list of its animated entities (null).
zu_xarraytemplate<WGEntity*>* WGContext_GetEntityList();
// The shadow manager that draws the entities' shadows (null).
WGShadowManager* WGContext_GetShadowManager();

// ---- the start-up screens ----
// A load step's line, drawn by the loading screen when it exists (nothing).
void WGContext_ReportProgress(const char* line);
// A language table was loaded: the error screens take their texts again when
// they exist (nothing).
void WGContext_LanguageLoaded();
