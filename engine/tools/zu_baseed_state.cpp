// Level editor: the record, install and uninstall, the edit mode, the held
// scene, world, level and helper model, world and script pack insertion.
#include <cstdio>
#include <cstring>

#include "zu_actor.h"
#include "zu_base.h"
#include "zu_baseed_internal.h"
#include "zu_baseedimports.h"
#include "zu_bitmap.h"
#include "zu_eventbox.h"
#include "zu_field.h"
#include "zu_file.h"
#include "zu_kestruneimports.h"
#include "zu_light.h"
#include "zu_material3d.h"
#include "zu_math.h"
#include "zu_mem.h"
#include "zu_model.h"
#include "zu_obj3d.h"
#include "zu_path.h"
#include "zu_pathfind.h"
#include "zu_report.h"
#include "zu_scn3d.h"
#include "zu_scn3d_chunk.h"
#include "zu_scn3d_forest.h"
#include "zu_scn3d_life.h"
#include "zu_sys.h"
#include "zu_wbtexteditor.h"
#include "zu_winbox.h"
#include "zu_world3d.h"
#include "zu_world3d_chunk.h"
#include "zu_xarray.h"

// Keeps the one shared record of the level editor, ptr_tbaseed, through which the other functions
// reach the edited level, world, scene, helper model, camera and selection. Installing wipes the
// record and then allocates two matrices and the selection list, so it has to come before work
// that relies on them. The free functions release a held object and clear its pointer, while the
// setters swap the pointer and leave the previous object to their caller. The insertion functions
// ask for a file and hand what they load to a level, and zu_baseed_link() publishes a table of
// callbacks into this state.
zu_tbaseed ptr_tbaseed;

// The pointer is to the live record, so a caller that keeps it sees later changes, but cannot
// write through it.
const zu_tbaseed* zu_baseed_getrecord() { return &ptr_tbaseed; }

// The buffer must hold ZU_BASEED_TEXTSIZE bytes. Longer text is cut to leave room for the closing
// zero, and a null text gives an empty string. Because memmove does the copying, text may overlap
// the buffer.
void zu_baseed_copyname(char* buffer, const char* text)
{
    const size_t n = text ? strnlen(text, ZU_BASEED_TEXTSIZE - 1) : 0;
    if (n) memmove(buffer, text, n);
    buffer[n] = 0;
}

void zu_baseed_freebase()
{
    if (ptr_tbaseed.base) zu_base_free(ptr_tbaseed.base);
    // Clearing the pointer makes a second call harmless and keeps the getter from handing out a
    // freed level.
    ptr_tbaseed.base = nullptr;
    ptr_tbaseed.basefilename[0] = 0;
}

void zu_baseed_freeworld3d()
{
    if (ptr_tbaseed.world3d) zu_world3d_free(ptr_tbaseed.world3d);
    ptr_tbaseed.world3d = nullptr;
    ptr_tbaseed.world3dfilename[0] = 0;
}

void zu_baseed_freescn3d()
{
    if (ptr_tbaseed.scn3d) zu_scn3d_free(ptr_tbaseed.scn3d);
    ptr_tbaseed.scn3d = nullptr;
    ptr_tbaseed.scn3dfilename[0] = 0;
    ptr_tbaseed.scn3dcurrent = 0;
    // The list is emptied but kept allocated, since the selection belonged to the scene that has
    // just gone and the next scene uses the same list.
    if (ptr_tbaseed.scn3dselection) zu_xarray_deletealldebug(ptr_tbaseed.scn3dselection, kBaseedSource, __LINE__);
}

void zu_baseed_freehelpermodel()
{
    if (ptr_tbaseed.helpermodel) zu_scn3d_free(ptr_tbaseed.helpermodel);
    ptr_tbaseed.helpermodel = nullptr;
}

namespace {

// What the editor allocates itself, freed and the record cleared.
void releaseowned()
{
    // The null tests let this run on a record that was never installed, as happens on the first
    // zu_baseed_install().
    if (ptr_tbaseed.scn3dselection) zu_xarray_freedebug(ptr_tbaseed.scn3dselection, kBaseedSource, __LINE__);
    ptr_tbaseed.scn3dselection = nullptr;
    if (ptr_tbaseed.matrixa) zu_math_matrixfree(ptr_tbaseed.matrixa);
    if (ptr_tbaseed.matrixb) zu_math_matrixfree(ptr_tbaseed.matrixb);
    // The whole record goes back to its defaults, including the edit mode, the camera and the file
    // names. Pointers to the level, world and scene are dropped here without being freed.
    ptr_tbaseed = zu_tbaseed{};
}

}  // namespace

