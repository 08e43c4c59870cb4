// The game's characters, props and animations (see zu_forgegame.h).
#include "zu_forgegame.h"

#include <cctype>
#include <cstring>
#include <sstream>

#include "zu_base.h"
#include "zu_baseimports.h"
#include "zu_bitmap.h"
#include "zu_disctool.h"
#include "zu_forge_character.h"
#include "zu_forge_internal.h"
#include "zu_forge_scenes.h"
#include "zu_math.h"
#include "zu_model.h"
#include "zu_numeric.h"
#include "zu_obj3d_tracks.h"
#include "zu_obj3d_weld.h"
#include "zu_render.h"
#include "zu_scn3d_anim.h"
#include "zu_scn3d_check.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_material.h"
#include "zu_scn3d_objlist.h"
#include "zu_scn3d_primitive.h"
#include "zu_skin.h"

// ---------------------------------------------------------------- tables

namespace {

// These values index kForgeGamePart and the per-part arrays of Pose and keysof, so their order
// must stay that of the table's rows. A parent also has to come before its children, because
// keysof walks the parts once and reads the parent's finished result.
enum Part : int32_t {
    kHips, kTorso, kHead, kMouthL, kMouthR, kUpperArmL, kForeArmL, kHandL, kUpperArmR, kForeArmR, kHandR,
    kThighL, kShinL, kFootL, kThighR, kShinR, kFootR,
};

// Masks of the levels of detail a part is built at, bit n standing for level n: 7 gives levels 0,
// 1 and 2, 3 gives 0 and 1, 1 gives level 0 alone. With the table below, level 0 has 17 boxes,
// level 1 has 15 (no mouth corners) and level 2 has 11 (no hands or feet either).
constexpr int32_t kAll = 7, kNoMouth = 3, kTop = 1;

}  // namespace

// A row holds the name, the parent, the joint in body space, the box centre relative to that
// joint, the half sizes, the clothes flag and the level mask. Heights are negative upwards with
// the floor at 0: a foot's joint at -8 plus centre 4 plus half height 4 ends at 0. An upper arm's
// box runs from its joint at -141 down to -115, where the fore arm's joint lies. The front is
// negative z, the side of the mouth and toes.
const ForgeGamePart kForgeGamePart[kForgeGameParts] = {
    {"Hips", -1, {0, -95, 0}, {0, -5, 0}, {14, 9, 9}, 1, kAll},
    {"Torso", kHips, {0, -103, 0}, {0, -22, 0}, {15, 22, 9}, 1, kAll},
    {"Head", kTorso, {0, -147, 0}, {0, -12, 0}, {8, 11, 9}, 0, kAll},
    {":MouthLeft", kHead, {-2, -153, -9}, {-1.5f, 0, 0}, {1.5f, 0.75f, 0.75f}, 0, kTop},
    {":MouthRight", kHead, {2, -153, -9}, {1.5f, 0, 0}, {1.5f, 0.75f, 0.75f}, 0, kTop},
    {"UpperArmL", kTorso, {-20, -141, 0}, {0, 13, 0}, {4, 13, 4}, 1, kAll},
    {"ForeArmL", kUpperArmL, {-20, -115, 0}, {0, 12, 0}, {3.5f, 12, 3.5f}, 0, kAll},
    {":LeftHand", kForeArmL, {-20, -91, 0}, {0, 6, 0}, {2.5f, 6, 4}, 0, kNoMouth},
    {"UpperArmR", kTorso, {20, -141, 0}, {0, 13, 0}, {4, 13, 4}, 1, kAll},
    {"ForeArmR", kUpperArmR, {20, -115, 0}, {0, 12, 0}, {3.5f, 12, 3.5f}, 0, kAll},
    {":RightHand", kForeArmR, {20, -91, 0}, {0, 6, 0}, {2.5f, 6, 4}, 0, kNoMouth},
    {"ThighL", kHips, {-8, -88, 0}, {0, 21, 0}, {6, 21, 6}, 1, kAll},
    {"ShinL", kThighL, {-8, -46, 0}, {0, 19, 0}, {4.5f, 19, 4.5f}, 1, kAll},
    {"FootL", kShinL, {-8, -8, 0}, {0, 4, -5}, {4, 4, 10}, 0, kNoMouth},
    {"ThighR", kHips, {8, -88, 0}, {0, 21, 0}, {6, 21, 6}, 1, kAll},
    {"ShinR", kThighR, {8, -46, 0}, {0, 19, 0}, {4.5f, 19, 4.5f}, 1, kAll},
    {"FootR", kShinR, {8, -8, 0}, {0, 4, -5}, {4, 4, 10}, 0, kNoMouth},
};

// Both the model (characterbody) and the animations (bodyanim, keysof) take their joints from
// here, so a body and the keys that move it agree on the proportions. The caller gives room for
// three floats and a valid part index; neither is checked.
void zu_forgegame_joint(int32_t part, int32_t man, float* joint)
{
    const float* j = kForgeGamePart[part].joint;
    // A man: 6 % taller, 8 % wider.
    joint[0] = man ? j[0] * 1.08f : j[0];
    // The factor applies to the height above the floor, so the floor stays at 0 while higher
    // joints move further: the head's -147 becomes -155.82, a foot's -8 becomes -8.48.
    joint[1] = man ? j[1] * 1.06f : j[1];
    joint[2] = j[2];
}

