/*
 * Owns a list of sprites and finds them by name; a pointer from GetSprite is valid only while the
 * set lives.
 */
#include "WGSpriteSet.h"

#include "WGSprite.h"

WGSpriteSet::WGSpriteSet() : m_pSprites(new zu_xarraytemplate<WGSprite*>()) {}

WGSpriteSet::~WGSpriteSet()
{
    if (m_pSprites) {
        // Sprites are deleted before free() drops the cells that lead to them.
        for (int32_t i = 0, n = m_pSprites->getnbcell(); i < n; i++) delete *(*m_pSprites)[i];
        m_pSprites->free();
    }
    m_pSprites = nullptr;
}

int32_t WGSpriteSet::LoadSpriteSet(const char* name, zu_base* level)
{
    return 0;
}

WGSprite* WGSpriteSet::GetSprite(const char* name)
{
    if (!name || !m_pSprites) return nullptr;
    zu_string wanted(name);
    for (int32_t i = 0, n = m_pSprites->getnbcell(); i < n; i++) {
        WGSprite* sprite = *(*m_pSprites)[i];
        // The first match wins if names repeat.
        if (zu_string(sprite->GetName()) == wanted) return sprite;
    }
    return nullptr;
}
