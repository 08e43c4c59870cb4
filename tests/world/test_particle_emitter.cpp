// Particle emitters: the record, PEMI chunks written and read back (also
// under the older tags PTCL and TRAN, the forge's fixture), damaged chunks
// refused with their console line and nothing left open or kept, files by
// name; the step on a forced frame time: the period, the active/quiet cycle,
// nearness, the lock to the camera, the sector's visibility, the launch
// parameters it sets and the particles it launches into the pool.
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "host/host_debug.h"
#include "zu_base.h"
#include "zu_chunkbytes.h"
#include "zu_file.h"
#include "zu_filechunck.h"
#include "zu_forge_particles.h"
#include "zu_lowmem.h"
#include "zu_mem.h"
#include "zu_particle.h"
#include "zu_sys.h"
#include "zu_testboxworld.h"
#include "zu_testfixture.h"
#include "zu_version.h"
#include "zu_world3d.h"
#include "zu_xarray.h"

namespace emittertest {

using namespace chunkbytes;

constexpr float kFrame = 20.0f;
// Where the payload starts in a PEMI saved alone: after its header, VERS
// (12 bytes) and EMIT's header.
constexpr size_t kPayload = 8 + 12 + 8;

// Every block its own heap block, so that a leak shows in the count; the
// pool installed and frames of 20 ms.
class Emitter : public ZuTest {
protected:
    std::vector<zu_tparticleemitter*> owned;

    void SetUp() override
    {
        ZuTest::SetUp();
        zu_lowmem_init(4 * 1024 * 1024);
        zu_mem_nofreelist();
        host::debugClear();
        zu_sys_forcetimer(kFrame);
        zu_particle_install();
    }
    void TearDown() override
    {
        for (zu_tparticleemitter* e : owned) zu_particle_emitterfree(e);
        zu_particle_uninstall();
        ZuTest::TearDown();
    }
    zu_tparticleemitter* keep(zu_tparticleemitter* e)
    {
        owned.push_back(e);
        return e;
    }
    zu_tparticleemitter* fresh() { return keep(zu_particle_emitternew()); }
};

int32_t live() { return zu_xarray_getnbcell(zu_particle_getpool()); }

Bytes saved(zu_tparticleemitter* e)
{
    return written([&](int32_t h) { zu_particle_emittersavechunck(e, h); });
}

zu_tparticleemitter* readback(const Bytes& bytes)
{
    return readfrom(bytes, [](int32_t h, int32_t n) { return zu_particle_emitterloadchunck(h, n, 0); });
}

// The emitter as a file keeps it: references and timers cleared.
zu_tparticleemitter stored(const zu_tparticleemitter* e)
{
    zu_tparticleemitter s;
    std::memcpy(&s, e, sizeof s);
    s.model = nullptr;
    s.material = 0;
    s.bitmap = nullptr;
    s.periodtimer = 0;
    s.lifetimer = 0;
    return s;
}

bool same(const zu_tparticleemitter& a, const zu_tparticleemitter& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// ---- record -----------------------------------------------------------------

TEST_F(Emitter, NewCopyAndRestart)
{
    zu_tparticleemitter* e = fresh();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->gravity + e->randomang + e->randomscale + e->randomrotation + e->lockangx + e->lockangy, 6);
    EXPECT_EQ(e->collision + e->randomdirection + e->randomvector + e->lockangz + e->locktocamera, 0);
    EXPECT_EQ(e->lifecount, 600);
    EXPECT_EQ(e->render, 25);
    EXPECT_EQ(e->period, 100);
    EXPECT_EQ(e->nbparticle, 10);
    EXPECT_FLOAT_EQ(e->maxspeed, 10.0f);
    EXPECT_FLOAT_EQ(e->size, 50.0f);
    EXPECT_FLOAT_EQ(e->sizemap, 255.0f);
    EXPECT_FLOAT_EQ(e->boxsize[1], 10.0f);
    EXPECT_FLOAT_EQ(e->gravityspeed, 0.1f);
    EXPECT_FLOAT_EQ(e->gravityfactor, -0.0001f);
    EXPECT_FLOAT_EQ(e->distancemax, 4096.0f);
    EXPECT_FLOAT_EQ(e->startscale, 1.0f);
    EXPECT_EQ(e->globalcolor[2], 255);
    EXPECT_EQ(e->startcolor[0] + e->endcolor[3], 510);
    EXPECT_EQ(e->sector, 0);
    EXPECT_EQ(e->modelname[0] + e->materialname[0], 0);

    // A copy is the whole record, references and timers included.
    static int32_t thing;
    e->model = reinterpret_cast<zu_tmodel*>(&thing);
    e->bitmap = reinterpret_cast<zu_tbitmap*>(&thing);
    e->periodtimer = 40;
    e->lifetimer = 60;
    zu_tparticleemitter* copy = keep(zu_particle_emittercopy(e));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, e);
    EXPECT_TRUE(same(*copy, *e));
    EXPECT_EQ(zu_particle_emittercopy(nullptr), nullptr);

