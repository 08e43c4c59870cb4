// General allocator: size classes, prefixes, resizing, switches, the fatal
// paths, and a randomised stress against a model in every debug mode.
#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "test_memcheck.h"
#include "zu_lowmem.h"
#include "zu_mem.h"
#include "zu_sys.h"
#include "zu_testfixture.h"
#include "zu_xarray.h"

using namespace zu_memlayout;
using memtest::expect_heaps_sound;
using memtest::fatal_message;
using memtest::place;

namespace {

constexpr const char* kFile = "test_mem";

void* alloc(uint32_t size) { return zu_mem_allocdebug(size, kFile, __LINE__); }
void dealloc(void* p) { zu_mem_deallocdebug(p, kFile, __LINE__); }
void* resize(void* p, uint32_t size) { return zu_mem_reallocdebug(p, size, kFile, __LINE__); }

int32_t prefix(void* p)
{
    int32_t k;
    std::memcpy(&k, static_cast<uint8_t*>(p) - kMemPrefixSize, sizeof k);
    return k;
}

std::string hex(const void* p)
{
    char b[32];
    std::snprintf(b, sizeof b, "0x%016llx", static_cast<unsigned long long>(uintptr_t(p)));
    return b;
}

class MemTest : public ZuTest {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        zu_lowmem_init(256 * 1024);
    }
};

}  // namespace

TEST_F(MemTest, SizeClassesAndHeapBlocks)
{
    EXPECT_EQ(alloc(0), nullptr);
    struct Case {
        uint32_t size;
        int32_t kind;  // -1: heap block
    } cases[] = {{1, 0},
                 {kMemClassStep - kMemPrefixSize, 0},
                 {kMemClassStep - kMemPrefixSize + 1, 1},
                 {2 * kMemClassStep - kMemPrefixSize + 1, 2},
                 {kMemMaxClassRequest, 3},
                 {kMemMaxClassRequest + 1, -1},
                 {1000, -1}};
    for (auto c : cases) {
        SCOPED_TRACE(c.size);
        void* p = alloc(c.size);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(uintptr_t(p) % kGranule, 0u);
        EXPECT_EQ(prefix(p), c.kind);
        uint32_t usable = zu_mem_getsize(p);
        if (c.kind >= 0) EXPECT_EQ(usable, uint32_t(c.kind + 1) * kMemClassStep - kMemPrefixSize);
        else EXPECT_EQ(usable, zu_lowmem_getsize(static_cast<uint8_t*>(p) - kMemPrefixSize) - kMemPrefixSize);
        EXPECT_GE(usable, c.size);
        std::memset(p, 0xA5, usable);
        dealloc(p);
    }
    expect_heaps_sound();
}

TEST_F(MemTest, FreedCellIsTheNextOneHandedOut)
{
    void* a = alloc(50);
    void* b = alloc(50);
    dealloc(a);
    EXPECT_EQ(alloc(60), a);
    dealloc(b);
}

TEST_F(MemTest, FreeListSwitchAndBlocksAlreadyHandedOut)
{
    void* cell = alloc(16);
    EXPECT_EQ(prefix(cell), 0);
    zu_mem_nofreelist();
    EXPECT_EQ(zu_mem_isfreelistused(), 0);
    int32_t used = zu_lowmem_getnbusedblock();
    void* block = alloc(16);
    EXPECT_EQ(prefix(block), -1);
    EXPECT_EQ(zu_lowmem_getnbusedblock(), used + 1);
    // The cell still goes back to its class list: no heap block changes.
    dealloc(cell);
    EXPECT_EQ(zu_lowmem_getnbusedblock(), used + 1);
    zu_mem_usefreelist();
    EXPECT_EQ(zu_mem_isfreelistused(), 1);
    EXPECT_EQ(alloc(16), cell);
    dealloc(block);
    EXPECT_EQ(zu_lowmem_getnbusedblock(), used);

    EXPECT_EQ(zu_mem_isreallocresizeenabled(), 1);
    zu_mem_enablereallocresize(0);
    EXPECT_EQ(zu_mem_isreallocresizeenabled(), 0);
    zu_mem_enablereallocresize(5);
    EXPECT_EQ(zu_mem_isreallocresizeenabled(), 1);
}

