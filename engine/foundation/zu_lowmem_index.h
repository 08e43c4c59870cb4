// The heap manager's free-block index. Part of zu_lowmem.cpp's unit: it is
// included there, inside the file's private namespace, after the helpers it
// uses (bytes, raise_peakused, the header operations), so that the
// allocation and freeing paths inline it as they always have. Include it
// nowhere else.
#pragma once

// --- the free-block index ---
//
// Best fit walks the whole free list of a heap, and each step of the walk
// touches another header, mostly one no cache holds any more. So each heap's
// free blocks are also listed outside the heap, in address order, as two
// arrays: their sizes and their headers. Best fit scans the sizes alone and
// picks the very block the list walk picks (the smallest that holds the
// request, the lowest of equals); freeing finds the free neighbour below by a
// search of the addresses instead of a walk over the blocks in memory. Every
// change of a free list makes the same change here; the list stays the
// reference for everything else (walks, statistics, reports, checks).
//
// The arrays live in the host's memory, not in the driver's: the driver's
// accounting and every address it hands out stay as they were. Their storage
// is kept for the next heap when a heap is given back. An index that cannot
// grow is switched off for its heap, which then walks its list as before.
//
// The slot also holds how far its heap has been filled. A heap (the first, a
// caller's, one added for a request that fitted nowhere) is mostly used far
// below its end, or given back long before its end is reached, so the fill
// byte is written as the blocks handed out reach further (heap_fillto), not
// over the whole region at once: every byte the manager hands out or shows
// reads as it would have, and the rest is owed.
struct freeindex {
    zu_tlowmemheap* heap;     // null: the record is free
    bool on;                  // the arrays mirror the heap's free list
    uint32_t filled;          // bytes from the heap's start that hold their contents
    uint32_t n, cap;
    uint32_t* size;           // sizes, in address order
    zu_tlowmemblock** block;  // headers, ascending
    // The size of the heap's largest free block; while stale, a bound it
    // does not exceed (a block of that size was taken or shrank since).
    uint32_t largest;
    bool stale;
    uint32_t sure;   // a free block at least this large is known to be there
    uint32_t order;  // the heap's entry in the heap table
};

// --- the heap directory ---
//
// Every heap has a record (its index and its largest free block), listed
// three ways outside the heaps: in the order of the heap table, by address
// (to find the heap holding an address by a binary search), and in a tree
// of the largest free blocks over the table's order, which answers in a
// few steps which is the first heap in the table with a free block of a
// given size: the heap the walk over the table would stop at. Records of
// heaps given back are kept with their arrays for the next heap.
//
// The directory lives in the host's memory as the arrays do, and never
// through the program's global operators: a program may route those into
// the very heaps the directory describes, and a directory growing while it
// is being changed would then call the manager back.

struct heapdirectory {
    zu_hostvector<freeindex*> order;   // as the heap table
    zu_hostvector<freeindex*> byaddr;  // by the heap's address
    zu_hostvector<freeindex*> pool;    // free records
    zu_hostvector<uint32_t> tree;      // leaves at [leaves, 2 * leaves): the records' largest
    uint32_t leaves = 0;
    bool overlap = false;            // a heap lies inside another: addresses are found in table order
    freeindex* last = nullptr;       // the record found last
};
// Ready before any constructor runs (the manager may be called from one)
// and never destroyed: the records stay reachable up to the end of the
// program.
union heapdirectoryholder {
    heapdirectory dir;
    constexpr heapdirectoryholder() : dir() {}
    ~heapdirectoryholder() {}
};
constinit heapdirectoryholder s_dirholder;
heapdirectory& s_dir = s_dirholder.dir;
bool s_indexenabled = true;  // test control: off, every heap walks its list

// The record of a heap (null for an address that is no heap's).
freeindex* slot_of(const zu_tlowmemheap* heap)
{
    freeindex* last = s_dir.last;
    if (last && last->heap == heap) return last;
    auto it = std::lower_bound(s_dir.byaddr.begin(), s_dir.byaddr.end(), heap,
                               [](const freeindex* f, const zu_tlowmemheap* h) { return f->heap < h; });
    if (it == s_dir.byaddr.end() || (*it)->heap != heap) return nullptr;
    s_dir.last = *it;
    return *it;
}

