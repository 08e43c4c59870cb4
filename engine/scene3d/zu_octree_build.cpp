// Octree construction (see zu_octree_build.h).
//
// The tree is grown in plain vectors and laid into the record's (count, rows)
// lists once it is complete, so that a root of many thousand items is not
// reallocated item by item. Every question about items goes to the owner's
// insert callback; the cost of construction is therefore mostly the
// callback's (an owner with many items answers mode 0 from an index of its
// own, see zu_scn3d_octreecallback.h).
#include "zu_octree_build.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cmath>
#include <vector>

#include "zu_array.h"
#include "zu_driver.h"
#include "zu_mem.h"
#include "zu_octree_internal.h"
#include "zu_sys.h"
#include "zu_winbox.h"

namespace {

using namespace zu_octreeinternal;

struct bnode {
    int32_t level = 0;
    float pos[3] = {0, 0, 0};
    float size[3] = {0, 0, 0};
    float sphere = 0;
    std::vector<int32_t> child;
    std::vector<zu_toctreecell> include;
    // With the owner's boxes the items lie in the builder's rows instead:
    // pooled of them from row pool on, in the pass's live rows (the items
    // with their boxes) until the node is subdivided, in the pool after.
    int64_t pool = -1;
    int32_t pooled = 0;
    bool live = false;
    // With the owner's boxes a node's children are made together: the
    // nbkids rows from kidfirst on.
    int32_t kidfirst = -1;
    int32_t nbkids = 0;
    bool holds() const { return pool >= 0 ? pooled > 0 : !include.empty(); }
    bool haskids() const { return nbkids > 0 || !child.empty(); }
};

// An item of a node waiting for its subdivision, with what the questions
// about it read: its box as modes 1 and 2 give it ((lo + hi) * 0.5 -/+
// (hi - lo) * 0.5, the refits' box, a fourth lane 0) and the owner's box
// (mode 0's test). A node's items lie together, so a subdivision reads
// them in one sweep.
struct liveitem {
    float lo[4], hi[4];
    float blo[3], bhi[3];
    int32_t index;
    int32_t unused;
    // Rows are made to be written over: growing the rows leaves them as
    // they are.
    liveitem() {}
};

// Whether the owner's box (lo, hi) lies inside the box (c, h), as mode 0
// answers it; its distances in d.
inline bool insidebox(const float lo[3], const float hi[3], const float c[3], const float h[3], float d[3])
{
    for (int a = 0; a < 3; ++a) {
        d[a] = std::max(std::fabs(lo[a] - c[a]), std::fabs(hi[a] - c[a]));
        if (!(d[a] <= h[a])) return false;
    }
    return true;
}

float octree_build_length3(const float v[3]) { return zu_driver_sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

struct builder {
    zu_toctreeinsertcallback callback = nullptr;
    void* user = nullptr;
    std::vector<bnode> nodes;
    // The owner's boxes (mode 3), null where it keeps none; with them the
    // questions below are answered here, as the owner would answer them.
    const zu_toctreeitemboxes* bulk = nullptr;
    std::vector<uint32_t> scratch;  // subdividebulk()'s probe sets, one an item
    std::vector<uint16_t> sides;    // and the intervals each item lies in
    // What the deduplication decided for a set of intervals in this node
    // (its holders depend on nothing else): valid where the stamp is the
    // node's.
    std::vector<uint32_t> decidedstamp, decided;
    std::vector<uint32_t> walkedstamp, walked, walkedasked;  // the same for the pairwise walk (see splitbulk())
    uint32_t stamp = 0;
    std::vector<zu_toctreecell> pool;  // the settled rows' items with the owner's boxes
    // The items of the rows of the pass's level (live) and of the rows it
    // makes (next), which are the next pass's.
    std::vector<liveitem> live, next;

    void usebulk();
    void* itemat(int32_t n) const { return bulk->first + std::ptrdiff_t(n) * bulk->stride; }
    // Mode 0's test of item n against the box (c, h), its distances in d.
    bool inside(int32_t n, const float c[3], const float h[3], float d[3]) const
    {
        if (bulk->valid && !bulk->valid[n]) return false;
        return insidebox(&bulk->lo[size_t(n) * 3], &bulk->hi[size_t(n) * 3], c, h, d);
    }

    // Mode 0: the first item from *number on inside the box (c, h).
    void* fit(const float c[3], const float h[3], int32_t* number, float* radius)
    {
        float ox = h[0], oy = h[1], oz = h[2], r = 0.0f;
        void* item = callback(&ox, &oy, &oz, &r, number, user, 0, c[0], c[1], c[2]);
        if (radius) *radius = r;
        return item;
    }
    // Each item's box once asked (the answers do not change while the tree
    // is built), by number where the number is a small one.
    struct kept {
        bool known = false;
        float lo[3], hi[3];
    };
    std::vector<kept> boxes;
    static constexpr int32_t kKeptBoxes = 1 << 22;

    // Modes 1 and 2 together: the item's box.
    void box(int32_t number, float lo[3], float hi[3])
    {
        if (number >= 0 && number < kKeptBoxes) {
            if (size_t(number) >= boxes.size()) boxes.resize(size_t(number) + 1);
            kept& k = boxes[size_t(number)];
            if (!k.known) {
                asked(number, k.lo, k.hi);
                k.known = true;
            }
            for (int a = 0; a < 3; ++a) lo[a] = k.lo[a], hi[a] = k.hi[a];
            return;
        }
        asked(number, lo, hi);
    }
    void asked(int32_t number, float lo[3], float hi[3])
    {
        float c[3] = {0, 0, 0}, h[3] = {0, 0, 0}, r = 0.0f;
        int32_t n = number;
        callback(&c[0], &c[1], &c[2], &r, &n, user, 1, 0.0f, 0.0f, 0.0f);
        n = number;
        callback(&h[0], &h[1], &h[2], &r, &n, user, 2, 0.0f, 0.0f, 0.0f);
        for (int a = 0; a < 3; ++a) {
            lo[a] = c[a] - h[a];
            hi[a] = c[a] + h[a];
        }
    }

    void fillroot(const float c[3], const float h[3]);
    void subdivide(size_t r);
    void subdividebulk(size_t r);
    void splitbulk(size_t r);
    void settle(size_t r);
    void endpass();
    void refit(size_t row);
    void deduplicate(size_t r);
    void prunechildren(size_t r, size_t first);
    void prunetree();
    zu_toctree* record(int32_t nblevel);
};

// Takes the owner's boxes when it offers them and they are whole.
void builder::usebulk()
{
    float x = 0, y = 0, z = 0, r = 0;
    int32_t n = 0;
    const auto* b = static_cast<const zu_toctreeitemboxes*>(callback(&x, &y, &z, &r, &n, user, 3, 0.0f, 0.0f, 0.0f));
    if (!b || b->count < 0 || (b->count > 0 && (!b->lo || !b->hi || !b->first || b->stride <= 0))) return;
    bulk = b;
    decidedstamp.assign(size_t(1) << 12, 0u);
    decided.assign(size_t(1) << 12, 0u);
    walkedstamp.assign(size_t(1) << 12, 0u);
    walked.assign(size_t(1) << 12, 0u);
    walkedasked.assign(size_t(1) << 12, 0u);
    // Every item takes a row at most (items held twice add a few).
    nodes.reserve(size_t(b->count) + 1);
    pool.reserve(size_t(b->count));
    live.reserve(size_t(b->count));
    next.reserve(size_t(b->count));
}

void builder::fillroot(const float c[3], const float h[3])
{
    bnode root;
    for (int a = 0; a < 3; ++a) root.pos[a] = c[a];
    const float hlength = octree_build_length3(h);
    float most[3] = {0, 0, 0};
    if (bulk) {
        for (int32_t n = 0; n < bulk->count; ++n) {
            float d[3];
            if (!inside(n, c, h, d)) continue;
            liveitem it{};
            for (size_t a = 0; a < 3; ++a) {
                // As modes 1 and 2 give them, and box() puts them together.
                const float lo = bulk->lo[size_t(n) * 3 + a], hi = bulk->hi[size_t(n) * 3 + a];
                const float ic = (lo + hi) * 0.5f, ih = (hi - lo) * 0.5f;
                it.lo[a] = ic - ih;
                it.hi[a] = ic + ih;
                it.blo[a] = lo;
                it.bhi[a] = hi;
            }
            it.lo[3] = it.hi[3] = 0.0f;
            it.index = n;
            it.unused = 0;
            live.push_back(it);
            const float r = octree_build_length3(d);
            if (r > root.sphere) root.sphere = std::min(r, hlength);
            for (int a = 0; a < 3; ++a) most[a] = std::max(most[a], d[a]);
        }
        for (int a = 0; a < 3; ++a) root.size[a] = std::min(h[a], most[a]);
        root.pool = 0;
        root.pooled = int32_t(live.size());
        root.live = true;
        nodes.push_back(std::move(root));
        return;
    }
    int32_t next = 0;
    for (;;) {
        int32_t n = next;
        float ext[3] = {h[0], h[1], h[2]}, r = 0.0f;
        void* item = callback(&ext[0], &ext[1], &ext[2], &r, &n, user, 0, c[0], c[1], c[2]);
        // An answer before the number asked would never end the fill.
        if (!item || n < next) break;
        root.include.push_back({n, item});
        if (r > root.sphere) root.sphere = std::min(r, hlength);
        for (int a = 0; a < 3; ++a) most[a] = std::max(most[a], ext[a]);
        if (n == INT32_MAX) break;
        next = n + 1;
    }
    for (int a = 0; a < 3; ++a) root.size[a] = std::min(h[a], most[a]);
    nodes.push_back(std::move(root));
}

void builder::refit(size_t row)
{
    bnode& b = nodes[row];
    if (b.include.empty()) return;
    float lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (const zu_toctreecell& cell : b.include) {
        float ilo[3], ihi[3];
        box(cell.index, ilo, ihi);
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], ilo[a]);
            hi[a] = std::max(hi[a], ihi[a]);
        }
    }
    for (int a = 0; a < 3; ++a) {
        b.pos[a] = (lo[a] + hi[a]) * 0.5f;
        b.size[a] = (hi[a] - lo[a]) * 0.5f + 0.5f;
    }
    b.sphere = octree_build_length3(b.size);
}

