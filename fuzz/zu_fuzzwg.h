// The framework's fuzz targets: screen files compiled from key source, and
// the end of every input (screens deleted, the input's file removed, every
// framework single instance and static back to its start, the file layer
// reset).
#pragma once
#include <string>

#include "WGFramework.h"
#include "WGScreenManager.h"
#include "zu_cfgc.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_singleton.h"

// The compiled key file of a key source text; empty when it does not
// compile.
inline std::string zu_fuzz_wgcompile(const std::string& text)
{
    const zu_cfgcresult parsed = zu_cfgc_parse(text, "fuzz.cfgs");
    if (!parsed.ok) return {};
    std::string why;
    return zu_cfgc_compile(parsed.keys, &why);
}

// file: the memory file the input was installed as (null: none).
inline void zu_fuzz_wgend(const char* file)
{
    zu_singleton<WGScreenManager>::getinstance()->DeleteAllScreens();
    if (file) zu_filememory_uninstall(file);
    WGFramework_reset();
    zu_file_reset();
}

// ---- the sample room (tests/common/zu_wgroom.h) ----
// A mini game that loads the disc's room level (its sounds left out), run on
// the recording back end with 16 ms frames. The targets that use it define
// ZU_DISC_DIR, the disc the build authors; a fuzzing run may name another
// disc folder in the environment (ZU_FUZZ_DISC).
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "WGEffectManager.h"
#include "WGMiniGame.h"
#include "host/host_config.h"
#include "host/host_disc.h"
#include "zu_base.h"
#include "zu_base_facade.h"
#include "zu_eng3d.h"
#include "zu_filechunck.h"
#include "zu_particle.h"
#include "zu_render.h"
#include "zu_screen.h"
#include "zu_sys.h"
#include "zu_testrecord3d.h"
#include "zu_wgroom.h"

// The disc root the room is read from: ZU_FUZZ_DISC when set, else the
// build's disc.
inline const char* zu_fuzz_wgdisc()
{
    const char* disc = std::getenv("ZU_FUZZ_DISC");
#ifdef ZU_DISC_DIR
    if (!disc || !disc[0]) disc = ZU_DISC_DIR;
#endif
    return disc && disc[0] ? disc : ".";
}

// A file of that disc, whole (empty when it cannot be read): what the
// seeds are made of.
inline std::string zu_fuzz_wgdiscfile(const char* name)
{
    std::ifstream in(std::string(zu_fuzz_wgdisc()) + "/" + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct ZuFuzzRoom {
    static constexpr float kFrameMs = 16.0f;

    WGMiniGame* game = nullptr;
    bool installed = false;

    // The disc root, the recording back end, then the room's load (its
    // lists, emitters and shadow sprite; memory files installed before it
    // stand in for the disc's files of their names). polls: the disc's poll
    // count of an asynchronous read.
    void load(uint32_t polls = 1)
    {
        begin(polls);
        game = new WGMiniGame(WGMiniGame::PLAYER_CONF_DEFAULT);
        game->m_sConfigFile = kWGRoomLevel;
        game->m_bLoadSounds = 0;
        game->Load();
    }
    // What comes before a mini game: the disc root and its poll count, the
    // recording back end, the frame time.
    void begin(uint32_t polls = 1)
    {
        host::Config c = host::config();
        c.discRoot = zu_fuzz_wgdisc();
        c.discPolls = polls < 1 ? 1 : polls;
        host::setConfig(c);
        host::setRootPath(host::kDiscRoot, c.discRoot);
        zu_testrecord3d_setup(64, 48, ZU_ENG3D_CLIP, 90);
        zu_testrecord3d_keep();
        zu_sys::forcetimer(kFrameMs);
    }
    // The level installed and the game started (every entity's InitActor).
    void start()
    {
        if (installed || !game) return;
        game->Install();
        game->Start();
        installed = true;
    }
    void stop()
    {
        if (!installed) return;
        game->Uninstall();
        installed = false;
    }
    // One frame of the application's loop while the level is installed: the
    // entities, the effects, the level's management and the drawing.
    // The recording back end keeps the frame's calls until the next frame;
    // draw, when given, runs after the mini game's drawing.
    template <class Draw>
    void frame(Draw&& draw)
    {
        if (!installed || !game->m_pBase) return;
        zu_testrecord3d_clear();
        zu_sys::forcetimer(kFrameMs);
        game->Update();
        if (WGEffectManager* fx = zu_singleton<WGEffectManager>::getinstanceifexists()) fx->Update();
        // A level without a world opens no 3D frame of its own: the frame
        // opens one round its drawing, as a world's display does.
        const bool open = game->m_pBase->getworld3d() == nullptr;
        if (open) zu_eng3d_begin3d();
        game->m_pBase->startmanage();
        game->Render();
        draw();
        game->m_pBase->endmanage();
        if (open) zu_eng3d_end3d();
        game->m_pBase->flush();
    }
    void frame()
    {
        frame([] {});
    }
    int32_t actors() const { return game && game->m_pBase ? zu_base_getnbactor(game->m_pBase->getbaseclass()) : 0; }
    // The game deleted (its level with it), every framework and engine
    // module the run touched back at its start; file: a memory file the
    // input installed (null: none).
    void end(const char* file)
    {
        stop();
        delete game;
        game = nullptr;
        zu_fuzz_wgend(file);
        zu_sys::forcetimer(0.0f);
        zu_particle_reset();
        zu_eng3d_uninstall();
        zu_eng3d_reset();
        zu_render_reset();
        zu_screen_reset();
        zu_testrecord3d_clear();
        zu_filechunck_reset();
        host::Config c = host::config();
        c.discPolls = 1;
        host::setConfig(c);
    }
};
