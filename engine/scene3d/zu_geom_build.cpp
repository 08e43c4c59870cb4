// Building render batch sets (see zu_geom_build.h).
#include "zu_geom_build.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <unordered_map>
#include <vector>

#include "zu_eng3d.h"
#include "zu_mem.h"
#include "zu_obj3d_edit.h"
#include "zu_scn3d_forest.h"
#include "zu_scn3d_material.h"
#include "zu_xarray.h"

namespace {

constexpr const char* kSource = "zu_geom";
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

// Strips whose vertices may match a given vertex, found through a grid of
// cells twice the welding size on x, y and z: two vertices that match (each
// value less than the welding size apart) lie in the same or neighbouring
// cells on every axis, so the 27 cells around a vertex hold every strip
// keyed by a vertex that matches it (and others, which the caller's test
// drops). A strip may be listed more than once.
class weldgrid {
public:
    explicit weldgrid(double scale) : scale_(scale) {}
    void insert(int32_t id, const zu_tgeomvertex& v)
    {
        const cell c = cellof(v);
        cells_[key(c.x, c.y, c.z)].push_back(id);
    }
    void erase(int32_t id, const zu_tgeomvertex& v)
    {
        const cell c = cellof(v);
        auto it = cells_.find(key(c.x, c.y, c.z));
        if (it == cells_.end()) return;
        std::vector<int32_t>& ids = it->second;
        for (size_t i = 0; i < ids.size(); ++i)
            if (ids[i] == id) {
                ids[i] = ids.back();
                ids.pop_back();
                return;
            }
    }
    // Appends to `out` every strip listed in the cells around v.
    void near(const zu_tgeomvertex& v, std::vector<int32_t>& out) const
    {
        const cell c = cellof(v);
        for (int64_t dx = -1; dx <= 1; ++dx)
            for (int64_t dy = -1; dy <= 1; ++dy)
                for (int64_t dz = -1; dz <= 1; ++dz) {
                    auto it = cells_.find(key(c.x + dx, c.y + dy, c.z + dz));
                    if (it != cells_.end()) out.insert(out.end(), it->second.begin(), it->second.end());
                }
    }
    void clear() { cells_.clear(); }

private:
    struct cell {
        int64_t x, y, z;
    };
    // The cell on one axis: positions are scaled in double precision, so the
    // rounding stays far below the half cell that separates two matching
    // values; far positions (and NaN, which matches nothing) share the
    // outermost cells.
    int64_t axis(float p) const
    {
        constexpr double limit = 1099511627776.0;  // 2^40
        double t = std::floor(double(p) * scale_);
        if (!(t > -limit)) t = -limit;
        if (!(t < limit)) t = limit;
        return int64_t(t);
    }
    cell cellof(const zu_tgeomvertex& v) const { return {axis(v.pos[0]), axis(v.pos[1]), axis(v.pos[2])}; }
    static uint64_t key(int64_t x, int64_t y, int64_t z)
    {
        // Cells that share a key share a list: they only add candidates.
        uint64_t h = uint64_t(x) * 0x9E3779B97F4A7C15ull;
        h ^= uint64_t(y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
        h ^= uint64_t(z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
        return h;
    }
    struct identity {
        size_t operator()(uint64_t k) const { return size_t(k ^ (k >> 29)); }
    };
    double scale_;
    std::unordered_map<uint64_t, std::vector<int32_t>, identity> cells_;
};

// The strip list of the open face list. Each triangle is placed as the
// strip builder's steps say: paired with the first one-triangle strip that
// fits it, else added to the end of the first strip (not the last one) that
// fits it, else started as a strip of its own; then strips are joined while
// an even strip ends where another begins, always the first such strip with
// the first strip it meets. The strips stay in list order without moving:
// a new strip goes to the end, a strip joined into another leaves its place
// and the joined strip keeps the other's, so the list order is the order in
// which the strips were made. Grids of their first vertices, of the vertex
// that starts their open end and of the corners of one-triangle strips find
// the strips that fit a triangle or a join without scanning the list; each
// candidate is then tested as the plain scan would, and the first in list
// order wins. Before a triangle is placed no two strips can be joined, so
// the strips that may join afterwards are those the placement and the
// joins since changed (kept in `dirty`).
class stripbuilder {
public:
    explicit stripbuilder(float weld)
        : weld_(weld),
          matching_(weld > 0.0f),
          heads_(scale(weld)),
          tails_(scale(weld)),
          singles_(scale(weld))
    {
    }

    void place(const triangle& t)
    {
        int32_t changed = -1;
        if (matching_) changed = pair(t);
        if (changed < 0 && matching_) changed = extend(t);
        if (changed < 0) changed = append(t);
        if (matching_) join(changed);
    }

    bool empty() const { return last_ < 0; }

    // Hands out the strips in list order (a one-triangle strip that another
    // strip follows goes to `alone`, the others to `kept`) and empties the list.
    void take(vertexlist& kept, vertexlist& alone)
    {
        for (int32_t id = 0; id <= last_; ++id) {
            const strip& s = strips_[size_t(id)];
            if (!s.alive) continue;
            vertexlist& to = s.length == 3 && id != last_ ? alone : kept;
            for (int32_t n = s.first; n >= 0; n = nodes_[size_t(n)].next) {
                zu_tgeomvertex v = nodes_[size_t(n)].v;
                v.flag = n == s.first ? 0 : 1;
                to.push_back(v);
            }
        }
        nodes_.clear();
        strips_.clear();
        heads_.clear();
        tails_.clear();
        singles_.clear();
        last_ = -1;
        singlecount_ = 0;
    }

private:
    struct node {
        zu_tgeomvertex v;
        int32_t prev, next;
    };
    struct strip {
        int32_t first, last, length;
        bool alive;
    };

    static double scale(float weld)
    {
        // Any welding size that is not a positive number matches nothing; an
        // infinite one puts every finite position into one cell.
        return weld > 0.0f ? 0.5 / double(weld) : 0.0;
    }
    bool same(const zu_tgeomvertex& a, const zu_tgeomvertex& b) const { return match(a, b, weld_); }
    const zu_tgeomvertex& vertex(int32_t n) const { return nodes_[size_t(n)].v; }
    const zu_tgeomvertex& first(const strip& s) const { return vertex(s.first); }
    const zu_tgeomvertex& second(const strip& s) const { return vertex(nodes_[size_t(s.first)].next); }
    const zu_tgeomvertex& last(const strip& s) const { return vertex(s.last); }
    const zu_tgeomvertex& beforelast(const strip& s) const { return vertex(nodes_[size_t(s.last)].prev); }
    // The vertex a triangle's first corner must match to extend the strip.
    const zu_tgeomvertex& openend(const strip& s) const { return s.length % 2 != 0 ? last(s) : beforelast(s); }

    int32_t newnode(const zu_tgeomvertex& v, int32_t prev)
    {
        nodes_.push_back(node{v, prev, -1});
        const int32_t n = int32_t(nodes_.size() - 1);
        if (prev >= 0) nodes_[size_t(prev)].next = n;
        return n;
    }
    void index(int32_t id)
    {
        const strip& s = strips_[size_t(id)];
        heads_.insert(id, first(s));
        tails_.insert(id, openend(s));
        if (s.length == 3) {
            ++singlecount_;
            for (int32_t n = s.first; n >= 0; n = nodes_[size_t(n)].next) singles_.insert(id, vertex(n));
        }
    }
    void unindex(int32_t id)
    {
        const strip& s = strips_[size_t(id)];
        heads_.erase(id, first(s));
        tails_.erase(id, openend(s));
        if (s.length == 3) {
            --singlecount_;
            for (int32_t n = s.first; n >= 0; n = nodes_[size_t(n)].next) singles_.erase(id, vertex(n));
        }
    }
    // The strips listed near the triangle's corners, in list order, once each.
    void near(const weldgrid& g, const triangle& t)
    {
        found_.clear();
        for (const zu_tgeomvertex& v : t.v) g.near(v, found_);
        sortunique(found_);
    }
    static void sortunique(std::vector<int32_t>& v)
    {
        std::sort(v.begin(), v.end());
        v.erase(std::unique(v.begin(), v.end()), v.end());
    }

    // 1. Pairs the triangle with the first one-triangle strip that fits it.
    int32_t pair(const triangle& t)
    {
        if (singlecount_ == 0) return -1;
        near(singles_, t);
        for (const int32_t id : found_) {
            strip& s = strips_[size_t(id)];
            const int32_t n0 = s.first, n1 = nodes_[size_t(n0)].next, n2 = nodes_[size_t(n1)].next;
            const zu_tgeomvertex cells[3] = {vertex(n0), vertex(n1), vertex(n2)};
            for (int32_t rs = 0; rs < 3; ++rs)
                for (int32_t rt = 0; rt < 3; ++rt) {
                    const zu_tgeomvertex &s0 = cells[rs % 3], &s1 = cells[(rs + 1) % 3];
                    const zu_tgeomvertex t1 = t.rotated(rt, 1), t2 = t.rotated(rt, 2);
                    if (!same(t1, s1) || !same(t2, s0)) continue;
                    unindex(id);
                    nodes_[size_t(n0)].v = t.rotated(rt, 0);
                    nodes_[size_t(n1)].v = t1;
                    nodes_[size_t(n2)].v = t2;
                    s.last = newnode(cells[(rs + 2) % 3], n2);
                    s.length = 4;
                    index(id);
                    return id;
                }
        }
        return -1;
    }

    // 2. Adds the triangle's third corner to the end of the first strip
    // (but the last one) that it continues.
    int32_t extend(const triangle& t)
    {
        near(tails_, t);
        for (const int32_t id : found_) {
            if (id == last_) continue;
            strip& s = strips_[size_t(id)];
            const zu_tgeomvertex &p1 = last(s), &p2 = beforelast(s);
            for (int32_t r = 0; r < 3; ++r) {
                const zu_tgeomvertex t0 = t.rotated(r, 0), t1 = t.rotated(r, 1);
                const bool fits = s.length % 2 != 0 ? same(t0, p1) && same(t1, p2) : same(t0, p2) && same(t1, p1);
                if (!fits) continue;
                unindex(id);
                s.last = newnode(t.rotated(r, 2), s.last);
                ++s.length;
                index(id);
                return id;
            }
        }
        return -1;
    }

    // 3. Starts a strip of the triangle at the end of the list.
    int32_t append(const triangle& t)
    {
        strip s{};
        s.first = newnode(t.v[0], -1);
        s.last = newnode(t.v[2], newnode(t.v[1], s.first));
        s.length = 3;
        s.alive = true;
        strips_.push_back(s);
        last_ = int32_t(strips_.size() - 1);
        if (matching_) index(last_);
        return last_;
    }

    // The first strip in list order, other than x, that x (even) runs into.
    int32_t partner(int32_t x)
    {
        const strip& sx = strips_[size_t(x)];
        const zu_tgeomvertex &p2 = beforelast(sx), &p1 = last(sx);
        probe_.clear();
        heads_.near(p2, probe_);
        int32_t best = -1;
        for (const int32_t y : probe_) {
            if (y == x || (best >= 0 && y >= best)) continue;
            const strip& sy = strips_[size_t(y)];
            if (same(p2, first(sy)) && same(p1, second(sy))) best = y;
        }
        return best;
    }

    // 4. Joins strips until no even strip ends where another begins, the
    // first such strip in list order first, with the first strip it meets.
    void join(int32_t changed)
    {
        std::vector<int32_t>& dirty = dirty_;
        dirty.assign(1, changed);
        for (;;) {
            int32_t x = -1;
            keep_.clear();
            for (const int32_t d : dirty) {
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
                tails_.near(first(sd), probe_);
                for (const int32_t w : probe_) {
                    if (w == d) continue;
                    const strip& sw = strips_[size_t(w)];
                    if (sw.length % 2 != 0 || !same(beforelast(sw), first(sd)) || !same(last(sw), second(sd)))
                        continue;
                    joins = true;
                    if (x < 0 || w < x) x = w;
                }
                if (joins) keep_.push_back(d);
            }
            if (x < 0) return;
            const int32_t y = partner(x);
            merge(x, y);
            dirty.clear();
            for (const int32_t d : keep_)
                if (d != x) dirty.push_back(d);
            dirty.push_back(y);
            sortunique(dirty);
        }
    }

    // Joins x (even) in front of y: y keeps its place, x's last two vertices
    // give way to y's first two.
    void merge(int32_t x, int32_t y)
    {
        unindex(x);
        unindex(y);
        strip &sx = strips_[size_t(x)], &sy = strips_[size_t(y)];
        const int32_t cut = nodes_[size_t(nodes_[size_t(sx.last)].prev)].prev;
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
    weldgrid heads_, tails_, singles_;
    std::vector<node> nodes_;
    std::vector<strip> strips_;  // in list order, joined ones left dead
    int32_t last_ = -1;          // the last live strip
    int32_t singlecount_ = 0;    // live one-triangle strips
    std::vector<int32_t> found_, probe_, dirty_, keep_;
};

zu_txarray* tolist(const vertexlist& v)
{
    if (v.empty()) return nullptr;
    zu_txarray* x = zu_xarray_newarraydebug(int32_t(sizeof(zu_tgeomvertex)), kSource, __LINE__);
    if (!x) return nullptr;
    auto* cells = static_cast<zu_tgeomvertex*>(zu_xarray_insertblockdebug(x, 0, int32_t(v.size()), kSource, __LINE__));
    if (!cells) {
        zu_xarray_freedebug(x, kSource, __LINE__);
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
    auto* l = static_cast<zu_tgeomfacelist*>(zu_xarray_insertcellenddebug(mesh->facelist, kSource, __LINE__));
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
            l.strips.place(t);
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
