// The window editor driven headless: handles located on a preview built the
// same way, the menu bar and the resource menu from the toolkit's menu
// geometry, dialogs closed by their close box, test mode ended by Escape.
#include <cstring>
#include <string>
#include <vector>

#include "winbox_golden.h"
#include "winbox_seeing.h"
#include "zu_file.h"
#include "zu_testfiles.h"
#include "zu_wbeditor.h"
#include "zu_winboxfont.h"

namespace {

// Drives the editor's modal loop from a prepared InputScript and judges it by the files it saves,
// which are read back into a fresh design. The helpers only append steps or queue dialog answers;
// nothing happens until run() hands the script to zu_winbox_windoweditor(). Script and answers are
// therefore written in the order the editor will ask for them, and end with exit(), as a loop left
// without input fails the test. Handle positions are measured beforehand on a separate preview,
// built and killed by handles().
class WindowEditorTest : public SeeingTest {
protected:
    // Answers sit in a queue outside the fixture, so one that a failed test left behind would
    // otherwise answer a dialog of the next test.
    void TearDown() override
    {
        zu_winbox_answerclear();
        SeeingTest::TearDown();
    }
    static int32_t fw() { return zu_winbox_getfontsizex(2); }
    static int32_t fh() { return zu_winbox_getfontsizey(2); }
    // Opens menu t and picks its row r, both counted from 0. A title takes seven characters plus 3
    // pixels; the half font height puts the second click in the middle of the row. With a font 8
    // pixels high, row 3 is clicked at y = 28 + 24 + 4 = 56.
    static void bar(InputScript& s, int32_t t, int32_t r)
    {
        const int32_t sx = 17 + t * (7 * fw() + 3);
        s.click(sx + 2, 2);
        s.click(sx + 20, 28 + r * fh() + fh() / 2);
    }
    static void resource(InputScript& s, int32_t x, int32_t y, int32_t r)
    {
        s.other(x, y, false);
        s.click(x + 20, y + 10 + r * fh() + fh() / 2);
    }
    // Queues the answer that accepts leaving, then picks the exit row. Answers are queued while
    // the script is being written, so a request meant to be refused needs its own answer queued
    // before this call.
    static void exit(InputScript& s)
    {
        zu_winbox_answerqueue(ZU_WINBOX_DIALOG_REQUEST, 0, nullptr);
        bar(s, 0, 8);
    }
    // w and h must be the client size of the dialog that will be open: the close box is found on a
    // probe window of that size, centred the same way.
    static void closedialog(InputScript& s, int32_t w, int32_t h)
    {
        const Placed p = centred(w, h);
        s.click(p.closex, p.closey);
    }
    // Where the handles of the design's descriptions stand.
    static std::vector<std::pair<int32_t, int32_t>> handles(zu_twbeditor& d)
    {
        zu_wbeditor_normalizeall(&d);
        zu_twbwindow* w = nullptr;
        char text[512];
        int32_t v[9];
        zu_winbox_windoweditordisplay(d.nbresource, d.resources, &w, d.windowname, d.sizex, d.sizey, d.menuname,
                                      d.flag, text, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8]);
        std::vector<std::pair<int32_t, int32_t>> out;
        // Positions are looked up by name, so resources that share a name yield the same point.
        // Without a preview each entry is (0, 0), which keeps the result as long as the resource
        // table.
        for (int32_t i = 0; i < d.nbresource; i++) {
            const char* name = d.resources[i].field[ZU_WBEDITOR_NAME];
            out.emplace_back(w ? zu_winbox_windowgetrealposxressource(w, name) : 0,
                             w ? zu_winbox_windowgetrealposyressource(w, name) : 0);
        }
        if (w) zu_winbox_windowkill(w);
        return out;
    }
};

}  // namespace

TEST_F(WindowEditorTest, ThePreviewShowsAGreenHandleAtEachResource)
{
    zu_twbeditor d{};
    zu_wbeditor_clear(&d);
    zu_twbeditorresource* r = zu_wbeditor_insertresource(&d);
    r->type = 9;
    r->posx = 10;
    r->posy = 10;
    zu_wbeditor_insertresource(&d)->type = 40;  // no preview resource: its handle at (0, 0)
    // handles() kills the preview it measured, so the same design is displayed again below and
    // stays up while its pixels are read.
    const auto h = handles(d);
    zu_wbeditor_normalizeall(&d);
    zu_twbwindow* w = nullptr;
    char text[512];
    int32_t v[9];
    zu_winbox_windoweditordisplay(d.nbresource, d.resources, &w, "", d.sizex, d.sizey, "", 0, text, &v[0], &v[1],
                                  &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8]);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(v[6], 256);  // ptrmax
    // Three pixels in from the handle's corner. In RGB565, 0xF81F covers the red and blue bits and
    // 0x07E0 the green ones.
    const uint16_t inside = zu_test_screenword(h[0].first + 3, h[0].second + 3);
    EXPECT_EQ(inside & 0xF81F, 0);   // green only
    EXPECT_NE(inside & 0x07E0, 0);
    EXPECT_EQ(h[1], std::make_pair(0, 0));
    EXPECT_NE(zu_test_screenword(3, 3) & 0x07E0, 0);
    const uint64_t hash = zu_test_golden(snapshot(), SW, SH, "windoweditor_preview");
    EXPECT_EQ(hash, 0x33c5de005ee57fafull) << zu_test_hex(hash);
    zu_winbox_windowkill(w);
    zu_wbeditor_freeresources(&d);
}

