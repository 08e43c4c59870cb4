// Field trees in memory: keys, value controls, ownership, copies, the text
// form and the system field.
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "zu_field.h"
#include "zu_grapheditor.h"
#include "zu_mem.h"
#include "zu_sys.h"
#include "zu_syslog.h"
#include "zu_testfixture.h"
#include "zu_wbtexteditor.h"

namespace {

// Gives each test a fresh field f and releases one holder of it afterwards. A test that adds a
// reference to f must drop it again, and one that lends f to something longer-lived must take it
// back before TearDown.
class FieldTest : public ZuTest {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        f = zu_field_new();
    }
    void TearDown() override
    {
        zu_field_free(f);
        ZuTest::TearDown();
    }
    zu_tfield* f = nullptr;
};

// One rewrite: the value as stored under a control, and the text the field must hold afterwards.
struct ControlCase {
    const char* control;
    const char* value;
    const char* expected;
};

// Missing numbers become 0 and surplus ones are dropped: int3 turns "1,2" into "1,2,0", int4 keeps
// four of five. Limits come as a lower and upper pair for each number, and the lower is applied
// first. With the reversed pair 10,5 the value 7 is raised to 10 and then cut to 5, and -70 ends
// at 5 as well. A list matches without regard to case but keeps the spelling given; an unknown
// word becomes the first entry. Only "1" is true for bool, so "01" gives "0".
const ControlCase kControls[] = {
    {"bool", "1", "1"},
    {"bool", "0", "0"},
    {"bool", "true", "0"},
    {"bool", "01", "0"},
    {"int1", "0x10", "16"},
    {"INT1", "-0b101", "-5"},
    {"int1", "abc", "0"},
    {"int3", "1,2", "1,2,0"},
    {"int4", "1, 2,0x3,4,5", "1,2,3,4"},
    {"int1limit,0,100", "150", "100"},
    {"int1limit,0,100", "-5", "0"},
    {"int1limit,0,100", "0x20", "32"},
    {"int1limit,10,5", "7", "5"},
    {"int1limit,10,5", "-70", "5"},
    {"int2limit,0,10,0,10", "12,-3", "10,0"},
    {"int4limit,0,1,0,1,0,1,0,1", "5,5,-5", "1,1,0,0"},
    {"float1", "1.5", "1.50000"},
    {"float2", "0.25,-2", "0.25000,-2.00000"},
    {"float1limit,0,1", "3.5", "1.00000"},
    {"float2limit,0,1,-1,0", "-2,0.5", "0.00000,0.00000"},
    {"list,low,medium,high", "MEDIUM", "MEDIUM"},
    {"list,low,medium,high", "extreme", "low"},
    {"list, low , 'very high'", "VERY HIGH", "VERY HIGH"},
    {"list", "anything", ""},
    {"color", "300,20,-1,128", "255,20,0,128"},
    {"color", "7", "7,0,0,0"},
    {"id", "255", "0x000000ff"},
    {"id", "0x000000ff", "0x000000ff"},
    {"id", "-1", "0xffffffff"},
    {"string", "free text, (x)", "free text, (x)"},
    {"slider,0,10", "99", "99"},
    {"", "0x10", "0x10"},
};

// Inserts each value under its control, compares the stored text, then applies the control a
// second time, which must be harmless because later stores and controlallkey run it on text that
// is already rewritten. The key is deleted at the end of each round so that the next case starts
// with an empty field.
TEST_F(FieldTest, ControlsRewriteValuesIntoCanonicalForm)
{
    for (const ControlCase& c : kControls) {
        SCOPED_TRACE(std::string(c.control) + " <- " + c.value);
        const int32_t i = zu_field_insertkey(f, "k", c.value, c.control);
        EXPECT_STREQ(zu_field_getindexedkeyvalue(f, i), c.expected);
        // applying it again changes nothing
        zu_field_controlkey(f, i);
        EXPECT_STREQ(zu_field_getindexedkeyvalue(f, i), c.expected);
        zu_field_deletekey(f, i);
    }
}

