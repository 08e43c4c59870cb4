// A scene's animation tables and camera track (see zu_scn3d_anim.h).
#include "zu_scn3d_anim.h"

#include <vector>

#include "zu_array.h"
#include "zu_numeric.h"
#include "zu_obj3d_edit.h"
#include "zu_obj3d_tracks.h"
#include "zu_report.h"
#include "zu_scn3d_copy.h"
#include "zu_scn3d_forest.h"
#include "zu_scn3d_life.h"
#include "zu_str.h"

namespace {

// Edits a scene's animation as a whole: the quaternion keys and morph targets of its objects plus
// the scene's own camera keys. Whole-scene calls pass the same key index to each object, then to
// the camera array through insertcamera and deletecamera, which refuse ranges that do not fit. The
// largest key count is stored in nbkeymax and refreshed by zu_scn3d_updatenbmaxanim;
// zu_scn3d_insertanim and zu_scn3d_optimizeanim read the stored value, so it has to be current
// when they are called.
constexpr const char* kScn3dAnimSource = "zu_scn3d";
constexpr int32_t kCamKey = static_cast<int32_t>(sizeof(zu_tcamerakey));

// Takes the pointer by reference so that the array routines, which work through a void**, can
// replace the scene's own field when the block moves.
void** scn3d_anim_raw(zu_tcamerakey*& p) { return reinterpret_cast<void**>(&p); }

void red(const char* text) { zu_report_printcolor(text, zu_color::kRed); }

// Inserts n camera keys copied from keys at index (0 <= index <= count).
void insertcamera(zu_tscn3d* s, int32_t index, int32_t n, const zu_tcamerakey* keys)
{
    if (!keys || n <= 0 || index < 0 || index > s->nbcamerakey) return;
    std::vector<zu_tcamerakey> copy(keys, keys + n);  // the keys may be the scene's own
    zu_array_insertarraydebug(&s->nbcamerakey, scn3d_anim_raw(s->camerakey), kCamKey, index, n, copy.data(),
                              kScn3dAnimSource, __LINE__);
}

void deletecamera(zu_tscn3d* s, int32_t first, int32_t count)
{
    // The sum is taken in 64 bits so a huge count cannot wrap past the test. A range must fit
    // whole: with 4 keys, first 3 and count 2 give 5, and nothing is deleted.
    if (first < 0 || count <= 0 || int64_t(first) + count > s->nbcamerakey) return;
    zu_array_deleteblockdebug(&s->nbcamerakey, scn3d_anim_raw(s->camerakey), kCamKey, first, count, kScn3dAnimSource,
                              __LINE__);
}

// Key k - 1 of a run of n-float rows becomes the mean of rows k - 1 and k,
// or takes row k when the track's count is odd and k is its last row.
void halve(float* rows, int32_t width, int32_t k, int32_t count)
{
    // Needs k >= 1, since row k - 1 is written. The row offsets are 64-bit because a morph row is
    // three floats per point wide.
    float* a = rows + static_cast<int64_t>(k - 1) * width;
    const float* b = rows + static_cast<int64_t>(k) * width;
    const bool last = (count & 1) != 0 && k == count - 1;
    for (int32_t i = 0; i < width; ++i) a[i] = last ? b[i] : (a[i] + b[i]) * 0.5f;
}

// Empties an object's face octree, telling its owner first.
void releaseoctree(zu_tobj3d* o)
{
    zu_owner_detach(&o->octree);
    zu_obj3d_freeoctree(o);
}

}  // namespace

void zu_scn3d_updatenbmaxanim(zu_tscn3d* s)
{
    if (!s) return;
    // Starting from the camera count covers a scene without objects. With 10 camera keys and an
    // object of 25 keys and 4 morph targets the result is 25.
    int32_t most = s->nbcamerakey;
    for (int32_t i = 0; i < s->nbobj3d; ++i) {
        const zu_tobj3d& o = s->obj3d[i];
        if (o.nbquaternkey > most) most = o.nbquaternkey;
        if (o.nbmorph > most) most = o.nbmorph;
    }
    s->nbkeymax = most;
}

