// The forge's game data: the models as the entities load them, animations
// that append to them at the workout's key rate with a hand path the motion
// scoring can score, the camera flights, the levels converted from their
// scene scripts with the materials the code looks up, the entity files that
// name the models, and every level, world and scene the forge writes reading
// back into the same bytes.
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "zu_base.h"
#include "zu_catgen.h"
#include "zu_field.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_forgegame.h"
#include "zu_model.h"
#include "zu_obj3d.h"
#include "zu_path.h"
#include "zu_scn3d_chunk.h"
#include "zu_scn3d_forest.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_material.h"
#include "zu_skin.h"
#include "zu_sys.h"
#include "zu_testfixture.h"
#include "zu_bitmap.h"
#include "zu_material3d.h"
#include "zu_world3d.h"
#include "zu_world3d_test.h"
#include "zu_world3d_chunk.h"

namespace {

using ForgeGame = ZuTest;
using ForgeGameDeathTest = ZuTest;

constexpr ForgeGameKind kCharacters[] = {ForgeGameKind::Coach, ForgeGameKind::Man, ForgeGameKind::Woman,
                                         ForgeGameKind::DanceMan, ForgeGameKind::DanceWoman};

// The model written by the model writer and read back into a new level (the
// entity's way in); the level is the caller's.
zu_tmodel* roundtrip(ForgeGameKind kind, const char* name, zu_tbase* into)
{
    zu_tbase* level = zu_base_new();
    zu_tmodel* made = zu_forgegame_model(level, kind, ForgeGameOrigin::African, name);
    EXPECT_NE(made, nullptr);
    zu_filememory_directcreate("m.mdl");
    zu_model_save(made, "m.mdl");
    zu_base_free(level);
    zu_tmodel* back = zu_model_load(into, "m.mdl");
    zu_filememory_uninstall("m.mdl");
    return back;
}

// An animation file as the forge writes it (its animation alone), read back.
zu_tscn3d* animfile(const std::string& file, int32_t keys = 0)
{
    zu_tscn3d* made = zu_forgegame_anim(file, keys);
    if (!made) return nullptr;
    zu_filememory_directcreate("a.anm");
    zu_scn3d_exportanim(made, "a.anm");
    zu_scn3d_free(made);
    zu_tscn3d* back = zu_scn3d_load("a.anm");
    zu_filememory_uninstall("a.anm");
    return back;
}

std::string readtext(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The material every face of a scene's object is drawn with; empty when
// the object is missing or its faces differ.
std::string facematerial(zu_tscn3d* s, const char* object)
{
    const zu_tobj3d* o = zu_scn3d_getnamedobj3d(s, object);
    if (!o || o->nbface == 0) return {};
    const int32_t m = o->face[0].material[0];
    for (int32_t f = 1; f < o->nbface; ++f)
        if (o->face[f].material[0] != m) return {};
    zu_tmaterial3d* row = zu_scn3d_getindexedmaterial3d(s, m);
    return row && row->bitmap ? row->bitmap->name : "";
}

// The level of the name made from its scene script under data/.
zu_tbase* madelevel(const char* name)
{
    return zu_forgegame_level(name, readtext(std::string(ZU_DISC_DATA_DIR) + "/" + zu_forgegame_levelscript(name)));
}

const char* clothes(ForgeGameKind kind)
{
    switch (kind) {
    case ForgeGameKind::Coach: return "Coach_Cloth";
    case ForgeGameKind::Man: return "Male_Clothe01";
    case ForgeGameKind::Woman: return "Female_Clothe01";
    case ForgeGameKind::DanceMan: return "Male_Dance_Cloth_01";
    default: return "Female_Dance_Cloth_01";
    }
}

TEST_F(ForgeGame, CharacterModelsHaveThreeLevelsTheirNamedPartsClothesAndWaitingLoop)
{
    for (const ForgeGameKind kind : kCharacters) {
        SCOPED_TRACE(clothes(kind));
        zu_tbase* level = zu_base_new();
        zu_tmodel* m = roundtrip(kind, "TraineeAfricanFemale", level);
        ASSERT_NE(m, nullptr);
        EXPECT_STREQ(zu_model_getname(m), "TraineeAfricanFemale");
        zu_tskin* skin = zu_model_getskin(m);
        zu_tscn3d* lod[3] = {zu_skin_getscn3d(skin, 0), zu_skin_getscn3d(skin, 1), zu_skin_getscn3d(skin, 2)};
        ASSERT_TRUE(lod[0] && lod[1] && lod[2]);
        EXPECT_GT(lod[0]->nbobj3d, lod[1]->nbobj3d);
        EXPECT_GT(lod[1]->nbobj3d, lod[2]->nbobj3d);
        for (const char* part : {":LeftHand", ":RightHand", ":MouthLeft", ":MouthRight"})
            EXPECT_NE(zu_scn3d_getnamedobj3d(lod[0], part), nullptr) << part;
        // The hand links take levels 0 and 1; level 2 reuses level 0's hands.
        EXPECT_NE(zu_scn3d_getnamedobj3d(lod[1], ":LeftHand"), nullptr);
        EXPECT_NE(zu_scn3d_getnamedobj3d(lod[1], ":RightHand"), nullptr);
        EXPECT_EQ(zu_scn3d_getnamedobj3d(lod[2], ":LeftHand"), nullptr);
        // Object 0, the root the hand path is measured from, is the hips.
        EXPECT_STREQ(lod[0]->obj3d[0].name, "Hips");
        // Every lower level's part has its level-0 namesake (the level
        // animations are cloned by name).
        for (int32_t l = 1; l < 3; ++l)
            for (int32_t i = 0; i < lod[l]->nbobj3d; ++i)
                EXPECT_NE(zu_scn3d_getnamedobj3d(lod[0], lod[l]->obj3d[i].name), nullptr) << lod[l]->obj3d[i].name;
        for (zu_tscn3d* s : lod) {
            EXPECT_EQ(facematerial(s, "Hips"), clothes(kind));
            EXPECT_EQ(facematerial(s, "Head"), "Body_Skin");
        }
        EXPECT_EQ(zu_skin_getnamedanim(skin, zu_forgegame_modelanim(kind)), 0);
        EXPECT_GE(zu_skin_getanimsize(skin, 0), 2);
        zu_base_free(level);
    }
}

TEST_F(ForgeGame, PropModelsHaveThreeLevels)
{
    struct Case {
        ForgeGameKind kind;
        const char* part;
        const char* material;
    };
    const Case cases[] = {{ForgeGameKind::DumbbellLeft, "DiscA", "Dumbbell_Disc"},
                          {ForgeGameKind::DumbbellRight, "Bar", "Dumbbell_Bar"},
                          {ForgeGameKind::Starter, "Lamp2", "Starter_Lamp"}};
    for (const Case& c : cases) {
        zu_tbase* level = zu_base_new();
        zu_tmodel* m = roundtrip(c.kind, "Prop", level);
        ASSERT_NE(m, nullptr);
        for (int32_t l = 0; l < 3; ++l) EXPECT_NE(zu_skin_getscn3d(zu_model_getskin(m), l), nullptr);
        EXPECT_EQ(facematerial(zu_skin_getscn3d(zu_model_getskin(m), 0), c.part), c.material);
        zu_base_free(level);
    }
}

// An animation read from its file appends to every model of its sex: a row
// of its key count, and every level-0 part's track grows by it (each part
// found by name).
TEST_F(ForgeGame, AnimationFilesAppendToTheModelsOfTheirSex)
{
    struct Case {
        ForgeGameKind kind;
        const char* file;
    };
    const Case cases[] = {
        {ForgeGameKind::Coach, "animations/FEMALE_STAND_WELCOME1.anm"},
        {ForgeGameKind::Woman, "animations/FEMALE_STAND_RENFO_DEBOUT_TO_STAND_RENFO_DOS.anm"},
        {ForgeGameKind::DanceWoman, "animations/FEMALE_CHORE_INTRO_CHORE.anm"},
        {ForgeGameKind::Man, "animations/MALE_RENFO_PAUSE_RELACHERDOS_IN.anm"},
        {ForgeGameKind::DanceMan, "animations/MALE_STEP_IN.anm"},
        {ForgeGameKind::Starter, "animations/starter.anm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        zu_tbase* level = zu_base_new();
        zu_tmodel* m = roundtrip(c.kind, "Someone", level);
        ASSERT_NE(m, nullptr);
        zu_tskin* skin = zu_model_getskin(m);
        zu_tscn3d* top = zu_skin_getscn3d(skin, 0);
        const int32_t rows = zu_skin_getnbanim(skin);
        std::vector<int32_t> before;
        for (int32_t i = 0; i < top->nbobj3d; ++i) before.push_back(top->obj3d[i].nbquaternkey);
        zu_tscn3d* anim = animfile(c.file);
        ASSERT_NE(anim, nullptr);
        const int32_t keys = anim->nbkeymax;
        EXPECT_EQ(keys, zu_forgegame_animkeys(c.file));
        zu_model_insertanim(m, anim, "ADDED");
        ASSERT_EQ(zu_skin_getnbanim(skin), rows + 1);
        EXPECT_EQ(zu_skin_getanimsize(skin, zu_skin_getnamedanim(skin, "ADDED")), keys);
        for (int32_t i = 0; i < top->nbobj3d; ++i)
            EXPECT_EQ(top->obj3d[i].nbquaternkey, before[size_t(i)] + keys) << top->obj3d[i].name;
        zu_base_free(level);
    }
}

// Keys for the workout's playback speed (409 / 65536 of a key a ms): a
// looping move repeats whole in a few seconds and its last key is its first;
// a count the catalogues give is kept.
TEST_F(ForgeGame, AnimationsAreKeyedForTheWorkoutsSpeed)
{
    EXPECT_NEAR(kForgeGameKeysPerSecond, 6.24f, 0.005f);
    struct Case {
        const char* file;
        int32_t given;
        int32_t keys;
    };
    const Case cases[] = {
        {"animations/FEMALE_BRAS_CROISES_CYCLE.anm", 0, 2 * kForgeGameKeysPerRep + 1},
        {"animations/MALE_BRAS_CROISES_CYCLE.anm", 0, 2 * kForgeGameKeysPerRep + 1},
        {"animations/FEMALE_BRAS_CROISES_DIDAC.anm", 0, 3 * kForgeGameKeysPerRep + 1},
        {"animations/FEMALE_BRAS_CROISES_IN.anm", 0, 9},
        {"animations/FEMALE_RENFO_PAUSE_SECOUERBRAS_IN.anm", 0, 2 * kForgeGameKeysPerRep + 1},
        {"animations/FEMALE_DANSE_A.anm", 97, 97},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        zu_tscn3d* s = animfile(c.file, c.given);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->nbkeymax, c.keys);
        // The run state's cycle length: (keys - 1) / keys a second.
        const float seconds = float(c.keys - 1) / kForgeGameKeysPerSecond;
        EXPECT_GT(seconds, 1.0f);
        EXPECT_LT(seconds, 30.0f);
        if (std::string(c.file).find("_IN.anm") == std::string::npos || c.keys != 9) {
            const zu_tobj3d& hand = *zu_scn3d_getnamedobj3d(s, ":LeftHand");
            const zu_tquaternkey& a = hand.quaternkey[0];
            const zu_tquaternkey& b = hand.quaternkey[c.keys - 1];
            EXPECT_NEAR(a.posx, b.posx, 0.01f);
            EXPECT_NEAR(a.posy, b.posy, 0.01f);
            EXPECT_NEAR(a.posz, b.posz, 0.01f);
        }
        zu_scn3d_free(s);
    }
}

// The motion scoring's take on one curve: a turning point is kept when it
// lies more than 4.0 from the last opposite extreme.
struct Curve {
    float latest = 0, previous = 0, lastmax = 0, lastmin = 0;
    int32_t maxima = 0, minima = 0;
    void add(float v)
    {
        if (std::fabs(v - latest) <= 0.001f) return;
        const float slope = latest - previous, step = v - latest;
        const float e = latest;
        previous = latest, latest = v;
        if (slope * step >= 0) return;
        if (slope > 0) {
            if (e - lastmin > 4.0f) ++maxima;
            lastmax = e;
        } else {
            if (lastmax - e > 4.0f) ++minima;
            lastmin = e;
        }
    }
};

// The fewer of the maxima and minima the scoring keeps on the first curve
// of the coach's left hand (relative to the hips, sampled once a key as the
// run state samples it), over two passes of the loop as the run plays it;
// the first samples carry the start-up of the differences.
int32_t turningpoints(zu_tscn3d* s, int32_t* vertical = nullptr)
{
    const zu_tobj3d* hand = zu_scn3d_getnamedobj3d(s, ":LeftHand");
    const zu_tobj3d* root = zu_scn3d_getnamedobj3d(s, "Hips");
    if (!hand || !root || s->nbkeymax < 2) return 0;
    Curve whole, upright;
    float prev[3] = {0, 0, 0}, speed[3] = {0, 0, 0};
    const int32_t n = s->nbkeymax - 1;
    for (int32_t k = 0; k <= 2 * n; ++k) {
        const zu_tquaternkey& h = hand->quaternkey[k % n];
        const zu_tquaternkey& r = root->quaternkey[k % n];
        const float p[3] = {h.posx - r.posx, h.posy - r.posy, h.posz - r.posz};
        float a[3];
        for (int32_t c = 0; c < 3; ++c) {
            const float v = p[c] - prev[c];
            a[c] = v - speed[c];
            speed[c] = v, prev[c] = p[c];
        }
        if (k < 3) continue;
        whole.add(std::sqrt(a[0] * a[0] + (a[1] + 9.81f) * (a[1] + 9.81f) + a[2] * a[2]));
        upright.add(std::fabs(a[1]));
    }
    if (vertical) *vertical = upright.maxima + upright.minima;
    return std::min(whole.maxima, whole.minima);
}

// The coach's left hand, relative to the hips, sampled once a key as the run
// state samples it: its second difference turns over the scoring's
// threshold at least once a repetition, up and down, for every kind of move.
TEST_F(ForgeGame, CoachHandPathHasTurningPointsTheScoringKeeps)
{
    const char* const moves[] = {
        "BRAS_CROISES_CYCLE", "EPAULES_LEVER_CYCLE", "CUISSES_FLEXION_CYCLE", "DOS_TIRAGE_CYCLE", "MOLLETS_CYCLE",
        "ABDOS_RELEVE_CYCLE", "PECTO_POUSSEE_CYCLE", "TAILLE_ROTATION_CYCLE", "FESSIERS_FENTE_CYCLE",
        "BRAS_CROISES_DIDAC", "RENFO_PAUSE_SECOUERBRAS_IN", "RENFO_PAUSE_DOS_RELACHERSOL_IN", "STRETCH_PECTO",
        "CHORE_INTRO_CHORE", "CHORE_OUTRO_JOUEUR",
    };
    for (const char* move : moves) {
        const std::string file = std::string("animations/FEMALE_") + move + ".anm";
        SCOPED_TRACE(file);
        zu_tscn3d* s = animfile(file);
        ASSERT_NE(s, nullptr);
        int32_t vertical = 0;
        EXPECT_GE(turningpoints(s, &vertical), (s->nbkeymax - 1) / kForgeGameKeysPerRep);
        EXPECT_GE(vertical, 1);
        zu_scn3d_free(s);
    }
}

// Every animation the catalogue hands over is made with the key count it
// asks for (or the forge's), and every exercise and dance the coach plays
// gives the scoring its turning points.
TEST_F(ForgeGame, CatalogueAnimationsAreMadeAndTheCoachsAreScoreable)
{
    zu_catgencatalogue catalogue;
    zu_catgenerror error;
    ASSERT_TRUE(zu_catgen_parse(readtext(std::string(ZU_FORGEGAME_DATA_DIR) + "/catalogue/catalogue.cat"), &catalogue,
                                &error))
        << error.line << ": " << error.reason;
    const auto anims = zu_forgegame_readanims(zu_catgen_animationlist(catalogue), "list");
    ASSERT_FALSE(anims.empty());
    int32_t scored = 0;
    for (const auto& [file, keys] : anims) {
        SCOPED_TRACE(file);
        zu_tscn3d* s = zu_forgegame_anim(file, keys);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->nbkeymax, keys ? keys : zu_forgegame_animkeys(file));
        const bool coach = file.rfind("animations/FEMALE_", 0) == 0;
        const bool transition = file.find("PAUSE") == std::string::npos &&
                                (file.find("_IN.anm") != std::string::npos || file.find("_OUT.anm") != std::string::npos);
        if (coach && !transition && file.find("_STAND_") == std::string::npos) {
            ++scored;
            EXPECT_GE(turningpoints(s), 1);
        }
        zu_scn3d_free(s);
    }
    EXPECT_GT(scored, 0);
}

// Each flight imports into a path of its key count, lasts keys / 40 s, and
// the workout's flights end on the welcome framing the intro cuts to.
TEST_F(ForgeGame, CameraFlightsImportWithTheirKeys)
{
    ASSERT_EQ(zu_forgegame_cameras().size(), 7u);
    for (const ForgeGameCamera& c : zu_forgegame_cameras()) {
        SCOPED_TRACE(c.file);
        zu_tscn3d* made = zu_forgegame_camera(c.file);
        ASSERT_NE(made, nullptr);
        zu_filememory_directcreate("c.scn");
        zu_scn3d_save(made, "c.scn");
        zu_scn3d_free(made);
        zu_tscn3d* s = zu_scn3d_load("c.scn");
        zu_filememory_uninstall("c.scn");
        ASSERT_NE(s, nullptr);
        zu_tpath* p = zu_path_new();
        zu_path_importscn3d(p, s);
        ASSERT_EQ(zu_path_getnbkey(p), c.keys);
        const float seconds = float(c.keys) / kForgeGameCameraKeysPerSecond;
        EXPECT_GE(seconds, 2.5f);
        EXPECT_LE(seconds, 4.0f);
        float x, y, z;
        int32_t ax, ay, az;
        zu_path_getkey(p, c.keys - 1, &x, &y, &z, &ax, &ay, &az);
        if (std::string(c.file) != "cameras/Camera_GymDanceGD.scn") {
            EXPECT_NEAR(x, 216.3f, 0.01f);
            EXPECT_NEAR(y, -120.0f, 0.01f);
            EXPECT_NEAR(z, 225.0f, 0.01f);
            EXPECT_EQ(ay, 2048);
        }
        zu_path_free(p);
        zu_scn3d_free(s);
    }
    EXPECT_EQ(zu_forgegame_camera("cameras/Camera_Nowhere.scn"), nullptr);
}

// Every level file loads as a level with its world's named materials and
// its fill light; the dance hall offers only the dance clothes (a trainee
// takes the plain clothes first when both are there).
TEST_F(ForgeGame, LevelsLoadWithTheMaterialsTheCodeNames)
{
    ASSERT_EQ(zu_forgegame_levels().size(), 7u);
    for (const ForgeGameLevel& l : zu_forgegame_levels()) {
        SCOPED_TRACE(l.file);
        zu_tbase* made = madelevel(l.name);
        ASSERT_NE(made, nullptr);
        zu_filememory_directcreate("l.wld");
        zu_base_save(made, "l.wld");
        zu_base_free(made);
        zu_tbase* back = zu_base_load("l.wld");
        zu_filememory_uninstall("l.wld");
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(zu_base_getnblight(back), 1);
        EXPECT_NE(zu_world3d_getnamedmaterial3d(back->world, "Shadow"), nullptr);
        zu_tscn3d* room = back->world->sector[0].scn3d;
        EXPECT_EQ(facematerial(room, "floor"), std::string(l.name) + "_Floor");
        EXPECT_EQ(facematerial(room, "wallback"), std::string(l.name) + "_Wall");
        const bool hall = std::string(l.name) == "Dance";
        EXPECT_EQ(zu_world3d_getnamedmaterial3d(back->world, "Male_Clothe01") != nullptr, !hall);
        EXPECT_EQ(zu_world3d_getnamedmaterial3d(back->world, "Female_Clothe01") != nullptr, !hall);
        EXPECT_EQ(zu_world3d_getnamedmaterial3d(back->world, "Male_Dance_Cloth_01") != nullptr, hall);
        EXPECT_EQ(zu_world3d_getnamedmaterial3d(back->world, "Female_Dance_Cloth_01") != nullptr, hall);
        zu_base_free(back);
    }
    EXPECT_EQ(madelevel("Nowhere"), nullptr);
}

// The workout's fixed cameras (the nine presets, the intro's start, the
// welcome framing, the didactic and summary views) and the characters'
// places lie inside every room; the menu's views and the dance's places
// inside theirs.
TEST_F(ForgeGame, LevelsHoldTheCodesCamerasAndPlaces)
{
    const std::vector<std::array<float, 3>> room = {
        {-107.7f, -77.4f, 810.3f},  {-72.7f, -160.0f, 803.7f},   {-54.9f, -212.5f, 813.4f},  {-228.4f, -212.5f, 354.3f},
        {-215.7f, -160.0f, 355.3f}, {-257.4f, -54.0f, 355.1f},   {-190.5f, -63.6f, 77.1f},   {-194.7f, -160.0f, 87.1f},
        {-231.9f, -212.5f, 71.2f},  {382.7f, -223.18f, 1191.6f}, {216.3f, -120.0f, 225.0f},  {-7.1f, -119.7f, 224.9f},
        {273.35f, -152.71f, 420.86f}, {287.84f, -172.83f, 447.68f}, {380, -1, 225}, {550, -1, 225}, {780, -1, 420},
        {150, -1, 420}, {300, -1, 260}, {250, -1, 400}, {250, -1, 120}};
    const std::vector<std::array<float, 3>> menu = {{-22.3f, -184.6f, -269.7f},   {-27.9f, -165.1f, -780.7f},
                                                    {-22.19f, -171.66f, -194.56f}, {-74.9f, -243.1f, -1039.0f},
                                                    {-53.7174f, -172.8311f, -1490.5721f}, {-13, -181, -673},
                                                    {0, -1, 0}};
    for (const ForgeGameLevel& l : zu_forgegame_levels()) {
        SCOPED_TRACE(l.file);
        zu_tbase* level = madelevel(l.name);
        ASSERT_NE(level, nullptr);
        for (const auto& p : l.room == 0 ? menu : room)
            EXPECT_EQ(zu_world3d_testsector(level->world, -1, p[0], p[1], p[2]), 0) << p[0] << " " << p[2];
        zu_base_free(level);
    }
}

// Each level's room is its scene script under data/ converted: one sector
// (the hidden hull "sector_<Level>"), the floor, ceiling and walls at the
// room's extent, the room's own boxes, a hidden marker drawn with each
// material the code finds by name, every box's sides joined into four-corner
// faces again. The conversion leaves the system field's importer keys (which
// the texture cache reads) and the welding size as they were, and no memory
// file behind; a script that makes nothing makes no level.
TEST_F(ForgeGame, LevelRoomsAreTheirSceneScriptsConverted)
{
    struct Room {
        int32_t kind;
        float x0, x1, z0, z1;
        std::vector<std::string> boxes;
    };
    const std::vector<std::string> walls = {"floor", "ceiling", "wallback", "wallfront", "wallleft", "wallright"};
    const Room rooms[] = {
        {0, -900, 900, -1800, 600, {"backdrop", "block0", "block1"}},
        {1, -700, 1630, -300, 1400,
         {"mirrorpost0", "mirrorpost1", "mirrortop", "mirrorskirt", "bench0", "plant0", "bench1", "plant1"}},
        {2, -700, 900, -300, 1400, {"stage", "speaker0", "speaker1", "speaker2", "speaker3"}},
    };
    zu_tfield* before = zu_sys_getfield();
    zu_tfield* options = zu_field_new();
    zu_sys_setfield(options);
    zu_field_insertkey(options, "importer_texturecompression", "paletted", "");
    zu_field_insertkey(options, "importer_optimizationlevel", "1", "");
    zu_field_insertkey(options, "importer_weldingsize", "32", "");
    std::vector<ForgeGameLevel> levels = zu_forgegame_levels();
    levels.push_back(zu_forgegame_roomlevel());
    for (const ForgeGameLevel& l : levels) {
        SCOPED_TRACE(l.name);
        const std::string level = l.name;
        EXPECT_EQ(zu_forgegame_levelscript(l.name), "scenes/" + level + ".axa");
        zu_tbase* made = madelevel(l.name);
        ASSERT_NE(made, nullptr);
        EXPECT_STREQ(zu_field_getnamedkeyvalue(options, "importer_texturecompression"), "paletted");
        EXPECT_STREQ(zu_field_getnamedkeyvalue(options, "importer_optimizationlevel"), "1");
        EXPECT_STREQ(zu_field_getnamedkeyvalue(options, "importer_weldingsize"), "32");
        int32_t size = 0;
        EXPECT_LT(zu_file_openread((level + ".axa").c_str(), &size), 0);
        EXPECT_LT(zu_file_openread((level + "_Floor.bpk").c_str(), &size), 0);
        ASSERT_EQ(made->world->nbsector, 1);
        zu_tscn3d* s = made->world->sector[0].scn3d;
        const Room& room = rooms[l.room];
        std::vector<std::string> visible = walls;
        visible.insert(visible.end(), room.boxes.begin(), room.boxes.end());
        std::vector<std::string> hidden = {"sector_" + level};
        for (const std::string& m : zu_forgegame_levelmaterials(l.name)) {
            hidden.push_back("marker_" + m);
            EXPECT_EQ(facematerial(s, ("marker_" + m).c_str()), m);
        }
        EXPECT_EQ(s->nbobj3d, int32_t(visible.size() + hidden.size()));
        for (const std::string& name : visible) {
            const zu_tobj3d* o = zu_scn3d_getnamedobj3d(s, name.c_str());
            ASSERT_NE(o, nullptr) << name;
            EXPECT_EQ(o->flag & ZU_OBJ3D_HIDDEN, 0u) << name;
        }
        for (const std::string& name : hidden) {
            const zu_tobj3d* o = zu_scn3d_getnamedobj3d(s, name.c_str());
            ASSERT_NE(o, nullptr) << name;
            EXPECT_NE(o->flag & ZU_OBJ3D_HIDDEN, 0u) << name;
        }
        for (int32_t i = 0; i < s->nbobj3d; ++i) {
            const zu_tobj3d& o = s->obj3d[i];
            EXPECT_EQ(o.nbpoint, 8) << o.name;
            EXPECT_EQ(o.nbface, 6) << o.name;
            for (int32_t f = 0; f < o.nbface; ++f) EXPECT_EQ(o.face[f].nbcorner, 4) << o.name;
        }
        // The floor's top spans the room; the hull holds it.
        const auto bounds = [s](const char* name) {
            const zu_tobj3d* o = zu_scn3d_getnamedobj3d(s, name);
            std::array<float, 6> b = {1e9f, -1e9f, 1e9f, -1e9f, 1e9f, -1e9f};
            for (int32_t p = 0; o && p < o->nbpoint; ++p) {
                const float at[3] = {o->point[3 * p] + o->posx, o->point[3 * p + 1] + o->posy, o->point[3 * p + 2] + o->posz};
                for (int32_t k = 0; k < 3; ++k) {
                    b[size_t(2 * k)] = std::min(b[size_t(2 * k)], at[k]);
                    b[size_t(2 * k + 1)] = std::max(b[size_t(2 * k + 1)], at[k]);
                }
            }
            return b;
        };
        const std::array<float, 6> floor = bounds("floor"), hull = bounds(("sector_" + level).c_str());
        EXPECT_EQ(floor, (std::array<float, 6>{room.x0, room.x1, 0.0f, 8.0f, room.z0, room.z1}));
        EXPECT_LT(hull[0], floor[0]);
        EXPECT_GT(hull[1], floor[1]);
        EXPECT_LT(hull[2], -360.0f);
        EXPECT_GE(hull[3], floor[3]);
        EXPECT_LT(hull[4], floor[4]);
        EXPECT_GT(hull[5], floor[5]);
        zu_base_free(made);
    }
    EXPECT_EQ(zu_forgegame_level("Beach", ""), nullptr);
    EXPECT_EQ(zu_forgegame_level("Beach", "axa_start()\naxa_end()\n"), nullptr);
    EXPECT_EQ(zu_forgegame_level("Nowhere", readtext(std::string(ZU_DISC_DATA_DIR) + "/scenes/Beach.axa")), nullptr);
    zu_sys_setfield(before);
    zu_field_free(options);
}

// The entity files under data/ name one model a file, stored under their
// Name; women's Names hold "Female" (their recovery animations are chosen
// by it) and men's do not; a reflection is a model of its own.
TEST_F(ForgeGame, EntityFilesNameTheirModels)
{
    const std::string root = ZU_FORGEGAME_DATA_DIR;
    const auto rows = zu_forgegame_modelrows([&root](const char* source) {
        return readtext(root + "/" + source);
    });
    EXPECT_EQ(zu_forgegame_entities().size(), 33u);
    for (const auto& [file, row] : rows) {
        EXPECT_EQ(file, "models/" + row.name + ".mdl");
        std::string lower = row.name;
        for (char& ch : lower) ch = char(std::tolower(static_cast<unsigned char>(ch)));
        const bool woman = row.kind == ForgeGameKind::Woman || row.kind == ForgeGameKind::DanceWoman;
        EXPECT_EQ(lower.find("female") != std::string::npos, woman) << row.name;
    }
    for (const ForgeGameEntity& e : zu_forgegame_entities()) {
        const std::string source = e.source;
        const size_t mirror = source.find("_Mirror.cfgs");
        if (mirror == std::string::npos) continue;
        const auto own = zu_forgegame_entitykeys(readtext(root + "/" + source));
        const auto twin = zu_forgegame_entitykeys(readtext(root + "/" + source.substr(0, mirror) + ".cfgs"));
        if (e.kind == ForgeGameKind::DumbbellLeft || e.kind == ForgeGameKind::DumbbellRight) continue;
        EXPECT_NE(own.name, twin.name) << source;
    }
}

// A bad hand-over line or entity stops the step, naming the file and line.
TEST_F(ForgeGameDeathTest, BadSourcesStopTheStep)
{
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"animations/FEMALE_A_CYCLE.anm\n", "list:1: expected"},
        {"\nanimations/FEMALE_A_CYCLE.anm 12 more\n", "list:2: expected"},
        {"animations/FEMALE_A_CYCLE.anm 1\n", "list:1: the key count 1"},
        {"animations/FEMALE_A_CYCLE.anm -3\n", "list:1: the key count -3"},
        {"animations/FEMALE_A_CYCLE.anm 4001\n", "list:1: the key count 4001"},
        {"animations/A_CYCLE.anm 0\n", "list:1: \"animations/A_CYCLE.anm\" is not"},
        {"sounds/FEMALE_A.anm 0\n", "list:1: \"sounds/FEMALE_A.anm\" is not"},
        {"animations/FEMALE_A/../../B.anm 0\n", "list:1: \"animations/FEMALE_A/../../B.anm\" is not"},
        {"animations/FEMALE_A.anm 12\nanimations/FEMALE_A.anm 13\n", "list:2: \"animations/FEMALE_A.anm\" listed with two"},
        {"animations/FEMALE_A.anm 12\nanimations/female_a.anm 12\n", "list:2: \"animations/female_a.anm\" is \"animations/FEMALE_A.anm\" in another case"},
    };
    for (const Case& c : cases)
        EXPECT_EXIT(zu_forgegame_readanims(c.text, "list"), ::testing::ExitedWithCode(1), c.message) << c.text;
    // The same file and a zero count (the forge chooses) merge.
    const auto merged = zu_forgegame_readanims("animations/MALE_A.anm 0\nanimations/MALE_A.anm 40\n\n", "list");
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(merged.begin()->second, 40);

    // One model file asked for under two names.
    const auto conflicting = [](const char* source) -> std::string {
        return std::string(source).find("Coach_Mirror") != std::string::npos
                   ? "Name = Other\nModel = models/Coach.mdl\n"
                   : "# an entity\nName = Coach\nChild {\n  Name = Inner\n}\nModel = models/Coach.mdl\n";
    };
    EXPECT_EXIT(zu_forgegame_modelrows(conflicting), ::testing::ExitedWithCode(1),
                "Coach_Mirror.cfgs:1: the model \"models/Coach.mdl\" is already made as \"Coach\"");
    EXPECT_EXIT(zu_forgegame_modelrows([](const char*) -> std::string { return "Name = A\nModel = A.bse\n"; }),
                ::testing::ExitedWithCode(1), "Coach.cfgs:2: the model \"A.bse\" is not");
    EXPECT_EXIT(zu_forgegame_modelrows([](const char*) -> std::string { return "Model = models/A.mdl\n"; }),
                ::testing::ExitedWithCode(1), "Coach.cfgs:0: no Name");
}

