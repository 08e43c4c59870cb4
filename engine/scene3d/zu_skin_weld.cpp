// Skins: weld tables and the weld step (see zu_skin.h).
//
// Decisions of this file:
// - zu_skin_makeweld does nothing for an object that is already the second
//   object of any row of the level: the guard reads every row, so an object
//   is welded once and welding it again needs zu_skin_deleteweld first.
// - Link lists are arrays of 8-byte cells. The weld step reads every kind of
//   list (a free list through its cell chain) and skips a link whose vertex
//   lies beyond either object's current point buffers (a scene edited after
//   welding), and the normals of a link unless both objects hold destination
//   normals for it.
#include "zu_skin.h"

#include "zu_array.h"
#include "zu_eng3d.h"
#include "zu_profile.h"
#include "zu_scn3d.h"
#include "zu_scn3d_display.h"
#include "zu_xarray.h"

namespace {

constexpr const char* kSkinWeldSource = "zu_skin";

// The skin's scn3d, weld and nbweld are all indexed by level, so this test has to come before any
// of them is read.
bool skin_weld_validlevel(int32_t level) { return level >= 0 && level < ZU_SKIN_NBLOD; }

// The level's scene when the object index names one of its rows, else null.
zu_tscn3d* sceneof(zu_tskin* skin, int32_t level, int32_t obj3d)
{
    if (!skin || !skin_weld_validlevel(level)) return nullptr;
    zu_tscn3d* scene = skin->scn3d[level];
    if (!scene || !scene->obj3d || obj3d < 0 || obj3d >= scene->nbobj3d) return nullptr;
    return scene;
}

zu_tskinweld* skin_weld_row(zu_tskin* skin, int32_t level, int32_t n)
{
    if (!skin || !skin_weld_validlevel(level) || !skin->weld[level] || n < 0 || n >= skin->nbweld[level])
        return nullptr;
    return &skin->weld[level][n];
}

// A list whose cells are smaller than a link record is refused, because reading a link from such a
// cell would run past its end.
zu_tskinweldlink* link(zu_tskinweld* w, int32_t n)
{
    if (!w || !w->links || zu_xarray_getsize(w->links) < static_cast<int32_t>(sizeof(zu_tskinweldlink)))
        return nullptr;
    return static_cast<zu_tskinweldlink*>(zu_xarray_getcell(w->links, n, 0));
}

// Calls f(link) for each link of the row in list order.
template <typename F>
void eachlink(zu_tskinweld& w, F&& f)
{
    zu_txarray* x = w.links;
    if (!x || x->size < static_cast<int32_t>(sizeof(zu_tskinweldlink))) return;
    // Types up to 1 keep their cells in one block and are walked by index; the others are followed
    // from cell to cell. The stride is the list's own cell size, not the size of a link, so larger
    // cells with the link at their front are read correctly too.
    if (x->type <= 1) {
        auto* cells = static_cast<uint8_t*>(x->data);
        if (!cells) return;
        const size_t size = static_cast<size_t>(x->size);
        for (int32_t i = 0; i < x->nbcell; ++i)
            f(*reinterpret_cast<const zu_tskinweldlink*>(cells + static_cast<size_t>(i) * size));
        return;
    }
    for (void* c = zu_xarray_getcellfirst(x, 0); c; c = zu_xarray_getnextcell(x, c))
        f(*static_cast<const zu_tskinweldlink*>(c));
}

// Both sides end up with identical values, as b is copied from the new a and not computed again: 1
// and 3 both become 2. Each b component is read before it is overwritten.
inline void average(float* a, float* b)
{
    a[0] = (a[0] + b[0]) * 0.5f;
    a[1] = (a[1] + b[1]) * 0.5f;
    a[2] = (a[2] + b[2]) * 0.5f;
    b[0] = a[0], b[1] = a[1], b[2] = a[2];
}

inline void follow(const float* a, float* b) { b[0] = a[0], b[1] = a[1], b[2] = a[2]; }

// One pass over the level's rows: averaging, or copying the first object's
// values onto the second's.
void weldpass(zu_tskin* skin, int32_t level, bool screen, bool copy)
{
    // The scene is used without a check here; zu_skin_applyweld has already made sure that it and
    // its object rows exist.
    zu_tscn3d* scene = skin->scn3d[level];
    const int32_t nbobj3d = scene->nbobj3d;
    for (int32_t r = 0; r < skin->nbweld[level]; ++r) {
        zu_tskinweld& w = skin->weld[level][r];
        // Rows keep object indices, which may no longer fit a scene that has changed since the
        // weld was made.
        if (w.srcobj3d < 0 || w.srcobj3d >= nbobj3d || w.dstobj3d < 0 || w.dstobj3d >= nbobj3d) continue;
        zu_tobj3d& a = scene->obj3d[w.srcobj3d];
        zu_tobj3d& b = scene->obj3d[w.dstobj3d];
        if (!a.destpoint || !b.destpoint) continue;
        const int32_t na = zu_obj3d_nbdestpoint(a), nb = zu_obj3d_nbdestpoint(b);
        const bool proj = screen && a.projpoint && b.projpoint;
        const bool normals = a.destnormal && b.destnormal;
        // With normals missing on either side the counts stay 0, so the index tests below also
        // keep the null arrays from being touched.
        const int32_t nna = normals ? zu_obj3d_nbdestnormal(a) : 0, nnb = normals ? zu_obj3d_nbdestnormal(b) : 0;
        eachlink(w, [&](const zu_tskinweldlink& l) {
            const int32_t p = l.srcvertex, q = l.dstvertex;
            if (p < 0 || q < 0 || p >= na || q >= nb) return;
            // A vertex takes three floats, so vertex 5 starts at float 15.
            const size_t pi = static_cast<size_t>(p) * 3, qi = static_cast<size_t>(q) * 3;
            if (copy) {
                if (proj) follow(a.projpoint + pi, b.projpoint + qi);
                follow(a.destpoint + pi, b.destpoint + qi);
                if (p < nna && q < nnb) follow(a.destnormal + pi, b.destnormal + qi);
            } else {
                if (proj) average(a.projpoint + pi, b.projpoint + qi);
                average(a.destpoint + pi, b.destpoint + qi);
                if (p < nna && q < nnb) average(a.destnormal + pi, b.destnormal + qi);
            }
        });
    }
}

}  // namespace

