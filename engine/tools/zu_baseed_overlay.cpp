// Level editor: the overlays of a view. The grid, its labels, the 2D wire
// shapes, names and the cursor marker go straight into the frame buffer
// through the renderer's fast calls; the 3D shapes of the elements are
// translucent immediate polygons drawn inside the level's display pass.
#include <cstdio>
#include <string>
#include <utility>

#include "zu_actor.h"
#include "zu_automat.h"
#include "zu_base.h"
#include "zu_baseed_internal.h"
#include "zu_bitmap.h"
#include "zu_driver.h"
#include "zu_eng3d.h"
#include "zu_eventbox.h"
#include "zu_light.h"
#include "zu_math.h"
#include "zu_model.h"
#include "zu_obj3d.h"
#include "zu_obj3d_edit.h"
#include "zu_path.h"
#include "zu_pathfind.h"
#include "zu_render.h"
#include "zu_scn3d_forest.h"
#include "zu_str.h"
#include "zu_xarray.h"

namespace {

// The fast calls take this packed 16-bit colour, while overlay_shader takes the three components
// as they are, so the two kinds of colour cannot be swapped.
int32_t overlay_rgb(int32_t r, int32_t g, int32_t b) { return zu_bitmap_pixelconvert24to16(r, g, b); }

// Builds matrixa from the view angles.
void overlay_viewmatrix(const zu_tbaseedcamera& cam)
{
    // matrixa is shared state: the 3D helpers below read it without knowing whose view it holds,
    // so each block that draws in 3D rebuilds it from its own camera first. Leaving that out would
    // draw with the angles of the view handled before.
    zu_math_angletomatrixxzy(ptr_tbaseed.matrixa, cam.ax, cam.ay, cam.az);
}

void overlay_line3d(const zu_tbaseedcamera& c, float x1, float y1, float z1, float x2, float y2, float z2,
                    int32_t colour)
{
    zu_render_fastline3d(c.x, c.y, c.z, ptr_tbaseed.matrixa, x1, y1, z1, x2, y2, z2, colour);
}

void overlay_print3d(const zu_tbaseedcamera& c, float x, float y, float z, const char* text, int32_t colour)
{
    // A null text is drawn as an empty string, so callers can pass the names of elements without
    // checking them.
    zu_render_fastprint3d(c.x, c.y, c.z, ptr_tbaseed.matrixa, x, y, z, text ? text : "", colour);
}

void overlay_point3d(const zu_tbaseedcamera& c, float x, float y, float z, int32_t colour)
{
    zu_render_fastpoint3d(c.x, c.y, c.z, ptr_tbaseed.matrixa, x, y, z, colour);
}

void overlay_circle3d(const zu_tbaseedcamera& c, float x, float y, float z, float r, int32_t colour)
{
    zu_render_fastsphere3d(c.x, c.y, c.z, ptr_tbaseed.matrixa, x, y, z, r, colour);
}

// The colour stays in force for the polygons that follow until the next call, which is why the
// order of the drawing blocks can matter.
void overlay_shader(int32_t alpha, int32_t r, int32_t g, int32_t b) { zu_render_shader(0, 0, alpha, r, g, b, 3); }

// The six quads of a box of half sizes s turned by a around p.
void overlay_box(const float p[3], const float s[3], const int32_t a[3])
{
    // Each row keeps one sign constant and so makes one face: z+, z-, y+, y-, x+, x-. In all six
    // the corners run the same way round, with the cross product of the first two edges pointing
    // out of the box; a new order of corners must keep that.
    static constexpr int8_t kQuads[6][4][3] = {
        {{1, 1, 1}, {-1, 1, 1}, {-1, -1, 1}, {1, -1, 1}},     {{1, 1, -1}, {1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}},
        {{1, 1, 1}, {1, 1, -1}, {-1, 1, -1}, {-1, 1, 1}},     {{1, -1, 1}, {-1, -1, 1}, {-1, -1, -1}, {1, -1, -1}},
        {{1, 1, 1}, {1, -1, 1}, {1, -1, -1}, {1, 1, -1}},     {{-1, 1, 1}, {-1, 1, -1}, {-1, -1, -1}, {-1, -1, 1}},
    };
    for (const auto& quad : kQuads) {
        zu_render_begin(1);
        for (const auto& corner : quad) {
            float x = 0.0f, y = 0.0f, z = 0.0f;
            // The corner is turned around the origin and moved to p afterwards; adding p first
            // would swing the box around the world's origin. With half sizes 2, 3, 4 the corner
            // (-1, 1, 1) enters the rotation as (-2, 3, 4).
            zu_math_rotatepoint3d(corner[0] * s[0], corner[1] * s[1], corner[2] * s[2], a[0], a[1], a[2], &x, &y, &z);
            zu_render_vertex(p[0] + x, p[1] + y, p[2] + z, 255.0f, 255.0f, 255.0f);
        }
        zu_render_end();
    }
}

// The overlay sphere's unit geometry, made once: the points (i, j) of
// zu_render_sphere's six segments (polar angle 4096 i / 6, turn angle
// 8192 j / 6, j from -1, where the first column starts, to 6) with their
// texture coordinates, and its 36 polygons as lists of those points, in
// zu_render_sphere's order.
constexpr int32_t kSphereSegments = 6;
constexpr int32_t kSphereColumns = kSphereSegments + 2;  // j from -1 to 6
// Seven rows of eight columns make 56 points, few enough for the int8_t indices kept in corner; a
// much finer sphere would need a wider type.
constexpr int32_t kSpherePoints = (kSphereSegments + 1) * kSphereColumns;
constexpr int32_t kSpherePolygons = kSphereSegments * kSphereSegments;

struct SphereUnit {
    float sinpolar[kSpherePoints], cospolar[kSpherePoints];
    float costurn[kSpherePoints], sinturn[kSpherePoints];
    float u[kSpherePoints], v[kSpherePoints];
    // Only the first count[p] entries of a row are drawn, so the fourth entry of a triangle has no
    // effect.
    int8_t corner[kSpherePolygons][4];
    int8_t count[kSpherePolygons];
};

// The table is built on the first call and is constant afterwards. It copies its sines and cosines
// out of the zu_math tables, so these must already hold their final values by then.
const SphereUnit& sphereunit()
{
    static const SphereUnit unit = [] {
        SphereUnit t{};
        constexpr int32_t n = kSphereSegments;
        // Points are stored row by row, and the + 1 moves column j = -1 to slot 0: at(0, -1) is 0,
        // at(1, 0) is 9 and at(6, 6) is 55, the last one.
        auto at = [](int32_t i, int32_t j) { return int8_t(i * kSphereColumns + j + 1); };
        for (int32_t i = 0; i <= n; ++i)
            for (int32_t j = -1; j <= n; ++j) {
                // Half a turn is 4096 units, so i goes from one pole to the other. The division
                // truncates: i = 1 gives 682 and i = 3 gives 2048.
                const int32_t a = static_cast<int32_t>(int64_t(4096) * i / n) & ZU_MATH_ANGLEMASK;
                // For j = -1 this is -1365 before masking; the mask wraps it into the range of the
                // tables, which could not be indexed with a negative angle.
                const int32_t b = static_cast<int32_t>(int64_t(8192) * j / n) & ZU_MATH_ANGLEMASK;
                const int32_t k = at(i, j);
                t.sinpolar[k] = zu_math_fsin[a];
                t.cospolar[k] = zu_math_fcos[a];
                t.costurn[k] = zu_math_fcos[b];
                t.sinturn[k] = zu_math_fsin[b];
                // Column -1 gets u = -42.5 and column 6 gets 255. Keeping it as a column of its
                // own lets u rise evenly across the first polygons instead of jumping back from
                // the far side of the texture.
                t.u[k] = 255.0f * static_cast<float>(j) / static_cast<float>(n);
                t.v[k] = 255.0f * static_cast<float>(i) / static_cast<float>(n);
            }
        int32_t p = 0;
        // Rings 1 to 5 give the first 30 polygons, each joining a ring to the one before it.
        for (int32_t i = 1; i < n; ++i)
            for (int32_t j = 0; j < n; ++j, ++p) {
                t.corner[p][0] = at(i, j);
                t.corner[p][1] = at(i, j - 1);
                t.corner[p][2] = at(i - 1, j - 1);
                t.corner[p][3] = at(i - 1, j);
                // In the first ring the points of row i - 1 all fall on the pole, so the fourth
                // corner would repeat the third; three corners are enough there.
                t.count[p] = int8_t(i - 1 != 0 ? 4 : 3);
            }
        // The last cap fills polygons 30 to 35. Its triangles reach forward to j + 1 where the
        // rings above reach back to j - 1, so the two loops cannot simply be merged.
        for (int32_t j = 0; j < n; ++j, ++p) {
            t.corner[p][0] = at(n - 1, j);
            t.corner[p][1] = at(n - 1, j + 1);
            t.corner[p][2] = at(n, j + 1);
            t.count[p] = 3;
        }
        return t;
    }();
    return unit;
}

void overlay_eventboxshader(zu_teventbox* box)
{
    // Green stands for collision id 0 and orange red for any other id; zu_baseed_overlay2d picks
    // the colours of its event box points by the same test.
    if (zu_eventbox_getcollisionid(box) == 0) overlay_shader(64, 0, 255, 0);
    else overlay_shader(64, 255, 64, 0);
}

}  // namespace