TEST_F(MemTest, Resizing)
{
    // A cell always moves, keeping the smaller of its usable size and the new size.
    auto* c = static_cast<uint8_t*>(alloc(100));
    for (int i = 0; i < 112; ++i) c[i] = uint8_t(i);
    auto* c2 = static_cast<uint8_t*>(resize(c, 110));
    EXPECT_NE(c2, c);
    EXPECT_EQ(prefix(c2), 0);
    for (int i = 0; i < 110; ++i) ASSERT_EQ(c2[i], uint8_t(i));
    EXPECT_EQ(alloc(8), c);  // the old cell was freed
    // Cell to heap block and back.
    auto* h = static_cast<uint8_t*>(resize(c2, 3000));
    EXPECT_EQ(prefix(h), -1);
    for (int i = 0; i < 110; ++i) ASSERT_EQ(h[i], uint8_t(i));
    // A heap block stays a heap block, whatever the new size.
    auto* h2 = static_cast<uint8_t*>(resize(h, 20));
    EXPECT_EQ(prefix(h2), -1);
    EXPECT_EQ(h2, h);  // shrunk in place
    for (int i = 0; i < 20; ++i) ASSERT_EQ(h2[i], uint8_t(i));
    EXPECT_EQ(resize(h2, 0), nullptr);
    EXPECT_EQ(resize(nullptr, 0), nullptr);
    void* n = resize(nullptr, 64);
    EXPECT_EQ(prefix(n), 0);
    dealloc(n);
    dealloc(c);

    EXPECT_EQ(zu_mem_copyallocdebug(nullptr, 10, kFile, 1), nullptr);
    EXPECT_EQ(zu_mem_copyallocdebug("abc", 0, kFile, 1), nullptr);
    auto* cp = static_cast<char*>(zu_mem_copyallocdebug("abcdef", 7, kFile, 1));
    EXPECT_STREQ(cp, "abcdef");
    dealloc(cp);
    auto* z = static_cast<uint8_t*>(zu_mem_clearallocdebug(700, kFile, 1));
    for (int i = 0; i < 700; ++i) ASSERT_EQ(z[i], 0);
    dealloc(z);
    expect_heaps_sound();
}

// A new size that cannot be had leaves the block as it was, cell or heap
// block, and answers null; the question before asking never stops.
TEST_F(MemTest, RefusedResizeKeepsTheOldBlock)
{
    for (uint32_t size : {100u, 3000u}) {
        SCOPED_TRACE(size);
        auto* p = static_cast<uint8_t*>(alloc(size));
        for (uint32_t i = 0; i < size; ++i) p[i] = uint8_t(i * 7);
        zu_mem_refuseafter_for_test(0);
        EXPECT_EQ(resize(p, 6000), nullptr);
        EXPECT_EQ(alloc(10), nullptr);
        zu_mem_refuseafter_for_test(-1);
        for (uint32_t i = 0; i < size; ++i) ASSERT_EQ(p[i], uint8_t(i * 7));
        EXPECT_EQ(prefix(p), size == 100 ? 0 : -1);
        dealloc(p);
    }
    expect_heaps_sound();

    EXPECT_EQ(zu_mem_canalloc(100), 1);
    EXPECT_EQ(zu_mem_canalloc(200000), 1);  // a new heap from the driver
    EXPECT_EQ(zu_mem_canalloc(0xF0000000u), 0);
    EXPECT_EQ(zu_lowmem_canalloc(0xFFFFFFF0u), 0);
}

TEST_F(MemTest, UninstallFreesOnlyEmptyClassLists)
{
    void* a = alloc(10);   // class 0
    void* b = alloc(200);  // class 1
    dealloc(a);
    int32_t before = zu_lowmem_getnbusedblock();
    zu_mem_uninstall();
    EXPECT_LT(zu_lowmem_getnbusedblock(), before);  // class 0's list and its block went back
    int32_t after = zu_lowmem_getnbusedblock();
    zu_mem_uninstall();
    EXPECT_EQ(zu_lowmem_getnbusedblock(), after);  // class 1 keeps its cell
    dealloc(b);
    void* c = alloc(10);  // class 0 starts afresh
    EXPECT_EQ(prefix(c), 0);
    dealloc(c);
    expect_heaps_sound();
}

