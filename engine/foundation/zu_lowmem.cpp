// Heap manager: heaps, blocks, best fit, merging, growth and give-back, the
// header checks, the fatal error, and the statistics, block queries and
// reports over the heaps.
#include "zu_lowmem.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "zu_crcslices.h"
#include "zu_driver.h"
#include "zu_driverbackend.h"
#include "zu_hostmemory.h"
#include "zu_lowmem_internal.h"
#include "zu_mem.h"
#include "zu_report.h"
#include "zu_sys.h"
#include "zu_xarray.h"

using namespace zu_memlayout;
using namespace zu_lowmem_internal;

zu_tlowmem ptr_tlowmem{};

// Helpers shared by the block operations and the reports.
static const char* zu_lowmem_lastname(const char* file);
static std::string zu_lowmem_hex(const void* address);
static void zu_lowmem_blockinit(zu_tlowmemblock* b, uint32_t size, const char* file, int32_t line);
static void zu_lowmem_blocksetfile(zu_tlowmemblock* b, const char* file, int32_t line);
static void zu_lowmem_blockseal(zu_tlowmemblock* b);
static void zu_lowmem_blockset(zu_tlowmemblock* b, zu_tlowmemblock* zu_tlowmemblock::*field, zu_tlowmemblock* value);
static void zu_lowmem_blocksetsize(zu_tlowmemblock* b, uint32_t size);
static void zu_lowmem_blocksetused(zu_tlowmemblock* b, uint32_t used);
[[noreturn]] static void zu_lowmem_fatalnomem(const char* file, int32_t line, bool withneed, uint64_t needed);

namespace {

// Test control: largest driver request the heap manager may get (0: no limit).
uint32_t s_driverlimit = 0;
// Test control: the plain road, which tries the heaps one by one in table
// order for an allocation and for the heap holding an address.
bool s_plainheaps = false;

void* drv_alloc(uint32_t size)
{
    // The driver rounds requests up to its granule: one that would wrap is
    // refused here.
    if (size > 0xFFFFFFFFu - (kGranule - 1)) return nullptr;
    if (s_driverlimit && size > s_driverlimit) return nullptr;
    return zu_driver_memalloc(size);
}

void* drv_realloc(void* address, uint32_t size)
{
    if (size && s_driverlimit && size > s_driverlimit) return nullptr;
    return zu_driver_memrealloc(address, size);
}

uint8_t* bytes(void* p) { return static_cast<uint8_t*>(p); }

bool debugcheck()
{
    const int32_t mode = zu_sys_getdebugmode();
    return mode == 1 || mode == 2;
}
bool debugall() { return zu_sys_getdebugmode() == 2; }

// Grows the heap table by one entry; fatal on refusal (the message names the
// table's new byte size).
void table_grow(const char* file, int32_t line)
{
    uint32_t newbytes = (ptr_tlowmem.nbheap + 1) * uint32_t(sizeof(zu_tlowmemheap*));
    void* t = drv_realloc(ptr_tlowmem.heaps, newbytes);
    if (!t) zu_lowmem_fatalnomem(file, line, true, newbytes);
    ptr_tlowmem.heaps = static_cast<zu_tlowmemheap**>(t);
}

void raise_peakused()
{
    if (ptr_tlowmem.sumhwm > ptr_tlowmem.maxused) ptr_tlowmem.maxused = uint32_t(ptr_tlowmem.sumhwm);
}

void raise_mark(zu_tlowmemheap* heap, uint32_t end)
{
    if (end > heap->maxused) {
        ptr_tlowmem.sumhwm += end - heap->maxused;
        heap->maxused = end;
        raise_peakused();
    }
}

// --- the spare region ---
//
// A driver heap of the standard size (the first heap's) that empties leaves
// the table and the statistics as the heap it was, but its region is kept
// for the next heap of that size instead of going back to the driver: a
// live set that rises and falls across a heap's worth of memory would
// otherwise ask the driver for a region and give it back every time. One is
// kept at most; it goes back to the driver when a heap of another size is
// refused and at reset.

// The spare region when it suits a heap of want bytes (it is then no longer
// spare), or null.
void* spare_take(uint64_t want)
{
    void* region = ptr_tlowmem.spare;
    if (!region || want != ptr_tlowmem.initsize || (s_driverlimit && want > s_driverlimit)) return nullptr;
    ptr_tlowmem.spare = nullptr;
    return region;
}

// Keeps an emptied heap's region as the spare: true when it is kept.
bool spare_keep(zu_tlowmemheap* heap)
{
    if (ptr_tlowmem.spare || heap->size != ptr_tlowmem.initsize) return false;
    ptr_tlowmem.spare = heap;
    return true;
}

// Gives the spare region back to the driver: true when there was one.
bool spare_release()
{
    if (!ptr_tlowmem.spare) return false;
    zu_driver_memdealloc(ptr_tlowmem.spare);
    ptr_tlowmem.spare = nullptr;
    return true;
}

// --- the free-block index (zu_lowmem_index.h, built in this unit) ---

#include "zu_lowmem_index.h"

}  // namespace

void zu_lowmem_internal::heap_fillto(zu_tlowmemheap* heap, uint64_t end) { heap_fillto(slot_of(heap), heap, end); }

namespace {

using zu_lowmem_internal::heap_fillto;

uint32_t need_of(uint32_t size) { return (size + kBlockHeaderSize + kGranule - 1) & ~(kGranule - 1); }

// Asks for both cache lines of a header (its links and sizes lie in one, its
// checksum always in the next), to be written. Null asks for nothing.
inline void prefetch_header(const void* h)
{
    if (!h) return;
    __builtin_prefetch(h, 1);
    __builtin_prefetch(static_cast<const uint8_t*>(h) + kBlockCrcBytes, 1);
}

// Largest request whose block size still fits 32 bits.
constexpr uint32_t kMaxRequest = 0xFFFFFFFFu - kBlockHeaderSize - (kGranule - 1);

// Takes a header off a heap's free or used list given its neighbours there,
// resealing them.
void list_unlink(zu_tlowmemblock** head, zu_tlowmemblock* prev, zu_tlowmemblock* next)
{
    if (prev) {
        zu_lowmem_blockset(prev, &zu_tlowmemblock::listnext, next);
    } else {
        *head = next;
    }
    if (next) {
        zu_lowmem_blockset(next, &zu_tlowmemblock::listprev, prev);
    }
}

// The same with the neighbours read from the header.
void list_unlink(zu_tlowmemblock** head, zu_tlowmemblock* b) { list_unlink(head, b->listprev, b->listnext); }

void free_unlink(zu_tlowmemheap* heap, zu_tlowmemblock* b) { list_unlink(&heap->freelist, b); }

// Re-points the neighbours of a free header written at a new address, given
// its links (those it holds).
void free_relink(zu_tlowmemheap* heap, zu_tlowmemblock* moved, zu_tlowmemblock* listprev, zu_tlowmemblock* listnext,
                 zu_tlowmemblock* memnext)
{
    if (memnext) zu_lowmem_blockset(memnext, &zu_tlowmemblock::memprev, moved);
    if (listprev) zu_lowmem_blockset(listprev, &zu_tlowmemblock::listnext, moved);
    else heap->freelist = moved;
    if (listnext) zu_lowmem_blockset(listnext, &zu_tlowmemblock::listprev, moved);
}

// Re-points the neighbours of a free header that was moved to a new address,
// and seals it.
void free_relink_moved(zu_tlowmemheap* heap, zu_tlowmemblock* moved)
{
    free_relink(heap, moved, moved->listprev, moved->listnext, moved->memnext);
    zu_lowmem_blockseal(moved);
}

void check_with_neighbours(zu_tlowmemblock* b, const char* file, int32_t line)
{
    if (!zu_lowmem_blockok(b)) zu_lowmem_fatalcrc(file, line, b);
    if (b->listprev && !zu_lowmem_blockok(b->listprev)) zu_lowmem_fatalcrc(file, line, b->listprev);
    if (b->listnext && !zu_lowmem_blockok(b->listnext)) zu_lowmem_fatalcrc(file, line, b->listnext);
}

bool on_used_list(zu_tlowmemheap* heap, zu_tlowmemblock* b, const char* file, int32_t line, bool checkcrc)
{
    for (zu_tlowmemblock* u = heap->usedlist; u; u = u->listnext) {
        if (checkcrc && !zu_lowmem_blockok(u)) zu_lowmem_fatalcrc(file, line, u);
        if (u == b) return true;
    }
    return false;
}

// The header of a block handed out from this heap, or null when the address
// cannot be the data start of a block (outside the block area or off the
// granule grid).
zu_tlowmemblock* header_at(zu_tlowmemheap* heap, const void* data)
{
    uintptr_t off = uintptr_t(data) - uintptr_t(heap);
    if (off < kHeapHeaderSize + kBlockHeaderSize || off >= heap->size) return nullptr;
    if ((off - kHeapHeaderSize - kBlockHeaderSize) % kGranule != 0) return nullptr;
    return reinterpret_cast<zu_tlowmemblock*>(bytes(const_cast<void*>(data)) - kBlockHeaderSize);
}

// An intact header of an allocated block that lies inside its heap.
bool is_live(zu_tlowmemheap* heap, zu_tlowmemblock* b)
{
    if (!zu_lowmem_blockok(b) || b->used != 1) return false;
    uintptr_t off = uintptr_t(b) - uintptr_t(heap);
    return b->size >= kBlockHeaderSize && off + b->size <= heap->size;
}

}  // namespace

