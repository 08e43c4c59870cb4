// The sample level driven end to end: a test mini game on it whose install
// builds the level's screen list (its flat screens) and one element screen
// of the sample, made current so that the frame loop displays it; the
// application that makes that game; and the timeline's aim for a GUI point.
#pragma once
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
