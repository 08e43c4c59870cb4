// The level reader on arbitrary world files holding a BASE chunk: whatever
// loads is checked, saved into a memory file and read again, and the level
// read back has the same tables (the actors without a model of the table are
// the ones the writer leaves out). The level read first is then run without
// its code (the code blob dropped: the scripts are trusted, the level data
// is what is fuzzed): installed, three frames managed and displayed into the
// recording back end, uninstalled and freed. Seeds are a small level written by the
// engine (models, actors, a light, a shadow, a packed and a plain bundle, a
// bitmap, event boxes, code), the same with an older version number, the
// forge's arena level, the hand-made files of the level tests (no VERS; an
// inline model with its skin-less groups) and a world without BASE.
#include <cstring>
#include <vector>

#include "../world/base_oldwriter.h"
#include "zu_crunch.h"
#include "zu_eng3d.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_forge_arena.h"
#include "zu_fuzzfiles.h"
#include "zu_fuzzseeds.h"
#include "zu_render.h"
#include "zu_screen.h"
#include "zu_str.h"
#include "zu_testrecord3d.h"
#include "zu_world3d_chunk.h"

namespace {

constexpr const char* kName = "fuzz.bse";
constexpr const char* kOut = "fuzz.out";

void require(bool ok)
{
    if (!ok) __builtin_trap();
}

zu_tbase* loaded(const std::vector<uint8_t>& bytes)
{
    zu_filememory_directinstall(kName, bytes.data(), static_cast<int32_t>(bytes.size()));
    zu_tbase* level = zu_base_load(kName);
    zu_filememory_uninstall(kName);
    return level;
}

std::vector<uint8_t> saved(zu_tbase* level)
{
    zu_world3d_setuserptr(level->world, level);
    return zu_fuzz_written(kOut, [&](int32_t h) { zu_world3d_savechunck(level->world, h, zu_base_savechunck); });
}

// Whether the saved file is whole: a memory file the heap cannot grow takes
// a short write (a level whose fields hold many empty keys grows on saving).
bool whole(const std::vector<uint8_t>& b)
{
    if (b.size() < 8) return false;
    const uint32_t size = uint32_t(b[4]) | uint32_t(b[5]) << 8 | uint32_t(b[6]) << 16 | uint32_t(b[7]) << 24;
    return size == b.size();
}

int32_t nbcell(zu_txarray* x) { return x ? zu_xarray_getnbcell(x) : 0; }

bool written(zu_tbase* level, zu_tactor* a)
{
    return a && a->modelindex >= 0 && a->modelindex < level->nbmodel;
}

void sametables(zu_tbase* a, zu_tbase* b)
{
    require(std::strcmp(a->name, b->name) == 0);
    require(a->nbmodel == b->nbmodel);
    int32_t k = 0;
    for (int32_t i = 0; i < a->nbactor; ++i) {
        zu_tactor* x = a->ptractor[i];
        if (!written(a, x)) continue;
        require(k < b->nbactor);
        zu_tactor* y = b->ptractor[k++];
        require(std::strcmp(x->name, y->name) == 0 && x->modelindex == y->modelindex);
        require(std::memcmp(x->firstpos, y->firstpos, sizeof x->firstpos) == 0);
    }
    require(k == b->nbactor);
    require(a->nblight == b->nblight);
    require(a->nbshadow == b->nbshadow);
    for (int32_t i = 0; i < a->nbshadow; ++i) {
        require(std::strcmp(a->ptrshadow[i].sectorname, b->ptrshadow[i].sectorname) == 0);
        require(b->ptrshadow[i].precision == 0.0f);
    }
    require(nbcell(a->bundle) == nbcell(b->bundle));
    for (int32_t i = 0; i < nbcell(a->bundle); ++i) {
        const auto* x = static_cast<zu_tbasebundle*>(zu_xarray_getcell(a->bundle, i, 0));
        const auto* y = static_cast<zu_tbasebundle*>(zu_xarray_getcell(b->bundle, i, 0));
        require(x->size == y->size && x->crunch == y->crunch && x->crunchsize == y->crunchsize);
        const int32_t stored = x->crunch ? x->crunchsize : x->size;
        require(stored == 0 || std::memcmp(x->data, y->data, size_t(stored)) == 0);
    }
    require(a->nbbitmap == b->nbbitmap);
    require(a->nbpath == b->nbpath);
    require(a->nbpathfind == b->nbpathfind);
    require(nbcell(a->eventbox) == nbcell(b->eventbox));
    for (int32_t i = 0; i < nbcell(a->eventbox); ++i)
        require(std::strcmp(static_cast<zu_teventbox*>(zu_xarray_getcellvoid(a->eventbox, i, 0))->name,
                            static_cast<zu_teventbox*>(zu_xarray_getcellvoid(b->eventbox, i, 0))->name) == 0);
    require(a->kozsize == b->kozsize);
    require(a->kozsize == 0 || std::memcmp(a->koz, b->koz, size_t(a->kozsize)) == 0);
}

// The level run for a few frames without its code, on a small software road
// recorded instead of drawn; everything is taken down again.
void run(zu_tbase* level)
{
    if (level->koz) zu_mem_deallocdebug(level->koz, "fuzz", __LINE__);
    level->koz = nullptr;
    level->kozsize = 0;
    zu_testrecord3d_setup(64, 48, ZU_ENG3D_CLIP, 90);
    zu_base_install(level);
    if (zu_base_isinstalled(level)) {
        zu_base_setcamerapos(level, 0.0f, 0.0f, -10.0f);
        for (int32_t frame = 0; frame < 3; ++frame) zu_base_manage(level);
        zu_base_uninstall(level);
    }
    require(main_tbase == nullptr);
    zu_eng3d_uninstall();
    zu_eng3d_reset();
    zu_render_reset();
    zu_screen_reset();
    zu_testrecord3d_clear();
}

// ---- seeds ----

template <class T>
void append(int32_t* count, T*** table, T* element)
{
    auto* cell = static_cast<T**>(
        zu_array_insertcelldebug(count, reinterpret_cast<void**>(table), sizeof(T*), *count, "fuzz", __LINE__));
    *cell = element;
}

void addbundle(zu_tbase* level, const char* text, int32_t size, int32_t method)
{
    if (!level->bundle) level->bundle = zu_xarray_newarraydebug(sizeof(zu_tbasebundle), "fuzz", __LINE__);
    auto* b = static_cast<zu_tbasebundle*>(zu_xarray_insertcellenddebug(level->bundle, "fuzz", __LINE__));
    zu_str_copy(b->name, text);
    zu_str_copy(b->type, "bin");
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i / 7);
    b->size = size;
    if (method == 0) {
        b->data = zu_mem_copyallocdebug(bytes.data(), uint32_t(size), "fuzz", __LINE__);
        return;
    }
    std::vector<uint8_t> packed(size_t(zu_crunch_getsize(size)));
    int32_t n = size;
    zu_crunch_pack(bytes.data(), nullptr, packed.data(), 0, &n, method);
    b->data = zu_mem_copyallocdebug(packed.data(), uint32_t(n), "fuzz", __LINE__);
    b->crunch = method;
    b->crunchsize = n;
}

