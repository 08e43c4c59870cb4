// The tool chain on one program of 5,000 instructions, each timed in every
// iteration beside its reference (ratio_ref):
//
//   loadbind   a compiled class (".kox" in a memory file) loaded by name and
//              given every module's bindings (zu_kostools_loadkos)
//   compile    the same program compiled by name from its source with the
//              standard header and given the bindings (zu_kostools_compile)
//   header     loading the standard header alone
//
// with their references: the class loaded without bindings (zu_kos_load),
// and the program compiled without a header (zu_kos_compile). Each reports
// instructions per second ("instructions").
#include <benchmark/benchmark.h>

#include <string>

#include "zu_benchcompare.h"
#include "zu_filememory.h"
#include "zu_kos.h"
#include "zu_kostools.h"

namespace {

constexpr int32_t kInstructions = 5000;
constexpr const char* kSource = "bench_kostools.kos";
constexpr const char* kCompiled = "bench_kostools.kox";

std::string source()
{
    std::string s = "class bench\ndim a,int\ndim b,int\nlabel start\n";
    for (int32_t i = 0; i < kInstructions - 1; ++i) {
        switch (i % 4) {
        case 0: s += "    add a," + std::to_string(i) + "\n"; break;
        case 1: s += "    mov b,a\n"; break;
        case 2: s += "    callcfunction const::zu_str_getsize,string::text\n"; break;
        default: s += "    iflow a,b,start\n"; break;
        }
    }
    s += "    end a\n";
    return s;
}

struct Machine {
    std::string text = source();
    Machine()
    {
        zu_kos_install();
        zu_kostools_install();
        zu_filememory_directinstall(kSource, text.data(), int32_t(text.size()));
        zu_tkos* k = zu_kostools_compile(kSource);
        if (k) zu_kos_save(k, kCompiled);
        zu_kos_freelink(k);
    }
    ~Machine()
    {
        zu_filememory_uninstall(kSource);
        zu_kos_reset();
        zu_kostools_reset();
    }
};

void rate(benchmark::State& state)
{
    state.counters["instructions"] =
        benchmark::Counter(double(kInstructions) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// Runs a tool that makes a class and frees the class; false when it gave none.
template <class F>
bool make(F tool)
{
    zu_tkos* k = tool();
    benchmark::DoNotOptimize(k);
    zu_kos_freelink(k);
    return k != nullptr;
}

void BM_LoadAndBind(benchmark::State& state)
{
    Machine m;
    bool ok = true;
    zu_bench_compare(
        state, "ratio_ref", [&] { ok &= make([] { return zu_kostools_loadkos(kCompiled); }); },
        [&] { ok &= make([] { return zu_kos_load(kCompiled); }); });
    if (!ok) state.SkipWithError("the compiled class did not load");
    rate(state);
}
BENCHMARK(BM_LoadAndBind)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CompileWithHeader(benchmark::State& state)
{
    Machine m;
    bool ok = true;
    zu_bench_compare(
        state, "ratio_ref", [&] { ok &= make([] { return zu_kostools_compile(kSource); }); },
        [&] { ok &= make([] { return zu_kos_compile(kSource); }); });
    if (!ok) state.SkipWithError("the source did not compile");
    rate(state);
}
BENCHMARK(BM_CompileWithHeader)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_StandardHeader(benchmark::State& state)
{
    Machine m;
    for (auto _ : state) {
        zu_kostools_loadstandardprecompiledheader();
        // The declarations stay in the compiler until a compilation ends.
        state.PauseTiming();
        zu_kos_freelink(zu_kos_finishprecompilation());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StandardHeader)->Unit(benchmark::kMicrosecond);

}  // namespace
