// Host heaps: first fit in address order over one range of memory. They stand
// in for the console's OS heaps: the driver's memory calls and, before the
// engine's own heaps are set up, every engine allocation land here.
//
// Bookkeeping (all of it outside the range, so that a block overrun cannot
// damage it; flat tables grown geometrically, so that the steady state asks
// the C library for nothing):
// - the blocks in use: an open-addressing table from offset to length
//   (linear probing, each run in the order of its entries' home slots,
//   deletion by backward shift);
// - the free ranges: a treap keyed by offset over a pool of nodes, each node
//   holding the largest length in its subtree. First fit at the grain is one
//   descent (leftmost subtree whose largest length holds the request);
//   larger alignments walk in address order, skipping every subtree whose
//   largest length is below the request. The free neighbours of a block are
//   its predecessor and successor by offset, found in the same descent.
// The treap's priorities come from a generator of the heap's own, so its
// shape, like every placement, is the same from run to run.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace host {

// A heap over one range of memory: first fit in address order, blocks aligned
// to kHeapGrain and rounded up to it, free neighbours merged.
class Heap {
public:
    static constexpr uint64_t kHeapGrain = 16;

    Heap(uint8_t* base, uint64_t size);

    // A block of at least size bytes aligned to align (a power of two, at
    // least the grain); null for size 0 or when no free range fits.
    void* alloc(uint64_t size, uint64_t align = kHeapGrain);
    // Gives a block back; null and addresses that are not blocks are ignored
    // (the result says whether a block was freed).
    bool free(void* p);
    // Grows or shrinks a block where it stands; false (block unchanged) when
    // the space after it is not free.
    bool resizeInPlace(void* p, uint64_t size);
    // Usable size of a block (the rounded size); 0 for anything else.
    uint64_t blockSize(const void* p) const;
    // The largest block that alloc could give now with this alignment.
    uint64_t largestFree(uint64_t align = kHeapGrain) const;
    uint64_t freeBytes() const { return m_freeBytes; }
    size_t usedCount() const { return m_usedCount; }
    bool contains(const void* p) const
    {
        auto* b = static_cast<const uint8_t*>(p);
        return m_base && b >= m_base && b < m_base + m_size;
    }
    uint8_t* base() const { return m_base; }
    uint64_t size() const { return m_size; }

private:
    // ---- blocks in use ----
    struct UsedSlot {
        uint64_t off;  // kNoBlock: empty slot
        uint64_t len;
    };
    static constexpr uint64_t kNoBlock = ~uint64_t(0);
    static constexpr uint64_t kUsedWindow = 256;
    static constexpr size_t kNoSlot = ~size_t(0);
    size_t usedHome(uint64_t off) const;
    size_t usedFind(uint64_t off) const;  // the slot holding off, or kNoSlot
    void usedPlace(uint64_t off, uint64_t len);
    void usedInsert(uint64_t off, uint64_t len);
    void usedErase(size_t slot);
    void usedGrow();

    // ---- free ranges ----
    struct Node {
        uint64_t off, len;
        uint64_t most;  // the largest len in this subtree
        uint32_t left, right;
        uint32_t prio;
    };
    // Node 0 is the empty subtree (most 0).
    uint32_t nodeNew(uint64_t off, uint64_t len);
    void nodeFree(uint32_t t);
    void pull(uint32_t t)
    {
        Node& n = m_nodes[t];
        uint64_t m = n.len;
        const uint64_t l = m_nodes[n.left].most, r = m_nodes[n.right].most;
        if (l > m) m = l;
        if (r > m) m = r;
        n.most = m;
    }
    // Descends towards off, recording the path in m_path (the node with off
    // last when it is there); returns that node, or 0.
    uint32_t descend(uint64_t off);
    // Recomputes the largest lengths along m_path after a change of its last
    // node (or of what hangs below it) that keeps the order; m_path ends at
    // the node changed.
    void pullPath();
    // The same after the last node's length grew to len.
    void growPath(uint64_t len);
    // Links child where m_path's node at depth d hung (its parent is the
    // node before it on the path, or the root).
    void relink(size_t d, uint32_t child);
    uint32_t merge(uint32_t a, uint32_t b);
    void freeInsert(uint64_t off, uint64_t len);
    // Removes the node at the end of m_path.
    void freeEraseLast();
    // Gives [off, off + len) back to the free ranges, merged with the free
    // neighbours.
    void giveBack(uint64_t off, uint64_t len);
    // The first free range in address order where need bytes fit at the
    // alignment (0 when none does); m_path ends at it.
    uint32_t firstFit(uint64_t need, uint64_t align);
    uint32_t firstFitAligned(uint32_t t, uint64_t need, uint64_t align) const;
    void largestAligned(uint32_t t, uint64_t align, uint64_t& best) const;

    uint8_t* m_base;
    uint64_t m_size;
    uint64_t m_freeBytes = 0;
    size_t m_usedCount = 0;
    std::vector<UsedSlot> m_used;  // power-of-two size, at most half full
    unsigned m_usedShift = 64;     // 64 - log2(slots)
    std::vector<Node> m_nodes;
    uint32_t m_root = 0;
    uint32_t m_spare = 0;  // a chain of unused nodes through left
    uint32_t m_seed = 0x9E3779B9u;
    // The nodes of the last descent from the root. A path holds each node
    // once, so it never outgrows the pool: its storage is kept as large as
    // the pool, and a step down is a store without a check.
    struct Path {
        std::vector<uint32_t> at;
        size_t n = 0;
        void clear() { n = 0; }
        void push_back(uint32_t t) { at[n++] = t; }
        void pop_back() { --n; }
        void resize(size_t k) { n = k; }
        size_t size() const { return n; }
        uint32_t back() const { return at[n - 1]; }
        uint32_t operator[](size_t i) const { return at[i]; }
    };
    Path m_path;
};

}  // namespace host