zu_tbase* smalllevel()
{
    zu_tbase* level = zu_base_new();
    zu_str_copy(level->name, "small");
    for (const char* text : {"cube", "ball"}) {
        zu_tmodel* m = zu_model_new();
        zu_model_setname(m, text);
        append(&level->nbmodel, &level->ptrmodel, m);
    }
    for (int32_t i = 0; i < 3; ++i) {
        zu_tactor* a = zu_actor_new();
        zu_str_copy(a->name, i ? "guard" : "hero");
        zu_str_copy(a->classname, "soldier");
        a->modelindex = i == 2 ? 9 : i;
        a->firstpos[0] = float(i);
        a->boundingsize[3] = 2.0f;
        if (i == 0) {
            a->field = zu_field_new();
            zu_field_insertkey(a->field, "baseed_field", "1", "");
        }
        append(&level->nbactor, &level->ptractor, a);
    }
    zu_tlight* l = zu_light_new();
    zu_light_setname(l, "lamp");
    zu_light_sethalomaterialname(l, "halo");
    append(&level->nblight, &level->ptrlight, l);
    auto* s = static_cast<zu_tbaseshadow*>(zu_array_insertcelldebug(
        &level->nbshadow, reinterpret_cast<void**>(&level->ptrshadow), sizeof(zu_tbaseshadow), 0, "fuzz", __LINE__));
    zu_str_copy(s->sectorname, "sector_a");
    s->render = 2;
    s->distance = 500.0f;
    addbundle(level, "packed", 300, 3);
    addbundle(level, "plain", 20, 0);
    zu_tmaterial3d* m = zu_material3d_new();
    zu_material3d_setbitmap(m, zu_bitmap_create("poster", 4, 4, 16));
    append(&level->nbbitmap, &level->ptrbitmap, m);
    zu_world3d_insertmaterial3d(level->world, m);
    level->eventbox = zu_xarray_newarraydebug(sizeof(zu_teventbox*), "fuzz", __LINE__);
    for (const char* text : {"door", "wall"}) {
        zu_teventbox* box = zu_eventbox_new();
        zu_eventbox_setname(box, text);
        *static_cast<zu_teventbox**>(zu_xarray_insertcellenddebug(level->eventbox, "fuzz", __LINE__)) = box;
    }
    level->kozsize = 16;
    level->koz = zu_mem_clearallocdebug(16, "fuzz", __LINE__);
    return level;
}

