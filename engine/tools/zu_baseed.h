// The level editor.
//
// Its state is one global record (zu_tbaseed): the edit mode that installing
// a level reads, the scene, world and level being edited, the editor camera
// and 3D cursor, the open project (its field tree, precompiled header image
// and script sources) and the file names the editor remembers.
//
// Sources:
//   zu_baseed_state.cpp    the record, install, uninstall, reset, exit, edit
//                          mode, the held objects, helper model, world and
//                          script pack insertion; the import table handed
//                          down (zu_baseedimports.h)
//   zu_baseed_basic.cpp    the project's script sources, their window, text
//                          edit, password and outside files
//   zu_baseed_build.cpp    the build of the sources into the level's pack
//   zu_baseed_prjt.cpp     the project file
//   zu_baseed_project.cpp  opening, saving, closing and freeing the
//                          project, its field and working directory
//   zu_baseed_create.cpp   project creation and update
//   zu_baseed_asset.cpp    the project field's assets, "project.cfg"
//   zu_baseed_levelcfg.cpp the level text file
//   zu_baseed_test.cpp     test runs, scene import, optimisations, camera
//   zu_baseed_base.cpp     level files: new, load, save, merge, close, name
//                          and field, the sort of update, the 3D cursor
//   zu_baseed_display.cpp  the editor frame: install, one or four views,
//                          uninstall
//   zu_baseed_overlay.cpp  the grid, its labels, the element overlays, the
//                          selection outline and the cursor marker
//   zu_baseed_view.cpp     the editor camera's fixed views, the view mode, the
//                          move, rotate and pan loops and their fly controls
//   zu_baseed_render.cpp   the render modes' names and their choosers
//   zu_baseed_world.cpp    worlds built, loaded, saved, converted, their user
//                          data and render batches, the world test view
//   zu_baseed_scene.cpp    scene files by extension, the scene test view, the
//                          camera tools and recorder, rendering to numbered
//                          pictures, the scene tool menu
//   zu_baseed_object.cpp   the object selection and the object tools
//   zu_baseed_mesh.cpp     the whole-scene mesh, light and texture tools
//   zu_baseed_texture.cpp  the texture editor and one texture's edit
//   zu_baseed_twins.cpp    script twins and their registration
//
// Decisions of this module:
// - The level, world, scene and helper model the editor holds are its own:
//   every operation that frees one clears its pointer and its file name. The
//   reset frees what the editor owns (the project, the helper model, the
//   selection list and the work matrices) and forgets the level, world and
//   scene without freeing them: whoever set them frees them, as tests do.
// - zu_baseed_insertkoz asks the allocator for the file's size before it
//   takes the block; a block it cannot get, or a file that reads short,
//   leaves the level without a pack and prints a console line.
// - Saves copy the old file to name + ".bak" and write through the level
//   writer, which replaces the file only once the new one is complete: a
//   failed save keeps the old file.
// - zu_baseed_update switches the material module's memory cache on only
//   when the project key "cachedtexturememory" holds a value other than 0: a
//   0 (or no key, or no project) leaves the switch as it is.
// - Freeing the editor's own world or scene (load, close, build given a
//   world, load of a scene) also clears its pointer, its current object and
//   its selection.
// - Scene and world saves, exported textures and rendered pictures go
//   through their writers, which replace the file only once the new one is
//   complete (after the ".bak" copy of a save over a file).
// - A selection cell naming no object of the scene is passed over by every
//   tool; delete drops it without deleting anything.
// - A cancelled "Select shader" of set shader leaves the faces unchanged.
// - The renderer's base name is the chosen name less its last 8 characters,
//   empty for a shorter name; the recorder prints a rate of 0 for a frame of
//   no time, and two samples of one time stamp give the later one's angles.
// - The dialogs of the editor are the toolkit's and take the answers queued
//   for them in headless runs (zu_winbox_answerqueue).
//
// - A view mode option of a value other than 0, 1 or 2 (only an edited
//   option has one) shows the four views.
// - The camera loops count their rounds on the driver's modal watchdog, so a
//   headless run whose input never brings Escape ends instead of hanging;
//   any non-zero button state counts as held.
//
// The element tools, the cursor and the way test are in zu_baseed_element.h.
#pragma once
#include <cstdint>

