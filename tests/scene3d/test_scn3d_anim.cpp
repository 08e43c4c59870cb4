// A scene's animation tables, camera track and deep copy.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "octree_testutil.h"
#include "scn3d_testutil.h"
#include "zu_bitmap.h"
#include "zu_field.h"
#include "zu_material3d.h"
#include "zu_mem.h"
#include "zu_obj3d_tracks.h"
#include "zu_octree_build.h"
#include "zu_scn3d_anim.h"
#include "zu_scn3d_copy.h"
#include "zu_scn3d_octreecallback.h"

namespace {

using octreetest::logged;

class Scn3dAnim : public Scn3dTest {
protected:
    // An object with `keys` keys whose positions are base, base + 1, ...
    static void keys(zu_tobj3d* o, int32_t keys, float base)
    {
        for (int32_t i = 0; i < keys; ++i) {
            const zu_tquaternkey k{base + static_cast<float>(i), 0, 0, 0, 0, 0, 1};
            zu_obj3d_insertquaternanim(o, i, &k);
        }
    }
    static void camera(zu_tscn3d* s, int32_t keys, float base)
    {
        for (int32_t i = 0; i < keys; ++i)
            zu_scn3d_insertcameraanimangle(s, i, base + static_cast<float>(i), 0, 0, i, 0, 0);
        zu_scn3d_updatenbmaxanim(s);
    }
};

// 30 keys inserted at key 20 of a 50-key target: the matching objects and
// the camera get 80 keys in order; an object the source lacks keeps 50 and
// is named in the not-found warning.
TEST_F(Scn3dAnim, InsertThirtyKeysAtTwentyOfFifty)
{
    zu_tscn3d* t = scene();
    zu_tscn3d* s = scene();
    keys(object(t, "Body"), 50, 0);
    keys(object(t, "Lonely"), 50, 0);
    keys(object(s, "BODY"), 30, 1000);
    camera(t, 50, 0);
    camera(s, 30, 1000);
    ASSERT_EQ(t->nbkeymax, 50);
    ASSERT_EQ(s->nbkeymax, 30);

    zu_scn3d_insertanim(t, 20, s);
    EXPECT_EQ(t->nbkeymax, 80);
    const zu_tobj3d& body = t->obj3d[0];
    ASSERT_EQ(body.nbquaternkey, 80);
    ASSERT_EQ(t->nbcamerakey, 80);
    for (int32_t i = 0; i < 80; ++i) {
        const float want = i < 20 ? static_cast<float>(i) : i < 50 ? 1000.0f + (i - 20) : static_cast<float>(i - 30);
        EXPECT_EQ(body.quaternkey[i].posx, want) << i;
        EXPECT_EQ(t->camerakey[i].posx, want) << i;
    }
    EXPECT_EQ(t->obj3d[1].nbquaternkey, 50);
    EXPECT_TRUE(logged("zu_scn3d_insertanim() warning, animation object not found:"));
    EXPECT_TRUE(logged("Lonely"));
    EXPECT_TRUE(logged("zu_scn3d_insertanim() warning, object animation missing."));
    // The source is unchanged.
    EXPECT_EQ(s->obj3d[0].nbquaternkey, 30);
    EXPECT_EQ(s->nbcamerakey, 30);
}

// Refusals leave the target untouched: no animation at all, or a camera
// track whose count differs from the largest key count.
TEST_F(Scn3dAnim, RefusedInsertionsLeaveTheTarget)
{
    zu_tscn3d* t = scene();
    keys(object(t, "a"), 50, 0);
    zu_scn3d_updatenbmaxanim(t);

    zu_tscn3d* none = scene();
    object(none, "a");
    zu_scn3d_insertanim(t, 0, none);
    EXPECT_TRUE(logged("zu_scn3d_insertanim() error, no animation found!"));

    zu_tscn3d* s = scene();
    keys(object(s, "a"), 30, 0);
    camera(s, 29, 0);
    ASSERT_EQ(s->nbkeymax, 30);
    zu_scn3d_insertanim(t, 0, s);
    EXPECT_TRUE(logged("zu_scn3d_insertanim() error, camera animation differ nbmaxanim!"));
    EXPECT_EQ(t->obj3d[0].nbquaternkey, 50);
    EXPECT_EQ(t->nbcamerakey, 0);
    EXPECT_EQ(t->nbkeymax, 50);
    zu_scn3d_insertanim(nullptr, 0, s);
    zu_scn3d_insertanim(t, 0, nullptr);
}

// Two source objects of one name are both inserted, with the warning; a
// source object without tracks is reported and the insertion goes on.
TEST_F(Scn3dAnim, MultipleAndEmptyMatches)
{
    zu_tscn3d* t = scene();
    keys(object(t, "a"), 2, 0);
    zu_tscn3d* s = scene();
    keys(object(s, "A"), 3, 10);
    keys(object(s, "a"), 3, 20);
    object(s, "a");
    zu_scn3d_updatenbmaxanim(s);
    zu_scn3d_insertanim(t, 2, s);
    EXPECT_TRUE(logged("zu_scn3d_insertanim() warning, multiple object animation found:"));
    EXPECT_TRUE(logged("zu_scn3d_insertanim() error, object have no animation!"));
    ASSERT_EQ(t->obj3d[0].nbquaternkey, 8);
    EXPECT_EQ(t->obj3d[0].quaternkey[2].posx, 20.0f);  // the last match went in last, at the same key
    EXPECT_EQ(t->obj3d[0].quaternkey[5].posx, 10.0f);
    EXPECT_EQ(t->nbkeymax, 8);
}

// A scene's own animation inserted into itself is read from a copy: the
// tracks double in order and no freed row is read (the sanitizers check).
TEST_F(Scn3dAnim, InsertingASceneIntoItself)
{
    zu_tscn3d* s = scene();
    keys(object(s, "a", 3), 4, 0);
    zu_tobj3d* o = &s->obj3d[0];
    for (int32_t i = 0; i < 4; ++i) {
        zu_obj3d_insertmorphanim(o, i);
        zu_obj3d_setindexedmorphanim(o, i, 0, static_cast<float>(i), 0, 0);
    }
    camera(s, 4, 0);
    zu_scn3d_insertanim(s, 2, s);
    EXPECT_EQ(s->nbkeymax, 8);
    const float want[] = {0, 1, 0, 1, 2, 3, 2, 3};
    ASSERT_EQ(o->nbquaternkey, 8);
    ASSERT_EQ(zu_obj3d_getnbmorphanim(o), 8);
    ASSERT_EQ(s->nbcamerakey, 8);
    for (int32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(o->quaternkey[i].posx, want[i]) << i;
        EXPECT_EQ(o->morphpoint[9 * i], want[i]) << i;
        EXPECT_EQ(s->camerakey[i].posx, want[i]) << i;
    }
}

// Keys of the source are brought to the target's convention and the source
// gets its own back: absolute keys into a parent-relative target.
TEST_F(Scn3dAnim, HierarchyConventionOfTheSource)
{
    zu_tscn3d* t = scene();
    keys(object(t, "p"), 1, 0);
    keys(object(t, "c"), 1, 0);
    zu_scn3d_linkobj3d(t, 1, 0);
    zu_scn3d_hierarchyanim(t, 1);
    zu_scn3d_updatenbmaxanim(t);
    zu_tscn3d* s = scene();
    keys(object(s, "p"), 1, 5);
    keys(object(s, "c"), 1, 7);
    zu_scn3d_linkobj3d(s, 1, 0);
    zu_scn3d_updatenbmaxanim(s);
    zu_scn3d_insertanim(t, 1, s);
    ASSERT_EQ(t->obj3d[1].nbquaternkey, 2);
    EXPECT_EQ(t->obj3d[1].quaternkey[1].posx, 2.0f);  // 7 relative to 5
    EXPECT_EQ(s->flag & ZU_SCN3D_HIERARCHY, 0u);
    EXPECT_EQ(s->obj3d[1].quaternkey[0].posx, 7.0f);
}

// Deleting and freeing keys of every track; camera deletion accepts key 0.
TEST_F(Scn3dAnim, DeleteAndFree)
{
    zu_tscn3d* s = scene();
    keys(object(s, "a"), 6, 0);
    keys(object(s, "b"), 3, 0);
    camera(s, 6, 0);
    zu_scn3d_deleteanim(s, 2, 2);  // b's block reaches past its end: b stays
    EXPECT_EQ(s->obj3d[0].nbquaternkey, 4);
    EXPECT_EQ(s->obj3d[1].nbquaternkey, 3);
    EXPECT_EQ(s->nbcamerakey, 4);
    EXPECT_EQ(s->nbkeymax, 4);
    zu_scn3d_deleteanim(s, -1, 2);
    zu_scn3d_deleteanim(s, 0, 0);
    EXPECT_EQ(s->nbkeymax, 4);
    zu_scn3d_deletecameraanim(s, 0, 1);
    EXPECT_EQ(s->nbcamerakey, 3);
    EXPECT_EQ(s->camerakey[0].posx, 1.0f);
    zu_scn3d_freecameraanim(s);
    EXPECT_EQ(zu_scn3d_getnbcameraanim(s), 0);
    EXPECT_EQ(s->nbkeymax, 4);  // not recounted
    zu_scn3d_freeanim(s);
    EXPECT_EQ(s->obj3d[0].nbquaternkey, 0);
    EXPECT_EQ(s->nbkeymax, 0);
    zu_scn3d_freeanim(nullptr);
    zu_scn3d_updatenbmaxanim(nullptr);
}

// The camera keys one at a time: angles truncated towards zero; a key past
// the largest key count waits for the recount; out-of-range indices do
// nothing and read zeros.
TEST_F(Scn3dAnim, CameraKeys)
{
    zu_tscn3d* s = scene();
    camera(s, 2, 0);
    s->camerakey[0].angx = 1000.7f;
    s->camerakey[0].angy = -3.9f;
    float x, y, z;
    int32_t ax, ay, az;
    zu_scn3d_getcameraanimangle(s, 0, &x, &y, &z, &ax, &ay, &az);
    EXPECT_EQ(ax, 1000);
    EXPECT_EQ(ay, -3);
    zu_scn3d_getcameraanimangle(s, 2, &x, &y, &z, &ax, &ay, &az);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(ax, 0);

    zu_scn3d_insertcameraanimangle(s, 2, 9, 8, 7, 100, 200, 300);
    EXPECT_EQ(s->nbcamerakey, 3);
    EXPECT_EQ(s->nbkeymax, 2);
    EXPECT_EQ(s->camerakey[2].angz, 300.0f);
    EXPECT_EQ(s->camerakey[2].unused, 0.0f);
    zu_scn3d_updatenbmaxanim(s);
    EXPECT_EQ(s->nbkeymax, 3);
    zu_scn3d_insertcameraanimangle(s, 5, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(s->nbcamerakey, 3);

    const zu_tcamerakey array[2] = {{1, 2, 3, 4, 5, 6, 0}, {7, 8, 9, 10, 11, 12, 0}};
    zu_scn3d_insertcameraanimarray(s, 0, 2, array);
    EXPECT_EQ(s->nbkeymax, 5);
    EXPECT_EQ(s->camerakey[1].posx, 7.0f);
    zu_scn3d_insertcameraanimarray(s, 0, 0, array);
    zu_scn3d_insertcameraanimarray(s, 0, 2, nullptr);
    EXPECT_EQ(s->nbcamerakey, 5);

    zu_tscn3d* t = scene();
    zu_scn3d_insertcameraanim(t, 1, s);  // past the end of an empty track
    EXPECT_EQ(t->nbcamerakey, 0);
    zu_scn3d_insertcameraanim(t, 0, s);
    EXPECT_EQ(t->nbcamerakey, 5);
    EXPECT_EQ(t->nbkeymax, 5);
    zu_scn3d_insertcameraanim(t, 5, t);  // its own keys, appended
    EXPECT_EQ(t->nbcamerakey, 10);
    EXPECT_EQ(t->camerakey[6].posx, 7.0f);
}

// Halving: below 3 keys nothing changes; with 5 keys the camera becomes
// mean(0, 1), mean(2, 3), key 4 and each object track key 0, mean(2, 3),
// key 4 (morph targets alike); the speeds halve.
TEST_F(Scn3dAnim, Halving)
{
    zu_tscn3d* two = scene();
    keys(object(two, "a"), 2, 0);
    camera(two, 2, 0);
    two->cameraspeed = two->quaternspeed = two->morphspeed = 100;
    EXPECT_EQ(zu_scn3d_optimizeanim(two), 0);
    EXPECT_EQ(two->nbcamerakey, 2);
    EXPECT_EQ(two->quaternspeed, 100);
    EXPECT_EQ(zu_scn3d_optimizeanim(nullptr), 0);

    zu_tscn3d* s = scene();
    zu_tobj3d* o = object(s, "a", 2);
    keys(o, 5, 0);
    for (int32_t i = 0; i < 5; ++i) {
        zu_obj3d_insertmorphanim(o, i);
        zu_obj3d_setindexedmorphanim(o, i, 1, 0, static_cast<float>(10 * i), 0);
    }
    camera(s, 5, 0);
    s->cameraspeed = 65536;
    s->quaternspeed = -2;  // an unsigned shift
    s->morphspeed = 7;
    ASSERT_EQ(s->nbkeymax, 5);
    EXPECT_EQ(zu_scn3d_optimizeanim(s), 1);
    EXPECT_EQ(s->cameraspeed, 32768);
    EXPECT_EQ(s->quaternspeed, 0x7fffffff);
    EXPECT_EQ(s->morphspeed, 3);
    EXPECT_EQ(s->nbkeymax, 3);
    const float camera[] = {0.5f, 2.5f, 4};
    const float object[] = {0, 2.5f, 4};
    ASSERT_EQ(s->nbcamerakey, 3);
    ASSERT_EQ(o->nbquaternkey, 3);
    ASSERT_EQ(zu_obj3d_getnbmorphanim(o), 3);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(s->camerakey[i].posx, camera[i]) << i;
        EXPECT_EQ(s->camerakey[i].angx, camera[i]) << i;
        EXPECT_EQ(o->quaternkey[i].posx, object[i]) << i;
        float x, y, z;
        zu_obj3d_getindexedmorphanim(o, i, 1, &x, &y, &z);
        EXPECT_EQ(y, 10 * object[i]) << i;
    }
}

// ---------------------------------------------------------------- deep copy

void expectsamerows(const void* a, const void* b, size_t bytes, const char* what)
{
    if (bytes == 0) return;
    ASSERT_NE(a, nullptr) << what;
    ASSERT_NE(b, nullptr) << what;
    EXPECT_NE(a, b) << what << " shared";
    EXPECT_EQ(std::memcmp(a, b, bytes), 0) << what;
}

class Scn3dCopy : public Scn3dAnim {
protected:
    // Two objects in a hierarchy with faces, normals, keys, morphs, a custom
    // matrix, fields and a face octree; two materials; a camera track.
    zu_tscn3d* sample()
    {
        zu_tscn3d* s = scene();
        zu_scn3d_setname(s, "sample");
        s->field = zu_field_new();
        zu_field_insertkey(s->field, "scenefield", "1", "");
        s->cameraspeed = 3, s->quaternspeed = 4, s->morphspeed = 5;
        zu_scn3d_insertmaterial3d(s, zu_bitmap_create("checker", 4, 4, 24), 0);
        zu_scn3d_insertmaterial3d(s, zu_bitmap_create("gradient", 8, 2, 24), 0);
        for (int32_t n = 0; n < 2; ++n) {
            zu_tobj3d* o = object(s, n ? "child" : "parent", 9);
            polygon(o, {0, 1, 2, 3});
            polygon(o, {4, 5, 6});
            polygon(o, {6, 7, 8});
            o->face[0].material[0] = 1;
            o->corner[2].u[1] = 17;
            keys(o, 3, static_cast<float>(10 * n));
            zu_obj3d_insertmorphanim(o, 0);
            zu_obj3d_setindexedmorphanim(o, 0, 4, 1, 2, 3);
            o->field = zu_field_new();
            zu_field_insertkey(o->field, n ? "childfield" : "parentfield", "1", "");
            zu_obj3d_insertcustommatrix(o);
        }
        zu_scn3d_linkobj3d(s, 1, 0);
        // Normals on the child: sources and morphs (a morph edit rebuilds them).
        zu_tobj3d* c = &s->obj3d[1];
        zu_array_createdebug(&c->nbnormal, reinterpret_cast<void**>(&c->normal), 12, c->nbpoint, "test", __LINE__);
        zu_obj3d_setindexedmorphanim(c, 0, 4, 1, 2, 4);
        for (int32_t n = 0; n < 2; ++n) {
            zu_tobj3d* o = &s->obj3d[n];
            zu_obj3d_makepointer(o, s);
            zu_toctree* t = zu_octree_new(zu_scn3d_insertoctreecallback, o, 4, 1, 2, 6, 6, 6, 0.75f);
            if (t) {
                o->octree = *t;
                zu_mem_deallocdebug(t, "test", __LINE__);
            }
            zu_obj3d_rebindoctree(o);
        }
        camera(s, 3, 0);
        return s;
    }
};

// Every field and row equal to the source's, every list the copy's own,
// facades and driver handles cleared, the octrees rebound to the copy's
// faces; the copy outlives its source.
TEST_F(Scn3dCopy, EqualFieldByFieldAndOwnsItsLists)
{
    zu_tscn3d* s = sample();
    int32_t facade = 0;
    zu_scn3d_setparentclass(s, &facade, nullptr);
    s->staticgeom = &facade;
    s->dynamicgeom = &facade;
    s->ref = 2;
    ASSERT_GT(s->obj3d[0].octree.nbnode, 1);
    ASSERT_GT(s->obj3d[1].nbmorphnormal, 0);

    zu_tscn3d* c = zu_scn3d_copy(s);
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->name, "sample");
    EXPECT_EQ(c->flag, s->flag);
    EXPECT_EQ(c->cameraspeed, 3);
    EXPECT_EQ(c->quaternspeed, 4);
    EXPECT_EQ(c->morphspeed, 5);
    EXPECT_EQ(c->nbkeymax, s->nbkeymax);
    EXPECT_EQ(c->facade, nullptr);
    EXPECT_EQ(c->ref, 0);
    EXPECT_EQ(c->geom, nullptr);
    EXPECT_EQ(c->staticgeom, nullptr);
    EXPECT_EQ(c->dynamicgeom, nullptr);
    ASSERT_NE(c->field, nullptr);
    EXPECT_NE(c->field, s->field);
    EXPECT_STREQ(zu_field_getindexedkeyname(c->field, 0), "scenefield");

