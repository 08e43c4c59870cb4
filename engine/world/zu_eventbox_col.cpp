// Event boxes: the segment test of a trigger box and the solid box tests.
//
// Every test works in the box's own frame: a point is taken into it by
// rotating it about the box's current position by the negated box angles,
// and results are carried out of it by rotating them by the box angles; in
// that frame the box spans position - half sizes to position + half sizes.
// Distances are those of the driver's fast square root, so thresholds are
// met to its precision.
//
// The two solid tests are computed by one core per shape that writes
// nothing global: it answers an outcome (the moved point, the normal, the
// contact for the collision result record and the primitives examined),
// which the public function commits when the box takes part. With the early
// rejections on (Reject = true), the flags, the mask and the bounding
// distance are looked at before anything is computed, and a sphere clear of
// a box by the clamp test (its distance to the box beyond the radius by a
// margin wider than the walk's rounding) skips the edge and face walk, which
// finds nothing for it; with them off, every
// test is computed in full and the same conditions decide afterwards whether
// the outcome counts, so both give the same results.
//
// Decisions of this module:
// - A start, end, centre or radius that is not finite (NaN or infinite) is no
//   hit: the outputs stay as the test's first step set them (the normal
//   (0, -1, 0), the output centre the given centre) and nothing is recorded;
//   the segment test answers 0 for such a segment. An outcome whose values
//   are not finite (a box holding such values, or values so large that the
//   arithmetic overflows) is dropped the same way.
// - The segment test walks its samples only while the answer depends on
//   them: a start or end inside the box answers 1 whatever the samples.
// - A null output pointer makes a solid test find nothing.
#include <cmath>

#include "zu_base_colimpl.h"
#include "zu_driver.h"
#include "zu_eng3d.h"
#include "zu_eventbox.h"
#include "zu_math.h"
#include "zu_numeric.h"
#include "zu_profile.h"