void zu_scn3d_insertanim(zu_tscn3d* t, int32_t n, zu_tscn3d* src)
{
    if (!t || !src) return;
    // Both refusals come before anything is changed. They test the stored nbkeymax, so a source
    // whose camera keys were added without a recount can be refused here.
    if (src->nbkeymax == 0) {
        red("zu_scn3d_insertanim() error, no animation found!");
        return;
    }
    if (src->nbcamerakey != 0 && src->nbcamerakey != src->nbkeymax) {
        red("zu_scn3d_insertanim() error, camera animation differ nbmaxanim!");
        return;
    }
    if (src == t) {
        // The source's rows would move under the insertion: insert a copy.
        zu_tscn3d* copy = zu_scn3d_copy(src);
        // The copy is a different scene, so the call below does not come back to this branch. If
        // no copy can be made, the scene stays as it was.
        if (!copy) return;
        zu_scn3d_insertanim(t, n, copy);
        zu_scn3d_free(copy);
        return;
    }
    // The source is switched to the target's hierarchy mode for the insertion, and its entry mode
    // is put back at the end. A return added in between would leave the source switched.
    const int32_t entry = src->flag & ZU_SCN3D_HIERARCHY;
    zu_scn3d_hierarchyanim(src, static_cast<int32_t>(t->flag & ZU_SCN3D_HIERARCHY));
    int32_t found = 0;
    for (int32_t i = 0; i < t->nbobj3d; ++i) {
        zu_tobj3d* o = &t->obj3d[i];
        int32_t matches = 0;
        // Matches are counted before any insertion, so a missing or ambiguous name is reported
        // once per target object.
        for (int32_t j = 0; j < src->nbobj3d; ++j)
            if (zu_str_cmpcase(o->name, src->obj3d[j].name) == 0) ++matches;
        if (matches == 0) {
            red("zu_scn3d_insertanim() warning, animation object not found:");
            red(o->name);
            continue;
        }
        ++found;
        if (matches > 1) {
            red("zu_scn3d_insertanim() warning, multiple object animation found:");
            red(o->name);
        }
        // Every source object of that name is inserted at the same n, not just the first.
        for (int32_t j = 0; j < src->nbobj3d; ++j) {
            zu_tobj3d* so = &src->obj3d[j];
            if (zu_str_cmpcase(o->name, so->name) != 0) continue;
            releaseoctree(o);
            if (so->nbquaternkey == 0 && so->nbmorph == 0)
                red("zu_scn3d_insertanim() error, object have no animation!");
            zu_obj3d_insertanim(o, n, so);
        }
    }
    // Counts target objects that found a source; a source object that no target matches is not
    // reported.
    if (found != t->nbobj3d) red("zu_scn3d_insertanim() warning, object animation missing.");
    insertcamera(t, n, src->nbcamerakey, src->camerakey);
    zu_scn3d_updatenbmaxanim(t);
    zu_scn3d_hierarchyanim(src, entry);
}

void zu_scn3d_deleteanim(zu_tscn3d* s, int32_t first, int32_t count)
{
    if (!s || first < 0 || count <= 0) return;
    for (int32_t i = 0; i < s->nbobj3d; ++i) zu_obj3d_deleteanim(&s->obj3d[i], first, count);
    deletecamera(s, first, count);
    zu_scn3d_updatenbmaxanim(s);
}

void zu_scn3d_freeanim(zu_tscn3d* s)
{
    if (!s) return;
    for (int32_t i = 0; i < s->nbobj3d; ++i) zu_obj3d_freeanim(&s->obj3d[i]);
    zu_array_freedebug(&s->nbcamerakey, scn3d_anim_raw(s->camerakey), kScn3dAnimSource, __LINE__);
    zu_scn3d_updatenbmaxanim(s);
}

