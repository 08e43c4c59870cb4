// ASPR chunks on arbitrary bytes: read, stepped on forced frame times, the
// current index set in and out of range, the frames repacked (unpacked,
// packed, recompressed), saved; what was saved must read back with the same
// name, flags, frame time and frame count.
// Seeds: sprites of every packing built with the module's own writer.
#include <cstdio>
#include <string>
#include <vector>

#include "zu_animatedsprite.h"
#include "zu_bitmap.h"
#include "zu_filememory.h"
#include "zu_fuzzfiles.h"
#include "zu_fuzzseeds.h"
#include "zu_sys.h"

namespace {

constexpr const char* kName = "fuzz.spr";
constexpr const char* kOut = "fuzz.out";
// Raw picture bytes past which the sprite is only saved again: stepping and
// repacking pictures of many megabytes add time, not paths.
constexpr int64_t kRepackLimit = int64_t(1) << 20;

void require(bool ok, const char* what)
{
    if (ok) return;
    std::fprintf(stderr, "fuzz_aspr: %s\n", what);
    __builtin_trap();
}

zu_tanimatedsprite* loaded(const uint8_t* data, size_t size)
{
    zu_filememory_directinstall(kName, data, static_cast<int32_t>(size));
    zu_tanimatedsprite* sprite = zu_animatedsprite_load(kName);
    zu_filememory_uninstall(kName);
    return sprite;
}

void steps(zu_tanimatedsprite* s, const uint8_t* data, size_t size)
{
    static const float kTimes[] = {1.0f, 16.0f, 40.0f, 250.0f, 1000.0f, 3.0f};
    for (float t : kTimes) {
        zu_sys_forcetimer(t);
        zu_animatedsprite_manage(s);
        zu_animatedsprite_getcurrentbitmap(s);
    }
    const int32_t n = zu_animatedsprite_getnbbitmap(s);
    const int32_t pick = size > 0 ? data[size - 1] : 0;
    for (int32_t index : {0, n - 1, n, n + pick, -1, pick}) {
        zu_animatedsprite_setcurrentindex(s, index);
        zu_animatedsprite_manage(s);
        zu_animatedsprite_getcurrentbitmap(s);
    }
    zu_sys_forcetimer(0.0f);
}

int64_t rawbytes(zu_tanimatedsprite* s)
{
    int64_t total = 0;
    for (int32_t i = 0; i < zu_animatedsprite_getnbbitmap(s); ++i)
        if (zu_tbitmap* b = zu_animatedsprite_getindexedbitmap(s, i))
            total += zu_bitmap_calculatepixelsize(b->sizex, b->sizey, 32);
    return total;
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    zu_tanimatedsprite* sprite = loaded(data, size);
    if (!sprite) return 0;
    if (rawbytes(sprite) <= kRepackLimit) {
        steps(sprite, data, size);
        const int32_t packed = zu_animatedsprite_iscompressed(sprite);
        zu_animatedsprite_setcompressed(sprite, !packed);
        steps(sprite, data, size);
        zu_animatedsprite_recompress(sprite, size % 6);
        steps(sprite, data, size);
        zu_animatedsprite_setcompressed(sprite, packed);
        steps(sprite, data, size);
    }
    const std::vector<uint8_t> saved =
        zu_fuzz_written(kOut, [&](int32_t h) { zu_animatedsprite_savechunck(sprite, h); });
    zu_tanimatedsprite* back = loaded(saved.data(), saved.size());
    require(back != nullptr, "the saved sprite does not read back");
    require(std::string(back->name) == sprite->name, "name differs once saved");
    require(back->flags == sprite->flags, "flags differ once saved");
    require(back->freq == sprite->freq, "frame time differs once saved");
    require(zu_animatedsprite_getnbbitmap(back) == zu_animatedsprite_getnbbitmap(sprite),
            "frame count differs once saved");
    zu_animatedsprite_free(back);
    zu_animatedsprite_free(sprite);
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    const struct {
        int32_t frames;
        int32_t width;
        int32_t height;
        int32_t depth;
        int32_t kind;  // -1 unpacked, 0 packed as sprites pack, else recompressed
    } kinds[] = {{3, 16, 12, 16, 0}, {2, 8, 8, 8, -1}, {4, 12, 10, 32, 3}, {2, 16, 16, 16, 10}, {1, 8, 8, 24, 7}};
    for (const auto& k : kinds) {
        zu_tanimatedsprite* s = zu_animatedsprite_new();
        zu_animatedsprite_setname(s, "seed");
        zu_animatedsprite_setfreq(s, 40);
        for (int32_t i = 0; i < k.frames; ++i) {
            zu_tbitmap* b = zu_bitmap_create("frame", k.width, k.height, k.depth);
            for (int32_t p = 0; b && p < b->size; ++p) b->picture[p] = uint8_t(p * 13 + i * 57);
            if (b && zu_animatedsprite_insertbitmap(s, b, -1) < 0) zu_bitmap_free(b);
        }
        if (k.kind < 0) zu_animatedsprite_setcompressed(s, 0);
        else if (k.kind > 0) zu_animatedsprite_recompress(s, k.kind);
        seeds.push_back(zu_fuzz_written(kOut, [&](int32_t h) { zu_animatedsprite_savechunck(s, h); }));
        zu_animatedsprite_free(s);
    }
}