// The list is built on the first call and kept for the whole run, so the reference and the source
// pointers in its rows stay valid. It holds 9 fixed rows and 24 trainee rows (3 origins, 2 sexes,
// 4 files each).
const std::vector<ForgeGameEntity>& zu_forgegame_entities()
{
    static const std::vector<ForgeGameEntity> rows = [] {
        using K = ForgeGameKind;
        using O = ForgeGameOrigin;
        // Several of these entity files may name the same model. zu_forgegame_modelrows accepts
        // that as long as the kind and origin given here, and the Name in the file, agree.
        std::vector<ForgeGameEntity> r = {
            {"cfg/config/Workout/Coach.cfgs", K::Coach, O::European},
            {"cfg/config/Workout/Coach_Mirror.cfgs", K::Coach, O::European},
            {"cfg/config/Workout/Coach_Dance.cfgs", K::Coach, O::European},
            {"cfg/config/Workout/HaltereLeft.cfgs", K::DumbbellLeft, O::European},
            {"cfg/config/Workout/HaltereRight.cfgs", K::DumbbellRight, O::European},
            {"cfg/config/Workout/HaltereLeft_Mirror.cfgs", K::DumbbellLeft, O::European},
            {"cfg/config/Workout/HaltereRight_Mirror.cfgs", K::DumbbellRight, O::European},
            {"cfg/config/Workout/Starter.cfgs", K::Starter, O::European},
            {"cfg/config/Menu/Coach.cfgs", K::Coach, O::European},
        };
        struct Origin {
            const char* name;
            O origin;
        };
        static constexpr Origin kOrigins[] = {{"European", O::European}, {"African", O::African}, {"Asian", O::Asian}};
        static const char* const kStore[] = {"cfg/config/Workout/Trainee", "cfg/config/Menu/Trainee"};
        static std::vector<std::string> names;  // the rows point into it
        names.clear();
        // The rows keep c_str() pointers into these strings, so the vector must not grow and move
        // them while it is filled. The 24 names fit in the 64 reserved; raise the number before
        // adding more names than that.
        names.reserve(64);
        for (const Origin& o : kOrigins)
            for (int32_t woman = 0; woman < 2; ++woman) {
                // For the African woman, for example, the four files are TraineeAfricanWoman.cfgs,
                // its _Mirror and its Dance variant in the Workout folder, and
                // TraineeAfricanWoman.cfgs in the Menu folder. Only the Dance file gets the dance
                // kind, and with it the dance clothes.
                const std::string stem = std::string(o.name) + (woman ? "Woman" : "Man");
                const K plain = woman ? K::Woman : K::Man, dance = woman ? K::DanceWoman : K::DanceMan;
                names.push_back(kStore[0] + stem + ".cfgs");
                r.push_back({names.back().c_str(), plain, o.origin});
                names.push_back(kStore[0] + stem + "_Mirror.cfgs");
                r.push_back({names.back().c_str(), plain, o.origin});
                names.push_back(kStore[0] + stem + "Dance.cfgs");
                r.push_back({names.back().c_str(), dance, o.origin});
                names.push_back(kStore[1] + stem + ".cfgs");
                r.push_back({names.back().c_str(), plain, o.origin});
            }
        return r;
    }();
    return rows;
}

// Reads just the top-level Name and Model of an entity file, with the line each stands on for
// later messages. A key that is absent leaves its string empty, which zu_forgegame_modelrows
// reports; when a key is repeated, the last one counts.
ForgeGameEntityKeys zu_forgegame_entitykeys(const std::string& text)
{
    ForgeGameEntityKeys keys;
    int32_t depth = 0;
    for (const auto& [number, raw] : zu_disc::lines(text)) {
        std::string line = raw;
        // A comment runs to the end of the line outside quotes.
        bool quoted = false;
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '"') quoted = !quoted;
            if (line[i] == '#' && !quoted) {
                line.resize(i);
                break;
            }
        }
        // Trimming comes after the comment is cut, so that a line such as "Body { # note" ends in
        // the brace the nesting test looks for.
        line = zu_disc::trim(line);
        if (line.empty()) continue;
        if (line == "}") {
            // A closing brace without an opening one leaves the depth at 0 instead of making it
            // negative, which would hide the top-level keys that follow.
            depth = depth > 0 ? depth - 1 : 0;
            continue;
        }
        if (line.back() == '{') {
            ++depth;
            continue;
        }
        const size_t eq = line.find('=');
        // Keys inside a block are passed over, so a nested Name cannot replace the entity's own.
        if (depth != 0 || eq == std::string::npos) continue;
        const std::string key = zu_disc::trim(line.substr(0, eq));
        std::string value = zu_disc::trim(line.substr(eq + 1));
        // The length test keeps a lone quote character from counting as both the opening and the
        // closing quote.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        if (key == "Name") keys.name = value, keys.nameline = number;
        if (key == "Model") keys.model = value, keys.modelline = number;
    }
    return keys;
}

namespace {
// Declared ahead because zu_forgegame_readanims uses it before its definition among the name
// helpers further down.
std::string upper(std::string s);
}

// Turns the entity files into one row per model path, in the sorted order of the map. The first
// file that names a model makes its row; later ones may share it but must ask for the same name,
// kind and origin, since a model file can hold only one of each. The reader is passed in, so this
// code does not care where the text comes from.
std::map<std::string, ForgeGameModelRow> zu_forgegame_modelrows(
    const std::function<std::string(const char* source)>& read)
{
    std::map<std::string, ForgeGameModelRow> rows;
    for (const ForgeGameEntity& e : zu_forgegame_entities()) {
        const ForgeGameEntityKeys keys = zu_forgegame_entitykeys(read(e.source));
        if (keys.name.empty()) zu_disc::fail(e.source, 0, "no Name");
        if (keys.model.empty()) zu_disc::fail(e.source, 0, "no Model");
        const std::string& m = keys.model;
        // The prefix has 7 characters and the extension 4, so 11 or fewer leaves no room for a
        // name: "models/a.mdl" with 12 is the shortest accepted. The length is tested before the
        // last comparison, which subtracts 4 from it.
        if (m.rfind("models/", 0) != 0 || m.size() <= 11 || m.compare(m.size() - 4, 4, ".mdl") != 0)
            zu_disc::fail(e.source, keys.modelline, "the model \"" + m + "\" is not a models/<name>.mdl file");
        // emplace leaves an existing row as it is, so the source and line kept are those of the
        // first file, the one the conflict message names.
        auto [it, added] = rows.emplace(m, ForgeGameModelRow{keys.name, e.kind, e.origin, e.source, keys.modelline});
        if (!added && (it->second.name != keys.name || it->second.kind != e.kind || it->second.origin != e.origin))
            zu_disc::fail(e.source, keys.nameline,
                          "the model \"" + m + "\" is already made as \"" + it->second.name + "\" for " +
                              it->second.source);
    }
    return rows;
}

std::map<std::string, int32_t> zu_forgegame_readanims(const std::string& text, const std::string& where)
{
    std::map<std::string, int32_t> anims;
    std::map<std::string, std::string> spelled;
    for (const auto& [number, raw] : zu_disc::lines(text)) {
        const std::string line = zu_disc::trim(raw);
        if (line.empty()) continue;
        std::istringstream fields(line);
        std::string file, extra;
        long keys = -1;
        fields >> file >> keys;
        // The first test catches a missing or non-numeric count, the second a third word on the
        // line.
        if (!fields || (fields >> extra)) zu_disc::fail(where, number, "expected \"<animation file> <keys>\"");
        // One key is refused because an animation spans the intervals between its keys: bodyanim
        // divides by the count less one.
        if (keys < 0 || keys == 1 || keys > kForgeGameMaxKeys)
            zu_disc::fail(where, number,
                          "the key count " + std::to_string(keys) + " is not 0 or 2 to " +
                              std::to_string(kForgeGameMaxKeys));
        if (zu_forgegame_animkeys(file) == 0)
            zu_disc::fail(where, number, "\"" + file + "\" is not an animations/FEMALE_ or animations/MALE_ .anm file");
        // Names on the disc match without regard to case: one file a name.
        auto [named, fresh] = spelled.emplace(upper(file), file);
        // Both spellings would land on the same disc file, the later one replacing the earlier.
        // The map of upper-cased names finds such pairs, which the result map, being
        // case-sensitive, would hold as two entries.
        if (!fresh && named->second != file)
            zu_disc::fail(where, number, "\"" + file + "\" is \"" + named->second + "\" in another case");
        auto [it, added] = anims.emplace(file, int32_t(keys));
        // A definite count wins over 0 whichever comes first: 0 then 21 and 21 then 0 both give
        // 21, while 21 then 33 is refused.
        if (!added && it->second != keys) {
            if (it->second != 0 && keys != 0) zu_disc::fail(where, number, "\"" + file + "\" listed with two key counts");
            if (keys != 0) it->second = int32_t(keys);
        }
    }
    return anims;
}