// The framework's sample room: its own level (not one of the game's seven)
// with the shadow's and the trainees' materials, the coach's arm swing among
// the fixed animations with its key count, and the emitter descriptor that
// reads back key for key.
TEST_F(ForgeGame, SampleRoomLevelArmSwingAndEmitter)
{
    const ForgeGameLevel& room = zu_forgegame_roomlevel();
    EXPECT_STREQ(room.file, kForgeGameRoomLevel);
    for (const ForgeGameLevel& l : zu_forgegame_levels()) EXPECT_STRNE(l.name, room.name);
    zu_tbase* made = madelevel(room.name);
    ASSERT_NE(made, nullptr);
    for (const std::string& m : zu_forgegame_levelmaterials(room.name))
        EXPECT_NE(zu_world3d_getnamedmaterial3d(made->world, m.c_str()), nullptr) << m;
    EXPECT_NE(zu_world3d_getnamedmaterial3d(made->world, "Shadow"), nullptr);
    zu_base_free(made);

    const std::vector<std::string> fixed = zu_forgegame_fixedanims();
    EXPECT_NE(std::find(fixed.begin(), fixed.end(), kForgeGameArmSwing), fixed.end());
    EXPECT_EQ(zu_forgegame_animkeys(kForgeGameArmSwing), kForgeGameArmSwingKeys);
    zu_tscn3d* swing = animfile(kForgeGameArmSwing);
    ASSERT_NE(swing, nullptr);
    EXPECT_EQ(swing->nbkeymax, kForgeGameArmSwingKeys);
    zu_scn3d_free(swing);

    zu_tfield* fx = zu_forgegame_roomfx();
    ASSERT_NE(fx, nullptr);
    zu_filememory_directcreate("fx.fld");
    zu_field_save(fx, "fx.fld");
    zu_field_free(fx);
    zu_tfield* back = zu_field_load("fx.fld");
    zu_filememory_uninstall("fx.fld");
    ASSERT_NE(back, nullptr);
    const std::vector<ForgeGameFxKey>& keys = zu_forgegame_roomfxkeys();
    ASSERT_EQ(zu_field_getnbkey(back), int32_t(keys.size()));
    for (int32_t i = 0; i < int32_t(keys.size()); i++) {
        EXPECT_STREQ(zu_field_getindexedkeyname(back, i), keys[i].name);
        EXPECT_STREQ(zu_field_getindexedkeyvalue(back, i), keys[i].value);
    }
    zu_field_free(back);
}

