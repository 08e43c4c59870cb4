/*
 * Shows a text from a pointer or from a locale id, sizes the widget's box to it, and can fade,
 * hide after a time and animate. Create or SetText sets the text and measures it; Update then
 * moves sizes, position and animation values, and Render prints with them. AdaptWidthAndHeight
 * links the two halves: it turns font size plus animation size into the box. The font object is
 * shared with other users, so its size, depth, slant and spacing are set before printing and put
 * back afterwards.
 */
#include "WGLabel.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "WGContext.h"
#include "WGData.h"
#include "WGFont.h"
#include "WGLocales.h"
#include "WGTimer.h"
#include "WGUtils.h"
#include "zu_driver.h"
#include "zu_numeric.h"
#include "zu_singleton.h"
#include "zu_sys.h"

namespace {

// The line-break character of the fonts.
constexpr char16_t kLineBreak = 92;
// The shadow's grey.
constexpr int32_t kShadowGrey = 50;

WGFont* labelFonts() { return zu_singleton<WGFont>::getinstance(); }

// v moved toward target by speed x ms, ending on it when the step reaches it
// (the widget's rule: an infinite speed, from a duration of 0, lands at once).
float stepToward(float v, float target, float speed, float ms)
{
    // Tested before multiplying, because an infinite speed times a frame of 0 ms is not a number.
    if (std::isinf(speed)) return target;
    const float step = speed * ms;
    // Written as a negated test so that a step that is not a number also leaves the value alone,
    // as 0 and negative steps do.
    if (!(step > 0.0f)) return v;
    // From 3 toward 5 with speed 0.01 and 100 ms the step is 1 and gives 4; from 4.5 it gives
    // exactly 5. Callers depend on that exact landing when they compare with the target.
    if (v < target) return v + step < target ? v + step : target;
    if (v > target) return v - step > target ? v - step : target;
    return v;
}

// Copies an id into the label's field: 1 when it fits (at most 31
// characters), else 0 with the field empty.
int32_t copyTextId(char (&field)[kWGLabelTextIdSize], const char* id)
{
    field[0] = 0;
    // The bounded length count stops at the field's size, so a long id is refused whole and not
    // cut short.
    if (!id || strnlen(id, kWGLabelTextIdSize) >= size_t(kWGLabelTextIdSize)) return 0;
    std::snprintf(field, sizeof(field), "%s", id);
    return 1;
}

}  // namespace

// The defaults name no text at all: id "0" means no id, and the pointer is null. Create refuses
// such a description until one of the two is set. A display time of -1 means no time limit.
WGLabel::Desc::Desc()
    : text(nullptr), textId("0"), fade(0), displayTime(-1.0f), fadeSpeed(5.0f), alignment(0), fontSizeX(3.0f),
      fontSizeY(5.0f), multiline(0), italicOffset(0.0f), symbolSpacing(0), shadow(0), animType(0), animTime(0.3f),
      animFactorX(1.0f), animFactorY(1.0f)
{
    width = 1.0f;
    height = 1.0f;
}

WGLabel::Desc::~Desc() {}

WGLabel::WGLabel()
    : m_pDisplayTimer(nullptr), m_fFontSizeX(0.0f), m_fFontSizeY(0.0f), m_pText(nullptr), m_szTextID{},
      m_fCenterX(0.0f), m_fCenterY(0.0f), m_iFontIndex(-1), m_bMultiline(0), m_bShadow(0), m_iAnimType(0),
      m_fAnimTime(0.0f), m_fAnimOffsetX(0.0f), m_fAnimOffsetY(0.0f), m_fAnimSizeX(0.0f), m_fAnimSizeY(0.0f),
      m_pAnimTimer(nullptr), m_fAnimFactorX(1.0f), m_fAnimFactorY(1.0f), m_bFade(0), m_fTextFadeSpeed(0.5f),
      m_fItalicOffset(0.0f), m_iSymbolSpacing(0), m_iAlignment(0)
{
}

