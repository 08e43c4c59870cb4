// Worlds: sector and portal editing, the check, the sector octrees and the
// render batches (see zu_world3d_build.h).
#include <cmath>
#include <string>

#include "zu_array.h"
#include "zu_driver.h"
#include "zu_geom.h"
#include "zu_geom_build.h"
#include "zu_mem.h"
#include "zu_octree_build.h"
#include "zu_octree_edit.h"
#include "zu_octree_walk.h"
#include "zu_report.h"
#include "zu_scn3d_check.h"
#include "zu_scn3d_checkgeom.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_material.h"
#include "zu_scn3d_octree.h"
#include "zu_winbox.h"
#include "zu_world3d_build.h"
#include "zu_world3d_material.h"
#include "zu_xarray.h"

namespace {

// Edits a world's sectors and portals, repairs invalid portals, and builds the sector octrees and
// the scenes' render batches. Portals name sectors and objects by number, so deleting a sector
// renumbers the portals that stay, and the check drops those that point nowhere. Octrees hold
// pointers to object rows and are rebound or rebuilt when the rows may have moved. The octree
// builder fetches objects through a callback that searches, and measures, the rows of one scene.
constexpr const char* kWorld3dEditSource = "zu_world3d";

// Objects with keys or morphs are left out of the sector's box, which is measured from the sizes
// at rest.
bool world3d_edit_animated(const zu_tobj3d* o) { return o->nbquaternkey > 0 || o->nbmorph > 0; }

void deleteportal(zu_tsector* s, int32_t i)
{
    // The later rows move down into the gap, so a loop that deletes must look at the same index
    // again instead of stepping on.
    zu_array_deletecelldebug(&s->nbportal, reinterpret_cast<void**>(&s->portal),
                             static_cast<int32_t>(sizeof(zu_tportal)), i, kWorld3dEditSource, __LINE__);
}

int32_t firstportalto(const zu_tsector* s, int32_t target)
{
    // Answers the lowest matching row, or -1 when no portal leads to the target.
    for (int32_t i = 0; i < s->nbportal; ++i)
        if (s->portal[i].target == target) return i;
    return -1;
}

void invalidportal(int32_t sector, bool error)
{
    const std::string line = "zu_world3d_check(): Invalid portal removed in sector: " + std::to_string(sector);
    // The check uses the coloured line for a bad object index and the plain one for a bad target.
    if (error)
        zu_winbox_printcolorconsol(line.c_str(), zu_color::kDarkRed);
    else
        zu_winbox_printconsol(line.c_str());
    zu_winbox_showconsol(-1, -1);
}

void objectcentre(const zu_tobj3d* o, float c[3])
{
    c[0] = o->posx + o->sphposx;
    c[1] = o->posy + o->sphposy;
    c[2] = o->posz + o->sphposz;
}

float world3d_edit_length3(const float v[3]) { return zu_driver_sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

void buildsectoroctree(zu_tsector* sector)
{
    zu_tscn3d* s = sector->scn3d;
    // Comes first because building the object octrees sorts the objects; the sector octree built
    // below must see them in their final order.
    zu_scn3d_insertoctree(s);
    // The box of the boxes of the unanimated objects; zeros when there is none.
    float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    bool first = true;
    for (int32_t i = 0; i < s->nbobj3d; ++i) {
        const zu_tobj3d* o = &s->obj3d[i];
        if (world3d_edit_animated(o)) continue;
        float c[3];
        objectcentre(o, c);
        const float h[3] = {o->sizex, o->sizey, o->sizez};
        for (int a = 0; a < 3; ++a) {
            // An object reaches its half size to each side of its centre. Spans of 0 to 10 and 4
            // to 30 on one axis join to 0 to 30, which gives centre 15 and half size 15 below. The
            // first object sets the box outright, so the zeros it starts from do not pull in the
            // origin.
            const float l = c[a] - h[a], u = c[a] + h[a];
            lo[a] = first || l < lo[a] ? l : lo[a];
            hi[a] = first || u > hi[a] ? u : hi[a];
        }
        first = false;
    }
    const float c[3] = {(lo[0] + hi[0]) * 0.5f, (lo[1] + hi[1]) * 0.5f, (lo[2] + hi[2]) * 0.5f};
    const float h[3] = {(hi[0] - lo[0]) * 0.5f, (hi[1] - lo[1]) * 0.5f, (hi[2] - lo[2]) * 0.5f};
    zu_toctree* t = zu_octree_new(zu_world3d_insertoctreecallback, s, c[0], c[1], c[2], h[0], h[1], h[2], 1.0f);
    // On failure the row keeps the octree emptied by zu_world3d_insertoctree, which must run its
    // deletion first: the assignment below overwrites the row without releasing anything.
    if (!t) return;
    // The record moves into the row; its lists stay where they are.
    sector->octree = *t;
    zu_mem_deallocdebug(t, kWorld3dEditSource, __LINE__);
}

}  // namespace

// ---- sectors and portals ----

void zu_world3d_insertsector(zu_tworld3d* world, zu_tscn3d* scene)
{
    if (!world || !scene) return;
    auto* row = static_cast<zu_tsector*>(zu_array_insertcelldebug(&world->nbsector,
                                                                  reinterpret_cast<void**>(&world->sector),
                                                                  static_cast<int32_t>(sizeof(zu_tsector)),
                                                                  world->nbsector, kWorld3dEditSource, __LINE__));
    // The world takes the scene over even on failure: it is freed here, so the caller must not use
    // or free it after the call.
    if (!row) {
        zu_report_outofmemory("zu_world3d_insertsector");
        zu_scn3d_free(scene);
        return;
    }
    row->scn3d = scene;
    zu_scn3d_purgematerial3d(scene);
    zu_world3d_insertscn3d(world, scene);
}

void zu_world3d_deletesector(zu_tworld3d* world, int32_t k)
{
    if (!world || k < 0 || k >= world->nbsector) return;
    // Every portal into k goes; the targets above k come down with the rows.
    for (int32_t i = 0; i < world->nbsector; ++i) {
        zu_tsector* s = &world->sector[i];
        for (int32_t p = 0; p < s->nbportal;) {
            if (s->portal[p].target == k) {
                deleteportal(s, p);
                continue;
            }
            // Deleting sector 2 turns a target of 4 into 3 and leaves a target of 1 alone.
            if (s->portal[p].target > k) --s->portal[p].target;
            ++p;
        }
    }
    // The camera sector's number follows its row; a deleted one is none.
    if (world->currentsector == k) world->currentsector = -1;
    else if (world->currentsector > k) --world->currentsector;
    // The sector's own data is released while its row still exists; removing the row afterwards
    // moves the next sector into its place.
    zu_world3d_freesector(world, &world->sector[k]);
    zu_array_deletecelldebug(&world->nbsector, reinterpret_cast<void**>(&world->sector),
                             static_cast<int32_t>(sizeof(zu_tsector)), k, kWorld3dEditSource, __LINE__);
}

void zu_world3d_linksector(zu_tsector* sector, int32_t target, int32_t obj3d)
{
    // At most one portal per target: a second link to the same sector is ignored, even with
    // another object. The numbers are stored without a range test; zu_world3d_check removes rows
    // that fail one.
    if (!sector || firstportalto(sector, target) >= 0) return;
    auto* p = static_cast<zu_tportal*>(zu_array_insertcelldebug(&sector->nbportal,
                                                                reinterpret_cast<void**>(&sector->portal),
                                                                static_cast<int32_t>(sizeof(zu_tportal)),
                                                                sector->nbportal, kWorld3dEditSource, __LINE__));
    if (!p) return;
    p->flag = 0;
    p->target = target;
    p->obj3d = obj3d;
}

void zu_world3d_unlinksector(zu_tsector* sector, int32_t target)
{
    if (!sector) return;
    const int32_t i = firstportalto(sector, target);
    if (i >= 0) deleteportal(sector, i);
}

// ---- check ----

void zu_world3d_check(zu_tworld3d* world)
{
    if (!world) return;
    for (int32_t si = 0; si < world->nbsector; ++si) {
        zu_tsector* s = &world->sector[si];
        // Runs before the object count is read, as it may change the scene's objects, and the
        // portals must be judged against the rows that remain.
        zu_scn3d_check(s->scn3d);
        const int32_t nbobj3d = s->scn3d ? s->scn3d->nbobj3d : 0;
        for (int32_t p = 0; p < s->nbportal;) {
            const int32_t target = s->portal[p].target;
            if (target < 0 || target >= world->nbsector) {
                // Every earlier portal to this target was removed already: this one is the first.
                deleteportal(s, p);
                invalidportal(si, false);
                continue;
            }
            const int32_t o = s->portal[p].obj3d;
            if (o < 0 || o >= nbobj3d) {
                deleteportal(s, p);
                zu_tsector* t = &world->sector[target];
                // When the object is bad, the first portal leading back from the target goes too,
                // so that the link is not left open from one side only.
                const int32_t back = firstportalto(t, si);
                if (back >= 0) {
                    deleteportal(t, back);
                    // Both deletions were in this list, so the unread rows moved down twice. With
                    // p at 3 and back at 1, the old row 4 now sits at 2, and p must follow it or
                    // that row would be skipped.
                    if (t == s && back < p) --p;  // a portal of the sector into itself
                }
                invalidportal(si, true);
                continue;
            }
            ++p;
        }
        // The scene check may have moved the object rows.
        zu_octree_updatepointer(&s->octree, zu_world3d_updateoctreecallback, s->scn3d);
    }
    zu_world3d_sortmaterial3d(world);
}

// ---- octrees ----

void* zu_world3d_insertoctreecallback(float* outx, float* outy, float* outz, float* outradius, int32_t* index,
                                      void* scene, int32_t mode, float x, float y, float z)
{
    auto* s = static_cast<zu_tscn3d*>(scene);
    if (!outradius || !s || !index) return nullptr;
    // Mode 0 searches from *index on for an object that fits whole in the cell with centre x, y, z
    // and half sizes *outx, *outy, *outz. On success those three are overwritten with the object's
    // reach from the centre, and *index with its row. The search includes the start row, so a
    // caller going on must step past the last find.
    if (mode == 0) {
        if (!outx || !outy || !outz) return nullptr;
        const float c[3] = {x, y, z}, h[3] = {*outx, *outy, *outz};
        for (int32_t i = *index < 0 ? 0 : *index; i < s->nbobj3d; ++i) {
            zu_tobj3d* o = &s->obj3d[i];
            float oc[3];
            objectcentre(o, oc);
            const float oh[3] = {o->sizex, o->sizey, o->sizez};
            float d[3];
            bool fits = true;
            for (int a = 0; a < 3 && fits; ++a) {
                // The farthest reach from the cell's centre on this axis. In a cell of half size
                // 10 an object 4 away with half size 3 reaches 7 and fits; one 8 away reaches 11
                // and is passed over.
                d[a] = std::fabs(oc[a] - c[a]) + oh[a];
                fits = d[a] <= h[a];
            }
            if (!fits) continue;
            *outx = d[0];
            *outy = d[1];
            *outz = d[2];
            *outradius = world3d_edit_length3(d);
            *index = i;
            return o;
        }
        // Null ends the search, with the outputs and the index unchanged.
        return nullptr;
    }
    if (mode != 1 && mode != 2) return nullptr;
    if (*index < 0 || *index >= s->nbobj3d) return nullptr;
    zu_tobj3d* o = &s->obj3d[*index];
    float v[3];
    // Mode 1 answers the centre of row *index and mode 2 its half sizes with the radius of the
    // sphere around that box. Half sizes 2, 3 and 6 give radius 7.
    if (mode == 1) {
        objectcentre(o, v);
    } else {
        v[0] = o->sizex;
        v[1] = o->sizey;
        v[2] = o->sizez;
        *outradius = world3d_edit_length3(v);
    }
    if (outx) *outx = v[0];
    if (outy) *outy = v[1];
    if (outz) *outz = v[2];
    return o;
}

void* zu_world3d_updateoctreecallback(int32_t n, void* scene)
{
    auto* s = static_cast<zu_tscn3d*>(scene);
    // A row number outside the scene answers null instead of a pointer past the rows, as can
    // happen when the scene has lost objects.
    if (!s || !s->obj3d || n < 0 || n >= s->nbobj3d) return nullptr;
    return &s->obj3d[n];
}

void zu_world3d_deleteoctree(zu_tworld3d* world)
{
    if (!world) return;
    for (int32_t i = 0; i < world->nbsector; ++i) {
        // Both levels go together: the sector's octree over its objects, then the octrees held by
        // the scene.
        zu_octree_deleteall(&world->sector[i].octree);
        zu_scn3d_deleteoctree(world->sector[i].scn3d);
    }
}

void zu_world3d_insertoctree(zu_tworld3d* world)
{
    if (!world) return;
    // Everything is released first, since the build writes over each sector's octree record.
    // Sectors without a scene stay without an octree.
    zu_world3d_deleteoctree(world);
    for (int32_t i = 0; i < world->nbsector; ++i)
        if (world->sector[i].scn3d) buildsectoroctree(&world->sector[i]);
}

// ---- render batches ----

void zu_world3d_generategeom(zu_tworld3d* world, int32_t mode)
{
    if (!world) return;
    for (int32_t i = 0; i < world->nbsector; ++i) {
        zu_tscn3d* s = world->sector[i].scn3d;
        if (!s) continue;
        zu_geom_free(zu_scn3d_getgeom(s));
        // The pointer is cleared right after the free, so the check below does not meet a freed
        // batch. The new batch is made last, from the scene as the check leaves it.
        zu_scn3d_setgeom(s, nullptr);
        zu_scn3d_checkgeom(s);
        zu_scn3d_setgeom(s, zu_geom_new(s, mode));
    }
}
