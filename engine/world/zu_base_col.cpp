// Levels: collision tests and the status report.
//
// A vertical cylinder moving from a start to an end, or a sphere, is tested
// against the level's event boxes (always), its world (flag 1) and its
// actors: their collision cylinders (model flag 0x2) and the objects of
// their posed skins (model flag 0x4). Each hit clips the end point (or
// pushes the sphere on) for the tests after it, sets the normal outputs and
// describes itself in the renderer's collision result record: type 2 for
// an event box (with its index), 3 for an actor's cylinder, 4 for an actor's
// skin (with the actor's index and current sector).
//
// A skin is tested at its coarsest level of detail, posed where the actor
// stands, with only the objects whose collision id shares a bit with the
// mask shown for the test; the objects' visibility is given back afterwards.
//
// With the early rejections off (zu_base_colimpl.h, Reject = false) every
// test is computed on copies and the flags, the mask and the distances decide
// afterwards what counts; the collision result record is given back as it
// was after a test that does not count.
//
// Decisions of this module:
// - When the movement passes through an actor's cylinder axis (the closest
//   points coincide), the end point is pushed along +x, as the sphere is.
// - A start, end, centre or radius that is not finite is no hit: the normal
//   stays (0, 0, 0), the end point as given and the output centre the given
//   centre. A world or skin test whose answer is not finite does not count.
// - A null level or end point finds nothing; null normal outputs are
//   allowed (the normal is then not reported).
// - Actors without a model, and null actors or event boxes, are passed over.
#include "zu_base.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "zu_actor.h"
#include "zu_base_colimpl.h"
#include "zu_driver.h"
#include "zu_eng3d.h"
#include "zu_eventbox.h"
#include "zu_math.h"
#include "zu_model.h"
#include "zu_obj3d.h"
#include "zu_obj3d_edit.h"
#include "zu_obj3d_tracks.h"
#include "zu_path.h"
#include "zu_pathfind.h"
#include "zu_scn3d.h"
#include "zu_scn3d_col3d.h"
#include "zu_skin.h"
#include "zu_winbox.h"
#include "zu_world3d.h"
#include "zu_world3d_test.h"
#include "zu_xarray.h"