// An item held by several children stays with the one of the smaller sphere;
// between equal spheres the item's own extent about the later child decides.
// The decisions for one item depend only on that item, so each item's
// holders are settled on their own, pair by pair in child order.
void builder::deduplicate(size_t r)
{
    const std::vector<int32_t> kids = nodes[r].child;
    struct held {
        int32_t number, kid, cell;
    };
    std::vector<held> all;
    for (size_t k = 0; k < kids.size(); ++k) {
        const std::vector<zu_toctreecell>& inc = nodes[size_t(kids[k])].include;
        for (size_t c = 0; c < inc.size(); ++c) all.push_back({inc[c].index, int32_t(k), int32_t(c)});
    }
    std::sort(all.begin(), all.end(), [](const held& a, const held& b) {
        return a.number != b.number ? a.number < b.number : a.kid < b.kid;
    });
    std::vector<std::vector<char>> drop(kids.size());
    for (size_t k = 0; k < kids.size(); ++k) drop[k].assign(nodes[size_t(kids[k])].include.size(), 0);
    bool any = false;
    for (size_t g = 0; g < all.size();) {
        size_t e = g + 1;
        while (e < all.size() && all[e].number == all[g].number) ++e;
        const size_t n = e - g;
        if (n > 1) {
            std::vector<char> in(n, 1);
            for (size_t a = 0; a < n; ++a) {
                if (!in[a]) continue;
                const bnode& ci = nodes[size_t(kids[size_t(all[g + a].kid)])];
                for (size_t b = a + 1; b < n; ++b) {
                    if (!in[b]) continue;
                    const bnode& cj = nodes[size_t(kids[size_t(all[g + b].kid)])];
                    bool dropi = false, dropj = false;
                    if (ci.sphere > cj.sphere) dropi = true;
                    else if (ci.sphere < cj.sphere) dropj = true;
                    else {
                        int32_t number = all[g].number;
                        float extent = 0.0f;
                        if (!fit(cj.pos, cj.size, &number, &extent) || number != all[g].number) extent = 0.0f;
                        if (cj.sphere > extent) dropi = true;
                        else if (cj.sphere < extent) dropj = true;
                    }
                    if (dropi) {
                        in[a] = 0;
                        break;
                    }
                    if (dropj) in[b] = 0;
                }
            }
            for (size_t a = 0; a < n; ++a)
                if (!in[a]) {
                    drop[size_t(all[g + a].kid)][size_t(all[g + a].cell)] = 1;
                    any = true;
                }
        }
        g = e;
    }
    if (!any) return;
    for (size_t k = 0; k < kids.size(); ++k) {
        std::vector<zu_toctreecell>& inc = nodes[size_t(kids[k])].include;
        size_t w = 0;
        for (size_t c = 0; c < inc.size(); ++c)
            if (!drop[k][c]) inc[w++] = inc[c];
        inc.resize(w);
    }
}

