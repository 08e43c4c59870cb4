// Scene merging, object copy and explosion (see zu_scn3d_merge.h).
#include "zu_scn3d_merge.h"

#include <cstring>
#include <string>
#include <vector>

#include "zu_array.h"
#include "zu_bitmap.h"
#include "zu_field.h"
#include "zu_material3d.h"
#include "zu_mem.h"
#include "zu_obj3d_edit.h"
#include "zu_obj3d_weld.h"
#include "zu_octree_edit.h"
#include "zu_report.h"
#include "zu_scn3d_anim.h"
#include "zu_scn3d_check.h"
#include "zu_scn3d_copy.h"
#include "zu_scn3d_forest.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_material.h"
#include "zu_str.h"
#include "zu_sys.h"
#include "zu_winbox.h"

namespace {

// Makes new object rows out of existing ones. A merge takes a deep copy of the source, shifts its
// row indices by the destination's object count, moves its rows over byte by byte and frees what
// is left of the copy. An explosion repeats one step: find a cluster of faces, copy the object,
// then delete the cluster from the object and all other faces from the copy. Appending a row may
// move the object array, so row pointers are fetched again after each append.
constexpr const char* kScn3dMergeSource = "zu_scn3d";
constexpr const char* kExploding = "Exploding object...";
constexpr const char* kOptimizationKey = "importer_optimizationlevel";

void scn3d_merge_dropfacades(zu_tscn3d* s)
{
    for (int32_t i = 0; i < s->nbobj3d; ++i) zu_obj3d_dropparentclass(&s->obj3d[i]);
}

// Row o holds a byte copy of another row: it gets its own storage for every
// list. When memory runs out the row is emptied (the scene check drops it).
void ownlists(zu_tobj3d& o, zu_tscn3d* scene)
{
    if (zu_obj3d_copylists(&o, scene)) return;
    zu_report_outofmemory("zu_scn3d_copyobj3d");
    zu_obj3d_freecontents(&o);
    zu_obj3d_makepointer(&o, scene);
}

const char* scn3d_merge_bitmapname(const zu_tmaterial3d& m) { return m.bitmap ? m.bitmap->name : nullptr; }

// Materials without a bitmap have no name and match nothing, not even each other.
bool samename(const zu_tmaterial3d& a, const zu_tmaterial3d& b)
{
    const char* x = scn3d_merge_bitmapname(a);
    const char* y = scn3d_merge_bitmapname(b);
    return x && y && zu_str_cmpcase(x, y) == 0;
}

// The destination index of the source's material m (added when no
// destination material has its name).
int32_t matchmaterial(zu_tscn3d* d, zu_tscn3d* c, int32_t m)
{
    // The clamp needs at least one source material; with none the upper limit would be -1. The
    // caller checks this first.
    if (m < 0) m = 0;
    if (m >= c->nbmaterial) m = c->nbmaterial - 1;
    for (int32_t i = 0; i < d->nbmaterial; ++i)
        if (samename(d->material[i], c->material[m])) return i;
    // A material added here is found by the search above when a later face asks for the same name,
    // so it is added once.
    zu_tbitmap* bitmap = zu_bitmap_copy(c->material[m].bitmap);
    // Without a bitmap copy the face falls back to the last destination material, or to index 0
    // when there is none.
    if (!bitmap) return d->nbmaterial > 0 ? d->nbmaterial - 1 : 0;
    const int32_t at = zu_scn3d_insertmaterial3d(d, bitmap, zu_material3d_getcompression(&c->material[m]));
    return at;
}

// Moves the rows of c (a deep copy of the source) to the end of d; c keeps
// empty rows.
void takeobjects(zu_tscn3d* d, zu_tscn3d* c, int32_t base)
{
    for (int32_t k = 0; k < c->nbobj3d; ++k) {
        const int32_t n = d->nbobj3d;
        auto* row = static_cast<zu_tobj3d*>(zu_array_insertcelldebug(
            &d->nbobj3d, reinterpret_cast<void**>(&d->obj3d), sizeof(zu_tobj3d), n, kScn3dMergeSource, __LINE__));
        if (!row) break;
        std::memcpy(static_cast<void*>(row), &c->obj3d[k], sizeof *row);
        // The lists now belong to the destination row. Zeroing the old row keeps the later release
        // of c from freeing them a second time.
        std::memset(static_cast<void*>(&c->obj3d[k]), 0, sizeof(zu_tobj3d));
        // A parent of -1 marks a root and must stay as it is. With 5 objects already in the
        // destination, source row 0 lands at 5 and parent 2 becomes 7.
        if (row->parent != -1) row->parent += base;
        for (int32_t i = 0; i < row->nbchild; ++i) row->child[i] += base;
        zu_obj3d_makepointer(row, d);
        if (c->nbmaterial > 0)
            for (int32_t f = 0; f < row->nbface; ++f) {
                zu_tobj3dface& face = d->obj3d[n].face[f];
                // The limit of 4 keeps the loop inside the face's four material slots, whatever
                // the channel count says.
                for (int32_t ch = 0; ch < face.nbchannel && ch < 4; ++ch)
                    face.material[ch] = matchmaterial(d, c, face.material[ch]);
            }
        zu_obj3d_makepointer(&d->obj3d[n], d);
    }
}

}  // namespace

