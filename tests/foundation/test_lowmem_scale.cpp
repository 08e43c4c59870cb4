// Heap manager at scale: many heaps added and given back, the heap directory
// against the plain road that tries the heaps one by one, the spare region of
// an emptied heap, and a live set of 64 MiB through the general allocator.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "host/host_config.h"
#include "test_memcheck.h"
#include "zu_driverbackend.h"
#include "zu_lowmem.h"
#include "zu_mem.h"
#include "zu_sys.h"
#include "zu_testfixture.h"
#include "zu_xarray.h"

using namespace zu_memlayout;
using memtest::expect_heaps_sound;
using memtest::header;
using memtest::place;

// Helpers under names of their own: the file shares a unity unit with others.
namespace {

constexpr const char* kScaleFile = "test_lowscale";

class LowmemScaleTest : public ZuTest {};

struct ScaleLive {
    uint32_t size;
    uint8_t seed;
};

void scale_fill(void* p, uint32_t n, uint8_t seed)
{
    auto* b = static_cast<uint8_t*>(p);
    for (uint32_t i = 0; i < n; ++i) b[i] = uint8_t(seed + i * 7u);
}

bool scale_same(const void* p, uint32_t n, uint8_t seed)
{
    auto* b = static_cast<const uint8_t*>(p);
    for (uint32_t i = 0; i < n; ++i)
        if (b[i] != uint8_t(seed + i * 7u)) return false;
    return true;
}

// No two live blocks share a byte.
bool scale_disjoint(std::vector<std::pair<void*, ScaleLive>> live)
{
    std::sort(live.begin(), live.end(), [](auto& x, auto& y) { return x.first < y.first; });
    const uint8_t* end = nullptr;
    for (auto& [p, l] : live) {
        const auto* b = static_cast<const uint8_t*>(p);
        if (end && b < end) return false;
        end = b + l.size;
    }
    return true;
}

// What a watch callback saw of its block's data, logged.
std::vector<uint8_t>* s_scalewatchlog = nullptr;
int s_scalewatchseen = 0;
void scale_watch(zu_tlowmemblock* b)
{
    ++s_scalewatchseen; 
    const auto* data = reinterpret_cast<const uint8_t*>(b) + kBlockHeaderSize;
    s_scalewatchlog->insert(s_scalewatchlog->end(), data, data + (b->size - kBlockHeaderSize));
}

}  // namespace

