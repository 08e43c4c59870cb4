// Scenes: named sets of mesh objects with their materials, hierarchy, camera
// track and animation counter.
//
// This floor holds the layouts and the plain accessors that the renderer,
// the shadows and the back end read (zu_scn3d.cpp). Creation, release and
// the editing of objects, materials and the hierarchy are the scene modules'
// (engine/scene3d/zu_scn3d_*.h). The accessors expect a valid scene except
// zu_scn3d_getgeom and zu_scn3d_setgeom.
//
// Host differences of these records (each row has a test, test_scn3d_host):
// | what                         | here                                               |
// |------------------------------|----------------------------------------------------|
// | record order                 | standard layout, the name first: zu_scn3d_getname  |
// |                              | answers the record itself                          |
// | corner row                   | zu_tobj3dpointface, point index unsigned 32-bit;   |
// |                              | u[4] followed by v[4]                              |
// | anim counter copy            | unsigned 32-bit, as the scene counter              |
// | octree cells                 | an index and a pointer-wide pointer                |
// | driver geometry handles      | pointer-wide (void*), 0 when none                  |
// | facades, callbacks, lists    | native pointers                                    |
// | fast geometry bit 0x800000   | read by the renderer: draw the object at once      |
// | object bit 0x200             | level of detail and small-face culling             |
// | object bit 0x20000           | set by the driver path or the renderer             |
#pragma once
#include <cstdint>

#include "zu_obj3d.h"
#include "zu_owner.h"

struct zu_tfield;
struct zu_tgeom;
struct zu_tmaterial3d;

// Scene flag word.
enum : uint32_t {
    ZU_SCN3D_HIERARCHY = 0x1,
    ZU_SCN3D_SCENEMATRIX = 0x2,
    ZU_SCN3D_KEEPMATERIAL = 0x4,
    ZU_SCN3D_NOSTATICGEOM = 0x8,
    ZU_SCN3D_NODYNAMICGEOM = 0x10,
    ZU_SCN3D_CUSTOMREPLACE = 0x20,
    ZU_SCN3D_CUSTOMMULTIPLY = 0x40,
};

// A camera key (also the key of a 3D path): position and three angles.
struct zu_tcamerakey {
    float posx, posy, posz;
    float angx, angy, angz;  // 8192-step angle units
    float unused;
};

using zu_tscn3ddeletecallback = void (*)(void* facade);

struct zu_tscn3d {
    char name[512];
    uint32_t flag;
    void* facade;
    zu_tscn3ddeletecallback deletecallback;
    int32_t ref;
    zu_tfield* field;
    int32_t nbkeymax;
    int32_t cameraspeed;
    int32_t quaternspeed;
    int32_t morphspeed;
    int32_t nbmaterial;
    zu_tmaterial3d* material;  // contiguous rows
    int32_t nbobj3d;
    zu_tobj3d* obj3d;          // contiguous rows
    int32_t nbroot;
    int32_t* root;
    int32_t nbcamerakey;
    zu_tcamerakey* camerakey;
    uint32_t previouscounter;
    uint32_t counter;          // 16.16
    float camposx, camposy, camposz;
    zu_tmatrix cameramatrix;
    zu_tmatrix scenematrix;
    float envred, envgreen, envblue;
    zu_tgeom* geom;
    void* staticgeom;   // the driver's handles, null when none
    void* dynamicgeom;
};

// The scene keeps its owner under the name facade.
ZU_OWNER_MEMBERS(zu_tscn3d, facade, deletecallback, ref)

constexpr int32_t ZU_SCN3D_NAMESIZE = 512;

// ---- accessors ----
// The record itself, whose first field is the name.
char* zu_scn3d_getname(zu_tscn3d* scene);
void zu_scn3d_setname(zu_tscn3d* scene, const char* text);  // at most 511 characters
uint32_t zu_scn3d_getflag(zu_tscn3d* scene);
// flag := (new value without bit 0x1) or (old bit 0x1).
void zu_scn3d_setflag(zu_tscn3d* scene, uint32_t flag);
zu_tfield* zu_scn3d_getfield(zu_tscn3d* scene);
// The scene owns its tree: the previous one is released unless it is the
// same tree.
void zu_scn3d_setfield(zu_tscn3d* scene, zu_tfield* field);
zu_tmatrix* zu_scn3d_getmatrix1(zu_tscn3d* scene);
zu_tmatrix* zu_scn3d_getmatrix2(zu_tscn3d* scene);
int32_t zu_scn3d_getcameraspeed(zu_tscn3d* scene);
void zu_scn3d_setcameraspeed(zu_tscn3d* scene, int32_t speed);
int32_t zu_scn3d_getquaternspeed(zu_tscn3d* scene);
void zu_scn3d_setquaternspeed(zu_tscn3d* scene, int32_t speed);
int32_t zu_scn3d_getmorphspeed(zu_tscn3d* scene);
void zu_scn3d_setmorphspeed(zu_tscn3d* scene, int32_t speed);
int32_t zu_scn3d_getnbmaxanim(zu_tscn3d* scene);
uint32_t zu_scn3d_getcount(zu_tscn3d* scene);
void zu_scn3d_setcount(zu_tscn3d* scene, uint32_t counter);
void zu_scn3d_addcount(zu_tscn3d* scene, int32_t n);
// (counter x speed) >> 16 in unsigned arithmetic: the key position of a track.
uint32_t zu_scn3d_getcameracount(zu_tscn3d* scene);
uint32_t zu_scn3d_getquaterncount(zu_tscn3d* scene);
uint32_t zu_scn3d_getmorphcount(zu_tscn3d* scene);
// counter := (n << 16) / speed in unsigned arithmetic, 0 for a speed of 0.
void zu_scn3d_setcameracount(zu_tscn3d* scene, int32_t n);
void zu_scn3d_setquaterncount(zu_tscn3d* scene, int32_t n);
void zu_scn3d_setmorphcount(zu_tscn3d* scene, int32_t n);
void zu_scn3d_getcamera(zu_tscn3d* scene, float* x, float* y, float* z);
zu_tgeom* zu_scn3d_getgeom(zu_tscn3d* scene);
void zu_scn3d_setgeom(zu_tscn3d* scene, zu_tgeom* geom);
void* zu_scn3d_getstaticgeomhandle(zu_tscn3d* scene);
void zu_scn3d_setstaticgeomhandle(zu_tscn3d* scene, void* handle);
void* zu_scn3d_getdynamicgeomhandle(zu_tscn3d* scene);
void zu_scn3d_setdynamicgeomhandle(zu_tscn3d* scene, void* handle);
void* zu_scn3d_getparentclass(zu_tscn3d* scene);
void zu_scn3d_setparentclass(zu_tscn3d* scene, void* facade, zu_tscn3ddeletecallback callback);
int32_t zu_scn3d_addref(zu_tscn3d* scene);  // the new count
int32_t zu_scn3d_getref(zu_tscn3d* scene);
