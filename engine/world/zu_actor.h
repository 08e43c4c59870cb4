// Actors.
//
// STAND-IN: the automaton query and the sound start and stop that the
// subtitle voices use, and what the per-actor physics reads and calls (the
// flag word, the physics and automaton fields, the position, the floor
// height, the collision mask; moving, the push apart and the collision test
// against the installed level's world), with their final signatures. A
// stand-in actor is a bare record (see zu_base.h for making levels and
// actors); playing and stopping record their calls, in order, so tests can
// check them. Replaced by the actor module.
//
// The stand-in's collision test, in the horizontal plane: the actor's test
// point (its position raised by the vertical offset, y growing downward)
// moves from where the last test left it to where the actor is now, as a
// cylinder of the given radius through the world (zu_world3d_testcol3dcylinder
// with the collision mask); the actor takes the resolved x and z. The floor
// height is then where a line straight down from the test point first meets
// the world, within ZU_ACTOR_FLOORPROBE; with nothing below, it is
// ZU_ACTOR_NOFLOOR, so the actor falls. Without an installed level or world
// the actor keeps its place and its floor height. The sphere size is not
// used by the stand-in.
//
// The stand-in's push apart: two actors whose horizontal centres lie closer
// than the sum of their push radii are each moved half the overlap apart
// along the line between them (along +x when they coincide); an actor
// carrying flag 0x20 is never moved, the other then takes the whole overlap.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "zu_actorimports.h"

struct zu_tbase;
struct zu_tautomat;
struct zu_tphysic;

// How far below its test point the collision test looks for the floor, and
// the floor height when there is none.
constexpr float ZU_ACTOR_FLOORPROBE = 100000.0f;
constexpr float ZU_ACTOR_NOFLOOR = 1.0e9f;

struct zu_tactor {
    zu_tautomat* automat;  // behaviour automaton, or null
    int32_t soundstate;    // 0 idle, 1 playing, 2 waiting
    uint32_t flag;         // ZU_ACTOR_DISPLAYED, ZU_ACTOR_COLLIDED, ZU_ACTOR_PUSHFIXED, ZU_ACTOR_NOPUSH
    zu_tphysic* physic;    // attached physics object, or null
    float posx, posy, posz;
    float lastx, lasty, lastz;  // where the last collision test left the actor
    float floorheight;          // found by the last collision test
    uint32_t colmask;
    float pushradius;  // radius used to push actors apart
};

// The actor's behaviour automaton, or null (also for a null actor).
zu_tautomat* zu_actor_getptrautomat(zu_tactor* actor);
// Plays the sound at the actor, heard from the level's camera within the
// distance; nothing (-1) when the level or the actor is null or the name is
// empty. Gives the voice handle or -1.
int32_t zu_actor_playsound(zu_tbase* level, zu_tactor* actor, const char* name, int32_t volume, int32_t rate,
                           int32_t mode, float distance);
// Stops the actor's playing sound; nothing for a null or idle actor.
void zu_actor_stopsound(zu_tactor* actor);

// 1 when the actor's flag 0x1 (displayed) is set, else 0 (0 for null).
int32_t zu_actor_getdisplaystate(zu_tactor* actor);
// Adds the offset to the actor's position.
void zu_actor_move(zu_tactor* actor, float dx, float dy, float dz);
// Resolves the actor's move since the last test against the installed level
// and stores the floor height below it; non-zero on a hit. A pending flag
// 0x8 is consumed and counts as a hit.
int32_t zu_actor_testcol2d(zu_tactor* actor, uint32_t mask, float offset, float cylinderradius, float sphereradius);
// Non-zero when the two actors overlapped in the horizontal plane and were
// pushed apart; 0 when either is null, a is b, a carries flag 0x40, or
// their collision masks share no bit.
int32_t zu_actor_recalecol2dactor(zu_tactor* a, zu_tactor* b);

// Hands the physics the actor's table (zu_actorimports.h).
void zu_actor_link();

// ---- stand-in placing (tests) ----
// Puts the actor at the point, as where its last collision test left it.
void zu_actor_standinsetposition(zu_tactor* actor, float x, float y, float z);

// ---- stand-in call record (tests) ----
struct zu_tactorstandincall {
    enum Kind { PLAY, STOP } kind;
    zu_tbase* level;
    zu_tactor* actor;
    std::string name;
    int32_t volume, rate, mode;
    float distance;
};
const std::vector<zu_tactorstandincall>& zu_actor_standincalls();
void zu_actor_reset();
