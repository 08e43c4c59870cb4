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

// The framework's own rows (the key files and key schemes of the mini game,
// screens, sounds, loading and error screens, sprites, fonts, entities and
// effects).
const WGDiscName* WGDiscNames_Framework(int32_t* count);
