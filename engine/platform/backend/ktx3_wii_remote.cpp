// The console back end's remotes: the remote step of every presented frame,
// the connection check of a channel with its modal error pause, the input
// step without a frame, the keyboard switch and MotionPlus calibration.
//
// Decisions:
// - The input step without a frame (zu_driver_readinput) reads the remotes
//   too, as a frame does: loops that wait for a press without presenting
//   frames (the pointer's modal display) would otherwise wait for ever.
// - The error pause counts its rounds on the host's modal-loop watchdog: a
//   headless run whose remote never comes back ends through the halt hook.
// - The samples handed over (option 40) are the port's records
//   (zu_tremotesample), the host's samples byte for byte: the layouts are the
//   same, field by field, so a reader of option 40's memory sees what the
//   host gave.
// - A channel outside 0 to 3 given to the connection check answers 0 (a
//   fault not shown) and reads nothing.
#include <bit>
#include <cstddef>
#include <cstring>

#include "host/host_keyboard.h"
#include "host/host_remote.h"
#include "host/host_timeline.h"
#include "ktx3_wii.h"
#include "zu_driveroption.h"
#include "zu_dsp.h"
#include "zu_joystick.h"
#include "zu_keyboard.h"
#include "zu_mem.h"
#include "zu_mouse.h"
#include "zu_numeric.h"
#include "zu_screen.h"
#include "zu_sound.h"
#include "zu_sys.h"

