// Video streams over numbered pictures, WAV sound and plug-ins: the frame
// count and the candidate names, the companion sound, writing frames, the
// sound-only WAV stream and its refusals, and the plug-in back ends.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "sound_testfiles.h"
#include "zu_bitmap.h"
#include "zu_file.h"
#include "zu_plugin.h"
#include "zu_sound.h"
#include "zu_testfiles.h"
#include "zu_testfixture.h"
#include "zu_videostream.h"

// A named namespace: the folder's tests share compile units.
namespace videosequencetest {
namespace {

using soundfiles::Bytes;
using soundfiles::fmt;
using soundfiles::le16;
using soundfiles::le32;
using soundfiles::riff;
using soundfiles::samplebytes;
using soundfiles::wav;

// Every test picture is one solid colour whose red channel (0-31) marks it.
int32_t markof(zu_tbitmap* b) { return (zu_bitmap_getrawpixel(b, 0, 0) >> 11) & 31; }

// Writes raw bytes below the disc folder of the temporary directory, where the relative names
// given to the open calls are looked up. It goes round the library's own writers, so damaged and
// empty files can be made too.
void hostfile(const std::string& name, const Bytes& bytes) { zu_test_writehostfile(zu_test_tmpdir() / "disc" / name, bytes); }

// A 24-bit BMP of one colour.
Bytes bmp(int32_t w, int32_t h, int32_t mark)
{
    // BMP rows are padded to a multiple of four bytes: a width of 3 gives 9 bytes of pixels and a
    // row of 12.
    const int32_t row = (w * 3 + 3) & ~3;
    Bytes b = {'B', 'M'};
    // The 14-byte file header and the 40-byte info header, field by field, so the pixels start at
    // byte 54. The order and width of each field matter, because the parts are simply joined.
    for (const Bytes& part : {le32(54 + row * h), le32(0), le32(54), le32(40), le32(w), le32(h), le16(1), le16(24),
                              le32(0), le32(row * h), le32(0), le32(0), le32(0), le32(0)})
        b.insert(b.end(), part.begin(), part.end());
    for (int32_t y = 0; y < h; ++y) {
        // Pixels are stored blue, green, red. The shift puts the five-bit mark in the top bits of
        // the red byte, so mark 5 is stored as 40 and comes back as 5 once reduced to 16 bits.
        for (int32_t x = 0; x < w; ++x) b.insert(b.end(), {0, 0, uint8_t(mark << 3)});
        b.resize(b.size() + size_t(row - w * 3), 0);
    }
    return b;
}

// An uncoded 256-colour PCX of one colour.
Bytes pcx(int32_t w, int32_t h, int32_t mark)
{
    // The header is zero except for the fields set below; the zero left in byte 2 is what declares
    // the pixels uncoded.
    Bytes b(128, 0);
    b[0] = 10;
    b[1] = 5;
    b[3] = 8;
    // The header holds the last column and row, not the size. Only the low bytes are set here and
    // for the row length, so pictures must stay below 256 pixels wide.
    b[8] = uint8_t(w - 1);
    b[10] = uint8_t(h - 1);
    b[65] = 1;
    b[66] = uint8_t(w);
    b.resize(b.size() + size_t(w * h), 1);
    // The byte 12 announces the 768-byte palette that ends the file.
    b.push_back(12);
    Bytes palette(768, 0);
    // All pixels have index 1, whose red, green and blue start at palette byte 3.
    palette[3] = uint8_t(mark << 3);
    b.insert(b.end(), palette.begin(), palette.end());
    return b;
}

// A TGA (or whatever the extension says) written through the bitmaps' writer.
void picture(const char* name, int32_t w, int32_t h, int32_t mark)
{
    // At 16 bits red is the top five-bit field, so a mark shifted by 11 is exactly what markof
    // reads back.
    zu_tbitmap* b = zu_bitmap_create("frame", w, h, 16);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) zu_bitmap_setrawpixel(b, x, y, mark << 11);
    zu_bitmap_saveall(b, name);
    zu_bitmap_free(b);
}

Bytes wavfile(int32_t channels, int32_t rate, int32_t bits, const std::vector<int16_t>& samples)
{
    // The bits value only goes into the format chunk; the samples are turned into bytes the same
    // way whatever it says. A refusal of 8 bits is therefore a refusal of the header.
    return wav({fmt(channels, rate, bits), riff("data", samplebytes(samples))});
}

// Copies the sound of the current frame, so a later read cannot change the result. The size is in
// bytes, hence the division by two; stereo samples stay interleaved. A stream without sound gives
// an empty vector.
std::vector<int16_t> samplesof(zu_tvideostream* s)
{
    zu_tsound* sound = zu_videostream_getsound(s);
    if (!sound) return {};
    const auto* p = static_cast<const int16_t*>(zu_sound_getbuffer(sound));
    return std::vector<int16_t>(p, p + zu_sound_getsize(sound) / 2);
}

// Consecutive values make each sample tell its own position in the data: ramp(100, 3) is 100, 101,
// 102.
std::vector<int16_t> ramp(int32_t from, int32_t count)
{
    std::vector<int16_t> out;
    for (int32_t i = 0; i < count; ++i) out.push_back(int16_t(from + i));
    return out;
}

class VideoSequence : public ZuTest {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        stream = zu_videostream_new();
    }
    void TearDown() override
    {
        // The stream goes first, in the reverse order of SetUp, while the base fixture is still
        // up.
        zu_videostream_free(stream);
        ZuTest::TearDown();
    }
    // Reads n times in a row and collects the answers, which are frame numbers for a sequence.
    std::vector<int32_t> reads(int32_t n)
    {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < n; ++i) out.push_back(zu_videostream_read(stream));
        return out;
    }
    zu_tvideostream* stream = nullptr;
};

