// Per-actor physics (see zu_physic.h).
#include "zu_physic.h"

#include <vector>

#include "zu_actorimports.h"
#include "zu_baseimports.h"
#include "zu_math.h"
#include "zu_mem.h"
#include "zu_sys.h"

namespace {

constexpr const char* kPhysicSource = "zu_physic";

// Damping per millisecond: the velocity keeps factor / 100 of itself.
constexpr float kAirFactor = 99.7f;
constexpr float kGroundFactor = 99.0f;
constexpr float kHundred = 100.0f;
constexpr float kPushScale = 0.01f;
// A velocity strictly inside plus or minus this is set to 0.
constexpr float kAirRest = 0.01f;
constexpr float kGroundRest = 0.001f;

struct zu_tphysicglobal {
    zu_tbase* level = nullptr;        // whose actors the step walks
    std::vector<zu_tactor*> pushers;  // the push apart's two lists, kept for the next step
};
zu_tphysicglobal ptr_tphysic;

// The frame duration in milliseconds, within 0 to ZU_PHYSIC_MAXFRAMEMS.
int32_t frametime()
{
    const int32_t t = zu_sys_gettimer();
    if (t < 0) return 0;
    return t > ZU_PHYSIC_MAXFRAMEMS ? ZU_PHYSIC_MAXFRAMEMS : t;
}

// The step takes the actor table once and calls its rows directly (the
// actor is never null there); each row keeps the failure value of its
// forwarder in zu_actorimports.h while it is missing.
using Table = zu_tactorimports;

void forcecollision(const Table* table, zu_tactor* actor)
{
    const uint32_t flag = table->getflag ? table->getflag(actor) : 0;
    if (table->setflag) table->setflag(actor, flag | ZU_ACTOR_FORCECOLLISION);
}

void pushpass(const Table* table, zu_tactor* actor, zu_tactor* const* others, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        if (table->recalecol2dactor(actor, others[i])) {
            forcecollision(table, actor);
            forcecollision(table, others[i]);
        }
    }
}

// Both passes over the level's actors, in the level's order: first those
// displayed with an enabled automaton, then those displayed with an enabled
// physics object; when the push-apart routine finds one overlapping the
// actor, both get a forced collision, which their next collision tests
// report as a hit. The lists are taken once: the push moves actors but
// changes none of what puts them on a list.
void pushapart(const Table* table, zu_tactor* actor)
{
    int32_t n = 0;
    zu_tactor* const* actors = zu_baseimports_getactors(ptr_tphysic.level, &n);
    if (n <= 0 || !actors || !table->recalecol2dactor || !table->getpushers) return;
    std::vector<zu_tactor*>& pushers = ptr_tphysic.pushers;
    if (pushers.size() < 2 * static_cast<size_t>(n)) pushers.resize(2 * static_cast<size_t>(n));
    zu_tactor** const byautomat = pushers.data();
    zu_tactor** const byphysic = byautomat + n;
    int32_t nbautomat = 0, nbphysic = 0;
    table->getpushers(actors, n, byautomat, &nbautomat, byphysic, &nbphysic);
    pushpass(table, actor, byautomat, nbautomat);
    pushpass(table, actor, byphysic, nbphysic);
}

float rest(float v, float limit) { return v > -limit && v < limit ? 0.0f : v; }

void fall(const Table* table, zu_tphysic* p, zu_tactor* actor, int32_t t)
{
    const float y = zu_math_getgravity(p->fallstart, p->startvelocity, &p->falltime, p->gravity, t);
    const float floor = table->getfloorheight ? table->getfloorheight(actor) : 0.0f;
    if (y >= floor) {
        if (table->sety) table->sety(actor, floor);
        p->fallheight = p->fallstart - floor;
        p->flag &= ~ZU_PHYSIC_FALLING;
    } else if (table->sety) {
        table->sety(actor, y);
    }
    float vx = p->velx, vz = p->velz, dx = 0.0f, dz = 0.0f;
    for (int32_t i = 0; i < t; ++i) {
        vx = kAirFactor * vx / kHundred;
        vz = kAirFactor * vz / kHundred;
        dx += vx;
        dz += vz;
    }
    p->velx = rest(vx, kAirRest);
    p->velz = rest(vz, kAirRest);
    const float tf = static_cast<float>(t);
    if (table->move) table->move(actor, dx + p->driftx * tf * tf, 0.0f, dz + p->driftz * tf * tf);
}

