// Streamed music: the ring buffer refilled from a WAV file's sample data,
// wrapping inside the data, fed to the driver's stream (its test control on,
// unless said otherwise), and the files that open no music.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/host_clock.h"
#include "ktx3_wii.h"
#include "sound_testfiles.h"
#include "zu_driver.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_sound.h"
#include "zu_testfixture.h"

namespace soundmusic {

using soundfiles::Bytes;

// The sample data of a test file: byte i is i mod 200.
Bytes pattern(int32_t size)
{
    Bytes d(size_t(size), 0);
    for (int32_t i = 0; i < size; ++i) d[size_t(i)] = uint8_t(i % 200);
    return d;
}

// A WAV file: "fmt ", "data" holding the data (padded to an even length),
// then a chunk of 0xEE bytes that music must never read.
Bytes wav(int32_t channels, int32_t bits, int32_t rate, const Bytes& data)
{
    using namespace soundfiles;
    Bytes body = riff("data", data);
    if (data.size() & 1) body.push_back(0);
    return soundfiles::wav({fmt(channels, rate, bits), body, riff("junk", Bytes(64, 0xEE))});
}

void install(const char* name, const Bytes& file)
{
    zu_filememory_directinstall(name, file.data(), int32_t(file.size()));
}

int32_t openhandles()
{
    int32_t open = 0;
    for (int32_t i = 0; i < ptr_tfileglobal.nbhandle; ++i)
        if (ptr_tfileglobal.handle[i].kind != ZU_FILE_KIND_CLOSED) ++open;
    return open;
}

class SoundMusic : public ZuTest {
protected:
    zu_tglobalsound* g = nullptr;

