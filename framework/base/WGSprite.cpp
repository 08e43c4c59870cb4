/*
 * Starts a sprite with an all-zero rectangle and copies in its names.
 */
#include "WGSprite.h"

WGSprite::WGSprite() : m_fX(0.0f), m_fY(0.0f), m_fHeight(0.0f), m_fWidth(0.0f) {}

void WGSprite::SetName(const zu_string& name)
{
    m_sName.copy(name);
}

void WGSprite::SetTextureName(const zu_string& name)
{
    m_sTextureName.copy(name);
}
