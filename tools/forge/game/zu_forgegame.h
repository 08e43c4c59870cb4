// The game's 3D data, as the forge authors it for the disc (step "forge"):
// the characters' and props' models, their animations, the camera flights
// and the seven level worlds. Everything is built in memory through the
// engine's own operations from the tables and the integer arithmetic below,
// so every file is the same bytes on every build.
//
// Characters. One body of rigid boxes, kForgeGameParts parts, each its own
// mesh object whose pivot is the joint it turns about (the scenes are not
// hierarchised: a key holds the joint's place and the part's whole turn).
// y points down (the soles at y = 0), the body faces -z, its left side is
// toward -x. Object 0 is the hips, the root the hand paths are measured
// from. The hands ":LeftHand", ":RightHand" and the mouth corners
// ":MouthLeft", ":MouthRight" are parts of their own (the hand links and the
// lip synchronisation move them). The model holds three levels of detail,
// split by the names' level prefixes: level 0 every part, level 1 all but the
// mouth corners, level 2 neither the hands nor the feet; a part keeps its
// name on every level that has it. Men and women share the parts' names (so
// every animation file appends to every character of its sex); a man's
// joints are a little higher and wider.
//
// Materials of a character: "Body_Skin" (white, tinted by the corner colours of
// the origin's skin tone) and one clothes material: the coach's
// "Coach_Cloth", a trainee's the level material the trainee's kit replaces
// ("Male_Clothe01", "Female_Clothe01", or the dance variants
// "Male_Dance_Cloth_01", "Female_Dance_Cloth_01").
//
// Every character model carries one animation of its own, its waiting loop
// (a woman's and the coach's "FEMALE_STAND_WAIT", a man's "MALE_STAND_WAIT"),
// so that an actor on it moves before the game inserts anything and the
// menu coach can play the waiting loop it asks for.
//
// Animations are keyed for playback at the workout's speed: the entities
// play trunc(1638 / 4) = 409 sixty-five-thousandths of a key a millisecond,
// kForgeGameKeysPerSecond keys a second. A repeated movement takes
// kForgeGameKeysPerRep keys, so the left hand's second difference from key
// to key (what the motion scoring samples, once per key) swings by far more
// than the scoring's 4.0 between its turning points.
//
// The framework's sample room (config/WGTest/WGRoom.cfg, on its own level
// "levels/WGRoom.wld", a mirrored room in Loft1's colours) takes the coach's, a trainee's and a dumbbell's models from the entity
// files above; the forge adds the coach's arm swing
// (kForgeGameArmSwing: kForgeGameArmSwingKeys keys, one swing of the arms
// in opposition, the upper arms at kForgeGameArmSwingReach x the sine of the
// phase, the last key equal to the first) and the room's one emitter
// descriptor (kForgeGameRoomFx, the keys of zu_forgegame_roomfxkeys).
//
// Cameras are scenes holding only a camera track, played by the workout at
// 40 keys a second: a flight of n keys lasts n / 40 s.
//
// Levels are level files (a world whose user chunk holds the level) with
// their world's materials, among them "Shadow" and the clothes materials the
// trainees' kits replace, and their fill lights. The rooms are laid out for
// the workout's fixed cameras: the coach at (380, 0, 225), the trainee at
// (150, 0, 420), their reflections at (550, 0, 225) and (780, 0, 420)
// behind a mirror in the plane x = kForgeGameMirrorX; the menu's entities
// stand at the origin, seen from -z.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

struct zu_tbase;
struct zu_tmodel;
struct zu_tscn3d;
struct zu_tworld3d;

constexpr int32_t kForgeGameParts = 17;
constexpr int32_t kForgeGameLods = 3;
constexpr float kForgeGameKeysPerSecond = 409.0f * 1000.0f / 65536.0f;  // 6.24
constexpr int32_t kForgeGameKeysPerRep = 12;
constexpr float kForgeGameCameraKeysPerSecond = 40.0f;
constexpr float kForgeGameMirrorX = 465.0f;
constexpr const char* kForgeGameArmSwing = "animations/FEMALE_ARM_SWING.anm";
constexpr int32_t kForgeGameArmSwingKeys = kForgeGameKeysPerRep + 1;
constexpr float kForgeGameArmSwingReach = 1400.0f;  // engine angle units about x

constexpr const char* kForgeGameLeftHand = ":LeftHand";
constexpr const char* kForgeGameRightHand = ":RightHand";
constexpr const char* kForgeGameMouthLeft = ":MouthLeft";
constexpr const char* kForgeGameMouthRight = ":MouthRight";
constexpr const char* kForgeGameShadowMaterial = "Shadow";

// What a model is made as.
enum class ForgeGameKind : int32_t {
    Coach,          // a woman in the coach's clothes
    Man,            // a male trainee, clothes "Male_Clothe01"
    Woman,          // a female trainee, clothes "Female_Clothe01"
    DanceMan,       // the dance variants: "Male_Dance_Cloth_01"
    DanceWoman,     // "Female_Dance_Cloth_01"
    DumbbellLeft,   // a dumbbell (bar and two discs)
    DumbbellRight,
    Starter,        // the dance's countdown post: a base, a pole and three lamps
};

enum class ForgeGameOrigin : int32_t { European, African, Asian };

// One entity file the forge makes the model for: the source under data/, the
// kind and origin of its model. The source's "Name" and "Model" keys decide
// the model's stored name and its disc file.
struct ForgeGameEntity {
    const char* source;
    ForgeGameKind kind;
    ForgeGameOrigin origin;
};
const std::vector<ForgeGameEntity>& zu_forgegame_entities();

