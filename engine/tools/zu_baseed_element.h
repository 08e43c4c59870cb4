// The level editor's element tools: what places and edits the elements of
// the edited level (actors, lights, shadows, bundles, bitmaps, models, paths,
// event boxes), and the mechanisms every element tool shares: the free name,
// the view and floor casts, the placement point, the placement buttons and
// the axis drag loop of the property dialogs.
//
// Sources:
//   zu_baseed_element.cpp  the shared mechanisms
//   zu_baseed_actor.cpp    insert, delete, copy, scatter, the actor property
//                          dialog and the actor's field
//   zu_baseed_light.cpp    lights: insert, delete, load, save, the light
//                          property dialog, reduction and scale
//   zu_baseed_shadow.cpp   projected shadows and their dialog
//   zu_baseed_bundle.cpp   bundles with their dialog, level bitmaps
//   zu_baseed_model.cpp    models, skins, animations, welds, groups
//   zu_baseed_path.cpp     paths, their keys and their two dialogs
//   zu_baseed_eventbox.cpp event boxes and their dialog
//   zu_baseed_pathfind.cpp path-finding graphs, their graph and node dialogs
//   zu_baseed_cursor.cpp   the 3D cursor's placement, pick and context menu
//   zu_baseed_kernel.cpp   the kernel's 3D install and full redraw through
//                          its table
//
// Decisions of these files:
// - Every tool takes the level it is given; a null level does nothing. An
//   index of -1 lets the user pick from a selection list; a cancelled list
//   or an index outside the table does nothing.
// - A property dialog looks its element up again by index after every
//   change it applies, since the level's tables can move their records.
// - A bundle's "Load" keeps the data it had until the new file is read
//   whole (the allocator asked first, the length checked); its "Save" and
//   the light's go through the file layer's replace mode.
// - The light's "Edit field" gives a light without a field none when the
//   edit leaves the new tree empty.
// - A scene loaded for "Select anim to replace" and not used is freed.
// - The animation property dialog keeps the typed name until it ends (the
//   other inputs are filled again from the model after every pass).
// - The axis drag loop counts its rounds on the host's modal watchdog, as
//   every editor loop that waits for Escape.
#pragma once
#include <cstdint>

struct zu_tbase;
struct zu_tactor;

// ---- zu_baseed_element.cpp ----
// The largest number the free name appends.
constexpr int32_t ZU_BASEED_FREENAMEMAX = 65535;
// The sweep lengths of the casts.
constexpr float ZU_BASEED_VIEWCASTLENGTH = 32767.0f;
constexpr float ZU_BASEED_FLOORCASTLENGTH = 32768.0f;

// The base name followed by the first decimal number from 0 that names no
// actor of the level (case ignored); 65535 when every number is taken. name:
// 512 bytes.
void zu_baseed_freeactorname(zu_tbase* level, const char* base, char* name);
// The view cast from the editor camera through the level's world: 1 with the
// contact in (x, y, z), else 0 and the outputs untouched.
int32_t zu_baseed_viewcast(zu_tbase* level, float* x, float* y, float* z);
// The floor cast from (x, y, z) downwards (+y): 1 with the contact in the
// outputs, else 0 and the outputs untouched.
int32_t zu_baseed_floorcast(zu_tbase* level, float* x, float* y, float* z);
// The 3D cursor when it is set, else the view cast's contact, else the floor
// under the camera (camera x and z), else the camera position.
void zu_baseed_placementpoint(zu_tbase* level, float* x, float* y, float* z);
// The view cast's contact, else the floor under the camera, else the camera
// position, whatever the cursor (the centre of a scatter).
void zu_baseed_viewpoint(zu_tbase* level, float* x, float* y, float* z);

// A property dialog's window: the title, a client area w x h in the theme's
// colours, no menu, centred; null when the toolkit cannot make it.
struct zu_twbwindow;
zu_twbwindow* zu_baseed_elementwindow(const char* title, int32_t w, int32_t h);
// Every actor of the level shown again.
void zu_baseed_showallactors(zu_tbase* level);

// The axis word's bits (the "Move x", "Move y", "Move z" check boxes).
enum : int32_t {
    ZU_BASEED_AXISX = 1,
    ZU_BASEED_AXISY = 2,
    ZU_BASEED_AXISZ = 4,
    ZU_BASEED_AXISALL = 7,
};
// The axis drag loop's states.
enum : int32_t {
    ZU_BASEED_DRAGXCHOSEN = 0,
    ZU_BASEED_DRAGX = 1,
    ZU_BASEED_DRAGYCHOSEN = 2,
    ZU_BASEED_DRAGY = 3,
    ZU_BASEED_DRAGZCHOSEN = 4,
    ZU_BASEED_DRAGZ = 5,
    ZU_BASEED_DRAGNONE = 6,
    ZU_BASEED_DRAGNOTHING = 7,
};
// The first allowed axis's chosen state (x, y, z), DRAGNONE when none is.
int32_t zu_baseed_dragfirststate(int32_t axes);
// A dragging state's next choice once the buttons are let go: state + 1,
// above 5 to 0, then the axes not allowed passed over in the order x, y, z;
// DRAGNONE when x is still not allowed. Other states stay.
int32_t zu_baseed_dragnextstate(int32_t state, int32_t axes);

