// Actors: links to a parent actor and animation control (see zu_actor.h).
#include "zu_actor.h"

#include "zu_numeric.h"
#include "zu_scn3d.h"
#include "zu_skin.h"
#include "zu_sys.h"

namespace {

// The actor itself, or one of the actors it is attached to (its parent, its
// parent's parent, ...), is the given one.
bool attachedto(const zu_tactor* actor, const zu_tactor* ancestor)
{
    // The walk ends only because parent links never form a loop, which zu_actor_link guarantees by
    // refusing such links. The actor counts as attached to itself.
    for (const zu_tactor* p = actor; p; p = p->linkparent)
        if (p == ancestor) return true;
    return false;
}

// Follows linknext, the flat list of a whole family of linked actors, where attachedto climbs
// linkparent instead.
bool inchain(const zu_tactor* first, const zu_tactor* actor)
{
    for (const zu_tactor* p = first; p; p = p->linknext)
        if (p == actor) return true;
    return false;
}

void actor_anim_setflag(zu_tactor* actor, uint32_t bit, bool on)
{
    if (!actor) return;
    if (on)
        actor->flag |= bit;
    else
        actor->flag &= ~bit;
}

// Gives 1 or 0 rather than the raw bit, and 0 for a null actor.
int32_t actor_anim_hasflag(const zu_tactor* actor, uint32_t bit) { return actor && (actor->flag & bit) ? 1 : 0; }

}  // namespace

// ---- links ----

void zu_actor_link(zu_tactor* actor, zu_tactor* parent, zu_tobj3d* object0, zu_tobj3d* object1, zu_tobj3d* object2)
{
    // An actor has one parent at a time, so a linked one must go through zu_actor_unlink first.
    // Only the first object is required; the other two may be null.
    if (!actor || !parent || !object0 || actor->linkparent) return;
    // The parent being the actor or hanging from it would close a loop.
    if (attachedto(parent, actor) || inchain(actor, parent)) return;
    // The parent may sit in the middle of a chain, so the search runs to its end. Appending there
    // keeps each parent ahead of the actors hanging from it, which zu_actor_unlink relies on.
    zu_tactor* last = parent;
    while (last->linknext) last = last->linknext;
    // The actor's own chain (what hangs from it) comes along.
    last->linknext = actor;
    actor->linkparent = parent;
    actor->linkobj[0] = object0;
    actor->linkobj[1] = object1;
    actor->linkobj[2] = object2;
}

void zu_actor_unlink(zu_tactor* actor)
{
    if (!actor || !actor->linkparent) return;
    // The parent comes before the actor in their chain.
    zu_tactor* before = actor->linkparent;
    while (before && before->linknext != actor) before = before->linknext;
    // When the actor isn't found after its parent, the chain is left alone and only the link
    // fields are cleared.
    if (before) {
        // Split what follows the actor: the actors hanging from it go with
        // it, the others close up behind the one before it.
        zu_tactor* kept = before;
        zu_tactor* own = actor;
        // With P, A, B, C in the chain, B hanging from A and C from P, unlinking A puts B behind A
        // and C behind P. Both runs keep their order.
        for (zu_tactor* p = actor->linknext; p;) {
            zu_tactor* next = p->linknext;
            if (attachedto(p, actor)) {
                own->linknext = p;
                own = p;
            } else {
                kept->linknext = p;
                kept = p;
            }
            p = next;
        }
        // The last actor of each run may still point into the other run, as B does to C in that
        // case, so both ends are cut.
        kept->linknext = nullptr;
        own->linknext = nullptr;
    }
    // Only this actor's link is cleared; the actors hanging from it keep their parents and
    // objects.
    actor->linkparent = nullptr;
    for (zu_tobj3d*& object : actor->linkobj) object = nullptr;
}

// ---- animation control ----

int32_t zu_actor_getnbanim(zu_tactor* actor) { return actor ? zu_skin_getnbanim(zu_actor_getskin(actor)) : 0; }
// Reports the requested animation, which can differ from currentanim until zu_actor_resetanimcount
// copies it over.
int32_t zu_actor_getcurrentanim(zu_tactor* actor) { return actor ? actor->nextanim : 0; }
int32_t zu_actor_getanimcount(zu_tactor* actor) { return actor ? actor->animcount : 0; }
void zu_actor_setanimcount(zu_tactor* actor, int32_t count)
{
    if (actor) actor->animcount = count;
}
int32_t zu_actor_getlastcount(zu_tactor* actor) { return actor ? actor->lastcount : 0; }
int32_t zu_actor_getblendanimcount(zu_tactor* actor) { return actor ? actor->blendanimcount : 0; }
int32_t zu_actor_getblendanimnumber(zu_tactor* actor) { return actor ? actor->blendanimnumber : 0; }
float zu_actor_getblendanimfactor(zu_tactor* actor) { return actor ? actor->blendfactor : 0.0f; }
int32_t zu_actor_gettimefactor(zu_tactor* actor) { return actor ? actor->timefactor : 0; }

