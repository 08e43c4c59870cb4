// Submission of scene faces: the four roads from a mesh object's face to face
// cells, and the texture animation of a material (see zu_eng3d.h).
#include "zu_eng3d.h"
#include "zu_eng3d_poly.h"
#include "zu_material3d.h"
#include "zu_math.h"
#include "zu_memarray.h"
#include "zu_numeric.h"
#include "zu_obj3d.h"
#include "zu_profile.h"
#include "zu_render.h"
#include "zu_scn3d.h"

namespace {

using zu_eng3d_poly::backtocamera;
using zu_eng3d_poly::clipring;
using zu_eng3d_poly::cliprect;
using zu_eng3d_poly::takechain;
using zu_eng3d_poly::facing;
using zu_eng3d_poly::side;

// Either flag means point cells hold plain camera coordinates and unscaled attributes. The texture
// animation asks this to know whether it must first undo the 65536 / depth scaling.
bool eng3d_face_cameraroad() { return (ptr_teng3d.flag & (ZU_ENG3D_CAMERACLIPPED | ZU_ENG3D_CAMERA)) != 0; }

// A pool that does not exist counts as full, so room() refuses the face instead of reaching an
// allocation.
int32_t eng3d_face_freecells(zu_tmemarray* pool) { return pool ? zu_memarray_getnbfreecell(pool) : 0; }

int32_t eng3d_face_channels(const zu_tobj3dface* face)
{
    // The cells have four slots per attribute, so 0 becomes 1 and 9 becomes 4 before the count is
    // used as a loop bound.
    return face->nbchannel < 1 ? 1 : (face->nbchannel > 4 ? 4 : face->nbchannel);
}

uint8_t safemode(uint8_t mode) { return mode < ZU_RENDER_NBMODE ? mode : 0; }

zu_tmaterial3d* scenematerial(const zu_tobj3d* object, int32_t index)
{
    // The result points into the scene's own array and is stored in queued cells. Blended faces
    // wait in the buckets until the outermost frame closes, so that array must stay in place until
    // then.
    const zu_tscn3d* scene = object->scene;
    if (!scene || !scene->material || index < 0 || index >= scene->nbmaterial) return nullptr;
    return &scene->material[index];
}

// A face is drawable when it has at least three corners inside the object's
// corner list, each naming one of the object's points, and the point arrays
// the road reads exist.
bool checkface(const zu_tobj3d* object, const zu_tobj3dface* face, bool camera, bool projected)
{
    if (!object || !face) return false;
    const uint32_t n = face->nbcorner;
    if (n < 3 || !object->corner || object->nbcorner < 0) return false;
    // The sum is made in 64 bits so that a very large first corner cannot wrap round and pass as a
    // small index.
    if (uint64_t(face->firstcorner) + n > uint64_t(object->nbcorner)) return false;
    // Each road asks only for the arrays it reads: camera for destpoint, projected for projpoint.
    if ((camera && !object->destpoint) || (projected && !object->projpoint)) return false;
    const zu_tobj3dpointface* c = object->corner + face->firstcorner;
    // The negative test comes before the cast, since -1 cast to unsigned would let nearly every
    // point index through.
    for (uint32_t i = 0; i < n; ++i)
        if (object->nbpoint < 0 || c[i].point >= uint32_t(object->nbpoint)) return false;
    return true;
}

// Both point arrays hold three floats per point, so point 5 starts at float 15.
const float* camerapoint(const zu_tobj3d* o, const zu_tobj3dpointface& c) { return o->destpoint + 3 * size_t(c.point); }
const float* projpoint(const zu_tobj3d* o, const zu_tobj3dpointface& c) { return o->projpoint + 3 * size_t(c.point); }

// The channel-0 colour of a vertex drawn at once: the face's colour for the
// flat and textured modes, the corner's lit colour scaled by it for Gouraud.
void directcolor(const zu_tobj3dface* face, const zu_tobj3dpointface& c, float* rgb)
{
    // Entry 0 of a colour is alpha, hence the i + 1 below. With Gouraud a lit value of 200 and a
    // face colour of 128 give 200 * 0.5 = 100.
    const uint8_t* k = face->color[0];
    if (zu_render_isgouraud(safemode(face->render[0]))) {
        for (int32_t i = 0; i < 3; ++i) rgb[i] = static_cast<float>(c.lit[i + 1]) * (k[i + 1] / 256.0f);
    } else {
        for (int32_t i = 0; i < 3; ++i) rgb[i] = k[i + 1];
    }
}

// Draws channel 0 of the face straight through the back end (objects whose
// faces are drawn at once); projected: screen-space vertices.
void drawdirect(zu_tobj3d* object, const zu_tobj3dface* face, bool projected)
{
    // This road takes no pool cells and does no depth sorting or texture animation. The back end
    // gets shader, begin, one vertex call per corner, then end, in that order.
    const zu_teng3dbackend& b = ptr_teng3d.backend;
    const int32_t n = face->nbcorner;
    // A fan of n corners makes n - 2 triangles, so a five-cornered face counts as three.
    zu_profile_addelementcount(ZU_ENG3D_PROFILETRIANGLE, n - 2);
    zu_profile_addelementcount(ZU_ENG3D_PROFILEFACEFAN, 1);
    b.shader(scenematerial(object, face->material[0]), face->color[0][0], safemode(face->render[0]),
             static_cast<int32_t>(face->flag & ZU_OBJ3DFACE_TWOSIDED));
    b.begin(n);
    const zu_tobj3dpointface* c = object->corner + face->firstcorner;
    for (int32_t i = 0; i < n; ++i) {
        float rgb[3];
        directcolor(face, c[i], rgb);
        if (projected) {
            const float* p = projpoint(object, c[i]);
            // Attributes divided by depth vary linearly across the screen, which the vertex form
            // of this road relies on. At depth 256, d is 1/256 and k is 256, so a u of 128 is
            // passed as 32768.
            const float d = 1.0f / p[2];
            const float k = 65536.0f * d;
            b.vertex(p[0], p[1], d, rgb[0] * k, rgb[1] * k, rgb[2] * k, c[i].u[0] * k, c[i].v[0] * k);
        } else {
            const float* q = camerapoint(object, c[i]);
            b.vertex(q[0], q[1], q[2], rgb[0], rgb[1], rgb[2], c[i].u[0], c[i].v[0]);
        }
    }
    b.end();
    object->flag |= ZU_OBJ3D_DISPLAYED;
}

// Fills the channels of a face cell whose points are in place (highest
// channel first), animates them and queues the cell.
void queueface(zu_tobj3d* object, const zu_tobj3dface* face, zu_teng3dface* cell)
{
    // The point chain must already hang on the cell, because the animation rewrites its texture
    // coordinates in place. Queueing comes last, since an opaque face may be drawn inside that
    // call.
    const int32_t nbch = cell->nbchannel;
    for (int32_t ch = nbch - 1; ch >= 0; --ch) {
        cell->render[ch] = safemode(face->render[ch]);
        zu_tmaterial3d* material = scenematerial(object, face->material[ch]);
        cell->material[ch] = material;
        // With several channels the highest one is not animated: of three channels, 0 and 1 move
        // and 2 stays still. A single channel does move.
        if (material && material->animtype != ZU_MATERIAL3D_ANIMNONE && (nbch == 1 || ch != nbch - 1))
            zu_eng3d_updatematerialanim(cell, material, static_cast<int32_t>(object->animcounter), ch);
        for (int32_t i = 0; i < 4; ++i) cell->color[ch][i] = face->color[ch][i];
    }
    object->flag |= ZU_OBJ3D_DISPLAYED;
    // Every piece cut from a face is queued with the depth of the whole face, so its pieces sort
    // together.
    zu_eng3d_addfacetowzlist(cell, face->depth);
}

zu_teng3dface* newcell(const zu_tobj3dface* face, int32_t nbpoint, zu_teng3dpoint* first)
{
    // The allocation is not tested here, so room() must have succeeded first for the cells being
    // taken.
    auto* cell = static_cast<zu_teng3dface*>(zu_memarray_alloc(ptr_teng3d.facepool));
    cell->flags = face->flag;
    cell->nbpoint = static_cast<uint16_t>(nbpoint);
    cell->nbchannel = static_cast<uint16_t>(eng3d_face_channels(face));
    cell->point = first;
    cell->next = nullptr;
    return cell;
}

// Room for a face of n points: one face cell and n + 6 point cells.
bool room(int32_t facecells, int32_t pointcells)
{
    // The face pool is tested first, so when both pools are short only faceoverflow is set.
    // Nothing has been taken when this returns false, so the caller can simply drop the face.
    if (eng3d_face_freecells(ptr_teng3d.facepool) < facecells) {
        ptr_teng3d.faceoverflow = 1;
        return false;
    }
    if (eng3d_face_freecells(ptr_teng3d.pointpool) < pointcells) {
        ptr_teng3d.pointoverflow = 1;
        return false;
    }
    return true;
}

// Builds a cell from corner c read on the screen-space road.
void screencell(const zu_tobj3d* o, const zu_tobj3dpointface& c, int32_t nbch, zu_teng3dpoint& out)
{
    // Only the first nbch texture slots are written; the others keep old contents and must not be
    // read. The lit colour goes in unscaled by the face colour, which travels separately in the
    // face cell.
    const float* p = projpoint(o, c);
    const float k = 65536.0f / p[2];
    out.x = p[0];
    out.y = p[1];
    out.z = 1.0f / p[2];
    out.red = c.lit[1] * k;
    out.green = c.lit[2] * k;
    out.blue = c.lit[3] * k;
    for (int32_t ch = 0; ch < nbch; ++ch) {
        out.u[ch] = c.u[ch] * k;
        out.v[ch] = c.v[ch] * k;
    }
}

// Both ends are excluded: with far at 32767, depths 1 to 32766 pass. The two noclip roads do not
// make this test themselves.
bool visibledepth(const zu_tobj3dface* face) { return face->depth > 0 && face->depth < ptr_teng3d.far; }

}  // namespace

