// Box and sphere builders (see zu_scn3d_primitive.h).
#include "zu_scn3d_primitive.h"

#include "zu_math.h"
#include "zu_numeric.h"
#include "zu_obj3d_project.h"
#include "zu_obj3d_weld.h"
#include "zu_render.h"
#include "zu_scn3d_check.h"
#include "zu_scn3d_material.h"
#include "zu_scn3d_objlist.h"

namespace {

// Builds box and sphere meshes at the end of a scene's object list. Both builders append a new
// object, describe each polygon to the immediate renderer, have it inserted as a face of that
// object, and finish with texture mapping, a material purge and a scene check. The new object is
// addressed as nbobj3d - 1 throughout, so nothing may append another object between the start and
// the finish.
struct Scn3dPrimitiveCorner {
    float x, y, z, u, v;
};

struct Style {
    int32_t material, render, alpha, red, green, blue;
};

// Appends the scene's last object; false when it could not be made.
bool scn3d_primitive_start(zu_tscn3d* s, const char* name, float x, float y, float z, const Style& st)
{
    const int32_t before = s->nbobj3d;
    zu_scn3d_insertobj3d(s, name, x, y, z);
    // Success is judged by the object count: exactly one more object means that index nbobj3d - 1
    // belongs to the caller.
    if (s->nbobj3d != before + 1) return false;
    zu_render_shader(0, st.material, st.alpha, st.red, st.green, st.blue, st.render);
    return true;
}

void face(zu_tscn3d* s, const Style& st, const Scn3dPrimitiveCorner* c, int32_t n)
{
    // The insertion below takes its corners from the polygon recorded here, so the vertices must
    // be issued first, each followed by its texture coordinates.
    zu_render_begin(1);
    for (int32_t i = 0; i < n; ++i) {
        zu_render_vertex(c[i].x, c[i].y, c[i].z, 255.0f, 255.0f, 255.0f);
        zu_render_mapchannel(c[i].u, c[i].v);
    }
    zu_render_abort();
    zu_scn3d_insertobj3dsimpleface(s, s->nbobj3d - 1, 3, 1, st.material, st.alpha, st.red, st.green, st.blue,
                                   st.render, 0);
}

void scn3d_primitive_finish(zu_tscn3d* s)
{
    zu_scn3d_purgematerial3d(s);
    zu_scn3d_check(s);
}

// The sphere's point on meridian a and ring b, with its texture coordinates.
Scn3dPrimitiveCorner spherepoint(int32_t a, int32_t b, int32_t n, float radius)
{
    // A full turn is 8192 table steps. With n = 4, meridian 1 gives 2048, and meridian -1 gives
    // -2048, which the mask turns into 6144, the same entry as meridian 3. Rings span half a turn:
    // ring 0 is the +y pole and ring n the -y pole.
    const int32_t A = zu_ftoi(8192.0f * static_cast<float>(a) / static_cast<float>(n)) & 8191;
    const int32_t B = zu_ftoi(4096.0f * static_cast<float>(b) / static_cast<float>(n)) & 8191;
    const float ca = zu_math_fcos[A], sa = zu_math_fsin[A], cb = zu_math_fcos[B], sb = zu_math_fsin[B];
    return {radius * (ca * sb), radius * cb, radius * (sa * sb), 256.0f * ca * sb, 256.0f * sa * sb};
}

}  // namespace

void zu_scn3d_createbox(zu_tscn3d* s, const char* name, int32_t material, int32_t render, int32_t alpha,
                        int32_t red, int32_t green, int32_t blue, float x, float y, float z, float sx, float sy,
                        float sz)
{
    if (!s) return;
    const Style st{material, render, alpha, red, green, blue};
    if (!scn3d_primitive_start(s, name, x, y, z, st)) return;
    const float X = sx, Y = sy, Z = sz;
    // With positive sizes the corner order makes (p1 - p0) x (p2 - p1) point out of the box on all
    // six quads. Changing the order of a row would turn that face inward.
    const float quads[6][4][3] = {
        {{X, Y, Z}, {-X, Y, Z}, {-X, -Y, Z}, {X, -Y, Z}},          // front
        {{X, Y, -Z}, {X, -Y, -Z}, {-X, -Y, -Z}, {-X, Y, -Z}},      // back
        {{X, Y, Z}, {X, Y, -Z}, {-X, Y, -Z}, {-X, Y, Z}},          // top
        {{X, -Y, Z}, {-X, -Y, Z}, {-X, -Y, -Z}, {X, -Y, -Z}},      // bottom
        {{X, Y, Z}, {X, -Y, Z}, {X, -Y, -Z}, {X, Y, -Z}},          // right
        {{-X, Y, Z}, {-X, Y, -Z}, {-X, -Y, -Z}, {-X, -Y, Z}},      // left
    };
    const float uv[4][2] = {{0, 0}, {255, 0}, {255, 255}, {0, 255}};
    for (const auto& q : quads) {
        Scn3dPrimitiveCorner c[4];
        for (int32_t i = 0; i < 4; ++i) c[i] = {q[i][0], q[i][1], q[i][2], uv[i][0], uv[i][1]};
        face(s, st, c, 4);
    }
    zu_tobj3d* o = &s->obj3d[s->nbobj3d - 1];
    zu_obj3d_weld(o);
    zu_obj3d_facemap(o, -1);
    scn3d_primitive_finish(s);
}

void zu_scn3d_createsphere(zu_tscn3d* s, const char* name, int32_t segments, int32_t material, int32_t render,
                           int32_t alpha, int32_t red, int32_t green, int32_t blue, float x, float y, float z,
                           float radius)
{
    if (!s) return;
    const Style st{material, render, alpha, red, green, blue};
    if (!scn3d_primitive_start(s, name, x, y, z, st)) return;
    const int32_t n = segments < 3 ? 3 : segments;
    for (int32_t i = 1; i < n; ++i)
        for (int32_t j = 0; j < n; ++j) {
            const Scn3dPrimitiveCorner c[4] = {spherepoint(j, i, n, radius), spherepoint(j - 1, i, n, radius),
                                 spherepoint(j - 1, i - 1, n, radius), spherepoint(j, i - 1, n, radius)};
            // On the first band, ring i - 1 is the pole, where corners 2 and 3 coincide, so the
            // fourth is dropped and a triangle is made.
            face(s, st, c, i >= 2 ? 4 : 3);
        }
    for (int32_t k = 0; k < n; ++k) {
        // The closing cap steps from k to k + 1, the reverse of the bands, because its tip lies
        // below the ring; this keeps its normals outward too.
        const Scn3dPrimitiveCorner c[3] = {spherepoint(k, n - 1, n, radius), spherepoint(k + 1, n - 1, n, radius),
                             spherepoint(k + 1, n, n, radius)};
        face(s, st, c, 3);
    }
    zu_obj3d_spheremap(&s->obj3d[s->nbobj3d - 1], -1);
    scn3d_primitive_finish(s);
}