freeindex* index_of(const zu_tlowmemheap* heap)
{
    freeindex* f = slot_of(heap);
    return f && f->on ? f : nullptr;
}

// The record of the heap whose region holds the address strictly inside it,
// the first such heap in the table (null when none does).
freeindex* slot_holding(const void* address)
{
    const auto a = uintptr_t(address);
    auto holds = [a](const freeindex* f) {
        const auto h = uintptr_t(f->heap);
        return h < a && a < h + f->heap->size;
    };
    if (s_dir.overlap) {
        for (freeindex* f : s_dir.order)
            if (holds(f)) return f;
        return nullptr;
    }
    freeindex* last = s_dir.last;
    if (last && holds(last)) return last;
    // The last heap that starts below the address.
    auto it = std::lower_bound(s_dir.byaddr.begin(), s_dir.byaddr.end(), a,
                               [](const freeindex* f, uintptr_t x) { return uintptr_t(f->heap) < x; });
    if (it == s_dir.byaddr.begin()) return nullptr;
    freeindex* f = *--it;
    if (!holds(f)) return nullptr;
    s_dir.last = f;
    return f;
}

void tree_set(const freeindex* f)
{
    uint32_t i = s_dir.leaves + f->order;
    s_dir.tree[i] = f->largest;
    for (i /= 2; i; i /= 2) {
        const uint32_t m = std::max(s_dir.tree[2 * i], s_dir.tree[2 * i + 1]);
        if (s_dir.tree[i] == m) break;
        s_dir.tree[i] = m;
    }
}

// Renumbers the records in table order and builds the tree over them.
void tree_build()
{
    const auto n = uint32_t(s_dir.order.size());
    uint32_t leaves = 1;
    while (leaves < n) leaves *= 2;
    s_dir.leaves = leaves;
    s_dir.tree.assign(size_t(2) * leaves, 0);
    for (uint32_t i = 0; i < n; ++i) {
        s_dir.order[i]->order = i;
        s_dir.tree[leaves + i] = s_dir.order[i]->largest;
    }
    for (uint32_t i = leaves - 1; i; --i) s_dir.tree[i] = std::max(s_dir.tree[2 * i], s_dir.tree[2 * i + 1]);
}

// The first record in table order whose largest is at least need (null
// when none is).
freeindex* tree_first(uint32_t need)
{
    if (s_dir.tree.empty() || s_dir.tree[1] < need) return nullptr;
    uint32_t i = 1;
    while (i < s_dir.leaves) i = s_dir.tree[2 * i] >= need ? 2 * i : 2 * i + 1;
    return s_dir.order[i - s_dir.leaves];
}

void find_overlap()
{
    s_dir.overlap = false;
    for (size_t i = 1; i < s_dir.byaddr.size(); ++i) {
        const zu_tlowmemheap* below = s_dir.byaddr[i - 1]->heap;
        if (uintptr_t(below) + below->size > uintptr_t(s_dir.byaddr[i]->heap)) s_dir.overlap = true;
    }
}

// A record for a new heap, the table's last entry, whose first bytes are
// filled (with the index switched off the heap walks its list and is filled
// whole at once).
freeindex* index_open(zu_tlowmemheap* heap, uint32_t filled)
{
    freeindex* f;
    if (s_dir.pool.empty()) {
        void* p = std::calloc(1, sizeof(freeindex));
        if (!p) throw std::bad_alloc();
        f = new (p) freeindex{};
    } else {
        f = s_dir.pool.back();
        s_dir.pool.pop_back();
    }
    f->heap = heap;
    f->on = s_indexenabled;
    f->n = 0;
    f->largest = 0;
    f->stale = false;
    f->sure = 0;
    if (!s_indexenabled && filled < heap->size) {
        std::memset(bytes(heap) + filled, kFillByte, heap->size - filled);
        filled = heap->size;
    }
    f->filled = filled;
    s_dir.order.push_back(f);
    auto at = std::lower_bound(s_dir.byaddr.begin(), s_dir.byaddr.end(), heap,
                               [](const freeindex* g, const zu_tlowmemheap* h) { return g->heap < h; });
    s_dir.byaddr.insert(at, f);
    find_overlap();
    tree_build();
    return f;
}

