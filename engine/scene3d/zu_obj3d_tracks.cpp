// Mesh object animation tracks (see zu_obj3d_tracks.h).
#include "zu_obj3d_tracks.h"

#include <cstring>

#include "zu_array.h"
#include "zu_driver.h"
#include "zu_math.h"
#include "zu_mem.h"
#include "zu_obj3d_edit.h"
#include "zu_obj3d_transform.h"
#include "zu_obj3d_weld.h"

namespace {

constexpr const char* kObj3dTracksSource = "zu_obj3d";
// Point and normal arrays are counted in cells of three floats, so counts and indices passed to
// the array functions are in points, not floats.
constexpr int32_t kObj3dTracksVec = 3 * static_cast<int32_t>(sizeof(float));
constexpr int32_t kKey = static_cast<int32_t>(sizeof(zu_tquaternkey));

// The array functions take the address of the pointer because growing or shrinking may move the
// block; going through a reference updates the object's own field.
void** obj3d_tracks_raw(float*& p) { return reinterpret_cast<void**>(&p); }
void** obj3d_tracks_raw(zu_tquaternkey*& p) { return reinterpret_cast<void**>(&p); }

// A block [index, index + n) inside an array of count cells.
bool fits(int32_t count, int64_t index, int64_t n) { return index >= 0 && n >= 1 && index + n <= count; }

// A private copy of n cells (null when there is nothing to copy), so that an
// insertion never reads rows of the array it grows.
void* snapshot(const void* data, int32_t n, int32_t size)
{
    if (!data || n <= 0) return nullptr;
    const uint32_t bytes = static_cast<uint32_t>(n) * static_cast<uint32_t>(size);
    void* copy = zu_mem_allocdebug(bytes, kObj3dTracksSource, __LINE__);
    if (copy) std::memcpy(copy, data, bytes);
    return copy;
}

void release(void* p) { zu_mem_deallocdebug(p, kObj3dTracksSource, __LINE__); }

// Inserts n cells copied from source at index (an index past the end, or
// nothing to copy, leaves the array as it is).
void insertcells(int32_t* count, void** data, int32_t size, int64_t index, int32_t n, const void* source)
{
    // An index equal to the count is allowed and appends.
    if (!source || n <= 0 || index < 0 || index > *count) return;
    void* copy = snapshot(source, n, size);
    if (!copy) return;
    zu_array_insertarraydebug(count, data, size, static_cast<int32_t>(index), n, copy, kObj3dTracksSource, __LINE__);
    release(copy);
}

void deletecells(int32_t* count, void** data, int32_t size, int64_t index, int64_t n)
{
    // All or nothing: with 10 cells, deleting 3 from index 8 would reach 11, so nothing is removed
    // rather than the last two.
    if (!fits(*count, index, n)) return;
    zu_array_deleteblockdebug(count, data, size, static_cast<int32_t>(index), static_cast<int32_t>(n),
                              kObj3dTracksSource, __LINE__);
}

// A quaternion and its negative describe the same rotation, so each key is negated when that
// brings it closer to the key before it, which keeps interpolation on the short way round. For w =
// 1 followed by w = -1, diff is 4 and sum is 0, so the second key flips. The pass runs forward so
// that each key is compared with an already settled one. It writes to the keys, so the object must
// own them.
void signpass(zu_tobj3d* o)
{
    for (int32_t i = 0; i + 1 < o->nbquaternkey; ++i) {
        const zu_tquaternkey& a = o->quaternkey[i];
        zu_tquaternkey& b = o->quaternkey[i + 1];
        const float dx = a.angx - b.angx, dy = a.angy - b.angy, dz = a.angz - b.angz, dw = a.angw - b.angw;
        const float sx = a.angx + b.angx, sy = a.angy + b.angy, sz = a.angz + b.angz, sw = a.angw + b.angw;
        const float diff = dx * dx + dy * dy + dz * dz + dw * dw;
        const float sum = sx * sx + sy * sy + sz * sz + sw * sw;
        if (diff > sum) b.angx = -b.angx, b.angy = -b.angy, b.angz = -b.angz, b.angw = -b.angw;
    }
}

}  // namespace

void zu_obj3d_recountmorph(zu_tobj3d* o)
{
    // nbmorph is derived from the cell count and must be refreshed whenever morph points are added
    // or removed. With 10 points per target, 30 cells make 3 targets; an incomplete last target is
    // not counted.
    if (o) o->nbmorph = o->nbpoint > 0 ? o->nbmorphpoint / o->nbpoint : 0;
}

// ---------------------------------------------------------------- whole animation

