// What the file layer's modules read of the level (zu_base), a module above
// them: the voices of the localizer's speaking level.
//
// The level module hands this table down at its link step (zu_base_link);
// registrations outlive the modules' resets. Every row is null unless the
// level module fills it, and a null row answers the failure value written
// beside it.
//
// Adding an upward need of the level: a row here and its entry in the level
// module's table.
#pragma once

struct zu_tactor;
struct zu_tbase;

struct zu_tbaseimports {
    // Starts the actor's voice of the sound name in the level (volume 255,
    // rate 256, mode 2, the distance of the actor's automaton or 2000 without
    // one) (failure: no voice).
    void (*playvoice)(zu_tbase* level, zu_tactor* actor, const char* sound) = nullptr;
    // Stops the voice of every actor of the level that has an automaton
    // (failure: nothing stopped).
    void (*stopvoices)(zu_tbase* level) = nullptr;
};

// Registers the level module's table (null removes it).
void zu_baseimports_set(const zu_tbaseimports* table);
// The registered table; never null (every row null while none is registered).
const zu_tbaseimports* zu_baseimports_get();
