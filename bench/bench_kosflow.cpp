// The script compiler's block statements, compiled and run.
//
//   compile   a generated 10,000-line source made of nested for, while and
//             do loops, if/elseif/else blocks of one to three conditions and
//             selects, in source lines per second ("lines"); every block
//             statement becomes several generated lines, so this measures the
//             macro-line path as much as the source pass
//   loops     the compiled nested loops (a for over i, a while over j, an if
//             skipping with continue, a break) beside the same loops written
//             in C++, in one run; "vs_cpp" is script time / C++ time
#include <benchmark/benchmark.h>

#include <string>

#include "zu_benchcompare.h"
#include "zu_benchcompile.h"
#include "zu_kos.h"
#include "zu_kossource.h"

namespace {

constexpr int32_t kLines = 10000;

std::string source()
{
    std::string s = "class flow\n";
    int32_t lines = 1;
    auto add = [&](const std::string& line) {
        s += line + "\n";
        ++lines;
    };
    for (int32_t v = 0; v < 20; ++v) add("dim v" + std::to_string(v) + ",int");
    add("label start");
    for (int32_t block = 0; lines < kLines - 22; ++block) {
        const std::string a = "v" + std::to_string(block % 20), b = "v" + std::to_string((block + 3) % 20);
        add("for(" + a + ",0,<,4,1)");
        add("  while " + b + ",<,3");
        add("    add " + b + ",1");
        add("    if " + a + ",==,2,and," + b + ",!=,1");
        add("      continue");
        add("    elseif " + a + ",>," + b);
        add("      break");
        add("    else");
        add("      sub $d1,1");
        add("    endif");
        add("  wend");
        add("  select " + a);
        add("  case 1");
        add("    add $d2,1");
        add("  case 2");
        add("    add $d2,2");
        add("  default");
        add("    add $d2,3");
        add("  endselect");
        add("next");
        add("do : add $d3,1 : loopwhile $d3,<,2,or," + a + ",==,9");
    }
    add("end 0");
    return s;
}

void BM_CompileFlow(benchmark::State& state)
{
    zu_kos_install();
    const std::string text = source();
    zu_bench_compile(state, text, kLines);
    zu_kos_reset();
}
BENCHMARK(BM_CompileFlow)->Unit(benchmark::kMillisecond)->Iterations(3);

constexpr int32_t kOuter = 300;

// The same loops in C++; volatile keeps the compiler from folding them away.
int32_t loopsincpp()
{
    volatile int32_t limit = kOuter;
    int32_t sum = 0;
    for (int32_t i = 0; i < limit; ++i) {
        int32_t j = 0;
        while (j < limit) {
            ++j;
            if ((j & 1) == 0) continue;
            if (j > i) break;
            sum += j;
        }
    }
    return sum;
}

void BM_Loops(benchmark::State& state)
{
    zu_kos_install();
    zu_tkos* k = zu_kos_compiletext(
        "dim i,int\ndim j,int\ndim sum,int\ndim odd,int\n"
        "label start\nmov sum,0\n"
        "for(i,0,<," + std::to_string(kOuter) + ",1)\n"
        "  mov j,0\n"
        "  while j,<," + std::to_string(kOuter) + "\n"
        "    add j,1\n    mov odd,j\n    and odd,1\n"
        "    if odd,==,0\n      continue\n    endif\n"
        "    if j,>,i\n      break\n    endif\n"
        "    add sum,j\n"
        "  wend\n"
        "next\n"
        "end sum\n");
    if (!k) {
        state.SkipWithError("the loops did not compile");
        return;
    }
    const int32_t start = zu_kos_getlabeladress(k, "start");
    int32_t script = 0, native = 0;
    zu_bench_compare(
        state, "vs_cpp", [&] { zu_kos_execute(k, start, 0, nullptr, 0.0f); script = zu_kos_getvariabledresult(); },
        [&] { native = loopsincpp(); });
    if (script != native) state.SkipWithError("the script and C++ loops disagree");
    zu_kos_free(k);
    zu_kos_reset();
}
BENCHMARK(BM_Loops)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
