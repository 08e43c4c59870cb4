// The engine showcase's level (QVArena.h).
//
// The level is read by the level reader from the disc and owned here until
// it is freed. The renderer is installed on the software road before the
// level, since installing the level hands its world, skins and materials to
// the renderer; the clip box is the whole screen, so each flush of the level
// presents the whole screen and clears the box for the next frame. The
// camera is placed before every frame: the level's start puts it at the
// origin, inside the room but facing a wall. The frames are a television's
// 20 ms each and the random generator starts from a fixed seed, so the
// level's run, and its last frame, are the same on every run.
#include "QVArena.h"

#include <string>

#include "zu_actor.h"
#include "zu_automat.h"
#include "zu_base.h"
#include "zu_eng3d.h"
#include "zu_kos.h"
#include "zu_liquid.h"
#include "zu_particle.h"
#include "zu_player.h"
#include "zu_screen.h"
#include "zu_sys.h"
#include "zu_xarray.h"

namespace {

constexpr const char* kArenaFile = "scenes/arena.bse";
constexpr int32_t kArenaFaceBudget = 6000;
// At the back of the room at eye height (y grows down), looking along +x
// (angle y 2048) at the hero's walk to the wall and out through the opening.
constexpr float kCameraX = -40.0f, kCameraY = 10.0f, kCameraZ = 0.0f;
constexpr int32_t kCameraAngleY = 2048;
constexpr float kFrameMs = 20.0f;
constexpr int32_t kSeed = 54;

// The index of a class variable of the level's code by its class and its
// own name; -1 when there is none.
int32_t classVariable(zu_tkos* klass, const char* name)
{
    if (!klass) return -1;
    const std::string full = std::string(zu_kos_getclassname(klass)) + "::" + name;
    for (int32_t i = 0; i < zu_kos_getnbvariable(); ++i)
        if (full == zu_kos_getvariablename(i)) return i;
    return -1;
}

// An int class variable; -1 when there is none.
int32_t classInt(zu_tkos* klass, const char* name)
{
    const int32_t i = classVariable(klass, name);
    return i < 0 ? -1 : zu_kos_getvariableint(i);
}

}  // namespace

QVArena::QVArena() : m_pLevel(nullptr) {}

bool QVArena::Install()
{
    if (m_pLevel) return true;
    zu_tbase* level = zu_base_load(kArenaFile);
    if (!level) return false;
    zu_eng3d_install(ZU_ENG3D_CLIP, kArenaFaceBudget);
    if (!zu_eng3d_isinstalled()) {
        zu_base_free(level);
        return false;
    }
    zu_eng3d_setclipping(0, zu_screen_getsizex() - 1, 0, zu_screen_getsizey() - 1, ZU_ENG3D_DEFAULTFAR);
    zu_eng3d_setbackgroundcolor(16, 20, 32);
    zu_base_install(level);
    m_pLevel = level;
    return true;
}

int32_t QVArena::Run(int32_t frames)
{
    if (!m_pLevel || !zu_base_isinstalled(m_pLevel)) return 0;
    // The first frame draws over a cleared box; each flush clears it for
    // the next.
    zu_eng3d_clearscreen();
    zu_sys_forcetimer(kFrameMs);
    zu_sys_initrandom(kSeed);
    int32_t run = 0;
    while (run < frames) {
        zu_base_setcamerapos(m_pLevel, kCameraX, kCameraY, kCameraZ);
        zu_base_setcameraang(m_pLevel, 0, kCameraAngleY, 0);
        const int32_t quit = zu_base_manage(m_pLevel);
        ++run;
        if (quit != -1) break;
    }
    zu_sys_forcetimer(0.0f);
    return run;
}

int32_t QVArena::GetLevelFrames() const { return m_pLevel ? classInt(m_pLevel->kos, "frames") : -1; }

int32_t QVArena::GetHeroInt(const char* name) const
{
    zu_tactor* hero = m_pLevel ? zu_base_getnamedactor(m_pLevel, "hero") : nullptr;
    return hero ? classInt(hero->kos, name) : -1;
}

int32_t QVArena::GetShots() const { return GetHeroInt("fired"); }

int32_t QVArena::GetGuardShots() const
{
    zu_tactor* guard = m_pLevel ? zu_base_getnamedactor(m_pLevel, "guard1") : nullptr;
    return guard ? classInt(guard->kos, "shots") : -1;
}

int32_t QVArena::IsHeroDead() const
{
    zu_tactor* hero = m_pLevel ? zu_base_getnamedactor(m_pLevel, "hero") : nullptr;
    if (!hero) return -1;
    zu_tplayer* player = hero->automat ? hero->automat->player : nullptr;
    return player && player->state == ZU_PLAYER_DEAD ? 1 : 0;
}
int32_t QVArena::GetHeroJumps() const { return GetHeroInt("jumps"); }
int32_t QVArena::GetHeroStrikes() const { return GetHeroInt("fights"); }

int32_t QVArena::GetPoolPoints() const
{
    const int32_t i = m_pLevel ? classVariable(m_pLevel->kos, "pool") : -1;
    auto* pool = i < 0 ? nullptr : static_cast<zu_tliquid*>(zu_kos_getvariablevoid(i));
    return pool ? zu_liquid_getnbpoint(pool) : -1;
}
int32_t QVArena::GetHeroWallHits() const { return GetHeroInt("wallhits"); }
int32_t QVArena::GetHeroDoorHits() const { return GetHeroInt("doorhits"); }

int32_t QVArena::GetParticles() const
{
    zu_txarray* pool = m_pLevel && zu_base_isinstalled(m_pLevel) ? zu_particle_getpool() : nullptr;
    return pool ? zu_xarray_getnbcell(pool) : -1;
}

void QVArena::Uninstall()
{
    if (!m_pLevel) return;
    if (zu_base_isinstalled(m_pLevel)) zu_base_uninstall(m_pLevel);
    zu_base_free(m_pLevel);
    m_pLevel = nullptr;
    if (zu_eng3d_isinstalled()) zu_eng3d_uninstall();
}