int32_t zu_baseed_install()
{
    // Releasing first means that a repeated install does not leak the matrices and the list of the
    // previous one. The defaults below have to be set afterwards, because this call clears them.
    releaseowned();
    zu_baseed_resetdirectory();
    ptr_tbaseed.matrixa = zu_math_matrixnew();
    ptr_tbaseed.matrixb = zu_math_matrixnew();
    ptr_tbaseed.scn3dselection = zu_xarray_newarraydebug(4, kBaseedSource, __LINE__);
    ptr_tbaseed.movespeed = ZU_BASEED_MOVESPEED;
    ptr_tbaseed.cameraposx = ZU_BASEED_CAMERAX;
    ptr_tbaseed.cameraposy = ZU_BASEED_CAMERAY;
    ptr_tbaseed.cameraposz = ZU_BASEED_CAMERAZ;
    // The index of the key is looked up once and kept in the record, so later code need not search
    // the system field by name.
    ptr_tbaseed.viewmodekey = zu_field_getkeyindex(zu_sys_getfield(), "kestrune_viewmode");
    return 0;
}

int32_t zu_baseed_uninstall()
{
    // The project's records and the helper model are the editor's own: they
    // go with it rather than stay behind unreachable.
    zu_baseed_freeprojectrecords();
    // This has to come before releaseowned(), which would wipe the pointer and leave the model
    // without an owner.
    zu_baseed_freehelpermodel();
    releaseowned();
    return 0;
}

void zu_baseed_reset()
{
    // The level, world and scene are forgotten (their setters' to free).
    zu_baseed_uninstall();
}

void zu_baseed_exit()
{
    const zu_tkestruneimports* kernel = zu_kestruneimports_get();
    // Plug-ins are deleted from the last to the first. With three of them the indices are 2, 1 and
    // 0, so a removal that closes up the list cannot shift one that is still to be deleted.
    if (kernel->getnbplugin && kernel->deleteplugin)
        for (int32_t i = kernel->getnbplugin() - 1; i >= 0; --i) kernel->deleteplugin(i);
    zu_baseed_closeproject();
    zu_baseed_freehelpermodel();
    zu_baseed_freebase();
    zu_baseed_freeworld3d();
    zu_baseed_freescn3d();
}

int32_t zu_baseed_seteditmode(int32_t mode)
{
    ptr_tbaseed.editmode = mode;
    return 0;
}

int32_t zu_baseed_geteditmode() { return ptr_tbaseed.editmode; }

zu_tscn3d* zu_baseed_getptrscn3d() { return ptr_tbaseed.scn3d; }

// The previous scene is not freed. Its selection and current object are reset because they would
// otherwise be applied to the new scene. A null scene is accepted and simply lets go of the held
// one.
void zu_baseed_setptrscn3d(zu_tscn3d* scene)
{
    ptr_tbaseed.scn3d = scene;
    ptr_tbaseed.scn3dcurrent = 0;
    if (ptr_tbaseed.scn3dselection) zu_xarray_deletealldebug(ptr_tbaseed.scn3dselection, kBaseedSource, __LINE__);
}

zu_tworld3d* zu_baseed_getptrworld3d() { return ptr_tbaseed.world3d; }
void zu_baseed_setptrworld3d(zu_tworld3d* world) { ptr_tbaseed.world3d = world; }
zu_tbase* zu_baseed_getptrbase() { return ptr_tbaseed.base; }
void zu_baseed_setptrbase(zu_tbase* level) { ptr_tbaseed.base = level; }
zu_tscn3d* zu_baseed_gethelpermodel() { return ptr_tbaseed.helpermodel; }
void zu_baseed_sethelpermodel(zu_tscn3d* scene) { ptr_tbaseed.helpermodel = scene; }