namespace {

using namespace zu_colvec;
inline float at(V a, int32_t axis) { return axis == 0 ? a.x : axis == 1 ? a.y : a.z; }

constexpr V kEventboxColDown{0.0f, -1.0f, 0.0f};

inline V position(const zu_teventbox& b) { return {b.pos[0], b.pos[1], b.pos[2]}; }

V rotate(V p, int32_t ax, int32_t ay, int32_t az)
{
    V r;
    zu_math_rotatepoint3d(p.x, p.y, p.z, ax, ay, az, &r.x, &r.y, &r.z);
    return r;
}
// A world point into the box frame, a frame point or direction out of it.
V toframe(const zu_teventbox& b, V p)
{
    const V m = position(b);
    return add(rotate(sub(p, m), zu_wrapsub(0, b.ang[0]), zu_wrapsub(0, b.ang[1]), zu_wrapsub(0, b.ang[2])), m);
}
V toworld(const zu_teventbox& b, V p)
{
    const V m = position(b);
    return add(rotate(sub(p, m), b.ang[0], b.ang[1], b.ang[2]), m);
}
V eventbox_col_turn(const zu_teventbox& b, V n) { return rotate(n, b.ang[0], b.ang[1], b.ang[2]); }

float distpointsegment(V p, V a, V b)
{
    return zu_math_getdistpointsegment(p.x, p.y, p.z, a.x, a.y, a.z, b.x, b.y, b.z);
}

// The box's faces in the order both box tests visit them: the axis of the
// outward normal, its sign, and the two axes on which an intersection must lie
// strictly inside the face.
struct Face {
    int32_t axis;
    float sign;
    int32_t u, v;
};
constexpr Face kFaces[6] = {{0, -1.0f, 1, 2}, {0, 1.0f, 1, 2}, {2, -1.0f, 0, 1},
                            {2, 1.0f, 0, 1},  {1, -1.0f, 0, 2}, {1, 1.0f, 0, 2}};

V facenormal(const Face& f)
{
    return {f.axis == 0 ? f.sign : 0.0f, f.axis == 1 ? f.sign : 0.0f, f.axis == 2 ? f.sign : 0.0f};
}
// The face plane's point: the box centre moved to the face along its axis.
V faceplane(const zu_teventbox& b, const Face& f)
{
    V q = position(b);
    const float h = f.sign * b.size[f.axis];
    (f.axis == 0 ? q.x : f.axis == 1 ? q.y : q.z) += h;
    return q;
}
inline bool strictlyinside(const zu_teventbox& b, V p, int32_t axis)
{
    const float v = at(p, axis);
    return b.pos[axis] - b.size[axis] < v && v < b.pos[axis] + b.size[axis];
}
inline bool insideface(const zu_teventbox& b, V p, const Face& f)
{
    return strictlyinside(b, p, f.u) && strictlyinside(b, p, f.v);
}
// Inclusive bounds on the three axes (the segment test).
bool inside(const zu_teventbox& b, V p)
{
    for (int32_t axis = 0; axis < 3; ++axis) {
        const float v = at(p, axis);
        if (!(b.pos[axis] - b.size[axis] <= v && v <= b.pos[axis] + b.size[axis])) return false;
    }
    return true;
}

// The twelve edges between the corners (bit 0: x+, bit 1: y+, bit 2: z+):
// the four at z-, the four at z+, then the four from z- to z+; each with the
// axis it runs along.
struct Edge {
    int32_t from, to, axis;
};
constexpr Edge kEdges[12] = {{0, 1, 0}, {1, 3, 1}, {3, 2, 0}, {2, 0, 1}, {4, 5, 0}, {5, 7, 1},
                             {7, 6, 0}, {6, 4, 1}, {0, 4, 2}, {1, 5, 2}, {3, 7, 2}, {2, 6, 2}};

// The eight corners in the box frame.
struct Corners {
    V at[8];
    explicit Corners(const zu_teventbox& b)
    {
        const float lo[3] = {b.pos[0] - b.size[0], b.pos[1] - b.size[1], b.pos[2] - b.size[2]};
        const float hi[3] = {b.pos[0] + b.size[0], b.pos[1] + b.size[1], b.pos[2] + b.size[2]};
        for (int32_t c = 0; c < 8; ++c) at[c] = {(c & 1) ? hi[0] : lo[0], (c & 2) ? hi[1] : lo[1], (c & 4) ? hi[2] : lo[2]};
    }
};

// What a solid test found, before it is committed: the moved point (the end
// point or the output centre), the normal, and when recorded the contact and
// normal for the result record; the primitives examined.
struct Outcome {
    int32_t hit = 0;
    V point{};
    V normal = kEventboxColDown;
    bool record = false;
    V contact{};
    V contactnormal{};
    int32_t primitives = 0;
};

// Drops an outcome whose values are not all finite.
void keepfinite(Outcome& o, V given)
{
    if (finite(o.point) && finite(o.normal) && (!o.record || (finite(o.contact) && finite(o.contactnormal)))) return;
    o.hit = 0;
    o.point = given;
    o.normal = kEventboxColDown;
    o.record = false;
}

// A sphere against a box of a sphere type.
template <bool Reject>
Outcome sphereofsphere(const zu_teventbox& b, V c, float r)
{
    Outcome o;
    o.point = c;
    const V m = position(b);
    const float l = len(sub(c, m));
    const bool far = l >= b.radius + r;
    if (Reject && far) return o;
    const V d = l == 0.0f ? V{1.0f, 0.0f, 0.0f} : div(sub(c, m), l);
    Outcome hit;
    hit.hit = 1;
    hit.point = add(m, mul(d, b.radius + r));
    hit.normal = d;
    hit.record = true;
    hit.contact = add(m, mul(d, b.radius));
    hit.contactnormal = d;
    hit.primitives = 1;
    if (far) return o;
    keepfinite(hit, c);
    return hit;
}

// Whether a sphere of radius r at p (box frame) clears the box: its
// distance to the box (the point clamped to the box's bounds, computed in
// double) exceeds r by a margin that covers every rounding of the edge and
// face tests below (each of their distances comes within a few units in
// the last place of the coordinates' magnitude of the true distance, and
// the fast square root is never below the true length). Such a sphere
// touches no edge and no face. A negative size, a radius that is not
// positive or a value that is not finite is never clear.
bool eventbox_col_clear(const zu_teventbox& b, V p, float r)
{
    if (!(r > 0.0f)) return false;
    double d2 = 0.0, m = 1.0;
    for (int32_t axis = 0; axis < 3; ++axis) {
        if (!(b.size[axis] >= 0.0f)) return false;
        const float lo = b.pos[axis] - b.size[axis], hi = b.pos[axis] + b.size[axis], v = at(p, axis);
        if (!std::isfinite(lo) || !std::isfinite(hi) || !std::isfinite(v)) return false;
        const double e = v < lo ? double(lo) - double(v) : v > hi ? double(v) - double(hi) : 0.0;
        d2 += e * e;
        m = std::fmax(m, std::fmax(std::fabs(double(v)), std::fmax(std::fabs(double(lo)), std::fabs(double(hi)))));
    }
    const double need = double(r) * (1.0 + 1.0 / 64.0) + (m + 1.0) / 65536.0;
    return d2 > need * need;
}

// A sphere against an oriented box: pushed out of the edges, then of the
// faces, each from where the ones before left it. With the early
// rejections on, a sphere that clears the box by the clamp test skips the
// walk, whose outcome for it is no hit.
template <bool Reject>
Outcome sphereofbox(const zu_teventbox& b, V c, float r)
{
    Outcome o;
    o.point = c;
    const bool far = len(sub(c, position(b))) >= b.radius + r;
    if (Reject && far) return o;
    V p = toframe(b, c);
    if (Reject && eventbox_col_clear(b, p, r)) {
        o.primitives = 6;
        return o;
    }
    bool hit = false;
    V normal{}, contact{};
    // The nearest point of an edge shares the edge's two other coordinates,
    // and the fast square root is never below the true length: an edge
    // farther than the radius on one of them cannot be within it.
    const Corners corners(b);
    for (const Edge& e : kEdges) {
        const V a = corners.at[e.from], z = corners.at[e.to];
        const int32_t u = e.axis == 0 ? 1 : 0, v = e.axis == 2 ? 1 : 2;
        if (std::fabs(at(p, u) - at(a, u)) >= r || std::fabs(at(p, v) - at(a, v)) >= r) continue;
        V q = p;
        zu_math_projectpointtosegment(&q.x, &q.y, &q.z, a.x, a.y, a.z, z.x, z.y, z.z);
        const V w = sub(p, q);
        const float l = len(w);
        if (l < r) {
            const V d = l == 0.0f ? V{1.0f, 0.0f, 0.0f} : div(w, l);
            p = add(q, mul(d, r));
            normal = d;
            contact = q;
            hit = true;
        }
    }
    // The projection onto a face plane keeps the face's two coordinates: a
    // point outside the face on one of them does not project inside it.
    for (const Face& f : kFaces) {
        if (!insideface(b, p, f)) continue;
        const V n = facenormal(f), plane = faceplane(b, f);
        V q = p;
        zu_math_projectpointtoplane(&q.x, &q.y, &q.z, plane.x, plane.y, plane.z, n.x, n.y, n.z);
        if (len(sub(p, q)) < r && insideface(b, q, f)) {
            p = add(q, mul(n, r));
            normal = n;
            contact = q;
            hit = true;
        }
    }
    if (far) return o;
    o.primitives = 6;
    if (!hit) return o;
    o.hit = 1;
    o.point = toworld(b, p);
    o.normal = eventbox_col_turn(b, normal);
    o.record = true;
    o.contact = toworld(b, contact);
    o.contactnormal = o.normal;
    keepfinite(o, c);
    return o;
}

template <bool Reject>
Outcome sphereof(const zu_teventbox& b, V c, float r)
{
    return b.type != 0 ? sphereofsphere<Reject>(b, c, r) : sphereofbox<Reject>(b, c, r);
}

// A moving cylinder against a box of a sphere type: the end goes to the
// sphere's surface widened by the radius, on the side of the segment's point
// nearest to the centre (the centre itself, with a zero normal, when the
// segment passes through it).
template <bool Reject>
Outcome cylinderofsphere(const zu_teventbox& b, V s, V e, float r)
{
    Outcome o;
    o.point = e;
    const V m = position(b);
    const bool far = distpointsegment(m, s, e) >= b.radius + r;
    if (Reject && far) return o;
    V q = m;
    zu_math_projectpointtosegment(&q.x, &q.y, &q.z, s.x, s.y, s.z, e.x, e.y, e.z);
    const float l = len(sub(q, m));
    const V d = l == 0.0f ? V{0.0f, 0.0f, 0.0f} : div(sub(q, m), l);
    if (far) return o;
    o.hit = 1;
    o.point = add(m, mul(d, b.radius + r));
    o.normal = d;
    o.record = true;
    o.contact = add(m, mul(d, b.radius));
    o.contactnormal = d;
    o.primitives = 1;
    keepfinite(o, e);
    return o;
}

// A moving cylinder against an oriented box: the move is clipped at the
// face it crosses first, the record describes the end, and the end is then
// pushed out of the box's edges and faces by the radius (the sphere test,
// whose result and normal are not the cylinder's).
template <bool Reject>
Outcome cylinderofbox(const zu_teventbox& b, V s, V e, float r)
{
    Outcome o;
    o.point = e;
    const bool far = distpointsegment(position(b), s, e) >= b.radius + r;
    if (Reject && far) return o;
    const V fs = toframe(b, s);
    V fe = toframe(b, e);
    bool hit = false;
    V normal{};
    for (const Face& f : kFaces) {
        const V n = facenormal(f), plane = faceplane(b, f);
        V p = fe;
        const float t =
            zu_math_projectlinetoplane(&p.x, &p.y, &p.z, fs.x, fs.y, fs.z, plane.x, plane.y, plane.z, n.x, n.y, n.z);
        if (t > 0.0f && t < 1.0f && insideface(b, p, f)) {
            fe = p;
            normal = n;
            hit = true;
        }
    }
    if (far) return o;
    o.primitives = 6;
    if (hit) {
        o.point = toworld(b, fe);
        o.normal = eventbox_col_turn(b, normal);
    }
    o.hit = hit ? 1 : 0;
    o.record = true;
    o.contact = o.point;
    o.contactnormal = o.normal;
    keepfinite(o, e);
    if (!o.record) return o;
    const Outcome push = sphereofbox<Reject>(b, o.point, r);
    o.primitives += push.primitives;
    if (push.hit) {
        o.point = push.point;
        o.contact = push.contact;
        o.contactnormal = push.contactnormal;
    }
    return o;
}

void record(const zu_teventbox& b, const Outcome& o)
{
    if (!o.record) return;
    zu_eng3d_setcol3dtype(2);
    zu_eng3d_setcol3dsector(b.currentsector);
    zu_eng3d_setcol3dpos(o.contact.x, o.contact.y, o.contact.z);
    zu_eng3d_setcol3dnorm(o.contactnormal.x, o.contactnormal.y, o.contactnormal.z);
}

// Whether a solid test's box takes part: enabled and sharing a bit with the mask.
bool solid(const zu_teventbox& b, uint32_t mask) { return (b.flag & ZU_EVENTBOX_ENABLED) && (b.colid & mask); }

}  // namespace

