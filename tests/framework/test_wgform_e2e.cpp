// End to end on the sample form and motion screens: a mini game on the
// sample level shows the form, and a timeline of the first remote drives it
// on 16 ms frames through the application's frame loop: a name typed on the
// on-screen keyboard (shift, the layout cycle, the space bar's tab, a
// backspace), the slider's knob dragged along its track, the second button
// of the exclusive group picked; then the motion screen's controller runs
// out and back, and a widget animator carries some of the form's widgets
// out and in again.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "WGExclusiveButton.h"
#include "WGKeyboard.h"
#include "WGScreen.h"
#include "WGScreenManager.h"
#include "WGSliderButton.h"
#include "WGSoundManager.h"
#include "WGWidgetAnimator.h"
#include "WGWidgetController.h"
#include "host/host_timeline.h"
#include "host/host_video.h"
#include "wgsample_app.h"
#include "wgtestapp.h"
#include "zu_singleton.h"
#include "zu_wgfixture.h"
#include "zu_wgsample.h"

namespace wgforme2e {

using WGFormE2E = WGTest;

// The sample mini game with the form made current at install.
class FormApp : public WGSampleApp {
public:
    FormApp() : WGSampleApp(kWGSampleFormName, kWGSampleFormFile) {}
};

// One control point as text.
std::string pointText(const zu_vector3d& q)
{
    char text[64];
    std::snprintf(text, sizeof(text), " %g,%g,%g", q.x, q.y, q.z);
    return text;
}

std::string pointText(const zu_vector2d& q)
{
    char text[64];
    std::snprintf(text, sizeof(text), " %g,%g", q.x, q.y);
    return text;
}

std::string pointText(const Color& q)
{
    return " " + std::to_string(q.red) + "," + std::to_string(q.green) + "," + std::to_string(q.blue) + "," +
           std::to_string(q.alpha);
}

// A curve's control points, segment by segment ("|" between segments).
template <class T>
std::string points(const WGBezierCubik<T>& c)
{
    std::string out;
    for (int32_t i = 0; i < c.GetSegmentCount(); ++i) {
        if (i) out += " |";
        for (int32_t j = 0; j < c.GetSegment(i)->GetPointCount(); ++j) out += pointText(c.GetSegment(i)->GetPoint(j));
    }
    return out;
}

std::vector<std::string> widgetNames(WGScreen* s)
{
    std::vector<std::string> out;
    for (int32_t i = 0; s && i < s->m_pWidgetList->getnbcell(); ++i) out.push_back((*(*s->m_pWidgetList)[i])->GetName());
    return out;
}

// The two new screens build whole: the form's choices, slider and keyboard
// (its 45 keys and two symbols before it), and the motion screen of the
// level's list with its controller driving two widgets along two segments
// of each curve.
TEST_F(WGFormE2E, TheFormAndMotionScreensBuildWhole)
{
    ASSERT_TRUE(wgKeyFilesRead()) << "the key files are not built";
    auto* app = new FormApp();
    wgSampleRegisterCallbacks();
    app->quitAfter = 2;
    std::vector<std::string> names, motionNames;
    int32_t built = -1, controls = -1, groupValue = -2;
    std::vector<std::string> curves;
    app->onFrame = [&](int32_t frame) {
        if (frame != 1) return;
        WGScreenManager* m = zu_singleton<WGScreenManager>::getinstance();
        built = app->game->built;
        names = widgetNames(app->game->screen);
        WGScreen* motion = m->GetScreen(zu_string(kWGSampleMotionName));
        ASSERT_NE(motion, nullptr);
        motionNames = widgetNames(motion);
        auto* controller = dynamic_cast<WGWidgetController*>(motion->GetWidgetByName("MotionController"));
        ASSERT_NE(controller, nullptr);
        controls = controller->GetControlCount();
        for (const char* n : {"MotionIcon", "MotionPanel"}) {
            WGWidgetControlStruct* c = controller->GetControl(motion->GetWidgetByName(n));
            ASSERT_NE(c, nullptr) << n;
            curves.push_back(points(*c->m_pPositionCurve));
            curves.push_back(points(*c->m_pDimensionCurve));
            curves.push_back(points(*c->m_pColorCurve));
        }
        groupValue = WGExclusiveButton::GetGroupValue(1);
    };
    app->LaunchMiniGame();
    EXPECT_EQ(built, 1);
    std::vector<std::string> expected = {"TestChoice1", "TestChoice2", "TestChoice3", "TestSlider"};
    for (int32_t r = 0; r < 4; ++r)
        for (int32_t k = 0; k < 10; ++k) expected.push_back("TestKeyboard" + std::to_string(k) + std::to_string(r));
    for (const char* s : {"#azerty", "#maj", "#back", "#special", "#space", "#majImage", "#backImage"})
        expected.push_back(std::string("TestKeyboard") + s);
    expected.push_back("TestKeyboard");
    EXPECT_EQ(names, expected);
    EXPECT_EQ(motionNames, std::vector<std::string>({"MotionTitle", "MotionIcon", "MotionPanel", "MotionController"}));
    EXPECT_EQ(controls, 2);
    const std::string white = " 255,255,255,255 255,255,255,255 255,255,255,255 255,255,255,255";
    EXPECT_EQ(curves, std::vector<std::string>({
                          " 40,80,0 72,80,0 104,80,0 136,80,0 | 136,80,0 168,80,0 200,112,0 200,144,0",
                          " 32,32 32,32 32,32 32,32 | 32,32 40,40 48,48 56,56",
                          white + " |" + " 255,255,255,255 255,255,255,255 255,160,64,64 255,160,64,64",
                          " 56,172,0 96,172,0 136,172,0 176,172,0 | 176,172,0 176,160,0 176,148,0 176,136,0",
                          " 64,24 64,24 64,24 64,24 | 64,24 64,24 64,24 64,24",
                          white + " |" + " 255,255,255,255 255,255,255,255 160,200,255,255 160,200,255,255",
                      }));
    EXPECT_EQ(groupValue, 0);
    delete app;
}

std::string aim(float x, float y) { return wgSampleAim(x, y); }

// The keyboard's geometry in the form: cells of 22 x 24 from (16, 104).
constexpr float kKeyX = 16.0f, kKeyY = 104.0f, kCellW = 22.0f, kCellH = 24.0f;
// The middle of the key in column k of row r.
std::string onKey(int32_t k, int32_t r) { return aim(kKeyX + kCellW * k + 9.0f, kKeyY + kCellH * r + 10.0f); }
std::string keyName(int32_t k, int32_t r) { return "TestKeyboard" + std::to_string(k) + std::to_string(r); }

std::string utf8(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text) {
        if (c == u'\t') out += "\\t";
        else if (c < 0x80) out += char(c);
        else out += "\\u" + std::to_string(int(c));
    }
    return out;
}

