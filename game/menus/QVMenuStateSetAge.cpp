/*
 * Builds the age and sex sliders from the stored properties, keeps their attached widgets in step
 * with the knobs and writes the result back on leaving. CreateLogos looks up the widgets and
 * places them, so it must run before InitMove, which hands those pointers to the entry animations.
 * From then on UpdateState derives texts, arrows, waves and avatars from the knob positions in
 * each frame, while the static callbacks react to the pointer and start changes. Both the frame
 * update and the sex buttons start a sex change through AnimateSex, and the newest slot of the
 * animator table tells whether one is still running. EndState takes the age from the slider but
 * the sex from m_bWoman.
 */
#include "QVMenuStateSetAge.h"

#include <cstdio>

#include "QVCookieManager.h"
#include "QVDiscNames.h"
#include "QVMenuFormat.h"
#include "QVMenuUserData.h"
#include "WGImage.h"
#include "WGLabel.h"
#include "WGSliderButton.h"
#include "WGUtils.h"
#include "WGWidgetAnimator.h"
#include "zu_driver.h"
#include "zu_math.h"
#include "zu_numeric.h"
#include "zu_singleton.h"

namespace {

constexpr float kQVAgeArrowSeconds = 0.2f;
// The graduations' ages, top of the list first.
constexpr int32_t kQVSetAgeGraduations[] = {5, 10, 20, 30, 40, 50, 60, 70, 80};

// The callbacks are static, so they recover their state from the widget's screen. A null widget,
// or a screen of another type, gives null, which each callback must test before use.
QVMenuStateSetAge* qvSetAgeOf(WGWidget* widget)
{
    return widget ? dynamic_cast<QVMenuStateSetAge*>(widget->GetScreen()) : nullptr;
}

}  // namespace

const zu_vector2d QVMenuStateSetAge::sc_vCenter(120.0f, 170.7f);

// The extra 0.5 absorbs float error before the fraction is dropped. Age 30 has v = 50 / 75 =
// 0.6667, which gives 30.5 and so 30; without the half, a result of 29.999 would show 29.
int32_t QVMenuStateSetAge::AgeOfValue(float v) { return zu_ftoi(80.5f - 75.0f * v) & 0xFF; }

// Nothing is clamped here: age 0 gives 80 / 75 = 1.067, and callers rely on the slider ignoring
// such a value.
float QVMenuStateSetAge::ValueOfAge(int32_t age) { return (80.0f - static_cast<float>(age)) / 75.0f; }

QVMenuStateSetAge::QVMenuStateSetAge()
    : QVMenuScreen(),
      QVState(),
      m_pSexSlider(nullptr),
      m_pSexUp(nullptr),
      m_pSexDown(nullptr),
      m_pSexUpWave(nullptr),
      m_pSexDownWave(nullptr),
      m_szAgeText{},
      m_pSexGrip(nullptr),
      m_Age(),
      m_pSexCaptionImage(nullptr),
      m_pSexCaption(nullptr),
      m_bWoman(1),
      m_pPrevious(nullptr),
      m_pNext(nullptr),
      m_pHelp(nullptr),
      m_pTitle(nullptr),
      m_pAvatarMan(nullptr),
      m_pAvatarWoman(nullptr),
      m_vWomanSize(0.0f, 0.0f),
      m_vManSize(0.0f, 0.0f),
      m_aszGraduations{}
{
}

QVMenuStateSetAge::~QVMenuStateSetAge() {}

void QVMenuStateSetAge::InitState()
{
    QVMenuScreenDesc desc("SetAgeScreen", 1);
    Create(&desc);
    InitMove();
}

void QVMenuStateSetAge::InitMove()
{
    AddEntrySlide(0.002f, m_pPrevious, m_pNext, m_pHelp, m_pTitle);
    WGWidget* const faded[] = {m_Age.caption, m_Age.captionImage, m_pSexCaption, m_pSexCaptionImage};
    AddEntryFade(0.003f, faded, 4);
}

int32_t QVMenuStateSetAge::CreateButtons() { return 1; }

