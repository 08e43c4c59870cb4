// File layer.
#pragma once
#include <cstdint>

// ---------------------------------------------------------------------------
// Save data framing.
//
// The driver stores a named save file as one block; these wrap the block in
// the "SAVE" frame (all numbers int32 little-endian):
//   0 magic S A V E, 4 checksum over bytes 8 to the end (CRC-32 register from
//   0, no final complement), 8 unpacked size, 12 method (0 to 5 written, 0 to
//   6 read), 16 packed size, 20 the packed data.
// A save larger than ZU_FILE_SAVEMAXSIZE is refused on both sides.
// ---------------------------------------------------------------------------

constexpr int32_t ZU_FILE_SAVEHEADER = 20;
constexpr int32_t ZU_FILE_SAVEMAXSIZE = 16 * 1024 * 1024;

// Answers the driver's save result: 0 saved, 1 nothing to save, 4 not
// enough room, 5 storage error.
int32_t zu_file_memorycardsave(const char* name, const void* data, int32_t size, int32_t method);
// Answers 0 loaded (*data is a new block of *size bytes from the general
// allocator, which the caller frees), 1 no save, 2 storage error, 3 damaged;
// any answer but 0 leaves *data null and *size 0.
int32_t zu_file_memorycardload(const char* name, void** data, int32_t* size);

// Class facade (the save-data members).
class zu_file {
public:
    static int32_t memorycardsave(const char* name, const void* data, int32_t size, int32_t method)
    {
        return zu_file_memorycardsave(name, data, size, method);
    }
    static int32_t memorycardload(const char* name, void** data, int32_t* size)
    {
        return zu_file_memorycardload(name, data, size);
    }
};
