// Octree construction (see zu_octree.h for the record).
//
// The tree is loose: a node's children are up to 24 candidate boxes (the
// eight octants, a centred box, six face-shifted boxes and nine half slabs),
// each refitted to the items it received, and every item is held by one
// node, the deepest into which it could be pushed while the boxes still
// shrank by more than 0.5.
//
// The insert callback answers, for a box centre (x, y, z):
//   mode 0: half sizes in *outx, *outy, *outz, first item number in *index:
//     the first item from *index on that lies wholly inside the box; its
//     number goes to *index, its extents from the centre to *outx, *outy,
//     *outz, their length to *outradius; null when none is left. With the
//     four float pointers null it is the exclude query (the next item kept
//     outside the tree, or null; the engine's owners answer null).
//   mode 1: the centre of item *index into *outx, *outy, *outz;
//   mode 2: its half sizes into *outx, *outy, *outz, its radius into
//     *outradius;
//   any other mode: null.
// Construction is deterministic: two callbacks that give the same answers
// give the same tree, however they find them. It relies on mode 0's rule:
// an answer past the number asked stands for "none of the items between is
// inside", which are then not asked about.
#pragma once
#include <cstdint>

#include "zu_octree.h"

// A new record over the items inside the box of centre (x, y, z) and half
// sizes (sizex, sizey, sizez), subdivided while the largest padded half size
// halved stays at least minsize. Null (nothing allocated) for a null
// callback, a half size that is not finite, a minsize not above 0, fewer than
// two levels, or fewer than two node rows after construction.
zu_toctree* zu_octree_new(zu_toctreeinsertcallback callback, void* user, float x, float y, float z, float sizex,
                          float sizey, float sizez, float minsize);
