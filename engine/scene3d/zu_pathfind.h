// Path-finding graphs: a named set of nodes (points with a radius) joined by
// one-way links, a next-hop table per node (the ways) and an octree over the
// nodes. Behaviour automata ask for the node nearest to an actor and the next
// node toward a goal; the level keeps a table of graphs; the editor builds
// them.
//
// The module is split by what it does:
//   zu_pathfind.cpp        record, release, copy, accessors
//   zu_pathfind_chunk.cpp  the PATH chunk, loading and saving by file name
//   zu_pathfind_edit.cpp   node and link editing, autolink, tessellation,
//                          clean-up, moving, dropping to the floor
//   zu_pathfind_way.cpp    next-hop tables, the node octree, node searches
//   zu_pathfind_twins.h    script bindings
//
// Every operation takes the graph first and ignores a null graph (answering
// 0, -1, null or zeros) unless its comment says otherwise.
#pragma once
#include <cstdint>

#include "zu_octree.h"
#include "zu_owner.h"

struct zu_tworld3d;

// Graph flag word.
enum : uint32_t {
    ZU_PATHFIND_WAYBUILT = 0x1,  // the ways and the node octree are built and valid
};

constexpr int32_t ZU_PATHFIND_NAMESIZE = 512;

struct zu_tpathfindlink {
    int32_t target;
    float radius;  // passage radius of the link
};

struct zu_tpathfindway {
    int32_t next;    // the next node toward the target, -1 when no way is known
    float radius;    // passage radius of the link to that node
    float distance;  // length of that one hop
};

struct zu_tpathfindnode {
    char name[ZU_PATHFIND_NAMESIZE];
    int32_t id;
    int32_t index;  // the row's own position, kept equal to it
    float posx, posy, posz;
    float radius;
    int32_t sector;
    int32_t nblink;
    zu_tpathfindlink* link;
    int32_t nbway;  // 0, or exactly one row per node
    zu_tpathfindway* way;
};

using zu_tpathfinddeletecallback = void (*)(void* facade);

struct zu_tpathfind {
    void* facade;
    zu_tpathfinddeletecallback deletecallback;
    int32_t ref;
    char name[ZU_PATHFIND_NAMESIZE];
    uint32_t flag;
    int32_t nbnode;
    zu_tpathfindnode* node;
    zu_toctree octree;
};

// The graph keeps its owner under the name facade.
ZU_OWNER_MEMBERS(zu_tpathfind, facade, deletecallback, ref)

// ---- record and accessors (zu_pathfind.cpp) ----
zu_tpathfind* zu_pathfind_new();
void zu_pathfind_free(zu_tpathfind* graph);
void* zu_pathfind_getparentclass(zu_tpathfind* graph);
void zu_pathfind_setparentclass(zu_tpathfind* graph, void* facade, zu_tpathfinddeletecallback callback);
int32_t zu_pathfind_addref(zu_tpathfind* graph);
int32_t zu_pathfind_getref(zu_tpathfind* graph);
zu_tpathfind* zu_pathfind_copy(zu_tpathfind* graph);
void zu_pathfind_update(zu_tpathfind* graph);
void* zu_pathfind_updateoctreecallback(int32_t index, void* graph);
char* zu_pathfind_getname(zu_tpathfind* graph);
void zu_pathfind_setname(zu_tpathfind* graph, const char* name);
uint32_t zu_pathfind_getflag(zu_tpathfind* graph);
void zu_pathfind_setflag(zu_tpathfind* graph, uint32_t flag);
int32_t zu_pathfind_getnbnode(zu_tpathfind* graph);
int32_t zu_pathfind_getnamednode(zu_tpathfind* graph, const char* name);  // -1 when none
char* zu_pathfind_getnodename(zu_tpathfind* graph, int32_t n);
void zu_pathfind_setnodename(zu_tpathfind* graph, int32_t n, const char* name);
int32_t zu_pathfind_getnodeid(zu_tpathfind* graph, int32_t n);
void zu_pathfind_setnodeid(zu_tpathfind* graph, int32_t n, int32_t id);
void zu_pathfind_getnodepos(zu_tpathfind* graph, int32_t n, float* x, float* y, float* z);
void zu_pathfind_setnodepos(zu_tpathfind* graph, int32_t n, float x, float y, float z);
float zu_pathfind_getnoderadius(zu_tpathfind* graph, int32_t n);
void zu_pathfind_setnoderadius(zu_tpathfind* graph, int32_t n, float radius);
int32_t zu_pathfind_getnodesector(zu_tpathfind* graph, int32_t n);
void zu_pathfind_setnodesector(zu_tpathfind* graph, int32_t n, int32_t sector);
int32_t zu_pathfind_getnodenblink(zu_tpathfind* graph, int32_t n);
int32_t zu_pathfind_getnodelink(zu_tpathfind* graph, int32_t n, int32_t k);
float zu_pathfind_getnodelinkradius(zu_tpathfind* graph, int32_t n, int32_t k);