// A class list that keeps a cell (a leak at the driver's stop) gives back the
// blocks it grew to and no longer uses: the heap manager then holds the
// list's record and the one block of the live cell, as a list that never
// grew would, and the live cell and its bytes stay where they were.
TEST_F(MemTest, UninstallKeepsOnlyTheBlocksOfLiveCells)
{
    const int32_t start = zu_lowmem_getnbusedblock();
    void* kept = alloc(10);
    std::memcpy(kept, "kept cell", 10);
    const int32_t small = zu_lowmem_getnbusedblock() - start;  // the record and one block
    std::vector<void*> grown;
    for (int32_t i = 0; i < 10 * kXarrayDynamicBlockCells; ++i) grown.push_back(alloc(10));
    ASSERT_GE(zu_lowmem_getnbusedblock() - start, small + 2 * 9);  // ten blocks at least
    for (void* p : grown) dealloc(p);
    zu_mem_uninstall();
    EXPECT_EQ(zu_lowmem_getnbusedblock() - start, small);
    EXPECT_EQ(prefix(kept), 0);
    EXPECT_STREQ(static_cast<const char*>(kept), "kept cell");
    expect_heaps_sound();
    // The list goes on serving, and goes back whole once it is empty.
    void* again = alloc(10);
    ASSERT_NE(again, nullptr);
    dealloc(again);
    dealloc(kept);
    zu_mem_uninstall();
    EXPECT_EQ(zu_lowmem_getnbusedblock(), start);
    expect_heaps_sound();
}

TEST_F(MemTest, BeforeInitEverythingPassesThrough)
{
    zu_lowmem_reset();
    auto* p = static_cast<uint8_t*>(alloc(40));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[0], kFillByte);  // driver block, no prefix
    EXPECT_EQ(zu_mem_getsize(p), 0u);
    p = static_cast<uint8_t*>(resize(p, 80));
    auto* z = static_cast<uint8_t*>(zu_mem_clearallocdebug(30, kFile, 1));
    EXPECT_EQ(z[29], 0);
    auto* cp = static_cast<char*>(zu_mem_copyallocdebug("xyz", 4, kFile, 1));
    EXPECT_STREQ(cp, "xyz");
    dealloc(p);
    dealloc(z);
    dealloc(cp);
    // A cleared or copied driver block is written whole, where a filled one
    // was just given back; one without a source is filled.
    for (uint32_t size : {1u, 300u, 4096u}) {
        dealloc(alloc(size));
        auto* c = static_cast<uint8_t*>(zu_mem_clearallocdebug(size, kFile, 2));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(std::count(c, c + size, 0), std::ptrdiff_t(size)) << size;
        std::vector<uint8_t> source(size);
        for (uint32_t i = 0; i < size; ++i) source[i] = uint8_t(i * 7 + 1);
        auto* d = static_cast<uint8_t*>(zu_mem_copyallocdebug(source.data(), size, kFile, 3));
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(std::equal(source.begin(), source.end(), d)) << size;
        auto* f = static_cast<uint8_t*>(zu_lowmem_copyallocdebug(nullptr, size, kFile, 4));
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(std::count(f, f + size, kFillByte), std::ptrdiff_t(size)) << size;
        dealloc(c);
        dealloc(d);
        zu_lowmem_deallocdebug(f, kFile, 5);
    }
}

