/*
 * Keeps trees whose root owns all storage: insertion takes a node from the root's pool, and
 * linking only moves addresses between children lists. Pool and lists are made on first use and
 * dropped when empty, so a null pointer stands for an empty one. A node must be inserted before it
 * can be linked, and both linking and unlinking go through one move step that keeps the list and
 * the parent field in agreement. A free drops a reference first, then takes one of two paths,
 * chosen by whether the root field is null.
 */
#include "zu_treenode.h"

#include "zu_mem.h"
#include "zu_owner.h"
#include "zu_xarray.h"

namespace {

constexpr const char* kTreenodeSource = "zu_treenode";
constexpr int32_t kChildCell = static_cast<int32_t>(sizeof(zu_ttreenode*));

// Null and out-of-range indexes answer null here, so callers can use the result itself as the end
// of a loop.
zu_ttreenode* childat(zu_ttreenode* node, int32_t index)
{
    if (!node || !node->children || index < 0 || index >= zu_xarray_getnbcell(node->children)) return nullptr;
    return static_cast<zu_ttreenode*>(zu_xarray_getcellvoid(node->children, index, 0));
}

void appendchild(zu_ttreenode* parent, zu_ttreenode* child)
{
    if (!parent->children) parent->children = zu_xarray_newarraydebug(kChildCell, kTreenodeSource, __LINE__);
    if (!parent->children) return;
    // The list stores addresses, so the new cell is a slot holding a pointer, which is filled on
    // the next line.
    auto* cell = static_cast<zu_ttreenode**>(zu_xarray_insertcellenddebug(parent->children, kTreenodeSource, __LINE__));
    if (cell) *cell = child;
}

// Removes the first cell of the holder's children list that names node; the
// list goes when it becomes empty.
void removechild(zu_ttreenode* holder, zu_ttreenode* node)
{
    if (!holder || !holder->children) return;
    const int32_t n = zu_xarray_getnbcell(holder->children);
    for (int32_t i = 0; i < n; ++i) {
        if (zu_xarray_getcellvoid(holder->children, i, 0) != node) continue;
        zu_xarray_deletecelldebug(holder->children, i, kTreenodeSource, __LINE__);
        if (zu_xarray_getnbcell(holder->children) == 0) {
            zu_xarray_freedebug(holder->children, kTreenodeSource, __LINE__);
            holder->children = nullptr;
        }
        // The list may just have been freed and the count n is out of date, so the loop must not
        // go on.
        return;
    }
}

// Moves a node of a tree under parent (same tree, checked by the caller).
void moveunder(zu_ttreenode* parent, zu_ttreenode* child)
{
    // Removal comes first because it needs the old parent field. Linking a node again under the
    // same parent therefore moves it to the end: children B, C become C, B after linking B.
    removechild(child->parent, child);
    appendchild(parent, child);
    child->parent = parent;
}

void destroynode(zu_ttreenode* node)
{
    // Taken before the node's cell is deleted, since the pool is still needed afterwards and the
    // node can no longer be read then.
    zu_ttreenode* root = node->root;
    // The children go to the node's parent, keeping their order.
    while (zu_ttreenode* c = childat(node, 0)) moveunder(node->parent, c);
    // Finds nothing for a node that was inserted but never linked, which is harmless.
    removechild(node->parent, node);
    if (node->children) zu_xarray_freedebug(node->children, kTreenodeSource, __LINE__);
    zu_xarray_deletecurrentcelldebug(root->nodes, node, kTreenodeSource, __LINE__);
    if (zu_xarray_getnbcell(root->nodes) == 0) {
        zu_xarray_freedebug(root->nodes, kTreenodeSource, __LINE__);
        root->nodes = nullptr;
    }
}

void destroyroot(zu_ttreenode* root)
{
    // Every node goes, referenced or not: nothing of the tree outlives its root.
    if (root->nodes) {
        // The children lists lie outside the pool and are reachable only through its nodes, so
        // they go before the pool does.
        for (void* cell = zu_xarray_getcellfirst(root->nodes, 0); cell; cell = zu_xarray_getnextcell(root->nodes, cell)) {
            auto* node = static_cast<zu_ttreenode*>(cell);
            if (node->children) zu_xarray_freedebug(node->children, kTreenodeSource, __LINE__);
            node->children = nullptr;
        }
        zu_xarray_freedebug(root->nodes, kTreenodeSource, __LINE__);
        root->nodes = nullptr;
    }
    if (root->children) zu_xarray_freedebug(root->children, kTreenodeSource, __LINE__);
    // The callback step takes the root, so it has to run before the record is released.
    zu_owner_notify(root);
    zu_mem_deallocdebug(root, kTreenodeSource, __LINE__);
}

}  // namespace

