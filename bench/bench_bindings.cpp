// Script twins made by the binder, called from a script loop a million times,
// beside the direct C++ calls of the same operations in the same run.
//
// The loop is   callcfunction twin, args; add i, 1; iflow i, n, loop
// so the reported time per call ("ns_per_call") holds the twin (reading its
// arguments, calling the operation, loading the result registers) and the
// two instructions of the loop. The reference calls the plain operation
// through a function pointer the compiler cannot see through; "vs_cpp" is the
// script loop's time over the reference's.
//
// Twins: zu_str_getsize of a short text (the text is copied into the twin's
// buffer, as every text argument is) and zu_math_iabsolute of an int.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "zu_benchcompare.h"
#include "zu_kos.h"
#include "zu_kosbuilder.h"
#include "zu_math.h"
#include "zu_math_twins.h"
#include "zu_str.h"
#include "zu_str_twins.h"

namespace {

constexpr int32_t kCalls = 1000000;

int32_t (*volatile s_getsize)(const char*) = &zu_str_getsize;
int32_t (*volatile s_iabsolute)(int32_t) = &zu_math_iabsolute;

// A class whose label "loop" calls the twin with the arguments kCalls times.
struct Machine {
    zu_tkos* klass = nullptr;
    Machine(const char* twin, const char* argument, void (*ginstall)(zu_tkos*))
    {
        zu_kos_install();
        zu_kosbuilder b("Bench");
        b.dimint("i").dimint("n", kCalls).dimint("v", -5);
        b.op("mov", {"i", "0"});
        b.label("loop").op("callcfunction", {twin, argument}).op("add", {"i", "1"}).op("iflow", {"i", "n", "loop"});
        b.op("end", {"$d0"});
        klass = b.load();
        ginstall(klass);
    }
    ~Machine() { zu_kos_reset(); }
    int32_t run() { return zu_kos_execute(klass, 0, 0, nullptr, 0.0f); }
};

template <class C>
void measure(benchmark::State& state, Machine& m, C cpp)
{
    double script = 0, reference = 0;
    zu_bench_compare(
        state, "vs_cpp",
        [&] {
            const double t0 = zu_bench_threadseconds();
            benchmark::DoNotOptimize(m.run());
            script += zu_bench_threadseconds() - t0;
        },
        [&] {
            const double t0 = zu_bench_threadseconds();
            cpp();
            reference += zu_bench_threadseconds() - t0;
        });
    const double calls = double(state.iterations()) * kCalls;
    state.counters["ns_per_call"] = script * 1e9 / calls;
    state.counters["cpp_ns_per_call"] = reference * 1e9 / calls;
}

void BM_TwinGetSize(benchmark::State& state)
{
    Machine m("zu_str_getsize", "string::hello", &zu_str_ginstall);
    measure(state, m, [] {
        int32_t r = 0;
        for (int32_t i = 0; i < kCalls; ++i) {
            r = s_getsize("hello");
            benchmark::DoNotOptimize(r);
        }
    });
}
BENCHMARK(BM_TwinGetSize)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_TwinIAbsolute(benchmark::State& state)
{
    Machine m("zu_math_iabsolute", "v", &zu_math_ginstall);
    measure(state, m, [] {
        int32_t r = 0;
        for (int32_t i = 0; i < kCalls; ++i) {
            r = s_iabsolute(-5);
            benchmark::DoNotOptimize(r);
        }
    });
}
BENCHMARK(BM_TwinIAbsolute)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
