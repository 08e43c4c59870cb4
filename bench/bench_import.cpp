// The 3D importer, timed in every iteration beside the scene operations a
// caller would call without it.
//
// BM_ImportConvert: a generated scene of 50 grids of 1,000 triangles
// (50,000 in all, 546 shared vertices each, one material) and 20 lights,
// described to an importer (untimed) and converted at level 1 (welding at
// 32, octrees, smoothed light, lights released). Beside it: the same scene
// built directly (the objects, points and faces with their channel, corner
// coordinates and colours, the pivots centred) and the same scene
// operations called in the same order (the lights' spheres, the weld, the
// checks, the octrees, the ambient and omni bakes, the smoothing, the
// lights' deletion, the speeds, the material purge). Counter ratio_plain,
// target at most 1.2; the reference's steps are timed too (counters
// step_build, step_weld, step_light, step_finish, in seconds per run).
//
// BM_ImportSkin: the skinning step alone on 10,000 faces of one object whose
// corners weigh on two of 30 bones (each bone with one key, pivotcenter
// set), beside a plain scoring loop over arrays: the sum and count of each
// bone's weights over the three corners, the best score, the corners
// offset and turned by the bone's inverse key rotation into the bone's
// arrays. Counter ratio_plain, target at most 1.5.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "zu_benchcompare.h"
#include "zu_eng3d.h"
#include "zu_importer3d.h"
#include "zu_importer3d_internal.h"
#include "zu_math.h"
#include "zu_modules.h"
#include "zu_obj3d_edit.h"
#include "zu_obj3d_weld.h"
#include "zu_scn3d_anim.h"
#include "zu_scn3d_check.h"
#include "zu_scn3d_display.h"
#include "zu_scn3d_forest.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_light.h"
#include "zu_scn3d_material.h"
#include "zu_scn3d_objlist.h"
#include "zu_scn3d_octree.h"
#include "zu_scn3d_play.h"
#include "zu_scn3d_primitive.h"
#include "zu_scn3d_radiosity.h"
#include "zu_scn3d_weld.h"