// What the drag loop moves: the element's three values (position or
// angles), read and written through the tool's callbacks.
struct zu_tbaseeddrag {
    void* element;
    void (*get)(void* element, float value[3]);
    void (*set)(void* element, const float value[3]);
    // 1: the drag also moves the first value with no axis chosen (a sphere's
    // radius).
    int32_t anyaxis = 0;
};
// The axis drag loop on the level (null: the editor camera is flown): until
// Escape, the middle button drags the chosen axis by the pointer's
// horizontal movement, anything else flies the view. The tree window is
// redrawn before and after; drop_key drops one pending key first.
void zu_baseed_dragloop(zu_tbase* level, const zu_tbaseeddrag& drag, int32_t axes, int32_t drop_key);

// ---- zu_baseed_actor.cpp ----
void zu_baseed_insertactor(zu_tbase* level);
void zu_baseed_deleteactor(zu_tbase* level);
void zu_baseed_copyactor(zu_tbase* level, int32_t index);
void zu_baseed_copymultipleactor(zu_tbase* level, int32_t index);
void zu_baseed_actorproperty(zu_tbase* level, int32_t index);
void zu_baseed_actoreditfield(zu_tbase* level, int32_t index);
// The scatter's steps without its questions: count copies of the actor at
// index within radius of the centre, with floor casts when collisions is
// non-zero, then the overlap pass. The copies that remain.
int32_t zu_baseed_scatteractor(zu_tbase* level, int32_t index, int32_t count, int32_t radius, int32_t collisions,
                               float cx, float cy, float cz);

// ---- zu_baseed_light.cpp ----
// Inserts "No_name" at the editor camera and opens its dialog.
void zu_baseed_insertlight(zu_tbase* level);
void zu_baseed_deletelight(zu_tbase* level);
// An empty name asks "Load light"; the file's light merged into a new one.
void zu_baseed_loadlight(zu_tbase* level, const char* name);
void zu_baseed_savelight(zu_tbase* level, int32_t index, const char* name);
void zu_baseed_lightproperty(zu_tbase* level, int32_t index);
void zu_baseed_optimizelight(zu_tbase* level);
void zu_baseed_scalelight(zu_tbase* level);

// ---- zu_baseed_shadow.cpp ----
void zu_baseed_insertshadow(zu_tbase* level);
void zu_baseed_deleteshadow(zu_tbase* level);
void zu_baseed_shadowproperty(zu_tbase* level, int32_t index);

// ---- zu_baseed_bundle.cpp ----
void zu_baseed_insertbundle(zu_tbase* level);
void zu_baseed_deletebundle(zu_tbase* level, int32_t index);
void zu_baseed_bundleproperty(zu_tbase* level, int32_t index);
void zu_baseed_insertbitmap(zu_tbase* level);
void zu_baseed_deletebitmap(zu_tbase* level);
void zu_baseed_editbitmap(zu_tbase* level, int32_t index);

// ---- zu_baseed_model.cpp ----
void zu_baseed_newmodel(zu_tbase* level);
// A given index is deleted at once; -1 loops over "Select model to delete".
void zu_baseed_deletemodel(zu_tbase* level, int32_t index);
void zu_baseed_modelproperty(zu_tbase* level, int32_t index);
void zu_baseed_loadmodel(zu_tbase* level, const char* name);
void zu_baseed_savemodel(zu_tbase* level, int32_t index, const char* name);
// lod -1 picks from the present levels of detail.
void zu_baseed_exportmodel(zu_tbase* level, int32_t index, int32_t lod, const char* name);
void zu_baseed_modelanimproperty(zu_tbase* level, int32_t modelindex, int32_t animindex);
void zu_baseed_insertskin(zu_tbase* level, int32_t index);
void zu_baseed_insertskinlod(zu_tbase* level, int32_t index);
void zu_baseed_deleteskin(zu_tbase* level, int32_t index);
void zu_baseed_deleteskinlod(zu_tbase* level, int32_t index);
void zu_baseed_insertmodelanim(zu_tbase* level, int32_t index);
void zu_baseed_replacemodelanim(zu_tbase* level, int32_t index);
void zu_baseed_deletemodelanim(zu_tbase* level, int32_t index);
void zu_baseed_renamemodelanim(zu_tbase* level, int32_t index);
void zu_baseed_weldmodelobject(zu_tbase* level, int32_t index);
void zu_baseed_unweldmodelobject(zu_tbase* level, int32_t index);
void zu_baseed_insertgroupanim(zu_tbase* level, int32_t index);
void zu_baseed_deletegroupanim(zu_tbase* level, int32_t index);