void zu_baseed_sphere(float x, float y, float z, float radius)
{
    // The same polygons, vertices and texture coordinates as
    // zu_render_sphere (x, y, z, radius, 6), each point placed once.
    const SphereUnit& t = sphereunit();
    float px[kSpherePoints], py[kSpherePoints], pz[kSpherePoints];
    // All points are placed before any polygon is sent, because neighbouring polygons share them.
    // The poles lie on the y axis: for radius 10, row 0 falls on y + 10.
    for (int32_t k = 0; k < kSpherePoints; ++k) {
        px[k] = x + radius * t.costurn[k] * t.sinpolar[k];
        py[k] = y + radius * t.cospolar[k];
        pz[k] = z + radius * t.sinturn[k] * t.sinpolar[k];
    }
    for (int32_t p = 0; p < kSpherePolygons; ++p) {
        zu_render_begin(ZU_RENDER_WORLDCULL);
        for (int32_t c = 0; c < t.count[p]; ++c) {
            const int32_t k = t.corner[p][c];
            zu_render_vertex(px[k], py[k], pz[k], 255.0f, 255.0f, 255.0f);
            zu_render_mapchannel(t.u[k], t.v[k]);
        }
        zu_render_end();
    }
}

std::string zu_baseed_pathkeylabel(int32_t key, int32_t count, const char* name)
{
    // The longest int32_t in decimal has 11 characters with its sign, so it fits here with its
    // terminator.
    char text[16] = {};
    zu_str_inttodec(text, key);
    std::string label = text;
    // Only the middle key carries the path's name, so the name is shown once per path: with 5 keys
    // the labels are 0, 1, 2 - name, 3, 4. A single key is its own middle, and a null name leaves
    // just the dash.
    if (key == count / 2) label += std::string(" - ") + (name ? name : "");
    return label;
}

