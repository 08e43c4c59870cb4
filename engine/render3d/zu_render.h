// 3D renderer: immediate drawing and the debug print.
//
// STAND-IN: only the debug print, the immediate mode (camera, shader, begin,
// vertex, mapchannel, end), the point and the sprite that the frame profiler
// and the fonts draw with, with their final signatures. The stand-in draws
// nothing: it records every call (in order) so tests can check them, and
// keeps the debug-print line position as the renderer will. Replaced by the
// render module.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "zu_math.h"

// Prints the text as a debug line (RGB565 colour) at the current debug-print
// line position, then moves that position down 12 pixels.
void zu_render_fastprint(const char* text, int32_t color);
// The current debug-print line position in pixels (0 after each presented frame).
int32_t zu_render_getfastprinty();
// Puts the debug-print line position back to 0 (the 3D flush does it after
// each presented frame).
void zu_render_resetfastprint();
// Immediate mode: the camera of polygon types 1 to 3, a texture channel's
// shader, then begin (polygon type: 0 screen units), vertices each followed by
// their texture coordinates, and end.
void zu_render_camera(float x, float y, float z, const zu_tmatrix* matrix);
int32_t zu_render_shader(int32_t channel, int32_t material, int32_t alpha, int32_t red, int32_t green, int32_t blue,
                         int32_t render);
void zu_render_begin(int32_t type);
void zu_render_vertex(float x, float y, float z, float red, float green, float blue);
void zu_render_mapchannel(float u, float v);
void zu_render_end();
// A point of the current shader at x, y, z.
void zu_render_point(float x, float y, float z);
// Draws a camera-facing textured quad centred at x, y, z spanning width by height.
void zu_render_sprite(int32_t unused, float x, float y, float z, float width, float height);

void zu_render_reset();
// Lends the fonts the immediate mode.
void zu_render_link();

// ---- stand-in call record (tests) ----
struct zu_trenderstandincall {
    enum Kind { FASTPRINT, SHADER, SPRITE, CAMERA, BEGIN, VERTEX, MAPCHANNEL, END, POINT } kind;
    std::string text;      // fastprint
    int32_t i[7];          // fastprint: colour, line position; shader: its seven arguments; begin: type
    float f[6];            // sprite: x, y, z, width, height; camera, point: x, y, z;
                           // vertex: x, y, z, red, green, blue; mapchannel: u, v
};
const std::vector<zu_trenderstandincall>& zu_render_standincalls();
void zu_render_standinclear();
