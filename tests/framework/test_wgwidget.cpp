// The widget base: descriptions from elements and from indexed keys, Load
// through the factories, the per-frame move, resize, fade and blink on 16 ms
// frames, events with their cursor looks, sounds and callbacks, hit tests,
// placing against another widget and text positions.
#include <cmath>
#include <string>
#include <vector>

#include "WGCallbackFactory.h"
#include "WGCursor.h"
#include "WGData.h"
#include "WGObjectFactory.h"
#include "WGScreenManager.h"
#include "WGSoundManager.h"
#include "WGTimer.h"
#include "WGWidget.h"
#include "wgmedia_rig.h"
#include "zu_field.h"
#include "zu_testfixture.h"

namespace wgwidgettest {
namespace {

// A widget that counts the calls of its virtual setters.
class Probe : public WGWidget {
public:
    void SetX(float x) override
    {
        ++setX;
        WGWidget::SetX(x);
    }
    void SetY(float y) override
    {
        ++setY;
        WGWidget::SetY(y);
    }
    void SetWidth(float w) override
    {
        ++setWidth;
        WGWidget::SetWidth(w);
    }
    void SetHeight(float h) override
    {
        ++setHeight;
        WGWidget::SetHeight(h);
    }
    void SetColor(Color c) override
    {
        ++setColor;
        WGWidget::SetColor(c);
    }
    int32_t setX = 0, setY = 0, setWidth = 0, setHeight = 0, setColor = 0;
};

struct CallLog {
    int32_t calls = 0;
    WGWidget* widget = nullptr;
    WGEventType event = WGEVENT_POINTER_MOVED;
    WGInput::eButtons button = WGInput::eButtons(0);
    void* data = nullptr;
    int32_t answer = 1;
};
CallLog s_log;

int32_t logEvent(WGWidget* w, WGEventType e, WGInput::eButtons b, void* data)
{
    ++s_log.calls;
    s_log.widget = w;
    s_log.event = e;
    s_log.button = b;
    s_log.data = data;
    return s_log.answer;
}

struct FadeLog {
    int32_t calls = 0;
    WGWidget* widget = nullptr;
    void* data = nullptr;
    int32_t answer = 1;
    int32_t alphaAtCall = -1;
};

int32_t logFade(WGWidget* w, void* data)
{
    auto* log = static_cast<FadeLog*>(data);
    ++log->calls;
    log->widget = w;
    log->data = data;
    log->alphaAtCall = w->GetColor().alpha;
    return log->answer;
}

constexpr WGInput::eButtons kA = WGInput::eButtons(82);
constexpr WGInput::eButtons kB = WGInput::eButtons(83);

// Under an application (its timers, its animation time factor) on forced
// 16 ms frames, with four named sounds: "Hover", "Leave", "Click" and one
// literally named "0".
class WGWidgetTest : public wgmediarig::MediaTest {
protected:
    void SetUp() override
    {
        wgmediarig::MediaTest::SetUp();
        s_log = CallLog();
        wgmediarig::workfile("sounds_wii/test/a.snd", wgmediarig::sinefile());
        zu_test_keys keys{{"ChildCountSound", "4"}};
        const char* names[] = {"Hover", "Leave", "Click", "0"};
        for (int i = 0; i < 4; ++i) {
            const std::string p = "Sound" + std::to_string(i);
            keys.push_back({p + "name", names[i]});
            keys.push_back({p + "volume", "1.0"});
            keys.push_back({p + "ChildCountFile", "1"});
            keys.push_back({p + "File0name", "test/a.snd"});
        }
        zu_test_writekeyfile("levels/Test/Sounds.cfgb", keys);
        sounds()->LoadSoundsFromFile("levels/Test/Sounds");
    }

    static WGSoundManager* sounds() { return zu_singleton<WGSoundManager>::getinstance(); }
    static WGCursor* cursor() { return zu_singleton<WGCursor>::getinstance(); }
    static std::vector<std::string> playing()
    {
        std::vector<std::string> out;
        for (const char* n : {"Hover", "Leave", "Click", "0"})
            if (sounds()->IsPlaying(n)) out.push_back(n);
        return out;
    }

