// Streamed voices: a spoken line by text id from the disc through the
// asynchronous read, the memory file and the sound module's background load,
// its listener told when it begins and ends; one stream loading at a time;
// files that do not open and lines that never get a voice.
#include <filesystem>
#include <string>
#include <vector>

#include "WGLocales.h"
#include "WGSoundManager.h"
#include "WGSoundVoice.h"
#include "wgmedia_rig.h"
#include "zu_filememory.h"
#include "zu_locgen.h"

namespace wgsoundvoicetest {
namespace {


struct Listener : ISoundVoiceListener {
    std::vector<uint32_t> begins;
    std::vector<uint32_t> ends;
    void SoundVoiceBegin() override { begins.push_back(host::clockMs()); }
    void SoundVoiceEnd() override { ends.push_back(host::clockMs()); }
};

class WGSoundVoiceTest : public wgmediarig::MediaTest {
protected:
    void SetUp() override
    {
        wgmediarig::MediaTest::SetUp();
        // A table with its own voices, a line with a voice and one without
        // (the application has made English current already).
        zu_locgenlanguage language;
        language.code = "FR";
        zu_locgenerror error;
        ASSERT_TRUE(zu_locgen_parse("HELLO, \"Hello01\", \"Hello\", 0\nQUIET, \"\", \"Quiet\", 0\n", "test.txt",
                                    language, &error))
            << error.text();
        table = zu_locgen_pack(zu_locgen_table(language.entries), "FR");
        ASSERT_EQ(WGLocales::AddLanguage(LANGUAGE_FR, "FR", table.data(), int32_t(table.size()), 1), 1);
        ASSERT_EQ(zu_singleton<WGLocales>::getinstance()->SetLanguage(LANGUAGE_FR), 1);
        // The voice plays 1 s.
        wgmediarig::workfile("sounds_wii/FR/Hello01.snd", wgmediarig::sinefile(16000));
        wgmediarig::workfile("sounds_wii/test/music.snd", wgmediarig::sinefile(32000));
        zu_test_writekeyfile("levels/Test/Sounds.cfgb", zu_test_keys{{"ChildCountSound", "1"},
                                                             {"Sound0name", "Music"},
                                                             {"Sound0volume", "1.0"},
                                                             {"Sound0ChildCountFile", "1"},
                                                             {"Sound0File0name", "test/music.snd"}});
        zu_singleton<WGSoundManager>::getinstance()->LoadSoundsFromFile("levels/Test/Sounds");
        v = zu_singleton<WGSoundVoice>::getinstance();
    }

    // One frame as the application runs it: the voices' step, the sound
    // module's background step, the presented frame.
    int32_t frame()
    {
        const int32_t result = v->Update();
        zu_sound_mixer();
        wgmediarig::present();
        return result;
    }

    int32_t state(int32_t slot) { return v->GetStream(slot)->m_iState; }

