// The level editor's view of arbitrary level files: what its loader reads
// (checked, its world checked, the editor view reset) is put into the
// editor's canonical order by update and then read again by the safe
// loader, which frees the level it is given and drops the new one's script
// pack. The order must keep every actor on a model of the name it had.
// Seeds: a small level written by the engine with every table out of order
// (models, actors whose names differ only in case, lights, shadows in two
// sectors, bitmaps, paths, graphs, event boxes, a script pack) and the
// forge's arena level; the regression also runs the level target's corpus
// (fuzz/corpus/base).
//
// The drawing half: each level that loads is also shown by the editor on the
// software rasteriser, in a layout, with overlays, margins, camera, cursor
// and options taken from the input's hash (the view mode sometimes a value
// of no layout), installed, drawn twice and uninstalled: the frame gives the
// level camera back, the uninstall leaves the level uninstalled and the edit
// mode 0, and no table is read outside its bounds.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "zu_actor.h"
#include "zu_array.h"
#include "zu_base.h"
#include "zu_baseed.h"
#include "zu_bitmap.h"
#include "zu_eng3d.h"
#include "zu_eventbox.h"
#include "zu_field.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_forge_arena.h"
#include "zu_fuzzfiles.h"
#include "zu_fuzzseeds.h"
#include "zu_light.h"
#include "zu_material3d.h"
#include "zu_mem.h"
#include "zu_model.h"
#include "zu_path.h"
#include "zu_pathfind.h"
#include "zu_render.h"
#include "zu_screen.h"
#include "zu_str.h"
#include "zu_sys.h"
#include "zu_world3d.h"
#include "zu_world3d_chunk.h"
#include "zu_world3d_material.h"
#include "zu_xarray.h"

namespace {

constexpr const char* kName = "fuzz.bse";
constexpr const char* kOut = "fuzz.out";

void require(bool ok)
{
    if (!ok) __builtin_trap();
}

std::vector<std::string> actormodels(zu_tbase* level)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < level->nbactor; ++i) {
        const char* n = zu_actor_getmodelname(level, level->ptractor[i]);
        names.emplace_back(n ? n : "");
    }
    return names;
}

// ---- seeds ----

template <class T>
void append(int32_t* count, T*** table, T* element)
{
    auto* cell = static_cast<T**>(
        zu_array_insertcelldebug(count, reinterpret_cast<void**>(table), sizeof(T*), *count, "fuzz", __LINE__));
    *cell = element;
}

zu_tbase* unordered()
{
    zu_tbase* level = zu_base_new();
    zu_str_copy(level->name, "unordered");
    for (const char* text : {"zeta", "Alpha", "mid"}) zu_base_insertmodel(level, text);
    const char* actors[] = {"Guard", "archer", "guard", "Boss"};
    for (int32_t i = 0; i < 4; ++i) zu_base_insertactor(level, actors[i], i % 3, float(i), 0.0f, 0.0f, 0, 0, 0);
    for (const char* text : {"lamp", "Fire", "amber"}) {
        zu_tlight* l = zu_light_new();
        zu_light_setname(l, text);
        append(&level->nblight, &level->ptrlight, l);
    }
    const char* shadows[][2] = {{"sector_b", "a"}, {"sector_a", "z"}, {"Sector_A", "b"}};
    for (const auto& s : shadows) zu_base_insertshadow(level, s[0], s[1]);
    for (const char* text : {"wall", "Door"}) {
        zu_tmaterial3d* m = zu_material3d_new();
        zu_material3d_setbitmap(m, zu_bitmap_create(text, 4, 4, 16));
        append(&level->nbbitmap, &level->ptrbitmap, m);
        zu_world3d_insertmaterial3d(level->world, m);
    }
    for (const char* text : {"route", "Patrol"}) {
        zu_tpath* p = zu_path_new();
        zu_path_setname(p, text);
        append(&level->nbpath, &level->ptrpath, p);
    }
    for (const char* text : {"navy", "army"}) {
        zu_tpathfind* g = zu_pathfind_new();
        zu_pathfind_setname(g, text);
        append(&level->nbpathfind, &level->ptrpathfind, g);
    }
    level->eventbox = zu_xarray_newarraydebug(sizeof(zu_teventbox*), "fuzz", __LINE__);
    for (const char* text : {"trap", "exit", "Door"}) {
        zu_teventbox* box = zu_eventbox_new();
        zu_eventbox_setname(box, text);
        *static_cast<zu_teventbox**>(zu_xarray_insertcellenddebug(level->eventbox, "fuzz", __LINE__)) = box;
    }
    level->kozsize = 24;
    level->koz = zu_mem_clearallocdebug(24, "fuzz", __LINE__);
    return level;
}

std::vector<uint8_t> saved(zu_tbase* level)
{
    zu_world3d_setuserptr(level->world, level);
    return zu_fuzz_written(kOut, [&](int32_t h) { zu_world3d_savechunck(level->world, h, zu_base_savechunck); });
}

// ---- the drawing half ----

constexpr int32_t kScreenX = 160;
constexpr int32_t kScreenY = 120;

struct Draws {
    uint64_t state;
    uint32_t next()
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return uint32_t(state >> 11);
    }
    bool on() { return (next() & 1) != 0; }
    float coordinate(float range) { return float(int32_t(next() % uint32_t(2 * range + 1)) - int32_t(range)); }
};

