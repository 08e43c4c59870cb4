/*
 * Checks an allocator that hands out addresses from a range while keeping its books in separate
 * block records, so the tests can use a base that is not real memory. Records link to their
 * neighbours through above and below, and the free ones also form a list through next. The tests
 * allocate and release through the public calls, compare the reported sizes and counts, and use
 * checktiling to verify the whole structure. One long random run compares the allocator with a
 * simple model of best fit.
 */
#include <map>
#include <string>
#include <vector>

#include "zu_memarray.h"
#include "zu_sys.h"
#include "zu_testfixture.h"
#include "zu_virtualmem.h"

class VirtualMemTest : public ZuTest {
protected:
    // A range at a made-up base: the allocator never touches it.
    static constexpr uintptr_t kBase = 0x10000;
    // Turns an offset into an address in the range; the result may be compared but not
    // dereferenced.
    static void* at(uintptr_t offset) { return reinterpret_cast<void*>(kBase + offset); }

    // The books tile the range: walking up from the lowest block covers it
    // without gaps, no two free blocks are neighbours, the free list ascends
    // and holds exactly the free blocks.
    static void checktiling(zu_tvirtualmem* v)
    {
        // Either list head will do as a start, because the below links lead from any block down to
        // the lowest one.
        zu_tvirtualmemblock* low = v->freeblocks ? v->freeblocks : v->usedblocks;
        // A failing ASSERT returns from this helper only, not from the test that called it, so a
        // caller that loops has to check for fatal failures itself.
        ASSERT_NE(low, nullptr);
        while (low->below) low = low->below;
        uintptr_t at = v->base;
        int32_t nfree = 0, nused = 0;
        for (zu_tvirtualmemblock* b = low; b; b = b->above) {
            ASSERT_EQ(b->address, at);
            if (b->above) {
                ASSERT_EQ(b->above->below, b);
                ASSERT_FALSE(!b->used && !b->above->used) << "unmerged free neighbours";
            }
            at += b->size;
            (b->used ? nused : nfree)++;
        }
        // Ending exactly at base plus size shows that the last block reaches the end of the range.
        ASSERT_EQ(at, v->base + v->size);
        ASSERT_EQ(nfree, zu_virtualmem_getnbfreeblock(v));
        ASSERT_EQ(nused, zu_virtualmem_getnbusedblock(v));
        for (zu_tvirtualmemblock* b = v->freeblocks; b; b = b->next) {
            ASSERT_EQ(b->used, 0);
            if (b->next) {
                ASSERT_LT(b->address, b->next->address);
            }
        }
    }
};

TEST_F(VirtualMemTest, FirstAllocationIsRoundedFromTheBase)
{
    zu_tvirtualmem* v = zu_virtualmem_new(at(0), 1000, 16);
    ASSERT_NE(v, nullptr);
    zu_tvirtualmemblock* b = nullptr;
    EXPECT_EQ(zu_virtualmem_allocdebug(v, &b, 10, "test_virtualmem_source.cpp", 42), at(0));
    ASSERT_NE(b, nullptr);
    // Sizes are rounded up to a multiple of 4, so 10 bytes take 12 and leave 1000 - 12 = 988.
    EXPECT_EQ(zu_virtualmem_getsize(v, b), 12u);
    EXPECT_EQ(zu_virtualmem_getfree(v), 988u);
    EXPECT_EQ(zu_virtualmem_getused(v), 12u);
    EXPECT_EQ(zu_virtualmem_getnbfreeblock(v), 1);
    EXPECT_EQ(zu_virtualmem_gettotal(v), 1000u);
    EXPECT_EQ(zu_virtualmem_getline(v, 0), 42);
    char name[16];
    EXPECT_EQ(zu_virtualmem_getfile(v, name, 0), 0);
    // The buffer holds 15 characters and the terminator, so a 26-character name keeps its tail
    // from index 11: "lmem_source.cpp".
    EXPECT_EQ(std::string(name), std::string("test_virtualmem_source.cpp").substr(26 - 15));
    EXPECT_EQ(zu_virtualmem_getid(v, 1), -1);  // index equal to the used count
    EXPECT_EQ(zu_virtualmem_getline(v, -1), -1);
    EXPECT_EQ(zu_virtualmem_getfile(v, name, 1), -1);
    checktiling(v);
    zu_virtualmem_free(v);
}