TEST_F(VideoSequence, WalkOpenedThroughAMiddleFrameInItsOwnFolder)
{
    zu_file_createdirectory("walks");
    for (int32_t i = 0; i < 12; ++i) {
        const std::string name = "walks/walk" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".tga";
        // Frame 5 alone has another size, so a 10x4 frame bitmap shows that the opened file, not
        // frame 0, sets the size.
        if (i == 5) picture(name.c_str(), 10, 4, i);
        else picture(name.c_str(), 8, 6, i);
    }
    ASSERT_EQ(zu_videostream_open(stream, "walks/walk05.tga", ZU_VIDEOSTREAM_READ), 1);
    EXPECT_EQ(stream->videotype, ZU_VIDEOSTREAM_SEQUENCE);
    EXPECT_STREQ(static_cast<zu_tvideostreamsequence*>(stream->videopointer)->basename, "walks/walk");
    EXPECT_STREQ(zu_videostream_getname(stream), "walk05");
    EXPECT_EQ(zu_videostream_getnbframe(stream), 12);
    EXPECT_EQ(zu_videostream_getframepersecond(stream), 15);
    // Fetched once and used after every read below, so the test also relies on reads refilling
    // this same bitmap.
    zu_tbitmap* frame = zu_videostream_getbitmap(stream);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(zu_bitmap_getsizex(frame), 10);
    EXPECT_EQ(zu_bitmap_getsizey(frame), 4);
    EXPECT_EQ(zu_bitmap_getbitpixel(frame), 16);
    EXPECT_EQ(zu_videostream_getsound(stream), nullptr);

    // Fourteen reads over twelve files: playback starts at frame 0 although frame 5 was opened,
    // runs to 11, then gives 0 and 1 again.
    for (int32_t i = 0; i < 14; ++i) {
        const int32_t expected = i % 12;
        ASSERT_EQ(zu_videostream_read(stream), expected);
        EXPECT_EQ(markof(frame), expected) << "frame " << expected;
        // The last pixel of the 10x4 frame. The 8x6 pictures have no column 9, so only scaling can
        // colour it.
        EXPECT_EQ(zu_bitmap_getrawpixel(frame, 9, 3), expected << 11) << "resized to the frame";
    }
    zu_videostream_close(stream);
    EXPECT_EQ(stream->videopointer, nullptr);
    EXPECT_EQ(stream->filemode, ZU_VIDEOSTREAM_CLOSED);
}