// The fill of the bytes a heap newly reaches. Once the heaps together
// outgrow what the processor's caches hold (kFillStreamTotal), those bytes
// lie in no cache, and ordinary stores would first read every line they
// write, though most of the bytes handed out are not read soon. The lines
// are then written by streaming stores, which write whole lines without
// reading them and leave the caches alone, except those just below the end
// asked for (the header and data of the block just handed out, and the next
// block's header), which are written the ordinary way. While the heaps are
// smaller their bytes are mostly still cached from an earlier use, and the
// ordinary stores are the faster. The bytes are the same either way; the
// test control s_fillroad picks a road: 0 as above, 1 the ordinary stores
// alone, 2 the streaming stores for every long run.
constexpr size_t kFillStreamMin = 1024;
constexpr size_t kFillCachedTail = 256;
constexpr uint32_t kFillStreamTotal = 16u << 20;
int32_t s_fillroad = 0;

#if defined(__x86_64__) && defined(__GNUC__)
void fill_stream(uint8_t* from, uint8_t* to)
{
    const __m128i v = _mm_set1_epi8(static_cast<char>(kFillByte));
    for (uint8_t* q = from; q < to; q += 64) {
        _mm_stream_si128(reinterpret_cast<__m128i*>(q), v);
        _mm_stream_si128(reinterpret_cast<__m128i*>(q + 16), v);
        _mm_stream_si128(reinterpret_cast<__m128i*>(q + 32), v);
        _mm_stream_si128(reinterpret_cast<__m128i*>(q + 48), v);
    }
}
#endif

// Fills [p, p + n) with the fill byte; hot: the end asked for, at most p + n.
void fill_run(uint8_t* p, size_t n, uint8_t* hot)
{
#if defined(__x86_64__) && defined(__GNUC__)
    if (n >= kFillStreamMin && s_fillroad != 1 && (s_fillroad == 2 || ptr_tlowmem.total >= kFillStreamTotal)) {
        auto down = [](uint8_t* q) { return reinterpret_cast<uint8_t*>(uintptr_t(q) & ~uintptr_t(63)); };
        uint8_t* const end = p + n;
        uint8_t* const a = down(p + 63);
        uint8_t* const e = down(end);
        // The cached lines: those from kFillCachedTail below the end asked for
        // up to it, cut to the run's whole lines.
        uint8_t* hlo = std::clamp(down(hot - std::min<size_t>(kFillCachedTail, size_t(hot - p))), a, e);
        uint8_t* hhi = std::clamp(down(hot + 63), hlo, e);
        std::memset(p, kFillByte, size_t(a - p));
        fill_stream(a, hlo);
        fill_stream(hhi, e);
        // The streamed lines are ordered before any store that follows.
        _mm_sfence();
        std::memset(hlo, kFillByte, size_t(hhi - hlo));
        std::memset(e, kFillByte, size_t(end - e));
        return;
    }
#endif
    (void)hot;
    std::memset(p, kFillByte, n);
}

// Writes the fill byte the heap still owes below end (f: its record).
void heap_fillto(freeindex* f, zu_tlowmemheap* heap, uint64_t end)
{
    if (!f || end <= f->filled) return;
    uint8_t* const hot = bytes(heap) + std::min<uint64_t>(end, heap->size);
    // A little ahead, so that small blocks handed out one after another do
    // not each come back here.
    end = end + 4095 < heap->size ? (end + 4095) & ~uint64_t(4095) : heap->size;
    fill_run(bytes(heap) + f->filled, size_t(end - f->filled), hot);
    f->filled = uint32_t(end);
}

// The bytes from offset from to end of the heap are about to be written whole
// by the caller (headers and the debug modes' fill of a block's data), so
// what the heap still owes there is not written first: only a gap below from,
// were there one, is filled (f: its record).
void heap_claimto(freeindex* f, zu_tlowmemheap* heap, uint64_t from, uint64_t end)
{
    if (!f || end <= f->filled) return;
    if (from > f->filled) std::memset(bytes(heap) + f->filled, kFillByte, size_t(from - f->filled));
    f->filled = uint32_t(end);
}

