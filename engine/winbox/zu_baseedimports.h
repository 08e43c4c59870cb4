// What the lower floors read of the level editor (zu_baseed), a module of the
// tools above them: the project sources and the level's names in the
// toolkit's function tree of a script source, and the editor's working scene
// that the ground generator replaces; the edit mode that installing a level
// reads.
//
// The level editor hands this table down at its link step (zu_baseed_link)
// and fills every row; without it each row answers its failure value (the
// tree then has an empty "Project basic" group and no level groups).
// Registrations outlive the modules' resets.
//
// Adding an upward need of the level editor: a row here and its entry in the
// level editor's table.
#pragma once
#include <cstdint>

struct zu_twinboxtreeselect;
struct zu_tscn3d;

struct zu_tbaseedimports {
    // The project's script sources by name ("Project basic" lists them only
    // with both rows; failure 0 and null).
    int32_t (*getnbbasic)() = nullptr;
    const char* (*getindexedbasic)(int32_t index) = nullptr;
    // Adds the groups of the level the editor holds (nothing without one),
    // their ids counted on from *counter (failure: no level groups).
    void (*addlevelgroups)(zu_twinboxtreeselect* list, int32_t* counter) = nullptr;
    // The scene the editor works on (failure: null) and its replacement
    // (failure: nothing; the caller keeps the scene).
    zu_tscn3d* (*getptrscn3d)() = nullptr;
    void (*setptrscn3d)(zu_tscn3d* scene) = nullptr;
    // The editor's edit mode, 0 when it edits nothing (failure: 0, the game's
    // value).
    int32_t (*geteditmode)() = nullptr;
};

// Registers the level editor's table (null removes it).
void zu_baseedimports_set(const zu_tbaseedimports* table);
// The registered table; never null (every row null while none is registered).
const zu_tbaseedimports* zu_baseedimports_get();

inline int32_t zu_baseedimports_geteditmode()
{
    const zu_tbaseedimports* t = zu_baseedimports_get();
    return t->geteditmode ? t->geteditmode() : 0;
}
