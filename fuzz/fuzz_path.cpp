// The PATH reader on arbitrary files. Whatever loads holds its promises:
// names terminated, index fields equal to their rows, link targets inside
// the node list, and with bit 0 one way row per node whose nexts, followed
// from any node toward any target, reach it or a -1 within n hops, and an
// octree holding the graph's own rows. It is then saved and read back to the
// same bytes, copied, and on graphs of up to 32 nodes the ways are built and
// followed hop by hop (bounded) with getnodeway. Seeds are line graphs with
// and without ways under the versions of every name layout.
#include <cstring>
#include <vector>

#include "pathfind_testutil.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_fuzzfiles.h"
#include "zu_fuzzseeds.h"
#include "zu_pathfind.h"

namespace {

constexpr const char* kName = "fuzz.pth";
constexpr const char* kOut = "fuzz.out";
constexpr int32_t kBuildMax = 32;
// Following every pair costs n^3 hops at worst.
constexpr int32_t kFollowMax = 128;

void require(bool ok)
{
    if (!ok) __builtin_trap();
}

std::vector<uint8_t> saved(zu_tpathfind* g)
{
    return zu_fuzz_written(kOut, [&](int32_t h) { zu_pathfind_savechunck(g, h); });
}

zu_tpathfind* loaded(const std::vector<uint8_t>& bytes)
{
    zu_filememory_directinstall(kName, bytes.data(), static_cast<int32_t>(bytes.size()));
    zu_tpathfind* g = zu_pathfind_load(kName);
    zu_filememory_uninstall(kName);
    return g;
}

void release(zu_tpathfind* g)
{
    if (!g) return;
    g->ref = 0;
    zu_pathfind_free(g);
}

// Following the stored nexts from every node toward every target.
void followrows(zu_tpathfind* g)
{
    const int32_t n = g->nbnode;
    for (int32_t from = 0; from < n; ++from)
        for (int32_t to = 0; to < n; ++to) {
            int32_t c = from;
            int32_t hops = 0;
            while (c != to && c != -1) {
                require(c >= 0 && c < n && g->node[c].nbway == n);
                c = g->node[c].way[to].next;
                require(++hops <= n);
            }
        }
}

// The same through the query, whatever it answers: never more than n hops.
void followqueries(zu_tpathfind* g)
{
    const int32_t n = g->nbnode;
    for (int32_t from = 0; from < n; ++from)
        for (int32_t to = 0; to < n; ++to) {
            int32_t c = from;
            for (int32_t hops = 0; c != to; ++hops) {
                int32_t next = -1;
                float radius = 0.0f, distance = 0.0f;
                if (zu_pathfind_getnodeway(g, c, to, &next, &radius, &distance) != 0 || next < 0) break;
                require(next < n);
                require(hops < n);
                c = next;
            }
        }
}

void checkgraph(zu_tpathfind* g)
{
    const int32_t n = g->nbnode;
    require(std::strlen(g->name) < size_t(ZU_PATHFIND_NAMESIZE));
    for (int32_t i = 0; i < n; ++i) {
        const zu_tpathfindnode& r = g->node[i];
        require(std::memchr(r.name, 0, sizeof r.name) != nullptr);
        require(r.index == i);
        require(!(r.radius < 0.0f));
        for (int32_t k = 0; k < r.nblink; ++k) require(r.link[k].target >= 0 && r.link[k].target < n);
        require(r.nbway == 0 || r.nbway == n);
    }
    if (g->flag & ZU_PATHFIND_WAYBUILT) {
        if (n <= kFollowMax) followrows(g);
        for (int32_t i = 0; i < g->octree.nbnode; ++i)
            for (int32_t k = 0; k < g->octree.node[i].nbinclude; ++k) {
                const zu_toctreecell& c = g->octree.node[i].include[k];
                require(c.index >= 0 && c.index < n && c.pointer == &g->node[c.index]);
            }
    }
}

}  // namespace

int zu_fuzz_target(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) return 0;
    const std::vector<uint8_t> bytes(data, data + size);
    zu_tpathfind* g = loaded(bytes);
    if (!g) {
        zu_file_reset();
        return 0;
    }
    checkgraph(g);
    const std::vector<uint8_t> first = saved(g);
    zu_tpathfind* back = loaded(first);
    require(back != nullptr && back->nbnode == g->nbnode && back->flag == g->flag);
    checkgraph(back);
    require(saved(back) == first);
    release(back);
    zu_tpathfind* copy = zu_pathfind_copy(g);
    release(g);
    if (copy) {
        checkgraph(copy);
        if (copy->nbnode <= kBuildMax) {
            followqueries(copy);
            zu_pathfind_buildway(copy);
            checkgraph(copy);
            followqueries(copy);
        }
        release(copy);
    }
    zu_file_reset();
    return 0;
}

void zu_fuzz_seeds(std::vector<std::vector<uint8_t>>& seeds)
{
    namespace pft = pathfindtest;
    seeds.push_back(pft::bytes(pft::line(5, true)));
    seeds.push_back(pft::bytes(pft::line(3, false)));
    for (int32_t version : {200, 257, 2000, 2052, 6227}) {
        pft::file f = pft::line(4, true);
        f.version = version;
        if (version < ZU_PATHFIND_VERSIONOCTREE) f.otre.clear();
        f.rows[1].radius = -1.0f;
        seeds.push_back(pft::bytes(f));
    }
    pft::file loop = pft::line(4, true);
    loop.rows[2].ways[3] = 1;
    seeds.push_back(pft::bytes(loop));
    zu_file_reset();
}
