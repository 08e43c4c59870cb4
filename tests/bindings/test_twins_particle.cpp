// Scripts calling the particle twins: a pool cell read and changed through
// the particle accessors, a launched particle's scale, the z window's
// clamps, every emitter field set and read back (the period at least 1, the
// start colour times alpha first), names copied, and null objects breaking
// the script with the module's name (emittercopy answering null quietly).
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "twins_testutil.h"
#include "zu_base.h"
#include "zu_particle.h"
#include "zu_plugin.h"
#include "zu_testscripterror.h"
#include "zu_xarray.h"

namespace particletwinstest {

// Runs small scripts against the particle module and compares the script's variables with the
// native records the calls worked on. Most tests build a script with zu_kosbuilder, bind it into
// k, run it by label and then check both sides, so a wrong setter and a wrong getter cannot cancel
// out. An address given to runwith arrives in $a0, and a label stores it in a variable that later
// labels reuse, which makes the order of the runs matter. Results are read from $d0 for integers,
// $f0 for floats and $a0 for addresses. The module's pool and z window live outside the fixture,
// so teardown uninstalls the module.
class ParticleTwins : public OwnedTwinTest {
protected:
    // The order is fixed: the particle module goes first, while the level its particles were
    // launched with still exists, then the level, and the base fixture last.
    void TearDown() override
    {
        // Runs after each test of this fixture, including those that never call
        // zu_particle_install.
        zu_particle_uninstall();
        if (level) zu_base_free(level);
        OwnedTwinTest::TearDown();
    }
    // How many script errors named the module since the last run.
    static int32_t errors() { return zu_test_scripterrorcount("zu_particle"); }
    // Turns a float into script source text. Four decimals lose nothing for the values passed
    // here, which are multiples of 0.25: 1.75 becomes "1.7500" and reads back exactly, so the
    // callers can compare with EXPECT_EQ.
    static std::string text(float f)
    {
        char s[32];
        std::snprintf(s, sizeof(s), "%.4f", double(f));
        return s;
    }
    // Stays null unless a test creates a level; from then on TearDown frees it, so a test must not
    // free it itself.
    zu_tbase* level = nullptr;
};

// Checks the argument letters the module registers for its twins, without running a script. A
// by-reference output carries the letter of the value it receives, so getzlimit is "ff" and
// getcolor is one "a" followed by eight "f".
TEST_F(ParticleTwins, TheTwinsWhoseArgumentsDiffer)
{
    const std::vector<zu_tkosbinding> rows = zu_test_ginstallrows(&zu_particle_ginstall);
    // The exact row count is part of the check: adding or removing a twin in the module's install
    // function means changing this number too.
    ASSERT_EQ(rows.size(), 141u);
    zu_test_expectparams(rows, {
        {"zu_particle_setpos", "fffi"},
        {"zu_particle_getxarray", "a"},
        {"zu_particle_getzlimit", "ff"},
        {"zu_particle_setinstance", "aiaiffff"},
        {"zu_particle_getcolor", "affffffff"},
        {"zu_particle_getgravity", "affi"},
        {"zu_particle_emittermanage", "aa"},
        {"zu_particle_emitterloadchunck", "iii"},
        {"zu_particle_emittersetmodelname", "as"},
        {"zu_particle_emittergetstartcolortime", "aii"},
    });
    zu_plugin_callbackfree();
}

// Fills a particle by hand, reads it through the getters, then changes it through the script.
// Within one getter's outputs the values differ wherever a mix-up could hide, so swapped arguments
// show up, and the fractions are exact in binary, so plain equality works.
TEST_F(ParticleTwins, AParticleReadAndChangedFromAScript)
{
    // Only the address of this integer matters: it is stored as the model pointer and compared
    // when the getter hands it back.
    int32_t modeltag = 0;
    zu_tparticle p{};
    p.flags = 0x18c;
    p.model = reinterpret_cast<zu_tmodel*>(&modeltag);
    p.material = 3;
    p.render = 12;
    p.mapu = 0.25f;
    p.mapv = 0.5f;
    p.sizemap = 64.0f;
    p.position[0] = 1.0f, p.position[1] = 2.0f, p.position[2] = 3.0f;
    p.angle[0] = 100.0f, p.angle[1] = 200.0f, p.angle[2] = 300.0f;
    p.globalcolor[0] = 10, p.globalcolor[1] = 20, p.globalcolor[2] = 30;
    p.colorfade = 0.5f;
    p.alphafade = 0.25f;
    // With colorfade 0.5 and alphafade 0.25, getcolor must give 200 for alpha, unfaded, then 100 *
    // 0.5 = 50, 50 * 0.5 = 25 and 20 * 0.5 = 10. The alpha rate comes out as -2 * 0.25 = -0.5,
    // while the three colour rates stay 0.5, 0.75 and 1.5.
    p.color[0] = 200.0f, p.color[1] = 100.0f, p.color[2] = 50.0f, p.color[3] = 20.0f;
    p.colorrate[0] = -2.0f, p.colorrate[1] = 0.5f, p.colorrate[2] = 0.75f, p.colorrate[3] = 1.5f;
    p.scale = 40.0f;
    p.scalerate = 0.125f;
    p.vector[0] = -1.0f, p.vector[1] = -2.0f, p.vector[2] = -3.0f;
    p.rotation[0] = -4.0f, p.rotation[1] = 0.0f, p.rotation[2] = 3.0f;
    p.ground = 12.5f;
    p.lifecount = 900;
    p.maxspeed = 0.75f;
    p.starty = -8.0f;
    p.gravityspeed = 0.0625f;
    p.gravityfactor = -0.5f;
    p.gravitytime = 44;
    p.count = 321;

    zu_kosbuilder b("Spark");
    b.dimvoid("p").dimvoid("model").dimvoid("user").dimint("flags").dimint("material").dimint("render");
    b.dimint("life").dimint("count").dimint("gtime").dimint("r").dimint("g").dimint("bl");
    b.dimfloat("ground").dimfloat("maxspeed").dimfloat("starty").dimfloat("gspeed").dimfloat("gfactor");
    // The outputs start at 9 because several expected answers are 0, such as the middle value of
    // getscale. Starting from 0, an argument the getter never wrote would pass unnoticed.
    for (const char* v : {"u", "v", "sm", "px", "py", "pz", "ax", "ay", "az", "vx", "vy", "vz", "sc", "sr",
                          "srate"})
        b.dimfloat(v, 9.0f);
    for (int32_t i = 0; i < 8; ++i) b.dimfloat("c" + std::to_string(i), 9.0f);
    for (int32_t i = 0; i < 6; ++i) b.dimfloat("rot" + std::to_string(i), 9.0f);
    // Keeps the particle's address in p for the whole life of the script; the "change" label
    // depends on it and so must run after "read".
    b.label("read").op("mov", {"p", "$a0"});
    b.op("callcfunction", {"zu_particle_getflag", "p"}).op("mov", {"flags", "$d0"});
    b.op("callcfunction", {"zu_particle_getmodel", "p"}).op("mov", {"model", "$a0"});
    b.op("callcfunction", {"zu_particle_getmaterial", "p"}).op("mov", {"material", "$d0"});
    b.op("callcfunction", {"zu_particle_getrender", "p"}).op("mov", {"render", "$d0"});
    b.op("callcfunction", {"zu_particle_getcoordmap", "p", "u", "v", "sm"});
    b.op("callcfunction", {"zu_particle_getpos", "p", "px", "py", "pz"});
    b.op("callcfunction", {"zu_particle_getang", "p", "ax", "ay", "az"});
    b.op("callcfunction", {"zu_particle_getglobalcolor", "p", "r", "g", "bl"});
    b.op("callcfunction", {"zu_particle_getcolor", "p", "c0", "c1", "c2", "c3", "c4", "c5", "c6", "c7"});
    b.op("callcfunction", {"zu_particle_getscale", "p", "sc", "sr", "srate"});
    b.op("callcfunction", {"zu_particle_getvector", "p", "vx", "vy", "vz"});
    b.op("callcfunction", {"zu_particle_getrotation", "p", "rot0", "rot1", "rot2", "rot3", "rot4", "rot5"});
    b.op("callcfunction", {"zu_particle_getground", "p"}).op("mov", {"ground", "$f0"});
    b.op("callcfunction", {"zu_particle_getlifecount", "p"}).op("mov", {"life", "$d0"});
    b.op("callcfunction", {"zu_particle_getmaxspeed", "p"}).op("mov", {"maxspeed", "$f0"});
    b.op("callcfunction", {"zu_particle_getstarty", "p"}).op("mov", {"starty", "$f0"});
    b.op("callcfunction", {"zu_particle_getgravity", "p", "gspeed", "gfactor", "gtime"});
    b.op("callcfunction", {"zu_particle_getcount", "p"}).op("mov", {"count", "$d0"});
    b.op("end", {"0"});
    b.label("change");
    b.op("callcfunction", {"zu_particle_changepos", "p", "7.0", "8.0", "9.0"});
    // The angles are expected back exactly as given: -1.0 is not wrapped into a positive turn.
    b.op("callcfunction", {"zu_particle_changeang", "p", "-1.0", "8191.0", "4096.0"});
    b.op("callcfunction", {"zu_particle_changescale", "p", "2.5"});
    // The particle becomes its own user pointer, which gives a known non-null address without
    // needing a second object.
    b.op("callcfunction", {"zu_particle_setuserpointer", "p", "p"});
    b.op("callcfunction", {"zu_particle_getuserpointer", "p"}).op("mov", {"user", "$a0"});
    b.op("end", {"0"});
    k = bind(b);
    ASSERT_NE(k, nullptr);
    runwith("read", &p);
    // Null is harmless here because "change" never reads $a0; it works on the p that "read"
    // stored.
    runwith("change", nullptr);
    EXPECT_EQ(errors(), 0) << ::testing::PrintToString(host::debugLines());

    EXPECT_EQ(intof(k, "flags"), 0x18c);
    EXPECT_EQ(voidof(k, "model"), &modeltag);
    EXPECT_EQ(intof(k, "material"), 3);
    EXPECT_EQ(intof(k, "render"), 12);
    const std::pair<const char*, float> floats[] = {
        {"u", 0.25f}, {"v", 0.5f}, {"sm", 64.0f}, {"px", 1.0f}, {"py", 2.0f}, {"pz", 3.0f},
        {"ax", 100.0f}, {"ay", 200.0f}, {"az", 300.0f}, {"vx", -1.0f}, {"vy", -2.0f}, {"vz", -3.0f},
        // scale, the reserved 0, the rate
        {"sc", 40.0f}, {"sr", 0.0f}, {"srate", 0.125f},
        // alpha; the colour times the colour fade; the alpha rate times the alpha fade; the rates
        {"c0", 200.0f}, {"c1", 50.0f}, {"c2", 25.0f}, {"c3", 10.0f},
        {"c4", -0.5f}, {"c5", 0.5f}, {"c6", 0.75f}, {"c7", 1.5f},
        // the rotation, then the reserved zeros
        {"rot0", -4.0f}, {"rot1", 0.0f}, {"rot2", 3.0f}, {"rot3", 0.0f}, {"rot4", 0.0f}, {"rot5", 0.0f},
        {"ground", 12.5f}, {"maxspeed", 0.75f}, {"starty", -8.0f}, {"gspeed", 0.0625f}, {"gfactor", -0.5f},
    };
    for (const auto& [name, value] : floats) EXPECT_EQ(floatof(k, name), value) << name;
    EXPECT_EQ(intof(k, "r"), 10);
    EXPECT_EQ(intof(k, "g"), 20);
    EXPECT_EQ(intof(k, "bl"), 30);
    EXPECT_EQ(intof(k, "life"), 900);
    EXPECT_EQ(intof(k, "count"), 321);
    EXPECT_EQ(intof(k, "gtime"), 44);

    EXPECT_EQ(p.position[0], 7.0f);
    EXPECT_EQ(p.position[1], 8.0f);
    EXPECT_EQ(p.position[2], 9.0f);
    EXPECT_EQ(p.angle[0], -1.0f);
    EXPECT_EQ(p.angle[1], 8191.0f);
    EXPECT_EQ(p.angle[2], 4096.0f);
    EXPECT_EQ(p.scale, 2.5f);
    // changescale replaces the scale alone, so the rate set before the run has to survive.
    EXPECT_EQ(p.scalerate, 0.125f);
    EXPECT_EQ(p.userpointer, &p);
    EXPECT_EQ(voidof(k, "user"), &p);
}

// Needs the launch: a launched particle hands back its scale, 0 and its rate.
TEST_F(ParticleTwins, GetscaleOnALaunchedParticle)
{
    // Held in the fixture's field rather than a local, so the level is freed even when an
    // assertion below ends the test early.
    level = zu_base_new();
    ASSERT_NE(level, nullptr);
    zu_kosbuilder b("Burst");
    // launched starts at 9 so that the 0 expected from the launch must really have been written.
    b.dimvoid("level").dimvoid("pool").dimvoid("p").dimint("launched", 9);
    b.dimfloat("sc", 9.0f).dimfloat("sr", 9.0f).dimfloat("srate", 9.0f);
    b.label("go").op("mov", {"level", "$a0"});
    b.op("callcfunction", {"zu_particle_install"});
    b.op("callcfunction", {"zu_particle_setflag", "0", "1000", "1.0"});
    // The growth from 10 to 110 is spread over the 1000 given to setflag above, so the rate read
    // later is (110 - 10) / 1000 = 0.1.
    b.op("callcfunction", {"zu_particle_setscale", "10.0", "110.0"});
    b.op("callcfunction", {"zu_particle_launch", "level", "1"}).op("mov", {"launched", "$d0"});
    b.op("callcfunction", {"zu_particle_getxarray", "level"}).op("mov", {"pool", "$a0"});
    b.op("end", {"0"});
    // Reading needs its own label: the particle's address is only known after the launch, when the
    // C++ side takes it from the pool and passes it in.
    b.label("read").op("mov", {"p", "$a0"});
    b.op("callcfunction", {"zu_particle_getscale", "p", "sc", "sr", "srate"});
    b.op("end", {"0"});
    k = bind(b);
    ASSERT_NE(k, nullptr);
    runwith("go", level);
    EXPECT_EQ(errors(), 0);
    // The launch answers 0 although the pool then holds one cell, so the result must not be read
    // as a number of particles.
    EXPECT_EQ(intof(k, "launched"), 0);
    auto* pool = static_cast<zu_txarray*>(voidof(k, "pool"));
    // The script must receive the module's own pool, not a copy; the cell lookups below rely on
    // that.
    ASSERT_EQ(pool, zu_particle_getpool());
    ASSERT_EQ(zu_xarray_getnbcell(pool), 1);
    runwith("read", zu_xarray_getcellfirst(pool, 0));
    EXPECT_EQ(floatof(k, "sc"), 10.0f);
    EXPECT_EQ(floatof(k, "sr"), 0.0f);
    // 0.1 has no exact binary form, hence the tolerant comparison here and the strict ones above.
    EXPECT_FLOAT_EQ(floatof(k, "srate"), 0.1f);
}

// The near limit is raised to 0 first, and the far limit is then raised to the near limit already
// clamped. For -5 and -10 the near limit becomes 0 and the far limit 0; clamping far against the
// raw near limit would have given -5.
TEST_F(ParticleTwins, TheZWindowClampsNearThenFar)
{
    const struct {
        const char* znear;
        const char* zfar;
        float wantnear, wantfar;
    } cases[] = {
        {"-5.0", "-10.0", 0.0f, 0.0f},
        {"10.0", "5.0", 10.0f, 10.0f},
        {"2.0", "8.0", 2.0f, 8.0f},
        {"-3.0", "4.0", 0.0f, 4.0f},
    };
    zu_kosbuilder b("Window");
    b.dimfloat("n", 9.0f).dimfloat("f", 9.0f);
    // One label per case, with the limits written into the script as literals. Each case sets both
    // limits, so nothing carries over from the case before.
    for (size_t i = 0; i < std::size(cases); ++i) {
        b.label("case" + std::to_string(i));
        b.op("callcfunction", {"zu_particle_setzlimit", cases[i].znear, cases[i].zfar});
        b.op("callcfunction", {"zu_particle_getzlimit", "n", "f"}).op("end", {"0"});
    }
    k = bind(b);
    ASSERT_NE(k, nullptr);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        run(k, "case" + std::to_string(i));
        EXPECT_EQ(errors(), 0);
        EXPECT_EQ(floatof(k, "n"), cases[i].wantnear);
        EXPECT_EQ(floatof(k, "f"), cases[i].wantfar);
        // Looks at the stored window as well, so the clamp has to happen when the limits are set
        // and not merely when they are read.
        EXPECT_EQ(zu_particle_getglobal()->znear, cases[i].wantnear);
        EXPECT_EQ(zu_particle_getglobal()->zfar, cases[i].wantfar);
    }
}