TEST_F(FieldTest, EveryStoreAppliesTheControl)
{
    zu_field_insertkey(f, "n", "5", "int1limit,0,10");
    zu_field_setindexedkeyvalue(f, 0, "50");
    EXPECT_STREQ(zu_field_getindexedkeyvalue(f, 0), "10");
    // Names are matched without regard to case, so "N" reaches the key "n"; the lower limit lifts
    // -4 to 0.
    zu_field_setnamedkeyint(f, "N", -4);
    EXPECT_STREQ(zu_field_getindexedkeyvalue(f, 0), "0");
    // The integer control drops the fraction, so 7.9 is stored as "7" and not rounded up to 8.
    zu_field_setindexedkeyfloat(f, 0, 7.9f);
    EXPECT_STREQ(zu_field_getindexedkeyvalue(f, 0), "7");
    // Setting a control also runs it on the value already there: 7 is cut to the new limit 3.
    zu_field_setindexedkeycontrol(f, 0, "int1limit,0,3");
    EXPECT_STREQ(zu_field_getindexedkeyvalue(f, 0), "3");

    // renaming by name alone keeps a value that breaks the control
    zu_field_insertkey(f, "b", "1", "bool");
    // The getter hands out the key's own buffer, so writing through it bypasses the control. Such
    // a write must fit in 127 characters and the terminator.
    std::strcpy(zu_field_getindexedkeyvalue(f, 1), "yes");
    zu_field_setindexedkeyname(f, 1, "b2");
    EXPECT_STREQ(zu_field_getindexedkeyvalue(f, 1), "yes");
    // This call stores a value together with the name, so the control runs, and "maybe" becomes
    // "0".
    zu_field_renamekey(f, 1, "b3", "maybe", "bool");
    EXPECT_STREQ(zu_field_getindexedkeyname(f, 1), "b3");
    EXPECT_STREQ(zu_field_getindexedkeyvalue(f, 1), "0");

    std::strcpy(zu_field_getindexedkeyvalue(f, 0), "99");
    std::strcpy(zu_field_getindexedkeyvalue(f, 1), "x");
    // Repairs what was written straight into the buffers: 99 is cut to the limit 3 and "x" is not
    // "1", so it becomes "0".
    zu_field_controlallkey(f);
    EXPECT_STREQ(zu_field_getindexedkeyvalue(f, 0), "3");
    EXPECT_STREQ(zu_field_getindexedkeyvalue(f, 1), "0");
}

// Each text is cut to its buffer less one for the terminator: 63 characters for a key's name and
// control, 127 for its value and 511 for the field's name. The second half passes texts that lie
// in the field itself, which must survive the new row being added.
TEST_F(FieldTest, TextsAreCutToTheirBuffers)
{
    const std::string name(70, 'n'), value(200, 'v'), control(80, 'c');
    zu_field_insertkey(f, name.c_str(), value.c_str(), control.c_str());
    EXPECT_EQ(std::string(zu_field_getindexedkeyname(f, 0)), name.substr(0, 63));
    EXPECT_EQ(std::string(zu_field_getindexedkeyvalue(f, 0)), value.substr(0, 127));
    EXPECT_EQ(std::string(zu_field_getindexedkeycontrol(f, 0)), control.substr(0, 63));
    const std::string longname(600, 'x');
    zu_field_setname(f, longname.c_str());
    EXPECT_EQ(std::string(zu_field_getname(f)), longname.substr(0, 511));
    // a text taken from the field itself
    zu_field_insertkey(f, zu_field_getindexedkeyname(f, 0), zu_field_getindexedkeyvalue(f, 0), "");
    EXPECT_STREQ(zu_field_getindexedkeyname(f, 1), zu_field_getindexedkeyname(f, 0));
    // Source and destination overlap in one buffer. The text starts at character 100 of 127, so 27
    // characters must be moved to the front undamaged.
    zu_field_setindexedkeyvalue(f, 1, zu_field_getindexedkeyvalue(f, 1) + 100);
    EXPECT_EQ(std::string(zu_field_getindexedkeyvalue(f, 1)), value.substr(100, 27));
}

