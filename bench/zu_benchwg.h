// The framework benchmarks' engine and application.
//
// zu_bench_wgstartengine: the game's disc, 16 ms frames on the virtual clock,
// a 64 MB first arena, the driver started and a 640 x 528 screen; once for
// the whole program (later calls do nothing). A benchmark that writes files
// of its own (a screen file read back through the screen manager) gives a
// work root, which the file layer reads before the disc.
//
// zu_bench_wgstartgame / zu_bench_wgendgame: an application whose mini game
// runs over one configuration file of the disc, loaded, installed and
// started as the application's own launch does it, and taken down again.
// zu_bench_wgloadgame and zu_bench_wginstallgame are its two halves, for a
// benchmark that builds on the level between the load and the install.
//
// zu_bench_wgownflash: a flash root of the program's own under the system's
// temporary folder ("zu_bench_<name>_<pid>"), removed when the program ends.
#pragma once
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "WGApp.h"
#include "WGMiniGame.h"
#include "host/host_config.h"
#include "host/host_disc.h"
#include "zu_driver.h"
#include "zu_screen.h"

inline void zu_bench_wgstartengine(const char* workRoot = nullptr)
{
    static bool started = false;
    if (started) return;
    started = true;
    host::Config c;
    c.quiet = true;
    c.virtualClock = true;
    c.discRoot = ZU_DISC_DIR;
    if (workRoot) c.workRoot = workRoot;
    c.frameMs = 16;
    c.arena1Size = uint64_t(64) << 20;
    host::setConfig(c);
    zu_driver_setexternplugin(zu_driver_start(nullptr, 1048576, nullptr));
    zu_screen_setmode(640, 528, 16, -1, "");
}

// A mini game over the named configuration file.
class ZuBenchWGGame : public WGMiniGame {
public:
    explicit ZuBenchWGGame(const char* configFile) : WGMiniGame(PLAYER_CONF_DEFAULT) { m_sConfigFile = configFile; }
};

// The application that makes it (the name is kept, not copied: a literal).
class ZuBenchWGApp final : public WGApp {
public:
    explicit ZuBenchWGApp(const char* configFile) : m_configFile(configFile) {}
    void CreateMiniGame() override { new ZuBenchWGGame(m_configFile); }

private:
    const char* m_configFile;
};

// The application is kept under its own class: WGApp's destructor is not
// virtual.
struct ZuBenchWGSession {
    ZuBenchWGApp* app;
    WGMiniGame* game;
};

// The application and its mini game over configFile, loaded (the level not
// yet installed: what is built on the level, entities for example, is built
// now), then the application's step after the load.
inline ZuBenchWGSession zu_bench_wgloadgame(const char* configFile)
{
    ZuBenchWGSession s{};
    s.app = new ZuBenchWGApp(configFile);
    s.app->CreateMiniGame();
    s.game = g_pMiniGame;
    s.game->Load();
    s.app->AfterGameLoad();
    return s;
}

// A loaded session's install, (with afterInstall) the application's services
// made after the install (font, debug, cursor, sounds, effects, voices), and
// start.
inline void zu_bench_wginstallgame(ZuBenchWGSession& s, bool afterInstall)
{
    s.game->Install();
    if (afterInstall) s.app->AfterGameInstall();
    s.game->Start();
}

// Both of the above: load, the step after the load, install, the services,
// start.
inline ZuBenchWGSession zu_bench_wgstartgame(const char* configFile, bool afterInstall)
{
    ZuBenchWGSession s = zu_bench_wgloadgame(configFile);
    zu_bench_wginstallgame(s, afterInstall);
    return s;
}

// One frame of the application's loop, as its own run does it: the mini
// game's update unless paused, the framework's update, the level's
// management around the render, then the flush (its result is returned so
// that the caller can keep it from being optimised away).
inline int32_t zu_bench_wgframe(WGApp* app, WGMiniGame* game)
{
    if (game->m_bPaused == 0) game->Update();
    app->Update();
    app->StartManage();
    app->Render();
    app->EndManage();
    return app->Flush();
}

// Uninstalls and deletes the mini game, then the application's services and
// the application.
inline void zu_bench_wgendgame(ZuBenchWGSession& s)
{
    s.game->Uninstall();
    delete s.game;
    s.app->AfterGameUninstall();
    delete s.app;
    s = ZuBenchWGSession{};
}

inline void zu_bench_wgownflash(const char* name)
{
    static std::filesystem::path flash;
    flash = std::filesystem::temp_directory_path() / ("zu_bench_" + std::string(name) + "_" + std::to_string(::getpid()));
    std::filesystem::create_directories(flash);
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(flash, ec);
    });
    host::setRootPath(host::kFlashRoot, flash.string());
}
