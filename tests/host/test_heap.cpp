#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "host/host_config.h"
#include "host/host_os.h"
#include "zu_testfixture.h"

namespace {

using HostHeap = ZuTest;

TEST_F(HostHeap, BlocksAreAlignedDistinctAndReusedAfterFree)
{
    std::vector<uint8_t> backing(4096 + 16);
    host::Heap heap(backing.data() + 3, 4096);  // a base off the grain
    void* a = heap.alloc(10);
    void* b = heap.alloc(100);
    void* c = heap.alloc(64, 256);
    ASSERT_TRUE(a && b && c);
    for (void* p : {a, b, c}) EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % host::Heap::kHeapGrain, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(c) % 256, 0u);
    EXPECT_EQ(heap.blockSize(a), 16u);
    EXPECT_EQ(heap.blockSize(b), 112u);
    EXPECT_LE(static_cast<uint8_t*>(a) + 16, static_cast<uint8_t*>(b));
    EXPECT_EQ(heap.alloc(0), nullptr);
    EXPECT_EQ(heap.alloc(5000), nullptr);

    uint64_t before = heap.freeBytes();
    EXPECT_TRUE(heap.free(b));
    EXPECT_FALSE(heap.free(b));  // not a block any more
    EXPECT_FALSE(heap.free(static_cast<uint8_t*>(a) + 1));
    EXPECT_EQ(heap.freeBytes(), before + 112);
    EXPECT_EQ(heap.alloc(100), b);  // first fit takes the hole again
    EXPECT_EQ(heap.usedCount(), 3u);
}

TEST_F(HostHeap, FreedNeighboursMergeSoTheWholeRangeComesBack)
{
    std::vector<uint8_t> backing(1024);
    host::Heap heap(backing.data(), 1024);
    uint64_t total = heap.largestFree();
    std::vector<void*> blocks;
    while (void* p = heap.alloc(64)) blocks.push_back(p);
    EXPECT_EQ(heap.largestFree(), 0u);
    // Free in an order that needs merging on both sides.
    for (size_t i = 0; i < blocks.size(); i += 2) heap.free(blocks[i]);
    for (size_t i = 1; i < blocks.size(); i += 2) heap.free(blocks[i]);
    EXPECT_EQ(heap.largestFree(), total);
    EXPECT_NE(heap.alloc(total), nullptr);
}

TEST_F(HostHeap, ResizeInPlaceUsesOnlyTheFreeSpaceAfterTheBlock)
{
    std::vector<uint8_t> backing(1024);
    host::Heap heap(backing.data(), 1024);
    void* a = heap.alloc(64);
    void* b = heap.alloc(64);
    EXPECT_FALSE(heap.resizeInPlace(a, 65));  // b is in the way
    EXPECT_EQ(heap.blockSize(a), 64u);
    EXPECT_TRUE(heap.resizeInPlace(b, 512));
    EXPECT_EQ(heap.blockSize(b), 512u);
    EXPECT_TRUE(heap.resizeInPlace(b, 16));  // shrinking gives the tail back
    EXPECT_EQ(heap.blockSize(b), 16u);
    EXPECT_TRUE(heap.free(b));
    EXPECT_TRUE(heap.resizeInPlace(a, 600));
}

// Tens of thousands of neighbouring blocks (whole windows of the table's
// home slots filled by blocks of one grain, and of a few) freed in address
// order, in reverse and at random: every block is found up to its free and
// never after it, the addresses between blocks are never found, and every
// block given back leaves the heap whole again.
TEST_F(HostHeap, NeighbouringBlocksAreFoundInAnyOrderOfFree)
{
    const uint64_t size = 4 << 20;
    std::vector<uint8_t> backing(size);
    uint8_t* base = backing.data();
    std::mt19937 rng(11);
    for (int order = 0; order < 3; ++order) {
        SCOPED_TRACE(order);
        host::Heap heap(base, size);
        const uint64_t whole = heap.freeBytes();
        std::vector<std::pair<uint8_t*, uint64_t>> blocks;
        for (int i = 0; i < 60000; ++i) {
            const uint64_t n = i < 30000 ? 16 : 16 * (1 + rng() % 6);
            auto* p = static_cast<uint8_t*>(heap.alloc(n));
            ASSERT_NE(p, nullptr);
            blocks.emplace_back(p, n);
        }
        if (order == 1) std::reverse(blocks.begin(), blocks.end());
        if (order == 2) std::shuffle(blocks.begin(), blocks.end(), rng);
        // Every other block first, then the rest: the second pass frees
        // blocks whose neighbours in the table are gone already.
        for (int pass = 0; pass < 2; ++pass) {
            for (size_t i = size_t(pass); i < blocks.size(); i += 2) {
                auto [p, n] = blocks[i];
                ASSERT_EQ(heap.blockSize(p), n) << i;
                if (n > 16) {
                    ASSERT_EQ(heap.blockSize(p + 16), 0u) << i;
                }
                ASSERT_TRUE(heap.free(p)) << i;
                ASSERT_EQ(heap.blockSize(p), 0u) << i;
                ASSERT_FALSE(heap.free(p)) << i;
            }
            for (size_t i = size_t(1 - pass); pass == 0 && i < blocks.size(); i += 2)
                ASSERT_EQ(heap.blockSize(blocks[i].first), blocks[i].second) << i;
        }
        EXPECT_EQ(heap.usedCount(), 0u);
        EXPECT_EQ(heap.freeBytes(), whole);
        EXPECT_EQ(heap.largestFree(), whole);
    }
}