TEST_F(FieldTest, NumberGetters)
{
    zu_field_insertkey(f, "pair", "3,4", "");
    zu_field_insertkey(f, "real", "1.5, -2.25", "");
    EXPECT_EQ(zu_field_getnamedkeyint(f, "pair", 0), 3);
    EXPECT_EQ(zu_field_getnamedkeyint(f, "pair", 1), 4);
    // A position past the last number answers the same as -1 does, and doesn't fail.
    EXPECT_EQ(zu_field_getnamedkeyint(f, "pair", 5), zu_field_getnamedkeyint(f, "pair", -1));
    EXPECT_EQ(zu_field_getindexedkeyint(f, 0, 1), 4);
    EXPECT_FLOAT_EQ(zu_field_getnamedkeyfloat(f, "real", 1), -2.25f);
    EXPECT_FLOAT_EQ(zu_field_getindexedkeyfloat(f, 1, 0), 1.5f);
    EXPECT_EQ(zu_field_getnamedkeyint(f, "none", 0), 0);
    EXPECT_EQ(zu_field_getindexedkeyint(f, 2, 0), 0);
    EXPECT_FLOAT_EQ(zu_field_getnamedkeyfloat(f, "none", -1), 0.0f);
}

// Lists the key names in their current order. The names are copied into strings, so a list stays
// valid after keys are moved or deleted.
std::vector<std::string> names(zu_tfield* f)
{
    std::vector<std::string> v;
    for (int32_t i = 0; i < zu_field_getnbkey(f); ++i) v.push_back(zu_field_getindexedkeyname(f, i));
    return v;
}

TEST_F(FieldTest, InsertDeleteAndMove)
{
    for (const char* n : {"a", "b", "c", "d"}) zu_field_insertkey(f, n, "", "");
    // A target outside the list is pulled to the nearest end: 99 means last, -7 below means first.
    // A source index outside the list does nothing instead.
    zu_field_moveindexedkeytopos(f, 0, 99);
    EXPECT_EQ(names(f), (std::vector<std::string>{"b", "c", "d", "a"}));
    zu_field_moveindexedkeytopos(f, 3, -7);
    EXPECT_EQ(names(f), (std::vector<std::string>{"a", "b", "c", "d"}));
    zu_field_moveindexedkeytopos(f, 4, 0);  // from outside: nothing
    zu_field_moveindexedkeyup(f, 0);       // already first: nothing
    zu_field_moveindexedkeydown(f, 3);     // already last: nothing
    EXPECT_EQ(names(f), (std::vector<std::string>{"a", "b", "c", "d"}));
    // Starting from a, b, c, d, moving b down gives a, c, b, d; moving d up then gives a, c, d, b.
    zu_field_movenamedkeydown(f, "B");
    zu_field_movenamedkeyup(f, "d");
    EXPECT_EQ(names(f), (std::vector<std::string>{"a", "c", "d", "b"}));
    zu_field_movenamedkeytopos(f, "b", 1);
    EXPECT_EQ(names(f), (std::vector<std::string>{"a", "b", "c", "d"}));

    EXPECT_EQ(zu_field_insertindexedkey(f, 2, "mid", "", ""), 2);
    // Five keys are present, so 5 is the last position that can be inserted at, and it appends.
    // Position 6 would leave a gap and is refused with -1.
    EXPECT_EQ(zu_field_insertindexedkey(f, 6, "far", "", ""), -1);
    EXPECT_EQ(zu_field_insertindexedkey(f, 5, "end", "", ""), 5);
    EXPECT_EQ(names(f), (std::vector<std::string>{"a", "b", "mid", "c", "d", "end"}));
    zu_field_deletekey(f, 0);
    zu_field_deletekey(f, 9);
    EXPECT_EQ(names(f), (std::vector<std::string>{"b", "mid", "c", "d", "end"}));
    EXPECT_EQ(zu_field_getkeyindex(f, "END"), 4);
    EXPECT_EQ(zu_field_getkeyindex(f, "gone"), -1);
    while (zu_field_getnbkey(f) > 0) zu_field_deletekey(f, 0);
    // The row array is gone once the last key is deleted, so code that reads key directly must
    // check the count first.
    EXPECT_EQ(f->key, nullptr);
}

