// The remotes as the framework and the game read them.
//
// Each frame Update turns the driver's remote data of the four channels into
// a four-state machine per button (idle, pressed, held, released), the
// pointer mapped onto the GUI space (0 to 256 on each axis; an aim past the
// screen's edge is held at the edge) and two acceleration means of the
// frame's samples that the workout's motion scoring compares with the
// coach's movement. A remote with its MotionPlus flag set
// also integrates the MotionPlus acceleration into a filtered acceleration, a
// velocity and a displacement.
//
// A button is down while its engine joystick state is pressed or held (the
// driver's own released state counts as up), so the states here follow the
// joystick's frame by frame, except that a press right after a release is
// pressed again (3 then 1).
//
// Remotes are 0 to 3 and button ids 82 to 94 (eButtons). A remote or an id
// outside those ranges reads as idle: states 0, the pointer and acceleration
// records of a channel with nothing in it, never memory outside the records.
//
// The sample count the driver gives is kept within its sample buffer
// (ZU_REMOTE_SAMPLES samples).
//
// Single instance: zu_singleton<WGInput>.
#pragma once
#include <cstdint>

#include "WGAlloc.h"

class WGInput : public WGAlloc {
public:
    // Button ids and the engine joystick input each reads (UpdateButtons).
    enum eButtons {
        WII_BUTTON_A = 82,      // joystick button 0
        WII_BUTTON_B = 83,      // joystick button 1
        WII_BUTTON_MINUS = 84,  // joystick button 5
        WII_BUTTON_PLUS = 85,   // joystick button 4 (pause)
        WII_BUTTON_HOME = 86,   // joystick button 6
        WII_BUTTON_1 = 87,      // joystick button 2
        WII_BUTTON_2 = 88,      // joystick button 3
        WII_BUTTON_C = 89,      // joystick button 7 (Nunchuk)
        WII_BUTTON_Z = 90,      // joystick button 8 (Nunchuk)
        WII_BUTTON_UP = 91,     // stick 0 vertical delta -255
        WII_BUTTON_DOWN = 92,   // stick 0 vertical delta +255
        WII_BUTTON_LEFT = 93,   // stick 0 horizontal delta -255
        WII_BUTTON_RIGHT = 94,  // stick 0 horizontal delta +255
    };
    static constexpr int kFirstButton = WII_BUTTON_A;
    static constexpr int kNbButtons = 13;
    static constexpr int kNbRemotes = 4;

    // Button states.
    enum eButtonState {
        BUTTON_IDLE = 0,
        BUTTON_PRESSED = 1,   // down this frame, up the frame before
        BUTTON_HELD = 2,
        BUTTON_RELEASED = 3,  // up this frame, down the frame before
    };

    // Acceleration state elements.
    enum eAccState {
        ACC_FILTERED = 0,      // 0 to 2: filtered MotionPlus acceleration
        ACC_VELOCITY = 3,      // 3 to 5
        ACC_DISPLACEMENT = 6,  // 6 to 8
        ACC_STILLTIME = 9,     // seconds the acceleration stayed small
        ACC_MEANVALUE = 10,    // mean acceleration magnitude of the frame's samples
        ACC_MEANVERTICAL = 11, // mean of (acc y + 0.981 x vertical x) of the frame's samples
        ACC_COUNT = 12,
    };

    static constexpr int kRingSize = 20;

    // One remote's record.
    struct sInputState {
        int m_aButtonStates[kNbButtons];  // ids 82 to 94
        float m_aPointerState[4];         // pointer x, y, motion x, y, each (v + 1) x 128
        float m_aAccState[ACC_COUNT];
        int m_iMotionPlus;                // 1: the MotionPlus integration runs
        float m_aNunchukStick[2];         // stick 2 deltas

        sInputState();
    };

    WGInput();
    ~WGInput();

    // Buttons, pointers, then acceleration; once per frame after the
    // driver's flush. Returns 1.
    int Update();
    int UpdateButtons();
    // 0 when a MotionPlus integration fails, else 1.
    int UpdateAcceleration();

    int GetButtonState(int id);
    int GetButtonState(int remote, int id);
    const float* GetPointerState(int remote);
    const float* GetAccState(int remote);
    int IsMoving(int remote);
    int IsWiimoteConnected(int remote);

    sInputState m_aInputStates[kNbRemotes];
    float m_aMotionPlusRing[kRingSize][3];  // newest MotionPlus vectors, shared by all remotes
    int m_iRingWrite;
    int m_iRingCount;                       // at most kRingSize

private:
    int UpdateMotionPlus(int remote);
};

// The next button state from the state and whether the button is down.
int WGInput_NextButtonState(int state, int down);

// WGInput keeps no globals or class statics; kept for the framework's reset.
void WGInput_ResetStatics();
