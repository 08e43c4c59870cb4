// Particle emitters and their PEMI chunks (see zu_particle.h).
//
// An emitter is a stored recipe: every launch parameter in editable form, a
// place, a launch period, an active/quiet cycle and a visibility range. The
// step fills the module's launch parameters from it and launches a batch
// whenever its period has run out while it is active, near and visible.
//
// PEMI (read also as PTCL): VERS (one int, the engine version, skipped by the
// reader), then EMIT (read also as TRAN): ZU_PARTICLE_EMITSIZE bytes, every
// field little-endian in the record's order, the two names as fixed 512-byte
// fields. model, material, bitmap and both timers are not stored.
//
// Decisions:
// - EMIT (or TRAN) shorter than its payload is damage: null, one console line
//   "zu_particle_emitterloadchunck() error: [<tag>] damaged in [<parent>]!",
//   no chunk of the reader left open and nothing allocated. No PEMI (or PTCL)
//   answers null without a line; no EMIT (or TRAN) answers the all-zero
//   emitter;
// - both names always end with their terminator, on reading (the field's last
//   byte) and on writing (at most 511 characters go out, zeros behind);
// - the particle count read is clamped to 0..ZU_PARTICLE_EMITMAXCOUNT; a render
//   mode outside 0..25 is kept as it is (display draws nothing with it in 2D
//   and the shader ignores it);
// - the step takes a period below 1 (0 from a file or an all-zero emitter) as
//   1, as the period setter stores it: it then launches on every frame;
// - the timers add the frame time without wrapping (they stop at the largest
//   int), so an emitter whose life ran out with no pause stays quiet; a cycle
//   (life + pause) that is not positive starts again at 0;
// - saves write the new file beside the old one and replace it when done (the
//   file layer's replace mode): a failed save keeps the old file. A null
//   emitter saves nothing by name; savechunck writes an empty PEMI for it.
#include <climits>
#include <cstring>

#include "zu_base.h"
#include "zu_driver.h"
#include "zu_file.h"
#include "zu_filechunck.h"
#include "zu_mem.h"
#include "zu_particle.h"
#include "zu_render3d_chunk.h"
#include "zu_report.h"
#include "zu_sys.h"
#include "zu_version.h"
#include "zu_world3d_test.h"

namespace chunk = zu_render3dchunk;

namespace {

constexpr const char* kParticleEmitterSource = "zu_particle_emitter";
constexpr const char* kParticleEmitterLoader = "zu_particle_emitterloadchunck";
constexpr int32_t kParticleEmitterNameSize = static_cast<int32_t>(sizeof(zu_tparticleemitter::modelname));
static_assert(kParticleEmitterNameSize == ZU_FILECHUNCK_STRINGSIZE,
              "the names take the chunk layer's string fields whole");
static_assert(sizeof(zu_tparticleemitter::materialname) == ZU_FILECHUNCK_STRINGSIZE);

zu_tparticleemitter* allocate()
{
    return static_cast<zu_tparticleemitter*>(
        zu_mem_clearallocdebug(sizeof(zu_tparticleemitter), kParticleEmitterSource, __LINE__));
}

void particle_emitter_set3(float* v, float x, float y, float z)
{
    v[0] = x;
    v[1] = y;
    v[2] = z;
}

// The timer plus the frame time, held at INT_MAX.
int32_t advance(int32_t timer, int32_t dt)
{
    const int64_t t = int64_t(timer) + dt;
    return t > INT_MAX ? INT_MAX : int32_t(t);
}

// ---- the EMIT payload, field by field -------------------------------------------

template <class Io>
void payload(Io& io, zu_tparticleemitter* e)
{
    io.i(e->locktocamera);
    io.f(e->cameraheight);
    io.i(e->collision);
    io.i(e->gravity);
    io.i(e->randomdirection);
    io.i(e->randomang);
    io.i(e->randomscale);
    io.i(e->randomvector);
    io.i(e->randomrotation);
    io.i(e->lockangx);
    io.i(e->lockangy);
    io.i(e->lockangz);
    io.i(e->lifecount);
    io.f(e->maxspeed);
    io.s(e->modelname);
    io.s(e->materialname);
    io.i(e->render);
    for (float& v : e->coordmap) io.f(v);
    io.f(e->sizemap);
    io.f(e->size);
    io.i(e->period);
    for (float& v : e->boxsize) io.f(v);
    io.i(e->life);
    io.i(e->pause);
    for (float& v : e->vector) io.f(v);
    for (float& v : e->rotation) io.f(v);
    for (int32_t& v : e->globalcolor) io.i(v);
    for (int32_t& v : e->startcolortime) io.i(v);
    for (int32_t& v : e->startcolor) io.i(v);
    for (int32_t& v : e->endcolor) io.i(v);
    io.f(e->startscale);
    io.f(e->endscale);
    io.f(e->gravityspeed);
    io.f(e->gravityfactor);
    io.f(e->gravityground);
    io.i(e->nbparticle);
    io.f(e->distancemax);
    for (float& v : e->pos) io.f(v);
    io.i(e->sector);
    for (float& v : e->ang) io.f(v);
}

struct payloadreader {
    int32_t file;
    void i(int32_t& v) { zu_filechunck_readint(file, &v); }
    void f(float& v) { zu_filechunck_readfloat(file, &v); }
    void s(char* text)
    {
        zu_filechunck_readstring(file, text);
        text[kParticleEmitterNameSize - 1] = 0;
    }
};

struct payloadwriter {
    int32_t file;
    void i(int32_t& v) { zu_filechunck_writeint(file, v); }
    void f(float& v) { zu_filechunck_writefloat(file, v); }
    void s(const char* text)
    {
        char field[ZU_FILECHUNCK_STRINGSIZE] = {};
        size_t n = 0;
        while (n < size_t(kParticleEmitterNameSize - 1) && text[n]) ++n;
        std::memcpy(field, text, n);
        zu_filechunck_write(file, field, ZU_FILECHUNCK_STRINGSIZE);
    }
};

// The outer chunk's tags, the current one first, and the payload's.
constexpr const char* kOuter[2] = {"PEMI", "PTCL"};
constexpr const char* kInner[2] = {"EMIT", "TRAN"};

// Opens the first of the two tags found; its index, or -1 (nothing opened).
int32_t openeither(zu_tchunkcursor& cursor, const char* const (&tags)[2], int32_t offset, int32_t* body)
{
    for (int32_t i = 0; i < 2; ++i)
        if (cursor.open(tags[i], offset, body) >= 0) return i;
    return -1;
}

}  // namespace

