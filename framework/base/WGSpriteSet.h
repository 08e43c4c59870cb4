// A sprite set: the named rectangles of one texture of the current level, read
// from the key file "config/SpriteSets/<set>" (an element tree, so the disc
// holds "config/SpriteSets/<set>.cfgb"), the texture being the level bitmap
// "bitmaps/<set>.bpk".
//
// Keys: TextureSize (edge of the square texture in pixels), Compressed (the
// material's compression), elements Sprite with the attributes Name (text)
// and Pos (x, y, width, height in pixels). Each pixel value is multiplied by
// 256 / TextureSize into texture space.
//
// Decisions of this module:
// - A TextureSize of 0 or below fails the set.
// - The walk over the Sprite elements stops at the number of keys the file
//   holds: a count larger than that cannot describe more sprites, and a huge
//   count would otherwise spin for hours.
// - The set's name comes from data: "config/SpriteSets/" + name and
//   "bitmaps/" + name + ".bpk" must be names the disc accepts (no "..", no
//   absolute or drive path) of at most 511 characters, else the set fails.
#pragma once
#include <cstdint>

#include "WGAlloc.h"
#include "zu_string.h"
#include "zu_xarray.h"

class WGSprite;
class zu_base;

class WGSpriteSet : public WGAlloc {
public:
    WGSpriteSet();
    // Deletes every sprite, then the list.
    ~WGSpriteSet();

    // 1 on success, 0 on failure. Without a level only the rectangles are
    // read and no bitmap is loaded; with one, a texture that cannot be loaded
    // fails the set (the sprites read stay in it).
    int32_t LoadSpriteSet(const char* name, zu_base* level);
    // The first sprite whose name equals the given one without regard to
    // case, else null.
    WGSprite* GetSprite(const char* name);
    const char* GetName() const { return m_sName.getstrbuffer(); }

private:
    zu_string m_sName;
    zu_xarraytemplate<WGSprite*>* m_pSprites;  // owned, with the sprites
};
