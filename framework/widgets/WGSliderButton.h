// A button that the player drags up and down along a vertical track.
//
// The knob's y runs from min (value 0) to max (value 1). A press with the
// validating button starts a drag; from then on the knob follows the height
// of remote 0's cursor every frame until button A is idle again (the release
// frame still drags). A named sound plays each time the value crosses a
// 1/256 step, unless it is still playing.
//
// Decisions of this module:
// - A slider whose min equals max (the description's defaults are both 256)
//   has no track: it reads 0, never plays its step sound, and a drag leaves
//   the knob where it is.
#pragma once
#include <cstdint>

#include "WGButton.h"
#include "zu_string.h"

class WGData;
struct zu_tfield;

class WGSliderButton : public WGButton {
public:
    struct Desc : public WGButton::Desc {
        Desc();
        ~Desc() override;

        zu_string sliderSound;  // ""
        float min;  // 256.0
        float max;  // 256.0
    };

    WGSliderButton();

    // Virtual operations: the button's, with these of its own.
    ~WGSliderButton() override;                                               // 0
    using WGButton::CreateDesc;  // the flat-file form is the button's
    int32_t CreateDesc(WGWidget::Desc* desc, WGData* element) override;      // 2
    int32_t Create(WGWidget::Desc* desc) override;                           // 3
    int32_t Update() override;                                               // 5

    // Puts the knob at min + v x (max - min) for v in [0, 1]; other v are
    // ignored.
    void SetValue(float v);
    // (y - min) / (max - min); 0 without a track.
    float GetValue();
    int32_t IsDragged() const { return m_bDragged; }
    // How far the knob moved in y during the last update; 0 when not dragged.
    float GetDeltaPos() const;

    // The slider's own event callback: a press starts the drag, then the
    // configured callback (if any) decides the result.
    static int32_t SliderCallback(WGWidget* widget, WGEventType event, WGInput::eButtons button, void* userData);

    float GetMin() const { return m_fMin; }
    float GetMax() const { return m_fMax; }
    const char* GetSliderSound() const { return m_sSliderSound.getstrbuffer(); }

    // Fields after the button's, in declared order.
    int32_t m_bDragged;  // 0
    zu_string m_sSliderSound;  // ""
    float m_fMin;  // 0
    float m_fMax;  // 0
    float m_fDelta;  // 0
    WGWidgetCallback m_pForwardedCallback;  // null
    int32_t m_iLastStep;  // 0

private:
    // The value x 256, truncated; 0 without a track.
    int32_t CurrentStep();
};