// First fit as a walk over the free ranges in address order: where the heap
// must place every block.
struct FirstFitWalk {
    uint64_t base;
    std::map<uint64_t, uint64_t> free, used;  // offset -> length
    uint64_t whole = 0;                        // free bytes of the empty heap (over)
    FirstFitWalk(uint64_t b, uint64_t lead, uint64_t len) : base(b) { free[lead] = len; }
    static uint64_t up(uint64_t v, uint64_t a) { return (v + a - 1) & ~(a - 1); }
    // The walk over what a heap made at base with size bytes hands out: its
    // first grain boundary on, whole grains.
    static FirstFitWalk over(const uint8_t* base, uint64_t size)
    {
        const uint64_t lead = up(uintptr_t(base), host::Heap::kHeapGrain) - uintptr_t(base);
        FirstFitWalk walk(uintptr_t(base), lead, (size - lead) & ~(host::Heap::kHeapGrain - 1));
        walk.whole = walk.free[lead];
        return walk;
    }
    void give(uint64_t off, uint64_t len)
    {
        auto next = free.lower_bound(off);
        if (next != free.end() && off + len == next->first) {
            len += next->second;
            next = free.erase(next);
        }
        if (next != free.begin() && std::prev(next)->first + std::prev(next)->second == off) {
            std::prev(next)->second += len;
            return;
        }
        free[off] = len;
    }
    int64_t alloc(uint64_t size, uint64_t align)
    {
        const uint64_t need = up(size, host::Heap::kHeapGrain);
        for (auto it = free.begin(); it != free.end(); ++it) {
            const uint64_t off = it->first, len = it->second;
            const uint64_t start = up(base + off, align) - base, pad = start - off;
            if (pad > len || len - pad < need) continue;
            free.erase(it);
            if (pad) free[off] = pad;
            if (len - pad - need) free[start + need] = len - pad - need;
            used[start] = need;
            return int64_t(start);
        }
        return -1;
    }
    bool resize(uint64_t off, uint64_t size)
    {
        const uint64_t need = up(size, host::Heap::kHeapGrain), len = used[off];
        if (need <= len) {
            used[off] = need;
            if (need < len) give(off + need, len - need);
            return true;
        }
        auto next = free.find(off + len);
        if (next == free.end() || len + next->second < need) return false;
        const uint64_t rest = len + next->second - need;
        free.erase(next);
        if (rest) free[off + need] = rest;
        used[off] = need;
        return true;
    }
};

