// The WAV reader on arbitrary files.
#include <string>
#include <vector>

#include "host/host_wav.h"
#include "zu_fuzzseeds.h"

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    host::WavData wav;
    std::string error;
    if (host::wavDecode(data, size, &wav, &error)) {
        volatile int32_t sum = 0;
        for (int16_t s : wav.samples) sum = sum + s;
    }
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    const int16_t pcm[] = {0, 1000, -1000, 32767, -32768, 5, 6, 7};
    seeds.push_back(host::wavEncode(32000, 2, pcm, 4));
    seeds.push_back(host::wavEncode(22050, 1, pcm, 8));
}
