// Mesh objects: one row of a scene's object array with its points, faces,
// corners, animation tracks and face octree.
//
// This floor holds the layouts and the plain accessors that the renderer,
// the shadows and the back end read (zu_obj3d.cpp): placement and bounds,
// the custom matrix, the facade link, the field tree, collision id, z limit,
// the flag bits and the name. The editing operations (points, faces, corners,
// buffers, face sort) are the scene modules' (engine/scene3d/zu_obj3d_edit.h).
//
// Invariants every operation keeps (checked by zu_obj3d_checkinvariants):
// - every corner's point index is below the point count; the faces' corner
//   runs are disjoint and cover the corner list (in face order until the
//   faces are sorted, which leaves the corners in place);
// - the normal count is 0 or the point count; the morph point count (and a
//   non-zero morph normal count) is a multiple of the point count;
// - a row's parent and children name rows of the same scene.
//
// Getters answer 0 (null, zeros in every output) for a null object and
// setters do nothing.
#pragma once
#include <cstdint>

#include "zu_math.h"
#include "zu_octree.h"
#include "zu_owner.h"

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
    uint32_t animcounter;     // the scene counter at the last matrix update (unsigned)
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
    // Non-zero while the key track is another object's (a skin lends its
    // level-0 tracks to its other levels and to skins of the same rig): the
    // keys are never freed or resized here; an edit first makes them the
    // object's own (zu_obj3d_ownquaternanim).
    int32_t quaternkeyborrowed;
    int32_t nbmorph;
    int32_t nbmorphpoint;
    float* morphpoint;
    int32_t nbmorphnormal;
    float* morphnormal;
    zu_toctree octree;
    // The rows zu_obj3d_makepointer made the working buffers for (points in
    // the destination and projected buffers, normals in the destination
    // normal buffer): the display reads no further.
    int32_t nbbufferpoint;
    int32_t nbbuffernormal;
};

// The object keeps its owner under the name facade, and has no count.
ZU_OWNER_PARENTMEMBERS(zu_tobj3d, facade, deletecallback)

// The destination rows an operation may read: the object's points and
// normals, bounded by the buffers zu_obj3d_makepointer made.
inline int32_t zu_obj3d_nbdestpoint(const zu_tobj3d& o)
{
    return o.nbpoint < o.nbbufferpoint ? o.nbpoint : o.nbbufferpoint;
}
inline int32_t zu_obj3d_nbdestnormal(const zu_tobj3d& o)
{
    return o.nbnormal < o.nbbuffernormal ? o.nbnormal : o.nbbuffernormal;
}

// Objects keep point normals exactly when one of these bits is set; corner
// normals are smoothed across faces when one of the wider set is.
constexpr uint32_t ZU_OBJ3D_NORMALBITS = 0x87c;
constexpr uint32_t ZU_OBJ3D_SMOOTHBITS = 0x9fc;
constexpr int32_t ZU_OBJ3D_NAMESIZE = 64;

// ---- placement, bounds and matrices ----
void zu_obj3d_getpos(zu_tobj3d* object, float* x, float* y, float* z);
void zu_obj3d_getposdst(zu_tobj3d* object, float* x, float* y, float* z);
void zu_obj3d_getabspos(zu_tobj3d* object, float* x, float* y, float* z);
// The object-to-camera rotation (row order) and the absolute rotation.
zu_tmatrix* zu_obj3d_getmatrix(zu_tobj3d* object);
zu_tmatrix* zu_obj3d_getabsmatrix(zu_tobj3d* object);
void zu_obj3d_getsize(zu_tobj3d* object, float* x, float* y, float* z);
void zu_obj3d_getspherepos(zu_tobj3d* object, float* x, float* y, float* z);
void zu_obj3d_getsphereposdst(zu_tobj3d* object, float* x, float* y, float* z);
float zu_obj3d_getsphere(zu_tobj3d* object);
// The box of the source points and every morph point, each plus the
// position; zeros for a null object or one without points.
void zu_obj3d_calculatebox(zu_tobj3d* object, float* minx, float* maxx, float* miny, float* maxy, float* minz,
                           float* maxz);

// ---- custom matrix ----
void zu_obj3d_insertcustommatrix(zu_tobj3d* object);  // an existing one is kept
void zu_obj3d_deletecustommatrix(zu_tobj3d* object);
zu_tmatrix* zu_obj3d_getcustommatrix(zu_tobj3d* object);

