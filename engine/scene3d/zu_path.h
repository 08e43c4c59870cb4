// Paths: named, key-framed 3D tracks that actors and cameras follow. A path
// is a list of camera keys (position and three angles of 8192 units a turn)
// played by a 16.16 counter times an animation speed: the product, in
// wrapping unsigned arithmetic, is a position in keys with 16 fraction bits.
// The level keeps a table of them; the editor creates, imports, splits and
// drops them to the floor; the game builds them from scene camera tracks.
//
// The path module is split by what it does:
//   zu_path.h / zu_path.cpp     record, keys, sampling, scene import,
//                               tessellation, floor drop, distance
//   zu_path_chunk.cpp           the PT3D reader and writer (declared here)
//   zu_path_twins.h             script bindings
//   zu_path_facade.h            the class facade zu_path
//
// Records are allocated zeroed through the debug allocator; the keys are a
// raw array (count, contiguous rows) owned by the path. Every operation
// tolerates a null path and then does nothing, answering 0, null or zeros.
// The module keeps no global state.
//
// Decisions of this module:
// - Sampling a path without keys writes zeros (position 0.0, angles 0).
// - Sampling blends copies of the two keys: the path's stored angles are
//   never rewritten by a read (the blend normalises the copies' angles).
// - Angles written by setkey, the scene import and tessellation are whole
//   numbers 0 to 8191 held as floats; angles read from a file stay as stored.
#pragma once
#include <cstdint>

#include "zu_scn3d.h"
#include "zu_owner.h"

struct zu_tworld3d;

using zu_tpathdeletecallback = void (*)(void* facade);

struct zu_tpath {
    char name[512];
    void* facade;
    zu_tpathdeletecallback deletecallback;
    int32_t ref;              // extra references; destroyed when a release takes it below 0
    uint32_t animationspeed;  // multiplier of the counter
    uint32_t count;           // play counter (the position is count x speed); never stored
    int32_t nbkey;
    zu_tcamerakey* key;  // owned
};

// The path keeps its owner under the name facade.
ZU_OWNER_MEMBERS(zu_tpath, facade, deletecallback, ref)

constexpr int32_t ZU_PATH_NAMESIZE = 512;
// Angles are taken modulo this many units.
constexpr int32_t ZU_PATH_ANGLEMASK = 8191;

// ---- record ----
zu_tpath* zu_path_new();
// Releases one reference; the release that takes the count below 0 frees
// the keys, calls the delete callback with the facade when one is set, and
// frees the record.
void zu_path_free(zu_tpath* path);
int32_t zu_path_addref(zu_tpath* path);  // the new count
int32_t zu_path_getref(zu_tpath* path);
// Frees the keys (count 0).
void zu_path_deleteall(zu_tpath* path);
// A new record with the name, speed, counter and keys (its own array); no
// facade, reference count 0.
zu_tpath* zu_path_copy(zu_tpath* path);
void* zu_path_getparentclass(zu_tpath* path);
void zu_path_setparentclass(zu_tpath* path, void* facade, zu_tpathdeletecallback callback);
char* zu_path_getname(zu_tpath* path);
// Copies at most 511 characters.
void zu_path_setname(zu_tpath* path, const char* name);

// ---- keys ----
int32_t zu_path_getnbkey(zu_tpath* path);
// A zeroed key at index 0 to count; nothing for another index.
void zu_path_insertkey(zu_tpath* path, int32_t index);
void zu_path_deletekey(zu_tpath* path, int32_t index);
// The key's position and its angles truncated toward zero; zeros for an
// index outside the list.
void zu_path_getkey(zu_tpath* path, int32_t index, float* x, float* y, float* z, int32_t* ax, int32_t* ay,
                    int32_t* az);
// Sets the key's position and its angles, each taken as its low 13 bits;
// the spare float is kept. Nothing for an index outside the list.
void zu_path_setkey(zu_tpath* path, int32_t index, float x, float y, float z, int32_t ax, int32_t ay, int32_t az);