// Two keys may have the same name, and a call by name reaches the one with the lower index. The
// value 9 is stored freely at first and becomes 5 when the control with the limits 0 and 5
// arrives. Once the first key is renamed, the name leads to the second.
TEST_F(FieldTest, NamedOperationsTakeTheFirstKeyOfThatName)
{
    zu_field_insertkey(f, "Speed", "1", "");
    zu_field_insertkey(f, "SPEED", "2", "");
    zu_field_setnamedkeyvalue(f, "speed", "9");
    zu_field_setnamedkeyid(f, "speed", 77);
    zu_field_setnamedkeycontrol(f, "speed", "int1limit,0,5");
    zu_field_setnamedkeycolor(f, "speed", 1, 2, 3, 4);
    EXPECT_STREQ(zu_field_getindexedkeyvalue(f, 0), "5");
    EXPECT_STREQ(zu_field_getindexedkeyvalue(f, 1), "2");
    EXPECT_EQ(zu_field_getindexedkeyid(f, 0), 77);
    EXPECT_EQ(zu_field_getnamedkeyid(f, "SPEED"), 77);
    EXPECT_STREQ(zu_field_getnamedkeycontrol(f, "SpEeD"), "int1limit,0,5");
    // The four parts are packed from the top byte down in the order alpha, red, green, blue.
    EXPECT_EQ(f->key[0].color, 0x01020304u);
    EXPECT_EQ(f->key[1].color, 0u);
    zu_field_setnamedkeyname(f, "speed", "first");
    EXPECT_EQ(names(f), (std::vector<std::string>{"first", "SPEED"}));
    EXPECT_EQ(zu_field_getnamedkeyvalue(f, "missing"), nullptr);
    zu_field_setnamedkeyvalue(f, "missing", "1");  // nothing
    EXPECT_EQ(zu_field_getnbkey(f), 2);
}

TEST_F(FieldTest, ColoursAndIds)
{
    zu_field_insertkey(f, "c", "", "");
    // Each part is clamped to 0..255 before packing: 300 becomes FF, -1 becomes 00, 128 is 80 and
    // 7 is 07.
    zu_field_setindexedkeycolor(f, 0, 300, -1, 128, 7);
    EXPECT_EQ(f->key[0].color, 0xFF008007u);
    int32_t a = -1, r = -1, g = -1, b = -1;
    zu_field_getnamedkeycolor(f, "c", &a, &r, &g, &b);
    EXPECT_EQ(std::vector<int32_t>({a, r, g, b}), std::vector<int32_t>({255, 0, 128, 7}));
    // The variables still hold the colour read before, so four zeros prove that a bad index writes
    // the outputs and doesn't leave them alone.
    zu_field_getindexedkeycolor(f, 3, &a, &r, &g, &b);
    EXPECT_EQ(std::vector<int32_t>({a, r, g, b}), std::vector<int32_t>({0, 0, 0, 0}));
    zu_field_setindexedkeyid(f, 0, -12);
    EXPECT_EQ(zu_field_getindexedkeyid(f, 0), -12);
}