struct zu_tbase;
struct zu_tworld3d;
struct zu_tscn3d;
struct zu_ttexteditor;
struct zu_tfield;
struct zu_tmatrix;
struct zu_txarray;
struct zu_tkos;

// The editor's text buffers: 511 characters and the terminator.
constexpr int32_t ZU_BASEED_TEXTSIZE = 512;

// View modes (the option "kestrune_viewmode").
enum : int32_t {
    ZU_BASEED_VIEWFOUR = 0,    // four views
    ZU_BASEED_VIEWFRAMED = 1,  // one framed view
    ZU_BASEED_VIEWFULL = 2,    // one view over the whole screen
};

// Edit modes.
enum : int32_t {
    ZU_BASEED_EDITNONE = 0,     // no editor view runs
    ZU_BASEED_EDITDISPLAY = 1,  // a level is shown for editing or a fly-through
    ZU_BASEED_EDITTEST = 2,     // the level runs as in the game
};

// Flag bits of a script source.
enum : int32_t {
    ZU_BASEED_BASICCOMPILE = 1,
    ZU_BASEED_BASICRECOMPILE = 2,
    ZU_BASEED_BASICAUTOSAVE = 4,
    ZU_BASEED_BASICPCH = 8,
};

// Install values of the editor camera and move speed.
constexpr float ZU_BASEED_MOVESPEED = 16.0f;
constexpr float ZU_BASEED_CAMERAX = 0.0f;
constexpr float ZU_BASEED_CAMERAY = -1000.0f;
constexpr float ZU_BASEED_CAMERAZ = 2000.0f;

// One script source of the project.
struct zu_tbaseedbasic {
    int32_t flag;                  // ZU_BASEED_BASIC* bits
    zu_ttexteditor* texteditor;    // the source; its name is the source's (owned)
    char level[ZU_BASEED_TEXTSIZE];     // the level it belongs to; empty: every level
    char koxname[ZU_BASEED_TEXTSIZE];   // prebuilt object code file, empty when none
    char location[ZU_BASEED_TEXTSIZE];  // outside text file of an autosave source
    int32_t cursorline;
    int32_t cursorcolumn;
    int32_t objectsize;            // 0: no object code
    void* object;                  // the object code (owned)
};

struct zu_tbaseed {
    int32_t editmode;
    int32_t margintop, marginbottom, marginleft, marginright;  // 0: the whole screen
    zu_tscn3d* scn3d;
    int32_t scn3dcurrent;
    zu_txarray* scn3dselection;  // 4-byte cells
    zu_tworld3d* world3d;
    zu_tbase* base;
    float movespeed;
    zu_tmatrix* matrixa;
    zu_tmatrix* matrixb;
    int32_t pchsize;
    void* pchdata;
    int32_t nbbasic;
    zu_tbaseedbasic* basic;
    char workingdirectory[ZU_BASEED_TEXTSIZE];
    char projectfilename[ZU_BASEED_TEXTSIZE];
    char scn3dfilename[ZU_BASEED_TEXTSIZE];
    char world3dfilename[ZU_BASEED_TEXTSIZE];
    char basefilename[ZU_BASEED_TEXTSIZE];
    char password[ZU_BASEED_TEXTSIZE];  // never stored nor printed
    zu_tfield* projectfield;
    float cameraposx, cameraposy, cameraposz;
    int32_t cameraangx, cameraangy, cameraangz;
    float cursorx, cursory, cursorz;
    int32_t viewmodekey;
    int32_t cursorvalid;
    zu_tscn3d* helpermodel;
    int32_t helpermodelindex;
};

// The record, for the editor's readers (the tree window, tests).
const zu_tbaseed* zu_baseed_getrecord();