namespace {

// The model flag of collisions against the actor's cylinder.
constexpr uint32_t kModelCylinder = 0x2;

// Result record types written here.
constexpr int32_t kRecordActor = 3;
constexpr int32_t kRecordSkin = 4;

using namespace zu_colvec;

void recordactor(int32_t type, int32_t index, const zu_tactor& actor)
{
    zu_eng3d_setcol3dtype(type);
    zu_eng3d_setcol3dactor(index);
    zu_eng3d_setcol3dsector(actor.currentsector);
}

// An actor's cylinder axis: from its position up by the height (y grows
// downward), or, mirrored, from the height above to the height below.
struct Axis {
    V a, b;
};
Axis axisof(const zu_tactor& actor)
{
    const float x = actor.pos[0], y = actor.pos[1], z = actor.pos[2], h = actor.colheight;
    if (actor.model->flag & ZU_MODEL_MIRRORCOLCYLINDER) return {{x, y - h, z}, {x, y + h, z}};
    return {{x, y, z}, {x, y - h, z}};
}

// The box the segment from s to e covers seen from above, for the early
// rejection of far actors: an actor whose upright axis (at its x and z)
// lies farther from it than twice its reach along x or along z (room left
// for the fast square root) cannot be hit, by its cylinder or its skin.
// Only within plus or minus 1e18, where no square the full test forms
// overflows, so that both ways agree to the bit; outside it nothing is
// rejected.
struct Span {
    float x0, x1, z0, z1;
    bool usable;
};
constexpr float kSpanBig = 1e18f;
Span spanof(V s, V e)
{
    Span b{std::min(s.x, e.x), std::max(s.x, e.x), std::min(s.z, e.z), std::max(s.z, e.z), false};
    b.usable = b.x0 > -kSpanBig && b.x1 < kSpanBig && b.z0 > -kSpanBig && b.z1 < kSpanBig;
    return b;
}
// (An actor beyond plus or minus 1e18 needs no check of its own: the full
// test's distance to it, even through an overflowing square, comes out
// above any reach below 1e18.)
inline bool faraway(const Span& b, const zu_tactor& actor, float reach)
{
    if (!b.usable || !(reach < kSpanBig)) return false;
    const float x = actor.pos[0], z = actor.pos[2], r = 2.0f * reach + 1.0f;
    return x < b.x0 - r || x > b.x1 + r || z < b.z0 - r || z > b.z1 + r;
}

// The short list that lives (zu_base_actorshortlist), if any: the level,
// the mask, the actor count and the largest radius it was made for, its box
// and the indices of the actors it keeps, in the level's order. An actor it
// leaves out is rejected by every test it serves: the mask is the same, and
// a path within the box with a radius no larger puts each bound of
// faraway's comparisons no nearer the actor (rounding keeps the order of
// sums and differences).
struct BaseColShortlist {
    zu_tbase* level = nullptr;
    uint32_t mask = 0;
    int32_t nbactor = 0;
    float radius = 0.0f;
    Span box{};
    std::vector<int32_t> index;
};
BaseColShortlist base_col_list;
bool base_col_listlive = false;
bool base_col_listson = true;

// Where one level's actors stand, seen from above: a square grid of cells
// over the x and z their positions covered when it was made (an actor
// beyond it is filed in the nearest border cell; one whose x or z is not a
// number in a cell of its own, which every short list takes), kept exact by
// the position writes (zu_actor_positionwritten: every write of an actor's
// position, whoever makes it, goes through the actor record's wrapper). It
// knows the widest collision radius of the actors (the radius writes widen
// it). A short list takes the actors of the cells within reach of its box
// instead of visiting every actor, then keeps the same ones the full pass
// keeps: an actor of a cell out of reach stands farther than any of its
// tests could reject it at (each bound of faraway's comparisons, and the
// cell of a coordinate, only grows with what it is computed from). Made
// anew for the next short list after the level's actor table changed
// (zu_base_actortablechanged), a radius that is not finite or too large
// was written, or a list was asked for another level.
struct BaseColGrid {
    bool on = true;
    bool stale = true;
    bool usable = false;  // every radius finite and below kSpanBig
    zu_tbase* level = nullptr;
    int32_t nbactor = 0;
    zu_tactor** table = nullptr;
    float ox = 0.0f, oz = 0.0f, cell = 1.0f;
    int32_t side = 1;
    float widest = 0.0f;
    std::vector<int32_t> at;    // each actor's cell (side * side: not a number), by index
    std::vector<int32_t> slot;  // and its place in the cell
    std::vector<std::vector<int32_t>> cells;
    std::unordered_map<const zu_tactor*, int32_t> index;
    std::vector<int32_t> found;
    int64_t lists = 0;  // made from the grid
};
BaseColGrid base_col_grid;
// At most this many cells a side.
constexpr int32_t kBaseColGridSide = 1024;

// The cell column (or row) of a coordinate: monotonic in it.
int32_t base_col_gridcoord(const BaseColGrid& g, float v, float o)
{
    const float t = (v - o) / g.cell;
    if (!(t >= 0.0f)) return 0;
    if (!(t < float(g.side))) return g.side - 1;
    return int32_t(t);
}
int32_t base_col_gridcell(const BaseColGrid& g, const zu_tactor& actor)
{
    const float x = actor.pos[0], z = actor.pos[2];
    if (std::isnan(x) || std::isnan(z)) return g.side * g.side;
    return base_col_gridcoord(g, z, g.oz) * g.side + base_col_gridcoord(g, x, g.ox);
}
void base_col_gridfile(BaseColGrid& g, int32_t i, int32_t cell)
{
    std::vector<int32_t>& c = g.cells[size_t(cell)];
    g.at[size_t(i)] = cell;
    g.slot[size_t(i)] = int32_t(c.size());
    c.push_back(i);
}
void base_col_gridunfile(BaseColGrid& g, int32_t i)
{
    std::vector<int32_t>& c = g.cells[size_t(g.at[size_t(i)])];
    const int32_t s = g.slot[size_t(i)], last = c.back();
    c[size_t(s)] = last;
    g.slot[size_t(last)] = s;
    c.pop_back();
}

// The grid of the level's actors as they stand now.
void base_col_gridmake(BaseColGrid& g, zu_tbase* level)
{
    g.level = level;
    g.nbactor = level->nbactor;
    g.table = level->ptractor;
    g.stale = false;
    g.usable = true;
    g.widest = 0.0f;
    const size_t n = size_t(std::max(level->nbactor, 0));
    g.at.assign(n, -1);
    g.slot.assign(n, -1);
    g.index.clear();
    float x0 = 0.0f, x1 = 0.0f, z0 = 0.0f, z1 = 0.0f;
    bool any = false;
    for (size_t i = 0; i < n; ++i) {
        const zu_tactor* a = level->ptractor[i];
        if (!a) continue;
        const float r = a->colradius;
        if (!(r < kSpanBig)) g.usable = false;
        if (r > g.widest) g.widest = r;
        const float x = a->pos[0], z = a->pos[2];
        if (!std::isfinite(x) || !std::isfinite(z)) continue;
        if (!any) x0 = x1 = x, z0 = z1 = z, any = true;
        x0 = std::min(x0, x), x1 = std::max(x1, x), z0 = std::min(z0, z), z1 = std::max(z1, z);
    }
    g.side = std::clamp(int32_t(std::sqrt(double(n))), 1, kBaseColGridSide);
    g.ox = x0, g.oz = z0;
    g.cell = std::max(x1 - x0, z1 - z0) / float(g.side);
    if (!(g.cell > 0.0f) || !std::isfinite(g.cell)) g.cell = 1.0f;
    g.cells.assign(size_t(g.side) * size_t(g.side) + 1, {});
    for (size_t i = 0; i < n; ++i) {
        const zu_tactor* a = level->ptractor[i];
        if (!a) continue;
        // (An actor twice in the table would be filed once: no grid.)
        if (!g.index.emplace(a, int32_t(i)).second) g.usable = false;
        base_col_gridfile(g, int32_t(i), base_col_gridcell(g, *a));
    }
}

// The grid of that level, made anew when it is not; null when it cannot
// serve (the grid is off, or a radius is too wide).
BaseColGrid* base_col_gridfor(zu_tbase* level)
{
    BaseColGrid& g = base_col_grid;
    if (!g.on) return nullptr;
    if (g.stale || g.level != level || g.nbactor != level->nbactor || g.table != level->ptractor)
        base_col_gridmake(g, level);
    return g.usable ? &g : nullptr;
}

// The grid's entry of an actor, -1 when it files none.
int32_t base_col_gridentry(const zu_tactor* actor)
{
    const BaseColGrid& g = base_col_grid;
    if (g.stale || !g.level) return -1;
    const auto it = g.index.find(actor);
    return it == g.index.end() ? -1 : it->second;
}

// The live short list for a test of that level, mask and radius; null when
// there is none or it was made for other tests.
const BaseColShortlist* base_col_listfor(zu_tbase* level, uint32_t mask, float radius)
{
    const BaseColShortlist& l = base_col_list;
    if (!base_col_listlive || l.level != level || l.mask != mask || l.nbactor != level->nbactor ||
        !(radius <= l.radius))
        return nullptr;
    return &l;
}
// Whether a test's path (its box seen from above) lies in the list's box.
bool base_col_inlist(const BaseColShortlist& l, const Span& span)
{
    return span.usable && span.x0 >= l.box.x0 && span.x1 <= l.box.x1 && span.z0 >= l.box.z0 && span.z1 <= l.box.z1;
}

int32_t nbeventbox(zu_tbase* level) { return level->eventbox ? zu_xarray_getnbcell(level->eventbox) : 0; }
zu_teventbox* eventbox(zu_tbase* level, int32_t i)
{
    return static_cast<zu_teventbox*>(zu_xarray_getcellvoid(level->eventbox, i, 0));
}

// The actor's skin posed where it stands at its coarsest level of detail,
// with only the objects of the mask shown, tested by test(scene); the
// objects' visibility is given back. 0 when the skin has no scene.
template <class Test>
int32_t skintest(zu_tbase* level, const zu_tactor& actor, zu_tskin* skin, uint32_t mask, Test test)
{
    int32_t lod = 2;
    zu_tscn3d* scene = nullptr;
    for (; lod >= 0 && !scene; --lod) scene = zu_skin_getscn3d(skin, lod);
    ++lod;
    if (!scene) return 0;
    for (int32_t i = scene->nbobj3d - 1; i >= 0; --i) {
        zu_tobj3d* o = &scene->obj3d[i];
        if (zu_obj3d_ishided(o))
            zu_obj3d_resetmarker(o);
        else
            zu_obj3d_setmarker(o);
        if (zu_obj3d_getcollisionid(o) & mask)
            zu_obj3d_unhide(o);
        else
            zu_obj3d_hide(o);
    }
    zu_skin_process(skin, level, lod, actor.pos[0], actor.pos[1], actor.pos[2], actor.ang[0], actor.ang[1],
                    actor.ang[2], actor.custommatrix, nullptr, 0, nullptr, static_cast<uint32_t>(actor.lastcount),
                    static_cast<uint32_t>(actor.blendanimcount), actor.blendfactor, 0);
    const int32_t hit = test(scene);
    for (int32_t i = scene->nbobj3d - 1; i >= 0; --i) {
        zu_tobj3d* o = &scene->obj3d[i];
        if (zu_obj3d_ismarker(o))
            zu_obj3d_unhide(o);
        else
            zu_obj3d_hide(o);
    }
    return hit;
}

// Normal outputs the caller may leave out.
struct Normal {
    float* x;
    float* y;
    float* z;
    float sx = 0.0f, sy = 0.0f, sz = 0.0f;
    Normal(float* nx, float* ny, float* nz) : x(nx ? nx : &sx), y(ny ? ny : &sy), z(nz ? nz : &sz) {}
    void set(V n) { *x = n.x, *y = n.y, *z = n.z; }
};

// A point within reach of the point p of an actor's axis (w the point less
// p, l its length) goes out to reach along w, along +x when it lies on the
// axis: the point, the normal and the result record (type 3, there) take
// it. False, with nothing changed, when that comes out not finite.
bool pushoffaxis(V p, V w, float l, float reach, int32_t index, const zu_tactor& actor, V& point, Normal& normal)
{
    const V d = l == 0.0f ? V{1.0f, 0.0f, 0.0f} : div(w, l);
    const V out = add(p, mul(d, reach));
    if (!finite(out) || !finite(d)) return false;
    point = out;
    normal.set(d);
    recordactor(kRecordActor, index, actor);
    zu_eng3d_setcol3dpos(out.x, out.y, out.z);
    zu_eng3d_setcol3dnorm(d.x, d.y, d.z);
    return true;
}

// The outcome of a world or skin test run on copies: when it counts (and is
// finite) the point and the normal take it; else the result record is given
// back as it was before the test.
bool keep(bool counts, V moved, V local, const zu_teng3dcol3dinfo& kept, V& point, Normal& normal)
{
    if (counts && finite(moved) && finite(local)) {
        point = moved;
        normal.set(local);
        return true;
    }
    zu_eng3d_setcol3dinfo(kept);
    return false;
}

// The closest points of a moving shape and an actor's axis: p on the axis, w
// from p to the shape.
struct Closest {
    V p, w;
};

// What the actor test needs of the moving shape (a cylinder's path, a
// sphere), read anew after each hit: the box it covers (span), its closest
// points to an actor's axis (closest), its distance from the axis (distance)
// and the test of a posed skin's scene (hits(scene, end, object, face,
// local): end starts at the shape's point; end, the object, the face and
// local take the hit).
template <class Covers, class Nearest, class Distance, class Hits>
struct Moving {
    Covers span;
    Nearest closest;
    Distance distance;
    Hits hits;
};
template <class Covers, class Nearest, class Distance, class Hits>
Moving<Covers, Nearest, Distance, Hits> moving(Covers span, Nearest closest, Distance distance, Hits hits)
{
    return {span, closest, distance, hits};
}

// The level's actors against the moving shape of that radius, whose point
// (the cylinder's end, the sphere's centre) each hit moves: an actor that
// shares a bit of the mask is hit by its cylinder (model flag 0x2, when
// cylinders is set) or by its posed skin (model flag 0x4, when skins is set
// and it is not hit as a cylinder). True when one was hit.
template <bool Reject, class Shape>
bool testactors(zu_tbase* level, uint32_t mask, float radius, bool cylinders, bool skins, const Shape& shape, V& point,
                Normal& normal)
{
    bool result = false;
    Span span = shape.span();
    // The short list's actors while the path stays in its box, then every
    // actor after the last one tested.
    const BaseColShortlist* list = Reject ? base_col_listfor(level, mask, radius) : nullptr;
    size_t k = 0;
    const auto next = [&](int32_t i) {
        if (list && !base_col_inlist(*list, span)) list = nullptr;
        if (!list) return i + 1;
        for (; k < list->index.size(); ++k)
            if (list->index[k] > i) return list->index[k++];
        return level->nbactor;
    };
    for (int32_t i = next(-1); i < level->nbactor; i = next(i)) {
        zu_tactor* actor = level->ptractor[i];
        if (!actor) continue;
        const bool shares = (actor->colid & mask) != 0;
        if (Reject && (!shares || faraway(span, *actor, actor->colradius + radius))) continue;
        if (!actor->model) continue;
        const uint32_t model = actor->model->flag;
        const bool cylinder = (model & kModelCylinder) && cylinders;
        const Axis axis = axisof(*actor);
        const float reach = actor->colradius + radius;
        if (cylinder || !Reject) {
            const Closest at = shape.closest(axis);
            const float l = len(at.w);
            if (l < reach && cylinder && shares && pushoffaxis(at.p, at.w, l, reach, i, *actor, point, normal)) {
                result = true;
                span = shape.span();
            }
        }
        zu_tskin* skin = actor->model->skin;
        if (!skin) continue;
        const bool dynamic = !cylinder && (model & ZU_MODEL_DYNAMICCOLLISION) && skins;
        if (Reject && !dynamic) continue;
        const bool near = shape.distance(axis) < reach;
        if (Reject && !near) continue;
        const zu_teng3dcol3dinfo kept = zu_eng3d_getcol3dinfo();
        V end = point, local{};
        int32_t object = -1, face = -1;
        const int32_t hit = skintest(level, *actor, skin, mask,
                                     [&](zu_tscn3d* scene) { return shape.hits(scene, end, object, face, local); });
        if (keep(dynamic && near && shares && hit, end, local, kept, point, normal)) {
            recordactor(kRecordSkin, i, *actor);
            result = true;
            span = shape.span();
        }
    }
    return result;
}

}  // namespace

