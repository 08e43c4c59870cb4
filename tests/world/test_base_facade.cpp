// The level's handle: made with its level or around a loaded one, released
// with the level (every block given back), never left on the record when
// deleted alone; the element getters answering each element's one facade;
// one frame driven through the handle.
#include <string>

#include "zu_actor_facade.h"
#include "zu_base.h"
#include "zu_base_facade.h"
#include "zu_bitmap.h"
#include "zu_light.h"
#include "zu_lowmem.h"
#include "zu_material3d.h"
#include "zu_mem.h"
#include "zu_model_facade.h"
#include "zu_testfixture.h"
#include "zu_world3d_facade.h"

namespace basefacadetest {

class LevelFacade : public ZuTest {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        zu_lowmem_init(8 * 1024 * 1024);
        // Every block its own heap block, named after its origin.
        zu_mem_nofreelist();
    }
    // Live level handles: blocks from the handle's origin.
    static int32_t handles()
    {
        int32_t n = 0;
        for (int32_t i = 0; i < zu_lowmem_getnbusedblock(); ++i) {
            const char* file = zu_lowmem_getblockfile(i);
            if (file && std::string(file) == "zu_base_hpp" && zu_lowmem_getblockline(i) == 31) ++n;
        }
        return n;
    }
    // A level holding one of each element the getters hand out.
    static void fill(zu_base* b)
    {
        ASSERT_EQ(b->insertmodel("body"), 0);
        ASSERT_EQ(b->insertactor("hero", 0, 1, 2, 3, 0, 0, 0), 0);
        ASSERT_EQ(b->insertactor("guard", 0, 4, 5, 6, 0, 0, 0), 1);
        ASSERT_EQ(b->insertlight("lamp"), 0);
        ASSERT_EQ(zu_base_insertbitmap(b->getbaseclass(), zu_bitmap_create("brick", 4, 4, 32)), 0);
    }
};

TEST_F(LevelFacade, NewbaseThenFreeReleasesTheLevelAndEveryHandle)
{
    const int32_t blocks = zu_lowmem_getnbusedblock();
    zu_base* b = zu_base::newbase();
    ASSERT_NE(b, nullptr);
    zu_tbase* level = b->getbaseclass();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(zu_base_getparentclass(level), b);
    EXPECT_EQ(handles(), 1);
    fill(b);
    // Element handles made on the way die with their elements.
    EXPECT_NE(b->getworld3d(), nullptr);
    EXPECT_NE(b->getnamedmodel("body"), nullptr);
    EXPECT_NE(b->getnamedactor("hero"), nullptr);
    EXPECT_NE(b->getindexedlight(0), nullptr);
    EXPECT_NE(b->getnamedbitmap("brick"), nullptr);
    EXPECT_NE(b->getindexedbitmapmaterial3d(0), nullptr);
    b->free();
    EXPECT_EQ(handles(), 0);
    EXPECT_EQ(zu_lowmem_getnbusedblock(), blocks);
}

TEST_F(LevelFacade, LoadMakesAHandleOnlyForALevelRead)
{
    const int32_t blocks = zu_lowmem_getnbusedblock();
    EXPECT_EQ(zu_base::load("missing.bas"), nullptr);
    EXPECT_EQ(handles(), 0);
    EXPECT_EQ(zu_lowmem_getnbusedblock(), blocks);

    zu_tbase* saved = zu_base_new();
    zu_base_setname(saved, "saved");
    zu_base_insertmodel(saved, "body");
    zu_base_insertactor(saved, "hero", 0, 0, 0, 0, 0, 0, 0);
    zu_base_save(saved, "one.bas");
    zu_base_free(saved);
    zu_base* b = zu_base::load("one.bas");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(handles(), 1);
    EXPECT_EQ(zu_base_getparentclass(b->getbaseclass()), b);
    EXPECT_EQ(zu_base_getnbmodel(b->getbaseclass()), 1);
    b->free();
    EXPECT_EQ(handles(), 0);
}

TEST_F(LevelFacade, NoHandleWithoutItsLevelNorALevelWithoutItsHandle)
{
    const int32_t blocks = zu_lowmem_getnbusedblock();
    // The handle refused, then the level's record.
    for (int32_t served : {0, 1}) {
        SCOPED_TRACE(served);
        zu_mem_refuseafter_for_test(served);
        EXPECT_EQ(zu_base::newbase(), nullptr);
        zu_mem_refuseafter_for_test(-1);
        EXPECT_EQ(zu_lowmem_getnbusedblock(), blocks);
    }
}

