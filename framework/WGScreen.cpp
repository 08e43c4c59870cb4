/*
 * Ties a screen's life to the screen manager: Create copies the description, makes the two lists
 * and joins the manager, Display makes the screen current, and the destructor leaves. The widget
 * list also serves as the sign that Create has run, since Render, Display and Hide answer 0
 * without it.
 */
#include "WGScreen.h"

#include "WGScreenManager.h"
#include "zu_singleton.h"

WGScreen::WGScreen()
    : m_pWidgetList(nullptr), m_pControllerList(nullptr), m_bDisplayed(0), m_pUpdateCallback(nullptr),
      m_pUpdateUserData(nullptr)
{
}

WGScreen::~WGScreen()
{
    if (m_pWidgetList) m_pWidgetList->free();
    if (m_pControllerList) m_pControllerList->free();
    m_pWidgetList = nullptr;
    m_pControllerList = nullptr;
    // Asks for the manager only if it exists, so that a screen destroyed after it does not bring a
    // new one to life. Unregister drops pointers that would otherwise dangle.
    if (WGScreenManager* manager = zu_singleton<WGScreenManager>::getinstanceifexists()) manager->Unregister(this);
}

int32_t WGScreen::Create(WGScreenDesc* desc)
{
    // A null description keeps the old name and texts; the lists and the registration still
    // follow.
    if (desc) {
        m_sName = desc->m_sName;
        m_sTexts[0] = desc->m_sText1;
        m_sTexts[1] = desc->m_sText2;
        m_sTexts[2] = desc->m_sText3;
        m_sTexts[3] = desc->m_sText4;
    }
    // A second Create keeps the lists it finds, and AddScreen ignores the duplicate.
    if (!m_pWidgetList) m_pWidgetList = new zu_xarraytemplate<WGWidget*>();
    if (!m_pControllerList) m_pControllerList = new zu_xarraytemplate<WGWidgetController*>();
    if (WGScreenManager* manager = zu_singleton<WGScreenManager>::getinstance()) manager->AddScreen(this);
    return 1;
}

int32_t WGScreen::Render() { return m_pWidgetList ? 1 : 0; }

int32_t WGScreen::Display()
{
    if (!m_pWidgetList) return 0;
    m_bDisplayed = 1;
    if (WGScreenManager* manager = zu_singleton<WGScreenManager>::getinstance())
        manager->m_pCurrentScreen = manager->GetScreen(m_sName);
    return 1;
}

int32_t WGScreen::Hide()
{
    if (!m_pWidgetList) return 0;
    // The manager still holds this screen as current, but it tests IsDisplayed before updating or
    // drawing it.
    m_bDisplayed = 0;
    return 1;
}

int32_t WGScreen::IsDisplayed() { return m_bDisplayed; }

int32_t WGScreen::Update()
{
    if (m_pUpdateCallback) m_pUpdateCallback(this, m_pUpdateUserData);
    return 1;
}

void WGScreen::DisplayAllWidgets(int32_t) {}
void WGScreen::SetInitialPosition() {}
void WGScreen::SetInitialDimension() {}
WGWidget* WGScreen::GetWidgetByName(const char*, const char*) { return nullptr; }
int32_t WGScreen::AddWidgets(const char*, const char*) { return 0; }
int32_t WGScreen::AddWidget(WGWidget*) { return 0; }
int32_t WGScreen::RemoveWidget(WGWidget*, int32_t) { return 0; }
WGWidget* WGScreen::GetWidgetUnderPosition(zu_vector2d) { return nullptr; }
