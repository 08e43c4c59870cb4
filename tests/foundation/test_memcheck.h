// Test helpers for the allocators: a structural check of every heap and
// helpers to catch the fatal memory error through the halt hook.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/host_debug.h"
#include "host/host_os.h"
#include "zu_lowmem.h"
#include "zu_sys.h"

namespace memtest {

inline zu_tlowmemblock* header(void* data) { return static_cast<zu_tlowmemblock*>(data) - 1; }

// The header CRC as the engine's block checksum defines it: the CRC step
// over every byte before the CRC field, from 0, no final complement.
inline uint32_t reference_crc(const zu_tlowmemblock* b)
{
    uint32_t crc = 0;
    const auto* p = reinterpret_cast<const uint8_t*>(b);
    for (uint32_t i = 0; i < zu_memlayout::kBlockCrcBytes; ++i) crc = zu_sys_getcrc(crc, p[i]);
    return crc;
}

inline zu_tlowmemheap* heap(int32_t i)
{
    void* a = nullptr;
    uint32_t s = 0;
    zu_lowmem_getheap(i, &a, &s);
    return static_cast<zu_tlowmemheap*>(a);
}

// A place in the heap manager's memory: the number of the heap holding the
// address (in the table at the time) and the offset in it, ~0 outside every
// heap. Comparable across runs that add the same heaps in the same order.
inline uint64_t place(const void* p)
{
    for (int32_t h = 0; h < zu_lowmem_getnbheap(); ++h) {
        void* a = nullptr;
        uint32_t size = 0;
        zu_lowmem_getheap(h, &a, &size);
        if (p > a && p < static_cast<uint8_t*>(a) + size) return uint64_t(h) << 32 | uint64_t(uintptr_t(p) - uintptr_t(a));
    }
    return ~uint64_t(0);
}

// Walks every heap and checks the invariants the heap manager keeps: blocks
// tile the region, memory links chain them in address order, the free list
// holds exactly the free blocks in ascending order, the used list exactly the
// allocated ones, no two free blocks touch, every header's CRC is intact, the
// free-block index mirrors the free lists, and the statistics agree with the
// walk.
inline void expect_heaps_sound()
{
    using namespace zu_memlayout;
    uint64_t freesum = 0, usedsum = 0, largest = 0;
    int32_t nfree = 0, nused = 0;
    for (int32_t i = 0; i < zu_lowmem_getnbheap(); ++i) {
        zu_tlowmemheap* h = heap(i);
        ASSERT_NE(h, nullptr);
        ASSERT_EQ(uintptr_t(h) % kGranule, 0u);
        auto* b = reinterpret_cast<zu_tlowmemblock*>(reinterpret_cast<uint8_t*>(h) + kHeapHeaderSize);
        zu_tlowmemblock* prev = nullptr;
        int32_t walkfree = 0, walkused = 0;
        uint64_t end = kHeapHeaderSize;
        while (b) {
            ASSERT_EQ(b->memprev, prev);
            ASSERT_GE(b->size, kBlockHeaderSize);
            end += b->size;
            if (b->memnext) {
                ASSERT_EQ(b->size % kGranule, 0u);
                ASSERT_EQ(reinterpret_cast<uint8_t*>(b) + b->size, reinterpret_cast<uint8_t*>(b->memnext));
            }
            ASSERT_TRUE(b->used == 0 || b->used == 1);
            ASSERT_EQ(b->crc, reference_crc(b));
            for (uint8_t pad : b->pad) ASSERT_EQ(pad, 0);
            if (!b->used) {
                ASSERT_FALSE(prev && !prev->used) << "two free neighbours";
                walkfree++;
            } else {
                walkused++;
            }
            prev = b;
            b = b->memnext;
        }
        ASSERT_EQ(end, h->size) << "blocks do not tile heap " << i;
        zu_tlowmemblock* last = nullptr;
        int32_t listfree = 0;
        for (zu_tlowmemblock* f = h->freelist; f; f = f->listnext) {
            ASSERT_EQ(f->used, 0u);
            ASSERT_EQ(f->listprev, last);
            if (last) {
                ASSERT_LT(last, f);
            }
            freesum += f->size;
            if (f->size > largest) largest = f->size;
            last = f;
            listfree++;
        }
        last = nullptr;
        int32_t listused = 0;
        for (zu_tlowmemblock* u = h->usedlist; u; u = u->listnext) {
            ASSERT_EQ(u->used, 1u);
            ASSERT_EQ(u->listprev, last);
            usedsum += u->size + kBlockHeaderSize;
            last = u;
            listused++;
        }
        ASSERT_EQ(listfree, walkfree);
        ASSERT_EQ(listused, walkused);
        nfree += listfree;
        nused += listused;
    }
    ASSERT_EQ(zu_lowmem_checkfreeindex_for_test(), 1) << "the free-block index differs from the free lists";
    zu_lowmem_checkalldebug("test_memcheck", __LINE__);
    EXPECT_EQ(zu_lowmem_getfree(), freesum);
    EXPECT_EQ(zu_lowmem_getused(), usedsum);
    EXPECT_EQ(zu_lowmem_getnbfreeblock(), nfree);
    EXPECT_EQ(zu_lowmem_getnbusedblock(), nused);
    EXPECT_EQ(zu_lowmem_getlargest(), largest > kBlockHeaderSize ? largest - kBlockHeaderSize : 0);
}

// Runs f, which must stop with the fatal memory error; returns the console
// lines it printed (the message is the second line of the report).
template <class F>
std::vector<std::string> expect_fatal(F f)
{
    host::debugClear();
    try {
        f();
    } catch (const host::HaltError& e) {
        EXPECT_EQ(e.code, host::kHaltFatal);
        return host::debugLines();
    }
    ADD_FAILURE() << "no fatal error";
    return {};
}

// The message of a fatal report (empty when there was none).
template <class F>
std::string fatal_message(F f)
{
    auto lines = expect_fatal(f);
    return lines.size() >= 2 ? lines[1] : std::string();
}

inline bool starts_with(const std::string& s, const std::string& p) { return s.rfind(p, 0) == 0; }

}  // namespace memtest
