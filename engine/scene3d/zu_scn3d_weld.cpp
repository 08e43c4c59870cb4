// Scene welding, scaling and face optimisation (see zu_scn3d_weld.h).
#include "zu_scn3d_weld.h"

#include <string>
#include <vector>

#include "zu_eng3d.h"
#include "zu_math.h"
#include "zu_obj3d_edit.h"
#include "zu_obj3d_transform.h"
#include "zu_obj3d_weld.h"
#include "zu_report.h"
#include "zu_scn3d_check.h"
#include "zu_scn3d_material.h"
#include "zu_scn3d_objlist.h"
#include "zu_winbox.h"

namespace {

// Edits whole scenes in place: joins near points, scales, and thins out faces one at a time.
// zu_scn3d_optimizeface drives the thinning: each pass compares the faces by facecost, hands the
// cheapest to collapse, lets weldandsnap close the mesh and counts the faces again to see whether
// it got anywhere. facecost rests on interior and hasedge, which compare point indices and not
// positions, so neighbours are recognised only where they share points.
constexpr const char* kWelding = "Welding...";
constexpr const char* kOptimizing = "Optimizing scn3d...";
// Both the penalty and the starting bound of the search in zu_scn3d_optimizeface: squared lengths
// are never negative, so a face given the penalty cannot fall below the bound and is never picked.
constexpr float kBoundaryCost = 322122547200.0f;

struct Scn3dWeldV3 {
    float x, y, z;
};

// The source point of a face's corner k ((0, 0, 0) when missing).
Scn3dWeldV3 cornerpoint(const zu_tobj3d& o, const zu_tobj3dface& f, int32_t k)
{
    if (k >= f.nbcorner) return {0, 0, 0};
    const uint32_t c = f.firstcorner + static_cast<uint32_t>(k);
    if (c >= static_cast<uint32_t>(o.nbcorner)) return {0, 0, 0};
    const uint32_t p = o.corner[c].point;
    if (p >= static_cast<uint32_t>(o.nbpoint)) return {0, 0, 0};
    return {o.point[3 * p], o.point[3 * p + 1], o.point[3 * p + 2]};
}

uint32_t pointindex(const zu_tobj3d& o, const zu_tobj3dface& f, int32_t k)
{
    const uint32_t c = f.firstcorner + static_cast<uint32_t>(k);
    // UINT32_MAX marks a missing corner, as it lies above any index an int32_t count allows.
    // Callers keep k below the face's corner count.
    return c < static_cast<uint32_t>(o.nbcorner) ? o.corner[c].point : UINT32_MAX;
}

// Whether face g of o has the edge (p, q) in either direction.
bool hasedge(const zu_tobj3d& o, int32_t g, uint32_t p, uint32_t q)
{
    const zu_tobj3dface& f = o.face[g];
    const int32_t n = f.nbcorner;
    for (int32_t k = 0; k < n; ++k) {
        // The last corner pairs with corner 0, so a triangle gives (0, 1), (1, 2), (2, 0). Both
        // directions count, because neighbours with the same winding run along their common edge
        // in opposite ways.
        const uint32_t a = pointindex(o, f, k), b = pointindex(o, f, k + 1 < n ? k + 1 : 0);
        if ((a == p && b == q) || (a == q && b == p)) return true;
    }
    return false;
}

bool interior(const zu_tobj3d& o, int32_t f)
{
    const zu_tobj3dface& face = o.face[f];
    const int32_t n = face.nbcorner;
    for (int32_t k = 0; k < n; ++k) {
        const uint32_t p = pointindex(o, face, k), q = pointindex(o, face, k + 1 < n ? k + 1 : 0);
        bool shared = false;
        // The face itself is left out, or it would match each of its own edges.
        for (int32_t g = 0; g < o.nbface && !shared; ++g) shared = g != f && hasedge(o, g, p, q);
        if (!shared) return false;
    }
    return true;
}

// Built from the first three corners, so it speaks for a larger polygon only as far as that is
// flat.
Scn3dWeldV3 scn3d_weld_facenormal(const zu_tobj3d& o, const zu_tobj3dface& f)
{
    const Scn3dWeldV3 a = cornerpoint(o, f, 0), b = cornerpoint(o, f, 1), c = cornerpoint(o, f, 2);
    Scn3dWeldV3 n;
    zu_math_getcrossproduct(&n.x, &n.y, &n.z, a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z);
    zu_math_normalizevector(&n.x, &n.y, &n.z);
    return n;
}

// The face's cost: its largest squared edge between consecutive corners,
// plus the boundary cost when an edge has no flat interior partner. Faces
// whose edge lengths alone are not below best are not tested further.
float facecost(const zu_tobj3d& o, int32_t f, float best)
{
    const zu_tobj3dface& face = o.face[f];
    const int32_t n = face.nbcorner;
    float cost = 0.0f;
    // Corners (0, 0, 0), (3, 0, 0), (3, 4, 0) give 9 and 16, so the cost is 16; the closing edge
    // with 25 does not count.
    for (int32_t k = 0; k + 1 < n; ++k) {
        const Scn3dWeldV3 a = cornerpoint(o, face, k), b = cornerpoint(o, face, k + 1);
        const float dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
        const float l = dx * dx + dy * dy + dz * dz;
        if (l > cost) cost = l;
    }
    // The partner search below scans the object's faces for each edge, and the penalty can only
    // raise the cost, so a face already too dear stops here.
    if (!(cost < best)) return cost;
    const Scn3dWeldV3 nf = scn3d_weld_facenormal(o, face);
    for (int32_t k = 0; k < n; ++k) {
        const uint32_t p = pointindex(o, face, k), q = pointindex(o, face, k + 1 < n ? k + 1 : 0);
        bool partner = false;
        for (int32_t g = 0; g < o.nbface && !partner; ++g) {
            if (g == f || !hasedge(o, g, p, q)) continue;
            const Scn3dWeldV3 ng = scn3d_weld_facenormal(o, o.face[g]);
            // Both normals are normalised, so 0.5 is the cosine of 60 degrees. interior comes last
            // because it scans the faces again, and && skips it when the normals disagree.
            partner = zu_math_getscalarproduct(nf.x, nf.y, nf.z, ng.x, ng.y, ng.z) >= 0.5f && interior(o, g);
        }
        if (!partner) {
            cost += kBoundaryCost;
            break;
        }
    }
    return cost;
}

int32_t scn3d_weld_facecount(const zu_tscn3d* s)
{
    int32_t n = 0;
    for (int32_t i = 0; i < s->nbobj3d; ++i) n += s->obj3d[i].nbface;
    return n;
}

// Takes each pair once: (0, 1), (0, 2), (1, 2) for three objects. Emptied objects stay in the list
// until the closing zu_scn3d_weld.
void weldandsnap(zu_tscn3d* s)
{
    for (int32_t i = 0; i < s->nbobj3d; ++i) zu_obj3d_weld(&s->obj3d[i]);
    for (int32_t i = 0; i < s->nbobj3d; ++i)
        for (int32_t j = i + 1; j < s->nbobj3d; ++j) zu_obj3d_snapobj3d(&s->obj3d[i], &s->obj3d[j]);
}

// Face fb of object b collapses onto its centroid (see the header), then
// goes.
void collapse(zu_tscn3d* s, int32_t b, int32_t fb)
{
    const float w = zu_eng3d_getweldingsize();
    const float limit2 = w * w;
    zu_tobj3d& ob = s->obj3d[b];
    const zu_tobj3dface face = ob.face[fb];
    const int32_t n = face.nbcorner;
    if (n <= 0) return;
    Scn3dWeldV3 c{0, 0, 0};
    for (int32_t k = 0; k < n; ++k) {
        const Scn3dWeldV3 p = cornerpoint(ob, face, k);
        c.x += p.x, c.y += p.y, c.z += p.z;
    }
    c.x /= static_cast<float>(n), c.y /= static_cast<float>(n), c.z /= static_cast<float>(n);
    // The corners as they are before anything moves.
    std::vector<uint32_t> own;
    std::vector<float> at;
    for (int32_t k = 0; k < n; ++k) {
        // Corner k's scene position fills entries 3k to 3k + 2. Without this record the first
        // point moved would change what later points are measured against.
        const Scn3dWeldV3 p = cornerpoint(ob, face, k);
        own.push_back(pointindex(ob, face, k));
        at.insert(at.end(), {p.x + ob.posx, p.y + ob.posy, p.z + ob.posz});
    }
    const float target[3] = {c.x + ob.posx, c.y + ob.posy, c.z + ob.posz};
    for (int32_t i = 0; i < s->nbobj3d; ++i) {
        zu_tobj3d& o = s->obj3d[i];
        zu_obj3d_freeoctree(&o);
        for (int32_t q = 0; q < o.nbpoint; ++q) {
            float* pq = o.point + 3 * q;
            bool moves = false;
            for (int32_t k = 0; k < n && !moves; ++k) {
                // The face's own points are matched by index and move whatever the welding size;
                // at size 0 the strict distance test below would catch none.
                if (i == b && own[static_cast<size_t>(k)] == static_cast<uint32_t>(q)) {
                    moves = true;
                    continue;
                }
                const float dx = pq[0] + o.posx - at[static_cast<size_t>(3 * k)], dy = pq[1] + o.posy - at[static_cast<size_t>(3 * k + 1)],
                            dz = pq[2] + o.posz - at[static_cast<size_t>(3 * k + 2)];
                moves = dx * dx + dy * dy + dz * dz < limit2;
            }
            if (!moves) continue;
            // Back from scene to object coordinates: a target of 12 in an object placed at 10 is
            // stored as 2.
            pq[0] = target[0] - o.posx;
            pq[1] = target[1] - o.posy;
            pq[2] = target[2] - o.posz;
        }
    }
    zu_obj3d_deleteface(&s->obj3d[b], fb);
}

}  // namespace

