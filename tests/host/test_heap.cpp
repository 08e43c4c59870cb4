#include <cstring>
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
