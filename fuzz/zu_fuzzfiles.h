// Memory files for the fuzz targets: the bytes an engine writer puts into a
// fresh memory file, the bytes a memory file holds, a file's bytes, and a compiled key file
// made of given keys.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "zu_field.h"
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

// A file's bytes read through the file layer (a driver or memory file);
// empty when it does not open.
inline std::vector<uint8_t> zu_fuzz_readbytes(const char* name)
{
    std::vector<uint8_t> out;
    int32_t size = 0;
    const int32_t handle = zu_file_openread(name, &size);
    if (handle < 0) return out;
    out.resize(size_t(size));
    zu_file_read(handle, out.data(), size);
    zu_file_close(handle);
    return out;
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

// A compiled key file holding these keys (name, value) in this order, as
// bytes.
inline std::vector<uint8_t> zu_fuzz_keyfile(const std::vector<std::pair<std::string, std::string>>& keys)
{
    zu_tfield* f = zu_field_new();
    for (const auto& [k, v] : keys) zu_field_insertkey(f, k.c_str(), v.c_str(), "");
    std::vector<uint8_t> out = zu_fuzz_written("seed.cfgb", [&](int32_t h) { zu_field_savechunck(f, h); });
    zu_field_free(f);
    return out;
}
