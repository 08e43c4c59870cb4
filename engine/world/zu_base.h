// Levels.
//
// STAND-IN: only the actor list queries that the subtitle voices use, with
// their final signatures. A stand-in level is a bare record holding its
// actors; tests make them with zu_base_standinnew and zu_base_standinaddactor
// and everything is freed by zu_base_reset. Replaced by the level module.
#pragma once
#include <cstdint>
#include <vector>

struct zu_tactor;

struct zu_tbase {
    std::vector<zu_tactor*> actors;
};

// The number of actors of the level (the level must not be null).
int32_t zu_base_getnbactor(zu_tbase* level);
// The actor at the index, or null outside 0 to count - 1.
zu_tactor* zu_base_getindexedactor(zu_tbase* level, int32_t index);

void zu_base_reset();

// Hands the localizer the level's voices (zu_baseimports.h).
void zu_base_link();

// Makes the level the current one (the localizer's speaking level among it);
// uninstall drops it. STAND-IN for the level module's level installation.
void zu_base_standininstall(zu_tbase* level);
void zu_base_standinuninstall();

// ---- stand-in levels and actors (tests) ----
zu_tbase* zu_base_standinnew();
// Adds an actor (with a new automaton of that sound distance when
// hasautomat is non-zero) to the level and gives it.
zu_tactor* zu_base_standinaddactor(zu_tbase* level, int32_t hasautomat, float sounddistance);
