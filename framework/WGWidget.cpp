/*
 * Common state and behaviour of widgets: rectangle, depth, colour, visibility, enabling and
 * timers. The compound calls go through the small ones, as SetPosition does through SetX, SetY and
 * SetZ, and vector overloads and float overloads forward to each other so that one holds the work.
 * Hit tests read the same fields the setters write. The timers in a widget's list belong to it,
 * while the valid button is shared by the whole class.
 */
#include "WGWidget.h"

#include "WGTimer.h"

// Bodies being written: each answers its failure value for now.

WGInput::eButtons WGWidget::m_eValidButton = static_cast<WGInput::eButtons>(95);

// Must match the value in the definition above.
void WGWidget_ResetStatics() { WGWidget::m_eValidButton = static_cast<WGInput::eButtons>(95); }

float WGWidget_FrameMilliseconds() { return 0.0f; }

// An undescribed widget is visible at depth 16 but has no size, so it needs a width and height
// before a point can fall in it.
WGWidget::Desc::Desc()
    : x(0.0f), y(0.0f), z(16.0f), width(0.0f), height(0.0f), color{255, 255, 255, 255},
      renderType(kWGRenderMapAlpha), visible(1), cursorChange(0)
{
}
WGWidget::Desc::~Desc() {}

// Depth, colour, render type and visibility repeat the Desc defaults, so keep the two in step.
WGWidget::WGWidget()
    : m_eState(WIDGET_UNFOCUSED), m_InitialColor{255, 255, 255, 255}, m_fZ(16.0f), m_Color{255, 255, 255, 255},
      m_iRenderType(kWGRenderMapAlpha), m_sName("Widget"), m_bVisible(1), m_bEnabled(1)
{
    m_pTimers = new zu_xarraytemplate<WGTimer*>();
}

WGWidget::~WGWidget()
{
    if (m_pTimers) {
        // The widget owns its timers: one deleted elsewhere must leave the list first, or it would
        // be deleted twice here. The list itself is freed after them.
        for (int32_t i = 0; i < m_pTimers->getnbcell(); ++i) delete *(*m_pTimers)[i];
        m_pTimers->free();
        m_pTimers = nullptr;
    }
}

int32_t WGWidget::CreateDesc(WGWidget::Desc*, zu_tfield*, int32_t) { return 0; }
int32_t WGWidget::CreateDesc(WGWidget::Desc*, WGData*) { return 0; }
int32_t WGWidget::Create(WGWidget::Desc*) { return 0; }
void WGWidget::CopyFrom(WGWidget*) {}
int32_t WGWidget::Update() { return 1; }
int32_t WGWidget::Render() { return 1; }
// WGImage::OnEvent compares this answer with exactly 1, so another nonzero value would read as 0
// there.
int32_t WGWidget::OnEvent(WGEventType, WGInput::eButtons) { return 1; }
int32_t WGWidget::Contains(zu_vector2d p)
{
    // Left and top edges count as inside, right and bottom as outside, so widgets side by side do
    // not share a point. With x 10 and width 20, 10 is inside and 30 is not; a width of 0 contains
    // nothing.
    return m_fX <= p.x && p.x < m_fX + m_fWidth && m_fY <= p.y && p.y < m_fY + m_fHeight ? 1 : 0;
}
// A disabled or hidden widget is not hit, even when the point lies in its rectangle.
int32_t WGWidget::IsUnderPosition(zu_vector2d p) { return m_bEnabled && m_bVisible && Contains(p) ? 1 : 0; }
int32_t WGWidget::IsUnderCursor() { return 0; }
void WGWidget::SetEnabled(int32_t enabled)
{
    m_bEnabled = enabled;
    // Enabling goes to unfocused whatever the state was, so a repeated call on a focused widget
    // drops its focus.
    m_eState = enabled ? WIDGET_UNFOCUSED : WIDGET_DISABLED;
}
void WGWidget::SetColor(Color color) { m_Color = color; }
void WGWidget::MoveTo(zu_vector2d position)
{
    SetX(position.x);
    SetY(position.y);
}
void WGWidget::Move(zu_vector2d) {}
void WGWidget::SetVisible(int32_t visible) { m_bVisible = visible; }
void WGWidget::SetX(float x) { m_fX = x; }
void WGWidget::SetY(float y) { m_fY = y; }
void WGWidget::SetZ(float z) { m_fZ = z; }
void WGWidget::SetWidth(float width) { m_fWidth = width; }
void WGWidget::SetHeight(float height) { m_fHeight = height; }
void WGWidget::ResetPositionAndSize() {}
void WGWidget::SetDimension(zu_vector2d size) { SetDimension(size.x, size.y); }
void WGWidget::SetDimension(float width, float height)
{
    SetWidth(width);
    SetHeight(height);
}
void WGWidget::HCenterTo(float, float) {}
void WGWidget::HCenterTo(WGWidget*) {}
void WGWidget::VCenterTo(float, float) {}
void WGWidget::VCenterTo(WGWidget*) {}
void WGWidget::AlignTo(WGWidget*, E_TEXT_ALIGNMENT, float, float) {}
void WGWidget::UpdateInitialPosition()
{
    // Records the position alone; depth and size are not part of it.
    m_fInitialX = m_fX;
    m_fInitialY = m_fY;
}
void WGWidget::Translate(zu_vector2d, float) {}
void WGWidget::Translate(float x, float y, float seconds) { Translate(zu_vector2d(x, y), seconds); }
// Clears the flag and leaves the widget where it stands.
void WGWidget::StopTranslate() { m_bTranslating = 0; }
void WGWidget::Scale(zu_vector2d, float) {}
void WGWidget::Scale(float width, float height, float seconds) { Scale(zu_vector2d(width, height), seconds); }
void WGWidget::Fade(int32_t, float, WGFadeEndCallback, void*) {}
void WGWidget::Blink(float, int32_t) {}
void WGWidget::ActiveTimers(int32_t) {}
void WGWidget::SetRenderType(int32_t renderType) { m_iRenderType = renderType; }

WGWidget* WGWidget::Load(WGData*, WGScreen*, const char*) { return nullptr; }
void WGWidget::onBlinkCallBack(WGTimer*, void*) {}
zu_vector2d WGWidget::GetLabelPosition(float, float, float, float, float, float, E_TEXT_ALIGNMENT, int32_t, float)
{
    return zu_vector2d();
}
zu_vector2d WGWidget::GetLabelPosition(float w, float h, E_TEXT_ALIGNMENT alignment, int32_t centre, float ratio)
{
    // Gives the widget's own rectangle, size before position, as the area in which the label of
    // size w by h is placed.
    return GetLabelPosition(m_fWidth, m_fHeight, m_fX, m_fY, w, h, alignment, centre, ratio);
}
void WGWidget::SetPosition(zu_vector3d position)
{
    // Unlike MoveTo, this sets the depth too.
    SetX(position.x);
    SetY(position.y);
    SetZ(position.z);
}
void WGWidget::SetAlpha(int32_t alpha)
{
    // Works on a copy so that the other channels keep their values, then goes through SetColor:
    // alpha 128 on the default colour leaves the other three at 255.
    Color c = m_Color;
    c.alpha = alpha;
    SetColor(c);
}
// Null becomes an empty name.
void WGWidget::SetName(const char* name) { m_sName = name ? name : ""; }
void WGWidget::SetWidgetCallBack(WGWidgetCallback callback, void* userData)
{
    // The user data is kept as a bare pointer and not deleted by the widget, so the caller must
    // keep it alive while the callback may use it.
    m_pCallback = callback;
    m_pUserData = userData;
}
