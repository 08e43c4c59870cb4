// Fog volumes (see zu_fog.h).
#include "zu_fog.h"

#include <initializer_list>

#include "zu_numeric.h"
#include "zu_render.h"

namespace {

// Angles of the sine and cosine tables: 8192 units per turn.
constexpr int32_t kAngleMask = 8191;

// Sets the colour, alpha and translucent mode for the polygons that follow. The volumes call it
// once for the whole stack, while zu_fog_display calls it per layer because its alpha changes.
void shader(int32_t alpha, int32_t red, int32_t green, int32_t blue)
{
    zu_render_shader(0, 0, alpha, red, green, blue, ZU_RENDER_FLATTRANS);
}

struct Corner {
    float x, y, z;
};

// One polygon of the given type, every vertex white (the colour is the shader's).
void polygon(int32_t type, const Corner* corners, int32_t n)
{
    zu_render_begin(type);
    for (int32_t i = 0; i < n; ++i) zu_render_vertex(corners[i].x, corners[i].y, corners[i].z, 255.0f, 255.0f, 255.0f);
    zu_render_end();
}
// Lets a caller write the corners in place. The list's storage lives until the call returns, which
// is enough because the vertices are passed on before then.
void polygon(int32_t type, std::initializer_list<Corner> corners)
{
    polygon(type, corners.begin(), static_cast<int32_t>(corners.size()));
}

enum Axis { X, Y, Z };

// Draws the slices from the negative side upwards, each a rectangle spanning the full box in the
// other two axes. With size 10 and count 4 the step is 5 and the slices lie at -10, -5, 0 and 5;
// none is drawn at +10.
void box(Axis axis, const zu_tmatrix* matrix, float x, float y, float z, float sx, float sy, float sz, int32_t count,
         int32_t alpha, int32_t red, int32_t green, int32_t blue)
{
    // Also keeps a count of zero away from the division below.
    if (count <= 0 || alpha <= 0) return;
    const float size = axis == X ? sx : (axis == Y ? sy : sz);
    const float step = 2.0f * size / static_cast<float>(count);
    zu_render_camera(x, y, z, matrix);
    shader(alpha, red, green, blue);
    float w = -size;
    for (int32_t i = 0; i < count; ++i, w += step) {
        switch (axis) {
        case X: polygon(ZU_RENDER_WORLD, {{w, -sy, -sz}, {w, sy, -sz}, {w, sy, sz}, {w, -sy, sz}}); break;
        case Y: polygon(ZU_RENDER_WORLD, {{-sx, w, -sz}, {sx, w, -sz}, {sx, w, sz}, {-sx, w, sz}}); break;
        case Z: polygon(ZU_RENDER_WORLD, {{-sx, -sy, w}, {-sx, sy, w}, {sx, sy, w}, {sx, -sy, w}}); break;
        }
    }
}

// A point of the sphere of radius r cut into n latitude and n longitude steps.
Corner spherepoint(float r, int32_t n, int32_t i, int32_t j)
{
    // Latitude covers half a turn over n steps and longitude a full one. For n = 8, i = 2 gives
    // 1024 units, or 45 degrees from the pole. The mask wraps steps outside the circle: j = -1
    // gives -1024, which becomes 7168, the same angle as j = 7, and j = 8 becomes 0.
    const int32_t theta = zu_ftoi(4096.0f * static_cast<float>(i) / static_cast<float>(n)) & kAngleMask;
    const int32_t phi = zu_ftoi(8192.0f * static_cast<float>(j) / static_cast<float>(n)) & kAngleMask;
    const float st = zu_math_getfsin(theta);
    // The poles lie on the y axis: at i = 0 the sine is 0 and the cosine 1, so each j gives the
    // point (0, r, 0).
    return {r * zu_math_getfcos(phi) * st, r * zu_math_getfcos(theta), r * zu_math_getfsin(phi) * st};
}

// Draws n - 1 bands of n polygons, then n triangles that close the far pole: for n = 8, 56 + 8 =
// 64.
void sphere(float r, int32_t n)
{
    if (n <= 0) return;
    for (int32_t i = 1; i < n; ++i)
        for (int32_t j = 0; j < n; ++j) {
            const Corner c[4] = {spherepoint(r, n, i, j), spherepoint(r, n, i, j - 1), spherepoint(r, n, i - 1, j - 1),
                                 spherepoint(r, n, i - 1, j)};
            // In the first band the last two corners both fall on the pole, so the fourth is left
            // out and a triangle is drawn.
            polygon(ZU_RENDER_WORLD, c, i - 1 == 0 ? 3 : 4);
        }
    for (int32_t j = 0; j < n; ++j)
        polygon(ZU_RENDER_WORLD, {spherepoint(r, n, n - 1, j), spherepoint(r, n, n - 1, j + 1), spherepoint(r, n, n, j + 1)});
}

}  // namespace