int32_t QVMenuStateSetAge::CreateLogos()
{
    if (!AddWidgets(QVDisc::kScreenSetAge)) return 0;
    m_pSexSlider = dynamic_cast<WGSliderButton*>(FindWidget("SexSliderButton"));
    m_pSexUp = FindWidget("SexSliderButtonUp");
    m_pSexDown = FindWidget("SexSliderButtonDown");
    m_pSexUpWave = FindWidget("SexButtonUpWave");
    m_pSexDownWave = FindWidget("SexButtonDownWave");
    m_Age.slider = dynamic_cast<WGSliderButton*>(FindWidget("AgeSliderButton"));
    m_Age.grip = dynamic_cast<WGImage*>(FindWidget("3DAgeSliderButton"));
    m_pSexGrip = dynamic_cast<WGImage*>(FindWidget("3DSexSliderButton"));
    m_Age.plus = FindWidget("AgeSliderButtonPlus");
    m_Age.minus = FindWidget("AgeSliderButtonMinus");
    m_Age.plusWave = FindWidget("AgeButtonPlusWave");
    m_Age.minusWave = FindWidget("AgeButtonMinusWave");
    m_Age.captionImage = FindWidget("YearsLabelImage");
    m_Age.caption = FindWidget("YearsLabel");
    m_pSexCaptionImage = FindWidget("SexLabelImage");
    m_pSexCaption = FindWidget("SexLabel");
    m_pPrevious = FindWidget("3DButtonPrevious");
    m_pNext = FindWidget("3DButtonNext");
    m_pHelp = FindWidget("ButtonHelp");
    m_pTitle = FindWidget("SetNameLabel");
    m_pAvatarMan = FindWidget("AvatarMan");
    m_pAvatarWoman = FindWidget("AvatarWoman");

    QVCookieManager* cookies = zu_singleton<QVCookieManager>::getinstance();
    // The age: a value outside 5 to 80 (0 when never set) leaves the knob
    // where the screen file put it.
    if (m_Age.slider) {
        // The buffer is still empty here; UpdateState writes the age into it and sets it again in
        // each frame.
        m_Age.slider->SetText(m_szAgeText);
        m_Age.slider->SetValue(ValueOfAge(cookies->GetPropertyInt("Age")));
    }
    // Must follow SetValue, which may have moved the knob.
    m_Age.PlaceOnKnob();

    // The sex: the screen file puts the knob at the woman's end.
    if (cookies->GetPropertyInt("Sex") == 1) {
        // Only the value 1 selects the woman; any other value takes the branch below. The knob is
        // not moved here, so the arrows and grip are lined up with wherever it already stands.
        SetSexText(1);
        m_bWoman = 1;
        if (m_pSexSlider) {
            const float y = m_pSexSlider->GetY();
            if (m_pSexUp) m_pSexUp->SetY(y);
            if (m_pSexDown) m_pSexDown->SetY(y);
            if (m_pSexGrip) m_pSexGrip->SetY(y - 1.0f);
        }
    } else {
        SetSexText(0);
        m_bWoman = 0;
        if (m_pSexSlider) m_pSexSlider->SetY(kManY);
        if (m_pSexUp) m_pSexUp->SetY(kManY);
        if (m_pSexDown) m_pSexDown->SetY(kManY);
        if (m_pSexGrip) m_pSexGrip->SetY(kManY - 1.0f);
    }
    if (m_pSexUpWave) m_pSexUpWave->SetVisible(0);
    if (m_pSexDownWave) m_pSexDownWave->SetVisible(0);

    // PlaceAvatars scales from these stored sizes. Scaling from the current dimensions instead
    // would shrink the avatars a little more in each frame.
    if (m_pAvatarWoman) m_vWomanSize = m_pAvatarWoman->GetDimension();
    if (m_pAvatarMan) m_vManSize = m_pAvatarMan->GetDimension();

    for (int32_t i = 0; i < kGraduationCount; ++i) {
        QVMenuFormat_Age(m_aszGraduations[i], kTextUnits, kQVSetAgeGraduations[i]);
        char name[32];
        std::snprintf(name, sizeof(name), "%s%d", QVDisc::kYearsLabelPrefix, static_cast<int>(i));
        if (WGLabel* label = dynamic_cast<WGLabel*>(FindWidget(name))) label->SetText(m_aszGraduations[i], 1, 0, -1.0f);
    }
    return 1;
}

