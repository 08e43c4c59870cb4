// Reading a 16 MiB file through the file layer (8,192-byte read cache) in
// reads of 1, 4, 64 and 4,096 bytes and as typed 32-bit values, each timed in
// every iteration beside fread doing the same reads through a stdio buffer as
// large as the host drive's read-ahead block (ratio_ref); fread with its
// default buffer and std::ifstream alone, for comparison. Then the disc's
// own work: opening and closing a file of the sample data's disc through
// the file layer beside fopen and fclose of its host path (open_vs_fopen),
// and loading the forge's 20,000-face scene from the disc beside reading its
// bytes with fread and loading them from a memory file (disc_vs_memory).
// Then loads from the disc as a user makes them, each beside fread of the
// file's bytes and the plain decoder of the same rows (zu_benchplainlevel.h,
// checked equal to the loaded records first; load_vs_plain): the forge's
// world (scenes/forgeworld.wld, two rooms of 34 objects), the authored level
// (scenes/arena.bse, the main job's arena: its world, model, bitmaps, bundle
// and code), and a 16-bit WAV sound (sounds/sine440.wav, one second at
// 32 kHz) beside a plain RIFF walk that copies its samples. At most 3.0 is
// the aim of each of the three (and of disc_vs_memory and open_vs_fopen).
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "host/host.h"
#include "host/host_config.h"
#include "host/host_disc.h"
#include "zu_base.h"
#include "zu_benchcompare.h"
#include "zu_benchplainlevel.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_scn3d_chunk.h"
#include "zu_scn3d_life.h"
#include "zu_sound.h"
#include "zu_world3d_chunk.h"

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

// ---- loads from the disc beside fread and a plain decoder

// A world or level file loaded from the disc root (load) beside fread of
// its bytes and the plain decoder; the records checked against the plain
// rows first (same).
template <class L, class S, class F>
void loadbesideplain(benchmark::State& state, const char* name, L load, S same, F release)
{
    const std::string path = sampleRoots() + "/" + name;
    zu_file_setcachesize(8192);
    std::vector<uint8_t> bytes;
    zu_benchplain::Level plain;
    auto reference = [&] {
        const bool ok = zu_benchplain::freadall(path, bytes) && zu_benchplain::level(bytes.data(), bytes.size(), plain);
        benchmark::DoNotOptimize(ok);
        benchmark::ClobberMemory();
    };
    auto* loaded = load(name);
    reference();
    const bool ok = loaded && zu_benchplain::level(bytes.data(), bytes.size(), plain) && same(loaded, plain);
    release(loaded);
    loaded = nullptr;
    if (!ok) {
        restoreRoots();
        state.SkipWithError("the loaded records are not the plain decoder's rows");
        return;
    }
    zu_bench_compare_prepared(
        state, "load_vs_plain",
        [&] {
            release(loaded);
            loaded = nullptr;
        },
        [&] { loaded = load(name); }, reference);
    release(loaded);
    restoreRoots();
    state.counters["file bytes"] = double(bytes.size());
}

void BM_zu_file_loadworld(benchmark::State& state)
{
    loadbesideplain(
        state, "scenes/forgeworld.wld", [](const char* n) { return zu_world3d_load(n, nullptr); },
        [](zu_tworld3d* w, const zu_benchplain::Level& l) { return zu_benchplain::sameworld(w, nullptr, l); },
        [](zu_tworld3d* w) { zu_world3d_free(w); });
}

void BM_zu_file_loadlevel(benchmark::State& state)
{
    loadbesideplain(
        state, "scenes/arena.bse", [](const char* n) { return zu_base_load(n); },
        [](zu_tbase* b, const zu_benchplain::Level& l) { return zu_benchplain::sameworld(b->world, b, l); },
        [](zu_tbase* b) { zu_base_free(b); });
}

// The plain WAV decoder: the RIFF chunks walked in the file's bytes, the
// format's fields read, the 16-bit samples copied out.
struct PlainWav {
    int32_t rate = 0, channels = 0;
    std::vector<int16_t> samples;
};

bool plainwav(const std::vector<uint8_t>& b, PlainWav& w)
{
    using zu_benchplain::le32;
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return false;
    size_t at = 12;
    bool format = false;
    while (at + 8 <= b.size()) {
        const size_t length = le32(&b[at + 4]);
        const uint8_t* body = &b[at + 8];
        if (std::memcmp(&b[at], "fmt ", 4) == 0 && length >= 16) {
            if ((body[0] | body[1] << 8) != 1 || (body[14] | body[15] << 8) != 16) return false;
            w.channels = body[2] | body[3] << 8;
            w.rate = int32_t(le32(body + 4));
            format = true;
        } else if (std::memcmp(&b[at], "data", 4) == 0 && format) {
            const size_t n = std::min(length, b.size() - at - 8) / size_t(2 * w.channels) * size_t(w.channels);
            w.samples.resize(n);
            for (size_t i = 0; i < n; ++i) w.samples[i] = int16_t(body[2 * i] | body[2 * i + 1] << 8);
            return true;
        }
        at += 8 + length;
    }
    return false;
}

void BM_zu_file_loadwav(benchmark::State& state)
{
    const char* name = "sounds/sine440.wav";
    const std::string path = sampleRoots() + "/" + name;
    zu_file_setcachesize(8192);
    std::vector<uint8_t> bytes;
    PlainWav plain;
    auto reference = [&] {
        const bool ok = zu_benchplain::freadall(path, bytes) && plainwav(bytes, plain);
        benchmark::DoNotOptimize(ok);
        benchmark::ClobberMemory();
    };
    zu_tsound* loaded = zu_sound_loadwav(name);
    reference();
    const bool same = loaded && plainwav(bytes, plain) && loaded->crunch == 0 && loaded->frequency == plain.rate &&
                      loaded->stereo + 1 == plain.channels &&
                      size_t(loaded->size) == plain.samples.size() * 2 &&
                      std::memcmp(loaded->buffer, plain.samples.data(), size_t(loaded->size)) == 0;
    zu_sound_free(loaded);
    loaded = nullptr;
    if (!same) {
        restoreRoots();
        state.SkipWithError("the loaded sound is not the plain decoder's samples");
        return;
    }
    zu_bench_compare_prepared(
        state, "load_vs_plain",
        [&] {
            zu_sound_free(loaded);
            loaded = nullptr;
        },
        [&] { loaded = zu_sound_loadwav(name); }, reference);
    zu_sound_free(loaded);
    restoreRoots();
    state.counters["file bytes"] = double(bytes.size());
}

}  // namespace

BENCHMARK(BM_zu_file_open)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_zu_file_loaddisc)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_zu_file_loadworld)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_zu_file_loadlevel)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_zu_file_loadwav)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_zu_file_read)->Arg(1)->Arg(4)->Arg(64)->Arg(4096)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_zu_file_readint32)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_fread)->Arg(1)->Arg(4)->Arg(64)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ifstream)->Arg(1)->Arg(4)->Arg(64)->Arg(4096)->Unit(benchmark::kMillisecond);
