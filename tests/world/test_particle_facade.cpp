// The particle facade: each member lands in the launch parameters as the
// module operation does (setpos's x, y, z, sector order, the facades'
// records for setinstance), and launch passes the level's record.
#include "../bindings/twins_testutil.h"
#include "zu_base.h"
#include "zu_base_facade.h"
#include "zu_bitmap.h"
#include "zu_model_facade.h"
#include "zu_particle.h"
#include "zu_particle_facade.h"
#include "zu_xarray.h"

namespace particlefacadetest {

// Checks that the particle facade's static calls leave the same global launch parameters as the
// module functions they stand for. The tests write through one route, copy the shared record that
// global() returns, then write through the other route and compare. Since that record outlives a
// single call, a test must overwrite or reset it between the two routes, or leftovers would pass
// as matches. The launch test also installs the particle pool and creates a level, which TearDown
// releases after each test.
class ParticleFacade : public TwinTest {
protected:
    // Runs even when a fatal ASSERT leaves a test early, so the pool and the level are released
    // here and not at the end of the test body. The level stays null in tests that create none,
    // hence the check.
    void TearDown() override
    {
        zu_particle_uninstall();
        if (level) level->free();
        TwinTest::TearDown();
    }
    static zu_tglobalparticle& global() { return *zu_particle_getglobal(); }
    zu_base* level = nullptr;
};

TEST_F(ParticleFacade, SetposMatchesTheScriptCall)
{
    zu_particle::setpos(1.0f, 2.0f, 3.0f, 7);
    // A copy, not a reference: the record is overwritten below, and these values must survive for
    // the comparison.
    const zu_tglobalparticle byfacade = global();
    EXPECT_EQ(byfacade.sector, 7);
    EXPECT_EQ(byfacade.position[0], 1.0f);
    EXPECT_EQ(byfacade.position[1], 2.0f);
    EXPECT_EQ(byfacade.position[2], 3.0f);

    // Overwrites all four values, so the script call has to write each of them again to match; a
    // call that did nothing would leave sector -1 and fail.
    zu_particle_setpos(-1, 0.0f, 0.0f, 0.0f);
    zu_kosbuilder b("Spray");
    b.label("go").op("callcfunction", {"zu_particle_setpos", "1.0", "2.0", "3.0", "7"}).op("end", {"0"});
    zu_tkos* k = bind(b);
    ASSERT_NE(k, nullptr);
    run(k, "go");
    EXPECT_FALSE(refused("zu_particle"));
    EXPECT_EQ(global().sector, byfacade.sector);
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(global().position[i], byfacade.position[i]) << i;
    zu_kos_free(k);
}

// The facade and the module operations, given the same values, leave the
// same launch parameters (every argument forwarded in its place).
TEST_F(ParticleFacade, EverySetterForwardsItsArgumentsInOrder)
{
    auto facade = [] {
        zu_particle::setflag(0x1c5, 800, 0.25f);
        zu_particle::setinstance(nullptr, 4, nullptr, 12, 0.125f, 0.5f, 64.0f, 30.0f);
        zu_particle::setpos(5.0f, 6.0f, 7.0f, 3);
        zu_particle::setang(10.0f, 20.0f, 30.0f);
        zu_particle::setemitersize(1.0f, 2.0f, 4.0f);
        zu_particle::setvector(-1.0f, -2.0f, -3.0f);
        zu_particle::setrotation(0.5f, 1.5f, 2.5f);
        zu_particle::setglobalcolor(10, 20, 30);
        zu_particle::setstartcolor(100, 400);
        zu_particle::setcolor(200.0f, 100.0f, 50.0f, 25.0f, 0.0f, 80.0f, 90.0f, 120.0f);
        zu_particle::setscale(2.0f, 10.0f);
        zu_particle::setgravity(0.75f, -0.001f, 40.0f);
    };
    auto module = [] {
        zu_particle_setflag(0x1c5, 800, 0.25f);
        zu_particle_setinstance(nullptr, 4, nullptr, 12, 0.125f, 0.5f, 64.0f, 30.0f);
        // The one call whose order differs: the module takes the sector first, the facade last, so
        // (5, 6, 7, 3) there is (3, 5, 6, 7) here.
        zu_particle_setpos(3, 5.0f, 6.0f, 7.0f);
        zu_particle_setang(10.0f, 20.0f, 30.0f);
        zu_particle_setemitersize(1.0f, 2.0f, 4.0f);
        zu_particle_setvector(-1.0f, -2.0f, -3.0f);
        zu_particle_setrotation(0.5f, 1.5f, 2.5f);
        zu_particle_setglobalcolor(10, 20, 30);
        zu_particle_setstartcolor(100, 400);
        zu_particle_setcolor(200.0f, 100.0f, 50.0f, 25.0f, 0.0f, 80.0f, 90.0f, 120.0f);
        zu_particle_setscale(2.0f, 10.0f);
        zu_particle_setgravity(0.75f, -0.001f, 40.0f);
    };
    // The launch parameters as plain values, field by field.
    auto values = [] {
        const zu_tglobalparticle& g = global();
        // The integers become floats to share one vector. Those set here are small enough to
        // convert exactly, such as 0x1c5 to 453, so no difference is rounded away.
        std::vector<float> v = {float(g.flags), float(g.life), float(g.sector), float(g.material),
                                float(g.render)};
        auto add = [&v](const float* f, int32_t n) { v.insert(v.end(), f, f + n); };
        add(g.position, 3);
        add(g.angle, 3);
        add(g.box, 3);
        add(g.vector, 3);
        add(g.rotation, 3);
        for (int32_t c : g.globalcolor) v.push_back(float(c));
        add(&g.colorfade, 1);
        add(&g.colorfaderate, 1);
        add(&g.alphafade, 1);
        add(&g.alphafaderate, 1);
        add(g.color, 4);
        add(g.colorrate, 4);
        for (float f : {g.scale, g.scalerate, g.mapu, g.mapv, g.sizemap, g.size, g.maxspeed, g.gravityspeed,
                        g.gravityfactor, g.ground})
            v.push_back(f);
        return v;
    };
    facade();
    const std::vector<float> byfacade = values();
    // Without this reset, a field the module calls failed to write would keep the facade's value
    // and still compare equal.
    global() = zu_tglobalparticle{};
    module();
    EXPECT_EQ(byfacade, values());
}

TEST_F(ParticleFacade, SetinstancePassesTheRecordsAndKeepsNull)
{
    zu_tmodel* record = zu_model_new();
    ASSERT_NE(record, nullptr);
    zu_model* model = new zu_model(record);
    zu_bitmap* bitmap = zu_bitmap::create("spark", 4, 4, 32);
    ASSERT_NE(bitmap, nullptr);

    zu_particle::setinstance(model, 2, bitmap, 7, 0.25f, 0.75f, 128.0f, 40.0f);
    EXPECT_EQ(global().model, record);
    EXPECT_EQ(global().bitmap, bitmap->getbaseclass());
    EXPECT_EQ(global().material, 2);
    EXPECT_EQ(global().render, 7);
    EXPECT_EQ(global().mapu, 0.25f);
    EXPECT_EQ(global().mapv, 0.75f);
    EXPECT_EQ(global().sizemap, 128.0f);
    EXPECT_EQ(global().size, 40.0f);

    // Null wrappers must store null over the records set just before. It also leaves the launch
    // parameters without pointers to the two objects freed below.
    zu_particle::setinstance(nullptr, 2, nullptr, 7, 0.25f, 0.75f, 128.0f, 40.0f);
    EXPECT_EQ(global().model, nullptr);
    EXPECT_EQ(global().bitmap, nullptr);

    bitmap->free();
    zu_model_free(record, nullptr);
}

TEST_F(ParticleFacade, LaunchPassesTheLevelAndAnswersTheLaunch)
{
    // Kept in the fixture's member, not a local, so that TearDown frees it.
    level = zu_base::newbase();
    ASSERT_NE(level, nullptr);
    zu_txarray* pool = zu_particle_install();
    ASSERT_NE(pool, nullptr);
    zu_particle::setflag(0, 1000, 1.0f);
    zu_particle::setpos(1.0f, 2.0f, 3.0f, 7);
    EXPECT_EQ(zu_particle::launch(level, 4), 0);
    EXPECT_EQ(zu_xarray_getnbcell(pool), 4);
    // A negative count answers -1 and adds nothing: the pool still holds the 4 cells of the first
    // launch.
    EXPECT_EQ(zu_particle::launch(level, -3), -1);
    EXPECT_EQ(zu_xarray_getnbcell(pool), 4);
    auto* first = static_cast<zu_tparticle*>(zu_xarray_getcellfirst(pool, 0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->sector, 7);
    // The 1000 is the life given to setflag, carried into the launched particle as the 7 from
    // setpos is.
    EXPECT_EQ(first->lifecount, 1000);
}

}  // namespace particlefacadetest
