// The material chunk reader on arbitrary files: whatever loads is copied,
// merged, written back (which prepares its texture) and read again.
#include <vector>

#include "zu_bitmap.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_fuzzfiles.h"
#include "zu_fuzzseeds.h"
#include "zu_material3d.h"

namespace {

constexpr const char* kName = "fuzz.mat";
constexpr const char* kOut = "fuzz.out";
// Preparing a texture resamples it; larger pictures only cost time.
constexpr int32_t kPrepareLimit = 256;

std::vector<uint8_t> saved(zu_tmaterial3d* object)
{
    return zu_fuzz_written(kOut, [&](int32_t h) { zu_material3d_savechunck(object, h); });
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    if (size > (1u << 24)) return 0;
    zu_filememory_directinstall(kName, data, static_cast<int32_t>(size));
    zu_tmaterial3d* m = zu_material3d_load(kName);
    zu_filememory_uninstall(kName);
    if (m) {
        zu_tmaterial3d* c = zu_material3d_copy(m);
        zu_material3d_merge(c, m);
        int32_t x = 0, y = 0;
        zu_material3d_getanimationsize(m, &x, &y);
        if (m->bitmap && m->bitmap->sizex <= kPrepareLimit && m->bitmap->sizey <= kPrepareLimit) {
            const std::vector<uint8_t> again = saved(c);
            zu_filememory_directinstall(kName, again.data(), static_cast<int32_t>(again.size()));
            zu_material3d_free(zu_material3d_load(kName));
            zu_filememory_uninstall(kName);
        }
        zu_material3d_free(c);
        zu_material3d_free(m);
    }
    zu_file_reset();
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    // Materials written by the engine's own writer: several depths, with and
    // without alpha, animated, and the empty chunk of a null material.
    const int32_t depths[] = {8, 16, 24, 32};
    int32_t n = 0;
    for (int32_t depth : depths) {
        zu_tmaterial3d* m = zu_material3d_new();
        m->bitmap = zu_bitmap_create("seed", 9 + n, 7, depth);
        for (int32_t i = 0; i < m->bitmap->size; ++i) m->bitmap->picture[i] = static_cast<uint8_t>(i * 37 + n);
        zu_material3d_setanimationtypescroll(m);
        zu_material3d_setanimationspeed(m, 100 * n);
        zu_material3d_setanimationsize(m, n, 7 - n);
        m->flags = n;
        seeds.push_back(saved(m));
        zu_material3d_free(m);
        ++n;
    }
    seeds.push_back(saved(nullptr));
    zu_file_reset();
}
