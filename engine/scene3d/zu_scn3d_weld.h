// Whole-scene mesh tools for build and edit time: welding (coincident points
// joined inside and across objects, emptied objects dropped), uniform scaling
// (geometry, pivots and the camera track) and face optimisation, a
// decimation that removes the smallest face of a nearly flat patch at a time
// until the scene is down to a target face count. All show the progress
// window and use the renderer's welding size (two points are one when their
// squared distance is below its square).
//
// Face optimisation, each pass: a candidate face has a cost, the largest
// squared length of the edges between its consecutive corners (the closing
// edge not measured); it is chosen only when every edge (closing edge
// included) is shared with another face of the same object whose normal has
// a scalar product of at least 0.5 with its own and which is itself interior
// (every edge shared); the cheapest such face goes (ties: the first object,
// the first face). Faces on a boundary, next to a crease of more than 60
// degrees or next to a boundary face stay. The pass then welds every object
// and snaps every pair, and the loop ends when a pass removes nothing.
// Finally the scene is welded, normals are kept as the objects' flags ask,
// unused materials purged, the scene checked, and "Total face: <n>" printed.
//
// Decisions of this module:
// - The removed face collapses fully onto its centroid: its own corner
//   points move there too, with every point of the scene within the welding
//   size of one of its corners, so that the neighbours sharing its corners
//   close the gap (in a welded mesh no other point lies within the welding
//   size, and moving only those would leave a hole).
// - zu_scn3d_optimizefaceisfaceoptimizable answers 0 for a null scene or an
//   object or face index out of range instead of reading outside the lists.
#pragma once
#include <cstdint>

#include "zu_scn3d.h"

// Snapping pass (each object onto the later ones), welding pass, then every
// object left without faces or points is deleted; progress "Welding...".
void zu_scn3d_weld(zu_tscn3d* scene);
// Camera position, every object (zu_obj3d_scale) and every camera key's
// position times the factor; nothing for a null scene.
void zu_scn3d_scale(zu_tscn3d* scene, float factor);
// 1 when every edge of the face (pairs of point indices of consecutive
// corners, the last with the first) is shared, in either direction, with
// another face of the same object; else 0.
int32_t zu_scn3d_optimizefaceisfaceoptimizable(zu_tscn3d* scene, int32_t object, int32_t face);
// Decimates down to the target face count (which may not be reached);
// nothing for a null scene or a target of 1 or less.
void zu_scn3d_optimizeface(zu_tscn3d* scene, int32_t target);