// Every emitter field set from a script lands in its own place of the
// record and comes back through its getter (result or by-reference
// arguments 1, 2, ...).
TEST_F(ParticleTwins, EveryEmitterFieldSetAndReadBack)
{
    using E = zu_tparticleemitter;
    // The field name is appended to the emitterset and emitterget prefixes to form both twin
    // names. The at function returns the field's address as void*, which loses its type, so kind
    // and n must match the declaration in the record or the casts in the final loop read the wrong
    // data.
    const struct {
        const char* field;
        char kind;  // 'i' or 'f'
        int32_t n;
        void* (*at)(E&);
    } rows[] = {
        {"pos", 'f', 3, [](E& e) -> void* { return e.pos; }},
        {"ang", 'f', 3, [](E& e) -> void* { return e.ang; }},
        {"locktocamera", 'i', 1, [](E& e) -> void* { return &e.locktocamera; }},
        {"cameraheight", 'f', 1, [](E& e) -> void* { return &e.cameraheight; }},
        {"collision", 'i', 1, [](E& e) -> void* { return &e.collision; }},
        {"gravity", 'i', 1, [](E& e) -> void* { return &e.gravity; }},
        {"randomdirection", 'i', 1, [](E& e) -> void* { return &e.randomdirection; }},
        {"randomang", 'i', 1, [](E& e) -> void* { return &e.randomang; }},
        {"randomscale", 'i', 1, [](E& e) -> void* { return &e.randomscale; }},
        {"randomvector", 'i', 1, [](E& e) -> void* { return &e.randomvector; }},
        {"randomrotation", 'i', 1, [](E& e) -> void* { return &e.randomrotation; }},
        {"lockangx", 'i', 1, [](E& e) -> void* { return &e.lockangx; }},
        {"lockangy", 'i', 1, [](E& e) -> void* { return &e.lockangy; }},
        {"lockangz", 'i', 1, [](E& e) -> void* { return &e.lockangz; }},
        {"lifecount", 'i', 1, [](E& e) -> void* { return &e.lifecount; }},
        {"maxspeed", 'f', 1, [](E& e) -> void* { return &e.maxspeed; }},
        {"material", 'i', 1, [](E& e) -> void* { return &e.material; }},
        {"render", 'i', 1, [](E& e) -> void* { return &e.render; }},
        {"coordmap", 'f', 2, [](E& e) -> void* { return e.coordmap; }},
        {"sizemap", 'f', 1, [](E& e) -> void* { return &e.sizemap; }},
        {"size", 'f', 1, [](E& e) -> void* { return &e.size; }},
        {"period", 'i', 1, [](E& e) -> void* { return &e.period; }},
        {"boxsize", 'f', 3, [](E& e) -> void* { return e.boxsize; }},
        {"life", 'i', 1, [](E& e) -> void* { return &e.life; }},
        {"pause", 'i', 1, [](E& e) -> void* { return &e.pause; }},
        {"vector", 'f', 3, [](E& e) -> void* { return e.vector; }},
        {"rotation", 'f', 3, [](E& e) -> void* { return e.rotation; }},
        {"globalcolor", 'i', 3, [](E& e) -> void* { return e.globalcolor; }},
        {"startcolor", 'i', 4, [](E& e) -> void* { return e.startcolor; }},
        {"endcolor", 'i', 4, [](E& e) -> void* { return e.endcolor; }},
        {"startscale", 'f', 1, [](E& e) -> void* { return &e.startscale; }},
        {"endscale", 'f', 1, [](E& e) -> void* { return &e.endscale; }},
        {"gravityspeed", 'f', 1, [](E& e) -> void* { return &e.gravityspeed; }},
        {"gravityfactor", 'f', 1, [](E& e) -> void* { return &e.gravityfactor; }},
        {"gravityground", 'f', 1, [](E& e) -> void* { return &e.gravityground; }},
        {"nbparticle", 'i', 1, [](E& e) -> void* { return &e.nbparticle; }},
        {"distancemax", 'f', 1, [](E& e) -> void* { return &e.distancemax; }},
    };
    // A value of its own for each field and component.
    auto intvalue = [](size_t row, int32_t j) { return int32_t(1000 + 10 * row + j); };
    // Values do not repeat across fields. ang is row 1, so its third component is 1 + 0.25 * 3 =
    // 1.75, and locktocamera in row 2 gets 1000 + 20 = 1020. Such integers also show that flags
    // are not reduced to 0 or 1 and colours are not cut at 255.
    auto floatvalue = [](size_t row, int32_t j) { return float(row) + 0.25f * float(j + 1); };
    // Names the script variable for one component: "o1_2" is the third component of row 1.
    auto out = [](size_t row, int32_t j) { return "o" + std::to_string(row) + "_" + std::to_string(j); };

    zu_kosbuilder b("Fields");
    b.dimvoid("e");
    b.label("go").op("mov", {"e", "$a0"});
    for (size_t r = 0; r < std::size(rows); ++r) {
        const std::string field = rows[r].field;
        // The operand lists start with the twin and the emitter; the loop below adds one literal
        // per component to the setter and, for fields of several components, one output variable
        // to the getter.
        std::vector<zu_kosoperand> set = {"zu_particle_emitterset" + field, "e"};
        std::vector<zu_kosoperand> get = {"zu_particle_emitterget" + field, "e"};
        for (int32_t j = 0; j < rows[r].n; ++j) {
            if (rows[r].kind == 'i') {
                set.emplace_back(std::to_string(intvalue(r, j)));
                // No value in this test is negative, so -1 left in a variable means that the
                // getter never delivered that component.
                b.dimint(out(r, j), -1);
            } else {
                set.emplace_back(text(floatvalue(r, j)));
                b.dimfloat(out(r, j), -1.0f);
            }
            // A field with a single component has no output argument; its getter returns the value
            // in a register, and the mov after the calls fetches it.
            if (rows[r].n > 1) get.emplace_back(out(r, j));
        }
        b.op("callcfunction", set).op("callcfunction", get);
        if (rows[r].n == 1) b.op("mov", {out(r, 0), rows[r].kind == 'i' ? "$d0" : "$f0"});
    }
    b.op("end", {"0"});
    k = bind(b);
    ASSERT_NE(k, nullptr);
    // Zero initialisation matters: the checks at the end take any non-zero value in a field
    // without a row as a stray write.
    E e{};
    runwith("go", &e);
    EXPECT_EQ(errors(), 0) << ::testing::PrintToString(host::debugLines());
    for (size_t r = 0; r < std::size(rows); ++r) {
        SCOPED_TRACE(rows[r].field);
        // The record is inspected after the setters of all rows have run, so a setter that spills
        // into a field written earlier is caught here, even though that field's getter had already
        // answered correctly.
        void* field = rows[r].at(e);
        for (int32_t j = 0; j < rows[r].n; ++j) {
            if (rows[r].kind == 'i') {
                EXPECT_EQ(static_cast<int32_t*>(field)[j], intvalue(r, j)) << j;
                EXPECT_EQ(intof(k, out(r, j)), intvalue(r, j)) << j;
            } else {
                EXPECT_EQ(static_cast<float*>(field)[j], floatvalue(r, j)) << j;
                EXPECT_EQ(floatof(k, out(r, j)), floatvalue(r, j)) << j;
            }
        }
    }
    // Nothing else of the record was touched.
    EXPECT_EQ(e.modelname[0], 0);
    EXPECT_EQ(e.materialname[0], 0);
    // Has no row in the table because its setter takes the two times in the opposite order to the
    // record; it has a test of its own.
    EXPECT_EQ(e.startcolortime[0], 0);
    EXPECT_EQ(e.startcolortime[1], 0);
    EXPECT_EQ(e.sector, 0);
    EXPECT_EQ(e.periodtimer, 0);
    EXPECT_EQ(e.lifetimer, 0);
}

