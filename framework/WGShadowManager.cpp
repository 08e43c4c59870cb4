/*
 * Keeps the shadow's sprite name and its colour, 255 in each channel at first.
 */
#include "WGShadowManager.h"

WGShadowManager::WGShadowManager() : m_pSprite(nullptr), m_iRed(255), m_iGreen(255), m_iBlue(255) {}

int32_t WGShadowManager::Load(char* name)
{
    if (!name) return 0;
    m_sSpriteName = name;
    // An empty name falls back to this default; a null one was refused above with the old name
    // kept.
    if (m_sSpriteName.getsize() == 0) m_sSpriteName = "ShadowSprite";
    return 1;
}

void WGShadowManager::RenderShadow(zu_base&, zu_vector3d, float, _eProjectionMode, float, float) {}