// ---- zu_baseed_state.cpp ----
int32_t zu_baseed_install();
int32_t zu_baseed_uninstall();
// Deletes the kernel's plug-ins (last first), closes the project and frees
// the helper model, the level, the world and the scene.
void zu_baseed_exit();
int32_t zu_baseed_seteditmode(int32_t mode);  // any value; 0
int32_t zu_baseed_geteditmode();
zu_tscn3d* zu_baseed_getptrscn3d();
// Makes the scene the edited one, clearing the current object and emptying
// the selection (also for the same scene).
void zu_baseed_setptrscn3d(zu_tscn3d* scene);
zu_tworld3d* zu_baseed_getptrworld3d();
void zu_baseed_setptrworld3d(zu_tworld3d* world);
zu_tbase* zu_baseed_getptrbase();
void zu_baseed_setptrbase(zu_tbase* level);
zu_tscn3d* zu_baseed_gethelpermodel();
void zu_baseed_sethelpermodel(zu_tscn3d* scene);
// Frees the helper model, then loads the scene chosen in "Load helper model".
int32_t zu_baseed_loadhelpermodel();
// Replaces the level's world with the one chosen in "Select world3d".
int32_t zu_baseed_insertworld3d(zu_tbase* level);
// Replaces the level's script pack with the file chosen in "Select packed koz".
void zu_baseed_insertkoz(zu_tbase* level);
void zu_baseed_reset();
// Hands down the rows of zu_baseedimports.h.
void zu_baseed_link();

// ---- zu_baseed_basic.cpp ----
// Appends a zeroed source with a new empty document named "New basic".
void zu_baseed_insertbasic();
int32_t zu_baseed_getnbbasic();
// The first source whose document's name equals the name (case ignored).
zu_ttexteditor* zu_baseed_getnamedbasic(const char* name);
zu_ttexteditor* zu_baseed_getindexedbasic(int32_t index);  // null outside the list
// Packs the document (method 2) and makes it the source's; the document the
// source held is not freed (it is the caller's). Nothing for a null document.
void zu_baseed_setindexedbasic(int32_t index, zu_ttexteditor* document);

// ---- zu_baseed_prjt.cpp: the project file ----
// Reads the project file (closing the open project first): the level
// argument, or null when it is the editor's own level (the close frees it).
// A damaged file leaves no project open and says so on the console.
zu_tbase* zu_baseed_loadproject(zu_tbase* level, const char* name);
// Writes the project file, replacing the old one only when complete.
void zu_baseed_saveproject(const char* name);

// Sources chosen by index (-1: from a list; out of range: nothing).
void zu_baseed_newbasic();
void zu_baseed_deletebasic(int32_t index);
void zu_baseed_replacebasic(int32_t index);
// The window "Kos basic property" (300 x 79).
void zu_baseed_basicproperty(int32_t index);
// The text editor on a copy of the source, kept when the user saves it.
void zu_baseed_editbasic(int32_t index);
void zu_baseed_basicsetflagcompile(int32_t index);
void zu_baseed_basicresetflagcompile(int32_t index);
int32_t zu_baseed_basicgetflagcompile(int32_t index);
void zu_baseed_basicsetflagrecompile(int32_t index);
void zu_baseed_basicresetflagrecompile(int32_t index);
int32_t zu_baseed_basicgetflagrecompile(int32_t index);
void zu_baseed_basicsetflagautosave(int32_t index);
void zu_baseed_basicresetflagautosave(int32_t index);
int32_t zu_baseed_basicgetflagautosave(int32_t index);
int32_t zu_baseed_basicgetflagprecompiledheader(int32_t index);
void zu_baseed_basicsetflagprecompiledheader(int32_t index, int32_t on);
const char* zu_baseed_basicgetlevel(int32_t index);
void zu_baseed_basicsetlevel(int32_t index, const char* text);
const char* zu_baseed_basicgetkoxname(int32_t index);
void zu_baseed_basicsetkoxname(int32_t index, const char* text);
const char* zu_baseed_basicgetlocation(int32_t index);
void zu_baseed_basicsetlocation(int32_t index, const char* text);
void zu_baseed_basicgetpos(int32_t index, int32_t* line, int32_t* column);
void zu_baseed_basicsetpos(int32_t index, int32_t line, int32_t column);
void zu_baseed_basicgetobject(int32_t index, int32_t* size, void** address);
// The source takes the bytes over (allocated with zu_mem); the code it held
// before is freed.
void zu_baseed_basicsetobject(int32_t index, int32_t size, void* address);
void zu_baseed_basicfreeobject(int32_t index);
// A non-empty text becomes the password, else the masked dialog edits it.
// The password is never printed, logged or saved, and is wiped when the
// project is freed.
void zu_baseed_basicsetpassword(const char* password);
void zu_baseed_basicencryptall();
void zu_baseed_basicdecryptall();
void zu_baseed_basicimport(int32_t index);
void zu_baseed_basicexport(int32_t index);
void zu_baseed_basicimportall();
void zu_baseed_basicexportall();

