// Level editor: the path-finding graph tools: insert, delete, load, save,
// rename, node delete, the link and unlink loops, the graph module's
// automatic tools, the graph and node dialogs and the way test.
#include <cstdio>
#include <cstring>

#include "zu_base.h"
#include "zu_baseed_element.h"
#include "zu_baseed_internal.h"
#include "zu_bitmap.h"
#include "zu_driver.h"
#include "zu_eng3d.h"
#include "zu_keyboard.h"
#include "zu_math.h"
#include "zu_mouse.h"
#include "zu_numeric.h"
#include "zu_pathfind.h"
#include "zu_render.h"
#include "zu_screen.h"
#include "zu_sound.h"
#include "zu_winbox.h"

namespace baseed_pathfind {

// These tools edit a level's path-finding graphs, which are nodes joined by directed links that
// each carry a radius. Most of them turn an index into a graph, with -1 asking the user, then call
// the zu_pathfind module, often in a loop that lasts until a choice is cancelled. The graph and
// node dialogs poll their controls in a modal loop, write changes to the graph at once and share
// the camera and cursor in ptr_tbaseed with the rest of the editor. The way test draws the stored
// way between two chosen nodes over the level's picture and waits for the right mouse button.
constexpr char kPathfindFiles[] = "pfd";
// The radius first offered by the node link tool, the automatic linking and the node dialog's Link
// button. The user can change it in each of them.
constexpr int32_t kPathfindLinkRadius = 50;

// The level's graph names, sorted: the graph's index, -1 when cancelled.
int32_t pathfind_choose(zu_tbase* level)
{
    // Each entry carries the graph's index as its value, so the sorting by name affects only the
    // display.
    for (int32_t i = 0, n = zu_base_getnbpathfind(level); i < n; ++i)
        zu_winbox_addselect(i, zu_pathfind_getname(zu_base_getindexedpathfind(level, i)), 0);
    return zu_winbox_select("Select pathfind", nullptr, nullptr, -1, -1, ZU_WINBOX_SELECTSORTED);
}

// -1 picks the graph; the graph, or null.
zu_tpathfind* pathfind_resolve(zu_tbase* level, int32_t index)
{
    // The level is checked here, so the tools that go through this function need no test of their
    // own and can treat null as nothing to do.
    if (!level) return nullptr;
    if (index == -1) index = pathfind_choose(level);
    // Covers both a cancelled choice, which is -1, and an index from the caller that the level
    // does not have.
    return index >= 0 && index < zu_base_getnbpathfind(level) ? zu_base_getindexedpathfind(level, index) : nullptr;
}

// The graph's node names, sorted: the node's index, -1 when cancelled.
int32_t pathfind_choosenode(zu_tpathfind* graph, const char* title)
{
    for (int32_t i = 0, n = zu_pathfind_getnbnode(graph); i < n; ++i)
        zu_winbox_addselect(i, zu_pathfind_getnodename(graph, i), 0);
    const int32_t node = zu_winbox_select(title, nullptr, nullptr, -1, -1, ZU_WINBOX_SELECTSORTED);
    // Anything outside the node range becomes -1, so callers need only test for a negative number.
    return node >= 0 && node < zu_pathfind_getnbnode(graph) ? node : -1;
}

// The node's link targets by name, in link order: the target's index, -1
// when cancelled.
int32_t pathfind_choosetarget(zu_tpathfind* graph, int32_t node)
{
    const int32_t n = zu_pathfind_getnodenblink(graph, node);
    for (int32_t k = 0; k < n; ++k) {
        const int32_t target = zu_pathfind_getnodelink(graph, node, k);
        zu_winbox_addselect(target, zu_pathfind_getnodename(graph, target), 0);
    }
    const int32_t k = zu_winbox_select("Select target node to unlink", nullptr, nullptr, -1, -1, 0);
    return k >= 0 && k < n ? zu_pathfind_getnodelink(graph, node, k) : -1;
}

// The unlink loops: one direction or both.
void pathfind_unlink(zu_tbase* level, int32_t index, bool both)
{
    zu_tpathfind* graph = pathfind_resolve(level, index);
    if (!graph) return;
    // Repeats so that several links can be cut in one go. Cancelling either the parent or the
    // target list ends the tool.
    for (;;) {
        const int32_t parent = pathfind_choosenode(graph, "Select parent node to unlink");
        if (parent < 0) return;
        const int32_t target = pathfind_choosetarget(graph, parent);
        if (target < 0) return;
        zu_pathfind_unlinknode(graph, parent, target);
        // Links are directed, so the way back is a separate link and needs its own call. Without
        // it the target would still lead to the parent.
        if (both) zu_pathfind_unlinknode(graph, target, parent);
    }
}

}  // namespace baseed_pathfind

