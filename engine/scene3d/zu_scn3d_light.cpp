// Baked and per-frame lighting (see zu_scn3d_light.h).
#include "zu_scn3d_light.h"

#include <vector>

#include "zu_driver.h"
#include "zu_eng3d.h"
#include "zu_hostmemory.h"
#include "zu_math.h"
#include "zu_numeric.h"
#include "zu_octree_walk.h"
#include "zu_profile.h"
#include "zu_report.h"
#include "zu_winbox.h"

namespace {

// The state of a static pass, held while it runs.
struct zu_tscn3daddomnicb {
    // Doubles as the mark of a running pass: the callbacks do no work while it is null.
    zu_tscn3d* scene;
    // The camera position and matrix serve the visibility tests only; they do not affect the
    // amount of light.
    float camx, camy, camz;
    const zu_tmatrix* cameramatrix;
    int32_t red, green, blue;
    float x, y, z;
    float radius;
    // Raised by litobject for the first object reached and returned by staticpass as its result.
    int32_t hit;
};

// The callbacks find the light here, not in their arguments, so one pass must end before another
// begins.
zu_tscn3daddomnicb ptr_tscn3daddomnicb;

// Takes 64 bits so that callers can add a full 32-bit amount to a byte without overflow: 200 + 100
// gives 255, and 10 - 50 gives 0.
uint8_t clampbyte(int64_t v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

float scn3d_light_sq(float x) { return x * x; }

// Calls fn (corner) for every corner of every object.
template <typename Fn>
void scn3d_light_eachcorner(zu_tscn3d* s, Fn fn)
{
    for (int32_t i = 0; i < s->nbobj3d; ++i) {
        zu_tobj3d& o = s->obj3d[i];
        if (!o.corner) continue;
        for (int32_t c = 0; c < o.nbcorner; ++c) fn(o.corner[c]);
    }
}

// Row p of a buffer of n rows of three floats, null past it.
const float* scn3d_light_row(const float* buffer, int32_t n, uint32_t p)
{
    // A negative row count is treated as zero rows, since a plain cast to unsigned would turn it
    // into a huge limit.
    return buffer && p < static_cast<uint32_t>(n > 0 ? n : 0) ? buffer + 3 * static_cast<size_t>(p) : nullptr;
}

// The face's corner run when it lies within the corner list, else null.
zu_tobj3dpointface* scn3d_light_corners(zu_tobj3d& o, const zu_tobj3dface& f)
{
    // The sum is made in 64 bits, so a first corner near the top of the 32-bit range cannot wrap
    // round and pass the test.
    if (!o.corner || static_cast<uint64_t>(f.firstcorner) + f.nbcorner > static_cast<uint64_t>(o.nbcorner))
        return nullptr;
    return o.corner + f.firstcorner;
}

// The destination sphere centre is strictly within R of the light.
bool scn3d_light_reaches(const zu_tobj3d& o, float lx, float ly, float lz, float r)
{
    const float gx = o.sphdestposx + o.destposx, gy = o.sphdestposy + o.destposy, gz = o.sphdestposz + o.destposz;
    // R is the light's radius plus the object's: 10 and 5 reach any centre nearer than 15.
    // Comparing squares saves a square root per object.
    return scn3d_light_sq(gx - lx) + scn3d_light_sq(gy - ly) + scn3d_light_sq(gz - lz) <
           scn3d_light_sq(r + o.sphradius);
}

// The point light on one object's lit colours: the corner's point from
// points (with the offset added), its normal from the destination normals.
// The object's fields are read once: the colour bytes written may alias them.
// What the light adds depends on the point alone, so it is worked out once
// per point the corners name and kept for the corners that share it.
void omnicorners(zu_tobj3d& o, const int32_t k[3], float lx, float ly, float lz, float r, const float* points,
                 int32_t rows, float offx, float offy, float offz)
{
    // Per point: the frame it was worked out in, and what it adds (none:
    // the corners of the point are left alone).
    struct Added {
        // An entry is valid only when this equals the stamp of the current call, so raising the
        // counter discards the whole table without clearing it.
        uint32_t stamp;
        bool lit;
        int32_t red, green, blue;
    };
    static zu_hostvector<Added> s_added;  // kept between calls: outside the heaps
    static uint32_t s_stamp = 0;
    zu_tobj3dpointface* const corner = o.corner;
    const int32_t nbcorner = corner ? o.nbcorner : 0;
    const uint32_t nbpoint = points && rows > 0 ? static_cast<uint32_t>(rows) : 0u;
    const bool normals = (o.flag & ZU_OBJ3D_NORMALBITS) != 0;
    const float* const normal = o.destnormal;
    const int32_t normalrows = zu_obj3d_nbdestnormal(o);
    const uint32_t nbnormal = normal && normalrows > 0 ? static_cast<uint32_t>(normalrows) : 0u;
    // The inverse radius requires r above 0, which both callers check before they get here.
    const float r2 = r * r, inv = 1.0f / r;
    const float kr = static_cast<float>(k[0]), kg = static_cast<float>(k[1]), kb = static_cast<float>(k[2]);
    if (nbcorner <= 0 || nbpoint == 0) return;
    // The table grows to the largest object met and is never shrunk. New entries carry stamp 0,
    // which no call uses, so they read as not yet worked out.
    if (s_added.size() < nbpoint) s_added.resize(nbpoint, Added{0, false, 0, 0, 0});
    // When the counter wraps to 0, old stamps could match again, so all are cleared and counting
    // restarts at 1.
    if (++s_stamp == 0) {
        for (Added& a : s_added) a.stamp = 0;
        s_stamp = 1;
    }
    const uint32_t stamp = s_stamp;
    Added* const added = s_added.data();
    auto work = [&](uint32_t pi, Added& a) {
        // Stamped before the early returns below, so a point that receives nothing is also worked
        // out only once.
        a.stamp = stamp;
        a.lit = false;
        const float* p = points + 3 * static_cast<size_t>(pi);
        const float dx = lx - (p[0] + offx), dy = ly - (p[1] + offy), dz = lz - (p[2] + offz);
        const float d2 = dx * dx + dy * dy + dz * dz;
        // Written as a negated comparison so that a distance that is not a number is rejected as
        // well.
        if (!(d2 < r2)) return;
        const float d = zu_driver_sqrt(d2);
        // Falls in a straight line from 1 at the light to 0 at the radius. With radius 10,
        // distance 4 and red 200 the factor is 0.6 and about 120 is added; a normal with dot
        // product 0.5 halves that to about 60.
        float factor = 1.0f - inv * d;
        if (normals) {
            // On an object with normals, a point that has no normal row gets no light.
            if (pi >= nbnormal) return;
            const float* n = normal + 3 * static_cast<size_t>(pi);
            float ux = dx, uy = dy, uz = dz;
            // For a point exactly at the light the direction stays zero, so the dot product is 0
            // and the point stays unlit.
            if (d != 0.0f) ux /= d, uy /= d, uz /= d;
            const float dot = ux * n[0] + uy * n[1] + uz * n[2];
            if (!(dot > 0.0f)) return;
            factor = dot * factor;
        }
        if (!(factor > 0.0f)) return;
        a.lit = true;
        a.red = zu_ftoi(kr * factor);
        a.green = zu_ftoi(kg * factor);
        a.blue = zu_ftoi(kb * factor);
    };
    for (int32_t c = 0; c < nbcorner; ++c) {
        zu_tobj3dpointface& q = corner[c];
        const uint32_t pi = q.point;
        // A corner that names a point past the list is skipped; the table and the points are both
        // indexed by this number.
        if (pi >= nbpoint) continue;
        Added& a = added[pi];
        if (a.stamp != stamp) work(pi, a);
        if (!a.lit) continue;
        // Bytes 1 to 3 are red, green and blue; byte 0 is left as it is. Sums are clamped after
        // each light, so several lights saturate at 255 instead of wrapping.
        q.lit[1] = clampbyte(int64_t(q.lit[1]) + a.red);
        q.lit[2] = clampbyte(int64_t(q.lit[2]) + a.green);
        q.lit[3] = clampbyte(int64_t(q.lit[3]) + a.blue);
    }
}

// The face normal of the baking omni light: over the destination points of
// the face's first three corners, scaled to unit length unless 0.
void scn3d_light_facenormal(zu_tobj3d& o, const zu_tobj3dpointface* run, int32_t n, float* out)
{
    out[0] = out[1] = out[2] = 0.0f;
    // The normal stays zero here and when one of the three points is missing. Its dot product with
    // any direction is then 0, so zu_scn3d_bakeomni adds nothing to the face.
    if (n < 3) return;
    const float* q[3];
    for (int32_t i = 0; i < 3; ++i)
        if (!(q[i] = scn3d_light_row(o.destpoint, zu_obj3d_nbdestpoint(o), run[i].point))) return;
    zu_math_getcrossproduct(&out[0], &out[1], &out[2], q[0][0], q[0][1], q[0][2], q[1][0], q[1][1], q[1][2], q[2][0],
                            q[2][1], q[2][2]);
    const float len = zu_driver_sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
    if (len != 0.0f) out[0] /= len, out[1] /= len, out[2] /= len;
}

// ---- static passes ----

// The node classification shared by the two passes.
int32_t classifynode(const zu_tscn3daddomnicb& p, float x, float y, float z, float hx, float hy, float hz, float s)
{
    // A node must be visible both as a sphere and as a box before its distance to the light is
    // looked at; -1 reports a rejected node, 0 an accepted one.
    if (!(zu_eng3d_checkspherevisibility(p.cameramatrix, p.camx, p.camy, p.camz, x, y, z, s) & ZU_ENG3D_VISIBLE))
        return -1;
    if (!(zu_eng3d_checkboxvisibility(p.cameramatrix, p.camx, p.camy, p.camz, x, y, z, hx, hy, hz) &
          ZU_ENG3D_VISIBLE))
        return -1;
    const float dx = zu_math_fabsolute(p.x - x), dy = zu_math_fabsolute(p.y - y), dz = zu_math_fabsolute(p.z - z);
    const float r = p.radius;
    // The sphere test is followed by one test per axis against the box's extent. With radius 10
    // and extent 4, a centre 13 away on an axis passes (13 - 10 is below 4), while one 15 away
    // fails.
    if (!(dx * dx + dy * dy + dz * dz < scn3d_light_sq(r + s)) || !(dx - r < hx) || !(dy - r < hy) || !(dz - r < hz))
        return -1;
    return 0;
}

// The object steps shared by the two passes: the object to light, or null.
zu_tobj3d* litobject(zu_tscn3daddomnicb& p, void* item)
{
    zu_tobj3d* o = static_cast<zu_tobj3d*>(item);
    if (o->flag & ZU_OBJ3D_HIDDEN) return nullptr;
    // The sphere is placed from the object's own position, not from the destination values that
    // scn3d_light_reaches uses.
    const float cx = o->posx + o->sphposx, cy = o->posy + o->sphposy, cz = o->posz + o->sphposz;
    if (!(zu_eng3d_checkspherevisibility(p.cameramatrix, p.camx, p.camy, p.camz, cx, cy, cz, o->sphradius) &
          ZU_ENG3D_VISIBLE))
        return nullptr;
    if (!(scn3d_light_sq(cx - p.x) + scn3d_light_sq(cy - p.y) + scn3d_light_sq(cz - p.z) <
          scn3d_light_sq(p.radius + o->sphradius)))
        return nullptr;
    // Recorded before any corner is touched, so an object within reach counts as hit even if none
    // of its corners gets brighter. The flag makes the next zu_scn3d_resetlightuv restore its
    // colours.
    p.hit = 1;
    o->flag |= ZU_OBJ3D_DYNLIGHTSET;
    return o;
}

using passcallback = int32_t (*)(void*, void*, float, float, float, float, float, float, float);

int32_t staticpass(passcallback cb, zu_tscn3d* s, zu_toctree* octree, const zu_tmatrix* cam, int32_t r, int32_t g,
                   int32_t b, float camx, float camy, float camz, float x, float y, float z, float radius)
{
    // Leaves before the profile section opens, so that its begin and end stay paired. The negated
    // comparison also turns away a radius that is not a number.
    if (!s || !(radius > 0.0f)) return 0;
    zu_profile_beginelementtime(ZU_PROFILE_LIGHT);
    // Filled before the first callback runs; the final 0 clears the hit mark of the new pass.
    ptr_tscn3daddomnicb = {s, camx, camy, camz, cam, r, g, b, x, y, z, radius, 0};
    if (octree && octree->nbnode > 0 && octree->node) {
        zu_octree_test(octree, cb, nullptr);
    } else {
        // Without a usable octree every object goes straight to the same callback. The zeros are
        // harmless, because the box arguments are read only when the item is null.
        for (int32_t i = 0; i < s->nbobj3d; ++i) cb(&s->obj3d[i], nullptr, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    }
    // Copied out first, because the next line wipes the state and with it the scene pointer that
    // lets the callbacks work.
    const int32_t hit = ptr_tscn3daddomnicb.hit;
    ptr_tscn3daddomnicb = {};
    zu_profile_endelementtime(ZU_PROFILE_LIGHT);
    return hit;
}

}  // namespace

void zu_scn3d_setenvlightcolor(zu_tscn3d* s, float red, float green, float blue)
{
    if (!s) return;
    auto clamp = [](float v) { return v < 0.0f ? 0.0f : (v > 255.0f ? 255.0f : v); };
    s->envred = clamp(red), s->envgreen = clamp(green), s->envblue = clamp(blue);
}

// ---------------------------------------------------------------- baking tools

void zu_scn3d_clearlight(zu_tscn3d* s)
{
    if (!s) return;
    scn3d_light_eachcorner(s, [](zu_tobj3dpointface& c) {
        // The one place here that also zeroes byte 0; the other lighting functions change bytes 1
        // to 3 only.
        for (int32_t b = 0; b < 4; ++b) c.baked[b] = 0, c.lit[b] = 0;
    });
}

void zu_scn3d_addambient(zu_tscn3d* s, int32_t red, int32_t green, int32_t blue)
{
    if (!s) return;
    const int32_t k[3] = {red, green, blue};
    scn3d_light_eachcorner(s, [&](zu_tobj3dpointface& c) {
        // Negative amounts darken, down to 0. Only the baked colours change, so the lit ones
        // follow at the next reset of an object marked as dynamically lit.
        for (int32_t b = 0; b < 3; ++b) c.baked[1 + b] = clampbyte(int64_t(c.baked[1 + b]) + k[b]);
    });
}

void zu_scn3d_mulambient(zu_tscn3d* s, float red, float green, float blue)
{
    if (!s) return;
    const float k[3] = {red, green, blue};
    scn3d_light_eachcorner(s, [&](zu_tobj3dpointface& c) {
        // The product is clamped too: 100 times 1.5 gives 150, while 200 times 2 stops at 255.
        for (int32_t b = 0; b < 3; ++b) c.baked[1 + b] = clampbyte(zu_ftoi(static_cast<float>(c.baked[1 + b]) * k[b]));
    });
}

int32_t zu_scn3d_addomni(zu_tscn3d* s, int32_t red, int32_t green, int32_t blue, float lx, float ly, float lz,
                         float radius)
{
    return zu_scn3d_bakeomni(s, "Adding omni...", red, green, blue, lx, ly, lz, radius, nullptr, nullptr);
}

int32_t zu_scn3d_bakeomni(zu_tscn3d* s, const char* text, int32_t red, int32_t green, int32_t blue, float lx,
                          float ly, float lz, float radius, zu_tscn3dcornerreach reaches, void* user)
{
    if (!s) return 0;
    // Clamping to 0 to 255 means that baking can only brighten; the per-frame lights take their
    // amounts unclamped, so negative ones darken.
    const int32_t k[3] = {clampbyte(red), clampbyte(green), clampbyte(blue)};
    // Also keeps tiny and zero radii away from the division by the radius further down.
    if (radius < 0.1f) return 0;
    zu_report_print(text);
    zu_twbwindow* w = zu_winbox_installprogress(-1, -1);
    zu_winbox_progress(w, text, 0, 0);
    int32_t result = 0;
    const int32_t n = s->nbobj3d;
    for (int32_t i = 1; i <= n; ++i) {
        // The bar is redrawn only when its step out of 256 changes. With 1000 objects the first
        // redraw comes at object 4, where 4 * 256 / 1000 becomes 1.
        if ((i - 1) * 256 / n != i * 256 / n) zu_winbox_progress(w, text, 0, i * 256 / n);
        zu_tobj3d& o = s->obj3d[i - 1];
        const float gx = o.sphdestposx + o.destposx, gy = o.sphdestposy + o.destposy, gz = o.sphdestposz + o.destposz;
        if (!(zu_driver_sqrt(scn3d_light_sq(gx - lx) + scn3d_light_sq(gy - ly) + scn3d_light_sq(gz - lz)) <=
              o.sphradius + radius))
            continue;
        // Reports that the light's sphere met the object's, whether or not a corner gains colour.
        result = 1;
        // Such objects ignore the facing of their faces: every corner in range gets the fixed
        // weight 0.5 in place of the dot product.
        const bool simple = (o.flag & ZU_OBJ3D_SIMPLELIGHT) != 0;
        for (int32_t fi = 0; fi < o.nbface; ++fi) {
            const zu_tobj3dface& f = o.face[fi];
            zu_tobj3dpointface* run = scn3d_light_corners(o, f);
            // A face whose corner run leaves the object's list is skipped whole.
            if (!run) continue;
            float nrm[3] = {0.0f, 0.0f, 0.0f};
            if (!simple) scn3d_light_facenormal(o, run, f.nbcorner, nrm);
            for (int32_t ci = 0; ci < f.nbcorner; ++ci) {
                zu_tobj3dpointface& q = run[ci];
                const float* p = scn3d_light_row(o.destpoint, zu_obj3d_nbdestpoint(o), q.point);
                if (!p) continue;
                // Destination points are used as they stand, with no object position added.
                float ux = lx - p[0], uy = ly - p[1], uz = lz - p[2];
                const float d = zu_driver_sqrt(ux * ux + uy * uy + uz * uz);
                if (!(d < radius)) continue;
                float weight = 0.5f;
                if (!simple) {
                    if (d != 0.0f) ux /= d, uy /= d, uz /= d;
                    const float dot = nrm[0] * ux + nrm[1] * uy + nrm[2] * uz;
                    if (!(dot > 0.0f)) continue;
                    weight = dot;
                }
                // Asked last: a corner facing away gets nothing anyway.
                if (reaches && !reaches(user, p)) continue;
                for (int32_t b = 0; b < 3; ++b) {
                    const float kb = static_cast<float>(k[b]);
                    // Linear falloff times the weight: colour 200 at distance 5 of radius 10
                    // leaves 100, and a weight of 0.5 brings it to 50.
                    const float contribution = (kb - kb * d / radius) * weight;
                    q.baked[1 + b] = clampbyte(int64_t(q.baked[1 + b]) + zu_ftoi(contribution));
                }
            }
        }
    }
    zu_winbox_progress(w, text, 0, 256);
    zu_winbox_uninstallprogress(w);
    return result;
}

// ---------------------------------------------------------------- per-frame lights

void zu_scn3d_resetlightuv(zu_tscn3d* s)
{
    if (!s) return;
    zu_profile_beginelementtime(ZU_PROFILE_LIGHT);
    for (int32_t i = 0; i < s->nbobj3d; ++i) {
        zu_tobj3d& o = s->obj3d[i];
        // Both bits are cleared on every object, so after the call the reset bit marks just those
        // whose colours were restored this time.
        o.flag &= ~(ZU_OBJ3D_DYNLIGHTRESET | ZU_OBJ3D_DYNTEXCOORD);
        if (!(o.flag & ZU_OBJ3D_DYNLIGHTSET)) continue;
        // The set bit is traded for the reset bit, so an object is restored once and then skipped
        // until another light marks it.
        o.flag = (o.flag & ~ZU_OBJ3D_DYNLIGHTSET) | ZU_OBJ3D_DYNLIGHTRESET;
        for (int32_t c = 0; c < o.nbcorner && o.corner; ++c)
            for (int32_t b = 1; b < 4; ++b) o.corner[c].lit[b] = o.corner[c].baked[b];
    }
    zu_profile_endelementtime(ZU_PROFILE_LIGHT);
}

void zu_scn3d_addambientdst(zu_tscn3d* s, int32_t red, int32_t green, int32_t blue)
{
    if (!s) return;
    zu_profile_beginelementtime(ZU_PROFILE_LIGHT);
    const int32_t k[3] = {red, green, blue};
    // Hidden objects are marked too, because the loop below changes the corners of every object
    // and the next reset has to undo that.
    for (int32_t i = 0; i < s->nbobj3d; ++i) s->obj3d[i].flag |= ZU_OBJ3D_DYNLIGHTSET;
    scn3d_light_eachcorner(s, [&](zu_tobj3dpointface& c) {
        for (int32_t b = 0; b < 3; ++b) c.lit[1 + b] = clampbyte(int64_t(c.lit[1 + b]) + k[b]);
    });
    zu_profile_endelementtime(ZU_PROFILE_LIGHT);
}

void zu_scn3d_mulambientdst(zu_tscn3d* s, int32_t red, int32_t green, int32_t blue)
{
    if (!s) return;
    zu_profile_beginelementtime(ZU_PROFILE_LIGHT);
    const int64_t k[3] = {red, green, blue};
    for (int32_t i = 0; i < s->nbobj3d; ++i) {
        zu_tobj3d& o = s->obj3d[i];
        if (o.flag & ZU_OBJ3D_HIDDEN) continue;
        o.flag |= ZU_OBJ3D_DYNLIGHTSET;
        for (int32_t c = 0; c < o.nbcorner && o.corner; ++c) {
            zu_tobj3dpointface& q = o.corner[c];
            // Starts from the baked colour and overwrites the lit one, so it must run before the
            // lights that add to it or their share is lost. The factor is in 256ths: 256 keeps a
            // baked 100, 128 gives 50.
            for (int32_t b = 0; b < 3; ++b) q.lit[1 + b] = clampbyte((int64_t(q.baked[1 + b]) * k[b]) >> 8);
        }
    }
    zu_profile_endelementtime(ZU_PROFILE_LIGHT);
}

int32_t zu_scn3d_addomnidst(zu_tscn3d* s, int32_t red, int32_t green, int32_t blue, float x, float y, float z,
                            float radius)
{
    if (!s || !(radius > 0.0f)) return 0;
    zu_profile_beginelementtime(ZU_PROFILE_LIGHT);
    const int32_t k[3] = {red, green, blue};
    int32_t result = 0;
    for (int32_t i = 0; i < s->nbobj3d; ++i) {
        zu_tobj3d& o = s->obj3d[i];
        // Neither hidden nor distant objects are marked, so they cost nothing at the next reset
        // either.
        if ((o.flag & ZU_OBJ3D_HIDDEN) || !scn3d_light_reaches(o, x, y, z, radius)) continue;
        o.flag |= ZU_OBJ3D_DYNLIGHTSET;
        result = 1;
        // The offset is zero because destination points are compared with the light directly; the
        // static pass has to add the object's position.
        omnicorners(o, k, x, y, z, radius, o.destpoint, zu_obj3d_nbdestpoint(o), 0.0f, 0.0f, 0.0f);
    }
    zu_profile_endelementtime(ZU_PROFILE_LIGHT);
    return result;
}

int32_t zu_scn3d_addparallelomnidst(zu_tscn3d* s, int32_t red, int32_t green, int32_t blue, float px, float py,
                                    float pz, float x, float y, float z, float radius)
{
    if (!s) return 0;
    // One direction, from the given point to the light's centre, serves all corners of all
    // objects.
    float lx = x - px, ly = y - py, lz = z - pz;
    const float d2 = lx * lx + ly * ly + lz * lz;
    // The given point must lie inside the light's radius, otherwise no object is lit, however near
    // the light it is.
    if (!(radius > 0.0f) || !(d2 < radius * radius)) return 0;
    zu_profile_beginelementtime(ZU_PROFILE_LIGHT);
    const float d = zu_driver_sqrt(d2);
    // When the point coincides with the centre the direction stays zero: objects with normals then
    // gain nothing, while the others get the full amount.
    if (d != 0.0f) lx /= d, ly /= d, lz /= d;
    // Strength is set once by the distance of the given point: 5 of radius 20 gives 0.75, so red
    // 200 becomes about 150 for every object reached.
    const float a = 1.0f - d / radius;
    int32_t result = 0;
    if (a > 0.0f) {
        const int32_t k[3] = {zu_ftoi(static_cast<float>(red) * a), zu_ftoi(static_cast<float>(green) * a),
                              zu_ftoi(static_cast<float>(blue) * a)};
        for (int32_t i = 0; i < s->nbobj3d; ++i) {
            zu_tobj3d& o = s->obj3d[i];
            // Reach is measured from the light's centre, not from the given point.
            if ((o.flag & ZU_OBJ3D_HIDDEN) || !scn3d_light_reaches(o, x, y, z, radius)) continue;
            o.flag |= ZU_OBJ3D_DYNLIGHTSET;
            result = 1;
            const bool normals = (o.flag & ZU_OBJ3D_NORMALBITS) != 0;
            for (int32_t c = 0; c < o.nbcorner && o.corner; ++c) {
                zu_tobj3dpointface& q = o.corner[c];
                // Begins again from the full amount for each corner. Without normals it is added
                // unchanged, whatever the corner's own distance from the light.
                int32_t add[3] = {k[0], k[1], k[2]};
                if (normals) {
                    const float* n = scn3d_light_row(o.destnormal, zu_obj3d_nbdestnormal(o), q.point);
                    if (!n) continue;
                    const float dot = lx * n[0] + ly * n[1] + lz * n[2];
                    // Corners facing away from the shared direction, or edge-on to it, are left
                    // alone.
                    if (!(dot > 0.0f)) continue;
                    for (int32_t b = 0; b < 3; ++b) add[b] = zu_ftoi(static_cast<float>(k[b]) * dot);
                }
                for (int32_t b = 0; b < 3; ++b) q.lit[1 + b] = clampbyte(int64_t(q.lit[1 + b]) + add[b]);
            }
        }
    }
    zu_profile_endelementtime(ZU_PROFILE_LIGHT);
    return result;
}

// ---------------------------------------------------------------- static passes

int32_t zu_scn3d_addambientstaticcbk(void* item, void*, float x, float y, float z, float hx, float hy, float hz,
                                     float sphere)
{
    zu_tscn3daddomnicb& p = ptr_tscn3daddomnicb;
    // Outside a pass there is no light to apply: a node is refused with -1 and an object is left
    // as it is.
    if (!p.scene) return item ? 0 : -1;
    // A null item means that a node is being classified, and only then do the position and box
    // arguments matter.
    if (!item) return classifynode(p, x, y, z, hx, hy, hz, sphere);
    zu_tobj3d* o = litobject(p, item);
    if (!o) return 0;
    const int32_t k[3] = {p.red, p.green, p.blue};
    // Every corner of a reached object gets the same amount; the radius decides which objects are
    // lit but does not weaken the light.
    for (int32_t c = 0; c < o->nbcorner && o->corner; ++c)
        for (int32_t b = 0; b < 3; ++b) o->corner[c].lit[1 + b] = clampbyte(int64_t(o->corner[c].lit[1 + b]) + k[b]);
    return 0;
}

int32_t zu_scn3d_addomnistaticcbk(void* item, void*, float x, float y, float z, float hx, float hy, float hz,
                                  float sphere)
{
    zu_tscn3daddomnicb& p = ptr_tscn3daddomnicb;
    if (!p.scene) return item ? 0 : -1;
    if (!item) return classifynode(p, x, y, z, hx, hy, hz, sphere);
    zu_tobj3d* o = litobject(p, item);
    if (!o) return 0;
    const int32_t k[3] = {p.red, p.green, p.blue};
    // Uses the object's untransformed points and adds its position to each, in keeping with the
    // sphere test in litobject.
    omnicorners(*o, k, p.x, p.y, p.z, p.radius, o->point, o->nbpoint, o->posx, o->posy, o->posz);
    return 0;
}

int32_t zu_scn3d_addambientstatic(zu_tscn3d* s, zu_toctree* octree, const zu_tmatrix* cam, int32_t red, int32_t green,
                                  int32_t blue, float camx, float camy, float camz, float x, float y, float z,
                                  float radius)
{
    // The ambient and omni passes differ only in the callback, so a change to the traversal in
    // staticpass affects both.
    return staticpass(zu_scn3d_addambientstaticcbk, s, octree, cam, red, green, blue, camx, camy, camz, x, y, z,
                      radius);
}

int32_t zu_scn3d_addomnistatic(zu_tscn3d* s, zu_toctree* octree, const zu_tmatrix* cam, int32_t red, int32_t green,
                               int32_t blue, float camx, float camy, float camz, float x, float y, float z,
                               float radius)
{
    return staticpass(zu_scn3d_addomnistaticcbk, s, octree, cam, red, green, blue, camx, camy, camz, x, y, z, radius);
}