void zu_actor_settimefactor(zu_tactor* actor, int32_t factor)
{
    if (!actor) return;
    actor->timefactor = factor < 0 ? 0 : factor > ZU_ACTOR_TIMEFACTORMAX ? ZU_ACTOR_TIMEFACTORMAX : factor;
}

// Reading leaves the events set; zu_actor_resetanimevent clears them.
uint32_t zu_actor_getanimevent(zu_tactor* actor) { return actor ? actor->animevent : 0u; }
void zu_actor_resetanimevent(zu_tactor* actor)
{
    if (actor) actor->animevent = 0;
}

void zu_actor_pauseanim(zu_tactor* actor) { actor_anim_setflag(actor, ZU_ACTOR_PAUSEANIM, true); }
void zu_actor_resumeanim(zu_tactor* actor) { actor_anim_setflag(actor, ZU_ACTOR_PAUSEANIM, false); }
int32_t zu_actor_isanimpaused(zu_tactor* actor) { return actor_anim_hasflag(actor, ZU_ACTOR_PAUSEANIM); }
void zu_actor_enableblendanim(zu_tactor* actor) { actor_anim_setflag(actor, ZU_ACTOR_BLENDANIM, true); }
void zu_actor_disableblendanim(zu_tactor* actor) { actor_anim_setflag(actor, ZU_ACTOR_BLENDANIM, false); }
int32_t zu_actor_isblendanim(zu_tactor* actor) { return actor_anim_hasflag(actor, ZU_ACTOR_BLENDANIM); }
void zu_actor_enableshadow(zu_tactor* actor) { actor_anim_setflag(actor, ZU_ACTOR_SHADOW, true); }
void zu_actor_disableshadow(zu_tactor* actor) { actor_anim_setflag(actor, ZU_ACTOR_SHADOW, false); }
int32_t zu_actor_isshadowenabled(zu_tactor* actor) { return actor_anim_hasflag(actor, ZU_ACTOR_SHADOW); }

void zu_actor_setnextanim(zu_tactor* actor, int32_t anim)
{
    if (!actor) return;
    const int32_t n = zu_actor_getnbanim(actor);
    // The upper limit comes first: with 5 animations 7 becomes 4, and with none any request of 0
    // or more becomes -1, which the next line lifts to 0.
    if (anim >= n) anim = n - 1;
    if (anim < 0) anim = 0;
    actor->nextanim = anim;
}

// The skin is asked even for a model with a custom skin.
void zu_actor_resetanimcount(zu_tactor* actor)
{
    if (!actor) return;
    // The switch must precede zu_skin_initanim, which is given the new currentanim and returns its
    // starting count.
    actor->currentanim = actor->nextanim;
    actor->lastcount = static_cast<int32_t>(zu_skin_initanim(zu_actor_getskin(actor), actor->currentanim));
    actor->animcount = actor->lastcount;
    actor->blendfactor = 1.0f;
}

void zu_actor_randomanimcount(zu_tactor* actor)
{
    if (!actor) return;
    zu_tskin* skin = zu_actor_getskin(actor);
    zu_tscn3d* scene = zu_skin_getscn3d(skin, 0);
    // Works on currentanim, so an animation chosen by zu_actor_setnextanim is not used before a
    // reset.
    const int32_t anim = actor->currentanim;
    if (!scene || anim < 0 || anim >= zu_skin_getnbanim(skin)) return;
    const int32_t key = zu_sys_getsegmentrandom(0, zu_skin_getanimsize(skin, anim) - 1);
    // The key is counted from the animation's start and moved up 16 bits: start 10 and key 5 give
    // 15, or 983040 once shifted.
    const int32_t at = zu_shl(zu_wrapadd(zu_skin_getanimstart(skin, anim), key), 16);
    const int32_t quaternspeed = zu_scn3d_getquaternspeed(scene);
    const int32_t morphspeed = zu_scn3d_getmorphspeed(scene);
    // The quaternion speed takes precedence over the morph speed. If both are 0, nothing is
    // divided and lastcount keeps its earlier value, which animcount then takes.
    if (quaternspeed != 0)
        actor->lastcount = zu_div(at, quaternspeed);
    else if (morphspeed != 0)
        actor->lastcount = zu_div(at, morphspeed);
    actor->animcount = actor->lastcount;
    actor->blendfactor = 1.0f;
}
