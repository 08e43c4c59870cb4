// Scene playback (see zu_scn3d_play.h).
#include "zu_scn3d_play.h"

#include "zu_driver.h"
#include "zu_eng3d.h"
#include "zu_math.h"
#include "zu_numeric.h"
#include "zu_profile.h"
#include "zu_str.h"

namespace {

// a x b (b applied first).
zu_tmatrix mul(const zu_tmatrix& a, const zu_tmatrix& b)
{
    zu_tmatrix out{};
    // The product function takes the matrix applied first as its first argument, hence the swapped
    // order.
    zu_math_matrixmul(&b, &a, &out);
    return out;
}

// m x v.
void apply(const zu_tmatrix& m, float x, float y, float z, float* ox, float* oy, float* oz)
{
    zu_math_matrixtransform3d(&m, x, y, z, ox, oy, oz);
}

zu_tmatrix identity()
{
    zu_tmatrix m{};
    zu_math_matrixsetidentity(&m);
    return m;
}

// Key k, next key k2 and weight f of a track of n keys (n > 0) at counter u.
struct Sample {
    uint32_t k, k2;
    float f;
};

// Example: u = 0x18000, speed 1 and n = 2 give p >> 16 = 1, so k = 1, k2 wraps to 0 and f = 128 /
// 256 = 0.5.
Sample at(uint32_t u, int32_t speed, int32_t n)
{
    // Unsigned on purpose: a large counter or a negative speed wraps modulo 2^32, where a signed
    // product could overflow with undefined behaviour.
    const uint32_t p = u * static_cast<uint32_t>(speed);
    const uint32_t count = static_cast<uint32_t>(n);
    Sample s{};
    s.k = (p >> 16) % count;
    s.k2 = s.k + 1 >= count ? 0 : s.k + 1;
    s.f = static_cast<float>((p >> 8) & 255u) / 256.0f;
    return s;
}

zu_tquatern quatern(const zu_tquaternkey& k) { return {k.posx, k.posy, k.posz, k.angx, k.angy, k.angz, k.angw}; }

// A camera key's three angles travel in the quaternion's x, y and z slots. They are angles, not a
// rotation quaternion, so only the position-and-angle interpolation may be used on the result.
zu_tquatern camera(const zu_tcamerakey& k) { return {k.posx, k.posy, k.posz, k.angx, k.angy, k.angz, k.unused}; }

zu_tquatern objectpose(const zu_tobj3d& o, uint32_t u, int32_t speed)
{
    // The key count is a divisor in the sampling, so callers check that the object has keys before
    // asking for a pose.
    const Sample s = at(u, speed, o.nbquaternkey);
    const zu_tquatern a = quatern(o.quaternkey[s.k]), b = quatern(o.quaternkey[s.k2]);
    zu_tquatern out{};
    zu_math_quaterninterpol(&a, &b, &out, s.f);
    return out;
}

zu_tquatern camerapose(const zu_tscn3d& sc, uint32_t u)
{
    const Sample s = at(u, sc.cameraspeed, sc.nbcamerakey);
    zu_tquatern a = camera(sc.camerakey[s.k]), b = camera(sc.camerakey[s.k2]);
    zu_tquatern out{};
    zu_math_quaterninterpolposang(&a, &b, &out, s.f);
    return out;
}


void updatecamera(zu_tscn3d* sc, uint32_t u2, int32_t type, float w)
{
    if (sc->nbcamerakey <= 0 || !sc->camerakey) return;
    zu_tquatern pose{};
    if (type == ZU_SCN3D_UPDATECAMERA) {
        pose = camerapose(*sc, sc->counter);
    } else {
        // The pose at u2 is the start and the pose at the scene counter the end: w = 0 gives u2, w
        // = 1 the counter.
        zu_tquatern a = camerapose(*sc, u2), b = camerapose(*sc, sc->counter);
        zu_math_quaterninterpolposang(&a, &b, &pose, w);
    }
    sc->camposx = pose.posx, sc->camposy = pose.posy, sc->camposz = pose.posz;
    // The interpolated angles are cut to whole table steps here; the matrix function masks them,
    // so values beyond one turn are fine.
    zu_scn3d_cameramatrix(&sc->cameramatrix, zu_ftoi(pose.angx), zu_ftoi(pose.angy), zu_ftoi(pose.angz));
}

// The object's pose for the update type.
zu_tquatern scn3d_play_pose(const zu_tscn3d& sc, const zu_tobj3d& o, uint32_t u2, int32_t type, float w)
{
    const int32_t speed = sc.quaternspeed;
    if (type != ZU_SCN3D_UPDATEOBJ3DBLEND) return objectpose(o, sc.counter, speed);
    // Weights at or beyond either end need one sample only, and the blend below then sees weights
    // strictly between 0 and 1.
    if (w <= 0.0f) return objectpose(o, u2, speed);
    if (w >= 1.0f) return objectpose(o, sc.counter, speed);
    const zu_tquatern a = objectpose(o, u2, speed), b = objectpose(o, sc.counter, speed);
    zu_tquatern out{};
    zu_math_quaterninterpol(&a, &b, &out, w);
    // The blend of two already interpolated poses is brought back to unit length before it is
    // turned into a rotation matrix.
    zu_math_quaternnormalize(&out);
    return out;
}

// The pivot in camera space and the object-to-camera matrix from the
// absolute position and matrix.
void tocamera(const zu_tscn3d& sc, zu_tobj3d& o)
{
    // The camera position is subtracted before rotating, since the camera matrix holds no
    // translation. Absolute position and matrix must already be set for this frame.
    apply(sc.cameramatrix, o.absposx - sc.camposx, o.absposy - sc.camposy, o.absposz - sc.camposz, &o.destposx,
          &o.destposy, &o.destposz);
    o.matrix = mul(sc.cameramatrix, o.absmatrix);
}

// One object; parent is its parent row when the scene is hierarchised and
// the object has one, else null.
void updateone(zu_tscn3d* sc, zu_tobj3d& o, const zu_tobj3d* parent, uint32_t u2, int32_t type, float w)
{
    o.animcounter = sc->counter;
    const bool rotated = (sc->flag & ZU_SCN3D_SCENEMATRIX) != 0;
    const zu_tmatrix& S = sc->scenematrix;
    if (o.nbquaternkey > 0 && o.quaternkey) {
        const zu_tquatern q = scn3d_play_pose(*sc, o, u2, type, w);
        if (parent) {
            float x, y, z;
            // Key positions are relative to the parent, whose absolute values must therefore be
            // current. With an unrotated parent at (10, 0, 0), a key at (1, 0, 0) puts the pivot
            // at (11, 0, 0).
            apply(parent->absmatrix, q.posx, q.posy, q.posz, &x, &y, &z);
            o.posx = x + parent->absposx, o.posy = y + parent->absposy, o.posz = z + parent->absposz;
        } else {
            o.posx = q.posx, o.posy = q.posy, o.posz = q.posz;
        }
        zu_tmatrix r{};
        zu_math_quaterntomatrix(&q, &r);
        if (o.custommatrix) {
            // Replacing wins when both flags are set; with neither flag the custom matrix has no
            // effect.
            if (sc->flag & ZU_SCN3D_CUSTOMREPLACE)
                r = *o.custommatrix;
            else if (sc->flag & ZU_SCN3D_CUSTOMMULTIPLY)
                r = mul(*o.custommatrix, r);
        }
        // A child gets the scene matrix through its parent's absolute matrix and position, so
        // applying it here again would rotate the child twice.
        if (!rotated || parent) {
            o.sphdestposx = o.sphposx, o.sphdestposy = o.sphposy, o.sphdestposz = o.sphposz;
            o.absposx = o.posx, o.absposy = o.posy, o.absposz = o.posz;
            o.absmatrix = parent ? mul(parent->absmatrix, r) : r;
        } else {
            apply(S, o.sphposx, o.sphposy, o.sphposz, &o.sphdestposx, &o.sphdestposy, &o.sphdestposz);
            apply(S, o.posx, o.posy, o.posz, &o.absposx, &o.absposy, &o.absposz);
            o.absmatrix = mul(S, r);
        }
    } else if (rotated) {
        // Objects without keys take this branch or the next: the parent and the custom matrix are
        // not consulted, and the stored pivot is only read, so repeated updates do not accumulate.
        apply(S, o.sphposx, o.sphposy, o.sphposz, &o.sphdestposx, &o.sphdestposy, &o.sphdestposz);
        apply(S, o.posx, o.posy, o.posz, &o.absposx, &o.absposy, &o.absposz);
        o.absmatrix = S;
    } else {
        o.sphdestposx = o.sphposx, o.sphdestposy = o.sphposy, o.sphdestposz = o.sphposz;
        o.absposx = o.posx, o.absposy = o.posy, o.absposz = o.posz;
        o.absmatrix = identity();
    }
    tocamera(*sc, o);
}

bool inrange(const zu_tscn3d* sc, int32_t i) { return i >= 0 && i < sc->nbobj3d; }

// Object i and, in a hierarchised scene, its descendants (depth-bounded).
void updatetree(zu_tscn3d* sc, int32_t i, uint32_t u2, int32_t type, float w, int32_t depth)
{
    zu_tobj3d& o = sc->obj3d[i];
    const bool tree = (sc->flag & ZU_SCN3D_HIERARCHY) != 0;
    const zu_tobj3d* parent = tree && inrange(sc, o.parent) ? &sc->obj3d[o.parent] : nullptr;
    updateone(sc, o, parent, u2, type, w);
    // A sound chain of n objects reaches depth n - 1 at most, so the bound cuts only damaged
    // forests, such as an object listed as its own child.
    if (!tree || depth >= sc->nbobj3d || !o.child) return;
    for (int32_t c = 0; c < o.nbchild; ++c)
        if (inrange(sc, o.child[c])) updatetree(sc, o.child[c], u2, type, w, depth + 1);
}

}  // namespace