// Random allocations (small and large, at the grain and at larger
// alignments), frees and resizes: every block lands where the walk puts it,
// and the free bytes and the largest free range agree.
TEST_F(HostHeap, BlocksLandWhereAFirstFitWalkPutsThem)
{
    const uint64_t size = 1 << 20;
    std::vector<uint8_t> backing(size + 16);
    uint8_t* base = backing.data() + 5;
    host::Heap heap(base, size);
    FirstFitWalk walk = FirstFitWalk::over(base, size);
    std::mt19937 rng(42);
    std::vector<uint64_t> live;
    int placed = 0;
    for (int step = 0; step < 20000; ++step) {
        const uint32_t op = rng() % 10;
        if (live.empty() || op < 5) {
            const uint64_t n = rng() % 4 == 0 ? 1 + rng() % 60000 : 1 + rng() % 700;
            const uint64_t align = rng() % 8 == 0 ? uint64_t(32) << (rng() % 6) : host::Heap::kHeapGrain;
            void* p = heap.alloc(n, align);
            const int64_t off = walk.alloc(n, align);
            ASSERT_EQ(p ? int64_t(static_cast<uint8_t*>(p) - base) : -1, off) << "step " << step;
            if (p) {
                live.push_back(uint64_t(off));
                ++placed;
            }
        } else if (op < 8) {
            const size_t i = rng() % live.size();
            ASSERT_TRUE(heap.free(base + live[i]));
            walk.give(live[i], walk.used[live[i]]);
            walk.used.erase(live[i]);
            live.erase(live.begin() + std::ptrdiff_t(i));
        } else {
            const uint64_t off = live[rng() % live.size()];
            const uint64_t n = 1 + rng() % 3000;
            ASSERT_EQ(heap.resizeInPlace(base + off, n), walk.resize(off, n)) << "step " << step;
        }
        if (step % 500 == 0) {
            uint64_t bytes = 0, largest = 0;
            for (auto [off, len] : walk.free) {
                bytes += len;
                largest = std::max(largest, len);
            }
            ASSERT_EQ(heap.freeBytes(), bytes);
            ASSERT_EQ(heap.largestFree(), largest);
        }
    }
    EXPECT_GT(placed, 5000);
}

// The largest block the walk's free ranges give at an alignment (the same
// rounding as the heap's, so that alignments off a power of two compare too).
uint64_t walkLargest(const FirstFitWalk& walk, uint64_t align)
{
    uint64_t best = 0;
    for (auto [off, len] : walk.free) {
        const uint64_t at = walk.base + off, pad = FirstFitWalk::up(at, align) - at;
        if (pad < len && len - pad > best) best = len - pad;
    }
    return best;
}

