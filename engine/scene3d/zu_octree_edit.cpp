// The octree module's maintenance operations (see zu_octree_edit.h) and the
// list helpers its files share (zu_octree_internal.h). The module is made of
// parts only: its record is on the scene records' floor (zu_octree.h).
#include "zu_octree_edit.h"

#include <cstring>
#include <vector>

#include "zu_array.h"
#include "zu_mem.h"
#include "zu_octree_internal.h"

namespace zu_octreeinternal {

namespace {

// Leaves the pair at (0, null) whether or not there was a list, so freeing the same pair again
// does nothing.
void freecells(int32_t* count, zu_toctreecell** cells)
{
    void* data = *cells;
    if (data) zu_array_freedebug(count, &data, kSource, __LINE__);
    *count = 0;
    *cells = nullptr;
}

}  // namespace

void freenodelists(zu_toctreenode* node)
{
    if (!node) return;
    freecells(&node->nbchild, &node->child);
    freecells(&node->nbinclude, &node->include);
}

// The rows' own lists go first, since they can be reached only through the row array freed after
// them. nblevel is left alone: a caller that wants it reset does so itself, as
// zu_octree_updatepointer does.
void freelists(zu_toctree* octree)
{
    if (!octree) return;
    for (int32_t i = 0; i < octree->nbnode && octree->node; ++i) freenodelists(&octree->node[i]);
    void* data = octree->node;
    if (data) zu_array_freedebug(&octree->nbnode, &data, kSource, __LINE__);
    octree->nbnode = 0;
    octree->node = nullptr;
    freecells(&octree->nbexclude, &octree->exclude);
}

// Child pointers are addresses inside the node array, so they go stale whenever that array is
// copied, moved or compacted. Run this after such a change; the pointers are rebuilt from the
// cells' indices alone.
void setchildpointers(zu_toctree* octree)
{
    if (!octree) return;
    for (int32_t i = 0; i < octree->nbnode && octree->node; ++i) {
        zu_toctreenode& n = octree->node[i];
        for (int32_t k = 0; k < n.nbchild && n.child; ++k) n.child[k].pointer = row(octree, n.child[k].index);
    }
}

// Each pass drops all rows that are empty at its start, then closes the gaps. With row 0 holding
// children 1 and 2, row 1 holding items, row 2 holding child 3 and row 3 empty, the first pass
// drops row 3, the second drops row 2, which has just lost its only child, and the third finds
// nothing, so the answer is 2.
int32_t prune(zu_toctree* octree)
{
    if (!octree || !octree->node) return 0;
    int32_t removed = 0;
    // Deleting one row can leave its parent empty: repeat until none is.
    for (;;) {
        const int32_t n = octree->nbnode;
        // Maps old row numbers to new ones, with -1 for a row to be deleted: keeping rows 0, 1 and
        // 3 of 4 gives 0, 1, -1, 2.
        std::vector<int32_t> renumber(size_t(n), -1);
        int32_t kept = 0;
        for (int32_t i = 0; i < n; ++i)
            if (octree->node[i].nbchild > 0 || octree->node[i].nbinclude > 0) renumber[size_t(i)] = kept++;
        if (kept == n) return removed;
        for (int32_t i = 0; i < n; ++i) {
            zu_toctreenode& node = octree->node[i];
            if (renumber[size_t(i)] < 0) {
                // The lists have to be freed now: the compaction below overwrites or cuts off this
                // row, and with it the pointers to them.
                freenodelists(&node);
                continue;
            }
            int32_t w = 0;
            for (int32_t k = 0; k < node.nbchild; ++k) {
                // Cells whose index lies outside the list are kept. A negative index stays as it
                // is; one past the end is lowered by the number of rows removed, so 12 with 10
                // rows cut to 8 becomes 10 and still names no row.
                const int32_t c = node.child[k].index;
                if (c >= 0 && c < n && renumber[size_t(c)] < 0) continue;  // a deleted row
                zu_toctreecell cell = node.child[k];
                // Every index above a deleted row moves down with it.
                if (c >= 0 && c < n) cell.index = renumber[size_t(c)];
                else if (c >= n) cell.index = c - (n - kept);
                node.child[w++] = cell;
            }
            while (node.nbchild > w) {
                void* data = node.child;
                zu_array_deletecellenddebug(&node.nbchild, &data, int32_t(sizeof(zu_toctreecell)), kSource, __LINE__);
                node.child = static_cast<zu_toctreecell*>(data);
            }
        }
        int32_t w = 0;
        // Rows move down by plain struct copy, which hands their lists over to the new place. w
        // never passes i, so no kept row is overwritten before it has moved.
        for (int32_t i = 0; i < n; ++i)
            if (renumber[size_t(i)] >= 0) octree->node[w++] = octree->node[i];
        removed += n - w;
        // The rows past w are dead or stale duplicates of moved ones. They are cut off without
        // freeing their lists, because the kept rows still use those.
        while (octree->nbnode > w) {
            void* data = octree->node;
            zu_array_deletecellenddebug(&octree->nbnode, &data, int32_t(sizeof(zu_toctreenode)), kSource, __LINE__);
            octree->node = static_cast<zu_toctreenode*>(data);
        }
        if (octree->nbnode == 0) return removed;
    }
}

}  // namespace zu_octreeinternal

