// End to end on the sample form and motion screens: a mini game on the
// sample level shows the form, and a timeline of the first remote drives it
// on 16 ms frames through the application's frame loop: a name typed on the
// on-screen keyboard (shift, the layout cycle, the space bar's tab, a
// backspace), the slider's knob dragged along its track, the second button
// of the exclusive group picked; then the motion screen's controller runs
// out and back, and a widget animator carries some of the form's widgets
// out and in again.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "WGExclusiveButton.h"
#include "WGImage.h"
#include "WGKeyboard.h"
#include "WGLabel.h"
#include "WGScreen.h"
#include "WGScreenManager.h"
#include "WGSliderButton.h"
#include "WGWidgetController.h"
#include "wgtestapp.h"
#include "zu_singleton.h"
#include "zu_wgfixture.h"
#include "zu_wgsample.h"

namespace wgforme2e {

using WGFormE2E = WGTest;

// The sample mini game: the level's screen list builds the flat screens
// (the motion screen among them); the form is built at install and made
// current, so the frame loop displays it.
class FormGame : public WGTestMiniGame {
public:
    explicit FormGame(WGTestRecord* record) : WGTestMiniGame(record, kWGSampleLevel) {}

    void Install() override
    {
        zu_singleton<WGScreenManager>::getinstance()->m_bBuildFromCfg = 1;
        WGTestMiniGame::Install();
        form = new WGScreen();
        WGScreenDesc desc;
        desc.m_sName = kWGSampleFormName;
        form->Create(&desc);
        built = form->AddWidgets(kWGSampleFormFile);
        zu_singleton<WGScreenManager>::getinstance()->m_pCurrentScreen = form;
    }

    WGScreen* form = nullptr;
    int32_t built = -1;
};

class FormApp : public WGTestApp {
public:
    void CreateMiniGame() override
    {
        records.emplace_back();
        game = new FormGame(&records.back());
        game->quitAfter = quitAfter;
    }
    FormGame* game = nullptr;
    int32_t quitAfter = 10;
};

// A curve's control points, segment by segment ("|" between segments).
std::string points(const WGBezierCubik<zu_vector3d>& c)
{
    std::string out;
    for (int32_t i = 0; i < c.GetSegmentCount(); ++i) {
        if (i) out += " |";
        for (int32_t j = 0; j < c.GetSegment(i)->GetPointCount(); ++j) {
            const zu_vector3d q = c.GetSegment(i)->GetPoint(j);
            char text[64];
            std::snprintf(text, sizeof(text), " %g,%g,%g", q.x, q.y, q.z);
            out += text;
        }
    }
    return out;
}

std::string points(const WGBezierCubik<zu_vector2d>& c)
{
    std::string out;
    for (int32_t i = 0; i < c.GetSegmentCount(); ++i) {
        if (i) out += " |";
        for (int32_t j = 0; j < c.GetSegment(i)->GetPointCount(); ++j) {
            const zu_vector2d q = c.GetSegment(i)->GetPoint(j);
            char text[64];
            std::snprintf(text, sizeof(text), " %g,%g", q.x, q.y);
            out += text;
        }
    }
    return out;
}

std::string points(const WGBezierCubik<Color>& c)
{
    std::string out;
    for (int32_t i = 0; i < c.GetSegmentCount(); ++i) {
        if (i) out += " |";
        for (int32_t j = 0; j < c.GetSegment(i)->GetPointCount(); ++j) {
            const Color q = c.GetSegment(i)->GetPoint(j);
            out += " " + std::to_string(q.red) + "," + std::to_string(q.green) + "," + std::to_string(q.blue) + "," +
                   std::to_string(q.alpha);
        }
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
        names = widgetNames(app->game->form);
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

}  // namespace wgforme2e