void index_release(freeindex* f)
{
    f->heap = nullptr;
    f->on = false;
    f->n = 0;
    s_dir.pool.push_back(f);
}

// The heap leaves the table (its entry and those after it move down).
void index_close(const zu_tlowmemheap* heap)
{
    freeindex* f = slot_of(heap);
    if (!f) return;
    s_dir.order.erase(s_dir.order.begin() + f->order);
    s_dir.byaddr.erase(std::find(s_dir.byaddr.begin(), s_dir.byaddr.end(), f));
    s_dir.last = nullptr;
    index_release(f);
    find_overlap();
    tree_build();
}

void index_closeall()
{
    for (freeindex* f : s_dir.order) index_release(f);
    s_dir.order.clear();
    s_dir.byaddr.clear();
    s_dir.tree.clear();
    s_dir.leaves = 0;
    s_dir.overlap = false;
    s_dir.last = nullptr;
}

// The largest free block of a heap: a free block grew to size, or one of
// oldsize shrank to newsize (0: it was taken). A block that was the largest
// leaves the largest as a bound to be worked out again when a request
// needs it; a request no larger than a block known to be there needs no
// more.
inline void free_grew(freeindex* f, uint32_t size)
{
    if (size > f->sure) f->sure = size;
    if (size > f->largest) {
        f->largest = size;
        tree_set(f);
    }
}

inline void free_shrank(freeindex* f, uint32_t oldsize, uint32_t newsize)
{
    if (oldsize >= f->largest) f->stale = true;
    if (oldsize >= f->sure && newsize < f->sure) f->sure = newsize;
}

// Makes the record's largest exact again.
void largest_resolve(freeindex* f)
{
    uint32_t m = 0;
    if (f->on) {
        for (uint32_t i = 0; i < f->n; ++i) m = std::max(m, f->size[i]);
    } else {
        for (const zu_tlowmemblock* b = f->heap->freelist; b; b = b->listnext) m = std::max(m, b->size);
    }
    f->largest = m;
    f->sure = m;
    f->stale = false;
    tree_set(f);
}

// Whether the heap has a free block of need bytes.
inline bool heap_fits(freeindex* f, uint32_t need)
{
    if (need <= f->sure) return true;
    if (f->largest < need) return false;
    if (f->stale) largest_resolve(f);
    return f->largest >= need;
}

// The first heap in table order with a free block of need bytes, or null.
freeindex* first_fitting(uint32_t need)
{
    for (;;) {
        freeindex* f = tree_first(need);
        if (!f || !f->stale || need <= f->sure) return f;
        largest_resolve(f);
    }
}

// Position of the first entry at or above the header: a binary search
// without the branches that the search of a random address mispredicts.
uint32_t index_pos(const freeindex& f, const zu_tlowmemblock* b)
{
    uint32_t n = f.n;
    if (n == 0) return 0;
    zu_tlowmemblock* const* base = f.block;
    while (n > 1) {
        const uint32_t half = n / 2;
        base += half & (0u - uint32_t(base[half - 1] < b));
        n -= half;
    }
    return uint32_t(base - f.block) + (*base < b ? 1u : 0u);
}

void index_insert(freeindex*& f, uint32_t at, zu_tlowmemblock* b, uint32_t size)
{
    if (f->n == f->cap) {
        const uint32_t cap = f->cap ? f->cap * 2 : 64;
        auto* s = static_cast<uint32_t*>(std::realloc(f->size, size_t(cap) * sizeof(uint32_t)));
        if (s) f->size = s;
        auto* k = s ? static_cast<zu_tlowmemblock**>(std::realloc(f->block, size_t(cap) * sizeof(zu_tlowmemblock*))) : nullptr;
        if (k) f->block = k;
        if (!s || !k) {
            f->on = false;
            f->n = 0;
            f = nullptr;
            return;
        }
        f->cap = cap;
    }
    std::memmove(f->size + at + 1, f->size + at, size_t(f->n - at) * sizeof(uint32_t));
    std::memmove(f->block + at + 1, f->block + at, size_t(f->n - at) * sizeof(zu_tlowmemblock*));
    f->size[at] = size;
    f->block[at] = b;
    f->n++;
}

