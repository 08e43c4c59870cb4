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

// Duration of the last frame in milliseconds.
int32_t zu_driver_gettimer();

void zu_driver_reset();
