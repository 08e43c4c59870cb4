// The sample scenes the forge authors, built in memory through the engine's
// own operations (scene and object creation, points, faces, corners,
// materials, keys, morph targets, camera track, render batch set).
//
// Each builder answers a new scene (reference count 0) that the caller
// releases with zu_scn3d_free; null when a module runs out of memory. The
// engine's modules must be usable (a started host; the renderer's immediate
// state for the textured scene's faces). Every value comes from integer
// arithmetic and the engine's own tables, so the scenes are the same on
// every host and every build.
#pragma once
#include <cstdint>

struct zu_tscn3d;

// The terrain of the loading and batch benchmarks: one object "terrain" over
// a height field of kForgeTerrainCells x kForgeTerrainCells cells, two
// triangles a cell (5,000 triangles), Gouraud-mapped with one generated
// material "terrain", corner colours shaded by height.
constexpr int32_t kForgeTerrainCells = 50;
constexpr int32_t kForgeTerrainTriangles = 2 * kForgeTerrainCells * kForgeTerrainCells;
zu_tscn3d* zu_forge_terrain();
