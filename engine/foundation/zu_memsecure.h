// Tracked script allocations: every block handed out is recorded in one
// global list, so freeing checks that the address came from here and one call
// frees everything still held. Misuse (freeing or resizing an address that is
// not recorded, or anything while nothing was ever recorded) is fatal with
// "Memsecure: Block not allocated!". The list only grows: a freed entry holds
// null until zu_memsecure_deallocall or zu_memsecure_reset.
//
// These are the script functions' plain forms; every allocation passes this
// module's own source name.
#pragma once
#include <cstdint>

extern int32_t zu_memsecure_nballoc;
extern void** zu_memsecure_listalloc;

int32_t zu_memsecure_init();   // clears the state without freeing
int32_t zu_memsecure_reset();  // frees the list (the blocks stay allocated) and clears
void* zu_memsecure_alloc(uint32_t size);
void* zu_memsecure_clearalloc(uint32_t size);
void* zu_memsecure_copyalloc(const void* source, uint32_t size);
void* zu_memsecure_realloc(void* address, uint32_t size);
int32_t zu_memsecure_dealloc(void* address);
int32_t zu_memsecure_deallocall();
void* zu_memsecure_reallocdebug(void* address, uint32_t size, const char* file, int32_t line);
