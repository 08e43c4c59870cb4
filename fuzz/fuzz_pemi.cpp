// The emitter reader on arbitrary files: whatever loads must have both names
// terminated, a particle count within 0..65,536 and no references or timers;
// it is saved into a memory file and read again (the same stored fields, and
// saved again the same bytes). The emitter read is then stepped for 50 frames
// of 20 ms without a level (the particles managed and drawn in 2D with a
// small bitmap) and 50 in an installed level whose world is one box sector
// (the level's frames manage the particles and draw them into the recording
// back end). The run launches at most kMaxLaunch particles a frame, so that
// a large count read does not fill the heap, which stops the engine by
// design. Seeds are the forge's emitters (fountain, burst, drizzle), its file
// of the older tags (PTCL holding TRAN), a new emitter, an empty PEMI, a PEMI
// without EMIT and one whose EMIT is a byte short.
#include <cstdio>
#include <cstring>
#include <vector>

#include "zu_base.h"
#include "zu_bitmap.h"
#include "zu_eng3d.h"
#include "zu_file.h"
#include "zu_filechunck.h"
#include "zu_filememory.h"
#include "zu_forge_particles.h"
#include "zu_fuzzfiles.h"
#include "zu_fuzzseeds.h"
#include "zu_particle.h"
#include "zu_render.h"
#include "zu_screen.h"
#include "zu_sys.h"
#include "zu_testboxworld.h"
#include "zu_testrecord3d.h"

