// Heap manager's quick roads against the plain ones: the header checksum in
// both of its forms and its patches against the checksum over the bytes, and
// long random runs of allocations, frees and resizes against a plain model of
// the live blocks, with double and foreign frees tried along the way, in every
// debug mode and with either checksum form.
#include <algorithm>
#include <cstring>
#include <map>
#include <random>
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
using memtest::place;
using memtest::header;
using memtest::reference_crc;
using memtest::starts_with;

namespace {

constexpr const char* kFile = "test_lowpaths";

std::string hex(const void* p)
{
    char b[32];
    std::snprintf(b, sizeof b, "0x%016llx", static_cast<unsigned long long>(uintptr_t(p)));
    return b;
}

constexpr uint32_t block_of(uint32_t size) { return (size + kBlockHeaderSize + kGranule - 1) / kGranule * kGranule; }

class LowmemPathsTest : public ZuTest {};

// Headers of every kind of content: random bytes, mostly zero bytes, and
// headers shaped like real ones (links near one another, small sizes).
void random_header(std::mt19937_64& rng, int kind, zu_tlowmemblock* h)
{
    auto* p = reinterpret_cast<uint8_t*>(h);
    for (uint32_t i = 0; i < kBlockHeaderSize; ++i) p[i] = uint8_t(rng());
    if (kind == 1) {
        for (uint32_t i = 0; i < kBlockHeaderSize; ++i)
            if (rng() % 8) p[i] = 0;
    } else if (kind == 2) {
        const uint64_t base = 0x7F0000000000ull + (rng() & 0xFFFFFFF0ull);
        uint64_t links[4];
        for (auto& l : links) l = rng() % 3 ? base + (rng() % 65536) * kGranule : 0;
        std::memcpy(p, links, sizeof links);
        h->size = uint32_t(rng() % 100000) * kGranule;
        h->used = uint32_t(rng() % 2);
        h->line = int32_t(rng() % 5000);
        std::memset(h->pad, 0, sizeof h->pad);
    }
}

// Restores the default checksum form when a case ends.
struct FormGuard {
    ~FormGuard() { zu_lowmem_setheadercrc_for_test(1); }
};

}  // namespace

TEST_F(LowmemPathsTest, BothChecksumFormsGiveTheChecksumOverTheBytes)
{
    FormGuard guard;
    struct Case {
        uint64_t seed;
        int kind;
    };
    const Case cases[] = {{1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 2}, {6, 2}};
    alignas(16) zu_tlowmemblock h{};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        std::mt19937_64 rng(c.seed);
        for (int i = 0; i < 2000; ++i) {
            random_header(rng, c.kind, &h);
            const uint32_t want = reference_crc(&h);
            for (int32_t form : {0, 1}) {
                // Form 1 falls back to the tables on a processor without the
                // carry-less multiply: the answer says which one ran.
                zu_lowmem_setheadercrc_for_test(form);
                ASSERT_EQ(zu_lowmem_headercrc_for_test(&h), want) << "form " << form << " header " << i;
            }
        }
    }
    // The zero header, and each single bit of the checked bytes.
    std::memset(&h, 0, sizeof h);
    for (uint32_t bit = 0; bit <= 8 * kBlockCrcBytes; ++bit) {
        if (bit) reinterpret_cast<uint8_t*>(&h)[(bit - 1) / 8] = uint8_t(1u << ((bit - 1) % 8));
        const uint32_t want = reference_crc(&h);
        for (int32_t form : {0, 1}) {
            zu_lowmem_setheadercrc_for_test(form);
            ASSERT_EQ(zu_lowmem_headercrc_for_test(&h), want) << "bit " << bit;
        }
        if (bit) reinterpret_cast<uint8_t*>(&h)[(bit - 1) / 8] = 0;
    }
}

