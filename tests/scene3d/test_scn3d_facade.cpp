// The scene and object facades: one object facade per row, the same one
// on every lookup, dropped by the rows when objects are inserted or the
// scene is freed, and the scene facade gone with its record; the status
// summary of no scene.
#include "host/host_debug.h"
#include "scn3d_testutil.h"
#include "zu_obj3d_facade.h"
#include "zu_scn3d_access.h"
#include "zu_scn3d_chunk.h"
#include "zu_scn3d_facade.h"

namespace {

class Scn3dFacade : public Scn3dTest {
protected:
    // A scene of two triangles "a" and "b", outside the fixture's list.
    static zu_tscn3d* twoobjects()
    {
        zu_tscn3d* s = zu_scn3d_new();
        polygon(object(s, "a", 3), {0, 1, 2});
        polygon(object(s, "b", 3), {0, 1, 2});
        return s;
    }
};

TEST_F(Scn3dFacade, OneFacadePerRowUntilTheRowsDropThem)
{
    zu_tscn3d* s = twoobjects();
    zu_scn3d* f = new zu_scn3d(s);
    EXPECT_EQ(zu_scn3d_getparentclass(s), f);
    EXPECT_EQ(f->getbaseclass(), s);
    EXPECT_EQ(f->getnbobj3d(), 2);

    zu_obj3d* a = f->getindexedobj3d(0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(f->getindexedobj3d(0), a);
    EXPECT_EQ(f->getnamedobj3d("a"), a);
    EXPECT_EQ(a->getbaseclass(), &s->obj3d[0]);
    EXPECT_STREQ(a->getname(), "a");
    EXPECT_EQ(a->getnbpoint(), 3);
    zu_obj3d* b = f->getnamedobj3d("b");
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b, a);
    EXPECT_EQ(f->getindexedobj3d(2), nullptr);
    EXPECT_EQ(f->getindexedobj3d(-1), nullptr);
    EXPECT_EQ(f->getnamedobj3d("c"), nullptr);

    // Inserting an object drops every row's facade; a lookup builds a new one.
    zu_scn3d_insertobj3d(s, "c", 0, 0, 0);
    for (int32_t i = 0; i < 2; ++i) EXPECT_EQ(zu_obj3d_getparentclass(&s->obj3d[i]), nullptr);
    zu_obj3d* again = f->getindexedobj3d(0);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(zu_obj3d_getparentclass(&s->obj3d[0]), again);
    EXPECT_EQ(again->getbaseclass(), &s->obj3d[0]);
    EXPECT_NE(f->getnamedobj3d("c"), nullptr);

    // Freeing through the facade takes the object facades and the facade with it
    // (the leak check sees any left).
    f->free();
}

TEST_F(Scn3dFacade, ANewFacadeReplacesTheRowsRegistration)
{
    zu_tscn3d* s = twoobjects();
    zu_obj3d* older = new zu_obj3d(&s->obj3d[0]);
    zu_obj3d* newer = new zu_obj3d(&s->obj3d[0]);
    EXPECT_EQ(zu_obj3d_getparentclass(&s->obj3d[0]), newer);
    zu_scn3d_free(s);  // deletes the newer only
    zu_obj3d::deleteclass(older);
}

TEST_F(Scn3dFacade, MembersForwardToTheRow)
{
    zu_tscn3d* s = scene();
    zu_scn3d* f = new zu_scn3d(s);
    zu_tobj3d* row = object(s, "hand", 2);
    zu_obj3d* o = f->getnamedobj3d("hand");
    ASSERT_NE(o, nullptr);
    float x = 9, y = 9, z = 9;
    o->getabspos(&x, &y, &z);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(o->getcustommatrix(), nullptr);
    o->insertcustommatrix();
    EXPECT_NE(o->getcustommatrix(), nullptr);
    EXPECT_EQ(o->getcustommatrix(), zu_obj3d_getcustommatrix(row));

    f->setquaternspeed(3);
    EXPECT_EQ(f->getquaternspeed(), 3);
    EXPECT_EQ(zu_scn3d_getquaternspeed(s), 3);
    f->setcustommatrixtype(64);
    EXPECT_NE(zu_scn3d_getflag(s) & ZU_SCN3D_CUSTOMMULTIPLY, 0u);
    EXPECT_EQ(f->getindexedparentobj3d(0), 0);
    EXPECT_EQ(f->getindexedparentobj3d(5), -1);

    // A facade on a null row or scene passes the null on.
    zu_obj3d* none = new zu_obj3d(nullptr);
    EXPECT_EQ(none->getnbpoint(), 0);
    EXPECT_EQ(none->getname(), nullptr);
    zu_obj3d::deleteclass(none);
    EXPECT_EQ(zu_scn3d::load("missing.scn"), nullptr);
}

TEST_F(Scn3dFacade, LoadRegistersTheFacade)
{
    zu_tscn3d* s = twoobjects();
    zu_scn3d_save(s, "two.scn");
    zu_scn3d_free(s);
    zu_scn3d* f = zu_scn3d::load("two.scn");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(zu_scn3d_getparentclass(f->getbaseclass()), f);
    EXPECT_EQ(f->getnbobj3d(), 2);
    f->free();
}

}  // namespace

namespace {

class Scn3dStatus : public Scn3dTest {};

// The status summary of no scene is one line, shown.
TEST_F(Scn3dStatus, NoScene)
{
    host::debugClear();
    zu_scn3d_printstatus(nullptr);
    EXPECT_EQ(host::debugLines(), std::vector<std::string>{"No scn3d in memory"});
}

}  // namespace
