// The menus' table: everything the application registers for the menus'
// screen files, in the order it registers them. The widget class of the
// profile card ("QVGUIProfil", QVGUIProfile), the 79 widget callbacks (the
// names QVDisc::kCallbacks, each with its function: the menu states'
// members, the menus' own callbacks, the pop-up's, the memory state's save
// button and the workout's pause buttons; "WkLevelCallback" registered a
// second time right after the first, 80 rows) and the 29 menu states (the names
// QVDisc::kStateNames, each with its class). The memory state is not in it:
// the menu scene makes it itself.
#pragma once
#include <cstdint>

#include "QVStateFactory.h"
#include "WGCallbackFactory.h"
#include "WGObjectFactory.h"

struct QVMenuCallbackRow {
    const char* name;
    WGEventCallback callback;
};

struct QVMenuStateRow {
    const char* name;
    // Registers the row's class under the name with the state factory; 1.
    int32_t (*registerState)(QVStateFactory* factory, const char* name);
};

// Registers the profile card's class with the object factory; 1 (0 without
// a factory).
int32_t QVMenuTable_RegisterWidgetClass(WGObjectFactory* factory);
// The rows, in registration order, and their count.
const QVMenuCallbackRow* QVMenuTable_GetCallbacks(int32_t* count);
const QVMenuStateRow* QVMenuTable_GetStates(int32_t* count);
// The whole table registered with the application's factories: the widget
// class, then the callbacks, then the states.
void QVMenuTable_RegisterAll();
