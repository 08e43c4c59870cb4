// Models: one kind of animated thing a level places through its actors. A
// named skin with its animations, a collision cylinder, a mass, a
// dynamic-lighting kind, flags, a property field and named animation groups
// from which the level's behaviours pick a row at random.
//
// The model module is split by what it does:
//   zu_model.cpp         record, release, skin and animation operations,
//                        groups, cylinder fitting
//   zu_model_chunk.cpp   the MDEL chunk, loading and saving by file name
//   zu_model_twins.h     script bindings
//   zu_model_facade.h    the class facade zu_model
//
// A model belongs to a level (zu_tbase), which keeps it in its model table,
// and its skin's scenes to the level's world. The level is a module above
// this one: what is read of it goes through the level's import table
// (zu_baseimports.h).
//
// Every operation tolerates a null model and then does nothing, answering 0
// or null.
#pragma once
#include <cstdint>

#include "zu_owner.h"

struct zu_tbase;
struct zu_tfield;
struct zu_tscn3d;
struct zu_tskin;
struct zu_tworld3d;

// Model flag word.
enum : uint32_t {
    ZU_MODEL_MIRRORCOLCYLINDER = 0x1,  // the cylinder reaches both sides of the origin
    ZU_MODEL_DYNAMICCOLLISION = 0x4,   // collisions against the skin's transformed mesh
    ZU_MODEL_DYNAMICGEOM = 0x8,
    ZU_MODEL_NOSTATICGEOM = 0x10,
};

constexpr int32_t ZU_MODEL_NAMESIZE = 512;

// One animation group (520 bytes): a name and the skin's animation rows it
// picks from. A group held in memory has at least one entry, each at most
// once.
struct zu_tmodelgroupanim {
    char name[ZU_MODEL_NAMESIZE];
    int32_t nbanim;
    int32_t* anim;
};

using zu_tmodeldeletecallback = void (*)(void* facade);

struct zu_tmodel {
    char name[ZU_MODEL_NAMESIZE];
    void* facade;
    zu_tmodeldeletecallback deletecallback;
    int32_t ref;
    uint32_t flag;
    zu_tfield* field;
    zu_tskin* skin;
    void* customskin;  // set and read by scripts only; neither saved nor freed
    int32_t nbgroupanim;
    zu_tmodelgroupanim* groupanim;
    float colheight;
    float colradius;
    int32_t mass;  // 0 to 255
    int32_t dynamiclighttype;
};

// The model keeps its owner under the name facade.
ZU_OWNER_MEMBERS(zu_tmodel, facade, deletecallback, ref)

// ---- record (zu_model.cpp) ----
zu_tmodel* zu_model_new();
// Releases one reference; the release that takes the count below 0 calls the
// delete callback, frees the groups, releases the skin with the world and
// the field, and frees the record.
void zu_model_free(zu_tmodel* model, zu_tworld3d* world);
void* zu_model_getparentclass(zu_tmodel* model);
void zu_model_setparentclass(zu_tmodel* model, void* facade, zu_tmodeldeletecallback callback);
int32_t zu_model_addref(zu_tmodel* model);  // the new count
int32_t zu_model_getref(zu_tmodel* model);
zu_tfield* zu_model_getfield(zu_tmodel* model);
void zu_model_setfield(zu_tmodel* model, zu_tfield* field);
char* zu_model_getname(zu_tmodel* model);
void zu_model_setname(zu_tmodel* model, const char* text);
zu_tskin* zu_model_getskin(zu_tmodel* model);
void* zu_model_getcustomskin(zu_tmodel* model);
void zu_model_setcustomskin(zu_tmodel* model, void* skin);
int32_t zu_model_getdynamiclighttype(zu_tmodel* model);
void zu_model_setdynamiclighttype(zu_tmodel* model, int32_t value);
int32_t zu_model_getmass(zu_tmodel* model);
void zu_model_setmass(zu_tmodel* model, int32_t mass);  // clamped to 0..255
void zu_model_getcolcylinder(zu_tmodel* model, float* height, float* radius);
void zu_model_setcolcylinder(zu_tmodel* model, float height, float radius);
void zu_model_autocol3dcylinder(zu_tmodel* model, zu_tscn3d* scene);
void zu_model_setflagmirrorcolcylinder(zu_tmodel* model);
void zu_model_unsetflagmirrorcolcylinder(zu_tmodel* model);
int32_t zu_model_getflagmirrorcolcylinder(zu_tmodel* model);
void zu_model_setflagdynamiccollision(zu_tmodel* model);
void zu_model_unsetflagdynamiccollision(zu_tmodel* model);
int32_t zu_model_getflagdynamiccollision(zu_tmodel* model);
int32_t zu_model_getflagnostaticgeom(zu_tmodel* model);
void zu_model_setflagnostaticgeom(zu_tmodel* model, int32_t value);
int32_t zu_model_getflagdynamicgeom(zu_tmodel* model);
void zu_model_setflagdynamicgeom(zu_tmodel* model, int32_t value);

