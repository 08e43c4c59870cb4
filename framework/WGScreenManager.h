// STAND-IN: WGScreenManager, the one screen manager: every screen, the
// current one, the widget under the pointer, and each frame's GUI input
// (pointer moves and button changes of the first remote turned into widget
// events). Now it has the build-from-configuration flag (key BuildGUIFromCfg
// of "config/WiiGame.cfg", read by the constructor), the screen list that
// screens join and leave, and the cursor: Update and Render update and draw
// the cursor (WGCursor) and then the current screen when it is displayed.
// Building screens from files creates nothing and the GUI input pass
// dispatches nothing (it answers 1); both come with the screens and widgets.
#pragma once
#include <cstdint>

#include "WGAlloc.h"
#include "WGInput.h"
#include "WGWidget.h"
#include "zu_string.h"
#include "zu_vector.h"
#include "zu_xarray.h"

class WGScreen;
class WGWidget;

class WGScreenManager : public WGAlloc {
public:
    WGScreenManager();
    virtual ~WGScreenManager();

    // 0 without a screen list; 1 (and no change) for a screen already in it.
    int32_t AddScreen(WGScreen* screen);
    void Unregister(WGScreen* screen);
    // The first screen of that name (case counts), or null.
    WGScreen* GetScreen(zu_string name);
    void DeleteAllScreens();
    void CreateScreensFromCFG(const char* file);
    WGScreen* CreateOneScreenFromCFG(const char* file);
    void Update();
    int32_t Render();
    int32_t UpdateGUIInput();
    // The dispatch of one widget event for one button.
    int32_t OnEvent(WGEventType event, WGInput::eButtons button);
    void SetIsGUIInputEnabled(unsigned char enabled) { m_bGUIInputEnabled = enabled; }
    unsigned char GetIsGUIInputEnabled() const { return m_bGUIInputEnabled; }

    // Fields, in declared order.
    WGScreen* m_pCurrentScreen;
    int32_t m_bBuildFromCfg;
    zu_xarraytemplate<WGScreen*>* m_pScreenList;
    zu_vector2d m_vPreviousCursorPosition;
    zu_vector2d m_vCurrentCursorPosition;
    WGWidget* m_pHoveredWidget;
    unsigned char m_bGUIInputEnabled;
};
