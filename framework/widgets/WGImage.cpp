/*
 * Draws one sprite as four textured corners filling the widget's box. One of the two CreateDesc
 * forms fills a description, Create turns its sprite name into a pointer, and Render reads that
 * pointer at each draw. The pointer may be null between these steps, because a failed lookup is
 * not an error here: Render deals with it. Update, OnEvent and SetColor add nothing to the base
 * widget's work.
 */
#include "WGImage.h"

#include <cstdio>

#include "WGContext.h"
#include "WGData.h"
#include "WGSprite.h"
#include "WGSpriteSetManager.h"
#include "WGUtils.h"
#include "zu_math.h"
#include "zu_render.h"
#include "zu_str.h"

namespace {

// The sprite of that name in the loaded sets; null when none has it.
WGSprite* FindSprite(const char* name)
{
    WGSpriteSetManager* sets = WGSpriteSetManager::getinstance();
    // A missing manager or a null name also gives null, which is how SetSprite with a null name
    // clears the sprite.
    return sets && name ? sets->GetSprite(name) : nullptr;
}

}  // namespace

WGImage::Desc::Desc() : vertical(0), angle(0.0f) {}
WGImage::Desc::~Desc() {}

WGImage::WGImage() : m_pSprite(nullptr), m_bVertical(0), m_fAngle(0.0f) {}
WGImage::~WGImage() {}

int32_t WGImage::CreateDesc(WGWidget::Desc* desc, zu_tfield* field, int32_t index)
{
    if (!WGWidget::CreateDesc(desc, field, index)) return 0;
    WGImage::Desc* d = static_cast<WGImage::Desc*>(desc);
    char key[64];
    std::snprintf(key, sizeof(key), "SpriteName_%d", int(index));
    const char* name = WGUtils::GetStringFromField(field, key);
    // A missing key becomes an empty name. This form reads no vertical or angle value, so both
    // keep the 0 set by the constructor.
    d->spriteName = name ? name : "";
    return 1;
}

int32_t WGImage::CreateDesc(WGWidget::Desc* desc, WGData* element)
{
    if (!WGWidget::CreateDesc(desc, element)) return 0;
    WGData* image = element->FirstChildElement("Image");
    // Without an "Image" element the description fails, even though the base part was read.
    if (!image) return 0;
    WGImage::Desc* d = static_cast<WGImage::Desc*>(desc);
    char text[kWGNameSize];
    image->GetStringAttribute("spriteName", text, -1);
    d->spriteName = text;
    d->vertical = image->GetBoolAttribute("vertical", -1);
    d->angle = image->GetFloatAttribute("angle", -1);
    return 1;
}

int32_t WGImage::Create(WGWidget::Desc* desc)
{
    if (!WGWidget::Create(desc)) return 0;
    WGImage::Desc* d = static_cast<WGImage::Desc*>(desc);
    // The result is not tested: an unknown name still creates the image, and Render looks for a
    // substitute.
    m_pSprite = FindSprite(d->spriteName.getstrbuffer());
    m_bVertical = d->vertical;
    m_fAngle = d->angle;
    m_fInitialX = m_fX;
    m_fInitialY = m_fY;
    m_fInitialWidth = m_fWidth;
    m_fInitialHeight = m_fHeight;
    return 1;
}

void WGImage::CopyFrom(WGWidget* source)
{
    WGWidget::CopyFrom(source);
    WGImage* other = static_cast<WGImage*>(source);
    // The copy points at the same sprite object. The cast is unchecked, so the source must be a
    // WGImage.
    m_pSprite = other->m_pSprite;
    m_bVertical = other->m_bVertical;
    m_fAngle = other->m_fAngle;
}

int32_t WGImage::Update() { return WGWidget::Update() ? 1 : 0; }

int32_t WGImage::Render()
{
    WGWidget::Render();
    // This comes before the visibility test, so a hidden image also takes on the substitute and
    // keeps it.
    if (!m_pSprite) m_pSprite = FindSprite("EmptySprite");
    if (!m_pSprite || !m_bVisible) return 1;

    const int32_t material = WGContext_GetMaterialIndex(m_pSprite->GetTextureName());
    zu_render::shader(0, material, m_Color.alpha, m_Color.red, m_Color.green, m_Color.blue, m_iRenderType);

    const float sx = m_pSprite->GetX();
    const float sy = m_pSprite->GetY();
    const float sw = m_pSprite->GetWidth();
    const float sh = m_pSprite->GetHeight();
    const float x = m_fX, y = m_fY, z = m_fZ, w = m_fWidth, h = m_fHeight;

    zu_render::begin(0);
    // Only the value 1 selects this branch, and the angle is not used in it.
    if (m_bVertical == 1) {
        // Laid on its side: the sprite's top edge runs down the box's left edge.
        zu_render::vertex(x, y, z, 0.0f, 0.0f, 0.0f);
        zu_render::mapchannel(sx + sw, sy);
        zu_render::vertex(x, y + h, z, 0.0f, 0.0f, 0.0f);
        zu_render::mapchannel(sx, sy);
        zu_render::vertex(x + w, y + h, z, 0.0f, 0.0f, 0.0f);
        zu_render::mapchannel(sx, sy + sh);
        zu_render::vertex(x + w, y, z, 0.0f, 0.0f, 0.0f);
        zu_render::mapchannel(sx + sw, sy + sh);
    } else {
        // The corners about the box centre, turned by the angle.
        const float hw = w * 0.5f, hh = h * 0.5f;
        const float cx = x + hw, cy = y + hh;
        // Corner k and texture pair k belong together, so both tables must keep the same order. A
        // box at 100, 50 of size 40 by 20 has its centre at 120, 60; corner 0 is -20, -10 from it
        // and lands on 100, 50 when the angle is 0.
        const float corners[4][2] = {{-hw, -hh}, {-hw, hh}, {hw, hh}, {hw, -hh}};
        const float uv[4][2] = {{sx, sy}, {sx, sy + sh}, {sx + sw, sy + sh}, {sx + sw, sy}};
        const int32_t turn = zu_math::degtoang(m_fAngle);
        for (int k = 0; k < 4; ++k) {
            float ox = 0.0f, oy = 0.0f, oz = 0.0f;
            zu_math::rotatepoint3d(corners[k][0], corners[k][1], 0.0f, 0, 0, turn, &ox, &oy, &oz);
            zu_render::vertex(cx + ox, cy + oy, z + oz, 0.0f, 0.0f, 0.0f);
            zu_render::mapchannel(uv[k][0], uv[k][1]);
        }
    }
    zu_render::end();
    return 1;
}

int32_t WGImage::OnEvent(WGEventType event, WGInput::eButtons button)
{
    return WGWidget::OnEvent(event, button) == 1 ? 1 : 0;
}

void WGImage::SetColor(Color color) { WGWidget::SetColor(color); }

void WGImage::SetSprite(zu_string name)
{
    if (m_pSprite && zu_str::cmpcase(m_pSprite->GetName(), name.getstrbuffer()) == 0) return;
    // A name that is not found replaces the old sprite with null; the old one is not kept.
    m_pSprite = FindSprite(name.getstrbuffer());
}

void WGImage::SetSprite(const char* name)
{
    if (m_pSprite && name && zu_str::cmp(m_pSprite->GetName(), name) == 0) return;
    m_pSprite = FindSprite(name);
}

void WGImage::SetSprite(WGSprite* sprite)
{
    if (m_pSprite && sprite) m_pSprite = sprite;
}
