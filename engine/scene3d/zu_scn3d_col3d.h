// Scene collision tests: a moving point with a radius (the cylinder tests,
// a segment swept by a radius) or a sphere pushed out of the triangles of a
// scene's mesh objects. Each test answers 1 when it found a contact, fills
// the renderer's collision result record (type 5, object, face, position,
// normal; actor, event box and sector are left alone) and corrects the end
// point or the centre.
//
// Three forms:
// - src: each object's source points plus its position (static geometry),
//   faces through the object's face octree when it has one and the test
//   covers every object;
// - dst: the destination points of the last transform (posed geometry),
//   every face in order, no octree and no global state;
// - portal: the src tests for one world sector, whose object octree (items
//   = the scene's object rows) is walked to find the objects; a sector
//   octree without rows, or an object number given on entry, runs the plain
//   src test instead.
//
// Arguments shared by every test: x, y, z: cylinder: the end of the move on
// entry, the corrected end on return; sphere: written with the centre on
// entry, the resolved centre on return. numobj3d -1 on entry covers every
// object; any other value restricts the test to that object and its face
// numface. On a contact both receive the contact's object and face numbers
// and normx, normy, normz the contact normal; they are left untouched
// otherwise. src and radius: cylinder: the start of the move; sphere: the
// centre. A mask selects the objects whose collision id shares a bit with
// it; a mask of 0 selects every visible object and skips depth-sorted faces.
//
// Cylinder: each triangle crossed by the segment from the start to the
// current end (0 <= t <= 1, both sides unless a mask is given and the face
// is one-sided) inside its three edge planes through the start, or within
// the radius of an edge, shortens the move to the crossing; the reported
// contact is the nearest. The normal is the face normal (one-sided) or the
// unit vector from the contact towards the start (two-sided); the end point
// is finally moved by the radius along the normal. Sphere: each face
// (one-sided ones only from the front) whose plane lies within the radius
// pushes the centre to the radius from the plane, or from the nearest edge;
// src tests raise a radius below 1.0 to 1.0.
//
// Profiler: "Nb collision" and the time "Collision" per test, "Nb
// colprimitive" per triangle of each face examined, "Nb colfailed" per
// triangle without a contact.
//
// The src and portal tests keep their parameters in this module's one
// global callback state (ptr_tscn3dcol3dcb), which the octree callbacks
// read: no test may be started from inside another test's callbacks. A test
// leaves the state describing its last object, without the caller's output
// pointers (cleared when the test returns). The callbacks answer 0 for every
// item and 0 (enter) or -1 (skip) for a node; outside a test they answer -1
// for a node and test nothing.
//
// Decisions of this module:
// - Faces whose corner run leaves the corner list, and corners whose point
//   lies outside the points (dst: outside the destination buffer), are
//   skipped; an octree item that is not a row of the current object's
//   faces (or of the scene's objects) is passed over.
// - A null pointer argument (end point, numbers, normal) makes the test find
//   nothing (0).
#pragma once
#include <cstdint>

#include "zu_scn3d.h"

int32_t zu_scn3d_testcol3dcylindersrc(zu_tscn3d* scn3d, uint32_t mask, float* x, float* y, float* z, int32_t* numobj3d,
                                      int32_t* numface, float* normx, float* normy, float* normz, float srcx,
                                      float srcy, float srcz, float radius);
int32_t zu_scn3d_testcol3dcylinderdst(zu_tscn3d* scn3d, uint32_t mask, float* x, float* y, float* z, int32_t* numobj3d,
                                      int32_t* numface, float* normx, float* normy, float* normz, float srcx,
                                      float srcy, float srcz, float radius);
int32_t zu_scn3d_testcol3dspheresrc(zu_tscn3d* scn3d, uint32_t mask, float* x, float* y, float* z, int32_t* numobj3d,
                                    int32_t* numface, float* normx, float* normy, float* normz, float srcx, float srcy,
                                    float srcz, float radius);
int32_t zu_scn3d_testcol3dspheredst(zu_tscn3d* scn3d, uint32_t mask, float* x, float* y, float* z, int32_t* numobj3d,
                                    int32_t* numface, float* normx, float* normy, float* normz, float srcx, float srcy,
                                    float srcz, float radius);

// The sector forms: octree = the sector's object octree.
int32_t zu_scn3d_portaltestcol3dcylindersrc(zu_tscn3d* scn3d, zu_toctree* octree, uint32_t mask, float* x, float* y,
                                            float* z, int32_t* numobj3d, int32_t* numface, float* normx,
                                            float* normy, float* normz, float srcx, float srcy, float srcz,
                                            float radius);
int32_t zu_scn3d_portaltestcol3dspheresrc(zu_tscn3d* scn3d, zu_toctree* octree, uint32_t mask, float* x, float* y,
                                          float* z, int32_t* numobj3d, int32_t* numface, float* normx, float* normy,
                                          float* normz, float srcx, float srcy, float srcz, float radius);

// The octree classify callbacks: items = faces of the current object (the
// first two) or object rows of the sector scene (the portal ones).
int32_t zu_scn3d_testcol3dcylindersrccbk(void* item, void* user, float x, float y, float z, float sizex, float sizey,
                                         float sizez, float sphere);
int32_t zu_scn3d_testcol3dspheresrccbk(void* item, void* user, float x, float y, float z, float sizex, float sizey,
                                       float sizez, float sphere);
int32_t zu_scn3d_portaltestcol3dcylindersrccbk(void* item, void* user, float x, float y, float z, float sizex,
                                               float sizey, float sizez, float sphere);
int32_t zu_scn3d_portaltestcol3dspheresrccbk(void* item, void* user, float x, float y, float z, float sizex,
                                             float sizey, float sizez, float sphere);
