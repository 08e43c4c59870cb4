// Building render batch sets (see zu_geom_build.h).
#include "zu_geom_build.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "zu_eng3d.h"
#include "zu_mem.h"
#include "zu_obj3d_edit.h"
#include "zu_scn3d_forest.h"
#include "zu_scn3d_material.h"
#include "zu_xarray.h"

namespace {

constexpr const char* kGeomBuildSource = "zu_geom";
constexpr int32_t kWire = 1;

using vertexlist = std::vector<zu_tgeomvertex>;

bool match(const zu_tgeomvertex& a, const zu_tgeomvertex& b, float weld)
{
    const float va[8] = {a.pos[0], a.pos[1], a.pos[2], a.color[0], a.color[1], a.color[2], a.coordmap[0], a.coordmap[1]};
    const float vb[8] = {b.pos[0], b.pos[1], b.pos[2], b.color[0], b.color[1], b.color[2], b.coordmap[0], b.coordmap[1]};
    for (int32_t i = 0; i < 8; ++i)
        if (!(std::fabs(va[i] - vb[i]) < weld)) return false;
    return true;
}

struct triangle {
    zu_tgeomvertex v[3];
    zu_tgeomvertex rotated(int32_t r, int32_t i) const { return v[(i + r) % 3]; }
};

// The strip list of the open face list, built when the list closes from its
// triangles in the order they came. Each triangle is placed as the strip
// builder's steps say: paired with the first one-triangle strip that fits
// it, else added to the end of the first strip (not the last one) that fits
// it, else started as a strip of its own; then strips are joined while an
// even strip ends where another begins, always the first such strip with the
// first strip it meets. The choices are the plain scan's; only the search
// is indexed:
// - Strips never move in the list: a new strip goes to the end, a strip
//   joined into another leaves its place and the joined strip keeps the
//   other's, so list order is the order in which strips were made.
// - Every strip vertex is a copy of one corner of one triangle (an
//   instance), held by at most one strip at a time. Corners with the same
//   eight values form a class; the classes that may match a class lie in
//   the cells around it of a grid of cells twice the welding size (found
//   once, when the list closes). Each class lists the instances in it that
//   are a strip's first vertex, the vertex that opens a strip's end, or a
//   corner of a one-triangle strip, so the strips that may fit a triangle
//   or a join are found without scanning the list; each is then tested as
//   the plain scan tests it, and the first in list order wins.
// - Before a triangle is placed no two strips can be joined, so the strips
//   that may join afterwards are the ones the placement and the joins since
//   changed (`dirty`).
class stripbuilder {
public:
    explicit stripbuilder(float weld) : weld_(weld), matching_(weld > 0.0f), scale_(weld > 0.0f ? 0.5 / double(weld) : 0.0)
    {
    }

    void reserve(size_t triangles) { tris_.reserve(triangles); }
    void add(const triangle& t) { tris_.push_back(t); }

    // Builds the strips and hands them out in list order (a one-triangle
    // strip that another strip follows goes to `alone`, the others to
    // `kept`); the builder is then empty.
    void take(vertexlist& kept, vertexlist& alone)
    {
        build();
        for (int32_t id = 0; id <= last_; ++id) {
            const strip& s = strips_[size_t(id)];
            if (!s.alive) continue;
            vertexlist& to = s.length == 3 && id != last_ ? alone : kept;
            for (int32_t n = s.first; n >= 0; n = nodes_[size_t(n)].next) {
                zu_tgeomvertex v = value(nodes_[size_t(n)].inst);
                v.flag = n == s.first ? 0 : 1;
                to.push_back(v);
            }
        }
        tris_.clear();
        nodes_.clear();
        strips_.clear();
        last_ = -1;
    }

private:
    struct node {
        int32_t inst, prev, next;
    };
    struct strip {
        int32_t first, last, length;
        bool alive;
    };
    enum role : int32_t { HEAD = 0, TAIL = 1, SINGLE = 2 };

    // ---- instances and classes

