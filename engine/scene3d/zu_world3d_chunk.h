// The WRLD chunk: a world in its own file, with the level in its user chunk.
//
// WRLD holds VERS (int32 writer version), NAME (packed string; a fixed
// 512-byte field before 6227), SECT (only with sectors: int32 count, then per
// sector SCEN, OTRE, PORT (int32 count, then target and object index of each
// portal) and OCDR (int32 count, then 32-byte rows: int32 type, float
// position x, y, z, radius, half sizes x, y, z; 16-byte rows before 6228:
// position and radius, a sphere)) and USER (what the user-chunk writer wrote,
// else the user data block's bytes; an empty chunk when neither).
//
// Older files: without OTRE before 5968 (the scene's objects sorted, all
// octrees built); stored octrees rebuilt before 6224. Every sector octree is
// rebound to its scene's object rows.
//
// The reader checks the sector, portal and occluder counts against the bytes
// of their chunks before anything is allocated, reads each sector scene
// through the SCEN reader (a sector whose SCEN is refused fails the read),
// and checks every portal at once: a portal whose target is not a sector of
// the world, or whose object is not one of its scene's objects, is removed
// with "zu_world3d_check(): Invalid portal removed in sector: <sector>" (the
// display indexes both every frame). Occluder rows of a type other than
// sphere (0) and box (1) are kept as read. Names are terminated and cut at
// 511 characters. A failed read prints its console line and answers null,
// with the partial world and its scenes released and no chunk left open.
//
// Decisions of this module:
// - Building the object octrees sorts the objects too, so below 6224 (not
//   only below 5968) each portal follows its object by name afterwards.
// - A sector whose SCEN is missing prints its line and runs the interactive
//   console (zu_winbox_consol; headless it returns at once), then fails.
// - A USER chunk read without a reader becomes the user data block, of the
//   chunk's body size (the chunk layer keeps it inside WRLD and the limit).
// - Saves write through the file layer's replace mode: the old file stays
//   until the new one is complete.
#pragma once
#include <cstdint>

#include "zu_world3d.h"

// Versions of the format's gates.
constexpr int32_t ZU_WORLD3D_VERSIONOCTREE = 5968;     // OTRE stored from here
constexpr int32_t ZU_WORLD3D_VERSIONOCTREEXYZ = 6224;  // octrees kept from here
constexpr int32_t ZU_WORLD3D_VERSIONPACKEDNAME = 6227;
constexpr int32_t ZU_WORLD3D_VERSIONBOXOCCLUDER = 6228;  // 32-byte occluder rows
// Bytes of an occluder row.
constexpr int32_t ZU_WORLD3D_OCCLUDERROW = 32;
constexpr int32_t ZU_WORLD3D_OLDOCCLUDERROW = 16;

// Reads the level inside the open USER chunk: called as
// reader(world, file, limit, 0); its answer is not used.
using zu_tworld3dloadcallback = int32_t (*)(zu_tworld3d* world, int32_t file, int32_t limit, int32_t offset);
// Writes the level inside the open USER chunk: called as writer(world, file).
using zu_tworld3dsavecallback = int32_t (*)(zu_tworld3d* world, int32_t file);

// The world of the named file; null when it is missing, empty or not a sound
// world. A world whose stored name is empty takes the path (its first 15
// characters when it has 16 or more).
// A file of the drive up to ZU_WORLD3D_HELDLOAD bytes is read whole first
// (zu_file_openreadheld): the loaders look for each part from its chunk's
// start, and so read each byte from the drive once.
zu_tworld3d* zu_world3d_load(const char* name, zu_tworld3dloadcallback reader);
constexpr int32_t ZU_WORLD3D_HELDLOAD = 1 << 20;
// The world of a file that the caller opened (size bytes) for the named load
// above: zu_world3d_load's reading and naming, the file left open.
zu_tworld3d* zu_world3d_loadopen(int32_t file, int32_t size, const char* name, zu_tworld3dloadcallback reader);
// The first WRLD chunk found at or after offset within limit bytes (see
// zu_filechunck.h); null when it is missing or damaged (a console line).
zu_tworld3d* zu_world3d_loadchunck(int32_t file, int32_t limit, int32_t offset, zu_tworld3dloadcallback reader);
// Writes the named file anew with the world's WRLD chunk; the old file stays
// when the write fails. Nothing for a null world or name.
void zu_world3d_save(zu_tworld3d* world, const char* name, zu_tworld3dsavecallback writer);
// Writes the WRLD chunk; answers what closing it answers, 0 for a null world.
int32_t zu_world3d_savechunck(zu_tworld3d* world, int32_t file, zu_tworld3dsavecallback writer);
