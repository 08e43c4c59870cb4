// Baked and per-frame lighting of a scene: the environment-light colour, the
// baking tools (clear, ambient add and multiply, omni light) and the
// per-frame lights (lit-colour reset, ambient add and multiply, omni lights
// in camera space, and the static passes over a sector's visible objects).
//
// Every corner holds two colours (a leading byte, then red, green, blue):
// the baked colour, saved with the scene and changed only by the baking
// tools and smoothing, and the lit colour, which is drawn. Each per-frame
// light marks the objects it touched with 0x40000; the reset at the start
// of the next display copies their baked colours back into the lit ones and
// turns 0x40000 into 0x80000 for that frame. No operation touches a
// colour's leading byte (clearlight zeroes all eight bytes).
//
// The omni light that bakes (zu_scn3d_addomni) and the camera-space per-frame
// lights work on the destination points and normals of the last transform;
// the static omni pass on the source points plus the pivot. A light's
// contribution at distance d is k (1 - d / R) for a light component k and
// radius R; where the object's flags ask for normals (0x87c) it is weighed
// by the cosine between the normal and the direction to the light and
// dropped when that is not positive.
//
// Every operation ignores a null scene (result 0). The per-frame lights
// are timed as the profiler's light element. The static passes keep their
// state in this module's record while they run, so they are not reentrant:
// a pass must not be started from inside a pass's callback.
//
// Script names: the bindings named zu_scn3d_addambientdst and
// zu_scn3d_mulambientdst run the baked-colour operations zu_scn3d_addambient
// (scene and three integers) and zu_scn3d_mulambient (scene and three
// floats); scripts rely on those names, so they stay as they are, while the
// engine functions of the same names below change the lit colours.
//
// Decisions of this module:
// - A per-frame light with a negative colour component limits its result to
//   0 as well as 255 (each component stays a byte instead of wrapping).
// - Corners whose point has no destination point or normal in the buffers
//   are left unlit; a face of fewer than three corners has no normal for the
//   baking omni light, so its corners get nothing from it unless the object
//   has the simple-light flag.
#pragma once
#include <cstdint>

#include "zu_scn3d.h"

// Each component clamped to 0.0-255.0.
void zu_scn3d_setenvlightcolor(zu_tscn3d* scene, float red, float green, float blue);

// ---- baking tools (baked colours) ----
// Sets the eight colour bytes of every corner to 0.
void zu_scn3d_clearlight(zu_tscn3d* scene);
// Each baked component := clamped(byte + argument).
void zu_scn3d_addambient(zu_tscn3d* scene, int32_t red, int32_t green, int32_t blue);
// Each baked component := clamped(byte x factor, truncated).
void zu_scn3d_mulambient(zu_tscn3d* scene, float red, float green, float blue);
// Bakes a point light (colour clamped to 0-255) at (x, y, z) on the
// destination points; "Adding omni..." with a progress window. 1 when some
// object's sphere is within reach; 0 and nothing done for a radius below 0.1.
int32_t zu_scn3d_addomni(zu_tscn3d* scene, int32_t red, int32_t green, int32_t blue, float x, float y, float z,
                         float radius);
// The same light under another console and progress text, asking reaches
// (when given) last of every corner it would light: a corner it answers
// false for gets nothing. The ray-traced light's shadows come this way.
using zu_tscn3dcornerreach = bool (*)(void* user, const float* point);
int32_t zu_scn3d_bakeomni(zu_tscn3d* scene, const char* text, int32_t red, int32_t green, int32_t blue, float x,
                          float y, float z, float radius, zu_tscn3dcornerreach reaches, void* user);

// ---- per-frame lights (lit colours) ----
// Frame start: clears 0x80000 and 0x100000; objects with 0x40000 get their
// baked colours back, 0x40000 cleared and 0x80000 set.
void zu_scn3d_resetlightuv(zu_tscn3d* scene);
// Every object, hidden ones too: each lit component := clamped(lit + argument).
void zu_scn3d_addambientdst(zu_tscn3d* scene, int32_t red, int32_t green, int32_t blue);
// Every visible object: each lit component := clamped((baked x argument) >> 8);
// 256 keeps the baked colour.
void zu_scn3d_mulambientdst(zu_tscn3d* scene, int32_t red, int32_t green, int32_t blue);
// A point light on the destination points of the visible objects whose
// destination sphere is strictly within reach; 1 when one was.
int32_t zu_scn3d_addomnidst(zu_tscn3d* scene, int32_t red, int32_t green, int32_t blue, float x, float y, float z,
                            float radius);
// The light computed once at the reference point (px, py, pz) and applied to
// whole objects (weighed per corner by the normals where they are asked for).
int32_t zu_scn3d_addparallelomnidst(zu_tscn3d* scene, int32_t red, int32_t green, int32_t blue, float px, float py,
                                    float pz, float x, float y, float z, float radius);

// ---- static passes (a sector's objects; octree items are object rows) ----
// The objects of the octree (every object when it is null or has no rows)
// that are visible from the camera and within reach: ambient add on their
// lit colours, or a point light on their source points plus pivot. Answers
// 1 when an object was lit.
int32_t zu_scn3d_addambientstatic(zu_tscn3d* scene, zu_toctree* octree, const zu_tmatrix* cameramatrix,
                                  int32_t red, int32_t green, int32_t blue, float camx, float camy, float camz,
                                  float x, float y, float z, float radius);
int32_t zu_scn3d_addomnistatic(zu_tscn3d* scene, zu_toctree* octree, const zu_tmatrix* cameramatrix, int32_t red,
                               int32_t green, int32_t blue, float camx, float camy, float camz, float x, float y,
                               float z, float radius);
// The passes' octree callbacks: a node (item null) answers -1 when it is not
// visible or out of reach, else 0; an object answers 0. Outside a pass they
// do nothing and answer -1 for a node.
int32_t zu_scn3d_addambientstaticcbk(void* item, void* user, float x, float y, float z, float sizex, float sizey,
                                     float sizez, float sphere);
int32_t zu_scn3d_addomnistaticcbk(void* item, void* user, float x, float y, float z, float sizex, float sizey,
                                  float sizez, float sphere);
