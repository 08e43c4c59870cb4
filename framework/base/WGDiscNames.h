// The names the framework and the game look up on the disc, in one place:
// the disc's validator (tools/datacheck) proves each resolves, and the
// framework's and the game's code take their constants from here.
//
// A row says what kind of name it is, the name as the code passes it, and
// where it must be found:
// - File:       a disc file by its full name ("bitmaps/Loading_0.bpk"); where
//               is null.
// - KeyFile:    a key file by the name the code passes: "X.cfg" read as
//               "X.cfgb"; an element tree's name ("config/Exercises/Exercises")
//               read as name + ".cfgb".
// - Key:        a key of a key file; where = that key file (as in its KeyFile
//               row). Element-tree keys are written in the flattened form
//               ("ChildCountExercise", "Exercise0id" stands for every index).
// - Screen:     a widget file (element tree read by the screen builder); name
//               as the code passes it ("config/Screen/Advice").
// - Widget:     a widget name looked up in a screen; where = the Screen row's
//               name.
// - WidgetClass, Callback: names the object factory and the callback table
//               must know; where is null.
// - SpriteSet, Sprite, Font, Sound, Material: looked up in a level; where =
//               the level's configuration file ("config/Menu/Menu.cfg") whose
//               Directory lists must hold it (a Material: whose level world).
// - TextId:     an id of the localisation tables (English and German); where
//               is null.
// - Animation:  an animation file ("animations/FEMALE_STAND_WELCOME.anm") or
//               an animation name inside a model; where = the model's entity
//               file when it is a name.
// - Model:      an entity file's model; where = the entity file.
// Names computed by the code from data (an exercise's animation files, a
// choreography's sounds) are not rows: the validator follows those chains
// from the catalogues.
#pragma once
#include <cstdint>
#include <string>

enum class WGDiscKind : int32_t {
    File,
    KeyFile,
    Key,
    Screen,
    Widget,
    WidgetClass,
    Callback,
    SpriteSet,
    Sprite,
    Font,
    Sound,
    Material,
    TextId,
    Animation,
    Model,
};

// The row may be absent from the disc (voice lines, particles): the validator
// reports it without failing.
constexpr int32_t kWGDiscOptional = 1;

struct WGDiscName {
    WGDiscKind kind;
    const char* name;
    const char* where;
    int32_t flags;
};

// A name composed from fixed parts ("bitmaps/Loading_" + 3 + ".bpk") kept for
// the program's life, for a table's row.
const char* WGDiscNames_Keep(std::string text);

// The framework's own rows (the key files and key schemes of the mini game,
// screens, sounds, loading and error screens, sprites, fonts, entities and
// effects).
const WGDiscName* WGDiscNames_Framework(int32_t* count);