// ---- record ---------------------------------------------------------------------

zu_tparticleemitter* zu_particle_emitternew()
{
    zu_tparticleemitter* e = allocate();
    if (!e) return nullptr;
    e->gravity = 1;
    e->randomang = 1;
    e->randomscale = 1;
    e->randomrotation = 1;
    e->lockangx = 1;
    e->lockangy = 1;
    e->lifecount = 600;
    e->maxspeed = 10.0f;
    e->render = 25;
    e->sizemap = 255.0f;
    e->size = 50.0f;
    e->period = 100;
    particle_emitter_set3(e->boxsize, 10.0f, 10.0f, 10.0f);
    for (int32_t& c : e->globalcolor) c = 255;
    for (int32_t& c : e->startcolor) c = 255;
    for (int32_t& c : e->endcolor) c = 255;
    e->startscale = 1.0f;
    e->endscale = 1.0f;
    e->gravityspeed = 0.1f;
    e->gravityfactor = -0.0001f;
    e->nbparticle = 10;
    e->distancemax = 4096.0f;
    return e;
}

void zu_particle_emitterfree(zu_tparticleemitter* emitter)
{
    if (emitter) zu_mem_deallocdebug(emitter, kParticleEmitterSource, __LINE__);
}

zu_tparticleemitter* zu_particle_emittercopy(zu_tparticleemitter* emitter)
{
    if (!emitter) return nullptr;
    zu_tparticleemitter* copy = allocate();
    if (copy) std::memcpy(copy, emitter, sizeof *copy);
    return copy;
}

void zu_particle_emitterrestart(zu_tparticleemitter* emitter)
{
    if (!emitter) return;
    emitter->periodtimer = 0;
    emitter->lifetimer = 0;
}

// ---- chunks and files -----------------------------------------------------------

zu_tparticleemitter* zu_particle_emitterloadchunck(int32_t file, int32_t limit, int32_t offset)
{
    zu_tchunkcursor cursor(file, limit);
    const int32_t outer = openeither(cursor, kOuter, offset, nullptr);
    if (outer < 0) return nullptr;
    zu_tparticleemitter* e = allocate();
    if (!e) {
        cursor.close();
        return nullptr;
    }
    // VERS is skipped: no field depends on it.
    int32_t body = 0;
    const int32_t inner = openeither(cursor, kInner, 0, &body);
    if (inner >= 0) {
        if (body < ZU_PARTICLE_EMITSIZE) {
            while (cursor.opened > 0) cursor.close();
            zu_particle_emitterfree(e);
            zu_report_chunkdamaged(kParticleEmitterLoader, kInner[inner], kOuter[outer]);
            return nullptr;
        }
        payloadreader in{file};
        payload(in, e);
        if (e->nbparticle < 0) e->nbparticle = 0;
        if (e->nbparticle > ZU_PARTICLE_EMITMAXCOUNT) e->nbparticle = ZU_PARTICLE_EMITMAXCOUNT;
        cursor.close();
    }
    cursor.close();
    return e;
}

