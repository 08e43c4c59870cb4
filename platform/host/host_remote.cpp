/*
 * Simulates four controller channels on a sample clock and answers reads and probes from them. The
 * setters change a channel's buttons, aim and signals without taking a sample. inputAdvance, run
 * by both reads and probes, applies due timeline events and samples the delivering channels into
 * their queues; remoteRead then empties one queue. The state sits in s_remote, with sample and
 * start times in microseconds. Signals and glides are computed from their start times rather than
 * stepped, so a sample taken late still gets the value of its own time.
 */
#include "host/host_remote.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "host/host_clock.h"
#include "host/host_config.h"
#include "host/host_system.h"
#include "host/host_timeline.h"
#include "host/host_video.h"

namespace host {

namespace {

constexpr uint32_t kMotionPlusWorkSize = 8192;
constexpr int32_t kDefaultCalibrationSteps = 3;
constexpr double kPi = 3.14159265358979323846;

// One accelerometer: a generator per axis, or a trace for all three; axis 3
// is the vertical acceleration (the remote's only), which a trace replaces
// only when it carries it.
struct Motion {
    RemoteSignal axis[4];
    uint64_t axisStartUs[4] = {};
    std::shared_ptr<const RemoteTrace> trace;
    uint64_t traceStartUs = 0;

    std::array<float, 4> at(uint64_t us) const
    {
        std::array<float, 4> v{};
        // A sample time before the axis was set counts as 0 ms; the unsigned subtraction would
        // otherwise wrap to a huge time.
        for (int k = 0; k < 4; ++k)
            v[k] = axis[k].at(us > axisStartUs[k] ? double(us - axisStartUs[k]) / 1000.0 : 0.0);
        if (trace && !trace->ms.empty()) {
            const uint64_t ms = us > traceStartUs ? (us - traceStartUs) / kTicksPerMs : 0;
            // Row times are 32-bit, so a longer run is pinned to the largest value instead of
            // wrapping back to an early row.
            const uint32_t key = ms > UINT32_MAX ? UINT32_MAX : uint32_t(ms);
            // Finds the first row later than the time and steps back one. With rows at 0, 10 and
            // 20 ms, a time of 15 finds index 2 and uses row 1, the one at 10 ms.
            auto it = std::upper_bound(trace->ms.begin(), trace->ms.end(), key);
            const size_t i = it == trace->ms.begin() ? 0 : size_t(it - trace->ms.begin()) - 1;
            for (int k = 0; k < 3; ++k) v[k] = trace->values[i][k];
            if (i < trace->vertical.size()) v[3] = trace->vertical[i];
        }
        return v;
    }
};

struct Channel {
    bool connected = false;
    int32_t probe = kProbeNoController;
    Attachment attachment = Attachment::kNone;
    bool motionplus = false;
    uint32_t held = 0;
    // Buttons of a momentary press, added to held in the samples until a read hands over samples
    // after one has carried them.
    uint32_t pressMask = 0;
    bool pressTaken = false;  // a queued sample carries the press
    // Pointer glide from (x0, y0) at t0 to (x1, y1) at t0 + duration.
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    uint64_t glideStartUs = 0;
    uint64_t glideUs = 0;
    Motion acc;
    Motion nunAcc;
    float stickX = 0, stickY = 0;
    // Sampling.
    std::deque<RemoteSample> queue;
    uint32_t lastHeld = 0;      // held in the sample taken last
    uint32_t lastReadHeld = 0;  // held in the newest sample of the last read
    float lastPosX = 0, lastPosY = 0;
    // Motor, camera, MotionPlus.
    bool motor = false;
    std::vector<MotorChange> motorHistory;
    bool pointerOn = true;
    uint64_t pointerSwitches = 0;
    int32_t mplsMode = 0;
    uint64_t mplsSwitches = 0;
    bool calibrating = false;
    int32_t calibrationLeft = 0;
    int32_t calibrationSteps = kDefaultCalibrationSteps;
    uint64_t disconnects = 0;
    // The remote library's settings, recorded.
    int32_t accPlayMode = 0;
    float posPlay = 0.0f;
    float posSensitivity = 1.0f;
    uint64_t settingCalls = 0;

