// The loaded sprite sets, in load order, and the search of a sprite by name
// across all of them (the first set loaded wins).
//
// A WGSprite* taken from the manager stays valid until the next
// ReleaseSpriteSets. The answer of a search by name is remembered (found or
// not) until a set is loaded or the sets are released.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "WGAlloc.h"
#include "zu_singleton.h"
#include "zu_xarray.h"

class WGSprite;
class WGSpriteSet;
class zu_base;

class WGSpriteSetManager : public zu_singleton<WGSpriteSetManager>, public WGAlloc {
public:
    WGSpriteSetManager();
    // Deletes every set and frees the list.
    virtual ~WGSpriteSetManager();

    // The set of that exact name when it is loaded already (nothing is read);
    // otherwise a new set loaded with WGSpriteSet::LoadSpriteSet and appended,
    // or null when its loading fails (the failed set is freed at once).
    WGSpriteSet* LoadSpriteSet(const char* name, zu_base* level);
    // The first set whose name equals the given one exactly (case counts).
    WGSpriteSet* GetSpriteSet(const char* name);
    // The first sprite of that name (without regard to case), asking the sets
    // in load order; null when none has it.
    WGSprite* GetSprite(const char* name);
    // Deletes every set with its sprites; the manager stays usable.
    void ReleaseSpriteSets();

private:
    zu_xarraytemplate<WGSpriteSet*>* m_pSpriteSets;  // owned, with the sets
    // The answers of GetSprite by the name with A-Z as a-z (null: none),
    // looked up by a view of the name (no string made for a search).
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    std::unordered_map<std::string, WGSprite*, NameHash, std::equal_to<>> m_oAnswers;
};
