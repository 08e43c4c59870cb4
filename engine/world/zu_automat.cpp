// STAND-IN of the automaton module: see zu_automat.h.
#include "zu_automat.h"

namespace {
std::vector<zu_tautomatstandincall> g_calls;
}  // namespace

float zu_automat_getsounddistance(zu_tautomat* automat) { return automat ? automat->sounddistance : 0.0f; }

void zu_automat_manage(zu_tautomat* automat)
{
    if (automat) g_calls.push_back({zu_tautomatstandincall::MANAGE, automat});
}

void zu_automat_free(zu_tautomat* automat)
{
    if (automat) g_calls.push_back({zu_tautomatstandincall::FREE, automat});
}

const std::vector<zu_tautomatstandincall>& zu_automat_standincalls() { return g_calls; }

void zu_automat_reset()
{
    g_calls.clear();
    g_calls.shrink_to_fit();
}
