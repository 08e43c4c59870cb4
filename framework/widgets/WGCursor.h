// The pointer sprites of the GUI, one per remote.
//
// Every cursor follows the first remote's pointer over its own range of the
// GUI space, and draws the sprite named for its state from the sprite sets,
// with a pulse while it points at something selectable. The game's menus
// set the state, the size, the visibility, and two fields directly.
//
// Single instance: zu_singleton<WGCursor>, made after each mini game's
// install and deleted after its uninstall.
#pragma once
#include <cstdint>

#include "WGAlloc.h"
#include "zu_math.h"
#include "zu_string.h"

class WGCursor : public WGAlloc {
public:
    enum eCursorState {
        CURSOR_STANDARD = 0,
        CURSOR_SELECTED = 1,
        CURSOR_STANDARD2 = 2,  // the standard sprite
        CURSOR_DRAGGED = 3,
    };
    static constexpr int kNbRemotes = 4;
    static constexpr int kNbStates = 4;

    WGCursor();
    virtual ~WGCursor();

    int Update();
    void Render();

    void SetDimension(const zu_tvector2& size, int remote);
    void SetCurrentState(eCursorState state, int remote);
    void SetVisible(int visible, int remote);
    void SetIsLinkedWithInput(int linked);

    zu_tvector2 GetPosition(int remote);
    eCursorState GetCurrentState(int remote);
    int IsStateLinkedWithInput();

    // Fields, each per remote.
    zu_string m_aSpriteNames[kNbRemotes][kNbStates];
    zu_tvector2 m_vPosition[kNbRemotes];
    zu_tvector2 m_vSize[kNbRemotes];
    zu_tvector2 m_vHotSpot[kNbRemotes];
    int m_aColor[kNbRemotes][4];  // red, green, blue, alpha
    zu_tvector2 m_vRangeMin[kNbRemotes];
    zu_tvector2 m_vRangeMax[kNbRemotes];
    int m_aState[kNbRemotes];     // eCursorState
    int m_aVisible[kNbRemotes];
    float m_aPulseSpeed[kNbRemotes];
    float m_aPulsePhase[kNbRemotes];
    int m_aPulseWhenSelected[kNbRemotes];
    int m_aCenteredHotSpot[kNbRemotes];
    int m_aHoldPosition[kNbRemotes];
    int m_iLinkedWithInput;

    // Four cursor sizes; entry 0 is the default size.
    static zu_tvector2 s_vDimensions[4];
};

// Puts WGCursor::s_vDimensions back to its program-start value.
void WGCursor_ResetStatics();
