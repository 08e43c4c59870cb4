// The node-graph editor driven headless: menu bar and pop-up items located
// from the toolkit's menu geometry, drags and rubber bands as scripted
// pointer reads, dialogs closed by their close box, selectors, requests,
// file selectors and the paint tool answered from the responder.
#include <cstring>
#include <string>
#include <vector>

#include "graph_sample.h"
#include "grapheditor_rig.h"
#include "../winbox/winbox_golden.h"
#include "voxem_rig.h"
#include "zu_file.h"
#include "zu_grapheditor.h"
#include "zu_grapheditorimports.h"
#include "zu_testfiles.h"
#include "zu_winboxfont.h"

namespace {

using grapheditorrig::GraphEditorTest;
using grapheditorrig::P;
using grapheditorrig::Script;

}  // namespace

TEST_F(GraphEditorTest, ANullGraphEditsANewOneAndExitCancelledGoesOn)
{
    Script s;
    answer(ZU_WINBOX_DIALOG_REQUEST, 1);  // Cancel
    bar(s, 0, 6);
    exit(s);
    zu_tgrapheditor* g = launch(s, nullptr);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(zu_grapheditor_getnbnode(g), 0);
    EXPECT_EQ(g->color[1] + g->color[2] + g->color[3], 3 * 255);
    EXPECT_EQ(asked("Do you want to quit graph editor?"), 2);
    zu_grapheditor_free(g);
}

TEST_F(GraphEditorTest, DragsSnapPansMoveEveryNodeButNoEvent)
{
    zu_tgrapheditor* g = zu_grapheditor_new();
    addnode(g, 0, 100);
    addnode(g, 200, 200);
    addnode(g, 400, 40);
    zu_grapheditor_insertevent(g);
    zu_grapheditor_eventsetpos(zu_grapheditor_getindexedevent(g, 0), 300, 300);
    Script s;
    drag(s, 5, 117, 13, -79);  // node 0 to (13, 21): snapped to (16, 24)
    exit(s);
    g = launch(s, g);
    EXPECT_EQ(pos(g, 0), P(16, 24));
    EXPECT_EQ(pos(g, 1), P(200, 200));
    Script p;
    drag(p, 600, 500, 3, 5);  // the empty plane: a pan, every node snapped
    exit(p);
    g = launch(p, g);
    EXPECT_EQ(pos(g, 0), P(16, 32));
    EXPECT_EQ(pos(g, 1), P(200, 208));
    EXPECT_EQ(pos(g, 2), P(400, 48));
    int32_t ex = 0, ey = 0;
    zu_grapheditor_eventgetpos(zu_grapheditor_getindexedevent(g, 0), &ex, &ey);
    EXPECT_EQ(P(ex, ey), P(300, 300));
    // Tiny nodes are not snapped.
    zu_grapheditor_settinynode(g, 1);
    zu_grapheditor_nodesetpos(zu_grapheditor_getindexednode(g, 0), 0, 100);
    Script t;
    drag(t, 1, 113, 13, -79);
    exit(t);
    g = launch(t, g);
    EXPECT_EQ(pos(g, 0), P(13, 21));
    zu_grapheditor_free(g);
}

TEST_F(GraphEditorTest, CreateNodeIsPlacedSnappedBelowTheMenuStrip)
{
    Script s;
    popup(s, 100, 50, 0);
    closedialog(s, 300, 38);
    exit(s);
    zu_tgrapheditor* g = launch(s, nullptr);
    ASSERT_EQ(zu_grapheditor_getnbnode(g), 1);
    EXPECT_EQ(pos(g, 0), P(104, 40));
    EXPECT_EQ(zu_grapheditor_nodegetbitmap(zu_grapheditor_getindexednode(g, 0)), -1);
    zu_grapheditor_free(g);
}

TEST_F(GraphEditorTest, TheBandHoldsOnlyNodesWhollyInsideItsRightEdge)
{
    zu_tgrapheditor* g = zu_grapheditor_new();
    addnode(g, 40, 40);    // inside
    addnode(g, 200, 40);   // right edge 328 on the band's right edge: not held
    addnode(g, 20, 40);    // cut by the left edge
    Script s;
    popup(s, 30, 50, 4);   // Select & move from P (30, 50)
    s.click(328, 100);     // the band's second corner
    s.move(8, 16, false);  // the held nodes follow ...
    s.click(328, 100);     // ... until the next press
    exit(s);
    g = launch(s, g);
    EXPECT_EQ(pos(g, 0), P(48, 56));
    EXPECT_EQ(pos(g, 1), P(200, 40));
    EXPECT_EQ(pos(g, 2), P(20, 40));
    zu_grapheditor_free(g);
}