// --- shared helpers ---

namespace {

// The engine's CRC step, eight bytes a step through its slicing tables.
constexpr const zu_tcrcslices& kLowmemCrc = zu_crcslices;

// The checksum starts from 0 and has no final complement, so it is linear in
// the header's bytes: changing one 8-byte word moves it by the checksum of the
// change alone, followed by the zero bytes up to the end of the checked area.
// That checksum is a sum over the change's bytes: one table per byte of each
// word of the links and sizes gives a byte's share directly, so the lookups
// of a patch do not wait for one another.
constexpr uint32_t kPatchWords = 5;  // the four links, then size and used
struct crcbytes {
    uint32_t t[kPatchWords][8][256];
    constexpr crcbytes() : t()
    {
        for (uint32_t w = 0; w < kPatchWords; ++w) {
            for (uint32_t j = 0; j < 8; ++j) {
                uint32_t at = 8 * w + j;
                for (uint32_t v = 0; v < 256; ++v) {
                    uint32_t c = kLowmemCrc.t[0][v];
                    for (uint32_t k = at + 1; k < kBlockCrcBytes; ++k) c = (c >> 8) ^ kLowmemCrc.t[0][c & 0xFFu];
                    t[w][j][v] = c;
                }
            }
        }
    }
};
constexpr crcbytes kCrcBytes{};

// Rewrites the header word at the given offset (a multiple of 8 among the
// first kPatchWords words) and moves the header's checksum by the change: an
// intact header stays intact, a damaged one stays damaged.
inline void zu_lowmem_blockpatch(zu_tlowmemblock* b, uint32_t offset, const void* value, uint32_t n)
{
    // The word is read once and written whole: reading it back over a
    // narrower store just made would wait for that store.
    uint8_t* word = reinterpret_cast<uint8_t*>(b) + (offset & ~7u);
    uint64_t before, after;
    std::memcpy(&before, word, 8);
    after = before;
    std::memcpy(reinterpret_cast<uint8_t*>(&after) + (offset & 7u), value, n);
    std::memcpy(word, &after, 8);
    uint64_t d = before ^ after;
    if (!d) return;
    if constexpr (std::endian::native == std::endian::little) {
        const auto& t = kCrcBytes.t[offset / 8];
        uint32_t c = t[0][d & 0xFFu] ^ t[1][(d >> 8) & 0xFFu] ^ t[2][(d >> 16) & 0xFFu] ^ t[3][(d >> 24) & 0xFFu] ^
                     t[4][(d >> 32) & 0xFFu] ^ t[5][(d >> 40) & 0xFFu];
        // Host addresses leave the top 16 bits of a link alone.
        if (d >> 48) c ^= t[6][(d >> 48) & 0xFFu] ^ t[7][d >> 56];
        b->crc ^= c;
    } else {
        uint8_t change[kBlockCrcBytes] = {};
        std::memcpy(change + (offset & ~7u), &d, 8);
        b->crc ^= zu_lowmem_crc(change, kBlockCrcBytes);
    }
}

}  // namespace

// --- the header checksum over whole headers ---
//
// The checksum of a header's first kBlockCrcBytes bytes is taken on every
// allocation, free and split, so it has a second form on processors with a
// carry-less multiply: the same polynomial arithmetic done 64 bits at a time.
// Both forms give the same value for every header (the table form is the
// definition); zu_lowmem_setheadercrc_for_test picks one.

namespace {

// x^n mod P for the normal form of the polynomial (0x04C11DB7).
constexpr uint32_t crc_xpow(uint32_t n)
{
    uint64_t v = 1;
    for (uint32_t i = 0; i < n; ++i) {
        v <<= 1;
        if (v & 0x100000000ull) v ^= 0x104C11DB7ull;
    }
    return uint32_t(v);
}

constexpr uint64_t crc_reflect33(uint32_t v)
{
    uint32_t r = 0;
    for (int i = 0; i < 32; ++i)
        if (v & (1u << i)) r |= 1u << (31 - i);
    return uint64_t(r) << 1;
}

// Folding constants of the reflected register: a 128-bit lane moved d lanes
// further along the message is multiplied by these (low half, high half).
constexpr uint64_t crc_foldlo(uint32_t d) { return crc_reflect33(crc_xpow(128 * d + 32)); }
constexpr uint64_t crc_foldhi(uint32_t d) { return crc_reflect33(crc_xpow(128 * d - 32)); }
static_assert(crc_foldlo(1) == 0x1751997D0ull && crc_foldhi(1) == 0x0CCAA009Eull);
static_assert(crc_foldlo(4) == 0x154442BD4ull && crc_foldhi(4) == 0x1C6E41596ull);
constexpr uint64_t kCrcFold64 = crc_reflect33(crc_xpow(64));
static_assert(kCrcFold64 == 0x163CD6124ull);
// Barrett reduction: the polynomial and the quotient of x^64 by it, reflected.
constexpr uint64_t kCrcPoly = 0x1DB710641ull;
constexpr uint64_t kCrcMu = 0x1F7011641ull;

uint32_t header_crc_table(const zu_tlowmemblock* b) { return zu_lowmem_crc(b, kBlockCrcBytes); }

#if defined(__x86_64__) && defined(__GNUC__)
// The 76 checked bytes behind four zero bytes (zeros in front leave a
// checksum from 0 unchanged) make five lanes of 16 bytes; each lane is moved
// to the end by its own constants, all at once, then the sum is reduced.
__attribute__((target("pclmul"), always_inline)) inline __m128i crc_fold(__m128i lane, uint64_t lo, uint64_t hi)
{
    const __m128i k = _mm_set_epi64x(int64_t(hi), int64_t(lo));
    return _mm_xor_si128(_mm_clmulepi64_si128(lane, k, 0x00), _mm_clmulepi64_si128(lane, k, 0x11));
}

// The checksum of five lanes, in bytes 4 to 7 of the result.
__attribute__((target("pclmul"), always_inline)) inline __m128i crc_lanes(__m128i l0, __m128i l1, __m128i l2,
                                                                    __m128i l3, __m128i l4)
{
    constexpr uint64_t k4lo = crc_foldlo(4), k4hi = crc_foldhi(4), k3lo = crc_foldlo(3), k3hi = crc_foldhi(3);
    constexpr uint64_t k2lo = crc_foldlo(2), k2hi = crc_foldhi(2), k1lo = crc_foldlo(1), k1hi = crc_foldhi(1);
    __m128i x = _mm_xor_si128(_mm_xor_si128(crc_fold(l0, k4lo, k4hi), crc_fold(l1, k3lo, k3hi)),
                              _mm_xor_si128(crc_fold(l2, k2lo, k2hi), crc_fold(l3, k1lo, k1hi)));
    x = _mm_xor_si128(x, l4);
    // 128 bits to 64.
    const __m128i k1 = _mm_set_epi64x(int64_t(k1hi), int64_t(k1lo));
    const __m128i mask = _mm_setr_epi32(-1, 0, -1, 0);
    x = _mm_xor_si128(_mm_srli_si128(x, 8), _mm_clmulepi64_si128(x, k1, 0x10));
    const __m128i k5 = _mm_set_epi64x(0, int64_t(kCrcFold64));
    x = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x, mask), k5, 0x00), _mm_srli_si128(x, 4));
    // 64 bits to 32.
    const __m128i pm = _mm_set_epi64x(int64_t(kCrcMu), int64_t(kCrcPoly));
    __m128i t = _mm_and_si128(_mm_clmulepi64_si128(_mm_and_si128(x, mask), pm, 0x10), mask);
    return _mm_xor_si128(x, _mm_clmulepi64_si128(t, pm, 0x00));
}

__attribute__((target("pclmul"), always_inline)) inline uint32_t header_crc_clmul(const zu_tlowmemblock* b)
{
    static_assert(kBlockCrcBytes == 76, "five lanes with four zero bytes in front");
    const auto* p = reinterpret_cast<const uint8_t*>(b);
    const __m128i x = crc_lanes(_mm_slli_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), 4),
                                _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 12)),
                                _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 28)),
                                _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 44)),
                                _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 60)));
    return uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(x, 4)));
}

