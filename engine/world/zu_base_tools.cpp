// Levels: preparing a level outside play. See zu_base.h.
//
// Merging a second level into one, replacing or purging its world, its
// packed script code, re-importing and shrinking its textures, thinning its
// animations, rebuilding its render batches, and handing a save-data block
// to its scripts.
//
// Ownership around the world: the world's material rows own the bitmaps; a
// registered skin scene's or level material's bitmap is the row's of the
// same name. Registering (zu_world3d_insertscn3d, zu_world3d_insertmaterial3d)
// hands a bitmap to the world or gives it up for the row's.
//
// Decisions of this source:
// - Merging, replacing and purging the world, setting the code and the
//   texture tools on an installed level assert and then change nothing: the
//   frame steps and the renderer still hold what they would replace. A code
//   block given to a refused zu_base_setkoz stays the caller's.
// - Merging a level into itself changes nothing; so does giving a level the
//   world it already has.
// - zu_base_setkoz releases the block the level held unless it is the block
//   given: the level owns its code.
// - A merged actor gets its own property field and custom matrix; it starts
//   without links and without the run-time objects of the original
//   (automaton, physics object, messages, cloned script variables), which
//   belong to the other level. A merged shadow row keeps no scene of the
//   other level's world: the start resolves it in this one.
// - An imported picture keeps the material's bitmap name, whatever name its
//   file reader gives it, so that the world's rows and the lookups by name
//   still find it. A file the file layer refuses or does not find leaves the
//   material as it was, with the warning line.
// - Purging the world re-registers the skin scenes before the level
//   materials, and hands a material's new row bitmap to the later materials
//   that shared its old one (two level bitmaps of the same name read from a
//   file share one), so that no orphaned bitmap is released twice. The
//   world's purge releases the bitmaps of the rows no sector scene uses, so
//   the skins and level materials holding one take a copy first; when a
//   copy cannot be made the purge changes nothing.
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "zu_actor.h"
#include "zu_array.h"
#include "zu_base.h"
#include "zu_base_internal.h"
#include "zu_bitmap.h"
#include "zu_eventbox.h"
#include "zu_field.h"
#include "zu_geom.h"
#include "zu_geom_build.h"
#include "zu_kos.h"
#include "zu_light.h"
#include "zu_material3d.h"
#include "zu_math.h"
#include "zu_mem.h"
#include "zu_model.h"
#include "zu_path.h"
#include "zu_pathfind.h"
#include "zu_report.h"
#include "zu_scn3d.h"
#include "zu_scn3d_checkgeom.h"
#include "zu_skin.h"
#include "zu_str.h"
#include "zu_sys.h"
#include "zu_winbox.h"
#include "zu_world3d.h"
#include "zu_world3d_build.h"
#include "zu_world3d_material.h"

