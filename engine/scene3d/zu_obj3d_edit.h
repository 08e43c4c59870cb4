// Mesh object editing: points, faces and corners one at a time, the face and
// corner normals, the inside tests, the per-frame buffers and the face sort.
//
// Editing here is raw: apart from what each operation lists, nothing else of
// the object (normals, morph targets, working buffers, bounding sphere) is
// brought up to date; the scene-level operations rebuild what they need
// (zu_obj3d_makepointer before the next display). Operations that delete or
// reorder faces, corners or points, or move points or the position, empty
// the object's face octree first; appending a point or a triangle leaves it.
//
// Every operation does nothing (getters answer 0 or zeros) for a null object
// or an index out of range: a point in 0 to point count - 1, a face in 0 to
// face count - 1, a corner in 0 to the face's corner count - 1, a channel in
// 0 to 3.
//
// Decisions of this module:
// - zu_obj3d_deletepoint deletes the point's source normal with it, so that
//   the normal count stays 0 or the point count (the morph blend reads one
//   normal per point).
// - A render mode outside 0 to 25 (negative ones too) changes nothing.
// - The inside tests skip faces of fewer than three corners (they have no
//   plane); the transformed test answers 0 while there is no destination
//   buffer.
#pragma once
#include <cstdint>

#include "zu_scn3d.h"

// ---- octree link (the octree module's release and rebinding of an object's
// face octree) ----
// Empties the object's octree: every node and cell list is freed, the record
// stays usable (facade and reference count kept).
void zu_obj3d_freeoctree(zu_tobj3d* object);
// Points every cell of the object's octree at the face its item number names;
// an octree naming a face that does not exist is emptied with a console line.
void zu_obj3d_rebindoctree(zu_tobj3d* object);

// Frees everything the row owns (lists, buffers, field tree, octree; the
// custom matrix too) and drops its facade; the row is left zeroed but for its
// name, position and hierarchy fields.
void zu_obj3d_freecontents(zu_tobj3d* object);

// ---- points ----
void zu_obj3d_insertpoint(zu_tobj3d* object, float x, float y, float z);
void zu_obj3d_deletepoint(zu_tobj3d* object, int32_t point);
int32_t zu_obj3d_getnbpoint(zu_tobj3d* object);
void zu_obj3d_getpointsrc3d(zu_tobj3d* object, int32_t point, float* x, float* y, float* z);
void zu_obj3d_setpointsrc3d(zu_tobj3d* object, int32_t point, float x, float y, float z);
void zu_obj3d_getpointdst3d(zu_tobj3d* object, int32_t point, float* x, float* y, float* z);
void zu_obj3d_setpointdst3d(zu_tobj3d* object, int32_t point, float x, float y, float z);
void zu_obj3d_getpointdst2d(zu_tobj3d* object, int32_t point, float* x, float* y, float* z);
void zu_obj3d_setpointdst2d(zu_tobj3d* object, int32_t point, float x, float y, float z);
void zu_obj3d_getnormalsrc(zu_tobj3d* object, int32_t point, float* x, float* y, float* z);
void zu_obj3d_setnormalsrc(zu_tobj3d* object, int32_t point, float x, float y, float z);
void zu_obj3d_getnormaldst(zu_tobj3d* object, int32_t point, float* x, float* y, float* z);
void zu_obj3d_setnormaldst(zu_tobj3d* object, int32_t point, float x, float y, float z);
// Empties the octree, then moves the pivot.
void zu_obj3d_setpos(zu_tobj3d* object, float x, float y, float z);

