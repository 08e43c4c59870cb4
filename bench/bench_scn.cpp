// Scenes over the forge's terrain (5,000 triangles, one object, one face
// list of one material):
//   load: zu_scn3d_loadchunck reading the terrain's SCEN chunk (PACK 0,
//     written by the scene writer) from a memory file, beside a plain loop
//     that decodes the same point, face and corner rows, field by field, from
//     the same bytes into arrays made beforehand: what reading the rows costs
//     without a chunk search, a check, an allocation or the scene's other
//     chunks. Target: within 2x (ratio below 2).
//   loadbig: the same load of the forge's frame benchmark scene (200
//     spheres, 20,000 faces, four 16 x 16 materials) written with its blocks
//     packed (method kPackedMethod, the system field's "kestrune_pack"),
//     beside a plain loop that walks the same file's chunks to each object's
//     point, normal, face and corner blocks, unpacks each with
//     zu_crunch_unpack into one scratch buffer and decodes its rows field by
//     field into arrays made beforehand. Target: within 2x (ratio below 2).
//   strips: zu_geom_new in build mode 3 (triangle strips) beside a plain
//     greedy strip builder of the same rules, as a user would write it
//     (greedystrips below): the open face list's strips kept as a list of
//     vertex lists, each triangle placed by one pass over them (a
//     one-triangle strip it pairs with, else the first strip whose end it
//     extends, else a strip of its own), then the joins of the strips that
//     changed tried against the others, until none joins; the rest of the
//     batch set as the tests' plain builder (tests/common/zu_geommodel.h)
//     makes it. Both give the same batches (compared before timing, else
//     the run fails, and in every iteration). Target: within 1.0x (ratio
//     at most 1.0: the builder's index must not cost more than it saves).
// The ratio is ours / reference.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "zu_benchcompare.h"
#include "zu_benchplainlevel.h"
#include "zu_crunch.h"
#include "zu_eng3d.h"
#include "zu_field.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_forge_scenes.h"
#include "zu_geom_build.h"
#include "zu_geommodel.h"
#include "zu_scn3d_chunk.h"
#include "zu_scn3d_life.h"
#include "zu_sys.h"
#include "zu_syslog.h"

namespace {

constexpr const char* kFile = "terrain.scn";

// The little-endian readers and the chunk walk of the plain level decoder.
using zu_benchplain::chunkend;
using zu_benchplain::le32;
using zu_benchplain::lefloat;
const auto findchunk = zu_benchplain::find;

// The terrain's SCEN file in memory, and where its object's rows are.
struct terrainfile {
    std::vector<uint8_t> bytes;
    const uint8_t *vert = nullptr, *face = nullptr, *pfcs = nullptr;
    int32_t points = 0, faces = 0, corners = 0, pack = -1;
    bool ok = false;