void show(zu_tbase* level, const uint8_t* data, size_t size)
{
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 1099511628211ull;
    Draws r{h | 1};

    zu_screen_insertmode(kScreenX, kScreenY, 16, 0, nullptr, nullptr, "wii");
    zu_screen_setmode(kScreenX, kScreenY, 16, -1, "");
    if (!zu_screen_getbuffer()) zu_screen_allocbuffer();
    zu_eng3d_install(ZU_ENG3D_CLIP, 2048);

    zu_tfield* field = zu_field_new();
    zu_sys_setfield(field);
    static const char* const kModes[] = {"0", "1", "2", "0", "1", "2", "5", "-1"};
    zu_field_insertkey(field, "kestrune_viewmode", kModes[r.next() % 8], "");
    zu_field_insertkey(field, "render_farclipping", r.on() ? "32767" : "4000", "");
    zu_field_insertkey(field, "baseeditor_fastrendering", "1", "");
    // The grid's hundred thousand lines a view only now and then.
    zu_field_insertkey(field, "baseeditor_displaygrid", r.next() % 4 == 0 ? "1" : "0", "");
    for (const char* key : {"baseeditor_edgedface", "baseeditor_displaycollision", "baseeditor_displaypath",
                            "baseeditor_displaypathfind", "baseeditor_displayeventbox", "baseeditor_displaylight",
                            "baseeditor_displayshadow", "baseeditor_animateactor"})
        zu_field_insertkey(field, key, r.on() ? "1" : "0", "");
    zu_baseed_install();  // reads the view mode key's index

    zu_tbaseed& e = const_cast<zu_tbaseed&>(*zu_baseed_getrecord());
    e.margintop = int32_t(r.next() % 12);
    e.marginleft = int32_t(r.next() % 12);
    e.cameraposx = r.coordinate(4000.0f);
    e.cameraposy = r.coordinate(4000.0f);
    e.cameraposz = r.coordinate(4000.0f);
    e.cameraangx = int32_t(r.next() % 8192);
    e.cameraangy = int32_t(r.next() % 8192);
    e.cameraangz = int32_t(r.next() % 8192);
    e.cursorx = r.coordinate(4000.0f);
    e.cursory = r.coordinate(4000.0f);
    e.cursorz = r.coordinate(4000.0f);
    e.cursorvalid = int32_t(r.next() % 3);
    zu_sys_forcetimer(float(r.next() % 40));

    // The level's code stays out of the editor's display.
    zu_base_setkoz(level, 0, nullptr);
    zu_baseed_installdisplay(level);
    require(zu_baseed_geteditmode() == ZU_BASEED_EDITDISPLAY);
    for (int32_t frame = 0; frame < 2; ++frame) {
        float x, y, z, x2, y2, z2;
        int32_t ax, ay, az, ax2, ay2, az2;
        zu_base_getcamerapos(level, &x, &y, &z);
        zu_base_getcameraang(level, &ax, &ay, &az);
        zu_eng3d_clearscreen();
        zu_baseed_display(level);
        zu_eng3d_flush();
        zu_base_getcamerapos(level, &x2, &y2, &z2);
        zu_base_getcameraang(level, &ax2, &ay2, &az2);
        require(std::memcmp(&x, &x2, sizeof x) == 0 && std::memcmp(&z, &z2, sizeof z) == 0);
        require(ax == ax2 && ay == ay2 && az == az2);
    }
    zu_baseed_uninstalldisplay(level);
    require(zu_baseed_geteditmode() == ZU_BASEED_EDITNONE);
    require(!zu_base_isinstalled(level));

    zu_baseed_uninstall();
    zu_sys_resetfield();
    zu_field_free(field);
    zu_eng3d_uninstall();
    zu_eng3d_reset();
    zu_render_reset();
    zu_screen_reset();
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) return 0;
    zu_baseed_link();  // the level's install reads the edit mode
    zu_baseed_install();
    zu_filememory_directinstall(kName, data, static_cast<int32_t>(size));
    zu_tbase* level = zu_baseed_loadbase(nullptr, kName);
    if (level) {
        const std::vector<std::string> before = actormodels(level);
        zu_baseed_update(level);
        const std::vector<std::string> after = actormodels(level);
        // The actors are reordered by name: every model name is still there
        // as often as before.
        require(std::vector<std::string>(before).size() == after.size());
        std::vector<std::string> a = before, b = after;
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        require(a == b);
        for (int32_t i = 1; i < level->nbmodel; ++i)
            require(zu_baseed_updatemodelcb(&level->ptrmodel[i - 1], &level->ptrmodel[i], nullptr) == 0);
        show(level, data, size);
        zu_baseed_install();
        // The safe loader frees the level it is given.
        level = zu_baseed_safeloadbase(level, kName);
        require(level != nullptr);
        require(level->kozsize == 0 && level->koz == nullptr);
        zu_base_free(level);
    }
    zu_filememory_uninstall(kName);
    zu_baseed_uninstall();
    zu_file_reset();
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    zu_tbase* level = unordered();
    seeds.push_back(saved(level));
    zu_base_free(level);
    if (zu_tbase* arena = zu_forge_arena()) {
        seeds.push_back(saved(arena));
        zu_base_free(arena);
    }
}
