// Projected shadows: the faces of a scene object projected from a point light
// onto a receiving plane, lifted slightly off the plane and drawn as
// textured translucent immediate-mode polygons with one shadow material,
// colour and render mode. The level sets the settings for each shadow and
// light every frame, then projects one object in its rest geometry
// (zu_shadow3d_projectsrc) or all objects of a scene in their transformed
// geometry (zu_shadow3d_projectdst).
//
// Decisions of this module:
// - zu_shadow3d_projectsrc draws nothing for a null scene or an object index
//   outside the scene's objects.
// - A face whose corners leave the object's corner list, or name a point
//   beyond its points, casts nothing; an object without the points it needs
//   casts nothing.
// - A face whose first corner is left out (on or beyond the plane as seen
//   from the light) takes its texture offsets from its first corner that is
//   drawn.
#pragma once
#include <cstdint>

#include "zu_math.h"

struct zu_tscn3d;

// The one settings record.
struct zu_tshadow3d {
    float precision;  // lift off the plane, 0 <= precision < 32768
    int32_t collisionid;
    int32_t alpha, red, green, blue;  // 0 to 255
    int32_t material;  // index in the loaded material array
    int32_t render;    // render mode
};

// The face flag that leaves a face out of shadows.
constexpr uint32_t ZU_SHADOW3D_FACENOSHADOW = 0x2;
constexpr float ZU_SHADOW3D_MAXPRECISION = 32768.0f;

void zu_shadow3d_reset();  // the program-start settings (all zero)

float zu_shadow3d_getprecision();
void zu_shadow3d_setprecision(float precision);  // ignored outside 0 <= p < 32768
int32_t zu_shadow3d_getcollisionid();
void zu_shadow3d_setcollisionid(int32_t id);
int32_t zu_shadow3d_getmaterial();
void zu_shadow3d_setmaterial(int32_t index);
int32_t zu_shadow3d_getrender();
void zu_shadow3d_setrender(int32_t mode);
void zu_shadow3d_getcolor(int32_t* alpha, int32_t* red, int32_t* green, int32_t* blue);
void zu_shadow3d_setcolor(int32_t alpha, int32_t red, int32_t green, int32_t blue);  // each clamped to 0..255

// The shadow of object index of the scene in its rest geometry.
void zu_shadow3d_projectsrc(float camx, float camy, float camz, const zu_tmatrix* matrix, int32_t index,
                            zu_tscn3d* scene, float planex, float planey, float planez, float normx, float normy,
                            float normz, float lightx, float lighty, float lightz, float lightradius);
// The shadows of every visible object of the scene in its transformed geometry.
void zu_shadow3d_projectdst(float camx, float camy, float camz, const zu_tmatrix* matrix, zu_tscn3d* scene,
                            float planex, float planey, float planez, float normx, float normy, float normz,
                            float lightx, float lighty, float lightz, float lightradius);
