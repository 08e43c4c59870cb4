// The particle pool and the launch (see zu_particle.h).
//
// Decisions of this module:
// - Launch, manage and display do nothing while no pool is installed; the
//   launch answers -1 then, as for a negative count.
// - zu_particle_delete hands a cell back only when it is a live cell of the
//   installed pool: the address must be a slot of one of the pool's blocks
//   and in use. Anything else (a stale pointer, a cell of another list, an
//   address inside a particle) is ignored with a console line, since the
//   free list would otherwise unlink whatever sits before the address.
#include "zu_particle.h"

#include "zu_math.h"
#include "zu_memlayout.h"
#include "zu_report.h"
#include "zu_sys.h"
#include "zu_xarray.h"

namespace {
// Keeps one shared set of launch parameters and a pool of particles, and stamps each new particle
// from the parameters. The setters only write the shared record; zu_particle_launch copies it into
// fresh cells with random variations, so later setter calls leave particles already launched
// alone. zu_particle_install must come before a launch, and zu_particle_setflag before
// zu_particle_setcolor and zu_particle_setscale, whose rates divide by the stored life.
// Uninstalling drops the pool and the matrices but keeps the parameters, while a reset clears
// those too.
constexpr const char* kParticleSource = "zu_particle";

zu_tglobalparticle g_particle_global{};

// Every particle lives inside the pool, so all particle pointers die here. The pointers are nulled
// so that a repeated call does nothing and zu_particle_install can build anew.
void freeall()
{
    if (g_particle_global.pool) zu_xarray_freedebug(g_particle_global.pool, kParticleSource, __LINE__);
    if (g_particle_global.matrix1) zu_math_matrixfree(g_particle_global.matrix1);
    if (g_particle_global.matrix2) zu_math_matrixfree(g_particle_global.matrix2);
    g_particle_global.pool = nullptr;
    g_particle_global.matrix1 = g_particle_global.matrix2 = nullptr;
}

// (end - start) / life with the life stored now; 0 without a life.
float rate(float start, float end)
{
    // With a life of 2000, going from 255 to 0 gives -0.1275. The test for 0 keeps the division
    // from yielding an infinity or NaN.
    return g_particle_global.life != 0 ? (end - start) / float(g_particle_global.life) : 0.0f;
}

// A fade-in: none for time 0 (start 1.0), else from 0.0 at 1/time per ms.
void fade(int32_t time, float* start, float* rate)
{
    *start = time == 0 ? 1.0f : 0.0f;
    *rate = time == 0 ? 0.0f : 1.0f / float(time);
}

// True when the address is a cell in use of the free list: a slot boundary
// inside one of its blocks holding cells, with a reference count of 0 or more.
bool livecell(const zu_txarray* pool, const void* address)
{
    const auto p = reinterpret_cast<uintptr_t>(address);
    // Each slot is a prefix followed by the particle, and callers hold the address after the
    // prefix. If the prefix were 16 and the stride 100, valid offsets in a block would be 16, 116,
    // 216; offset 130 leaves a remainder of 14 and is refused.
    const uintptr_t stride = uintptr_t(zu_memlayout::kXarrayCellPrefix) + uintptr_t(pool->size);
    for (const zu_txarraynode* node = pool->usedblocks; node; node = node->next) {
        const auto* block = static_cast<const zu_txarrayblock*>(node->pointer);
        const auto first = reinterpret_cast<uintptr_t>(block->slots);
        const uintptr_t end = first + stride * uintptr_t(pool->nbcellperblock);
        if (p < first + uintptr_t(zu_memlayout::kXarrayCellPrefix) || p >= end) continue;
        const uintptr_t offset = p - first - uintptr_t(zu_memlayout::kXarrayCellPrefix);
        // The address lies in this block, so no other block can hold it and the search ends.
        if (offset % stride != 0) return false;
        // The count is read only once the address is known to be a slot of the pool, so a foreign
        // pointer is never followed.
        const auto* slot = reinterpret_cast<const zu_txarraycell*>(p - uintptr_t(zu_memlayout::kXarrayCellPrefix));
        return slot->ref >= 0;
    }
    return false;
}

// One launched particle from the parameters; the random draws in this order.
void launchone(zu_tparticle* p)
{
    const zu_tglobalparticle& g = g_particle_global;
    p->flags = g.flags;
    p->lifecount = g.life;
    for (int32_t i = 0; i < 3; ++i) {
        // r runs from 0 to 131071, so the factor runs from -1.0 to just under 1.0. With a box of
        // 50, r = 98304 gives 0.5 and places the particle 25 from the centre.
        const int32_t r = zu_sys_getrandom() & 0x1FFFF;
        p->position[i] = g.position[i] + g.box[i] * float(r - 65536) / 65536.0f;
    }
    p->sector = g.sector;
    p->model = g.model;
    p->material = g.material;
    p->bitmap = g.bitmap;
    p->render = g.render;
    p->mapu = g.mapu;
    p->mapv = g.mapv;
    p->sizemap = g.sizemap;
    p->size = g.size;
    if (g.flags & ZU_PARTICLE_RANDOMDIRECTION) {
        for (int32_t i = 0; i < 3; ++i) {
            // Under gravity the vertical component starts at 0 and takes no draw, so this flag
            // also shifts the random values that follow.
            if (i == 1 && (g.flags & ZU_PARTICLE_GRAVITY)) {
                p->vector[1] = 0.0f;
                continue;
            }
            const int32_t r = zu_sys_getrandom() & 0x1FF;
            // The random part runs from about -1.004 to 1.0 and is added to the set vector before
            // the division, so the vector acts as a bias. A vector of 0 and r = 511 give 1 / 256,
            // about 0.0039.
            p->vector[i] = (g.vector[i] + float(r - 256) / 255.0f) / 256.0f;
        }
    } else {
        // The fixed vector is taken as it stands, without the division by 256 of the random case.
        for (int32_t i = 0; i < 3; ++i) p->vector[i] = g.vector[i];
    }
    if (g.flags & ZU_PARTICLE_GRAVITY) {
        p->starty = p->position[1];
        // One draw serves both values, so they vary together: u = 0.5 halves the speed and
        // multiplies the factor by 1.5. starty above needs the position already drawn.
        const float u = float(zu_sys_getrandom() & 0xFFFF) / 65535.0f;
        p->gravityspeed = g.gravityspeed * u;
        p->gravityfactor = g.gravityfactor * (1.0f + u);
        p->gravitytime = 0;
    }
    // A random angle is a whole number from 0 to 8191, drawn for each axis.
    for (int32_t i = 0; i < 3; ++i)
        p->angle[i] = (g.flags & ZU_PARTICLE_RANDOMANG) ? float(zu_sys_getrandom() & 0x1FFF) : g.angle[i];
    p->maxspeed = g.maxspeed;
    // Scales the vector of either branch, so it must follow both.
    for (float& v : p->vector) v *= g.maxspeed;
    // Random rotations are whole numbers from -4 to 3, and 0 is among them.
    for (int32_t i = 0; i < 3; ++i)
        p->rotation[i] = (g.flags & ZU_PARTICLE_RANDOMROTATION) ? float((zu_sys_getrandom() & 7) - 4) : g.rotation[i];
    p->colorfade = g.colorfade;
    p->colorfaderate = g.colorfaderate;
    p->alphafade = g.alphafade;
    p->alphafaderate = g.alphafaderate;
    for (int32_t i = 0; i < 3; ++i) p->globalcolor[i] = g.globalcolor[i];
    for (int32_t i = 0; i < 4; ++i) {
        p->color[i] = g.color[i];
        p->colorrate[i] = g.colorrate[i];
    }
    // A random scale lies between 0 and the set scale, ends included. The rate is not scaled with
    // it, so a small particle changes by the same amount per unit of time as a large one.
    p->scale = (g.flags & ZU_PARTICLE_RANDOMSCALE) ? g.scale * float(zu_sys_getrandom() & 0xFF) / 255.0f : g.scale;
    p->scalerate = g.scalerate;
    p->ground = g.ground;
    p->count = 0;
}
}  // namespace

