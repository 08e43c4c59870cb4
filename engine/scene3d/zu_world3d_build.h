// Worlds: the empty world, building a world from one authored scene by the
// names of its objects, the editing of sectors and portals, the check, the
// sector octrees and the render batches of the sector scenes.
//
// Authoring by names (compared without regard to case, on the prefix only):
//   "sector_"      the closed hull of a sector (faces outward, usually hidden);
//                  every root of the scene that is no hull goes into the hull
//                  that holds its centre, else into the nearest one;
//   "portal_"      an opening: one object in each of the two sectors at the
//                  same place; each side gets a portal row to the other;
//   "occluder_"    becomes a sphere occluder of its sector (and is removed);
//   "antiportal_"  becomes a box occluder of its sector (and is removed);
//   "light_"       removed before anything else.
// A scene without any "sector_" root is given a hidden "sector_null" hull
// round its bounding sphere, parent of every former root.
//
// The sector octree's items are the objects of the sector scene by index:
// centre = position + sphere position, half sizes = box half sizes, radius =
// the length of the half sizes; every object is an item, animated ones too.
//
// Decisions of this module:
// - Deleting a sector removes the portals into it from every other sector and
//   lowers every portal target above it by one, so the other portals survive
//   with their new numbers; the camera sector's number follows its row (-1
//   when it was the deleted one).
// - The check removes the portal it examines when its object lies outside the
//   scene (with the target's first portal back), not the sector's first
//   portal to the same target, which may be a sound one.
#pragma once
#include <cstdint>

#include "zu_world3d.h"

struct zu_tscn3d;

// A new world "Emptyworld" with one sector, the scene "sector_null" holding
// a hidden cube hull of half size 32767 at the origin.
zu_tworld3d* zu_world3d_createemptyworld3d();
// A new world built from the scene, which is consumed (freed); null for a
// null scene. The world has its sector octrees and portals, checked; it is
// neither installed nor bound.
zu_tworld3d* zu_world3d_build(const char* name, zu_tscn3d* scene);
// A new scene holding the objects and materials of every sector; null for a
// null world or a world without sectors.
zu_tscn3d* zu_world3d_converttoscn3d(zu_tworld3d* world);

// Appends a sector for the scene, which the world then owns: the materials no
// face uses deleted, the others merged into the world list. No octree, no
// portal.
void zu_world3d_insertsector(zu_tworld3d* world, zu_tscn3d* scene);
// Removes sector index (nothing outside 0 .. count - 1) with its scene,
// octree, portals and occluders; the portals of the others into it go, and
// their targets above it come down by one.
void zu_world3d_deletesector(zu_tworld3d* world, int32_t index);
// Appends the portal (target, object) unless the row has a portal to target.
void zu_world3d_linksector(zu_tsector* sector, int32_t target, int32_t obj3d);
// Removes the row's first portal to target, if any.
void zu_world3d_unlinksector(zu_tsector* sector, int32_t target);

// Checks every sector scene, removes the portals whose target or object is
// out of range (a console line each) and rebinds the sector octrees.
void zu_world3d_check(zu_tworld3d* world);

// Builds every sector scene's object octrees and every sector octree (after
// freeing all of them).
void zu_world3d_insertoctree(zu_tworld3d* world);
void zu_world3d_deleteoctree(zu_tworld3d* world);
// Rebuilds the render batch set of every sector scene in the build mode (see
// zu_geom_build.h).
void zu_world3d_generategeom(zu_tworld3d* world, int32_t mode);

// The sector octree's callbacks, the scene as user: the insert callback
// (modes of zu_octree_build.h) and the rebinding callback (the address of
// object row n, null outside the objects).
void* zu_world3d_insertoctreecallback(float* outx, float* outy, float* outz, float* outradius, int32_t* index,
                                      void* scene, int32_t mode, float x, float y, float z);
void* zu_world3d_updateoctreecallback(int32_t n, void* scene);