// The period is stored as at least 1; the start colour times come alpha
// first while the record keeps colour time first.
TEST_F(ParticleTwins, PeriodAtLeastOneAndStartColourTimesAlphaFirst)
{
    // Pairs what the script passes with what the record must hold: 0 and -40 are both raised to 1,
    // while 1 and 250 pass unchanged.
    const struct {
        const char* set;
        int32_t stored;
    } periods[] = {{"0", 1}, {"-40", 1}, {"1", 1}, {"250", 250}};
    zu_kosbuilder b("Cycle");
    b.dimvoid("e").dimint("period").dimint("alphatime").dimint("colortime");
    b.label("take").op("mov", {"e", "$a0"}).op("end", {"0"});
    for (size_t i = 0; i < std::size(periods); ++i) {
        b.label("period" + std::to_string(i));
        b.op("callcfunction", {"zu_particle_emittersetperiod", "e", periods[i].set});
        b.op("callcfunction", {"zu_particle_emittergetperiod", "e"}).op("mov", {"period", "$d0"});
        b.op("end", {"0"});
    }
    b.label("times");
    // Alpha time 300 and colour time 700 must land as 700 in element 0 and 300 in element 1. The
    // record is checked as well as the getter, since a setter and getter that both skipped the
    // swap would still agree with each other.
    b.op("callcfunction", {"zu_particle_emittersetstartcolortime", "e", "300", "700"});
    b.op("callcfunction", {"zu_particle_emittergetstartcolortime", "e", "alphatime", "colortime"});
    b.op("end", {"0"});
    k = bind(b);
    ASSERT_NE(k, nullptr);
    zu_tparticleemitter e{};
    // Starts at a value that none of the cases expects, so each stored period has to come from the
    // setter.
    e.period = 100;
    runwith("take", &e);
    for (size_t i = 0; i < std::size(periods); ++i) {
        SCOPED_TRACE(periods[i].set);
        run(k, "period" + std::to_string(i));
        EXPECT_EQ(e.period, periods[i].stored);
        EXPECT_EQ(intof(k, "period"), periods[i].stored);
    }
    run(k, "times");
    EXPECT_EQ(errors(), 0);
    EXPECT_EQ(e.startcolortime[0], 700);  // colour time
    EXPECT_EQ(e.startcolortime[1], 300);  // alpha time
    EXPECT_EQ(intof(k, "alphatime"), 300);
    EXPECT_EQ(intof(k, "colortime"), 700);
}