void zu_eng3d_render4d(zu_tobj3d* object, zu_tobj3dface* face)
{
    // This road only decides whether the face is seen. It clips a scratch copy in depth for the
    // facing test, then hands the untouched face to zu_eng3d_render4dnoclip, so both point arrays
    // are needed.
    if (!ptr_teng3d.installed || !checkface(object, face, true, true)) return;
    if (!visibledepth(face)) return;
    if (face->flag & ZU_OBJ3DFACE_TWOSIDED) {
        zu_eng3d_render4dnoclip(object, face);
        return;
    }
    const zu_teng3d& e = ptr_teng3d;
    const zu_tobj3dpointface* c = object->corner + face->firstcorner;
    zu_teng3dpoint* a = ptr_teng3d.vertexa;
    // The face is walked as a fan around corner 0: four corners give the triangles 0, 1, 2 and 0,
    // 2, 3.
    for (int32_t k = 0; k + 2 < face->nbcorner; ++k) {
        const zu_tobj3dpointface* t[3] = {&c[0], &c[k + 1], &c[k + 2]};
        int32_t m = 0;
        // The side comes from the projected point's depth but the cut below uses the camera
        // point's z, so the two arrays must have been filled by the same transform.
        auto sideof = [&](int32_t i) { return side(projpoint(object, *t[i])[2], 1.0f, e.ffar); };
        auto emit = [&](int32_t i) {
            const float* p = projpoint(object, *t[i]);
            a[m].x = p[0];
            a[m].y = p[1];
            ++m;
            return true;
        };
        auto cut = [&](int32_t i, int32_t j, int32_t s) {
            const float plane = s < 0 ? 1.0f : e.ffar;
            const float* q1 = camerapoint(object, *t[i]);
            const float* q2 = camerapoint(object, *t[j]);
            // Share of the way from corner i to corner j at which the edge meets the plane. From
            // depth -1 to 3 the near plane at 1 gives f = 2 / 4 = 0.5.
            const float f = (plane - q1[2]) / (q2[2] - q1[2]);
            // The crossing is found in camera space and then projected, because the screen
            // position of a corner behind the near plane cannot be interpolated.
            a[m].x = e.centrex + (q1[0] + f * (q2[0] - q1[0])) / (plane * e.factor);
            a[m].y = e.centrey + (q1[1] + f * (q2[1] - q1[1])) / (plane * e.factor);
            ++m;
            return true;
        };
        clipring(3, sideof, emit, cut, true);
        // m is 0 when the triangle lies wholly outside the depth range. One facing triangle is
        // enough to submit the whole face, and the return keeps it from being submitted again for
        // the next one.
        if (m > 0 && facing(a, m)) {
            zu_eng3d_render4dnoclip(object, face);
            return;
        }
    }
}

