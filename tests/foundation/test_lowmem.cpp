// Heap manager: blocks, best fit, merging, growth and give-back, resizing,
// aligned blocks, the debug checks and the fatal paths.
#include <cstring>
#include <string>
#include <vector>

#include "test_memcheck.h"
#include "zu_lowmem.h"
#include "zu_mem.h"
#include "zu_sys.h"
#include "zu_testfixture.h"

using namespace zu_memlayout;
using memtest::expect_heaps_sound;
using memtest::fatal_message;
using memtest::header;

namespace {

constexpr const char* kFile = "test_lowmem";

void* alloc(uint32_t size) { return zu_lowmem_allocdebug(size, kFile, __LINE__); }
void dealloc(void* p) { zu_lowmem_deallocdebug(p, kFile, __LINE__); }
void* resize(void* p, uint32_t size) { return zu_lowmem_reallocdebug(p, size, kFile, __LINE__); }

// Block size of a request: header added, rounded up to the granule.
constexpr uint32_t block_of(uint32_t size) { return (size + kBlockHeaderSize + kGranule - 1) / kGranule * kGranule; }
// Request whose block is exactly n bytes.
constexpr uint32_t request_for(uint32_t block) { return block - kBlockHeaderSize; }

std::string hex(const void* p)
{
    char b[32];
    std::snprintf(b, sizeof b, "0x%016llx", static_cast<unsigned long long>(uintptr_t(p)));
    return b;
}

bool contains_line(const std::vector<std::string>& lines, const std::string& l)
{
    for (auto& x : lines)
        if (x == l) return true;
    return false;
}

class LowmemTest : public ZuTest {};

}  // namespace

TEST_F(LowmemTest, BeforeInitPassesToTheDriver)
{
    EXPECT_EQ(alloc(0), nullptr);
    dealloc(nullptr);
    auto* p = static_cast<uint8_t*>(alloc(40));
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(p[i], kFillByte);
    p = static_cast<uint8_t*>(resize(p, 4000));
    EXPECT_EQ(p[39], kFillByte);
    dealloc(p);
    EXPECT_EQ(resize(nullptr, 0), nullptr);

    EXPECT_EQ(zu_lowmem_getnbheap(), 0);
    EXPECT_EQ(zu_lowmem_gettotal(), 8000000u);
    EXPECT_EQ(zu_lowmem_gettotalmax(), 8000000u);
    EXPECT_EQ(zu_lowmem_getmaxused(), 0u);
    EXPECT_EQ(zu_lowmem_getfree(), 8000000u);
    EXPECT_EQ(zu_lowmem_getlargest(), 8000000u);
    EXPECT_EQ(zu_lowmem_getused(), 0u);
    EXPECT_EQ(zu_lowmem_getblockid(0), -1);
    EXPECT_EQ(zu_lowmem_getline(0), -1);
    char buf[32] = "dirty";
    EXPECT_EQ(zu_lowmem_getfile(buf, 0), -1);
    EXPECT_EQ(buf[0], 0);
    EXPECT_EQ(zu_lowmem_getsize(p), 0u);
    EXPECT_EQ(fatal_message([] { zu_lowmem_allocdebug(0xFFFFFFFFu, kFile, 3); }),
              "Not enough memory, file:test_lowmem, line:3, needed:4294967295");
    zu_lowmem_init(0);
    EXPECT_EQ(zu_lowmem_getnbheap(), 0);
}

TEST_F(LowmemTest, InitCreatesOneFreeBlockAndReportsStatus)
{
    zu_lowmem_init(1 << 20);
    ASSERT_EQ(zu_lowmem_getnbheap(), 1);
    EXPECT_EQ(zu_lowmem_gettotal(), 1u << 20);
    EXPECT_EQ(zu_lowmem_getfree(), (1u << 20) - kHeapHeaderSize);
    EXPECT_EQ(zu_lowmem_getlargest(), (1u << 20) - kHeapHeaderSize - kBlockHeaderSize);
    EXPECT_EQ(zu_lowmem_getnbfreeblock(), 1);
    EXPECT_EQ(zu_lowmem_getused(), 0u);
    EXPECT_EQ(zu_lowmem_getmaxused(), kNewHeapMark);
    EXPECT_EQ(zu_mem_isfreelistused(), 1);  // the general allocator was installed
    expect_heaps_sound();

    host::debugClear();
    zu_lowmem_printstatus();
    auto lines = host::debugLines();
    EXPECT_TRUE(contains_line(lines, "Memory status"));
    EXPECT_TRUE(contains_line(lines, "Nbheap:      1"));
    EXPECT_TRUE(contains_line(lines, "Current:     " + std::to_string(kHeapHeaderSize)));
    EXPECT_TRUE(contains_line(lines, "Free blocks: 1"));
}

