// Node graphs: the full-screen editor, a modal loop over the graph's
// display with a menu bar (files, reference types, bitmaps, plug-ins) and a
// pop-up menu at the right press (nodes, links, events); left drags move a
// node or pan the whole graph.
//
// Decisions of the editor:
// - "Load" keeps the current graph (and the remembered file name) until a
//   graph is read; only then is the old one freed.
// - "Bitmap"/"Edit" puts the paint tool's result in the chosen bitmap's
//   place, so every index that named it still names it.
// - The "Property" walk ends after the first dialog it opens.
// - An element that cannot be appended (the allocator refuses) ends the
//   item: no other element takes its place, position or dialog.
// - The "Plugin" items reach the kernel's script plug-ins through its import
//   table (zu_kestruneimports.h); without a kernel they do nothing.
#include <cstring>
#include <vector>

#include "zu_bitmap.h"
#include "zu_driver.h"
#include "zu_field.h"
#include "zu_grapheditor.h"
#include "zu_grapheditor_editor.h"
#include "zu_kestruneimports.h"
#include "zu_mouse.h"
#include "zu_screen.h"
#include "zu_voxem.h"
#include "zu_winbox.h"
#include "zu_xarray.h"

namespace {

// Runs an editing session on one graph: zu_grapheditor_launch builds both menus, then loops,
// drawing, handing bar choices to baraction, left presses to drag and pop-up choices to
// popupaction. These share one Editor, whose graph pointer baraction may replace, so none may keep
// the pointer across a bar action. Gestures such as moving, sizing or banding run their own inner
// loops, which draw frames until a left press ends them. The pointer and P are in screen
// coordinates, while nodes and events store y measured from kTop, so kTop is subtracted or added
// wherever the two meet; x needs no shift.
constexpr int32_t kTop = ZU_GRAPHEDITOR_PLANETOP;

// A chosen row is turned back into its text by position, separators included: row 11 is
// kPopup[10], "Link". popupaction then compares that text exactly, so a label changed here must be
// changed there too, or its item silently does nothing.
const char* const kPopup[] = {"Create node",   "Delete node",   "Select & delet", "Move",           "Select & move",
                              "Copy",          "Select & copy", "Copy ref",       "Property",       ZU_WINBOX_MENUSEPARATOR,
                              "Link",          "Unlink",        "Link property",  ZU_WINBOX_MENUSEPARATOR,
                              "Create event",  "Delete event",  "Edit event",     "Move event",     "Sel&move event",
                              "Copy event",    "Event property"};
// Counts the separators as well, so it is the upper bound for the row number that
// zu_winbox_rollmenu returns.
constexpr int32_t kPopupItems = int32_t(sizeof(kPopup) / sizeof(kPopup[0]));

// One row of the bar. baraction finds an item again by this same pair of texts, so both must match
// its literals letter for letter.
struct MenuItem {
    const char* title;
    const char* item;
};
const MenuItem kBar[] = {
    {"File", "New"},       {"File", "Load"},       {"File", "Save"},         {"File", "Save as"},
    {"File", "Property"},  {"File", ZU_WINBOX_MENUSEPARATOR},                {"File", "Exit"},
    {"Refernc", "Insert"}, {"Refernc", "Delete"},  {"Refernc", "Copy"},      {"Refernc", "Free all"},
    {"Refernc", "Property"}, {"Bitmap", "Insert"}, {"Bitmap", "Delete"},     {"Bitmap", "Edit"},
    {"Plugin", "Load"},    {"Plugin", "Close"},    {"Plugin", "Launch"},
};

// Rounds to the nearest multiple of 8, halves upwards: 11 gives 8, 12 gives 16, -5 gives -8. The
// sum is unsigned so that a value near the top of the range wraps instead of overflowing a signed
// integer.
int32_t gl_snap(int32_t v) { return int32_t((uint32_t(v) + 4u) & ~7u); }

// The state of one session. Nodes, links and events are passed between the methods as indices, not
// pointers, and looked up again after an insertion, which may move the arrays.
struct Editor {
    zu_tgrapheditor* graph = nullptr;
    zu_twinboxmenu* bar = nullptr;
    zu_twinboxmenu* popup = nullptr;
    // Kept in screen coordinates and set before the pop-up opens, because the pointer moves away
    // from the spot while an item is being chosen.
    int32_t px = 0, py = 0;  // P, the last right press