int32_t zu_baseed_loadhelpermodel()
{
    // The old helper model goes before the user is asked, so cancelling the dialog leaves the
    // editor with none.
    zu_baseed_freehelpermodel();
    char name[ZU_BASEED_TEXTSIZE] = {};
    zu_winbox_fileselect("Load helper model", "scn", name, -1, -1);
    if (name[0]) ptr_tbaseed.helpermodel = zu_scn3d_load(name);
    return 0;
}

int32_t zu_baseed_insertworld3d(zu_tbase* level)
{
    if (!level) return 0;
    char name[ZU_BASEED_TEXTSIZE] = {};
    zu_winbox_fileselect("Select world3d", "wld", name, -1, -1);
    // A cancelled dialog leaves the name empty, and a file of size zero is not passed to the
    // loader.
    if (name[0] && zu_file_getsize(name) != 0) {
        if (zu_tworld3d* world = zu_world3d_load(name, nullptr)) zu_base_insertworld3d(level, world);
    }
    // The file dialog can move the current directory, so the project's one is restored, also after
    // a cancel or a failed load.
    zu_baseed_projectgotoworkingdirectory();
    return 0;
}

// Returns a block that the caller then owns, or null with *size at 0. A missing or empty file
// gives null without a message, while a file too large, a failed allocation and a short read are
// reported under the caller's name. Each exit after the open closes the file.
void* zu_baseed_readwhole(const char* name, const char* caller, const char* source, int32_t* size)
{
    *size = 0;
    int32_t length = 0;
    const int32_t file = zu_file_openread(name, &length);
    if (file < 0) return nullptr;
    if (length <= 0) {
        zu_file_close(file);
        return nullptr;
    }
    if (!zu_mem_canalloc(uint32_t(length))) {
        zu_file_close(file);
        zu_report_toolarge(caller, length);
        return nullptr;
    }
    void* block = zu_mem_allocdebug(uint32_t(length), source, __LINE__);
    if (!block) {
        zu_file_close(file);
        zu_report_outofmemory(caller);
        return nullptr;
    }
    const int32_t got = zu_file_read(file, block, length);
    zu_file_close(file);
    // A short read is treated as a failure, so no caller receives a block whose tail was never
    // filled.
    if (got != length) {
        zu_mem_deallocdebug(block, source, __LINE__);
        char line[128];
        std::snprintf(line, sizeof line, "%s() error: file truncated!", caller);
        zu_report_printcolor(line, zu_color::kRed);
        return nullptr;
    }
    *size = length;
    return block;
}

int32_t zu_baseed_writewhole(const char* name, const void* bytes, int32_t size)
{
    const int32_t file = zu_file_open(name, nullptr, ZU_FILE_REPLACE);
    if (file < 0) return -1;
    // A short write is marked on the file before it is closed, and the close then decides the
    // result. A size of 0 or less writes nothing and is not an error in itself.
    if (size > 0 && zu_file_write(file, bytes, size) != size) zu_file_fail(file);
    return zu_file_close(file) == 0 ? 0 : -1;
}

void zu_baseed_insertkoz(zu_tbase* level)
{
    if (!level) return;
    zu_base_setkoz(level, 0, nullptr);  // the pack it held is freed
    char name[ZU_BASEED_TEXTSIZE] = {};
    zu_winbox_fileselect("Select packed koz", "koz", name, -1, -1);
    // By now the level's old pack is gone, so a cancel here leaves the level without one.
    if (!name[0]) return;
    int32_t size = 0;
    void* code = zu_baseed_readwhole(name, "zu_baseed_insertkoz", kBaseedSource, &size);
    if (code) zu_base_setkoz(level, size, code);
}

