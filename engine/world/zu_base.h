// Levels.
//
// A level (the "base") is a world plus everything placed in it: animated
// models, actors, lights, projected shadows, named data bundles, level
// bitmaps, paths, path-finding graphs, event boxes and the level's compiled
// script code. It is stored as a world file whose USER chunk holds one BASE
// chunk.
//
// Sources:
//   zu_base.cpp          record, new, free, check, references, flags, the
//                        import table handed down
//   zu_base_tables.cpp   the element tables (models, actors, lights,
//                        bitmaps, paths, graphs, event boxes)
//   zu_base_shadow.cpp   shadow rows, bundles, level-wide settings
//   zu_base_props.cpp    name, world, field, quit, blend, locks, camera
//   zu_base_chunck.cpp   the BASE chunk, load and save by name
//   zu_base_install.cpp  install, start, stop, uninstall, restart
//   zu_base_manage.cpp   the frame: start and end of management, flush,
//                        the manage passes, actor animation and 3D sound,
//                        light colour animation, start of display
//   zu_base_display.cpp  end of display
//   zu_base_light.cpp    light tools: optimise, scale, immediate lights
//   zu_base_col.cpp      collision tests, status report
//   zu_base_tools.cpp    merge, world, code, textures, animations, geometry,
//                        save-data sequences
//   zu_base_twins.cpp    script twins
// The class facade zu_base is in zu_base_facade.h.
//
// Structural operations on an installed level assert ("Error, base is
// allready installed!") and then change nothing: the frame steps still reach
// what they would free or move.
//
// A level belongs to whoever made it (zu_base_new, the reader) and is
// released with zu_base_free. The module's reset forgets the installed level
// and releases what its start made (the run-time lists) and the script link
// its install loaded, running no label and no callback; the level itself,
// and what its actors hold (cloned variables, physics objects, automatons),
// stay its maker's.
#pragma once
#include <cstdint>

#include "zu_baseimports.h"
#include "zu_owner.h"

struct zu_tactor;
struct zu_teventbox;
struct zu_tfield;
struct zu_tkos;
struct zu_tlight;
struct zu_tmaterial3d;
struct zu_tmodel;
struct zu_tpath;
struct zu_tpathfind;
struct zu_tscn3d;
struct zu_tbitmap;
struct zu_tworld3d;
struct zu_txarray;

using zu_tbasereleasecallback = void (*)(void* object);

// Level flag bits (0x40 installed and 0x100 blend mode are in
// zu_baseimports.h, read below the level).
enum : uint32_t {
    ZU_BASE_QUIT = 0x1,
    ZU_BASE_LOCKED = 0x2,
    ZU_BASE_DISPLAYLOCKED = 0x4,
    ZU_BASE_SHADOW = 0x8,
    ZU_BASE_AUTOMATMANAGED = 0x10,
    ZU_BASE_DISPLAYCLOSED = 0x20,
    ZU_BASE_MANAGING = 0x80,
    ZU_BASE_BLEND = ZU_BASE_SKINBLEND,
};

// Level-wide defaults, set at every start.
constexpr float ZU_BASE_DISTANCELOD1 = 1024.0f;
constexpr float ZU_BASE_DISTANCELOD2 = 2048.0f;
constexpr float ZU_BASE_SHADOWPRECISION = 3.0f;
constexpr float ZU_BASE_SHADOWDISTANCE = 1024.0f;

// One projected shadow: a scene object of a world sector (the whole sector
// scene when the object name is empty) casting onto the world.
struct zu_tbaseshadow {
    char sectorname[512];
    char objectname[512];
    char materialname[512];
    int32_t sector;      // resolved at start
    zu_tscn3d* scene;    // resolved at start
    int32_t object;      // resolved at start, -1 when none
    float pos[3];
    int32_t ang[3];
    int32_t color[4];    // in the order of the global shadow colour
    int32_t render;      // 2 when the file gives none
    int32_t material;    // resolved at start
    float precision;     // 3.0 when inserted; not stored in files
    float distance;      // drawn only nearer than this
};

// One named block of user data stored with the level.
struct zu_tbasebundle {
    char name[64];
    char type[64];
    void* data;          // owned; packed when crunch is non-zero
    int32_t size;        // unpacked bytes
    int32_t crunch;      // packing method, 0 unpacked
    int32_t crunchsize;  // packed bytes when crunch is non-zero
};