// A whole header written from its first 64 bytes in four registers (the
// padding is zero): its checksum is worked out from the same registers, so
// it does not wait for the stores, and the header takes five stores.
__attribute__((target("pclmul,ssse3"))) void header_put_clmul(zu_tlowmemblock* h, __m128i x0, __m128i x1, __m128i x2,
                                                             __m128i x3)
{
    const __m128i crc = crc_lanes(_mm_slli_si128(x0, 4), _mm_alignr_epi8(x1, x0, 12), _mm_alignr_epi8(x2, x1, 12),
                                  _mm_alignr_epi8(x3, x2, 12), _mm_srli_si128(x3, 12));
    auto* p = reinterpret_cast<__m128i*>(h);
    _mm_storeu_si128(p, x0);
    _mm_storeu_si128(p + 1, x1);
    _mm_storeu_si128(p + 2, x2);
    _mm_storeu_si128(p + 3, x3);
    // The padding's zeros, then the checksum, without leaving the registers.
    _mm_storeu_si128(p + 4, _mm_slli_si128(_mm_srli_si128(crc, 4), 12));
}

__attribute__((target("pclmul"))) uint32_t header_crc_clmul1(const zu_tlowmemblock* b) { return header_crc_clmul(b); }

bool clmul_available()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("ssse3");
}
#else
uint32_t header_crc_clmul1(const zu_tlowmemblock* b) { return header_crc_table(b); }
bool clmul_available() { return false; }
#endif

// The form in use: the carry-less one when the processor has it.
bool s_crcclmul = clmul_available();

inline uint32_t header_crc(const zu_tlowmemblock* b) { return s_crcclmul ? header_crc_clmul1(b) : header_crc_table(b); }

}  // namespace

int32_t zu_lowmem_setheadercrc_for_test(int32_t form)
{
    s_crcclmul = form == 1 && clmul_available();
    return s_crcclmul ? 1 : 0;
}

uint32_t zu_lowmem_headercrc_for_test(const zu_tlowmemblock* header) { return header_crc(header); }

void zu_lowmem_patchheader_for_test(zu_tlowmemblock* header, uint32_t offset, uint64_t value)
{
    if (offset % 8 == 0 && offset / 8 < kPatchWords) zu_lowmem_blockpatch(header, offset, &value, sizeof value);
}

uint32_t zu_lowmem_crc(const void* address, uint32_t n)
{
    // The engine's block checksum (the step of zu_sys_getcrc): register from
    // 0, no final complement.
    uint32_t crc = 0;
    const auto* p = static_cast<const uint8_t*>(address);
    if constexpr (std::endian::native == std::endian::little) {
        for (; n >= 8; n -= 8, p += 8) {
            uint32_t lo, hi;
            std::memcpy(&lo, p, 4);
            std::memcpy(&hi, p + 4, 4);
            lo ^= crc;
            crc = kLowmemCrc.t[7][lo & 0xFFu] ^ kLowmemCrc.t[6][(lo >> 8) & 0xFFu] ^
                  kLowmemCrc.t[5][(lo >> 16) & 0xFFu] ^ kLowmemCrc.t[4][lo >> 24] ^ kLowmemCrc.t[3][hi & 0xFFu] ^
                  kLowmemCrc.t[2][(hi >> 8) & 0xFFu] ^ kLowmemCrc.t[1][(hi >> 16) & 0xFFu] ^ kLowmemCrc.t[0][hi >> 24];
        }
    }
    for (; n; --n, ++p) crc = (crc >> 8) ^ kLowmemCrc.t[0][(crc ^ *p) & 0xFFu];
    return crc;
}

namespace {

// The name field of a header for a source name: its last 15 characters, then
// zeros, as two words (the field's bytes in memory order); one measure and no
// call for the copy. The words are put together in registers: built in
// memory from two overlapping stores, the 16 bytes would be read back over
// both and wait for them.
struct namefield {
    uint64_t lo, hi;
};
static_assert(sizeof(namefield) == kBlockFileSize);

// The last 15 characters of a source name (the whole of a shorter one, none
// of a null one), and how many they are.
const char* last_chars(const char* file, size_t& len)
{
    if (!file) {
        len = 0;
        return "";
    }
    const size_t n = std::strlen(file);
    len = n < kBlockFileSize ? n : kBlockFileSize - 1;
    return file + (n - len);
}

__attribute__((always_inline)) inline namefield name_field(const char* file)
{
    namefield nf{0, 0};
    size_t len;
    const char* s = last_chars(file, len);
    if constexpr (std::endian::native == std::endian::little) {
        // Two loads that may overlap, each of a fixed size.
        if (len >= 8) {
            uint64_t a, b;
            std::memcpy(&a, s, 8);
            std::memcpy(&b, s + len - 8, 8);
            nf.lo = a;
            nf.hi = len > 8 ? b >> (8 * (16 - len)) : 0;
            return nf;
        }
        if (len >= 4) {
            uint32_t a, b;
            std::memcpy(&a, s, 4);
            std::memcpy(&b, s + len - 4, 4);
            nf.lo = uint64_t(a) | uint64_t(b) << (8 * (len - 4));
            return nf;
        }
    }
    char c[kBlockFileSize] = {};
    for (size_t i = 0; i < len; ++i) c[i] = s[i];
    std::memcpy(&nf, c, sizeof nf);
    return nf;
}

// Writes a whole header from its fields and seals it.
void header_put(zu_tlowmemblock* h, zu_tlowmemblock* listprev, zu_tlowmemblock* listnext, zu_tlowmemblock* memprev,
                zu_tlowmemblock* memnext, uint32_t size, uint32_t used, uint32_t id, int32_t line,
                const namefield& name)
{
#if defined(__x86_64__) && defined(__GNUC__)
    if (s_crcclmul) {
        header_put_clmul(h, _mm_set_epi64x(int64_t(uintptr_t(listnext)), int64_t(uintptr_t(listprev))),
                         _mm_set_epi64x(int64_t(uintptr_t(memnext)), int64_t(uintptr_t(memprev))),
                         _mm_set_epi32(line, int32_t(id), int32_t(used), int32_t(size)),
                         _mm_set_epi64x(int64_t(name.hi), int64_t(name.lo)));
        return;
    }
#endif
    std::memset(h, 0, sizeof *h);
    h->listprev = listprev;
    h->listnext = listnext;
    h->memprev = memprev;
    h->memnext = memnext;
    h->size = size;
    h->used = used;
    h->id = id;
    h->line = line;
    std::memcpy(h->file, &name, sizeof name);
    h->crc = header_crc_table(h);
}

}  // namespace

const char* zu_lowmem_lastname(const char* file)
{
    size_t len;
    return last_chars(file, len);
}

std::string zu_lowmem_hex(const void* address)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "0x%016llx", static_cast<unsigned long long>(uintptr_t(address)));
    return buf;
}

void zu_lowmem_blockinit(zu_tlowmemblock* b, uint32_t size, const char* file, int32_t line)
{
    std::memset(b, 0, sizeof *b);
    b->size = size;
    b->id = ptr_tlowmem.id++;
    zu_lowmem_blocksetfile(b, file, line);
}

void zu_lowmem_blocksetfile(zu_tlowmemblock* b, const char* file, int32_t line)
{
    const namefield name = name_field(file);
    std::memcpy(b->file, &name, sizeof name);
    b->line = line;
}

void zu_lowmem_blockseal(zu_tlowmemblock* b) { b->crc = header_crc(b); }
bool zu_lowmem_blockok(const zu_tlowmemblock* b) { return b->crc == header_crc(b); }

void zu_lowmem_blockset(zu_tlowmemblock* b, zu_tlowmemblock* zu_tlowmemblock::*field, zu_tlowmemblock* value)
{
    auto offset = uint32_t(reinterpret_cast<uint8_t*>(&(b->*field)) - reinterpret_cast<uint8_t*>(b));
    zu_lowmem_blockpatch(b, offset, &value, sizeof value);
}

void zu_lowmem_blocksetsize(zu_tlowmemblock* b, uint32_t size)
{
    zu_lowmem_blockpatch(b, uint32_t(offsetof(zu_tlowmemblock, size)), &size, sizeof size);
}

void zu_lowmem_blocksetused(zu_tlowmemblock* b, uint32_t used)
{
    zu_lowmem_blockpatch(b, uint32_t(offsetof(zu_tlowmemblock, used)), &used, sizeof used);
}

void zu_lowmem_fatalcrc(const char* file, int32_t line, zu_tlowmemblock* b)
{
    std::string m = "Crc check failled, file:";
    m += zu_lowmem_lastname(file);
    m += ", line:" + std::to_string(line);
    zu_lowmem_error(m.c_str(), b);
}

