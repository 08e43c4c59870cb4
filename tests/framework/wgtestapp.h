// The framework tests' application: a WGApp whose mini game runs the menu
// level of the game's disc for a given number of updates and records what
// the frame loop did to it, and a log of the framework's events.
#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "WGApp.h"
#include "WGFramework.h"
#include "WGMiniGame.h"
#include "WGUtils.h"
#include "zu_base.h"
#include "zu_base_facade.h"
#include "zu_driver.h"
#include "zu_field.h"
#include "zu_sys.h"

// The level configuration the tests run.
constexpr const char* kWGTestLevel = "config/Menu/Menu.cfg";

// Whether the framework reads the disc's key files (the data helpers' key
// file reader is built): the tests of what the level's lists load skip
// without it.
inline bool wgKeyFilesRead()
{
    zu_tfield* field = WGUtils::CreateFieldFromFile(kWGTestLevel);
    if (!field) return false;
    zu_field_free(field);
    return true;
}

// Everything the framework logs, as "kind: text".
struct WGTestLog {
    std::vector<std::string> events;

    static void record(const char* kind, const char* text, void* user)
    {
        static_cast<WGTestLog*>(user)->events.push_back(std::string(kind) + ": " + text);
    }
    void attach() { WGFramework_setlog(record, this); }
    std::vector<std::string> of(const std::string& kind) const
    {
        std::vector<std::string> out;
        for (const std::string& e : events)
            if (e.rfind(kind + ": ", 0) == 0) out.push_back(e.substr(kind.size() + 2));
        return out;
    }
};

// What one mini game saw, update by update.
struct WGTestFrame {
    int32_t timer;      // zu_sys::gettimer during the mini game's update
    float speed;        // the game speed
    int32_t locked;     // the level's lock
};

// What one mini game did; kept by the application after the frame loop
// deleted the mini game.
struct WGTestRecord {
    int32_t nesting = -1;
    int32_t updates = 0;
    int32_t homeAfterLoad = -1;
    int32_t homeAfterStart = -1;
    int32_t homeInFrames = -1;
    std::vector<WGTestFrame> frames;
};

class WGTestMiniGame : public WGMiniGame {
public:
    explicit WGTestMiniGame(WGTestRecord* record, const char* config = kWGTestLevel)
        : WGMiniGame(PLAYER_CONF_DEFAULT), rec(record)
    {
        m_sConfigFile = config;
        rec->nesting = m_iNestingIndex;
    }

    void Load() override
    {
        WGMiniGame::Load();
        rec->homeAfterLoad = zu_driver::extgetint(kWGOptionHomeMenu);
    }

    void Start() override
    {
        WGMiniGame::Start();
        rec->homeAfterStart = zu_driver::extgetint(kWGOptionHomeMenu);
    }

    int32_t Update() override
    {
        const int32_t result = WGMiniGame::Update();
        ++rec->updates;
        rec->homeInFrames = zu_driver::extgetint(kWGOptionHomeMenu);
        rec->frames.push_back({zu_sys::gettimer(), g_pApp->GetGameSpeed(), levelLocked()});
        if (onUpdate) onUpdate(*this);
        if (rec->updates >= quitAfter && m_pBase) m_pBase->setflagquit(1);
        return result;
    }

    int32_t IsGameFinished() override { return finished; }

    int32_t levelLocked() { return m_pBase ? zu_base_getlock(m_pBase->getbaseclass()) : 0; }

    WGTestRecord* rec;
    int32_t quitAfter = 10;
    int32_t finished = 0;
    std::function<void(WGTestMiniGame&)> onUpdate;
};

class WGTestApp : public WGApp {
public:
    // The tests delete their application by this type or a derived one.
    virtual ~WGTestApp() = default;

    void CreateMiniGame() override
    {
        records.emplace_back();
        if (makeNone) return;
        WGTestMiniGame* game = new WGTestMiniGame(&records.back());
        if (setUp) setUp(*game);
    }

    void AfterGameUninstall() override
    {
        WGApp::AfterGameUninstall();
        ++uninstalled;
    }

    // After the framework's update of each frame: the mini game's state.
    void Update() override
    {
        WGApp::Update();
        WGAppFrame f;
        f.speed = GetGameSpeed();
        f.timer = zu_sys::gettimer();
        if (g_pMiniGame) {
            f.paused = g_pMiniGame->m_bPaused;
            f.locked = g_pMiniGame->m_pBase ? zu_base_getlock(g_pMiniGame->m_pBase->getbaseclass()) : 0;
        }
        f.updates = records.empty() ? 0 : records.back().updates;
        frames.push_back(f);
        if (onFrame) onFrame(int32_t(frames.size()));
    }

    struct WGAppFrame {
        int32_t paused = 0;
        float speed = 0.0f;
        int32_t locked = 0;
        int32_t updates = 0;  // the mini game's updates so far
        int32_t timer = 0;    // zu_sys::gettimer after the framework's update
    };
    std::vector<WGAppFrame> frames;
    // Called after the framework's update of each frame, with its number
    // (from 1).
    std::function<void(int32_t)> onFrame;
    int32_t uninstalled = 0;
    bool makeNone = false;
    // Called on each new mini game before its load.
    std::function<void(WGTestMiniGame&)> setUp;
    std::deque<WGTestRecord> records;
};
