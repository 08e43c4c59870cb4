// Scripts calling the event box twins: the registrations in the module's
// order with their kinds; a box built, moved and read back from a script,
// the three-value getters answering through their by-reference arguments;
// the segment and collision tests with their write-backs; null boxes
// breaking the script with the module's name and 0.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../bindings/twins_testutil.h"
#include "zu_eventbox.h"
#include "zu_field.h"
#include "zu_kosbinder.h"
#include "zu_plugin.h"
#include "zu_testscripterror.h"

namespace evtbtwinstest {

// The program k and the helpers that run a label and read script variables back come from the base
// fixture. This class adds the step that binds the event box twins to that program.
class EventBoxTwins : public OwnedTwinTest {
protected:
    void load(const zu_kosbuilder& b)
    {
        k = b.load();
        // A failed build leaves k null. Skipping the install then lets the test's own ASSERT_NE on
        // k report the failure.
        if (k) zu_eventbox_ginstall(k);
    }
};

// Collects the rows the install registers, then checks them in three passes: the names in order,
// the result kind of each row, and the parameter letters of a chosen few.
TEST_F(EventBoxTwins, TheRegistrationsInOrderWithTheirKinds)
{
    const std::vector<zu_tkosbinding> rows = zu_test_ginstallrows(&zu_eventbox_ginstall);
    const std::vector<std::string> names = {
        "zu_eventbox_ginstall",     "zu_eventbox_getparentclass", "zu_eventbox_setparentclass",
        "zu_eventbox_new",          "zu_eventbox_load",           "zu_eventbox_loadchunck",
        "zu_eventbox_save",         "zu_eventbox_savechunck",     "zu_eventbox_free",
        "zu_eventbox_addref",       "zu_eventbox_getref",         "zu_eventbox_copy",
        "zu_eventbox_getname",      "zu_eventbox_setname",        "zu_eventbox_getfield",
        "zu_eventbox_setfield",     "zu_eventbox_getcurrentsector", "zu_eventbox_enable",
        "zu_eventbox_disable",      "zu_eventbox_isenabled",      "zu_eventbox_getfirstpos",
        "zu_eventbox_setfirstpos",  "zu_eventbox_getpos",         "zu_eventbox_setpos",
        "zu_eventbox_gettype",      "zu_eventbox_settype",        "zu_eventbox_getradius",
        "zu_eventbox_setradius",    "zu_eventbox_getsize",        "zu_eventbox_setsize",
        "zu_eventbox_getang",       "zu_eventbox_setang",         "zu_eventbox_getcollisionid",
        "zu_eventbox_setcollisionid", "zu_eventbox_test",         "zu_eventbox_testcol3dcylinder",
        "zu_eventbox_testcol3dsphere"};
    std::vector<std::string> got;
    // The map keeps pointers into rows, so rows must stay alive and unchanged while byname is
    // used. It is const here, so its elements do not move.
    std::map<std::string, const zu_tkosbinding*> byname;
    for (const zu_tkosbinding& r : rows) {
        got.emplace_back(r.name);
        byname[r.name] = &r;
    }
    // Comparing whole vectors makes a missing, extra, renamed or swapped row fail, so a new twin
    // needs its name added at the matching place in the list.
    EXPECT_EQ(got, names);
    // These twins answer with an address, which a script picks up from $a0. Integer results are
    // read from $d0 and float results from $f0, so a wrong kind would leave the answer in a
    // register the script does not look at.
    const std::set<std::string> addresses = {"zu_eventbox_getparentclass", "zu_eventbox_new",
                                             "zu_eventbox_load",           "zu_eventbox_loadchunck",
                                             "zu_eventbox_copy",           "zu_eventbox_getname",
                                             "zu_eventbox_getfield"};
    for (const zu_tkosbinding& r : rows) {
        // The set is tried first, then the single float getter. All other rows must be integers,
        // including twins called for their effect, such as zu_eventbox_enable.
        const int32_t kind = addresses.count(r.name)                         ? ZU_KOS_RETURN_VOID
                             : std::string(r.name) == "zu_eventbox_getradius" ? ZU_KOS_RETURN_FLOAT
                                                                              : ZU_KOS_RETURN_INT;
        EXPECT_EQ(r.result, kind) << r.name;
    }
    // One letter stands for each argument: a for an address, i for an integer, f for a float, s
    // for a string. By-reference outputs use the letter of their value type, so
    // zu_eventbox_getfirstpos and zu_eventbox_setsize are both "afff".
    const std::pair<const char*, const char*> declared[] = {
        {"zu_eventbox_loadchunck", "iii"}, {"zu_eventbox_load", "s"},         {"zu_eventbox_save", "as"},
        {"zu_eventbox_setparentclass", "aaa"}, {"zu_eventbox_getfirstpos", "afff"}, {"zu_eventbox_getang", "aiii"},
        {"zu_eventbox_setsize", "afff"},   {"zu_eventbox_setang", "aiii"},    {"zu_eventbox_setcollisionid", "ai"},
        {"zu_eventbox_test", "afffffffi"}, {"zu_eventbox_testcol3dcylinder", "aiffffffffff"},
        {"zu_eventbox_testcol3dsphere", "aiffffffffff"},
    };
    for (const auto& [name, letters] : declared) {
        // This must stop the test on an unknown name, because operator[] on the next line would
        // insert a null pointer for it and then dereference it.
        ASSERT_TRUE(byname.count(name)) << name;
        EXPECT_STREQ(byname[name]->params, letters) << name;
    }
    zu_plugin_callbackfree();
}

// One script drives a box through its setters and getters and leaves each answer in a script
// variable. The C++ side then compares those variables with the expected values and with the box
// itself.
TEST_F(EventBoxTwins, AScriptBuildsMovesAndReadsABox)
{
    zu_kosbuilder b("Trigger");
    b.dimvoid("box").dimvoid("name").dimvoid("field").dimvoid("copy");
    b.dimfloat("fx").dimfloat("fy").dimfloat("fz").dimfloat("px").dimfloat("py").dimfloat("pz");
    b.dimfloat("sx").dimfloat("sy").dimfloat("sz").dimfloat("radius");
    b.dimint("ax").dimint("ay").dimint("az").dimint("enabled").dimint("sector").dimint("ref").dimint("type");
    b.dimint("colid");
    // The field passed to runwith arrives in $a0. It has to be saved first, since the
    // zu_eventbox_new call that follows puts its own result in $a0.
    b.label("go").op("mov", {"field", "$a0"});
    b.op("callcfunction", {"zu_eventbox_new"}).op("mov", {"box", "$a0"});
    b.op("callcfunction", {"zu_eventbox_setname", "box", "string::gate"});
    b.op("callcfunction", {"zu_eventbox_getname", "box"}).op("mov", {"name", "$a0"});
    b.op("callcfunction", {"zu_eventbox_enable", "box"});
    b.op("callcfunction", {"zu_eventbox_isenabled", "box"}).op("mov", {"enabled", "$d0"});
    b.op("callcfunction", {"zu_eventbox_settype", "box", "1"});
    b.op("callcfunction", {"zu_eventbox_gettype", "box"}).op("mov", {"type", "$d0"});
    b.op("callcfunction", {"zu_eventbox_setcollisionid", "box", "12"});
    b.op("callcfunction", {"zu_eventbox_getcollisionid", "box"}).op("mov", {"colid", "$d0"});
    // The first position and the current position get different values, so a getter reading the
    // wrong one of the two would show up in fx or px.
    b.op("callcfunction", {"zu_eventbox_setfirstpos", "box", "1.5", "2.5", "3.5"});
    b.op("callcfunction", {"zu_eventbox_setpos", "box", "-1.0", "-2.0", "-3.0"});
    b.op("callcfunction", {"zu_eventbox_getfirstpos", "box", "fx", "fy", "fz"});
    b.op("callcfunction", {"zu_eventbox_getpos", "box", "px", "py", "pz"});
    // The negative x size is there on purpose: it reads back as 0 in sx, while 10 comes back
    // unchanged in sy.
    b.op("callcfunction", {"zu_eventbox_setsize", "box", "-5.0", "10.0", "0.0"});
    b.op("callcfunction", {"zu_eventbox_getsize", "box", "sx", "sy", "sz"});
    b.op("callcfunction", {"zu_eventbox_getradius", "box"}).op("mov", {"radius", "$f0"});
    // Angles are kept as given, without being wrapped to a turn: -5 and 70000 both read back
    // unchanged.
    b.op("callcfunction", {"zu_eventbox_setang", "box", "8192", "-5", "70000"});
    b.op("callcfunction", {"zu_eventbox_getang", "box", "ax", "ay", "az"});
    b.op("callcfunction", {"zu_eventbox_getcurrentsector", "box"}).op("mov", {"sector", "$d0"});
    b.op("callcfunction", {"zu_eventbox_setfield", "box", "field"});
    // This extra reference raises the count from 0 to 1. Without it the free at the end of the
    // script would destroy the box that the C++ checks below still read.
    b.op("callcfunction", {"zu_eventbox_addref", "box"});
    b.op("callcfunction", {"zu_eventbox_getref", "box"}).op("mov", {"ref", "$d0"});
    b.op("callcfunction", {"zu_eventbox_copy", "box"}).op("mov", {"copy", "$a0"});
    b.op("callcfunction", {"zu_eventbox_free", "box"});
    b.op("end", {"0"});
    load(b);
    ASSERT_NE(k, nullptr);
    zu_tfield* f = zu_field_new();
    zu_field_insertkey(f, "speed", "3", "int1");
    runwith("go", f);
    EXPECT_FALSE(refused("zu_eventbox")) << ::testing::PrintToString(host::debugLines());
    auto* box = static_cast<zu_teventbox*>(voidof(k, "box"));
    ASSERT_NE(box, nullptr);
    // Compares addresses, not text: the twin hands the script the box's own name, so the script's
    // pointer is good only as long as the box is.
    EXPECT_EQ(voidof(k, "name"), static_cast<void*>(box->name));
    EXPECT_STREQ(box->name, "gate");
    EXPECT_EQ(intof(k, "enabled"), 1);
    EXPECT_EQ(intof(k, "type"), 1);
    EXPECT_EQ(intof(k, "colid"), 12);
    EXPECT_FLOAT_EQ(floatof(k, "fx"), 1.5f);
    EXPECT_FLOAT_EQ(floatof(k, "fz"), 3.5f);
    EXPECT_FLOAT_EQ(floatof(k, "px"), -1.0f);
    EXPECT_FLOAT_EQ(floatof(k, "pz"), -3.0f);
    EXPECT_FLOAT_EQ(floatof(k, "sx"), 0.0f);
    EXPECT_FLOAT_EQ(floatof(k, "sy"), 10.0f);
    // The expected value comes from the direct C call on the same box, so this checks that the
    // twin passes the float through, not how the radius is worked out.
    EXPECT_FLOAT_EQ(floatof(k, "radius"), zu_eventbox_getradius(box));
    EXPECT_EQ(intof(k, "ax"), 8192);
    EXPECT_EQ(intof(k, "ay"), -5);
    EXPECT_EQ(intof(k, "az"), 70000);
    EXPECT_EQ(intof(k, "sector"), -1);
    EXPECT_EQ(intof(k, "ref"), 1);
    // The box holds the very field it was given, whereas the copy checked below has a separate
    // field with the same number of keys.
    EXPECT_EQ(zu_eventbox_getfield(box), f);
    // The free only took the reference back.
    EXPECT_EQ(zu_eventbox_getref(box), 0);
    auto* copy = static_cast<zu_teventbox*>(voidof(k, "copy"));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->field, f);
    EXPECT_EQ(zu_field_getnbkey(copy->field), 1);
    zu_eventbox_free(copy);
    // The count is back at 0 here, so this call ends the box rather than giving back a reference.
    zu_eventbox_free(box);
}