TEST_F(LowmemTest, InitLowersItsRequestByAnEighthUntilTheDriverAgrees)
{
    zu_lowmem_setdriverlimit_for_test(600000);
    zu_lowmem_init(1 << 20);
    // 1048576, 917504, 802816, 702464, 614656 are refused; 537824 fits.
    EXPECT_EQ(zu_lowmem_gettotal(), 537824u);
    zu_lowmem_reset();

    zu_lowmem_setdriverlimit_for_test(1000);
    std::string m = fatal_message([] { zu_lowmem_init(1 << 20); });
    EXPECT_TRUE(memtest::starts_with(m, "Not enough memory, file:zu_lowmem, line:")) << m;
    EXPECT_EQ(m.find("needed"), std::string::npos);
}

TEST_F(LowmemTest, BlockSizesAndAlignment)
{
    zu_lowmem_init(64 * 1024);
    struct Case {
        uint32_t request, block;
    } cases[] = {{1, kMinBlockSize}, {kGranule, kMinBlockSize}, {kGranule + 1, kMinBlockSize + kGranule}, {100, 192}};
    for (auto c : cases) {
        void* p = alloc(c.request);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(uintptr_t(p) % kGranule, 0u);
        EXPECT_EQ(header(p)->size, c.block) << c.request;
        EXPECT_EQ(zu_lowmem_getsize(p), c.block - kBlockHeaderSize);
        EXPECT_EQ(header(p)->used, 1u);
        dealloc(p);
    }
    EXPECT_EQ(alloc(0), nullptr);
    expect_heaps_sound();
}

TEST_F(LowmemTest, BestFitTakesTheLowestOfTheSmallestFittingBlocks)
{
    zu_lowmem_init(64 * 1024);
    const uint32_t big = 320, small = 192;
    void* a = alloc(request_for(big));
    void* g1 = alloc(1);
    void* c = alloc(request_for(small));
    void* g2 = alloc(1);
    void* e = alloc(request_for(small));
    void* g3 = alloc(1);
    dealloc(a);
    dealloc(c);
    dealloc(e);
    // Exactly the size: taken whole, the lower of the two equal blocks.
    void* p = alloc(request_for(small));
    EXPECT_EQ(p, c);
    EXPECT_EQ(header(p)->size, small);
    // A block of need + one header is still taken whole ...
    void* q = alloc(request_for(big - kBlockHeaderSize));
    EXPECT_EQ(q, a);
    EXPECT_EQ(header(q)->size, big);
    dealloc(q);
    // ... one of need + a smallest block is split into need and the rest.
    void* r = alloc(request_for(big - kMinBlockSize));
    EXPECT_EQ(r, a);
    EXPECT_EQ(header(r)->size, big - kMinBlockSize);
    EXPECT_EQ(header(r)->memnext->used, 0u);
    EXPECT_EQ(header(r)->memnext->size, kMinBlockSize);
    expect_heaps_sound();
    for (void* x : {g1, g2, g3, p, r, e}) {
        if (x != e) dealloc(x);
    }
    expect_heaps_sound();
    EXPECT_EQ(zu_lowmem_getnbfreeblock(), 1);
}