void zu_obj3d_insertanim(zu_tobj3d* o, int32_t n, zu_tobj3d* src)
{
    if (!o || !src) return;
    zu_obj3d_freeoctree(o);
    // The range is checked before ownership is taken, so a refused index does not turn a loan into
    // a private copy. Borrowed keys must be copied before the insertion, or the lender's array
    // would be resized. If the copy fails, the keys stay as they were.
    if (n >= 0 && n <= o->nbquaternkey && zu_obj3d_ownquaternanim(o))
        insertcells(&o->nbquaternkey, obj3d_tracks_raw(o->quaternkey), kKey, n, src->nbquaternkey, src->quaternkey);
    const bool hadmorph = src->nbmorphpoint > 0;
    if (o->nbpoint == src->nbpoint) {
        // Morph data is one flat run of targets, so target n starts at n times the point count: n
        // = 2 with 10 points is cell 20. This is only meaningful when both objects have the same
        // number of points. A negative n gives a negative cell, which insertcells refuses.
        const int64_t cell = static_cast<int64_t>(n) * o->nbpoint;
        insertcells(&o->nbmorphpoint, obj3d_tracks_raw(o->morphpoint), kObj3dTracksVec, cell, src->nbmorphpoint,
                    src->morphpoint);
        insertcells(&o->nbmorphnormal, obj3d_tracks_raw(o->morphnormal), kObj3dTracksVec, cell, src->nbmorphnormal,
                    src->morphnormal);
        zu_obj3d_recountmorph(o);
    }
    if (hadmorph) zu_obj3d_makesphere(o);
}

void zu_obj3d_deleteanim(zu_tobj3d* o, int32_t first, int32_t count)
{
    if (!o) return;
    // Deleting from borrowed keys would shrink the lender's array, so a private copy comes first,
    // and only for a range that really exists.
    if (fits(o->nbquaternkey, first, count) && zu_obj3d_ownquaternanim(o))
        deletecells(&o->nbquaternkey, obj3d_tracks_raw(o->quaternkey), kKey, first, count);
    const int64_t p = o->nbpoint;
    // The products are 64-bit because p is. Normals and points are each checked against their own
    // count, so an object without morph normals still loses its morph points.
    deletecells(&o->nbmorphnormal, obj3d_tracks_raw(o->morphnormal), kObj3dTracksVec, first * p, count * p);
    deletecells(&o->nbmorphpoint, obj3d_tracks_raw(o->morphpoint), kObj3dTracksVec, first * p, count * p);
    if (o->nbpoint > 0) zu_obj3d_recountmorph(o);
}

void zu_obj3d_freeanim(zu_tobj3d* o)
{
    if (!o) return;
    // Must go through the return function, because a plain free would release keys that belong to
    // another object.
    zu_obj3d_returnquaternanim(o);
    zu_array_freedebug(&o->nbmorphpoint, obj3d_tracks_raw(o->morphpoint), kObj3dTracksSource, __LINE__);
    zu_array_freedebug(&o->nbmorphnormal, obj3d_tracks_raw(o->morphnormal), kObj3dTracksSource, __LINE__);
    o->nbmorph = 0;
}

// ---------------------------------------------------------------- quaternion keys

void zu_obj3d_insertquaternanim(zu_tobj3d* o, int32_t n, const zu_tquaternkey* key)
{
    if (!o || !key || n < 0 || n > o->nbquaternkey) return;
    // The caller's key may lie inside this very array, which the insertion can move, so its value
    // is taken first.
    const zu_tquaternkey copy = *key;
    zu_obj3d_freeoctree(o);
    if (!zu_obj3d_ownquaternanim(o)) return;
    if (!zu_array_insertarraydebug(&o->nbquaternkey, obj3d_tracks_raw(o->quaternkey), kKey, n, 1, &copy,
                                   kObj3dTracksSource, __LINE__))
        return;
    // A new key can change which sign suits the keys after it, so the whole track is gone over
    // again.
    signpass(o);
}

int32_t zu_obj3d_deletequaternanim(zu_tobj3d* o, int32_t n)
{
    if (o && n >= 0 && n < o->nbquaternkey && zu_obj3d_ownquaternanim(o))
        zu_array_deletecelldebug(&o->nbquaternkey, obj3d_tracks_raw(o->quaternkey), kKey, n, kObj3dTracksSource,
                                 __LINE__);
    return 0;
}

void zu_obj3d_freequaternanim(zu_tobj3d* o)
{
    zu_obj3d_returnquaternanim(o);
}

int32_t zu_obj3d_getnbquaternanim(zu_tobj3d* o) { return o ? o->nbquaternkey : 0; }

void zu_obj3d_getindexedquaternanim(zu_tobj3d* o, int32_t n, zu_tquaternkey* out)
{
    if (!out) return;
    if (o && n >= 0 && n < o->nbquaternkey)
        *out = o->quaternkey[n];
    else
        *out = zu_tquaternkey{};
}