// Models and bitmaps are held as bare addresses, while names are copied into the emitter's own
// arrays. The name getters return pointers into those arrays, so such a pointer is good only as
// long as the emitter is.
TEST_F(ParticleTwins, NamesAndReferencesOfAnEmitter)
{
    int32_t modeltag = 0, bitmaptag = 0;
    zu_kosbuilder b("Names");
    b.dimvoid("e").dimvoid("ref").dimvoid("gotmodel").dimvoid("gotbitmap").dimvoid("modelname").dimvoid("materialname");
    b.dimvoid("none");
    b.label("take").op("mov", {"e", "$a0"}).op("end", {"0"});
    // ref is shared by both take labels and overwritten on each run; the answers go to separate
    // variables so both can be checked afterwards.
    b.label("takemodel").op("mov", {"ref", "$a0"});
    b.op("callcfunction", {"zu_particle_emittersetmodel", "e", "ref"});
    b.op("callcfunction", {"zu_particle_emittergetmodel", "e"}).op("mov", {"gotmodel", "$a0"}).op("end", {"0"});
    b.label("takebitmap").op("mov", {"ref", "$a0"});
    b.op("callcfunction", {"zu_particle_emittersetbitmap", "e", "ref"});
    b.op("callcfunction", {"zu_particle_emittergetbitmap", "e"}).op("mov", {"gotbitmap", "$a0"}).op("end", {"0"});
    b.label("names");
    b.op("callcfunction", {"zu_particle_emittersetmodelname", "e", "string::cube"});
    b.op("callcfunction", {"zu_particle_emittersetmaterialname", "e", "string::spark.bmp"});
    b.op("callcfunction", {"zu_particle_emittergetmodelname", "e"}).op("mov", {"modelname", "$a0"});
    b.op("callcfunction", {"zu_particle_emittergetmaterialname", "e"}).op("mov", {"materialname", "$a0"});
    b.op("end", {"0"});
    b.label("clear");
    // none is never assigned, so it still holds null and clears the references set by the earlier
    // labels. This label must therefore run after them.
    b.op("callcfunction", {"zu_particle_emittersetmodel", "e", "none"});
    b.op("callcfunction", {"zu_particle_emittersetbitmap", "e", "none"});
    b.op("end", {"0"});
    k = bind(b);
    ASSERT_NE(k, nullptr);
    zu_tparticleemitter e{};
    runwith("take", &e);
    runwith("takemodel", &modeltag);
    runwith("takebitmap", &bitmaptag);
    EXPECT_EQ(e.model, reinterpret_cast<zu_tmodel*>(&modeltag));
    EXPECT_EQ(voidof(k, "gotmodel"), &modeltag);
    EXPECT_EQ(e.bitmap, reinterpret_cast<zu_tbitmap*>(&bitmaptag));
    EXPECT_EQ(voidof(k, "gotbitmap"), &bitmaptag);
    run(k, "names");
    EXPECT_STREQ(e.modelname, "cube");
    EXPECT_STREQ(e.materialname, "spark.bmp");
    // Compares addresses, not text: the script must get the array inside the emitter itself.
    EXPECT_EQ(voidof(k, "modelname"), e.modelname);
    EXPECT_EQ(voidof(k, "materialname"), e.materialname);
    // Null references are values like any other.
    run(k, "clear");
    EXPECT_EQ(errors(), 0);
    EXPECT_EQ(e.model, nullptr);
    EXPECT_EQ(e.bitmap, nullptr);

    // A name longer than the field keeps 511 characters; null changes nothing.
    const std::string longname(600, 'n');
    // Called directly from C++. Of the 600 characters 511 stay, which with the closing zero fills
    // 512 bytes.
    zu_particle_emittersetmaterialname(&e, longname.c_str());
    EXPECT_EQ(std::strlen(e.materialname), 511u);
    EXPECT_EQ(std::string(e.materialname), longname.substr(0, 511));
    zu_particle_emittersetmodelname(&e, nullptr);
    EXPECT_STREQ(e.modelname, "cube");
}

