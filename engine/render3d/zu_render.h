// 3D renderer: immediate drawing and the debug print.
//
// STAND-IN: only the debug print, the immediate shader and the sprite that the
// frame profiler draws with, with their final signatures. The stand-in draws
// nothing: it records every call (in order) so tests can check them, and
// keeps the debug-print line position as the renderer will. Replaced by the
// render module.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Prints the text as a debug line (RGB565 colour) at the current debug-print
// line position, then moves that position down 12 pixels.
void zu_render_fastprint(const char* text, int32_t color);
// The current debug-print line position in pixels (0 after each presented frame).
int32_t zu_render_getfastprinty();
// Puts the debug-print line position back to 0 (the 3D flush does it after
// each presented frame).
void zu_render_resetfastprint();
// Sets a texture channel of the next immediate polygon.
void zu_render_shader(int32_t channel, int32_t material, int32_t alpha, int32_t red, int32_t green, int32_t blue,
                      int32_t mode);
// Draws a camera-facing textured quad centred at x, y, z spanning width by height.
void zu_render_sprite(int32_t unused, float x, float y, float z, float width, float height);

void zu_render_reset();

// Registers the renderer's part of the profiler's 3D displays (with the clip
// rectangle of zu_eng3d).
void zu_render_link();

// ---- stand-in call record (tests) ----
struct zu_trenderstandincall {
    enum Kind { FASTPRINT, SHADER, SPRITE } kind;
    std::string text;      // fastprint
    int32_t i[7];          // fastprint: colour, line position; shader: its seven arguments
    float f[5];            // sprite: x, y, z, width, height
};
const std::vector<zu_trenderstandincall>& zu_render_standincalls();
void zu_render_standinclear();