void zu_scn3d_mergescn3d(zu_tscn3d* d, zu_tscn3d* source)
{
    if (!d || !source) return;
    zu_tscn3d* c = zu_scn3d_copy(source);  // also when d is the source
    if (!c) {
        zu_report_outofmemory("zu_scn3d_mergescn3d");
        return;
    }
    scn3d_merge_dropfacades(d);
    // Taken before any row is appended, because every root, parent and child index of the source
    // is shifted by this count.
    const int32_t base = d->nbobj3d;
    for (int32_t r = 0; r < c->nbroot; ++r) {
        // The root entries name rows that takeobjects appends further down, in the same order as
        // in the source.
        const int32_t index = c->root[r] + base;
        zu_array_insertarraydebug(&d->nbroot, reinterpret_cast<void**>(&d->root), sizeof(int32_t), d->nbroot, 1,
                                  &index, kScn3dMergeSource, __LINE__);
    }
    // Destination materials named like a source material take its bitmap.
    if (c->nbmaterial > 0 && c->nbobj3d > 0)
        for (int32_t i = 0; i < d->nbmaterial; ++i)
            for (int32_t m = 0; m < c->nbmaterial; ++m) {
                if (!samename(d->material[i], c->material[m])) continue;
                // The replace call takes ownership, so each destination material needs a copy of
                // its own. If the copy is null, the call does nothing and the old bitmap stays.
                zu_scn3d_replacematerial3d(d, zu_bitmap_copy(c->material[m].bitmap), i);
                break;
            }
    takeobjects(d, c, base);
    if (c->nbcamerakey > 0)
        zu_array_insertarraydebug(&d->nbcamerakey, reinterpret_cast<void**>(&d->camerakey), sizeof(zu_tcamerakey),
                                  d->nbcamerakey, c->nbcamerakey, c->camerakey, kScn3dMergeSource, __LINE__);
    zu_scn3d_updatenbmaxanim(d);
    zu_scn3d_free(c);
}

void zu_scn3d_copyobj3d(zu_tscn3d* s, int32_t i)
{
    if (!s || i < 0 || i >= s->nbobj3d) return;
    scn3d_merge_dropfacades(s);
    zu_tobj3d snapshot;
    // The bytes are saved before the insertion, which may move the array and leave a pointer to
    // row i dangling.
    std::memcpy(static_cast<void*>(&snapshot), &s->obj3d[i], sizeof snapshot);
    const int32_t n = s->nbobj3d;
    auto* row = static_cast<zu_tobj3d*>(zu_array_insertcelldebug(
        &s->nbobj3d, reinterpret_cast<void**>(&s->obj3d), sizeof(zu_tobj3d), n, kScn3dMergeSource, __LINE__));
    if (!row) return;
    std::memcpy(static_cast<void*>(row), &snapshot, sizeof *row);
    // Cleared before ownlists runs, so the new row neither shares nor duplicates the original's
    // child list.
    row->nbchild = 0;  // children are not copied
    row->child = nullptr;
    row->parent = -1;
    ownlists(*row, s);
    zu_scn3d_unlinkobj3d(s, n);  // a root
    // The insertion may have moved all the rows, so the pointers are set up again for each one,
    // not just for the copy.
    for (int32_t k = 0; k < s->nbobj3d; ++k) zu_obj3d_makepointer(&s->obj3d[k], s);
    if (s->obj3d[i].parent != -1) zu_scn3d_linkobj3d(s, n, s->obj3d[i].parent);
}

