// The per-frame point light zu_scn3d_addomnidst over 50 objects of 1,000
// corners (50,000 corners, 400 points each, every second object weighing by
// its normals), all within the light's reach, beside a plain loop of the
// same arithmetic over the same arrays: the reference a caller who lit the
// corners himself would write. Both start from the baked colours (copied
// back untimed before each side) and leave the same lit colours (checked
// before timing). The ratio is ours / reference: at most 1.25 (0.8x the
// plain loop's speed) is the aim.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "zu_benchcompare.h"
#include "zu_driver.h"
#include "zu_numeric.h"
#include "zu_scn3d.h"
#include "zu_scn3d_light.h"

namespace {

constexpr int32_t kObjects = 50, kPoints = 400, kCorners = 1000;
constexpr float kLightX = 0.0f, kLightY = 0.0f, kLightZ = 0.0f, kRadius = 60.0f;
constexpr int32_t kRed = 120, kGreen = 80, kBlue = 200;

struct Rng {
    uint32_t s;
    float uniform(float lo, float hi)
    {
        s = s * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(s >> 8) / 16777216.0f;
    }
    uint32_t below(uint32_t n)
    {
        s = s * 1664525u + 1013904223u;
        return (s >> 8) % n;
    }
};

// A scene whose rows live in the benchmark's vectors (never freed by the engine).
struct Scene {
    std::vector<zu_tobj3d> objects;
    std::vector<std::vector<float>> points, normals;
    std::vector<std::vector<zu_tobj3dpointface>> corners;
    zu_tscn3d scene{};

    Scene() : objects(kObjects), points(kObjects), normals(kObjects), corners(kObjects)
    {
        Rng r{7};
        for (int32_t i = 0; i < kObjects; ++i) {
            zu_tobj3d& o = objects[static_cast<size_t>(i)];
            o = zu_tobj3d{};
            const float cx = r.uniform(-30, 30), cy = r.uniform(-30, 30), cz = r.uniform(-30, 30);
            o.destposx = cx, o.destposy = cy, o.destposz = cz;
            o.sphradius = 10.0f;
            if (i % 2) o.flag |= ZU_OBJ3D_ENVLIGHT;
            auto& p = points[static_cast<size_t>(i)];
            auto& n = normals[static_cast<size_t>(i)];
            for (int32_t k = 0; k < kPoints; ++k) {
                p.insert(p.end(), {cx + r.uniform(-8, 8), cy + r.uniform(-8, 8), cz + r.uniform(-8, 8)});
                float nx = r.uniform(-1, 1), ny = r.uniform(-1, 1), nz = r.uniform(-1, 1);
                const float len = zu_driver_sqrt(nx * nx + ny * ny + nz * nz);
                if (len != 0.0f) nx /= len, ny /= len, nz /= len;
                n.insert(n.end(), {nx, ny, nz});
            }
            auto& c = corners[static_cast<size_t>(i)];
            c.resize(kCorners);
            for (auto& q : c) {
                q = zu_tobj3dpointface{};
                q.point = r.below(kPoints);
                for (int32_t b = 1; b < 4; ++b) q.baked[b] = static_cast<uint8_t>(r.below(256));
            }
            o.nbpoint = o.nbnormal = kPoints;
            o.destpoint = p.data();
            o.destnormal = n.data();
            o.nbcorner = kCorners;
            o.corner = c.data();
        }
        scene.nbobj3d = kObjects;
        scene.obj3d = objects.data();
    }
    void restore()
    {
        for (auto& c : corners)
            for (auto& q : c) std::memcpy(q.lit, q.baked, 4);
    }
};

uint8_t clampbyte(int32_t v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// The same light written plainly over the arrays.
void plainomni(Scene& s)
{
    const int32_t k[3] = {kRed, kGreen, kBlue};
    const float r2 = kRadius * kRadius, inv = 1.0f / kRadius;
    for (size_t i = 0; i < s.objects.size(); ++i) {
        zu_tobj3d& o = s.objects[i];
        const float gx = o.sphdestposx + o.destposx - kLightX, gy = o.sphdestposy + o.destposy - kLightY,
                    gz = o.sphdestposz + o.destposz - kLightZ;
        const float reach = kRadius + o.sphradius;
        if ((o.flag & ZU_OBJ3D_HIDDEN) || !(gx * gx + gy * gy + gz * gz < reach * reach)) continue;
        o.flag |= ZU_OBJ3D_DYNLIGHTSET;
        const bool normals = (o.flag & ZU_OBJ3D_NORMALBITS) != 0;
        const float* pts = s.points[i].data();
        const float* nrm = s.normals[i].data();
        for (zu_tobj3dpointface& q : s.corners[i]) {
            const float* p = pts + 3 * q.point;
            const float dx = kLightX - p[0], dy = kLightY - p[1], dz = kLightZ - p[2];
            const float d2 = dx * dx + dy * dy + dz * dz;
            if (!(d2 < r2)) continue;
            const float d = zu_driver_sqrt(d2);
            float factor = 1.0f - inv * d;
            if (normals) {
                const float* n = nrm + 3 * q.point;
                float ux = dx, uy = dy, uz = dz;
                if (d != 0.0f) ux /= d, uy /= d, uz /= d;
                const float dot = ux * n[0] + uy * n[1] + uz * n[2];
                if (!(dot > 0.0f)) continue;
                factor *= dot;
            }
            if (!(factor > 0.0f)) continue;
            for (int32_t b = 0; b < 3; ++b)
                q.lit[1 + b] = clampbyte(q.lit[1 + b] + zu_ftoi(static_cast<float>(k[b]) * factor));
        }
    }
}

void BM_AddOmniDst(benchmark::State& state)
{
    static Scene ours, plain;
    // both sides light the same corners the same way
    ours.restore(), plain.restore();
    zu_scn3d_addomnidst(&ours.scene, kRed, kGreen, kBlue, kLightX, kLightY, kLightZ, kRadius);
    plainomni(plain);
    for (int32_t i = 0; i < kObjects; ++i)
        for (int32_t c = 0; c < kCorners; ++c)
            if (std::memcmp(ours.corners[size_t(i)][size_t(c)].lit, plain.corners[size_t(i)][size_t(c)].lit, 4)) {
                std::fprintf(stderr, "the two lights differ at object %d corner %d\n", i, c);
                std::abort();
            }
    zu_bench_compare_prepared(
        state, "ratio_plain",
        [] {
            ours.restore();
            plain.restore();
        },
        [] {
            benchmark::DoNotOptimize(
                zu_scn3d_addomnidst(&ours.scene, kRed, kGreen, kBlue, kLightX, kLightY, kLightZ, kRadius));
            benchmark::ClobberMemory();
        },
        [] {
            plainomni(plain);
            benchmark::ClobberMemory();
        });
    state.SetItemsProcessed(state.iterations() * int64_t(kObjects) * kCorners);
}
BENCHMARK(BM_AddOmniDst)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
