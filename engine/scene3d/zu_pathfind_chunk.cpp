// Path-finding graphs: the PATH chunk, loading and saving by file name (see
// zu_pathfind.h).
//
// PATH holds VERS (int32 writer version, required), NAME (required), FLAG
// (int32), NODE (int32 count, then the node records, required) and, from
// version 257 on, OTRE (the node octree).
//
// What the reader takes: every count within the bytes left in its chunk
// before anything is allocated; link targets inside the node list; names
// always terminated; a negative radius read as 200.0. The ways are kept only
// when every node has none or one row per node, every next is -1 or a node
// and following the nexts from any node toward any target reaches it (or a
// -1) without a loop; otherwise they are dropped with bit 0 of the flag, so
// no query can go round in circles. A stored octree is kept only with bit 0
// and when its items are the graph's nodes, each once; one that names other
// items goes with the bit and the ways. The index fields are renumbered whatever the
// version. Damage answers null with a console line and leaves nothing open.
#include "zu_pathfind.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "zu_array.h"
#include "zu_file.h"
#include "zu_filechunck.h"
#include "zu_mem.h"
#include "zu_octree_chunk.h"
#include "zu_octree_edit.h"
#include "zu_octree_walk.h"
#include "zu_report.h"
#include "zu_str.h"
#include "zu_version.h"

namespace {

constexpr const char* kPathfindChunkSource = "zu_pathfind";
constexpr const char* kPathfindChunkLoader = "zu_pathfind_loadchunck";

// Bytes of a node record besides its name: index (from
// ZU_PATHFIND_VERSIONINDEX on), id, position, radius, sector, link count and
// way count.
constexpr int32_t kNodeFixed = 4 * 9;
constexpr int32_t kPathfindChunkLinkRow = 8;
constexpr int32_t kWayRow = 12;
constexpr float kDefaultRadius = 200.0f;

class pathfind_chunk_reader : zu_tchunkcursor {
public:
    pathfind_chunk_reader(int32_t file, int32_t limit) : zu_tchunkcursor(file, limit) {}
    zu_tpathfind* read(int32_t offset);

private:
    int32_t version = 0;
    zu_tpathfind* g = nullptr;

