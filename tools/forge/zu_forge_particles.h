// The arena's particle data (zu_forge_particles.cpp): three emitters, the
// bitmap their squares show in the particle editor's preview, and an
// emitter file of the older tag set. The tool writes them into the folder of
// --particles (the build's "particles" folder of the sample data), the level
// and particle tests and the PEMI fuzz target build them in memory.
//
// The arena's room (zu_forge_scenes.h) has its floor's top at y =
// kForgeParticleFloor (y points down) and its ceiling 64 above; the emitters
// are placed for it:
// - "fountain" (kForgeFountainFile): always active, 12 particles every 40 ms
//   from a small box on the floor at (kForgeFountainX, floor, kForgeFountainZ),
//   thrown up along the gravity curve (about 40 high at the top), spread
//   sideways at random, bouncing on the floor, fading out over 1.6 s; blue
//   squares facing the camera, added to the frame (render mode 14);
// - "burst" (kForgeBurstFile): a cycle of 200 ms active and 1,800 ms quiet;
//   40 particles every 50 ms of the active time in every direction, no
//   gravity, with a random jitter, orange, shrinking and fading over 800 ms;
// - "drizzle" (kForgeDrizzleFile): locked to the camera 40 above it, falling
//   drops from a wide flat box, 6 every 60 ms, greyish, 1 s each, drawn with
//   transparency (render mode 13).
// All three name the particle bitmap (kForgeParticleBitmapName) as their
// material name, which the editor loads for its preview.
//
// The bitmap "spark" (kForgeParticleBitmapFile): 32 x 32 at 32 bits, white,
// its alpha falling from the middle to 0 at the edge of the inscribed
// circle, written by the bitmap writer (BMPK).
//
// The older tag set (kForgeLegacyFile): a PTCL chunk holding only TRAN (no
// VERS), TRAN's payload being the bytes the engine writes as EMIT for the
// emitter zu_forge_legacyemitter (a slow rising smoke, every field other than
// the emitters above). Its reader must give back that emitter.
//
// Every value is a constant, so the files are the same bytes on every build.
#pragma once
#include <cstdint>
#include <vector>

struct zu_tbitmap;
struct zu_tparticleemitter;

constexpr float kForgeParticleFloor = 30.0f;
constexpr float kForgeFountainX = -32.0f;
constexpr float kForgeFountainZ = 32.0f;

// The files, as the tool names them in its folder, and the disc names.
constexpr const char* kForgeFountainFile = "fountain.ptc";
constexpr const char* kForgeBurstFile = "burst.ptc";
constexpr const char* kForgeDrizzleFile = "drizzle.ptc";
constexpr const char* kForgeLegacyFile = "legacy.ptc";
constexpr const char* kForgeParticleBitmapFile = "spark.bpk";
constexpr const char* kForgeParticleFolder = "particles";
constexpr const char* kForgeParticleBitmapName = "particles/spark.bpk";
constexpr int32_t kForgeParticleBitmapSize = 32;

// New emitters (released with zu_particle_emitterfree); null when the
// memory runs out.
zu_tparticleemitter* zu_forge_fountain();
zu_tparticleemitter* zu_forge_burst();
zu_tparticleemitter* zu_forge_drizzle();
zu_tparticleemitter* zu_forge_legacyemitter();

// The three emitters of the arena, in the order above.
struct ForgeEmitter {
    const char* file;
    zu_tparticleemitter* (*make)();
};
constexpr int32_t kForgeNbEmitter = 3;
extern const ForgeEmitter kForgeEmitters[kForgeNbEmitter];

// A new bitmap (released with zu_bitmap_free); null when it could not be made.
zu_tbitmap* zu_forge_particlebitmap();

// The file bytes of the emitter as the engine's writer saves it (a PEMI
// chunk), made in a memory file; empty for a null emitter.
std::vector<uint8_t> zu_forge_emitterfile(zu_tparticleemitter* emitter);
// The older tag set's file: PTCL { TRAN { zu_forge_legacyemitter's payload } }.
std::vector<uint8_t> zu_forge_legacyfile();