// The segment test, and the collision tests writing the point back into
// arguments 6 to 8 and the normal into 9 to 11; the sphere test ignores the
// values given there.
TEST_F(EventBoxTwins, TheTestsWriteBackThePointAndTheNormal)
{
    zu_kosbuilder b("Probe");
    b.dimvoid("box").dimint("inside").dimint("crossed").dimint("pushed");
    // The e variables are both input and output: they hold the segment's end, (20, 0, 0), on the
    // way in and the corrected point afterwards.
    b.dimfloat("ex", 20.0f).dimfloat("ey").dimfloat("ez").dimfloat("nx").dimfloat("ny").dimfloat("nz");
    // 55 matches none of the expected answers, so a component left unwritten by the sphere test is
    // caught by the checks on it.
    b.dimfloat("ox", 55.0f).dimfloat("oy", 55.0f).dimfloat("oz", 55.0f);
    b.dimfloat("mx", 55.0f).dimfloat("my", 55.0f).dimfloat("mz", 55.0f);
    b.label("go").op("mov", {"box", "$a0"});
    // The id set on the box matches the one passed to the test that follows: 0 for the segment
    // test, then 1 for both collision tests.
    b.op("callcfunction", {"zu_eventbox_setcollisionid", "box", "0"});
    // The segment from x = -4 to x = 4 lies wholly between the faces at -8 and 8, so it counts as
    // a hit although it crosses no face.
    b.op("callcfunction", {"zu_eventbox_test", "box", "-4.0", "0.0", "0.0", "4.0", "0.0", "0.0", "0.0", "0"});
    b.op("mov", {"inside", "$d0"});
    b.op("callcfunction", {"zu_eventbox_setcollisionid", "box", "1"});
    b.op("callcfunction", {"zu_eventbox_testcol3dcylinder", "box", "1", "-20.0", "0.0", "0.0", "2.0", "ex", "ey", "ez",
                           "nx", "ny", "nz"});
    b.op("mov", {"crossed", "$d0"});
    // The centre at z = 7 is already inside the box, 1 short of the face z = 8. With radius 2 it
    // has to end at 8 + 2 = 10, with the normal along +z.
    b.op("callcfunction",
         {"zu_eventbox_testcol3dsphere", "box", "1", "0.0", "0.0", "7.0", "2.0", "ox", "oy", "oz", "mx", "my", "mz"});
    b.op("mov", {"pushed", "$d0"});
    b.op("end", {"0"});
    load(b);
    ASSERT_NE(k, nullptr);
    zu_teventbox* box = zu_eventbox_new();
    // Sizes are half extents: 8 puts the faces at -8 and 8 around the origin.
    zu_eventbox_setsize(box, 8.0f, 8.0f, 8.0f);
    zu_eventbox_enable(box);
    runwith("go", box);
    EXPECT_FALSE(refused("zu_eventbox")) << ::testing::PrintToString(host::debugLines());
    EXPECT_EQ(intof(k, "inside"), 1);
    // Clipped at the face x = -8, then pushed out by the radius.
    EXPECT_EQ(intof(k, "crossed"), 1);
    // Coming from x = -20, the segment meets the face at -8, and the radius of 2 moves the point
    // back to -8 - 2 = -10.
    EXPECT_FLOAT_EQ(floatof(k, "ex"), -10.0f);
    EXPECT_FLOAT_EQ(floatof(k, "ey"), 0.0f);
    EXPECT_FLOAT_EQ(floatof(k, "nx"), -1.0f);
    EXPECT_FLOAT_EQ(floatof(k, "ny"), 0.0f);
    // Pushed out of the face z = 8.
    EXPECT_EQ(intof(k, "pushed"), 1);
    EXPECT_FLOAT_EQ(floatof(k, "ox"), 0.0f);
    EXPECT_FLOAT_EQ(floatof(k, "oy"), 0.0f);
    EXPECT_FLOAT_EQ(floatof(k, "oz"), 10.0f);
    EXPECT_FLOAT_EQ(floatof(k, "mz"), 1.0f);
    EXPECT_FLOAT_EQ(floatof(k, "mx"), 0.0f);
    zu_eventbox_free(box);
}