// This is the live record, not a copy: direct writes skip the limits that zu_particle_setflag and
// zu_particle_setzlimit apply.
zu_tglobalparticle* zu_particle_getglobal() { return &g_particle_global; }

// Creates only what is missing, so a repeated call answers the same pool and keeps its particles.
zu_txarray* zu_particle_install()
{
    if (!g_particle_global.matrix1) g_particle_global.matrix1 = zu_math_matrixnew();
    if (!g_particle_global.matrix2) g_particle_global.matrix2 = zu_math_matrixnew();
    if (!g_particle_global.pool)
        g_particle_global.pool = zu_xarray_newfreelistdebug(int32_t(sizeof(zu_tparticle)), kParticleSource, __LINE__);
    return g_particle_global.pool;
}

void zu_particle_uninstall() { freeall(); }

zu_txarray* zu_particle_getpool() { return g_particle_global.pool; }

void zu_particle_setdefaultparam()
{
    // Comes first because the colour and scale calls below need the life of 2000: alpha then falls
    // from 255 to 0 at 0.1275 per unit of life. The z limits are not among the defaults.
    zu_particle_setflag(int32_t(ZU_PARTICLE_RANDOMDIRECTION | ZU_PARTICLE_RANDOMANG | ZU_PARTICLE_LOCKANGX |
                                ZU_PARTICLE_LOCKANGY),
                        2000, 0.01f);
    zu_particle_setinstance(nullptr, 0, nullptr, 25, 0.0f, 0.0f, 255.0f, 100.0f);
    zu_particle_setpos(-1, 0.0f, 0.0f, 0.0f);
    zu_particle_setang(0.0f, 0.0f, 0.0f);
    zu_particle_setemitersize(50.0f, 50.0f, 50.0f);
    zu_particle_setvector(0.0f, 0.0f, 0.0f);
    zu_particle_setrotation(0.0f, 0.0f, 0.0f);
    zu_particle_setglobalcolor(255, 255, 255);
    zu_particle_setstartcolor(0, 0);
    zu_particle_setcolor(255.0f, 255.0f, 255.0f, 255.0f, 0.0f, 255.0f, 255.0f, 255.0f);
    zu_particle_setscale(255.0f, 255.0f);
    zu_particle_setgravity(0.0f, 0.0001f, 0.0f);
}