// ---- facade, field, collision id, z limit, name ----
void* zu_obj3d_getparentclass(zu_tobj3d* object);
void zu_obj3d_setparentclass(zu_tobj3d* object, void* facade, zu_tobj3ddeletecallback callback);
// The object leaves its facade (zu_owner_detach): facade and callback are
// cleared, then the callback is called with the facade (when both were set).
void zu_obj3d_dropparentclass(zu_tobj3d* object);
zu_tfield* zu_obj3d_getfield(zu_tobj3d* object);
// The object owns its tree: the previous one is released unless it is the
// same tree.
void zu_obj3d_setfield(zu_tobj3d* object, zu_tfield* field);
uint32_t zu_obj3d_getcollisionid(zu_tobj3d* object);
void zu_obj3d_setcollisionid(zu_tobj3d* object, uint32_t mask);
int32_t zu_obj3d_getzlimit(zu_tobj3d* object);
void zu_obj3d_setzlimit(zu_tobj3d* object, int32_t value);  // values of 16 or less store 0
char* zu_obj3d_getname(zu_tobj3d* object);
void zu_obj3d_setname(zu_tobj3d* object, const char* text);  // cut after 63 characters

// ---- flag bits: tests answer exactly 0 or 1 ----
int32_t zu_obj3d_issprite(zu_tobj3d* object);
void zu_obj3d_setsprite(zu_tobj3d* object);
void zu_obj3d_resetsprite(zu_tobj3d* object);
int32_t zu_obj3d_ishided(zu_tobj3d* object);
void zu_obj3d_hide(zu_tobj3d* object);
void zu_obj3d_unhide(zu_tobj3d* object);
int32_t zu_obj3d_getforcenormal(zu_tobj3d* object);
void zu_obj3d_setforcenormal(zu_tobj3d* object, int32_t value);  // sets the bit whatever the value
int32_t zu_obj3d_getenvlight(zu_tobj3d* object);
void zu_obj3d_setenvlight(zu_tobj3d* object);
void zu_obj3d_unsetenvlight(zu_tobj3d* object);
int32_t zu_obj3d_getenvmap(zu_tobj3d* object);
void zu_obj3d_setenvmap(zu_tobj3d* object);
void zu_obj3d_unsetenvmap(zu_tobj3d* object);
int32_t zu_obj3d_getrefmap(zu_tobj3d* object);
void zu_obj3d_setrefmap(zu_tobj3d* object);
void zu_obj3d_unsetrefmap(zu_tobj3d* object);
int32_t zu_obj3d_getabsmap(zu_tobj3d* object);
void zu_obj3d_setabsmap(zu_tobj3d* object);
void zu_obj3d_unsetabsmap(zu_tobj3d* object);
int32_t zu_obj3d_getsmoothlight(zu_tobj3d* object);
void zu_obj3d_setsmoothlight(zu_tobj3d* object);
void zu_obj3d_unsetsmoothlight(zu_tobj3d* object);
int32_t zu_obj3d_getsimplelight(zu_tobj3d* object);
void zu_obj3d_setsimplelight(zu_tobj3d* object);
void zu_obj3d_unsetsimplelight(zu_tobj3d* object);
int32_t zu_obj3d_getlod(zu_tobj3d* object);
void zu_obj3d_setlod(zu_tobj3d* object, int32_t on);
int32_t zu_obj3d_getdynamic(zu_tobj3d* object);
void zu_obj3d_setdynamic(zu_tobj3d* object, int32_t on);
int32_t zu_obj3d_getembossbumpmap(zu_tobj3d* object);
void zu_obj3d_setembossbumpmap(zu_tobj3d* object);
void zu_obj3d_unsetembossbumpmap(zu_tobj3d* object);
int32_t zu_obj3d_isdisplay(zu_tobj3d* object);
int32_t zu_obj3d_isdynamiclightset(zu_tobj3d* object);
int32_t zu_obj3d_isresetdynamiclightset(zu_tobj3d* object);
int32_t zu_obj3d_isdynamicuvset(zu_tobj3d* object);
int32_t zu_obj3d_isstaticgeom(zu_tobj3d* object);
void zu_obj3d_setstaticgeom(zu_tobj3d* object);
void zu_obj3d_unsetstaticgeom(zu_tobj3d* object);
int32_t zu_obj3d_isdynamicgeom(zu_tobj3d* object);
void zu_obj3d_setdynamicgeom(zu_tobj3d* object);
void zu_obj3d_unsetdynamicgeom(zu_tobj3d* object);
// Fast geometry: the renderer draws such an object at once.
int32_t zu_obj3d_isfastgeom(zu_tobj3d* object);
void zu_obj3d_setfastgeom(zu_tobj3d* object);
void zu_obj3d_unsetfastgeom(zu_tobj3d* object);
int32_t zu_obj3d_ismarker(zu_tobj3d* object);
void zu_obj3d_setmarker(zu_tobj3d* object);
void zu_obj3d_resetmarker(zu_tobj3d* object);

// ---- invariants ----
// Empty string when the row keeps every invariant above (within its own
// lists); otherwise a short description of the first one broken.
const char* zu_obj3d_checkinvariants(const zu_tobj3d* object);
