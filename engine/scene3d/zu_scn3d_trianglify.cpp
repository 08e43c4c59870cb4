// Trianglify and ngonify (see zu_scn3d_trianglify.h).
#include "zu_scn3d_trianglify.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "zu_array.h"
#include "zu_eng3d.h"
#include "zu_math.h"
#include "zu_obj3d_edit.h"
#include "zu_render.h"
#include "zu_report.h"
#include "zu_scn3d_objlist.h"
#include "zu_scn3d_weld.h"
#include "zu_winbox.h"

namespace {

// Rewrites the polygons of every object in a scene that has no morph targets, either splitting
// them into triangle fans or merging neighbours into larger convex polygons. Both tools copy a
// face's corners and settings, append the replacement at the end of the same object's face list
// and then delete the originals. Replaced faces leave unused points behind, which are swept in
// batches, and a final weld joins the duplicated points. Appending and deleting change the arrays
// being walked, so copies and fresh lookups are used around those calls.
constexpr const char* kScn3dTrianglifySource = "zu_scn3d";
// Byte size of one row of three floats, the stride of the point and normal arrays when rows are
// deleted.
constexpr int32_t kScn3dTrianglifyVec = 3 * static_cast<int32_t>(sizeof(float));
constexpr const char* kTrianglifying = "Trianglifying...";
constexpr const char* kNgonifying = "Ngonifying...";
// A sweep walks all points and corners of the object, so it is done once per batch instead of
// after each face.
constexpr int32_t kSweepEvery = 8192;
constexpr int32_t kMaxCorners = 256;
// Squared distance between unit normals is 2 - 2 cos(angle), so 1.0 allows a tilt of up to 60
// degrees.
constexpr float kNormalLimit = 1.0f;
// By the same formula 0.01 is a tilt of about 5.7 degrees.
constexpr float kCoplanar = 0.01f;
constexpr float kTextureLimit = 1.1f;

struct Scn3dTrianglifyV3 {
    float x, y, z;
};

// Removes the points no corner uses; corner indices follow.
void sweep(zu_tobj3d* o)
{
    if (o->nbpoint <= 0) return;
    // An entry is -1 for an unused point, 0 once a corner uses it, and later its new index. Five
    // points with 0, 2 and 4 in use end as 0, -1, 1, -1, 2, leaving 3 rows kept and 2 to drop.
    std::vector<int32_t> remap(static_cast<size_t>(o->nbpoint), -1);
    for (int32_t c = 0; c < o->nbcorner; ++c)
        if (o->corner[c].point < static_cast<uint32_t>(o->nbpoint)) remap[o->corner[c].point] = 0;
    // Normals move along only when there is one per point; otherwise the rows do not correspond
    // and the array is left alone.
    const bool normals = o->nbnormal == o->nbpoint && o->normal;
    int32_t kept = 0;
    for (int32_t p = 0; p < o->nbpoint; ++p) {
        if (remap[static_cast<size_t>(p)] < 0) continue;
        remap[static_cast<size_t>(p)] = kept;
        for (int32_t a = 0; a < 3; ++a) {
            // Rows are packed in place. This works because kept is at most p, so no row is
            // overwritten before it has been read.
            o->point[3 * kept + a] = o->point[3 * p + a];
            if (normals) o->normal[3 * kept + a] = o->normal[3 * p + a];
        }
        ++kept;
    }
    if (kept == o->nbpoint) return;
    // Corners must be renumbered before the deletes below, since the range test needs the old
    // point count. Corners that were out of range keep their index.
    for (int32_t c = 0; c < o->nbcorner; ++c)
        if (o->corner[c].point < static_cast<uint32_t>(o->nbpoint))
            o->corner[c].point = static_cast<uint32_t>(remap[o->corner[c].point]);
    const int32_t drop = o->nbpoint - kept;
    if (normals)
        zu_array_deleteblockdebug(&o->nbnormal, reinterpret_cast<void**>(&o->normal), kScn3dTrianglifyVec, kept, drop,
                                  kScn3dTrianglifySource, __LINE__);
    zu_array_deleteblockdebug(&o->nbpoint, reinterpret_cast<void**>(&o->point), kScn3dTrianglifyVec, kept, drop,
                              kScn3dTrianglifySource, __LINE__);
    // Done last, since the deletes are given the addresses of the counts and array pointers and
    // may change both.
    zu_obj3d_makepointer(o, o->scene);
}

// Appends to object oi a face with the settings of face `settings` and the
// given corners (copies of corner rows of the same object).
void buildface(zu_tscn3d* s, int32_t oi, const zu_tobj3dface& settings, const std::vector<zu_tobj3dpointface>& corners)
{
    zu_tobj3d* o = &s->obj3d[oi];
    zu_render_begin(1);
    for (const zu_tobj3dpointface& c : corners) {
        float x = 0, y = 0, z = 0;
        zu_obj3d_getpointsrc3d(o, static_cast<int32_t>(c.point), &x, &y, &z);
        zu_render_vertex(x, y, z, c.baked[1], c.baked[2], c.baked[3]);
        // All four channels are issued, whatever the face's channel count, so coordinates in
        // unused channels are carried over as well.
        for (int32_t ch = 0; ch < 4; ++ch) zu_render_mapchannel(c.u[ch], c.v[ch]);
    }
    zu_render_abort();
    int32_t material[4], alpha[4], red[4], green[4], blue[4], render[4];
    for (int32_t ch = 0; ch < 4; ++ch) {
        material[ch] = settings.material[ch];
        alpha[ch] = settings.color[ch][0];
        red[ch] = settings.color[ch][1];
        green[ch] = settings.color[ch][2];
        blue[ch] = settings.color[ch][3];
        render[ch] = settings.render[ch];
    }
    const int32_t before = o->nbface;
    // Just the lowest flag bit passes through the insertion; the whole word is copied onto the new
    // face afterwards.
    zu_scn3d_insertobj3dface(s, oi, settings.nbchannel, settings.effectchannel, settings.smoothing, material, alpha,
                             red, green, blue, render, static_cast<int32_t>(settings.flag & 1u));
    // The object is looked up again after the insertion, and the face count tells whether a face
    // was really added before its row is touched.
    o = &s->obj3d[oi];
    if (o->nbface != before + 1) return;
    zu_tobj3dface& made = o->face[o->nbface - 1];
    made.flag = settings.flag;
    // The loop is bounded by both lengths, so a new face with fewer corners than requested is not
    // written past its run. All four baked and lit bytes are restored, while the vertex call above
    // carried three baked ones.
    for (size_t k = 0; k < corners.size() && k < made.nbcorner; ++k) {
        zu_tobj3dpointface& c = o->corner[made.firstcorner + k];
        for (int32_t b = 0; b < 4; ++b) c.baked[b] = corners[k].baked[b], c.lit[b] = corners[k].lit[b];
    }
}

// Returns a copy, not a view, so that callers can append and delete faces while still holding the
// old corners.
std::vector<zu_tobj3dpointface> cornersof(const zu_tobj3d* o, int32_t f)
{
    const zu_tobj3dface& face = o->face[f];
    return std::vector<zu_tobj3dpointface>(o->corner + face.firstcorner, o->corner + face.firstcorner + face.nbcorner);
}

// Shows i * 256 / n when it differs from the value for i - 1.
void objectprogress(zu_twbwindow* w, const char* text, int32_t i, int32_t n)
{
    // With 2 objects, i = 0 compares -128 with 0 and shows 0, then i = 1 compares 0 with 128 and
    // shows 128.
    if (n > 0 && (i - 1) * 256 / n != i * 256 / n) zu_winbox_progress(w, text, 0, i * 256 / n);
}

Scn3dTrianglifyV3 scn3d_trianglify_pointof(const zu_tobj3d* o, const zu_tobj3dpointface& c)
{
    Scn3dTrianglifyV3 p{0, 0, 0};
    zu_obj3d_getpointsrc3d(const_cast<zu_tobj3d*>(o), static_cast<int32_t>(c.point), &p.x, &p.y, &p.z);
    return p;
}

// (p1 - p0) x (p2 - p1) over the first three corners, unit length unless 0.
Scn3dTrianglifyV3 normalof(const zu_tobj3d* o, const std::vector<zu_tobj3dpointface>& c, size_t a, size_t b, size_t d)
{
    const Scn3dTrianglifyV3 p0 = scn3d_trianglify_pointof(o, c[a]), p1 = scn3d_trianglify_pointof(o, c[b]),
                            p2 = scn3d_trianglify_pointof(o, c[d]);
    Scn3dTrianglifyV3 n;
    zu_math_getcrossproduct(&n.x, &n.y, &n.z, p0.x, p0.y, p0.z, p1.x, p1.y, p1.z, p2.x, p2.y, p2.z);
    zu_math_normalizevector(&n.x, &n.y, &n.z);
    return n;
}

float scn3d_trianglify_distance2(const Scn3dTrianglifyV3& a, const Scn3dTrianglifyV3& b)
{
    const float dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    return dx * dx + dy * dy + dz * dz;
}

// Compares the channels in use, up to four. Effect channel, smoothing group and flag word take no
// part; a merged face gets those of the first face through buildface.
bool samesettings(const zu_tobj3dface& f, const zu_tobj3dface& g)
{
    if (f.nbchannel != g.nbchannel) return false;
    for (int32_t ch = 0; ch < f.nbchannel && ch < 4; ++ch) {
        if (f.render[ch] != g.render[ch] || f.material[ch] != g.material[ch]) return false;
        for (int32_t b = 0; b < 4; ++b)
            if (f.color[ch][b] != g.color[ch][b]) return false;
    }
    return true;
}

bool texturematch(const zu_tobj3dpointface& a, const zu_tobj3dpointface& b, int32_t channels)
{
    // The tests are written as negated comparisons so that a coordinate that is not a number
    // counts as a mismatch.
    for (int32_t ch = 0; ch < channels && ch < 4; ++ch)
        if (!(std::fabs(a.u[ch] - b.u[ch]) <= kTextureLimit) || !(std::fabs(a.v[ch] - b.v[ch]) <= kTextureLimit))
            return false;
    return true;
}

// Every fan triangle (0, t + 1, t + 2) faces the way of the fan's first
// triangle. When corners 0, 1, 2 lie on one line that triangle has no
// normal (and a null normal is within reach of every unit normal, so any
// fold would pass): the fan is then measured against its first triangle
// that has one. Triangles without a normal cover nothing and always pass.
bool convex(const zu_tobj3d* o, const std::vector<zu_tobj3dpointface>& c)
{
    const Scn3dTrianglifyV3 none{0, 0, 0};
    size_t first = 0;
    Scn3dTrianglifyV3 n0 = normalof(o, c, 0, 1, 2);
    // Needs at least three corners. If no triangle has a normal, first stops at the last one, the
    // loop below has nothing left to test, and the polygon passes.
    while (!(scn3d_trianglify_distance2(n0, none) > 0.0f) && first + 3 < c.size()) {
        ++first;
        n0 = normalof(o, c, 0, first + 1, first + 2);
    }
    for (size_t t = first + 1; t + 2 < c.size(); ++t)
        if (!(scn3d_trianglify_distance2(normalof(o, c, 0, t + 1, t + 2), n0) <= kNormalLimit)) return false;
    return true;
}

// The merged corners of faces f and g over the shared edge (a, b), or an
// empty list when no edge fits.
std::vector<zu_tobj3dpointface> mergedcorners(const zu_tobj3d* o, const zu_tobj3dface& ff,
                                              const std::vector<zu_tobj3dpointface>& fc,
                                              const std::vector<zu_tobj3dpointface>& gc, bool strict, float weld2)
{
    const int32_t cf = static_cast<int32_t>(fc.size()), cg = static_cast<int32_t>(gc.size());
    for (int32_t a = 0; a < cf; ++a) {
        // In strict mode this leaves the edges starting at the first and last corner, that is 0 to
        // 1 and last to 0. The same limit applies to b.
        if (strict && a != 0 && a != cf - 1) continue;
        const int32_t a1 = a + 1 < cf ? a + 1 : 0;
        for (int32_t b = 0; b < cg; ++b) {
            if (strict && b != 0 && b != cg - 1) continue;
            const int32_t b1 = b + 1 < cg ? b + 1 : 0;
            const size_t ua = static_cast<size_t>(a), ua1 = static_cast<size_t>(a1), ub = static_cast<size_t>(b),
                         ub1 = static_cast<size_t>(b1);
            // Two neighbours with the same winding run along their shared edge in opposite
            // directions, so the start of f's edge is matched with the end of g's, and the other
            // way round.
            if (!(scn3d_trianglify_distance2(scn3d_trianglify_pointof(o, fc[ua]),
                                             scn3d_trianglify_pointof(o, gc[ub1])) <= weld2))
                continue;
            if (!(scn3d_trianglify_distance2(scn3d_trianglify_pointof(o, fc[ua1]),
                                             scn3d_trianglify_pointof(o, gc[ub])) <= weld2))
                continue;
            if (!texturematch(fc[ua], gc[ub1], ff.nbchannel) || !texturematch(fc[ua1], gc[ub], ff.nbchannel)) continue;
            std::vector<zu_tobj3dpointface> m;
            // Splices g's corners into f in place of the shared edge, dropping fc[a] and gc[b],
            // whose positions are covered by gc[b1] and fc[a1]. For f = (A, B, C) and g = (B, A,
            // D) with a = b = 0, the result is A, D from g and then B, C from f. The size is cf +
            // cg - 2.
            for (int32_t k = 0; k < a; ++k) m.push_back(fc[static_cast<size_t>(k)]);
            for (int32_t k = b + 1; k < cg; ++k) m.push_back(gc[static_cast<size_t>(k)]);
            for (int32_t k = 0; k < b; ++k) m.push_back(gc[static_cast<size_t>(k)]);
            for (int32_t k = a + 1; k < cf; ++k) m.push_back(fc[static_cast<size_t>(k)]);
            // The first edge that fits is returned at once; no other edge is tried, even if the
            // caller then finds the polygon not convex.
            return m;
        }
    }
    return {};
}

}  // namespace