// Compares every point of the object with every point of each other object in the rest pose. Each
// object with at least one close pair gets one row, with that object first and obj3d second. The
// last parameter is unused.
void zu_skin_makeweld(zu_tskin* skin, int32_t level, int32_t obj3d, int32_t)
{
    zu_tscn3d* scene = sceneof(skin, level, obj3d);
    if (!scene) return;
    for (int32_t r = 0; r < skin->nbweld[level]; ++r)
        if (skin->weld[level][r].dstobj3d == obj3d) return;

    // The rest frame: the pose at counter 0 in scene space.
    scene->counter = 0;
    // Camera and scene matrices must be neutral before the transform, so that the points compared
    // below are in one common space. The counter, camera and matrices are not restored afterwards.
    scene->camposx = scene->camposy = scene->camposz = 0.0f;
    zu_math_matrixsetidentity(&scene->cameramatrix);
    zu_math_matrixsetidentity(&scene->scenematrix);
    zu_scn3d_transform3d(scene);

    const float size = zu_eng3d_getweldingsize();
    // Squared distances are compared, which saves the root. The limit is the squared diagonal of a
    // cube with side size: for size 2 it is 12, so an offset of (2, 2, 2) still welds and (3, 2,
    // 0), at 13, does not.
    const float limit = 3.0f * (size * size);
    const zu_tobj3d& o = scene->obj3d[obj3d];
    const int32_t no = o.destpoint ? zu_obj3d_nbdestpoint(o) : 0;
    for (int32_t j = 0; j < scene->nbobj3d; ++j) {
        if (j == obj3d) continue;
        // Skips a pair already welded the other way round. If object 2 was welded first and got
        // the row 1 to 2, welding object 1 must not add 2 to 1, or the two would pull on each
        // other twice.
        bool welded = false;
        for (int32_t r = 0; r < skin->nbweld[level] && !welded; ++r)
            welded = skin->weld[level][r].srcobj3d == obj3d && skin->weld[level][r].dstobj3d == j;
        if (welded) continue;
        const zu_tobj3d& other = scene->obj3d[j];
        const int32_t nj = other.destpoint ? zu_obj3d_nbdestpoint(other) : 0;
        zu_tskinweld* w = nullptr;
        for (int32_t p = 0; p < nj; ++p) {
            const float* a = other.destpoint + static_cast<size_t>(p) * 3;
            for (int32_t q = 0; q < no; ++q) {
                const float* b = o.destpoint + static_cast<size_t>(q) * 3;
                const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
                // Written as a negated comparison so that a NaN distance is rejected as well.
                if (!(dx * dx + dy * dy + dz * dz <= limit)) continue;
                if (!w) {
                    // The row is made only at the first close pair, so objects that don't touch
                    // leave none. Inserting may move the rows, so w is valid only until the next
                    // insertion, which comes with another j at the earliest.
                    w = static_cast<zu_tskinweld*>(zu_array_insertcelldebug(
                        &skin->nbweld[level], reinterpret_cast<void**>(&skin->weld[level]),
                        static_cast<int32_t>(sizeof(zu_tskinweld)), 0, kSkinWeldSource, __LINE__));
                    if (!w) return;
                    w->srcobj3d = j;
                    w->dstobj3d = obj3d;
                    w->links = nullptr;
                }
                if (!w->links)
                    w->links = zu_xarray_newarraydebug(static_cast<int32_t>(sizeof(zu_tskinweldlink)), kSkinWeldSource,
                                                       __LINE__);
                auto* cell =
                    static_cast<zu_tskinweldlink*>(zu_xarray_insertcellenddebug(w->links, kSkinWeldSource, __LINE__));
                if (!cell) continue;
                // The source vertex belongs to the other object, the destination vertex to obj3d.
                // A vertex close to several others gets a link for each.
                cell->srcvertex = p;
                cell->dstvertex = q;
            }
        }
    }
}