    terrainfile()
    {
        zu_tscn3d* s = zu_forge_terrain();
        if (!s) return;
        zu_filememory_directcreate(kFile);
        zu_scn3d_save(s, kFile);
        zu_scn3d_free(s);
        void* data = nullptr;
        int32_t size = 0;
        zu_filememory_getbuffer(kFile, &data, &size);
        if (!data || size <= 0) return;
        bytes.assign(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        const uint8_t* all = bytes.data();
        const uint8_t* end = all + bytes.size();
        const uint8_t* scen = findchunk(all, end, "SCEN");
        if (!scen) return;
        const uint8_t *in = scen + 8, *out = chunkend(scen);
        const uint8_t* packchunk = findchunk(in, out, "PACK");
        const uint8_t* obje = findchunk(in, out, "OBJE");
        if (!packchunk || !obje) return;
        pack = int32_t(le32(packchunk + 8));
        const uint8_t* modl = findchunk(obje + 12, chunkend(obje), "MODL");
        if (!modl) return;
        vert = findchunk(modl + 8, chunkend(modl), "VERT");
        face = findchunk(modl + 8, chunkend(modl), "FACE");
        pfcs = findchunk(modl + 8, chunkend(modl), "PFCS");
        if (!vert || !face || !pfcs) return;
        points = int32_t(le32(vert + 8));
        faces = int32_t(le32(face + 8));
        corners = int32_t(le32(pfcs + 8));
        ok = pack == 0 && faces == kForgeTerrainTriangles;
    }
};

terrainfile& terrain()
{
    static terrainfile t;
    return t;
}

// The rows decoded by the plain loop.
struct readyarrays {
    std::vector<float> point;
    std::vector<zu_tobj3dface> face;
    std::vector<zu_tobj3dpointface> corner;
};

void plainrows(const terrainfile& t, readyarrays& a)
{
    const uint8_t* p = t.vert + 12;
    for (int32_t i = 0; i < 3 * t.points; ++i, p += 4) a.point[size_t(i)] = lefloat(p);
    p = t.face + 12;
    for (int32_t i = 0; i < t.faces; ++i, p += 52) zu_benchplain::facerow(p, a.face[size_t(i)]);
    p = t.pfcs + 12;
    for (int32_t i = 0; i < t.corners; ++i, p += 44) zu_benchplain::cornerrow(p, a.corner[size_t(i)]);
    benchmark::DoNotOptimize(a.point.data());
    benchmark::DoNotOptimize(a.face.data());
    benchmark::DoNotOptimize(a.corner.data());
    benchmark::ClobberMemory();
}

zu_tscn3d* loadterrain()
{
    int32_t size = 0;
    const int32_t h = zu_file_openread(kFile, &size);
    if (h < 0) return nullptr;
    zu_tscn3d* s = zu_scn3d_loadchunck(h, size, 0);
    zu_file_close(h);
    return s;
}

// Our reader (load() answers the scene) beside the plain loop, paired; the
// scene loaded in one iteration is freed, untimed, before the next.
template <class L, class P>
void comparewithplain(benchmark::State& state, L load, P plain)
{
    zu_tscn3d* loaded = nullptr;
    zu_bench_compare_prepared(
        state, "reader_vs_plainloop",
        [&] {
            zu_scn3d_free(loaded);
            loaded = nullptr;
        },
        [&] {
            loaded = load();
            benchmark::DoNotOptimize(loaded);
        },
        plain);
    zu_scn3d_free(loaded);
}

void load(benchmark::State& state)
{
    terrainfile& t = terrain();
    if (!t.ok) {
        state.SkipWithError("the terrain's file was not written with PACK 0");
        return;
    }
    readyarrays a;
    a.point.resize(size_t(3 * t.points));
    a.face.resize(size_t(t.faces));
    a.corner.resize(size_t(t.corners));
    // The loaded rows are the plain loop's.
    zu_tscn3d* s = loadterrain();
    plainrows(t, a);
    const bool same = s && s->nbobj3d == 1 && s->obj3d[0].nbpoint == t.points && s->obj3d[0].nbface == t.faces &&
                      s->obj3d[0].nbcorner == t.corners &&
                      std::memcmp(s->obj3d[0].point, a.point.data(), a.point.size() * sizeof(float)) == 0 &&
                      std::memcmp(s->obj3d[0].face, a.face.data(), a.face.size() * sizeof(zu_tobj3dface)) == 0 &&
                      std::memcmp(s->obj3d[0].corner, a.corner.data(), a.corner.size() * sizeof(zu_tobj3dpointface)) == 0;
    zu_scn3d_free(s);
    if (!same) {
        state.SkipWithError("the loaded rows are not the plain loop's");
        return;
    }
    comparewithplain(state, loadterrain, [&] { plainrows(t, a); });
    state.counters["file bytes"] = double(t.bytes.size());
}

// ---- the packed 20,000-face scene ----

constexpr const char* kBigFile = "bench.scn";
constexpr int32_t kPackedMethod = 6;

// One object's blocks in the file: where each block's packed bytes start,
// their stored size and the row count.
struct bigblock {
    const uint8_t* bytes = nullptr;
    int32_t stored = 0, count = 0;
};
struct bigobject {
    bigblock vert, npts, face, pfcs;
};

// The bench scene's file packed with kPackedMethod, and its objects' blocks
// found once (the plain loop walks the chunks again in every run).
struct bigfile {
    std::vector<uint8_t> bytes;
    int32_t objects = 0, faces = 0;
    bool ok = false;

