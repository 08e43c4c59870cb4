// The framework's widget classes as the application registers them: in
// order, each name (whatever its case) making a widget and a description of
// its own class.
#include <string>

#include "WGButton.h"
#include "WGExclusiveButton.h"
#include "WGExtensibleImage.h"
#include "WGImage.h"
#include "WGKeyboard.h"
#include "WGLabel.h"
#include "WGObjectFactory.h"
#include "WGSliderButton.h"
#include "wgmedia_rig.h"

namespace wgclassestest {
namespace {

class WGClassesTest : public wgmediarig::MediaTest {};

template <class T, class D>
void expectClass(WGObjectFactory* factory, const char* name)
{
    SCOPED_TRACE(name);
    WGWidget* widget = factory->GetObject(name);
    WGWidget::Desc* desc = factory->GetDesc(name);
    ASSERT_NE(widget, nullptr);
    ASSERT_NE(desc, nullptr);
    EXPECT_NE(dynamic_cast<T*>(widget), nullptr);
    EXPECT_NE(dynamic_cast<D*>(desc), nullptr);
    delete widget;
    delete desc;
}

TEST_F(WGClassesTest, TheApplicationRegistersTheWidgetClasses)
{
    WGObjectFactory* factory = zu_singleton<WGObjectFactory>::getinstance();
    const char* order[] = {"WGWidget",          "WGButton",       "WGImage",    "WGLabel",
                           "WGExtensibleImage", "WGSliderButton", "WGKeyboard", "WGExclusiveButton"};
    ASSERT_GE(factory->m_pConstructors->getnbcell(), 8);
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_STREQ((*(*factory->m_pConstructors)[i])->m_sName.getstrbuffer(), order[i]) << i;

    expectClass<WGButton, WGButton::Desc>(factory, "wgbutton");
    expectClass<WGButton, WGButton::Desc>(factory, "WGBUTTON");
    expectClass<WGImage, WGImage::Desc>(factory, "WGImage");
    expectClass<WGLabel, WGLabel::Desc>(factory, "wglabel");
    expectClass<WGExtensibleImage, WGExtensibleImage::Desc>(factory, "WgExtensibleImage");
    expectClass<WGSliderButton, WGSliderButton::Desc>(factory, "wgsliderbutton");
    expectClass<WGExclusiveButton, WGExclusiveButton::Desc>(factory, "WGEXCLUSIVEBUTTON");
    // The keyboard has no description of its own: the widget's.
    expectClass<WGKeyboard, WGWidget::Desc>(factory, "WGKeyboard");
    WGWidget::Desc* keyboardDesc = factory->GetDesc("wgkeyboard");
    EXPECT_EQ(dynamic_cast<WGButton::Desc*>(keyboardDesc), nullptr);
    delete keyboardDesc;
    // The base: a plain widget, which none of the others is.
    WGWidget* plain = factory->GetObject("wgwidget");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(dynamic_cast<WGButton*>(plain), nullptr);
    EXPECT_EQ(dynamic_cast<WGImage*>(plain), nullptr);
    EXPECT_EQ(dynamic_cast<WGLabel*>(plain), nullptr);
    delete plain;
    WGWidget::Desc* base = factory->GetDesc("WGWidget");
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(dynamic_cast<WGButton::Desc*>(base), nullptr);
    delete base;
    // A button's description is the button's, with its defaults.
    WGWidget::Desc* d = factory->GetDesc("WGButton");
    EXPECT_EQ(d->cursorChange, 1);
    EXPECT_TRUE(static_cast<WGButton::Desc*>(d)->id == "0");
    delete d;
    EXPECT_EQ(factory->GetObject("WGButtons"), nullptr);
}

}  // namespace
}  // namespace wgclassestest