template <bool Reject>
int32_t zu_base_testcol3dcylindert(zu_tbase* level, uint32_t mask, float startx, float starty, float startz,
                                   float radius, float* endx, float* endy, float* endz, float* nx, float* ny, float* nz,
                                   int32_t flag)
{
    Normal normal(nx, ny, nz);
    normal.set({0.0f, 0.0f, 0.0f});
    if (!level || !endx || !endy || !endz) return 0;
    const V s{startx, starty, startz};
    V e{*endx, *endy, *endz};
    if (!finite(s) || !finite(e) || !std::isfinite(radius)) return 0;
    int32_t result = 0;

    for (int32_t i = 0, n = nbeventbox(level); i < n; ++i) {
        V local{};
        if (zu_eventbox_testcol3dcylindert<Reject>(eventbox(level, i), mask, s.x, s.y, s.z, radius, &e.x, &e.y, &e.z,
                                                   &local.x, &local.y, &local.z)) {
            zu_eng3d_setcol3deventbox(i);
            normal.set(local);
            result = 1;
        }
    }

    const bool world = (flag & 1) != 0;
    if (level->world && (world || !Reject)) {
        const zu_teng3dcol3dinfo kept = zu_eng3d_getcol3dinfo();
        V end = e, local{};
        const int32_t hit = zu_world3d_testcol3dcylinder(level->world, mask, &end.x, &end.y, &end.z, &local.x,
                                                         &local.y, &local.z, s.x, s.y, s.z, radius);
        if (keep(world && hit, end, local, kept, e, normal)) result = 1;
    }

    const auto cylinder = moving(
        [&] { return spanof(s, e); },
        [&](const Axis& axis) {
            V p = axis.b, q = e;
            zu_math_projectsegmenttosegment(&p.x, &p.y, &p.z, &q.x, &q.y, &q.z, axis.a.x, axis.a.y, axis.a.z, s.x, s.y,
                                            s.z);
            return Closest{p, sub(q, p)};
        },
        [&](const Axis& axis) {
            return zu_math_getdistsegment(axis.a.x, axis.a.y, axis.a.z, axis.b.x, axis.b.y, axis.b.z, s.x, s.y, s.z,
                                          e.x, e.y, e.z);
        },
        [&](zu_tscn3d* scene, V& end, int32_t& object, int32_t& face, V& local) {
            return zu_scn3d_testcol3dcylinderdst(scene, mask, &end.x, &end.y, &end.z, &object, &face, &local.x,
                                                 &local.y, &local.z, s.x, s.y, s.z, radius);
        });
    if (testactors<Reject>(level, mask, radius, (flag & 2) != 0, (flag & 4) != 0, cylinder, e, normal)) result = 1;
    *endx = e.x, *endy = e.y, *endz = e.z;
    return result;
}