    Channel()
    {
        acc.axis[1].a = -1.0f;  // at rest: gravity along -y
        acc.axis[kAxisVertical].a = 1.0f;  // and level
    }

    std::array<float, 2> aim(uint64_t us) const
    {
        // A zero duration answers the target at once and keeps the division below from seeing 0.
        // For a glide from x 0 to 1 over 200000 us, 50000 us after the start gives f = 0.25 and x
        // = 0.25.
        if (glideUs == 0 || us >= glideStartUs + glideUs) return {x1, y1};
        if (us <= glideStartUs) return {x0, y0};
        const double f = double(us - glideStartUs) / double(glideUs);
        return {float(x0 + (x1 - x0) * f), float(y0 + (y1 - y0) * f)};
    }
};

struct RemoteState {
    Channel channels[kRemoteChannels];
    bool motorEnabled = false;
    void* mplsWork = nullptr;
    uint64_t probes = 0;
    bool sampling = false;   // the sample clock runs (the service was seen up)
    uint64_t nextUs = 0;     // time of the next sample
    int32_t calibrationSteps = kDefaultCalibrationSteps;
    uint64_t changeUs = kChangeNow;  // time of the changes being made

    RemoteState()
    {
        channels[0].connected = true;
        channels[0].probe = kProbeReady;
    }
};
RemoteState s_remote;

std::vector<MotorChange> s_noHistory;

// The start time for a new signal, trace or glide: the event's own time while one is set through
// remoteChangeAt, else the clock.
uint64_t changeTime() { return s_remote.changeUs == kChangeNow ? clockTicks() : s_remote.changeUs; }

bool valid(int32_t channel) { return channel >= 0 && channel < kRemoteChannels; }
Channel* channelAt(int32_t channel) { return valid(channel) ? &s_remote.channels[channel] : nullptr; }

uint8_t deviceType(const Channel& c)
{
    switch (c.attachment) {
        case Attachment::kNunchuk: return kDeviceNunchuk;
        case Attachment::kOther: return kDeviceOther;
        default: return kDeviceCore;
    }
}

RemoteSample takeSample(Channel& c, uint64_t us)
{
    RemoteSample s{};
    s.hold = c.held | c.pressMask;
    if (c.pressMask) c.pressTaken = true;
    // Both masks need the previous lastHeld, so it is updated after them. Going from 0x0800 to
    // 0x0C00 gives trigger 0x0400 and release 0.
    s.trigger = s.hold & ~c.lastHeld;
    s.release = c.lastHeld & ~s.hold;
    c.lastHeld = s.hold;
    const auto a = c.acc.at(us);
    s.accX = a[0];
    s.accY = a[1];
    s.accZ = a[2];
    // At rest the axes are (0, -1, 0), which gives a length of 1.
    s.accValue = float(std::sqrt(double(a[0]) * a[0] + double(a[1]) * a[1] + double(a[2]) * a[2]));
    s.accVertical = a[3];
    const auto p = c.aim(us);
    s.posX = p[0];
    s.posY = p[1];
    // Measured against the last sample taken, even if a full queue or a read has since dropped it.
    s.moveX = p[0] - c.lastPosX;
    s.moveY = p[1] - c.lastPosY;
    c.lastPosX = p[0];
    c.lastPosY = p[1];
    s.devType = deviceType(c);
    s.err = 0;
    // Without a Nunchuk these fields keep the zeros that s started with.
    if (c.attachment == Attachment::kNunchuk) {
        s.stickX = c.stickX;
        s.stickY = c.stickY;
        const auto n = c.nunAcc.at(us);
        s.nunAccX = n[0];
        s.nunAccY = n[1];
        s.nunAccZ = n[2];
    }
    if (c.motionplus && c.mplsMode != 0) {
        for (int k = 0; k < 3; ++k) s.mplsDir[k][k] = 1.0f;
        s.mplsAccX = s.accX;
        s.mplsAccY = s.accY;
        s.mplsAccZ = s.accZ;
    }
    return s;
}

// One sample time: every channel that delivers queues a sample.
void sampleAll(uint64_t us)
{
    for (Channel& c : s_remote.channels) {
        // A skipped channel also keeps its lastHeld and last position, so its next sample reports
        // the change over the whole gap.
        if (!c.connected || c.probe != kProbeReady) continue;
        c.queue.push_front(takeSample(c, us));
        // The front is the newest sample, so a full queue loses its oldest.
        if (c.queue.size() > size_t(kRemoteQueue)) c.queue.pop_back();
    }
}

uint64_t periodUs()
{
    uint32_t rate = config().remoteRate;
    if (rate == 0) rate = 1;
    // A rate of 200 gives 5000 us. The division drops the remainder, so a rate of 3 gives 333333
    // us.
    return 1000000u / rate;
}

}  // namespace

float RemoteSignal::at(double ms) const
{
    switch (kind) {
        case Kind::kConstant: return a;
        case Kind::kSine:
            // Written as a negated test so that a NaN period is caught along with zero and
            // negative ones; the answer is then the offset alone.
            if (!(b > 0.0f)) return c;
            return float(double(c) + double(a) * std::sin(2.0 * kPi * ms / double(b)));
        case Kind::kSquare:
            if (!(b > 0.0f)) return c;
            // The first half of each period is high and the second low: with a = 1, b = 100 and c
            // = 0, 30 ms gives 1 and 70 ms gives -1.
            return std::fmod(ms, double(b)) < double(b) / 2.0 ? c + a : c - a;
        case Kind::kRamp:
            // Holds the end value once the duration has passed. Before that, a ramp from 0 to 2
            // over 100 ms is at 0.5 after 25 ms.
            if (!(c > 0.0f) || ms >= double(c)) return b;
            return float(double(a) + (double(b) - double(a)) * ms / double(c));
    }
    return 0.0f;
}

void inputAdvance()
{
    timelineApplyIndexed(sinkFrameCount(), s_remote.probes);
    const uint64_t now = clockTicks();
    if (!remoteIsUp()) {
        // Forgetting the clock here makes sampling start afresh at the current time when the
        // service comes back, with no backlog for the time it was down.
        s_remote.sampling = false;
        timelineApplyTime(now / kTicksPerMs);
        return;
    }
    const uint64_t period = periodUs();
    if (!s_remote.sampling) {
        s_remote.sampling = true;
        s_remote.nextUs = now;
    }
    if (s_remote.nextUs + period * uint64_t(2 * kRemoteQueue) < now) {
        // A long stall: only the last sample times are taken.
        const uint64_t skip = (now - s_remote.nextUs) / period - uint64_t(kRemoteQueue - 1);
        // The test above guarantees at least 32 whole periods, so the subtraction of 15 cannot
        // wrap. With a period of 5000, nextUs 0 and now 1000000, skip is 200 - 15 = 185; sampling
        // resumes at 925000 and takes 16 samples up to now.
        s_remote.nextUs += skip * period;
        timelineApplyTime((s_remote.nextUs - 1) / kTicksPerMs);
    }
    while (s_remote.nextUs <= now) {
        // Events come before the sample of the same time, so that the sample already shows their
        // effect.
        timelineApplyTime(s_remote.nextUs / kTicksPerMs);
        sampleAll(s_remote.nextUs);
        s_remote.nextUs += period;
    }
    timelineApplyTime(now / kTicksPerMs);
}

int32_t remoteRead(int32_t channel, RemoteSample* out, int32_t max)
{
    // Runs before the arguments are checked, so even a read of an invalid channel moves the
    // timeline and samples the other channels.
    inputAdvance();
    Channel* c = channelAt(channel);
    if (!c || !out || max <= 0) return 0;
    int32_t n = 0;
    while (n < max && !c->queue.empty()) {
        out[n++] = c->queue.front();
        c->queue.pop_front();
    }
    // Samples beyond max are dropped, not kept for the next read.
    c->queue.clear();
    if (n > 0) {
        RemoteSample& newest = out[0];
        // If a button goes down in an earlier sample of this batch and stays down, the newest
        // sample's own trigger is 0. Comparing with the last read's newest sample puts the press
        // back where a reader of out[0] finds it.
        newest.trigger = newest.hold & ~c->lastReadHeld;
        newest.release = c->lastReadHeld & ~newest.hold;
        c->lastReadHeld = newest.hold;
        // A press ends only once samples are handed over after one carried it; a read that gets
        // nothing leaves it pending.
        if (c->pressTaken) {
            c->pressMask = 0;
            c->pressTaken = false;
        }
    }
    return n;
}

int32_t remoteProbe(int32_t channel, uint32_t* type)
{
    // Counted before the advance, so timeline events indexed to this probe are applied before it
    // is answered.
    ++s_remote.probes;
    inputAdvance();
    const Channel* c = channelAt(channel);
    if (!c || !c->connected) {
        if (type) *type = kDeviceNone;
        return kProbeNoController;
    }
    if (type) *type = deviceType(*c);
    return c->probe;
}

void remoteDisconnect(int32_t channel)
{
    Channel* c = channelAt(channel);
    if (!c) return;
    // Buttons, signals and aim stay as they were, and remoteConnect does not reset them either.
    c->connected = false;
    c->probe = kProbeNoController;
    c->queue.clear();
    ++c->disconnects;
}

void remoteEnableMotor(bool on) { s_remote.motorEnabled = on; }

void remoteControlMotor(int32_t channel, bool on)
{
    Channel* c = channelAt(channel);
    if (!c) return;
    c->motor = on;
    // Each call is recorded, including one that repeats the state or comes while rumble is
    // disabled.
    c->motorHistory.push_back(MotorChange{clockMs(), on});
}

void remoteEnablePointer(int32_t channel, bool on)
{
    Channel* c = channelAt(channel);
    if (!c) return;
    c->pointerOn = on;
    ++c->pointerSwitches;
}

uint32_t remoteMotionPlusWorkSize() { return kMotionPlusWorkSize; }
void remoteSetMotionPlusWork(void* work) { s_remote.mplsWork = work; }

void remoteEnableMotionPlus(int32_t channel, int32_t mode)
{
    Channel* c = channelAt(channel);
    // Without a work area the call is ignored and not counted. The presence of a MotionPlus is not
    // required: the mode is stored and shows in samples and status once one is there.
    if (!c || !s_remote.mplsWork) return;
    c->mplsMode = mode;
    ++c->mplsSwitches;
}

void remoteDisableMotionPlus(int32_t channel)
{
    Channel* c = channelAt(channel);
    if (!c) return;
    c->mplsMode = 0;
    ++c->mplsSwitches;
}

int32_t remoteMotionPlusStatus(int32_t channel)
{
    const Channel* c = channelAt(channel);
    return (c && c->connected && c->motionplus) ? c->mplsMode : 0;
}

void remoteStartCalibration(int32_t channel)
{
    Channel* c = channelAt(channel);
    if (!c || !c->motionplus) return;
    c->calibrating = true;
    // The step count is copied, so a later remoteSetCalibrationSteps does not disturb a
    // calibration under way.
    c->calibrationSteps = s_remote.calibrationSteps;
    c->calibrationLeft = s_remote.calibrationSteps;
}

float remoteWorkCalibration(int32_t channel)
{
    Channel* c = channelAt(channel);
    if (!c || !c->calibrating) return -1.0f;
    if (c->calibrationLeft > 0) --c->calibrationLeft;
    // With 3 steps the successive answers are 0.667, 0.333 and 0. Further calls keep answering 0
    // until remoteStopCalibration. The divisor is at least 1 because the setter clamps it.
    return float(c->calibrationLeft) / float(c->calibrationSteps);
}

void remoteStopCalibration(int32_t channel)
{
    if (Channel* c = channelAt(channel)) c->calibrating = false;
}

// ---- test control ----

void remoteConnect(int32_t channel, Attachment attachment)
{
    Channel* c = channelAt(channel);
    if (!c) return;
    c->connected = true;
    c->probe = kProbeReady;
    c->attachment = attachment;
}

void remoteSetAttachment(int32_t channel, Attachment attachment)
{
    if (Channel* c = channelAt(channel)) c->attachment = attachment;
}

void remoteSetMotionPlus(int32_t channel, bool present)
{
    if (Channel* c = channelAt(channel)) c->motionplus = present;
}

void remoteSetProbe(int32_t channel, int32_t result)
{
    Channel* c = channelAt(channel);
    // A channel that is not connected keeps answering kProbeNoController, whatever result is asked
    // for.
    if (!c || !c->connected) return;
    c->probe = result;
}

void remoteHold(int32_t channel, uint32_t buttons)
{
    if (Channel* c = channelAt(channel)) c->held |= buttons;
}

void remoteRelease(int32_t channel, uint32_t buttons)
{
    Channel* c = channelAt(channel);
    if (!c) return;
    c->held &= ~buttons;
    // A release also cancels a pending press of the same buttons, even one that no sample has
    // carried yet.
    c->pressMask &= ~buttons;
}

void remotePress(int32_t channel, uint32_t buttons)
{
    Channel* c = channelAt(channel);
    if (!c) return;
    c->pressMask |= buttons;
    // Samples already queued do not carry the new buttons, so the next read must not end the press
    // on their account. An earlier press still pending is prolonged with it.
    c->pressTaken = false;
}

void remotePointer(int32_t channel, float x, float y, uint32_t ms)
{
    Channel* c = channelAt(channel);
    if (!c) return;
    const uint64_t now = changeTime();
    // Taken before the fields are overwritten: a new glide begun in the middle of another starts
    // from the point reached, without a jump.
    const auto from = c->aim(now);
    c->x0 = from[0];
    c->y0 = from[1];
    c->x1 = x;
    c->y1 = y;
    c->glideStartUs = now;
    c->glideUs = uint64_t(ms) * kTicksPerMs;
}

void remoteSetSignal(int32_t channel, bool nunchuk, int32_t axis, const RemoteSignal& signal)
{
    Channel* c = channelAt(channel);
    // The Nunchuk accepts axes 0 to 2, the remote 0 to 3.
    if (!c || axis < 0 || axis > (nunchuk ? 2 : kAxisVertical)) return;
    Motion& m = nunchuk ? c->nunAcc : c->acc;
    // A trace without the vertical leaves it to its signal: setting that
    // signal keeps the trace.
    if (m.trace && !(axis == kAxisVertical && m.trace->vertical.empty())) {
        // Leaving a trace: the other axes hold where the trace was.
        const auto v = m.at(changeTime());
        // Axis 3 is frozen only if the trace drove it; otherwise its own generator runs on
        // undisturbed. If y is set while the trace reads (0.1, -0.9, 0.2), x stays at 0.1 and z at
        // 0.2.
        const int held = m.trace->vertical.empty() ? 3 : 4;
        for (int k = 0; k < held; ++k) {
            m.axis[k] = RemoteSignal{RemoteSignal::Kind::kConstant, v[k], 0.0f, 0.0f};
            m.axisStartUs[k] = changeTime();
        }
        m.trace.reset();
    }
    m.axis[axis] = signal;
    m.axisStartUs[axis] = changeTime();
}

void remoteSetTrace(int32_t channel, bool nunchuk, std::shared_ptr<const RemoteTrace> trace)
{
    Channel* c = channelAt(channel);
    if (!c) return;
    Motion& m = nunchuk ? c->nunAcc : c->acc;
    // The generators stay in place beneath the trace. A null trace uncovers them again, timed from
    // their original starts.
    m.trace = std::move(trace);
    m.traceStartUs = changeTime();
}

void remoteSetStick(int32_t channel, float x, float y)
{
    Channel* c = channelAt(channel);
    if (!c) return;
    c->stickX = x;
    c->stickY = y;
}

// Stays in force for later changes too, so the caller must give kChangeNow again when the dated
// events are done.
void remoteChangeAt(uint64_t us) { s_remote.changeUs = us; }

void remoteSetCalibrationSteps(int32_t steps) { s_remote.calibrationSteps = steps < 1 ? 1 : steps; }

// ---- observation ----

bool remoteConnected(int32_t channel)
{
    const Channel* c = channelAt(channel);
    return c && c->connected;
}

uint32_t remoteHeld(int32_t channel)
{
    const Channel* c = channelAt(channel);
    // A momentary press counts as held from the call on, before a sample has carried it.
    return c ? (c->held | c->pressMask) : 0;
}

bool remoteMotor(int32_t channel)
{
    const Channel* c = channelAt(channel);
    return c && c->motor && s_remote.motorEnabled;
}

bool remoteMotorEnabled() { return s_remote.motorEnabled; }

const std::vector<MotorChange>& remoteMotorHistory(int32_t channel)
{
    const Channel* c = channelAt(channel);
    // The result is a reference, so an invalid channel needs an empty list that outlives the call.
    return c ? c->motorHistory : s_noHistory;
}

bool remotePointerEnabled(int32_t channel)
{
    const Channel* c = channelAt(channel);
    return c && c->pointerOn;
}

uint64_t remotePointerSwitches(int32_t channel)
{
    const Channel* c = channelAt(channel);
    return c ? c->pointerSwitches : 0;
}

int32_t remoteMotionPlusMode(int32_t channel)
{
    const Channel* c = channelAt(channel);
    return c ? c->mplsMode : 0;
}

uint64_t remoteMotionPlusSwitches(int32_t channel)
{
    const Channel* c = channelAt(channel);
    return c ? c->mplsSwitches : 0;
}

void* remoteMotionPlusWork() { return s_remote.mplsWork; }
uint64_t remoteProbeCount() { return s_remote.probes; }

uint64_t remoteDisconnectCount(int32_t channel)
{
    const Channel* c = channelAt(channel);
    return c ? c->disconnects : 0;
}

void remoteSetAccPlayMode(int32_t channel, int32_t mode)
{
    Channel* c = channelAt(channel);
    if (!c) return;
    c->accPlayMode = mode;
    // This counter is shared with remoteSetPosParam.
    ++c->settingCalls;
}

void remoteSetPosParam(int32_t channel, float play, float sensitivity)
{
    Channel* c = channelAt(channel);
    if (!c) return;
    c->posPlay = play;
    c->posSensitivity = sensitivity;
    ++c->settingCalls;
}

int32_t remoteAccPlayMode(int32_t channel)
{
    const Channel* c = channelAt(channel);
    return c ? c->accPlayMode : -1;
}

void remotePosParam(int32_t channel, float* play, float* sensitivity)
{
    const Channel* c = channelAt(channel);
    if (play) *play = c ? c->posPlay : 0.0f;
    if (sensitivity) *sensitivity = c ? c->posSensitivity : 0.0f;
}

uint64_t remoteSettingCalls(int32_t channel)
{
    const Channel* c = channelAt(channel);
    return c ? c->settingCalls : 0;
}

// Replaces the whole state, including the probe and switch counters, the rumble enable, the
// MotionPlus work pointer, the calibration steps and any change time still set.
void remoteStateReset() { s_remote = RemoteState{}; }

}  // namespace host
