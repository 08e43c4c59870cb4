/*
 * Loads a level with its assets from key files and runs the entities in it. The calls come in the
 * order Load, Install, Start, then Update and Render each frame, then Uninstall and deletion, as
 * WGApp::LaunchMiniGame makes them. Mini games can nest: the one with index 0 loads the level and
 * frees it, while deeper ones borrow it through g_pCurrentBase. The entity list and the camera
 * fields are the state that the frame calls work from.
 */
#include "WGMiniGame.h"

#include <cstring>
#include <string>

#include "WGApp.h"
#include "WGCamera.h"
#include "WGDiscNames.h"
#include "WGEffectManager.h"
#include "WGEntity.h"
#include "WGFramework.h"
#include "WGInput.h"
#include "WGLoadingScreen.h"
#include "WGScreenManager.h"
#include "WGSoundManager.h"
#include "WGSpriteSetManager.h"
#include "WGUtils.h"
#include "zu_base_facade.h"
#include "zu_driver.h"
#include "zu_eng3d.h"
#include "zu_field.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_light.h"
#include "zu_math.h"
#include "zu_mem.h"
#include "zu_singleton.h"
#include "zu_world3d_facade.h"

// The mini game made last; the constructor sets it.
WGMiniGame* g_pMiniGame = nullptr;
// Index of the innermost live mini game, -1 with none. The first one made raises it to 0, one
// nested inside it to 1.
int32_t g_iMinigameCount = -1;
zu_base* g_pCurrentBase = nullptr;

void WGMiniGame_ResetStatics()
{
    g_pMiniGame = nullptr;
    g_iMinigameCount = -1;
    g_pCurrentBase = nullptr;
}

namespace {

// The longest name the engine's 512-byte text buffers hold.
constexpr size_t kMaxName = kWGNameSize - 1;

// A name that comes from data: taken only when it stays inside the disc root
// and fits the engine's buffers (the framework's one check of data names).
bool dataName(const std::string& name)
{
    // Scratch space: only the verdict of the join is used, and the joined text is dropped.
    char joined[kWGNameSize];
    return WGUtils::JoinDiscName(joined, {name.c_str()}) == 1;
}

// A key's text, or "" when the key is missing.
std::string keyText(zu_tfield* field, const char* key)
{
    // Returns a copy, so the text stays valid after Load frees the field it came from.
    const char* value = WGUtils::GetStringFromField(field, const_cast<char*>(key));
    return value ? std::string(value) : std::string();
}

// Whether the key is present with an empty value (a missing key is not).
bool keyEmpty(zu_tfield* field, const char* key)
{
    const char* value = WGUtils::GetStringFromField(field, const_cast<char*>(key));
    return value && value[0] == '\0';
}

int32_t keyInt(zu_tfield* field, const char* key)
{
    // A missing key gives -1, not 0. The loops in Load run from 1 up to their count, so with -1
    // they make no pass.
    return WGUtils::GetIntFromField(field, const_cast<char*>(key), -1);
}

zu_tfield* readKeys(const std::string& name)
{
    // The name is checked with one more character than the caller gave, so a name has to leave
    // room for it: in a 512-byte buffer 510 characters still fit, 511 do not.
    if (!dataName(name + "b")) return nullptr;
    return WGUtils::CreateFieldFromFile(const_cast<char*>(name.c_str()));
}

void freeKeys(zu_tfield* field)
{
    if (field) zu_field_free(field);
}

// The loading screen's message, and the framework's log of it.
void drawLoading(const std::string& text)
{
    // Logged before it is drawn, so a watcher has the message even if drawing fails.
    WGFramework_log("loading", text.c_str());
    zu_singleton<WGLoadingScreen>::getinstance()->Draw(const_cast<char*>(text.c_str()));
}

void miniGameSetHomeMenu(int32_t allowed) { zu_driver::extsetint(kWGOptionHomeMenu, allowed); }

}  // namespace

