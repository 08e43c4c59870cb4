// WGScreenManager: the one screen manager. It knows every screen, the current
// one (the screen that is updated, drawn and receives input) and the widget
// the pointer is over, and each frame turns the first remote's pointer moves
// and button changes into widget events (UpdateGUIInput, OnEvent). Screens
// are built from a level's screen list and flat screen files
// (CreateScreensFromCFG) when key BuildGUIFromCfg of "config/WiiGame.cfg" is 1.
//
// Decisions of this module:
// - A flat screen file is read with checks: WIDGET_COUNT and SCREEN_COUNT
//   stop at the last index whose key is really there; an unknown Type_i and
//   a widget its class refuses (an unknown callback name among them) are
//   skipped with a console line; "Controller" entries are built in a second
//   pass, after every other widget of the screen; colours are clamped to
//   0..255. The rest of the screen still builds.
// - A widget callback answering 0 ends that frame's input pass; the pointer
//   move is then reported again next frame.
// - A callback may remove widgets or delete screens: the widget found under
//   the pointer before it is reached, or made the hovered widget, after it
//   only while a registered screen still holds it; when the hovered widget
//   itself went away there is nothing to send "left" to.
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
