// Collision tests of actors and event boxes, each beside its reference in the
// same run.
//
// actorframe: one frame of the actors' horizontal move test
//   (zu_actor_testcol2d) in the forge's arena grown to 100 actors (the hero,
//   the two guards and 97 more on a grid over the floor, collision ids of
//   four kinds, the cube model colliding by its skin) and 20 event boxes (the
//   arena's door and wall, 18 more boxes and spheres of the same four kinds
//   round the room), the world's objects seen by every mask. Every actor
//   steps (2, 0, 1.5) from its place and is tested with its own id as the
//   mask, test point 16 up, cylinder 3, sphere 8 (the arena's room is 60
//   high). Beside it, the same frame as a user would write it over the
//   engine's tests of single obstacles: the move test's steps (the sweep
//   from the old place, the push out of a sphere, the two ground probes),
//   each a plain loop over every event box (zu_eventbox_testcol3dcylinder,
//   ...sphere), the world (zu_world3d_testcol3dcylinder, ...sphere) and
//   every actor of a shared collision bit (the segment math against its
//   cylinder; its skin, where the model collides as it moves, posed at its
//   coarsest level with the objects of the mask shown and tested through
//   zu_scn3d_testcol3dcylinderdst, ...spheredst, when the path comes within
//   reach of its axis), with no short list and no box rejection. Both leave
//   the same places, to the bit (checked before timing, else the run
//   fails). Target: within 1.0x (ratio_plain at most 1.0: the level's
//   short lists and box rejections must not cost more than they save).
// eventboxsphere: zu_eventbox_testcol3dsphere of 256 spheres of radius 3
//   against one solid box (half sizes 8, 6, 4, turned an eighth of a turn
//   about y), centres inside, across and round it (106 touch it), beside
//   the routine a user would write for the same push-out: the centre taken
//   into the box's frame with the engine's rotation, the closest point of
//   the box found by clamping, and a sphere that touches the box pushed out
//   of its 12 edges, then of its 6 faces, each from where the ones before
//   left it, with the engine's projections and square root, then carried
//   back out. Both give the same result, output centre and normal, bit for
//   bit, for every centre (checked before timing, else the run fails).
//   Target: within 1.5x (ratio_plain at most 1.5).
// Each side is timed in the thread's processor time; the ratio is ours /
// reference.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "zu_actor.h"
#include "zu_base.h"
#include "zu_base_colimpl.h"
#include "zu_driver.h"
#include "zu_bencharena.h"
#include "zu_benchcompare.h"
#include "zu_eng3d.h"
#include "zu_eventbox.h"
#include "zu_forge_arena.h"
#include "zu_math.h"
#include "zu_mem.h"
#include "zu_model.h"
#include "zu_modules.h"
#include "zu_obj3d.h"
#include "zu_scn3d_col3d.h"
#include "zu_skin.h"
#include "zu_world3d_test.h"
#include "zu_scn3d.h"
#include "zu_screen.h"
#include "zu_sys.h"
#include "zu_world3d.h"

namespace {

// ---- actorframe ----
constexpr int32_t kActors = 100;
constexpr int32_t kBoxes = 20;
constexpr float kFloorY = kZuBenchFloorY;
constexpr float kStepX = 2.0f, kStepZ = 1.5f;
constexpr float kH = -16.0f, kR = 3.0f, kS = 8.0f;

// The engine once for both benchmarks: the modules, the renderer, a frame
// of 16 ms.
void engine()
{
    static const bool done = [] {
        zu_bench_configurehost(uint64_t(96) << 20);
        zu_modules_reset();
        zu_modules_link();
        zu_bench_renderer();
        zu_sys_forcetimer(16.0f);
        return true;
    }();
    (void)done;
}


struct Arena {
    zu_tbase* level = nullptr;
    std::vector<float> start;  // x, y, z of each actor

