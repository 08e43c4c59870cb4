// The video streams' sample files the build writes (tools/mediagen): each
// stream reads back through the stream reader with its frame size, method,
// rates, samples per frame and frame count; the pictures and the tone are
// what was drawn; the picture sequences open with their frames and companion
// sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/host_adpcm.h"
#include "zu_animatedsprite.h"
#include "zu_bitmap.h"
#include "zu_filememory.h"
#include "zu_mediagen.h"
#include "zu_sound.h"
#include "zu_testfiles.h"
#include "zu_testfixture.h"
#include "zu_videostream.h"

namespace videomediagen {

// Checks generated sample media by reading them through the engine's own stream, sprite and sound
// loaders. datafile fetches a file's bytes from the host's sample folder, MemoryFiles installs
// them under their bare names, and Reader opens a stream by such a name. The tests then compare
// what comes back with fixed values, reading pictures through pixel and pictureof. The memory
// files have to be installed before anything opens them and must outlive the Reader, which
// declaring them first ensures.
std::vector<uint8_t> datafile(const std::string& name)
{
    return zu_test_readhostfile(std::string(ZU_SAMPLE_DATA_DIR) + "/videos/mediagen/" + name);
}

// The data files as memory files of their names while the test runs.
class MemoryFiles {
public:
    explicit MemoryFiles(std::vector<std::string> names) : names_(std::move(names))
    {
        for (const std::string& n : names_) {
            const std::vector<uint8_t> bytes = datafile(n);
            // An unreadable file is reported by name and the loop goes on. A fatal ASSERT could
            // not be used here, since it returns from the function and a constructor does not
            // allow that.
            EXPECT_FALSE(bytes.empty()) << n;
            zu_filememory_directinstall(n.c_str(), bytes.data(), int32_t(bytes.size()));
        }
    }
    ~MemoryFiles()
    {
        // Removing the names keeps one test's files from being found by the next, or by the next
        // round of a loop.
        for (const std::string& n : names_) zu_filememory_uninstall(n.c_str());
    }

private:
    std::vector<std::string> names_;
};

// A stream open for reading, closed and freed at the end.
class Reader {
public:
    explicit Reader(const char* name) : stream_(zu_videostream_new())
    {
        // Only an answer of exactly 1 counts as open; the null test comes first so that a failed
        // creation never reaches the open call.
        opened_ = stream_ && zu_videostream_open(stream_, name, ZU_VIDEOSTREAM_READ) == 1;
    }
    ~Reader()
    {
        // Close comes before free because it still needs the stream record. Both run even when
        // opening failed, so a test may leave early through an ASSERT.
        zu_videostream_close(stream_);
        zu_videostream_free(stream_);
    }
    bool opened() const { return opened_; }
    // Gives the tests direct access to record fields, such as videocrunch; get() passes the same
    // pointer to the library's functions, and ownership stays here.
    zu_tvideostream* operator->() const { return stream_; }
    zu_tvideostream* get() const { return stream_; }

private:
    zu_tvideostream* stream_;
    bool opened_ = false;
};

// Reads one 16-bit pixel, low byte first, so the bytes 00 F8 give 0xF800. Rows follow each other
// without padding: in a 32 x 24 picture, pixel 31, 23 is word 767 and starts at byte 1534. Nothing
// checks the range, so x and y must lie inside the picture.
uint16_t pixel(zu_tbitmap* b, int32_t x, int32_t y)
{
    const uint8_t* p = zu_bitmap_getpicture(b) + (int64_t(y) * zu_bitmap_getsizex(b) + x) * 2;
    return uint16_t(p[0] | p[1] << 8);
}

// Copies the whole picture, two bytes a pixel, so that it can still be compared after the next
// read has changed the stream's bitmap. A 320 x 240 frame takes 153,600 bytes.
std::vector<uint8_t> pictureof(zu_tbitmap* b)
{
    const uint8_t* p = zu_bitmap_getpicture(b);
    return std::vector<uint8_t>(p, p + size_t(zu_bitmap_getsizex(b)) * size_t(zu_bitmap_getsizey(b)) * 2);
}

// What one file must report. The zeros in sizex and frequency also choose the branch in the test:
// there the bitmap or the sound must be null.
struct Stream {
    const char* name;
    int32_t sizex, sizey;  // 0: no pictures
    int32_t method;
    int32_t fps;
    int32_t frames;
    int32_t frequency;  // 0: no sound
    int32_t stereo;
    // Samples in one frame of sound. For the tone, 22,050 samples a second over 25 frames make
    // 882.
    int32_t sampleperframe;
};

const Stream kStreams[] = {
    {"tiny_m0.vid", 32, 24, 0, 25, 3, 0, 0, 0},
    {"gradient_m6.vid", 64, 48, 6, 25, 4, 0, 0, 0},
    {"gradient_m7.vid", 64, 48, 7, 25, 4, 0, 0, 0},
    {"gradient_m8.vid", 64, 48, 8, 25, 4, 0, 0, 0},
    {"gradient_m9.vid", 64, 48, 9, 25, 4, 0, 0, 0},
    {"stream_m10.vid", 320, 240, 10, 25, 20, 0, 0, 0},
    {"stream_m11.vid", 320, 240, 11, 25, 20, 0, 0, 0},
    {"tone440.vid", 0, 0, 0, 0, 25, 22050, 0, 882},
    {"stereo.vid", 0, 0, 0, 0, 16, 32000, 1, 1024},
    {"intro.vid", 320, 240, 11, 25, 25, 0, 0, 0},
};

using VideoMediagen = ZuTest;

TEST_F(VideoMediagen, StreamsReadBackWithTheirSizesMethodsRatesAndFrames)
{
    for (const Stream& e : kStreams) {
        SCOPED_TRACE(e.name);
        MemoryFiles files({e.name});
        Reader s(e.name);
        ASSERT_TRUE(s.opened());
        EXPECT_EQ(s->videocrunch, e.method);
        EXPECT_EQ(zu_videostream_getframepersecond(s.get()), e.fps);
        EXPECT_EQ(zu_videostream_getnbframe(s.get()), e.frames);
        zu_tbitmap* b = zu_videostream_getbitmap(s.get());
        if (e.sizex == 0) {
            EXPECT_EQ(b, nullptr);
        } else {
            // Fatal, because the size checks below would use the null bitmap.
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(zu_bitmap_getsizex(b), e.sizex);
            EXPECT_EQ(zu_bitmap_getsizey(b), e.sizey);
            EXPECT_EQ(zu_bitmap_getbitpixel(b), 16);
        }
        zu_tsound* sound = zu_videostream_getsound(s.get());
        if (e.frequency == 0) {
            EXPECT_EQ(sound, nullptr);
        } else {
            ASSERT_NE(sound, nullptr);
            EXPECT_EQ(zu_sound_getfreq(sound), e.frequency);
            EXPECT_EQ(zu_sound_getstereo(sound), e.stereo);
            EXPECT_EQ(zu_sound_getnbsample(sound), e.sampleperframe);
            // The sound's length and the stream's own field are separate values and must agree.
            EXPECT_EQ(s->sampleperframe, e.sampleperframe);
        }
        // Every frame in turn, then frame 0 again.
        for (int32_t f = 0; f <= e.frames; ++f) EXPECT_EQ(zu_videostream_read(s.get()), f < e.frames ? f : 0);
    }
}

TEST_F(VideoMediagen, SolidFramesHoldTheirColoursAndMovingFramesDiffer)
{
    {
        MemoryFiles files({"tiny_m0.vid"});
        Reader s("tiny_m0.vid");
        ASSERT_TRUE(s.opened());
        // Full red, full green and full blue in 5-6-5 bits, one for each frame. A byte swap or a
        // wrong channel order would change at least one of them.
        const uint16_t colours[3] = {0xF800, 0x07E0, 0x001F};
        for (int32_t f = 0; f < 3; ++f) {
            SCOPED_TRACE(f);
            ASSERT_EQ(zu_videostream_read(s.get()), f);
            zu_tbitmap* b = zu_videostream_getbitmap(s.get());
            // ASSERT ends the test at the first wrong pixel instead of printing up to 768
            // failures.
            for (int32_t y = 0; y < 24; ++y)
                for (int32_t x = 0; x < 32; ++x) ASSERT_EQ(pixel(b, x, y), colours[f]) << x << "," << y;
        }
    }
    for (const char* name : {"stream_m10.vid", "stream_m11.vid", "intro.vid"}) {
        SCOPED_TRACE(name);
        MemoryFiles files({name});
        Reader s(name);
        ASSERT_TRUE(s.opened());
        // Starts empty, so frame 0 differs from it by length alone; the real comparisons begin
        // with frame 1.
        std::vector<uint8_t> last;
        for (int32_t f = 0; f < zu_videostream_getnbframe(s.get()); ++f) {
            ASSERT_EQ(zu_videostream_read(s.get()), f);
            std::vector<uint8_t> now = pictureof(zu_videostream_getbitmap(s.get()));
            EXPECT_NE(now, last) << "frame " << f;
            last = std::move(now);
        }
    }
}

TEST_F(VideoMediagen, TheSpriteOfTheTinyStreamHoldsItsThreeFrames)
{
    MemoryFiles files({"tiny_m0.aspr"});
    zu_tanimatedsprite* sprite = zu_animatedsprite_load("tiny_m0.aspr");
    ASSERT_NE(sprite, nullptr);
    ASSERT_EQ(zu_animatedsprite_getnbbitmap(sprite), 3);
    // The same three colours, in the same order, as the frames of tiny_m0.vid.
    const uint16_t colours[3] = {0xF800, 0x07E0, 0x001F};
    for (int32_t f = 0; f < 3; ++f) {
        SCOPED_TRACE(f);
        // The frames are kept packed; the one shown is unpacked into the
        // work bitmap.
        zu_animatedsprite_setcurrentindex(sprite, f);
        zu_tbitmap* b = zu_animatedsprite_getcurrentbitmap(sprite);
        ASSERT_NE(b, nullptr);
        // The size is settled first, because the corner at 31, 23 is read without a range check.
        ASSERT_EQ(zu_bitmap_getsizex(b), 32);
        ASSERT_EQ(zu_bitmap_getsizey(b), 24);
        EXPECT_EQ(pixel(b, 0, 0), colours[f]);
        EXPECT_EQ(pixel(b, 31, 23), colours[f]);
    }
    zu_animatedsprite_free(sprite);
}

TEST_F(VideoMediagen, TheToneStreamHolds440HzAcrossItsFrames)
{
    MemoryFiles files({"tone440.vid"});
    Reader s("tone440.vid");
    ASSERT_TRUE(s.opened());
    std::vector<int16_t> samples;
    for (int32_t f = 0; f < 25; ++f) {
        ASSERT_EQ(zu_videostream_read(s.get()), f);
        const auto* data = static_cast<const int16_t*>(zu_sound_getbuffer(zu_videostream_getsound(s.get())));
        // The samples are copied out frame by frame, since each read refills the stream's sound.
        // 25 frames of 882 give 22,050 samples, one second of mono.
        samples.insert(samples.end(), data, data + 882);
    }
    // One second: 440 rising crossings of zero, none lost or added at the
    // frames' seams; the peaks near the sine's 12,000.
    int32_t rising = 0, peak = 0;
    // Starts at 1 because each sample is compared with the one before it. Neighbours across a
    // seam, such as 881 and 882, are compared like any others, so a jump there can show up as an
    // extra crossing.
    for (size_t i = 1; i < samples.size(); ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) ++rising;
        peak = std::max(peak, std::abs(int32_t(samples[i])));
    }
    // One crossing either way is allowed, as a tone that starts at zero has no earlier sample to
    // count its first rise from.
    EXPECT_GE(rising, 439);
    EXPECT_LE(rising, 441);
    EXPECT_GT(peak, 10000);
    EXPECT_LT(peak, 14000);
}