void index_erase(freeindex& f, uint32_t at)
{
    std::memmove(f.size + at, f.size + at + 1, size_t(f.n - at - 1) * sizeof(uint32_t));
    std::memmove(f.block + at, f.block + at + 1, size_t(f.n - at - 1) * sizeof(zu_tlowmemblock*));
    f.n--;
}

// A free block whose header moved inside its own range, or whose size
// changed: its place among the free blocks stays.
void index_replace(const zu_tlowmemheap* heap, const zu_tlowmemblock* before, zu_tlowmemblock* after)
{
    freeindex* f = index_of(heap);
    if (!f) return;
    const uint32_t at = index_pos(*f, before);
    f->block[at] = after;
    f->size[at] = after->size;
}

void index_remove(const zu_tlowmemheap* heap, const zu_tlowmemblock* b)
{
    freeindex* f = index_of(heap);
    if (f) index_erase(*f, index_pos(*f, b));
}

void index_add(const zu_tlowmemheap* heap, zu_tlowmemblock* b)
{
    freeindex* f = index_of(heap);
    if (f) index_insert(f, index_pos(*f, b), b, b->size);
}

// Writes the header of a heap over a region entered as the table's last
// entry, with one free block over the rest. The region's first filled bytes
// hold the fill byte (at least the headers' kNewHeapMark bytes); the rest is
// filled at once or, when the heap gets an index slot, as blocks reach it.
zu_tlowmemheap* heap_create(void* region, uint32_t size, uint32_t flags, uint32_t filled)
{
    auto* heap = static_cast<zu_tlowmemheap*>(region);
    ptr_tlowmem.heaps[ptr_tlowmem.nbheap++] = heap;
    ptr_tlowmem.total += size;
    if (ptr_tlowmem.total > ptr_tlowmem.totalmax) ptr_tlowmem.totalmax = ptr_tlowmem.total;
    std::memset(heap, 0, sizeof *heap);
    heap->flags = flags;
    heap->size = size;
    heap->maxused = kNewHeapMark;
    ptr_tlowmem.sumhwm += kNewHeapMark;
    raise_peakused();
    auto* b = reinterpret_cast<zu_tlowmemblock*>(bytes(heap) + kHeapHeaderSize);
    zu_lowmem_blockinit(b, size - kHeapHeaderSize, kLowmemSource, 0);
    zu_lowmem_blockseal(b);
    heap->freelist = b;
    freeindex* f = index_open(heap, filled);
    index_add(heap, b);
    free_grew(f, b->size);
    return heap;
}

// Calls the watch callback when the block is the one watched; true when it
// was called (it may have changed the debug mode).
bool watch(zu_tlowmemblock* b)
{
    if (!ptr_tlowmem.watchcallback || b->id != ptr_tlowmem.watchid) return false;
    ptr_tlowmem.watchcallback(b);
    return true;
}

// The smallest free block that holds need bytes, the lowest of equals (the
// list is in address order). An exact fit ends the search: nothing after it
// can be smaller, nor an equal one lower.
zu_tlowmemblock* bestfit_walk(zu_tlowmemheap* heap, uint32_t need)
{
    zu_tlowmemblock* best = nullptr;
    uint32_t bestsize = 0xFFFFFFFFu;
    for (zu_tlowmemblock* b = heap->freelist; b; b = b->listnext) {
        const uint32_t size = b->size;
        if (size >= need && (!best || size < bestsize)) {
            best = b;
            bestsize = size;
            if (size == need) break;
        }
    }
    return best;
}

// The position of the smallest of size - need taken without sign, the lowest
// of equals (n > 0): a block too small wraps round above every block that
// holds the request, so the position is the walk's pick when that block holds
// the request and there is no pick otherwise. One key of (difference,
// position) per block, the smallest kept: the scan has no branch to
// mispredict.
uint32_t fit_scan(const uint32_t* size, uint32_t n, uint32_t need)
{
    uint64_t best = ~uint64_t(0);
    for (uint32_t i = 0; i < n; ++i) {
        const uint64_t key = uint64_t(size[i] - need) << 32 | i;
        best = key < best ? key : best;
    }
    return uint32_t(best);
}

