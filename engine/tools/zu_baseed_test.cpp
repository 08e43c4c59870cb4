// Level editor: the level's test runs (the fly-through and the run as in the
// game), the import of a scene's named objects into the level, the three
// level-wide optimisations and the camera copies.
//
// Decisions of this file:
// - The scene import frees the scene it reads, also one the caller passed;
//   when that scene is the editor's own edited scene, the editor lets go of
//   it first, so that it holds no freed scene.
// - A path key index above 65,535 (or below 0) is skipped.
// - Both loops count their frames on the driver's modal watchdog, so a
//   headless run whose level never quits and whose input never brings Escape
//   (or key 0) ends instead of hanging.
//
#include <cstring>
#include <string>

#include "zu_actor.h"
#include "zu_base.h"
#include "zu_baseed_internal.h"
#include "zu_driver.h"
#include "zu_eng3d.h"
#include "zu_eventbox.h"
#include "zu_field.h"
#include "zu_file.h"
#include "zu_kestruneimports.h"
#include "zu_keyboard.h"
#include "zu_kosline.h"
#include "zu_light.h"
#include "zu_model.h"
#include "zu_mouse.h"
#include "zu_obj3d_edit.h"
#include "zu_path.h"
#include "zu_pathfind.h"
#include "zu_scn3d_forest.h"
#include "zu_scn3d_chunk.h"
#include "zu_scn3d_life.h"
#include "zu_sound.h"
#include "zu_str.h"
#include "zu_sys.h"
#include "zu_winbox.h"