    zu_particle_emitterrestart(copy);
    EXPECT_EQ(copy->periodtimer, 0);
    EXPECT_EQ(copy->lifetimer, 0);
    zu_particle_emitterrestart(nullptr);
    zu_particle_emitterfree(nullptr);
}

// ---- chunks -------------------------------------------------------------------

TEST_F(Emitter, SaveWritesOnePemiOfVersAndEmitLeavingTheCallersChunksOpen)
{
    zu_tparticleemitter* e = keep(zu_forge_legacyemitter());
    int32_t answer = 0;
    const Bytes bytes = written([&](int32_t h) {
        zu_filechunck_openwrite(h, "LEVL");
        answer = zu_particle_emittersavechunck(e, h);
        EXPECT_EQ(openchunks(), 1);  // the caller's LEVL
        zu_filechunck_close(h);
    });
    constexpr uint32_t pemi = 8 + 12 + 8 + ZU_PARTICLE_EMITSIZE;
    EXPECT_EQ(answer, int32_t(pemi));
    ASSERT_EQ(bytes.size(), 8 + pemi);
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 12), "PEMI");
    EXPECT_EQ(get32(bytes, 12), pemi);
    EXPECT_EQ(std::string(bytes.begin() + 16, bytes.begin() + 20), "VERS");
    EXPECT_EQ(get32(bytes, 20), 12u);
    EXPECT_EQ(get32(bytes, 24), uint32_t(zu_version::kNumber));
    EXPECT_EQ(std::string(bytes.begin() + 28, bytes.begin() + 32), "EMIT");
    EXPECT_EQ(get32(bytes, 32), uint32_t(8 + ZU_PARTICLE_EMITSIZE));

    // The payload's layout, little-endian, at the fields' offsets.
    const size_t at = 36;
    const auto f32 = [](float f) {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        return v;
    };
    const struct {
        size_t offset;
        uint32_t value;
    } fields[] = {
        {0, 0},                      // locktocamera
        {4, f32(12.5f)},             // cameraheight
        {8, 1},                      // collision
        {44, 1},                     // lockangz
        {48, 2400},                  // lifecount
        {52, f32(2.5f)},             // maxspeed
        {1080, 18},                  // render
        {1088, f32(32.0f)},          // coordmap v
        {1100, 150},                 // period
        {1112, f32(6.0f)},           // boxsize z
        {1116, 3000},                // life
        {1120, 700},                 // pause
        {1128, f32(-0.02f)},         // vector y
        {1156, 104},                 // globalcolor blue
        {1160, 300},                 // colour time
        {1164, 150},                 // alpha time
        {1168, 200},                 // startcolor alpha
        {1196, 48},                  // endcolor blue
        {1212, f32(-0.00002f)},      // gravityfactor
        {1220, 3},                   // nbparticle
        {1224, f32(1024.0f)},        // distancemax
        {1232, f32(-10.0f)},         // pos y
        {1240, 0},                   // sector
        {1248, f32(1024.0f)},        // ang y
    };
    for (const auto& f : fields) EXPECT_EQ(get32(bytes, at + f.offset), f.value) << "offset " << f.offset;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[at + 56])), "puff");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[at + 568])), kForgeParticleBitmapName);

    // A null emitter: an empty PEMI.
    const Bytes empty = saved(nullptr);
    EXPECT_EQ(empty, chunk("PEMI", {}));
}

