// The sample scenes the forge authors, built in memory through the engine's
// own operations (scene and object creation, the box and sphere primitives,
// points, faces, corners, materials, keys, morph targets, camera track,
// render batch set).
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
struct zu_tworld3d;
struct zu_tpath;
struct zu_tpathfind;

// The terrain of the loading and batch benchmarks: one object "terrain" over
// a height field of kForgeTerrainCells x kForgeTerrainCells cells, two
// triangles a cell (5,000 triangles), Gouraud-mapped with one generated
// material "terrain", corner colours shaded by height.
constexpr int32_t kForgeTerrainCells = 50;
constexpr int32_t kForgeTerrainTriangles = 2 * kForgeTerrainCells * kForgeTerrainCells;
zu_tscn3d* zu_forge_terrain();

// The textured scene "forge":
// - materials "checker" (64 x 64, 8 bits, two tones) and "gradient" (64 x 64,
//   32 bits, a diagonal ramp with a falling alpha), both drawn in code;
// - "floor": a 4 x 4 grid of quads on two channels (checker mapped, gradient
//   multiplied), authored face by face, no keys, so it gets a face octree;
// - "box": the scene's box primitive (six quads welded to 8 points), checker
//   mapped over each side, with kForgeBoxKeys quaternion keys (a turn about y
//   while it bobs);
// - "sphere": a child of the box, the scene's sphere primitive of
//   kForgeSphereSegments meridians and as many rings (triangles at the
//   poles, quads elsewhere) welded at its seam and poles, Gouraud-mapped
//   with the gradient, corners shaded by height, with point normals and
//   kForgeSphereTargets morph targets (their normals made with them);
// - a camera track of kForgeCameraKeys keys circling the scene;
// - after the scene check and the objects' octrees, the classing for the
//   display driver (the floor and the box static, the morphing sphere
//   dynamic geometry) and an attached render batch set of build mode 4.
// The points are welded and the batches matched with a welding size of
// kForgeWeldingSize, set for the build only (the system field's welding key
// is put back as it was).
constexpr int32_t kForgeBoxKeys = 16;
constexpr int32_t kForgeSphereSegments = 12;
constexpr int32_t kForgeSphereRings = kForgeSphereSegments;
constexpr int32_t kForgeSphereTargets = 3;
constexpr int32_t kForgeCameraKeys = 12;
constexpr float kForgeWeldingSize = 0.0625f;
zu_tscn3d* zu_forge_scene();

// The frame benchmark's scene "bench" (zu_forge_bench.cpp): kForgeBenchObjects
// spheres "ball0" .. of kForgeBenchSegments segments (zu_scn3d_createsphere:
// 2 x 10 triangles and 8 x 10 quads each, 20,000 faces in all), radius
// kForgeBenchRadius, in the plane z = 0: kForgeBenchRows rows of
// kForgeBenchColumns, row by row from the top left (smallest x and y),
// kForgeBenchSpacing apart and centred on the origin, except that the left
// and the right half of the columns lie kForgeBenchGap further apart (two
// blocks of 10 x 10 spheres, so that a camera can see one block whole and
// nothing of the other). Each is Gouraud-mapped with material
// i mod kForgeBenchMaterials ("bench0" .. "bench3", 16 x 16 stripes) and
// welded with kForgeWeldingSize (set for the build only). No keys, camera
// track or octrees.
constexpr int32_t kForgeBenchObjects = 200;
constexpr int32_t kForgeBenchColumns = 20;
constexpr int32_t kForgeBenchRows = 10;
constexpr int32_t kForgeBenchSegments = 10;
constexpr int32_t kForgeBenchFaces = kForgeBenchObjects * kForgeBenchSegments * kForgeBenchSegments;
constexpr int32_t kForgeBenchMaterials = 4;
constexpr float kForgeBenchRadius = 12.0f;
constexpr float kForgeBenchSpacing = 40.0f;
constexpr float kForgeBenchGap = 400.0f;
zu_tscn3d* zu_forge_bench();

