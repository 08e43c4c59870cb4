// The script interpreter beside the same work written as plain C++, measured
// in the same run.
//
// Each benchmark times one workload run by the interpreter (the reported
// time) and the same workload as a C++ loop, and reports the ratio script
// time / C++ time as the counter "vs_cpp", and the interpreter's speed as
// instructions per second ("ips"). The C++ loops keep their value in memory
// each step (DoNotOptimize), so the compiler cannot fold them away: the
// reference is a loop that does the work, not its closed form.
//
// Workloads:
//   arithmetic   add sum, i; add i, 1; iflow i, n, loop   (3 instructions a step)
//   native call  callcfunction f, i; add i, 1; iflow ...  (a native that reads
//                its argument and returns it + 1), beside a call through a
//                function pointer
//   arguments    callcfunction g, a, b, c, d; ...         (a native that reads
//                four arguments), beside a call with four arguments
#include <benchmark/benchmark.h>

#include <cstdint>

#include "zu_benchcompare.h"
#include "zu_kos.h"
#include "zu_kosbuilder.h"

namespace {

constexpr int32_t kSteps = 100000;

// The script's time against the C++ loop's ("vs_cpp"), and the instructions
// run per second ("ips").
template <class S, class C>
void compare(benchmark::State& state, int32_t instructions, S script_work, C cpp_work)
{
    zu_bench_compare(state, "vs_cpp", script_work, cpp_work);
    state.counters["ips"] = benchmark::Counter(double(instructions) * double(state.iterations()),
                                               benchmark::Counter::kIsRate);
}

// A machine with one class for the length of a benchmark.
struct Machine {
    zu_tkos* klass = nullptr;
    explicit Machine(const zu_kosbuilder& b)
    {
        zu_kos_install();
        klass = b.load();
    }
    ~Machine() { zu_kos_reset(); }
    int32_t run() { return zu_kos_execute(klass, 0, 0, nullptr, 0.0f); }
};

int32_t plusone()
{
    int32_t v = 0;
    zu_kos_getargumentint(0, &v);
    return v + 1;
}

int32_t readfour()
{
    int32_t a = 0, b = 0, c = 0, d = 0;
    zu_kos_getargumentint(0, &a);
    zu_kos_getargumentint(1, &b);
    zu_kos_getargumentint(2, &c);
    zu_kos_getargumentint(3, &d);
    return a + b + c + d;
}

__attribute__((noinline)) int32_t cppplusone(int32_t v) { return v + 1; }
__attribute__((noinline)) int32_t cppreadfour(int32_t a, int32_t b, int32_t c, int32_t d) { return a + b + c + d; }
int32_t (*volatile s_plusone)(int32_t) = &cppplusone;
int32_t (*volatile s_readfour)(int32_t, int32_t, int32_t, int32_t) = &cppreadfour;

void BM_Arithmetic(benchmark::State& state)
{
    zu_kosbuilder b("Arith");
    b.dimint("i").dimint("sum").dimint("n", kSteps);
    b.op("mov", {"i", "0"}).op("mov", {"sum", "0"});
    b.label("loop").op("add", {"sum", "i"}).op("add", {"i", "1"}).op("iflow", {"i", "n", "loop"}).op("end", {"sum"});
    Machine m(b);
    compare(
        state, 3 * kSteps + 3, [&] { benchmark::DoNotOptimize(m.run()); },
        [] {
            int32_t sum = 0;
            for (int32_t i = 0; i < kSteps; ++i) {
                sum = int32_t(uint32_t(sum) + uint32_t(i));
                benchmark::DoNotOptimize(sum);
            }
        });
}
BENCHMARK(BM_Arithmetic)->UseManualTime();

void BM_NativeCall(benchmark::State& state)
{
    zu_kosbuilder b("Call");
    b.dimint("i").dimint("n", kSteps);
    b.op("mov", {"i", "0"});
    b.label("loop").op("callcfunction", {"plusone", "i"}).op("add", {"i", "1"}).op("iflow", {"i", "n", "loop"});
    b.op("end", {"$d0"});
    Machine m(b);
    zu_kos_registerintfunction(m.klass, "plusone", &plusone);
    compare(
        state, 3 * kSteps + 2, [&] { benchmark::DoNotOptimize(m.run()); },
        [] {
            int32_t r = 0;
            for (int32_t i = 0; i < kSteps; ++i) {
                r = s_plusone(i);
                benchmark::DoNotOptimize(r);
            }
        });
}
BENCHMARK(BM_NativeCall)->UseManualTime();

void BM_ArgumentReads(benchmark::State& state)
{
    zu_kosbuilder b("Args");
    b.dimint("i").dimint("n", kSteps).dimfloat("f", 2.5f);
    b.op("mov", {"i", "0"});
    b.label("loop").op("callcfunction", {"readfour", "i", "7", "f", "$d3"}).op("add", {"i", "1"});
    b.op("iflow", {"i", "n", "loop"}).op("end", {"$d0"});
    Machine m(b);
    zu_kos_registerintfunction(m.klass, "readfour", &readfour);
    compare(
        state, 3 * kSteps + 2, [&] { benchmark::DoNotOptimize(m.run()); },
        [] {
            int32_t r = 0;
            const float f = 2.5f;
            for (int32_t i = 0; i < kSteps; ++i) {
                r = s_readfour(i, 7, int32_t(f), 0);
                benchmark::DoNotOptimize(r);
            }
        });
}
BENCHMARK(BM_ArgumentReads)->UseManualTime();

}  // namespace