TEST_F(LowmemTest, FreeingMergesWithBothNeighbours)
{
    zu_lowmem_init(64 * 1024);
    // Orders of freeing the blocks a, b, c (guard above): each ends in one
    // free block where a was.
    const std::vector<std::vector<int>> orders = {{0, 1, 2}, {1, 0, 2}, {2, 1, 0}, {0, 2, 1}, {2, 0, 1}};
    for (auto& order : orders) {
        void* blocks[3] = {alloc(100), alloc(200), alloc(300)};
        void* guard = alloc(1);
        uint32_t sum = header(blocks[0])->size + header(blocks[1])->size + header(blocks[2])->size;
        for (int i : order) {
            dealloc(blocks[i]);
            expect_heaps_sound();
        }
        EXPECT_EQ(header(blocks[0])->used, 0u);
        EXPECT_EQ(header(blocks[0])->size, sum);
        EXPECT_EQ(zu_lowmem_getnbfreeblock(), 2);
        dealloc(guard);
        EXPECT_EQ(zu_lowmem_getnbfreeblock(), 1);
    }
}

TEST_F(LowmemTest, GrowthAddsHeapsAndGivesEmptyOnesBack)
{
    const uint32_t init = 64 * 1024;
    zu_lowmem_init(init);
    const uint32_t size = 100000, need = block_of(size);

    // Too big for a standard heap: half as much again plus the slack.
    void* p = alloc(size);
    ASSERT_EQ(zu_lowmem_getnbheap(), 2);
    void* heap1 = nullptr;
    uint32_t heap1size = 0;
    zu_lowmem_getheap(1, &heap1, &heap1size);
    EXPECT_EQ(heap1size, need + need / 2 + kGrowSlack + kHeapHeaderSize);
    EXPECT_EQ(zu_lowmem_gettotal(), init + heap1size);
    EXPECT_EQ(zu_lowmem_gettotalmax(), init + heap1size);
    EXPECT_GT(uintptr_t(p), uintptr_t(heap1));
    expect_heaps_sound();
    dealloc(p);
    EXPECT_EQ(zu_lowmem_getnbheap(), 1);
    EXPECT_EQ(zu_lowmem_gettotal(), init);
    EXPECT_EQ(zu_lowmem_gettotalmax(), init + heap1size);

    // The driver refuses that: the fallback with a little slack.
    zu_lowmem_setdriverlimit_for_test(need + need / 2);
    p = alloc(size);
    zu_lowmem_getheap(1, &heap1, &heap1size);
    EXPECT_EQ(heap1size, need + kGrowFallbackSlack + kHeapHeaderSize);
    dealloc(p);

    // Small requests that find no room get a heap of the standard size.
    zu_lowmem_setdriverlimit_for_test(0);
    void* fill = alloc(zu_lowmem_getlargest());
    void* q = alloc(1000);
    ASSERT_EQ(zu_lowmem_getnbheap(), 2);
    zu_lowmem_getheap(1, &heap1, &heap1size);
    EXPECT_EQ(heap1size, init);
    // The first heap stays even when empty.
    dealloc(fill);
    EXPECT_EQ(zu_lowmem_getnbheap(), 2);
    dealloc(q);
    EXPECT_EQ(zu_lowmem_getnbheap(), 1);
    expect_heaps_sound();

    // Refused twice: fatal, naming the bytes last asked for.
    zu_lowmem_setdriverlimit_for_test(need);
    std::string m = fatal_message([&] { zu_lowmem_allocdebug(size, kFile, 42); });
    EXPECT_EQ(m, "Not enough memory, file:test_lowmem, line:42, needed:" +
                     std::to_string(need + kGrowFallbackSlack + kHeapHeaderSize));
}

TEST_F(LowmemTest, HighWaterMarksSumIntoPeakUsed)
{
    zu_lowmem_init(64 * 1024);
    void* a = alloc(1000);
    EXPECT_EQ(zu_lowmem_getheapmaxused(0), kHeapHeaderSize + block_of(1000));
    EXPECT_EQ(zu_lowmem_getmaxused(), kHeapHeaderSize + block_of(1000));
    void* big = alloc(200000);  // a second heap
    uint32_t mark1 = zu_lowmem_getheapmaxused(1);
    EXPECT_EQ(zu_lowmem_getmaxused(), zu_lowmem_getheapmaxused(0) + mark1);
    uint32_t peak = zu_lowmem_getmaxused();
    dealloc(big);
    dealloc(a);
    EXPECT_EQ(zu_lowmem_getmaxused(), peak);  // a peak stays
    // After the second heap went back, only the first heap's mark counts.
    void* b = alloc(request_for(zu_lowmem_getheapmaxused(0) - kHeapHeaderSize + 4 * kGranule));
    EXPECT_EQ(zu_lowmem_getmaxused(), peak);
    dealloc(b);
}