// The press that chose a pop-up item, still reported fresh by the next reads,
// is not the one that ends the action: a link goes to the node clicked after.
TEST_F(GraphEditorTest, ThePressThatChoseAnItemDoesNotEndItsAction)
{
    zu_tgrapheditor* g = zu_grapheditor_new();
    addnode(g, 104, 40);
    addnode(g, 304, 192);
    Script s;
    s.at(110, 60);
    s.right();
    s.press(110 + 20, 60 + 10 + 10 * fh() + fh() / 2, 3);  // Link, the press seen three times
    s.at(320, 210);
    s.click(320, 210);  // the second node
    closedialog(s, 300, 38);
    exit(s);
    g = launch(s, g);
    const zu_tgrapheditornode* n = zu_grapheditor_getindexednode(g, 0);
    ASSERT_EQ(n->nblink, 1);
    EXPECT_EQ(n->links[0].target, 1);
    EXPECT_EQ(pos(g, 0), P(104, 40));
    EXPECT_EQ(pos(g, 1), P(304, 192));
    zu_grapheditor_free(g);
}

// The press that opened a menu bar's list, still reported fresh by the reads
// after its first frame, does not close the list: the next press chooses.
TEST_F(GraphEditorTest, ThePressThatOpensAMenuListDoesNotCloseIt)
{
    zu_tgrapheditor* g = zu_grapheditor_new();
    addnode(g, 104, 40);
    Script s;
    answer(ZU_WINBOX_DIALOG_REQUEST, 0);
    s.press(17 + 2, 2, 3);                           // File, the press seen three times
    s.click(17 + 20, 18 + 10 + 6 * fh() + fh() / 2);  // Exit
    g = launch(s, g);
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_REQUEST), 0);
    EXPECT_EQ(zu_grapheditor_getnbnode(g), 1);
    zu_grapheditor_free(g);
}

TEST_F(GraphEditorTest, EventsCreatedUpLeftAreNormalisedAndChosenFromAList)
{
    Script s;
    popup(s, 200, 150, 14);   // Create event at P (200, 150)
    s.at(150, 110);
    s.click(150, 110);        // the size follows to (150, 110)
    closedialog(s, 300, 38);
    // A second event over the first; "Delete event" under both asks.
    popup(s, 160, 120, 14);
    s.click(170, 130);
    closedialog(s, 300, 38);
    answer(ZU_WINBOX_DIALOG_SELECT, 0);
    popup(s, 165, 125, 15);
    exit(s);
    zu_tgrapheditor* g = launch(s, nullptr);
    ASSERT_EQ(zu_grapheditor_getnbevent(g), 1);
    zu_tgrapheditorevent* e = zu_grapheditor_getindexedevent(g, 0);
    int32_t x = 0, y = 0, w = 0, h = 0;
    zu_grapheditor_eventgetpos(e, &x, &y);
    zu_grapheditor_eventgetsize(e, &w, &h);
    // The one left is the second (the list's first entry was chosen).
    EXPECT_EQ(P(x, y), P(160, 108));
    EXPECT_EQ(P(w, h), P(10, 10));
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_SELECT), 0);
    // A single event under P goes without a list.
    Script t;
    popup(t, 161, 121, 15);
    exit(t);
    g = launch(t, g);
    EXPECT_EQ(zu_grapheditor_getnbevent(g), 0);
    zu_grapheditor_free(g);
}

TEST_F(GraphEditorTest, LoadCancelledKeepsTheGraphAndSaveKeepsABackup)
{
    zu_tgrapheditor* g = zu_grapheditor_new();
    addnode(g, 8, 8, "kept");
    ASSERT_EQ(zu_grapheditor_save(g, "old.grp"), 0);
    Script s;
    answer(ZU_WINBOX_DIALOG_FILE, 0, "old.grp");  // Save as over an existing file: no backup
    bar(s, 0, 3);
    answer(ZU_WINBOX_DIALOG_FILE, -1, "");        // Load cancelled
    bar(s, 0, 1);
    bar(s, 0, 2);                                 // Save into old.grp, after its ".bak" copy
    exit(s);
    g = launch(s, g);
    ASSERT_EQ(zu_grapheditor_getnbnode(g), 1);
    EXPECT_STREQ(zu_grapheditor_getfilename(), "old.grp");
    EXPECT_GT(zu_file_getsize("old.grp.bak"), 0);
    zu_tgrapheditor* back = zu_grapheditor_load("old.grp");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(zu_grapheditor_getnbnode(back), 1);
    EXPECT_STREQ(zu_grapheditor_nodegetname(zu_grapheditor_getindexednode(back, 0)), "kept");
    zu_grapheditor_free(back);
    zu_grapheditor_free(g);
}

