// Paths: the record, keys, sampling and editing (see zu_path.h).
#include "zu_path.h"

#include "zu_array.h"
#include "zu_driver.h"
#include "zu_math.h"
#include "zu_mem.h"
#include "zu_numeric.h"
#include "zu_str.h"
#include "zu_world3d_test.h"

namespace {

constexpr const char* kPathSource = "zu_path";
constexpr int32_t kKeySize = static_cast<int32_t>(sizeof(zu_tcamerakey));
// The floor drop's sweep: from this far above the key to this far below it.
constexpr float kFloorAbove = 50.0f;
constexpr float kFloorBelow = 32768.0f;
constexpr float kPathFloorRadius = 1.0f;

bool validkey(const zu_tpath* path, int32_t index) { return path && path->key && index >= 0 && index < path->nbkey; }

// Angles set by zu_path_setkey, zu_path_importscn3d and zu_path_tessellate pass through here, so
// they are stored as whole numbers in float form with no bits outside the mask.
float wholeangle(int32_t angle) { return static_cast<float>(angle & ZU_PATH_ANGLEMASK); }

zu_tquatern path_pose(const zu_tcamerakey& k) { return {k.posx, k.posy, k.posz, k.angx, k.angy, k.angz, k.unused}; }

// Each output may be null. The getters also use this for a failed lookup, so the caller gets zeros
// instead of keeping old values.
void writeout(float* x, float* y, float* z, int32_t* ax, int32_t* ay, int32_t* az, float px, float py, float pz,
              int32_t a, int32_t b, int32_t c)
{
    if (x) *x = px;
    if (y) *y = py;
    if (z) *z = pz;
    if (ax) *ax = a;
    if (ay) *ay = b;
    if (az) *az = c;
}

}  // namespace

// ---- record ----

zu_tpath* zu_path_new()
{
    return static_cast<zu_tpath*>(zu_mem_clearallocdebug(sizeof(zu_tpath), kPathSource, __LINE__));
}

void zu_path_free(zu_tpath* path)
{
    if (!path) return;
    if (!zu_owner_release(path)) return;
    // The keys are freed before the owner is told and the record after it: while the delete
    // callback runs, the record still exists but its keys are gone.
    zu_path_deleteall(path);
    zu_owner_notify(path);
    zu_mem_deallocdebug(path, kPathSource, __LINE__);
}

// Only the keys go; name, speed and counter stay, so zu_path_importscn3d can use this to replace
// the keys of a path already set up.
void zu_path_deleteall(zu_tpath* path)
{
    if (path) zu_array_freedebug(&path->nbkey, reinterpret_cast<void**>(&path->key), kPathSource, __LINE__);
}

zu_tpath* zu_path_copy(zu_tpath* path)
{
    if (!path) return nullptr;
    zu_tpath* c = zu_path_new();
    if (!c) return nullptr;
    zu_str_copy(c->name, path->name);
    c->animationspeed = path->animationspeed;
    c->count = path->count;
    if (path->key && path->nbkey > 0)
        zu_array_copydebug(&c->nbkey, reinterpret_cast<void**>(&c->key), kKeySize, path->nbkey, path->key, kPathSource,
                           __LINE__);
    return c;
}

// zu_path_getparentclass, _setparentclass, _addref (the new count) and _getref.
ZU_OWNER_COUNTEDOPERATIONS(zu_path, zu_tpath, zu_tpathdeletecallback)

char* zu_path_getname(zu_tpath* path) { return path ? path->name : nullptr; }

void zu_path_setname(zu_tpath* path, const char* name)
{
    if (path) zu_str_copy(path->name, name);
}

// ---- keys ----

int32_t zu_path_getnbkey(zu_tpath* path) { return path ? path->nbkey : 0; }

void zu_path_insertkey(zu_tpath* path, int32_t index)
{
    if (path)
        zu_array_insertcelldebug(&path->nbkey, reinterpret_cast<void**>(&path->key), kKeySize, index, kPathSource,
                                 __LINE__);
}

void zu_path_deletekey(zu_tpath* path, int32_t index)
{
    if (validkey(path, index))
        zu_array_deletecelldebug(&path->nbkey, reinterpret_cast<void**>(&path->key), kKeySize, index, kPathSource,
                                 __LINE__);
}

