/*
 * Gives every widget its base behaviour: a coloured box that is built from a description, animated
 * over time and made to answer pointer events. Load has the factory make a widget and its record,
 * CreateDesc fills the record from a file, and Create copies it into the widget. Translate, Scale
 * and Fade only note a target and a speed; Update does the moving and clears each flag on arrival.
 * OnEvent changes state, cursor and sound first, then asks the callback, whose answer goes back to
 * the screen manager.
 */
#include "WGWidget.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "WGCallbackFactory.h"
#include "WGContext.h"
#include "WGCursor.h"
#include "WGData.h"
#include "WGObjectFactory.h"
#include "WGScreenManager.h"
#include "WGSoundManager.h"
#include "WGTimer.h"
#include "WGUtils.h"
#include "zu_driver.h"
#include "zu_numeric.h"
#include "zu_singleton.h"
#include "zu_sys.h"

namespace {

// The id the input pass never sends: no widget is clicked until the game
// names its validating button.
constexpr WGInput::eButtons kNoValidButton = static_cast<WGInput::eButtons>(95);

// A move, resize or fade started with no time left jumps to its target at
// the next step: its speed is infinite, and an infinite speed is never
// multiplied by the frame time (a frame of 0 ms would give NaN).
constexpr float kJump = std::numeric_limits<float>::infinity();

// Speed is in units per millisecond: 100 units in 2 seconds give 100 / 2000 = 0.05. The negated
// test also sends a NaN time to the jump.
float speedFor(float distance, float seconds)
{
    if (!(seconds > 0.0f)) return kJump;
    return distance / (1000.0f * seconds);
}

// value moved towards target by speed x ms, never past it.
float towards(float value, float target, float speed, float ms)
{
    if (std::isinf(speed)) return target;
    float step = speed * ms;
    // A step that is zero, negative or NaN leaves the value alone, as on a frame of 0 ms.
    if (!(step > 0.0f)) return value;
    // The last step lands exactly on the target: from 10 towards 12 with a step of 5 the result is
    // 12. Update depends on this, since it detects arrival by comparing floats for equality.
    if (value < target) return value + step < target ? value + step : target;
    if (value > target) return value - step > target ? value - step : target;
    return value;
}

// A sound of the widget plays when it is named: empty and "0" name none.
void playNamed(const zu_string& name)
{
    const char* n = name.getstrbuffer();
    if (!n || !n[0] || std::strcmp(n, "0") == 0) return;
    zu_singleton<WGSoundManager>::getinstance()->PlaySound(n, 0, 0, 1.0f, nullptr, 0.0f);
}

// The render type a screen file names; the names compare with case.
int32_t renderTypeOf(const char* name)
{
    // No name means the default, map alpha; a name that is not in this list gives 0.
    if (!name[0] || std::strcmp(name, "zu_render_mapalpha") == 0) return kWGRenderMapAlpha;
    if (std::strcmp(name, "zu_render_mapadd") == 0) return kWGRenderMapAdd;
    if (std::strcmp(name, "zu_render_mapmul") == 0) return kWGRenderMapMul;
    return 0;
}

// A colour component from a file, kept within 0 to 255.
int32_t component(int32_t v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

}  // namespace

WGInput::eButtons WGWidget::m_eValidButton = kNoValidButton;

void WGWidget_ResetStatics() { WGWidget::m_eValidButton = kNoValidButton; }

// Scales the timer reading by the animation factor: 16 ms at factor 0.5 count as 8. At factor 0,
// animations with a finite speed stand still, while jumps still complete.
float WGWidget_FrameMilliseconds()
{
    const float factor = WGContext_GetAnimationTimeFactor();
    return static_cast<float>(zu_sys::gettimer()) * factor;
}

WGWidget::Desc::Desc()
    : x(0.0f), y(0.0f), z(zu_driver::getznearlimit()), width(0.0f), height(0.0f), color{255, 255, 255, 255},
      renderType(kWGRenderMapAlpha), visible(1), cursorChange(0)
{
}
WGWidget::Desc::~Desc() {}

// Takes over place, size and colour only; name, sounds, render type and callback of this record
// stay as they are.
void WGWidget::Desc::SetBoxFrom(const Desc& other)
{
    x = other.x;
    y = other.y;
    z = other.z;
    width = other.width;
    height = other.height;
    color = other.color;
}

WGWidget::WGWidget()
    : m_eState(WIDGET_UNFOCUSED), m_fInitialX(0.0f), m_fInitialY(0.0f), m_fInitialWidth(0.0f),
      m_fInitialHeight(0.0f), m_InitialColor{255, 255, 255, 255}, m_pScreen(nullptr), m_pCallback(nullptr),
      m_fX(0.0f), m_fY(0.0f), m_fZ(zu_driver::getznearlimit()), m_fHeight(0.0f), m_fWidth(0.0f),
      m_Color{255, 255, 255, 255}, m_iRenderType(kWGRenderMapAlpha), m_sName("Widget"), m_bVisible(1),
      m_bEnabled(1), m_bTranslating(0), m_bScaling(0), m_fTranslateSpeed(0.0f), m_fScaleSpeed(0.0f),
      m_fBlinkPeriod(0.0f), m_iBlinkAlpha(0), m_vTranslateTarget(0.0f, 0.0f), m_vScaleTarget(0.0f, 0.0f),
      m_pBlinkTimer(nullptr), m_bFading(0), m_fFadeTarget(0.0f), m_fFadeAlpha(0.0f), m_fFadeSpeed(0.0f),
      m_pFadeEndCallback(nullptr), m_pFadeUserData(nullptr), m_pUserData(nullptr), m_bCursorChange(0)
{
    // The widget owns the timers in this list, and its destructor deletes them.
    m_pTimers = new zu_xarraytemplate<WGTimer*>();
}

WGWidget::~WGWidget()
{
    if (m_pTimers) {
        for (int32_t i = 0; i < m_pTimers->getnbcell(); ++i)
            if (WGTimer** t = (*m_pTimers)[i]; t && *t) delete *t;
        m_pTimers->free();
        m_pTimers = nullptr;
    }
    // The blink timer is one of the timers deleted in the loop above, so the pointer is just
    // cleared; a second delete here would free it twice.
    m_pBlinkTimer = nullptr;
}

// ---- creation ----

WGWidget* WGWidget::Load(WGData* element, WGScreen* screen, const char* namePrefix)
{
    // The caller owns the widget returned. Null means that the element was missing, that its class
    // could not be built, or that the class refused its description.
    if (!element) return nullptr;
    char className[kWGNameSize];
    element->GetStringAttribute("classname", className, -1);

    WGObjectFactory* factory = zu_singleton<WGObjectFactory>::getinstance();
    // Both objects come from the same class name, so that the record is the kind which the
    // widget's CreateDesc and Create cast it to.
    WGWidget* widget = factory->GetObject(className);
    WGWidget::Desc* desc = factory->GetDesc(className);
    // What was built is released when a later step fails.
    if (!widget || !desc || !widget->CreateDesc(desc, element)) {
        delete widget;
        delete desc;
        return nullptr;
    }
    // The prefix goes in before Create, which copies the name into the widget: prefix "menu" and
    // name "ok" give "menu#ok".
    if (namePrefix) {
        zu_string named(namePrefix);
        named += "#";
        named += desc->name;
        desc->name = named;
    }
    // Set before Create, so that a class can already reach its screen while it is being created.
    widget->SetScreen(screen);
    if (!widget->Create(desc)) {
        delete widget;
        delete desc;
        return nullptr;
    }
    delete desc;
    return widget;
}

// Reads the flat form, where each key ends in the widget's index, as in "Name_3". Visibility,
// render type, cursor change and callback have no key here and keep the record's values.
int32_t WGWidget::CreateDesc(WGWidget::Desc* desc, zu_tfield* field, int32_t index)
{
    if (!desc || !field) return 0;
    char key[64];
    // All keys share one buffer, and each call overwrites the last key, so a key must be used
    // before the next is built.
    auto keyOf = [&](const char* base) {
        std::snprintf(key, sizeof(key), "%s%d", base, static_cast<int>(index));
        return key;
    };
    const char* name = WGUtils::GetStringFromField(field, keyOf("Name_"));
    // An absent name becomes an empty one, which Create refuses.
    desc->name = name ? name : "";
    keyOf("Position_");
    desc->x = WGUtils::GetFloatFromField(field, key, 0);
    desc->y = WGUtils::GetFloatFromField(field, key, 1);
    // The depth is used as written here, while the element form below adds the driver's near limit
    // to it.
    desc->z = WGUtils::GetFloatFromField(field, key, 2);
    keyOf("Dimension_");
    desc->width = WGUtils::GetFloatFromField(field, key, 0);
    desc->height = WGUtils::GetFloatFromField(field, key, 1);
    keyOf("Color_");
    desc->color.red = component(WGUtils::GetIntFromField(field, key, 0));
    desc->color.green = component(WGUtils::GetIntFromField(field, key, 1));
    desc->color.blue = component(WGUtils::GetIntFromField(field, key, 2));
    desc->color.alpha = component(WGUtils::GetIntFromField(field, key, 3));
    // An absent sound key leaves the record's sound untouched; the same goes for the two below.
    if (const char* s = WGUtils::GetStringFromField(field, keyOf("EnteredSoundName_"))) desc->enteredSound = s;
    if (const char* s = WGUtils::GetStringFromField(field, keyOf("ExitedSoundName_"))) desc->exitSound = s;
    if (const char* s = WGUtils::GetStringFromField(field, keyOf("ClickedSoundName_"))) desc->clickedSound = s;
    return 1;
}

// Reads the attributes of the "Widget" child, not of the element itself, and refuses an element
// that has no such child.
int32_t WGWidget::CreateDesc(WGWidget::Desc* desc, WGData* element)
{
    if (!desc || !element) return 0;
    WGData* w = element->FirstChildElement("Widget");
    if (!w) return 0;
    // One buffer serves all the text attributes, so each text is stored in the record before the
    // next one is read.
    char text[kWGNameSize];

    w->GetStringAttribute("name", text, -1);
    desc->name = text;
    desc->x = w->GetFloatAttribute("position", 0);
    desc->y = w->GetFloatAttribute("position", 1);
    desc->z = w->GetFloatAttribute("position", 2) + zu_driver::getznearlimit();
    desc->width = w->GetFloatAttribute("dimension", 0);
    desc->height = w->GetFloatAttribute("dimension", 1);
    // A widget without a colour is fully transparent.
    desc->color.red = component(w->GetIntAttribute("color", 0));
    desc->color.green = component(w->GetIntAttribute("color", 1));
    desc->color.blue = component(w->GetIntAttribute("color", 2));
    desc->color.alpha = component(w->GetIntAttribute("color", 3));
    w->GetStringAttribute("enteredSound", text, -1);
    if (text[0]) desc->enteredSound = text;
    w->GetStringAttribute("exitSound", text, -1);
    if (text[0]) desc->exitSound = text;
    w->GetStringAttribute("clickedSound", text, -1);
    if (text[0]) desc->clickedSound = text;
    // The attribute states the opposite of the field, so the answer is turned round.
    desc->visible = w->GetBoolAttribute("invisible", -1) ? 0 : 1;
    desc->cursorChange = w->GetBoolAttribute("cursorChange", -1);
    w->GetStringAttribute("render", text, -1);
    desc->renderType = renderTypeOf(text);
    w->GetStringAttribute("callback", text, -1);
    desc->callbackName = text;
    w->GetStringAttribute("arg", text, -1);
    desc->callbackArg = text;
    return 1;
}

// Copies the record into the widget, then checks name and callback. A refused widget is therefore
// already partly filled and is meant to be deleted, as Load and the screen manager do.
int32_t WGWidget::Create(WGWidget::Desc* desc)
{
    if (!desc) return 0;
    SetX(desc->x);
    SetY(desc->y);
    SetZ(desc->z);
    SetWidth(desc->width);
    SetHeight(desc->height);
    SetColor(desc->color);
    SetVisible(desc->visible);
    m_iRenderType = desc->renderType;
    m_sEnteredSound = desc->enteredSound;
    m_sExitSound = desc->exitSound;
    m_sClickedSound = desc->clickedSound;
    m_bCursorChange = desc->cursorChange;
    m_sName = desc->name;
    if (m_sName.getsize() == 0 || !m_sName.getstrbuffer()[0]) return 0;

    // Keeps the starting box and colour apart from the current ones, which animations change. They
    // are read back from the members, after the setters have run.
    m_fInitialX = m_fX;
    m_fInitialY = m_fY;
    m_fInitialWidth = m_fWidth;
    m_fInitialHeight = m_fHeight;
    m_InitialColor = m_Color;

    const char* callbackName = desc->callbackName.getstrbuffer();
    if (callbackName && callbackName[0]) {
        WGEventCallback callback = zu_singleton<WGCallbackFactory>::getinstance()->GetCallback(callbackName);
        // A callback name that nobody registered refuses the whole widget. A record without a
        // callback name passes, and m_pCallback stays as it was, null from the constructor.
        if (!callback) return 0;
        m_pCallback = callback;
        // The text is copied into the widget because the record is deleted after Create.
        // m_pUserData points into this member, so the member has to stay unchanged for as long as
        // the callback uses it.
        m_sCallbackArg = desc->callbackArg;
        // The callback reads its argument as text.
        m_pUserData = m_sCallbackArg.getstrbuffer();
    }
    return 1;
}

// Copies place, look, state, a running move or resize, the callback and the name. The initial
// values, sounds, fade, blink and timers are not taken over, so each widget keeps its own timers.
// A null source, or the widget itself, changes nothing.
void WGWidget::CopyFrom(WGWidget* source)
{
    if (!source || source == this) return;
    m_fX = source->m_fX;
    m_fY = source->m_fY;
    m_fZ = source->m_fZ;
    m_fHeight = source->m_fHeight;
    m_fWidth = source->m_fWidth;
    m_Color = source->m_Color;
    m_iRenderType = source->m_iRenderType;
    m_bEnabled = source->m_bEnabled;
    m_bVisible = source->m_bVisible;
    m_bTranslating = source->m_bTranslating;
    m_bScaling = source->m_bScaling;
    m_vTranslateTarget = source->m_vTranslateTarget;
    m_vScaleTarget = source->m_vScaleTarget;
    m_fTranslateSpeed = source->m_fTranslateSpeed;
    m_fScaleSpeed = source->m_fScaleSpeed;
    m_eState = source->m_eState;
    m_pCallback = source->m_pCallback;
    m_pUserData = source->m_pUserData;
    m_pScreen = source->m_pScreen;
    m_sName = source->m_sName;
}

// ---- per frame ----

int32_t WGWidget::Update()
{
    const float ms = WGWidget_FrameMilliseconds();
    // The animations work on local copies, and the result goes through the setters once, at the
    // end.
    float x = m_fX, y = m_fY, width = m_fWidth, height = m_fHeight;

    // Resize about the centre.
    if (m_bScaling) {
        const float w = towards(width, m_vScaleTarget.x, m_fScaleSpeed, ms);
        // Half of the growth is taken off x: from width 100 to 110, x goes back by 5 and the
        // centre stays in place. Height and y work alike.
        x -= (w - width) * 0.5f;
        width = w;
        const float h = towards(height, m_vScaleTarget.y, m_fScaleSpeed, ms);
        y -= (h - height) * 0.5f;
        height = h;
        // Width and height share one speed, so one may arrive earlier; the resize lasts until both
        // are at their target.
        m_bScaling = (width != m_vScaleTarget.x || height != m_vScaleTarget.y) ? 1 : 0;
    }

    // Runs after the resize and starts from the x and y it shifted, so when both are active the
    // move still ends on its own target.
    if (m_bTranslating) {
        x = towards(x, m_vTranslateTarget.x, m_fTranslateSpeed, ms);
        y = towards(y, m_vTranslateTarget.y, m_fTranslateSpeed, ms);
        m_bTranslating = (x != m_vTranslateTarget.x || y != m_vTranslateTarget.y) ? 1 : 0;
    }

    if (m_bFading) {
        m_bFading = 0;
        // The alpha is carried on as a float, because a step may be less than 1: at 0.3 per frame,
        // a whole-number alpha would lose the progress each time.
        m_fFadeAlpha = towards(m_fFadeAlpha, m_fFadeTarget, m_fFadeSpeed, ms);
        if (m_fFadeAlpha != m_fFadeTarget) m_bFading = 1;
        Color c = m_Color;
        c.alpha = zu_ftoi(m_fFadeAlpha);
        SetColor(c);
        // The flag is already 0 when the end callback runs, so the callback may start another Fade
        // and have it stay active. An answer of 0 leaves at once, and nothing of the widget is
        // touched after that.
        if (!m_bFading && m_pFadeEndCallback && !m_pFadeEndCallback(this, m_pFadeUserData)) return 0;
    }

    SetX(x);
    SetY(y);
    SetWidth(width);
    SetHeight(height);
    return 1;
}

int32_t WGWidget::Render() { return 1; }

// ---- events ----

int32_t WGWidget::OnEvent(WGEventType event, WGInput::eButtons button)
{
    // Asks for the manager without creating one; when there is none, the event is handled as if
    // input were on.
    if (WGScreenManager* screens = zu_singleton<WGScreenManager>::getinstanceifexists())
        if (!screens->GetIsGUIInputEnabled()) return 1;
    // A disabled or hidden widget answers 1, meaning "go on", so it does not cut the manager's
    // input pass short.
    if (!m_bEnabled || !m_bVisible) return 1;

    WGCursor* cursor = zu_singleton<WGCursor>::getinstance();
    switch (event) {
    case WGEVENT_POINTER_ENTERED:
        // A cursor that is dragging keeps its look when it passes over another widget.
        if (cursor->GetCurrentState(0) != WGCursor::CURSOR_DRAGGED && m_bCursorChange)
            cursor->SetCurrentState(WGCursor::CURSOR_SELECTED, 0);
        m_eState = WIDGET_FOCUSED;
        playNamed(m_sEnteredSound);
        break;
    case WGEVENT_POINTER_LEFT:
        m_eState = WIDGET_UNFOCUSED;
        playNamed(m_sExitSound);
        // The standard cursor comes back whether or not this widget changes the cursor itself.
        cursor->SetCurrentState(WGCursor::CURSOR_STANDARD, 0);
        break;
    case WGEVENT_BUTTON_RELEASED:
        // Puts the selected cursor back after a press that activated the widget. The state is left
        // at ACTIVATED here.
        if (m_bCursorChange && m_eState == WIDGET_ACTIVATED) cursor->SetCurrentState(WGCursor::CURSOR_SELECTED, 0);
        break;
    case WGEVENT_BUTTON_PRESSED:
        // Other buttons change neither the state nor the cursor.
        if (button == m_eValidButton) {
            m_eState = WIDGET_ACTIVATED;
            // The dragged cursor and the click sound share one condition: the widget changes the
            // cursor, and the cursor's state is not linked with the input.
            if (!cursor->IsStateLinkedWithInput() && m_bCursorChange) {
                cursor->SetCurrentState(WGCursor::CURSOR_DRAGGED, 0);
                playNamed(m_sClickedSound);
            }
        }
        break;
    default:
        break;
    }

    if (!m_pCallback) return 1;
    // Presses and releases reach the callback for the validating button only; enter, leave, move
    // and drag reach it whatever button they are reported with.
    if ((event == WGEVENT_BUTTON_PRESSED || event == WGEVENT_BUTTON_RELEASED) && button != m_eValidButton) return 1;
    // Brings the answer to exactly 1 or 0, as the manager compares it with 1. Nothing of the
    // widget is used after the call, since a callback may have removed it.
    return m_pCallback(this, event, button, m_pUserData) ? 1 : 0;
}

int32_t WGWidget::Contains(zu_vector2d p)
{
    // Left and top edges belong to the box, right and bottom do not: of two boxes 10 wide at x 0
    // and x 10, a point at x 10 is in the second alone. A box of no width or height holds no
    // point.
    return m_fX <= p.x && p.x < m_fX + m_fWidth && m_fY <= p.y && p.y < m_fY + m_fHeight ? 1 : 0;
}

int32_t WGWidget::IsUnderPosition(zu_vector2d p) { return m_bEnabled && m_bVisible && Contains(p) ? 1 : 0; }

int32_t WGWidget::IsUnderCursor()
{
    const zu_tvector2 c = zu_singleton<WGCursor>::getinstance()->GetPosition(0);
    return IsUnderPosition(zu_vector2d(c.x, c.y));
}

// The state is reset either way, so enabling a widget that had the focus makes it unfocused,
// without a sound or an event.
void WGWidget::SetEnabled(int32_t enabled)
{
    m_bEnabled = enabled;
    m_eState = enabled ? WIDGET_UNFOCUSED : WIDGET_DISABLED;
}

// ---- geometry and look ----

void WGWidget::SetColor(Color color) { m_Color = color; }

// A running Translate keeps its target, so the next Update carries on towards it from the new
// place.
void WGWidget::MoveTo(zu_vector2d position)
{
    SetX(position.x);
    SetY(position.y);
}

void WGWidget::Move(zu_vector2d delta)
{
    m_fX += delta.x;
    m_fY += delta.y;
    // Shifts the target of a running move by the same amount, so the move still covers the
    // distance it had left.
    if (m_bTranslating) {
        m_vTranslateTarget.x += delta.x;
        m_vTranslateTarget.y += delta.y;
    }
}

void WGWidget::SetVisible(int32_t visible) { m_bVisible = visible; }
void WGWidget::SetX(float x) { m_fX = x; }
void WGWidget::SetY(float y) { m_fY = y; }
void WGWidget::SetZ(float z) { m_fZ = z; }
void WGWidget::SetWidth(float width) { m_fWidth = width; }
void WGWidget::SetHeight(float height) { m_fHeight = height; }

// Passes the current values through the setters once more. It does not go back to the m_fInitial
// values.
void WGWidget::ResetPositionAndSize()
{
    SetX(m_fX);
    SetY(m_fY);
    SetZ(m_fZ);
    SetWidth(m_fWidth);
    SetHeight(m_fHeight);
}

void WGWidget::SetDimension(zu_vector2d size) { SetDimension(size.x, size.y); }

void WGWidget::SetDimension(float width, float height)
{
    SetWidth(width);
    SetHeight(height);
}

// Span 255 from 0 and width 55 give (255 - 55) / 2 = 100. A widget wider than the span starts
// before it, by half of the excess.
void WGWidget::HCenterTo(float start, float span) { SetX(start + (span - m_fWidth) * 0.5f); }

// Without a widget: centred in the GUI's span of 255 from 0.
void WGWidget::HCenterTo(WGWidget* other)
{
    if (!other) {
        HCenterTo(0.0f, 255.0f);
        return;
    }
    SetX(other->m_fX + (other->m_fWidth - m_fWidth) * 0.5f);
}

void WGWidget::VCenterTo(float start, float span) { SetY(start + (span - m_fHeight) * 0.5f); }

void WGWidget::VCenterTo(WGWidget* other)
{
    if (!other) {
        VCenterTo(0.0f, 255.0f);
        return;
    }
    SetY(other->m_fY + (other->m_fHeight - m_fHeight) * 0.5f);
}

// The offsets are insets from the edge aligned to: beside a box at x 100 of width 50, a widget of
// width 20 with dx 5 goes to 105 on the left and to 125 on the right. An axis that is centred
// ignores its offset.
void WGWidget::AlignTo(WGWidget* other, E_TEXT_ALIGNMENT alignment, float dx, float dy)
{
    if (!other) return;
    const float left = other->m_fX + dx;
    const float right = other->m_fX + other->m_fWidth - m_fWidth - dx;
    const float top = other->m_fY + dy;
    const float bottom = other->m_fY + other->m_fHeight - m_fHeight - dy;
    switch (alignment) {
    case TEXT_ALIGN_CENTER:
        HCenterTo(other);
        VCenterTo(other);
        break;
    case TEXT_ALIGN_LEFT:
        m_fX = left;
        VCenterTo(other);
        break;
    case TEXT_ALIGN_RIGHT:
        m_fX = right;
        VCenterTo(other);
        break;
    case TEXT_ALIGN_TOP_LEFT:
        m_fX = left;
        m_fY = top;
        break;
    case TEXT_ALIGN_TOP:
        HCenterTo(other);
        m_fY = top;
        break;
    case TEXT_ALIGN_TOP_RIGHT:
        m_fX = right;
        m_fY = top;
        break;
    case TEXT_ALIGN_BOTTOM_LEFT:
        m_fX = left;
        m_fY = bottom;
        break;
    case TEXT_ALIGN_BOTTOM:
        HCenterTo(other);
        m_fY = bottom;
        break;
    case TEXT_ALIGN_BOTTOM_RIGHT:
        m_fX = right;
        m_fY = bottom;
        break;
    default:
        break;
    }
    // The place becomes the widget's new initial position. An unknown alignment moves nothing, yet
    // records the present place here.
    UpdateInitialPosition();
}

void WGWidget::UpdateInitialPosition()
{
    m_fInitialX = m_fX;
    m_fInitialY = m_fY;
}

// ---- animations ----

void WGWidget::Translate(zu_vector2d target, float seconds)
{
    m_vTranslateTarget = target;
    const float dx = target.x - m_fX, dy = target.y - m_fY;
    const float distance = std::sqrt(dx * dx + dy * dy);
    // A move to where the widget already is does not start.
    if (!(distance > 0.0f)) {
        // A move still running towards an earlier target ends as well: its target is now the
        // present place, which the next Update finds reached.
        m_fTranslateSpeed = 0.0f;
        return;
    }
    // Both axes use the speed of the whole distance: for 30 across and 40 down in 1 second it is
    // 50 / 1000 = 0.05 per ms, so x arrives after 600 ms and y after 800 ms.
    m_fTranslateSpeed = speedFor(distance, seconds);
    // A move of 0.0001 units per ms or slower does not start: 5 units in 60 seconds would be about
    // 0.00008. A jump is infinite and passes.
    if (m_fTranslateSpeed > 0.0001f) m_bTranslating = 1;
}

void WGWidget::Translate(float x, float y, float seconds) { Translate(zu_vector2d(x, y), seconds); }

// The widget stays where the last Update put it; it does not go to the target.
void WGWidget::StopTranslate() { m_bTranslating = 0; }

void WGWidget::Scale(zu_vector2d size, float seconds)
{
    m_vScaleTarget = size;
    const float dw = size.x - m_fWidth, dh = size.y - m_fHeight;
    const float distance = std::sqrt(dw * dw + dh * dh);
    // Already at the size: the next step ends it.
    m_fScaleSpeed = distance > 0.0f ? speedFor(distance, seconds) : 0.0f;
    // Set even when the size is already right; Update then finds both sides at their target and
    // clears it.
    m_bScaling = 1;
}

void WGWidget::Scale(float width, float height, float seconds) { Scale(zu_vector2d(width, height), seconds); }

// Starts from the present alpha and replaces a fade still running, whose end callback is then not
// called. From 255 to 0 in 0.5 seconds the speed is 255 / 500 = 0.51 per ms. When the alpha is
// already right, the next Update ends the fade and calls the callback.
void WGWidget::Fade(int32_t alpha, float seconds, WGFadeEndCallback callback, void* userData)
{
    m_bFading = 1;
    m_fFadeTarget = static_cast<float>(alpha);
    m_fFadeAlpha = static_cast<float>(m_Color.alpha);
    const float distance = std::fabs(m_fFadeTarget - m_fFadeAlpha);
    m_fFadeSpeed = distance > 0.0f ? speedFor(distance, seconds) : 0.0f;
    m_pFadeEndCallback = callback;
    m_pFadeUserData = userData;
}

void WGWidget::Blink(float period, int32_t alpha)
{
    m_fBlinkPeriod = period;
    m_iBlinkAlpha = alpha;
    // Period 0 ends the blinking and makes the widget fully opaque, whatever alpha it had before.
    if (period == 0.0f) {
        if (m_pBlinkTimer) m_pBlinkTimer->Stop();
        m_Color.alpha = 255;
        return;
    }
    // The timer is made once and set up anew by each later call. Adding it to m_pTimers hands it
    // to the destructor for deletion and lets ActiveTimers reach it.
    if (!m_pBlinkTimer) {
        m_pBlinkTimer = new WGTimer();
        m_pTimers->add(m_pBlinkTimer);
    }
    // The widget passes itself as the timer's user data, which is how the static callback finds it
    // again.
    m_pBlinkTimer->Init(period, 1, 0, "BlinkTimer", 0, nullptr, nullptr, &WGWidget::onBlinkCallBack, this);
    m_pBlinkTimer->Start();
}

void WGWidget::onBlinkCallBack(WGTimer*, void* widget)
{
    WGWidget* w = static_cast<WGWidget*>(widget);
    if (!w) return;
    Color c = w->m_Color;
    // Switches between 255 and the blink alpha. Any other value, such as 100 left by a fade, goes
    // to 255 first.
    c.alpha = c.alpha == 255 ? w->m_iBlinkAlpha : 255;
    w->SetColor(c);
}

// Exactly 1 starts the timers; any other value stops them. The blink timer is among them.
void WGWidget::ActiveTimers(int32_t on)
{
    for (int32_t i = 0; i < m_pTimers->getnbcell(); ++i) {
        WGTimer** t = (*m_pTimers)[i];
        if (!t || !*t) continue;
        if (on == 1) (*t)->Start();
        else (*t)->Stop();
    }
}

void WGWidget::SetRenderType(int32_t renderType) { m_iRenderType = renderType; }

// ---- text placement ----

zu_vector2d WGWidget::GetLabelPosition(float W, float H, float X, float Y, float w, float h,
                                       E_TEXT_ALIGNMENT alignment, int32_t centre, float ratio)
{
    // The margin is a share of the box's width and serves both directions: width 200 and ratio
    // 0.05 keep 10 units from the sides and also from top and bottom.
    const float m = W * ratio;
    // With the box at 10, width 200, a text 40 wide and margin 10, the left place is 20 and the
    // right one is 10 + 200 - 40 - 10 = 160.
    const float cx = X + W * 0.5f, lx = X + m, rx = X + W - w - m;
    const float my = Y + (H - h) * 0.5f, ty = Y + m, by = Y + H - h - m;
    zu_vector2d p(0.0f, 0.0f);
    switch (alignment) {
    case TEXT_ALIGN_CENTER: p = zu_vector2d(cx, my); break;
    case TEXT_ALIGN_LEFT: p = zu_vector2d(lx, my); break;
    case TEXT_ALIGN_RIGHT: p = zu_vector2d(rx, my); break;
    case TEXT_ALIGN_TOP_LEFT: p = zu_vector2d(lx, ty); break;
    case TEXT_ALIGN_TOP: p = zu_vector2d(cx, ty + 0.4f); break;
    case TEXT_ALIGN_TOP_RIGHT: p = zu_vector2d(rx, ty); break;
    case TEXT_ALIGN_BOTTOM_LEFT: p = zu_vector2d(lx, by); break;
    case TEXT_ALIGN_BOTTOM: p = zu_vector2d(cx, by); break;
    case TEXT_ALIGN_BOTTOM_RIGHT: p = zu_vector2d(rx, by); break;
    // An unknown alignment answers (0, 0), without the shift below.
    default: return p;
    }
    if (centre) {
        p.x += w * 0.5f;
        p.y -= h * 0.5f;
    }
    return p;
}

zu_vector2d WGWidget::GetLabelPosition(float w, float h, E_TEXT_ALIGNMENT alignment, int32_t centre, float ratio)
{
    return GetLabelPosition(m_fWidth, m_fHeight, m_fX, m_fY, w, h, alignment, centre, ratio);
}

// ---- small setters ----

void WGWidget::SetPosition(zu_vector3d position)
{
    SetX(position.x);
    SetY(position.y);
    SetZ(position.z);
}

// The value is taken as given, without the 0 to 255 limit that file colours get. A running fade
// replaces it at the next Update.
void WGWidget::SetAlpha(int32_t alpha)
{
    Color c = m_Color;
    c.alpha = alpha;
    SetColor(c);
}

// Null gives an empty name; the check for an empty name is made in Create, not here.
void WGWidget::SetName(const char* name) { m_sName = name ? name : ""; }

// Replaces both at once, so the text argument stored by Create is no longer what the callback
// receives. The pointer is kept as it is, and what it points to must outlive its use by the
// callback.
void WGWidget::SetWidgetCallBack(WGWidgetCallback callback, void* userData)
{
    m_pCallback = callback;
    m_pUserData = userData;
}
