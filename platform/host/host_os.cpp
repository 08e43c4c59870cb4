#include "host/host_os.h"

#include <sys/mman.h>

#include <cstdio>
#include <cstdlib>

#include "host/host_config.h"
#include "host/host_debug.h"

namespace host {

// ---- halt hook ----

namespace {
bool s_haltThrows = false;
bool s_haltAborts = false;
bool s_outputFailed = false;
}

void setHaltThrows(bool on) { s_haltThrows = on; }
bool haltThrows() { return s_haltThrows; }
void setHaltAborts(bool on) { s_haltAborts = on; }
void noteOutputFailure() { s_outputFailed = true; }
bool outputFailed() { return s_outputFailed; }

void halt(int code, const char* reason)
{
    if (code == kHaltStop && s_outputFailed) code = kHaltOutput;
    if (s_haltThrows) throw HaltError(code, reason ? reason : "");
    if (code != kHaltStop) std::fprintf(stderr, "halt %d: %s\n", code, reason ? reason : "");
    if (s_haltAborts && code != kHaltStop) std::abort();
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(code);
}

void panic(const char* message)
{
    debugWrite(message ? message : "");
    halt(kHaltPanic, message);
}

// ---- heaps ----

namespace {
uint64_t roundUp(uint64_t v, uint64_t a) { return (v + a - 1) & ~(a - 1); }
}  // namespace

Heap::Heap(uint8_t* base, uint64_t size) : m_base(base), m_size(size)
{
    // The usable range starts and ends on the grain.
    uint64_t lead = roundUp(reinterpret_cast<uintptr_t>(base), kHeapGrain) - reinterpret_cast<uintptr_t>(base);
    if (base && size > lead) {
        uint64_t len = (size - lead) & ~(kHeapGrain - 1);
        if (len > 0) freeAdd(lead, len);
    }
}

namespace {
// The size class of a free range's length (above 0).
unsigned sizeClass(uint64_t len) { return 63u - unsigned(__builtin_clzll(len)); }
}  // namespace

void Heap::freeAdd(uint64_t off, uint64_t len)
{
    m_free[off] = len;
    const unsigned k = sizeClass(len);
    m_bysize[k].insert(off);
    m_sizeclasses |= uint64_t(1) << k;
}

Heap::FreeIt Heap::freeErase(FreeIt it)
{
    const unsigned k = sizeClass(it->second);
    m_bysize[k].erase(it->first);
    if (m_bysize[k].empty()) m_sizeclasses &= ~(uint64_t(1) << k);
    return m_free.erase(it);
}

void Heap::freeResize(FreeIt it, uint64_t len)
{
    const unsigned from = sizeClass(it->second), to = sizeClass(len);
    it->second = len;
    if (from == to) return;
    m_bysize[from].erase(it->first);
    if (m_bysize[from].empty()) m_sizeclasses &= ~(uint64_t(1) << from);
    m_bysize[to].insert(it->first);
    m_sizeclasses |= uint64_t(1) << to;
}

// First fit without walking every free range: at the grain every range of a
// class above the request's holds it, so the lowest of each such class is a
// candidate; in the request's own class the ranges are tried in address
// order below the best candidate. The pick is the range the walk over all
// ranges in address order would stop at. Larger alignments walk.
Heap::FreeIt Heap::firstFit(uint64_t need, uint64_t align)
{
    uintptr_t base = reinterpret_cast<uintptr_t>(m_base);
    if (align > kHeapGrain) {
        for (auto it = m_free.begin(); it != m_free.end(); ++it) {
            uint64_t pad = roundUp(base + it->first, align) - base - it->first;
            if (pad <= it->second && it->second - pad >= need) return it;
        }
        return m_free.end();
    }
    const unsigned k = sizeClass(need);
    uint64_t best = UINT64_MAX;
    uint64_t above = k < 63 ? m_sizeclasses & (~uint64_t(0) << (k + 1)) : 0;
    for (; above; above &= above - 1) {
        const uint64_t off = *m_bysize[__builtin_ctzll(above)].begin();
        if (off < best) best = off;
    }
    for (uint64_t off : m_bysize[k]) {
        if (off >= best) break;
        if (m_free.find(off)->second >= need) {
            best = off;
            break;
        }
    }
    return best == UINT64_MAX ? m_free.end() : m_free.find(best);
}

void* Heap::alloc(uint64_t size, uint64_t align)
{
    if (size == 0 || size > m_size) return nullptr;
    if (align < kHeapGrain) align = kHeapGrain;
    if (align & (align - 1)) return nullptr;
    uint64_t need = roundUp(size, kHeapGrain);
    uintptr_t base = reinterpret_cast<uintptr_t>(m_base);
    auto it = firstFit(need, align);
    if (it == m_free.end()) return nullptr;
    uint64_t off = it->first, len = it->second;
    uint64_t start = roundUp(base + off, align) - base;
    uint64_t pad = start - off;
    freeErase(it);
    if (pad) freeAdd(off, pad);
    uint64_t tail = len - pad - need;
    if (tail) freeAdd(start + need, tail);
    m_used[start] = need;
    return m_base + start;
}

void Heap::insertFree(uint64_t off, uint64_t len)
{
    auto next = m_free.lower_bound(off);
    if (next != m_free.end() && off + len == next->first) {
        len += next->second;
        next = freeErase(next);
    }
    if (next != m_free.begin()) {
        auto prev = std::prev(next);
        if (prev->first + prev->second == off) {
            freeResize(prev, prev->second + len);
            return;
        }
    }
    freeAdd(off, len);
}

bool Heap::free(void* p)
{
    if (!contains(p)) return false;
    auto it = m_used.find(static_cast<uint64_t>(static_cast<uint8_t*>(p) - m_base));
    if (it == m_used.end()) return false;
    uint64_t off = it->first, len = it->second;
    m_used.erase(it);
    insertFree(off, len);
    return true;
}

bool Heap::resizeInPlace(void* p, uint64_t size)
{
    if (!contains(p) || size == 0) return false;
    auto it = m_used.find(static_cast<uint64_t>(static_cast<uint8_t*>(p) - m_base));
    if (it == m_used.end()) return false;
    if (size > m_size) return false;
    uint64_t need = roundUp(size, kHeapGrain);
    uint64_t off = it->first, len = it->second;
    if (need == len) return true;
    if (need < len) {
        it->second = need;
        insertFree(off + need, len - need);
        return true;
    }
    auto next = m_free.find(off + len);
    if (next == m_free.end() || len + next->second < need) return false;
    uint64_t rest = len + next->second - need;
    freeErase(next);
    if (rest) freeAdd(off + need, rest);
    it->second = need;
    return true;
}

uint64_t Heap::blockSize(const void* p) const
{
    if (!contains(p)) return 0;
    auto it = m_used.find(static_cast<uint64_t>(static_cast<const uint8_t*>(p) - m_base));
    return it == m_used.end() ? 0 : it->second;
}

uint64_t Heap::largestFree(uint64_t align) const
{
    if (align < kHeapGrain) align = kHeapGrain;
    uintptr_t base = reinterpret_cast<uintptr_t>(m_base);
    uint64_t best = 0;
    for (const auto& [off, len] : m_free) {
        uint64_t pad = roundUp(base + off, align) - (base + off);
        if (pad < len && len - pad > best) best = len - pad;
    }
    return best;
}

uint64_t Heap::freeBytes() const
{
    uint64_t sum = 0;
    for (const auto& [off, len] : m_free) sum += len;
    return sum;
}

bool Heap::contains(const void* p) const
{
    auto* b = static_cast<const uint8_t*>(p);
    return m_base && b >= m_base && b < m_base + m_size;
}

// ---- memory arenas ----

namespace {
struct ArenaState {
    Arena arena;
    Heap* heap = nullptr;
    bool tried = false;
};
ArenaState s_arenas[2];

uint64_t configuredSize(int index)
{
    return index == kArena1 ? config().arena1Size : config().arena2Size;
}

ArenaState* arenaState(int index, bool map)
{
    if (index != kArena1 && index != kArena2) return nullptr;
    ArenaState& s = s_arenas[index];
    if (!s.tried && map) {
        s.tried = true;
        uint64_t size = configuredSize(index);
        if (size > 0 && size <= kMaxArenaSize) {
            void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
            if (p != MAP_FAILED) {
#ifdef MADV_HUGEPAGE
                // The heaps carved from an arena are walked at random (block
                // headers and their neighbours' all over a live set of many
                // megabytes): large pages, where the system gives them, spare
                // most of the address translations. Only a hint: the pages
                // read and behave the same either way.
                madvise(p, size, MADV_HUGEPAGE);
#endif
                s.arena.base = static_cast<uint8_t*>(p);
                s.arena.size = size;
                s.heap = new Heap(s.arena.base, size);
            }
        }
    }
    return &s;
}
}  // namespace

Arena arena(int index)
{
    ArenaState* s = arenaState(index, true);
    return s ? s->arena : Arena{};
}

Heap* arenaHeap(int index)
{
    ArenaState* s = arenaState(index, true);
    return s ? s->heap : nullptr;
}

bool arenaContains(int index, const void* p)
{
    ArenaState* s = arenaState(index, false);
    return s && s->heap && s->heap->contains(p);
}

void osReset()
{
    for (auto& s : s_arenas) {
        delete s.heap;
        if (s.arena.base) munmap(s.arena.base, s.arena.size);
        s = ArenaState{};
    }
    s_haltThrows = false;
    s_haltAborts = false;
    s_outputFailed = false;
}

}  // namespace host
