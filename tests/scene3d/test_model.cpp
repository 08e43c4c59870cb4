// Models: the collision cylinder fitted to a scene, the mass, the skin and
// animation operations and the animation groups with their random choice.
#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <vector>

#include "zu_base.h"
#include "zu_model.h"
#include "zu_obj3d_edit.h"
#include "zu_obj3d_tracks.h"
#include "zu_scn3d_anim.h"
#include "zu_scn3d_life.h"
#include "zu_scn3d_objlist.h"
#include "zu_skin.h"
#include "zu_testfixture.h"
#include "zu_world3d.h"

namespace {

class ModelTest : public ZuTest {
protected:
    void TearDown() override
    {
        for (zu_tmodel* m : models) zu_model_free(m, nullptr);
        models.clear();
        ZuTest::TearDown();
    }
    static zu_tscn3d* animation(int32_t keys)
    {
        zu_tscn3d* s = zu_scn3d_new();
        for (const char* n : {"lvod0_arm", "lvod0_leg"}) {
            zu_scn3d_insertobj3d(s, n, 0, 0, 0);
            for (int32_t k = 0; k < keys; ++k) {
                const zu_tquaternkey key{static_cast<float>(k), 0, 0, 0, 0, 0, 1};
                zu_obj3d_insertquaternanim(&s->obj3d[s->nbobj3d - 1], k, &key);
            }
        }
        zu_scn3d_updatenbmaxanim(s);
        return s;
    }
    // A model whose skin's level 0 holds "arm" and "leg", with animations of
    // the given key counts (named a0, a1, ...).
    zu_tmodel* model(std::initializer_list<int32_t> anims = {})
    {
        zu_tmodel* m = zu_model_new();
        models.push_back(m);
        m->skin = zu_skin_new();
        zu_tscn3d* top = zu_scn3d_new();
        zu_scn3d_insertobj3d(top, "arm", 0, 0, 0);
        zu_scn3d_insertobj3d(top, "leg", 0, 0, 0);
        m->skin->scn3d[0] = top;
        const char* names[] = {"a0", "a1", "a2", "a3"};
        int32_t i = 0;
        for (const int32_t keys : anims) zu_model_insertanim(m, animation(keys), names[i++]);
        return m;
    }
    static std::vector<int32_t> entries(zu_tmodel* m, int32_t g)
    {
        std::vector<int32_t> v;
        for (int32_t k = 0; k < zu_model_getgroupanimnbanim(m, g); ++k) v.push_back(zu_model_getgroupanimindexanim(m, g, k));
        return v;
    }
    std::vector<zu_tmodel*> models;
};

// The cylinder fitted to a scene's box: radius and height the largest
// distance from the origin plus 0.5; mirrored when the box lies above the
// origin or reaches above it by more than a quarter of its depth below. The
// mass is clamped to a byte.
TEST_F(ModelTest, CylinderAndMass)
{
    struct Case {
        float miny, maxy;
        float height;
        bool mirror;
    };
    const Case cases[] = {
        {-180, 0, 180.5f, false},
        {-10, 90, 90.5f, true},
        {-100, 25, 100.5f, false},
        {5, 20, 20.5f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.miny);
        zu_tmodel* m = model();
        zu_model_setflagmirrorcolcylinder(m);
        if (c.mirror) zu_model_unsetflagmirrorcolcylinder(m);
        zu_tscn3d* s = zu_scn3d_new();
        zu_scn3d_insertobj3d(s, "box", 0, 0, 0);
        zu_obj3d_insertpoint(&s->obj3d[0], -3, c.miny, 0);
        zu_obj3d_insertpoint(&s->obj3d[0], 2, c.maxy, -5);
        zu_model_autocol3dcylinder(m, s);
        float height = 0, radius = 0;
        zu_model_getcolcylinder(m, &height, &radius);
        EXPECT_EQ(height, c.height);
        EXPECT_EQ(radius, 5.5f);
        EXPECT_EQ(zu_model_getflagmirrorcolcylinder(m), c.mirror ? 1 : 0);
        zu_scn3d_free(s);
    }
    zu_tmodel* m = model();
    zu_model_setmass(m, 300);
    EXPECT_EQ(zu_model_getmass(m), 255);
    zu_model_setmass(m, -4);
    EXPECT_EQ(zu_model_getmass(m), 0);
}

// Groups: an index held once, a name found without regard to case, rows
// outside the skin refused; the last removal drops the group.
TEST_F(ModelTest, GroupsHoldEachIndexOnce)
{
    zu_tmodel* m = model({10, 10, 10});
    zu_model_insertgroupanim(m, "idle", 2);
    zu_model_insertgroupanim(m, "idle", 2);
    zu_model_insertgroupanim(m, "IDLE", 0);
    zu_model_insertgroupanim(m, "idle", 3);
    zu_model_insertgroupanim(m, "idle", -1);
    zu_model_insertgroupanim(m, nullptr, 1);
    zu_model_insertgroupanim(m, "greet", 1);
    ASSERT_EQ(zu_model_getnbgroupanim(m), 2);
    EXPECT_EQ(entries(m, 0), (std::vector<int32_t>{2, 0}));
    EXPECT_STREQ(zu_model_getgroupanimname(m, 1), "greet");
    EXPECT_EQ(zu_model_getnamedgroupanim(m, "Greet"), 1);
    EXPECT_EQ(zu_model_getnamedgroupanim(m, "dance"), -1);
    EXPECT_EQ(zu_model_getgroupanimindex(m, "dance"), 0);
    EXPECT_EQ(zu_model_getgroupanimindex(m, "GREET"), 1);
    EXPECT_EQ(zu_model_getindexedgroupanim(m, 1), &m->groupanim[1]);

    zu_model_deletegroupanim(m, "idle", 2);
    EXPECT_EQ(entries(m, 0), (std::vector<int32_t>{0}));
    zu_model_deletegroupanim(m, "idle", 1);  // not held
    zu_model_deletegroupanim(m, "idle", 0);
    ASSERT_EQ(zu_model_getnbgroupanim(m), 1);
    EXPECT_STREQ(zu_model_getgroupanimname(m, 0), "greet");

    // Defaults out of range and for a null model.
    EXPECT_EQ(zu_model_getgroupanimindexanim(m, 0, 1), 0);
    EXPECT_EQ(zu_model_getgroupanimindexanim(m, 1, 0), 0);
    EXPECT_EQ(zu_model_getgroupanimname(m, 1), nullptr);
    EXPECT_EQ(zu_model_getindexedgroupanim(m, -1), nullptr);
    EXPECT_EQ(zu_model_getgroupanimnbanim(nullptr, 0), 0);
    EXPECT_EQ(zu_model_getnamedgroupanim(nullptr, "greet"), -1);
    EXPECT_EQ(zu_model_getnbgroupanim(nullptr), 0);
}

// The random choice: a one-entry group always gives its entry, every entry
// of a larger group comes up, and a group without entries (only a file can
// hold one) or an invalid group gives 0.
TEST_F(ModelTest, RandomChoice)
{
    zu_tmodel* m = model({4, 4, 4});
    zu_model_insertgroupanim(m, "one", 2);
    for (const int32_t a : {0, 1, 2}) zu_model_insertgroupanim(m, "all", a);
    std::set<int32_t> seen;
    for (int32_t i = 0; i < 200; ++i) {
        EXPECT_EQ(zu_model_getrandomgroupanim(m, 0), 2);
        seen.insert(zu_model_getrandomgroupanim(m, 1));
    }
    EXPECT_EQ(seen, (std::set<int32_t>{0, 1, 2}));
    EXPECT_EQ(zu_model_getrandomgroupanim(m, 2), 0);
    EXPECT_EQ(zu_model_getrandomgroupanim(nullptr, 0), 0);

    zu_model_freegroupanim(m);
    zu_model_insertgroupanim(m, "empty", 1);
    zu_tmodelgroupanim* g = zu_model_getindexedgroupanim(m, 0);
    ASSERT_NE(g, nullptr);
    const int32_t keep = g->nbanim;
    g->nbanim = 0;  // as a file could leave it
    EXPECT_EQ(zu_model_getrandomgroupanim(m, 0), 0);
    g->nbanim = keep;
}

// Deleting animations renumbers the groups: 1 of three turns {0, 1, 2}
// into {0, 1} and drops a group that held only 1; deleting the last of three
// leaves {0, 1, 2}; an index that names no row leaves them; deleting every
// animation leaves no group.
TEST_F(ModelTest, DeletingAnimationsRenumbersGroups)
{
    struct Case {
        std::vector<int32_t> deleted;
        std::vector<int32_t> all;  // the group that held {0, 1, 2}
        int32_t groups;
    };
    const Case cases[] = {
        {{1}, {0, 1}, 1},
        {{0}, {0, 1}, 2},
        {{2}, {0, 1, 2}, 2},
        {{-1}, {0, 1, 2}, 2},
        {{3}, {0, 1, 2}, 2},
        {{7}, {0, 1, 2}, 2},
        {{0, 0, 0}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deleted[0]);
        zu_tmodel* m = model({10, 20, 5});
        for (const int32_t a : {0, 1, 2}) zu_model_insertgroupanim(m, "all", a);
        zu_model_insertgroupanim(m, "middle", 1);
        for (const int32_t n : c.deleted) zu_model_deleteanim(m, n);
        EXPECT_EQ(zu_model_getnbgroupanim(m), c.groups);
        if (c.groups > 0) {
            EXPECT_EQ(entries(m, 0), c.all);
        }
    }
}

// Sharing between models: the target's skin borrows the source's table and
// tracks and its groups become copies of the source's; giving back empties
// the table and the groups. Sharing into itself, or into a model that
// already borrows, changes nothing.
TEST_F(ModelTest, CloneAndUncloneAnimations)
{
    zu_tmodel* a = model({10, 20});
    zu_model_insertgroupanim(a, "idle", 0);
    zu_model_insertgroupanim(a, "idle", 1);
    zu_tmodel* b = model({6});
    zu_model_insertgroupanim(b, "own", 0);

    zu_model_cloneanim(a, a);
    zu_model_cloneanim(a, b);
    EXPECT_EQ(b->skin->flag & ZU_SKIN_CLONED, ZU_SKIN_CLONED);
    EXPECT_EQ(zu_skin_getnbanim(b->skin), 2);
    ASSERT_EQ(zu_model_getnbgroupanim(b), 1);
    EXPECT_STREQ(zu_model_getgroupanimname(b, 0), "idle");
    EXPECT_EQ(entries(b, 0), (std::vector<int32_t>{0, 1}));
    EXPECT_NE(b->groupanim[0].anim, a->groupanim[0].anim);

    zu_tmodel* c = model({3});
    zu_model_insertgroupanim(c, "c", 0);
    zu_model_cloneanim(c, b);
    EXPECT_STREQ(zu_model_getgroupanimname(b, 0), "idle");
    EXPECT_EQ(b->skin->lender, a->skin);

    zu_model_uncloneanim(b);
    EXPECT_EQ(b->skin->flag, 0u);
    EXPECT_EQ(zu_skin_getnbanim(b->skin), 0);
    EXPECT_EQ(zu_model_getnbgroupanim(b), 0);
    EXPECT_EQ(zu_skin_getnbanim(a->skin), 2);
    EXPECT_EQ(zu_model_getnbgroupanim(a), 1);
}

// Replacing an animation frees the scene and drops group entries past the
// new table; inserting into a model without a skin frees the scene too.
TEST_F(ModelTest, AnimationScenesAreTaken)
{
    zu_tmodel* m = model({10, 20});
    zu_model_insertgroupanim(m, "g", 1);
    zu_model_replaceanim(m, animation(4), 1, "short");
    EXPECT_EQ(zu_skin_getanimsize(m->skin, 1), 4);
    EXPECT_STREQ(zu_skin_getanimname(m->skin, 1), "short");
    EXPECT_EQ(entries(m, 0), (std::vector<int32_t>{1}));
    m->groupanim[0].anim[0] = 5;  // stale, as an edit of the skin can leave it
    zu_model_checkgroupanim(m);
    EXPECT_EQ(zu_model_getnbgroupanim(m), 0);

    zu_tmodel* bare = zu_model_new();
    models.push_back(bare);
    zu_model_insertanim(bare, animation(4), "x");
    zu_model_replaceanim(nullptr, animation(4), 0, "x");
    zu_model_insertanim(nullptr, animation(4), "x");
    EXPECT_EQ(zu_model_getskin(bare), nullptr);
}

// The skin comes from a scene through the level's world: a new skin with
// the cylinder fitted, the old skin and the groups gone. Without a level or
// a world the scene is freed and the model keeps its skin.
TEST_F(ModelTest, InsertAndDeleteSkinThroughTheLevel)
{
    zu_tmodel* m = model({10});
    zu_model_insertgroupanim(m, "g", 0);
    zu_tskin* old = m->skin;
    auto scene = [] {
        zu_tscn3d* s = zu_scn3d_new();
        zu_scn3d_insertobj3d(s, "lvod0_body", 0, 0, 0);
        zu_obj3d_insertpoint(&s->obj3d[0], 0, 0, 0);
        zu_obj3d_insertpoint(&s->obj3d[0], 1, 10, 1);
        return s;
    };
    zu_tbase* level = zu_base_new();
    zu_world3d_free(level->world); level->world = nullptr;  // a level without a world takes no skin
    zu_model_insertskin(nullptr, m, scene());
    zu_model_insertskin(level, m, scene());
    zu_model_insertskin(level, nullptr, scene());
    zu_model_insertskin(level, m, nullptr);
    EXPECT_EQ(m->skin, old);
    EXPECT_EQ(zu_model_getnbgroupanim(m), 1);

    zu_base_insertworld3d(level, zu_world3d_new("rooms"));
    zu_model_insertskinlod(level, m, scene());
    // The new skin holds the scene's body, not the old skin's arm and leg.
    ASSERT_NE(m->skin, nullptr);
    const zu_tscn3d* top = m->skin->scn3d[0];
    ASSERT_NE(top, nullptr);
    ASSERT_EQ(top->nbobj3d, 1);
    EXPECT_EQ(top->obj3d[0].nbpoint, 2);
    EXPECT_EQ(zu_model_getnbgroupanim(m), 0);
    float height = 0, radius = 0;
    zu_model_getcolcylinder(m, &height, &radius);
    EXPECT_EQ(height, 10.5f);
    EXPECT_EQ(zu_model_getflagmirrorcolcylinder(m), 1);

    zu_model_deleteskin(level, m);
    EXPECT_EQ(m->skin, nullptr);
    zu_model_deleteskin(level, m);
    zu_model_deleteskin(nullptr, m);
    zu_base_free(level);
}

}  // namespace
