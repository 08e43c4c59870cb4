// Effects and shadows: emitter descriptors decoded key by key, the emitter
// list of a mini game, the frame step of timed and spawning emitters with the
// bursts they launch into the particle pool (held in a pause), the effect
// table, and the blob shadow drawn as a ground decal on the recording back
// end.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "WGEffect.h"
#include "WGEffectManager.h"
#include "WGMiniGame.h"
#include "WGShadowManager.h"
#include "WGSprite.h"
#include "WGSpriteSetManager.h"
#include "wgtestapp.h"
#include "zu_base.h"
#include "zu_base_facade.h"
#include "zu_bitmap.h"
#include "zu_eng3d.h"
#include "zu_field.h"
#include "zu_particle.h"
#include "zu_render.h"
#include "zu_singleton.h"
#include "zu_sys.h"
#include "zu_testkeyfile.h"
#include "zu_testboxworld.h"
#include "zu_testrecord3d.h"
#include "zu_wgfixture.h"
#include "zu_world3d.h"
#include "zu_world3d_display.h"
#include "zu_xarray.h"

namespace wgfxtest {

class WGFxTest : public WGTest {
protected:
    void SetUp() override
    {
        WGTest::SetUp();
        zu_particle_install();
        level = zu_base::newbase();
        ASSERT_NE(level, nullptr);
        // Two pictures, so that the second one's material has index 1.
        for (const char* name : {"Smoke", "Spark"})
            zu_base_insertbitmap(level->getbaseclass(), zu_bitmap_create(name, 8, 8, 32));
        game = new WGMiniGame(WGMiniGame::PLAYER_CONF_DEFAULT);
        game->m_pBase = level;
        fx = zu_singleton<WGEffectManager>::getinstance();
        zu_sys::forcetimer(float(kWGTestFrameMs));
    }

    void TearDown() override
    {
        zu_sys::forcetimer(0.0f);
        zu_singleton_deleteall();
        delete game;  // frees the level
        WGMiniGame_ResetStatics();
        zu_particle_uninstall();
        WGTest::TearDown();
    }

    static int32_t particles() { return zu_xarray_getnbcell(zu_particle_getpool()); }
    static int32_t materialIndex(const char* name) { return g_pMiniGame->GetMaterialIndex(name); }

    // The emitter descriptor "Fx/<name>.fld".
    static void writeFx(const std::string& name, const zu_test_keys& keys)
    {
        zu_test_writekeyfile("Fx/" + name + ".fld", keys);
    }

    // One frame of the effect manager, counting the particles it launched.
    int32_t frame()
    {
        const int32_t before = particles();
        fx->Update();
        return particles() - before;
    }

