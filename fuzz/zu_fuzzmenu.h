// The menu targets' common parts: the classes a menu scene's screens are made
// of, registered, and the frames a menu state runs under the input's pointer
// and buttons.
#pragma once
#include <cstdint>

#include "QVMenu.h"
#include "QVMenuTable.h"
#include "WGApp.h"
#include "WGCursor.h"
#include "WGInput.h"
#include "WGScreenManager.h"
#include "zu_fuzzseeds.h"
#include "zu_singleton.h"

// The widget classes and the menu's states and callbacks.
inline void zu_fuzz_menuregister()
{
    WGApp_RegisterWidgetClasses();
    QVMenuTable_RegisterAll();
}

// Runs the menu's current state for the frames given. Each frame takes three
// bytes of the input: the pointer's x and y (GUI units) and one byte of
// button states, 2 bits each for A and B (idle, pressed, held, released);
// then the state, the GUI input pass, the screens' update and their drawing
// run. The pointer is the input's: the cursor does not follow the remote.
inline void zu_fuzz_menuframes(ZuFuzzBytes& in, QVMenu* menu, int32_t frames)
{
    WGScreenManager* manager = zu_singleton<WGScreenManager>::getinstance();
    WGCursor* cursor = zu_singleton<WGCursor>::getinstance();
    WGInput* input = zu_singleton<WGInput>::getinstance();
    cursor->m_aVisible[0] = 0;
    for (int32_t f = 0; f < frames; ++f) {
        cursor->m_vPosition[0].x = float(in.next());
        cursor->m_vPosition[0].y = float(in.next());
        const uint8_t states = in.next();
        for (int& s : input->m_aInputStates[0].m_aButtonStates) s = WGInput::BUTTON_IDLE;
        input->m_aInputStates[0].m_aButtonStates[WGInput::WII_BUTTON_A - WGInput::kFirstButton] = states & 3;
        input->m_aInputStates[0].m_aButtonStates[WGInput::WII_BUTTON_B - WGInput::kFirstButton] = (states >> 2) & 3;
        menu->QVStateMachine::Update();
        manager->UpdateGUIInput();
        manager->Update();
        manager->Render();
    }
}
