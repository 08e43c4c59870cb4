// WAV files on arbitrary bytes: the host's reader, and the sound module's
// readers over memory files (the description, the whole sound, and music
// opened and streamed).
// Seeds: the sample WAV files (tools/mediagen) and two host-written ones.
#include <string>
#include <vector>

#include "host/host_wav.h"
#include "zu_filememory.h"
#include "zu_fuzzseeds.h"
#include "zu_mediagen.h"
#include "zu_mem.h"
#include "zu_sound.h"

namespace {

constexpr const char* kName = "fuzz.wav";

// The volatile sum makes the compiler keep the loop, so every decoded sample really is read.
void hostreader(const uint8_t* data, size_t size)
{
    host::WavData wav;
    std::string error;
    if (host::wavDecode(data, size, &wav, &error)) {
        volatile int32_t sum = 0;
        for (int16_t s : wav.samples) sum = sum + s;
    }
}

// Opens the sound by name, so kName must be installed before the call and stay so until it
// returns.
void modulereaders()
{
    zu_twavinfo* info = zu_sound_loadwavinfo(kName);
    // The caller owns the returned description and frees it; a null result means there is nothing
    // to free.
    if (info) zu_mem_deallocdebug(info, "fuzz_wav", __LINE__);
    zu_tsound* sound = zu_sound_loadwav(kName);
    if (sound) {
        volatile int32_t sum = 0;
        const auto* bytes = static_cast<const uint8_t*>(zu_sound_getbuffer(sound));
        for (int32_t i = 0; i < zu_sound_getcrunchsize(sound); ++i) sum = sum + bytes[i];
        zu_sound_free(sound);
    }
    zu_sound_init();
    zu_sound_initmusic(kName, 200, 0);
    // i == 7 holds only in the last of the eight updates, so the final argument is 0 seven times
    // and then 1.
    for (int i = 0; i < 8; ++i) zu_sound_updatemusic(200, i == 7);
    zu_sound_resetmusic();
    zu_sound_reset();
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    hostreader(data, size);
    zu_filememory_directinstall(kName, data, static_cast<int32_t>(size));
    modulereaders();
    zu_filememory_uninstall(kName);
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    // Eight values make four stereo frames (4 x 2) or eight mono ones, and include both 16-bit
    // extremes.
    const int16_t pcm[] = {0, 1000, -1000, 32767, -32768, 5, 6, 7};
    seeds.push_back(host::wavEncode(32000, 2, pcm, 4));
    seeds.push_back(host::wavEncode(22050, 1, pcm, 8));
    for (const zu_mediagenfile& file : zu_mediagen_files()) {
        // The n > 4 test keeps n - 4 from wrapping on short names and skips a bare ".wav"; "a.wav"
        // has n = 5 and compares from position 1.
        const size_t n = file.name.size();
        if (n > 4 && file.name.compare(n - 4, 4, ".wav") == 0 && !file.bytes.empty())
            seeds.emplace_back(file.bytes.begin(), file.bytes.end());
    }
}
