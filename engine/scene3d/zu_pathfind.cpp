// Path-finding graphs: record, release, copy and accessors (see
// zu_pathfind.h).
#include "zu_pathfind.h"

#include <cstring>

#include "zu_array.h"
#include "zu_mem.h"
#include "zu_octree_edit.h"
#include "zu_octree_walk.h"
#include "zu_str.h"

namespace {

constexpr const char* kPathfindSource = "zu_pathfind";

// The one range check behind the node accessors: null for a null graph or an n outside 0 to nbnode
// - 1. The result points into the graph's node array and is dead once that array is freed or
// moved.
zu_tpathfindnode* nodeat(zu_tpathfind* graph, int32_t n)
{
    return graph && n >= 0 && n < graph->nbnode ? &graph->node[n] : nullptr;
}

// Frees the two arrays a node owns but not the node, which is a row of the graph's array.
void freenode(zu_tpathfindnode& node)
{
    zu_array_freedebug(&node.nblink, reinterpret_cast<void**>(&node.link), kPathfindSource, __LINE__);
    zu_array_freedebug(&node.nbway, reinterpret_cast<void**>(&node.way), kPathfindSource, __LINE__);
}

// A private copy of count rows of size bytes; true when there was nothing to
// copy or the copy was made.
bool pathfind_duplicate(int32_t count, void** data, int32_t size)
{
    // The pointer is cleared even when it was set with a count of 0, so a copied row never keeps
    // an array that belongs to its source.
    if (!*data || count <= 0) {
        *data = nullptr;
        return true;
    }
    // On failure the null is stored as well, for the same reason: the caller is left with no
    // pointer to the source's data.
    void* copy = zu_mem_copyallocdebug(*data, static_cast<uint32_t>(count) * static_cast<uint32_t>(size),
                                       kPathfindSource, __LINE__);
    *data = copy;
    return copy != nullptr;
}

}  // namespace

zu_tpathfind* zu_pathfind_new()
{
    auto* g = static_cast<zu_tpathfind*>(zu_mem_clearallocdebug(sizeof(zu_tpathfind), kPathfindSource, __LINE__));
    if (g) zu_str_copy(g->name, "Pathfind");
    return g;
}

// Goes on only when the release was the last one. The nodes' own arrays go before the node array,
// because their pointers are stored in its rows. The owner is notified while the record still
// exists, since the callback and its argument are read from it.
void zu_pathfind_free(zu_tpathfind* graph)
{
    if (!graph) return;
    if (!zu_owner_release(graph)) return;
    zu_octree_deleteall(&graph->octree);
    for (int32_t i = 0; i < graph->nbnode; ++i) freenode(graph->node[i]);
    zu_array_freedebug(&graph->nbnode, reinterpret_cast<void**>(&graph->node), kPathfindSource, __LINE__);
    zu_owner_notify(graph);
    zu_mem_deallocdebug(graph, kPathfindSource, __LINE__);
}

// zu_pathfind_getparentclass, _setparentclass, _addref (the new count) and _getref.
ZU_OWNER_COUNTEDOPERATIONS(zu_pathfind, zu_tpathfind, zu_tpathfinddeletecallback)

zu_tpathfind* zu_pathfind_copy(zu_tpathfind* graph)
{
    if (!graph) return nullptr;
    zu_tpathfind* c = zu_pathfind_new();
    if (!c) return nullptr;
    // Only the name, flag, nodes and octree are carried over; the copy has no owner and starts
    // with its own reference count of 0.
    std::memcpy(c->name, graph->name, sizeof c->name);
    c->flag = graph->flag;
    bool ok = true;
    if (graph->nbnode > 0) {
        void* rows = graph->node;
        ok = pathfind_duplicate(graph->nbnode, &rows, static_cast<int32_t>(sizeof(zu_tpathfindnode)));
        // When the rows could not be copied, nbnode stays 0 and the release at the end finds no
        // nodes to walk.
        if (ok) {
            c->node = static_cast<zu_tpathfindnode*>(rows);
            c->nbnode = graph->nbnode;
            // The rows were copied as raw bytes, so their link and way still point at the source's
            // arrays. The loop must visit every row even after a failure: a row left as it was
            // would make zu_pathfind_free(c) free arrays the source still uses.
            for (int32_t i = 0; i < c->nbnode; ++i) {
                zu_tpathfindnode& n = c->node[i];
                void* link = n.link;
                void* way = n.way;
                const bool linked = pathfind_duplicate(n.nblink, &link, static_cast<int32_t>(sizeof(zu_tpathfindlink)));
                const bool wayed = pathfind_duplicate(n.nbway, &way, static_cast<int32_t>(sizeof(zu_tpathfindway)));
                n.link = static_cast<zu_tpathfindlink*>(link);
                n.way = static_cast<zu_tpathfindway*>(way);
                // A failed copy left a null pointer, so its count goes to 0 to match.
                if (!linked) n.nblink = 0;
                if (!wayed) n.nbway = 0;
                ok = ok && linked && wayed;
            }
        }
    }
    zu_toctree source = graph->octree;
    zu_toctree* tree = ok ? zu_octree_copy(&source) : nullptr;
    if (tree) {
        c->octree = *tree;  // the record's lists now belong to the copy
        // Only the outer tree record is freed here; deleting the tree's contents would destroy the
        // lists just handed over.
        zu_mem_deallocdebug(tree, kPathfindSource, __LINE__);
        // The copied entries are resolved again by node index against c, so that they point at the
        // copy's nodes and not at the source's. This needs c->node and c->nbnode already in place.
        zu_octree_updatepointer(&c->octree, zu_pathfind_updateoctreecallback, c);
    } else {
        ok = false;
    }
    if (!ok) {
        // The fresh copy holds no extra references, so this one release destroys it with whatever
        // parts it has. A null octree copy ends here too.
        zu_pathfind_free(c);
        return nullptr;
    }
    return c;
}

