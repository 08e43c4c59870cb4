// Chunk files built by hand for the readers' tests, fuzz targets and
// benchmarks: little-endian words, chunks (tag, size counting the header,
// body), the bytes an engine writer puts into a memory file, a loader run
// on given bytes, the chunk stack and the console lines.
#pragma once
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "host/host_debug.h"
#include "zu_file.h"
#include "zu_filechunck.h"
#include "zu_filememory.h"
#include "zu_xarray.h"

namespace chunkbytes {

using Bytes = std::vector<uint8_t>;

inline void put32(Bytes& b, uint32_t v)
{
    for (int32_t i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

inline void putfloat(Bytes& b, float f)
{
    uint32_t v;
    std::memcpy(&v, &f, 4);
    put32(b, v);
}

inline uint32_t get32(const Bytes& b, size_t at)
{
    return uint32_t(b[at]) | (uint32_t(b[at + 1]) << 8) | (uint32_t(b[at + 2]) << 16) | (uint32_t(b[at + 3]) << 24);
}

// A chunk: tag, size counting the header, body.
inline Bytes chunk(const char* tag, const Bytes& body)
{
    Bytes c(tag, tag + 4);
    put32(c, static_cast<uint32_t>(body.size() + 8));
    c.insert(c.end(), body.begin(), body.end());
    return c;
}

inline Bytes intchunk(const char* tag, int32_t v)
{
    Bytes b;
    put32(b, static_cast<uint32_t>(v));
    return chunk(tag, b);
}

inline Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The bytes a writer puts into a fresh memory file.
template <class Writer>
Bytes written(Writer&& write)
{
    zu_filememory_directcreate("written.tmp");
    const int32_t h = zu_file_open("written.tmp", nullptr, 0);
    write(h);
    zu_file_close(h);
    void* p = nullptr;
    int32_t n = 0;
    zu_filememory_getbuffer("written.tmp", &p, &n);
    const auto* d = static_cast<const uint8_t*>(p);
    Bytes out = d ? Bytes(d, d + n) : Bytes{};
    zu_filememory_uninstall("written.tmp");
    return out;
}

// Puts bytes into a memory file of that name (replacing it).
inline void install(const char* name, const Bytes& bytes)
{
    zu_filememory_uninstall(name);
    zu_filememory_directinstall(name, bytes.data(), static_cast<int32_t>(bytes.size()));
}

// A memory file's bytes (empty when there is none).
inline Bytes filebytes(const char* name)
{
    void* p = nullptr;
    int32_t n = 0;
    zu_filememory_getbuffer(name, &p, &n);
    const auto* d = static_cast<const uint8_t*>(p);
    return d ? Bytes(d, d + n) : Bytes{};
}

// Reads with a loader from the bytes, as a file opened at offset 0.
template <class Loader>
auto readfrom(const Bytes& bytes, Loader&& load)
{
    install("read.tmp", bytes);
    const int32_t h = zu_file_open("read.tmp", nullptr, 1);
    auto result = load(h, static_cast<int32_t>(bytes.size()));
    zu_file_close(h);
    zu_filememory_uninstall("read.tmp");
    return result;
}

// The chunks of the chunk stack still open.
inline int32_t openchunks() { return ptr_tfilechunck.stack ? zu_xarray_getnbcell(ptr_tfilechunck.stack) : 0; }

inline bool logged(const std::string& text)
{
    for (const std::string& l : host::debugLines())
        if (l.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace chunkbytes