// Runs each listed twin on a null box under its own label, and expects a script error naming the
// module along with a null or zero result.
TEST_F(EventBoxTwins, NullBoxesBreakTheScript)
{
    const struct {
        const char* twin;
        std::vector<zu_kosoperand> args;
        // Tells which variable holds the twin's result: got for an address, n for an integer.
        bool address;
    } cases[] = {
        {"zu_eventbox_getname", {"none"}, true},
        {"zu_eventbox_copy", {"none"}, true},
        {"zu_eventbox_getfield", {"none"}, true},
        {"zu_eventbox_free", {"none"}, false},
        {"zu_eventbox_getref", {"none"}, false},
        {"zu_eventbox_getcurrentsector", {"none"}, false},
        {"zu_eventbox_savechunck", {"none", "0"}, false},
        {"zu_eventbox_save", {"none", "string::x.evt"}, false},
        {"zu_eventbox_setfield", {"none", "none"}, false},
        {"zu_eventbox_getfirstpos", {"none", "fx", "fy", "fz"}, false},
        {"zu_eventbox_getang", {"none", "ax", "ax", "ax"}, false},
        {"zu_eventbox_ginstall", {"none"}, false},
        {"zu_eventbox_testcol3dcylinder", {"none", "1", "0.0", "0.0", "0.0", "1.0", "fx", "fy", "fz", "fx", "fy", "fz"},
         false},
    };
    zu_kosbuilder b("Nulls");
    // The variable none has no initial value and serves as the null box. The floats start away
    // from 0 so that a write-back of zeros could not go unnoticed.
    b.dimvoid("none").dimvoid("got").dimint("n").dimfloat("fx", 4.0f).dimfloat("fy", 5.0f).dimfloat("fz", 6.0f);
    b.dimint("ax", 9);
    // The label is built from the index, and the run loop below builds the same string, so both
    // loops must walk the table in the same order.
    for (size_t i = 0; i < std::size(cases); ++i)
        b.twincase("case" + std::to_string(i), cases[i].twin, cases[i].args, cases[i].address);
    load(b);
    ASSERT_NE(k, nullptr);
    int marker = 0;
    // A set drops duplicates, so its size equals the number of cases only if every refusal
    // reported a different script line.
    std::set<int32_t> lines;
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].twin);
        runwith("case" + std::to_string(i), &marker);
        EXPECT_TRUE(refused("zu_eventbox")) << ::testing::PrintToString(host::debugLines());
        lines.insert(zu_test_scripterrorline());
        if (cases[i].address) EXPECT_EQ(voidof(k, "got"), nullptr);
        else EXPECT_EQ(intof(k, "n"), 0);
    }
    // Each refusal names its own twin's line; nothing was written back.
    EXPECT_EQ(lines.size(), std::size(cases));
    EXPECT_EQ(floatof(k, "fx"), 4.0f);
    EXPECT_EQ(intof(k, "ax"), 9);
}