    void setup()
    {
        level = zu_bench_barearena("bench_collision");
        for (int32_t i = zu_base_getnbactor(level); i < kActors; ++i) {
            const float x = -49.5f + 11.0f * float(i % 10), z = -49.5f + 11.0f * float((i / 10) % 10);
            const std::string name = "extra" + std::to_string(i);
            zu_base_insertactor(level, name.c_str(), 0, x, kFloorY, z, 0, 0, 0);
        }
        for (int32_t k = zu_base_getnbeventbox(level); k < kBoxes; ++k) {
            zu_teventbox* b = zu_bench_obstacle(k);
            if (zu_base_inserteventbox(level, b) < 0) zu_eventbox_free(b);
        }
        if (zu_base_getnbactor(level) != kActors || zu_base_getnbeventbox(level) != kBoxes) {
            std::fprintf(stderr, "the arena has %d actors and %d event boxes\n", int(zu_base_getnbactor(level)),
                         int(zu_base_getnbeventbox(level)));
            std::abort();
        }
        zu_bench_installcollisionarena(level, kActors, start);
    }
    // Every actor back at its place, so that each frame meets the same
    // obstacles whichever side ran before it.
    void reset()
    {
        for (int32_t i = 0; i < kActors; ++i) {
            zu_tactor* a = level->ptractor[i];
            const float* s = &start[3 * size_t(i)];
            zu_actor_setcolpos(a, s[0], s[1], s[2]);
            zu_actor_setpos(a, s[0], s[1], s[2]);
        }
    }
    // Every actor steps from its place and is tested.
    void frame()
    {
        for (int32_t i = 0; i < kActors; ++i) {
            zu_tactor* a = level->ptractor[i];
            const float* s = &start[3 * size_t(i)];
            zu_actor_setcolpos(a, s[0], s[1], s[2]);
            zu_actor_setpos(a, s[0] + kStepX, s[1], s[2] + kStepZ);
            benchmark::DoNotOptimize(zu_actor_testcol2d(a, a->colid, kH, kR, kS));
        }
        benchmark::ClobberMemory();
    }
    // Where the actors stand and what they found: pos, colpos, ground
    // normal and the hit flag.
    std::vector<uint32_t> places() const
    {
        std::vector<uint32_t> out;
        for (int32_t i = 0; i < kActors; ++i) {
            const zu_tactor* a = level->ptractor[i];
            for (const float* v : {a->pos.data(), a->colpos, a->groundnormal})
                for (int32_t c = 0; c < 3; ++c) {
                    uint32_t u = 0;
                    std::memcpy(&u, &v[c], sizeof u);
                    out.push_back(u);
                }
            out.push_back(a->flag & ZU_ACTOR_HIT);
        }
        return out;
    }
};

// The move test of zu_actor_testcol2d as a user would write it over the
// engine's tests of single obstacles: every event box, the world and every
// actor that shares a bit of the mask walked in the level's order, each hit
// moving the path's end (the sphere's centre) for the tests after it.
namespace plainmove {

// The engine's small vector arithmetic (lengths through the driver's square
// root, as every collision distance).
using zu_colvec::V;
using zu_colvec::finite;
using zu_colvec::len;

// An actor's cylinder axis: from its feet up by its height (y grows down),
// from the height above to the height below when mirrored.
void axisof(const zu_tactor& a, V& top, V& bottom)
{
    const float x = a.pos[0], y = a.pos[1], z = a.pos[2], h = a.colheight;
    const bool mirrored = (a.model->flag & ZU_MODEL_MIRRORCOLCYLINDER) != 0;
    top = V{x, mirrored ? y - h : y, z};
    bottom = V{x, mirrored ? y + h : y - h, z};
}

// A point within reach of p on an actor's axis (w from p to it, of length l)
// goes out to reach along w, along +x on the axis; false when not finite.
bool pushoff(V p, V w, float l, float reach, V& point, V& normal)
{
    const V d = l == 0.0f ? V{1.0f, 0.0f, 0.0f} : zu_colvec::div(w, l);
    const V out = zu_colvec::add(p, zu_colvec::mul(d, reach));
    if (!finite(out) || !finite(d)) return false;
    point = out;
    normal = d;
    return true;
}

// The actor's skin posed where it stands at its coarsest level, the objects
// of the mask shown, tested by test(scene); their visibility given back.
template <class Test>
int32_t skin(zu_tbase* level, const zu_tactor& a, zu_tskin* k, uint32_t mask, Test test)
{
    int32_t lod = 2;
    zu_tscn3d* scene = nullptr;
    for (; lod >= 0 && !scene; --lod) scene = zu_skin_getscn3d(k, lod);
    ++lod;
    if (!scene) return 0;
    static std::vector<uint8_t> hidden;
    hidden.resize(size_t(scene->nbobj3d));
    for (int32_t i = 0; i < scene->nbobj3d; ++i) {
        zu_tobj3d* o = &scene->obj3d[i];
        hidden[size_t(i)] = zu_obj3d_ishided(o) ? 1 : 0;
        if (zu_obj3d_getcollisionid(o) & mask) zu_obj3d_unhide(o);
        else zu_obj3d_hide(o);
    }
    zu_skin_process(k, level, lod, a.pos[0], a.pos[1], a.pos[2], a.ang[0], a.ang[1], a.ang[2], a.custommatrix,
                    nullptr, 0, nullptr, uint32_t(a.lastcount), uint32_t(a.blendanimcount), a.blendfactor, 0);
    const int32_t hit = test(scene);
    for (int32_t i = 0; i < scene->nbobj3d; ++i) {
        zu_tobj3d* o = &scene->obj3d[i];
        if (hidden[size_t(i)]) zu_obj3d_hide(o);
        else zu_obj3d_unhide(o);
    }
    return hit;
}

// The level's cylinder moving from s to e (clipped in place), its normal
// into n; true on a hit.
bool cylinder(zu_tbase* level, uint32_t mask, V s, float radius, V& e, V& n)
{
    n = {0.0f, 0.0f, 0.0f};
    if (!finite(s) || !finite(e) || !std::isfinite(radius)) return false;
    bool result = false;
    for (int32_t i = 0; i < zu_base_getnbeventbox(level); ++i) {
        V local{};
        if (zu_eventbox_testcol3dcylinder(zu_base_getindexedeventbox(level, i), mask, s.x, s.y, s.z, radius, &e.x,
                                          &e.y, &e.z, &local.x, &local.y, &local.z))
            n = local, result = true;
    }
    if (level->world) {
        V end = e, local{};
        if (zu_world3d_testcol3dcylinder(level->world, mask, &end.x, &end.y, &end.z, &local.x, &local.y, &local.z,
                                         s.x, s.y, s.z, radius) &&
            finite(end) && finite(local))
            e = end, n = local, result = true;
    }
    for (int32_t i = 0; i < level->nbactor; ++i) {
        const zu_tactor* a = level->ptractor[i];
        if (!a || !(a->colid & mask) || !a->model) continue;
        V top, bottom;
        axisof(*a, top, bottom);
        const float reach = a->colradius + radius;
        const bool round = (a->model->flag & 0x2) != 0;
        if (round) {
            V p = bottom, q = e;
            zu_math_projectsegmenttosegment(&p.x, &p.y, &p.z, &q.x, &q.y, &q.z, top.x, top.y, top.z, s.x, s.y, s.z);
            const V w = zu_colvec::sub(q, p);
            const float l = len(w);
            if (l < reach && pushoff(p, w, l, reach, e, n)) result = true;
        }
        if (round || !a->model->skin || !(a->model->flag & ZU_MODEL_DYNAMICCOLLISION)) continue;
        if (!(zu_math_getdistsegment(top.x, top.y, top.z, bottom.x, bottom.y, bottom.z, s.x, s.y, s.z, e.x, e.y, e.z) <
              reach))
            continue;
        V end = e, local{};
        int32_t object = -1, face = -1;
        const int32_t hit = skin(level, *a, a->model->skin, mask, [&](zu_tscn3d* scene) {
            return zu_scn3d_testcol3dcylinderdst(scene, mask, &end.x, &end.y, &end.z, &object, &face, &local.x,
                                                 &local.y, &local.z, s.x, s.y, s.z, radius);
        });
        if (hit && finite(end) && finite(local)) e = end, n = local, result = true;
    }
    return result;
}

// The level's sphere centred at c, which it pushes out; its normal into n.
bool sphere(zu_tbase* level, uint32_t mask, float radius, V& c, V& n)
{
    n = {0.0f, 0.0f, 0.0f};
    if (!finite(c) || !std::isfinite(radius)) return false;
    bool result = false;
    for (int32_t i = 0; i < zu_base_getnbeventbox(level); ++i) {
        V out{}, local{};
        if (zu_eventbox_testcol3dsphere(zu_base_getindexedeventbox(level, i), mask, c.x, c.y, c.z, radius, &out.x,
                                        &out.y, &out.z, &local.x, &local.y, &local.z))
            c = out, n = local, result = true;
    }
    if (level->world) {
        V out = c, local{};
        if (zu_world3d_testcol3dsphere(level->world, mask, &out.x, &out.y, &out.z, &local.x, &local.y, &local.z, c.x,
                                       c.y, c.z, radius) &&
            finite(out) && finite(local))
            c = out, n = local, result = true;
    }
    for (int32_t i = 0; i < level->nbactor; ++i) {
        const zu_tactor* a = level->ptractor[i];
        if (!a || !(a->colid & mask) || !a->model) continue;
        V top, bottom;
        axisof(*a, top, bottom);
        const float reach = a->colradius + radius;
        const bool round = (a->model->flag & 0x2) != 0;
        if (round) {
            V p = c;
            zu_math_projectpointtosegment(&p.x, &p.y, &p.z, top.x, top.y, top.z, bottom.x, bottom.y, bottom.z);
            const V w = zu_colvec::sub(c, p);
            const float l = len(w);
            if (l < reach && pushoff(p, w, l, reach, c, n)) result = true;
        }
        if (round || !a->model->skin || !(a->model->flag & ZU_MODEL_DYNAMICCOLLISION)) continue;
        if (!(zu_math_getdistpointsegment(c.x, c.y, c.z, top.x, top.y, top.z, bottom.x, bottom.y, bottom.z) < reach))
            continue;
        V out = c, local{};
        int32_t object = -1, face = -1;
        const int32_t hit = skin(level, *a, a->model->skin, mask, [&](zu_tscn3d* scene) {
            return zu_scn3d_testcol3dspheredst(scene, mask, &out.x, &out.y, &out.z, &object, &face, &local.x,
                                               &local.y, &local.z, c.x, c.y, c.z, radius);
        });
        if (hit && finite(out) && finite(local)) c = out, n = local, result = true;
    }
    return result;
}

// The actor's move test: the sweep from its last tested place to where it
// stands (a cylinder hit moves the point r further out, back at its
// height), the sphere pushed out, the ground below the point (else from far
// above, for an actor sunk into the ground); the flag ZU_ACTOR_HIT as the
// engine keeps it. The actor's own bits are cleared while it is tested.
int32_t move(zu_tbase* level, zu_tactor* a, uint32_t mask, float h, float r, float s)
{
    int32_t result = 0;
    if (a->flag & ZU_ACTOR_FORCECOLLISION) {
        a->flag &= ~uint32_t(ZU_ACTOR_FORCECOLLISION);
        result = 1;
    }
    const V old{a->colpos[0], a->colpos[1], a->colpos[2]};
    for (int32_t i = 0; i < 3; ++i) a->colpos[i] = a->pos[i];
    if (a->flag & ZU_ACTOR_NOCOLLISION3D) return 0;
    const uint32_t id = a->colid;
    a->colid = 0;
    const float x = a->pos[0], y = a->pos[1], z = a->pos[2];
    V p{x, y + h, z}, n{0.0f, 0.0f, 0.0f};
    const auto clip = [&](V from, float height) {
        if (!cylinder(level, mask, from, r, p, n)) return;
        result = 1;
        p.x += n.x * r;
        p.z += n.z * r;
        p.y = height;
    };
    if (!(a->flag & ZU_ACTOR_NOCOLLISION2D) && (x != old.x || y != old.y || z != old.z)) {
        if (s <= 0.0f) {
            clip({old.x, old.y + h, old.z}, y + h);
            if (sphere(level, mask, a->colradius, p, n)) result = 1;
        } else {
            const float height = a->colheight;
            if (s - h < height - s) {
                p.y = y - height + s;
                clip({old.x, old.y - height + s * 0.5f, old.z}, y - height + s);
                if (sphere(level, mask, s, p, n)) result = 1;
            }
            p.y = y + h;
            clip({old.x, old.y + h, old.z}, y + h);
            if (sphere(level, mask, s, p, n)) result = 1;
        }
    }
    a->colpos[0] = p.x;
    a->colpos[2] = p.z;
    const float cx = a->colpos[0], cz = a->colpos[2];
    p = {cx, y + h + 32768.0f, cz};
    bool ground = cylinder(level, mask, {cx, y + h, cz}, r, p, n);
    if (!ground) {
        p = {cx, y - h, cz};
        ground = cylinder(level, mask, {cx, y + h - 32768.0f, cz}, r, p, n);
    }
    if (ground) {
        a->colpos[1] = p.y + r;
        a->groundnormal[0] = n.x, a->groundnormal[1] = n.y, a->groundnormal[2] = n.z;
    } else {
        a->colpos[1] = 0.0f;
        a->groundnormal[0] = 0.0f, a->groundnormal[1] = -1.0f, a->groundnormal[2] = 0.0f;
    }
    a->pos[0] = a->colpos[0];
    a->pos[2] = a->colpos[2];
    if (result) a->flag |= ZU_ACTOR_HIT;
    else a->flag &= ~uint32_t(ZU_ACTOR_HIT);
    a->colid = id;
    return result;
}

}  // namespace plainmove

void actorframe(benchmark::State& state)
{
    engine();
    static Arena arena = [] {
        Arena a;
        a.setup();
        return a;
    }();
    auto plainframe = [] {
        for (int32_t i = 0; i < kActors; ++i) {
            zu_tactor* a = arena.level->ptractor[i];
            const float* s = &arena.start[3 * size_t(i)];
            zu_actor_setcolpos(a, s[0], s[1], s[2]);
            zu_actor_setpos(a, s[0] + kStepX, s[1], s[2] + kStepZ);
            benchmark::DoNotOptimize(plainmove::move(arena.level, a, a->colid, kH, kR, kS));
        }
        benchmark::ClobberMemory();
    };
    arena.reset();
    arena.frame();
    const std::vector<uint32_t> ours = arena.places();
    arena.reset();
    plainframe();
    if (arena.places() != ours) {
        std::fprintf(stderr, "actorframe: the plain move loop leaves other places than zu_actor_testcol2d\n");
        std::abort();
    }
    int32_t hits = 0;
    for (int32_t i = 0; i < kActors; ++i) hits += (arena.level->ptractor[i]->flag & ZU_ACTOR_HIT) ? 1 : 0;
    zu_bench_compare_eachprepared(
        state, "ratio_plain", [] { arena.reset(); }, [] { arena.frame(); }, plainframe);
    state.counters["actors"] = kActors;
    state.counters["boxes"] = kBoxes;
    state.counters["hits"] = hits;
    state.counters["target_ratio_plain_max"] = 1.0;
}
BENCHMARK(actorframe)->UseManualTime()->Unit(benchmark::kMicrosecond);

// ---- eventboxsphere ----
constexpr int32_t kCentres = 256;
constexpr float kRadius = 3.0f;
constexpr float kHalf[3] = {8.0f, 6.0f, 4.0f};
constexpr float kBoxAt[3] = {10.0f, -5.0f, 3.0f};
constexpr int32_t kBoxTurnY = 1024;

struct Centre {
    float x, y, z;
};

// The plain routine a user would write for the engine's push-out: the
// centre taken into the box's frame (the engine's rotation by the negated
// box angles about the box's place), its distance to the box from the
// closest point (the centre clamped to the box's bounds), and a sphere that
// touches the box pushed out of the twelve edges, then of the six faces, each
// from where the ones before left it, with the engine's projections and
// square root (as the event box defines its test), then carried back out.
// 1 when it touched; the output centre and normal as the engine gives them.
constexpr int32_t kEdgeCorners[12][2] = {{0, 1}, {1, 3}, {3, 2}, {2, 0}, {4, 5}, {5, 7},
                                         {7, 6}, {6, 4}, {0, 4}, {1, 5}, {3, 7}, {2, 6}};
constexpr int32_t kFaceAxis[6] = {0, 0, 2, 2, 1, 1};
constexpr float kFaceSign[6] = {-1, 1, -1, 1, -1, 1};

int32_t plainsphere(float cx, float cy, float cz, float r, float* out, float* normal)
{
    out[0] = cx, out[1] = cy, out[2] = cz;
    normal[0] = 0.0f, normal[1] = -1.0f, normal[2] = 0.0f;
    float p[3];
    zu_math_rotatepoint3d(cx - kBoxAt[0], cy - kBoxAt[1], cz - kBoxAt[2], 0, -kBoxTurnY, 0, &p[0], &p[1], &p[2]);
    float lo[3], hi[3], e2 = 0.0f;
    for (int32_t i = 0; i < 3; ++i) {
        p[i] += kBoxAt[i];
        lo[i] = kBoxAt[i] - kHalf[i], hi[i] = kBoxAt[i] + kHalf[i];
        const float e = p[i] < lo[i] ? lo[i] - p[i] : p[i] > hi[i] ? p[i] - hi[i] : 0.0f;
        e2 += e * e;
    }
    if (std::sqrt(e2) >= r) return 0;
    auto inside = [&](const float* v, int32_t axis) {
        for (int32_t i = 0; i < 3; ++i)
            if (i != axis && !(lo[i] < v[i] && v[i] < hi[i])) return false;
        return true;
    };
    bool hit = false;
    float n[3] = {0, 0, 0};
    for (const auto& edge : kEdgeCorners) {
        float a[3], z[3], q[3] = {p[0], p[1], p[2]};
        for (int32_t i = 0; i < 3; ++i) {
            a[i] = (edge[0] >> i) & 1 ? hi[i] : lo[i];
            z[i] = (edge[1] >> i) & 1 ? hi[i] : lo[i];
        }
        zu_math_projectpointtosegment(&q[0], &q[1], &q[2], a[0], a[1], a[2], z[0], z[1], z[2]);
        const float w[3] = {p[0] - q[0], p[1] - q[1], p[2] - q[2]};
        const float l = zu_driver_sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
        if (l < r) {
            for (int32_t i = 0; i < 3; ++i) {
                n[i] = l == 0.0f ? (i == 0 ? 1.0f : 0.0f) : w[i] / l;
                p[i] = q[i] + n[i] * r;
            }
            hit = true;
        }
    }
    for (int32_t f = 0; f < 6; ++f) {
        const int32_t axis = kFaceAxis[f];
        if (!inside(p, axis)) continue;
        float plane[3] = {kBoxAt[0], kBoxAt[1], kBoxAt[2]}, fn[3] = {0, 0, 0}, q[3] = {p[0], p[1], p[2]};
        plane[axis] += kFaceSign[f] * kHalf[axis];
        fn[axis] = kFaceSign[f];
        zu_math_projectpointtoplane(&q[0], &q[1], &q[2], plane[0], plane[1], plane[2], fn[0], fn[1], fn[2]);
        const float w[3] = {p[0] - q[0], p[1] - q[1], p[2] - q[2]};
        if (zu_driver_sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]) < r && inside(q, axis)) {
            for (int32_t i = 0; i < 3; ++i) p[i] = q[i] + fn[i] * r, n[i] = fn[i];
            hit = true;
        }
    }
    if (!hit) return 0;
    zu_math_rotatepoint3d(p[0] - kBoxAt[0], p[1] - kBoxAt[1], p[2] - kBoxAt[2], 0, kBoxTurnY, 0, &out[0], &out[1],
                          &out[2]);
    for (int32_t i = 0; i < 3; ++i) out[i] += kBoxAt[i];
    zu_math_rotatepoint3d(n[0], n[1], n[2], 0, kBoxTurnY, 0, &normal[0], &normal[1], &normal[2]);
    return 1;
}