WGMiniGame::WGMiniGame(ePlayerConf conf)
    : m_pBase(nullptr), m_iDynamicLightType(3), m_vCameraPosition(0.0f, -100.0f, 1000.0f), m_iCameraAngle{0, 0, 0},
      m_fFov(90.0f), m_ePlayerConf(conf), m_bPaused(0), m_pCamera(nullptr), m_iAmbiantRed(0), m_iAmbiantGreen(0),
      m_iAmbiantBlue(0), m_bLoadSounds(1), m_pEntityList(nullptr), m_iNestingIndex(0), m_bDebugView(0)
{
    // The list exists and g_pMiniGame is set before a derived constructor's body runs, so that
    // body can already add entities.
    m_pEntityList = new zu_xarraytemplate<WGEntity*>();
    g_pMiniGame = this;
    m_iNestingIndex = ++g_iMinigameCount;
}

WGMiniGame::~WGMiniGame()
{
    if (m_pEntityList) {
        m_pEntityList->removeall();
        m_pEntityList->free();
        m_pEntityList = nullptr;
    }
    // Effects and sounds go while the level still exists, since the particles were loaded into it.
    // Asking only for existing instances keeps the teardown from creating a service anew.
    if (WGEffectManager* effects = zu_singleton<WGEffectManager>::getinstanceifexists()) effects->DeleteAllEffects();
    if (WGSoundManager* sounds = zu_singleton<WGSoundManager>::getinstanceifexists()) sounds->FreeSounds();
    // Leaves the global alone when a newer mini game has taken it over.
    if (g_pMiniGame == this) g_pMiniGame = nullptr;
    // Must be tested before the decrement at the end. With two alive the count is 1: deleting the
    // nested one skips this block and leaves 0, then deleting the outer one enters it and leaves
    // -1.
    if (g_iMinigameCount == 0) {
        if (WGSpriteSetManager* sets = zu_singleton<WGSpriteSetManager>::getinstanceifexists())
            sets->ReleaseSpriteSets();
        // Sprite sets and screens are released before the level, into which the sets were loaded.
        if (WGScreenManager* screens = zu_singleton<WGScreenManager>::getinstanceifexists()) screens->DeleteAllScreens();
        if (m_pBase) m_pBase->free();
        g_pCurrentBase = nullptr;
    }
    // A nested mini game just forgets the borrowed level here.
    m_pBase = nullptr;
    delete m_pCamera;
    m_pCamera = nullptr;
    --g_iMinigameCount;
}

zu_string WGMiniGame::RebuildLevelFileName(const zu_string& file, int32_t fromBase)
{
    // Cuts at the first dot after the last separator, so dots in directories survive: for
    // "maps.v2/town.old.x" the base starts at 8, the dot is at 12, and with fromBase 1 the result
    // is "maps.v2/town.bse". A name without a dot simply gains the extension.
    const std::string name = file.getstrbuffer();
    const size_t slash = name.find_last_of("/\\:");
    const size_t baseStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = name.find('.', baseStart);
    std::string rebuilt = name.substr(0, dot == std::string::npos ? name.size() : dot);
    rebuilt += fromBase == 1 ? ".bse" : WGDisc::kLevelExtension;
    zu_string out;
    // A name too long for the engine's buffers comes back empty, and Load then makes a new level
    // instead of loading one.
    if (rebuilt.size() <= kMaxName) out = rebuilt.c_str();
    return out;
}