// The animated scene "anim" the main job plays:
// - materials "tiles" (64 x 64, 8 bits, compressible), "stripes" (64 x 64,
//   24 bits) and "rings" (64 x 64, 32 bits with alpha, compressible), drawn
//   in code;
// - "ground": a flat box primitive with the tiles three times over, no keys;
// - "hub": a box turning once about y over its kForgeAnimKeys keys; its
//   child "planet", a sphere circling it while it spins twice; the planet's
//   child "moon", a small box circling the planet (the keys are relative to
//   the parent: the scene is hierarchised);
// - a camera track of kForgeAnimCameraKeys keys circling the scene, played
//   at speed 1 while the objects' keys play at speed 2 (so a counter step of
//   1.0 moves the camera by one key of a turn of 24, the objects by two);
// - every object Gouraud-mapped, its baked colours dimmed and lit by one
//   omni light, so that per-frame lights show on it; face octrees.
constexpr int32_t kForgeAnimKeys = 12;
constexpr int32_t kForgeAnimCameraKeys = 24;
zu_tscn3d* zu_forge_animscene();

// The authored scene of the sample world, "forgeworld" (zu_forge_world.cpp):
// two rooms side by side along x, each kForgeRoomHalfX x kForgeRoomHalfY x
// kForgeRoomHalfZ half sizes (room A round the origin, room B round
// (2 kForgeRoomHalfX, 0, 0)), marked by the world build's object names: the
// hidden hulls "sector_a" and "sector_b" (closed, faces outward); floors of
// four tiles, ceilings of two slabs, walls and crates as separate objects;
// the opening in the shared wall with "portal_a" and "portal_b" at one place,
// each a child of its room's hull; "occluder_pillar" (a sphere inside the
// pillar of room A), "antiportal_partition" (the box of room B's
// partition) and "light_lamp" under the middle of room A's ceiling, which
// the build drops. Textures "forgestone" and "forgewood".
constexpr float kForgeRoomHalfX = 64.0f;
constexpr float kForgeRoomHalfY = 32.0f;
constexpr float kForgeRoomHalfZ = 64.0f;
constexpr float kForgeLampY = -kForgeRoomHalfY + 8.0f;
zu_tscn3d* zu_forge_worldscene();
// One room of the same kind without any "sector_" hull, and "Light_sun".
zu_tscn3d* zu_forge_worldnosector();

// The sample world "forgeworld" (scenes/forgeworld.wld): the rooms above
// built by their names (zu_world3d_build), then each sector scene baked on
// its own, so that no light passes through the walls: its baked colours
// multiplied by kForgeWorldAmbient, an omni light (zu_scn3d_addomni) of
// reach kForgeLampReach at its lamp (room A's where "light_lamp" hangs, room
// B's at the same place in room B; warm kForgeLampA in A, cool kForgeLampB
// in B), then kForgeWorldPasses pass of radiosity (zu_scn3d_addradiosity,
// not ray-traced, radius factor kForgeBounceReach, intensity
// kForgeBounceIntensity) in which only the floor tiles re-emit, which keeps
// the bake to a second or so in a debug build. The welding size is
// kForgeWeldingSize, set for the build only. A new world (reference count 0,
// released with zu_world3d_free), neither installed nor bound; null when a
// module runs out of memory.
constexpr float kForgeWorldAmbient = 0.35f;
constexpr float kForgeLampReach = 220.0f;
constexpr int32_t kForgeLampA[3] = {255, 200, 140};
constexpr int32_t kForgeLampB[3] = {140, 180, 255};
constexpr int32_t kForgeWorldPasses = 1;
constexpr float kForgeBounceReach = 1.5f;
constexpr float kForgeBounceIntensity = 0.3f;
zu_tworld3d* zu_forge_world();

// The arena's world "forgearena" (zu_forge_world.cpp), one sector: the
// scene holds the hidden hull kForgeArenaSector round the origin and one
// room of the sample world's kind inside it (names ending in "_r": floor
// tiles, ceiling, walls with the opening toward +x, crates "crate0_r" and
// "crate1_r"). The world is built from it with kForgeWeldingSize and its
// sector scene lit by its ambient times kForgeWorldAmbient and the warm lamp
// kForgeLampA under the ceiling's middle (no bounce). A new world, neither
// installed nor bound; null when a module runs out of memory.
constexpr const char* kForgeArenaSector = "sector_arena";
zu_tscn3d* zu_forge_arenascene();
zu_tworld3d* zu_forge_arenaworld();