// ---------------------------------------------------------------- pictures

namespace {

// A 32-bit FNV-1a hash of the upper-cased name, so spellings that differ in case hash alike. It
// sets the grey level of flat pictures and picks the move of an exercise in planof; changing it
// changes both outputs.
uint32_t namehash(const std::string& s)
{
    uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ uint32_t(std::toupper(c))) * 16777619u;
    return h;
}

// A picture of the material's name, 8 bits over a tinted grey palette: a
// fine weave for clothes, flat for skin and props. Equal names give equal
// pictures, so a material shared by models (and merged into a level's world
// by name) is the same everywhere.
zu_tbitmap* materialpicture(const char* name, int32_t r, int32_t g, int32_t b, bool weave)
{
    constexpr int32_t kSize = 16;
    zu_tbitmap* p = zu_bitmap_create(name, kSize, kSize, 8);
    if (!p) return nullptr;
    // The tint scales the grey ramp: for the tint 60, 110, 200, entry 255 is that colour itself
    // and entry 240 is 56, 103, 188 after the integer division. A white tint leaves plain greys,
    // so the colour then comes from the box.
    for (int32_t i = 0; i < 256; ++i) zu_bitmap_setpalette(p, i, 255, i * r / 255, i * g / 255, i * b / 255);
    // A flat picture's level comes from its name, so that two materials
    // never hold the same pixels (the scene would take them for one).
    const int32_t flat = 224 + int32_t(namehash(name) % 31u);
    // The weave is a checkerboard of 2 x 2 blocks with a finer one of single pixels on top, using
    // the levels 208, 216, 232 and 240: pixels 0 to 3 of the first row are 208, 216, 232, 240.
    // Flat pictures use one level from 224 to 254.
    for (int32_t y = 0; y < kSize; ++y)
        for (int32_t x = 0; x < kSize; ++x)
            zu_bitmap_setrawpixel(p, x, y, weave ? 208 + ((x / 2 + y / 2) & 1) * 24 + ((x ^ y) & 1) * 8 : flat);
    return p;
}

// The scene's material of the name, made when missing: its index now. A
// primitive purges the materials no face uses once it is made, so a
// material's index is taken just before the part that uses it.
int32_t material(zu_tscn3d* s, const char* name, int32_t r, int32_t g, int32_t b, bool weave)
{
    // When the scene already has the name, the tint and weave arguments are ignored, so the parts
    // that share a material should pass the same ones.
    if (zu_tmaterial3d* m = zu_scn3d_getnamedmaterial3d(s, name)) return zu_scn3d_getmaterial3dindex(s, m);
    return zu_scn3d_insertmaterial3d(s, materialpicture(name, r, g, b, weave), 1);
}

// Null marks a prop, and ischaracter relies on it: a new character kind missing here would be
// built by propbody instead. The trainees' four names are repeated in zu_forgegame_ownstexture and
// must be kept in step with it.
const char* clothesof(ForgeGameKind kind)
{
    switch (kind) {
    case ForgeGameKind::Coach: return "Coach_Cloth";
    case ForgeGameKind::Man: return "Male_Clothe01";
    case ForgeGameKind::Woman: return "Female_Clothe01";
    case ForgeGameKind::DanceMan: return "Male_Dance_Cloth_01";
    case ForgeGameKind::DanceWoman: return "Female_Dance_Cloth_01";
    default: return nullptr;
    }
}

bool ischaracter(ForgeGameKind kind) { return clothesof(kind) != nullptr; }
// The coach counts as not a man, so it gets the unscaled joints and the FEMALE_ waiting loop.
bool isman(ForgeGameKind kind) { return kind == ForgeGameKind::Man || kind == ForgeGameKind::DanceMan; }

// characterbody picks the row by the number of the ForgeGameOrigin value, so the rows of kTones
// must follow the order of that enum.
struct Tone {
    uint8_t skin[3];
    uint8_t clothes[3];
};
constexpr Tone kTones[3] = {
    {{238, 200, 170}, {235, 235, 240}},
    {{120, 82, 58}, {235, 235, 240}},
    {{222, 186, 140}, {235, 235, 240}},
};

// The boxes of all levels are made in one scene, where the prefix keeps their names apart: the
// torso at level 1 is "lvod1_Torso". Animation objects carry the bare part names.
std::string lodname(int32_t level, const char* name) { return "lvod" + std::to_string(level) + "_" + name; }

// A material of a part: its name, the tint of its picture, and whether the
// picture is a weave.
struct Material {
    const char* name;
    uint8_t tint[3];
    bool weave;
};

// A box part: made round its centre, its pivot then moved to the joint.
void boxpart(zu_tscn3d* s, const std::string& name, const Material& mat, const uint8_t (&rgb)[3], const float* joint,
             const float* centre, const float* half)
{
    const int32_t m = material(s, mat.name, mat.tint[0], mat.tint[1], mat.tint[2], mat.weave);
    // The centre is an offset from the joint: the right mouth corner, with its joint at (2, -153,
    // -9) and its centre at 1.5 along x, is made round (3.5, -153, -9).
    zu_scn3d_createbox(s, name.c_str(), m, ZU_RENDER_GOURMAP, 255, rgb[0], rgb[1], rgb[2], joint[0] + centre[0],
                       joint[1] + centre[1], joint[2] + centre[2], half[0], half[1], half[2]);
    // The new box is taken to be the scene's last object, so nothing may be inserted between the
    // two calls.
    zu_obj3d_changepivot(&s->obj3d[s->nbobj3d - 1], joint[0], joint[1], joint[2]);
}