TEST_F(Emitter, SavedAndReadBackKeepsEveryStoredField)
{
    zu_tparticleemitter* e = keep(zu_forge_legacyemitter());
    static int32_t thing;
    e->model = reinterpret_cast<zu_tmodel*>(&thing);
    e->bitmap = reinterpret_cast<zu_tbitmap*>(&thing);
    e->material = 7;
    e->periodtimer = 30;
    e->lifetimer = 90;
    zu_tparticleemitter* back = keep(readback(saved(e)));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(same(*back, stored(e)));
    EXPECT_EQ(back->model, nullptr);
    EXPECT_EQ(back->bitmap, nullptr);
    EXPECT_EQ(back->periodtimer + back->lifetimer + back->material, 0);

    // A new emitter the same way.
    zu_tparticleemitter* plain = fresh();
    zu_tparticleemitter* plainback = keep(readback(saved(plain)));
    ASSERT_NE(plainback, nullptr);
    EXPECT_TRUE(same(*plainback, *plain));
}

TEST_F(Emitter, TheOlderTagsReadAlike)
{
    // The forge's fixture: PTCL holding TRAN, no VERS.
    const Bytes fixture = zu_forge_legacyfile();
    ASSERT_EQ(fixture.size(), size_t(16 + ZU_PARTICLE_EMITSIZE));
    EXPECT_EQ(std::string(fixture.begin(), fixture.begin() + 4), "PTCL");
    EXPECT_EQ(std::string(fixture.begin() + 8, fixture.begin() + 12), "TRAN");
    zu_tparticleemitter* want = keep(zu_forge_legacyemitter());
    zu_tparticleemitter* old = keep(readback(fixture));
    ASSERT_NE(old, nullptr);
    EXPECT_TRUE(same(*old, stored(want)));
    EXPECT_TRUE(host::debugLines().empty());
    // Saved again, it is a PEMI of VERS and EMIT.
    EXPECT_EQ(saved(old), saved(want));
    // PEMI before PTCL, EMIT before TRAN, whatever their order in the file.
    zu_tparticleemitter* other = fresh();
    other->nbparticle = 77;
    const Bytes current = saved(other);
    zu_tparticleemitter* first = keep(readback(cat({fixture, current})));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->nbparticle, 77);
    const Bytes emit(current.begin() + kPayload - 8, current.end());
    const Bytes tran(fixture.begin() + 8, fixture.end());
    zu_tparticleemitter* inner = keep(readback(chunk("PEMI", cat({tran, emit}))));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->nbparticle, 77);
}

TEST_F(Emitter, TheReaderLeavesTheCallersChunksOpen)
{
    zu_tparticleemitter* e = keep(zu_forge_fountain());
    const Bytes level = chunk("LEVL", cat({intchunk("NAME", 5), saved(e)}));
    zu_tparticleemitter* back = keep(readfrom(level, [](int32_t h, int32_t n) {
        EXPECT_GE(zu_filechunck_openread(h, n, "LEVL", 0), 0);
        zu_tparticleemitter* found = zu_particle_emitterloadchunck(h, n, 0);
        EXPECT_EQ(openchunks(), 1);
        zu_filechunck_close(h);
        return found;
    }));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(same(*back, stored(e)));
    EXPECT_EQ(openchunks(), 0);
}

// One damaged or odd file: whether it reads, and the console line.
struct Damage {
    const char* what;
    Bytes bytes;
    bool loads;
    const char* line;  // null: none
};

