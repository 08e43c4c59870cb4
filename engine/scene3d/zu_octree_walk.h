// Octree walks and pointer rebinding.
//
// The walk offers the exclude cells first (centre 0, 0, 0, half sizes -1,
// sphere -1), then the root's items at once, then each child whose flag bit 0
// is clear after classifying its box: 0 enters it, 1 lists everything below
// it without classifying again, anything else skips it. An item answered
// with anything but 0 stops the walk. The walk allocates nothing, keeps no
// state beyond its call (a callback may walk another tree) and recurses once
// per level; it follows child cells by their row numbers, so it never reads
// a child pointer that is not bound yet.
#pragma once
#include <cstdint>

#include "zu_octree.h"

// One walk: the tree, the classify callback and the caller's user pointer.
struct zu_toctreewalk {
    zu_toctree* octree;
    zu_toctreeclassifycallback callback;
    void* user;
};

// 0 when the walk ran to its end, the callback's answer when an exclude item
// stopped it, -1 when an item of a node stopped it. Nothing is called for a
// tree without rows (exclude cells included), a null tree or a null callback.
int32_t zu_octree_test(zu_toctree* octree, zu_toctreeclassifycallback callback, void* user);
// The two recursive steps: -1 when the walk was stopped, else 0.
int32_t zu_octree_testnode(zu_toctreewalk* walk, zu_toctreenode* node);
int32_t zu_octree_fasttestnode(zu_toctreewalk* walk, zu_toctreenode* node);
// Rebinds every include and exclude cell to callback(cell index, user) and
// every child cell to the row its index names. When an item number does not
// resolve (the callback answers null) the owner's items no longer match the
// tree: its lists are freed (no rows, no excludes; facade and reference count
// kept) with a console line.
void zu_octree_updatepointer(zu_toctree* octree, zu_toctreeupdatecallback callback, void* user);
