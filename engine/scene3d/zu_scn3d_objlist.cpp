// A scene's object list (see zu_scn3d_objlist.h).
#include "zu_scn3d_objlist.h"

#include "zu_array.h"
#include "zu_driver.h"
#include "zu_numeric.h"
#include "zu_obj3d_edit.h"
#include "zu_render.h"
#include "zu_scn3d_forest.h"

namespace {

// Adds and removes a scene's object rows, appends faces to an object and measures the scene's
// bounds. Parents, children and roots are stored as row numbers, so a deletion first detaches the
// object, then renumbers all references, and only then removes the row. A new face is built from
// the vertices the render module holds at the time of the call, so they must be in place
// beforehand. The sphere is derived from the box, which covers visible objects only.
constexpr const char* kScn3dObjlistSource = "zu_scn3d";

void scn3d_objlist_dropfacades(zu_tscn3d* s)
{
    for (int32_t i = 0; i < s->nbobj3d; ++i) zu_obj3d_dropparentclass(&s->obj3d[i]);
}

// Keeps the low eight bits and does not clamp: 300 gives 44, so components are expected within 0
// to 255.
uint8_t colorbyte(float c) { return static_cast<uint8_t>(zu_ftoi(c) & 255); }

}  // namespace

void zu_scn3d_insertobj3d(zu_tscn3d* s, const char* name, float x, float y, float z)
{
    if (!s) return;
    const int32_t n = s->nbobj3d;
    auto* o = static_cast<zu_tobj3d*>(zu_array_insertcelldebug(&s->nbobj3d, reinterpret_cast<void**>(&s->obj3d),
                                                               sizeof(zu_tobj3d), n, kScn3dObjlistSource, __LINE__));
    if (!o) return;
    zu_obj3d_setname(o, name);
    o->posx = x, o->posy = y, o->posz = z;
    scn3d_objlist_dropfacades(s);
    zu_obj3d_makepointer(&s->obj3d[n], s);
    // 0 is a valid row number, so a root has to carry -1 before it is entered in the forest.
    s->obj3d[n].parent = -1;
    zu_scn3d_unlinkobj3d(s, n);
}

// The order matters: the children go to the object's parent, the object leaves the forest, the
// indices are renumbered, its contents are freed, and the row is removed last. Until then all rows
// keep their places, so o stays valid.
void zu_scn3d_deleteobj3d(zu_tscn3d* s, int32_t n)
{
    if (!s || n < 0 || n >= s->nbobj3d) return;
    zu_tobj3d* o = &s->obj3d[n];
    zu_obj3d_freeoctree(o);
    // Each pass moves one child; a damaged child list cannot loop longer.
    for (int32_t guard = s->nbobj3d; o->nbchild > 0 && guard > 0; --guard) {
        const int32_t before = o->nbchild;
        // The last child is taken first. It goes to the deleted object's own parent, or becomes a
        // root when that is -1.
        zu_scn3d_linkobj3d(s, o->child[o->nbchild - 1], o->parent);
        if (o->nbchild == before)  // refused: drop the entry
            zu_array_deletecellenddebug(&o->nbchild, reinterpret_cast<void**>(&o->child), sizeof(int32_t),
                                        kScn3dObjlistSource, __LINE__);
    }
    // Takes the object out of its parent's child list and makes it a root, so the loop below finds
    // its entry in the root list.
    zu_scn3d_unlinkobj3d(s, n);
    for (int32_t i = 0; i < s->nbroot;) {
        // After a removal the next entry slides into place i, so i must not advance. With n = 3,
        // roots 0, 3, 5 become 0, 4.
        if (s->root[i] == n) {
            zu_array_deletecelldebug(&s->nbroot, reinterpret_cast<void**>(&s->root), sizeof(int32_t), i,
                                     kScn3dObjlistSource, __LINE__);
            continue;
        }
        if (s->root[i] > n) --s->root[i];
        ++i;
    }
    for (int32_t i = 0; i < s->nbobj3d; ++i) {
        zu_tobj3d& r = s->obj3d[i];
        zu_obj3d_dropparentclass(&r);
        // Anticipates the shift made by the row removal at the end: with n = 3, parent 5 becomes
        // 4, while 2 and -1 stay.
        if (r.parent > n) --r.parent;
        for (int32_t c = 0; c < r.nbchild; ++c)
            if (r.child[c] > n) --r.child[c];
    }
    zu_obj3d_freecontents(o);
    zu_array_deletecelldebug(&s->nbobj3d, reinterpret_cast<void**>(&s->obj3d), sizeof(zu_tobj3d), n,
                             kScn3dObjlistSource, __LINE__);
}

