// WGMiniGame: one playable scene. One engine level with the resources its
// configuration file lists (sprite sets, font and picture bitmaps, a script
// pack, named sounds, particle emitters, a shadow sprite, GUI screens), a
// camera, the list of its animated entities and a paused state.
// WGApp::LaunchMiniGame drives it: Load, Install, Start, the frames (Update,
// Render), Uninstall, delete. The game derives its scenes from it and sets the
// configuration file (and may set the level file) before Load.
//
// Names read from the configuration (level, script, directory and the lists'
// PATH and EXT keys) are disc names: they are taken only when they resolve
// inside the disc root, and a joined name longer than 511 characters is
// refused (the engine's text buffers are 512 bytes).
//
// Mini games nest: the first one made (nesting index 0) loads and owns the
// level; one made while another exists takes g_pCurrentBase and, when
// destroyed, leaves the level, the sprite sets and the screens alone.
#pragma once
#include <cstdint>

#include "WGAlloc.h"
#include "WGShadowManager.h"
#include "zu_string.h"
#include "zu_vector.h"
#include "zu_xarray.h"

class zu_base;
class WGCamera;
class WGEntity;

class WGMiniGame : public WGAlloc {
public:
    enum ePlayerConf : int32_t {
        PLAYER_CONF_DEFAULT = 0,
    };

    explicit WGMiniGame(ePlayerConf conf);

    virtual ~WGMiniGame();
    virtual void Load();
    virtual void Install();
    virtual void Start();
    virtual void Uninstall();
    // Sets the level's camera, then updates the entities in list order; 0 at
    // the first entity that answers 0.
    virtual int32_t Update();
    virtual void Render();
    virtual int32_t IsGameFinished();
    virtual void SetEndGameHUDVisible(unsigned char visible);
    // 1 pauses (level locked, game speed 0.0); any other value resumes.
    virtual void DisplayPause(unsigned char pause);

    // The index of the named 3D material in the level's world; 0 when there
    // is no level, no world or no such material.
    int32_t GetMaterialIndex(const char* name);

    // Fields, in declared order.
    zu_base* m_pBase;
    int32_t m_iDynamicLightType;
    zu_string m_sLevelFile;
    zu_string m_sScriptFile;
    zu_string m_sConfigFile;
    zu_string m_sShadowSprite;
    zu_string m_sDirectory;
    zu_string m_sLoadingBitmap;
    zu_vector3d m_vCameraPosition;
    int32_t m_iCameraAngle[3];
    float m_fFov;
    WGShadowManager m_oShadowManager;
    ePlayerConf m_ePlayerConf;
    int32_t m_bPaused;
    WGCamera* m_pCamera;
    int32_t m_iAmbiantRed;
    int32_t m_iAmbiantGreen;
    int32_t m_iAmbiantBlue;
    int32_t m_bLoadSounds;
    zu_xarraytemplate<WGEntity*>* m_pEntityList;
    int32_t m_iNestingIndex;
    int32_t m_bDebugView;

    // The level file rebuilt as its folder part, its base name and ".bse"
    // (load all from base) or ".wld": "levels/Menu.lvl" -> "levels/Menu.wld".
    // The result is empty when it would pass 511 characters.
    static zu_string RebuildLevelFileName(const zu_string& file, int32_t fromBase);
};

// The current mini game (set by the constructor, cleared by the destructor).
extern WGMiniGame* g_pMiniGame;
// Mini games alive minus one: -1 at program start.
extern int32_t g_iMinigameCount;
// The level of the outer mini game, shared with the nested ones.
extern zu_base* g_pCurrentBase;

// Back to the program-start values (g_pMiniGame and g_pCurrentBase null,
// g_iMinigameCount -1).
void WGMiniGame_ResetStatics();