// Builds the boxes of every level of detail into one new scene, which the caller then owns; null
// means it could not be made. The skin and clothes pictures are white-tinted, so "Body_Skin" is
// the same for each origin and the skin tone travels as the box's own colour.
zu_tscn3d* characterbody(ForgeGameKind kind, ForgeGameOrigin origin, const char* name)
{
    zu_tscn3d* s = zu_scn3d_new();
    if (!s) return nullptr;
    zu_scn3d_setname(s, name);
    const Tone& tone = kTones[int32_t(origin)];
    const Material skin = {"Body_Skin", {255, 255, 255}, false};
    const Material clothes = {clothesof(kind), {255, 255, 255}, true};
    const int32_t man = isman(kind) ? 1 : 0;
    constexpr uint8_t kLips[3] = {150, 60, 60};
    constexpr uint8_t kShoes[3] = {60, 60, 70};
    constexpr uint8_t kCoach[3] = {230, 90, 70};
    int32_t made = 0;
    for (int32_t level = 0; level < kForgeGameLods; ++level)
        for (int32_t i = 0; i < kForgeGameParts; ++i) {
            const ForgeGamePart& p = kForgeGamePart[i];
            if (!(p.lods & (1 << level))) continue;
            float joint[3], centre[3], half[3];
            zu_forgegame_joint(i, man, joint);
            for (int32_t a = 0; a < 3; ++a) {
                // A man's boxes are a tenth wider along x only; their heights and depths are those
                // of the table, while his joints move by the factors of zu_forgegame_joint.
                const float widen = man && a == 0 ? 1.1f : 1.0f;
                centre[a] = p.centre[a];
                half[a] = p.half[a] * widen;
            }
            // Lips and shoes are chosen by part before the clothes flag is looked at, because
            // their rows have the flag at 0 and would otherwise get the skin colour.
            const uint8_t(&rgb)[3] = i == kMouthL || i == kMouthR ? kLips
                                     : i == kFootL || i == kFootR ? kShoes
                                     : p.clothes ? (kind == ForgeGameKind::Coach ? kCoach : tone.clothes)
                                                 : tone.skin;
            boxpart(s, lodname(level, p.name), p.clothes ? clothes : skin, rgb, joint, centre, half);
            ++made;
        }
    // The count reveals a box that was not created. The scene is then dropped whole, so a body
    // with a part missing is not returned.
    if (s->nbobj3d != made) {
        zu_scn3d_free(s);
        return nullptr;
    }
    for (int32_t i = 0; i < s->nbobj3d; ++i) zu_obj3d_makesphere(&s->obj3d[i]);
    zu_scn3d_setquaternspeed(s, 1);
    zu_scn3d_check(s);
    return s;
}

// A prop's parts: {name, centre, half sizes, material, lods}.
struct PropPart {
    const char* name;
    float centre[3];
    float half[3];
    // Index into the two materials propbody sets up: 0 for the bar or the metal, 1 for the discs
    // or the lamps.
    int32_t material;
    int32_t lods;
};

// The dumbbell, held at its grip (the origin), the bar along x.
constexpr PropPart kDumbbell[] = {
    {"Bar", {0, 0, 0}, {9, 1.2f, 1.2f}, 0, kAll},
    {"DiscA", {-7, 0, 0}, {1.5f, 5, 5}, 1, 3},
    {"DiscB", {7, 0, 0}, {1.5f, 5, 5}, 1, 3},
};
// The starter: a post on a base with three lamps on top.
constexpr PropPart kStarter[] = {
    {"Base", {0, -2, 0}, {14, 2, 14}, 0, kAll},
    {"Pole", {0, -42, 0}, {2, 38, 2}, 0, kAll},
    {"Lamp0", {-9, -84, 0}, {4, 4, 4}, 1, 3},
    {"Lamp1", {0, -84, 0}, {4, 4, 4}, 1, 3},
    {"Lamp2", {9, -84, 0}, {4, 4, 4}, 1, 3},
};

// Works like characterbody but without joints or a parent chain. Any kind other than the starter
// gives the dumbbell, so the left and right ones have the same shape. At level 2 the masks leave
// just the bar, or the starter's base and pole.
zu_tscn3d* propbody(ForgeGameKind kind, const char* name)
{
    zu_tscn3d* s = zu_scn3d_new();
    if (!s) return nullptr;
    zu_scn3d_setname(s, name);
    const bool starter = kind == ForgeGameKind::Starter;
    const Material m[2] = {
        starter ? Material{"Starter_Metal", {200, 205, 215}, false} : Material{"Dumbbell_Bar", {190, 190, 200}, false},
        starter ? Material{"Starter_Lamp", {255, 220, 90}, false} : Material{"Dumbbell_Disc", {60, 110, 200}, false},
    };
    constexpr uint8_t kWhite[3] = {255, 255, 255};
    // The starter's boxes stack without gaps: the base from 0 up to -4, the pole from -4 to -80,
    // the lamps from -80 to -88. Changing one height means moving the rows above it.
    const PropPart* rows = starter ? kStarter : kDumbbell;
    const int32_t count = starter ? int32_t(std::size(kStarter)) : int32_t(std::size(kDumbbell));
    int32_t made = 0;
    for (int32_t level = 0; level < kForgeGameLods; ++level)
        for (int32_t i = 0; i < count; ++i) {
            if (!(rows[i].lods & (1 << level))) continue;
            // Each part turns about its own centre.
            const float origin[3] = {0, 0, 0};
            // The part's centre goes in as the joint and the offset is zero, which puts the pivot
            // in the middle of the box. starteranim gives its keys at these same centres.
            boxpart(s, lodname(level, rows[i].name), m[rows[i].material], kWhite, rows[i].centre, origin,
                    rows[i].half);
            ++made;
        }
    if (s->nbobj3d != made) {
        zu_scn3d_free(s);
        return nullptr;
    }
    for (int32_t i = 0; i < s->nbobj3d; ++i) zu_obj3d_makesphere(&s->obj3d[i]);
    zu_scn3d_setquaternspeed(s, 1);
    zu_scn3d_check(s);
    return s;
}

// ---------------------------------------------------------------- poses

// The local turn of every part (about x, then z, then y; 8192 steps a turn;
// about x a hanging part swings forward, about z a right arm rises to the
// side; the hips' turn is the whole body's: -2048 about x lays it on its
// back), and the root's offset from its joint.
struct Pose {
    // The second index is the order of the turns, not the axis letter: 0 is about x, 1 about z and
    // 2 about y.
    int32_t angle[kForgeGameParts][3];
    float offset[3];
};

// Mixes two poses angle by angle, w = 0 giving a and w = 1 giving b: an arm at 120 and one at 1400
// meet at 760 for w = 0.5. The angles are mixed as plain numbers with no wrap at 8192, so both
// poses should express a turn in the same range.
Pose blend(const Pose& a, const Pose& b, float w)
{
    Pose p{};
    for (int32_t i = 0; i < kForgeGameParts; ++i)
        for (int32_t c = 0; c < 3; ++c)
            p.angle[i][c] = a.angle[i][c] + zu_ftoi(w * float(b.angle[i][c] - a.angle[i][c]));
    for (int32_t c = 0; c < 3; ++c) p.offset[c] = a.offset[c] + w * (b.offset[c] - a.offset[c]);
    return p;
}

