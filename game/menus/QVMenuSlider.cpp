/*
 * Keeps the parts around a vertical slider's knob in step with it and runs the pulsing waves. A
 * drag goes through FollowKnob, which shifts parts by the knob's latest movement, while
 * PlaceOnKnob puts them back at absolute positions. UpdateArrows tests the pointer with
 * QVMenuSlider_IsNear and hands the answer to QVMenuSlider_PlaceArrows. Nothing is remembered
 * between calls except in the widgets themselves, whose running translations and scalings decide
 * whether a new one starts.
 */
#include "QVMenuSlider.h"

#include <cmath>

#include "WGCursor.h"
#include "WGImage.h"
#include "WGSliderButton.h"
#include "WGWidget.h"
#include "WGWidgetAnimator.h"
#include "zu_singleton.h"

namespace {

constexpr float kQVSliderArrowSeconds = 0.2f;
constexpr float kQVSliderPulseSeconds = 2.5f;

void qvSliderMoveBy(WGWidget* w, float dy)
{
    if (w && dy != 0.0f) w->Move(zu_vector2d(0.0f, dy));
}

}  // namespace

// The shift is relative, so an arrow standing out beside the knob keeps its distance during the
// drag.
void QVMenuSlider::FollowKnob()
{
    if (!slider) return;
    const float d = slider->GetDeltaPos();
    qvSliderMoveBy(grip, d);
    qvSliderMoveBy(plus, d);
    qvSliderMoveBy(minus, d);
}

void QVMenuSlider::MoveCaptionAway()
{
    if (!slider || !captionImage) return;
    const float knobCentre = slider->GetY() + slider->GetHeight() / 2.0f;
    const float captionCentre = captionImage->GetY() + captionImage->GetHeight() / 2.0f;
    // With a caption image at y 40 and 20 high, its centre is 50; a knob centred at 90 is 40 away,
    // so the image goes to 230 - 40 = 190. A second jump would bring it back to 40. A distance of
    // exactly 50 moves nothing.
    if (std::fabs(knobCentre - captionCentre) >= 50.0f) return;
    const float oldY = captionImage->GetY();
    const float newY = 230.0f - oldY;
    captionImage->SetY(newY);
    if (caption) caption->SetY(newY + (caption->GetY() - oldY));
}

void QVMenuSlider::UpdateArrows(zu_tvector2 pointer)
{
    // Plus stands for both arrows: while it moves, neither gets a new target, so a running
    // translation is not restarted each frame.
    if (!slider || !plus || plus->IsTranslating()) return;
    QVMenuSlider_PlaceArrows(plus, minus, slider->GetY(), slider->GetHeight(),
                             QVMenuSlider_IsNear(slider, pointer));
}

void QVMenuSlider::PlaceOnKnob()
{
    if (!slider) return;
    const float y = slider->GetY();
    if (grip) grip->SetY(y - 1.0f);
    if (plus) plus->SetY(y);
    if (minus) minus->SetY(y);
    if (plusWave) plusWave->SetVisible(0);
    if (minusWave) minusWave->SetVisible(0);
}

int32_t QVMenuSlider_IsNear(const WGWidget* widget, zu_tvector2 p)
{
    if (!widget) return 0;
    // The edges count as inside: x 100 and width 30 accept 85 to 145.
    return p.x >= widget->GetX() - 15.0f && p.x <= widget->GetX() + widget->GetWidth() + 15.0f &&
           p.y >= widget->GetY() - 20.0f && p.y <= widget->GetY() + widget->GetHeight() + 20.0f;
}

void QVMenuSlider_PlaceArrows(WGWidget* first, WGWidget* second, float knobY, float knobHeight, int32_t near)
{
    if (near) {
        // For a knob at y 100, a first arrow 20 high and a knob 30 high, the targets are 76 and
        // 136.
        if (first) first->Translate(first->GetX(), knobY - 1.2f * first->GetHeight(), kQVSliderArrowSeconds);
        if (second) second->Translate(second->GetX(), knobY + 1.2f * knobHeight, kQVSliderArrowSeconds);
    } else {
        if (first) first->Translate(first->GetX(), knobY, kQVSliderArrowSeconds);
        if (second) second->Translate(second->GetX(), knobY, kQVSliderArrowSeconds);
    }
    const int32_t alpha = near ? 255 : 0;
    if (first) first->Fade(alpha, kQVSliderArrowSeconds, nullptr, nullptr);
    if (second) second->Fade(alpha, kQVSliderArrowSeconds, nullptr, nullptr);
}

void QVMenuSlider_Pulse(WGWidget* wave, const WGWidget* size, WGWidget* button)
{
    if (!wave) return;
    if (!wave->IsScaling() && size) {
        const float w = size->GetWidth(), h = size->GetHeight();
        // The previous pulse left the wave enlarged, so its size is reset before scaling: 30 by 30
        // grows to 79.8 by 60.
        wave->SetDimension(w, h);
        wave->Scale(2.66f * w, 2.0f * h, kQVSliderPulseSeconds);
        wave->SetAlpha(255);
        wave->Fade(0, kQVSliderPulseSeconds, nullptr, nullptr);
    }
    // Repeated on each call, because the wave's size changes while it scales and its button may
    // have moved.
    if (button) {
        wave->HCenterTo(button);
        wave->VCenterTo(button);
    }
}

void QVMenuSlider_HoverWave(WGWidget* wave, int32_t event)
{
    if (!wave) return;
    if (event == WGEVENT_POINTER_ENTERED) {
        // With the scaling stopped, the next QVMenuSlider_Pulse call starts afresh at full alpha.
        wave->StopScaling();
        wave->SetVisible(1);
    } else if (event == WGEVENT_POINTER_LEFT) {
        wave->SetVisible(0);
    }
}

zu_tvector2 QVMenuSlider_Pointer() { return zu_singleton<WGCursor>::getinstance()->GetPosition(0); }

WGWidgetAnimator* QVMenuSlider_EntryAnimator(float speed)
{
    WGWidgetAnimator* anim = new WGWidgetAnimator();
    anim->SetAnimationProgressType(ANIM_PROGRESS_LINEAR);
    anim->SetAnimationSpeed(speed);
    return anim;
}

void QVMenuSlider_SlideFrom(WGWidgetAnimator* animator, WGWidget* widget, float x, float y)
{
    // The end point is the widget's position at this call, so lay the widget out first.
    if (animator && widget) animator->InsertWidget(widget, ANIM_MOVE, zu_vector2d(x, y), widget->GetPosition(), 1, 1);
}
