// The import conversion, second phase: lights, merging, scaling, morph
// targets, welding, mapping, explosion, light baking, polygons, octrees,
// releases, speeds, saving and the error window.
#include <cstring>

#include "zu_bitmap.h"
#include "zu_eng3d.h"
#include "zu_field.h"
#include "zu_importer3d_internal.h"
#include "zu_obj3d_edit.h"
#include "zu_obj3d_project.h"
#include "zu_obj3d_tracks.h"
#include "zu_scn3d_anim.h"
#include "zu_scn3d_check.h"
#include "zu_scn3d_chunk.h"
#include "zu_scn3d_copy.h"
#include "zu_scn3d_display.h"
#include "zu_scn3d_forest.h"
#include "zu_scn3d_light.h"
#include "zu_scn3d_material.h"
#include "zu_scn3d_merge.h"
#include "zu_scn3d_objlist.h"
#include "zu_scn3d_octree.h"
#include "zu_scn3d_play.h"
#include "zu_scn3d_primitive.h"
#include "zu_scn3d_radiosity.h"
#include "zu_scn3d_trianglify.h"
#include "zu_scn3d_weld.h"
#include "zu_str.h"
#include "zu_winbox.h"
#include "zu_world3d.h"
#include "zu_world3d_build.h"
#include "zu_world3d_chunk.h"
#include "zu_xarray.h"