WGLabel::~WGLabel()
{
    DeleteTimer(m_pDisplayTimer);
    DeleteTimer(m_pAnimTimer);
}

// Works for timers in the widget's list and for those SetText makes outside it. The search runs
// backwards so that a removal does not shift entries still to be visited, and the caller's pointer
// ends as null, so a second call does nothing.
void WGLabel::DeleteTimer(WGTimer*& timer)
{
    if (!timer) return;
    // The widget deletes what its list holds: take this timer out first.
    for (int32_t i = m_pTimers ? m_pTimers->getnbcell() - 1 : -1; i >= 0; --i)
        if (WGTimer** t = (*m_pTimers)[i]; t && *t == timer) m_pTimers->remove(i);
    delete timer;
    timer = nullptr;
}

int32_t WGLabel::CreateDesc(WGWidget::Desc* desc, zu_tfield* field, int32_t index)
{
    // The cast gives null for a null description or one of another type, and both are refused.
    auto* d = dynamic_cast<WGLabel::Desc*>(desc);
    if (!d || !WGWidget::CreateDesc(desc, field, index)) return 0;
    char key[64];
    std::snprintf(key, sizeof(key), "ID_%d", index);
    const char* id = WGUtils::GetStringFromField(field, key);
    d->textId = id ? id : "";
    std::snprintf(key, sizeof(key), "FontName_%d", index);
    const char* font = WGUtils::GetStringFromField(field, key);
    d->fontName = font ? font : "";
    std::snprintf(key, sizeof(key), "FontSize_%d", index);
    d->fontSizeX = WGUtils::GetFloatFromField(field, key, 0);
    d->fontSizeY = WGUtils::GetFloatFromField(field, key, 1);
    std::snprintf(key, sizeof(key), "Params_%d", index);
    d->alignment = WGUtils::GetIntFromField(field, key, 0);
    // Any value other than 1 counts as a single line here.
    d->multiline = WGUtils::GetIntFromField(field, key, 1) == 1 ? 1 : 0;
    d->italicOffset = WGUtils::GetFloatFromField(field, key, 2);
    d->symbolSpacing = WGUtils::GetIntFromField(field, key, 3);
    d->shadow = WGUtils::GetIntFromField(field, key, 4);
    d->animType = WGUtils::GetIntFromField(field, key, 5);
    d->animTime = WGUtils::GetFloatFromField(field, key, 6);
    d->animFactorX = WGUtils::GetFloatFromField(field, key, 7);
    d->animFactorY = WGUtils::GetFloatFromField(field, key, 8);
    return 1;
}

int32_t WGLabel::CreateDesc(WGWidget::Desc* desc, WGData* element)
{
    auto* d = dynamic_cast<WGLabel::Desc*>(desc);
    if (!d || !element || !WGWidget::CreateDesc(desc, element)) return 0;
    WGData* label = element->FirstChildElement("Label");
    if (!label) return 0;
    // A missing attribute reads 0, 0.0 or an empty text.
    char text[kWGNameSize];
    label->GetStringAttribute("id", text, -1);
    d->textId = text;
    label->GetStringAttribute("font", text, -1);
    d->fontName = text;
    d->fontSizeX = label->GetFloatAttribute("fontsize", 0);
    d->fontSizeY = label->GetFloatAttribute("fontsize", 1);
    d->alignment = label->GetIntAttribute("alignment", -1);
    d->multiline = label->GetBoolAttribute("multiline", -1);
    d->italicOffset = label->GetFloatAttribute("italicOffset", -1);
    d->symbolSpacing = label->GetIntAttribute("symbolSpacing", -1);
    d->shadow = label->GetBoolAttribute("shadow", -1);
    d->animType = label->GetIntAttribute("animType", -1);
    // The attribute says speed, but the value is used as the duration of the animation timer: a
    // larger number makes a slower animation.
    d->animTime = label->GetFloatAttribute("animSpeed", -1);
    d->animFactorX = label->GetFloatAttribute("animFactor", 0);
    d->animFactorY = label->GetFloatAttribute("animFactor", 1);
    return 1;
}