void eventboxsphere(benchmark::State& state)
{
    engine();
    static zu_teventbox* box = [] {
        zu_teventbox* b = zu_eventbox_new();
        zu_eventbox_settype(b, 0);
        zu_eventbox_setcollisionid(b, 1);
        zu_eventbox_setpos(b, kBoxAt[0], kBoxAt[1], kBoxAt[2]);
        // The size sets the bounding radius too (a radius set after it
        // would make the box a cube of that radius).
        zu_eventbox_setsize(b, kHalf[0], kHalf[1], kHalf[2]);
        zu_eventbox_setang(b, 0, kBoxTurnY, 0);
        zu_eventbox_enable(b);
        return b;
    }();
    // Centres in a 16 x 16 spiral from the box's middle out to twice its
    // size and a radius beyond.
    static std::vector<Centre> centres = [] {
        std::vector<Centre> c;
        for (int32_t i = 0; i < kCentres; ++i) {
            const float t = static_cast<float>(i) / kCentres, turn = 6.2831853f * 7.0f * t;
            const float reach = t * 2.0f * (kHalf[0] + kRadius);
            c.push_back({kBoxAt[0] + reach * std::cos(turn), kBoxAt[1] + (t - 0.5f) * 2.0f * (kHalf[1] + kRadius),
                         kBoxAt[2] + reach * std::sin(turn)});
        }
        return c;
    }();
    // Both answer the same for every centre: the result, the output centre
    // and the normal, bit for bit.
    int32_t touching = 0;
    for (const Centre& c : centres) {
        float ours[6], plain[6];
        const int32_t a = zu_eventbox_testcol3dsphere(box, 1, c.x, c.y, c.z, kRadius, &ours[0], &ours[1], &ours[2],
                                                      &ours[3], &ours[4], &ours[5]);
        const int32_t b = plainsphere(c.x, c.y, c.z, kRadius, &plain[0], &plain[3]);
        if (a != b || std::memcmp(ours, plain, sizeof ours) != 0) {
            std::fprintf(stderr,
                         "eventboxsphere: the plain routine answers otherwise at (%g, %g, %g): %d (%g, %g, %g) "
                         "(%g, %g, %g) beside %d (%g, %g, %g) (%g, %g, %g)\n",
                         c.x, c.y, c.z, a, ours[0], ours[1], ours[2], ours[3], ours[4], ours[5], b, plain[0],
                         plain[1], plain[2], plain[3], plain[4], plain[5]);
            std::abort();
        }
        touching += a;
    }
    float sink = 0.0f;
    auto work = [&] {
        for (const Centre& c : centres) {
            float ox, oy, oz, nx, ny, nz;
            sink += float(zu_eventbox_testcol3dsphere(box, 1, c.x, c.y, c.z, kRadius, &ox, &oy, &oz, &nx, &ny, &nz));
            sink += ox + oy + oz + nx + ny + nz;
        }
        benchmark::DoNotOptimize(sink);
    };
    auto reference = [&] {
        for (const Centre& c : centres) {
            float o[3], n[3];
            sink += float(plainsphere(c.x, c.y, c.z, kRadius, o, n));
            sink += o[0] + o[1] + o[2] + n[0] + n[1] + n[2];
        }
        benchmark::DoNotOptimize(sink);
    };
    zu_bench_compare(state, "ratio_plain", work, reference);
    state.counters["centres"] = kCentres;
    state.counters["touching"] = touching;
    state.counters["target_ratio_plain_max"] = 1.5;
}
BENCHMARK(eventboxsphere)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