// Random traces whose live set rises well past the first heap and falls back
// again, through allocations, frees and resizes, with two of the caller's
// regions in the table and the primary heap switched now and then: run once
// through the directory and once by the plain road, every block lands at the
// same place (heap number and offset) with the same size and id, the
// contents of live blocks stay, no two overlap, and at the end the heaps and
// their statistics are back where they started.
TEST_F(LowmemScaleTest, TheDirectoryPicksWhatThePlainRoadPicks)
{
    struct Case {
        int32_t mode;
        uint32_t seed;
    };
    const Case cases[] = {{0, 301}, {0, 302}, {1, 303}, {2, 304}};
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " seed " + std::to_string(c.seed));
        std::vector<std::vector<uint64_t>> runs;
        for (int32_t plain : {0, 1}) {
            zu_lowmem_reset();
            zu_lowmem_init(64 * 1024);
            zu_lowmem_setplainheaps_for_test(plain);
            std::vector<std::vector<uint8_t>> regions;
            // The heaps go before the regions, also when a check stops the case.
            struct ResetFirst {
                ~ResetFirst() { zu_lowmem_reset(); }
            } resetfirst;
            for (uint32_t k = 0; k < 2; ++k) {
                regions.emplace_back(40 * 1024 + k * 7000);
                zu_lowmem_addcustomheap(regions.back().data(), int32_t(regions.back().size()));
            }
            const uint32_t startfree = zu_lowmem_getfree();
            const uint32_t starttotal = zu_lowmem_gettotal();
            zu_sys_setdebugmode(c.mode);
            std::mt19937 rng(c.seed);
            auto pick_size = [&]() -> uint32_t {
                const uint32_t r = rng() % 100;
                if (r < 40) return 1 + rng() % 600;
                if (r < 97) return 600 + rng() % 12000;
                return 70000 + rng() % 100000;  // more than a standard heap
            };
            std::vector<std::pair<void*, ScaleLive>> live;  // in the order the trace made them
            std::vector<uint64_t> seen;
            const int steps = c.mode == 2 ? 1500 : 6000;
            // The live set climbs to about 2 MiB, falls to nothing, and climbs again.
            for (int step = 0; step < steps; ++step) {
                const bool rising = (step / (steps / 4)) % 2 == 0;
                const uint32_t op = rng() % 100;
                if (live.empty() || op < (rising ? 60u : 25u)) {
                    const uint32_t size = pick_size();
                    void* p = zu_lowmem_allocdebug(size, kScaleFile, step);
                    ASSERT_NE(p, nullptr);
                    const uint8_t seed = uint8_t(rng());
                    scale_fill(p, size, seed);
                    live.push_back({p, {size, seed}});
                    seen.push_back(place(p));
                    seen.push_back(uint64_t(header(p)->size) << 32 | header(p)->id);
                } else {
                    const size_t k = rng() % live.size();
                    void* p = live[k].first;
                    const ScaleLive l = live[k].second;
                    ASSERT_TRUE(scale_same(p, l.size, l.seed)) << "step " << step;
                    live[k] = live.back();
                    live.pop_back();
                    if (op < 85) {
                        zu_lowmem_deallocdebug(p, kScaleFile, step);
                    } else {
                        const uint32_t size = pick_size();
                        void* q = zu_lowmem_reallocdebug(p, size, kScaleFile, step);
                        ASSERT_TRUE(scale_same(q, std::min(size, l.size), l.seed)) << "step " << step;
                        const uint8_t seed = uint8_t(rng());
                        scale_fill(q, size, seed);
                        live.push_back({q, {size, seed}});
                        seen.push_back(place(q));
                    }
                }
                if (step % 97 == 0) {
                    // The primary heap: none, the second region, or the first heap.
                    const int32_t which = int32_t(rng() % 3);
                    zu_lowmem_setprimaryheap(which == 0 ? nullptr : memtest::heap(which == 1 ? 2 : 0));
                }
                if (step % 50 == 0) {
                    ASSERT_TRUE(scale_disjoint(live)) << "step " << step;
                    ASSERT_NO_FATAL_FAILURE(expect_heaps_sound()) << "step " << step;
                    seen.push_back(uint64_t(zu_lowmem_getnbheap()) << 32 | zu_lowmem_gettotal());
                }
            }
            EXPECT_GT(zu_lowmem_gettotalmax(), 4 * starttotal);  // heaps came and went
            for (auto& [p, l] : live) {
                ASSERT_TRUE(scale_same(p, l.size, l.seed));
                zu_lowmem_deallocdebug(p, kScaleFile, 0);
            }
            ASSERT_NO_FATAL_FAILURE(expect_heaps_sound());
            EXPECT_EQ(zu_lowmem_getnbheap(), 3);
            EXPECT_EQ(zu_lowmem_gettotal(), starttotal);
            EXPECT_EQ(zu_lowmem_getfree(), startfree);
            EXPECT_EQ(zu_lowmem_getnbusedblock(), 0);
            zu_sys_setdebugmode(0);
            runs.push_back(seen);
        }
        ASSERT_EQ(runs[0].size(), runs[1].size());
        const auto diff = std::mismatch(runs[0].begin(), runs[0].end(), runs[1].begin());
        EXPECT_TRUE(diff.first == runs[0].end()) << "first difference at entry " << (diff.first - runs[0].begin())
                                                 << ": " << *diff.first << " and " << *diff.second;
    }
}

