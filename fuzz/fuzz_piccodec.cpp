// The picture codecs on arbitrary input. Layout of an input: a selector
// byte, the width and height (one byte each, 1 to 64 pixels), then the data.
//   selectors 0-4   zutc decoder of that block kind
//   5, 6            DCT decoder without and with alpha
//   7, 8            VQ decoder into a 24-bit and a 32-bit bitmap
//   9               the DCT block transforms on 64 integers of the data
//   10-15           encoders (zutc kinds -2, -1, 0 and 2, DCT, VQ of block
//                   size 1, 2 or 4 from the second size byte's low bits) on
//                   a picture of the data in one of the six depths, whose
//                   stream is then decoded again
// Every stream is handed over in a buffer of exactly its length, so any read
// past it is caught.
#include <cstring>
#include <vector>

#include "zu_bitmap.h"
#include "zu_fuzzseeds.h"

namespace {

constexpr int32_t kDepths[] = {8, 12, 15, 16, 24, 32};

void decode(uint8_t selector, zu_tbitmap* b, const std::vector<uint8_t>& s)
{
    const int64_t n = static_cast<int64_t>(s.size());
    if (selector <= 4) zu_bitmap_convertfromzutc(b, s.data(), selector, n);
    else if (selector <= 6) zu_bitmap_convertfromdct(b, s.data(), selector - 5, n);
    else if (selector <= 8) {
        zu_bitmap_convert(b, selector == 7 ? 24 : 32);
        zu_bitmap_convertfromvq(b, s.data(), n);
    }
    int32_t a = 0, r = 0, g = 0, bl = 0;
    zu_bitmap_getpixel(b, b->sizex - 1, b->sizey - 1, &a, &r, &g, &bl);
}

void encode(uint8_t selector, uint8_t extra, zu_tbitmap* b)
{
    std::vector<uint8_t> s;
    uint8_t back = 0;
    int32_t used = 0;
    switch (selector) {
    case 10:
    case 11:
    case 12: {
        const int32_t kind = selector == 10 ? -2 : selector == 11 ? -1 : (extra & 1 ? 2 : 0);
        s.resize(static_cast<size_t>(zu_bitmap_getzutcsize(b, kind)));
        used = zu_bitmap_converttozutc(b, s.data(), kind);
        back = static_cast<uint8_t>(used);
        break;
    }
    case 13:
        s.resize(static_cast<size_t>(zu_bitmap_getdctsize(b)));
        back = static_cast<uint8_t>(5 + zu_bitmap_converttodct(b, s.data()));
        break;
    default: {
        const int32_t n = (extra & 3) == 0 ? 1 : (extra & 3) == 1 ? 2 : 4;
        s.resize(static_cast<size_t>(zu_bitmap_getvqsize(b, n)));
        used = zu_bitmap_converttovq(b, n, s.data());
        if (n != 2 || used < 0) return;
        back = static_cast<uint8_t>(7 + used);
        break;
    }
    }
    zu_tbitmap* out = zu_bitmap_create("back", b->sizex, b->sizey, 16);
    decode(back, out, s);
    zu_bitmap_free(out);
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    static const bool installed = (zu_bitmap_install(), true);
    (void)installed;
    if (size < 3) return 0;
    const uint8_t selector = data[0] % 16;
    const int32_t w = data[1] % 64 + 1, h = data[2] % 64 + 1;
    const uint8_t* p = data + 3;
    const size_t n = size - 3;
    if (selector <= 8) {
        zu_tbitmap* b = zu_bitmap_create("fuzz", w, h, 24);
        decode(selector, b, std::vector<uint8_t>(p, p + n));
        zu_bitmap_free(b);
    } else if (selector == 9) {
        for (int32_t i = 0; i < 64; i++) {
            int32_t v = 0;
            if (n >= size_t(4 * i + 4)) std::memcpy(&v, p + 4 * i, 4);
            zu_bitmap_writedctblock(i % 8, i / 8, v);
        }
        zu_bitmap_blockconvertfromdct();
        zu_bitmap_blockconverttodct();
    } else if (n > 0) {
        // A picture of the data: the depth from the first data byte.
        zu_tbitmap* b = zu_bitmap_create("fuzz", w, h, kDepths[p[0] % 6]);
        const size_t copy = n - 1 < size_t(b->size) ? n - 1 : size_t(b->size);
        std::memcpy(b->picture, p + 1, copy);
        encode(selector == 14 || selector == 15 ? 14 : selector, data[2] >> 6, b);
        zu_bitmap_free(b);
    }
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    zu_bitmap_install();
    // The encoders' streams of a small picture, for each decoder.
    zu_tbitmap* b = zu_bitmap_create("seed", 13, 9, 32);
    for (int32_t y = 0; y < 9; y++)
        for (int32_t x = 0; x < 13; x++) zu_bitmap_drawpixel(b, x, y, x * 19, y * 27, 200 - x * 9, 77, 0, 255, 255, 255, 255);
    auto seed = [&](uint8_t selector, const std::vector<uint8_t>& s) {
        std::vector<uint8_t> in{selector, 12, 8};
        in.insert(in.end(), s.begin(), s.end());
        seeds.push_back(in);
    };
    for (int32_t kind = 0; kind <= 4; kind++) {
        std::vector<uint8_t> s(static_cast<size_t>(zu_bitmap_getzutcsize(b, kind)));
        zu_bitmap_converttozutc(b, s.data(), kind);
        seed(static_cast<uint8_t>(kind), s);
    }
    std::vector<uint8_t> dct(static_cast<size_t>(zu_bitmap_getdctsize(b)));
    seed(static_cast<uint8_t>(5 + zu_bitmap_converttodct(b, dct.data())), dct);
    std::vector<uint8_t> vq(static_cast<size_t>(zu_bitmap_getvqsize(b, 2)));
    seed(static_cast<uint8_t>(7 + zu_bitmap_converttovq(b, 2, vq.data())), vq);
    seed(9, std::vector<uint8_t>(256, 0x81));
    for (uint8_t selector = 10; selector <= 14; selector++) {
        std::vector<uint8_t> pixels{static_cast<uint8_t>(selector % 6)};
        for (int32_t i = 0; i < 8 * 6 * 4; i++) pixels.push_back(static_cast<uint8_t>(i * 37 / 5));
        std::vector<uint8_t> in{selector, 7, static_cast<uint8_t>(5 | (selector << 6))};
        in.insert(in.end(), pixels.begin(), pixels.end());
        seeds.push_back(in);
    }
    zu_bitmap_free(b);
}