void zu_scn3d_weld(zu_tscn3d* s)
{
    if (!s) return;
    zu_twbwindow* w = zu_winbox_installprogress(-1, -1);
    const int32_t n = s->nbobj3d;
    int32_t shown = -1;
    for (int32_t i = 0; i < n; ++i) {
        // The bar is updated only when its value changes, with 256 objects at every second one.
        if (128 * i / n != shown) {
            shown = 128 * i / n;
            zu_winbox_progress(w, kWelding, 0, 128 + shown);
        }
        for (int32_t j = i + 1; j < n; ++j) zu_obj3d_snapobj3d(&s->obj3d[i], &s->obj3d[j]);
    }
    shown = -1;
    for (int32_t i = 0; i < n; ++i) {
        if (128 * i / n != shown) {
            shown = 128 * i / n;
            zu_winbox_progress(w, kWelding, 0, shown);
        }
        zu_obj3d_weld(&s->obj3d[i]);
    }
    // After a deletion the next object stands at i, so i advances only past objects that stay, and
    // the count is read anew each time.
    for (int32_t i = 0; i < s->nbobj3d;) {
        if (s->obj3d[i].nbface <= 0 || s->obj3d[i].nbpoint <= 0)
            zu_scn3d_deleteobj3d(s, i);
        else
            ++i;
    }
    zu_winbox_progress(w, kWelding, 0, 256);
    zu_winbox_uninstallprogress(w);
}