    // All nodes share one size, so hit tests and band tests ask the graph for it, not the node.
    int32_t gw() const { return zu_grapheditor_getglobalnodesizex(graph); }
    int32_t gh() const { return zu_grapheditor_getglobalnodesizey(graph); }
    bool tiny() const { return zu_grapheditor_istinynode(graph) != 0; }

    // Draws without finishing the frame, so that a caller can add lines over the graph before the
    // pointer goes on top. The bar comes after the graph so that nodes cannot cover it.
    void draw()
    {
        zu_grapheditor_display(graph);
        zu_winbox_drawmenu(bar);
    }
    void frame()
    {
        draw();
        zu_mouse_displaydynamic();
    }

    // The box is half open: with a width of 50, a node at posx 100 is hit from x 100 to 149. Where
    // nodes overlap, the lowest index wins. skip leaves one node out, and -1 as skip leaves out
    // none.
    int32_t nodeat(int32_t x, int32_t y, int32_t skip = -1) const
    {
        for (int32_t i = 0; i < graph->nbnode; i++) {
            if (i == skip) continue;
            const zu_tgrapheditornode& n = graph->nodes[i];
            if (n.posx <= x && x < n.posx + gw() && n.posy <= y - kTop && y - kTop < n.posy + gh()) return i;
        }
        return -1;
    }
    // Returns each event hit, in ascending index order, since events may overlap and chooseevent
    // lets the user pick. An event with a negative size can never be hit, which is why sizeevent
    // turns such sizes round.
    std::vector<int32_t> eventsat(int32_t x, int32_t y) const
    {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < zu_grapheditor_getnbevent(graph); i++) {
            const zu_tgrapheditorevent* e = zu_grapheditor_getindexedevent(graph, i);
            if (e->posx <= x && x < e->posx + e->sizex && e->posy <= y - kTop && y - kTop < e->posy + e->sizey)
                out.push_back(i);
        }
        return out;
    }
    // Takes band corners in screen coordinates and a box in graph coordinates. The box must lie
    // wholly inside; touching the left or top edge is allowed, touching the right or bottom is
    // not. With a band from 100 to 200 and a width of 50, posx 100 to 149 is held and 150 is not.
    static bool holds(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t px, int32_t py, int32_t w, int32_t h)
    {
        return x1 <= px && y1 - kTop <= py && px + w < x2 && py + h < y2 - kTop;
    }

    // Waits for the next fresh left press while drawing; moves(dx, dy)
    // runs on each frame.
    template <class F>
    void follow(F moves)
    {
        // The frame comes before the test, so at least one is shown. On the frame where the press
        // arrives, moves is not run, so that frame's movement is dropped.
        for (;;) {
            frame();
            if (zu_mouse_getleftbutton(0) == 1) return;
            moves(zu_mouse_getdeltax(0), zu_mouse_getdeltay(0));
        }
    }