// Calls on a null field or a missing key must be harmless: lookups answer null, 0 or -1, and
// changes do nothing. The last check makes sure that the rename of a key that isn't there did not
// create one.
TEST_F(FieldTest, NullFieldAndBadIndex)
{
    EXPECT_EQ(zu_field_insertkey(nullptr, "a", "b", "c"), -1);
    EXPECT_EQ(zu_field_getnbkey(nullptr), 0);
    EXPECT_EQ(zu_field_getindexedkeyname(nullptr, 0), nullptr);
    EXPECT_EQ(zu_field_getindexedkeyvalue(f, 0), nullptr);
    EXPECT_EQ(zu_field_getindexedkeyint(f, -1, -1), 0);
    EXPECT_EQ(zu_field_getkeyindex(nullptr, "a"), -1);
    EXPECT_EQ(zu_field_getname(nullptr), nullptr);
    EXPECT_EQ(zu_field_copy(nullptr), nullptr);
    EXPECT_EQ(zu_field_exporttotexteditor(nullptr), nullptr);
    zu_field_setindexedkeyvalue(nullptr, 0, "x");
    zu_field_renamekey(f, 0, "a", "b", "c");
    zu_field_free(nullptr);
    zu_field_deleteall(nullptr);
    EXPECT_EQ(zu_field_getnbkey(f), 0);
}

// ---- ownership ----

int g_released = 0;
void* g_releasedOwner = nullptr;
// The release callback gets only the owner pointer, so it reports through globals. A test has to
// reset g_released before it counts.
void countRelease(void* owner)
{
    ++g_released;
    g_releasedOwner = owner;
}

// The count holds the references beyond the first holder, so a new field has 0. After addref it is
// 1; the first free lowers it to 0 and the field lives on; the second free destroys it and calls
// the owner's callback. Nothing may read g after that.
TEST_F(FieldTest, ReleaseCountsReferencesAndTellsTheOwnerOnce)
{
    g_released = 0;
    int owner = 0;
    zu_tfield* g = zu_field_new();
    zu_field_setparentclass(g, &owner, countRelease);
    EXPECT_EQ(zu_field_getparentclass(g), &owner);
    zu_field_addref(g);
    EXPECT_EQ(zu_field_getref(g), 1);
    zu_field_free(g);
    EXPECT_EQ(g_released, 0);
    EXPECT_EQ(zu_field_getref(g), 0);
    zu_field_free(g);
    EXPECT_EQ(g_released, 1);
    EXPECT_EQ(g_releasedOwner, &owner);
}

TEST_F(FieldTest, NestedFieldsAreOwnedByTheirKeys)
{
    zu_tfield* inner = zu_field_new();
    zu_field_insertkey(inner, "x", "1", "");
    // The key will take over one holder of inner and this test keeps the other, which is why inner
    // outlives the deletion of its key.
    zu_field_addref(inner);  // a second holder
    zu_field_insertkey(f, "sub", "", "");
    zu_field_setnamedkeyfield(f, "sub", inner);
    EXPECT_EQ(zu_field_getindexedkeyfield(f, 0), inner);
    zu_field_deletekey(f, 0);
    EXPECT_EQ(zu_field_getref(inner), 0);  // alive, one reference less
    EXPECT_STREQ(zu_field_getnamedkeyvalue(inner, "x"), "1");

    // deleteall releases nested fields, the document and the graph but keeps
    // the name, the owner and the reference count
    zu_field_insertkey(f, "sub", "", "");
    // This hands the test's remaining hold to the key, so deleteall below destroys inner, and it
    // must not be used afterwards.
    zu_field_setindexedkeyfield(f, 0, inner);
    zu_field_settexteditor(f, zu_winbox_texteditornew());
    zu_field_setgrapheditor(f, zu_grapheditor_new());
    zu_field_setname(f, "kept");
    // Raises the count to 1, so that the check after deleteall can tell a kept count from one
    // reset to 0.
    zu_field_addref(f);
    zu_field_deleteall(f);
    EXPECT_EQ(zu_field_getnbkey(f), 0);
    EXPECT_EQ(zu_field_gettexteditor(f), nullptr);
    EXPECT_EQ(zu_field_getgrapheditor(f), nullptr);
    EXPECT_STREQ(zu_field_getname(f), "kept");
    EXPECT_EQ(zu_field_getref(f), 1);
    zu_field_free(f);  // back to one holder; TearDown releases it
}

