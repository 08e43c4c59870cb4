// The level editor's scatter, timed in every iteration beside the plain loop
// a caller would write for the same copies.
//
// BM_BaseedScatter: 1,024 copies of one actor scattered without collisions
// in a radius of 16,384 around the origin (zu_baseed_scatteractor on the
// generator seeded alike for both sides), each named by the editor's free
// name rule (the model's name and the first number no actor holds), then
// the overlap pass that drops a copy too near another actor. Beside it: a
// plain loop that copies the actor 1,024 times under names computed before
// the loop, draws the same positions and headings, and runs the same overlap
// pass. Both start from the level holding the one actor. At most 1.5 is the
// aim (counter ratio_plain).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "zu_actor.h"
#include "zu_base.h"
#include "zu_baseed.h"
#include "zu_baseed_element.h"
#include "zu_benchcompare.h"
#include "zu_model.h"
#include "zu_modules.h"
#include "zu_sys.h"

namespace {

constexpr int32_t kCopies = 1024;
constexpr int32_t kRadius = 16384;
constexpr uint32_t kSeed = 7;

struct Scene {
    zu_tbase* level;
    std::vector<std::string> names;  // the names the free name rule gives, in order
};

Scene& thescene()
{
    zu_bench_configurehost(uint64_t(64) << 20);
    static Scene scene = [] {
        zu_modules_reset();
        zu_modules_link();
        zu_baseed_install();
        Scene s;
        s.level = zu_base_new();
        zu_base_setname(s.level, "scatter");
        const int32_t model = zu_base_insertmodel(s.level, "tree");
        zu_model_setcolcylinder(zu_base_getindexedmodel(s.level, model), 64.0f, 8.0f);
        zu_base_insertactor(s.level, "tree0", model, 0.0f, 0.0f, 0.0f, 0, 0, 0);
        for (int32_t i = 1; i <= kCopies; ++i) s.names.push_back("tree" + std::to_string(i));
        return s;
    }();
    return scene;
}

// The level back to its one actor, the generator seeded.
void reset(zu_tbase* level)
{
    while (zu_base_getnbactor(level) > 1) zu_base_deleteactor(level, zu_base_getnbactor(level) - 1);
    zu_sys_initrandom(kSeed);
}

float radius(zu_tactor* actor)
{
    float height = 0.0f, r = 0.0f;
    if (zu_tmodel* model = zu_actor_getmodel(actor)) zu_model_getcolcylinder(model, &height, &r);
    return r;
}

// The plain loop: copies under the names computed before, the same draws,
// the same overlap pass.
int32_t plainscatter(zu_tbase* level, const std::vector<std::string>& names)
{
    int32_t made = 0;
    for (int32_t i = 0; i < kCopies; ++i) {
        const int32_t at = zu_base_getnbactor(level);
        zu_base_copyactor(level, 0);
        zu_tactor* copy = zu_base_getindexedactor(level, at);
        zu_actor_setname(copy, names[size_t(i)].c_str());
        const float x = float(zu_sys_getsegmentrandom(-kRadius, kRadius));
        const float y = float(zu_sys_getsegmentrandom(-kRadius, kRadius));
        const float z = float(zu_sys_getsegmentrandom(-kRadius, kRadius));
        zu_actor_setfirstpos(copy, x, y, z);
        zu_actor_setfirstang(copy, 0, zu_sys_getrandom() & 8191, 0);
        ++made;
    }
    const int32_t first = zu_base_getnbactor(level) - made;
    for (int32_t j = zu_base_getnbactor(level) - 1; j >= first; --j) {
        zu_tactor* copy = zu_base_getindexedactor(level, j);
        const float rc = radius(copy);
        bool overlaps = false;
        for (int32_t k = 0, n = zu_base_getnbactor(level); k < n && !overlaps; ++k) {
            if (k == j) continue;
            zu_tactor* other = zu_base_getindexedactor(level, k);
            overlaps = zu_actor_getactordistance3d(copy, other) < rc + radius(other);
        }
        if (overlaps) {
            zu_base_deleteactor(level, j);
            --made;
        }
    }
    return made;
}

void BM_BaseedScatter(benchmark::State& state)
{
    Scene& s = thescene();
    int32_t editor = 0, plain = 0;
    zu_bench_compare_eachprepared(
        state, "ratio_plain", [&] { reset(s.level); },
        [&] {
            editor = zu_baseed_scatteractor(s.level, 0, kCopies, kRadius, 0, 0.0f, 0.0f, 0.0f);
            benchmark::ClobberMemory();
        },
        [&] {
            plain = plainscatter(s.level, s.names);
            benchmark::ClobberMemory();
        });
    if (editor != plain) state.SkipWithError("the two sides made different copies");
    state.counters["copies"] = double(editor);
}
BENCHMARK(BM_BaseedScatter)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
