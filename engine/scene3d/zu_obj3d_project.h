// Texture projection of a mesh object at edit time: face projection (each
// face flat on the axis plane it faces most, one texture unit per unit of
// distance), cube projection (the same plane choice, stretched over the
// object's bounding box) and sphere projection (from the point normals).
//
// Texture coordinates run over 0 to 255 for one repeat of a texture. A
// channel argument outside -1 to 3 counts as -1: channel -1 writes all four
// channels of every corner with the same values, 0 to 3 that channel only.
// Corner positions are source point plus object position; a face of fewer
// than three corners reads its missing corners as (0, 0, 0). Coordinates are
// stored through zu_obj3d_setpointfacecoordmap (clamped to -65535..65535).
//
// Plane choice, with a the component-wise magnitude of the cross product
// (P1 - P0) x (P2 - P1) of the face's first three corners:
//   a.x < a.z, a.y < a.z: u from x, v from y;  a.x < a.z, a.y >= a.z: x, z;
//   a.x >= a.z, a.x < a.y: x, z;               otherwise: z, y.
//
// Decision of this module:
// - Cube projection maps an axis along which the bounding box is flat
//   (maximum equal to minimum, or a box that is not finite) to 0 instead of
//   dividing by its zero extent.
#pragma once
#include <cstdint>

#include "zu_scn3d.h"

// All three do nothing for a null object.
void zu_obj3d_facemap(zu_tobj3d* object, int32_t channel);
void zu_obj3d_cubemap(zu_tobj3d* object, int32_t channel);
// Builds the point normals when the object has none and removes them again
// afterwards; u = 128 + 127 n.x, v = 128 + 127 n.y.
void zu_obj3d_spheremap(zu_tobj3d* object, int32_t channel);

// The object operation with channel -1 on every object of the scene, in
// list order; nothing for a null scene.
void zu_scn3d_facemap(zu_tscn3d* scene);
void zu_scn3d_cubemap(zu_tscn3d* scene);
void zu_scn3d_spheremap(zu_tscn3d* scene);