#if defined(__x86_64__) && defined(__GNUC__)
// The same eight sizes at a time, in one pass: each lane keeps its smallest
// difference and the first position where it saw it (a later position
// replaces it only when strictly smaller). The last sizes are loaded under a
// mask; the lanes past the end hold the largest difference, which replaces
// nothing. The lanes are then merged in the registers: the smallest
// difference, then the lowest position among the lanes that hold it. When
// the smallest is the largest difference no block holds the request, and any
// position answers that (position 0).
__attribute__((target("avx2"), always_inline)) inline void fit_take(__m256i d, __m256i& vmin, __m256i& vpos,
                                                                    __m256i& pos)
{
    const __m256i m = _mm256_min_epu32(vmin, d);
    // Lanes where the minimum did not move keep their position.
    vpos = _mm256_blendv_epi8(pos, vpos, _mm256_cmpeq_epi32(m, vmin));
    vmin = m;
    pos = _mm256_add_epi32(pos, _mm256_set1_epi32(8));
}

__attribute__((target("avx2"))) uint32_t fit_scan_avx2(const uint32_t* size, uint32_t n, uint32_t need)
{
    const __m256i vneed = _mm256_set1_epi32(int32_t(need));
    const __m256i ones = _mm256_set1_epi32(-1);
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i vmin = ones;
    __m256i pos = lanes;
    __m256i vpos = pos;
    uint32_t i = 0;
    for (; i + 8 <= n; i += 8)
        fit_take(_mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(size + i)), vneed), vmin, vpos,
                 pos);
    if (i < n) {
        const __m256i live = _mm256_cmpgt_epi32(_mm256_set1_epi32(int32_t(n - i)), lanes);
        const __m256i s = _mm256_maskload_epi32(reinterpret_cast<const int*>(size + i), live);
        fit_take(_mm256_or_si256(_mm256_sub_epi32(s, vneed), _mm256_andnot_si256(live, ones)), vmin, vpos, pos);
    }
    __m256i m = _mm256_min_epu32(vmin, _mm256_permute2x128_si256(vmin, vmin, 1));
    m = _mm256_min_epu32(m, _mm256_shuffle_epi32(m, _MM_SHUFFLE(1, 0, 3, 2)));
    m = _mm256_min_epu32(m, _mm256_shuffle_epi32(m, _MM_SHUFFLE(2, 3, 0, 1)));
    __m256i p = _mm256_or_si256(vpos, _mm256_andnot_si256(_mm256_cmpeq_epi32(vmin, m), ones));
    p = _mm256_min_epu32(p, _mm256_permute2x128_si256(p, p, 1));
    p = _mm256_min_epu32(p, _mm256_shuffle_epi32(p, _MM_SHUFFLE(1, 0, 3, 2)));
    p = _mm256_min_epu32(p, _mm256_shuffle_epi32(p, _MM_SHUFFLE(2, 3, 0, 1)));
    if (uint32_t(_mm256_cvtsi256_si32(m)) == 0xFFFFFFFFu) return 0;
    return uint32_t(_mm256_cvtsi256_si32(p));
}

bool avx2_available()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}
#else
uint32_t fit_scan_avx2(const uint32_t* size, uint32_t n, uint32_t need) { return fit_scan(size, n, need); }
bool avx2_available() { return false; }
#endif

const bool s_fitavx2 = avx2_available();

// The same block from the heap's index when it has one, without touching a
// header (fout gets the index or null, at the block's position in it); r is
// the heap's record.
__attribute__((always_inline)) inline zu_tlowmemblock* bestfit_in(freeindex* r, uint32_t need,
                                                                 freeindex** fout = nullptr, uint32_t* at = nullptr)
{
    freeindex* f = r && r->on ? r : nullptr;
    if (fout) *fout = f;
    if (!f) return bestfit_walk(r->heap, need);
    if (f->n == 0) return nullptr;
    const uint32_t i = s_fitavx2 ? fit_scan_avx2(f->size, f->n, need) : fit_scan(f->size, f->n, need);
    if (f->size[i] < need) return nullptr;
    if (at) *at = i;
    return f->block[i];
}

zu_tlowmemblock* bestfit(zu_tlowmemheap* heap, uint32_t need) { return bestfit_in(slot_of(heap), need); }
