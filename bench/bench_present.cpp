// The full 2D present of a 640 x 528 frame (the screen's 16-bit pixels into
// the embedded frame buffer, the display copy into a display buffer and the
// frame sink) timed in every iteration beside a memcpy of the same bytes
// (ratio_ref); once as a run without frame hashes has it, once with the sink
// hashing every frame (as the tests ask).
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "host/host.h"
#include "host/host_config.h"
#include "host/host_os.h"
#include "host/host_video.h"
#include "zu_benchcompare.h"
#include "zu_driver.h"
#include "zu_screen.h"

namespace {

// Starts the driver once on the virtual clock, so frame pacing never sleeps.
void bootOnce()
{
    static bool booted = false;
    if (booted) return;
    booted = true;
    host::resetAll();
    host::Config c;
    c.virtualClock = true;
    c.quiet = true;
    c.workRoot = (std::filesystem::temp_directory_path() / "zu_bench_work").string();
    host::setConfig(c);
    host::setHaltThrows(true);
    zu_driver_setexternplugin(zu_driver_start(nullptr, 1048576, nullptr));
    zu_screen_setmode(640, 528, 16, -1, "");
    auto* p = static_cast<uint16_t*>(zu_screen_getbuffer());
    for (int32_t i = 0; i < 640 * 528; ++i) p[i] = static_cast<uint16_t>(i * 2654435761u >> 16);
}

void present(benchmark::State& state, bool hashed)
{
    bootOnce();
    host::sinkKeepHashes(hashed);
    std::vector<uint8_t> src(640 * 528 * 2, 0x5A), dst(640 * 528 * 2);
    zu_bench_compare(
        state, "ratio_ref", [] { zu_driver_screenflush2d(); },
        [&] {
            std::memcpy(dst.data(), src.data(), src.size());
            benchmark::DoNotOptimize(dst.data());
            benchmark::ClobberMemory();
        });
    host::sinkKeepHashes(false);
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(int64_t(state.iterations()) * 640 * 528 * 2);
}

void BM_Present2D(benchmark::State& state) { present(state, false); }
BENCHMARK(BM_Present2D)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Present2DHashed(benchmark::State& state) { present(state, true); }
BENCHMARK(BM_Present2DHashed)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