// A patch keeps an intact header intact and a damaged one damaged by the same
// amount, for links and sizes of every shape (the top 16 bits of a word set
// too, which host addresses never do).
TEST_F(LowmemPathsTest, PatchesMoveTheChecksumAsTheBytesDo)
{
    struct Case {
        uint64_t seed;
        int kind;
        uint64_t valuemask;
    };
    const Case cases[] = {
        {11, 0, ~0ull}, {12, 1, ~0ull}, {13, 2, 0x0000FFFFFFFFFFF0ull}, {14, 2, 0x00000000000FFFF0ull}, {15, 0, 0xFFFF000000000000ull},
    };
    alignas(16) zu_tlowmemblock h{};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        std::mt19937_64 rng(c.seed);
        for (int i = 0; i < 3000; ++i) {
            random_header(rng, c.kind, &h);
            const uint32_t damage = (i % 3 == 0) ? uint32_t(rng() | 1) : 0;
            h.crc = reference_crc(&h) ^ damage;
            const uint32_t offset = 8 * uint32_t(rng() % 5);
            uint64_t value;
            std::memcpy(&value, reinterpret_cast<uint8_t*>(&h) + offset, 8);
            value = rng() % 4 == 0 ? 0 : (value ^ (rng() & c.valuemask));
            zu_lowmem_patchheader_for_test(&h, offset, value);
            uint64_t now;
            std::memcpy(&now, reinterpret_cast<uint8_t*>(&h) + offset, 8);
            ASSERT_EQ(now, value);
            ASSERT_EQ(h.crc ^ damage, reference_crc(&h)) << "header " << i << " offset " << offset;
        }
    }
}

// A long mixed run straight on the heap manager against a plain model: every
// block keeps its contents, alignment and size, the statistics follow the
// model exactly, every header stays exact, and at every few steps a double
// free, a free of a foreign address and a free inside a live block are each
// refused with their message and leave the heaps as they were.
TEST_F(LowmemPathsTest, LongRandomRunAgainstAModelWithBadFreesOnTheWay)
{
    FormGuard guard;
    struct Live {
        uint32_t size;
        uint8_t seed;
    };
    auto fill = [](void* p, uint32_t n, uint8_t seed) {
        auto* b = static_cast<uint8_t*>(p);
        for (uint32_t i = 0; i < n; ++i) b[i] = uint8_t(seed + i * 13u);
    };
    auto same = [](const void* p, uint32_t n, uint8_t seed) {
        auto* b = static_cast<const uint8_t*>(p);
        for (uint32_t i = 0; i < n; ++i)
            if (b[i] != uint8_t(seed + i * 13u)) return false;
        return true;
    };
    struct Case {
        int32_t mode;
        int32_t form;
        uint32_t seed;
    };
    const Case cases[] = {{0, 0, 101}, {0, 1, 102}, {1, 0, 103}, {1, 1, 104}, {2, 0, 105}, {2, 1, 106}};
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " form " + std::to_string(c.form));
        zu_lowmem_reset();
        zu_lowmem_setheadercrc_for_test(c.form);
        zu_lowmem_init(128 * 1024);
        zu_sys_setdebugmode(c.mode);
        std::mt19937 rng(c.seed);
        auto pick_size = [&]() -> uint32_t {
            const uint32_t r = rng() % 100;
            if (r < 50) return 1 + rng() % 512;
            if (r < 92) return 513 + rng() % 8000;
            return 30000 + rng() % 200000;  // beyond the first heap: growth and give-back
        };
        std::map<void*, Live> live;
        const int steps = c.mode == 2 ? 1200 : 3000;
        for (int step = 0; step < steps; ++step) {
            const uint32_t op = rng() % 100;
            void* freed = nullptr;
            if (live.empty() || (op < 45 && live.size() < 120)) {
                const uint32_t size = pick_size();
                void* p = zu_lowmem_allocdebug(size, kFile, step);
                ASSERT_NE(p, nullptr);
                ASSERT_EQ(live.count(p), 0u);
                const uint8_t seed = uint8_t(rng());
                fill(p, size, seed);
                live[p] = {size, seed};
            } else {
                auto it = live.begin();
                std::advance(it, rng() % live.size());
                void* p = it->first;
                const Live l = it->second;
                ASSERT_TRUE(same(p, l.size, l.seed)) << "step " << step;
                live.erase(it);
                if (op < 80) {
                    zu_lowmem_deallocdebug(p, kFile, step);
                    freed = p;
                } else {
                    const uint32_t size = pick_size();
                    void* q = zu_lowmem_reallocdebug(p, size, kFile, step);
                    ASSERT_NE(q, nullptr);
                    ASSERT_TRUE(same(q, std::min(size, l.size), l.seed)) << "step " << step;
                    const uint8_t seed = uint8_t(rng());
                    fill(q, size, seed);
                    live[q] = {size, seed};
                    if (q != p) freed = p;
                }
            }
            // The model's statistics: one header per block counted twice.
            uint64_t used = 0;
            for (auto& [p, l] : live) {
                ASSERT_EQ(uintptr_t(p) % kGranule, 0u);
                ASSERT_GE(header(p)->size, block_of(l.size));
                ASSERT_EQ(zu_lowmem_getsize(p), header(p)->size - kBlockHeaderSize);
                used += header(p)->size + kBlockHeaderSize;
            }
            ASSERT_EQ(zu_lowmem_getnbusedblock(), int32_t(live.size())) << "step " << step;
            ASSERT_EQ(zu_lowmem_getused(), used) << "step " << step;
            if (step % 10 == 0) {
                ASSERT_NO_FATAL_FAILURE(expect_heaps_sound()) << "step " << step;
            }
            if (step % 25 == 0 && freed) {
                // The block just freed, before anything could take its place.
                std::string m = fatal_message([&] { zu_lowmem_deallocdebug(freed, kFile, 1); });
                if (c.mode == 1) {
                    EXPECT_TRUE(starts_with(m, "Could not deallocate unknow block: ") || starts_with(m, "Crc check failled, file:" + std::string(kFile)))
                        << m;
                } else {
                    // A heap given back no longer holds the address: the message names it.
                    const void* shown = zu_lowmem_findheap(freed) ? static_cast<const void*>(header(freed)) : freed;
                    EXPECT_EQ(m, "Could not deallocate unknow block: " + hex(shown));
                }
                m = fatal_message([&] { zu_lowmem_reallocdebug(freed, 64, kFile, 1); });
                EXPECT_TRUE(starts_with(m, "Could not reallocate unknow block: ") || starts_with(m, "Crc check failled, file:" + std::string(kFile)))
                    << m;
            }
            if (step % 25 == 5 && !live.empty()) {
                int local[8] = {};
                EXPECT_EQ(fatal_message([&] { zu_lowmem_deallocdebug(&local[4], kFile, 2); }),
                          "Could not deallocate unknow block: " + hex(&local[4]));
                auto it = live.begin();
                std::advance(it, rng() % live.size());
                if (it->second.size > 2 * kGranule) {
                    // On the granule grid inside a live block: its bytes are no header.
                    void* inside = static_cast<uint8_t*>(it->first) + kGranule;
                    std::string m = fatal_message([&] { zu_lowmem_deallocdebug(inside, kFile, 3); });
                    EXPECT_TRUE(starts_with(m, c.mode == 1 ? "Crc check failled, file:" + std::string(kFile) : "Could not deallocate unknow block: "))
                        << m;
                    ASSERT_TRUE(same(it->first, it->second.size, it->second.seed));
                }
                ASSERT_NO_FATAL_FAILURE(expect_heaps_sound()) << "step " << step;
            }
            if (HasFatalFailure() || HasNonfatalFailure()) return;
        }
        for (auto& [p, l] : live) {
            ASSERT_TRUE(same(p, l.size, l.seed));
            zu_lowmem_deallocdebug(p, kFile, 0);
        }
        EXPECT_EQ(zu_lowmem_getnbusedblock(), 0);
        EXPECT_EQ(zu_lowmem_getnbheap(), 1);
        expect_heaps_sound();
        zu_sys_setdebugmode(0);
    }
}

