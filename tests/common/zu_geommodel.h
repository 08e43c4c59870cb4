// The plain reference model of the render batch builder: every step as the
// builder's description reads, with no index. The strip builder rescans the
// open face list's strips for every triangle and repeats the joining pass
// after every change, so its time grows quickly with a face list's
// triangles. The builder tests and the scene benchmark compare the engine's
// indexed builder with it: both must give the same batches, field by field.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "zu_eng3d.h"
#include "zu_geom.h"
#include "zu_mem.h"
#include "zu_obj3d_edit.h"
#include "zu_scn3d_forest.h"
#include "zu_scn3d_material.h"
#include "zu_xarray.h"

namespace geommodel {


// Passed with __LINE__ to the array calls that allocate or free, to name the caller.
constexpr const char* kSource = "zu_geom";
// The render value given to every face list in wireframe. Such lists hold plain triangles without
// texture coordinates, whatever the mode.
constexpr int32_t kWire = 1;

using vertexlist = std::vector<zu_tgeomvertex>;

// Two vertices match when position, colour and texture coordinates each differ by less than weld;
// flags and indexes play no part. The comparison is strict, so with a weld of 0 a vertex does not
// even match itself.
inline bool match(const zu_tgeomvertex& a, const zu_tgeomvertex& b, float weld)
{
    const float va[8] = {a.pos[0], a.pos[1], a.pos[2], a.color[0], a.color[1], a.color[2], a.coordmap[0], a.coordmap[1]};
    const float vb[8] = {b.pos[0], b.pos[1], b.pos[2], b.color[0], b.color[1], b.color[2], b.coordmap[0], b.coordmap[1]};
    // Written as a negated less-than so that a NaN in either vertex counts as a mismatch.
    for (int32_t i = 0; i < 8; ++i)
        if (!(std::fabs(va[i] - vb[i]) < weld)) return false;
    return true;
}

// The length of the strip starting at j (a flag-0 cell).
inline size_t striplength(const vertexlist& s, size_t j)
{
    // Cell j is counted without looking at its flag, so j must lie inside the list. With flags 0 1
    // 1 0 and j = 0 the answer is 3.
    size_t k = j + 1;
    while (k < s.size() && s[k].flag != 0) ++k;
    return k - j;
}

struct triangle {
    zu_tgeomvertex v[3];
    // Corner i after turning the triangle by r: r = 1 gives v1, v2, v0. Turning keeps the winding,
    // so every rotation may be tried against a strip.
    zu_tgeomvertex rotated(int32_t r, int32_t i) const { return v[(i + r) % 3]; }
};

// Joins strips while one of even length ends where another begins.
inline void joinstrips(vertexlist& s, float weld)
{
    // Each join leaves one strip and two cells fewer, so the loop ends. It starts over after every
    // join because the positions gathered in starts no longer hold.
    for (bool changed = true; changed;) {
        changed = false;
        std::vector<size_t> starts;
        for (size_t j = 0; j < s.size(); ++j)
            if (s[j].flag == 0) starts.push_back(j);
        // The first pair that fits, in list order, is joined. Another search order could give
        // other strips, and the batches are compared vertex by vertex.
        for (size_t xi = 0; xi < starts.size() && !changed; ++xi) {
            const size_t x = starts[xi];
            const size_t lx = striplength(s, x);
            // An odd strip stays apart: joined, the triangles after it would
            // be drawn with their winding reversed.
            if (lx % 2 != 0) continue;
            for (size_t yi = 0; yi < starts.size() && !changed; ++yi) {
                if (yi == xi) continue;
                const size_t y = starts[yi];
                // The last two vertices of x must be the first two of y. Strips here have at least
                // three cells, so both indexes stay inside their strips.
                if (!match(s[x + lx - 2], s[y], weld) || !match(s[x + lx - 1], s[y + 1], weld)) continue;
                // The shared pair is kept only once, as y's copy: A B C D and C D E become A B C D
                // E, where the head is A B.
                vertexlist head(s.begin() + std::ptrdiff_t(x), s.begin() + std::ptrdiff_t(x + lx - 2));
                // y no longer begins a strip, since the head put in front of it brings the flag-0
                // cell of x.
                s[y].flag = 1;
                vertexlist out;
                out.reserve(s.size() - 2);
                // The list is rebuilt without x, and the head goes in right before y. The joined
                // strip thus takes y's place in the order, whether x stood before or after it.
                for (size_t j = 0; j < s.size();) {
                    if (j == x) {
                        j += lx;
                        continue;
                    }
                    if (j == y) out.insert(out.end(), head.begin(), head.end());
                    out.push_back(s[j]);
                    ++j;
                }
                s.swap(out);
                changed = true;
            }
        }
    }
}

// Three ways are tried in a fixed order and the first that fits is used; each ends with a joining
// pass. The flags that come with t are overwritten, since they depend on where its corners land.
inline void placetriangle(vertexlist& s, const triangle& t, float weld)
{
    // 1. Pair with a one-triangle strip.
    for (size_t j = 0; j < s.size(); ++j) {
        if (s[j].flag != 0 || striplength(s, j) != 3) continue;
        for (int32_t rs = 0; rs < 3; ++rs)
            for (int32_t rt = 0; rt < 3; ++rt) {
                // Copies, because the cells of this strip are overwritten below while s2 is still
                // needed as the fourth vertex.
                const zu_tgeomvertex s0 = s[j + size_t(rs) % 3], s1 = s[j + size_t(rs + 1) % 3],
                                     s2 = s[j + size_t(rs + 2) % 3];
                zu_tgeomvertex t0 = t.rotated(rt, 0), t1 = t.rotated(rt, 1), t2 = t.rotated(rt, 2);
                // The common edge must run in opposite directions in the two triangles, which
                // means they have the same winding. The strip t0 t1 t2 s2 then draws its second
                // triangle reversed, as t2 t1 s2, which is s0 s1 s2 again.
                if (!match(t1, s1, weld) || !match(t2, s0, weld)) continue;
                t0.flag = 0;
                t1.flag = t2.flag = 1;
                zu_tgeomvertex last = s2;
                last.flag = 1;
                s[j] = t0;
                s[j + 1] = t1;
                s[j + 2] = t2;
                s.insert(s.begin() + std::ptrdiff_t(j + 3), last);
                joinstrips(s, weld);
                return;
            }
    }
    // 2. Extend a strip at its end (not the last strip of the list).
    size_t start = 0;
    // j runs one cell past each strip, so a strip is examined when the start of the next one is
    // reached. On an empty list the loop does not run at all.
    for (size_t j = 1; j <= s.size(); ++j) {
        if (j < s.size() && s[j].flag != 0) continue;
        // The last strip has no following start and is left without a try; the triangle then
        // becomes a strip of its own.
        if (j == s.size()) break;
        const size_t l = j - start;
        // References into the list, valid only until the insertion below, which may move the
        // cells.
        const zu_tgeomvertex& p1 = s[j - 1];
        const zu_tgeomvertex& p2 = s[j - 2];
        for (int32_t r = 0; r < 3; ++r) {
            const zu_tgeomvertex t0 = t.rotated(r, 0), t1 = t.rotated(r, 1);
            // Every second triangle of a strip is drawn reversed, so the parity of the length
            // decides the order of the shared edge. At length 3 the next triangle is p1 p2 new, at
            // length 4 it is p2 p1 new.
            const bool fits = l % 2 != 0 ? match(t0, p1, weld) && match(t1, p2, weld)
                                         : match(t0, p2, weld) && match(t1, p1, weld);
            if (!fits) continue;
            zu_tgeomvertex t2 = t.rotated(r, 2);
            t2.flag = 1;
            // Position j is the start of the next strip, so the new vertex becomes the last cell
            // of this one.
            s.insert(s.begin() + std::ptrdiff_t(j), t2);
            joinstrips(s, weld);
            return;
        }
        start = j;
    }
    // 3. A strip of its own.
    for (int32_t i = 0; i < 3; ++i) {
        zu_tgeomvertex v = t.v[i];
        v.flag = i == 0 ? 0 : 1;
        s.push_back(v);
    }
    // The new strip has odd length, so it can only be the one joined onto: an even strip ending in
    // its first two vertices is moved in front of it.
    joinstrips(s, weld);
}

inline zu_txarray* tolist(const vertexlist& v)
{
    // An empty list becomes a null array rather than an array without cells, and difference tells
    // the two apart. Otherwise the caller owns the array.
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
    // False until the first face arrives; until then the other fields are not looked at.
    bool open = false;
    int32_t render = -1, material = -1, alpha = -1;
    zu_tmaterial3d* material3d = nullptr;
    // All three use the same layout: a cell with flag 0 begins a triangle, fan or strip, and the
    // cells with flag 1 continue it.
    vertexlist triangles, fans, strips;
};

inline void closelist(zu_tgeommesh* mesh, openlist& o)
{
    // Makes the call harmless for an object that never opened a list.
    if (!o.open) return;
    o.open = false;
    // One-triangle strips followed by another strip go to the triangle list.
    vertexlist kept;
    kept.reserve(o.strips.size());
    for (size_t j = 0; j < o.strips.size();) {
        const size_t l = striplength(o.strips, j);
        // The last strip stays a strip even when it is a single triangle. Strips of 3, 4 and 3
        // cells leave the 4 and the final 3, and only the first moves to the triangles.
        const bool alone = l == 3 && j + 3 < o.strips.size();
        vertexlist& to = alone ? o.triangles : kept;
        to.insert(to.end(), o.strips.begin() + std::ptrdiff_t(j), o.strips.begin() + std::ptrdiff_t(j + l));
        j += l;
    }
    auto* l = static_cast<zu_tgeomfacelist*>(zu_xarray_insertcellenddebug(mesh->facelist, kSource, __LINE__));
    if (!l) return;
    *l = zu_tgeomfacelist{};
    l->render = o.render;
    l->nummaterial3d = o.material;
    l->material3d = o.material3d;
    l->alpha = float(o.alpha);
    // Converted after the loop above, because that loop may still have added triangles.
    l->triangle = tolist(o.triangles);
    l->fan = tolist(o.fans);
    l->strip = tolist(kept);
    l->owner = mesh->facelist;
    // The same openlist is filled again for the next batch, so its vertices must not carry over.
    o.triangles.clear();
    o.fans.clear();
    o.strips.clear();
}

// Render values that take a colour per corner: 7 to 11, and 19 upwards. The others use the face
// colour alone.
inline bool gouraud(int32_t render) { return (render >= 7 && render <= 11) || render >= 19; }

// The colour of a face on one channel. Alpha does not reach the vertices: it is part of what
// separates one face list from the next.
struct facecolour {
    int32_t a, r, g, b;
};

inline zu_tgeomvertex cornervertex(zu_tobj3d* o, int32_t f, int32_t ch, int32_t k, const facecolour& c, int32_t render,
                            bool wire)
{
    // Starts with every field at zero; the flag is left for the caller, which knows where the
    // primitive begins.
    zu_tgeomvertex v{};
    v.faceindex = f;
    v.pointfaceindex = k;
    v.pointindex = zu_obj3d_getpointfaceindex(o, f, k);
    v.channel = ch;
    float x = 0, y = 0, z = 0, px = 0, py = 0, pz = 0;
    zu_obj3d_getpointface(o, f, k, &x, &y, &z);
    zu_obj3d_getpos(o, &px, &py, &pz);
    // Positions are stored relative to the object: a point at 12 on an object at 10 gives 2.
    v.pos[0] = x - px;
    v.pos[1] = y - py;
    v.pos[2] = z - pz;
    if (!wire && gouraud(render)) {
        int32_t b0 = 0, r = 0, g = 0, b = 0;
        zu_obj3d_getpointfacecolor(o, f, k, &b0, &r, &g, &b);
        // The factor is 1/256, so a full corner on a full face gives 255 * 255 / 256 =
        // 254.00390625, while the branch without corner colours keeps 255.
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

inline void emitface(zu_tobj3d* o, int32_t f, int32_t ch, int32_t mode, openlist& l, const facecolour& c, float weld)
{
    const int32_t n = zu_obj3d_getnbpointface(o, f);
    // With fewer than three corners there is nothing to draw, and the face adds no vertex.
    if (n < 3) return;
    const bool wire = l.render == kWire;
    auto vertex = [&](int32_t k, int32_t flag) {
        zu_tgeomvertex v = cornervertex(o, f, ch, k, c, l.render, wire);
        v.flag = flag;
        return v;
    };
    // Wireframe wins over the mode. A face is cut around its corner 0, so a quad gives 0 1 2 and 0
    // 2 3, six vertices in all.
    if (wire || mode == 1) {
        for (int32_t k = 2; k < n; ++k) {
            l.triangles.push_back(vertex(0, 0));
            l.triangles.push_back(vertex(k - 1, 1));
            l.triangles.push_back(vertex(k, 1));
        }
        return;
    }
    // Mode 2 keeps a face whole as one fan, except that three corners go to the triangle list.
    // Mode 4 does this only above four corners and leaves smaller faces to the strips.
    if (mode == 2 || (mode == 4 && n > 4)) {
        vertexlist& to = n == 3 ? l.triangles : l.fans;
        for (int32_t k = 0; k < n; ++k) to.push_back(vertex(k, k == 0 ? 0 : 1));
        return;
    }
    if (mode == 3 || mode == 4) {
        // The triangles are placed one at a time in corner order, and each sees the strips left by
        // the one before, so the order shapes the result.
        for (int32_t k = 2; k < n; ++k) {
            const triangle t{{vertex(0, 0), vertex(k - 1, 1), vertex(k, 1)}};
            placetriangle(l.strips, t, weld);
        }
    }
}

// Counts the cells that begin a primitive: flags 0 1 1 0 1 1 1 give 2. A null array counts as 0.
inline int32_t primitives(zu_txarray* x)
{
    int32_t n = 0;
    const int32_t count = x ? zu_xarray_getnbcell(x) : 0;
    for (int32_t i = 0; i < count; ++i)
        if (static_cast<zu_tgeomvertex*>(zu_xarray_getcell(x, i, 0))->flag == 0) ++n;
    return n;
}

inline void buildmesh(zu_tscn3d* s, zu_tgeommesh* mesh, int32_t mode, bool wireframe, float weld)
{
    zu_tobj3d* o = mesh->obj3d;
    openlist l;
    const int32_t nbface = zu_obj3d_getnbface(o);
    // Channels form the outer loop, so all faces of channel 0 come before any of channel 1, and a
    // face with two channels is emitted twice.
    for (int32_t ch = 0; ch < 4; ++ch)
        for (int32_t f = 0; f < nbface; ++f) {
            if (zu_obj3d_getfacenbchannel(o, f) <= ch) continue;
            // A face of n corners counts as n - 2 triangles on each of its channels, whatever
            // primitives it ends up in.
            mesh->nbtriangle += zu_obj3d_getnbpointface(o, f) - 2;
            facecolour c{};
            zu_obj3d_getfacecolor(o, f, ch, &c.a, &c.r, &c.g, &c.b);
            const int32_t render = zu_obj3d_getfacerender(o, f, ch);
            const int32_t material = zu_obj3d_getfacematerial(o, f, ch);
            // Faces are batched only with their direct neighbours. Outside wireframe, faces with
            // the settings A A B A give three lists, since a closed list is never reopened.
            if (!l.open || render != l.render || material != l.material || c.a != l.alpha) {
                closelist(mesh, l);
                l.open = true;
                l.render = wireframe ? kWire : render;
                l.material = material;
                l.material3d = zu_scn3d_getindexedmaterial3d(s, material);
                l.alpha = c.a;
            }
            emitface(o, f, ch, mode, l, c, weld);
        }
    // The loop closes a list only when the next one opens, so the last is still pending here.
    closelist(mesh, l);
}

// The batch set zu_geom_new builds.
inline zu_tgeom* build(zu_tscn3d* scene, int32_t mode)
{
    if (!scene || mode == 0) return nullptr;
    zu_tgeom* g = zu_geom_create(scene);
    if (!g) return nullptr;
    // Wireframe and welding size are engine settings read once, so all meshes of the set are built
    // with the same values. Sets to be compared must be built under equal settings.
    const bool wireframe = (zu_eng3d_getflag() & 0x2) != 0;
    const float weld = zu_eng3d_getweldingsize();
    const int32_t count = zu_scn3d_getnbobj3d(scene);
    for (int32_t i = 0; i < count; ++i) {
        zu_tobj3d* o = zu_scn3d_getindexedobj3d(scene, i);
        // Skipped objects still use up their scene index: if only objects 0 and 2 qualify, meshes
        // 0 and 1 are added with the indexes 0 and 2.
        if (!zu_obj3d_isstaticgeom(o) && !zu_obj3d_isdynamicgeom(o)) continue;
        zu_tgeommesh* mesh = zu_geom_addmesh(g, o, i);
        if (!mesh) continue;
        buildmesh(scene, mesh, mode, wireframe, weld);
    }
    // In the strip modes nbface becomes the number of primitives drawn. This is known only once
    // every list is closed, because strips are joined and moved until then.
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

// Where two batch sets differ, field by field (every mesh, face list and
// vertex; floats by their bits); "" when they are the same.
inline std::string difference(zu_tgeom* a, zu_tgeom* b)
{
    // Two null sets count as equal.
    if (!a || !b) return a == b ? "" : "one set is null";
    // The scene is compared by address, so both sets must come from the same scene object and not
    // from equal copies.
    if (a->ref != b->ref || a->scn3d != b->scn3d) return "set fields";
    if ((a->mesh == nullptr) != (b->mesh == nullptr)) return "mesh list";
    // Stricter than ==: 0.0 and -0.0 differ here, while two NaNs with the same bits are equal.
    auto bits = [](const float* x, const float* y, int32_t n) { return std::memcmp(x, y, sizeof(float) * size_t(n)) == 0; };
    const int32_t nm = zu_geom_getnbmesh(a);
    if (nm != zu_geom_getnbmesh(b)) return "mesh count";
    for (int32_t m = 0; m < nm; ++m) {
        zu_tgeommesh *ma = zu_geom_getindexedmesh(a, m), *mb = zu_geom_getindexedmesh(b, m);
        const std::string at = "mesh " + std::to_string(m);
        if (ma->numobj3d != mb->numobj3d || ma->obj3d != mb->obj3d || ma->nbface != mb->nbface ||
            ma->nbtriangle != mb->nbtriangle)
            return at + ": fields";
        const int32_t nl = zu_geom_meshgetnbfacelist(ma);
        if (nl != zu_geom_meshgetnbfacelist(mb)) return at + ": face list count";
        for (int32_t i = 0; i < nl; ++i) {
            zu_tgeomfacelist *la = zu_geom_meshgetindexedfacelist(ma, i), *lb = zu_geom_meshgetindexedfacelist(mb, i);
            const std::string lt = at + " list " + std::to_string(i);
            if (la->render != lb->render || la->nummaterial3d != lb->nummaterial3d || la->material3d != lb->material3d ||
                !bits(&la->alpha, &lb->alpha, 1) || la->triangleid != lb->triangleid || la->fanid != lb->fanid ||
                la->stripid != lb->stripid || la->trianglepointer != lb->trianglepointer ||
                la->fanpointer != lb->fanpointer || la->strippointer != lb->strippointer)
                return lt + ": fields";
            const char* names[3] = {"triangle", "fan", "strip"};
            zu_txarray* xa[3] = {la->triangle, la->fan, la->strip};
            zu_txarray* xb[3] = {lb->triangle, lb->fan, lb->strip};
            for (int32_t k = 0; k < 3; ++k) {
                // Builds the place named in the answer, such as mesh 0 list 2 strip. Only the
                // first difference found is reported.
                const std::string kt = lt + " " + names[k];
                // Checked before the counts, which would treat a null array and an empty one
                // alike.
                if ((xa[k] == nullptr) != (xb[k] == nullptr)) return kt + ": null in one";
                const int32_t n = xa[k] ? zu_xarray_getnbcell(xa[k]) : 0;
                if (n != (xb[k] ? zu_xarray_getnbcell(xb[k]) : 0))
                    return kt + ": " + std::to_string(n) + " vertices against " +
                           std::to_string(xb[k] ? zu_xarray_getnbcell(xb[k]) : 0);
                for (int32_t c = 0; c < n; ++c) {
                    const auto* va = static_cast<const zu_tgeomvertex*>(zu_xarray_getcell(xa[k], c, 0));
                    const auto* vb = static_cast<const zu_tgeomvertex*>(zu_xarray_getcell(xb[k], c, 0));
                    if (va->flag != vb->flag || va->faceindex != vb->faceindex ||
                        va->pointfaceindex != vb->pointfaceindex || va->pointindex != vb->pointindex ||
                        va->channel != vb->channel || !bits(va->pos, vb->pos, 3) || !bits(va->color, vb->color, 3) ||
                        !bits(va->coordmap, vb->coordmap, 2))
                        return kt + ": vertex " + std::to_string(c);
                }
            }
        }
    }
    return "";
}

}  // namespace geommodel
