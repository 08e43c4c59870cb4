// Scripts calling the model twins and the model facade: null handles break
// the script with the module's name and answer 0 (-1 for
// getnamedgroupanim) while the optional handles pass; the arguments read in
// the operation's order, the cylinder answered by reference; the facade
// found again through the record, the skin's facade the same on every call,
// a scene consumed with its facade, animations lent and given back through
// the facades.
#include <cstdio>
#include <string>
#include <vector>

#include "../bindings/twins_testutil.h"
#include "zu_array.h"
#include "zu_base.h"
#include "zu_model.h"
#include "zu_model_facade.h"
#include "zu_scn3d_facade.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_objlist.h"
#include "zu_skin.h"
#include "zu_skin_facade.h"

namespace {

// A skin with a level-0 scene of one object "torso" and the named rows of
// the given key counts, laid end to end.
zu_tskin* makeskin(const std::vector<std::pair<const char*, int32_t>>& rows)
{
    zu_tskin* skin = zu_skin_new();
    zu_tscn3d* s = zu_scn3d_new();
    zu_scn3d_insertobj3d(s, "torso", 0, 0, 0);
    zu_scn3d_setquaternspeed(s, 256);
    skin->scn3d[0] = s;
    if (rows.empty()) return skin;
    zu_array_createdebug(&skin->nbanim, reinterpret_cast<void**>(&skin->anim), sizeof(zu_tskinanim),
                         static_cast<int32_t>(rows.size()), "test", __LINE__);
    int32_t start = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        zu_tskinanim& a = skin->anim[i];
        std::snprintf(a.name, sizeof a.name, "%s", rows[i].first);
        a.blendanim = -1;
        a.start = start;
        a.size = rows[i].second;
        start += rows[i].second;
    }
    return skin;
}

// Appends a group of the given rows to the model's record.
void addgroup(zu_tmodel* model, const char* name, const std::vector<int32_t>& rows)
{
    auto* g = static_cast<zu_tmodelgroupanim*>(zu_array_insertcelldebug(
        &model->nbgroupanim, reinterpret_cast<void**>(&model->groupanim), sizeof(zu_tmodelgroupanim),
        model->nbgroupanim, "test", __LINE__));
    std::snprintf(g->name, sizeof g->name, "%s", name);
    zu_array_copydebug(&g->nbanim, reinterpret_cast<void**>(&g->anim), sizeof(int32_t),
                       static_cast<int32_t>(rows.size()), rows.data(), "test", __LINE__);
}

class ModelTwins : public OwnedTwinTest {};

struct nullcase {
    const char* label;
    std::vector<zu_kosoperand> call;
    bool refused;
    char kind;  // 'i' or 'a'
    int32_t answer;
};