// The general allocator over both checksum forms: the same run gives the same
// blocks at the same places, with the same sizes and ids, with either form.
TEST_F(LowmemPathsTest, BothFormsGiveTheSameBlocks)
{
    FormGuard guard;
    std::vector<std::vector<uint64_t>> runs;
    for (int32_t form : {0, 1}) {
        zu_lowmem_reset();
        zu_lowmem_setheadercrc_for_test(form);
        zu_lowmem_init(256 * 1024);
        std::mt19937 rng(77);
        std::vector<void*> live;
        std::vector<uint64_t> seen;
        void* base = nullptr;
        uint32_t size = 0;
        zu_lowmem_getheap(0, &base, &size);
        // Places in the first heap as offsets; other heaps lie where the driver put them.
        auto place = [base](const void* p) -> uint64_t {
            return zu_lowmem_findheap(p) == base ? uint64_t(uintptr_t(p) - uintptr_t(base)) : 0xFFFFFFFFu;
        };
        for (int step = 0; step < 3000; ++step) {
            const uint32_t op = rng() % 10;
            if (live.empty() || op < 4) {
                const uint32_t n = rng() % 4 ? 1 + rng() % 600 : 600 + rng() % 20000;
                live.push_back(zu_mem_allocdebug(n, kFile, step));
                std::memset(live.back(), int(step), n);
                seen.push_back(place(live.back()));
            } else {
                const size_t k = rng() % live.size();
                if (op < 8) {
                    zu_mem_deallocdebug(live[k], kFile, step);
                    live[k] = live.back();
                    live.pop_back();
                } else {
                    live[k] = zu_mem_reallocdebug(live[k], 1 + rng() % 9000, kFile, step);
                    seen.push_back(place(live[k]));
                }
            }
        }
        for (int32_t n = 0; zu_lowmem_getblock(n); ++n) {
            void* b = zu_lowmem_getblock(n);
            seen.push_back(place(b) << 32 | zu_lowmem_getblocksize(n));
            seen.push_back(uint64_t(zu_lowmem_getblockid(n)));
        }
        seen.push_back(zu_lowmem_getfree());
        seen.push_back(uint64_t(zu_lowmem_getnbfreeblock()));
        ASSERT_NO_FATAL_FAILURE(expect_heaps_sound());
        for (void* p : live) zu_mem_deallocdebug(p, kFile, 0);
        runs.push_back(seen);
    }
    EXPECT_EQ(runs[0], runs[1]);
}