void zu_lowmem_fatalnomem(const char* file, int32_t line, bool withneed, uint64_t needed)
{
    std::string m = "Not enough memory, file:";
    m += zu_lowmem_lastname(file);
    m += ", line:" + std::to_string(line);
    if (withneed) m += ", needed:" + std::to_string(needed);
    zu_lowmem_error(m.c_str(), nullptr);
}

void zu_lowmem_checkalldebug(const char* file, int32_t line)
{
    for (uint32_t i = 0; i < ptr_tlowmem.nbheap; ++i) {
        zu_tlowmemheap* heap = ptr_tlowmem.heaps[i];
        for (zu_tlowmemblock* b = heap->freelist; b; b = b->listnext)
            if (!zu_lowmem_blockok(b)) zu_lowmem_fatalcrc(file, line, b);
        for (zu_tlowmemblock* b = heap->usedlist; b; b = b->listnext)
            if (!zu_lowmem_blockok(b)) zu_lowmem_fatalcrc(file, line, b);
    }
}

zu_tlowmemheap* zu_lowmem_findheap(const void* address)
{
    if (s_plainheaps) [[unlikely]] {
        const auto a = uintptr_t(address);
        for (uint32_t i = 0; i < ptr_tlowmem.nbheap; ++i) {
            const auto h = uintptr_t(ptr_tlowmem.heaps[i]);
            if (h < a && a < h + ptr_tlowmem.heaps[i]->size) return ptr_tlowmem.heaps[i];
        }
        return nullptr;
    }
    freeindex* f = slot_holding(address);
    return f ? f->heap : nullptr;
}

void zu_lowmem_setdriverlimit_for_test(uint32_t maxrequest) { s_driverlimit = maxrequest; }

void zu_lowmem_setfreeindex_for_test(int32_t on) { s_indexenabled = on != 0; }

void zu_lowmem_setplainheaps_for_test(int32_t on) { s_plainheaps = on != 0; }

void zu_lowmem_setfillroad_for_test(int32_t road) { s_fillroad = road >= 0 && road <= 2 ? road : 0; }

int32_t zu_lowmem_checkfreeindex_for_test()
{
    // The directory: a record per heap, in table order, by address, and the
    // tree over their largest free blocks.
    if (s_dir.order.size() != ptr_tlowmem.nbheap || s_dir.byaddr.size() != ptr_tlowmem.nbheap) return 0;
    for (uint32_t i = 0; i < ptr_tlowmem.nbheap; ++i) {
        const freeindex* r = s_dir.order[i];
        if (r->heap != ptr_tlowmem.heaps[i] || r->order != i || slot_of(r->heap) != r) return 0;
        if (i && !(s_dir.byaddr[i - 1]->heap < s_dir.byaddr[i]->heap)) return 0;
        uint32_t largest = 0;
        for (zu_tlowmemblock* b = r->heap->freelist; b; b = b->listnext) largest = std::max(largest, b->size);
        if (r->stale ? r->largest < largest : r->largest != largest) return 0;
        if (r->sure > largest) return 0;
        if (s_dir.tree[s_dir.leaves + i] != r->largest) return 0;
        // The heap found for addresses at its edges and inside it.
        const auto h = reinterpret_cast<const uint8_t*>(r->heap);
        for (const uint8_t* a : {h + 1, h + r->heap->size / 2, h + r->heap->size - 1}) {
            zu_tlowmemheap* walked = nullptr;
            for (uint32_t k = 0; k < ptr_tlowmem.nbheap && !walked; ++k) {
                const auto base = uintptr_t(ptr_tlowmem.heaps[k]);
                if (base < uintptr_t(a) && uintptr_t(a) < base + ptr_tlowmem.heaps[k]->size)
                    walked = ptr_tlowmem.heaps[k];
            }
            if (zu_lowmem_findheap(a) != walked) return 0;
        }
    }
    for (uint32_t i = s_dir.leaves - 1; i >= 1 && i < s_dir.tree.size(); --i)
        if (s_dir.tree[i] != std::max(s_dir.tree[2 * i], s_dir.tree[2 * i + 1])) return 0;
    for (uint32_t i = 0; i < ptr_tlowmem.nbheap; ++i) {
        zu_tlowmemheap* heap = ptr_tlowmem.heaps[i];
        const freeindex* f = index_of(heap);
        if (!f) continue;
        uint32_t k = 0;
        for (zu_tlowmemblock* b = heap->freelist; b; b = b->listnext, ++k)
            if (k >= f->n || f->block[k] != b || f->size[k] != b->size) return 0;
        if (k != f->n) return 0;
        // Best fit from the index against the walk, for requests around
        // every free size.
        for (k = 0; k < f->n; ++k) {
            const uint32_t s = f->size[k];
            for (uint32_t need : {s - kGranule, s, s + kGranule}) {
                zu_tlowmemblock* walked = bestfit_walk(heap, need);
                if (bestfit(heap, need) != walked) return 0;
                // Both scans, whichever is in use.
                auto pick = [f, need](uint32_t i) { return f->size[i] >= need ? f->block[i] : nullptr; };
                if (pick(fit_scan(f->size, f->n, need)) != walked) return 0;
                if (s_fitavx2 && pick(fit_scan_avx2(f->size, f->n, need)) != walked) return 0;
            }
        }
    }
    return 1;
}

// --- state ---

void zu_lowmem_init(uint32_t size)
{
    spare_release();
    ptr_tlowmem = {};
    index_closeall();
    if (size == 0) return;
    // A region must hold the heap header and one smallest block.
    if (size < kHeapHeaderSize + kMinBlockSize) size = kHeapHeaderSize + kMinBlockSize;
    void* region = drv_alloc(size);
    while (!region) {
        size -= size / 8;
        if (size <= kInitMinSize) zu_lowmem_fatalnomem(kLowmemSource, __LINE__, false, 0);
        region = drv_alloc(size);
    }
    // The headers' bytes now; the rest as blocks reach it (heap_fillto).
    std::memset(region, kFillByte, kNewHeapMark);
    ptr_tlowmem.initsize = size;
    ptr_tlowmem.heaps = static_cast<zu_tlowmemheap**>(drv_alloc(sizeof(zu_tlowmemheap*)));
    if (!ptr_tlowmem.heaps) {
        zu_driver_memdealloc(region);
        ptr_tlowmem = {};
        zu_lowmem_fatalnomem(kLowmemSource, __LINE__, false, 0);
    }
    heap_create(region, size, 0, kNewHeapMark);
    zu_mem_install();
}

void zu_lowmem_reset()
{
    zu_mem_uninstall();
    if (ptr_tlowmem.total) {
        for (uint32_t i = 0; i < ptr_tlowmem.nbheap; ++i)
            if (!(ptr_tlowmem.heaps[i]->flags & 1u)) zu_driver_memdealloc(ptr_tlowmem.heaps[i]);
        zu_driver_memdealloc(ptr_tlowmem.heaps);
    }
    spare_release();
    ptr_tlowmem = {};
    index_closeall();
    s_indexenabled = true;
    s_plainheaps = false;
    s_fillroad = 0;
    // Class lists that still held cells lived in the heaps just given back.
    zu_mem_reset();
    s_driverlimit = 0;
    s_crcclmul = clmul_available();
}

void zu_lowmem_addcustomheap(void* region, int32_t size)
{
    if (!ptr_tlowmem.total || !region || size <= 0) return;
    // Blocks are granule aligned: a region that does not start on the granule
    // begins at its first aligned byte; one too small for a header and a
    // smallest block is left alone.
    uintptr_t start = (uintptr_t(region) + kGranule - 1) & ~uintptr_t(kGranule - 1);
    uintptr_t skip = start - uintptr_t(region);
    if (uint64_t(size) < skip + kHeapHeaderSize + kMinBlockSize) return;
    auto usable = uint32_t(uint64_t(size) - skip);
    // The bytes below the first granule and the headers' now; the rest of
    // the heap as blocks reach it (heap_fillto).
    std::memset(region, kFillByte, size_t(skip + kNewHeapMark));
    table_grow(kLowmemSource, __LINE__);
    heap_create(reinterpret_cast<void*>(start), usable, 1u, kNewHeapMark);
}

zu_tlowmemheap* zu_lowmem_getprimaryheap() { return ptr_tlowmem.primary; }

void zu_lowmem_setprimaryheap(void* heap)
{
    // Checked before it is stored, so a refused heap is never searched.
    if (!ptr_tlowmem.total) zu_lowmem_error("Error found in zu_lowmem_setprimaryheap(), heap not initialized", nullptr);
    if (heap) {
        bool found = false;
        for (uint32_t i = 0; i < ptr_tlowmem.nbheap; ++i) found = found || ptr_tlowmem.heaps[i] == heap;
        if (!found) zu_lowmem_error("Error found in zu_lowmem_setprimaryheap(), unknow heap used", nullptr);
    }
    ptr_tlowmem.primary = static_cast<zu_tlowmemheap*>(heap);
}