TEST_F(Emitter, DamagedChunksAreRefusedWithTheirLineAndNothingKept)
{
    zu_tparticleemitter* e = keep(zu_forge_burst());
    const Bytes good = saved(e);
    const Bytes vers = intchunk("VERS", zu_version::kNumber);
    const Bytes payload(good.begin() + kPayload, good.end());
    const Bytes shortpayload(payload.begin(), payload.end() - 1);
    const Damage cases[] = {
        {"EMIT one byte short", chunk("PEMI", cat({vers, chunk("EMIT", shortpayload)})), false,
         "zu_particle_emitterloadchunck() error: [EMIT] damaged in [PEMI]!"},
        {"EMIT empty", chunk("PEMI", cat({vers, chunk("EMIT", {})})), false,
         "zu_particle_emitterloadchunck() error: [EMIT] damaged in [PEMI]!"},
        {"TRAN short in PTCL", chunk("PTCL", chunk("TRAN", Bytes(payload.begin(), payload.begin() + 600))), false,
         "zu_particle_emitterloadchunck() error: [TRAN] damaged in [PTCL]!"},
        {"PEMI passing the end of the file", Bytes(good.begin(), good.end() - 1), false, nullptr},
        {"no PEMI", chunk("PEMX", payload), false, nullptr},
        {"nothing", {}, false, nullptr},
        {"EMIT longer than its payload: the rest is not read",
         chunk("PEMI", cat({vers, chunk("EMIT", cat({payload, Bytes(8, 0xEE)}))})), true, nullptr},
        {"PEMI without EMIT: all zeros", chunk("PEMI", vers), true, nullptr},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t before = zu_lowmem_getnbusedblock();
        host::debugClear();
        zu_tparticleemitter* read = readback(c.bytes);
        EXPECT_EQ(read != nullptr, c.loads);
        const std::vector<std::string> lines = host::debugLines();
        if (c.line) {
            ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
            EXPECT_EQ(lines[0], c.line);
        } else {
            EXPECT_TRUE(lines.empty()) << ::testing::PrintToString(lines);
        }
        EXPECT_EQ(openchunks(), 0);
        zu_particle_emitterfree(read);
        EXPECT_EQ(zu_lowmem_getnbusedblock(), before);
    }
    // The emitter without EMIT is all zeros.
    zu_tparticleemitter* zero = keep(readback(chunk("PEMI", vers)));
    ASSERT_NE(zero, nullptr);
    zu_tparticleemitter nothing;
    std::memset(&nothing, 0, sizeof nothing);
    EXPECT_TRUE(same(*zero, nothing));
}

TEST_F(Emitter, ReadValuesAreMadeSafe)
{
    zu_tparticleemitter* e = keep(zu_forge_drizzle());
    const Bytes good = saved(e);
    const auto with = [&](size_t offset, const Bytes& value) {
        Bytes b = good;
        std::copy(value.begin(), value.end(), b.begin() + std::ptrdiff_t(kPayload + offset));
        return readback(b);
    };
    const auto word = [](int32_t v) {
        Bytes b;
        put32(b, uint32_t(v));
        return b;
    };
    // Names of 512 characters without a terminator keep 511.
    zu_tparticleemitter* names = keep(with(56, Bytes(1024, 'A')));
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(std::string(names->modelname), std::string(511, 'A'));
    EXPECT_EQ(std::string(names->materialname), std::string(511, 'A'));
    EXPECT_EQ(names->render, e->render);  // the field behind them is read in its place

    // The particle count is held to 0..65,536; the render mode is kept as it is.
    const struct {
        size_t offset;
        int32_t value, want;
    } cases[] = {
        {1220, -5, 0},        {1220, 65536, 65536}, {1220, 65537, 65536}, {1220, INT32_MAX, 65536},
        {1220, 0, 0},         {1080, 26, 26},       {1080, -1, -1},       {1100, 0, 0},
    };
    for (const auto& c : cases) {
        zu_tparticleemitter* read = keep(with(c.offset, word(c.value)));
        ASSERT_NE(read, nullptr);
        const int32_t got = c.offset == 1220 ? read->nbparticle : c.offset == 1080 ? read->render : read->period;
        EXPECT_EQ(got, c.want) << "offset " << c.offset << " value " << c.value;
    }
    // A long name saved goes out terminated (511 characters).
    zu_tparticleemitter* longname = fresh();
    std::memset(longname->modelname, 'B', sizeof longname->modelname);  // no terminator in the record
    zu_tparticleemitter* back = keep(readback(saved(longname)));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(std::string(back->modelname), std::string(511, 'B'));
}