std::string rgba(const Color& c)
{
    return std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue) + "," +
           std::to_string(c.alpha);
}

// The text of a button, as UTF-8 for ASCII.
std::string textOf(WGWidget* w)
{
    auto* b = dynamic_cast<WGButton*>(w);
    const char16_t* t = b ? b->GetText() : nullptr;
    return t ? utf8(std::u16string(t)) : std::string("(none)");
}

// The ten characters of a keyboard row as the keys show them.
std::string rowOf(WGKeyboard* keyboard, int32_t r)
{
    std::string out;
    for (int32_t k = 0; k < 10; ++k) out += textOf(keyboard->GetKey(r, k));
    return out;
}

// One step of the drive (two frames): the timeline lines of its two frames,
// what to check in code after the framework's update of its second frame,
// the callback calls its frames made, and after each of its frames the
// typed text, the slider's value and the exclusive group's value.
struct Step {
    std::string input;
    std::string input2;
    std::function<void()> then;
    std::vector<WGSampleCall> calls;
    std::u16string typed;
    float slider;
    int32_t group;
};

// A cubic segment at u, in doubles (the closed form).
double cubic(double p0, double p1, double p2, double p3, double u)
{
    const double v = 1.0 - u;
    return v * v * v * p0 + 3.0 * v * v * u * p1 + 3.0 * v * u * u * p2 + u * u * u * p3;
}