    // A widget made from a description.
    template <class T = WGWidget>
    static T* make(float x, float y, float w, float h, const char* name = "w")
    {
        T* widget = new T();
        WGWidget::Desc d;
        d.x = x;
        d.y = y;
        d.width = w;
        d.height = h;
        d.name = name;
        EXPECT_EQ(widget->Create(&d), 1);
        return widget;
    }
};

// ---- descriptions ----

// A screen file of widget elements, one per case, read through the element
// form; a table of what each element gives.
TEST_F(WGWidgetTest, DescriptionFromElements)
{
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> attributes;  // of the "Widget" child
        int32_t renderType;
        Color color;
        int32_t visible, cursorChange;
    } cases[] = {
        {"no colour: transparent", {{"name", "a"}}, 18, {0, 0, 0, 0}, 1, 0},
        {"colour", {{"name", "a"}, {"color", "10, 20, 30, 40"}}, 18, {10, 20, 30, 40}, 1, 0},
        {"colour clamped", {{"color", "300, -5, 128, 999"}}, 18, {255, 0, 128, 255}, 1, 0},
        {"mapalpha", {{"render", "zu_render_mapalpha"}}, 18, {0, 0, 0, 0}, 1, 0},
        {"mapadd", {{"render", "zu_render_mapadd"}}, 14, {0, 0, 0, 0}, 1, 0},
        {"mapmul", {{"render", "zu_render_mapmul"}}, 16, {0, 0, 0, 0}, 1, 0},
        {"capitals", {{"render", "ZU_RENDER_MAPMUL"}}, 0, {0, 0, 0, 0}, 1, 0},
        {"other name", {{"render", "additive"}}, 0, {0, 0, 0, 0}, 1, 0},
        {"invisible", {{"invisible", "1"}, {"cursorChange", "1"}}, 18, {0, 0, 0, 0}, 0, 1},
        {"visible", {{"invisible", "0"}}, 18, {0, 0, 0, 0}, 1, 0},
    };
    zu_test_keys keys{{"ChildCountObject", std::to_string(std::size(cases))}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string o = "Object" + std::to_string(i);
        keys.push_back({o + "classname", "WGWidget"});
        keys.push_back({o + "ChildCountWidget", "1"});
        for (const auto& [k, v] : cases[i].attributes) keys.push_back({o + "Widget0" + k, v});
    }
    zu_test_writekeyfile("test/widgets.cfgb", keys);
    WGData* root = WGData::GetData("test/widgets");
    ASSERT_NE(root, nullptr);
    WGData* e = root->FirstChildElement("Object");
    WGWidget reader;
    for (const Case& c : cases) {
        ASSERT_NE(e, nullptr) << c.what;
        WGWidget::Desc d;
        ASSERT_EQ(reader.CreateDesc(&d, e), 1) << c.what;
        EXPECT_EQ(d.renderType, c.renderType) << c.what;
        EXPECT_EQ(d.color.red, c.color.red) << c.what;
        EXPECT_EQ(d.color.green, c.color.green) << c.what;
        EXPECT_EQ(d.color.blue, c.color.blue) << c.what;
        EXPECT_EQ(d.color.alpha, c.color.alpha) << c.what;
        EXPECT_EQ(d.visible, c.visible) << c.what;
        EXPECT_EQ(d.cursorChange, c.cursorChange) << c.what;
        e = e->NextSiblingElement();
    }
    delete root;
}

// Every attribute of one element: the depth is the file's plus the z-near
// limit; empty sound names leave the description's own.
TEST_F(WGWidgetTest, DescriptionAttributes)
{
    zu_test_writekeyfile("test/one.cfgb", {{"ChildCountObject", "1"},
                                           {"Object0classname", "WGWidget"},
                                           {"Object0ChildCountWidget", "1"},
                                           {"Object0Widget0name", "Play"},
                                           {"Object0Widget0position", "10.5, 20, 0.25"},
                                           {"Object0Widget0dimension", "64, 32"},
                                           {"Object0Widget0enteredSound", "Hover"},
                                           {"Object0Widget0clickedSound", "Click"},
                                           {"Object0Widget0callback", "OnPlay"},
                                           {"Object0Widget0arg", "Workout"}});
    WGData* root = WGData::GetData("test/one");
    ASSERT_NE(root, nullptr);
    WGData* e = root->FirstChildElement("Object");
    ASSERT_NE(e, nullptr);
    WGWidget reader;
    WGWidget::Desc d;
    d.exitSound = "Kept";
    ASSERT_EQ(reader.CreateDesc(&d, e), 1);
    EXPECT_TRUE(d.name == "Play");
    EXPECT_FLOAT_EQ(d.x, 10.5f);
    EXPECT_FLOAT_EQ(d.y, 20.0f);
    EXPECT_FLOAT_EQ(d.z, 16.25f);
    EXPECT_FLOAT_EQ(d.width, 64.0f);
    EXPECT_FLOAT_EQ(d.height, 32.0f);
    EXPECT_TRUE(d.enteredSound == "Hover");
    EXPECT_TRUE(d.exitSound == "Kept");
    EXPECT_TRUE(d.clickedSound == "Click");
    EXPECT_TRUE(d.callbackName == "OnPlay");
    EXPECT_TRUE(d.callbackArg == "Workout");
    // An element without a "Widget" child, and no element.
    zu_test_writekeyfile("test/bare.cfgb", {{"ChildCountObject", "1"}, {"Object0classname", "WGWidget"}});
    WGData* bare = WGData::GetData("test/bare");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(reader.CreateDesc(&d, bare->FirstChildElement("Object")), 0);
    EXPECT_EQ(reader.CreateDesc(&d, static_cast<WGData*>(nullptr)), 0);
    delete bare;
    delete root;
}

// The indexed keys of a flat file: the depth is taken as it is, sounds only
// when their key exists, and what the keys do not name stays at the
// description's defaults.
TEST_F(WGWidgetTest, DescriptionFromIndexedKeys)
{
    zu_tfield* f = zu_field_new();
    zu_field_insertkey(f, "Name_3", "Score", "");
    zu_field_insertkey(f, "Position_3", "5, 6, 0.5", "");
    zu_field_insertkey(f, "Dimension_3", "40, 12", "");
    zu_field_insertkey(f, "Color_3", "1, 2, 3, 4", "");
    zu_field_insertkey(f, "ExitedSoundName_3", "Leave", "");
    zu_field_insertkey(f, "Name_4", "Other", "");
    zu_field_insertkey(f, "Color_7", "-1, 256, 0, 255", "");
    WGWidget reader;
    WGWidget::Desc d;
    d.enteredSound = "Kept";
    ASSERT_EQ(reader.CreateDesc(&d, f, 3), 1);
    EXPECT_TRUE(d.name == "Score");
    EXPECT_FLOAT_EQ(d.x, 5.0f);
    EXPECT_FLOAT_EQ(d.y, 6.0f);
    EXPECT_FLOAT_EQ(d.z, 0.5f);
    EXPECT_FLOAT_EQ(d.width, 40.0f);
    EXPECT_FLOAT_EQ(d.height, 12.0f);
    EXPECT_EQ(d.color.red, 1);
    EXPECT_EQ(d.color.alpha, 4);
    EXPECT_TRUE(d.enteredSound == "Kept");
    EXPECT_TRUE(d.exitSound == "Leave");
    EXPECT_EQ(d.renderType, 18);
    EXPECT_EQ(d.visible, 1);
    EXPECT_EQ(d.cursorChange, 0);
    // A missing name reads as empty.
    WGWidget::Desc none;
    EXPECT_EQ(reader.CreateDesc(&none, f, 7), 1);
    EXPECT_TRUE(none.name == "");
    EXPECT_EQ(none.color.red, 0);  // colours from files stay within 0 to 255
    EXPECT_EQ(none.color.green, 255);
    EXPECT_EQ(reader.CreateDesc(&none, static_cast<zu_tfield*>(nullptr), 3), 0);
    zu_field_free(f);
}

// ---- Create and Load ----

// Create goes through the virtual setters, records the initial geometry and
// colour, and refuses an empty name and an unknown callback.
TEST_F(WGWidgetTest, CreateAppliesTheDescription)
{
    zu_singleton<WGCallbackFactory>::getinstance()->RegisterCallback(logEvent, "OnPlay");
    Probe p;
    WGWidget::Desc d;
    d.x = 10;
    d.y = 20;
    d.z = 17;
    d.width = 30;
    d.height = 40;
    d.color = {1, 2, 3, 4};
    d.renderType = 14;
    d.name = "Play";
    d.clickedSound = "Click";
    d.callbackName = "onplay";  // any case
    d.callbackArg = "Workout";
    d.cursorChange = 1;
    d.visible = 0;
    ASSERT_EQ(p.Create(&d), 1);
    EXPECT_EQ(p.setX, 1);
    EXPECT_EQ(p.setY, 1);
    EXPECT_EQ(p.setWidth, 1);
    EXPECT_EQ(p.setHeight, 1);
    EXPECT_EQ(p.setColor, 1);
    EXPECT_FLOAT_EQ(p.GetZIndex(), 17.0f);
    EXPECT_EQ(p.IsVisible(), 0);
    EXPECT_EQ(p.GetRenderType(), 14);
    EXPECT_STREQ(p.GetName(), "Play");
    EXPECT_FLOAT_EQ(p.m_fInitialX, 10.0f);
    EXPECT_FLOAT_EQ(p.m_fInitialHeight, 40.0f);
    EXPECT_EQ(p.m_InitialColor.alpha, 4);
    EXPECT_EQ(p.m_pCallback, &logEvent);
    // The user data is the argument's text, kept by the widget.
    ASSERT_NE(p.GetUserData(), nullptr);
    EXPECT_STREQ(static_cast<const char*>(p.GetUserData()), "Workout");
    EXPECT_NE(p.GetUserData(), static_cast<void*>(d.callbackArg.getstrbuffer()));

    WGWidget empty;
    WGWidget::Desc e;
    EXPECT_EQ(empty.Create(&e), 0);  // the description's name is empty
    WGWidget unknown;
    WGWidget::Desc u;
    u.name = "x";
    u.callbackName = "Nobody";
    EXPECT_EQ(unknown.Create(&u), 0);
}

// Load builds through the factories; every failing step gives null and
// leaves nothing behind (the sanitizer's leak check sees the rest).
TEST_F(WGWidgetTest, LoadThroughTheFactories)
{
    zu_singleton<WGObjectFactory>::getinstance()->RegisterObject<WGWidget>("WGWidget");
    zu_singleton<WGCallbackFactory>::getinstance()->RegisterCallback(logEvent, "OnPlay");
    struct Case {
        const char* what;
        const char* className;
        const char* name;      // null: no "Widget" child
        const char* callback;
        bool built;
    } cases[] = {
        {"good", "wgwidget", "Play", "OnPlay", true},
        {"unknown class", "WGNothing", "Play", "", false},
        {"no Widget child", "WGWidget", nullptr, "", false},
        {"empty name", "WGWidget", "", "", false},
        {"unknown callback", "WGWidget", "Play", "Nobody", false},
    };
    zu_test_keys keys{{"ChildCountObject", std::to_string(std::size(cases))}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string o = "Object" + std::to_string(i);
        keys.push_back({o + "classname", cases[i].className});
        if (!cases[i].name) continue;
        keys.push_back({o + "ChildCountWidget", "1"});
        keys.push_back({o + "Widget0name", cases[i].name});
        keys.push_back({o + "Widget0position", "1, 2, 0"});
        keys.push_back({o + "Widget0callback", cases[i].callback});
        keys.push_back({o + "Widget0arg", "Go"});
    }
    zu_test_writekeyfile("test/load.cfgb", keys);
    WGData* root = WGData::GetData("test/load");
    ASSERT_NE(root, nullptr);
    WGScreen* screen = reinterpret_cast<WGScreen*>(uintptr_t(0x1000));  // only stored
    WGData* e = root->FirstChildElement("Object");
    for (const Case& c : cases) {
        ASSERT_NE(e, nullptr) << c.what;
        WGWidget* w = WGWidget::Load(e, screen, nullptr);
        EXPECT_EQ(w != nullptr, c.built) << c.what;
        if (w) {
            EXPECT_STREQ(w->GetName(), c.name);
            EXPECT_EQ(w->GetScreen(), screen);
            EXPECT_FLOAT_EQ(w->GetZIndex(), 16.0f);
            EXPECT_STREQ(static_cast<const char*>(w->GetUserData()), "Go");
            delete w;
            // With a prefix.
            w = WGWidget::Load(e, screen, "pre");
            ASSERT_NE(w, nullptr);
            EXPECT_STREQ(w->GetName(), "pre#Play");
            delete w;
        }
        e = e->NextSiblingElement();
    }
    EXPECT_EQ(WGWidget::Load(nullptr, screen, nullptr), nullptr);
    delete root;
}

// ---- the per-frame step ----

// 100 pixels in 0.5 s: 0.2 px/ms, 3.2 px a 16 ms frame; the update at which
// 500 ms have passed (the 32nd, 512 ms) lands on the target exactly, and the
// widget stays there.
TEST_F(WGWidgetTest, TranslateLandsExactly)
{
    WGWidget* w = make(10, 50, 20, 20);
    w->Translate(110, 50, 0.5f);
    EXPECT_EQ(w->IsTranslating(), 1);
    EXPECT_FLOAT_EQ(w->m_fTranslateSpeed, 0.2f);
    for (int frame = 1; frame <= 31; ++frame) {
        EXPECT_EQ(w->Update(), 1);
        EXPECT_EQ(w->IsTranslating(), 1) << frame;
        EXPECT_NEAR(w->GetX(), 10.0f + 3.2f * frame, 1e-3f) << frame;
    }
    EXPECT_LT(w->GetX(), 110.0f);
    w->Update();
    EXPECT_EQ(w->GetX(), 110.0f);
    EXPECT_EQ(w->GetY(), 50.0f);
    EXPECT_EQ(w->IsTranslating(), 0);
    w->Update();
    EXPECT_EQ(w->GetX(), 110.0f);

    // To where it already is: not started.
    w->Translate(w->GetPosition(), 0.5f);
    EXPECT_EQ(w->IsTranslating(), 0);
    // The animation time factor scales the frame time.
    app->m_fAnimationTimeFactor = 2.0f;
    w->Translate(210, 50, 0.5f);
    for (int frame = 1; frame <= 16; ++frame) w->Update();
    EXPECT_EQ(w->GetX(), 210.0f);
    EXPECT_EQ(w->IsTranslating(), 0);
    delete w;
}

// A move, resize or fade given no time jumps to its target at the next
// step, even on a frame of 0 ms, and never gives NaN; a fade still calls
// back once.
TEST_F(WGWidgetTest, NoDurationJumpsToTheTarget)
{
    app->m_fAnimationTimeFactor = 0.0f;  // frames of 0 ms
    FadeLog log;
    for (float seconds : {0.0f, -1.0f, NAN}) {
        WGWidget* w = make(10, 10, 100, 40);
        w->Translate(60, 30, seconds);
        w->Scale(50, 20, seconds);
        w->Fade(128, seconds, logFade, &log);
        EXPECT_EQ(w->IsTranslating(), 1);
        log.calls = 0;
        EXPECT_EQ(w->Update(), 1);
        // The resize moved x by 25 before the move put it on its target.
        EXPECT_EQ(w->GetX(), 60.0f) << seconds;
        EXPECT_EQ(w->GetY(), 30.0f) << seconds;
        EXPECT_EQ(w->GetWidth(), 50.0f) << seconds;
        EXPECT_EQ(w->GetHeight(), 20.0f) << seconds;
        EXPECT_EQ(w->GetColor().alpha, 128) << seconds;
        EXPECT_EQ(w->IsTranslating() + w->IsScaling() + w->IsFading(), 0) << seconds;
        EXPECT_EQ(log.calls, 1) << seconds;
        w->Update();
        EXPECT_EQ(log.calls, 1) << seconds;
        // To what it already has, in no time: nothing to divide.
        w->Scale(50, 20, 0.0f);
        w->Fade(128, 0.0f, logFade, &log);
        w->Update();
        EXPECT_FALSE(std::isnan(w->GetWidth()));
        EXPECT_FALSE(std::isnan(w->GetX()));
        EXPECT_EQ(w->GetWidth(), 50.0f);
        EXPECT_EQ(w->IsScaling(), 0);
        EXPECT_EQ(log.calls, 2);
        delete w;
    }
}

// A resize keeps the centre: width 100 to 50 moves x 25 to the right. Both
// sides move at one speed, so the smaller change ends first; a resize to the
// current size runs for one step.
TEST_F(WGWidgetTest, ScaleKeepsTheCentre)
{
    WGWidget* w = make(0, 0, 100, 80);
    w->Scale(50, 70, 1.0f);
    EXPECT_EQ(w->IsScaling(), 1);
    int32_t frames = 0, heightDone = 0;
    while (w->IsScaling() && frames < 1000) {
        w->Update();
        ++frames;
        if (!heightDone && w->GetHeight() == 70.0f) heightDone = frames;
    }
    EXPECT_EQ(w->GetWidth(), 50.0f);
    EXPECT_EQ(w->GetHeight(), 70.0f);
    EXPECT_NEAR(w->GetX(), 25.0f, 1e-3f);
    EXPECT_NEAR(w->GetY(), 5.0f, 1e-3f);
    EXPECT_NEAR(frames * 16, 1000, 16);  // the one speed: 51 px of change in 1 s
    EXPECT_LT(heightDone, frames / 3);

    w->Scale(w->GetDimension(), 1.0f);
    EXPECT_EQ(w->IsScaling(), 1);
    w->Update();
    EXPECT_EQ(w->IsScaling(), 0);
    EXPECT_NEAR(w->GetX(), 25.0f, 1e-3f);
    delete w;
}

// A fade from 255 to 128 over 1 s reaches 128 on the first update past
// 1000 ms (the 63rd) and calls back once with its data.
TEST_F(WGWidgetTest, FadeCallsBackOnce)
{
    WGWidget* w = make(0, 0, 10, 10);
    FadeLog log;
    w->Fade(128, 1.0f, logFade, &log);
    EXPECT_EQ(w->IsFading(), 1);
    for (int frame = 1; frame <= 62; ++frame) {
        EXPECT_EQ(w->Update(), 1);
        EXPECT_GT(w->GetColor().alpha, 128) << frame;
    }
    EXPECT_EQ(log.calls, 0);
    EXPECT_EQ(w->Update(), 1);
    EXPECT_EQ(w->GetColor().alpha, 128);
    EXPECT_EQ(w->IsFading(), 0);
    EXPECT_EQ(log.calls, 1);
    EXPECT_EQ(log.widget, w);
    EXPECT_EQ(log.data, &log);
    EXPECT_EQ(log.alphaAtCall, 128);
    for (int frame = 0; frame < 10; ++frame) w->Update();
    EXPECT_EQ(log.calls, 1);

    // To the alpha it already has: ends at the next update, calling back.
    w->Fade(128, 1.0f, logFade, &log);
    w->Update();
    EXPECT_EQ(w->IsFading(), 0);
    EXPECT_EQ(log.calls, 2);
    delete w;
}

// A fade end callback that answers 0 ends the update before position and
// size are applied.
TEST_F(WGWidgetTest, FadeCallbackAnsweringZeroStopsTheUpdate)
{
    Probe* p = make<Probe>(0, 0, 10, 10);
    FadeLog log;
    log.answer = 0;
    p->Translate(100, 0, 10.0f);
    p->Fade(0, 0.032f, logFade, &log);
    p->setX = 0;
    EXPECT_EQ(p->Update(), 1);
    EXPECT_EQ(p->setX, 1);
    const float x = p->GetX();
    EXPECT_EQ(p->Update(), 0);
    EXPECT_EQ(log.calls, 1);
    EXPECT_EQ(p->setX, 1);
    EXPECT_EQ(p->setWidth, 2);  // the one from Create only
    EXPECT_EQ(p->GetX(), x);
    EXPECT_EQ(p->Update(), 1);  // the fade is over
    EXPECT_GT(p->GetX(), x);
    delete p;
}

// Blink at 0.5 s toggles 255 and 0 on the application's timers (125 ms
// frames: every fourth); period 0 stops it at 255. One timer, deleted with
// the widget.
TEST_F(WGWidgetTest, BlinkTogglesOnItsTimer)
{
    zu_sys::forcetimer(125.0f);
    const int32_t timersBefore = app->GetTimerList()->getnbcell();
    WGWidget* w = make(0, 0, 10, 10);
    w->Blink(0.5f, 0);
    ASSERT_NE(w->m_pBlinkTimer, nullptr);
    std::vector<int32_t> alphas;
    for (int frame = 1; frame <= 12; ++frame) {
        w->m_pBlinkTimer->Update();
        alphas.push_back(w->GetColor().alpha);
    }
    EXPECT_EQ(alphas, (std::vector<int32_t>{255, 255, 255, 0, 0, 0, 0, 255, 255, 255, 255, 0}));
    // Again: the same timer, initialised anew.
    w->Blink(0.5f, 100);
    EXPECT_EQ(w->m_pTimers->getnbcell(), 1);
    EXPECT_EQ(app->GetTimerList()->getnbcell(), timersBefore + 1);
    w->Blink(0.0f, 0);
    EXPECT_EQ(w->GetColor().alpha, 255);
    EXPECT_EQ(w->m_pBlinkTimer->IsRunning(), 0);
    for (int frame = 0; frame < 8; ++frame) w->m_pBlinkTimer->Update();
    EXPECT_EQ(w->GetColor().alpha, 255);
    // ActiveTimers starts and stops every timer of the widget.
    w->ActiveTimers(1);
    EXPECT_EQ(w->m_pBlinkTimer->IsRunning(), 1);
    w->ActiveTimers(2);
    EXPECT_EQ(w->m_pBlinkTimer->IsRunning(), 0);
    delete w;
    EXPECT_EQ(app->GetTimerList()->getnbcell(), timersBefore);
    WGWidget::onBlinkCallBack(nullptr, nullptr);  // no widget: nothing
}

// Move shifts a running move's target with the widget.
TEST_F(WGWidgetTest, MoveCarriesTheTarget)
{
    WGWidget* w = make(0, 0, 10, 10);
    w->Translate(100, 0, 1.0f);
    w->Move(zu_vector2d(5, 7));
    EXPECT_EQ(w->GetX(), 5.0f);
    EXPECT_EQ(w->GetY(), 7.0f);
    EXPECT_EQ(w->m_vTranslateTarget.x, 105.0f);
    EXPECT_EQ(w->m_vTranslateTarget.y, 7.0f);
    w->StopTranslate();
    w->Move(zu_vector2d(1, 1));
    EXPECT_EQ(w->m_vTranslateTarget.x, 105.0f);
    delete w;
}

// ---- events ----

// Presses and releases count for the validating button only; drags and
// moves reach the callback whatever the button. 95 until the game sets 82.
TEST_F(WGWidgetTest, EventsAndTheValidatingButton)
{
    WGWidget* w = make(0, 0, 10, 10);
    int32_t data = 0;
    w->SetWidgetCallBack(logEvent, &data);
    EXPECT_EQ(WGWidget::m_eValidButton, WGInput::eButtons(95));
    EXPECT_EQ(w->OnEvent(WGEVENT_BUTTON_PRESSED, kA), 1);
    EXPECT_EQ(s_log.calls, 0);
    EXPECT_EQ(w->GetState(), WIDGET_UNFOCUSED);

    WGWidget::m_eValidButton = kA;
    struct Case {
        WGEventType event;
        WGInput::eButtons button;
        int32_t called;
        WidgetState state;  // after
    } cases[] = {
        {WGEVENT_POINTER_ENTERED, kB, 1, WIDGET_FOCUSED},
        {WGEVENT_BUTTON_PRESSED, kB, 0, WIDGET_FOCUSED},
        {WGEVENT_BUTTON_RELEASED, kB, 0, WIDGET_FOCUSED},
        {WGEVENT_POINTER_DRAGGED, kB, 1, WIDGET_FOCUSED},
        {WGEVENT_POINTER_MOVED, WGInput::eButtons(0), 1, WIDGET_FOCUSED},
        {WGEVENT_BUTTON_PRESSED, kA, 1, WIDGET_ACTIVATED},
        {WGEVENT_BUTTON_RELEASED, kA, 1, WIDGET_ACTIVATED},
        {WGEVENT_POINTER_LEFT, kA, 1, WIDGET_UNFOCUSED},
    };
    for (const Case& c : cases) {
        s_log = CallLog();
        EXPECT_EQ(w->OnEvent(c.event, c.button), 1) << c.event << " " << c.button;
        EXPECT_EQ(s_log.calls, c.called) << c.event << " " << c.button;
        EXPECT_EQ(w->GetState(), c.state) << c.event << " " << c.button;
        if (c.called) {
            EXPECT_EQ(s_log.widget, w);
            EXPECT_EQ(s_log.event, c.event);
            EXPECT_EQ(s_log.button, c.button);
            EXPECT_EQ(s_log.data, &data);
        }
    }
    // A callback answering 0 stops the pass.
    s_log = CallLog();
    s_log.answer = 0;
    EXPECT_EQ(w->OnEvent(WGEVENT_POINTER_MOVED, kA), 0);
    s_log.answer = 7;
    EXPECT_EQ(w->OnEvent(WGEVENT_POINTER_MOVED, kA), 1);

    // Deaf: GUI input off, disabled, invisible.
    s_log = CallLog();
    WGScreenManager* screens = zu_singleton<WGScreenManager>::getinstance();
    screens->SetIsGUIInputEnabled(0);
    EXPECT_EQ(w->OnEvent(WGEVENT_POINTER_ENTERED, kA), 1);
    screens->SetIsGUIInputEnabled(1);
    w->SetVisible(0);
    EXPECT_EQ(w->OnEvent(WGEVENT_BUTTON_PRESSED, kA), 1);
    w->SetVisible(1);
    w->SetEnabled(0);
    EXPECT_EQ(w->GetState(), WIDGET_DISABLED);
    EXPECT_EQ(w->OnEvent(WGEVENT_BUTTON_PRESSED, kA), 1);
    EXPECT_EQ(s_log.calls, 0);
    EXPECT_EQ(w->GetState(), WIDGET_DISABLED);
    w->SetEnabled(1);
    EXPECT_EQ(w->GetState(), WIDGET_UNFOCUSED);
    delete w;
}

// Cursor looks and sounds: with cursor change the pointer turns selected on
// enter, dragged on a press (with the clicked sound) and selected again on
// the release; without it, only the exit's standard look and no clicked
// sound. A sound named "0" never plays.
TEST_F(WGWidgetTest, CursorLooksAndSounds)
{
    WGWidget::m_eValidButton = kA;
    ASSERT_NE(sounds()->GetSoundData("0"), nullptr);
    WGCursor* c = cursor();
    for (int32_t change : {1, 0}) {
        for (const char* s : {"Hover", "Leave", "Click", "0"}) sounds()->StopSound(s);
        WGWidget* w = make(0, 0, 10, 10);
        w->m_sEnteredSound = "Hover";
        w->m_sExitSound = "Leave";
        w->m_sClickedSound = "Click";
        w->SetCursorChange(change);
        c->SetCurrentState(WGCursor::CURSOR_STANDARD, 0);

        w->OnEvent(WGEVENT_POINTER_ENTERED, kA);
        EXPECT_EQ(c->GetCurrentState(0), change ? WGCursor::CURSOR_SELECTED : WGCursor::CURSOR_STANDARD);
        w->OnEvent(WGEVENT_BUTTON_PRESSED, kA);
        EXPECT_EQ(c->GetCurrentState(0), change ? WGCursor::CURSOR_DRAGGED : WGCursor::CURSOR_STANDARD);
        w->OnEvent(WGEVENT_BUTTON_RELEASED, kA);
        EXPECT_EQ(c->GetCurrentState(0), change ? WGCursor::CURSOR_SELECTED : WGCursor::CURSOR_STANDARD);
        EXPECT_EQ(playing(), change ? (std::vector<std::string>{"Hover", "Click"}) : std::vector<std::string>{"Hover"});
        c->SetCurrentState(WGCursor::CURSOR_SELECTED, 0);
        w->OnEvent(WGEVENT_POINTER_LEFT, kA);
        EXPECT_EQ(c->GetCurrentState(0), WGCursor::CURSOR_STANDARD) << change;
        delete w;
    }

    for (const char* s : {"Hover", "Leave", "Click", "0"}) sounds()->StopSound(s);
    WGWidget* w = make(0, 0, 10, 10);
    w->SetCursorChange(1);
    w->m_sClickedSound = "0";
    w->m_sEnteredSound = "";
    // Entering while dragged keeps the dragged look.
    c->SetCurrentState(WGCursor::CURSOR_DRAGGED, 0);
    w->OnEvent(WGEVENT_POINTER_ENTERED, kA);
    EXPECT_EQ(c->GetCurrentState(0), WGCursor::CURSOR_DRAGGED);
    // A cursor linked with the input: a press neither drags nor plays.
    c->SetCurrentState(WGCursor::CURSOR_STANDARD, 0);
    c->SetIsLinkedWithInput(1);
    w->m_sClickedSound = "Click";
    w->OnEvent(WGEVENT_BUTTON_PRESSED, kA);
    EXPECT_EQ(w->GetState(), WIDGET_ACTIVATED);
    EXPECT_NE(c->GetCurrentState(0), WGCursor::CURSOR_DRAGGED);
    c->SetIsLinkedWithInput(0);
    w->m_sClickedSound = "0";
    w->OnEvent(WGEVENT_BUTTON_PRESSED, kA);
    EXPECT_EQ(playing(), std::vector<std::string>{});
    delete w;
}

// ---- hit tests ----

TEST_F(WGWidgetTest, ContainsEdges)
{
    WGWidget* w = make(10, 20, 30, 40);
    struct Case {
        float x, y;
        int32_t in;
    } cases[] = {
        {10, 20, 1},     {39.99f, 59.99f, 1}, {40, 30, 0},   {30, 60, 0}, {9.99f, 30, 0},
        {20, 19.99f, 0}, {25, 40, 1},         {40, 60, 0},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(w->Contains(zu_vector2d(k.x, k.y)), k.in) << k.x << "," << k.y;
        EXPECT_EQ(w->IsUnderPosition(zu_vector2d(k.x, k.y)), k.in) << k.x << "," << k.y;
    }
    w->SetEnabled(0);
    EXPECT_EQ(w->IsUnderPosition(zu_vector2d(25, 40)), 0);
    w->SetEnabled(1);
    w->SetVisible(0);
    EXPECT_EQ(w->IsUnderPosition(zu_vector2d(25, 40)), 0);
    w->SetVisible(1);
    // The cursor of remote 0 starts at (128, 128).
    EXPECT_EQ(w->IsUnderCursor(), 0);
    w->MoveTo(zu_vector2d(100, 100));
    EXPECT_EQ(w->IsUnderCursor(), 1);
    delete w;
}

// ---- placing ----

TEST_F(WGWidgetTest, AlignToTable)
{
    WGWidget* o = make(100, 50, 60, 40);  // R = 160, B = 90
    struct Case {
        int32_t a;
        float x, y;
    } cases[] = {
        {0, 120, 65}, {1, 105, 65}, {2, 135, 65}, {3, 105, 57}, {4, 120, 57},
        {5, 135, 57}, {6, 105, 73}, {7, 120, 73}, {8, 135, 73}, {9, 1, 2},
    };
    for (const Case& c : cases) {
        WGWidget* w = make(1, 2, 20, 10);
        w->AlignTo(o, E_TEXT_ALIGNMENT(c.a), 5, 7);
        EXPECT_FLOAT_EQ(w->GetX(), c.x) << c.a;
        EXPECT_FLOAT_EQ(w->GetY(), c.y) << c.a;
        // The initial position follows, whatever the alignment.
        EXPECT_FLOAT_EQ(w->m_fInitialX, c.x) << c.a;
        EXPECT_FLOAT_EQ(w->m_fInitialY, c.y) << c.a;
        delete w;
    }
    WGWidget* w = make(1, 2, 20, 10);
    w->AlignTo(nullptr, TEXT_ALIGN_CENTER, 0, 0);
    EXPECT_EQ(w->GetX(), 1.0f);
    EXPECT_EQ(w->m_fInitialX, 1.0f);
    // Centring: in a span, on a widget, and with no widget on the 255 span.
    w->HCenterTo(10, 100);
    w->VCenterTo(20, 30);
    EXPECT_EQ(w->GetX(), 50.0f);
    EXPECT_EQ(w->GetY(), 30.0f);
    w->HCenterTo(static_cast<WGWidget*>(nullptr));
    w->VCenterTo(static_cast<WGWidget*>(nullptr));
    EXPECT_EQ(w->GetX(), 117.5f);
    EXPECT_EQ(w->GetY(), 122.5f);
    delete w;
    delete o;
}

// Text placement in the rectangle (X, Y, W, H) = (10, 20, 100, 50) for a
// 30 x 10 text, margin ratio 0.1 (m = 10).
TEST_F(WGWidgetTest, LabelPositionTable)
{
    struct Case {
        int32_t a, centre;
        float x, y;
    } cases[] = {
        {0, 0, 60, 40},   {1, 0, 20, 40},  {2, 0, 70, 40}, {3, 0, 20, 30},     {4, 0, 60, 30.4f},
        {5, 0, 70, 30},   {6, 0, 20, 50},  {7, 0, 60, 50}, {8, 0, 70, 50},     {9, 0, 0, 0},
        {-1, 1, 0, 0},    {0, 1, 75, 35},  {3, 1, 35, 25}, {8, 1, 85, 45},
    };
    for (const Case& c : cases) {
        zu_vector2d p = WGWidget::GetLabelPosition(100, 50, 10, 20, 30, 10, E_TEXT_ALIGNMENT(c.a), c.centre, 0.1f);
        EXPECT_FLOAT_EQ(p.x, c.x) << c.a << " " << c.centre;
        EXPECT_FLOAT_EQ(p.y, c.y) << c.a << " " << c.centre;
    }
    WGWidget* w = make(10, 20, 100, 50);
    zu_vector2d p = w->GetLabelPosition(30, 10, TEXT_ALIGN_BOTTOM_RIGHT, 0, 0.1f);
    EXPECT_FLOAT_EQ(p.x, 70.0f);
    EXPECT_FLOAT_EQ(p.y, 50.0f);
    delete w;
}

// ---- copies ----

// CopyFrom takes geometry, look, animations in flight, state, callback,
// screen and name; the initial geometry, sounds, argument, cursor change,
// blink and fade stay, and each widget keeps its own timers.
TEST_F(WGWidgetTest, CopyFromTakesWhatItMust)
{
    WGWidget* src = make(10, 20, 30, 40, "source");
    src->SetZ(12);
    src->SetColor({1, 2, 3, 4});
    src->SetRenderType(14);
    src->SetEnabled(0);
    src->SetVisible(0);
    src->Translate(100, 100, 1.0f);
    src->Scale(60, 60, 1.0f);
    src->SetWidgetCallBack(logEvent, &s_log);
    src->SetScreen(reinterpret_cast<WGScreen*>(uintptr_t(0x2000)));
    src->m_sClickedSound = "Click";
    src->SetCursorChange(1);
    src->Blink(0.5f, 0);
    src->Fade(0, 1.0f, nullptr, nullptr);

    WGWidget* dst = make(1, 1, 1, 1, "copy");
    dst->m_sClickedSound = "Mine";
    dst->CopyFrom(src);
    EXPECT_EQ(dst->GetX(), 10.0f);
    EXPECT_EQ(dst->GetY(), 20.0f);
    EXPECT_EQ(dst->GetZIndex(), 12.0f);
    EXPECT_EQ(dst->GetWidth(), 30.0f);
    EXPECT_EQ(dst->GetHeight(), 40.0f);
    EXPECT_EQ(dst->GetColor().blue, 3);
    EXPECT_EQ(dst->GetRenderType(), 14);
    EXPECT_EQ(dst->IsEnabled(), 0);
    EXPECT_EQ(dst->IsVisible(), 0);
    EXPECT_EQ(dst->GetState(), WIDGET_DISABLED);
    EXPECT_EQ(dst->IsTranslating(), 1);
    EXPECT_EQ(dst->IsScaling(), 1);
    EXPECT_EQ(dst->m_vTranslateTarget.x, 100.0f);
    EXPECT_EQ(dst->m_vScaleTarget.x, 60.0f);
    EXPECT_EQ(dst->m_fTranslateSpeed, src->m_fTranslateSpeed);
    EXPECT_EQ(dst->m_fScaleSpeed, src->m_fScaleSpeed);
    EXPECT_EQ(dst->m_pCallback, &logEvent);
    EXPECT_EQ(dst->GetUserData(), &s_log);
    EXPECT_EQ(dst->GetScreen(), src->GetScreen());
    EXPECT_STREQ(dst->GetName(), "source");
    // Left alone.
    EXPECT_EQ(dst->m_fInitialX, 1.0f);
    EXPECT_TRUE(dst->m_sClickedSound == "Mine");
    EXPECT_EQ(dst->m_bCursorChange, 0);
    EXPECT_EQ(dst->IsFading(), 0);
    EXPECT_EQ(dst->m_pBlinkTimer, nullptr);
    EXPECT_EQ(dst->m_pTimers->getnbcell(), 0);
    delete src;
    delete dst;  // its own timers only: nothing deleted twice
}

// ---- class statics ----

class WGWidgetResetTest : public ZuTest {};

TEST_F(WGWidgetResetTest, ResetPutsTheValidatingButtonBack)
{
    WGWidget::m_eValidButton = kA;
    zu_test_resetall();
    EXPECT_EQ(WGWidget::m_eValidButton, WGInput::eButtons(95));
}

}  // namespace
}  // namespace wgwidgettest