void zu_lowmem_setidcallback(zu_lowmem_watchcallback callback, uint32_t id)
{
    if (!ptr_tlowmem.total) return;
    ptr_tlowmem.watchcallback = callback;
    ptr_tlowmem.watchid = id;
}

void zu_lowmem_setcrccallback(zu_lowmem_errorcallback callback) { ptr_tlowmem.errorcallback = callback; }

int32_t zu_lowmem_getnbheap() { return int32_t(ptr_tlowmem.nbheap); }
uint32_t zu_lowmem_gettotal() { return ptr_tlowmem.total ? ptr_tlowmem.total : 8000000u; }
uint32_t zu_lowmem_gettotalmax() { return ptr_tlowmem.total ? ptr_tlowmem.totalmax : 8000000u; }
uint32_t zu_lowmem_getmaxused() { return ptr_tlowmem.total ? ptr_tlowmem.maxused : 0u; }

// --- allocation ---
//
// zu_lowmem_allocdebug in its steps: find the best free block (or make a new
// heap), read what the allocation needs of the block, split it or take it
// whole off the free list, and put it at the head of the used list. The steps
// are inlined into it: the allocator's speed is measured (bench_mem).

namespace {

// Without the manager (not initialised): the driver's block, unwritten
// (size > 0).
[[gnu::always_inline]] inline void* alloc_driverblock(uint32_t size, const char* file, int32_t line)
{
    void* p = drv_alloc(size);
    if (!p) zu_lowmem_fatalnomem(file, line, true, size);
    return p;
}

// The same, filled.
[[gnu::always_inline]] inline void* alloc_unmanaged(uint32_t size, const char* file, int32_t line)
{
    if (size == 0) return nullptr;
    void* p = alloc_driverblock(size, file, line);
    std::memset(p, kFillByte, size);
    return p;
}

// Where an allocation goes: the heap, the free block, and the block's place
// in the heap's index when the heap has one (f, at).

// The best free block of need bytes in the primary heap, else in the first
// heap in table order that has one (found by the directory's tree, not by
// trying the heaps one by one); false when none has one. r gets the heap's
// record.
[[gnu::always_inline]] inline bool alloc_bestfit(uint32_t need, zu_tlowmemheap*& heap, zu_tlowmemblock*& b,
                                                 freeindex*& f, uint32_t& at, freeindex*& r)
{
    if (s_plainheaps) [[unlikely]] {
        // The plain road: the primary heap, then every heap in table order.
        for (uint32_t i = 0; i <= ptr_tlowmem.nbheap; ++i) {
            zu_tlowmemheap* h = i == 0 ? ptr_tlowmem.primary : ptr_tlowmem.heaps[i - 1];
            if (!h) continue;
            r = slot_of(h);
            b = bestfit_in(r, need, &f, &at);
            if (b) {
                heap = h;
                return true;
            }
        }
        return false;
    }
    if (ptr_tlowmem.primary) {
        freeindex* p = slot_of(ptr_tlowmem.primary);
        if (heap_fits(p, need)) {
            b = bestfit_in(p, need, &f, &at);
            heap = ptr_tlowmem.primary;
            r = p;
            return true;
        }
    }
    r = first_fitting(need);
    if (!r) return false;
    heap = r->heap;
    b = bestfit_in(r, need, &f, &at);
    return true;
}

// A new heap when none has room: of the first heap's size, or of the request
// with slack (with less slack when the driver cannot give that); its one
// free block. A heap of the first heap's size comes from the spare region
// when there is one.
[[gnu::always_inline]] inline void alloc_newheap(uint32_t need, const char* file, int32_t line, zu_tlowmemheap*& heap,
                                                 zu_tlowmemblock*& b, freeindex*& f, uint32_t& at, freeindex*& r)
{
    table_grow(file, line);
    uint64_t want = ptr_tlowmem.initsize >= uint64_t(need) + kHeapHeaderSize
                        ? ptr_tlowmem.initsize
                        : uint64_t(need) + need / 2 + kGrowSlack + kHeapHeaderSize;
    void* region = spare_take(want);
    if (!region) region = want <= 0xFFFFFFFFu ? drv_alloc(uint32_t(want)) : nullptr;
    if (!region && spare_release()) region = want <= 0xFFFFFFFFu ? drv_alloc(uint32_t(want)) : nullptr;
    if (!region) {
        want = uint64_t(need) + kGrowFallbackSlack + kHeapHeaderSize;
        region = want <= 0xFFFFFFFFu ? drv_alloc(uint32_t(want)) : nullptr;
        if (!region) zu_lowmem_fatalnomem(file, line, true, want);
    }
    std::memset(region, kFillByte, kNewHeapMark);
    heap = heap_create(region, uint32_t(want), 0, kNewHeapMark);
    b = heap->freelist;
    r = s_dir.order.back();
    f = r->on ? r : nullptr;
    at = 0;
}

// The headers the allocation will touch, asked for all at once (a heap with
// an index): the block, its neighbours on the free list, the block above it,
// the remainder's header when the block is split and the newest allocated
// block.
[[gnu::always_inline]] inline void alloc_prefetch(const zu_tlowmemheap* heap, zu_tlowmemblock* b, const freeindex* f,
                                                  uint32_t at, uint32_t need)
{
    prefetch_header(b);
    if (at) prefetch_header(f->block[at - 1]);
    if (at + 1 < f->n) prefetch_header(f->block[at + 1]);
    const uint32_t size = f->size[at];
    if (uintptr_t(b) - uintptr_t(heap) + size < heap->size) prefetch_header(bytes(b) + size);
    if (size > need + kBlockHeaderSize) prefetch_header(bytes(b) + need);
    prefetch_header(heap->usedlist);
}

// The free block's size, its neighbours on the free list and the block above
// it.
struct AllocFree {
    uint32_t size;
    zu_tlowmemblock *fprev, *fnext, *above;
};

// Read from the index when the heap has one, which lists the same blocks in
// the same order, so that the work after need not wait for the block's
// header to arrive; from the header otherwise.
[[gnu::always_inline]] inline AllocFree alloc_readfree(const zu_tlowmemheap* heap, zu_tlowmemblock* b,
                                                       const freeindex* f, uint32_t at)
{
    if (f) {
        const uint32_t bsize = f->size[at];
        return {bsize, at ? f->block[at - 1] : nullptr, at + 1 < f->n ? f->block[at + 1] : nullptr,
                uintptr_t(b) - uintptr_t(heap) + bsize < heap->size
                    ? reinterpret_cast<zu_tlowmemblock*>(bytes(b) + bsize)
                    : nullptr};
    }
    return {b->size, b->listprev, b->listnext, b->memnext};
}

// Split: the remainder above need bytes takes the block's place on the free
// list; it is written whole and sealed, then its neighbours are re-pointed
// from the values it was given. Answers the remainder.
[[gnu::always_inline]] inline zu_tlowmemblock* alloc_split(zu_tlowmemheap* heap, zu_tlowmemblock* b, freeindex* f,
                                                           uint32_t at, const AllocFree& k, uint32_t need,
                                                           int32_t line, const namefield& name)
{
    auto* r = reinterpret_cast<zu_tlowmemblock*>(bytes(b) + need);
    const uint32_t rsize = k.size - need;
    header_put(r, k.fprev, k.fnext, b, k.above, rsize, 0, ptr_tlowmem.id++, line, name);
    free_relink(heap, r, k.fprev, k.fnext, k.above);
    if (f) {
        f->block[at] = r;
        f->size[at] = rsize;
    }
    return r;
}

// The whole block leaves the free list (and the index).
[[gnu::always_inline]] inline void alloc_takewhole(zu_tlowmemheap* heap, freeindex* f, uint32_t at, const AllocFree& k)
{
    if (f) index_erase(*f, at);
    list_unlink(&heap->freelist, k.fprev, k.fnext);
}

// The block goes to the head of the used list; its own header is written
// whole: all it keeps is the block below it.
[[gnu::always_inline]] inline void alloc_pushused(zu_tlowmemheap* heap, zu_tlowmemblock* b, uint32_t size,
                                                  zu_tlowmemblock* memnext, bool check, const char* file, int32_t line,
                                                  const namefield& name)
{
    zu_tlowmemblock* head = heap->usedlist;
    if (head) {
        if (check && !zu_lowmem_blockok(head)) zu_lowmem_fatalcrc(file, line, head);
        zu_lowmem_blockset(head, &zu_tlowmemblock::listprev, b);
    }
    heap->usedlist = b;
    header_put(b, nullptr, head, b->memprev, memnext, size, 1, ptr_tlowmem.id++, line, name);
}

}  // namespace