void WGMiniGame::Load()
{
    // The HOME menu stays forbidden for the whole load; Start permits it again.
    miniGameSetHomeMenu(0);

    // The configuration's keys.
    zu_tfield* config = readKeys(m_sConfigFile.getstrbuffer());
    const std::string levelFile = keyText(config, WGDisc::kLevelFile);
    // A level name set before Load wins over the one in the configuration.
    if (m_sLevelFile.getsize() == 0 && !levelFile.empty()) m_sLevelFile = levelFile.c_str();
    const std::string scriptFile = keyText(config, WGDisc::kScriptFile);
    // A refused name becomes empty, which the script step below takes as no file to open.
    m_sScriptFile = dataName(scriptFile) ? scriptFile.c_str() : "";
    const std::string directory = keyText(config, WGDisc::kDirectory);
    m_sDirectory = dataName(directory) ? directory.c_str() : "";
    m_fFov = WGUtils::GetFloatFromField(config, const_cast<char*>(WGDisc::kFov), -1);
    m_sLoadingBitmap = keyText(config, WGDisc::kLoadingBitmap).c_str();
    m_sShadowSprite = keyText(config, WGDisc::kShadowSpriteKey).c_str();
    m_iAmbiantRed = keyInt(config, WGDisc::kAmbiantRed);
    m_iAmbiantGreen = keyInt(config, WGDisc::kAmbiantGreen);
    m_iAmbiantBlue = keyInt(config, WGDisc::kAmbiantBlue);
    freeKeys(config);

    // The level file's extension follows the application's choice; a name
    // that would leave the disc root is dropped.
    if (m_sLevelFile.getsize() != 0)
        m_sLevelFile = RebuildLevelFileName(m_sLevelFile, g_pApp ? g_pApp->m_bLoadAllFromBase : 0);
    if (!dataName(m_sLevelFile.getstrbuffer())) m_sLevelFile.clear();
    drawLoading(std::string("Loading level \"") + m_sLevelFile.getstrbuffer() + "\"");

    // The level: the outer mini game loads it, a nested one shares it.
    if (m_iNestingIndex == 0) {
        // The memory file is installed only around the load. If nothing is loaded, an empty level
        // takes its place, so the steps below have one to fill.
        const char* level = m_sLevelFile.getstrbuffer();
        zu_filememory::install(level);
        m_pBase = level[0] ? zu_base::load(level) : nullptr;
        zu_filememory::uninstall(level);
        if (!m_pBase) m_pBase = zu_base::newbase();
        g_pCurrentBase = m_pBase;
    } else {
        m_pBase = g_pCurrentBase;
    }
    if (m_pBase) {
        const int32_t lights = m_pBase->getnblight();
        for (int32_t i = 0; i < lights; ++i)
            if (zu_light* light = m_pBase->getindexedlight(i)) light->setactor();
    }
    // The list files all live in this directory, so without it the load ends here, before the
    // script, camera, sounds, particles and shadow as well.
    if (!m_pBase || m_sDirectory.getsize() == 0) return;
    const std::string dir = m_sDirectory.getstrbuffer();

    // Sprite sets; an empty path or extension ends the load here.
    drawLoading("Loading SpriteSets...");
    zu_tfield* sets = readKeys(dir + "/" + WGDisc::kSpriteSetsList);
    // Only a key that is present and empty stops the load, and it also skips everything after the
    // sprite sets. An absent key does not.
    if (keyEmpty(sets, WGDisc::kSpriteSetPath) || keyEmpty(sets, WGDisc::kSpriteSetExt)) {
        freeKeys(sets);
        return;
    }
    WGSpriteSetManager* setManager = zu_singleton<WGSpriteSetManager>::getinstance();
    const int32_t setCount = keyInt(sets, WGDisc::kSpriteSetCount);
    // Entries are keyed by number from 1: a count of 3 reads "1", "2" and "3". Refused or empty
    // names are passed over without ending the loop.
    for (int32_t i = 1; i <= setCount; ++i) {
        const std::string name = keyText(sets, std::to_string(i).c_str());
        if (name.empty() || !dataName(name)) continue;
        // Sets outlive a nested mini game's load, so one that the outer game already loaded is not
        // loaded twice.
        if (!setManager->GetSpriteSet(const_cast<char*>(name.c_str())))
            setManager->LoadSpriteSet(const_cast<char*>(name.c_str()), m_pBase);
    }
    freeKeys(sets);

    // Fonts: their bitmaps into the level.
    drawLoading("Loading Fonts...");
    zu_tfield* fonts = readKeys(dir + "/" + WGDisc::kFontsList);
    const int32_t fontCount = keyInt(fonts, WGDisc::kFontCount);
    // Only an explicit 0 raises the message; a missing count is -1 and passes silently.
    if (fontCount == 0) zu_driver::messagebox("No font defined");
    for (int32_t i = 1; i <= fontCount; ++i) {
        const std::string name = keyText(fonts, std::to_string(i).c_str());
        // Path, name and extension are joined as they stand, so the path needs its own trailing
        // slash: "fonts/", "big" and ".tga" give "fonts/big.tga".
        const std::string bitmap = keyText(fonts, WGDisc::kBitmapPath) + name + keyText(fonts, WGDisc::kBitmapExt);
        const std::string font = keyText(fonts, WGDisc::kFontPath) + name + keyText(fonts, WGDisc::kFontExt);
        if (!dataName(bitmap)) continue;
        zu_tfield* fontKeys = readKeys(font);
        // Three outcomes: 0 without a font file, -1 when the file lacks the key, otherwise the
        // key's value.
        const int32_t compression = fontKeys ? keyInt(fontKeys, WGDisc::kCompressed) : 0;
        freeKeys(fontKeys);
        WGUtils::LoadBitmap(const_cast<char*>(bitmap.c_str()), m_pBase, compression);
    }
    freeKeys(fonts);

    // Pictures.
    drawLoading("Loading Bitmaps...");
    zu_tfield* bitmaps = readKeys(dir + "/" + WGDisc::kBitmapsList);
    const int32_t bitmapCount = keyInt(bitmaps, WGDisc::kBitmapCount);
    for (int32_t i = 1; i <= bitmapCount; ++i) {
        const std::string bitmap = keyText(bitmaps, WGDisc::kBitmapPath) + keyText(bitmaps, std::to_string(i).c_str()) +
                                   keyText(bitmaps, WGDisc::kBitmapExt);
        if (dataName(bitmap)) WGUtils::LoadBitmap(const_cast<char*>(bitmap.c_str()), m_pBase, 1);
    }
    freeKeys(bitmaps);

    // The script pack, which the level owns.
    drawLoading("Loading Scripts...");
    int32_t kozSize = 0;
    void* koz = nullptr;
    // A level shared with an outer mini game may already hold a pack; it is detached before the
    // new one is read.
    m_pBase->getkoz(&kozSize, &koz);
    if (koz) m_pBase->setkoz(0, nullptr);
    const char* script = m_sScriptFile.getstrbuffer();
    int32_t size = 0;
    const int32_t handle = script[0] ? zu_file::openread(script, &size) : -1;
    if (handle >= 0) {
        void* code = zu_mem_allocdebug(static_cast<uint32_t>(size), kWGAllocFile, kWGAllocLine);
        if (code && zu_file::read(handle, code, size) == size) {
            // From here the level owns the memory. Clearing the pointer keeps the release below
            // for a short read alone, where the pack was not handed over.
            m_pBase->setkoz(size, code);
            code = nullptr;
        }
        zu_file::close(handle);
        if (code) zu_mem_deallocdebug(code, kWGAllocFile, kWGAllocLine);
    }

    // The camera.
    zu_eng3d::setfov(zu_math::degtoang(m_fFov));
    m_pBase->setcamerapos(m_vCameraPosition.x, m_vCameraPosition.y, m_vCameraPosition.z);
    m_pBase->setcameraang(m_iCameraAngle[0], m_iCameraAngle[1], m_iCameraAngle[2]);

    // Sounds, particles, shadow.
    if (m_bLoadSounds == 1) {
        drawLoading("Loading Sound...");
        const std::string list = dir + "/" + WGDisc::kSoundsList;
        if (dataName(list))
            zu_singleton<WGSoundManager>::getinstance()->LoadSoundsFromFile(const_cast<char*>(list.c_str()));
    }
    drawLoading("Loading particles...");
    const std::string particles = dir + "/" + WGDisc::kParticlesList;
    if (dataName(particles))
        zu_singleton<WGEffectManager>::getinstance()->LoadParticlesFromFile(const_cast<char*>(particles.c_str()),
                                                                            m_pBase);
    drawLoading("Loading shadow...");
    m_oShadowManager.Load(m_sShadowSprite.getstrbuffer());
}