void zu_baseed_gridlines(const zu_tbaseedcamera& cam, int32_t mode)
{
    overlay_viewmatrix(cam);
    // The four-view mode uses cells twice as wide, so s must stay 256 times stride for the
    // segments to join. Both modes cover -32768 to 32768: the last step is 127 * 256 + 256 or 126
    // * 256 + 512.
    const float s = mode == ZU_BASEED_VIEWFOUR ? 512.0f : 256.0f;
    const int32_t stride = mode == ZU_BASEED_VIEWFOUR ? 2 : 1;
    const int32_t grey = overlay_rgb(64, 64, 64);
    const int32_t red = overlay_rgb(128, 64, 64);
    const int32_t green = overlay_rgb(64, 128, 64);
    // This is the vertical axis. Every fifth drawn segment is coloured in both modes, since with a
    // stride of 2 only the even multiples of 5 occur, such as -120 and -110.
    for (int32_t i = -128; i < 128; i += stride)
        overlay_line3d(cam, 0.0f, 256.0f * i, 0.0f, 0.0f, 256.0f * i + s, 0.0f, i % 5 == 0 ? red : grey);
    // The ground plane's lines meet at the points (256 j, 0, 256 k): each
    // point is projected once, a row of the plane at a time, and each line
    // drawn from its two ends' projections as zu_render_fastline3d draws it
    // (the ends 256 j + s are the next row's and column's points, exactly).
    struct Seen {
        float x, y, depth;
    };
    // The finest stride, 1, needs 256 + 1 points in a row; stride 2 uses 129 of them. A smaller
    // grid step would have to raise this limit.
    constexpr int32_t kMaxColumns = 257;
    const int32_t columns = 256 / stride + 1;
    Seen rows[2][kMaxColumns];
    // Fills one row of points with the same x, column c lying at z = 256 * (c * stride - 128). It
    // reads matrixa, so the view matrix must have been built before.
    auto project = [&cam, columns, stride](Seen* row, float x) {
        for (int32_t c = 0; c < columns; ++c)
            zu_render_fastproject3d(cam.x, cam.y, cam.z, ptr_tbaseed.matrixa, x, 0.0f, 256.0f * (c * stride - 128),
                                    &row[c].x, &row[c].y, &row[c].depth);
    };
    auto line = [](const Seen& a, const Seen& b, int32_t colour) {
        // A line is dropped only if both ends are nearer than depth 1; one end in front is enough
        // to draw it. Written with negations, the test also counts a depth that is not a number as
        // not visible.
        if (!(a.depth >= 1.0f) && !(b.depth >= 1.0f)) return;
        zu_render_fastline2d(a.x, a.y, b.x, b.y, colour);
    };
    Seen* row = rows[0];
    Seen* next = rows[1];
    // The loop projects only the row ahead, so the first row has to be ready before it starts.
    project(row, 256.0f * -128);
    for (int32_t j = -128; j < 128; j += stride) {
        project(next, 256.0f * (j + stride));
        const int32_t along = j % 5 == 0 ? red : grey;
        // The last column, like the last row, only supplies end points: no line is drawn along x =
        // 32768 or z = 32768.
        for (int32_t c = 0; c + 1 < columns; ++c) {
            const int32_t k = c * stride - 128;
            // This line runs along x at a fixed z, hence its colour depends on k; the next one
            // runs along z at a fixed x and takes its colour from j.
            line(row[c], next[c], k % 5 == 0 ? green : grey);
            line(row[c], row[c + 1], along);
        }
        // The row ahead becomes the current one, and its old storage is overwritten by the next
        // projection.
        std::swap(row, next);
    }
}