TEST_F(LowmemTest, CustomHeapAndPrimaryHeap)
{
    std::string m = fatal_message([] { zu_lowmem_setprimaryheap(nullptr); });
    EXPECT_EQ(m, "Error found in zu_lowmem_setprimaryheap(), heap not initialized");

    zu_lowmem_init(64 * 1024);
    alignas(16) static uint8_t region[8192];
    zu_lowmem_addcustomheap(region, sizeof region);
    ASSERT_EQ(zu_lowmem_getnbheap(), 2);
    EXPECT_EQ(memtest::heap(1), reinterpret_cast<zu_tlowmemheap*>(region));
    EXPECT_EQ(memtest::heap(1)->flags, 1u);
    EXPECT_EQ(zu_lowmem_gettotal(), 64u * 1024 + sizeof region);

    zu_tlowmemheap* before = zu_lowmem_getprimaryheap();
    EXPECT_EQ(before, nullptr);
    zu_lowmem_setprimaryheap(region);
    void* p = alloc(100);
    EXPECT_TRUE(uintptr_t(p) > uintptr_t(region) && uintptr_t(p) < uintptr_t(region) + sizeof region);
    zu_lowmem_setprimaryheap(before);
    void* q = alloc(100);
    EXPECT_FALSE(uintptr_t(q) > uintptr_t(region) && uintptr_t(q) < uintptr_t(region) + sizeof region);
    dealloc(p);
    EXPECT_EQ(zu_lowmem_getnbheap(), 2);  // a caller's heap is never given back
    dealloc(q);
    expect_heaps_sound();

    // Too small for a header and a block: left alone.
    static uint8_t tiny[64];
    zu_lowmem_addcustomheap(tiny, sizeof tiny);
    EXPECT_EQ(zu_lowmem_getnbheap(), 2);

    int local = 0;
    m = fatal_message([&] { zu_lowmem_setprimaryheap(&local); });
    EXPECT_EQ(m, "Error found in zu_lowmem_setprimaryheap(), unknow heap used");
    EXPECT_EQ(zu_lowmem_getprimaryheap(), nullptr);
}

TEST_F(LowmemTest, ShrinkingInPlace)
{
    zu_lowmem_init(64 * 1024);
    // Allocated block above: a tail smaller than a smallest block stays.
    auto* p = static_cast<uint8_t*>(alloc(400));
    void* guard = alloc(1);
    for (int i = 0; i < 400; ++i) p[i] = uint8_t(i);
    const uint32_t old = header(p)->size;
    EXPECT_EQ(resize(p, 400 - (kMinBlockSize - kGranule)), p);
    EXPECT_EQ(header(p)->size, old);
    // A tail of a smallest block or more becomes a free block of exactly that.
    int nfree = zu_lowmem_getnbfreeblock();
    EXPECT_EQ(resize(p, 400 - kMinBlockSize), p);
    EXPECT_EQ(header(p)->size, old - kMinBlockSize);
    EXPECT_EQ(header(p)->memnext->size, kMinBlockSize);
    EXPECT_EQ(header(p)->memnext->used, 0u);
    EXPECT_EQ(zu_lowmem_getnbfreeblock(), nfree + 1);
    expect_heaps_sound();
    dealloc(guard);

    // Free block above: its header moves down; the bytes it gained (the old
    // tail and the old header's place) hold the fill byte.
    void* q = alloc(1000);
    std::memset(q, 0x11, 1000);
    uint32_t freeabove = header(q)->memnext->size;
    EXPECT_EQ(resize(q, 200), q);
    EXPECT_EQ(header(q)->size, block_of(200));
    EXPECT_EQ(header(q)->memnext->size, freeabove + block_of(1000) - block_of(200));
    auto* gained = reinterpret_cast<uint8_t*>(header(q)->memnext + 1);
    for (uint32_t i = 0; i < block_of(1000) - block_of(200); ++i) ASSERT_EQ(gained[i], kFillByte) << i;
    expect_heaps_sound();
    for (int i = 0; i < 400 - int(kMinBlockSize); ++i) ASSERT_EQ(p[i], uint8_t(i));
}

