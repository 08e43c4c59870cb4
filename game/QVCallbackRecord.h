// The record of the widget callbacks that stand in for screens not built yet
// (the menu states' members, the pop-up's):
// each such callback records its call here and lets the event go on, so
// that a screen file naming it binds and a test can see it was reached.
//
// STAND-IN with the callbacks it records: goes when the last of them is
// built (the menus).
#pragma once
#include <cstdint>

#include "WGInput.h"
#include "WGWidget.h"

// The last recorded call: the function (its class and member name, such as
// "QVMenuStateSetName::KeyboardKeyEvent"), the event, the button and the
// user data's text (cut at 127 bytes; empty for none); the number of calls
// since program start. Fixed texts, so that the record holds no memory of
// the program's heaps.
struct QVCallbackCall {
    char function[96];
    int32_t event;
    int32_t button;
    char user[128];
    int32_t count;
};

// Records one call (the user data is read as a text when not null); 1.
int32_t QVCallbackRecord_Add(const char* function, WGEventType event, WGInput::eButtons button, void* user);
const QVCallbackCall& QVCallbackRecord_GetLast();

void QVCallbackRecord_ResetStatics();

// Defines a stand-in member callback that records its call under its class
// and member name.
#define QV_CALLBACK_RECORDED(Class, Member)                                                   \
    int32_t Class::Member(WGWidget*, WGEventType event, WGInput::eButtons button, void* user) \
    {                                                                                         \
        return QVCallbackRecord_Add(#Class "::" #Member, event, button, user);                \
    }
