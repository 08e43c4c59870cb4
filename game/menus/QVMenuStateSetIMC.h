// "SetIMC": the height and the weight of the profile being made, each on a
// graduated slider (QVMenuSlider.h) whose knob shows the value: the height
// from 240 cm at the top of its track to 80 at the bottom, the weight from
// 160 kg to 40. An avatar of the profile's sex stands between them.
//
// The screen reads the named values "Height" (centimetres) and "Weight"
// (kilograms) once, when it is built, and writes them back when it ends,
// whichever way it is left. With the slider's value v (0 at the top, 1 at
// the bottom), each taken as 8 bits:
//   height = the integer part of 240.5 - 160 v;  v = (240 - height) / 160
//   weight = the integer part of 160.5 - 120 v;  v = (160 - weight) / 120
// The sliders ignore values outside 0 to 1, so the values stay in range.
//
// Decisions of this module:
// - The knobs' texts and the graduations are written within their 64 units;
//   a graduation's text is written before its label is given it, so the
//   label measures it.
// - A widget missing from the screen file is left out; the state never uses
//   it.
#pragma once
#include <cstdint>

#include "QVMenuCallback.h"
#include "QVMenuScreen.h"
#include "QVMenuSlider.h"
#include "QVState.h"

class WGImage;
class WGWidget;

class QVMenuStateSetIMC : public QVMenuScreen, public QVState {
public:
    using QVMenuScreen::operator new;
    using QVMenuScreen::operator delete;

    QVMenuStateSetIMC();
    ~QVMenuStateSetIMC() override;

    // The screen "SetHeightScreen" with waves, then InitMove.
    void InitState() override;
    // Both graduated sliders and their waves, once per frame.
    void UpdateState() override;
    // "Height", then "Weight", as the screen shows them.
    void EndState() override;
    int32_t CreateButtons() override;
    // The widgets of "config/Screen/SetIMC" set up from "Height", "Weight"
    // and "Sex"; 0 when the file cannot be added.
    int32_t CreateLogos() override;
    // The entry animations: the buttons and title slide in (slot 1), the
    // captions fade in (slot 2).
    void InitMove();

    static QVMenuCallback WeightButtonCallback;
    static QVMenuCallback HeightButtonCallback;
    static QVMenuCallback WeightButtonPlusMinusCallback;
    static QVMenuCallback HeightButtonPlusMinusCallback;

    int32_t GetHeightValue();
    int32_t GetWeightValue();
    const char16_t* GetHeightText() const { return m_szHeightText; }
    const char16_t* GetWeightText() const { return m_szWeightText; }

    static int32_t HeightOfValue(float v);
    static float ValueOfHeight(int32_t centimetres);
    static int32_t WeightOfValue(float v);
    static float ValueOfWeight(int32_t kilograms);

    static constexpr int32_t kTextUnits = 64;
    static constexpr int32_t kHeightMarks = 9;
    static constexpr int32_t kWeightMarks = 5;

    // Fields, in declared order.
    // The height slider "HeightSliderButton", its grip "3DHeightSliderButton",
    // plus, minus, their waves and the caption ("HeightLabelImage",
    // "HeightLabel"); the same for the weight.
    QVMenuSlider m_Height;
    char16_t m_szHeightText[kTextUnits];
    char16_t m_szWeightText[kTextUnits];
    QVMenuSlider m_Weight;
    WGWidget* m_pPrevious;  // "3DButtonPrevious"
    WGWidget* m_pNext;      // "3DButtonNext"
    WGWidget* m_pHelp;      // "ButtonHelp"
    WGWidget* m_pTitle;     // "CreateProfileLabel"
    WGImage* m_pAvatar;     // "Avatar"
    char16_t m_aszHeightMarks[kHeightMarks][kTextUnits];
    char16_t m_aszWeightMarks[kWeightMarks][kTextUnits];
};
