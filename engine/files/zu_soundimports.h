// What the file layer's modules read of the sound module (zu_sound), a module
// above them: the localizer's release of a voice's cached sound.
//
// The sound module hands this table down at its link step (zu_sound_link);
// registrations outlive the modules' resets. Every row is null unless the
// sound module fills it, and a null row answers the failure value written
// beside it.
//
// Adding an upward need of the sound module: a row here and its entry in the
// sound module's table.
#pragma once

struct zu_tsoundimports {
    // Releases the cached sound of the name (failure: nothing released).
    void (*uncache)(const char* name) = nullptr;
};

// Registers the sound module's table (null removes it).
void zu_soundimports_set(const zu_tsoundimports* table);
// The registered table; never null (every row null while none is registered).
const zu_tsoundimports* zu_soundimports_get();
