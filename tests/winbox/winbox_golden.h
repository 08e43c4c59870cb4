// Golden frames of the toolkit's tests: the screen's FNV-1a hash, and a PNG
// of it under the build folder ("golden/winbox_<name>.png") for a reader.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/host_video.h"
#include "zu_testfixture.h"

inline uint64_t zu_test_fnv(const std::vector<uint8_t>& bytes)
{
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
    return h;
}

// Writes the RGB565 frame as a PNG and returns its hash.
inline uint64_t zu_test_golden(const std::vector<uint8_t>& frame, int32_t w, int32_t h, const std::string& name)
{
    std::vector<uint8_t> rgb(size_t(w) * h * 3);
    for (size_t i = 0; i < size_t(w) * h && 2 * i + 1 < frame.size(); i++) {
        const uint16_t v = uint16_t(frame[2 * i] | (frame[2 * i + 1] << 8));
        rgb[3 * i] = uint8_t((v >> 8) & 0xF8);
        rgb[3 * i + 1] = uint8_t((v >> 3) & 0xFC);
        rgb[3 * i + 2] = uint8_t((v << 3) & 0xF8);
    }
    const std::filesystem::path dir = zu_test_picturedir();
    const std::vector<uint8_t> png = host::encodePng(w, h, rgb.data());
    std::ofstream(dir / ("winbox_" + name + ".png"), std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    return zu_test_fnv(frame);
}

inline std::string zu_test_hex(uint64_t v)
{
    char hex[32];
    std::snprintf(hex, sizeof hex, "0x%016llxull", static_cast<unsigned long long>(v));
    return hex;
}
