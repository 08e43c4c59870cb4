// Octree: the engine's spatial index over the items of an owner (the faces of
// a mesh object, the objects of a world sector, the nodes of a path-finding
// graph).
//
// STAND-IN: only the record layout, which mesh objects hold by value. The
// construction, walks and the OTRE format come with the octree module.
#pragma once
#include <cstdint>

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
    void* parentclass;     // facade object
    void* deletecallback;  // called with the facade when the record is freed
    int32_t ref;
    int32_t nblevel;
    int32_t nbnode;
    zu_toctreenode* node;  // row 0 is the root
    int32_t nbexclude;
    zu_toctreecell* exclude;
};
