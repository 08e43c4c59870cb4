// SOUN files on arbitrary bytes: read, unpacked to level 0 and packed back to
// the level read, saved; what was saved must read back as the same sound.
// Seeds: the sample sound files (tools/mediagen).
#include <cstdio>
#include <string>
#include <vector>

#include "zu_filememory.h"
#include "zu_fuzzfiles.h"
#include "zu_fuzzseeds.h"
#include "zu_mediagen.h"
#include "zu_sound.h"

namespace {

constexpr const char* kName = "fuzz.snd";
constexpr const char* kOut = "fuzz.out";

void require(bool ok, const char* what)
{
    if (ok) return;
    std::fprintf(stderr, "fuzz_soun: %s\n", what);
    __builtin_trap();
}

zu_tsound* loaded(const uint8_t* data, size_t size)
{
    zu_filememory_directinstall(kName, data, static_cast<int32_t>(size));
    zu_tsound* sound = zu_sound_load(kName);
    zu_filememory_uninstall(kName);
    return sound;
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    zu_tsound* sound = loaded(data, size);
    if (!sound) return 0;
    const int32_t level = zu_sound_getcrunch(sound);
    zu_sound_crunch(sound, 0);
    zu_sound_crunch(sound, level);
    int32_t whole = 0;
    const std::vector<uint8_t> saved =
        zu_fuzz_written(kOut, [&](int32_t h) { whole = zu_sound_savechunck(sound, h); });
    // A save the memory file could not hold answers 0 (with its console
    // line); any other answer is the whole chunk, which must read back.
    if (whole == 0) {
        zu_sound_free(sound);
        return 0;
    }
    require(size_t(whole) == saved.size(), "the save answered a size the file does not hold");
    zu_tsound* back = loaded(saved.data(), saved.size());
    require(back != nullptr, "the saved sound does not read back");
    require(zu_sound_getcrunch(back) == zu_sound_getcrunch(sound), "crunch differs once saved");
    require(zu_sound_getfreq(back) == zu_sound_getfreq(sound), "freq differs once saved");
    require(zu_sound_getstereo(back) == zu_sound_getstereo(sound), "stereo differs once saved");
    require(zu_sound_getsize(back) == zu_sound_getsize(sound), "size differs once saved");
    require(zu_sound_getcrunchsize(back) == zu_sound_getcrunchsize(sound), "crunchsize differs once saved");
    zu_sound_free(back);
    zu_sound_free(sound);
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    for (const zu_mediagenfile& file : zu_mediagen_files()) {
        const size_t n = file.name.size();
        if (n > 4 && file.name.compare(n - 4, 4, ".snd") == 0 && !file.bytes.empty())
            seeds.emplace_back(file.bytes.begin(), file.bytes.end());
    }
}