TEST_F(EventBoxTwins, LoadTakesAFileNameAndLoadchunckThreeIntegers)
{
    zu_teventbox* box = zu_eventbox_new();
    zu_eventbox_setname(box, "saved");
    zu_eventbox_save(box, "box.evt");
    // The original goes before the script runs, so the name "saved" found later must have come
    // from the file.
    zu_eventbox_free(box);
    zu_kosbuilder b("Files");
    b.dimvoid("got").dimvoid("missing");
    b.label("go");
    b.op("callcfunction", {"zu_eventbox_load", "string::box.evt"}).op("mov", {"got", "$a0"});
    // A file that does not exist gives a null address but does not break the script, unlike a null
    // box: no refusal is reported, and missing stays null.
    b.op("callcfunction", {"zu_eventbox_load", "string::none.evt"}).op("mov", {"missing", "$a0"});
    b.op("end", {"0"});
    load(b);
    ASSERT_NE(k, nullptr);
    int marker = 0;
    runwith("go", &marker);
    EXPECT_FALSE(refused("zu_eventbox"));
    auto* got = static_cast<zu_teventbox*>(voidof(k, "got"));
    ASSERT_NE(got, nullptr);
    EXPECT_STREQ(got->name, "saved");
    EXPECT_EQ(voidof(k, "missing"), nullptr);
    // The script does not free the box it loaded, so that falls to the test.
    zu_eventbox_free(got);
}

}  // namespace evtbtwinstest