    void SetUp() override
    {
        ZuTest::SetUp();
        zu_driver_start(nullptr, 1048576, nullptr);
        zu_sound_init();
        zu_driver_soundinit();  // when the module's init did not
        ASSERT_EQ(zu_driver_issoundenabled(), 1);
        zu_sound_setglobalvolume(256);
        zu_cppdriver::soundacceptdoublebuffer_for_test(1);
        g = zu_sound_getglobal();
    }
    void TearDown() override
    {
        zu_sound_resetmusic();
        zu_sound_reset();
        zu_driver_soundreset();
        ZuTest::TearDown();
    }
    // The buffer's bytes against the data read from position from on, wrapping.
    static Bytes ring(const Bytes& data, int64_t from)
    {
        Bytes out(ZU_SOUND_MUSICBUFFER);
        for (int64_t k = 0; k < ZU_SOUND_MUSICBUFFER; ++k) out[size_t(k)] = data[size_t((from + k) % int64_t(data.size()))];
        return out;
    }
    Bytes buffer() const
    {
        const auto* p = static_cast<const uint8_t*>(g->musicbuffer);
        return p ? Bytes(p, p + ZU_SOUND_MUSICBUFFER) : Bytes{};
    }
};

TEST_F(SoundMusic, FortyThousandBytesWrapOnTheFirstFeed)
{
    const Bytes data = pattern(40000);
    install("music.wav", wav(2, 16, 8192, data));
    zu_sound_initmusic("music.wav", 200, 3);
    ASSERT_NE(g->musicbuffer, nullptr);
    // Init read bytes 0-16383 (handed to the stream) and 16384-32767.
    EXPECT_EQ(g->musicposition, 32768);
    EXPECT_EQ(buffer(), ring(data, 16384));
    EXPECT_EQ(ptr_tcppdriverglobal.streamopen, 1);
    EXPECT_EQ(ptr_tcppdriverglobal.streamrate, 8192);
    EXPECT_EQ(ptr_tcppdriverglobal.streamstereo, 1);
    EXPECT_EQ(ptr_tcppdriverglobal.streamsize, 32768);
    EXPECT_EQ(ptr_tcppdriverglobal.streamvolume, 200);
    EXPECT_EQ(ptr_tcppdriverglobal.streamlast, 3);
    // The first feed: the last 7,232 bytes and 9,152 from the start.
    EXPECT_EQ(zu_sound_updatemusic(100, 0), 1);
    EXPECT_EQ(g->musicposition, 9152);
    EXPECT_EQ(buffer(), ring(data, 32768));
    EXPECT_EQ(ptr_tcppdriverglobal.streamvolume, 100);
    // Both halves full: the stream takes nothing until one has played
    // (16,384 bytes of stereo at 8,192 Hz: 500 ms).
    EXPECT_EQ(zu_sound_updatemusic(100, 0), 0);
    EXPECT_EQ(g->musicposition, 9152);
    host::clockAdvance(500);
    EXPECT_EQ(zu_sound_updatemusic(100, 0), 0);
    EXPECT_EQ(g->musicposition, 25536);
    EXPECT_EQ(buffer(), ring(data, 9152));
}

TEST_F(SoundMusic, WithoutTheStreamEveryFeedReadsOn)
{
    // As on the console: the stream refuses, the data position moves anyway.
    zu_cppdriver::soundacceptdoublebuffer_for_test(0);
    const Bytes data = pattern(40000);
    install("music.wav", wav(1, 16, 22050, data));
    zu_sound_initmusic("music.wav", 255, 0);
    ASSERT_NE(g->musicbuffer, nullptr);
    EXPECT_EQ(zu_sound_updatemusic(255, 0), 1);
    EXPECT_EQ(zu_sound_updatemusic(255, 0), 0);
    EXPECT_EQ(g->musicposition, 25536);
    EXPECT_EQ(zu_sound_updatemusic(255, 0), 1);
    EXPECT_EQ(g->musicposition, 1920);
}

TEST_F(SoundMusic, ShortMusicWrapsWithinItsData)
{
    for (int32_t size : {6000, 16382, 2, 7}) {
        SCOPED_TRACE(size);
        // Whole frames only: 7 bytes of 16-bit mono play as 6.
        const Bytes data = pattern(size & ~1);
        install("short.wav", wav(1, 16, 22050, pattern(size)));
        zu_sound_initmusic("short.wav", 255, 0);
        ASSERT_NE(g->musicbuffer, nullptr);
        EXPECT_EQ(buffer(), ring(data, ZU_SOUND_MUSICBUFFER));
        // Read 32,768 bytes; the position goes back to 0 only when more is read.
        EXPECT_EQ(g->musicposition, (2 * ZU_SOUND_MUSICBUFFER - 1) % (size & ~1) + 1);
        EXPECT_EQ(zu_sound_updatemusic(255, 0), 1);
        EXPECT_EQ(buffer(), ring(data, 2 * ZU_SOUND_MUSICBUFFER));
        zu_sound_resetmusic();
        zu_filememory_uninstall("short.wav");
    }
}

TEST_F(SoundMusic, FilesThatOpenNoMusic)
{
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"8-bit", wav(1, 8, 22050, pattern(20000))},
        {"24-bit", wav(2, 24, 22050, pattern(24000))},
        {"3 channels", wav(3, 16, 22050, pattern(24000))},
        {"no channel", wav(0, 16, 22050, pattern(24000))},
        {"empty data", wav(2, 16, 22050, Bytes{})},
        {"less than a frame", wav(2, 16, 22050, pattern(3))},
        {"not a WAV file", Bytes(100, 'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        install("bad.wav", c.file);
        zu_sound_initmusic("bad.wav", 255, 0);
        EXPECT_EQ(g->musicbuffer, nullptr);
        EXPECT_EQ(ptr_tcppdriverglobal.streamopen, 0);
        EXPECT_EQ(openhandles(), 0);
        EXPECT_EQ(zu_sound_updatemusic(255, 0), 1);
        zu_filememory_uninstall("bad.wav");
    }
    zu_sound_initmusic("missing.wav", 255, 0);
    EXPECT_EQ(g->musicbuffer, nullptr);
}

TEST_F(SoundMusic, LifeCycle)
{
    EXPECT_EQ(zu_sound_updatemusic(255, 0), 1);  // no music
    install("one.wav", wav(1, 16, 22050, pattern(40000)));
    install("two.wav", wav(2, 16, 44100, pattern(50000)));
    zu_sound_initmusic("one.wav", 255, 0);
    EXPECT_EQ(openhandles(), 1);
    // A second init closes the first file before it opens the new one.
    zu_sound_initmusic("two.wav", 255, 0);
    EXPECT_EQ(openhandles(), 1);
    EXPECT_EQ(g->musicinfo->samplerate, 44100);
    EXPECT_EQ(ptr_tcppdriverglobal.streamrate, 44100);
    // The module's reset keeps the music; only resetmusic (sound on) closes it.
    zu_sound_reset();
    zu_driver_soundreset();
    EXPECT_NE(g->musicbuffer, nullptr);
    zu_sound_resetmusic();
    EXPECT_NE(g->musicbuffer, nullptr);  // sound off: nothing done
    zu_sound_init();
    zu_driver_soundinit();
    zu_sound_resetmusic();
    EXPECT_EQ(g->musicbuffer, nullptr);
    EXPECT_EQ(g->musicinfo, nullptr);
    EXPECT_EQ(openhandles(), 0);
    EXPECT_EQ(ptr_tcppdriverglobal.streamopen, 0);
    // Sound off: init opens nothing.
    zu_driver_soundreset();
    zu_sound_initmusic("one.wav", 255, 0);
    EXPECT_EQ(g->musicbuffer, nullptr);
}

}  // namespace soundmusic
