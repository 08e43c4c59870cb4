/*
 * Builds a button from a description and keeps its image and label in step with it afterwards. The
 * two CreateDesc overloads fill the description from a flat field file or from a data element, and
 * Create then turns it into the widget, its sprite names and its optional children. Placement
 * calls change the widget first, because the label's position is worked out from the button's
 * current box, then pass the change to the image and place the label again. Events and drawing
 * both end in ShowStateSprite, which picks one of four stored names by the widget's state.
 */
#include "WGButton.h"

#include "WGData.h"
#include "WGFont.h"
#include "WGImage.h"
#include "WGLabel.h"
#include "WGLocales.h"
#include "WGUtils.h"
#include "zu_singleton.h"

#include <cstdio>

namespace {

// The smallest glyph size the text fitting goes down to.
constexpr float kFitFloor = 0.1f;
// Taken off both glyph axes at each step, so their difference stays the same but their ratio does
// not: 3.0 x 5.0 becomes 2.9 x 4.9.
constexpr float kFitStep = 0.1f;

// Key name + decimal index, bounded.
void indexedKey(char* out, size_t size, const char* name, int32_t index)
{
    // "ID_" with index 3 gives "ID_3". A longer result is cut to size - 1 characters and still
    // ends in a terminator.
    std::snprintf(out, size, "%s%d", name, index);
}

// The text of a key of a flat screen file; empty when it is missing.
const char* fieldText(zu_tfield* field, const char* name, int32_t index)
{
    // The key buffer lives only for the lookup, and a null result becomes "", so callers can
    // assign the return value to a string without a test.
    char key[64];
    indexedKey(key, sizeof key, name, index);
    const char* value = WGUtils::GetStringFromField(field, key);
    return value ? value : "";
}

// Element picks one component of a list value, such as 0 to 3 for a colour; callers pass -1 for a
// key that holds a single value.
int32_t fieldInt(zu_tfield* field, const char* name, int32_t index, int32_t element)
{
    char key[64];
    indexedKey(key, sizeof key, name, index);
    return WGUtils::GetIntFromField(field, key, element);
}

float fieldFloat(zu_tfield* field, const char* name, int32_t index, int32_t element)
{
    char key[64];
    indexedKey(key, sizeof key, name, index);
    return WGUtils::GetFloatFromField(field, key, element);
}

WGFont* buttonFonts() { return zu_singleton<WGFont>::getinstance(); }

}  // namespace

// The default id "0" is not empty, so a description left as built still gets a label in Create. An
// empty id with no text gets none.
WGButton::Desc::Desc()
    : fontSize(3.0f, 5.0f), multilineLabelSize(0.0f, 0.0f), textColor{0, 0, 0, 255}, text(nullptr), id("0"),
      textPosition(1), multiline(0), alignment(0), symbolSpacing(0), shadow(0), angle(0.0f), borderRatio(0.01f)
{
    // This field belongs to the base description, so it is assigned here and not in the
    // initialiser list.
    cursorChange = 1;
}

WGButton::Desc::~Desc() {}

WGButton::WGButton() : m_pImage(nullptr), m_pLabel(nullptr), m_fBorderRatio(0.01f), m_eTextPosition(TEXT_ALIGN_CENTER)
{
    m_bCursorChange = 1;
}

// The children are owned here and may be null, which delete accepts.
WGButton::~WGButton()
{
    delete m_pLabel;
    m_pLabel = nullptr;
    delete m_pImage;
    m_pImage = nullptr;
}