TEST_F(VirtualMemTest, BestFitExactFitsAndRecordLimits)
{
    // Pool of 4 records: the initial block and three splits.
    zu_tvirtualmem* v = zu_virtualmem_new(at(0), 1024, 4);
    // The blocks start at offsets 0, 64 and 164, and the free remainder runs from 228 to 1024,
    // which is 796 bytes.
    zu_tvirtualmemblock *a, *b, *c, *d, *e;
    zu_virtualmem_alloc(v, &a, 64);   // split 1
    zu_virtualmem_alloc(v, &b, 100);  // split 2
    zu_virtualmem_alloc(v, &c, 64);   // split 3
    EXPECT_EQ(zu_virtualmem_getnbfreeblock(v), 1);
    // No record left: a split is refused, nothing changes.
    EXPECT_EQ(zu_virtualmem_alloc(v, &d, 8), nullptr);
    // The pointer was not initialised, so this shows that a refused call stores null through it.
    EXPECT_EQ(d, nullptr);
    zu_virtualmem_dealloc(v, a);
    // Block c borders the free remainder and joins it, since checktiling accepts no free
    // neighbours: 64 + 796 = 860 bytes from offset 164. The merge also gives back a record, which
    // the split for the 61-byte request below needs.
    zu_virtualmem_dealloc(v, c);  // two free blocks of 64 and the rest
    checktiling(v);
    // Exact fit needs no record even with the pool empty; the lower block wins.
    EXPECT_EQ(zu_virtualmem_alloc(v, &d, 64), at(0));
    EXPECT_EQ(zu_virtualmem_alloc(v, &e, 61), at(164));  // rounds to 64: the other one
    EXPECT_EQ(zu_virtualmem_alloc(v, &e, 0), nullptr);
    // Rounding this size up in 32 bits would wrap: adding 3 gives 2, which masks to 0. It must be
    // refused rather than treated as a tiny request.
    EXPECT_EQ(zu_virtualmem_alloc(v, &e, 0xFFFFFFFFu), nullptr);
    EXPECT_EQ(zu_virtualmem_alloc(v, &e, 2000), nullptr);
    // The figure is the start address of the highest block handed out, not its end at offset 228.
    EXPECT_EQ(zu_virtualmem_getmaxused(v), kBase + 164);
    (void)b;
    checktiling(v);
    zu_virtualmem_free(v);
}

TEST_F(VirtualMemTest, ReleaseMergesWithBothNeighbours)
{
    zu_tvirtualmem* v = zu_virtualmem_new(at(0), 1000, 16);
    zu_tvirtualmemblock *a, *b, *c;
    zu_virtualmem_alloc(v, &a, 100);
    zu_virtualmem_alloc(v, &b, 200);
    zu_virtualmem_alloc(v, &c, 300);
    // Both neighbours of b are in use, so it stays a separate free block until a is released and
    // the two become one of 100 + 200 = 300 bytes.
    zu_virtualmem_dealloc(v, b);
    zu_virtualmem_dealloc(v, a);
    ASSERT_EQ(zu_virtualmem_getnbfreeblock(v), 2);
    EXPECT_EQ(v->freeblocks->address, kBase);
    EXPECT_EQ(v->freeblocks->size, 300u);
    EXPECT_EQ(v->freeblocks->above, c);
    checktiling(v);
    // Block c now has free space on both sides, so 300 + 300 + 400 bytes collapse into a single
    // block of 1000.
    zu_virtualmem_dealloc(v, c);
    EXPECT_EQ(zu_virtualmem_getnbfreeblock(v), 1);
    EXPECT_EQ(zu_virtualmem_getlargest(v), 1000u);
    zu_virtualmem_dealloc(v, c);  // twice: ignored
    zu_virtualmem_dealloc(v, nullptr);
    EXPECT_EQ(zu_virtualmem_getfree(v), 1000u);
    checktiling(v);
    zu_virtualmem_free(v);
}