template <bool Reject>
int32_t zu_base_testcol3dspheret(zu_tbase* level, uint32_t mask, float centrex, float centrey, float centrez,
                                 float radius, float* outx, float* outy, float* outz, float* nx, float* ny, float* nz,
                                 int32_t flag)
{
    Normal normal(nx, ny, nz);
    normal.set({0.0f, 0.0f, 0.0f});
    if (outx) *outx = centrex;
    if (outy) *outy = centrey;
    if (outz) *outz = centrez;
    if (!level || !outx || !outy || !outz) return 0;
    V c{centrex, centrey, centrez};
    if (!finite(c) || !std::isfinite(radius)) return 0;
    int32_t result = 0;

    for (int32_t i = 0, n = nbeventbox(level); i < n; ++i) {
        V out{}, local{};
        if (zu_eventbox_testcol3dspheret<Reject>(eventbox(level, i), mask, c.x, c.y, c.z, radius, &out.x, &out.y,
                                                 &out.z, &local.x, &local.y, &local.z)) {
            zu_eng3d_setcol3deventbox(i);
            normal.set(local);
            c = out;
            result = 1;
        }
    }

    const bool world = (flag & 1) != 0;
    if (level->world && (world || !Reject)) {
        const zu_teng3dcol3dinfo kept = zu_eng3d_getcol3dinfo();
        V out = c, local{};
        const int32_t hit = zu_world3d_testcol3dsphere(level->world, mask, &out.x, &out.y, &out.z, &local.x, &local.y,
                                                       &local.z, c.x, c.y, c.z, radius);
        if (keep(world && hit, out, local, kept, c, normal)) result = 1;
    }

    const auto sphere = moving(
        [&] { return spanof(c, c); },
        [&](const Axis& axis) {
            V p = c;
            zu_math_projectpointtosegment(&p.x, &p.y, &p.z, axis.a.x, axis.a.y, axis.a.z, axis.b.x, axis.b.y, axis.b.z);
            return Closest{p, sub(c, p)};
        },
        [&](const Axis& axis) {
            return zu_math_getdistpointsegment(c.x, c.y, c.z, axis.a.x, axis.a.y, axis.a.z, axis.b.x, axis.b.y,
                                               axis.b.z);
        },
        [&](zu_tscn3d* scene, V& out, int32_t& object, int32_t& face, V& local) {
            return zu_scn3d_testcol3dspheredst(scene, mask, &out.x, &out.y, &out.z, &object, &face, &local.x, &local.y,
                                               &local.z, c.x, c.y, c.z, radius);
        });
    const bool actors = (flag & 2) != 0;
    if (testactors<Reject>(level, mask, radius, actors, actors, sphere, c, normal)) result = 1;
    *outx = c.x, *outy = c.y, *outz = c.z;
    return result;
}

