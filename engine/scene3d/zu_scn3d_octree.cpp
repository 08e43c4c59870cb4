// The face octrees of a scene's objects (see zu_scn3d_octree.h).
#include "zu_scn3d_octree.h"

#include "zu_mem.h"
#include "zu_obj3d_edit.h"
#include "zu_octree_build.h"
#include "zu_report.h"
#include "zu_scn3d_forest.h"
#include "zu_scn3d_octreecallback.h"
#include "zu_winbox.h"

namespace {

// Gives the scene's static objects their face octrees and takes them away again. Insertion sorts
// the scene first, then for each object frees the old tree, builds a new one, moves its record
// into the object and rebinds it to the face rows.
constexpr const char* kScn3dOctreeSource = "zu_scn3d";

bool scn3d_octree_animated(const zu_tobj3d* o) { return o->nbquaternkey > 0 || o->nbmorph > 0; }

zu_toctree* build(zu_tobj3d* o)
{
    const float x = o->posx + o->sphposx, y = o->posy + o->sphposy, z = o->posz + o->sphposz;
    if (zu_tscn3doctreeindex* index = zu_scn3d_newoctreeindex(o)) {
        zu_toctree* t = zu_octree_new(zu_scn3d_insertoctreeindexcallback, index, x, y, z, o->sizex, o->sizey,
                                      o->sizez, 1.0f);
        // The index serves one construction only: its callback hands out addresses of the object's
        // face rows, so the finished tree does not need it.
        zu_scn3d_freeoctreeindex(index);
        return t;
    }
    return zu_octree_new(zu_scn3d_insertoctreecallback, o, x, y, z, o->sizex, o->sizey, o->sizez, 1.0f);
}

}  // namespace

void zu_scn3d_insertoctree(zu_tscn3d* s)
{
    if (!s) return;
    zu_scn3d_sortobj3d(s);
    zu_twbwindow* w = zu_winbox_installprogress(-1, -1);
    const char* text = "Creating octree...";
    zu_report_print(text);
    const int32_t n = s->nbobj3d;
    for (int32_t i = 1; i <= n; ++i) {
        zu_tobj3d* o = &s->obj3d[i - 1];
        // Freed before the animation test, so an object that has gained keys or morph targets also
        // loses its old tree.
        zu_obj3d_freeoctree(o);
        // Reports only when the step out of 256 changes: with 1000 objects, i = 3 still gives 0
        // and i = 4 gives 1.
        if ((i - 1) * 256 / n != i * 256 / n) zu_winbox_progress(w, text, 0, i * 256 / n);
        if (scn3d_octree_animated(o)) continue;
        zu_toctree* t = build(o);
        if (!t) continue;
        // The record moves into the object; its lists stay where they are.
        o->octree = *t;
        zu_mem_deallocdebug(t, kScn3dOctreeSource, __LINE__);
        zu_obj3d_makepointer(o, s);
    }
    zu_winbox_progress(w, text, 0, 256);
    zu_winbox_uninstallprogress(w);
}

void zu_scn3d_deleteoctree(zu_tscn3d* s)
{
    if (!s) return;
    for (int32_t i = 0; i < s->nbobj3d; ++i) zu_obj3d_freeoctree(&s->obj3d[i]);
}