// An emptied heap of the standard size leaves the table and the statistics
// as before, but its region serves the next heap of that size: the same
// address, reading as filled wherever a block is handed out although its
// last blocks were written over. A heap of another size that the driver
// refuses gets the spare's memory back first; reset gives it back.
TEST_F(LowmemScaleTest, AnEmptiedHeapIsKeptForTheNextOne)
{
    const uint32_t init = 64 * 1024;
    const uint32_t before = zu_driver_memgetallocatable(kGranule);
    zu_lowmem_init(init);
    zu_sys_setdebugmode(0);
    void* whole = zu_lowmem_allocdebug(zu_lowmem_getlargest(), kScaleFile, 1);  // the first heap is full
    void* a = zu_lowmem_allocdebug(30000, kScaleFile, 2);
    ASSERT_EQ(zu_lowmem_getnbheap(), 2);
    zu_tlowmemheap* first = memtest::heap(1);
    std::memset(a, 0x11, 30000);
    zu_lowmem_deallocdebug(a, kScaleFile, 3);
    EXPECT_EQ(zu_lowmem_getnbheap(), 1);
    EXPECT_EQ(zu_lowmem_gettotal(), init);
    EXPECT_EQ(zu_lowmem_findheap(a), nullptr);

    void* b = zu_lowmem_allocdebug(40000, kScaleFile, 4);
    ASSERT_EQ(zu_lowmem_getnbheap(), 2);
    EXPECT_EQ(memtest::heap(1), first);
    EXPECT_EQ(b, a);
    const auto* bytes = static_cast<const uint8_t*>(b);
    EXPECT_TRUE(std::all_of(bytes, bytes + 40000, [](uint8_t x) { return x == kFillByte; }));
    expect_heaps_sound();
    zu_lowmem_deallocdebug(b, kScaleFile, 5);

    // A heap of another size, the driver holding no more than the spare's room.
    const uint32_t big = 200000, need = (big + kBlockHeaderSize + kGranule - 1) / kGranule * kGranule;
    zu_lowmem_setdriverlimit_for_test(need + kGrowFallbackSlack + kHeapHeaderSize);
    void* c = zu_lowmem_allocdebug(big, kScaleFile, 6);
    ASSERT_EQ(zu_lowmem_getnbheap(), 2);
    uint32_t size = 0;
    void* region = nullptr;
    zu_lowmem_getheap(1, &region, &size);
    EXPECT_EQ(size, need + kGrowFallbackSlack + kHeapHeaderSize);
    zu_lowmem_deallocdebug(c, kScaleFile, 7);
    zu_lowmem_setdriverlimit_for_test(0);

    // A spare again, then reset: the driver has every byte back.
    zu_lowmem_deallocdebug(zu_lowmem_allocdebug(30000, kScaleFile, 8), kScaleFile, 9);
    EXPECT_EQ(zu_lowmem_getnbheap(), 1);
    zu_lowmem_deallocdebug(whole, kScaleFile, 10);
    zu_lowmem_reset();
    EXPECT_EQ(zu_driver_memgetallocatable(kGranule), before);
}