namespace {

const char* basicname(int32_t index)
{
    zu_ttexteditor* document = zu_baseed_getindexedbasic(index);
    return document ? zu_winbox_texteditorgetname(document) : nullptr;
}

// The held level's names in the toolkit's function tree: a group a kind,
// each name a child of it, ids counted on from *counter.
void addlevelgroups(zu_twinboxtreeselect* list, int32_t* counter)
{
    zu_tbase* level = zu_baseed_getptrbase();
    if (!level || !list || !counter) return;
    // Hands out the next id and returns it, so that it can serve as parent. With *counter at 100
    // and two actors, "Base actor" gets 100, the actors get 101 and 102 under it, and "Base model"
    // follows with 103.
    auto entry = [&](const char* text, int32_t parent) {
        const int32_t id = (*counter)++;
        zu_winbox_addtreeselect(list, id, text ? text : "", parent);
        return id;
    };
    auto group = [&](const char* name, int32_t count, auto&& nameof) {
        const int32_t g = entry(name, -1);
        for (int32_t i = 0; i < count; i++) entry(nameof(i), g);
    };
    group("Base actor", zu_base_getnbactor(level),
          [&](int32_t i) { return zu_actor_getname(zu_base_getindexedactor(level, i)); });
    const int32_t models = entry("Base model", -1);
    for (int32_t i = 0; i < zu_base_getnbmodel(level); i++) {
        zu_tmodel* model = zu_base_getindexedmodel(level, i);
        entry(zu_model_getname(model), models);
        const int32_t anims = entry("Base groupanim", models);
        for (int32_t g = 0; g < zu_model_getnbgroupanim(model); g++) entry(zu_model_getgroupanimname(model, g), anims);
    }
    group("Base light", zu_base_getnblight(level),
          [&](int32_t i) { return zu_light_getname(zu_base_getindexedlight(level, i)); });
    // The joined name is rebuilt in one buffer for each shadow, which works because entry() uses
    // it before the next is made. Two names of at most 511 characters, the colon and the closing
    // zero fill exactly 1024 bytes.
    char sector[512], object[512], joined[1024];
    group("Base shadow", zu_base_getnbshadow(level), [&](int32_t i) {
        sector[0] = object[0] = 0;
        zu_base_getshadowname(level, i, sector, object);
        std::snprintf(joined, sizeof joined, "%s:%s", sector, object);
        return static_cast<const char*>(joined);
    });
    auto graph = [&](int32_t i) { return zu_pathfind_getname(zu_base_getindexedpathfind(level, i)); };
    group("Base pathfind", zu_base_getnbpathfind(level), graph);
    group("Base bitmap", zu_base_getnbbitmap(level),
          [&](int32_t i) { return zu_bitmap_getname(zu_base_getindexedbitmap(level, i)); });
    group("Base eventbox", zu_base_getnbeventbox(level),
          [&](int32_t i) { return zu_eventbox_getname(zu_base_getindexedeventbox(level, i)); });
    group("Base path", zu_base_getnbpath(level),
          [&](int32_t i) { return zu_path_getname(zu_base_getindexedpath(level, i)); });
    group("Base pathfind", zu_base_getnbpathfind(level), graph);
    zu_tworld3d* world = zu_base_getworld3d(level);
    const int32_t materials = entry("Base material", -1);
    // A level without a world still gets the group's heading, with nothing below it. Materials
    // without a bitmap are left out.
    for (int32_t i = 0; world && i < zu_world3d_getnbmaterial3d(world); i++)
        if (zu_tbitmap* b = zu_material3d_getbitmap(zu_world3d_getindexedmaterial3d(world, i)))
            entry(zu_bitmap_getname(b), materials);
    const int32_t sectors = entry("Base world", -1);
    for (int32_t i = 0; world && i < zu_world3d_getnbsector(world); i++) {
        zu_tscn3d* scene = zu_world3d_getsectorscn3d(zu_world3d_getindexedsector(world, i));
        if (!scene) continue;
        const int32_t s = entry(zu_scn3d_getname(scene), sectors);
        for (int32_t o = 0; o < zu_scn3d_getnbobj3d(scene); o++)
            entry(zu_obj3d_getname(zu_scn3d_getindexedobj3d(scene, o)), s);
    }
}

// The table has static storage, so the address given out by zu_baseed_link() stays valid for the
// whole run.
constexpr zu_tbaseedimports kBaseedImports = {.getnbbasic = zu_baseed_getnbbasic,
                                              .getindexedbasic = basicname,
                                              .addlevelgroups = addlevelgroups,
                                              .getptrscn3d = zu_baseed_getptrscn3d,
                                              .setptrscn3d = zu_baseed_setptrscn3d,
                                              .geteditmode = zu_baseed_geteditmode};

}  // namespace

void zu_baseed_link() { zu_baseedimports_set(&kBaseedImports); }
