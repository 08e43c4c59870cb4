// Building render batch sets from a scene, and binding a set to a scene.
//
// Build modes: 0 none (null), 1 triangle list, 2 triangle fan (three-corner
// faces as triangles), 3 triangle strip, 4 fans for faces of more than four
// corners and strips for the others. Wire faces (render 1, or every face
// while the renderer's wireframe bit 0x2 is set) always go to the triangle
// list with the face colour and no texture coordinates.
//
// Strips: each triangle is paired with a one-triangle strip, added to the
// end of a strip or started as a strip of its own; strips are then joined
// while the first one ends on an even vertex count, so that every triangle
// keeps its winding as drawn. Two vertices match when position, colour and
// texture coordinates each differ by less than the renderer's welding size.
// Closing a face list moves its one-triangle strips (but a last one) to the
// triangle list.
//
// A face list's strips are built when it closes, through an index instead
// of scans of the list for every triangle and every join: corners of equal
// values form classes, each class knows the cells of a welding-size grid
// that may hold a match, and lists the strips that start, end or (as one
// triangle) hold one of its corners. The choices are the scan's: the first
// strip in list order wins each step. A face list of thousands of triangles
// builds in milliseconds.
#pragma once
#include <cstdint>

#include "zu_geom.h"

// A new set (ref 0) of the scene's static- and dynamic-geometry objects;
// null for a null scene or mode 0.
zu_tgeom* zu_geom_new(zu_tscn3d* scene, int32_t mode);
// Binds the set to the scene: every mesh's object and every face list's
// material from their indices, and checks every vertex against its object.
// 1 when all fit; 0 at the first object or material the scene lacks (that
// pointer null, rows after it unchanged) or at the first vertex outside its
// object (the pointer accessors answer null for such a vertex); 0 for a null
// argument.
int32_t zu_geom_updatescn3d(zu_tgeom* geom, zu_tscn3d* scene);
