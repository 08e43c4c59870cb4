// Named memory files: byte buffers registered under a file name.
//
// While installed, zu_file_open finds a memory file before any archive entry
// or driver file of that name, for reading and for writing; reading, writing,
// seeking, sizing and emptying go through the file layer (zu_file.h). The
// table lives in the file layer's state (ptr_tfileglobal.memory), oldest
// first; two files may share a name: opens find the newest, getbuffer, getsize
// and uninstall the oldest. Open handles hold a memory file by its table
// index: uninstall a memory file only when no handle is open on it or on a
// later one.
#pragma once
#include <cstdint>

#include "zu_file.h"

// Loads the whole file of that name (as zu_file_open finds it) into a new
// memory file of the same name; nothing when it is missing or empty.
void zu_filememory_install(const char* name);
// New memory file holding a copy of size bytes of the buffer.
void zu_filememory_directinstall(const char* name, const void* buffer, int32_t size);
// New empty memory file; answers its data, which writes through a handle fill.
zu_tfilememorydata* zu_filememory_directcreate(const char* name);
// Data pointer and length of the oldest memory file of that name (null, 0).
void zu_filememory_getbuffer(const char* name, void** data, int32_t* size);
// Removes the oldest memory file of that name.
void zu_filememory_uninstall(const char* name);

class zu_filememory {
public:
    static void install(const char* name) { zu_filememory_install(name); }
    static void directinstall(const char* name, const void* buffer, int32_t size)
    {
        zu_filememory_directinstall(name, buffer, size);
    }
    static void uninstall(const char* name) { zu_filememory_uninstall(name); }
};