// ---- zu_baseed_build.cpp ----
// The recompile bit of the named source after propagation (0 for no source).
int32_t zu_baseed_compilebasicdependency(const char* name);
// Compiles, links and packs the sources into the level's pack (null: no pack
// is set, the header image and object code are kept).
void zu_baseed_compilebasic(zu_tbase* level);
void zu_baseed_recompileallbasic(zu_tbase* level);

// ---- zu_baseed_test.cpp ----
// Lights, actors, path keys, graph nodes and event boxes from the scene's
// named objects (null: chosen in "Select scene to import"); the scene is
// freed (the editor lets go of it first when it is its own).
void zu_baseed_importassetfromscn3d(zu_tbase* level, zu_tscn3d* scene);
void zu_baseed_optimizeanim(zu_tbase* level);
void zu_baseed_optimizetexture(zu_tbase* level);
void zu_baseed_generategeom(zu_tbase* level);
// The editor camera from the level's camera, and back.
void zu_baseed_aquirecamera(zu_tbase* level);
void zu_baseed_updatecamera(zu_tbase* level);
// The fly-through of a level with a world, until Escape.
void zu_baseed_testbase(zu_tbase* level);
// The level run as in the game with its scripts, until it quits or key 0.
void zu_baseed_test(zu_tbase* level);

// ---- zu_baseed_project.cpp ----
void zu_baseed_freeproject();
// Asks to save the project and level when a project is open, then frees it.
void zu_baseed_closeproject();
// "Load project", then "Select level" among the keys level0, level1 ...: the
// edited level (null when none was chosen).
zu_tbase* zu_baseed_loadprojectfile(zu_tbase* level);
// Saves project and level (with the ".bak" copies and the read-only retry);
// without a project file name, saveasprojectfile.
void zu_baseed_saveprojectfile();
void zu_baseed_saveasprojectfile();
zu_tfield* zu_baseed_projectgetfield();
void zu_baseed_projectsetfield(zu_tfield* field);
void zu_baseed_projecteditfield();
void zu_baseed_projectsetworkingdirectory(const char* directory);
const char* zu_baseed_projectgetworkingdirectory();
void zu_baseed_projectselectworkingdirectory();
void zu_baseed_projectgotoworkingdirectory();

// ---- zu_baseed_create.cpp ----
// A new project in the workspaces folder, by its dialogs.
void zu_baseed_projectcreate();
// Adds the missing default keys and standard sources (no project: create).
void zu_baseed_projectupdate();

// ---- zu_baseed_asset.cpp ----
// Imports the project field's assets into the edited level: all, the
// textures, or one entry; by name (no list) or from the list "Select asset".
void zu_baseed_projectimportasset(const char* name);
void zu_baseed_projectfieldassethelp();
// "project.cfg" read into, or written from, the project field.
void zu_baseed_importprojectfield();
void zu_baseed_exportprojectfield();

// ---- zu_baseed_levelcfg.cpp: the level text file ----
// The edited level's settings written to, or read from, its name + ".cfg".
void zu_baseed_exportlevel();
void zu_baseed_importlevel();

