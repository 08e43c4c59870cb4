// Named sounds: the level's list, the random variant, delays, replays, stops
// of waiting sounds, fades and the end callback.
#include <strings.h>

#include <filesystem>
#include <set>
#include <string>

#include "WGMiniGame.h"
#include "WGSoundManager.h"
#include "WGTimer.h"
#include "wgmedia_rig.h"
#include "zu_base_facade.h"
#include "zu_vector.h"

namespace wgsoundmanagertest {
namespace {


struct EndLog {
    int32_t calls = 0;
    WGSoundData* last = nullptr;
};

void onEnd(WGSoundData* sound, void* data)
{
    auto* log = static_cast<EndLog*>(data);
    ++log->calls;
    log->last = sound;
}

class WGSoundManagerTest : public wgmediarig::MediaTest {
protected:
    void SetUp() override
    {
        wgmediarig::MediaTest::SetUp();
        for (const char* name : {"a", "b", "c", "long"})
            wgmediarig::workfile(std::string("sounds_wii/test/") + name + ".snd",
                                 wgmediarig::sinefile(std::string(name) == "long" ? 8000 : 32000));
        zu_test_writekeyfile("levels/Test/Sounds.cfgb",
                            zu_test_keys{{"ChildCountSound", "5"},
                                 {"Sound0name", "Beep"},
                                 {"Sound0volume", "0.5"},
                                 {"Sound0ChildCountFile", "3"},
                                 {"Sound0File0name", "test/a.snd"},
                                 {"Sound0File1name", "test/b.snd"},
                                 {"Sound0File2name", "test/c.snd"},
                                 // A second sound of a known name is skipped.
                                 {"Sound1name", "BEEP"},
                                 {"Sound1ChildCountFile", "1"},
                                 {"Sound1File0name", "test/long.snd"},
                                 // No volume: 0.0.
                                 {"Sound2name", "Quiet"},
                                 {"Sound2ChildCountFile", "1"},
                                 {"Sound2File0name", "test/a.snd"},
                                 // Names that leave the disc are left out.
                                 {"Sound3name", "Escape"},
                                 {"Sound3volume", "1.0"},
                                 {"Sound3ChildCountFile", "2"},
                                 {"Sound3File0name", "../../secret.snd"},
                                 {"Sound3File1name", "test/b.snd"},
                                 {"Sound4name", "Long"},
                                 {"Sound4volume", "1.0"},
                                 {"Sound4ChildCountFile", "1"},
                                 {"Sound4File0name", "test/long.snd"}});
        m = zu_singleton<WGSoundManager>::getinstance();
        m->LoadSoundsFromFile("levels/Test/Sounds");
    }

    // One frame: the manager's step, the sound module's background step and
    // the presented frame (which moves the voices on).
    void frame()
    {
        m->Update();
        zu_sound_mixer();
        wgmediarig::present();
    }

    // The random steps of the walks below: a linear congruence's high bits.
    struct Lcg {
        uint32_t seed;
        uint32_t operator()()
        {
            seed = seed * 1664525u + 1013904223u;
            return seed >> 8;
        }
    };

    // One random step over the lists: one in `period` frees them and reads
    // one of two files again, one adds one of them to what is there.
    template <class Next> void shuffleLists(Next& next, uint32_t period)
    {
        switch (next() % period) {
            case 0: m->FreeSounds(); [[fallthrough]];
            case 1: m->LoadSoundsFromFile(next() % 2 ? "levels/Other/Sounds" : "levels/Test/Sounds"); break;
            default: break;
        }
    }

    // Plays the sound once with no delay and waits for its background load.
    void cache(const char* file)
    {
        zu_sound::setstreamblocksize(0);
        zu_sound_cache(file);
        zu_sound::setstreamblocksize(4096);
    }