zu_base_actorshortlist::zu_base_actorshortlist(zu_tbase* level, uint32_t mask, float x0, float x1, float z0, float z1,
                                               float radius)
{
    if (!level || base_col_listlive || !base_col_listson) return;
    BaseColShortlist& l = base_col_list;
    l.box = spanof({x0, 0.0f, z0}, {x1, 0.0f, z1});
    if (!l.box.usable || !(radius < kSpanBig)) return;
    l.level = level;
    l.mask = mask;
    l.nbactor = level->nbactor;
    l.radius = radius;
    l.index.clear();
    base_col_listlive = owns = true;
    const auto keep = [&](int32_t i) {
        const zu_tactor* actor = level->ptractor[i];
        if (actor && (actor->colid & mask) && !faraway(l.box, *actor, actor->colradius + radius)) l.index.push_back(i);
    };
    // The cells within the widest reach of the box, when they are fewer
    // than a quarter of the actors (else the pass over every actor costs
    // no more); their actors in the level's order.
    if (BaseColGrid* g = base_col_gridfor(level); g && g->widest + radius < kSpanBig) {
        const float m = 2.0f * (g->widest + radius) + 1.0f;
        const int32_t cx0 = base_col_gridcoord(*g, l.box.x0 - m, g->ox), cx1 = base_col_gridcoord(*g, l.box.x1 + m, g->ox);
        const int32_t cz0 = base_col_gridcoord(*g, l.box.z0 - m, g->oz), cz1 = base_col_gridcoord(*g, l.box.z1 + m, g->oz);
        if (4 * int64_t(cx1 - cx0 + 1) * int64_t(cz1 - cz0 + 1) < int64_t(level->nbactor)) {
            std::vector<int32_t>& found = g->found;
            found.clear();
            for (int32_t cz = cz0; cz <= cz1; ++cz)
                for (int32_t cx = cx0; cx <= cx1; ++cx) {
                    const std::vector<int32_t>& c = g->cells[size_t(cz) * size_t(g->side) + size_t(cx)];
                    found.insert(found.end(), c.begin(), c.end());
                }
            const std::vector<int32_t>& nan = g->cells.back();
            found.insert(found.end(), nan.begin(), nan.end());
            // The ones kept, then in the level's order (the same list as
            // sorting first: the rejection reads each actor alone).
            for (const int32_t i : found) keep(i);
            std::sort(l.index.begin(), l.index.end());
            ++g->lists;
            return;
        }
    }
    for (int32_t i = 0; i < level->nbactor; ++i) keep(i);
}