// Reads one button of a flat file, whose keys all end in the button's index. Symbol spacing,
// shadow, angle, border ratio and multiline label size are not read, so they keep what the
// description already holds. The cast is unchecked: desc must really be a WGButton::Desc.
int32_t WGButton::CreateDesc(WGWidget::Desc* desc, zu_tfield* field, int32_t index)
{
    if (!WGWidget::CreateDesc(desc, field, index)) return 0;
    Desc* d = static_cast<Desc*>(desc);
    // A missing id arrives as "" and replaces the default "0", so such a button gets no label
    // unless the caller sets text.
    d->id = fieldText(field, "ID_", index);
    d->font = fieldText(field, "FontName_", index);
    d->fontSize = zu_vector2d(fieldFloat(field, "FontSize_", index, 0), fieldFloat(field, "FontSize_", index, 1));
    d->unfocusedSprite = fieldText(field, "UnfocusedSpriteName_", index);
    d->focusedSprite = fieldText(field, "FocusedSpriteName_", index);
    d->activatedSprite = fieldText(field, "ActivatedSpriteName_", index);
    d->disabledSprite = fieldText(field, "DisabledSpriteName_", index);
    d->textColor = Color{fieldInt(field, "TextColor_", index, 0), fieldInt(field, "TextColor_", index, 1),
                         fieldInt(field, "TextColor_", index, 2), fieldInt(field, "TextColor_", index, 3)};
    d->textPosition = fieldInt(field, "TextPosition_", index, -1);
    d->alignment = fieldInt(field, "Alignment_", index, -1);
    d->multiline = fieldInt(field, "Multiline_", index, -1);
    return 1;
}

// Reads the base attributes from the element itself and the button's own from its "Button" child.
// On a 0 return the description may already be partly filled, for example with the two default
// sounds.
int32_t WGButton::CreateDesc(WGWidget::Desc* desc, WGData* element)
{
    if (!desc || !element) return 0;
    Desc* d = static_cast<Desc*>(desc);
    // The widget's attributes replace these when the file names its own.
    d->enteredSound = "MenuButtonEnter";
    d->clickedSound = "MenuButtonClicked";
    // Has to come after the default sounds: in the other order the defaults would overwrite the
    // sounds named in the file.
    if (!WGWidget::CreateDesc(desc, element)) return 0;
    WGData* button = element->FirstChildElement("Button");
    if (!button) return 0;

    // One buffer serves the string attributes in turn, so each value must be stored in the
    // description before the next read overwrites it.
    char text[512];
    button->GetStringAttribute("id", text, -1);
    d->id = text;
    button->GetStringAttribute("font", text, -1);
    d->font = text;
    d->fontSize = zu_vector2d(button->GetFloatAttribute("fontSize", 0), button->GetFloatAttribute("fontSize", 1));
    button->GetStringAttribute("unfocusedSpriteName", text, -1);
    d->unfocusedSprite = text;
    button->GetStringAttribute("focusedSpriteName", text, -1);
    d->focusedSprite = text;
    button->GetStringAttribute("activatedSpriteName", text, -1);
    d->activatedSprite = text;
    button->GetStringAttribute("disabledSpriteName", text, -1);
    d->disabledSprite = text;
    d->textColor = Color{button->GetIntAttribute("textColor", 0), button->GetIntAttribute("textColor", 1),
                         button->GetIntAttribute("textColor", 2), button->GetIntAttribute("textColor", 3)};
    d->symbolSpacing = button->GetIntAttribute("symbolSpacing", -1);
    d->shadow = button->GetBoolAttribute("shadow", -1);
    d->textPosition = button->GetIntAttribute("textPosition", -1);
    d->alignment = button->GetIntAttribute("alignment", -1);
    d->angle = button->GetFloatAttribute("angle", -1);
    d->multiline = button->GetBoolAttribute("multiline", -1);
    // The attribute is a negative: cursorNoChange set gives cursorChange 0, and cursorNoChange 0
    // gives 1.
    d->cursorChange = button->GetBoolAttribute("cursorNoChange", -1) == 0 ? 1 : 0;
    // The stored margin is 0.02 above the attribute, so 0.03 in the file becomes 0.05 here. The
    // flat file overload adds nothing.
    d->borderRatio = button->GetFloatAttribute("borderRatio", -1) + 0.02f;
    return 1;
}

