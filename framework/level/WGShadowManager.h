// WGShadowManager: the blob shadow of a mini game's entities, one sprite of
// the framework's sprite sets laid flat on the ground under the entity as a
// ground decal. The farther the ground lies below (or above) the entity, the
// larger and fainter the shadow: at 300 units or more it is three times its
// size and fully transparent. It draws with the current mini game's material
// of the sprite's texture.
#pragma once
#include <cstdint>

#include "WGAlloc.h"
#include "zu_string.h"
#include "zu_vector.h"

class zu_base;
class WGSprite;

class WGShadowManager : public WGAlloc {
public:
    // How the shadow finds the ground: 0 at the entity's own height, 1 at a
    // height the caller gives, 2 where a probe below the entity meets the
    // level; any other value acts as 0.
    enum _eProjectionMode : int32_t {
        PROJECTION_ENTITY = 0,
        PROJECTION_GROUND_Y = 1,
        PROJECTION_PROBE = 2,
    };

    WGShadowManager();

    // 0 for a null name, else 1 (also when no sprite is found).
    int32_t Load(char* name);
    void RenderShadow(zu_base& level, zu_vector3d position, float size, _eProjectionMode mode, float groundY,
                      float probe);

    // Fields, in declared order.
    zu_vector2d m_vTextureOrigin;
    zu_vector2d m_vTextureSize;
    WGSprite* m_pSprite;
    int32_t m_iRed;
    int32_t m_iGreen;
    int32_t m_iBlue;
    zu_string m_sSpriteName;
};