void zu_scn3d_trianglify(zu_tscn3d* s)
{
    if (!s) return;
    zu_twbwindow* w = zu_winbox_installprogress(-1, -1);
    zu_winbox_progress(w, kTrianglifying, 0, 0);
    const int32_t n = s->nbobj3d;
    for (int32_t i = 0; i < n; ++i) {
        objectprogress(w, kTrianglifying, i, n);
        zu_tobj3d* o = &s->obj3d[i];
        // Emptied before the morph test, so that objects which keep their faces lose their octree
        // too.
        zu_obj3d_freeoctree(o);
        if (o->nbmorph > 0) continue;
        int32_t counted = 0;
        // Walking down from the last original face means that the appended triangles land above f,
        // so they are not split again and the faces still to come keep their index.
        for (int32_t f = o->nbface - 1; f >= 0; --f) {
            // Copied by value because buildface appends to the very array this row sits in.
            const zu_tobj3dface settings = s->obj3d[i].face[f];
            const std::vector<zu_tobj3dpointface> c = cornersof(&s->obj3d[i], f);
            // A quad becomes (0, 1, 2) and (0, 2, 3), and a triangle is rebuilt as itself. A face
            // of fewer than three corners yields nothing and is simply deleted.
            for (size_t k = 0; k + 2 < c.size(); ++k) buildface(s, i, settings, {c[0], c[k + 1], c[k + 2]});
            zu_obj3d_deleteface(&s->obj3d[i], f);
            // The test on f == 0 sweeps what remains of the last, partly filled batch.
            if (++counted >= kSweepEvery || f == 0) {
                sweep(&s->obj3d[i]);
                counted = 0;
            }
        }
    }
    zu_winbox_progress(w, kTrianglifying, 0, 256);
    zu_winbox_uninstallprogress(w);
    zu_scn3d_weld(s);
}

