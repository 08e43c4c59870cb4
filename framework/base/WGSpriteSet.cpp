#include "WGSpriteSet.h"

#include "WGData.h"
#include "WGDiscNames.h"
#include "WGSprite.h"
#include "WGUtils.h"
#include "zu_str.h"

namespace {

// Sprite names match without regard to case (A-Z as a-z).
int32_t wgSpriteFold(uint8_t c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

}  // namespace

WGSpriteSet::WGSpriteSet() : m_pSprites(new zu_xarraytemplate<WGSprite*>()) {}

WGSpriteSet::~WGSpriteSet()
{
    if (m_pSprites) {
        for (int32_t i = 0, n = m_pSprites->getnbcell(); i < n; i++) delete *(*m_pSprites)[i];
        m_pSprites->free();
    }
    m_pSprites = nullptr;
}

int32_t WGSpriteSet::LoadSpriteSet(const char* name, zu_base* level)
{
    // The set's two files, named from data: both must stay inside the disc
    // root and fit the engine's name buffers.
    char file[kWGNameSize];
    char bitmap[kWGNameSize];
    if (!name || !WGUtils::JoinDiscName(file, {WGDisc::kSpriteSetFolder, name}) ||
        !WGUtils::JoinDiscName(bitmap, {WGDisc::kBitmapFolder, name, ".bpk"}))
        return 0;

    WGData* data = WGData::GetData(file);
    if (!data) return 0;
    const int32_t textureSize = data->GetIntAttribute(WGDisc::kTextureSize, -1);
    const int32_t compressed = data->GetIntAttribute(WGDisc::kCompressed, -1);
    m_sName.copy(name);
    // A texture of no pixels (or fewer) cannot be scaled into texture space.
    if (textureSize <= 0) {
        delete data;
        return 0;
    }
    const float scale = 256.0f / float(textureSize);

    // The walk stops at the elements the file really holds (the element view
    // bounds the claimed count by the keys present).
    char spriteName[kWGNameSize];
    for (WGData* e = data->FirstChildElement(WGDisc::kSpriteElement); e; e = e->NextSiblingElement()) {
        e->GetStringAttribute("Name", spriteName, 0);
        if (GetSprite(spriteName)) continue;  // the first definition wins
        WGSprite* sprite = new WGSprite();
        sprite->SetName(zu_string(spriteName));
        sprite->SetTextureName(m_sName);
        sprite->SetX(scale * e->GetFloatAttribute("Pos", 0));
        sprite->SetY(scale * e->GetFloatAttribute("Pos", 1));
        sprite->SetWidth(scale * e->GetFloatAttribute("Pos", 2));
        sprite->SetHeight(scale * e->GetFloatAttribute("Pos", 3));
        m_pSprites->add(sprite);
    }
    delete data;

    if (level && !WGUtils::LoadBitmap(bitmap, level, compressed)) return 0;
    return 1;
}

WGSprite* WGSpriteSet::GetSprite(const char* name)
{
    if (!name || !m_pSprites) return nullptr;
    const int32_t n = m_pSprites->getnbcell();
    // A name the string buffers hold whole is compared in place, its first
    // letter first; a longer one as the strings cut it.
    if (zu_str::getsize(name) < ZU_STR_MAXLEN) {
        const int32_t first = wgSpriteFold(uint8_t(name[0]));
        for (int32_t i = 0; i < n; i++) {
            WGSprite* sprite = *(*m_pSprites)[i];
            const char* own = sprite->GetName();
            if (wgSpriteFold(uint8_t(own[0])) == first && zu_str::cmpcase(own, name) == 0) return sprite;
        }
        return nullptr;
    }
    zu_string wanted(name);
    for (int32_t i = 0; i < n; i++) {
        WGSprite* sprite = *(*m_pSprites)[i];
        if (zu_string(sprite->GetName()) == wanted) return sprite;
    }
    return nullptr;
}
