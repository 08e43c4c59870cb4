// A scene's object list: append and delete objects with every object index
// the scene holds kept right, append faces built through the renderer's
// immediate polygon, and the scene's bounding box and sphere.
//
// Appending or deleting an object moves the rows: the facades of all object
// rows are dropped (callback, then both words cleared) and pointers to rows
// are stale afterwards.
//
// Decision of this module: deleting an object releases its custom matrix
// with its other lists.
#pragma once
#include <cstdint>

#include "zu_scn3d.h"

void zu_scn3d_insertobj3d(zu_tscn3d* scene, const char* name, float x, float y, float z);
void zu_scn3d_deleteobj3d(zu_tscn3d* scene, int32_t index);
// The collected immediate polygon (more than two vertices) becomes one face
// of the object: one new point and one corner per vertex.
void zu_scn3d_insertobj3dface(zu_tscn3d* scene, int32_t object, int32_t nbchannel, int32_t effectchannel,
                              int32_t smoothing, const int32_t* material, const int32_t* alpha, const int32_t* red,
                              const int32_t* green, const int32_t* blue, const int32_t* render, int32_t twosided);
// A one-channel face: the values go to channel 0; channels 1 to 3 get 0.
void zu_scn3d_insertobj3dsimpleface(zu_tscn3d* scene, int32_t object, int32_t effectchannel, int32_t smoothing,
                                    int32_t material, int32_t alpha, int32_t red, int32_t green, int32_t blue,
                                    int32_t render, int32_t twosided);
// The box of every visible object's source points plus its position; zeros
// when there is none.
void zu_scn3d_calculatebox(zu_tscn3d* scene, float* minx, float* maxx, float* miny, float* maxy, float* minz,
                           float* maxz);
void zu_scn3d_calculatesphere(zu_tscn3d* scene, float* x, float* y, float* z, float* radius);