int32_t WGLabel::Create(WGWidget::Desc* desc)
{
    auto* d = dynamic_cast<WGLabel::Desc*>(desc);
    if (!d || !WGWidget::Create(desc)) return 0;

    // Exactly one source of text: an id, or a text with the id "0".
    const bool hasId = std::strcmp(d->textId.getstrbuffer(), "0") != 0;
    const bool hasText = d->text != nullptr;
    // Equal flags mean neither source or both. Id "0" with a null text is refused, and so is a
    // real id together with a text. An empty id counts as an id, so it passes with a null text and
    // the label simply has nothing to show.
    if (hasId == hasText) return 0;
    if (!copyTextId(m_szTextID, d->textId.getstrbuffer())) return 0;

    // Only the pointer is kept, so the text must outlive the label or be replaced through SetText
    // first.
    m_pText = d->text;
    m_sFontName = d->fontName;
    m_bFade = d->fade;
    m_fTextFadeSpeed = d->fadeSpeed;
    m_iAlignment = d->alignment;
    m_fFontSizeX = d->fontSizeX;
    m_fFontSizeY = d->fontSizeY;
    m_bMultiline = d->multiline;
    m_fItalicOffset = d->italicOffset;
    m_iSymbolSpacing = d->symbolSpacing;
    m_bShadow = d->shadow;
    m_iAnimType = d->animType;
    m_fAnimTime = d->animTime;
    m_fAnimFactorX = d->animFactorX;
    m_fAnimFactorY = d->animFactorY;
    WGFont* f = labelFonts();
    m_iFontIndex = f->GetFontIndex(m_sFontName);

    // The display timer waits for the widget's timers to be started.
    if (d->displayTime != -1.0f) {
        // A timer left from an earlier Create is set up again rather than added to the list twice.
        if (!m_pDisplayTimer) {
            m_pDisplayTimer = new WGTimer();
            m_pTimers->add(m_pDisplayTimer);
        }
        m_pDisplayTimer->Init(d->displayTime, 0, 1, GetName(), 0, nullptr, nullptr, nullptr, nullptr);
    }

    // The id field holds "0" when a text was given, so the test of the pointer keeps that from
    // being looked up.
    if (m_szTextID[0] && !m_pText) m_pText = zu_singleton<WGLocales>::getinstance()->GetUnicodeFromID(m_szTextID);
    // Render raises the alpha step by step from here.
    if (m_bFade == 1) m_Color.alpha = 0;

    f->SetFontSize(m_iFontIndex, m_fFontSizeX, m_fFontSizeY);
    AdaptWidthAndHeight();
    RecordCentre();
    if (m_pText) {
        AdaptWidthAndHeight();
        RecordCentre();
    }
    // Taken after measuring, so the starting box holds the size of the text and not the size in
    // the description.
    m_fInitialX = m_fX;
    m_fInitialY = m_fY;
    m_fInitialWidth = m_fWidth;
    m_fInitialHeight = m_fHeight;

    if (m_iAnimType != 0) {
        if (!m_pAnimTimer) {
            m_pAnimTimer = new WGTimer();
            m_pTimers->add(m_pAnimTimer);
        }
        m_pAnimTimer->Init(m_fAnimTime, 0, 1, "", 0, nullptr, nullptr, nullptr, nullptr);
    }
    return 1;
}

