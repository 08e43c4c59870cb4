// What the player's files share. Not for other modules.
#pragma once
#include <cstdint>

#include "zu_player.h"

struct zu_tactor;
struct zu_tautomat;

// The player's actor when it has an automaton that drives it, else null;
// the automaton through automat.
zu_tactor* zu_player_driven(zu_tplayer* player, zu_tautomat** automat);
// Plays one of the automaton's sounds (ZU_AUTOMAT_SOUND...) at the actor,
// heard from the installed level's camera: volume 255, pitch 256, flags 0,
// range 2,000.
void zu_player_playsound(zu_tautomat* automat, zu_tactor* actor, int32_t sound);