// ---- navigation data (zu_forge_nav.cpp) ----

// The camera walk through the sample world, "walkscene": a scene holding
// only a camera track of kForgeWalkKeys keys played at speed
// kForgeWalkSpeed, at eye height (y = kForgeWalkY, y pointing down) from the
// back of room A (x = kForgeWalkFromX) through the opening into room B
// (x = kForgeWalkToX), evenly spaced in x. It sways round z = kForgeWalkZ
// by kForgeWalkSway along three quarters of a sine wave (toward -z in room
// A, clear of the pillar, the middle of the opening at x = kForgeRoomHalfX,
// toward +z in room B), each key looking along the curve (angle y 2048 looks
// along +x) with no pitch or roll.
constexpr int32_t kForgeWalkKeys = 13;
constexpr int32_t kForgeWalkSpeed = 1;
constexpr float kForgeWalkFromX = -44.0f;
constexpr float kForgeWalkToX = 118.0f;
constexpr float kForgeWalkY = 8.0f;
constexpr float kForgeWalkZ = 4.0f;
constexpr float kForgeWalkSway = 10.0f;
zu_tscn3d* zu_forge_walkscene();
// The path "walk": the walk scene's camera track imported into a new path
// (reference count 0, released with zu_path_free) at the scene's camera
// speed; null when a module runs out of memory.
zu_tpath* zu_forge_walkpath();

// The path-finding graph "rooms" over the sample world (a built or loaded
// zu_forge_world): kForgeGraphNodes nodes of radius kForgeGraphRadius on a
// kForgeGraphColumns x kForgeGraphRows grid over each room's floor (room A
// first, row by row from -z, then room B), kForgeGraphAbove above the floor
// (y = kForgeRoomHalfY - 2 - kForgeGraphAbove), named "a<k>" and "b<k>",
// ids 1 (room A) and 2 (room B), sectors 0 and 1; linked where they see
// each other (zu_pathfind_autolink, link radius kForgeGraphLinkRadius,
// collision mask 0: every visible object), the long links split (zu_pathfind_tessellate),
// crossings and links through nodes mended (zu_pathfind_cleanup), and the
// ways built (zu_pathfind_buildway) from the random seed kForgeGraphSeed.
// A new graph (reference count 0, released with zu_pathfind_free); null for
// a null world or when a module runs out of memory.
constexpr int32_t kForgeGraphColumns = 6;
constexpr int32_t kForgeGraphRows = 5;
constexpr int32_t kForgeGraphNodes = 2 * kForgeGraphColumns * kForgeGraphRows;
constexpr float kForgeGraphRadius = 7.0f;
constexpr float kForgeGraphLinkRadius = 3.0f;
constexpr float kForgeGraphAbove = 8.0f;
constexpr int32_t kForgeGraphSeed = 4812;
zu_tpathfind* zu_forge_roomsgraph(zu_tworld3d* world);

// The ground generator's settings (its one record, which the caller saves
// and then empties with zu_groundgenerator_free; pictures drawn in code,
// grey, set through the record's setters):
// - zu_forge_groundrooms: World mode, the height picture a
//   kForgeGroundPlanSide x kForgeGroundPlanSide floor plan of three rooms
//   joined by corridors (open cells white, the rest black);
// - zu_forge_groundhill: terrain mode, the height picture a
//   kForgeGroundHillSide x kForgeGroundHillSide round hill rising from a
//   dark plain to white at its top.
// Each releases what the record held first; false when a picture could not
// be made (the record then empty).
constexpr int32_t kForgeGroundPlanSide = 32;
constexpr int32_t kForgeGroundHillSide = 16;
bool zu_forge_groundrooms();
bool zu_forge_groundhill();
