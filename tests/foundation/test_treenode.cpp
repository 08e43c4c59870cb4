/*
 * Checks the tree nodes of zu_treenode on small trees built by hand. Inserting puts a node in the
 * root's pool and makes the root its parent, while its place in a children list comes from a later
 * link, so the tests insert first, link next and then compare parents and lists. Runs of the
 * delete callback are counted in one shared counter, which a test must reset before relying on it.
 * Pool nodes go away with their root, so each test ends by freeing the roots it made.
 */
#include <vector>

#include "zu_treenode.h"
#include "zu_testfixture.h"

class TreeNodeTest : public ZuTest {};

namespace {

// Copies the list in its stored order, so one vector comparison checks members, order and count
// together. A childless node gives an empty vector.
std::vector<zu_ttreenode*> children(zu_ttreenode* n)
{
    std::vector<zu_ttreenode*> v;
    for (int32_t i = 0; i < zu_treenode_getnbchild(n); ++i) v.push_back(zu_treenode_getchild(n, i));
    return v;
}

// Counts callback runs across tests; its address also serves as an arbitrary pointer value to
// store in a node.
int s_deleted = 0;
void ondelete(void*) { ++s_deleted; }

}  // namespace

TEST_F(TreeNodeTest, InsertedNodesLiveInTheRootsPool)
{
    zu_ttreenode* root = zu_treenode_new();
    zu_ttreenode* a = zu_treenode_insertnode(root);
    zu_ttreenode* b = zu_treenode_insertnode(root);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(zu_treenode_getnbnode(root), 2);
    EXPECT_EQ(zu_treenode_getindexednode(root, 0), a);
    EXPECT_EQ(zu_treenode_getindexednode(root, 1), b);
    EXPECT_EQ(zu_treenode_getindexednode(root, 2), nullptr);
    EXPECT_EQ(zu_treenode_getnodeindex(b), 1);
    // The root answers 0 too, the pool position held by a, so an index of 0 alone does not tell
    // the root from its first node.
    EXPECT_EQ(zu_treenode_getnodeindex(root), 0);
    for (zu_ttreenode* n : {a, b}) {
        EXPECT_EQ(zu_treenode_getroot(n), root);
        EXPECT_EQ(zu_treenode_getparent(n), root);
        EXPECT_EQ(zu_treenode_getnbchild(n), 0);
    }
    EXPECT_EQ(zu_treenode_getnbchild(root), 0);  // in no children list yet
    // True although a is in no children list: ancestry follows the parent set on insertion.
    EXPECT_EQ(zu_treenode_isparent(root, a), 1);
    EXPECT_EQ(zu_treenode_isparent(a, a), 0);
    EXPECT_EQ(zu_treenode_isparent(nullptr, a), 0);
    EXPECT_EQ(zu_treenode_insertnode(a), nullptr);  // only a root has a pool
    zu_treenode_settype(a, 5);
    zu_treenode_setpointer(a, &s_deleted);
    EXPECT_EQ(zu_treenode_gettype(a), 5);
    EXPECT_EQ(zu_treenode_getpointer(a), &s_deleted);
    zu_treenode_free(root);
}

TEST_F(TreeNodeTest, LinkAndUnlinkKeepEachNodeInOneList)
{
    zu_ttreenode* root = zu_treenode_new();
    zu_ttreenode* a = zu_treenode_insertnode(root);
    zu_ttreenode* b = zu_treenode_insertnode(root);
    zu_ttreenode* c = zu_treenode_insertnode(root);
    zu_treenode_link(root, a);
    zu_treenode_link(a, b);
    zu_treenode_link(a, c);
    EXPECT_EQ(children(root), std::vector<zu_ttreenode*>{a});
    EXPECT_EQ(children(a), (std::vector<zu_ttreenode*>{b, c}));
    EXPECT_EQ(zu_treenode_getparent(b), a);
    EXPECT_EQ(zu_treenode_isparent(a, c), 1);
    // root is the grandparent of c here, so isparent accepts an ancestor further up, not just the
    // direct parent.
    EXPECT_EQ(zu_treenode_isparent(root, c), 1);

    // Moving c under b takes it out of a's list.
    zu_treenode_link(b, c);
    EXPECT_EQ(children(a), std::vector<zu_ttreenode*>{b});
    EXPECT_EQ(children(b), std::vector<zu_ttreenode*>{c});

    // Loops are refused: a node under itself or under its own descendant.
    zu_treenode_link(c, a);
    zu_treenode_link(b, b);
    EXPECT_EQ(zu_treenode_getparent(a), root);
    EXPECT_EQ(children(c).size(), 0u);

    // Unlink moves the node to the root's list; its list goes when empty.
    zu_treenode_unlink(c);
    EXPECT_EQ(zu_treenode_getparent(c), root);
    EXPECT_EQ(b->children, nullptr);
    // c joins at the end of the root's list, behind a.
    EXPECT_EQ(children(root), (std::vector<zu_ttreenode*>{a, c}));
    zu_treenode_unlink(c);  // already under the root: nothing
    EXPECT_EQ(children(root).size(), 2u);

    // Nodes of another tree are not linked.
    zu_ttreenode* other = zu_treenode_new();
    zu_ttreenode* x = zu_treenode_insertnode(other);
    zu_treenode_link(a, x);
    zu_treenode_link(x, a);
    zu_treenode_link(a, other);
    EXPECT_EQ(zu_treenode_getnbchild(a), 1);
    EXPECT_EQ(zu_treenode_getnbchild(x), 0);
    EXPECT_EQ(zu_treenode_getparent(x), other);
    zu_treenode_free(other);
    zu_treenode_free(root);
}