    // The rubber band from P to the next left press: the ordered corners.
    void band(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2)
    {
        // The complement of the graph's own colour keeps the lines visible on it: 10, 20, 30 gives
        // 245, 235, 225.
        const int32_t r = 255 - graph->color[1], g = 255 - graph->color[2], b = 255 - graph->color[3];
        for (;;) {
            draw();
            const int32_t x = zu_mouse_getposx(0), y = zu_mouse_getposy(0);
            const auto line = [&](int32_t ax, int32_t ay, int32_t bx, int32_t by) {
                zu_screen_drawline(float(ax), float(ay), float(bx), float(by), 255, r, g, b, 0, 255, 255, 255, 255);
            };
            line(px, py, x, py);
            line(x, py, x, y);
            line(x, y, px, y);
            line(px, y, px, py);
            zu_mouse_displaydynamic();
            if (zu_mouse_getleftbutton(0) == 1) {
                // The user may pull the band in any direction, so the corners are sorted before
                // holds sees them. P at (300, 200) and a press at (120, 260) give x 120 to 300 and
                // y 200 to 260.
                x1 = px < x ? px : x;
                x2 = px < x ? x : px;
                y1 = py < y ? py : y;
                y2 = py < y ? y : py;
                return;
            }
        }
    }

    // The indices come out in ascending order; "Select & delet" relies on that when it walks them
    // backwards.
    std::vector<int32_t> nodesinband()
    {
        int32_t x1, y1, x2, y2;
        band(x1, y1, x2, y2);
        std::vector<int32_t> out;
        for (int32_t i = 0; i < graph->nbnode; i++)
            if (holds(x1, y1, x2, y2, graph->nodes[i].posx, graph->nodes[i].posy, gw(), gh())) out.push_back(i);
        return out;
    }

    void snapnode(int32_t i)
    {
        // Tiny nodes keep their exact position instead of going onto the grid of 8.
        if (tiny()) return;
        graph->nodes[i].posx = gl_snap(graph->nodes[i].posx);
        graph->nodes[i].posy = gl_snap(graph->nodes[i].posy);
    }

    // Snapping waits until the move is over. Done on each frame it would swallow slow movement: a
    // node at 16 moved by 3 becomes 19, which snaps straight back to 16. An empty list still waits
    // for the closing left press.
    void movenodes(const std::vector<int32_t>& which)
    {
        follow([&](int32_t dx, int32_t dy) {
            for (int32_t i : which) {
                graph->nodes[i].posx += dx;
                graph->nodes[i].posy += dy;
            }
        });
        for (int32_t i : which) snapnode(i);
    }

    // Appends a copy of node i without its links: its index, or -1.
    int32_t copynode(int32_t i)
    {
        // The insertion reports nothing here, so a count that has not grown by one is the sign
        // that it failed.
        const int32_t n = graph->nbnode;
        zu_grapheditor_insertnode(graph);
        if (graph->nbnode != n + 1) return -1;
        // Both references are taken after the insertion, so they stay right even if appending
        // moved the array.
        zu_tgrapheditornode& from = graph->nodes[i];
        zu_tgrapheditornode& to = graph->nodes[n];
        std::memcpy(to.name, from.name, sizeof to.name);
        std::memcpy(to.type, from.type, sizeof to.type);
        to.posx = from.posx;
        to.posy = from.posy;
        std::memcpy(to.color, from.color, sizeof to.color);
        to.bitmap = from.bitmap;
        // The copy gets a field record of its own, and the one the new node already had is freed.
        // Sharing the pointer would leave two nodes owning one record.
        zu_tfield* copy = zu_field_copy(from.field);
        zu_field_free(to.field);
        to.field = copy;
        return n;
    }

    // The event under P: at once when one, else chosen from a list; -1.
    int32_t chooseevent()
    {
        const std::vector<int32_t> under = eventsat(px, py);
        if (under.empty()) return -1;
        if (under.size() == 1) return under[0];
        // Each row carries its event's index as the id. The id is what is returned, while the row
        // number is tested just for its sign, because rows and event indices differ: the rows
        // might stand for events 2 and 5.
        for (int32_t i : under) zu_winbox_addselect(i, zu_grapheditor_getindexedevent(graph, i)->name, 0);
        int32_t id = -1;
        char text[ZU_GRAPHEDITOR_TEXTSIZE] = {};
        const int32_t at = zu_winbox_listselect(&id, text, -1, -1, 0);
        // The selection list is shared with the other choosers, so it is emptied on a cancel as
        // well; otherwise these rows would turn up in the next list.
        zu_winbox_freeselect();
        return at >= 0 ? id : -1;
    }