int32_t zu_eventbox_test(zu_teventbox* box, float startx, float starty, float startz, float endx, float endy,
                         float endz, float, int32_t steps)
{
    if (!box || !(box->flag & ZU_EVENTBOX_ENABLED) || box->colid != 0) return 0;
    const V s{startx, starty, startz}, e{endx, endy, endz};
    if (!finite(s) || !finite(e)) return 0;
    zu_profile_addelementcount(ZU_PROFILE_NBCOLLISION, 1);
    zu_profile_beginelementtime(ZU_PROFILE_COLLISION);
    const zu_teventbox& b = *box;
    const V m = position(b);
    int32_t result = 0;
    if (b.type == 1) {
        result = distpointsegment(m, s, e) <= b.radius ? 1 : 0;
    } else if (b.type == 0 && !(distpointsegment(m, s, e) > b.radius)) {
        const V fs = toframe(b, s), fe = toframe(b, e);
        bool sin = inside(b, fs);
        const bool ein = inside(b, fe);
        bool all = false;
        if (steps > 0) {
            // Inside the box at either end, the answer is 1 whatever the samples.
            if (!sin && !ein) {
                const V delta = mul(sub(fe, fs), 1.0f / (static_cast<float>(steps) + 1.0f));
                V sample = fs;
                all = true;
                for (int32_t i = 0; i < steps && all; ++i) {
                    sample = add(sample, delta);
                    all = inside(b, sample);
                }
            }
        } else {
            all = ein;
            if (steps == -1) sin = ein;
        }
        result = sin || all || ein ? 1 : 0;
    }
    zu_profile_endelementtime(ZU_PROFILE_COLLISION);
    return result;
}