namespace {

constexpr const char* kBaseToolsSource = "zu_base_tools";

// Progress window values run from 0 to this.
constexpr int32_t kProgressFull = 256;

// An animation is halved only above this many keys.
constexpr int32_t kMinHalvedKeys = 2;

bool base_tools_refused(zu_tbase* level, int32_t line) { return zu_base_assertnotinstalled(level, kBaseToolsSource, line) != 0; }

void print(const std::string& text) { zu_report_print(text.c_str()); }

void printshow(const std::string& text)
{
    print(text);
    zu_winbox_showconsol(-1, -1);
}

// Appends one pointer cell; false when the cell could not be made.
template <typename T>
bool base_tools_append(int32_t* count, T*** data, T* element, int32_t line)
{
    auto* cell = static_cast<T**>(zu_array_insertcelldebug(count, reinterpret_cast<void**>(data),
                                                            static_cast<int32_t>(sizeof(T*)), *count, kBaseToolsSource, line));
    if (!cell) return false;
    *cell = element;
    return true;
}

const char* base_tools_bitmapname(zu_tmaterial3d* material)
{
    zu_tbitmap* bitmap = zu_material3d_getbitmap(material);
    return bitmap ? zu_bitmap_getname(bitmap) : nullptr;
}

bool base_tools_samename(const char* a, const char* b) { return a && b && zu_str_cmpcase(a, b) == 0; }

// Registers every level of every model's skin with the world, also a level
// registered before (the world's rows may have been rebuilt).
void registerskins(zu_tbase* level)
{
    for (int32_t i = 0; i < level->nbmodel; ++i) {
        zu_tskin* skin = zu_model_getskin(level->ptrmodel[i]);
        if (!skin) continue;
        for (int32_t lod = 0; lod < ZU_SKIN_NBLOD; ++lod) {
            zu_tscn3d* scene = skin->scn3d[lod];
            if (!scene) continue;
            zu_world3d_insertscn3d(level->world, scene);
            skin->registered |= 1u << lod;
        }
    }
}

// Registers every level material with the world. A material whose bitmap
// the world does not hold gives it up for a new row's copy: the materials
// after it that shared the old one take the new one instead.
void registermaterials(zu_tbase* level)
{
    for (int32_t i = 0; i < level->nbbitmap; ++i) {
        zu_tmaterial3d* material = level->ptrbitmap[i];
        zu_tbitmap* before = zu_material3d_getbitmap(material);
        if (!before) continue;
        zu_world3d_insertmaterial3d(level->world, material);
        zu_tbitmap* after = zu_material3d_getbitmap(material);
        if (after == before) continue;
        for (int32_t j = i + 1; j < level->nbbitmap; ++j)
            if (level->ptrbitmap[j] && level->ptrbitmap[j]->bitmap == before) level->ptrbitmap[j]->bitmap = after;
    }
}

// Whether a sector scene of the world points at the bitmap.
bool sectorsuse(zu_tworld3d* world, const zu_tbitmap* bitmap)
{
    for (int32_t i = 0; i < world->nbsector; ++i) {
        const zu_tscn3d* scene = world->sector[i].scn3d;
        for (int32_t m = 0; scene && m < scene->nbmaterial; ++m)
            if (scene->material[m].bitmap == bitmap) return true;
    }
    return false;
}

// Before the world's purge, which releases the bitmap of every row that no
// sector scene uses: the skin scenes' rows and the level materials holding
// such a bitmap take a copy of it (one copy per bitmap, shared as the
// bitmap was), which registering them again turns back into a row. False,
// with nothing changed, when a copy cannot be made.
bool copyoutorphans(zu_tbase* level)
{
    zu_tworld3d* world = level->world;
    std::vector<std::pair<zu_tbitmap*, zu_tbitmap*>> copies;  // row's bitmap, its copy
    for (int32_t i = 0; i < world->nbmaterial; ++i) {
        zu_tbitmap* b = world->material[i].bitmap;
        if (b && !sectorsuse(world, b)) copies.emplace_back(b, nullptr);
    }
    std::vector<zu_tbitmap**> holders;
    for (int32_t i = 0; i < level->nbmodel; ++i) {
        zu_tskin* skin = zu_model_getskin(level->ptrmodel[i]);
        for (int32_t lod = 0; skin && lod < ZU_SKIN_NBLOD; ++lod) {
            zu_tscn3d* scene = skin->scn3d[lod];
            for (int32_t m = 0; scene && m < scene->nbmaterial; ++m) holders.push_back(&scene->material[m].bitmap);
        }
    }
    for (int32_t i = 0; i < level->nbbitmap; ++i)
        if (level->ptrbitmap[i]) holders.push_back(&level->ptrbitmap[i]->bitmap);
    for (zu_tbitmap** held : holders)
        for (auto& [bitmap, copy] : copies)
            if (*held == bitmap && !copy && !(copy = zu_bitmap_copy(bitmap))) {
                for (auto& made : copies) zu_bitmap_free(made.second);
                return false;
            }
    for (zu_tbitmap** held : holders)
        for (const auto& [bitmap, copy] : copies)
            if (*held == bitmap) {
                *held = copy;
                break;
            }
    return true;
}

// A level material leaving the table: its bitmap is the world's row's when
// the world holds it.
void base_tools_releasematerial(zu_tbase* level, zu_tmaterial3d* material)
{
    if (level->world && zu_material3d_getbitmap(material)) zu_world3d_deletematerial3d(level->world, material);
    else zu_material3d_free(material);
}

// ---- merge ----

bool copygroups(zu_tmodel* to, const zu_tmodel* from)
{
    if (from->nbgroupanim <= 0 || !from->groupanim) return true;
    if (!zu_array_copydebug(&to->nbgroupanim, reinterpret_cast<void**>(&to->groupanim),
                            static_cast<int32_t>(sizeof(zu_tmodelgroupanim)), from->nbgroupanim, from->groupanim,
                            kBaseToolsSource, __LINE__))
        return false;
    bool ok = true;
    for (int32_t g = 0; g < to->nbgroupanim; ++g) {
        zu_tmodelgroupanim& row = to->groupanim[g];
        const zu_tmodelgroupanim& source = from->groupanim[g];
        row.nbanim = 0;
        row.anim = nullptr;
        if (source.nbanim > 0 && source.anim &&
            !zu_array_copydebug(&row.nbanim, reinterpret_cast<void**>(&row.anim), static_cast<int32_t>(sizeof(int32_t)),
                                source.nbanim, source.anim, kBaseToolsSource, __LINE__))
            ok = false;
    }
    return ok;
}

void mergemodels(zu_tbase* level, zu_tbase* source)
{
    for (int32_t i = 0; i < source->nbmodel; ++i) {
        zu_tmodel* from = source->ptrmodel[i];
        if (!from || zu_base_getnamedmodel(level, from->name)) continue;
        zu_tmodel* model = zu_model_new();
        if (!model) return;
        zu_str_copy(model->name, from->name);
        model->flag = from->flag;
        model->colheight = from->colheight;
        model->colradius = from->colradius;
        copygroups(model, from);
        model->skin = zu_skin_copy(from->skin);
        zu_skin_registerscn3d(level->world, model->skin);
        if (!base_tools_append(&level->nbmodel, &level->ptrmodel, model, __LINE__)) {
            zu_model_free(model, level->world);
            return;
        }
    }
}

void mergeactors(zu_tbase* level, zu_tbase* source)
{
    for (int32_t i = 0; i < source->nbactor; ++i) {
        zu_tactor* from = source->ptractor[i];
        if (!from || zu_base_getnamedactor(level, from->name)) continue;
        zu_tactor* actor = zu_actor_new();
        if (!actor) return;
        std::memcpy(actor, from, sizeof(zu_tactor));
        zu_owner_resetcopy(actor);
        zu_tmodel* frommodel = zu_base_getindexedmodel(source, from->modelindex);
        zu_tmodel* model = frommodel ? zu_base_getnamedmodel(level, frommodel->name) : nullptr;
        actor->modelindex = model ? zu_base_getmodelindex(level, model) : 0;
        actor->model = zu_base_getindexedmodel(level, actor->modelindex);
        actor->field = from->field ? zu_field_copy(from->field) : nullptr;
        actor->custommatrix = nullptr;
        if (from->custommatrix) {
            actor->custommatrix = zu_math_matrixnew();
            if (actor->custommatrix) zu_math_matrixcopy(from->custommatrix, actor->custommatrix);
        }
        // What points into the other level stays there.
        actor->linkparent = nullptr;
        for (zu_tobj3d*& object : actor->linkobj) object = nullptr;
        actor->linknext = nullptr;
        actor->kos = nullptr;
        actor->automat = nullptr;
        actor->physic = nullptr;
        actor->nbmessage = 0;
        actor->message = nullptr;
        actor->lastmessage = nullptr;
        actor->clonedvar = nullptr;
        if (!base_tools_append(&level->nbactor, &level->ptractor, actor, __LINE__)) {
            zu_actor_free(actor);
            return;
        }
    }
}

void mergelights(zu_tbase* level, zu_tbase* source)
{
    for (int32_t i = 0; i < source->nblight; ++i) {
        zu_tlight* from = source->ptrlight[i];
        if (!from || zu_base_getnamedlight(level, from->name)) continue;
        zu_tlight* light = zu_light_copy(from);  // owner, callback and count cleared, own field
        if (!light) return;
        if (!base_tools_append(&level->nblight, &level->ptrlight, light, __LINE__)) {
            zu_light_free(light);
            return;
        }
    }
}

void mergeshadows(zu_tbase* level, zu_tbase* source)
{
    constexpr int32_t kRowSize = static_cast<int32_t>(sizeof(zu_tbaseshadow));
    for (int32_t i = 0; i < source->nbshadow; ++i) {
        const zu_tbaseshadow from = source->ptrshadow[i];  // a copy: the source may be read after the insert
        if (zu_base_getshadowindex(level, from.sectorname, from.objectname) >= 0) continue;
        auto* row = static_cast<zu_tbaseshadow*>(zu_array_insertcelldebug(
            &level->nbshadow, reinterpret_cast<void**>(&level->ptrshadow), kRowSize, level->nbshadow, kBaseToolsSource,
            __LINE__));
        if (!row) return;
        *row = from;
        row->scene = nullptr;  // resolved in this level's world at the start
    }
}

void mergebitmaps(zu_tbase* level, zu_tbase* source)
{
    for (int32_t i = 0; i < source->nbbitmap; ++i) {
        zu_tmaterial3d* from = source->ptrbitmap[i];
        zu_tmaterial3d* copy = zu_material3d_copy(from);
        if (!copy) continue;
        const char* name = base_tools_bitmapname(from);
        int32_t found = -1;
        for (int32_t j = 0; name && j < level->nbbitmap && found < 0; ++j)
            if (base_tools_samename(base_tools_bitmapname(level->ptrbitmap[j]), name)) found = j;
        if (found >= 0) {
            base_tools_releasematerial(level, level->ptrbitmap[found]);
            level->ptrbitmap[found] = copy;
        } else if (!base_tools_append(&level->nbbitmap, &level->ptrbitmap, copy, __LINE__)) {
            zu_material3d_free(copy);
            return;
        }
        zu_world3d_insertmaterial3d(level->world, copy);
    }
}

void mergepaths(zu_tbase* level, zu_tbase* source)
{
    for (int32_t i = 0; i < source->nbpath; ++i) {
        zu_tpath* from = source->ptrpath[i];
        if (!from || zu_base_getnamedpath(level, zu_path_getname(from))) continue;
        zu_tpath* copy = zu_path_copy(from);
        if (copy && !base_tools_append(&level->nbpath, &level->ptrpath, copy, __LINE__)) zu_path_free(copy);
    }
    for (int32_t i = 0; i < source->nbpathfind; ++i) {
        zu_tpathfind* from = source->ptrpathfind[i];
        if (!from || zu_base_getnamedpathfind(level, zu_pathfind_getname(from))) continue;
        zu_tpathfind* copy = zu_pathfind_copy(from);
        if (copy && !base_tools_append(&level->nbpathfind, &level->ptrpathfind, copy, __LINE__)) zu_pathfind_free(copy);
    }
}

void mergeeventboxes(zu_tbase* level, zu_tbase* source)
{
    if (!level->eventbox) return;
    const int32_t n = zu_base_getnbeventbox(source);
    for (int32_t i = 0; i < n; ++i) {
        zu_teventbox* from = zu_base_getindexedeventbox(source, i);
        if (!from || zu_base_getnamedeventbox(level, zu_eventbox_getname(from))) continue;
        zu_teventbox* copy = zu_eventbox_copy(from);
        if (copy && zu_base_inserteventbox(level, copy) < 0) zu_eventbox_free(copy);
    }
}

// ---- textures ----

// The file of a material's bitmap: the folder, a '/' unless it is empty,
// and the bitmap's name.
std::string filename(const char* folder, const char* name)
{
    std::string file = folder ? folder : "";
    if (!file.empty()) file += '/';
    file += name;
    return file;
}

// A progress window over n steps: the value 256 i / n, shown when it
// differs from the previous step's.
class base_tools_progress {
public:
    explicit base_tools_progress(const char* text) : text_(text), window_(zu_winbox_installprogress(-1, -1)) {}
    base_tools_progress(const base_tools_progress&) = delete;
    base_tools_progress& operator=(const base_tools_progress&) = delete;
    ~base_tools_progress()
    {
        zu_winbox_progress(window_, text_, 0, kProgressFull);
        zu_winbox_uninstallprogress(window_);
    }
    void step(int32_t i, int32_t n)
    {
        if (n <= 0) return;
        const int64_t value = int64_t(kProgressFull) * i / n;
        const int64_t previous = int64_t(kProgressFull) * (i - 1) / n;
        if (value != previous) zu_winbox_progress(window_, text_, 0, static_cast<int32_t>(value));
    }

private:
    const char* text_;
    zu_twbwindow* window_;
};

// One pass of a texture tool over n materials: an empty line and the pass's
// title on the console, then each index in turn under a progress window of
// that title.
template <typename Each>
void texturepass(const char* title, int32_t n, Each each)
{
    print("");
    print(title);
    base_tools_progress bar(title);
    for (int32_t i = 0; i < n; ++i) {
        bar.step(i, n);
        each(i);
    }
}

// Reads the file of the material's bitmap; null, with the warning line, when
// it is not there or the file layer refuses its name. The picture read keeps
// the material's bitmap name.
zu_tbitmap* readtexture(zu_tmaterial3d* material, const char* folder, const char* announce)
{
    const char* name = base_tools_bitmapname(material);
    if (!name) return nullptr;
    const std::string oldname = name;
    const std::string file = filename(folder, oldname.c_str());
    if (announce) print(announce + file);
    zu_tbitmap* read = zu_bitmap_loadall(file.c_str());
    if (!read) {
        print("Warning, file not found: " + file);
        return nullptr;
    }
    zu_bitmap_setname(read, oldname.c_str());
    return read;
}

void optimizebitmap(zu_tmaterial3d* material, int32_t largestsize, int32_t colors, bool dithering)
{
    zu_tbitmap* bitmap = zu_material3d_getbitmap(material);
    if (!bitmap) return;
    print(zu_bitmap_getname(bitmap));
    zu_bitmap_crunch(bitmap, 0);
    if (zu_bitmap_getsizex(bitmap) > largestsize) zu_bitmap_changesize(bitmap, largestsize, largestsize);
    if (colors < 256) {
        zu_tbitmap* before = dithering ? zu_bitmap_copy(bitmap) : nullptr;
        zu_bitmap_limitcolor(bitmap, colors);
        if (before) {
            zu_bitmap_dither(bitmap, before);
            zu_bitmap_free(before);
        }
    }
    zu_material3d_check(material);
}

// ---- save-data sequences ----

void runsequence(zu_tbase* level, void* data, int32_t zu_tbase::*levellabel, int32_t zu_tactor::*actorlabel)
{
    if (!level || !data || zu_base_assertinstalled(level, kBaseToolsSource, __LINE__)) return;
    if (level->kos && level->*levellabel >= 0) {
        zu_kos_pushvoid(data);
        zu_kos_execute(level->kos, level->*levellabel, 0, nullptr, 0.0f);
    }
    // Scripts may add actors: the count is read again at every step.
    for (int32_t i = 0; i < level->nbactor; ++i) {
        zu_tactor* actor = level->ptractor[i];
        if (!actor || !actor->kos || actor->*actorlabel < 0) continue;
        if (actor->clonedvar) zu_kos_restoreclonedvar(actor->kos, actor->clonedvar);
        zu_kos_pushvoid(data);
        zu_kos_execute(actor->kos, actor->*actorlabel, 0, nullptr, 0.0f);
        if (actor->clonedvar) zu_kos_clonevar(actor->kos, actor->clonedvar);
    }
}

}  // namespace

