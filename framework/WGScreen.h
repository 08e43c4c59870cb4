// STAND-IN: WGScreen, a named set of widgets drawn and updated together (a
// menu page, a pop-up, a heads-up display). Now a screen keeps its name and
// registers with the screen manager (Create) and unregisters (destructor);
// it holds no widgets: the widget operations answer 0 or null, Display and
// Hide set the displayed flag (Display also makes it the manager's current
// screen), Update and Render answer 1 and 0. The widgets come with the
// screens.
#pragma once
#include <cstdint>

#include "WGAlloc.h"
#include "zu_string.h"
#include "zu_vector.h"
#include "zu_xarray.h"

class WGScreen;
class WGWidget;
class WGWidgetController;

typedef void (*WGScreenUpdateCallback)(WGScreen* screen, void* userData);

// What Create copies into a screen: its name, four texts nothing in the
// framework reads, and an int left to derived screens.
struct WGScreenDesc {
    zu_string m_sName;
    zu_string m_sText1;
    zu_string m_sText2;
    zu_string m_sText3;
    zu_string m_sText4;
    int32_t m_iUserValue;
};

class WGScreen : public WGAlloc {
public:
    WGScreen();

    virtual ~WGScreen();
    virtual int32_t Create(WGScreenDesc* desc);
    virtual int32_t Render();
    virtual int32_t Display();
    virtual int32_t Hide();
    virtual int32_t IsDisplayed();
    virtual int32_t Update();
    virtual void DisplayAllWidgets(int32_t visible);
    virtual void SetInitialPosition();
    virtual void SetInitialDimension();
    virtual WGWidget* GetWidgetByName(const char* name, const char* prefix);

    int32_t AddWidgets(const char* file, const char* prefix);
    int32_t AddWidget(WGWidget* widget);
    int32_t RemoveWidget(WGWidget* widget, int32_t deleteIt);
    WGWidget* GetWidgetUnderPosition(zu_vector2d position);
    zu_string& GetName() { return m_sName; }

    // Fields, in declared order.
    zu_string m_sTexts[4];
    zu_string m_sName;
    zu_xarraytemplate<WGWidget*>* m_pWidgetList;
    zu_xarraytemplate<WGWidgetController*>* m_pControllerList;
    int32_t m_bDisplayed;
    WGScreenUpdateCallback m_pUpdateCallback;
    void* m_pUpdateUserData;
};
