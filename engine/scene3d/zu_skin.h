// Skins: the displayable body of an animated model. One character of rigid
// mesh parts held as three scenes of falling detail (levels 0, 1, 2), a weld
// table per level that closes the seams between parts every frame, and one
// table of named animations cut out of the level-0 key tracks.
//
// The skin module is split by what it does:
//   zu_skin.cpp         record, release, copy, check, installation, levels of
//                       detail (split by name prefixes, generation, dropping)
//   zu_skin_chunk.cpp   the SKIN chunk (and the older WMDL)
//   zu_skin_weld.cpp    weld tables and the weld step
//   zu_skin_anim.cpp    the animation table, sharing it between skins
//   zu_skin_play.cpp    playback arithmetic and per-frame processing
//   zu_skin_twins.h     script bindings
//   zu_skin_facade.h    the class facade zu_skin
//
// Every operation tolerates a null skin and then does nothing, answering 0,
// null or the default its comment gives.
//
// Tracks lent and borrowed: while a skin is installed its levels 1 and 2
// borrow the level-0 key tracks; a skin that shares another's animations
// (flag ZU_SKIN_CLONED) borrows that skin's tracks. Borrowed tracks are
// marked on their objects (zu_tobj3d::quaternkeyborrowed) and are never
// freed or resized by the borrower. A lender keeps the list of the skins
// that borrow from it, and when it is released it first gives every one of
// them its tracks back (zu_skin_uncloneanim), so that no borrower is left
// reading freed keys.
#pragma once
#include <cstdint>

#include "zu_math.h"
#include "zu_owner.h"

struct zu_tobj3d;
struct zu_tscn3d;
struct zu_tworld3d;
struct zu_txarray;
struct zu_tbase;

// Skin flag word.
enum : uint32_t {
    ZU_SKIN_CLONED = 0x1,  // the animations are another skin's
};

constexpr int32_t ZU_SKIN_NBLOD = 3;
constexpr int32_t ZU_SKIN_ANIMNAMESIZE = 512;

// One weld row: the vertices of the second object follow those of the first.
// links holds 8-byte cells {vertex in first, vertex in second}; null until
// the row gets its first link.
struct zu_tskinweld {
    int32_t srcobj3d;
    int32_t dstobj3d;
    zu_txarray* links;
};

// One link cell of a weld row.
struct zu_tskinweldlink {
    int32_t srcvertex;
    int32_t dstvertex;
};

// One animation row (532 bytes).
struct zu_tskinanim {
    char name[ZU_SKIN_ANIMNAMESIZE];
    int32_t blend;      // blend mode: 0 full blend, 1, 2, 3 no blend
    int32_t blendanim;  // the row whose pose a switch into this one starts from, -1 none
    int32_t start;      // first key in the level-0 tracks
    int32_t size;       // key count
    int32_t event;      // event key, counted from the first key
};

using zu_tskindeletecallback = void (*)(void* facade);

struct zu_tskin {
    void* facade;
    zu_tskindeletecallback deletecallback;
    int32_t ref;  // extra references; destroyed when a release takes it below 0
    uint32_t flag;
    zu_tscn3d* scn3d[ZU_SKIN_NBLOD];
    int32_t nbweld[ZU_SKIN_NBLOD];
    zu_tskinweld* weld[ZU_SKIN_NBLOD];
    int32_t nbanim;
    zu_tskinanim* anim;
    // Sharing: the skin this one borrows its tracks from (flag
    // ZU_SKIN_CLONED), and the skins that borrow from this one.
    zu_tskin* lender;
    int32_t nbborrower;
    zu_tskin** borrower;
    // Bit n: level n's scene is registered with a world (it shares the
    // world's bitmaps and is deleted only through it).
    uint32_t registered;
};

// The skin keeps its owner under the name facade.
ZU_OWNER_MEMBERS(zu_tskin, facade, deletecallback, ref)

