// The bitmaps a scene's lists add to its level, for the game benchmarks'
// references.
//
// A mini game's configuration names sprite sets, fonts and pictures; their
// bitmaps join the level before its install, which reads their textures from
// the texture cache. A user loading the same level through the level core for
// the same result loads them too.
//
// zu_bench_levelbitmaps: the level's bitmaps, in order, with the compression
// of each one's material (read after the scene's load).
// zu_bench_insertlevelbitmaps: into a level loaded from its file, each of
// those bitmaps it lacks, as the engine takes a bitmap whose texture the
// install reads from the texture cache: a packed 2 x 2 stand-in of its name,
// with its compression.
// zu_bench_samebitmapnames: whether two lists name the same bitmaps in the
// same order.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "zu_base.h"
#include "zu_bitmap.h"
#include "zu_material3d.h"

using ZuBenchLevelBitmaps = std::vector<std::pair<std::string, int32_t>>;

inline ZuBenchLevelBitmaps zu_bench_levelbitmaps(zu_tbase* level)
{
    ZuBenchLevelBitmaps bitmaps;
    for (int32_t i = 0, n = level ? zu_base_getnbbitmap(level) : 0; i < n; ++i) {
        zu_tbitmap* bitmap = zu_base_getindexedbitmap(level, i);
        zu_tmaterial3d* material = zu_base_getindexedbitmapmaterial3d(level, i);
        if (bitmap) bitmaps.emplace_back(zu_bitmap_getname(bitmap), material ? zu_material3d_getcompression(material) : 0);
    }
    return bitmaps;
}

inline void zu_bench_insertlevelbitmaps(zu_tbase* level, const ZuBenchLevelBitmaps& bitmaps)
{
    for (const auto& [name, compression] : bitmaps) {
        if (zu_base_getnamedbitmap(level, name.c_str())) continue;
        zu_tbitmap* bitmap = zu_bitmap_create(name.c_str(), 2, 2, 16);
        if (!bitmap) continue;
        zu_bitmap_crunch(bitmap, 1);
        zu_base_insertbitmap(level, bitmap);
        if (zu_tmaterial3d* material = zu_base_getnamedbitmapmaterial3d(level, name.c_str()))
            zu_material3d_setcompression(material, compression);
    }
}

inline bool zu_bench_samebitmapnames(const ZuBenchLevelBitmaps& a, const ZuBenchLevelBitmaps& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].first != b[i].first) return false;
    return true;
}