int32_t zu_baseed_pathfindinsert(zu_tbase* level)
{
    if (!level) return -1;
    char name[ZU_BASEED_TEXTSIZE] = {};
    // The name is asked for before the graph is created, so there is no half-made graph to look
    // after while the dialog is open.
    zu_winbox_stringmodify("Pathfind name", name, -1, -1);
    zu_tpathfind* graph = zu_pathfind_new();
    if (!graph) return -1;
    zu_pathfind_setname(graph, name);
    const int32_t index = zu_base_insertpathfind(level, graph);
    // The level owns the graph only after a successful insertion. A refused one is freed here, and
    // the negative index tells the caller that nothing was added.
    if (index < 0) zu_pathfind_free(graph);
    return index;
}

void zu_baseed_pathfinddelete(zu_tbase* level, int32_t index)
{
    if (!level) return;
    if (index == -1) index = baseed_pathfind::pathfind_choose(level);
    if (index != -1) zu_base_deletepathfind(level, index);
}

void zu_baseed_pathfindload(zu_tbase* level, const char* name)
{
    if (!level) return;
    char file[ZU_BASEED_TEXTSIZE];
    zu_baseed_copyname(file, name);
    // The file dialog opens only when the caller gave no name, and a name still empty afterwards
    // means nothing is loaded.
    if (!file[0]) zu_winbox_fileselect("Load pathfind", baseed_pathfind::kPathfindFiles, file, -1, -1);
    if (!file[0]) return;
    zu_tpathfind* graph = zu_pathfind_load(file);
    // A graph that loads but is refused by the level still belongs to this function, so it is
    // freed here.
    if (graph && zu_base_insertpathfind(level, graph) < 0) zu_pathfind_free(graph);
}

void zu_baseed_pathfindsave(zu_tbase* level, int32_t index, const char* name)
{
    zu_tpathfind* graph = baseed_pathfind::pathfind_resolve(level, index);
    if (!graph) return;
    char file[ZU_BASEED_TEXTSIZE];
    zu_baseed_copyname(file, name);
    if (!file[0]) zu_winbox_fileselect("Save pathfind", baseed_pathfind::kPathfindFiles, file, -1, -1);
    // The name is tested again because the file dialog may have been cancelled.
    if (file[0]) zu_pathfind_save(graph, file);
}

void zu_baseed_pathfindrename(zu_tbase* level, int32_t index)
{
    zu_tpathfind* graph = baseed_pathfind::pathfind_resolve(level, index);
    if (!graph) return;
    char name[ZU_BASEED_TEXTSIZE];
    // The dialog edits a local copy, and the graph gets the result only afterwards through its own
    // setter.
    zu_baseed_copyname(name, zu_pathfind_getname(graph));
    zu_winbox_stringmodify("Pathfind name", name, -1, -1);
    zu_pathfind_setname(graph, name);
}

void zu_baseed_pathfinddeletenode(zu_tbase* level, int32_t index)
{
    zu_tpathfind* graph = baseed_pathfind::pathfind_resolve(level, index);
    if (!graph) return;
    // The node list is built anew on each round, so the indexes offered always match the graph as
    // it stands after the last deletion.
    for (;;) {
        const int32_t node = baseed_pathfind::pathfind_choosenode(graph, "Select node to delete");
        if (node < 0) return;
        zu_pathfind_deletenode(graph, node);
    }
}