// Fills values, in rising order, with the coordinates to label on one axis and returns how many
// there are. The axis must be 0, 1 or 2. When max is reached the search stops, so the highest
// values are the ones left out.
int32_t zu_baseed_gridlabelvalues(const zu_tbaseedcamera& cam, int32_t axis, int32_t* values, int32_t max)
{
    const float p[3] = {cam.x, cam.y, cam.z};
    float a[3] = {0.0f, 0.0f, 0.0f}, b[3] = {0.0f, 0.0f, 0.0f};
    a[axis] = -32768.0f;
    b[axis] = 32768.0f;
    const float d = zu_math_getdistpointsegment(p[0], p[1], p[2], a[0], a[1], a[2], b[0], b[1], b[2]);
    // The distance to the axis itself sets the density. Farther than 1024 the labels are 256 apart
    // and reach 4096 to each side of the camera; closer they are 32 apart and reach 1024. With the
    // camera's coordinate at 0 that makes 33 or 65 labels.
    const bool coarse = d > 1024.0f;
    const int32_t count = coarse ? 256 : 8192;
    const float near = coarse ? 4096.0f : 1024.0f;
    int32_t n = 0;
    for (int32_t i = 0; i < count && n < max; ++i) {
        // The coarse values run from -32768 to 32512, the length of the grid, and the fine ones
        // from -131072 to 131040, well beyond it.
        const int32_t v = coarse ? 256 * (i - 128) : -131072 + 32 * i;
        const float gap = p[axis] - float(v);
        if (gap <= near && gap >= -near) values[n++] = v;
    }
    return n;
}

void zu_baseed_gridlabels(const zu_tbaseedcamera& cam)
{
    overlay_viewmatrix(cam);
    const int32_t grey = overlay_rgb(128, 128, 128);
    for (int32_t axis = 0; axis < 3; ++axis) {
        int32_t values[ZU_BASEED_MAXGRIDLABELS];
        const int32_t n = zu_baseed_gridlabelvalues(cam, axis, values, ZU_BASEED_MAXGRIDLABELS);
        for (int32_t i = 0; i < n; ++i) {
            char text[16] = {};
            zu_str_inttodec(text, values[i]);
            float at[3] = {0.0f, 0.0f, 0.0f};
            // The other two coordinates stay 0, which puts the label on the axis.
            at[axis] = float(values[i]);
            overlay_print3d(cam, at[0], at[1], at[2], text, grey);
        }
    }
    const int32_t blue = overlay_rgb(0, 64, 255);
    const int32_t white = overlay_rgb(255, 255, 255);
    static constexpr const char* kAxes[3] = {"X axis", "Y axis", "Z axis"};
    // The three axis lines are one small grid cell long, and their names stand at the far ends.
    for (int32_t axis = 0; axis < 3; ++axis) {
        float e[3] = {0.0f, 0.0f, 0.0f};
        e[axis] = 256.0f;
        overlay_line3d(cam, 0.0f, 0.0f, 0.0f, e[0], e[1], e[2], blue);
        overlay_print3d(cam, e[0], e[1], e[2], kAxes[axis], white);
    }
}