    const zu_tgeomvertex& value(int32_t inst) const { return tris_[size_t(inst / 3)].v[inst % 3]; }
    // The instance of corner i of triangle t in rotation r.
    static int32_t rotated(int32_t t, int32_t r, int32_t i) { return 3 * t + (i + r) % 3; }
    bool same(int32_t a, int32_t b) const { return match(value(a), value(b), weld_); }
    static const uint8_t* valuebytes(const zu_tgeomvertex& v)
    {
        return reinterpret_cast<const uint8_t*>(&v) + offsetof(zu_tgeomvertex, pos);
    }
    static constexpr size_t kValueBytes = offsetof(zu_tgeomvertex, coordmap) + 2 * sizeof(float) - offsetof(zu_tgeomvertex, pos);

    static uint64_t mix(uint64_t h)
    {
        h ^= h >> 33;
        h *= 0xFF51AFD7ED558CCDull;
        h ^= h >> 33;
        return h;
    }
    static size_t tablesize(size_t n)
    {
        size_t t = 16;
        while (t < 2 * n) t *= 2;
        return t;
    }

    struct axiscell {
        int64_t cell;
        int32_t lo, hi;  // the neighbouring cells that may hold a match
    };
    // The cell of a position on one axis. Positions are scaled in double
    // precision, whose rounding stays far below the margins used here: a
    // value more than 1/64 of a cell below the middle of its cell can only
    // match values of its own cell and the one below, one above the middle
    // its own and the one above; near the middle, and for far positions
    // (which share the outermost cells, as NaN does), all three.
    axiscell axis(float p) const
    {
        constexpr double limit = 1099511627776.0;  // 2^40
        const double t = double(p) * scale_;
        const double f = std::floor(t);
        if (!(f > -limit)) return {int64_t(-limit), -1, 1};
        if (!(f < limit)) return {int64_t(limit), -1, 1};
        const double frac = t - f;
        if (frac < 0.5 - 1.0 / 64) return {int64_t(f), -1, 0};
        if (frac > 0.5 + 1.0 / 64) return {int64_t(f), 0, 1};
        return {int64_t(f), -1, 1};
    }
    struct cellkey {
        int64_t x, y, z;
        bool operator==(const cellkey& o) const { return x == o.x && y == o.y && z == o.z; }
    };
    static uint64_t hashcell(const cellkey& k)
    {
        return mix(uint64_t(k.x) * 0x9E3779B97F4A7C15ull ^ mix(uint64_t(k.y) + 0x632BE59BD9B4E019ull) ^
                   (uint64_t(k.z) * 0xC2B2AE3D27D4EB4Full));
    }
    // The cell's number, -1 when no class lies in it (add: made when new).
    int32_t findcell(const cellkey& k, bool add)
    {
        const size_t mask = celltable_.size() - 1;
        for (size_t i = size_t(hashcell(k)) & mask;; i = (i + 1) & mask) {
            const int32_t c = celltable_[i];
            if (c < 0) {
                if (!add) return -1;
                celltable_[i] = int32_t(cells_.size());
                cells_.push_back(k);
                cellfirst_.push_back(-1);
                return celltable_[i];
            }
            if (cells_[size_t(c)] == k) return c;
        }
    }

    // Groups the corners into classes of equal values, places the classes
    // in their cells and lists each class's neighbouring cells.
    void classify()
    {
        const size_t count = 3 * tris_.size();
        cls_.assign(count, -1);
        reps_.clear();
        table_.assign(tablesize(count), -1);
        const size_t mask = table_.size() - 1;
        for (size_t inst = 0; inst < count; ++inst) {
            const uint8_t* bytes = valuebytes(value(int32_t(inst)));
            uint64_t h = 0;
            for (size_t w = 0; w < kValueBytes; w += 4) {
                uint32_t word = 0;
                std::memcpy(&word, bytes + w, 4);
                h = mix(h ^ word ^ (uint64_t(w) << 40));
            }
            for (size_t i = size_t(h) & mask;; i = (i + 1) & mask) {
                const int32_t c = table_[i];
                if (c < 0) {
                    table_[i] = int32_t(reps_.size());
                    cls_[inst] = int32_t(reps_.size());
                    reps_.push_back(int32_t(inst));
                    break;
                }
                if (std::memcmp(valuebytes(value(reps_[size_t(c)])), bytes, kValueBytes) == 0) {
                    cls_[inst] = c;
                    break;
                }
            }
        }
        const size_t classes = reps_.size();
        cells_.clear();
        cellfirst_.clear();
        celltable_.assign(tablesize(classes), -1);
        classnext_.assign(classes, -1);
        std::vector<std::array<axiscell, 3>>& axes = axes_;
        axes.resize(classes);
        for (size_t c = 0; c < classes; ++c) {
            const zu_tgeomvertex& v = value(reps_[c]);
            for (int32_t a = 0; a < 3; ++a) axes[c][size_t(a)] = axis(v.pos[a]);
            const int32_t cell = findcell({axes[c][0].cell, axes[c][1].cell, axes[c][2].cell}, true);
            classnext_[c] = cellfirst_[size_t(cell)];
            cellfirst_[size_t(cell)] = int32_t(c);
        }
        nbstart_.assign(classes + 1, 0);
        nb_.clear();
        for (size_t c = 0; c < classes; ++c) {
            const std::array<axiscell, 3>& x = axes[c];
            for (int32_t dx = x[0].lo; dx <= x[0].hi; ++dx)
                for (int32_t dy = x[1].lo; dy <= x[1].hi; ++dy)
                    for (int32_t dz = x[2].lo; dz <= x[2].hi; ++dz) {
                        const int32_t cell = findcell({x[0].cell + dx, x[1].cell + dy, x[2].cell + dz}, false);
                        if (cell >= 0) nb_.push_back(cell);
                    }
            nbstart_[c + 1] = int32_t(nb_.size());
        }
        for (int32_t r = 0; r < 3; ++r) {
            rolefirst_[r].assign(classes, -1);
            rolenext_[r].assign(count, -1);
            roleprev_[r].assign(count, -1);
            owner_[r].assign(count, -1);
        }
        singlecount_ = 0;
    }