// Appends one polygon with as many corners as the render module has vertices; fewer than three add
// nothing. A null array stands for zeros, and an array that is given must hold four entries even
// when nbchannel is smaller.
void zu_scn3d_insertobj3dface(zu_tscn3d* s, int32_t object, int32_t nbchannel, int32_t effectchannel,
                              int32_t smoothing, const int32_t* material, const int32_t* alpha, const int32_t* red,
                              const int32_t* green, const int32_t* blue, const int32_t* render, int32_t twosided)
{
    const int32_t nv = zu_render_getnbvertex();
    if (!s || nv <= 2 || object < 0 || object >= s->nbobj3d) return;
    zu_tobj3d* o = &s->obj3d[object];
    // An octree built earlier would not contain the new face.
    zu_obj3d_freeoctree(o);
    // The vertices are appended as new points, not shared with existing ones, so corner i can
    // refer to point firstpoint + i.
    const int32_t firstpoint = o->nbpoint;
    for (int32_t i = 0; i < nv; ++i) {
        zu_trendervertex v{};
        zu_render_getvertex(i, &v);
        zu_obj3d_insertpoint(o, v.x, v.y, v.z);
    }
    // The face's corners form one unbroken block that starts here; the face stores only this start
    // and the count.
    const int32_t first = o->nbcorner;
    auto* f = static_cast<zu_tobj3dface*>(zu_array_insertcelldebug(&o->nbface, reinterpret_cast<void**>(&o->face),
                                                                   sizeof(zu_tobj3dface), o->nbface,
                                                                   kScn3dObjlistSource, __LINE__));
    auto* c = static_cast<zu_tobj3dpointface*>(
        zu_array_insertblockdebug(&o->nbcorner, reinterpret_cast<void**>(&o->corner), sizeof(zu_tobj3dpointface), first,
                                  nv, kScn3dObjlistSource, __LINE__));
    // Faces and corners are separate arrays, so growing the second leaves f valid. Both must exist
    // before either is filled.
    if (!f || !c) return;
    f->flag = twosided ? ZU_OBJ3DFACE_TWOSIDED : 0u;
    f->nbchannel = static_cast<uint8_t>(nbchannel);
    f->effectchannel = static_cast<uint8_t>(effectchannel);
    f->smoothing = static_cast<uint16_t>(smoothing);
    for (int32_t k = 0; k < 4; ++k) {
        f->material[k] = material ? material[k] : 0;
        f->render[k] = static_cast<uint8_t>(render ? render[k] : 0);
        f->color[k][0] = static_cast<uint8_t>(alpha ? alpha[k] : 0);
        f->color[k][1] = static_cast<uint8_t>(red ? red[k] : 0);
        f->color[k][2] = static_cast<uint8_t>(green ? green[k] : 0);
        f->color[k][3] = static_cast<uint8_t>(blue ? blue[k] : 0);
    }
    f->nbcorner = static_cast<uint16_t>(nv);
    f->firstcorner = static_cast<uint32_t>(first);
    for (int32_t i = 0; i < nv; ++i) {
        zu_trendervertex v{};
        zu_render_getvertex(i, &v);
        c[i].point = static_cast<uint32_t>(firstpoint + i);
        for (int32_t k = 0; k < 4; ++k) c[i].u[k] = v.u[k], c[i].v[k] = v.v[k];
        // Baked and lit colours start out equal, so the per-frame reset, which copies baked to
        // lit, does not alter the new face. Byte 0, the leading byte, is not written here.
        c[i].baked[1] = c[i].lit[1] = colorbyte(v.red);
        c[i].baked[2] = c[i].lit[2] = colorbyte(v.green);
        c[i].baked[3] = c[i].lit[3] = colorbyte(v.blue);
    }
    // Runs last, after the point, face and corner arrays have grown and may have moved.
    zu_obj3d_makepointer(o, s);
}

