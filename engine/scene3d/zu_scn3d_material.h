// A scene's material list: insert a bitmap as a material (or give its bitmap
// to the material of the same name), delete, replace, purge the materials no
// face uses, and the lookups.
//
// Faces name materials by index (four per face, one per channel); deleting a
// material lowers every index above it by one (an index that would fall
// below 0 becomes 0). Inserting or deleting a row first drops the facades of
// all material rows (callback with (facade, row), both words cleared).
// Purging keeps every material of animation type 4 and every material named
// by any of the four slots of any face.
//
// Decision of this module: the next-frame links of texture animations are
// renumbered with the rows: a link above the deleted row is lowered by one,
// a link to the deleted row becomes -1.
#pragma once
#include <cstdint>

#include "zu_scn3d.h"

struct zu_tbitmap;

// The scene takes over the bitmap (released at once when the scene is null).
int32_t zu_scn3d_insertmaterial3d(zu_tscn3d* scene, zu_tbitmap* bitmap, int32_t compression);
void zu_scn3d_deletematerial3d(zu_tscn3d* scene, int32_t index);
void zu_scn3d_replacematerial3d(zu_tscn3d* scene, zu_tbitmap* bitmap, int32_t index);
void zu_scn3d_purgematerial3d(zu_tscn3d* scene);
int32_t zu_scn3d_getnbmaterial3d(zu_tscn3d* scene);
zu_tmaterial3d* zu_scn3d_getindexedmaterial3d(zu_tscn3d* scene, int32_t index);
zu_tmaterial3d* zu_scn3d_getnamedmaterial3d(zu_tscn3d* scene, const char* name);
// 0 also for a row that is not in the list.
int32_t zu_scn3d_getmaterial3dindex(zu_tscn3d* scene, zu_tmaterial3d* material);