// Pass 0 draws the filled shapes and any other value the wire pass. The shapes are the same in
// both except for the lights' radius spheres, but some blocks set their shader only when filling.
void zu_baseed_overlay3d(zu_tbase* level, const zu_tbaseedcamera& cam, int32_t pass)
{
    if (!level) return;
    const bool edged = pass != 0;
    // Each block renews both the matrix and the renderer's camera, so it does not depend on which
    // blocks ran before it.
    auto begin = [&cam]() {
        overlay_viewmatrix(cam);
        zu_render_camera(cam.x, cam.y, cam.z, ptr_tbaseed.matrixa);
    };
    if (zu_baseed_option("baseeditor_displaycollision", 1)) {
        begin();
        for (int32_t i = 0; i < zu_base_getnbactor(level); ++i) {
            zu_tactor* actor = zu_base_getindexedactor(level, i);
            float p[3], s[3], radius = 0.0f;
            int32_t a[3];
            zu_actor_getfirstpos(actor, &p[0], &p[1], &p[2]);
            zu_actor_getboundingsize(actor, &s[0], &s[1], &s[2], &radius);
            zu_actor_getfirstang(actor, &a[0], &a[1], &a[2]);
            overlay_shader(64, 0, 0, 128);
            // One half size of 0.5 or more is enough for a box, so a flat one such as (0, 50, 0)
            // is still drawn as a box. The radius counts only when all three are smaller, and an
            // actor with neither gets no shape.
            if (s[0] >= 0.5f || s[1] >= 0.5f || s[2] >= 0.5f) overlay_box(p, s, a);
            else if (radius >= 0.5f) zu_baseed_sphere(p[0], p[1], p[2], radius);
        }
    }
    if (zu_baseed_option("baseeditor_displaypath", 1)) {
        begin();
        overlay_shader(64, 0, 255, 255);
        for (int32_t i = zu_base_getnbpath(level) - 1; i >= 0; --i) {
            zu_tpath* path = zu_base_getindexedpath(level, i);
            if (!path) continue;
            for (int32_t k = 0; k < zu_path_getnbkey(path); ++k) {
                float x, y, z;
                int32_t ax, ay, az;
                zu_path_getkey(path, k, &x, &y, &z, &ax, &ay, &az);
                zu_baseed_sphere(x, y, z, 10.0f);
            }
        }
    }
    if (zu_baseed_option("baseeditor_displaypathfind", 1)) {
        begin();
        // In the wire pass the colour is whatever was set last, so moving the blocks around also
        // changes the wires of the graphs.
        if (!edged) overlay_shader(64, 0, 255, 192);
        for (int32_t i = zu_base_getnbpathfind(level) - 1; i >= 0; --i) {
            zu_tpathfind* graph = zu_base_getindexedpathfind(level, i);
            if (!graph) continue;
            for (int32_t n = 0; n < zu_pathfind_getnbnode(graph); ++n) {
                float x, y, z;
                zu_pathfind_getnodepos(graph, n, &x, &y, &z);
                zu_baseed_sphere(x, y, z, zu_pathfind_getnoderadius(graph, n));
            }
        }
    }
    if (zu_baseed_option("baseeditor_displayeventbox", 1)) {
        begin();
        for (int32_t i = 0; i < zu_base_getnbeventbox(level); ++i) {
            zu_teventbox* box = zu_base_getindexedeventbox(level, i);
            float p[3], s[3];
            int32_t a[3];
            zu_eventbox_getfirstpos(box, &p[0], &p[1], &p[2]);
            zu_eventbox_getsize(box, &s[0], &s[1], &s[2]);
            zu_eventbox_getang(box, &a[0], &a[1], &a[2]);
            const int32_t type = zu_eventbox_gettype(box);
            if (type == 0) {
                // The wire pass keeps the shader set last for the boxes.
                if (!edged) overlay_eventboxshader(box);
                overlay_box(p, s, a);
            } else if (type == 1) {
                // Spheres set their shader in both passes, so in the wire pass the boxes that come
                // after one take over its colour. Types other than 0 and 1 draw nothing.
                overlay_eventboxshader(box);
                zu_baseed_sphere(p[0], p[1], p[2], zu_eventbox_getradius(box));
            }
        }
    }
    if (zu_baseed_option("baseeditor_displaylight", 1)) {
        begin();
        overlay_shader(64, 255, 255, 0);
        for (int32_t i = 0; i < zu_base_getnblight(level); ++i) {
            float x, y, z;
            zu_light_getpos(zu_base_getindexedlight(level, i), &x, &y, &z);
            zu_baseed_sphere(x, y, z, 10.0f);
        }
        // The radius spheres, fainter with alpha 16, belong to the wire pass only. They have a
        // loop of their own so that the shader changes once, after all the small markers are
        // drawn.
        if (edged) {
            overlay_shader(16, 255, 255, 0);
            for (int32_t i = 0; i < zu_base_getnblight(level); ++i) {
                zu_tlight* light = zu_base_getindexedlight(level, i);
                float x, y, z;
                zu_light_getpos(light, &x, &y, &z);
                zu_baseed_sphere(x, y, z, zu_light_getradius(light));
            }
        }
    }
    if (zu_baseed_option("baseeditor_displayshadow", 0)) {
        begin();
        overlay_shader(64, 0, 255, 255);
        for (int32_t i = 0; i < zu_base_getnbshadow(level); ++i) {
            float x, y, z;
            zu_base_getshadowpos(level, i, &x, &y, &z);
            zu_baseed_sphere(x, y, z, 10.0f);
        }
    }
}

