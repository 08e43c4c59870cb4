// Screens and the screen manager with widgets that record what reaches them:
// the input pass's dispatch (enter and leave in order, the first press that
// only selects, a callback answering 0 ending the pass, a drag with B),
// depth, names, removal of the hovered widget, Display and Hide, the update
// and drawing orders, and the flat screen files read with checks (counts
// bounded by the keys there, unknown types skipped, controllers built in a
// second pass, colours clamped).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WGButton.h"
#include "WGCursor.h"
#include "WGInput.h"
#include "WGLabel.h"
#include "WGScreen.h"
#include "WGScreenManager.h"
#include "WGWidget.h"
#include "WGWidgetController.h"
#include "zu_singleton.h"
#include "zu_testkeyfile.h"
#include "zu_wgfixture.h"

namespace wgscreentest {

using Log = std::vector<std::string>;

// A widget that writes each event, update, drawing and timer switch into a
// log as "name:what", and answers 0 to one event kind when told to.
class Recorder : public WGWidget {
public:
    Recorder(Log* log, const char* name, float x, float y, float w, float h, float z) : m_pLog(log)
    {
        SetName(name);
        m_fX = x;
        m_fY = y;
        m_fWidth = w;
        m_fHeight = h;
        m_fZ = z;
    }
    ~Recorder() override
    {
        if (m_pLog) m_pLog->push_back(std::string(GetName()) + ":deleted");
    }

    int32_t OnEvent(WGEventType event, WGInput::eButtons button) override
    {
        m_pLog->push_back(std::string(GetName()) + ":" + std::to_string(int(event)) + "/" + std::to_string(int(button)));
        const int32_t answer = int32_t(event) == stopOn ? 0 : 1;
        if (onEvent) onEvent(this, event);  // may delete this widget
        return answer;
    }
    int32_t Update() override
    {
        m_pLog->push_back(std::string(GetName()) + ":update");
        return 1;
    }
    int32_t Render() override
    {
        m_pLog->push_back(std::string(GetName()) + ":render");
        return renderAnswer;
    }
    void ActiveTimers(int32_t on) override { m_pLog->push_back(std::string(GetName()) + ":timers" + std::to_string(on)); }

    Log* m_pLog;
    int32_t stopOn = -1;
    int32_t renderAnswer = 1;
    void (*onEvent)(Recorder*, WGEventType) = nullptr;
};

class WGScreenTest : public WGTest {
protected:
    void TearDown() override
    {
        if (WGScreenManager* m = zu_singleton<WGScreenManager>::getinstanceifexists()) m->DeleteAllScreens();
        WGTest::TearDown();
    }

    static WGScreenManager* manager() { return zu_singleton<WGScreenManager>::getinstance(); }

    static WGScreen* newScreen(const char* name)
    {
        auto* s = new WGScreen();
        WGScreenDesc d;
        d.m_sName = name;
        s->Create(&d);
        return s;
    }

    // The pointer of the first remote at (x, y), every button idle but the
    // ones given with their states.
    static void input(float x, float y, std::vector<std::pair<int, int>> buttons = {})
    {
        WGCursor* c = zu_singleton<WGCursor>::getinstance();
        c->m_vPosition[0].x = x;
        c->m_vPosition[0].y = y;
        WGInput* in = zu_singleton<WGInput>::getinstance();
        for (int& s : in->m_aInputStates[0].m_aButtonStates) s = WGInput::BUTTON_IDLE;
        for (auto [id, state] : buttons) in->m_aInputStates[0].m_aButtonStates[id - WGInput::kFirstButton] = state;
    }

    // A screen with A at (10, 10) and B at (100, 10), both 50 x 50, made
    // current and the pointer's previous place at (0, 0) (empty).
    WGScreen* twoWidgets()
    {
        WGScreen* s = newScreen("Two");
        a = new Recorder(&log, "A", 10, 10, 50, 50, 16);
        b = new Recorder(&log, "B", 100, 10, 50, 50, 16);
        s->AddWidget(a);
        s->AddWidget(b);
        manager()->m_pCurrentScreen = s;
        input(0, 0);
        manager()->UpdateGUIInput();
        log.clear();
        return s;
    }