// ---- zu_baseed_base.cpp ----
zu_tbase* zu_baseed_newbase(zu_tbase* level);
int32_t zu_baseed_setbasename(zu_tbase* level);
zu_tbase* zu_baseed_loadbase(zu_tbase* level, const char* name);
zu_tbase* zu_baseed_safeloadbase(zu_tbase* level, const char* name);
int32_t zu_baseed_savebase(zu_tbase* level);
void zu_baseed_saveasbase(zu_tbase* level, const char* name);
int32_t zu_baseed_mergebase(zu_tbase* level, const char* name);
int32_t zu_baseed_closebase(zu_tbase* level);
void zu_baseed_update(zu_tbase* level);
void zu_baseed_editbasefield(zu_tbase* level);
int32_t zu_baseed_getcursorpos(int32_t* x, int32_t* y, int32_t* z);
int32_t zu_baseed_setcursorpos(int32_t x, int32_t y, int32_t z);
// The sort tests of update: 1 when a sorts after b, else 0.
int32_t zu_baseed_updatebasiccb(void* a, void* b, void* user);
int32_t zu_baseed_updatemodelcb(void* a, void* b, void* user);
int32_t zu_baseed_updateactorcb(void* a, void* b, void* user);
int32_t zu_baseed_updatelightcb(void* a, void* b, void* user);
int32_t zu_baseed_updatebaseshadowcb(void* a, void* b, void* user);
int32_t zu_baseed_updatebitmapcb(void* a, void* b, void* user);
int32_t zu_baseed_updatepathcb(void* a, void* b, void* user);
int32_t zu_baseed_updatepathfindcb(void* a, void* b, void* user);
int32_t zu_baseed_updateeventboxcb(void* a, void* b, void* user);

// ---- zu_baseed_display.cpp ----
// Edit mode 1, then the level installed (with the helper model's model and
// actor when a helper scene is held) and given the editor camera; without a
// level the held world, else the held scene, installed.
void zu_baseed_installdisplay(zu_tbase* level);
// One editor frame of the level (null: the held world, else scene): one view
// or four after the view mode, each with the grid, the content and the
// overlays; the level camera is the same afterwards.
void zu_baseed_display(zu_tbase* level);
// The editor camera from the level camera, the install undone, edit mode 0.
void zu_baseed_uninstalldisplay(zu_tbase* level);

// ---- zu_baseed_view.cpp ----
// Camera (0, -1000, 2000), angles 0, cursor at the origin.
void zu_baseed_resetview();
// The editor camera's fixed angles: front (0, 0, 0), left (0, 2048, 0), top
// (-2048, 0, 0).
void zu_baseed_setfrontview();
void zu_baseed_setleftview();
void zu_baseed_settopview();
// The view mode option cycled 0, 1, 2, 0.
void zu_baseed_changeview();
// The level's status on the console, and the console window opened.
void zu_baseed_printstatus(zu_tbase* level);
// The camera loops, until Escape: move (fly), rotate around a point ahead,
// pan. They steer the level camera, or the editor camera without a level.
void zu_baseed_move(zu_tbase* level);
void zu_baseed_rotate(zu_tbase* level);
void zu_baseed_pan(zu_tbase* level);
// The fly controls the loops share (and the element tools' drag loops).
struct zu_tbaseedfly {
    float x, y, z;          // camera position
    int32_t ax, ay, az;     // camera angles
    int32_t accx, accy;     // turning inertia of pitch and heading
};
// Moves the camera along its view by s x t x 0.0625 x sign (sign -1 forward).
void zu_baseed_flyforward(zu_tbaseedfly* fly, float sign, float timer);
// The wheel's movement along the view.
void zu_baseed_flywheel(zu_tbaseedfly* fly, int32_t wheel, float timer);
// Sideways (dx) and vertical (dy) pan.
void zu_baseed_flypan(zu_tbaseedfly* fly, int32_t dx, int32_t dy, float timer);
// "+" doubles the speed and adds 1, "-" halves it.
void zu_baseed_flyspeedkey(int32_t key);
// The pointer's movement fed into the turning accumulators.
void zu_baseed_flyfeed(zu_tbaseedfly* fly, int32_t dx, int32_t dy);
// One decay step of the accumulators, then the angles grown by
// (accumulator x timer) >> shift.
void zu_baseed_flyturn(zu_tbaseedfly* fly, int32_t timer, int32_t shift);

