// Per-frame effects and colour smoothing of a mesh object (see zu_obj3d_effect.h).
#include "zu_obj3d_effect.h"

#include "zu_driver.h"
#include "zu_eng3d.h"
#include "zu_material3d.h"
#include "zu_math.h"
#include "zu_numeric.h"
#include "zu_scn3d_forest.h"

namespace {

// The face's corner run when it lies within the corner list, else null.
zu_tobj3dpointface* obj3d_effect_corners(zu_tobj3d* o, const zu_tobj3dface& f)
{
    // The addition runs in 64 bits, so a very large firstcorner cannot wrap round and pass as a
    // valid run. A run that ends exactly at nbcorner is accepted.
    if (!o->corner || static_cast<uint64_t>(f.firstcorner) + f.nbcorner > static_cast<uint64_t>(o->nbcorner))
        return nullptr;
    return o->corner + f.firstcorner;
}

// The channel the effects write: the effect channel within the face's channels.
int32_t effectchannel(const zu_tobj3dface& f)
{
    // A face holds at most four channels here, so a count of 6 gives last = 3. A count of 0 gives
    // -1, raised to 0, so even a face without channels gets its coordinates written to slot 0.
    // With two channels, an effect channel of 5 becomes 1.
    int32_t last = f.nbchannel > 4 ? 3 : f.nbchannel - 1;
    if (last < 0) last = 0;
    return f.effectchannel > last ? last : f.effectchannel;
}

// Row p of a buffer of n rows of three floats, null past it.
const float* obj3d_effect_row(const float* buffer, int32_t n, uint32_t p)
{
    // A negative row count is treated as 0, because the cast to unsigned would otherwise turn it
    // into a huge limit and let every index through.
    return buffer && p < static_cast<uint32_t>(n > 0 ? n : 0) ? buffer + 3 * static_cast<size_t>(p) : nullptr;
}

// Calls fn (corner, channel) for every corner of every face within the lists.
template <typename Fn>
void obj3d_effect_eachcorner(zu_tobj3d* o, Fn fn)
{
    for (int32_t i = 0; i < o->nbface; ++i) {
        const zu_tobj3dface& f = o->face[i];
        zu_tobj3dpointface* c = obj3d_effect_corners(o, f);
        if (!c) continue;
        const int32_t ch = effectchannel(f);
        // The corner is passed by reference and fn writes into it. Corners belong to one face's
        // run while points may be shared, so the same point can carry different coordinates on
        // different faces.
        for (int32_t k = 0; k < f.nbcorner; ++k) fn(c[k], ch);
    }
}

// Only the upper end is limited: 300 becomes 255, but a negative value would wrap in the cast.
// Callers must pass values of 0 or more, which is why the environment light takes the magnitude
// first.
uint8_t tobyte(float v)
{
    const int32_t i = zu_ftoi(v);
    return static_cast<uint8_t>(i > 255 ? 255 : i);
}

// Gives the number of the animation step a counter value falls in; the step advances each time the
// product passes a multiple of 65536. With speed 1000, counter 65 gives 65000 >> 16 = 0 and
// counter 66 gives 66000 >> 16 = 1.
uint32_t obj3d_effect_keyof(uint32_t counter, int32_t speed) { return (counter * static_cast<uint32_t>(speed)) >> 16; }

float obj3d_effect_sq(float x) { return x * x; }

}  // namespace

void zu_obj3d_envlight(zu_tscn3d* s, zu_tobj3d* o)
{
    o->flag |= ZU_OBJ3D_DYNLIGHTSET;
    const float env[3] = {s->envred, s->envgreen, s->envblue};
    obj3d_effect_eachcorner(o, [&](zu_tobj3dpointface& c, int32_t) {
        const float* n = obj3d_effect_row(o->destnormal, o->nbnormal, c.point);
        if (!n) return;
        // The three colour parts go to bytes 1 to 3 and byte 0 is left alone. The magnitude lights
        // normals pointing towards and away from the viewer alike: n.z = -0.5 with a red of 200
        // gives 100.
        for (int32_t i = 0; i < 3; ++i) c.lit[1 + i] = tobyte(zu_math_fabsolute(n[2] * env[i]));
    });
}

void zu_obj3d_envmap(zu_tscn3d*, zu_tobj3d* o)
{
    o->flag |= ZU_OBJ3D_DYNTEXCOORD;
    obj3d_effect_eachcorner(o, [&](zu_tobj3dpointface& c, int32_t ch) {
        const float* n = obj3d_effect_row(o->destnormal, o->nbnormal, c.point);
        if (!n) return;
        // A unit normal has parts from -1 to 1, which spreads u and v over 0 to 254, with 127 for
        // a normal along the view axis.
        c.u[ch] = 127.0f + 127.0f * n[0];
        c.v[ch] = 127.0f + 127.0f * n[1];
    });
}