    Log log;
    Recorder* a = nullptr;
    Recorder* b = nullptr;
};

// The pointer's road over two widgets: each step's events in order and the
// hovered widget after it.
TEST_F(WGScreenTest, PointerMovesSendLeaveThenEnter)
{
    twoWidgets();
    struct Step {
        float x, y;
        Log events;
        const char* hovered;
    } steps[] = {
        {30, 30, {"A:4/82"}, "A"},            // onto A: entered
        {35, 30, {"A:3/82"}, "A"},            // over A: moved
        {120, 30, {"A:5/82", "B:4/82"}, "B"}, // A onto B: left A, then entered B
        {200, 200, {"B:5/82"}, nullptr},      // B onto empty space: left, no hovered widget
        {201, 200, {}, nullptr},              // empty onto empty: nothing
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.x);
        log.clear();
        input(s.x, s.y);
        EXPECT_EQ(manager()->UpdateGUIInput(), 1);
        EXPECT_EQ(log, s.events);
        WGWidget* h = manager()->m_pHoveredWidget;
        EXPECT_STREQ(h ? h->GetName() : nullptr, s.hovered);
    }
}

// Holding A or B while the pointer moves is a drag, reported with A (82).
TEST_F(WGScreenTest, MovingWithAHeldButtonIsADragWithButtonA)
{
    twoWidgets();
    input(30, 30);
    manager()->UpdateGUIInput();
    struct Case {
        int button, state;
        const char* event;
    } cases[] = {
        {WGInput::WII_BUTTON_B, WGInput::BUTTON_HELD, "A:2/82"},
        {WGInput::WII_BUTTON_A, WGInput::BUTTON_HELD, "A:2/82"},
        {WGInput::WII_BUTTON_B, WGInput::BUTTON_PRESSED, "A:3/82"},  // only held counts
        {WGInput::WII_BUTTON_1, WGInput::BUTTON_HELD, "A:3/82"},
    };
    float x = 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        log.clear();
        x += 1;
        input(x, 30, {{c.button, c.state}});
        manager()->UpdateGUIInput();
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log[0], c.event);
    }
}