// An allocation that splits a free block and then finds the newest block's
// header damaged stops, and leaves the split-off remainder sealed as any free
// block (the block it was cutting is lost, as a stop leaves it).
TEST_F(LowmemPathsTest, StopAfterASplitLeavesTheRemainderSealed)
{
    FormGuard guard;
    for (int32_t form : {0, 1}) {
        SCOPED_TRACE(form);
        zu_lowmem_reset();
        zu_lowmem_setheadercrc_for_test(form);
        zu_lowmem_init(64 * 1024);
        zu_sys_setdebugmode(1);
        void* a = zu_lowmem_allocdebug(100, kFile, 1);
        void* newest = zu_lowmem_allocdebug(100, kFile, 2);
        header(newest)->line ^= 4;
        EXPECT_EQ(fatal_message([] { zu_lowmem_allocdebug(200, kFile, 3); }), "Crc check failled, file:" + std::string(kFile) + ", line:3");
        header(newest)->line ^= 4;
        zu_sys_setdebugmode(0);
        // Every header, the free remainder's among them, holds its checksum.
        for (int32_t h = 0; h < zu_lowmem_getnbheap(); ++h) {
            zu_tlowmemheap* heap = memtest::heap(h);
            for (zu_tlowmemblock* b = heap->freelist; b; b = b->listnext) EXPECT_EQ(b->crc, reference_crc(b));
        }
        EXPECT_EQ(header(a)->crc, reference_crc(header(a)));
    }
}

// The free-block index against the free-list walks: the same random run of
// allocations, frees and resizes over the primary heap, added heaps and more
// caller-owned heaps than the index has slots (those walk their lists) gives
// the same blocks at the same places, with the same sizes and ids, with the
// index on and off; every few steps each index mirrors its free list and
// picks what the walk picks, and the heaps are sound.
TEST_F(LowmemPathsTest, FreeIndexPicksTheBlocksTheWalkPicks)
{
    struct Case {
        int32_t mode;
        uint32_t seed;
    };
    const Case cases[] = {{0, 201}, {0, 202}, {1, 203}, {2, 204}};
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " seed " + std::to_string(c.seed));
        std::vector<std::vector<uint64_t>> runs;
        for (int32_t on : {1, 0}) {
            zu_lowmem_reset();
            zu_lowmem_setfreeindex_for_test(on);
            zu_lowmem_init(96 * 1024);
            // Twelve regions of the caller's, one of them off the granule.
            std::vector<std::vector<uint8_t>> regions;
            for (uint32_t k = 0; k < 12; ++k) {
                regions.emplace_back(8 * 1024 + k * 3000);
                zu_lowmem_addcustomheap(regions.back().data() + (k == 3 ? 5 : 0), int32_t(regions.back().size()) - 5);
            }
            zu_sys_setdebugmode(c.mode);
            std::mt19937 rng(c.seed);
            std::vector<void*> live;
            std::vector<uint64_t> seen;
            const int steps = c.mode == 2 ? 800 : 2500;
            for (int step = 0; step < steps; ++step) {
                const uint32_t op = rng() % 10;
                if (live.empty() || (op < 5 && live.size() < 150)) {
                    const uint32_t r = rng() % 100;
                    const uint32_t n = r < 60 ? 1 + rng() % 700 : r < 95 ? 700 + rng() % 9000 : 60000 + rng() % 150000;
                    live.push_back(zu_lowmem_allocdebug(n, kFile, step));
                    seen.push_back(place(live.back()));
                } else {
                    const size_t k = rng() % live.size();
                    if (op < 8) {
                        zu_lowmem_deallocdebug(live[k], kFile, step);
                        live[k] = live.back();
                        live.pop_back();
                    } else {
                        live[k] = zu_lowmem_reallocdebug(live[k], 1 + rng() % 12000, kFile, step);
                        seen.push_back(place(live[k]));
                    }
                }
                if (step % 20 == 0) {
                    ASSERT_NO_FATAL_FAILURE(expect_heaps_sound()) << "step " << step;
                    seen.push_back(uint64_t(zu_lowmem_getnbheap()));
                }
            }
            for (int32_t n = 0; zu_lowmem_getblock(n); ++n) {
                seen.push_back(place(zu_lowmem_getblock(n)));
                seen.push_back(uint64_t(zu_lowmem_getblocksize(n)) << 32 | uint32_t(zu_lowmem_getblockid(n)));
            }
            seen.push_back(zu_lowmem_getfree());
            seen.push_back(uint64_t(zu_lowmem_getnbfreeblock()));
            ASSERT_NO_FATAL_FAILURE(expect_heaps_sound());
            for (void* p : live) zu_lowmem_deallocdebug(p, kFile, 0);
            ASSERT_NO_FATAL_FAILURE(expect_heaps_sound());
            zu_sys_setdebugmode(0);
            runs.push_back(seen);
            zu_lowmem_reset();  // before the regions go
        }
        EXPECT_EQ(runs[0], runs[1]);
    }
}

