// Scene collision tests (see zu_scn3d_col3d.h).
#include "zu_scn3d_col3d.h"

#include <cmath>

#include "zu_driver.h"
#include "zu_eng3d.h"
#include "zu_math.h"
#include "zu_octree_walk.h"
#include "zu_profile.h"

namespace {

// The parameters of the running src or portal test, read by the octree
// callbacks (the walk passes no user pointer). The dst tests fill a local
// record of the same kind.
struct zu_tscn3dcol3dcb {
    zu_tscn3d* scn3d;
    zu_tobj3d* obj3d;   // the object whose faces are being tested
    uint32_t mask;      // 0: no mask given
    float srcx, srcy, srcz;  // cylinder: start of the move; sphere: the current centre
    float radius;
    float* dstx;        // cylinder: the current end point; sphere: the resolved centre
    float* dsty;
    float* dstz;
    int32_t* numobj3d;
    int32_t* numface;
    float* normx;
    float* normy;
    float* normz;
    int32_t result;     // 1 once a contact was found in the object or sector under test
};

zu_tscn3dcol3dcb ptr_tscn3dcol3dcb;

struct Scn3dCol3dV3 {
    float x, y, z;
};
Scn3dCol3dV3 operator-(Scn3dCol3dV3 a, Scn3dCol3dV3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Scn3dCol3dV3 operator+(Scn3dCol3dV3 a, Scn3dCol3dV3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Scn3dCol3dV3 operator*(Scn3dCol3dV3 a, float k) { return {a.x * k, a.y * k, a.z * k}; }
float dot(Scn3dCol3dV3 a, Scn3dCol3dV3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Scn3dCol3dV3 scn3d_col3d_cross(Scn3dCol3dV3 a, Scn3dCol3dV3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// Scaled to unit length unless its length is 0.
Scn3dCol3dV3 unit(Scn3dCol3dV3 v)
{
    const float l = zu_driver_sqrt(dot(v, v));
    return l != 0.0f ? Scn3dCol3dV3{v.x / l, v.y / l, v.z / l} : v;
}
float distsegment(Scn3dCol3dV3 p, Scn3dCol3dV3 a, Scn3dCol3dV3 b)
{
    return zu_math_getdistpointsegment(p.x, p.y, p.z, a.x, a.y, a.z, b.x, b.y, b.z);
}

// The corner points of one form: the source points plus the position, or
// the destination points as far as the buffer holds them.
struct Geometry {
    const float* points;
    uint32_t n;
    Scn3dCol3dV3 offset;
    bool at(uint32_t p, Scn3dCol3dV3& out) const
    {
        if (p >= n) return false;
        const float* q = points + 3 * static_cast<size_t>(p);
        out = {q[0] + offset.x, q[1] + offset.y, q[2] + offset.z};
        return true;
    }
};

Geometry srcgeometry(const zu_tobj3d& o)
{
    return {o.point, o.point && o.nbpoint > 0 ? static_cast<uint32_t>(o.nbpoint) : 0u, {o.posx, o.posy, o.posz}};
}

Geometry dstgeometry(const zu_tobj3d& o)
{
    const int32_t n = zu_obj3d_nbdestpoint(o);
    return {o.destpoint, o.destpoint && n > 0 ? static_cast<uint32_t>(n) : 0u, {0.0f, 0.0f, 0.0f}};
}

Scn3dCol3dV3 scn3d_col3d_start(const zu_tscn3dcol3dcb& c) { return {c.srcx, c.srcy, c.srcz}; }
Scn3dCol3dV3 end(const zu_tscn3dcol3dcb& c) { return {*c.dstx, *c.dsty, *c.dstz}; }

// Object selection: by mask, or every visible object without one.
bool selected(const zu_tscn3dcol3dcb& c, const zu_tobj3d& o)
{
    return c.mask ? (c.mask & o.collisionid) != 0 : !(o.flag & ZU_OBJ3D_HIDDEN);
}

// Culling by the bounding sphere against the current move or centre.
bool scn3d_col3d_reaches(const zu_tscn3dcol3dcb& c, bool cylinder, Scn3dCol3dV3 centre, float sphere)
{
    if (cylinder) return distsegment(centre, scn3d_col3d_start(c), end(c)) <= sphere + c.radius;
    const Scn3dCol3dV3 d = centre - scn3d_col3d_start(c);
    const float r = sphere + c.radius;
    return dot(d, d) <= r * r;
}

Scn3dCol3dV3 srccentre(const zu_tobj3d& o) { return {o.sphposx + o.posx, o.sphposy + o.posy, o.sphposz + o.posz}; }
Scn3dCol3dV3 dstcentre(const zu_tobj3d& o)
{
    return {o.sphdestposx + o.destposx, o.sphdestposy + o.destposy, o.sphdestposz + o.destposz};
}

void setnormal(zu_tscn3dcol3dcb& c, Scn3dCol3dV3 n) { *c.normx = n.x, *c.normy = n.y, *c.normz = n.z; }
void setend(zu_tscn3dcol3dcb& c, Scn3dCol3dV3 p) { *c.dstx = p.x, *c.dsty = p.y, *c.dstz = p.z; }

// Adds the side of P against the plane through o and the edge a-b to the
// side mask: bit 1 in front, bit 2 behind.
void side(int32_t& mask, Scn3dCol3dV3 o, Scn3dCol3dV3 a, Scn3dCol3dV3 b, Scn3dCol3dV3 p)
{
    const float v = dot(unit(scn3d_col3d_cross(a - o, b - a)), p - o);
    if (v > 0.0f) mask |= 1;
    else if (v < 0.0f) mask |= 2;
}

// ---- triangle tests: true on a contact ----

bool cylindertriangle(zu_tscn3dcol3dcb& c, Scn3dCol3dV3 p0, Scn3dCol3dV3 p1, Scn3dCol3dV3 p2, bool twosided, bool first,
                      int32_t face)
{
    const Scn3dCol3dV3 n = unit(scn3d_col3d_cross(p1 - p0, p2 - p1));
    const Scn3dCol3dV3 s = scn3d_col3d_start(c);
    const float front = dot(n, s - p0);
    if (c.mask && !twosided && !(front > 0.0f)) return false;
    const Scn3dCol3dV3 dir = end(c) - s;
    const float d = dot(n, dir);
    if (d == 0.0f) return false;
    const float t = -front / d;
    if (!(t >= 0.0f && t <= 1.0f)) return false;
    const Scn3dCol3dV3 p = s + dir * t;
    int32_t mask = 0;
    side(mask, s, p0, p1, p);
    side(mask, s, p1, p2, p);
    if (mask == 3) return false;
    side(mask, s, p2, p0, p);
    bool hit = mask == 1 || mask == 2;
    if (!hit && c.radius > 0.0f) {
        hit = (first && distsegment(p, p0, p1) < c.radius) || distsegment(p, p1, p2) < c.radius ||
              distsegment(p, p2, p0) < c.radius;
    }
    if (!hit) return false;
    setend(c, p);
    setnormal(c, twosided ? unit(s - p) : n);
    *c.numface = face;
    c.result = 1;
    return true;
}

// Moves the centre to the radius from q (the contact) along q towards the centre.
void push(zu_tscn3dcol3dcb& c, Scn3dCol3dV3 q, int32_t face)
{
    const Scn3dCol3dV3 n = unit(scn3d_col3d_start(c) - q);
    const Scn3dCol3dV3 m = q + n * c.radius;
    c.srcx = m.x, c.srcy = m.y, c.srcz = m.z;
    setend(c, m);
    setnormal(c, n);
    *c.numface = face;
    c.result = 1;
}

bool spheretriangle(zu_tscn3dcol3dcb& c, Scn3dCol3dV3 p0, Scn3dCol3dV3 p1, Scn3dCol3dV3 p2, bool twosided, bool first,
                    int32_t face)
{
    const Scn3dCol3dV3 n = unit(scn3d_col3d_cross(p1 - p0, p2 - p1));
    const Scn3dCol3dV3 m = scn3d_col3d_start(c);
    const float front = dot(n, m - p0);
    if (!twosided && !(front > 0.0f)) return false;
    if (c.radius == 0.0f) return false;
    const float t = front / c.radius;
    if (!(t >= -1.0f && t <= 1.0f)) return false;
    const Scn3dCol3dV3 p = m - n * (t * c.radius);
    int32_t mask = 0;
    side(mask, m, p0, p1, p);
    side(mask, m, p1, p2, p);
    if (mask != 3) side(mask, m, p2, p0, p);
    if (mask == 1 || mask == 2) {
        push(c, p, face);
        return true;
    }
    bool hit = false;
    const Scn3dCol3dV3 edges[3][2] = {{p0, p1}, {p1, p2}, {p2, p0}};
    for (int32_t e = first ? 0 : 1; e < 3; ++e) {
        Scn3dCol3dV3 q = scn3d_col3d_start(c);
        if (!(distsegment(q, edges[e][0], edges[e][1]) < c.radius)) continue;
        zu_math_projectpointtosegment(&q.x, &q.y, &q.z, edges[e][0].x, edges[e][0].y, edges[e][0].z, edges[e][1].x,
                                      edges[e][1].y, edges[e][1].z);
        push(c, q, face);
        hit = true;
    }
    return hit;
}

// Tests one face of the current object as a fan of triangles.
void testface(zu_tscn3dcol3dcb& c, const Geometry& g, bool cylinder, int32_t face)
{
    const zu_tobj3d& o = *c.obj3d;
    const zu_tobj3dface& f = o.face[face];
    if (!c.mask && (f.flag & ZU_OBJ3DFACE_SORTED)) return;
    if (f.nbcorner < 3 || !o.corner ||
        static_cast<uint64_t>(f.firstcorner) + f.nbcorner > static_cast<uint64_t>(o.nbcorner > 0 ? o.nbcorner : 0))
        return;
    const zu_tobj3dpointface* run = o.corner + f.firstcorner;
    const bool twosided = (f.flag & ZU_OBJ3DFACE_TWOSIDED) != 0;
    const int32_t n = f.nbcorner - 2;
    zu_profile_addelementcount(ZU_PROFILE_NBCOLPRIMITIVE, n);
    int32_t failed = 0;
    Scn3dCol3dV3 p0{}, p1{}, p2{};
    const bool base = g.at(run[0].point, p0);
    for (int32_t t = 0; t < n; ++t) {
        bool hit = false;
        if (base && g.at(run[t + 1].point, p1) && g.at(run[t + 2].point, p2))
            hit = cylinder ? cylindertriangle(c, p0, p1, p2, twosided, t == 0, face)
                           : spheretriangle(c, p0, p1, p2, twosided, t == 0, face);
        if (!hit) ++failed;
    }
    zu_profile_addelementcount(ZU_PROFILE_NBCOLFAILED, failed);
}

// The number of the item among count rows of size bytes from first, or -1.
template <typename T>
int32_t rowof(const T* first, int32_t count, const void* item)
{
    if (!first || count <= 0) return -1;
    const auto* p = static_cast<const uint8_t*>(item);
    const auto* b = reinterpret_cast<const uint8_t*>(first);
    if (p < b || p >= b + sizeof(T) * static_cast<size_t>(count)) return -1;
    const size_t off = static_cast<size_t>(p - b);
    return off % sizeof(T) ? -1 : static_cast<int32_t>(off / sizeof(T));
}

bool haswalk(const zu_toctree& t) { return t.nbnode > 0 && t.node; }

// ---- node tests ----

// A node is entered when the move, widened by the radius, overlaps its box
// on every axis and passes within the radius of its sphere. Most nodes fail
// the box, the cheaper half, which is therefore asked first (on every axis
// at once: the answers are bits, joined without branches).
bool outside(float s, float e, float m, float h, float r)
{
    const float hi = m + h + r, lo = m - h - r;
    return ((s > hi) & (e > hi)) | ((s < lo) & (e < lo));
}

int32_t cylindernode(const zu_tscn3dcol3dcb& c, Scn3dCol3dV3 m, Scn3dCol3dV3 h, float sphere)
{
    const Scn3dCol3dV3 s = scn3d_col3d_start(c), e = end(c);
    const float r = c.radius;
    if (outside(s.x, e.x, m.x, h.x, r) | outside(s.y, e.y, m.y, h.y, r) | outside(s.z, e.z, m.z, h.z, r)) return -1;
    return distsegment(m, s, e) < r + sphere ? 0 : -1;
}

// The box before the sphere, as for the cylinder.
int32_t spherenode(const zu_tscn3dcol3dcb& c, Scn3dCol3dV3 m, Scn3dCol3dV3 h, float sphere)
{
    const float r = c.radius;
    const float a = std::fabs(c.srcx - m.x), b = std::fabs(c.srcy - m.y), d = std::fabs(c.srcz - m.z);
    if (!((a - r < h.x) & (b - r < h.y) & (d - r < h.z))) return -1;
    const float reach = r + sphere;
    return a * a + b * b + d * d < reach * reach ? 0 : -1;
}

bool running(const zu_tscn3dcol3dcb& c) { return c.scn3d && c.dstx && c.numobj3d && c.numface && c.normx; }

// A node of a sector's tree (faces false) or of the current object's:
// entered (0) or skipped (-1), skipped outside a test. A walk asks this far
// more often than it offers items, so it is kept apart and small.
inline int32_t classify(bool cylinder, bool faces, float x, float y, float z, float hx, float hy, float hz,
                        float sphere)
{
    const zu_tscn3dcol3dcb& c = ptr_tscn3dcol3dcb;
    if (!running(c) || (faces && !c.obj3d)) return -1;
    return cylinder ? cylindernode(c, {x, y, z}, {hx, hy, hz}, sphere) : spherenode(c, {x, y, z}, {hx, hy, hz}, sphere);
}

// An item of the current object's tree: a face.
int32_t faceitem(bool cylinder, void* item)
{
    zu_tscn3dcol3dcb& c = ptr_tscn3dcol3dcb;
    if (!running(c) || !c.obj3d) return 0;
    const int32_t face = rowof(c.obj3d->face, c.obj3d->nbface, item);
    if (face >= 0) testface(c, srcgeometry(*c.obj3d), cylinder, face);
    return 0;
}

// Every face of the current object, through its face octree when asked and
// it has one.
void testobject(zu_tscn3dcol3dcb& c, const Geometry& g, bool cylinder, bool octree)
{
    zu_tobj3d& o = *c.obj3d;
    if (octree && haswalk(o.octree)) {
        zu_octree_test(&o.octree, cylinder ? zu_scn3d_testcol3dcylindersrccbk : zu_scn3d_testcol3dspheresrccbk,
                       nullptr);
        return;
    }
    for (int32_t f = 0; f < o.nbface && o.face; ++f) testface(c, g, cylinder, f);
}

// An item of a sector's tree: an object row.
int32_t portalitem(bool cylinder, void* item)
{
    zu_tscn3dcol3dcb& c = ptr_tscn3dcol3dcb;
    if (!running(c)) return 0;
    const int32_t i = rowof(c.scn3d->obj3d, c.scn3d->nbobj3d, item);
    if (i < 0) return 0;
    zu_tobj3d& o = c.scn3d->obj3d[i];
    if (!selected(c, o) || !scn3d_col3d_reaches(c, cylinder, srccentre(o), o.sphradius)) return 0;
    const int32_t earlier = c.result;
    c.obj3d = &o;
    c.result = 0;
    testobject(c, srcgeometry(o), cylinder, true);
    if (c.result) *c.numobj3d = i;
    c.result |= earlier;
    return 0;
}

// ---- the tests ----

bool fill(zu_tscn3dcol3dcb& c, zu_tscn3d* s, uint32_t mask, float* x, float* y, float* z, int32_t* numobj3d,
          int32_t* numface, float* nx, float* ny, float* nz, float sx, float sy, float sz, float radius)
{
    if (!s || !x || !y || !z || !numobj3d || !numface || !nx || !ny || !nz) return false;
    c = {s, nullptr, mask, sx, sy, sz, radius, x, y, z, numobj3d, numface, nx, ny, nz, 0};
    return true;
}

// The objects in order (or the one object and face given), each selected,
// culled and tested; 1 when one had a contact.
int32_t plain(zu_tscn3dcol3dcb& c, bool cylinder, bool src)
{
    zu_tscn3d* s = c.scn3d;
    const int32_t only = *c.numobj3d, onlyface = *c.numface;
    const bool all = only == -1;
    int32_t first = 0, last = s->nbobj3d - 1;
    if (!all) {
        if (only < 0 || only >= s->nbobj3d || !s->obj3d) return 0;
        if (onlyface < 0 || onlyface >= s->obj3d[only].nbface || !s->obj3d[only].face) return 0;
        first = last = only;
    }
    int32_t found = 0;
    for (int32_t i = first; i <= last && s->obj3d; ++i) {
        zu_tobj3d& o = s->obj3d[i];
        if (!selected(c, o) || !scn3d_col3d_reaches(c, cylinder, src ? srccentre(o) : dstcentre(o), o.sphradius))
            continue;
        c.obj3d = &o;
        c.result = 0;
        const Geometry g = src ? srcgeometry(o) : dstgeometry(o);
        if (all) testobject(c, g, cylinder, src);
        else testface(c, g, cylinder, onlyface);
        if (c.result) {
            *c.numobj3d = i;
            found = 1;
        }
    }
    return found;
}

// The result record and the final position.
int32_t scn3d_col3d_finish(zu_tscn3dcol3dcb& c, bool cylinder, int32_t found)
{
    if (found) {
        const Scn3dCol3dV3 n = {*c.normx, *c.normy, *c.normz};
        zu_eng3d_setcol3dtype(5);
        zu_eng3d_setcol3dobj3d(*c.numobj3d);
        zu_eng3d_setcol3dface(*c.numface);
        zu_eng3d_setcol3dnorm(n.x, n.y, n.z);
        if (cylinder) {
            const Scn3dCol3dV3 e = end(c);
            zu_eng3d_setcol3dpos(e.x, e.y, e.z);
            if (c.radius > 0.0f) setend(c, e + n * c.radius);
        } else {
            const Scn3dCol3dV3 p = scn3d_col3d_start(c) - n * c.radius;
            zu_eng3d_setcol3dpos(p.x, p.y, p.z);
        }
    }
    if (!cylinder) setend(c, scn3d_col3d_start(c));
    return found;
}

// The global state's output pointers outlive no test: the callbacks find
// nothing to write to between tests.
void leave(zu_tscn3dcol3dcb& c)
{
    c.dstx = c.dsty = c.dstz = nullptr;
    c.numobj3d = c.numface = nullptr;
    c.normx = c.normy = c.normz = nullptr;
}

enum class Form { src, dst };

int32_t test(Form form, bool cylinder, zu_tscn3d* s, uint32_t mask, float* x, float* y, float* z, int32_t* numobj3d,
             int32_t* numface, float* nx, float* ny, float* nz, float sx, float sy, float sz, float radius)
{
    zu_profile_addelementcount(ZU_PROFILE_NBCOLLISION, 1);
    zu_profile_beginelementtime(ZU_PROFILE_COLLISION);
    if (!cylinder && form == Form::src && radius < 1.0f) radius = 1.0f;
    zu_tscn3dcol3dcb local{};
    zu_tscn3dcol3dcb& c = form == Form::src ? ptr_tscn3dcol3dcb : local;
    int32_t found = 0;
    if (fill(c, s, mask, x, y, z, numobj3d, numface, nx, ny, nz, sx, sy, sz, radius)) {
        if (!cylinder) setend(c, scn3d_col3d_start(c));
        found = scn3d_col3d_finish(c, cylinder, plain(c, cylinder, form == Form::src));
        leave(c);
    }
    zu_profile_endelementtime(ZU_PROFILE_COLLISION);
    return found;
}

int32_t portaltest(bool cylinder, zu_tscn3d* s, zu_toctree* octree, uint32_t mask, float* x, float* y, float* z,
                   int32_t* numobj3d, int32_t* numface, float* nx, float* ny, float* nz, float sx, float sy, float sz,
                   float radius)
{
    if (!octree || !haswalk(*octree) || (numobj3d && *numobj3d != -1))
        return test(Form::src, cylinder, s, mask, x, y, z, numobj3d, numface, nx, ny, nz, sx, sy, sz, radius);
    zu_profile_addelementcount(ZU_PROFILE_NBCOLLISION, 1);
    zu_profile_beginelementtime(ZU_PROFILE_COLLISION);
    if (!cylinder && radius < 1.0f) radius = 1.0f;
    zu_tscn3dcol3dcb& c = ptr_tscn3dcol3dcb;
    int32_t found = 0;
    if (fill(c, s, mask, x, y, z, numobj3d, numface, nx, ny, nz, sx, sy, sz, radius)) {
        if (!cylinder) setend(c, scn3d_col3d_start(c));
        zu_octree_test(octree, cylinder ? zu_scn3d_portaltestcol3dcylindersrccbk : zu_scn3d_portaltestcol3dspheresrccbk,
                       nullptr);
        found = scn3d_col3d_finish(c, cylinder, c.result);
        leave(c);
    }
    zu_profile_endelementtime(ZU_PROFILE_COLLISION);
    return found;
}

}  // namespace

int32_t zu_scn3d_testcol3dcylindersrc(zu_tscn3d* s, uint32_t mask, float* x, float* y, float* z, int32_t* numobj3d,
                                      int32_t* numface, float* nx, float* ny, float* nz, float sx, float sy, float sz,
                                      float radius)
{
    return test(Form::src, true, s, mask, x, y, z, numobj3d, numface, nx, ny, nz, sx, sy, sz, radius);
}

int32_t zu_scn3d_testcol3dcylinderdst(zu_tscn3d* s, uint32_t mask, float* x, float* y, float* z, int32_t* numobj3d,
                                      int32_t* numface, float* nx, float* ny, float* nz, float sx, float sy, float sz,
                                      float radius)
{
    return test(Form::dst, true, s, mask, x, y, z, numobj3d, numface, nx, ny, nz, sx, sy, sz, radius);
}

int32_t zu_scn3d_testcol3dspheresrc(zu_tscn3d* s, uint32_t mask, float* x, float* y, float* z, int32_t* numobj3d,
                                    int32_t* numface, float* nx, float* ny, float* nz, float sx, float sy, float sz,
                                    float radius)
{
    return test(Form::src, false, s, mask, x, y, z, numobj3d, numface, nx, ny, nz, sx, sy, sz, radius);
}

int32_t zu_scn3d_testcol3dspheredst(zu_tscn3d* s, uint32_t mask, float* x, float* y, float* z, int32_t* numobj3d,
                                    int32_t* numface, float* nx, float* ny, float* nz, float sx, float sy, float sz,
                                    float radius)
{
    return test(Form::dst, false, s, mask, x, y, z, numobj3d, numface, nx, ny, nz, sx, sy, sz, radius);
}

int32_t zu_scn3d_portaltestcol3dcylindersrc(zu_tscn3d* s, zu_toctree* octree, uint32_t mask, float* x, float* y,
                                            float* z, int32_t* numobj3d, int32_t* numface, float* nx, float* ny,
                                            float* nz, float sx, float sy, float sz, float radius)
{
    return portaltest(true, s, octree, mask, x, y, z, numobj3d, numface, nx, ny, nz, sx, sy, sz, radius);
}

int32_t zu_scn3d_portaltestcol3dspheresrc(zu_tscn3d* s, zu_toctree* octree, uint32_t mask, float* x, float* y,
                                          float* z, int32_t* numobj3d, int32_t* numface, float* nx, float* ny,
                                          float* nz, float sx, float sy, float sz, float radius)
{
    return portaltest(false, s, octree, mask, x, y, z, numobj3d, numface, nx, ny, nz, sx, sy, sz, radius);
}

int32_t zu_scn3d_testcol3dcylindersrccbk(void* item, void*, float x, float y, float z, float hx, float hy, float hz,
                                         float sphere)
{
    return item ? faceitem(true, item) : classify(true, true, x, y, z, hx, hy, hz, sphere);
}

int32_t zu_scn3d_testcol3dspheresrccbk(void* item, void*, float x, float y, float z, float hx, float hy, float hz,
                                       float sphere)
{
    return item ? faceitem(false, item) : classify(false, true, x, y, z, hx, hy, hz, sphere);
}

int32_t zu_scn3d_portaltestcol3dcylindersrccbk(void* item, void*, float x, float y, float z, float hx, float hy,
                                               float hz, float sphere)
{
    return item ? portalitem(true, item) : classify(true, false, x, y, z, hx, hy, hz, sphere);
}

int32_t zu_scn3d_portaltestcol3dspheresrccbk(void* item, void*, float x, float y, float z, float hx, float hy,
                                             float hz, float sphere)
{
    return item ? portalitem(false, item) : classify(false, false, x, y, z, hx, hy, hz, sphere);
}