// A null object breaks the script once, naming the module, and the twin
// answers 0 (null, 0.0); launch with a null level launches nothing.
// emittercopy answers null without a report; the level of emittermanage and
// the model and bitmap of setinstance may be null.
TEST_F(ParticleTwins, NullObjectsBreakTheScriptOnce)
{
    // address tells where the answer is checked: in got for twins that return an address, in n for
    // the rest. One fx or ix can serve as several outputs of a call because a refused call must
    // write none of them.
    const struct {
        const char* twin;
        std::vector<zu_kosoperand> args;
        bool address;
    } cases[] = {
        {"zu_particle_launch", {"none", "5"}, false},
        {"zu_particle_manage", {"none"}, false},
        {"zu_particle_display", {"none"}, false},
        {"zu_particle_getxarray", {"none"}, true},
        {"zu_particle_ginstall", {"none"}, false},
        {"zu_particle_delete", {"none"}, false},
        {"zu_particle_getflag", {"none"}, false},
        {"zu_particle_getmodel", {"none"}, true},
        {"zu_particle_getscale", {"none", "fx", "fx", "fx"}, false},
        {"zu_particle_getgravity", {"none", "fx", "fx", "ix"}, false},
        {"zu_particle_changepos", {"none", "1.0", "2.0", "3.0"}, false},
        {"zu_particle_getuserpointer", {"none"}, true},
        {"zu_particle_setuserpointer", {"none", "self"}, false},
        {"zu_particle_emitterfree", {"none"}, false},
        {"zu_particle_emittersave", {"none", "string::x.ptc"}, false},
        {"zu_particle_emittersavechunck", {"none", "3"}, false},
        {"zu_particle_emittermanage", {"none", "self"}, false},
        {"zu_particle_emitterrestart", {"none"}, false},
        {"zu_particle_emittergetpos", {"none", "fx", "fx", "fx"}, false},
        {"zu_particle_emittersetperiod", {"none", "5"}, false},
        {"zu_particle_emittergetperiod", {"none"}, false},
        {"zu_particle_emittergetstartcolortime", {"none", "ix", "ix"}, false},
        {"zu_particle_emittergetmodelname", {"none"}, true},
        {"zu_particle_emittersetmodelname", {"none", "string::x"}, false},
        {"zu_particle_emittergetbitmap", {"none"}, true},
        {"zu_particle_editor", {"none"}, true},
    };
    zu_kosbuilder b("Nulls");
    b.dimvoid("none").dimvoid("self").dimvoid("got").dimint("n").dimfloat("fx", 4.0f).dimint("ix", 9);
    b.dimfloat("f");
    for (size_t i = 0; i < std::size(cases); ++i)
        b.twincase("case" + std::to_string(i), cases[i].twin, cases[i].args, cases[i].address);
    // Twins that return a float need labels of their own, since the table above only checks got
    // and n.
    const char* floats[] = {"zu_particle_getground", "zu_particle_getstarty", "zu_particle_emittergetcameraheight",
                            "zu_particle_emittergetdistancemax"};
    for (size_t i = 0; i < std::size(floats); ++i) {
        // Resets f in every label; otherwise the 0 from the label before could pass for this one's
        // answer.
        b.label("float" + std::to_string(i)).op("mov", {"f", "9.5"});
        b.op("callcfunction", {floats[i], "none"}).op("mov", {"f", "$f0"}).op("end", {"0"});
    }
    b.label("take").op("mov", {"self", "$a0"}).op("end", {"0"});
    // got first takes the non-null address passed in, so the null expected later must come from
    // emittercopy.
    b.label("quiet").op("mov", {"got", "$a0"});
    b.op("callcfunction", {"zu_particle_emittercopy", "none"}).op("mov", {"got", "$a0"});
    b.op("callcfunction", {"zu_particle_setinstance", "none", "1", "none", "2", "0.0", "0.0", "1.0", "1.0"});
    b.op("callcfunction", {"zu_particle_emittermanage", "self", "none"});
    b.op("end", {"0"});
    k = bind(b);
    ASSERT_NE(k, nullptr);
    // An installed pool is what makes the "launched nothing" check possible: its cell count has to
    // remain 0 through all the calls.
    zu_txarray* pool = zu_particle_install();
    ASSERT_NE(pool, nullptr);
    // A stopped emitter for the calls that pass a real one: never launches.
    zu_tparticleemitter e{};
    e.period = 1;
    e.life = 1;
    e.lifetimer = 1;
    runwith("take", &e);
    int32_t marker = 0;
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].twin);
        // Puts a non-null address into $a0 before each call, so a null answer cannot be just the
        // value the register began with.
        runwith("case" + std::to_string(i), &marker);
        // Exactly one: a twin that reported the same null twice would fail as surely as one that
        // stayed silent.
        EXPECT_EQ(errors(), 1) << ::testing::PrintToString(host::debugLines());
        if (cases[i].address) EXPECT_EQ(voidof(k, "got"), nullptr);
        else EXPECT_EQ(intof(k, "n"), 0);
    }
    for (size_t i = 0; i < std::size(floats); ++i) {
        SCOPED_TRACE(floats[i]);
        run(k, "float" + std::to_string(i));
        EXPECT_EQ(errors(), 1);
        EXPECT_EQ(floatof(k, "f"), 0.0f);
    }
    // Nothing written back, nothing launched, the emitter untouched.
    EXPECT_EQ(floatof(k, "fx"), 4.0f);
    EXPECT_EQ(intof(k, "ix"), 9);
    EXPECT_EQ(zu_xarray_getnbcell(pool), 0);
    EXPECT_EQ(e.period, 1);

    // Runs the calls where null is allowed, using the emitter that "take" stored in self; no error
    // may be reported and the pool must stay empty.
    runwith("quiet", &marker);
    EXPECT_EQ(errors(), 0) << ::testing::PrintToString(host::debugLines());
    EXPECT_EQ(voidof(k, "got"), nullptr);
    EXPECT_EQ(zu_xarray_getnbcell(pool), 0);
}

}  // namespace particletwinstest
