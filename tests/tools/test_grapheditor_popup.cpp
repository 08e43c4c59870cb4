// The node-graph editor's pop-up menu item by item, each chosen by a right
// press and a click on its row, on one graph of three nodes, three links, a
// reference type, two bitmaps and two events; appends that the allocator
// refuses; and the five property dialogs as golden frames
// (golden/winbox_graphdialog_<name>.png of the build folder).
#include <functional>
#include <string>
#include <vector>

#include "../winbox/winbox_golden.h"
#include "graph_sample.h"
#include "grapheditor_rig.h"
#include "zu_field.h"
#include "zu_grapheditor.h"
#include "zu_mem.h"
#include "zu_screen.h"

namespace grapheditorpopuptest {

using grapheditorrig::GraphEditorTest;
using grapheditorrig::P;
using grapheditorrig::Script;

// The pop-up's rows (separators included).
enum PopupRow : int32_t {
    kCreateNode,
    kDeleteNode,
    kSelectDelete,
    kMove,
    kSelectMove,
    kCopy,
    kSelectCopy,
    kCopyRef,
    kProperty,
    kLink = 10,
    kUnlink,
    kLinkProperty,
    kCreateEvent = 14,
    kDeleteEvent,
    kEditEvent,
    kMoveEvent,
    kSelMoveEvent,
    kCopyEvent,
    kEventProperty,
};

// Nodes "a" (104, 40), "b" (304, 40), "c" (104, 200), on screen 12 lower;
// links a -> b "l1", a -> c "l2", c -> a "back"; the reference type "r"
// (bitmap 1); bitmaps "p0", "p1"; events "ev" (400, 200) and "ew"
// (440, 200), 20 x 20. Every element has a field of its own.
zu_tgrapheditor* popupgraph()
{
    zu_tgrapheditor* g = zu_grapheditor_new();
    zu_grapheditor_setname(g, "sample");
    zu_grapheditor_insertbitmap(g, graphsample::picture("p0", 1));
    zu_grapheditor_insertbitmap(g, graphsample::picture("p1", 2));
    const struct {
        const char* name;
        int32_t x, y;
    } nodes[] = {{"a", 104, 40}, {"b", 304, 40}, {"c", 104, 200}};
    for (const auto& n : nodes) {
        zu_grapheditor_insertnode(g);
        zu_tgrapheditornode* node = zu_grapheditor_getindexednode(g, zu_grapheditor_getnbnode(g) - 1);
        zu_grapheditor_nodesetname(node, n.name);
        zu_grapheditor_nodesetpos(node, n.x, n.y);
        graphsample::putfield(&node->field, graphsample::field({{"k", n.name}}));
    }
    zu_tgrapheditornode* a = zu_grapheditor_getindexednode(g, 0);
    zu_grapheditor_nodesettype(a, "t");
    zu_grapheditor_nodesetcolor(a, 255, 1, 2, 3);
    zu_grapheditor_nodesetbitmap(g, a, 0);
    const struct {
        int32_t from, to;
        const char* name;
    } links[] = {{0, 1, "l1"}, {0, 2, "l2"}, {2, 0, "back"}};
    for (const auto& l : links) {
        zu_tgrapheditornode* from = zu_grapheditor_getindexednode(g, l.from);
        zu_grapheditor_nodeinsertlink(g, from, l.to);
        zu_tgrapheditorlink* link = zu_grapheditor_nodegetindexedlink(from, zu_grapheditor_nodegetnblink(from) - 1);
        zu_grapheditor_linksetname(link, l.name);
        graphsample::putfield(&link->field, graphsample::field({{"lk", l.name}}));
    }
    zu_grapheditor_insertref(g);
    zu_tgrapheditorref* r = &g->refs[0];
    zu_grapheditor_refsettype(r, "r");
    zu_grapheditor_refsetcolor(r, 255, 10, 20, 30);
    zu_grapheditor_refsetbitmap(g, r, 1);
    graphsample::putfield(&r->field, graphsample::field({{"rk", "rv"}}));
    const struct {
        const char* name;
        int32_t x;
    } events[] = {{"ev", 400}, {"ew", 440}};
    for (const auto& e : events) {
        zu_grapheditor_insertevent(g);
        zu_tgrapheditorevent* event = zu_grapheditor_getindexedevent(g, zu_grapheditor_getnbevent(g) - 1);
        zu_grapheditor_eventsetname(event, e.name);
        zu_grapheditor_eventsetpos(event, e.x, 200);
        zu_grapheditor_eventsetsize(event, 20, 20);
        graphsample::putfield(&event->field, graphsample::field({{"ek", e.name}}));
    }
    return g;
}

zu_tgrapheditornode* gnode(zu_tgrapheditor* g, int32_t i) { return zu_grapheditor_getindexednode(g, i); }
zu_tgrapheditorlink* glink(zu_tgrapheditor* g, int32_t n, int32_t l)
{
    return zu_grapheditor_nodegetindexedlink(gnode(g, n), l);
}
zu_tgrapheditorevent* gevent(zu_tgrapheditor* g, int32_t i) { return zu_grapheditor_getindexedevent(g, i); }

std::vector<std::string> nodenames(zu_tgrapheditor* g)
{
    std::vector<std::string> out;
    for (int32_t i = 0; i < zu_grapheditor_getnbnode(g); i++) out.emplace_back(zu_grapheditor_nodegetname(gnode(g, i)));
    return out;
}
// A node's links as "name>target".
std::vector<std::string> glinks(zu_tgrapheditor* g, int32_t n)
{
    std::vector<std::string> out;
    for (int32_t l = 0; l < zu_grapheditor_nodegetnblink(gnode(g, n)); l++)
        out.push_back(std::string(glink(g, n, l)->name) + ">" + std::to_string(glink(g, n, l)->target));
    return out;
}
P nodepos(zu_tgrapheditor* g, int32_t i) { return {gnode(g, i)->posx, gnode(g, i)->posy}; }
P eventpos(zu_tgrapheditor* g, int32_t i) { return {gevent(g, i)->posx, gevent(g, i)->posy}; }
P eventsize(zu_tgrapheditor* g, int32_t i) { return {gevent(g, i)->sizex, gevent(g, i)->sizey}; }
std::vector<int32_t> rgba(const int32_t* c) { return {c[0], c[1], c[2], c[3]}; }

using Strings = std::vector<std::string>;

// Each item that the other tests do not drive, chosen from the pop-up at P;
// its effect on the graph, and the graph otherwise as it was.
TEST_F(GraphEditorTest, EveryPopupItemDoesItsWork)
{
    struct Case {
        const char* name;
        std::function<void(Script&)> script;  // the pop-up and what follows
        std::function<void(zu_tgrapheditor*)> check;
    };
    const Case cases[] = {
        {"Delete node: links to it go, higher targets come down",
         [](Script& s) { popup(s, 310, 60, kDeleteNode); },
         [](zu_tgrapheditor* g) {
             EXPECT_EQ(nodenames(g), Strings({"a", "c"}));
             EXPECT_EQ(glinks(g, 0), Strings({"l2>1"}));
             EXPECT_EQ(glinks(g, 1), Strings({"back>0"}));
         }},
        {"Select & delet: the held nodes from the last to the first",
         [](Script& s) {
             popup(s, 100, 50, kSelectDelete);
             s.click(440, 100);  // holds a and b, not c
         },
         [](zu_tgrapheditor* g) {
             EXPECT_EQ(nodenames(g), Strings({"c"}));
             EXPECT_EQ(glinks(g, 0), Strings());
         }},
        {"Move: the node under P follows, then snaps",
         [](Script& s) {
             popup(s, 110, 60, kMove);
             s.move(13, 21);
             s.click(200, 200);
         },
         [](zu_tgrapheditor* g) {
             EXPECT_EQ(nodepos(g, 0), P(120, 64));
             EXPECT_EQ(nodepos(g, 1), P(304, 40));
             EXPECT_EQ(nodepos(g, 2), P(104, 200));
             EXPECT_EQ(glinks(g, 0), Strings({"l1>1", "l2>2"}));
         }},
        {"Copy: a copy without links follows, snaps and has its dialog",
         [](Script& s) {
             popup(s, 110, 60, kCopy);
             s.move(16, 100);
             s.click(300, 300);
             closedialog(s, 300, 38);
         },
         [](zu_tgrapheditor* g) {
             ASSERT_EQ(nodenames(g), Strings({"a", "b", "c", "a"}));
             zu_tgrapheditornode* c = gnode(g, 3);
             EXPECT_EQ(nodepos(g, 3), P(120, 144));
             EXPECT_STREQ(c->type, "t");
             EXPECT_EQ(rgba(c->color), rgba(gnode(g, 0)->color));
             EXPECT_EQ(c->bitmap, 0);
             EXPECT_EQ(graphsample::keys(c->field), "k=a;");
             EXPECT_NE(c->field, gnode(g, 0)->field);
             EXPECT_EQ(glinks(g, 3), Strings());
             EXPECT_EQ(nodepos(g, 0), P(104, 40));
             EXPECT_EQ(glinks(g, 0), Strings({"l1>1", "l2>2"}));
         }},
        {"Select & copy: copies of the held nodes, the last first, follow and snap",
         [](Script& s) {
             popup(s, 100, 50, kSelectCopy);
             s.click(440, 100);
             s.move(8, 200);
             s.click(300, 300);
         },
         [](zu_tgrapheditor* g) {
             ASSERT_EQ(nodenames(g), Strings({"a", "b", "c", "b", "a"}));
             EXPECT_EQ(nodepos(g, 3), P(312, 240));
             EXPECT_EQ(nodepos(g, 4), P(112, 240));
             EXPECT_EQ(nodepos(g, 0), P(104, 40));
             EXPECT_EQ(nodepos(g, 1), P(304, 40));
             EXPECT_EQ(graphsample::keys(gnode(g, 3)->field), "k=b;");
             EXPECT_NE(gnode(g, 4)->field, gnode(g, 0)->field);
             EXPECT_EQ(glinks(g, 4), Strings());
         }},
        {"Copy ref: the node takes the type's name, colour, bitmap and a copy of its field",
         [](Script& s) {
             answer(ZU_WINBOX_DIALOG_SELECT, 0);
             popup(s, 110, 60, kCopyRef);
         },
         [](zu_tgrapheditor* g) {
             zu_tgrapheditornode* a = gnode(g, 0);
             EXPECT_STREQ(a->type, "r");
             EXPECT_EQ(rgba(a->color), std::vector<int32_t>({255, 10, 20, 30}));
             EXPECT_EQ(a->bitmap, 1);
             EXPECT_EQ(graphsample::keys(a->field), "rk=rv;");
             EXPECT_NE(a->field, g->refs[0].field);
             EXPECT_EQ(graphsample::keys(g->refs[0].field), "rk=rv;");
             EXPECT_STREQ(gnode(g, 1)->type, "");
         }},
        {"Unlink: the chosen link goes",
         [](Script& s) {
             answer(ZU_WINBOX_DIALOG_SELECT, 1);
             popup(s, 110, 60, kUnlink);
         },
         [](zu_tgrapheditor* g) {
             EXPECT_EQ(glinks(g, 0), Strings({"l1>1"}));
             EXPECT_EQ(graphsample::keys(glink(g, 0, 0)->field), "lk=l1;");
             EXPECT_EQ(glinks(g, 2), Strings({"back>0"}));
         }},
        {"Link property: the dialog on the chosen link (its Import)",
         [](Script& s) {
             answer(ZU_WINBOX_DIALOG_SELECT, 1);  // "l2"
             popup(s, 110, 60, kLinkProperty);
             answer(ZU_WINBOX_DIALOG_SELECT, 0);  // Import: "r"
             control(s, 300, 38, 220, 26);
             closedialog(s, 300, 38);
         },
         [](zu_tgrapheditor* g) {
             zu_tgrapheditorlink* l2 = glink(g, 0, 1);
             EXPECT_STREQ(l2->type, "r");
             EXPECT_EQ(rgba(l2->color), std::vector<int32_t>({255, 10, 20, 30}));
             EXPECT_EQ(graphsample::keys(l2->field), "rk=rv;");
             EXPECT_STREQ(glink(g, 0, 0)->type, "");
             EXPECT_EQ(graphsample::keys(glink(g, 0, 0)->field), "lk=l1;");
         }},
        {"Edit event: the corner at the next press, the size to the one after",
         [](Script& s) {
             popup(s, 405, 220, kEditEvent);
             s.click(300, 112);
             s.at(340, 132);
             s.click(340, 132);
         },
         [](zu_tgrapheditor* g) {
             EXPECT_EQ(eventpos(g, 0), P(300, 100));
             EXPECT_EQ(eventsize(g, 0), P(40, 20));
             EXPECT_EQ(eventpos(g, 1), P(440, 200));
         }},
        {"Move event: the event follows, unsnapped",
         [](Script& s) {
             popup(s, 405, 220, kMoveEvent);
             s.move(13, -21);
             s.click(200, 200);
         },
         [](zu_tgrapheditor* g) {
             EXPECT_EQ(eventpos(g, 0), P(413, 179));
             EXPECT_EQ(eventsize(g, 0), P(20, 20));
             EXPECT_EQ(eventpos(g, 1), P(440, 200));
         }},
        {"Sel&move event: the held events follow; one whose right edge is the band's is not held",
         [](Script& s) {
             popup(s, 395, 205, kSelMoveEvent);
             s.click(460, 240);
             s.move(7, 9);
             s.click(200, 200);
         },
         [](zu_tgrapheditor* g) {
             EXPECT_EQ(eventpos(g, 0), P(407, 209));
             EXPECT_EQ(eventpos(g, 1), P(440, 200));
             EXPECT_EQ(nodepos(g, 0), P(104, 40));
         }},
        {"Copy event: a copy with a copy of the field follows and has its dialog",
         [](Script& s) {
             popup(s, 405, 220, kCopyEvent);
             s.move(13, 21);
             s.click(200, 200);
             closedialog(s, 300, 38);
         },
         [](zu_tgrapheditor* g) {
             ASSERT_EQ(zu_grapheditor_getnbevent(g), 3);
             EXPECT_STREQ(gevent(g, 2)->name, "ev");
             EXPECT_EQ(eventpos(g, 2), P(413, 221));
             EXPECT_EQ(eventsize(g, 2), P(20, 20));
             EXPECT_EQ(rgba(gevent(g, 2)->color), rgba(gevent(g, 0)->color));
             EXPECT_EQ(graphsample::keys(gevent(g, 2)->field), "ek=ev;");
             EXPECT_NE(gevent(g, 2)->field, gevent(g, 0)->field);
             EXPECT_EQ(eventpos(g, 0), P(400, 200));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zu_tgrapheditor* g = popupgraph();
        Script s;
        c.script(s);
        exit(s);
        g = launch(s, g);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_SELECT), 0);
        EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_REQUEST), 0);
        c.check(g);
        zu_grapheditor_free(g);
        zu_winbox_answerclear();
    }
}