namespace {

// A transient fault or a missing Nunchuk is shown once it has lasted this long.
constexpr int32_t kFaultShownMs = 2000;
// A sample's error: the probe's result, or the missing Nunchuk of the check.
constexpr int8_t kErrorNoController = host::kProbeNoController;
constexpr int8_t kErrorBusy = host::kProbeBusy;
constexpr int8_t kErrorTransfer = host::kProbeTransfer;
constexpr int8_t kErrorInvalid = host::kProbeInvalid;
constexpr int8_t kErrorCorrupted = host::kProbeCorrupted;
constexpr int8_t kErrorNoNunchuk = -16;
constexpr uint8_t kNoNunchukType = host::kDeviceNone;
// Pointer smoothing: a move shorter than this is blended a quarter new,
// three quarters old.
constexpr int32_t kSmoothingReach = 64;
constexpr int32_t kMotionPlusMode = 4;

// Remote buttons and the joystick buttons 0 to 8 they become.
constexpr uint32_t kButtonMap[9] = {
    host::kButtonA,     host::kButtonB,    host::kButtonOne, host::kButtonTwo, host::kButtonPlus,
    host::kButtonMinus, host::kButtonHome, host::kButtonC,   host::kButtonZ,
};

zu_tcppdriverglobal& wii_remote_g() { return ptr_tcppdriverglobal; }

static_assert(ZU_REMOTE_SAMPLES == host::kRemoteQueue);
#define ZU_SAMEFIELD(f) offsetof(zu_tremotesample, f) == offsetof(host::RemoteSample, f)
static_assert(sizeof(zu_tremotesample) == sizeof(host::RemoteSample) && ZU_SAMEFIELD(hold) &&
              ZU_SAMEFIELD(trigger) && ZU_SAMEFIELD(release) && ZU_SAMEFIELD(accX) && ZU_SAMEFIELD(accY) &&
              ZU_SAMEFIELD(accZ) && ZU_SAMEFIELD(accValue) && ZU_SAMEFIELD(posX) && ZU_SAMEFIELD(posY) &&
              ZU_SAMEFIELD(moveX) && ZU_SAMEFIELD(moveY) && ZU_SAMEFIELD(devType) && ZU_SAMEFIELD(err) &&
              ZU_SAMEFIELD(stickX) && ZU_SAMEFIELD(stickY) && ZU_SAMEFIELD(nunAccX) && ZU_SAMEFIELD(nunAccY) &&
              ZU_SAMEFIELD(nunAccZ) && ZU_SAMEFIELD(mplsDir) && ZU_SAMEFIELD(mplsAccX) && ZU_SAMEFIELD(mplsAccY) &&
              ZU_SAMEFIELD(mplsAccZ) && ZU_SAMEFIELD(accVertical));
#undef ZU_SAMEFIELD

// The change of an acceleration since the last frame as a stick value.
int32_t accelstick(float now, float before) { return zu_ftoi(127.5f * (now - before)); }

// The change of a 3-axis acceleration into a stick, x and y crossed; the
// acceleration is kept for the next frame.
void accelsticks(int32_t ch, int32_t stick, float x, float y, float z, float* previous)
{
    zu_joystick_setdeltax(ch, stick, accelstick(y, previous[1]));
    zu_joystick_setdeltay(ch, stick, accelstick(x, previous[0]));
    zu_joystick_setdeltaz(ch, stick, accelstick(z, previous[2]));
    previous[0] = x;
    previous[1] = y;
    previous[2] = z;
}

// The pointer's aim (-1..1) on a screen axis of size pixels, smoothed
// against the current position.
int32_t pointeraxis(float aim, int32_t size, int32_t current)
{
    const float half = float(size) * 0.5f;
    int32_t next = zu_ftoi(float(zu_ftoi(aim * float(size) * 0.5f)) + half);
    const int64_t move = int64_t(next) - int64_t(current);
    if (move > -kSmoothingReach && move < kSmoothingReach)
        next = int32_t((int64_t(next) * 64 + int64_t(current) * 192) >> 8);
    return next;
}

// Button life cycle: held from up gives pressed, else held; let go from
// pressed or held gives released, else up.
int32_t buttonstate(bool held, int32_t state)
{
    if (held) return state == ZU_JOYSTICK_UP ? ZU_JOYSTICK_PRESSED : ZU_JOYSTICK_HELD;
    return (state == ZU_JOYSTICK_PRESSED || state == ZU_JOYSTICK_HELD) ? ZU_JOYSTICK_RELEASED : ZU_JOYSTICK_UP;
}

// The modal pause while channel ch has a fault: sounds paused, rumble off,
// the check run again until it passes.
void errorpause(int32_t ch, zu_tremotesample* buffer)
{
    zu_tcppdriverglobal& d = wii_remote_g();
    int32_t saved[ZU_SOUND_VOICES];
    zu_cppdriver::pausesounds(saved);
    host::ModalWatchdog watchdog("remote error pause");
    while (zu_driver_checkpaderror(ch, buffer) < 0) watchdog.round();
    zu_cppdriver::resumesounds(saved);
    if (d.errornesting == 0 && d.disccleared) d.disccleared();
}

// One channel's remote state into its joystick and pointer devices.
void channelstep(int32_t ch, const zu_tremotesample& s)
{
    zu_tcppdriverglobal& d = wii_remote_g();
    // Stick 0: the D-pad.
    const int32_t dx = (s.hold & host::kButtonLeft) ? -ZU_JOYSTICK_RANGE : (s.hold & host::kButtonRight) ? ZU_JOYSTICK_RANGE : 0;
    const int32_t dy = (s.hold & host::kButtonUp) ? -ZU_JOYSTICK_RANGE : (s.hold & host::kButtonDown) ? ZU_JOYSTICK_RANGE : 0;
    zu_joystick_setdeltax(ch, 0, dx);
    zu_joystick_setdeltay(ch, 0, dy);
    // Its z: the host wheel's turn since the last step (the pointer's wheel),
    // set back to 0 by the step after one; left alone otherwise.
    const int32_t wheel = host::wheelTake(ch);
    if (wheel != 0 || d.wheelset[ch]) zu_joystick_setdeltaz(ch, 0, wheel);
    d.wheelset[ch] = wheel != 0;
    // Stick 1: the change of the remote's acceleration.
    accelsticks(ch, 1, s.accX, s.accY, s.accZ, d.previousacc[ch][0]);
    // Sticks 2 and 3: the Nunchuk's stick and the change of its acceleration.
    float* nun = d.previousacc[ch][1];
    if (s.devType == host::kDeviceNunchuk) {
        zu_joystick_setdeltax(ch, 2, zu_ftoi(255.0f * s.stickX));
        zu_joystick_setdeltay(ch, 2, zu_ftoi(255.0f * -s.stickY));
        accelsticks(ch, 3, s.nunAccX, s.nunAccY, s.nunAccZ, nun);
    } else {
        zu_joystick_setdeltax(ch, 2, 0);
        zu_joystick_setdeltay(ch, 2, 0);
        zu_joystick_setdeltax(ch, 3, 0);
        zu_joystick_setdeltay(ch, 3, 0);
        zu_joystick_setdeltaz(ch, 3, 0);
        nun[0] = nun[1] = nun[2] = 0.0f;
    }
    // The pointer, smoothed, then clamped to the clip box by the stores.
    const int32_t px = zu_mouse_getposx(ch), py = zu_mouse_getposy(ch);
    const int32_t nx = pointeraxis(s.posX, zu_screen_getsizex(), px);
    const int32_t ny = pointeraxis(s.posY, zu_screen_getsizey(), py);
    zu_mouse_setdeltax(ch, zu_wrapsub(nx, px));
    zu_mouse_setdeltay(ch, zu_wrapsub(ny, py));
    zu_mouse_setposx(ch, nx);
    zu_mouse_setposy(ch, ny);
    // Buttons 0 to 8.
    for (int32_t b = 0; b < 9; ++b)
        zu_joystick_setbutton(ch, b, buttonstate((s.hold & kButtonMap[b]) != 0, zu_joystick_getbutton(ch, b)));
}

// The host keyboard's held keys into the key state table (state 1 held, 0
// let go), only when the held set has changed since the last copy: values
// the engine writes into the table stay until then.
void heldkeys()
{
    zu_tcppdriverglobal& d = wii_remote_g();
    const uint64_t changes = host::keyboardHeldChanges();
    if (changes == d.heldkeychanges) return;
    d.heldkeychanges = changes;
    for (int32_t k = 0; k < ZU_KEYBOARD_KEYS; ++k) zu_keyboard_setkey(k, host::keyboardHeld(k));
}

}  // namespace