// ---- zu_baseed_render.cpp ----
void zu_baseed_getindexedrendershortname(int32_t mode, char* name);
void zu_baseed_getindexedrendername(int32_t mode, char* name);
int32_t zu_baseed_getrendershortnameindex(const char* name);
int32_t zu_baseed_getrendernameindex(const char* name);
// The choosers "Select shader" over the short and the long names: the mode
// picked, 0 when cancelled.
int32_t zu_baseed_selectshortnamedrender();
int32_t zu_baseed_selectnamedrender();

// ---- zu_baseed_world.cpp ----
// Builds a new world from the editor's scene (which the build consumes) or,
// without one, from the scene chosen in "Load 3d scene"; the given world is
// freed first. No scene: the given world, unchanged.
zu_tworld3d* zu_baseed_buildworld3d(zu_tworld3d* world);
// Frees the given world, then the world chosen in "Load world3d" (or null).
zu_tworld3d* zu_baseed_loadworld3d(zu_tworld3d* world);
int32_t zu_baseed_saveworld3d(zu_tworld3d* world);
int32_t zu_baseed_saveasworld3d(zu_tworld3d* world);
// The world becomes the editor's scene; the world is freed.
int32_t zu_baseed_convertworld3dtoscn3d(zu_tworld3d* world);
// The user data block of the world chosen in "Select world3d", copied.
int32_t zu_baseed_mergeworld3duserdata(zu_tworld3d* world);
int32_t zu_baseed_generateworld3dgeom(zu_tworld3d* world);
// Flies the editor camera through the world until Escape.
int32_t zu_baseed_testworld3d(zu_tworld3d* world);
int32_t zu_baseed_closeworld3d(zu_tworld3d* world);

// ---- zu_baseed_scene.cpp ----
// Scene files go by their extension: "scn" and "anm" are scene files, "axa"
// and "obj" go through the converter; another extension reads and writes
// nothing. The tools do nothing for a null scene.
// Frees the given scene, then the scene chosen in "Load scn3d" (or null);
// the chosen name is kept in any case.
zu_tscn3d* zu_baseed_loadscn3d(zu_tscn3d* scene);
void zu_baseed_savescn3d(zu_tscn3d* scene);
void zu_baseed_saveasscn3d(zu_tscn3d* scene);
// "scn" (and any other extension) adds the file's objects, "anm" replaces
// the animation, "axa" and "obj" add the converted scene's objects.
void zu_baseed_mergescn3d(zu_tscn3d* scene);
void zu_baseed_closescn3d(zu_tscn3d* scene);
// Flies the editor camera through the scene until Escape.
void zu_baseed_testscn3d(zu_tscn3d* scene);
// The menu of the 48 scene tools; the chosen one runs.
void zu_baseed_launchscn3dtools(zu_tscn3d* scene);
int32_t zu_baseed_getnbscn3dtool();
const char* zu_baseed_getindexedscn3dtool(int32_t index);  // the menu's entry text
void zu_baseed_scn3dsetname(zu_tscn3d* scene);
void zu_baseed_scn3dinsertcamera(zu_tscn3d* scene);
void zu_baseed_scn3ddeletecamera(zu_tscn3d* scene);
// A new camera track recorded by flying until Escape (one key per 8 ms).
void zu_baseed_scn3drecordcamera(zu_tscn3d* scene);
void zu_baseed_scn3dkillframe(zu_tscn3d* scene);
// The named file's keys (null or empty: one chosen) appended.
void zu_baseed_scn3dinsertanim(zu_tscn3d* scene, const char* file);
// The animation rendered into numbered pictures until Escape or number 9999.
void zu_baseed_scn3drender(zu_tscn3d* scene);