TEST_F(LevelFacade, TheElementGettersAnswerTheElementsOneFacade)
{
    zu_base* b = zu_base::newbase();
    ASSERT_NE(b, nullptr);
    fill(b);
    zu_tbase* level = b->getbaseclass();

    zu_actor* hero = b->getnamedactor("hero");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(b->getnamedactor("HERO"), hero);
    EXPECT_EQ(hero->getbaseclass(), zu_base_getindexedactor(level, 0));
    EXPECT_NE(b->getnamedactor("guard"), hero);
    EXPECT_EQ(b->getactorindex(b->getnamedactor("guard")), 1);
    EXPECT_EQ(b->getnamedactor("nobody"), nullptr);

    // A facade made elsewhere is the one handed out.
    auto* body = new zu_model(zu_base_getindexedmodel(level, 0));
    EXPECT_EQ(b->getnamedmodel("body"), body);
    EXPECT_EQ(b->getmodelindex(body), 0);
    zu_world3d* world = b->getworld3d();
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->getbaseclass(), level->world);
    EXPECT_EQ(b->getworld3d(), world);

    zu_light* lamp = b->getnamedlight("lamp");
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(b->getindexedlight(0), lamp);
    EXPECT_EQ(b->getindexedlight(1), nullptr);

    zu_bitmap* brick = b->getnamedbitmap("brick");
    ASSERT_NE(brick, nullptr);
    EXPECT_EQ(b->getnamedbitmap("brick"), brick);
    EXPECT_EQ(b->getbitmapindex(brick), 0);
    zu_material3d* material = b->getindexedbitmapmaterial3d(0);
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->getbaseclass(), level->ptrbitmap[0]);
    EXPECT_EQ(b->getindexedbitmapmaterial3d(0), material);
    EXPECT_EQ(b->getindexedbitmapmaterial3d(1), nullptr);

    // Handles in: the record behind them; a null handle is no record.
    zu_bitmap* other = zu_bitmap::create("tile", 4, 4, 32);
    ASSERT_NE(other, nullptr);
    // The level takes the bitmap (the world keeps its own copy of it).
    EXPECT_EQ(b->insertbitmap(other), 1);
    zu_bitmap* tile = b->getnamedbitmap("tile");
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(b->getbitmapindex(tile), 1);
    EXPECT_EQ(b->insertbitmap(nullptr), -1);
    EXPECT_EQ(b->getactorindex(nullptr), -1);
    b->free();
}

TEST_F(LevelFacade, DeletingTheHandleAloneLeavesTheLevelUnlinked)
{
    zu_base* b = zu_base::newbase();
    ASSERT_NE(b, nullptr);
    zu_tbase* level = b->getbaseclass();
    delete b;
    EXPECT_EQ(handles(), 0);
    EXPECT_EQ(zu_base_getparentclass(level), nullptr);
    EXPECT_EQ(level->parentclasscb, nullptr);
    // The release no longer calls back into the dead handle.
    zu_base_free(level);

    // A handle whose record has another facade by now leaves that link alone.
    b = zu_base::newbase();
    ASSERT_NE(b, nullptr);
    level = b->getbaseclass();
    int other = 0;
    zu_base_setparentclass(level, &other, nullptr);
    delete b;
    EXPECT_EQ(zu_base_getparentclass(level), &other);
    zu_base_free(level);
}

TEST_F(LevelFacade, OneFrameThroughTheHandle)
{
    zu_base* b = zu_base::newbase();
    ASSERT_NE(b, nullptr);
    b->setcamerapos(1.0f, 2.0f, 3.0f);
    b->setcameraang(10, 20, 30);
    float x = 0, y = 0, z = 0;
    int32_t ax = 0, ay = 0, az = 0;
    b->getcamerapos(&x, &y, &z);
    b->getcameraang(&ax, &ay, &az);
    EXPECT_EQ(z, 3.0f);
    EXPECT_EQ(ay, 20);
    b->install();
    ASSERT_EQ(zu_base_getinstalledbase(), b->getbaseclass());
    b->startmanage();
    b->endmanage();
    EXPECT_EQ(b->flush(), -1);
    b->setflagquit(5);
    b->startmanage();
    b->endmanage();
    EXPECT_EQ(b->flush(), 5);
    EXPECT_EQ(b->flush(), -1);
    b->uninstall();
    EXPECT_EQ(zu_base_getinstalledbase(), nullptr);
    b->free();
    EXPECT_EQ(handles(), 0);
}

}  // namespace basefacadetest