void WGMiniGame::Install()
{
    drawLoading("Base install...");
    if (m_pBase) {
        // The level is installed before the application makes its per-game services, and the
        // screens come last, when fonts, cursor and sounds exist.
        m_pBase->install();
        m_pBase->setblendmode(1);
        // A camera set earlier is kept; either way the destructor deletes it.
        if (!m_pCamera) m_pCamera = new WGCamera();
        if (g_pApp) g_pApp->AfterGameInstall();
    }
    WGScreenManager* screens = zu_singleton<WGScreenManager>::getinstance();
    if (screens->m_bBuildFromCfg == 1) {
        drawLoading("Loading screens...");
        const std::string list = std::string(m_sDirectory.getstrbuffer()) + "/" + WGDisc::kScreensList;
        if (dataName(list)) screens->CreateScreensFromCFG(list.c_str());
    }
}

void WGMiniGame::Start()
{
    miniGameSetHomeMenu(1);
    zu_singleton<WGEffectManager>::getinstance()->FlushSpawnParticles();
    if (!m_pBase) return;
    // Undoes a speed left by the previous run, such as the 0.0 of a pause.
    if (g_pApp) g_pApp->ChangeSpeed(1.0f);
    // The count is read again at each pass, so entities appended by an InitActor are initialised
    // in this same walk.
    for (int32_t i = 0; m_pEntityList && i < m_pEntityList->getnbcell(); ++i)
        if (WGEntity** e = (*m_pEntityList)[i]; e && *e) (*e)->InitActor();
}

