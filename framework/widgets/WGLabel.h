// A widget showing a wide (16-bit) text with a registered font: a title, a
// value, a paragraph wrapped to a width, a button's caption.
//
// The label's box follows its text (AdaptWidthAndHeight): one line measures
// its width and takes the glyph height; a multiline label keeps its
// configured width (widened to the part of the text before its first line
// break when that is wider) and is as high as its wrapped lines. It can fade
// in when shown and out when hidden, hide itself after a display time,
// animate its text in six ways (1 swell, 2 squash, 3 sway, 4 zoom in,
// 5 heartbeat, 6 wobble) and draw a dark shadow one unit right and down.
//
// The text is not owned: the caller's text, or the localisation table's,
// must stay valid while the label shows it. The glyph size, depth, slant
// and spacing belong to the shared engine fonts: Render sets them before it
// prints and puts them back after.
//
// Decisions of this module:
// - An animation time at or below 0 (a screen file without "animSpeed"
//   reads 0) skips the animation: no offset, no size change, no division by
//   the time.
// - Text ids are held in 32 characters: a longer id makes Create fail, and
//   SetTextFromID takes it as an id the table does not hold (the table's
//   replacement text for an unknown id), never overflowing the field.
// - The display timer and the animation timer Create makes are in the
//   widget's timer list (the widget's destructor deletes them); those
//   SetText makes are the label's own. The label deletes each once.
#pragma once
#include <cstdint>

#include "WGWidget.h"
#include "zu_string.h"
#include "zu_vector.h"

class WGData;
class WGTimer;
struct zu_tfield;

// Bytes of a label's text id (terminator included): ids of at most 31
// characters.
constexpr int32_t kWGLabelTextIdSize = 32;

class WGLabel : public WGWidget {
public:
    // A label's description; the base width and height default to 1.0.
    struct Desc : public WGWidget::Desc {
        Desc();
        ~Desc() override;

        const char16_t* text;  // the text to show (not copied); null
        zu_string textId;      // localisation id; "0" means none
        zu_string fontName;    // registered font name
        int32_t fade;          // 1: fade in when shown, out when hidden
        float displayTime;     // seconds before the label hides itself; -1.0: never
        float fadeSpeed;       // alpha units per millisecond of a fade (5.0)
        int32_t alignment;     // WGFont::AlignType of the lines
        float fontSizeX, fontSizeY;  // on-screen glyph size (3.0, 5.0)
        int32_t multiline;     // 1: wrap to the label's width
        float italicOffset;
        int32_t symbolSpacing; // extra glyph pixels after each character
        int32_t shadow;        // 1: a dark copy one unit right and down
        int32_t animType;      // 0 none, 1 to 6
        float animTime;        // seconds of one cycle (0.3)
        float animFactorX, animFactorY;  // amplitude of types 1 and 2 (1.0, 1.0)
    };

    WGLabel();

    // Virtual operations of the widget this class overrides.
    ~WGLabel() override;
    int32_t CreateDesc(WGWidget::Desc* desc, zu_tfield* field, int32_t index) override;
    int32_t CreateDesc(WGWidget::Desc* desc, WGData* element) override;
    int32_t Create(WGWidget::Desc* desc) override;
    void CopyFrom(WGWidget* source) override;
    int32_t Update() override;
    int32_t Render() override;
    int32_t OnEvent(WGEventType event, WGInput::eButtons button) override;
    // Edges included: x <= p.x <= x + W, y <= p.y <= y + H.
    int32_t IsUnderPosition(zu_vector2d p) override;
    void SetEnabled(int32_t enabled) override;
    void SetColor(Color color) override;
    void MoveTo(zu_vector2d position) override;
    // Appended after the widget's last slot: stores the font size only; the
    // box changes at the next measuring.
    virtual void Resize(zu_vector2d fontSize);

    const char16_t* GetText() const { return m_pText; }
    const char* GetFontName() const { return m_sFontName.getstrbuffer(); }
    // Shows the text (not copied); displayTime -1.0: no display time.
    void SetText(const char16_t* text, int32_t visible, int32_t fade, float displayTime);
    // SetText with the localised text of the id.
    void SetTextFromID(const char* id, int32_t visible, int32_t fade, float displayTime);
    void SetFontName(zu_string name);
    void SetFontSize(zu_vector2d size);
    // W and H from the text at the font size plus the animation size.
    void AdaptWidthAndHeight();

    // Fields, in declared order.
    WGTimer* m_pDisplayTimer;
    float m_fFontSizeX, m_fFontSizeY;
    zu_string m_sFontName;
    const char16_t* m_pText;
    char m_szTextID[kWGLabelTextIdSize];
    float m_fCenterX, m_fCenterY;
    int32_t m_iFontIndex;
    int32_t m_bMultiline;
    int32_t m_bShadow;
    int32_t m_iAnimType;
    float m_fAnimTime;
    float m_fAnimOffsetX, m_fAnimOffsetY;
    float m_fAnimSizeX, m_fAnimSizeY;
    WGTimer* m_pAnimTimer;
    float m_fAnimFactorX, m_fAnimFactorY;
    int32_t m_bFade;
    float m_fTextFadeSpeed;  // the label's own fade (the widget's Fade keeps its own speed)
    float m_fItalicOffset;
    int32_t m_iSymbolSpacing;
    int32_t m_iAlignment;

private:
    // centre = (x + W / 2, y + H / 2)
    void RecordCentre();
    // Deletes a timer of this label once: out of the widget's timer list when
    // it is there.
    void DeleteTimer(WGTimer*& timer);
    void UpdateAnimation();
    // One print of the text and its shadow.
    void PrintText(float x, float y, float width, int32_t align);
};
