// A loaded bitmap put to use, not only read: the input's first byte picks the
// file's extension (the engine's own chunk format or a foreign one, loaded by
// extension) and the ways it is used; the rest is the file. What loads is
// blitted onto bitmaps of every depth in every draw mode (plain, block, zoom,
// rotozoom), converted to every depth, resized both ways, flipped and turned,
// and packed and unpacked again.
#include <utility>
#include <vector>

#include "zu_bitmap.h"
#include "zu_filememory.h"
#include "zu_fuzzseeds.h"

namespace {

constexpr const char* kNames[] = {"fuzz.bpk", "fuzz.tga", "fuzz.gif", "fuzz.bmp", "fuzz.pcx", "fuzz.bpq", "fuzz.dds",
                                  "fuzz.iff"};
constexpr int32_t kDepths[] = {8, 12, 15, 16, 24, 32};
// Pictures above this many pixels are only loaded: using them would take
// the fuzzer's time, not find more.
constexpr int64_t kPixelLimit = 1 << 16;

void use(zu_tbitmap* b, uint8_t how)
{
    for (int32_t depth : kDepths) {
        zu_tbitmap* dst = zu_bitmap_create("dst", 23, 17, depth);
        for (int32_t mode = 0; mode < 12; ++mode) {
            zu_bitmap_drawbitmap(dst, mode - 4, 3 - mode, b, mode, 200, 255, 128, 60);
            zu_bitmap_drawbitmapblock(dst, 2, 2, b->sizex / 3, b->sizey / 2, b->sizex, 9, b, mode, 255, 255, 255, 255);
            zu_bitmap_drawbitmapzoom(dst, -3, 1, 30, 11, 1, 0, b->sizex - 1, b->sizey, b, mode, 255, 90, 255, 255);
            zu_bitmap_drawbitmaprotozoom(dst, 11, 8, 19, 13, 0, 0, b->sizex, b->sizey, how * 97, b, mode, 255, 255,
                                         255, 255);
        }
        zu_bitmap_drawbitmap(b, 1, 1, dst, how % 12, 255, 255, 255, 255);
        zu_bitmap_free(dst);
    }
    for (int32_t depth : kDepths) {
        zu_tbitmap* c = zu_bitmap_copy(b);
        zu_bitmap_convert(c, depth);
        zu_bitmap_changesize(c, c->sizex / 2 + 1, c->sizey + 3);
        zu_bitmap_fastchangesize(c, c->sizex + 5, c->sizey / 3 + 1);
        zu_bitmap_setsize(c, c->sizex - 1 > 0 ? c->sizex - 1 : 1, c->sizey + 2);
        if (how & 1) zu_bitmap_hflip(c);
        if (how & 2) zu_bitmap_vflip(c);
        if (how & 4) zu_bitmap_rotateleft(c);
        if (how & 8) zu_bitmap_rotateright(c);
        zu_bitmap_crunch(c, 1 + (how >> 4) % 11);
        zu_bitmap_crunch(c, 0);
        int32_t a = 0, r = 0, g = 0, bl = 0;
        zu_bitmap_getpixel(c, c->sizex - 1, c->sizey - 1, &a, &r, &g, &bl);
        zu_bitmap_free(c);
    }
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20)) return 0;
    const char* name = kNames[data[0] % (sizeof kNames / sizeof kNames[0])];
    zu_filememory_directinstall(name, data + 1, static_cast<int32_t>(size - 1));
    zu_tbitmap* b = zu_bitmap_loadall(name);
    zu_filememory_uninstall(name);
    if (b) {
        zu_bitmap_crunch(b, 0);
        if (b->picture && int64_t(b->sizex) * b->sizey <= kPixelLimit) use(b, data[0]);
        zu_bitmap_free(b);
    }
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    // Small pictures of every depth in the chunk format, and as a TGA and a
    // GIF, from the engine's own writers.
    for (int32_t depth : kDepths) {
        zu_tbitmap* b = zu_bitmap_create("seed", 9, 7, depth);
        for (int32_t y = 0; y < 7; y++)
            for (int32_t x = 0; x < 9; x++)
                zu_bitmap_drawpixel(b, x, y, 40 * y, 29 * x, 37 * y, (x * y * 9) & 255, 0, 255, 255, 255, 255);
        for (const auto& [selector, name] : {std::pair{0, "seed.bpk"}, std::pair{1, "seed.tga"}, std::pair{2, "seed.gif"}}) {
            if (selector == 2 && depth != 8) continue;
            zu_filememory_directcreate(name);
            zu_bitmap_saveall(b, name);
            void* p = nullptr;
            int32_t n = 0;
            zu_filememory_getbuffer(name, &p, &n);
            std::vector<uint8_t> seed = {uint8_t(selector + 8 * depth)};
            if (p) seed.insert(seed.end(), static_cast<uint8_t*>(p), static_cast<uint8_t*>(p) + n);
            if (seed.size() > 1) seeds.push_back(seed);
            zu_filememory_uninstall(name);
        }
        zu_bitmap_free(b);
    }
}
