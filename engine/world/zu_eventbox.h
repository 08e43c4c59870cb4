// Event boxes: named trigger or collision volumes placed in a level, an
// oriented box or a sphere with an enabled flag, a collision id and a
// property field. Stored as EVTB chunks inside levels and as files of their
// own.
#pragma once
#include <cstdint>

#include "zu_owner.h"

struct zu_tfield;
struct zu_tkos;

using zu_teventboxreleasecallback = void (*)(void* object);

// Event box flag bits.
enum : uint32_t {
    ZU_EVENTBOX_ENABLED = 0x1,
};

// The versions from which EVTB stores angles, and from which its name is a
// packed string (before: a fixed 512-byte field).
constexpr int32_t ZU_EVENTBOX_VERSIONANGLE = 5714;
constexpr int32_t ZU_EVENTBOX_VERSIONPACKEDNAME = 6227;

struct zu_teventbox {
    char name[512];  // first: "No_name" for a new box
    void* parentclass;
    zu_teventboxreleasecallback parentclasscb;
    int32_t ref;
    uint32_t flag;
    zu_tfield* field;  // owned, may be null
    int32_t type;      // 0 oriented box, else a sphere
    uint32_t colid;    // 0: a trigger
    float firstpos[3];
    float pos[3];
    float size[3];  // half sizes
    float radius;
    int32_t ang[3];
    int32_t currentsector;  // -1 when unknown
};

// The event box names its owner parentclass and its release callback
// parentclasscb.
ZU_OWNER_MEMBERS(zu_teventbox, parentclass, parentclasscb, ref)

// ---- lifecycle ----
zu_teventbox* zu_eventbox_new();
void zu_eventbox_free(zu_teventbox* box);
int32_t zu_eventbox_addref(zu_teventbox* box);
int32_t zu_eventbox_getref(zu_teventbox* box);
zu_teventbox* zu_eventbox_copy(zu_teventbox* box);
void zu_eventbox_setparentclass(zu_teventbox* box, void* object, zu_teventboxreleasecallback callback);
void* zu_eventbox_getparentclass(zu_teventbox* box);

// ---- properties ----
const char* zu_eventbox_getname(zu_teventbox* box);
void zu_eventbox_setname(zu_teventbox* box, const char* name);
zu_tfield* zu_eventbox_getfield(zu_teventbox* box);
// The box owns its field: the one held before is released unless it is the
// one given.
void zu_eventbox_setfield(zu_teventbox* box, zu_tfield* field);
void zu_eventbox_enable(zu_teventbox* box);
void zu_eventbox_disable(zu_teventbox* box);
int32_t zu_eventbox_isenabled(zu_teventbox* box);
int32_t zu_eventbox_gettype(zu_teventbox* box);
void zu_eventbox_settype(zu_teventbox* box, int32_t type);
uint32_t zu_eventbox_getcollisionid(zu_teventbox* box);
void zu_eventbox_setcollisionid(zu_teventbox* box, uint32_t mask);
int32_t zu_eventbox_getcurrentsector(zu_teventbox* box);

// ---- geometry ----
void zu_eventbox_getfirstpos(zu_teventbox* box, float* x, float* y, float* z);
void zu_eventbox_setfirstpos(zu_teventbox* box, float x, float y, float z);
void zu_eventbox_getpos(zu_teventbox* box, float* x, float* y, float* z);
void zu_eventbox_setpos(zu_teventbox* box, float x, float y, float z);
void zu_eventbox_getsize(zu_teventbox* box, float* x, float* y, float* z);
void zu_eventbox_setsize(zu_teventbox* box, float x, float y, float z);
float zu_eventbox_getradius(zu_teventbox* box);
void zu_eventbox_setradius(zu_teventbox* box, float radius);
void zu_eventbox_getang(zu_teventbox* box, int32_t* x, int32_t* y, int32_t* z);
void zu_eventbox_setang(zu_teventbox* box, int32_t x, int32_t y, int32_t z);

// ---- files ----
// The reader's and the writer's decisions are written in zu_eventbox.cpp.
// savechunck writes an empty EVTB chunk for a null box and answers 0; save
// replaces the file only when the new one is complete.
zu_teventbox* zu_eventbox_loadchunck(int32_t file, int32_t limit, int32_t offset);
int32_t zu_eventbox_savechunck(zu_teventbox* box, int32_t file);
zu_teventbox* zu_eventbox_load(const char* name);
void zu_eventbox_save(zu_teventbox* box, const char* name);

// ---- tests (zu_eventbox_col.cpp) ----
// The tests work in the box's frame (turned by its angles about its current
// position) and write the renderer's collision result record (type 2, the
// box's sector, contact and normal; the caller adds the box's index).
//
// The segment test of a trigger box (enabled, collision id 0): 1 when the
// segment from the start to the end touches it, else 0. Type 1 is a sphere
// of the box's radius; type 0 an oriented box, touched when the start or the
// end lies inside it (faces included), or when steps > 0 and the steps
// evenly spaced points between them all do; with steps -1 only the end
// counts. Other types are never touched; the float is not used.
int32_t zu_eventbox_test(zu_teventbox* box, float startx, float starty, float startz, float endx, float endy,
                         float endz, float unused, int32_t steps);
// A vertical cylinder of the radius moving from the start to the end against
// a solid box (enabled, collision id sharing a bit with the mask): 1 when it
// crossed a face (strictly inside it); the end is clipped to the first face
// crossed and then pushed out of the box's edges and faces by the radius
// (also without a face crossed). A box of another type than 0 is a sphere:
// the end goes to its surface widened by the radius. The normal is (0, -1, 0)
// when nothing was hit.
int32_t zu_eventbox_testcol3dcylinder(zu_teventbox* box, uint32_t mask, float startx, float starty, float startz,
                                      float radius, float* endx, float* endy, float* endz, float* nx, float* ny,
                                      float* nz);
// A sphere of the radius at the centre pushed out of a solid box's edges,
// then its faces, each from where the ones before left it: 1 when it was; the
// output centre starts as the centre, the normal as (0, -1, 0). A centre
// farther than the radius from every edge and face plane, also deep inside,
// is not pushed. Spheres (any type but 0) push along +x a centre on theirs.
int32_t zu_eventbox_testcol3dsphere(zu_teventbox* box, uint32_t mask, float centrex, float centrey, float centrez,
                                    float radius, float* outx, float* outy, float* outz, float* nx, float* ny,
                                    float* nz);

// ---- script registration ----
// Registers the module's twins in the class (null: the native callback
// list), in the module's order.
void zu_eventbox_ginstall(zu_tkos* kos);