TEST_F(VideoSequence, TheFrameCountEndsAtTheFirstMissingNumber)
{
    struct Case {
        const char* what;
        std::vector<std::string> files;
        const char* open;
        int32_t frames;  // 0: the open fails
    } cases[] = {
        {"a0 to a10", {"a0", "a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9", "a10"}, "a3.bmp", 11},
        {"a gap at e5", {"e0", "e1", "e2", "e3", "e4", "e6", "e7", "e8", "e9", "e10"}, "e3.bmp", 5},
        {"any padding of each number", {"b0", "b01", "b002", "b0000003", "b00000004"}, "b01.bmp", 4},
        {"no frame 0", {"c1", "c2", "c3"}, "c2.bmp", 0},
        {"an empty frame file", {"d0", "d1", "!d2", "d3"}, "d1.bmp", 2},
        {"an all-digit name", {"0", "1", "2"}, "1.bmp", 3},
    };
    // All cases share one folder and one stream. Each uses its own name prefix, so files left by
    // one case cannot lengthen the run of another.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& f : c.files) {
            // A leading exclamation mark asks for a file of no bytes: "!d2" creates an empty
            // d2.bmp, which ends the count at 2 even though d3 exists.
            if (f[0] == '!') hostfile(f.substr(1) + ".bmp", {});
            else hostfile(f + ".bmp", bmp(4, 2, 3));
        }
        // The count starts from 0 whichever frame is opened, so e3 gives 5 because e5 is missing.
        // In the padding case seven digits still count and the eight of b00000004 do not, which
        // gives 4.
        EXPECT_EQ(zu_videostream_open(stream, c.open, ZU_VIDEOSTREAM_READ), c.frames ? 1 : 0);
        EXPECT_EQ(zu_videostream_getnbframe(stream), c.frames);
        if (!c.frames) {
            EXPECT_EQ(stream->filemode, ZU_VIDEOSTREAM_CLOSED);
            EXPECT_EQ(stream->videopointer, nullptr);
            EXPECT_EQ(stream->framepersecond, 0);
        }
        // Also reached after a failed open, so closing a closed stream has to be harmless.
        zu_videostream_close(stream);
    }
}

