// Node graphs: the script twins run as native callbacks (arguments in the
// parameter slots), their null rules and the owner release's check.
#include <cstring>
#include <string>

#include "zu_grapheditor.h"
#include "zu_plugin.h"
#include "zu_testfixture.h"
#include "zu_testscripterror.h"

namespace {

// Fixture for calling the graph functions the way a script does: arg() fills numbered parameter
// slots, call() or callv() looks a function up by its name and runs it, and out() reads an integer
// slot back. The slots are shared by input and output, so the arguments go in before the call and
// the results are read before the next arguments overwrite them.
class GraphTwinsTest : public ZuTest {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        zu_grapheditor_ginstall(nullptr);
    }
    static int32_t call(const char* name)
    {
        zu_tplugincallback* c = zu_plugin_callbackgetnamedfunction(name);
        EXPECT_NE(c, nullptr) << name;
        // An unknown name has already failed the test through EXPECT_NE, which does not stop it.
        // Returning 0 here avoids running a null callback, and a test that expects 0 still fails.
        return c ? zu_plugin_callbackrunintfunction(c) : 0;
    }
    static void* callv(const char* name)
    {
        zu_tplugincallback* c = zu_plugin_callbackgetnamedfunction(name);
        EXPECT_NE(c, nullptr) << name;
        return c ? zu_plugin_callbackrunvoidfunction(c) : nullptr;
    }
    static void arg(int32_t i, void* p) { zu_plugin_callbacksetvoidparameter(i, p); }
    // The overloads are picked by type: a literal 0 is an int and lands here, so a null handle has
    // to be written nullptr to reach the pointer form.
    static void arg(int32_t i, int32_t v) { zu_plugin_callbacksetintparameter(i, v); }
    static int32_t out(int32_t i) { return zu_plugin_callbackgetintparameter(i); }
};

int32_t g_releasedtwin = 0;
int32_t registeredrelease()
{
    ++g_releasedtwin;
    return 0;
}

}  // namespace

TEST_F(GraphTwinsTest, ANodeMadeByScriptIsFoundWithItsColourAndPosition)
{
    auto* g = static_cast<zu_tgrapheditor*>(callv("zu_grapheditor_new"));
    ASSERT_NE(g, nullptr);
    arg(0, g);
    call("zu_grapheditor_insertnode");
    arg(0, g);
    arg(1, 0);
    auto* node = static_cast<zu_tgrapheditornode*>(callv("zu_grapheditor_getindexednode"));
    // The twin must return the graph's own node, not a copy, so the two pointers are compared
    // directly.
    ASSERT_EQ(node, zu_grapheditor_getindexednode(g, 0));
    arg(0, node);
    EXPECT_STREQ(static_cast<char*>(callv("zu_grapheditor_nodegetname")), "");
    arg(0, node);
    arg(1, 1);
    arg(2, 2);
    arg(3, 3);
    arg(4, 4);
    call("zu_grapheditor_nodesetcolor");
    // Slots 1 to 4 still hold the colour passed to the setter. Without the 99s the checks below
    // would pass even if the getter wrote nothing.
    for (int32_t i = 1; i <= 4; i++) arg(i, 99);
    arg(0, node);
    EXPECT_EQ(call("zu_grapheditor_nodegetcolor"), 0);
    EXPECT_EQ(out(1), 1);
    EXPECT_EQ(out(2), 2);
    EXPECT_EQ(out(3), 3);
    EXPECT_EQ(out(4), 4);
    // A new event's corner and size.
    arg(0, g);
    call("zu_grapheditor_insertevent");
    zu_tgrapheditorevent* e = zu_grapheditor_getindexedevent(g, 0);
    arg(0, e);
    // The 5s serve as markers again, since the expected corner is 0,0. The size check needs none:
    // the slots hold 0 by then and 8 is expected.
    arg(1, 5);
    arg(2, 5);
    call("zu_grapheditor_eventgetpos");
    EXPECT_EQ(out(1), 0);
    EXPECT_EQ(out(2), 0);
    arg(0, e);
    call("zu_grapheditor_eventgetsize");
    EXPECT_EQ(out(1), 8);
    EXPECT_EQ(out(2), 8);
    // A name set through a text argument.
    arg(0, node);
    arg(1, const_cast<char*>("first"));
    call("zu_grapheditor_nodesetname");
    arg(0, g);
    arg(1, const_cast<char*>("first"));
    EXPECT_EQ(callv("zu_grapheditor_getnamednode"), node);
    EXPECT_EQ(zu_test_scripterrors().size(), 0u);
    zu_grapheditor_free(g);
}

