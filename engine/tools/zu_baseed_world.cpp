// Level editor: worlds built from a scene, loaded, saved, converted back to a
// scene, given another world's user data and new render batches, and the
// world test view.
#include <cstring>

#include "zu_baseed_internal.h"
#include "zu_driver.h"
#include "zu_eng3d.h"
#include "zu_file.h"
#include "zu_kestruneimports.h"
#include "zu_keyboard.h"
#include "zu_material3d.h"
#include "zu_mem.h"
#include "zu_mouse.h"
#include "zu_scn3d_chunk.h"
#include "zu_scn3d_life.h"
#include "zu_sys.h"
#include "zu_winbox.h"
#include "zu_world3d.h"
#include "zu_world3d_build.h"
#include "zu_world3d_chunk.h"
#include "zu_world3d_display.h"
#include "zu_world3d_material.h"
#include "zu_world3d_test.h"
#include "zu_xarray.h"

// Manages the lifetime of the editor's world and scene and runs the world test view. The drop
// functions clear the editor's own pointer before freeing an object, so the shared state does not
// keep a dangling one. Building, loading, closing and converting free the world they are given
// once they go ahead, so the caller must continue with the returned or newly held object.
// world3dfilename follows the current world and decides whether a save can skip the file dialog.
// The test view moves the editor camera with the shared fly controls.
void zu_baseed_dropworld3d(zu_tworld3d* world)
{
    if (!world) return;
    if (world == ptr_tbaseed.world3d) ptr_tbaseed.world3d = nullptr;
    zu_world3d_free(world);
}

// Detaches the scene without freeing it, for when another owner takes over. The selection refers
// to that scene, so it is emptied too, while the list itself is kept.
void zu_baseed_forgetscn3d()
{
    ptr_tbaseed.scn3d = nullptr;
    ptr_tbaseed.scn3dcurrent = 0;
    if (ptr_tbaseed.scn3dselection) zu_xarray_deletealldebug(ptr_tbaseed.scn3dselection, kBaseedSource, __LINE__);
}

void zu_baseed_dropscn3d(zu_tscn3d* scene)
{
    if (!scene) return;
    if (scene == ptr_tbaseed.scn3d) zu_baseed_forgetscn3d();
    zu_scn3d_free(scene);
}

void zu_baseed_installeng3dflags(int32_t flags)
{
    // An engine that is already installed keeps the flags it has; the argument then has no effect.
    if (zu_eng3d_isinstalled()) return;
    const zu_tkestruneimports* kernel = zu_kestruneimports_get();
    if (kernel->installeng3d) kernel->installeng3d(flags);
    else zu_eng3d_install(flags, 4096);
}

zu_tworld3d* zu_baseed_buildworld3d(zu_tworld3d* world)
{
    zu_tscn3d* scene = ptr_tbaseed.scn3d;
    if (scene) {
        // The scene goes to the build: the editor no longer refers to it.
        zu_baseed_forgetscn3d();
    } else {
        char name[ZU_BASEED_TEXTSIZE] = {};
        zu_winbox_fileselect("Load 3d scene", "scn", name, -1, -1);
        // Cancelling returns the old world untouched, as does a scene that fails to load. The old
        // world is dropped only once there is a scene to build from.
        if (!name[0]) return world;
        scene = zu_scn3d_load(name);
    }
    if (!scene) return world;
    if (world) {
        zu_baseed_dropworld3d(world);
        ptr_tbaseed.world3dfilename[0] = 0;
    }
    // The build frees the scene, and its name with it.
    char name[ZU_BASEED_TEXTSIZE];
    zu_baseed_copyname(name, zu_scn3d_getname(scene));
    return zu_world3d_build(name, scene);
}

zu_tworld3d* zu_baseed_loadworld3d(zu_tworld3d* world)
{
    // The old world goes before the dialog opens, so cancelling here leaves no world and returns
    // null, unlike in zu_baseed_buildworld3d.
    zu_baseed_dropworld3d(world);
    ptr_tbaseed.world3dfilename[0] = 0;
    zu_tworld3d* loaded = nullptr;
    char name[ZU_BASEED_TEXTSIZE] = {};
    zu_winbox_fileselect("Load world3d", "wld", name, -1, -1);
    if (name[0]) {
        loaded = zu_world3d_load(name, nullptr);
        zu_baseed_copyname(ptr_tbaseed.world3dfilename, name);
    }
    zu_material3d_setcachedtexturememory(1);
    return loaded;
}

