// The level editor.
//
// STAND-IN: only what the kernel's tree window and the ground generator read
// of it, with the final interface: the current level, world and scene the
// editor holds, and the script texts of its project. Tests and the ground
// generator's window set them; nothing else does until the level editor is
// built. The reset forgets them (it frees nothing: the objects belong to
// their makers). Its link step hands the working scene down to the lower
// floors (zu_baseedimports.h).
#pragma once
#include <cstdint>

struct zu_tbase;
struct zu_tworld3d;
struct zu_tscn3d;
struct zu_ttexteditor;

zu_tbase* zu_baseed_getptrbase();
void zu_baseed_setptrbase(zu_tbase* level);
zu_tworld3d* zu_baseed_getptrworld3d();
void zu_baseed_setptrworld3d(zu_tworld3d* world);
zu_tscn3d* zu_baseed_getptrscn3d();
// Makes the scene the working scene (and would clear the object selection,
// which the stand-in does not keep).
void zu_baseed_setptrscn3d(zu_tscn3d* scene);
// The project's script texts.
int32_t zu_baseed_getnbbasic();
zu_ttexteditor* zu_baseed_getindexedbasic(int32_t index);  // null outside the list

// ---- stand-in (tests) ----
void zu_baseed_standinaddbasic(zu_ttexteditor* document);

void zu_baseed_reset();
// Registers the working scene's rows of zu_baseedimports.h.
void zu_baseed_link();
