// adpcmenc: encodes a sound into a DSP-ADPCM sample image.
//
//   adpcmenc [--loop=SAMPLE] [--raw=RATE] INPUT OUTPUT
//
// INPUT is a PCM WAV file (8 or 16 bits, mono or stereo: stereo is mixed
// down to mono), or with --raw=RATE headerless 16-bit little-endian mono PCM
// at RATE Hz. With --loop the sample loops from SAMPLE to its end. The output
// is the 96-byte big-endian header followed by the ADPCM data. Exit code 0 on
// success, 1 with a message on the error output otherwise.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "adpcm_encoder.h"
#include "host/host_wav.h"

namespace {

int usage(const char* why)
{
    std::fprintf(stderr, "adpcmenc: %s\nusage: adpcmenc [--loop=SAMPLE] [--raw=RATE] INPUT OUTPUT\n", why);
    return 1;
}

bool number(const std::string& text, uint32_t* out)
{
    if (text.empty() || text.size() > 9) return false;
    uint32_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + uint32_t(c - '0');
    }
    *out = v;
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    bool loop = false, raw = false;
    uint32_t loopStart = 0, rate = 0;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--loop=", 0) == 0) {
            if (!number(a.substr(7), &loopStart)) return usage("bad loop start");
            loop = true;
        } else if (a.rfind("--raw=", 0) == 0) {
            if (!number(a.substr(6), &rate) || rate < 1 || rate > host::kWavMaxRate) return usage("bad rate");
            raw = true;
        } else {
            files.push_back(a);
        }
    }
    if (files.size() != 2) return usage("an input and an output file are needed");
    std::ifstream in(files[0], std::ios::binary);
    if (!in) return usage("cannot read the input");
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> pcm;
    if (raw) {
        pcm.resize(bytes.size() / 2);
        for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    } else {
        host::WavData wav;
        std::string error;
        if (!host::wavDecode(bytes.data(), bytes.size(), &wav, &error)) return usage(error.c_str());
        rate = wav.rate;
        const size_t frames = wav.samples.size() / wav.channels;
        pcm.resize(frames);
        for (size_t i = 0; i < frames; ++i) {
            int32_t sum = 0;
            for (uint16_t c = 0; c < wav.channels; ++c) sum += wav.samples[i * wav.channels + c];
            pcm[i] = static_cast<int16_t>(sum / wav.channels);
        }
    }
    const std::vector<uint8_t> image = adpcmEncode(pcm.data(), pcm.size(), rate, loop, loopStart);
    if (image.empty()) return usage("nothing to encode (no samples, too many, or a loop start past the end)");
    // Written beside the output and renamed into place.
    const std::string temp = files[1] + ".tmp";
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    out.close();
    std::error_code ec;
    if (!out || (std::filesystem::rename(temp, files[1], ec), ec)) {
        std::filesystem::remove(temp, ec);
        return usage("cannot write the output");
    }
    return 0;
}
