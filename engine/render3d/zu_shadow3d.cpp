// Projected shadows (see zu_shadow3d.h).
#include "zu_shadow3d.h"

#include "zu_driver.h"
#include "zu_eng3d.h"
#include "zu_numeric.h"
#include "zu_obj3d.h"
#include "zu_profile.h"
#include "zu_render.h"
#include "zu_scn3d.h"

namespace {

// Projects object faces from a point light onto a plane and draws the results as immediate-mode
// polygons. The setters fill one shared settings record that the projections read, so the settings
// must be in place before a projection starts. Each projection sets up camera, shader and unit
// normal through begin, then passes objects to castobject, which rejects whole objects by their
// bounding spheres and then single faces. The faces that remain go to castface, which projects
// them corner by corner.
zu_tshadow3d s_shadow;

int32_t shadow3d_clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

struct V3 {
    float x, y, z;
};

V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(float k, V3 a) { return {k * a.x, k * a.y, k * a.z}; }
float dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float absf(float v) { return v < 0.0f ? -v : v; }

// One projection: camera, receiving plane (point and unit normal), light.
struct Projection {
    const zu_tmatrix* matrix;
    V3 camera;
    V3 plane;
    V3 normal;
    V3 light;
    float radius;
};

// The two coordinates of a shadow point that map the texture, chosen by the
// dominant axis of the plane's normal.
void texturepair(V3 n, V3 p, float* a, float* b)
{
    const float ax = absf(n.x), ay = absf(n.y), az = absf(n.z);
    // Both comparisons are strict, so a tie such as the normal (1, 0, 1) falls through to the last
    // pair, x and z.
    if (ax > ay && ax > az) {
        *a = p.z;
        *b = p.y;
    } else if (az > ax && az > ay) {
        *a = p.x;
        *b = p.y;
    } else {
        *a = p.x;
        *b = p.z;
    }
}

// A face's corners in world coordinates, when they all lie inside the object.
class Corners {
public:
    // Checks every index once, so that operator[] can read without tests; call valid() before
    // reading a corner.
    Corners(const zu_tobj3d& o, const zu_tobj3dface& f, bool rest)
        : object_(o), first_(f.firstcorner), count_(f.nbcorner), rest_(rest)
    {
        const float* points = rest ? o.point : o.destpoint;
        // The sum is made in 64 bits, so a large first corner cannot wrap round and pass the test.
        valid_ = points && o.corner && int64_t(first_) + count_ <= int64_t(o.nbcorner);
        // A negative point count is taken as 0, which makes every corner fail.
        for (int32_t k = 0; valid_ && k < count_; ++k)
            valid_ = o.corner[first_ + k].point < uint32_t(o.nbpoint > 0 ? o.nbpoint : 0);
        points_ = points;
    }
    bool valid() const { return valid_; }
    int32_t count() const { return count_; }
    V3 operator[](int32_t k) const
    {
        const float* p = points_ + size_t(object_.corner[first_ + k].point) * 3;
        const V3 v{p[0], p[1], p[2]};
        // Rest points are relative to the object and only need its position added; transformed
        // points are used as they are.
        return rest_ ? v + V3{object_.posx, object_.posy, object_.posz} : v;
    }

private:
    // Held by reference, so a Corners value must not outlive its object.
    const zu_tobj3d& object_;
    uint32_t first_;
    int32_t count_;
    bool rest_;
    bool valid_;
    const float* points_ = nullptr;
};

// At least one fan triangle of the face turns towards the light.
bool faceslight(const Corners& v, V3 light)
{
    const V3 v0 = v[0];
    for (int32_t i = 1; i + 1 < v.count(); ++i) {
        const V3 vi = v[i];
        // The cross product is the triangle's normal, and a positive dot product puts the light on
        // its front side. For (0,0,0), (1,0,0), (0,1,0) the normal is (0,0,1), so a light at
        // (0,0,5) gives 5 and the face counts. Every fan triangle is tried because the corners
        // need not lie in one plane.
        if (dot(cross(vi - v0, v[i + 1] - vi), light - v0) > 0.0f) return true;
    }
    return false;
}

void castface(const Projection& p, const Corners& v)
{
    const V3 ql = p.plane - p.light;
    const float reach = dot(p.normal, ql);
    zu_render_begin(ZU_RENDER_WORLDCULL);
    bool offsets = false;
    float offa = 0.0f, offb = 0.0f;
    for (int32_t k = 0; k < v.count(); ++k) {
        const V3 vl = v[k] - p.light;
        const float e = dot(p.normal, vl);
        // The ray from the light through this corner runs parallel to the plane and never meets
        // it; skipping it also avoids dividing by zero.
        if (e == 0.0f) continue;
        // Scales the ray from the light so that it ends on the plane. With the light 10 above the
        // plane and the corner 4 above it, reach is -10, e is -6 and s about 1.67.
        const float s = reach / e;
        // Below 1 the corner lies beyond the plane, and a negative value means the ray leads away
        // from it. The negated test also drops a NaN.
        if (!(s >= 1.0f)) continue;
        const V3 point = p.light + s * vl + s_shadow.precision * p.normal;
        float a = 0.0f, b = 0.0f;
        texturepair(p.normal, point, &a, &b);
        if (!offsets) {
            // Moves the texture coordinates near zero: for a = 1000 the low eight bits are 232, so
            // the offset is 768 and the corner maps to 232. All corners share the first drawn
            // corner's offsets, which keeps the texture continuous across the polygon.
            offa = a - static_cast<float>(zu_ftoi(a) & 255);
            offb = b - static_cast<float>(zu_ftoi(b) & 255);
            offsets = true;
        }
        zu_render_vertex(point.x, point.y, point.z, 255.0f, 255.0f, 255.0f);
        zu_render_mapchannel(a - offa, b - offb);
    }
    zu_render_end();
}

void castobject(const Projection& p, const zu_tobj3d& o, bool rest)
{
    const V3 centre = rest ? V3{o.posx + o.sphposx, o.posy + o.sphposy, o.posz + o.sphposz}
                           : V3{o.destposx + o.sphdestposx, o.destposy + o.sphdestposy, o.destposz + o.sphdestposz};
    const float r = o.sphradius;
    const V3 bl = centre - p.light;
    const V3 ql = p.plane - p.light;
    // The object's sphere must overlap the light's sphere; comparing squares saves a square root.
    if (!(dot(bl, bl) < (r + p.radius) * (r + p.radius))) return;
    // This measures the distance to the given plane point, not the shortest distance to the plane,
    // so the choice of that point matters.
    if (!(dot(ql, ql) < p.radius * p.radius)) return;
    const float d = dot(p.normal, bl);
    if (d == 0.0f) return;
    const float t = dot(p.normal, ql) / d;
    // The object's centre must lie strictly between light and plane. Otherwise the whole object is
    // dropped, even if some of its corners lie in front of the plane.
    if (!(t > 1.0f)) return;
    const V3 shadow = p.light + t * bl;
    // The visibility test is made on the shadow, not the object, so an object out of view can
    // still cast one into view. The sphere grows with the projection: r = 1 and t = 3 give a
    // radius of 6.
    if (!(zu_eng3d_checkspherevisibility(p.matrix, p.camera.x, p.camera.y, p.camera.z, shadow.x, shadow.y, shadow.z,
                                         2.0f * r * t) &
          ZU_ENG3D_VISIBLE))
        return;
    if (!o.face) return;
    for (int32_t i = 0; i < o.nbface; ++i) {
        const zu_tobj3dface& f = o.face[i];
        if (f.flag & ZU_SHADOW3D_FACENOSHADOW) continue;
        zu_profile_addelementcount(ZU_PROFILE_SHADOWPRIMITIVE, 1);
        const Corners v(o, f, rest);
        if (!v.valid()) continue;
        // Corners are read here for the first time, so the validity test has to come before.
        // Two-sided faces cast whichever way they turn.
        if (!(f.flag & ZU_OBJ3DFACE_TWOSIDED) && !faceslight(v, p.light)) continue;
        zu_profile_addelementcount(ZU_PROFILE_SHADOWPRIMITIVE, 1);
        castface(p, v);
    }
}

// Steps 1 to 3 of both projections: profiler, camera, shader, unit normal.
Projection begin(float camx, float camy, float camz, const zu_tmatrix* matrix, float planex, float planey,
                 float planez, float normx, float normy, float normz, float lightx, float lighty, float lightz,
                 float lightradius)
{
    // The matching end call is in the two project functions, so neither may return between begin
    // and that call.
    zu_profile_beginelementtime(ZU_PROFILE_SHADOW);
    zu_render_camera(camx, camy, camz, matrix);
    zu_render_shader(0, s_shadow.material, s_shadow.alpha, s_shadow.red, s_shadow.green, s_shadow.blue,
                     s_shadow.render);
    V3 n{normx, normy, normz};
    const float length = zu_driver_sqrt(dot(n, n));
    // A zero normal stays zero; castobject then finds d == 0 and draws nothing.
    if (length != 0.0f) n = (1.0f / length) * n;
    return {matrix, {camx, camy, camz}, {planex, planey, planez}, n, {lightx, lighty, lightz}, lightradius};
}

}  // namespace

