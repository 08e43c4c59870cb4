// The node-graph editor's test rig: the paint tool's rig (scripted input, a
// 640 x 528 screen with the toolkit) with the editor's menu bar, pop-up and
// dialogs located from the toolkit's geometry, drags, and small builders.
#pragma once
#include <cstring>
#include <utility>

#include "voxem_rig.h"
#include "zu_grapheditor.h"
#include "zu_winboxfont.h"

namespace grapheditorrig {

using voxemrig::Script;

class GraphEditorTest : public voxemrig::VoxemRig {
protected:
    void TearDown() override
    {
        zu_winbox_answerclear();
        VoxemRig::TearDown();
    }
    static int32_t fw() { return zu_winbox_getfontsizex(2); }
    static int32_t fh() { return zu_winbox_getfontsizey(2); }
    // Menu bar title t, row r.
    static void bar(Script& s, int32_t t, int32_t r)
    {
        const int32_t sx = 17 + t * (7 * fw() + 3);
        s.click(sx + 2, 2);
        s.click(sx + 20, 18 + 10 + r * fh() + fh() / 2);
    }
    // The pop-up at (x, y), row r.
    static void popup(Script& s, int32_t x, int32_t y, int32_t r)
    {
        s.at(x, y);
        s.right();
        s.click(x + 20, y + 10 + r * fh() + fh() / 2);
    }
    // Closes the centred dialog of that client size by its close box.
    static void closedialog(Script& s, int32_t w, int32_t h)
    {
        zu_tbitmap* b = zu_winbox_windowcreatebitmap("probe", w, h, nullptr, 0, 0, 0);
        zu_twbwindow* win = zu_winbox_windowcreate("probe", b, nullptr, 0, -1, -1);
        ASSERT_NE(win, nullptr);
        const int32_t x = win->x + zu_winbox_windowgetsizex(win) - 4, y = win->y + 4;
        zu_winbox_windowkill(win);
        s.click(x, y);
    }
    static void exit(Script& s)
    {
        answer(ZU_WINBOX_DIALOG_REQUEST, 0);
        bar(s, 0, 6);
    }
    // A left press at (x, y) held while the pointer moves by (dx, dy), let go.
    static void drag(Script& s, int32_t x, int32_t y, int32_t dx, int32_t dy)
    {
        s.at(x, y);
        s.hold(x, y, 1);
        s.move(dx, dy, true);
        s.at(x + dx, y + dy);
    }
    zu_tgrapheditor* launch(Script& s, zu_tgrapheditor* g)
    {
        zu_tgrapheditor* out = nullptr;
        run(s, [&] { out = zu_grapheditor_launch(g); });
        return out;
    }
    static zu_tgrapheditornode* addnode(zu_tgrapheditor* g, int32_t x, int32_t y, const char* name = "")
    {
        zu_grapheditor_insertnode(g);
        zu_tgrapheditornode* n = zu_grapheditor_getindexednode(g, zu_grapheditor_getnbnode(g) - 1);
        zu_grapheditor_nodesetpos(n, x, y);
        zu_grapheditor_nodesetname(n, name);
        return n;
    }
    static std::pair<int32_t, int32_t> pos(zu_tgrapheditor* g, int32_t i)
    {
        int32_t x = 0, y = 0;
        zu_grapheditor_nodegetpos(zu_grapheditor_getindexednode(g, i), &x, &y);
        return {x, y};
    }
    static int32_t asked(const char* title)
    {
        int32_t n = 0;
        for (int32_t i = 0; i < zu_winbox_answerlognb(); i++)
            if (std::strcmp(zu_winbox_answerlogget(i, nullptr), title) == 0) n++;
        return n;
    }
    // The client origin, in screen pixels, of the centred dialog of that
    // client size (two pixels a unit), and a click on the control at (ux, uy).
    static std::pair<int32_t, int32_t> origin(int32_t w, int32_t h)
    {
        return {(SW - 2 * w) / 2 + 3, (SH - 2 * h) / 2 + 8};
    }
    static void control(Script& s, int32_t w, int32_t h, int32_t ux, int32_t uy)
    {
        const auto [x, y] = origin(w, h);
        s.click(x + 2 * ux + 4, y + 2 * uy + 4);
    }
};

using P = std::pair<int32_t, int32_t>;

}  // namespace grapheditorrig
