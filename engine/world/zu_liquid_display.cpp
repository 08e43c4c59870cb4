// Liquid surfaces: the two-layer display (see zu_liquid.h).
#include "zu_base.h"
#include "zu_eng3d.h"
#include "zu_liquid.h"
#include "zu_math.h"
#include "zu_numeric.h"
#include "zu_render.h"
#include "zu_sys.h"
#include "zu_world3d.h"

namespace {

// True when the renderer refuses the material index (and has said so).
bool liquid_display_refused(int32_t material)
{
    return material < 0 || (ptr_teng3d.nbmaterial != 0 && material >= ptr_teng3d.nbmaterial);
}

// The world places of the grid's columns and rows.
float column(const zu_tliquid* l, int32_t a)
{
    return l->pos[0] + float(2 * (a - l->subdiv[0]) - 1) * l->size[0];
}
float liquid_display_row(const zu_tliquid* l, int32_t b)
{
    return l->pos[2] + float(2 * (b - l->subdiv[1]) - 1) * l->size[1];
}

// The reflection coordinates of every point, quad by quad in row order: the
// triangle P, Q, R gives P, Q and R theirs, the triangle P, Q, S gives S its
// own; a point shared by several quads keeps the last written.
void reflections(zu_tliquid* l, zu_tliquidpoint* point, float ex, float ey, float ez)
{
    const int32_t width = 2 * l->subdiv[0] + 1;
    const float y0 = l->pos[1], wave = l->wavesize;
    for (int32_t b = 0; b < 2 * l->subdiv[1]; ++b) {
        const float z0 = liquid_display_row(l, b), z1 = liquid_display_row(l, b + 1);
        for (int32_t a = 0; a < 2 * l->subdiv[0]; ++a) {
            const float x0 = column(l, a), x1 = column(l, a + 1);
            zu_tliquidpoint& p = point[b * width + a];
            zu_tliquidpoint& q = point[b * width + a + 1];
            zu_tliquidpoint& r = point[(b + 1) * width + a + 1];
            zu_tliquidpoint& s = point[(b + 1) * width + a];
            const float py = y0 + p.height * wave, qy = y0 + q.height * wave;
            const float ry = y0 + r.height * wave, sy = y0 + s.height * wave;
            zu_math_facerefmap(&p.refu, &p.refv, &q.refu, &q.refv, &r.refu, &r.refv, ex, ey, ez, x0, py, z0, x1, qy,
                               z0, x1, ry, z1);
            float u0, v0, u1, v1;
            zu_math_facerefmap(&u0, &v0, &u1, &v1, &s.refu, &s.refv, ex, ey, ez, x0, py, z0, x1, qy, z0, x0, sy, z1);
        }
    }
}

// One corner: its vertex with the brightness of its height, the diffuse
// coordinates scrolled and wobbled, then its reflection coordinates.
inline void corner(const zu_tliquid* l, const zu_tliquidpoint& p, float x, float z, int32_t phase, float scrollu,
                   float scrollv)
{
    float light = 128.0f - 256.0f * p.height;
    light = light < 0.0f ? 0.0f : (light > 255.0f ? 255.0f : light);
    zu_render_vertex(x, l->pos[1] + p.height * l->wavesize, z, light, light, light);
    const float u = (x - l->pos[0]) * 0.25f, v = (z - l->pos[2]) * 0.25f;
    const int32_t ax = zu_wrapmul(zu_ftoi(u), 16), az = zu_wrapmul(zu_ftoi(v), 16);
    const int32_t wobble = zu_wrapadd(zu_wrapadd(phase, ax), az);
    zu_render_mapchannel(scrollu + u + l->size[0] * zu_math_getfcos(ax) * zu_math_getfcos(wobble) * 0.25f,
                         scrollv + v + l->size[1] * zu_math_getfcos(az) * zu_math_getfsin(wobble) * 0.25f);
    zu_render_mapchannel(p.refu, p.refv);
}

}  // namespace

void zu_liquid_display(zu_tliquid* liquid, zu_tbase* level)
{
    if (!liquid || !level || !(liquid->flags & ZU_LIQUID_VISIBLE)) return;
    zu_tliquidpoint* point = zu_liquid_getpoints(liquid);
    const int32_t sx = liquid->subdiv[0], sz = liquid->subdiv[1];
    if (!point || sx <= 0 || sz <= 0) return;

    float ex = 0.0f, ey = 0.0f, ez = 0.0f;
    zu_base_getcamerapos(level, &ex, &ey, &ez);
    zu_render_camera(ex, ey, ez, zu_world3d_getmatrix(zu_base_getworld3d(level)));
    const int32_t* d = liquid->diffusecolor;
    const int32_t* s = liquid->specularcolor;
    zu_render_shader(0, liquid->diffusematerial, d[0], d[1], d[2], d[3], ZU_RENDER_GOURMAPTRANS);
    zu_render_shader(1, liquid->specularmaterial, 255, s[1], s[2], s[3], ZU_RENDER_GOURMAPADD);
    const bool draw =
        !liquid_display_refused(liquid->diffusematerial) && !liquid_display_refused(liquid->specularmaterial);

    reflections(liquid, point, ex, ey, ez);
    liquid->wavephase = zu_wrapadd(liquid->wavephase, zu_wrapmul(2, zu_sys_gettimer())) & 0x7FFFFFFF;
    if (!draw) return;

    const int32_t width = 2 * sx + 1, phase = liquid->wavephase;
    const float scrollu = float(liquid->scrolloffset[0] >> 8), scrollv = float(liquid->scrolloffset[1] >> 8);
    for (int32_t b = 0; b < 2 * sz; ++b) {
        const float z0 = liquid_display_row(liquid, b), z1 = liquid_display_row(liquid, b + 1);
        const zu_tliquidpoint* top = point + b * width;
        const zu_tliquidpoint* bottom = top + width;
        for (int32_t a = 0; a < 2 * sx; ++a) {
            const float x0 = column(liquid, a), x1 = column(liquid, a + 1);
            zu_render_begin(ZU_RENDER_WORLD);
            corner(liquid, top[a], x0, z0, phase, scrollu, scrollv);
            corner(liquid, top[a + 1], x1, z0, phase, scrollu, scrollv);
            corner(liquid, bottom[a + 1], x1, z1, phase, scrollu, scrollv);
            corner(liquid, bottom[a], x0, z1, phase, scrollu, scrollv);
            zu_render_end();
        }
    }
}