TEST_F(LowmemTest, GrowingInPlaceOrByMoving)
{
    zu_lowmem_init(64 * 1024);
    auto* p = static_cast<uint8_t*>(alloc(400));
    for (int i = 0; i < 400; ++i) p[i] = uint8_t(i * 7);
    void* q = alloc(400);
    void* guard = alloc(1);
    dealloc(q);
    // Room enough: the free neighbour's header moves up.
    const uint32_t freesize = block_of(400);
    EXPECT_EQ(resize(p, 500), p);
    EXPECT_EQ(header(p)->size, block_of(500));
    EXPECT_EQ(header(p)->memnext->size, freesize - (block_of(500) - block_of(400)));
    expect_heaps_sound();
    // What would be left is smaller than a smallest block: absorbed whole.
    uint32_t rest = header(p)->memnext->size;
    uint32_t grow = rest - (kMinBlockSize - kGranule);
    EXPECT_EQ(resize(p, 500 + grow), p);
    EXPECT_EQ(header(p)->size, block_of(500) + rest);
    EXPECT_EQ(header(p)->memnext, header(guard));
    expect_heaps_sound();
    for (int i = 0; i < 400; ++i) ASSERT_EQ(p[i], uint8_t(i * 7));

    // A free neighbour of exactly the growth is not enough: the data moves.
    void* r = alloc(100);
    void* s = alloc(100);
    void* guard2 = alloc(1);
    dealloc(s);
    std::memset(r, 0x5A, 100);
    void* r2 = resize(r, zu_lowmem_getsize(r) + block_of(100));
    EXPECT_NE(r2, r);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(static_cast<uint8_t*>(r2)[i], 0x5A);
    expect_heaps_sound();

    // With in-place resizing switched off every resize moves.
    zu_mem_enablereallocresize(0);
    void* t = resize(r2, 50);
    EXPECT_NE(t, r2);
    void* u = resize(t, 60);
    EXPECT_NE(u, t);
    EXPECT_EQ(static_cast<uint8_t*>(u)[49], 0x5A);
    zu_mem_enablereallocresize(1);
    // Size 0 frees, a null address allocates.
    EXPECT_EQ(resize(u, 0), nullptr);
    void* v = resize(nullptr, 64);
    EXPECT_NE(v, nullptr);
    for (void* x : {v, guard, guard2, static_cast<void*>(p)}) dealloc(x);
    expect_heaps_sound();
    EXPECT_EQ(zu_lowmem_getnbusedblock(), 0);
}

TEST_F(LowmemTest, AlignedBlocks)
{
    zu_lowmem_init(64 * 1024);
    EXPECT_EQ(zu_lowmem_allocaligndebug(100, 0, kFile, __LINE__), nullptr);
    for (int32_t align : {1, 16, 48, 256, 1000}) {
        auto* p = static_cast<uint8_t*>(zu_lowmem_allocaligndebug(100, align, kFile, __LINE__));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(uintptr_t(p) % uint32_t(align), 0u) << align;
        void* start = zu_lowmem_getblock(0);
        EXPECT_GT(uintptr_t(p), uintptr_t(start));
        EXPECT_LE(uintptr_t(p), uintptr_t(start) + uint32_t(align));
        EXPECT_EQ(zu_lowmem_getsizealign(p), zu_lowmem_getsize(start));
        std::memset(p, 0xFF, 100);  // data that looks like pad must not confuse the walk back
        zu_lowmem_deallocaligndebug(p, kFile, __LINE__);
        EXPECT_EQ(zu_lowmem_getnbusedblock(), 0);
    }
    zu_lowmem_deallocaligndebug(nullptr, kFile, __LINE__);
    int local = 0;
    EXPECT_EQ(fatal_message([&] { zu_lowmem_deallocaligndebug(&local, kFile, 1); }),
              "Could not deallocate unknow block!");
}