    // ---- the lists of each class

    void link(int32_t r, int32_t inst, int32_t id)
    {
        const int32_t c = cls_[size_t(inst)];
        const int32_t head = rolefirst_[r][size_t(c)];
        rolenext_[r][size_t(inst)] = head;
        roleprev_[r][size_t(inst)] = -1;
        if (head >= 0) roleprev_[r][size_t(head)] = inst;
        rolefirst_[r][size_t(c)] = inst;
        owner_[r][size_t(inst)] = id;
    }
    void unlink(int32_t r, int32_t inst)
    {
        const int32_t c = cls_[size_t(inst)];
        const int32_t next = rolenext_[r][size_t(inst)], prev = roleprev_[r][size_t(inst)];
        if (prev >= 0)
            rolenext_[r][size_t(prev)] = next;
        else
            rolefirst_[r][size_t(c)] = next;
        if (next >= 0) roleprev_[r][size_t(next)] = prev;
        owner_[r][size_t(inst)] = -1;
    }
    // Every strip that holds, in role r, an instance of a class that may
    // match the instance's (the caller tests the strips; one may come twice).
    void near(int32_t r, int32_t inst, std::vector<int32_t>& out) const
    {
        const int32_t c = cls_[size_t(inst)];
        const zu_tgeomvertex& v = value(reps_[size_t(c)]);
        for (int32_t k = nbstart_[size_t(c)]; k < nbstart_[size_t(c) + 1]; ++k)
            for (int32_t d = cellfirst_[size_t(nb_[size_t(k)])]; d >= 0; d = classnext_[size_t(d)]) {
                if (!match(v, value(reps_[size_t(d)]), weld_)) continue;
                for (int32_t i = rolefirst_[r][size_t(d)]; i >= 0; i = rolenext_[r][size_t(i)])
                    out.push_back(owner_[r][size_t(i)]);
            }
    }

    // ---- strips

    int32_t inst(int32_t n) const { return nodes_[size_t(n)].inst; }
    int32_t second(const strip& s) const { return nodes_[size_t(s.first)].next; }
    int32_t beforelast(const strip& s) const { return nodes_[size_t(s.last)].prev; }
    // The node a triangle's first corner must match to extend the strip.
    int32_t openend(const strip& s) const { return s.length % 2 != 0 ? s.last : beforelast(s); }

