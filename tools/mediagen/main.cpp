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
// and the video streams' sample files (zu_mediagen_videos), through the
// stream writers, into the videos folder (--videos, else OUTPUT_FOLDER):
//   tiny_m0.vid                           32x24, three solid frames, raw
//   tiny_m0.aspr                          a sprite of its three frames
//   gradient_m6.vid .. gradient_m9.vid    a 64x48 gradient, four frames, at
//                                         the lossless method and the three
//                                         picture codecs
//   stream_m10.vid, stream_m11.vid        320x240, 20 moving frames at 25 fps,
//                                         the block codec under the
//                                         quantisation control (8,000 bytes a
//                                         frame, quantisation 20)
//   tone440.vid                           sound only: a 440 Hz sine at 22,050
//                                         Hz, mono, 882 samples a frame
//   stereo.vid                            sound only: a stereo tone at 32,000
//                                         Hz, 1,024 samples a frame
//   intro.vid, intro.snd                  a one-second movie of 25 frames and
//                                         the playable sound beside it
//   walk00.tga .. walk11.tga, walk.wav    a picture sequence (48x32) and its
//                                         companion sound (0.8 s at 22,050 Hz)
//   a0.bmp .. a10.bmp                     a picture sequence (24x16, uncoded
//                                         24-bit BMP: the engine writes none)
//   movies/intro.vid, movies/intro.snd    a 320x240 movie of 10 frames (method
//                                         6) and the sound beside it (intro.snd)
//   movies/screen.vid                     a movie of the screen's size, 640x528
//   movies/silent.vid                     160x120, raw, without a sound file
// and a node graph of every element kind (zu_mediagen_graph), through the
// graph and field writers, into the graphs folder (--graphs, else
// OUTPUT_FOLDER):
//   everykind.grp                         the graph alone
//   everykind.fld                         a field carrying the graph
//
//   zu_mediagen [--videos=FOLDER] [--graphs=FOLDER] OUTPUT_FOLDER
//
// Each file is made in a memory file and read back as a check, then written
// into its folder (made when missing) by replacement. The samples and pixels
// come from integer arithmetic, so the files are the same bytes on every
// build.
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
        "DSP-ADPCM sounds (imageshot.snd, imageloop.snd) and a sound over 4,096 bytes (big.snd); and\n"
        "the video streams' sample files (ZUVD streams, picture sequences and their sounds); a node\n"
        "graph of every element kind, alone (everykind.grp) and in a field file (everykind.fld).",
        1,
        {{"--videos", "FOLDER", "where the video streams' files go (default: OUTPUT_FOLDER)"},
         {"--graphs", "FOLDER", "where the node graph files go (default: OUTPUT_FOLDER)"}}};
    const zu_tool::ToolArguments args = zu_tool::toolarguments(argc, argv, usage);
    const std::filesystem::path folder = args.arguments[0];
    if (folder.empty()) zu_tool::toolrefuse(usage, "the output folder is empty");
    const std::string* videooption = args.option("--videos");
    if (videooption && videooption->empty()) zu_tool::toolrefuse(usage, "the videos folder is empty");
    const std::filesystem::path videofolder = videooption ? std::filesystem::path(*videooption) : folder;
    const std::string* graphoption = args.option("--graphs");
    if (graphoption && graphoption->empty()) zu_tool::toolrefuse(usage, "the graphs folder is empty");
    const std::filesystem::path graphfolder = graphoption ? std::filesystem::path(*graphoption) : folder;

    zu_tool::starthost();
    zu_modules_reset();
    zu_modules_link();
    const std::vector<zu_mediagenfile> files = zu_mediagen_files();
    const std::vector<zu_mediagenvideo> videos = zu_mediagen_videos();
    const std::vector<zu_mediagengraphfile> graphs = zu_mediagen_graphs();
    zu_modules_reset();

    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::filesystem::create_directories(videofolder, ec);
    std::filesystem::create_directories(graphfolder, ec);
    bool good = true;
    auto put = [&good, &ec](const std::filesystem::path& where, const std::string& name, const std::string& bytes) {
        if (bytes.empty()) {
            std::fprintf(stderr, "zu_mediagen: %s could not be made\n", name.c_str());
            good = false;
            return;
        }
        // A name may hold a folder (movies/).
        std::filesystem::create_directories((where / name).parent_path(), ec);
        if (!zu_tool::writereplacing(where / name, bytes)) {
            std::fprintf(stderr, "zu_mediagen: %s could not be written\n", name.c_str());
            good = false;
        }
    };
    for (const zu_mediagenfile& file : files) put(folder, file.name, file.bytes);
    for (const zu_mediagenvideo& video : videos) put(videofolder, video.name, video.bytes);
    for (const zu_mediagengraphfile& graph : graphs) put(graphfolder, graph.name, graph.bytes);
    if (!good) return 1;
    std::printf("zu_mediagen: %zu sound files, %zu video files, %zu graph files\n", files.size(), videos.size(),
                graphs.size());
    return 0;
}
