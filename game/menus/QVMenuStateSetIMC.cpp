/*
 * Lets the player set a height and a weight on two vertical sliders and keeps them as named
 * values. CreateLogos binds the widgets and turns the stored numbers into slider positions;
 * UpdateState reads the positions back each frame to refresh the knobs' texts. While the screen is
 * up the slider positions are the only record of the two values: the texts, the plus and minus
 * buttons and EndState all derive from them through the four conversion functions. A change to a
 * range or scale must therefore be made in both directions of the conversion, in the step
 * callbacks and in the graduation marks.
 */
#include "QVMenuStateSetIMC.h"

#include <cstdio>

#include "QVCookieManager.h"
#include "QVDiscNames.h"
#include "QVMenuFormat.h"
#include "QVMenuUserData.h"
#include "WGImage.h"
#include "WGLabel.h"
#include "WGSliderButton.h"
#include "WGWidgetAnimator.h"
#include "zu_numeric.h"
#include "zu_singleton.h"

namespace {

// Gives null for a null widget and for one whose screen is of another type, so the callbacks need
// a single check.
QVMenuStateSetIMC* qvSetIMCOf(WGWidget* widget)
{
    return widget ? dynamic_cast<QVMenuStateSetIMC*>(widget->GetScreen()) : nullptr;
}

// The label "<prefix><i>" of the screen given the text.
void qvSetIMCBindMark(QVMenuStateSetIMC* screen, const char* prefix, int32_t i, const char16_t* text)
{
    // The name is cut to 31 characters if it is longer, and a label that is not found or is of
    // another type is passed over.
    char name[32];
    std::snprintf(name, sizeof(name), "%s%d", prefix, static_cast<int>(i));
    if (WGLabel* label = dynamic_cast<WGLabel*>(screen->FindWidget(name))) label->SetText(text, 1, 0, -1.0f);
}

// The slider's part of the screen, found by the names "<kind>SliderButton",
// "3D<kind>SliderButton", "<kind>SliderButtonPlus" / "Minus",
// "<kind>ButtonPlusWave" / "MinusWave", "<kind>LabelImage", "<kind>Label".
void qvSetIMCFindSlider(QVMenuStateSetIMC* screen, QVMenuSlider& s, const char* kind)
{
    // The one buffer is reused by each lookup, so a name holds only until the next call of find.
    // With kind "Height", the format "3D%sSliderButton" gives "3DHeightSliderButton".
    char name[64];
    auto find = [&](const char* format) {
        std::snprintf(name, sizeof(name), format, kind);
        return screen->FindWidget(name);
    };
    // A widget of the wrong type ends up null here just as a missing one does, and the null checks
    // elsewhere cover both.
    s.slider = dynamic_cast<WGSliderButton*>(find("%sSliderButton"));
    s.grip = dynamic_cast<WGImage*>(find("3D%sSliderButton"));
    s.plus = find("%sSliderButtonPlus");
    s.minus = find("%sSliderButtonMinus");
    s.plusWave = find("%sButtonPlusWave");
    s.minusWave = find("%sButtonMinusWave");
    s.captionImage = find("%sLabelImage");
    s.caption = find("%sLabel");
}

// A press of plus or minus: the value moved by the step (ignored beyond the
// track), the grip under the knob.
void qvSetIMCStep(QVMenuSlider& s, float value, float top, float span)
{
    if (!s.slider) return;
    // top is the value at slider position 0 and span the distance to the bottom. Going from 175 to
    // 176 cm gives (240 - 176) / 160 = 0.4. One step above 240 gives -0.00625, which the slider
    // ignores, so the value stays at its end.
    s.slider->SetValue((top - value) / span);
    if (s.grip) s.grip->SetY(s.slider->GetY() - 1.0f);
}

}  // namespace

// The extra half turns the cut to an integer into rounding, so a small float error cannot lose a
// centimetre. 175 cm sits at 65 / 160 = 0.40625, and 240.5 - 65 = 175.5 gives 175 again. The
// results for 0 to 1 run from 240 to 80 and fit the 8 bits kept.
int32_t QVMenuStateSetIMC::HeightOfValue(float v) { return zu_ftoi(240.5f - 160.0f * v) & 0xFF; }

float QVMenuStateSetIMC::ValueOfHeight(int32_t centimetres) { return (240.0f - static_cast<float>(centimetres)) / 160.0f; }

// Rounds as the height does: 70 kg sits at 90 / 120 = 0.75, and 160.5 - 90 = 70.5 gives 70. The
// range 160 to 40 also fits in 8 bits.
int32_t QVMenuStateSetIMC::WeightOfValue(float v) { return zu_ftoi(160.5f - 120.0f * v) & 0xFF; }

float QVMenuStateSetIMC::ValueOfWeight(int32_t kilograms) { return (160.0f - static_cast<float>(kilograms)) / 120.0f; }

