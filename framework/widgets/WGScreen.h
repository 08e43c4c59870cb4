// WGScreen: a named set of widgets drawn and updated together (a menu page,
// a pop-up, a heads-up display). A screen registers with the screen manager
// in Create and leaves it in its destructor, which also deletes its widgets.
// Widgets are drawn in list order and updated in reverse order; the one
// under a point is the nearest (smallest depth below 1000.0), the earlier in
// the list on equal depth.
//
// Decisions of this module:
// - AddWidgets skips, with a console line, an element that does not build (a
//   class or a callback nobody registered, a description its class refuses)
//   and builds the rest; it then answers 0. Colours outside 0..255 are
//   brought into that range.
// - GetWidgetByName answers null for a name that is not there; the
//   framework's own callers check it.
// - Display makes this screen the current one and sends "entered" to the
//   widgets under the cursor even while GUI input is off; the first press
//   after a screen change only selects the widget under the pointer (the
//   manager's dispatch).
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
    virtual WGWidget* GetWidgetByName(const char* name, const char* prefix = nullptr);

    // Widgets of an element file ("Object" elements, each built by
    // WGWidget::Load); with a prefix, names become prefix + "#" + name. 0
    // when the file cannot be read, or when a widget cannot be built: that
    // one is skipped with a console line and the others stay on the screen.
    int32_t AddWidgets(const char* file, const char* prefix = nullptr);
    int32_t AddWidget(WGWidget* widget);
    // 0 when the widget is not in the list; deletes it when deleteIt is set.
    int32_t RemoveWidget(WGWidget* widget, int32_t deleteIt);
    // The nearest enabled, visible widget holding the point, or null.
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
