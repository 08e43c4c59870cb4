// A mesh object's animation tracks: the quaternion key track (one
// zu_tquaternkey per key, interpolated by the matrix update) and the morph
// track (targets of point count cells in the morph points, and in the morph
// normals when the object has normals).
//
// Key k of every object belongs to the same moment, so the scene's track
// operations (zu_scn3d_anim.h) address all objects' keys by one index.
//
// Every operation does nothing for a null object (readers answer 0 or fill
// their outputs with zeros); a bad index or a missing source leaves the
// tracks unchanged. Nothing is reported.
//
// The target count is always recomputed as the morph point count divided by
// the point count (0 for an object without points). Storing or inserting a
// key runs the sign pass over the whole track: each rotation is negated
// where its dot product with the previous (already corrected) one is
// negative, so interpolation follows the shorter arc.
//
// Decisions of this module:
// - The morph edits rebuild the bounding box and sphere and, for an object
//   that had point normals, the normals (morph normals included) at once.
// - zu_obj3d_insertanim copies the source's rows before inserting, so an
//   object's own animation can be inserted into itself.
#pragma once
#include <cstdint>

#include "zu_obj3d.h"

// ---- whole animation ----
void zu_obj3d_insertanim(zu_tobj3d* object, int32_t n, zu_tobj3d* source);
void zu_obj3d_deleteanim(zu_tobj3d* object, int32_t first, int32_t count);
void zu_obj3d_freeanim(zu_tobj3d* object);

// ---- quaternion keys ----
// n from 0 to the key count (the count appends).
void zu_obj3d_insertquaternanim(zu_tobj3d* object, int32_t n, const zu_tquaternkey* key);
int32_t zu_obj3d_deletequaternanim(zu_tobj3d* object, int32_t n);  // 0
void zu_obj3d_freequaternanim(zu_tobj3d* object);
int32_t zu_obj3d_getnbquaternanim(zu_tobj3d* object);
void zu_obj3d_getindexedquaternanim(zu_tobj3d* object, int32_t n, zu_tquaternkey* out);
void zu_obj3d_setindexedquaternanim(zu_tobj3d* object, int32_t n, const zu_tquaternkey* key);

// ---- lent tracks ----
// The borrower takes the lender's key count and key pointer without owning
// them; a track it owned is freed first. A null lender, or the same object,
// changes nothing.
void zu_obj3d_lendquaternanim(zu_tobj3d* borrower, const zu_tobj3d* lender);
// The object's key track is dropped: a borrowed one is given back untouched,
// an owned one freed. Count 0, pointer null afterwards.
void zu_obj3d_returnquaternanim(zu_tobj3d* object);
// The keys move from one object to the other, ownership and all: the
// receiver's own track is freed first, the giver is left without keys.
void zu_obj3d_givequaternanim(zu_tobj3d* receiver, zu_tobj3d* giver);
// Makes a borrowed track the object's own copy before it is changed; 1 when
// the object's keys are its own afterwards (always for an owned track), 0
// when the copy could not be allocated (the track is then left borrowed).
int32_t zu_obj3d_ownquaternanim(zu_tobj3d* object);

// ---- morph targets ----
// A target of points at the origin at target n.
int32_t zu_obj3d_insertmorphanim(zu_tobj3d* object, int32_t n);  // 0
// The source's current points (and normals) as target n: 0 done, -1 for a
// null object or source or a point-count mismatch (an object without points
// accepts any source).
int32_t zu_obj3d_insertmorphanimobj3d(zu_tobj3d* object, int32_t n, zu_tobj3d* source);
int32_t zu_obj3d_deletemorphanim(zu_tobj3d* object, int32_t first, int32_t count);  // 0
int32_t zu_obj3d_freemorphanim(zu_tobj3d* object);                                   // 0
int32_t zu_obj3d_getnbmorphanim(zu_tobj3d* object);
void zu_obj3d_getindexedmorphanim(zu_tobj3d* object, int32_t t, int32_t p, float* x, float* y, float* z);
void zu_obj3d_setindexedmorphanim(zu_tobj3d* object, int32_t t, int32_t p, float x, float y, float z);

// The target count recomputed from the morph point and point counts.
void zu_obj3d_recountmorph(zu_tobj3d* object);