namespace {

// Draws the edges of the faces turned towards the viewer from the 2D points held by the object.
// Nothing is projected here, so those points must already belong to the view being drawn. A null
// or hidden object is skipped.
void overlay_outline(zu_tobj3d* object, int32_t colour)
{
    if (!object || !zu_obj3d_isdisplay(object)) return;
    // The points count from the screen's origin and the line call from the corner of the clipping
    // area: with a left edge of 100, a point at x = 150 is drawn at 50.
    const float left = float(zu_eng3d_getclippingxmin());
    const float top = float(zu_eng3d_getclippingymin());
    for (int32_t f = 0; f < zu_obj3d_getnbface(object); ++f) {
        const int32_t n = zu_obj3d_getnbpointface(object, f);
        if (n < 3) continue;
        float q[3][2];
        for (int32_t c = 0; c < 3; ++c) {
            float z = 0.0f;
            zu_obj3d_getpointdst2d(object, zu_obj3d_getpointfaceindex(object, f, c), &q[c][0], &q[c][1], &z);
        }
        // The cross product of the first three corners tells which way the face turns on screen.
        // (0, 0), (10, 0), (0, 10) gives 100 and is skipped; with the last two exchanged it gives
        // -100 and is drawn. A face seen edge-on gives 0 and is kept.
        const float turn = (q[1][0] - q[0][0]) * (q[2][1] - q[0][1]) - (q[2][0] - q[0][0]) * (q[1][1] - q[0][1]);
        if (turn > 0.0f) continue;
        for (int32_t c = 0; c < n; ++c) {
            float x1, y1, x2, y2, z;
            zu_obj3d_getpointdst2d(object, zu_obj3d_getpointfaceindex(object, f, c), &x1, &y1, &z);
            // The remainder leads the last corner back to the first and closes the outline.
            zu_obj3d_getpointdst2d(object, zu_obj3d_getpointfaceindex(object, f, (c + 1) % n), &x2, &y2, &z);
            zu_render_fastline2d(x1 - left, y1 - top, x2 - left, y2 - top, colour);
        }
    }
}

}  // namespace

void zu_baseed_selectionoutline()
{
    const zu_tbaseed& e = ptr_tbaseed;
    if (!e.scn3d) return;
    if (e.scn3dselection) {
        const int32_t colour = overlay_rgb(127, 0, 64);
        for (int32_t i = 0; i < zu_xarray_getnbcell(e.scn3dselection); ++i) {
            const int32_t* cell = static_cast<const int32_t*>(zu_xarray_getcell(e.scn3dselection, i, 0));
            if (cell) overlay_outline(zu_scn3d_getindexedobj3d(e.scn3d, *cell), colour);
        }
    }
    // The current object comes last so that its brighter outline covers the darker one it also has
    // when it is part of the selection.
    overlay_outline(zu_scn3d_getindexedobj3d(e.scn3d, e.scn3dcurrent), overlay_rgb(255, 0, 128));
}