// Step, LieDown and GetUp follow w, the progress through a one-off move; the others follow the
// phase and can loop. A new move needs its case in pose and a way to be chosen in planof.
enum class Move : int32_t {
    Idle, Wave, Step, LieDown, GetUp, Lying, FrontRaise, SideRaise, Press, Squat, Curl, Floor, Stretch, Shake, Dance,
    ArmSwing,
};

// The arms hanging a little away from the body.
void rest(Pose& p)
{
    // The arms are mirror images, so opening outwards is negative about z on the left and positive
    // on the right. 120 steps are about 5 degrees, the elbows' 160 about 7.
    p.angle[kUpperArmL][1] = -120;
    p.angle[kUpperArmR][1] = 120;
    p.angle[kForeArmL][0] = 160;
    p.angle[kForeArmR][0] = 160;
}

// Sets both arms alike, with az counted outwards for each side. It replaces what rest gave the
// upper arms and elbows but leaves the fore arms' turn about z, which Press sets by itself
// afterwards.
void setarms(Pose& p, int32_t ax, int32_t az, int32_t elbow)
{
    p.angle[kUpperArmL][0] = ax, p.angle[kUpperArmL][1] = -az;
    p.angle[kUpperArmR][0] = ax, p.angle[kUpperArmR][1] = az;
    p.angle[kForeArmL][0] = elbow, p.angle[kForeArmR][0] = elbow;
}

// Lying on the back: the body turned back by a quarter turn about the hips,
// lowered so the back rests on the floor.
void lying(Pose& p, float w)
{
    // At w = 1 the unscaled hips' joint goes from -95 to -10, and with a half depth of 9 the hips'
    // box then lies just above the floor at 0.
    p.angle[kHips][0] = zu_ftoi(-2048.0f * w);
    p.offset[1] = 85.0f * w;
    p.offset[2] = 0.0f;
}

// The pose of a move: a loop at its phase (8192 steps a repetition, the
// repetitions one after the other), a one-off move at w, 0 to 1 through it.
Pose pose(Move move, int32_t phase, float w)
{
    // Each case changes only what its move needs on top of the resting arms. Both s and u are 0 at
    // every whole repetition, which makes the first and last keys of a loop equal; a looping move
    // should be built from them.
    Pose p{};
    rest(p);
    const float s = zu_math_getfsin(phase);
    const float u = 0.5f * (1.0f - zu_math_getfcos(phase));  // 0 at the start, 1 half way
    switch (move) {
    case Move::Idle:
        p.offset[1] = 0.6f * u;
        p.angle[kTorso][0] = zu_ftoi(30.0f * s);
        // The head runs at half speed, to one side in one repetition and to the other in the next.
        // Its sine is still 0 at the end of each repetition, so the loop closes for odd counts
        // too.
        p.angle[kHead][2] = zu_ftoi(300.0f * zu_math_getfsin(phase / 2));
        p.angle[kUpperArmL][0] = zu_ftoi(80.0f * s);
        p.angle[kUpperArmR][0] = zu_ftoi(-80.0f * s);
        break;
    case Move::Wave:
        p.angle[kTorso][2] = -200;
        // 2600 steps lift the arm about 114 degrees, above the horizontal. The fore arm adds 300
        // to 1500 more about the same axis and so swings up to nearly vertical.
        p.angle[kUpperArmR][1] = 2600;
        p.angle[kForeArmR][1] = zu_ftoi(900.0f + 600.0f * s);
        break;
    case Move::Step: {
        // Up onto the step and forward: the lead leg lifts, then the body
        // follows.
        const float lift = zu_math_getfsin(zu_ftoi(4096.0f * w));
        // The lift goes from 0 to 1 and back to 0, so the leg ends straight again, while the
        // offsets grow with w and stay: the move ends 15 units higher and 30 further forward.
        p.angle[kThighL][0] = zu_ftoi(900.0f * lift);
        p.angle[kShinL][0] = zu_ftoi(-1000.0f * lift);
        p.offset[1] = -15.0f * w;
        p.offset[2] = -30.0f * w;
        setarms(p, zu_ftoi(300.0f * lift), 120, 300);
        break;
    }
    case Move::LieDown: lying(p, w); break;
    // The same path as LieDown run backwards, so the hips start exactly where that move leaves
    // them.
    case Move::GetUp: lying(p, 1.0f - w); break;
    case Move::Lying:
        lying(p, 1.0f);
        p.angle[kTorso][0] = zu_ftoi(25.0f * s);
        setarms(p, zu_ftoi(60.0f * s), 300, 0);
        break;
    // One repetition is a raise and a lowering: the arms reach 2000 steps, about 88 degrees, half
    // way through and are back down at its end.
    case Move::FrontRaise: setarms(p, zu_ftoi(2000.0f * u), 100, 200); break;
    case Move::SideRaise: setarms(p, 0, zu_ftoi(120.0f + 1800.0f * u), 150); break;
    case Move::Press:
        // From the hands at the shoulders, elbows out, to the arms straight
        // above the head.
        setarms(p, 0, zu_ftoi(900.0f + 2000.0f * u), 0);
        // The fore arm's turn makes up for the upper arm's: 900 + 2000u from the shoulder and
        // 2000(1 - u) from the elbow add up to 2900 throughout. The fore arms thus keep their
        // direction while the elbows rise, which holds because both turns are about z alone.
        p.angle[kForeArmL][1] = zu_ftoi(-2000.0f * (1.0f - u));
        p.angle[kForeArmR][1] = zu_ftoi(2000.0f * (1.0f - u));
        break;
    case Move::Squat: {
        const int32_t a = 2 * zu_ftoi(500.0f * u);
        p.offset[1] = 40.0f * (1.0f - zu_math_getfcos(a));
        // Turns add up along the leg: the thigh at a, the shin at a - 2a = -a, the foot at -a + a
        // = 0. The sole therefore stays level at each depth; the three factors have to change
        // together.
        p.angle[kThighL][0] = a, p.angle[kThighR][0] = a;
        p.angle[kShinL][0] = -2 * a, p.angle[kShinR][0] = -2 * a;
        p.angle[kFootL][0] = a, p.angle[kFootR][0] = a;
        setarms(p, zu_ftoi(1900.0f * u), 100, 0);
        break;
    }
    case Move::Curl:
        setarms(p, 150, 100, zu_ftoi(200.0f + 2200.0f * u));
        break;
    case Move::Floor:
        lying(p, 1.0f);
        // With the body on its back, a swing forwards points up, so 2048 steps bring the arms from
        // beside the body to vertical.
        setarms(p, zu_ftoi(2048.0f * u), 200, 0);
        p.angle[kThighL][0] = zu_ftoi(1200.0f * u);
        p.angle[kThighR][0] = zu_ftoi(1200.0f * u);
        break;
    case Move::Stretch:
        setarms(p, 0, zu_ftoi(1400.0f + 1400.0f * u), 0);
        p.angle[kTorso][1] = zu_ftoi(350.0f * s);
        break;
    case Move::Shake:
        p.angle[kUpperArmL][0] = zu_ftoi(1100.0f * s);
        p.angle[kUpperArmR][0] = zu_ftoi(-1100.0f * s);
        p.angle[kForeArmL][0] = zu_ftoi(400.0f + 300.0f * u);
        p.angle[kForeArmR][0] = zu_ftoi(400.0f + 300.0f * u);
        p.offset[1] = 2.0f * u;
        break;
    case Move::Dance: {
        p.offset[0] = 14.0f * s;
        p.offset[1] = 5.0f * u;
        // The arms work against each other, one using u and the other 1 - u: the left starts at
        // 500 steps and the right at 2400, and they change places half way through.
        p.angle[kUpperArmL][1] = -zu_ftoi(500.0f + 1900.0f * u);
        p.angle[kUpperArmR][1] = zu_ftoi(500.0f + 1900.0f * (1.0f - u));
        p.angle[kForeArmL][1] = -zu_ftoi(600.0f * u);
        p.angle[kForeArmR][1] = zu_ftoi(600.0f * (1.0f - u));
        p.angle[kThighL][0] = zu_ftoi(300.0f * u);
        p.angle[kShinL][0] = zu_ftoi(-500.0f * u);
        break;
    }
    case Move::ArmSwing:
        // The arms swing about the shoulders in opposition, a sine of the
        // phase: kForgeGameArmSwingReach forward and back, the elbows a
        // little more bent at the ends of the swing.
        p.angle[kUpperArmL][0] = zu_ftoi(kForgeGameArmSwingReach * s);
        p.angle[kUpperArmR][0] = -zu_ftoi(kForgeGameArmSwingReach * s);
        // The square makes the bend the same for a swing either way: 160 steps as the arm passes
        // the middle, 400 at both ends.
        p.angle[kForeArmL][0] = zu_ftoi(160.0f + 240.0f * s * s);
        p.angle[kForeArmR][0] = zu_ftoi(160.0f + 240.0f * s * s);
        break;
    }
    return p;
}