struct zu_tbase {
    char name[512];
    uint32_t flag;
    int32_t quitvalue;
    void* parentclass;
    zu_tbasereleasecallback parentclasscb;
    int32_t ref;
    zu_tworld3d* world;  // owned, never null once made
    zu_tfield* field;    // owned, may be null
    uint32_t timer;      // managed milliseconds
    int32_t camerasector;  // where the display last placed the camera, -1 none
    float camerapos[3];
    int32_t cameraang[3];
    // Tables: a count and a contiguous array of element pointers.
    int32_t nbmodel;
    zu_tmodel** ptrmodel;
    int32_t nbactor;
    zu_tactor** ptractor;
    int32_t nblight;
    zu_tlight** ptrlight;
    int32_t nbshadow;
    zu_tbaseshadow* ptrshadow;  // rows by value
    int32_t nbbitmap;
    zu_tmaterial3d** ptrbitmap;
    int32_t nbpath;
    zu_tpath** ptrpath;
    int32_t nbpathfind;
    zu_tpathfind** ptrpathfind;
    zu_txarray* eventbox;  // cells of one zu_teventbox pointer; null when none
    // Run-time lists, between install and uninstall.
    zu_txarray* projectile;
    zu_txarray* projectilevar;
    zu_txarray* immediatelight;
    int32_t kosresult;
    zu_tkos* koslink;  // the classes loaded from the level's code
    zu_tkos* kos;      // the class named "base"
    int32_t labelinstall;
    int32_t labeluninstall;
    int32_t labelmanage;
    int32_t labeldisplay2d;
    int32_t labeldisplay3d;
    int32_t labelmemorycardload;
    int32_t labelmemorycardsave;
    zu_txarray* message;
    int32_t kozsize;  // packed script code
    void* koz;        // owned
    // Plug-in callbacks found at install.
    void* managecb;
    void* display2dcb;
    void* display3dbegincb;
    void* display3dendcb;
    void* display3dactorbegincb;
    void* display3dactorendcb;
    void* skininitanimcb;
    void* skinupdateanimcb;
    float distancelod1;
    float distancelod2;
    int32_t globalshadowcolor[4];
    int32_t globalshadowrender;
    int32_t globalshadowmaterial;
    int32_t globalshadowcollisionid;
    float globalshadowprecision;
    float globalshadowdistance;
    zu_txarray* bundle;  // cells of zu_tbasebundle; null when none
};

// The level names its owner parentclass and its release callback
// parentclasscb.
ZU_OWNER_MEMBERS(zu_tbase, parentclass, parentclasscb, ref)

// The installed level, or null.
extern zu_tbase* main_tbase;

// ---- zu_base.cpp ----
// A zeroed level holding a new empty world; reference count 0.
zu_tbase* zu_base_new();
// Releases one reference; the release that takes the count below 0 frees
// the compiled code, event boxes, graphs, paths, bitmaps, shadows, bundles,
// lights, actors, models (with the level's world), field and world, calls
// the facade's callback and frees the record. An installed level asserts
// and is not freed (its count stays).
void zu_base_free(zu_tbase* level);
int32_t zu_base_addref(zu_tbase* level);
int32_t zu_base_getref(zu_tbase* level);
void zu_base_setparentclass(zu_tbase* level, void* object, zu_tbasereleasecallback callback);
void* zu_base_getparentclass(zu_tbase* level);
// Before a save: the world's and the skins' checks, "Null_model" for a
// nameless model, "Null_actor" for a nameless actor, and every actor whose
// model index is at least the model count deleted (a negative index stays).
// An installed level asserts and is left as it is.
void zu_base_check(zu_tbase* level);
// 1 when the level's flag 0x40 (installed), respectively 0x80 (managing),
// is set, else 0 (0 for null).
int32_t zu_base_isinstalled(zu_tbase* level);
int32_t zu_base_ismanaging(zu_tbase* level);
zu_tbase* zu_base_getinstalledbase();
// The flag word (read below the level through the import table).
uint32_t zu_base_getflag(zu_tbase* level);
void zu_base_setflag(zu_tbase* level, uint32_t flag);
// Asserts "Error, base is allready installed!" when the level is installed;
// non-zero when it was (the caller then changes nothing).
int32_t zu_base_assertnotinstalled(zu_tbase* level, const char* file, int32_t line);
// Asserts "Error, base is not installed!" when the level is not installed;
// non-zero when it was not.
int32_t zu_base_assertinstalled(zu_tbase* level, const char* file, int32_t line);
// Hands the modules below the level their table (zu_baseimports.h).
void zu_base_link();
void zu_base_reset();