zu_ttreenode* zu_treenode_new()
{
    return static_cast<zu_ttreenode*>(zu_mem_clearallocdebug(sizeof(zu_ttreenode), kTreenodeSource, __LINE__));
}

void zu_treenode_free(zu_ttreenode* node)
{
    // A new node has count 0, so a single free destroys it; with one added reference it takes two.
    if (!zu_owner_release(node)) return;
    if (node->root) destroynode(node);
    else destroyroot(node);
}

// zu_treenode_getparentclass, _setparentclass, _addref and _getref.
ZU_OWNER_OPERATIONS(zu_treenode, zu_ttreenode, zu_ttreenodedeletecallback)
int32_t zu_treenode_gettype(zu_ttreenode* n) { return n ? n->type : 0; }

void zu_treenode_settype(zu_ttreenode* n, int32_t type)
{
    if (n) n->type = type;
}

void* zu_treenode_getpointer(zu_ttreenode* n) { return n ? n->pointer : nullptr; }

void zu_treenode_setpointer(zu_ttreenode* n, void* pointer)
{
    if (n) n->pointer = pointer;
}

zu_ttreenode* zu_treenode_getroot(zu_ttreenode* n) { return n ? n->root : nullptr; }
zu_ttreenode* zu_treenode_getparent(zu_ttreenode* n) { return n ? n->parent : nullptr; }

// The node names the root as its parent but is not in the root's children list, so
// zu_treenode_getnbchild on the root does not count it until it is linked there.
zu_ttreenode* zu_treenode_insertnode(zu_ttreenode* root)
{
    // Only a root owns a pool.
    if (!root || root->root) return nullptr;
    if (!root->nodes)
        root->nodes =
            zu_xarray_newdynamicfreelistdebug(static_cast<int32_t>(sizeof(zu_ttreenode)), kTreenodeSource, __LINE__);
    if (!root->nodes) return nullptr;
    auto* node = static_cast<zu_ttreenode*>(zu_xarray_insertcellenddebug(root->nodes, kTreenodeSource, __LINE__));
    if (!node) return nullptr;
    node->root = root;
    node->parent = root;
    return node;
}

int32_t zu_treenode_getnbnode(zu_ttreenode* root) { return root && root->nodes ? zu_xarray_getnbcell(root->nodes) : 0; }

zu_ttreenode* zu_treenode_getindexednode(zu_ttreenode* root, int32_t index)
{
    if (!root || !root->nodes) return nullptr;
    return static_cast<zu_ttreenode*>(zu_xarray_getcell(root->nodes, index, 0));
}

// Drops one reference only, so a node with further references keeps its place in the pool.
void zu_treenode_deletenode(zu_ttreenode* root, int32_t index) { zu_treenode_free(zu_treenode_getindexednode(root, index)); }

int32_t zu_treenode_getnodeindex(zu_ttreenode* n)
{
    if (!n || !n->root || !n->root->nodes) return 0;
    return zu_xarray_getcellindex(n->root->nodes, n);
}

int32_t zu_treenode_getnbchild(zu_ttreenode* n) { return n && n->children ? zu_xarray_getnbcell(n->children) : 0; }
zu_ttreenode* zu_treenode_getchild(zu_ttreenode* n, int32_t index) { return childat(n, index); }

int32_t zu_treenode_isparent(zu_ttreenode* node, zu_ttreenode* other)
{
    if (!node || !other) return 0;
    // Starts above other, so a node is not its own parent; zu_treenode_link tests that case
    // separately.
    for (zu_ttreenode* p = other->parent; p; p = p->parent)
        if (p == node) return 1;
    return 0;
}

void zu_treenode_link(zu_ttreenode* parent, zu_ttreenode* child)
{
    if (!parent || !child || !child->root) return;
    // The parent is either a node with the same root or that root itself, whose own root field is
    // null.
    if (child->root != parent->root && child->root != parent) return;
    if (child == parent || zu_treenode_isparent(child, parent)) return;
    moveunder(parent, child);
}

void zu_treenode_unlink(zu_ttreenode* n)
{
    // A node whose parent is already the root is left alone, even when it is in no list; linking
    // it to the root is what lists it.
    if (!n || !n->parent || n->parent == n->root) return;
    moveunder(n->root, n);
}