zu_base_actorshortlist::~zu_base_actorshortlist()
{
    if (owns) base_col_listlive = false;
}

void zu_base_setactorshortlists(bool on) { base_col_listson = on; }

void zu_base_setactorgrid(bool on)
{
    base_col_grid.on = on;
    base_col_grid.stale = true;
}

int64_t zu_base_getactorgridlists() { return base_col_grid.lists; }

void zu_base_actortablechanged(zu_tbase* level)
{
    if (level == base_col_grid.level) base_col_grid.stale = true;
}

void zu_base_actorgridforget(zu_tbase* level)
{
    BaseColGrid& g = base_col_grid;
    if (level != g.level) return;
    // The grid's storage goes back now, not at the program's exit: the
    // engine's stop counts every block still held in its heaps.
    g.level = nullptr;
    g.table = nullptr;
    g.nbactor = 0;
    g.stale = true;
    std::vector<int32_t>().swap(g.at);
    std::vector<int32_t>().swap(g.slot);
    std::vector<std::vector<int32_t>>().swap(g.cells);
    std::unordered_map<const zu_tactor*, int32_t>().swap(g.index);
    std::vector<int32_t>().swap(g.found);
}

void zu_actor_positionwritten(zu_tactorpos* pos)
{
    const zu_tactor* actor =
        reinterpret_cast<const zu_tactor*>(reinterpret_cast<const char*>(pos) - offsetof(zu_tactor, pos));
    const int32_t i = base_col_gridentry(actor);
    if (i < 0) return;
    BaseColGrid& g = base_col_grid;
    const int32_t cell = base_col_gridcell(g, *actor);
    if (cell == g.at[size_t(i)]) return;
    base_col_gridunfile(g, i);
    base_col_gridfile(g, i, cell);
}