template <bool Reject>
int32_t zu_eventbox_testcol3dcylindert(zu_teventbox* box, uint32_t mask, float startx, float starty, float startz,
                                       float radius, float* endx, float* endy, float* endz, float* nx, float* ny,
                                       float* nz)
{
    if (nx) *nx = kEventboxColDown.x;
    if (ny) *ny = kEventboxColDown.y;
    if (nz) *nz = kEventboxColDown.z;
    if (!box || !endx || !endy || !endz || !nx || !ny || !nz) return 0;
    const V s{startx, starty, startz}, e{*endx, *endy, *endz};
    if (!finite(s) || !finite(e) || !std::isfinite(radius)) return 0;
    const bool counts = solid(*box, mask);
    if (Reject && !counts) return 0;
    zu_profile_beginelementtime(ZU_PROFILE_COLLISION);
    const Outcome o = box->type != 0 ? cylinderofsphere<Reject>(*box, s, e, radius)
                                     : cylinderofbox<Reject>(*box, s, e, radius);
    if (counts) {
        zu_profile_addelementcount(ZU_PROFILE_NBCOLPRIMITIVE, o.primitives);
        record(*box, o);
        *endx = o.point.x, *endy = o.point.y, *endz = o.point.z;
        *nx = o.normal.x, *ny = o.normal.y, *nz = o.normal.z;
    }
    zu_profile_endelementtime(ZU_PROFILE_COLLISION);
    return counts ? o.hit : 0;
}

