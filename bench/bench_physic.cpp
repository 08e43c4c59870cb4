// The per-actor physics step of a level's actors, timed in every iteration
// beside the plain loop a caller would write instead.
//
// BM_PhysicStep: zu_physic_manage of each of 100 displayed actors of the
// installed level, each carrying a physics object, at a frame of 16 ms: both
// push-apart passes over the 100 actors (on a grid 30 apart with push radius
// 10, a quarter of them pairs that overlap), then every second actor on the
// ground (velocity and push damped per millisecond, drift) and every second
// one falling, then the actor's collision test (no world: the pending mark
// consumed, the place kept). Beside it, over a second set of 100 actors and
// a plain array of the physics fields: the same two passes reading the
// actors' fields directly and calling the actor's push apart, move and
// collision test directly, and the same damping, fall and drift arithmetic
// written inline: what the step costs over a plain loop is the import
// tables and the record. Both sides must leave
// the same positions (checked before timing). At least 0.8 (ours no more
// than 1.25 times the plain loop's time) is the aim.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "zu_actor.h"
#include "zu_automat.h"
#include "zu_base.h"
#include "zu_benchcompare.h"
#include "zu_math.h"
#include "zu_physic.h"
#include "zu_sys.h"

namespace {

constexpr int32_t kActors = 100, kFrameMs = 16;
constexpr float kFloor = 100.0f;

// ---- the plain side ----
// The physics fields beside a second set of actors, which the plain loop
// reads directly, calling the actor's own routines (push apart, move,
// collision test) directly as a caller with the actor module at hand would.
struct Plain {
    uint32_t pflag;  // 0x1 enabled, 0x2 falling
    float offset, cylinder, sphere, driftx, driftz, pushx, pushz, velx, velz, gravity, startvelocity, fallstart,
        fallheight;
    int32_t falltime;
};

int32_t plainstep(const std::vector<zu_tactor*>& actors, std::vector<Plain>& plain, size_t self, int32_t t)
{
    zu_tactor* a = actors[self];
    Plain& p = plain[self];
    if (!(p.pflag & 0x1) || !(a->flag & ZU_ACTOR_DISPLAYED)) return 0;
    for (zu_tactor* b : actors) {
        if (!b->automat || !(b->automat->flag & ZU_AUTOMAT_ENABLED) || !(b->flag & ZU_ACTOR_DISPLAYED)) continue;
        if (zu_actor_recalecol2dactor(a, b)) a->flag |= ZU_ACTOR_COLLIDED, b->flag |= ZU_ACTOR_COLLIDED;
    }
    for (size_t i = 0; i < actors.size(); ++i) {
        zu_tactor* b = actors[i];
        if (!(plain[i].pflag & 0x1) || !(b->flag & ZU_ACTOR_DISPLAYED)) continue;
        if (zu_actor_recalecol2dactor(a, b)) a->flag |= ZU_ACTOR_COLLIDED, b->flag |= ZU_ACTOR_COLLIDED;
    }
    const float tf = static_cast<float>(t);
    float vx = p.velx, vz = p.velz, dx = 0.0f, dz = 0.0f;
    if (p.pflag & 0x2) {
        const float y = zu_math_getgravity(p.fallstart, p.startvelocity, &p.falltime, p.gravity, t);
        if (y >= a->floorheight) a->posy = a->floorheight, p.fallheight = p.fallstart - a->posy, p.pflag &= ~0x2u;
        else a->posy = y;
        for (int32_t i = 0; i < t; ++i) {
            vx = 99.7f * vx / 100.0f, vz = 99.7f * vz / 100.0f;
            dx += vx, dz += vz;
        }
        p.velx = vx > -0.01f && vx < 0.01f ? 0.0f : vx;
        p.velz = vz > -0.01f && vz < 0.01f ? 0.0f : vz;
        zu_actor_move(a, dx + p.driftx * tf * tf, 0.0f, dz + p.driftz * tf * tf);
    } else {
        if (a->posy < a->floorheight + p.offset) p.pflag |= 0x2, p.fallstart = a->posy, p.startvelocity = 0.0f, p.falltime = 0;
        else a->posy = a->floorheight;
        const float ax = 0.01f * p.pushx, az = 0.01f * p.pushz;
        for (int32_t i = 0; i < t; ++i) {
            vx = 99.0f * vx / 100.0f + ax, vz = 99.0f * vz / 100.0f + az;
            dx += vx, dz += vz;
        }
        p.velx = vx > -0.001f && vx < 0.001f ? 0.0f : vx;
        p.velz = vz > -0.001f && vz < 0.001f ? 0.0f : vz;
        zu_actor_move(a, dx + p.driftx * tf, 0.0f, dz + p.driftz * tf);
    }
    return zu_actor_testcol2d(a, a->colmask, p.offset, p.cylinder, p.sphere);
}

// ---- the start state of actor i ----
struct Start {
    float x, y, z, velx, velz, pushx, driftz;
    bool falling;
};

Start startof(int32_t i)
{
    Start s{};
    s.x = 30.0f * static_cast<float>(i % 10) + (i % 4 == 1 ? -12.0f : 0.0f);  // a quarter overlap a neighbour
    s.z = 30.0f * static_cast<float>(i / 10);
    s.falling = i % 2 == 1;
    s.y = s.falling ? kFloor - 500.0f : kFloor;
    s.velx = 0.3f, s.velz = -0.2f, s.pushx = 0.02f, s.driftz = 0.001f;
    return s;
}

struct Scene {
    zu_tbase* level = nullptr;
    std::vector<zu_tphysic*> physic;
    std::vector<zu_tactor*> plainactors;  // in no level
    std::vector<Plain> plain;