void zu_path_getkey(zu_tpath* path, int32_t index, float* x, float* y, float* z, int32_t* ax, int32_t* ay,
                    int32_t* az)
{
    if (!validkey(path, index)) {
        writeout(x, y, z, ax, ay, az, 0.0f, 0.0f, 0.0f, 0, 0, 0);
        return;
    }
    const zu_tcamerakey& k = path->key[index];
    writeout(x, y, z, ax, ay, az, k.posx, k.posy, k.posz, zu_ftoi(k.angx), zu_ftoi(k.angy), zu_ftoi(k.angz));
}

void zu_path_setkey(zu_tpath* path, int32_t index, float x, float y, float z, int32_t ax, int32_t ay, int32_t az)
{
    if (!validkey(path, index)) return;
    zu_tcamerakey& k = path->key[index];
    k.posx = x, k.posy = y, k.posz = z;
    k.angx = wholeangle(ax), k.angy = wholeangle(ay), k.angz = wholeangle(az);
}

// ---- playback ----

int32_t zu_path_getanimationspeed(zu_tpath* path) { return path ? static_cast<int32_t>(path->animationspeed) : 0; }

void zu_path_setanimationspeed(zu_tpath* path, int32_t speed)
{
    if (path) path->animationspeed = static_cast<uint32_t>(speed);
}

int32_t zu_path_getcount(zu_tpath* path) { return path ? static_cast<int32_t>(path->count) : 0; }

void zu_path_setcount(zu_tpath* path, int32_t counter)
{
    if (path) path->count = static_cast<uint32_t>(counter);
}

int32_t zu_path_getmaxcount(zu_tpath* path, int32_t loop)
{
    // Speed 0 would divide by zero below, hence the early answer.
    if (!path || path->animationspeed == 0) return 0;
    // A looping path has one more segment, from the last key back to the first. A segment is 65536
    // steps long and each count advances by animationspeed: 5 keys without loop at speed 1024 give
    // 4 * 65536 / 1024 = 256 counts.
    const uint32_t keys = static_cast<uint32_t>(path->nbkey) - (loop ? 0u : 1u);
    return static_cast<int32_t>((keys << 16) / path->animationspeed);
}

void zu_path_getcurrentkey(zu_tpath* path, float* x, float* y, float* z, int32_t* ax, int32_t* ay, int32_t* az)
{
    // A path without keys (a script can make one) has nothing to sample.
    if (!path || !path->key || path->nbkey <= 0) {
        writeout(x, y, z, ax, ay, az, 0.0f, 0.0f, 0.0f, 0, 0, 0);
        return;
    }
    // The upper 16 bits of p choose the key and the next 8 the blend. Count 100 at speed 1000 with
    // 3 keys gives p = 100000: i is 1, j is 2, and the remaining 34464 >> 8 is 134, so t is about
    // 0.523. t stops at 255/256; the next key is met exactly only when i moves on to it.
    const uint32_t p = path->count * path->animationspeed;
    const uint32_t n = static_cast<uint32_t>(path->nbkey);
    // The remainder makes sampling wrap around, whatever loop value was given to
    // zu_path_getmaxcount; after the last key the blend runs towards key 0.
    const uint32_t i = (p >> 16) % n;
    const uint32_t j = i + 1 >= n ? 0 : i + 1;
    const float t = static_cast<float>((p >> 8) & 255u) * 0.00390625f;
    zu_tquatern a = path_pose(path->key[i]), b = path_pose(path->key[j]), out{};
    zu_math_quaterninterpolposang(&a, &b, &out, t);
    writeout(x, y, z, ax, ay, az, out.posx, out.posy, out.posz, zu_ftoi(out.angx), zu_ftoi(out.angy),
             zu_ftoi(out.angz));
}

// ---- editing ----

void zu_path_importscn3d(zu_tpath* path, zu_tscn3d* scene)
{
    if (!path || !scene) return;
    zu_path_deleteall(path);
    if (scene->camerakey && scene->nbcamerakey > 0)
        zu_array_copydebug(&path->nbkey, reinterpret_cast<void**>(&path->key), kKeySize, scene->nbcamerakey,
                           scene->camerakey, kPathSource, __LINE__);
    for (int32_t i = 0; i < path->nbkey; ++i) {
        zu_tcamerakey& k = path->key[i];
        k.angx = wholeangle(zu_ftoi(k.angx));
        k.angy = wholeangle(zu_ftoi(k.angy));
        k.angz = wholeangle(zu_ftoi(k.angz));
    }
}