// ---- zu_base_tables.cpp ----
int32_t zu_base_insertmodel(zu_tbase* level, const char* name);
void zu_base_deletemodel(zu_tbase* level, int32_t index);
int32_t zu_base_getnbmodel(zu_tbase* level);
zu_tmodel* zu_base_getindexedmodel(zu_tbase* level, int32_t index);
zu_tmodel* zu_base_getnamedmodel(zu_tbase* level, const char* name);
int32_t zu_base_getmodelindex(zu_tbase* level, zu_tmodel* model);

int32_t zu_base_insertactor(zu_tbase* level, const char* name, int32_t model, float x, float y, float z, int32_t ax,
                            int32_t ay, int32_t az);
void zu_base_deleteactor(zu_tbase* level, int32_t index);
void zu_base_copyactor(zu_tbase* level, int32_t index);
int32_t zu_base_getnbactor(zu_tbase* level);
zu_tactor* zu_base_getindexedactor(zu_tbase* level, int32_t index);
zu_tactor* zu_base_getnamedactor(zu_tbase* level, const char* name);
int32_t zu_base_getactorindex(zu_tbase* level, zu_tactor* actor);
zu_txarray* zu_base_getprojectilexarray(zu_tbase* level);

int32_t zu_base_insertlight(zu_tbase* level, const char* name);
void zu_base_deletelight(zu_tbase* level, int32_t index);
void zu_base_freelight(zu_tbase* level);
int32_t zu_base_getnblight(zu_tbase* level);
zu_tlight* zu_base_getindexedlight(zu_tbase* level, int32_t index);
zu_tlight* zu_base_getnamedlight(zu_tbase* level, const char* name);
int32_t zu_base_getlightindex(zu_tbase* level, zu_tlight* light);

int32_t zu_base_insertbitmap(zu_tbase* level, zu_tbitmap* bitmap);
void zu_base_deletebitmap(zu_tbase* level, int32_t index);
void zu_base_freebitmap(zu_tbase* level);
int32_t zu_base_getnbbitmap(zu_tbase* level);
zu_tbitmap* zu_base_getindexedbitmap(zu_tbase* level, int32_t index);
zu_tbitmap* zu_base_getnamedbitmap(zu_tbase* level, const char* name);
int32_t zu_base_getbitmapindex(zu_tbase* level, zu_tbitmap* bitmap);
zu_tmaterial3d* zu_base_getindexedbitmapmaterial3d(zu_tbase* level, int32_t index);
zu_tmaterial3d* zu_base_getnamedbitmapmaterial3d(zu_tbase* level, const char* name);
int32_t zu_base_getbitmapmaterial3dindex(zu_tbase* level, zu_tmaterial3d* material);

int32_t zu_base_insertpath(zu_tbase* level, zu_tpath* path);
void zu_base_deletepath(zu_tbase* level, int32_t index);
void zu_base_copypath(zu_tbase* level, int32_t index);
void zu_base_freepath(zu_tbase* level);
int32_t zu_base_getnbpath(zu_tbase* level);
zu_tpath* zu_base_getindexedpath(zu_tbase* level, int32_t index);
zu_tpath* zu_base_getnamedpath(zu_tbase* level, const char* name);
int32_t zu_base_getpathindex(zu_tbase* level, zu_tpath* path);

int32_t zu_base_insertpathfind(zu_tbase* level, zu_tpathfind* graph);
void zu_base_deletepathfind(zu_tbase* level, int32_t index);
void zu_base_freepathfind(zu_tbase* level);
int32_t zu_base_getnbpathfind(zu_tbase* level);
zu_tpathfind* zu_base_getindexedpathfind(zu_tbase* level, int32_t index);
zu_tpathfind* zu_base_getnamedpathfind(zu_tbase* level, const char* name);
int32_t zu_base_getpathfindindex(zu_tbase* level, zu_tpathfind* graph);

