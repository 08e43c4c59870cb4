// Mesh objects: one row of a scene's object array with its points, faces,
// corners, animation tracks and face octree.
//
// STAND-IN: only the records, with their final layout, which the renderer's
// face submission reads. The operations on objects come with the scene
// module.
#pragma once
#include <cstdint>

#include "zu_math.h"
#include "zu_octree.h"

struct zu_tfield;
struct zu_tscn3d;

// Object flag word.
enum : uint32_t {
    ZU_OBJ3D_SPRITE = 0x1,
    ZU_OBJ3D_HIDDEN = 0x2,
    ZU_OBJ3D_FORCENORMAL = 0x4,
    ZU_OBJ3D_ENVLIGHT = 0x8,
    ZU_OBJ3D_ENVMAP = 0x10,
    ZU_OBJ3D_REFLECTIONMAP = 0x20,
    ZU_OBJ3D_ABSOLUTEMAP = 0x40,
    ZU_OBJ3D_SMOOTHLIGHT = 0x80,
    ZU_OBJ3D_SIMPLELIGHT = 0x100,
    ZU_OBJ3D_LOD = 0x200,  // also: drop faces drawn smaller than a pixel
    ZU_OBJ3D_DYNAMIC = 0x400,
    ZU_OBJ3D_EMBOSS = 0x800,
    ZU_OBJ3D_TEXTUREANIM = 0x1000,
    ZU_OBJ3D_CLIPX = 0x2000,
    ZU_OBJ3D_CLIPY = 0x4000,
    ZU_OBJ3D_CLIPZ = 0x8000,
    ZU_OBJ3D_INVIEW = 0x10000,
    ZU_OBJ3D_DISPLAYED = 0x20000,
    ZU_OBJ3D_DYNLIGHTSET = 0x40000,
    ZU_OBJ3D_DYNLIGHTRESET = 0x80000,
    ZU_OBJ3D_DYNTEXCOORD = 0x100000,
    ZU_OBJ3D_STATICGEOM = 0x200000,
    ZU_OBJ3D_DYNAMICGEOM = 0x400000,
    ZU_OBJ3D_FASTGEOM = 0x800000,
    ZU_OBJ3D_MARKER = 0x80000000u,
};

// Face flag word.
enum : uint32_t {
    ZU_OBJ3DFACE_TWOSIDED = 0x1,
    ZU_OBJ3DFACE_SORTED = 0x2,
};

// One face row: a polygon drawn as the fan (corner 0, corner j - 1, corner j).
struct zu_tobj3dface {
    uint32_t flag;
    uint16_t nbcorner;
    uint8_t nbchannel;      // 1 to 4
    uint8_t effectchannel;  // the channel the per-frame texture effects write
    uint16_t smoothing;
    uint8_t render[4];    // render mode of each channel, 0 to 25
    uint8_t color[4][4];  // per channel: alpha, red, green, blue
    int32_t depth;        // camera depth written by the display, the sorting key
    uint32_t firstcorner;
    int32_t material[4];  // scene material index of each channel
};

// One corner row.
struct zu_tobj3dpointface {
    uint32_t point;       // index into the object's points
    uint8_t baked[4];     // a leading byte, then red, green, blue
    uint8_t lit[4];       // same layout: the colour drawn
    float u[4];           // per channel, 256 units per texture width
    float v[4];
};

// One key of the position-and-rotation track (the math library's zu_tquatern).
struct zu_tquaternkey {
    float posx, posy, posz;
    float angx, angy, angz, angw;
};

using zu_tobj3ddeletecallback = void (*)(void* facade);

struct zu_tobj3d {
    char name[64];
    uint32_t flag;
    void* facade;
    zu_tobj3ddeletecallback deletecallback;
    zu_tfield* field;
    zu_tscn3d* scene;
    int32_t parent;
    int32_t nbchild;
    int32_t* child;
    uint32_t collisionid;
    int32_t zlimit;
    float posx, posy, posz;
    zu_tmatrix matrix;        // object-to-camera rotation
    float absposx, absposy, absposz;
    zu_tmatrix absmatrix;
    zu_tmatrix* custommatrix;
    float destposx, destposy, destposz;
    float sizex, sizey, sizez;
    float sphposx, sphposy, sphposz;
    float sphradius;
    float sphdestposx, sphdestposy, sphdestposz;
    uint32_t animcounter;     // the scene counter at the last matrix update
    int32_t nbpoint;
    float* point;             // rest pose, 3 floats per point
    float* destpoint;         // camera space, 3 floats per point
    float* projpoint;         // screen x, screen y, camera depth per point
    int32_t nbnormal;
    float* normal;
    float* destnormal;
    int32_t nbface;
    zu_tobj3dface* face;
    int32_t nbcorner;
    zu_tobj3dpointface* corner;
    int32_t nbquaternkey;
    zu_tquaternkey* quaternkey;
    int32_t nbmorph;
    int32_t nbmorphpoint;
    float* morphpoint;
    int32_t nbmorphnormal;
    float* morphnormal;
    zu_toctree octree;
};

// STAND-IN: the object flag readers and the pose the display driver's
// geometry code reads (zu_obj3d.cpp); the rest comes with the scene module.
int32_t zu_obj3d_isstaticgeom(zu_tobj3d* object);
int32_t zu_obj3d_isdynamicgeom(zu_tobj3d* object);
int32_t zu_obj3d_ishided(zu_tobj3d* object);
int32_t zu_obj3d_isdisplay(zu_tobj3d* object);
int32_t zu_obj3d_isdynamiclightset(zu_tobj3d* object);
int32_t zu_obj3d_isresetdynamiclightset(zu_tobj3d* object);
int32_t zu_obj3d_isdynamicuvset(zu_tobj3d* object);
// The object-to-camera rotation (row order) and the position in camera space.
const zu_tmatrix* zu_obj3d_getmatrix(zu_tobj3d* object);
void zu_obj3d_getposdst(zu_tobj3d* object, float* x, float* y, float* z);
