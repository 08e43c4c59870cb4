// STAND-IN of the level module: see zu_base.h.
#include "zu_base.h"

#include <memory>

#include "zu_actor.h"
#include "zu_automat.h"
#include "zu_baseimports.h"
#include "zu_localizer.h"

namespace {
struct zu_tbaseglobal {
    std::vector<std::unique_ptr<zu_tbase>> levels;
    std::vector<std::unique_ptr<zu_tactor>> actors;
    std::vector<std::unique_ptr<zu_tautomat>> automats;
};
zu_tbaseglobal ptr_tbase;
}  // namespace

int32_t zu_base_getnbactor(zu_tbase* level) { return level ? static_cast<int32_t>(level->actors.size()) : 0; }

zu_tactor* zu_base_getindexedactor(zu_tbase* level, int32_t index)
{
    if (!level || index < 0 || index >= static_cast<int32_t>(level->actors.size())) return nullptr;
    return level->actors[static_cast<size_t>(index)];
}

void zu_base_reset()
{
    ptr_tbase.levels.clear();
    ptr_tbase.actors.clear();
    ptr_tbase.automats.clear();
}

zu_tbase* zu_base_standinnew()
{
    ptr_tbase.levels.push_back(std::make_unique<zu_tbase>());
    return ptr_tbase.levels.back().get();
}

zu_tactor* zu_base_standinaddactor(zu_tbase* level, int32_t hasautomat, float sounddistance)
{
    auto actor = std::make_unique<zu_tactor>();
    if (hasautomat) {
        ptr_tbase.automats.push_back(std::make_unique<zu_tautomat>(zu_tautomat{sounddistance}));
        actor->automat = ptr_tbase.automats.back().get();
    }
    ptr_tbase.actors.push_back(std::move(actor));
    zu_tactor* a = ptr_tbase.actors.back().get();
    if (level) level->actors.push_back(a);
    return a;
}

namespace {

void playvoice(zu_tbase* level, zu_tactor* actor, const char* sound)
{
    zu_tautomat* automat = zu_actor_getptrautomat(actor);
    const float distance = automat ? zu_automat_getsounddistance(automat) : 2000.0f;
    zu_actor_playsound(level, actor, sound, 255, 256, 2, distance);
}

void stopvoices(zu_tbase* level)
{
    const int32_t n = zu_base_getnbactor(level);
    for (int32_t i = 0; i < n; ++i) {
        zu_tactor* actor = zu_base_getindexedactor(level, i);
        if (zu_actor_getptrautomat(actor)) zu_actor_stopsound(actor);
    }
}

constexpr zu_tbaseimports kBaseImports = {.playvoice = playvoice, .stopvoices = stopvoices};

}  // namespace

void zu_base_link() { zu_baseimports_set(&kBaseImports); }

void zu_base_standininstall(zu_tbase* level) { zu_localizer_setlevel(level); }
void zu_base_standinuninstall() { zu_localizer_setlevel(nullptr); }
