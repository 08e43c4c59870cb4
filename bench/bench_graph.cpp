// Node graphs: a field file holding a graph of 2,000 nodes, 6,000 links and
// 16 bitmaps loaded and saved again, beside a walk of the same chunk tree
// that reads every chunk's header and body through the file layer and writes
// them, in the same order, to a new file of the same layer: what a copy of
// the file chunk by chunk costs, which gives the same bytes as the save
// (both outputs checked equal to each other and to the file before timing,
// else the run fails; ratio_walk; target at most 4); the reachability
// search along a chain of 100,000 nodes, beside an iterative search over
// std::vector adjacency lists (ratio_vector; target at most 2). The search
// runs over the graph's own adjacency index, which its first call (untimed)
// builds from the records; both searches answer the same, forward and
// backward along the chain (checked before timing, else the run fails).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "zu_array.h"
#include "zu_benchcompare.h"
#include "zu_bitmap.h"
#include "zu_field.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_grapheditor.h"

namespace {

constexpr int32_t kNodes = 2000;
constexpr int32_t kLinksPerNode = 3;
constexpr int32_t kBitmaps = 16;
constexpr int32_t kChain = 100000;
const char* kFile = "bench_graph.fld";
const char* kOut = "bench_graph.out";

zu_tgrapheditor* biggraph()
{
    zu_tgrapheditor* g = zu_grapheditor_new();
    for (int32_t i = 0; i < kBitmaps; ++i) {
        zu_tbitmap* b = zu_bitmap_create(("pic" + std::to_string(i)).c_str(), 32, 32, 32);
        for (int32_t p = 0; p < 32 * 32; ++p) zu_bitmap_setrawpixel(b, p % 32, p / 32, p * 2654435761u >> 7);
        zu_grapheditor_insertbitmap(g, b);
    }
    zu_grapheditor_insertref(g);
    zu_grapheditor_refsettype(zu_grapheditor_getindexedref(g, 0), "room");
    void* data = nullptr;
    zu_array_createdebug(&g->nbnode, &data, int32_t(sizeof(zu_tgrapheditornode)), kNodes, "bench", __LINE__);
    g->nodes = static_cast<zu_tgrapheditornode*>(data);
    for (int32_t i = 0; i < kNodes; ++i) {
        zu_tgrapheditornode* n = zu_grapheditor_getindexednode(g, i);
        n->field = zu_field_new();
        n->bitmap = i % kBitmaps;
        zu_grapheditor_nodesetname(n, ("node" + std::to_string(i)).c_str());
        zu_grapheditor_nodesettype(n, "room");
        zu_field_insertkey(n->field, "cost", std::to_string(i).c_str(), "");
        for (int32_t l = 1; l <= kLinksPerNode; ++l) zu_grapheditor_nodeinsertlink(g, n, (i + l * 7) % kNodes);
    }
    return g;
}

// The bytes of a memory file.
std::vector<uint8_t> bytesof(const char* name)
{
    void* p = nullptr;
    int32_t n = 0;
    zu_filememory_getbuffer(name, &p, &n);
    const auto* d = static_cast<const uint8_t*>(p);
    return d ? std::vector<uint8_t>(d, d + n) : std::vector<uint8_t>{};
}

// The tags whose bodies hold chunks (after an int32 count for the tables).
int32_t childrenat(const char tag[4], bool ingrph)
{
    auto is = [&](const char* t) { return std::memcmp(tag, t, 4) == 0; };
    if (is("FIEL") || is("GRPH")) return 0;
    if (is("NODE") || is("REFR") || is("LINK") || is("EVEN")) return 4;
    if (is("BITM") && ingrph) return 4;
    return -1;
}

// Walks the chunks between from and to of the open file in, each header
// read and written to out, each leaf body read whole and written, each
// container entered: out receives the same bytes in the same order.
int64_t walk(int32_t in, int32_t out, int32_t from, int32_t to, bool ingrph, std::vector<uint8_t>& buffer)
{
    int64_t chunks = 0;
    int32_t at = from;
    while (at + 8 <= to) {
        char tag[4];
        int32_t size = 0;
        zu_file_seek(in, at, ZU_FILE_SEEK_START);
        zu_file_read(in, tag, 4);
        zu_file_read(in, &size, 4);
        if (size < 8 || size > to - at) break;
        zu_file_write(out, tag, 4);
        zu_file_write(out, &size, 4);
        ++chunks;
        const int32_t skip = childrenat(tag, ingrph);
        if (skip >= 0) {
            int32_t count = 0;
            if (skip) {
                zu_file_read(in, &count, 4);
                zu_file_write(out, &count, 4);
            }
            chunks += walk(in, out, at + 8 + skip, at + size,
                           std::memcmp(tag, "GRPH", 4) == 0 || (ingrph && std::memcmp(tag, "FIEL", 4) != 0), buffer);
        } else if (size > 8) {
            if (buffer.size() < size_t(size)) buffer.resize(size_t(size));
            zu_file_read(in, buffer.data(), size - 8);
            zu_file_write(out, buffer.data(), size - 8);
        }
        at += size;
    }
    return chunks;
}

void BM_graph_loadsave(benchmark::State& state)
{
    zu_bench_configurehost(uint64_t(1) << 30);
    zu_tfield* f = zu_field_new();
    zu_field_setgrapheditor(f, biggraph());
    zu_filememory_directcreate(kFile);
    int32_t h = zu_file_open(kFile, nullptr, ZU_FILE_WRITE);
    zu_field_savechunck(f, h);
    zu_file_close(h);
    zu_field_free(f);
    const std::vector<uint8_t> file = bytesof(kFile);
    std::vector<uint8_t> buffer;
    int64_t chunks = 0;
    // Each side reads the file and leaves its output in kOut, whose bytes
    // written (when asked) are taken before the memory file goes.
    std::vector<uint8_t>* keep = nullptr;
    auto ours = [&] {
        const int32_t in = zu_file_open(kFile, nullptr, ZU_FILE_READ);
        zu_tfield* loaded = zu_field_loadchunck(in, int32_t(file.size()), 0);
        zu_file_close(in);
        zu_filememory_directcreate(kOut);
        const int32_t out = zu_file_open(kOut, nullptr, ZU_FILE_WRITE);
        zu_field_savechunck(loaded, out);
        zu_file_close(out);
        if (keep) *keep = bytesof(kOut);
        zu_filememory_uninstall(kOut);
        zu_field_free(loaded);
    };
    auto copy = [&] {
        const int32_t in = zu_file_open(kFile, nullptr, ZU_FILE_READ);
        zu_filememory_directcreate(kOut);
        const int32_t out = zu_file_open(kOut, nullptr, ZU_FILE_WRITE);
        chunks = walk(in, out, 0, int32_t(file.size()), false, buffer);
        zu_file_close(out);
        zu_file_close(in);
        if (keep) *keep = bytesof(kOut);
        zu_filememory_uninstall(kOut);
        benchmark::DoNotOptimize(chunks);
    };
    std::vector<uint8_t> saved, copied;
    keep = &saved;
    ours();
    keep = &copied;
    copy();
    keep = nullptr;
    if (saved != file || copied != file) {
        std::fprintf(stderr,
                     "bench_graph: the save (%zu bytes) and the copy (%zu bytes) differ from the file (%zu bytes)\n",
                     saved.size(), copied.size(), file.size());
        std::abort();
    }
    zu_bench_compare(state, "ratio_walk", ours, copy);
    state.counters["bytes"] = double(file.size());
    state.counters["chunks"] = double(chunks);
    state.counters["target_ratio_walk_max"] = 4.0;
    zu_filememory_uninstall(kFile);
}
BENCHMARK(BM_graph_loadsave)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Depth first from the first node with an explicit stack.
int32_t vectorsearch(const std::vector<std::vector<int32_t>>& adjacency, int32_t from, int32_t to)
{
    std::vector<uint8_t> visited(adjacency.size(), 0);
    std::vector<int32_t> stack;
    stack.reserve(adjacency.size());
    visited[size_t(from)] = 1;
    stack.push_back(from);
    while (!stack.empty()) {
        const int32_t n = stack.back();
        stack.pop_back();
        for (int32_t t : adjacency[size_t(n)]) {
            if (visited[size_t(t)]) continue;
            if (t == to) return 1;
            visited[size_t(t)] = 1;
            stack.push_back(t);
        }
    }
    return 0;
}

void BM_graph_nodeisparent(benchmark::State& state)
{
    zu_bench_configurehost(uint64_t(1) << 30);
    zu_tgrapheditor* g = zu_grapheditor_new();
    void* data = nullptr;
    zu_array_createdebug(&g->nbnode, &data, int32_t(sizeof(zu_tgrapheditornode)), kChain, "bench", __LINE__);
    g->nodes = static_cast<zu_tgrapheditornode*>(data);
    std::vector<std::vector<int32_t>> adjacency(kChain);
    for (int32_t i = 0; i + 1 < kChain; ++i) {
        zu_grapheditor_nodeinsertlink(g, zu_grapheditor_getindexednode(g, i), i + 1);
        adjacency[size_t(i)].push_back(i + 1);
    }
    zu_tgrapheditornode* first = zu_grapheditor_getindexednode(g, 0);
    zu_tgrapheditornode* last = zu_grapheditor_getindexednode(g, kChain - 1);
    if (zu_grapheditor_nodeisparent(g, first, last) != vectorsearch(adjacency, 0, kChain - 1) ||
        zu_grapheditor_nodeisparent(g, last, first) != vectorsearch(adjacency, kChain - 1, 0)) {
        std::fprintf(stderr, "bench_graph: the searches answer differently\n");
        std::abort();
    }
    zu_bench_compare(
        state, "ratio_vector",
        [&] { benchmark::DoNotOptimize(zu_grapheditor_nodeisparent(g, first, last)); },
        [&] { benchmark::DoNotOptimize(vectorsearch(adjacency, 0, kChain - 1)); });
    state.counters["target_ratio_vector_max"] = 2.0;
    zu_grapheditor_free(g);
}
BENCHMARK(BM_graph_nodeisparent)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
