// Worlds: the static part of a level. A named set of sectors, each a scene
// with an octree over its objects, its portals into other sectors and its
// occluders; one material list shared by every sector scene; the camera of
// the frame; and a user chunk that carries the level.
//
// The world module is split by what it does:
//   zu_world3d.h / zu_world3d.cpp       record, accessors, user data, release
//   zu_world3d_chunk.h                  the WRLD reader and writer
//   zu_world3d_build.h                  the empty world, building by name
//                                       prefixes (zu_world3d_build.cpp);
//                                       sector and portal editing, check,
//                                       octrees, batches (zu_world3d_edit.cpp)
//   zu_world3d_material.h               the shared material list, installation
//   zu_world3d_display.h                camera, display bracket, portals,
//                                       occluders, per-frame lights
//   zu_world3d_test.h                   sector test, visibility, collision
//   zu_world3d_twins.h                  script bindings, status report
//   zu_world3d_facade.h                 the class facade zu_world3d
//
// Records are allocated zeroed through the debug allocator; lists of rows are
// raw arrays (count, contiguous rows), the occluders a zu_txarray of cells.
// Every operation tolerates a null world and then does nothing, answering 0
// or null.
#pragma once
#include <cstdint>

#include "zu_math.h"
#include "zu_octree.h"
#include "zu_owner.h"

struct zu_tmaterial3d;
struct zu_tscn3d;
struct zu_txarray;

// World flag word.
enum : uint32_t {
    ZU_WORLD3D_NOSTATICGEOM = 0x1,   // sector scenes installed with their flag 0x8
    ZU_WORLD3D_NODYNAMICGEOM = 0x2,  // sector scenes installed with their flag 0x10
    ZU_WORLD3D_MATERIALINSTALLED = 0x4,
    ZU_WORLD3D_INSTALLED = 0x8,
    ZU_WORLD3D_NOSUBSECTOR = 0x10,   // portal display stops at the camera sector's neighbours
    ZU_WORLD3D_NOMATERIALSORT = 0x20,
};

// Sector flag word (both cleared at the start of every portal display; both
// set on every sector by the world's install, until its first display).
enum : uint32_t {
    ZU_SECTOR_REACHED = 0x1,  // a drawn sector has a portal to it
    ZU_SECTOR_DRAWN = 0x2,
};

// Portal flag word.
enum : uint32_t {
    ZU_PORTAL_LOCKED = 0x1,   // never crossed
    ZU_PORTAL_CROSSED = 0x2,  // crossed in this frame
};

// Occluder types and flag.
enum : int32_t { ZU_OCCLUDER_SPHERE = 0, ZU_OCCLUDER_BOX = 1 };
enum : uint32_t { ZU_OCCLUDER_ACTIVE = 0x1 };

struct zu_tportal {
    uint32_t flag;
    int32_t target;  // the sector the portal leads into
    int32_t obj3d;   // index of the portal object in the sector's scene
};

// The first fields are stored; the rest are recomputed for each frame in
// which the sector is drawn.
struct zu_toccluder {
    int32_t type;
    float posx, posy, posz;
    float radius;  // a box's bounding sphere
    float sizex, sizey, sizez;  // half sizes; a sphere's all equal its radius
    // per frame
    uint32_t flag;
    float screenx, screeny, screendepth, screenradius;  // inner screen circle
    float rectxmin, rectxmax, rectymin, rectymax;      // box: surely covered
    float depthmin, depthmax;                          // box: camera depths
};

struct zu_tsector {
    uint32_t flag;
    zu_tscn3d* scn3d;  // owned; its name is the sector's
    zu_toctree octree;  // over the scene's object rows
    int32_t nbportal;
    zu_tportal* portal;
    zu_txarray* occluder;  // cells of zu_toccluder, null when none
    float clipx, clipy, clipz, clipradius;  // radius 0 when drawn unclipped
};

using zu_tworld3ddeletecallback = void (*)(void* facade);

struct zu_tworld3d {
    char name[512];
    void* facade;
    zu_tworld3ddeletecallback deletecallback;
    int32_t ref;  // extra references; destroyed when a release takes it below 0
    uint32_t flag;
    int32_t nbmaterial;
    zu_tmaterial3d* material;  // one row per bitmap name, each owning its bitmap
    int32_t currentsector;     // the camera sector, -1 for none
    int32_t nbsector;
    zu_tsector* sector;
    uint32_t counter;  // the animation counter of the frame
    float camposx, camposy, camposz;
    int32_t camanglex, camangley, camanglez;  // 8192 a turn
    zu_tmatrix cameramatrix;
    void* userptr;  // the level; not owned
    int32_t userdatasize;
    void* userdata;  // owned
    int32_t displaynesting;
    zu_txarray* skin;  // installed skin scenes, newest first; only while installed
};

