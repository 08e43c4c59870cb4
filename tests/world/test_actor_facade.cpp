// The actor's class facade: released with its record exactly once, a
// facade deleted by its holder taken off the record, the skin's facade
// found again, links made between facades' records.
#include "zu_actor.h"
#include "zu_actor_facade.h"
#include "zu_lowmem.h"
#include "zu_mem.h"
#include "zu_model.h"
#include "zu_obj3d_facade.h"
#include "zu_skin.h"
#include "zu_skin_facade.h"
#include "zu_testfixture.h"

namespace {

class ActorFacade : public ZuTest {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        zu_lowmem_init(4 * 1024 * 1024);
        zu_mem_nofreelist();
    }
};

// Freeing the record deletes its facade through the callback, once: the
// heap holds nothing of either afterwards (a second delete would stop the
// heap manager). With a reference added, the first free leaves both.
TEST_F(ActorFacade, FreeingTheActorDeletesItsFacadeOnce)
{
    for (int32_t refs : {0, 1}) {
        SCOPED_TRACE(refs);
        const int32_t before = zu_lowmem_getnbusedblock();
        zu_tactor* record = zu_actor_new();
        auto* facade = new zu_actor(record);
        ASSERT_NE(facade, nullptr);
        EXPECT_EQ(zu_actor_getparentclass(record), facade);
        EXPECT_EQ(facade->getbaseclass(), record);
        EXPECT_EQ(zu_lowmem_getnbusedblock(), before + 2);
        for (int32_t i = 0; i < refs; ++i) zu_actor_addref(record);
        for (int32_t i = 0; i < refs; ++i) {
            zu_actor_free(record);
            EXPECT_EQ(zu_actor_getparentclass(record), facade);
            EXPECT_EQ(zu_lowmem_getnbusedblock(), before + 2);
        }
        zu_actor_free(record);
        EXPECT_EQ(zu_lowmem_getnbusedblock(), before);
    }
}

// A facade its holder deletes takes itself off the record: the record then
// calls nobody back when it is freed. A facade replaced on the record by a
// newer one leaves the newer one registered.
TEST_F(ActorFacade, DeletingTheFacadeClearsTheRecordsLink)
{
    const int32_t before = zu_lowmem_getnbusedblock();
    zu_tactor* record = zu_actor_new();
    delete new zu_actor(record);
    EXPECT_EQ(zu_actor_getparentclass(record), nullptr);
    EXPECT_EQ(record->parentclasscb, nullptr);
    zu_actor_free(record);  // would call into the deleted facade
    EXPECT_EQ(zu_lowmem_getnbusedblock(), before);

    record = zu_actor_new();
    auto* older = new zu_actor(record);
    auto* newer = new zu_actor(record);
    delete older;
    EXPECT_EQ(zu_actor_getparentclass(record), newer);
    zu_actor_free(record);  // deletes the newer one
    EXPECT_EQ(zu_lowmem_getnbusedblock(), before);
}

// The skin's facade: the one registered on the skin, made on first use;
// released with the skin. No skin, no facade.
TEST_F(ActorFacade, GetSkinGivesTheSkinsOneFacade)
{
    zu_tmodel* model = zu_model_new();
    model->skin = zu_skin_new();
    zu_tactor* a = zu_actor_new();
    zu_tactor* b = zu_actor_new();
    a->model = b->model = model;
    auto* fa = new zu_actor(a);
    auto* fb = new zu_actor(b);
    zu_skin* skin = fa->getskin();
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->getbaseclass(), model->skin);
    EXPECT_EQ(fa->getskin(), skin);
    EXPECT_EQ(fb->getskin(), skin);  // the same skin, the same facade
    EXPECT_EQ(zu_skin_getparentclass(model->skin), skin);
    b->model = nullptr;
    EXPECT_EQ(fb->getskin(), nullptr);
    zu_actor_free(a);
    zu_actor_free(b);
    zu_model_free(model, nullptr);  // the skin deletes its facade
}

// link passes the facades' records: the child is drawn at the parent's
// object; objects 1 and 2 may be left out.
TEST_F(ActorFacade, LinkUsesTheFacadesRecords)
{
    zu_tactor* parent = zu_actor_new();
    zu_tactor* child = zu_actor_new();
    auto* fparent = new zu_actor(parent);
    auto* fchild = new zu_actor(child);
    zu_tobj3d row0{}, row1{};
    auto* object0 = new zu_obj3d(&row0);
    auto* object1 = new zu_obj3d(&row1);
    fchild->link(fparent, object0, object1, nullptr);
    EXPECT_EQ(child->linkparent, parent);
    EXPECT_EQ(parent->linknext, child);
    EXPECT_EQ(child->linkobj[0], &row0);
    EXPECT_EQ(child->linkobj[1], &row1);
    EXPECT_EQ(child->linkobj[2], nullptr);
    zu_obj3d::deleteclass(object0);
    zu_obj3d::deleteclass(object1);
    zu_actor_unlink(child);
    zu_actor_free(child);
    zu_actor_free(parent);
}

}  // namespace