TEST_F(VideoMediagen, PictureSequencesOpenWithTheirFramesAndCompanionSound)
{
    std::vector<std::string> walk;
    // Numbers are padded to two digits, walk00 to walk11.
    for (int32_t f = 0; f < 12; ++f) walk.push_back((f < 10 ? "walk0" : "walk") + std::to_string(f) + ".tga");
    walk.push_back("walk.wav");
    std::vector<std::string> a;
    // These numbers are not padded. a10 sorts before a2 as text, so reaching all 11 frames takes
    // counting by number.
    for (int32_t f = 0; f <= 10; ++f) a.push_back("a" + std::to_string(f) + ".bmp");
    // Both sequences are installed together, so each open must also keep to its own pictures.
    MemoryFiles walkfiles(walk), afiles(a);
    {
        // Opened by a name from the middle, the sequence still has all 12 frames and its first
        // read gives frame 0.
        Reader s("walk05.tga");
        ASSERT_TRUE(s.opened());
        EXPECT_EQ(zu_videostream_getnbframe(s.get()), 12);
        EXPECT_EQ(zu_videostream_getframepersecond(s.get()), 15);
        ASSERT_NE(zu_videostream_getbitmap(s.get()), nullptr);
        EXPECT_EQ(zu_bitmap_getsizex(zu_videostream_getbitmap(s.get())), 48);
        EXPECT_EQ(zu_bitmap_getsizey(zu_videostream_getbitmap(s.get())), 32);
        zu_tsound* sound = zu_videostream_getsound(s.get());
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(zu_sound_getfreq(sound), 22050);
        EXPECT_EQ(zu_sound_getstereo(sound), 0);
        // One picture's share of the sound: 22,050 / 15 = 1,470 samples.
        EXPECT_EQ(zu_sound_getnbsample(sound), 22050 / 15);
        for (int32_t f = 0; f < 12; ++f) EXPECT_EQ(zu_videostream_read(s.get()), f);
    }
    {
        Reader s("a0.bmp");
        ASSERT_TRUE(s.opened());
        EXPECT_EQ(zu_videostream_getnbframe(s.get()), 11);
        EXPECT_EQ(zu_videostream_getframepersecond(s.get()), 15);
        ASSERT_NE(zu_videostream_getbitmap(s.get()), nullptr);
        EXPECT_EQ(zu_bitmap_getsizex(zu_videostream_getbitmap(s.get())), 24);
        EXPECT_EQ(zu_bitmap_getsizey(zu_videostream_getbitmap(s.get())), 16);
        // No sound file was installed beside these pictures, so the stream must open without one.
        EXPECT_EQ(zu_videostream_getsound(s.get()), nullptr);
        for (int32_t f = 0; f < 11; ++f) EXPECT_EQ(zu_videostream_read(s.get()), f);
    }
}

TEST_F(VideoMediagen, TheIntroSoundIsAPlayableImageAsLongAsTheMovie)
{
    MemoryFiles files({"intro.snd"});
    zu_tsound* sound = zu_sound_loadall("intro.snd");
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(zu_sound_getfreq(sound), 22050);
    EXPECT_EQ(zu_sound_getstereo(sound), 0);
    host::AdpcmHeader header;
    // The sound's buffer is expected to begin with the ADPCM header; its size is passed along to
    // bound the read.
    ASSERT_TRUE(host::adpcmReadHeader(static_cast<const uint8_t*>(zu_sound_getbuffer(sound)),
                                      size_t(zu_sound_getsize(sound)), &header));
    EXPECT_EQ(header.sampleRate, 22050u);
    EXPECT_EQ(header.loopFlag, 0);
    // intro.vid: 25 frames at 25 frames per second.
    EXPECT_GE(header.sampleCount, 22050u);
    zu_sound_free(sound);
}

}  // namespace videomediagen
