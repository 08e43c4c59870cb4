// Octree maintenance: copy, reference counting and release, emptying in
// place, pruning, the editing of include and exclude cells and the plain
// accessors the script bindings read. Every operation ignores a null record.
// Node and position arguments outside their lists do nothing (getters answer
// 0, 0.0 or null).
#pragma once
#include <cstdint>

#include "zu_octree.h"

// A new record with the same level count and every list duplicated row for
// row; no facade, reference count 0. Item and exclude cells keep the
// source's pointers (the owner rebinds them with zu_octree_updatepointer);
// child pointers name the copy's own rows.
zu_toctree* zu_octree_copy(zu_toctree* octree);
// Drops a reference: below 0 the lists are freed, the delete callback is
// called with the facade (when one is set) and the record is freed.
void zu_octree_free(zu_toctree* octree);
// Frees every list and zeroes the whole record (for records held by value).
void zu_octree_deleteall(zu_toctree* octree);
// Removes the rows that hold neither children nor items (a root with neither
// too), then sets every child pointer again.
void zu_octree_optimize(zu_toctree* octree);

void* zu_octree_getparentclass(zu_toctree* octree);
void zu_octree_setparentclass(zu_toctree* octree, void* facade, zu_toctreedeletecallback callback);
void zu_octree_addref(zu_toctree* octree);
int32_t zu_octree_getref(zu_toctree* octree);
int32_t zu_octree_getnblevel(zu_toctree* octree);
int32_t zu_octree_getnbnode(zu_toctree* octree);

int32_t zu_octree_nodegetlevel(zu_toctree* octree, int32_t node);
void zu_octree_nodegetpos(zu_toctree* octree, int32_t node, float* x, float* y, float* z);
void zu_octree_nodegetsize(zu_toctree* octree, int32_t node, float* x, float* y, float* z);
float zu_octree_nodegetsphere(zu_toctree* octree, int32_t node);

int32_t zu_octree_getnbexclude(zu_toctree* octree);
// A zeroed cell at position 0 .. count.
void zu_octree_insertexclude(zu_toctree* octree, int32_t position);
void zu_octree_deleteexclude(zu_toctree* octree, int32_t position);
void zu_octree_getexclude(zu_toctree* octree, int32_t position, int32_t* index, void** pointer);
void zu_octree_setexclude(zu_toctree* octree, int32_t position, int32_t index, void* pointer);

int32_t zu_octree_nodegetnbinclude(zu_toctree* octree, int32_t node);
// A zeroed include cell at position 0 .. count of the node; afterwards every
// child pointer of the tree is set again.
void zu_octree_nodeinsertinclude(zu_toctree* octree, int32_t node, int32_t position);
void zu_octree_nodedeleteinclude(zu_toctree* octree, int32_t node, int32_t position);
void zu_octree_nodegetinclude(zu_toctree* octree, int32_t node, int32_t position, int32_t* index, void** pointer);
void zu_octree_nodesetinclude(zu_toctree* octree, int32_t node, int32_t position, int32_t index, void* pointer);
