// The sample level driven end to end: a test mini game on it whose install
// builds the level's screen list (its flat screens) and one element screen
// of the sample, made current so that the frame loop displays it; the
// application that makes that game; and the timeline's aim for a GUI point.
#pragma once
#include <cstdint>
#include <string>

#include "WGScreen.h"
#include "WGScreenManager.h"
#include "wgtestapp.h"
#include "zu_singleton.h"
#include "zu_wgsample.h"

// The aim (-1..1) that puts the pointer at a GUI point.
inline std::string wgSampleAim(float x, float y)
{
    return std::to_string(x / 128.0f - 1.0f) + " " + std::to_string(y / 128.0f - 1.0f);
}

// The timeline's text for a drive in steps of two frames: each step's input
// lines (its fields input and input2, lines apart with a newline) at frames
// base + 2k + 1 and base + 2k + 2.
template <class Steps>
std::string wgSampleTimeline(uint64_t base, const Steps& steps)
{
    std::string text;
    for (size_t k = 0; k < steps.size(); ++k) {
        for (int32_t half = 0; half < 2; ++half) {
            const std::string& lines = half ? steps[k].input2 : steps[k].input;
            size_t at = 0;
            while (at < lines.size()) {
                size_t end = lines.find('\n', at);
                if (end == std::string::npos) end = lines.size();
                text += "f" + std::to_string(base + 2 * k + 1 + half) + " " + lines.substr(at, end - at) + "\n";
                at = end + 1;
            }
        }
    }
    return text;
}

class WGSampleGame : public WGTestMiniGame {
public:
    // name, file: the element screen (kWGSampleScreenName/File, ...).
    WGSampleGame(WGTestRecord* record, const char* name, const char* file)
        : WGTestMiniGame(record, kWGSampleLevel), m_name(name), m_file(file)
    {
    }

    void Install() override
    {
        zu_singleton<WGScreenManager>::getinstance()->m_bBuildFromCfg = 1;
        WGTestMiniGame::Install();
        screen = new WGScreen();
        WGScreenDesc desc;
        desc.m_sName = m_name;
        screen->Create(&desc);
        built = screen->AddWidgets(m_file);
        zu_singleton<WGScreenManager>::getinstance()->m_pCurrentScreen = screen;
    }

    WGScreen* screen = nullptr;
    int32_t built = -1;

private:
    const char* m_name;
    const char* m_file;
};

class WGSampleApp : public WGTestApp {
public:
    WGSampleApp(const char* name = kWGSampleScreenName, const char* file = kWGSampleScreenFile)
        : m_name(name), m_file(file)
    {
    }

    void CreateMiniGame() override
    {
        records.emplace_back();
        game = new WGSampleGame(&records.back(), m_name, m_file);
        game->quitAfter = quitAfter;
    }

    WGSampleGame* game = nullptr;
    int32_t quitAfter = 10;

private:
    const char* m_name;
    const char* m_file;
};
