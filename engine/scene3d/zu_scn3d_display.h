// Scene display: each frame the matrices are updated, every object is tested
// against the view, transformed, lit and its faces tested one by one and
// queued to the renderer (zu_eng3d_render3d and its siblings), or left to
// the display driver when the object was uploaded as static or dynamic
// geometry (zu_scn3d_install.h). The split calls transform or blend the
// points first and draw the transformed objects later (animated models).
//
// Object flags written: 0x10000 visible this frame (the sphere test), 0x20000
// drawn by the driver this frame, 0x8000 (the object reaches the near plane
// or the far depth; while a face is tested it means that face does). Objects
// are processed from the last to the first, faces of one object from the
// first to the last; an object with a face octree and a clip bit is walked
// through its octree (zu_scn3d_displaycbk classifies the nodes).
//
// Face tests. Mode A, when the object reaches the near or far plane: small
// faces skipped under 0x200 (box under 1.0 wide or high); faces wholly nearer
// than 1.0 or wholly beyond the far depth skipped; a face reaching either is
// queued with clipping (zu_eng3d_render4d on the camera-space road 0x100,
// else zu_eng3d_render3d); other faces are tested for their winding (unless
// two-sided) and against the clip rectangle, then queued without depth
// clipping. The depth word is the largest depth truncated, far - 1 for a
// face that straddles the far depth. Mode B, when the object is wholly within
// depth: winding, small faces, depth word, queue without depth clipping.
//
// Decisions of this module:
// - The per-frame operations read the object's working buffers only as far
//   as zu_obj3d_makepointer sized them: an object whose destination or
//   projected buffer (or destination normal buffer) holds fewer rows than
//   its counts is neither transformed nor drawn until its buffers are made
//   again, and a face whose corner run leaves the corner list or names a
//   point beyond the points is skipped.
// - An octree item that is not one of the object's face rows is skipped.
//
// The portal variant draws the scene of a world sector: the camera alone is
// updated, the sector's octree over the objects is walked with its nodes
// tested against the view, the portal opening the sector is seen through
// and its occluders (the world's visibility tests), and each object goes
// through the portal object step: updated alone, tested against the view,
// the opening and the occluders, then transformed and drawn as above, its
// face octree's nodes tested against the opening and occluders too.
// Every object that the walk did not reach (all of them when the sector's
// octree has no rows) is offered to the portal object step afterwards, from
// the last to the first: a room's octree often holds nothing, and an
// animated object outside the sector's box is never held, yet both must be
// drawn. An octree item that is not one of the scene's object rows, or
// that was offered already, is skipped. The portal variant is not
// re-entrant.
#pragma once
#include <cmath>
#include <cstdint>

#include "zu_scn3d.h"

struct zu_tworld3d;

// What the face and node callback works with; the portal variant adds the
// world and the sector (world null otherwise).
struct zu_tscn3ddisplay {
    zu_tscn3d* scene;
    zu_tobj3d* object;
    uint32_t clip;  // 0x2000 and 0x4000: the object or node crosses the clip rectangle's edges
    zu_tworld3d* world;
    int32_t sector;
    // What zu_scn3d_portaldisplay works out once for its walks; left as they
    // are, the portal callbacks make every test in full. occluderfront: the
    // sector's zu_world3d_getoccluderfront (shapes nearer pass its occluders
    // unlooked at); worldcamera: the scene's camera is the world's bit for
    // bit, so that a face octree node's box projected for the view serves
    // its occluder test too; opening: the sector's zu_world3d_getsectoropening
    // (-1: each shape tested against the opening).
    float occluderfront = -INFINITY;
    bool worldcamera = false;
    int32_t opening = -1;
};

// Updates the camera and the objects at the scene counter and draws them,
// then the driver's static and dynamic geometry; previous counter := counter
// and lit colours restored. Nothing for null or an empty clip rectangle.
void zu_scn3d_display(zu_tscn3d* scene);
// Tests, transforms and draws one object.
void zu_scn3d_displayobj3d(zu_tscn3d* scene, zu_tobj3d* object);
// With a face: tests and queues it, answers 0. Without: tests the octree node
// of centre (x, y, z), half sizes (hx, hy, hz) and radius r: -1 hidden, 0
// partly visible, 1 wholly visible.
int32_t zu_scn3d_displaycbk(void* face, void* context, float x, float y, float z, float hx, float hy, float hz,
                            float r);

// The portal variant: draws the scene of the world's sector. The clip
// sphere (x, y, z, radius) the world passes takes no part in the drawing:
// the tests read the world's own state.
void zu_scn3d_portaldisplay(zu_tscn3d* scene, zu_tworld3d* world, int32_t sector, float x, float y, float z,
                            float radius);
// The portal object step: updates the object alone, tests it against the
// view, the opening and the occluders, and draws it.
void zu_scn3d_portaldisplayobj3d(zu_tscn3d* scene, zu_tworld3d* world, int32_t sector, zu_tobj3d* object);
// The face and node callback of the portal variant: faces as
// zu_scn3d_displaycbk; a node is hidden (-1) when the opening or the
// occluders hide it, wholly visible (1) only when the view, the opening and
// the occluders all leave it whole, else partly visible (0).
int32_t zu_scn3d_portaldisplaycbk(void* face, void* context, float x, float y, float z, float hx, float hy, float hz,
                                  float r);
// The sector octree's callback: an object row goes through the portal
// object step (answer 0); a node answers -1 hidden, 0 partly visible, 1
// wholly visible by the world's full visibility test.
int32_t zu_scn3d_portaldisplayobj3dcbk(void* object, void* context, float x, float y, float z, float hx, float hy,
                                       float hz, float r);

// Update and transform without drawing.
void zu_scn3d_transform2d(zu_tscn3d* scene);
void zu_scn3d_blend2d(zu_tscn3d* scene, uint32_t u2, int32_t type, float weight);
void zu_scn3d_blend2dobj3d(zu_tscn3d* scene, zu_tobj3d* object, uint32_t u2, int32_t type, float weight);
void zu_scn3d_transform3d(zu_tscn3d* scene);
void zu_scn3d_blend3d(zu_tscn3d* scene, uint32_t u2, int32_t type, float weight);
// Draws objects transformed earlier (then the dynamic geometry only).
void zu_scn3d_displaytransform(zu_tscn3d* scene);
void zu_scn3d_displaytransformobj3d(zu_tscn3d* scene, zu_tobj3d* object);

// Builds the point normals of the objects that ask for them (flags 0x87c)
// and drops the others', then makes every object's working buffers.
void zu_scn3d_rebuildnormal(zu_tscn3d* scene);