namespace {

constexpr int32_t kObjects = 50;
constexpr int32_t kCellsX = 25;
constexpr int32_t kCellsZ = 20;  // 25 x 20 quads: 1,000 triangles
constexpr int32_t kLights = 20;
// Also sizes the per-face score arrays in importbench_plainskin and is the modulus of
// importbench_bone, so a bone number can never index past them.
constexpr int32_t kBones = 30;
constexpr int32_t kSkinFaces = 10000;

// Both benchmarks call this first. The host is configured on each call, while the modules are
// reset and then linked only once per process, because the initializer of a function-local static
// runs a single time.
void importbench_setup()
{
    zu_bench_configurehost(uint64_t(512) << 20);
    static const bool done = [] {
        zu_modules_reset();
        zu_modules_link();
        return true;
    }();
    (void)done;
}

// Heights cycle through 0, 0.25, 0.5, 0.75 and 1, which floats hold exactly. For o = 0, x = 1, z =
// 0: 7 % 5 = 2 gives 0.5. Both builders call this, so their scenes get identical points.
float importbench_height(int32_t o, int32_t x, int32_t z) { return float((x * 7 + z * 3 + o) % 5) * 0.25f; }
// Objects stand ten to a row, 30 units apart in x and z. A grid is 25 by 20 units, so neighbours
// never touch: 5 units stay free in x and 10 in z. Object 12 starts at x = 60, z = 30.
float importbench_px(int32_t o, int32_t x) { return float(o % 10) * 30.0f + float(x); }
float importbench_pz(int32_t o, int32_t z) { return float(o / 10) * 30.0f + float(z); }

struct ImportBenchLight {
    float x, y, z, radius;
    int32_t r, g, b;
};

// Two rows of ten lights, 60 units apart in z, at y = 6 and so above the highest grid point at 1.
// Light 13 is at x = 102, z = 70 with colour 200, 167, 133. Over the 20 lights green stays within
// 161 to 180 and blue within 120 to 139.
ImportBenchLight importbench_light(int32_t i)
{
    return {float(i % 10) * 30.0f + 12.0f, 6.0f, float(i / 10) * 60.0f + 10.0f, 24.0f, 200, 180 - i, 120 + i};
}

std::string importbench_name(int32_t o) { return "grid" + std::to_string(o); }

// Builds the importer's side of the comparison; the caller owns the result and frees it. Any
// change to the geometry, lights or settings here has to be repeated in importbench_direct, or the
// ratio compares two different jobs.
zu_timporter3d* importbench_describe()
{
    zu_timporter3d* im = zu_importer3d_new();
    zu_importer3d_scenesetname(im, "bench", "");
    zu_importer3d_scenesetoptimizationlevel(im, 1);
    zu_importer3d_scenesetwelding(im, 1);
    zu_importer3d_scenesetweldingsize(im, 32);
    zu_importer3d_scenesetoctree(im, 1);
    zu_importer3d_scenesetxyzcenter(im, 1);
    zu_importer3d_scenesetsmoothlight(im, 1);
    zu_importer3d_scenesetreleaselight(im, 1);
    zu_importer3d_scenesetscale(im, 256);
    zu_importer3d_scenesetcameraspeed(im, 256);
    zu_importer3d_scenesetquaternspeed(im, 256);
    zu_importer3d_scenesetmorphspeed(im, 256);
    zu_importer3d_materialinsert(im, "stone");
    zu_importer3d_materialinsertchannel(im, nullptr, "", "gm", 255, 255, 255, 255);
    for (int32_t o = 0; o < kObjects; ++o) {
        zu_importer3d_objinsert(im, importbench_name(o).c_str(), 0, 0, 0);
        // Points go in row by row, x fastest, and the bounds are inclusive because 25 by 20 cells
        // need 26 by 21 points. The face indices below depend on this order.
        for (int32_t z = 0; z <= kCellsZ; ++z)
            for (int32_t x = 0; x <= kCellsX; ++x)
                zu_importer3d_vertexinsert(im, importbench_px(o, x), importbench_height(o, x, z), importbench_pz(o, z));
        for (int32_t z = 0; z < kCellsZ; ++z)
            for (int32_t x = 0; x < kCellsX; ++x) {
                // Point (x, z) has index z * 26 + x, so a and b are neighbours on one row and c
                // and d lie below them on the next. The first cell gives 0, 1, 26, 27 and the
                // triangles (0, 26, 1) and (1, 26, 27), which share the edge from b to c.
                const int32_t a = z * (kCellsX + 1) + x, b = a + 1, c = a + kCellsX + 1, d = c + 1;
                zu_importer3d_faceinsertindexed(im, a, c, b, "stone");
                zu_importer3d_faceinsertindexed(im, b, c, d, "stone");
            }
    }
    for (int32_t i = 0; i < kLights; ++i) {
        const ImportBenchLight l = importbench_light(i);
        zu_importer3d_lightinsert(im, ("lamp" + std::to_string(i)).c_str(), l.r, l.g, l.b, l.x, l.y, l.z, l.radius);
    }
    return im;
}

// Tells the light spheres from the grids by the prefix "light_". The comparison stops at the first
// difference, so a name shorter than six characters is not read past its terminator.
bool importbench_islight(zu_tobj3d* o)
{
    const char* n = zu_obj3d_getname(o);
    return n[0] == 'l' && n[1] == 'i' && n[2] == 'g' && n[3] == 'h' && n[4] == 't' && n[5] == '_';
}

// Seconds summed over all runs of importbench_direct; BM_ImportConvert divides them by runs to get
// the average per run.
struct ImportBenchSteps {
    double build = 0, weld = 0, light = 0, finish = 0;
    int32_t runs = 0;
};
ImportBenchSteps g_importbenchsteps;

// The same scene built directly, then the conversion's scene operations in
// its order.
void importbench_direct()
{
    const int32_t gm = 19;  // "gm"
    double t = zu_bench_threadseconds();
    zu_tscn3d* s = zu_scn3d_new();
    zu_scn3d_setname(s, "bench");
    for (int32_t o = 0; o < kObjects; ++o) {
        zu_scn3d_insertobj3d(s, importbench_name(o).c_str(), 0, 0, 0);
        // Lookup by o works because the scene starts empty and receives one object per pass, so
        // object o sits at index o.
        zu_tobj3d* so = zu_scn3d_getindexedobj3d(s, o);
        for (int32_t z = 0; z <= kCellsZ; ++z)
            for (int32_t x = 0; x <= kCellsX; ++x)
                zu_obj3d_insertpoint(so, importbench_px(o, x), importbench_height(o, x, z), importbench_pz(o, z));
        // Index of the face just inserted. The setters below address a face by number, so f must
        // advance once per triangle, after its last setter; it ends at 1,000 for each object.
        int32_t f = 0;
        for (int32_t z = 0; z < kCellsZ; ++z)
            for (int32_t x = 0; x < kCellsX; ++x) {
                const int32_t a = z * (kCellsX + 1) + x, b = a + 1, c = a + kCellsX + 1, d = c + 1;
                // Same corner order as in importbench_describe, so both scenes have the same
                // winding.
                const int32_t tris[2][3] = {{a, c, b}, {b, c, d}};
                for (const auto& tri : tris) {
                    zu_obj3d_insertface(so, tri[0], tri[1], tri[2]);
                    zu_obj3d_setfacenbchannel(so, f, 1);
                    zu_obj3d_setfacematerial(so, f, 0, 0);
                    zu_obj3d_setfacerender(so, f, 0, gm);
                    zu_obj3d_setfacecolor(so, f, 0, 255, 255, 255, 255);
                    for (int32_t n = 0; n < 3; ++n) {
                        for (int32_t ch = 0; ch < 4; ++ch) zu_obj3d_setpointfacecoordmap(so, f, ch, n, 0, 0);
                        zu_obj3d_setpointfacecolor(so, f, n, 255, 0, 0, 0);
                    }
                    ++f;
                }
            }
        zu_obj3d_centerpivot(so);
    }
    zu_scn3d_cleanupfacematerial(s);
    // Runs before the light spheres exist, so the indices 0 to kObjects - 1 cover just the grids.
    for (int32_t o = 0; o < kObjects; ++o) zu_obj3d_setcollisionid(zu_scn3d_getindexedobj3d(s, o), 0);
    for (int32_t i = 0; i < kLights; ++i) {
        const ImportBenchLight l = importbench_light(i);
        // The object count before the insertion is the index the new sphere will have, which is
        // how it is found to be hidden.
        const int32_t before = zu_scn3d_getnbobj3d(s);
        zu_scn3d_createsphere(s, ("light_lamp" + std::to_string(i)).c_str(), 4, 0, 2, 0, l.r, l.g, l.b, l.x, l.y, l.z,
                              l.radius);
        zu_obj3d_hide(zu_scn3d_getindexedobj3d(s, before));
    }
    // The importer is given 32 with a scale of 256, which is 0.125 in scene units. The weld call
    // takes only the scene, so the size has to be set on the engine beforehand.
    zu_eng3d_setweldingsize(32.0f / 256.0f);
    // t and t1 take turns as the start mark: one clock reading closes a step and opens the next,
    // so no work between two steps is lost or counted twice.
    double t1 = zu_bench_threadseconds();
    g_importbenchsteps.build += t1 - t;
    zu_scn3d_weld(s);
    t = zu_bench_threadseconds();
    g_importbenchsteps.weld += t - t1;
    zu_scn3d_rebuildnormal(s);
    zu_scn3d_check(s);
    zu_scn3d_insertoctree(s);
    zu_scn3d_addambient(s, 0, 0, 0);
    zu_scn3d_setcameracount(s, 0);
    zu_scn3d_setquaterncount(s, 0);
    zu_scn3d_setmorphcount(s, 0);
    zu_scn3d_setcamera(s, 0, 0, 0, 0, 0, 0);
    zu_scn3d_transform3d(s);
    // Turns each light sphere into an omni light. The spheres are found again by name, so this
    // doesn't rely on their indices after the weld and the checks.
    for (int32_t i = 0; i < zu_scn3d_getnbobj3d(s); ++i) {
        zu_tobj3d* o = zu_scn3d_getindexedobj3d(s, i);
        if (!importbench_islight(o)) continue;
        float x = 0, y = 0, z = 0, cx = 0, cy = 0, cz = 0;
        zu_obj3d_getabspos(o, &x, &y, &z);
        zu_obj3d_getspherepos(o, &cx, &cy, &cz);
        // The light's colour was stored on the sphere, so it is read back from face 0, channel 0.
        // Alpha is fetched too but isn't passed on to the omni.
        int32_t a = 0, r = 0, g = 0, b = 0;
        zu_obj3d_getfacecolor(o, 0, 0, &a, &r, &g, &b);
        // The sphere's centre is relative to its object, so the absolute position is added to
        // place the omni in the scene.
        zu_scn3d_addomni(s, r, g, b, x + cx, y + cy, z + cz, zu_obj3d_getsphere(o));
    }
    zu_scn3d_smoothlight(s);
    t1 = zu_bench_threadseconds();
    g_importbenchsteps.light += t1 - t;
    // The octree stays in place through the light bake and goes before any object is deleted; a
    // new one is inserted at the end, once the lights are gone.
    zu_scn3d_deleteoctree(s);
    zu_scn3d_check(s);
    // Walks from the last index down, so a deletion can only shift objects that have already been
    // visited.
    for (int32_t i = zu_scn3d_getnbobj3d(s) - 1; i >= 0; --i)
        if (importbench_islight(zu_scn3d_getindexedobj3d(s, i))) zu_scn3d_deleteobj3d(s, i);
    zu_scn3d_setcameraspeed(s, 256);
    zu_scn3d_setquaternspeed(s, 256);
    zu_scn3d_setmorphspeed(s, 256);
    zu_scn3d_rebuildnormal(s);
    zu_scn3d_purgematerial3d(s);
    zu_scn3d_check(s);
    zu_scn3d_insertoctree(s);
    // Freed inside the timed part because the importer's side also frees its converted scene while
    // timed.
    zu_scn3d_free(s);
    g_importbenchsteps.finish += zu_bench_threadseconds() - t1;
    ++g_importbenchsteps.runs;
}

// Each measured conversion gets a freshly described importer. The preparation step frees the
// previous one first, so only one is alive at a time, and the last is freed after the comparison.
void BM_ImportConvert(benchmark::State& state)
{
    importbench_setup();
    zu_timporter3d* im = nullptr;
    // The sums are global, so they are cleared here to keep an earlier call of this benchmark out
    // of the averages.
    g_importbenchsteps = ImportBenchSteps{};
    zu_bench_compare_prepared(
        state, "ratio_plain",
        [&] {
            zu_importer3d_free(im);
            im = importbench_describe();
        },
        [&] { zu_scn3d_free(zu_importer3d_convert(im)); }, [] { importbench_direct(); });
    zu_importer3d_free(im);
    // Falls back to 1 when the reference never ran, so the step counters come out as 0 instead of
    // dividing by zero.
    const double runs = g_importbenchsteps.runs ? double(g_importbenchsteps.runs) : 1.0;
    state.counters["step_build"] = g_importbenchsteps.build / runs;
    state.counters["step_weld"] = g_importbenchsteps.weld / runs;
    state.counters["step_light"] = g_importbenchsteps.light / runs;
    state.counters["step_finish"] = g_importbenchsteps.finish / runs;
    state.counters["triangles"] = double(kObjects * kCellsX * kCellsZ * 2);
    state.counters["target_ratio_plain_max"] = 1.2;
}
BENCHMARK(BM_ImportConvert)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- skinning ----

float importbench_skinpos(int32_t f, int32_t n, int32_t axis) { return float((f * 3 + n * 5 + axis * 7) % 17) * 0.5f; }
// second is 0 or 1 and picks the corner's heavier or lighter bone. The step of 7 keeps all six
// bones of a face distinct: face 29 has 29, 0, 1 and then 6, 7, 8.
int32_t importbench_bone(int32_t f, int32_t n, int32_t second) { return (f + n + second * 7) % kBones; }

// Describes the importer's side of the skinning; the caller frees it. Positions, weights, key
// turns and the skin's offset must agree with importbench_plaininput and importbench_plainskin.
zu_timporter3d* importbench_skinned()
{
    zu_timporter3d* im = zu_importer3d_new();
    zu_importer3d_scenesetpivotcenter(im, 1);
    // Two components of sqrt(0.5) give the key quaternion unit length, since 0.5 + 0.5 = 1.
    const float h = std::sqrt(0.5f);
    for (int32_t b = 0; b < kBones; ++b) {
        zu_importer3d_objinsert(im, ("bone" + std::to_string(b)).c_str(), float(b), 0, 0);
        zu_importer3d_objinsertanimquatern(im, float(b), 0, 0, 0, h, 0, h);
    }
    zu_importer3d_objinsert(im, "skin", 1, 2, 3);
    for (int32_t f = 0; f < kSkinFaces; ++f) {
        zu_importer3d_faceinsert(im, "", importbench_skinpos(f, 0, 0), importbench_skinpos(f, 0, 1),
                                 importbench_skinpos(f, 0, 2), importbench_skinpos(f, 1, 0), importbench_skinpos(f, 1, 1),
                                 importbench_skinpos(f, 1, 2), importbench_skinpos(f, 2, 0), importbench_skinpos(f, 2, 1),
                                 importbench_skinpos(f, 2, 2));
        const std::string b0 = "bone" + std::to_string(importbench_bone(f, 0, 0));
        const std::string b1 = "bone" + std::to_string(importbench_bone(f, 1, 0));
        const std::string b2 = "bone" + std::to_string(importbench_bone(f, 2, 0));
        // One call sets one bone for each of the three corners, so two calls are needed to give
        // every corner its weights of 100 and 50.
        zu_importer3d_faceweight(im, 100, b0.c_str(), 100, b1.c_str(), 100, b2.c_str());
        const std::string c0 = "bone" + std::to_string(importbench_bone(f, 0, 1));
        const std::string c1 = "bone" + std::to_string(importbench_bone(f, 1, 1));
        const std::string c2 = "bone" + std::to_string(importbench_bone(f, 2, 1));
        zu_importer3d_faceweight(im, 50, c0.c_str(), 50, c1.c_str(), 50, c2.c_str());
    }
    return im;
}

// The plain loop's input: each corner's two weights, the bones' pivots and
// inverse turns.
struct ImportBenchCorner {
    float x, y, z;
    int32_t bone[2];
    int32_t weight[2];
};
// turn, pivotx, out and faces are indexed by bone. The first three fields are input and stay
// fixed; out and faces are refilled on every run.
struct ImportBenchPlain {
    std::vector<ImportBenchCorner> corners;  // 3 per face
    std::vector<zu_tmatrix> turn;
    std::vector<float> pivotx;
    std::vector<std::vector<float>> out;  // per bone: x, y, z of each new corner
    // Corner numbers into the same bone's out, three per face.
    std::vector<std::vector<int32_t>> faces;
};

// Called once, outside the timing, so the reference pays for the scoring and turning but not for
// preparing matrices or corners.
ImportBenchPlain importbench_plaininput()
{
    ImportBenchPlain p;
    const float h = std::sqrt(0.5f);
    zu_tquatern q{};
    for (int32_t b = 0; b < kBones; ++b) {
        zu_tmatrix m{};
        zu_math_quaternsetpos(&q, float(b), 0, 0);
        zu_math_quaternsetang(&q, 0, h, 0, h);
        zu_math_quaterntomatrix(&q, &m);
        // Inverted in place, so the stored matrix undoes the bone's key turn instead of applying
        // it.
        zu_math_matrixinvert(&m);
        p.turn.push_back(m);
        p.pivotx.push_back(float(b));
    }
    for (int32_t f = 0; f < kSkinFaces; ++f)
        for (int32_t n = 0; n < 3; ++n)
            p.corners.push_back({importbench_skinpos(f, n, 0), importbench_skinpos(f, n, 1), importbench_skinpos(f, n, 2),
                                 {importbench_bone(f, n, 0), importbench_bone(f, n, 1)}, {100, 50}});
    p.out.assign(kBones, {});
    p.faces.assign(kBones, {});
    return p;
}

void importbench_plainskin(ImportBenchPlain& p)
{
    // Clearing keeps the vectors' capacity, so later runs mostly reuse the memory the first one
    // allocated.
    for (auto& v : p.out) v.clear();
    for (auto& v : p.faces) v.clear();
    for (int32_t f = 0; f < kSkinFaces; ++f) {
        int64_t sum[kBones] = {};
        int64_t count[kBones] = {};
        for (int32_t n = 0; n < 3; ++n) {
            const ImportBenchCorner& c = p.corners[size_t(f * 3 + n)];
            for (int32_t k = 0; k < 2; ++k) {
                sum[c.bone[k]] += c.weight[k];
                count[c.bone[k]] += 1;
            }
        }
        int32_t best = -1;
        int64_t bestscore = 0;
        for (int32_t b = 0; b < kBones; ++b) {
            // Squaring the count favours a bone that holds several corners: weight 50 on two
            // corners scores 100 * 4 = 400, against 100 for weight 100 on a single corner.
            const int64_t score = sum[b] * count[b] * count[b];
            // The strict comparison gives a tie to the lowest bone number and never picks a bone
            // without weight. In this data each bone of a face appears once, so three score 100
            // and three score 50; face 29 goes to bone 0, not to bone 29.
            if (score > bestscore) {
                best = b;
                bestscore = score;
            }
        }
        if (best < 0) continue;
        std::vector<float>& out = p.out[size_t(best)];
        // out holds three floats per corner, so with 18 floats stored the next face gets corners
        // 6, 7 and 8. This must be read before the pushes below.
        const int32_t first = int32_t(out.size() / 3);
        for (int32_t n = 0; n < 3; ++n) {
            const ImportBenchCorner& c = p.corners[size_t(f * 3 + n)];
            // Adds the skin object's position (1, 2, 3) and subtracts the bone's pivot, which lies
            // on the x axis, so y and z need no subtraction. A corner at x = 0.5 on bone 4 becomes
            // -2.5.
            float x = c.x + 1.0f - p.pivotx[size_t(best)], y = c.y + 2.0f, z = c.z + 3.0f;
            zu_math_matrixtransform3d(&p.turn[size_t(best)], x, y, z, &x, &y, &z);
            out.push_back(x);
            out.push_back(y);
            out.push_back(z);
        }
        for (int32_t n = 0; n < 3; ++n) p.faces[size_t(best)].push_back(first + n);
    }
}

void BM_ImportSkin(benchmark::State& state)
{
    importbench_setup();
    zu_timporter3d* im = nullptr;
    ImportBenchPlain plain = importbench_plaininput();
    zu_bench_compare_prepared(
        state, "ratio_plain",
        [&] {
            zu_importer3d_free(im);
            // Described anew before each measured run, so the skinning never starts from an
            // importer it has already processed.
            im = importbench_skinned();
        },
        [&] {
            // Only the skinning step is called, so the conversion state is filled by hand. Its
            // scratch quaternion belongs to this lambda, which allocates and frees it within the
            // timed part.
            zu_timporter3dconversion c{im, nullptr, zu_math_quaternnew(), 0};
            zu_importer3d_skinning(c);
            zu_math_quaternfree(c.scratch);
        },
        [&] { importbench_plainskin(plain); });
    zu_importer3d_free(im);
    state.counters["faces"] = double(kSkinFaces);
    state.counters["target_ratio_plain_max"] = 1.5;
}
BENCHMARK(BM_ImportSkin)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