QVMenuStateSetIMC::QVMenuStateSetIMC()
    : QVMenuScreen(),
      QVState(),
      m_Height(),
      m_szHeightText{},
      m_szWeightText{},
      m_Weight(),
      m_pPrevious(nullptr),
      m_pNext(nullptr),
      m_pHelp(nullptr),
      m_pTitle(nullptr),
      m_pAvatar(nullptr),
      m_aszHeightMarks{},
      m_aszWeightMarks{}
{
}

QVMenuStateSetIMC::~QVMenuStateSetIMC() {}

void QVMenuStateSetIMC::InitState()
{
    QVMenuScreenDesc desc("SetHeightScreen", 1);
    Create(&desc);
    // InitMove uses the widgets found by CreateLogos, so it must follow Create.
    InitMove();
}

void QVMenuStateSetIMC::InitMove()
{
    AddEntrySlide(0.002f, m_pPrevious, m_pNext, m_pHelp, m_pTitle);
    WGWidget* const faded[] = {m_Height.captionImage, m_Height.caption, m_Weight.captionImage, m_Weight.caption};
    AddEntryFade(0.003f, faded, 4);
}

int32_t QVMenuStateSetIMC::CreateButtons() { return 1; }

int32_t QVMenuStateSetIMC::CreateLogos()
{
    if (!AddWidgets(QVDisc::kScreenSetIMC)) return 0;
    qvSetIMCFindSlider(this, m_Height, "Height");
    qvSetIMCFindSlider(this, m_Weight, "Weight");
    m_pPrevious = FindWidget("3DButtonPrevious");
    m_pNext = FindWidget("3DButtonNext");
    m_pHelp = FindWidget("ButtonHelp");
    m_pTitle = FindWidget("CreateProfileLabel");
    m_pAvatar = dynamic_cast<WGImage*>(FindWidget("Avatar"));
    // The text buffers are still empty here; UpdateState fills them and hands them to the sliders
    // again on each frame.
    if (m_Height.slider) m_Height.slider->SetText(m_szHeightText);
    if (m_Weight.slider) m_Weight.slider->SetText(m_szWeightText);

    // A value out of range (0 when never set) leaves its knob where the
    // screen file put it.
    QVCookieManager* cookies = zu_singleton<QVCookieManager>::getinstance();
    // A stored 0 gives 160 / 120 = 1.33, which is off the track, so the slider keeps its place.
    if (m_Weight.slider) m_Weight.slider->SetValue(ValueOfWeight(cookies->GetPropertyInt("Weight")));
    if (m_Weight.slider) {
        // The knob's height is read only after SetValue, so the grip and the two arrows line up
        // with the restored weight.
        const float y = m_Weight.slider->GetY();
        if (m_Weight.grip) m_Weight.grip->SetY(y - 1.0f);
        if (m_Weight.plus) m_Weight.plus->SetY(y);
        if (m_Weight.minus) m_Weight.minus->SetY(y);
    }
    if (m_Height.slider) m_Height.slider->SetValue(ValueOfHeight(cookies->GetPropertyInt("Height")));
    m_Height.PlaceOnKnob();
    for (WGWidget* wave : {m_Weight.plusWave, m_Weight.minusWave})
        if (wave) wave->SetVisible(0);

    // Any value other than 1, an unset one included, shows the man.
    if (m_pAvatar) m_pAvatar->SetSprite(cookies->GetPropertyInt("Sex") == 1 ? "WomanAvatar" : "ManAvatar");

    for (int32_t i = 0; i < kHeightMarks; ++i) {
        // Mark 0 belongs to the bottom of the track: the nine marks run from 80 to 240 cm, so mark
        // 5 reads 180.
        QVMenuFormat_Height(m_aszHeightMarks[i], kTextUnits, 80 + 20 * i);
        qvSetIMCBindMark(this, QVDisc::kMetersPrefix, i, m_aszHeightMarks[i]);
    }
    for (int32_t i = 0; i < kWeightMarks; ++i) {
        // The five marks run from 40 to 160 kg in steps of 30, so mark 2 reads 100.
        QVMenuFormat_Weight(m_aszWeightMarks[i], kTextUnits, 40 + 30 * i);
        qvSetIMCBindMark(this, QVDisc::kKgPrefix, i, m_aszWeightMarks[i]);
    }
    return 1;
}

// Without a slider this is 0, and EndState stores that 0; on the next build it counts as out of
// range and moves nothing.
int32_t QVMenuStateSetIMC::GetHeightValue() { return m_Height.slider ? HeightOfValue(m_Height.slider->GetValue()) : 0; }

int32_t QVMenuStateSetIMC::GetWeightValue() { return m_Weight.slider ? WeightOfValue(m_Weight.slider->GetValue()) : 0; }