// Creating a handle on a field makes the handle its owner. Freeing through the handle therefore
// ends both: the field is released and its callback deletes the handle, so neither g nor h may be
// used or freed again. The handle must come from new for that deletion to be valid.
TEST_F(FieldTest, HandleDiesWithItsField)
{
    zu_tfield* g = zu_field_new();
    zu_field_insertkey(g, "n", "0x7", "");
    zu_field* h = new zu_field(g);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(zu_field_getparentclass(g), h);
    EXPECT_EQ(h->getnamedkeyint("n", -1), 7);
    h->setnamedkeyint("n", 12);
    EXPECT_STREQ(h->getnamedkeyvalue("n"), "12");
    EXPECT_FLOAT_EQ(h->getnamedkeyfloat("n", 0), 12.0f);
    h->free();  // frees the field and, through its callback, the handle
    zu_field::deleteclass(nullptr);
}

// Fills a field with a nested field, a document and a graph, then checks that the copy has equal
// keys but its own objects. Name, owner and reference count are not carried over: the copy starts
// unnamed, unowned and with a single holder, the caller, who has to free it.
TEST_F(FieldTest, CopyIsDeepAndUnnamed)
{
    zu_field_setname(f, "source");
    zu_field_insertkey(f, "a", "1", "int1");
    zu_field_insertkey(f, "b", "x", "string");
    zu_field_setindexedkeyid(f, 1, 5);
    zu_field_setindexedkeycolor(f, 1, 1, 2, 3, 4);
    zu_tfield* inner = zu_field_new();
    zu_field_insertkey(inner, "deep", "yes", "");
    zu_field_setindexedkeyfield(f, 1, inner);
    zu_ttexteditor* doc = zu_winbox_texteditornew();
    zu_winbox_texteditorinsertline(doc, "line", 3, -1, 0);
    zu_field_settexteditor(f, doc);
    zu_field_setgrapheditor(f, zu_grapheditor_new());

    zu_tfield* c = zu_field_copy(f);
    EXPECT_STREQ(zu_field_getname(c), "");
    EXPECT_EQ(zu_field_getref(c), 0);
    EXPECT_EQ(zu_field_getparentclass(c), nullptr);
    ASSERT_EQ(zu_field_getnbkey(c), 2);
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_STREQ(c->key[i].name, f->key[i].name);
        EXPECT_STREQ(c->key[i].value, f->key[i].value);
        EXPECT_STREQ(c->key[i].control, f->key[i].control);
        EXPECT_EQ(c->key[i].id, f->key[i].id);
        EXPECT_EQ(c->key[i].color, f->key[i].color);
    }
    zu_tfield* copiedInner = zu_field_getindexedkeyfield(c, 1);
    ASSERT_NE(copiedInner, nullptr);
    EXPECT_NE(copiedInner, inner);
    EXPECT_STREQ(zu_field_getnamedkeyvalue(copiedInner, "deep"), "yes");
    ASSERT_NE(zu_field_gettexteditor(c), nullptr);
    EXPECT_NE(zu_field_gettexteditor(c), doc);
    EXPECT_EQ(zu_winbox_texteditorgetnbline(zu_field_gettexteditor(c)), 1);
    EXPECT_NE(zu_field_getgrapheditor(c), nullptr);
    EXPECT_NE(zu_field_getgrapheditor(c), zu_field_getgrapheditor(f));
    zu_field_free(c);
    // Reading inner after the copy was freed shows that the copy shared nothing with its source.
    EXPECT_STREQ(zu_field_getnamedkeyvalue(inner, "deep"), "yes");
}

// ---- text form ----

std::vector<std::string> lines(zu_ttexteditor* doc)
{
    // The returned pointer is copied into a string at once, so the result doesn't depend on the
    // document staying unchanged. Outputs that aren't wanted are passed as null.
    std::vector<std::string> v;
    for (int32_t i = 0; i < zu_winbox_texteditorgetnbline(doc); ++i) {
        char* t = nullptr;
        zu_winbox_texteditorgetline(doc, &t, nullptr, nullptr, i);
        v.push_back(t);
    }
    return v;
}