int32_t zu_baseed_saveworld3d(zu_tworld3d* world)
{
    if (!world) return 0;
    const char* name = ptr_tbaseed.world3dfilename;
    // Overwrites only a file that exists and is not empty, after backing it up; otherwise the user
    // is asked for a name.
    if (name[0] && zu_file_getsize(name) > 0) {
        zu_file_backup(name);
        zu_world3d_save(world, name, nullptr);
        return 0;
    }
    return zu_baseed_saveasworld3d(world);
}

int32_t zu_baseed_saveasworld3d(zu_tworld3d* world)
{
    if (!world) return 0;
    char name[ZU_BASEED_TEXTSIZE] = {};
    zu_winbox_fileselect("Save world3d", "wld", name, -1, -1);
    if (!name[0]) return 0;
    zu_world3d_save(world, name, nullptr);
    zu_baseed_copyname(ptr_tbaseed.world3dfilename, name);
    return 0;
}

int32_t zu_baseed_convertworld3dtoscn3d(zu_tworld3d* world)
{
    if (!world) return 0;
    zu_baseed_freescn3d();
    // The conversion reads the world, so it must come before the free. The caller's pointer is
    // invalid afterwards.
    zu_tscn3d* scene = zu_world3d_converttoscn3d(world);
    ptr_tbaseed.world3d = nullptr;
    zu_world3d_free(world);
    zu_baseed_setptrscn3d(scene);
    return 0;
}

int32_t zu_baseed_mergeworld3duserdata(zu_tworld3d* world)
{
    if (!world) return 0;
    char name[ZU_BASEED_TEXTSIZE] = {};
    zu_winbox_fileselect("Select world3d", "wld", name, -1, -1);
    if (!name[0]) return 0;
    int32_t length = 0;
    // Opened only to learn whether the file can be read; the handle is closed again before the
    // real load.
    const int32_t probe = zu_file_openread(name, &length);
    if (probe < 0) return 0;
    zu_file_close(probe);
    zu_tworld3d* other = zu_world3d_load(name, nullptr);
    if (!other) return 0;
    int32_t size = 0;
    void* data = nullptr;
    zu_world3d_getuserdata(other, &size, &data);
    void* copy = nullptr;
    if (size > 0 && data) {
        // The other world is freed below, so its data has to be copied first. The copy is handed
        // to the target world and not freed here.
        copy = zu_mem_allocdebug(uint32_t(size), kBaseedSource, __LINE__);
        if (copy) std::memcpy(copy, data, size_t(size));
    }
    // Data that exists but could not be copied leaves the target's own data alone. A world with no
    // user data clears it, passing size 0 and null.
    if (copy || size <= 0 || !data) zu_world3d_setuserdata(world, copy ? size : 0, copy);
    zu_world3d_free(other);
    return 0;
}

int32_t zu_baseed_selectgeomkind()
{
    // The position in this list is the kind number passed to zu_world3d_generategeom, from 0 for
    // None to 4 for fan and strip, so the order must not change.
    for (const char* entry : {"None", "Triangle list", "Triangle fan", "Triangle strip", "Triangle fan and strip"})
        zu_winbox_addselect(0, entry, 0);
    return zu_winbox_listselect(nullptr, nullptr, -1, -1, 0);
}

int32_t zu_baseed_generateworld3dgeom(zu_tworld3d* world)
{
    if (!world) return 0;
    const int32_t kind = zu_baseed_selectgeomkind();
    // Any other answer from the list leaves the world's batches as they are.
    if (kind >= 0 && kind <= 4) zu_world3d_generategeom(world, kind);
    return 0;
}

int32_t zu_baseed_closeworld3d(zu_tworld3d* world)
{
    if (!world) return 0;
    zu_baseed_dropworld3d(world);
    ptr_tbaseed.world3dfilename[0] = 0;
    zu_material3d_setcachedtexturememory(0);
    return 0;
}