void QVMenuStateSetIMC::UpdateState()
{
    // The pointer is read once, so both sliders judge their arrows against the same position in a
    // frame.
    const zu_tvector2 pointer = QVMenuSlider_Pointer();

    m_Weight.FollowKnob();
    if (m_Weight.slider) {
        // The text is formatted from the rounded value, the same number EndState stores, so what
        // the player sees is what is kept.
        QVMenuFormat_Weight(m_szWeightText, kTextUnits, GetWeightValue());
        m_Weight.slider->SetText(m_szWeightText);
    }
    m_Weight.MoveCaptionAway();
    m_Weight.UpdateArrows(pointer);

    m_Height.FollowKnob();
    if (m_Height.slider) {
        QVMenuFormat_Height(m_szHeightText, kTextUnits, GetHeightValue());
        m_Height.slider->SetText(m_szHeightText);
    }
    m_Height.MoveCaptionAway();
    m_Height.UpdateArrows(pointer);

    QVMenuSlider_Pulse(m_Height.plusWave, m_Height.plus, m_Height.plus);
    QVMenuSlider_Pulse(m_Height.minusWave, m_Height.plus, m_Height.minus);
    QVMenuSlider_Pulse(m_Weight.plusWave, m_Height.plus, m_Weight.plus);
    QVMenuSlider_Pulse(m_Weight.minusWave, m_Height.plus, m_Weight.minus);
}

void QVMenuStateSetIMC::EndState()
{
    QVCookieManager* cookies = zu_singleton<QVCookieManager>::getinstance();
    cookies->SetPropertyInt("Height", GetHeightValue());
    cookies->SetPropertyInt("Weight", GetWeightValue());
}

// Changes only the grip's picture as the pointer comes and goes; the value is left alone. The
// weight's grip has its own "Revert" sprites, so the two grip callbacks are not interchangeable.
int32_t QVMenuStateSetIMC::WeightButtonCallback(WGWidget* widget, WGEventType event, WGInput::eButtons, void*)
{
    QVMenuStateSetIMC* state = qvSetIMCOf(widget);
    if (!state || !state->m_Weight.grip) return 1;
    if (event == WGEVENT_POINTER_ENTERED) state->m_Weight.grip->SetSprite("RevertGraduatedGripButtonFocused");
    if (event == WGEVENT_POINTER_LEFT) state->m_Weight.grip->SetSprite("RevertGraduatedGripButtonUnfocused");
    return 1;
}

int32_t QVMenuStateSetIMC::HeightButtonCallback(WGWidget* widget, WGEventType event, WGInput::eButtons, void*)
{
    QVMenuStateSetIMC* state = qvSetIMCOf(widget);
    if (!state || !state->m_Height.grip) return 1;
    if (event == WGEVENT_POINTER_ENTERED) state->m_Height.grip->SetSprite("GraduatedGripButtonFocused");
    if (event == WGEVENT_POINTER_LEFT) state->m_Height.grip->SetSprite("GraduatedGripButtonUnfocused");
    return 1;
}

// The button's user data is the signed step, which picks the wave to animate and also the amount
// to add, so one callback serves both buttons.
int32_t QVMenuStateSetIMC::WeightButtonPlusMinusCallback(WGWidget* widget, WGEventType event, WGInput::eButtons,
                                                         void* user)
{
    QVMenuStateSetIMC* state = qvSetIMCOf(widget);
    if (!state) return 1;
    const int32_t step = QVMenuUserData_Int(user);
    QVMenuSlider_HoverWave(state->m_Weight.WaveOf(step), event);
    // The step starts from the rounded value, so a knob left between two units lands on a whole
    // one. At 0.753 the weight reads 70; plus 1 sets (160 - 71) / 120, about 0.742, which reads
    // 71.
    if (event == WGEVENT_BUTTON_PRESSED)
        qvSetIMCStep(state->m_Weight, static_cast<float>(state->GetWeightValue()) + static_cast<float>(step), 160.0f,
               120.0f);
    return 1;
}

int32_t QVMenuStateSetIMC::HeightButtonPlusMinusCallback(WGWidget* widget, WGEventType event, WGInput::eButtons,
                                                         void* user)
{
    QVMenuStateSetIMC* state = qvSetIMCOf(widget);
    if (!state) return 1;
    const int32_t step = QVMenuUserData_Int(user);
    QVMenuSlider_HoverWave(state->m_Height.WaveOf(step), event);
    // 240 and 160 are the top and span of the height's conversion and must stay equal to those in
    // ValueOfHeight.
    if (event == WGEVENT_BUTTON_PRESSED)
        qvSetIMCStep(state->m_Height, static_cast<float>(state->GetHeightValue()) + static_cast<float>(step), 240.0f,
               160.0f);
    return 1;
}
