// The forge's test level "arena" (zu_forge_arena.cpp): one of every kind of
// thing a level holds, built in memory through the level's own operations,
// saved by the tool as "arena.bse" and read by the level tests, the level
// file's fuzz seeds and the loading benchmark.
//
// - world: zu_forge_arenaworld (one sector, kForgeArenaSector);
// - model "cube" (index 0): a box of half size kForgeArenaCubeHalf, a
//   collision cylinder as high as the box and as wide as its half size, skin
//   without generated levels (its key speed kForgeArenaKeySpeed),
//   kForgeArenaAnims animations of one turning,
//   bobbing or falling box, and one group per animation, in the order of
//   kForgeArenaGroups (group g plays animation g);
// - actors "hero" (class "heroclass"), "guard1" and "guard2" (class
//   "guardclass") on model 0 (inserted), then "ghost" with model index
//   kForgeArenaBadModel, put into the actor table directly (the insert
//   refuses that index; the writer's check drops it);
// - lights "torch" (flicker between two colours, a halo), "lamp" (a lens
//   flare), "fill" (a world and actor light);
// - two shadow rows: the sector's crate "crate0_r" and the whole sector;
// - bundles "arenaplan" (kForgeArenaBundleSize bytes packed with method 3)
//   and "arenanote" (a short text, unpacked);
// - bitmaps "arenahalo" and "arenaflare" (the halo's and the flare's
//   materials by name), "arenaspark" (the fountain's squares) and
//   "arenawater" (the pool's layers);
// - path "patrol" of kForgeArenaPathKeys keys round the room; graph "arena"
//   of kForgeArenaNodes nodes over the floor, linked and its ways built;
// - event boxes "door" (a trigger box in the opening) and "wall" (a sphere
//   of collision id 1 before the far wall);
// - the level's code: the script classes of kForgeArenaClasses, compiled
//   from tools/forge/arena/*.kos at build time by zu_forgecode and packed
//   (zu_forge_arenacode.h): "base" (the level class, every label of the
//   level: preinstall, install asking for a second pass once, manage
//   counting the frames and asking for a second pass every 50th, display3d,
//   display2d, memorycardload, memorycardsave, uninstall, postuninstall,
//   each counting its runs; it also runs the fountain emitter read from
//   "particles/fountain.ptc" with the material "arenaspark", stepped by its
//   manage and freed by its uninstall, and a pool: a liquid of 7 x 7 points
//   on the material "arenawater", made by its install, stepped by its
//   manage, drawn by its display3d and freed by its uninstall),
//   "heroclass" (gives its actor an automaton and a player and writes the
//   player's input words from a scripted pattern: turns, runs into the
//   wall beside the opening, slides along it, goes out through the "door"
//   box and back in, jumps, then joins the heroes' family, enables its
//   automaton and strikes; fires a "bullet" projectile every 20th frame
//   while it lives), "guardclass" (counts its runs; inserts the families
//   and gives each guard an enabled, sleeping, agressive automaton, the
//   second armed with a weapon whose "weapon_fire" label launches a bullet
//   and sends the hero a killlife message of 2.0, its gun empty after 15
//   shots) and "bullet" (carries the label
//   "base::classprojectile", deletes itself on its tenth frame).
//
// Every value comes from integer arithmetic and the engine's own tables, so
// the level's file is the same bytes on every run.
#pragma once
#include <cstdint>

struct zu_tbase;

constexpr const char* kForgeArenaFile = "arena.bse";
constexpr const char* kForgeArenaName = "arena";
constexpr float kForgeArenaCubeHalf = 8.0f;
constexpr int32_t kForgeArenaAnims = 6;
constexpr const char* kForgeArenaGroups[kForgeArenaAnims] = {"wait", "walk", "fight", "hit", "death", "dead"};
constexpr int32_t kForgeArenaAnimKeys = 5;
// The skin's key speed: a key every 256 ms of an actor's time, a row of
// five keys looping in about a second.
constexpr int32_t kForgeArenaKeySpeed = 256;
constexpr int32_t kForgeArenaActors = 4;  // in memory, the bad one included
constexpr int32_t kForgeArenaBadModel = 5;
constexpr int32_t kForgeArenaLights = 3;
constexpr int32_t kForgeArenaShadows = 2;
constexpr int32_t kForgeArenaBundles = 2;
constexpr int32_t kForgeArenaBundleSize = 4096;
constexpr int32_t kForgeArenaBundleMethod = 3;
constexpr int32_t kForgeArenaBitmaps = 4;
constexpr int32_t kForgeArenaPathKeys = 8;
constexpr int32_t kForgeArenaNodes = 9;
constexpr int32_t kForgeArenaBoxes = 2;
// The classes of the level's code, in their order in the code.
constexpr int32_t kForgeArenaNbClass = 4;
constexpr const char* kForgeArenaClasses[kForgeArenaNbClass] = {"base", "heroclass", "guardclass", "bullet"};
// What the scripts do, in frames of the level (the pass-0 manage runs).
constexpr int32_t kForgeArenaSecondPassEvery = 50;  // the level asks for a second manage pass
constexpr int32_t kForgeArenaFireEvery = 20;        // the hero fires a bullet
constexpr int32_t kForgeArenaBulletFrames = 10;     // a bullet deletes itself on this frame of its own

// A new level (reference count 0, released with zu_base_free); null when a
// part of it could not be made. The engine's modules must be usable (a
// started host, the modules linked).
zu_tbase* zu_forge_arena();
