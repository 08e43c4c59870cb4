// Scene repair and face-material cleanup (see zu_scn3d_check.h).
#include "zu_scn3d_check.h"

#include <algorithm>

#include "zu_array.h"
#include "zu_bitmap.h"
#include "zu_driver.h"
#include "zu_kostools.h"
#include "zu_material3d.h"
#include "zu_math.h"
#include "zu_mem.h"
#include "zu_obj3d_edit.h"
#include "zu_obj3d_transform.h"
#include "zu_obj3d_weld.h"
#include "zu_octree_edit.h"
#include "zu_render.h"
#include "zu_scn3d_anim.h"
#include "zu_report.h"
#include "zu_scn3d_material.h"
#include "zu_scn3d_objlist.h"
#include "zu_winbox.h"

namespace {

// Repairs a scene so that its objects, face materials and normals agree with each other, and
// simplifies face render modes that their texture or colour does not need. zu_scn3d_check removes
// empty objects first, then settles the material table, and only then clamps face indices against
// it. zu_scn3d_cleanupfacematerial is a separate pass over the material slots of each face, with a
// progress window. Both use clampmaterial and sortedbit, so indices and the sorted flag follow the
// same rules.
constexpr const char* kScn3dCheckSource = "zu_scn3d";
constexpr int32_t kScn3dCheckVec = 3 * static_cast<int32_t>(sizeof(float));

// ---- the check's own steps ----

void sortedbit(zu_tobj3dface& f)
{
    f.flag &= ~uint32_t(ZU_OBJ3DFACE_SORTED);
    // Only the first channel's mode decides the flag, so it must be recomputed whenever render[0]
    // changes.
    if (zu_render_issorted(f.render[0])) f.flag |= ZU_OBJ3DFACE_SORTED;
}

int32_t clampmaterial(int32_t index, int32_t count)
{
    // With 3 materials, 7 becomes 2 and -1 becomes 0. An empty table gives -1 first, which the
    // second test turns into 0.
    if (index >= count) index = count - 1;
    return index < 0 ? 0 : index;
}

void addnullpicture(zu_tscn3d* s)
{
    zu_tbitmap* b = zu_bitmap_create(ZU_SCN3D_NULLPICTURE, 8, 8, 8);
    if (!b) return;
    for (int32_t i = 0; i < 256; ++i) zu_bitmap_setpalette(b, i, i, 0, 128 + i / 2, 0);
    // The largest value is 4 * 7 * 7 = 196, so the pattern fits a byte.
    if (b->picture)
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 8; ++x) b->picture[y * 8 + x] = uint8_t((4 * y * x) & 0xff);
    zu_scn3d_insertmaterial3d(s, b, 1);
}

bool hasnormals(const zu_tobj3d* o) { return o->nbnormal > 0 || o->nbmorphnormal > 0 || o->destnormal; }

void checknormals(zu_tobj3d* o)
{
    if (o->flag & ZU_OBJ3D_NORMALBITS) {
        // An object of 100 points and 5 morph targets needs 100 normals and 500 morph normals; any
        // other counts rebuild them. The product is 64-bit so it cannot overflow.
        if (o->nbnormal == 0 || o->nbnormal != o->nbpoint ||
            int64_t(o->nbmorphnormal) != int64_t(o->nbmorph) * o->nbnormal)
            zu_obj3d_makenormpts(o);
    } else if (hasnormals(o)) {
        zu_obj3d_deletenormpts(o);
    }
}

}  // namespace