TEST_F(MemTest, BadFreesAndHugeRequestsAreFatal)
{
    for (int32_t mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        zu_sys_setdebugmode(mode);
        void* cell = alloc(30);
        void* keep = alloc(30);
        dealloc(cell);
        EXPECT_EQ(fatal_message([&] { dealloc(cell); }), "Could not deallocate unknow block: " + hex(cell));
        EXPECT_EQ(fatal_message([&] { resize(cell, 10); }), "Could not reallocate unknow block: " + hex(cell));
        void* block = alloc(2000);
        dealloc(block);
        EXPECT_TRUE(memtest::starts_with(fatal_message([&] { dealloc(block); }), "Could not deallocate unknow block: "));
        int local[8] = {};
        EXPECT_EQ(fatal_message([&] { dealloc(&local[4]); }), "Could not deallocate unknow block: " + hex(&local[4]));
        void* inside = static_cast<uint8_t*>(keep) + 16;
        EXPECT_TRUE(memtest::starts_with(fatal_message([&] { dealloc(inside); }), "Could not deallocate unknow block: "));
        dealloc(keep);
        zu_sys_setdebugmode(0);
        expect_heaps_sound();
    }
    EXPECT_EQ(fatal_message([] { zu_mem_allocdebug(0xFFFFFFFAu, kFile, 9); }),
              "Not enough memory, file:test_mem, line:9, needed:4294967290");
    void* b = alloc(1000);
    EXPECT_EQ(fatal_message([&] { zu_mem_reallocdebug(b, 0xFFFFFFF8u, kFile, 10); }),
              "Not enough memory, file:test_mem, line:10, needed:4294967288");
    dealloc(b);
}

// What the driver's stop prints before it resets the heap manager: every block
// still allocated, naming the caller's file and line (heap blocks keep them;
// size-class cells show the allocator's own lists instead).
TEST_F(MemTest, LeakListingNamesFileAndLine)
{
    zu_mem_allocdebug(1000, "zu_forgetful_module", 77);
    host::debugClear();
    zu_lowmem_printblock(0, 0);
    auto lines = host::debugLines();
    ASSERT_EQ(lines.size(), 3u);
    // The last 15 characters of the name.
    EXPECT_NE(lines[2].find(" size:" + std::to_string(zu_lowmem_getblocksize(0)) + " file:orgetful_module line:77"),
              std::string::npos)
        << lines[2];
}

// Random allocations, frees and resizes through the general allocator,
// checked after every step against a model of the live blocks: contents,
// alignment, usable size, the header check and the statistics.
TEST_F(MemTest, RandomisedStressAgainstAModel)
{
    struct Live {
        uint32_t size;
        uint8_t seed;
    };
    auto fill = [](void* p, uint32_t n, uint8_t seed) {
        auto* b = static_cast<uint8_t*>(p);
        for (uint32_t i = 0; i < n; ++i) b[i] = uint8_t(seed + i * 31u);
    };
    auto same = [](void* p, uint32_t n, uint8_t seed) {
        auto* b = static_cast<uint8_t*>(p);
        for (uint32_t i = 0; i < n; ++i)
            if (b[i] != uint8_t(seed + i * 31u)) return false;
        return true;
    };
    for (int32_t mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        zu_lowmem_reset();
        zu_lowmem_init(256 * 1024);
        zu_sys_setdebugmode(mode);
        std::mt19937 rng(1234 + mode);
        auto pick_size = [&]() -> uint32_t {
            uint32_t r = rng() % 100;
            if (r < 65) return 1 + rng() % kMemMaxClassRequest;
            if (r < 95) return kMemMaxClassRequest + 1 + rng() % 4000;
            return 20000 + rng() % 300000;  // beyond the first heap: growth and give-back
        };
        std::map<void*, Live> live;
        for (int step = 0; step < 1500; ++step) {
            uint32_t op = rng() % 100;
            if (op < 3) {
                if (rng() % 2) zu_mem_nofreelist();
                else zu_mem_usefreelist();
                zu_mem_enablereallocresize(int32_t(rng() % 2));
            }
            if (live.empty() || (op < 45 && live.size() < 80)) {
                uint32_t size = pick_size();
                void* p = alloc(size);
                ASSERT_NE(p, nullptr);
                ASSERT_EQ(live.count(p), 0u);
                uint8_t seed = uint8_t(rng());
                fill(p, size, seed);
                live[p] = {size, seed};
            } else {
                auto it = live.begin();
                std::advance(it, rng() % live.size());
                void* p = it->first;
                Live l = it->second;
                ASSERT_TRUE(same(p, l.size, l.seed)) << "step " << step;
                live.erase(it);
                if (op < 75) {
                    dealloc(p);
                } else {
                    uint32_t size = pick_size();
                    void* q = resize(p, size);
                    ASSERT_NE(q, nullptr);
                    ASSERT_TRUE(same(q, std::min(size, l.size), l.seed)) << "step " << step;
                    uint8_t seed = uint8_t(rng());
                    fill(q, size, seed);
                    live[q] = {size, seed};
                }
            }
            for (auto& [p, l] : live) {
                ASSERT_EQ(uintptr_t(p) % kGranule, 0u);
                ASSERT_GE(zu_mem_getsize(p), l.size);
            }
            if (step % 50 == 0) {
                for (auto& [p, l] : live) ASSERT_TRUE(same(p, l.size, l.seed)) << "step " << step;
            }
            ASSERT_NO_FATAL_FAILURE(expect_heaps_sound()) << "step " << step;
        }
        for (auto& [p, l] : live) {
            ASSERT_TRUE(same(p, l.size, l.seed));
            dealloc(p);
        }
        zu_mem_uninstall();
        EXPECT_EQ(zu_lowmem_getnbusedblock(), 0);
        EXPECT_EQ(zu_lowmem_getnbheap(), 1);
        zu_sys_setdebugmode(0);
    }
}

