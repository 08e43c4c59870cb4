// What the octree module's files share: the list helpers over the record's
// (count, rows) pairs and the row pruning that construction and
// zu_octree_optimize both run.
#pragma once
#include <cstdint>

#include "zu_octree.h"

namespace zu_octreeinternal {

constexpr const char* kSource = "zu_octree";

// The node row an index names, null outside the list.
inline zu_toctreenode* row(zu_toctree* octree, int32_t index)
{
    if (!octree || index < 0 || index >= octree->nbnode || !octree->node) return nullptr;
    return &octree->node[index];
}

// Frees a node's child and include lists.
void freenodelists(zu_toctreenode* node);
// Frees every list of the record (nodes and their lists, excludes); the pairs
// become (0, null).
void freelists(zu_toctree* octree);
// Sets every child cell's pointer to the row its index names (null when the
// index names no row).
void setchildpointers(zu_toctree* octree);
// Removes every row that holds neither children nor include cells, as if the
// first such row were deleted one at a time (its lists freed, the child
// cells naming it deleted, the indices above it lowered by one) until none
// is left. Answers the number of rows removed; child pointers are not set.
int32_t prune(zu_toctree* octree);

}  // namespace zu_octreeinternal