    zu_base* level = nullptr;
    WGMiniGame* game = nullptr;
    WGEffectManager* fx = nullptr;
};

// ---- descriptors ----

struct DecodeCase {
    const char* what;
    zu_test_keys keys;
    void (*check)(const Particle&);
};

// Each key into its field: the flag bits, the life count and the particle
// count with their limits, the render name, elements past a value's end.
TEST_F(WGFxTest, DescriptorKeysTable)
{
    const DecodeCase cases[] = {
        {"collision 1 and gravity -1", {{"collision", "1"}, {"gravity", "-1"}},
         [](const Particle& p) { EXPECT_EQ(p.m_iFlags, 3); }},
        {"collision 2 leaves bit 0 clear", {{"collision", "2"}, {"gravity", "0"}},
         [](const Particle& p) { EXPECT_EQ(p.m_iFlags, 0); }},
        {"every other bit",
         {{"randomdirection", "1"}, {"randomang", "5"}, {"randomscale", "1"}, {"randomvector", "1"},
          {"randomrotation", "1"}, {"lockangx", "1"}, {"lockangy", "1"}, {"lockangz", "-2"}},
         [](const Particle& p) { EXPECT_EQ(p.m_iFlags, 4 | 8 | 16 | 32 | 64 | 128 | 256 | 512); }},
        {"keys ignore case", {{"COLLISION", "1"}, {"LifeCount", "250"}, {"EmiterPeriod", "40"}},
         [](const Particle& p) {
             EXPECT_EQ(p.m_iFlags, 1);
             EXPECT_EQ(p.m_iLifeCount, 250);
             EXPECT_EQ(p.m_fPeriod, 40.0f);
         }},
        {"lifecount 0 gives 5000", {{"lifecount", "0"}}, [](const Particle& p) { EXPECT_EQ(p.m_iLifeCount, 5000); }},
        {"lifecount missing gives 5000", {}, [](const Particle& p) { EXPECT_EQ(p.m_iLifeCount, 5000); }},
        {"lifecount negative gives 5000", {{"lifecount", "-7"}},
         [](const Particle& p) { EXPECT_EQ(p.m_iLifeCount, 5000); }},
        {"lifecount at most 60 s", {{"lifecount", "2000000000"}},
         [](const Particle& p) { EXPECT_EQ(p.m_iLifeCount, kWGFxMaxLife); }},
        {"nbparticle within the pool's count", {{"nbparticle", "99999999"}},
         [](const Particle& p) { EXPECT_EQ(p.m_iParticleCount, ZU_PARTICLE_EMITMAXCOUNT); }},
        {"nbparticle negative gives none", {{"nbparticle", "-4"}},
         [](const Particle& p) { EXPECT_EQ(p.m_iParticleCount, 0); }},
        {"nbparticle missing gives none", {}, [](const Particle& p) { EXPECT_EQ(p.m_iParticleCount, 0); }},
        {"gravityfactor 500 reads element 1 past the end", {{"gravityfactor", "500"}},
         [](const Particle& p) { EXPECT_FLOAT_EQ(p.m_fGravityFactor, 0.5f); }},
        {"gravityfactor's element 1", {{"gravityfactor", "7,2500"}},
         [](const Particle& p) { EXPECT_FLOAT_EQ(p.m_fGravityFactor, 2.5f); }},
        {"gravityground's element 2, or the whole value", {{"gravityground", "1,2,3"}, {"gravityspeed", "4,9"}},
         [](const Particle& p) {
             EXPECT_EQ(p.m_fGravityGround, 3.0f);
             EXPECT_EQ(p.m_fGravitySpeed, 4.0f);
         }},
        {"gravityground single", {{"gravityground", "12"}},
         [](const Particle& p) { EXPECT_EQ(p.m_fGravityGround, 12.0f); }},
        {"vectors: missing elements read 0",
         {{"rotation", "1,2"}, {"emitersize", "5"}, {"vector", "1,2,3,4"}, {"startcolor", "10,20"},
          {"endcolor", "1,2,3,4"}, {"startcolortime", "300"}},
         [](const Particle& p) {
             EXPECT_EQ(p.m_vRotation[0], 1.0f);
             EXPECT_EQ(p.m_vRotation[1], 2.0f);
             EXPECT_EQ(p.m_vRotation[2], 0.0f);
             EXPECT_EQ(p.m_vEmitterSize[0], 5.0f);
             EXPECT_EQ(p.m_vEmitterSize[1], 0.0f);
             EXPECT_EQ(p.m_vEmitterSize[2], 0.0f);
             EXPECT_EQ(p.m_vVector[2], 3.0f);
             EXPECT_EQ(p.m_fStartColor[1], 20.0f);
             EXPECT_EQ(p.m_fStartColor[2], 0.0f);
             EXPECT_EQ(p.m_fStartColor[3], 0.0f);
             EXPECT_EQ(p.m_fEndColor[3], 4.0f);
             EXPECT_EQ(p.m_iStartColorTime[0], 300);
             EXPECT_EQ(p.m_iStartColorTime[1], 0);
         }},
        {"globalcolor skips element 0", {{"globalcolor", "9,10,20,30"}},
         [](const Particle& p) {
             EXPECT_EQ(p.m_iGlobalColor[0], 10);
             EXPECT_EQ(p.m_iGlobalColor[1], 20);
             EXPECT_EQ(p.m_iGlobalColor[2], 30);
         }},
        {"globalcolor short", {{"globalcolor", "9,10"}},
         [](const Particle& p) {
             EXPECT_EQ(p.m_iGlobalColor[0], 10);
             EXPECT_EQ(p.m_iGlobalColor[1], 0);
             EXPECT_EQ(p.m_iGlobalColor[2], 0);
         }},
        {"render short name", {{"render", "GT"}, {"material", "Spark"}},
         [](const Particle& p) {
             EXPECT_EQ(p.m_iRender, 8);
             EXPECT_STREQ(p.m_sRender.getstrbuffer(), "GT");
             EXPECT_STREQ(p.m_sMaterial.getstrbuffer(), "Spark");
         }},
        {"render long name is no short name", {{"render", "bogus"}},
         [](const Particle& p) { EXPECT_EQ(p.m_iRender, 0); }},
        {"scalars", {{"maxspeed", "2.5"}, {"sizemap", "3,9"}, {"size", "4"}, {"startscale", "0.5"}, {"endscale", "2"}},
         [](const Particle& p) {
             EXPECT_EQ(p.m_fMaxSpeed, 2.5f);
             EXPECT_EQ(p.m_fSizeMap, 3.0f);
             EXPECT_EQ(p.m_fSize, 4.0f);
             EXPECT_EQ(p.m_fStartScale, 0.5f);
             EXPECT_EQ(p.m_fEndScale, 2.0f);
         }},
    };
    int32_t n = 0;
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "Case" + std::to_string(n++);
        writeFx(name, c.keys);
        Particle* p = fx->LoadNewParticle(const_cast<char*>(name.c_str()));
        ASSERT_NE(p, nullptr);
        EXPECT_STREQ(p->m_sName.getstrbuffer(), name.c_str());
        EXPECT_EQ(p->m_pMaterial, nullptr);
        c.check(*p);
    }
}

