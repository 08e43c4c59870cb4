// Levels.
//
// STAND-IN: the actor list queries that the subtitle voices use, and the
// flag word, world and model table that the skins and models use, with their
// final signatures. A stand-in level is a bare record holding its actors,
// world and models; tests make them with zu_base_standinnew and
// zu_base_standinaddactor and everything is freed by zu_base_reset (a level's
// models and world by zu_base_standinfree). Replaced by the level module.
#pragma once
#include <cstdint>
#include <vector>

#include "zu_baseimports.h"

struct zu_tactor;
struct zu_tmodel;
struct zu_tworld3d;

struct zu_tbase {
    std::vector<zu_tactor*> actors;
    uint32_t flag = 0;              // ZU_BASE_INSTALLED, ZU_BASE_SKINBLEND
    zu_tworld3d* world = nullptr;   // owned
    std::vector<zu_tmodel*> model;  // owned
};

// 1 when the level's flag 0x40 is set, else 0 (0 for null).
int32_t zu_base_isinstalled(zu_tbase* level);
uint32_t zu_base_getflag(zu_tbase* level);
void zu_base_setflag(zu_tbase* level, uint32_t flag);
zu_tworld3d* zu_base_getworld(zu_tbase* level);
// The level takes the world (a previous one is freed with its models' skins
// first released: set the world before loading models).
void zu_base_setworld(zu_tbase* level, zu_tworld3d* world);
int32_t zu_base_getnbmodel(zu_tbase* level);
zu_tmodel* zu_base_getindexedmodel(zu_tbase* level, int32_t index);

// The number of actors of the level (the level must not be null).
int32_t zu_base_getnbactor(zu_tbase* level);
// The actor at the index, or null outside 0 to count - 1.
zu_tactor* zu_base_getindexedactor(zu_tbase* level, int32_t index);

void zu_base_reset();

// Hands the localizer the level's voices (zu_baseimports.h).
void zu_base_link();

// Makes the level the current one (the localizer's speaking level and the
// level whose actors the physics step walks among it); uninstall drops it.
// STAND-IN for the level module's level installation.
void zu_base_standininstall(zu_tbase* level);
void zu_base_standinuninstall();
// The current level, or null.
zu_tbase* zu_base_standingetinstalled();

// ---- stand-in levels and actors (tests) ----
zu_tbase* zu_base_standinnew();
// Frees the level's models (with its world) and then its world; the level
// stays, empty.
void zu_base_standinfree(zu_tbase* level);
// Adds an actor (with a new automaton of that sound distance when
// hasautomat is non-zero) to the level and gives it.
zu_tactor* zu_base_standinaddactor(zu_tbase* level, int32_t hasautomat, float sounddistance);