int32_t zu_particle_emittersavechunck(zu_tparticleemitter* emitter, int32_t file)
{
    zu_filechunck_openwrite(file, kOuter[0]);
    if (emitter) {
        chunk::writeint(file, "VERS", zu_version::kNumber);
        zu_filechunck_openwrite(file, kInner[0]);
        payloadwriter out{file};
        payload(out, emitter);
        zu_filechunck_close(file);
    }
    return zu_filechunck_close(file);
}

zu_tparticleemitter* zu_particle_emitterload(const char* name)
{
    return chunk::loadfile(name, zu_particle_emitterloadchunck);
}

void zu_particle_emittersave(zu_tparticleemitter* emitter, const char* name)
{
    chunk::savefile(emitter, name, zu_particle_emittersavechunck);
}

// ---- the step -------------------------------------------------------------------

void zu_particle_emittermanage(zu_tparticleemitter* emitter, zu_tbase* level)
{
    zu_tparticleemitter* e = emitter;
    if (!e) return;
    const int32_t dt = zu_sys_gettimer();

    // The active/quiet cycle.
    if (e->life != 0) {
        e->lifetimer = advance(e->lifetimer, dt);
        bool active = e->lifetimer < e->life;
        const int64_t cycle = int64_t(e->life) + e->pause;
        if (e->pause != 0 && e->lifetimer >= cycle) {
            e->lifetimer = cycle > 0 ? int32_t(e->lifetimer % cycle) : 0;
            active = false;
        }
        if (!active) return;
    }

    // Nearness to the camera.
    if (level) {
        float cx = 0.0f, cy = 0.0f, cz = 0.0f;
        zu_base_getcamerapos(level, &cx, &cy, &cz);
        if (e->locktocamera) particle_emitter_set3(e->pos, cx, cy + e->cameraheight, cz);
        const float dx = cx - e->pos[0], dy = cy - e->pos[1], dz = cz - e->pos[2];
        if (!(zu_driver_sqrt(dx * dx + dy * dy + dz * dz) < e->distancemax)) return;
    }

    // The period.
    const int32_t period = e->period < 1 ? 1 : e->period;
    e->periodtimer = advance(e->periodtimer, dt);
    if (e->periodtimer < period) return;
    e->periodtimer %= period;

    // Visibility of the emitter's sector.
    if (level) {
        zu_tworld3d* world = zu_base_getworld3d(level);
        e->sector = zu_world3d_testsector(world, e->sector, e->pos[0], e->pos[1], e->pos[2]);
        if (!zu_world3d_issectorrendered(world, e->sector)) return;
    }

    // The launch parameters, the flags first (setcolor and setscale turn the
    // end values into rates with the life set here).
    uint32_t flags = e->locktocamera ? ZU_PARTICLE_LOCKTOCAMERA : 0u;
    const int32_t bits[] = {e->collision,    e->gravity,        e->randomdirection, e->randomang, e->randomscale,
                            e->randomvector, e->randomrotation, e->lockangx,        e->lockangy,  e->lockangz};
    for (uint32_t i = 0; i < sizeof bits / sizeof bits[0]; ++i)
        if (bits[i]) flags |= 1u << i;
    zu_particle_setflag(int32_t(flags), e->lifecount, e->maxspeed);
    zu_particle_setinstance(e->model, e->material, e->bitmap, e->render, e->coordmap[0], e->coordmap[1], e->sizemap,
                            e->size);
    zu_particle_setpos(e->sector, e->pos[0], e->pos[1], e->pos[2]);
    zu_particle_setang(e->ang[0], e->ang[1], e->ang[2]);
    zu_particle_setemitersize(e->boxsize[0], e->boxsize[1], e->boxsize[2]);
    zu_particle_setvector(e->vector[0], e->vector[1], e->vector[2]);
    zu_particle_setrotation(e->rotation[0], e->rotation[1], e->rotation[2]);
    zu_particle_setglobalcolor(e->globalcolor[0], e->globalcolor[1], e->globalcolor[2]);
    // The record holds the colour time first; the launch takes the alpha time first.
    zu_particle_setstartcolor(e->startcolortime[1], e->startcolortime[0]);
    zu_particle_setcolor(float(e->startcolor[0]), float(e->startcolor[1]), float(e->startcolor[2]),
                         float(e->startcolor[3]), float(e->endcolor[0]), float(e->endcolor[1]), float(e->endcolor[2]),
                         float(e->endcolor[3]));
    zu_particle_setscale(e->startscale, e->endscale);
    zu_particle_setgravity(e->gravityspeed, e->gravityfactor, e->gravityground);
    zu_particle_launch(level, e->nbparticle);
}