// A two-segment curve of the motion screen at progress t: the segment and
// the point on it as the controller picks them.
struct Curve {
    double seg[2][4];
    double at(double t) const
    {
        const int32_t k = t < 1.0 ? int32_t(std::floor(t * 2.0)) : 1;
        const double u = t < 1.0 ? (t - k / 2.0) * 2.0 : 1.0;
        return cubic(seg[k][0], seg[k][1], seg[k][2], seg[k][3], u);
    }
};

// The motion screen's curves, as its file gives them.
const Curve kIconX{{{40, 72, 104, 136}, {136, 168, 200, 200}}};
const Curve kIconY{{{80, 80, 80, 80}, {80, 80, 112, 144}}};
const Curve kIconSize{{{32, 32, 32, 32}, {32, 40, 48, 56}}};
const Curve kIconGreen{{{255, 255, 255, 255}, {255, 255, 160, 160}}};
const Curve kIconAlpha{{{255, 255, 255, 255}, {255, 255, 64, 64}}};
const Curve kPanelX{{{56, 96, 136, 176}, {176, 176, 176, 176}}};
const Curve kPanelY{{{172, 172, 172, 172}, {172, 160, 148, 136}}};
const Curve kPanelRed{{{255, 255, 255, 255}, {255, 255, 160, 160}}};

// What the motion screen's widgets show after one frame.
struct MotionFrame {
    float progress, direction;
    float iconX, iconY, iconZ, iconW, iconH;
    Color icon;
    float panelX, panelY, panelW, panelH;
    Color panel;
};

// What the animated form widgets show after one animator update.
struct AnimFrame {
    float progress;
    int32_t running;
    float choiceX, choiceY;
    int32_t sliderAlpha;
    float choice3W, choice3H;
};

int32_t g_animatorEnds = 0;
int32_t countEnd(WGWidgetAnimator*, int32_t value, void* user)
{
    EXPECT_EQ(value, 0);
    EXPECT_EQ(user, &g_animatorEnds);
    ++g_animatorEnds;
    return 1;
}