TEST_F(WindowEditorTest, SharedNamesDragOnlyTheLastAndOneLeftPixelIsOneUnit)
{
    zu_twbeditor d{};
    zu_wbeditor_clear(&d);
    zu_wbeditor_insertresource(&d)->posx = 20;
    zu_twbeditorresource* second = zu_wbeditor_insertresource(&d);
    second->posx = 60;
    second->posy = 30;
    ASSERT_EQ(zu_wbeditor_write(&d, "two.rsc"), 0);
    const auto h = handles(d);
    // Both resources kept the name they were inserted with, so the lookup cannot tell them apart
    // and one drag point serves for both.
    ASSERT_EQ(h[0], h[1]);  // both at the first one's preview resource
    InputScript s;
    // The first file answer goes to Load and the one queued further down to Save as; swapping them
    // would load a file not yet written.
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FILE, 0, "two.rsc");
    bar(s, 0, 1);  // Load
    s.at(h[0].first + 3, h[0].second + 3);
    s.hold(h[0].first + 3, h[0].second + 3, 1);
    s.move(-1, 0, 1, true);  // one pixel left: one unit
    s.move(1, 0, 1, true);   // one pixel right: none
    s.at(h[0].first + 3, h[0].second + 3);
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FILE, 0, "moved.rsc");
    bar(s, 0, 3);  // Save as
    exit(s);
    run(s, [] { zu_winbox_windoweditor(); });
    zu_twbeditor back{};
    zu_wbeditor_clear(&back);
    ASSERT_EQ(zu_wbeditor_read(&back, "moved.rsc"), 0);
    ASSERT_EQ(back.nbresource, 2);
    EXPECT_EQ(back.resources[0].posx, 20);
    // The two moves cancel out in pixels but not in units: 60 - 1 + 0 = 59. A drag rounded towards
    // zero would have left 60.
    EXPECT_EQ(back.resources[1].posx, 59);
    EXPECT_EQ(back.resources[1].posy, 30);
    zu_wbeditor_freeresources(&back);
    zu_wbeditor_freeresources(&d);
}

TEST_F(WindowEditorTest, TheBandSelectsAHandleOnlyWhenItsEdgeIsPastIt)
{
    zu_twbeditor d{};
    zu_wbeditor_clear(&d);
    zu_twbeditorresource* r = zu_wbeditor_insertresource(&d);
    r->type = 9;
    r->posx = 30;
    r->posy = 20;
    ASSERT_EQ(zu_wbeditor_write(&d, "one.rsc"), 0);
    const auto h = handles(d);
    const int32_t x = h[0].first, y = h[0].second;
    InputScript s;
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FILE, 0, "one.rsc");
    bar(s, 0, 1);
    // The band starts one pixel outside the handle's top left corner. Both attempts end at y + 9,
    // so the single pixel in x decides between them.
    resource(s, x - 1, y - 1, 2);  // Select & delet, the band to X + 8: kept
    s.click(x + 8, y + 9);
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FILE, 0, "kept.rsc");
    bar(s, 0, 3);
    // The first band left the resource in place, so the second attempt works on the same handle
    // without loading again.
    resource(s, x - 1, y - 1, 2);  // to X + 9: deleted
    s.click(x + 9, y + 9);
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FILE, 0, "gone.rsc");
    bar(s, 0, 3);
    exit(s);
    run(s, [] { zu_winbox_windoweditor(); });
    zu_twbeditor back{};
    zu_wbeditor_clear(&back);
    ASSERT_EQ(zu_wbeditor_read(&back, "kept.rsc"), 0);
    EXPECT_EQ(back.nbresource, 1);
    // Read into the design that still holds the resource from kept.rsc: a count of 0 also shows
    // that reading replaces the old table.
    ASSERT_EQ(zu_wbeditor_read(&back, "gone.rsc"), 0);
    EXPECT_EQ(back.nbresource, 0);
    zu_wbeditor_freeresources(&back);
    zu_wbeditor_freeresources(&d);
}