// Removes only the rows in which the object is second. Rows in which it is first were made by
// welding the other object and stay.
void zu_skin_deleteweld(zu_tskin* skin, int32_t level, int32_t obj3d)
{
    if (!sceneof(skin, level, obj3d)) return;
    // Runs backwards because deleting a row moves the later ones down; going forwards, the row
    // after a deleted one would be skipped. The links are freed first, as the row holds the only
    // pointer to them here.
    for (int32_t r = skin->nbweld[level] - 1; r >= 0; --r) {
        zu_tskinweld& w = skin->weld[level][r];
        if (w.dstobj3d != obj3d) continue;
        if (w.links) zu_xarray_freedebug(w.links, kSkinWeldSource, __LINE__);
        zu_array_deletecelldebug(&skin->nbweld[level], reinterpret_cast<void**>(&skin->weld[level]),
                                 static_cast<int32_t>(sizeof(zu_tskinweld)), r, kSkinWeldSource, __LINE__);
    }
}

int32_t zu_skin_getnbweld(zu_tskin* skin, int32_t level)
{
    return skin && skin_weld_validlevel(level) ? skin->nbweld[level] : 0;
}

// The 0 for a missing row is also a valid object index, so callers should keep n below
// zu_skin_getnbweld.
int32_t zu_skin_weldgetsrcobj3d(zu_tskin* skin, int32_t level, int32_t n)
{
    const zu_tskinweld* w = skin_weld_row(skin, level, n);
    return w ? w->srcobj3d : 0;
}

int32_t zu_skin_weldgetdstobj3d(zu_tskin* skin, int32_t level, int32_t n)
{
    const zu_tskinweld* w = skin_weld_row(skin, level, n);
    return w ? w->dstobj3d : 0;
}

int32_t zu_skin_weldgetnbvertexlink(zu_tskin* skin, int32_t level, int32_t n)
{
    const zu_tskinweld* w = skin_weld_row(skin, level, n);
    return w && w->links ? zu_xarray_getnbcell(w->links) : 0;
}

int32_t zu_skin_weldgetsrcvertexlink(zu_tskin* skin, int32_t level, int32_t n, int32_t l)
{
    const zu_tskinweldlink* c = link(skin_weld_row(skin, level, n), l);
    return c ? c->srcvertex : 0;
}

int32_t zu_skin_weldgetdstvertexlink(zu_tskin* skin, int32_t level, int32_t n, int32_t l)
{
    const zu_tskinweldlink* c = link(skin_weld_row(skin, level, n), l);
    return c ? c->dstvertex : 0;
}

// Needs the destination points of the current pose, so it belongs after the transform. Averaging
// alone leaves gaps where links form a chain. With A=0, B=4, C=8 and links A-B, B-C, the first
// pass gives 2, 5, 5 and the second 3.5, 4.25, 4.25; the copying pass then sets B and C to 3.5 and
// closes the seam.
void zu_skin_applyweld(zu_tskin* skin, int32_t level, int32_t screen)
{
    if (!skin || !skin_weld_validlevel(level) || !skin->scn3d[level] || !skin->scn3d[level]->obj3d ||
        !skin->weld[level] || skin->nbweld[level] <= 0)
        return;
    // Started only after the early return, so that each begin is matched by the end below.
    zu_profile_beginelementtime(ZU_PROFILE_TRANSFORM);
    weldpass(skin, level, screen != 0, false);
    weldpass(skin, level, screen != 0, false);
    weldpass(skin, level, screen != 0, true);
    zu_profile_endelementtime(ZU_PROFILE_TRANSFORM);
}
