/*
 * Forwards the lower classes' queries and notices through one table of function pointers, held by
 * address in s_pImports. rows() picks the registered table or the all-null kNone, and each
 * forwarder tests its own row before calling it, so a table may be filled only in part. The table
 * is not copied: it must stay alive until another one, or null, is registered.
 */
#include "WGContext.h"

namespace {

const WGContextImports kNone{};
const WGContextImports* s_pImports = nullptr;

// Gives a reference in both cases, so callers test only the row; the choice is made again at each
// call.
const WGContextImports& rows() { return s_pImports ? *s_pImports : kNone; }

}  // namespace

void WGContext_setimports(const WGContextImports* table) { s_pImports = table; }

const WGContextImports* WGContext_getimports() { return &rows(); }

int32_t WGContext_HasApp() { return rows().hasapp ? rows().hasapp() : 0; }

// The fallback is 1.0 rather than 0, so that times multiplied by it still advance.
float WGContext_GetGameSpeed() { return rows().gamespeed ? rows().gamespeed() : 1.0f; }

float WGContext_GetAnimationTimeFactor() { return rows().animationtimefactor ? rows().animationtimefactor() : 1.0f; }

int32_t WGContext_IsLoadAllFromBase() { return rows().loadallfrombase ? rows().loadallfrombase() : 0; }

void WGContext_AddTimer(WGTimer* timer)
{
    if (rows().addtimer) rows().addtimer(timer);
}

void WGContext_RemoveTimer(WGTimer* timer)
{
    if (rows().removetimer) rows().removetimer(timer);
}

void WGContext_SetLanguageCode(const char* code)
{
    if (rows().setlanguagecode) rows().setlanguagecode(code);
}

zu_base* WGContext_GetLevel() { return rows().level ? rows().level() : nullptr; }

zu_base* WGContext_GetCurrentBase() { return rows().currentbase ? rows().currentbase() : nullptr; }

int32_t WGContext_GetMaterialIndex(const char* name) { return rows().materialindex ? rows().materialindex(name) : 0; }

const char* WGContext_GetDirectory() { return rows().directory ? rows().directory() : nullptr; }

int32_t WGContext_IsDebugView() { return rows().debugview ? rows().debugview() : 0; }

const int32_t* WGContext_GetCameraAngle() { return rows().cameraangle ? rows().cameraangle() : nullptr; }

void WGContext_SetCamera(const zu_vector3d& position, const int32_t* angle)
{
    if (rows().setcamera) rows().setcamera(position, angle);
}

int32_t WGContext_GetLighting(int32_t* dynamicLightType, int32_t* red, int32_t* green, int32_t* blue)
{
    // Without a row the four outputs stay as the caller had them, so test the result before
    // reading them.
    return rows().lighting ? rows().lighting(dynamicLightType, red, green, blue) : 0;
}

zu_xarraytemplate<WGEntity*>* WGContext_GetEntityList() { return rows().entitylist ? rows().entitylist() : nullptr; }

WGShadowManager* WGContext_GetShadowManager() { return rows().shadowmanager ? rows().shadowmanager() : nullptr; }

void WGContext_ReportProgress(const char* line)
{
    if (rows().progress) rows().progress(line);
}

void WGContext_LanguageLoaded()
{
    if (rows().languageloaded) rows().languageloaded();
}
