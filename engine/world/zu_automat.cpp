// STAND-IN of the automaton module: see zu_automat.h.
#include "zu_automat.h"

#include <new>

#include "zu_actor.h"
#include "zu_mem.h"
#include "zu_player.h"

namespace {
constexpr const char* kSource = "zu_automat";
constexpr float kSoundDistance = 2000.0f;

std::vector<zu_tautomatstandincall> g_calls;
}  // namespace

zu_tautomat* zu_automat_new()
{
    void* cell = zu_mem_clearallocdebug(sizeof(zu_tautomat), kSource, __LINE__);
    if (!cell) return nullptr;
    zu_tautomat* automat = new (cell) zu_tautomat{kSoundDistance};
    automat->flag = 0;
    automat->made = true;
    return automat;
}

void zu_automat_setptractor(zu_tautomat* automat, zu_tactor* actor)
{
    if (!automat) return;
    automat->actor = actor;
    if (actor) actor->automat = automat;
}

zu_tplayer* zu_automat_getptrplayer(zu_tautomat* automat) { return automat ? automat->player : nullptr; }

float zu_automat_getsounddistance(zu_tautomat* automat) { return automat ? automat->sounddistance : 0.0f; }

void zu_automat_manage(zu_tautomat* automat)
{
    if (automat) g_calls.push_back({zu_tautomatstandincall::MANAGE, automat});
}

void zu_automat_free(zu_tautomat* automat)
{
    if (!automat) return;
    g_calls.push_back({zu_tautomatstandincall::FREE, automat});
    if (!automat->made || --automat->ref >= 0) return;
    zu_player_free(automat->player);
    if (automat->actor && automat->actor->automat == automat) automat->actor->automat = nullptr;
    automat->~zu_tautomat();
    zu_mem_deallocdebug(automat, kSource, __LINE__);
}

const std::vector<zu_tautomatstandincall>& zu_automat_standincalls() { return g_calls; }

void zu_automat_reset()
{
    g_calls.clear();
    g_calls.shrink_to_fit();
}