void WGLabel::CopyFrom(WGWidget* source)
{
    // The timers are not among the fields copied below. A copy with an animation type therefore
    // stays still until SetText makes it a timer of its own. The text pointer is shared with the
    // source.
    WGWidget::CopyFrom(source);
    auto* s = dynamic_cast<WGLabel*>(source);
    if (!s || s == this) return;
    m_fFontSizeX = s->m_fFontSizeX;
    m_fFontSizeY = s->m_fFontSizeY;
    m_sFontName = s->m_sFontName;
    m_pText = s->m_pText;
    std::memcpy(m_szTextID, s->m_szTextID, sizeof(m_szTextID));
    m_szTextID[kWGLabelTextIdSize - 1] = 0;
    m_fCenterX = s->m_fCenterX;
    m_fCenterY = s->m_fCenterY;
    m_iFontIndex = s->m_iFontIndex;
    m_bMultiline = s->m_bMultiline;
    m_bShadow = s->m_bShadow;
    m_iAnimType = s->m_iAnimType;
    m_fAnimTime = s->m_fAnimTime;
    m_fAnimOffsetX = s->m_fAnimOffsetX;
    m_fAnimOffsetY = s->m_fAnimOffsetY;
    m_fAnimSizeX = s->m_fAnimSizeX;
    m_fAnimSizeY = s->m_fAnimSizeY;
    m_fAnimFactorX = s->m_fAnimFactorX;
    m_fAnimFactorY = s->m_fAnimFactorY;
    m_bFade = s->m_bFade;
    m_fTextFadeSpeed = s->m_fTextFadeSpeed;
    m_fItalicOffset = s->m_fItalicOffset;
    m_iSymbolSpacing = s->m_iSymbolSpacing;
    m_iAlignment = s->m_iAlignment;
}

int32_t WGLabel::Update()
{
    // The base step clears its resize when the box reaches its target; the
    // font size keeps the resize on until it reaches the target too.
    const int32_t scaling = m_bScaling;
    if (!WGWidget::Update()) return 0;
    if (!m_bVisible) return 1;
    const float t = WGWidget_FrameMilliseconds();

    if (scaling) {
        // The two axes may land in different frames; the resize stays on until both equal their
        // targets.
        m_fFontSizeX = stepToward(m_fFontSizeX, m_vScaleTarget.x, m_fScaleSpeed, t);
        m_fFontSizeY = stepToward(m_fFontSizeY, m_vScaleTarget.y, m_fScaleSpeed, t);
        m_bScaling = (m_fFontSizeX != m_vScaleTarget.x || m_fFontSizeY != m_vScaleTarget.y) ? 1 : 0;
        // Keeps the text around its recorded centre while it changes size. With a centre of 50, a
        // left edge of 42 and a width of 20, the present centre is 52 and the shift is -2.
        if (m_bScaling)
            Move(zu_vector2d(m_fCenterX - (m_fX + m_fWidth * 0.5f), m_fCenterY - (m_fY + m_fHeight * 0.5f)));
    }

    if (m_bTranslating) {
        const float x = stepToward(m_fX, m_vTranslateTarget.x, m_fTranslateSpeed, t);
        const float y = stepToward(m_fY, m_vTranslateTarget.y, m_fTranslateSpeed, t);
        m_bTranslating = (x != m_vTranslateTarget.x || y != m_vTranslateTarget.y) ? 1 : 0;
        SetX(x);
        SetY(y);
    }

    // Hiding does not cut a fading label off: Render goes on printing it while its alpha falls to
    // 0. Stopping the timer closes this time limit.
    if (m_pDisplayTimer && m_bVisible && m_pDisplayTimer->GetRemainingTime() <= 0.0f) {
        SetVisible(0);
        m_pDisplayTimer->Stop();
    }

    UpdateAnimation();
    return 1;
}

