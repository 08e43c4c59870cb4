// The GEOM chunk: a render batch set inside its scene's SCEN chunk or alone
// in a file.
//
// GEOM holds VERS (int32 writer version), PACK (int32 the system's default
// compression when written; not used, but a GEOM without it gives no set)
// and MESH: int32 mesh count, then per mesh int32 object index, face count,
// triangle count and face list count, then per face list int32 render,
// int32 material index, float32 alpha, the triangle, fan and strip vertex
// lists (each an int32 count and 52-byte vertices: int32 flag, face, corner,
// point, channel; float32 x, y, z, r, g, b, u, v) and int32 triangle, fan
// and strip ids. A null set is a GEOM chunk without sub-chunks.
//
// The reader checks every count against the bytes left before allocating,
// render modes 0-25, flags 0 or 1 and channels 0-3; anything else is damage
// (null, a console line, nothing left open). A set read has ref 0 and no
// scene, object, material or driver pointers: zu_geom_updatescn3d binds it.
#pragma once
#include <cstdint>

#include "zu_geom.h"

// The GEOM chunk found at or after offset; null when missing (a console
// line), without PACK (no line) or damaged.
zu_tgeom* zu_geom_loadchunck(int32_t file, int32_t size, int32_t offset);
// Writes the GEOM chunk (an empty one for null); answers what closing it answers.
int32_t zu_geom_savechunck(zu_tgeom* geom, int32_t file);
// The GEOM chunk at the start of the named file; null for an empty or missing file.
zu_tgeom* zu_geom_load(const char* name);
// Writes the named file anew with the GEOM chunk; the old file stays when
// the write fails. Answers 0.
int32_t zu_geom_save(zu_tgeom* geom, const char* name);