// ---- faces ----
int32_t zu_obj3d_getnbface(zu_tobj3d* object);
int32_t zu_obj3d_getnbtriangle(zu_tobj3d* object);
void zu_obj3d_insertface(zu_tobj3d* object, int32_t p1, int32_t p2, int32_t p3);
void zu_obj3d_deleteface(zu_tobj3d* object, int32_t face);
int32_t zu_obj3d_getfacerender(zu_tobj3d* object, int32_t face, int32_t channel);
void zu_obj3d_setfacerender(zu_tobj3d* object, int32_t face, int32_t channel, int32_t mode);
int32_t zu_obj3d_getfacenbchannel(zu_tobj3d* object, int32_t face);
void zu_obj3d_setfacenbchannel(zu_tobj3d* object, int32_t face, int32_t count);
int32_t zu_obj3d_getfaceeffectchannel(zu_tobj3d* object, int32_t face);  // 3 out of range
void zu_obj3d_setfaceeffectchannel(zu_tobj3d* object, int32_t face, int32_t channel);
int32_t zu_obj3d_getfacesmoothinggroup(zu_tobj3d* object, int32_t face);  // 1 out of range
void zu_obj3d_setfacesmoothinggroup(zu_tobj3d* object, int32_t face, int32_t group);
void zu_obj3d_getfacecolor(zu_tobj3d* object, int32_t face, int32_t channel, int32_t* b0, int32_t* b1, int32_t* b2,
                           int32_t* b3);
void zu_obj3d_setfacecolor(zu_tobj3d* object, int32_t face, int32_t channel, int32_t b0, int32_t b1, int32_t b2,
                           int32_t b3);
int32_t zu_obj3d_getfacematerial(zu_tobj3d* object, int32_t face, int32_t channel);
void zu_obj3d_setfacematerial(zu_tobj3d* object, int32_t face, int32_t channel, int32_t material);
uint32_t zu_obj3d_getfaceflag(zu_tobj3d* object, int32_t face);
void zu_obj3d_setfaceflag(zu_tobj3d* object, int32_t face, uint32_t flags);
void zu_obj3d_getfacecenter(zu_tobj3d* object, int32_t face, float* x, float* y, float* z);
// (0, -1, 0) for a degenerate face or a face out of range.
void zu_obj3d_getnormalface(zu_tobj3d* object, int32_t face, float* x, float* y, float* z);

// ---- corners ----
int32_t zu_obj3d_getnbpointface(zu_tobj3d* object, int32_t face);
void zu_obj3d_getpointface(zu_tobj3d* object, int32_t face, int32_t corner, float* x, float* y, float* z);
int32_t zu_obj3d_getpointfaceindex(zu_tobj3d* object, int32_t face, int32_t corner);
void zu_obj3d_deletefacepoint(zu_tobj3d* object, int32_t face, int32_t corner);
void zu_obj3d_getpointfacecoordmap(zu_tobj3d* object, int32_t face, int32_t channel, int32_t corner, float* u,
                                   float* v);
// u and v each clamped to -65535 to 65535.
void zu_obj3d_setpointfacecoordmap(zu_tobj3d* object, int32_t face, int32_t channel, int32_t corner, float u,
                                   float v);
void zu_obj3d_getpointfacecolor(zu_tobj3d* object, int32_t face, int32_t corner, int32_t* b0, int32_t* b1,
                                int32_t* b2, int32_t* b3);
void zu_obj3d_setpointfacecolor(zu_tobj3d* object, int32_t face, int32_t corner, int32_t b0, int32_t b1, int32_t b2,
                                int32_t b3);
// The stored normal of the corner's point, else the area-weighted fan
// normals around it; (0, -0.9999, 0) when degenerate, zeros for a corner
// out of range.
void zu_obj3d_getnormalfacepoint(zu_tobj3d* object, int32_t face, int32_t corner, float* x, float* y, float* z);

// ---- inside tests: 1 when the segment's ends or samples lie behind every
// face plane (steps -1: the end only; 0: either end; N: either end or all N
// samples) ----
int32_t zu_obj3d_testcol3dinsidesrc(zu_tobj3d* object, int32_t steps, float x0, float y0, float z0, float x1, float y1,
                                    float z1);
int32_t zu_obj3d_testcol3dinsidedst(zu_tobj3d* object, int32_t steps, float x0, float y0, float z0, float x1, float y1,
                                    float z1);

// ---- buffers and sorting ----
// Stores the owning scene, reallocates the destination and projected points
// (and destination normals when the object has normals) for the current
// counts and rebinds the face octree.
void zu_obj3d_makepointer(zu_tobj3d* object, zu_tscn3d* scene);
// 1 when face a sorts after face b: channel-0 material (signed), then
// channel-0 render mode.
int32_t zu_obj3d_sortfacecb(void* a, void* b, void* user);
// Empties the octree, then sorts the faces (stable); corners stay.
void zu_obj3d_sortface(zu_tobj3d* object);