zu_tscn3d* zu_scn3d_check(zu_tscn3d* s)
{
    if (!s) return nullptr;
    // The index advances only when the object is kept, because a deletion moves the next object
    // into slot i.
    for (int32_t i = 0; i < s->nbobj3d;) {
        const zu_tobj3d& o = s->obj3d[i];
        if (o.nbface <= 0 || o.nbpoint <= 0)
            zu_scn3d_deleteobj3d(s, i);
        else
            ++i;
    }
    for (int32_t m = 0; m < s->nbmaterial; ++m) zu_material3d_check(&s->material[m]);
    // Has to come before the face loop, whose clamping needs a material at index 0.
    if (s->nbmaterial == 0) addnullpicture(s);

    for (int32_t i = 0; i < s->nbobj3d; ++i) {
        zu_tobj3d* o = &s->obj3d[i];
        for (int32_t f = 0; f < o->nbface; ++f) {
            zu_tobj3dface& face = o->face[f];
            sortedbit(face);
            face.nbchannel = uint8_t(std::clamp<int32_t>(face.nbchannel, 1, 4));
            // All four slots are clamped, including those beyond nbchannel.
            for (int32_t& m : face.material) m = clampmaterial(m, s->nbmaterial);
        }
        checknormals(o);
        zu_obj3d_makesphere(o);
        if (o->nbquaternkey > 0 || o->nbmorph > 0) zu_obj3d_freeoctree(o);
        zu_obj3d_makepointer(o, s);
    }
    // Removing objects can lower the largest key count.
    zu_scn3d_updatenbmaxanim(s);
    return s;
}

void zu_scn3d_cleanupfacematerial(zu_tscn3d* s)
{
    if (!s || s->nbmaterial <= 0) return;
    zu_twbwindow* w = zu_winbox_installprogress(-1, -1);
    const char* text = "Cleaning face materials...";
    zu_report_print(text);
    int32_t errors = 0;
    const int32_t n = s->nbobj3d;
    for (int32_t i = 1; i <= n; ++i) {
        // Redraws only when the position on the 0 to 256 scale changes: with 1000 objects the
        // first redraw comes at i = 4. With no objects the loop never runs, so n is not a zero
        // divisor.
        if ((i - 1) * 256 / n != i * 256 / n) zu_winbox_progress(w, text, 0, i * 256 / n);
        zu_tobj3d& o = s->obj3d[i - 1];
        for (int32_t f = 0; f < o.nbface; ++f) {
            zu_tobj3dface& face = o.face[f];
            for (int32_t c = 0; c < 4; ++c) {
                // Must precede the noalpha test, which indexes the material table with this value.
                face.material[c] = clampmaterial(face.material[c], s->nbmaterial);
                const bool opaque = face.color[c][0] == 255;
                // Whether the slot's texture has alpha is asked only for the modes that read it.
                auto noalpha = [&] { return zu_bitmap_isalphapresent(s->material[face.material[c]].bitmap) == 0; };
                int32_t mode = face.render[c];
                // An alpha mode on a texture without alpha falls back according to the colour:
                // ZU_RENDER_MAPALPHA becomes ZU_RENDER_MAP at 255 and ZU_RENDER_MAPTRANS at 128.
                switch (mode) {
                case ZU_RENDER_MAPTRANS: mode = opaque ? ZU_RENDER_MAP : mode; break;
                case ZU_RENDER_GOURMAPTRANS: mode = opaque ? ZU_RENDER_GOURMAP : mode; break;
                case ZU_RENDER_MAPBINARY: mode = noalpha() ? ZU_RENDER_MAP : mode; break;
                case ZU_RENDER_MAPALPHA:
                    if (noalpha()) mode = opaque ? ZU_RENDER_MAP : ZU_RENDER_MAPTRANS;
                    break;
                case ZU_RENDER_GOURMAPBINARY: mode = noalpha() ? ZU_RENDER_GOURMAP : mode; break;
                case ZU_RENDER_GOURMAPALPHA:
                    if (noalpha()) mode = opaque ? ZU_RENDER_GOURMAP : ZU_RENDER_GOURMAPTRANS;
                    break;
                default: break;
                }
                if (mode == face.render[c]) continue;
                face.render[c] = uint8_t(mode);
                sortedbit(face);
                // Counts changed slots, not faces: a face with two changed modes adds 2, and a
                // clamped material index alone adds nothing.
                ++errors;
            }
        }
    }
    zu_winbox_progress(w, text, 0, 256);
    zu_winbox_uninstallprogress(w);
    zu_kostools_printint("Number of face error found", errors);
}
