// The OTRE chunk: an octree inside its owner's chunk (scene object rows,
// world sectors, path-finding graphs).
//
// OTRE holds VERS (int32 writer version), LEVL (int32 level count), NODE
// (int32 row count, then per row: int32 level; float32 centre x, y, z; half
// sizes as three float32 from version 6224 on, one float32 for all three
// axes before; float32 sphere; int32 child count; int32 include count; the
// child row numbers; the owner's item numbers) and EXCL (int32 count, item
// numbers). Flags and pointers are not stored; a null octree is an OTRE
// chunk without sub-chunks.
//
// The reader takes a tree only when it is whole and sound: VERS at least
// 256 and LEVL, NODE and EXCL present (otherwise null, no message, as a null
// octree's chunk reads back); counts within the bytes of their chunk before
// anything is allocated; levels 0 to 255; every child row after its parent,
// at its parent's level + 1 and the child of one parent only; item numbers
// not negative; every float finite. Anything else is damage: null, a console
// line, nothing left open. A tree read has no pointers bound: the owner calls
// zu_octree_updatepointer before walking it.
#pragma once
#include <cstdint>

#include "zu_octree.h"

// Files older than this store one half size for all three axes.
constexpr int32_t ZU_OCTREE_VERSIONSIZEXYZ = 6224;
// Files older than this are refused.
constexpr int32_t ZU_OCTREE_VERSIONMIN = 256;
// The deepest level a file may hold.
constexpr int32_t ZU_OCTREE_LEVELMAX = 255;

// Reads the OTRE chunk found at or after offset (see zu_filechunck.h for
// size and offset); null when it is missing (a console line), refused or
// damaged.
zu_toctree* zu_octree_loadchunck(int32_t file, int32_t size, int32_t offset);
// Writes the OTRE chunk; answers what closing it answers.
int32_t zu_octree_savechunck(zu_toctree* octree, int32_t file);
// The OTRE chunk at the start of the named file; null for an empty or
// missing file.
zu_toctree* zu_octree_load(const char* name);
// Writes the named file anew with the OTRE chunk (an empty one for null).
void zu_octree_save(zu_toctree* octree, const char* name);
