// adpcmenc: encodes a sound into a DSP-ADPCM sample image.
//
//   adpcmenc [--loop=SAMPLE] [--raw=RATE] INPUT OUTPUT
//
// INPUT is a PCM WAV file (8 or 16 bits, mono or stereo: stereo is mixed
// down to mono), or with --raw=RATE headerless 16-bit little-endian mono PCM
// at RATE Hz. With --loop the sample loops from SAMPLE to its end. The output
// is the 96-byte big-endian header followed by the ADPCM data. Exit code 0 on
// success, 2 for a command line it refuses (zu_toolargs.h), 1 with a message
// on the error output when the input cannot be read or encoded. A WAV file
// cut short inside its samples is encoded as far as it goes, with a warning
// that says how many samples were read.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "adpcm_encoder.h"
#include "host/host_wav.h"
#include "zu_toolargs.h"

namespace {

const zu_tool::ToolUsage kUsage = {
    "adpcmenc", "INPUT OUTPUT",
    "Encodes a PCM WAV file (8 or 16 bits, mono or stereo, mixed down to mono) into a DSP-ADPCM sample image.", 2,
    {{"--loop", "SAMPLE", "the sample loops from SAMPLE to its end"},
     {"--raw", "RATE", "the input is headerless 16-bit little-endian mono PCM at RATE Hz"}}};

int usage(const char* why)
{
    std::fprintf(stderr, "adpcmenc: %s\n", why);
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
    const zu_tool::ToolArguments args = zu_tool::toolarguments(argc, argv, kUsage);
    const std::vector<std::string>& files = args.arguments;
    uint32_t loopStart = 0, rate = 0;
    const std::string* loopText = args.option("--loop");
    const std::string* rateText = args.option("--raw");
    const bool loop = loopText != nullptr, raw = rateText != nullptr;
    if (loop && !number(*loopText, &loopStart)) zu_tool::toolrefuse(kUsage, "bad loop start " + *loopText);
    if (raw && (!number(*rateText, &rate) || rate < 1 || rate > host::kWavMaxRate))
        zu_tool::toolrefuse(kUsage, "bad rate " + *rateText);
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
        if (wav.declaredFrames > frames)
            std::fprintf(stderr, "adpcmenc: %s: warning: the file is cut short: %zu of %llu samples read\n",
                         files[0].c_str(), frames, static_cast<unsigned long long>(wav.declaredFrames));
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
