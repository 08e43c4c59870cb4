// The driver interface: the engine's whole platform boundary.
// (Only the families needed so far are declared; the full set follows.)
#pragma once
#include <cstdint>

// Memory blocks of the platform's main memory.
void* zu_driver_memalloc(uint32_t size);
void zu_driver_memdealloc(void* address);
void* zu_driver_memrealloc(void* address, uint32_t size);

// Debug output. The text is printed as it stands, never used as a format.
void zu_driver_printconsol(const char* text);

void zu_driver_messagebox(const char* text);
int32_t zu_driver_isconsolemode();
[[noreturn]] void zu_driver_exit();
[[noreturn]] void zu_driver_exception();

// Save data (until flash storage exists, an in-memory store).
int32_t zu_driver_memorycardload(const char* name, void** buffer, int32_t* length);
int32_t zu_driver_memorycardsave(const char* name, const void* buffer, int32_t length);

// Approximate square root from the float's bit pattern; 0 for x <= 0.
float zu_driver_sqrt(float x);

// Block primitives of the platform: 0 means the driver did nothing and the
// portable loop must run.
int32_t zu_driver_dspfill(void* block, int32_t value, int32_t size);
int32_t zu_driver_dspmove(const void* source, void* destination, int32_t size);

// Duration of the last frame in milliseconds.
int32_t zu_driver_gettimer();

void zu_driver_reset();
