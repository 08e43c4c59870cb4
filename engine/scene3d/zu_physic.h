// Per-actor physics: an object attached to an actor of the level keeps it on
// its floor, lets it fall when it stands higher than a step above the floor,
// damps its horizontal motion millisecond by millisecond, pushes it apart
// from the other actors and resolves its move with the actor's collision
// test. Scripts make the objects; the level runs zu_physic_manage once a
// frame for every actor that carries one.
//
// Heights grow downward: a larger y is lower, gravity increases y, and an
// actor whose y is smaller than its floor height is above the floor.
//
// The actors and the level stand above this floor: the step reaches them
// through the actor module's import table (zu_actorimports.h) and the level's
// actor table through the level's (zu_baseimports.h). While neither is
// registered no actor reads as displayed and the step does nothing.
//
// Decisions of this module:
// - The frame duration the step damps, drifts and falls by is the timer
//   (zu_sys_gettimer) taken within 0 to 2,000 ms, the driver's own clamp: a
//   forced timer cannot make a damping loop run longer than a real frame can.
// - zu_physic_uninstall forgets the installed level, so no step walks the
//   actors of a level that is gone.
// - Releasing the object calls its facade's delete callback, as every other
//   record with a facade does.
#pragma once
#include <cstdint>

#include "zu_owner.h"

struct zu_tactor;
struct zu_tbase;

// Physics flag word.
enum : uint32_t {
    ZU_PHYSIC_ENABLED = 0x1,
    ZU_PHYSIC_FALLING = 0x2,
};

// The longest frame, in milliseconds, that one step damps and moves by.
constexpr int32_t ZU_PHYSIC_MAXFRAMEMS = 2000;

using zu_tphysicdeletecallback = void (*)(void* facade);

struct zu_tphysic {
    void* facade;
    zu_tphysicdeletecallback deletecallback;
    int32_t ref;           // extra references; freed when a release takes it below 0
    zu_tactor* actor;      // the actor moved; its physics field points back
    uint32_t flag;         // ZU_PHYSIC_ENABLED, ZU_PHYSIC_FALLING
    int32_t type;          // free for scripts
    float cylinderradius;  // handed to the actor's collision test
    float sphereradius;    // the same
    float coloffset;       // vertical offset of the collision test point; also the fall threshold
    float driftx, driftz;  // constant horizontal motion
    float pushx, pushz;    // ground acceleration: 0.01 times this per millisecond
    float velx, velz;      // horizontal velocity per millisecond
    float gravity;
    float startvelocity;  // vertical velocity at the start of a fall
    float fallstart;      // the actor's y when the fall started
    float fallheight;     // fall start minus the y where the last fall ended
    int32_t falltime;     // milliseconds since the fall started
};

// The physics object keeps its owner under the name facade.
ZU_OWNER_MEMBERS(zu_tphysic, facade, deletecallback, ref)

// Makes the level the one whose actors the step walks.
void zu_physic_install(zu_tbase* level);
// Forgets the installed level.
void zu_physic_uninstall();
// Program-start state: no level installed.
void zu_physic_reset();
// The installed level, or null.
zu_tbase* zu_physic_getlevel();

// A new record: enabled, cylinder radius 10.0, sphere radius 40.0, offset
// -80.0, gravity 0.002, everything else 0.
zu_tphysic* zu_physic_new();
// Releases one reference; below 0 detaches the actor, calls the delete
// callback and frees the record.
void zu_physic_free(zu_tphysic* physic);
int32_t zu_physic_addref(zu_tphysic* physic);  // the new count
int32_t zu_physic_getref(zu_tphysic* physic);
void* zu_physic_getparentclass(zu_tphysic* physic);
void zu_physic_setparentclass(zu_tphysic* physic, void* facade, zu_tphysicdeletecallback callback);
zu_tactor* zu_physic_getactor(zu_tphysic* physic);
// Detaches the previous actor, stores the actor and attaches the record to it
// (when it is not null).
void zu_physic_setactor(zu_tphysic* physic, zu_tactor* actor);
int32_t zu_physic_gettype(zu_tphysic* physic);
void zu_physic_settype(zu_tphysic* physic, int32_t type);
float zu_physic_getgravity(zu_tphysic* physic);
void zu_physic_setgravity(zu_tphysic* physic, float gravity);

// The per-frame step of the record's actor: push apart from the installed
// level's actors, fall or stand, damp and drift, then the actor's collision
// test, whose result it answers; 0 when nothing was done (no actor, disabled,
// or the actor not displayed).
int32_t zu_physic_manage(zu_tphysic* physic);
