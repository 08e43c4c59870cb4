// Mesh conversion tools over every object of a scene: trianglify splits
// every polygon into a fan of triangles; ngonify merges neighbouring faces
// that share an edge, lie in nearly the same plane and carry the same
// material settings into larger convex polygons.
//
// Both rebuild faces as immediate polygons (the corners' rest points, baked
// colours and the texture coordinates of all four channels) appended with
// zu_scn3d_insertobj3dface with the source face's channel count, effect
// channel, smoothing group, per-channel materials, colours and render modes;
// the new face then takes the source face's whole flag word, and its corners
// the source corners' colour bytes. The faces they replace are deleted and
// points no corner uses are swept (every 8192 faces rewritten or merges
// tried, and at the end points of each object's pass); the scene is welded
// at the end (zu_scn3d_weld), which joins the duplicated points again.
// Objects with morph targets keep their faces (their octree is emptied);
// every other object is left without an octree.
//
// Ngonify tests each face f against every later face g: corner counts
// together (less the shared two) at most 256, equal channel counts and per
// channel equal render mode, material and colour bytes; unit normals of the
// first three corners within squared distance 1.0 (mode 1 with a distance
// below 0.01 is "free", everything else "strict"); a shared edge whose end
// points lie within the welding size and whose texture coordinates differ
// by at most 1.1 (a strict pair tries only the first and last corners of
// each face); the merged face must be convex (every fan triangle's normal
// within squared distance 1.0 of the first one's; a free pair tries every
// rotation of its corners). After a merge the search resumes one face back.
//
// Decisions of this module:
// - The channel settings reach the new face through the face insertion's
//   arrays; the immediate shader state is not set (it has no effect on the
//   face, and a stored material index beyond the renderer's current
//   material count would assert).
// - A merged face is tested for convexity before it is appended, so a
//   refused one never exists; a refusal still counts as one merge tried.
// - Ngonify leaves a face of fewer than three corners alone (it has no
//   plane).
#pragma once
#include <cstdint>

#include "zu_scn3d.h"

// Nothing for a null scene.
void zu_scn3d_trianglify(zu_tscn3d* scene);
// Mode 1 is the free mode, every other value the strict mode.
void zu_scn3d_ngonify(zu_tscn3d* scene, int32_t mode);
