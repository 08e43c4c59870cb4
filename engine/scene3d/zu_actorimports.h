// What the modules below the actors (zu_actor, on the world floor) read and
// call of an actor: the per-actor physics step reads the flag word, the
// physics and automaton fields, the height and the floor height, moves the
// actor, pushes two actors apart and resolves the move against the level.
//
// The actor module hands this table down at its link step (zu_actor_link);
// registrations outlive the modules' resets. Every row is null unless the
// actor module fills it, and a null row answers the failure value written
// beside it, so the physics step does nothing for an actor while no table is
// registered (the actor does not read as displayed).
//
// Adding an upward need of the actors: a row here and its entry in the actor
// module's table.
#pragma once

#include <cstdint>

struct zu_tactor;
struct zu_tphysic;

// Actor flag bits read below the actor (the others are in zu_actor.h).
enum : uint32_t {
    ZU_ACTOR_DISPLAYED = 0x1,
    // Forced collision: the actor's next collision test reports a hit and
    // clears the bit. The physics step sets it on both actors of a push apart.
    ZU_ACTOR_FORCECOLLISION = 0x8,
};

struct zu_tactorimports {
    // The actor's flag word (failure: 0).
    uint32_t (*getflag)(zu_tactor* actor) = nullptr;
    // Replaces the actor's flag word (failure: nothing).
    void (*setflag)(zu_tactor* actor, uint32_t flag) = nullptr;
    // 1 when the actor is displayed (flag 0x1) (failure: 0).
    int32_t (*getdisplaystate)(zu_tactor* actor) = nullptr;
    // The physics object attached to the actor (failure: null).
    zu_tphysic* (*getphysic)(zu_tactor* actor) = nullptr;
    // Attaches the physics object (null detaches) (failure: nothing).
    void (*setphysic)(zu_tactor* actor, zu_tphysic* physic) = nullptr;
    // The actors that the push apart's two passes push against, taken from
    // count actors in their order: into byautomat those displayed with an
    // automaton whose flag bit 0x1 (enabled) is set, into byphysic those
    // displayed with a physics object whose flag bit 0x1 (enabled) is set
    // (each array has room for count); their numbers in the two counts
    // (failure: both 0). One call per step instead of one per pair of actors.
    void (*getpushers)(zu_tactor* const* actors, int32_t count, zu_tactor** byautomat, int32_t* nbautomat,
                       zu_tactor** byphysic, int32_t* nbphysic) = nullptr;
    // The actor's height (y grows downward) and the floor height found by its
    // last collision test (failure: 0.0 each).
    float (*gety)(zu_tactor* actor) = nullptr;
    void (*sety)(zu_tactor* actor, float y) = nullptr;
    float (*getfloorheight)(zu_tactor* actor) = nullptr;
    // The actor's collision mask (failure: 0).
    uint32_t (*getcolmask)(zu_tactor* actor) = nullptr;
    // Adds the offset to the actor's position (failure: nothing).
    void (*move)(zu_tactor* actor, float dx, float dy, float dz) = nullptr;
    // Resolves the actor's move since the last test against the installed
    // level and stores the floor height below it (0.0 when it finds no
    // ground); a forced collision counts as a hit; non-zero on a hit
    // (failure: 0).
    int32_t (*testcol2d)(zu_tactor* actor, uint32_t mask, float offset, float cylinderradius,
                         float sphereradius) = nullptr;
    // Pushes two overlapping actors apart in the horizontal plane, each by
    // its model's mass; non-zero when they overlapped (failure: 0).
    int32_t (*recalecol2dactor)(zu_tactor* a, zu_tactor* b) = nullptr;
};

// Registers the actor module's table (null removes it).
void zu_actorimports_set(const zu_tactorimports* table);
// The registered table; never null (every row null while none is registered).
const zu_tactorimports* zu_actorimports_get();

// One-line forwarders: the failure value while no row is registered.
inline uint32_t zu_actorimports_getflag(zu_tactor* actor)
{
    const zu_tactorimports* t = zu_actorimports_get();
    return actor && t->getflag ? t->getflag(actor) : 0;
}
inline void zu_actorimports_setflag(zu_tactor* actor, uint32_t flag)
{
    const zu_tactorimports* t = zu_actorimports_get();
    if (actor && t->setflag) t->setflag(actor, flag);
}
inline int32_t zu_actorimports_getdisplaystate(zu_tactor* actor)
{
    const zu_tactorimports* t = zu_actorimports_get();
    return actor && t->getdisplaystate ? t->getdisplaystate(actor) : 0;
}
inline zu_tphysic* zu_actorimports_getphysic(zu_tactor* actor)
{
    const zu_tactorimports* t = zu_actorimports_get();
    return actor && t->getphysic ? t->getphysic(actor) : nullptr;
}
inline void zu_actorimports_setphysic(zu_tactor* actor, zu_tphysic* physic)
{
    const zu_tactorimports* t = zu_actorimports_get();
    if (actor && t->setphysic) t->setphysic(actor, physic);
}
inline void zu_actorimports_getpushers(zu_tactor* const* actors, int32_t count, zu_tactor** byautomat,
                                      int32_t* nbautomat, zu_tactor** byphysic, int32_t* nbphysic)
{
    const zu_tactorimports* t = zu_actorimports_get();
    *nbautomat = *nbphysic = 0;
    if (t->getpushers) t->getpushers(actors, count, byautomat, nbautomat, byphysic, nbphysic);
}
inline float zu_actorimports_gety(zu_tactor* actor)
{
    const zu_tactorimports* t = zu_actorimports_get();
    return actor && t->gety ? t->gety(actor) : 0.0f;
}
inline void zu_actorimports_sety(zu_tactor* actor, float y)
{
    const zu_tactorimports* t = zu_actorimports_get();
    if (actor && t->sety) t->sety(actor, y);
}
inline float zu_actorimports_getfloorheight(zu_tactor* actor)
{
    const zu_tactorimports* t = zu_actorimports_get();
    return actor && t->getfloorheight ? t->getfloorheight(actor) : 0.0f;
}
inline uint32_t zu_actorimports_getcolmask(zu_tactor* actor)
{
    const zu_tactorimports* t = zu_actorimports_get();
    return actor && t->getcolmask ? t->getcolmask(actor) : 0;
}
inline void zu_actorimports_move(zu_tactor* actor, float dx, float dy, float dz)
{
    const zu_tactorimports* t = zu_actorimports_get();
    if (actor && t->move) t->move(actor, dx, dy, dz);
}
inline int32_t zu_actorimports_testcol2d(zu_tactor* actor, uint32_t mask, float offset, float cylinderradius,
                                         float sphereradius)
{
    const zu_tactorimports* t = zu_actorimports_get();
    return actor && t->testcol2d ? t->testcol2d(actor, mask, offset, cylinderradius, sphereradius) : 0;
}
inline int32_t zu_actorimports_recalecol2dactor(zu_tactor* a, zu_tactor* b)
{
    const zu_tactorimports* t = zu_actorimports_get();
    return a && b && t->recalecol2dactor ? t->recalecol2dactor(a, b) : 0;
}
