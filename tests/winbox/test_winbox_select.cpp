// The shared selection list with its two selectors, tree lists with the tree
// selector (through the source editor's stand-in) and the function tree of a
// script source.
#include <cstring>
#include <string>

#include "host/host_debug.h"
#include "winbox_dialogtest.h"
#include "zu_baseedimports.h"
#include "zu_plugin.h"
#include "zu_wbtexteditor.h"

namespace {

// The selector at (-8, 20) spans the 640 pixels; its rows start at screen
// (3, 57). The list selector at (20, 20) has its rows from (31, 45).
constexpr int32_t SX = -8, SY = 20, LX = 20, LY = 20;

class Select : public DialogTest {
protected:
    static int32_t selectrow(int32_t r) { return 57 + 12 * r + 5; }
    static int32_t listrow(int32_t r) { return 45 + 12 * r + 5; }
    static void fill(std::initializer_list<const char*> texts)
    {
        int32_t id = 100;
        for (const char* t : texts) zu_winbox_addselect(id++, t, 0x001F);
    }
};

TEST_F(Select, SortedSelectorReturnsTheClickedEntry)
{
    // b, A, d sorted show A, b, d; A was added second.
    fill({"b", "A", "d"});
    EXPECT_EQ(zu_winbox_getnbselect(), 3);
    InputScript s;
    s.click(23, selectrow(0));
    int32_t id = -5;
    char text[512] = "typed before";
    EXPECT_EQ(run(s, [&] { return zu_winbox_select("Pick one", &id, text, SX, SY, ZU_WINBOX_SELECTSORTED); }), 1);
    EXPECT_EQ(id, 101);
    EXPECT_STREQ(text, "A");
    EXPECT_EQ(zu_winbox_getnbselect(), 0);

    // Texts equal but for case: the later one comes first.
    fill({"same", "SAME"});
    InputScript s2;
    s2.click(23, selectrow(0));
    EXPECT_EQ(run(s2, [&] { return zu_winbox_select("", &id, nullptr, SX, SY, ZU_WINBOX_SELECTSORTED); }), 1);
    // Unsorted, the rows keep the order of addition.
    fill({"b", "A", "d"});
    InputScript s3;
    s3.click(23, selectrow(2));
    EXPECT_EQ(run(s3, [&] { return zu_winbox_select("", &id, nullptr, SX, SY, 0); }), 2);
    EXPECT_EQ(id, 102);
}

TEST_F(Select, SelectButtonMiddleClickAndClose)
{
    // Typed text and the Select button: -1, id 0 and the field's text.
    fill({"alpha", "beta"});
    InputScript s;
    s.click(4 + 20, 428).type("xy").key(13);
    s.click(578, 428);
    int32_t id = 7;
    char text[512] = "start";
    EXPECT_EQ(run(s, [&] { return zu_winbox_select("", &id, text, SX, SY, 0); }), -1);
    EXPECT_EQ(id, 0);
    EXPECT_STREQ(text, "startxy");
    EXPECT_EQ(zu_winbox_getnbselect(), 0);

    // A middle click copies the row's text into the field.
    fill({"alpha", "beta"});
    InputScript s2;
    s2.other(23, selectrow(1), true).click(578, 428);
    EXPECT_EQ(run(s2, [&] { return zu_winbox_select("", &id, text, SX, SY, 0); }), -1);
    EXPECT_STREQ(text, "beta");

    // Closing the window: -1 and an empty text.
    fill({"alpha"});
    InputScript s3;
    s3.click(637, SY + 5);
    EXPECT_EQ(run(s3, [&] { return zu_winbox_select("", &id, text, SX, SY, 0); }), -1);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(zu_winbox_getnbselect(), 0);
}

TEST_F(Select, ListSelectorReturnsTheClickedEntry)
{
    const std::vector<uint8_t> before = snapshot();
    fill({"one", "two", "three"});
    InputScript s;
    s.click(40, listrow(2));
    int32_t id = 0;
    char text[512] = "";
    EXPECT_EQ(run(s, [&] { return zu_winbox_listselect(&id, text, LX, LY, 0); }), 2);
    EXPECT_EQ(id, 102);
    EXPECT_STREQ(text, "three");
    EXPECT_TRUE(snapshot() == before);
    fill({"one"});
    InputScript s2;
    s2.click(LX + 2 * 177 + 2 + 2 * kBorder - 3, LY + 5);
    EXPECT_EQ(run(s2, [&] { return zu_winbox_listselect(&id, text, LX, LY, 0); }), -1);
    EXPECT_EQ(zu_winbox_getnbselect(), 0);
}

// A list that no input answers ends through the host's watchdog, the loop
// named, instead of polling for ever; so does the selector.
TEST_F(Select, AnUnansweredListEndsThroughTheWatchdog)
{
    const auto printedwatchdog = [](const std::string& loop) {
        for (const std::string& l : host::debugLines())
            if (l.find("host: watchdog: " + loop + ": no input ended it") != std::string::npos) return true;
        return false;
    };
    // No screens kept: the loop runs up to the watchdog's rounds.
    zu_driver_extsetvoid(ZU_OPTION_INPUTHOOK, reinterpret_cast<void*>(&InputScript::hook));
    int32_t id = 0;
    char text[512] = "";
    fill({"one", "two"});
    EXPECT_THROW(zu_winbox_listselect(&id, text, LX, LY, 0), host::HaltError);
    EXPECT_TRUE(printedwatchdog("zu_winbox_listselect"));
    zu_winbox_freeselect();
    fill({"one"});
    EXPECT_THROW(zu_winbox_select("", &id, text, SX, SY, 0), host::HaltError);
    EXPECT_TRUE(printedwatchdog("zu_winbox_select"));
    zu_winbox_freeselect();
}

TEST_F(Select, QueuedAnswersEmptyOrNoToolkit)
{
    InputScript none;
    int32_t id = 0;
    char text[512] = "";
    // An index of the list chooses that entry; anything else is the typed text.
    fill({"b", "A"});
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_SELECT, 1, nullptr);
    EXPECT_EQ(run(none, [&] { return zu_winbox_select("", &id, text, -1, -1, 1); }), 1);
    EXPECT_EQ(id, 101);
    EXPECT_STREQ(text, "A");
    EXPECT_EQ(zu_winbox_getnbselect(), 0);
    fill({"b"});
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_SELECT, -1, "free text");
    EXPECT_EQ(run(none, [&] { return zu_winbox_listselect(&id, text, -1, -1, 0); }), -1);
    EXPECT_EQ(id, 0);
    EXPECT_STREQ(text, "free text");
    EXPECT_EQ(zu_winbox_getnbselect(), 0);
    EXPECT_TRUE(frames().empty());
    // An empty list answers -1 and leaves the answer queued.
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_SELECT, 0, nullptr);
    EXPECT_EQ(zu_winbox_select("", &id, text, -1, -1, 0), -1);
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_SELECT), 1);
    // Removal of the toolkit empties the list; the selectors then refuse.
    fill({"x"});
    zu_winbox_uninstall();
    EXPECT_EQ(zu_winbox_getnbselect(), 0);
    fill({"x"});
    EXPECT_EQ(zu_winbox_listselect(&id, text, -1, -1, 0), -1);
    EXPECT_EQ(zu_winbox_createtreeselect(), nullptr);
    EXPECT_EQ(zu_winbox_addtreeselect(nullptr, 1, "x", -1), -1);
    zu_winbox_freeselect();
}