void* zu_lowmem_allocdebug(uint32_t size, const char* file, int32_t line)
{
    if (!ptr_tlowmem.total) return alloc_unmanaged(size, file, line);
    // The debug mode is read once: nothing below changes it before the watch.
    const int32_t mode = zu_sys_getdebugmode();
    const bool check = mode == 1 || mode == 2;
    if (mode == 2) zu_lowmem_checkalldebug(file, line);
    if (size == 0) return nullptr;
    if (size > kMaxRequest) zu_lowmem_fatalnomem(file, line, true, size);
    uint32_t need = need_of(size);

    zu_tlowmemheap* heap = nullptr;
    zu_tlowmemblock* b = nullptr;
    freeindex* f = nullptr;  // the heap's index, when it has one
    uint32_t at = 0;         // the block's position in it
    freeindex* slot = nullptr;  // the heap's record, which also knows how far the heap is filled
    if (!alloc_bestfit(need, heap, b, f, at, slot)) alloc_newheap(need, file, line, heap, b, f, at, slot);
    if (f) alloc_prefetch(heap, b, f, at, need);
    if (check && !zu_lowmem_blockok(b)) zu_lowmem_fatalcrc(file, line, b);
    const AllocFree k = alloc_readfree(heap, b, f, at);
    const bool split = k.size > need + kBlockHeaderSize;
    const uint64_t boff = uint64_t(uintptr_t(b) - uintptr_t(heap));
    // In the debug modes every byte up to the remainder's header end (or the
    // block's end) is written below: the headers whole and the data with the
    // fill byte, so the bytes the heap owes there need not be written twice.
    // A watch callback could look at the data before that fill, or switch the
    // mode off: with one set, the owed bytes are written first as always.
    if (check && !ptr_tlowmem.watchcallback)
        heap_claimto(slot, heap, boff, boff + (split ? need + kBlockHeaderSize : k.size));
    else
        heap_fillto(slot, heap, boff + (split ? need + kBlockHeaderSize : k.size));

    // The caller's source name, taken once for the block and a remainder.
    const namefield name = name_field(file);
    uint32_t bnewsize = k.size;
    zu_tlowmemblock* bmemnext = k.above;
    if (split) {
        bmemnext = alloc_split(heap, b, f, at, k, need, line, name);
        bnewsize = need;
    } else {
        alloc_takewhole(heap, f, at, k);
    }
    free_shrank(slot, k.size, split ? k.size - need : 0);
    alloc_pushused(heap, b, bnewsize, bmemnext, check, file, line, name);

    raise_mark(heap, uint32_t(uintptr_t(b) - uintptr_t(heap)) + b->size);
    if (watch(b) ? debugcheck() : check) std::memset(b + 1, kFillByte, b->size - kBlockHeaderSize);
    return b + 1;
}

int32_t zu_lowmem_canalloc(uint32_t size)
{
    if (size == 0) return 1;
    const uint32_t driver = zu_driver_memgetallocatable(kGranule);
    auto driverhas = [driver](uint64_t bytes) {
        return bytes <= driver && (!s_driverlimit || bytes <= s_driverlimit);
    };
    if (!ptr_tlowmem.total) return driverhas(size) ? 1 : 0;
    if (size > kMaxRequest) return 0;
    const uint32_t need = need_of(size);
    if (first_fitting(need)) return 1;
    // A new heap: the spare region when it would be taken, else the smallest
    // region the allocation's growth asks for.
    if (ptr_tlowmem.spare && uint64_t(need) + kHeapHeaderSize <= ptr_tlowmem.initsize &&
        (!s_driverlimit || ptr_tlowmem.initsize <= s_driverlimit))
        return 1;
    return driverhas(uint64_t(need) + kGrowFallbackSlack + kHeapHeaderSize) ? 1 : 0;
}

// Without the manager, a driver's block that is cleared or copied into
// whole at once is not filled first: nothing reads it in between.
void* zu_lowmem_clearallocdebug(uint32_t size, const char* file, int32_t line)
{
    if (!ptr_tlowmem.total && size) {
        void* p = alloc_driverblock(size, file, line);
        std::memset(p, 0, size);
        return p;
    }
    void* p = zu_lowmem_allocdebug(size, file, line);
    if (p) std::memset(p, 0, size);
    return p;
}

void* zu_lowmem_copyallocdebug(const void* source, uint32_t size, const char* file, int32_t line)
{
    if (size == 0) return nullptr;
    if (!ptr_tlowmem.total && source) {
        void* p = alloc_driverblock(size, file, line);
        std::memcpy(p, source, size);
        return p;
    }
    void* p = zu_lowmem_allocdebug(size, file, line);
    if (p && source) std::memcpy(p, source, size);
    return p;
}

// --- freeing ---

namespace {

// The header of a block given to free or resize in the heap that holds it
// (null: no heap holds the address); stops on anything that is not an intact
// allocated block of that heap. The checks follow the debug mode given.
zu_tlowmemblock* checked_block(zu_tlowmemheap* heap, void* data, const char* file, int32_t line, bool realloc,
                               int32_t mode)
{
    const char* what = realloc ? "Could not reallocate unknow block: " : "Could not deallocate unknow block: ";
    if (!heap) zu_lowmem_error((what + zu_lowmem_hex(data)).c_str(), nullptr);
    // Freeing names the header, resizing the address it was given.
    zu_tlowmemblock* b = header_at(heap, data);
    const void* shown = realloc ? data : static_cast<const void*>(bytes(data) - kBlockHeaderSize);
    if (!b) zu_lowmem_error((what + zu_lowmem_hex(shown)).c_str(), nullptr);
    if (mode == 2 && !on_used_list(heap, b, file, line, realloc))
        zu_lowmem_error((what + zu_lowmem_hex(shown)).c_str(), nullptr);
    if (mode == 1 || mode == 2) {
        if (!zu_lowmem_blockok(b)) zu_lowmem_fatalcrc(file, line, b);
        if (!realloc) check_with_neighbours(b, file, line);
    }
    if (!is_live(heap, b)) zu_lowmem_error((what + zu_lowmem_hex(shown)).c_str(), nullptr);
    return b;
}

void heap_giveback(zu_tlowmemheap* heap, const char* file, int32_t line)
{
    if (heap == ptr_tlowmem.heaps[0] || heap->usedlist || (heap->flags & 1u)) return;
    if (ptr_tlowmem.primary == heap) ptr_tlowmem.primary = nullptr;
    index_close(heap);
    ptr_tlowmem.total -= heap->size;
    ptr_tlowmem.sumhwm -= heap->maxused;
    uint32_t i = 0;
    while (ptr_tlowmem.heaps[i] != heap) ++i;
    for (; i + 1 < ptr_tlowmem.nbheap; ++i) ptr_tlowmem.heaps[i] = ptr_tlowmem.heaps[i + 1];
    ptr_tlowmem.nbheap--;
    if (!spare_keep(heap)) zu_driver_memdealloc(heap);
    void* t = drv_realloc(ptr_tlowmem.heaps, ptr_tlowmem.nbheap * uint32_t(sizeof(zu_tlowmemheap*)));
    if (!t) zu_lowmem_fatalnomem(file, line, false, 0);
    ptr_tlowmem.heaps = static_cast<zu_tlowmemheap**>(t);
}

}  // namespace