    void sizeevent(int32_t index)
    {
        // The stored position is the fixed corner and the size is its distance to the pointer,
        // negative while the pointer is left of or above it.
        follow([&](int32_t, int32_t) {
            zu_tgrapheditorevent* e = zu_grapheditor_getindexedevent(graph, index);
            e->sizex = zu_mouse_getposx(0) - e->posx;
            e->sizey = zu_mouse_getposy(0) - kTop - e->posy;
        });
        // Turns a negative size round without moving the rectangle: posx 200 with sizex -50
        // becomes posx 150 with sizex 50.
        zu_tgrapheditorevent* e = zu_grapheditor_getindexedevent(graph, index);
        if (e->sizex < 0) {
            e->posx += e->sizex;
            e->sizex = -e->sizex;
        }
        if (e->sizey < 0) {
            e->posy += e->sizey;
            e->sizey = -e->sizey;
        }
    }

    // Adds the same movement to each listed event, so their spacing is kept. Unlike nodes, events
    // are not snapped afterwards.
    void moveevents(const std::vector<int32_t>& which)
    {
        follow([&](int32_t dx, int32_t dy) {
            for (int32_t i : which) {
                zu_tgrapheditorevent* e = zu_grapheditor_getindexedevent(graph, i);
                e->posx += dx;
                e->posy += dy;
            }
        });
    }

    void popupaction(const char* item);
    bool baraction(int32_t code);
    void drag();
};