// The file with the BASE chunk's VERS value replaced.
std::vector<uint8_t> versioned(std::vector<uint8_t> bytes, int32_t version)
{
    for (size_t i = 0; i + 20 <= bytes.size(); ++i)
        if (std::memcmp(bytes.data() + i, "BASE", 4) == 0 && std::memcmp(bytes.data() + i + 8, "VERS", 4) == 0) {
            for (int32_t k = 0; k < 4; ++k) bytes[i + 16 + size_t(k)] = uint8_t(uint32_t(version) >> (8 * k));
            break;
        }
    return bytes;
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) return 0;
    zu_tbase* level = loaded(std::vector<uint8_t>(data, data + size));
    if (level) {
        zu_base_check(level);
        const std::vector<uint8_t> bytes = saved(level);
        if (whole(bytes)) {
            zu_tbase* back = loaded(bytes);
            require(back != nullptr);
            sametables(level, back);
            baseold::freelevel(back);
        }
        run(level);
        baseold::freelevel(level);
    }
    zu_file_reset();
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    zu_tbase* level = smalllevel();
    const std::vector<uint8_t> bytes = saved(level);
    baseold::freelevel(level);
    seeds.push_back(bytes);
    seeds.push_back(versioned(bytes, 6300));
    // The forge's arena: a skinned model with groups, a graph, a path, event
    // boxes with fields, and an actor of a bad model index the writer drops.
    if (zu_tbase* arena = zu_forge_arena()) {
        seeds.push_back(saved(arena));
        zu_base_free(arena);
    }
    using namespace baseold;
    seeds.push_back(world(oldlevel()));
    Bytes gani;
    put32(gani, 1);
    const Bytes group = fixed("walk");
    gani.insert(gani.end(), group.begin(), group.end());
    put32(gani, 1);
    put32(gani, 0);
    seeds.push_back(world(base(5000, table("MDEL", 1, cat({name("NAME", "m", 5000), ints("FLAG", {3}),
                                                          chunk("GANI", gani), field("FIEL", "k", "v")})))));
    seeds.push_back(world(base(5639, cat({table("MDEL", 0, {}), table("BITM", 1, bitmap("wall"))}), "GAME")));
    seeds.push_back(world(chunk("JUNK", {})));
    zu_file_reset();
}
