// A scene's animation as a whole: the largest key count, inserting another
// scene's animation at a key index, cutting and freeing keys of every
// track, halving all tracks, and the camera track.
//
// Largest key count (recount): the greatest of every object's key count and
// morph target count and of the camera key count; 0 for a scene without
// objects or camera keys.
//
// Every operation ignores a null scene except zu_scn3d_getnbcameraanim.
// Track edits go track by track: an insertion past a track's end, or a
// deletion reaching past it, leaves that track as it is while the others
// are edited.
//
// Decisions of this module:
// - zu_scn3d_insertcameraanimangle and zu_scn3d_freecameraanim do not
//   recount; callers that need the new count call zu_scn3d_updatenbmaxanim.
// - Inserting a scene's animation into the scene itself works on a copy of
//   it, so no row is read while it moves.
#pragma once
#include <cstdint>

#include "zu_scn3d.h"

void zu_scn3d_updatenbmaxanim(zu_tscn3d* scene);
// Inserts the source's object and camera tracks at key n (objects matched
// by name without regard to case); refusals and mismatches are reported.
void zu_scn3d_insertanim(zu_tscn3d* target, int32_t n, zu_tscn3d* source);
// Keys first .. first + count - 1 of every track, then a recount; nothing
// unless first >= 0 and count > 0.
void zu_scn3d_deleteanim(zu_tscn3d* scene, int32_t first, int32_t count);
void zu_scn3d_freeanim(zu_tscn3d* scene);
// Halves the key count of every track and the three key speeds: 1 when
// done, 0 for a null scene or a largest key count below 3.
int32_t zu_scn3d_optimizeanim(zu_tscn3d* scene);

// ---- camera track ----
int32_t zu_scn3d_getnbcameraanim(zu_tscn3d* scene);
// All of the source's camera keys at n (0 <= n <= count), then a recount.
void zu_scn3d_insertcameraanim(zu_tscn3d* target, int32_t n, zu_tscn3d* source);
// One key (x, y, z, ax, ay, az, 0) at n (0 <= n <= count), angles in 8192
// steps per turn.
void zu_scn3d_insertcameraanimangle(zu_tscn3d* scene, int32_t n, float x, float y, float z, int32_t ax, int32_t ay,
                                    int32_t az);
// The key's position and its angles truncated towards zero; zeros out of range.
void zu_scn3d_getcameraanimangle(zu_tscn3d* scene, int32_t n, float* x, float* y, float* z, int32_t* ax, int32_t* ay,
                                 int32_t* az);
void zu_scn3d_freecameraanim(zu_tscn3d* scene);
// k keys copied from the array at n; nothing unless k > 0 and the array is
// given; a recount.
void zu_scn3d_insertcameraanimarray(zu_tscn3d* scene, int32_t n, int32_t k, const zu_tcamerakey* keys);
// Keys first .. first + count - 1 (first >= 0, count > 0), then a recount.
void zu_scn3d_deletecameraanim(zu_tscn3d* scene, int32_t first, int32_t count);