// The children just made are the last rows; only the node's own child cells
// name them, so removing the empty ones renumbers nothing else.
void builder::prunechildren(size_t r, size_t first)
{
    std::vector<int32_t> renumber(nodes.size() - first, -1);
    size_t w = first;
    for (size_t i = first; i < nodes.size(); ++i) {
        if (!nodes[i].holds() && nodes[i].child.empty()) continue;
        renumber[i - first] = int32_t(w);
        if (w != i) nodes[w] = std::move(nodes[i]);
        ++w;
    }
    nodes.resize(w);
    std::vector<int32_t>& kids = nodes[r].child;
    size_t k = 0;
    for (int32_t c : kids)
        if (renumber[size_t(c) - first] >= 0) kids[k++] = renumber[size_t(c) - first];
    kids.resize(k);
    if (!nodes[r].holds() && nodes[r].child.empty()) prunetree();
}

// The whole tree: rows without children and items go, until none is left.
void builder::prunetree()
{
    // Children named by a range become lists, which the renumbering edits.
    for (bnode& b : nodes) {
        for (int32_t k = 0; k < b.nbkids; ++k) b.child.push_back(b.kidfirst + k);
        b.kidfirst = -1;
        b.nbkids = 0;
    }
    for (;;) {
        std::vector<int32_t> renumber(nodes.size(), -1);
        int32_t w = 0;
        for (size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i].holds() || nodes[i].haskids()) renumber[i] = w++;
        if (size_t(w) == nodes.size()) return;
        std::vector<bnode> kept;
        kept.reserve(size_t(w));
        for (size_t i = 0; i < nodes.size(); ++i) {
            if (renumber[i] < 0) continue;
            bnode b = std::move(nodes[i]);
            size_t k = 0;
            for (int32_t c : b.child)
                if (c >= 0 && size_t(c) < renumber.size() && renumber[size_t(c)] >= 0) b.child[k++] = renumber[size_t(c)];
            b.child.resize(k);
            kept.push_back(std::move(b));
        }
        nodes = std::move(kept);
    }
}

void builder::subdivide(size_t r)
{
    if (bulk) {
        subdividebulk(r);
        return;
    }
    float m[3], h[3];
    for (int a = 0; a < 3; ++a) {
        m[a] = nodes[r].pos[a];
        h[a] = nodes[r].size[a];
    }
    const int32_t level = nodes[r].level;
    const float q[3] = {h[0] / 2, h[1] / 2, h[2] / 2};
    struct candidate {
        float c[3], s[3];
    };
    std::vector<candidate> probes;
    probes.reserve(24);
    for (int i = 0; i < 8; ++i) {
        const float sx = (i & 4) ? 1.0f : -1.0f, sy = (i & 2) ? 1.0f : -1.0f, sz = (i & 1) ? 1.0f : -1.0f;
        probes.push_back({{m[0] + sx * q[0], m[1] + sy * q[1], m[2] + sz * q[2]}, {q[0], q[1], q[2]}});
    }
    probes.push_back({{m[0], m[1], m[2]}, {q[0], q[1], q[2]}});
    for (int a = 0; a < 3; ++a)
        for (const float sign : {1.0f, -1.0f}) {
            candidate p{{m[0], m[1], m[2]}, {q[0], q[1], q[2]}};
            p.c[a] = m[a] + sign * q[a];
            probes.push_back(p);
        }
    for (int a = 0; a < 3; ++a)
        for (const float shift : {-1.0f, 0.0f, 1.0f}) {
            candidate p{{m[0], m[1], m[2]}, {h[0], h[1], h[2]}};
            p.s[a] = q[a];
            p.c[a] = m[a] + shift * q[a];
            probes.push_back(p);
        }

    // Each probe box becomes a child with the node's items it holds whole.
    // A box that holds none of them would become a child that the pruning
    // below removes again, so a box is looked into for the node's items
    // only. The node's items are in increasing number, and the answer to a
    // question is the first item from the number asked on inside the box:
    // an answer past the number asked says that no item between the two is
    // inside, so those are not asked, and an answer that is one of the
    // node's items is the answer that item's own question would get. (An
    // answer before the number asked keeps to one question an item.)
    const size_t first = nodes.size();
    std::vector<zu_toctreecell> held;
    for (const candidate& p : probes) {
        held.clear();
        const std::vector<zu_toctreecell>& inc = nodes[r].include;
        size_t c = 0;
        while (c < inc.size()) {
            int32_t number = inc[c].index;
            void* item = fit(p.c, p.s, &number, nullptr);
            if (!item) break;
            if (number <= inc[c].index) {
                if (number == inc[c].index) held.push_back({number, item});
                ++c;
                continue;
            }
            c = size_t(std::lower_bound(inc.begin() + std::ptrdiff_t(c) + 1, inc.end(), number,
                                        [](const zu_toctreecell& a, int32_t n) { return a.index < n; }) -
                       inc.begin());
            if (c < inc.size() && inc[c].index == number) {
                held.push_back({number, item});
                ++c;
            }
        }
        if (held.empty()) continue;
        bnode kid;
        kid.level = level + 1;
        for (int a = 0; a < 3; ++a) {
            kid.pos[a] = p.c[a];
            kid.size[a] = p.s[a];
        }
        kid.include = held;
        nodes.push_back(std::move(kid));
        nodes[r].child.push_back(int32_t(nodes.size() - 1));
    }
    if (nodes[r].child.empty()) return;

    for (const int32_t k : nodes[r].child) refit(size_t(k));
    deduplicate(r);
    for (const int32_t k : nodes[r].child) refit(size_t(k));

    // A child that gained nothing gives its items back; the others take them.
    std::vector<int32_t> moved;
    for (const int32_t k : nodes[r].child) {
        bnode& kid = nodes[size_t(k)];
        const float d[3] = {h[0] - kid.size[0], h[1] - kid.size[1], h[2] - kid.size[2]};
        if (octree_build_length3(d) <= 0.5f) kid.include.clear();
        for (const zu_toctreecell& cell : kid.include) moved.push_back(cell.index);
    }
    if (!moved.empty()) {
        std::sort(moved.begin(), moved.end());
        std::vector<zu_toctreecell>& inc = nodes[r].include;
        size_t w = 0;
        for (size_t c = 0; c < inc.size(); ++c)
            if (!std::binary_search(moved.begin(), moved.end(), inc[c].index)) inc[w++] = inc[c];
        inc.resize(w);
    }

    for (const int32_t k : nodes[r].child) {
        const bnode& kid = nodes[size_t(k)];
        for (const zu_toctreecell& cell : kid.include) {
            int32_t number = cell.index;
            void* item = fit(kid.pos, kid.size, &number, nullptr);
            if (item != cell.pointer || number != cell.index)
                zu_winbox_printconsol("zu_octree_new() error: Float imprecision detected!");
        }
    }
    prunechildren(r, first);
}