// The base Create runs first because the name, width and height it leaves in the widget are used
// below. When a child fails to build, 0 is returned with that child still held in its member, so
// the destructor releases it.
int32_t WGButton::Create(WGWidget::Desc* desc)
{
    if (!desc || !WGWidget::Create(desc)) return 0;
    Desc* d = static_cast<Desc*>(desc);
    m_eTextPosition = static_cast<E_TEXT_ALIGNMENT>(d->textPosition);
    // The array is indexed by WidgetState later, so each name has to go into the slot of its own
    // state.
    m_sSpriteNames[WIDGET_UNFOCUSED] = d->unfocusedSprite;
    m_sSpriteNames[WIDGET_FOCUSED] = d->focusedSprite;
    m_sSpriteNames[WIDGET_ACTIVATED] = d->activatedSprite;
    m_sSpriteNames[WIDGET_DISABLED] = d->disabledSprite;
    m_fBorderRatio = d->borderRatio;

    // One name out of the four is enough to need an image, since the others may be shown in later
    // states.
    const bool anySprite = d->unfocusedSprite.getsize() > 0 || d->focusedSprite.getsize() > 0 ||
                           d->activatedSprite.getsize() > 0 || d->disabledSprite.getsize() > 0;
    if (anySprite) {
        WGImage::Desc imageDesc;
        imageDesc.name = "ImageButton_";
        imageDesc.name += m_sName;
        imageDesc.SetBoxFrom(*d);
        // Only a starting sprite: ShowStateSprite replaces it by the current state's name at the
        // next event or drawing.
        imageDesc.spriteName = d->unfocusedSprite;
        imageDesc.angle = d->angle;
        m_pImage = new WGImage();
        if (!m_pImage->Create(&imageDesc)) return 0;
        m_pImage->SetEnabled(0);  // the button takes the events
    }

    if (d->id.getsize() > 0 || d->text) {
        // Measured before the label exists, because the label's description already needs the
        // position that follows from the text size.
        const zu_vector2d textSize =
            buttonFonts()->GetTextDimension(d->font, d->fontSize, d->symbolSpacing, d->id.getstrbuffer(), d->text);
        WGLabel::Desc labelDesc;
        labelDesc.name = "LabelButton_";
        labelDesc.name += m_sName;
        labelDesc.multiline = d->multiline;
        labelDesc.text = d->text;
        // A label takes either a text with the id "0" (none) or an id other
        // than "0": an empty id is none, and the id "0" alone is shown as
        // the localised text of "0".
        labelDesc.textId = d->id.getsize() > 0 ? d->id : zu_string("0");
        if (!d->text && d->id == "0")
            labelDesc.text = zu_singleton<WGLocales>::getinstance()->GetUnicodeFromID("0");
        labelDesc.fontName = d->font;
        labelDesc.fontSizeX = d->fontSize.x;
        labelDesc.fontSizeY = d->fontSize.y;
        labelDesc.color = d->textColor;
        labelDesc.alignment = d->alignment;
        labelDesc.symbolSpacing = d->symbolSpacing;
        labelDesc.shadow = d->shadow;
        // A multiline label gets its own box from the description, a single line takes the
        // button's box. Neither CreateDesc fills multilineLabelSize, so a caller wanting other
        // than its default sets it before Create.
        labelDesc.width = d->multiline ? d->multilineLabelSize.x : m_fWidth;
        labelDesc.height = d->multiline ? d->multilineLabelSize.y : m_fHeight;
        const zu_vector2d at = GetLabelPosition(textSize.x, textSize.y, m_eTextPosition, d->multiline, m_fBorderRatio);
        labelDesc.x = at.x;
        labelDesc.y = at.y;
        labelDesc.z = d->z;
        m_pLabel = new WGLabel();
        if (!m_pLabel->Create(&labelDesc)) return 0;
        // The button grows to hold a taller label: height 10 with a label of 14 becomes 14. It
        // never shrinks to a lower one.
        if (m_pLabel->GetHeight() > m_fHeight) m_fHeight = m_pLabel->GetHeight();
        m_pLabel->SetEnabled(0);
        FitText();
    }

    // Recorded last so that the initial height includes any growth caused by the label.
    m_fInitialX = m_fX;
    m_fInitialY = m_fY;
    m_fInitialWidth = m_fWidth;
    m_fInitialHeight = m_fHeight;
    return 1;
}

