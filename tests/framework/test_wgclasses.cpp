// The framework's widget classes as the application registers them: in
// order, each name (whatever its case) making a widget and a description of
// its own class.
#include <string>

#include "WGButton.h"
#include "WGExtensibleImage.h"
#include "WGImage.h"
#include "WGLabel.h"
#include "WGObjectFactory.h"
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
    const char* order[] = {"WGWidget", "WGButton", "WGImage", "WGLabel", "WGExtensibleImage"};
    ASSERT_GE(factory->m_pConstructors->getnbcell(), 5);
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_STREQ((*(*factory->m_pConstructors)[i])->m_sName.getstrbuffer(), order[i]) << i;

    expectClass<WGButton, WGButton::Desc>(factory, "wgbutton");
    expectClass<WGButton, WGButton::Desc>(factory, "WGBUTTON");
    expectClass<WGImage, WGImage::Desc>(factory, "WGImage");
    expectClass<WGLabel, WGLabel::Desc>(factory, "wglabel");
    expectClass<WGExtensibleImage, WGExtensibleImage::Desc>(factory, "WgExtensibleImage");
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
