// Path-finding graphs: node and link editing (see zu_pathfind.h).
//
// Every operation that changes nodes or links drops the ways and the node
// octree first (zu_pathfind_deleteway), so the graph answers no way query
// until the ways are built again, and leaves each node's index field equal
// to its array position. The long operations (autolink, tessellate,
// cleanup) show a progress window and print what they do.
//
// The world is met through the vertical cylinder sweep of the world tests:
// a non-zero answer is a hit, and the swept end point is then where the
// cylinder stopped. The vertical axis points down, so the floor lies towards
// +y.
//
// Decisions of this file:
// - Inserting into a null graph does nothing.
// - A new node's name is the first "node<k>" (k = 0 .. 65535) that no node
//   carries, letter case aside; when all are taken, "node65535" is used all
//   the same. The taken numbers are gathered in one pass over the names.
// - Node rows may move when a node is inserted: the loops below hold node
//   indices, never row pointers, across an insertion.
#include "zu_pathfind.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "zu_array.h"
#include "zu_math.h"
#include "zu_report.h"
#include "zu_winbox.h"
#include "zu_world3d_test.h"

namespace {

constexpr const char* kPathfindEditSource = "zu_pathfind";
constexpr int32_t kNameCandidates = 65536;
constexpr float kFirstRadius = 200.0f;
constexpr int32_t kFirstId = 1;
constexpr float kFloorDepth = 32768.0f;  // how far below a node the floor is looked for
constexpr float kPathfindEditFloorRadius = 1.0f;     // radius of the cylinder dropped onto the floor

bool validnode(const zu_tpathfind* g, int32_t n) { return g && n >= 0 && n < g->nbnode; }

// Position of the first link of node n towards target, or -1.
int32_t findlink(const zu_tpathfind* g, int32_t n, int32_t target)
{
    const zu_tpathfindnode& node = g->node[n];
    for (int32_t k = 0; k < node.nblink; ++k)
        if (node.link[k].target == target) return k;
    return -1;
}

// The link from -> to is appended unless it exists; the ways are the
// caller's to drop.
void addlink(zu_tpathfind* g, int32_t from, int32_t to, float radius)
{
    if (findlink(g, from, to) >= 0) return;
    zu_tpathfindnode& node = g->node[from];
    const zu_tpathfindlink link{to, radius};
    zu_array_insertarraydebug(&node.nblink, reinterpret_cast<void**>(&node.link),
                              static_cast<int32_t>(sizeof(zu_tpathfindlink)), node.nblink, 1, &link,
                              kPathfindEditSource, __LINE__);
}

// Removes the first link from -> to, if any.
void removelink(zu_tpathfind* g, int32_t from, int32_t to)
{
    const int32_t k = findlink(g, from, to);
    if (k < 0) return;
    zu_tpathfindnode& node = g->node[from];
    zu_array_deletecelldebug(&node.nblink, reinterpret_cast<void**>(&node.link),
                             static_cast<int32_t>(sizeof(zu_tpathfindlink)), k, kPathfindEditSource, __LINE__);
}

// k when the name buffer holds "node<k>" in the form an insertion writes it
// (letter case aside, no leading zero, k below the candidate count), else
// -1. The buffer is read no further than its size.
int32_t insertednumber(const char* name)
{
    static const char prefix[] = "node";
    for (int32_t i = 0; i < 4; ++i) {
        char c = name[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return -1;
    }
    if (name[4] == '0') return name[5] == '\0' ? 0 : -1;
    int32_t k = 0;
    for (int32_t i = 4; i < ZU_PATHFIND_NAMESIZE && name[i] != '\0'; ++i) {
        if (name[i] < '0' || name[i] > '9') return -1;
        k = k * 10 + (name[i] - '0');
        if (k >= kNameCandidates) return -1;
    }
    return k > 0 ? k : -1;
}

// Appends a node as zu_pathfind_insertnode does, without dropping the ways;
// the new node's index.
int32_t appendnode(zu_tpathfind* g)
{
    std::vector<bool> taken(kNameCandidates, false);
    for (int32_t i = 0; i < g->nbnode; ++i) {
        const int32_t k = insertednumber(g->node[i].name);
        if (k >= 0) taken[static_cast<size_t>(k)] = true;
    }
    int32_t number = kNameCandidates - 1;
    for (int32_t k = 0; k < kNameCandidates; ++k)
        if (!taken[static_cast<size_t>(k)]) {
            number = k;
            break;
        }
    const int32_t before = g->nbnode;
    if (!zu_array_insertcelldebug(&g->nbnode, reinterpret_cast<void**>(&g->node),
                                  static_cast<int32_t>(sizeof(zu_tpathfindnode)), before, kPathfindEditSource,
                                  __LINE__))
        return -1;
    zu_pathfind_update(g);
    zu_tpathfindnode& node = g->node[before];
    std::snprintf(node.name, sizeof node.name, "node%d", static_cast<int>(number));
    node.radius = before > 0 ? g->node[before - 1].radius : kFirstRadius;
    node.id = before > 0 ? g->node[before - 1].id : kFirstId;
    return before;
}

float distance(const zu_tpathfindnode& a, const zu_tpathfindnode& b)
{
    return zu_math_getdistpoint(a.posx, a.posy, a.posz, b.posx, b.posy, b.posz);
}

// Drops a point onto the floor: a cylinder of radius 1 swept from (x, y, z)
// straight down; y becomes the stopping height on a hit and stays otherwise.
void dropfloor(zu_tworld3d* world, uint32_t mask, float x, float* y, float z, float fromy)
{
    float ex = x, ey = *y + kFloorDepth, ez = z, nx = 0, ny = 0, nz = 0;
    if (zu_world3d_testcol3dcylinder(world, mask, &ex, &ey, &ez, &nx, &ny, &nz, x, fromy, z, kPathfindEditFloorRadius))
        *y = ey;
}

// Splits the link from -> to (and to -> from when back) at a new node midway,
// dropped onto the floor, that takes the id and sector of node owner.
void splitlink(zu_tpathfind* g, zu_tworld3d* world, uint32_t mask, int32_t from, int32_t to, int32_t owner,
               bool back)
{
    const int32_t m = appendnode(g);
    if (m < 0) return;
    const zu_tpathfindnode& a = g->node[from];
    const zu_tpathfindnode& b = g->node[to];
    zu_tpathfindnode& mid = g->node[m];
    mid.id = g->node[owner].id;
    mid.sector = g->node[owner].sector;
    mid.posx = (a.posx + b.posx) * 0.5f;
    mid.posy = (a.posy + b.posy) * 0.5f;
    mid.posz = (a.posz + b.posz) * 0.5f;
    mid.radius = (a.radius + b.radius) * 0.5f;
    dropfloor(world, mask, mid.posx, &mid.posy, mid.posz, mid.posy);
    const float forward = g->node[from].link[findlink(g, from, to)].radius;
    addlink(g, from, m, forward);
    addlink(g, m, to, forward);
    removelink(g, from, to);
    if (!back) return;
    const int32_t k = findlink(g, to, from);
    if (k < 0) return;
    const float backward = g->node[to].link[k].radius;
    addlink(g, to, m, backward);
    addlink(g, m, from, backward);
    removelink(g, to, from);
}

// Progress of item i of n, shown when it differs from that of item i - 1.
void pathfind_edit_progress(zu_twbwindow* w, const char* text, int32_t i, int32_t n)
{
    if (n <= 0) return;
    const int32_t value = i * 256 / n;
    if (i == 0 || (i - 1) * 256 / n != value) zu_winbox_progress(w, text, 0, value);
}

void closeprogress(zu_twbwindow* w, const char* text)
{
    zu_winbox_progress(w, text, 0, 256);
    zu_winbox_uninstallprogress(w);
}

// One examination of node i's links for crossings (cleanup, step 2); true
// when it removed a pair of links.
bool uncrossonce(zu_tpathfind* g, int32_t i)
{
    const int32_t n = g->nbnode;
    for (int32_t l = 0; l < g->node[i].nblink; ++l) {
        const int32_t a = g->node[i].link[l].target;
        for (int32_t j = i + 1; j < n; ++j) {
            if (j == a) continue;
            for (int32_t lj = 0; lj < g->node[j].nblink; ++lj) {
                const int32_t b = g->node[j].link[lj].target;
                if (b == i || b == a) continue;
                const zu_tpathfindnode &ni = g->node[i], &na = g->node[a], &nj = g->node[j], &nb = g->node[b];
                const float d = zu_math_getdistsegment(ni.posx, ni.posy, ni.posz, na.posx, na.posy, na.posz, nj.posx,
                                                       nj.posy, nj.posz, nb.posx, nb.posy, nb.posz);
                const float s = ni.radius + na.radius + nj.radius + nb.radius;
                if (!(d < 0.25f * s + std::fabs(ni.posy - na.posy) + std::fabs(nj.posy - nb.posy))) continue;
                float x1 = ni.posx, y1 = ni.posy, z1 = ni.posz, x2 = nj.posx, y2 = nj.posy, z2 = nj.posz;
                zu_math_projectsegmenttosegment(&x1, &y1, &z1, &x2, &y2, &z2, na.posx, na.posy, na.posz, nb.posx,
                                                nb.posy, nb.posz);
                const float qx = (x1 + x2) * 0.5f, qy = (y1 + y2) * 0.5f, qz = (z1 + z2) * 0.5f;
                bool served = false;
                for (int32_t k = 0; k < n && !served; ++k) {
                    const zu_tpathfindnode& nk = g->node[k];
                    served = zu_math_getdistpoint(nk.posx, nk.posy, nk.posz, qx, qy, qz) < nk.radius + 0.25f * s;
                }
                if (served) continue;
                if (distance(ni, na) >= distance(nj, nb)) {
                    removelink(g, i, a);
                    removelink(g, a, i);
                } else {
                    removelink(g, j, b);
                    removelink(g, b, j);
                }
                return true;
            }
        }
    }
    return false;
}

// Cleanup, step 3, for node i: each link passing through another node is
// replaced by links through that node, both ways.
void reroute(zu_tpathfind* g, int32_t i)
{
    const int32_t n = g->nbnode;
    for (int32_t l = 0; l < g->node[i].nblink; ++l) {
        for (int32_t k = 0; k < n; ++k) {
            if (l >= g->node[i].nblink) return;  // the list shrank under the examined position
            const int32_t a = g->node[i].link[l].target;
            const float r = g->node[i].link[l].radius;
            if (k == i || k == a) continue;
            const zu_tpathfindnode &ni = g->node[i], &na = g->node[a], &nk = g->node[k];
            if (!(zu_math_getdistpointsegment(nk.posx, nk.posy, nk.posz, ni.posx, ni.posy, ni.posz, na.posx, na.posy,
                                              na.posz) < nk.radius))
                continue;
            removelink(g, i, a);
            removelink(g, a, i);
            addlink(g, i, k, r);
            addlink(g, k, i, r);
            addlink(g, k, a, r);
            addlink(g, a, k, r);
        }
    }
}

}  // namespace

void zu_pathfind_insertnode(zu_tpathfind* graph)
{
    if (!graph) return;
    zu_pathfind_deleteway(graph);
    appendnode(graph);
}

void zu_pathfind_deletenode(zu_tpathfind* graph, int32_t n)
{
    if (!validnode(graph, n)) return;
    zu_pathfind_deleteway(graph);
    for (int32_t i = 0; i < graph->nbnode; ++i) {
        if (i == n) continue;
        zu_tpathfindnode& node = graph->node[i];
        for (int32_t k = 0; k < node.nblink;) {
            if (node.link[k].target == n) {
                zu_array_deletecelldebug(&node.nblink, reinterpret_cast<void**>(&node.link),
                                         static_cast<int32_t>(sizeof(zu_tpathfindlink)), k, kPathfindEditSource,
                                         __LINE__);
                continue;
            }
            if (node.link[k].target > n) --node.link[k].target;
            ++k;
        }
    }
    zu_tpathfindnode& gone = graph->node[n];
    zu_array_freedebug(&gone.nblink, reinterpret_cast<void**>(&gone.link), kPathfindEditSource, __LINE__);
    zu_array_freedebug(&gone.nbway, reinterpret_cast<void**>(&gone.way), kPathfindEditSource, __LINE__);
    zu_array_deletecelldebug(&graph->nbnode, reinterpret_cast<void**>(&graph->node),
                             static_cast<int32_t>(sizeof(zu_tpathfindnode)), n, kPathfindEditSource, __LINE__);
    zu_pathfind_update(graph);
}

void zu_pathfind_linknode(zu_tpathfind* graph, int32_t from, int32_t to, float radius)
{
    if (!validnode(graph, from) || !validnode(graph, to)) return;
    zu_pathfind_deleteway(graph);
    addlink(graph, from, to, radius);
    zu_pathfind_update(graph);
}

void zu_pathfind_unlinknode(zu_tpathfind* graph, int32_t from, int32_t to)
{
    if (!validnode(graph, from) || !validnode(graph, to)) return;
    zu_pathfind_deleteway(graph);
    removelink(graph, from, to);
    zu_pathfind_update(graph);
}

void zu_pathfind_unlinkall(zu_tpathfind* graph)
{
    if (!graph) return;
    zu_pathfind_deleteway(graph);
    for (int32_t i = 0; i < graph->nbnode; ++i) {
        zu_tpathfindnode& node = graph->node[i];
        zu_array_freedebug(&node.nblink, reinterpret_cast<void**>(&node.link), kPathfindEditSource, __LINE__);
    }
    zu_pathfind_update(graph);
}

void zu_pathfind_autolink(zu_tpathfind* graph, zu_tworld3d* world, float radius, uint32_t mask)
{
    if (!graph) return;
    zu_twbwindow* w = zu_winbox_installprogress(-1, -1);
    const char* text = "Autolinking...";
    zu_report_print("Pathfind autolink...");
    for (int32_t i = 0; i < graph->nbnode - 1; ++i) {
        pathfind_edit_progress(w, text, i, graph->nbnode - 1);
        for (int32_t j = i + 1; j < graph->nbnode; ++j) {
            const zu_tpathfindnode &a = graph->node[i], &b = graph->node[j];
            const float lift = 0.25f * a.radius;
            const float ay = a.posy - lift, by = b.posy - lift;
            float x = b.posx, y = by, z = b.posz, nx = 0, ny = 0, nz = 0;
            if (zu_world3d_testcol3dcylinder(world, mask, &x, &y, &z, &nx, &ny, &nz, a.posx, ay, a.posz, radius))
                continue;
            x = a.posx, y = ay, z = a.posz;
            if (zu_world3d_testcol3dcylinder(world, mask, &x, &y, &z, &nx, &ny, &nz, b.posx, by, b.posz, radius))
                continue;
            bool blocked = false;
            for (int32_t k = 0; k < graph->nbnode && !blocked; ++k) {
                if (k == i || k == j) continue;
                const zu_tpathfindnode& c = graph->node[k];
                const float d = zu_math_getdistpointsegment(c.posx, c.posy, c.posz, a.posx, a.posy, a.posz, b.posx,
                                                            b.posy, b.posz);
                blocked = d <= c.radius + b.radius && d <= c.radius + a.radius;
            }
            if (blocked) continue;
            zu_pathfind_linknode(graph, i, j, radius);
            zu_pathfind_linknode(graph, j, i, radius);
        }
    }
    closeprogress(w, text);
}

void zu_pathfind_tessellate(zu_tpathfind* graph, zu_tworld3d* world, uint32_t mask)
{
    if (!graph) return;
    zu_twbwindow* w = zu_winbox_installprogress(-1, -1);
    const char* text = "Tesselating...";
    zu_report_print(text);
    zu_pathfind_deleteway(graph);
    const int32_t count = graph->nbnode;
    // Links from a lower to a higher index, split both ways at once.
    for (int32_t i = 0; i < count - 1; ++i) {
        pathfind_edit_progress(w, text, i, count);
        for (int32_t j = i + 1; j < count; ++j) {
            if (findlink(graph, i, j) < 0) continue;
            const zu_tpathfindnode &a = graph->node[i], &b = graph->node[j];
            if (distance(a, b) > 4.0f * (a.radius + b.radius)) splitlink(graph, world, mask, i, j, i, true);
        }
    }
    // One-way links from a higher to a lower index; the node just below j
    // is not examined.
    for (int32_t j = 1; j < count; ++j) {
        for (int32_t i = 0; i < j - 1; ++i) {
            if (findlink(graph, j, i) < 0 || findlink(graph, i, j) >= 0) continue;
            const zu_tpathfindnode &a = graph->node[i], &b = graph->node[j];
            const float sum = a.radius + b.radius;
            if (distance(a, b) > sum + 0.5f * sum) splitlink(graph, world, mask, j, i, j, false);
        }
    }
    zu_pathfind_update(graph);
    closeprogress(w, text);
}

void zu_pathfind_cleanup(zu_tpathfind* graph)
{
    if (!graph) return;
    zu_twbwindow* w = zu_winbox_installprogress(-1, -1);
    zu_report_print("Cleanup...");
    zu_pathfind_deleteway(graph);
    const char* crossed = "Check crossed links-links...";
    const int32_t n = graph->nbnode;
    for (int32_t i = 0; i < n - 1; ++i) {
        pathfind_edit_progress(w, crossed, i, n - 1);
        while (uncrossonce(graph, i)) {
        }
    }
    zu_winbox_progress(w, crossed, 0, 256);
    const char* through = "Check crossed nodes-links...";
    for (int32_t i = 0; i < n; ++i) {
        pathfind_edit_progress(w, through, i, n);
        reroute(graph, i);
    }
    zu_pathfind_update(graph);
    closeprogress(w, through);
}

void zu_pathfind_move(zu_tpathfind* graph, float dx, float dy, float dz)
{
    if (!graph) return;
    zu_pathfind_deleteway(graph);
    for (int32_t i = 0; i < graph->nbnode; ++i) {
        zu_tpathfindnode& node = graph->node[i];
        node.posx += dx;
        node.posy += dy;
        node.posz += dz;
    }
}

void zu_pathfind_recaletofloor(zu_tpathfind* graph, zu_tworld3d* world, uint32_t mask)
{
    if (!graph) return;
    zu_pathfind_deleteway(graph);
    for (int32_t i = 0; i < graph->nbnode; ++i) {
        zu_tpathfindnode& node = graph->node[i];
        dropfloor(world, mask, node.posx, &node.posy, node.posz, node.posy - node.radius);
    }
}
