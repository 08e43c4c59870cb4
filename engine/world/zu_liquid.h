// Liquid surfaces: a rectangular patch of water placed in a level, a grid of
// points whose heights ripple by a damped wave step with random drops, drawn
// each frame as quads with two texture layers (a scrolling, wobbling diffuse
// layer and an additive reflection layer computed from the camera).
//
// Nothing in the engine creates, steps or draws a liquid by itself: a level
// script makes one, sets its fields, and calls manage and then display once
// a frame with the installed level.
//
// The grid: (2 sx + 1) x (2 sz + 1) points in rows of constant z (sx, sz the
// subdivisions). Point (a, b) sits at x = pos x + (2 (a - sx) - 1) cell x,
// z = pos z + (2 (b - sz) - 1) cell z, y = pos y + height x wave size (y
// grows downwards). Quad (a, b), a < 2 sx, b < 2 sz, has the corners
// P (a, b), Q (a + 1, b), R (a + 1, b + 1), S (a, b + 1).
//
// Decisions of this module:
// - Subdivisions below 0 or above ZU_LIQUID_MAXSUBDIV on either axis are
//   refused with a console line: the grid, the subdivisions and the scroll
//   stay as they were. So does everything when the new grid cannot be had.
// - Without a grid the frame step only clears the visible flag, and the
//   display draws nothing; a grid without quads (a subdivision of 0) draws
//   nothing either.
// - A material index the renderer refuses (it prints "Error, invalid
//   material index!": below 0, or not below its count of loaded materials,
//   the level's, while that count is not 0) draws no face; the reflection
//   coordinates and the wave phase still advance.
// - The wave step works in float: k = 0.03 m / 7, at most 0.4 (m the
//   driver's frame time); a drop adds getsegmentrandom(-256, 256) / 2048.
//   A height is clamped to -1.0..1.0 while its speed keeps the computed
//   value. Each interior point draws one random number from the shared
//   state per step, so a liquid changes the sequence everything else sees.
// - Scroll offsets, the wave phase and the wobble's angles add in unsigned
//   arithmetic; float products become integers through zu_ftoi.
#pragma once
#include <cstdint>

#include "zu_owner.h"

struct zu_tbase;
struct zu_tkos;
struct zu_txarray;

using zu_tliquidreleasecallback = void (*)(void* object);

// Flag bits.
enum : uint32_t {
    ZU_LIQUID_VISIBLE = 0x1,  // set by the frame step, read by the display
};

// The largest subdivision on either axis: a grid of at most 1,025 x 1,025
// points.
constexpr int32_t ZU_LIQUID_MAXSUBDIV = 512;

// One grid point (16 bytes).
struct zu_tliquidpoint {
    float height;  // kept in -1.0..1.0
    float speed;   // vertical speed
    float refu;    // reflection coordinates, rewritten by each display
    float refv;
};
static_assert(sizeof(zu_tliquidpoint) == 16);

struct zu_tliquid {
    void* parentclass;
    zu_tliquidreleasecallback parentclasscb;
    int32_t ref;  // a release that takes it below 0 frees the record
    uint32_t flags;
    float pos[3];
    int32_t sector;  // refreshed by the frame step, its search hint
    float size[2];   // half the width of one quad in x and in z
    int32_t subdiv[2];
    int32_t diffusecolor[4];  // alpha, red, green, blue
    int32_t diffusematerial;
    int32_t specularcolor[4];  // alpha (never drawn: 255), red, green, blue
    int32_t specularmaterial;
    zu_txarray* grid;  // of zu_tliquidpoint; null until the subdivisions are set
    float wavesize;    // world height of a grid height of 1.0
    int32_t scrollspeed[2];   // 1/256 texture units per ms
    int32_t scrolloffset[2];  // 1/256 texture units, kept in 0..65535
    int32_t wavephase;        // 31 bits used
};

// The liquid names its owner parentclass and its release callback
// parentclasscb.
ZU_OWNER_MEMBERS(zu_tliquid, parentclass, parentclasscb, ref)

