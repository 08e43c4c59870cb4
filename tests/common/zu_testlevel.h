// Filling a level for tests through the level's own inserts (the level then
// owns and frees what it holds). The level must not be installed.
//
// zu_testlevel_addactor places the actor with model 0 (the level needs a
// model) and then gives it the model index asked for, also one outside the
// model table as a damaged file leaves it; its model is the table's entry
// at that index, or null.
#pragma once
#include <cstdint>

#include "zu_actor.h"
#include "zu_base.h"

inline zu_tmodel* zu_testlevel_addmodel(zu_tbase* level, const char* name)
{
    return zu_base_getindexedmodel(level, zu_base_insertmodel(level, name));
}

inline zu_tactor* zu_testlevel_addactor(zu_tbase* level, const char* name = "", int32_t modelindex = 0)
{
    zu_tactor* actor = zu_base_getindexedactor(level, zu_base_insertactor(level, name, 0, 0, 0, 0, 0, 0, 0));
    if (!actor) return nullptr;
    actor->modelindex = modelindex;
    actor->model = zu_base_getindexedmodel(level, modelindex);
    return actor;
}
