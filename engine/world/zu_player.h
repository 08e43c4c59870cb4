// Player controllers.
//
// STAND-IN: the record and the frame step that the level's automaton step
// calls, with its final signature; the step only records its calls, so the
// level's frame order can be checked. Replaced by the player controller
// module.
#pragma once
#include <cstdint>
#include <vector>

struct zu_tactor;

struct zu_tplayer {
    zu_tactor* actor = nullptr;
};

// One frame of the player's controller (stand-in: recorded).
void zu_player_manage(zu_tplayer* player);

// ---- stand-in call record (tests) ----
const std::vector<zu_tplayer*>& zu_player_standincalls();
void zu_player_reset();