// Called only from Create, once the label has its font and position. Both axes shrink together and
// the loop ends when either would pass the floor: from 3.0 x 5.0 it can go down to about 0.1 x
// 2.1, where x has no step left.
void WGButton::FitText()
{
    WGLabel* label = m_pLabel;
    if (!label || !label->GetText()) return;
    WGFont* font = buttonFonts();
    // With alignment 1 the label's x is its centre, so x 100 and width 40 put the left edge at 80.
    // Otherwise x is taken as the left edge.
    const float left = label->m_iAlignment == 1 ? label->GetX() - label->GetWidth() * 0.5f : label->GetX();
    // The width left between the label's start and the button's right edge: a button at x 50, 120
    // wide, with a label starting at 60 leaves 120 - 10 = 110.
    const float room = m_fInitialWidth - (left - m_fX);
    // Shrinks until the text fits; a label starting at or past the right
    // edge fits at no size, so the glyphs stop at the floor.
    while (font->GetUnicodeTextPixelSize(label->m_iFontIndex, label->GetText(), label->m_iSymbolSpacing) > room) {
        const float x = label->m_fFontSizeX - kFitStep, y = label->m_fFontSizeY - kFitStep;
        // Repeated float subtraction can land slightly under 0.1, so the small tolerance still
        // allows the step that reaches the floor itself.
        if (x < kFitFloor - 1e-4f || y < kFitFloor - 1e-4f) break;
        label->m_fFontSizeX = x;
        label->m_fFontSizeY = y;
        // The measurement in the loop condition takes a font index and no size, so the new size
        // must be set on the font before the next pass. The label's animation size is added on top
        // and is not part of the floor test.
        font->SetFontSize(label->m_iFontIndex, x + label->m_fAnimSizeX, y + label->m_fAnimSizeY);
    }
}

// A source that is not a button passes on only its widget part. A child the source lacks is left
// as it is here, so this button keeps its own image or label in that case.
void WGButton::CopyFrom(WGWidget* source)
{
    WGWidget::CopyFrom(source);
    WGButton* other = dynamic_cast<WGButton*>(source);
    if (!other || other == this) return;
    if (other->m_pImage) {
        WGImage* image = new WGImage();
        // The copy is finished before the old image is released; the label below follows the same
        // order.
        image->CopyFrom(other->m_pImage);
        delete m_pImage;
        m_pImage = image;
    }
    if (other->m_pLabel) {
        WGLabel* label = new WGLabel();
        label->CopyFrom(other->m_pLabel);
        delete m_pLabel;
        m_pLabel = label;
    }
    for (int32_t s = 0; s < 4; ++s) m_sSpriteNames[s] = other->m_sSpriteNames[s];
    m_eTextPosition = other->m_eTextPosition;
}

int32_t WGButton::Update()
{
    if (!WGWidget::Update()) return 0;
    if (m_pImage && !m_pImage->Update()) return 0;
    if (m_pLabel && !m_pLabel->Update()) return 0;
    // While the button scales, its box can change from one update to the next, so the label is
    // placed again after the base and the children have been updated.
    if (m_bScaling) LayoutLabel();
    return 1;
}

// The sprite is chosen before the visibility test, so a hidden button keeps its image in step with
// its state. Being hidden counts as success; 0 means a child failed to draw.
int32_t WGButton::Render()
{
    ShowStateSprite();
    if (!m_bVisible) return 1;
    if (m_pLabel && !m_pLabel->Render()) return 0;
    if (m_pImage && !m_pImage->Render()) return 0;
    return 1;
}

int32_t WGButton::OnEvent(WGEventType event, WGInput::eButtons button)
{
    // The base handles the event first, so the sprite is picked from the state it leaves. Any
    // result other than 1 is returned as 0, and the sprite then waits for the next Render.
    if (WGWidget::OnEvent(event, button) != 1) return 0;
    ShowStateSprite();
    return 1;
}