namespace {

// Frees a block of the heap that holds it (null: no heap does, which stops),
// in the debug mode given; the whole-heap check of mode 2 is done.
void dealloc_in(zu_tlowmemheap* heap, void* data, const char* file, int32_t line, int32_t mode)
{
    const bool check = mode == 1 || mode == 2;
    // Where the block would go among the free blocks (when the heap has an
    // index), found from its address alone, so that the headers of its free
    // neighbours are asked for while its own header is still on its way;
    // nothing is changed before the block has passed its checks.
    freeindex* const slot = heap ? slot_of(heap) : nullptr;
    freeindex* f = slot && slot->on ? slot : nullptr;
    uint32_t at = 0;
    if (f) {
        const auto* h = reinterpret_cast<const zu_tlowmemblock*>(bytes(data) - kBlockHeaderSize);
        prefetch_header(h);
        at = index_pos(*f, h);
        if (at) prefetch_header(f->block[at - 1]);
        if (at < f->n) prefetch_header(f->block[at]);
    }
    zu_tlowmemblock* b = checked_block(heap, data, file, line, false, mode);
    // The other headers the free will touch: the neighbours on the used list
    // and the block above.
    prefetch_header(b->listprev);
    prefetch_header(b->listnext);
    prefetch_header(b->memnext);
    if (check) std::memset(data, kFillByte, b->size - kBlockHeaderSize);

    // Off the used list.
    list_unlink(&heap->usedlist, b);
    // The header was found intact above; it is patched while the free may
    // still stop, so that a report shows it sealed.
    zu_lowmem_blocksetused(b, 0);

    // Onto the free list in address order, merged with free neighbours.
    // The index follows: cur is at position at (when the heap has one).
    // Past the last point where the free may stop, the block's own header is
    // written field by field and sealed once at the end (setb): it was found
    // intact, so the seal gives the checksum the patches would have. Every
    // other header is patched, so that one already damaged stays damaged.
    zu_tlowmemblock* head = heap->freelist;
    zu_tlowmemblock* cur = b;
    bool reseal = false;
    auto setb = [b, &reseal](zu_tlowmemblock* zu_tlowmemblock::*field, zu_tlowmemblock* value) {
        b->*field = value;
        reseal = true;
    };
    if (!head) {
        setb(&zu_tlowmemblock::listprev, nullptr);
        setb(&zu_tlowmemblock::listnext, nullptr);
        heap->freelist = b;
        if (f) index_insert(f, 0, b, b->size);
    } else {
        if (check) check_with_neighbours(head, file, line);
        if (b < head) {
            setb(&zu_tlowmemblock::listprev, nullptr);
            setb(&zu_tlowmemblock::listnext, head);
            zu_lowmem_blockset(head, &zu_tlowmemblock::listprev, b);
            heap->freelist = b;
            if (f) index_insert(f, 0, b, b->size);
        } else {
            // P: the nearest free block below: from the index, or found by
            // walking out both ways.
            zu_tlowmemblock* p = nullptr;
            if (f) {
                if (at) p = f->block[at - 1];
            } else {
                zu_tlowmemblock* up = b->memnext;
                zu_tlowmemblock* down = b->memprev;
                while (!p && (up || down)) {
                    if (up) {
                        if (!up->used) {
                            p = up->listprev;
                            break;
                        }
                        up = up->memnext;
                    }
                    if (down) {
                        if (!down->used) {
                            p = down;
                            break;
                        }
                        down = down->memprev;
                    }
                }
            }
            if (!p) zu_lowmem_error(("Could not deallocate unknow block: " + zu_lowmem_hex(b)).c_str(), nullptr);
            if (bytes(p) + p->size == bytes(b)) {
                zu_lowmem_blocksetsize(p, p->size + b->size);
                zu_lowmem_blockset(p, &zu_tlowmemblock::memnext, b->memnext);
                if (p->memnext) zu_lowmem_blockset(p->memnext, &zu_tlowmemblock::memprev, p);
                cur = p;
                if (f) f->size[--at] = p->size;
            } else {
                setb(&zu_tlowmemblock::listprev, p);
                setb(&zu_tlowmemblock::listnext, p->listnext);
                if (b->listnext) zu_lowmem_blockset(b->listnext, &zu_tlowmemblock::listprev, b);
                zu_lowmem_blockset(p, &zu_tlowmemblock::listnext, b);
                if (f) index_insert(f, at, b, b->size);
            }
        }
        zu_tlowmemblock* n = cur->listnext;
        if (n && bytes(cur) + cur->size == bytes(n)) {
            if (cur == b) {
                b->size += n->size;
                setb(&zu_tlowmemblock::listnext, n->listnext);
            } else {
                zu_lowmem_blocksetsize(cur, cur->size + n->size);
                zu_lowmem_blockset(cur, &zu_tlowmemblock::listnext, n->listnext);
            }
            if (cur->listnext) zu_lowmem_blockset(cur->listnext, &zu_tlowmemblock::listprev, cur);
            if (cur == b) setb(&zu_tlowmemblock::memnext, n->memnext);
            else zu_lowmem_blockset(cur, &zu_tlowmemblock::memnext, n->memnext);
            if (cur->memnext) zu_lowmem_blockset(cur->memnext, &zu_tlowmemblock::memprev, cur);
            if (f) {
                f->size[at] = cur->size;
                index_erase(*f, at + 1);
            }
        }
    }
    if (reseal) zu_lowmem_blockseal(b);
    free_grew(slot, cur->size);
    heap_giveback(heap, file, line);
}

}  // namespace

void zu_lowmem_deallocdebug(void* data, const char* file, int32_t line)
{
    if (!ptr_tlowmem.total) {
        zu_driver_memdealloc(data);
        return;
    }
    const int32_t mode = zu_sys_getdebugmode();
    if (mode == 2) zu_lowmem_checkalldebug(file, line);
    if (!data) return;
    dealloc_in(zu_lowmem_findheap(data), data, file, line, mode);
}

void zu_lowmem_deallocinheapdebug(zu_tlowmemheap* heap, void* data, const char* file, int32_t line)
{
    const int32_t mode = zu_sys_getdebugmode();
    if (mode == 2) zu_lowmem_checkalldebug(file, line);
    dealloc_in(heap, data, file, line, mode);
}

// --- resizing ---
//
// zu_lowmem_reallocdebug in its steps: without the manager, by a copy when
// resizing in place is off, shrinking (a free tail of its own, or the free
// neighbour above growing down), growing into the free neighbour above, or
// moving. The steps are inlined into it.

namespace {

// Without the manager (not initialised): the driver's resize.
[[gnu::always_inline]] inline void* realloc_unmanaged(void* data, uint32_t size, const char* file, int32_t line)
{
    if (size && s_driverlimit && size > s_driverlimit) zu_lowmem_fatalnomem(file, line, false, 0);
    void* p = zu_driver_memrealloc(data, size);
    if (size && !p) zu_lowmem_fatalnomem(file, line, false, 0);
    return p;
}

// Shrinking with no free block above: the tail of diff bytes becomes a free
// block of its own, put on the free list after the nearest free block below
// (or first, before the nearest one above).
[[gnu::always_inline]] inline void realloc_freetail(zu_tlowmemheap* heap, zu_tlowmemblock* b, zu_tlowmemblock* next,
                                                    uint32_t need, uint32_t diff, const char* file, int32_t line)
{
    auto* nb = reinterpret_cast<zu_tlowmemblock*>(bytes(b) + need);
    zu_lowmem_blockinit(nb, diff, file, line);
    nb->memprev = b;
    nb->memnext = next;
    if (next) zu_lowmem_blockset(next, &zu_tlowmemblock::memprev, nb);
    b->size = need;
    b->memnext = nb;
    zu_lowmem_blockseal(b);
    std::memset(nb + 1, kFillByte, diff - kBlockHeaderSize);
    zu_tlowmemblock* below = b->memprev;
    while (below && below->used) below = below->memprev;
    if (below) {
        nb->listprev = below;
        nb->listnext = below->listnext;
        zu_lowmem_blockset(below, &zu_tlowmemblock::listnext, nb);
    } else {
        zu_tlowmemblock* above = nb->memnext;
        while (above && above->used) above = above->memnext;
        nb->listprev = nullptr;
        nb->listnext = above;
        heap->freelist = nb;
    }
    if (nb->listnext) zu_lowmem_blockset(nb->listnext, &zu_tlowmemblock::listprev, nb);
    zu_lowmem_blockseal(nb);
    index_add(heap, nb);
    free_grew(slot_of(heap), nb->size);
}

// The free neighbour next, its header now tmp, moves to the block's new end
// at need bytes: the block is resealed and the free list and index follow.
// Answers the moved header.
[[gnu::always_inline]] inline zu_tlowmemblock* realloc_movefree(zu_tlowmemheap* heap, zu_tlowmemblock* b,
                                                                zu_tlowmemblock* next, uint32_t need,
                                                                const zu_tlowmemblock& tmp)
{
    auto* moved = reinterpret_cast<zu_tlowmemblock*>(bytes(b) + need);
    std::memcpy(moved, &tmp, sizeof tmp);
    b->size = need;
    b->memnext = moved;
    zu_lowmem_blockseal(b);
    free_relink_moved(heap, moved);
    index_replace(heap, next, moved);
    return moved;
}

// Shrinking under a free block: the free neighbour's header moves down to the
// block's new end.
[[gnu::always_inline]] inline void realloc_shrinkintofree(zu_tlowmemheap* heap, zu_tlowmemblock* b,
                                                          zu_tlowmemblock* next, uint32_t need, uint32_t diff)
{
    zu_tlowmemblock tmp;
    std::memcpy(&tmp, next, sizeof tmp);
    tmp.size += diff;
    zu_tlowmemblock* moved = realloc_movefree(heap, b, next, need, tmp);
    free_grew(slot_of(heap), moved->size);
    // Only the bytes that joined the free block are filled: the rest of
    // its data is as freeing left it (a whole-block fill would cost the
    // size of the free neighbour on every shrink).
    std::memset(moved + 1, kFillByte, diff);
}

// Growing by diff bytes into the free neighbour above, which is bigger: it is
// taken whole when less than a block would be left, else its header moves up
// past the grown block. Answers how far the heap is now used.
[[gnu::always_inline]] inline uint32_t realloc_growintofree(zu_tlowmemheap* heap, zu_tlowmemblock* b,
                                                            zu_tlowmemblock* next, uint32_t need, uint32_t diff)
{
    free_shrank(slot_of(heap), next->size, next->size - diff < kMinBlockSize ? 0 : next->size - diff);
    if (next->size - diff < kMinBlockSize) {
        heap_fillto(heap, uint64_t(uintptr_t(b) - uintptr_t(heap)) + b->size + next->size);
        index_remove(heap, next);
        free_unlink(heap, next);
        b->size += next->size;
        b->memnext = next->memnext;
        if (b->memnext) zu_lowmem_blockset(b->memnext, &zu_tlowmemblock::memprev, b);
        zu_lowmem_blockseal(b);
        return uint32_t(uintptr_t(b) - uintptr_t(heap)) + b->size;
    }
    heap_fillto(heap, uint64_t(uintptr_t(b) - uintptr_t(heap)) + need + kBlockHeaderSize);
    zu_tlowmemblock tmp;
    std::memcpy(&tmp, next, sizeof tmp);
    std::memset(bytes(b) + b->size, kFillByte, diff);
    tmp.size -= diff;
    zu_tlowmemblock* moved = realloc_movefree(heap, b, next, need, tmp);
    return uint32_t(uintptr_t(moved) - uintptr_t(heap)) + kBlockHeaderSize;
}

}  // namespace