namespace {

constexpr char kImporter3dLightPrefix[] = "light_";

// The first six characters, case ignored.
bool importer3dfinish_prefix(const char* name, const char* prefix)
{
    // The end-of-name test comes first, so a name shorter than six characters fails at its
    // terminator and nothing past it is read. "Light_Lamp" matches "light_", "light" does not.
    for (int32_t i = 0; i < 6; ++i)
        if (!name[i] || zu_str_foldname(name[i]) != zu_str_foldname(prefix[i])) return false;
    return true;
}

bool importer3dfinish_islight(zu_tobj3d* o) { return importer3dfinish_prefix(zu_obj3d_getname(o), kImporter3dLightPrefix); }

// Only the digits 0, 1 and 2 are accepted after "mrph", so "mrph3_a_0" stays an ordinary object.
bool importer3dfinish_ismorph(zu_tobj3d* o)
{
    const char* name = zu_obj3d_getname(o);
    return importer3dfinish_prefix(name, "mrph0_") || importer3dfinish_prefix(name, "mrph1_") ||
           importer3dfinish_prefix(name, "mrph2_");
}

// Names are compared with case ignored and the lowest index wins when several objects share one.
// The result is a position in the scene, good only until an object is deleted, or -1 when nothing
// matches.
int32_t importer3dfinish_findobject(zu_tscn3d* scene, const char* name)
{
    const int32_t n = zu_scn3d_getnbobj3d(scene);
    for (int32_t i = 0; i < n; ++i)
        if (zu_str_cmpcase(zu_obj3d_getname(zu_scn3d_getindexedobj3d(scene, i)), name) == 0) return i;
    return -1;
}

// The frame of the set: the base followed by n, else "0" and n, else "00"
// and n (frame 0: "0", "00", "000").
int32_t importer3dfinish_findframe(zu_tscn3d* scene, const char* base, int32_t n)
{
    // For n = 7 the names tried are base + "7", "07" and "007"; for n = 12 they are "12", "012"
    // and "0012". The shortest form wins if several exist.
    const char* pads[] = {"", "0", "00"};
    for (const char* pad : pads) {
        char name[ZU_STR_SIZE];
        zu_str_copy(name, base);
        zu_str_append(name, pad);
        zu_str_appenddec(name, n);
        const int32_t index = importer3dfinish_findobject(scene, name);
        if (index >= 0) return index;
    }
    return -1;
}

// Deletions in this phase go through here, because the importer's objects refer to scene objects
// by index and must be told when one goes. Objects behind the deleted one move down by one, so
// indices held by callers need the same care.
void importer3dfinish_delete(zu_timporter3dconversion& c, int32_t index)
{
    zu_scn3d_deleteobj3d(c.scene, index);
    zu_importer3d_sceneobjectdeleted(c.importer, index);
}

// Step 6.
void importer3dfinish_lights(zu_timporter3dconversion& c)
{
    zu_importer3d_print("Importing lights...");
    const int32_t n = zu_xarray_getnbcell(c.importer->lights);
    zu_importer3dprogress progress("Importing lights...", n);
    for (int32_t i = 0; i < n; ++i) {
        progress.item(i);
        const auto* l = static_cast<zu_timporter3dlight*>(zu_xarray_getcell(c.importer->lights, i, 0));
        char name[ZU_STR_SIZE];
        zu_str_copy(name, kImporter3dLightPrefix);
        zu_str_append(name, l->name);
        // The count before the call is the index a newly appended sphere gets. If the count does
        // not grow, there is no new object and nothing is hidden.
        const int32_t before = zu_scn3d_getnbobj3d(c.scene);
        // The sphere carries the light through the later steps: the bake reads position, radius
        // and colour back from it, not from the importer's list. Merging and scaling therefore
        // come between the two.
        zu_scn3d_createsphere(c.scene, name, 4, 0, 2, 0, l->red, l->green, l->blue, l->x, l->y, l->z, l->radius);
        // The sphere just made (two lights of one name each hide their own).
        if (zu_scn3d_getnbobj3d(c.scene) > before) zu_obj3d_hide(zu_scn3d_getindexedobj3d(c.scene, before));
    }
    progress.set(256);
}

// Step 11. The walk goes on from the object that followed the one it was
// at, still present; a frame 0 whose targets are built is not visited again.
void importer3dfinish_morph(zu_timporter3dconversion& c)
{
    // Scene indices of the frame 0 objects whose sets are already built. They are positions, so
    // each deletion below has to correct them.
    int32_t done[64];
    int32_t nbdone = 0;
    int32_t k = 0;
    while (k < zu_scn3d_getnbobj3d(c.scene)) {
        bool skip = false;
        for (int32_t d = 0; d < nbdone; ++d) skip = skip || done[d] == k;
        zu_tobj3d* o = zu_scn3d_getindexedobj3d(c.scene, k);
        if (skip || !importer3dfinish_ismorph(o)) {
            ++k;
            continue;
        }
        // This happens before the search for frame 0, so a morph-named object loses its animation
        // even when its set turns out to have no frame 0.
        zu_obj3d_freeanim(o);
        char base[ZU_STR_SIZE];
        zu_str_copy(base, zu_obj3d_getname(o));
        char* bar = std::strrchr(base, '_');
        // The cut falls just after the last underscore: "mrph0_face_03" gives the base
        // "mrph0_face_", and "mrph0_03" gives "mrph0_".
        if (bar) bar[1] = 0;
        // Without a frame 0 there is no object to receive the targets, so the object stays in the
        // scene as it is.
        if (importer3dfinish_findframe(c.scene, base, 0) < 0) {
            ++k;
            continue;
        }
        zu_importer3d_print("Building morph...");
        zu_importer3d_showconsol();
        // Index of the object to visit after this set, kept right while members vanish. With k =
        // 3, next is 4; deleting index 2, or index 3 itself, makes it 3, which is where the old
        // object 4 now sits.
        int32_t next = k + 1;
        for (int32_t n = 1;; ++n) {
            // Both frames are searched again in each round, since the previous deletion may have
            // moved either of them.
            const int32_t frame0 = importer3dfinish_findframe(c.scene, base, 0);
            const int32_t framen = importer3dfinish_findframe(c.scene, base, n);
            // The first missing number ends the set: with frames 0, 1 and 3, only 1 becomes a
            // target and 3 remains a separate object. The equality test keeps frame 0 from being
            // inserted into itself and then deleted.
            if (frame0 < 0 || framen < 0 || framen == frame0) break;
            zu_tobj3d* target = zu_scn3d_getindexedobj3d(c.scene, framen);
            zu_importer3d_print(zu_obj3d_getname(target));
            zu_importer3d_showconsol();
            zu_tobj3d* first = zu_scn3d_getindexedobj3d(c.scene, frame0);
            // The current target count is the insert position, so targets are appended in frame
            // order. The insertion must precede the deletion, which removes the object that target
            // points to.
            zu_obj3d_insertmorphanimobj3d(first, zu_obj3d_getnbmorphanim(first), target);
            importer3dfinish_delete(c, framen);
            if (framen < next) --next;
            for (int32_t d = 0; d < nbdone; ++d)
                if (done[d] > framen) --done[d];
        }
        // Frame 0 may have moved during the deletions, so its final index is looked up before it
        // is recorded. It can lie beyond next when the walk met a later frame of the set first.
        const int32_t frame0 = importer3dfinish_findframe(c.scene, base, 0);
        if (frame0 >= 0 && nbdone < int32_t(sizeof done / sizeof done[0])) done[nbdone++] = frame0;
        k = next;
    }
    // This pass goes over the whole scene, so an object that had morph targets before this step
    // loses its quaternion animation too.
    const int32_t n = zu_scn3d_getnbobj3d(c.scene);
    for (int32_t i = 0; i < n; ++i) {
        zu_tobj3d* o = zu_scn3d_getindexedobj3d(c.scene, i);
        if (zu_obj3d_getnbmorphanim(o) > 0) zu_obj3d_freequaternanim(o);
    }
}

// Step 13: on each importer object's own scene object, once for its own
// flag and once more when a face's material asks.
void importer3dfinish_facemap(zu_timporter3dconversion& c)
{
    const int32_t n = zu_importer3d_nbobject(c.importer);
    for (int32_t i = 0; i < n; ++i) {
        zu_timporter3dobject* o = zu_importer3d_getobject(c.importer, i);
        // A negative index means the importer object has no scene object, and it is skipped.
        zu_tobj3d* so = o->sceneobject >= 0 ? zu_scn3d_getindexedobj3d(c.scene, o->sceneobject) : nullptr;
        if (!so) continue;
        if (o->facemap) zu_obj3d_facemap(so, -1);
        const int32_t nbface = zu_importer3d_nbface(o);
        for (int32_t f = 0; f < nbface; ++f) {
            const zu_timporter3dmaterial* m = zu_importer3d_getmaterial(c.importer, zu_importer3d_getface(o, f)->material);
            if (m && m->facemap) {
                zu_obj3d_facemap(so, -1);
                break;
            }
        }
    }
}

// Step 16.
void importer3dfinish_bake(zu_timporter3dconversion& c)
{
    zu_timporter3d* im = c.importer;
    zu_importer3d_print("Rendering lights...");
    zu_importer3d_showconsol();
    // The ambient light goes in first, and the lights in the loop are added on top of it.
    zu_scn3d_addambient(c.scene, im->ambientlight[0], im->ambientlight[1], im->ambientlight[2]);
    // The animation counters go to 0 and the camera to the origin, unrotated, before the
    // transform, so the light positions read below belong to the start of the animation.
    zu_scn3d_setcameracount(c.scene, 0);
    zu_scn3d_setquaterncount(c.scene, 0);
    zu_scn3d_setmorphcount(c.scene, 0);
    zu_scn3d_setcamera(c.scene, 0, 0, 0, 0.0f, 0.0f, 0.0f);
    zu_scn3d_transform3d(c.scene);
    // Lights whose radius is not above twice the welding size are ignored. With an importer
    // weldingsize of 256 the engine value is 1.0 and the limit 2.0: a radius of 2.0 is skipped,
    // 2.5 is used.
    const float reach = 2.0f * zu_eng3d_getweldingsize();
    const int32_t n = zu_scn3d_getnbobj3d(c.scene);
    for (int32_t i = 0; i < n; ++i) {
        zu_tobj3d* o = zu_scn3d_getindexedobj3d(c.scene, i);
        // Lights are recognised by name alone, so an object that the lights step did not create
        // counts as one if its name begins with "light_".
        if (!importer3dfinish_islight(o)) continue;
        char line[ZU_STR_SIZE] = "Adding omni: ";
        zu_str_append(line, zu_obj3d_getname(o));
        zu_importer3d_print(line);
        float x = 0, y = 0, z = 0, cx = 0, cy = 0, cz = 0;
        zu_obj3d_getabspos(o, &x, &y, &z);
        zu_obj3d_getspherepos(o, &cx, &cy, &cz);
        const float radius = zu_obj3d_getsphere(o);
        int32_t alpha = 0, red = 0, green = 0, blue = 0;
        // The light's colour is taken from the sphere's first face.
        zu_obj3d_getfacecolor(o, 0, 0, &alpha, &red, &green, &blue);
        if (!(radius > reach)) continue;
        // Level 0 ignores position and radius and adds the colour as ambient light for the whole
        // scene. Ray tracing needs both its flag and level 2; the remaining cases use the plain
        // omni. The centre is the object's position plus its sphere's offset.
        if (im->optimizationlevel == 0)
            zu_scn3d_addambient(c.scene, red, green, blue);
        else if (im->lightraytracing && im->optimizationlevel == 2)
            zu_scn3d_addomniraytrace(c.scene, red, green, blue, x + cx, y + cy, z + cz, radius);
        else
            zu_scn3d_addomni(c.scene, red, green, blue, x + cx, y + cy, z + cz, radius);
    }
}

int32_t importer3dfinish_countfaces(zu_tscn3d* scene)
{
    int32_t total = 0;
    const int32_t n = zu_scn3d_getnbobj3d(scene);
    for (int32_t i = 0; i < n; ++i) total += zu_obj3d_getnbface(zu_scn3d_getindexedobj3d(scene, i));
    return total;
}

void importer3dfinish_save(zu_timporter3dconversion& c)
{
    zu_timporter3d* im = c.importer;
    // An empty path turns that output off; the two outputs are independent of each other.
    if (im->targetfile[0]) {
        zu_importer3d_print("Saving target scene...");
        zu_importer3d_print(im->targetfile);
        zu_importer3d_showconsol();
        zu_scn3d_save(c.scene, im->targetfile);
    }
    if (im->targetworld3dfile[0]) {
        zu_importer3d_print("Saving target world3d...");
        zu_importer3d_print(im->targetworld3dfile);
        zu_importer3d_showconsol();
        // The world is built from a copy, so the conversion keeps its own scene. A null world
        // skips the save, and a built one is freed right after it.
        zu_tworld3d* world = zu_world3d_build(zu_scn3d_getname(c.scene), zu_scn3d_copy(c.scene));
        if (world) {
            zu_world3d_save(world, im->targetworld3dfile, nullptr);
            zu_world3d_free(world);
        }
    }
}

}  // namespace