void WGLabel::UpdateAnimation()
{
    if (!m_pAnimTimer) return;
    // T is the whole cycle, R what is left and E what has passed. R falls from T toward 0, so a
    // test for R at or above 0.75 T picks the first quarter of the cycle.
    const float T = m_pAnimTimer->GetDuration();
    const float R = m_pAnimTimer->GetRemainingTime();
    const float E = m_pAnimTimer->GetElapsedTime();

    // An ended cycle, and an animation without a usable time (a screen file
    // without "animSpeed" reads 0), show the plain text: the rules below
    // divide by quarters of the time.
    if (!(R > 0.0f) || !(T * 0.25f > 0.0f) || !std::isfinite(T)) {
        m_fAnimOffsetX = m_fAnimOffsetY = 0.0f;
        m_fAnimSizeX = m_fAnimSizeY = 0.0f;
        // The animation sizes must be cleared first, because the measure adds them to the font
        // size.
        AdaptWidthAndHeight();
        return;
    }
    // Sway, heartbeat and wobble repeat. The flag is set while the cycle still runs, since an
    // ended one has already returned above.
    if (m_iAnimType == 3 || m_iAnimType == 5 || m_iAnimType == 6) m_pAnimTimer->m_iLoop = 1;

    switch (m_iAnimType) {
    case 1:
    case 2: {
        if (m_iAnimType == 1) {
            // Swell: 0 to 1 and back over the cycle.
            const float s = R >= T * 0.5f ? WGUtils::Scale(T * 0.5f, T, 1.0f, 0.0f, R)
                                          : WGUtils::Scale(0.0f, T * 0.5f, 0.0f, 1.0f, R);
            // At the start R equals T and s is 0; at half time s is 1. A factor of 2 thus adds 2
            // to the font width at the peak.
            m_fAnimSizeX = s * m_fAnimFactorX;
            m_fAnimSizeY = s * m_fAnimFactorY;
        } else {
            // Squash: wider and lower, then narrower and higher.
            float s;
            float sx = 1.0f, sy = -1.0f;
            if (R >= 0.75f * T) {
                s = WGUtils::Scale(0.75f * T, T, 1.0f, 0.0f, R);
            } else if (R >= 0.5f * T) {
                s = WGUtils::Scale(0.5f * T, 0.75f * T, 0.0f, 1.0f, R);
            } else if (R >= 0.25f * T) {
                s = WGUtils::Scale(0.25f * T, 0.5f * T, 1.0f, 0.0f, R);
                sx = -1.0f;
                sy = 1.0f;
            } else {
                s = WGUtils::Scale(0.0f, 0.25f * T, 0.0f, 1.0f, R);
                sx = -1.0f;
                sy = 1.0f;
            }
            // With factors of 1, a 3 by 5 font becomes 4 by 4 after the first quarter, is back at
            // 3 by 5 at half time, and becomes 2 by 6 after the third quarter.
            m_fAnimSizeX = sx * s * m_fAnimFactorX;
            m_fAnimSizeY = sy * s * m_fAnimFactorY;
        }
        // The text grows about its middle.
        const float w = m_fWidth, h = m_fHeight;
        AdaptWidthAndHeight();
        // Adds up the changes between frames: a width going from 30 to 34 shifts the text by -2,
        // and going back to 30 shifts it by +2.
        m_fAnimOffsetX += -0.5f * (m_fWidth - w);
        m_fAnimOffsetY += -0.5f * (m_fHeight - h);
        break;
    }
    case 3: {
        // Sway: the box slides and the text slants back and forth.
        const float speed = WGContext_GetGameSpeed();
        // The shift is inversely proportional to a quarter of the cycle. With T = 4 and speed
        // times frame time equal to 100, it is 0.2.
        const float step = 0.2f * (speed * float(zu_sys::gettimer()) / 100.0f) / (T / 4.0f);
        // One quarter one way, two quarters back and one quarter the first way again, so the
        // movements of a full cycle balance out.
        const float dir = (R >= 0.75f * T) ? -1.0f : (R >= 0.25f * T ? 1.0f : -1.0f);
        // Sway changes the real position and slant, unlike the other types, which use the separate
        // animation offsets and sizes.
        SetX(m_fX + dir * step);
        m_fItalicOffset -= dir * step;
        break;
    }
    case 4:
    case 5:
    case 6: {
        float sx, sy;
        if (m_iAnimType == 4) {
            // Zoom in: from nothing to the font size.
            sx = sy = WGUtils::Scale(0.0f, T, 0.0f, 1.0f, E);
        } else if (m_iAnimType == 5) {
            // Heartbeat.
            if (R >= 0.75f * T)
                sx = WGUtils::Scale(0.0f, 0.25f * T, 0.9f, 1.0f, E);
            else if (R >= 0.25f * T)
                sx = WGUtils::Scale(0.25f * T, 0.75f * T, 0.8f, 1.0f, R);
            else
                sx = WGUtils::Scale(0.75f * T, T, 0.8f, 0.9f, E);
            // The factor runs 0.9 to 1.0, down to 0.8, then up to 0.9. The end meets the start, so
            // the repeated cycle does not jump.
            sy = sx;
        } else {
            // Wobble: width and height out of step.
            if (R >= 0.75f * T) {
                // The width follows the heartbeat's path. The height goes from 0.8 to 0.6, up to
                // 1.0 and back to 0.8, so it is lowest when the width is greatest.
                sx = WGUtils::Scale(0.0f, 0.25f * T, 0.9f, 1.0f, E);
                sy = WGUtils::Scale(0.75f * T, T, 0.6f, 0.8f, R);
            } else if (R >= 0.25f * T) {
                sx = WGUtils::Scale(0.25f * T, 0.75f * T, 0.8f, 1.0f, R);
                sy = WGUtils::Scale(0.25f * T, 0.75f * T, 0.6f, 1.0f, E);
            } else {
                sx = WGUtils::Scale(0.75f * T, T, 0.8f, 0.9f, E);
                sy = WGUtils::Scale(0.0f, 0.25f * T, 0.8f, 1.0f, R);
            }
        }
        // The factor becomes an addition to the font size: 0.8 on a height of 5 gives -1, and the
        // text is drawn at 4.
        m_fAnimSizeX = (sx - 1.0f) * m_fFontSizeX;
        m_fAnimSizeY = (sy - 1.0f) * m_fFontSizeY;
        AdaptWidthAndHeight();
        // Set outright from the box just measured, not added up as for types 1 and 2: a measured
        // width of 40 with a factor of 0.8 gives 4.
        m_fAnimOffsetX = m_fWidth * (1.0f - sx) * 0.5f;
        m_fAnimOffsetY = m_fHeight * (1.0f - sy) * 0.5f;
        break;
    }
    default:
        break;
    }
}