    void setup()
    {
        zu_base_link();
        zu_actor_link();
        level = zu_base_standinnew();
        zu_base_standininstall(level);
        zu_sys_forcetimer(static_cast<float>(kFrameMs));
        for (int32_t i = 0; i < kActors; ++i) {
            zu_tactor* a = zu_base_standinaddactor(level, 0, 0.0f);
            zu_tphysic* p = zu_physic_new();
            zu_physic_setactor(p, a);
            physic.push_back(p);
            plainactors.push_back(zu_base_standinaddactor(nullptr, 0, 0.0f));
        }
        plain.resize(kActors);
        reset();
    }
    void reset()
    {
        for (int32_t i = 0; i < kActors; ++i) {
            const Start s = startof(i);
            zu_tphysic* p = physic[i];
            zu_tactor* a = p->actor;
            a->flag = ZU_ACTOR_DISPLAYED, a->colmask = 1, a->pushradius = 10.0f, a->floorheight = kFloor;
            zu_actor_standinsetposition(a, s.x, s.y, s.z);
            p->flag = ZU_PHYSIC_ENABLED | (s.falling ? ZU_PHYSIC_FALLING : 0u);
            p->velx = s.velx, p->velz = s.velz, p->pushx = s.pushx, p->pushz = 0.0f;
            p->driftx = 0.0f, p->driftz = s.driftz;
            p->fallstart = s.y, p->startvelocity = 0.0f, p->falltime = 0, p->fallheight = 0.0f;
            zu_tactor* b = plainactors[i];
            b->flag = a->flag, b->colmask = a->colmask, b->pushradius = a->pushradius, b->floorheight = kFloor;
            zu_actor_standinsetposition(b, s.x, s.y, s.z);
            plain[i] = Plain{p->flag,   p->coloffset, p->cylinderradius, p->sphereradius, 0.0f, s.driftz, s.pushx,
                             0.0f,      s.velx,       s.velz,            p->gravity,      0.0f, s.y,      0.0f,
                             0};
        }
    }
    void work()
    {
        for (zu_tphysic* p : physic) benchmark::DoNotOptimize(zu_physic_manage(p));
    }
    void reference()
    {
        for (size_t i = 0; i < plain.size(); ++i) benchmark::DoNotOptimize(plainstep(plainactors, plain, i, kFrameMs));
    }
    void check()
    {
        for (int32_t i = 0; i < kActors; ++i) {
            const zu_tactor* a = physic[i]->actor;
            const zu_tactor* q = plainactors[i];
            if (a->posx != q->posx || a->posy != q->posy || a->posz != q->posz) {
                std::fprintf(stderr, "actor %d: (%g %g %g) against (%g %g %g)\n", i, a->posx, a->posy, a->posz,
                             q->posx, q->posy, q->posz);
                std::abort();
            }
        }
    }
};

void BM_PhysicStep(benchmark::State& state)
{
    static Scene scene;
    if (!scene.level) scene.setup();
    scene.reset();
    for (int32_t frame = 0; frame < 3; ++frame) {
        scene.work();
        scene.reference();
    }
    scene.check();
    zu_bench_compare_prepared(
        state, "ratio_plain", [] { scene.reset(); }, [] { scene.work(); }, [] { scene.reference(); });
    state.counters["actors"] = kActors;
}

}  // namespace

BENCHMARK(BM_PhysicStep)->UseManualTime()->Unit(benchmark::kMicrosecond);
