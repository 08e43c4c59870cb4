// Scene-level edits that make mesh objects from existing ones: merging a
// whole scene into another (objects, forest, camera track, and materials
// matched by bitmap name without regard to case), copying one object within
// its scene, and exploding one object into clusters of nearby faces.
//
// A new row is a deep copy: every list, the field tree, the custom matrix
// and the face octree get their own storage; the working buffers are made
// for the destination; the facade words are cleared without calling the
// callback. Merge and copy first drop the facades of every object already
// in the destination (callback, then both words cleared).
//
// Merge, per face channel of every new row (channel count of the face): the
// first destination material whose bitmap name equals that of the source
// material the channel uses, else a new material made of a copy of the
// source's bitmap with its compression setting. A destination material whose
// name matches a source material's gets a copy of that bitmap (the first
// match). Keys are copied as they are (no hierarchy conversion).
//
// Explosion, with distance d: the largest cluster of faces whose centres lie
// within d of a seed face's centre (seed face 0, or every face in turn when
// the system option "importer_optimizationlevel" is 2) is moved to a copy of
// the object named "<name>_exploded<k>"; the object keeps the last cluster.
// Each fragment is welded and its pivot centred; then the unused materials are
// purged and the scene checked. It prints "Exploding object..." and the
// object's name and shows the progress window.
//
// Decisions of this module:
// - Merging a scene into itself works on a copy of the source, so no row is
//   read while rows are appended (merge always reads from a deep copy).
// - A face channel whose material index lies outside the source's material
//   list is read as the nearest index in it (clamped to 0 .. count - 1, as
//   the scene check does).
// - Exploding an object without faces does nothing (its progress would
//   divide by a face count of 0).
// - A cluster always holds its seed face, so every fragment takes at least one
//   face and the explosion ends (a centre that is not finite stays alone).
#pragma once
#include <cstdint>

#include "zu_scn3d.h"

// Nothing when either scene is null; the source is not changed.
void zu_scn3d_mergescn3d(zu_tscn3d* destination, zu_tscn3d* source);
// The copy is the scene's last object, a sibling of object i (its parent's
// last child, or a root), with the same name and no children. Nothing for a
// null scene or an index out of range.
void zu_scn3d_copyobj3d(zu_tscn3d* scene, int32_t index);
// Nothing for a null scene, an index out of range, a distance of 1.0 or less
// (or not a number) or an object without faces.
void zu_scn3d_explodeobj3d(zu_tscn3d* scene, int32_t index, float distance);
