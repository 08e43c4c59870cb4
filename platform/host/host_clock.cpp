/*
 * Supplies the time in microsecond ticks, either from the machine's steady clock or from a counter
 * that moves only on request. Milliseconds, sleeping and the frame clock build on that one tick
 * source, so they agree in both modes. The frame clock adds a step per frame from the
 * configuration or from a test's override. State is global and unlocked.
 */
#include "host/host_clock.h"

#include <chrono>
#include <thread>

#include "host/host_config.h"

namespace host {

namespace {
struct ClockState {
    bool isVirtual = false;
    uint64_t virtualTicks = 0;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
} s_clock;
}  // namespace

uint64_t clockTicks()
{
    if (s_clock.isVirtual) return s_clock.virtualTicks;
    auto d = std::chrono::steady_clock::now() - s_clock.start;
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(d).count());
}

// The cast wraps the count to 0 after 2^32 ms, about 49.7 days.
uint32_t clockMs() { return static_cast<uint32_t>(clockTicks() / kTicksPerMs); }

void clockAdvance(uint32_t ms) { clockAdvanceTicks(uint64_t(ms) * kTicksPerMs); }

void clockAdvanceTicks(uint64_t ticks)
{
    if (s_clock.isVirtual) s_clock.virtualTicks += ticks;
}

void clockSetMs(uint64_t ms)
{
    // May move time backwards; calendarNowUtc copes by re-anchoring when the clock falls below its
    // anchor.
    if (s_clock.isVirtual) s_clock.virtualTicks = ms * kTicksPerMs;
}

void sleepMs(uint32_t ms)
{
    if (s_clock.isVirtual) {
        clockAdvance(ms);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void setClockVirtual(bool on)
{
    // Both time sources restart whichever is chosen, so no earlier time carries over.
    s_clock.isVirtual = on;
    s_clock.virtualTicks = 0;
    s_clock.start = std::chrono::steady_clock::now();
}

bool clockIsVirtual() { return s_clock.isVirtual; }

void clockReset()
{
    setClockVirtual(config().virtualClock);
    frameClockReset();
}

namespace {
struct FrameClockState {
    bool overridden = false;  // a test's steps replace the configuration's
    uint32_t step = 0;
    std::vector<uint32_t> steps;
    size_t next = 0;
    uint32_t frames = 0;
} s_frame;
}  // namespace

uint32_t frameClockTick()
{
    // Returns before a scripted step is used up or a frame counted.
    if (!s_clock.isVirtual) return 0;
    const std::vector<uint32_t>& steps = s_frame.overridden ? s_frame.steps : config().frameSteps;
    const uint32_t fixed = s_frame.overridden ? s_frame.step : config().frameMs;
    // With steps 16, 17 and a fixed step of 20, successive calls give 16, 17, 20, 20.
    const uint32_t ms = s_frame.next < steps.size() ? steps[s_frame.next++] : fixed;
    ++s_frame.frames;
    clockAdvance(ms);
    return ms;
}

void frameClockSetStep(uint32_t ms)
{
    // The first override copies the other setting from the configuration, so changing the step
    // keeps the list and its current position.
    if (!s_frame.overridden) s_frame.steps = config().frameSteps;
    s_frame.overridden = true;
    s_frame.step = ms;
}

void frameClockSetSteps(const std::vector<uint32_t>& steps)
{
    if (!s_frame.overridden) s_frame.step = config().frameMs;
    s_frame.overridden = true;
    s_frame.steps = steps;
    s_frame.next = 0;
}

uint32_t frameClockCount() { return s_frame.frames; }

void frameClockReset() { s_frame = FrameClockState(); }

}  // namespace host