TEST_F(LowmemTest, DebugModesFindADamagedHeader)
{
    // Mode 1 checks the headers an operation touches, mode 2 every header on
    // every call; both name the caller's file and line and the header.
    for (int32_t mode : {1, 2}) {
        zu_lowmem_reset();
        zu_lowmem_init(64 * 1024);
        zu_sys_setdebugmode(mode);
        auto* p = static_cast<uint8_t*>(alloc(64));
        for (int i = 0; i < 64; ++i) EXPECT_EQ(p[i], kFillByte);  // new data is filled in debug modes
        void* other = alloc(64);
        header(p)->line ^= 1;
        auto lines = memtest::expect_fatal([&] {
            if (mode == 1) zu_lowmem_deallocdebug(p, kFile, 77);
            else zu_lowmem_allocdebug(16, kFile, 77);
        });
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[0], "Kestrune Zu memory manager error:");
        EXPECT_EQ(lines[1], "Crc check failled, file:test_lowmem, line:77");
        EXPECT_TRUE(memtest::starts_with(lines[2], "Crash address:" + hex(header(p)) + " Block id:")) << lines[2];
        header(p)->line ^= 1;
        dealloc(other);
        // Freed data is filled too.
        auto* o = static_cast<uint8_t*>(other);
        EXPECT_EQ(o[0], kFillByte);
        zu_sys_setdebugmode(0);
    }
}

TEST_F(LowmemTest, StatisticsFindADamagedHeaderInDebugModes)
{
    zu_lowmem_init(64 * 1024);
    void* p = alloc(64);
    header(p)->size ^= 0x10;
    EXPECT_NO_FATAL_FAILURE(zu_lowmem_getnbusedblock());  // mode 0 trusts the headers
    zu_sys_setdebugmode(1);
    std::string m = fatal_message([] { zu_lowmem_getused(); });
    EXPECT_TRUE(memtest::starts_with(m, "Crc check failled, file:zu_lowmem, line:")) << m;
    header(p)->size ^= 0x10;
}

// Double, foreign and interior frees stop in every debug mode instead of
// corrupting the heap.
// Links and sizes change by patching the header checksum: after every step
// of a random mix of allocations, frees and resizes in every mode, each
// header's checksum still equals the one computed over its bytes.
TEST_F(LowmemTest, HeaderChecksumsStayExactThroughARandomMix)
{
    for (int32_t mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        zu_lowmem_reset();
        zu_lowmem_init(96 * 1024);
        zu_sys_setdebugmode(mode);
        std::vector<void*> live;
        uint32_t state = 12345u + uint32_t(mode);
        auto next = [&state] {
            state = state * 1664525u + 1013904223u;
            return state >> 8;
        };
        for (int step = 0; step < 1500; ++step) {
            const uint32_t r = next() % 10;
            if (live.empty() || r < 4) {
                live.push_back(alloc(1 + next() % (next() % 4 == 0 ? 20000 : 600)));
            } else if (r < 8) {
                size_t k = next() % live.size();
                dealloc(live[k]);
                live[k] = live.back();
                live.pop_back();
            } else {
                size_t k = next() % live.size();
                live[k] = resize(live[k], 1 + next() % 3000);
            }
            expect_heaps_sound();
            if (HasFatalFailure()) return;
        }
        for (void* p : live) dealloc(p);
        expect_heaps_sound();
        zu_sys_setdebugmode(0);
    }
}

TEST_F(LowmemTest, BadFreesAreFatalInEveryMode)
{
    for (int32_t mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        zu_lowmem_reset();
        zu_lowmem_init(64 * 1024);
        zu_sys_setdebugmode(mode);
        void* keep = alloc(100);
        void* p = alloc(100);
        void* guard = alloc(100);
        dealloc(p);
        EXPECT_EQ(fatal_message([&] { dealloc(p); }), "Could not deallocate unknow block: " + hex(header(p)));
        EXPECT_EQ(fatal_message([&] { resize(p, 300); }), "Could not reallocate unknow block: " + hex(p));
        int local = 0;
        EXPECT_EQ(fatal_message([&] { dealloc(&local); }), "Could not deallocate unknow block: " + hex(&local));
        EXPECT_EQ(fatal_message([&] { resize(&local, 8); }), "Could not reallocate unknow block: " + hex(&local));
        void* inside = static_cast<uint8_t*>(keep) + 8;
        EXPECT_TRUE(memtest::starts_with(fatal_message([&] { dealloc(inside); }), "Could not deallocate unknow block: "));
        void* inside16 = static_cast<uint8_t*>(keep) + 32;
        // On the granule grid the bytes below are no header: in mode 1 the
        // header check speaks first.
        std::string m = fatal_message([&] { dealloc(inside16); });
        EXPECT_TRUE(memtest::starts_with(m, mode == 1 ? "Crc check failled, file:test_lowmem" : "Could not deallocate unknow block: ")) << m;
        // Nothing was damaged by the refused calls.
        zu_sys_setdebugmode(0);
        expect_heaps_sound();
        dealloc(keep);
        dealloc(guard);
        expect_heaps_sound();
    }
}