void QVMenuStateSetAge::SetSexText(int32_t woman)
{
    if (m_pSexSlider) m_pSexSlider->SetTextFromID(woman ? "WOMAN" : "MAN");
}

// Without a slider the age is 0, the same value an age that was never set has.
int32_t QVMenuStateSetAge::GetAge() { return m_Age.slider ? AgeOfValue(m_Age.slider->GetValue()) : 0; }

int32_t QVMenuStateSetAge::IsNewestAnimRunning()
{
    // Before the first sex change the last slot holds an earlier animation, such as the entry
    // fade, and that one then counts as running too.
    WGWidgetAnimator* newest = GetAnim(GetNbAnims() - 1);
    return newest && newest->IsAnimRunning();
}

void QVMenuStateSetAge::AnimateSex(float target, int32_t arrows)
{
    if (!m_pSexSlider) return;
    const float d = target - m_pSexSlider->GetY();
    // The table grows first so that the last slot is a new one. Otherwise SetAnim below would
    // overwrite the previous animator, and IsNewestAnimRunning relies on the newest change being
    // last.
    AddNbAnims(1);
    WGWidgetAnimator* anim = QVMenuSlider_EntryAnimator(0.002f);
    anim->InsertWidget(m_pSexSlider, ANIM_MOVE, m_pSexSlider->GetPosition(),
                       zu_vector2d(m_pSexSlider->GetX(), target), 1, 1);
    if (m_pSexGrip)
        anim->InsertWidget(m_pSexGrip, ANIM_MOVE, m_pSexGrip->GetPosition(),
                           zu_vector2d(m_pSexGrip->GetX(), target - 1.0f), 1, 1);
    // The arrows keep their offset from the knob: from 130 to 156 the knob moves by 26, and so
    // does each arrow. SexButtonUpDownCallback passes 0 because it moves and fades the arrows
    // itself.
    if (arrows) {
        for (WGWidget* arrow : {m_pSexUp, m_pSexDown})
            if (arrow)
                anim->InsertWidget(arrow, ANIM_MOVE, arrow->GetPosition(),
                                   zu_vector2d(arrow->GetX(), arrow->GetY() + d), 1, 1);
    }
    SetAnim(GetNbAnims() - 1, anim);
    anim->Start();
}

void QVMenuStateSetAge::UpdateState()
{
    // 1. The grips and buttons follow their knobs.
    if (m_pSexSlider) {
        const float d = m_pSexSlider->GetDeltaPos();
        for (WGWidget* w : {static_cast<WGWidget*>(m_pSexGrip), m_pSexUp, m_pSexDown})
            if (w && d != 0.0f) w->Move(zu_vector2d(0.0f, d));
    }
    m_Age.FollowKnob();

    // 2. The knob's text.
    if (m_Age.slider) {
        QVMenuFormat_Age(m_szAgeText, kTextUnits, GetAge());
        m_Age.slider->SetText(m_szAgeText);
    }

    // 3. to 5. The years caption out of the knob's way, the plus and minus
    // buttons out while the pointer is near the age slider.
    m_Age.MoveCaptionAway();
    const zu_tvector2 pointer = QVMenuSlider_Pointer();
    m_Age.UpdateArrows(pointer);

    // 6. The sex arrows, while no sex change runs.
    const int32_t changing = IsNewestAnimRunning();
    if (m_pSexSlider && m_pSexUp && !m_pSexUp->IsTranslating() && !changing)
        QVMenuSlider_PlaceArrows(m_pSexUp, m_pSexDown, m_pSexSlider->GetY(), m_pSexSlider->GetHeight(),
                                 QVMenuSlider_IsNear(m_pSexSlider, pointer));

    // 7. The waves pulse behind their buttons.
    QVMenuSlider_Pulse(m_pSexUpWave, m_Age.plus, m_pSexUp);
    QVMenuSlider_Pulse(m_pSexDownWave, m_Age.plus, m_pSexDown);
    QVMenuSlider_Pulse(m_Age.plusWave, m_Age.plus, m_Age.plus);
    QVMenuSlider_Pulse(m_Age.minusWave, m_Age.plus, m_Age.minus);

    if (m_pSexSlider) {
        // 8. A released knob snaps to the nearer end; while it is dragged or
        // moving, only the text and the flag follow its zone.
        const float y = m_pSexSlider->GetY();
        // Both zones leave out the rest positions. The one unit of slack at the woman's end makes
        // a knob at 155.4 count as arrived, so no further snap starts there.
        const int32_t womanZone = y > kZoneMiddle && y < kWomanY - 1.0f;
        const int32_t manZone = y > kManY && y < kZoneMiddle;
        if (womanZone || manZone) {
            const int32_t woman = womanZone;
            // A knob released at 130 goes to 156, one released at 110 goes to 101. The test of the
            // running animator matters: without it, each frame of the move would add another
            // animator to the table.
            if (!m_pSexSlider->IsDragged() && !changing) AnimateSex(woman ? kWomanY : kManY, 1);
            if (m_bWoman != woman) SetSexText(woman);
            // This also holds during a change started by a button: on the way from 156 to 101 the
            // flag reads woman again until the knob has passed 125.
            m_bWoman = woman;
        }

        // 9. While the knob moves, the arrows and waves go with it.
        if (IsNewestAnimRunning()) {
            // The animator is asked again rather than reusing the earlier answer, because step 8
            // may have started one in this same frame.
            const float knobY = m_pSexSlider->GetY();
            for (WGWidget* arrow : {m_pSexUp, m_pSexDown})
                if (arrow) arrow->Translate(arrow->GetX(), knobY, kQVAgeArrowSeconds);
            for (WGWidget* wave : {m_pSexUpWave, m_pSexDownWave})
                if (wave) wave->SetY(knobY);
        }

        // 10. The knob cannot be taken while it is between its ends.
        const float now = m_pSexSlider->GetY();
        // The whole conjunction is the condition: at 130 a released knob is disabled, but a
        // dragged one stays enabled so that the drag can go on.
        m_pSexSlider->SetEnabled(!m_pSexSlider->IsDragged() && now > kManY && now < kWomanY - 1.0f ? 0 : 1);
    }

    // 11. The avatars on their ellipse.
    PlaceAvatars();
}