void zu_fog_display(int32_t count, int32_t alphastart, int32_t alphastep, int32_t depthstart, int32_t depthstep,
                    int32_t red, int32_t green, int32_t blue)
{
    if (count <= 0 || alphastart <= 0) return;
    // Kept in 64 bits so that adding the step cannot overflow before the test against 255.
    int64_t alpha = alphastart;
    for (int32_t i = 0; i < count; ++i) {
        // The step is added before drawing, so alphastart itself is never used for a layer. With
        // start 50, step 100 and count 5 the layers get 150, 250 and, from 350, 255; the loop then
        // ends after three.
        alpha += alphastep;
        const float z = static_cast<float>(int64_t(depthstart) + int64_t(i) * depthstep);
        const bool last = alpha > 255;
        if (last) alpha = 255;
        shader(static_cast<int32_t>(alpha), red, green, blue);
        polygon(ZU_RENDER_SCREEN, {{0.0f, 0.0f, z}, {0.0f, 256.0f, z}, {256.0f, 256.0f, z}, {256.0f, 0.0f, z}});
        if (last) break;
    }
}

void zu_fog_displayboxx(const zu_tmatrix* matrix, float x, float y, float z, float sizex, float sizey, float sizez,
                        int32_t count, int32_t alpha, int32_t red, int32_t green, int32_t blue)
{
    box(X, matrix, x, y, z, sizex, sizey, sizez, count, alpha, red, green, blue);
}

void zu_fog_displayboxy(const zu_tmatrix* matrix, float x, float y, float z, float sizex, float sizey, float sizez,
                        int32_t count, int32_t alpha, int32_t red, int32_t green, int32_t blue)
{
    box(Y, matrix, x, y, z, sizex, sizey, sizez, count, alpha, red, green, blue);
}

void zu_fog_displayboxz(const zu_tmatrix* matrix, float x, float y, float z, float sizex, float sizey, float sizez,
                        int32_t count, int32_t alpha, int32_t red, int32_t green, int32_t blue)
{
    box(Z, matrix, x, y, z, sizex, sizey, sizez, count, alpha, red, green, blue);
}

void zu_fog_displaysphere(const zu_tmatrix* matrix, float x, float y, float z, float radius, int32_t count,
                          int32_t alpha, int32_t segments, int32_t red, int32_t green, int32_t blue)
{
    if (count <= 0 || alpha <= 0) return;
    const float step = radius / static_cast<float>(count);
    zu_render_camera(x, y, z, matrix);
    shader(alpha, red, green, blue);
    float r = radius;
    for (int32_t layer = 0; layer < count; ++layer, r -= step) {
        // Written as a negation so that a NaN radius also ends the loop. Radius 10 with count 20
        // steps by 0.5 and draws 18 spheres, from 10 down to 1.5.
        if (!(r > 1.0f)) break;
        sphere(r, segments);
    }
}