void zu_scn3d_explodeobj3d(zu_tscn3d* s, int32_t i, float distance)
{
    // Written as a negated comparison so that a distance that is not a number is refused as well.
    if (!s || i < 0 || i >= s->nbobj3d || !(distance > 1.0f) || s->obj3d[i].nbface <= 0) return;
    zu_obj3d_freeoctree(&s->obj3d[i]);
    zu_report_print(kExploding);
    zu_report_print(s->obj3d[i].name);
    zu_twbwindow* w = zu_winbox_installprogress(-1, -1);
    zu_winbox_progress(w, kExploding, 2, 0);
    // Trying every seed compares each face with each other face on every pass, so its cost grows
    // with the square of the face count.
    const bool everyseed = zu_field_getnamedkeyint(zu_sys_getfield(), kOptimizationKey, -1) == 2;
    const float limit2 = distance * distance;
    const int64_t total = s->obj3d[i].nbface;
    std::vector<int32_t> a, b;
    for (int32_t k = 0;; ++k) {
        zu_tobj3d* o = &s->obj3d[i];
        // Progress runs from 0 to 256: with 200 faces at the start and 50 left it is 150 * 256 /
        // 200 = 192. The 64-bit total keeps the product from overflowing on very large meshes.
        zu_winbox_progress(w, kExploding, 2, static_cast<int32_t>((total - o->nbface) * 256 / total));
        a.clear();
        b.clear();
        for (int32_t seed = 0; seed < (everyseed ? o->nbface : 1); ++seed) {
            float sx, sy, sz;
            zu_obj3d_getfacecenter(o, seed, &sx, &sy, &sz);
            for (int32_t f = 0; f < o->nbface; ++f) {
                float x, y, z;
                zu_obj3d_getfacecenter(o, f, &x, &y, &z);
                const float dx = x - sx, dy = y - sy, dz = z - sz;
                // Compares squared lengths, which saves the root: for distance 3 the limit is 9,
                // so an offset of (2, 2, 0) gives 8 and is in, while (2, 2, 2) gives 12 and is
                // out. Faces need not be connected to share a cluster.
                if (f == seed || dx * dx + dy * dy + dz * dz <= limit2) b.push_back(f);
            }
            // Only a strictly larger cluster wins, so the lowest seed is kept on a tie. After the
            // swap b holds the former best and has to be emptied.
            if (b.size() > a.size()) a.swap(b);
            b.clear();
        }
        // One cluster now covers all the remaining faces, and they stay in the object itself.
        if (static_cast<int32_t>(a.size()) >= o->nbface) break;
        // The copy call returns nothing, so its success is read from the row count.
        const int32_t before = s->nbobj3d;
        zu_scn3d_copyobj3d(s, i);
        if (s->nbobj3d != before + 1) break;  // out of memory
        o = &s->obj3d[i];
        zu_tobj3d* fragment = &s->obj3d[s->nbobj3d - 1];
        const std::string name = std::string(o->name) + "_exploded" + std::to_string(k);
        zu_obj3d_setname(fragment, name.c_str());
        // The indices in a are ascending, so deleting from the back leaves the ones still to come
        // valid: 7, then 4, then 1.
        for (size_t e = a.size(); e-- > 0;) zu_obj3d_deleteface(o, a[e]);
        // The fragment still has the face numbering from before the deletions, so the indices in a
        // fit it; b collects the faces outside the cluster.
        std::vector<bool> inside(static_cast<size_t>(fragment->nbface), false);
        for (int32_t f : a) inside[static_cast<size_t>(f)] = true;
        for (int32_t f = 0; f < fragment->nbface; ++f)
            if (!inside[static_cast<size_t>(f)]) b.push_back(f);
        for (size_t e = b.size(); e-- > 0;) zu_obj3d_deleteface(fragment, b[e]);
        zu_obj3d_weld(fragment);
        zu_obj3d_centerpivot(fragment);
    }
    zu_obj3d_weld(&s->obj3d[i]);
    zu_obj3d_centerpivot(&s->obj3d[i]);
    // Purging covers the whole scene, so unused materials that have nothing to do with this object
    // go too.
    zu_scn3d_purgematerial3d(s);
    zu_scn3d_check(s);
    zu_winbox_progress(w, kExploding, 2, 256);
    zu_winbox_uninstallprogress(w);
}
