// Recording back end of the 3D renderer: eight functions with the signatures
// of the renderer's back-end table that log every call with its arguments, so
// that the call streams of both roads can be checked before any back end
// draws a pixel. Needs no test framework (the fuzz targets link it too).
#pragma once
#include <cstdint>
#include <vector>

struct zu_tmaterial3d;

struct zu_trecord3dcall {
    enum Kind { START, STOP, SHADER, BEGIN, VERTEX, END, FLUSH, CLEARSCREEN } kind;
    zu_tmaterial3d* material;  // shader
    int32_t i[3];              // shader: alpha, mode, extra; begin: count
    float f[8];                // vertex: x, y, z, red, green, blue, u, v
};

// One polygon as the back end saw it: the shader before it and its vertices.
struct zu_trecord3dpoly {
    zu_tmaterial3d* material;
    int32_t alpha, mode, extra;
    int32_t count;  // as given to begin
    std::vector<std::vector<float>> v;  // eight floats per vertex
};

// Puts the recorders into an installed renderer's table.
void zu_testrecord3d_install();
// The same, and kept over the renderer's later installs (a program that
// uninstalls and reinstalls it) until the renderer's reset.
void zu_testrecord3d_keep();
// Registers and sets a screen mode of that size, installs the renderer with
// the flags and face budget, then the recorders.
void zu_testrecord3d_setup(int32_t width, int32_t height, int32_t flags, int32_t facebudget);
const std::vector<zu_trecord3dcall>& zu_testrecord3d_calls();
// The recorded calls grouped into polygons (shader, begin, vertices, end).
std::vector<zu_trecord3dpoly> zu_testrecord3d_polygons();
// Counts of one kind of call.
int32_t zu_testrecord3d_count(zu_trecord3dcall::Kind kind);
void zu_testrecord3d_clear();