// A copy the heap cannot hold whole (its record, its rows or a nested
// field's copy refused, at each allocation in turn) is none: null, and the
// parts made are given back; once the heap holds it, a whole copy.
TEST_F(FieldTest, ACopyTheHeapCannotHoldIsNone)
{
    // This local f hides the fixture's field, which stays empty here, so it needs its own free at
    // the end.
    zu_tfield* f = zu_field_new();
    zu_field_insertkey(f, "outer", "1", "int1");
    zu_field_insertkey(f, "holder", "2", "");
    zu_tfield* nested = zu_field_new();
    zu_field_insertkey(nested, "inner", "3", "");
    zu_field_setindexedkeyfield(f, 1, nested);
    int32_t refused = 0;
    // Each round lets one more allocation succeed than the last, so every allocation the copy
    // makes is the one refused in some round. The loop ends at the first whole copy.
    for (int32_t served = 0;; ++served) {
        SCOPED_TRACE("allocations served: " + std::to_string(served));
        // Stops the test if a copy still fails after 100 allocations, as the loop has no other
        // bound.
        ASSERT_LT(served, 100);
        zu_mem_refuseafter_for_test(served);
        zu_tfield* copy = zu_field_copy(f);
        // Refusal is lifted before anything else runs, so that it affects the copy alone.
        zu_mem_refuseafter_for_test(-1);
        if (copy == nullptr) {
            ++refused;
            continue;
        }
        ASSERT_EQ(zu_field_getnbkey(copy), 2);
        ASSERT_NE(zu_field_getindexedkeyfield(copy, 1), nullptr);
        EXPECT_NE(zu_field_getindexedkeyfield(copy, 1), nested);
        EXPECT_STREQ(zu_field_getindexedkeyname(zu_field_getindexedkeyfield(copy, 1), 0), "inner");
        zu_field_free(copy);
        break;
    }
    // Guards against a loop that succeeds too early and so has tested no failure.
    EXPECT_GE(refused, 3);  // the record, the rows, the nested field
    zu_field_free(f);
}

// An import replaces everything: the old key, the attached document and the graph are gone
// afterwards. Blanks around unquoted parts and a trailing comment are dropped, and the control is
// applied on the way in, so 0x10 under int1 arrives as "16". The source document is only read and
// stays the caller's to free.
TEST_F(FieldTest, ImportSkipsEmptyAndCommentLines)
{
    zu_ttexteditor* doc = zu_winbox_texteditornew();
    for (const char* t : {"speed(\"3\",\"int1\")", "", "; only a comment", "   ", "mode( fast , string ) // c",
                          "raw(0x10, int1)"})
        zu_winbox_texteditorinsertline(doc, t, -1, -1, zu_winbox_texteditorgetnbline(doc));
    zu_field_insertkey(f, "old", "", "");
    zu_field_settexteditor(f, zu_winbox_texteditornew());
    zu_field_setgrapheditor(f, zu_grapheditor_new());
    zu_field_importfromtexteditor(f, doc);
    EXPECT_EQ(names(f), (std::vector<std::string>{"speed", "mode", "raw"}));
    EXPECT_STREQ(zu_field_getindexedkeyvalue(f, 0), "3");
    EXPECT_STREQ(zu_field_getindexedkeycontrol(f, 0), "int1");
    EXPECT_STREQ(zu_field_getindexedkeyvalue(f, 1), "fast");
    EXPECT_STREQ(zu_field_getindexedkeycontrol(f, 1), "string");
    EXPECT_STREQ(zu_field_getindexedkeyvalue(f, 2), "16");
    EXPECT_EQ(zu_field_gettexteditor(f), nullptr);
    EXPECT_EQ(zu_field_getgrapheditor(f), nullptr);
    zu_field_importfromtexteditor(f, nullptr);  // nothing
    EXPECT_EQ(zu_field_getnbkey(f), 3);
    zu_winbox_texteditorfree(doc);
}