void zu_scn3d_insertobj3dsimpleface(zu_tscn3d* s, int32_t object, int32_t effectchannel, int32_t smoothing,
                                    int32_t material, int32_t alpha, int32_t red, int32_t green, int32_t blue,
                                    int32_t render, int32_t twosided)
{
    // The call below reads all four entries of each array whatever the channel count, so the three
    // unused channels are filled with zeros.
    const int32_t m[4] = {material, 0, 0, 0}, a[4] = {alpha, 0, 0, 0}, r[4] = {red, 0, 0, 0},
                  g[4] = {green, 0, 0, 0}, b[4] = {blue, 0, 0, 0}, rm[4] = {render, 0, 0, 0};
    zu_scn3d_insertobj3dface(s, object, 1, effectchannel, smoothing, m, a, r, g, b, rm, twosided);
}

// The smallest axis-aligned box around the points of all visible objects. A null scene or one
// without visible points gives six zeros, and null output pointers are skipped.
void zu_scn3d_calculatebox(zu_tscn3d* s, float* minx, float* maxx, float* miny, float* maxy, float* minz,
                           float* maxz)
{
    float b[6] = {0, 0, 0, 0, 0, 0};
    bool any = false;
    for (int32_t i = 0; s && i < s->nbobj3d; ++i) {
        const zu_tobj3d& o = s->obj3d[i];
        if (o.flag & ZU_OBJ3D_HIDDEN) continue;
        const float pos[3] = {o.posx, o.posy, o.posz};
        for (int32_t p = 0; p < o.nbpoint; ++p)
            for (int32_t k = 0; k < 3; ++k) {
                // Points are stored relative to the object's position, which is added here; no
                // rotation or scale enters the box.
                const float v = o.point[3 * p + k] + pos[k];
                if (!any || v < b[2 * k]) b[2 * k] = v;
                if (!any || v > b[2 * k + 1]) b[2 * k + 1] = v;
                // Set only after the third axis, so the first point starts minimum and maximum on
                // all three. Otherwise the zeros from the start would pull the origin into the
                // box.
                if (k == 2) any = true;
            }
    }
    float* outs[6] = {minx, maxx, miny, maxy, minz, maxz};
    for (int32_t k = 0; k < 6; ++k)
        if (outs[k]) *outs[k] = b[k];
}

// The centre is the middle of the box and the radius half its diagonal: a box of 2 x 4 x 4 gives
// sqrt(4 + 16 + 16) / 2 = 3. The sphere holds every visible point but need not be the smallest one
// that does.
void zu_scn3d_calculatesphere(zu_tscn3d* s, float* x, float* y, float* z, float* radius)
{
    float b[6];
    zu_scn3d_calculatebox(s, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]);
    if (x) *x = (b[0] + b[1]) * 0.5f;
    if (y) *y = (b[2] + b[3]) * 0.5f;
    if (z) *z = (b[4] + b[5]) * 0.5f;
    const float dx = b[1] - b[0], dy = b[3] - b[2], dz = b[5] - b[4];
    if (radius) *radius = 0.5f * zu_driver_sqrt(dx * dx + dy * dy + dz * dz);
}