void zu_obj3d_refmap(zu_tscn3d* s, zu_tobj3d* o)
{
    o->flag |= ZU_OBJ3D_DYNTEXCOORD;
    const zu_tmatrix& a = o->absmatrix;
    obj3d_effect_eachcorner(o, [&](zu_tobj3dpointface& c, int32_t ch) {
        const float* p = obj3d_effect_row(o->point, o->nbpoint, c.point);
        const float* sn = obj3d_effect_row(o->normal, o->nbnormal, c.point);
        if (!p || !sn) return;
        float dx, dy, dz;
        // The point goes through the matrix first; the object's position is added and the camera's
        // subtracted afterwards, which leaves the vector from the camera to the point.
        zu_math_matrixtransform3d(&a, p[0], p[1], p[2], &dx, &dy, &dz);
        dx = dx + o->absposx - s->camposx;
        dy = dy + o->absposy - s->camposy;
        dz = dz + o->absposz - s->camposz;
        const float len = zu_driver_sqrt(dx * dx + dy * dy + dz * dz);
        // A point exactly at the camera keeps a zero vector. Its reflection is then zero too, and
        // both coordinates end at 127.5, the middle of the map, instead of the result of a
        // division by zero.
        if (len != 0.0f) dx /= len, dy /= len, dz /= len;
        float nx, ny, nz;
        zu_math_matrixtransform3d(&a, sn[0], sn[1], sn[2], &nx, &ny, &nz);
        // Mirror formula r = d - 2(d.n)n. With d = (0, 0, 1) and n = (0, 0, -1) the dot product is
        // -1, k is -2 and r is (0, 0, -1), straight back at the camera.
        const float k = 2.0f * (dx * nx + dy * ny + dz * nz);
        const float rx = dx - k * nx, ry = dy - k * ny, rz = dz - k * nz;
        auto f = [](float x) { return 127.5f + 127.5f * x; };
        const float ax = zu_math_fabsolute(nx), ay = zu_math_fabsolute(ny), az = zu_math_fabsolute(nz);
        // The axis the normal leans on most is dropped and the other two reflection parts become u
        // and v. The tests are strict, so a tie for largest between x and y is settled as x, and a
        // tie with z as z.
        if (ay > ax) {
            if (ay > az)
                c.u[ch] = f(rx), c.v[ch] = f(rz);
            else
                c.u[ch] = f(rx), c.v[ch] = f(ry);
        } else {
            if (ax > az)
                c.u[ch] = f(rz), c.v[ch] = f(ry);
            else
                c.u[ch] = f(rx), c.v[ch] = f(ry);
        }
    });
}

void zu_obj3d_absmap(zu_tscn3d*, zu_tobj3d* o)
{
    o->flag |= ZU_OBJ3D_DYNTEXCOORD;
    obj3d_effect_eachcorner(o, [&](zu_tobj3dpointface& c, int32_t ch) {
        const float* sn = obj3d_effect_row(o->normal, o->nbnormal, c.point);
        if (!sn) return;
        float nx, ny, nz;
        zu_math_matrixtransform3d(&o->absmatrix, sn[0], sn[1], sn[2], &nx, &ny, &nz);
        c.u[ch] = 127.0f + 127.0f * nx;
        // The sign of v is opposite to that of the environment map: a normal with y = 1 gives v =
        // 0 and y = -1 gives 254. The camera plays no part, so moving it does not shift the
        // texture.
        c.v[ch] = 127.0f - 127.0f * ny;
    });
}

void zu_obj3d_animtexture(zu_tscn3d* s, zu_tobj3d* o)
{
    const int32_t nm = s->nbmaterial;
    if (!s->material || nm <= 0) return;
    for (int32_t i = 0; i < o->nbface; ++i) {
        zu_tobj3dface& f = o->face[i];
        const int32_t last = f.nbchannel > 4 ? 3 : f.nbchannel - 1;
        for (int32_t ch = last; ch >= 0; --ch) {
            const int32_t index = f.material[ch];
            if (index < 0 || index >= nm) continue;
            const zu_tmaterial3d& m = s->material[index];
            if (m.animtype != ZU_MATERIAL3D_ANIMTEXTURE || m.nextframe < 0 || m.nextframe >= nm) continue;
            // At most one frame is advanced per call, even if the counter passed several steps.
            // The face itself is pointed at the new material, so the next call uses that
            // material's own speed and next frame, and an animation repeats only if its frames
            // link back in a ring.
            if (obj3d_effect_keyof(s->previouscounter, m.animspeed) != obj3d_effect_keyof(s->counter, m.animspeed))
                f.material[ch] = m.nextframe;
        }
    }
}