void WGButton::SetEnabled(int32_t enabled)
{
    WGWidget::SetEnabled(enabled);
    if (m_pLabel) m_pLabel->SetEnabled(enabled);
    if (m_pImage) m_pImage->SetEnabled(enabled);
}

// Tints the image only; the text keeps its colour, which SetTextColor changes.
void WGButton::SetColor(Color color)
{
    WGWidget::SetColor(color);
    if (m_pImage) m_pImage->SetColor(color);
}

void WGButton::MoveTo(zu_vector2d position)
{
    WGWidget::MoveTo(position);
    if (m_pImage) m_pImage->MoveTo(position);
    LayoutLabel();
}

// The same delta goes to button, image and label, so their offsets hold and no new layout is
// needed.
void WGButton::Move(zu_vector2d delta)
{
    WGWidget::Move(delta);
    if (m_pImage) m_pImage->Move(delta);
    if (m_pLabel) m_pLabel->Move(delta);
}

void WGButton::SetX(float x)
{
    WGWidget::SetX(x);
    if (m_pImage) m_pImage->SetX(x);
    if (m_pLabel) {
        // Comes before the placement, which reads the label's width and height.
        m_pLabel->AdaptWidthAndHeight();
        PlaceLabelByBox();
    }
}

void WGButton::SetY(float y)
{
    WGWidget::SetY(y);
    if (m_pImage) m_pImage->SetY(y);
    if (m_pLabel) {
        m_pLabel->AdaptWidthAndHeight();
        PlaceLabelByBox();
    }
}

void WGButton::SetZ(float z)
{
    WGWidget::SetZ(z);
    if (m_pImage) m_pImage->SetZ(z);
    if (m_pLabel) m_pLabel->SetZ(z);
}

void WGButton::SetWidth(float width)
{
    WGWidget::SetWidth(width);
    if (m_pImage) m_pImage->SetWidth(width);
    PlaceLabelByTextSize();
}

void WGButton::SetHeight(float height)
{
    WGWidget::SetHeight(height);
    if (m_pImage) m_pImage->SetHeight(height);
    PlaceLabelByTextSize();
}

// The image centres itself by its own width, so it stays aligned with the button as long as both
// have the same width. The label is placed inside the button and not centred on the span.
void WGButton::HCenterTo(float start, float span)
{
    WGWidget::HCenterTo(start, span);
    if (m_pImage) m_pImage->HCenterTo(start, span);
    LayoutLabel();
}

void WGButton::HCenterTo(WGWidget* other)
{
    WGWidget::HCenterTo(other);
    if (m_pImage) m_pImage->HCenterTo(other);
    LayoutLabel();
}

void WGButton::VCenterTo(float start, float span)
{
    WGWidget::VCenterTo(start, span);
    if (m_pImage) m_pImage->VCenterTo(start, span);
    LayoutLabel();
}

void WGButton::VCenterTo(WGWidget* other)
{
    WGWidget::VCenterTo(other);
    if (m_pImage) m_pImage->VCenterTo(other);
    LayoutLabel();
}

void WGButton::UpdateInitialPosition()
{
    WGWidget::UpdateInitialPosition();
    if (m_pImage) m_pImage->UpdateInitialPosition();
    if (m_pLabel) m_pLabel->UpdateInitialPosition();
}

void WGButton::Translate(zu_vector2d target, float seconds)
{
    // The label keeps its offset from the image (from the button without one).
    const zu_vector2d from = m_pImage ? m_pImage->GetPosition() : GetPosition();
    WGWidget::Translate(target, seconds);
    if (m_pImage) m_pImage->Translate(target, seconds);
    if (m_pLabel) {
        const zu_vector2d offset(m_pLabel->GetX() - from.x, m_pLabel->GetY() - from.y);
        m_pLabel->Translate(zu_vector2d(target.x + offset.x, target.y + offset.y), seconds);
    }
}

