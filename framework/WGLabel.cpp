/*
 * Text widget layered over WGWidget: enabling, colour, position, events and drawing go straight to
 * the base. Desc carries the defaults a label is described with, while the label's own constructor
 * gives its fields separate starting values.
 */
#include "WGLabel.h"

#include "WGTimer.h"

// Bodies being written: each answers its failure value for now.

WGLabel::Desc::Desc()
    : text(nullptr), textId("0"), fade(0), displayTime(-1.0f), fadeSpeed(5.0f), alignment(0), fontSizeX(3.0f),
      fontSizeY(5.0f), multiline(0), italicOffset(0.0f), symbolSpacing(0), shadow(0), animType(0), animTime(0.3f),
      animFactorX(1.0f), animFactorY(1.0f)
{
    // These replace the 0 that the WGWidget::Desc constructor gives both sizes.
    width = 1.0f;
    height = 1.0f;
}
WGLabel::Desc::~Desc() {}

// These values differ from the Desc defaults: fade speed is 0.5 here and 5.0 there, animation time
// 0 against 0.3, font size 0 by 0 against 3 by 5. Font index -1 lies outside the range of array
// indexes.
WGLabel::WGLabel()
    : m_pDisplayTimer(nullptr), m_fFontSizeX(0.0f), m_fFontSizeY(0.0f), m_pText(nullptr), m_szTextID{},
      m_fCenterX(0.0f), m_fCenterY(0.0f), m_iFontIndex(-1), m_bMultiline(0), m_bShadow(0), m_iAnimType(0),
      m_fAnimTime(0.0f), m_fAnimOffsetX(0.0f), m_fAnimOffsetY(0.0f), m_fAnimSizeX(0.0f), m_fAnimSizeY(0.0f),
      m_pAnimTimer(nullptr), m_fAnimFactorX(1.0f), m_fAnimFactorY(1.0f), m_bFade(0), m_fTextFadeSpeed(0.5f),
      m_fItalicOffset(0.0f), m_iSymbolSpacing(0), m_iAlignment(0)
{
}

WGLabel::~WGLabel() {}

int32_t WGLabel::CreateDesc(WGWidget::Desc*, zu_tfield*, int32_t) { return 0; }
int32_t WGLabel::CreateDesc(WGWidget::Desc*, WGData*) { return 0; }
int32_t WGLabel::Create(WGWidget::Desc*) { return 0; }
void WGLabel::CopyFrom(WGWidget* source) { WGWidget::CopyFrom(source); }
// The base answer passes through unchanged, unlike WGImage::Update, which reduces it to 1 or 0.
int32_t WGLabel::Update() { return WGWidget::Update(); }
int32_t WGLabel::Render() { return WGWidget::Render(); }
int32_t WGLabel::OnEvent(WGEventType event, WGInput::eButtons button) { return WGWidget::OnEvent(event, button); }
int32_t WGLabel::IsUnderPosition(zu_vector2d) { return 0; }
void WGLabel::SetEnabled(int32_t enabled) { WGWidget::SetEnabled(enabled); }
void WGLabel::SetColor(Color color) { WGWidget::SetColor(color); }
// The base stores the position through SetX and SetY and leaves z alone.
void WGLabel::MoveTo(zu_vector2d position) { WGWidget::MoveTo(position); }
void WGLabel::Resize(zu_vector2d) {}
void WGLabel::SetText(const char16_t*, int32_t, int32_t, float) {}
void WGLabel::SetTextFromID(const char*, int32_t, int32_t, float) {}
void WGLabel::SetFontName(zu_string) {}
void WGLabel::SetFontSize(zu_vector2d) {}
void WGLabel::AdaptWidthAndHeight() {}
void WGLabel::RecordCentre() {}
void WGLabel::DeleteTimer(WGTimer*&) {}
void WGLabel::UpdateAnimation() {}
void WGLabel::PrintText(float, float, float, int32_t) {}
