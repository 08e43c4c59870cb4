/*
 * Draws an entity's shadow as one flat decal cut from a sprite's texture. Load has to find the
 * sprite first, because it caches the texture origin and size that RenderShadow passes on at each
 * draw. RenderShadow picks a ground height by mode, then derives both size and opacity from the
 * distance to it.
 */
#include "WGShadowManager.h"

#include "WGContext.h"
#include "WGSprite.h"
#include "WGSpriteSetManager.h"
#include "WGUtils.h"
#include "zu_base_facade.h"
#include "zu_math.h"
#include "zu_numeric.h"
#include "zu_singleton.h"

namespace {

// The ground distance at which the shadow has faded out.
constexpr float kFadeDistance = 300.0f;

}  // namespace

WGShadowManager::WGShadowManager() : m_pSprite(nullptr), m_iRed(255), m_iGreen(255), m_iBlue(255) {}

int32_t WGShadowManager::Load(char* name)
{
    if (!name) return 0;
    m_sSpriteName = name;
    if (m_sSpriteName.getsize() == 0) m_sSpriteName = "ShadowSprite";
    m_pSprite = zu_singleton<WGSpriteSetManager>::getinstance()->GetSprite(m_sSpriteName.getstrbuffer());
    // A sprite that is not found still answers 1; the null pointer kept here makes RenderShadow
    // return at once.
    if (m_pSprite) {
        m_vTextureOrigin = zu_vector2d(m_pSprite->GetX(), m_pSprite->GetY());
        m_vTextureSize = zu_vector2d(m_pSprite->GetWidth(), m_pSprite->GetHeight());
    }
    return 1;
}

void WGShadowManager::RenderShadow(zu_base& level, zu_vector3d position, float size, _eProjectionMode mode,
                                   float groundY, float probe)
{
    if (!m_pSprite) return;
    zu_vector3d p = position;
    int32_t angleX = 0;
    int32_t angleZ = 0;
    const bool ground = mode == PROJECTION_GROUND_Y || mode == PROJECTION_PROBE;
    if (mode == PROJECTION_PROBE) {
        // A thin cylinder from the entity down by the probe length: the
        // point moves to the contact and the shadow tilts with the surface.
        p.y = position.y + probe;
        // The normal starts at zero, so if the probe leaves it untouched both angles come out as
        // on level ground.
        float nx = 0.0f, ny = 0.0f, nz = 0.0f;
        zu_base* current = WGContext_GetLevel();
        zu_base* probed = current ? current : &level;
        probed->testcol3dcylinder(1, position.x, position.y, position.z, 0.1f, &p.x, &p.y, &p.z, &nx, &ny, &nz, -1);
        angleX = 2048 + zu_math::getarccos(nz);
        angleZ = 2048 + zu_math::getarccos(nx);
    } else if (mode == PROJECTION_GROUND_Y) {
        p.y = groundY;
    }
    float t = 0.0f;
    if (ground) {
        t = zu_math::fabsolute(p.y - position.y) / kFadeDistance;
        // The negated test also turns a NaN into 1, a fully faded shadow.
        if (!(t <= 1.0f)) t = 1.0f;
    }
    // Heights grow downward here, so this lifts the decal one unit off the ground.
    p.y = p.y - 1.0f;
    const int32_t material = WGContext_GetMaterialIndex(m_pSprite->GetTextureName());
    // At distance 75, t is 0.25: alpha is 255 * 0.75, about 191, and the size grows by half.
    const int32_t alpha = zu_ftoi(255.0f * (1.0f - t));
    WGUtils::RenderPlanarGroundDecal(level, p, size + 2.0f * (t * size), material, m_vTextureOrigin, m_vTextureSize,
                                     alpha, m_iRed, m_iGreen, m_iBlue, angleX, 0, angleZ);
}