// ---- files by name ----------------------------------------------------------------

TEST_F(Emitter, LoadAndSaveByName)
{
    EXPECT_EQ(zu_particle_emitterload("missing.ptc"), nullptr);
    EXPECT_EQ(zu_particle_emitterload(nullptr), nullptr);
    install("empty.ptc", {});
    EXPECT_EQ(zu_particle_emitterload("empty.ptc"), nullptr);
    EXPECT_TRUE(host::debugLines().empty());

    zu_tparticleemitter* e = keep(zu_forge_fountain());
    e->periodtimer = 20;
    zu_particle_emittersave(e, "fountain.ptc");
    zu_tparticleemitter* back = keep(zu_particle_emitterload("FOUNTAIN.PTC"));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(same(*back, stored(e)));
    // A second save replaces the file whole.
    zu_tparticleemitter* other = fresh();
    zu_particle_emittersave(other, "fountain.ptc");
    EXPECT_EQ(zu_file_getsize("fountain.ptc"), int32_t(8 + 12 + 8 + ZU_PARTICLE_EMITSIZE));
    zu_tparticleemitter* again = keep(zu_particle_emitterload("fountain.ptc"));
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(same(*again, *other));
    // A null emitter saves nothing; a name out of the roots is refused.
    zu_particle_emittersave(nullptr, "none.ptc");
    EXPECT_EQ(zu_file_getsize("none.ptc"), 0);
    zu_particle_emittersave(e, "../outside.ptc");
    EXPECT_EQ(zu_particle_emitterload("../outside.ptc"), nullptr);
    EXPECT_FALSE(std::filesystem::exists(zu_test_tmpdir() / "outside.ptc"));
}

// ---- the step ---------------------------------------------------------------------

// A level whose world is one box sector round the origin (200 each way), its
// camera at the origin.
class EmitterLevel : public Emitter {
protected:
    zu_tbase* level = nullptr;
    zu_tworld3d* world = nullptr;

    void SetUp() override
    {
        Emitter::SetUp();
        level = zu_base_new();
        world = zu_testboxworld({{"room", 0.0f, 0.0f, 0.0f, 200.0f, 200.0f, 200.0f}});
        zu_base_insertworld3d(level, world);
        zu_base_setcamerapos(level, 0.0f, 0.0f, 0.0f);
    }
    void TearDown() override
    {
        zu_base_free(level);
        Emitter::TearDown();
    }
    void drawn(bool on)
    {
        if (on) world->sector[0].flag |= ZU_SECTOR_DRAWN;
        else world->sector[0].flag &= ~uint32_t(ZU_SECTOR_DRAWN);
    }
};

// The particles in the pool after each of n steps.
std::vector<int32_t> steps(zu_tparticleemitter* e, zu_tbase* level, int32_t n)
{
    std::vector<int32_t> counts;
    for (int32_t i = 0; i < n; ++i) {
        zu_particle_emittermanage(e, level);
        counts.push_back(live());
    }
    return counts;
}

// The steps (1 for the first) on which particles were launched.
std::vector<int32_t> launchsteps(const std::vector<int32_t>& counts)
{
    std::vector<int32_t> at;
    for (size_t i = 0; i < counts.size(); ++i)
        if (counts[i] != (i ? counts[i - 1] : 0)) at.push_back(int32_t(i) + 1);
    return at;
}

