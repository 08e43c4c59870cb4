// The disc's build: every disc tool run as the build runs it, into a scratch
// folder of the build (bench/databuild), beside a plain recursive copy of the
// authored disc (<build>/disc), in wall time (the tools are programs of their
// own):
// - the full build (every step), with each step's seconds as counters;
// - the validator alone, its seconds as a counter.
// The build's own rebuild of the disc with nothing changed (`cmake --build`
// of the zu_disc target) is timed as a whole process by
// scripts/benchprocess.py.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "zu_benchcompare.h"
#include "zu_benchdisc.h"

namespace fs = std::filesystem;

namespace {

const fs::path kData = ZU_DATA_DIR;
const fs::path kDisc = ZU_DISC_DIR;

// The scratch folder: the build ("build") and the copy ("copy"); made
// before the cleanup below, so that it outlives it.
const fs::path kScratch = fs::path(ZU_BENCH_SCRATCH) / std::to_string(::getpid());

const fs::path& scratch() { return kScratch; }

std::string readhost(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs one step into the scratch build; false when it fails.
bool runstep(const ZuDiscRun& run)
{
    const fs::path out = scratch() / "build";
    const std::string command = std::string("\"") + run.program + "\" " + run.options + " \"" + kData.string() +
                                "\" \"" + (out / "disc").string() + "\" \"" + (out / "work").string() +
                                "\" >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// What a step's run depends on, as the build sees it.
std::string inputs(size_t step, const std::string& datatree)
{
    std::error_code ec;
    const ZuDiscRun& run = kZuDiscRuns[step];
    std::string key = std::string(run.program) + " " + run.options + " " +
                      std::to_string(fs::file_size(run.program, ec)) + " " +
                      std::to_string(fs::last_write_time(run.program, ec).time_since_epoch().count()) + "\n" +
                      datatree;
    for (size_t before = 0; before < step; before++)
        key += readhost(scratch() / "build" / "work" / (std::string(kZuDiscRuns[before].step) + ".list"));
    return key;
}

std::string datatree()
{
    std::string tree;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(kData, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        tree += it->path().string() + " " + std::to_string(it->file_size(ec)) + " " +
                std::to_string(it->last_write_time(ec).time_since_epoch().count()) + "\n";
    }
    return tree;
}

// The whole chain; with `incremental`, the steps whose inputs are unchanged
// since this program ran them are skipped (the validator's row needs the
// scratch disc built once). Each step's seconds are added to `seconds`.
bool buildall(bool incremental, std::map<std::string, double>* seconds)
{
    static std::map<size_t, std::string> last;  // step -> its inputs at its last run
    const std::string tree = datatree();
    for (size_t i = 0; i < std::size(kZuDiscRuns); i++) {
        const std::string key = inputs(i, tree);
        if (incremental && last[i] == key) continue;
        const double t0 = zu_bench_wallseconds();
        if (!runstep(kZuDiscRuns[i])) return false;
        if (seconds) (*seconds)[kZuDiscRuns[i].step] += zu_bench_wallseconds() - t0;
        last[i] = inputs(i, tree);
    }
    return true;
}

void copydisc()
{
    std::error_code ec;
    fs::copy(kDisc, scratch() / "copy", fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
}

void wipe(const char* what)
{
    std::error_code ec;
    fs::remove_all(scratch() / what, ec);
}

void BM_DataBuild_Full(benchmark::State& state)
{
    std::map<std::string, double> seconds;
    bool ok = true;
    int runs = 0;
    zu_bench_compare_clock(
        state, "ratio_copy", zu_bench_wallseconds,
        [] {
            wipe("build");
            wipe("copy");
        },
        [&] {
            ok = buildall(false, &seconds) && ok;
            runs++;
        },
        copydisc);
    if (!ok) state.SkipWithError("a disc tool failed");
    for (const auto& [step, s] : seconds) state.counters[step + "_s"] = s / runs;
}

void BM_DataBuild_Validator(benchmark::State& state)
{
    bool ok = buildall(true, nullptr);
    const ZuDiscRun* check = nullptr;
    for (const ZuDiscRun& run : kZuDiscRuns)
        if (std::string(run.step) == "datacheck") check = &run;
    if (!check) {
        state.SkipWithError("no validator step");
        return;
    }
    double total = 0;
    int runs = 0;
    zu_bench_compare_clock(
        state, "ratio_copy", zu_bench_wallseconds, [] { wipe("copy"); },
        [&] {
            const double t0 = zu_bench_wallseconds();
            ok = runstep(*check) && ok;
            total += zu_bench_wallseconds() - t0;
            runs++;
        },
        copydisc);
    if (!ok) state.SkipWithError("the validator failed");
    state.counters["seconds"] = total / runs;
}

BENCHMARK(BM_DataBuild_Full)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_DataBuild_Validator)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The scratch folder goes when the program ends.
const struct Cleanup {
    ~Cleanup()
    {
        std::error_code ec;
        fs::remove_all(scratch(), ec);
    }
} cleanup;

}  // namespace