void Editor::popupaction(const char* item)
{
    const auto is = [&](const char* t) { return std::strcmp(item, t) == 0; };
    // Looked up once, before any action changes the graph; -1 means no node lies under P, and the
    // actions that need one then do nothing.
    const int32_t under = nodeat(px, py);
    if (is("Create node")) {
        const int32_t count = graph->nbnode;
        zu_grapheditor_insertnode(graph);
        if (graph->nbnode != count + 1) return;
        zu_tgrapheditornode& n = graph->nodes[graph->nbnode - 1];
        // P is converted to graph coordinates first and then snapped, so the grid starts at the
        // graph's origin and not at the top of the screen.
        n.posx = gl_snap(px);
        n.posy = gl_snap(py - kTop);
        zu_grapheditor_nodedialog(graph, graph->nbnode - 1);
    } else if (is("Delete node")) {
        if (under >= 0) zu_grapheditor_deletenode(graph, under);
    } else if (is("Select & delet")) {
        const std::vector<int32_t> held = nodesinband();
        // Deletes from the highest index down, so that removing a node cannot shift one still
        // waiting. With 1 and 3 held, deleting 1 first could turn node 3 into node 2.
        for (auto it = held.rbegin(); it != held.rend(); ++it) zu_grapheditor_deletenode(graph, *it);
    } else if (is("Move")) {
        if (under >= 0) movenodes({under});
    } else if (is("Select & move")) {
        movenodes(nodesinband());
    } else if (is("Copy")) {
        if (under < 0) return;
        const int32_t c = copynode(under);
        if (c < 0) return;
        // The copy starts exactly on top of its original and follows the pointer until the next
        // left press; its dialog opens after that.
        movenodes({c});
        zu_grapheditor_nodedialog(graph, c);
    } else if (is("Select & copy")) {
        const std::vector<int32_t> held = nodesinband();
        std::vector<int32_t> copies;
        // Failed copies are left out, so movenodes gets valid indices. The originals stay where
        // they are.
        for (auto it = held.rbegin(); it != held.rend(); ++it)
            if (const int32_t c = copynode(*it); c >= 0) copies.push_back(c);
        movenodes(copies);
    } else if (is("Copy ref")) {
        if (under < 0 || graph->nbref == 0) return;
        const int32_t r = zu_grapheditor_selectref(graph);
        if (r < 0) return;
        zu_tgrapheditornode& n = graph->nodes[under];
        const zu_tgrapheditorref& ref = graph->refs[r];
        // Turns the node into the chosen reference's kind by taking its type, colour, bitmap and a
        // private copy of its field. The node's name, position and links are untouched.
        zu_grapheditor_nodesettype(&n, ref.type);
        std::memcpy(n.color, ref.color, sizeof n.color);
        n.bitmap = ref.bitmap;
        zu_tfield* copy = zu_field_copy(ref.field);
        zu_field_free(n.field);
        n.field = copy;
    } else if (is("Property")) {
        // The walk ends with the first dialog it opens.
        for (int32_t i = 0; i < graph->nbnode; i++) {
            // Nodes are tried in index order, each followed by its links. A link of node 0 close
            // to P therefore wins over node 3 lying under P.
            if (nodeat(px, py) == i) {
                zu_grapheditor_nodedialog(graph, i);
                return;
            }
            const zu_tgrapheditornode& n = graph->nodes[i];
            for (int32_t k = 0; k < n.nblink; k++) {
                const int32_t t = n.links[k].target;
                // A target outside the node array is skipped, since it would be used as an index
                // just below.
                if (t < 0 || t >= graph->nbnode) continue;
                // The midpoint of the two stored positions: 100 and 301 give 200. Adding as
                // unsigned avoids a signed overflow.
                const int32_t hx = int32_t(uint32_t(n.posx) + uint32_t(graph->nodes[t].posx)) >> 1;
                const int32_t hy = int32_t(uint32_t(n.posy) + uint32_t(graph->nodes[t].posy)) >> 1;
                // The link is hit within 10 of its midpoint shifted by (64, 28). With the midpoint
                // at (200, 100) the centre is (264, 128): P at (270, 136) is exactly 10 away and
                // counts, (271, 136) does not.
                const float dx = float(hx + 64 - px), dy = float(hy + 28 - py);
                if (zu_driver_sqrt(dx * dx + dy * dy) <= 10.0f) {
                    zu_grapheditor_linkdialog(graph, i, k);
                    return;
                }
            }
        }
    } else if (is("Link")) {
        if (under < 0) return;
        const zu_tgrapheditornode& s = graph->nodes[under];
        // The line starts at the middle of the node; kTop is added because lines are drawn in
        // screen coordinates.
        const int32_t sx = s.posx + gw() / 2, sy = s.posy + gh() / 2 + kTop;
        const int32_t r = 255 - graph->color[1], g = 255 - graph->color[2], b = 255 - graph->color[3];
        for (;;) {
            draw();
            zu_screen_drawline(float(sx), float(sy), float(zu_mouse_getposx(0)), float(zu_mouse_getposy(0)), 255, r,
                               g, b, 0, 255, 255, 255, 255);
            zu_mouse_displaydynamic();
            if (zu_mouse_getleftbutton(0) == 1) break;
        }
        // Leaving the source out keeps a node from being linked to itself. A press that meets no
        // other node drops the link.
        const int32_t target = nodeat(zu_mouse_getposx(0), zu_mouse_getposy(0), under);
        if (target < 0) return;
        const int32_t count = graph->nodes[under].nblink;
        zu_grapheditor_nodeinsertlink(graph, &graph->nodes[under], target);
        // The source is looked up again after the insertion, and the new link is the last one in
        // its list.
        zu_tgrapheditornode& src = graph->nodes[under];
        if (src.nblink != count + 1) return;
        zu_grapheditor_linksetcolor(&src.links[src.nblink - 1], 255, 0, 128, 0);
        zu_grapheditor_linkdialog(graph, under, src.nblink - 1);
    } else if (is("Unlink") || is("Link property")) {
        if (under < 0) return;
        const int32_t l = zu_grapheditor_selectlink(&graph->nodes[under]);
        if (l < 0) return;
        if (is("Unlink")) {
            // The field is released first and its pointer cleared, so the deletion that follows
            // cannot reach a freed record.
            zu_field_free(graph->nodes[under].links[l].field);
            graph->nodes[under].links[l].field = nullptr;
            zu_grapheditor_nodedeletelink(&graph->nodes[under], l);
        } else {
            zu_grapheditor_linkdialog(graph, under, l);
        }
    } else if (is("Create event")) {
        const int32_t count = zu_grapheditor_getnbevent(graph);
        zu_grapheditor_insertevent(graph);
        if (zu_grapheditor_getnbevent(graph) != count + 1) return;
        // A new event is appended, so its index is the count from before the insertion.
        const int32_t i = count;
        zu_tgrapheditorevent* e = zu_grapheditor_getindexedevent(graph, i);
        if (e == nullptr) return;
        // P becomes the fixed corner, and sizeevent then stretches the event from there to the
        // pointer.
        e->posx = px;
        e->posy = py - kTop;
        sizeevent(i);
        zu_grapheditor_eventdialog(graph, i);
    } else if (is("Delete event")) {
        if (const int32_t i = chooseevent(); i >= 0) zu_grapheditor_deleteevent(graph, i);
    } else if (is("Edit event")) {
        const int32_t i = chooseevent();
        if (i < 0) return;
        do {
            zu_winbox_drawmenu(bar);
            zu_mouse_displaydynamic();
        } while (zu_mouse_getleftbutton(0) != 1);
        // This press sets the new corner; the old size stays until sizeevent replaces it.
        zu_tgrapheditorevent* e = zu_grapheditor_getindexedevent(graph, i);
        e->posx = zu_mouse_getposx(0);
        e->posy = zu_mouse_getposy(0) - kTop;
        // The press that placed the corner is not the one that ends the size.
        do {
            frame();
        } while (zu_mouse_getleftbutton(0) == 1);
        sizeevent(i);
    } else if (is("Move event")) {
        if (const int32_t i = chooseevent(); i >= 0) moveevents({i});
    } else if (is("Sel&move event")) {
        int32_t x1, y1, x2, y2;
        band(x1, y1, x2, y2);
        std::vector<int32_t> held;
        for (int32_t i = 0; i < zu_grapheditor_getnbevent(graph); i++) {
            const zu_tgrapheditorevent* e = zu_grapheditor_getindexedevent(graph, i);
            // Events differ in size, so each is tested with its own, not the common one used for
            // nodes.
            if (holds(x1, y1, x2, y2, e->posx, e->posy, e->sizex, e->sizey)) held.push_back(i);
        }
        moveevents(held);
    } else if (is("Copy event")) {
        const int32_t i = chooseevent();
        if (i < 0) return;
        const int32_t c = zu_grapheditor_getnbevent(graph);
        zu_grapheditor_insertevent(graph);
        if (zu_grapheditor_getnbevent(graph) != c + 1) return;
        zu_tgrapheditorevent* from = zu_grapheditor_getindexedevent(graph, i);
        zu_tgrapheditorevent* to = zu_grapheditor_getindexedevent(graph, c);
        if (from == nullptr || to == nullptr || c == i) return;
        // The whole-record assignment also copies the field pointer. The new event's own field is
        // therefore freed before it, and the private copy is put in after it; without that both
        // events would own one field.
        zu_tfield* copy = zu_field_copy(from->field);
        zu_field_free(to->field);
        *to = *from;
        to->field = copy;
        moveevents({c});
        zu_grapheditor_eventdialog(graph, c);
    } else if (is("Event property")) {
        if (const int32_t i = chooseevent(); i >= 0) zu_grapheditor_eventdialog(graph, i);
    }
}

