// The level editor's pointer in the 3D view: the cursor cast on the world
// (or just in front of the camera), the viewport's bounds, the element pick
// with its thresholds, the "Submenu" context menu by scripted clicks, and the
// graphs' way test drawn in red until the right button comes without a key.
#include <algorithm>

#include "baseed_rig.h"
#include "zu_bitmap.h"
#include "zu_eng3d.h"
#include "zu_eventbox.h"
#include "zu_light.h"
#include "zu_path.h"
#include "zu_pathfind.h"
#include "zu_screen.h"
#include "zu_winboxfont.h"

namespace baseedcursortest {

using baseedrig::Script;

class BaseedCursor : public baseedrig::BaseedRig {
protected:
    void TearDown() override
    {
        buttons(false, false, false);
        if (zu_eng3d_isinstalled()) zu_eng3d_uninstall();
        BaseedRig::TearDown();
    }
    static void buttons(bool left, bool right, bool middle)
    {
        zu_mouse_setleftbutton(0, left ? 1 : 0);
        zu_mouse_setrightbutton(0, right ? 1 : 0);
        zu_mouse_setmiddlebutton(0, middle ? 1 : 0);
    }
    // The pointer at (x, y) with the buttons down as the call starts.
    static void pointer(int32_t x, int32_t y, bool left, bool right, bool middle = false)
    {
        zu_mouse_setposx(0, x);
        zu_mouse_setposy(0, y);
        buttons(left, right, middle);
    }
    // After the opening frame, a click on row r of "Submenu" opened at (x, y)
    // (-1: beside the list, choosing nothing).
    static void menurow(Script& s, int32_t x, int32_t y, int32_t r)
    {
        const int32_t h = zu_winbox_getfontsizey(2);
        s.at(x, y);
        if (r < 0) s.click(SW - 4, SH - 4);
        else s.click(x + 12, y + 10 + r * h + h / 2);
    }
    // The camera 500 above the floor looking straight down, the renderer up
    // for the pointer's ray.
    void lookdown()
    {
        floor();
        zu_eng3d_install(ZU_ENG3D_CLIP, 8192);
        camera(1000.0f, -500.0f, 1000.0f, -2048, 0);
    }
    static constexpr int32_t kRowInsertLight = 2, kRowDelete = 9, kRowProperty = 10;
};

TEST_F(BaseedCursor, TheLeftButtonCastsTheCursorOnTheWorldOrJustInFrontOfTheCamera)
{
    lookdown();
    pointer(SW / 2, SH / 2, true, false);
    EXPECT_EQ(zu_baseed_updatecursorpos(level), 1);
    EXPECT_EQ(rec().cursorvalid, 1);
    EXPECT_NEAR(rec().cursorx, 1000.0f, 2.0f);
    EXPECT_NEAR(rec().cursory, 0.0f, 1.5f);
    EXPECT_NEAR(rec().cursorz, 1000.0f, 2.0f);
    // A pointer to the right of the centre lands further along +x.
    pointer(SW / 2 + 100, SH / 2, true, false);
    zu_baseed_updatecursorpos(level);
    EXPECT_GT(std::abs(rec().cursorx - 1000.0f), 10.0f);
    EXPECT_NEAR(rec().cursory, 0.0f, 1.5f);

    // Looking up at nothing: depth 1 on the ray, one unit above the camera.
    camera(1000.0f, -500.0f, 1000.0f, 2048, 0);
    pointer(SW / 2, SH / 2, true, false);
    EXPECT_EQ(zu_baseed_updatecursorpos(level), 1);
    EXPECT_NEAR(rec().cursorx, 1000.0f, 0.01f);
    EXPECT_NEAR(rec().cursory, -501.0f, 0.01f);
    EXPECT_NEAR(rec().cursorz, 1000.0f, 0.01f);
}

TEST_F(BaseedCursor, TheViewportTheButtonsAndAMissingLevelDecide)
{
    lookdown();
    rec().cursorvalid = 1;
    rec().cursorx = 5.0f;
    struct Case {
        int32_t x, y;
        bool left, right;
        int32_t margin;
        int32_t result;
        bool moved;
    };
    const Case cases[] = {
        {SW - 1, 10, true, false, 1, 0, false},  // x equal to width - margin lies outside
        {1, 10, true, false, 1, 1, true},        // x = margin lies inside
        {0, 10, true, false, 0, 1, true},
        {10, SH - 1, true, false, 1, 0, false},
        {10, 10, false, false, 0, 0, false},  // no button
        {5, 100, true, false, 8, 0, false},   // left of the left margin
        {SW - 8, 100, true, false, 8, 0, false},
        {8, 100, true, false, 8, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " margin " << c.margin);
        rec().marginleft = rec().marginright = rec().margintop = rec().marginbottom = c.margin;
        rec().cursorx = 5.0f;
        pointer(c.x, c.y, c.left, c.right);
        EXPECT_EQ(zu_baseed_updatecursorpos(level), c.result);
        EXPECT_EQ(rec().cursorx != 5.0f, c.moved);
    }
    rec().marginleft = rec().marginright = rec().margintop = rec().marginbottom = 0;
    // No level: the cursor goes back to the origin and is not valid.
    pointer(10, 10, true, false);
    EXPECT_EQ(zu_baseed_updatecursorpos(nullptr), 0);
    EXPECT_EQ(rec().cursorvalid, 0);
    EXPECT_EQ(std::vector<float>({rec().cursorx, rec().cursory, rec().cursorz}), std::vector<float>({0, 0, 0}));
}

TEST_F(BaseedCursor, ThePickTakesTheFirstKindAndIndexWithinItsThreshold)
{
    // The segment runs from the camera (0, -1000, 0) down to the cursor at the
    // origin; points are tested at their distance d from it.
    camera(0.0f, -1000.0f, 0.0f);
    zu_baseed_setcursorpos(0, 0, 0);
    auto picked = [&] {
        zu_tbaseedpick p;
        zu_baseed_pickelement(level, &p);
        return std::vector<int32_t>({p.kind, p.index, p.sub});
    };
    EXPECT_EQ(picked(), std::vector<int32_t>({ZU_BASEED_PICKNONE, 0, 0}));

    // Graph nodes: within their radius.
    zu_tpathfind* graph = zu_pathfind_new();
    zu_base_insertpathfind(level, graph);
    zu_pathfind_insertnode(graph);
    zu_pathfind_insertnode(graph);
    zu_pathfind_setnoderadius(graph, 0, 20.0f);
    zu_pathfind_setnodepos(graph, 0, 30.0f, -100.0f, 0.0f);
    zu_pathfind_setnoderadius(graph, 1, 40.0f);
    zu_pathfind_setnodepos(graph, 1, 30.0f, -100.0f, 0.0f);
    EXPECT_EQ(picked(), std::vector<int32_t>({ZU_BASEED_PICKPATHFINDNODE, 0, 1}));
    // Path keys: within 10.
    zu_tpath* path = zu_path_new();
    zu_base_insertpath(level, path);
    zu_path_insertkey(path, 0);
    zu_path_insertkey(path, 1);
    zu_path_setkey(path, 0, 12.0f, -200.0f, 0.0f, 0, 0, 0);
    zu_path_setkey(path, 1, 9.0f, -200.0f, 0.0f, 0, 0, 0);
    EXPECT_EQ(picked(), std::vector<int32_t>({ZU_BASEED_PICKPATHKEY, 0, 1}));
    // Event boxes: within their enclosing radius.
    const int32_t box = zu_base_inserteventbox(level, zu_eventbox_new());
    zu_eventbox_setradius(zu_base_getindexedeventbox(level, box), 60.0f);
    zu_eventbox_setpos(zu_base_getindexedeventbox(level, box), 0.0f, -300.0f, 55.0f);
    EXPECT_EQ(picked(), std::vector<int32_t>({ZU_BASEED_PICKEVENTBOX, 0, 0}));
    // Lights: within 50; of two, the lower index.
    zu_base_insertlight(level, "far");
    zu_base_insertlight(level, "near1");
    zu_base_insertlight(level, "near2");
    zu_light_setpos(zu_base_getindexedlight(level, 0), 0.0f, -400.0f, 50.0f);
    zu_light_setpos(zu_base_getindexedlight(level, 1), 0.0f, -400.0f, 45.0f);
    zu_light_setpos(zu_base_getindexedlight(level, 2), 0.0f, -400.0f, 1.0f);
    EXPECT_EQ(picked(), std::vector<int32_t>({ZU_BASEED_PICKLIGHT, 1, 0}));
    // Actors at their current position: within the model's cylinder height
    // or radius; a height of 0 still picks by the radius; a model index that
    // names no model (as a level may hold) is passed over.
    const int32_t flat = model("flat", 30.0f);
    zu_model_setcolcylinder(zu_base_getindexedmodel(level, flat), 0.0f, 30.0f);
    auto place = [&](const char* name, float x) {
        const int32_t i = actor(name, flat);
        zu_actor_setpos(at(i), x, -500.0f, 0.0f);
        return i;
    };
    at(place("lost", 0.0f))->modelindex = 7;
    place("wide", 40.0f);
    EXPECT_EQ(picked(), std::vector<int32_t>({ZU_BASEED_PICKLIGHT, 1, 0}));
    place("close", 20.0f);
    EXPECT_EQ(picked(), std::vector<int32_t>({ZU_BASEED_PICKACTOR, 2, 0}));
    // The segment ends at the cursor: everything lies past it.
    zu_baseed_setcursorpos(0, -600, 0);
    EXPECT_EQ(picked(), std::vector<int32_t>({ZU_BASEED_PICKNONE, 0, 0}));
}

TEST_F(BaseedCursor, BothButtonsPlaceTheCursorThenTheMenuDeletesWhatLiesUnderIt)
{
    lookdown();
    zu_base_insertlight(level, "lamp");
    zu_light_setpos(zu_base_getindexedlight(level, 0), 1000.0f, 0.0f, 1000.0f);
    rec().cursorvalid = 0;
    zu_baseed_setcursorpos(0, 0, 0);  // a pick against this cursor misses the lamp
    Script s;
    menurow(s, SW / 2, SH / 2, kRowDelete);
    pointer(SW / 2, SH / 2, true, true);
    int32_t result = -1;
    run(s, [&] { result = zu_baseed_updatecursorpos(level); });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(rec().cursorvalid, 1);
    EXPECT_EQ(zu_base_getnblight(level), 0);
}

TEST_F(BaseedCursor, TheMenuInsertsOpensPropertiesAndDismissedChangesNothing)
{
    lookdown();
    pointer(100, 120, false, true);
    // Dismissed: nothing changes, the result is 1.
    {
        Script s;
        menurow(s, 100, 120, -1);
        int32_t result = -1;
        run(s, [&] { result = zu_baseed_updatecursorpos(level); });
        EXPECT_EQ(result, 1);
        EXPECT_EQ(zu_base_getnblight(level), 0);
        EXPECT_EQ(zu_base_getnbactor(level), 0);
    }
    // "Insert light": a light at the camera and its dialog, closed.
    {
        dialogh = 131;
        Script s;
        menurow(s, 100, 120, kRowInsertLight);
        close(s);
        pointer(100, 120, false, true);
        run(s, [&] { zu_baseed_updatecursorpos(level); });
        ASSERT_EQ(zu_base_getnblight(level), 1);
        EXPECT_STREQ(zu_light_getname(zu_base_getindexedlight(level, 0)), "No_name");
    }
    // "Property" over a graph node opens the node's dialog, which reads the
    // level camera into the editor camera; over nothing it opens nothing.
    {
        zu_tpathfind* graph = zu_pathfind_new();
        zu_base_insertpathfind(level, graph);
        zu_pathfind_insertnode(graph);
        zu_pathfind_setnodepos(graph, 0, 1000.0f, 0.0f, 1000.0f);
        zu_light_setpos(zu_base_getindexedlight(level, 0), 0.0f, 0.0f, 0.0f);
        zu_baseed_setcursorpos(1000, 0, 1000);
        // The light's dialog took the level camera into the editor's.
        camera(1000.0f, -500.0f, 1000.0f, -2048, 0);
        dialogw = 300;
        dialogh = 80;
        zu_tbaseedpick p;
        ASSERT_EQ(zu_baseed_pickelement(level, &p), 1);
        EXPECT_EQ(p.kind, ZU_BASEED_PICKPATHFINDNODE) << p.index;
        Script s;
        menurow(s, 100, 120, kRowProperty);
        typetext(s, "Name", 2, 2, 64, "hub");
        close(s);
        pointer(100, 120, false, true);
        run(s, [&] { zu_baseed_updatecursorpos(level); });
        EXPECT_STREQ(zu_pathfind_getnodename(graph, 0), "hub");
    }
}

TEST_F(BaseedCursor, TheMiddleButtonFliesTheViewUntilEscape)
{
    Script s;
    s.key(27);
    pointer(100, 100, false, false, true);
    int32_t result = -1;
    run(s, [&] { result = zu_baseed_updatecursorpos(level); });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(zu_baseed_geteditmode(), ZU_BASEED_EDITNONE);
    EXPECT_FALSE(zu_eng3d_isinstalled());
}

// ---- the way test ----

class BaseedWayTest : public BaseedCursor {
protected:
    // Three nodes in a row in front of the level camera, linked 0-1-2.
    zu_tpathfind* line()
    {
        zu_tpathfind* graph = zu_pathfind_new();
        zu_base_insertpathfind(level, graph);
        for (int32_t i = 0; i < 3; ++i) {
            zu_pathfind_insertnode(graph);
            zu_pathfind_setnodepos(graph, i, -300.0f + 300.0f * float(i), 0.0f, 0.0f);
            zu_pathfind_setnoderadius(graph, i, 60.0f);
        }
        for (int32_t i = 0; i < 2; ++i) {
            zu_pathfind_linknode(graph, i, i + 1, 40.0f);
            zu_pathfind_linknode(graph, i + 1, i, 40.0f);
        }
        return graph;
    }
    static int32_t redpixels()
    {
        const auto* p = static_cast<const uint16_t*>(zu_screen_getbuffer());
        const uint16_t red = uint16_t(zu_bitmap_pixelconvert24to16(255, 0, 0));
        int32_t n = 0;
        for (int32_t i = 0; i < SW * SH; ++i) n += p[i] == red;
        return n;
    }
    // The most red pixels the screen held at an input read.
    static int32_t& seen()
    {
        static int32_t most = 0;
        return most;
    }
    static void probe()
    {
        seen() = std::max(seen(), redpixels());
        Script::hook();
    }
    void TearDown() override
    {
        zu_driver_extsetvoid(ZU_OPTION_INPUTHOOK, reinterpret_cast<void*>(&Script::hook));
        BaseedCursor::TearDown();
    }
    // The way test from start to target on the first graph: the most red
    // pixels shown while it waited, and the input steps it read.
    std::pair<int32_t, size_t> waytest(int32_t start, int32_t target)
    {
        zu_driver_extsetvoid(ZU_OPTION_INPUTHOOK, reinterpret_cast<void*>(&probe));
        seen() = 0;
        Script s;
        s.at(0, 0, 2);
        s.right('a');  // a key typed with the button down: the test goes on
        s.at(0, 0);
        s.right(0);  // the button alone ends it
        pick(start);
        pick(target);
        zu_base_setcamerapos(level, 0.0f, -100.0f, 1500.0f);
        zu_base_setcameraang(level, 0, 0, 0);
        run(s, [&] { zu_baseed_pathfindtest(level, 0); });
        return {seen(), s.used()};
    }
};

TEST_F(BaseedWayTest, TheBuiltWayShowsInRedUntilTheRightButtonComesWithoutAKey)
{
    zu_tpathfind* graph = line();
    const auto none = waytest(0, 2);  // no way tables: nothing in red
    zu_pathfind_buildway(graph);
    const auto way = waytest(0, 2);
    EXPECT_GT(way.first, none.first + 50);
    EXPECT_EQ(zu_baseed_geteditmode(), ZU_BASEED_EDITNONE);
    EXPECT_FALSE(zu_eng3d_isinstalled());
    // The frame stayed up until the step with the button and no key.
    EXPECT_EQ(way.second, none.second);

    // Relinking drops the ways: nothing in red again.
    zu_pathfind_unlinknode(graph, 0, 1);
    zu_pathfind_linknode(graph, 0, 1, 40.0f);
    EXPECT_EQ(waytest(0, 2).first, none.first);

    // A way to the start node itself, or a cancelled list, shows nothing and
    // asks for no input.
    zu_pathfind_buildway(graph);
    Script s;
    pick(1);
    pick(1);
    run(s, [&] { zu_baseed_pathfindtest(level, 0); });
    pick(-1);
    run(s, [&] { zu_baseed_pathfindtest(level, 0); });
    EXPECT_EQ(s.used(), 0u);
    EXPECT_EQ(zu_winbox_answercount(ZU_WINBOX_DIALOG_SELECT), 0);
    zu_baseed_pathfindtest(level, 5);
    zu_baseed_pathfindtest(nullptr, 0);
}

}  // namespace baseedcursortest