// ---- zu_baseed_path.cpp ----
// A new path "New path", speed 256, one key at the placement point.
void zu_baseed_pathinsert(zu_tbase* level);
void zu_baseed_pathimport(zu_tbase* level);
void zu_baseed_pathdelete(zu_tbase* level, int32_t index);
void zu_baseed_pathload(zu_tbase* level, const char* name);
void zu_baseed_pathsave(zu_tbase* level, int32_t index, const char* name);
void zu_baseed_pathcopy(zu_tbase* level, int32_t index);
void zu_baseed_pathproperty(zu_tbase* level, int32_t index);
void zu_baseed_pathinsertkey(zu_tbase* level, int32_t index);
// Deletes chosen keys, one per pick, keeping the last one.
void zu_baseed_pathdeletekey(zu_tbase* level, int32_t index);
void zu_baseed_pathkeyproperty(zu_tbase* level, int32_t index, int32_t key);
void zu_baseed_pathtessellate(zu_tbase* level, int32_t index);

// ---- zu_baseed_pathfind.cpp ----
// Asks "Pathfind name" and appends a graph of that name; its index (-1: none).
int32_t zu_baseed_pathfindinsert(zu_tbase* level);
void zu_baseed_pathfinddelete(zu_tbase* level, int32_t index);
void zu_baseed_pathfindload(zu_tbase* level, const char* name);
void zu_baseed_pathfindsave(zu_tbase* level, int32_t index, const char* name);
void zu_baseed_pathfindrename(zu_tbase* level, int32_t index);
void zu_baseed_pathfinddeletenode(zu_tbase* level, int32_t index);
// Links chosen node pairs both ways ("Link radius", 50 when cancelled).
void zu_baseed_pathfindlinknode(zu_tbase* level, int32_t index);
void zu_baseed_pathfindunlinksinglenode(zu_tbase* level, int32_t index);
void zu_baseed_pathfindunlinknode(zu_tbase* level, int32_t index);
void zu_baseed_pathfindunlinkall(zu_tbase* level, int32_t index);
void zu_baseed_pathfindtessellate(zu_tbase* level, int32_t index);
void zu_baseed_pathfindautolink(zu_tbase* level, int32_t index);
void zu_baseed_pathfindcleanup(zu_tbase* level, int32_t index);
void zu_baseed_pathfindbuildway(zu_tbase* level, int32_t index);
// The stored way between a start and a target node chosen from the lists,
// drawn in red over one editor frame of the level camera until a frame with
// the right button down and no key typed; at most as many hops as nodes.
void zu_baseed_pathfindtest(zu_tbase* level, int32_t index);
void zu_baseed_pathfindproperty(zu_tbase* level, int32_t index);
// A node at the placement point ("node" and the first free number, the last
// node's radius and id), then its dialog.
void zu_baseed_pathfindinsertnode(zu_tbase* level, int32_t index);
void zu_baseed_pathfindnodeproperty(zu_tbase* level, int32_t index, int32_t node);

// ---- zu_baseed_eventbox.cpp ----
void zu_baseed_eventboxinsert(zu_tbase* level);
void zu_baseed_eventboxdelete(zu_tbase* level, int32_t index);
void zu_baseed_eventboxload(zu_tbase* level, const char* name);
void zu_baseed_eventboxsave(zu_tbase* level, int32_t index, const char* name);
void zu_baseed_eventboxproperty(zu_tbase* level, int32_t index);
void zu_baseed_eventboxcopy(zu_tbase* level, int32_t index);

// ---- zu_baseed_cursor.cpp ----
// The pointer in the level's view: the middle button flies the view (the
// move loop), the left places the 3D cursor on the world (else on the
// pointer ray at depth 1), the right opens "Submenu" at the pointer. 1 when
// a button was handled in the viewport, else 0; no level clears the cursor.
int32_t zu_baseed_updatecursorpos(zu_tbase* level);
// The element the segment from the editor camera to the 3D cursor passes
// near, tried kind by kind in this order, each from its first element.
enum : int32_t {
    ZU_BASEED_PICKNONE = 0,
    ZU_BASEED_PICKACTOR,         // within its model's cylinder height or radius
    ZU_BASEED_PICKLIGHT,         // within 50
    ZU_BASEED_PICKEVENTBOX,      // within the box's enclosing radius
    ZU_BASEED_PICKPATHKEY,       // within 10; sub: the key
    ZU_BASEED_PICKPATHFINDNODE,  // within the node's radius; sub: the node
};
struct zu_tbaseedpick {
    int32_t kind;
    int32_t index;  // the element (the path or the graph for keys and nodes)
    int32_t sub;
};
// 1 with the element in pick, else 0 (pick: PICKNONE).
int32_t zu_baseed_pickelement(zu_tbase* level, zu_tbaseedpick* pick);

// ---- zu_baseed_kernel.cpp ----
// The kernel's 3D install (flags 0, through its table) and its full redraw:
// the tree window, the menu bar and one editor frame (through its table;
// nothing while no kernel runs).
void zu_baseed_kernelinstalleng3d();
void zu_baseed_kerneltreerefresh();
