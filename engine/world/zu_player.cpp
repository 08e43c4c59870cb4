// STAND-IN of the player controller module: see zu_player.h.
#include "zu_player.h"

namespace {
std::vector<zu_tplayer*> g_calls;
}  // namespace

void zu_player_manage(zu_tplayer* player)
{
    if (player) g_calls.push_back(player);
}

const std::vector<zu_tplayer*>& zu_player_standincalls() { return g_calls; }

void zu_player_reset()
{
    g_calls.clear();
    g_calls.shrink_to_fit();
}