// The items that act on the node or event under P do nothing without one:
// no selector, dialog or loop opens and the graph stays as it was.
TEST_F(GraphEditorTest, ItemsWithNothingUnderPLeaveTheGraphAsItWas)
{
    const int32_t rows[] = {kDeleteNode, kMove,       kCopy,      kCopyRef,   kProperty, kLink,
                            kUnlink,     kLinkProperty, kDeleteEvent, kEditEvent, kMoveEvent, kCopyEvent,
                            kEventProperty};
    for (int32_t row : rows) {
        SCOPED_TRACE(row);
        zu_tgrapheditor* g = popupgraph();
        zu_tgrapheditor* before = zu_grapheditor_copy(g);
        Script s;
        popup(s, 480, 120, row);
        exit(s);
        g = launch(s, g);
        EXPECT_EQ(zu_winbox_answerlognb(), 1);  // the quit question only
        graphsample::expectequal(before, g);
        zu_grapheditor_free(before);
        zu_grapheditor_free(g);
        zu_winbox_answerclear();
    }
}

// The five property dialogs as the editor opens them over the graph, each
// seen by the snapper while its loop waits for input.
TEST_F(GraphEditorTest, ThePropertyDialogsGoldenFrames)
{
    static const char* const names[] = {"graph", "reference", "node", "link", "event"};
    static uint64_t hashes[5];
    for (uint64_t& h : hashes) h = 0;
    Script::snapper() = [](int32_t id) {
        const auto* b = static_cast<const uint8_t*>(zu_screen_getbuffer());
        hashes[id] = zu_test_golden({b, b + size_t(SW) * SH * 2}, SW, SH, std::string("graphdialog_") + names[id]);
    };
    Script s;
    // A click on an empty spot of each dialog ends its first event step: the
    // swatch shows its colour from the display after it.
    bar(s, 0, 4);  // File/Property
    control(s, 152, 42, 60, 32);
    s.at(0, 0, 2).snap(0);
    control(s, 152, 42, 125, 29);  // Close
    answer(ZU_WINBOX_DIALOG_SELECT, 0);
    bar(s, 1, 4);  // Refernc/Property on "r"
    control(s, 300, 26, 150, 18);
    s.at(0, 0, 2).snap(1);
    closedialog(s, 300, 26);
    popup(s, 110, 60, kProperty);  // node "a"
    control(s, 300, 38, 150, 30);
    s.at(0, 0, 2).snap(2);
    closedialog(s, 300, 38);
    answer(ZU_WINBOX_DIALOG_SELECT, 0);
    popup(s, 110, 60, kLinkProperty);  // link "l1"
    control(s, 300, 38, 150, 30);
    s.at(0, 0, 2).snap(3);
    closedialog(s, 300, 38);
    popup(s, 405, 220, kEventProperty);  // event "ev"
    control(s, 300, 38, 150, 29);
    s.at(0, 0, 2).snap(4);
    closedialog(s, 300, 38);
    exit(s);
    zu_tgrapheditor* g = launch(s, popupgraph());
    Script::snapper() = nullptr;
    zu_grapheditor_free(g);
    const uint64_t golden[5] = {0x624908ad9c0da4c0ull, 0x0b533caa150776b9ull, 0xee8ca304746387a3ull,
                                0xdc4fdc3384413533ull, 0x2a6400d5d744a171ull};
    for (int32_t i = 0; i < 5; i++) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(hashes[i], golden[i]) << zu_test_hex(hashes[i]);
    }
}