void WGLabel::PrintText(float x, float y, float width, int32_t align)
{
    WGFont* f = labelFonts();
    const auto type = static_cast<WGFont::AlignType>(align);
    f->PrintUnicode(m_pText, x, y, m_Color, m_iFontIndex, width, type);
    if (m_bShadow == 1) {
        // The shadow takes the text's alpha, so the two fade together.
        const Color shadow{kShadowGrey, kShadowGrey, kShadowGrey, m_Color.alpha};
        f->PrintUnicode(m_pText, x + 1.0f, y + 1.0f, shadow, m_iFontIndex, width, type);
    }
}

int32_t WGLabel::Render()
{
    WGWidget::Render();
    WGFont* f = labelFonts();
    // Measuring puts every font's spacing back to 0: measure before the
    // print's settings are made.
    if (m_bScaling) AdaptWidthAndHeight();
    f->SetFontSize(m_iFontIndex, m_fFontSizeX + m_fAnimSizeX, m_fFontSizeY + m_fAnimSizeY);
    f->SetDepth(m_iFontIndex, m_fZ);
    f->SetItalicOffset(m_fItalicOffset);
    f->SetSymbolSpacing(m_iSymbolSpacing);

    // A speed of 0.5 over a 20 ms frame gives a step of 10. The wide integer leaves room for the
    // sum with the alpha before it is limited.
    const int64_t step = zu_ftoi(m_fTextFadeSpeed * WGWidget_FrameMilliseconds());
    if (m_bVisible) {
        if (m_bFade == 1) {
            // From 250, a step of 10 would give 260, which is held at 255.
            const int64_t a = int64_t(m_Color.alpha) + step;
            m_Color.alpha = a >= 256 ? 255 : int32_t(a);
        }
        PrintText(m_fX + m_fAnimOffsetX, m_fY + m_fAnimOffsetY, 1.0f + m_fWidth, m_iAlignment);
    } else if (m_bFade == 1) {
        const int64_t a = int64_t(m_Color.alpha) - step;
        // A hidden label with fading on is still printed until this reaches 0: from alpha 6, a
        // step of 10 ends the fade and nothing is drawn. Without fading a hidden label prints
        // nothing at all.
        if (a > 0) {
            m_Color.alpha = int32_t(a);
            float anchor = m_fX;
            if (m_iAlignment == 1) anchor = m_fX + m_fWidth * 0.5f;
            else if (m_iAlignment == 2) anchor = m_fX + m_fWidth;
            PrintText(anchor, m_fY, m_fWidth, m_iAlignment);
        } else {
            m_Color.alpha = 0;
        }
    }

    // The font state is shared: put it back.
    f->SetDefaultFontSize(m_iFontIndex);
    f->SetDepth(m_iFontIndex, zu_driver::getznearlimit());
    f->SetItalicOffset(0.0f);
    f->SetSymbolSpacing(0);
    return 1;
}