// The probe boxes of a node, on each axis one of four intervals about the
// node's centre m and half size h (q = h / 2): 0 (m - q, q), 1 (m + q, q),
// 2 (m, q), 3 (m, h). kProbeAxes gives each probe's interval per axis, in
// the order subdivide() makes the probes.
constexpr int kProbes = 24;
struct probeaxes {
    uint8_t slot[kProbes][3];
};
constexpr probeaxes makeprobeaxes()
{
    probeaxes p{};
    int k = 0;
    for (int i = 0; i < 8; ++i, ++k) {
        p.slot[k][0] = (i & 4) ? 1 : 0;
        p.slot[k][1] = (i & 2) ? 1 : 0;
        p.slot[k][2] = (i & 1) ? 1 : 0;
    }
    p.slot[k][0] = p.slot[k][1] = p.slot[k][2] = 2;
    ++k;
    for (int a = 0; a < 3; ++a)
        for (int sign = 0; sign < 2; ++sign, ++k) {
            for (int b = 0; b < 3; ++b) p.slot[k][b] = 2;
            p.slot[k][a] = sign == 0 ? 1 : 0;
        }
    for (int a = 0; a < 3; ++a)
        for (int shift = 0; shift < 3; ++shift, ++k) {
            for (int b = 0; b < 3; ++b) p.slot[k][b] = 3;
            p.slot[k][a] = shift == 0 ? 0 : (shift == 1 ? 2 : 1);
        }
    return p;
}
constexpr probeaxes kProbeAxes = makeprobeaxes();

// For each 12-bit set of the intervals an item lies in (4 bits an axis), the
// probes that hold it (bit k for probe k).
struct probetable {
    uint32_t probes[1 << 12];
};
const probetable& probesof()
{
    static const probetable table = [] {
        probetable t{};
        for (uint32_t in = 0; in < (1u << 12); ++in) {
            uint32_t m = 0;
            for (int k = 0; k < kProbes; ++k) {
                bool all = true;
                for (int a = 0; a < 3; ++a) all = all && ((in >> (4 * a + kProbeAxes.slot[k][a])) & 1u);
                if (all) m |= 1u << k;
            }
            t.probes[in] = m;
        }
        return t;
    }();
    return table;
}

// subdivide() with the owner's boxes: the same children, items and checks,
// each item tested once against the four intervals of each axis instead of
// a question a probe. The node's items stay in the pool afterwards.
void builder::subdividebulk(size_t r)
{
    splitbulk(r);
    if (nodes[r].live) settle(r);
}

// The live node's items into the pool, where they stay.
void builder::settle(size_t r)
{
    bnode& b = nodes[r];
    const size_t from = size_t(b.pool);
    b.pool = int64_t(pool.size());
    for (size_t i = 0; i < size_t(b.pooled); ++i) {
        const int32_t n = live[from + i].index;
        pool.push_back({n, itemat(n)});
    }
    b.live = false;
}

// After a pass: the rows it made are the next pass's; rows of the last
// level are settled where they are.
void builder::endpass()
{
    live.swap(next);
    next.clear();
}

// The children's boxes as a node's subdivision refits them.
struct childbox {
    float pos[3], size[3], sphere;
};

#if defined(__SSE2__)
// A child refitted to the union (lo, hi) of its items' boxes, as refit()
// sets it, the three axes at once (the fourth lanes are left out).
inline void setbox(childbox& kid, __m128 lo, __m128 hi)
{
    const __m128 half = _mm_set1_ps(0.5f);
    float pos[4], size[4];
    _mm_storeu_ps(pos, _mm_mul_ps(_mm_add_ps(lo, hi), half));
    _mm_storeu_ps(size, _mm_add_ps(_mm_mul_ps(_mm_sub_ps(hi, lo), half), half));
    for (int a = 0; a < 3; ++a) {
        kid.pos[a] = pos[a];
        kid.size[a] = size[a];
    }
    kid.sphere = octree_build_length3(kid.size);
}
#endif

