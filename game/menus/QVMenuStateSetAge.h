// "SetAge": the age and the sex of the profile being made, each on a
// vertical slider. The age slider runs from 80 years at the top of its track
// to 5 at the bottom and shows the age on its knob, with plus and minus
// buttons beside the knob while the pointer is near; the sex slider rests at
// the man's end (y 101) or the woman's (y 156), snaps to the nearer end when
// released between them, and has up and down arrows. Two avatars turn on an
// ellipse round sc_vCenter so that the chosen sex stands in front.
//
// The screen reads the named values "Age" and "Sex" (1 woman, 0 man) once,
// when it is built, and writes them back when it ends, whichever way it is
// left.
//
// The age and the slider's value v (0 at the top, 1 at the bottom):
// age = the integer part of 80.5 - 75 v (8 bits); v = (80 - age) / 75. The
// slider ignores values outside 0 to 1, so the age stays within 5 to 80.
//
// Each sex change adds one animator to the screen's table, which keeps it
// until the screen is deleted.
//
// Decisions of this module:
// - The knob's text and the nine graduations are written within their 64
//   units (the localised "YEARSOLD" is cut to fit); a graduation's text is
//   written before its label is given it, so the label measures it.
// - A widget missing from the screen file is left out; the state never uses
//   it.
#pragma once
#include <cstdint>

#include "QVMenuCallback.h"
#include "QVMenuScreen.h"
#include "QVMenuSlider.h"
#include "QVState.h"
#include "zu_vector.h"

class WGImage;
class WGSliderButton;
class WGWidget;

class QVMenuStateSetAge : public QVMenuScreen, public QVState {
public:
    using QVMenuScreen::operator new;
    using QVMenuScreen::operator delete;

    QVMenuStateSetAge();
    ~QVMenuStateSetAge() override;

    // The screen "SetAgeScreen" with waves, then InitMove.
    void InitState() override;
    // Knobs, texts, captions, arrows, waves, the sex's snapping and the
    // avatars, once per frame.
    void UpdateState() override;
    // "Sex" and "Age" as the screen shows them.
    void EndState() override;
    int32_t CreateButtons() override;
    // The widgets of "config/Screen/SetAge" set up from "Age" and "Sex"; 0
    // when the file cannot be added.
    int32_t CreateLogos() override;
    // The entry animations: the buttons and title slide in (slot 1), the
    // captions fade in (slot 2).
    void InitMove();

    static QVMenuCallback AgeButtonCallback;
    static QVMenuCallback SexButtonCallback;
    static QVMenuCallback AgeButtonPlusMinusCallback;
    static QVMenuCallback SexButtonUpDownCallback;

    // The age the age slider shows.
    int32_t GetAge();
    int32_t IsWoman() const { return m_bWoman; }
    const char16_t* GetAgeText() const { return m_szAgeText; }
    const char16_t* GetGraduationText(int32_t i) const
    {
        return i >= 0 && i < kGraduationCount ? m_aszGraduations[i] : nullptr;
    }

    // The age from a value of the age slider, and the value of an age.
    static int32_t AgeOfValue(float v);
    static float ValueOfAge(int32_t age);

    // The centre of the avatars' ellipse.
    static const zu_vector2d sc_vCenter;
    // The sex knob's rest positions and its grip's.
    static constexpr float kManY = 101.0f;
    static constexpr float kWomanY = 156.0f;
    static constexpr float kZoneMiddle = 125.0f;
    static constexpr int32_t kTextUnits = 64;
    static constexpr int32_t kGraduationCount = 9;

    // Fields, in declared order.
    WGSliderButton* m_pSexSlider;  // "SexSliderButton"
    WGWidget* m_pSexUp;            // "SexSliderButtonUp"
    WGWidget* m_pSexDown;          // "SexSliderButtonDown"
    WGWidget* m_pSexUpWave;        // "SexButtonUpWave"
    WGWidget* m_pSexDownWave;      // "SexButtonDownWave"
    char16_t m_szAgeText[kTextUnits];
    WGImage* m_pSexGrip;  // "3DSexSliderButton"
    // The age slider, its grip "3DAgeSliderButton", plus, minus, their
    // waves and the years caption ("YearsLabelImage", "YearsLabel").
    QVMenuSlider m_Age;
    WGWidget* m_pSexCaptionImage;  // "SexLabelImage"
    WGWidget* m_pSexCaption;       // "SexLabel"
    int32_t m_bWoman;
    WGWidget* m_pPrevious;  // "3DButtonPrevious"
    WGWidget* m_pNext;      // "3DButtonNext"
    WGWidget* m_pHelp;      // "ButtonHelp"
    WGWidget* m_pTitle;     // "SetNameLabel"
    WGWidget* m_pAvatarMan;    // "AvatarMan"
    WGWidget* m_pAvatarWoman;  // "AvatarWoman"
    zu_vector2d m_vWomanSize;
    zu_vector2d m_vManSize;
    char16_t m_aszGraduations[kGraduationCount][kTextUnits];

private:
    // A new animator in a new last slot moving the sex knob to the target
    // (101 or 156) and its grip one unit above; with arrows set, both arrows
    // by the same distance as the knob.
    void AnimateSex(float target, int32_t arrows);
    // Whether the newest animator of the table runs.
    int32_t IsNewestAnimRunning();
    void SetSexText(int32_t woman);
    void PlaceAvatars();
};
