// Authors the console back end's sample data through the engine's own
// writers: the HOME menu's files (read and handed over whole; the overlay
// does not interpret them) and the start-up strap pictures as .bpk files for
// English and US English, plain and MotionPlus (drawn by picgen's drawing,
// tools/picgen/zu_picdraw.h, which draws the disc's strap pictures too).
//
//   zu_platformdata OUTDIR
//
// OUTDIR (made when it is missing) becomes the work root of a headless run of
// the driver; the files land under OUTDIR/hbm and OUTDIR/wii. The run ends
// through the driver's stop (exit code 0); a command line it refuses ends
// with 2 before anything is written (zu_toolargs.h), and any other code means
// a file could not be written.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "host/host.h"
#include "host/host_os.h"
#include "zu_bitmap.h"
#include "zu_driver.h"
#include "zu_file.h"
#include "zu_picdraw.h"
#include "zu_toolargs.h"

namespace {

constexpr int kWriteFailed = 2;
constexpr int32_t kStrapWidth = 160;
constexpr int32_t kStrapHeight = 132;
constexpr int32_t kStrapPacking = 6;

void writeFile(const char* name, const std::string& content)
{
    int32_t handle = -1;
    if (zu_file_open(name, &handle, ZU_FILE_REPLACE) < 0 ||
        zu_file_write(handle, content.data(), int32_t(content.size())) != int32_t(content.size())) {
        std::fprintf(stderr, "zu_platformdata: cannot write %s\n", name);
        std::_Exit(kWriteFailed);
    }
    zu_file_close(handle);
}

// A small archive image: a tag, the archive's name and its language, padded
// to a multiple of 32 bytes.
std::string archive(const std::string& name, const std::string& language)
{
    std::string s = "ZARC";
    s += name;
    s += '\0';
    s += language;
    s += '\0';
    while (s.size() % 32 != 0) s += '\0';
    return s;
}

void writeHomeFiles()
{
    static const char* const kLayouts[][2] = {{"hbm/homeBtn.arc", "JPN"},     {"hbm/homeBtn_ENG.arc", "ENG"},
                                              {"hbm/homeBtn_GER.arc", "GER"}, {"hbm/homeBtn_FRA.arc", "FRA"},
                                              {"hbm/homeBtn_SPA.arc", "SPA"}, {"hbm/homeBtn_ITA.arc", "ITA"},
                                              {"hbm/homeBtn_NED.arc", "NED"}};
    for (const auto& layout : kLayouts) writeFile(layout[0], archive("homeBtn", layout[1]));
    writeFile("hbm/SpeakerSe.arc", archive("SpeakerSe", "ALL"));
    writeFile("hbm/HomeButtonSe.arc", archive("HomeButtonSe", "ALL"));
    writeFile("hbm/home.csv",
              "id,text\n"
              "title,HOME Menu\n"
              "back,Back to the game\n"
              "menu,System menu\n"
              "reset,Reset\n"
              "save,Progress not saved will be lost.\n");
    writeFile("hbm/home_nosave.csv",
              "id,text\n"
              "title,HOME Menu\n"
              "back,Back to the game\n"
              "menu,System menu\n"
              "reset,Reset\n");
    writeFile("hbm/config.txt",
              "# HOME menu configuration\n"
              "remotes=4\n"
              "pointer=on\n"
              "sound=on\n");
}

void writeStrapPictures()
{
    struct Cell {
        const char* name;
        int32_t red, green, blue;
    };
    static const Cell kCells[] = {{"english", 40, 90, 170},
                                  {"usenglish", 170, 50, 50},
                                  {"mp_english", 40, 140, 90},
                                  {"mp_usenglish", 150, 110, 30}};
    for (const Cell& cell : kCells) {
        for (int picture = 0; picture < 2; ++picture) {
            const std::string name = std::string("wii/strap") + (picture == 0 ? "a_" : "b_") + cell.name + ".bpk";
            zu_tbitmap* b = zu_picdraw::strap(name.c_str(), kStrapWidth, kStrapHeight, picture == 1,
                                                {cell.red, cell.green, cell.blue, 255}, "");
            zu_bitmap_crunch(b, kStrapPacking);
            zu_bitmap_save(b, name.c_str());
            zu_bitmap_free(b);
            if (zu_file_getsize(name.c_str()) <= 0) {
                std::fprintf(stderr, "zu_platformdata: cannot write %s\n", name.c_str());
                std::_Exit(kWriteFailed);
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const zu_tool::ToolUsage usage = {
        "zu_platformdata", "OUTDIR",
        "Writes the HOME menu's files (hbm/) and the start-up strap pictures (wii/) into OUTDIR.", 1};
    const std::string outdir = zu_tool::toolarguments(argc, argv, usage).arguments[0];
    if (outdir.empty()) zu_tool::toolrefuse(usage, "the output folder is empty");
    std::error_code ec;
    std::filesystem::create_directories(outdir, ec);
    const std::string work = "--work-root=" + outdir;
    const std::string disc = "--disc-root=" + outdir;
    const char* args[] = {argv[0], work.c_str(), disc.c_str(), "--clock=virtual", "--quiet"};
    host::start(5, args);
    zu_driver_start(nullptr, 1048576, nullptr);
    writeHomeFiles();
    writeStrapPictures();
    zu_driver_stop(nullptr);
}
