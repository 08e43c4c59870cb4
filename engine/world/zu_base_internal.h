// What the level's own sources share and nobody else calls: the start count
// of an animation and the release of a projectile's cells, used by the
// install and the frame alike.
#pragma once
#include <cstdint>

struct zu_tactor;
struct zu_tbase;
struct zu_tmodel;

// The start count of an animation of the model: the level's anim-start
// plug-in callback for a model with a custom skin while it is registered,
// else the skin's.
int32_t zu_base_startcount(zu_tbase* level, zu_tmodel* model, int32_t anim);
// Takes a projectile out of the level (its messages freed already): its
// facade released, its snapshot cell and its own cell given back.
void zu_base_releaseprojectile(zu_tbase* level, zu_tactor* projectile);