    int32_t newnode(int32_t instance, int32_t prev)
    {
        nodes_.push_back(node{instance, prev, -1});
        const int32_t n = int32_t(nodes_.size() - 1);
        if (prev >= 0) nodes_[size_t(prev)].next = n;
        return n;
    }
    void index(int32_t id)
    {
        const strip& s = strips_[size_t(id)];
        link(HEAD, inst(s.first), id);
        link(TAIL, inst(openend(s)), id);
        if (s.length == 3) {
            ++singlecount_;
            for (int32_t n = s.first; n >= 0; n = nodes_[size_t(n)].next) link(SINGLE, inst(n), id);
        }
    }
    void unindex(int32_t id)
    {
        const strip& s = strips_[size_t(id)];
        unlink(HEAD, inst(s.first));
        unlink(TAIL, inst(openend(s)));
        if (s.length == 3) {
            --singlecount_;
            for (int32_t n = s.first; n >= 0; n = nodes_[size_t(n)].next) unlink(SINGLE, inst(n));
        }
    }
    static void sortunique(std::vector<int32_t>& v)
    {
        std::sort(v.begin(), v.end());
        v.erase(std::unique(v.begin(), v.end()), v.end());
    }
    // The strips near the triangle's corners in role r, in list order.
    void neartriangle(int32_t r, int32_t t)
    {
        found_.clear();
        for (int32_t k = 0; k < 3; ++k) near(r, 3 * t + k, found_);
        sortunique(found_);
    }

    void build()
    {
        nodes_.reserve(3 * tris_.size());
        strips_.reserve(tris_.size());
        if (matching_) classify();
        for (int32_t t = 0; t < int32_t(tris_.size()); ++t) {
            int32_t changed = -1;
            if (matching_) changed = pair(t);
            if (changed < 0 && matching_) changed = extend(t);
            if (changed < 0) changed = append(t);
            if (matching_) join(changed);
        }
    }

    // 1. Pairs triangle t with the first one-triangle strip that fits it.
    int32_t pair(int32_t t)
    {
        if (singlecount_ == 0) return -1;
        neartriangle(SINGLE, t);
        for (const int32_t id : found_) {
            strip& s = strips_[size_t(id)];
            const int32_t n0 = s.first, n1 = nodes_[size_t(n0)].next, n2 = nodes_[size_t(n1)].next;
            const int32_t cells[3] = {inst(n0), inst(n1), inst(n2)};
            for (int32_t rs = 0; rs < 3; ++rs)
                for (int32_t rt = 0; rt < 3; ++rt) {
                    const int32_t s0 = cells[rs % 3], s1 = cells[(rs + 1) % 3];
                    const int32_t t1 = rotated(t, rt, 1), t2 = rotated(t, rt, 2);
                    if (!same(t1, s1) || !same(t2, s0)) continue;
                    unindex(id);
                    nodes_[size_t(n0)].inst = rotated(t, rt, 0);
                    nodes_[size_t(n1)].inst = t1;
                    nodes_[size_t(n2)].inst = t2;
                    s.last = newnode(cells[(rs + 2) % 3], n2);
                    s.length = 4;
                    index(id);
                    return id;
                }
        }
        return -1;
    }

    // 2. Adds triangle t's third corner to the end of the first strip (but
    // the last one) that it continues.
    int32_t extend(int32_t t)
    {
        neartriangle(TAIL, t);
        for (const int32_t id : found_) {
            if (id == last_) continue;
            strip& s = strips_[size_t(id)];
            const int32_t p1 = inst(s.last), p2 = inst(beforelast(s));
            for (int32_t r = 0; r < 3; ++r) {
                const int32_t t0 = rotated(t, r, 0), t1 = rotated(t, r, 1);
                const bool fits = s.length % 2 != 0 ? same(t0, p1) && same(t1, p2) : same(t0, p2) && same(t1, p1);
                if (!fits) continue;
                unindex(id);
                s.last = newnode(rotated(t, r, 2), s.last);
                ++s.length;
                index(id);
                return id;
            }
        }
        return -1;
    }

    // 3. Starts a strip of triangle t at the end of the list.
    int32_t append(int32_t t)
    {
        strip s{};
        s.first = newnode(3 * t, -1);
        s.last = newnode(3 * t + 2, newnode(3 * t + 1, s.first));
        s.length = 3;
        s.alive = true;
        strips_.push_back(s);
        last_ = int32_t(strips_.size() - 1);
        if (matching_) index(last_);
        return last_;
    }

    // The first strip in list order, other than x (even), that x runs into.
    int32_t partner(int32_t x)
    {
        const strip& sx = strips_[size_t(x)];
        const int32_t p2 = inst(beforelast(sx)), p1 = inst(sx.last);
        probe_.clear();
        near(HEAD, p2, probe_);
        int32_t best = -1;
        for (const int32_t y : probe_) {
            if (y == x || (best >= 0 && y >= best)) continue;
            const strip& sy = strips_[size_t(y)];
            if (same(p2, inst(sy.first)) && same(p1, inst(second(sy)))) best = y;
        }
        return best;
    }

