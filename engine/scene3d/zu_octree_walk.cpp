// Octree walks and pointer rebinding (see zu_octree_walk.h).
#include "zu_octree_walk.h"

#include <cstdio>

#include "zu_octree_internal.h"
#include "zu_winbox.h"

using namespace zu_octreeinternal;

namespace {

// The node's items, each with the node's box: -1 when one stopped the walk.
int32_t offeritems(zu_toctreewalk* walk, const zu_toctreenode* node)
{
    // A bound item is told from a box question by its pointer, as zu_octree_testnode asks about
    // boxes with a null one. Items therefore have to be bound by zu_octree_updatepointer before a
    // walk.
    for (int32_t i = 0; i < node->nbinclude; ++i)
        if (walk->callback(node->include[i].pointer, walk->user, node->posx, node->posy, node->posz, node->sizex,
                           node->sizey, node->sizez, node->sphere) != 0)
            return -1;
    return 0;
}

// The row a child cell names, null when it names none or is skipped (flag bit 0).
zu_toctreenode* child(zu_toctreewalk* walk, const zu_toctreenode* node, int32_t k)
{
    zu_toctreenode* c = row(walk->octree, node->child[k].index);
    // Rows always come after their parent: a cell pointing back would recurse without end.
    if (!c || c <= node || (c->flag & 1) != 0) return nullptr;
    return c;
}

}  // namespace

// The node's own box is not classified here. For a child the parent's step has already done so;
// for the root zu_octree_test skips it, so the root's items are offered whatever its box.
int32_t zu_octree_testnode(zu_toctreewalk* walk, zu_toctreenode* node)
{
    if (!walk || !node) return 0;
    if (offeritems(walk, node) != 0) return -1;
    for (int32_t k = 0; k < node->nbchild; ++k) {
        zu_toctreenode* c = child(walk, node, k);
        if (!c) continue;
        const int32_t answer =
            walk->callback(nullptr, walk->user, c->posx, c->posy, c->posz, c->sizex, c->sizey, c->sizez, c->sphere);
        int32_t stop = 0;
        // Any other answer leaves stop at 0: the child's whole subtree is passed over, items
        // included, and the loop goes on to the next sibling.
        if (answer == 0) stop = zu_octree_testnode(walk, c);
        else if (answer == 1) stop = zu_octree_fasttestnode(walk, c);
        if (stop != 0) return -1;
    }
    return 0;
}

// Entered once a box was answered with 1; from here down the callback is called for items only.
int32_t zu_octree_fasttestnode(zu_toctreewalk* walk, zu_toctreenode* node)
{
    if (!walk || !node) return 0;
    if (offeritems(walk, node) != 0) return -1;
    for (int32_t k = 0; k < node->nbchild; ++k) {
        zu_toctreenode* c = child(walk, node, k);
        if (c && zu_octree_fasttestnode(walk, c) != 0) return -1;
    }
    return 0;
}

int32_t zu_octree_test(zu_toctree* octree, zu_toctreeclassifycallback callback, void* user)
{
    if (!octree || !callback || octree->nbnode <= 0 || !octree->node) return 0;
    zu_toctreewalk walk{octree, callback, user};
    for (int32_t i = 0; i < octree->nbexclude && octree->exclude; ++i) {
        const int32_t answer =
            callback(octree->exclude[i].pointer, user, 0.0f, 0.0f, 0.0f, -1.0f, -1.0f, -1.0f, -1.0f);
        // The answer is passed on unchanged, so an exclude that answers -1 cannot be told from a
        // stop inside a node.
        if (answer != 0) return answer;
    }
    return zu_octree_testnode(&walk, &octree->node[0]) != 0 ? -1 : 0;
}

void zu_octree_updatepointer(zu_toctree* octree, zu_toctreeupdatecallback callback, void* user)
{
    if (!octree || !callback) return;
    // The flag is kept apart from the number because an unresolved item could itself be numbered
    // -1.
    int32_t missing = -1;
    bool lost = false;
    for (int32_t i = 0; i < octree->nbnode && octree->node && !lost; ++i) {
        zu_toctreenode& n = octree->node[i];
        for (int32_t k = 0; k < n.nbinclude && !lost; ++k) {
            // The first null answer ends the rebinding. With items 4 and 7 and a null for 7, item
            // 4 is rebound, the excludes are not looked at and the tree is emptied.
            n.include[k].pointer = callback(n.include[k].index, user);
            if (!n.include[k].pointer) {
                missing = n.include[k].index;
                lost = true;
            }
        }
        for (int32_t k = 0; k < n.nbchild; ++k) n.child[k].pointer = row(octree, n.child[k].index);
    }
    for (int32_t i = 0; i < octree->nbexclude && octree->exclude && !lost; ++i) {
        octree->exclude[i].pointer = callback(octree->exclude[i].index, user);
        if (!octree->exclude[i].pointer) {
            missing = octree->exclude[i].index;
            lost = true;
        }
    }
    if (!lost) return;
    char text[128];
    std::snprintf(text, sizeof text, "zu_octree_updatepointer() error: item %d not found, octree emptied!",
                  int(missing));
    zu_winbox_printcolorconsol(text, 0x8000);
    // Emptied, not cleared: a facade and its references stay with the record.
    freelists(octree);
    // freelists does not touch the level count.
    octree->nblevel = 0;
}
