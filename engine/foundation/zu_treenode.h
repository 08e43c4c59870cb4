// Tree nodes for scripts. A root is a record of its own; every other node of
// its tree is a cell of the root's node pool (a dynamic free list), so a
// node's address stays valid until it is freed. Each node carries a type and
// a pointer for the script's use, and a list of its children.
//
// A new node is in no children list and its parent field names the root.
// Linking moves a node into a parent's children list and makes that node its
// parent; unlinking moves it to the root's children list and makes the root
// its parent again. A node is in at most one children list, that of its
// parent, so freeing a node never leaves its address behind in a list.
// Linking refuses nodes of different trees, a node under itself and a node
// under one of its own descendants (the parent chain never loops).
//
// Freeing a root frees every node of its pool, whatever their reference
// counts, then the root.
#pragma once
#include <cstdint>

#include "zu_owner.h"

struct zu_txarray;

typedef void (*zu_ttreenodedeletecallback)(void* owner);

struct zu_ttreenode {
    void* owner;                            // handed to the delete callback
    zu_ttreenodedeletecallback deletecallback;
    int32_t ref;                            // signed; 0 at creation
    int32_t type;                           // for the script's own use
    void* pointer;                          // for the script's own use
    zu_ttreenode* root;                     // null in a root
    zu_ttreenode* parent;                   // null in a root
    zu_txarray* nodes;                      // in a root: the node pool, null until the first insertion
    zu_txarray* children;                   // addresses of child nodes; null while there is none
};

zu_ttreenode* zu_treenode_new();
// Takes one reference off; below 0 the node is destroyed: a node of a tree
// hands its children to its parent, leaves its parent's list and its pool
// (no delete callback); a root frees its whole pool, runs the delete callback
// (owner set) and is released.
void zu_treenode_free(zu_ttreenode* node);
// zu_treenode_getparentclass, _setparentclass, _addref (answers 0) and _getref.
ZU_OWNER_DECLARATIONS(zu_treenode, zu_ttreenode, zu_ttreenodedeletecallback)

int32_t zu_treenode_gettype(zu_ttreenode* node);
void zu_treenode_settype(zu_ttreenode* node, int32_t type);
void* zu_treenode_getpointer(zu_ttreenode* node);
void zu_treenode_setpointer(zu_ttreenode* node, void* pointer);
zu_ttreenode* zu_treenode_getroot(zu_ttreenode* node);
zu_ttreenode* zu_treenode_getparent(zu_ttreenode* node);

// A new zero-filled node in the root's pool (null when the node is not a root).
zu_ttreenode* zu_treenode_insertnode(zu_ttreenode* root);
int32_t zu_treenode_getnbnode(zu_ttreenode* root);
zu_ttreenode* zu_treenode_getindexednode(zu_ttreenode* root, int32_t index);
// Frees the pool's node at that index (one reference).
void zu_treenode_deletenode(zu_ttreenode* root, int32_t index);
// The node's index in its root's pool; 0 for a root.
int32_t zu_treenode_getnodeindex(zu_ttreenode* node);

int32_t zu_treenode_getnbchild(zu_ttreenode* node);
zu_ttreenode* zu_treenode_getchild(zu_ttreenode* node, int32_t index);
// 1 when node is found walking up the parent fields from other (other itself
// not included), else 0.
int32_t zu_treenode_isparent(zu_ttreenode* node, zu_ttreenode* other);
void zu_treenode_link(zu_ttreenode* parent, zu_ttreenode* child);
void zu_treenode_unlink(zu_ttreenode* node);