TEST_F(Select, EntryTextsAreBounded)
{
    // A text of 2000 characters is kept as 511; a row shows at most 70 from
    // the scroller's offset, never past the end.
    const std::string huge(2000, 'w');
    zu_winbox_addselect(1, huge.c_str(), 0);
    int32_t id = 0, color = 0;
    char text[512];
    zu_winbox_getselect(0, &id, text, &color);
    EXPECT_EQ(strlen(text), 511u);
    zu_winbox_getselect(1, &id, text, &color);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(color, 0);
    InputScript s;
    s.click(23, selectrow(0));
    EXPECT_EQ(run(s, [&] { return zu_winbox_select("", &id, text, SX, SY, 0); }), 0);
    EXPECT_EQ(strlen(text), 511u);
}

// ---- tree lists ----

class Tree : public Select {
protected:
    zu_twinboxtreeselect* list = nullptr;
    void TearDown() override
    {
        zu_winbox_closetreeselect(list);
        Select::TearDown();
    }
    // The source editor's picks (result, "column line"), answered at once.
    static void pick(int32_t result, int32_t column, int32_t line)
    {
        const std::string at = std::to_string(column) + " " + std::to_string(line);
        zu_winbox_answerqueue(ZU_WINBOX_DIALOG_TEXTEDITOR, result, at.c_str());
    }
    static int32_t editorcalls()
    {
        int32_t n = 0;
        for (int32_t i = 0; i < zu_winbox_answerlognb(); i++) {
            int32_t kind = -1;
            zu_winbox_answerlogget(i, &kind);
            n += kind == ZU_WINBOX_DIALOG_TEXTEDITOR ? 1 : 0;
        }
        return n;
    }
};

