// wgdemo: runs the framework's demonstration application over a level of a
// disc and prints what happened, frame by frame. The application is a plain
// WGApp whose one mini game loads the level (--level, a level configuration
// file; the menu level by default), and on its first update starts a
// one-second timer, plays the named sound "Welcome" after 500 ms and streams
// the voice line of a text id (--voice); it runs --frames updates, then asks
// the level to stop (exit code 1, with a message, when the level could not be
// loaded: no such configuration, no level in it, a disc that does not
// mount). Input comes from a timeline file (--input, the host's
// input timeline format); the plus button pauses and resumes.
//
// The run is headless and deterministic: the virtual clock moves 16 ms at
// each frame, the random generator starts from --seed. The log has one line
// per event: "<update> <kind>: <text>" with the kinds loading (the loading
// screen's messages), timer, sound, voice, pause and console (the driver's
// message boxes and console lines).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "WGApp.h"
#include "WGFramework.h"
#include "WGMiniGame.h"
#include "WGSoundManager.h"
#include "WGSoundVoice.h"
#include "WGTimer.h"
#include "host/host.h"
#include "host/host_debug.h"
#include "host/host_os.h"
#include "zu_base_facade.h"
#include "zu_driver.h"
#include "zu_file.h"
#include "zu_screen.h"
#include "zu_singleton.h"
#include "zu_toolargs.h"

namespace {

int32_t s_update = 0;
bool s_loaded = false;

void event(const std::string& kind, const std::string& text)
{
    std::printf("%d %s: %s\n", s_update, kind.c_str(), text.c_str());
}

// Every event but the frames presented (the update count says those).
void frameworkEvent(const char* kind, const char* text, void*)
{
    if (std::string(kind) != "frame") event(kind, text);
}

// The console lines written since the last look (message boxes among them).
size_t s_consoleSeen = 0;
void drainConsole()
{
    const std::vector<std::string> lines = host::debugLines();
    if (lines.size() < s_consoleSeen) s_consoleSeen = 0;
    for (size_t i = s_consoleSeen; i < lines.size(); ++i)
        if (!lines[i].empty()) event("console", lines[i]);
    s_consoleSeen = lines.size();
}

struct VoiceListener : ISoundVoiceListener {
    void SoundVoiceBegin() override { event("voice", "begin"); }
    void SoundVoiceEnd() override { event("voice", "end"); }
};
VoiceListener s_voiceListener;

void timerEnded(WGTimer* timer, void*) { event("timer", "DemoTimer ended"); }

class DemoMiniGame : public WGMiniGame {
public:
    DemoMiniGame(const std::string& level, int32_t frames, const std::string& voice)
        : WGMiniGame(PLAYER_CONF_DEFAULT), m_iFrames(frames), m_sVoice(voice)
    {
        m_sConfigFile = level.c_str();
    }

    ~DemoMiniGame() override { delete m_pTimer; }

    // The level loaded when its configuration named a level file that is
    // there and a level folder; else the run stops at its first frame.
    void Load() override
    {
        WGMiniGame::Load();
        s_loaded = m_sLevelFile.getsize() != 0 && m_sDirectory.getsize() != 0 &&
                   zu_file_getsize(m_sLevelFile.getstrbuffer()) > 0;
    }

    int32_t Update() override
    {
        if (!s_loaded) {
            if (m_pBase) m_pBase->setflagquit(1);
            return WGMiniGame::Update();
        }
        ++s_update;
        const int32_t result = WGMiniGame::Update();
        WGSoundManager* sounds = zu_singleton<WGSoundManager>::getinstance();
        if (s_update == 1) {
            m_pTimer = new WGTimer();
            m_pTimer->Init(1.0f, 0, 1, const_cast<char*>("DemoTimer"), 0, nullptr, nullptr, timerEnded, nullptr);
            m_pTimer->Start();
            sounds->PlaySound("Welcome", 0, 0, 1.0f, nullptr, 500.0f);
            event("sound", "Welcome requested with a delay of 500 ms");
            if (!m_sVoice.empty()) {
                zu_singleton<WGSoundVoice>::getinstance()->PlayVoiceStream(m_sVoice.c_str(), &s_voiceListener);
                event("voice", m_sVoice + " requested");
            }
        }
        WGSoundData* welcome = sounds->GetSoundData("Welcome");
        const bool playing = welcome && welcome->m_iVoice != -1;
        if (playing != m_bWelcomePlaying) event("sound", std::string("Welcome ") + (playing ? "started" : "ended"));
        m_bWelcomePlaying = playing;
        if (s_update >= m_iFrames && m_pBase) m_pBase->setflagquit(1);
        return result;
    }

