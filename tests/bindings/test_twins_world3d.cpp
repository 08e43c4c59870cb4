// Scripts calling the world twins: the empty world queried and freed, the
// flag twins' inverted senses, the portal and occluder twins on a hand-made
// world, the by-reference answers, a null world breaking the script with the
// module's name, setname's quiet null, and the file twins refusing a
// callback address.
#include <string>

#include "twins_testutil.h"
#include "zu_array.h"
#include "zu_scn3d_forest.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_objlist.h"
#include "zu_world3d.h"
#include "zu_world3d_build.h"
#include "zu_world3d_display.h"
#include "zu_world3d_twins.h"
#include "zu_xarray.h"

namespace {

// Tests that hand the script a world made in C++ start it with runwith, and the script's first
// step moves $a0 into its own w variable. Labels started with run get a null address there
// instead.
class TwinsWorld3d : public TwinTest {
protected:
    // The console is cleared before the run, so a later call of printed sees only the lines of
    // this run. Nothing is returned: a result has to come back through a variable of the class.
    static void runwith(zu_tkos* k, const std::string& label, void* handle)
    {
        host::debugClear();
        zu_kos_execute(k, zu_kos_getlabeladress(k, label.c_str()), 0, handle, 0.0f);
    }
};

TEST_F(TwinsWorld3d, TheEmptyWorldFromAScript)
{
    // The script creates, queries and frees the world by itself; C++ only reads the ints it left
    // behind, which stay readable until the class is freed.
    zu_kosbuilder b("Empty");
    b.dimvoid("w").dimint("sectors").dimint("materials").dimint("stat").dimint("nosub").dimint("sort");
    b.dimint("installed").dimint("again");
    b.label("go");
    // Addresses come back in $a0 and ints in $d0. Both are shared by all calls, so each answer is
    // moved to a variable before the next call can replace it.
    b.op("callcfunction", {"zu_world3d_createemptyworld3d"}).op("mov", {"w", "$a0"});
    b.op("callcfunction", {"zu_world3d_getnbsector", "w"}).op("mov", {"sectors", "$d0"});
    b.op("callcfunction", {"zu_world3d_getnbmaterial3d", "w"}).op("mov", {"materials", "$d0"});
    b.op("callcfunction", {"zu_world3d_setflagstaticgeom", "w", "0"});
    b.op("callcfunction", {"zu_world3d_getflagstaticgeom", "w"}).op("mov", {"stat", "$d0"});
    b.op("callcfunction", {"zu_world3d_setflagnosubsector", "w", "1"});
    b.op("callcfunction", {"zu_world3d_getflagnosubsector", "w"}).op("mov", {"nosub", "$d0"});
    b.op("callcfunction", {"zu_world3d_enablematerialsort", "w", "0"});
    b.op("callcfunction", {"zu_world3d_ismaterialsortenabled", "w"}).op("mov", {"sort", "$d0"});
    b.op("callcfunction", {"zu_world3d_isinstalled", "w"}).op("mov", {"installed", "$d0"});
    b.op("callcfunction", {"zu_world3d_addref", "w"}).op("mov", {"again", "$d0"});
    // The status has to be printed while the world still exists. Its lines are checked only after
    // the script has ended.
    b.op("callcfunction", {"zu_world3d_printstatus", "w"});
    // Two frees: one gives back the reference taken by addref above, the other the one held since
    // the creation.
    b.op("callcfunction", {"zu_world3d_free", "w"});
    b.op("callcfunction", {"zu_world3d_free", "w"});
    b.op("end", {"0"});
    zu_tkos* k = bind(b);
    ASSERT_NE(k, nullptr);
    run(k, "go");
    EXPECT_FALSE(refused("zu_world3d")) << ::testing::PrintToString(host::debugLines());
    // An empty world still holds one sector and one material, so neither count starts at 0.
    EXPECT_EQ(intof(k, "sectors"), 1);
    EXPECT_EQ(intof(k, "materials"), 1);
    EXPECT_EQ(intof(k, "stat"), 0);  // 0 sets "no static geometry"
    EXPECT_EQ(intof(k, "nosub"), 1);
    EXPECT_EQ(intof(k, "sort"), 0);
    EXPECT_EQ(intof(k, "installed"), 0);
    EXPECT_EQ(intof(k, "again"), 1);
    EXPECT_TRUE(printed("World3d name:Emptyworld")) << ::testing::PrintToString(host::debugLines());
    EXPECT_TRUE(printed("Nb sector:1"));
    // printed compares whole lines, so the two leading spaces and the blank after the colon are
    // part of what is expected.
    EXPECT_TRUE(printed("  world3dsector 0 sector_null link: "));
    zu_kos_free(k);
}

// A world of two sectors made here: one portal from 0 to 1 through object 1,
// one box occluder in sector 1.
zu_tworld3d* twosectors()
{
    // The caller owns the returned world and releases it with zu_world3d_free.
    zu_tworld3d* w = zu_world3d_new("pair");
    for (const char* name : {"hall", "yard"}) {
        zu_tscn3d* s = zu_scn3d_new();
        zu_scn3d_setname(s, name);
        // Insertion order matters: in both sectors wall becomes object 0 and Door object 1, the
        // object the portal goes through.
        zu_scn3d_insertobj3d(s, "wall", 0, 0, 0);
        zu_scn3d_insertobj3d(s, "Door", 0, 0, 0);
        zu_world3d_insertsector(w, s);
    }
    // Only hall gets a portal. The yard has a Door object too but no portal, which is why looking
    // up the door portal in sector 1 answers -1.
    zu_world3d_linksector(&w->sector[0], 1, 1);
    // The reference is taken once both sectors are in, so no later insertion can move the sector
    // array under it.
    zu_tsector& yard = w->sector[1];
    // The cell size must be that of zu_toccluder, because the new cell is cast to that type and
    // written through.
    yard.occluder = zu_xarray_newarraydebug(static_cast<int32_t>(sizeof(zu_toccluder)), "test", __LINE__);
    auto* o = static_cast<zu_toccluder*>(zu_xarray_insertcellenddebug(yard.occluder, "test", __LINE__));
    *o = {};
    o->type = ZU_OCCLUDER_BOX;
    // No number is used twice among the position, radius, size and clip fields, so an answer taken
    // from the wrong field shows up as a wrong value.
    o->posx = 1.0f, o->posy = 2.0f, o->posz = 3.0f;
    o->radius = 6.0f;
    o->sizex = 4.0f, o->sizey = 5.0f, o->sizez = 0.5f;
    // These four are what zu_world3d_getsectorlastportalparam hands back for sector 1: cx reads 7
    // and cr reads 10.
    yard.clipx = 7.0f, yard.clipy = 8.0f, yard.clipz = 9.0f, yard.clipradius = 10.0f;
    return w;
}

TEST_F(TwinsWorld3d, PortalsOccludersAndAnswersByReference)
{
    // The script only borrows this world. It never frees it, so the test does so at the end.
    zu_tworld3d* w = twosectors();
    zu_kosbuilder b("Pair");
    b.dimvoid("w").dimint("named").dimint("missing").dimint("link").dimint("locked").dimint("unlocked");
    b.dimint("linked").dimint("type").dimint("count").dimfloat("radius");
    b.dimfloat("px").dimfloat("py").dimfloat("pz").dimfloat("sx").dimfloat("sy").dimfloat("sz");
    b.dimfloat("cx").dimfloat("cy").dimfloat("cz").dimfloat("cr").dimfloat("ox").dimfloat("oy").dimfloat("oz");
    b.dimfloat("camx").dimfloat("camy").dimfloat("camz").dimint("ax").dimint("ay").dimint("az");
    b.dimint("size").dimvoid("data");
    b.label("go").op("mov", {"w", "$a0"});
    // The object is called Door and the script asks for door, so the lookup ignores case. The
    // answer 0 is the portal's index within the sector, not the object's index 1.
    b.op("callcfunction", {"zu_world3d_getnamedportal", "w", "0", "string::door"}).op("mov", {"named", "$d0"});
    b.op("callcfunction", {"zu_world3d_getnamedportal", "w", "1", "string::door"}).op("mov", {"missing", "$d0"});
    b.op("callcfunction", {"zu_world3d_getportallink", "w", "0", "0"}).op("mov", {"link", "$d0"});
    b.op("callcfunction", {"zu_world3d_lockportal", "w", "0", "0"});
    b.op("callcfunction", {"zu_world3d_isportallocked", "w", "0", "0"}).op("mov", {"locked", "$d0"});
    // Asked while the portal is locked and still answered with 1: locking a portal does not undo
    // the link between the sectors.
    b.op("callcfunction", {"zu_world3d_issectorlinked", "w", "0", "1"}).op("mov", {"linked", "$d0"});
    b.op("callcfunction", {"zu_world3d_unlockportal", "w", "0", "0"});
    b.op("callcfunction", {"zu_world3d_isportallocked", "w", "0", "0"}).op("mov", {"unlocked", "$d0"});
    b.op("callcfunction", {"zu_world3d_getnboccluder", "w", "1"}).op("mov", {"count", "$d0"});
    b.op("callcfunction", {"zu_world3d_getoccludertype", "w", "1", "0"}).op("mov", {"type", "$d0"});
    b.op("callcfunction", {"zu_world3d_getoccluderradius", "w", "1", "0"}).op("mov", {"radius", "$f0"});
    // The last three operands are variable names, not values: the twin writes its answers into
    // them, so their order is the order of the components.
    b.op("callcfunction", {"zu_world3d_getoccluderpos", "w", "1", "0", "px", "py", "pz"});
    b.op("callcfunction", {"zu_world3d_getoccludersize", "w", "1", "0", "sx", "sy", "sz"});
    // Sector 1 holds only occluder 0, so index 1 takes the out-of-range path, which must answer
    // without breaking the script.
    b.op("callcfunction", {"zu_world3d_getoccludersize", "w", "1", "1", "ox", "oy", "oz"});
    b.op("callcfunction", {"zu_world3d_getsectorlastportalparam", "w", "1", "cx", "cy", "cz", "cr"});
    // A camera is three float coordinates followed by three int angles, which is why ax, ay and az
    // are declared with dimint.
    b.op("callcfunction", {"zu_world3d_setcamera", "w", "1.5", "2.5", "3.5", "100", "200", "300"});
    b.op("callcfunction", {"zu_world3d_getcamera", "w", "camx", "camy", "camz", "ax", "ay", "az"});
    // No user data was attached to this world, so the size is 0 and the address null.
    b.op("callcfunction", {"zu_world3d_getuserdata", "w", "size", "data"});
    b.op("end", {"0"});
    zu_tkos* k = bind(b);
    ASSERT_NE(k, nullptr);
    runwith(k, "go", w);
    EXPECT_FALSE(refused("zu_world3d")) << ::testing::PrintToString(host::debugLines());
    EXPECT_EQ(intof(k, "named"), 0);
    EXPECT_EQ(intof(k, "missing"), -1);
    EXPECT_EQ(intof(k, "link"), 1);
    EXPECT_EQ(intof(k, "locked"), 1);
    EXPECT_EQ(intof(k, "unlocked"), 0);
    EXPECT_EQ(intof(k, "linked"), 1);
    EXPECT_EQ(intof(k, "count"), 1);
    EXPECT_EQ(intof(k, "type"), ZU_OCCLUDER_BOX);
    // Exact float comparison works here because every value used, 1.5 and 3.5 included, has an
    // exact binary form.
    EXPECT_EQ(floatof(k, "radius"), 6.0f);
    EXPECT_EQ(floatof(k, "px"), 1.0f);
    EXPECT_EQ(floatof(k, "pz"), 3.0f);
    EXPECT_EQ(floatof(k, "sy"), 5.0f);
    EXPECT_EQ(floatof(k, "oy"), 0.0f);  // out of range: zeros
    EXPECT_EQ(floatof(k, "cx"), 7.0f);
    EXPECT_EQ(floatof(k, "cr"), 10.0f);
    EXPECT_EQ(floatof(k, "camx"), 1.5f);
    EXPECT_EQ(floatof(k, "camz"), 3.5f);
    EXPECT_EQ(intof(k, "ax"), 100);
    EXPECT_EQ(intof(k, "az"), 300);
    EXPECT_EQ(intof(k, "size"), 0);
    EXPECT_EQ(voidof(k, "data"), nullptr);
    zu_kos_free(k);
    zu_world3d_free(w);
}

TEST_F(TwinsWorld3d, NullWorldsAndCallbackAddresses)
{
    zu_tworld3d* w = zu_world3d_new("kept");
    zu_kosbuilder b("Nulls");
    // No label assigns none, so it serves as the null argument throughout.
    b.dimvoid("w").dimvoid("none").dimvoid("got").dimint("n");
    // The 9 is there to be overwritten: n reads 0 afterwards only if the refused call answered 0
    // and that answer was stored.
    b.label("nullworld").op("mov", {"n", "9"});
    b.op("callcfunction", {"zu_world3d_getnbsector", "none"}).op("mov", {"n", "$d0"}).op("end", {"0"});
    b.label("nullname");
    b.op("callcfunction", {"zu_world3d_setname", "none", "string::x"}).op("mov", {"n", "$d0"}).op("end", {"0"});
    b.label("nullsector").op("mov", {"w", "$a0"}).op("mov", {"n", "9"});
    // Here the world is valid and the sector is null, so the refusal comes from the second
    // argument.
    b.op("callcfunction", {"zu_world3d_getsectorindex", "w", "none"}).op("mov", {"n", "$d0"}).op("end", {"0"});
    b.label("reader").op("mov", {"w", "$a0"});
    // The world's address merely serves as some address that is not null in the callback's place;
    // the call is refused with its own console line and a null answer.
    b.op("callcfunction", {"zu_world3d_load", "string::any.wld", "w"}).op("mov", {"got", "$a0"}).op("end", {"0"});
    zu_tkos* k = bind(b);
    ASSERT_NE(k, nullptr);
    run(k, "nullworld");
    EXPECT_TRUE(refused("zu_world3d"));
    EXPECT_EQ(intof(k, "n"), 0);
    run(k, "nullname");
    // zu_world3d_setname differs from the other twins here: a null world raises no script error.
    EXPECT_FALSE(refused("zu_world3d"));
    runwith(k, "nullsector", w);
    EXPECT_TRUE(refused("zu_world3d"));
    EXPECT_EQ(intof(k, "n"), 0);
    // A script has no user-chunk callback to give: an address is refused.
    runwith(k, "reader", w);
    EXPECT_TRUE(printed("zu_world3d_load() error: not a user chunk callback!"))
        << ::testing::PrintToString(host::debugLines());
    EXPECT_EQ(voidof(k, "got"), nullptr);
    zu_kos_free(k);
    zu_world3d_free(w);
}

}  // namespace