TEST_F(Tree, OpensAGroupAndReturnsAChild)
{
    list = zu_winbox_createtreeselect();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(zu_winbox_addtreeselect(list, 10, "group", -1), 10);
    EXPECT_EQ(zu_winbox_addtreeselect(list, 11, "first", 10), 11);
    EXPECT_EQ(zu_winbox_addtreeselect(list, 12, "second", 10), 12);
    EXPECT_EQ(zu_winbox_getnbtreeselect(list), 3);
    pick(1, 0, 0);  // the marker of "group"
    pick(1, 4, 2);  // the text of "second"
    int32_t id = 0;
    char text[512] = "";
    EXPECT_EQ(zu_winbox_treeselect(list, "Names", &id, text, 30, 40), 2);
    EXPECT_EQ(id, 12);
    EXPECT_STREQ(text, "second");
    EXPECT_EQ(editorcalls(), 2);
    int32_t kind = -1;
    EXPECT_STREQ(zu_winbox_answerlogget(0, &kind), "Names");
    EXPECT_EQ(list->entry[0].open, 1);
    // Leaving the editor without a pick answers -1; the group stays open.
    pick(0, 0, 0);
    EXPECT_EQ(zu_winbox_treeselect(list, "Names", &id, text, 30, 40), -1);
    EXPECT_EQ(list->entry[0].open, 1);
}

TEST_F(Tree, ClosingAGroupClosesItsSubGroups)
{
    list = zu_winbox_createtreeselect();
    zu_winbox_addtreeselect(list, 1, "top", -1);
    zu_winbox_addtreeselect(list, 2, "sub", 1);
    zu_winbox_addtreeselect(list, 3, "leaf", 2);
    zu_winbox_addtreeselect(list, 4, "other", -1);
    // Open top, open sub, close top, open top, pick a line past the end, leave.
    for (auto [column, line] : {std::pair{0, 0}, {2, 1}, {0, 0}, {0, 0}, {0, 9}}) pick(1, column, line);
    pick(0, 0, 0);
    EXPECT_EQ(zu_winbox_treeselect(list, "", nullptr, nullptr, -1, -1), -1);
    EXPECT_EQ(editorcalls(), 6);
    EXPECT_EQ(list->entry[0].open, 1);  // top open again
    EXPECT_EQ(list->entry[1].open, 0);  // sub closed with it
}

TEST_F(Tree, AddingUnderParents)
{
    list = zu_winbox_createtreeselect();
    // A parent id that no entry has adds nothing.
    EXPECT_EQ(zu_winbox_addtreeselect(list, 5, "orphan", 99), 5);
    EXPECT_EQ(zu_winbox_getnbtreeselect(list), 0);
    // Every entry holding the parent id gets a child, at the end.
    zu_winbox_addtreeselect(list, 1, "a", -1);
    zu_winbox_addtreeselect(list, 1, "b", -1);
    zu_winbox_addtreeselect(list, 2, "child", 1);
    ASSERT_EQ(zu_winbox_getnbtreeselect(list), 4);
    int32_t id = 0, depth = 0;
    char text[512];
    zu_winbox_gettreeselect(list, 3, &id, text, &depth);
    EXPECT_EQ(id, 2);
    EXPECT_EQ(depth, 1);
    EXPECT_STREQ(text, "child");
    // An id equal to its parent id adds one child per entry holding it
    // before the call (the two children) and ends.
    zu_winbox_addtreeselect(list, 2, "again", 2);
    EXPECT_EQ(zu_winbox_getnbtreeselect(list), 6);
    zu_winbox_gettreeselect(list, 9, &id, text, &depth);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(depth, 0);
    // A queued answer chooses by index without the editor.
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_SELECT, 3, nullptr);
    EXPECT_EQ(zu_winbox_treeselect(list, "", &id, text, -1, -1), 3);
    EXPECT_EQ(id, 2);
    EXPECT_EQ(editorcalls(), 0);
    zu_twinboxtreeselect* empty = zu_winbox_createtreeselect();
    EXPECT_EQ(zu_winbox_treeselect(empty, "", &id, text, -1, -1), -1);
    EXPECT_EQ(zu_winbox_treeselect(nullptr, "", &id, text, -1, -1), -1);
    zu_winbox_closetreeselect(empty);
}

// ---- the function tree ----

std::vector<std::string> entries(zu_twinboxtreeselect* list)
{
    std::vector<std::string> out;
    for (int32_t i = 0; i < zu_winbox_getnbtreeselect(list); i++) {
        int32_t id = 0, depth = 0;
        char text[512];
        zu_winbox_gettreeselect(list, i, &id, text, &depth);
        out.push_back(std::string(size_t(depth) * 2, ' ') + text);
        EXPECT_EQ(id, i);  // ids count in the order of insertion
    }
    return out;
}

int32_t nbbasic() { return 2; }
const char* basic(int32_t i) { return i == 0 ? "main.kos" : "menu.kos"; }

