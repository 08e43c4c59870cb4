// Particle manage and display (see zu_particle.h).
//
// Decisions of this module:
// - Nothing happens while no pool is installed.
// - A render mode outside 0-25 has no 2D draw mode: such a particle is not
//   drawn in 2D. The 3D shader ignores such a mode (the channel would keep
//   the previous square's shader), so the square is not drawn either.
// - Ages and gravity times add in wrap-around arithmetic.
#include "zu_base.h"
#include "zu_bitmap.h"
#include "zu_math.h"
#include "zu_model.h"
#include "zu_numeric.h"
#include "zu_particle.h"
#include "zu_render.h"
#include "zu_screen.h"
#include "zu_skin.h"
#include "zu_sys.h"
#include "zu_world3d.h"
#include "zu_world3d_test.h"
#include "zu_xarray.h"

namespace {
constexpr const char* kParticleDisplaySource = "zu_particle";

// 2D draw mode of each render mode.
constexpr int8_t kDrawMode[ZU_PARTICLE_NBRENDER] = {0, 0, 0, 10, 2, 4, 6, 1, 11, 3, 5, 7, 0,
                                                     10, 2, 4, 6, 8, 10, 1, 11, 3, 5, 7, 9, 11};

float clamp255(float v) { return v < 0.0f ? 0.0f : v > 255.0f ? 255.0f : v; }

// The z window of the level-less calls: true when it leaves the particle out.
bool outsidewindow(const zu_tglobalparticle* g, const zu_tparticle* p)
{
    if (!(g->znear > 1.0f || g->zfar > 1.0f)) return false;
    return p->position[2] < g->znear || p->position[2] > g->zfar;
}

// A fade-in fraction grows while below 1.0 (it may pass 1.0 for one step),
// then stays at exactly 1.0 with its rate cleared.
void fadein(float* fraction, float* rate, float t)
{
    if (*fraction < 1.0f) {
        *fraction += *rate * t;
    } else {
        *fraction = 1.0f;
        *rate = 0.0f;
    }
}

// One step of dt ms; false when the particle's life is over.
bool step(zu_tparticle* p, int32_t dt, const int32_t* cameraang)
{
    const float t = float(dt);
    p->position[0] += p->vector[0] * t;
    p->position[2] += p->vector[2] * t;
    if (p->flags & ZU_PARTICLE_GRAVITY) {
        const float g = float(p->gravitytime);
        p->position[1] = p->starty + g * (p->gravityfactor * g - p->gravityspeed) + p->vector[1] * float(p->count);
        p->gravitytime = zu_wrapadd(p->gravitytime, dt);
    } else {
        p->position[1] += p->vector[1] * t;
    }
    if (p->flags & ZU_PARTICLE_RANDOMVECTOR) {
        const float k = p->maxspeed * t / 2550.0f;
        for (float& c : p->position) c += k * float((zu_sys_getrandom() & 0x1FF) - 256);
    }
    for (int32_t i = 0; i < 3; ++i) {
        if (cameraang && (p->flags & (ZU_PARTICLE_LOCKANGX << i)))
            p->angle[i] = float(cameraang[i]);
        else
            p->angle[i] = float(zu_ftoi(p->angle[i] + p->rotation[i] * t) & 0x1FFF);
    }
    for (int32_t i = 0; i < 4; ++i) p->color[i] = clamp255(p->color[i] + p->colorrate[i] * t);
    fadein(&p->colorfade, &p->colorfaderate, t);
    fadein(&p->alphafade, &p->alphafaderate, t);
    p->scale = clamp255(p->scale + p->scalerate * t);
    if ((p->flags & ZU_PARTICLE_COLLISION) && p->position[1] > p->ground) {
        p->position[1] = p->ground;
        p->starty = p->ground;
        p->gravitytime = 0;
        p->gravityspeed = (p->gravityspeed < 0.0f ? -p->gravityspeed : p->gravityspeed) / 1.2f;
        p->vector[0] /= 1.2f;
        p->vector[2] /= 1.2f;
    }
    p->count = zu_wrapadd(p->count, dt);
    return !(p->lifecount != 0 && p->count > p->lifecount);
}

// A textured square facing the particle's angles.
void square(const zu_tparticle* p, zu_tmatrix* work)
{
    if (p->render < 0 || p->render >= ZU_PARTICLE_NBRENDER) return;
    const float red = p->color[1] * p->colorfade, green = p->color[2] * p->colorfade,
                blue = p->color[3] * p->colorfade;
    zu_math_angletomatrixzxy(work, zu_ftoi(p->angle[0]), zu_ftoi(p->angle[1]), zu_ftoi(p->angle[2]));
    zu_render_shader(0, p->material, zu_ftoi(p->color[0] * p->alphafade), p->globalcolor[0], p->globalcolor[1],
                     p->globalcolor[2], p->render);
    const float half = p->size * p->scale / 510.0f;
    const float corner[4][2] = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
    const float map[4][2] = {{p->mapu, p->mapv},
                             {p->mapu + p->sizemap, p->mapv},
                             {p->mapu + p->sizemap, p->mapv + p->sizemap},
                             {p->mapu, p->mapv + p->sizemap}};
    zu_render_begin(1);
    for (int32_t i = 0; i < 4; ++i) {
        float x, y, z;
        zu_math_matrixtransform3d(work, corner[i][0], corner[i][1], 0.0f, &x, &y, &z);
        zu_render_vertex(p->position[0] + x, p->position[1] + y, p->position[2] + z, red, green, blue);
        zu_render_mapchannel(map[i][0], map[i][1]);
    }
    zu_render_end();
}

// A model particle: skipped for a custom skin or a sector not drawn this frame.
void model(const zu_tparticle* p, zu_tbase* level, zu_tworld3d* world)
{
    if (p->model->customskin || !zu_world3d_issectorrendered(world, p->sector)) return;
    zu_skin_process(p->model->skin, level, 0, p->position[0], p->position[1], p->position[2], zu_ftoi(p->angle[0]),
                    zu_ftoi(p->angle[1]), zu_ftoi(p->angle[2]), nullptr, nullptr, 0, nullptr, 0, 0, 0.0f, 2);
}

void display3d(zu_tglobalparticle* g, zu_tbase* level)
{
    zu_tworld3d* world = zu_base_getworld3d(level);
    float cx = 0.0f, cy = 0.0f, cz = 0.0f;
    zu_base_getcamerapos(level, &cx, &cy, &cz);
    zu_render_camera(cx, cy, cz, zu_world3d_getmatrix(world));
    for (void* cell = zu_xarray_getcellfirst(g->pool, 0); cell;) {
        auto* p = static_cast<zu_tparticle*>(cell);
        cell = zu_xarray_getnextcell(g->pool, cell);
        if (p->model)
            model(p, level, world);
        else
            square(p, g->matrix1);
    }
}

void display2d(zu_tglobalparticle* g)
{
    for (void* cell = zu_xarray_getcellfirst(g->pool, 0); cell;) {
        auto* p = static_cast<zu_tparticle*>(cell);
        cell = zu_xarray_getnextcell(g->pool, cell);
        if (outsidewindow(g, p) || !p->bitmap) continue;
        const int32_t mode = zu_particle_getdrawmode(p->render);
        if (mode < 0) continue;
        const float side = p->size * p->scale;
        const int32_t left = zu_ftoi(p->position[0] - side / 2.0f), top = zu_ftoi(p->position[1] - side / 2.0f);
        const int32_t extent = zu_ftoi(side);
        auto tint = [&](int32_t c) {
            return zu_sar(zu_ftoi(float(p->globalcolor[c]) * p->color[c + 1] * p->colorfade), 8);
        };
        zu_screen_drawbitmaprotozoom(left, top, extent, extent, 0, 0, p->bitmap->sizex, p->bitmap->sizey,
                                     zu_ftoi(p->angle[2]), p->bitmap, mode, zu_ftoi(p->color[0] * p->alphafade),
                                     tint(0), tint(1), tint(2));
    }
}
}  // namespace

void zu_particle_manage(zu_tbase* level)
{
    zu_tglobalparticle* g = zu_particle_getglobal();
    if (!g->pool) return;
    const int32_t dt = zu_sys_gettimer();
    int32_t camera[3] = {0, 0, 0};
    if (level) zu_base_getcameraang(level, &camera[0], &camera[1], &camera[2]);
    for (void* cell = zu_xarray_getcellfirst(g->pool, 0); cell;) {
        auto* p = static_cast<zu_tparticle*>(cell);
        cell = zu_xarray_getnextcell(g->pool, cell);
        if (!level && outsidewindow(g, p)) continue;
        if (!step(p, dt, level ? camera : nullptr))
            zu_xarray_deletecurrentcelldebug(g->pool, p, kParticleDisplaySource, __LINE__);
    }
}

void zu_particle_display(zu_tbase* level)
{
    zu_tglobalparticle* g = zu_particle_getglobal();
    if (!g->pool) return;
    if (level)
        display3d(g, level);
    else
        display2d(g);
}

int32_t zu_particle_getdrawmode(int32_t render)
{
    return render >= 0 && render < ZU_PARTICLE_NBRENDER ? kDrawMode[render] : -1;
}