    zu_tpathfind* fail()
    {
        while (opened > 0) close();
        if (g) {
            g->ref = 0;
            zu_pathfind_free(g);
            g = nullptr;
        }
        return nullptr;
    }
    zu_tpathfind* damaged(const char* tag)
    {
        zu_report_chunkdamaged(kPathfindChunkLoader, tag, "PATH");
        return fail();
    }
    // Bytes of the innermost open chunk still to read.
    int32_t left() { return zu_filechunck_getend(file) - zu_file_getpos(file); }
    bool readname(char* name, int32_t body, bool packed);
    bool readnodes();
    bool readnode(zu_tpathfindnode& node);
    void checkways();
    void readoctree();
};

// The name in a string field of body bytes (packed, or the fixed field).
bool pathfind_chunk_reader::readname(char* name, int32_t body, bool packed)
{
    char text[ZU_FILECHUNCK_STRINGSIZE];
    std::memset(text, 0, sizeof text);
    if (packed) {
        if (body < 4) return false;
        zu_filechunck_readpackedstring(file, text);
    } else {
        const int32_t n = body < ZU_FILECHUNCK_STRINGSIZE ? body : ZU_FILECHUNCK_STRINGSIZE;
        if (n > 0) zu_filechunck_read(file, text, n);
    }
    text[ZU_PATHFIND_NAMESIZE - 1] = 0;
    std::memcpy(name, text, ZU_PATHFIND_NAMESIZE);
    return true;
}

bool pathfind_chunk_reader::readnode(zu_tpathfindnode& node)
{
    if (version >= ZU_PATHFIND_VERSIONPACKEDNAME) {
        if (left() < 4) return false;
        zu_filechunck_readpackedstring(file, node.name);
    } else {
        const int32_t size = version >= ZU_PATHFIND_VERSIONSTRINGNAME ? ZU_FILECHUNCK_STRINGSIZE
                                                                     : ZU_PATHFIND_OLDNAMESIZE;
        if (left() < size) return false;
        zu_filechunck_read(file, node.name, size);
    }
    node.name[ZU_PATHFIND_NAMESIZE - 1] = 0;
    const int32_t fixed = kNodeFixed - (version >= ZU_PATHFIND_VERSIONINDEX ? 0 : 4);
    if (left() < fixed) return false;
    if (version >= ZU_PATHFIND_VERSIONINDEX) zu_filechunck_readint(file, &node.index);
    zu_filechunck_readint(file, &node.id);
    for (float* f : {&node.posx, &node.posy, &node.posz, &node.radius}) zu_filechunck_readfloat(file, f);
    if (node.radius < 0.0f) node.radius = kDefaultRadius;
    zu_filechunck_readint(file, &node.sector);
    int32_t n = 0;
    zu_filechunck_readint(file, &n);
    if (n < 0 || int64_t(n) * kPathfindChunkLinkRow > int64_t(left()) - 4) return false;
    if (n > 0) {
        void* data = nullptr;
        if (!zu_array_createdebug(&node.nblink, &data, static_cast<int32_t>(sizeof(zu_tpathfindlink)), n,
                                  kPathfindChunkSource, __LINE__))
            return false;
        node.link = static_cast<zu_tpathfindlink*>(data);
    }
    for (int32_t k = 0; k < n; ++k) {
        zu_filechunck_readint(file, &node.link[k].target);
        zu_filechunck_readfloat(file, &node.link[k].radius);
        if (node.link[k].target < 0 || node.link[k].target >= g->nbnode) return false;
    }
    zu_filechunck_readint(file, &n);
    if (n < 0 || int64_t(n) * kWayRow > left()) return false;
    if (n > 0) {
        void* data = nullptr;
        if (!zu_array_createdebug(&node.nbway, &data, static_cast<int32_t>(sizeof(zu_tpathfindway)), n,
                                  kPathfindChunkSource, __LINE__))
            return false;
        node.way = static_cast<zu_tpathfindway*>(data);
    }
    for (int32_t k = 0; k < n; ++k) {
        zu_filechunck_readint(file, &node.way[k].next);
        zu_filechunck_readfloat(file, &node.way[k].radius);
        zu_filechunck_readfloat(file, &node.way[k].distance);
    }
    return true;
}

bool pathfind_chunk_reader::readnodes()
{
    int32_t body = 0;
    open("NODE", 0, &body);  // found there by the caller
    int32_t n = 0;
    if (body >= 4) zu_filechunck_readint(file, &n);
    int32_t name = 4;
    if (version < ZU_PATHFIND_VERSIONPACKEDNAME)
        name = version >= ZU_PATHFIND_VERSIONSTRINGNAME ? ZU_FILECHUNCK_STRINGSIZE : ZU_PATHFIND_OLDNAMESIZE;
    if (body < 4 || n < 0 || int64_t(n) * (name + kNodeFixed - 4) > body - 4) return false;
    if (n > 0) {
        const int64_t bytes = int64_t(n) * int64_t(sizeof(zu_tpathfindnode));
        if (bytes > INT32_MAX || !zu_mem_canalloc(uint32_t(bytes))) {
            zu_report_toolarge(kPathfindChunkLoader, bytes);
            return false;
        }
        void* data = nullptr;
        if (!zu_array_createdebug(&g->nbnode, &data, static_cast<int32_t>(sizeof(zu_tpathfindnode)), n,
                                  kPathfindChunkSource, __LINE__))
            return false;
        g->node = static_cast<zu_tpathfindnode*>(data);
    }
    for (int32_t i = 0; i < n; ++i)
        if (!readnode(g->node[i])) return false;
    close();
    return true;
}

void dropways(zu_tpathfind* g)
{
    for (int32_t i = 0; i < g->nbnode; ++i)
        zu_array_freedebug(&g->node[i].nbway, reinterpret_cast<void**>(&g->node[i].way), kPathfindChunkSource,
                           __LINE__);
    zu_octree_deleteall(&g->octree);
    g->flag &= ~uint32_t(ZU_PATHFIND_WAYBUILT);
}

// Whether the stored ways are sound (see the top of the file); all rows full
// tells whether every node has one row per node.
bool soundways(const zu_tpathfind* g, bool* full)
{
    const int32_t n = g->nbnode;
    *full = true;
    for (int32_t i = 0; i < n; ++i) {
        const zu_tpathfindnode& node = g->node[i];
        if (node.nbway != 0 && node.nbway != n) return false;
        if (node.nbway == 0) *full = false;
        for (int32_t t = 0; t < node.nbway; ++t)
            if (node.way[t].next < -1 || node.way[t].next >= n) return false;
    }
    // Per target, the nexts form a map from node to node: each walk must end
    // on the target or a -1. A node's state: 0 unknown, 1 on the walk being
    // followed, 2 known to end well.
    std::vector<uint8_t> state(size_t(n), 0);
    std::vector<int32_t> walk;
    for (int32_t t = 0; t < n; ++t) {
        std::fill(state.begin(), state.end(), uint8_t(0));
        state[size_t(t)] = 2;
        for (int32_t s = 0; s < n; ++s) {
            walk.clear();
            int32_t c = s;
            while (c >= 0 && state[size_t(c)] == 0) {
                state[size_t(c)] = 1;
                walk.push_back(c);
                c = g->node[c].nbway > 0 ? g->node[c].way[t].next : -1;
            }
            if (c >= 0 && state[size_t(c)] == 1) return false;  // round in a circle
            for (int32_t k : walk) state[size_t(k)] = 2;
        }
    }
    return true;
}

void pathfind_chunk_reader::checkways()
{
    bool full = false;
    if (!soundways(g, &full)) {
        dropways(g);
        return;
    }
    if ((g->flag & ZU_PATHFIND_WAYBUILT) && !full && g->nbnode > 0) dropways(g);
}

// Whether the octree's items are the graph's nodes, each once; an empty
// octree (none stored, or none the builder could make) holds no wrong item.
bool octreematches(const zu_tpathfind* g)
{
    const zu_toctree& t = g->octree;
    if (t.nbnode == 0 && t.nbexclude == 0) return true;
    std::vector<uint8_t> seen(size_t(g->nbnode), 0);
    int32_t count = 0;
    auto take = [&](const zu_toctreecell& c) {
        if (c.index < 0 || c.index >= g->nbnode || seen[size_t(c.index)]) return false;
        seen[size_t(c.index)] = 1;
        ++count;
        return true;
    };
    for (int32_t i = 0; i < t.nbnode && t.node; ++i)
        for (int32_t k = 0; k < t.node[i].nbinclude; ++k)
            if (!take(t.node[i].include[k])) return false;
    for (int32_t i = 0; i < t.nbexclude && t.exclude; ++i)
        if (!take(t.exclude[i])) return false;
    return count == g->nbnode;
}

void pathfind_chunk_reader::readoctree()
{
    if (zu_toctree* t = zu_octree_loadchunck(file, limit, 0)) {
        g->octree = *t;
        zu_mem_deallocdebug(t, kPathfindChunkSource, __LINE__);
    }
    if (!(g->flag & ZU_PATHFIND_WAYBUILT)) {
        zu_octree_deleteall(&g->octree);
        return;
    }
    if (!octreematches(g)) {
        dropways(g);
        return;
    }
    zu_octree_updatepointer(&g->octree, zu_pathfind_updateoctreecallback, g);
}

zu_tpathfind* pathfind_chunk_reader::read(int32_t offset)
{
    if (open("PATH", offset) < 0) return zu_report_chunknotfound(nullptr, kPathfindChunkLoader, "PATH");
    int32_t body = 0;
    if (open("VERS", 0, &body) < 0) return fail();
    if (body >= 4) zu_filechunck_readint(file, &version);
    close();
    if (body < 4) return fail();
    g = zu_pathfind_new();
    if (!g) return fail();
    if (open("NAME", 0, &body) < 0) return fail();
    if (!readname(g->name, body, version >= ZU_PATHFIND_VERSIONPACKEDNAME)) return damaged("NAME");
    close();
    if (open("FLAG", 0, &body) >= 0) {
        if (body >= 4) zu_filechunck_readint(file, &g->flag);
        close();
    }
    if (open("NODE", 0) < 0) {
        zu_report_chunknotfound(kPathfindChunkLoader, "NODE", "PATH");
        return fail();
    }
    close();
    if (!readnodes()) return damaged("NODE");
    zu_pathfind_update(g);
    if (version >= ZU_PATHFIND_VERSIONOCTREE) {
        checkways();
        readoctree();
    } else if (!(g->flag & ZU_PATHFIND_WAYBUILT)) {
        checkways();
    } else {
        // Older built graphs are rebuilt whatever their stored rows hold.
        zu_pathfind_deleteway(g);
        zu_pathfind_buildway(g);
        // What the builder left must hold the same promises.
        bool full = false;
        if ((g->flag & ZU_PATHFIND_WAYBUILT) && (!soundways(g, &full) || (!full && g->nbnode > 0) || !octreematches(g)))
            dropways(g);
    }
    close();
    zu_tpathfind* graph = g;
    g = nullptr;
    return graph;
}

void writenode(const zu_tpathfindnode& node, int32_t file)
{
    zu_filechunck_writepackedstring(file, node.name);
    zu_filechunck_writeint(file, node.index);
    zu_filechunck_writeint(file, node.id);
    for (float f : {node.posx, node.posy, node.posz, node.radius}) zu_filechunck_writefloat(file, f);
    zu_filechunck_writeint(file, node.sector);
    const int32_t nblink = node.link ? node.nblink : 0;
    zu_filechunck_writeint(file, nblink);
    for (int32_t k = 0; k < nblink; ++k) {
        zu_filechunck_writeint(file, node.link[k].target);
        zu_filechunck_writefloat(file, node.link[k].radius);
    }
    const int32_t nbway = node.way ? node.nbway : 0;
    zu_filechunck_writeint(file, nbway);
    for (int32_t k = 0; k < nbway; ++k) {
        zu_filechunck_writeint(file, node.way[k].next);
        zu_filechunck_writefloat(file, node.way[k].radius);
        zu_filechunck_writefloat(file, node.way[k].distance);
    }
}

}  // namespace

