// The level editor.
//
// STAND-IN: only what the kernel's tree window reads of it, with the final
// interface: the current level, world and scene the editor holds, and the
// script texts of its project. Tests set them; nothing else does until the
// level editor is built. The reset forgets them (it frees nothing: the
// objects belong to their makers).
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
void zu_baseed_setptrscn3d(zu_tscn3d* scene);
// The project's script texts.
int32_t zu_baseed_getnbbasic();
zu_ttexteditor* zu_baseed_getindexedbasic(int32_t index);  // null outside the list

// ---- stand-in (tests) ----
void zu_baseed_standinaddbasic(zu_ttexteditor* document);

void zu_baseed_reset();
