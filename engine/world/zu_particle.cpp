// The particle pool and the launch (see zu_particle.h).
#include "zu_particle.h"

#include "zu_xarray.h"

namespace {
constexpr const char* kSource = "zu_particle";

zu_tglobalparticle g_global{};
std::vector<zu_tparticlestandincall> g_calls;
}  // namespace

zu_tglobalparticle* zu_particle_getglobal() { return &g_global; }

zu_txarray* zu_particle_install()
{
    g_calls.push_back({zu_tparticlestandincall::INSTALL, nullptr});
    if (!g_global.pool) g_global.pool = zu_xarray_newfreelistdebug(sizeof(zu_tparticle), kSource, __LINE__);
    return g_global.pool;
}

void zu_particle_uninstall()
{
    g_calls.push_back({zu_tparticlestandincall::UNINSTALL, nullptr});
    if (g_global.pool) zu_xarray_freedebug(g_global.pool, kSource, __LINE__);
    g_global.pool = nullptr;
}

zu_txarray* zu_particle_getpool() { return g_global.pool; }

void zu_particle_setdefaultparam() {}
void zu_particle_setflag(int32_t, int32_t, float) {}
void zu_particle_setinstance(zu_tmodel*, int32_t, zu_tbitmap*, int32_t, float, float, float, float) {}
void zu_particle_setpos(int32_t, float, float, float) {}
void zu_particle_setang(float, float, float) {}
void zu_particle_setemitersize(float, float, float) {}
void zu_particle_setvector(float, float, float) {}
void zu_particle_setrotation(float, float, float) {}
void zu_particle_setglobalcolor(int32_t, int32_t, int32_t) {}
void zu_particle_setstartcolor(int32_t, int32_t) {}
void zu_particle_setcolor(float, float, float, float, float, float, float, float) {}
void zu_particle_setscale(float, float) {}
void zu_particle_setgravity(float, float, float) {}
int32_t zu_particle_launch(zu_tbase*, int32_t) { return -1; }
void zu_particle_delete(zu_tparticle*) {}
void zu_particle_deleteall() {}
void zu_particle_setzlimit(float, float) {}
void zu_particle_getzlimit(float* znear, float* zfar)
{
    *znear = g_global.znear;
    *zfar = g_global.zfar;
}

const std::vector<zu_tparticlestandincall>& zu_particle_standincalls() { return g_calls; }

void zu_particle_reset()
{
    if (g_global.pool) zu_xarray_freedebug(g_global.pool, kSource, __LINE__);
    g_global = zu_tglobalparticle{};
    g_calls.clear();
    g_calls.shrink_to_fit();
}