// An element that cannot be appended (the allocator refuses) leaves every
// other element as it was: no other node, link, event or reference type is
// overwritten, moved or given a dialog. The snapper refuses every allocation
// from the read before the append (1) to the one after it (2).
TEST_F(GraphEditorTest, ARefusedAppendLeavesTheOtherElementsAsTheyWere)
{
    // The row of the pop-up at (x, y) pressed, the refusal starting with the
    // read that sees the press end, when the item runs.
    const auto pressrow = [](Script& s, int32_t x, int32_t y, int32_t row) {
        s.at(x, y);
        s.right();
        const int32_t cy = y + 10 + row * fh() + fh() / 2;
        s.at(x + 20, cy);
        s.hold(x + 20, cy, 1);
        s.snap(1);
    };
    struct Case {
        const char* name;
        std::function<void(Script&)> script;
    };
    const Case cases[] = {
        {"Create node", [&](Script& s) { pressrow(s, 480, 120, kCreateNode); }},
        {"Copy", [&](Script& s) { pressrow(s, 110, 60, kCopy); }},
        {"Create event", [&](Script& s) { pressrow(s, 480, 120, kCreateEvent); }},
        {"Copy event", [&](Script& s) { pressrow(s, 405, 220, kCopyEvent); }},
        {"Select & copy",
         [](Script& s) {
             popup(s, 100, 50, kSelectCopy);
             s.at(440, 100);
             s.snap(1);  // the band's press ends it and the copies are made
             s.hold(440, 100, 1);
             s.snap(2);
             s.click(300, 300);  // the (no) copies follow until a press
         }},
        {"Link",
         [](Script& s) {
             popup(s, 110, 60, kLink);
             s.at(320, 60);
             s.snap(1);  // the press on "b" ends the rubber line
             s.hold(320, 60, 1);
         }},
    };
    Script::snapper() = [](int32_t id) { zu_mem_refuseafter_for_test(id == 1 ? 0 : -1); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zu_tgrapheditor* g = popupgraph();
        // A link colour other than a new link's.
        zu_grapheditor_linksetcolor(glink(g, 0, 1), 255, 1, 2, 3);
        zu_tgrapheditor* before = zu_grapheditor_copy(g);
        Script s;
        c.script(s);
        s.snap(2);
        exit(s);
        g = launch(s, g);
        zu_mem_refuseafter_for_test(-1);
        graphsample::expectequal(before, g);
        EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_REQUEST), 0);
        zu_grapheditor_free(before);
        zu_grapheditor_free(g);
        zu_winbox_answerclear();
    }
    Script::snapper() = nullptr;
}

