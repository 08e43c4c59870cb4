// Octree: the engine's spatial index over the items of an owner (the faces of
// a mesh object, the objects of a world sector, the nodes of a path-finding
// graph).
//
// The record layout and the owners' callback types live here, on the scene
// records' floor, because mesh objects, sectors and graphs hold the record by
// value. Construction, the OTRE format, the walks and the maintenance
// operations are the octree module's (engine/scene3d/zu_octree_*.h).
//
// Host: a cell's pointer and the record's facade and callback words are
// pointer-wide; only indices are ever stored in files.
#pragma once
#include <cstdint>

#include "zu_owner.h"

// The owner's insert callback: item queries in modes 0 (the first item from
// *index on inside the box), 1 (an item's centre) and 2 (its half sizes and
// radius); see zu_octree_build.h.
using zu_toctreeinsertcallback = void* (*)(float* outx, float* outy, float* outz, float* outradius, int32_t* index,
                                           void* user, int32_t mode, float x, float y, float z);
// The walker's classify callback: item null classifies a node's box; an item
// is offered with the box of the node that holds it (see zu_octree_walk.h).
using zu_toctreeclassifycallback = int32_t (*)(void* item, void* user, float x, float y, float z, float sizex,
                                               float sizey, float sizez, float sphere);
// The owner's rebinding callback: the item with that number.
using zu_toctreeupdatecallback = void* (*)(int32_t index, void* user);
// Called with the facade when the record is freed.
using zu_toctreedeletecallback = void (*)(void* facade);

// One (index, pointer) cell: only the index is stored in files; the pointer
// is rebuilt after loading or copying.
struct zu_toctreecell {
    int32_t index;
    void* pointer;
};

struct zu_toctreenode {
    int32_t flag;  // bit 0: walks skip this node and everything below it
    int32_t level;
    float posx, posy, posz;     // box centre
    float sizex, sizey, sizez;  // box half sizes
    float sphere;               // bounding-sphere radius about the centre
    int32_t nbchild;
    zu_toctreecell* child;
    int32_t nbinclude;
    zu_toctreecell* include;
};

struct zu_toctree {
    void* parentclass;                        // facade object
    zu_toctreedeletecallback deletecallback;  // called with the facade when the record is freed
    int32_t ref;
    int32_t nblevel;
    int32_t nbnode;
    zu_toctreenode* node;  // row 0 is the root
    int32_t nbexclude;
    zu_toctreecell* exclude;
};

// The tree keeps its facade under the name parentclass.
ZU_OWNER_MEMBERS(zu_toctree, parentclass, deletecallback, ref)