// The drive. The form first: "Ann 2" typed on the keyboard (A in upper
// case, shift, n twice, the layout key twice through qwerty to alpha, the
// space bar, a wrong k taken back with the backspace symbol, then 2, and the
// layout key back to azerty), the slider dragged (B does not drag it; A
// does, above and below the track, its step sound playing),
// the second exclusive button picked. Then the motion screen shown and its
// controller run out and back (type 2); then the form again, and an
// animator carrying three of its widgets out and back in.
TEST_F(WGFormE2E, TheTimelineTypesDragsPicksAndPlaysTheMotions)
{
    ASSERT_TRUE(wgKeyFilesRead()) << "the key files are not built";
    const int32_t A = WGInput::WII_BUTTON_A;
    WGWidget::m_eValidButton = WGInput::WII_BUTTON_A;
    std::string error;
    ASSERT_TRUE(host::timelineLoad("f0 connect 0\nf0 pointer 0 " + aim(128, 244) + "\n", ".", &error)) << error;

    std::unique_ptr<FormApp> owner(new FormApp());  // released on a failed assertion too
    FormApp* app = owner.get();
    wgSampleRegisterCallbacks();
    auto form = [&app]() { return app->game->screen; };
    auto widget = [&form](const std::string& name) { return form()->GetWidgetByName(name.c_str()); };
    auto keyboard = [&widget]() { return dynamic_cast<WGKeyboard*>(widget("TestKeyboard")); };
    auto slider = [&widget]() { return dynamic_cast<WGSliderButton*>(widget("TestSlider")); };
    auto choice = [&widget](int32_t i) {
        return dynamic_cast<WGExclusiveButton*>(widget("TestChoice" + std::to_string(i)));
    };
    const char* arg = "Keyboard";
    auto key = [&](int32_t k, int32_t r, int32_t event) { return WGSampleCall{keyName(k, r), event, A, arg}; };
    auto fkey = [&](const char* suffix, int32_t event) {
        return WGSampleCall{std::string("TestKeyboard") + suffix, event, A, arg};
    };
    auto pick = [&](int32_t i, int32_t event) {
        return WGSampleCall{"TestChoice" + std::to_string(i), event, A, "Choice" + std::to_string(i)};
    };
    const std::string rest = "pointer 0 " + aim(128, 244);
    std::vector<bool> sliderSound;  // per step: the slider's step sound playing after it

    const std::vector<Step> steps = {
        // 0: rest in the band below everything.
        {"", "", nullptr, {}, u"", 0.5f, 0},
        // 1-2: onto the A of the azerty row (upper case at the start) and
        // press: the key hands its character to the callback.
        {"pointer 0 " + onKey(0, 1), "", nullptr, {key(0, 1, 4)}, u"", 0.5f, 0},
        {"press 0 a", "", nullptr, {key(0, 1, 0), key(0, 1, 1)}, u"A", 0.5f, 0},
        // 3-4: shift (on the key, beside its symbol): lower case; the shift
        // key hands nothing on.
        {"pointer 0 " + aim(52, 204), "", nullptr, {key(0, 1, 5)}, u"A", 0.5f, 0},
        {"press 0 a", "",
         [&] {
             EXPECT_EQ(keyboard()->IsUpperCase(), 0);
             EXPECT_EQ(rowOf(keyboard(), 1), "azertyuiop");
             EXPECT_EQ(rowOf(keyboard(), 0), "1234567890");
         },
         {}, u"A", 0.5f, 0},
        // 5-7: n twice.
        {"pointer 0 " + onKey(5, 3), "", nullptr, {key(5, 3, 4)}, u"A", 0.5f, 0},
        {"press 0 a", "", nullptr, {key(5, 3, 0), key(5, 3, 1)}, u"An", 0.5f, 0},
        {"press 0 a", "", nullptr, {key(5, 3, 0), key(5, 3, 1)}, u"Ann", 0.5f, 0},
        // 8-10: the layout key twice: qwerty (the key then names alpha),
        // then alpha (the key names azerty).
        {"pointer 0 " + aim(31, 210), "", nullptr, {key(5, 3, 5)}, u"Ann", 0.5f, 0},
        {"press 0 a", "",
         [&] {
             EXPECT_EQ(keyboard()->GetLayout(), 0);
             EXPECT_EQ(textOf(widget("TestKeyboard#azerty")), "alpha");
             EXPECT_EQ(rowOf(keyboard(), 1), "qwertyuiop");
         },
         {}, u"Ann", 0.5f, 0},
        {"press 0 a", "",
         [&] {
             EXPECT_EQ(keyboard()->GetLayout(), 2);
             EXPECT_EQ(textOf(widget("TestKeyboard#azerty")), "azerty");
             EXPECT_EQ(rowOf(keyboard(), 1), "abcdefghij");
             EXPECT_EQ(rowOf(keyboard(), 2), "klmnopqrst");
         },
         {}, u"Ann", 0.5f, 0},
        // 11-12: the space bar hands its tab.
        {"pointer 0 " + aim(123, 210), "", nullptr, {fkey("#space", 4)}, u"Ann", 0.5f, 0},
        {"press 0 a", "", nullptr, {fkey("#space", 0), fkey("#space", 1)}, u"Ann\t", 0.5f, 0},
        // 13-14: a wrong k (alpha, row 2, column 0) ...
        {"pointer 0 " + onKey(0, 2), "", nullptr, {fkey("#space", 5), key(0, 2, 4)}, u"Ann\t", 0.5f, 0},
        {"press 0 a", "", nullptr, {key(0, 2, 0), key(0, 2, 1)}, u"Ann\tk", 0.5f, 0},
        // 15-16: ... taken back with the backspace key, through its symbol
        // (the symbol hands the events on as its key's).
        {"pointer 0 " + aim(183, 209), "", nullptr, {key(0, 2, 5), fkey("#back", 4)}, u"Ann\tk", 0.5f, 0},
        {"press 0 a",
         "",
         [&] { EXPECT_EQ(form()->GetWidgetUnderPosition(zu_vector2d(183, 209)), widget("TestKeyboard#backImage")); },
         {fkey("#back", 0), fkey("#back", 1)},
         u"Ann\t",
         0.5f,
         0},
        // 17-18: 2 (row 0 in every layout).
        {"pointer 0 " + onKey(1, 0), "", nullptr, {fkey("#back", 5), key(1, 0, 4)}, u"Ann\t", 0.5f, 0},
        {"press 0 a", "", nullptr, {key(1, 0, 0), key(1, 0, 1)}, u"Ann\t2", 0.5f, 0},
        // 19-20: the layout key a third time closes the cycle: azerty again,
        // the key naming qwerty.
        {"pointer 0 " + aim(31, 210), "", nullptr, {key(1, 0, 5)}, u"Ann\t2", 0.5f, 0},
        {"press 0 a", "",
         [&] {
             EXPECT_EQ(keyboard()->GetLayout(), 1);
             EXPECT_EQ(textOf(widget("TestKeyboard#azerty")), "qwerty");
             EXPECT_EQ(rowOf(keyboard(), 1), "azertyuiop");
         },
         {}, u"Ann\t2", 0.5f, 0},
        // 21-24: off the keyboard, and a rest until the keys' click is over.
        {rest, "", nullptr, {}, u"Ann\t2", 0.5f, 0},
        {"", "", nullptr, {}, u"Ann\t2", 0.5f, 0},
        {"", "", nullptr, {}, u"Ann\t2", 0.5f, 0},
        {"", "",
         [&] { EXPECT_FALSE(zu_singleton<WGSoundManager>::getinstance()->IsPlaying("KeyboardClicked")); },
         {}, u"Ann\t2", 0.5f, 0},
        // 25-27: onto the knob; B held and moved does not drag it (the drag
        // is the validating button's).
        {"pointer 0 " + aim(216, 56), "", nullptr, {}, u"Ann\t2", 0.5f, 0},
        {"hold 0 b\npointer 0 " + aim(216, 30), "", [&] { EXPECT_EQ(slider()->IsDragged(), 0); }, {}, u"Ann\t2", 0.5f, 0},
        {"release 0 b\npointer 0 " + aim(216, 56), "", nullptr, {}, u"Ann\t2", 0.5f, 0},
        // 28-33: A held on the knob: it follows the pointer (its middle on
        // the pointer), stops at min above the track and at max below it;
        // the release frame still drags, then the drag ends.
        {"hold 0 a", "", [&] { EXPECT_EQ(slider()->IsDragged(), 1); }, {}, u"Ann\t2", 0.5f, 0},
        {"pointer 0 " + aim(216, 40), "",
         [&] { EXPECT_TRUE(zu_singleton<WGSoundManager>::getinstance()->IsPlaying("KeyboardClicked")); },  // a step
         {}, u"Ann\t2", 0.25f, 0},
        {"pointer 0 " + aim(216, 100), "", nullptr, {}, u"Ann\t2", 1.0f, 0},
        {"pointer 0 " + aim(216, 4), "", nullptr, {}, u"Ann\t2", 0.0f, 0},
        {"pointer 0 " + aim(216, 64), "", nullptr, {}, u"Ann\t2", 0.625f, 0},
        {"release 0 a", "",
         [&] {
             EXPECT_EQ(slider()->IsDragged(), 0);
             EXPECT_EQ(slider()->GetDeltaPos(), 0.0f);
             EXPECT_FLOAT_EQ(slider()->GetY(), 56.0f);
         },
         {}, u"Ann\t2", 0.625f, 0},
        // 34-36: the second exclusive button picked: the group holds 1, the
        // first shows its unselected sprites again.
        {"pointer 0 " + aim(52, 56), "", nullptr, {pick(2, 4)}, u"Ann\t2", 0.625f, 0},
        {"press 0 a", "",
         [&] {
             EXPECT_EQ(choice(1)->IsSelected(), 0);
             EXPECT_EQ(choice(2)->IsSelected(), 1);
             EXPECT_EQ(choice(3)->IsSelected(), 0);
             EXPECT_STREQ(choice(1)->GetSpriteName(WIDGET_UNFOCUSED), "WGTestButtonUp");
             EXPECT_STREQ(choice(1)->GetSpriteName(WIDGET_FOCUSED), "WGTestButtonFocus");
             EXPECT_STREQ(choice(2)->GetSpriteName(WIDGET_UNFOCUSED), "WGTestButtonDown");
             EXPECT_STREQ(choice(2)->GetSpriteName(WIDGET_FOCUSED), "WGTestButtonDown");
         },
         {pick(2, 0), pick(2, 1)}, u"Ann\t2", 0.625f, 1},
        {rest, "", [&] { EXPECT_EQ(choice(2)->IsSelected(), 1); }, {pick(2, 5)}, u"Ann\t2", 0.625f, 1},
    };

    // Frames after the form's steps: the motion screen, then the animator.
    constexpr int32_t kMotionFrames = 140;
    constexpr int32_t kAnimFrames = 36;
    const int32_t stepFrames = int32_t(steps.size()) * 2;
    const int32_t motionFrom = stepFrames + 2;            // the controller's first frame
    const int32_t animFrom = motionFrom + kMotionFrames;  // the animator's first update
    app->quitAfter = animFrom + kAnimFrames + 1;

    uint64_t base = 0;
    std::vector<std::vector<WGSampleCall>> callsPerStep(steps.size());
    std::vector<std::string> frameStates;     // per form frame: "typed / slider / group"
    std::vector<std::string> expectedStates;  // what the steps say
    size_t seen = 0;
    std::vector<MotionFrame> motion;
    std::vector<AnimFrame> anim;
    std::unique_ptr<WGWidgetAnimator> owned;
    WGWidgetAnimator* animator = nullptr;
    g_animatorEnds = 0;
    WGScreen* motionScreen = nullptr;
    auto state = [](const std::u16string& typed, float value, int32_t group) {
        char text[64];
        std::snprintf(text, sizeof(text), " / %g / %d", value, int(group));
        return utf8(typed) + text;
    };

    app->onFrame = [&](int32_t frame) {
        WGScreenManager* m = zu_singleton<WGScreenManager>::getinstance();
        if (frame == 1) {
            // Step k's input arrives with frames base + 2k + 1 and + 2.
            base = host::sinkFrameCount();
            std::string why;
            EXPECT_TRUE(host::timelineLoad(wgSampleTimeline(base, steps), ".", &why)) << why;
            wgSampleCalls().clear();
            return;
        }
        const int32_t k = (frame - 2) / 2;
        if (frame <= stepFrames + 1) {
            // Frames 2k + 2 and 2k + 3 belong to step k.
            auto& calls = wgSampleCalls();
            for (; seen < calls.size(); ++seen) callsPerStep[size_t(k)].push_back(calls[seen]);
            frameStates.push_back(state(wgSampleTyped(), slider()->GetValue(), WGExclusiveButton::GetGroupValue(1)));
            expectedStates.push_back(state(steps[size_t(k)].typed, steps[size_t(k)].slider, steps[size_t(k)].group));
            if ((frame - 2) % 2 == 1 && steps[size_t(k)].then) steps[size_t(k)].then();
            if (frame == stepFrames + 1) {
                // The motion screen from the level's list takes the form's
                // place; its controller runs from the next frame.
                motionScreen = m->GetScreen(zu_string(kWGSampleMotionName));
                ASSERT_NE(motionScreen, nullptr);
                form()->Hide();
                EXPECT_EQ(motionScreen->Display(), 1);
            }
            return;
        }
        if (frame < animFrom) {
            auto* controller = dynamic_cast<WGWidgetController*>(motionScreen->GetWidgetByName("MotionController"));
            WGWidget* icon = motionScreen->GetWidgetByName("MotionIcon");
            WGWidget* panel = motionScreen->GetWidgetByName("MotionPanel");
            ASSERT_TRUE(controller && icon && panel);
            motion.push_back({controller->GetProgress(), controller->m_fDirection, icon->GetX(), icon->GetY(),
                              icon->GetZIndex(), icon->GetWidth(), icon->GetHeight(), icon->GetColor(), panel->GetX(),
                              panel->GetY(), panel->GetWidth(), panel->GetHeight(), panel->GetColor()});
            if (frame == animFrom - 1) {
                // The form again, and three of its widgets carried out: the
                // second choice moved off to the left, the slider faded out,
                // the third choice shrunk to half; 1/256 of the run a
                // millisecond, so a 16 ms frame is 1/16 of it.
                motionScreen->Hide();
                EXPECT_EQ(form()->Display(), 1);
                owned.reset(new WGWidgetAnimator());
                animator = owned.get();
                animator->SetAnimationProgressType(ANIM_PROGRESS_LINEAR);
                animator->SetAnimationSpeed(1.0f / 256.0f);
                animator->m_pEndCallback = countEnd;
                animator->m_pEndUserData = &g_animatorEnds;
                animator->InsertWidget(choice(2), ANIM_MOVE, zu_vector2d(16, 44), zu_vector2d(-80, 44), 1, 1);
                animator->InsertWidget(slider(), ANIM_ALPHA, 255, 0);
                animator->InsertWidget(choice(3), ANIM_SIZE, zu_vector2d(72, 24), zu_vector2d(36, 12), 0, 0);
                animator->Start();
            }
            return;
        }
        // The menus' way: one animator update a frame, after the screens'.
        // Once the run out has ended, the run back in.
        if (!animator->IsAnimRunning() && g_animatorEnds == 1) animator->m_bReverting = 1;
        animator->Update();
        anim.push_back({animator->m_fProgress, animator->IsAnimRunning(), choice(2)->GetX(), choice(2)->GetY(),
                        slider()->GetColor().alpha, choice(3)->GetWidth(), choice(3)->GetHeight()});
    };
    app->LaunchMiniGame();
    ASSERT_EQ(app->records.size(), 1u);
    EXPECT_EQ(app->game->built, 1);

    // The form, step by step and frame by frame.
    for (size_t k = 0; k < steps.size(); ++k) {
        SCOPED_TRACE("step " + std::to_string(k));
        EXPECT_EQ(callsPerStep[k], steps[k].calls);
    }
    ASSERT_EQ(frameStates.size(), expectedStates.size());
    for (size_t f = 0; f < frameStates.size(); ++f)
        EXPECT_EQ(frameStates[f], expectedStates[f]) << "step " << f / 2 << " frame " << f % 2;
    EXPECT_EQ(wgSampleTyped(), u"Ann\t2");

    // The controller: out along both segments to the turn at exactly 1.0,
    // back to exactly 0.0, then out again; every frame at the curves'
    // values for its progress.
    ASSERT_EQ(motion.size(), size_t(kMotionFrames));
    int32_t turn = -1, back = -1;
    for (size_t i = 0; i < motion.size(); ++i) {
        const MotionFrame& f = motion[i];
        SCOPED_TRACE("controller frame " + std::to_string(i + 1) + " progress " + std::to_string(f.progress));
        if (f.progress == 1.0f && turn < 0) turn = int32_t(i + 1);
        if (f.progress == 0.0f && back < 0) back = int32_t(i + 1);
        const double t = f.progress;
        const double size = kIconSize.at(t);
        EXPECT_NEAR(f.iconW, size, 1e-3);
        EXPECT_NEAR(f.iconH, size, 1e-3);
        EXPECT_NEAR(f.iconX, kIconX.at(t) - size / 2, 1e-3);
        EXPECT_NEAR(f.iconY, kIconY.at(t) - size / 2, 1e-3);
        EXPECT_EQ(f.iconZ, 20.0f);
        EXPECT_NEAR(f.icon.green, kIconGreen.at(t), 3.0);
        EXPECT_NEAR(f.icon.alpha, kIconAlpha.at(t), 3.0);
        EXPECT_EQ(f.icon.red, 255);
        EXPECT_NEAR(f.panelX, kPanelX.at(t) - 32, 1e-3);
        EXPECT_NEAR(f.panelY, kPanelY.at(t) - 12, 1e-3);
        EXPECT_EQ(f.panelW, 64.0f);
        EXPECT_EQ(f.panelH, 24.0f);
        EXPECT_NEAR(f.panel.red, kPanelRed.at(t), 3.0);
        EXPECT_EQ(f.panel.alpha, 255);
        if (t < 0.5) {
            EXPECT_EQ(f.icon.alpha, 255);  // the first segments are white throughout
        }
        // +1 out, -1 back.
        EXPECT_EQ(f.direction, (turn < 0 || (back > 0 && int32_t(i + 1) >= back)) ? 1.0f : -1.0f);
    }
    // 16 ms frames at one run a second: the progress passes 1 in the 63rd
    // update (1.008), turns at exactly 1.0 and comes back to exactly 0.0 63
    // updates later.
    EXPECT_NEAR(motion[0].progress, 0.016f, 1e-6);
    ASSERT_EQ(turn, 63);
    ASSERT_EQ(back, 126);
    EXPECT_NEAR(motion[turn - 2].progress, 0.992f, 1e-4);
    EXPECT_LT(motion[turn].progress, 1.0f);
    EXPECT_NEAR(motion[back].progress, 0.016f, 1e-4);
    // The ends: the curves' last points at the turn, their first points
    // (the widgets' places in the file) when back.
    const MotionFrame& out = motion[size_t(turn - 1)];
    EXPECT_EQ(std::vector<float>({out.iconX, out.iconY, out.iconW, out.panelX, out.panelY}),
              std::vector<float>({172, 116, 56, 144, 124}));
    EXPECT_EQ(rgba(out.icon), "255,160,64,64");
    EXPECT_EQ(rgba(out.panel), "160,200,255,255");
    const MotionFrame& in = motion[size_t(back - 1)];
    EXPECT_EQ(std::vector<float>({in.iconX, in.iconY, in.iconW, in.panelX, in.panelY}),
              std::vector<float>({24, 64, 32, 24, 160}));
    EXPECT_EQ(rgba(in.icon), "255,255,255,255");
    EXPECT_EQ(rgba(in.panel), "255,255,255,255");

    // The animator: out in 16 updates of 1/16 (exact in binary), the end
    // values placed in the update that ends the run; back in 16 more.
    ASSERT_GE(anim.size(), size_t(kAnimFrames));
    struct AnimCase {
        int32_t update;  // from 1
        float progress;
        int32_t running;
        float choiceX;
        int32_t alpha;
        float width, height;
    } const cases[] = {
        {1, 0.0625f, 1, 10, 239, 69.75f, 23.25f},
        {4, 0.25f, 1, -8, 191, 63, 21},
        {8, 0.5f, 1, -32, 127, 54, 18},
        {15, 0.9375f, 1, -74, 15, 38.25f, 12.75f},
        {16, 1.0f, 0, -80, 0, 36, 12},
        {17, 0.9375f, 1, -74, 15, 38.25f, 12.75f},
        {20, 0.75f, 1, -56, 63, 45, 15},
        {31, 0.0625f, 1, 10, 239, 69.75f, 23.25f},
        {32, 0.0f, 0, 16, 255, 72, 24},
        {36, 0.0f, 0, 16, 255, 72, 24},
    };
    for (const AnimCase& c : cases) {
        SCOPED_TRACE("animator update " + std::to_string(c.update));
        const AnimFrame& f = anim[size_t(c.update - 1)];
        EXPECT_EQ(f.progress, c.progress);
        EXPECT_EQ(f.running, c.running);
        EXPECT_EQ(f.choiceX, c.choiceX);
        EXPECT_EQ(f.choiceY, 44.0f);
        EXPECT_EQ(f.sliderAlpha, c.alpha);
        EXPECT_EQ(f.choice3W, c.width);
        EXPECT_EQ(f.choice3H, c.height);
    }
    EXPECT_EQ(g_animatorEnds, 2);
}

}  // namespace wgforme2e