void zu_path_move(zu_tpath* path, float dx, float dy, float dz)
{
    if (!path || !path->key) return;
    for (int32_t i = 0; i < path->nbkey; ++i) {
        zu_tcamerakey& k = path->key[i];
        k.posx += dx, k.posy += dy, k.posz += dz;
    }
}

// One pass that splits each original segment at most once, since i jumps over both halves after a
// split. Keys at 0 and 10 with limit 1 become 0, 5 and 10; the halves are not tried again although
// 2.5 is still above the limit. The same jump lets the loop end for a limit of 0 or less.
void zu_path_tessellate(zu_tpath* path, float limit)
{
    if (!path) return;
    for (int32_t i = 0; i < path->nbkey - 1;) {
        const zu_tcamerakey& a = path->key[i];
        const zu_tcamerakey& b = path->key[i + 1];
        const float dx = b.posx - a.posx, dy = b.posy - a.posy, dz = b.posz - a.posz;
        const float d = zu_driver_sqrt(dx * dx + dy * dy + dz * dz);
        // Negated so that a NaN distance or limit moves on to the next segment instead of
        // splitting.
        if (!(d * 0.5f >= limit)) {
            ++i;
            continue;
        }
        if (!zu_array_insertcelldebug(&path->nbkey, reinterpret_cast<void**>(&path->key), kKeySize, i + 1, kPathSource,
                                      __LINE__))
            return;
        // The rows may have moved.
        const zu_tcamerakey& l = path->key[i];
        // The insertion at i + 1 has pushed the segment's old right end to i + 2.
        const zu_tcamerakey& r = path->key[i + 2];
        zu_tcamerakey& m = path->key[i + 1];
        m.posx = (l.posx + r.posx) * 0.5f;
        m.posy = (l.posy + r.posy) * 0.5f;
        m.posz = (l.posz + r.posz) * 0.5f;
        m.angx = wholeangle(zu_ftoi((l.angx + r.angx) * 0.5f));
        m.angy = wholeangle(zu_ftoi((l.angy + r.angy) * 0.5f));
        m.angz = wholeangle(zu_ftoi((l.angz + r.angz) * 0.5f));
        i += 2;
    }
}

void zu_path_recaletofloor(zu_tpath* path, zu_tworld3d* world, uint32_t mask)
{
    if (!path || !path->key || !world) return;
    for (int32_t i = 0; i < path->nbkey; ++i) {
        zu_tcamerakey& k = path->key[i];
        // x, y and z carry one end of the sweep in, at posy + 32768; the other end lies at posy -
        // 50. For posy 100 these are 32868 and 50. Only y is taken back, and only on a hit, so a
        // key with no floor in reach keeps its height.
        float x = k.posx, y = k.posy + kFloorBelow, z = k.posz, nx = 0.0f, ny = 0.0f, nz = 0.0f;
        if (zu_world3d_testcol3dcylinder(world, mask, &x, &y, &z, &nx, &ny, &nz, k.posx, k.posy - kFloorAbove, k.posz,
                                         kPathFloorRadius))
            k.posy = y;
    }
}

// Replaces the point with the nearest one on the path. With keys (0,0,0), (10,0,0) and (10,0,10)
// and the point (8,0,4), segment 0 gives (8,0,0) at distance 4 and segment 1 gives (10,0,4) at
// distance 2, so the answer is 2 with segment 1.
float zu_path_getdistancefrompoint(zu_tpath* path, float* x, float* y, float* z, int32_t* segment)
{
    if (segment) *segment = 0;
    // Fewer than two keys make no segment: the point is left as it was and the answer is 0, the
    // same as for a point lying on the path.
    if (!path || !path->key || path->nbkey < 2 || !x || !y || !z) return 0.0f;
    float best = 0.0f, bx = *x, by = *y, bz = *z;
    int32_t kept = 0;
    for (int32_t i = 0; i + 1 < path->nbkey; ++i) {
        const zu_tcamerakey& a = path->key[i];
        const zu_tcamerakey& b = path->key[i + 1];
        float px = *x, py = *y, pz = *z;
        zu_math_projectpointtosegment(&px, &py, &pz, a.posx, a.posy, a.posz, b.posx, b.posy, b.posz);
        const float d = zu_math_getdistpoint(px, py, pz, *x, *y, *z);
        // The first segment sets the starting values; on equal distances the earlier segment is
        // kept.
        if (i == 0 || d < best) {
            best = d, kept = i;
            bx = px, by = py, bz = pz;
        }
    }
    *x = bx, *y = by, *z = bz;
    if (segment) *segment = kept;
    return best;
}