// Runs the menu bar's item; false when the editor ends.
bool Editor::baraction(int32_t code)
{
    // A negative code means that no bar item was chosen in this pass.
    if (code < 0) return true;
    // Codes are asked from the built bar and not written down, so rows of kBar can be reordered
    // without touching this method.
    const auto is = [&](const char* t, const char* i) { return code == zu_winbox_getmenu(bar, t, i); };
    if (is("File", "New")) {
        zu_grapheditor_setfilename("");
        zu_grapheditor_free(graph);
        graph = zu_grapheditor_new();
    } else if (is("File", "Load")) {
        if (zu_tgrapheditor* loaded = zu_grapheditor_editorload()) {
            zu_grapheditor_free(graph);
            graph = loaded;
        }
    } else if (is("File", "Save")) {
        zu_grapheditor_editorsave(graph);
    } else if (is("File", "Save as")) {
        zu_grapheditor_editorsaveas(graph);
    } else if (is("File", "Property")) {
        zu_grapheditor_graphdialog(graph);
    } else if (is("File", "Exit")) {
        // An answer of 0 confirms the exit; with any other answer the method runs on to its end
        // and the editor continues.
        if (zu_winbox_request("Do you want to quit graph editor?", -1, -1) == 0) return false;
    } else if (is("Refernc", "Insert")) {
        const int32_t count = graph->nbref;
        zu_grapheditor_insertref(graph);
        if (graph->nbref == count + 1) zu_grapheditor_refdialog(graph, count);
    } else if (is("Refernc", "Delete")) {
        // The chooser comes back after each deletion, until the user cancels it or no reference is
        // left.
        while (graph->nbref > 0) {
            const int32_t r = zu_grapheditor_selectref(graph);
            if (r < 0) break;
            zu_grapheditor_deleteref(graph, r);
        }
    } else if (is("Refernc", "Copy")) {
        const int32_t r = zu_grapheditor_selectref(graph);
        if (r < 0) return true;
        const int32_t c = graph->nbref;
        zu_grapheditor_insertref(graph);
        if (graph->nbref != c + 1) return true;
        // As in copynode, the entries are looked up after the insertion and the field is copied,
        // not shared.
        zu_tgrapheditorref& to = graph->refs[c];
        const zu_tgrapheditorref& from = graph->refs[r];
        std::memcpy(to.type, from.type, sizeof to.type);
        std::memcpy(to.color, from.color, sizeof to.color);
        to.bitmap = from.bitmap;
        zu_tfield* copy = zu_field_copy(from.field);
        zu_field_free(to.field);
        to.field = copy;
        zu_grapheditor_refdialog(graph, c);
    } else if (is("Refernc", "Free all")) {
        zu_grapheditor_freeref(graph);
    } else if (is("Refernc", "Property")) {
        if (graph->nbref == 0) return true;
        const int32_t r = zu_grapheditor_selectref(graph);
        if (r >= 0) zu_grapheditor_refdialog(graph, r);
    } else if (is("Bitmap", "Insert")) {
        if (zu_tbitmap* b = zu_voxem_load()) zu_grapheditor_insertbitmap(graph, b);
    } else if (is("Bitmap", "Delete")) {
        // The count is tested before the chooser is called, so no chooser opens over an empty
        // list.
        for (int32_t b; graph->nbbitmap > 0 && (b = zu_grapheditor_selectbitmap(graph)) >= 0;)
            zu_grapheditor_deletebitmap(graph, b);
    } else if (is("Bitmap", "Edit")) {
        for (int32_t b; graph->nbbitmap > 0 && (b = zu_grapheditor_selectbitmap(graph)) >= 0;) {
            // The paint tool gets a copy, so the original is intact if it returns null; the
            // chooser then opens again.
            zu_tbitmap* edited = zu_voxem_main(zu_bitmap_copy(graph->bitmaps[b]));
            if (edited == nullptr) continue;
            // The result takes the chosen bitmap's place.
            zu_bitmap_free(graph->bitmaps[b]);
            graph->bitmaps[b] = edited;
        }
    } else if (is("Plugin", "Load")) {
        // An entry of the import table can be null, so each one is tested before it is called.
        if (const auto f = zu_kestruneimports_get()->pluginload) f();
    } else if (is("Plugin", "Close")) {
        if (const auto f = zu_kestruneimports_get()->pluginclose) f();
    } else if (is("Plugin", "Launch")) {
        if (const auto f = zu_kestruneimports_get()->pluginlaunch) f("", nullptr, nullptr, nullptr);
    }
    return true;
}