// ---- record (zu_skin.cpp) ----
zu_tskin* zu_skin_new();
// Releases one reference; the release that takes the count below 0 gives
// every borrower its tracks back, gives back its own borrowed tracks, frees
// the tables and, with a world, deletes the level scenes through it (without
// a world, scenes no world holds are freed; registered ones stay).
void zu_skin_free(zu_tworld3d* world, zu_tskin* skin);
void* zu_skin_getparentclass(zu_tskin* skin);
void zu_skin_setparentclass(zu_tskin* skin, void* facade, zu_tskindeletecallback callback);
int32_t zu_skin_addref(zu_tskin* skin);  // the new count
int32_t zu_skin_getref(zu_tskin* skin);
// A deep copy whose scenes no world holds (null for null). A copy of a skin
// that shares another's animations borrows the same tracks and joins that
// skin's borrowers; levels 1 and 2 of a copy of an installed skin hold no
// tracks, as in a skin not installed.
zu_tskin* zu_skin_copy(zu_tskin* skin);
// Checks every level's scene and clamps the weld rows' objects and vertices
// into their scene's lists; nothing is removed.
void zu_skin_check(zu_tskin* skin);
// Levels 1 and 2 borrow the level-0 tracks by object name, then every
// level's scene is installed into the world (both needed).
void zu_skin_install(zu_tworld3d* world, zu_tskin* skin);
// Uninstalls the scenes; levels 1 and 2 give their tracks back (a track of
// their own is freed).
void zu_skin_uninstall(zu_tworld3d* world, zu_tskin* skin);
// The scene of the level of detail; null for a level outside 0..2.
zu_tscn3d* zu_skin_getscn3d(zu_tskin* skin, int32_t level);
// Makes the levels of an empty skin from one scene by the object names'
// prefixes ("lvod<n>_", "weld<n>_", "mrph<n>_", case ignored), each level
// registered with the world. The scene is taken: freed as well when there
// is no world or skin or the skin has a level 0 already.
void zu_skin_setscn3d(zu_tworld3d* world, zu_tskin* skin, zu_tscn3d* scene);
// Drops the animation table and every level (the scenes deleted through the
// world); skins borrowing this one's tracks give them back first.
void zu_skin_freescn3d(zu_tworld3d* world, zu_tskin* skin);
// Builds levels 1 and 2 by welding copies of the scene down to a half and a
// quarter of its faces, then splits it (the scene is taken). A name without
// a level-0 prefix is kept whole behind "lvod0_"; welded and morphing parts
// keep their prefixes. Welding stops, with a console line, once the size
// passes the diagonal of the scene's finite points or the renderer's
// largest size, since no further pass can join more (points that are not
// finite never join).
void zu_skin_generatelod(zu_tskin* skin, zu_tworld3d* world, zu_tscn3d* scene);
// Drops one level; the higher ones move down with their weld tables.
// Dropping level 0 gives its tracks to the level-1 objects of the same name;
// objects of other levels or skins that borrowed keys no level-1 object took
// give them back before those keys are freed.
void zu_skin_freelod(zu_tworld3d* world, zu_tskin* skin, int32_t level);
// Frees one level's weld rows and their link lists (the table becomes empty).
void zu_skin_freeweld(zu_tskin* skin, int32_t level);
// Frees the animation table (the rows only; the keys stay in the tracks).
void zu_skin_freeanimtable(zu_tskin* skin);

// ---- SKIN chunk (zu_skin_chunk.cpp) ----
// The versions at which the stored layout changed.
constexpr int32_t ZU_SKIN_VERSIONANIMROW = 2052;        // below: fixed 268-byte animation rows
constexpr int32_t ZU_SKIN_VERSIONANIMBLEND = 5640;      // the blend mode is stored
constexpr int32_t ZU_SKIN_VERSIONANIMBLENDANIM = 5641;  // the blend-from row is stored
constexpr int32_t ZU_SKIN_VERSIONPACKEDNAME = 6227;     // below: fixed 512-byte names
constexpr int32_t ZU_SKIN_VERSIONWELDCOUNT = 6240;      // below: the link count twice per weld row
constexpr int32_t ZU_SKIN_VERSIONWELDROW = 6244;        // below: an unused fourth int per weld row
constexpr int32_t ZU_SKIN_OLDANIMNAMESIZE = 256;        // name of a fixed animation row
// The first SKIN (or WMDL) chunk found at or after start within limit bytes,
// its scenes registered with the world; null for a null world, a missing or
// empty chunk, or a damaged one (a console line, nothing left allocated).
zu_tskin* zu_skin_loadchunck(zu_tworld3d* world, int32_t file, int32_t limit, int32_t start);
// The same read with no world: the scenes are left unregistered, so that a
// reader of a larger chunk can give up without having touched the world.
// *damaged (when given) is 1 when a chunk was found and refused, else 0.
zu_tskin* zu_skin_readchunck(int32_t file, int32_t limit, int32_t start, int32_t* damaged);
// Registers the skin's unregistered level scenes with the world.
void zu_skin_registerscn3d(zu_tworld3d* world, zu_tskin* skin);
// Writes the SKIN chunk (empty for a null skin); answers closing it.
int32_t zu_skin_savechunck(zu_tskin* skin, int32_t file);
// By file name (script operations): null when the file is missing.
zu_tskin* zu_skin_load(zu_tworld3d* world, const char* name);
int32_t zu_skin_save(zu_tskin* skin, const char* name);

