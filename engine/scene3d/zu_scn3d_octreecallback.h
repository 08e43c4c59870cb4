// How the octree sees a mesh object's faces: the insert callback that
// construction asks (items = faces by index, a face's points = the rest
// points of its corners plus the object's pivot), the rebinding callback,
// and a face index that answers the insert callback's box queries without
// scanning the faces from the first.
#pragma once
#include <cstdint>

struct zu_tobj3d;
struct zu_tobj3dface;

// The insert callback over the faces of the object passed as user (see
// zu_octree_build.h for the modes). A face is inside a box when every
// point's distance from the centre is at most the half size on every axis
// (touching counts); its extents are those largest distances. A face whose
// corners or points lie outside the object's rows is no item. Null when
// outradius is null (the exclude query), for an unknown mode or for a face
// number outside the object.
void* zu_scn3d_insertoctreecallback(float* outx, float* outy, float* outz, float* outradius, int32_t* index,
                                    void* object, int32_t mode, float x, float y, float z);
// The rebinding callback: the address of the object's face row n; null for
// a number outside the faces (an octree that names one is then emptied).
void* zu_scn3d_updateoctreecallback(int32_t n, void* object);

// A snapshot of the faces' point boxes, valid while the object's points,
// faces and pivot stay as they are (the length of one construction). Its
// callback gives exactly the answers of zu_scn3d_insertoctreecallback, so
// the tree built through it is the same; mode 0 searches a tree of boxes in
// face order instead of testing every face from *index on.
struct zu_tscn3doctreeindex;
zu_tscn3doctreeindex* zu_scn3d_newoctreeindex(zu_tobj3d* object);
void zu_scn3d_freeoctreeindex(zu_tscn3doctreeindex* index);
// The insert callback with the index as user; mode 3 hands the builder the
// index's face boxes (zu_toctreeitemboxes).
void* zu_scn3d_insertoctreeindexcallback(float* outx, float* outy, float* outz, float* outradius, int32_t* index,
                                         void* faceindex, int32_t mode, float x, float y, float z);