// Works in place on the baked bytes and compares each corner with the corners of all nearby
// objects. A corner copied from an earlier object holds the group's average only if that object
// has already been through this function, so the objects of a scene must be processed in list
// order.
void zu_obj3d_smoothlight(zu_tscn3d* s, zu_tobj3d* o)
{
    if (!s || !o || s->nbobj3d <= 0 || !s->obj3d || !(o->flag & ZU_OBJ3D_SMOOTHBITS)) return;
    const int32_t self = zu_scn3d_getobj3dindex(s, o);
    const float weld = zu_eng3d_getweldingsize();
    const float weld2 = weld * weld;
    const float ox = o->posx + o->sphposx, oy = o->posy + o->sphposy, oz = o->posz + o->sphposz;
    for (int32_t fi = 0; fi < o->nbface; ++fi) {
        const zu_tobj3dface& f = o->face[fi];
        zu_tobj3dpointface* run = obj3d_effect_corners(o, f);
        if (!run) continue;
        for (int32_t qi = 0; qi < f.nbcorner; ++qi) {
            zu_tobj3dpointface& q = run[qi];
            const float* qp = obj3d_effect_row(o->point, o->nbpoint, q.point);
            if (!qp) continue;
            const float px = qp[0] + o->posx, py = qp[1] + o->posy, pz = qp[2] + o->posz;
            // The corner counts itself first, so count is never 0 and a corner without partners
            // keeps its colour.
            int32_t sum[3] = {q.baked[1], q.baked[2], q.baked[3]};
            int32_t count = 1;
            bool copied = false;
            for (int32_t oi = 0; oi < s->nbobj3d && !copied; ++oi) {
                zu_tobj3d* other = &s->obj3d[oi];
                // Spheres that only touch are passed over. The object meets itself in this loop at
                // distance 0, which lets its own faces smooth together as long as its radius is
                // not 0.
                const float reach = other->sphradius + o->sphradius;
                if (obj3d_effect_sq(other->posx + other->sphposx - ox) +
                        obj3d_effect_sq(other->posy + other->sphposy - oy) +
                        obj3d_effect_sq(other->posz + other->sphposz - oz) >=
                    reach * reach)
                    continue;
                for (int32_t gi = 0; gi < other->nbface && !copied; ++gi) {
                    const zu_tobj3dface& g = other->face[gi];
                    zu_tobj3dpointface* drun = obj3d_effect_corners(other, g);
                    // One common bit is enough: groups 3 and 2 share bit 2 and blend, while groups
                    // 1 and 2 keep a hard edge.
                    if (!drun || !(f.smoothing & g.smoothing)) continue;
                    for (int32_t di = 0; di < g.nbcorner; ++di) {
                        zu_tobj3dpointface& d = drun[di];
                        if (&d == &q) continue;
                        const float* dp = obj3d_effect_row(other->point, other->nbpoint, d.point);
                        if (!dp || obj3d_effect_sq(px - (dp[0] + other->posx)) +
                                           obj3d_effect_sq(py - (dp[1] + other->posy)) +
                                           obj3d_effect_sq(pz - (dp[2] + other->posz)) >=
                                       weld2)
                            continue;
                        // Objects, faces and corners are scanned in the same order that defines
                        // "earlier", so an earlier partner is met before any later one. For face
                        // 4, corner 1, a match on face 2 of the same object is earlier, while one
                        // on face 4, corner 3 is not.
                        const bool earlier =
                            oi != self ? oi < self : (gi != fi ? gi < fi : di < qi);
                        if (earlier) {
                            // All four bytes are copied, including byte 0, which the averaging
                            // below leaves unchanged.
                            for (int32_t b = 0; b < 4; ++b) q.baked[b] = d.baked[b];
                            copied = true;
                            break;
                        }
                        for (int32_t b = 0; b < 3; ++b) sum[b] += d.baked[1 + b];
                        ++count;
                    }
                }
            }
            // The integer division rounds down: 10 and 11 average to 10.
            if (!copied)
                for (int32_t b = 0; b < 3; ++b) q.baked[1 + b] = static_cast<uint8_t>(sum[b] / count);
        }
    }
}
