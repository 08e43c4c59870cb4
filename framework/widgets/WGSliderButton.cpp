/*
 * Holds the slider's value in the knob's y alone: SetValue and the drag write it through SetY, and
 * GetValue converts it back. Create puts SliderCallback in front of the configured callback; a
 * press there sets m_bDragged, and Update, run once a frame, follows the cursor and clears the
 * flag. The step sound is decided in Update too, by comparing the present step with the last one.
 */
#include "WGSliderButton.h"

#include "WGCursor.h"
#include "WGData.h"
#include "WGInput.h"
#include "WGSoundManager.h"
#include "zu_singleton.h"

namespace {

float clampTo(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

WGSliderButton::Desc::Desc() : min(256.0f), max(256.0f) {}

WGSliderButton::Desc::~Desc() {}

WGSliderButton::WGSliderButton()
    : m_bDragged(0), m_fMin(0.0f), m_fMax(0.0f), m_fDelta(0.0f), m_pForwardedCallback(nullptr), m_iLastStep(0)
{
}

WGSliderButton::~WGSliderButton() {}

// Needs a "Slider" child beside what the button reads; without it the answer is 0 and
// WGWidget::Load drops the widget. The record must be a WGSliderButton::Desc, as the cast is
// unchecked.
int32_t WGSliderButton::CreateDesc(WGWidget::Desc* desc, WGData* element)
{
    if (!WGButton::CreateDesc(desc, element)) return 0;
    WGData* slider = element->FirstChildElement("Slider");
    if (!slider) return 0;
    Desc* d = static_cast<Desc*>(desc);
    char text[512];
    slider->GetStringAttribute("sliderSound", text, -1);
    d->sliderSound = text;
    d->min = slider->GetFloatAttribute("min", -1);
    d->max = slider->GetFloatAttribute("max", -1);
    return 1;
}

int32_t WGSliderButton::Create(WGWidget::Desc* desc)
{
    // The button is created first, because base creation is what puts the configured callback into
    // m_pCallback, from where it is taken below.
    if (!WGButton::Create(desc)) return 0;
    Desc* d = static_cast<Desc*>(desc);
    m_sSliderSound = d->sliderSound;
    m_fMin = d->min;
    m_fMax = d->max;
    // The slider's own callback runs first and hands the event on.
    m_pForwardedCallback = m_pCallback;
    m_pCallback = &WGSliderButton::SliderCallback;
    // Recording the starting step keeps the first Update from playing the sound for the initial
    // position.
    m_iLastStep = CurrentStep();
    return 1;
}

int32_t WGSliderButton::SliderCallback(WGWidget* widget, WGEventType event, WGInput::eButtons button, void* userData)
{
    WGSliderButton* slider = dynamic_cast<WGSliderButton*>(widget);
    if (!slider) return 1;
    if (event == WGEVENT_BUTTON_PRESSED) slider->m_bDragged = 1;
    if (slider->m_pForwardedCallback) return slider->m_pForwardedCallback(widget, event, button, userData) ? 1 : 0;
    return 1;
}

int32_t WGSliderButton::Update()
{
    // No widget animation and no child update: the knob goes only where the
    // drag or SetValue puts it.
    m_fDelta = 0.0f;
    if (m_bDragged) {
        if (zu_singleton<WGInput>::getinstance()->GetButtonState(0, WGInput::WII_BUTTON_A) == WGInput::BUTTON_IDLE) {
            m_bDragged = 0;
        } else if (m_fMax != m_fMin) {
            const zu_tvector2 cursor = zu_singleton<WGCursor>::getinstance()->GetPosition(0);
            // Centres the knob on the cursor, then limits it: cursor 130, height 20 and a track
            // from 50 to 100 give 120, limited to 100.
            const float y = clampTo(cursor.y - m_fHeight * 0.5f, m_fMin, m_fMax);
            // Taken before SetY, while m_fY is still the old place, and from the limited y, so
            // pushing past an end counts as no movement.
            m_fDelta += y - m_fY;
            SetY(y);
        }
    }

    const int32_t step = CurrentStep();
    // The steps are compared whatever moved the knob, so a SetValue between two updates can sound
    // as well.
    if (step != m_iLastStep && m_sSliderSound.getsize() > 0) {
        WGSoundManager* sounds = zu_singleton<WGSoundManager>::getinstance();
        const char* name = m_sSliderSound.getstrbuffer();
        if (!sounds->IsPlaying(name)) sounds->PlaySound(name, 0, 0, 1.0f, nullptr, 0.0f);
    }
    // Stored even when no sound was started, so a step crossed while the sound was playing is not
    // made up for later.
    m_iLastStep = step;
    return 1;
}

void WGSliderButton::SetValue(float v)
{
    // Written as a negated range test so that NaN is refused too.
    if (!(v >= 0.0f && v <= 1.0f)) return;
    SetY(m_fMin + v * (m_fMax - m_fMin));
}

float WGSliderButton::GetValue()
{
    if (m_fMax == m_fMin) return 0.0f;
    return (m_fY - m_fMin) / (m_fMax - m_fMin);
}

float WGSliderButton::GetDeltaPos() const { return m_bDragged ? m_fDelta : 0.0f; }

// Value 0.5 gives step 128; step 256 is reached only at the very end of the track.
int32_t WGSliderButton::CurrentStep() { return static_cast<int32_t>(GetValue() * 256.0f); }