void zu_eng3d_render4dnoclip(zu_tobj3d* object, zu_tobj3dface* face)
{
    if (!ptr_teng3d.installed || !checkface(object, face, true, false)) return;
    // Such objects go straight to the back end, so a full pool does not stop them.
    if (object->flag & ZU_OBJ3D_FASTGEOM) {
        drawdirect(object, face, false);
        return;
    }
    const int32_t n = face->nbcorner;
    // The room test must precede takechain, which takes the n cells. The six extra cells are only
    // required to be free, not taken here.
    if (!room(1, n + 6)) return;
    const int32_t nbch = eng3d_face_channels(face);
    const zu_tobj3dpointface* c = object->corner + face->firstcorner;
    // Attributes are copied without the 65536 / depth factor, as the camera-space cell layout
    // demands.
    zu_teng3dpoint* first = takechain(n, [&](int32_t i, zu_teng3dpoint& p) {
        const float* q = camerapoint(object, c[i]);
        p.x = q[0];
        p.y = q[1];
        p.z = q[2];
        p.red = c[i].lit[1];
        p.green = c[i].lit[2];
        p.blue = c[i].lit[3];
        for (int32_t ch = 0; ch < nbch; ++ch) {
            p.u[ch] = c[i].u[ch];
            p.v[ch] = c[i].v[ch];
        }
    });
    queueface(object, face, newcell(face, n, first));
}

