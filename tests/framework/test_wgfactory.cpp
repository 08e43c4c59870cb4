// The widget class and callback registries: names without regard to case,
// the first registration wins, a class without its own description record
// gets its base's, and each new widget starts zeroed.
#include <string>

#include "WGCallbackFactory.h"
#include "WGObjectFactory.h"
#include "wgdata_testsupport.h"

namespace {

int32_t s_wgfactoryMade = 0;

class WGTestPanel : public WGWidget {
public:
    struct Desc : public WGWidget::Desc {
        int32_t rows;
        char title[32];
    };
    WGTestPanel() { s_wgfactoryMade++; }
    int32_t m_iLeftAlone;  // the constructor never sets it
    int32_t kind = 1;
};

class WGTestPanel2 : public WGTestPanel {
public:
    WGTestPanel2() { kind = 2; }
};

// No description type of its own: it gets its base's.
class WGTestKeyboard : public WGWidget {
public:
    int32_t kind = 3;
};

class WGFactoryTest : public WGDataTestBase {
protected:
    void SetUp() override
    {
        WGDataTestBase::SetUp();
        s_wgfactoryMade = 0;
    }
};

TEST_F(WGFactoryTest, ObjectsAndDescriptionsByName)
{
    WGObjectFactory* f = zu_singleton<WGObjectFactory>::getinstance();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->RegisterObject<WGTestPanel>("WGTestPanel"), 1);
    EXPECT_EQ(f->RegisterObject<WGTestKeyboard>("WGTestKeys"), 1);
    EXPECT_EQ(f->RegisterObject<WGTestPanel2>("wgtestpanel"), 1);  // the same name again

    struct Case {
        const char* name;
        int32_t kind;  // 0: none
    };
    const Case cases[] = {
        {"WGTestPanel", 1}, {"wgtestpanel", 1}, {"WGTESTPANEL", 1}, {"wgtestkeys", 3},
        {"WGTestPane", 0},  {"WGTestPanelX", 0}, {"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WGWidget* w = f->GetObject(c.name);
        WGWidget::Desc* d = f->GetDesc(c.name);
        if (!c.kind) {
            EXPECT_EQ(w, nullptr);
            EXPECT_EQ(d, nullptr);
            continue;
        }
        ASSERT_NE(w, nullptr);
        ASSERT_NE(d, nullptr);
        if (c.kind == 1) {
            auto* panel = dynamic_cast<WGTestPanel*>(w);
            ASSERT_NE(panel, nullptr);
            EXPECT_EQ(panel->kind, 1);  // the first one registered
            EXPECT_EQ(panel->m_iLeftAlone, 0);
            auto* desc = dynamic_cast<WGTestPanel::Desc*>(d);
            ASSERT_NE(desc, nullptr);
            EXPECT_EQ(desc->rows, 0);
            EXPECT_EQ(desc->title[0], 0);
        } else {
            EXPECT_NE(dynamic_cast<WGTestKeyboard*>(w), nullptr);
            EXPECT_EQ(dynamic_cast<WGTestPanel::Desc*>(d), nullptr);  // a plain widget description
        }
        delete w;
        delete d;
    }
    EXPECT_EQ(f->GetObject(nullptr), nullptr);
    EXPECT_EQ(s_wgfactoryMade, 3);
    // Deleting the factory frees every constructor (the sanitizer sees a
    // leak or a bad free).
    zu_singleton<WGObjectFactory>::deleteinstance();
    EXPECT_EQ(zu_singleton<WGObjectFactory>::getinstanceifexists(), nullptr);
}

int32_t wgfactory_first(WGWidget*, WGEventType, WGInput::eButtons, void*) { return 1; }
int32_t wgfactory_second(WGWidget*, WGEventType, WGInput::eButtons, void*) { return 0; }

TEST_F(WGFactoryTest, CallbacksByName)
{
    WGCallbackFactory* f = zu_singleton<WGCallbackFactory>::getinstance();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetCallback("OnPlay"), nullptr);
    EXPECT_EQ(f->RegisterCallback(wgfactory_first, "OnPlay"), 1);
    EXPECT_EQ(f->RegisterCallback(wgfactory_second, "ONPLAY"), 1);
    EXPECT_EQ(f->RegisterCallback(wgfactory_second, "OnQuit"), 1);
    struct Case {
        const char* name;
        WGEventCallback expected;
    };
    const Case cases[] = {
        {"OnPlay", wgfactory_first}, {"onplay", wgfactory_first}, {"onquit", wgfactory_second},
        {"OnPla", nullptr},          {"", nullptr},               {nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        EXPECT_EQ(f->GetCallback(c.name), c.expected);
    }
    EXPECT_EQ(f->GetCallback("OnQuit")(nullptr, WGEVENT_BUTTON_PRESSED, WGInput::WII_BUTTON_A, nullptr), 0);
    zu_singleton<WGCallbackFactory>::deleteinstance();
}

}  // namespace