    bigfile()
    {
        zu_tscn3d* s = zu_forge_bench();
        if (!s) return;
        zu_tfield* options = zu_field_new();
        zu_field_insertkey(options, "kestrune_pack", "0", "");
        zu_sys_setfield(options);
        zu_sys_setpack(kPackedMethod);
        const bool packed = zu_sys_getpack() == kPackedMethod;
        zu_filememory_directcreate(kBigFile);
        zu_scn3d_save(s, kBigFile);
        zu_sys_setfield(nullptr);
        zu_field_free(options);
        for (int32_t i = 0; i < s->nbobj3d; ++i) faces += s->obj3d[i].nbface;
        zu_scn3d_free(s);
        void* data = nullptr;
        int32_t size = 0;
        zu_filememory_getbuffer(kBigFile, &data, &size);
        if (!data || size <= 0) return;
        bytes.assign(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        ok = packed && faces == kForgeBenchFaces;
    }
};

bigfile& big()
{
    static bigfile f;
    return f;
}

// The rows of every object, decoded by the plain loop.
struct bigarrays {
    std::vector<std::vector<float>> point, normal;
    std::vector<std::vector<zu_tobj3dface>> face;
    std::vector<std::vector<zu_tobj3dpointface>> corner;
    std::vector<uint8_t> scratch;
};

bigblock bigfind(const uint8_t* begin, const uint8_t* end, const char* tag)
{
    bigblock b;
    const uint8_t* c = findchunk(begin, end, tag);
    if (!c || le32(c + 4) < 12) return b;
    b.count = int32_t(le32(c + 8));
    b.bytes = c + 12;
    b.stored = int32_t(le32(c + 4)) - 12;
    return b;
}

// Unpacks a block of `rows` rows of `row` bytes into the scratch buffer;
// null when it does not unpack.
const uint8_t* bigunpack(const bigblock& b, int64_t rows, int32_t row, std::vector<uint8_t>& scratch)
{
    const size_t n = size_t(rows) * size_t(row);
    if (scratch.size() < n) scratch.resize(n);
    const uint8_t* from = b.bytes;
    uint8_t* to = scratch.data();
    if (n > 0 && zu_crunch_unpack(&from, &to, int32_t(n), kPackedMethod, b.stored) != 0) return nullptr;
    return scratch.data();
}

// Walks the file to each object's blocks and decodes them; false when the
// file is not as expected.
bool plainbig(const bigfile& f, bigarrays& a)
{
    const uint8_t* all = f.bytes.data();
    const uint8_t* end = all + f.bytes.size();
    const uint8_t* scen = findchunk(all, end, "SCEN");
    if (!scen) return false;
    const uint8_t* obje = findchunk(scen + 8, chunkend(scen), "OBJE");
    if (!obje) return false;
    const int32_t objects = int32_t(le32(obje + 8));
    if (a.point.size() != size_t(objects)) {
        a.point.resize(size_t(objects));
        a.normal.resize(size_t(objects));
        a.face.resize(size_t(objects));
        a.corner.resize(size_t(objects));
    }
    const uint8_t* modl = obje + 12;
    for (int32_t o = 0; o < objects; ++o) {
        if (modl + 8 > chunkend(obje) || std::memcmp(modl, "MODL", 4) != 0) return false;
        const uint8_t *in = modl + 8, *out = chunkend(modl);
        const bigblock vert = bigfind(in, out, "VERT"), npts = bigfind(in, out, "NPTS"),
                       face = bigfind(in, out, "FACE"), pfcs = bigfind(in, out, "PFCS");
        const uint8_t* p = bigunpack(vert, vert.count, 12, a.scratch);
        if (!p) return false;
        std::vector<float>& point = a.point[size_t(o)];
        point.resize(size_t(3 * vert.count));
        for (int32_t i = 0; i < 3 * vert.count; ++i, p += 4) point[size_t(i)] = lefloat(p);
        std::vector<float>& normal = a.normal[size_t(o)];
        normal.resize(size_t(3 * npts.count));
        if (npts.count > 0) {
            p = bigunpack(npts, npts.count, 12, a.scratch);
            if (!p) return false;
            for (int32_t i = 0; i < 3 * npts.count; ++i, p += 4) normal[size_t(i)] = lefloat(p);
        }
        p = bigunpack(face, face.count, 52, a.scratch);
        if (!p) return false;
        std::vector<zu_tobj3dface>& faces = a.face[size_t(o)];
        faces.resize(size_t(face.count));
        for (int32_t i = 0; i < face.count; ++i, p += 52) zu_benchplain::facerow(p, faces[size_t(i)]);
        p = bigunpack(pfcs, pfcs.count, 44, a.scratch);
        if (!p) return false;
        std::vector<zu_tobj3dpointface>& corners = a.corner[size_t(o)];
        corners.resize(size_t(pfcs.count));
        for (int32_t i = 0; i < pfcs.count; ++i, p += 44) zu_benchplain::cornerrow(p, corners[size_t(i)]);
        modl = out;
    }
    benchmark::ClobberMemory();
    return true;
}

zu_tscn3d* loadbigscene()
{
    int32_t size = 0;
    const int32_t h = zu_file_openread(kBigFile, &size);
    if (h < 0) return nullptr;
    zu_tscn3d* s = zu_scn3d_loadchunck(h, size, 0);
    zu_file_close(h);
    return s;
}

template <class T>
bool samerows(const T* rows, int32_t n, const std::vector<T>& plain)
{
    if (size_t(n) != plain.size()) return false;
    return n == 0 || (rows && std::memcmp(rows, plain.data(), plain.size() * sizeof(T)) == 0);
}

void loadbig(benchmark::State& state)
{
    bigfile& f = big();
    if (!f.ok) {
        state.SkipWithError("the bench scene's file was not written packed");
        return;
    }
    bigarrays a;
    // The loaded rows are the plain loop's.
    zu_tscn3d* s = loadbigscene();
    bool same = plainbig(f, a) && s && size_t(s->nbobj3d) == a.point.size();
    for (int32_t o = 0; same && o < s->nbobj3d; ++o) {
        const zu_tobj3d& m = s->obj3d[o];
        same = samerows(m.point, 3 * m.nbpoint, a.point[size_t(o)]) &&
               samerows(m.normal, m.normal ? 3 * m.nbnormal : 0, a.normal[size_t(o)]) &&
               samerows(m.face, m.nbface, a.face[size_t(o)]) && samerows(m.corner, m.nbcorner, a.corner[size_t(o)]);
    }
    zu_scn3d_free(s);
    if (!same) {
        state.SkipWithError("the loaded rows are not the plain loop's");
        return;
    }
    comparewithplain(state, loadbigscene, [&] { benchmark::DoNotOptimize(plainbig(f, a)); });
    state.counters["file bytes"] = double(f.bytes.size());
    state.counters["faces"] = double(f.faces);
}

// A plain greedy strip builder of the batch builder's strip rules (see the
// top): the strips of the open face list as a list of vertex lists, each
// marked when its ends changed since no two strips could join.
namespace greedystrips {

using geommodel::match;
using geommodel::triangle;
using geommodel::vertexlist;

struct strip {
    vertexlist v;
    bool changed = false;
};
using striplist = std::vector<strip>;

// Strip x's end joins strip y's start: x of even length ends with the two
// vertices y begins with.
bool joins(const strip& x, const strip& y, float weld)
{
    const size_t lx = x.v.size();
    return lx % 2 == 0 && match(x.v[lx - 2], y.v[0], weld) && match(x.v[lx - 1], y.v[1], weld);
}

// Joins strips, first the first strip (in list order) whose end joins a
// strip's start, to the first such strip, while one does; only pairs with a
// changed strip can join. The joined strip takes the later one's place.
void join(striplist& s, float weld)
{
    for (;;) {
        size_t x = 0, y = 0;
        bool found = false;
        for (x = 0; x < s.size() && !found; ++x)
            for (y = 0; y < s.size() && !found; ++y)
                found = y != x && (s[x].changed || s[y].changed) && joins(s[x], s[y], weld);
        if (!found) break;
        --x, --y;
        vertexlist joined(s[x].v.begin(), s[x].v.end() - 2);
        s[y].v[0].flag = 1;
        joined.insert(joined.end(), s[y].v.begin(), s[y].v.end());
        s[y].v.swap(joined);
        s[y].changed = true;
        s.erase(s.begin() + std::ptrdiff_t(x));
    }
    for (strip& t : s) t.changed = false;
}

void place(striplist& s, const triangle& t, float weld)
{
    // 1. Pair with a one-triangle strip.
    for (strip& c : s) {
        if (c.v.size() != 3) continue;
        for (int32_t rs = 0; rs < 3; ++rs)
            for (int32_t rt = 0; rt < 3; ++rt) {
                const zu_tgeomvertex s0 = c.v[size_t(rs) % 3], s1 = c.v[size_t(rs + 1) % 3],
                                     s2 = c.v[size_t(rs + 2) % 3];
                zu_tgeomvertex t0 = t.rotated(rt, 0), t1 = t.rotated(rt, 1), t2 = t.rotated(rt, 2);
                if (!match(t1, s1, weld) || !match(t2, s0, weld)) continue;
                t0.flag = 0;
                t1.flag = t2.flag = 1;
                zu_tgeomvertex last = s2;
                last.flag = 1;
                c.v = {t0, t1, t2, last};
                c.changed = true;
                join(s, weld);
                return;
            }
    }
    // 2. Extend a strip at its end (not the last strip of the list).
    for (size_t j = 0; j + 1 < s.size(); ++j) {
        strip& c = s[j];
        const size_t l = c.v.size();
        const zu_tgeomvertex& p1 = c.v[l - 1];
        const zu_tgeomvertex& p2 = c.v[l - 2];
        for (int32_t r = 0; r < 3; ++r) {
            const zu_tgeomvertex t0 = t.rotated(r, 0), t1 = t.rotated(r, 1);
            const bool fits =
                l % 2 != 0 ? match(t0, p1, weld) && match(t1, p2, weld) : match(t0, p2, weld) && match(t1, p1, weld);
            if (!fits) continue;
            zu_tgeomvertex t2 = t.rotated(r, 2);
            t2.flag = 1;
            c.v.push_back(t2);
            c.changed = true;
            join(s, weld);
            return;
        }
    }
    // 3. A strip of its own.
    strip c;
    for (int32_t i = 0; i < 3; ++i) {
        zu_tgeomvertex v = t.v[i];
        v.flag = i == 0 ? 0 : 1;
        c.v.push_back(v);
    }
    c.changed = true;
    s.push_back(std::move(c));
    join(s, weld);
}

// The face list's strips as the batch builder's flat list, then the list
// closed as the tests' builder closes it.
void closelist(zu_tgeommesh* mesh, geommodel::openlist& o, striplist& s)
{
    for (const strip& c : s) o.strips.insert(o.strips.end(), c.v.begin(), c.v.end());
    s.clear();
    geommodel::closelist(mesh, o);
}

void buildmesh(zu_tscn3d* scene, zu_tgeommesh* mesh, float weld)
{
    zu_tobj3d* o = mesh->obj3d;
    geommodel::openlist l;
    striplist strips;
    const int32_t nbface = zu_obj3d_getnbface(o);
    for (int32_t ch = 0; ch < 4; ++ch)
        for (int32_t f = 0; f < nbface; ++f) {
            if (zu_obj3d_getfacenbchannel(o, f) <= ch) continue;
            mesh->nbtriangle += zu_obj3d_getnbpointface(o, f) - 2;
            geommodel::facecolour c{};
            zu_obj3d_getfacecolor(o, f, ch, &c.a, &c.r, &c.g, &c.b);
            const int32_t render = zu_obj3d_getfacerender(o, f, ch);
            const int32_t material = zu_obj3d_getfacematerial(o, f, ch);
            if (!l.open || render != l.render || material != l.material || c.a != l.alpha) {
                closelist(mesh, l, strips);
                l.open = true;
                l.render = render;
                l.material = material;
                l.material3d = zu_scn3d_getindexedmaterial3d(scene, material);
                l.alpha = c.a;
            }
            const int32_t n = zu_obj3d_getnbpointface(o, f);
            if (n < 3) continue;
            auto vertex = [&](int32_t k) { return geommodel::cornervertex(o, f, ch, k, c, l.render, false); };
            for (int32_t k = 2; k < n; ++k) {
                const triangle t{{vertex(0), vertex(k - 1), vertex(k)}};
                place(strips, t, weld);
            }
        }
    closelist(mesh, l, strips);
}

// The batch set zu_geom_new builds in mode 3 (strips), with the renderer's
// wireframe flag off.
zu_tgeom* build(zu_tscn3d* scene)
{
    if (!scene || (zu_eng3d_getflag() & 0x2) != 0) return nullptr;
    zu_tgeom* g = zu_geom_create(scene);
    if (!g) return nullptr;
    const float weld = zu_eng3d_getweldingsize();
    for (int32_t i = 0; i < zu_scn3d_getnbobj3d(scene); ++i) {
        zu_tobj3d* o = zu_scn3d_getindexedobj3d(scene, i);
        if (!zu_obj3d_isstaticgeom(o) && !zu_obj3d_isdynamicgeom(o)) continue;
        zu_tgeommesh* mesh = zu_geom_addmesh(g, o, i);
        if (mesh) buildmesh(scene, mesh, weld);
    }
    for (int32_t m = 0; m < zu_geom_getnbmesh(g); ++m) {
        zu_tgeommesh* mesh = zu_geom_getindexedmesh(g, m);
        int32_t n = 0;
        for (int32_t i = 0; i < zu_geom_meshgetnbfacelist(mesh); ++i) {
            zu_tgeomfacelist* fl = zu_geom_meshgetindexedfacelist(mesh, i);
            n += geommodel::primitives(fl->triangle) + geommodel::primitives(fl->fan) +
                 geommodel::primitives(fl->strip);
        }
        mesh->nbface = n;
    }
    return g;
}

}  // namespace greedystrips

void strips(benchmark::State& state)
{
    zu_tscn3d* s = zu_forge_terrain();
    if (!s) {
        state.SkipWithError("no terrain");
        return;
    }
    // The renderer's welding size lives in the system's option tree: the
    // forge's size, with which the vertices of one grid point match.
    zu_tfield* options = zu_field_new();
    zu_field_insertkey(options, "importer_weldingsize", "0", "");
    zu_sys_setfield(options);
    zu_eng3d_setweldingsize(kForgeWeldingSize);
    // The plain side takes a tenth of a second: each side runs once per
    // iteration, side by side; the batches of every iteration are compared
    // (identical = 1).
    state.SetLabel("paired indexed_vs_plain");
    zu_bench_keepcmemory();
    const double cost = zu_bench_clockcost(zu_bench_threadseconds);
    // One untimed run of each side first, their batches compared (and with
    // the tests' builder's): both then work in memory the C heap already
    // holds.
    {
        zu_tgeom* ours = zu_geom_new(s, 3);
        zu_tgeom* greedy = greedystrips::build(s);
        zu_tgeom* tests = geommodel::build(s, 3);
        const std::string d = ours && greedy ? geommodel::difference(ours, greedy) : "no batches";
        const std::string e = greedy && tests ? geommodel::difference(greedy, tests) : "no batches";
        zu_geom_free(ours);
        zu_geom_free(greedy);
        zu_geom_free(tests);
        if (!d.empty() || !e.empty()) {
            std::fprintf(stderr, "strips: the greedy builder's batches differ: from ours %s; from the tests' %s\n",
                         d.c_str(), e.c_str());
            std::abort();
        }
    }
    double wtotal = 0, rtotal = 0;
    bool same = true;
    int32_t vertices = 0;
    for (auto _ : state) {
        const double t0 = zu_bench_threadseconds();
        zu_tgeom* ours = zu_geom_new(s, 3);
        const double t1 = zu_bench_threadseconds();
        zu_tgeom* plain = greedystrips::build(s);
        const double t2 = zu_bench_threadseconds();
        same = same && ours && geommodel::difference(ours, plain).empty();
        if (ours && zu_geom_getnbmesh(ours) > 0) {
            zu_tgeommesh* m = zu_geom_getindexedmesh(ours, 0);
            vertices = 0;
            for (int32_t i = 0; i < zu_geom_meshgetnbfacelist(m); ++i)
                vertices += zu_geom_facelistgetnbstrip(zu_geom_meshgetindexedfacelist(m, i));
            state.counters["primitives"] = double(zu_geom_meshgetnbface(m));
        }
        zu_geom_free(ours);
        zu_geom_free(plain);
        const double w = std::max(t1 - t0 - cost, 1e-9), r = std::max(t2 - t1 - cost, 1e-9);
        wtotal += w;
        rtotal += r;
        state.SetIterationTime(w);
    }
    zu_scn3d_free(s);
    zu_sys_setfield(nullptr);
    zu_field_free(options);
    state.counters["identical"] = same ? 1 : 0;
    state.counters["strip vertices"] = double(vertices);
    state.counters["target_indexed_vs_plain_max"] = 1.0;
    state.counters["indexed_vs_plain"] = rtotal > 0 ? wtotal / rtotal : 0;
    if (!same) state.SkipWithError("the indexed and the plain builder disagree");
}

}  // namespace

BENCHMARK(load)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(loadbig)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(strips)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);