int32_t zu_base_inserteventbox(zu_tbase* level, zu_teventbox* box);
void zu_base_deleteeventbox(zu_tbase* level, int32_t index);
void zu_base_freeeventbox(zu_tbase* level);
int32_t zu_base_getnbeventbox(zu_tbase* level);
zu_teventbox* zu_base_getindexedeventbox(zu_tbase* level, int32_t index);
zu_teventbox* zu_base_getnamedeventbox(zu_tbase* level, const char* name);
int32_t zu_base_geteventboxindex(zu_tbase* level, zu_teventbox* box);

// ---- zu_base_shadow.cpp ----
int32_t zu_base_insertshadow(zu_tbase* level, const char* sectorname, const char* objectname);
void zu_base_deleteshadow(zu_tbase* level, int32_t index);
void zu_base_freeshadow(zu_tbase* level);
int32_t zu_base_getnbshadow(zu_tbase* level);
void zu_base_getshadowname(zu_tbase* level, int32_t index, char* sectorname, char* objectname);
void zu_base_setshadowname(zu_tbase* level, int32_t index, const char* sectorname, const char* objectname);
int32_t zu_base_getshadowindex(zu_tbase* level, const char* sectorname, const char* objectname);
const char* zu_base_getshadowmaterialname(zu_tbase* level, int32_t index);
void zu_base_setshadowmaterialname(zu_tbase* level, int32_t index, const char* name);
int32_t zu_base_getshadowrender(zu_tbase* level, int32_t index);
void zu_base_setshadowrender(zu_tbase* level, int32_t index, int32_t render);
void zu_base_getshadowpos(zu_tbase* level, int32_t index, float* x, float* y, float* z);
void zu_base_setshadowpos(zu_tbase* level, int32_t index, float x, float y, float z);
void zu_base_getshadowang(zu_tbase* level, int32_t index, int32_t* x, int32_t* y, int32_t* z);
void zu_base_setshadowang(zu_tbase* level, int32_t index, int32_t x, int32_t y, int32_t z);
void zu_base_getshadowcolor(zu_tbase* level, int32_t index, int32_t* a, int32_t* r, int32_t* g, int32_t* b);
void zu_base_setshadowcolor(zu_tbase* level, int32_t index, int32_t a, int32_t r, int32_t g, int32_t b);
float zu_base_getshadowdistance(zu_tbase* level, int32_t index);
void zu_base_setshadowdistance(zu_tbase* level, int32_t index, float distance);

int32_t zu_base_insertbundle(zu_tbase* level, const char* name);
void zu_base_deletebundle(zu_tbase* level, int32_t index);
void zu_base_freebundle(zu_tbase* level);
int32_t zu_base_getnbbundle(zu_tbase* level);
const char* zu_base_getbundlename(zu_tbase* level, int32_t index);
void zu_base_setbundlename(zu_tbase* level, int32_t index, const char* name);
const char* zu_base_getbundletype(zu_tbase* level, int32_t index);
void zu_base_setbundletype(zu_tbase* level, int32_t index, const char* type);
int32_t zu_base_getbundlesize(zu_tbase* level, int32_t index);
void zu_base_setbundledata(zu_tbase* level, int32_t index, void* data, int32_t size);
void* zu_base_getbundlepointer(zu_tbase* level, int32_t index);
int32_t zu_base_getbundlecrunch(zu_tbase* level, int32_t index);
void zu_base_crunchbundle(zu_tbase* level, int32_t index, int32_t method);

float zu_base_getdistancelod1(zu_tbase* level);
void zu_base_setdistancelod1(zu_tbase* level, float distance);
float zu_base_getdistancelod2(zu_tbase* level);
void zu_base_setdistancelod2(zu_tbase* level, float distance);
void zu_base_getglobalshadowcolor(zu_tbase* level, int32_t* a, int32_t* r, int32_t* g, int32_t* b);
void zu_base_setglobalshadowcolor(zu_tbase* level, int32_t a, int32_t r, int32_t g, int32_t b);
int32_t zu_base_getglobalshadowrender(zu_tbase* level);
void zu_base_setglobalshadowrender(zu_tbase* level, int32_t render);
int32_t zu_base_getglobalshadowmaterial(zu_tbase* level);
void zu_base_setglobalshadowmaterial(zu_tbase* level, int32_t material);
uint32_t zu_base_getglobalshadowcollisionid(zu_tbase* level);
void zu_base_setglobalshadowcollisionid(zu_tbase* level, uint32_t mask);
float zu_base_getglobalshadowprecision(zu_tbase* level);
void zu_base_setglobalshadowprecision(zu_tbase* level, float precision);
float zu_base_getglobalshadowdistance(zu_tbase* level);
void zu_base_setglobalshadowdistance(zu_tbase* level, float distance);

