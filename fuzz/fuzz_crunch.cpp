// Decoders of every compression method on arbitrary input. Layout of an
// input: method byte, unpacked size (2 bytes, little-endian; for the picture
// methods 7 to 11 a width and height), then the packed bytes.
#include <cstring>
#include <vector>

#include "zu_bitmap.h"
#include "zu_crunch.h"
#include "zu_fuzzseeds.h"

namespace {

constexpr int32_t kMethods[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

std::vector<uint8_t> sample(size_t n, int kind)
{
    std::vector<uint8_t> b(n);
    uint32_t x = 5 + static_cast<uint32_t>(kind);
    for (size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        b[i] = kind == 0 ? static_cast<uint8_t>("the packed data "[i % 16]) : kind == 1 ? static_cast<uint8_t>(i / 37) : static_cast<uint8_t>(x >> 24);
    }
    return b;
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    // Methods 7 to 9 are the bitmap module's coders (lent by the link step).
    static const bool installed = (zu_bitmap_install(), true);
    (void)installed;
    if (size < 3) return 0;
    const int32_t method = data[0];
    const int32_t n = data[1] | (data[2] << 8);
    const uint8_t* packed = data + 3;
    const auto ps = static_cast<int32_t>(size - 3);
    // An exactly-sized copy, so that any over-read is caught.
    std::vector<uint8_t> in(packed, packed + ps);
    const uint8_t* s = in.data();
    if (method >= 7 && method <= 11) {
        const int32_t w = (n & 0xFF) % 9 * 8 + (n >> 12), h = ((n >> 8) & 0xF) % 9 * 8 + 3;
        if (w < 1) return 0;
        std::vector<uint16_t> prev(static_cast<size_t>(w * h), 0x1234), out(static_cast<size_t>(w * h));
        uint16_t* d = out.data();
        switch (method) {
        case 7: zu_crunch_unpack7(&s, &d, w, h, ps); break;
        case 8: zu_crunch_unpack8(&s, &d, w, h, ps); break;
        case 9: zu_crunch_unpack9(&s, &d, w, h, ps); break;
        case 10: zu_crunch_unpack10(&s, prev.data(), &d, w, h, ps); break;
        default: zu_crunch_unpack11(&s, prev.data(), &d, w, h, ps); break;
        }
        return 0;
    }
    std::vector<uint8_t> out(static_cast<size_t>(n) + 64);
    // Methods 3, 5 and 6 run with 64 history bytes before the output.
    uint8_t* d = out.data() + 64;
    zu_crunch_unpack(&s, &d, n, method, ps, 64);
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    zu_bitmap_install();
    for (int kind = 0; kind < 3; ++kind) {
        const std::vector<uint8_t> src = sample(300, kind);
        for (int32_t m : kMethods) {
            std::vector<uint8_t> seed{static_cast<uint8_t>(m), 0, 0};
            std::vector<uint8_t> out(static_cast<size_t>(zu_crunch_getsize(600)));
            int32_t size = 0;
            if (m >= 7) {
                // Two by one blocks of a picture (width 16, height 8 + 3).
                std::vector<uint16_t> pic(16 * 11);
                for (size_t i = 0; i < pic.size(); ++i) pic[i] = static_cast<uint16_t>(src[i] << 8 | src[i + 1]);
                size = 1;
                switch (m) {
                case 7: zu_crunch_pack7(pic.data(), out.data(), 16, 11, &size); break;
                case 8: zu_crunch_pack8(pic.data(), out.data(), 16, 11, &size); break;
                case 9: zu_crunch_pack9(pic.data(), out.data(), 16, 11, &size); break;
                case 10: zu_crunch_pack10(pic.data(), nullptr, out.data(), 16, 11, &size, 1); break;
                default: zu_crunch_pack11(pic.data(), nullptr, out.data(), 16, 11, &size, 1); break;
                }
                seed[1] = 2;
                seed[2] = 1;
            } else {
                size = 300;
                zu_crunch_pack(src.data(), nullptr, out.data(), 0, &size, m);
                seed[1] = 300 & 0xFF;
                seed[2] = 300 >> 8;
            }
            seed.insert(seed.end(), out.begin(), out.begin() + size);
            seeds.push_back(seed);
        }
    }
}