// deduplicate()'s pairwise walk over one item's holders (bit k for child k,
// in child order): the item leaves the child of the larger sphere, and
// between equal spheres the earlier one when the later child's sphere is
// above the item's extent about it (extentof(k) for child k), the later one
// when below. Answers the holders the item stays in; asked receives the
// children whose extents were compared, beaten whether each of their
// spheres was above the extent. The walk's course depends on the spheres
// and on those comparisons only.
template <class Extent>
uint32_t pairwalk(uint32_t holders, const childbox* kbox, Extent&& extentof, uint32_t& asked, bool& beaten)
{
    int holder[kProbes];
    int nh = 0;
    for (; holders; holders &= holders - 1) holder[nh++] = __builtin_ctz(holders);
    bool in[kProbes];
    for (int a = 0; a < nh; ++a) in[a] = true;
    float extent[kProbes];
    asked = 0;
    beaten = true;
    for (int a = 0; a < nh; ++a) {
        if (!in[a]) continue;
        const childbox& ci = kbox[holder[a]];
        for (int b = a + 1; b < nh; ++b) {
            if (!in[b]) continue;
            const int k = holder[b];
            const childbox& cj = kbox[k];
            bool dropi = false, dropj = false;
            if (ci.sphere > cj.sphere) dropi = true;
            else if (ci.sphere < cj.sphere) dropj = true;
            else {
                if (!(asked & (1u << k))) {
                    extent[k] = extentof(k);
                    asked |= 1u << k;
                }
                if (cj.sphere > extent[k]) dropi = true;
                else {
                    beaten = false;
                    if (cj.sphere < extent[k]) dropj = true;
                }
            }
            if (dropi) {
                in[a] = false;
                break;
            }
            if (dropj) in[b] = false;
        }
    }
    uint32_t kept = 0;
    for (int a = 0; a < nh; ++a)
        if (in[a]) kept |= 1u << holder[a];
    return kept;
}

