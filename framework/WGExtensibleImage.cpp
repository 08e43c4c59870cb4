/*
 * Keeps the settings of an image made of several parts with an optional label. Visibility and
 * width go on to WGWidget, while colour, alpha and text calls have no effect on the object.
 */
#include "WGExtensibleImage.h"

#include "WGImage.h"

WGExtensibleImage::Desc::Desc()
    : partSize{0.0f, 0.0f}, fontSize{0.0f, 0.0f}, symbolSpacing(0), shadow(0), multiline(0), squared(0),
      textColor{255, 255, 255, 255}, notext(0), alignment(1), keepwidth(0)
{
}
WGExtensibleImage::Desc::~Desc() {}

// The part pointers all start null, as does the label, so neither can be used before a null test.
WGExtensibleImage::WGExtensibleImage()
    : m_pLabel(nullptr), m_bSquared(0), m_bNoText(0), m_pImages{}, m_fPartSize{0.0f, 0.0f}, m_bKeepWidth(0)
{
}
WGExtensibleImage::~WGExtensibleImage() {}

int32_t WGExtensibleImage::CreateDesc(WGWidget::Desc*, WGData*) { return 0; }
int32_t WGExtensibleImage::Create(WGWidget::Desc*) { return 0; }
int32_t WGExtensibleImage::Update() { return 1; }
int32_t WGExtensibleImage::Render() { return 1; }
void WGExtensibleImage::SetColor(Color) {}
void WGExtensibleImage::SetVisible(int32_t visible) { WGWidget::SetVisible(visible); }
void WGExtensibleImage::SetWidth(float width) { WGWidget::SetWidth(width); }
void WGExtensibleImage::SetAlpha(int32_t) {}
// Null means no text; it is not an empty string, so test before reading.
const char16_t* WGExtensibleImage::GetText() { return nullptr; }
void WGExtensibleImage::SetText(const char16_t*) {}
int32_t WGExtensibleImage::UpdateChildren() { return 1; }
void WGExtensibleImage::SetTextFromID(const char*) {}