int32_t zu_driver_checkpaderror(int32_t ch, zu_tremotesample* buffer)
{
    if (ch < 0 || ch >= ZU_REMOTE_CHANNELS || !buffer) return 0;
    zu_tcppdriverglobal& d = wii_remote_g();
    host::RemoteSample read[ZU_REMOTE_SAMPLES];
    const int32_t n = host::remoteRead(ch, read, ZU_REMOTE_SAMPLES);
    if (n > 0) {
        d.samplecount[ch] = n;
        for (int32_t i = 0; i < n; ++i) buffer[i] = std::bit_cast<zu_tremotesample>(read[i]);
    } else {
        d.samplecount[ch] = 0;
    }
    uint32_t type = 0;
    const int32_t probe = host::remoteProbe(ch, &type);
    zu_tremotesample& s = buffer[0];
    s.err = static_cast<int8_t>(probe);
    s.devType = static_cast<uint8_t>(type);
    if (probe == 0 && n <= 0) s.err = kErrorTransfer;
    switch (d.simulatederror) {
        case 5: s.err = kErrorNoController; break;
        case 6: s.err = kErrorTransfer; break;
        case 7: s.err = kErrorInvalid; break;
        case 8: s.err = kErrorCorrupted; break;
        case 9: s.devType = kNoNunchukType; break;
        default: break;
    }
    const int32_t ms = zu_driver_gettimer();
    // Transient faults stand only once they have lasted.
    if (s.err == kErrorTransfer || s.err == kErrorBusy || s.err == kErrorNoController) {
        d.faultms[ch] = zu_wrapadd(d.faultms[ch], ms);
        if (d.faultms[ch] >= kFaultShownMs) {
            d.faultms[ch] = kFaultShownMs;
            d.nunchukms[ch] = 0;
        } else {
            s.err = 0;
        }
    } else {
        d.faultms[ch] = 0;
    }
    if (s.devType != host::kDeviceNunchuk) s.devType = kNoNunchukType;
    if (s.err == 0 && s.devType != host::kDeviceNunchuk && d.homemenustate == 0 && d.discerrorguard == 0 &&
        ch < d.nunchukremotes)
        s.err = kErrorNoNunchuk;
    if (s.err == kErrorNoNunchuk) {
        d.nunchukms[ch] = zu_wrapadd(d.nunchukms[ch], ms);
        if (d.nunchukms[ch] >= kFaultShownMs) d.nunchukms[ch] = kFaultShownMs;
        else s.err = 0;
    } else {
        d.nunchukms[ch] = 0;
    }
    // Mode 1: a check runs further up; 2: another platform screen is up.
    const int32_t mode = d.errornesting ? 1 : (d.homemenustate != 0 || d.discerrorguard != 0) ? 2 : 0;
    d.errornesting = 1;
    int32_t result;
    if (s.err == 0 || ch >= d.reportedremotes) {
        result = 1;
    } else if (mode == 0) {
        if (d.remoteerror) d.remoteerror(s.err);
        result = -1;
    } else {
        result = 0;
    }
    d.errornesting = mode == 1 ? 1 : 0;
    return result;
}