// A render name that is no render mode draws with mode 0 and says so; a
// missing one is mode 0 without a word.
TEST_F(WGFxTest, UnknownRenderNameIsModeZeroWithAConsoleLine)
{
    writeFx("Odd", {{"render", "sparkly"}, {"nbparticle", "1"}});
    writeFx("Plain", {{"nbparticle", "1"}});
    host::debugClear();
    Particle* plain = fx->LoadNewParticle(const_cast<char*>("Plain"));
    EXPECT_FALSE(zu_test_logged("is not a render mode"));
    Particle* odd = fx->LoadNewParticle(const_cast<char*>("Odd"));
    EXPECT_TRUE(zu_test_logged("render 'sparkly' is not a render mode"));
    EXPECT_EQ(plain->m_iRender, 0);
    EXPECT_EQ(odd->m_iRender, 0);

    // The launch receives mode 0, never -1.
    SpawningParticle s{};
    s.m_pParticle = odd;
    fx->EmitParticle(&s);
    EXPECT_EQ(zu_particle_getglobal()->render, 0);
    EXPECT_EQ(particles(), 1);
}

// A missing descriptor: no timed emitter, but a decoded record with the
// values of missing keys. Asked again, the same records come back (paths
// ignore case, emitter names do not).
TEST_F(WGFxTest, LoadingTwiceAndMissingFiles)
{
    EXPECT_EQ(fx->LoadParticle(const_cast<char*>("Fx/None.fld")), nullptr);
    Particle* none = fx->LoadNewParticle(const_cast<char*>("None"));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->m_iFlags, 0);
    EXPECT_EQ(none->m_iLifeCount, 5000);
    EXPECT_EQ(none->m_iParticleCount, 0);
    EXPECT_STREQ(none->m_sMaterial.getstrbuffer(), "");
    EXPECT_STREQ(none->m_sRender.getstrbuffer(), "");

    writeFx("Dust", {{"emiterperiod", "100,7"}});
    FxData* dust = fx->LoadParticle(const_cast<char*>("Fx/Dust.fld"));
    ASSERT_NE(dust, nullptr);
    EXPECT_EQ(dust->m_fPeriod, 100.0f);
    EXPECT_EQ(dust->m_fPeriodLeft, 100.0f);
    EXPECT_EQ(dust->m_fTimeLeft, 0.0f);
    EXPECT_EQ(dust->m_bLoop, 0);
    EXPECT_NE(dust->m_pDescriptor, nullptr);
    EXPECT_EQ(fx->LoadParticle(const_cast<char*>("FX/DUST.FLD")), dust);
    EXPECT_EQ(fx->m_pFxDataList->getnbcell(), 1);

    Particle* a = fx->LoadNewParticle(const_cast<char*>("Dust"));
    EXPECT_EQ(fx->LoadNewParticle(const_cast<char*>("Dust")), a);
    EXPECT_NE(fx->LoadNewParticle(const_cast<char*>("DUST")), a);
    EXPECT_EQ(fx->m_pParticleList->getnbcell(), 3);
    EXPECT_EQ(fx->LoadParticle(nullptr), nullptr);
    EXPECT_EQ(fx->LoadNewParticle(nullptr), nullptr);
}

// ---- the emitter list ----

// A name listed twice gives one record of each kind; two names differing in
// case give one timed emitter (its path) and two decoded ones. The
// material's picture goes into the level; "0" asks for none.
TEST_F(WGFxTest, EmitterListTwiceAndCase)
{
    writeFx("Fire", {{"material", "Flame"}, {"emiterperiod", "50"}});
    writeFx("Mist", {{"material", "0"}});
    zu_test_writekeyfile("Room/Particles.cfgb", {{"PARTICLES_COUNT", "4"},
                                                 {"1", "Fire"},
                                                 {"2", "Fire"},
                                                 {"3", "FIRE"},
                                                 {"4", "Mist"}});
    const int32_t bitmaps = level->getbaseclass()->nbbitmap;
    fx->LoadParticlesFromFile(const_cast<char*>("Room/Particles.cfg"), level);
    EXPECT_EQ(fx->m_pFxDataList->getnbcell(), 2);    // Fx/Fire.fld, Fx/Mist.fld
    EXPECT_EQ(fx->m_pParticleList->getnbcell(), 3);  // Fire, FIRE, Mist
    EXPECT_NE(level->getnamedbitmap("Flame"), nullptr);
    EXPECT_EQ(level->getbaseclass()->nbbitmap, bitmaps + 1);
    EXPECT_EQ(level->getnamedbitmap("0"), nullptr);
    EXPECT_EQ((*(*fx->m_pFxDataList)[0])->m_fPeriod, 50.0f);
}