void QVMenuStateSetAge::PlaceAvatars()
{
    if (!m_pSexSlider) return;
    const float v = m_pSexSlider->GetValue();
    // The man's angle is 4096 ahead of the woman's, exactly as far as v turns them from 0 to 1.
    // The woman at v = 1 and the man at v = 0 therefore both stand at 3072, the front place.
    const int32_t a = zu_ftoi(v * 4096.0f - 1024.0f);
    const float nearZ = zu_driver::getznearlimit();
    struct Avatar {
        WGWidget* widget;
        zu_vector2d size;
        int32_t angle;
        float back;  // 0 in front, 1 behind
    } avatars[] = {{m_pAvatarWoman, m_vWomanSize, a, 1.0f - v}, {m_pAvatarMan, m_vManSize, a + 4096, v}};
    for (const Avatar& av : avatars) {
        if (!av.widget) continue;
        // In front the factor is 1 and the depth nearZ + 5; behind they are 0.67 and nearZ + 15.
        // Halfway, at v = 0.5, both avatars have 0.835 and nearZ + 10.
        const float factor = 1.0f - 0.33f * av.back;
        const float w = av.size.x * factor, h = av.size.y * factor;
        const float bx = sc_vCenter.x + 16.5f * zu_math_getfcos(av.angle);
        const float by = sc_vCenter.y + 9.5f * zu_math_getfsin(av.angle);
        av.widget->SetDimension(w, h);
        // The middle of the bottom edge is what sits on the ellipse, so the feet stay in place on
        // it while the size changes.
        av.widget->SetX(bx - w / 2.0f);
        av.widget->SetY(by - h);
        av.widget->SetZ(nearZ + 5.0f + 10.0f * av.back);
    }
}

void QVMenuStateSetAge::EndState()
{
    QVCookieManager* cookies = zu_singleton<QVCookieManager>::getinstance();
    cookies->SetPropertyInt("Sex", m_bWoman ? 1 : 0);
    cookies->SetPropertyInt("Age", GetAge());
}

int32_t QVMenuStateSetAge::AgeButtonCallback(WGWidget* widget, WGEventType event, WGInput::eButtons, void*)
{
    QVMenuStateSetAge* state = qvSetAgeOf(widget);
    if (!state || !state->m_Age.grip) return 1;
    if (event == WGEVENT_POINTER_ENTERED) state->m_Age.grip->SetSprite("RevertGraduatedGripButtonFocused");
    if (event == WGEVENT_POINTER_LEFT) state->m_Age.grip->SetSprite("RevertGraduatedGripButtonUnfocused");
    return 1;
}