zu_tpathfind* zu_pathfind_loadchunck(int32_t file, int32_t size, int32_t offset)
{
    pathfind_chunk_reader in(file, size);
    return in.read(offset);
}

zu_tpathfind* zu_pathfind_load(const char* name)
{
    if (!name) return nullptr;
    int32_t size = 0;
    const int32_t file = zu_file_openread(name, &size);
    if (file < 0) return nullptr;
    zu_tpathfind* g = size > 0 ? zu_pathfind_loadchunck(file, size, 0) : nullptr;
    zu_file_close(file);
    return g;
}

int32_t zu_pathfind_savechunck(zu_tpathfind* graph, int32_t file)
{
    zu_filechunck_openwrite(file, "PATH");
    if (graph) {
        zu_filechunck_writeintchunk(file, "VERS", zu_version::kNumber);
        zu_filechunck_openwrite(file, "NAME");
        zu_filechunck_writepackedstring(file, graph->name);
        zu_filechunck_close(file);
        zu_filechunck_writeintchunk(file, "FLAG", static_cast<int32_t>(graph->flag));
        zu_filechunck_openwrite(file, "NODE");
        const int32_t nbnode = graph->node ? graph->nbnode : 0;
        zu_filechunck_writeint(file, nbnode);
        for (int32_t i = 0; i < nbnode; ++i) writenode(graph->node[i], file);
        zu_filechunck_close(file);
        zu_octree_savechunck(&graph->octree, file);
    }
    return zu_filechunck_close(file);
}

void zu_pathfind_save(zu_tpathfind* graph, const char* name)
{
    if (!name) return;
    // Written beside the old file and put in its place when complete.
    const int32_t file = zu_file_open(name, nullptr, ZU_FILE_REPLACE);
    if (file < 0) return;
    zu_pathfind_savechunck(graph, file);
    zu_file_close(file);
}