// Blocks handed out from a reused spare read, byte for byte, what they read
// from a heap filled whole when it is made (heaps without an index are): in
// each debug mode, the spare is first written over by blocks that come and
// go (in the same mode, or in mode 0, which leaves what they held), then a trace of allocations, frees and resizes runs in it, and every
// block it hands out or resizes is logged (its offset in the heap, its size
// and all its data bytes) before the caller writes into it; a watch callback,
// set now and then on the id the next block would get, logs what it sees.
TEST_F(LowmemScaleTest, ASpareReadsAsAHeapFilledWhole)
{
    // Heaps from the driver's arena, which hands the same addresses out again
    // after a reset.
    host::Config config = host::config();
    config.driverHeapFromArena = true;
    host::setConfig(config);
    const uint32_t init = 64 * 1024;
    // The debug mode the spare was written over in, and the trace's.
    const std::pair<int32_t, int32_t> modes[] = {{0, 0}, {1, 1}, {2, 2}, {0, 1}, {0, 2}};
    for (auto [before, mode] : modes) {
        SCOPED_TRACE("modes " + std::to_string(before) + ", " + std::to_string(mode));
        std::vector<uint8_t> logs[2];
        void* regions[2] = {};  // the trace's first block
        for (int32_t indexed : {0, 1}) {
            zu_lowmem_reset();
            zu_lowmem_init(init);
            struct ResetFirst {
                ~ResetFirst() { zu_lowmem_reset(); }
            } resetfirst;
            zu_lowmem_setfreeindex_for_test(indexed);
            zu_sys_setdebugmode(before);
            void* whole = zu_lowmem_allocdebug(zu_lowmem_getlargest(), kScaleFile, 1);  // the first heap is full
            std::mt19937 rng(400u + uint32_t(mode));
            std::vector<std::pair<void*, uint32_t>> live;
            // Blocks that come and go, written over, until the added heap empties.
            for (int k = 0; k < 60; ++k) {
                if (live.size() < 12 && (live.empty() || rng() % 3)) {
                    const uint32_t size = 1 + rng() % 4000;
                    void* p = zu_lowmem_allocdebug(size, kScaleFile, 2);
                    std::memset(p, 0x5A, size);
                    live.push_back({p, size});
                } else {
                    const size_t i = rng() % live.size();
                    zu_lowmem_deallocdebug(live[i].first, kScaleFile, 3);
                    live.erase(live.begin() + std::ptrdiff_t(i));
                }
            }
            for (auto& [p, n] : live) zu_lowmem_deallocdebug(p, kScaleFile, 4);
            live.clear();
            ASSERT_EQ(zu_lowmem_getnbheap(), 1);
            zu_sys_setdebugmode(mode);

            std::vector<uint8_t>& log = logs[indexed];
            // Offsets from the first block: asking for the heap's address would
            // have it written whole at once.
            void*& first = regions[indexed];
            auto logblock = [&log, &first](void* p) {
                const auto off = uint32_t(uintptr_t(p) - uintptr_t(first));
                const uint32_t n = zu_lowmem_getsize(p);
                for (uint32_t v : {off, n})
                    for (int b = 0; b < 4; ++b) log.push_back(uint8_t(v >> (8 * b)));
                log.insert(log.end(), static_cast<uint8_t*>(p), static_cast<uint8_t*>(p) + n);
            };
            uint32_t lastid = 0, allocs = 0;
            s_scalewatchlog = &log;
            s_scalewatchseen = 0;
            for (int k = 0; k < 400; ++k) {
                const uint32_t op = rng() % 10;
                if (live.empty() || (op < 5 && live.size() < 16)) {
                    const uint32_t size = 1 + rng() % 3500;
                    // A split's remainder takes an id before the block.
                    if (lastid && ++allocs % 2 == 0) zu_lowmem_setidcallback(scale_watch, lastid + 2);
                    void* p = zu_lowmem_allocdebug(size, kScaleFile, 5);
                    zu_lowmem_setidcallback(nullptr, 0);
                    lastid = memtest::header(p)->id;
                    ASSERT_EQ(zu_lowmem_getnbheap(), 2);
                    if (!regions[indexed]) regions[indexed] = p;
                    logblock(p);
                    std::memset(p, 0x30 + k % 64, size);
                    live.push_back({p, size});
                } else if (op < 8) {
                    const size_t i = rng() % live.size();
                    zu_lowmem_deallocdebug(live[i].first, kScaleFile, 6);
                    live.erase(live.begin() + std::ptrdiff_t(i));
                } else {
                    const size_t i = rng() % live.size();
                    const uint32_t size = 1 + rng() % 3500;
                    void* p = zu_lowmem_reallocdebug(live[i].first, size, kScaleFile, 7);
                    ASSERT_EQ(zu_lowmem_getnbheap(), 2);
                    logblock(p);
                    std::memset(p, 0x70 + k % 64, size);
                    live[i] = {p, size};
                }
            }
            s_scalewatchlog = nullptr;
            EXPECT_GT(s_scalewatchseen, 20);
            EXPECT_EQ(zu_lowmem_checkfreeindex_for_test(), 1);
            expect_heaps_sound();
            for (auto& [p, n] : live) zu_lowmem_deallocdebug(p, kScaleFile, 8);
            zu_lowmem_deallocdebug(whole, kScaleFile, 9);
        }
        // Headers left in free memory hold addresses: both runs had the same region.
        ASSERT_EQ(regions[0], regions[1]);
        EXPECT_TRUE(logs[0] == logs[1]);
        EXPECT_GT(logs[1].size(), 100000u);
    }
    zu_sys_setdebugmode(0);
}