// After a screen change the hovered widget is null: the first press only
// selects the widget under the pointer; the next one reaches it.
TEST_F(WGScreenTest, APressWithNothingHoveredOnlySelects)
{
    twoWidgets();
    // The pointer stands over A, which nothing has hovered yet.
    manager()->m_vPreviousCursorPosition = zu_vector2d(30, 30);
    input(30, 30, {{WGInput::WII_BUTTON_A, WGInput::BUTTON_PRESSED}});
    EXPECT_EQ(manager()->UpdateGUIInput(), 1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(manager()->m_pHoveredWidget, a);
    input(30, 30, {{WGInput::WII_BUTTON_A, WGInput::BUTTON_RELEASED}});
    manager()->UpdateGUIInput();
    EXPECT_EQ(log, Log({"A:1/82"}));
}

// A widget answering 0 to a press ends the pass: the buttons after it are
// not looked at, and the pointer's previous place stays, so the move is
// reported again on the next pass.
TEST_F(WGScreenTest, AnAnswerOfZeroEndsThePass)
{
    twoWidgets();
    input(30, 30);
    manager()->UpdateGUIInput();
    a->stopOn = WGEVENT_BUTTON_PRESSED;
    log.clear();
    input(31, 30, {{WGInput::WII_BUTTON_A, WGInput::BUTTON_PRESSED},
                   {WGInput::WII_BUTTON_B, WGInput::BUTTON_PRESSED},
                   {WGInput::WII_BUTTON_RIGHT, WGInput::BUTTON_RELEASED}});
    EXPECT_EQ(manager()->UpdateGUIInput(), 0);
    EXPECT_EQ(log, Log({"A:3/82", "A:0/82"}));
    EXPECT_EQ(manager()->m_vPreviousCursorPosition.x, 30.0f);

    // A stop on the move itself: no button is looked at.
    a->stopOn = WGEVENT_POINTER_MOVED;
    log.clear();
    EXPECT_EQ(manager()->UpdateGUIInput(), 0);
    EXPECT_EQ(log, Log({"A:3/82"}));

    // B pressed alone after A's button: each button in id order.
    a->stopOn = -1;
    log.clear();
    EXPECT_EQ(manager()->UpdateGUIInput(), 1);
    EXPECT_EQ(log, Log({"A:3/82", "A:0/82", "A:0/83", "A:1/94"}));
    EXPECT_EQ(manager()->m_vPreviousCursorPosition.x, 31.0f);
}

// A press goes to the hovered widget; when the pointer is over another one
// by then (the widgets moved under it), the hovered widget is told it was
// left and the other becomes hovered.
TEST_F(WGScreenTest, APressAwayFromTheHoveredWidgetLeavesIt)
{
    twoWidgets();
    input(30, 30);
    manager()->UpdateGUIInput();
    a->m_fX = 200;  // A moves away, B comes under the pointer
    b->m_fX = 10;
    log.clear();
    manager()->m_vPreviousCursorPosition = zu_vector2d(30, 30);
    input(30, 30, {{WGInput::WII_BUTTON_A, WGInput::BUTTON_PRESSED}});
    EXPECT_EQ(manager()->UpdateGUIInput(), 1);
    EXPECT_EQ(log, Log({"A:0/82", "A:5/82"}));
    EXPECT_EQ(manager()->m_pHoveredWidget, b);
}

// Under a point: the nearest enabled, visible widget below depth 1000; on
// equal depth the earlier one.
TEST_F(WGScreenTest, TheNearestWidgetIsUnderThePointer)
{
    struct Case {
        float z1, z2;
        const char* found;
    } cases[] = {
        {0.5f, 0.2f, "second"},  // 0.2 over 0.5, whichever comes first
        {0.2f, 0.5f, "first"},
        {0.3f, 0.3f, "first"},
        {1000.0f, 2000.0f, nullptr},  // 1000 and beyond are never found
        {999.0f, 1000.0f, "first"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.z1);
        WGScreen* s = newScreen("Depth");
        s->AddWidget(new Recorder(nullptr, "first", 0, 0, 20, 20, c.z1));
        s->AddWidget(new Recorder(nullptr, "second", 10, 10, 20, 20, c.z2));
        WGWidget* w = s->GetWidgetUnderPosition(zu_vector2d(15, 15));
        EXPECT_STREQ(w ? w->GetName() : nullptr, c.found);
        // Only the first covers (5, 5).
        w = s->GetWidgetUnderPosition(zu_vector2d(5, 5));
        EXPECT_STREQ(w ? w->GetName() : nullptr, c.z1 < 1000.0f ? "first" : nullptr);
        delete s;
    }
    // Hidden and disabled widgets are not under the pointer.
    WGScreen* s = newScreen("Deaf");
    auto* near = new Recorder(nullptr, "near", 0, 0, 20, 20, 0.1f);
    auto* far = new Recorder(nullptr, "far", 0, 0, 20, 20, 5.0f);
    s->AddWidget(near);
    s->AddWidget(far);
    near->SetVisible(0);
    EXPECT_EQ(s->GetWidgetUnderPosition(zu_vector2d(5, 5)), far);
    near->SetVisible(1);
    near->SetEnabled(0);
    EXPECT_EQ(s->GetWidgetUnderPosition(zu_vector2d(5, 5)), far);
}

TEST_F(WGScreenTest, WidgetsByNameWithAndWithoutPrefix)
{
    WGScreen* s = newScreen("Names");
    auto* plain = new Recorder(nullptr, "Ok", 0, 0, 1, 1, 1);
    auto* prefixed = new Recorder(nullptr, "Pop#Ok", 0, 0, 1, 1, 1);
    s->AddWidget(plain);
    s->AddWidget(prefixed);
    EXPECT_EQ(s->GetWidgetByName("Ok"), plain);
    EXPECT_EQ(s->GetWidgetByName("Ok", "Pop"), prefixed);
    EXPECT_EQ(s->GetWidgetByName("ok"), nullptr);  // case counts
    EXPECT_EQ(s->GetWidgetByName("Missing"), nullptr);
    EXPECT_EQ(s->GetWidgetByName("Ok", "Other"), nullptr);
    EXPECT_EQ(s->GetWidgetByName(nullptr), nullptr);
    EXPECT_EQ(manager()->GetScreen(zu_string("Names")), s);
    EXPECT_EQ(manager()->GetScreen(zu_string("names")), nullptr);
}

// AddWidget refuses a widget already there; RemoveWidget of the hovered
// widget clears it, deletes only when asked, and answers 0 for a stranger.
TEST_F(WGScreenTest, AddingAndRemovingWidgets)
{
    WGScreen* s = twoWidgets();
    EXPECT_EQ(s->AddWidget(a), 0);
    EXPECT_EQ(s->m_pWidgetList->getnbcell(), 2);
    EXPECT_EQ(a->GetScreen(), s);
    input(30, 30);
    manager()->UpdateGUIInput();
    ASSERT_EQ(manager()->m_pHoveredWidget, a);

    EXPECT_EQ(s->RemoveWidget(a, 0), 1);
    EXPECT_EQ(manager()->m_pHoveredWidget, nullptr);
    EXPECT_EQ(s->m_pWidgetList->getnbcell(), 1);
    EXPECT_EQ(s->RemoveWidget(a, 1), 0);  // not there: not deleted either
    log.clear();
    delete a;
    EXPECT_EQ(log, Log({"A:deleted"}));
    log.clear();
    EXPECT_EQ(s->RemoveWidget(b, 1), 1);
    EXPECT_EQ(log, Log({"B:deleted"}));

    WGScreen bare;  // never created: no list
    Recorder c(nullptr, "C", 0, 0, 1, 1, 1);
    EXPECT_EQ(bare.AddWidget(&c), 0);
    EXPECT_EQ(bare.RemoveWidget(&c, 0), 0);
    EXPECT_EQ(bare.Display(), 0);
    EXPECT_EQ(bare.Hide(), 0);
    EXPECT_EQ(bare.Render(), 0);
}

// A widget that removes itself (or its neighbour) in its callback: the
// dispatch never reaches the removed widget afterwards.
TEST_F(WGScreenTest, ACallbackRemovingWidgetsLeavesNoStalePointer)
{
    WGScreen* s = twoWidgets();
    input(30, 30);
    manager()->UpdateGUIInput();
    // A removes B (under the pointer next) when it is left.
    a->onEvent = [](Recorder* self, WGEventType e) {
        if (e == WGEVENT_POINTER_LEFT) {
            WGScreen* screen = self->GetScreen();
            screen->RemoveWidget(screen->GetWidgetByName("B"), 1);
        }
    };
    log.clear();
    input(120, 30);
    EXPECT_EQ(manager()->UpdateGUIInput(), 1);
    EXPECT_EQ(log, Log({"A:5/82", "B:deleted"}));
    EXPECT_EQ(manager()->m_pHoveredWidget, nullptr);

    // A press whose callback deletes the hovered widget itself.
    input(30, 30);
    manager()->UpdateGUIInput();
    a->onEvent = [](Recorder* self, WGEventType e) {
        if (e == WGEVENT_BUTTON_PRESSED) self->GetScreen()->RemoveWidget(self, 1);
    };
    log.clear();
    input(30, 30, {{WGInput::WII_BUTTON_A, WGInput::BUTTON_PRESSED}});
    manager()->m_vPreviousCursorPosition = zu_vector2d(30, 30);
    EXPECT_EQ(manager()->UpdateGUIInput(), 1);
    EXPECT_EQ(log, Log({"A:0/82", "A:deleted"}));
    EXPECT_EQ(manager()->m_pHoveredWidget, nullptr);
    EXPECT_EQ(s->m_pWidgetList->getnbcell(), 0);
}

// Display makes the screen current and sends "entered" to the widgets under
// the pointer, also with GUI input off; Hide stops their timers and sends
// "left" but keeps the screen current.
TEST_F(WGScreenTest, DisplayAndHide)
{
    for (int guiInput : {1, 0}) {
        SCOPED_TRACE(guiInput);
        log.clear();
        WGScreen* s = newScreen("Shown");
        s->AddWidget(new Recorder(&log, "Under", 100, 100, 50, 50, 16));
        s->AddWidget(new Recorder(&log, "Away", 0, 0, 10, 10, 16));
        manager()->SetIsGUIInputEnabled(guiInput);
        input(128, 128);
        EXPECT_EQ(s->Display(), 1);
        EXPECT_EQ(s->IsDisplayed(), 1);
        EXPECT_EQ(manager()->m_pCurrentScreen, s);
        // The cursor reads the remote (none here): it stays at the centre.
        EXPECT_EQ(log, Log({"Under:4/82"}));
        log.clear();
        EXPECT_EQ(s->Hide(), 1);
        EXPECT_EQ(s->IsDisplayed(), 0);
        EXPECT_EQ(manager()->m_pCurrentScreen, s);
        EXPECT_EQ(log, Log({"Under:timers0", "Under:5/82", "Away:timers0"}));
        log.clear();
        delete s;
        EXPECT_EQ(manager()->m_pCurrentScreen, nullptr);
        EXPECT_EQ(log, Log({"Under:deleted", "Away:deleted"}));
    }
}

// Widgets update last to first and draw first to last; a drawing answering
// 0 stops the screen's drawing. The manager draws and updates only a
// displayed current screen.
TEST_F(WGScreenTest, UpdateInReverseRenderInOrder)
{
    WGScreen* s = newScreen("Order");
    auto* one = new Recorder(&log, "1", 0, 0, 1, 1, 1);
    auto* two = new Recorder(&log, "2", 0, 0, 1, 1, 1);
    auto* three = new Recorder(&log, "3", 0, 0, 1, 1, 1);
    for (Recorder* r : {one, two, three}) s->AddWidget(r);
    static int calls;
    calls = 0;
    s->m_pUpdateCallback = [](WGScreen*, void* data) { calls += *static_cast<int*>(data); };
    int step = 1;
    s->m_pUpdateUserData = &step;

    EXPECT_EQ(s->Update(), 1);
    EXPECT_EQ(log, Log({"3:update", "2:update", "1:update"}));
    EXPECT_EQ(calls, 1);
    log.clear();
    two->renderAnswer = 0;
    EXPECT_EQ(s->Render(), 0);
    EXPECT_EQ(log, Log({"1:render", "2:render"}));

    log.clear();
    manager()->m_pCurrentScreen = s;
    manager()->Update();
    EXPECT_EQ(manager()->Render(), 0);  // not displayed
    EXPECT_TRUE(log.empty());
    s->m_bDisplayed = 1;
    two->renderAnswer = 1;
    manager()->Update();
    EXPECT_EQ(manager()->Render(), 1);
    EXPECT_EQ(log, Log({"3:update", "2:update", "1:update", "1:render", "2:render", "3:render"}));
}

TEST_F(WGScreenTest, DeleteAllScreensDeletesEveryScreenAndItsWidgets)
{
    WGScreen* first = twoWidgets();
    WGScreen* second = newScreen("Second");
    second->AddWidget(new Recorder(&log, "C", 0, 0, 1, 1, 1));
    input(30, 30);
    manager()->UpdateGUIInput();
    manager()->m_pCurrentScreen = second;
    EXPECT_EQ(manager()->AddScreen(first), 1);  // already there: no second entry
    EXPECT_EQ(manager()->m_pScreenList->getnbcell(), 2);
    log.clear();
    manager()->DeleteAllScreens();
    EXPECT_EQ(log, Log({"A:deleted", "B:deleted", "C:deleted"}));
    EXPECT_EQ(manager()->m_pScreenList->getnbcell(), 0);
    EXPECT_EQ(manager()->m_pCurrentScreen, nullptr);
    EXPECT_EQ(manager()->m_pHoveredWidget, nullptr);
}

// ---- flat screen files ----------------------------------------------------

// Whether the widget classes build from descriptions yet (their bodies come
// with the widgets' own work): the flat-file cases need them.
bool widgetsBuild()
{
    WGLabel label;
    WGLabel::Desc d;
    d.name = "probe";
    d.textId = "NEXT";
    return label.Create(&d) == 1;
}

// A flat file with a count past its keys, an unknown type, a controller and
// colours out of range: the screen still builds from the rest, with a line
// for each skipped entry; the controller, built after the other widgets,
// finds a widget named after it.
TEST_F(WGScreenTest, AFlatFileIsReadWithChecks)
{
    ASSERT_TRUE(widgetsBuild()) << "the widget classes do not build";
    zu_test_writekeyfile("wgtest/checked.cfgb", {
                                                    {"SCREEN_NAME", "Checked"},
                                                    {"WIDGET_COUNT", "1000000"},
                                                    {"Type_1", "Label"},
                                                    {"Name_1", "Title"},
                                                    {"Position_1", "10,20,5"},
                                                    {"Color_1", "300,-5,128,999"},
                                                    {"ID_1", "NEXT"},
                                                    {"FontName_1", "Font_Lucida"},
                                                    {"Type_2", "Slider"},
                                                    {"Name_2", "Unknown"},
                                                    {"Type_3", "Controller"},
                                                    {"Name_3", "Mover"},
                                                    {"Controller_3_WidgetCount", "1"},
                                                    {"Controller_3_Name_1", "Picture"},
                                                    {"Type_4", "button"},
                                                    {"Name_4", "Go"},
                                                    {"Position_4", "50,60,5"},
                                                    {"Dimension_4", "40,20"},
                                                    {"Color_4", "10,20,30,40"},
                                                    {"TextColor_4", "256,0,-1,255"},
                                                    {"ID_4", "PREVIOUS"},
                                                    {"Type_5", "Image"},  // refused: no name
                                                    {"Type_6", "Image"},
                                                    {"Name_6", "Picture"},
                                                });
    WGScreen* s = manager()->CreateOneScreenFromCFG("wgtest/checked.cfg");
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->GetName() == "Checked");
    EXPECT_EQ(manager()->GetScreen(zu_string("Checked")), s);
    ASSERT_EQ(s->m_pWidgetList->getnbcell(), 4);
    ASSERT_EQ(s->m_pControllerList->getnbcell(), 1);
    WGWidgetController* mover = *(*s->m_pControllerList)[0];
    EXPECT_EQ(static_cast<WGWidget*>(mover), s->GetWidgetByName("Mover"));
    ASSERT_NE(mover->GetControl(s->GetWidgetByName("Picture")), nullptr);
    WGWidget* title = s->GetWidgetByName("Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetColor().red, 255);
    EXPECT_EQ(title->GetColor().green, 0);
    EXPECT_EQ(title->GetColor().blue, 128);
    EXPECT_EQ(title->GetColor().alpha, 255);
    EXPECT_EQ(title->GetScreen(), s);
    auto* go = dynamic_cast<WGButton*>(s->GetWidgetByName("Go"));
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->GetColor().alpha, 40);
    ASSERT_NE(s->GetWidgetByName("Picture"), nullptr);
    EXPECT_TRUE(zu_test_logged("WIDGET_COUNT 1000000 but widgets up to 6 only"));
    EXPECT_TRUE(zu_test_logged("widget 2 has unknown type \"Slider\"; skipped"));
    EXPECT_FALSE(zu_test_logged("widget 3"));
    EXPECT_TRUE(zu_test_logged("widget 5 (Image) refused by its class; skipped"));
}