void zu_baseed_pathfindlinknode(zu_tbase* level, int32_t index)
{
    using namespace baseed_pathfind;
    zu_tpathfind* graph = pathfind_resolve(level, index);
    if (!graph) return;
    for (;;) {
        const int32_t parent = pathfind_choosenode(graph, "Select parent node");
        if (parent < 0) return;
        const int32_t target = pathfind_choosenode(graph, "Select target node to link");
        if (target < 0) return;
        // Going round again asks for the parent as well, not just for another target.
        if (target == parent) continue;  // a link to itself is refused
        // Declared inside the loop, so each new link starts from the default and not from the
        // radius entered for the one before.
        int32_t radius = kPathfindLinkRadius;
        zu_winbox_modify("Link radius", &radius, 1, 32767, -1, -1);
        // The link is made in both directions with the same radius. A one-way link can be had by
        // cutting one side with the single unlink tool.
        zu_pathfind_linknode(graph, parent, target, float(radius));
        zu_pathfind_linknode(graph, target, parent, float(radius));
    }
}

void zu_baseed_pathfindunlinksinglenode(zu_tbase* level, int32_t index)
{
    baseed_pathfind::pathfind_unlink(level, index, false);
}

void zu_baseed_pathfindunlinknode(zu_tbase* level, int32_t index)
{
    baseed_pathfind::pathfind_unlink(level, index, true);
}

void zu_baseed_pathfindunlinkall(zu_tbase* level, int32_t index)
{
    if (zu_tpathfind* graph = baseed_pathfind::pathfind_resolve(level, index)) zu_pathfind_unlinkall(graph);
}

void zu_baseed_pathfindtessellate(zu_tbase* level, int32_t index)
{
    zu_tpathfind* graph = baseed_pathfind::pathfind_resolve(level, index);
    if (!graph) return;
    // The collision mask starts with only its lowest bit set, and the dialog edits it in place
    // before the graph is tessellated against the level's 3D world.
    uint32_t mask = 1;
    zu_winbox_idmodify("Collision id", &mask, -1, -1);
    zu_pathfind_tessellate(graph, zu_base_getworld3d(level), mask);
}

void zu_baseed_pathfindautolink(zu_tbase* level, int32_t index)
{
    zu_tpathfind* graph = baseed_pathfind::pathfind_resolve(level, index);
    if (!graph) return;
    // Both dialogs run before the graph is touched: the radius applies to the links to be made,
    // and the mask goes with the 3D world into the automatic linking.
    int32_t radius = baseed_pathfind::kPathfindLinkRadius;
    zu_winbox_modify("Link radius", &radius, 1, 32767, -1, -1);
    uint32_t mask = 1;
    zu_winbox_idmodify("Collision id", &mask, -1, -1);
    zu_pathfind_autolink(graph, zu_base_getworld3d(level), float(radius), mask);
}

void zu_baseed_pathfindcleanup(zu_tbase* level, int32_t index)
{
    if (zu_tpathfind* graph = baseed_pathfind::pathfind_resolve(level, index)) zu_pathfind_cleanup(graph);
}

void zu_baseed_pathfindbuildway(zu_tbase* level, int32_t index)
{
    if (zu_tpathfind* graph = baseed_pathfind::pathfind_resolve(level, index)) zu_pathfind_buildway(graph);
}

// ---- the graph and node dialogs ----

namespace baseed_pathfind {

// Moves the whole graph so that node 0 lands on the point.
void pathfind_moveto(zu_tpathfind* graph, float x, float y, float z)
{
    // An empty graph has no node 0 to measure from, so there is nothing to move.
    if (zu_pathfind_getnbnode(graph) <= 0) return;
    float p[3];
    zu_pathfind_getnodepos(graph, 0, &p[0], &p[1], &p[2]);
    // The graph is shifted by the difference between the point and node 0, which keeps the nodes'
    // layout. With node 0 at (10, 0, 20) and the point (15, 0, 18), the shift is (5, 0, -2).
    zu_pathfind_move(graph, x - p[0], y - p[1], z - p[2]);
}

void pathfind_getwhole(void* g, float v[3])
{
    auto* graph = static_cast<zu_tpathfind*>(g);
    // The drag loop needs a defined start even for an empty graph, so the position falls back to
    // the origin. The matching setter then does nothing, because pathfind_moveto returns early.
    v[0] = v[1] = v[2] = 0.0f;
    if (zu_pathfind_getnbnode(graph) > 0) zu_pathfind_getnodepos(graph, 0, &v[0], &v[1], &v[2]);
}
void pathfind_setwhole(void* g, const float v[3]) { pathfind_moveto(static_cast<zu_tpathfind*>(g), v[0], v[1], v[2]); }

// The drag callbacks receive a single void pointer, while a node needs both its graph and its
// index to be found. This pairs the two and does not own the graph.
struct NodeRef {
    zu_tpathfind* graph;
    int32_t node;
};
void node_getpos(void* n, float v[3])
{
    auto* r = static_cast<NodeRef*>(n);
    zu_pathfind_getnodepos(r->graph, r->node, &v[0], &v[1], &v[2]);
}
void node_setpos(void* n, const float v[3])
{
    auto* r = static_cast<NodeRef*>(n);
    // Writes straight to the graph, so a dragged node moves during the drag and not only when it
    // ends.
    zu_pathfind_setnodepos(r->graph, r->node, v[0], v[1], v[2]);
}

}  // namespace baseed_pathfind

