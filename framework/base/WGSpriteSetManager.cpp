/*
 * Keeps the loaded sprite sets in one list and answers sprite searches across them, remembering
 * earlier answers. A load first looks for a set of the same name and reads files only when there
 * is none. The remembered answers are bare pointers into the sets, or null for a miss, so whatever
 * changes the list must also empty them: a newly loaded set may hold a sprite that was missed
 * before, and a release would leave the pointers dangling.
 */
#include "WGSpriteSetManager.h"

#include "WGSprite.h"
#include "WGSpriteSet.h"
#include "zu_str.h"

WGSpriteSetManager::WGSpriteSetManager() : m_pSpriteSets(new zu_xarraytemplate<WGSpriteSet*>()) {}

WGSpriteSetManager::~WGSpriteSetManager()
{
    ReleaseSpriteSets();
    if (m_pSpriteSets) m_pSpriteSets->free();
    m_pSpriteSets = nullptr;
}

WGSpriteSet* WGSpriteSetManager::LoadSpriteSet(const char* name, zu_base* level)
{
    if (!name) return nullptr;
    // A set found here is returned as it is and level is not looked at: a set first loaded without
    // a level gets no bitmap from a later call with one.
    if (WGSpriteSet* loaded = GetSpriteSet(name)) return loaded;
    WGSpriteSet* set = new WGSpriteSet();
    if (!set->LoadSpriteSet(name, level)) {
        delete set;
        return nullptr;
    }
    m_pSpriteSets->add(set);
    m_oAnswers.clear();
    return set;
}

WGSpriteSet* WGSpriteSetManager::GetSpriteSet(const char* name)
{
    if (!name || !m_pSpriteSets) return nullptr;
    for (int32_t i = 0, n = m_pSpriteSets->getnbcell(); i < n; i++) {
        WGSpriteSet* set = *(*m_pSpriteSets)[i];
        if (zu_str::cmp(set->GetName(), name) == 0) return set;
    }
    return nullptr;
}

WGSprite* WGSpriteSetManager::GetSprite(const char* name)
{
    if (!name || !m_pSpriteSets) return nullptr;
    // Names the string buffers hold whole are remembered by their letters
    // without case (as the sets compare them).
    char key[ZU_STR_MAXLEN];
    const int32_t size = zu_str::getsize(name);
    const bool remembered = size < ZU_STR_MAXLEN;
    if (remembered) {
        // key gets no terminator; its length travels with it in the view and in the stored string.
        for (int32_t i = 0; i < size; ++i) {
            const char c = name[i];
            key[i] = c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
        }
        const auto known = m_oAnswers.find(std::string_view(key, size_t(size)));
        if (known != m_oAnswers.end()) return known->second;
    }
    WGSprite* found = nullptr;
    for (int32_t i = 0, n = m_pSpriteSets->getnbcell(); i < n && !found; i++)
        found = (*(*m_pSpriteSets)[i])->GetSprite(name);
    if (remembered) m_oAnswers.emplace(std::string(key, size_t(size)), found);
    return found;
}

void WGSpriteSetManager::ReleaseSpriteSets()
{
    if (!m_pSpriteSets) return;
    for (int32_t i = 0, n = m_pSpriteSets->getnbcell(); i < n; i++) delete *(*m_pSpriteSets)[i];
    m_pSpriteSets->removeall();
    m_oAnswers.clear();
}
