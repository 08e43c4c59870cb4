// The signature of the menus' widget callbacks (the framework's): widget,
// event, button, user data (the widget's callback argument); 1 lets the
// input pass go on, 0 stops it.
#pragma once
#include <cstdint>

#include "WGInput.h"
#include "WGWidget.h"

using QVMenuCallback = int32_t(WGWidget* widget, WGEventType event, WGInput::eButtons button, void* user);