// Runs the steps in a fixed order, as many depend on the scene state left by earlier ones. The
// importer's sceneobject indices must hold until the final sort. An error flagged in the
// conversion stops none of the steps, saving included; it only opens the console window at the
// end.
void zu_importer3d_finishscene(zu_timporter3dconversion& c)
{
    zu_timporter3d* im = c.importer;
    importer3dfinish_lights(c);
    if (im->hierarchisedanimation) {
        zu_importer3d_print("Unhierarchy animation...");
        zu_importer3d_showconsol();
        // Done before the merge, so it reaches only the objects of the imported scene and not
        // those of the merged ones.
        zu_scn3d_unhierarchyquatern(c.scene);
    }
    zu_importer3d_print("Merging scenes...");
    {
        const int32_t n = zu_xarray_getnbcell(im->mergescenes);
        zu_importer3dprogress progress("Merging scenes...", n);
        for (int32_t i = 0; i < n; ++i) {
            progress.item(i);
            // Each cell stores a pointer to a scene, hence the double indirection.
            zu_tscn3d* other = *static_cast<zu_tscn3d**>(zu_xarray_getcell(im->mergescenes, i, 0));
            zu_importer3d_print(zu_scn3d_getname(other));
            zu_scn3d_mergescn3d(c.scene, other);
        }
        progress.set(256);
    }
    // The setting is in 256ths, so 128 means 0.5. It is set even when welding is off, because the
    // bake derives its smallest light radius from it.
    zu_eng3d_setweldingsize(float(im->weldingsize) / 256.0f);
    // 256 stands for a factor of 1.0 and skips the step; 512 doubles the scene.
    if (im->scale != 256) {
        zu_importer3d_print("Scaling...");
        zu_importer3d_showconsol();
        zu_scn3d_scale(c.scene, float(im->scale) / 256.0f);
    }
    importer3dfinish_morph(c);
    // Turning on ngonify is enough to weld, even with welding at 0. Morph sets are joined before
    // this, so their later frames are no longer separate objects here.
    if (im->optimizationlevel != 0 && (im->welding != 0 || im->ngonify != 0)) {
        zu_importer3d_print("Welding...");
        zu_importer3d_showconsol();
        zu_scn3d_weld(c.scene);
    }
    importer3dfinish_facemap(c);
    if (im->optimizationlevel != 0) {
        for (int32_t i = zu_importer3d_nbobject(im) - 1; i >= 0; --i) {
            const zu_timporter3dobject* o = zu_importer3d_getobject(im, i);
            if (o->explode != 0 && o->sceneobject >= 0) zu_scn3d_explodeobj3d(c.scene, o->sceneobject, float(o->explode));
        }
    }
    zu_importer3d_print("Checking...");
    zu_importer3d_showconsol();
    zu_scn3d_rebuildnormal(c.scene);
    zu_scn3d_check(c.scene);
    // This octree is temporary and goes in whatever im->octree says. It stays through the bake,
    // smoothing and radiosity and is removed before the faces are joined into polygons.
    zu_scn3d_insertoctree(c.scene);
    importer3dfinish_bake(c);
    if (im->smoothlight && im->optimizationlevel != 0) zu_scn3d_smoothlight(c.scene);
    // The radiosity attenuation is also in 256ths, and the fastradiosity flag is passed inverted:
    // 0 becomes 1, anything else 0.
    if (im->lightradiosity && im->optimizationlevel == 2)
        zu_scn3d_addradiosity(c.scene, im->radiosityiteration, im->fastradiosity == 0 ? 1 : 0,
                              float(im->radiosityradius), float(im->radiosityattenuation) / 256.0f);
    zu_importer3d_print("Removing octree...");
    zu_scn3d_deleteoctree(c.scene);
    if (im->ngonify != 0 && im->optimizationlevel == 2) {
        // Counted before the conversion so the log can show the result first and the old total
        // second, as in "Total faces: 800 / 1200". An ngonify value other than 1 or 2 changes
        // nothing and prints equal totals.
        const int32_t before = importer3dfinish_countfaces(c.scene);
        if (im->ngonify == 1) zu_scn3d_ngonify(c.scene, 0);
        if (im->ngonify == 2) zu_scn3d_ngonify(c.scene, 1);
        char line[ZU_STR_SIZE] = "Total faces: ";
        zu_str_appenddec(line, importer3dfinish_countfaces(c.scene));
        zu_str_append(line, " / ");
        zu_str_appenddec(line, before);
        zu_importer3d_print(line);
        zu_importer3d_showconsol();
    }
    zu_scn3d_check(c.scene);
    // The octrees are built after the last sort of the faces below, which
    // would drop them.
    if (im->octree) zu_importer3d_print("Creating octree...");
    if (im->releaselight) {
        zu_importer3d_print("Removing lights...");
        zu_importer3d_showconsol();
        // Backwards, because a deletion shifts only the objects behind it, and those have been
        // visited. The spheres can go only now, since the bake reads the lights from them.
        for (int32_t i = zu_scn3d_getnbobj3d(c.scene) - 1; i >= 0; --i)
            if (importer3dfinish_islight(zu_scn3d_getindexedobj3d(c.scene, i))) importer3dfinish_delete(c, i);
    }
    // This follows the bake, which sets the animation counters to 0 and so still uses the first
    // frame.
    if (im->releasefirstframe) zu_scn3d_deleteanim(c.scene, 0, 1);
    zu_scn3d_setcameraspeed(c.scene, im->cameraspeed);
    zu_scn3d_setquaternspeed(c.scene, im->quaternspeed);
    zu_scn3d_setmorphspeed(c.scene, im->morphspeed);
    // The scene receives its own copy of the field, and the importer keeps the original.
    if (im->scenefield) zu_scn3d_setfield(c.scene, zu_field_copy(im->scenefield));
    zu_importer3d_print("Checking...");
    zu_importer3d_showconsol();
    zu_scn3d_rebuildnormal(c.scene);
    zu_scn3d_purgematerial3d(c.scene);
    zu_scn3d_check(c.scene);
    // The sort below renumbers the objects: the importer's indices end here.
    for (int32_t i = 0; i < zu_importer3d_nbobject(im); ++i) zu_importer3d_getobject(im, i)->sceneobject = -1;
    // The octree build sorts the objects' faces first.
    if (im->octree) zu_scn3d_insertoctree(c.scene);
    else zu_scn3d_sortobj3d(c.scene);
    importer3dfinish_save(c);
    if (c.error) {
        zu_importer3d_printred("Errors detected, check message log then press close to continue...");
        zu_winbox_consol(-1, -1);
    }
}
