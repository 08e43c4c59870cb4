// The OTRE reader on arbitrary chunks: whatever loads is rebound to a
// generated owner of as many faces as its item numbers name, walked with
// answers drawn from the input, copied, rebound and walked again, pruned,
// written back and read again.
#include <algorithm>
#include <vector>

#include "octree_testutil.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_fuzzfiles.h"
#include "zu_fuzzseeds.h"
#include "zu_octree_build.h"
#include "zu_octree_chunk.h"
#include "zu_octree_edit.h"
#include "zu_octree_walk.h"
#include "zu_scn3d_octreecallback.h"

namespace {

constexpr const char* kName = "fuzz.otr";
constexpr const char* kOut = "fuzz.out";

std::vector<uint8_t> saved(zu_toctree* t)
{
    return zu_fuzz_written(kOut, [&](int32_t h) { zu_octree_savechunck(t, h); });
}

struct answers {
    octreetest::rng r;
    int32_t calls = 0;
};

int32_t classify(void* item, void* user, float, float, float, float, float, float, float)
{
    auto* a = static_cast<answers*>(user);
    ++a->calls;
    const uint32_t v = a->r.next();
    if (!item) {
        static const int32_t kNode[] = {0, 0, 1, -1, 2};
        return kNode[v % 5];
    }
    return v % 64 == 0 ? int32_t(v % 7) : 0;
}

void walk(zu_toctree* t, uint32_t seed)
{
    answers a{{seed | 1u}};
    zu_octree_test(t, classify, &a);
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    if (size > (1u << 22)) return 0;
    zu_filememory_directinstall(kName, data, static_cast<int32_t>(size));
    zu_toctree* t = zu_octree_load(kName);
    zu_filememory_uninstall(kName);
    if (t) {
        uint32_t seed = 2166136261u;
        for (size_t i = 0; i < size; ++i) seed = (seed ^ data[i]) * 16777619u;
        // An owner with as many faces as the tree names, at most a few thousand.
        int32_t most = -1;
        for (int32_t i = 0; i < t->nbnode; ++i)
            for (int32_t k = 0; k < t->node[i].nbinclude; ++k) most = std::max(most, t->node[i].include[k].index);
        for (int32_t k = 0; k < t->nbexclude; ++k) most = std::max(most, t->exclude[k].index);
        octreetest::mesh owner;
        octreetest::scatter(owner, std::min(most + 1, 4000) + int32_t(seed % 3), seed);
        for (int32_t i = 0; i < t->nbnode; ++i) t->node[i].flag = int32_t((seed >> (i % 29)) & 1u) & (i % 3 == 2);
        zu_octree_updatepointer(t, zu_scn3d_updateoctreecallback, &owner.object);
        walk(t, seed);
        zu_toctree* c = zu_octree_copy(t);
        zu_octree_optimize(t);
        walk(t, seed + 1);
        const std::vector<uint8_t> again = saved(t);
        zu_octree_free(t);
        zu_octree_updatepointer(c, zu_scn3d_updateoctreecallback, &owner.object);
        walk(c, seed + 2);
        zu_filememory_directinstall(kName, again.data(), static_cast<int32_t>(again.size()));
        zu_octree_free(zu_octree_load(kName));
        zu_filememory_uninstall(kName);
        zu_octree_free(c);
    }
    zu_file_reset();
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    // Trees built over generated faces by the engine's own writer.
    for (uint32_t seed : {3u, 4u}) {
        octreetest::mesh m;
        if (seed == 3) octreetest::terrain(m, 8);
        else octreetest::scatter(m, 60, seed);
        zu_toctree* t = zu_octree_new(zu_scn3d_insertoctreecallback, &m.object, m.centre(0), m.centre(1),
                                      m.centre(2), m.object.sizex, m.object.sizey, m.object.sizez, 1.0f);
        if (seed == 4 && t) {
            zu_octree_insertexclude(t, 0);
            zu_octree_setexclude(t, 0, 2, nullptr);
        }
        seeds.push_back(saved(t));
        zu_octree_free(t);
    }
    seeds.push_back(saved(nullptr));
    // The cubic layout of files before version 6224.
    const std::vector<octreetest::rowspec> rows = {
        {0, {1, 2, 3}, {8, 0, 0}, 13.8f, {1, 2}, {4}},
        {1, {-3, 2, 3}, {4, 0, 0}, 6.9f, {}, {0, 1}},
        {1, {5, 2, 3}, {2.5f, 0, 0}, 4.3f, {}, {2}},
    };
    seeds.push_back(octreetest::otre(6000, 3, rows, {7}));
    zu_file_reset();
}