TEST_F(GraphEditorTest, BitmapEditKeepsTheIndexThatNamedTheBitmap)
{
    zu_tgrapheditor* g = zu_grapheditor_new();
    zu_grapheditor_insertbitmap(g, graphsample::picture("first", 1));
    zu_grapheditor_insertbitmap(g, graphsample::picture("second", 2));
    zu_tgrapheditornode* n = addnode(g, 0, 0);
    zu_grapheditor_nodesetbitmap(g, n, 0);
    zu_tbitmap* before = zu_grapheditor_getindexedbitmap(g, 0);
    Script s;
    answer(ZU_WINBOX_DIALOG_SELECT, 0);   // bitmap 0 ("first" sorts first)
    answer(ZU_WINBOX_DIALOG_PAINT, 1);    // the paint tool leaves the copy as it is
    answer(ZU_WINBOX_DIALOG_SELECT, -1);  // then cancelled
    bar(s, 2, 2);
    exit(s);
    g = launch(s, g);
    ASSERT_EQ(zu_grapheditor_getnbbitmap(g), 2);
    EXPECT_EQ(zu_grapheditor_nodegetbitmap(zu_grapheditor_getindexednode(g, 0)), 0);
    EXPECT_NE(zu_grapheditor_getindexedbitmap(g, 0), before);
    EXPECT_STREQ(zu_bitmap_getname(zu_grapheditor_getindexedbitmap(g, 0)), "first");
    zu_grapheditor_free(g);
}

TEST_F(GraphEditorTest, AGraphBuiltThroughThePopupSavesReloadsEqualAndOpensFromAField)
{
    zu_tgrapheditor* g = zu_grapheditor_new();
    zu_grapheditor_insertbitmap(g, graphsample::picture("pic", 3));
    Script s;
    popup(s, 100, 50, 0);  // a node at (104, 40)
    closedialog(s, 300, 38);
    popup(s, 300, 200, 0);  // a node at (304, 192)
    closedialog(s, 300, 38);
    popup(s, 110, 60, 10);  // Link from the first ...
    s.at(320, 210);
    s.click(320, 210);      // ... to the second
    closedialog(s, 300, 38);
    popup(s, 400, 300, 14);  // an event
    s.at(440, 330);
    s.click(440, 330);
    closedialog(s, 300, 38);
    bar(s, 1, 0);  // Refernc/Insert
    closedialog(s, 300, 26);
    answer(ZU_WINBOX_DIALOG_SELECT, 0);
    popup(s, 110, 60, 7);  // Copy ref onto the first node
    answer(ZU_WINBOX_DIALOG_SELECT, 0);
    answer(ZU_WINBOX_DIALOG_PAINT, 1);
    answer(ZU_WINBOX_DIALOG_SELECT, -1);
    bar(s, 2, 2);  // Bitmap/Edit
    answer(ZU_WINBOX_DIALOG_FILE, 0, "built.grp");
    bar(s, 0, 3);  // Save as
    exit(s);
    g = launch(s, g);
    // The editor's last frame: the graph under its menu bar.
    const auto* screen = static_cast<const uint8_t*>(zu_screen_getbuffer());
    const uint64_t hash = zu_test_golden(std::vector<uint8_t>(screen, screen + SW * SH * 2), SW, SH, "grapheditor");
    EXPECT_EQ(hash, 0x7509917007774069ull) << zu_test_hex(hash);
    ASSERT_EQ(zu_grapheditor_getnbnode(g), 2);
    EXPECT_EQ(pos(g, 1), P(304, 192));
    ASSERT_EQ(zu_grapheditor_nodegetnblink(zu_grapheditor_getindexednode(g, 0)), 1);
    EXPECT_EQ(zu_grapheditor_linkgettargetnode(zu_grapheditor_nodegetindexedlink(zu_grapheditor_getindexednode(g, 0), 0)),
              1);
    EXPECT_EQ(zu_grapheditor_getnbevent(g), 1);
    EXPECT_EQ(zu_grapheditor_getnbref(g), 1);
    EXPECT_EQ(zu_grapheditor_getnbbitmap(g), 1);
    zu_tgrapheditor* back = zu_grapheditor_load("built.grp");
    ASSERT_NE(back, nullptr);
    graphsample::expectequal(g, back);
    zu_grapheditor_free(back);
    // The field editor's "Edit graph" runs the editor on a field's graph;
    // answered with the file, it keeps the graph read from it.
    answer(ZU_WINBOX_DIALOG_GRAPH, 0, "built.grp");
    zu_tgrapheditor* edited = zu_grapheditorimports_get()->launch(zu_grapheditor_new());
    ASSERT_NE(edited, nullptr);
    graphsample::expectequal(g, edited);
    zu_grapheditor_free(edited);
    zu_grapheditor_free(g);
}

