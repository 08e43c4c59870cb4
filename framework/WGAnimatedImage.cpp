/*
 * Passes the copy, colour, position and size calls of an animated widget straight to WGWidget, and
 * gives bounds-checked access to its frame pointers.
 */
#include "WGAnimatedImage.h"

#include "WGImage.h"

WGAnimatedImage::Desc::Desc() : frameCount(0), framesPerSecond(0.0f) {}
WGAnimatedImage::Desc::~Desc() {}

WGAnimatedImage::WGAnimatedImage() : m_pFrames(nullptr), m_fCurrentFrame(0.0f), m_fFPS(0.0f), m_iFrameCount(0) {}
WGAnimatedImage::~WGAnimatedImage() {}

int32_t WGAnimatedImage::CreateDesc(WGWidget::Desc*, zu_tfield*, int32_t) { return 0; }
int32_t WGAnimatedImage::Create(WGWidget::Desc*) { return 0; }
void WGAnimatedImage::CopyFrom(WGWidget* source) { WGWidget::CopyFrom(source); }
int32_t WGAnimatedImage::Update() { return 1; }
int32_t WGAnimatedImage::Render() { return 1; }
void WGAnimatedImage::SetColor(Color color) { WGWidget::SetColor(color); }
void WGAnimatedImage::SetX(float x) { WGWidget::SetX(x); }
void WGAnimatedImage::SetY(float y) { WGWidget::SetY(y); }
void WGAnimatedImage::SetZ(float z) { WGWidget::SetZ(z); }
void WGAnimatedImage::SetWidth(float width) { WGWidget::SetWidth(width); }
void WGAnimatedImage::SetHeight(float height) { WGWidget::SetHeight(height); }
void WGAnimatedImage::AddSprite(const char*) {}
WGImage* WGAnimatedImage::GetFrame(int32_t j) const
{
    // The constructor leaves the array null and the count 0, so a new object answers null for
    // every index. With 4 frames, 0 to 3 give the stored pointer, while -1 and 4 give null.
    return m_pFrames && j >= 0 && j < m_iFrameCount ? m_pFrames[j] : nullptr;
}