// The first heap and a caller's heaps are filled as blocks reach into them
// (the free index on) or whole when they come (off): every byte handed out in
// mode 0 (no fill of its own; blocks of the caller's heap and of the first
// one, of all sizes, never freed, so that no byte of a header was ever data)
// is the same on both roads, and once a caller is given a heap's address,
// every byte above its last block and the free block's header reads as the
// fill byte. The driver's handle of a heap is its address.
TEST_F(LowmemPathsTest, TheFirstAndACallersHeapsReadAsFilledWhereverHandedOut)
{
    for (uint32_t seed : {11u, 12u, 13u}) {
        SCOPED_TRACE(seed);
        std::vector<std::vector<uint8_t>> runs;
        for (int32_t on : {1, 0}) {
            zu_lowmem_reset();
            zu_lowmem_setfreeindex_for_test(on);
            zu_lowmem_init(256 * 1024);
            std::vector<uint8_t> region(300 * 1024 + 5);
            zu_lowmem_addcustomheap(region.data() + 5, int32_t(region.size()) - 5);  // off the granule
            ASSERT_EQ(zu_lowmem_getnbheap(), 2);
            zu_sys_setdebugmode(0);
            std::mt19937 rng(seed);
            std::vector<uint8_t> seen;
            std::vector<std::pair<uint8_t*, uint32_t>> live;
            for (int step = 0; step < 300; ++step) {
                const uint32_t n = rng() % 4 ? 1 + rng() % 3000 : 3000 + rng() % 20000;
                if (rng() % 2) zu_lowmem_setprimaryheap(zu_lowmem_getheaphandle(1));
                void* p = zu_lowmem_allocdebug(n, kFile, step);
                zu_lowmem_setprimaryheap(nullptr);
                const auto* b = static_cast<const uint8_t*>(p);
                seen.insert(seen.end(), b, b + n);
                std::memset(p, int(step & 0x7F), n);
                live.emplace_back(static_cast<uint8_t*>(p), n);
            }
            EXPECT_GT(zu_lowmem_getnbheap(), 2);  // heaps added too
            for (int32_t h = 0; h < zu_lowmem_getnbheap(); ++h) {
                void* address = nullptr;
                uint32_t size = 0;
                zu_lowmem_getheap(h, &address, &size);
                EXPECT_EQ(zu_lowmem_getheaphandle(h), address);
                auto* b = static_cast<uint8_t*>(address);
                uint8_t* top = b + kHeapHeaderSize;
                for (auto& [p, n] : live)
                    if (p > b && p < b + size) top = std::max(top, p + n);
                top = b + ((top - b + kGranule - 1) & ~uintptr_t(kGranule - 1)) + kBlockHeaderSize;
                for (uint8_t* q = top; q < b + size; ++q) ASSERT_EQ(*q, kFillByte) << "heap " << h << " at " << (q - b);
            }
            EXPECT_EQ(zu_lowmem_getheaphandle(-1), nullptr);
            EXPECT_EQ(zu_lowmem_getheaphandle(zu_lowmem_getnbheap()), nullptr);
            ASSERT_NO_FATAL_FAILURE(expect_heaps_sound());
            for (auto& [p, n] : live) zu_lowmem_deallocdebug(p, kFile, 0);
            runs.push_back(seen);
            zu_lowmem_reset();  // before the region goes
        }
        EXPECT_GT(runs[0].size(), 800000u);
        EXPECT_TRUE(runs[0] == runs[1]) << runs[0].size() << " bytes against " << runs[1].size();
    }
    zu_lowmem_setfreeindex_for_test(1);
}

