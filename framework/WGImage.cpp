/*
 * A widget that adds a sprite, a vertical flag and an angle to WGWidget. Copying, updating, events
 * and colour go to the base class.
 */
#include "WGImage.h"

#include "WGSprite.h"

WGImage::Desc::Desc() : vertical(0), angle(0.0f) {}
WGImage::Desc::~Desc() {}

WGImage::WGImage() : m_pSprite(nullptr), m_bVertical(0), m_fAngle(0.0f) {}
WGImage::~WGImage() {}

int32_t WGImage::CreateDesc(WGWidget::Desc*, zu_tfield*, int32_t) { return 0; }
int32_t WGImage::CreateDesc(WGWidget::Desc*, WGData*) { return 0; }
int32_t WGImage::Create(WGWidget::Desc*) { return 0; }
void WGImage::CopyFrom(WGWidget* source) { WGWidget::CopyFrom(source); }
// A nonzero base answer becomes 1 here. OnEvent is stricter and accepts 1 alone: a base answer of
// 2 would give 1 from Update but 0 from OnEvent.
int32_t WGImage::Update() { return WGWidget::Update() ? 1 : 0; }
int32_t WGImage::Render() { return 1; }
int32_t WGImage::OnEvent(WGEventType event, WGInput::eButtons button)
{
    return WGWidget::OnEvent(event, button) == 1 ? 1 : 0;
}
void WGImage::SetColor(Color color) { WGWidget::SetColor(color); }
void WGImage::SetSprite(zu_string) {}
void WGImage::SetSprite(const char*) {}
void WGImage::SetSprite(WGSprite*) {}
