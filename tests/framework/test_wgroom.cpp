// The sample room on the built disc (tests/common/zu_wgroom.h): its level's
// keys, world and lists, the entity files' models, the coach's animations,
// the emitter the level lists and the shadow sprite all resolve, and the
// framework's table of disc names carries the room's rows, so the validator
// checks what these tests load.
#include <cmath>
#include <cstring>
#include <string>

#include "WGDiscNames.h"
#include "WGSprite.h"
#include "WGSpriteSetManager.h"
#include "WGUtils.h"
#include "zu_base.h"
#include "zu_field.h"
#include "zu_model.h"
#include "zu_obj3d.h"
#include "zu_render.h"
#include "zu_scn3d_chunk.h"
#include "zu_scn3d_forest.h"
#include "zu_scn3d_life.h"
#include "zu_singleton.h"
#include "zu_skin.h"
#include "zu_wgfixture.h"
#include "zu_wgroom.h"
#include "zu_world3d.h"

namespace {

using WGRoom = WGTest;

std::string text(zu_tfield* field, const char* key)
{
    const char* s = field ? WGUtils::GetStringFromField(field, key) : nullptr;
    return s ? s : "";
}

// The level configuration names the room's world, its lists and its shadow;
// the world is the forge's room with the shadow's material.
TEST_F(WGRoom, LevelNamesItsWorldListsAndShadow)
{
    zu_tfield* level = WGUtils::CreateFieldFromFile(kWGRoomLevel);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(text(level, WGDisc::kLevelFile), kWGRoomWorld);
    EXPECT_EQ(text(level, WGDisc::kDirectory), kWGRoomDirectory);
    EXPECT_EQ(text(level, WGDisc::kShadowSpriteKey), kWGRoomShadowSprite);
    zu_field_free(level);

    zu_tbase* world = zu_base_load(kWGRoomWorldFile);
    ASSERT_NE(world, nullptr);
    ASSERT_NE(world->world, nullptr);
    EXPECT_NE(zu_world3d_getnamedmaterial3d(world->world, kWGRoomShadowMaterial), nullptr);
    zu_base_free(world);

    // Every list the mini game reads under Directory is there.
    for (const char* list : {WGDisc::kSpriteSetsList, WGDisc::kFontsList, WGDisc::kBitmapsList,
                             WGDisc::kParticlesList}) {
        zu_tfield* f = WGUtils::CreateFieldFromFile((std::string(kWGRoomDirectory) + "/" + list).c_str());
        EXPECT_NE(f, nullptr) << list;
        if (f) zu_field_free(f);
    }
}

// Each entity file's Name is the name stored in its model file (so the
// entity finds a model read from its file again), the model has its three
// levels of detail, and the characters carry their waiting loops.
TEST_F(WGRoom, EntityFilesResolveToTheirModels)
{
    struct Case {
        const char* file;
        const char* name;
        const char* model;
        const char* anim;  // carried by the model, or null
    };
    const Case cases[] = {
        {kWGRoomCoachFile, kWGRoomCoachName, kWGRoomCoachModel, kWGRoomCoachWait},
        {kWGRoomTraineeFile, kWGRoomTraineeName, kWGRoomTraineeModel, kWGRoomTraineeWait},
        {kWGRoomDumbbellFile, kWGRoomDumbbellName, kWGRoomDumbbellModel, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        zu_tfield* entity = WGUtils::CreateFieldFromFile(c.file);
        ASSERT_NE(entity, nullptr);
        EXPECT_EQ(text(entity, "Name"), c.name);
        EXPECT_EQ(text(entity, "Model"), c.model);
        EXPECT_EQ(WGUtils::GetIntFromField(entity, "Collisions", -1), 0);
        zu_field_free(entity);

        zu_tbase* level = zu_base_new();
        zu_tmodel* model = zu_model_load(level, c.model);
        ASSERT_NE(model, nullptr);
        EXPECT_STRCASEEQ(zu_model_getname(model), c.name);
        zu_tskin* skin = zu_model_getskin(model);
        ASSERT_NE(skin, nullptr);
        for (int32_t l = 0; l < 3; l++) EXPECT_NE(zu_skin_getscn3d(skin, l), nullptr) << "level " << l;
        if (c.anim) {
            EXPECT_EQ(zu_skin_getnamedanim(skin, c.anim), 0);
        }
        zu_base_free(level);
    }
}

// The coach's animation files append to her model under the names the
// tests give them.
TEST_F(WGRoom, CoachAnimationsAppendToHerModel)
{
    zu_tbase* level = zu_base_new();
    zu_tmodel* coach = zu_model_load(level, kWGRoomCoachModel);
    ASSERT_NE(coach, nullptr);
    const struct {
        const char* file;
        const char* name;
    } anims[] = {{kWGRoomArmSwingFile, kWGRoomArmSwing},
                 {kWGRoomWelcomeFile, kWGRoomWelcome},
                 {kWGRoomStretchFile, kWGRoomStretch}};
    for (const auto& a : anims) {
        zu_tscn3d* scene = zu_scn3d_load(a.file);
        ASSERT_NE(scene, nullptr) << a.file;
        zu_model_insertanim(coach, scene, a.name);
    }
    zu_tskin* skin = zu_model_getskin(coach);
    EXPECT_EQ(zu_skin_getnamedanim(skin, kWGRoomCoachWait), 0);
    EXPECT_EQ(zu_skin_getnamedanim(skin, kWGRoomArmSwing), 1);
    EXPECT_EQ(zu_skin_getnamedanim(skin, kWGRoomWelcome), 2);
    EXPECT_EQ(zu_skin_getnamedanim(skin, kWGRoomStretch), 3);
    zu_base_free(level);
}

// The arm swing is the analytic swing it claims: 13 keys, the last equal to
// the first, and between a quarter and three quarters of the swing each
// upper arm turns by twice the reach (the two poses are the same turn about
// the shoulder's x axis, +reach and -reach), the arms in opposition.
TEST_F(WGRoom, ArmSwingIsOneAnalyticSwing)
{
    zu_tscn3d* swing = zu_scn3d_load(kWGRoomArmSwingFile);
    ASSERT_NE(swing, nullptr);
    EXPECT_EQ(swing->nbkeymax, kWGRoomArmSwingKeys);
    const float half = kWGRoomArmSwingReach / 8192.0f * 6.2831853f;  // half the turn between the two poses
    for (const char* arm : {"UpperArmL", "UpperArmR"}) {
        SCOPED_TRACE(arm);
        zu_tobj3d* o = zu_scn3d_getnamedobj3d(swing, arm);
        ASSERT_NE(o, nullptr);
        ASSERT_EQ(o->nbquaternkey, kWGRoomArmSwingKeys);
        const zu_tquaternkey& first = o->quaternkey[0];
        const zu_tquaternkey& last = o->quaternkey[kWGRoomArmSwingKeys - 1];
        const zu_tquaternkey& forward = o->quaternkey[3];
        const zu_tquaternkey& back = o->quaternkey[9];
        auto dot = [](const zu_tquaternkey& a, const zu_tquaternkey& b) {
            return std::fabs(a.angx * b.angx + a.angy * b.angy + a.angz * b.angz + a.angw * b.angw);
        };
        EXPECT_NEAR(dot(first, last), 1.0f, 1e-4f);
        EXPECT_NEAR(dot(forward, back), std::cos(half), 2e-3f);
        // From the rest pose to either end: the reach.
        EXPECT_NEAR(dot(first, forward), std::cos(half / 2.0f), 2e-3f);
    }
    // In opposition: the left arm forward when the right is back.
    zu_tobj3d* left = zu_scn3d_getnamedobj3d(swing, "UpperArmL");
    zu_tobj3d* right = zu_scn3d_getnamedobj3d(swing, "UpperArmR");
    EXPECT_LT(left->quaternkey[3].angx * left->quaternkey[9].angx, 0.0f);
    EXPECT_LT(left->quaternkey[3].angx * right->quaternkey[3].angx, 0.0f);
    zu_scn3d_free(swing);
    // Played with the room's optimise factor the entity's speed is
    // trunc(1638 / 4) = 409: 6.24 keys a second.
    EXPECT_EQ(int32_t(1638.0f / kWGRoomOptimizeAnimFactor), 409);
    EXPECT_NEAR(kWGRoomKeysPerSecond, 6.24f, 0.005f);
}

// The level's particle list names one emitter whose descriptor is on the
// disc with the keys the effect manager reads.
TEST_F(WGRoom, EmitterListedAndDescribed)
{
    zu_tfield* list = WGUtils::CreateFieldFromFile(kWGRoomParticles);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(WGUtils::GetIntFromField(list, WGDisc::kParticlesCount, -1), 1);
    EXPECT_EQ(text(list, "1"), kWGRoomEmitter);
    const std::string path = std::string(WGDisc::kFxFolder) + text(list, "1") + WGDisc::kFxExtension;
    zu_field_free(list);
    EXPECT_EQ(path, kWGRoomEmitterFile);

    zu_tfield* fx = zu_field_load(path.c_str());
    ASSERT_NE(fx, nullptr);
    auto key = [fx](const char* name) {
        const int32_t i = zu_field_getkeyindex(fx, name);
        EXPECT_GE(i, 0) << name;
        return i;
    };
    EXPECT_EQ(zu_field_getindexedkeyint(fx, key("emiterperiod"), 0), kWGRoomEmitterPeriod);
    int32_t flags = 0;
    const char* bits[] = {"collision", "gravity", "randomdirection", "randomang", "randomscale",
                          "randomvector", "randomrotation", "lockangx", "lockangy", "lockangz"};
    for (int32_t b = 0; b < 10; b++) {
        const int32_t v = zu_field_getindexedkeyint(fx, key(bits[b]), 0);
        if (b == 0 ? v == 1 : v != 0) flags |= 1 << b;
    }
    EXPECT_EQ(flags, kWGRoomEmitterFlags);
    EXPECT_EQ(zu_field_getindexedkeyint(fx, key("lifecount"), 0), kWGRoomEmitterLife);
    EXPECT_STREQ(zu_field_getindexedkeyvalue(fx, key("material")), "0");
    EXPECT_GE(zu_render_getrendershortnameindex(zu_field_getindexedkeyvalue(fx, key("render"))), 0);
    // One value read for its element 1 gives the whole value.
    EXPECT_FLOAT_EQ(zu_field_getindexedkeyfloat(fx, key("gravityfactor"), 1) / 1000.0f, 0.5f);
    EXPECT_FLOAT_EQ(zu_field_getindexedkeyfloat(fx, key("emitersize"), 2), 60.0f);
    EXPECT_EQ(zu_field_getindexedkeyint(fx, key("globalcolor"), 1), 230);
    EXPECT_EQ(zu_field_getindexedkeyint(fx, key("nbparticle"), 0), kWGRoomEmitterParticles);
    zu_field_free(fx);
}

// The room's sprite-set list loads the shadow's set, and the level's
// ShadowSprite is in it.
TEST_F(WGRoom, ShadowSpriteInTheRoomsSet)
{
    zu_tfield* sets = WGUtils::CreateFieldFromFile(kWGRoomSpriteSets);
    ASSERT_NE(sets, nullptr);
    ASSERT_EQ(WGUtils::GetIntFromField(sets, WGDisc::kSpriteSetCount, -1), 1);
    EXPECT_EQ(text(sets, "1"), kWGRoomShadowSet);
    zu_field_free(sets);
    WGSpriteSetManager* manager = zu_singleton<WGSpriteSetManager>::getinstance();
    ASSERT_NE(manager->LoadSpriteSet(kWGRoomShadowSet, nullptr), nullptr);
    WGSprite* shadow = manager->GetSprite(kWGRoomShadowSprite);
    ASSERT_NE(shadow, nullptr);
    EXPECT_GT(shadow->GetWidth(), 0.0f);
    EXPECT_GT(shadow->GetHeight(), 0.0f);
    EXPECT_STREQ(shadow->GetTextureName(), kWGRoomShadowSet);
}

// The framework's table of disc names has the room's rows, so the build's
// validator proves what the tests above load.
TEST_F(WGRoom, DiscNamesTableCoversTheRoom)
{
    int32_t count = 0;
    const WGDiscName* rows = WGDiscNames_Framework(&count);
    auto has = [&](WGDiscKind kind, const char* name, const char* where) {
        for (int32_t i = 0; i < count; i++)
            if (rows[i].kind == kind && rows[i].name && std::strcmp(rows[i].name, name) == 0 &&
                ((!where && !rows[i].where) || (where && rows[i].where && std::strcmp(rows[i].where, where) == 0)))
                return true;
        return false;
    };
    EXPECT_TRUE(has(WGDiscKind::Key, WGDisc::kLevelFile, kWGRoomLevel));
    EXPECT_TRUE(has(WGDiscKind::Key, WGDisc::kDirectory, kWGRoomLevel));
    EXPECT_TRUE(has(WGDiscKind::Sprite, kWGRoomShadowSprite, kWGRoomLevel));
    for (const char* entity : {kWGRoomCoachFile, kWGRoomTraineeFile, kWGRoomDumbbellFile})
        EXPECT_TRUE(has(WGDiscKind::Model, "Model", entity)) << entity;
    EXPECT_TRUE(has(WGDiscKind::Animation, kWGRoomArmSwingFile, nullptr));
    EXPECT_TRUE(has(WGDiscKind::File, kWGRoomEmitterFile, nullptr));
}

}  // namespace