// ---- the test view ----

zu_tbaseedfly zu_baseed_editorfly()
{
    const zu_tbaseed& e = ptr_tbaseed;
    return {e.cameraposx, e.cameraposy, e.cameraposz, e.cameraangx, e.cameraangy, e.cameraangz, 0, 0};
}

void zu_baseed_seteditorfly(const zu_tbaseedfly& fly)
{
    zu_tbaseed& e = ptr_tbaseed;
    e.cameraposx = fly.x;
    e.cameraposy = fly.y;
    e.cameraposz = fly.z;
    e.cameraangx = fly.ax;
    e.cameraangy = fly.ay;
    e.cameraangz = fly.az;
}

// Handles one pass of input but neither turns the camera nor stores it: the caller must follow
// with zu_baseed_flyturn and zu_baseed_seteditorfly. The key is returned so the caller can test
// for its exit key.
int32_t zu_baseed_flyframe(zu_tbaseedfly* fly, int32_t* collision)
{
    const int32_t key = zu_keyboard_inkey();
    const int32_t dx = zu_mouse_getdeltax(0);
    const int32_t dy = zu_mouse_getdeltay(0);
    if (zu_mouse_getmiddlebutton(0)) {
        zu_baseed_flypan(fly, dx, dy, float(zu_sys_gettimer()));
    } else {
        zu_baseed_flyfeed(fly, dx, dy);
        if (zu_mouse_getleftbutton(0)) zu_baseed_flyforward(fly, -1.0f, float(zu_sys_gettimer()));
        else if (zu_mouse_getrightbutton(0)) zu_baseed_flyforward(fly, 1.0f, float(zu_sys_gettimer()));
    }
    const int32_t wheel = zu_mouse_getdeltaz(0);
    if (wheel != 0) zu_baseed_flywheel(fly, wheel, float(zu_sys_gettimer()));
    zu_baseed_flyspeedkey(key);
    if (key == 'c') *collision = !*collision;
    return key;
}

int32_t zu_baseed_testworld3d(zu_tworld3d* world)
{
    if (!world) return 0;
    zu_baseed_installeng3dflags(64);
    zu_world3d_install(world);
    zu_world3d_installmaterial3d(world);
    zu_tbaseedfly fly = zu_baseed_editorfly();
    int32_t collision = 0;
    uint32_t clock = 0;
    zu_drivermodal watchdog("zu_baseed_testworld3d");
    for (;;) {
        watchdog.round();
        const int32_t key = zu_baseed_flyframe(&fly, &collision);
        zu_baseed_flyturn(&fly, zu_sys_gettimer(), 6);
        // Runs after movement and before the camera is stored, so the corrected position is the
        // one kept and drawn. The call changes x, y and z through their addresses.
        if (collision) {
            float nx = 0.0f, ny = 0.0f, nz = 0.0f;
            float x = fly.x, y = fly.y, z = fly.z;
            zu_world3d_testcol3dsphere(world, 1, &x, &y, &z, &nx, &ny, &nz, fly.x, fly.y, fly.z, 50.0f);
            fly.x = x;
            fly.y = y;
            fly.z = z;
        }
        zu_baseed_seteditorfly(fly);
        // Sums the timer into a running time for the display: passes of 20 give 20, 40, 60. Being
        // unsigned, it wraps without undefined behaviour.
        clock += uint32_t(zu_sys_gettimer());
        zu_world3d_setcamera(world, fly.ax, fly.ay, fly.az, fly.x, fly.y, fly.z);
        zu_world3d_startdisplay(world, clock);
        zu_world3d_enddisplay(world, 1);
        zu_eng3d_flush();
        zu_eng3d_clearscreen();
        // Tested last, so the pass that reads Escape is still stored and drawn.
        if (key == ZU_BASEED_ESCAPE) break;
    }
    // The materials go before the world they were installed for, and the engine goes last.
    zu_world3d_uninstallmaterial3d(world);
    zu_world3d_uninstall(world);
    zu_eng3d_uninstall();
    return 0;
}
