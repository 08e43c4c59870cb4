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
//   mode 3 (optional): the owner's items as boxes, a zu_toctreeitemboxes
//     record that stays valid for the length of the construction; the
//     builder then answers modes 0 to 2 from the boxes itself. Owners that
//     do not keep such rows answer null, as for any other mode;
//   any other mode: null.
// Construction is deterministic: two callbacks that give the same answers
// give the same tree, however they find them. It relies on mode 0's rule:
// an answer past the number asked stands for "none of the items between is
// inside", which are then not asked about.
#pragma once
#include <cstdint>

#include "zu_octree.h"

// An owner's items as boxes (mode 3): items 0 .. count - 1, item n's box
// from lo[n * 3 ..] to hi[n * 3 ..], no item where valid[n] is 0 (every
// number is one when valid is null), item n's address first + n * stride.
// The owner promises that its callback answers as the boxes say: mode 0 the
// first valid item from the number asked whose distances
// max(|lo - c|, |hi - c|) are at most the half sizes on every axis, with
// those distances and their length (zu_driver_sqrt of the sum of squares);
// mode 1 (lo + hi) * 0.5 and mode 2 (hi - lo) * 0.5 with their length. The
// tree is then the one the callback's answers would build.
struct zu_toctreeitemboxes {
    int32_t count;
    const float* lo;
    const float* hi;
    const uint8_t* valid;
    uint8_t* first;
    int32_t stride;
};

// A new record over the items inside the box of centre (x, y, z) and half
// sizes (sizex, sizey, sizez), subdivided while the largest padded half size
// halved stays at least minsize. Null (nothing allocated) for a null
// callback, a half size that is not finite, a minsize not above 0, fewer than
// two levels, or fewer than two node rows after construction.
zu_toctree* zu_octree_new(zu_toctreeinsertcallback callback, void* user, float x, float y, float z, float sizex,
                          float sizey, float sizez, float minsize);
