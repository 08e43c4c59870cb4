// Sliders and exclusive buttons: the slider's value along its track, drags
// clamped to the track (the release frame still drags), the configured
// callback behind the slider's own, the step sound once per 1/256 step, a
// slider without a track, a very short track, a reversed track; the
// class-wide groups, a group of three buttons following a press, a selection
// callback refusing a change, the descriptions of both from screen files.
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "WGCallbackFactory.h"
#include "WGCursor.h"
#include "WGData.h"
#include "WGExclusiveButton.h"
#include "WGFramework.h"
#include "WGImage.h"
#include "WGInput.h"
#include "WGMiniGame.h"
#include "WGSliderButton.h"
#include "WGSoundManager.h"
#include "WGSpriteSetManager.h"
#include "wgmedia_rig.h"
#include "zu_field.h"
#include "zu_testkeyfile.h"

namespace wgslidertest {
namespace {

using SliderPtr = std::unique_ptr<WGSliderButton>;
using ExclusivePtr = std::unique_ptr<WGExclusiveButton>;

constexpr const char* kStepSound = "MenuButtonClicked";

// The menu level's named sounds, the sprites of the four looks in a set of
// their own, A as the validating button; remote 0's A and cursor are set by
// hand, as the input pass would leave them.
class WGSliderTest : public wgmediarig::MediaTest {
protected:
    void SetUp() override
    {
        wgmediarig::MediaTest::SetUp();
        zu_test_writekeyfile("config/SpriteSets/SliderLooks.cfgb",
                             {{"TextureSize", "256"}, {"Compressed", "0"}, {"ChildCountSprite", "4"},
                              {"Sprite0Name", "Up"}, {"Sprite0Pos", "0,0,64,32"},
                              {"Sprite1Name", "Over"}, {"Sprite1Pos", "64,0,64,32"},
                              {"Sprite2Name", "Down"}, {"Sprite2Pos", "0,32,64,32"},
                              {"Sprite3Name", "Off"}, {"Sprite3Pos", "64,32,64,32"}});
        ASSERT_NE(zu_singleton<WGSpriteSetManager>::getinstance()->LoadSpriteSet("SliderLooks", nullptr), nullptr);
        sounds = zu_singleton<WGSoundManager>::getinstance();
        sounds->LoadSoundsFromFile("levels/Menu/Sounds");
        ASSERT_NE(sounds->GetSoundData(kStepSound), nullptr);
        input = zu_singleton<WGInput>::getinstance();
        cursor = zu_singleton<WGCursor>::getinstance();
        WGWidget::m_eValidButton = WGInput::WII_BUTTON_A;
    }

    void TearDown() override
    {
        zu_singleton_deleteall();
        WGMiniGame_ResetStatics();
        WGWidget_ResetStatics();
        WGExclusiveButton_ResetStatics();
        wgmediarig::MediaTest::TearDown();
    }

    // A slider 20 wide and 10 high at (50, y) on the track [min, max],
    // with the step sound and no text.
    static SliderPtr slider(float y, float min, float max, const std::function<void(WGSliderButton::Desc&)>& edit = {})
    {
        WGSliderButton::Desc d;
        d.name = "S";
        d.id = "";
        d.x = 50.0f;
        d.y = y;
        d.width = 20.0f;
        d.height = 10.0f;
        d.min = min;
        d.max = max;
        d.sliderSound = kStepSound;
        d.unfocusedSprite = "Up";
        if (edit) edit(d);
        SliderPtr s(new WGSliderButton());
        EXPECT_EQ(s->Create(&d), 1);
        return s;
    }

    // An exclusive button of a group with the four looks and no text.
    static ExclusivePtr exclusive(int32_t group, int32_t value, int32_t selected = 0)
    {
        WGExclusiveButton::Desc d;
        d.name = "E";
        d.id = "";
        d.width = 64.0f;
        d.height = 32.0f;
        d.unfocusedSprite = "Up";
        d.focusedSprite = "Over";
        d.activatedSprite = "Down";
        d.disabledSprite = "Off";
        d.group = group;
        d.value = value;
        d.selected = selected;
        ExclusivePtr e(new WGExclusiveButton());
        EXPECT_EQ(e->Create(&d), 1);
        return e;
    }