// Forward kinematics: a part's turn is its parent's after its own; its joint
// is carried by the parent's turn about the parent's joint.
void keysof(const Pose& pose, int32_t man, zu_tquaternkey* keys)
{
    // Fills one key per part, with positions and turns in body space rather than relative to the
    // parent. The caller supplies room for kForgeGameParts keys.
    zu_tquatern world[kForgeGameParts];
    for (int32_t i = 0; i < kForgeGameParts; ++i) {
        const ForgeGamePart& part = kForgeGamePart[i];
        const int32_t* a = pose.angle[i];
        // The order about x, then z, then y is the one the angles in pose are written for; another
        // order would change any part turned about more than one axis.
        const zu_tquatern local = zu_forge_follow(zu_forge_follow(zu_forge_turn(1, 0, 0, a[0]), zu_forge_turn(0, 0, 1, a[1])), zu_forge_turn(0, 1, 0, a[2]));
        float joint[3];
        zu_forgegame_joint(i, man, joint);
        float x, y, z;
        if (part.parent < 0) {
            world[i] = local;
            x = joint[0] + pose.offset[0];
            y = joint[1] + pose.offset[1];
            z = joint[2] + pose.offset[2];
        } else {
            const int32_t p = part.parent;
            world[i] = zu_forge_follow(local, world[p]);
            zu_tmatrix m{};
            zu_math_quaterntomatrix(&world[p], &m);
            float pj[3];
            zu_forgegame_joint(p, man, pj);
            // With no turns and a root offset of 5 down, the torso's joint lies -103 + 95 = -8
            // from the hips' and lands at -95 + 5 - 8 = -98. The joints come from
            // zu_forgegame_joint for both parts, so a man's longer distances are carried too.
            zu_math_matrixtransform3d(&m, joint[0] - pj[0], joint[1] - pj[1], joint[2] - pj[2], &x, &y, &z);
            x += keys[p].posx, y += keys[p].posy, z += keys[p].posz;
        }
        keys[i] = {x, y, z, world[i].angx, world[i].angy, world[i].angz, world[i].angw};
    }
}

// ---------------------------------------------------------------- names

bool startswith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }
bool endswith(const std::string& s, const char* p)
{
    const size_t n = std::strlen(p);
    return s.size() >= n && s.compare(s.size() - n, n, p) == 0;
}
bool has(const std::string& s, const char* p) { return s.find(p) != std::string::npos; }