int32_t WGLabel::OnEvent(WGEventType event, WGInput::eButtons button)
{
    return WGWidget::OnEvent(event, button) == 1 ? 1 : 0;
}

int32_t WGLabel::IsUnderPosition(zu_vector2d p)
{
    if (!m_bEnabled || !m_bVisible) return 0;
    // The edges count as inside: a left edge of 10 and a width of 5 accept 10 to 15. The animation
    // offsets are not taken into account.
    return m_fX <= p.x && p.x <= m_fX + m_fWidth && m_fY <= p.y && p.y <= m_fY + m_fHeight ? 1 : 0;
}

void WGLabel::SetEnabled(int32_t enabled) { WGWidget::SetEnabled(enabled); }

void WGLabel::SetColor(Color color) { WGWidget::SetColor(color); }

void WGLabel::MoveTo(zu_vector2d position)
{
    WGWidget::MoveTo(position);
    // Without a new centre, a later resize would pull the label back toward its old place.
    RecordCentre();
}

// Stores the font size without measuring, so the box stays as it is until the next
// AdaptWidthAndHeight. SetFontSize does both.
void WGLabel::Resize(zu_vector2d fontSize)
{
    m_fFontSizeX = fontSize.x;
    m_fFontSizeY = fontSize.y;
}

void WGLabel::SetText(const char16_t* text, int32_t visible, int32_t fade, float displayTime)
{
    m_pText = text;
    if (displayTime != -1.0f) {
        // This timer is the label's own, outside the widget's list.
        if (!m_pDisplayTimer) m_pDisplayTimer = new WGTimer();
        m_pDisplayTimer->Init(displayTime, 0, 1, GetName(), 0, nullptr, nullptr, nullptr, nullptr);
        m_pDisplayTimer->Start();
    } else {
        if (m_pDisplayTimer) m_pDisplayTimer->Reset();
        // A text without a time limit starts fully opaque, which undoes what an earlier fade left;
        // the fade test below may set it to 0 again.
        m_Color.alpha = 255;
    }
    // Must come before the alpha test below, which reads the visibility set here.
    SetVisible(visible);
    m_bFade = fade;
    if (m_bFade == 1 && m_bVisible) m_Color.alpha = 0;

    // The measure sets the font's size first.
    AdaptWidthAndHeight();
    RecordCentre();

    if (m_iAnimType != 0) {
        if (!m_pAnimTimer) {
            m_pAnimTimer = new WGTimer();
            m_pAnimTimer->Init(m_fAnimTime, 0, 1, "", 0, nullptr, nullptr, nullptr, nullptr);
        }
        // A new text plays its animation from the beginning, even if the old one was halfway
        // through.
        m_pAnimTimer->Restart();
    }
}

