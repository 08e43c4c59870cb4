// The arena's particle data (zu_forge_particles.h).
#include "zu_forge_particles.h"

#include <cstring>

#include "zu_bitmap.h"
#include "zu_filechunck.h"
#include "zu_filememory.h"
#include "zu_particle.h"

namespace {

// Each call of zu_forge_emitterfile uses this one name to create, fill, read and uninstall its
// memory file, so two calls must not overlap.
constexpr const char* kMemoryFile = "forgeparticle.ptc";

void set3(float* v, float x, float y, float z)
{
    v[0] = x;
    v[1] = y;
    v[2] = z;
}

// Colours are stored alpha first, so a call reads a, r, g, b; globalcolor is filled by hand
// because only three values are set there.
void set4(int32_t* v, int32_t a, int32_t r, int32_t g, int32_t b)
{
    v[0] = a;
    v[1] = r;
    v[2] = g;
    v[3] = b;
}

// The field must hold at least ZU_FILECHUNCK_STRINGSIZE bytes. Longer text is cut to one byte
// less, and the clearing beforehand guarantees the closing zero.
void name(char* field, const char* text)
{
    std::memset(field, 0, ZU_FILECHUNCK_STRINGSIZE);
    std::strncpy(field, text, ZU_FILECHUNCK_STRINGSIZE - 1);
}

// The flags of an emitter, in the record's order: collision, gravity,
// randomdirection, randomang, randomscale, randomvector, randomrotation,
// lockangx, lockangy, lockangz.
void flags(zu_tparticleemitter* e, const int32_t (&f)[10])
{
    // This order must match the argument lists of the builders below. A list shorter than ten
    // still compiles and fills the rest with 0, while a longer one is rejected.
    int32_t* fields[10] = {&e->collision,    &e->gravity,        &e->randomdirection, &e->randomang, &e->randomscale,
                           &e->randomvector, &e->randomrotation, &e->lockangx,        &e->lockangy,  &e->lockangz};
    for (int32_t i = 0; i < 10; ++i) *fields[i] = f[i];
}

}  // namespace

// Pairs each file name with the function that builds its emitter, so a new emitter needs both a
// row here and a matching kForgeNbEmitter.
const ForgeEmitter kForgeEmitters[kForgeNbEmitter] = {
    {kForgeFountainFile, zu_forge_fountain},
    {kForgeBurstFile, zu_forge_burst},
    {kForgeDrizzleFile, zu_forge_drizzle},
};

// Returns a new emitter, or null when none could be made; the caller frees it with
// zu_particle_emitterfree. Fields not set here keep what zu_particle_emitternew gave them.
zu_tparticleemitter* zu_forge_fountain()
{
    zu_tparticleemitter* e = zu_particle_emitternew();
    if (!e) return nullptr;
    flags(e, {1, 1, 1, 1, 1, 0, 0, 1, 1, 0});
    e->lifecount = 1600;
    e->maxspeed = 4.0f;
    name(e->materialname, kForgeParticleBitmapName);
    e->render = 14;
    e->size = 4.0f;
    e->period = 40;
    set3(e->boxsize, 2.0f, 0.0f, 2.0f);
    e->globalcolor[0] = 160, e->globalcolor[1] = 200, e->globalcolor[2] = 255;
    set4(e->startcolor, 255, 255, 255, 255);
    set4(e->endcolor, 0, 255, 255, 255);
    e->startscale = 255.0f;
    e->endscale = 128.0f;
    e->gravityspeed = 0.28f;
    e->gravityfactor = 0.00025f;
    // The ground is the same height as the emitter's own y below, so the two have to move
    // together.
    e->gravityground = kForgeParticleFloor;
    e->nbparticle = 12;
    e->distancemax = 512.0f;
    set3(e->pos, kForgeFountainX, kForgeParticleFloor, kForgeFountainZ);
    return e;
}