    std::string table;
    WGSoundVoice* v = nullptr;
};

// The line is read, waits 0.2 s, is loaded by the sound module in the
// background (it is not cached), and begins only when a voice plays it; it
// ends one sound length after it began.
TEST_F(WGSoundVoiceTest, VoiceLineBeginsAndEndsOneLengthApart)
{
    Listener listener;
    EXPECT_EQ(v->PlayVoiceStream("HELLO", &listener), 1);
    EXPECT_EQ(state(0), WGSoundVoice::STREAM_REQUESTED);
    EXPECT_STREQ(v->GetStream(0)->m_sFileName.getstrbuffer(), "sounds_wii/FR/Hello01.snd");
    int32_t frames = 0;
    while (listener.begins.empty() && frames < 100) {
        frame();
        ++frames;
    }
    ASSERT_EQ(listener.begins.size(), 1u);
    EXPECT_EQ(state(0), WGSoundVoice::STREAM_PLAYING);
    EXPECT_NE(v->GetStream(0)->m_iVoice, -1);
    // Its memory file went once the voice played.
    void* data = nullptr;
    int32_t size = 0;
    zu_filememory_getbuffer("sounds_wii/FR/Hello01.snd", &data, &size);
    EXPECT_EQ(data, nullptr);
    while (listener.ends.empty() && frames < 300) {
        frame();
        ++frames;
    }
    ASSERT_EQ(listener.ends.size(), 1u);
    EXPECT_EQ(state(0), WGSoundVoice::STREAM_IDLE);
    const int32_t apart = int32_t(listener.ends[0] - listener.begins[0]);
    EXPECT_GE(apart, wgmediarig::sinems(16000));
    EXPECT_LE(apart, wgmediarig::sinems(16000) + 3 * 17);
}

// An id without a voice does nothing; a second request on a slot clears it.
TEST_F(WGSoundVoiceTest, RequestsOnTheSlots)
{
    Listener listener;
    EXPECT_EQ(v->PlayVoiceStream("QUIET", &listener), 1);
    EXPECT_EQ(v->PlayVoiceStream("MISSING", &listener), 1);
    EXPECT_EQ(state(0), WGSoundVoice::STREAM_IDLE);
    EXPECT_EQ(v->PlaySoundStream("Nothing"), 0);
    EXPECT_EQ(state(1), WGSoundVoice::STREAM_IDLE);
    EXPECT_EQ(v->PlaySoundStream("music"), 1);
    EXPECT_EQ(state(1), WGSoundVoice::STREAM_REQUESTED);
    EXPECT_STREQ(v->GetStream(1)->m_sFileName.getstrbuffer(), "sounds_wii/test/music.snd");
    EXPECT_EQ(v->GetStream(1)->m_pListener, nullptr);
    frame();
    EXPECT_EQ(state(1), WGSoundVoice::STREAM_LOADING);
    EXPECT_EQ(v->IsLoadingBusy(), 1);
    // A new request drops the load.
    EXPECT_EQ(v->PlaySoundStream("MUSIC"), 1);
    EXPECT_EQ(state(1), WGSoundVoice::STREAM_REQUESTED);
    EXPECT_EQ(v->IsLoadingBusy(), 0);
    v->ReInit();
    EXPECT_EQ(state(1), WGSoundVoice::STREAM_IDLE);
}

// Two requests in one frame: slot 0 loads first; slot 1 starts loading only
// once slot 0's read has finished.
TEST_F(WGSoundVoiceTest, OneStreamLoadsAtATime)
{
    Listener listener;
    v->PlayVoiceStream("HELLO", &listener);
    v->PlaySoundStream("Music");
    EXPECT_EQ(frame(), 1);
    EXPECT_EQ(state(0), WGSoundVoice::STREAM_LOADING);
    EXPECT_EQ(state(1), WGSoundVoice::STREAM_REQUESTED);
    // Slot 1 waits while slot 0 reads; it starts in the frame slot 0's read
    // ends.
    int32_t frames = 0;
    while (state(0) == WGSoundVoice::STREAM_LOADING) {
        EXPECT_EQ(state(1), WGSoundVoice::STREAM_REQUESTED);
        frame();
        ASSERT_LT(++frames, 100);
    }
    EXPECT_EQ(state(0), WGSoundVoice::STREAM_LOADED);
    EXPECT_EQ(state(1), WGSoundVoice::STREAM_LOADING);
    // Both play in the end; pausing reaches both voices.
    for (int i = 0; i < 100 && (state(0) != WGSoundVoice::STREAM_PLAYING || state(1) != WGSoundVoice::STREAM_PLAYING);
         ++i)
        frame();
    ASSERT_EQ(state(0), WGSoundVoice::STREAM_PLAYING);
    ASSERT_EQ(state(1), WGSoundVoice::STREAM_PLAYING);
    v->PauseAll(1);
    EXPECT_EQ(zu_sound::getstate(v->GetStream(0)->m_iVoice), ZU_SOUND_PAUSED);
    EXPECT_EQ(zu_sound::getstate(v->GetStream(1)->m_iVoice), ZU_SOUND_PAUSED);
    v->PauseAll(0);
    EXPECT_EQ(zu_sound::getstate(v->GetStream(1)->m_iVoice), ZU_SOUND_PLAYING);
}

// A file that does not open stays requested and is tried again each frame;
// the rest of that frame's step is skipped.
TEST_F(WGSoundVoiceTest, FileThatDoesNotOpenStaysRequested)
{
    Listener listener;
    v->PlayVoiceStream("HELLO", &listener);
    v->PlaySoundStream("Music");
    // The file goes after the request.
    std::filesystem::remove(zu_test_tmpdir() / "work" / "sounds_wii" / "FR" / "Hello01.snd");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(frame(), 0);
        EXPECT_EQ(state(0), WGSoundVoice::STREAM_REQUESTED);
        EXPECT_EQ(state(1), WGSoundVoice::STREAM_REQUESTED);
    }
    // The file comes: the line goes on.
    wgmediarig::workfile("sounds_wii/FR/Hello01.snd", wgmediarig::sinefile(16000));
    EXPECT_EQ(frame(), 1);
    EXPECT_EQ(state(0), WGSoundVoice::STREAM_LOADING);
}

// A loaded line asks for a voice each frame; when none comes for 2 s it is
// given up with a console line, its memory file dropped, and no listener
// call is made.
TEST_F(WGSoundVoiceTest, LineWithoutAVoiceIsGivenUpAfterTwoSeconds)
{
    // Every voice busy with a looping sound.
    zu_sound::setstreamblocksize(0);
    for (int i = 0; i < 16; ++i) ASSERT_NE(zu_sound::play2d(const_cast<char*>("sounds_wii/test/music.snd"), 255, 256, 0, 6), -1);
    zu_sound::setstreamblocksize(4096);
    Listener listener;
    v->PlayVoiceStream("HELLO", &listener);
    int32_t frames = 0;
    while (state(0) != WGSoundVoice::STREAM_LOADED && frames < 100) {
        frame();
        ++frames;
    }
    ASSERT_EQ(state(0), WGSoundVoice::STREAM_LOADED);
    frames = 0;
    while (state(0) == WGSoundVoice::STREAM_LOADED && frames < 400) {
        frame();
        ++frames;
    }
    EXPECT_EQ(state(0), WGSoundVoice::STREAM_IDLE);
    // 0.2 s of waiting, then 2 s of asking, at 16 ms a frame.
    EXPECT_NEAR(frames, (200 + 2000) / wgmediarig::kFrameMs, 2);
    EXPECT_TRUE(zu_test_logged("no voice for sounds_wii/FR/Hello01.snd"));
    EXPECT_TRUE(listener.begins.empty());
    EXPECT_TRUE(listener.ends.empty());
    void* data = nullptr;
    int32_t size = 0;
    zu_filememory_getbuffer("sounds_wii/FR/Hello01.snd", &data, &size);
    EXPECT_EQ(data, nullptr);
}

}  // namespace
}  // namespace wgsoundvoicetest