    // 4. Joins strips until no even strip ends where another begins, the
    // first such strip in list order first, with the first strip it meets.
    void join(int32_t changed)
    {
        dirty_.assign(1, changed);
        for (;;) {
            int32_t x = -1;
            keep_.clear();
            for (const int32_t d : dirty_) {
                const strip& sd = strips_[size_t(d)];
                if (!sd.alive) continue;
                bool joins = false;
                // d runs into another strip.
                if (sd.length % 2 == 0 && partner(d) >= 0) {
                    joins = true;
                    if (x < 0 || d < x) x = d;
                }
                // An even strip runs into d.
                probe_.clear();
                near(TAIL, inst(sd.first), probe_);
                for (const int32_t w : probe_) {
                    if (w == d) continue;
                    const strip& sw = strips_[size_t(w)];
                    if (sw.length % 2 != 0 || !same(inst(beforelast(sw)), inst(sd.first)) ||
                        !same(inst(sw.last), inst(second(sd))))
                        continue;
                    joins = true;
                    if (x < 0 || w < x) x = w;
                }
                if (joins) keep_.push_back(d);
            }
            const int32_t y = x < 0 ? -1 : partner(x);
            if (y < 0) return;
            merge(x, y);
            dirty_.clear();
            for (const int32_t d : keep_)
                if (d != x) dirty_.push_back(d);
            dirty_.push_back(y);
            sortunique(dirty_);
        }
    }

    // Joins x (even) in front of y: y keeps its place, x's last two vertices
    // give way to y's first two.
    void merge(int32_t x, int32_t y)
    {
        unindex(x);
        unindex(y);
        strip &sx = strips_[size_t(x)], &sy = strips_[size_t(y)];
        const int32_t cut = nodes_[size_t(beforelast(sx))].prev;
        nodes_[size_t(cut)].next = sy.first;
        nodes_[size_t(sy.first)].prev = cut;
        sy.first = sx.first;
        sy.length += sx.length - 2;
        sx.alive = false;
        index(y);
        if (x == last_)
            while (last_ >= 0 && !strips_[size_t(last_)].alive) --last_;
    }