TEST_F(WindowEditorTest, TestModeEndsWithEscapeAndExitCancelledGoesOn)
{
    InputScript s;
    bar(s, 0, 6);  // Test
    s.key(27);
    s.at(SW / 2, SH - 10, 2);
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_REQUEST, 1, nullptr);  // Cancel
    // Not exit(), which would queue an accepting answer as well; this request has to meet the 1
    // queued above.
    bar(s, 0, 8);
    exit(s);
    run(s, [] { zu_winbox_windoweditor(); });
    // An empty queue proves that the editor asked twice. Had the refused request ended it, the 0
    // queued by exit() would still be waiting.
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_REQUEST), 0);
}

TEST_F(WindowEditorTest, CreateTypesSavesAndTheSaveReadsBackEqual)
{
    InputScript s;
    const int32_t ax = SW / 2 - 100, ay = SH / 2 - 40;
    // The answer waits until a select dialog asks for it, so it can be queued ahead of the steps
    // that open one.
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_SELECT, 5, nullptr);  // Intinput
    resource(s, ax, ay, 0);
    // Counted in input reads from the start of the run, two beyond the steps written so far. Steps
    // inserted above move the kept screen along with them; steps inserted below do not.
    seeread(int32_t(s.size()) + 2);  // the resource property dialog
    // The dialog's "Type" button at (2, 2) of its client area.
    const Placed p = centred(300, 242);
    s.click(p.ox + 7, p.oy + 7);
    closedialog(s, 300, 242);
    zu_winbox_answerqueue(ZU_WINBOX_DIALOG_FILE, 0, "made.rsc");
    bar(s, 0, 3);  // Save as
    exit(s);
    run(s, [] { zu_winbox_windoweditor(); });
    zu_twbeditor d{};
    zu_wbeditor_clear(&d);
    ASSERT_EQ(zu_wbeditor_read(&d, "made.rsc"), 0);
    ASSERT_EQ(d.nbresource, 1);
    EXPECT_EQ(d.resources[0].type, 5);
    // Stops here if the run ended before the chosen read, since there would be no frame to hash.
    ASSERT_FALSE(seen().empty());
    const uint64_t hash = zu_test_golden(seen(), SW, SH, "windoweditor_resourcedialog");
    EXPECT_EQ(hash, 0x4049cb41f82ed1a3ull) << zu_test_hex(hash);
    EXPECT_STREQ(d.resources[0].field[ZU_WBEDITOR_MAX], "65535");
    // The new handle lands right of and below the anchor.
    zu_tbitmap* b = zu_winbox_windowcreatebitmap("", 256, 128, nullptr, zu_winbox_getcolor1(), zu_winbox_getcolor2(),
                                                 zu_winbox_getcolor3());
    // Stands in for the editor's empty preview: same client size, same centring, so its position
    // and head sizes give the expected numbers.
    zu_twbwindow* probe = zu_winbox_windowcreate("", b, nullptr, 0, -1, -1);
    ASSERT_NE(probe, nullptr);
    // Design units are two pixels, hence the shift. With the window at x = 180 and a head size of
    // 4, the anchor 220 gives (220 - 180 + 4) >> 1 = 22.
    EXPECT_EQ(d.resources[0].posx, (ax - zu_winbox_windowgetposx(probe) + zu_winbox_windowgetheadsizex(probe)) >> 1);
    EXPECT_EQ(d.resources[0].posy, (ay - zu_winbox_windowgetposy(probe) + zu_winbox_windowgetheadsizey(probe)) >> 1);
    zu_winbox_windowkill(probe);
    zu_wbeditor_freeresources(&d);
}

TEST_F(WindowEditorTest, APreviewTheAllocatorRefusesIsSkippedWithAConsoleLine)
{
    zu_twbeditor d{};
    zu_wbeditor_clear(&d);
    zu_wbeditor_insertresource(&d);
    zu_twbwindow* w = nullptr;
    char text[512];
    int32_t v[9];
    // 20000 x 20000 is 400 million pixels. The refusal must leave w null and return normally, so
    // that the caller can carry on without a preview.
    zu_winbox_windoweditordisplay(d.nbresource, d.resources, &w, "", 20000, 20000, "menu", 0, text, &v[0], &v[1],
                                  &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8]);
    EXPECT_EQ(w, nullptr);
    bool said = false;
    // Searches the whole history for a part of the line, so neither its position nor the text
    // around it matters.
    for (int32_t i = 0; i < zu_winbox_getconsolnbline(); i++)
        said = said || line(i).find("preview too large") != std::string::npos;
    EXPECT_TRUE(said);
    zu_wbeditor_freeresources(&d);
}
