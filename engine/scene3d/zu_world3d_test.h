// Worlds: the questions the level asks many times a frame. Which sector holds
// a point; whether a sphere with its box can be seen, given the camera and
// the marks, clip spheres and occluder screen data that the last portal
// display left in the world; whether two sectors are joined by a portal;
// and where a moving cylinder or a sphere meets the world's triangles.
//
// Visibility answers: 0 hidden, 1 partly visible (clipped by the view, by
// the portal opening or partly behind an occluder), 2 wholly visible. Sector
// -1 stands for no sector: wholly visible as far as portals and occluders go.
// Until the world has been drawn once no sector carries its drawn mark, so
// the portal and occluder parts answer 0 for every real sector; so they do
// for an index that names no sector.
//
// The shapes are projected with the world's camera (zu_world3d_getmatrix and
// the camera position) through the renderer's visibility and intersection
// helpers; screen shapes are compared centred at depth 0, rectangles flat.
//
// The collision tests hand each sector concerned to the scene's sector
// tests (zu_scn3d_col3d.h) and so go through their one global callback
// state: they are not re-entrant. On a contact they write the renderer's
// collision record: type 1 (a world sector) and the sector; the scene test
// has written the object, face, position and normal.
#pragma once
#include <cstdint>

#include "zu_world3d.h"

struct zu_teng3dscreenbox;

// The sector holding the point, or -1. The hint is the sector expected to
// hold it (-1, or any index out of range, for none). A sector holds a point
// when one of its scene's root objects does: first by the hull test (behind
// every face plane of the object at its position), the hint's roots first,
// then the other sectors from the last to the first, each from its last root
// to its first; failing that by the sphere test (within the object's
// bounding sphere), on the hint's roots alone when there is a hint, else on
// every sector in the same order.
int32_t zu_world3d_testsector(zu_tworld3d* world, int32_t hint, float x, float y, float z);

// 2 for sector -1; 2 when the last portal display drew the sector, else 0;
// 0 for a null world or an index out of range.
int32_t zu_world3d_issectorrendered(zu_tworld3d* world, int32_t sector);
// 1 when sector a has a portal (locked or not) into sector b; also 1 when a
// equals b, when either index is out of range and for a null world.
int32_t zu_world3d_issectorlinked(zu_tworld3d* world, int32_t a, int32_t b);

// A sphere (centre, radius) with its box (same centre, half sizes) lying in
// the sector: the view (the sphere, refined by the box when the sphere is
// clipped), then the portal opening, then the occluders.
int32_t zu_world3d_issphereboxvisible(zu_tworld3d* world, int32_t sector, float x, float y, float z, float radius,
                                      float hx, float hy, float hz);
// The portal-opening part: the shape against the screen circle of the clip
// sphere the sector was drawn through. 2 for the camera sector, for a sector
// drawn unclipped and while there is no camera sector.
int32_t zu_world3d_issphereboxsectorvisible(zu_tworld3d* world, int32_t sector, float x, float y, float z,
                                            float radius, float hx, float hy, float hz);
// The occluder part: the shape against the sector's occluders active in the
// last frame, those it lies wholly behind.
int32_t zu_world3d_issphereboxoccludervisible(zu_tworld3d* world, int32_t sector, float x, float y, float z,
                                              float radius, float hx, float hy, float hz);
// What zu_world3d_issphereboxsectorvisible answers for every shape while
// the sector's marks and clip sphere stay as they are: 0 or 2, or -1 when the
// answer depends on the shape (a sector drawn through a clip sphere).
int32_t zu_world3d_getsectoropening(zu_tworld3d* world, int32_t sector);

// For a display that asks the occluder part of many shapes while the
// occluders stay as they are: zu_world3d_getoccluderfront gives the depth
// a shape's nearest point must reach to lie wholly behind one of the
// sector's active occluders (infinite when none can hide anything, minus
// infinity when the test answers 0 whatever the shape);
// zu_world3d_isoccluderfrontvisible answers what
// zu_world3d_issphereboxoccludervisible answers, passing a shape nearer than
// that depth without looking at the occluders, and taking the box's screen
// extent from projected when it is not null (zu_eng3d_getboxvisibilitymax
// of the same box with the world's camera) instead of projecting it again.
float zu_world3d_getoccluderfront(zu_tworld3d* world, int32_t sector);
// The depth of a shape's nearest point that the test compares with the
// front (camera space, the world's camera).
inline float zu_world3d_getoccludernearest(const zu_tworld3d* world, float x, float y, float z, float radius)
{
    const float* m = world->cameramatrix.m;
    const float dx = x - world->camposx, dy = y - world->camposy, dz = z - world->camposz;
    return (m[6] * dx + m[7] * dy + m[8] * dz) - radius;
}
int32_t zu_world3d_isoccluderfrontvisible(zu_tworld3d* world, int32_t sector, float front,
                                          const zu_teng3dscreenbox* projected, float x, float y, float z,
                                          float radius, float hx, float hy, float hz);

// Moves a vertical cylinder of the radius from the start to the point (x, y,
// z) through the world; non-zero on a contact. The sectors tested are those
// joined (zu_world3d_issectorlinked) to the start's sector or to the end's
// (found with the start's as hint), so every sector when the start lies in
// none; each in order shortens the move for the next. On return the point is
// the resolved end and (nx, ny, nz) the normal of the last contact, (0, 0, 0)
// when none. A null point finds nothing.
int32_t zu_world3d_testcol3dcylinder(zu_tworld3d* world, uint32_t mask, float* x, float* y, float* z, float* nx,
                                     float* ny, float* nz, float startx, float starty, float startz, float radius);
// Pushes a sphere out of the world; non-zero on a contact. The out point
// starts at the centre; each sector joined to the centre's sector, in order,
// pushes the sphere on from where the previous one left it. The out point is
// the resolved centre and (nx, ny, nz) the normal of the last contact,
// (0, 0, 0) when none.
int32_t zu_world3d_testcol3dsphere(zu_tworld3d* world, uint32_t mask, float* x, float* y, float* z, float* nx,
                                   float* ny, float* nz, float centrex, float centrey, float centrez, float radius);