// Mixes of operations over heaps of several sizes, each against the walk:
// where every block lands, every answer of free, resizeInPlace and blockSize
// (blocks, their insides, freed blocks, addresses outside), and at every
// check the free bytes, the count of blocks and the largest block at the
// grain and at larger alignments. The fragmenting mixes keep hundreds of
// free ranges alive.
TEST_F(HostHeap, EveryAnswerMatchesTheWalkOverFragmentedHeaps)
{
    struct Mix {
        uint32_t seed;
        uint64_t heapSize;
        uint32_t alloc, free, resize;  // weights (the rest: calls with non-blocks)
        uint64_t smallMax, largeMax;
        uint32_t largeOneIn, alignOneIn;
        size_t minRanges;  // free ranges alive at some point at least
    };
    const Mix mixes[] = {
        {1, 1 << 16, 50, 40, 5, 200, 4000, 16, 8, 150},
        {2, 1 << 16, 45, 40, 10, 100, 1000, 32, 4, 150},
        {3, 1 << 20, 50, 30, 15, 700, 60000, 4, 8, 500},
        {4, 1 << 16, 50, 35, 10, 64, 512, 8, 2, 200},
        {5, 1 << 12, 45, 35, 15, 96, 1024, 8, 6, 15},
        {6, 1 << 22, 60, 30, 5, 3000, 200000, 8, 16, 800},
    };
    const uint64_t aligns[] = {16, 32, 64, 128, 4096, 48};
    for (const Mix& mix : mixes) {
        SCOPED_TRACE(mix.seed);
        std::vector<uint8_t> backing(mix.heapSize + 16);
        uint8_t* base = backing.data() + mix.seed % 16;
        host::Heap heap(base, mix.heapSize);
            FirstFitWalk walk = FirstFitWalk::over(base, mix.heapSize);
        std::mt19937 rng(mix.seed);
        std::vector<uint64_t> live, gone;
        size_t mostRanges = 0;
        for (int step = 0; step < 30000; ++step) {
            const uint32_t op = rng() % 100;
            if (live.empty() || op < mix.alloc) {
                const uint64_t n =
                    rng() % mix.largeOneIn == 0 ? 1 + rng() % mix.largeMax : 1 + rng() % mix.smallMax;
                const uint64_t align =
                    rng() % mix.alignOneIn == 0 ? uint64_t(32) << (rng() % 8) : host::Heap::kHeapGrain;
                void* p = heap.alloc(n, align);
                const int64_t off = walk.alloc(n, align);
                ASSERT_EQ(p ? int64_t(static_cast<uint8_t*>(p) - base) : -1, off) << "step " << step;
                if (p) live.push_back(uint64_t(off));
            } else if (op < mix.alloc + mix.free) {
                const size_t i = rng() % live.size();
                ASSERT_TRUE(heap.free(base + live[i]));
                walk.give(live[i], walk.used[live[i]]);
                walk.used.erase(live[i]);
                gone.push_back(live[i]);
                live[i] = live.back();
                live.pop_back();
            } else if (op < mix.alloc + mix.free + mix.resize) {
                const uint64_t off = live[rng() % live.size()];
                const uint64_t len = walk.used[off];
                // Shrinks, grows a little or much, or keeps the rounded size.
                const uint64_t n = rng() % 4 == 0 ? 1 + rng() % len : rng() % 4 == 0 ? len : 1 + rng() % (3 * len + 64);
                ASSERT_EQ(heap.resizeInPlace(base + off, n), walk.resize(off, n)) << "step " << step;
            } else {
                // Not blocks: inside a block, a freed block (unless it was
                // given out again), outside the range, null.
                const uint64_t off = live[rng() % live.size()];
                uint8_t* inside = base + off + host::Heap::kHeapGrain * (1 + rng() % 4);
                const bool isBlock = walk.used.count(uint64_t(inside - base)) != 0;
                EXPECT_EQ(heap.free(inside), isBlock) << "step " << step;
                if (isBlock) {
                    const uint64_t at = uint64_t(inside - base);
                    walk.give(at, walk.used[at]);
                    walk.used.erase(at);
                    live.erase(std::find(live.begin(), live.end(), at));
                }
                if (!gone.empty()) {
                    const uint64_t old = gone[rng() % gone.size()];
                    const bool again = walk.used.count(old) != 0;
                    ASSERT_EQ(heap.blockSize(base + old), again ? walk.used[old] : 0u);
                    if (!again) {
                        EXPECT_FALSE(heap.free(base + old));
                        EXPECT_FALSE(heap.resizeInPlace(base + old, 16));
                    }
                }
                EXPECT_FALSE(heap.free(base + mix.heapSize));
                EXPECT_FALSE(heap.free(base - 16));
                EXPECT_FALSE(heap.free(nullptr));
                EXPECT_EQ(heap.blockSize(base + off + 1), 0u);
                EXPECT_FALSE(heap.resizeInPlace(base + off + 1, 16));
            }
            mostRanges = std::max(mostRanges, walk.free.size());
            if (step % 97 == 0) {
                uint64_t bytes = 0;
                for (auto [off, len] : walk.free) bytes += len;
                ASSERT_EQ(heap.freeBytes(), bytes) << "step " << step;
                ASSERT_EQ(heap.usedCount(), walk.used.size()) << "step " << step;
                for (uint64_t align : aligns)
                    ASSERT_EQ(heap.largestFree(align), walkLargest(walk, align)) << "step " << step << " align " << align;
                ASSERT_EQ(heap.largestFree(1), walkLargest(walk, 16));
                for (int i = 0; i < 8 && !live.empty(); ++i) {
                    const uint64_t off = live[rng() % live.size()];
                    ASSERT_EQ(heap.blockSize(base + off), walk.used[off]);
                }
            }
        }
        EXPECT_GE(mostRanges, mix.minRanges);
        // Everything freed merges back into the one range.
        for (uint64_t off : live) ASSERT_TRUE(heap.free(base + off));
        EXPECT_EQ(heap.usedCount(), 0u);
        EXPECT_EQ(heap.freeBytes(), walk.whole);
        EXPECT_EQ(heap.largestFree(), heap.freeBytes());
    }
}