// The world keeps its owner under the name facade.
ZU_OWNER_MEMBERS(zu_tworld3d, facade, deletecallback, ref)

constexpr int32_t ZU_WORLD3D_NAMESIZE = 512;

// ---- record ----
// A zeroed world with the name (cut at 511 characters) and nothing else.
zu_tworld3d* zu_world3d_new(const char* name);
// Releases one reference; the release that takes the count below 0 destroys
// the world: each sector's octree, scene (detached first), portals and
// occluders; each material's bitmap and facade; the user data; the facade.
void zu_world3d_free(zu_tworld3d* world);
int32_t zu_world3d_addref(zu_tworld3d* world);  // the new count
int32_t zu_world3d_getref(zu_tworld3d* world);
void* zu_world3d_getparentclass(zu_tworld3d* world);
void zu_world3d_setparentclass(zu_tworld3d* world, void* facade, zu_tworld3ddeletecallback callback);
const char* zu_world3d_getname(zu_tworld3d* world);
void zu_world3d_setname(zu_tworld3d* world, const char* name);
void zu_world3d_setuserptr(zu_tworld3d* world, void* pointer);
void* zu_world3d_getuserptr(zu_tworld3d* world);
void zu_world3d_getuserdata(zu_tworld3d* world, int32_t* size, void** pointer);
// Releases the current block and takes ownership of the given one (a block
// from the debug allocator).
void zu_world3d_setuserdata(zu_tworld3d* world, int32_t size, void* pointer);
void zu_world3d_freeuserdata(zu_tworld3d* world);

// ---- accessors ----
int32_t zu_world3d_getnbsector(zu_tworld3d* world);
zu_tsector* zu_world3d_getindexedsector(zu_tworld3d* world, int32_t index);
// The first sector whose scene name equals the name, without regard to case.
zu_tsector* zu_world3d_getnamedsector(zu_tworld3d* world, const char* name);
// The row's index; 0 when null or not one of the world's rows.
int32_t zu_world3d_getsectorindex(zu_tworld3d* world, zu_tsector* sector);
zu_tscn3d* zu_world3d_getsectorscn3d(zu_tsector* sector);
int32_t zu_world3d_getcurrentsector(zu_tworld3d* world);
zu_tmatrix* zu_world3d_getmatrix(zu_tworld3d* world);
int32_t zu_world3d_getnbportal(zu_tworld3d* world, int32_t sector);
// The portal object's name; null when an index is out of range.
const char* zu_world3d_getportalname(zu_tworld3d* world, int32_t sector, int32_t portal);
int32_t zu_world3d_getnboccluder(zu_tworld3d* world, int32_t sector);
int32_t zu_world3d_getoccludertype(zu_tworld3d* world, int32_t sector, int32_t occluder);
void zu_world3d_getoccluderpos(zu_tworld3d* world, int32_t sector, int32_t occluder, float* x, float* y, float* z);
// The occluder cell, null out of range.
zu_toccluder* zu_world3d_getoccluder(zu_tworld3d* world, int32_t sector, int32_t occluder);

// Clears the bitmap pointer of every material row of the scene that points
// at one of the world's bitmaps (they don't own them; with no world, every
// row's), takes it out of the installed-skin list, then frees the scene
// with the bitmaps that are its own.
void zu_world3d_deletescn3d(zu_tworld3d* world, zu_tscn3d* scene);
// Frees what the sector row owns (octree, scene, portals, occluders) and
// leaves the row empty; the row itself stays in the list.
void zu_world3d_freesector(zu_tworld3d* world, zu_tsector* sector);

// ---- materials (the shared list; the rest in zu_world3d_material.h) ----
int32_t zu_world3d_getnbmaterial3d(zu_tworld3d* world);
// The material at an index, null out of range.
zu_tmaterial3d* zu_world3d_getindexedmaterial3d(zu_tworld3d* world, int32_t index);
// The first material whose bitmap name equals name without regard to case,
// or null.
zu_tmaterial3d* zu_world3d_getnamedmaterial3d(zu_tworld3d* world, const char* name);
// The material's index in the world, 0 when it is not one of its rows.
int32_t zu_world3d_getmaterial3dindex(zu_tworld3d* world, zu_tmaterial3d* material);

// The class facade is zu_world3d (zu_world3d_facade.h).
class zu_world3d;

// Lends the fonts the material lookups.
void zu_world3d_link();
