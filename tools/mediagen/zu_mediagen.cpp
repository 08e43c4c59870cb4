// The sound module's sample files (zu_mediagen.h).
#include "zu_mediagen.h"

#include <cstring>

#include "adpcm_encoder.h"
#include "zu_filememory.h"
#include "zu_sound.h"

namespace {

// A triangle of the period (samples) at half of full scale, with a smaller
// one of a prime period over it; the right channel runs a third of a period
// ahead. Integer arithmetic only: the same samples on every build.
int16_t tone(int32_t index, int32_t period, int32_t channel)
{
    const int32_t i = index + channel * (period / 3);
    const int32_t phase = i % period, half = period / 2;
    const int32_t main = (phase < half ? phase : period - phase) * 32000 / (half > 0 ? half : 1) - 16000;
    const int32_t small = ((i * 7) % 13 - 6) * 300;
    return int16_t(main + small);
}

void fill(zu_tsound* sound, int32_t period)
{
    auto* data = static_cast<int16_t*>(zu_sound_getbuffer(sound));
    const int32_t n = zu_sound_getnbsample(sound), channels = zu_sound_getstereo(sound) ? 2 : 1;
    for (int32_t i = 0; i < n; ++i)
        for (int32_t c = 0; c < channels; ++c) data[i * channels + c] = tone(i, period, c);
}

std::string memorybytes(const char* name)
{
    void* data = nullptr;
    int32_t size = 0;
    zu_filememory_getbuffer(name, &data, &size);
    if (!data || size <= 0) return {};
    return std::string(static_cast<const char*>(data), size_t(size));
}

// The file read back as a sound matches the description (and, at level 0,
// the sound's bytes).
bool readsback(const zu_mediagenfile& file, zu_tsound* made)
{
    zu_filememory_directinstall(file.name.c_str(), file.bytes.data(), int32_t(file.bytes.size()));
    zu_tsound* back = zu_sound_loadall(file.name.c_str());
    bool good = back && zu_sound_getcrunch(back) == file.level && zu_sound_getfreq(back) == file.frequency &&
                zu_sound_getstereo(back) == file.stereo && zu_sound_getnbsample(back) == file.samples &&
                zu_sound_getsize(back) == zu_mediagen_size(file) &&
                zu_sound_getcrunchsize(back) == zu_sound_getcrunchsize(made);
    if (good && file.level == 0)
        good = std::memcmp(zu_sound_getbuffer(back), zu_sound_getbuffer(made), size_t(zu_sound_getsize(made))) == 0;
    if (back) zu_sound_free(back);
    zu_filememory_uninstall(file.name.c_str());
    return good;
}

// Writes the sound through the writer of the file's kind into a memory file
// and checks it reads back; the sound is freed.
zu_mediagenfile write(zu_tsound* sound, const char* name, int32_t level, bool image)
{
    zu_mediagenfile file{name, {}, level, 0, 0, 0, image};
    if (!sound) return file;
    file.frequency = zu_sound_getfreq(sound);
    file.stereo = zu_sound_getstereo(sound);
    file.samples = zu_sound_getnbsample(sound);
    const bool wav = file.name.size() > 4 && file.name.compare(file.name.size() - 4, 4, ".wav") == 0;
    zu_filememory_directcreate(name);
    if (wav) zu_sound_savewav(sound, name);
    else zu_sound_save(sound, name);
    file.bytes = memorybytes(name);
    zu_filememory_uninstall(name);
    if (file.bytes.empty() || !readsback(file, sound)) file.bytes.clear();
    zu_sound_free(sound);
    return file;
}

zu_tsound* pcm(const char* name, int32_t frequency, int32_t stereo, int32_t samples, int32_t period, int32_t level)
{
    zu_tsound* sound = zu_sound_create(name, frequency, stereo, samples);
    if (!sound) return nullptr;
    fill(sound, period);
    if (level != 0) zu_sound_crunch(sound, level);
    return sound;
}

// A level-0 mono sound holding the DSP-ADPCM image of the tone.
zu_tsound* image(const char* name, int32_t frequency, int32_t samples, int32_t period, bool loop, int32_t loopstart)
{
    std::vector<int16_t> source(static_cast<size_t>(samples));
    for (int32_t i = 0; i < samples; ++i) source[size_t(i)] = tone(i, period, 0);
    const std::vector<uint8_t> bytes =
        adpcmEncode(source.data(), source.size(), uint32_t(frequency), loop, uint32_t(loopstart));
    if (bytes.empty() || bytes.size() % 2 != 0) return nullptr;
    zu_tsound* sound = zu_sound_create(name, frequency, 0, int32_t(bytes.size() / 2));
    if (sound) std::memcpy(zu_sound_getbuffer(sound), bytes.data(), bytes.size());
    return sound;
}

}  // namespace

std::vector<zu_mediagenfile> zu_mediagen_files()
{
    std::vector<zu_mediagenfile> files;
    // Every level, mono and stereo, odd sample counts.
    static const char* const mono[6] = {"level0mono.snd", "level1mono.snd", "level2mono.snd",
                                        "level3mono.snd", "level4mono.snd", "level5mono.snd"};
    static const char* const stereo[6] = {"level0stereo.snd", "level1stereo.snd", "level2stereo.snd",
                                          "level3stereo.snd", "level4stereo.snd", "level5stereo.snd"};
    for (int32_t level = 0; level <= 5; ++level) {
        files.push_back(write(pcm(mono[level], 22050, 0, 1001, 50, level), mono[level], level, false));
        files.push_back(write(pcm(stereo[level], 32000, 1, 777, 64, level), stereo[level], level, false));
    }
    // 16-bit WAV.
    files.push_back(write(pcm("mono.wav", 22050, 0, 1001, 50, 0), "mono.wav", 0, false));
    files.push_back(write(pcm("stereo.wav", 44100, 1, 777, 100, 0), "stereo.wav", 0, false));
    // Playable images: one shot and looped.
    files.push_back(write(image("imageshot.snd", 32000, 3001, 73, false, 0), "imageshot.snd", 0, true));
    files.push_back(write(image("imageloop.snd", 22050, 2205, 49, true, 441), "imageloop.snd", 0, true));
    // Over 4,096 bytes, for the background loads.
    files.push_back(write(pcm("big.snd", 16000, 0, 5003, 40, 0), "big.snd", 0, false));
    return files;
}