TEST_F(VideoSequence, AMissingFrameFallsBackToFrameZeroThenToBlack)
{
    // Frame i carries mark 5 + i, so the mark tells which file was really loaded whatever number
    // the read answers.
    for (int32_t i = 0; i < 4; ++i) hostfile("m" + std::to_string(i) + ".bmp", bmp(4, 2, 5 + i));
    ASSERT_EQ(zu_videostream_open(stream, "m0.bmp", ZU_VIDEOSTREAM_READ), 1);
    zu_tbitmap* frame = zu_videostream_getbitmap(stream);
    EXPECT_EQ(reads(2), (std::vector<int32_t>{0, 1}));
    hostfile("m2.bmp", Bytes{'B', 'M', 0});  // damaged during playback
    // Frame 2 is due but cannot be loaded, so frame 0 is shown and its number answered. That also
    // moves the position: the next reads give 1, 2, 3 and do not go on at 3.
    EXPECT_EQ(zu_videostream_read(stream), 0);
    EXPECT_EQ(markof(frame), 5);
    hostfile("m2.bmp", bmp(4, 2, 7));
    EXPECT_EQ(reads(3), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(markof(frame), 8);

    // After frame 3 the sequence returns to frame 0, which is now gone, so there is nothing left
    // to fall back to: the read answers -1 and blackens the bitmap.
    std::filesystem::remove(zu_test_tmpdir() / "disc" / "m0.bmp");
    EXPECT_EQ(zu_videostream_read(stream), -1);
    EXPECT_EQ(zu_bitmap_getrawpixel(frame, 3, 1), 0);
    EXPECT_EQ(markof(frame), 0);
    EXPECT_EQ(zu_videostream_read(stream), -1) << "after -1 the next read asks for frame 0 again";
    hostfile("m0.bmp", bmp(4, 2, 5));
    // Frame 0 has to be back on disc before this, since a position past the last frame leads the
    // next read to it.
    stream->currentframe = 1000;  // a script setter past the end
    EXPECT_EQ(zu_videostream_read(stream), 0);
    EXPECT_EQ(markof(frame), 5);
}

TEST_F(VideoSequence, TheCompanionWavIsFoundAndRefillsTheFrameSound)
{
    for (int32_t i = 0; i < 3; ++i) hostfile("intro000" + std::to_string(i) + ".pcx", pcx(6, 4, 10 + i));
    const std::vector<int16_t> data = ramp(100, 2205);  // one and a half frames at 15 per second
    hostfile("intro.wav", wavfile(1, 22050, 16, data));
    // It differs from intro.wav in both rate and channels, so the checks of frequency and stereo
    // below would expose the wrong choice.
    hostfile("in.wav", wavfile(2, 11025, 16, ramp(0, 100)));  // a shorter prefix: not reached
    ASSERT_EQ(zu_videostream_open(stream, "intro0001.pcx", ZU_VIDEOSTREAM_READ), 1);
    EXPECT_EQ(zu_videostream_getnbframe(stream), 3);
    EXPECT_EQ(stream->soundtype, ZU_VIDEOSTREAM_WAV);
    EXPECT_EQ(stream->soundfrequency, 22050);
    EXPECT_EQ(stream->soundstereo, 0);
    // 22050 samples a second over 15 frames a second are 1470 samples a frame.
    EXPECT_EQ(stream->sampleperframe, 1470);
    ASSERT_NE(zu_videostream_getsound(stream), nullptr);

    EXPECT_EQ(zu_videostream_read(stream), 0);
    EXPECT_EQ(markof(zu_videostream_getbitmap(stream)), 10);
    EXPECT_EQ(samplesof(stream), ramp(100, 1470));
    EXPECT_EQ(zu_videostream_read(stream), 1);
    // The first frame used 100 to 1569, so 735 samples are left, 1570 to 2304. The other 735 come
    // from the start again, 100 to 834, and the third frame goes on at 835.
    std::vector<int16_t> wrapped = ramp(1570, 735);
    const std::vector<int16_t> head = ramp(100, 735);
    wrapped.insert(wrapped.end(), head.begin(), head.end());
    EXPECT_EQ(samplesof(stream), wrapped);
    EXPECT_EQ(zu_videostream_read(stream), 2);
    EXPECT_EQ(markof(zu_videostream_getbitmap(stream)), 12);
    EXPECT_EQ(samplesof(stream), ramp(835, 1470));
    zu_videostream_close(stream);
    EXPECT_EQ(stream->soundpointer, nullptr);
    EXPECT_EQ(stream->videopointer, nullptr);
}

TEST_F(VideoSequence, FramesAreWrittenUnderTheBaseNameAndNumber)
{
    zu_file_createdirectory("made");
    // Rate and size are set before the open, because in write mode no existing picture supplies
    // them.
    zu_videostream_setframepersecond(stream, 25);
    zu_videostream_setsizex(stream, 6);
    zu_videostream_setsizey(stream, 4);
    ASSERT_EQ(zu_videostream_open(stream, "made/out.tga", ZU_VIDEOSTREAM_WRITE), 1);
    EXPECT_EQ(zu_videostream_read(stream), 0) << "no reading in write mode";
    for (int32_t i = 0; i < 2; ++i) {
        zu_tbitmap* b = zu_bitmap_create("in", 3, 2, 16);
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 3; ++x) zu_bitmap_setrawpixel(b, x, y, (20 + i) << 11);
        zu_videostream_setbitmap(stream, b);
        // The source is freed before the write, so the stream must have its own copy by then,
        // scaled from 3x2 to the 6x4 set above.
        zu_bitmap_free(b);
        EXPECT_EQ(zu_videostream_write(stream), i);
    }
    zu_videostream_close(stream);
    // Size 0 stands for a missing file here: two writes leave out0 and out1 and nothing more.
    EXPECT_EQ(zu_file_getsize("made/out2.tga"), 0);
    for (int32_t i = 0; i < 2; ++i) {
        zu_tbitmap* b = zu_bitmap_loadall(("made/out" + std::to_string(i) + ".tga").c_str());
        ASSERT_NE(b, nullptr) << i;
        EXPECT_EQ(zu_bitmap_getsizex(b), 6);
        EXPECT_EQ(zu_bitmap_getsizey(b), 4);
        // markof expects the 16-bit layout, so the loaded picture is converted first, whatever
        // depth the file gave it.
        zu_bitmap_convert(b, 16);
        EXPECT_EQ(markof(b), 20 + i);
        zu_bitmap_free(b);
    }

    // Without frames per second there is no frame bitmap to write.
    zu_videostream_setframepersecond(stream, 0);
    ASSERT_EQ(zu_videostream_open(stream, "made/none.tga", ZU_VIDEOSTREAM_WRITE), 1);
    EXPECT_EQ(zu_videostream_write(stream), -1);
    EXPECT_EQ(zu_file_getsize("made/none0.tga"), 0);
}