zu_tparticleemitter* zu_forge_burst()
{
    zu_tparticleemitter* e = zu_particle_emitternew();
    if (!e) return nullptr;
    // Collision and gravity are off here, in keeping with the zero gravity values below and the
    // ground height left unset.
    flags(e, {0, 0, 1, 1, 1, 1, 1, 1, 1, 0});
    e->lifecount = 800;
    e->maxspeed = 10.0f;
    name(e->materialname, kForgeParticleBitmapName);
    e->render = 14;
    e->size = 6.0f;
    e->period = 50;
    set3(e->boxsize, 1.0f, 1.0f, 1.0f);
    e->life = 200;
    e->pause = 1800;
    e->globalcolor[0] = 255, e->globalcolor[1] = 160, e->globalcolor[2] = 64;
    set4(e->startcolor, 255, 255, 255, 255);
    set4(e->endcolor, 0, 255, 128, 64);
    e->startscale = 255.0f;
    e->endscale = 0.0f;
    e->gravityspeed = 0.0f;
    e->gravityfactor = 0.0f;
    e->nbparticle = 40;
    e->distancemax = 512.0f;
    set3(e->pos, 32.0f, 0.0f, -32.0f);
    return e;
}

// Tied to the camera by locktocamera, so no position is set; life, pause and distancemax are also
// left as zu_particle_emitternew made them.
zu_tparticleemitter* zu_forge_drizzle()
{
    zu_tparticleemitter* e = zu_particle_emitternew();
    if (!e) return nullptr;
    e->locktocamera = 1;
    e->cameraheight = -40.0f;
    flags(e, {0, 1, 0, 1, 1, 0, 0, 1, 1, 0});
    e->lifecount = 1000;
    e->maxspeed = 1.0f;
    name(e->materialname, kForgeParticleBitmapName);
    e->render = 13;
    e->size = 2.0f;
    e->period = 60;
    set3(e->boxsize, 80.0f, 0.0f, 80.0f);
    e->globalcolor[0] = 180, e->globalcolor[1] = 190, e->globalcolor[2] = 210;
    set4(e->startcolor, 160, 255, 255, 255);
    set4(e->endcolor, 0, 255, 255, 255);
    e->startscale = 255.0f;
    e->endscale = 255.0f;
    e->gravityspeed = 0.0f;
    e->gravityfactor = 0.0002f;
    e->nbparticle = 6;
    return e;
}

// Fills fields the other builders leave alone, such as the model name, coordmap, vector, rotation
// and ang, with mostly distinct values. zu_forge_legacyfile turns the result into the older
// layout.
zu_tparticleemitter* zu_forge_legacyemitter()
{
    zu_tparticleemitter* e = zu_particle_emitternew();
    if (!e) return nullptr;
    e->cameraheight = 12.5f;
    flags(e, {1, 0, 1, 0, 0, 1, 1, 0, 1, 1});
    e->lifecount = 2400;
    e->maxspeed = 2.5f;
    name(e->modelname, "puff");
    name(e->materialname, kForgeParticleBitmapName);
    e->render = 18;
    e->coordmap[0] = 16.0f, e->coordmap[1] = 32.0f;
    e->sizemap = 128.0f;
    e->size = 10.0f;
    e->period = 150;
    set3(e->boxsize, 4.0f, 2.0f, 6.0f);
    e->life = 3000;
    e->pause = 700;
    set3(e->vector, 0.001f, -0.02f, 0.0005f);
    set3(e->rotation, 0.25f, -0.5f, 1.0f);
    e->globalcolor[0] = 96, e->globalcolor[1] = 96, e->globalcolor[2] = 104;
    e->startcolortime[0] = 300, e->startcolortime[1] = 150;
    set4(e->startcolor, 200, 90, 90, 96);
    set4(e->endcolor, 0, 40, 40, 48);
    e->startscale = 128.0f;
    e->endscale = 255.0f;
    e->gravityspeed = 0.05f;
    e->gravityfactor = -0.00002f;
    e->gravityground = -16.0f;
    e->nbparticle = 3;
    e->distancemax = 1024.0f;
    set3(e->pos, 0.0f, -10.0f, -40.0f);
    set3(e->ang, 0.0f, 1024.0f, 0.0f);
    return e;
}