int32_t QVMenuStateSetAge::SexButtonCallback(WGWidget* widget, WGEventType event, WGInput::eButtons, void*)
{
    QVMenuStateSetAge* state = qvSetAgeOf(widget);
    if (!state || !state->m_pSexGrip) return 1;
    if (event == WGEVENT_POINTER_ENTERED) state->m_pSexGrip->SetSprite("GraduatedGripButtonFocused");
    if (event == WGEVENT_POINTER_LEFT) state->m_pSexGrip->SetSprite("GraduatedGripButtonUnfocused");
    return 1;
}

int32_t QVMenuStateSetAge::AgeButtonPlusMinusCallback(WGWidget* widget, WGEventType event, WGInput::eButtons,
                                                      void* user)
{
    QVMenuStateSetAge* state = qvSetAgeOf(widget);
    if (!state) return 1;
    const int32_t step = QVMenuUserData_Int(user);
    QVMenuSlider_HoverWave(state->m_Age.WaveOf(step), event);
    if (event == WGEVENT_BUTTON_PRESSED && state->m_Age.slider) {
        // In float: a step of any size only gives a value the slider ignores.
        const float age = static_cast<float>(state->GetAge()) + static_cast<float>(step);
        // A step from 30 to 31 sets 49 / 75 = 0.6533, which reads back as 31. At 80, one more year
        // gives -0.013 and the knob stays put. GetAge is whole, so a press also drops any fraction
        // left by dragging.
        state->m_Age.slider->SetValue((80.0f - age) / 75.0f);
        if (state->m_Age.grip) state->m_Age.grip->SetY(state->m_Age.slider->GetY() - 1.0f);
    }
    return 1;
}

int32_t QVMenuStateSetAge::SexButtonUpDownCallback(WGWidget* widget, WGEventType event, WGInput::eButtons, void* user)
{
    QVMenuStateSetAge* state = qvSetAgeOf(widget);
    if (!state || !state->m_pSexSlider) return 1;
    const float y = state->m_pSexSlider->GetY();
    // The comparison is exact, so hovering and pressing do nothing unless the knob is precisely at
    // 101 or 156. This keeps a second change from starting while one is under way.
    if (y != kManY && y != kWomanY) return 1;
    const int32_t direction = QVMenuUserData_Int(user);
    QVMenuSlider_HoverWave(direction == 1 ? state->m_pSexUpWave : state->m_pSexDownWave, event);
    if (event != WGEVENT_BUTTON_PRESSED) return 1;

    // Direction 1 is up, towards the man's end, and -1 is down, towards the woman's. A press
    // towards the end already chosen changes no sex, but the arrows and waves below are still put
    // away.
    if (state->m_bWoman && direction == 1) {
        state->SetSexText(0);
        state->AnimateSex(kManY, 0);
        state->m_bWoman = 0;
    } else if (!state->m_bWoman && direction == -1) {
        state->SetSexText(1);
        state->AnimateSex(kWomanY, 0);
        state->m_bWoman = 1;
    }
    // Here y is still the position read before AnimateSex, so the arrows gather at the knob's old
    // place while they fade. UpdateState places them again once the change is over.
    if (state->m_pSexUp && !state->m_pSexUp->IsTranslating()) {
        for (WGWidget* arrow : {state->m_pSexUp, state->m_pSexDown})
            if (arrow) arrow->Translate(arrow->GetX(), y, kQVAgeArrowSeconds);
        for (WGWidget* wave : {state->m_pSexUpWave, state->m_pSexDownWave}) {
            if (!wave) continue;
            wave->SetY(y);
            wave->StopScaling();
        }
        for (WGWidget* arrow : {state->m_pSexUp, state->m_pSexDown})
            if (arrow) arrow->Fade(0, kQVAgeArrowSeconds, nullptr, nullptr);
    }
    for (WGWidget* wave : {state->m_pSexUpWave, state->m_pSexDownWave})
        if (wave) wave->SetVisible(0);
    return 1;
}
