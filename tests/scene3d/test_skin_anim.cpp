// A skin's animation table: rows cut out of the level-0 key tracks, their
// accessors, insertion, replacement, deletion, halving, and sharing the
// table and tracks with another skin.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "host/host_debug.h"
#include "zu_chunkbytes.h"
#include "zu_obj3d_tracks.h"
#include "zu_scn3d_anim.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_objlist.h"
#include "zu_skin.h"
#include "zu_testfixture.h"

namespace {

using chunkbytes::logged;

class SkinAnim : public ZuTest {
protected:
    void TearDown() override
    {
        for (zu_tskin* s : skins) zu_skin_free(nullptr, s);
        skins.clear();
        ZuTest::TearDown();
    }

    // A scene with the named objects and no keys.
    static zu_tscn3d* body(std::initializer_list<const char*> names)
    {
        zu_tscn3d* s = zu_scn3d_new();
        for (const char* n : names) zu_scn3d_insertobj3d(s, n, 0, 0, 0);
        return s;
    }
    // Key k of every object of an animation scene: position (base + k,
    // 2 (base + k), 0), no turn; the camera track too when asked.
    static zu_tscn3d* animation(std::initializer_list<const char*> names, int32_t keys, float base, bool camera = false)
    {
        zu_tscn3d* s = body(names);
        for (int32_t i = 0; i < s->nbobj3d; ++i)
            for (int32_t k = 0; k < keys; ++k) {
                const float v = base + static_cast<float>(k);
                const zu_tquaternkey key{v, 2 * v, 0, 0, 0, 0, 1};
                zu_obj3d_insertquaternanim(&s->obj3d[i], k, &key);
            }
        for (int32_t k = 0; camera && k < keys; ++k)
            zu_scn3d_insertcameraanimangle(s, k, base + static_cast<float>(k), 0, 0, 0, 0, 0);
        zu_scn3d_updatenbmaxanim(s);
        return s;
    }
    // A skin whose level 0 holds "arm" and "leg" (freed with the test).
    zu_tskin* skin(std::initializer_list<const char*> names = {"arm", "leg"})
    {
        zu_tskin* s = zu_skin_new();
        s->scn3d[0] = body(names);
        skins.push_back(s);
        return s;
    }
    void forget(zu_tskin* s) { std::erase(skins, s); }
    // Appends an animation of that many keys (values base, base + 1, ...).
    static void add(zu_tskin* s, const char* name, int32_t keys, float base, bool camera = false)
    {
        zu_tscn3d* a = animation({"lvod0_arm", "LVOD0_LEG"}, keys, base, camera);
        zu_skin_insertanim(s, a, name);
        zu_scn3d_free(a);
    }
    static std::vector<float> track(const zu_tobj3d& o)
    {
        std::vector<float> v;
        for (int32_t k = 0; k < o.nbquaternkey; ++k) v.push_back(o.quaternkey[k].posx);
        return v;
    }
    std::vector<zu_tskin*> skins;
};

// Two animations of 10 and 20 keys: rows (0, 10, event 5) and (10, 20,
// event 10) named as given, blend 0 and no blend-from; the keys follow one
// another in every level-0 track, found by names given with the prefix in
// capitals; a part prefix stops the morph speed.
TEST_F(SkinAnim, RowsOfTenAndTwentyKeys)
{
    zu_tskin* s = skin();
    s->scn3d[0]->morphspeed = 256;
    add(s, "Walk", 10, 0);
    add(s, "Run", 20, 100);
    ASSERT_EQ(zu_skin_getnbanim(s), 2);
    EXPECT_STREQ(zu_skin_getanimname(s, 0), "Walk");
    EXPECT_EQ(zu_skin_getanimstart(s, 0), 0);
    EXPECT_EQ(zu_skin_getanimsize(s, 0), 10);
    EXPECT_EQ(zu_skin_getanimevent(s, 0), 5);
    EXPECT_EQ(zu_skin_getanimstart(s, 1), 10);
    EXPECT_EQ(zu_skin_getanimsize(s, 1), 20);
    EXPECT_EQ(zu_skin_getanimevent(s, 1), 10);
    EXPECT_EQ(zu_skin_getanimblend(s, 1), 0);
    EXPECT_EQ(zu_skin_getanimblendanim(s, 1), -1);
    EXPECT_EQ(zu_skin_getnamedanim(s, "RUN"), 1);
    EXPECT_EQ(zu_skin_getnamedanim(s, "jump"), -1);
    EXPECT_EQ(s->scn3d[0]->morphspeed, 0);
    EXPECT_EQ(s->scn3d[0]->nbkeymax, 30);
    for (int32_t i = 0; i < 2; ++i) {
        const std::vector<float> keys = track(s->scn3d[0]->obj3d[i]);
        ASSERT_EQ(keys.size(), 30u);
        EXPECT_EQ(keys[9], 9.0f);
        EXPECT_EQ(keys[10], 100.0f);
        EXPECT_EQ(keys[29], 119.0f);
    }
}

// A one-key animation is warned about and inserted; one the level-0 scene
// refuses (its camera track is shorter than its objects') adds no row and
// leaves the tracks; a skin without level 0 takes nothing.
TEST_F(SkinAnim, ShortAndRefusedAnimations)
{
    zu_tskin* s = skin();
    add(s, "pose", 1, 7);
    EXPECT_TRUE(logged("zu_skin_insertanim() warning, animation must have two frames or more!"));
    ASSERT_EQ(zu_skin_getnbanim(s), 1);
    EXPECT_EQ(zu_skin_getanimsize(s, 0), 1);

    zu_tscn3d* bad = animation({"arm", "leg"}, 5, 0);
    zu_scn3d_insertcameraanimangle(bad, 0, 0, 0, 0, 0, 0, 0);
    zu_skin_insertanim(s, bad, "bad");
    zu_skin_replaceanim(s, 0, bad, "bad");
    zu_scn3d_free(bad);
    EXPECT_TRUE(logged("zu_scn3d_insertanim() error, camera animation differ nbmaxanim!"));
    EXPECT_EQ(zu_skin_getnbanim(s), 1);
    EXPECT_STREQ(zu_skin_getanimname(s, 0), "pose");
    EXPECT_EQ(s->scn3d[0]->obj3d[0].nbquaternkey, 1);

    zu_tskin* bare = zu_skin_new();
    skins.push_back(bare);
    add(bare, "walk", 4, 0);
    EXPECT_EQ(zu_skin_getnbanim(bare), 0);
}

// Deleting row 0 moves the others down: first keys recomputed, a blend-from
// naming the deleted row becomes -1 and one above it is lowered; the keys go
// from the tracks.
TEST_F(SkinAnim, DeletingRowZeroRenumbers)
{
    zu_tskin* s = skin();
    add(s, "a", 10, 0);
    add(s, "b", 20, 100);
    add(s, "c", 5, 200);
    zu_skin_setanimblendanim(s, 1, 0);
    zu_skin_setanimblendanim(s, 2, 1);
    zu_skin_deleteanim(s, 0);
    ASSERT_EQ(zu_skin_getnbanim(s), 2);
    EXPECT_STREQ(zu_skin_getanimname(s, 0), "b");
    EXPECT_EQ(zu_skin_getanimstart(s, 0), 0);
    EXPECT_EQ(zu_skin_getanimstart(s, 1), 20);
    EXPECT_EQ(zu_skin_getanimblendanim(s, 0), -1);
    EXPECT_EQ(zu_skin_getanimblendanim(s, 1), 0);
    const std::vector<float> keys = track(s->scn3d[0]->obj3d[0]);
    ASSERT_EQ(keys.size(), 25u);
    EXPECT_EQ(keys[0], 100.0f);
    EXPECT_EQ(keys[20], 200.0f);
    zu_skin_deleteanim(s, 2);  // no such row
    zu_skin_deleteanim(s, -1);
    EXPECT_EQ(zu_skin_getnbanim(s), 2);
}

// Replacing a row: new keys at the same place, new name, count and event;
// blend mode and blend-from stay; the rows after it move.
TEST_F(SkinAnim, ReplacingARow)
{
    zu_tskin* s = skin();
    add(s, "a", 10, 0);
    add(s, "b", 20, 100);
    zu_skin_setanimblend(s, 0, 2);
    zu_skin_setanimblendanim(s, 0, 1);
    zu_tscn3d* a = animation({"WELD0_arm", "mrph0_leg"}, 4, 500);
    zu_skin_replaceanim(s, 0, a, "short");
    zu_scn3d_free(a);
    EXPECT_STREQ(zu_skin_getanimname(s, 0), "short");
    EXPECT_EQ(zu_skin_getanimsize(s, 0), 4);
    EXPECT_EQ(zu_skin_getanimevent(s, 0), 2);
    EXPECT_EQ(zu_skin_getanimblend(s, 0), 2);
    EXPECT_EQ(zu_skin_getanimblendanim(s, 0), 1);
    EXPECT_EQ(zu_skin_getanimstart(s, 1), 4);
    const std::vector<float> keys = track(s->scn3d[0]->obj3d[1]);
    ASSERT_EQ(keys.size(), 24u);
    EXPECT_EQ(keys[0], 500.0f);
    EXPECT_EQ(keys[4], 100.0f);
}

// The accessors' ranges: defaults for a null skin and rows outside the
// table, blend-from 7 of 3 rows stored as -1, an event equal to the key
// count refused.
TEST_F(SkinAnim, AccessorRanges)
{
    zu_tskin* s = skin();
    add(s, "a", 10, 0);
    add(s, "b", 4, 0);
    add(s, "c", 6, 0);
    zu_skin_setanimblendanim(s, 0, 2);
    EXPECT_EQ(zu_skin_getanimblendanim(s, 0), 2);
    zu_skin_setanimblendanim(s, 0, 7);
    EXPECT_EQ(zu_skin_getanimblendanim(s, 0), -1);
    zu_skin_setanimblendanim(s, 1, -2);
    EXPECT_EQ(zu_skin_getanimblendanim(s, 1), -1);

    zu_skin_setanimevent(s, 1, 4);
    EXPECT_EQ(zu_skin_getanimevent(s, 1), 2);
    zu_skin_setanimevent(s, 1, -1);
    EXPECT_EQ(zu_skin_getanimevent(s, 1), 2);
    zu_skin_setanimevent(s, 1, 3);
    EXPECT_EQ(zu_skin_getanimevent(s, 1), 3);

    zu_skin_setanimblend(s, 2, 99);
    EXPECT_EQ(zu_skin_getanimblend(s, 2), 99);
    zu_skin_setanimname(s, 2, "Jump");
    EXPECT_EQ(zu_skin_getnamedanim(s, "jump"), 2);
    zu_skin_setanimname(s, 3, "nothing");

    for (zu_tskin* k : {s, static_cast<zu_tskin*>(nullptr)}) {
        const int32_t bad = k ? 3 : 0;
        EXPECT_EQ(zu_skin_getanimname(k, bad), nullptr);
        EXPECT_EQ(zu_skin_getanimstart(k, bad), 0);
        EXPECT_EQ(zu_skin_getanimsize(k, bad), 0);
        EXPECT_EQ(zu_skin_getanimevent(k, bad), 0);
        EXPECT_EQ(zu_skin_getanimblend(k, bad), 0);
        EXPECT_EQ(zu_skin_getanimblendanim(k, bad), -1);
    }
    EXPECT_EQ(zu_skin_getnbanim(nullptr), 0);
    EXPECT_EQ(zu_skin_getnamedanim(nullptr, "a"), -1);
}

// Halving a row between two others: its first key stays, its second goes,
// the next keys merge by pairs and an odd last key stays whole, on the
// object tracks and the camera track alike; the event halves and the row
// after it moves up. A row of two keys is left alone.
TEST_F(SkinAnim, HalvingRows)
{
    struct Case {
        int32_t keys;
        std::vector<float> left;  // K(j) = 10 j
    };
    const Case cases[] = {
        {4, {0, 30}},
        {5, {0, 25, 40}},
        {6, {0, 25, 45}},
        {8, {0, 25, 45, 70}},
        {2, {0, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        zu_tskin* s = skin();
        add(s, "before", 3, 1000, true);
        zu_tscn3d* a = animation({"arm", "leg"}, c.keys, 0, true);
        for (int32_t i = 0; i < a->nbobj3d; ++i)
            for (int32_t k = 0; k < c.keys; ++k) {
                const zu_tquaternkey key{10.0f * k, 20.0f * k, 0, 0, 0, 0, 1};
                zu_obj3d_setindexedquaternanim(&a->obj3d[i], k, &key);
            }
        for (int32_t k = 0; k < c.keys; ++k) a->camerakey[k].posx = 10.0f * k;
        zu_skin_insertanim(s, a, "row");
        zu_scn3d_free(a);
        add(s, "after", 3, 2000, true);
        const int32_t event = zu_skin_getanimevent(s, 1);

        zu_skin_optimizeanim(s, 1);
        const int32_t n = static_cast<int32_t>(c.left.size());
        EXPECT_EQ(zu_skin_getanimsize(s, 1), n);
        EXPECT_EQ(zu_skin_getanimevent(s, 1), c.keys < 3 ? event : event / 2);
        EXPECT_EQ(zu_skin_getanimstart(s, 2), 3 + n);
        const zu_tscn3d* top = s->scn3d[0];
        ASSERT_EQ(top->nbcamerakey, 6 + n);
        for (int32_t i = 0; i < 2; ++i) {
            const zu_tobj3d& o = top->obj3d[i];
            ASSERT_EQ(o.nbquaternkey, 6 + n);
            EXPECT_EQ(o.quaternkey[2].posx, 1002.0f);
            EXPECT_EQ(o.quaternkey[3 + n].posx, 2000.0f);
            for (int32_t j = 0; j < n; ++j) {
                EXPECT_EQ(o.quaternkey[3 + j].posx, c.left[j]) << j;
                EXPECT_EQ(o.quaternkey[3 + j].posy, 2 * c.left[j]) << j;
                EXPECT_EQ(top->camerakey[3 + j].posx, c.left[j]) << j;
            }
        }
    }
}

class SkinShare : public SkinAnim {
protected:
    // A lender with two rows (arm, leg, and a hand the borrower lacks) and a
    // borrower with one row of its own.
    void SetUp() override
    {
        SkinAnim::SetUp();
        a = skin({"arm", "leg", "hand"});
        add(a, "walk", 10, 0);
        add(a, "run", 20, 100);
        b = skin();
        add(b, "own", 6, 50);
    }
    zu_tskin* a = nullptr;
    zu_tskin* b = nullptr;
};

// Sharing: the borrower's rows and keys go, it takes the lender's table and
// its tracks by pointer (marked borrowed), is flagged and recorded on both
// sides; the lender's object the borrower lacks is reported.
TEST_F(SkinShare, CloneLendsTableAndTracks)
{
    host::debugClear();
    zu_skin_cloneanim(a, b);
    EXPECT_EQ(b->flag & ZU_SKIN_CLONED, ZU_SKIN_CLONED);
    EXPECT_EQ(b->lender, a);
    ASSERT_EQ(a->nbborrower, 1);
    EXPECT_EQ(a->borrower[0], b);
    ASSERT_EQ(zu_skin_getnbanim(b), 2);
    EXPECT_STREQ(zu_skin_getanimname(b, 1), "run");
    EXPECT_EQ(zu_skin_getanimstart(b, 1), 10);
    for (int32_t i = 0; i < 2; ++i) {
        const zu_tobj3d& o = b->scn3d[0]->obj3d[i];
        EXPECT_EQ(o.quaternkey, a->scn3d[0]->obj3d[i].quaternkey);
        EXPECT_EQ(o.nbquaternkey, 30);
        EXPECT_NE(o.quaternkeyborrowed, 0);
    }
    EXPECT_EQ(b->scn3d[0]->nbkeymax, 30);
    EXPECT_TRUE(logged("zu_skin_cloneanim() warning: object animation not found:"));
    EXPECT_TRUE(logged("hand"));

    // Into itself, into a borrower, from a borrower: nothing.
    zu_tskin* c = skin();
    add(c, "c", 3, 0);
    zu_skin_cloneanim(a, a);
    zu_skin_cloneanim(c, b);
    zu_skin_cloneanim(b, c);
    EXPECT_EQ(b->lender, a);
    EXPECT_EQ(c->flag, 0u);
    EXPECT_EQ(zu_skin_getnbanim(c), 1);
    EXPECT_EQ(zu_skin_getnbanim(a), 2);
    EXPECT_EQ(a->nbborrower, 1);
}

// Giving back: the borrower's table and tracks are dropped (the lender's
// stay whole), its flag and both records cleared; a second call does
// nothing.
TEST_F(SkinShare, UncloneGivesBack)
{
    zu_skin_cloneanim(a, b);
    zu_skin_uncloneanim(b);
    EXPECT_EQ(b->flag, 0u);
    EXPECT_EQ(b->lender, nullptr);
    EXPECT_EQ(a->nbborrower, 0);
    EXPECT_EQ(zu_skin_getnbanim(b), 0);
    EXPECT_EQ(b->scn3d[0]->obj3d[0].quaternkey, nullptr);
    EXPECT_EQ(b->scn3d[0]->nbkeymax, 0);
    EXPECT_EQ(track(a->scn3d[0]->obj3d[0]).size(), 30u);
    zu_skin_uncloneanim(b);
    EXPECT_EQ(zu_skin_getnbanim(a), 2);
}

// Releasing either skin first leaves the other whole: the lender first gives
// the borrower its tracks back; the borrower first leaves the lender's list.
TEST_F(SkinShare, ReleaseInEitherOrder)
{
    for (const bool lenderfirst : {true, false}) {
        SCOPED_TRACE(lenderfirst);
        zu_tskin* l = skin({"arm", "leg"});
        add(l, "walk", 10, 0);
        zu_tskin* r = skin();
        zu_skin_cloneanim(l, r);
        zu_tskin* first = lenderfirst ? l : r;
        zu_tskin* second = lenderfirst ? r : l;
        forget(first);
        zu_skin_free(nullptr, first);
        if (lenderfirst) {
            EXPECT_EQ(r->flag, 0u);
            EXPECT_EQ(r->lender, nullptr);
            EXPECT_EQ(zu_skin_getnbanim(r), 0);
            EXPECT_EQ(r->scn3d[0]->obj3d[0].nbquaternkey, 0);
        } else {
            EXPECT_EQ(l->nbborrower, 0);
            EXPECT_EQ(track(l->scn3d[0]->obj3d[0]).size(), 10u);
        }
        forget(second);
        zu_skin_free(nullptr, second);
    }
}

// Editing a borrower makes its tracks its own: the lender's keys keep their
// place, count and values. Editing the lender hands the borrower the moved
// tracks and the new table.
TEST_F(SkinShare, EditsNeverLeaveStaleTracks)
{
    zu_skin_cloneanim(a, b);
    const zu_tquaternkey* lent = a->scn3d[0]->obj3d[0].quaternkey;
    add(b, "extra", 5, 900);
    EXPECT_EQ(a->scn3d[0]->obj3d[0].quaternkey, lent);
    EXPECT_EQ(a->scn3d[0]->obj3d[0].nbquaternkey, 30);
    EXPECT_EQ(track(a->scn3d[0]->obj3d[0])[29], 119.0f);
    EXPECT_EQ(zu_skin_getnbanim(a), 2);
    EXPECT_EQ(zu_skin_getnbanim(b), 3);
    EXPECT_EQ(b->scn3d[0]->obj3d[0].quaternkeyborrowed, 0);
    EXPECT_EQ(track(b->scn3d[0]->obj3d[0])[30], 900.0f);
    zu_skin_optimizeanim(b, 0);
    zu_skin_deleteanim(b, 0);
    EXPECT_EQ(a->scn3d[0]->obj3d[0].nbquaternkey, 30);

    zu_tskin* c = skin();
    zu_skin_cloneanim(a, c);
    add(a, "jump", 40, 300);
    zu_skin_deleteanim(a, 0);
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(c->scn3d[0]->obj3d[i].quaternkey, a->scn3d[0]->obj3d[i].quaternkey);
        EXPECT_EQ(c->scn3d[0]->obj3d[i].nbquaternkey, 60);
    }
    ASSERT_EQ(zu_skin_getnbanim(c), 2);
    EXPECT_STREQ(zu_skin_getanimname(c, 1), "jump");
    EXPECT_EQ(zu_skin_getanimstart(c, 1), 20);
    // The borrower that made its tracks its own shares the lender's again.
    EXPECT_EQ(b->scn3d[0]->obj3d[0].quaternkey, a->scn3d[0]->obj3d[0].quaternkey);
    EXPECT_EQ(zu_skin_getnbanim(b), 2);
}

// A chain (c shares b's tracks, then b shares a's): releasing the first
// lender gives every skin down the chain an empty track, never a freed one.
TEST_F(SkinShare, ChainReleasedFromTheTop)
{
    zu_tskin* c = skin();
    zu_skin_cloneanim(b, c);
    zu_skin_cloneanim(a, b);
    EXPECT_EQ(c->scn3d[0]->obj3d[0].quaternkey, a->scn3d[0]->obj3d[0].quaternkey);
    EXPECT_EQ(zu_skin_getnbanim(c), 2);
    forget(a);
    zu_skin_free(nullptr, a);
    EXPECT_EQ(b->scn3d[0]->obj3d[0].quaternkey, nullptr);
    EXPECT_EQ(c->scn3d[0]->obj3d[0].quaternkey, nullptr);
    EXPECT_EQ(zu_skin_getnbanim(c), 0);
    EXPECT_EQ(c->lender, b);
}

// Levels 1 and 2 that borrow the level-0 tracks (an installed skin) follow
// them when an animation is added or deleted.
TEST_F(SkinAnim, LevelsFollowTheLevelZeroTracks)
{
    zu_tskin* s = skin();
    s->scn3d[1] = body({"ARM", "leg"});
    add(s, "walk", 10, 0);
    zu_skin_clonelodanim(s);
    EXPECT_EQ(s->scn3d[1]->obj3d[0].quaternkey, s->scn3d[0]->obj3d[0].quaternkey);
    add(s, "run", 20, 100);
    EXPECT_EQ(s->scn3d[1]->obj3d[0].quaternkey, s->scn3d[0]->obj3d[0].quaternkey);
    EXPECT_EQ(s->scn3d[1]->obj3d[1].nbquaternkey, 30);
    EXPECT_EQ(s->scn3d[1]->nbkeymax, 30);
    zu_skin_deleteanim(s, 0);
    EXPECT_EQ(s->scn3d[1]->obj3d[1].quaternkey, s->scn3d[0]->obj3d[1].quaternkey);
    EXPECT_EQ(s->scn3d[1]->obj3d[1].nbquaternkey, 20);
}

}  // namespace