// ---- zu_base_props.cpp ----
const char* zu_base_getname(zu_tbase* level);
void zu_base_setname(zu_tbase* level, const char* name);
zu_tworld3d* zu_base_getworld3d(zu_tbase* level);
zu_tfield* zu_base_getfield(zu_tbase* level);
void zu_base_setfield(zu_tbase* level, zu_tfield* field);
void zu_base_setflagquit(zu_tbase* level, int32_t value);
void zu_base_setblendmode(zu_tbase* level, int32_t on);
int32_t zu_base_getblendmode(zu_tbase* level);
void zu_base_lock(zu_tbase* level);
void zu_base_unlock(zu_tbase* level);
int32_t zu_base_getlock(zu_tbase* level);
void zu_base_lockdisplay(zu_tbase* level);
void zu_base_unlockdisplay(zu_tbase* level);
int32_t zu_base_getlockdisplay(zu_tbase* level);
void zu_base_getcamerapos(zu_tbase* level, float* x, float* y, float* z);
void zu_base_setcamerapos(zu_tbase* level, float x, float y, float z);
void zu_base_getcameraang(zu_tbase* level, int32_t* x, int32_t* y, int32_t* z);
void zu_base_setcameraang(zu_tbase* level, int32_t x, int32_t y, int32_t z);
// The world sector that held the camera where the display last placed it
// (-1 for none or before the first display).
int32_t zu_base_getcamerasector(zu_tbase* level);
void zu_base_movecamera(zu_tbase* level, float dx, float dy, float dz);
void zu_base_setcameratarget(zu_tbase* level, float eyex, float eyey, float eyez, float targetx, float targety,
                             float targetz, int32_t* ax, int32_t* ay, int32_t az);
void zu_base_setcamerafollow(zu_tbase* level, float* x, float* y, float* z, int32_t ax, int32_t ay, int32_t az,
                             float height, float distance);

// ---- zu_base_chunck.cpp ----
// Versions of the BASE format's gates.
constexpr int32_t ZU_BASE_VERSIONOLD = 256;
constexpr int32_t ZU_BASE_VERSIONGANI = 258;
constexpr int32_t ZU_BASE_VERSIONGANINAME = 2052;
constexpr int32_t ZU_BASE_VERSIONLIGHTFLAG = 4613;
constexpr int32_t ZU_BASE_VERSIONMODELFLAG = 5633;
constexpr int32_t ZU_BASE_VERSIONMATERIAL = 5640;
constexpr int32_t ZU_BASE_VERSIONMODELCHUNK = 5975;
constexpr int32_t ZU_BASE_VERSIONPACKEDNAME = 6227;
constexpr int32_t ZU_BASE_VERSIONMODELFLAG2 = 6241;
constexpr int32_t ZU_BASE_VERSIONLIGHTCHUNK = 6482;
// The world reader's user-chunk callback: 0, or -1 on failure.
int32_t zu_base_loadchunck(zu_tworld3d* world, int32_t file, int32_t limit, int32_t offset);
// The world writer's user-chunk callback: writes the world's level.
int32_t zu_base_savechunck(zu_tworld3d* world, int32_t file);
zu_tbase* zu_base_load(const char* name);
void zu_base_save(zu_tbase* level, const char* name);

