// The framework's sample room on the disc, for the entity, camera, effect and
// shadow tests and benchmarks that load a mini game with a world: its level,
// its entity files, their models and animations, its emitter and its shadow.
//
// The level, "config/WGTest/WGRoom.cfg" (LevelFile levels/WGRoom: the forge's
// sample room "levels/WGRoom.wld", a mirrored room like the workout's in
// Loft1's colours, its world holding the materials "Shadow", "Male_Clothe01"
// and "Female_Clothe01"; ShadowSprite ShadowSprite; ambient 80, 76, 70;
// Fov 60), keeps its lists under "levels/WGRoom":
//   SpriteSets.cfg  one set, Shadow (its sprite ShadowSprite, 64 x 64, a soft
//                   black blob of alpha 192)
//   Fonts.cfg       Font_Lucida
//   Bitmaps.cfg     none
//   Sounds          MenuButtonEnter, MenuButtonClicked, KeyboardEnter,
//                   KeyboardClicked (the widgets' defaults)
//   Particles.cfg   PARTICLES_COUNT 1, "1" = WGRoomDust, so the effect
//                   manager reads "Fx/WGRoomDust.fld"
//
// Entity files (keys Name, Model, Collisions 0; the Name is the name stored
// in the model file, so a model read from its file is found again by it):
//   WGRoomCoach     Name Coach, models/Coach.mdl: a woman's body of 17 parts,
//                   three levels of detail, the hands and mouth corners; it
//                   carries its waiting loop FEMALE_STAND_WAIT (animation 0)
//   WGRoomTrainee   Name TraineeEuropeanMan, models/TraineeEuropeanMan.mdl:
//                   built twice from this one file with index -1, so both
//                   share the model and their actors end in _0 and _1; it
//                   carries MALE_STAND_WAIT
//   WGRoomDumbbell  Name HaltereLeft, models/HaltereLeft.mdl: a bar and two
//                   discs, no animation
// Where they stand (y points down, the floor at y = 0; the mirror of the
// room is the plane x = 465, all of them stand before it):
//   coach (380, 0, 225), trainees (150, 0, 420) and (250, 0, 420), the
//   dumbbell on the floor beside the coach at (330, -5, 225).
//
// Animations for the coach (a woman's animation files append to her model):
//   ArmSwing   "animations/FEMALE_ARM_SWING.anm", 13 keys: one swing of the
//              arms in opposition about the shoulders (the upper arms at
//              1400 angle units x the sine of the phase), the last key equal
//              to the first, so it loops. Keyed at 6.24 keys a second: with
//              SetOptimizeAnimFactor(4.0) the entity plays
//              trunc(1638 / 4) = 409 sixty-five-thousandths of a key a
//              millisecond, 409 x 1000 / 65536 = 6.24 keys a second.
//   Welcome    "animations/FEMALE_STAND_WELCOME1.anm", 25 keys (a wave).
//   Stretch    "animations/FEMALE_STRETCH_PECTO.anm", 33 keys.
// With the model's FEMALE_STAND_WAIT these give three names for chains.
//
// The emitter "Fx/WGRoomDust.fld": emiterperiod 100, gravity and
// randomdirection and randomscale set (flags 2 | 4 | 16 = 22), lifecount
// 1500, material "0" (none), render "fa" (flat additive), maxspeed 2,
// sizemap 1, size 4, emitersize 60, 4, 60, vector 0, 1, 0, globalcolor
// (element 0 skipped) 230, 220, 200, start colour times 0, 200, colours
// 255, 250, 240 from alpha 160 to 0, scale 1 to 0.5, gravityspeed 1,
// gravityfactor written as the one value 500 (read whole for its element 1:
// 0.5), gravityground 0, nbparticle 12.
#pragma once
#include <cstdint>

constexpr const char* kWGRoomLevel = "config/WGTest/WGRoom.cfg";
constexpr const char* kWGRoomWorld = "levels/WGRoom";  // the LevelFile value; the world file adds ".wld"
constexpr const char* kWGRoomWorldFile = "levels/WGRoom.wld";
constexpr const char* kWGRoomDirectory = "levels/WGRoom";
constexpr const char* kWGRoomParticles = "levels/WGRoom/Particles.cfg";
constexpr const char* kWGRoomSpriteSets = "levels/WGRoom/SpriteSets.cfg";
constexpr const char* kWGRoomShadowSet = "Shadow";
constexpr const char* kWGRoomShadowSprite = "ShadowSprite";
constexpr const char* kWGRoomShadowMaterial = "Shadow";  // in the world

constexpr const char* kWGRoomCoachFile = "config/WGTest/WGRoomCoach.cfg";
constexpr const char* kWGRoomTraineeFile = "config/WGTest/WGRoomTrainee.cfg";
constexpr const char* kWGRoomDumbbellFile = "config/WGTest/WGRoomDumbbell.cfg";
constexpr const char* kWGRoomCoachName = "Coach";
constexpr const char* kWGRoomTraineeName = "TraineeEuropeanMan";
constexpr const char* kWGRoomDumbbellName = "HaltereLeft";
constexpr const char* kWGRoomCoachModel = "models/Coach.mdl";
constexpr const char* kWGRoomTraineeModel = "models/TraineeEuropeanMan.mdl";
constexpr const char* kWGRoomDumbbellModel = "models/HaltereLeft.mdl";

constexpr const char* kWGRoomCoachWait = "FEMALE_STAND_WAIT";    // in the coach's model
constexpr const char* kWGRoomTraineeWait = "MALE_STAND_WAIT";    // in the trainee's model
constexpr const char* kWGRoomArmSwingFile = "animations/FEMALE_ARM_SWING.anm";
constexpr const char* kWGRoomArmSwing = "ArmSwing";
constexpr int32_t kWGRoomArmSwingKeys = 13;
constexpr float kWGRoomArmSwingReach = 1400.0f;
constexpr const char* kWGRoomWelcomeFile = "animations/FEMALE_STAND_WELCOME1.anm";
constexpr const char* kWGRoomWelcome = "Welcome";
constexpr const char* kWGRoomStretchFile = "animations/FEMALE_STRETCH_PECTO.anm";
constexpr const char* kWGRoomStretch = "Stretch";
// The optimise factor that plays the room's animations at their key rate.
constexpr float kWGRoomOptimizeAnimFactor = 4.0f;
constexpr float kWGRoomKeysPerSecond = 409.0f * 1000.0f / 65536.0f;  // 6.24

constexpr const char* kWGRoomEmitter = "WGRoomDust";
constexpr const char* kWGRoomEmitterFile = "Fx/WGRoomDust.fld";
constexpr int32_t kWGRoomEmitterPeriod = 100;
constexpr int32_t kWGRoomEmitterFlags = 2 | 4 | 16;
constexpr int32_t kWGRoomEmitterLife = 1500;
constexpr int32_t kWGRoomEmitterParticles = 12;

// Where the entities stand.
struct WGRoomPlace {
    float x, y, z;
};
constexpr WGRoomPlace kWGRoomCoachAt = {380.0f, 0.0f, 225.0f};
constexpr WGRoomPlace kWGRoomTraineeAt[2] = {{150.0f, 0.0f, 420.0f}, {250.0f, 0.0f, 420.0f}};
constexpr WGRoomPlace kWGRoomDumbbellAt = {330.0f, -5.0f, 225.0f};