void builder::splitbulk(size_t r)
{
    float m[3], h[3];
    for (int a = 0; a < 3; ++a) {
        m[a] = nodes[r].pos[a];
        h[a] = nodes[r].size[a];
    }
    const int32_t level = nodes[r].level;
    const liveitem* inc = nodes[r].pooled > 0 ? &live[size_t(nodes[r].pool)] : nullptr;
    const size_t ni = size_t(nodes[r].pooled);
    if (ni == 1) {
        // A node refitted to its one item: every child that takes the item
        // is refitted to the same box, gains nothing and gives it back, and
        // the pruning removes them all, so nothing changes. (The root, sized
        // by the fill, is not such a node and goes the whole way.)
        const liveitem& b = inc[0];
        bool same = true;
        for (int a = 0; a < 3; ++a) {
            const float size = (b.hi[a] - b.lo[a]) * 0.5f + 0.5f;
            same = same && size == h[a] && (b.lo[a] + b.hi[a]) * 0.5f == m[a];
        }
        if (same) return;
    }
    if (level > 0 && std::isfinite(h[0]) && std::isfinite(h[1]) && std::isfinite(h[2])) {
        // Below the root a node is refitted to its items: h is their
        // union's half sizes plus 0.5, and a child's box, the union of some
        // of them, lies between the box of any one of its items and h (each
        // rounding step keeps the order; h finite keeps every union
        // finite). So if no item's own box is more than 0.5 from h, no child
        // can be (the distance's squares and zu_driver_sqrt keep the order
        // too): every child gives its items back, none becomes a row, and
        // the node keeps its items as they are.
        bool stuck = true;
        for (size_t i = 0; i < ni && stuck; ++i) {
            float d[3];
            for (int a = 0; a < 3; ++a) d[a] = h[a] - ((inc[i].hi[a] - inc[i].lo[a]) * 0.5f + 0.5f);
            stuck = octree_build_length3(d) <= 0.5f;
        }
        if (stuck) return;
    }
    const float q[3] = {h[0] / 2, h[1] / 2, h[2] / 2};
    // The probes' centres and half sizes as subdivide() computes them.
    float sc[3][4], ss[3][4];
    for (int a = 0; a < 3; ++a) {
        sc[a][0] = m[a] + -1.0f * q[a];
        sc[a][1] = m[a] + 1.0f * q[a];
        sc[a][2] = m[a];
        sc[a][3] = m[a];
        ss[a][0] = ss[a][1] = ss[a][2] = q[a];
        ss[a][3] = h[a];
    }
    const probetable& table = probesof();
    std::vector<uint32_t>& mask = scratch;
    mask.resize(ni);
    std::vector<uint16_t>& side = sides;
    side.resize(ni);
    uint32_t held = 0;  // the probes that hold any of the items
#if defined(__SSE2__)
    __m128 vc[3], vs[3];
    for (int a = 0; a < 3; ++a) {
        vc[a] = _mm_loadu_ps(sc[a]);
        vs[a] = _mm_loadu_ps(ss[a]);
    }
    const __m128 nosign = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
#endif
    // Every item in the tree passed the root's test, so it is a valid one.
    for (size_t i = 0; i < ni; ++i) {
        uint32_t in = 0;
        {
            const float* lo = inc[i].blo;
            const float* hi = inc[i].bhi;
#if defined(__SSE2__)
            // The four intervals of an axis at once; max(b, a) is a < b ? b : a
            // as std::max(a, b) is, NaN included.
            for (int a = 0; a < 3; ++a) {
                const __m128 dl = _mm_and_ps(_mm_sub_ps(_mm_set1_ps(lo[a]), vc[a]), nosign);
                const __m128 dh = _mm_and_ps(_mm_sub_ps(_mm_set1_ps(hi[a]), vc[a]), nosign);
                in |= uint32_t(_mm_movemask_ps(_mm_cmple_ps(_mm_max_ps(dh, dl), vs[a]))) << (4 * a);
            }
#else
            for (int a = 0; a < 3; ++a)
                for (int s = 0; s < 4; ++s) {
                    const float d = std::max(std::fabs(lo[a] - sc[a][s]), std::fabs(hi[a] - sc[a][s]));
                    if (d <= ss[a][s]) in |= 1u << (4 * a + s);
                }
#endif
        }
        side[i] = uint16_t(in);
        mask[i] = table.probes[in];
        held |= mask[i];
    }

    // A child for each probe that holds any of the node's items, in probe
    // order. Its box is kept here; only the children that keep items become
    // rows (the others are the rows the pruning would remove).
    childbox kbox[kProbes];
    int probe[kProbes];  // the children's probes in order
    int32_t nbkid = 0;
    for (uint32_t ks = held; ks; ks &= ks - 1) {
        const int k = __builtin_ctz(ks);
        for (int a = 0; a < 3; ++a) {
            kbox[k].pos[a] = sc[a][kProbeAxes.slot[k][a]];
            kbox[k].size[a] = ss[a][kProbeAxes.slot[k][a]];
        }
        kbox[k].sphere = 0.0f;
        probe[nbkid++] = k;
    }
    if (nbkid == 0) return;

    // Each child refitted to the items it received.
    auto refitrows = [&](const std::vector<uint32_t>& masks, uint32_t which) {
        uint32_t any = 0;  // the children that received an item
        const liveitem* items = inc;
        // In item order, as refit() takes them: min(b, lo) is b < lo ? b : lo
        // as std::min(lo, b) is, and max(b, hi) hi < b ? b : hi.
#if defined(__SSE2__)
        __m128 vlo[kProbes], vhi[kProbes];
        for (uint32_t ks = held & which; ks; ks &= ks - 1) {
            const int k = __builtin_ctz(ks);
            vlo[k] = _mm_set1_ps(INFINITY), vhi[k] = _mm_set1_ps(-INFINITY);
        }
        // Items of the same holders in a row (neighbours, mostly) are put
        // together first, then their box into each holder's. Of two equal
        // values min and max keep the earlier either way (the box's own or
        // the holder's), as the sweep in item order does.
        uint32_t run = 0;
        __m128 rlo = _mm_set1_ps(INFINITY), rhi = _mm_set1_ps(-INFINITY);
        auto flush = [&] {
            any |= run;
            for (uint32_t bits = run; bits; bits &= bits - 1) {
                const int k = __builtin_ctz(bits);
                vlo[k] = _mm_min_ps(rlo, vlo[k]);
                vhi[k] = _mm_max_ps(rhi, vhi[k]);
            }
        };
        for (size_t i = 0; i < ni; ++i) {
            const uint32_t bits = masks[i] & which;
            if (bits != run) {
                flush();
                run = bits;
                rlo = _mm_set1_ps(INFINITY);
                rhi = _mm_set1_ps(-INFINITY);
            }
            rlo = _mm_min_ps(_mm_loadu_ps(items[i].lo), rlo);
            rhi = _mm_max_ps(_mm_loadu_ps(items[i].hi), rhi);
        }
        flush();
        for (uint32_t ks = any; ks; ks &= ks - 1) {
            const int k = __builtin_ctz(ks);
            setbox(kbox[k], vlo[k], vhi[k]);
        }
#else
        float lo[kProbes][3], hi[kProbes][3];
        for (int k = 0; k < kProbes; ++k)
            for (int a = 0; a < 3; ++a) lo[k][a] = INFINITY, hi[k][a] = -INFINITY;
        for (size_t i = 0; i < ni; ++i) {
            const liveitem& b = items[i];
            any |= masks[i] & which;
            for (uint32_t bits = masks[i] & which; bits; bits &= bits - 1) {
                const int k = __builtin_ctz(bits);
                for (int a = 0; a < 3; ++a) {
                    lo[k][a] = std::min(lo[k][a], b.lo[a]);
                    hi[k][a] = std::max(hi[k][a], b.hi[a]);
                }
            }
        }
        // An empty child keeps its box, as refit() leaves it.
        for (uint32_t ks = any; ks; ks &= ks - 1) {
            const int k = __builtin_ctz(ks);
            childbox& kid = kbox[k];
            for (int a = 0; a < 3; ++a) {
                kid.pos[a] = (lo[k][a] + hi[k][a]) * 0.5f;
                kid.size[a] = (hi[k][a] - lo[k][a]) * 0.5f + 0.5f;
            }
            kid.sphere = octree_build_length3(kid.size);
        }
#endif
    };
    refitrows(mask, ~0u);

    // deduplicate(): an item held by several children, pair by pair in
    // child order. Where no two of an item's holders have the same sphere,
    // the pairs leave the holder of the smallest alone (it is dropped by no
    // pair, and every other is dropped by the pair it makes with it).
    float sphere[kProbes];
    for (int a = 0; a < nbkid; ++a) sphere[probe[a]] = kbox[probe[a]].sphere;
    // The children whose sphere equals another's, and for each the others
    // (without branches: whether two spheres tie is anyone's guess).
    uint32_t tied = 0;
    uint32_t twin[kProbes];
#if defined(__SSE2__)
    if (nbkid > 6) {
        // Many children: each child's sphere beside all the others' at once.
        alignas(16) float sp[kProbes] = {};
        for (int a = 0; a < nbkid; ++a) sp[probe[a]] = sphere[probe[a]];
        for (int a = 0; a < nbkid; ++a) {
            const int k = probe[a];
            const __m128 sa = _mm_set1_ps(sphere[k]);
            uint32_t same = 0;
            for (int v = 0; v < kProbes / 4; ++v) {
                const __m128 sb = _mm_load_ps(sp + 4 * v);
                same |= uint32_t(_mm_movemask_ps(_mm_and_ps(_mm_cmpnlt_ps(sa, sb), _mm_cmpngt_ps(sa, sb)))) << (4 * v);
            }
            twin[k] = same & held & ~(1u << k);
            tied |= twin[k];
        }
    } else
#endif
    {
        for (int a = 0; a < nbkid; ++a) twin[probe[a]] = 0;
        for (int a = 0; a < nbkid; ++a) {
            const float sa = sphere[probe[a]];
            for (int b = a + 1; b < nbkid; ++b) {
                const float sb = sphere[probe[b]];
                const uint32_t same = 0u - uint32_t(!(sa < sb) & !(sa > sb));
                twin[probe[a]] |= same & (1u << probe[b]);
                twin[probe[b]] |= same & (1u << probe[a]);
            }
            tied |= twin[probe[a]];
        }
    }
    // An item's holders follow from the intervals it lies in, and where no
    // two of them tie the holder it stays in follows from them alone: that
    // choice is made once for each set of intervals met in the node.
    if (++stamp == 0) {
        std::fill(decidedstamp.begin(), decidedstamp.end(), 0u);
        std::fill(walkedstamp.begin(), walkedstamp.end(), 0u);
        stamp = 1;
    }
    uint32_t changed = 0;
    for (size_t i = 0; i < ni; ++i) {
        uint32_t bits = mask[i];
        if (!(bits & (bits - 1))) continue;
        const uint16_t key = side[i];
        if (decidedstamp[key] != stamp) {
            bool twins = false;
            for (uint32_t t = bits & tied; t && !twins; t &= t - 1) twins = (bits & twin[__builtin_ctz(t)]) != 0;
            int best = __builtin_ctz(bits);
            if (!twins)
                for (uint32_t rest = bits & (bits - 1); rest; rest &= rest - 1) {
                    const int k = __builtin_ctz(rest);
                    if (sphere[k] < sphere[best]) best = k;
                }
            decidedstamp[key] = stamp;
            decided[key] = twins ? 0u : 1u << best;  // 0: the pairwise walk decides for each item
        }
        if (const uint32_t keep = decided[key]) {
            changed |= bits & ~keep;
            mask[i] = keep;
            continue;
        }
        // Two of the item's holders tie: the pairwise walk. Where an item
        // of the same holders took it with every extent compared below the
        // sphere, this item takes the same course, and ends as that one did,
        // when its extents about the same children are below their spheres.
        const liveitem& it = inc[i];
        auto extentof = [&](int k) {
            float d[3];
            return insidebox(it.blo, it.bhi, kbox[k].pos, kbox[k].size, d) ? octree_build_length3(d) : 0.0f;
        };
        bool same = walkedstamp[key] == stamp;
        for (uint32_t t = same ? walkedasked[key] : 0u; t && same; t &= t - 1) {
            const int k = __builtin_ctz(t);
            same = kbox[k].sphere > extentof(k);
        }
        uint32_t keep;
        if (same) {
            keep = walked[key];
        } else {
            uint32_t asked = 0;
            bool beaten = true;
            keep = pairwalk(bits, kbox, extentof, asked, beaten);
            if (beaten && walkedstamp[key] != stamp) {
                walkedstamp[key] = stamp;
                walked[key] = keep;
                walkedasked[key] = asked;
            }
        }
        changed |= bits & ~keep;
        mask[i] = keep;
    }
    // Only the children that lost items have another box.
    if (changed) refitrows(mask, changed);

    // A child that gained nothing gives its items back; the others take them.
    uint32_t keeps = 0;
    for (int c = 0; c < nbkid; ++c) {
        const int k = probe[c];
        const childbox& kid = kbox[k];
        const float d[3] = {h[0] - kid.size[0], h[1] - kid.size[1], h[2] - kid.size[2]};
        if (!(octree_build_length3(d) <= 0.5f)) keeps |= 1u << k;
    }
    int32_t kept[kProbes] = {};
    if (keeps)
        for (size_t i = 0; i < ni; ++i)
            for (uint32_t bits = mask[i] & keeps; bits; bits &= bits - 1) ++kept[__builtin_ctz(bits)];
    size_t at[kProbes] = {};  // where each child's next item goes in the next pass's rows
    for (uint32_t ks = keeps; ks; ks &= ks - 1) {
        const int k = __builtin_ctz(ks);
        if (kept[k] == 0) continue;
        bnode kid;
        kid.level = level + 1;
        for (int a = 0; a < 3; ++a) {
            kid.pos[a] = kbox[k].pos[a];
            kid.size[a] = kbox[k].size[a];
        }
        kid.sphere = kbox[k].sphere;
        kid.pool = int64_t(next.size());
        kid.pooled = kept[k];
        kid.live = true;
        at[k] = next.size();
        next.resize(next.size() + size_t(kept[k]));
        nodes.push_back(std::move(kid));
        // The children are made together, one row after the other.
        if (nodes[r].nbkids == 0) nodes[r].kidfirst = int32_t(nodes.size() - 1);
        ++nodes[r].nbkids;
    }
    // The children take their items; the node keeps the others, settled.
    const size_t from = pool.size();
#if defined(__SSE2__)
    const __m128 xyz = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
#endif
    for (size_t i = 0; i < ni; ++i) {
        const uint32_t took = mask[i] & keeps;
        if (!took) {
            const int32_t n = inc[i].index;
            pool.push_back({n, itemat(n)});
            continue;
        }
        for (uint32_t bits = took; bits; bits &= bits - 1) {
            const int k = __builtin_ctz(bits);
            next[at[k]++] = inc[i];
            // Every item a child holds must still lie inside its box.
#if defined(__SSE2__)
            // insidebox() on the three axes at once (the fourth lanes are
            // left out, the item's number cleared from them first): max(dh,
            // dl) is dl < dh ? dh : dl, as std::max(dl, dh).
            const __m128 c = _mm_loadu_ps(kbox[k].pos);
            const __m128 dl = _mm_and_ps(_mm_sub_ps(_mm_loadu_ps(inc[i].blo), c), nosign);
            const __m128 dh = _mm_and_ps(_mm_sub_ps(_mm_and_ps(_mm_loadu_ps(inc[i].bhi), xyz), c), nosign);
            if ((_mm_movemask_ps(_mm_cmple_ps(_mm_max_ps(dh, dl), _mm_loadu_ps(kbox[k].size))) & 7) != 7)
                zu_winbox_printconsol("zu_octree_new() error: Float imprecision detected!");
#else
            float d[3];
            if (!insidebox(inc[i].blo, inc[i].bhi, kbox[k].pos, kbox[k].size, d))
                zu_winbox_printconsol("zu_octree_new() error: Float imprecision detected!");
#endif
        }
    }
    nodes[r].pool = int64_t(from);
    nodes[r].pooled = int32_t(pool.size() - from);
    nodes[r].live = false;
    if (!nodes[r].holds() && !nodes[r].haskids()) prunetree();
}