void WGLabel::SetTextFromID(const char* id, int32_t visible, int32_t fade, float displayTime)
{
    WGLocales* locales = zu_singleton<WGLocales>::getinstance();
    const char16_t* text;
    // The copy fails for a null id or one of more than 31 characters and leaves the field empty,
    // so an old id does not stay behind.
    if (copyTextId(m_szTextID, id)) {
        text = locales->GetUnicodeFromID(m_szTextID);
    } else {
        // An id the field cannot hold reads as one the table does not hold.
        text = locales->GetUnicodeFromID(locales->IsValidID(id) ? nullptr : id);
    }
    SetText(text, visible, fade, displayTime);
}

void WGLabel::SetFontName(zu_string name)
{
    m_sFontName = name;
    m_iFontIndex = labelFonts()->GetFontIndex(m_sFontName);
    // Another font gives the same text another size, so the box is measured again, and then its
    // centre, which depends on the box.
    AdaptWidthAndHeight();
    RecordCentre();
}

void WGLabel::SetFontSize(zu_vector2d size)
{
    m_fFontSizeX = size.x;
    m_fFontSizeY = size.y;
    labelFonts()->SetFontSize(m_iFontIndex, m_fFontSizeX, m_fFontSizeY);
    AdaptWidthAndHeight();
    RecordCentre();
}

// Fits the box to the text at its animated size. A single line sets both width and height; a
// multiline text keeps its width unless the first part needs more, and gets its height from that
// width. Sets the size on the shared font as a side effect.
void WGLabel::AdaptWidthAndHeight()
{
    WGFont* f = labelFonts();
    if (m_bMultiline) {
        f->SetFontSize(m_iFontIndex, m_fFontSizeX + m_fAnimSizeX, m_fFontSizeY + m_fAnimSizeY);
        // The part before the first line break sets the least width.
        if (m_pText) {
            char16_t first[kWGTextSize];
            int32_t n = 0;
            bool broken = false;
            // One place is left for the closing zero. If no break turns up before the buffer is
            // full, the width is left alone.
            for (; m_pText[n] && n < kWGTextSize - 1; ++n) {
                if (m_pText[n] == kLineBreak) {
                    broken = true;
                    break;
                }
                first[n] = m_pText[n];
            }
            first[n] = 0;
            if (broken) {
                const float w = f->GetUnicodeTextPixelSize(m_iFontIndex, first, m_iSymbolSpacing);
                // Widens but does not narrow: a box of 60 grows to 75 for a first part of 75, and
                // stays at 60 for one of 50.
                if (w > m_fWidth) SetWidth(w);
            }
        }
        // Must follow the width step, because the height is asked for at that width.
        SetHeight(f->GetHeightText(m_iFontIndex, m_pText, m_fWidth));
    } else {
        // The font takes the size and measures the text (one font lookup).
        SetWidth(f->SetSizeAndMeasure(m_iFontIndex, m_fFontSizeX + m_fAnimSizeX, m_fFontSizeY + m_fAnimSizeY, m_pText,
                                      m_iSymbolSpacing));
        // One line is as high as its font: a size of 5 with an animation size of 1 gives 6.
        SetHeight(m_fFontSizeY + m_fAnimSizeY);
    }
}

// Stores the middle that Update holds on to during a resize: a left edge of 10 and a width of 30
// give 25. Call it after measuring, since it reads the box as it stands.
void WGLabel::RecordCentre()
{
    m_fCenterX = m_fX + m_fWidth * 0.5f;
    m_fCenterY = m_fY + m_fHeight * 0.5f;
}
