// Reading a 16 MiB file through the file layer (8,192-byte read cache) in
// reads of 1, 4, 64 and 4,096 bytes and as typed 32-bit values, each timed in
// every iteration beside fread doing the same reads through a stdio buffer as
// large as the host drive's read-ahead block (ratio_ref); fread with its
// default buffer and std::ifstream alone, for comparison. Then the disc's
// own work: opening and closing a file of the sample data's disc through
// the file layer beside fopen and fclose of its host path (open_vs_fopen),
// and loading the forge's 20,000-face scene from the disc beside reading its
// bytes with fread and loading them from a memory file (disc_vs_memory).
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "host/host.h"
#include "host/host_config.h"
#include "host/host_disc.h"
#include "zu_benchcompare.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_scn3d_chunk.h"
#include "zu_scn3d_life.h"

namespace {

constexpr int64_t kFileSize = 16 << 20;
const char* kName = "bench16.bin";

// A disc root in a temporary folder holding the 16 MiB file, made once.
const std::filesystem::path& discRoot()
{
    static std::filesystem::path root = [] {
        auto dir = std::filesystem::temp_directory_path() / ("zu_bench_file_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "disc");
        std::filesystem::create_directories(dir / "work");
        std::vector<char> bytes(static_cast<size_t>(kFileSize));
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 2654435761u >> 13);
        std::ofstream(dir / "disc" / kName, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        host::Config c;
        c.discRoot = (dir / "disc").string();
        c.workRoot = (dir / "work").string();
        c.flashRoot = (dir / "work").string();
        c.quiet = true;
        host::setConfig(c);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                            ("zu_bench_file_" + std::to_string(::getpid())),
                                        ec);
        });
        return dir;
    }();
    return root;
}

std::string hostPath() { return (discRoot() / "disc" / kName).string(); }

// The reads of n bytes through the file layer and through fread with the
// read-ahead block as its buffer; gives the bytes the layer read.
int64_t zuread(uint8_t* buf, int32_t n)
{
    int32_t h = zu_file_open(kName, nullptr, 1);
    int64_t total = 0;
    while (total < kFileSize) total += zu_file_read(h, buf, n);
    zu_file_close(h);
    benchmark::DoNotOptimize(buf);
    return total;
}

int64_t freadahead(const std::string& path, uint8_t* buf, size_t n)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    std::setvbuf(f, nullptr, _IOFBF, size_t(host::kDiscReadAhead));
    int64_t total = 0;
    while (total < kFileSize) total += int64_t(std::fread(buf, 1, n, f));
    std::fclose(f);
    benchmark::DoNotOptimize(buf);
    return total;
}

void BM_zu_file_read(benchmark::State& state)
{
    discRoot();
    zu_file_setcachesize(8192);
    const std::string path = hostPath();
    const int32_t n = int32_t(state.range(0));
    std::vector<uint8_t> a(static_cast<size_t>(n)), b(static_cast<size_t>(n));
    zu_bench_compare(state, "ratio_ref", [&] { zuread(a.data(), n); }, [&] { freadahead(path, b.data(), size_t(n)); });
    state.SetBytesProcessed(int64_t(state.iterations()) * kFileSize);
}

// Typed 32-bit reads beside fread of four bytes put together in the same order.
void BM_zu_file_readint32(benchmark::State& state)
{
    discRoot();
    zu_file_setcachesize(8192);
    const std::string path = hostPath();
    uint32_t ours = 0, theirs = 0;
    zu_bench_compare(
        state, "ratio_ref",
        [&] {
            int32_t h = zu_file_open(kName, nullptr, 1);
            int32_t v = 0;
            uint32_t sum = 0;
            for (int64_t i = 0; i < kFileSize / 4; ++i) {
                zu_file_readint32(h, &v);
                sum += uint32_t(v);
            }
            zu_file_close(h);
            ours = sum;
        },
        [&] {
            FILE* f = std::fopen(path.c_str(), "rb");
            std::setvbuf(f, nullptr, _IOFBF, size_t(host::kDiscReadAhead));
            uint32_t sum = 0;
            uint8_t q[4];
            for (int64_t i = 0; i < kFileSize / 4; ++i) {
                std::fread(q, 1, 4, f);
                sum += uint32_t(q[0]) | uint32_t(q[1]) << 8 | uint32_t(q[2]) << 16 | uint32_t(q[3]) << 24;
            }
            std::fclose(f);
            theirs = sum;
        });
    if (ours != theirs) state.SkipWithError("the typed reads disagree with fread");
    state.SetBytesProcessed(int64_t(state.iterations()) * kFileSize);
}

void BM_fread(benchmark::State& state)
{
    const std::string path = hostPath();
    const size_t n = size_t(state.range(0));
    std::vector<uint8_t> buf(n);
    for (auto _ : state) {
        FILE* f = std::fopen(path.c_str(), "rb");
        int64_t total = 0;
        while (total < kFileSize) total += int64_t(std::fread(buf.data(), 1, n, f));
        std::fclose(f);
        benchmark::DoNotOptimize(buf.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kFileSize);
}

void BM_ifstream(benchmark::State& state)
{
    const std::string path = hostPath();
    const std::streamsize n = state.range(0);
    std::vector<char> buf(static_cast<size_t>(n));
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary);
        int64_t total = 0;
        while (total < kFileSize) {
            in.read(buf.data(), n);
            total += in.gcount();
        }
        benchmark::DoNotOptimize(buf.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kFileSize);
}

