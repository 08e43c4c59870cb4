// Key and morph tracks of a mesh object.
#include <gtest/gtest.h>

#include <cmath>

#include "scn3d_testutil.h"
#include "zu_obj3d_tracks.h"

namespace {

class Obj3dTracks : public Scn3dTest {};

zu_tquaternkey key(float pos, float x, float y, float z, float w) { return {pos, pos, pos, x, y, z, w}; }

// A unit quaternion about a slanted axis.
constexpr zu_tquaternkey kQ{0, 0, 0, 0.5f, 0.5f, 0.5f, 0.5f};

zu_tquaternkey negated(zu_tquaternkey k)
{
    k.angx = -k.angx, k.angy = -k.angy, k.angz = -k.angz, k.angw = -k.angw;
    return k;
}

// Keys q, -q, q appended one by one are stored as q, q, q (the sign pass
// keeps every pair of neighbours on the shorter arc); setting a key runs
// the pass again over the whole track.
TEST_F(Obj3dTracks, SignPassKeepsNeighboursOnTheShorterArc)
{
    zu_tobj3d* o = object(scene(), "a");
    const zu_tquaternkey keys[] = {kQ, negated(kQ), kQ};
    for (const zu_tquaternkey& k : keys) zu_obj3d_insertquaternanim(o, zu_obj3d_getnbquaternanim(o), &k);
    ASSERT_EQ(zu_obj3d_getnbquaternanim(o), 3);
    for (int32_t i = 0; i < 3; ++i) {
        zu_tquaternkey got{};
        zu_obj3d_getindexedquaternanim(o, i, &got);
        EXPECT_EQ(got.angx, 0.5f) << i;
        EXPECT_EQ(got.angw, 0.5f) << i;
    }
    // Key 0 flipped: keys 1 and 2 follow it.
    const zu_tquaternkey flipped = negated(kQ);
    zu_obj3d_setindexedquaternanim(o, 0, &flipped);
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(o->quaternkey[i].angx, -0.5f) << i;
    // Positions are never touched.
    const zu_tquaternkey moved = key(7, -0.5f, -0.5f, -0.5f, -0.5f);
    zu_obj3d_setindexedquaternanim(o, 2, &moved);
    EXPECT_EQ(o->quaternkey[2].posx, 7.0f);
}

// Insertion is accepted at 0 .. count; count + 1 and -1 change nothing; an
// index out of range reads an all-zero key; deleting and freeing keys leave
// the morph track alone.
TEST_F(Obj3dTracks, KeyIndicesOutOfRangeChangeNothing)
{
    zu_tobj3d* o = object(scene(), "a", 3);
    zu_obj3d_insertmorphanim(o, 0);
    struct Case {
        int32_t index;
        int32_t count;  // after the insertion
        float first;    // position of key 0 after it
    };
    const zu_tquaternkey base = key(1, 0, 0, 0, 1);
    zu_obj3d_insertquaternanim(o, 0, &base);
    const Case cases[] = {{2, 1, 1}, {-1, 1, 1}, {1, 2, 1}, {0, 3, 9}, {4, 3, 9}, {3, 4, 9}};
    for (const Case& c : cases) {
        const zu_tquaternkey k = key(9, 0, 0, 0, 1);
        zu_obj3d_insertquaternanim(o, c.index, &k);
        EXPECT_EQ(zu_obj3d_getnbquaternanim(o), c.count) << c.index;
        EXPECT_EQ(o->quaternkey[0].posx, c.first) << c.index;
    }
    zu_obj3d_insertquaternanim(o, 0, nullptr);
    EXPECT_EQ(zu_obj3d_getnbquaternanim(o), 4);

    zu_tquaternkey out = key(5, 5, 5, 5, 5);
    zu_obj3d_getindexedquaternanim(o, -1, &out);
    EXPECT_EQ(out.posx, 0.0f);
    EXPECT_EQ(out.angw, 0.0f);
    zu_obj3d_getindexedquaternanim(o, 4, &out);
    EXPECT_EQ(out.angx, 0.0f);

    EXPECT_EQ(zu_obj3d_deletequaternanim(o, 4), 0);
    EXPECT_EQ(zu_obj3d_getnbquaternanim(o), 4);
    zu_obj3d_deletequaternanim(o, 0);  // keys 9, 1, 9, 9 before
    EXPECT_EQ(zu_obj3d_getnbquaternanim(o), 3);
    EXPECT_EQ(o->quaternkey[0].posx, 1.0f);
    zu_obj3d_freequaternanim(o);
    EXPECT_EQ(zu_obj3d_getnbquaternanim(o), 0);
    EXPECT_EQ(o->quaternkey, nullptr);
    EXPECT_EQ(zu_obj3d_getnbmorphanim(o), 1);
    EXPECT_EQ(o->nbmorphpoint, 3);

    // A null object: readers answer zeros, nothing else happens.
    EXPECT_EQ(zu_obj3d_getnbquaternanim(nullptr), 0);
    EXPECT_EQ(zu_obj3d_getnbmorphanim(nullptr), 0);
    zu_obj3d_getindexedquaternanim(nullptr, 0, &out);
    EXPECT_EQ(out.posx, 0.0f);
    zu_obj3d_insertquaternanim(nullptr, 0, &base);
    EXPECT_EQ(zu_obj3d_insertmorphanimobj3d(nullptr, 0, o), -1);
    EXPECT_EQ(zu_obj3d_insertmorphanimobj3d(o, 0, nullptr), -1);
}

// Inserting keys empties the face octree; setting a key does not.
TEST_F(Obj3dTracks, InsertingKeysEmptiesTheOctree)
{
    zu_tobj3d* o = object(scene(), "a", 3);
    zu_obj3d_insertface(o, 0, 1, 2);
    const zu_tquaternkey k = key(0, 0, 0, 0, 1);
    zu_obj3d_insertquaternanim(o, 0, &k);
    zu_array_createdebug(&o->octree.nbnode, reinterpret_cast<void**>(&o->octree.node), sizeof(zu_toctreenode), 1,
                         "test", __LINE__);
    zu_obj3d_setindexedquaternanim(o, 0, &k);
    EXPECT_EQ(o->octree.nbnode, 1);
    zu_obj3d_insertquaternanim(o, 1, &k);
    EXPECT_EQ(o->octree.nbnode, 0);
    EXPECT_EQ(o->octree.node, nullptr);
}

// Morph targets: a new target lies at the origin; reads past the target
// count give zeros even where cells exist; set and read back; deleting
// every target leaves no cell; an object without points keeps 0 targets.
TEST_F(Obj3dTracks, MorphTargets)
{
    zu_tscn3d* s = scene();
    zu_tobj3d* o = object(s, "a", 4);
    zu_obj3d_insertmorphanim(o, 0);
    zu_obj3d_insertmorphanim(o, 1);
    ASSERT_EQ(zu_obj3d_getnbmorphanim(o), 2);
    ASSERT_EQ(o->nbmorphpoint, 8);
    for (int32_t p = 0; p < 4; ++p) {
        float x = 1, y = 1, z = 1;
        zu_obj3d_getindexedmorphanim(o, 1, p, &x, &y, &z);
        EXPECT_EQ(x, 0.0f);
        EXPECT_EQ(y, 0.0f);
        EXPECT_EQ(z, 0.0f);
    }
    zu_obj3d_setindexedmorphanim(o, 1, 3, 4, 5, 6);
    float x = 0, y = 0, z = 0;
    zu_obj3d_getindexedmorphanim(o, 1, 3, &x, &y, &z);
    EXPECT_EQ(x, 4.0f);
    EXPECT_EQ(z, 6.0f);
    // The sphere is rebuilt over the points and every morph point.
    EXPECT_EQ(o->sphposz, 3.0f);

    // More cells than targets: target 2 does not exist yet.
    zu_array_insertblockdebug(&o->nbmorphpoint, reinterpret_cast<void**>(&o->morphpoint), 12, 8, 4, "test", __LINE__);
    o->morphpoint[3 * 8] = 9;
    zu_obj3d_getindexedmorphanim(o, 2, 0, &x, &y, &z);
    EXPECT_EQ(x, 0.0f);
    zu_obj3d_setindexedmorphanim(o, 2, 0, 1, 1, 1);
    EXPECT_EQ(o->morphpoint[3 * 8], 9.0f);
    zu_obj3d_deletemorphanim(o, 2, 1);  // recounts: the block of target 2 exists
    EXPECT_EQ(zu_obj3d_getnbmorphanim(o), 2);

    zu_obj3d_deleteanim(o, 0, zu_obj3d_getnbmorphanim(o));
    EXPECT_EQ(zu_obj3d_getnbmorphanim(o), 0);
    EXPECT_EQ(o->nbmorphpoint, 0);

    zu_tobj3d* empty = object(s, "b");
    zu_tobj3d* src = &s->obj3d[0];
    zu_obj3d_insertmorphanim(empty, 0);
    EXPECT_EQ(zu_obj3d_insertmorphanimobj3d(empty, 0, src), 0);
    zu_obj3d_insertanim(empty, 0, src);
    EXPECT_EQ(zu_obj3d_getnbmorphanim(empty), 0);
    EXPECT_EQ(empty->nbmorphpoint, 0);
}

// A target taken from another object copies its points; a point-count
// mismatch is refused; an object with normals gets its normals and every
// morph normal rebuilt.
TEST_F(Obj3dTracks, MorphTargetFromAnObject)
{
    zu_tscn3d* s = scene();
    zu_tobj3d* o = object(s, "a", 3);
    object(s, "b", 3);
    object(s, "c", 2);
    o = &s->obj3d[0];
    zu_tobj3d* b = &s->obj3d[1];
    zu_obj3d_insertface(o, 0, 1, 2);
    zu_obj3d_insertface(b, 0, 1, 2);
    for (int32_t p = 0; p < 3; ++p) b->point[3 * p + 2] += 10;  // the same shape, moved along z
    // Normals of a: one per point.
    zu_array_createdebug(&o->nbnormal, reinterpret_cast<void**>(&o->normal), 12, 3, "test", __LINE__);

    EXPECT_EQ(zu_obj3d_insertmorphanimobj3d(o, 0, &s->obj3d[2]), -1);
    EXPECT_EQ(zu_obj3d_getnbmorphanim(o), 0);
    EXPECT_EQ(zu_obj3d_insertmorphanimobj3d(o, 0, b), 0);
    ASSERT_EQ(zu_obj3d_getnbmorphanim(o), 1);
    float x, y, z;
    zu_obj3d_getindexedmorphanim(o, 0, 2, &x, &y, &z);
    EXPECT_EQ(x, 2.0f);
    EXPECT_EQ(z, 11.0f);
    ASSERT_EQ(o->nbnormal, 3);
    ASSERT_EQ(o->nbmorphnormal, 3);
    // A translated copy of the triangle has the same normals.
    for (int32_t i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(o->morphnormal[i], o->normal[i]) << i;
    EXPECT_NEAR(std::sqrt(o->normal[0] * o->normal[0] + o->normal[1] * o->normal[1] + o->normal[2] * o->normal[2]), 1.0f,
                0.1f);  // the driver's approximate root
    EXPECT_STREQ(zu_obj3d_checkinvariants(o), "");

    // The object's own points as a target of itself.
    EXPECT_EQ(zu_obj3d_insertmorphanimobj3d(o, 1, o), 0);
    EXPECT_EQ(zu_obj3d_getnbmorphanim(o), 2);
    zu_obj3d_getindexedmorphanim(o, 1, 2, &x, &y, &z);
    EXPECT_EQ(z, o->point[8]);
}

// The whole animation of one object into another: keys at n, morph cells at
// n times the point count; an object's own animation into itself is read
// from a copy; deleteanim skips blocks that do not fit.
TEST_F(Obj3dTracks, WholeAnimation)
{
    zu_tscn3d* s = scene();
    object(s, "a", 2);
    object(s, "b", 2);
    zu_tobj3d* a = &s->obj3d[0];
    zu_tobj3d* b = &s->obj3d[1];
    for (int32_t i = 0; i < 3; ++i) {
        const zu_tquaternkey ka = key(static_cast<float>(i), 0, 0, 0, 1);
        const zu_tquaternkey kb = key(static_cast<float>(10 + i), 0, 0, 0, 1);
        zu_obj3d_insertquaternanim(a, i, &ka);
        zu_obj3d_insertquaternanim(b, i, &kb);
        zu_obj3d_insertmorphanim(a, i);
        zu_obj3d_insertmorphanim(b, i);
        zu_obj3d_setindexedmorphanim(a, i, 0, static_cast<float>(i), 0, 0);
        zu_obj3d_setindexedmorphanim(b, i, 0, static_cast<float>(10 + i), 0, 0);
    }
    zu_obj3d_insertanim(a, 1, b);
    ASSERT_EQ(zu_obj3d_getnbquaternanim(a), 6);
    ASSERT_EQ(zu_obj3d_getnbmorphanim(a), 6);
    const float expect[] = {0, 10, 11, 12, 1, 2};
    for (int32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(a->quaternkey[i].posx, expect[i]) << i;
        float x, y, z;
        zu_obj3d_getindexedmorphanim(a, i, 0, &x, &y, &z);
        EXPECT_EQ(x, expect[i]) << i;
    }
    // Past the end: neither track changes.
    zu_obj3d_insertanim(a, 7, b);
    EXPECT_EQ(zu_obj3d_getnbquaternanim(a), 6);
    EXPECT_EQ(zu_obj3d_getnbmorphanim(a), 6);

    // Into itself at 3.
    zu_obj3d_insertanim(b, 3, b);
    ASSERT_EQ(zu_obj3d_getnbquaternanim(b), 6);
    ASSERT_EQ(zu_obj3d_getnbmorphanim(b), 6);
    for (int32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(b->quaternkey[i].posx, static_cast<float>(10 + i % 3)) << i;
        EXPECT_EQ(b->morphpoint[3 * 2 * i], static_cast<float>(10 + i % 3)) << i;
    }

    // A block reaching past the end is skipped as a whole.
    zu_obj3d_deleteanim(a, 4, 3);
    EXPECT_EQ(zu_obj3d_getnbquaternanim(a), 6);
    zu_obj3d_deleteanim(a, 4, 2);
    EXPECT_EQ(zu_obj3d_getnbquaternanim(a), 4);
    EXPECT_EQ(zu_obj3d_getnbmorphanim(a), 4);
    zu_obj3d_freeanim(a);
    EXPECT_EQ(zu_obj3d_getnbquaternanim(a), 0);
    EXPECT_EQ(zu_obj3d_getnbmorphanim(a), 0);
    EXPECT_EQ(a->morphpoint, nullptr);
}

}  // namespace

namespace {

// Lent tracks: the borrower reads the lender's keys, never frees or resizes
// them; an edit gives it its own copy; giving back leaves the lender whole;
// moving keys moves ownership. Every case ends with both scenes freed, so the
// sanitizer catches a key array freed twice or read after it was freed.
TEST_F(Obj3dTracks, LentTracksAreNeverFreedOrResizedByTheBorrower)
{
    zu_tscn3d* s = scene();
    zu_tobj3d* lender = object(s, "lender");
    for (int32_t i = 0; i < 3; ++i) {
        const zu_tquaternkey k = key(float(i), 0, 0, 0, 1);
        zu_obj3d_insertquaternanim(lender, i, &k);
    }
    zu_tobj3d* borrower = object(s, "borrower");
    const zu_tquaternkey own = key(9, 0, 0, 0, 1);
    zu_obj3d_insertquaternanim(borrower, 0, &own);  // freed when it borrows
    lender = &s->obj3d[0];
    zu_obj3d_lendquaternanim(borrower, lender);
    ASSERT_EQ(borrower->quaternkey, lender->quaternkey);
    EXPECT_EQ(borrower->nbquaternkey, 3);
    EXPECT_NE(borrower->quaternkeyborrowed, 0);

    // An edit of the borrower copies first: the lender keeps its three keys.
    zu_tquaternkey extra = key(7, 0, 0, 0, 1);
    zu_obj3d_insertquaternanim(borrower, 3, &extra);
    EXPECT_EQ(lender->nbquaternkey, 3);
    EXPECT_EQ(borrower->nbquaternkey, 4);
    EXPECT_NE(borrower->quaternkey, lender->quaternkey);
    EXPECT_EQ(borrower->quaternkeyborrowed, 0);

    // Borrow again and give back: the lender's keys are untouched.
    zu_obj3d_lendquaternanim(borrower, lender);
    zu_obj3d_returnquaternanim(borrower);
    EXPECT_EQ(borrower->nbquaternkey, 0);
    EXPECT_EQ(borrower->quaternkey, nullptr);
    zu_tquaternkey got{};
    zu_obj3d_getindexedquaternanim(lender, 2, &got);
    EXPECT_EQ(got.posx, 2.0f);

    // Moving keys to an object that borrows them makes it their owner.
    zu_obj3d_lendquaternanim(borrower, lender);
    zu_obj3d_givequaternanim(borrower, lender);
    EXPECT_EQ(lender->nbquaternkey, 0);
    EXPECT_EQ(borrower->nbquaternkey, 3);
    EXPECT_EQ(borrower->quaternkeyborrowed, 0);

    // A borrowed track that outlives nothing: freeing the borrower's scene
    // first leaves the lender's keys alone.
    zu_tscn3d* other = zu_scn3d_new();  // freed here, not by the fixture
    zu_tobj3d* guest = object(other, "guest");
    zu_obj3d_lendquaternanim(guest, borrower);
    zu_scn3d_free(other);
    zu_obj3d_getindexedquaternanim(borrower, 1, &got);
    EXPECT_EQ(got.posx, 1.0f);
}

}  // namespace