// ---- zu_base_install.cpp ----
// Install makes the level current, loads its code through the named memory
// file "base.koz" (gone again whatever the loader made of it: a damaged
// image installs the level without a level class, the loader's console line
// saying why), binds the link group's classes, runs the "preinstall" labels
// of the classes named "base", looks up the eight frame callbacks, hands the
// world, the skins and the materials to the renderer, points the physics at
// the level and starts it. Start resets the run-time values, binds the level
// and actor classes, makes the run-time lists and runs the install passes
// (257 at most, then the script error). Stop runs the uninstall callback and
// labels and frees the lists; uninstall undoes the install; restart reloads
// the code through "base.pak" and "base.kox" (both gone again on every way)
// and starts again, the level staying installed.
//
// Decisions:
// - The callback fields of the record hold the plug-in registry's handles
//   (zu_tplugincallback*), run with zu_plugin_callbackrun*function.
// - A label that does not exist is not run, and its arguments are then not
//   pushed: nothing is left on the script data stack.
// - Labels of a class missing, and every label of a level or actor without
//   a class, are -1.
// - Installing a level that is installed already, uninstalling a level that
//   is managing or not installed, and restarting a level that is not
//   installed report their assertion and change nothing (going on would
//   make lists over lists, or free what the frame under way walks).
//   Installing while another level is current reports it and goes on: the
//   new level becomes current. Uninstalling a level that is no longer
//   current leaves the current one (and the physics' level) as they are.
// - The projectile snapshot list exists only with cells of more than 0
//   bytes; its cell size (zu_xarray_getsize) is what a projectile class may
//   keep (zu_projectile.h).
// - Stop runs no "uninstall" label again for a projectile its deletion
//   marked (flag 0x2): the deletion ran it.
// - The model records keep no copy of their table index
//   (zu_base_getmodelindex gives it).
void zu_base_install(zu_tbase* level);
void zu_base_uninstall(zu_tbase* level);
void zu_base_start(zu_tbase* level);
void zu_base_stop(zu_tbase* level);
void zu_base_restart(zu_tbase* level);
// The module reset's part: forgets the installed level, clears its
// installed flag and frees its run-time lists and script link without
// running anything.
void zu_base_releaseinstalled();

// ---- zu_base_manage.cpp ----
// The frame steps work on the current level only: for another level, or
// with none installed, they report their assertions and answer 0.
// Start of management: clock, previous positions, event box sectors, the
// sound step, up to 257 "manage" passes, then (unless locked) automatons,
// actors, projectiles, particles and lights; the start of display's result.
int32_t zu_base_startmanage(zu_tbase* level);
// Runs the end of display and ends the managing state.
void zu_base_endmanage(zu_tbase* level);
// Presents the frame; the quit value once after a quit request, else -1.
int32_t zu_base_flush(zu_tbase* level);
// Start and end of management and flush; the flush's result.
int32_t zu_base_manage(zu_tbase* level);
// Launches the level's lights for the frame (unless the display is locked),
// places the world's camera and opens its display; the display-begin
// callback's result, 0 without one.
int32_t zu_base_startdisplay(zu_tbase* level);
// Physics, automatons and players of the active actors, once a frame.
void zu_base_forcemanageautomat(zu_tbase* level);
// One active actor's (or projectile's) animation step and remembered sound.
void zu_base_manageactor(zu_tbase* level, zu_tactor* actor);
// One light's colour animation (flicker, random, pulse) on the driver's
// frame time.
void zu_base_managelight(zu_tbase* level, zu_tlight* light);
// Runs an end of display and closes the display until the next start.
void zu_base_forcedisplay(zu_tbase* level);

// ---- zu_base_display.cpp ----
// Draws the frame's lights, halos, lens flares, shadows, actors, projectiles
// and particles into the pass the start of display opened, runs the display
// labels and callbacks and closes the world's pass. Asserts when the level
// is not installed; refuses (an assertion) while the display is closed
// (flag 0x20). The immediate lights are emptied.
void zu_base_enddisplay(zu_tbase* level);
// The level of detail to draw the skin at from the distance: with a level-2
// scene 2 from the level's distance 2 on, else 1 from distance 1 on; with
// only a level-1 scene 1 from distance 1 on; else 0 (also for a null level).
struct zu_tskin;
int32_t zu_base_getskinlod(zu_tbase* level, zu_tskin* skin, float distance);

// ---- zu_base_light.cpp ----
// Drops dark and empty lights, then merges the smallest light into its
// nearest neighbour of the same flags until count remain (0 frees them all);
// the merged radius grows by the small one's over the factor (1 to 8).
void zu_base_optimizelight(zu_tbase* level, int32_t count, float factor);
// Multiplies every light's radius by the factor.
void zu_base_scalelight(zu_tbase* level, float factor);
// Puts a light for this frame in front of the immediate light list: a copy
// of the template that owns nothing of it, or, without a template, a light
// made of the other arguments. Nothing while the level has no list.
void zu_base_launchimmediatelight(zu_tbase* level, zu_tlight* light, int32_t sector, float x, float y, float z,
                                  int32_t red, int32_t green, int32_t blue, float radius, uint32_t flag);
zu_txarray* zu_base_getimmediatelightxarray(zu_tbase* level);