namespace {

// Everything the size classes leave behind after a step, as numbers that do
// not depend on where the driver put the heap: offsets from the first heap,
// the class lists' counts, the order of their cells and blocks, the bytes of
// every cell ever handed out (live or free again; a slot never used still
// holds whatever the heap had there, old headers with their addresses) and the
// heap manager's statistics.
void record_state(std::vector<uint64_t>& out, const std::set<uint64_t>& used)
{
    auto base = uintptr_t(memtest::heap(0));
    auto off = [base](const void* p) { return uint64_t(uintptr_t(p) - base); };
    for (int32_t k = 0; k < int32_t(kMemClassCount); ++k) {
        zu_txarray* x = zu_mem_classlist_for_test(k);
        if (!x) {
            out.push_back(~0ull);
            continue;
        }
        out.insert(out.end(), {uint64_t(x->nbcell), uint64_t(x->nbcellmax), uint64_t(uint32_t(x->ref))});
        for (zu_txarraynode* lists : {x->usedcells, x->freecells}) {
            for (zu_txarraynode* n = lists; n; n = n->next) {
                auto* slot = static_cast<zu_txarraycell*>(n->pointer);
                const uint8_t* cell = reinterpret_cast<uint8_t*>(slot) + kXarrayCellPrefix;
                uint64_t h = 1469598103934665603ull;
                if (used.count(off(cell)))
                    for (int32_t i = 0; i < x->size; ++i) h = (h ^ cell[i]) * 1099511628211ull;
                out.insert(out.end(), {off(cell), uint64_t(uint32_t(slot->ref)), off(slot->block), h});
            }
            out.push_back(0);
        }
        for (zu_txarraynode* blocks : {x->usedblocks, x->emptyblocks}) {
            for (zu_txarraynode* n = blocks; n; n = n->next) {
                auto* b = static_cast<zu_txarrayblock*>(n->pointer);
                out.insert(out.end(), {off(b), off(b->slots), uint64_t(b->nbused)});
            }
            out.push_back(0);
        }
    }
    out.insert(out.end(), {uint64_t(zu_lowmem_getnbheap()), zu_lowmem_getfree(), zu_lowmem_getused(),
                           uint64_t(zu_lowmem_getnbusedblock()), uint64_t(zu_lowmem_getnbfreeblock())});
    // The heap manager's blocks: the allocated ones in the order it numbers
    // them, then each heap's free list, as places (heap number and offset),
    // sizes and ids; and every header intact.
    for (int32_t n = 0; zu_lowmem_getblock(n); ++n)
        out.insert(out.end(), {place(zu_lowmem_getblock(n)), uint64_t(zu_lowmem_getblocksize(n)),
                               uint64_t(uint32_t(zu_lowmem_getblockid(n)))});
    for (int32_t h = 0; h < zu_lowmem_getnbheap(); ++h) {
        for (zu_tlowmemblock* b = memtest::heap(h)->freelist; b; b = b->listnext)
            out.insert(out.end(), {place(b), uint64_t(b->size), uint64_t(b->id)});
        out.push_back(0);
    }
    expect_heaps_sound();
}

// One random mix of allocations, frees, resizes, cleared and copied blocks
// and switches of the free lists, mostly small cells among some heap blocks,
// on a fresh heap, through the given road of the size classes.
std::vector<uint64_t> run_cell_mix(bool plain, int32_t mode, uint32_t seed)
{
    zu_lowmem_reset();
    zu_lowmem_init(256 * 1024);
    zu_mem_plaincells_for_test(plain ? 1 : 0);
    zu_sys_setdebugmode(mode);
    std::vector<uint64_t> out;
    std::vector<void*> live;
    std::set<uint64_t> used;  // offsets of the cells handed out so far
    std::mt19937 rng(seed);
    auto base = uintptr_t(memtest::heap(0));
    auto pick_size = [&]() -> uint32_t {
        uint32_t r = rng() % 100;
        if (r < 85) return 1 + rng() % kMemMaxClassRequest;
        return kMemMaxClassRequest + 1 + rng() % 3000;
    };
    for (int step = 0; step < 1200; ++step) {
        uint32_t op = rng() % 100;
        void* p = nullptr;
        if (op < 2) {
            if (rng() % 2) zu_mem_nofreelist();
            else zu_mem_usefreelist();
        } else if (live.empty() || (op < 50 && live.size() < 120)) {
            uint32_t size = pick_size();
            uint8_t src[kMemMaxClassRequest + 4000];
            for (uint32_t i = 0; i < size; ++i) src[i] = uint8_t(step + i);
            if (op % 5 == 0) p = zu_mem_clearallocdebug(size, kFile, 1);
            else if (op % 5 == 1) p = zu_mem_copyallocdebug(src, size, kFile, 2);
            else p = alloc(size);
            if (!p) return {};
            // Only part of the block is written: the rest shows what the road left there.
            std::memset(p, int(step & 0xFF), size / 2);
            live.push_back(p);
        } else {
            size_t i = rng() % live.size();
            void* q = live[i];
            if (op < 80) {
                dealloc(q);
                live[i] = live.back();
                live.pop_back();
            } else {
                p = resize(q, pick_size());
                if (!p) return {};
                live[i] = p;
            }
        }
        out.push_back(p ? uint64_t(uintptr_t(p) - base) : 0);
        if (p && prefix(p) >= 0) used.insert(uint64_t(uintptr_t(p) - base) - kMemPrefixSize);
        for (void* q : live) out.push_back(zu_mem_getsize(q));
        if (step % 7 == 0 || step > 1150) record_state(out, used);
    }
    for (void* q : live) dealloc(q);
    record_state(out, used);
    zu_mem_uninstall();
    record_state(out, used);
    zu_sys_setdebugmode(0);
    return out;
}

}  // namespace

// The size classes' inline road against the plain road through the growable
// arrays, and the free of a heap block with the heap the allocator found
// against the heap manager's own free: the same random mix leaves every
// address, count, list order, cell byte, heap block and heap statistic the
// same, in every debug mode.
TEST_F(MemTest, InlineCellRoadMatchesThePlainRoad)
{
    for (int32_t mode : {0, 1, 2}) {
        for (uint32_t seed : {7u, 99u}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " seed " << seed);
            std::vector<uint64_t> plain = run_cell_mix(true, mode, seed);
            std::vector<uint64_t> inlined = run_cell_mix(false, mode, seed);
            ASSERT_FALSE(plain.empty());
            ASSERT_EQ(plain.size(), inlined.size());
            size_t first = 0;
            while (first < plain.size() && plain[first] == inlined[first]) ++first;
            EXPECT_EQ(first, plain.size()) << "first difference at record " << first;

        }
    }
    zu_mem_plaincells_for_test(0);
}
