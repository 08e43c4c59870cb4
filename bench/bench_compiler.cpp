// The script compiler on generated sources of 5,000 to 40,000 lines in two
// forms, beside reading and tokenising a source with the line readers alone,
// in one run. The compile rows report source lines per second ("lines") and
// the time per source line ("per_line"), which stays flat when the compiler
// grows linearly.
//
//   plain      the plain form: class variables, labels, moves and arithmetic
//              on registers and variables, conditional jumps to labels above
//              and below, defines and their uses, data and string tables,
//              comments and colon-separated statements
//   blocks     block statements: if/elseif/else/endif, for/next, while/wend
//              with break and continue, do/loopwhile and select/case, nested
//              two and three deep, so that generated labels meet at the same
//              instruction and fold
//   tokenise   the 10,000-line plain source as a file: every line read by the
//              comment-removing line reader and every field of it taken by
//              the field tokenizer, which is the least any compiler of the
//              language does
//
//   expressions  a generated 10,000-line source of functions whose bodies
//              are expression statements with nested parentheses and calls
//   factorial  the compiled recursive factorial through function frames,
//              beside the same recursion in C++ ("ratio")
//
// Each compile builds its text document outside the timing (that is the text
// document module's work).
#include <benchmark/benchmark.h>

#include <string>

#include "host/host_config.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_kos.h"
#include "zu_kosline.h"
#include "zu_kossource.h"
#include "zu_benchcompare.h"
#include "zu_benchcompile.h"