void zu_eng3d_render3dnoclip(zu_tobj3d* object, zu_tobj3dface* face)
{
    // When the back end projects, screen-space cells would be wrong for it. The switch is made
    // before checkface so that the projected array is not demanded on that road.
    if (ptr_teng3d.flag & ZU_ENG3D_CAMERA) {
        zu_eng3d_render4dnoclip(object, face);
        return;
    }
    if (!ptr_teng3d.installed || !checkface(object, face, false, true)) return;
    if (object->flag & ZU_OBJ3D_FASTGEOM) {
        drawdirect(object, face, true);
        return;
    }
    const int32_t n = face->nbcorner;
    if (!room(1, n + 6)) return;
    const int32_t nbch = eng3d_face_channels(face);
    const zu_tobj3dpointface* c = object->corner + face->firstcorner;
    zu_teng3dpoint* first =
        takechain(n, [&](int32_t i, zu_teng3dpoint& p) { screencell(object, c[i], nbch, p); });
    queueface(object, face, newcell(face, n, first));
}

void zu_eng3d_render3d(zu_tobj3d* object, zu_tobj3dface* face)
{
    zu_teng3d& e = ptr_teng3d;
    // The object is tested here because its flags are read before checkface has ruled out null.
    // Camera points are required only when depth clipping will cut edges.
    const bool clipz = object && (object->flag & ZU_OBJ3D_CLIPZ);
    if (!e.installed || !checkface(object, face, clipz, true)) return;
    const int32_t n = face->nbcorner;
    // Each triangle may meet six planes: near, far and the four screen edges. Each plane adds at
    // most one corner to a convex polygon, so 3 + 6 = 9 points suffice. A quad asks for 2 face
    // cells and 18 point cells, reserved at once so that a face is never left half queued.
    if (!room(n - 2, 9 * (n - 2))) return;
    if (!visibledepth(face)) return;
    const int32_t nbch = eng3d_face_channels(face);
    const zu_tobj3dpointface* c = object->corner + face->firstcorner;
    zu_teng3dpoint* a = e.vertexa;
    // This buffer also holds the collected immediate vertices, so a scene face submitted while
    // such a polygon is being collected can overwrite them.
    zu_teng3dpoint* b = e.vertexb;
    // The fan runs from its last triangle to its first, and each triangle becomes a cell of its
    // own. Five corners give 0, 3, 4, then 0, 2, 3, then 0, 1, 2.
    for (int32_t k = n - 3; k >= 0; --k) {
        const zu_tobj3dpointface* t[3] = {&c[0], &c[k + 1], &c[k + 2]};
        int32_t m = 0;
        // Depth stage.
        if (!clipz) {
            for (int32_t i = 0; i < 3; ++i) screencell(object, *t[i], nbch, a[m++]);
        } else {
            auto sideof = [&](int32_t i) { return side(projpoint(object, *t[i])[2], 1.0f, e.ffar); };
            auto emit = [&](int32_t i) {
                screencell(object, *t[i], nbch, a[m++]);
                return true;
            };
            auto cut = [&](int32_t i, int32_t j, int32_t s) {
                const float plane = s < 0 ? 1.0f : e.ffar;
                const zu_tobj3dpointface& c1 = *t[i];
                const zu_tobj3dpointface& c2 = *t[j];
                const float* q1 = camerapoint(object, c1);
                const float* q2 = camerapoint(object, c2);
                const float f = (plane - q1[2]) / (q2[2] - q1[2]);
                // The attributes are interpolated unscaled and then given the factor for the
                // plane's depth, matching what screencell does for a kept corner. Red going from
                // 100 to 200 with f = 0.5 gives 150, stored as 9830400 at the near plane.
                const float k2 = 65536.0f / plane;
                zu_teng3dpoint& o = a[m++];
                o.x = e.centrex + (q1[0] + f * (q2[0] - q1[0])) / (plane * e.factor);
                o.y = e.centrey + (q1[1] + f * (q2[1] - q1[1])) / (plane * e.factor);
                o.z = 1.0f / plane;
                o.red = (c1.lit[1] + f * (float(c2.lit[1]) - c1.lit[1])) * k2;
                o.green = (c1.lit[2] + f * (float(c2.lit[2]) - c1.lit[2])) * k2;
                o.blue = (c1.lit[3] + f * (float(c2.lit[3]) - c1.lit[3])) * k2;
                for (int32_t ch = 0; ch < nbch; ++ch) {
                    o.u[ch] = (c1.u[ch] + f * (c2.u[ch] - c1.u[ch])) * k2;
                    o.v[ch] = (c1.v[ch] + f * (c2.v[ch] - c1.v[ch])) * k2;
                }
                return true;
            };
            clipring(3, sideof, emit, cut, true);
        }
        if (m == 0) continue;
        // The bounding box serves three tests: the one-pixel limit, rejection off screen, and the
        // choice of axes that need clipping.
        float minx = a[0].x, maxx = a[0].x, miny = a[0].y, maxy = a[0].y;
        for (int32_t i = 1; i < m; ++i) {
            if (a[i].x < minx) minx = a[i].x;
            if (a[i].x > maxx) maxx = a[i].x;
            if (a[i].y < miny) miny = a[i].y;
            if (a[i].y > maxy) maxy = a[i].y;
        }
        if (clipz) {
            // With the LOD flag a triangle under one pixel in either direction is skipped, so one
            // 0.6 wide and 40 high goes. This and the facing test apply only to objects flagged
            // for depth clipping.
            if ((object->flag & ZU_OBJ3D_LOD) && (maxx - minx < 1.0f || maxy - miny < 1.0f)) continue;
            if (!(face->flag & ZU_OBJ3DFACE_TWOSIDED) && !facing(a, m)) continue;
        }
        // Screen stage.
        if (maxx < e.fxmin || minx > e.fxmax1 || maxy < e.fymin || miny > e.fymax1) continue;
        // An axis is clipped only if the box crosses one of its limits. The result is to be read
        // through the returned pointer, as it need not lie in the first buffer.
        const zu_teng3dpoint* cur =
            cliprect(a, b, m, minx < e.fxmin || maxx > e.fxmax1, miny < e.fymin || maxy > e.fymax1, nbch);
        if (m < 3) continue;
        // Clipping is done in screen space on both roads; for a renderer working with camera-space
        // cells the clipped points are converted back afterwards.
        const bool back = (e.flag & ZU_ENG3D_CAMERACLIPPED) != 0;
        zu_teng3dpoint* first = takechain(m, [&](int32_t i, zu_teng3dpoint& p) {
            // The copy also overwrites the cell's next pointer, so the chain link has to be
            // written after this fill.
            p = cur[i];
            // Camera space takes the attributes back to the 0-255 scale.
            if (back) backtocamera(p, nbch, 1.0f / 65536.0f);
        });
        queueface(object, face, newcell(face, m, first));
    }
}

