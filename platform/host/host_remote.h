// Host remotes: the console's four controller channels.
//
// Each channel is a remote with buttons, a pointer (its aim on the screen, -1
// to 1 on each axis, 0 at the centre), an accelerometer (in g, gravity
// included), a rumble motor and a pointer camera, and optionally an
// attachment (a Nunchuk with its stick and its own accelerometer, or another
// device) and a MotionPlus. At program start channel 0 is connected with
// nothing attached and channels 1 to 3 are not connected; a remote at rest
// aims at the centre and reads (0, -1, 0).
//
// Samples. While the remote service is up (remoteInit in host_system.h) the
// channels are sampled together at the configured rate (remote-rate, 200 per
// second by default): the first sample is taken when the service is first
// seen up, then one per period of the clock. A channel that is connected and
// whose probe answers 0 queues its samples, keeping the newest 16; a read
// hands them over, newest first, and empties the queue. After a long stall
// only the last 16 sample times are taken. Button masks carry the driver's
// bit values (RemoteButton). The pressed and released masks of a sample give
// the change against the sample before it, except in the newest sample of a
// read, where they give the change against the newest sample of the
// previous read: a reader that looks at the newest sample only still sees
// every press that lasts until the read.
//
// Input clock. Every read and probe, and the HOME overlay's step, advance the
// service (inputAdvance): the input timeline's frame- and probe-indexed
// events that are due are applied first, then the samples due are taken, the
// timeline's time-indexed events due at a sample's time being applied just
// before it, then the time-indexed events due now.
//
// Signals. Each accelerometer axis follows a generator that starts when it is
// set (constant, sine, square, ramp), or all three follow a recorded trace;
// the remote's vertical acceleration is a fourth axis of the same kind (a
// constant 1 at program start), which a trace may carry as well; the pointer
// glides in a straight line to a new aim over a given time.
//
// Settings. The remote library's acceleration play mode and pointer play
// parameters of each channel are only recorded (the samples do not change).
//
// Everything out of range (a channel outside 0 to 3) does nothing and
// answers as a channel with no remote.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace host {

constexpr int32_t kRemoteChannels = 4;
constexpr int32_t kRemoteQueue = 16;

// Button bits of the masks.
enum RemoteButton : uint32_t {
    kButtonLeft = 0x0001,
    kButtonRight = 0x0002,
    kButtonDown = 0x0004,
    kButtonUp = 0x0008,
    kButtonPlus = 0x0010,
    kButtonTwo = 0x0100,
    kButtonOne = 0x0200,
    kButtonB = 0x0400,
    kButtonA = 0x0800,
    kButtonMinus = 0x1000,
    kButtonZ = 0x2000,
    kButtonC = 0x4000,
    kButtonHome = 0x8000,
};

// Device types a probe and a sample report.
constexpr uint8_t kDeviceCore = 0;     // a remote alone
constexpr uint8_t kDeviceNunchuk = 1;  // a remote with a Nunchuk
constexpr uint8_t kDeviceOther = 2;    // a remote with another attachment
constexpr uint8_t kDeviceNone = 253;   // nothing answers on the channel

// Probe results.
constexpr int32_t kProbeReady = 0;
constexpr int32_t kProbeNoController = -1;
constexpr int32_t kProbeBusy = -2;
constexpr int32_t kProbeTransfer = -3;
constexpr int32_t kProbeInvalid = -4;
constexpr int32_t kProbeCorrupted = -7;

enum class Attachment { kNone, kNunchuk, kOther };

// One sample of a channel.
struct RemoteSample {
    uint32_t hold;     // buttons held
    uint32_t trigger;  // buttons newly pressed
    uint32_t release;  // buttons newly released
    float accX, accY, accZ;
    float accValue;    // length of the acceleration
    float posX, posY;  // pointer aim, -1 to 1
    float moveX, moveY;  // change of the aim since the sample before
    uint8_t devType;
    int8_t err;        // 0 for every sample taken here
    float stickX, stickY;            // Nunchuk stick, -1 to 1 (0 without one)
    float nunAccX, nunAccY, nunAccZ;  // Nunchuk acceleration (0 without one)
    float mplsDir[3][3];  // MotionPlus direction (identity while on, else 0)
    float mplsAccX, mplsAccY, mplsAccZ;  // MotionPlus acceleration (the remote's while on)
    // Vertical acceleration: the part of gravity seen along the remote's
    // length axis when it is level, 1 with the remote level at rest (its own
    // signal, axis 3, or the fifth column of a trace).
    float accVertical;
};

// An acceleration generator of one axis; times in milliseconds from the
// moment it is set.
struct RemoteSignal {
    enum class Kind { kConstant, kSine, kSquare, kRamp };
    Kind kind = Kind::kConstant;
    float a = 0.0f;  // constant: the value; sine, square: the amplitude; ramp: the start value
    float b = 0.0f;  // sine, square: the period (above 0); ramp: the end value
    float c = 0.0f;  // sine, square: the offset; ramp: the duration (0: at once)
    // The value at ms milliseconds after the start.
    float at(double ms) const;
};