TEST_F(ModelTwins, NullHandlesBreakTheScriptOnlyWhereTheOperationNeedsThem)
{
    const std::vector<nullcase> cases = {
        {"named", {"zu_model_getnamedgroupanim", "none", "string::idle"}, true, 'i', -1},
        {"index", {"zu_model_getgroupanimindex", "none", "string::idle"}, true, 'i', 0},
        {"mass", {"zu_model_getmass", "none"}, true, 'i', 0},
        {"skin", {"zu_model_getskin", "none"}, true, 'a', 0},
        {"cylinder", {"zu_model_getcolcylinder", "none", "h", "r"}, true, 'i', 0},
        {"load", {"zu_model_load", "none", "string::coach.mdl"}, true, 'a', 0},
        // every handle of insertskin and deleteskin; the scene of insertanim and replaceanim
        {"insertskinlevel", {"zu_model_insertskin", "none", "m", "sc"}, true, 'i', 0},
        {"insertskinmodel", {"zu_model_insertskin", "l", "none", "sc"}, true, 'i', 0},
        {"insertskinscene", {"zu_model_insertskin", "l", "m", "none"}, true, 'i', 0},
        {"deleteskinlevel", {"zu_model_deleteskin", "none", "m"}, true, 'i', 0},
        {"deleteskinmodel", {"zu_model_deleteskin", "l", "none"}, true, 'i', 0},
        {"insertanimscene", {"zu_model_insertanim", "m", "none", "string::wave"}, true, 'i', 0},
        {"replaceanimscene", {"zu_model_replaceanim", "m", "none", "0", "string::wave"}, true, 'i', 0},
        // the optional handles are passed on
        {"loadchunck", {"zu_model_loadchunck", "none", "0", "0", "0"}, false, 'a', 0},
        {"insertskinlod", {"zu_model_insertskinlod", "l", "none", "none"}, false, 'i', 0},
        {"cloneanimtarget", {"zu_model_cloneanim", "m", "none"}, false, 'i', 0},
        {"autocylinder", {"zu_model_autocol3dcylinder", "m", "none"}, false, 'i', 0},
        {"setfield", {"zu_model_setfield", "m", "none"}, false, 'i', 0},
    };
    zu_kosbuilder b("Nulls");
    b.dimvoid("m").dimvoid("l").dimvoid("sc").dimvoid("none").dimint("ri").dimvoid("ra");
    b.dimfloat("h", 5.0f).dimfloat("r", 6.0f);
    b.label("setmodel").op("mov", {"m", "$a0"}).op("end", {"0"});
    b.label("setlevel").op("mov", {"l", "$a0"}).op("end", {"0"});
    b.label("setscene").op("mov", {"sc", "$a0"}).op("end", {"0"});
    for (const nullcase& c : cases) {
        b.label(c.label).op("mov", {"ri", "7"}).op("callcfunction", c.call);
        b.op("mov", c.kind == 'i' ? std::vector<zu_kosoperand>{"ri", "$d0"} : std::vector<zu_kosoperand>{"ra", "$a0"});
        b.op("end", {"0"});
    }
    k = bind(b);
    ASSERT_NE(k, nullptr);
    zu_tmodel* model = zu_model_new();
    zu_tbase* level = zu_base_new();
    zu_tscn3d* scene = zu_scn3d_new();
    runwith("setmodel", model);
    runwith("setlevel", level);
    runwith("setscene", scene);
    for (const nullcase& c : cases) {
        SCOPED_TRACE(c.label);
        runwith(c.label, nullptr);
        EXPECT_EQ(refused("zu_model"), c.refused) << ::testing::PrintToString(host::debugLines());
        if (c.kind == 'i') EXPECT_EQ(intof(k, "ri"), c.answer);
        else EXPECT_EQ(voidof(k, "ra"), nullptr);
    }
    // A refused getcolcylinder writes nothing back.
    EXPECT_EQ(floatof(k, "h"), 5.0f);
    EXPECT_EQ(floatof(k, "r"), 6.0f);
    // The refused calls left the scene alone.
    zu_scn3d_free(scene);
    zu_model_free(model, nullptr);
    zu_base_free(level);
}