TEST_F(GraphEditorTest, TheDisplayOfEveryKindOfElement)
{
    zu_tgrapheditor* g = graphsample::everykind();
    zu_grapheditor_display(g);
    const auto* screen = static_cast<const uint8_t*>(zu_screen_getbuffer());
    const uint64_t hash = zu_test_golden(std::vector<uint8_t>(screen, screen + SW * SH * 2), SW, SH, "graphdisplay");
    EXPECT_EQ(hash, 0x532877c887d4129aull) << zu_test_hex(hash);
    zu_grapheditor_free(g);
}

TEST_F(GraphEditorTest, ThePropertyWalkEndsWithItsFirstDialog)
{
    // The link's arrow point (364, 144) lies on the second node, which a walk
    // going on after the link dialog would open as well.
    zu_tgrapheditor* g = zu_grapheditor_new();
    addnode(g, 300, 100);
    addnode(g, 300, 132);
    zu_grapheditor_nodeinsertlink(g, zu_grapheditor_getindexednode(g, 0), 1);
    Script s;
    popup(s, 364, 144, 8);
    closedialog(s, 300, 38);  // one dialog only
    exit(s);
    g = launch(s, g);
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_REQUEST), 0);
    zu_grapheditor_free(g);
}

// The property dialogs, their buttons clicked at their layout places.
TEST_F(GraphEditorTest, DialogsCopyAFieldOntoItselfAndEmptyAField)
{
    zu_tgrapheditor* g = zu_grapheditor_new();
    zu_tgrapheditornode* n = addnode(g, 96, 96, "only");
    graphsample::putfield(&n->field, graphsample::field({{"k", "v"}}));
    zu_tfield* empty = zu_field_new();
    zu_field_save(empty, "empty.fld");
    zu_field_free(empty);
    Script s;
    popup(s, 120, 120, 8);                      // Property: the node dialog
    answer(ZU_WINBOX_DIALOG_SELECT, 0);         // Copy: the node itself
    s.click(23 + 2 * 251 + 4, 234 + 2 * 26 + 4);
    closedialog(s, 300, 38);
    exit(s);
    g = launch(s, g);
    n = zu_grapheditor_getindexednode(g, 0);
    ASSERT_NE(n->field, nullptr);
    EXPECT_EQ(graphsample::keys(n->field), graphsample::keys(graphsample::field({{"k", "v"}})));
    // "Field" answered with an empty field: the node keeps none.
    Script t;
    popup(t, 120, 120, 8);
    answer(ZU_WINBOX_DIALOG_FIELDEDITOR, 0, "empty.fld");
    t.click(23 + 2 * 274 + 4, 234 + 2 * 26 + 4);
    closedialog(t, 300, 38);
    exit(t);
    g = launch(t, g);
    EXPECT_EQ(zu_grapheditor_getindexednode(g, 0)->field, nullptr);
    zu_grapheditor_free(g);
}

TEST_F(GraphEditorTest, AnEventBitmapSizesTheEventAndTinynodeTwiceChangesNothing)
{
    zu_tgrapheditor* g = zu_grapheditor_new();
    zu_grapheditor_insertbitmap(g, zu_bitmap_create("wide", 64, 32, 32));
    zu_grapheditor_insertevent(g);
    zu_tgrapheditorevent* e = zu_grapheditor_getindexedevent(g, 0);
    zu_grapheditor_eventsetpos(e, 200, 200);
    Script s;
    popup(s, 203, 215, 20);                     // Event property
    answer(ZU_WINBOX_DIALOG_SELECT, 0);         // Bitmap: the 64 x 32 one
    answer(ZU_WINBOX_DIALOG_SELECT, -1);        // Bitmap again: cancelled
    s.click(23 + 2 * 2 + 4, 234 + 2 * 25 + 4);
    s.click(23 + 2 * 2 + 4, 234 + 2 * 25 + 4);
    closedialog(s, 300, 38);
    bar(s, 0, 4);                               // File/Property: the graph dialog
    s.click(171 + 2 * 112 + 3, 230 + 2 * 13 + 3);
    s.click(171 + 2 * 112 + 3, 230 + 2 * 13 + 3);
    s.click(171 + 2 * 125 + 4, 230 + 2 * 29 + 4);  // Close
    exit(s);
    g = launch(s, g);
    e = zu_grapheditor_getindexedevent(g, 0);
    int32_t w = 0, h = 0;
    zu_grapheditor_eventgetsize(e, &w, &h);
    EXPECT_EQ(P(w, h), P(64, 32));
    EXPECT_EQ(zu_grapheditor_eventgetbitmap(e), -1);
    EXPECT_EQ(zu_grapheditor_istinynode(g), 0);
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_SELECT), 0);
    zu_grapheditor_free(g);
}