// Writes each node's row number into its index field, which is right only until rows shift. The
// null test sits in the loop condition, so a null graph runs no round.
void zu_pathfind_update(zu_tpathfind* graph)
{
    for (int32_t i = 0; graph && i < graph->nbnode; ++i) graph->node[i].index = i;
}

// Turns a node index stored in an octree into that node's address in the given graph; null for an
// index outside the list.
void* zu_pathfind_updateoctreecallback(int32_t index, void* graph)
{
    return nodeat(static_cast<zu_tpathfind*>(graph), index);
}

char* zu_pathfind_getname(zu_tpathfind* graph) { return graph ? graph->name : nullptr; }

void zu_pathfind_setname(zu_tpathfind* graph, const char* name)
{
    if (graph) zu_str_copy(graph->name, name);
}

uint32_t zu_pathfind_getflag(zu_tpathfind* graph) { return graph ? graph->flag : 0; }

void zu_pathfind_setflag(zu_tpathfind* graph, uint32_t flag)
{
    if (graph) graph->flag = flag;
}

int32_t zu_pathfind_getnbnode(zu_tpathfind* graph) { return graph ? graph->nbnode : 0; }

// Searches from row 0, so the first of several nodes with the same name wins. -1 means no match, a
// null graph or a null name.
int32_t zu_pathfind_getnamednode(zu_tpathfind* graph, const char* name)
{
    if (!graph || !name) return -1;
    for (int32_t i = 0; i < graph->nbnode; ++i)
        if (zu_str_cmpcase(graph->node[i].name, name) == 0) return i;
    return -1;
}

char* zu_pathfind_getnodename(zu_tpathfind* graph, int32_t n)
{
    zu_tpathfindnode* node = nodeat(graph, n);
    return node ? node->name : nullptr;
}

void zu_pathfind_setnodename(zu_tpathfind* graph, int32_t n, const char* name)
{
    if (zu_tpathfindnode* node = nodeat(graph, n)) zu_str_copy(node->name, name);
}

// 0 is also the answer for a missing node, so it cannot be told from a stored id of 0.
int32_t zu_pathfind_getnodeid(zu_tpathfind* graph, int32_t n)
{
    zu_tpathfindnode* node = nodeat(graph, n);
    return node ? node->id : 0;
}

void zu_pathfind_setnodeid(zu_tpathfind* graph, int32_t n, int32_t id)
{
    if (zu_tpathfindnode* node = nodeat(graph, n)) node->id = id;
}

// Each output may be null and is then skipped; a missing node writes zeros, not the caller's old
// values.
void zu_pathfind_getnodepos(zu_tpathfind* graph, int32_t n, float* x, float* y, float* z)
{
    zu_tpathfindnode* node = nodeat(graph, n);
    if (x) *x = node ? node->posx : 0.0f;
    if (y) *y = node ? node->posy : 0.0f;
    if (z) *z = node ? node->posz : 0.0f;
}

void zu_pathfind_setnodepos(zu_tpathfind* graph, int32_t n, float x, float y, float z)
{
    zu_tpathfindnode* node = nodeat(graph, n);
    // The comparison is exact: storing the same position again keeps the ways and the octree,
    // while the smallest change drops them.
    if (!node || (node->posx == x && node->posy == y && node->posz == z)) return;
    // The ways and the node octree were built on the old position: a moved
    // node drops them, as a link change does.
    zu_pathfind_deleteway(graph);
    // The node pointer was taken before zu_pathfind_deleteway, so that call must leave the node
    // array where it is.
    node->posx = x, node->posy = y, node->posz = z;
}

float zu_pathfind_getnoderadius(zu_tpathfind* graph, int32_t n)
{
    zu_tpathfindnode* node = nodeat(graph, n);
    return node ? node->radius : 0.0f;
}

// Unlike a new position, a new radius leaves the ways and the octree in place.
void zu_pathfind_setnoderadius(zu_tpathfind* graph, int32_t n, float radius)
{
    if (zu_tpathfindnode* node = nodeat(graph, n)) node->radius = radius;
}

int32_t zu_pathfind_getnodesector(zu_tpathfind* graph, int32_t n)
{
    zu_tpathfindnode* node = nodeat(graph, n);
    return node ? node->sector : 0;
}

void zu_pathfind_setnodesector(zu_tpathfind* graph, int32_t n, int32_t sector)
{
    if (zu_tpathfindnode* node = nodeat(graph, n)) node->sector = sector;
}

int32_t zu_pathfind_getnodenblink(zu_tpathfind* graph, int32_t n)
{
    zu_tpathfindnode* node = nodeat(graph, n);
    return node ? node->nblink : 0;
}

// A k outside the links answers 0, which may also be a stored target; compare k with
// zu_pathfind_getnodenblink first. With 3 links, k may be 0 to 2.
int32_t zu_pathfind_getnodelink(zu_tpathfind* graph, int32_t n, int32_t k)
{
    zu_tpathfindnode* node = nodeat(graph, n);
    return node && k >= 0 && k < node->nblink ? node->link[k].target : 0;
}

float zu_pathfind_getnodelinkradius(zu_tpathfind* graph, int32_t n, int32_t k)
{
    zu_tpathfindnode* node = nodeat(graph, n);
    // k is tested before link is indexed, so a node without links never has its array read.
    return node && k >= 0 && k < node->nblink ? node->link[k].radius : 0.0f;
}
