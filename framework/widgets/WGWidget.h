// The base of every element of a screen: buttons, sliders, labels, images,
// extensible images, the keyboard and the widget controllers derive from it.
//
// A widget is a rectangle (x, y, width, height) at a depth z (smaller is
// nearer), with a colour, a render type, a name, a visual state, an event
// callback with its user data, three sound names, four animations driven by
// frame time (move, resize, fade, blink) and the timers it owns.
//
// GUI coordinates run from 0 to 256 on both axes. Placing and sizing go
// through the virtual setters (SetX .. SetHeight) so that a subclass moves
// its parts with it; Update re-applies position and size through them every
// frame.
//
// Decisions of this module:
// - Translate, Scale and Fade with a duration at or below 0 jump to their
//   target at the next Update (a fade's end callback still fires once there)
//   instead of dividing by zero.
// - The class-wide validating button starts at 95, an id the input pass never
//   sends; the game sets it to 82. WGWidget_ResetStatics puts it back.
// - A colour read from a file (either description form) is clamped to 0 to
//   255 per component.
// - Load deletes the widget and the description it built when a later step
//   fails.
// - A callback named by a description gets the argument's text (a char*
//   owned by the widget) as its user data.
// - HCenterTo and VCenterTo with no widget centre in the span 0 to 255.
// - OnEvent makes no screen manager: without one, GUI input counts as
//   enabled. The cursor and the sound manager are made on first use.
#pragma once
#include <cstdint>

#include "WGAlloc.h"
#include "WGColor.h"
#include "WGInput.h"
#include "zu_string.h"
#include "zu_vector.h"
#include "zu_xarray.h"

class WGData;
class WGScreen;
class WGTimer;
struct zu_tfield;

// Widget events.
enum WGEventType : int32_t {
    WGEVENT_BUTTON_PRESSED = 0,
    WGEVENT_BUTTON_RELEASED = 1,
    WGEVENT_POINTER_DRAGGED = 2,  // the pointer moved while A or B is held
    WGEVENT_POINTER_MOVED = 3,
    WGEVENT_POINTER_ENTERED = 4,
    WGEVENT_POINTER_LEFT = 5,
};

// A widget's look.
enum WidgetState : int32_t {
    WIDGET_UNFOCUSED = 0,
    WIDGET_FOCUSED = 1,
    WIDGET_ACTIVATED = 2,
    WIDGET_DISABLED = 3,
};

// Nine placements of a box inside or against a rectangle.
enum E_TEXT_ALIGNMENT : int32_t {
    TEXT_ALIGN_CENTER = 0,
    TEXT_ALIGN_LEFT = 1,  // vertically centred
    TEXT_ALIGN_RIGHT = 2,  // vertically centred
    TEXT_ALIGN_TOP_LEFT = 3,
    TEXT_ALIGN_TOP = 4,  // horizontally centred
    TEXT_ALIGN_TOP_RIGHT = 5,
    TEXT_ALIGN_BOTTOM_LEFT = 6,
    TEXT_ALIGN_BOTTOM = 7,  // horizontally centred
    TEXT_ALIGN_BOTTOM_RIGHT = 8,
};

class WGWidget;
typedef int32_t (*WGWidgetCallback)(WGWidget* widget, WGEventType event, WGInput::eButtons button, void* userData);
typedef int32_t (*WGFadeEndCallback)(WGWidget* widget, void* userData);

// The render types a screen file names ("render"); any other name gives 0.
constexpr int32_t kWGRenderMapAlpha = 18;  // "zu_render_mapalpha" (and the default)
constexpr int32_t kWGRenderMapAdd = 14;    // "zu_render_mapadd"
constexpr int32_t kWGRenderMapMul = 16;    // "zu_render_mapmul"

class WGWidget : public WGAlloc {
public:
    // A widget's description: what Create applies. Subclasses extend it.
    struct Desc : public WGAlloc {
        Desc();
        virtual ~Desc();

        float x, y, z;  // z defaults to the driver's z-near limit (16.0)
        float width, height;
        Color color;  // 255, 255, 255, 255
        int32_t renderType;  // 18
        zu_string name;
        zu_string enteredSound;
        zu_string exitSound;
        zu_string clickedSound;
        zu_string callbackName;
        zu_string callbackArg;
        int32_t visible;  // 1
        int32_t cursorChange;  // 0

        // Takes the other description's box (x, y, z, width, height) and
        // colour, as the parts a widget builds of itself do.
        void SetBoxFrom(const Desc& other);
    };

    WGWidget();