zu_toctree* builder::record(int32_t nblevel)
{
    auto* t = static_cast<zu_toctree*>(zu_mem_clearallocdebug(sizeof(zu_toctree), kSource, __LINE__));
    if (!t) return nullptr;
    t->nblevel = nblevel;
    void* data = nullptr;
    if (!zu_array_createdebug(&t->nbnode, &data, int32_t(sizeof(zu_toctreenode)), int32_t(nodes.size()), kSource,
                              __LINE__)) {
        zu_mem_deallocdebug(t, kSource, __LINE__);
        return nullptr;
    }
    t->node = static_cast<zu_toctreenode*>(data);
    bool ok = true;
    for (size_t i = 0; i < nodes.size() && ok; ++i) {
        const bnode& b = nodes[i];
        zu_toctreenode& n = t->node[i];
        n.level = b.level;
        n.posx = b.pos[0];
        n.posy = b.pos[1];
        n.posz = b.pos[2];
        n.sizex = b.size[0];
        n.sizey = b.size[1];
        n.sizez = b.size[2];
        n.sphere = b.sphere;
        if (b.haskids()) {
            void* c = nullptr;
            const int32_t nkids = b.nbkids > 0 ? b.nbkids : int32_t(b.child.size());
            ok = zu_array_createdebug(&n.nbchild, &c, int32_t(sizeof(zu_toctreecell)), nkids, kSource, __LINE__) !=
                 nullptr;
            n.child = static_cast<zu_toctreecell*>(c);
            // Every row is there already: each cell names its row at once
            // (as setchildpointers() would, null for an index outside them).
            for (int32_t k = 0; ok && k < n.nbchild; ++k) {
                n.child[k].index = b.nbkids > 0 ? b.kidfirst + k : b.child[size_t(k)];
                n.child[k].pointer = row(t, n.child[k].index);
            }
        }
        const zu_toctreecell* items = b.pool >= 0 ? (b.pooled > 0 ? &pool[size_t(b.pool)] : nullptr) : b.include.data();
        const int32_t nitems = b.pool >= 0 ? b.pooled : int32_t(b.include.size());
        if (ok && nitems > 0) {
            void* c = nullptr;
            ok = zu_array_copydebug(&n.nbinclude, &c, int32_t(sizeof(zu_toctreecell)), nitems, items, kSource,
                                    __LINE__) != nullptr;
            n.include = static_cast<zu_toctreecell*>(c);
        }
    }
    if (!ok) {
        freelists(t);
        zu_mem_deallocdebug(t, kSource, __LINE__);
        return nullptr;
    }
    return t;
}

}  // namespace

