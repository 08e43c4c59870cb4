// Actors.
//
// STAND-IN: only the automaton query and the sound start and stop that the
// subtitle voices use, with their final signatures. A stand-in actor is a bare
// record (see zu_base.h for making levels and actors); playing and stopping
// record their calls, in order, so tests can check them. Replaced by the
// actor module.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct zu_tbase;
struct zu_tautomat;

struct zu_tactor {
    zu_tautomat* automat;  // behaviour automaton, or null
    int32_t soundstate;    // 0 idle, 1 playing, 2 waiting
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
