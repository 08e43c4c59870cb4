// Ray-traced omni light, radiosity and light smoothing (see zu_scn3d_radiosity.h).
#include "zu_scn3d_radiosity.h"

#include "zu_driver.h"
#include "zu_eng3d.h"
#include "zu_math.h"
#include "zu_numeric.h"
#include "zu_obj3d_effect.h"
#include "zu_obj3d_transform.h"
#include "zu_profile.h"
#include "zu_report.h"
#include "zu_scn3d_col3d.h"
#include "zu_scn3d_light.h"
#include "zu_scn3d_play.h"
#include "zu_winbox.h"

namespace {

// Bakes light into the corner colours of a scene: an omni light with shadows, bounced light, and a
// smoothing pass. The bounce first puts the scene at rest so that destination points are current,
// then treats each lit triangle as a small omni light, baked with or without the shadow ray, and
// smooths at the end. Emitters read the same baked colours that the lights write, so the order of
// objects and faces affects the result.
float scn3d_radiosity_sq(float x) { return x * x; }

// Row p of a buffer of n rows of three floats, null past it.
const float* scn3d_radiosity_row(const float* buffer, int32_t n, uint32_t p)
{
    // A count of zero or less becomes 0, so every index is refused and the unsigned comparison
    // cannot be fooled by a negative n.
    return buffer && p < static_cast<uint32_t>(n > 0 ? n : 0) ? buffer + 3 * static_cast<size_t>(p) : nullptr;
}

// The face's corner run when it lies within the corner list, else null.
zu_tobj3dpointface* scn3d_radiosity_corners(zu_tobj3d& o, const zu_tobj3dface& f)
{
    // The sum is made in 64 bits so that a large firstcorner cannot wrap round and pass the test.
    if (!o.corner || static_cast<uint64_t>(f.firstcorner) + f.nbcorner > static_cast<uint64_t>(o.nbcorner))
        return nullptr;
    return o.corner + f.firstcorner;
}

// The shadow ray: false when the segment from the light to p meets a
// triangle farther than the welding size from p.
struct Shadow {
    zu_tscn3d* scene;
    float lx, ly, lz;
    float weld;
};

bool reached(void* user, const float* p)
{
    const Shadow& h = *static_cast<const Shadow*>(user);
    // The collision test receives x, y and z by address: they go in as the corner's position and
    // are read back as the hit point.
    float x = p[0], y = p[1], z = p[2], nx = 0.0f, ny = 0.0f, nz = 0.0f;
    int32_t obj = -1, face = -1;
    if (!zu_scn3d_testcol3dcylinderdst(h.scene, 0, &x, &y, &z, &obj, &face, &nx, &ny, &nz, h.lx, h.ly, h.lz, 0.0f))
        return true;
    // With a welding size of 0.01, a hit 0.002 from the corner is taken as its own surface and the
    // corner stays lit; a hit 5 units away puts it in shadow.
    return zu_driver_sqrt(scn3d_radiosity_sq(x - p[0]) + scn3d_radiosity_sq(y - p[1]) + scn3d_radiosity_sq(z - p[2])) <
           h.weld;
}

}  // namespace

void zu_scn3d_addomniraytrace(zu_tscn3d* s, int32_t red, int32_t green, int32_t blue, float lx, float ly, float lz,
                              float radius)
{
    if (!s) return;
    // The record lives on this stack frame and is handed to the bake as the user pointer of
    // reached, so it must not be kept beyond the call.
    Shadow shadow{s, lx, ly, lz, zu_eng3d_getweldingsize()};
    zu_scn3d_bakeomni(s, "Adding raytraced omni...", red, green, blue, lx, ly, lz, radius, reached, &shadow);
}