void zu_shadow3d_reset() { s_shadow = zu_tshadow3d{}; }

float zu_shadow3d_getprecision() { return s_shadow.precision; }

void zu_shadow3d_setprecision(float precision)
{
    // A NaN fails the comparison too and leaves the old value in place.
    if (precision >= 0.0f && precision < ZU_SHADOW3D_MAXPRECISION) s_shadow.precision = precision;
}

// The projections never read this id; it is only stored and handed back.
int32_t zu_shadow3d_getcollisionid() { return s_shadow.collisionid; }
void zu_shadow3d_setcollisionid(int32_t id) { s_shadow.collisionid = id; }
int32_t zu_shadow3d_getmaterial() { return s_shadow.material; }
void zu_shadow3d_setmaterial(int32_t index) { s_shadow.material = index; }
int32_t zu_shadow3d_getrender() { return s_shadow.render; }
void zu_shadow3d_setrender(int32_t mode) { s_shadow.render = mode; }

void zu_shadow3d_getcolor(int32_t* alpha, int32_t* red, int32_t* green, int32_t* blue)
{
    // Null outputs are skipped, so a caller can ask for single components.
    if (alpha) *alpha = s_shadow.alpha;
    if (red) *red = s_shadow.red;
    if (green) *green = s_shadow.green;
    if (blue) *blue = s_shadow.blue;
}