    void DisplayPause(unsigned char pause) override
    {
        WGMiniGame::DisplayPause(pause);
        event("pause", pause == 1 ? "on" : "off");
    }

private:
    int32_t m_iFrames;
    std::string m_sVoice;
    WGTimer* m_pTimer = nullptr;
    bool m_bWelcomePlaying = false;
};

class DemoApp : public WGApp {
public:
    DemoApp(const std::string& level, int32_t frames, const std::string& voice)
        : m_sLevel(level), m_iFrames(frames), m_sVoice(voice)
    {
    }

    void CreateMiniGame() override { new DemoMiniGame(m_sLevel, m_iFrames, m_sVoice); }

    void Update() override
    {
        WGApp::Update();
        drainConsole();
    }

private:
    std::string m_sLevel;
    int32_t m_iFrames;
    std::string m_sVoice;
};

}  // namespace

int main(int argc, char** argv)
{
    const zu_tool::ToolUsage usage = {
        "wgdemo",
        "DISC_FOLDER",
        "Runs the framework's demonstration application over a level of the disc in DISC_FOLDER\n"
        "(headless, 16 ms frames) and prints its events: loading texts, timers, sounds, voices,\n"
        "pauses and console lines.",
        1,
        {{"--level", "FILE", "the level configuration (default config/Menu/Menu.cfg)"},
         {"--frames", "N", "mini game updates before the level stops, 1 to 100000 (default 120)"},
         {"--input", "FILE", "an input timeline replayed by the remotes"},
         {"--voice", "ID", "the text id whose voice line is streamed (default none)"},
         {"--seed", "N", "the random generator's seed (default 1)"}}};
    const zu_tool::ToolArguments args = zu_tool::toolarguments(argc, argv, usage);
    const std::string disc = args.arguments[0];
    if (disc.empty()) zu_tool::toolrefuse(usage, "the disc folder is empty");
    const std::string* level = args.option("--level");
    const std::string* frames = args.option("--frames");
    const std::string* input = args.option("--input");
    const std::string* voice = args.option("--voice");
    const std::string* seed = args.option("--seed");
    const int32_t frameCount = frames ? std::atoi(frames->c_str()) : 120;
    if (frameCount < 1 || frameCount > 100000) zu_tool::toolrefuse(usage, "--frames takes 1 to 100000");

    std::vector<std::string> hostArgs = {argv[0], "--disc-root=" + disc, "--clock=virtual", "--frame-ms=16",
                                         "--quiet", "--seed=" + (seed ? *seed : std::string("1"))};
    if (input) hostArgs.push_back("--input=" + *input);
    std::vector<const char*> hostArgv;
    for (const std::string& a : hostArgs) hostArgv.push_back(a.c_str());
    host::start(int(hostArgv.size()), hostArgv.data());
    zu_driver_setexternplugin(zu_driver_start(nullptr, 1048576, nullptr));
    zu_screen_setmode(640, 528, 16, -1, "");
    s_consoleSeen = host::debugLines().size();
    WGFramework_setlog(frameworkEvent, nullptr);

    auto* app = new DemoApp(level ? *level : std::string("config/Menu/Menu.cfg"), frameCount,
                            voice ? *voice : std::string());
    app->LaunchMiniGame();
    drainConsole();
    std::printf("%d updates run\n", s_update);
    delete app;
    WGFramework_reset();
    std::fflush(stdout);
    // The driver's stop ends the program; it comes back here so that a level
    // that did not load ends it with 1.
    host::setHaltThrows(true);
    int code = 0;
    try {
        zu_driver_stop(zu_driver_getexternplugin());
    } catch (const host::HaltError& e) {
        code = e.code;
        if (code == host::kHaltStop && host::outputFailed()) code = host::kHaltOutput;
    }
    if (code == host::kHaltStop && !s_loaded) {
        std::fprintf(stderr, "wgdemo: %s: the level \"%s\" could not be loaded\n", disc.c_str(),
                     level ? level->c_str() : "config/Menu/Menu.cfg");
        code = 1;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(code);
}
