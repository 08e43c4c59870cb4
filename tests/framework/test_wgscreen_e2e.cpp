// End to end: a mini game on the sample level shows the disc's sample
// screen, and a timeline of the first remote drives it on 16 ms frames
// through the application's frame loop: enter and leave in order, the
// callbacks with their arguments and sounds, a callback answering 0 ending
// the pass, a drag with B, leaving onto empty space, the first press after a
// screen closes only selecting, and Display sending "entered" with GUI input
// off. The flat screen of the level's screen list is built alongside, and a
// sample element file with faults keeps the widgets that build.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "WGButton.h"
#include "WGCursor.h"
#include "WGExtensibleImage.h"
#include "WGInput.h"
#include "WGLabel.h"
#include "WGObjectFactory.h"
#include "WGScreen.h"
#include "WGScreenManager.h"
#include "WGSoundManager.h"
#include "WGWidget.h"
#include "host/host_remote.h"
#include "host/host_timeline.h"
#include "host/host_video.h"
#include "wgsample_app.h"
#include "wgtestapp.h"
#include "zu_singleton.h"
#include "zu_testkeyfile.h"
#include "zu_wgfixture.h"
#include "zu_wgsample.h"

namespace wgscreene2e {

using WGScreenE2E = WGTest;

// The sample screen needs the widget classes and the key files: without
// them (while those are being written) the end-to-end cases skip. The drive
// needs the labels; building the whole screen the extensible images too.
bool sampleBuilds(bool whole = false)
{
    if (!wgKeyFilesRead()) return false;
    WGLabel label;
    WGLabel::Desc d;
    d.name = "probe";
    d.textId = "NEXT";
    if (label.Create(&d) != 1) return false;
    if (!whole) return true;
    WGExtensibleImage frame;
    WGExtensibleImage::Desc e;
    e.name = "probe";
    e.notext = 1;
    return frame.Create(&e) == 1;
}

std::string aim(float x, float y) { return wgSampleAim(x, y); }

// Whether the widget base builds from a description (its bodies are being
// written alongside).
bool widgetBaseBuilds()
{
    WGWidget w;
    WGWidget::Desc d;
    d.name = "probe";
    return w.Create(&d) == 1;
}

// A widget that logs the events that reach it.
class Listener : public WGWidget {
public:
    Listener(std::vector<std::string>* log, float x, float y, float w, float h) : m_pLog(log)
    {
        SetName("Listener");
        m_fX = x;
        m_fY = y;
        m_fWidth = w;
        m_fHeight = h;
        m_fZ = 1.0f;
    }
    int32_t OnEvent(WGEventType event, WGInput::eButtons button) override
    {
        m_pLog->push_back(std::to_string(int(event)) + "/" + std::to_string(int(button)));
        return WGWidget::OnEvent(event, button);
    }
    std::vector<std::string>* m_pLog;
};

using SampleApp = WGSampleApp;

// One step of the drive: the timeline line for its frame, what to do in
// code after the framework's update of that frame, and the callback calls
// the frame must have made.
struct Step {
    std::string input;                     // timeline commands for the step's first frame
    std::string input2;                    // and for its second
    std::function<void(SampleApp&)> then;  // after the frame's framework update
    std::vector<WGSampleCall> calls;       // calls this frame made
};

TEST_F(WGScreenE2E, TheSampleScreenAnswersTheRemote)
{
    ASSERT_TRUE(sampleBuilds()) << "the widget classes or the key files do not build";
    const int32_t A = WGInput::WII_BUTTON_A;
    WGWidget::m_eValidButton = WGInput::WII_BUTTON_A;
    std::string error;
    ASSERT_TRUE(host::timelineLoad("f0 connect 0\nf0 pointer 0 " + aim(128, 200) + "\n", ".", &error)) << error;

    std::vector<std::string> listened;
    std::map<std::string, int32_t> sounds;  // sound name -> frame it was heard playing first
    auto heard = [&sounds](int32_t frame) {
        for (const char* name : {"MenuButtonEnter", "MenuButtonClicked", "KeyboardEnter"})
            if (!sounds.count(name) && zu_singleton<WGSoundManager>::getinstance()->IsPlaying(name))
                sounds[name] = frame;
    };

    // Each step lasts two frames: the pointer the remote reports reaches the
    // cursor in the framework update of the first, the input pass of the
    // second.
    // Each step lasts two frames. A button the remote reports reaches the
    // input pass in the frame it comes; the pointer reaches the cursor in
    // that frame's framework update, after the input pass, so the pass sees
    // it in the next frame.
    const std::vector<Step> steps = {
        // 0: rest in the band below everything.
        {"", "", nullptr, {}},
        // 1: onto A.
        {"pointer 0 " + aim(68, 64), "", nullptr, {{"TestButtonA", 4, A, "A"}}},
        // 2: A onto B: left A, then entered B.
        {"pointer 0 " + aim(188, 64), "", nullptr, {{"TestButtonA", 5, A, "A"}, {"TestButtonB", 4, A, "B"}}},
        // 3: a move and, in the same pass, A and B pressed over B: B's
        // callback ends the pass on the press of A (B's press is not
        // dispatched) ...
        {"pointer 0 " + aim(190, 64), "press 0 a b", nullptr, {{"TestButtonB", 3, A, "B"}, {"TestButtonB", 0, A, "B"}}},
        // 4: ... so the move is reported again, with the release of A.
        {"", "", nullptr, {{"TestButtonB", 3, A, "B"}, {"TestButtonB", 1, A, "B"}}},
        // 5: onto the plain widget, then B held while moving: a drag with A.
        {"pointer 0 " + aim(180, 200), "", nullptr, {{"TestButtonB", 5, A, "B"}, {"TestPlain", 4, A, "Plain"}}},
        {"hold 0 b\npointer 0 " + aim(190, 210), "", nullptr, {{"TestPlain", 2, A, "Plain"}}},
        // 7: let go, onto empty space: left, and nothing is hovered.
        {"release 0 b\npointer 0 " + aim(128, 244), "",
         [](SampleApp&) { EXPECT_EQ(zu_singleton<WGScreenManager>::getinstance()->m_pHoveredWidget, nullptr); },
         {{"TestPlain", 5, A, "Plain"}}},
        // 8: onto A, whose press and release call back with "A" (and play
        // the button's sounds).
        {"pointer 0 " + aim(68, 64), "", nullptr, {{"TestButtonA", 4, A, "A"}}},
        {"press 0 a", "", nullptr, {{"TestButtonA", 0, A, "A"}, {"TestButtonA", 1, A, "A"}}},
        // 10: a screen closes (the flat one): nothing is hovered any more ...
        {"", "",
         [](SampleApp&) {
             WGScreenManager* m = zu_singleton<WGScreenManager>::getinstance();
             delete m->GetScreen(zu_string(kWGSampleFlatName));
             EXPECT_EQ(m->m_pHoveredWidget, nullptr);
         },
         {}},
        // 11: ... so the next press only selects A (its release, which
        // follows, reaches A), and the one after reaches it.
        {"press 0 a", "",
         [](SampleApp&) {
             WGWidget* h = zu_singleton<WGScreenManager>::getinstance()->m_pHoveredWidget;
             EXPECT_STREQ(h ? h->GetName() : "", "TestButtonA");
         },
         {{"TestButtonA", 1, A, "A"}}},
        {"press 0 a", "", nullptr, {{"TestButtonA", 0, A, "A"}, {"TestButtonA", 1, A, "A"}}},
        // 13: GUI input off: Display still sends "entered" to the widgets
        // under the pointer (here a listener over A); A itself does not
        // listen and its callback stays quiet. Hide, with GUI input still
        // on, told A the pointer left.
        {"", "",
         [&listened](SampleApp& app) {
             WGScreenManager* m = zu_singleton<WGScreenManager>::getinstance();
             app.game->screen->Hide();
             app.game->screen->AddWidget(new Listener(&listened, 60, 56, 16, 16));
             m->SetIsGUIInputEnabled(0);
             EXPECT_EQ(app.game->screen->Display(), 1);
             EXPECT_EQ(m->m_pCurrentScreen, app.game->screen);
         },
         {}},
        {"", "", nullptr, {{"TestButtonA", 5, A, "A"}}},
    };

    auto* app = new SampleApp();
    wgSampleRegisterCallbacks();
    app->quitAfter = int32_t(steps.size()) * 2 + 1;
    uint64_t base = 0;
    std::vector<std::vector<WGSampleCall>> callsPerStep(steps.size());
    size_t seen = 0;
    app->onFrame = [&](int32_t frame) {
        if (frame == 1) {
            // The frames from here on: step k's input arrives with frame
            // base + 2k + 1.
            base = host::sinkFrameCount();
            std::string why;
            EXPECT_TRUE(host::timelineLoad(wgSampleTimeline(base, steps), ".", &why)) << why;
            wgSampleCalls().clear();
            return;
        }
        heard(frame);
        // Frame 2k + 2 and 2k + 3 belong to step k.
        const int32_t k = (frame - 2) / 2;
        if (k < 0 || k >= int32_t(steps.size())) return;
        auto& calls = wgSampleCalls();
        for (; seen < calls.size(); ++seen) callsPerStep[size_t(k)].push_back(calls[seen]);
        if ((frame - 2) % 2 == 1 && steps[size_t(k)].then) steps[size_t(k)].then(*app);
    };
    app->LaunchMiniGame();

    ASSERT_EQ(app->records.size(), 1u);
    for (size_t k = 0; k < steps.size(); ++k) {
        SCOPED_TRACE("step " + std::to_string(k));
        EXPECT_EQ(callsPerStep[k], steps[k].calls);
    }
    EXPECT_EQ(listened, std::vector<std::string>({"4/82"}));
    // The buttons' default sounds were heard (entered and clicked).
    EXPECT_TRUE(sounds.count("MenuButtonEnter"));
    EXPECT_TRUE(sounds.count("MenuButtonClicked"));
    delete app;
}

// The sample screens build whole: every widget of the element file (one of
// each kind) and of the flat file through the level's screen list.
TEST_F(WGScreenE2E, TheSampleScreensBuildWhole)
{
    ASSERT_TRUE(sampleBuilds(true)) << "the widget classes or the key files do not build";
    auto* app = new SampleApp();
    wgSampleRegisterCallbacks();
    app->quitAfter = 2;
    std::vector<std::string> names, flatNames;
    int32_t built = -1;
    app->onFrame = [&](int32_t frame) {
        if (frame != 1) return;
        WGScreenManager* m = zu_singleton<WGScreenManager>::getinstance();
        built = app->game->built;
        for (WGScreen* s : {app->game->screen, m->GetScreen(zu_string(kWGSampleFlatName))}) {
            ASSERT_NE(s, nullptr);
            std::vector<std::string>& out = s == app->game->screen ? names : flatNames;
            for (int32_t i = 0; i < s->m_pWidgetList->getnbcell(); ++i) out.push_back((*(*s->m_pWidgetList)[i])->GetName());
        }
    };
    app->LaunchMiniGame();
    EXPECT_EQ(built, 1);
    EXPECT_EQ(names, std::vector<std::string>({"TestBackground", "TestTitle", "TestButtonA", "TestButtonB", "TestIcon",
                                               "TestIconTurned", "TestBar", "TestFrame", "TestPlain"}));
    EXPECT_EQ(flatNames, std::vector<std::string>({"FlatBackground", "FlatTitle", "FlatButton", "FlatAnim"}));
    // The mini game's end deleted every screen.
    EXPECT_EQ(zu_singleton<WGScreenManager>::getinstance()->m_pScreenList->getnbcell(), 0);
    delete app;
}

// An element file whose second object names a class nobody registered and
// whose third names an unknown callback: AddWidgets answers 0, says so on
// the console, and keeps the widgets that built, those after the faults
// too.
TEST_F(WGScreenE2E, AddWidgetsKeepsWhatBuilds)
{
    ASSERT_TRUE(wgKeyFilesRead()) << "the key files are not built";
    ASSERT_TRUE(widgetBaseBuilds());
    wgSampleRegisterCallbacks();
    zu_singleton<WGObjectFactory>::getinstance()->RegisterObject<WGWidget>("WGWidget");  // no application here
    zu_test_writekeyfile("wgtest/faults.cfgb", {
                                                   {"ChildCountObject", "4"},
                                                   {"Object0classname", "WGWidget"},
                                                   {"Object0ChildCountWidget", "1"},
                                                   {"Object0Widget0name", "First"},
                                                   {"Object0Widget0color", "255,255,255,255"},
                                                   {"Object1classname", "WGSpinner"},
                                                   {"Object1ChildCountWidget", "1"},
                                                   {"Object1Widget0name", "Spinner"},
                                                   {"Object2classname", "WGWidget"},
                                                   {"Object2ChildCountWidget", "1"},
                                                   {"Object2Widget0name", "Unheard"},
                                                   {"Object2Widget0callback", "NoSuchCallback"},
                                                   {"Object3classname", "wgwidget"},
                                                   {"Object3ChildCountWidget", "1"},
                                                   {"Object3Widget0name", "Last"},
                                                   {"Object3Widget0color", "300,-1,20,256"},
                                               });
    auto* s = new WGScreen();
    WGScreenDesc d;
    d.m_sName = "Faults";
    s->Create(&d);
    EXPECT_EQ(s->AddWidgets("wgtest/faults", "P"), 0);
    ASSERT_EQ(s->m_pWidgetList->getnbcell(), 2);
    EXPECT_NE(s->GetWidgetByName("First", "P"), nullptr);
    WGWidget* last = s->GetWidgetByName("Last", "P");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->GetColor().red, 255);
    EXPECT_EQ(last->GetColor().green, 0);
    EXPECT_EQ(last->GetColor().alpha, 255);
    EXPECT_EQ(last->GetScreen(), s);
    EXPECT_TRUE(zu_test_logged("object 1 (WGSpinner) not built; skipped"));
    EXPECT_TRUE(zu_test_logged("object 2 (WGWidget) not built; skipped"));
    EXPECT_EQ(s->AddWidgets("wgtest/nothing"), 0);
    delete s;
}

}  // namespace wgscreene2e