TEST_F(VideoSequence, TheWavStreamTakesSixteenBitsOfOneOrTwoChannelsForReadingOnly)
{
    struct Case {
        const char* what;
        Bytes file;
        int32_t mode;
        int32_t opens;
        int32_t stereo;
        int32_t samples;  // per frame, of a maximum frame size of 4096
    } cases[] = {
        {"mono", wavfile(1, 22050, 16, ramp(0, 10)), ZU_VIDEOSTREAM_READ, 1, 0, 2048},
        {"stereo", wavfile(2, 44100, 16, ramp(0, 10)), ZU_VIDEOSTREAM_READ, 1, 1, 1024},
        {"for writing", wavfile(1, 22050, 16, ramp(0, 10)), ZU_VIDEOSTREAM_WRITE, 0, 0, 0},
        {"8 bits", wavfile(1, 22050, 8, ramp(0, 10)), ZU_VIDEOSTREAM_READ, 0, 0, 0},
        {"3 channels", wavfile(3, 22050, 16, ramp(0, 12)), ZU_VIDEOSTREAM_READ, 0, 0, 0},
        {"not a WAV", Bytes(64, 'x'), ZU_VIDEOSTREAM_READ, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hostfile("s.wav", c.file);
        // The limit is in bytes and is set before the open, which derives the samples per frame
        // from it: 4096 / 2 is 2048 for mono, 4096 / 4 is 1024 for stereo.
        zu_videostream_setmaxsizeperframe(stream, 4096);
        ASSERT_EQ(zu_videostream_open(stream, "s.wav", c.mode), c.opens);
        EXPECT_EQ(stream->soundstereo, c.stereo);
        EXPECT_EQ(stream->sampleperframe, c.samples);
        if (c.opens) {
            EXPECT_EQ(stream->videotype, ZU_VIDEOSTREAM_NOPICTURE);
            EXPECT_EQ(zu_videostream_getbitmap(stream), nullptr);
            ASSERT_NE(zu_videostream_getsound(stream), nullptr);
            // Turns samples back into bytes: 2048 << 1 and 1024 << 2 are both the full 4096.
            EXPECT_EQ(zu_sound_getsize(zu_videostream_getsound(stream)), c.samples << (c.stereo + 1));
            EXPECT_EQ(zu_videostream_read(stream), 0);
            EXPECT_EQ(zu_videostream_writewav(stream), -1);
            EXPECT_EQ(zu_videostream_write(stream), 0) << "a stream open for reading writes nothing";
        } else {
            EXPECT_EQ(stream->filemode, ZU_VIDEOSTREAM_CLOSED);
            EXPECT_EQ(stream->soundpointer, nullptr);
        }
        zu_videostream_close(stream);
        EXPECT_EQ(stream->soundpointer, nullptr);
    }
}

TEST_F(VideoSequence, ShortWavDataGoesRoundInsideEachFrame)
{
    zu_videostream_setmaxsizeperframe(stream, 16);  // 8 mono samples a frame
    hostfile("short.wav", wavfile(1, 8000, 16, {1, 2, 3}));
    ASSERT_EQ(zu_videostream_open(stream, "short.wav", ZU_VIDEOSTREAM_READ), 1);
    zu_videostream_read(stream);
    // Eight samples from three end after the 2, and the position is kept between reads, so the
    // next frame begins with 3.
    EXPECT_EQ(samplesof(stream), (std::vector<int16_t>{1, 2, 3, 1, 2, 3, 1, 2}));
    zu_videostream_read(stream);
    EXPECT_EQ(samplesof(stream), (std::vector<int16_t>{3, 1, 2, 3, 1, 2, 3, 1}));

    // A trailing odd byte is not a sample; no data at all is silence.
    Bytes odd = samplebytes({7, 8});
    // The data is now five bytes long: two samples and one byte that must not be played.
    odd.push_back(9);
    hostfile("odd.wav", wav({fmt(1, 8000, 16), riff("data", odd)}));
    // Opened without closing short.wav first, so an open has to replace whatever the stream still
    // holds. The open of empty.wav below does the same.
    ASSERT_EQ(zu_videostream_open(stream, "odd.wav", ZU_VIDEOSTREAM_READ), 1);
    zu_videostream_read(stream);
    EXPECT_EQ(samplesof(stream), (std::vector<int16_t>{7, 8, 7, 8, 7, 8, 7, 8}));
    hostfile("empty.wav", wav({fmt(2, 8000, 16), riff("data", {})}));
    ASSERT_EQ(zu_videostream_open(stream, "empty.wav", ZU_VIDEOSTREAM_READ), 1);
    // Fills the whole 16-byte frame with a non-zero pattern, so the zeros expected afterwards can
    // only come from the read.
    std::memset(zu_sound_getbuffer(zu_videostream_getsound(stream)), 0x55, 16);
    zu_videostream_read(stream);
    EXPECT_EQ(samplesof(stream), std::vector<int16_t>(8, 0));
}

TEST_F(VideoSequence, SndAndAviAreNamesOnly)
{
    for (const char* name : {"x.snd", "x.avi"}) {
        // The file exists and is not empty, so the failed open is due to the format and not to a
        // missing file.
        hostfile(name, Bytes(32, 1));
        EXPECT_EQ(zu_videostream_open(stream, name, ZU_VIDEOSTREAM_READ), 0) << name;
        EXPECT_EQ(stream->videotype, ZU_VIDEOSTREAM_NOPICTURE);
        EXPECT_EQ(stream->soundtype, ZU_VIDEOSTREAM_NOSOUND);
    }
    // These are called directly on a stream that is not open and still have to give their fixed
    // answers.
    EXPECT_EQ(zu_videostream_readsnd(stream), 0);
    EXPECT_EQ(zu_videostream_writesnd(stream), -1);
    EXPECT_EQ(zu_videostream_readavi(stream), -1);
    EXPECT_EQ(zu_videostream_writeavi(stream), -1);
}

// ---- plug-ins ----------------------------------------------------------------

struct PluginLog {
    std::vector<std::string> calls;
    int32_t reads = 0;
    // What the "mov" back end answers to an open; a test sets it to 0 to make the open fail.
    int32_t openresult = 1;
};
// Global because the callbacks are plain functions without arguments and cannot reach the fixture.
// The fixture resets it before each test.
PluginLog s_log;

// Answers "xyz" and never opens.
void* xyzcallback()
{
    // Parameter 3 is the buffer for the extension and is set only while extensions are asked for.
    // Any other call is logged, so it would upset the tests that compare the log.
    if (auto* text = static_cast<char*>(zu_plugin_callbackgetvoidparameter(3))) std::strcpy(text, "xyz");
    else s_log.calls.push_back("xyz called");
    return nullptr;
}

// The "mov" back end: 16x8 frames at 10 per second; a read answers 40 + the
// reads so far.
void* movcallback()
{
    // Parameter 4 selects the operation. The others are the stream (0), the file name (1), the
    // open mode (2) and the extension buffer (3); those an operation does not use are expected to
    // be null or 0.
    const int32_t operation = zu_plugin_callbackgetintparameter(4);
    auto* stream = static_cast<zu_tvideostream*>(zu_plugin_callbackgetvoidparameter(0));
    if (operation == ZU_VIDEOSTREAM_PLUGINEXTENSION) {
        EXPECT_EQ(stream, nullptr);
        EXPECT_EQ(zu_plugin_callbackgetvoidparameter(1), nullptr);
        // In capitals on purpose to match clip.mov, so the comparison of extensions must ignore
        // case.
        if (auto* text = static_cast<char*>(zu_plugin_callbackgetvoidparameter(3))) std::strcpy(text, "MOV");
        return nullptr;
    }
    EXPECT_EQ(zu_plugin_callbackgetvoidparameter(3), nullptr);
    intptr_t result = 0;
    switch (operation) {
    case ZU_VIDEOSTREAM_PLUGINOPEN:
        s_log.calls.push_back(std::string("open ") + static_cast<const char*>(zu_plugin_callbackgetvoidparameter(1)) +
                              " " + std::to_string(zu_plugin_callbackgetintparameter(2)));
        // The back end describes its video by writing straight into the stream; the frame bitmap
        // is made from these sizes after a successful open.
        stream->sizex = 16;
        stream->sizey = 8;
        stream->framepersecond = 10;
        stream->nbframe = 4;
        result = s_log.openresult;
        break;
    // Counts before adding, so the first read answers 41.
    case ZU_VIDEOSTREAM_PLUGINREAD: result = 40 + ++s_log.reads; break;
    case ZU_VIDEOSTREAM_PLUGINWRITE: result = 77; break;
    case ZU_VIDEOSTREAM_PLUGINCLOSE: s_log.calls.push_back("close"); break;
    default: s_log.calls.push_back("operation " + std::to_string(operation)); break;
    }
    // Name and mode belong to the open alone; close is left out of this check.
    if (operation != ZU_VIDEOSTREAM_PLUGINOPEN && operation != ZU_VIDEOSTREAM_PLUGINCLOSE) {
        EXPECT_EQ(zu_plugin_callbackgetvoidparameter(1), nullptr);
        EXPECT_EQ(zu_plugin_callbackgetintparameter(2), 0);
    }
    // The integer answer travels back in the pointer itself and must not be dereferenced.
    return reinterpret_cast<void*>(result);
}

// A picture format "pic": a 4x4 picture marked 9.
void* piccallback()
{
    // A buffer in parameter 1 means the extension is wanted; otherwise a picture is. The file is
    // never looked at, so any .pic content yields mark 9. The new bitmap is handed to the caller.
    if (auto* text = static_cast<char*>(zu_plugin_callbackgetvoidparameter(1))) {
        std::strcpy(text, "pic");
        return nullptr;
    }
    zu_tbitmap* b = zu_bitmap_create("pic", 4, 4, 16);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x) zu_bitmap_setrawpixel(b, x, y, 9 << 11);
    return b;
}