    float weld_;
    bool matching_;
    double scale_;
    std::vector<triangle> tris_;
    std::vector<node> nodes_;
    std::vector<strip> strips_;  // in list order, joined ones left dead
    int32_t last_ = -1;          // the last live strip
    int32_t singlecount_ = 0;    // live one-triangle strips
    // Classes: each instance's class, each class's first instance, the
    // value table; cells: their keys, table and classes; each class's
    // neighbouring cells.
    std::vector<int32_t> cls_, reps_, table_;
    std::vector<cellkey> cells_;
    std::vector<int32_t> celltable_, cellfirst_, classnext_, nbstart_, nb_;
    std::vector<std::array<axiscell, 3>> axes_;
    // Per role: each class's first instance, the instances' links, the
    // strip holding each listed instance.
    std::vector<int32_t> rolefirst_[3], rolenext_[3], roleprev_[3], owner_[3];
    std::vector<int32_t> found_, probe_, dirty_, keep_;
};

zu_txarray* tolist(const vertexlist& v)
{
    if (v.empty()) return nullptr;
    zu_txarray* x = zu_xarray_newarraydebug(int32_t(sizeof(zu_tgeomvertex)), kGeomBuildSource, __LINE__);
    if (!x) return nullptr;
    auto* cells =
        static_cast<zu_tgeomvertex*>(zu_xarray_insertblockdebug(x, 0, int32_t(v.size()), kGeomBuildSource, __LINE__));
    if (!cells) {
        zu_xarray_freedebug(x, kGeomBuildSource, __LINE__);
        return nullptr;
    }
    for (size_t i = 0; i < v.size(); ++i) *static_cast<zu_tgeomvertex*>(zu_xarray_getcell(x, int32_t(i), 0)) = v[i];
    return x;
}

// The face list being filled.
struct openlist {
    explicit openlist(float weld) : strips(weld) {}
    bool open = false;
    int32_t render = -1, material = -1, alpha = -1;
    zu_tmaterial3d* material3d = nullptr;
    vertexlist triangles, fans;
    stripbuilder strips;
};

void closelist(zu_tgeommesh* mesh, openlist& o)
{
    if (!o.open) return;
    o.open = false;
    // One-triangle strips followed by another strip go to the triangle list.
    vertexlist kept;
    o.strips.take(kept, o.triangles);
    auto* l = static_cast<zu_tgeomfacelist*>(zu_xarray_insertcellenddebug(mesh->facelist, kGeomBuildSource, __LINE__));
    if (!l) return;
    *l = zu_tgeomfacelist{};
    l->render = o.render;
    l->nummaterial3d = o.material;
    l->material3d = o.material3d;
    l->alpha = float(o.alpha);
    l->triangle = tolist(o.triangles);
    l->fan = tolist(o.fans);
    l->strip = tolist(kept);
    l->owner = mesh->facelist;
    o.triangles.clear();
    o.fans.clear();
}

bool gouraud(int32_t render) { return (render >= 7 && render <= 11) || render >= 19; }

struct facecolour {
    int32_t a, r, g, b;
};

zu_tgeomvertex cornervertex(zu_tobj3d* o, int32_t f, int32_t ch, int32_t k, const facecolour& c, int32_t render,
                            bool wire)
{
    zu_tgeomvertex v{};
    v.faceindex = f;
    v.pointfaceindex = k;
    v.pointindex = zu_obj3d_getpointfaceindex(o, f, k);
    v.channel = ch;
    float x = 0, y = 0, z = 0, px = 0, py = 0, pz = 0;
    zu_obj3d_getpointface(o, f, k, &x, &y, &z);
    zu_obj3d_getpos(o, &px, &py, &pz);
    v.pos[0] = x - px;
    v.pos[1] = y - py;
    v.pos[2] = z - pz;
    if (!wire && gouraud(render)) {
        int32_t b0 = 0, r = 0, g = 0, b = 0;
        zu_obj3d_getpointfacecolor(o, f, k, &b0, &r, &g, &b);
        v.color[0] = float(r) * float(c.r) * 0.00390625f;
        v.color[1] = float(g) * float(c.g) * 0.00390625f;
        v.color[2] = float(b) * float(c.b) * 0.00390625f;
    } else {
        v.color[0] = float(c.r);
        v.color[1] = float(c.g);
        v.color[2] = float(c.b);
    }
    if (!wire) zu_obj3d_getpointfacecoordmap(o, f, ch, k, &v.coordmap[0], &v.coordmap[1]);
    return v;
}

void emitface(zu_tobj3d* o, int32_t f, int32_t ch, int32_t mode, openlist& l, const facecolour& c)
{
    const int32_t n = zu_obj3d_getnbpointface(o, f);
    if (n < 3) return;
    const bool wire = l.render == kWire;
    auto vertex = [&](int32_t k, int32_t flag) {
        zu_tgeomvertex v = cornervertex(o, f, ch, k, c, l.render, wire);
        v.flag = flag;
        return v;
    };
    if (wire || mode == 1) {
        for (int32_t k = 2; k < n; ++k) {
            l.triangles.push_back(vertex(0, 0));
            l.triangles.push_back(vertex(k - 1, 1));
            l.triangles.push_back(vertex(k, 1));
        }
        return;
    }
    if (mode == 2 || (mode == 4 && n > 4)) {
        vertexlist& to = n == 3 ? l.triangles : l.fans;
        for (int32_t k = 0; k < n; ++k) to.push_back(vertex(k, k == 0 ? 0 : 1));
        return;
    }
    if (mode == 3 || mode == 4) {
        for (int32_t k = 2; k < n; ++k) {
            const triangle t{{vertex(0, 0), vertex(k - 1, 1), vertex(k, 1)}};
            l.strips.add(t);
        }
    }
}

int32_t primitives(zu_txarray* x)
{
    int32_t n = 0;
    const int32_t count = x ? zu_xarray_getnbcell(x) : 0;
    for (int32_t i = 0; i < count; ++i)
        if (static_cast<zu_tgeomvertex*>(zu_xarray_getcell(x, i, 0))->flag == 0) ++n;
    return n;
}

void buildmesh(zu_tscn3d* s, zu_tgeommesh* mesh, int32_t mode, bool wireframe, float weld)
{
    zu_tobj3d* o = mesh->obj3d;
    openlist l(weld);
    const int32_t nbface = zu_obj3d_getnbface(o);
    if (mode == 3 || mode == 4) l.strips.reserve(size_t(std::max(zu_obj3d_getnbtriangle(o), 0)));
    for (int32_t ch = 0; ch < 4; ++ch)
        for (int32_t f = 0; f < nbface; ++f) {
            if (zu_obj3d_getfacenbchannel(o, f) <= ch) continue;
            mesh->nbtriangle += zu_obj3d_getnbpointface(o, f) - 2;
            facecolour c{};
            zu_obj3d_getfacecolor(o, f, ch, &c.a, &c.r, &c.g, &c.b);
            const int32_t render = zu_obj3d_getfacerender(o, f, ch);
            const int32_t material = zu_obj3d_getfacematerial(o, f, ch);
            if (!l.open || render != l.render || material != l.material || c.a != l.alpha) {
                closelist(mesh, l);
                l.open = true;
                l.render = wireframe ? kWire : render;
                l.material = material;
                l.material3d = zu_scn3d_getindexedmaterial3d(s, material);
                l.alpha = c.a;
            }
            emitface(o, f, ch, mode, l, c);
        }
    closelist(mesh, l);
}

}  // namespace

