// STAND-IN of the particle module: see zu_particle.h.
#include "zu_particle.h"

#include "zu_xarray.h"

namespace {
constexpr const char* kSource = "zu_particle";
// The stand-in's particle record: only its size matters to the pool.
constexpr int32_t kParticleSize = 64;

zu_txarray* g_pool = nullptr;
std::vector<zu_tparticlestandincall> g_calls;
}  // namespace

zu_txarray* zu_particle_install()
{
    g_calls.push_back({zu_tparticlestandincall::INSTALL, nullptr});
    if (!g_pool) g_pool = zu_xarray_newfreelistdebug(kParticleSize, kSource, __LINE__);
    return g_pool;
}

void zu_particle_uninstall()
{
    g_calls.push_back({zu_tparticlestandincall::UNINSTALL, nullptr});
    if (g_pool) zu_xarray_freedebug(g_pool, kSource, __LINE__);
    g_pool = nullptr;
}

zu_txarray* zu_particle_getpool() { return g_pool; }

void zu_particle_manage(zu_tbase* level) { g_calls.push_back({zu_tparticlestandincall::MANAGE, level}); }

void zu_particle_display(zu_tbase* level) { g_calls.push_back({zu_tparticlestandincall::DISPLAY, level}); }

const std::vector<zu_tparticlestandincall>& zu_particle_standincalls() { return g_calls; }

void zu_particle_reset()
{
    if (g_pool) zu_xarray_freedebug(g_pool, kSource, __LINE__);
    g_pool = nullptr;
    g_calls.clear();
    g_calls.shrink_to_fit();
}