// "Refernc"/"Copy" with the allocator refusing from the k-th allocation after
// the item's press on, for every k up to past the copy: the copy is appended
// whole or not at all, and the types before it stay as they were.
TEST_F(GraphEditorTest, ARefusedReferenceCopyLeavesTheOtherTypes)
{
    static int32_t served;
    Script::snapper() = [](int32_t id) { zu_mem_refuseafter_for_test(id == 1 ? served : -1); };
    for (served = 0; served < 24; served++) {
        SCOPED_TRACE(served);
        zu_tgrapheditor* g = popupgraph();
        zu_grapheditor_insertref(g);
        zu_grapheditor_refsettype(&g->refs[1], "s");
        Script s;
        answer(ZU_WINBOX_DIALOG_SELECT, 0);  // "r"
        const int32_t sx = 17 + (7 * fw() + 3);
        const int32_t cy = 18 + 10 + 2 * fh() + fh() / 2;
        s.click(sx + 2, 2);
        s.at(sx + 20, cy);
        s.snap(1);
        s.hold(sx + 20, cy, 1);
        s.snap(2);
        closedialog(s, 300, 26);  // the copy's dialog, or an empty spot of the plane
        exit(s);
        g = launch(s, g);
        zu_mem_refuseafter_for_test(-1);
        ASSERT_GE(zu_grapheditor_getnbref(g), 2);
        ASSERT_LE(zu_grapheditor_getnbref(g), 3);
        EXPECT_STREQ(g->refs[0].type, "r");
        EXPECT_STREQ(g->refs[1].type, "s");
        EXPECT_EQ(graphsample::keys(g->refs[0].field), "rk=rv;");
        if (zu_grapheditor_getnbref(g) == 3) {
            EXPECT_STREQ(g->refs[2].type, "r");
        }
        zu_grapheditor_free(g);
        zu_winbox_answerclear();
    }
    Script::snapper() = nullptr;
}

}  // namespace grapheditorpopuptest
