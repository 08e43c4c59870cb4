// zu_makesamples: authors the sample data that tests and the program use.
//
//   zu_makesamples OUTDIR
//
// Writes into OUTDIR:
//   wii/savebanner.raw        the save banner picture, 192 x 64
//   wii/saveicon0..7.raw      the 8 frames of the save icon, 48 x 48
//   sounds/sine440.wav        0.5 s of a 440 Hz sine at 32,000 Hz, half scale
//   sounds/tone16k.wav        0.5 s of a 1 kHz sine at 16,000 Hz
//   sounds/sweep.wav          0.25 s of a rising sweep at 22,050 Hz
// Pictures are in the console's banner texture layout: 16-bit big-endian
// pixels (bit 15 set: opaque, 5 bits each of red, green and blue) in 4 x 4
// tiles, tiles row after row. Each file is written beside its place and
// renamed into it. Exit code 0 on success, 2 for a command line it refuses
// (zu_toolargs.h), 1 when a file could not be written.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/host_wav.h"
#include "zu_toolargs.h"

namespace fs = std::filesystem;

namespace {

bool writeFile(const fs::path& p, const std::vector<uint8_t>& bytes)
{
    std::error_code ec;
    fs::create_directories(p.parent_path(), ec);
    const fs::path temp = p.string() + ".tmp";
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) return false;
    fs::rename(temp, p, ec);
    return !ec;
}

// An opaque picture in 4 x 4 tiles of 16-bit big-endian pixels.
template <typename Colour>
std::vector<uint8_t> picture(int width, int height, Colour colour)
{
    std::vector<uint8_t> out;
    out.reserve(size_t(width) * height * 2);
    for (int ty = 0; ty < height; ty += 4)
        for (int tx = 0; tx < width; tx += 4)
            for (int y = ty; y < ty + 4; ++y)
                for (int x = tx; x < tx + 4; ++x) {
                    int r, g, b;
                    colour(x, y, &r, &g, &b);
                    const uint16_t v = uint16_t(0x8000 | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
                    out.push_back(uint8_t(v >> 8));
                    out.push_back(uint8_t(v));
                }
    return out;
}

std::vector<uint8_t> tone(uint32_t rate, size_t count, double amplitude, double (*frequency)(double t))
{
    std::vector<int16_t> pcm(count);
    double phase = 0.0;
    const double pi = 3.14159265358979323846;
    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / rate;
        pcm[i] = static_cast<int16_t>(std::lround(amplitude * std::sin(phase)));
        phase += 2.0 * pi * frequency(t) / rate;
    }
    return host::wavEncode(rate, 1, pcm.data(), pcm.size());
}

}  // namespace

int main(int argc, char** argv)
{
    const zu_tool::ToolUsage usage = {
        "zu_makesamples", "OUTDIR",
        "Writes the sample save banner and icons (wii/) and the sample sounds (sounds/) into OUTDIR.", 1};
    const fs::path dir = zu_tool::toolarguments(argc, argv, usage).arguments[0];
    bool ok = writeFile(dir / "wii" / "savebanner.raw", picture(192, 64, [](int x, int y, int* r, int* g, int* b) {
        // A sky fading into a green floor, with a light band across.
        *r = 40 + y;
        *g = y < 40 ? 80 + y * 2 : 160;
        *b = y < 40 ? 200 : 60;
        if (std::abs(y - 2 * (x % 32)) < 3) *r = *g = *b = 240;
    }));
    for (int i = 0; i < 8 && ok; ++i) {
        // A dot that goes round the icon, one eighth of a turn per frame.
        const double a = i * 3.14159265358979323846 / 4.0;
        const int cx = 24 + int(std::lround(14 * std::cos(a))), cy = 24 + int(std::lround(14 * std::sin(a)));
        ok = writeFile(dir / "wii" / ("saveicon" + std::to_string(i) + ".raw"),
                       picture(48, 48, [&](int x, int y, int* r, int* g, int* b) {
                           const bool dot = (x - cx) * (x - cx) + (y - cy) * (y - cy) < 36;
                           *r = dot ? 250 : 30;
                           *g = dot ? 200 : 30 + x * 3;
                           *b = dot ? 40 : 90 + y * 2;
                       }));
    }
    ok = ok && writeFile(dir / "sounds" / "sine440.wav", tone(32000, 16000, 16384.0, [](double) { return 440.0; }));
    ok = ok && writeFile(dir / "sounds" / "tone16k.wav", tone(16000, 8000, 12000.0, [](double) { return 1000.0; }));
    ok = ok && writeFile(dir / "sounds" / "sweep.wav",
                         tone(22050, 5512, 12000.0, [](double t) { return 200.0 + 8000.0 * t; }));
    if (!ok) {
        std::fprintf(stderr, "zu_makesamples: cannot write into %s\n", dir.string().c_str());
        return 1;
    }
    return 0;
}
