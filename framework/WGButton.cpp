/*
 * Keeps one sprite name for each widget state and leaves placement, colour, enabling, events and
 * the per-frame update to WGWidget. SetSprite fills the name table and GetSpriteName reads it
 * back, both indexed by the state and behind the same range check. The position, size, centring
 * and translation overrides pass their arguments on unchanged, so the base's fields stay the
 * single record of where the button is.
 */
#include "WGButton.h"

// Bodies being written: each answers its failure value for now.

WGButton::Desc::Desc()
    : fontSize(3.0f, 5.0f), multilineLabelSize(0.0f, 0.0f), textColor{0, 0, 0, 255}, text(nullptr), id("0"),
      textPosition(1), multiline(0), alignment(0), symbolSpacing(0), shadow(0), angle(0.0f), borderRatio(0.01f)
{
    cursorChange = 1;
}
WGButton::Desc::~Desc() {}

// A fresh button has neither image nor label, so code that uses either pointer must test it first.
// The border ratio starts at the same 0.01 as in Desc; change the two together.
WGButton::WGButton() : m_pImage(nullptr), m_pLabel(nullptr), m_fBorderRatio(0.01f), m_eTextPosition(TEXT_ALIGN_CENTER)
{
    m_bCursorChange = 1;
}
WGButton::~WGButton() {}

int32_t WGButton::CreateDesc(WGWidget::Desc*, zu_tfield*, int32_t) { return 0; }
int32_t WGButton::CreateDesc(WGWidget::Desc*, WGData*) { return 0; }
int32_t WGButton::Create(WGWidget::Desc*) { return 0; }
void WGButton::CopyFrom(WGWidget* source) { WGWidget::CopyFrom(source); }
int32_t WGButton::Update() { return WGWidget::Update(); }
int32_t WGButton::Render() { return 1; }
int32_t WGButton::OnEvent(WGEventType event, WGInput::eButtons button) { return WGWidget::OnEvent(event, button); }
void WGButton::SetEnabled(int32_t enabled) { WGWidget::SetEnabled(enabled); }
void WGButton::SetColor(Color color) { WGWidget::SetColor(color); }
void WGButton::MoveTo(zu_vector2d position) { WGWidget::MoveTo(position); }
void WGButton::Move(zu_vector2d delta) { WGWidget::Move(delta); }
void WGButton::SetX(float x) { WGWidget::SetX(x); }
void WGButton::SetY(float y) { WGWidget::SetY(y); }
void WGButton::SetZ(float z) { WGWidget::SetZ(z); }
void WGButton::SetWidth(float width) { WGWidget::SetWidth(width); }
void WGButton::SetHeight(float height) { WGWidget::SetHeight(height); }
void WGButton::HCenterTo(float start, float span) { WGWidget::HCenterTo(start, span); }
void WGButton::HCenterTo(WGWidget* other) { WGWidget::HCenterTo(other); }
void WGButton::VCenterTo(float start, float span) { WGWidget::VCenterTo(start, span); }
void WGButton::VCenterTo(WGWidget* other) { WGWidget::VCenterTo(other); }
void WGButton::UpdateInitialPosition() { WGWidget::UpdateInitialPosition(); }
void WGButton::Translate(zu_vector2d target, float seconds) { WGWidget::Translate(target, seconds); }
void WGButton::Translate(float x, float y, float seconds) { WGWidget::Translate(x, y, seconds); }
void WGButton::Blink(float, int32_t) {}
void WGButton::SetRenderType(int32_t renderType) { WGWidget::SetRenderType(renderType); }
// The answer is null, not an empty string, so a caller must test it before comparing or printing.
const char* WGButton::GetID() { return nullptr; }

void WGButton::SetSprite(const char* name, WidgetState state)
{
    // The state is used directly as an index, so both ends are checked first; an out-of-range
    // state changes nothing.
    if (state < WIDGET_UNFOCUSED || state > WIDGET_DISABLED) return;
    // A null name is stored as an empty one, which clears the sprite of that state.
    m_sSpriteNames[state] = name ? name : "";
}
void WGButton::SetText(const char16_t*) {}
void WGButton::SetTextFromID(const char*) {}
char16_t* WGButton::GetText() { return nullptr; }
void WGButton::SetTextColor(Color) {}
// The result points into the button's own string for that state. Use it before the next SetSprite
// on the same state or the button's deletion; an out-of-range state gives a literal "" instead.
const char* WGButton::GetSpriteName(WidgetState state) const
{
    if (state < WIDGET_UNFOCUSED || state > WIDGET_DISABLED) return "";
    return m_sSpriteNames[state].getstrbuffer();
}

void WGButton::LayoutLabel() {}
void WGButton::PlaceLabelByBox() {}
void WGButton::PlaceLabelByTextSize() {}
void WGButton::ShowStateSprite() {}
