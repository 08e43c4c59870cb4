// Widget event callbacks by name. Names compare without regard to case; the
// first one registered wins, and registering a name again adds a second
// entry.
#pragma once
#include <cstdint>

#include "WGAlloc.h"
#include "WGInput.h"
#include "WGWidget.h"
#include "zu_string.h"
#include "zu_xarray.h"

// (widget, event, button, user data); 1 lets the input pass go on.
using WGEventCallback = int32_t (*)(WGWidget* widget, WGEventType event, WGInput::eButtons button, void* user);

class WGCallbackFactory : public WGAlloc {
public:
    WGCallbackFactory();
    virtual ~WGCallbackFactory();

    int32_t RegisterCallback(WGEventCallback callback, const char* name);
    WGEventCallback GetCallback(const char* name);

    zu_xarraytemplate<WGEventCallback>* m_pCallbacks;  // parallel to the names
    zu_xarraytemplate<zu_string>* m_pNames;
};