    // Virtual operations, in slot order.
    virtual ~WGWidget();                                                      // 0
    virtual int32_t CreateDesc(WGWidget::Desc* desc, zu_tfield* field, int32_t index);  // 1
    virtual int32_t CreateDesc(WGWidget::Desc* desc, WGData* element);       // 2
    virtual int32_t Create(WGWidget::Desc* desc);                            // 3
    virtual void CopyFrom(WGWidget* source);                                 // 4
    virtual int32_t Update();                                                // 5
    virtual int32_t Render();                                                // 6
    virtual int32_t OnEvent(WGEventType event, WGInput::eButtons button);    // 7
    virtual int32_t Contains(zu_vector2d p);                                 // 8
    virtual int32_t IsUnderPosition(zu_vector2d p);                          // 9
    virtual int32_t IsUnderCursor();                                         // 10
    virtual void SetEnabled(int32_t enabled);                                // 11
    virtual void SetColor(Color color);                                      // 12
    virtual void MoveTo(zu_vector2d position);                               // 13
    virtual void Move(zu_vector2d delta);                                    // 14
    virtual void SetVisible(int32_t visible);                                // 15
    virtual void SetX(float x);                                              // 16
    virtual void SetY(float y);                                              // 17
    virtual void SetZ(float z);                                              // 18
    virtual void SetWidth(float width);                                      // 19
    virtual void SetHeight(float height);                                    // 20
    virtual void ResetPositionAndSize();                                     // 21
    virtual void SetDimension(zu_vector2d size);                             // 22
    virtual void SetDimension(float width, float height);                    // 23
    virtual void HCenterTo(float start, float span);                         // 24
    virtual void HCenterTo(WGWidget* other);                                 // 25
    virtual void VCenterTo(float start, float span);                         // 26
    virtual void VCenterTo(WGWidget* other);                                 // 27
    virtual void AlignTo(WGWidget* other, E_TEXT_ALIGNMENT alignment, float dx, float dy);  // 28
    virtual void UpdateInitialPosition();                                    // 29
    virtual void Translate(zu_vector2d target, float seconds);               // 30
    virtual void Translate(float x, float y, float seconds);                 // 31
    virtual void StopTranslate();                                            // 32
    virtual void Scale(zu_vector2d size, float seconds);                     // 33
    virtual void Scale(float width, float height, float seconds);            // 34
    virtual void Fade(int32_t alpha, float seconds, WGFadeEndCallback callback, void* userData);  // 35
    virtual void Blink(float period, int32_t alpha);                         // 36
    virtual void ActiveTimers(int32_t on);                                   // 37
    virtual void SetRenderType(int32_t renderType);                          // 38

    // Builds a widget of the element's "classname" through the factories;
    // null when the class is unknown or the description or Create fails.
    static WGWidget* Load(WGData* element, WGScreen* screen, const char* namePrefix);
    // The blink timer's end callback: toggles the alpha between 255 and the
    // blink alpha.
    static void onBlinkCallBack(WGTimer* timer, void* widget);
    // Where a text box of size (w, h) sits in the rectangle (X, Y, W, H) for
    // an alignment; with centre set, (w/2, -h/2) is added. (0, 0) for an
    // alignment outside 0 to 8.
    static zu_vector2d GetLabelPosition(float W, float H, float X, float Y, float w, float h,
                                        E_TEXT_ALIGNMENT alignment, int32_t centre, float ratio);
    zu_vector2d GetLabelPosition(float w, float h, E_TEXT_ALIGNMENT alignment, int32_t centre, float ratio);

    float GetX() const { return m_fX; }
    float GetY() const { return m_fY; }
    float GetZIndex() const { return m_fZ; }
    float GetWidth() const { return m_fWidth; }
    float GetHeight() const { return m_fHeight; }
    zu_vector2d GetPosition() const { return zu_vector2d(m_fX, m_fY); }
    zu_vector2d GetDimension() const { return zu_vector2d(m_fWidth, m_fHeight); }
    void SetPosition(zu_vector3d position);
    Color GetColor() const { return m_Color; }
    void SetAlpha(int32_t alpha);
    int32_t GetRenderType() const { return m_iRenderType; }
    int32_t IsVisible() const { return m_bVisible; }
    int32_t IsEnabled() const { return m_bEnabled; }
    void SetName(const char* name);
    const char* GetName() const { return m_sName.getstrbuffer(); }
    WidgetState GetState() const { return m_eState; }
    WGScreen* GetScreen() const { return m_pScreen; }
    void SetScreen(WGScreen* screen) { m_pScreen = screen; }

    void SetWidgetCallBack(WGWidgetCallback callback, void* userData);
    void SetUserData(void* userData) { m_pUserData = userData; }
    void* GetUserData() const { return m_pUserData; }
    void SetCursorChange(int32_t change) { m_bCursorChange = change; }
    int32_t IsTranslating() const { return m_bTranslating; }
    void StopScaling() { m_bScaling = 0; }
    int32_t IsScaling() const { return m_bScaling; }
    int32_t IsFading() const { return m_bFading; }

    // The remote button whose press and release count as a click.
    static WGInput::eButtons m_eValidButton;

    // Fields, in declared order.
    WidgetState m_eState;
    float m_fInitialX, m_fInitialY;
    float m_fInitialWidth, m_fInitialHeight;
    Color m_InitialColor;
    WGScreen* m_pScreen;
    WGWidgetCallback m_pCallback;
    float m_fX, m_fY;
    float m_fZ;
    float m_fHeight, m_fWidth;
    Color m_Color;
    int32_t m_iRenderType;
    zu_string m_sName;
    int32_t m_bVisible;
    int32_t m_bEnabled;
    int32_t m_bTranslating;
    int32_t m_bScaling;
    float m_fTranslateSpeed;
    float m_fScaleSpeed;
    float m_fBlinkPeriod;
    int32_t m_iBlinkAlpha;
    zu_vector2d m_vTranslateTarget;
    zu_vector2d m_vScaleTarget;
    WGTimer* m_pBlinkTimer;
    int32_t m_bFading;
    float m_fFadeTarget;
    float m_fFadeAlpha;
    float m_fFadeSpeed;
    WGFadeEndCallback m_pFadeEndCallback;
    void* m_pFadeUserData;
    zu_string m_sEnteredSound;
    zu_string m_sExitSound;
    zu_string m_sClickedSound;
    void* m_pUserData;
    zu_string m_sCallbackArg;
    zu_xarraytemplate<WGTimer*>* m_pTimers;
    int32_t m_bCursorChange;
};

// The frame time a widget animates by: the last frame's milliseconds as the
// framework update sees them, times the application's animation time factor.
float WGWidget_FrameMilliseconds();

// Puts the class statics back to their program-start values.
void WGWidget_ResetStatics();