// ---------------------------------------------------------------- merge

void zu_base_merge(zu_tbase* level, zu_tbase* source)
{
    if (!level || !source) return;
    const bool installed = base_tools_refused(level, __LINE__);
    if (base_tools_refused(source, __LINE__) || installed || level == source) return;
    mergemodels(level, source);
    mergeactors(level, source);
    mergelights(level, source);
    mergeshadows(level, source);
    mergebitmaps(level, source);
    mergepaths(level, source);
    mergeeventboxes(level, source);
}

// ---------------------------------------------------------------- world

void zu_base_insertworld3d(zu_tbase* level, zu_tworld3d* world)
{
    if (!level || !world || base_tools_refused(level, __LINE__) || world == level->world) return;
    zu_tworld3d* old = level->world;
    // The skins and the level bitmaps leave the old world with copies of
    // their own; the old world takes what it held along.
    for (int32_t i = 0; i < level->nbmodel; ++i) {
        zu_tmodel* model = level->ptrmodel[i];
        if (!model || !model->skin) continue;
        zu_tskin* copy = zu_skin_copy(model->skin);
        zu_skin_free(old, model->skin);
        model->skin = copy;
    }
    if (old)
        for (int32_t i = 0; i < level->nbbitmap; ++i) {
            zu_tmaterial3d* material = level->ptrbitmap[i];
            if (material && material->bitmap) material->bitmap = zu_bitmap_copy(material->bitmap);
        }
    if (old) zu_world3d_free(old);
    level->world = world;
    for (int32_t i = 0; i < level->nbmodel; ++i) zu_skin_registerscn3d(world, zu_model_getskin(level->ptrmodel[i]));
    registermaterials(level);
}

