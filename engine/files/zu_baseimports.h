// What the modules below the level (zu_base) read of it: the voices of the
// localizer's speaking level; the flag word, world and model table that the
// skins and models use; the actor table that the physics step walks.
//
// The level module hands this table down at its link step (zu_base_link);
// registrations outlive the modules' resets. Every row is null unless the
// level module fills it, and a null row answers the failure value written
// beside it.
//
// Adding an upward need of the level: a row here and its entry in the level
// module's table.
#pragma once

#include <cstdint>

struct zu_tactor;
struct zu_tbase;
struct zu_tmodel;
struct zu_tworld3d;

// Level flag bits read below the level.
enum : uint32_t {
    ZU_BASE_INSTALLED = 0x40,
    ZU_BASE_SKINBLEND = 0x100,  // animated models blend on the keys (kind 3), else on the points (4)
};

struct zu_tbaseimports {
    // Starts the actor's voice of the sound name in the level (volume 255,
    // rate 256, mode 2, the distance of the actor's automaton or 2000 without
    // one) (failure: no voice).
    void (*playvoice)(zu_tbase* level, zu_tactor* actor, const char* sound) = nullptr;
    // Stops the voice of every actor of the level that has an automaton
    // (failure: nothing stopped).
    void (*stopvoices)(zu_tbase* level) = nullptr;
    // The level's flag word (failure: 0).
    uint32_t (*getflag)(zu_tbase* level) = nullptr;
    // The level's world (failure: null).
    zu_tworld3d* (*getworld)(zu_tbase* level) = nullptr;
    // Appends the model to the level's model table; 1 when it was appended
    // (failure: 0, the model is not in any table).
    int32_t (*insertmodel)(zu_tbase* level, zu_tmodel* model) = nullptr;
    // Removes the model's cell from the level's model table without freeing
    // the model (failure: nothing removed).
    void (*removemodel)(zu_tbase* level, zu_tmodel* model) = nullptr;
    // The level's actor table, in the level's order: the array, its count
    // written to count (failure: null, count 0).
    zu_tactor* const* (*getactors)(zu_tbase* level, int32_t* count) = nullptr;
};

// Registers the level module's table (null removes it).
void zu_baseimports_set(const zu_tbaseimports* table);
// The registered table; never null (every row null while none is registered).
const zu_tbaseimports* zu_baseimports_get();

// One-line forwarders: the failure value while no row is registered.
inline uint32_t zu_baseimports_getflag(zu_tbase* level)
{
    const zu_tbaseimports* t = zu_baseimports_get();
    return level && t->getflag ? t->getflag(level) : 0;
}
inline zu_tworld3d* zu_baseimports_getworld(zu_tbase* level)
{
    const zu_tbaseimports* t = zu_baseimports_get();
    return level && t->getworld ? t->getworld(level) : nullptr;
}
inline int32_t zu_baseimports_insertmodel(zu_tbase* level, zu_tmodel* model)
{
    const zu_tbaseimports* t = zu_baseimports_get();
    return level && model && t->insertmodel ? t->insertmodel(level, model) : 0;
}
inline void zu_baseimports_removemodel(zu_tbase* level, zu_tmodel* model)
{
    const zu_tbaseimports* t = zu_baseimports_get();
    if (level && model && t->removemodel) t->removemodel(level, model);
}
inline zu_tactor* const* zu_baseimports_getactors(zu_tbase* level, int32_t* count)
{
    const zu_tbaseimports* t = zu_baseimports_get();
    *count = 0;
    return level && t->getactors ? t->getactors(level, count) : nullptr;
}