void zu_particle_setflag(int32_t flags, int32_t life, float maxspeed)
{
    g_particle_global.flags = uint32_t(flags);
    // A negative life becomes 0, for which the rates are 0 as well. Rates already stored are not
    // recomputed, so colour and scale must be set again after the life changes.
    g_particle_global.life = life < 0 ? 0 : life;
    g_particle_global.maxspeed = maxspeed;
}

void zu_particle_setinstance(zu_tmodel* model, int32_t material, zu_tbitmap* bitmap, int32_t render, float mapu,
                             float mapv, float sizemap, float size)
{
    g_particle_global.model = model;
    g_particle_global.material = material;
    g_particle_global.bitmap = bitmap;
    g_particle_global.render = render;
    g_particle_global.mapu = mapu;
    g_particle_global.mapv = mapv;
    g_particle_global.sizemap = sizemap;
    g_particle_global.size = size;
}

void zu_particle_setpos(int32_t sector, float x, float y, float z)
{
    g_particle_global.sector = sector;
    g_particle_global.position[0] = x, g_particle_global.position[1] = y, g_particle_global.position[2] = z;
}

void zu_particle_setang(float x, float y, float z)
{
    g_particle_global.angle[0] = x, g_particle_global.angle[1] = y, g_particle_global.angle[2] = z;
}

// These are half sizes: 50 spreads the launches over 100 units around the set position.
void zu_particle_setemitersize(float x, float y, float z)
{
    g_particle_global.box[0] = x, g_particle_global.box[1] = y, g_particle_global.box[2] = z;
}