TEST_F(Tree, FunctionTreeOfASource)
{
    zu_ttexteditor* d = zu_winbox_texteditornew();
    for (const char* l : {"const MAXV, 10", "Dim counter, int", "declarefunction a, draw, c, x, e, y",
                          "DEFINE limit, 5", "declarekosfunction alone", "enum colours, red",
                          "declareexternfunction f, open"})
        zu_winbox_texteditorinsertline(d, l, 0, -1, -1);
    const zu_tbaseedimports editor{.getnbbasic = nbbasic, .getindexedbasic = basic};
    zu_baseedimports_set(&editor);
    list = zu_winbox_texteditorcreatetreeselect(d);
    zu_baseedimports_set(nullptr);
    EXPECT_EQ(entries(list), (std::vector<std::string>{"Document const", "  MAXV", "  limit", "  colours",
                                                       "Document variable", "  counter", "Document function",
                                                       "  draw(x,y)", "  open()", "Project basic",
                                                       "  main.kos", "  menu.kos"}));
    zu_winbox_closetreeselect(list);
    // Without a document or a level editor only the project group is there.
    list = zu_winbox_texteditorcreatetreeselect(nullptr);
    EXPECT_EQ(entries(list), (std::vector<std::string>{"Project basic"}));
    zu_winbox_texteditorfree(d);
}

TEST_F(Tree, LongDeclarationsStayBounded)
{
    // A declaration cut at 511 characters by its document: a 490-character
    // name, and the cut leaves no argument field.
    const std::string name(490, 'n');
    const std::string l = "declarefunction x," + name + ",t,A,t,B";
    zu_ttexteditor* d = zu_winbox_texteditornew();
    zu_winbox_texteditorinsertline(d, l.c_str(), 0, -1, -1);
    list = zu_winbox_texteditorcreatetreeselect(d);
    const std::vector<std::string> e = entries(list);
    ASSERT_EQ(e.size(), 5u);
    EXPECT_EQ(e[3], "  " + name + "()");
    zu_winbox_texteditorfree(d);
}

// ---- twins ----

TEST_F(Select, TwinsHandBackIdsThroughTheirArguments)
{
    zu_winbox_ginstall(nullptr);
    auto call = [](const char* name) {
        return zu_plugin_callbackrunintfunction(zu_plugin_callbackgetnamedfunction(name));
    };
    fill({"b", "A"});
    zu_plugin_callbacksetintparameter(0, 1);
    zu_plugin_callbacksetintparameter(1, 0);
    zu_plugin_callbacksetvoidparameter(2, const_cast<char*>("ignored"));
    zu_plugin_callbacksetintparameter(3, 0);
    call("zu_winbox_getselect");
    EXPECT_EQ(zu_plugin_callbackgetintparameter(1), 101);
    EXPECT_EQ(zu_plugin_callbackgetintparameter(3), 0x001F);
    char text[512] = "";
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_SELECT, 0, nullptr);
    zu_plugin_callbacksetintparameter(0, 0);
    zu_plugin_callbacksetvoidparameter(1, text);
    zu_plugin_callbacksetintparameter(2, -1);
    zu_plugin_callbacksetintparameter(3, -1);
    zu_plugin_callbacksetintparameter(4, 0);
    EXPECT_EQ(call("zu_winbox_listselect"), 0);
    EXPECT_EQ(zu_plugin_callbackgetintparameter(0), 100);
    EXPECT_STREQ(text, "b");
    // A null tree list is refused with 0.
    zu_plugin_callbacksetvoidparameter(0, nullptr);
    EXPECT_EQ(call("zu_winbox_getnbtreeselect"), 0);
}

// ---- golden frames ----

TEST_F(Select, GoldenFrames)
{
    struct C {
        const char* name;
        uint64_t hash;
    } cases[] = {{"select", 0x1689bb4ac05728f6ull}, {"listselect", 0xe7567621730ce53full}};
    for (const C& c : cases) {
        SCOPED_TRACE(c.name);
        zu_test_fillscreen(0x3186);
        const bool full = std::string(c.name) == "select";
        zu_winbox_addselect(1, "zebra", 0x0000);
        zu_winbox_addselect(2, "Apple", 0xF800);
        zu_winbox_addselect(3, "mango", 0x001F);
        InputScript s;
        // The pointer rests on the second row (highlighted), then clicks it.
        if (full) s.at(23, selectrow(1), 2).click(23, selectrow(1));
        else s.at(40, listrow(1), 2).click(40, listrow(1));
        frames().clear();
        run(s, [&] {
            return full ? zu_winbox_select("Pick a fruit", nullptr, nullptr, SX, SY, ZU_WINBOX_SELECTSORTED)
                        : zu_winbox_listselect(nullptr, nullptr, LX, LY, ZU_WINBOX_SELECTSORTED);
        });
        ASSERT_GE(frames().size(), 2u);
        golden(frames()[1], (std::string("dialog_") + c.name).c_str(), c.hash);
    }
}

}  // namespace