int32_t zu_scn3d_optimizeanim(zu_tscn3d* s)
{
    if (!s || s->nbkeymax < 3) return 0;
    // The unsigned cast makes this a logical shift; an odd speed rounds down, so 25 becomes 12.
    s->cameraspeed = static_cast<int32_t>(static_cast<uint32_t>(s->cameraspeed) >> 1);
    s->quaternspeed = static_cast<int32_t>(static_cast<uint32_t>(s->quaternspeed) >> 1);
    s->morphspeed = static_cast<int32_t>(static_cast<uint32_t>(s->morphspeed) >> 1);
    // Fixed before the loop, because each zu_scn3d_deleteanim below recounts nbkeymax. Step k
    // merges row k into row k - 1 and then deletes row k, so the next pair has moved up to k and k
    // + 1. Five camera keys 0 to 4 take 2 steps and leave mean(0, 1), mean(2, 3) and 4.
    const int32_t steps = s->nbkeymax / 2;
    // Keys are averaged as flat runs of floats starting at posx, so posx must stay the first
    // member and both key structs must hold only floats.
    constexpr int32_t kKeyFloats = static_cast<int32_t>(sizeof(zu_tquaternkey) / sizeof(float));
    constexpr int32_t kCamFloats = static_cast<int32_t>(sizeof(zu_tcamerakey) / sizeof(float));
    for (int32_t k = 1; k <= steps; ++k) {
        if (k < s->nbcamerakey) halve(&s->camerakey[0].posx, kCamFloats, k, s->nbcamerakey);
        // Objects skip the averaging at k = 1, so their first key and first morph target stay
        // exact while row 1 is still deleted below; the camera track does average its first pair.
        for (int32_t i = 0; i < s->nbobj3d && k != 1; ++i) {
            zu_tobj3d& o = s->obj3d[i];
            if (k < o.nbquaternkey && zu_obj3d_ownquaternanim(&o)) halve(&o.quaternkey[0].posx, kKeyFloats, k, o.nbquaternkey);
            if (o.nbmorph > k && o.nbpoint > 0) {
                const int32_t targets = o.nbmorph;
                // Each target holds three floats for each of the object's points. The rows are
                // touched only if the array covers all targets: 4 targets of 10 points need a
                // count of at least 40.
                if (int64_t(targets) * o.nbpoint <= o.nbmorphpoint)
                    halve(o.morphpoint, 3 * o.nbpoint, k, targets);
                if (int64_t(targets) * o.nbpoint <= o.nbmorphnormal)
                    halve(o.morphnormal, 3 * o.nbpoint, k, targets);
            }
        }
        // Must follow the averaging, which still reads row k.
        zu_scn3d_deleteanim(s, k, 1);
    }
    return 1;
}

// ---------------------------------------------------------------- camera track

int32_t zu_scn3d_getnbcameraanim(zu_tscn3d* s) { return s->nbcamerakey; }

void zu_scn3d_insertcameraanim(zu_tscn3d* t, int32_t n, zu_tscn3d* src)
{
    if (!t || !src || n < 0 || n > t->nbcamerakey) return;
    // Target and source may be the same scene: insertcamera receives the count by value and copies
    // the keys before the array changes.
    insertcamera(t, n, src->nbcamerakey, src->camerakey);
    zu_scn3d_updatenbmaxanim(t);
}

void zu_scn3d_insertcameraanimangle(zu_tscn3d* s, int32_t n, float x, float y, float z, int32_t ax, int32_t ay,
                                    int32_t az)
{
    if (!s) return;
    const zu_tcamerakey key{x, y, z, static_cast<float>(ax), static_cast<float>(ay), static_cast<float>(az), 0.0f};
    insertcamera(s, n, 1, &key);
}

void zu_scn3d_getcameraanimangle(zu_tscn3d* s, int32_t n, float* x, float* y, float* z, int32_t* ax, int32_t* ay,
                                 int32_t* az)
{
    // Starts zeroed, so an index out of range or a null scene yields zeros. Each output pointer
    // may be null.
    zu_tcamerakey key{};
    if (s && n >= 0 && n < s->nbcamerakey) key = s->camerakey[n];
    if (x) *x = key.posx;
    if (y) *y = key.posy;
    if (z) *z = key.posz;
    if (ax) *ax = zu_ftoi(key.angx);
    if (ay) *ay = zu_ftoi(key.angy);
    if (az) *az = zu_ftoi(key.angz);
}

void zu_scn3d_freecameraanim(zu_tscn3d* s)
{
    // nbkeymax keeps its old value until the caller recounts.
    if (s) zu_array_freedebug(&s->nbcamerakey, scn3d_anim_raw(s->camerakey), kScn3dAnimSource, __LINE__);
}

void zu_scn3d_insertcameraanimarray(zu_tscn3d* s, int32_t n, int32_t k, const zu_tcamerakey* keys)
{
    if (!s || k <= 0 || !keys) return;
    insertcamera(s, n, k, keys);
    zu_scn3d_updatenbmaxanim(s);
}

void zu_scn3d_deletecameraanim(zu_tscn3d* s, int32_t first, int32_t count)
{
    if (!s || first < 0 || count <= 0) return;
    deletecamera(s, first, count);
    zu_scn3d_updatenbmaxanim(s);
}