zu_tbitmap* zu_forge_particlebitmap()
{
    constexpr int32_t n = kForgeParticleBitmapSize;
    zu_tbitmap* b = zu_bitmap_create("spark", n, n, 32);
    if (!b) return nullptr;
    // In half pixels from the middle: alpha 255 there, 0 at the inscribed
    // circle and beyond, falling with the square of the distance.
    for (int32_t y = 0; y < n; ++y)
        for (int32_t x = 0; x < n; ++x) {
            // Doubling keeps the middle exact in integers when it falls between pixels: with n =
            // 32, x = 15 gives -1, x = 16 gives 1 and x = 0 gives -31.
            const int32_t dx = 2 * x + 1 - n, dy = 2 * y + 1 - n;
            const int32_t d2 = dx * dx + dy * dy, r2 = n * n;
            // With n = 32, r2 is 1024: a middle pixel has d2 = 2 and gets 254 after rounding down,
            // the edge pixel (0, 15) has d2 = 962 and gets 15, and a corner has 1922 and gets 0.
            // The product 255 * r2 fits 32 bits up to n of about 2900.
            const int32_t alpha = d2 >= r2 ? 0 : 255 * (r2 - d2) / r2;
            zu_bitmap_drawpixel(b, x, y, alpha, 255, 255, 255, 0, 255, 255, 255, 255);
        }
    return b;
}

// The emitter stays the caller's. An empty result means a null emitter or that no bytes were
// saved.
std::vector<uint8_t> zu_forge_emitterfile(zu_tparticleemitter* emitter)
{
    if (!emitter) return {};
    zu_filememory_directcreate(kMemoryFile);
    zu_particle_emittersave(emitter, kMemoryFile);
    void* data = nullptr;
    int32_t size = 0;
    zu_filememory_getbuffer(kMemoryFile, &data, &size);
    std::vector<uint8_t> bytes;
    // The bytes are copied before the uninstall, so the result does not depend on the memory
    // file's buffer afterwards.
    if (data && size > 0) bytes.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    zu_filememory_uninstall(kMemoryFile);
    return bytes;
}

// Saves the emitter in the current layout, then puts its EMIT payload unchanged under PTCL and
// TRAN headers, without a VERS chunk.
std::vector<uint8_t> zu_forge_legacyfile()
{
    zu_tparticleemitter* e = zu_forge_legacyemitter();
    const std::vector<uint8_t> pemi = zu_forge_emitterfile(e);
    zu_particle_emitterfree(e);
    // PEMI's header, VERS (header and one int), then EMIT's header and payload.
    constexpr int32_t emit = 2 * ZU_FILECHUNCK_HEADER + 4;
    // With the 8-byte headers that chunkhead writes, emit is 20 and payload is 28.
    constexpr int32_t payload = emit + ZU_FILECHUNCK_HEADER;
    // The size is tested first, so an empty or short save returns before the tag is read out of
    // range.
    if (pemi.size() != size_t(payload + ZU_PARTICLE_EMITSIZE) || std::memcmp(&pemi[emit], "EMIT", 4) != 0) return {};
    std::vector<uint8_t> bytes;
    const auto chunkhead = [&bytes](const char* tag, int32_t size) {
        bytes.insert(bytes.end(), tag, tag + 4);
        // The size goes out lowest byte first whatever the machine's order: 300 becomes 44, 1, 0,
        // 0.
        for (int32_t i = 0; i < 4; ++i) bytes.push_back(uint8_t(uint32_t(size) >> (8 * i)));
    };
    // A chunk's size counts its own header, so PTCL, which encloses TRAN, counts two headers and
    // TRAN one.
    chunkhead("PTCL", 2 * ZU_FILECHUNCK_HEADER + ZU_PARTICLE_EMITSIZE);
    chunkhead("TRAN", ZU_FILECHUNCK_HEADER + ZU_PARTICLE_EMITSIZE);
    bytes.insert(bytes.end(), pemi.begin() + payload, pemi.end());
    return bytes;
}