namespace {

constexpr const char* kName = "fuzz.ptc";
constexpr const char* kOut = "fuzz.out";
constexpr int32_t kFrames = 50;
constexpr int32_t kMaxLaunch = 64;

void require(bool ok, const char* what)
{
    if (ok) return;
    std::fprintf(stderr, "fuzz_pemi: %s\n", what);
    __builtin_trap();
}

zu_tparticleemitter* loaded(const uint8_t* data, size_t size)
{
    zu_filememory_directinstall(kName, data, static_cast<int32_t>(size));
    zu_tparticleemitter* e = zu_particle_emitterload(kName);
    zu_filememory_uninstall(kName);
    return e;
}

std::vector<uint8_t> saved(zu_tparticleemitter* e)
{
    return zu_fuzz_written(kOut, [&](int32_t h) { zu_particle_emittersavechunck(e, h); });
}

bool terminated(const char* text) { return std::memchr(text, 0, ZU_FILECHUNCK_STRINGSIZE) != nullptr; }

// What a file keeps of an emitter (bit for bit: floats may be NaN; the
// names up to their terminators: the bytes behind carry no meaning).
bool samestored(const zu_tparticleemitter* a, const zu_tparticleemitter* b)
{
    zu_tparticleemitter x, y;
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
    for (zu_tparticleemitter* e : {&x, &y}) {
        e->model = nullptr;
        e->material = 0;
        e->bitmap = nullptr;
        e->periodtimer = e->lifetimer = 0;
        for (char* name : {e->modelname, e->materialname}) {
            const size_t n = std::strlen(name);
            std::memset(name + n, 0, ZU_FILECHUNCK_STRINGSIZE - n);
        }
    }
    return std::memcmp(&x, &y, sizeof x) == 0;
}

void checkread(const zu_tparticleemitter* e)
{
    require(terminated(e->modelname) && terminated(e->materialname), "a name is not terminated");
    require(e->nbparticle >= 0 && e->nbparticle <= ZU_PARTICLE_EMITMAXCOUNT, "the particle count is out of range");
    require(!e->model && !e->bitmap && e->material == 0, "a reference was read");
    require(e->periodtimer == 0 && e->lifetimer == 0, "a timer was read");
}

// 50 frames without a level: the emitter, then the particles' step and their
// 2D drawing.
void runalone(zu_tparticleemitter* e, zu_tbitmap* bitmap)
{
    e->bitmap = bitmap;
    zu_particle_install();
    for (int32_t frame = 0; frame < kFrames; ++frame) {
        zu_particle_emittermanage(e, nullptr);
        zu_particle_manage(nullptr);
        zu_particle_display(nullptr);
    }
    zu_particle_uninstall();
    e->bitmap = nullptr;
}

// 50 frames of an installed level round the emitter: the emitter first, then
// the level's frame (the particles' step, the 3D display).
void runlevel(zu_tparticleemitter* e)
{
    zu_tbase* level = zu_base_new();
    zu_base_insertworld3d(level, zu_testboxworld({{"room", 0.0f, 0.0f, 0.0f, 256.0f, 64.0f, 256.0f}}));
    zu_base_install(level);
    if (zu_base_isinstalled(level)) {
        zu_base_setcamerapos(level, 0.0f, 0.0f, -100.0f);
        for (int32_t frame = 0; frame < kFrames; ++frame) {
            zu_particle_emittermanage(e, level);
            zu_base_manage(level);
        }
        zu_base_uninstall(level);
    }
    zu_base_free(level);
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) return 0;
    zu_tparticleemitter* e = loaded(data, size);
    if (e) {
        checkread(e);
        const std::vector<uint8_t> first = saved(e);
        require(first.size() == size_t(8 + 12 + 8 + ZU_PARTICLE_EMITSIZE), "the save's size");
        zu_tparticleemitter* back = loaded(first.data(), first.size());
        require(back != nullptr, "the saved emitter does not read back");
        require(samestored(back, e), "the emitter read back differs");
        require(saved(back) == first, "saved again, other bytes");
        zu_particle_emitterfree(back);

        if (e->nbparticle > kMaxLaunch) e->nbparticle = kMaxLaunch;
        zu_testrecord3d_setup(64, 48, ZU_ENG3D_CLIP, 90);
        zu_sys_forcetimer(20.0f);
        zu_tbitmap* bitmap = zu_bitmap_create("fuzzspark", 8, 8, 32);
        runalone(e, bitmap);
        runlevel(e);
        zu_bitmap_free(bitmap);
        zu_sys_forcetimer(0.0f);
        zu_particle_reset();
        zu_eng3d_uninstall();
        zu_eng3d_reset();
        zu_render_reset();
        zu_screen_reset();
        zu_testrecord3d_clear();
        zu_particle_emitterfree(e);
    }
    zu_filechunck_reset();
    zu_file_reset();
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    for (const ForgeEmitter& f : kForgeEmitters) {
        zu_tparticleemitter* e = f.make();
        seeds.push_back(zu_forge_emitterfile(e));
        zu_particle_emitterfree(e);
    }
    seeds.push_back(zu_forge_legacyfile());
    zu_tparticleemitter* plain = zu_particle_emitternew();
    const std::vector<uint8_t> current = saved(plain);
    zu_particle_emitterfree(plain);
    seeds.push_back(current);
    seeds.push_back(saved(nullptr));
    // PEMI holding VERS alone, and VERS with an EMIT a byte short.
    const std::vector<uint8_t> vers(current.begin() + 8, current.begin() + 20);
    const auto pemi = [](const std::vector<uint8_t>& body) {
        std::vector<uint8_t> c = {'P', 'E', 'M', 'I'};
        for (int32_t i = 0; i < 4; ++i) c.push_back(uint8_t(uint32_t(body.size() + 8) >> (8 * i)));
        c.insert(c.end(), body.begin(), body.end());
        return c;
    };
    seeds.push_back(pemi(vers));
    std::vector<uint8_t> cut(current.begin() + 8, current.end() - 1);
    const uint32_t emit = uint32_t(8 + ZU_PARTICLE_EMITSIZE - 1);
    for (int32_t i = 0; i < 4; ++i) cut[12 + 4 + size_t(i)] = uint8_t(emit >> (8 * i));
    seeds.push_back(pemi(cut));
    zu_file_reset();
}
