// System services: byte order, CRC-32 step, debug mode, random numbers and the
// rest of the system state shared by the whole engine.
#pragma once
#include <array>
#include <cstdint>

// --- byte order, CRC-32 and debug mode ---
extern const std::array<uint32_t, 256> zu_sys_crctable;  // reflected, polynomial 0xEDB88320
void zu_sys_invertdata(void* address, int32_t n);       // data file order <-> host order (no-op on this host)
void zu_sys_forceinvertdata(void* address, int32_t n);  // reverses n bytes on any host
uint32_t zu_sys_getcrc(uint32_t crc, uint8_t byte);
int32_t zu_sys_getdebugmode();
void zu_sys_setdebugmode(int32_t mode);

// --- random numbers ---
extern const std::array<uint32_t, 256> zu_sys_randomtable0;
extern const std::array<uint32_t, 256> zu_sys_randomtable1;
extern const std::array<uint32_t, 256> zu_sys_randomtable2;
extern const std::array<uint32_t, 256> zu_sys_randomtable3;
void zu_sys_initrandom(int32_t seed);
int32_t zu_sys_getrandom();
int32_t zu_sys_getsegmentrandom(int32_t a, int32_t b);

// Returns the module to its program-start state (tests and shutdown).
void zu_sys_reset();
