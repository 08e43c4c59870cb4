/*
 * Polls the remotes' driver data and turns it into per-remote records that the state getters read
 * back. Update advances the buttons first, then maps the pointers, then averages or integrates the
 * acceleration. Button states build on the value left by the previous call, so a second Update in
 * one frame would turn a fresh press into a held one. Sample reads go through a channel selection
 * shared with the driver, and the MotionPlus ring is shared by the remotes.
 */
#include "WGInput.h"

#include <cmath>

#include "zu_driver.h"
#include "zu_driveroption.h"
#include "zu_joystick.h"
#include "zu_math.h"
#include "zu_sys.h"

namespace {

// Engine joystick button of each id 82 to 90 (91 to 94 read the stick).
constexpr int kWGInputJoyButtons[9] = {0, 1, 5, 4, 6, 2, 3, 7, 8};

// The pointer and acceleration records of a remote outside 0 to 3.
const float kWGInputIdle[WGInput::ACC_COUNT] = {};

bool WGInputValidRemote(int remote) { return remote >= 0 && remote < WGInput::kNbRemotes; }

// The channel's sample array and this frame's sample count (option 40, read
// with the channel in external variable 0). The count is kept within the
// driver's sample buffer.
const zu_tremotesample* WGInputSamples(int remote, int* count)
{
    // The selection must come before both reads below, which take the channel from it.
    zu_sys::extsetvarint(0, remote);
    auto* samples = static_cast<const zu_tremotesample*>(zu_driver::extgetvoid(ZU_OPTION_REMOTESAMPLES));
    if (count) {
        int n = samples ? zu_driver::extgetint(ZU_OPTION_REMOTESAMPLES) : 0;
        if (n < 0) n = 0;
        if (n > ZU_REMOTE_SAMPLES) n = ZU_REMOTE_SAMPLES;
        *count = n;
    }
    return samples;
}

// A pointer coordinate of the remote (-1 to 1 across the screen) in the GUI
// space (0 to 256). The remote reports aims a little past the screen's edges
// when it points beside it: those, and a value that is no number, are kept
// at the edge, so the pointer and every cursor stay on the screen.
float WGInputGuiCoordinate(float v)
{
    const float g = (v + 1.0f) * 128.0f;
    // The negated test is deliberate: a comparison with NaN is false, so NaN lands on 0 here. An
    // aim of 0 gives 128, and 1.2 gives 281.6, held at 256.
    if (!(g >= 0.0f)) return 0.0f;
    return g > 256.0f ? 256.0f : g;
}

float WGInputLength(const float* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

}  // namespace

// Pressed and released last one call each. From idle, the inputs down, down, up, up give 1, 2, 3,
// 0; a one-frame tap gives 1, 3, 0 and skips held. An unknown state is treated as idle.
int WGInput_NextButtonState(int state, int down)
{
    switch (state) {
        case WGInput::BUTTON_IDLE: return down ? WGInput::BUTTON_PRESSED : WGInput::BUTTON_IDLE;
        case WGInput::BUTTON_PRESSED: return down ? WGInput::BUTTON_HELD : WGInput::BUTTON_RELEASED;
        case WGInput::BUTTON_HELD: return down ? WGInput::BUTTON_HELD : WGInput::BUTTON_RELEASED;
        case WGInput::BUTTON_RELEASED: return down ? WGInput::BUTTON_PRESSED : WGInput::BUTTON_IDLE;
        default: return down ? WGInput::BUTTON_PRESSED : WGInput::BUTTON_IDLE;
    }
}

WGInput::sInputState::sInputState()
{
    for (int& s : m_aButtonStates) s = 0;
    for (float& v : m_aPointerState) v = 0.0f;
    for (float& v : m_aAccState) v = 0.0f;
    m_iMotionPlus = 0;
    m_aNunchukStick[0] = m_aNunchukStick[1] = 0.0f;
    // The remote library's settings of every channel: acceleration play
    // mode 1 and a pointer play radius of 0.05 at full sensitivity.
    for (int channel = 0; channel < kNbRemotes; ++channel) {
        // This runs for every record built, so creating one sInputState also sets all four
        // channels in the driver.
        zu_driver_remotesetaccplaymode(channel, 1);
        zu_driver_remotesetposparam(channel, 0.05f, 1.0f);
    }
}

WGInput::WGInput() : m_aMotionPlusRing{}, m_iRingWrite(0), m_iRingCount(0) {}

WGInput::~WGInput() {}

int WGInput::Update()
{
    UpdateButtons();
    for (int k = 0; k < kNbRemotes; ++k) {
        const zu_tremotesample* samples = WGInputSamples(k, nullptr);
        // Without samples the pointer keeps its last position.
        if (!samples) continue;
        const zu_tremotesample& s = samples[0];
        float* p = m_aInputStates[k].m_aPointerState;
        p[0] = WGInputGuiCoordinate(s.posX);
        p[1] = WGInputGuiCoordinate(s.posY);
        // Motion is scaled like the position but not clamped; no motion reads as 128.
        p[2] = (s.moveX + 1.0f) * 128.0f;
        p[3] = (s.moveY + 1.0f) * 128.0f;
    }
    UpdateAcceleration();
    return 1;
}

int WGInput::UpdateButtons()
{
    for (int k = 0; k < kNbRemotes; ++k) {
        sInputState& st = m_aInputStates[k];
        for (int b = 0; b < 9; ++b) {
            const int joy = zu_joystick::getbutton(k, kWGInputJoyButtons[b]);
            st.m_aButtonStates[b] = WGInput_NextButtonState(st.m_aButtonStates[b], joy == 1 || joy == 2);
        }
        const int dy = zu_joystick::getdeltay(k, 0);
        const int dx = zu_joystick::getdeltax(k, 0);
        // A direction counts as down at full deflection alone, so -254 is up. The axes are tested
        // apart, and a diagonal can hold two directions at once.
        st.m_aButtonStates[WII_BUTTON_UP - kFirstButton] =
            WGInput_NextButtonState(st.m_aButtonStates[WII_BUTTON_UP - kFirstButton], dy == -255);
        st.m_aButtonStates[WII_BUTTON_DOWN - kFirstButton] =
            WGInput_NextButtonState(st.m_aButtonStates[WII_BUTTON_DOWN - kFirstButton], dy == 255);
        st.m_aButtonStates[WII_BUTTON_LEFT - kFirstButton] =
            WGInput_NextButtonState(st.m_aButtonStates[WII_BUTTON_LEFT - kFirstButton], dx == -255);
        st.m_aButtonStates[WII_BUTTON_RIGHT - kFirstButton] =
            WGInput_NextButtonState(st.m_aButtonStates[WII_BUTTON_RIGHT - kFirstButton], dx == 255);
        st.m_aNunchukStick[0] = float(zu_joystick::getdeltax(k, 2));
        st.m_aNunchukStick[1] = float(zu_joystick::getdeltay(k, 2));
    }
    return 1;
}

int WGInput::UpdateAcceleration()
{
    for (int k = 0; k < kNbRemotes; ++k) {
        sInputState& st = m_aInputStates[k];
        if (st.m_iMotionPlus == 1 && !UpdateMotionPlus(k)) return 0;
        int count = 0;
        const zu_tremotesample* samples = WGInputSamples(k, &count);
        // Skipping an empty frame avoids a division by zero and leaves the previous means in
        // place.
        if (!samples || count <= 0) continue;
        float value = 0.0f;
        float vertical = 0.0f;
        for (int i = 0; i < count; ++i) {
            value += samples[i].accValue;
            vertical += samples[i].accY + 0.981f * samples[i].accVertical;
        }
        st.m_aAccState[ACC_MEANVALUE] = value / float(count);
        st.m_aAccState[ACC_MEANVERTICAL] = vertical / float(count);
    }
    return 1;
}

// Adds the frame's good samples to the ring, filters the ring into one acceleration, then
// integrates that into velocity and displacement. The steps build on each other in this order.
int WGInput::UpdateMotionPlus(int remote)
{
    float* acc = m_aInputStates[remote].m_aAccState;
    // The still time is kept in seconds, so a timer value of 20 becomes 0.02.
    const float dt = 0.001f * float(zu_sys::gettimer());
    int count = 0;
    const zu_tremotesample* samples = WGInputSamples(remote, &count);
    for (int i = 0; samples && i < count; ++i) {
        const zu_tremotesample& s = samples[i];
        if (s.err != 0) continue;
        zu_matrix3 m(s.mplsDir[0][0], s.mplsDir[0][1], s.mplsDir[0][2], s.mplsDir[1][0], s.mplsDir[1][1],
                     s.mplsDir[1][2], s.mplsDir[2][0], s.mplsDir[2][1], s.mplsDir[2][2]);
        float tx = 0.0f, ty = 0.0f, tz = 0.0f;
        zu_math::matrixtransform3d(m.getmatrix(), s.mplsAccX, s.mplsAccY, s.mplsAccZ, &tx, &ty, &tz);
        float* v = m_aMotionPlusRing[m_iRingWrite];
        // The vector is first turned by the sample's own direction matrix, then its axes are
        // reordered and two of them negated.
        v[0] = -tz;
        v[1] = ty + 0.981f;
        v[2] = -tx;
        // The index names the next slot to write, which holds the oldest vector once the ring is
        // full.
        m_iRingWrite = (m_iRingWrite + 1) % kRingSize;
        if (m_iRingCount < kRingSize) ++m_iRingCount;
    }
    float* a = acc + ACC_FILTERED;
    a[0] = a[1] = a[2] = 0.0f;
    // Until 20 vectors are stored the filtered acceleration stays zero.
    if (m_iRingCount >= kRingSize) {
        for (int j = 0; j < kRingSize; ++j) {
            // Walks from newest to oldest. Adding 40 keeps the dividend positive, since % keeps
            // the sign in C++: with the write index at 0, j = 0 reads slot 19 and j = 19 reads
            // slot 0.
            const float* v = m_aMotionPlusRing[(m_iRingWrite - 1 - j + 2 * kRingSize) % kRingSize];
            // Weights fall from 0.1 for the newest to 0.005 for the oldest and add up to 1.05, so
            // a constant input comes out slightly larger.
            const float w = 0.1f - 0.005f * float(j);
            a[0] += v[0] * w;
            a[1] += v[1] * w;
            a[2] += v[2] * w;
        }
    }
    float len = WGInputLength(a);
    // Small accelerations are cut to zero so that noise does not build up in the velocity.
    if (len < 0.3f) {
        a[0] = a[1] = a[2] = 0.0f;
    } else if (len > 3.0f) {
        a[0] /= len;
        a[1] /= len;
        a[2] /= len;
    }
    float* vel = acc + ACC_VELOCITY;
    for (int i = 0; i < 3; ++i) vel[i] += a[i] * dt;
    // After the cut above, this is true just for a zeroed vector.
    if (WGInputLength(a) < 0.1f) acc[ACC_STILLTIME] += dt;
    else acc[ACC_STILLTIME] = 0.0f;
    // Ending the velocity after a short rest stops the displacement from drifting on. With dt 0.04
    // this happens on the third still frame, at 0.12.
    if (acc[ACC_STILLTIME] > 0.1f) vel[0] = vel[1] = vel[2] = 0.0f;
    float* disp = acc + ACC_DISPLACEMENT;
    const float vlen = WGInputLength(vel);
    // The velocity's effect is limited to length 1 here, while the stored velocity keeps its size.
    if (vlen > 1.0f) {
        for (int i = 0; i < 3; ++i) disp[i] += vel[i] / vlen * 15.0f * dt;
    } else {
        for (int i = 0; i < 3; ++i) disp[i] += vel[i] * 15.0f * dt + a[i] * dt * dt * 0.5f;
    }
    const float dlen = WGInputLength(disp);
    // The displacement never leaves the unit sphere: past it, the direction is kept and the length
    // becomes 1.
    if (dlen > 1.0f) {
        for (int i = 0; i < 3; ++i) disp[i] /= dlen;
    }
    return 1;
}

int WGInput::GetButtonState(int id) { return GetButtonState(0, id); }

int WGInput::GetButtonState(int remote, int id)
{
    if (!WGInputValidRemote(remote) || id < kFirstButton || id >= kFirstButton + kNbButtons) return BUTTON_IDLE;
    return m_aInputStates[remote].m_aButtonStates[id - kFirstButton];
}

// The result points into the live record, so its values change with the next Update.
const float* WGInput::GetPointerState(int remote)
{
    return WGInputValidRemote(remote) ? m_aInputStates[remote].m_aPointerState : kWGInputIdle;
}

const float* WGInput::GetAccState(int remote)
{
    return WGInputValidRemote(remote) ? m_aInputStates[remote].m_aAccState : kWGInputIdle;
}

int WGInput::IsMoving(int remote) { return GetAccState(remote)[ACC_MEANVALUE] > 1.05f ? 1 : 0; }

int WGInput::IsWiimoteConnected(int remote)
{
    if (!WGInputValidRemote(remote)) return 0;
    const zu_tremotesample* samples = WGInputSamples(remote, nullptr);
    if (!samples) return 0;
    // Codes -1 and -3 mean not connected; other errors still count as connected. This asks the
    // driver directly and does not depend on Update.
    const int8_t err = samples[0].err;
    return err == -1 || err == -3 ? 0 : 1;
}

void WGInput_ResetStatics() {}