void zu_scn3d_updatematrix(zu_tscn3d* sc, uint32_t u2, int32_t type, float w)
{
    // Returns before the timer starts, which keeps the begin and end calls paired.
    if (!sc || type < 0) return;
    zu_profile_beginelementtime(ZU_PROFILE_TRANSFORM);
    if (type <= ZU_SCN3D_UPDATECAMERABLEND) {
        updatecamera(sc, u2, type, w);
    } else if (sc->flag & ZU_SCN3D_HIERARCHY) {
        // Only objects reachable from the root list are updated. Each parent is finished before
        // its children, which read its absolute matrix.
        for (int32_t r = 0; r < sc->nbroot && sc->root; ++r)
            if (inrange(sc, sc->root[r])) updatetree(sc, sc->root[r], u2, type, w, 0);
    } else {
        for (int32_t i = sc->nbobj3d - 1; i >= 0; --i) updateone(sc, sc->obj3d[i], nullptr, u2, type, w);
    }
    zu_profile_endelementtime(ZU_PROFILE_TRANSFORM);
}

void zu_scn3d_updateobj3dmatrix(zu_tscn3d* sc, zu_tobj3d* o, uint32_t u2, int32_t type, float w)
{
    if (!sc || !o) return;
    // Only a row of the scene has an index to walk from. Its ancestors are not updated here: the
    // parent's last stored absolute values are used.
    if (sc->obj3d && o >= sc->obj3d && o < sc->obj3d + sc->nbobj3d)
        updatetree(sc, static_cast<int32_t>(o - sc->obj3d), u2, type, w, 0);
    else
        updateone(sc, *o, nullptr, u2, type, w);
}