using namespace zu_octreeinternal;

namespace {

// An empty source counts as success and leaves (0, null); false means only that the array copy
// failed.
bool copycells(int32_t* count, zu_toctreecell** cells, int32_t n, const zu_toctreecell* source)
{
    *count = 0;
    *cells = nullptr;
    if (n <= 0 || !source) return true;
    void* data = nullptr;
    if (!zu_array_copydebug(count, &data, int32_t(sizeof(zu_toctreecell)), n, source, kSource, __LINE__)) return false;
    *cells = static_cast<zu_toctreecell*>(data);
    return true;
}

zu_toctreecell* cellat(int32_t count, zu_toctreecell* cells, int32_t position)
{
    return cells && position >= 0 && position < count ? &cells[position] : nullptr;
}

void insertcell(int32_t* count, zu_toctreecell** cells, int32_t position)
{
    if (position < 0 || position > *count) return;
    void* data = *cells;
    zu_array_insertcelldebug(count, &data, int32_t(sizeof(zu_toctreecell)), position, kSource, __LINE__);
    *cells = static_cast<zu_toctreecell*>(data);
}

void deletecell(int32_t* count, zu_toctreecell** cells, int32_t position)
{
    if (position < 0 || position >= *count) return;
    void* data = *cells;
    zu_array_deletecelldebug(count, &data, int32_t(sizeof(zu_toctreecell)), position, kSource, __LINE__);
    *cells = static_cast<zu_toctreecell*>(data);
}

}  // namespace

zu_toctree* zu_octree_copy(zu_toctree* octree)
{
    if (!octree) return nullptr;
    auto* t = static_cast<zu_toctree*>(zu_mem_clearallocdebug(sizeof(zu_toctree), kSource, __LINE__));
    if (!t) return nullptr;
    t->nblevel = octree->nblevel;
    bool ok = true;
    if (octree->nbnode > 0 && octree->node) {
        void* data = nullptr;
        ok = zu_array_copydebug(&t->nbnode, &data, int32_t(sizeof(zu_toctreenode)), octree->nbnode, octree->node,
                                kSource, __LINE__) != nullptr;
        t->node = static_cast<zu_toctreenode*>(data);
        // The rows' lists are still the source's: each is replaced by its own copy.
        for (int32_t i = 0; i < t->nbnode; ++i) {
            zu_toctreenode& n = t->node[i];
            const zu_toctreenode& s = octree->node[i];
            // This runs for every row, even after a failure: a row left untouched would still
            // point at the source's lists, and freelists(t) below would free them under the
            // source.
            n.child = nullptr;
            n.nbchild = 0;
            n.include = nullptr;
            n.nbinclude = 0;
            if (!ok) continue;
            ok = copycells(&n.nbchild, &n.child, s.nbchild, s.child) &&
                 copycells(&n.nbinclude, &n.include, s.nbinclude, s.include);
        }
    }
    if (ok) ok = copycells(&t->nbexclude, &t->exclude, octree->nbexclude, octree->exclude);
    if (!ok) {
        freelists(t);
        zu_mem_deallocdebug(t, kSource, __LINE__);
        return nullptr;
    }
    // Until this call the copied child cells hold the addresses of the source's rows.
    setchildpointers(t);
    return t;
}

void zu_octree_free(zu_toctree* octree)
{
    if (!octree) return;
    if (!zu_owner_release(octree)) return;
    freelists(octree);
    // The callback runs while the record still exists but after its lists are gone, so the record
    // has no rows and no excludes by then.
    zu_owner_notify(octree);
    zu_mem_deallocdebug(octree, kSource, __LINE__);
}

void zu_octree_deleteall(zu_toctree* octree)
{
    if (!octree) return;
    freelists(octree);
    // The facade is wiped without its delete callback being called.
    std::memset(static_cast<void*>(octree), 0, sizeof(zu_toctree));
}

void zu_octree_optimize(zu_toctree* octree)
{
    if (!octree) return;
    prune(octree);
    setchildpointers(octree);
}