// A screen list whose SCREEN_COUNT is larger than its keys builds the ones
// there; an empty path or extension builds nothing; a missing list nothing.
TEST_F(WGScreenTest, AScreenListIsBoundedByItsKeys)
{
    zu_test_writekeyfile("wgtest/one.cfgb", {{"SCREEN_NAME", "One"}, {"WIDGET_COUNT", "0"}});
    zu_test_writekeyfile("wgtest/two.cfgb", {{"SCREEN_NAME", "Two"}});
    zu_test_writekeyfile("wgtest/list.cfgb", {{"SCREEN_COUNT", "2147483647"},
                                              {"SCREEN_PATH", "wgtest"},
                                              {"SCREEN_EXT", ".cfg"},
                                              {"1", "one"},
                                              {"2", "two"}});
    zu_test_writekeyfile("wgtest/emptyext.cfgb",
                         {{"SCREEN_COUNT", "1"}, {"SCREEN_PATH", "wgtest"}, {"SCREEN_EXT", ""}, {"1", "one"}});
    zu_test_writekeyfile("wgtest/escape.cfgb",
                         {{"SCREEN_COUNT", "1"}, {"SCREEN_PATH", ".."}, {"SCREEN_EXT", ".cfg"}, {"1", "one"}});
    manager()->CreateScreensFromCFG("wgtest/emptyext.cfg");
    manager()->CreateScreensFromCFG("wgtest/escape.cfg");
    manager()->CreateScreensFromCFG("wgtest/missing.cfg");
    EXPECT_EQ(manager()->m_pScreenList->getnbcell(), 0);
    EXPECT_TRUE(zu_test_logged("screen 1 has a name off the disc"));

    manager()->CreateScreensFromCFG("wgtest/list.cfg");
    ASSERT_EQ(manager()->m_pScreenList->getnbcell(), 2);
    EXPECT_NE(manager()->GetScreen(zu_string("One")), nullptr);
    EXPECT_NE(manager()->GetScreen(zu_string("Two")), nullptr);
    EXPECT_TRUE(zu_test_logged("SCREEN_COUNT 2147483647 but screens up to 2 only"));
    EXPECT_EQ(manager()->CreateOneScreenFromCFG("wgtest/missing.cfg"), nullptr);
}

}  // namespace wgscreentest