// A heap added for a request that fits nowhere is filled as blocks reach into
// it: every byte the manager hands out (new blocks, blocks grown in place) or
// shows (the range check before a caller reads a heap) holds the fill byte
// where nothing was written, exactly as in a heap filled whole when it came.
TEST_F(LowmemPathsTest, AnAddedHeapReadsAsFilledWhereverItIsHandedOut)
{
    auto allfill = [](const void* p, uint32_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        for (uint32_t i = 0; i < n; ++i)
            if (b[i] != kFillByte) return false;
        return true;
    };
    for (int32_t on : {1, 0}) {
        SCOPED_TRACE(on);
        zu_lowmem_reset();
        zu_lowmem_setfreeindex_for_test(on);
        zu_lowmem_init(64 * 1024);
        zu_sys_setdebugmode(0);  // no fill on allocation: the heap's own fill shows
        void* first = zu_lowmem_allocdebug(60000, kFile, 1);  // the first heap is full
        void* a = zu_lowmem_allocdebug(100000, kFile, 2);
        ASSERT_EQ(zu_lowmem_getnbheap(), 2);
        EXPECT_TRUE(allfill(a, 100000));
        std::memset(a, 0x11, 100000);
        void* b = zu_lowmem_allocdebug(20000, kFile, 3);
        EXPECT_TRUE(allfill(b, 20000));
        // Grown in place over the free block above: by moving its header, then
        // over the whole of it.
        void* c = zu_lowmem_reallocdebug(b, 40000, kFile, 4);
        ASSERT_EQ(c, b);
        EXPECT_TRUE(allfill(c, 40000));
        const uint32_t had = zu_lowmem_getsize(c);
        const uint32_t rest = header(c)->memnext ? header(c)->memnext->size - kBlockHeaderSize : 0;
        ASSERT_GT(rest, 0u);
        void* d = zu_lowmem_reallocdebug(c, had + rest + kBlockHeaderSize - 64, kFile, 7);
        ASSERT_EQ(d, c);
        EXPECT_EQ(header(d)->memnext, nullptr);
        // The free block's header stays in the data it joined.
        EXPECT_TRUE(allfill(d, had));
        EXPECT_TRUE(allfill(static_cast<uint8_t*>(d) + had + kBlockHeaderSize, rest));
        zu_lowmem_deallocdebug(d, kFile, 8);
        // A third heap holds one block: after the range check, the free block
        // above it is the fill byte from its header to the heap's end.
        void* e = zu_lowmem_allocdebug(300000, kFile, 9);
        ASSERT_EQ(zu_lowmem_getnbheap(), 3);
        int32_t offset = 0, size = 1 << 30;
        zu_lowmem_getvalidaddress(e, &offset, &size);
        zu_tlowmemheap* h = zu_lowmem_findheap(e);
        ASSERT_EQ(h, memtest::heap(2));
        zu_tlowmemblock* last = h->freelist;
        ASSERT_NE(last, nullptr);
        ASSERT_EQ(last->listnext, nullptr);
        const auto* end = reinterpret_cast<const uint8_t*>(h) + h->size;
        const auto* from = reinterpret_cast<const uint8_t*>(last + 1);
        EXPECT_TRUE(allfill(from, uint32_t(end - from)));
        ASSERT_NO_FATAL_FAILURE(expect_heaps_sound());
        zu_lowmem_deallocdebug(e, kFile, 10);
        zu_lowmem_deallocdebug(a, kFile, 11);
        EXPECT_EQ(zu_lowmem_getnbheap(), 1);
        zu_lowmem_deallocdebug(first, kFile, 12);
    }
}