zu_toctree* zu_octree_new(zu_toctreeinsertcallback callback, void* user, float x, float y, float z, float sizex,
                          float sizey, float sizez, float minsize)
{
    if (!callback) return nullptr;
    const float h[3] = {sizex + 0.5f, sizey + 0.5f, sizez + 0.5f};
    // Halving an infinite size, or down to a minimum of 0 or less, never ends.
    if (!std::isfinite(h[0]) || !std::isfinite(h[1]) || !std::isfinite(h[2]) || !(minsize > 0.0f)) return nullptr;
    float s = std::max(h[0], std::max(h[1], h[2]));
    int32_t nblevel = 0;
    while (s >= minsize) {
        s = s / 2;
        ++nblevel;
    }
    if (nblevel < 2) return nullptr;

    builder b;
    b.callback = callback;
    b.user = user;
    b.usebulk();
    const float c[3] = {x, y, z};
    b.fillroot(c, h);
    for (int32_t level = 0; level < nblevel; ++level) {
        bool any = false;
        // The rows are in level order: a pass appends its children (one
        // level down) after every row, and the pruning keeps the order. The
        // pass's rows start where the levels above end and end where the
        // level below begins.
        const size_t start = size_t(std::partition_point(b.nodes.begin(), b.nodes.end(),
                                                         [level](const bnode& n) { return n.level < level; }) -
                                    b.nodes.begin());
        for (size_t r = start; r < b.nodes.size(); ++r) {
            if (b.nodes[r].level != level) {
                if (b.nodes[r].level > level) break;
                continue;
            }
            any = true;
            b.subdivide(r);
        }
        if (b.bulk) b.endpass();
        if (!any) break;  // no row of this level: the passes below have nothing either
    }
    // The rows the last pass made keep their items.
    for (size_t r = 0; r < b.nodes.size(); ++r)
        if (b.nodes[r].live) b.settle(r);
    if (b.nodes.size() < 2) return nullptr;
    zu_toctree* t = b.record(nblevel);
    if (!t) return nullptr;

    // Items the owner keeps outside the tree; the number is the callback's own.
    int32_t number = 0;
    while (void* item = callback(nullptr, nullptr, nullptr, nullptr, &number, user, 0, 0.0f, 0.0f, 0.0f)) {
        void* data = t->exclude;
        auto* cell = static_cast<zu_toctreecell*>(zu_array_insertcelldebug(
            &t->nbexclude, &data, int32_t(sizeof(zu_toctreecell)), t->nbexclude, kSource, __LINE__));
        t->exclude = static_cast<zu_toctreecell*>(data);
        if (!cell) break;
        cell->index = number;
        cell->pointer = item;
    }

    if (zu_sys_getdebugmode()) {
        std::vector<int32_t> all;
        for (int32_t i = 0; i < t->nbnode; ++i)
            for (int32_t k = 0; k < t->node[i].nbinclude; ++k) all.push_back(t->node[i].include[k].index);
        std::sort(all.begin(), all.end());
        if (std::adjacent_find(all.begin(), all.end()) != all.end())
            zu_sys_assert("Internal error, octree redondancies error!", kSource, __LINE__);
    }
    return t;
}
