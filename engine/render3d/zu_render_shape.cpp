// Shapes built on the immediate-mode polygons (see zu_render.h).
#include "zu_eng3d.h"
#include "zu_math.h"
#include "zu_render.h"

namespace {

// One white vertex with one pair of texture coordinates.
void corner(float x, float y, float z, float u, float v)
{
    zu_render_vertex(x, y, z, 255.0f, 255.0f, 255.0f);
    zu_render_mapchannel(u, v);
}

// The second end is sent twice because the line travels as a polygon: three vertices make a
// triangle of zero area whose edges all lie on the line.
void render_shape_line(int32_t type, float x1, float y1, float z1, float x2, float y2, float z2)
{
    zu_render_begin(type);
    zu_render_vertex(x1, y1, z1, 255.0f, 255.0f, 255.0f);
    zu_render_vertex(x2, y2, z2, 255.0f, 255.0f, 255.0f);
    zu_render_vertex(x2, y2, z2, 255.0f, 255.0f, 255.0f);
    zu_render_end();
}

}  // namespace

void zu_render_sprite(float x, float y, float z, float width, float height)
{
    // The point given is the centre, so a width of 10 at x = 100 covers 95 to 105. The v
    // coordinate is 255 along y + hh and 0 along y - hh.
    const float hw = width * 0.5f, hh = height * 0.5f;
    zu_render_begin(ZU_RENDER_SCREEN);
    corner(x - hw, y + hh, z, 0.0f, 255.0f);
    corner(x + hw, y + hh, z, 255.0f, 255.0f);
    corner(x + hw, y - hh, z, 255.0f, 0.0f);
    corner(x - hw, y - hh, z, 0.0f, 0.0f);
    zu_render_end();
}

void zu_render_point(float x, float y, float z)
{
    const zu_teng3d& e = ptr_teng3d;
    // Screen sprites are placed here on a 256 x 256 grid laid over the window, so pixel positions
    // are scaled by 256 / w and 256 / h. With fxmin 0 and w 640, x = 320 becomes 128 and the width
    // 1.25 * 256 / 640 = 0.5, which is 1.25 pixels whatever the window size.
    const float w = e.fxmax1 - e.fxmin, h = e.fymax1 - e.fymin;
    zu_render_sprite(256.0f * (x - e.fxmin) / w, 256.0f * (y - e.fymin) / h, z, 1.25f * 256.0f / w,
                     1.25f * 256.0f / h);
}

void zu_render_line2d(float x1, float y1, float z1, float x2, float y2, float z2)
{
    render_shape_line(ZU_RENDER_SCREEN, x1, y1, z1, x2, y2, z2);
}

void zu_render_line3d(float x1, float y1, float z1, float x2, float y2, float z2)
{
    render_shape_line(ZU_RENDER_WORLD, x1, y1, z1, x2, y2, z2);
}

void zu_render_sphere(float x, float y, float z, float radius, int32_t segments)
{
    const int32_t n = segments < 3 ? 3 : segments;
    // Point (i, j): polar angle 4096 i / n, turn angle 8192 j / n.
    auto point = [&](int32_t i, int32_t j) {
        // The product is taken in 64 bits so that a large segment count cannot overflow it. The
        // mask matters most for the turn angle: j runs from -1 to n, so with n = 4 the angle goes
        // from -2048 to a full 8192 and must be brought back into the sine table. The texture
        // coordinates are not wrapped, which keeps them continuous across each face.
        const int32_t a = static_cast<int32_t>(int64_t(4096) * i / n) & ZU_MATH_ANGLEMASK;
        const int32_t b = static_cast<int32_t>(int64_t(8192) * j / n) & ZU_MATH_ANGLEMASK;
        const float sa = zu_math_fsin[a];
        corner(x + radius * zu_math_fcos[b] * sa, y + radius * zu_math_fcos[a], z + radius * zu_math_fsin[b] * sa,
               255.0f * static_cast<float>(j) / static_cast<float>(n),
               255.0f * static_cast<float>(i) / static_cast<float>(n));
    };
    // Each pass joins ring i - 1 to ring i. Ring 0 is the pole, where all turn angles meet in one
    // point, so the faces of i = 1 leave out the fourth vertex and become triangles.
    for (int32_t i = 1; i < n; ++i)
        for (int32_t j = 0; j < n; ++j) {
            zu_render_begin(ZU_RENDER_WORLDCULL);
            point(i, j);
            point(i, j - 1);
            point(i - 1, j - 1);
            if (i - 1 != 0) point(i - 1, j);
            zu_render_end();
        }
    // The last ring closes on the other pole with triangles. Their vertices run the same way round
    // as the faces above, which culling depends on. With n = 8 the sphere is 56 faces from the
    // first loop and 8 from this one.
    for (int32_t j = 0; j < n; ++j) {
        zu_render_begin(ZU_RENDER_WORLDCULL);
        point(n - 1, j);
        point(n - 1, j + 1);
        point(n, j + 1);
        zu_render_end();
    }
}

void zu_render_box(float x, float y, float z, float halfx, float halfy, float halfz)
{
    // Corner signs of the six quads (x, y, z), in the order z+, z-, y+, y-, x+, x-.
    static const int8_t kQuads[6][4][3] = {
        {{1, 1, 1}, {-1, 1, 1}, {-1, -1, 1}, {1, -1, 1}},
        {{1, 1, -1}, {1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}},
        {{1, 1, 1}, {1, 1, -1}, {-1, 1, -1}, {-1, 1, 1}},
        {{1, -1, 1}, {-1, -1, 1}, {-1, -1, -1}, {1, -1, -1}},
        {{1, 1, 1}, {1, -1, 1}, {1, -1, -1}, {1, 1, -1}},
        {{-1, 1, 1}, {-1, 1, -1}, {-1, -1, -1}, {-1, -1, 1}},
    };
    static const float kUV[4][2] = {{0.0f, 255.0f}, {255.0f, 255.0f}, {255.0f, 0.0f}, {0.0f, 0.0f}};
    // The half sizes reach out from the centre on both sides, and each quad shows the whole
    // texture. Seen from outside, the corners of each quad run counter-clockwise in x, y, z axes,
    // as on the sphere; a reordered row would turn that face inside out for culling.
    for (const auto& quad : kQuads) {
        zu_render_begin(ZU_RENDER_WORLDCULL);
        for (int32_t k = 0; k < 4; ++k)
            corner(x + quad[k][0] * halfx, y + quad[k][1] * halfy, z + quad[k][2] * halfz, kUV[k][0], kUV[k][1]);
        zu_render_end();
    }
}