TEST_F(Emitter, ANewEmitterLaunchesTenOnTheFifthStepThenEveryFifth)
{
    zu_tparticleemitter* e = fresh();
    const std::vector<int32_t> counts = steps(e, nullptr, 20);
    const std::vector<int32_t> want = {0, 0, 0, 0, 10, 10, 10, 10, 10, 20, 20, 20, 20, 20, 30, 30, 30, 30, 30, 40};
    EXPECT_EQ(counts, want);
    EXPECT_EQ(e->periodtimer, 0);
    // A period shorter than the frame launches once a frame.
    zu_particle_deleteall();
    e->period = 7;
    EXPECT_EQ(launchsteps(steps(e, nullptr, 3)), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(e->periodtimer, 25 % 7);  // the remainders carry over: 20 % 7, 26 % 7, 25 % 7
}

TEST_F(Emitter, TheStepSetsEveryLaunchParameterInTheCallingOrder)
{
    zu_tparticleemitter* e = keep(zu_forge_legacyemitter());
    e->period = 1;
    e->life = 0;
    e->locktocamera = 1;  // no level: the position stays
    e->lifecount = 500;
    e->startscale = 100.0f;
    e->endscale = 200.0f;
    static int32_t thing;
    e->model = reinterpret_cast<zu_tmodel*>(&thing);
    e->bitmap = reinterpret_cast<zu_tbitmap*>(&thing);
    e->material = 4;
    e->sector = 3;
    zu_particle_emittermanage(e, nullptr);
    EXPECT_EQ(live(), 3);
    const zu_tglobalparticle* g = zu_particle_getglobal();
    // collision, randomdirection, randomvector, randomrotation, lockangy,
    // lockangz and the lock to the camera.
    EXPECT_EQ(g->flags, 0x001u | 0x004u | 0x020u | 0x040u | 0x100u | 0x200u | 0x400u);
    EXPECT_EQ(g->life, 500);
    EXPECT_FLOAT_EQ(g->maxspeed, 2.5f);
    EXPECT_EQ(g->model, e->model);
    EXPECT_EQ(g->material, 4);
    EXPECT_EQ(g->bitmap, e->bitmap);
    EXPECT_EQ(g->render, 18);
    EXPECT_FLOAT_EQ(g->mapu, 16.0f);
    EXPECT_FLOAT_EQ(g->mapv, 32.0f);
    EXPECT_FLOAT_EQ(g->sizemap, 128.0f);
    EXPECT_FLOAT_EQ(g->size, 10.0f);
    EXPECT_EQ(g->sector, 3);
    EXPECT_FLOAT_EQ(g->position[1], -10.0f);
    EXPECT_FLOAT_EQ(g->position[2], -40.0f);
    EXPECT_FLOAT_EQ(g->angle[1], 1024.0f);
    EXPECT_FLOAT_EQ(g->box[2], 6.0f);
    EXPECT_FLOAT_EQ(g->vector[1], -0.02f);
    EXPECT_FLOAT_EQ(g->rotation[2], 1.0f);
    EXPECT_EQ(g->globalcolor[2], 104);
    // The record's pair is colour time 300, alpha time 150.
    EXPECT_FLOAT_EQ(g->colorfade, 0.0f);
    EXPECT_FLOAT_EQ(g->colorfaderate, 1.0f / 300.0f);
    EXPECT_FLOAT_EQ(g->alphafade, 0.0f);
    EXPECT_FLOAT_EQ(g->alphafaderate, 1.0f / 150.0f);
    // Rates over the life set before them.
    EXPECT_FLOAT_EQ(g->color[0], 200.0f);
    EXPECT_FLOAT_EQ(g->colorrate[0], -200.0f / 500.0f);
    EXPECT_FLOAT_EQ(g->colorrate[3], (48.0f - 96.0f) / 500.0f);
    EXPECT_FLOAT_EQ(g->scale, 100.0f);
    EXPECT_FLOAT_EQ(g->scalerate, 100.0f / 500.0f);
    EXPECT_FLOAT_EQ(g->gravityspeed, 0.05f);
    EXPECT_FLOAT_EQ(g->gravityfactor, -0.00002f);
    EXPECT_FLOAT_EQ(g->ground, -16.0f);
}

TEST_F(Emitter, TheActiveTimeAndThePause)
{
    // 100 steps of 20 ms, a period of 100 ms, active for 1,000 ms.
    const struct {
        int32_t pause;
        std::vector<int32_t> launches;
    } cases[] = {
        // Active on steps 1-49, quiet on 50-75 (the cycle starts again on
        // the 75th, itself quiet), active again from the 76th; the period
        // timer kept its 80 ms over the pause.
        {500, {5, 10, 15, 20, 25, 30, 35, 40, 45, 76, 81, 86, 91, 96}},
        // No pause: quiet for good once the life ran out.
        {0, {5, 10, 15, 20, 25, 30, 35, 40, 45}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pause);
        zu_particle_deleteall();
        zu_tparticleemitter* e = fresh();
        e->life = 1000;
        e->pause = c.pause;
        const std::vector<int32_t> counts = steps(e, nullptr, 100);
        EXPECT_EQ(launchsteps(counts), c.launches);
        EXPECT_EQ(counts.back(), 10 * int32_t(c.launches.size()));
    }
}

TEST_F(Emitter, TheCycleTimers)
{
    // What the step keeps of the cycle, launch or not.
    zu_tparticleemitter* e = fresh();
    e->life = 100;
    e->pause = 60;
    // lifetimer, periodtimer: the period waits while the emitter is quiet;
    // the 8th step starts the cycle again (quiet itself).
    const int32_t want[][2] = {{20, 20},  {40, 40},  {60, 60}, {80, 80}, {100, 80},
                               {120, 80}, {140, 80}, {0, 80},  {20, 0},  {40, 20}};
    for (const auto& w : want) {
        zu_particle_emittermanage(e, nullptr);
        EXPECT_EQ(e->lifetimer, w[0]);
        EXPECT_EQ(e->periodtimer, w[1]);
    }
    // With no pause the life timer stops growing at the largest int: the
    // emitter stays quiet.
    e->pause = 0;
    e->lifetimer = INT32_MAX - 10;
    e->periodtimer = 0;
    zu_particle_emittermanage(e, nullptr);
    zu_particle_emittermanage(e, nullptr);
    EXPECT_EQ(e->lifetimer, INT32_MAX);
    EXPECT_EQ(e->periodtimer, 0);
    // A cycle that is not positive starts again at 0.
    e->life = -50;
    e->pause = 10;
    e->lifetimer = 0;
    zu_particle_emittermanage(e, nullptr);
    EXPECT_EQ(e->lifetimer, 0);
    EXPECT_EQ(e->periodtimer, 0);
}

TEST_F(Emitter, AnAllZeroEmitterSteps)
{
    zu_tparticleemitter* zero = keep(readback(chunk("PEMI", intchunk("VERS", zu_version::kNumber))));
    ASSERT_NE(zero, nullptr);
    ASSERT_EQ(zero->period, 0);
    // The period of 0 counts as 1: every step reaches the launch, of nothing.
    for (int32_t i = 0; i < 5; ++i) {
        zu_particle_emittermanage(zero, nullptr);
        EXPECT_EQ(zero->periodtimer, 0);
        EXPECT_EQ(zero->lifetimer, 0);
    }
    EXPECT_EQ(live(), 0);
    zu_particle_emittermanage(nullptr, nullptr);
    zero->nbparticle = 2;
    EXPECT_EQ(steps(zero, nullptr, 3), (std::vector<int32_t>{2, 4, 6}));
    // A negative period counts as 1 as well.
    zero->period = -20;
    EXPECT_EQ(steps(zero, nullptr, 2), (std::vector<int32_t>{8, 10}));
}

TEST_F(EmitterLevel, AnAllZeroEmitterStepsInALevel)
{
    zu_tparticleemitter zero;
    std::memset(&zero, 0, sizeof zero);
    zero.nbparticle = 1;
    // distancemax 0: never near; then near, in the sector, drawn.
    for (int32_t i = 0; i < 3; ++i) zu_particle_emittermanage(&zero, level);
    EXPECT_EQ(zero.periodtimer, 0);
    EXPECT_EQ(live(), 0);
    zero.distancemax = 1.0f;
    drawn(true);
    zu_particle_emittermanage(&zero, level);
    EXPECT_EQ(zero.periodtimer, 0);
    EXPECT_EQ(zero.sector, 0);
    EXPECT_EQ(live(), 1);
}

TEST_F(EmitterLevel, TheLockToTheCamera)
{
    zu_tparticleemitter* e = fresh();
    e->locktocamera = 1;
    e->cameraheight = 50.0f;
    e->period = 1;
    drawn(true);
    const float cameras[][3] = {{10.0f, -20.0f, 30.0f}, {-150.0f, 0.0f, 5.0f}, {0.0f, 100.0f, 0.0f}};
    for (const auto& c : cameras) {
        zu_base_setcamerapos(level, c[0], c[1], c[2]);
        zu_particle_emittermanage(e, level);
        EXPECT_FLOAT_EQ(e->pos[0], c[0]);
        EXPECT_FLOAT_EQ(e->pos[1], c[1] + 50.0f);
        EXPECT_FLOAT_EQ(e->pos[2], c[2]);
        EXPECT_EQ(e->sector, 0);
    }
    // At (0, 450, 0) the point is in no sector, not even in the room's
    // bounding sphere (-1, which counts as drawn).
    zu_base_setcamerapos(level, 0.0f, 400.0f, 0.0f);
    zu_particle_emittermanage(e, level);
    EXPECT_FLOAT_EQ(e->pos[1], 450.0f);
    EXPECT_EQ(e->sector, -1);
    EXPECT_EQ(live(), 40);
    EXPECT_FLOAT_EQ(zu_particle_getglobal()->position[1], 450.0f);
    EXPECT_EQ(zu_particle_getglobal()->flags & ZU_PARTICLE_LOCKTOCAMERA, ZU_PARTICLE_LOCKTOCAMERA);
}

TEST_F(EmitterLevel, BeyondItsDistanceAnEmitterWaits)
{
    zu_tparticleemitter* e = fresh();
    drawn(true);
    // The distances are powers of 2, which the fast square root finds exactly.
    const struct {
        const char* what;
        float x, distancemax;
        int32_t periodtimer;  // after 7 steps of 20 ms
        int32_t launched;
    } cases[] = {
        {"far", 8192.0f, 4096.0f, 0, 0},
        {"at the distance", 64.0f, 64.0f, 0, 0},
        {"near", 64.0f, 65.0f, 40, 10},
        {"near at the camera", 0.0f, 1.0f, 40, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        zu_particle_deleteall();
        zu_particle_emitterrestart(e);
        e->pos[0] = c.x;
        e->distancemax = c.distancemax;
        const std::vector<int32_t> counts = steps(e, level, 7);
        EXPECT_EQ(e->periodtimer, c.periodtimer);
        EXPECT_EQ(counts.back(), c.launched);
    }
}

TEST_F(EmitterLevel, AnEmitterInASectorNotDrawnWaits)
{
    zu_tparticleemitter* e = fresh();
    e->period = 20;
    e->sector = 5;  // a hint out of the world: searched for
    drawn(false);
    zu_particle_emittermanage(e, level);
    EXPECT_EQ(e->sector, 0);
    EXPECT_EQ(e->periodtimer, 0);  // the period ran out; the sector stopped it
    EXPECT_EQ(live(), 0);
    drawn(true);
    zu_particle_emittermanage(e, level);
    EXPECT_EQ(live(), 10);
}


}  // namespace emittertest
