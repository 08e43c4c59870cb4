#include "QVMainLoop.h"

#include "QVAdvisedExercise.h"
#include "QVApplication.h"
#include "QVCookieManager.h"
#include "QVDanceMusicManager.h"
#include "QVDiscNames.h"
#include "QVException.h"
#include "QVMusicManager.h"
#include "QVProfileManager.h"
#include "QVSessionManager.h"
#include "QVSportsRoomManager.h"
#include "WGFramework.h"
#include "WGLoadingScreen.h"
#include "WGLocales.h"
#include "WGSoundManager.h"
#include "WGSpriteSetManager.h"
#include "WGWiiError.h"
#include "kestrune_fonts.h"
#include "kestrune_locales.h"
#include "zu_driver.h"
#include "zu_filevirtual.h"
#include "zu_kestrune.h"
#include "zu_mem.h"
#include "zu_screen.h"
#include "zu_singleton.h"

namespace {

// The eleven interface languages in id order: code, packed table, own voices
// (the others play the voice language's files).
struct QVMainLanguage {
    eLanguage id;
    const char* code;
    const uint8_t* table;
    const int32_t* size;
    int32_t voices;
};
const QVMainLanguage kQVMainLanguages[LANGUAGE_COUNT] = {
    {LANGUAGE_FR, "FR", locales_FR, &locales_FR_size, 1}, {LANGUAGE_EN, "EN", locales_EN, &locales_EN_size, 1},
    {LANGUAGE_DE, "DE", locales_DE, &locales_DE_size, 1}, {LANGUAGE_ES, "ES", locales_ES, &locales_ES_size, 1},
    {LANGUAGE_IT, "IT", locales_IT, &locales_IT_size, 1}, {LANGUAGE_DA, "DA", locales_DA, &locales_DA_size, 0},
    {LANGUAGE_DU, "DU", locales_NL, &locales_NL_size, 0}, {LANGUAGE_NO, "NO", locales_NO, &locales_NO_size, 0},
    {LANGUAGE_PT, "PT", locales_PT, &locales_PT_size, 0}, {LANGUAGE_SW, "SW", locales_SW, &locales_SW_size, 0},
    {LANGUAGE_FN, "FN", locales_FN, &locales_FN_size, 0},
};

// The managers in creation order, and in deletion order (the application
// among them).
constexpr int32_t kQVMainMakeOrder[] = {QVMAIN_PROFILES, QVMAIN_SESSIONS, QVMAIN_MUSICS,
                                        QVMAIN_SOUNDS,   QVMAIN_ADVISED,  QVMAIN_ROOMS,
                                        QVMAIN_DANCES,   QVMAIN_SPRITESETS, QVMAIN_COOKIES};
constexpr int32_t kQVMainDeleteOrder[] = {QVMAIN_COOKIES,     QVMAIN_SPRITESETS, QVMAIN_DANCES, QVMAIN_ADVISED,
                                          QVMAIN_PROFILES,    QVMAIN_SESSIONS,   QVMAIN_APPLICATION,
                                          QVMAIN_ROOMS,       QVMAIN_MUSICS,     QVMAIN_SOUNDS};

const char* const kQVMainManagerNames[QVMAIN_MANAGERCOUNT] = {
    "QVProfileManager",    "QVSessionManager",    "QVMusicManager",     "WGSoundManager",  "QVAdvisedExercise",
    "QVSportsRoomManager", "QVDanceMusicManager", "WGSpriteSetManager", "QVCookieManager", "QVApplication"};

// The loading screen's font, its text and its picture.
constexpr const char* kQVMainLoadingFont = "Font_Enigmatic";
constexpr int32_t kQVMainLoadingFontSlot = 0;
constexpr int32_t kQVMainLoadingFontSpacing = 2;
constexpr float kQVMainLoadingTextX = 79.0f;
constexpr float kQVMainLoadingTextY = 432.0f;
constexpr int32_t kQVMainLoadingTextWrap = 1000;
constexpr int32_t kQVMainLoadingTextOption = 0;
constexpr int32_t kQVMainLoadingImageX = 0;
constexpr int32_t kQVMainLoadingImageY = 386;

// ---- the default rows ----

void qvMainSetExternPlugin(zu_texternplugin* table) { zu_driver::setexternplugin(table); }
zu_texternplugin* qvMainGetExternPlugin() { return zu_driver::getexternplugin(); }
int32_t qvMainKernelInstall(int32_t mode) { return zu_kestrune::install(mode); }
void qvMainKernelUninstall() { zu_kestrune::uninstall(); }
void qvMainDriverStop(zu_texternplugin* table) { zu_driver::stop(table); }
void qvMainEnableReallocResize(int32_t on) { zu_mem::enablereallocresize(on); }
void qvMainScreenSetMode(int32_t width, int32_t height, int32_t depth, int32_t index, const char* driver)
{
    zu_screen_setmode(width, height, depth, index, driver);
}
void qvMainSetDefaultLanguage() { zu_singleton<WGLocales>::getinstance()->SetDefaultLanguage(); }
void qvMainSetDefaultSoundLanguage(eLanguage id) { zu_singleton<WGLocales>::getinstance()->SetDefaultSoundLanguage(id); }
void qvMainSetOption(int32_t id, int32_t value) { zu_driver::extsetint(id, value); }
void qvMainMakeErrorScreen() { zu_singleton<WGWiiError>::getinstance(); }
void qvMainMakeLoadingScreen() { zu_singleton<WGLoadingScreen>::getinstance(); }
WGLoadingScreen* qvMainLoading() { return zu_singleton<WGLoadingScreen>::getinstance(); }
int32_t qvMainLoadFont(const char* name, int32_t slot, int32_t spacing, void* bitmap, int32_t bitmapSize,
                       void* description, int32_t descriptionSize)
{
    return qvMainLoading()->LoadFont(name, slot, spacing, bitmap, bitmapSize, description, descriptionSize);
}
void qvMainMountArchive(const char* name, int32_t offset) { zu_filevirtual::insert(name, offset); }
void qvMainLoadErrorIcon() { zu_singleton<WGWiiError>::getinstance()->LoadAnimatedIcon(); }
void qvMainMakeApplication() { zu_singleton<QVApplication>::getinstance(); }
void qvMainStartupScreens(int32_t twoPictures)
{
    if (QVApplication* app = zu_singleton<QVApplication>::getinstanceifexists()) app->NintendoRecommandations(twoPictures);
}
void qvMainPlayVideos()
{
    if (QVApplication* app = zu_singleton<QVApplication>::getinstanceifexists()) app->PlayVideos();
}
int32_t qvMainLoadImages(const char* prefix, int32_t count) { return qvMainLoading()->LoadImages(prefix, count); }
int32_t qvMainLoadText(const char* id, float x, float y, Color color, int32_t wrap, int32_t option)
{
    return qvMainLoading()->LoadText(id, x, y, color, wrap, option);
}
void qvMainSetImagePosition(int32_t x, int32_t y) { qvMainLoading()->SetImagePosition(x, y); }
int32_t qvMainLoadBackground(const char* file) { return qvMainLoading()->LoadBackground(file); }
int32_t qvMainStartLoading() { return qvMainLoading()->Start(); }

template <class T>
void qvMainMake()
{
    zu_singleton<T>::getinstance();
}
template <class T>
void qvMainDelete()
{
    zu_singleton<T>::deleteinstance();
}
using QVMainManagerCall = void (*)();
struct QVMainManagerCalls {
    QVMainManagerCall make;
    QVMainManagerCall remove;
};
const QVMainManagerCalls kQVMainManagerCalls[QVMAIN_MANAGERCOUNT] = {
    {qvMainMake<QVProfileManager>, qvMainDelete<QVProfileManager>},
    {qvMainMake<QVSessionManager>, qvMainDelete<QVSessionManager>},
    {qvMainMake<QVMusicManager>, qvMainDelete<QVMusicManager>},
    {qvMainMake<WGSoundManager>, qvMainDelete<WGSoundManager>},
    {qvMainMake<QVAdvisedExercise>, qvMainDelete<QVAdvisedExercise>},
    {qvMainMake<QVSportsRoomManager>, qvMainDelete<QVSportsRoomManager>},
    {qvMainMake<QVDanceMusicManager>, qvMainDelete<QVDanceMusicManager>},
    {qvMainMake<WGSpriteSetManager>, qvMainDelete<WGSpriteSetManager>},
    {qvMainMake<QVCookieManager>, qvMainDelete<QVCookieManager>},
    {qvMainMake<QVApplication>, qvMainDelete<QVApplication>},
};
void qvMainMakeManager(int32_t manager)
{
    if (manager >= 0 && manager < QVMAIN_MANAGERCOUNT) kQVMainManagerCalls[manager].make();
}
void qvMainDeleteManager(int32_t manager)
{
    if (manager >= 0 && manager < QVMAIN_MANAGERCOUNT) kQVMainManagerCalls[manager].remove();
}
void qvMainLaunchMiniGame()
{
    if (QVApplication* app = zu_singleton<QVApplication>::getinstanceifexists()) app->LaunchMiniGame();
}

const QVMainCalls kQVMainDefaultCalls = {
    zu_driver::start,
    qvMainSetExternPlugin,
    qvMainGetExternPlugin,
    qvMainKernelInstall,
    qvMainKernelUninstall,
    qvMainDriverStop,
    qvMainEnableReallocResize,
    qvMainScreenSetMode,
    WGLocales::AddLanguage,
    qvMainSetDefaultLanguage,
    qvMainSetDefaultSoundLanguage,
    qvMainSetOption,
    qvMainMakeErrorScreen,
    qvMainMakeLoadingScreen,
    qvMainLoadFont,
    qvMainMountArchive,
    qvMainLoadErrorIcon,
    qvMainMakeApplication,
    qvMainStartupScreens,
    qvMainPlayVideos,
    qvMainLoadImages,
    qvMainLoadText,
    qvMainSetImagePosition,
    qvMainLoadBackground,
    qvMainStartLoading,
    qvMainMakeManager,
    qvMainDeleteManager,
    qvMainLaunchMiniGame,
};

// The mode word's name for the event log.
const char* qvMainModeName(int32_t mode)
{
    constexpr int32_t count = int32_t(sizeof QVDisc::kMiniGames / sizeof QVDisc::kMiniGames[0]);
    return mode >= 0 && mode < count ? QVDisc::kMiniGames[mode] : "None";
}

}  // namespace