void zu_scn3d_addradiosity(zu_tscn3d* s, int32_t passes, int32_t raytrace, float factor, float intensity)
{
    if (!s) return;
    const char* text = "Rendering radiosity...";
    zu_report_print(text);
    // At rest: key 0, the camera at the origin, the points transformed.
    zu_scn3d_setcameracount(s, 0);
    zu_scn3d_setquaterncount(s, 0);
    zu_scn3d_setmorphcount(s, 0);
    zu_scn3d_setcamera(s, 0, 0, 0, 0.0f, 0.0f, 0.0f);
    zu_scn3d_updatematrix(s, 0, 2, 0.0f);
    zu_profile_beginelementtime(ZU_PROFILE_TRANSFORM);
    for (int32_t i = s->nbobj3d - 1; i >= 0; --i) {
        zu_tobj3d* o = &s->obj3d[i];
        zu_obj3d_morph(s, o);
        // Blending comes first because the transform works on the blended points. Objects without
        // a large enough destination buffer are passed over, as writing their points would overrun
        // it.
        if (o->nbpoint > 0 && o->destpoint && o->nbpoint <= o->nbbufferpoint) zu_obj3d_rotatepts3d(o);
    }
    zu_profile_endelementtime(ZU_PROFILE_TRANSFORM);

    zu_twbwindow* w = zu_winbox_installprogress(-1, -1);
    const int32_t n = s->nbobj3d;
    const int64_t steps = int64_t(passes) * n;
    int32_t shown = -1;
    for (int32_t p = 0; p < passes; ++p) {
        for (int32_t i = 0; i < n; ++i) {
            // Progress runs from 0 to 255 here. With 2 passes and 4 objects, pass 1 and object 2
            // give (4 + 2) * 256 / 8 = 192. The division is reached only when passes and n are
            // both positive, so steps is not 0.
            const int32_t value = static_cast<int32_t>((int64_t(p) * n + i) * 256 / steps);
            if (value != shown) zu_winbox_progress(w, text, 0, shown = value);
            zu_tobj3d& o = s->obj3d[i];
            if (o.flag & ZU_OBJ3D_HIDDEN) continue;
            for (int32_t fi = 0; fi < o.nbface; ++fi) {
                const zu_tobj3dface& f = o.face[fi];
                if (f.flag & ZU_OBJ3DFACE_SORTED) continue;
                const zu_tobj3dpointface* run = scn3d_radiosity_corners(o, f);
                if (!run) continue;
                for (int32_t t = 0; t + 2 < f.nbcorner; ++t) {
                    const zu_tobj3dpointface* c[3] = {&run[0], &run[t + 1], &run[t + 2]};
                    const float* q[3];
                    const float* d[3];
                    bool ok = true;
                    // Source points (q) serve for the area and destination points (d) for the
                    // centre. The chain stops at the first missing row, and the triangle is then
                    // skipped before the unset pointers are read.
                    for (int32_t v = 0; v < 3; ++v)
                        ok = ok && (q[v] = scn3d_radiosity_row(o.point, o.nbpoint, c[v]->point)) &&
                             (d[v] = scn3d_radiosity_row(o.destpoint, zu_obj3d_nbdestpoint(o), c[v]->point));
                    if (!ok) continue;
                    float ax, ay, az;
                    zu_math_getcrossproduct(&ax, &ay, &az, q[0][0], q[0][1], q[0][2], q[1][0], q[1][1], q[1][2],
                                            q[2][0], q[2][1], q[2][2]);
                    // The centre where the lights work: among the destination points.
                    float m[3];
                    for (int32_t a = 0; a < 3; ++a) m[a] = (d[0][a] + d[1][a] + d[2][a]) / 3.0f;
                    int32_t k[3];
                    bool emits = false;
                    for (int32_t b = 0; b < 3; ++b) {
                        const int32_t sum = c[0]->baked[1 + b] + c[1]->baked[1 + b] + c[2]->baked[1 + b];
                        // A channel sum of 300 at intensity 0.5 gives 50. A triangle whose three
                        // channels all truncate to 0 is skipped, which saves baking a light over
                        // the scene for nothing.
                        k[b] = zu_ftoi(static_cast<float>(sum) * intensity / 3.0f);
                        emits = emits || k[b] != 0;
                    }
                    if (!emits) continue;
                    // The inner root is the length of the cross product, the outer one turns that
                    // area into a length. A right triangle with legs of 4 has a cross product of
                    // length 16, so its radius is 4 * factor.
                    const float r = factor * zu_driver_sqrt(zu_driver_sqrt(ax * ax + ay * ay + az * az));
                    if (raytrace) zu_scn3d_addomniraytrace(s, k[0], k[1], k[2], m[0], m[1], m[2], r);
                    else zu_scn3d_addomni(s, k[0], k[1], k[2], m[0], m[1], m[2], r);
                }
            }
        }
        // An intensity of 1 gives passes at 1, 0.5 and 0.25, so each further bounce weighs less.
        intensity *= 0.5f;
    }
    // This installs and removes its own progress window while the one above is still installed. It
    // runs even when passes is 0.
    zu_scn3d_smoothlight(s);
    zu_winbox_progress(w, text, 0, 256);
    zu_winbox_uninstallprogress(w);
}

void zu_scn3d_smoothlight(zu_tscn3d* s)
{
    if (!s) return;
    const char* text = "Smoothing light...";
    zu_report_print(text);
    zu_twbwindow* w = zu_winbox_installprogress(-1, -1);
    const int32_t n = s->nbobj3d;
    for (int32_t i = 1; i <= n; ++i) {
        zu_obj3d_smoothlight(s, &s->obj3d[i - 1]);
        // Here i counts finished objects, and the window is updated only when the value changes: 3
        // objects show 85, 170 and 256. With no objects the loop is not entered, so n is not
        // divided by.
        if ((i - 1) * 256 / n != i * 256 / n) zu_winbox_progress(w, text, 0, i * 256 / n);
    }
    zu_winbox_progress(w, text, 0, 256);
    zu_winbox_uninstallprogress(w);
}