void zu_base_purgeworld3d(zu_tbase* level)
{
    if (!level || base_tools_refused(level, __LINE__) || !level->world) return;
    if (!copyoutorphans(level)) return;
    zu_world3d_purgematerial3d(level->world);
    registerskins(level);
    registermaterials(level);
}

// ---------------------------------------------------------------- code

void zu_base_getkoz(zu_tbase* level, int32_t* size, void** code)
{
    if (!level) return;
    if (size) *size = level->kozsize;
    if (code) *code = level->koz;
}

void zu_base_setkoz(zu_tbase* level, int32_t size, void* code)
{
    if (!level || base_tools_refused(level, __LINE__)) return;
    if (level->koz && level->koz != code) zu_mem_deallocdebug(level->koz, kBaseToolsSource, __LINE__);
    level->koz = code;
    level->kozsize = size;
}

// ---------------------------------------------------------------- textures

void zu_base_importtexture(zu_tbase* level, const char* folder)
{
    if (!level || base_tools_refused(level, __LINE__)) return;
    zu_tworld3d* world = level->world;
    texturepass("Importing world3d textures...", zu_world3d_getnbmaterial3d(world), [&](int32_t i) {
        zu_tmaterial3d* material = zu_world3d_getindexedmaterial3d(world, i);
        zu_tbitmap* read = readtexture(material, folder, "Importing texture: ");
        if (!read) return;
        zu_bitmap_merge(zu_material3d_getbitmap(material), read);
        zu_bitmap_free(read);
        zu_material3d_check(material);
    });
    texturepass("Importing base textures...", level->nbbitmap, [&](int32_t i) {
        zu_tmaterial3d* material = level->ptrbitmap[i];
        zu_tbitmap* read = readtexture(material, folder, nullptr);
        if (!read) return;
        const std::string file = filename(folder, zu_bitmap_getname(read));
        zu_tbitmap* held = zu_material3d_getbitmap(material);
        zu_material3d_setbitmap(material, read);
        // The bitmap held before is the world's row's; without a world
        // it was the material's own.
        if (world) zu_world3d_insertmaterial3d(world, material);
        else if (held != read) zu_bitmap_free(held);
        print("Imported texture: " + file);
    });
}