std::string upper(std::string s)
{
    // The cast matters because toupper is undefined for the negative values a plain char can hold.
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

constexpr const char* kStarterFile = "animations/starter.anm";
constexpr int32_t kStarterKeys = 5;

// What a file name asks for: the sex, the move, whether it runs once (a
// transition: in, out or a one-off), its default key count and its repeats.
struct Plan {
    bool valid = false;
    int32_t man = 0;
    Move move = Move::Idle;
    int32_t once = 0;      // 0 a loop, 1 a one-off move, 2 into the exercise, 3 out of it
    int32_t keys = 0;
    // Used by bodyanim to work out how many repetitions fit when the caller asks for a key count
    // of its own.
    int32_t perrep = kForgeGameKeysPerRep;
};

// Reads the whole plan from the file name, without regard to the case of the part after the
// folder. An invalid plan means the name is not one the forge can animate; zu_forgegame_animkeys
// then reports 0 keys.
Plan planof(const std::string& file)
{
    Plan plan;
    if (!startswith(file, "animations/") || !endswith(file, ".anm")) return plan;
    // The folder takes 11 characters and the extension 4, so "animations/FEMALE_STEP_IN.anm"
    // leaves "FEMALE_STEP_IN". The two cannot overlap, one ending in a slash and the other
    // starting with a dot, so the length never goes below zero.
    std::string stem = upper(file.substr(11, file.size() - 15));
    // A plain file name in the animations folder.
    if (stem.find_first_of("/\\:") != std::string::npos) return plan;
    if (startswith(stem, "FEMALE_")) stem = stem.substr(7);
    else if (startswith(stem, "MALE_")) stem = stem.substr(5), plan.man = 1;
    else return plan;
    if (stem.empty()) return plan;
    plan.valid = true;
    // Two repetitions, plus one key that closes the loop by repeating the first.
    plan.keys = 2 * kForgeGameKeysPerRep + 1;
    // The order of the tests decides. The names of the lying moves come before the general
    // "STAND_" prefix, which would make them Idle, and so does "WELCOME", which makes
    // "STAND_WELCOME1" a wave.
    if (stem == "ARM_SWING") {
        plan.move = Move::ArmSwing, plan.keys = kForgeGameArmSwingKeys;
    } else if (stem == "STAND_RENFO_DEBOUT_TO_STAND_RENFO_DOS") {
        plan.move = Move::LieDown, plan.once = 1, plan.keys = 19;
    } else if (stem == "STAND_RENFO_DOS_TO_STAND_RENFO_DEBOUT") {
        plan.move = Move::GetUp, plan.once = 1, plan.keys = 19;
    } else if (stem == "STAND_RENFO_DOS") {
        plan.move = Move::Lying;
    } else if (startswith(stem, "STEP_")) {
        plan.move = Move::Step, plan.once = 1, plan.keys = 13;
    } else if (has(stem, "WELCOME") || has(stem, "SEEYOU")) {
        plan.move = Move::Wave;
    } else if (startswith(stem, "STAND_")) {
        plan.move = Move::Idle;
    } else if (has(stem, "PAUSE")) {
        // Reached before the suffixes are looked at, so "RENFO_PAUSE_SECOUERBRAS_IN" is a looping
        // Shake and not a transition into an exercise.
        plan.move = Move::Shake;
    } else if (has(stem, "STRETCH")) {
        plan.move = Move::Stretch, plan.perrep = 16, plan.keys = 33;
    } else if (startswith(stem, "CHORE_")) {
        plan.move = Move::Dance, plan.keys = 4 * kForgeGameKeysPerRep + 1;
    } else {
        // An exercise: its transitions and demonstration by suffix, the
        // movement by its base name.
        std::string base = stem;
        // With the suffix removed, the files of one exercise share a base and so get the same
        // move. That lets them join: the _IN file ends in the pose at phase 0, where the _CYCLE
        // file begins and from which the _OUT file leaves. The sex prefix is gone already, so both
        // sexes move alike.
        if (endswith(base, "_CYCLE")) base.resize(base.size() - 6);
        else if (endswith(base, "_DIDAC")) base.resize(base.size() - 6), plan.keys = 3 * kForgeGameKeysPerRep + 1;
        else if (endswith(base, "_IN")) base.resize(base.size() - 3), plan.once = 2, plan.keys = 9;
        else if (endswith(base, "_OUT")) base.resize(base.size() - 4), plan.once = 3, plan.keys = 9;
        if (has(base, "DANSE") || has(base, "DANCE") || has(base, "CHORE")) {
            plan.move = Move::Dance;
        } else if (has(base, "_DOS") || has(base, "SOL") || has(base, "ABDO")) {
            plan.move = Move::Floor;
        } else {
            static constexpr Move kMoves[] = {Move::FrontRaise, Move::SideRaise, Move::Press, Move::Squat, Move::Curl};
            // The hash gives a name the same move on each run. Adding, removing or reordering
            // entries in kMoves reassigns exercises already made, since the choice depends on the
            // table's size and order.
            plan.move = kMoves[namehash(base) % std::size(kMoves)];
        }
    }
    return plan;
}

// Animates the boxes of kStarter under their bare names, in the order of the table. It returns a
// new scene the caller frees, or null when it could not be completed.
zu_tscn3d* starteranim(int32_t keys)
{
    zu_tscn3d* s = zu_scn3d_new();
    if (!s) return nullptr;
    zu_scn3d_setname(s, "START");
    for (const PropPart& p : kStarter) zu_scn3d_insertobj3d(s, p.name, p.centre[0], p.centre[1], p.centre[2]);
    const int32_t count = int32_t(std::size(kStarter));
    // The lamps light one after another: each rises a little and turns a
    // quarter when its count comes.
    for (int32_t k = 0; k < keys; ++k)
        for (int32_t i = 0; i < count; ++i) {
            const PropPart& p = kStarter[i];
            // Rows 0 and 1 are the base and the pole, which get negative numbers and stay still;
            // the lamps are rows 2 to 4.
            const int32_t lamp = i - 2;
            // The animation is cut into thirds, with a lamp lighting at the end of each. With 5
            // keys, lamp 0 lights at key 2, lamp 1 at key 3 and lamp 2 at key 4. In whole numbers
            // the last lamp lights exactly on the last key for any count.
            const bool lit = lamp >= 0 && k * 3 >= (lamp + 1) * (keys - 1);
            const zu_tquatern q = zu_forge_turn(0, 1, 0, lit ? 2048 : 0);
            const zu_tquaternkey key = {p.centre[0], p.centre[1] - (lit ? 3.0f : 0.0f), p.centre[2],
                                        q.angx, q.angy, q.angz, q.angw};
            zu_obj3d_insertquaternanim(&s->obj3d[i], k, &key);
        }
    for (int32_t i = 0; i < count; ++i)
        if (s->obj3d[i].nbquaternkey != keys) {
            zu_scn3d_free(s);
            return nullptr;
        }
    zu_scn3d_setquaternspeed(s, 1);
    zu_scn3d_updatenbmaxanim(s);
    return s;
}

// Writes a plan out as one key per part and step, in a new scene the caller owns. It needs at
// least 2 keys, which zu_forgegame_anim ensures, because the progress is divided by the number of
// intervals.
zu_tscn3d* bodyanim(const char* name, const Plan& plan, int32_t keys)
{
    zu_tscn3d* s = zu_scn3d_new();
    if (!s) return nullptr;
    zu_scn3d_setname(s, name);
    for (int32_t i = 0; i < kForgeGameParts; ++i) {
        float joint[3];
        zu_forgegame_joint(i, plan.man, joint);
        zu_scn3d_insertobj3d(s, kForgeGamePart[i].name, joint[0], joint[1], joint[2]);
    }
    if (s->nbobj3d != kForgeGameParts) {
        zu_scn3d_free(s);
        return nullptr;
    }
    // A loop repeats its move a whole number of times, the last key equal
    // to the first.
    const int32_t last = keys - 1;
    // The intervals divided by the keys of a repetition, rounded to the nearest whole number and
    // at least 1: 33 keys at 16 a repetition give (32 + 8) / 16 = 2, and 6 keys still give 1.
    const int32_t reps = (last + plan.perrep / 2) / plan.perrep > 0 ? (last + plan.perrep / 2) / plan.perrep : 1;
    Pose start{};
    rest(start);
    for (int32_t k = 0; k < keys; ++k) {
        // Runs from exactly 0 to exactly 1. Transitions blend by it between the resting pose and
        // the move's pose at phase 0. For the rest the phase is k * 8192 * reps / last, so key 8
        // of 33 with 2 repetitions is at 4096, half way through the first; the last key falls on a
        // whole repetition.
        const float w = float(k) / float(last);
        Pose p;
        if (plan.once == 2) p = blend(start, pose(plan.move, 0, 0.0f), w);
        else if (plan.once == 3) p = blend(pose(plan.move, 0, 0.0f), start, w);
        else p = pose(plan.move, int32_t(int64_t(k) * 8192 * reps / last), w);
        zu_tquaternkey key[kForgeGameParts];
        keysof(p, plan.man, key);
        for (int32_t i = 0; i < kForgeGameParts; ++i) zu_obj3d_insertquaternanim(&s->obj3d[i], k, &key[i]);
    }
    // A part with fewer keys than the others would make the animation incomplete, so the counts
    // are checked before the scene is handed out.
    for (int32_t i = 0; i < kForgeGameParts; ++i)
        if (s->obj3d[i].nbquaternkey != keys) {
            zu_scn3d_free(s);
            return nullptr;
        }
    zu_scn3d_setquaternspeed(s, 1);
    zu_scn3d_updatenbmaxanim(s);
    return s;
}

}  // namespace

