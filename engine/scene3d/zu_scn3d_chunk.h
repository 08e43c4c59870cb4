// The SCEN chunk: a scene alone in a ".scn" file or nested in a world
// sector or a model skin.
//
// SCEN holds VERS (int32 writer version), NAME (packed string), PACK (int32
// compression method of every data block of the scene), FLAG, NANI (largest
// key count), CAMS, QUTS, MPHS (key speeds), MATE (only with materials:
// int32 count, then per material a BMPK chunk and a PMAT chunk of five
// int32: animation type, flags, speed, block sizes x and y), OBJE (int32
// object count, then one MODL chunk per object), HIER (int32 root count and
// the root indices), CANI (only with camera keys: int32 count and a data
// block of 28-byte keys) and GEOM (the render batch set, an empty chunk when
// none). Each MODL holds NAME, PACK (not read), FLAG, HIER (parent, child
// count, children), COLL, ZLIM, BARI, CENT, SPHE (radius and half sizes),
// VERT, NPTS (only with normals), FACE (52-byte rows, the depth word not
// stored), PFCS (44-byte corner rows), QUAT, MRPH, MPHN (only when present),
// OTRE (always) and FIEL (an empty chunk when none). Every data block is an
// int32 count followed by rows packed with the scene's method (MPHN has no
// count: its rows are the morph key count times the normal count). The scene's
// own field tree is not stored.
//
// The reader takes every version from 4096 on, with the older face, corner,
// point and key rows and the upgrades of old files (render-mode renumbering,
// colour bytes, flag bits, cubic boxes, the check of old scenes). It checks
// every count against its block before anything is allocated, each face's
// corner run, each corner's point, render modes 0-25, channel counts and
// material indices (clamped as the scene check does), and the hierarchy
// (parents and children in range, each object listed once, no cycle); an
// object without its HIER reads with parent -1 and no children. A
// failed read prints its console line and answers null with no chunk left
// open and nothing of the partial scene kept.
//
// Decisions of this module:
// - Saves write through the file layer's replace mode: the old file stays
//   until the new one is complete, so a save that fails keeps it.
// - The rows are encoded field by field into a buffer of their own; the
//   scene's rows are never converted in place.
// - A system compression method outside 0 to 6 (none set) writes the blocks
//   unpacked, and PACK says 0, so that every file written reads back.
// - As the save repairs the scene first, and the repair gives a scene
//   without materials its placeholder texture, a saved scene always has MATE.
#pragma once
#include <cstdint>

#include "zu_scn3d.h"

// Files older than this are refused.
constexpr int32_t ZU_SCN3D_VERSIONMIN = 4096;

// The scene of the named file; null when the file is missing, empty or not
// a sound scene. A scene whose stored name is empty takes the file-name
// part of the path.
zu_tscn3d* zu_scn3d_load(const char* name);
// The first SCEN chunk found at or after offset within size bytes; null when
// it is missing or damaged (a console line), or empty.
zu_tscn3d* zu_scn3d_loadchunck(int32_t file, int32_t size, int32_t offset);
// Writes the named file anew with the scene's SCEN chunk; the old file stays
// when the write fails. Answers 0.
int32_t zu_scn3d_save(zu_tscn3d* scene, const char* name);
// Repairs the scene (zu_scn3d_check), then writes its SCEN chunk (an empty
// one for null); answers what closing it answers.
int32_t zu_scn3d_savechunck(zu_tscn3d* scene, int32_t file);
// Saves the scene's animation alone: a copy of the scene with each object cut
// to a tetrahedron keeping its tracks, without materials, written to the named
// file. Answers 0.
int32_t zu_scn3d_exportanim(zu_tscn3d* scene, const char* name);