void zu_obj3d_setindexedquaternanim(zu_tobj3d* o, int32_t n, const zu_tquaternkey* key)
{
    if (!o || !key || n < 0 || n >= o->nbquaternkey) return;
    const zu_tquaternkey copy = *key;
    // From here the track is private, so neither the write nor the sign pass reaches the lender.
    if (!zu_obj3d_ownquaternanim(o)) return;
    o->quaternkey[n] = copy;
    // The pass may negate the key just stored, so reading it back can return the opposite signs
    // for the same rotation.
    signpass(o);
}

// ---------------------------------------------------------------- lent tracks

void zu_obj3d_lendquaternanim(zu_tobj3d* borrower, const zu_tobj3d* lender)
{
    // The borrower keeps its own pointer and count, and later changes to the lender do not update
    // them. The lender's array must therefore outlive the loan, and the loan has to be renewed
    // after the lender's track changes.
    if (!borrower || !lender || borrower == lender) return;
    // With the array already shared, returning it first could free the keys the lender still uses,
    // so only the count and the flag are refreshed.
    if (borrower->quaternkey == lender->quaternkey) {
        borrower->nbquaternkey = lender->nbquaternkey;
        borrower->quaternkeyborrowed = borrower->quaternkey != nullptr;
        return;
    }
    zu_obj3d_returnquaternanim(borrower);
    borrower->nbquaternkey = lender->nbquaternkey;
    borrower->quaternkey = lender->quaternkey;
    borrower->quaternkeyborrowed = lender->quaternkey != nullptr;
}

void zu_obj3d_returnquaternanim(zu_tobj3d* o)
{
    if (!o) return;
    // Borrowed keys are just let go; only an owner frees the array. In both cases the object ends
    // with no loan.
    if (o->quaternkeyborrowed) {
        o->nbquaternkey = 0;
        o->quaternkey = nullptr;
    } else {
        zu_array_freedebug(&o->nbquaternkey, obj3d_tracks_raw(o->quaternkey), kObj3dTracksSource, __LINE__);
    }
    o->quaternkeyborrowed = 0;
}

void zu_obj3d_givequaternanim(zu_tobj3d* receiver, zu_tobj3d* giver)
{
    if (!receiver || !giver || receiver == giver) return;
    // The giver's fields are saved and cleared first, so the two objects never both count as owner
    // of the keys.
    const int32_t count = giver->nbquaternkey;
    zu_tquaternkey* keys = giver->quaternkey;
    const int32_t borrowed = giver->quaternkeyborrowed;
    giver->nbquaternkey = 0;
    giver->quaternkey = nullptr;
    giver->quaternkeyborrowed = 0;
    // The receiver may have borrowed these very keys: it now owns them.
    if (receiver->quaternkey != keys) zu_obj3d_returnquaternanim(receiver);
    receiver->nbquaternkey = count;
    receiver->quaternkey = keys;
    // The loan state travels with the keys: if the giver had only borrowed them, the receiver
    // becomes a borrower too and will not free them.
    receiver->quaternkeyborrowed = keys ? borrowed : 0;
}

// Returns 1 when the keys may be changed in place, and 0 for a null object or a failed copy, in
// which case the loan stays as it was. Functions here that edit keys call this first and stop on
// 0.
int32_t zu_obj3d_ownquaternanim(zu_tobj3d* o)
{
    if (!o) return 0;
    if (!o->quaternkeyborrowed) return 1;
    zu_tquaternkey* copy = nullptr;
    if (o->quaternkey && o->nbquaternkey > 0) {
        copy = static_cast<zu_tquaternkey*>(
            snapshot(o->quaternkey, o->nbquaternkey, kKey));
        if (!copy) return 0;
    }
    // The old pointer is overwritten without being freed because it belongs to the lender.
    o->quaternkey = copy;
    if (!copy) o->nbquaternkey = 0;
    o->quaternkeyborrowed = 0;
    return 1;
}

// ---------------------------------------------------------------- morph targets

int32_t zu_obj3d_insertmorphanim(zu_tobj3d* o, int32_t n)
{
    if (!o || o->nbpoint <= 0) return 0;
    zu_obj3d_freeoctree(o);
    // Must be read before the normals are deleted. They are dropped before the points change and
    // rebuilt at the end, so that they match the new set of targets.
    const bool hadnormals = o->nbnormal > 0;
    zu_obj3d_deletenormpts(o);
    const int64_t cell = static_cast<int64_t>(n) * o->nbpoint;
    // A position equal to the current cell count appends a target. One outside the range inserts
    // nothing, yet the function still returns 0, so the result does not tell whether a target was
    // added.
    if (cell >= 0 && cell <= o->nbmorphpoint)
        zu_array_insertblockdebug(&o->nbmorphpoint, obj3d_tracks_raw(o->morphpoint), kObj3dTracksVec,
                                  static_cast<int32_t>(cell), o->nbpoint, kObj3dTracksSource, __LINE__);
    zu_obj3d_recountmorph(o);
    zu_obj3d_makesphere(o);
    if (hadnormals) zu_obj3d_makenormpts(o);
    return 0;
}