ZU_OWNER_PARENTCLASS(zu_octree, zu_toctree, zu_toctreedeletecallback)
void zu_octree_addref(zu_toctree* octree) { zu_owner_addref(octree); }
int32_t zu_octree_getref(zu_toctree* octree) { return zu_owner_getref(octree); }
int32_t zu_octree_getnblevel(zu_toctree* octree) { return octree ? octree->nblevel : 0; }
int32_t zu_octree_getnbnode(zu_toctree* octree) { return octree ? octree->nbnode : 0; }

int32_t zu_octree_nodegetlevel(zu_toctree* octree, int32_t node)
{
    const zu_toctreenode* n = row(octree, node);
    return n ? n->level : 0;
}

void zu_octree_nodegetpos(zu_toctree* octree, int32_t node, float* x, float* y, float* z)
{
    const zu_toctreenode* n = row(octree, node);
    if (x) *x = n ? n->posx : 0.0f;
    if (y) *y = n ? n->posy : 0.0f;
    if (z) *z = n ? n->posz : 0.0f;
}

void zu_octree_nodegetsize(zu_toctree* octree, int32_t node, float* x, float* y, float* z)
{
    const zu_toctreenode* n = row(octree, node);
    if (x) *x = n ? n->sizex : 0.0f;
    if (y) *y = n ? n->sizey : 0.0f;
    if (z) *z = n ? n->sizez : 0.0f;
}

float zu_octree_nodegetsphere(zu_toctree* octree, int32_t node)
{
    const zu_toctreenode* n = row(octree, node);
    return n ? n->sphere : 0.0f;
}

int32_t zu_octree_getnbexclude(zu_toctree* octree) { return octree ? octree->nbexclude : 0; }

void zu_octree_insertexclude(zu_toctree* octree, int32_t position)
{
    if (octree) insertcell(&octree->nbexclude, &octree->exclude, position);
}

void zu_octree_deleteexclude(zu_toctree* octree, int32_t position)
{
    if (octree) deletecell(&octree->nbexclude, &octree->exclude, position);
}

void zu_octree_getexclude(zu_toctree* octree, int32_t position, int32_t* index, void** pointer)
{
    // A position outside the list and a cell for item 0 both give index 0; compare the position
    // with zu_octree_getnbexclude to tell them apart.
    const zu_toctreecell* c = octree ? cellat(octree->nbexclude, octree->exclude, position) : nullptr;
    if (index) *index = c ? c->index : 0;
    if (pointer) *pointer = c ? c->pointer : nullptr;
}

void zu_octree_setexclude(zu_toctree* octree, int32_t position, int32_t index, void* pointer)
{
    zu_toctreecell* c = octree ? cellat(octree->nbexclude, octree->exclude, position) : nullptr;
    if (!c) return;
    // Nothing checks that index and pointer name the same item. The index is the lasting half:
    // zu_octree_updatepointer replaces the pointer with its callback's answer for that index.
    c->index = index;
    c->pointer = pointer;
}

int32_t zu_octree_nodegetnbinclude(zu_toctree* octree, int32_t node)
{
    const zu_toctreenode* n = row(octree, node);
    return n ? n->nbinclude : 0;
}

void zu_octree_nodeinsertinclude(zu_toctree* octree, int32_t node, int32_t position)
{
    zu_toctreenode* n = row(octree, node);
    if (!n) return;
    // The new cell stays at index 0 with a null pointer until zu_octree_nodesetinclude fills it;
    // rebinding before that would look up item 0.
    insertcell(&n->nbinclude, &n->include, position);
    setchildpointers(octree);
}

void zu_octree_nodedeleteinclude(zu_toctree* octree, int32_t node, int32_t position)
{
    zu_toctreenode* n = row(octree, node);
    if (!n) return;
    // Taking the last item can leave a row with neither children nor items. It stays in the tree,
    // and row numbers stay valid, until zu_octree_optimize prunes and renumbers.
    deletecell(&n->nbinclude, &n->include, position);
    setchildpointers(octree);
}

void zu_octree_nodegetinclude(zu_toctree* octree, int32_t node, int32_t position, int32_t* index, void** pointer)
{
    zu_toctreenode* n = row(octree, node);
    const zu_toctreecell* c = n ? cellat(n->nbinclude, n->include, position) : nullptr;
    if (index) *index = c ? c->index : 0;
    if (pointer) *pointer = c ? c->pointer : nullptr;
}

void zu_octree_nodesetinclude(zu_toctree* octree, int32_t node, int32_t position, int32_t index, void* pointer)
{
    zu_toctreenode* n = row(octree, node);
    zu_toctreecell* c = n ? cellat(n->nbinclude, n->include, position) : nullptr;
    if (!c) return;
    c->index = index;
    c->pointer = pointer;
}
