// What the toolkit reads of the level editor (zu_baseed), a module of the
// tools above it: the project sources and the level's names in the function
// tree of a script source.
//
// The level editor is to hand this table down at its link step; its stand-in
// registers none yet, so every row answers its failure value: the tree has an
// empty "Project basic" group and no level groups. Registrations outlive the
// modules' resets.
//
// Adding an upward need of the level editor: a row here and its entry in the
// level editor's table.
#pragma once
#include <cstdint>

struct zu_twinboxtreeselect;

struct zu_tbaseedimports {
    // The project's script sources by name ("Project basic" lists them only
    // with both rows; failure 0 and null).
    int32_t (*getnbbasic)() = nullptr;
    const char* (*getindexedbasic)(int32_t index) = nullptr;
    // Adds the groups of the level the editor holds (nothing without one),
    // their ids counted on from *counter (failure: no level groups).
    void (*addlevelgroups)(zu_twinboxtreeselect* list, int32_t* counter) = nullptr;
};

// Registers the level editor's table (null removes it).
void zu_baseedimports_set(const zu_tbaseedimports* table);
// The registered table; never null (every row null while none is registered).
const zu_tbaseedimports* zu_baseedimports_get();
