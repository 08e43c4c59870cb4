// STAND-IN of the actor module: see zu_actor.h.
#include "zu_actor.h"

namespace {
struct zu_tactorglobal {
    std::vector<zu_tactorstandincall> calls;
};
zu_tactorglobal ptr_tactor;
}  // namespace

zu_tautomat* zu_actor_getptrautomat(zu_tactor* actor) { return actor ? actor->automat : nullptr; }

int32_t zu_actor_playsound(zu_tbase* level, zu_tactor* actor, const char* name, int32_t volume, int32_t rate,
                           int32_t mode, float distance)
{
    if (!level || !actor || !name || !*name) return -1;
    ptr_tactor.calls.push_back({zu_tactorstandincall::PLAY, level, actor, name, volume, rate, mode, distance});
    actor->soundstate = 1;
    return 0;
}

void zu_actor_stopsound(zu_tactor* actor)
{
    if (!actor) return;
    ptr_tactor.calls.push_back({zu_tactorstandincall::STOP, nullptr, actor, std::string(), 0, 0, 0, 0.0f});
    actor->soundstate = 0;
}

const std::vector<zu_tactorstandincall>& zu_actor_standincalls() { return ptr_tactor.calls; }

void zu_actor_reset()
{
    ptr_tactor.calls.clear();
    ptr_tactor.calls.shrink_to_fit();
}