// ---- PATH chunk (zu_pathfind_chunk.cpp) ----
// File versions: node index fields stored from this one on; the node octree
// stored from this one on; names as fixed 512-byte fields from this one on
// (256 raw bytes before); names packed from this one on.
constexpr int32_t ZU_PATHFIND_VERSIONOCTREE = 257;
constexpr int32_t ZU_PATHFIND_VERSIONINDEX = 258;
constexpr int32_t ZU_PATHFIND_VERSIONSTRINGNAME = 2052;
constexpr int32_t ZU_PATHFIND_VERSIONPACKEDNAME = 6227;
constexpr int32_t ZU_PATHFIND_OLDNAMESIZE = 256;
zu_tpathfind* zu_pathfind_load(const char* name);
zu_tpathfind* zu_pathfind_loadchunck(int32_t file, int32_t size, int32_t offset);
void zu_pathfind_save(zu_tpathfind* graph, const char* name);
int32_t zu_pathfind_savechunck(zu_tpathfind* graph, int32_t file);

// ---- editing (zu_pathfind_edit.cpp) ----
void zu_pathfind_insertnode(zu_tpathfind* graph);
void zu_pathfind_deletenode(zu_tpathfind* graph, int32_t n);
void zu_pathfind_linknode(zu_tpathfind* graph, int32_t from, int32_t to, float radius);
void zu_pathfind_unlinknode(zu_tpathfind* graph, int32_t from, int32_t to);
void zu_pathfind_unlinkall(zu_tpathfind* graph);
void zu_pathfind_autolink(zu_tpathfind* graph, zu_tworld3d* world, float radius, uint32_t mask);
void zu_pathfind_tessellate(zu_tpathfind* graph, zu_tworld3d* world, uint32_t mask);
void zu_pathfind_cleanup(zu_tpathfind* graph);
void zu_pathfind_move(zu_tpathfind* graph, float dx, float dy, float dz);
void zu_pathfind_recaletofloor(zu_tpathfind* graph, zu_tworld3d* world, uint32_t mask);

// ---- ways, node octree, searches (zu_pathfind_way.cpp) ----
void zu_pathfind_buildway(zu_tpathfind* graph);
void zu_pathfind_deleteway(zu_tpathfind* graph);
int32_t zu_pathfind_getnodeway(zu_tpathfind* graph, int32_t from, int32_t to, int32_t* next, float* radius,
                               float* distance);
int32_t zu_pathfind_findnode3d(zu_tpathfind* graph, zu_tworld3d* world, float x, float y, float z, uint32_t mask,
                               float* radius, float* distance);
int32_t zu_pathfind_findnode2d(zu_tpathfind* graph, zu_tworld3d* world, float x, float y, float z, uint32_t mask,
                               float* radius, float* distance);
void* zu_pathfind_insertoctreecallback(float* outx, float* outy, float* outz, float* outradius, int32_t* index,
                                       void* graph, int32_t mode, float x, float y, float z);
int32_t zu_pathfind_findnode3dcbk(void* item, void* user, float x, float y, float z, float sizex, float sizey,
                                  float sizez, float sphere);
int32_t zu_pathfind_findnode2dcbk(void* item, void* user, float x, float y, float z, float sizex, float sizey,
                                  float sizez, float sphere);