void ground(const Table* table, zu_tphysic* p, zu_tactor* actor, int32_t t)
{
    const float y = table->gety ? table->gety(actor) : 0.0f;
    const float floor = table->getfloorheight ? table->getfloorheight(actor) : 0.0f;
    if (y < floor + p->coloffset) {
        p->flag |= ZU_PHYSIC_FALLING;
        p->fallstart = y;
        p->startvelocity = 0.0f;
        p->falltime = 0;
    } else if (table->sety) {
        table->sety(actor, floor);
    }
    const float ax = kPushScale * p->pushx, az = kPushScale * p->pushz;
    float vx = p->velx, vz = p->velz, dx = 0.0f, dz = 0.0f;
    for (int32_t i = 0; i < t; ++i) {
        vx = kGroundFactor * vx / kHundred + ax;
        vz = kGroundFactor * vz / kHundred + az;
        dx += vx;
        dz += vz;
    }
    p->velx = rest(vx, kGroundRest);
    p->velz = rest(vz, kGroundRest);
    const float tf = static_cast<float>(t);
    if (table->move) table->move(actor, dx + p->driftx * tf, 0.0f, dz + p->driftz * tf);
}

}  // namespace

void zu_physic_install(zu_tbase* level)
{
    ptr_tphysic.level = nullptr;
    ptr_tphysic.level = level;
}

void zu_physic_uninstall() { ptr_tphysic.level = nullptr; }

void zu_physic_reset() { ptr_tphysic = zu_tphysicglobal{}; }

zu_tbase* zu_physic_getlevel() { return ptr_tphysic.level; }

zu_tphysic* zu_physic_new()
{
    auto* p = static_cast<zu_tphysic*>(zu_mem_clearallocdebug(sizeof(zu_tphysic), kPhysicSource, __LINE__));
    if (!p) return nullptr;
    p->flag = ZU_PHYSIC_ENABLED;
    p->cylinderradius = 10.0f;
    p->sphereradius = 40.0f;
    p->coloffset = -80.0f;
    p->gravity = 0.002f;
    return p;
}

void zu_physic_free(zu_tphysic* physic)
{
    if (!physic) return;
    if (!zu_owner_release(physic)) return;
    if (physic->actor && zu_actorimports_getphysic(physic->actor) == physic)
        zu_actorimports_setphysic(physic->actor, nullptr);
    zu_owner_notify(physic);
    zu_mem_deallocdebug(physic, kPhysicSource, __LINE__);
}

// zu_physic_getparentclass, _setparentclass, _addref (the new count) and _getref.
ZU_OWNER_COUNTEDOPERATIONS(zu_physic, zu_tphysic, zu_tphysicdeletecallback)

zu_tactor* zu_physic_getactor(zu_tphysic* physic) { return physic ? physic->actor : nullptr; }

void zu_physic_setactor(zu_tphysic* physic, zu_tactor* actor)
{
    if (!physic) return;
    if (physic->actor && zu_actorimports_getphysic(physic->actor) == physic)
        zu_actorimports_setphysic(physic->actor, nullptr);
    physic->actor = actor;
    if (actor) zu_actorimports_setphysic(actor, physic);
}

int32_t zu_physic_gettype(zu_tphysic* physic) { return physic ? physic->type : 0; }

void zu_physic_settype(zu_tphysic* physic, int32_t type)
{
    if (physic) physic->type = type;
}

float zu_physic_getgravity(zu_tphysic* physic) { return physic ? physic->gravity : 0.0f; }

void zu_physic_setgravity(zu_tphysic* physic, float gravity)
{
    if (physic) physic->gravity = gravity;
}

int32_t zu_physic_manage(zu_tphysic* physic)
{
    if (!physic || !physic->actor || !(physic->flag & ZU_PHYSIC_ENABLED)) return 0;
    zu_tactor* actor = physic->actor;
    const Table* table = zu_actorimports_get();
    if (!table->getdisplaystate || !table->getdisplaystate(actor)) return 0;
    pushapart(table, actor);
    const int32_t t = frametime();
    if (physic->flag & ZU_PHYSIC_FALLING) fall(table, physic, actor, t);
    else ground(table, physic, actor, t);
    if (!table->testcol2d) return 0;
    const uint32_t mask = table->getcolmask ? table->getcolmask(actor) : 0;
    return table->testcol2d(actor, mask, physic->coloffset, physic->cylinderradius, physic->sphereradius);
}