// Every level, world and scene the forge writes (the sample data's and the
// disc's), read and written again, gives its file's bytes: nothing a reader
// adds or a writer leaves out makes a file change when it is merely opened
// and saved. Each is read from a memory file and written into the work root.
TEST_F(ForgeGame, EveryLevelWorldAndSceneReadsBackIntoTheSameBytes)
{
    namespace fs = std::filesystem;
    const auto bytes = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    enum class Kind { level, world, scene };
    std::vector<std::pair<fs::path, Kind>> files;
    const fs::path sample = ZU_SAMPLE_DATA_DIR, disc = ZU_DISC_DIR;
    for (const char* name : {"forge.scn", "forgeanim.scn", "terrain.scn", "bench.scn", "anim.scn"})
        files.emplace_back(sample / "scenes" / name, Kind::scene);
    files.emplace_back(sample / "scenes" / "forgeworld.wld", Kind::world);
    files.emplace_back(sample / "scenes" / "arena.bse", Kind::level);
    const auto add = [&](const fs::path& folder, const char* extension, Kind kind) {
        for (const auto& e : fs::directory_iterator(folder))
            if (e.is_regular_file() && e.path().extension() == extension) files.emplace_back(e.path(), kind);
    };
    add(disc / "levels", ".wld", Kind::level);
    add(disc / "cameras", ".scn", Kind::scene);
    std::sort(files.begin(), files.end());
    ASSERT_GE(files.size(), size_t(7 + 8 + 7));
    const fs::path written = zu_test_tmpdir() / "work" / "out.file";
    for (const auto& [path, kind] : files) {
        SCOPED_TRACE(path.string());
        const std::vector<uint8_t> file = bytes(path);
        ASSERT_FALSE(file.empty());
        zu_filememory_directinstall("in.file", file.data(), int32_t(file.size()));
        bool read = false;
        if (kind == Kind::level) {
            zu_tbase* level = zu_base_load("in.file");
            read = level != nullptr;
            if (level) zu_base_save(level, "out.file");
            zu_base_free(level);
        } else if (kind == Kind::world) {
            zu_tworld3d* world = zu_world3d_load("in.file", nullptr);
            read = world != nullptr;
            if (world) zu_world3d_save(world, "out.file", nullptr);
            zu_world3d_free(world);
        } else {
            zu_tscn3d* scene = zu_scn3d_load("in.file");
            read = scene != nullptr;
            if (scene) zu_scn3d_save(scene, "out.file");
            zu_scn3d_free(scene);
        }
        zu_filememory_uninstall("in.file");
        ASSERT_TRUE(read);
        const std::vector<uint8_t> again = bytes(written);
        fs::remove(written);
        EXPECT_EQ(again.size(), file.size());
        EXPECT_TRUE(again == file);
    }
}

}  // namespace

