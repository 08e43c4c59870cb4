// The clickable widget: a sprite per widget state and, optionally, a text.
//
// A button owns two children that are not on the screen's widget list: an
// image that shows the sprite of the current state and a label that shows
// the text, placed inside the button by a text position (E_TEXT_ALIGNMENT)
// with a margin of border ratio x width. Placement, sizing, colour, blink,
// translation and drawing reach the children through the button.
//
// Decisions of this module:
// - Fitting the text into the button shrinks the font by 0.1 per step and
//   stops at a floor of 0.1 even when nothing fits (a label starting at or
//   past the button's right edge).
// - A button built with the id "0" and no text (the description's default)
//   gets a label showing the localised text of "0": the label is given that
//   text with the id "0", since a label needs exactly one text source.
// - CopyFrom releases the image and label it replaces.
#pragma once
#include <cstdint>

#include "WGColor.h"
#include "WGWidget.h"
#include "zu_string.h"
#include "zu_vector.h"

class WGData;
class WGImage;
class WGLabel;
struct zu_tfield;

class WGButton : public WGWidget {
public:
    struct Desc : public WGWidget::Desc {
        Desc();
        ~Desc() override;

        zu_string font;
        zu_string unfocusedSprite;
        zu_string focusedSprite;
        zu_string activatedSprite;
        zu_string disabledSprite;
        zu_vector2d fontSize;  // (3.0, 5.0)
        zu_vector2d multilineLabelSize;  // (0, 0)
        Color textColor;  // 0, 0, 0, 255
        const char16_t* text;  // not owned
        zu_string id;  // "0"
        int32_t textPosition;  // 1
        int32_t multiline;  // 0
        int32_t alignment;  // 0 (a WGFont::AlignType; 1 centres the label on its x)
        int32_t symbolSpacing;  // 0
        int32_t shadow;  // 0
        float angle;  // 0.0
        float borderRatio;  // 0.01
    };

    WGButton();

    // Virtual operations, in slot order (the widget's, then GetID).
    ~WGButton() override;                                                     // 0
    int32_t CreateDesc(WGWidget::Desc* desc, zu_tfield* field, int32_t index) override;  // 1
    int32_t CreateDesc(WGWidget::Desc* desc, WGData* element) override;      // 2
    int32_t Create(WGWidget::Desc* desc) override;                           // 3
    void CopyFrom(WGWidget* source) override;                                // 4
    int32_t Update() override;                                               // 5
    int32_t Render() override;                                               // 6
    int32_t OnEvent(WGEventType event, WGInput::eButtons button) override;   // 7
    void SetEnabled(int32_t enabled) override;                               // 11
    void SetColor(Color color) override;                                     // 12
    void MoveTo(zu_vector2d position) override;                              // 13
    void Move(zu_vector2d delta) override;                                   // 14
    void SetX(float x) override;                                             // 16
    void SetY(float y) override;                                             // 17
    void SetZ(float z) override;                                             // 18
    void SetWidth(float width) override;                                     // 19
    void SetHeight(float height) override;                                   // 20
    void HCenterTo(float start, float span) override;                        // 24
    void HCenterTo(WGWidget* other) override;                                // 25
    void VCenterTo(float start, float span) override;                        // 26
    void VCenterTo(WGWidget* other) override;                                // 27
    void UpdateInitialPosition() override;                                   // 29
    void Translate(zu_vector2d target, float seconds) override;              // 30
    void Translate(float x, float y, float seconds) override;                // 31
    void Blink(float period, int32_t alpha) override;                        // 36
    void SetRenderType(int32_t renderType) override;                         // 38
    virtual const char* GetID();                                             // 39

    // The sprite shown in state s (0 to 3) from the next event or drawing.
    void SetSprite(const char* name, WidgetState state);
    // With a label: the label shows the text and is placed again.
    void SetText(const char16_t* text);
    // With a label: SetText with the localised text of the id.
    void SetTextFromID(const char* id);
    // The label's text; null without a label.
    const char16_t* GetText();
    // The label's colour; nothing without a label.
    void SetTextColor(Color color);

    WGImage* GetImage() const { return m_pImage; }
    WGLabel* GetLabel() const { return m_pLabel; }
    float GetBorderRatio() const { return m_fBorderRatio; }
    const char* GetSpriteName(WidgetState state) const;
    E_TEXT_ALIGNMENT GetTextPosition() const { return m_eTextPosition; }

    // Fields after the widget's, in declared order.
    WGImage* m_pImage;  // owned; null without sprites
    WGLabel* m_pLabel;  // owned; null without text
    float m_fBorderRatio;  // 0.01
    zu_string m_sSpriteNames[4];  // per WidgetState
    E_TEXT_ALIGNMENT m_eTextPosition;  // 0

private:
    // Shrinks the label's glyphs until its text fits between the label's
    // left edge and the button's right edge (or the floor is reached).
    void FitText();
    // The label re-measured and placed (centring by its multiline flag).
    void LayoutLabel();
    // The label placed by its own box (centring flag 0).
    void PlaceLabelByBox();
    // The label placed by its measured text size (centring flag 0).
    void PlaceLabelByTextSize();
    // The image's sprite becomes the one of the current state.
    void ShowStateSprite();
};