void zu_particle_setvector(float x, float y, float z)
{
    g_particle_global.vector[0] = x, g_particle_global.vector[1] = y, g_particle_global.vector[2] = z;
}

void zu_particle_setrotation(float x, float y, float z)
{
    g_particle_global.rotation[0] = x, g_particle_global.rotation[1] = y, g_particle_global.rotation[2] = z;
}

void zu_particle_setglobalcolor(int32_t red, int32_t green, int32_t blue)
{
    g_particle_global.globalcolor[0] = red, g_particle_global.globalcolor[1] = green,
    g_particle_global.globalcolor[2] = blue;
}

// An alpha time of 500 starts at 0.0 and rises by 0.002 per ms; a time of 0 starts at full
// strength.
void zu_particle_setstartcolor(int32_t alphatime, int32_t colortime)
{
    fade(alphatime, &g_particle_global.alphafade, &g_particle_global.alphafaderate);
    fade(colortime, &g_particle_global.colorfade, &g_particle_global.colorfaderate);
}

void zu_particle_setcolor(float starta, float startr, float startg, float startb, float enda, float endr,
                          float endg, float endb)
{
    const float start[4] = {starta, startr, startg, startb}, end[4] = {enda, endr, endg, endb};
    // Each channel gets its own rate from the current life: 55 to 255 over 2000 gives 0.1.
    for (int32_t i = 0; i < 4; ++i) {
        g_particle_global.color[i] = start[i];
        g_particle_global.colorrate[i] = rate(start[i], end[i]);
    }
}

void zu_particle_setscale(float start, float end)
{
    g_particle_global.scale = start;
    g_particle_global.scalerate = rate(start, end);
}

// Speed and factor reach a particle only when the gravity flag is set at launch; the ground is
// copied in either case.
void zu_particle_setgravity(float speed, float factor, float ground)
{
    g_particle_global.gravityspeed = speed;
    g_particle_global.gravityfactor = factor;
    g_particle_global.ground = ground;
}

int32_t zu_particle_launch(zu_tbase*, int32_t count)
{
    if (count < 0 || !g_particle_global.pool) return -1;
    for (int32_t i = 0; i < count; ++i) {
        auto* p = static_cast<zu_tparticle*>(
            zu_xarray_insertcellfirstdebug(g_particle_global.pool, kParticleSource, __LINE__));
        // Running out of cells ends the loop early, yet the answer is still 0 and the particles
        // launched so far stay.
        if (!p) break;  // the memory layer has reported
        launchone(p);
    }
    return 0;
}

void zu_particle_delete(zu_tparticle* particle)
{
    if (!particle) return;
    // The pool test must come first, since livecell reads through the pool pointer.
    if (!g_particle_global.pool || !livecell(g_particle_global.pool, particle)) {
        zu_report_printcolor("zu_particle_delete() error: not a particle of the pool!", zu_color::kRed);
        return;
    }
    zu_xarray_deletecurrentcelldebug(g_particle_global.pool, particle, kParticleSource, __LINE__);
}

// The pool itself stays installed, so launching can go on at once.
void zu_particle_deleteall()
{
    if (g_particle_global.pool) zu_xarray_deletealldebug(g_particle_global.pool, kParticleSource, __LINE__);
}

void zu_particle_setzlimit(float znear, float zfar)
{
    g_particle_global.znear = znear > 0.0f ? znear : 0.0f;  // NaN gives 0 too
    // Compared with the near limit just stored, so far is never below near: (-5, 300) gives 0 and
    // 300, (100, 50) gives 100 and 100.
    g_particle_global.zfar = zfar > g_particle_global.znear ? zfar : g_particle_global.znear;
}

void zu_particle_getzlimit(float* znear, float* zfar)
{
    if (znear) *znear = g_particle_global.znear;
    if (zfar) *zfar = g_particle_global.zfar;
}

void zu_particle_reset()
{
    // Must precede the assignment, which would otherwise overwrite the only pointers to the pool
    // and the matrices.
    freeall();
    g_particle_global = zu_tglobalparticle{};
}
