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
};

float octree_build_length3(const float v[3]) { return zu_driver_sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

struct builder {
    zu_toctreeinsertcallback callback;
    void* user;
    std::vector<bnode> nodes;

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
    void refit(size_t row);
    void deduplicate(size_t r);
    void prunechildren(size_t r, size_t first);
    void prunetree();
    zu_toctree* record(int32_t nblevel);
};

void builder::fillroot(const float c[3], const float h[3])
{
    bnode root;
    for (int a = 0; a < 3; ++a) root.pos[a] = c[a];
    const float hlength = octree_build_length3(h);
    float most[3] = {0, 0, 0};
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
        if (nodes[i].include.empty() && nodes[i].child.empty()) continue;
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
    if (nodes[r].include.empty() && nodes[r].child.empty()) prunetree();
}

// The whole tree: rows without children and items go, until none is left.
void builder::prunetree()
{
    for (;;) {
        std::vector<int32_t> renumber(nodes.size(), -1);
        int32_t w = 0;
        for (size_t i = 0; i < nodes.size(); ++i)
            if (!nodes[i].include.empty() || !nodes[i].child.empty()) renumber[i] = w++;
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
        if (!b.child.empty()) {
            void* c = nullptr;
            ok = zu_array_createdebug(&n.nbchild, &c, int32_t(sizeof(zu_toctreecell)), int32_t(b.child.size()),
                                      kSource, __LINE__) != nullptr;
            n.child = static_cast<zu_toctreecell*>(c);
            for (int32_t k = 0; ok && k < n.nbchild; ++k) n.child[k].index = b.child[size_t(k)];
        }
        if (ok && !b.include.empty()) {
            void* c = nullptr;
            ok = zu_array_copydebug(&n.nbinclude, &c, int32_t(sizeof(zu_toctreecell)), int32_t(b.include.size()),
                                    b.include.data(), kSource, __LINE__) != nullptr;
            n.include = static_cast<zu_toctreecell*>(c);
        }
    }
    if (!ok) {
        freelists(t);
        zu_mem_deallocdebug(t, kSource, __LINE__);
        return nullptr;
    }
    setchildpointers(t);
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

    builder b{callback, user, {}, {}};
    const float c[3] = {x, y, z};
    b.fillroot(c, h);
    for (int32_t level = 0; level < nblevel; ++level) {
        bool any = false;
        for (size_t r = 0; r < b.nodes.size(); ++r) {
            if (b.nodes[r].level != level) continue;
            any = true;
            b.subdivide(r);
        }
        if (!any) break;  // no row of this level: the passes below have nothing either
    }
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
