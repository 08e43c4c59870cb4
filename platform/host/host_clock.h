// Host clock: milliseconds and a fast tick counter, real or virtual.
//
// The real clock follows the machine's monotonic clock from the last reset.
// The virtual clock starts at 0 and moves only when told (clockAdvance, or a
// sleep, which advances it instead of waiting); tests run on it, so nothing
// depends on wall time.
#pragma once
#include <cstdint>
#include <vector>

namespace host {

// Fast ticks per millisecond (one tick is one microsecond). The console's time
// base counts at a quarter of its bus clock; the host's quarter is 1 MHz, and
// this is the one definition of that rate (the calendar counts in it too).
constexpr uint64_t kTicksPerMs = 1000;
constexpr uint64_t kTicksPerSecond = kTicksPerMs * 1000;

// Milliseconds since the clock's start, modulo 2^32.
uint32_t clockMs();
// Fast ticks since the clock's start (64-bit, does not wrap in practice).
uint64_t clockTicks();

// Virtual clock: moves the time forward (ignored by the real clock).
void clockAdvance(uint32_t ms);
void clockAdvanceTicks(uint64_t ticks);
// Virtual clock: sets the time (ignored by the real clock); lets a test put
// the millisecond counter just before its wrap.
void clockSetMs(uint64_t ms);

// Waits ms milliseconds: the real clock sleeps, the virtual clock advances.
void sleepMs(uint32_t ms);

// Chooses the clock; either choice restarts the time at 0.
void setClockVirtual(bool on);
bool clockIsVirtual();

// Restarts the time at 0 on the clock chosen by the configuration.
void clockReset();

// Frame clock: at each frame the driver times (frameClockTick, called just
// before it reads the clock), the virtual clock moves forward by the next
// step of the scripted list (--frame-steps), then by the fixed step
// (--frame-ms) once the list is used up; a step of 0 leaves the clock alone
// (the driver's own wait then makes the frame). The real clock ignores it.
// Answers the step taken (0 on the real clock).
uint32_t frameClockTick();
// Test controls: replace the configuration's fixed step or scripted list
// (the list starts again from its first step); frameClockReset goes back to
// the configuration's.
void frameClockSetStep(uint32_t ms);
void frameClockSetSteps(const std::vector<uint32_t>& steps);
// Frames ticked since the last reset.
uint32_t frameClockCount();
void frameClockReset();

}  // namespace host