namespace {

// Runs a level inside the editor, fills it from a scene's object names and applies level-wide
// optimisations. Both test runs set an edit mode, bring up sound, the 3D engine and then the
// level, loop, and take these down in reverse order. The import makes three passes over the scene,
// in which the prefix or first field of a name chooses what is made and the rest names it. Things
// are looked up by name before they are created, so importing again updates them instead of adding
// doubles. The fly-through shares its camera with the editor's record.
constexpr int32_t kTestEscape = 27;
constexpr int32_t kTestMaxKey = 65535;

// Ignores the case of the name but not of the prefix, which must therefore be given in lower case:
// "Light_Sun" matches "light_". A name shorter than the prefix fails before any character is read.
bool test_prefix(const char* name, const char* prefix)
{
    const size_t n = std::strlen(prefix);
    if (std::strlen(name) < n) return false;
    for (size_t i = 0; i < n; ++i) {
        char c = name[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// A field that cannot be read comes back as an empty string, so the callers compare and look up
// without a separate error path.
std::string test_field(const std::string& line, int32_t n)
{
    char out[512] = {};
    if (zu_kos_getfield(out, line.c_str(), n) < 0) return "";
    return out;
}

// The kernel's own install is preferred when its table has one, and the direct call is the
// fallback. Both get the same first value.
void test_installeng3d()
{
    const zu_tkestruneimports* kernel = zu_kestruneimports_get();
    if (kernel->installeng3d) kernel->installeng3d(64);
    else zu_eng3d_install(64, 4096);
}

void test_lights(zu_tbase* level, zu_tscn3d* scene)
{
    for (int32_t i = 0; i < zu_scn3d_getnbobj3d(scene); ++i) {
        zu_tobj3d* o = zu_scn3d_getindexedobj3d(scene, i);
        const char* name = zu_obj3d_getname(o);
        if (!name || !test_prefix(name, "light_")) continue;
        // Skips the six characters of "light_", so the object "light_Sun" sets the light "Sun".
        const char* lightname = name + 6;
        float x, y, z;
        zu_obj3d_getpos(o, &x, &y, &z);
        int32_t a = 0, r = 0, g = 0, b = 0;  // a face colour is alpha, red, green, blue
        zu_obj3d_getfacecolor(o, 0, 0, &a, &r, &g, &b);
        zu_tlight* light = zu_base_getnamedlight(level, lightname);
        if (!light) {
            const int32_t index = zu_base_insertlight(level, lightname);
            light = index >= 0 ? zu_base_getindexedlight(level, index) : nullptr;
            if (!light) continue;
            // The kind of a light is chosen just when it is created. A light that already exists
            // keeps its kind and takes over the position, radius and colour below.
            zu_light_setactor(light);
            if (test_prefix(name, "light_ambient")) zu_light_setambient(light);
        }
        zu_light_setfirstpos(light, x, y, z);
        zu_light_setradius(light, zu_obj3d_getsphere(o));
        zu_light_setcolor(light, r, g, b);
    }
}

// Objects are read as kind, name and a third field, separated by hyphens. The third field is a
// model for an actor, a key number for a path and a node name for a pathfind graph. Objects of
// other kinds are passed over.
void test_actorspaths(zu_tbase* level, zu_tscn3d* scene)
{
    for (int32_t i = 0; i < zu_scn3d_getnbobj3d(scene); ++i) {
        zu_tobj3d* o = zu_scn3d_getindexedobj3d(scene, i);
        std::string line = zu_obj3d_getname(o) ? zu_obj3d_getname(o) : "";
        // Hyphens become the commas that the field reader splits on: "actor-guard-soldier" gives
        // "actor", "guard" and "soldier". A name therefore cannot itself contain a hyphen or a
        // comma.
        for (char& c : line)
            if (c == '-') c = ',';
        const std::string kind = test_field(line, 0);
        float x, y, z;
        zu_obj3d_getpos(o, &x, &y, &z);
        if (zu_str_cmpcase(kind.c_str(), "actor") == 0) {
            const std::string name = test_field(line, 1);
            zu_tmodel* model = zu_base_getnamedmodel(level, test_field(line, 2).c_str());
            // An actor needs its model to be in the level already. Without it the object is
            // skipped, and an existing actor of that name stays as it was.
            if (!model) continue;
            if (zu_tactor* actor = zu_base_getnamedactor(level, name.c_str())) {
                zu_actor_setfirstpos(actor, x, y, z);
                zu_actor_setmodelname(level, actor, zu_model_getname(model));
            } else {
                // A new actor starts with all three angles at 0, since just the object's position
                // is taken over.
                zu_base_insertactor(level, name.c_str(), zu_base_getmodelindex(level, model), x, y, z, 0, 0, 0);
            }
        } else if (zu_str_cmpcase(kind.c_str(), "path") == 0) {
            const std::string name = test_field(line, 1);
            zu_tpath* path = zu_base_getnamedpath(level, name.c_str());
            if (!path) {
                path = zu_path_new();
                zu_path_setname(path, name.c_str());
                zu_base_insertpath(level, path);
            }
            const int32_t key = zu_str_dectoint(test_field(line, 2).c_str());
            if (key < 0 || key > kTestMaxKey) continue;
            // The path grows until the key exists, so objects may come in any order. For
            // "path-patrol-3" on an empty path four keys are added, 0 to 3, and key 3 is set; the
            // others wait for their own objects.
            while (zu_path_getnbkey(path) <= key) {
                const int32_t before = zu_path_getnbkey(path);
                zu_path_insertkey(path, before);
                // Ends the loop if an insertion adds nothing, which would otherwise repeat for
                // ever. The test after the loop then keeps the missing key from being written.
                if (zu_path_getnbkey(path) == before) break;
            }
            if (key < zu_path_getnbkey(path)) zu_path_setkey(path, key, x, y, z, 0, 0, 0);
        } else if (zu_str_cmpcase(kind.c_str(), "pathfind") == 0) {
            const std::string name = test_field(line, 1), nodename = test_field(line, 2);
            zu_tpathfind* graph = zu_base_getnamedpathfind(level, name.c_str());
            if (!graph) {
                graph = zu_pathfind_new();
                zu_pathfind_setname(graph, name.c_str());
                zu_base_insertpathfind(level, graph);
            }
            int32_t node = zu_pathfind_getnamednode(graph, nodename.c_str());
            if (node < 0) {
                zu_pathfind_insertnode(graph);
                // The new node is expected at the end, so its index is the count less one. A
                // negative result means that nothing was inserted and the object is skipped.
                node = zu_pathfind_getnbnode(graph) - 1;
                if (node < 0) continue;
                zu_pathfind_setnodename(graph, node, nodename.c_str());
            }
            zu_pathfind_setnodepos(graph, node, x, y, z);
            zu_pathfind_setnoderadius(graph, node, zu_obj3d_getsphere(o));
        }
    }
}

void test_boxes(zu_tbase* level, zu_tscn3d* scene)
{
    for (int32_t i = 0; i < zu_scn3d_getnbobj3d(scene); ++i) {
        zu_tobj3d* o = zu_scn3d_getindexedobj3d(scene, i);
        const char* name = zu_obj3d_getname(o);
        if (!name || !test_prefix(name, "eventbox_")) continue;
        float minx, maxx, miny, maxy, minz, maxz;
        zu_obj3d_calculatebox(o, &minx, &maxx, &miny, &maxy, &minz, &maxz);
        // Skips the nine characters of "eventbox_" to get the name of the box.
        zu_teventbox* box = zu_base_getnamedeventbox(level, name + 9);
        if (!box) {
            box = zu_eventbox_new();
            zu_eventbox_setname(box, name + 9);
            zu_base_inserteventbox(level, box);
        }
        // The position is the centre of the object's bounds and the size is half their extent.
        // Bounds from 10 to 30 on one axis give a centre of 20 and a size of 10.
        zu_eventbox_setfirstpos(box, (minx + maxx) * 0.5f, (miny + maxy) * 0.5f, (minz + maxz) * 0.5f);
        zu_eventbox_setsize(box, (maxx - minx) * 0.5f, (maxy - miny) * 0.5f, (maxz - minz) * 0.5f);
    }
}

}  // namespace

// With a null scene the user picks one, and a cancel, an empty file or a failed load ends the
// import with the level unchanged. The caller must not use its scene pointer afterwards.
void zu_baseed_importassetfromscn3d(zu_tbase* level, zu_tscn3d* scene)
{
    if (!level) return;
    if (!scene) {
        char name[ZU_BASEED_TEXTSIZE] = {};
        zu_winbox_fileselect("Select scene to import", "scn", name, -1, -1);
        if (!name[0] || zu_file_getsize(name) == 0) return;
        scene = zu_scn3d_load(name);
        if (!scene) return;
    }
    test_lights(level, scene);
    test_actorspaths(level, scene);
    test_boxes(level, scene);
    // The setter also empties the selection and resets the current object, so neither outlives the
    // scene freed on the next line.
    if (scene == ptr_tbaseed.scn3d) zu_baseed_setptrscn3d(nullptr);
    zu_scn3d_free(scene);
}

void zu_baseed_optimizeanim(zu_tbase* level)
{
    if (!level) return;
    int32_t frames = 6;
    zu_winbox_modify("Minimun frames to optimize", &frames, 2, 65536, -1, -1);
    zu_base_optimizeanim(level, frames);
}

void zu_baseed_optimizetexture(zu_tbase* level)
{
    if (!level) return;
    // The row number doubles as the shift: nine rows run from 2048 down to 8, and row 3 means 2048
    // >> 3 = 256. The range test and the final call rely on the same relation.
    for (int32_t i = 0; i < 9; ++i)
        zu_winbox_addselect(i, ("Texture size optimization = " + std::to_string(2048 >> i)).c_str(), 0);
    int32_t id = 0;
    char text[ZU_BASEED_TEXTSIZE] = {};
    const int32_t chosen = zu_winbox_select("Select texture size limit", &id, text, -1, -1, 0);
    if (chosen < 0 || chosen > 8) return;
    int32_t colors = 256;
    zu_winbox_modify("Number of colors", &colors, 2, 256, -1, -1);
    zu_base_optimizetexture(level, 2048 >> chosen, colors);
}

void zu_baseed_generategeom(zu_tbase* level)
{
    if (!level) return;
    // The row number is passed on as the geometry kind, so the order of these texts must match the
    // values that zu_base_generategeom() takes.
    const char* kinds[] = {"None", "Triangle list", "Triangle fan", "Triangle strip", "Triangle fan and strip"};
    for (int32_t i = 0; i < 5; ++i) zu_winbox_addselect(i, kinds[i], 0);
    int32_t id = 0;
    char text[ZU_BASEED_TEXTSIZE] = {};
    const int32_t chosen = zu_winbox_listselect(&id, text, -1, -1, 0);
    if (chosen < 0 || chosen > 4) return;
    zu_base_generategeom(level, chosen);
}

// Copies the level's camera into the editor's record; zu_baseed_updatecamera() is the way back. A
// null level leaves the record alone.
void zu_baseed_aquirecamera(zu_tbase* level)
{
    if (!level) return;
    zu_tbaseed& e = ptr_tbaseed;
    zu_base_getcamerapos(level, &e.cameraposx, &e.cameraposy, &e.cameraposz);
    zu_base_getcameraang(level, &e.cameraangx, &e.cameraangy, &e.cameraangz);
}

void zu_baseed_updatecamera(zu_tbase* level)
{
    if (!level) return;
    const zu_tbaseed& e = ptr_tbaseed;
    zu_base_setcamerapos(level, e.cameraposx, e.cameraposy, e.cameraposz);
    zu_base_setcameraang(level, e.cameraangx, e.cameraangy, e.cameraangz);
}

void zu_baseed_testbase(zu_tbase* level)
{
    if (!level) {
        // Without a level the edited world is flown through, or else the
        // edited scene.
        if (ptr_tbaseed.world3d) zu_baseed_testworld3d(ptr_tbaseed.world3d);
        else if (ptr_tbaseed.scn3d) zu_baseed_testscn3d(ptr_tbaseed.scn3d);
        return;
    }
    // The fly-through needs a world, and leaving here, before anything is installed, means there
    // is nothing to undo.
    if (!zu_base_getworld3d(level)) return;
    zu_baseed_seteditmode(ZU_BASEED_EDITDISPLAY);
    zu_sound_init();
    test_installeng3d();
    zu_base_install(level);
    for (int32_t i = 0; i < zu_base_getnbactor(level); ++i) zu_actor_setdisplayon(zu_base_getindexedactor(level, i));
    // The flight starts from the editor's stored camera and not from the level's own.
    zu_tbaseedfly fly = {ptr_tbaseed.cameraposx, ptr_tbaseed.cameraposy, ptr_tbaseed.cameraposz,
                         ptr_tbaseed.cameraangx, ptr_tbaseed.cameraangy, ptr_tbaseed.cameraangz, 0, 0};
    bool collision = false;
    zu_drivermodal watchdog("zu_baseed_testbase");
    for (;;) {
        watchdog.round();
        const int32_t key = zu_keyboard_inkey();
        if (key == kTestEscape) break;
        const int32_t timer = zu_sys_gettimer();
        const float t = float(timer);
        const int32_t dx = zu_mouse_getdeltax(0);
        const int32_t dy = zu_mouse_getdeltay(0);
        // While the middle button is held the mouse pans. Otherwise it turns the view, and the
        // left or right button moves along it in opposite directions, with left winning if both
        // are down.
        if (zu_mouse_getmiddlebutton(0)) {
            zu_baseed_flypan(&fly, dx, dy, t);
        } else {
            zu_baseed_flyfeed(&fly, dx, dy);
            if (zu_mouse_getleftbutton(0)) zu_baseed_flyforward(&fly, -1.0f, t);
            else if (zu_mouse_getrightbutton(0)) zu_baseed_flyforward(&fly, 1.0f, t);
        }
        zu_baseed_flywheel(&fly, zu_mouse_getdeltaz(0), t);
        zu_baseed_flyspeedkey(key);
        zu_baseed_flyturn(&fly, timer, 6);
        if (key == 'c') collision = !collision;
        if (collision) {
            // The outputs start as the current position, so a test that leaves them untouched does
            // not move the camera. The normal is received but not used.
            float ox = fly.x, oy = fly.y, oz = fly.z, nx, ny, nz;
            zu_base_testcol3dsphere(level, 1, fly.x, fly.y, fly.z, 50.0f, &ox, &oy, &oz, &nx, &ny, &nz, 1);
            fly.x = ox;
            fly.y = oy;
            fly.z = oz;
        }
        // Stored each frame, so that the editor's views continue from the last place flown to.
        // Escape is tested before any movement, which leaves the previous frame's values standing.
        ptr_tbaseed.cameraposx = fly.x;
        ptr_tbaseed.cameraposy = fly.y;
        ptr_tbaseed.cameraposz = fly.z;
        ptr_tbaseed.cameraangx = fly.ax;
        ptr_tbaseed.cameraangy = fly.ay;
        ptr_tbaseed.cameraangz = fly.az;
        zu_base_setcamerapos(level, fly.x, fly.y, fly.z);
        zu_base_setcameraang(level, fly.ax, fly.ay, fly.az);
        zu_base_startdisplay(level);
        zu_base_enddisplay(level);
        zu_eng3d_flush();
        zu_eng3d_clearscreen();
    }
    zu_base_uninstall(level);
    zu_eng3d_uninstall();
    zu_sound_reset();
    zu_baseed_seteditmode(ZU_BASEED_EDITNONE);
}

void zu_baseed_test(zu_tbase* level)
{
    if (!level || !zu_base_getworld3d(level)) return;
    zu_tfield* system = zu_sys_getfield();
    const int32_t fast = system ? zu_field_getnamedkeyint(system, "baseeditor_fastrendering", 0) : 0;
    // Fast rendering is switched off for the run. The old value was read just before, because this
    // write replaces it.
    if (system) zu_field_setnamedkeyvalue(system, "baseeditor_fastrendering", "0");
    zu_baseed_seteditmode(ZU_BASEED_EDITTEST);
    zu_keyboard_install();
    zu_sound_init();
    test_installeng3d();
    zu_base_install(level);
    zu_drivermodal watchdog("zu_baseed_test");
    for (;;) {
        watchdog.round();
        // The run goes on while the level answers -1, and any other value ends it. The level is
        // managed at least once before the key is looked at.
        if (zu_base_manage(level) != -1) break;
        if (zu_keyboard_getkey(0)) break;
    }
    zu_base_uninstall(level);
    zu_eng3d_uninstall();
    zu_sound_reset();
    zu_keyboard_uninstall();
    zu_baseed_seteditmode(ZU_BASEED_EDITNONE);
    // Restored after the teardown, and just when the setting was on before. Any non-zero value
    // comes back as "1".
    if (fast != 0 && system) zu_field_setnamedkeyvalue(system, "baseeditor_fastrendering", "1");
}