void zu_scn3d_scale(zu_tscn3d* s, float factor)
{
    if (!s) return;
    s->camposx *= factor, s->camposy *= factor, s->camposz *= factor;
    for (int32_t i = 0; i < s->nbobj3d; ++i) zu_obj3d_scale(&s->obj3d[i], factor);
    for (int32_t k = 0; k < s->nbcamerakey; ++k) {
        zu_tcamerakey& key = s->camerakey[k];
        key.posx *= factor, key.posy *= factor, key.posz *= factor;
    }
}

int32_t zu_scn3d_optimizefaceisfaceoptimizable(zu_tscn3d* s, int32_t object, int32_t face)
{
    if (!s || object < 0 || object >= s->nbobj3d) return 0;
    const zu_tobj3d& o = s->obj3d[object];
    if (face < 0 || face >= o.nbface) return 0;
    // A 1 does not promise that zu_scn3d_optimizeface would remove the face: facecost also wants
    // nearly flat neighbours that are interior themselves.
    return interior(o, face) ? 1 : 0;
}

void zu_scn3d_optimizeface(zu_tscn3d* s, int32_t target)
{
    if (!s || target <= 1) return;
    zu_twbwindow* w = zu_winbox_installprogress(-1, -1);
    zu_winbox_progress(w, kOptimizing, 0, 0);
    for (int32_t i = 0; i < s->nbobj3d; ++i) zu_obj3d_freeoctree(&s->obj3d[i]);
    const int64_t total = scn3d_weld_facecount(s);
    // Used as a divisor only inside the loop, which runs only while the total is above the target,
    // so it is positive there. With 1000 faces, a target of 200 and 600 left, the bar shows 256 *
    // 400 / 800 = 128; 64 bits keep the product from overflowing.
    const int64_t range = total - target;
    int32_t current = static_cast<int32_t>(total);
    int32_t shown = 0;
    while (current > target) {
        const int32_t value = static_cast<int32_t>(256 * (total - current) / range);
        if (value != shown) {
            shown = value;
            zu_winbox_progress(w, kOptimizing, 0, value);
        }
        float best = kBoundaryCost;
        int32_t bo = -1, bf = -1;
        for (int32_t i = 0; i < s->nbobj3d; ++i) {
            const zu_tobj3d& o = s->obj3d[i];
            // An object's last face is never a candidate.
            if (o.nbface <= 1) continue;
            for (int32_t f = 0; f < o.nbface; ++f) {
                const float cost = facecost(o, f, best);
                if (cost < best) best = cost, bo = i, bf = f;
            }
        }
        if (bo >= 0) {
            collapse(s, bo, bf);
            weldandsnap(s);
        }
        const int32_t now = scn3d_weld_facecount(s);
        // Ends the loop when no face qualified or the pass left the count as it was; a target out
        // of reach would otherwise keep it running forever.
        if (now == current) break;
        current = now;
    }
    zu_scn3d_weld(s);
    for (int32_t i = 0; i < s->nbobj3d; ++i) {
        zu_tobj3d* o = &s->obj3d[i];
        if (o->flag & ZU_OBJ3D_NORMALBITS)
            zu_obj3d_makenormpts(o);
        else
            zu_obj3d_deletenormpts(o);
        zu_obj3d_makepointer(o, s);
    }
    // Follows the final weld, since an object dropped there may have been the last user of a
    // material.
    zu_scn3d_purgematerial3d(s);
    zu_scn3d_check(s);
    const std::string text = "Total face: " + std::to_string(scn3d_weld_facecount(s));
    zu_report_print(text.c_str());
    zu_winbox_progress(w, kOptimizing, 0, 256);
    zu_winbox_uninstallprogress(w);
}