// The list's count is bounded by the keys it holds: a huge count reads the
// names there are and stops. A negative count, an empty name or no list
// loads nothing.
TEST_F(WGFxTest, EmitterListCountBoundedByTheKeys)
{
    writeFx("Fire", {});
    zu_test_writekeyfile("Big/Particles.cfgb", {{"PARTICLES_COUNT", "2147483647"}, {"1", "Fire"}});
    fx->LoadParticlesFromFile(const_cast<char*>("Big/Particles.cfg"), level);
    EXPECT_EQ(fx->m_pFxDataList->getnbcell(), 1);
    // Keys 1 and the count: at most two names are read (the second is
    // missing and reads no text).
    EXPECT_LE(fx->m_pParticleList->getnbcell(), 2);

    WGEffectManager* other = new WGEffectManager();
    zu_test_writekeyfile("Neg/Particles.cfgb", {{"PARTICLES_COUNT", "-5"}, {"1", "Fire"}});
    other->LoadParticlesFromFile(const_cast<char*>("Neg/Particles.cfg"), level);
    other->LoadParticlesFromFile(const_cast<char*>(""), level);
    other->LoadParticlesFromFile(nullptr, level);
    EXPECT_EQ(other->m_pFxDataList->getnbcell(), 0);
    EXPECT_EQ(other->m_pParticleList->getnbcell(), 0);
    delete other;
}

// ---- the frame step ----