namespace {

constexpr int32_t kLines = 10000;
constexpr const char* kFile = "bench_compiler.kos";

std::string source(int32_t size = kLines)
{
    std::string s = "class bench\n";
    int32_t lines = 1;
    auto add = [&](const std::string& line) {
        s += line + "\n";
        ++lines;
    };
    for (int32_t v = 0; v < 50; ++v) add("dim v" + std::to_string(v) + ",int");
    int32_t block = 0;
    for (; lines < size - 2; ++block) {
        const std::string b = std::to_string(block);
        add("label l" + b);
        add("define k" + b + "," + std::to_string(block * 3));
        add("mov $d1,k" + b + "          ; the block's constant");
        add("add v" + std::to_string(block % 50) + ",$d1");
        add("mul $d2,3 : sub $d2,$d1");
        add("ifgreat $d1,v" + std::to_string((block + 7) % 50) + ",const::l" + std::to_string(block + 1));
        add("iflow $d2,100,l" + b);
        add("labeldata t" + b);
        add("dataint " + b + ",2,3,-4");
        add("conststring s" + b + ",\"text of block " + b + "\"");
    }
    add("label l" + std::to_string(block));
    add("end 0");
    return s;
}

// Block statements nested two and three deep: every endif, next, wend and
// endselect that closes at the same place as another leaves two generated
// labels on one instruction.
std::string blocks(int32_t size)
{
    std::string s = "class blockbench\n";
    int32_t lines = 1;
    auto add = [&](const std::string& line) {
        s += line + "\n";
        ++lines;
    };
    for (int32_t v = 0; v < 20; ++v) add("dim v" + std::to_string(v) + ",int");
    for (int32_t b = 0; lines < size - 30; ++b) {
        const std::string v = "v" + std::to_string(b % 20);
        const std::string w = "v" + std::to_string((b + 7) % 20);
        add("if " + v + ",==," + std::to_string(b % 5));
        add("    for $d1,0,<,4,1");
        add("        if $d1,>,2,and," + w + ",!=,0");
        add("            add " + w + ",$d1");
        add("        elseif $d1,==,1");
        add("            sub " + w + ",1");
        add("        else");
        add("            mov $d2,$d1");
        add("        endif");
        add("    next");
        add("elseif " + v + ",<,0");
        add("    while $d3,<,10");
        add("        add $d3,1");
        add("        if $d3,==,5");
        add("            break");
        add("        endif");
        add("    wend");
        add("else");
        add("    do");
        add("        add $d4,2");
        add("        select $d4");
        add("        case 2");
        add("            mov $d5,1");
        add("        case 4");
        add("            mov $d5,2");
        add("        default");
        add("            mov $d5,3");
        add("        endselect");
        add("    loopwhile $d4,<,8");
        add("endif");
    }
    while (lines < size) add("mov $d6,0");
    return s;
}

// The 40,000-line sources and their documents (a text document keeps 512
// bytes a line) take more than the default budget of the driver's memory,
// where such a source is refused with a message: the budget is raised before
// the first block is taken.
void budget()
{
    static const bool done = [] {
        host::Config c = host::config();
        c.arena1Size = 256ull << 20;
        host::setConfig(c);
        return true;
    }();
    (void)done;
}

// The installed machine and the source as a memory file.
struct Machine {
    std::string text = source();
    Machine()
    {
        budget();
        zu_kos_install();
        zu_filememory_directinstall(kFile, text.data(), int32_t(text.size()));
    }
    ~Machine()
    {
        zu_filememory_uninstall(kFile);
        zu_kos_reset();
    }
};

// The argument is the number of source lines.
void BM_CompilePlain(benchmark::State& state)
{
    budget();
    zu_kos_install();
    const auto lines = int32_t(state.range(0));
    zu_bench_compile(state, source(lines), lines);
    zu_kos_reset();
}
BENCHMARK(BM_CompilePlain)->Arg(5000)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CompileBlocks(benchmark::State& state)
{
    budget();
    zu_kos_install();
    const auto lines = int32_t(state.range(0));
    zu_bench_compile(state, blocks(lines), lines);
    zu_kos_reset();
}
BENCHMARK(BM_CompileBlocks)->Arg(5000)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Tokenise(benchmark::State& state)
{
    Machine m;
    const int32_t size = zu_file_getsize(kFile);
    int64_t fields = 0;
    for (auto _ : state) {
        int32_t handle = -1;
        zu_file_open(kFile, &handle, 1);
        char line[ZU_KOS_LINEMAX + 1];
        char field[ZU_KOS_LINEMAX + 1];
        int32_t position = 0;
        while (zu_kos_readline(handle, size, line, &position) == 0)
            for (int32_t n = 0; zu_kos_getfield(field, line, n) >= 0; ++n) ++fields;
        zu_file_close(handle);
    }
    benchmark::DoNotOptimize(fields);
    state.counters["lines"] = benchmark::Counter(double(kLines) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Tokenise)->Unit(benchmark::kMillisecond);

// Functions of a few parameters whose bodies are expression statements.
std::string expressions()
{
    std::string s = "class exprbench\n";
    int32_t lines = 1;
    auto add = [&](const std::string& line) {
        s += line + "\n";
        ++lines;
    };
    for (int32_t v = 0; v < 20; ++v) add("dim g" + std::to_string(v) + ",int");
    add("dim h,float");
    for (int32_t f = 0; lines < kLines - 12; ++f) {
        const std::string n = "f" + std::to_string(f);
        add("declarefunction int," + n + ",int,a,int,b");
        add("function " + n + ",a,b");
        add("    dim t,int");
        add("    dim u,float");
        add("    t = a + b * 3 - (a - " + std::to_string(f) + ") / 2");
        add("    u = t * 0.5 + (g" + std::to_string(f % 20) + " + 1) * 2.25");
        add("    g" + std::to_string((f + 3) % 20) + " += (t % 7) * (b + (a - 1) * (t + 2))");
        add("    h = u - t");
        if (f > 0) add("    t = t + f" + std::to_string(f - 1) + "(a + 1, b - t) * 2");
        else add("    t = t + 1");
        add("    return t");
        add("endfunction");
    }
    add("end 0");
    return s;
}

void BM_CompileExpressions(benchmark::State& state)
{
    budget();
    zu_kos_install();
    const std::string text = expressions();
    zu_bench_compile(state, text, kLines);
    zu_kos_reset();
}
BENCHMARK(BM_CompileExpressions)->Unit(benchmark::kMillisecond)->Iterations(3);

int32_t cfactorial(int32_t n) { return n > 1 ? n * cfactorial(n - 1) : 1; }

void BM_RunFactorial(benchmark::State& state)
{
    budget();
    zu_kos_install();
    zu_tkos* k = zu_kos_compiletext(
        "class fact\ndeclarefunction int,factorial,int,n\ndim result,int\nlabel start\n"
        "    mov result,0\n    result = factorial($d0)\n    end result\n"
        "function factorial,n\n    dim r,int\n    ifgreat n,1,const::more\n    return 1\nlabel more\n"
        "    r = factorial(n - 1)\n    mul r,n\n    return r\nendfunction\n");
    if (!k) {
        state.SkipWithError("the factorial did not compile");
        return;
    }
    const int32_t start = zu_kos_getlabeladress(k, "start");
    volatile int32_t n = 12;
    int32_t sink = 0;
    zu_bench_compare(
        state, "ratio",
        [&] {
            for (int32_t i = 0; i < 100; ++i) sink += zu_kos_execute(k, start, n, nullptr, 0.0f);
        },
        [&] {
            for (int32_t i = 0; i < 100; ++i) sink += cfactorial(n);
        });
    benchmark::DoNotOptimize(sink);
    zu_kos_free(k);
    zu_kos_reset();
}
BENCHMARK(BM_RunFactorial)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