void zu_baseed_pathfindproperty(zu_tbase* level, int32_t index)
{
    using namespace baseed_pathfind;
    if (!level) return;
    if (index == -1) index = pathfind_choose(level);
    // The index is settled and checked once here. The loop then uses it to fetch the graph.
    if (index < 0 || index >= zu_base_getnbpathfind(level)) return;
    zu_tbaseed& e = ptr_tbaseed;
    char name[ZU_BASEED_TEXTSIZE];
    zu_baseed_copyname(name, zu_pathfind_getname(zu_base_getindexedpathfind(level, index)));
    // The checkboxes write bits 1, 2 and 4 into this one mask, and Move passes it to the drag loop
    // to say which axes may change.
    int32_t axes = ZU_BASEED_AXISALL;
    zu_twbwindow* w = zu_baseed_elementwindow("Pathfind property", 203, 36);
    if (!w) return;
    zu_winbox_windowcreatecharinputressource(w, "Name", "Name", 2, 2, 40, name, 0);
    zu_winbox_windowcreatecheckboxressource(w, "Move x", "Move x", 2, 14, 1, 0, &axes, 0);
    zu_winbox_windowcreatecheckboxressource(w, "Move y", "Move y", 61, 14, 2, 0, &axes, 0);
    zu_winbox_windowcreatecheckboxressource(w, "Move z", "Move z", 114, 14, 4, 0, &axes, 0);
    zu_winbox_windowcreatebuttonressource(w, "Move", "Move", nullptr, 2, 24, 0, 0, 0);
    zu_winbox_windowcreatebuttonressource(w, "Goto camera", "Goto camera", nullptr, 24, 24, 0, 0, 0);
    zu_winbox_windowcreatebuttonressource(w, "Locate", "Locate", nullptr, 173, 24, 0, 0, 0);
    zu_winbox_windowcreatebuttonressource(w, "Find floor", "Find floor", nullptr, 75, 24, 0, 0, 0);
    zu_winbox_windowcreatebuttonressource(w, "Cursor cast", "Cursor cast", nullptr, 122, 24, 0, 0, 0);
    zu_winbox_windowdisplay(w);
    while (zu_winbox_windowtest(w, nullptr, nullptr) != -1) {
        // The graph is looked up on each pass and the dialog closes if it has gone, so no pointer
        // is kept from one pass to the next.
        zu_tpathfind* graph = zu_base_getindexedpathfind(level, index);
        if (!graph) break;
        auto hit = [w](const char* n) { return zu_winbox_windowtestressource(w, n) != 0; };
        bool changed = false;
        if (hit("Name")) zu_pathfind_setname(graph, name), changed = true;
        if (hit("Move")) {
            zu_baseed_dragloop(level, {graph, pathfind_getwhole, pathfind_setwhole}, axes, 0);
            zu_winbox_windowrefresh(w);
            changed = true;
        }
        if (hit("Goto camera")) pathfind_moveto(graph, e.cameraposx, e.cameraposy, e.cameraposz), changed = true;
        if (hit("Find floor")) zu_pathfind_recaletofloor(graph, zu_base_getworld3d(level), 0), changed = true;
        if (hit("Cursor cast")) {
            float p[3];
            // The editor's cursor point is preferred. The view cast is tried only when there is
            // none, and if it fails too the graph does not move.
            if (e.cursorvalid == 1) pathfind_moveto(graph, e.cursorx, e.cursory, e.cursorz);
            else if (zu_baseed_viewcast(level, &p[0], &p[1], &p[2])) pathfind_moveto(graph, p[0], p[1], p[2]);
            changed = true;
        }
        // Node 0 stands for the whole graph, so an empty graph has no place to go to. The shared
        // editor camera is updated along with the level's, which keeps the two in step.
        if (hit("Locate") && zu_pathfind_getnbnode(graph) > 0) {
            zu_pathfind_getnodepos(graph, 0, &e.cameraposx, &e.cameraposy, &e.cameraposz);
            zu_base_setcamerapos(level, e.cameraposx, e.cameraposy, e.cameraposz);
            changed = true;
        }
        if (changed) {
            zu_baseed_kerneltreerefresh();
            zu_winbox_windowrefresh(w);
        }
        zu_winbox_windowdisplay(w);
    }
    zu_winbox_windowkill(w);
}