TEST_F(VirtualMemTest, AlignedAllocation)
{
    // The base is off a 16-byte boundary on purpose. The block starts at 0x10004 and the aligned
    // address is 0x10010, 12 bytes in, so 12 + 100 = 112 bytes fit into the 100 + 16 reserved.
    zu_tvirtualmem* v = zu_virtualmem_new(at(4), 1000, 16);
    zu_tvirtualmemblock* b;
    void* p = zu_virtualmem_allocaligndebug(v, &b, 100, 16, "t", 1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(b->size, 116u);
    const uintptr_t a = reinterpret_cast<uintptr_t>(p);
    EXPECT_EQ(a % 16, 0u);
    EXPECT_GE(a, b->address);
    EXPECT_LE(a + 100, b->address + b->size);
    EXPECT_EQ(zu_virtualmem_allocaligndebug(v, &b, 0, 16, "t", 1), nullptr);
    EXPECT_EQ(zu_virtualmem_allocaligndebug(v, &b, 8, -4, "t", 1), nullptr);
    zu_virtualmem_free(v);
}

TEST_F(VirtualMemTest, RandomRunAgainstAModel)
{
    constexpr uint32_t kSize = 64 * 1024;
    zu_tvirtualmem* v = zu_virtualmem_new(at(0), kSize, 64);
    std::vector<std::pair<zu_tvirtualmemblock*, uint32_t>> live;  // block, size
    zu_sys_initrandom(9);
    for (int step = 0; step < 3000; ++step) {
        if (live.empty() || zu_sys_getsegmentrandom(0, 2) != 0) {
            const uint32_t n = uint32_t(zu_sys_getsegmentrandom(1, 3000));
            const uint32_t rounded = (n + 3) & ~3u;
            // Best fit from the model: the smallest free block that holds it.
            uint32_t best = 0;
            uintptr_t bestat = 0;
            // The free list ascends and the comparison is strict, so of equally large blocks the
            // one at the lowest address wins, as the allocator must choose too.
            for (zu_tvirtualmemblock* f = v->freeblocks; f; f = f->next)
                if (f->size >= rounded && (best == 0 || f->size < best)) best = f->size, bestat = f->address;
            zu_tvirtualmemblock* b;
            void* p = zu_virtualmem_alloc(v, &b, n);
            if (p) {
                ASSERT_EQ(reinterpret_cast<uintptr_t>(p), bestat);
                live.push_back({b, rounded});
            } else {
                // A refusal is right only when no free block is large enough, or when the best one
                // needs a split and the pool has no record left for the remainder.
                ASSERT_TRUE(best == 0 || (best > rounded && zu_memarray_getnbfreecell(v->pool) == 0));
            }
        } else {
            const size_t i = size_t(zu_sys_getsegmentrandom(0, int32_t(live.size()) - 1));
            zu_virtualmem_dealloc(v, live[i].first);
            live.erase(live.begin() + long(i));
        }
        uint32_t used = 0;
        for (auto& l : live) used += l.second;
        ASSERT_EQ(zu_virtualmem_getused(v), used);
        ASSERT_EQ(zu_virtualmem_getfree(v), kSize - used);
        checktiling(v);
        // The ASSERTs inside checktiling leave that helper only, so without this test the loop
        // would go on with broken books.
        if (HasFatalFailure()) return;
    }
    // Releasing whatever is left, in list order, must merge everything back into one free block.
    for (auto& l : live) zu_virtualmem_dealloc(v, l.first);
    EXPECT_EQ(zu_virtualmem_getnbfreeblock(v), 1);
    zu_virtualmem_free(v);
}

namespace {
int s_deleted = 0;
// Adds the owner's value instead of 1, so a total of 5 proves both that the right pointer arrived
// and that the callback ran once.
void ondelete(void* owner) { s_deleted += *static_cast<int*>(owner); }
}  // namespace

TEST_F(VirtualMemTest, ReferencesAndOwner)
{
    s_deleted = 0;
    int owner = 5;
    zu_tvirtualmem* v = zu_virtualmem_new(at(0), 100, 2);
    zu_virtualmem_setparentclass(v, &owner, ondelete);
    EXPECT_EQ(zu_virtualmem_getparentclass(v), &owner);
    EXPECT_EQ(zu_virtualmem_addref(v), 0);
    // This call gives up the extra reference; the allocator survives it, and the next call
    // destroys it and runs the callback.
    zu_virtualmem_free(v);
    EXPECT_EQ(s_deleted, 0);
    EXPECT_EQ(zu_virtualmem_getref(v), 0);
    zu_virtualmem_free(v);
    EXPECT_EQ(s_deleted, 5);
    EXPECT_EQ(zu_virtualmem_new(at(0), 100, 0), nullptr);  // no record for the first block
}
