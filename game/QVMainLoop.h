// The game's start-up, main loop and shut-down: the body of the program's
// entry (QVMain.cpp), kept apart from it so that the tests run it too.
//
// QVMainLoop_Run brings the engine up on the console (driver, kernel in
// embedded mode, every reallocation moving its block, the 640 x 528 16-bit
// screen by size), registers the eleven interface languages (the tables the
// program holds, kestrune_locales.h), forbids the HOME menu until the
// start-up screens end, prepares the error screens and the loading screen
// (its font held in the program, kestrune_fonts.h), mounts the data archive,
// creates the application, shows the start-up screens and movies, builds the
// loading screen, loads the HOME menu's files, creates the game's managers,
// limits the remotes to two (the first required), and runs one mini game
// after another while the application's quit flag is 0 (the host's request
// to end, the input timeline's quit, sets it and ends the running mini
// game's frame loop). A QVException that
// leaves a mini game ends the loop (nothing else is caught: the framework's
// timer, entity, sound and widget walks let it pass); the managers and the
// application are then deleted in a fixed order, the kernel removed and the
// driver stopped. A failed kernel install stops at once.
//
// Every call the run makes outside the game goes through one row of a call
// table (QVMainCalls); the program runs the default rows, whose driver stop
// never returns. A test hands a table whose rows log and forward to the
// defaults, and a stop that returns: the run then returns after it (the
// "entry that returns").
//
// Before each mini game the run writes the event "minigame" with the mode
// word's name ("Menu", "Workout", "Dance"; "None" for another value) to the
// framework's event log (WGFramework.h): a watcher of the run (the main
// job's frame dumps) knows which scene the next frames show.
#pragma once
#include <cstdint>

#include "WGColor.h"
#include "WGLocales.h"

struct zu_texternplugin;

// The game's long-lived managers as the run creates and deletes them.
enum eQVMainManager : int32_t {
    QVMAIN_PROFILES = 0,    // QVProfileManager
    QVMAIN_SESSIONS,        // QVSessionManager
    QVMAIN_MUSICS,          // QVMusicManager
    QVMAIN_SOUNDS,          // WGSoundManager
    QVMAIN_ADVISED,         // QVAdvisedExercise
    QVMAIN_ROOMS,           // QVSportsRoomManager
    QVMAIN_DANCES,          // QVDanceMusicManager
    QVMAIN_SPRITESETS,      // WGSpriteSetManager
    QVMAIN_COOKIES,         // QVCookieManager
    QVMAIN_APPLICATION,     // QVApplication (deleted with the managers)
    QVMAIN_MANAGERCOUNT,
};

// The class name of a manager ("QVProfileManager", ...); "" out of range.
const char* QVMainLoop_GetManagerName(int32_t manager);

// The run's start values.
constexpr uint32_t kQVMainFirstHeap = 1048576;
constexpr int32_t kQVMainScreenWidth = 640;
constexpr int32_t kQVMainScreenHeight = 528;
constexpr int32_t kQVMainScreenDepth = 16;
// The driver's extension options the run sets.
constexpr int32_t kQVOptionHomeAllowed = 67;
constexpr int32_t kQVOptionHomeSaveWording = 68;
constexpr int32_t kQVOptionNunchukRemotes = 50;
constexpr int32_t kQVOptionHomeFiles = 69;
constexpr int32_t kQVOptionAllowedRemotes = 47;
constexpr int32_t kQVOptionRequiredRemoteCount = 48;

// Every call of the run outside the game's own code, in the order the steps
// first make them.
struct QVMainCalls {
    zu_texternplugin* (*driverStart)(const char* commandLine, uint32_t firstHeap, void* plugin);
    void (*setExternPlugin)(zu_texternplugin* table);
    zu_texternplugin* (*getExternPlugin)();
    // 0 when the install failed.
    int32_t (*kernelInstall)(int32_t mode);
    void (*kernelUninstall)();
    // The program's never returns; a test's may, and the run returns then.
    void (*driverStop)(zu_texternplugin* table);
    void (*enableReallocResize)(int32_t on);
    void (*screenSetMode)(int32_t width, int32_t height, int32_t depth, int32_t index, const char* driver);
    int32_t (*addLanguage)(eLanguage id, const char* code, void* packedTable, int32_t packedSize,
                           int32_t hasVoices);
    void (*setDefaultLanguage)();
    void (*setDefaultSoundLanguage)(eLanguage id);
    void (*setOption)(int32_t id, int32_t value);
    void (*makeErrorScreen)();
    void (*makeLoadingScreen)();
    int32_t (*loadFont)(const char* name, int32_t slot, int32_t symbolSpacing, void* bitmap, int32_t bitmapSize,
                        void* description, int32_t descriptionSize);
    void (*mountArchive)(const char* name, int32_t offset);
    void (*loadErrorIcon)();
    void (*makeApplication)();
    void (*startupScreens)(int32_t twoPictures);
    void (*playVideos)();
    int32_t (*loadImages)(const char* prefix, int32_t count);
    int32_t (*loadText)(const char* textId, float x, float y, Color color, int32_t wrapWidth, int32_t textOption);
    void (*setImagePosition)(int32_t x, int32_t y);
    int32_t (*loadBackground)(const char* file);
    int32_t (*startLoading)();
    // Creates or deletes one manager (eQVMainManager) through its single
    // instance; deleting one that does not exist does nothing.
    void (*makeManager)(int32_t manager);
    void (*deleteManager)(int32_t manager);
    void (*launchMiniGame)();
};

// The program's rows.
const QVMainCalls* QVMainLoop_GetDefaultCalls();

// Start-up, the main loop and the shut-down through the given calls (null:
// the defaults). Returns only when the table's stop returns.
void QVMainLoop_Run(const QVMainCalls* calls);