    WGSoundManager* m = nullptr;
};

TEST_F(WGSoundManagerTest, ListOfTheLevel)
{
    ASSERT_EQ(m->GetSoundCount(), 4);
    struct Row {
        const char* name;
        float volume;
        std::vector<std::string> variants;
    };
    const Row rows[] = {
        {"beep", 0.5f, {"sounds_wii/test/a.snd", "sounds_wii/test/b.snd", "sounds_wii/test/c.snd"}},
        {"Quiet", 0.0f, {"sounds_wii/test/a.snd"}},
        {"ESCAPE", 1.0f, {"sounds_wii/test/b.snd"}},
        {"long", 1.0f, {"sounds_wii/test/long.snd"}},
    };
    for (const Row& r : rows) {
        WGSoundData* s = m->GetSoundData(r.name);
        ASSERT_NE(s, nullptr) << r.name;
        EXPECT_FLOAT_EQ(s->m_fVolume, r.volume) << r.name;
        ASSERT_EQ(s->m_pVariants->getnbcell(), int32_t(r.variants.size())) << r.name;
        for (size_t i = 0; i < r.variants.size(); ++i)
            EXPECT_STREQ((*s->m_pVariants)[int32_t(i)]->getstrbuffer(), r.variants[i].c_str()) << r.name;
        EXPECT_EQ(s->m_iVoice, -1);
        EXPECT_EQ(s->m_iPitch, 256);
        EXPECT_EQ(s->m_iBaseVolume, 255);
        EXPECT_EQ(s->m_iCurrentVolume, 255);
    }
    EXPECT_TRUE(zu_test_logged("../../secret.snd"));
    // Reading the list again adds nothing; a missing list does nothing.
    m->LoadSoundsFromFile("levels/Test/Sounds");
    m->LoadSoundsFromFile("levels/None/Sounds");
    EXPECT_EQ(m->GetSoundCount(), 4);
    EXPECT_EQ(m->GetSoundData("None"), nullptr);
}

// Names are looked up among the sounds found lately before the list is
// walked: every answer must be the plain walk's (the first sound whose name
// matches without regard to case), across lists freed and read again in
// another order (the same names at other places) and lists added.
TEST_F(WGSoundManagerTest, NameLookupsAnswerAsThePlainWalk)
{
    zu_test_writekeyfile("levels/Other/Sounds.cfgb",
                         zu_test_keys{{"ChildCountSound", "3"},
                                      {"Sound0name", "Long"},
                                      {"Sound0ChildCountFile", "1"},
                                      {"Sound0File0name", "test/long.snd"},
                                      {"Sound1name", "Other"},
                                      {"Sound1ChildCountFile", "1"},
                                      {"Sound1File0name", "test/c.snd"},
                                      {"Sound2name", "Beep"},
                                      {"Sound2ChildCountFile", "1"},
                                      {"Sound2File0name", "test/a.snd"}});
    auto plain = [this](const char* name) -> WGSoundData* {
        for (int32_t i = 0; i < m->GetSoundCount(); ++i) {
            WGSoundData* sound = m->GetSound(i);
            if (sound && strcasecmp(sound->m_sName.getstrbuffer(), name) == 0) return sound;
        }
        return nullptr;
    };
    const char* names[] = {"Beep", "BEEP", "beep", "Quiet", "quiet", "Escape", "Long", "LONG",
                           "Other", "other", "None", "Bee", "Beeps", ""};
    Lcg next{3u};
    int32_t found = 0;
    for (int32_t step = 0; step < 400; ++step) {
        shuffleLists(next, 16);
        const char* name = names[next() % (sizeof names / sizeof names[0])];
        WGSoundData* expected = plain(name);
        EXPECT_EQ(m->GetSoundData(name), expected) << "step " << step << ", " << name;
        found += expected != nullptr;
    }
    EXPECT_GT(found, 200);
}

// A held sound plays what its name would: the hold is the lookup's answer
// (null for "null" and unknown names) across lists freed, read again in
// another order and added to, and across managers deleted and made anew.
TEST_F(WGSoundManagerTest, HeldSoundsPlayAsTheirNames)
{
    zu_test_writekeyfile("levels/Other/Sounds.cfgb",
                         zu_test_keys{{"ChildCountSound", "2"},
                                      {"Sound0name", "Other"},
                                      {"Sound0ChildCountFile", "1"},
                                      {"Sound0File0name", "test/c.snd"},
                                      {"Sound1name", "Beep"},
                                      {"Sound1ChildCountFile", "1"},
                                      {"Sound1File0name", "test/a.snd"}});
    const char* names[] = {"Beep", "beep", "Quiet", "Long", "Other", "None", "null"};
    constexpr size_t kNames = sizeof names / sizeof names[0];
    WGHeldSound held[kNames];
    Lcg next{11u};
    int32_t played = 0;
    for (int32_t step = 0; step < 300; ++step) {
        shuffleLists(next, 12);
        const size_t k = next() % kNames;
        WGSoundData* expected = std::string(names[k]) == "null" ? nullptr : m->GetSoundData(names[k]);
        if (expected) expected->m_sCurrentFile = "mark";
        m->PlayHeldSound(held[k], names[k], 0, 0, 1.0f, nullptr, 0.0f);
        ASSERT_EQ(held[k].sound, expected) << "step " << step << ", " << names[k];
        if (!expected) continue;
        EXPECT_STRNE(expected->m_sCurrentFile.getstrbuffer(), "mark") << "step " << step;
        ++played;
    }
    EXPECT_GT(played, 150);

    WGHeldSound other;
    for (int i = 0; i < 3; ++i) {
        auto* manager = new WGSoundManager();
        manager->LoadSoundsFromFile(i == 1 ? "levels/Other/Sounds" : "levels/Test/Sounds");
        WGSoundData* beep = manager->GetSoundData("Beep");
        ASSERT_NE(beep, nullptr);
        beep->m_sCurrentFile = "mark";
        manager->PlayHeldSound(other, "Beep", 0, 0, 1.0f, nullptr, 0.0f);
        EXPECT_EQ(other.sound, beep) << i;
        EXPECT_STRNE(beep->m_sCurrentFile.getstrbuffer(), "mark") << i;
        delete manager;
    }
}

// Once every variant of a sound was found with bytes, none is asked of the
// disc again: the plays go on picking all of them after the files went.
TEST_F(WGSoundManagerTest, VariantsFoundAreNotAskedAgain)
{
    WGSoundData* beep = m->GetSoundData("Beep");
    std::set<std::string> picked;
    for (int i = 0; i < 60; ++i) {
        m->PlaySound("Beep", 0, 0, 1.0f, nullptr, 0.0f);
        picked.insert(beep->m_sCurrentFile.getstrbuffer());
        EXPECT_EQ(beep->m_bAllVariantsFound, picked.size() == 3 ? 1 : 0) << i;
    }
    ASSERT_EQ(picked.size(), 3u);
    for (const char* name : {"a", "b", "c"})
        std::filesystem::remove(zu_test_tmpdir() / "work" / "sounds_wii" / "test" / (std::string(name) + ".snd"));
    picked.clear();
    for (int i = 0; i < 60; ++i) {
        beep->m_sCurrentFile = "mark";
        m->PlaySound("Beep", 0, 0, 1.0f, nullptr, 0.0f);
        picked.insert(beep->m_sCurrentFile.getstrbuffer());
    }
    EXPECT_EQ(picked.size(), 3u);
    EXPECT_EQ(picked.count("mark"), 0u);
}

TEST_F(WGSoundManagerTest, EachPlayPicksOneOfTheFilesAtRandom)
{
    std::set<std::string> picked;
    for (int i = 0; i < 60; ++i) {
        m->PlaySound("Beep", 0, 0, 1.0f, nullptr, 0.0f);
        picked.insert(m->GetSoundData("Beep")->m_sCurrentFile.getstrbuffer());
    }
    EXPECT_EQ(picked.size(), 3u);
    // 255 x list volume x call volume.
    m->PlaySound("Beep", 0, 0, 0.5f, nullptr, 0.0f);
    EXPECT_EQ(m->GetSoundData("Beep")->m_iBaseVolume, 63);
    // "null" and unknown names play nothing.
    m->PlaySound("null", 0, 0, 1.0f, nullptr, 0.0f);
    m->PlaySound("Nothing", 0, 0, 1.0f, nullptr, 0.0f);
    m->StopSound("Nothing");
    m->SetSoundPaused("Nothing", 1);
    EXPECT_EQ(m->IsPlaying("Nothing"), 0);
}

// A variant whose file is missing (or empty) is not played and changes
// nothing; it is asked of the disc again at the next play, so a file that
// comes later is heard.
TEST_F(WGSoundManagerTest, MissingFileIsNotPlayedUntilItComes)
{
    std::filesystem::remove(zu_test_tmpdir() / "work" / "sounds_wii" / "test" / "long.snd");
    WGSoundData* s = m->GetSoundData("Long");
    for (int i = 0; i < 2; ++i) {
        m->PlaySound("Long", 0, 0, 1.0f, nullptr, 0.0f);
        EXPECT_EQ(s->m_iVoice, -1) << i;
        EXPECT_EQ(s->m_iPending, 0) << i;
        EXPECT_STREQ(s->m_sCurrentFile.getstrbuffer(), "") << i;
        EXPECT_EQ(m->IsPlaying("Long"), 0) << i;
    }
    wgmediarig::workfile("sounds_wii/test/long.snd", std::vector<uint8_t>());
    m->PlaySound("Long", 0, 0, 1.0f, nullptr, 0.0f);
    EXPECT_EQ(m->IsPlaying("Long"), 0);
    wgmediarig::workfile("sounds_wii/test/long.snd", wgmediarig::sinefile(8000));
    cache("sounds_wii/test/long.snd");
    m->PlaySound("Long", 0, 0, 1.0f, nullptr, 0.0f);
    EXPECT_NE(s->m_iVoice, -1);
    EXPECT_STREQ(s->m_sCurrentFile.getstrbuffer(), "sounds_wii/test/long.snd");
    // Played again from the remembered answer.
    m->PlaySound("Long", 0, 0, 1.0f, nullptr, 0.0f);
    EXPECT_NE(s->m_iVoice, -1);
}

// The delay is tested before it is decreased: 500 ms at 16 ms a frame starts
// on the 33rd update, and the sound counts as playing while it waits.
TEST_F(WGSoundManagerTest, DelayedSoundStartsOnThe33rdUpdate)
{
    cache("sounds_wii/test/long.snd");
    EndLog log;
    m->SetEndSoundCallback("Long", onEnd, &log);
    m->PlaySound("Long", 0, 0, 1.0f, nullptr, 500.0f);
    WGSoundData* s = m->GetSoundData("Long");
    int32_t started = 0;
    for (int32_t update = 1; update <= 40 && !started; ++update) {
        EXPECT_EQ(m->IsPlaying("Long"), 1) << update;
        frame();
        if (s->m_iVoice != -1) started = update;
    }
    EXPECT_EQ(started, 33);
    EXPECT_EQ(s->m_iPending, 0);
    EXPECT_EQ(log.calls, 0);
    // It plays to its end (2 s), then the callback comes once.
    for (int i = 0; i < 200 && s->m_iVoice != -1; ++i) frame();
    EXPECT_EQ(s->m_iVoice, -1);
    EXPECT_EQ(log.calls, 1);
    EXPECT_EQ(log.last, s);
    EXPECT_EQ(m->IsPlaying("Long"), 0);
}

// A replay with a delay stops the playing voice and forgets it: the replay
// waits as pending, and the stopped voice is not reported as an end.
TEST_F(WGSoundManagerTest, DelayedReplayStartsAndEndsOnce)
{
    cache("sounds_wii/test/long.snd");
    EndLog log;
    m->SetEndSoundCallback("Long", onEnd, &log);
    m->PlaySound("Long", 0, 0, 1.0f, nullptr, 0.0f);
    WGSoundData* s = m->GetSoundData("Long");
    const int32_t first = s->m_iVoice;
    ASSERT_NE(first, -1);
    frame();
    m->PlaySound("Long", 0, 0, 1.0f, nullptr, 160.0f);
    EXPECT_EQ(zu_sound::getstate(first), 0);
    EXPECT_EQ(s->m_iVoice, -1);
    EXPECT_EQ(s->m_iPending, 1);
    EXPECT_EQ(m->IsPlaying("Long"), 1);
    int32_t updates = 0;
    while (s->m_iVoice == -1 && updates < 30) {
        frame();
        ++updates;
    }
    EXPECT_EQ(updates, 11);
    EXPECT_EQ(log.calls, 0);
    for (int i = 0; i < 200 && s->m_iVoice != -1; ++i) frame();
    EXPECT_EQ(log.calls, 1);
}

// A stop while the sound waits for its delay marks it; when the delay is
// over it starts and stops at once, and the end callback is called once.
TEST_F(WGSoundManagerTest, StopWhileWaitingEndsWhenTheDelayIsOver)
{
    cache("sounds_wii/test/long.snd");
    EndLog log;
    m->SetEndSoundCallback("Long", onEnd, &log);
    m->PlaySound("Long", 1, 0, 1.0f, nullptr, 100.0f);
    m->StopSound("Long");
    WGSoundData* s = m->GetSoundData("Long");
    EXPECT_EQ(s->m_iPending, 1);
    EXPECT_EQ(s->m_iStopRequested, 1);
    EXPECT_EQ(s->m_iLoop, 0);
    EXPECT_EQ(m->IsPlaying("Long"), 0);
    for (int i = 0; i < 12; ++i) frame();
    EXPECT_EQ(log.calls, 1);
    EXPECT_EQ(s->m_iVoice, -1);
    EXPECT_EQ(s->m_iStopRequested, 0);
    EXPECT_EQ(s->m_iPending, 0);
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_EQ(log.calls, 1);
    EXPECT_EQ(host::voicesAcquired(), 0);
}

// An uncached sound is only queued by the sound module: the manager asks
// again each frame until the background load has brought it.
TEST_F(WGSoundManagerTest, UncachedSoundStartsAfterItsLoad)
{
    m->PlaySound("Long", 0, 0, 1.0f, nullptr, 0.0f);
    WGSoundData* s = m->GetSoundData("Long");
    EXPECT_EQ(s->m_iVoice, -1);
    EXPECT_EQ(s->m_iPending, 1);
    for (int i = 0; i < 40 && s->m_iVoice == -1; ++i) frame();
    EXPECT_NE(s->m_iVoice, -1);
    EXPECT_EQ(s->m_iPending, 0);
}

// A fade-out over 2 s halves the volume after about 1 s and stops the
// (looping) sound when its timer ends; a fade-in rises from 0.
TEST_F(WGSoundManagerTest, FadesFollowTheirTimers)
{
    cache("sounds_wii/test/long.snd");
    m->PlaySound("Long", 1, 0, 1.0f, nullptr, 0.0f);
    WGSoundData* s = m->GetSoundData("Long");
    ASSERT_NE(s->m_iVoice, -1);
    m->StopSoundFade("Long", 2.0f);
    ASSERT_NE(s->m_pFadeOutTimer, nullptr);
    WGTimer* fade = s->m_pFadeOutTimer;
    // A second fade-out while one runs changes nothing.
    m->StopSoundFade("Long", 5.0f);
    EXPECT_EQ(s->m_pFadeOutTimer, fade);
    int32_t frames = 0;
    while (fade->GetElapsedTime() < 1.0f) {
        fade->Update();
        frame();
        ++frames;
    }
    EXPECT_NEAR(s->m_iCurrentVolume, 127, 3) << frames;
    EXPECT_NEAR(zu_sound::getvolume(s->m_iVoice), s->m_iCurrentVolume, 1);
    while (s->m_pFadeOutTimer) {
        s->m_pFadeOutTimer->Update();
        frame();
        ASSERT_LT(++frames, 200);
    }
    EXPECT_EQ(m->IsPlaying("Long"), 0);
    EXPECT_EQ(s->m_iCurrentVolume, 255);

    m->StartSoundFade("Long", 1.0f);
    m->PlaySound("Long", 1, 0, 1.0f, nullptr, 0.0f);
    ASSERT_NE(s->m_iVoice, -1);
    EXPECT_EQ(zu_sound::getvolume(s->m_iVoice), 0);
    while (s->m_pFadeInTimer && s->m_pFadeInTimer->GetElapsedTime() < 0.5f) {
        s->m_pFadeInTimer->Update();
        frame();
    }
    EXPECT_NEAR(s->m_iCurrentVolume, 127, 5);
    while (s->m_pFadeInTimer) {
        s->m_pFadeInTimer->Update();
        frame();
    }
    EXPECT_EQ(s->m_iCurrentVolume, 255);
    m->StopSound("Long");
    EXPECT_EQ(m->IsPlaying("Long"), 0);
}

// Pitch follows the game speed when asked; pause and resume reach the voice.
TEST_F(WGSoundManagerTest, PitchPauseAndFree)
{
    cache("sounds_wii/test/long.snd");
    m->PlaySound("Long", 1, 1, 1.0f, nullptr, 0.0f);
    WGSoundData* s = m->GetSoundData("Long");
    EXPECT_EQ(s->m_iPitch, 255);
    EXPECT_EQ(s->m_iFollowGameSpeed, 1);
    // A later call without the flag keeps both.
    m->PlaySound("Long", 1, 0, 1.0f, nullptr, 0.0f);
    EXPECT_EQ(s->m_iPitch, 255);
    EXPECT_EQ(s->m_iFollowGameSpeed, 1);
    const int32_t voice = s->m_iVoice;
    m->SetSoundPaused("Long", 1);
    EXPECT_EQ(zu_sound::getstate(voice), ZU_SOUND_PAUSED);
    m->SetSoundPaused("Long", 0);
    EXPECT_EQ(zu_sound::getstate(voice), ZU_SOUND_PLAYING);
    m->FreeSounds();
    EXPECT_EQ(m->GetSoundCount(), 0);
    EXPECT_EQ(zu_sound::getstate(voice), 0);
}

// A sound at a position is heard from the current level's camera: its volume
// and panning are those of the sound module's 3D computation from the camera
// position, the camera's heading and the source, and follow them while it
// plays.
TEST_F(WGSoundManagerTest, PositionedSoundIsHeardFromTheCamera)
{
    cache("sounds_wii/test/long.snd");
    WGMiniGame* game = new WGMiniGame(WGMiniGame::PLAYER_CONF_DEFAULT);
    g_pMiniGame = game;
    game->m_pBase = zu_base::newbase();
    ASSERT_NE(game->m_pBase, nullptr);
    game->m_pBase->setcamerapos(100.0f, 0.0f, -200.0f);
    game->m_iCameraAngle[0] = 0;
    game->m_iCameraAngle[1] = 1024;
    game->m_iCameraAngle[2] = 0;
    zu_vector3d position(2100.0f, 0.0f, 300.0f);
    const auto heard = [&](int32_t* volume, int32_t* panning) {
        zu_sound_compute3d(100.0f, 0.0f, -200.0f, 1024, position.x, position.y, position.z, 255, 10000.0f, volume,
                           panning);
    };

    m->PlaySound("Long", 1, 1, 1.0f, &position, 0.0f);
    WGSoundData* s = m->GetSoundData("Long");
    ASSERT_NE(s->m_iVoice, -1);
    EXPECT_EQ(s->m_pPosition, &position);
    int32_t volume = 0, panning = 0;
    heard(&volume, &panning);
    EXPECT_GT(volume, 0);
    EXPECT_NE(panning, 0);
    EXPECT_EQ(zu_sound::getvolume(s->m_iVoice), volume);
    EXPECT_EQ(zu_sound::getpanning(s->m_iVoice), panning);
    EXPECT_EQ(zu_sound::getpitch(s->m_iVoice), 255);

    // The source moves: the next update follows it.
    position = zu_vector3d(-3000.0f, 0.0f, 1000.0f);
    frame();
    heard(&volume, &panning);
    EXPECT_EQ(zu_sound::getvolume(s->m_iVoice), volume);
    EXPECT_EQ(zu_sound::getpanning(s->m_iVoice), panning);

    // Without a level the same call plays in 2D.
    m->StopSound("Long");
    game->m_pBase->free();
    game->m_pBase = nullptr;
    m->PlaySound("Long", 1, 0, 1.0f, &position, 0.0f);
    EXPECT_EQ(s->m_pPosition, nullptr);
    EXPECT_EQ(zu_sound::getpanning(s->m_iVoice), 0);
    EXPECT_EQ(zu_sound::getvolume(s->m_iVoice), 255);
    m->StopSound("Long");
    delete game;
    g_pMiniGame = nullptr;
    WGMiniGame_ResetStatics();
}

}  // namespace
}  // namespace wgsoundmanagertest