TEST_F(TreeNodeTest, FreeingANodeHandsItsChildrenToItsParent)
{
    zu_ttreenode* root = zu_treenode_new();
    zu_ttreenode* a = zu_treenode_insertnode(root);
    zu_ttreenode* b = zu_treenode_insertnode(root);
    zu_ttreenode* c = zu_treenode_insertnode(root);
    zu_ttreenode* d = zu_treenode_insertnode(root);
    zu_treenode_link(root, a);
    zu_treenode_link(a, b);
    zu_treenode_link(b, c);
    zu_treenode_link(b, d);
    zu_treenode_setparentclass(b, &s_deleted, ondelete);
    s_deleted = 0;
    // The extra reference absorbs the free below, so the pool still counts 4 nodes; the deletion
    // by index then removes b.
    zu_treenode_addref(b);
    zu_treenode_free(b);  // still referenced
    EXPECT_EQ(zu_treenode_getnbnode(root), 4);
    zu_treenode_deletenode(root, zu_treenode_getnodeindex(b));
    EXPECT_EQ(s_deleted, 0);  // nodes of a tree run no callback
    EXPECT_EQ(zu_treenode_getnbnode(root), 3);
    // a held only b, and now holds b's children in their former order.
    EXPECT_EQ(children(a), (std::vector<zu_ttreenode*>{c, d}));
    EXPECT_EQ(zu_treenode_getparent(c), a);

    // A node under the root leaves the root's list too: no address of a
    // freed node stays behind.
    zu_treenode_free(a);
    EXPECT_EQ(children(root), (std::vector<zu_ttreenode*>{c, d}));
    zu_treenode_free(c);
    zu_treenode_free(d);
    EXPECT_EQ(root->nodes, nullptr);
    EXPECT_EQ(root->children, nullptr);
    zu_treenode_free(root);
}

TEST_F(TreeNodeTest, RootFreeTakesEveryNodeEvenReferencedOnes)
{
    s_deleted = 0;
    int owner = 1;
    zu_ttreenode* root = zu_treenode_new();
    zu_treenode_setparentclass(root, &owner, ondelete);
    std::vector<zu_ttreenode*> nodes;
    for (int i = 0; i < 40; ++i) nodes.push_back(zu_treenode_insertnode(root));
    // Builds a binary tree in array order: node 17 hangs under node 8, and node 39 under 19, 9, 4,
    // 1 and 0.
    for (int i = 1; i < 40; ++i) zu_treenode_link(nodes[(i - 1) / 2], nodes[i]);
    zu_treenode_link(root, nodes[0]);
    zu_treenode_addref(nodes[3]);
    zu_treenode_addref(nodes[3]);
    zu_treenode_addref(nodes[17]);
    // The root's own extra reference does count: the first free only drops it and leaves all 40
    // nodes, the second frees the tree despite the references on nodes 3 and 17.
    zu_treenode_addref(root);
    zu_treenode_free(root);
    EXPECT_EQ(s_deleted, 0);
    EXPECT_EQ(zu_treenode_getnbnode(root), 40);
    // The sanitizer build reports any node or list left behind.
    zu_treenode_free(root);
    EXPECT_EQ(s_deleted, 1);
}
