// General allocator and debug allocation.
//
// Every allocating call of the engine carries the caller's source name and line,
// which stay with the block for leak and corruption reports.
#pragma once
#include <cstdint>

void zu_mem_install();
void zu_mem_uninstall();
void zu_mem_enablereallocresize(int32_t on);
void* zu_mem_allocdebug(uint32_t size, const char* file, int32_t line);
void zu_mem_deallocdebug(void* data, const char* file, int32_t line);
void* zu_mem_clearallocdebug(uint32_t size, const char* file, int32_t line);
void* zu_mem_reallocdebug(void* data, uint32_t size, const char* file, int32_t line);
void* zu_mem_copyallocdebug(const void* source, uint32_t size, const char* file, int32_t line);
uint32_t zu_mem_getsize(void* data);

// Class facade: passes its own source name.
class zu_mem {
public:
    static void enablereallocresize(int32_t on) { zu_mem_enablereallocresize(on); }
    static void* alloc(uint32_t size) { return zu_mem_allocdebug(size, "zu_mem_cpp", __LINE__); }
    static void dealloc(void* p) { zu_mem_deallocdebug(p, "zu_mem_cpp", __LINE__); }
    static void* clearalloc(uint32_t size) { return zu_mem_clearallocdebug(size, "zu_mem_cpp", __LINE__); }
    static void* realloc(void* p, uint32_t size) { return zu_mem_reallocdebug(p, size, "zu_mem_cpp", __LINE__); }
};