void WGMiniGame::Uninstall()
{
    // Takes the level out of the engine without freeing it; the outer mini game's destructor does
    // that.
    if (m_pBase) m_pBase->uninstall();
}

int32_t WGMiniGame::Update()
{
    if (m_pBase) {
        // The fields are the master copy of the camera. A change an entity makes later in this
        // call reaches the level at the next Update.
        m_pBase->setcamerapos(m_vCameraPosition.x, m_vCameraPosition.y, m_vCameraPosition.z);
        m_pBase->setcameraang(m_iCameraAngle[0], m_iCameraAngle[1], m_iCameraAngle[2]);
    }
    // The first entity that answers 0 ends the walk, and those after it miss this frame.
    // LaunchMiniGame ignores the result, so the run itself goes on.
    for (int32_t i = 0; m_pEntityList && i < m_pEntityList->getnbcell(); ++i)
        if (WGEntity** e = (*m_pEntityList)[i]; e && *e && (*e)->Update() == 0) return 0;
    return 1;
}

void WGMiniGame::Render()
{
    if (WGEffectManager* effects = zu_singleton<WGEffectManager>::getinstanceifexists()) effects->Render();
    for (int32_t i = 0; m_pEntityList && i < m_pEntityList->getnbcell(); ++i)
        if (WGEntity** e = (*m_pEntityList)[i]; e && *e) (*e)->Render();
    // Draws three axes from (0, 0, 200), each 200 units long: x in red, y in green towards
    // negative y, z in blue up to 400.
    if (m_bDebugView == 1 && m_pBase) {
        zu_vector3d origin(0.0f, 0.0f, 200.0f);
        zu_vector3d x(200.0f, 0.0f, 200.0f);
        zu_vector3d y(0.0f, -200.0f, 200.0f);
        zu_vector3d z(0.0f, 0.0f, 400.0f);
        WGUtils::DrawLine(*m_pBase, origin, x, 5.0f, 255, 0, 0);
        WGUtils::DrawLine(*m_pBase, origin, y, 5.0f, 0, 255, 0);
        WGUtils::DrawLine(*m_pBase, origin, z, 5.0f, 0, 0, 255);
    }
}

// LaunchMiniGame asks this before it opens the pause; 0 lets the pause come at any time.
int32_t WGMiniGame::IsGameFinished() { return 0; }

void WGMiniGame::SetEndGameHUDVisible(unsigned char) {}

void WGMiniGame::DisplayPause(unsigned char pause)
{
    // Acts on the current mini game, which may be a nested one rather than the object called.
    WGMiniGame* game = g_pMiniGame ? g_pMiniGame : this;
    if (pause == 1) {
        game->m_bPaused = 1;
        if (game->m_pBase) game->m_pBase->lock();
        if (g_pApp) g_pApp->ChangeSpeed(0.0f);
        return;
    }
    // Steps the input once before play resumes, so the press that closed the pause is already one
    // update old.
    zu_singleton<WGInput>::getinstance()->Update();
    game->m_bPaused = 0;
    if (game->m_pBase) game->m_pBase->unlock();
    // The speed returns to 1.0 whatever it was before: a game slowed to 0.5 resumes at full speed.
    if (g_pApp) g_pApp->ChangeSpeed(1.0f);
}

int32_t WGMiniGame::GetMaterialIndex(const char* name)
{
    // Without a level, world or matching material the answer is 0, the same as the context table
    // gives with no mini game.
    if (!m_pBase || !name) return 0;
    zu_world3d* world = m_pBase->getworld3d();
    if (!world) return 0;
    zu_material3d* material = world->getnamedmaterial3d(name);
    return material ? world->getmaterial3dindex(material) : 0;
}