void zu_scn3d_setcamera(zu_tscn3d* sc, int32_t ax, int32_t ay, int32_t az, float x, float y, float z)
{
    if (!sc) return;
    // Masking also folds negative angles into the turn: -1 becomes 8191.
    ax &= ZU_MATH_ANGLEMASK, ay &= ZU_MATH_ANGLEMASK, az &= ZU_MATH_ANGLEMASK;
    sc->camposx = x, sc->camposy = y, sc->camposz = z;
    zu_scn3d_cameramatrix(&sc->cameramatrix, ax, ay, az);
    zu_scn3d_reportcamera(ax, ay, az, x, y, z);
}

void zu_scn3d_cameramatrix(zu_tmatrix* out, int32_t ax, int32_t ay, int32_t az)
{
    const float sx = zu_math_fsin[ax & ZU_MATH_ANGLEMASK], cx = zu_math_fcos[ax & ZU_MATH_ANGLEMASK];
    const float sy = zu_math_fsin[ay & ZU_MATH_ANGLEMASK], cy = zu_math_fcos[ay & ZU_MATH_ANGLEMASK];
    const float sz = zu_math_fsin[az & ZU_MATH_ANGLEMASK], cz = zu_math_fcos[az & ZU_MATH_ANGLEMASK];
    float* m = out->m;
    // With all angles 0 (sines 0, cosines 1) the diagonal is -1, 1, -1 and the rest 0: a half turn
    // about the y axis, not the identity.
    m[0] = -cy * cz;
    m[1] = sz;
    m[2] = -sy * cz;
    m[3] = sy * sx + cx * cy * sz;
    m[4] = cz * cx;
    m[5] = cx * sy * sz - cy * sx;
    m[6] = sy * cx - sx * cy * sz;
    m[7] = -cz * sx;
    m[8] = -cy * cx - sx * sy * sz;
}

void zu_scn3d_reportcamera(int32_t ax, int32_t ay, int32_t az, float x, float y, float z)
{
    if (zu_eng3d_getflag() & ZU_ENG3D_STATICGEOM) zu_driver_render3dsetstaticcamera(ax, ay, az, x, y, z);
    // Ample room: the labels take 23 characters and six signed 32-bit decimals at most 66.
    char text[512];
    const struct {
        const char* name;
        int32_t value;
    } parts[] = {{"px=", zu_ftoi(x)}, {" py=", zu_ftoi(y)}, {" pz=", zu_ftoi(z)},
                 {" ax=", ax},        {" ay=", ay},         {" az=", az}};
    // The text must start as an empty string, because every part is appended to what is already
    // there.
    text[0] = 0;
    for (const auto& p : parts) {
        zu_str_append(text, p.name);
        zu_str_appenddec(text, p.value);
    }
    zu_profile_setelementstring(ZU_PROFILE_CAMPOS, text);
}