template <bool Reject>
int32_t zu_eventbox_testcol3dspheret(zu_teventbox* box, uint32_t mask, float centrex, float centrey, float centrez,
                                     float radius, float* outx, float* outy, float* outz, float* nx, float* ny,
                                     float* nz)
{
    if (outx) *outx = centrex;
    if (outy) *outy = centrey;
    if (outz) *outz = centrez;
    if (nx) *nx = kEventboxColDown.x;
    if (ny) *ny = kEventboxColDown.y;
    if (nz) *nz = kEventboxColDown.z;
    if (!box || !outx || !outy || !outz || !nx || !ny || !nz) return 0;
    const V c{centrex, centrey, centrez};
    if (!finite(c) || !std::isfinite(radius)) return 0;
    const bool counts = solid(*box, mask);
    if (Reject && !counts) return 0;
    zu_profile_beginelementtime(ZU_PROFILE_COLLISION);
    const Outcome o = sphereof<Reject>(*box, c, radius);
    if (counts) {
        zu_profile_addelementcount(ZU_PROFILE_NBCOLPRIMITIVE, o.primitives);
        record(*box, o);
        *outx = o.point.x, *outy = o.point.y, *outz = o.point.z;
        *nx = o.normal.x, *ny = o.normal.y, *nz = o.normal.z;
    }
    zu_profile_endelementtime(ZU_PROFILE_COLLISION);
    return counts ? o.hit : 0;
}

template int32_t zu_eventbox_testcol3dcylindert<true>(zu_teventbox*, uint32_t, float, float, float, float, float*,
                                                      float*, float*, float*, float*, float*);
template int32_t zu_eventbox_testcol3dcylindert<false>(zu_teventbox*, uint32_t, float, float, float, float, float*,
                                                       float*, float*, float*, float*, float*);
template int32_t zu_eventbox_testcol3dspheret<true>(zu_teventbox*, uint32_t, float, float, float, float, float*,
                                                    float*, float*, float*, float*, float*);
template int32_t zu_eventbox_testcol3dspheret<false>(zu_teventbox*, uint32_t, float, float, float, float, float*,
                                                     float*, float*, float*, float*, float*);

int32_t zu_eventbox_testcol3dcylinder(zu_teventbox* box, uint32_t mask, float sx, float sy, float sz, float radius,
                                      float* ex, float* ey, float* ez, float* nx, float* ny, float* nz)
{
    return zu_eventbox_testcol3dcylindert<true>(box, mask, sx, sy, sz, radius, ex, ey, ez, nx, ny, nz);
}
int32_t zu_eventbox_testcol3dsphere(zu_teventbox* box, uint32_t mask, float cx, float cy, float cz, float radius,
                                    float* ox, float* oy, float* oz, float* nx, float* ny, float* nz)
{
    return zu_eventbox_testcol3dspheret<true>(box, mask, cx, cy, cz, radius, ox, oy, oz, nx, ny, nz);
}
