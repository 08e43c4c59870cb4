// The automaton record, its binding and release, and the families (see
// zu_automat.h).
#include "zu_automat.h"

#include <algorithm>

#include "zu_actor.h"
#include "zu_mem.h"
#include "zu_player.h"

namespace {
constexpr const char* kSource = "zu_automat";

zu_tglobalautomat g_global{};
std::vector<zu_tautomatstandincall> g_calls;
// STAND-IN: the records made here (a test's own record is never freed).
std::vector<zu_tautomat*> g_made;
}  // namespace

zu_tglobalautomat* zu_automat_getglobal() { return &g_global; }

zu_tautomat* zu_automat_new()
{
    auto* automat = static_cast<zu_tautomat*>(zu_mem_clearallocdebug(sizeof(zu_tautomat), kSource, __LINE__));
    if (!automat) return nullptr;
    automat->sounddistance = 2000.0f;
    g_made.push_back(automat);
    return automat;
}

void zu_automat_setptractor(zu_tautomat* automat, zu_tactor* actor)
{
    if (!automat) return;
    automat->actor = actor;
    if (actor) actor->automat = automat;
}

void zu_automat_free(zu_tautomat* automat)
{
    if (!automat) return;
    g_calls.push_back({zu_tautomatstandincall::FREE, automat});
    auto made = std::find(g_made.begin(), g_made.end(), automat);
    if (made == g_made.end() || --automat->ref >= 0) return;
    g_made.erase(made);
    zu_player_free(automat->player);
    if (automat->actor && automat->actor->automat == automat) automat->actor->automat = nullptr;
    zu_mem_deallocdebug(automat, kSource, __LINE__);
}

void zu_automat_freeweapon(zu_tautomat*) {}
zu_tplayer* zu_automat_getptrplayer(zu_tautomat* automat) { return automat ? automat->player : nullptr; }
void zu_automat_disable(zu_tautomat* automat)
{
    if (automat) automat->flags &= ~uint32_t(ZU_AUTOMAT_ENABLED);
}
int32_t zu_automat_insertfamily() { return 0; }
void zu_automat_freefamily() {}
int32_t zu_automat_getfamilyflag(int32_t, int32_t) { return 0; }
void zu_automat_setfamilyflag(int32_t, int32_t, int32_t) {}
int32_t zu_automat_isarmed(zu_tautomat*) { return 0; }
float zu_automat_getcolsphere(zu_tautomat* automat) { return automat ? automat->colsphere : 0.0f; }
float zu_automat_getcolposition(zu_tautomat* automat) { return automat ? automat->colposition : 0.0f; }
float zu_automat_getsounddistance(zu_tautomat* automat) { return automat ? automat->sounddistance : 0.0f; }

void zu_automat_manage(zu_tautomat* automat)
{
    if (automat) g_calls.push_back({zu_tautomatstandincall::MANAGE, automat});
}

const std::vector<zu_tautomatstandincall>& zu_automat_standincalls() { return g_calls; }

void zu_automat_reset()
{
    g_calls.clear();
    g_calls.shrink_to_fit();
}