void zu_baseed_pathfindinsertnode(zu_tbase* level, int32_t index)
{
    if (!level) return;
    if (index == -1) index = baseed_pathfind::pathfind_choose(level);
    zu_tpathfind* graph = index >= 0 ? zu_base_getindexedpathfind(level, index) : nullptr;
    if (!graph) return;
    zu_pathfind_insertnode(graph);
    // The new node is taken to be the last one. In a graph that had five nodes, its index is 5.
    const int32_t node = zu_pathfind_getnbnode(graph) - 1;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    zu_baseed_placementpoint(level, &x, &y, &z);
    // The node is placed before its dialog opens, because the dialog reads the position when it
    // starts and would otherwise show the old one.
    zu_pathfind_setnodepos(graph, node, x, y, z);
    zu_baseed_kerneltreerefresh();
    zu_baseed_pathfindnodeproperty(level, index, node);
}

void zu_baseed_pathfindnodeproperty(zu_tbase* level, int32_t index, int32_t node)
{
    using namespace baseed_pathfind;
    if (!level) return;
    if (index == -1) index = pathfind_choose(level);
    zu_tpathfind* graph = index >= 0 ? zu_base_getindexedpathfind(level, index) : nullptr;
    if (!graph) return;
    if (node == -1) node = pathfind_choosenode(graph, "Select node");
    if (node < 0 || node >= zu_pathfind_getnbnode(graph)) return;
    zu_tbaseed& e = ptr_tbaseed;
    char name[ZU_BASEED_TEXTSIZE];
    zu_baseed_copyname(name, zu_pathfind_getnodename(graph, node));
    int32_t radius = zu_ftoi(zu_pathfind_getnoderadius(graph, node));
    // The id dialog edits an unsigned value while the graph stores a signed one, so the id is
    // converted here and back again when it is set.
    uint32_t id = uint32_t(zu_pathfind_getnodeid(graph, node));
    // Brings the shared editor camera up to date with the level before the dialog's tools make use
    // of it.
    zu_base_getcamerapos(level, &e.cameraposx, &e.cameraposy, &e.cameraposz);
    zu_base_getcameraang(level, &e.cameraangx, &e.cameraangy, &e.cameraangz);
    int32_t pos[3], axes = ZU_BASEED_AXISALL;
    // Copies the node's position into the integers that the inputs show. It captures the graph by
    // reference, so it follows the pointer that the loop renews on each pass.
    auto fillpos = [&] {
        float p[3];
        zu_pathfind_getnodepos(graph, node, &p[0], &p[1], &p[2]);
        for (int32_t i = 0; i < 3; ++i) pos[i] = zu_ftoi(p[i]);
    };
    fillpos();
    zu_twbwindow* w = zu_baseed_elementwindow("Node property", 300, 80);
    if (!w) return;
    // The same limits as in the path key dialog, one step inside the 32-bit range at both ends.
    constexpr int32_t kPosMin = -2147483647, kPosMax = 2147483646;
    zu_winbox_windowcreatecharinputressource(w, "Name", "Name", 2, 2, 64, name, 0);
    zu_winbox_windowcreateintinputressource(w, "Radius", "Radius", 74, 20, 10, 0, 32768, &radius, 0);
    zu_winbox_windowcreatebuttonressource(w, "Id", "Id", nullptr, 2, 19, 0, 0, 0);
    const char* posnames[3] = {"Posx", "Posy", "Posz"};
    const char* movenames[3] = {"Move x", "Move y", "Move z"};
    for (int32_t i = 0; i < 3; ++i)
        zu_winbox_windowcreateintinputressource(w, posnames[i], posnames[i], 2, 32 + 12 * i, 10, kPosMin, kPosMax,
                                                &pos[i], 0);
    for (int32_t i = 0; i < 3; ++i)
        zu_winbox_windowcreatecheckboxressource(w, movenames[i], movenames[i], 74, 32 + 12 * i, 1u << i, 0, &axes, 0);
    zu_winbox_windowcreatebuttonressource(w, "Move", "Move", nullptr, 2, 68, 0, 0, 0);
    zu_winbox_windowcreatebuttonressource(w, "Goto camera", "Goto camera", nullptr, 25, 68, 0, 0, 0);
    zu_winbox_windowcreatebuttonressource(w, "Locate", "Locate", nullptr, 175, 68, 0, 0, 0);
    zu_winbox_windowcreatelineressource(w, "Line", "", 2, 14, 298, 0);
    zu_winbox_windowcreatebuttonressource(w, "Find floor", "Find floor", nullptr, 77, 68, 0, 0, 0);
    zu_winbox_windowcreatebuttonressource(w, "Link", " Link ", nullptr, 270, 19, 0, 0, 0);
    zu_winbox_windowcreatebuttonressource(w, "Unlink", "Unlink", nullptr, 270, 32, 0, 0, 0);
    zu_winbox_windowcreatebuttonressource(w, "Cursor cast", "Cursor cast", nullptr, 124, 68, 0, 0, 0);
    zu_winbox_windowdisplay(w);
    while (zu_winbox_windowtest(w, nullptr, nullptr) != -1) {
        graph = zu_base_getindexedpathfind(level, index);
        // Both tests are needed: the graph may have left the level, or it may have lost nodes so
        // that this index lies past its end.
        if (!graph || node >= zu_pathfind_getnbnode(graph)) break;
        auto hit = [w](const char* n) { return zu_winbox_windowtestressource(w, n) != 0; };
        bool changed = false;
        if (hit("Name")) zu_pathfind_setnodename(graph, node, name), changed = true;
        if (hit("Link")) {
            // Stays in the list so that several targets can be linked in a row, and cancelling
            // returns to the dialog.
            for (;;) {
                const int32_t target = pathfind_choosenode(graph, "Select target node to link");
                if (target < 0) break;
                if (target == node) continue;  // a link to itself is refused
                int32_t link = kPathfindLinkRadius;
                zu_winbox_modify("Link radius", &link, 1, 32767, -1, -1);
                // As in the link tool, one link each way with the same radius, so the two nodes
                // can reach each other.
                zu_pathfind_linknode(graph, node, target, float(link));
                zu_pathfind_linknode(graph, target, node, float(link));
            }
            changed = true;
        }
        if (hit("Unlink")) {
            for (;;) {
                const int32_t target = pathfind_choosetarget(graph, node);
                if (target < 0) break;
                zu_pathfind_unlinknode(graph, node, target);
                // The link back is cut as well, so this button undoes both links that Link makes.
                zu_pathfind_unlinknode(graph, target, node);
            }
            changed = true;
        }
        if (hit("Radius")) zu_pathfind_setnoderadius(graph, node, float(radius)), changed = true;
        if (hit("Id")) {
            zu_winbox_idmodify("Node Id", &id, -1, -1);
            zu_pathfind_setnodeid(graph, node, int32_t(id));
            changed = true;
        }
        float p[3];
        // The position is read as floats first, so that typing one coordinate leaves the others
        // exactly as they were. With a node at (10.5, 3, 7.25), entering 8 for y stores (10.5, 8,
        // 7.25) and not the rounded numbers on show.
        zu_pathfind_getnodepos(graph, node, &p[0], &p[1], &p[2]);
        for (int32_t i = 0; i < 3; ++i)
            if (hit(posnames[i])) {
                p[i] = float(pos[i]);
                zu_pathfind_setnodepos(graph, node, p[0], p[1], p[2]);
                changed = true;
            }
        // Built anew on each pass from the graph just fetched, so the drag never works through an
        // old pointer.
        NodeRef ref{graph, node};
        if (hit("Move")) {
            zu_baseed_dragloop(level, {&ref, node_getpos, node_setpos}, axes, 0);
            zu_winbox_windowrefresh(w);
            changed = true;
        }
        if (hit("Goto camera")) {
            // The level's camera may have moved since the dialog opened, so it is read again
            // before the node takes its position.
            zu_base_getcamerapos(level, &e.cameraposx, &e.cameraposy, &e.cameraposz);
            zu_base_getcameraang(level, &e.cameraangx, &e.cameraangy, &e.cameraangz);
            zu_pathfind_setnodepos(graph, node, e.cameraposx, e.cameraposy, e.cameraposz);
            changed = true;
        }
        if (hit("Find floor")) {
            // Move or the camera tool may have changed the node since the position was read above,
            // so it is read again.
            zu_pathfind_getnodepos(graph, node, &p[0], &p[1], &p[2]);
            float q[3] = {p[0], p[1], p[2]};
            // The cast may alter all of its coordinates, which is why it gets a copy. Only the
            // height is taken from it, so the node keeps its x and z, and without a floor it stays
            // put.
            if (zu_baseed_floorcast(level, &q[0], &q[1], &q[2])) zu_pathfind_setnodepos(graph, node, p[0], q[1], p[2]);
            changed = true;
        }
        if (hit("Cursor cast")) {
            if (e.cursorvalid == 1) zu_pathfind_setnodepos(graph, node, e.cursorx, e.cursory, e.cursorz);
            else if (zu_baseed_viewcast(level, &p[0], &p[1], &p[2]))
                zu_pathfind_setnodepos(graph, node, p[0], p[1], p[2]);
            changed = true;
        }
        if (hit("Locate")) {
            zu_pathfind_getnodepos(graph, node, &e.cameraposx, &e.cameraposy, &e.cameraposz);
            zu_base_setcamerapos(level, e.cameraposx, e.cameraposy, e.cameraposz);
            changed = true;
        }
        if (changed) {
            zu_baseed_kerneltreerefresh();
            zu_winbox_windowrefresh(w);
        }
        // Runs after all the tools, so the inputs show what the graph now holds, whichever tool
        // changed it.
        fillpos();
        zu_winbox_windowdisplay(w);
    }
    zu_winbox_windowkill(w);
    // The name, radius and id shown go back to the node.
    if ((graph = zu_base_getindexedpathfind(level, index)) && node < zu_pathfind_getnbnode(graph)) {
        // Done on every normal close, even if no control reported a hit, so a value typed just
        // before closing is kept. The graph and node are looked up again first because the loop
        // may have ended since one of them had gone.
        zu_pathfind_setnodename(graph, node, name);
        zu_pathfind_setnoderadius(graph, node, float(radius));
        zu_pathfind_setnodeid(graph, node, int32_t(id));
    }
}

