// Scratch buffers: up to 16 temporary work buffers that code borrows for the
// duration of an operation and gives back in reverse order. A buffer keeps its
// memory when given back, so later borrowers of the same or a smaller size
// allocate nothing; purging returns the memory of the buffers not in use.
#pragma once
#include <cstdint>

void zu_scratchbuffer_install();    // clears the state (frees nothing)
void zu_scratchbuffer_uninstall();  // purges
// A buffer of at least size bytes, or null when all 16 are locked (reported
// as an assertion). A lock of 0 bytes on a slot that never had a buffer
// returns null and still counts as locked.
void* zu_scratchbuffer_lock(int32_t size);
// Gives back the n most recently locked buffers (a bad n is reported and all
// are given back).
void zu_scratchbuffer_unlock(int32_t n);
void zu_scratchbuffer_purge();

// Program-start state: gives back every buffer and frees all memory.
void zu_scratchbuffer_reset();