// ---- skin and animations (zu_model.cpp) ----
void zu_model_insertskin(zu_tbase* level, zu_tmodel* model, zu_tscn3d* scene);
void zu_model_insertskinlod(zu_tbase* level, zu_tmodel* model, zu_tscn3d* scene);
void zu_model_deleteskin(zu_tbase* level, zu_tmodel* model);
void zu_model_insertanim(zu_tmodel* model, zu_tscn3d* scene, const char* name);
void zu_model_replaceanim(zu_tmodel* model, zu_tscn3d* scene, int32_t n, const char* name);
void zu_model_deleteanim(zu_tmodel* model, int32_t n);
void zu_model_cloneanim(zu_tmodel* source, zu_tmodel* target);
void zu_model_uncloneanim(zu_tmodel* model);
// zu_skin_makeweld / zu_skin_deleteweld for every object of every level.
void zu_model_insertweld(zu_tmodel* model);
void zu_model_deleteweld(zu_tmodel* model);

// ---- groups (zu_model.cpp) ----
void zu_model_insertgroupanim(zu_tmodel* model, const char* name, int32_t anim);
void zu_model_deletegroupanim(zu_tmodel* model, const char* name, int32_t anim);
void zu_model_freegroupanim(zu_tmodel* model);
void zu_model_checkgroupanim(zu_tmodel* model);
int32_t zu_model_getnbgroupanim(zu_tmodel* model);
zu_tmodelgroupanim* zu_model_getindexedgroupanim(zu_tmodel* model, int32_t g);
int32_t zu_model_getnamedgroupanim(zu_tmodel* model, const char* name);  // -1 when none
int32_t zu_model_getgroupanimindex(zu_tmodel* model, const char* name);  // 0 when none
char* zu_model_getgroupanimname(zu_tmodel* model, int32_t g);
int32_t zu_model_getgroupanimnbanim(zu_tmodel* model, int32_t g);
int32_t zu_model_getgroupanimindexanim(zu_tmodel* model, int32_t g, int32_t m);
int32_t zu_model_getrandomgroupanim(zu_tmodel* model, int32_t g);

// ---- files (zu_model_chunk.cpp) ----
// The versions at which the stored layout changed.
constexpr int32_t ZU_MODEL_VERSIONPACKEDNAME = 6227;  // below: fixed 512-byte names
constexpr int32_t ZU_MODEL_VERSIONMASS = 6232;        // CYLD holds the mass
zu_tmodel* zu_model_load(zu_tbase* level, const char* name);
// The first MDEL chunk at or after start within limit bytes; the model is
// appended to the level's model table. Null on failure (a console line,
// nothing left allocated, no model left in the table).
zu_tmodel* zu_model_loadchunck(zu_tbase* level, int32_t file, int32_t limit, int32_t start);
void zu_model_save(zu_tmodel* model, const char* name);
int32_t zu_model_savechunck(zu_tmodel* model, int32_t file);  // 0
