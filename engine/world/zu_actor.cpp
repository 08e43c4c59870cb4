// STAND-IN of the actor module: see zu_actor.h.
#include "zu_actor.h"

#include <cmath>

#include "zu_automat.h"
#include "zu_base.h"
#include "zu_physic.h"
#include "zu_world3d_test.h"

namespace {
struct zu_tactorglobal {
    std::vector<zu_tactorstandincall> calls;
};
zu_tactorglobal ptr_tactor;
}  // namespace

zu_tautomat* zu_actor_getptrautomat(zu_tactor* actor) { return actor ? actor->automat : nullptr; }

int32_t zu_actor_playsound(zu_tbase* level, zu_tactor* actor, const char* name, int32_t volume, int32_t rate,
                           int32_t mode, float distance)
{
    if (!level || !actor || !name || !*name) return -1;
    ptr_tactor.calls.push_back({zu_tactorstandincall::PLAY, level, actor, name, volume, rate, mode, distance});
    actor->soundstate = 1;
    return 0;
}

void zu_actor_stopsound(zu_tactor* actor)
{
    if (!actor) return;
    ptr_tactor.calls.push_back({zu_tactorstandincall::STOP, nullptr, actor, std::string(), 0, 0, 0, 0.0f});
    actor->soundstate = 0;
}

int32_t zu_actor_getdisplaystate(zu_tactor* actor) { return actor && (actor->flag & ZU_ACTOR_DISPLAYED) ? 1 : 0; }

void zu_actor_move(zu_tactor* actor, float dx, float dy, float dz)
{
    if (!actor) return;
    actor->posx += dx;
    actor->posy += dy;
    actor->posz += dz;
}

int32_t zu_actor_testcol2d(zu_tactor* actor, uint32_t mask, float offset, float cylinderradius, float sphereradius)
{
    (void)sphereradius;
    if (!actor) return 0;
    int32_t hit = 0;
    if (actor->flag & ZU_ACTOR_COLLIDED) {
        actor->flag &= ~ZU_ACTOR_COLLIDED;
        hit = 1;
    }
    zu_tworld3d* world = zu_base_getworld(zu_base_standingetinstalled());
    if (world) {
        float x = actor->posx, y = actor->posy + offset, z = actor->posz;
        float nx = 0.0f, ny = 0.0f, nz = 0.0f;
        if (zu_world3d_testcol3dcylinder(world, mask, &x, &y, &z, &nx, &ny, &nz, actor->lastx, actor->posy + offset,
                                         actor->lastz, cylinderradius))
            hit = 1;
        actor->posx = x;
        actor->posz = z;
        // The floor: straight down (y grows downward) from the test point.
        float fx = x, fy = actor->posy + offset + ZU_ACTOR_FLOORPROBE, fz = z;
        if (zu_world3d_testcol3dcylinder(world, mask, &fx, &fy, &fz, &nx, &ny, &nz, x, actor->posy + offset, z, 0.0f))
            actor->floorheight = fy;
        else
            actor->floorheight = ZU_ACTOR_NOFLOOR;
    }
    actor->lastx = actor->posx;
    actor->lasty = actor->posy;
    actor->lastz = actor->posz;
    return hit;
}

int32_t zu_actor_recalecol2dactor(zu_tactor* a, zu_tactor* b)
{
    if (!a || !b || a == b || (a->flag & ZU_ACTOR_NOPUSH) || !(a->colmask & b->colmask)) return 0;
    const float dx = b->posx - a->posx, dz = b->posz - a->posz;
    const float reach = a->pushradius + b->pushradius;
    const float d2 = dx * dx + dz * dz;
    if (!(d2 < reach * reach)) return 0;
    const float d = std::sqrt(d2);
    float ux = 1.0f, uz = 0.0f;
    if (d > 0.0f) ux = dx / d, uz = dz / d;
    const float overlap = reach - d;
    const bool afixed = (a->flag & ZU_ACTOR_PUSHFIXED) != 0, bfixed = (b->flag & ZU_ACTOR_PUSHFIXED) != 0;
    const float ashare = afixed ? 0.0f : bfixed ? 1.0f : 0.5f;
    const float bshare = bfixed ? 0.0f : afixed ? 1.0f : 0.5f;
    a->posx -= ux * overlap * ashare;
    a->posz -= uz * overlap * ashare;
    b->posx += ux * overlap * bshare;
    b->posz += uz * overlap * bshare;
    return 1;
}

void zu_actor_standinsetposition(zu_tactor* actor, float x, float y, float z)
{
    if (!actor) return;
    actor->posx = actor->lastx = x;
    actor->posy = actor->lasty = y;
    actor->posz = actor->lastz = z;
}

namespace {

uint32_t getflag(zu_tactor* actor) { return actor->flag; }
void setflag(zu_tactor* actor, uint32_t flag) { actor->flag = flag; }
zu_tphysic* getphysic(zu_tactor* actor) { return actor->physic; }
void setphysic(zu_tactor* actor, zu_tphysic* physic) { actor->physic = physic; }
void getpushers(zu_tactor* const* actors, int32_t count, zu_tactor** byautomat, int32_t* nbautomat,
                zu_tactor** byphysic, int32_t* nbphysic)
{
    int32_t na = 0, np = 0;
    for (int32_t i = 0; i < count; ++i) {
        zu_tactor* a = actors[i];
        if (!a || !(a->flag & ZU_ACTOR_DISPLAYED)) continue;
        if (a->automat && (a->automat->flag & ZU_AUTOMAT_ENABLED)) byautomat[na++] = a;
        if (a->physic && (a->physic->flag & ZU_PHYSIC_ENABLED)) byphysic[np++] = a;
    }
    *nbautomat = na;
    *nbphysic = np;
}
float gety(zu_tactor* actor) { return actor->posy; }
void sety(zu_tactor* actor, float y) { actor->posy = y; }
float getfloorheight(zu_tactor* actor) { return actor->floorheight; }
uint32_t getcolmask(zu_tactor* actor) { return actor->colmask; }

constexpr zu_tactorimports kActorImports = {.getflag = getflag,
                                            .setflag = setflag,
                                            .getdisplaystate = zu_actor_getdisplaystate,
                                            .getphysic = getphysic,
                                            .setphysic = setphysic,
                                            .getpushers = getpushers,
                                            .gety = gety,
                                            .sety = sety,
                                            .getfloorheight = getfloorheight,
                                            .getcolmask = getcolmask,
                                            .move = zu_actor_move,
                                            .testcol2d = zu_actor_testcol2d,
                                            .recalecol2dactor = zu_actor_recalecol2dactor};

}  // namespace

void zu_actor_link() { zu_actorimports_set(&kActorImports); }

const std::vector<zu_tactorstandincall>& zu_actor_standincalls() { return ptr_tactor.calls; }

void zu_actor_reset()
{
    ptr_tactor.calls.clear();
    ptr_tactor.calls.shrink_to_fit();
}
