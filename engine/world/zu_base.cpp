// STAND-IN of the level module: see zu_base.h.
#include "zu_base.h"

#include <memory>

#include "zu_actor.h"
#include "zu_automat.h"
#include "zu_baseimports.h"
#include "zu_localizer.h"
#include "zu_model.h"
#include "zu_physic.h"
#include "zu_world3d.h"

namespace {
struct zu_tbaseglobal {
    std::vector<std::unique_ptr<zu_tbase>> levels;
    std::vector<std::unique_ptr<zu_tactor>> actors;
    std::vector<std::unique_ptr<zu_tautomat>> automats;
    zu_tbase* installed = nullptr;
};
zu_tbaseglobal ptr_tbase;
}  // namespace

int32_t zu_base_getnbactor(zu_tbase* level) { return level ? static_cast<int32_t>(level->actors.size()) : 0; }

zu_tactor* zu_base_getindexedactor(zu_tbase* level, int32_t index)
{
    if (!level || index < 0 || index >= static_cast<int32_t>(level->actors.size())) return nullptr;
    return level->actors[static_cast<size_t>(index)];
}

int32_t zu_base_isinstalled(zu_tbase* level) { return level && (level->flag & ZU_BASE_INSTALLED) ? 1 : 0; }
uint32_t zu_base_getflag(zu_tbase* level) { return level ? level->flag : 0; }
void zu_base_setflag(zu_tbase* level, uint32_t flag)
{
    if (level) level->flag = flag;
}
zu_tworld3d* zu_base_getworld(zu_tbase* level) { return level ? level->world : nullptr; }

void zu_base_setworld(zu_tbase* level, zu_tworld3d* world)
{
    if (!level || level->world == world) return;
    if (level->world) zu_world3d_free(level->world);
    level->world = world;
}

int32_t zu_base_getnbmodel(zu_tbase* level) { return level ? static_cast<int32_t>(level->model.size()) : 0; }

zu_tmodel* zu_base_getindexedmodel(zu_tbase* level, int32_t index)
{
    if (!level || index < 0 || index >= static_cast<int32_t>(level->model.size())) return nullptr;
    return level->model[static_cast<size_t>(index)];
}

void zu_base_standinfree(zu_tbase* level)
{
    if (!level) return;
    // Models first: their skins' scenes go through the world.
    std::vector<zu_tmodel*> models;
    models.swap(level->model);
    for (zu_tmodel* m : models) zu_model_free(m, level->world);
    if (level->world) zu_world3d_free(level->world);
    level->world = nullptr;
}

void zu_base_reset()
{
    for (auto& level : ptr_tbase.levels) zu_base_standinfree(level.get());
    ptr_tbase.levels.clear();
    ptr_tbase.actors.clear();
    ptr_tbase.automats.clear();
    ptr_tbase.installed = nullptr;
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

int32_t insertmodel(zu_tbase* level, zu_tmodel* model)
{
    level->model.push_back(model);
    return 1;
}

void removemodel(zu_tbase* level, zu_tmodel* model)
{
    for (auto it = level->model.begin(); it != level->model.end(); ++it)
        if (*it == model) {
            level->model.erase(it);
            return;
        }
}

zu_tactor* const* getactors(zu_tbase* level, int32_t* count)
{
    *count = static_cast<int32_t>(level->actors.size());
    return level->actors.data();
}

constexpr zu_tbaseimports kBaseImports = {.playvoice = playvoice,
                                          .stopvoices = stopvoices,
                                          .getflag = zu_base_getflag,
                                          .getworld = zu_base_getworld,
                                          .insertmodel = insertmodel,
                                          .removemodel = removemodel,
                                          .getactors = getactors};

}  // namespace

void zu_base_link() { zu_baseimports_set(&kBaseImports); }

void zu_base_standininstall(zu_tbase* level)
{
    ptr_tbase.installed = level;
    zu_localizer_setlevel(level);
    zu_physic_install(level);
}

void zu_base_standinuninstall()
{
    zu_physic_uninstall();
    zu_localizer_setlevel(nullptr);
    ptr_tbase.installed = nullptr;
}

zu_tbase* zu_base_standingetinstalled() { return ptr_tbase.installed; }