// ---- The framework's fixed names (key files, keys, files, text ids, fonts) ----
// A row of kind SpriteSet, Sprite, Font or Sound whose where is null must be
// found in every level's lists; a Screen row's where names the level
// configuration whose lists hold its sprites, fonts and sounds (null: any
// level's).
namespace WGDisc {
// Key files ("X.cfg" is read as "X.cfgb").
constexpr const char* kWiiGameConfig = "config/WiiGame.cfg";
constexpr const char* kBuildGUIFromCfg = "BuildGUIFromCfg";
constexpr const char* kMoviesConfig = "config/Movies.cfg";
constexpr const char* kMovieCount = "MOVIE_COUNT";
// A mini game's configuration file.
constexpr const char* kLevelFile = "LevelFile";
constexpr const char* kScriptFile = "ScriptFile";
constexpr const char* kDirectory = "Directory";
constexpr const char* kFov = "Fov";
constexpr const char* kLoadingBitmap = "LoadingBitmap";
constexpr const char* kShadowSpriteKey = "ShadowSprite";
constexpr const char* kAmbiantRed = "AmbiantRed";
constexpr const char* kAmbiantGreen = "AmbiantGreen";
constexpr const char* kAmbiantBlue = "AmbiantBlue";
constexpr const char* kLevelExtension = ".wld";
// The lists under a level's Directory (Directory + "/" + list).
constexpr const char* kSpriteSetsList = "SpriteSets.cfg";
constexpr const char* kFontsList = "Fonts.cfg";
constexpr const char* kBitmapsList = "Bitmaps.cfg";
constexpr const char* kSoundsList = "Sounds";  // an element tree
constexpr const char* kParticlesList = "Particles.cfg";
constexpr const char* kScreensList = "screens.cfg";
constexpr const char* kSpriteSetCount = "SPRITESET_COUNT";
constexpr const char* kSpriteSetPath = "SPRITESET_PATH";
constexpr const char* kSpriteSetExt = "SPRITESET_EXT";
constexpr const char* kFontCount = "FONT_COUNT";
constexpr const char* kFontPath = "FONT_PATH";
constexpr const char* kFontExt = "FONT_EXT";
constexpr const char* kBitmapCount = "BITMAP_COUNT";
constexpr const char* kBitmapPath = "BITMAP_PATH";
constexpr const char* kBitmapExt = "BITMAP_EXT";
constexpr const char* kParticlesCount = "PARTICLES_COUNT";
constexpr const char* kCompressed = "Compressed";
// Sound lists.
constexpr const char* kSoundElement = "Sound";
constexpr const char* kFileElement = "File";
constexpr const char* kSoundFolder = "sounds_wii/";
// Sprite sets: "config/SpriteSets/<set>" (an element tree), its texture
// "bitmaps/<set>.bpk" and the renderer's cache "textures_wii/<set>.txc".
constexpr const char* kSpriteSetFolder = "config/SpriteSets/";
constexpr const char* kBitmapFolder = "bitmaps/";
constexpr const char* kTextureCacheFolder = "textures_wii/";
constexpr const char* kTextureCacheExtension = ".txc";
constexpr const char* kTextureSize = "TextureSize";
constexpr const char* kSpriteElement = "Sprite";
constexpr const char* kShadowSprite = "ShadowSprite";
constexpr const char* kShadowSpriteSet = "Shadow";
// The on-screen keyboard's sprites: keys, function keys, the space bar (each
// at rest and under the pointer) and the shift and backspace symbols.
constexpr const char* kKeyboardKeyUnfocused = "KeyboardKeyUnfocused";
constexpr const char* kKeyboardKeyFocused = "KeyboardKeyFocused";
constexpr const char* kKeyboardBigKeyUnfocused = "KeyboardBigKeyUnfocused";
constexpr const char* kKeyboardBigKeyFocused = "KeyboardBigKeyFocused";
constexpr const char* kKeyboardSpacebarUnfocused = "KeyboardSpacebarUnfocused";
constexpr const char* kKeyboardSpacebarFocused = "KeyboardSpacebarFocused";
constexpr const char* kKeyboardShift = "KeyboardShift";
constexpr const char* kKeyboardBackspace = "KeyboardBackspace";
// Fonts: "config/Font/<font>.cfg".
constexpr const char* kFontFolder = "config/Font/";
constexpr const char* kFontEnigmatic = "Font_Enigmatic";
constexpr const char* kFontLucida = "Font_Lucida";
constexpr const char* kFontCurrentDay = "Font_CurrentDay";
constexpr const char* kFontKeys[] = {"StartChar",   "NbChar",      "CharSizeX", "CharSizeY",  "ScreenSizeX",
                                     "ScreenSizeY", "NbCharX",     "Proportional", "SpaceSizeX"};
// Effects: "Fx/<emitter>.fld".
constexpr const char* kFxFolder = "Fx/";
constexpr const char* kFxExtension = ".fld";
// Widget files (element trees): objects and their class.
constexpr const char* kObjectElement = "Object";
constexpr const char* kClassName = "classname";
// The widget classes the object factory registers.
constexpr const char* kWidgetClasses[] = {"WGWidget",          "WGButton",       "WGImage",    "WGLabel",
                                          "WGExtensibleImage", "WGSliderButton", "WGKeyboard", "WGExclusiveButton"};
// The sounds buttons and the on-screen keyboard play when their screen
// names none (every level lists them).
constexpr const char* kWidgetSounds[] = {"MenuButtonEnter", "MenuButtonClicked", "KeyboardEnter", "KeyboardClicked"};
// The framework's sample level (its screens show every widget class; the
// tests and benchmarks build them): the on-screen keyboard's sprite set.
constexpr const char* kSampleLevel = "config/WGTest/WGTest.cfg";
constexpr const char* kKeyboardSpriteSet = "Keyboard";
// Start-up and error screens.
constexpr const char* kStrapLanguages[] = {"jp", "en", "ge", "fr", "sp", "it", "du", "cn", "tw", "kr"};
constexpr const char* kStrapA = "bitmaps/strapA_640x480_";
constexpr const char* kStrapB = "bitmaps/strapB_640x480_";
constexpr const char* kDiscWaiting = "wii/dvdwaiting";  // + 0..7 + ".bpk"
constexpr int32_t kDiscWaitingFrames = 8;
constexpr const char* kErrorTextIds[] = {"ERDVDFAT", "ERDVDNOD", "ERDVDWRD", "ERDVDRET", "ERPADNOC",
                                         "ERPADTRA", "ERPADINV", "ERPADCOR", "ERPADNUD", "NAND_02",
                                         "NAND_03",  "NAND_08",  "NAND_12"};
constexpr const char* kYearsOld = "YEARSOLD";
// The voice of a text id: kSoundFolder + language code + "/" + sound + ".snd".
constexpr const char* kVoiceExtension = ".snd";
}  // namespace WGDisc
