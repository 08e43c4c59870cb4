// Level files laid out by hand, for the level reader's tests and fuzz
// target: BASE chunks at any version (fixed 512-byte names below 6227,
// packed strings from it), their tables and parts, inside a world file's
// USER chunk; and the release of a level's tables that the tests use after
// loading.
#pragma once
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "zu_actor.h"
#include "zu_array.h"
#include "zu_base.h"
#include "zu_bitmap.h"
#include "zu_eventbox.h"
#include "zu_field.h"
#include "zu_file.h"
#include "zu_filechunck.h"
#include "zu_filememory.h"
#include "zu_light.h"
#include "zu_material3d.h"
#include "zu_mem.h"
#include "zu_model.h"
#include "zu_path.h"
#include "zu_pathfind.h"
#include "zu_world3d.h"
#include "zu_world3d_material.h"
#include "zu_xarray.h"

namespace baseold {

using Bytes = std::vector<uint8_t>;

constexpr int32_t kCurrent = 8194;

inline void put32(Bytes& b, uint32_t v)
{
    for (int32_t i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

inline Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

inline Bytes chunk(const char* tag, const Bytes& body)
{
    Bytes c(tag, tag + 4);
    put32(c, static_cast<uint32_t>(body.size() + 8));
    c.insert(c.end(), body.begin(), body.end());
    return c;
}

inline Bytes ints(const char* tag, std::initializer_list<int32_t> values)
{
    Bytes b;
    for (int32_t v : values) put32(b, uint32_t(v));
    return chunk(tag, b);
}

inline Bytes floats(const char* tag, std::initializer_list<float> values)
{
    Bytes b;
    for (float f : values) {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        put32(b, v);
    }
    return chunk(tag, b);
}

// What a writer puts into a fresh memory file.
template <class Writer>
Bytes written(Writer&& write)
{
    constexpr const char* kName = "baseold.tmp";
    zu_filememory_directcreate(kName);
    const int32_t h = zu_file_open(kName, nullptr, 0);
    if (h >= 0) {
        write(h);
        zu_file_close(h);
    }
    void* p = nullptr;
    int32_t n = 0;
    zu_filememory_getbuffer(kName, &p, &n);
    const auto* d = static_cast<const uint8_t*>(p);
    Bytes out = d ? Bytes(d, d + n) : Bytes{};
    zu_filememory_uninstall(kName);
    return out;
}

// A fixed NUL-padded field.
inline Bytes fixed(const char* text, size_t size = 512)
{
    Bytes b(size, 0);
    const size_t n = std::strlen(text);
    std::memcpy(b.data(), text, n < size ? n : size);
    return b;
}

// The bytes of a packed string (as the chunk layer writes it).
inline Bytes packed(const char* text)
{
    Bytes c = written([&](int32_t h) {
        zu_filechunck_openwrite(h, "PACK");
        zu_filechunck_writepackedstring(h, text);
        zu_filechunck_close(h);
    });
    return Bytes(c.begin() + 8, c.end());
}

// A name string of that version.
inline Bytes name(const char* tag, const char* text, int32_t version)
{
    return chunk(tag, version < 6227 ? fixed(text) : packed(text));
}

// A table chunk: the count, then the items' parts.
inline Bytes table(const char* tag, int32_t count, const Bytes& items)
{
    Bytes b;
    put32(b, uint32_t(count));
    b.insert(b.end(), items.begin(), items.end());
    return chunk(tag, b);
}

// BASE (or another tag) with VERS first unless version is 0.
inline Bytes base(int32_t version, const Bytes& children, const char* tag = "BASE")
{
    return chunk(tag, version ? cat({ints("VERS", {version}), children}) : children);
}

// A world file without sectors whose USER chunk holds the bytes.
inline Bytes world(const Bytes& user)
{
    return chunk("WRLD", cat({ints("VERS", {kCurrent}), chunk("NAME", packed("level")), chunk("USER", user)}));
}

// A field of one key, as its chunk under that tag (FIEL or KINF).
inline Bytes field(const char* tag, const char* key, const char* value)
{
    zu_tfield* f = zu_field_new();
    zu_field_insertkey(f, key, value, "");
    Bytes c = written([&](int32_t h) { zu_field_savechunck(f, h); });
    zu_field_free(f);
    std::memcpy(c.data(), tag, 4);
    return c;
}

// A bitmap's BMPK chunk and a material's MATE chunk (8 x 8, 24 bits).
inline Bytes bitmap(const char* text)
{
    zu_tbitmap* b = zu_bitmap_create(text, 8, 8, 24);
    Bytes c = written([&](int32_t h) { zu_bitmap_savechunck(b, h); });
    zu_bitmap_free(b);
    return c;
}

inline Bytes material(const char* text)
{
    zu_tmaterial3d* m = zu_material3d_new();
    zu_material3d_setbitmap(m, zu_bitmap_create(text, 8, 8, 24));
    Bytes c = written([&](int32_t h) { zu_material3d_savechunck(m, h); });
    zu_material3d_free(m);
    return c;
}

// A level without VERS (version 256): 512-byte names, a KINF level field,
// an inline model with old flags 0x9, an actor with a KINF field whose key
// is "gameed_field", an ITEM actor, an inline light with old flags 0x5, a
// shadow with its distance in ZLIM and a BMPK bitmap.
inline Bytes oldlevel()
{
    const int32_t v = 256;
    return base(
        0, cat({name("NAME", "old level", v), field("KINF", "music", "old.snd"),
                table("MDEL", 1,
                      cat({name("NAME", "oldmodel", v), ints("FLAG", {0x9}), floats("CYLD", {3.0f, 10.0f})})),
                table("ACTR", 1,
                      cat({name("NAME", "walker", v), name("CLAS", "walkerclass", v), ints("MDEL", {0}),
                           floats("POS_", {1, 2, 3}), ints("ANG_", {4, 5, 6}), floats("BSIZ", {1, 2, 3, 4}),
                           field("KINF", "gameed_field", "7")})),
                table("ITEM", 1,
                      cat({name("NAME", "coin", v), name("CLAS", "coinclass", v), ints("MDEL", {0}),
                           floats("POS_", {7, 8, 9}), ints("ANG_", {0, 0, 0}), field("KINF", "value", "5")})),
                table("LIGH", 1,
                      cat({name("NAME", "lamp", v), ints("FLAG", {0x5}), floats("POS_", {1, 1, 1}),
                           floats("RADS", {50}), ints("COLO", {10, 20, 30})})),
                table("SHAD", 1,
                      cat({name("SECT", "sector_a", v), name("SOBJ", "", v), name("MATE", "shadowmat", v),
                           floats("SPOS", {1, 2, 3}), ints("SANG", {0, 100, 0}), ints("COLO", {128, 0, 0, 0}),
                           floats("ZLIM", {700})})),
                table("BITM", 1, baseold::bitmap("oldposter"))}));
}

// Releases the level with its world, whatever its reference count.
inline void freelevel(zu_tbase* level)
{
    if (!level) return;
    level->ref = 0;
    zu_base_free(level);
}

}  // namespace baseold
