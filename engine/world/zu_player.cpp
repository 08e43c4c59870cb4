// STAND-IN of the player controller module: see zu_player.h.
#include "zu_player.h"

#include <new>

#include "zu_actor.h"
#include "zu_automat.h"
#include "zu_mem.h"

namespace {
constexpr const char* kSource = "zu_player";

std::vector<zu_tplayer*> g_calls;
}  // namespace

zu_tplayer* zu_player_new()
{
    void* cell = zu_mem_clearallocdebug(sizeof(zu_tplayer), kSource, __LINE__);
    if (!cell) return nullptr;
    zu_tplayer* player = new (cell) zu_tplayer{};
    player->made = true;
    return player;
}

void zu_player_free(zu_tplayer* player)
{
    if (!player || !player->made || --player->ref >= 0) return;
    player->~zu_tplayer();
    zu_mem_deallocdebug(player, kSource, __LINE__);
}

void zu_player_setactor(zu_tplayer* player, zu_tactor* actor)
{
    if (!actor->automat) return;
    player->actor = actor;
    actor->automat->player = player;
}

void zu_player_manage(zu_tplayer* player)
{
    if (player) g_calls.push_back(player);
}

// STAND-IN: disabled until the player controller is built.
uint32_t zu_player_getflag(zu_tplayer* player) { return player ? uint32_t(ZU_PLAYER_DISABLED) : 0u; }

const std::vector<zu_tplayer*>& zu_player_standincalls() { return g_calls; }

void zu_player_reset()
{
    g_calls.clear();
    g_calls.shrink_to_fit();
}
