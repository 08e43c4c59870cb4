// Worlds: the camera, the display bracket, the portal display of the
// sectors, the occluders' per-frame update and the lights of a frame.
//
// Each frame the level places the camera (zu_world3d_setcamera finds the
// sector that holds it, the hint being the sector found last time), opens a
// display pass, lets actors and particles draw into the same 3D frame and
// closes the pass; the outermost close draws the world and ends the frame.
//
// Drawing the world. With the camera in no sector every sector is drawn
// whole and marked reached and drawn; portals and occluders are left alone.
// Otherwise the marks of the last frame are cleared (sector flags 0x1 and
// 0x2, portal flag 0x2) and the camera sector is drawn through its portals:
// a sector's scene is drawn clipped to the portal object's sphere through
// which it is seen (unclipped for the camera sector, behind a hidden portal
// object, or with the camera within the sphere: the squared distance below
// the radius itself), and a portal leads on only when its object was seen
// in this frame and its screen circle meets the circle of the portal it was
// reached through and of the first portal of the chain; one found in view
// but not drawn with the camera standing in its sphere leads on without the
// circles, its target drawn with the whole view as its clip. A hidden portal
// object leads one sector deep, into a target drawn or not; world flag 0x10
// stops the walk at the camera sector's neighbours; a locked portal is never
// crossed and its target only marked reached. Every portal is crossed at
// most once a frame, which bounds the recursion. Before a sector is drawn
// its occluders are projected for the visibility tests of this frame.
//
// The marks stay in the world until the next drawing, so that tests made
// between two drawings see the last frame's sectors and occluders.
//
// Decisions of this module:
// - A portal whose object was found in view but not drawn while the camera
//   stands in its sphere is crossed: the software road draws no face of a
//   portal the camera stands in, and the room behind it would vanish from
//   a doorway otherwise. Such a portal is crossed without the screen circle
//   tests (its target draws unclipped, as any sector entered through a
//   portal the camera stands in).
// - A portal whose object index or target lies outside its scene's objects
//   or the sectors is passed over (the reader and the check remove such
//   rows; one made by hand afterwards must not be read past).
// - The portal display keeps the world, the scene being drawn, the portal
//   object examined and the chain's first portal object in module state: it
//   must not be entered again from a scene callback.
#pragma once
#include <cstdint>

#include "zu_world3d.h"

struct zu_tobj3d;

// Stores the position and the angles masked to 0-8191 (8192 a turn), finds
// the camera sector (-1 for none), builds the camera matrix; gives the
// driver the camera as passed in when the renderer draws static geometry;
// feeds the profiler's sector count and camera text.
void zu_world3d_setcamera(zu_tworld3d* world, int32_t ax, int32_t ay, int32_t az, float x, float y, float z);
// The stored position and (masked) angles; any pointer may be null.
void zu_world3d_getcamera(zu_tworld3d* world, float* x, float* y, float* z, int32_t* ax, int32_t* ay, int32_t* az);

// Opens a display pass with the animation counter of the frame; the
// outermost opening begins the 3D frame.
void zu_world3d_startdisplay(zu_tworld3d* world, uint32_t counter);
// Closes a display pass; the outermost closing draws the world when draw is
// not 0, then ends the 3D frame. An unmatched close raises an assertion and
// leaves the count at 0.
void zu_world3d_enddisplay(zu_tworld3d* world, int32_t draw);

// A light on the lit colours of the sectors drawn by the last portal
// display (the last sector first), for this frame.
void zu_world3d_addambient(zu_tworld3d* world, int32_t red, int32_t green, int32_t blue, float x, float y, float z,
                           float radius);
void zu_world3d_addomni(zu_tworld3d* world, int32_t red, int32_t green, int32_t blue, float x, float y, float z,
                        float radius);

// The portal display of a sector entered from sector previous (-1 for the
// camera sector) through the portal object (null for the camera sector).
void zu_world3d_displayportal(zu_tworld3d* world, int32_t sector, int32_t previous, zu_tobj3d* portal);
// Projects the sector's occluders for this frame (before it is drawn).
void zu_world3d_updateoccluder(zu_tworld3d* world, int32_t sector);