// ---- playback ----
int32_t zu_path_getanimationspeed(zu_tpath* path);
void zu_path_setanimationspeed(zu_tpath* path, int32_t speed);
int32_t zu_path_getcount(zu_tpath* path);
void zu_path_setcount(zu_tpath* path, int32_t counter);
// The counter that plays the path once, in unsigned arithmetic: (keys << 16)
// / speed when looping (back to the first key), ((keys - 1) << 16) / speed
// when not; 0 at speed 0.
int32_t zu_path_getmaxcount(zu_tpath* path, int32_t loop);
// Samples the track at the current counter: key (p >> 16) mod n blended
// toward the next one (the last toward the first) by ((p >> 8) & 255) / 256,
// angles the short way round (a blended angle may reach 16383), written
// truncated toward zero.
void zu_path_getcurrentkey(zu_tpath* path, float* x, float* y, float* z, int32_t* ax, int32_t* ay, int32_t* az);

// ---- editing ----
// Replaces the keys with a copy of the scene's camera track, each angle
// made (its truncated value) & 8191. Nothing for a null scene.
void zu_path_importscn3d(zu_tpath* path, zu_tscn3d* scene);
void zu_path_move(zu_tpath* path, float dx, float dy, float dz);
// Walks the neighbouring keys i, i + 1 and, where half their distance is at
// least the limit, inserts the midpoint key (angles the plain average,
// truncated, & 8191; spare 0.0) and goes on behind it: each gap is halved
// at most once per call.
void zu_path_tessellate(zu_tpath* path, float limit);
// Drops every key onto the world's ground: a vertical cylinder of radius 1.0
// swept from 50 units above the key to 32768 below it; on a hit the key's y
// becomes where the sweep stopped. Keys with no ground below stay.
void zu_path_recaletofloor(zu_tpath* path, zu_tworld3d* world, uint32_t mask);
// The distance from the point to the nearest point of the polyline through
// the keys; the point becomes that nearest point and segment the index of
// its segment (ties keep the earlier). Fewer than two keys: 0.0, segment 0,
// the point untouched.
float zu_path_getdistancefrompoint(zu_tpath* path, float* x, float* y, float* z, int32_t* segment);

// ---- the PT3D chunk (zu_path_chunk.cpp) ----
// PT3D holds VERS (int32 writer version; missing reads as 0), PACK (int32
// method of the key block; required), NAME (packed string from 6227, a fixed
// 512-byte field before), SPED (int32 speed), NQUT (int32 key count n) and
// QUAT (the n keys as one data block packed with PACK's method: seven
// little-endian floats x, y, z, ax, ay, az, spare per key; eight before 6246,
// the fourth dropped on reading).
//
// The reader refuses, with "zu_path_loadchunck() error: [<tag>] damaged in
// [PT3D]!" in dark red, a PACK that names no method of the packer (0 to 6),
// a negative key count, and a key block that does not hold exactly n keys
// (method 0: the chunk's bytes are the n rows; packed: the bytes unpack to
// the n rows and are all used). A missing PT3D prints its "not found" line;
// a missing PACK answers null quietly. A refused chunk answers null with no
// chunk left open and nothing allocated kept.
constexpr int32_t ZU_PATH_VERSIONPACKEDNAME = 6227;  // from: NAME a packed string
constexpr int32_t ZU_PATH_VERSIONKEY28 = 6246;       // from: 28-byte keys
constexpr int32_t ZU_PATH_KEYROW = 28;
constexpr int32_t ZU_PATH_OLDKEYROW = 32;

// The first PT3D chunk of the file; null when the file is missing or empty
// or the chunk refused.
zu_tpath* zu_path_load(const char* name);
// The PT3D chunk at or after offset (inside the file's open chunk, or within
// size bytes); null when missing or refused.
zu_tpath* zu_path_loadchunck(int32_t file, int32_t size, int32_t offset);
// Writes the file anew with the path's PT3D chunk (the old file stays until
// the new one is complete); nothing for a null path or name.
void zu_path_save(zu_tpath* path, const char* name);
// Writes the PT3D chunk (an empty one for a null path); answers what closing
// it answers.
int32_t zu_path_savechunck(zu_tpath* path, int32_t file);