    ASSERT_EQ(c->nbmaterial, 2);
    for (int32_t i = 0; i < 2; ++i) {
        const zu_tmaterial3d& a = s->material[i];
        const zu_tmaterial3d& b = c->material[i];
        EXPECT_EQ(b.owner, nullptr);
        EXPECT_EQ(b.animtype, a.animtype);
        ASSERT_NE(b.bitmap, nullptr);
        EXPECT_NE(b.bitmap, a.bitmap);
        EXPECT_EQ(b.bitmap->sizex, a.bitmap->sizex);
    }
    EXPECT_EQ(c->nbcamerakey, 3);
    expectsamerows(s->camerakey, c->camerakey, 3 * sizeof(zu_tcamerakey), "camera keys");
    ASSERT_EQ(c->nbroot, s->nbroot);
    expectsamerows(s->root, c->root, sizeof(int32_t) * static_cast<size_t>(s->nbroot), "roots");

    ASSERT_EQ(c->nbobj3d, 2);
    for (int32_t n = 0; n < 2; ++n) {
        const zu_tobj3d& a = s->obj3d[n];
        const zu_tobj3d& b = c->obj3d[n];
        EXPECT_STREQ(b.name, a.name);
        EXPECT_EQ(b.parent, a.parent);
        EXPECT_EQ(b.scene, c);
        EXPECT_EQ(b.sphradius, a.sphradius);
        EXPECT_EQ(b.nbmorph, a.nbmorph);
        EXPECT_STREQ(zu_obj3d_checkinvariants(&b), "");
        expectsamerows(a.child, b.child, sizeof(int32_t) * static_cast<size_t>(a.nbchild), "children");
        expectsamerows(a.point, b.point, 12u * static_cast<size_t>(a.nbpoint), "points");
        expectsamerows(a.normal, b.normal, 12u * static_cast<size_t>(a.nbnormal), "normals");
        expectsamerows(a.face, b.face, sizeof(zu_tobj3dface) * static_cast<size_t>(a.nbface), "faces");
        expectsamerows(a.corner, b.corner, sizeof(zu_tobj3dpointface) * static_cast<size_t>(a.nbcorner), "corners");
        expectsamerows(a.quaternkey, b.quaternkey, sizeof(zu_tquaternkey) * static_cast<size_t>(a.nbquaternkey),
                       "keys");
        expectsamerows(a.morphpoint, b.morphpoint, 12u * static_cast<size_t>(a.nbmorphpoint), "morph points");
        expectsamerows(a.morphnormal, b.morphnormal, 12u * static_cast<size_t>(a.nbmorphnormal), "morph normals");
        expectsamerows(a.custommatrix, b.custommatrix, sizeof(zu_tmatrix), "custom matrix");
        ASSERT_NE(b.field, nullptr);
        EXPECT_NE(b.field, a.field);
        EXPECT_STREQ(zu_field_getindexedkeyname(b.field, 0), zu_field_getindexedkeyname(a.field, 0));
        EXPECT_NE(b.destpoint, nullptr);
        EXPECT_NE(b.destpoint, a.destpoint);
        EXPECT_EQ(b.nbnormal > 0, b.destnormal != nullptr);

        // The octree: the same nodes, its own lists, items naming the copy's faces.
        ASSERT_EQ(b.octree.nbnode, a.octree.nbnode);
        EXPECT_EQ(b.octree.nblevel, a.octree.nblevel);
        EXPECT_NE(b.octree.node, a.octree.node);
        int32_t items = 0;
        for (int32_t i = 0; i < b.octree.nbnode; ++i) {
            const zu_toctreenode& x = a.octree.node[i];
            const zu_toctreenode& y = b.octree.node[i];
            EXPECT_EQ(y.posx, x.posx);
            EXPECT_EQ(y.sizez, x.sizez);
            ASSERT_EQ(y.nbinclude, x.nbinclude);
            ASSERT_EQ(y.nbchild, x.nbchild);
            for (int32_t k = 0; k < y.nbinclude; ++k, ++items) {
                EXPECT_EQ(y.include[k].index, x.include[k].index);
                EXPECT_EQ(y.include[k].pointer, &b.face[y.include[k].index]);
                EXPECT_EQ(x.include[k].pointer, &a.face[x.include[k].index]);
            }
            for (int32_t k = 0; k < y.nbchild; ++k) EXPECT_EQ(y.child[k].pointer, &b.octree.node[y.child[k].index]);
        }
        EXPECT_EQ(items, a.nbface);
    }

    // The source goes first: the copy stays whole (the sanitizers watch).
    s->ref = 0;
    s->facade = nullptr;
    s->staticgeom = s->dynamicgeom = nullptr;
    scenes.erase(scenes.begin());
    zu_scn3d_free(s);
    zu_tobj3d* o = &c->obj3d[1];
    EXPECT_EQ(o->point[3], 1.0f);
    EXPECT_EQ(o->quaternkey[2].posx, 12.0f);
    EXPECT_EQ(c->material[1].bitmap->sizex, 8);
    EXPECT_STREQ(zu_field_getindexedkeyname(o->field, 0), "childfield");
    zu_obj3d_insertquaternanim(o, 0, &o->quaternkey[1]);
    EXPECT_EQ(o->nbquaternkey, 4);
    zu_scn3d_free(c);
    EXPECT_EQ(zu_scn3d_copy(nullptr), nullptr);
}

}  // namespace
