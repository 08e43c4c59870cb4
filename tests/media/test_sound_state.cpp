// The sound module's state: init and reset, the settings, the script voice
// records, and what a second init and the module table's reset release.
#include "zu_soundrig.h"
#include "zu_file.h"
#include "zu_modules.h"

// Inside the helpers' namespace: the folder's tests share one unity source.
namespace soundrig {
namespace {

using SoundState = SoundRig;

TEST_F(SoundState, InitBuildsTheStateAndSettingsClamp)
{
    zu_tglobalsound* g = zu_sound_getglobal();
    ASSERT_NE(g->cache, nullptr);
    EXPECT_EQ(zu_sound_getcachesize(), 16);
    for (int32_t i = 0; i < 16; ++i) {
        EXPECT_EQ(cell(i)->sound, nullptr);
        EXPECT_EQ(cell(i)->age, 0);
    }
    EXPECT_EQ(zu_sound_getglobalvolume(), 256);
    EXPECT_EQ(zu_sound_getstreamblocksize(), 0);
    EXPECT_NE(g->pending, nullptr);
    EXPECT_EQ(g->pendingcount, 0);
    EXPECT_EQ(zu_driver_issoundenabled(), 1);

    const struct {
        void (*set)(int32_t);
        int32_t (*get)();
        int32_t value, stored;
    } settings[] = {
        {zu_sound_setstreamblocksize, zu_sound_getstreamblocksize, -5, 0},
        {zu_sound_setstreamblocksize, zu_sound_getstreamblocksize, 4096, 4096},
        {zu_sound_setglobalvolume, zu_sound_getglobalvolume, 300, 256},
        {zu_sound_setglobalvolume, zu_sound_getglobalvolume, -1, 0},
        {zu_sound_setglobalvolume, zu_sound_getglobalvolume, 128, 128},
    };
    for (const auto& s : settings) {
        s.set(s.value);
        EXPECT_EQ(s.get(), s.stored) << s.value;
    }
}

TEST_F(SoundState, ScriptVoiceRecordsClampAndIgnoreBadIndices)
{
    const struct {
        void (*set)(int32_t, int32_t);
        int32_t (*get)(int32_t);
        int32_t value, stored;
    } fields[] = {
        {zu_sound_voicesetpitch, zu_sound_voicegetpitch, 9000, 8192},
        {zu_sound_voicesetpitch, zu_sound_voicegetpitch, -1, 0},
        {zu_sound_voicesetpanning, zu_sound_voicegetpanning, -400, -255},
        {zu_sound_voicesetpanning, zu_sound_voicegetpanning, 300, 255},
        {zu_sound_voicesetvolume, zu_sound_voicegetvolume, 256, 255},
        {zu_sound_voicesetvolume, zu_sound_voicegetvolume, -3, 0},
        {zu_sound_voicesetstatus, zu_sound_voicegetstatus, -77, -77},
        {zu_sound_voicesetfrequency, zu_sound_voicegetfrequency, 0, 0},
        {zu_sound_voicesetsize, zu_sound_voicegetsize, -9, -9},
        {zu_sound_voicesetuservalue, zu_sound_voicegetuservalue, 123456, 123456},
    };
    for (const auto& f : fields) {
        f.set(3, f.value);
        EXPECT_EQ(f.get(3), f.stored) << f.value;
        // Outside 0-15 a setter does nothing and a getter answers 0.
        for (int32_t bad : {16, -1, INT32_MIN}) {
            f.set(bad, 5);
            EXPECT_EQ(f.get(bad), 0) << bad;
        }
    }
    int cookie = 0;
    zu_sound_voicesetbuffer(15, &cookie);
    zu_sound_voicesetuserpointer(0, &cookie);
    EXPECT_EQ(zu_sound_voicegetbuffer(15), &cookie);
    EXPECT_EQ(zu_sound_voicegetuserpointer(0), &cookie);
    zu_sound_voicesetbuffer(16, &cookie);
    EXPECT_EQ(zu_sound_voicegetbuffer(16), nullptr);
    // Init clears the records.
    zu_sound_init();
    EXPECT_EQ(zu_sound_voicegetbuffer(15), nullptr);
    EXPECT_EQ(zu_sound_voicegetpitch(3), 0);
}

TEST_F(SoundState, FreeScriptVoice)
{
    const struct {
        int32_t status9;     // record 9's status, the others at 3 (in use, kept)
        int32_t free;
    } cases[] = {{1, 9}, {3, -1}, {0, 9}, {8, -1}, {16, 9}};
    for (const auto& c : cases) {
        for (int32_t v = 0; v < 16; ++v) zu_sound_voicesetstatus(v, v == 9 ? c.status9 : 3);
        EXPECT_EQ(zu_sound_getfreevoice(), c.free) << c.status9;
    }
    // A free record comes before any record that may be taken.
    zu_sound_voicesetstatus(2, 1);
    zu_sound_voicesetstatus(12, 0);
    EXPECT_EQ(zu_sound_getfreevoice(), 12);
}

// Two loads pending (block reads of files on the disc).
class SoundStatePending : public SoundRig {
protected:
    int32_t files[2] = {-1, -1};
    void pendtwo()
    {
        discfile("a.snd", soun(32000, sineimage()));
        discfile("b.snd", soun(32000, sineimage()));
        zu_sound_setstreamblocksize(4096);
        blockreads();
        EXPECT_EQ(zu_sound_play2d("a.snd", 255, 256, 0, 0), -1);
        EXPECT_EQ(zu_sound_play2d("b.snd", 255, 256, 0, 0), -1);
        ASSERT_EQ(zu_sound_getglobal()->pendingcount, 2);
        for (int32_t i = 0; i < 2; ++i) {
            files[i] = zu_sound_getglobal()->pending[i].file;
            EXPECT_GT(zu_file_getfilesize(files[i]), 0);
        }
    }
    void expectclosed()
    {
        for (int32_t f : files) EXPECT_EQ(zu_file_getfilesize(f), 0) << f;
    }
};

TEST_F(SoundStatePending, ResetClosesThePendingFilesAndANewInitStartsEmpty)
{
    pendtwo();
    zu_sound_reset();
    expectclosed();
    EXPECT_EQ(zu_sound_getglobal()->pending, nullptr);
    EXPECT_EQ(zu_sound_getglobal()->cache, nullptr);
    EXPECT_EQ(zu_driver_issoundenabled(), 0);
    // Nothing plays, caches or steps until the next init.
    EXPECT_EQ(zu_sound_play2d("a.snd", 255, 256, 0, 2), -1);
    zu_sound_mixer();
    zu_sound_init();
    EXPECT_EQ(zu_sound_getglobal()->pendingcount, 0);
    EXPECT_EQ(zu_sound_getcachesize(), 16);
}

// A second init releases the old cache and the pending loads first.
TEST_F(SoundStatePending, ASecondInitReleasesTheOldCacheAndLoads)
{
    fill(0, "x", 16, counted("x"));
    fill(7, "y", 3, counted("y"));
    pendtwo();
    zu_sound_setglobalvolume(10);
    zu_sound_init();
    EXPECT_EQ(g_released, 2);
    expectclosed();
    EXPECT_EQ(zu_sound_getglobal()->pendingcount, 0);
    EXPECT_EQ(zu_sound_getcachesize(), 16);
    EXPECT_EQ(cell(0)->sound, nullptr);
    EXPECT_EQ(zu_sound_getglobalvolume(), 256);
    EXPECT_EQ(zu_sound_getstreamblocksize(), 0);
    EXPECT_EQ(zu_driver_issoundenabled(), 1);
}

// The kernel's reset (the module table's row) leaves no voice, no cached
// sound and no pending read behind.
TEST_F(SoundStatePending, TheModuleTableResetLeavesNothingBehind)
{
    zu_tsound* sine = sinesound();
    ASSERT_EQ(zu_sound_playvoice2d(sine, 255, 256, 0, ZU_SOUND_LOOP), 0);
    fill(0, "x", 16, counted("x"));
    pendtwo();
    const zu_tmodule* row = zu_modules_findmodule("zu_sound");
    ASSERT_NE(row, nullptr);
    row->reset();
    EXPECT_EQ(g_released, 1);
    expectclosed();
    EXPECT_EQ(zu_driver_issoundenabled(), 0);
    EXPECT_EQ(host::voicesAcquired(), 0);
    EXPECT_EQ(zu_sound_getglobal()->pending, nullptr);
    EXPECT_EQ(zu_sound_getglobal()->pendingcount, 0);
    EXPECT_EQ(zu_sound_getglobal()->cache, nullptr);
    row->reset();  // a second reset finds nothing
    zu_sound_free(sine);
}

}  // namespace
}  // namespace soundrig