// Period 100, time left 1000, 16 ms frames: the time counts ten times the
// frame, so the period runs out in each of the first 7 frames; from the 8th
// the emitter is idle with its time at 0.0.
TEST_F(WGFxTest, TimedEmitterBurstsInTheFirstSevenFrames)
{
    writeFx("Burst", {{"emiterperiod", "100"}, {"nbparticle", "1"}, {"material", "Spark"}});
    FxData* e = fx->LoadParticle(const_cast<char*>("Fx/Burst.fld"));
    ASSERT_NE(e, nullptr);
    e->m_fTimeLeft = 1000.0f;
    e->m_vPosition = zu_vector3d(1.0f, 2.0f, 3.0f);
    std::vector<int32_t> bursts;
    for (int32_t f = 0; f < 12; ++f) bursts.push_back(frame());
    EXPECT_EQ(bursts, (std::vector<int32_t>{1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(e->m_fTimeLeft, 0.0f);
    const zu_tglobalparticle* g = zu_particle_getglobal();
    EXPECT_EQ(g->position[0], 1.0f);
    EXPECT_EQ(g->position[1], 2.0f);
    EXPECT_EQ(g->position[2], 3.0f);
    EXPECT_EQ(g->material, materialIndex("Spark"));
    EXPECT_GT(materialIndex("Spark"), 0);
    EXPECT_NE(materialIndex("Spark"), materialIndex("Smoke"));
}

// Looping with no time left: the frame time counts once, so period 100 runs
// out every 7th frame of 16 ms.
TEST_F(WGFxTest, LoopingEmitterBurstsEverySeventhFrame)
{
    writeFx("Loop", {{"emiterperiod", "100"}, {"nbparticle", "2"}});
    FxData* e = fx->LoadParticle(const_cast<char*>("Fx/Loop.fld"));
    ASSERT_NE(e, nullptr);
    e->m_bLoop = 1;
    std::vector<int32_t> at;
    for (int32_t f = 1; f <= 29; ++f)
        if (int32_t n = frame()) {
            EXPECT_EQ(n, 2);
            at.push_back(f);
        }
    EXPECT_EQ(at, (std::vector<int32_t>{7, 14, 21, 28}));
    // The manager reads the frame time the application has scaled by the
    // game speed: at half speed (8 ms) period 100 runs out every 13th frame.
    zu_sys::forcetimer(8.0f);
    e->m_fPeriodLeft = e->m_fPeriod;
    at.clear();
    for (int32_t f = 1; f <= 26; ++f)
        if (frame()) at.push_back(f);
    EXPECT_EQ(at, (std::vector<int32_t>{13, 26}));
}

// A paused game holds every emitter: its game speed is 0.0 and the frame
// time the application forces then (0) reads as the real one, which the
// emitters must not count. Through the application's own frames: the looping
// emitter (period 100, two particles) launches nothing in 29 paused frames
// of 16 ms, and after the pause its four bursts of the same 29 frames; a
// timed and a spawning emitter keep their time left.
TEST_F(WGFxTest, APauseHoldsTheEmitters)
{
    writeFx("Loop", {{"emiterperiod", "100"}, {"nbparticle", "2"}});
    FxData* e = fx->LoadParticle(const_cast<char*>("Fx/Loop.fld"));
    ASSERT_NE(e, nullptr);
    e->m_bLoop = 1;
    writeFx("Timed", {{"emiterperiod", "100000"}, {"nbparticle", "1"}});
    FxData* timed = fx->LoadParticle(const_cast<char*>("Fx/Timed.fld"));
    ASSERT_NE(timed, nullptr);
    timed->m_fTimeLeft = 50000.0f;
    auto* spawning = new SpawningParticle();
    spawning->m_pParticle = fx->LoadNewParticle(const_cast<char*>("Timed"));
    spawning->m_fTimeLeft = 50000.0f;
    spawning->m_fPeriodLeft = 100000.0f;
    fx->m_pSpawningList->add(spawning);

    auto* app = new WGTestApp();
    ASSERT_EQ(zu_singleton<WGEffectManager>::getinstanceifexists(), fx);
    // The application's frame: it clears the forced time, forces game speed
    // x the real one when the speed is not 1.0, and updates the effects.
    auto frames = [&](int32_t n) {
        const int32_t before = particles();
        for (int32_t f = 0; f < n; ++f) app->Update();
        return particles() - before;
    };
    game->DisplayPause(1);
    ASSERT_EQ(app->GetGameSpeed(), 0.0f);
    EXPECT_EQ(frames(29), 0);
    EXPECT_EQ(timed->m_fTimeLeft, 50000.0f);
    EXPECT_EQ(spawning->m_fTimeLeft, 50000.0f);
    EXPECT_EQ(e->m_fPeriodLeft, 100.0f);

    game->DisplayPause(0);
    EXPECT_EQ(frames(29), 8);
    EXPECT_EQ(timed->m_fTimeLeft, 50000.0f - 29 * 160.0f);
    EXPECT_EQ(spawning->m_fTimeLeft, 50000.0f - 29 * 160.0f);
    delete app;
}

// The burst's parameters reach the particle module in its order: the colour
// rates are computed with the life count set before them.
TEST_F(WGFxTest, BurstParametersInOrder)
{
    writeFx("Full", {{"collision", "1"},
                     {"lifecount", "400"},
                     {"maxspeed", "3"},
                     {"render", "ma"},
                     {"sizemap", "2"},
                     {"size", "6"},
                     {"emitersize", "1,2,3"},
                     {"vector", "4,5,6"},
                     {"rotation", "7,8,9"},
                     {"globalcolor", "0,11,12,13"},
                     {"startcolor", "0,0,0,0"},
                     {"endcolor", "400,800,0,0"},
                     {"startscale", "1"},
                     {"endscale", "1"},
                     {"gravityspeed", "2"},
                     {"gravityfactor", "0,250"},
                     {"gravityground", "0,0,40"},
                     {"nbparticle", "3"}});
    FxData* e = fx->LoadParticle(const_cast<char*>("Fx/Full.fld"));
    ASSERT_NE(e, nullptr);
    fx->EmitParticle(e);
    EXPECT_EQ(particles(), 3);
    const zu_tglobalparticle* g = zu_particle_getglobal();
    EXPECT_EQ(g->flags, 1u);
    EXPECT_EQ(g->life, 400);
    EXPECT_EQ(g->render, zu_render_getrendershortnameindex("ma"));
    EXPECT_EQ(g->sizemap, 2.0f);
    EXPECT_EQ(g->size, 6.0f);
    EXPECT_EQ(g->maxspeed, 3.0f);
    EXPECT_EQ(g->box[2], 3.0f);
    EXPECT_EQ(g->vector[1], 5.0f);
    EXPECT_EQ(g->rotation[0], 7.0f);
    EXPECT_EQ(g->globalcolor[0], 11);
    EXPECT_EQ(g->globalcolor[2], 13);
    EXPECT_FLOAT_EQ(g->colorrate[0], 1.0f);  // (400 - 0) / 400
    EXPECT_FLOAT_EQ(g->colorrate[1], 2.0f);
    EXPECT_FLOAT_EQ(g->gravityfactor, 0.25f);
    EXPECT_EQ(g->ground, 40.0f);
    EXPECT_EQ(g->material, 0);  // no material named

    // The same values through the decoded record of a spawning emitter.
    SpawningParticle s{};
    s.m_pParticle = fx->LoadNewParticle(const_cast<char*>("Full"));
    fx->EmitParticle(&s);
    EXPECT_EQ(particles(), 6);
    EXPECT_FLOAT_EQ(zu_particle_getglobal()->colorrate[1], 2.0f);
}

// Spawning emitters: a burst at the followed point plus the offset (the
// offset alone without one), the material looked up once and kept; an
// expired one is deleted and the one moving into its place is still stepped
// in that frame.
TEST_F(WGFxTest, SpawningEmittersFollowAndExpire)
{
    writeFx("Trail", {{"emiterperiod", "1000"}, {"nbparticle", "1"}, {"material", "Spark"}});
    Particle* trail = fx->LoadNewParticle(const_cast<char*>("Trail"));
    zu_vector3d hand(10.0f, 20.0f, 30.0f);
    SpawningParticle* s[3];
    for (SpawningParticle*& p : s) {
        p = new SpawningParticle();
        p->m_pParticle = trail;
        p->m_fPeriodLeft = 1000.0f;
        p->m_fTimeLeft = 5000.0f;
        fx->m_pSpawningList->add(p);
    }
    s[0]->m_fTimeLeft = 100.0f;  // gone after the first frame
    s[1]->m_pFollow = &hand;
    s[1]->m_vOffset = zu_vector3d(1.0f, 1.0f, 1.0f);
    s[1]->m_fPeriodLeft = 100.0f;  // bursts in the first frame
    s[2]->m_vOffset = zu_vector3d(-5.0f, 0.0f, 0.0f);
    s[2]->m_bLoop = 1;
    s[2]->m_fTimeLeft = 0.0f;

    EXPECT_EQ(frame(), 1);
    const zu_tglobalparticle* g = zu_particle_getglobal();
    EXPECT_EQ(g->position[0], 11.0f);
    EXPECT_EQ(g->position[1], 21.0f);
    EXPECT_EQ(g->position[2], 31.0f);
    EXPECT_EQ(g->material, materialIndex("Spark"));
    EXPECT_NE(trail->m_pMaterial, nullptr);
    EXPECT_EQ(s[1]->m_fPeriodLeft, 1000.0f);

    // The first (time 100 - 160) is deleted in the second frame; the other
    // two are stepped in that frame.
    const float left1 = s[1]->m_fPeriodLeft, left2 = s[2]->m_fPeriodLeft;
    frame();
    ASSERT_EQ(fx->m_pSpawningList->getnbcell(), 2);
    EXPECT_EQ(*(*fx->m_pSpawningList)[0], s[1]);
    EXPECT_EQ(s[1]->m_fPeriodLeft, left1 - 160.0f);
    EXPECT_EQ(s[2]->m_fPeriodLeft, left2 - 160.0f);

    // The looping one without a followed point bursts at its offset.
    for (int32_t f = 0; f < 5; ++f) frame();
    EXPECT_EQ(g->position[0], -5.0f);

    fx->FlushSpawnParticles();
    EXPECT_EQ(fx->m_pSpawningList->getnbcell(), 0);
}

// Without a current mini game (or its level) a burst launches nothing.
TEST_F(WGFxTest, NoLevelLaunchesNothing)
{
    writeFx("Burst", {{"emiterperiod", "10"}, {"nbparticle", "5"}});
    FxData* e = fx->LoadParticle(const_cast<char*>("Fx/Burst.fld"));
    ASSERT_NE(e, nullptr);
    e->m_bLoop = 1;
    game->m_pBase = nullptr;
    EXPECT_EQ(frame(), 0);
    game->m_pBase = level;
    EXPECT_EQ(frame(), 5);
}

// ---- the effect table ----

struct Counted : WGEffect {
    explicit Counted(std::vector<std::string>* l, const char* n) : log(l), name(n) {}
    void Update() override { log->push_back(std::string("u") + name); }
    void Render() override { log->push_back(std::string("r") + name); }
    ~Counted() override { log->push_back(std::string("~") + name); }
    std::vector<std::string>* log;
    const char* name;
};

// Effects are updated and drawn in table order; DeleteAllEffects deletes all
// three and empties the table. A count beyond the table is kept within it.
TEST_F(WGFxTest, EffectTableInOrderAndDeleteAll)
{
    std::vector<std::string> log;
    const char* names[] = {"a", "b", "c"};
    for (const char* n : names) fx->m_pEffects[fx->m_iEffectCount++] = new Counted(&log, n);
    fx->Update();
    fx->Render();
    fx->DeleteAllEffects();
    EXPECT_EQ(log, (std::vector<std::string>{"ua", "ub", "uc", "ra", "rb", "rc", "~a", "~b", "~c"}));
    EXPECT_EQ(fx->m_iEffectCount, 0);
    for (WGEffect* e : fx->m_pEffects) EXPECT_EQ(e, nullptr);

    fx->m_iEffectCount = 1000;
    fx->Update();
    fx->Render();
    fx->DeleteAllEffects();
    EXPECT_EQ(fx->m_iEffectCount, 0);

    // The destructor deletes the effects left in the table too.
    log.clear();
    fx->m_pEffects[0] = new Counted(&log, "d");
    fx->m_iEffectCount = 1;
    zu_singleton<WGEffectManager>::deleteinstance();
    EXPECT_EQ(log, (std::vector<std::string>{"~d"}));
}

// ---- shadows ----


class WGShadowTest : public WGFxTest {
protected:
    void SetUp() override
    {
        WGFxTest::SetUp();
        zu_test_writespriteset("Shadows", {{"ShadowSprite", "16,32,64,128"}, {"Round", "0,0,8,8"}});
        ASSERT_NE(zu_singleton<WGSpriteSetManager>::getinstance()->LoadSpriteSet("Shadows", nullptr), nullptr);
    }

    // The polygons one shadow sends, the level's camera at the origin.
    std::vector<zu_trecord3dpoly> draw(WGShadowManager& s, zu_vector3d at, float size, int32_t mode, float groundY,
                                       float probe = 0.0f)
    {
        zu_world3d_setcamera(level->getbaseclass()->world, 0, 0, 0, 0, 0, 0);
        zu_testrecord3d_clear();
        zu_eng3d_begin3d();
        s.RenderShadow(*level, at, size, WGShadowManager::_eProjectionMode(mode), groundY, probe);
        zu_eng3d_end3d();
        return zu_testrecord3d_polygons();
    }

    static float spanX(const zu_trecord3dpoly& p)
    {
        float lo = p.v[0][0], hi = p.v[0][0];
        for (const auto& v : p.v) {
            lo = std::min(lo, v[0]);
            hi = std::max(hi, v[0]);
        }
        return hi - lo;
    }
};

// Load: an empty name looks for "ShadowSprite" and takes its rectangle; a
// null name answers 0 and keeps the sprite; an unknown one answers 1 with no
// sprite, and nothing is drawn then.
TEST_F(WGShadowTest, LoadNames)
{
    WGShadowManager s;
    EXPECT_EQ(s.m_iRed, 255);
    EXPECT_EQ(s.m_pSprite, nullptr);
    EXPECT_EQ(s.Load(const_cast<char*>("")), 1);
    EXPECT_STREQ(s.m_sSpriteName.getstrbuffer(), "ShadowSprite");
    ASSERT_NE(s.m_pSprite, nullptr);
    EXPECT_EQ(s.m_vTextureOrigin.x, 16.0f);
    EXPECT_EQ(s.m_vTextureOrigin.y, 32.0f);
    EXPECT_EQ(s.m_vTextureSize.x, 64.0f);
    EXPECT_EQ(s.m_vTextureSize.y, 128.0f);
    WGSprite* kept = s.m_pSprite;
    EXPECT_EQ(s.Load(nullptr), 0);
    EXPECT_EQ(s.m_pSprite, kept);
    EXPECT_STREQ(s.m_sSpriteName.getstrbuffer(), "ShadowSprite");

    EXPECT_EQ(s.Load(const_cast<char*>("round")), 1);
    EXPECT_EQ(s.m_vTextureSize.x, 8.0f);
    EXPECT_EQ(s.Load(const_cast<char*>("Nowhere")), 1);
    EXPECT_EQ(s.m_pSprite, nullptr);

    zu_testrecord3d_setup(256, 256, 0x751, 90);
    EXPECT_TRUE(draw(s, {0, 0, -50}, 4.0f, 0, 0.0f).empty());
}

struct ShadowCase {
    const char* what;
    int32_t mode;
    float groundY;  // for mode 1
    float probe;    // for mode 2
    int32_t alpha;
    float sizeFactor;
};

// The decal's alpha and size by mode: at the entity's height in modes 0 and
// 3 (full alpha, the given size), fading with the ground's distance in modes 1
// and 2 (150 away: alpha 127 and twice the size; 300 or more: alpha 0 and
// three times).
TEST_F(WGShadowTest, ModesTable)
{
    zu_testrecord3d_setup(256, 256, 0x751, 90);
    WGShadowManager s;
    ASSERT_EQ(s.Load(const_cast<char*>("")), 1);
    const zu_vector3d at(0.0f, 0.0f, -3000.0f);
    const ShadowCase cases[] = {
        {"mode 0", 0, 150.0f, 0.0f, 255, 1.0f},
        {"mode 3 acts as 0", 3, 150.0f, 0.0f, 255, 1.0f},
        {"mode -1 acts as 0", -1, 150.0f, 0.0f, 255, 1.0f},
        {"mode 1, ground 150 below", 1, 150.0f, 0.0f, 127, 2.0f},
        {"mode 1, ground 150 above", 1, -150.0f, 0.0f, 127, 2.0f},
        {"mode 1, ground at the entity", 1, 0.0f, 0.0f, 255, 1.0f},
        {"mode 1, ground 300 below", 1, 300.0f, 0.0f, 0, 3.0f},
        {"mode 1, ground 900 below", 1, 900.0f, 0.0f, 0, 3.0f},
        {"mode 2, nothing met within 150", 2, 0.0f, 150.0f, 127, 2.0f},
    };
    float reference = 0.0f;
    for (const ShadowCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<zu_trecord3dpoly> polys = draw(s, at, 4.0f, c.mode, c.groundY, c.probe);
        ASSERT_EQ(polys.size(), 1u);
        ASSERT_EQ(polys[0].v.size(), 4u);
        EXPECT_EQ(polys[0].alpha, c.alpha);
        if (reference == 0.0f) reference = spanX(polys[0]);
        EXPECT_NEAR(spanX(polys[0]) / reference, c.sizeFactor, 1e-3f);
    }
}

// Mode 0 lies one unit above the entity (the y axis points down): the same
// shadow drawn with the ground given one unit above it in mode 1 meets it.
TEST_F(WGShadowTest, ModeZeroLiesOneUnitAbove)
{
    zu_testrecord3d_setup(256, 256, 0x751, 90);
    WGShadowManager s;
    ASSERT_EQ(s.Load(const_cast<char*>("")), 1);
    const zu_vector3d at(0.0f, 10.0f, -50.0f);
    std::vector<zu_trecord3dpoly> a = draw(s, at, 4.0f, 0, 0.0f);
    std::vector<zu_trecord3dpoly> b = draw(s, {0.0f, 9.0f, -50.0f}, 4.0f, 1, 10.0f);
    std::vector<zu_trecord3dpoly> c = draw(s, {0.0f, 11.0f, -50.0f}, 4.0f, 0, 0.0f);
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    // Mode 1 with the ground 1 below the entity at 9 lies at 10 - 1 = 9, as
    // mode 0 of the entity at 10 does; it fades by 1/300.
    ASSERT_EQ(c.size(), 1u);
    for (size_t i = 0; i < a[0].v.size() && i < b[0].v.size(); ++i) EXPECT_NEAR(a[0].v[i][1], b[0].v[i][1], 1e-3f);
    // One unit lower entity, one unit lower shadow.
    EXPECT_GT(std::fabs(a[0].v[0][1] - c[0].v[0][1]), 0.5f);
    EXPECT_EQ(b[0].alpha, 254);
}

// Mode 2 probes the current mini game's level below the entity: a floor 150
// below stops the probe there (half faded, twice the size); with the floor
// beyond the probe's reach the shadow is fully faded at the probe's end.
TEST_F(WGShadowTest, ProbeMeetsTheFloor)
{
    zu_testrecord3d_setup(256, 256, 0x751, 90);
    WGShadowManager s;
    ASSERT_EQ(s.Load(const_cast<char*>("")), 1);
    zu_base* probed = zu_base::newbase();
    ASSERT_NE(probed, nullptr);
    zu_base_insertworld3d(probed->getbaseclass(), zu_testboxworld({zu_testfloor(150.0f)}));
    zu_base* drawn = game->m_pBase;
    game->m_pBase = probed;
    const zu_vector3d at(0.0f, 0.0f, -3000.0f);
    std::vector<zu_trecord3dpoly> near = draw(s, at, 4.0f, 2, 0.0f, 400.0f);
    std::vector<zu_trecord3dpoly> far = draw(s, {0.0f, -1000.0f, -3000.0f}, 4.0f, 2, 0.0f, 400.0f);
    game->m_pBase = drawn;
    probed->free();
    ASSERT_EQ(near.size(), 1u);
    ASSERT_EQ(far.size(), 1u);
    EXPECT_NEAR(near[0].alpha, 127, 1);
    EXPECT_EQ(far[0].alpha, 0);
    EXPECT_NEAR(spanX(near[0]) / spanX(far[0]), 2.0f / 3.0f, 0.01f);
}

}  // namespace wgfxtest