void zu_actor_radiuswritten(zu_tactorradius* radius)
{
    const zu_tactor* actor =
        reinterpret_cast<const zu_tactor*>(reinterpret_cast<const char*>(radius) - offsetof(zu_tactor, colradius));
    if (base_col_gridentry(actor) < 0) return;
    BaseColGrid& g = base_col_grid;
    const float r = actor->colradius;
    if (!(r < kSpanBig) || !g.usable) g.stale = true;
    else if (r > g.widest) g.widest = r;
}

template int32_t zu_base_testcol3dcylindert<true>(zu_tbase*, uint32_t, float, float, float, float, float*, float*,
                                                  float*, float*, float*, float*, int32_t);
template int32_t zu_base_testcol3dcylindert<false>(zu_tbase*, uint32_t, float, float, float, float, float*, float*,
                                                   float*, float*, float*, float*, int32_t);
template int32_t zu_base_testcol3dspheret<true>(zu_tbase*, uint32_t, float, float, float, float, float*, float*,
                                                float*, float*, float*, float*, int32_t);
template int32_t zu_base_testcol3dspheret<false>(zu_tbase*, uint32_t, float, float, float, float, float*, float*,
                                                 float*, float*, float*, float*, int32_t);

int32_t zu_base_testcol3dcylinder(zu_tbase* level, uint32_t mask, float startx, float starty, float startz,
                                  float radius, float* endx, float* endy, float* endz, float* nx, float* ny, float* nz,
                                  int32_t flag)
{
    return zu_base_testcol3dcylindert<true>(level, mask, startx, starty, startz, radius, endx, endy, endz, nx, ny, nz,
                                            flag);
}
int32_t zu_base_testcol3dsphere(zu_tbase* level, uint32_t mask, float cx, float cy, float cz, float radius,
                                float* ox, float* oy, float* oz, float* nx, float* ny, float* nz, int32_t flag)
{
    return zu_base_testcol3dspheret<true>(level, mask, cx, cy, cz, radius, ox, oy, oz, nx, ny, nz, flag);
}