// ---- the way test ----

namespace baseed_pathfind {

// The stored way from the start to the target in red: the outline of every
// node on it, and four lines per hop from a link radius beside the hop's
// first node to its next one. A way never has more hops than the graph has
// nodes, so tables that would lead in a circle end there.
void pathfind_drawway(zu_tpathfind* graph, int32_t start, int32_t target, const float cam[3])
{
    // Angle triples that turn the hop's direction, a positive and a negative turn on each of the
    // first two angles. They give the four offsets from which the lines start.
    static constexpr int32_t kTurns[4][3] = {{0, 2048, 0}, {0, -2048, 0}, {2048, 0, 0}, {-2048, 0, 0}};
    const zu_tbaseed& e = ptr_tbaseed;
    const int32_t red = zu_bitmap_pixelconvert24to16(255, 0, 0);
    int32_t current = start, next = -1;
    float radius = 0.0f, distance = 0.0f;
    // The way table is asked for one step at a time, and a result other than 0 ends the drawing.
    // With a way 0, 1, 2 the loop draws 0 to 1 and 1 to 2, then stops because the target is
    // reached. In a three-node graph whose tables lead 0, 1, 0, it stops after three hops.
    for (int32_t hops = 0, n = zu_pathfind_getnbnode(graph);
         hops < n && current != target && zu_pathfind_getnodeway(graph, current, target, &next, &radius, &distance) == 0;
         ++hops) {
        // The next index comes from the stored table, so it is checked before it is used to look
        // up a node.
        if (next < 0 || next >= n) break;
        float a[3], b[3];
        zu_pathfind_getnodepos(graph, current, &a[0], &a[1], &a[2]);
        zu_pathfind_getnodepos(graph, next, &b[0], &b[1], &b[2]);
        zu_render_fastsphere3d(cam[0], cam[1], cam[2], e.matrixa, a[0], a[1], a[2],
                               zu_pathfind_getnoderadius(graph, current), red);
        zu_render_fastsphere3d(cam[0], cam[1], cam[2], e.matrixa, b[0], b[1], b[2],
                               zu_pathfind_getnoderadius(graph, next), red);
        float d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const float length = zu_driver_sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        // Two nodes at the same place give length 0, and dividing by it would spoil the offsets.
        // The direction then stays zero and the lines start at the node itself.
        if (length != 0.0f)
            for (float& v : d) v /= length;
        for (const auto& turn : kTurns) {
            float o[3];
            // The second editor matrix is a scratch one, overwritten on each turn. The first holds
            // the view and must stay untouched while drawing.
            zu_math_angletomatrixyzx(e.matrixb, turn[0], turn[1], turn[2]);
            // The direction has length 1 here, so the offset is as long as the link radius: with a
            // radius of 50 each line starts 50 units from the first node's centre.
            zu_math_matrixtransform3d(e.matrixb, d[0] * radius, d[1] * radius, d[2] * radius, &o[0], &o[1], &o[2]);
            zu_render_fastline3d(cam[0], cam[1], cam[2], e.matrixa, a[0] + o[0], a[1] + o[1], a[2] + o[2], b[0], b[1],
                                 b[2], red);
        }
        // The end of this hop is the start of the next, and reaching the target ends the loop.
        current = next;
    }
}

}  // namespace baseed_pathfind