void zu_baseed_overlay2d(zu_tbase* level, const zu_tbaseedcamera& cam)
{
    if (!level) return;
    const int32_t white = overlay_rgb(255, 255, 255);
    if (zu_baseed_option("baseeditor_displaycollision", 1)) {
        overlay_viewmatrix(cam);
        const int32_t orange = overlay_rgb(255, 128, 0);
        const int32_t red = overlay_rgb(255, 0, 0);
        for (int32_t i = 0; i < zu_base_getnbactor(level); ++i) {
            zu_tactor* actor = zu_base_getindexedactor(level, i);
            zu_tmodel* model = zu_actor_getmodel(actor);
            // An actor without a model has no cylinder to show, and its name is left out as well.
            if (!model) continue;
            float px, py, pz, h = 0.0f, r = 0.0f;
            zu_actor_getfirstpos(actor, &px, &py, &pz);
            zu_model_getcolcylinder(model, &h, &r);
            // Up is towards smaller y. With py = 0 and h = 90 the cylinder spans 0 to -90, or 90
            // to -90 when it is mirrored.
            const float low = zu_model_getflagmirrorcolcylinder(model) ? py + h : py;
            const float high = py - h;
            if (zu_tautomat* automat = zu_actor_getptrautomat(actor)) {
                const float cs = zu_automat_getcolsphere(automat);
                const float cp = zu_automat_getcolposition(automat);
                // Without a sphere radius of its own, the automat is shown by one circle with the
                // cylinder's radius.
                if (cs <= 0.0f) {
                    overlay_circle3d(cam, px, py + cp, pz, r, orange);
                } else {
                    // The upper sphere touches the top of the cylinder. It is drawn only if its
                    // centre is above the top of the lower sphere: with cs = 20 and cp = -20, h =
                    // 90 gives 40 < 70 and draws both, while h = 50 gives 40 < 30 and leaves only
                    // the lower one.
                    if (cs - cp < h - cs) overlay_circle3d(cam, px, py - h + cs, pz, cs, orange);
                    overlay_circle3d(cam, px, py + cp, pz, cs, orange);
                }
            }
            // Eight points lie an eighth of a turn, 1024 units, apart; the ninth repeats the first
            // so that k + 1 below closes the rings.
            float qx[9], qz[9];
            for (int32_t k = 0; k < 8; ++k) {
                qx[k] = px + r * zu_math_getfcos(1024 * k);
                qz[k] = pz + r * zu_math_getfsin(1024 * k);
            }
            qx[8] = qx[0];
            qz[8] = qz[0];
            for (int32_t k = 0; k < 8; ++k) {
                overlay_line3d(cam, qx[k], low, qz[k], qx[k], high, qz[k], red);
                overlay_line3d(cam, qx[k], low, qz[k], qx[k + 1], low, qz[k + 1], red);
                overlay_line3d(cam, qx[k], high, qz[k], qx[k + 1], high, qz[k + 1], red);
            }
            const char* name = zu_actor_getname(actor);
            const char* modelname = zu_actor_getmodelname(level, actor);
            const std::string label = std::string(name ? name : "") + "(" + (modelname ? modelname : "") + ")";
            overlay_print3d(cam, px, py, pz, label.c_str(), white);
        }
    }
    if (zu_baseed_option("baseeditor_displaypath", 1)) {
        overlay_viewmatrix(cam);
        const int32_t cyan = overlay_rgb(0, 255, 255);
        for (int32_t i = zu_base_getnbpath(level) - 1; i >= 0; --i) {
            zu_tpath* path = zu_base_getindexedpath(level, i);
            if (!path) continue;
            const int32_t n = zu_path_getnbkey(path);
            auto key = [path](int32_t k, float* x, float* y, float* z) {
                int32_t ax, ay, az;
                zu_path_getkey(path, k, x, y, z, &ax, &ay, &az);
            };
            // The path stays open, with no line from the last key to the first, and one with fewer
            // than two keys draws no line.
            for (int32_t k = 0; k + 1 < n; ++k) {
                float x1, y1, z1, x2, y2, z2;
                key(k, &x1, &y1, &z1);
                key(k + 1, &x2, &y2, &z2);
                overlay_line3d(cam, x1, y1, z1, x2, y2, z2, cyan);
            }
            const char* pathname = zu_path_getname(path);
            for (int32_t k = 0; k < n; ++k) {
                float x, y, z;
                key(k, &x, &y, &z);
                overlay_print3d(cam, x, y, z, zu_baseed_pathkeylabel(k, n, pathname).c_str(), white);
            }
        }
    }
    if (zu_baseed_option("baseeditor_displaypathfind", 1)) {
        overlay_viewmatrix(cam);
        const int32_t colour = overlay_rgb(0, 255, 128);
        // Quarter turns both ways around two axes, 2048 units being a quarter of the full 8192.
        static constexpr int32_t kCone[4][3] = {{0, 2048, 0}, {0, -2048, 0}, {2048, 0, 0}, {-2048, 0, 0}};
        for (int32_t i = zu_base_getnbpathfind(level) - 1; i >= 0; --i) {
            zu_tpathfind* graph = zu_base_getindexedpathfind(level, i);
            if (!graph) continue;
            const int32_t nodes = zu_pathfind_getnbnode(graph);
            for (int32_t n = 0; n < nodes; ++n) {
                float p[3];
                zu_pathfind_getnodepos(graph, n, &p[0], &p[1], &p[2]);
                for (int32_t k = 0; k < zu_pathfind_getnodenblink(graph, n); ++k) {
                    const int32_t to = zu_pathfind_getnodelink(graph, n, k);
                    // A link to a node outside the graph is skipped before its position is asked
                    // for.
                    if (to < 0 || to >= nodes) continue;
                    const float rl = zu_pathfind_getnodelinkradius(graph, n, k);
                    float q[3];
                    zu_pathfind_getnodepos(graph, to, &q[0], &q[1], &q[2]);
                    float d[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
                    const float length = zu_driver_sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
                    // Two nodes at the same place would divide by zero; their direction stays zero
                    // and the four lines shrink to a point.
                    if (length != 0.0f)
                        for (float& c : d) c /= length;
                    for (const auto& a : kCone) {
                        // The turned direction goes through matrixb because matrixa still holds
                        // the view that overlay_line3d needs a few lines below.
                        zu_math_angletomatrixyzx(ptr_tbaseed.matrixb, a[0], a[1], a[2]);
                        float o[3];
                        zu_math_matrixtransform3d(ptr_tbaseed.matrixb, d[0] * rl, d[1] * rl, d[2] * rl, &o[0], &o[1],
                                                  &o[2]);
                        // The four lines start at a distance rl from the node and meet in the
                        // linked node, so the narrow end shows which way the link leads.
                        overlay_line3d(cam, p[0] + o[0], p[1] + o[1], p[2] + o[2], q[0], q[1], q[2], colour);
                    }
                }
            }
            // The names have a second loop so that they are written over the lines of this graph's
            // links.
            for (int32_t n = 0; n < nodes; ++n) {
                float x, y, z;
                zu_pathfind_getnodepos(graph, n, &x, &y, &z);
                overlay_print3d(cam, x, y, z, zu_pathfind_getnodename(graph, n), white);
            }
        }
    }
    if (zu_baseed_option("baseeditor_displayeventbox", 1)) {
        overlay_viewmatrix(cam);
        for (int32_t i = 0; i < zu_base_getnbeventbox(level); ++i) {
            zu_teventbox* box = zu_base_getindexedeventbox(level, i);
            float x, y, z;
            zu_eventbox_getfirstpos(box, &x, &y, &z);
            const int32_t colour =
                zu_eventbox_getcollisionid(box) == 0 ? overlay_rgb(0, 255, 0) : overlay_rgb(255, 64, 0);
            overlay_point3d(cam, x, y, z, colour);
            overlay_print3d(cam, x, y, z, zu_eventbox_getname(box), white);
        }
    }
    if (zu_baseed_option("baseeditor_displaylight", 1)) {
        overlay_viewmatrix(cam);
        const int32_t yellow = overlay_rgb(255, 255, 0);
        for (int32_t i = 0; i < zu_base_getnblight(level); ++i) {
            zu_tlight* light = zu_base_getindexedlight(level, i);
            float x, y, z;
            zu_light_getpos(light, &x, &y, &z);
            overlay_point3d(cam, x, y, z, yellow);
            overlay_print3d(cam, x, y, z, zu_light_getname(light), white);
        }
        const int32_t cyan = overlay_rgb(0, 255, 255);
        for (int32_t i = 0; i < zu_base_getnbshadow(level); ++i) {
            float x, y, z;
            zu_base_getshadowpos(level, i, &x, &y, &z);
            overlay_point3d(cam, x, y, z, cyan);
            // Both buffers start out empty, so the label below is built from terminated strings.
            char sector[ZU_BASEED_TEXTSIZE] = {}, object[ZU_BASEED_TEXTSIZE] = {};
            zu_base_getshadowname(level, i, sector, object);
            const std::string label = std::string(sector) + ":" + object;
            overlay_print3d(cam, x, y, z, label.c_str(), white);
        }
    }
}

// Marks the cursor in the coordinates of the clipping area: at its centre for cursorvalid 0, at
// the projected 3D cursor for 1, and not at all for any other value.
void zu_baseed_cursormarker(const zu_tbaseedcamera& cam)
{
    const zu_tbaseed& e = ptr_tbaseed;
    const float halfw = float(zu_eng3d_getclippingxmax() - zu_eng3d_getclippingxmin()) * 0.5f;
    const float halfh = float(zu_eng3d_getclippingymax() - zu_eng3d_getclippingymin()) * 0.5f;
    float cx = 0.0f, cy = 0.0f;
    if (e.cursorvalid == 0) {
        cx = halfw;
        cy = halfh;
    } else if (e.cursorvalid == 1) {
        overlay_viewmatrix(cam);
        float ox = 0.0f, oy = 0.0f, depth = 0.0f, w = 0.0f;
        // The camera's position is taken off first because matrixa only turns. The result is
        // measured from the middle of the view, hence the half sizes added below.
        zu_math_matrixtransform2d(e.matrixa, e.cursorx - cam.x, e.cursory - cam.y, e.cursorz - cam.z, &ox, &oy, &depth,
                                  &w);
        // A cursor behind the camera or closer than depth 1 has no usable place on screen.
        if (depth < 1.0f) return;
        cx = ox + halfw;
        cy = oy + halfh;
    } else {
        return;
    }
    const int32_t green = overlay_rgb(0, 255, 0);
    const int32_t white = overlay_rgb(255, 255, 255);
    const int32_t red = overlay_rgb(255, 0, 0);
    // The green rings of 9 and 11 frame the white one of 10 so that it stands out on light and
    // dark backgrounds. The red arms run from 7 to 13, crossing the rings and leaving the middle
    // free around the point.
    zu_render_fastsphere2d(cx, cy, 9.0f, green);
    zu_render_fastsphere2d(cx, cy, 11.0f, green);
    zu_render_fastsphere2d(cx, cy, 10.0f, white);
    zu_render_fastpoint2d(cx, cy, white);
    zu_render_fastline2d(cx - 7.0f, cy, cx - 13.0f, cy, red);
    zu_render_fastline2d(cx + 7.0f, cy, cx + 13.0f, cy, red);
    zu_render_fastline2d(cx, cy - 7.0f, cx, cy - 13.0f, red);
    zu_render_fastline2d(cx, cy + 7.0f, cx, cy + 13.0f, red);
}