void zu_base_optimizetexture(zu_tbase* level, int32_t largestsize, int32_t colors)
{
    if (!level || base_tools_refused(level, __LINE__)) return;
    // An absent key (or field) reads 0.
    const bool dithering = zu_field_getnamedkeyint(zu_sys_getfield(), "kestrune_dithering", -1) != 0;
    zu_tworld3d* world = level->world;
    texturepass("Optimizing world3d textures...", zu_world3d_getnbmaterial3d(world), [&](int32_t i) {
        optimizebitmap(zu_world3d_getindexedmaterial3d(world, i), largestsize, colors, dithering);
    });
    texturepass("Optimizing base textures...", level->nbbitmap, [&](int32_t i) {
        optimizebitmap(level->ptrbitmap[i], largestsize, colors, dithering);
    });
}

// ---------------------------------------------------------------- animations

void zu_base_optimizeanim(zu_tbase* level, int32_t threshold)
{
    if (!level) return;
    print("Optimizing model animation...");
    for (int32_t i = 0; i < level->nbmodel; ++i) {
        zu_tmodel* model = level->ptrmodel[i];
        if (!model) continue;
        printshow(std::string("Optimizing model animation: ") + model->name);
        zu_tskin* skin = zu_model_getskin(model);
        bool halved = false;
        const int32_t n = zu_skin_getnbanim(skin);
        for (int32_t a = 0; a < n; ++a) {
            const int32_t keys = zu_skin_getanimsize(skin, a);
            if (keys > kMinHalvedKeys && keys > threshold) {
                zu_skin_optimizeanim(skin, a);
                halved = true;
            } else {
                print("Warning, invalid animation optimization found: " + std::to_string(a));
            }
        }
        if (!halved) continue;
        for (int32_t lod = 0; lod < ZU_SKIN_NBLOD; ++lod) {
            zu_tscn3d* scene = zu_skin_getscn3d(skin, lod);
            if (!scene) continue;
            scene->cameraspeed >>= 1;
            scene->quaternspeed >>= 1;
            scene->morphspeed >>= 1;
        }
    }
    printshow("Operation done");
}

// ---------------------------------------------------------------- geometry

void zu_base_generategeom(zu_tbase* level, int32_t option)
{
    if (!level) return;
    zu_world3d_generategeom(level->world, option);
    for (int32_t i = 0; i < level->nbmodel; ++i) {
        zu_base_walkskinscenes(level->ptrmodel[i], true, [option](zu_tscn3d* scene, uint32_t flag) {
            zu_geom_free(zu_scn3d_getgeom(scene));
            zu_scn3d_setgeom(scene, nullptr);
            // The scene module's bits 0x4, 0x8 and 0x10 (its setter keeps the
            // scene's own hierarchy bit 0x1).
            zu_scn3d_setflag(scene, flag);
            zu_scn3d_checkgeom(scene);
            zu_scn3d_setgeom(scene, zu_geom_new(scene, option));
        });
    }
}

// ---------------------------------------------------------------- save-data sequences

void zu_base_loadsequence(zu_tbase* level, void* data)
{
    runsequence(level, data, &zu_tbase::labelmemorycardload, &zu_tactor::labelmemorycardload);
}

void zu_base_savesequence(zu_tbase* level, void* data)
{
    runsequence(level, data, &zu_tbase::labelmemorycardsave, &zu_tactor::labelmemorycardsave);
}
