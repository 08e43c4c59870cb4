// What the automaton's files share: the rules every state handler and
// message follows, the path-finding steps and the shots. Not for other
// modules.
#pragma once
#include <cstdint>

#include "zu_automat.h"

struct zu_tbase;
struct zu_tpathfind;

// ---- shared rules (zu_automat_manage.cpp) ----
// The frame time t in ms, taken within 0 to 2,000.
int32_t zu_automat_frametime();
// A random draw with its sign bit cleared.
int32_t zu_automat_rnd();
// The installed level, null when none.
zu_tbase* zu_automat_level();
// The group held by the idle slot (61, 52, 1 or 0), the walk slot (53, 44,
// 10 or 2) and the directional slot of the pace (running or walking).
int32_t zu_automat_idlegroup(zu_tautomat* automat);
int32_t zu_automat_walkgroup(zu_tautomat* automat);
int32_t zu_automat_directionalgroup(zu_tautomat* automat, int32_t running);
// 1 at running pace: the target range at or above the run limit.
int32_t zu_automat_running(zu_tautomat* automat);
// speedrun at running pace, else speedwalk.
float zu_automat_pacespeed(zu_tautomat* automat);
// acceleration := (s sin h, -s cos h), h the automaton's heading.
void zu_automat_forward(zu_tautomat* automat, float speed);
// zu_automat_interpolang towards the wanted angles by trunc(speedrot t).
int32_t zu_automat_turnstep(zu_tautomat* automat);
// Plays one of the eight sounds (ZU_AUTOMAT_SOUND...) on the actor.
void zu_automat_playsound(zu_tautomat* automat, int32_t sound);
// Fight within the fight distance when agressive, else run.
void zu_automat_targetrule(zu_tautomat* automat);
// The heading from the actor towards (x, z).
int32_t zu_automat_headingto(zu_tautomat* automat, float x, float z);
// A slot's group, -1 outside 0-64.
int32_t zu_automat_slotgroup(zu_tautomat* automat, int32_t slot);
// The move on the ground for t ms: 1 % of the velocity lost and 1 % of the
// acceleration gained per millisecond (a velocity inside (-0.001, 0.001)
// then at rest), the direct speed added, the actor moved and its collision
// test run; the pitch and roll of its ground normal when the automaton
// follows the ground (flags 64 and 128; 0 for an axis it does not follow).
void zu_automat_groundmove(zu_tautomat* automat, zu_tactor* actor, int32_t t, int32_t* pitch, int32_t* roll);

// ---- path finding (zu_automat_path.cpp) ----
// The plan towards the goal point through the graph: path goal node nearest
// the goal, path node nearest the start; 1 when both exist, differ and
// their node distances add up to less than the bound.
int32_t zu_automat_pathplan(zu_tautomat* automat, zu_tpathfind* graph, float goalx, float goaly, float goalz,
                            float startx, float starty, float startz, float bound);
// The waypoint of this frame and its radius (-1 when the graph has no way).
int32_t zu_automat_waypoint(zu_tautomat* automat, zu_tpathfind* graph, float* radius);
// 1 when the segment moved this frame passes within the radius of the waypoint.
int32_t zu_automat_reached(zu_tautomat* automat, zu_tpathfind* graph, int32_t waypoint, float radius);
// The next node of the way from the path node to the path goal node.
int32_t zu_automat_nextnode(zu_tautomat* automat, zu_tpathfind* graph);

// ---- shots (zu_automat_combat.cpp) ----
// Target distance, range, heading and pitch with their absolute deltas.
void zu_automat_track(zu_tautomat* automat);
// 1 when the line of fire to the target is clear: the world and third
// characters block it, the shooter's and the target's own bodies do not.
int32_t zu_automat_lineoffire(zu_tautomat* automat);
// Armed and within the fire angle: the current weapon fires along a clear
// line with the roll; soundfire one chance in soundodds (4 or 2).
void zu_automat_aimshot(zu_tautomat* automat, int32_t roll, int32_t soundodds);
// The close-combat hit when the animation passed an event key and the
// target is within the fight distance.
void zu_automat_closehit(zu_tautomat* automat);

// ---- messages (zu_automat_message.cpp) ----
// Finishing a message: removes it from the head of the actor's queue, state
// wait; answers 0.
int32_t zu_automat_finishmessage(zu_tautomat* automat);
// Removes a message that cannot be handled, with the console line why.
void zu_automat_droppedmessage(zu_tautomat* automat, const char* why);