TEST_F(GraphTwinsTest, NullHandlesAreScriptErrorsExceptWhereTheyAreAllowed)
{
    zu_tgrapheditor* g = zu_grapheditor_new();
    zu_grapheditor_insertnode(g);
    arg(0, nullptr);
    EXPECT_EQ(call("zu_grapheditor_getnbnode"), 0);
    // The error count runs through the whole test: 1 after this call, still 1 after the silent
    // ones, then 3 after the two refusals at the end.
    EXPECT_EQ(zu_test_scripterrorcount("zu_grapheditor"), 1);
    // Silent: nodeisparent with nulls, geteventindex with a null event, a
    // field setter with a null field.
    arg(0, nullptr);
    arg(1, nullptr);
    arg(2, nullptr);
    EXPECT_EQ(call("zu_grapheditor_nodeisparent"), 0);
    arg(0, g);
    arg(1, nullptr);
    EXPECT_EQ(call("zu_grapheditor_geteventindex"), 0);
    zu_tgrapheditornode* n = zu_grapheditor_getindexednode(g, 0);
    zu_tfield* kept = zu_grapheditor_nodegetfield(n);
    arg(0, n);
    arg(1, nullptr);
    call("zu_grapheditor_nodesetfield");
    EXPECT_EQ(zu_grapheditor_nodegetfield(n), nullptr);
    // The null setter left the node without its field, so the pointer saved beforehand goes back
    // before the graph is freed.
    zu_grapheditor_nodesetfield(n, kept);
    EXPECT_EQ(zu_test_scripterrorcount("zu_grapheditor"), 1);
    // A second handle refused: the index of a null node.
    arg(0, g);
    arg(1, nullptr);
    // The same pair of arguments, a graph and a null, was silent for geteventindex but is an error
    // here.
    EXPECT_EQ(call("zu_grapheditor_getnodeindex"), 0);
    // The editor's save with a null graph writes nothing.
    arg(0, nullptr);
    call("zu_grapheditor_editorsave");
    EXPECT_EQ(zu_test_scripterrorcount("zu_grapheditor"), 3);
    zu_grapheditor_free(g);
}

TEST_F(GraphTwinsTest, TheOwnerReleaseMustBeARegisteredNativeCallback)
{
    zu_tgrapheditor* g = zu_grapheditor_new();
    int32_t owner = 0;
    // Any other address is refused and changes nothing.
    arg(0, g);
    arg(1, &owner);
    // The address of a local integer stands for a pointer that no callback was registered under.
    arg(2, reinterpret_cast<void*>(&owner));
    call("zu_grapheditor_setparentclass");
    EXPECT_EQ(zu_test_scripterrorcount("zu_grapheditor"), 1);
    // The refusal covers the whole call: the owner, valid in itself, is not stored either.
    EXPECT_EQ(zu_grapheditor_getparentclass(g), nullptr);
    // Null is taken.
    arg(0, g);
    arg(1, &owner);
    arg(2, nullptr);
    call("zu_grapheditor_setparentclass");
    EXPECT_EQ(zu_grapheditor_getparentclass(g), &owner);
    // A registered callback is taken.
    zu_plugin_callbackinsert("graphrelease", reinterpret_cast<void*>(&registeredrelease), 1);
    arg(0, g);
    arg(1, &owner);
    arg(2, reinterpret_cast<void*>(&registeredrelease));
    call("zu_grapheditor_setparentclass");
    EXPECT_EQ(zu_test_scripterrorcount("zu_grapheditor"), 1);
    EXPECT_EQ(reinterpret_cast<void*>(g->parentfree), reinterpret_cast<void*>(&registeredrelease));
    // With the pointer cleared, freeing the graph has no owner release left to call.
    g->parentfree = nullptr;
    zu_grapheditor_free(g);
}
