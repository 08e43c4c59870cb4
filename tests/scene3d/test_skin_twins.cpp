// Scripts calling the skin twins and the skin facade: null handles break the
// script with the module's name and answer 0 (1.0 for initanimblend) while
// the optional handles pass; the arguments read in the operation's order;
// updateanim's counter read and written back by reference; the facade's
// scene facades found again and gone with the skin.
#include <cstdio>
#include <string>
#include <vector>

#include "../bindings/twins_testutil.h"
#include "zu_array.h"
#include "zu_scn3d_facade.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_objlist.h"
#include "zu_skin.h"
#include "zu_skin_facade.h"
#include "zu_world3d.h"

namespace {

// A skin whose levels and rows are filled in the record: a level-0 scene
// ("body", quaternion speed 256: a counter is its key position in 256ths)
// with the given rows, and optional scenes at levels 1 and 2. Freed with
// zu_skin_free (nullptr, skin): its scenes are registered with no world.
struct skinrow {
    const char* name;
    int32_t start, size, event;
};

zu_tskin* makeskin(const std::vector<skinrow>& rows, int32_t levels = 1)
{
    zu_tskin* skin = zu_skin_new();
    for (int32_t level = 0; level < levels; ++level) {
        zu_tscn3d* s = zu_scn3d_new();
        zu_scn3d_setname(s, level == 0 ? "body" : "coarse");
        zu_scn3d_insertobj3d(s, "torso", 0, 0, 0);
        zu_scn3d_setquaternspeed(s, 256);
        skin->scn3d[level] = s;
    }
    if (!rows.empty()) {
        zu_array_createdebug(&skin->nbanim, reinterpret_cast<void**>(&skin->anim), sizeof(zu_tskinanim),
                             static_cast<int32_t>(rows.size()), "test", __LINE__);
        for (size_t i = 0; i < rows.size(); ++i) {
            zu_tskinanim& a = skin->anim[i];
            std::snprintf(a.name, sizeof a.name, "%s", rows[i].name);
            a.blendanim = -1;
            a.start = rows[i].start;
            a.size = rows[i].size;
            a.event = rows[i].event;
        }
    }
    return skin;
}

class SkinTwins : public OwnedTwinTest {};

// One call of a twin with a null handle somewhere: refused or passed, and
// what the call answers into r (an int, a float or an address).
struct nullcase {
    const char* label;
    std::vector<zu_kosoperand> call;
    bool refused;
    char kind;  // 'i', 'f', 'a'
    float answer;
};

TEST_F(SkinTwins, NullHandlesBreakTheScriptOnlyWhereTheOperationNeedsThem)
{
    const std::vector<nullcase> cases = {
        {"nbanim", {"zu_skin_getnbanim", "none"}, true, 'i', 0},
        // a name lookup answers 0, not -1, for the refused call
        {"named", {"zu_skin_getnamedanim", "none", "string::wave"}, true, 'i', 0},
        {"blend", {"zu_skin_initanimblend", "none", "0", "1"}, true, 'f', 1.0f},
        {"name", {"zu_skin_getanimname", "none", "0"}, true, 'a', 0},
        {"scene", {"zu_skin_getscn3d", "none", "0"}, true, 'a', 0},
        {"update", {"zu_skin_updateanim", "none", "0", "0", "c"}, true, 'i', 0},
        // both handles of install, uninstall and freescn3d; all three of setscn3d
        {"installworld", {"zu_skin_install", "none", "s"}, true, 'i', 0},
        {"installskin", {"zu_skin_install", "w", "none"}, true, 'i', 0},
        {"uninstallskin", {"zu_skin_uninstall", "w", "none"}, true, 'i', 0},
        {"freescn3dworld", {"zu_skin_freescn3d", "none", "s"}, true, 'i', 0},
        {"setscn3dscene", {"zu_skin_setscn3d", "w", "s", "none"}, true, 'i', 0},
        {"insertanimscene", {"zu_skin_insertanim", "s", "none", "string::wave"}, true, 'i', 0},
        // the optional handles are passed on
        {"freelodworld", {"zu_skin_freelod", "none", "s", "2"}, false, 'i', 0},
        {"cloneanimtarget", {"zu_skin_cloneanim", "s", "none"}, false, 'i', 0},
        {"replaceanimscene", {"zu_skin_replaceanim", "s", "0", "none", "string::wave"}, false, 'i', 0},
        {"generatelod", {"zu_skin_generatelod", "s", "none", "none"}, false, 'i', 0},
        {"process",
         {"zu_skin_process", "s", "none", "0", "0.0", "0.0", "0.0", "0", "0", "0", "none", "none", "0", "none", "0",
          "0", "1.0", "0"},
         false, 'i', 0},
        {"loadchunck", {"zu_skin_loadchunck", "none", "0", "0", "0"}, false, 'a', 0},
        {"load", {"zu_skin_load", "none", "string::nosuchskin.skn"}, false, 'a', 0},
    };
    zu_kosbuilder b("Nulls");
    b.dimvoid("s").dimvoid("w").dimvoid("none").dimint("c", 1234).dimint("ri").dimfloat("rf").dimvoid("ra");
    b.label("setskin").op("mov", {"s", "$a0"}).op("end", {"0"});
    b.label("setworld").op("mov", {"w", "$a0"}).op("end", {"0"});
    for (const nullcase& c : cases) {
        b.label(c.label).op("mov", {"ri", "7"}).op("mov", {"rf", "7.0"});
        b.op("callcfunction", c.call);
        if (c.kind == 'i') b.op("mov", {"ri", "$d0"});
        else if (c.kind == 'f') b.op("mov", {"rf", "$f0"});
        else b.op("mov", {"ra", "$a0"});
        b.op("end", {"0"});
    }
    k = bind(b);
    ASSERT_NE(k, nullptr);
    zu_tskin* skin = makeskin({{"wave", 0, 10, 5}});
    zu_tworld3d* world = zu_world3d_new("yard");
    runwith("setskin", skin);
    runwith("setworld", world);
    for (const nullcase& c : cases) {
        SCOPED_TRACE(c.label);
        runwith(c.label, nullptr);
        EXPECT_EQ(refused("zu_skin"), c.refused) << ::testing::PrintToString(host::debugLines());
        if (c.kind == 'i') EXPECT_EQ(intof(k, "ri"), static_cast<int32_t>(c.answer));
        else if (c.kind == 'f') EXPECT_EQ(floatof(k, "rf"), c.answer);
        else EXPECT_EQ(voidof(k, "ra"), nullptr);
    }
    // A refused updateanim leaves the script's counter as it was.
    EXPECT_EQ(intof(k, "c"), 1234);
    zu_skin_free(nullptr, skin);
    zu_world3d_free(world);
}

// The release checks the skin only: a script frees a skin without a world.
TEST_F(SkinTwins, FreeTakesTheSkinWithoutAWorld)
{
    zu_kosbuilder b("Frees");
    b.dimvoid("s").dimvoid("none").dimint("ref");
    b.label("go").op("mov", {"s", "$a0"});
    b.op("callcfunction", {"zu_skin_addref", "s"}).op("mov", {"ref", "$d0"});
    b.op("callcfunction", {"zu_skin_free", "none", "s"});
    b.op("callcfunction", {"zu_skin_free", "none", "s"});
    b.op("end", {"0"});
    b.label("nullskin").op("callcfunction", {"zu_skin_free", "none", "none"}).op("end", {"0"});
    k = bind(b);
    ASSERT_NE(k, nullptr);
    zu_tskin* skin = makeskin({}, 3);
    zu_skin* facade = new zu_skin(skin);
    zu_scn3d* level1 = facade->getscn3d(1);
    ASSERT_NE(level1, nullptr);
    runwith("go", skin);
    EXPECT_FALSE(refused("zu_skin")) << ::testing::PrintToString(host::debugLines());
    EXPECT_EQ(intof(k, "ref"), 1);
    // Both releases ran: the skin, its unregistered scenes and both facades
    // are gone (the leak check sees any left).
    runwith("nullskin", nullptr);
    EXPECT_TRUE(refused("zu_skin"));
}

// The skin's own fields through the twins: the arguments in the operation's order.
TEST_F(SkinTwins, ArgumentsReadInTheOperationsOrder)
{
    zu_tskin* skin = makeskin({{"idle", 0, 10, 5}, {"wave", 10, 20, 10}}, 3);
    int32_t marker = 0;
    zu_kosbuilder b("Order");
    b.dimvoid("s").dimvoid("p").dimvoid("got").dimvoid("top").dimvoid("coarse").dimvoid("beyond").dimint("n");
    b.dimint("ref");
    b.label("go").op("mov", {"s", "$a0"});
    b.op("callcfunction", {"zu_skin_setparentclass", "s", "p", "0"});
    b.op("callcfunction", {"zu_skin_getparentclass", "s"}).op("mov", {"got", "$a0"});
    b.op("callcfunction", {"zu_skin_getscn3d", "s", "0"}).op("mov", {"top", "$a0"});
    b.op("callcfunction", {"zu_skin_getscn3d", "s", "2"}).op("mov", {"coarse", "$a0"});
    b.op("callcfunction", {"zu_skin_getscn3d", "s", "3"}).op("mov", {"beyond", "$a0"});
    b.op("callcfunction", {"zu_skin_getnbanim", "s"}).op("mov", {"n", "$d0"});
    b.op("callcfunction", {"zu_skin_addref", "s"});
    b.op("callcfunction", {"zu_skin_getref", "s"}).op("mov", {"ref", "$d0"});
    b.op("end", {"0"});
    b.label("setp").op("mov", {"p", "$a0"}).op("end", {"0"});
    k = bind(b);
    ASSERT_NE(k, nullptr);
    runwith("setp", &marker);
    runwith("go", skin);
    EXPECT_FALSE(refused("zu_skin")) << ::testing::PrintToString(host::debugLines());
    EXPECT_EQ(voidof(k, "got"), &marker);
    EXPECT_EQ(voidof(k, "top"), skin->scn3d[0]);
    EXPECT_EQ(voidof(k, "coarse"), skin->scn3d[2]);
    EXPECT_EQ(voidof(k, "beyond"), nullptr);
    EXPECT_EQ(intof(k, "n"), 2);
    EXPECT_EQ(intof(k, "ref"), 1);
    zu_skin_setparentclass(skin, nullptr, nullptr);
    skin->ref = 0;
    zu_skin_free(nullptr, skin);
}

// updateanim's counter comes from the script's variable and goes back into
// it: the twin answers what the operation answers for the same counters.
TEST_F(SkinTwins, UpdateanimWritesTheCounterBackIntoTheScriptsVariable)
{
    // Row 0: keys 0..9 (last position 9 x 256 = 2304), event key 5 (1280).
    zu_tskin* skin = makeskin({{"wave", 0, 10, 5}});
    zu_kosbuilder b("Update");
    b.dimvoid("s").dimint("c", 2500).dimint("r", 7);
    b.label("go").op("mov", {"s", "$a0"});
    b.op("callcfunction", {"zu_skin_updateanim", "s", "0", "2200", "c"}).op("mov", {"r", "$d0"});
    b.op("end", {"0"});
    k = bind(b);
    ASSERT_NE(k, nullptr);
    uint32_t counter = 2500;
    const int32_t expected = zu_skin_updateanim(skin, 0, 2200, &counter);
    runwith("go", skin);
    EXPECT_FALSE(refused("zu_skin"));
    EXPECT_EQ(intof(k, "r"), expected);
    EXPECT_EQ(static_cast<uint32_t>(intof(k, "c")), counter);
    // Past the row's last key the counter wraps back into the row (2500 - 2304
    // = 196, before the event key) and the answer is 4.
    EXPECT_EQ(intof(k, "r"), ZU_SKIN_WRAP);
    EXPECT_EQ(intof(k, "c"), 196);
    zu_skin_free(nullptr, skin);
}

// ---- the facade ----

TEST_F(SkinTwins, TheFacadeFindsItsScenesFacadesAgainAndGoesWithTheSkin)
{
    zu_tskin* skin = makeskin({}, 2);
    zu_skin* f = new zu_skin(skin);
    EXPECT_EQ(zu_skin_getparentclass(skin), f);
    EXPECT_EQ(f->getbaseclass(), skin);

    // A scene that already has a facade keeps it; one without gets a new one, once.
    zu_scn3d* own = new zu_scn3d(skin->scn3d[1]);
    EXPECT_EQ(f->getscn3d(1), own);
    zu_scn3d* top = f->getscn3d(0);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->getbaseclass(), skin->scn3d[0]);
    EXPECT_EQ(f->getscn3d(0), top);
    EXPECT_EQ(zu_scn3d_getparentclass(skin->scn3d[0]), top);
    EXPECT_EQ(top->getnbobj3d(), 1);
    // No scene at that level, or no such level.
    EXPECT_EQ(f->getscn3d(2), nullptr);
    EXPECT_EQ(f->getscn3d(3), nullptr);
    EXPECT_EQ(f->getscn3d(-1), nullptr);
    EXPECT_EQ(f->getnbanim(), 0);

    // The skin's release takes its facade and its scenes' facades (the leak
    // check sees any left).
    zu_skin_free(nullptr, skin);
}

}  // namespace