// The fill byte a heap owes, written mostly by streaming stores, reads as
// written by ordinary ones: blocks of sizes around the runs that stream
// (short runs, runs of whole lines and not, blocks far past the fill's
// look-ahead, a heap of a request's own size), on an added heap and on the
// same region reused after it was written over and emptied, block by block
// as they are handed out and then every heap whole.
TEST_F(LowmemScaleTest, StreamedFillReadsAsThePlainFill)
{
    host::Config config = host::config();
    config.driverHeapFromArena = true;
    host::setConfig(config);
    const uint32_t init = 512 * 1024;
    const uint32_t sizes[] = {1,    700,  1000,  1024,  1100,   3000,   4000,  4096,
                              5000, 9000, 20000, 65536, 100000, 300000, 700000};
    std::vector<uint8_t> logs[2];
    for (int32_t plain : {0, 1}) {
        zu_lowmem_reset();
        zu_lowmem_init(init);
        struct ResetFirst {
            ~ResetFirst() { zu_lowmem_reset(); }
        } resetfirst;
        zu_lowmem_setfillroad_for_test(plain ? 1 : 2);
        zu_sys_setdebugmode(0);
        void* whole = zu_lowmem_allocdebug(zu_lowmem_getlargest(), kScaleFile, 1);  // the first heap is full
        std::vector<uint8_t>& log = logs[plain];
        for (int round = 0; round < 2; ++round) {
            std::vector<void*> live;
            for (uint32_t size : sizes) {
                void* p = zu_lowmem_allocdebug(size, kScaleFile, 2);
                const auto* b = static_cast<const uint8_t*>(p);
                EXPECT_TRUE(std::all_of(b, b + size, [](uint8_t x) { return x == kFillByte; })) << size;
                log.insert(log.end(), b, b + size);
                std::memset(p, 0x5A, size);
                live.push_back(p);
            }
            // Every byte of every heap, which has the heaps' owed bytes written whole.
            for (int32_t h = 1; h < zu_lowmem_getnbheap(); ++h) {
                void* region = nullptr;
                uint32_t size = 0;
                zu_lowmem_getheap(h, &region, &size);
                int32_t offset = 0, n = int32_t(size);
                zu_lowmem_getvalidaddress(region, &offset, &n);
                ASSERT_EQ(n, int32_t(size));
                // Headers hold addresses: the heap's own are counted from it.
                const auto* b = static_cast<const uint8_t*>(region);
                for (int32_t i = 0; i < n; ++i) log.push_back(b[i]);
            }
            expect_heaps_sound();
            for (void* p : live) zu_lowmem_deallocdebug(p, kScaleFile, 3);
            EXPECT_EQ(zu_lowmem_getnbheap(), 1);
        }
        zu_lowmem_deallocdebug(whole, kScaleFile, 4);
    }
    EXPECT_GT(logs[0].size(), 2000000u);
    EXPECT_TRUE(logs[0] == logs[1]);
}

// A live set of 64 MiB of blocks of 8 bytes to 64 KiB through the general
// allocator, the first heap of the size the game asks for and heaps added as
// needed, with room for them in the driver: it all comes and goes back to the
// start (one heap; at reset, every byte back to the driver), twice.
TEST_F(LowmemScaleTest, ALiveSetOf64MiBComesAndGoesBackToTheStart)
{
    host::Config config = host::config();
    config.arena1Size = 160u << 20;
    host::setConfig(config);
    const uint32_t before = zu_driver_memgetallocatable(kGranule);
    zu_lowmem_init(1 << 20);
    zu_sys_setdebugmode(0);
    std::mt19937 rng(77);
    std::uniform_real_distribution<double> logsize(std::log(8.0), std::log(65536.0));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        std::vector<std::pair<void*, uint32_t>> live;
        uint64_t bytes = 0;
        while (bytes < (64u << 20)) {
            const auto n = uint32_t(std::exp(logsize(rng)));
            void* p = zu_mem_allocdebug(n, kScaleFile, 1);
            ASSERT_NE(p, nullptr);
            static_cast<uint8_t*>(p)[0] = uint8_t(n);
            static_cast<uint8_t*>(p)[n - 1] = uint8_t(n >> 8);
            live.emplace_back(p, n);
            bytes += n;
        }
        EXPECT_GT(zu_lowmem_getnbheap(), 60);
        EXPECT_EQ(zu_lowmem_checkfreeindex_for_test(), 1);
        std::shuffle(live.begin(), live.end(), rng);
        for (auto& [p, n] : live) {
            ASSERT_EQ(static_cast<uint8_t*>(p)[0], uint8_t(n));
            ASSERT_EQ(static_cast<uint8_t*>(p)[n - 1], uint8_t(n >> 8));
            zu_mem_deallocdebug(p, kScaleFile, 2);
        }
        // The size classes keep their lists; the heaps go back.
        EXPECT_EQ(zu_lowmem_checkfreeindex_for_test(), 1);
        for (int32_t k = 0; k < 4; ++k) {
            zu_txarray* list = zu_mem_classlist_for_test(k);
            if (list) zu_xarray_purgedebug(list, kScaleFile, 3);
        }
        EXPECT_EQ(zu_lowmem_getnbheap(), 1);
        EXPECT_EQ(zu_lowmem_gettotal(), 1u << 20);
    }
    zu_lowmem_reset();
    EXPECT_EQ(zu_driver_memgetallocatable(kGranule), before);
}