// ---- the sample data's disc ----

const char* kOpenName = "scenes/forge.scn";
const char* kSceneName = "scenes/bench.scn";

// The sample data as the disc root (the temporary work root before it, as
// the game's work root is read first). A name that is not found in a
// directory is looked up in a listing of it, which the host keeps once the
// directory has been still for two seconds: the roots are left to settle so
// long first, as a game's data has.
std::string sampleRoots()
{
    discRoot();
    const std::string disc = ZU_BENCH_SAMPLE_DATA;
    host::setRootPath(host::kDiscRoot, disc);
    for (const auto& dir : {discRoot() / "work", std::filesystem::path(disc), std::filesystem::path(disc) / "scenes"}) {
        for (;;) {
            struct stat st {};
            if (::stat(dir.c_str(), &st) != 0) break;
            timespec now{};
            clock_gettime(CLOCK_REALTIME, &now);
            if (now.tv_sec - std::max(st.st_mtim.tv_sec, st.st_ctim.tv_sec) >= 3) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    return disc;
}

void restoreRoots() { host::setRootPath(host::kDiscRoot, (discRoot() / "disc").string()); }

void BM_zu_file_open(benchmark::State& state)
{
    const std::string path = sampleRoots() + "/" + kOpenName;
    int32_t ours = -1;
    bool theirs = false;
    zu_bench_compare(
        state, "open_vs_fopen",
        [&] {
            const int32_t h = zu_file_open(kOpenName, nullptr, 1);
            ours = h >= 0 ? zu_file_getfilesize(h) : -1;
            zu_file_close(h);
        },
        [&] {
            FILE* f = std::fopen(path.c_str(), "rb");
            theirs = f != nullptr;
            if (f) std::fclose(f);
        });
    restoreRoots();
    if (ours != int32_t(std::filesystem::file_size(path)) || !theirs)
        state.SkipWithError("the file layer and fopen do not both open the file");
}

// The scene of a file, read through the file layer by name.
zu_tscn3d* loadscene(const char* name)
{
    int32_t size = 0;
    const int32_t h = zu_file_openread(name, &size);
    if (h < 0) return nullptr;
    zu_tscn3d* s = zu_scn3d_loadchunck(h, size, 0);
    zu_file_close(h);
    return s;
}

// The bytes of a scene saved again, to compare two loads.
std::vector<uint8_t> savedbytes(zu_tscn3d* s)
{
    const char* name = "bench_file_compare.scn";
    zu_filememory_directcreate(name);
    zu_scn3d_save(s, name);
    void* data = nullptr;
    int32_t size = 0;
    zu_filememory_getbuffer(name, &data, &size);
    std::vector<uint8_t> bytes(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    zu_filememory_uninstall(name);
    return bytes;
}

void BM_zu_file_loaddisc(benchmark::State& state)
{
    const std::string path = sampleRoots() + "/" + kSceneName;
    zu_file_setcachesize(8192);
    std::vector<uint8_t> bytes;
    // The memory road: fread of the file's bytes, then the load from a
    // memory file holding them.
    auto frommemory = [&] {
        FILE* f = std::fopen(path.c_str(), "rb");
        if (!f) return static_cast<zu_tscn3d*>(nullptr);
        bytes.resize(size_t(std::filesystem::file_size(path)));
        const size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        zu_filememory_directinstall(kSceneName, bytes.data(), int32_t(got));
        zu_tscn3d* s = loadscene(kSceneName);
        zu_filememory_uninstall(kSceneName);
        return s;
    };
    zu_tscn3d* a = loadscene(kSceneName);
    zu_tscn3d* b = frommemory();
    const uint64_t reads0 = host::discDriveBytes();
    zu_scn3d_free(loadscene(kSceneName));
    const double driveBytes = double(host::discDriveBytes() - reads0);
    const bool same = a && b && savedbytes(a) == savedbytes(b);
    zu_scn3d_free(a);
    zu_scn3d_free(b);
    if (!same) {
        restoreRoots();
        state.SkipWithError("the scene loaded from the disc is not the one loaded from memory");
        return;
    }
    zu_tscn3d* loaded = nullptr;
    zu_tscn3d* reference = nullptr;
    zu_bench_compare_prepared(
        state, "disc_vs_memory",
        [&] {
            zu_scn3d_free(loaded);
            zu_scn3d_free(reference);
            loaded = reference = nullptr;
        },
        [&] { loaded = loadscene(kSceneName); },
        [&] { reference = frommemory(); });
    zu_scn3d_free(loaded);
    zu_scn3d_free(reference);
    restoreRoots();
    state.counters["file bytes"] = double(bytes.size());
    state.counters["drive bytes"] = driveBytes;
}

}  // namespace

BENCHMARK(BM_zu_file_open)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_zu_file_loaddisc)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_zu_file_read)->Arg(1)->Arg(4)->Arg(64)->Arg(4096)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_zu_file_readint32)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_fread)->Arg(1)->Arg(4)->Arg(64)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ifstream)->Arg(1)->Arg(4)->Arg(64)->Arg(4096)->Unit(benchmark::kMillisecond);
