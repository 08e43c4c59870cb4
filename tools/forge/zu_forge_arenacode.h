// The arena level's code (zu_forge_arena.h): its script classes compiled
// from tools/forge/arena/*.kos and packed (a PAKF pack of their KOSX
// chunks), made at build time by zu_forgecode into a source of the build
// folder and built into the forge's library.
#pragma once
#include <cstdint>

extern const uint8_t zu_forge_arenacode[];
extern const int32_t zu_forge_arenacodesize;
