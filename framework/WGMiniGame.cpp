/*
 * Common base of a mini-game: construction sets the camera and light defaults, creates the entity
 * list and publishes the object in g_pMiniGame; destruction takes these back. A shared counter
 * gives each live game its nesting depth.
 */
#include "WGMiniGame.h"

#include "WGCamera.h"
#include "WGEntity.h"

WGMiniGame* g_pMiniGame = nullptr;
// Starts at -1 because the constructor increments before storing: the first game gets index 0, a
// second one built during its life gets 1.
int32_t g_iMinigameCount = -1;
zu_base* g_pCurrentBase = nullptr;

void WGMiniGame_ResetStatics()
{
    g_pMiniGame = nullptr;
    g_iMinigameCount = -1;
    g_pCurrentBase = nullptr;
}

WGMiniGame::WGMiniGame(ePlayerConf conf)
{
    m_iDynamicLightType = 3;
    m_vCameraPosition = zu_vector3d(0.0f, -100.0f, 1000.0f);
    m_fFov = 90.0f;
    m_ePlayerConf = conf;
    m_bLoadSounds = 1;
    m_pEntityList = new zu_xarraytemplate<WGEntity*>();
    g_pMiniGame = this;
    m_iNestingIndex = ++g_iMinigameCount;
}

WGMiniGame::~WGMiniGame()
{
    if (m_pEntityList) m_pEntityList->free();
    m_pEntityList = nullptr;
    // A newer game may have taken the pointer, and it must stay registered when an older one is
    // destroyed.
    if (g_pMiniGame == this) g_pMiniGame = nullptr;
    delete m_pCamera;
    m_pCamera = nullptr;
    --g_iMinigameCount;
}

void WGMiniGame::Load() {}
void WGMiniGame::Install() {}
void WGMiniGame::Start() {}
void WGMiniGame::Uninstall() {}
int32_t WGMiniGame::Update() { return 1; }
void WGMiniGame::Render() {}
int32_t WGMiniGame::IsGameFinished() { return 0; }
void WGMiniGame::SetEndGameHUDVisible(unsigned char) {}
void WGMiniGame::DisplayPause(unsigned char) {}
int32_t WGMiniGame::GetMaterialIndex(const char*) { return 0; }
zu_string WGMiniGame::RebuildLevelFileName(const zu_string& file, int32_t) { return file; }
