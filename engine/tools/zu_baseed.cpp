// STAND-IN for the level editor: the current objects and the project's
// script texts (see the header).
#include "zu_baseed.h"

#include "zu_baseedimports.h"

#include <cstddef>
#include <vector>

namespace {

// Holds the edited level, world, scene and script texts in one global record that plain getters
// and setters read and write. The pointers are borrowed: nothing here frees them. zu_baseed_link
// passes the scene accessors down through an import table.
struct Editor {
    zu_tbase* base = nullptr;
    zu_tworld3d* world = nullptr;
    zu_tscn3d* scene = nullptr;
    std::vector<zu_ttexteditor*> basics;
};

Editor g_editor;

}  // namespace

zu_tbase* zu_baseed_getptrbase() { return g_editor.base; }
void zu_baseed_setptrbase(zu_tbase* level) { g_editor.base = level; }
zu_tworld3d* zu_baseed_getptrworld3d() { return g_editor.world; }
void zu_baseed_setptrworld3d(zu_tworld3d* world) { g_editor.world = world; }
zu_tscn3d* zu_baseed_getptrscn3d() { return g_editor.scene; }
void zu_baseed_setptrscn3d(zu_tscn3d* scene) { g_editor.scene = scene; }

int32_t zu_baseed_getnbbasic() { return int32_t(g_editor.basics.size()); }

zu_ttexteditor* zu_baseed_getindexedbasic(int32_t index)
{
    // With two texts, 0 and 1 give an entry while -1 and 2 give null; the range is tested before
    // the cast to an unsigned index.
    return index >= 0 && index < zu_baseed_getnbbasic() ? g_editor.basics[std::size_t(index)] : nullptr;
}

void zu_baseed_standinaddbasic(zu_ttexteditor* document) { g_editor.basics.push_back(document); }

// Assigning a fresh record nulls the pointers and empties the list, but deletes none of the
// objects.
void zu_baseed_reset() { g_editor = Editor{}; }

namespace {
// STAND-IN: only the working scene's rows so far.
constexpr zu_tbaseedimports kBaseedImports = {.getptrscn3d = zu_baseed_getptrscn3d,
                                              .setptrscn3d = zu_baseed_setptrscn3d};
}  // namespace

void zu_baseed_link() { zu_baseedimports_set(&kBaseedImports); }
