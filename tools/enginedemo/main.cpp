// enginedemo: the engine's showcase over the sample data the project's tools
// author (build/<preset>/data as the disc root). It starts the host layer
// and the driver, starts the engine kernel embedded (it installs every
// module, the pointer and the window toolkit among them, from the engine's
// built-in pack, and prints its banner on the console), compiles the start-up
// script from its source with the tool chain's standard header, draws a test
// picture into the screen with a line in each toolkit font (QVPicture.h, laid
// out for the screen the television gives), the two 3D views
// of QVViews.h (the hardware back end playing the forge's animated scene
// from the disc, and the software back end walking through the forge's world
// from room A into room B over the run), the start-up
// script's panel (drawn through script calls), the console's last lines and
// the pointer's cursor on it (the sound voices started, as the game's
// application starts them), presents a few
// dozen frames (each reads the remotes: an input timeline given with --input
// moves the pointer, presses buttons or opens the HOME menu) and writes a
// screenshot of the last one into the work folder. Then the forge's test
// level (QVArena.h) is read from the disc, installed and run through the
// level's own frame loop over the whole screen, a screenshot of its last
// frame written beside the first, and the level uninstalled and freed. The
// kernel takes the modules down and the driver stops, which ends the program
// with exit code 0 (89 when a screenshot or a frame dump could not be
// written). The program's global allocation operators are the game's
// (game/QVGlobalNew.cpp).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/host_config.h"
#include "host/host_debug.h"
#include "host/host_os.h"
#include "host/host_video.h"
#include "QVArena.h"
#include "QVPicture.h"
#include "QVViews.h"
#include "zu_bitmap.h"
#include "zu_driver.h"
#include "zu_kestrune.h"
#include "zu_modules.h"
#include "zu_mouse.h"
#include "zu_report.h"
#include "zu_screen.h"
#include "zu_sound.h"
#include "zu_version.h"
#include "zu_winbox.h"
#include "QVGlobalNew.h"
#include "QVStartupScript.h"