// ---- zu_baseed_object.cpp ----
// Selection tools: scn3dselection and scn3dcurrent.
void zu_baseed_scn3dobj3dselectcurrent(zu_tscn3d* scene);
void zu_baseed_scn3dobj3dselect(zu_tscn3d* scene);
void zu_baseed_scn3dobj3dunselect(zu_tscn3d* scene);
void zu_baseed_scn3dobj3dselecthierarchy(zu_tscn3d* scene);
void zu_baseed_scn3dobj3dunselecthierarchy(zu_tscn3d* scene);
void zu_baseed_scn3dobj3dselectall(zu_tscn3d* scene);
void zu_baseed_scn3dobj3dselectnone(zu_tscn3d* scene);
void zu_baseed_scn3dobj3dselectinvert(zu_tscn3d* scene);
void zu_baseed_scn3dobj3dselectvisible(zu_tscn3d* scene);
void zu_baseed_scn3dobj3dselecthided(zu_tscn3d* scene);
void zu_baseed_scn3dobj3dlink(zu_tscn3d* scene);
void zu_baseed_scn3dobj3ddelete(zu_tscn3d* scene);
// Object tools: on the selected objects, or the current one when none is.
void zu_baseed_scn3dobj3dsetshader(zu_tscn3d* scene);
void zu_baseed_scn3dobj3dhide(zu_tscn3d* scene);
void zu_baseed_scn3dobj3dunhide(zu_tscn3d* scene);
void zu_baseed_scn3dobj3dfacemap(zu_tscn3d* scene);
void zu_baseed_scn3dobj3dcubemap(zu_tscn3d* scene);
void zu_baseed_scn3dobj3dspheremap(zu_tscn3d* scene);
void zu_baseed_scn3dobj3dsetcollisionid(zu_tscn3d* scene);
void zu_baseed_scn3dobj3dcreatebox(zu_tscn3d* scene);
void zu_baseed_scn3dobj3dcreatesphere(zu_tscn3d* scene);

// ---- zu_baseed_mesh.cpp ----
void zu_baseed_scn3dscale(zu_tscn3d* scene);
void zu_baseed_scn3dweld(zu_tscn3d* scene);
void zu_baseed_scn3doptimizeface(zu_tscn3d* scene);
void zu_baseed_scn3dinsertoctree(zu_tscn3d* scene);
void zu_baseed_scn3ddeleteoctree(zu_tscn3d* scene);
void zu_baseed_scn3daddambient(zu_tscn3d* scene);
void zu_baseed_scn3dmulambient(zu_tscn3d* scene);
void zu_baseed_scn3daddomni(zu_tscn3d* scene);
void zu_baseed_scn3dsmoothlight(zu_tscn3d* scene);
void zu_baseed_scn3dclearlight(zu_tscn3d* scene);
void zu_baseed_scn3dtrianglify(zu_tscn3d* scene);
void zu_baseed_scn3dngonify(zu_tscn3d* scene);
void zu_baseed_scn3dgenerategeom(zu_tscn3d* scene);
void zu_baseed_scn3dprintstatus(zu_tscn3d* scene);
void zu_baseed_scn3dtextureproperty(zu_tscn3d* scene);
void zu_baseed_scn3dtextureinsert(zu_tscn3d* scene);
void zu_baseed_scn3dtexturedelete(zu_tscn3d* scene);
void zu_baseed_scn3dtexturereplace(zu_tscn3d* scene);

// ---- zu_baseed_texture.cpp ----
// The texture editor over the level's world textures (nothing without a
// world or without textures).
void zu_baseed_textureeditor(zu_tbase* level);
// The texture (-1: chosen from the list) edited in the paint tool; the edit
// is kept when the user says so.
void zu_baseed_edittexture(zu_tbase* level, int32_t index);

// ---- zu_baseed_twins.cpp ----
// Registers the editor's twins in the class (null: the native callback list).
void zu_baseed_ginstall(zu_tkos* klass);