// Thousands of free ranges at once (a comb of blocks with every other one
// given back, in a shuffled order), then a random mix against the walk:
// descents through a tree of that many ranges, free ranges joined on one
// side, on both and on neither, and the table of blocks in use grown and
// crowded by runs of blocks of one window. Every answer as the walk's,
// calls with non-blocks included.
TEST_F(HostHeap, ThousandsOfFreeRangesKeepEveryAnswer)
{
    const uint64_t size = 1 << 20;
    std::vector<uint8_t> backing(size + 16);
    uint8_t* base = backing.data() + 3;
    host::Heap heap(base, size);
    FirstFitWalk walk = FirstFitWalk::over(base, size);
    std::mt19937 rng(87);
    auto alloc = [&](uint64_t n, uint64_t align) {
        void* p = heap.alloc(n, align);
        const int64_t off = walk.alloc(n, align);
        EXPECT_EQ(p ? int64_t(static_cast<uint8_t*>(p) - base) : -1, off);
        return off;
    };
    auto give = [&](uint64_t off) {
        EXPECT_TRUE(heap.free(base + off));
        walk.give(off, walk.used[off]);
        walk.used.erase(off);
    };
    std::vector<uint64_t> comb;
    for (int i = 0; i < 12000; ++i) {
        const int64_t off = alloc(16 * (1 + rng() % 3), host::Heap::kHeapGrain);
        ASSERT_GE(off, 0);
        comb.push_back(uint64_t(off));
    }
    std::vector<uint64_t> live, gone;
    for (size_t i = 0; i < comb.size(); ++i) (i % 2 ? gone : live).push_back(comb[i]);
    std::shuffle(gone.begin(), gone.end(), rng);
    for (uint64_t off : gone) give(off);
    ASSERT_GE(walk.free.size(), 5000u);
    for (int step = 0; step < 6000; ++step) {
        const uint32_t op = rng() % 10;
        if (live.empty() || op < 4) {
            const uint64_t align = rng() % 6 == 0 ? uint64_t(32) << (rng() % 4) : host::Heap::kHeapGrain;
            const int64_t off = alloc(1 + rng() % (rng() % 8 == 0 ? 2000 : 48), align);
            ASSERT_FALSE(HasFailure()) << "step " << step;
            if (off >= 0) live.push_back(uint64_t(off));
        } else if (op < 8) {
            const size_t i = rng() % live.size();
            give(live[i]);
            gone.push_back(live[i]);
            live[i] = live.back();
            live.pop_back();
        } else {
            const uint64_t off = live[rng() % live.size()];
            const uint64_t n = 1 + rng() % (walk.used[off] + 48);
            ASSERT_EQ(heap.resizeInPlace(base + off, n), walk.resize(off, n)) << "step " << step;
            const uint64_t old = gone[rng() % gone.size()];
            const bool again = walk.used.count(old) != 0;
            ASSERT_EQ(heap.blockSize(base + old), again ? walk.used[old] : 0u) << "step " << step;
            if (!again) {
                EXPECT_FALSE(heap.free(base + old));
                EXPECT_FALSE(heap.resizeInPlace(base + old, 16));
            }
            EXPECT_FALSE(heap.free(base + off + 8));
            EXPECT_EQ(heap.blockSize(base + size), 0u);
        }
        if (step % 250 == 0) {
            uint64_t bytes = 0;
            for (auto [at, len] : walk.free) bytes += len;
            ASSERT_EQ(heap.freeBytes(), bytes) << "step " << step;
            ASSERT_EQ(heap.usedCount(), walk.used.size()) << "step " << step;
            ASSERT_EQ(heap.largestFree(), walkLargest(walk, 16)) << "step " << step;
            ASSERT_EQ(heap.largestFree(64), walkLargest(walk, 64)) << "step " << step;
            for (auto [at, len] : walk.used) ASSERT_EQ(heap.blockSize(base + at), len) << "step " << step;
        }
    }
    for (uint64_t off : live) give(off);
    EXPECT_EQ(heap.usedCount(), 0u);
    EXPECT_EQ(heap.largestFree(), walk.whole);
}

TEST_F(HostHeap, ArenasHaveTheConfiguredSizesAndVanishOnReset)
{
    host::Config c = host::config();
    c.arena1Size = 1 << 20;
    c.arena2Size = 0;
    host::setConfig(c);
    host::Arena first = host::arena(host::kArena1);
    ASSERT_NE(first.base, nullptr);
    EXPECT_EQ(first.size, 1u << 20);
    EXPECT_EQ(host::arena(host::kArena2).base, nullptr);  // no second arena
    EXPECT_EQ(host::arenaHeap(host::kArena2), nullptr);
    void* p = host::arenaHeap(host::kArena1)->alloc(1000);
    ASSERT_NE(p, nullptr);
    std::memset(p, 0x5A, 1000);
    EXPECT_TRUE(host::arenaContains(host::kArena1, p));
    host::osReset();
    EXPECT_FALSE(host::arenaContains(host::kArena1, p));
}

TEST_F(HostHeap, HaltThrowsInTests)
{
    try {
        host::halt(host::kHaltPanic, "disc gone");
        FAIL() << "halt returned";
    } catch (const host::HaltError& e) {
        EXPECT_EQ(e.code, host::kHaltPanic);
        EXPECT_STREQ(e.what(), "disc gone");
    }
}

}  // namespace
