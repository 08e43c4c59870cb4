// Scenes: named sets of mesh objects with their materials, hierarchy, camera
// track and animation counter.
//
// STAND-IN: only the records, with their final layout, which the renderer's
// face submission reads. The operations on scenes come with the scene
// module.
#pragma once
#include <cstdint>

#include "zu_obj3d.h"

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
    uint32_t staticgeom;
    uint32_t dynamicgeom;
};

// STAND-IN: the scene's render batch set (zu_scn3d.cpp); the rest comes with
// the scene module.
zu_tgeom* zu_scn3d_getgeom(zu_tscn3d* scene);
void zu_scn3d_setgeom(zu_tscn3d* scene, zu_tgeom* geom);