class VideoPlugin : public VideoSequence {
protected:
    void SetUp() override
    {
        VideoSequence::SetUp();
        s_log = PluginLog{};
        // The "xyz" plug-in sits beside "mov" so that the search also meets one whose extension
        // does not fit.
        zu_plugin_callbackinsert("zu_videostream_extension", reinterpret_cast<void*>(&xyzcallback), 1);
        zu_plugin_callbackinsert("ZU_VIDEOSTREAM_EXTENSION", reinterpret_cast<void*>(&movcallback), 1);
        zu_plugin_callbackinsert("zu_bitmap_extensionload", reinterpret_cast<void*>(&piccallback), 1);
    }
    void TearDown() override
    {
        // Closing calls the plug-in's close operation, so it has to come before the callbacks are
        // removed. Tests may therefore end with the stream still open.
        zu_videostream_close(stream);
        zu_plugin_callbackfree();
        VideoSequence::TearDown();
    }
};

TEST_F(VideoPlugin, AMovPluginServesTheStream)
{
    hostfile("clip.mov", Bytes(16, 1));
    ASSERT_EQ(zu_videostream_open(stream, "clip.mov", ZU_VIDEOSTREAM_READ), 1);
    EXPECT_EQ(stream->videotype, ZU_VIDEOSTREAM_PLUGIN);
    EXPECT_NE(stream->plugin, nullptr);
    EXPECT_EQ(s_log.calls, (std::vector<std::string>{"open clip.mov 1"}));
    ASSERT_NE(zu_videostream_getbitmap(stream), nullptr) << "the dispatcher makes the frame from the plug-in's size";
    EXPECT_EQ(zu_bitmap_getsizex(zu_videostream_getbitmap(stream)), 16);
    // The plug-in's answers are passed on unchanged, even though they lie far beyond its four
    // frames.
    EXPECT_EQ(reads(3), (std::vector<int32_t>{41, 42, 43}));
    zu_videostream_close(stream);
    EXPECT_EQ(s_log.calls, (std::vector<std::string>{"open clip.mov 1", "close"}));
    EXPECT_EQ(stream->plugin, nullptr);

    ASSERT_EQ(zu_videostream_open(stream, "clip.mov", ZU_VIDEOSTREAM_WRITE), 1);
    EXPECT_EQ(zu_videostream_write(stream), 77);
}