const char* QVMainLoop_GetManagerName(int32_t manager)
{
    return manager >= 0 && manager < QVMAIN_MANAGERCOUNT ? kQVMainManagerNames[manager] : "";
}

const QVMainCalls* QVMainLoop_GetDefaultCalls() { return &kQVMainDefaultCalls; }

void QVMainLoop_Run(const QVMainCalls* calls)
{
    const QVMainCalls& c = calls ? *calls : kQVMainDefaultCalls;

    // 1, 2: the driver without a command line, the kernel embedded; a
    // failed install stops at once.
    c.setExternPlugin(c.driverStart(nullptr, kQVMainFirstHeap, nullptr));
    if (c.kernelInstall(ZU_KESTRUNE_EMBEDDED) == 0) {
        c.kernelUninstall();
        c.driverStop(c.getExternPlugin());
        return;
    }
    // 3, 4: every reallocation moves its block; the screen by size.
    c.enableReallocResize(0);
    c.screenSetMode(kQVMainScreenWidth, kQVMainScreenHeight, kQVMainScreenDepth, -1, "");

    // 5, 6: the languages in id order; the text language from the console,
    // English voices.
    for (const QVMainLanguage& l : kQVMainLanguages)
        c.addLanguage(l.id, l.code, const_cast<uint8_t*>(l.table), *l.size, l.voices);
    c.setDefaultLanguage();
    c.setDefaultSoundLanguage(LANGUAGE_EN);

    // 7: no HOME menu until the start-up screens end, its wording for a game
    // that saves, no Nunchuk needed.
    c.setOption(kQVOptionHomeAllowed, 0);
    c.setOption(kQVOptionHomeSaveWording, 1);
    c.setOption(kQVOptionNunchukRemotes, 0);

    // 8, 9: the error screens, the loading screen with the font the program
    // holds.
    c.makeErrorScreen();
    c.makeLoadingScreen();
    c.loadFont(kQVMainLoadingFont, kQVMainLoadingFontSlot, kQVMainLoadingFontSpacing,
               const_cast<uint8_t*>(Font_Enigmatic), Font_Enigmatic_size, const_cast<uint8_t*>(Font_Enigmatic_CFG),
               Font_Enigmatic_CFG_size);

    // 10, 11: the data archive (not checked), then the waiting icon it holds.
    c.mountArchive(QVDisc::kArchive, 0);
    c.loadErrorIcon();

    // 12, 13: the application, the start-up screens and the movies.
    c.makeApplication();
    c.startupScreens(0);
    c.playVideos();

    // 14: the loading screen's pictures, text and background; its first frame.
    c.loadImages(QVDisc::kLoadingImages, QVDisc::kLoadingFrames);
    c.loadText(QVDisc::kLoadingText, kQVMainLoadingTextX, kQVMainLoadingTextY, Color{255, 255, 255, 255},
               kQVMainLoadingTextWrap, kQVMainLoadingTextOption);
    c.setImagePosition(kQVMainLoadingImageX, kQVMainLoadingImageY);
    c.loadBackground(QVDisc::kLoadingBackground);
    c.startLoading();

    // 15 to 17: the HOME menu's files, the managers, two remotes at most
    // with the first required.
    c.setOption(kQVOptionHomeFiles, 1);
    for (int32_t manager : kQVMainMakeOrder) c.makeManager(manager);
    c.setOption(kQVOptionAllowedRemotes, 2);
    c.setOption(kQVOptionRequiredRemoteCount, 1);

    // 18: one mini game after another while the quit flag is 0. Only the
    // game's exception is caught; it ends the loop.
    try {
        for (;;) {
            QVApplication* app = zu_singleton<QVApplication>::getinstanceifexists();
            // The host's request to end the program (the input timeline's
            // quit) is what sets the quit flag: no game code does.
            if (app && zu_driver_isquitrequested()) app->m_bQuit = 1;
            if (!app || app->m_bQuit != 0) break;
            WGFramework_log("minigame", qvMainModeName(app->m_iMode));
            c.launchMiniGame();
        }
    } catch (QVException& e) {
        e.Report();
    }

    // 19, 20: the managers and the application, the kernel, the stop.
    for (int32_t manager : kQVMainDeleteOrder) c.deleteManager(manager);
    c.kernelUninstall();
    c.driverStop(c.getExternPlugin());
}