void zu_cppdriver::readjoystick()
{
    zu_tcppdriverglobal& d = wii_remote_g();
    if (d.flags & flagRemotesOff) return;
    if (d.inputhook) {
        d.inputhook();
        return;
    }
    for (int32_t ch = 0; ch < ZU_REMOTE_CHANNELS; ++ch) {
        if ((d.flags & flagActiveRemotesOnly) && ch >= d.activeremotes) {
            for (int32_t rest = ch; rest < ZU_REMOTE_CHANNELS; ++rest)
                zu_dsp_fill(d.samples[rest], 0, int32_t(sizeof d.samples[rest]));
            break;
        }
        zu_tremotesample* buffer = d.samples[ch];
        if (zu_driver_checkpaderror(ch, buffer) < 0) errorpause(ch, buffer);
        const zu_tremotesample sample = buffer[0];
        channelstep(ch, sample);
        if (sample.trigger & host::kButtonHome) zu_driver_homemenu();
    }
    heldkeys();
}

void zu_cppdriver::pointerstep()
{
    for (int32_t p = 0; p < ZU_MOUSE_DEVICES; ++p) {
        zu_mouse_setleftbutton(p, 0);
        zu_mouse_setrightbutton(p, 0);
        zu_mouse_setmiddlebutton(p, 0);
    }
    if (!wii_remote_g().keyboard) zu_mouse_deviceemulation();
}

void zu_cppdriver::readinput()
{
    updatetimer();
    readjoystick();
    pointerstep();
}

void zu_cppdriver::stoprumble()
{
    for (int32_t ch = 0; ch < ZU_REMOTE_CHANNELS; ++ch) extsetint(ZU_OPTION_RUMBLEOFF, ch);
}

void zu_cppdriver::installkeyboard()
{
    zu_keyboard_cleartable();
    wii_remote_g().keyboard = 1;
}

void zu_cppdriver::uninstallkeyboard()
{
    wii_remote_g().keyboard = 0;
    while (zu_driver_inkey() != 0) {
    }
}

void zu_cppdriver::allocmotionpluswork()
{
    zu_tcppdriverglobal& d = wii_remote_g();
    if (d.motionpluswork) return;
    d.motionpluswork = zu_mem_allocdebug(host::remoteMotionPlusWorkSize(), "ktx3_wii", __LINE__);
    host::remoteSetMotionPlusWork(d.motionpluswork);
}

void zu_cppdriver::calibratemotionplus(int32_t step)
{
    const int32_t ch = zu_sys_extgetvarint(0);
    allocmotionpluswork();
    if (ch < 0 || ch >= ZU_REMOTE_CHANNELS) return;
    switch (step) {
        case 0: host::remoteStartCalibration(ch); break;
        case 1: zu_sys_extsetvarint(0, host::remoteWorkCalibration(ch) == 0.0f ? 1 : 0); break;
        case 2: host::remoteStopCalibration(ch); break;
        default: break;
    }
}

void zu_cppdriver::setmotionplusmask(int32_t mask)
{
    zu_tcppdriverglobal& d = wii_remote_g();
    allocmotionpluswork();
    if (mask == d.motionplusmask) return;
    d.motionplusmask = mask;
    for (int32_t ch = 0; ch < ZU_REMOTE_CHANNELS; ++ch) {
        if (mask & (1 << ch)) host::remoteEnableMotionPlus(ch, kMotionPlusMode);
        else host::remoteDisableMotionPlus(ch);
    }
}

void zu_cppdriver::setpointermask(int32_t mask)
{
    zu_tcppdriverglobal& d = wii_remote_g();
    if (mask == d.pointermask) return;
    d.pointermask = mask;
    for (int32_t ch = 0; ch < ZU_REMOTE_CHANNELS; ++ch) host::remoteEnablePointer(ch, (mask & (1 << ch)) != 0);
}

int32_t zu_cppdriver::motionplusstatus()
{
    const int32_t ch = zu_sys_extgetvarint(0);
    if (ch < 0 || ch >= ZU_REMOTE_CHANNELS) return 0;
    if (uint8_t(host::remoteMotionPlusStatus(ch)) != kMotionPlusMode) return -1;
    return (wii_remote_g().motionplusmask & (1 << ch)) ? 1 : 0;
}