void zu_baseed_pathfindtest(zu_tbase* level, int32_t index)
{
    using namespace baseed_pathfind;
    zu_tpathfind* graph = pathfind_resolve(level, index);
    if (!graph) return;
    const int32_t start = pathfind_choosenode(graph, "Select parent node");
    // Cancelling here is free, because the display has not been set up yet. From the next line on,
    // each way out has to pass the teardown at the end.
    if (start < 0) return;
    zu_baseed_kernelinstalleng3d();
    zu_sound_init();
    zu_baseed_installdisplay(level);
    float cam[3];
    int32_t ang[3];
    // The camera is read once, and the same position and angles serve the whole overlay.
    zu_base_getcamerapos(level, &cam[0], &cam[1], &cam[2]);
    zu_base_getcameraang(level, &ang[0], &ang[1], &ang[2]);
    const int32_t target = pathfind_choosenode(graph, "Select target node to link");
    // A cancelled target skips the drawing but still reaches the teardown. A target equal to the
    // start has no hop to show and is treated the same way.
    if (target >= 0 && target != start) {
        // The level is drawn first so that the way lies on top of it.
        zu_baseed_display(level);
        // pathfind_drawway reads this matrix from the shared state, so it has to be built from the
        // camera angles before the call.
        zu_math_angletomatrixxzy(ptr_tbaseed.matrixa, ang[0], ang[1], ang[2]);
        pathfind_drawway(graph, start, target, cam);
        // Shown until a frame with the right button down and no key typed.
        zu_drivermodal watchdog("zu_baseed_pathfindtest");
        for (;;) {
            watchdog.round();
            zu_screen_flush();
            // The keyboard is polled on each round, before the mouse, and a key typed in a round
            // keeps the picture up for that round even with the button held.
            const bool typed = zu_keyboard_inkey() != 0;
            if (!typed && zu_mouse_getrightbutton(0) != 0) break;
        }
    }
    // Taken down in the reverse order of the setup: the display, then the sound, then the 3D
    // engine.
    zu_baseed_uninstalldisplay(level);
    zu_sound_reset();
    zu_eng3d_uninstall();
}