// The record's own fields through the twins, the arguments in the
// operation's order and the cylinder answered by reference.
TEST_F(ModelTwins, ArgumentsReadInTheOperationsOrder)
{
    int32_t custom = 0;
    zu_kosbuilder b("Order");
    b.dimvoid("m").dimvoid("p").dimvoid("none").dimvoid("name").dimvoid("back");
    b.dimint("mass").dimint("light").dimint("mirror").dimint("nostatic").dimint("dynamic").dimint("collision");
    b.dimint("ref").dimfloat("h").dimfloat("r");
    b.label("setp").op("mov", {"p", "$a0"}).op("end", {"0"});
    b.label("go");
    b.op("callcfunction", {"zu_model_new"}).op("mov", {"m", "$a0"});
    b.op("callcfunction", {"zu_model_setname", "m", "string::coach"});
    b.op("callcfunction", {"zu_model_getname", "m"}).op("mov", {"name", "$a0"});
    b.op("callcfunction", {"zu_model_setmass", "m", "300"});
    b.op("callcfunction", {"zu_model_getmass", "m"}).op("mov", {"mass", "$d0"});
    b.op("callcfunction", {"zu_model_setcolcylinder", "m", "180.0", "25.0"});
    b.op("callcfunction", {"zu_model_getcolcylinder", "m", "h", "r"});
    b.op("callcfunction", {"zu_model_setdynamiclighttype", "m", "3"});
    b.op("callcfunction", {"zu_model_getdynamiclighttype", "m"}).op("mov", {"light", "$d0"});
    b.op("callcfunction", {"zu_model_setflagmirrorcolcylinder", "m"});
    b.op("callcfunction", {"zu_model_getflagmirrorcolcylinder", "m"}).op("mov", {"mirror", "$d0"});
    b.op("callcfunction", {"zu_model_setflagnostaticgeom", "m", "5"});
    b.op("callcfunction", {"zu_model_getflagnostaticgeom", "m"}).op("mov", {"nostatic", "$d0"});
    b.op("callcfunction", {"zu_model_setflagdynamicgeom", "m", "1"});
    b.op("callcfunction", {"zu_model_setflagdynamicgeom", "m", "0"});
    b.op("callcfunction", {"zu_model_getflagdynamicgeom", "m"}).op("mov", {"dynamic", "$d0"});
    b.op("callcfunction", {"zu_model_setflagdynamiccollision", "m"});
    b.op("callcfunction", {"zu_model_getflagdynamiccollision", "m"}).op("mov", {"collision", "$d0"});
    b.op("callcfunction", {"zu_model_setcustomskin", "m", "p"});
    b.op("callcfunction", {"zu_model_getcustomskin", "m"}).op("mov", {"back", "$a0"});
    b.op("callcfunction", {"zu_model_addref", "m"});
    b.op("callcfunction", {"zu_model_getref", "m"}).op("mov", {"ref", "$d0"});
    b.op("end", {"0"});
    // The release checks the model only: two releases without a world free it.
    b.label("free");
    b.op("callcfunction", {"zu_model_free", "m", "none"});
    b.op("callcfunction", {"zu_model_free", "m", "none"});
    b.op("end", {"0"});
    k = bind(b);
    ASSERT_NE(k, nullptr);
    runwith("setp", &custom);
    runwith("go", nullptr);
    EXPECT_FALSE(refused("zu_model")) << ::testing::PrintToString(host::debugLines());
    auto* model = static_cast<zu_tmodel*>(voidof(k, "m"));
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(voidof(k, "name"), model->name);
    EXPECT_STREQ(model->name, "coach");
    EXPECT_EQ(intof(k, "mass"), 255);
    EXPECT_EQ(floatof(k, "h"), 180.0f);
    EXPECT_EQ(floatof(k, "r"), 25.0f);
    EXPECT_EQ(intof(k, "light"), 3);
    EXPECT_EQ(intof(k, "mirror"), 1);
    EXPECT_EQ(intof(k, "nostatic"), 1);
    EXPECT_EQ(intof(k, "dynamic"), 0);
    EXPECT_EQ(intof(k, "collision"), 1);
    EXPECT_EQ(model->flag, ZU_MODEL_MIRRORCOLCYLINDER | ZU_MODEL_DYNAMICCOLLISION | ZU_MODEL_NOSTATICGEOM);
    EXPECT_EQ(voidof(k, "back"), &custom);
    EXPECT_EQ(intof(k, "ref"), 1);
    runwith("free", nullptr);
    EXPECT_FALSE(refused("zu_model"));
}

// ---- the facade ----

TEST_F(ModelTwins, TheFacadeAndItsSkinsFacadeAreFoundAgainAndGoWithTheRecord)
{
    zu_tmodel* model = zu_model_new();
    zu_model* f = new zu_model(model);
    EXPECT_EQ(zu_model_getparentclass(model), f);
    EXPECT_EQ(f->getbaseclass(), model);
    EXPECT_EQ(f->getskin(), nullptr);  // no skin yet

    model->skin = makeskin({{"idle", 10}});
    zu_skin* skin = f->getskin();
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(f->getskin(), skin);
    EXPECT_EQ(skin->getbaseclass(), model->skin);
    EXPECT_EQ(zu_skin_getparentclass(model->skin), skin);
    EXPECT_EQ(skin->getnbanim(), 1);
    ASSERT_NE(skin->getscn3d(0), nullptr);

    f->setdynamiclighttype(2);
    f->setflagdynamiccollision();
    EXPECT_EQ(model->dynamiclighttype, 2);
    EXPECT_EQ(model->flag, ZU_MODEL_DYNAMICCOLLISION);
    f->unsetflagdynamiccollision();
    EXPECT_EQ(model->flag, 0u);

    // The release takes the model's, the skin's and the scene's facades (the
    // leak check sees any left).
    zu_model_free(model, nullptr);
}