// Says whether the forge should write the cached texture of this material. The names are compared
// without regard to case, and null gives false. The coach's clothes are not in the list, so they
// count as the forge's own.
bool zu_forgegame_ownstexture(const char* name)
{
    if (!name) return false;
    const std::string n = upper(name);
    for (const char* other : {kForgeGameShadowMaterial, "Male_Clothe01", "Female_Clothe01", "Male_Dance_Cloth_01",
                              "Female_Dance_Cloth_01"})
        if (n == upper(other)) return false;
    return true;
}

// Returns the default key count, or 0 for a name the forge does not know; zu_forgegame_readanims
// uses that 0 as its test of the file name. The starter's name must match exactly, case included.
int32_t zu_forgegame_animkeys(const std::string& file)
{
    if (file == kStarterFile) return kStarterKeys;
    const Plan plan = planof(file);
    return plan.valid ? plan.keys : 0;
}

// The entry point for each animation, with keys 0 asking for the default. An unknown name keeps
// the count at 0 and ends in null at the next test, as does a count of 1. The caller frees the
// scene.
zu_tscn3d* zu_forgegame_anim(const std::string& file, int32_t keys)
{
    if (keys == 0) keys = zu_forgegame_animkeys(file);
    if (keys < 2) return nullptr;
    if (file == kStarterFile) return starteranim(keys);
    const Plan plan = planof(file);
    if (!plan.valid) return nullptr;
    const size_t slash = file.rfind('/');
    // The 5 stands for the slash and the four characters of the extension:
    // "animations/MALE_STEP_IN.anm" has 27 characters and its slash at 10, which leaves 12 for
    // "MALE_STEP_IN". The case of the file name is kept.
    const std::string name = file.substr(slash + 1, file.size() - slash - 5);
    return bodyanim(name.c_str(), plan, keys);
}

std::vector<std::string> zu_forgegame_fixedanims()
{
    // Named by the workout (stands, moves, recoveries, the six breaks), the
    // menu and the dance, for both sexes (a trainee or a guest can be either).
    static constexpr const char* kBoth[] = {
        "STAND_RENFO_DEBOUT", "STAND_WELCOME1", "STAND_WAIT", "STAND_RENFO_DEBOUT_WAIT_ANIM_01",
        "STAND_RENFO_DEBOUT_WAIT_ANIM_02", "STAND_RENFO_DEBOUT_WAIT_ANIM_03", "STAND_RENFO_DEBOUT_TO_STAND_RENFO_DOS",
        "STAND_RENFO_DOS_TO_STAND_RENFO_DEBOUT", "STAND_RENFO_DOS", "ACTING_SEEYOU", "STEP_IN", "STEP_OUT",
        "STAND_RENFO_DEBOUT_02", "RENFO_PAUSE_ENROULEREPAULE_IN", "RENFO_PAUSE_SECOUERBRAS_IN",
        "RENFO_PAUSE_RELACHERDOS_IN", "RENFO_PAUSE_SECOUERJAMBE_IN", "STRETCH_PECTO",
        "RENFO_PAUSE_DOS_RELACHERSOL_IN", "CHORE_INTRO_CHORE", "CHORE_OUTRO_CHORE", "CHORE_OUTRO_JOUEUR",
        "CHORE_OUTRO_JOUEUR_2",
    };
    // 23 names for two sexes and three single files make 49. A name added here must be one planof
    // accepts, otherwise zu_forgegame_anim returns null and the forge stops on it.
    std::vector<std::string> files;
    for (const char* sex : {"animations/FEMALE_", "animations/MALE_"})
        for (const char* a : kBoth) files.push_back(std::string(sex) + a + ".anm");
    // The menu coach's greeting, named with this case.
    files.push_back("animations/FEMALE_ACTING_Welcome.anm");
    files.push_back(kStarterFile);
    // The framework's sample room: the coach's arm swing.
    files.push_back(kForgeGameArmSwing);
    return files;
}

// Gives the name the waiting loop is stored under in the model, or null for a prop, which has
// none. The check of the written model looks the loop up by this same name.
const char* zu_forgegame_modelanim(ForgeGameKind kind)
{
    if (!ischaracter(kind)) return nullptr;
    return isman(kind) ? "MALE_STAND_WAIT" : "FEMALE_STAND_WAIT";
}

// Adds a finished model to the level: the body with its levels of detail and, for a character, the
// waiting loop. The level must already have a world. The result belongs to the level, which the
// caller frees instead of the model.
zu_tmodel* zu_forgegame_model(zu_tbase* level, ForgeGameKind kind, ForgeGameOrigin origin, const char* name)
{
    if (!level || !name || !zu_baseimports_getworld(level)) return nullptr;
    zu_forgeinternal::Welding welding(kForgeWeldingSize);
    zu_tscn3d* body = ischaracter(kind) ? characterbody(kind, origin, name) : propbody(kind, name);
    if (!body) return nullptr;
    const int32_t index = zu_base_insertmodel(level, name);
    zu_tmodel* m = zu_base_getindexedmodel(level, index);
    // The body has not been attached to anything yet, so it has to be freed here.
    if (!m) {
        zu_scn3d_free(body);
        return nullptr;
    }
    zu_model_insertskin(level, m, body);
    zu_tskin* skin = zu_model_getskin(m);
    bool good = skin != nullptr;
    for (int32_t l = 0; good && l < kForgeGameLods; ++l) good = zu_skin_getscn3d(skin, l) != nullptr;
    if (good && ischaracter(kind)) {
        const char* wait = zu_forgegame_modelanim(kind);
        zu_model_insertanim(m, zu_forgegame_anim(std::string(isman(kind) ? "animations/MALE_" : "animations/FEMALE_") +
                                                     "STAND_WAIT.anm", 0),
                            wait);
        // The loop has to be the model's first animation, index 0; a negative index would mean
        // that it was not stored.
        good = zu_skin_getnamedanim(skin, wait) == 0;
    }
    return good ? m : nullptr;
}