void zu_shadow3d_setcolor(int32_t alpha, int32_t red, int32_t green, int32_t blue)
{
    s_shadow.alpha = shadow3d_clamp(alpha, 0, 255);
    s_shadow.red = shadow3d_clamp(red, 0, 255);
    s_shadow.green = shadow3d_clamp(green, 0, 255);
    s_shadow.blue = shadow3d_clamp(blue, 0, 255);
}

void zu_shadow3d_projectsrc(float camx, float camy, float camz, const zu_tmatrix* matrix, int32_t index,
                            zu_tscn3d* scene, float planex, float planey, float planez, float normx, float normy,
                            float normz, float lightx, float lighty, float lightz, float lightradius)
{
    const Projection p = begin(camx, camy, camz, matrix, planex, planey, planez, normx, normy, normz, lightx, lighty,
                               lightz, lightradius);
    // The hidden flag is not tested here, unlike in zu_shadow3d_projectdst, so a hidden object can
    // still cast its rest shadow.
    if (scene && scene->obj3d && index >= 0 && index < scene->nbobj3d) castobject(p, scene->obj3d[index], true);
    zu_profile_endelementtime(ZU_PROFILE_SHADOW);
}

void zu_shadow3d_projectdst(float camx, float camy, float camz, const zu_tmatrix* matrix, zu_tscn3d* scene,
                            float planex, float planey, float planez, float normx, float normy, float normz,
                            float lightx, float lighty, float lightz, float lightradius)
{
    const Projection p = begin(camx, camy, camz, matrix, planex, planey, planez, normx, normy, normz, lightx, lighty,
                               lightz, lightradius);
    if (scene && scene->obj3d)
        for (int32_t i = 0; i < scene->nbobj3d; ++i)
            if (!(scene->obj3d[i].flag & ZU_OBJ3D_HIDDEN)) castobject(p, scene->obj3d[i], false);
    zu_profile_endelementtime(ZU_PROFILE_SHADOW);
}