// ---------------------------------------------------------------- texture animation

void zu_eng3d_updatematerialanim(zu_teng3dface* cell, zu_tmaterial3d* material, int32_t counter, int32_t channel)
{
    // Coordinates are changed in place, so a freshly filled cell should be animated once per
    // channel; a second call would add the scroll again.
    if (!cell || !material || channel < 0 || channel > 3) return;
    // The block and scroll types read t as 16.16 steps: counter 10 at speed 32768 gives 327680,
    // which is step 5.
    const uint32_t t = static_cast<uint32_t>(counter) * static_cast<uint32_t>(material->animspeed);
    // The clamp keeps 256 >> sx between 2 and 256, so the masks built from it below stay valid.
    const int32_t sx = material->blocksizex < 0 ? 0 : (material->blocksizex > 7 ? 7 : material->blocksizex);
    const int32_t sy = material->blocksizey < 0 ? 0 : (material->blocksizey > 7 ? 7 : material->blocksizey);
    int32_t type = material->animtype;
    int32_t au = 0, av = 0, phase = 0;
    bool wave = false;
    // A scroll without block sizes has no direction to move in and becomes a wave of fixed size
    // 32, at half the phase speed of the wave type. The texture type is turned into a scroll only
    // further down, so it never takes this branch.
    if (type == ZU_MATERIAL3D_ANIMSCROLL && sx == 0 && sy == 0) {
        wave = true;
        au = av = 32;
        phase = static_cast<int32_t>(t >> 13);
    } else if (type == ZU_MATERIAL3D_ANIMWAVE) {
        wave = true;
        au = 1 << sx;
        av = 1 << sy;
        phase = static_cast<int32_t>(t >> 12);
    } else if (type == ZU_MATERIAL3D_ANIMTEXTURE) {
        if (sx == 0 && sy == 0) return;
        type = ZU_MATERIAL3D_ANIMSCROLL;
    } else if (type != ZU_MATERIAL3D_ANIMBLOCK && type != ZU_MATERIAL3D_ANIMSCROLL) {
        return;
    }
    if (type == ZU_MATERIAL3D_ANIMBLOCK && sx == 0) return;

    const bool camera = eng3d_face_cameraroad();
    zu_teng3dpoint* p = cell->point;
    for (int32_t i = 0; i < cell->nbpoint && p; ++i, p = p->next) {
        float& u = p->u[channel];
        float& v = p->v[channel];
        // On the screen-space road u / z removes the depth and leaves a 16.16 coordinate: 32768 at
        // z = 1/256 gives 8388608, which is 128 units. Multiplying by z afterwards restores the
        // cell's scaling.
        const float z = camera ? 1.0f : p->z;
        if (wave) {
            if (camera) {
                // Both angles are taken before u is changed, so v's displacement follows the
                // original position. A coordinate of 10 gives angle 160, the same as the shift by
                // 12 on the other road.
                const int32_t iu = zu_wrapmul(zu_ftoi(u), 16), iv = zu_wrapmul(zu_ftoi(v), 16);
                const int32_t a = zu_wrapadd(zu_wrapadd(iu, iv), phase);
                u += static_cast<float>(au) * zu_math_fcos[iu & ZU_MATH_ANGLEMASK] * zu_math_fcos[a & ZU_MATH_ANGLEMASK];
                v += static_cast<float>(av) * zu_math_fcos[iv & ZU_MATH_ANGLEMASK] * zu_math_fsin[a & ZU_MATH_ANGLEMASK];
            } else {
                int32_t fu = zu_ftoi(u / z), fv = zu_ftoi(v / z);
                const int32_t iu = zu_sar(fu, 12), iv = zu_sar(fv, 12);
                const int32_t a = zu_wrapadd(zu_wrapadd(iu, iv), phase);
                fu = zu_wrapadd(fu, zu_ftoi(65536.0f * static_cast<float>(au) * zu_math_fcos[iu & ZU_MATH_ANGLEMASK] *
                                            zu_math_fcos[a & ZU_MATH_ANGLEMASK]));
                // Here the angle is taken again from the displaced u, so u must be finished before
                // v.
                const int32_t a2 = zu_wrapadd(zu_wrapadd(zu_sar(fu, 12), iv), phase);
                fv = zu_wrapadd(fv, zu_ftoi(65536.0f * static_cast<float>(av) * zu_math_fcos[iv & ZU_MATH_ANGLEMASK] *
                                            zu_math_fsin[a2 & ZU_MATH_ANGLEMASK]));
                u = static_cast<float>(fu) * z;
                v = static_cast<float>(fv) * z;
            }
            continue;
        }
        if (type == ZU_MATERIAL3D_ANIMBLOCK) {
            // 16.16 texture coordinates of the point.
            const uint32_t uu = camera ? static_cast<uint32_t>(zu_shl(zu_ftoi(u), 16)) : static_cast<uint32_t>(zu_ftoi(u / z));
            const uint32_t nx = 256u >> sx;
            // nx is a power of two, so the mask wraps the frame number: with sx = 5 there are 8
            // columns, and step 10 shows column 2.
            const uint32_t frame = (t >> 16) & (nx - 1);
            const uint32_t bu = uint32_t(1) << (sx + 16);
            // The coordinate is reduced to its offset within a block, then moved to the current
            // one. With sx = 5 and column 2, a u of 40 becomes 8 + 2 * 32 = 72. The last mask
            // drops the fraction and wraps at 256.
            const uint32_t nu = ((uu & (bu - 1)) + frame * bu) & 0xFF0000u;
            u = camera ? static_cast<float>(nu) / 65536.0f : static_cast<float>(nu) * z;
            if (sy >= 1) {
                const uint32_t vv =
                    camera ? static_cast<uint32_t>(zu_shl(zu_ftoi(v), 16)) : static_cast<uint32_t>(zu_ftoi(v / z));
                const uint32_t ny = 256u >> sy;
                // Steps run along a row before going down: with 8 columns and 8 rows, step 10 is
                // column 2 of row 1, and step 64 starts over.
                const uint32_t row = ((t >> 16) & (nx * ny - 1)) / nx;
                const uint32_t bv = uint32_t(1) << (sy + 16);
                const uint32_t nv = ((vv & (bv - 1)) + row * bv) & 0xFF0000u;
                v = camera ? static_cast<float>(nv) / 65536.0f : static_cast<float>(nv) * z;
            }
            continue;
        }
        // Scroll.
        if (sx >= 1) u += static_cast<float>((t << (sx - 1)) & 0xFFFFFFu) / 65536.0f * (camera ? 1.0f : 65536.0f * z);
        if (sy >= 1) v += static_cast<float>((t << (sy - 1)) & 0xFFFFFFu) / 65536.0f * (camera ? 1.0f : 65536.0f * z);
    }
}