// ---- weld tables (zu_skin_weld.cpp) ----
void zu_skin_makeweld(zu_tskin* skin, int32_t level, int32_t obj3d, int32_t depth);
void zu_skin_deleteweld(zu_tskin* skin, int32_t level, int32_t obj3d);
int32_t zu_skin_getnbweld(zu_tskin* skin, int32_t level);
int32_t zu_skin_weldgetsrcobj3d(zu_tskin* skin, int32_t level, int32_t row);
int32_t zu_skin_weldgetdstobj3d(zu_tskin* skin, int32_t level, int32_t row);
int32_t zu_skin_weldgetnbvertexlink(zu_tskin* skin, int32_t level, int32_t row);
int32_t zu_skin_weldgetsrcvertexlink(zu_tskin* skin, int32_t level, int32_t row, int32_t link);
int32_t zu_skin_weldgetdstvertexlink(zu_tskin* skin, int32_t level, int32_t row, int32_t link);
// The weld step after a transform of the level: two averaging passes and a
// copy pass; screen points too when screen is non-zero. Links beyond the
// objects' current point buffers are skipped.
void zu_skin_applyweld(zu_tskin* skin, int32_t level, int32_t screen);

// ---- animation table (zu_skin_anim.cpp) ----
int32_t zu_skin_getnbanim(zu_tskin* skin);
int32_t zu_skin_getnamedanim(zu_tskin* skin, const char* name);  // -1 when none
char* zu_skin_getanimname(zu_tskin* skin, int32_t n);
void zu_skin_setanimname(zu_tskin* skin, int32_t n, const char* name);
int32_t zu_skin_getanimstart(zu_tskin* skin, int32_t n);
int32_t zu_skin_getanimsize(zu_tskin* skin, int32_t n);
int32_t zu_skin_getanimevent(zu_tskin* skin, int32_t n);
void zu_skin_setanimevent(zu_tskin* skin, int32_t n, int32_t key);
int32_t zu_skin_getanimblend(zu_tskin* skin, int32_t n);
void zu_skin_setanimblend(zu_tskin* skin, int32_t n, int32_t mode);
int32_t zu_skin_getanimblendanim(zu_tskin* skin, int32_t n);  // -1 by default
void zu_skin_setanimblendanim(zu_tskin* skin, int32_t n, int32_t m);
void zu_skin_insertanim(zu_tskin* skin, zu_tscn3d* scene, const char* name);
void zu_skin_replaceanim(zu_tskin* skin, int32_t n, zu_tscn3d* scene, const char* name);
void zu_skin_deleteanim(zu_tskin* skin, int32_t n);
void zu_skin_cloneanim(zu_tskin* source, zu_tskin* target);
void zu_skin_uncloneanim(zu_tskin* skin);
void zu_skin_clonelodanim(zu_tskin* skin);
void zu_skin_optimizeanim(zu_tskin* skin, int32_t n);
// Recomputes every row's first key as the running sum of key counts.
void zu_skin_recountanim(zu_tskin* skin);

// ---- playback and processing (zu_skin_play.cpp) ----
uint32_t zu_skin_initanim(zu_tskin* skin, int32_t n);
// Result bits: ZU_SKIN_EVENT, ZU_SKIN_WRAP.
int32_t zu_skin_updateanim(zu_tskin* skin, int32_t n, uint32_t previous, uint32_t* counter);
float zu_skin_initanimblend(zu_tskin* skin, int32_t a, int32_t b);
int32_t zu_skin_initanimblendanim(zu_tskin* skin, int32_t current, int32_t next);
void zu_skin_process(zu_tskin* skin, zu_tbase* level, int32_t lod, float x, float y, float z, int32_t ax, int32_t ay,
                     int32_t az, zu_tmatrix* custommatrix, zu_tskin* parentskin, int32_t parentlod,
                     zu_tobj3d* parent, uint32_t counter, uint32_t blendcounter, float weight, int32_t mode);

enum : int32_t {
    ZU_SKIN_EVENT = 2,  // the row's event key was reached or passed
    ZU_SKIN_WRAP = 4,   // the counter ran past the row's last key and was wrapped
};
