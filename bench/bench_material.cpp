// The texture cache: zu_material3d_getcachedtexture of a 256 x 256 texture
// answered from the memory cache, from a .txc file and generated anew (the
// reference the two caches are measured against), for kind 1 (zutc blocks,
// what the console back end asks for opaque textures) and kind 3 (RGB565).
// Items are texture pixels.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "host/host_disc.h"
#include "zu_bitmap.h"
#include "zu_eng3d.h"
#include "zu_material3d.h"

namespace {

constexpr int32_t kSide = 256;

enum Road { kMemory, kTxc, kGenerated };

// A work root of its own, so that the .txc files land nowhere else.
struct WorkRoot {
    std::filesystem::path path;
    WorkRoot()
    {
        std::error_code ec;
        path = std::filesystem::temp_directory_path(ec) / ("bench_material_" + std::to_string(::getpid()));
        std::filesystem::create_directories(path, ec);
        host::setRootPath(host::kWorkRoot, path.string());
    }
    ~WorkRoot()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

zu_tmaterial3d* material()
{
    zu_tmaterial3d* m = zu_material3d_new();
    m->bitmap = zu_bitmap_create("bench", kSide, kSide, 24);
    uint32_t s = 12345;
    for (int32_t i = 0; i < m->bitmap->size; ++i) {
        s = s * 1664525u + 1013904223u;
        // Smooth gradients with a little noise, like a photographed texture.
        m->bitmap->picture[i] = static_cast<uint8_t>((i / 3 % kSide) + (i / (3 * kSide)) / 2 + (s >> 29));
    }
    return m;
}

void cachedtexture(benchmark::State& state, int32_t kind, Road road)
{
    static WorkRoot root;
    zu_eng3d_reset();
    zu_tmaterial3d* m = material();
    if (road == kTxc) {
        zu_material3d_setcachedtexturedirectory("benchcache");
        for (int32_t k = 0; k < ZU_MATERIAL3D_NBSTOREDKIND; ++k) zu_material3d_setcachedtexturedirectorymask(k, k == kind);
        zu_material3d_setcachedtexturedirectorymipmap(0);  // the full size only
    }
    if (road == kMemory) zu_material3d_setcachedtexturememory(1);
    // The first call fills the cache (writes the file, or keeps the copy).
    zu_tbitmap* first = zu_material3d_getcachedtexture(m, kind, kSide);
    if (!first) {
        state.SkipWithError("texture kind not available (picture codecs not built)");
        zu_material3d_free(m);
        zu_eng3d_reset();
        return;
    }
    zu_bitmap_free(first);
    for (auto _ : state) {
        zu_tbitmap* t = zu_material3d_getcachedtexture(m, kind, kSide);
        benchmark::DoNotOptimize(t);
        zu_bitmap_free(t);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kSide) * kSide);
    zu_material3d_free(m);
    zu_eng3d_reset();
}

}  // namespace

BENCHMARK_CAPTURE(cachedtexture, kind1_memory, 1, kMemory)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(cachedtexture, kind1_txc, 1, kTxc)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(cachedtexture, kind1_generated, 1, kGenerated)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(cachedtexture, kind3_memory, 3, kMemory)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(cachedtexture, kind3_txc, 3, kTxc)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(cachedtexture, kind3_generated, 3, kGenerated)->Unit(benchmark::kMicrosecond);