void zu_scn3d_ngonify(zu_tscn3d* s, int32_t mode)
{
    if (!s) return;
    zu_report_print(kNgonifying);
    zu_twbwindow* w = zu_winbox_installprogress(-1, -1);
    zu_winbox_progress(w, kNgonifying, 0, 0);
    const float weld = zu_eng3d_getweldingsize();
    // Edge ends are compared by squared distance, so the welding size is squared once here and no
    // roots are needed.
    const float weld2 = weld * weld;
    const int32_t n = s->nbobj3d;
    for (int32_t i = 0; i < n; ++i) {
        objectprogress(w, kNgonifying, i, n);
        zu_obj3d_freeoctree(&s->obj3d[i]);
        if (s->obj3d[i].nbmorph > 0) continue;
        int32_t tried = 0;
        // The face count is read anew on each turn because merges change it.
        for (int32_t f = 0; f < s->obj3d[i].nbface;) {
            zu_tobj3d* o = &s->obj3d[i];
            const zu_tobj3dface ff = o->face[f];
            const std::vector<zu_tobj3dpointface> fc = cornersof(o, f);
            bool merged = false;
            for (int32_t g = f + 1; g < o->nbface && !merged && fc.size() >= 3; ++g) {
                const zu_tobj3dface& fg = o->face[g];
                // The shared edge's two corners are counted once: faces of 200 and 58 corners make
                // exactly 256 and may merge, while 200 and 59 may not.
                if (fg.nbcorner < 3 || ff.nbcorner + fg.nbcorner - 2 > kMaxCorners || !samesettings(ff, fg)) continue;
                const std::vector<zu_tobj3dpointface> gc = cornersof(o, g);
                const Scn3dTrianglifyV3 nf = normalof(o, fc, 0, 1, 2), ng = normalof(o, gc, 0, 1, 2);
                const float d = scn3d_trianglify_distance2(nf, ng);
                if (!(d < kNormalLimit)) continue;
                // Mode 1 is free just for nearly coplanar pairs; a pair with a greater tilt is
                // handled as strict even in that mode.
                const bool strict = !(mode == 1 && d < kCoplanar);
                std::vector<zu_tobj3dpointface> m = mergedcorners(o, ff, fc, gc, strict, weld2);
                if (m.size() < 3) continue;
                bool passes = convex(o, m);
                // The convexity test fans out from corner 0, so rotating the list tests the same
                // outline from another corner. The rotation that passes is the corner order the
                // new face gets.
                for (size_t r = 0; !passes && !strict && r < m.size(); ++r) {
                    std::rotate(m.begin(), m.begin() + 1, m.end());
                    passes = convex(o, m);
                }
                if (!passes) {
                    if (++tried >= kSweepEvery) {
                        sweep(o);
                        tried = 0;
                    }
                    continue;
                }
                // The merged face is appended before the originals go, so g and f still name the
                // right rows. The higher index g is deleted first, since removing f first would
                // shift it.
                buildface(s, i, ff, m);
                o = &s->obj3d[i];
                zu_obj3d_deleteface(o, g);
                zu_obj3d_deleteface(o, f);
                if (++tried >= kSweepEvery || f == o->nbface - 1) {
                    sweep(o);
                    tried = 0;
                }
                merged = true;
            }
            // After a merge, index f no longer holds the face just handled, so the search steps
            // back one, stopping at 0. The merged face sits at the end of the list and is met
            // again as a later candidate.
            f = merged ? (f > 0 ? f - 1 : 0) : f + 1;
        }
        sweep(&s->obj3d[i]);
    }
    zu_winbox_progress(w, kNgonifying, 0, 256);
    zu_winbox_uninstallprogress(w);
    // Joins the points of rebuilt faces with those of their neighbours, since each new face was
    // appended from loose vertices.
    zu_scn3d_weld(s);
}