zu_tgeom* zu_geom_new(zu_tscn3d* scene, int32_t mode)
{
    if (!scene || mode == 0) return nullptr;
    zu_tgeom* g = zu_geom_create(scene);
    if (!g) return nullptr;
    const bool wireframe = (zu_eng3d_getflag() & 0x2) != 0;
    const float weld = zu_eng3d_getweldingsize();
    const int32_t count = zu_scn3d_getnbobj3d(scene);
    for (int32_t i = 0; i < count; ++i) {
        zu_tobj3d* o = zu_scn3d_getindexedobj3d(scene, i);
        if (!zu_obj3d_isstaticgeom(o) && !zu_obj3d_isdynamicgeom(o)) continue;
        zu_tgeommesh* mesh = zu_geom_addmesh(g, o, i);
        if (!mesh) continue;
        buildmesh(scene, mesh, mode, wireframe, weld);
    }
    if (mode == 3 || mode == 4)
        for (int32_t m = 0; m < zu_geom_getnbmesh(g); ++m) {
            zu_tgeommesh* mesh = zu_geom_getindexedmesh(g, m);
            int32_t n = 0;
            for (int32_t i = 0; i < zu_geom_meshgetnbfacelist(mesh); ++i) {
                zu_tgeomfacelist* l = zu_geom_meshgetindexedfacelist(mesh, i);
                n += primitives(l->triangle) + primitives(l->fan) + primitives(l->strip);
            }
            mesh->nbface = n;
        }
    return g;
}

int32_t zu_geom_updatescn3d(zu_tgeom* geom, zu_tscn3d* scene)
{
    if (!geom || !scene) return 0;
    geom->scn3d = scene;
    for (int32_t m = 0; m < zu_geom_getnbmesh(geom); ++m) {
        zu_tgeommesh* mesh = zu_geom_getindexedmesh(geom, m);
        mesh->obj3d = zu_scn3d_getindexedobj3d(scene, mesh->numobj3d);
        if (!mesh->obj3d) return 0;
        for (int32_t i = 0; i < zu_geom_meshgetnbfacelist(mesh); ++i) {
            zu_tgeomfacelist* l = zu_geom_meshgetindexedfacelist(mesh, i);
            l->material3d = zu_scn3d_getindexedmaterial3d(scene, l->nummaterial3d);
            if (!l->material3d) return 0;
        }
        // The driver keeps addresses inside the object's arrays for every
        // vertex: a set that names faces, corners, points or channels the
        // object does not have is refused (the pointer accessors answer
        // null for those vertices).
        for (int32_t i = 0; i < zu_geom_meshgetnbfacelist(mesh); ++i) {
            zu_tgeomfacelist* l = zu_geom_meshgetindexedfacelist(mesh, i);
            for (zu_txarray* x : {l->triangle, l->fan, l->strip}) {
                const int32_t n = x ? zu_xarray_getnbcell(x) : 0;
                for (int32_t k = 0; k < n; ++k)
                    if (!zu_geom_vertexfits(mesh, static_cast<zu_tgeomvertex*>(zu_xarray_getcell(x, k, 0)))) return 0;
            }
        }
    }
    return 1;
}