// ---- status report ----

namespace {

void line(const std::string& text)
{
    zu_winbox_printconsol(text.c_str());
    zu_winbox_showconsol(-1, -1);
}

std::string figure(const char* label, int64_t n) { return std::string(label) + std::to_string(n); }

// Objects, faces, triangles and points of a scene's objects.
struct Tally {
    int64_t objects = 0, faces = 0, triangles = 0, points = 0;
    void add(zu_tscn3d* s)
    {
        if (!s) return;
        objects += s->nbobj3d;
        for (int32_t i = 0; i < s->nbobj3d; ++i) {
            zu_tobj3d* o = &s->obj3d[i];
            faces += zu_obj3d_getnbface(o);
            triangles += zu_obj3d_getnbtriangle(o);
            points += zu_obj3d_getnbpoint(o);
        }
    }
};

}  // namespace

void zu_base_printstatus(zu_tbase* level)
{
    if (!level) {
        line("No base in memory");
        return;
    }
    zu_tworld3d* world = level->world;
    Tally mesh;
    if (world)
        for (int32_t i = 0; i < world->nbsector; ++i) mesh.add(world->sector[i].scn3d);
    for (int32_t i = 0; i < level->nbactor; ++i) mesh.add(zu_skin_getscn3d(zu_actor_getskin(level->ptractor[i]), 0));
    int64_t quaternkeys = 0, morphkeys = 0;
    for (int32_t i = 0; i < level->nbmodel; ++i) {
        zu_tscn3d* s = zu_skin_getscn3d(zu_model_getskin(level->ptrmodel[i]), 0);
        for (int32_t k = 0; s && k < s->nbobj3d; ++k) {
            quaternkeys += zu_obj3d_getnbquaternanim(&s->obj3d[k]);
            morphkeys += zu_obj3d_getnbmorphanim(&s->obj3d[k]);
        }
    }
    int64_t nodes = 0, keys = 0;
    for (int32_t i = 0; i < level->nbpathfind; ++i)
        if (level->ptrpathfind[i]) nodes += level->ptrpathfind[i]->nbnode;
    for (int32_t i = 0; i < level->nbpath; ++i)
        if (level->ptrpath[i]) keys += level->ptrpath[i]->nbkey;

    zu_winbox_printconsol("");
    zu_winbox_printconsol("Base status");
    zu_winbox_printconsol("-----------");
    line(std::string("Base name:") + level->name);
    line(figure("Nb textures:", int64_t(level->nbbitmap) + (world ? world->nbmaterial : 0)));
    line(figure("Total objects:", mesh.objects));
    line(figure("Total faces:", mesh.faces));
    line(figure("Total triangles:", mesh.triangles));
    line(figure("Total vertexs:", mesh.points));
    line(figure("Total quatern animation keys:", quaternkeys));
    line(figure("Total morph animation keys:", morphkeys));
    line(figure("Nb sector:", world ? world->nbsector : 0));
    line(figure("Nb model:", level->nbmodel));
    line(figure("Nb actor:", level->nbactor));
    line(figure("Nb light:", level->nblight));
    line(figure("Nb shadow:", level->nbshadow));
    line(figure("Nb pathfind:", level->nbpathfind));
    line(figure("Nb pathfind node:", nodes));
    line(figure("Nb path:", level->nbpath));
    line(figure("Nb path key:", keys));
}
