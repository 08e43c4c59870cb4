// The MDEL reader on arbitrary files, read into a level with an empty world.
// What loads is saved and read back (its skin's levels, weld rows,
// animation rows and groups come back alike); then its skin is checked, the
// world and the skin installed on the renderer (into the recording back end),
// every animation row started and advanced, the skin processed in every mode
// 0 to 8 at full weight and half blended, and everything is taken down. Seeds
// are models written by the engine (three levels with welds and animations,
// no skin at all), the same with the older skin tag, and files of the older
// layouts laid out by hand.
#include <cstring>
#include <vector>

#include "skin_chunkutil.h"
#include "zu_base.h"
#include "zu_chunkbytes.h"
#include "zu_eng3d.h"
#include "zu_file.h"
#include "zu_filechunck.h"
#include "zu_filememory.h"
#include "zu_fuzzfiles.h"
#include "zu_fuzzseeds.h"
#include "zu_model.h"
#include "zu_render.h"
#include "zu_scn3d_chunk.h"
#include "zu_screen.h"
#include "zu_skin.h"
#include "zu_testrecord3d.h"
#include "zu_world3d.h"
#include "zu_world3d_display.h"
#include "zu_world3d_material.h"

namespace {

constexpr const char* kName = "fuzz.mdl";
constexpr const char* kOut = "fuzz.out";
// Rows started and advanced per input (every row of a small skin).
constexpr int32_t kRows = 8;

void require(bool ok)
{
    if (!ok) __builtin_trap();
}

std::vector<uint8_t> saved(zu_tmodel* m)
{
    return zu_fuzz_written(kOut, [&](int32_t h) { zu_model_savechunck(m, h); });
}

zu_tmodel* loaded(zu_tbase* level, const std::vector<uint8_t>& bytes)
{
    zu_filememory_directinstall(kName, bytes.data(), static_cast<int32_t>(bytes.size()));
    zu_tmodel* m = zu_model_load(level, kName);
    zu_filememory_uninstall(kName);
    return m;
}

zu_tbase* newlevel()
{
    zu_tbase* level = zu_base_new();
    zu_base_insertworld3d(level, zu_world3d_new(""));
    return level;
}

// Frees the level, its models (their groups as the model's release does)
// and its world.
void freelevel(zu_tbase* level)
{
    for (int32_t i = 0; i < zu_base_getnbmodel(level); ++i) skinmake::freegroups(zu_base_getindexedmodel(level, i));
    zu_base_free(level);
}

int32_t nblinks(const zu_tskinweld& row) { return row.links ? zu_xarray_getnbcell(row.links) : 0; }

// The model read back from its save is the same model.
void expectsame(zu_tmodel* a, zu_tmodel* b)
{
    require(std::strcmp(a->name, b->name) == 0);
    require(a->flag == b->flag && a->mass == b->mass && a->dynamiclighttype == b->dynamiclighttype);
    require(a->nbgroupanim == b->nbgroupanim);
    for (int32_t g = 0; g < a->nbgroupanim; ++g) {
        require(a->groupanim[g].nbanim == b->groupanim[g].nbanim);
        require(std::memcmp(a->groupanim[g].anim, b->groupanim[g].anim,
                            sizeof(int32_t) * size_t(a->groupanim[g].nbanim)) == 0);
    }
    require((a->skin != nullptr) == (b->skin != nullptr));
    if (!a->skin) return;
    require(a->skin->nbanim == b->skin->nbanim);
    for (int32_t i = 0; i < a->skin->nbanim; ++i) {
        const zu_tskinanim& x = a->skin->anim[i];
        const zu_tskinanim& y = b->skin->anim[i];
        require(std::strcmp(x.name, y.name) == 0 && x.blend == y.blend && x.blendanim == y.blendanim &&
                x.start == y.start && x.size == y.size && x.event == y.event);
    }
    for (int32_t level = 0; level < ZU_SKIN_NBLOD; ++level) {
        require((a->skin->scn3d[level] != nullptr) == (b->skin->scn3d[level] != nullptr));
        require(a->skin->nbweld[level] == b->skin->nbweld[level]);
        for (int32_t i = 0; i < a->skin->nbweld[level]; ++i) {
            const zu_tskinweld& x = a->skin->weld[level][i];
            const zu_tskinweld& y = b->skin->weld[level][i];
            require(x.srcobj3d == y.srcobj3d && x.dstobj3d == y.dstobj3d && nblinks(x) == nblinks(y));
        }
    }
}

// Checks the skin, installs the world and the skin, plays every row and
// processes the skin in every mode, then takes everything down.
void play(zu_tbase* level, zu_tmodel* m)
{
    zu_tskin* skin = m->skin;
    zu_tworld3d* w = zu_base_getworld3d(level);
    zu_skin_check(skin);
    zu_testrecord3d_setup(64, 48, 0x751, 90);
    zu_world3d_install(w);
    zu_world3d_installmaterial3d(w);
    zu_skin_install(w, skin);
    zu_world3d_setcamera(w, 0, 1024, 0, 0.0f, 0.0f, -4.0f);
    zu_tscn3d* scene = zu_skin_getscn3d(skin, 0);
    zu_tobj3d* parent = scene && scene->nbobj3d > 0 ? &scene->obj3d[0] : nullptr;
    const int32_t rows = zu_skin_getnbanim(skin) < kRows ? zu_skin_getnbanim(skin) : kRows;
    for (int32_t n = -1; n <= rows; ++n) {
        uint32_t counter = zu_skin_initanim(skin, n);
        const uint32_t previous = counter;
        counter += 0x18000;
        zu_skin_updateanim(skin, n, previous, &counter);
        const int32_t from = zu_skin_initanimblendanim(skin, n > 0 ? n - 1 : 0, n);
        const float weight = zu_skin_initanimblend(skin, from, n);
        for (int32_t lod = 0; lod < ZU_SKIN_NBLOD; ++lod) {
            zu_eng3d_begin3d();
            for (int32_t mode = 0; mode <= 8; ++mode) {
                zu_skin_process(skin, level, lod, 0.0f, 0.0f, 0.0f, 0, 2048, 0, nullptr, nullptr, 0, parent, counter,
                                previous, 1.0f, mode);
                zu_skin_process(skin, level, lod, 1.0f, 0.0f, 1.0f, 100, 0, 50, nullptr, nullptr, 0, parent, counter,
                                previous, weight < 1.0f ? 0.5f : weight, mode);
            }
            zu_eng3d_end3d();
            zu_eng3d_flush();
        }
    }
    zu_skin_uninstall(w, skin);
    zu_world3d_uninstallmaterial3d(w);
    zu_world3d_uninstall(w);
    zu_eng3d_uninstall();
    zu_eng3d_reset();
    zu_render_reset();
    zu_screen_reset();
    zu_testrecord3d_clear();
}

// ---- seeds ----

std::vector<uint8_t> withtag(std::vector<uint8_t> bytes, const char* from, const char* to)
{
    for (size_t i = 0; i + 4 <= bytes.size(); ++i)
        if (std::memcmp(&bytes[i], from, 4) == 0) {
            std::memcpy(&bytes[i], to, 4);
            break;
        }
    return bytes;
}

// A model of version 6000 with a version-6239 skin: fixed names, the older
// weld row header and fixed animation names.
std::vector<uint8_t> olderfile()
{
    using namespace chunkbytes;
    zu_tscn3d* s = skinmake::parts(3);
    const Bytes scene = written([&](int32_t h) { zu_scn3d_savechunck(s, h); });
    zu_scn3d_free(s);
    Bytes weld;
    for (int32_t v : {1, 2, 1, 2, 0, 0, 1, 3, 2}) put32(weld, uint32_t(v));
    const Bytes anim = written([&](int32_t h) {
        zu_filechunck_openwrite(h, "ANIM");
        zu_filechunck_writeint(h, 2);
        for (const char* name : {"idle", "wave"}) {
            char fixed[ZU_FILECHUNCK_STRINGSIZE] = {};
            std::strcpy(fixed, name);
            zu_filechunck_writestring(h, fixed);
            for (int32_t v : {0, -1, 0, 4, 2}) zu_filechunck_writeint(h, v);
        }
        zu_filechunck_close(h);
    });
    const Bytes skin = chunk("SKIN", cat({intchunk("VERS", 6239), scene, chunk("WELD", weld), anim}));
    Bytes name(ZU_FILECHUNCK_STRINGSIZE, 0);
    std::memcpy(name.data(), "old", 3);
    Bytes cyld;
    putfloat(cyld, 0.5f);
    putfloat(cyld, 1.5f);
    Bytes gani;
    put32(gani, 1);
    gani.insert(gani.end(), name.begin(), name.end());
    for (int32_t v : {2, 1, 0}) put32(gani, uint32_t(v));
    return chunk("MDEL", cat({intchunk("VERS", 6000), chunk("NAME", name), chunk("CYLD", cyld), skin,
                              chunk("GANI", gani)}));
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) return 0;
    const std::vector<uint8_t> bytes(data, data + size);
    zu_tbase* level = newlevel();
    if (zu_tmodel* m = loaded(level, bytes)) {
        zu_tbase* other = newlevel();
        zu_tmodel* back = loaded(other, saved(m));
        require(back != nullptr);
        expectsame(m, back);
        freelevel(other);
        play(level, m);
    }
    freelevel(level);
    zu_base_reset();
    zu_file_reset();
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    zu_tmodel* hero = skinmake::hero();
    const std::vector<uint8_t> full = saved(hero);
    skinmake::freemodel(hero);
    seeds.push_back(full);
    seeds.push_back(withtag(full, "SKIN", "WMDL"));
    zu_tmodel* bare = zu_model_new();
    zu_model_setname(bare, "prop");
    seeds.push_back(saved(bare));
    skinmake::freemodel(bare);
    seeds.push_back(olderfile());
    zu_file_reset();
}