namespace {

constexpr int kFrames = QVViews::kWalkFrames;

// Writes the last frame presented into the work folder; a failure is said
// whatever --quiet asks, and the stop then exits with kHaltOutput.
void screenshot(const char* name, host::PictureFormat format)
{
    std::string error, line;
    bool written;
    {
        QVHostMemory hostMemory;
        written = host::sinkWritePicture(name, format, &error);
    }
    if (written) {
        line = std::string("kestrune engine: screenshot written to ") + host::config().workRoot + "/" + name;
        zu_winbox_printconsol(line.c_str());
    } else {
        // The host keeps the line: in its own memory, not the engine's heaps
        // (whose stop would list it as still allocated).
        QVHostMemory hostMemory;
        line = std::string("kestrune engine: the screenshot could not be written: ") + error;
        host::debugError(line.c_str());
        host::noteOutputFailure();
    }
}

// The hash of the last frame presented, after the text.
void printHash(const char* text)
{
    char hash[64];
    std::snprintf(hash, sizeof hash, " 0x%016llx", static_cast<unsigned long long>(host::sinkLastHash()));
    zu_winbox_printconsol((std::string(text) + hash).c_str());
}

// The program between the driver's start and its stop. Its texts and lists
// live in the engine's heaps and are gone before the stop counts them.
void run()
{
    zu_winbox_printconsol("kestrune engine: driver started");
    std::string line = std::string("kestrune engine: machine ") + zu_driver_getmachinename();
    zu_winbox_printconsol(line.c_str());

    if (zu_kestrune_install(ZU_KESTRUNE_EMBEDDED) != 1) {
        zu_kestrune_uninstall();
        zu_driver_stop(zu_driver_getexternplugin());
    }
    zu_screen_setmode(640, 528, 16, -1, "");
    // The voices, as the game's application starts them: the level's sounds
    // play on them (and go into the --wav file).
    zu_sound_init();
    line = "kestrune engine: screen " + std::to_string(zu_screen_getsizex()) + " x " +
           std::to_string(zu_screen_getsizey());
    zu_winbox_printconsol(line.c_str());

    zu_tbitmap* tile = QVPicture::MakeTile();
    zu_tkos* script = QVCompileStartupScript();
    zu_winbox_printconsol(script ? "kestrune engine: start-up script compiled"
                                 : "kestrune engine: the start-up script did not compile");
    QVViews views;
    views.Install();
    int32_t lastx = -1, lasty = -1;
    for (int frame = 0; frame < kFrames; ++frame) {
        QVPicture::Draw(tile, frame);
        views.Draw(frame);
        const int boxes = QVRunStartupScript(script, frame);
        if (frame == 0 && script) {
            line = "kestrune engine: the start-up script drew " + std::to_string(boxes) + " bars";
            zu_winbox_printconsol(line.c_str());
        }
        QVPicture::DrawConsole();
        const int32_t x = zu_mouse_getposx(0), y = zu_mouse_getposy(0);
        zu_mouse_setarrow(x, y);
        zu_screen_flush();
        zu_mouse_resetarrow(x, y);
        if (zu_mouse_getposx(0) != lastx || zu_mouse_getposy(0) != lasty) {
            lastx = zu_mouse_getposx(0);
            lasty = zu_mouse_getposy(0);
            line = "kestrune engine: frame " + std::to_string(frame + 1) + ": pointer at " + std::to_string(lastx) +
                   ", " + std::to_string(lasty);
            zu_winbox_printconsol(line.c_str());
        }
    }
    views.Uninstall();
    zu_bitmap_free(tile);

    const host::PictureFormat format = host::config().dumpFormat;
    const bool png = format == host::PictureFormat::kPng;
    screenshot(png ? "screenshot.png" : "screenshot.ppm", format);
    printHash("kestrune engine: last frame hash");

    // The level: read, installed, run through its own frame loop, its last
    // frame written, then taken down.
    QVArena arena;
    if (arena.Install()) {
        const int32_t run = arena.Run(QVArena::kFrames);
        line = "kestrune engine: arena level: " + std::to_string(run) + " frames run, " +
               std::to_string(arena.GetLevelFrames()) + " counted by its script, " + std::to_string(arena.GetShots()) +
               " shots fired, the wall stopped the hero's move on " + std::to_string(arena.GetHeroWallHits()) +
               " frames, the door passed " + std::to_string(arena.GetHeroDoorHits()) + " time(s), the guards shot " +
               std::to_string(arena.GetGuardShots()) + " time(s), the hero jumped " +
               std::to_string(arena.GetHeroJumps()) + " time(s), struck " + std::to_string(arena.GetHeroStrikes()) +
               " time(s) and is " + (arena.IsHeroDead() == 1 ? "dead" : "alive") + ", " +
               std::to_string(arena.GetParticles()) + " particles alive, a pool of " +
               std::to_string(arena.GetPoolPoints()) + " points";
        zu_winbox_printconsol(line.c_str());
        screenshot(png ? "arena.png" : "arena.ppm", format);
        printHash("kestrune engine: arena's last frame hash");
        arena.Uninstall();
    } else {
        zu_winbox_printconsol("kestrune engine: the arena level is not on the disc");
    }
    // The script machine's tables, which the start-up script and the level's
    // classes grew, go down with the start-up script, after the level.
    QVFreeStartupScript(script);
    zu_sound_reset();
    line = "kestrune engine: " + std::to_string(host::sinkFrameCount()) + " frames presented";
    zu_winbox_printconsol(line.c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    // Unless the command line or the environment names another, the disc
    // root is the sample data this program was built with.
    setenv("ZU_DISC_ROOT", ZU_DEFAULT_DISC_ROOT, 0);
    const std::vector<std::string> rest = host::start(argc, argv, zu_version::kName);
    std::string commandline;
    for (const auto& a : rest) {
        if (!commandline.empty()) commandline += ' ';
        commandline += a;
    }

    zu_texternplugin* table = zu_driver_start(commandline.c_str(), 1048576, nullptr);
    zu_driver_setexternplugin(table);
    run();

    // The kernel takes the modules down; the stop then runs the module
    // table's uninstall (finding nothing left) before it gives the heaps back.
    zu_kestrune_uninstall();
    zu_driver_stop(zu_driver_getexternplugin());
}