// A level's facade as the framework holds it: it answers the level record.
struct levelfacade {
    zu_tbase* level;
    zu_tbase* getbaseclass() const { return level; }
};

TEST_F(ModelTwins, LoadThroughTheFacadeGivesNullWhenLoadingFails)
{
    zu_tbase* level = zu_base_new();
    levelfacade facade{level};
    EXPECT_EQ(zu_model::load(&facade, "nosuchmodel.mdl"), nullptr);
    EXPECT_EQ(zu_model::load(level, "nosuchmodel.mdl"), nullptr);
    EXPECT_EQ(zu_model::load(static_cast<levelfacade*>(nullptr), "nosuchmodel.mdl"), nullptr);
    EXPECT_EQ(zu_base_getnbmodel(level), 0);
    zu_base_free(level);
}

TEST_F(ModelTwins, InsertanimConsumesTheSceneWithItsFacade)
{
    zu_tmodel* model = zu_model_new();
    zu_model* f = new zu_model(model);
    zu_tscn3d* s = zu_scn3d_new();
    zu_scn3d_insertobj3d(s, "torso", 0, 0, 0);
    zu_scn3d* scene = new zu_scn3d(s);
    // The model has no skin: the scene is freed all the same, and its
    // facade with it (the leak check sees it otherwise; a second release
    // would be a double free).
    f->insertanim(scene, "wave");
    zu_model_free(model, nullptr);
}

// Model A lends its animations and groups to model B through the facades;
// B gives them back.
TEST_F(ModelTwins, CloneanimAndUncloneanimThroughTheFacades)
{
    zu_tmodel* a = zu_model_new();
    zu_tmodel* b = zu_model_new();
    a->skin = makeskin({{"idle", 10}, {"wave", 20}});
    b->skin = makeskin({});
    ASSERT_EQ(zu_skin_getanimsize(a->skin, 1), 20);
    addgroup(a, "greet", {0, 1});
    zu_model* fa = new zu_model(a);
    zu_model* fb = new zu_model(b);

    fa->cloneanim(fb);
    EXPECT_TRUE(b->skin->flag & ZU_SKIN_CLONED);
    ASSERT_EQ(zu_skin_getnbanim(b->skin), 2);
    EXPECT_STREQ(zu_skin_getanimname(b->skin, 1), "wave");
    EXPECT_EQ(zu_skin_getanimsize(b->skin, 1), 20);
    ASSERT_EQ(zu_model_getnbgroupanim(b), 1);
    EXPECT_STREQ(b->groupanim[0].name, "greet");
    ASSERT_EQ(b->groupanim[0].nbanim, 2);
    EXPECT_NE(b->groupanim[0].anim, a->groupanim[0].anim);  // copies, not shared

    fb->uncloneanim();
    EXPECT_FALSE(b->skin->flag & ZU_SKIN_CLONED);
    EXPECT_EQ(zu_skin_getnbanim(b->skin), 0);
    EXPECT_EQ(zu_model_getnbgroupanim(b), 0);
    // The lender keeps its own.
    EXPECT_EQ(zu_skin_getnbanim(a->skin), 2);
    EXPECT_EQ(zu_model_getnbgroupanim(a), 1);

    fa->freegroupanim();
    EXPECT_EQ(zu_model_getnbgroupanim(a), 0);
    zu_model_free(b, nullptr);
    zu_model_free(a, nullptr);
}

}  // namespace