void WGButton::Translate(float x, float y, float seconds) { Translate(zu_vector2d(x, y), seconds); }

void WGButton::Blink(float period, int32_t alpha)
{
    // The button's own alpha does not blink; the text goes out entirely.
    if (m_pImage) m_pImage->Blink(period, alpha);
    if (m_pLabel) m_pLabel->Blink(period, 0);
}

void WGButton::SetRenderType(int32_t renderType)
{
    WGWidget::SetRenderType(renderType);
    if (m_pImage) m_pImage->SetRenderType(renderType);
    if (m_pLabel) m_pLabel->SetRenderType(renderType);
}

// The id is held by the label and not by the button, so there is none to return without a label.
const char* WGButton::GetID() { return m_pLabel ? m_pLabel->m_szTextID : nullptr; }

void WGButton::SetSprite(const char* name, WidgetState state)
{
    // The state is an array index, so values outside the four slots are ignored. Storing a name
    // does not create an image: a button built without one still shows no sprite.
    if (state < WIDGET_UNFOCUSED || state > WIDGET_DISABLED) return;
    m_sSpriteNames[state] = name ? name : "";
}

void WGButton::SetText(const char16_t* text)
{
    // A button without a label stays without text, as no label is made here.
    if (!m_pLabel) return;
    m_pLabel->SetText(text, 1, 0, -1.0f);
    LayoutLabel();
}

void WGButton::SetTextFromID(const char* id)
{
    if (!m_pLabel) return;
    m_pLabel->SetTextFromID(id, 1, 0, -1.0f);
    LayoutLabel();
}

const char16_t* WGButton::GetText() { return m_pLabel ? m_pLabel->GetText() : nullptr; }

void WGButton::SetTextColor(Color color)
{
    if (m_pLabel) m_pLabel->SetColor(color);
}

// An unknown state gives "" and not null.
const char* WGButton::GetSpriteName(WidgetState state) const
{
    if (state < WIDGET_UNFOCUSED || state > WIDGET_DISABLED) return "";
    return m_sSpriteNames[state].getstrbuffer();
}

void WGButton::LayoutLabel()
{
    WGLabel* label = m_pLabel;
    if (!label) return;
    // Setting the label's own text again refreshes the width and height that the placement below
    // reads.
    label->SetText(label->GetText(), 1, 0, -1.0f);
    const zu_vector2d at = GetLabelPosition(label->GetWidth(), label->GetHeight(), m_eTextPosition,
                                            label->m_bMultiline, m_fBorderRatio);
    label->SetX(at.x);
    label->SetY(at.y);
}

void WGButton::PlaceLabelByBox()
{
    WGLabel* label = m_pLabel;
    if (!label) return;
    const zu_vector2d at = GetLabelPosition(label->GetWidth(), label->GetHeight(), m_eTextPosition, 0, m_fBorderRatio);
    label->SetX(at.x);
    label->SetY(at.y);
}

void WGButton::PlaceLabelByTextSize()
{
    WGLabel* label = m_pLabel;
    if (!label) return;
    // Uses the label's present glyph size, which FitText may have reduced, and not the size from
    // the description.
    const zu_vector2d size = buttonFonts()->GetTextDimension(
        zu_string(label->GetFontName()), zu_vector2d(label->m_fFontSizeX, label->m_fFontSizeY), label->m_iSymbolSpacing,
        label->m_szTextID, label->GetText());
    const zu_vector2d at = GetLabelPosition(size.x, size.y, m_eTextPosition, 0, m_fBorderRatio);
    label->SetX(at.x);
    label->SetY(at.y);
}

void WGButton::ShowStateSprite()
{
    if (!m_pImage) return;
    // A state outside the four slots falls back to the unfocused sprite, which keeps the array
    // index in range.
    const int32_t state = m_eState >= WIDGET_UNFOCUSED && m_eState <= WIDGET_DISABLED ? m_eState : WIDGET_UNFOCUSED;
    m_pImage->SetSprite(m_sSpriteNames[state].getstrbuffer());
}
