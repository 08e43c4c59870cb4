// Filling a level for tests: a model or an actor appended to the level's
// tables as the level's own inserts append them (the level then owns and
// frees them with zu_base_free). An actor may carry any model index, also
// one outside the model table; its model is the table's entry when the index
// is inside it.
#pragma once
#include <cstdint>

#include "zu_actor.h"
#include "zu_array.h"
#include "zu_base.h"
#include "zu_model.h"

inline zu_tmodel* zu_testlevel_addmodel(zu_tbase* level, const char* name)
{
    zu_tmodel* model = zu_model_new();
    zu_model_setname(model, name);
    auto* cell = static_cast<zu_tmodel**>(zu_array_insertcelldebug(&level->nbmodel,
                                                                   reinterpret_cast<void**>(&level->ptrmodel),
                                                                   sizeof(zu_tmodel*), level->nbmodel, "zu_base", 0));
    *cell = model;
    return model;
}

inline zu_tactor* zu_testlevel_addactor(zu_tbase* level, const char* name = "", int32_t modelindex = 0)
{
    zu_tactor* actor = zu_actor_new();
    zu_actor_setname(actor, name);
    actor->modelindex = modelindex;
    actor->model = zu_base_getindexedmodel(level, modelindex);
    auto* cell = static_cast<zu_tactor**>(zu_array_insertcelldebug(&level->nbactor,
                                                                   reinterpret_cast<void**>(&level->ptractor),
                                                                   sizeof(zu_tactor*), level->nbactor, "zu_base", 0));
    *cell = actor;
    return actor;
}