// A recorded acceleration: rows of a time in milliseconds from the start
// (ascending) and x, y, z, and optionally the vertical acceleration (every
// row or none). Before the first row the first applies, after the last the
// last; in between, the last row at or before the time. A trace without the
// vertical leaves the vertical to its own signal.
struct RemoteTrace {
    std::vector<uint32_t> ms;
    std::vector<std::array<float, 3>> values;
    std::vector<float> vertical;  // empty, or one per row
};

struct MotorChange {
    uint32_t ms;  // clock milliseconds of the call
    bool on;
};

// ---- the library side ----

// Advances the service (see Input clock), then hands over up to max queued
// samples of the channel, newest first; the number given.
int32_t remoteRead(int32_t channel, RemoteSample* out, int32_t max);
// Counts the probe, advances the service, then answers the channel's probe
// result and writes its device type (kDeviceNone when not connected).
int32_t remoteProbe(int32_t channel, uint32_t* type);
// The remote on the channel goes away (probe kProbeNoController) until it
// is connected again; its queue is emptied.
void remoteDisconnect(int32_t channel);
// Rumble: the motor of a channel runs while it is on and rumble is enabled.
void remoteEnableMotor(bool on);
void remoteControlMotor(int32_t channel, bool on);
// Pointer camera switch of a channel (on at program start). Only recorded:
// the aim keeps following its signal.
void remoteEnablePointer(int32_t channel, bool on);
// The remote library's settings of a channel, recorded: the acceleration
// play mode and the pointer's play radius and sensitivity.
void remoteSetAccPlayMode(int32_t channel, int32_t mode);
void remoteSetPosParam(int32_t channel, float play, float sensitivity);
// MotionPlus: the work area must be given before a channel can be enabled.
uint32_t remoteMotionPlusWorkSize();
void remoteSetMotionPlusWork(void* work);
void remoteEnableMotionPlus(int32_t channel, int32_t mode);
void remoteDisableMotionPlus(int32_t channel);
// The enabled mode while a MotionPlus is attached and on, else 0.
int32_t remoteMotionPlusStatus(int32_t channel);
// Calibration of a channel's MotionPlus: each work step answers the part
// still to do (1.0 down to 0.0 when done), -1.0 when no calibration runs.
void remoteStartCalibration(int32_t channel);
float remoteWorkCalibration(int32_t channel);
void remoteStopCalibration(int32_t channel);

// Applies due timeline events and takes the samples due (see Input clock).
void inputAdvance();

// ---- test control (the input timeline drives the same calls) ----

void remoteConnect(int32_t channel, Attachment attachment);
void remoteSetAttachment(int32_t channel, Attachment attachment);
void remoteSetMotionPlus(int32_t channel, bool present);
// The probe result of a connected channel (0 ready); samples flow only at 0.
void remoteSetProbe(int32_t channel, int32_t result);
void remoteHold(int32_t channel, uint32_t buttons);
void remoteRelease(int32_t channel, uint32_t buttons);
// Held in the samples up to the channel's next read that gets one of them.
void remotePress(int32_t channel, uint32_t buttons);
// The aim glides to (x, y) in ms milliseconds (0: at once).
void remotePointer(int32_t channel, float x, float y, uint32_t ms);
// Acceleration of the remote (nunchuk false) or of its Nunchuk: one axis
// (0 x, 1 y, 2 z, and for the remote 3 the vertical) follows a generator, or
// all three (and the vertical, when the trace has it) a trace.
constexpr int32_t kAxisVertical = 3;
void remoteSetSignal(int32_t channel, bool nunchuk, int32_t axis, const RemoteSignal& signal);
void remoteSetTrace(int32_t channel, bool nunchuk, std::shared_ptr<const RemoteTrace> trace);
void remoteSetStick(int32_t channel, float x, float y);
// Signal and pointer changes start at the clock's time, or at the given time
// (in ticks) until kChangeNow is given again: the timeline dates each change
// to its event.
constexpr uint64_t kChangeNow = UINT64_MAX;
void remoteChangeAt(uint64_t us);
// Work steps of the next calibrations (1 or more; 3 at program start).
void remoteSetCalibrationSteps(int32_t steps);

// ---- observation ----

bool remoteConnected(int32_t channel);
uint32_t remoteHeld(int32_t channel);
bool remoteMotor(int32_t channel);
bool remoteMotorEnabled();
const std::vector<MotorChange>& remoteMotorHistory(int32_t channel);
bool remotePointerEnabled(int32_t channel);
uint64_t remotePointerSwitches(int32_t channel);  // calls of remoteEnablePointer
int32_t remoteMotionPlusMode(int32_t channel);    // the mode asked for, present or not
uint64_t remoteMotionPlusSwitches(int32_t channel);
void* remoteMotionPlusWork();
uint64_t remoteProbeCount();
uint64_t remoteDisconnectCount(int32_t channel);
// The recorded settings (program start: mode 0, play 0.0, sensitivity 1.0;
// -1 and zeros for a channel outside 0 to 3), and how many times each was set.
int32_t remoteAccPlayMode(int32_t channel);
void remotePosParam(int32_t channel, float* play, float* sensitivity);
uint64_t remoteSettingCalls(int32_t channel);

// Channels back to their program-start state, the sample clock stopped.
void remoteStateReset();

}  // namespace host