int32_t zu_obj3d_insertmorphanimobj3d(zu_tobj3d* o, int32_t n, zu_tobj3d* src)
{
    if (!o || !src) return -1;
    // An object without points passes this test with any source, but the block below is then
    // skipped: nothing is inserted and the result is 0, not -1.
    if (o->nbpoint > 0 && src->nbpoint != o->nbpoint) return -1;
    zu_obj3d_freeoctree(o);
    const bool hadnormals = o->nbnormal > 0;
    zu_obj3d_deletenormpts(o);
    // The object's own points when the source is the object itself are
    // copied before anything moves (insertcells takes a snapshot).
    const int64_t cell = static_cast<int64_t>(n) * o->nbpoint;
    const int32_t cells = o->nbpoint;
    if (cells > 0) {
        insertcells(&o->nbmorphpoint, obj3d_tracks_raw(o->morphpoint), kObj3dTracksVec, cell,
                    src->nbpoint >= cells ? cells : 0, src->point);
        // Source normals are taken only when there is one for each point. insertcells also refuses
        // them when the morph normal array is shorter than the target's position, so normals can
        // be left out while the points go in.
        if (src->nbnormal >= cells)
            insertcells(&o->nbmorphnormal, obj3d_tracks_raw(o->morphnormal), kObj3dTracksVec, cell, cells, src->normal);
    }
    zu_obj3d_recountmorph(o);
    zu_obj3d_makesphere(o);
    if (hadnormals) zu_obj3d_makenormpts(o);
    return 0;
}

int32_t zu_obj3d_deletemorphanim(zu_tobj3d* o, int32_t first, int32_t count)
{
    if (!o) return 0;
    const int64_t p = o->nbpoint;
    // With 10 points, first = 1 and count = 2 remove cells 10 to 29. An object without points
    // gives a length of 0, which deletecells ignores.
    deletecells(&o->nbmorphpoint, obj3d_tracks_raw(o->morphpoint), kObj3dTracksVec, first * p, count * p);
    deletecells(&o->nbmorphnormal, obj3d_tracks_raw(o->morphnormal), kObj3dTracksVec, first * p, count * p);
    zu_obj3d_recountmorph(o);
    return 0;
}

int32_t zu_obj3d_freemorphanim(zu_tobj3d* o)
{
    if (!o) return 0;
    zu_array_freedebug(&o->nbmorphpoint, obj3d_tracks_raw(o->morphpoint), kObj3dTracksSource, __LINE__);
    zu_array_freedebug(&o->nbmorphnormal, obj3d_tracks_raw(o->morphnormal), kObj3dTracksSource, __LINE__);
    // The count is reset by hand because both arrays are gone; the object's source points are not
    // touched.
    o->nbmorph = 0;
    return 0;
}

int32_t zu_obj3d_getnbmorphanim(zu_tobj3d* o) { return o ? o->nbmorph : 0; }

void zu_obj3d_getindexedmorphanim(zu_tobj3d* o, int32_t t, int32_t p, float* x, float* y, float* z)
{
    float v[3] = {0, 0, 0};
    if (o && t >= 0 && t < o->nbmorph && p >= 0 && p < o->nbpoint) {
        const int64_t c = static_cast<int64_t>(t) * o->nbpoint + p;
        // A second check against the real array length, so that a target count out of step with
        // the array cannot lead to a read past its end. Anything out of range yields zeros.
        if (c < o->nbmorphpoint) std::memcpy(v, o->morphpoint + 3 * c, sizeof v);
    }
    if (x) *x = v[0];
    if (y) *y = v[1];
    if (z) *z = v[2];
}

void zu_obj3d_setindexedmorphanim(zu_tobj3d* o, int32_t t, int32_t p, float x, float y, float z)
{
    if (!o || t < 0 || t >= o->nbmorph || p < 0 || p >= o->nbpoint) return;
    const int64_t c = static_cast<int64_t>(t) * o->nbpoint + p;
    if (c >= o->nbmorphpoint) return;
    const bool hadnormals = o->nbnormal > 0;
    zu_obj3d_deletenormpts(o);
    float* cell = o->morphpoint + 3 * c;
    cell[0] = x, cell[1] = y, cell[2] = z;
    zu_obj3d_makesphere(o);
    // The sphere and the normals are rebuilt for the whole object after each single point, so
    // setting many points one by one repeats that work every time.
    if (hadnormals) zu_obj3d_makenormpts(o);
}
