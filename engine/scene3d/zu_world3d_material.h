// Worlds: the shared material list and the installation of the sector
// scenes (the lookups are in zu_world3d.h).
//
// The list holds one row per texture bitmap name (compared without regard to
// case) over every sector scene; each row owns one reference to its bitmap,
// and a sector scene's row with the same name points at that bitmap without
// owning it, so a sector scene is detached (zu_world3d_deletescn3d) before it
// is freed. Appending a row releases every row's facade first: pointers to
// rows do not survive an append (nor a sort, which releases them too).
//
// Decisions of this module:
// - A merge gives the world row's bitmap the merged one's name and
//   contents (zu_bitmap_merge), so the row takes the case of the name last
//   merged into it.
// - Installing again keeps the installed-skin list it already has.
// - Installing a skin's scene into a world that is not installed makes the
//   list, so the scene is still bound; the world's uninstall or release
//   frees it. A scene deleted through the world leaves the list.
// - The purge gives the sector scenes' bitmaps to the new rows and releases
//   the bitmap of every row that no sector scene uses, but for one that a
//   scene of the installed-skin list uses (that scene keeps it as its own).
//   A material inserted by a caller that still points at a released row's
//   bitmap must have taken a copy first (zu_base_purgeworld3d does so for
//   the level's skins and bitmaps).
#pragma once
#include <cstdint>

#include "zu_world3d.h"

struct zu_tscn3d;
struct zu_tmaterial3d;
struct zu_tskin;

// Merges the scene's materials into the list; the scene's rows then point
// at the world's bitmaps.
void zu_world3d_insertscn3d(zu_tworld3d* world, zu_tscn3d* scene);
// zu_world3d_updatematerial3d for each material of the scene.
void zu_world3d_updatescn3d(zu_tworld3d* world, zu_tscn3d* scene);
// The index of the row that now stands for the material; 0 for a null world,
// a null material or a material without bitmap.
int32_t zu_world3d_insertmaterial3d(zu_tworld3d* world, zu_tmaterial3d* material);
// Merges the material's settings into the row with its bitmap name, if any.
void zu_world3d_updatematerial3d(zu_tworld3d* world, zu_tmaterial3d* material);
// Frees the caller's material, leaving the world row and its bitmap.
void zu_world3d_deletematerial3d(zu_tworld3d* world, zu_tmaterial3d* material);
// Rebuilds the list from the sector scenes; the bitmaps of the rows dropped
// are released (see above).
void zu_world3d_purgematerial3d(zu_tworld3d* world);
// Orders the rows by bitmap name unless sorting is disabled (flag 0x20).
void zu_world3d_sortmaterial3d(zu_tworld3d* world);
// Script lookup: the first row with the bitmap name, -1 when none.
int32_t zu_world3d_getnamedmaterial3dindex(zu_tworld3d* world, const char* name);

void zu_world3d_installmaterial3d(zu_tworld3d* world);
void zu_world3d_uninstallmaterial3d(zu_tworld3d* world);
void zu_world3d_install(zu_tworld3d* world);
void zu_world3d_uninstall(zu_tworld3d* world);
// The skin's scene of the level of detail: installed and put first in the
// installed-skin list (made here when the world has none yet), so that the
// next zu_world3d_installmaterial3d binds it. Nothing without a scene.
void zu_world3d_installskin(zu_tworld3d* world, zu_tskin* skin, int32_t level);
// Uninstalls the scene and clears its flag word (bit 0x1 kept); the scene
// stays in the list (zu_world3d_deletescn3d takes it out).
void zu_world3d_uninstallskin(zu_tworld3d* world, zu_tskin* skin, int32_t level);
