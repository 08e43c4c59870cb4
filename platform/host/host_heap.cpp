#include "host/host_heap.h"

#include <utility>

namespace host {

namespace {
uint64_t heapRoundUp(uint64_t v, uint64_t a) { return (v + a - 1) & ~(a - 1); }
constexpr size_t kUsedSlotsAtStart = 64;
}  // namespace

Heap::Heap(uint8_t* base, uint64_t size) : m_base(base), m_size(size)
{
    m_used.assign(kUsedSlotsAtStart, UsedSlot{kNoBlock, 0});
    m_usedShift = 64 - unsigned(__builtin_ctzll(kUsedSlotsAtStart));
    m_nodes.push_back(Node{0, 0, 0, 0, 0, 0});  // the empty subtree
    // The usable range starts and ends on the grain.
    uint64_t lead = heapRoundUp(reinterpret_cast<uintptr_t>(base), kHeapGrain) - reinterpret_cast<uintptr_t>(base);
    if (base && size > lead) {
        uint64_t len = (size - lead) & ~(kHeapGrain - 1);
        if (len > 0) {
            freeInsert(lead, len);
            m_freeBytes = len;
        }
    }
}

// ---- blocks in use ----

// The blocks of one window of kUsedWindow grains have neighbouring home
// slots, in address order, and the windows are scattered over the table: a
// run of blocks given out (or back) one after the other touches neighbouring
// slots, within a few KiB of the table, instead of a cache line and a page
// of the table each.
size_t Heap::usedHome(uint64_t off) const
{
    const uint64_t grain = off >> 4;
    const uint64_t window = grain / kUsedWindow;
    return size_t(((window * 0x9E3779B97F4A7C15ull) >> m_usedShift) + grain % kUsedWindow) & (m_used.size() - 1);
}

// Each run of the table is kept in the order of its entries' home slots (an
// entry never sits further from its home than a later one of the same run
// whose home comes after its own): a search stops at the first entry that
// sits nearer its home than the block sought would, and a gap is closed by
// moving back the entries after it up to the first one at its home. Runs of
// small neighbouring blocks (one window's blocks fill neighbouring slots)
// then cost no more than the blocks displaced.
size_t Heap::usedFind(uint64_t off) const
{
    const size_t mask = m_used.size() - 1;
    size_t i = usedHome(off);
    for (size_t d = 0;; ++d, i = (i + 1) & mask) {
        const uint64_t at = m_used[i].off;
        if (at == off) return i;
        if (at == kNoBlock || ((i - usedHome(at)) & mask) < d) return kNoSlot;
    }
}

void Heap::usedGrow()
{
    std::vector<UsedSlot> old(m_used.size() * 2, UsedSlot{kNoBlock, 0});
    old.swap(m_used);
    --m_usedShift;
    for (const UsedSlot& s : old)
        if (s.off != kNoBlock) usedPlace(s.off, s.len);
}

// Walks from the home slot and takes the place of the first entry that sits
// nearer its home than the one carried; the entry put out is carried on. The
// carried entry stays in two registers (a slot passed whole is stored and
// read back at once, which stalls).
void Heap::usedPlace(uint64_t off, uint64_t len)
{
    const size_t mask = m_used.size() - 1;
    UsedSlot* const slots = m_used.data();
    size_t i = usedHome(off);
    for (size_t d = 0;; ++d, i = (i + 1) & mask) {
        UsedSlot& s = slots[i];
        const uint64_t at = s.off;
        if (at == kNoBlock) {
            s.off = off;
            s.len = len;
            return;
        }
        const size_t sd = (i - usedHome(at)) & mask;
        if (sd < d) {
            const uint64_t atLen = s.len;
            s.off = off;
            s.len = len;
            off = at;
            len = atLen;
            d = sd;
        }
    }
}

void Heap::usedInsert(uint64_t off, uint64_t len)
{
    if ((m_usedCount + 1) * 2 > m_used.size()) usedGrow();
    usedPlace(off, len);
    ++m_usedCount;
}

// Closes the gap by moving back every later entry of the run up to the first
// one at its home slot.
void Heap::usedErase(size_t slot)
{
    const size_t mask = m_used.size() - 1;
    for (size_t j = (slot + 1) & mask; m_used[j].off != kNoBlock && usedHome(m_used[j].off) != j;
         j = (j + 1) & mask) {
        m_used[slot] = m_used[j];
        slot = j;
    }
    m_used[slot].off = kNoBlock;
    --m_usedCount;
}

// ---- free ranges ----

uint32_t Heap::nodeNew(uint64_t off, uint64_t len)
{
    m_seed ^= m_seed << 13;
    m_seed ^= m_seed >> 17;
    m_seed ^= m_seed << 5;
    const Node n{off, len, len, 0, 0, m_seed};
    if (m_spare) {
        const uint32_t t = m_spare;
        m_spare = m_nodes[t].left;
        m_nodes[t] = n;
        return t;
    }
    m_nodes.push_back(n);
    if (m_path.at.size() < m_nodes.size()) m_path.at.resize(m_nodes.capacity());
    return uint32_t(m_nodes.size() - 1);
}

void Heap::nodeFree(uint32_t t)
{
    m_nodes[t].left = m_spare;
    m_spare = t;
}

uint32_t Heap::descend(uint64_t off)
{
    m_path.clear();
    for (uint32_t t = m_root; t;) {
        m_path.push_back(t);
        const Node& n = m_nodes[t];
        if (n.off == off) return t;
        t = off < n.off ? n.left : n.right;
    }
    return 0;
}

// A node whose largest length comes out as it was leaves those above it as
// they were.
void Heap::pullPath()
{
    for (size_t i = m_path.size(); i-- > 0;) {
        const uint32_t t = m_path[i];
        const uint64_t was = m_nodes[t].most;
        pull(t);
        if (m_nodes[t].most == was) return;
    }
}

// A length that only grew needs no sibling read: each node above holds the
// larger of its largest length and the new one, up to the first that holds
// it already.
void Heap::growPath(uint64_t len)
{
    for (size_t i = m_path.size(); i-- > 0;) {
        Node& n = m_nodes[m_path[i]];
        if (n.most >= len) return;
        n.most = len;
    }
}

void Heap::relink(size_t d, uint32_t child)
{
    if (d == 0) {
        m_root = child;
        return;
    }
    Node& parent = m_nodes[m_path[d - 1]];
    if (parent.left == m_path[d]) parent.left = child;
    else parent.right = child;
}

uint32_t Heap::merge(uint32_t a, uint32_t b)
{
    if (!a) return b;
    if (!b) return a;
    if (m_nodes[a].prio > m_nodes[b].prio) {
        m_nodes[a].right = merge(m_nodes[a].right, b);
        pull(a);
        return a;
    }
    m_nodes[b].left = merge(a, m_nodes[b].left);
    pull(b);
    return b;
}

void Heap::freeInsert(uint64_t off, uint64_t len)
{
    const uint32_t x = nodeNew(off, len);
    const uint32_t prio = m_nodes[x].prio;
    // Down to where the new node's priority puts it, then the subtree found
    // there is split by offset under it.
    m_path.clear();
    uint32_t t = m_root;
    while (t && m_nodes[t].prio > prio) {
        m_path.push_back(t);
        t = off < m_nodes[t].off ? m_nodes[t].left : m_nodes[t].right;
    }
    uint32_t* lo = &m_nodes[x].left;
    uint32_t* hi = &m_nodes[x].right;
    // Along the split the nodes below off hang on the right of the previous
    // one below, the others on the left of the previous one above; each is
    // recomputed once both its sides are final (on the way back up).
    size_t mark = m_path.size();
    while (t) {
        m_path.push_back(t);
        Node& n = m_nodes[t];
        if (n.off < off) {
            *lo = t;
            lo = &n.right;
            t = n.right;
        } else {
            *hi = t;
            hi = &n.left;
            t = n.left;
        }
    }
    *lo = 0;
    *hi = 0;
    for (size_t i = m_path.size(); i-- > mark;) pull(m_path[i]);
    m_path.resize(mark);
    pull(x);
    if (mark == 0) {
        m_root = x;
    } else {
        Node& parent = m_nodes[m_path.back()];
        if (off < parent.off) parent.left = x;
        else parent.right = x;
    }
    pullPath();
}

void Heap::freeEraseLast()
{
    const uint32_t t = m_path.back();
    relink(m_path.size() - 1, merge(m_nodes[t].left, m_nodes[t].right));
    nodeFree(t);
    m_path.pop_back();
    pullPath();
}

void Heap::giveBack(uint64_t off, uint64_t len)
{
    m_freeBytes += len;
    // off starts no free range: the descent ends below a leaf, having passed
    // the free ranges just before and just after it.
    constexpr size_t kNone = ~size_t(0);
    size_t prevAt = kNone, nextAt = kNone;
    m_path.clear();
    for (uint32_t t = m_root; t;) {
        m_path.push_back(t);
        const Node& n = m_nodes[t];
        if (n.off < off) {
            prevAt = m_path.size() - 1;
            t = n.right;
        } else {
            nextAt = m_path.size() - 1;
            t = n.left;
        }
    }
    const uint32_t prev = prevAt == kNone ? 0 : m_path[prevAt];
    const uint32_t next = nextAt == kNone ? 0 : m_path[nextAt];
    const bool joinPrev = prev && m_nodes[prev].off + m_nodes[prev].len == off;
    const bool joinNext = next && m_nodes[next].off == off + len;
    if (joinPrev && joinNext) {
        const uint64_t nextLen = m_nodes[next].len;
        m_path.resize(nextAt + 1);
        freeEraseLast();
        descend(m_nodes[prev].off);
        m_nodes[prev].len += len + nextLen;
        growPath(m_nodes[prev].len);
    } else if (joinPrev) {
        m_nodes[prev].len += len;
        m_path.resize(prevAt + 1);
        growPath(m_nodes[prev].len);
    } else if (joinNext) {
        m_nodes[next].off = off;
        m_nodes[next].len += len;
        m_path.resize(nextAt + 1);
        growPath(m_nodes[next].len);
    } else {
        freeInsert(off, len);
    }
}

uint32_t Heap::firstFitAligned(uint32_t t, uint64_t need, uint64_t align) const
{
    if (m_nodes[t].most < need) return 0;  // also the empty subtree
    const Node& n = m_nodes[t];
    if (const uint32_t l = firstFitAligned(n.left, need, align)) return l;
    const uintptr_t base = reinterpret_cast<uintptr_t>(m_base);
    const uint64_t pad = heapRoundUp(base + n.off, align) - base - n.off;
    if (pad <= n.len && n.len - pad >= need) return t;
    return firstFitAligned(n.right, need, align);
}

uint32_t Heap::firstFit(uint64_t need, uint64_t align)
{
    if (align > kHeapGrain) {
        const uint32_t t = firstFitAligned(m_root, need, align);
        if (t) descend(m_nodes[t].off);
        return t;
    }
    // At the grain every range fits whole: the leftmost range that holds
    // need, found by the largest lengths of the subtrees.
    m_path.clear();
    uint32_t t = m_root;
    if (m_nodes[t].most < need) return 0;
    for (;;) {
        m_path.push_back(t);
        const Node& n = m_nodes[t];
        if (m_nodes[n.left].most >= need) t = n.left;
        else if (n.len >= need) return t;
        else t = n.right;
    }
}

void* Heap::alloc(uint64_t size, uint64_t align)
{
    if (size == 0 || size > m_size) return nullptr;
    if (align < kHeapGrain) align = kHeapGrain;
    if (align & (align - 1)) return nullptr;
    const uint64_t need = heapRoundUp(size, kHeapGrain);
    const uint32_t t = firstFit(need, align);
    if (!t) return nullptr;
    const uintptr_t base = reinterpret_cast<uintptr_t>(m_base);
    Node& n = m_nodes[t];
    const uint64_t off = n.off, len = n.len;
    const uint64_t start = heapRoundUp(base + off, align) - base;
    const uint64_t pad = start - off;
    const uint64_t tail = len - pad - need;
    // The range keeps its place in the order whether its front goes (the
    // tail stays) or its back (the padding stays).
    if (pad) {
        n.len = pad;
        pullPath();
        if (tail) freeInsert(start + need, tail);
    } else if (tail) {
        n.off = start + need;
        n.len = tail;
        pullPath();
    } else {
        freeEraseLast();
    }
    m_freeBytes -= need;
    usedInsert(start, need);
    return m_base + start;
}

bool Heap::free(void* p)
{
    if (!contains(p)) return false;
    const uint64_t off = static_cast<uint64_t>(static_cast<uint8_t*>(p) - m_base);
    const size_t slot = usedFind(off);
    if (slot == kNoSlot) return false;
    const uint64_t len = m_used[slot].len;
    usedErase(slot);
    giveBack(off, len);
    return true;
}

bool Heap::resizeInPlace(void* p, uint64_t size)
{
    if (!contains(p) || size == 0) return false;
    const uint64_t off = static_cast<uint64_t>(static_cast<uint8_t*>(p) - m_base);
    const size_t slot = usedFind(off);
    if (slot == kNoSlot) return false;
    if (size > m_size) return false;
    const uint64_t need = heapRoundUp(size, kHeapGrain);
    const uint64_t len = m_used[slot].len;
    if (need == len) return true;
    if (need < len) {
        m_used[slot].len = need;
        giveBack(off + need, len - need);
        return true;
    }
    const uint32_t t = descend(off + len);
    if (!t || len + m_nodes[t].len < need) return false;
    const uint64_t rest = len + m_nodes[t].len - need;
    if (rest) {
        m_nodes[t].off = off + need;
        m_nodes[t].len = rest;
        pullPath();
    } else {
        freeEraseLast();
    }
    m_freeBytes -= need - len;
    m_used[slot].len = need;
    return true;
}

uint64_t Heap::blockSize(const void* p) const
{
    if (!contains(p)) return 0;
    const uint64_t off = static_cast<uint64_t>(static_cast<const uint8_t*>(p) - m_base);
    const size_t slot = usedFind(off);
    return slot == kNoSlot ? 0 : m_used[slot].len;
}

void Heap::largestAligned(uint32_t t, uint64_t align, uint64_t& best) const
{
    if (m_nodes[t].most <= best) return;  // also the empty subtree
    const Node& n = m_nodes[t];
    const uintptr_t at = reinterpret_cast<uintptr_t>(m_base) + n.off;
    const uint64_t pad = heapRoundUp(at, align) - at;
    if (pad < n.len && n.len - pad > best) best = n.len - pad;
    largestAligned(n.left, align, best);
    largestAligned(n.right, align, best);
}

uint64_t Heap::largestFree(uint64_t align) const
{
    if (align < kHeapGrain) align = kHeapGrain;
    // Every free range starts on the grain, so at the grain each fits whole.
    if (align == kHeapGrain) return m_nodes[m_root].most;
    uint64_t best = 0;
    largestAligned(m_root, align, best);
    return best;
}

}  // namespace host
