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

uint32_t clockMs() { return static_cast<uint32_t>(clockTicks() / kTicksPerMs); }

void clockAdvance(uint32_t ms) { clockAdvanceTicks(uint64_t(ms) * kTicksPerMs); }

void clockAdvanceTicks(uint64_t ticks)
{
    if (s_clock.isVirtual) s_clock.virtualTicks += ticks;
}

void clockSetMs(uint64_t ms)
{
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
    s_clock.isVirtual = on;
    s_clock.virtualTicks = 0;
    s_clock.start = std::chrono::steady_clock::now();
}

bool clockIsVirtual() { return s_clock.isVirtual; }

void clockReset() { setClockVirtual(config().virtualClock); }

}  // namespace host