// ---- record (zu_liquid.cpp) ----
// A zero-filled record without a grid; null when memory runs out.
zu_tliquid* zu_liquid_new();
// Releases one reference; below 0 calls the release callback with the owner
// (when one is set) and frees the grid and the record. The count wraps in 32
// bits both ways, as addref's does (a release at INT32_MIN leaves INT32_MAX).
void zu_liquid_free(zu_tliquid* liquid);
void zu_liquid_addref(zu_tliquid* liquid);
int32_t zu_liquid_getref(zu_tliquid* liquid);
void* zu_liquid_getparentclass(zu_tliquid* liquid);
void zu_liquid_setparentclass(zu_tliquid* liquid, void* owner, zu_tliquidreleasecallback callback);

// Every accessor does nothing for a null liquid; a getter then answers 0
// and leaves its outputs alone (a null output is skipped).
void zu_liquid_getpos(zu_tliquid* liquid, float* x, float* y, float* z);
void zu_liquid_setpos(zu_tliquid* liquid, float x, float y, float z);
void zu_liquid_getsize(zu_tliquid* liquid, float* x, float* z);
void zu_liquid_setsize(zu_tliquid* liquid, float x, float z);
void zu_liquid_getsubdiv(zu_tliquid* liquid, int32_t* x, int32_t* z);
// Stores the subdivisions, replaces the grid by a flat one of (2x + 1) x
// (2z + 1) zeroed points and sets both scroll offsets to 0 (the wave phase
// stays). Answers 1, or 0 when refused (see above).
int32_t zu_liquid_setsubdiv(zu_tliquid* liquid, int32_t x, int32_t z);
void zu_liquid_getdiffusecolor(zu_tliquid* liquid, int32_t* alpha, int32_t* red, int32_t* green, int32_t* blue);
void zu_liquid_setdiffusecolor(zu_tliquid* liquid, int32_t alpha, int32_t red, int32_t green, int32_t blue);
int32_t zu_liquid_getdiffusematerial(zu_tliquid* liquid);
void zu_liquid_setdiffusematerial(zu_tliquid* liquid, int32_t material);
void zu_liquid_getspecularcolor(zu_tliquid* liquid, int32_t* alpha, int32_t* red, int32_t* green, int32_t* blue);
void zu_liquid_setspecularcolor(zu_tliquid* liquid, int32_t alpha, int32_t red, int32_t green, int32_t blue);
int32_t zu_liquid_getspecularmaterial(zu_tliquid* liquid);
void zu_liquid_setspecularmaterial(zu_tliquid* liquid, int32_t material);
float zu_liquid_getwavesize(zu_tliquid* liquid);
void zu_liquid_setwavesize(zu_tliquid* liquid, float size);
// The two scroll speeds.
void zu_liquid_getscroll(zu_tliquid* liquid, int32_t* u, int32_t* v);
void zu_liquid_setscroll(zu_tliquid* liquid, int32_t u, int32_t v);

// The grid's points, row by row (null without a grid), and their count.
zu_tliquidpoint* zu_liquid_getpoints(zu_tliquid* liquid);
int32_t zu_liquid_getnbpoint(zu_tliquid* liquid);

// ---- frame ----
// The frame step (zu_liquid.cpp): the visible flag cleared; the sector of
// the position refreshed in the level's world; when the sector was drawn and
// the bounds are visible, the flag set, the scroll advanced by the driver's
// frame time and the waves stepped over the interior points. Nothing for a
// null liquid or level.
void zu_liquid_manage(zu_tliquid* liquid, zu_tbase* level);
// The display (zu_liquid_display.cpp), only while the visible flag is set:
// the level's camera, channel 0 the diffuse layer (render mode 20), channel
// 1 the reflection (mode 21), the reflection coordinates of every point, the
// wave phase advanced by twice zu_sys_gettimer, then every quad in row order.
void zu_liquid_display(zu_tliquid* liquid, zu_tbase* level);

// ---- script registration (zu_liquid_twins.cpp) ----
// Registers the module's 27 twins in the class (null: the native callback
// list), in the module's order.
void zu_liquid_ginstall(zu_tkos* klass);