TEST_F(LowmemTest, HugeRequestsAreRefusedInsteadOfWrapping)
{
    zu_lowmem_init(64 * 1024);
    EXPECT_EQ(fatal_message([] { zu_lowmem_allocdebug(0xFFFFFFF0u, kFile, 5); }),
              "Not enough memory, file:test_lowmem, line:5, needed:4294967280");
    void* p = alloc(16);
    EXPECT_EQ(fatal_message([&] { zu_lowmem_reallocdebug(p, 0xFFFFFFC0u, kFile, 6); }),
              "Not enough memory, file:test_lowmem, line:6, needed:4294967232");
    EXPECT_TRUE(memtest::starts_with(fatal_message([] { zu_lowmem_allocaligndebug(0xFFFFFFF0u, 64, kFile, 7); }),
                                     "Not enough memory, file:test_lowmem, line:7"));
    expect_heaps_sound();
}

namespace {
std::string g_cbmessage;
zu_tlowmemblock* g_cbblock = nullptr;
int g_watchcalls = 0;
zu_tlowmemblock* g_watched = nullptr;
}  // namespace

TEST_F(LowmemTest, ErrorAndWatchCallbacks)
{
    zu_lowmem_init(64 * 1024);
    zu_lowmem_setcrccallback([](const char* m, zu_tlowmemblock* b) {
        g_cbmessage = m;
        g_cbblock = b;
    });
    zu_sys_setdebugmode(1);
    void* p = alloc(32);
    header(p)->id ^= 4;
    auto lines = memtest::expect_fatal([&] { dealloc(p); });
    EXPECT_EQ(g_cbmessage.rfind("Crc check failled", 0), 0u);
    EXPECT_EQ(g_cbblock, header(p));
    EXPECT_TRUE(lines.empty());  // the callback replaces the report
    header(p)->id ^= 4;
    zu_lowmem_setcrccallback(nullptr);

    // Watch: the same allocation sequence gives the same ids.
    zu_lowmem_reset();
    zu_sys_setdebugmode(0);
    zu_lowmem_init(64 * 1024);
    alloc(10);
    uint32_t id = header(alloc(20))->id;
    zu_lowmem_reset();
    zu_lowmem_init(64 * 1024);
    zu_lowmem_setidcallback(
        [](zu_tlowmemblock* b) {
            ++g_watchcalls;
            g_watched = b;
        },
        id);
    alloc(10);
    EXPECT_EQ(g_watchcalls, 0);
    void* q = alloc(20);
    EXPECT_EQ(g_watchcalls, 1);
    EXPECT_EQ(g_watched, header(q));
    resize(q, 500);  // grows in place: watched again
    EXPECT_EQ(g_watchcalls, 2);

    host::debugClear();
    zu_lowmem_idcallback(header(q));
    auto l = host::debugLines();
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0], "Kestrune Zu memory manager id callback:");
    EXPECT_EQ(l[1], "Id address:" + hex(header(q)) + " Block id:" + std::to_string(id));
}

TEST_F(LowmemTest, FatalReportLines)
{
    zu_lowmem_init(64 * 1024);
    auto lines = memtest::expect_fatal([] { zu_lowmem_error("Boom", nullptr); });
    std::vector<std::string> want = {"Kestrune Zu memory manager error:",
                                     "Boom",
                                     "Crash address:0x0000000000000000",  // once: console and message box
                                     "Memory status:",
                                     "Heap:    1",
                                     "Total: 65536",
                                     "Max used: " + std::to_string(kNewHeapMark),
                                     "Click to quit program..."};  // headless the halt follows
    EXPECT_EQ(lines, want);
}
