// Authors the sound module's sample files through the module's own writers
// (zu_mediagen.h):
//   level0mono.snd .. level5mono.snd      1,001 samples at 22,050 Hz, one per
//                                         codec level
//   level0stereo.snd .. level5stereo.snd  777 stereo samples at 32,000 Hz
//   mono.wav, stereo.wav                  16-bit WAV, 1,001 mono samples at
//                                         22,050 Hz and 777 stereo at 44,100
//   imageshot.snd, imageloop.snd          playable sounds holding a DSP-ADPCM
//                                         sample image (the second looped)
//   big.snd                               10,006 bytes of samples, for the
//                                         background loads
//
//   zu_mediagen OUTPUT_FOLDER
//
// Each file is made in a memory file and read back as a check, then written
// into OUTPUT_FOLDER (made when missing) by replacement. The samples come
// from integer arithmetic, so the files are the same bytes on every build.
// Exit code 1 when a file could not be made or written.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "zu_mediagen.h"
#include "zu_modules.h"
#include "zu_toolargs.h"
#include "zu_toolkit.h"

int main(int argc, char** argv)
{
    const zu_tool::ToolUsage usage = {
        "zu_mediagen", "OUTPUT_FOLDER",
        "Writes the sound module's sample files into OUTPUT_FOLDER: SOUN files at every codec level\n"
        "(level<N>mono.snd, level<N>stereo.snd), 16-bit WAV files (mono.wav, stereo.wav), playable\n"
        "DSP-ADPCM sounds (imageshot.snd, imageloop.snd) and a sound over 4,096 bytes (big.snd).",
        1,
        {}};
    const zu_tool::ToolArguments args = zu_tool::toolarguments(argc, argv, usage);
    const std::filesystem::path folder = args.arguments[0];
    if (folder.empty()) zu_tool::toolrefuse(usage, "the output folder is empty");

    zu_tool::starthost();
    zu_modules_reset();
    zu_modules_link();
    const std::vector<zu_mediagenfile> files = zu_mediagen_files();
    zu_modules_reset();

    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    bool good = true;
    for (const zu_mediagenfile& file : files) {
        if (file.bytes.empty()) {
            std::fprintf(stderr, "zu_mediagen: %s could not be made\n", file.name.c_str());
            good = false;
        } else if (!zu_tool::writereplacing(folder / file.name, file.bytes)) {
            std::fprintf(stderr, "zu_mediagen: %s could not be written\n", file.name.c_str());
            good = false;
        }
    }
    if (!good) return 1;
    std::printf("zu_mediagen: %zu sound files\n", files.size());
    return 0;
}