// A left press: the node under the pointer follows it, or every node does.
void Editor::drag()
{
    // The node is picked once, at the press, so a quick movement neither loses it nor catches
    // another on the way.
    const int32_t under = nodeat(zu_mouse_getposx(0), zu_mouse_getposy(0));
    for (;;) {
        const int32_t dx = zu_mouse_getdeltax(0), dy = zu_mouse_getdeltay(0);
        for (int32_t i = 0; i < graph->nbnode; i++) {
            if (under >= 0 && i != under) continue;
            graph->nodes[i].posx += dx;
            graph->nodes[i].posy += dy;
        }
        frame();
        // Ends when the button is released, unlike follow, which ends at a new press.
        if (zu_mouse_getleftbutton(0) == 0) break;
    }
    // Nodes already on the grid keep their spacing after a pan, because the same movement rounds
    // the same way for each of them.
    for (int32_t i = 0; i < graph->nbnode; i++)
        if (under < 0 || i == under) snapnode(i);
}

}  // namespace

// Takes over the graph it is given: "New", "Load" or a queued answer may free it and put another
// in its place. The caller must go on with the returned pointer and drop the one passed in.
zu_tgrapheditor* zu_grapheditor_launch(zu_tgrapheditor* graph)
{
    zu_grapheditor_setfilename("");
    Editor ed;
    ed.graph = graph ? graph : zu_grapheditor_new();
    // Headless runs: an answer queued for the editor ends it at once, with
    // the graph given or the one read from the named file.
    int32_t result = 0;
    char text[ZU_GRAPHEDITOR_TEXTSIZE] = {};
    if (zu_winbox_answertaketitled(ZU_WINBOX_DIALOG_GRAPH, "Grapheditor", &result, text, int32_t(sizeof text))) {
        if (text[0] != 0) {
            // If the named file cannot be read, the graph already held is returned instead. This
            // path leaves before the menus are made, so there are none to free.
            if (zu_tgrapheditor* read = zu_grapheditor_load(text)) {
                zu_grapheditor_free(ed.graph);
                ed.graph = read;
            }
        }
        return ed.graph;
    }
    ed.bar = zu_winbox_createmenu();
    for (const MenuItem& m : kBar) zu_winbox_addmenu(ed.bar, m.title, m.item);
    ed.popup = zu_winbox_createmenu();
    for (const char* item : kPopup) zu_winbox_addmenu(ed.popup, "Grapheditor", item);
    for (bool running = true; running;) {
        ed.draw();
        const int32_t code = zu_winbox_menu(ed.bar);
        running = ed.baraction(code);
        if (!running) break;
        // The left button is tested first, so if both are pressed the drag wins and the pop-up
        // stays closed.
        if (zu_mouse_getleftbutton(0) == 1) {
            ed.drag();
        } else if (zu_mouse_getrightbutton(0) == 1) {
            ed.px = zu_mouse_getposx(0);
            ed.py = zu_mouse_getposy(0);
            const int32_t item = zu_winbox_rollmenu(ed.popup, 0, ed.px, ed.py);
            // The press that chose the item is not one the action reads (a
            // band's corner, a link's target, a dialog's button): frames
            // pass until the driver has seen it end.
            if (item >= 1 && item <= kPopupItems) {
                while (zu_mouse_getleftbutton(0) == 1) ed.frame();
                ed.popupaction(kPopup[item - 1]);
            }
        }
    }
    // The session owns just the two menus; the graph outlives it and goes back to the caller.
    zu_winbox_freemenu(ed.bar);
    zu_winbox_freemenu(ed.popup);
    return ed.graph;
}