TEST_F(VideoPlugin, NoAnswerOrAFailedOpenFailsTheStream)
{
    hostfile("clip.mov", Bytes(16, 1));
    hostfile("clip.abc", Bytes(16, 1));
    EXPECT_EQ(zu_videostream_open(stream, "clip.abc", ZU_VIDEOSTREAM_READ), 0);
    s_log.openresult = 0;
    // The plug-in has already written its sizes into the stream when it answers 0, yet no bitmap
    // may remain.
    EXPECT_EQ(zu_videostream_open(stream, "clip.mov", ZU_VIDEOSTREAM_READ), 0);
    EXPECT_EQ(stream->plugin, nullptr);
    EXPECT_EQ(stream->videotype, ZU_VIDEOSTREAM_NOPICTURE);
    EXPECT_EQ(zu_videostream_getbitmap(stream), nullptr);
    // The log also shows that a failed open is not followed by a close, and that clip.abc reached
    // neither plug-in.
    EXPECT_EQ(s_log.calls, (std::vector<std::string>{"open clip.mov 1"})) << "the xyz plug-in is asked, never run";
}

TEST_F(VideoPlugin, APictureFormatOfThePluginsMakesASequence)
{
    hostfile("p0.pic", Bytes(8, 1));
    hostfile("p1.pic", Bytes(8, 1));
    // The extension is known to the picture loader, so the stream numbers the files itself and
    // uses no video plug-in; with two files the third read is frame 0 again.
    ASSERT_EQ(zu_videostream_open(stream, "p0.pic", ZU_VIDEOSTREAM_READ), 1);
    EXPECT_EQ(stream->videotype, ZU_VIDEOSTREAM_SEQUENCE);
    EXPECT_EQ(stream->plugin, nullptr);
    EXPECT_EQ(zu_videostream_getnbframe(stream), 2);
    EXPECT_EQ(zu_bitmap_getsizex(zu_videostream_getbitmap(stream)), 4);
    EXPECT_EQ(reads(3), (std::vector<int32_t>{0, 1, 0}));
    EXPECT_EQ(markof(zu_videostream_getbitmap(stream)), 9);
    EXPECT_TRUE(s_log.calls.empty());
}

}  // namespace
}  // namespace videosequencetest