// Sends texts that clash with the syntax (quotes, commas, comment marks, brackets, outer blanks,
// bytes above 127) through the text form and expects them back unchanged. Quoting each part and
// doubling the quotes inside it is what keeps them apart.
TEST_F(FieldTest, ExportThenImportRestoresNamesValuesAndControls)
{
    // This is the longest value a key can hold, and each character is doubled on export. The line
    // needs 254 characters for the value alone, so the text form must not be cut to the size of a
    // value.
    const std::string quotes(127, '"');
    const char* values[] = {"say \"hi\"",    "a,b, c",     "x ; y // z /* w # v", "(p)",
                            "it's",          "",           "\xc3\xa9\xe4\xb8\xad",  "  spaced  ",
                            "\"", quotes.c_str()};
    for (size_t i = 0; i < std::size(values); ++i)
        zu_field_insertkey(f, ("k" + std::to_string(i)).c_str(), values[i], i == 1 ? "string" : "");
    // The control contains doubled quotes of its own, which the export has to double once more.
    // The value "b" is the list's last entry, so the control leaves it alone.
    zu_field_insertkey(f, "ctl", "b", "list,a,\"b\"\"c\",b");
    zu_field_setindexedkeyid(f, 0, 9);

    zu_ttexteditor* doc = zu_field_exporttotexteditor(f);
    // The two inner quotes become four, and the outer pair encloses the part; the missing control
    // is written as an empty quoted part.
    EXPECT_EQ(lines(doc)[0], "k0(\"say \"\"hi\"\"\",\"\")");
    EXPECT_EQ(lines(doc)[1], "k1(\"a,b, c\",\"string\")");
    zu_tfield* back = zu_field_new();
    zu_field_importfromtexteditor(back, doc);
    ASSERT_EQ(zu_field_getnbkey(back), zu_field_getnbkey(f));
    for (int32_t i = 0; i < zu_field_getnbkey(f); ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(back->key[i].name, f->key[i].name);
        EXPECT_STREQ(back->key[i].value, f->key[i].value);
        EXPECT_STREQ(back->key[i].control, f->key[i].control);
    }
    EXPECT_EQ(zu_field_getindexedkeyid(back, 0), 0);  // ids are not part of the text form
    zu_field_free(back);
    zu_winbox_texteditorfree(doc);
}

// ---- system field ----

TEST_F(FieldTest, SystemPackMethod)
{
    // The pack method is read from a key of the system field, so it is 0 while the field or the
    // key is missing. Setting it changes an existing key only and doesn't create one.
    EXPECT_EQ(zu_sys_getpack(), 0);
    zu_sys_setpack(3);  // no system field: nothing
    zu_sys_setfield(f);
    EXPECT_EQ(zu_sys_getfield(), f);
    EXPECT_EQ(zu_sys_getpack(), 0);
    zu_sys_setpack(3);  // no key: nothing
    EXPECT_EQ(zu_field_getnbkey(f), 0);
    zu_field_insertkey(f, "kestrune_pack", "3", "");
    EXPECT_EQ(zu_sys_getpack(), 3);
    zu_field_setnamedkeyvalue(f, "kestrune_pack", "0x4");
    EXPECT_EQ(zu_sys_getpack(), 4);
    zu_field_setnamedkeycontrol(f, "kestrune_pack", "int1limit,0,4");
    // The setter goes through the key's control like other stores, so 5 is cut to the limit 4.
    zu_sys_setpack(5);
    EXPECT_STREQ(zu_field_getnamedkeyvalue(f, "kestrune_pack"), "4");
    zu_field_deletekey(f, 0);
    EXPECT_EQ(zu_sys_getpack(), 0);
    // The system field must be let go before TearDown frees f, or the system module would keep a
    // pointer to a released field.
    zu_sys_resetfield();
    EXPECT_EQ(zu_sys_getfield(), nullptr);
}

}  // namespace