// The two keys of an entity source the forge reads (nested source text, root
// attributes "Name" and "Model"). Empty strings for keys not found; the line
// numbers are those of the keys (0 when absent).
struct ForgeGameEntityKeys {
    std::string name, model;
    int32_t nameline = 0, modelline = 0;
};
ForgeGameEntityKeys zu_forgegame_entitykeys(const std::string& text);

// The models the entity files ask for, by disc file: the stored name, kind
// and origin, and the first entity source naming it (with its Model line).
// read gives a source's text. An entity without Name or Model, a Model that
// is not "models/<name>.mdl", or one file asked for under two names or as
// two kinds stops the step (zu_disc::fail, naming the source and line).
struct ForgeGameModelRow {
    std::string name;
    ForgeGameKind kind;
    ForgeGameOrigin origin;
    std::string source;
    int32_t line;
};
std::map<std::string, ForgeGameModelRow> zu_forgegame_modelrows(
    const std::function<std::string(const char* source)>& read);

// One part of the body.
struct ForgeGamePart {
    const char* name;
    int32_t parent;      // an earlier row, -1 for the root
    float joint[3];      // the pivot in the rest pose (a woman's)
    float centre[3];     // the box's centre from the joint
    float half[3];       // the box's half sizes
    int32_t clothes;     // 1 for the clothes material, 0 for the skin
    int32_t lods;        // bit n: present on level n
};
extern const ForgeGamePart kForgeGamePart[kForgeGameParts];
// A part's joint for the sex (man = 1).
void zu_forgegame_joint(int32_t part, int32_t man, float* joint);

// Whether the forge makes the renderer's cached texture of a material: every
// material of its models and levels but the shadow (the level's sprite set
// "Shadow" gives it) and the four clothes materials (the kits' pictures).
bool zu_forgegame_ownstexture(const char* name);

// ---- models ----
// The model of the kind, named name, made in the level (which must hold a
// world; the model joins the level's table): its skin's three levels, its
// materials and, for a character, its waiting loop. Null when it could not
// be made.
zu_tmodel* zu_forgegame_model(zu_tbase* level, ForgeGameKind kind, ForgeGameOrigin origin, const char* name);

// ---- animations ----
// The animation a file name asks for ("animations/FEMALE_STEP_IN.anm"): the
// sex from the "FEMALE_" or "MALE_" prefix, the movement from the rest of
// the name, keys keys (0: the forge chooses). "animations/starter.anm" is
// the starter's countdown. A new scene (one object a part, quaternion keys,
// key speed 1), null when it could not be made or the name is neither.
zu_tscn3d* zu_forgegame_anim(const std::string& file, int32_t keys);
// The key count the forge chooses for a file.
int32_t zu_forgegame_animkeys(const std::string& file);
// The animation files the game's code names itself (the stands, moves,
// breaks and recoveries of both sexes, the menu's, the dance's fixed ones,
// the starter's).
std::vector<std::string> zu_forgegame_fixedanims();
// The hand-over list of the catalogues' animations: "<file> <keys>" a line
// (keys 0: the forge chooses), blank lines skipped; where names the list in
// messages. A malformed line, a key count of 1, a negative one or one over
// kForgeGameMaxKeys, a file that is no character's animation, or a file
// listed with two different counts stops the step.
constexpr int32_t kForgeGameMaxKeys = 4000;
std::map<std::string, int32_t> zu_forgegame_readanims(const std::string& text, const std::string& where);
// The waiting loop every character model carries.
const char* zu_forgegame_modelanim(ForgeGameKind kind);

// ---- the sample room's emitter ----
// "Fx/WGRoomDust.fld": a field of the particle descriptor's keys, in the
// order the effect manager reads them.
constexpr const char* kForgeGameRoomFx = "Fx/WGRoomDust.fld";
struct ForgeGameFxKey {
    const char* name;
    const char* value;
};
const std::vector<ForgeGameFxKey>& zu_forgegame_roomfxkeys();
// A new field holding those keys (the caller frees it); null when it could
// not be made.
struct zu_tfield;
zu_tfield* zu_forgegame_roomfx();

// ---- cameras ----
struct ForgeGameCamera {
    const char* file;
    int32_t keys;
};
const std::vector<ForgeGameCamera>& zu_forgegame_cameras();
// The camera scene of the file: its track of keys keys. Null when unknown.
zu_tscn3d* zu_forgegame_camera(const char* file);

// ---- levels ----
struct ForgeGameLevel {
    const char* name;   // "Beach"
    const char* file;   // "levels/Beach.wld"
    int32_t room;       // 0 menu, 1 a room with its mirror, 2 the dance room
};
const std::vector<ForgeGameLevel>& zu_forgegame_levels();
// The framework's sample room's level ("WGRoom", kForgeGameRoomLevel, a
// mirrored room laid out like the workout's rooms), apart from the game's
// seven; zu_forgegame_level and zu_forgegame_levelmaterials take its name.
constexpr const char* kForgeGameRoomLevel = "levels/WGRoom.wld";
const ForgeGameLevel& zu_forgegame_roomlevel();
// The data file of the level's room, a scene script ("scenes/<Level>.axa",
// relative to the data folder); empty for an unknown name.
std::string zu_forgegame_levelscript(const char* name);
// The level of the name, its world imported from the text of its scene
// script (the importer's conversion of it, under the forge's welding size)
// and lit, with its materials and lights. Null when it could not be made.
zu_tbase* zu_forgegame_level(const char* name, const std::string& script);
// The materials every level's world holds by name for the code (the shadow,
// the clothes the room's trainees wear).
std::vector<std::string> zu_forgegame_levelmaterials(const char* name);