// ---- zu_base_col.cpp ----
// Moves a vertical cylinder of the radius from the start towards the end
// through the level; 1 when anything was hit, else 0. The end is clipped to
// the furthest point the cylinder may reach; the normal is that of the last
// hit, (0, 0, 0) when none. Event boxes are always tested; flags: 1 the
// world, 2 actor cylinders, 4 actor skin objects.
int32_t zu_base_testcol3dcylinder(zu_tbase* level, uint32_t mask, float startx, float starty, float startz,
                                  float radius, float* endx, float* endy, float* endz, float* nx, float* ny, float* nz,
                                  int32_t flag);
// Pushes a sphere of the radius at the centre out of everything it overlaps;
// 1 when anything was hit. The output centre starts as the centre; the
// normal is that of the last hit, (0, 0, 0) when none. Flags: 1 the world, 2
// actor cylinders and skins.
int32_t zu_base_testcol3dsphere(zu_tbase* level, uint32_t mask, float centrex, float centrey, float centrez,
                                float radius, float* outx, float* outy, float* outz, float* nx, float* ny, float* nz,
                                int32_t flag);
// The level's size on the console.
void zu_base_printstatus(zu_tbase* level);

// ---- zu_base_tools.cpp: preparing a level outside play ----
// Every tool but getkoz, optimizeanim, generategeom and the two sequences
// asserts on an installed level and then changes nothing (the merge: on
// either level).

// Appends to the level what the source has and the level has not, by name
// (case ignored): models (skin copied and registered, flags, groups and
// cylinder), actors (own field and custom matrix, model index by the model's
// name, 0 when none, without links and run-time objects), lights, shadow
// rows (by sector and object name), paths, graphs and, when the level has an
// event box list, event boxes. A source bitmap replaces the level's first
// bitmap of that name, else is appended. Bundles, world, field and code are
// not merged; merging a level into itself does nothing.
void zu_base_merge(zu_tbase* level, zu_tbase* source);
// Gives the level the world (null: nothing; the world it has: nothing):
// every skin and level bitmap is copied out of the old world, which is
// freed, then registered with the new one. The level owns the world.
void zu_base_insertworld3d(zu_tbase* level, zu_tworld3d* world);
// Rebuilds the world's material list from its sectors, then registers the
// skins' scenes and the level bitmaps with it again.
void zu_base_purgeworld3d(zu_tbase* level);
// The packed script code: its size and block.
void zu_base_getkoz(zu_tbase* level, int32_t* size, void** code);
// The level takes the block (from the debug allocator) and releases the one
// it held unless it is the same block.
void zu_base_setkoz(zu_tbase* level, int32_t size, void* code);
// Reads every world material's and then every level bitmap's picture again
// from "<folder>/<bitmap name>" (the bare name for an empty folder) through
// the file layer; a file not found or refused leaves the material as it was
// with "Warning, file not found: <file>". The bitmaps keep their names.
void zu_base_importtexture(zu_tbase* level, const char* folder);
// Halves every skin animation of more than 2 keys and more than the
// threshold, warning for each other one, and halves the key speeds of a
// skin that lost keys.
void zu_base_optimizeanim(zu_tbase* level, int32_t threshold);
// Every world and level bitmap unpacked, resized to largest x largest when
// wider, reduced below 256 colours to the count (dithered when the system
// field's "kestrune_dithering" is non-zero), then prepared again.
void zu_base_optimizetexture(zu_tbase* level, int32_t largestsize, int32_t colors);
// Rebuilds the world's and the skins' render batches in the build mode
// (zu_geom_build.h); a skin scene's flag word gets 0x4, and 0x8 when it has
// welds or its model the 0x8 or 0x10 flag, and 0x10 when its model has
// 0x8.
void zu_base_generategeom(zu_tbase* level, int32_t option);
// On an installed level (else the assertion): the "memorycardload"
// (respectively "memorycardsave") label of the level class, then of every
// actor's class in table order, each run with the data pointer pushed, an
// actor's cloned variables restored before and saved after.
void zu_base_loadsequence(zu_tbase* level, void* data);
void zu_base_savesequence(zu_tbase* level, void* data);

// ---- zu_base_twins.cpp ----
// Registers the module's twins in the class (null: the native callback
// list), in the module's order.
void zu_base_ginstall(zu_tkos* kos);