void* zu_lowmem_reallocdebug(void* data, uint32_t size, const char* file, int32_t line)
{
    if (!ptr_tlowmem.total) return realloc_unmanaged(data, size, file, line);
    if (size == 0) {
        zu_lowmem_deallocdebug(data, file, line);
        return nullptr;
    }
    if (!data) return zu_lowmem_allocdebug(size, file, line);
    zu_tlowmemheap* heap = zu_lowmem_findheap(data);
    zu_tlowmemblock* b = checked_block(heap, data, file, line, true, zu_sys_getdebugmode());
    if (size > kMaxRequest) zu_lowmem_fatalnomem(file, line, true, size);

    if (!zu_mem_isreallocresizeenabled()) {
        void* n = zu_lowmem_allocdebug(size, file, line);
        uint32_t old = b->size - kBlockHeaderSize;
        std::memcpy(n, data, old < size ? old : size);
        zu_lowmem_deallocdebug(data, file, line);
        return n;
    }

    uint32_t need = need_of(size);
    if (need == b->size) return data;
    zu_tlowmemblock* next = b->memnext;
    if (next && debugcheck() && !zu_lowmem_blockok(next)) zu_lowmem_fatalcrc(file, line, next);

    if (need < b->size) {
        uint32_t diff = b->size - need;
        if (!next || next->used) {
            if (diff < kMinBlockSize) return data;
            realloc_freetail(heap, b, next, need, diff, file, line);
            return data;
        }
        realloc_shrinkintofree(heap, b, next, need, diff);
        return data;
    }

    uint32_t diff = need - b->size;
    if (next && !next->used && next->size > diff) {
        raise_mark(heap, realloc_growintofree(heap, b, next, need, diff));
        watch(b);
        return data;
    }
    void* n = zu_lowmem_allocdebug(size, file, line);
    std::memcpy(n, data, b->size - kBlockHeaderSize);
    zu_lowmem_deallocdebug(data, file, line);
    return n;
}

// --- aligned blocks ---

void* zu_lowmem_allocaligndebug(uint32_t size, int32_t alignment, const char* file, int32_t line)
{
    if (alignment < 1) return nullptr;
    if (uint64_t(size) + uint32_t(alignment) > 0xFFFFFFFFu) zu_lowmem_fatalnomem(file, line, true, size);
    auto* p = static_cast<uint8_t*>(zu_lowmem_allocdebug(size + uint32_t(alignment), file, line));
    if (!p) return nullptr;
    *p++ = 0x00;
    for (int32_t written = 1; written < alignment && uintptr_t(p) % uint32_t(alignment) != 0; ++written) *p++ = 0xFF;
    return p;
}

namespace {

// Steps back over the pad of an aligned block to its data start; the walk
// never leaves the heap when one holds the address.
uint8_t* align_start(void* data, zu_tlowmemheap* heap)
{
    auto* p = static_cast<uint8_t*>(data) - 1;
    const uint8_t* floor = heap ? bytes(heap) + kHeapHeaderSize + kBlockHeaderSize : nullptr;
    while (*p == 0xFF && (!floor || p > floor)) --p;
    return p;
}

}  // namespace

void zu_lowmem_deallocaligndebug(void* data, const char* file, int32_t line)
{
    if (!data) return;
    zu_tlowmemheap* heap = nullptr;
    if (ptr_tlowmem.nbheap) {
        heap = zu_lowmem_findheap(data);
        if (!heap) zu_lowmem_error("Could not deallocate unknow block!", nullptr);
    }
    zu_lowmem_deallocdebug(align_start(data, heap), file, line);
}

uint32_t zu_lowmem_getsize(void* data)
{
    if (!ptr_tlowmem.total || !data) return 0;
    if (debugall()) zu_lowmem_checkalldebug(kLowmemSource, __LINE__);
    if (debugcheck() && !zu_lowmem_findheap(data)) return 0;
    return (reinterpret_cast<zu_tlowmemblock*>(data) - 1)->size - kBlockHeaderSize;
}

uint32_t zu_lowmem_getsizealign(void* data)
{
    if (!data) return 0;
    if (debugall()) zu_lowmem_checkalldebug(kLowmemSource, __LINE__);
    zu_tlowmemheap* heap = zu_lowmem_findheap(data);
    if (debugcheck() && !heap) return 0;
    return zu_lowmem_getsize(align_start(data, heap));
}

// --- fatal error ---

void zu_lowmem_error(const char* message, zu_tlowmemblock* block)
{
    if (ptr_tlowmem.errorcallback) {
        ptr_tlowmem.errorcallback(message, block);
        zu_driver_fatal(message);
    }
    zu_report_printdirect("Kestrune Zu memory manager error:", 0);
    zu_report_printdirect(message, 0);
    std::string l = "Crash address:" + zu_lowmem_hex(block);
    if (block) {
        char file[kBlockFileSize];
        std::memcpy(file, block->file, sizeof file);
        file[kBlockFileSize - 1] = 0;
        l += " Block id:" + std::to_string(block->id) + " File:" + file + " Line:" + std::to_string(block->line);
    }
    zu_report_printdirectmessage(l.c_str(), 0);
    zu_report_printdirect("Memory status:", 0);
    zu_report_print(("Heap:    " + std::to_string(zu_lowmem_getnbheap())).c_str());
    zu_report_printdirect(("Total: " + std::to_string(zu_lowmem_gettotal())).c_str(), 0);
    zu_report_printdirect(("Max used: " + std::to_string(zu_lowmem_getmaxused())).c_str(), 0);
    if (!zu_driver_isconsolemode()) {
        zu_report_printdirect("Click to quit program...", 0);
        // Headless the view is taken away at once.
        zu_report_showconsole();
    }
    zu_driver_fatal(message);
}

void zu_lowmem_getvalidaddress(const void* address, int32_t* offset, int32_t* size)
{
    if (!offset || !size) return;
    if (debugall()) zu_lowmem_checkalldebug(kLowmemSource, __LINE__);
    zu_tlowmemheap* heap = nullptr;
    if (ptr_tlowmem.total && address) {
        auto a = uintptr_t(address);
        for (uint32_t i = 0; i < ptr_tlowmem.nbheap && !heap; ++i) {
            auto hb = uintptr_t(ptr_tlowmem.heaps[i]);
            if (hb <= a && a < hb + ptr_tlowmem.heaps[i]->size) heap = ptr_tlowmem.heaps[i];
        }
    }
    if (!heap) {
        *offset = 0;
        *size = 0;
        return;
    }
    // The caller is about to read the heap's bytes.
    heap_fillto(heap, heap->size);
    // The window is counted from the address, so it is cut to the bytes
    // between the heap's start and its end as seen from the address: a view
    // of an address near the heap's end reads no byte past it.
    const auto before = int64_t(uintptr_t(address) - uintptr_t(heap));
    const auto after = int64_t(heap->size) - before;
    const int64_t start = std::clamp<int64_t>(*offset, -before, after);
    const int64_t end = std::clamp<int64_t>(int64_t(*offset) + *size, start, after);
    *offset = int32_t(start);
    *size = int32_t(end - start);
}

void zu_lowmem_idcallback(zu_tlowmemblock* block)
{
    zu_report_print("Kestrune Zu memory manager id callback:");
    std::string l = "Id address:" + zu_lowmem_hex(block) + " Block id:" + std::to_string(block ? block->id : 0);
    zu_report_print(l.c_str());
    zu_report_print("Press OK to continue...");
    zu_report_showconsole();
}
