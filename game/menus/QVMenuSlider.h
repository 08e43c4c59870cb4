// The graduated sliders of the profile screens (the age, the height, the
// weight): a vertical slider button whose knob shows the value, a 3D grip
// image drawn under the knob, a plus and a minus button that come out beside
// the knob while the pointer is near the slider, a pulsing wave behind each
// of them, and a caption that jumps to the other end of the track when the
// knob comes near it.
//
// The screens keep the widgets; these helpers do the per-frame work every
// graduated slider shares. Every widget may be null (missing from the screen
// file): the helpers skip it.
#pragma once
#include <cstdint>

#include "zu_math.h"

class WGImage;
class WGSliderButton;
class WGWidget;
class WGWidgetAnimator;

struct QVMenuSlider {
    WGSliderButton* slider = nullptr;
    WGImage* grip = nullptr;
    WGWidget* plus = nullptr;
    WGWidget* minus = nullptr;
    WGWidget* plusWave = nullptr;
    WGWidget* minusWave = nullptr;
    WGWidget* captionImage = nullptr;
    WGWidget* caption = nullptr;

    // Grip, plus and minus moved by the distance the dragged knob moved.
    void FollowKnob();
    // The caption image (and its caption with it, keeping their vertical
    // offset) to y := 230 - y when its vertical centre lies less than 50 from
    // the knob's.
    void MoveCaptionAway();
    // Unless plus is translating: near the pointer, plus out above the knob
    // (knob y - 1.2 x plus height) and minus below it (knob y + 1.2 x slider
    // height), both fading in; away, both back onto the knob, fading out; all
    // over 0.2 s.
    void UpdateArrows(zu_tvector2 pointer);
    // Grip y := slider y - 1; plus and minus y := slider y; both waves hidden.
    void PlaceOnKnob();
    // The wave of a step: plus for 1, minus for any other.
    WGWidget* WaveOf(int32_t step) const { return step == 1 ? plusWave : minusWave; }
};

// Whether the pointer lies within the widget's rectangle widened by 15 on
// the left and right and by 20 above and below.
int32_t QVMenuSlider_IsNear(const WGWidget* widget, zu_tvector2 pointer);
// Two arrows out around the knob at y (near) or back onto it (away), as
// QVMenuSlider::UpdateArrows does.
void QVMenuSlider_PlaceArrows(WGWidget* first, WGWidget* second, float knobY, float knobHeight, int32_t near);
// A wave that is not scaling starts a new pulse: the size of `size`, scaling
// to 2.66 x its width and 2 x its height over 2.5 s while it fades from 255
// to 0 over 2.5 s. Then the wave is centred on its button.
void QVMenuSlider_Pulse(WGWidget* wave, const WGWidget* size, WGWidget* button);
// Pointer entered (show, its pulse stopped) or left (hidden) a button of a
// wave; other events change nothing.
void QVMenuSlider_HoverWave(WGWidget* wave, int32_t event);
// A new linear entry animator of that speed (progress per millisecond).
WGWidgetAnimator* QVMenuSlider_EntryAnimator(float speed);
// The widget (if any) slides in from (x, y) to where it stands.
void QVMenuSlider_SlideFrom(WGWidgetAnimator* animator, WGWidget* widget, float x, float y);
// Remote 0's pointer in GUI units.
zu_tvector2 QVMenuSlider_Pointer();