    void holdA(int32_t state) { input->m_aInputStates[0].m_aButtonStates[0] = state; }
    void pointAt(float y) { cursor->m_vPosition[0] = {60.0f, y}; }

    // Whether the step sound was started since the last call: PlaySound
    // chooses the file again, so a mark left in its place shows a new play.
    bool stepSoundStarted()
    {
        WGSoundData* s = sounds->GetSoundData(kStepSound);
        const bool started = std::string(s->m_sCurrentFile.getstrbuffer()) != "mark";
        s->m_sCurrentFile = "mark";
        return started;
    }

    WGSoundManager* sounds = nullptr;
    WGInput* input = nullptr;
    WGCursor* cursor = nullptr;
};

// ---- sliders ----

TEST_F(WGSliderTest, ValueAlongTheTrack)
{
    SliderPtr s = slider(200.0f, 100.0f, 300.0f);
    EXPECT_FLOAT_EQ(s->GetValue(), 0.5f);
    EXPECT_EQ(s->m_iLastStep, 128);

    struct Case {
        float v;
        float y;  // where the knob is afterwards, from y 200
    } const cases[] = {
        {1.0f, 300.0f}, {0.0f, 100.0f}, {0.25f, 150.0f},
        {1.5f, 200.0f}, {-0.01f, 200.0f}, {std::numeric_limits<float>::quiet_NaN(), 200.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        s->SetY(200.0f);
        s->SetValue(c.v);
        EXPECT_FLOAT_EQ(s->GetY(), c.y);
        EXPECT_FLOAT_EQ(s->GetValue(), (c.y - 100.0f) / 200.0f);
    }
}

// The knob follows the pointer's height minus half its own, stopped at the
// ends of the track; the release frame still drags, an idle A ends it.
TEST_F(WGSliderTest, DragStaysOnTheTrack)
{
    struct Case {
        const char* what;
        float pointer;
        float y;
    } const cases[] = {
        {"inside", 165.0f, 160.0f},
        {"above the track", 20.0f, 40.0f},
        {"below the track", 250.0f, 200.0f},
        {"at the top end", 45.0f, 40.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SliderPtr s = slider(120.0f, 40.0f, 200.0f);
        EXPECT_EQ(s->Update(), 1);
        EXPECT_EQ(s->IsDragged(), 0);

        holdA(WGInput::BUTTON_PRESSED);
        EXPECT_EQ(s->OnEvent(WGEVENT_BUTTON_PRESSED, WGInput::WII_BUTTON_A), 1);
        EXPECT_EQ(s->IsDragged(), 1);
        pointAt(c.pointer);
        holdA(WGInput::BUTTON_HELD);
        EXPECT_EQ(s->Update(), 1);
        EXPECT_FLOAT_EQ(s->GetY(), c.y);
        EXPECT_FLOAT_EQ(s->GetDeltaPos(), c.y - 120.0f);
        EXPECT_FLOAT_EQ(s->GetValue(), (c.y - 40.0f) / 160.0f);
        // The image follows the knob.
        ASSERT_NE(s->GetImage(), nullptr);
        EXPECT_FLOAT_EQ(s->GetImage()->GetY(), c.y);

        // Held still: no movement this frame.
        EXPECT_EQ(s->Update(), 1);
        EXPECT_FLOAT_EQ(s->GetDeltaPos(), 0.0f);

        // The release frame still drags.
        pointAt(185.0f);
        holdA(WGInput::BUTTON_RELEASED);
        EXPECT_EQ(s->Update(), 1);
        EXPECT_FLOAT_EQ(s->GetY(), 180.0f);
        EXPECT_EQ(s->IsDragged(), 1);

        // Idle: the drag ends where it was, and no delta is reported.
        pointAt(250.0f);
        holdA(WGInput::BUTTON_IDLE);
        EXPECT_EQ(s->Update(), 1);
        EXPECT_EQ(s->IsDragged(), 0);
        EXPECT_FLOAT_EQ(s->GetY(), 180.0f);
        EXPECT_FLOAT_EQ(s->GetDeltaPos(), 0.0f);
    }
}

// Events other than a press with the validating button start no drag.
TEST_F(WGSliderTest, OnlyAPressWithTheValidatingButtonDrags)
{
    SliderPtr s = slider(200.0f, 100.0f, 300.0f);
    holdA(WGInput::BUTTON_HELD);
    pointAt(105.0f);
    EXPECT_EQ(s->OnEvent(WGEVENT_BUTTON_PRESSED, WGInput::WII_BUTTON_B), 1);
    EXPECT_EQ(s->OnEvent(WGEVENT_POINTER_ENTERED, WGInput::WII_BUTTON_A), 1);
    EXPECT_EQ(s->OnEvent(WGEVENT_POINTER_DRAGGED, WGInput::WII_BUTTON_A), 1);
    EXPECT_EQ(s->IsDragged(), 0);
    EXPECT_EQ(s->Update(), 1);
    EXPECT_FLOAT_EQ(s->GetY(), 200.0f);
}

int32_t s_forwardedCalls = 0;
int32_t s_forwardedResult = 1;
WGWidget* s_forwardedWidget = nullptr;
WGEventType s_forwardedEvent = WGEVENT_POINTER_LEFT;

int32_t forwarded(WGWidget* widget, WGEventType event, WGInput::eButtons, void* userData)
{
    ++s_forwardedCalls;
    s_forwardedWidget = widget;
    s_forwardedEvent = event;
    EXPECT_STREQ(static_cast<const char*>(userData), "arg");
    return s_forwardedResult;
}

// The configured callback runs behind the slider's own and decides the
// result; the press starts the drag even when it ends the input pass.
TEST_F(WGSliderTest, ConfiguredCallbackRunsBehindTheSlidersOwn)
{
    ASSERT_EQ(zu_singleton<WGCallbackFactory>::getinstance()->RegisterCallback(&forwarded, "SliderMoved"), 1);
    for (int32_t result : {1, 0}) {
        SCOPED_TRACE(result);
        s_forwardedCalls = 0;
        s_forwardedResult = result;
        SliderPtr s = slider(200.0f, 100.0f, 300.0f, [](WGSliderButton::Desc& d) {
            d.callbackName = "SliderMoved";
            d.callbackArg = "arg";
        });
        EXPECT_EQ(s->m_pCallback, &WGSliderButton::SliderCallback);
        EXPECT_EQ(s->m_pForwardedCallback, &forwarded);
        EXPECT_EQ(s->OnEvent(WGEVENT_BUTTON_PRESSED, WGInput::WII_BUTTON_A), result);
        EXPECT_EQ(s->IsDragged(), 1);
        EXPECT_EQ(s_forwardedCalls, 1);
        EXPECT_EQ(s_forwardedWidget, s.get());
        EXPECT_EQ(s_forwardedEvent, WGEVENT_BUTTON_PRESSED);
        EXPECT_EQ(s->OnEvent(WGEVENT_POINTER_MOVED, WGInput::WII_BUTTON_A), result);
        EXPECT_EQ(s_forwardedCalls, 2);
    }
    EXPECT_EQ(WGSliderButton::SliderCallback(nullptr, WGEVENT_BUTTON_PRESSED, WGInput::WII_BUTTON_A, nullptr), 1);
}

// One start of the step sound per change of the 1/256 step, none while it
// still plays, none while the step stays.
TEST_F(WGSliderTest, StepSoundOncePerStep)
{
    // A 256-unit track: one step per unit.
    SliderPtr s = slider(0.0f, 0.0f, 256.0f, [](WGSliderButton::Desc& d) { d.height = 0.0f; });
    stepSoundStarted();
    holdA(WGInput::BUTTON_PRESSED);
    s->OnEvent(WGEVENT_BUTTON_PRESSED, WGInput::WII_BUTTON_A);
    holdA(WGInput::BUTTON_HELD);

    struct Frame {
        float pointer;
        bool stopFirst;  // the sound ended before this frame
        bool started;
    } const frames[] = {
        {0.0f, false, false},   // step 0 stays
        {0.5f, false, false},   // still step 0
        {1.0f, false, true},    // step 1
        {2.0f, false, false},   // step 2, but the sound still plays
        {2.0f, true, false},    // ended, and the step stays
        {3.5f, false, true},    // step 3
        {3.5f, true, false},
        {10.0f, true, true},    // several steps at once: one start
        {9.9f, true, true},     // back down a step
    };
    int32_t i = 0;
    for (const Frame& f : frames) {
        SCOPED_TRACE(i++);
        if (f.stopFirst) sounds->StopSound(kStepSound);
        pointAt(f.pointer);
        EXPECT_EQ(s->Update(), 1);
        EXPECT_EQ(stepSoundStarted(), f.started);
        EXPECT_EQ(s->m_iLastStep, int32_t(f.pointer));
        if (f.started) {
            EXPECT_NE(sounds->IsPlaying(kStepSound), 0);
        }
    }
}

// Without a track (min = max, both 256 by default) a slider reads 0, plays no
// step sound and a drag leaves the knob where it is.
TEST_F(WGSliderTest, SliderWithoutATrack)
{
    struct Case {
        const char* what;
        float y, min, max;
    } const cases[] = {
        {"description defaults", 50.0f, 256.0f, 256.0f},
        {"knob on the point", 80.0f, 80.0f, 80.0f},
        {"zero", 10.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WGSliderButton::Desc defaults;
        EXPECT_FLOAT_EQ(defaults.min, 256.0f);
        EXPECT_FLOAT_EQ(defaults.max, 256.0f);
        SliderPtr s = slider(c.y, c.min, c.max);
        EXPECT_EQ(s->GetValue(), 0.0f);
        EXPECT_EQ(s->m_iLastStep, 0);

        stepSoundStarted();
        holdA(WGInput::BUTTON_PRESSED);
        EXPECT_EQ(s->OnEvent(WGEVENT_BUTTON_PRESSED, WGInput::WII_BUTTON_A), 1);
        holdA(WGInput::BUTTON_HELD);
        for (float pointer : {0.0f, 120.0f, 255.0f}) {
            pointAt(pointer);
            EXPECT_EQ(s->Update(), 1);
            EXPECT_FLOAT_EQ(s->GetY(), c.y);
            EXPECT_EQ(s->GetDeltaPos(), 0.0f);
            EXPECT_EQ(s->GetValue(), 0.0f);
            EXPECT_EQ(s->m_iLastStep, 0);
            EXPECT_FALSE(stepSoundStarted());
        }
        EXPECT_EQ(s->IsDragged(), 1);
        holdA(WGInput::BUTTON_IDLE);
        EXPECT_EQ(s->Update(), 1);
        EXPECT_EQ(s->IsDragged(), 0);
    }
}

// A very short track: the step of a knob far off it is beyond the int range
// (or infinite) and saturates, with the sign of the value; on the track it is
// the value x 256 as always.
TEST_F(WGSliderTest, StepOfAVeryShortTrackSaturates)
{
    const float tiny = std::ldexp(1.0f, -100), least = std::numeric_limits<float>::denorm_min();
    struct Case {
        const char* what;
        float y, max;
        int32_t step;
    } const cases[] = {
        {"half way", std::ldexp(1.0f, -101), tiny, 128},
        {"far below", 100.0f, tiny, std::numeric_limits<int32_t>::max()},
        {"far above", -100.0f, tiny, std::numeric_limits<int32_t>::min()},
        {"infinite value", 100.0f, least, std::numeric_limits<int32_t>::max()},
        {"infinite the other way", -100.0f, least, std::numeric_limits<int32_t>::min()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SliderPtr s = slider(c.y, 0.0f, c.max);
        EXPECT_EQ(s->m_iLastStep, c.step);
        EXPECT_EQ(s->Update(), 1);
        EXPECT_EQ(s->m_iLastStep, c.step);
    }
}

// A track whose max lies below its min: the knob is dragged within it, and
// the value still runs from 0 at min to 1 at max.
TEST_F(WGSliderTest, ReversedTrackDragsWithinIt)
{
    struct Case {
        float pointer;
        float y;
        float value;
    } const cases[] = {
        {205.0f, 200.0f, 0.5f},   // inside
        {20.0f, 100.0f, 1.0f},    // above the track: stops at max
        {400.0f, 300.0f, 0.0f},   // below it: stops at min
        {155.0f, 150.0f, 0.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointer);
        SliderPtr s = slider(250.0f, 300.0f, 100.0f);
        EXPECT_FLOAT_EQ(s->GetValue(), 0.25f);
        holdA(WGInput::BUTTON_PRESSED);
        s->OnEvent(WGEVENT_BUTTON_PRESSED, WGInput::WII_BUTTON_A);
        holdA(WGInput::BUTTON_HELD);
        pointAt(c.pointer);
        EXPECT_EQ(s->Update(), 1);
        EXPECT_FLOAT_EQ(s->GetY(), c.y);
        EXPECT_FLOAT_EQ(s->GetValue(), c.value);
        EXPECT_FLOAT_EQ(s->GetDeltaPos(), c.y - 250.0f);
    }
}

// Screen files: the element form reads the "Slider" child; the flat form is
// the button's and leaves the description's defaults.
TEST_F(WGSliderTest, Descriptions)
{
    struct Case {
        const char* what;
        zu_test_keys keys;
        int32_t result;
        const char* sound;
        float min, max;
    } const cases[] = {
        {"slider element",
         {{"ChildCountSlider", "1"}, {"Slider0sliderSound", "SliderStep"}, {"Slider0min", "40"}, {"Slider0max", "200.5"}},
         1, "SliderStep", 40.0f, 200.5f},
        {"no limits", {{"ChildCountSlider", "1"}, {"Slider0sliderSound", "SliderStep"}}, 1, "SliderStep", 0.0f, 0.0f},
        {"no slider element", {}, 0, "", 256.0f, 256.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zu_test_keys keys = {{"ChildCountWidget", "1"}, {"Widget0name", "S"}, {"Widget0position", "10,120,0"},
                             {"Widget0dimension", "20,10"}, {"ChildCountButton", "1"}, {"Button0id", ""}};
        keys.insert(keys.end(), c.keys.begin(), c.keys.end());
        zu_test_writekeyfile("levels/Test/SliderElement.cfgb", keys);
        std::unique_ptr<WGData> element(WGData::GetData("levels/Test/SliderElement"));
        ASSERT_NE(element, nullptr);
        WGSliderButton::Desc d;
        SliderPtr s(new WGSliderButton());
        EXPECT_EQ(s->CreateDesc(&d, element.get()), c.result);
        if (!c.result) continue;
        EXPECT_STREQ(d.sliderSound.getstrbuffer(), c.sound);
        EXPECT_FLOAT_EQ(d.min, c.min);
        EXPECT_FLOAT_EQ(d.max, c.max);
        ASSERT_EQ(s->Create(&d), 1);
        EXPECT_STREQ(s->GetSliderSound(), c.sound);
        EXPECT_FLOAT_EQ(s->GetMin(), c.min);
        EXPECT_FLOAT_EQ(s->GetMax(), c.max);
    }

    zu_test_writekeyfile("levels/Test/SliderFlat.cfgb",
                         {{"Name_0", "S"}, {"ID_0", ""}, {"Position_0", "10,120,0"}, {"Dimension_0", "20,10"}});
    zu_tfield* field = zu_field_load("levels/Test/SliderFlat.cfgb");
    ASSERT_NE(field, nullptr);
    WGSliderButton::Desc d;
    d.sliderSound = "kept";
    SliderPtr s(new WGSliderButton());
    EXPECT_EQ(s->CreateDesc(&d, field, 0), 1);
    EXPECT_STREQ(d.sliderSound.getstrbuffer(), "kept");
    EXPECT_FLOAT_EQ(d.min, 256.0f);
    EXPECT_FLOAT_EQ(d.max, 256.0f);
    zu_field_free(field);
}

// ---- exclusive buttons ----

TEST_F(WGSliderTest, GroupValues)
{
    // Program start: every group 0.
    for (int32_t g = 0; g < 16; ++g) EXPECT_EQ(WGExclusiveButton::GetGroupValue(g), 0);
    WGExclusiveButton::InitGroups();
    for (int32_t g = 0; g < 16; ++g) EXPECT_EQ(WGExclusiveButton::GetGroupValue(g), -1);

    struct Case {
        int32_t group;
        int32_t set;  // SetGroupValue's result
        int32_t read;  // GetGroupValue afterwards
    } const cases[] = {
        {0, 1, 7}, {15, 1, 7}, {16, 0, -1}, {-1, 0, -1}, {1000, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        EXPECT_EQ(WGExclusiveButton::SetGroupValue(c.group, 7), c.set);
        EXPECT_EQ(WGExclusiveButton::GetGroupValue(c.group), c.read);
    }
    // The out-of-range writes touched no group.
    for (int32_t g = 1; g < 15; ++g) EXPECT_EQ(WGExclusiveButton::GetGroupValue(g), -1);

    // The framework reset puts every group back to its program-start value.
    WGExclusiveButton_ResetStatics();
    for (int32_t g = 0; g < 16; ++g) EXPECT_EQ(WGExclusiveButton::GetGroupValue(g), 0);
}

// Three buttons of group 2: pressing the second writes its value; the others
// go back to their own looks at their next update.
TEST_F(WGSliderTest, GroupOfThreeFollowsAPress)
{
    WGExclusiveButton::InitGroups();
    ExclusivePtr buttons[3] = {exclusive(2, 0, 1), exclusive(2, 1), exclusive(2, 2)};
    EXPECT_EQ(WGExclusiveButton::GetGroupValue(2), 0);  // the first is selected by its description
    for (ExclusivePtr& b : buttons) EXPECT_EQ(b->Update(), 1);
    const int32_t before[3] = {1, 0, 0};
    for (int32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(buttons[i]->IsSelected(), before[i]);
        EXPECT_EQ(buttons[i]->GetValue(), i);
        EXPECT_STREQ(buttons[i]->GetSpriteName(WIDGET_UNFOCUSED), before[i] ? "Down" : "Up");
        EXPECT_STREQ(buttons[i]->GetSpriteName(WIDGET_FOCUSED), before[i] ? "Down" : "Over");
    }

    EXPECT_EQ(buttons[1]->OnEvent(WGEVENT_BUTTON_PRESSED, WGInput::WII_BUTTON_A), 1);
    EXPECT_EQ(buttons[1]->Update(), 1);
    EXPECT_EQ(WGExclusiveButton::GetGroupValue(2), 1);
    // Released and left: it stays selected through the group.
    buttons[1]->OnEvent(WGEVENT_BUTTON_RELEASED, WGInput::WII_BUTTON_A);
    buttons[1]->OnEvent(WGEVENT_POINTER_LEFT, WGInput::WII_BUTTON_A);
    for (ExclusivePtr& b : buttons) EXPECT_EQ(b->Update(), 1);
    const int32_t after[3] = {0, 1, 0};
    for (int32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(buttons[i]->IsSelected(), after[i]);
        EXPECT_STREQ(buttons[i]->GetSpriteName(WIDGET_UNFOCUSED), after[i] ? "Down" : "Up");
        EXPECT_STREQ(buttons[i]->GetSpriteName(WIDGET_FOCUSED), after[i] ? "Down" : "Over");
        EXPECT_STREQ(buttons[i]->GetSpriteName(WIDGET_ACTIVATED), "Down");
    }
    // Another group is untouched.
    EXPECT_EQ(WGExclusiveButton::GetGroupValue(3), -1);
}

int32_t s_selectionCalls = 0;
int32_t s_selectionResult = 0;
int32_t s_selectionArg = -1;

int32_t onSelection(WGExclusiveButton*, int32_t selected)
{
    ++s_selectionCalls;
    s_selectionArg = selected;
    return s_selectionResult;
}

// A callback refusing a change keeps the flag and is asked again at the
// next update; it is not called while nothing changes.
TEST_F(WGSliderTest, RefusedSelectionIsAskedAgain)
{
    WGExclusiveButton::InitGroups();
    ExclusivePtr b = exclusive(4, 3);
    b->SetCallback(&onSelection);
    s_selectionCalls = 0;
    s_selectionResult = 0;
    EXPECT_EQ(b->Update(), 1);
    EXPECT_EQ(s_selectionCalls, 0);

    WGExclusiveButton::SetGroupValue(4, 3);
    EXPECT_EQ(b->Update(), 0);
    EXPECT_EQ(b->Update(), 0);
    EXPECT_EQ(s_selectionCalls, 2);
    EXPECT_EQ(s_selectionArg, 1);
    EXPECT_EQ(b->IsSelected(), 0);

    s_selectionResult = 1;
    EXPECT_EQ(b->Update(), 1);
    EXPECT_EQ(s_selectionCalls, 3);
    EXPECT_EQ(b->IsSelected(), 1);
    EXPECT_EQ(b->Update(), 1);
    EXPECT_EQ(s_selectionCalls, 3);

    // Deselecting asks too.
    WGExclusiveButton::SetGroupValue(4, 9);
    EXPECT_EQ(b->Update(), 1);
    EXPECT_EQ(s_selectionCalls, 4);
    EXPECT_EQ(s_selectionArg, 0);
    EXPECT_EQ(b->IsSelected(), 0);
}

TEST_F(WGSliderTest, ExclusiveDescriptionsAndGroups)
{
    struct Case {
        const char* what;
        zu_test_keys keys;
        int32_t descResult;
        int32_t createResult;
        int32_t groupAfter;  // group 5's value after Create
    } const cases[] = {
        {"selected", {{"ChildCountExclusiveButton", "1"}, {"ExclusiveButton0value", "6"},
                      {"ExclusiveButton0group", "5"}, {"ExclusiveButton0selected", "1"}}, 1, 1, 6},
        {"not selected", {{"ChildCountExclusiveButton", "1"}, {"ExclusiveButton0value", "6"},
                          {"ExclusiveButton0group", "5"}}, 1, 1, -1},
        {"group 16", {{"ChildCountExclusiveButton", "1"}, {"ExclusiveButton0value", "6"},
                      {"ExclusiveButton0group", "16"}, {"ExclusiveButton0selected", "1"}}, 1, 0, -1},
        {"group -1", {{"ChildCountExclusiveButton", "1"}, {"ExclusiveButton0value", "6"},
                      {"ExclusiveButton0group", "-1"}, {"ExclusiveButton0selected", "1"}}, 1, 0, -1},
        {"no element", {}, 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WGExclusiveButton::InitGroups();
        zu_test_keys keys = {{"ChildCountWidget", "1"}, {"Widget0name", "E"}, {"Widget0position", "10,20,0"},
                             {"Widget0dimension", "64,32"}, {"ChildCountButton", "1"}, {"Button0id", ""},
                             {"Button0unfocusedSpriteName", "Up"}, {"Button0focusedSpriteName", "Over"},
                             {"Button0activatedSpriteName", "Down"}};
        keys.insert(keys.end(), c.keys.begin(), c.keys.end());
        zu_test_writekeyfile("levels/Test/ExclusiveElement.cfgb", keys);
        std::unique_ptr<WGData> element(WGData::GetData("levels/Test/ExclusiveElement"));
        ASSERT_NE(element, nullptr);
        WGExclusiveButton::Desc d;
        ExclusivePtr e(new WGExclusiveButton());
        EXPECT_EQ(e->CreateDesc(&d, element.get()), c.descResult);
        if (c.descResult) {
            EXPECT_EQ(e->Create(&d), c.createResult);
        }
        for (int32_t g = 0; g < 16; ++g) EXPECT_EQ(WGExclusiveButton::GetGroupValue(g), g == 5 ? c.groupAfter : -1);
        if (!c.createResult) continue;
        EXPECT_EQ(e->GetValue(), 6);
        EXPECT_EQ(e->GetGroup(), 5);
        EXPECT_STREQ(e->m_sSelectedSprite.getstrbuffer(), "Down");
        EXPECT_STREQ(e->m_sUnselectedSprite.getstrbuffer(), "Up");
        EXPECT_STREQ(e->m_sUnselectedFocusedSprite.getstrbuffer(), "Over");
    }
}

// The framework's reset reaches the groups (nothing else lives here).
TEST(WGExclusiveReset, FrameworkResetClearsTheGroups)
{
    WGExclusiveButton::InitGroups();
    WGExclusiveButton::SetGroupValue(9, 4);
    WGFramework_reset();
    for (int32_t g = 0; g < 16; ++g) EXPECT_EQ(WGExclusiveButton::GetGroupValue(g), 0);
}

}  // namespace
}  // namespace wgslidertest
