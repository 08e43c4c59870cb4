// Memory files for the fuzz targets: the bytes an engine writer puts into a
// fresh memory file, and the bytes a memory file holds.
#pragma once
#include <cstdint>
#include <vector>

#include "zu_file.h"
#include "zu_filememory.h"

inline std::vector<uint8_t> zu_fuzz_filebytes(const char* name)
{
    void* p = nullptr;
    int32_t n = 0;
    zu_filememory_getbuffer(name, &p, &n);
    const auto* d = static_cast<const uint8_t*>(p);
    return d ? std::vector<uint8_t>(d, d + n) : std::vector<uint8_t>{};
}

// Calls write with a handle on a new memory file of that name and answers
// what it wrote; the memory file is removed again.
template <class Writer>
std::vector<uint8_t> zu_fuzz_written(const char* name, Writer&& write)
{
    zu_filememory_directcreate(name);
    const int32_t h = zu_file_open(name, nullptr, 0);
    if (h >= 0) {
        write(h);
        zu_file_close(h);
    }
    std::vector<uint8_t> out = zu_fuzz_filebytes(name);
    zu_filememory_uninstall(name);
    return out;
}
