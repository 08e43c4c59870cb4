// ZUVD streams: the loop and its reference frame, the picture methods read
// back against their codecs and the writer's reconstruction, the writer's
// quantization control and console lines, the frame count written at close,
// the frame sound's size and samples, and damaged files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "host/host_debug.h"
#include "video_testfiles.h"
#include "zu_crunch.h"
#include "zu_file.h"
#include "zu_testfiles.h"
#include "zu_testfixture.h"

namespace {

using namespace videofiles;
using chunkbytes::logged;
using chunkbytes::openchunks;

// Checks the ZUVD writer and reader against each other and against the codecs. Most tests write a
// stream from given frames, keep what the writer's bitmap held after each write, then reopen the
// file through openread() and compare frame by frame; others assemble a file chunk by chunk,
// change one part and look at the answer and the console line. The fixture holds one stream record
// that is reused from open to open, so a test closes it before opening the next file. Held memory,
// open chunks and file handles are compared around failing opens, to show that nothing is left
// behind.
class VideoZuvd : public ZuTest {
protected:
    void TearDown() override
    {
        if (stream) {
            // A test may stop early with references still held. With the count at 0, one free
            // closes the stream and releases the record.
            stream->refcount = 0;
            zu_videostream_free(stream);
        }
        stream = nullptr;
        ZuTest::TearDown();
    }
    // A new stream opened on the file for reading: 1 or 0.
    int32_t openread(const char* filename)
    {
        // The record is made once and kept, so settings and the player voice belong to the same
        // record across several opens.
        if (!stream) stream = zu_videostream_new();
        return zu_videostream_open(stream, filename, ZU_VIDEOSTREAM_READ);
    }
    // Valid only while a ZUVD stream is open, as closing sets videopointer to null.
    zu_tvideostreamfile* record() { return static_cast<zu_tvideostreamfile*>(stream->videopointer); }
    // The tests take an empty result to mean that there is no such file.
    Bytes workfile(const char* name) { return zu_test_readhostfile(zu_test_tmpdir() / "work" / name); }
    void putworkfile(const char* name, const Bytes& bytes)
    {
        zu_test_writehostfile(zu_test_tmpdir() / "work" / name, bytes);
    }
    // Returns copies in console order, so the result survives a later debugClear().
    static std::vector<std::string> lineswith(const std::string& text)
    {
        std::vector<std::string> out;
        for (const std::string& l : host::debugLines())
            if (l.find(text) != std::string::npos) out.push_back(l);
        return out;
    }
    zu_tvideostream* stream = nullptr;
};

// Every handle of the file layer is closed.
bool nofileopen()
{
    // Closed slots may still lie below nbhandle, so the kind of each slot is checked instead of
    // expecting a count of 0.
    for (int32_t i = 0; i < ptr_tfileglobal.nbhandle; ++i)
        if (ptr_tfileglobal.handle[i].kind != ZU_FILE_KIND_CLOSED) return false;
    return true;
}

// The int32 of a chunk inside the ZUVD chunk of a file (-99999 when missing).
int32_t headervalue(const Bytes& file, const char* tag)
{
    // Starts behind the outer tag and size. Each chunk is a 4-byte tag, a 4-byte size that
    // includes these 8 bytes, then its data; a 12-byte chunk at 20 leads to the next at 32. The
    // bound keeps the tag, the size and one int32 inside the file.
    for (size_t at = 8; at + 12 <= file.size();) {
        const size_t size = chunkbytes::get32(file, at + 4);
        if (std::memcmp(&file[at], tag, 4) == 0) return int32_t(chunkbytes::get32(file, at + 8));
        // A size below 8 cannot be a whole chunk, and a size of 0 would keep the walk in the same
        // place for ever.
        if (size < 8) break;
        at += size;
    }
    return -99999;
}

TEST_F(VideoZuvd, TinyStreamLoopsAndClearsTheReferenceFrameAtTheWrap)
{
    // 768 pixels, one frame at the size the default stream settings give.
    const int32_t n = 32 * 24;
    const uint16_t colours[3] = {0xF800, 0x07E0, 0x001F};
    const std::vector<Pixels> shown =
        writestream("tiny_m0.vid", {}, {{solid(n, colours[0])}, {solid(n, colours[1])}, {solid(n, colours[2])}});
    ASSERT_EQ(shown.size(), 3u);

    ASSERT_EQ(openread("tiny_m0.vid"), 1);
    EXPECT_STREQ(zu_videostream_getname(stream), "tiny_m0");
    EXPECT_EQ(zu_videostream_getnbframe(stream), 3);
    EXPECT_EQ(zu_videostream_getframepersecond(stream), 25);
    EXPECT_EQ(stream->videotype, ZU_VIDEOSTREAM_ZUVD);
    ASSERT_NE(zu_videostream_getbitmap(stream), nullptr);
    EXPECT_EQ(zu_videostream_getsound(stream), nullptr);
    // Frame, colour shown, colour of the reference frame (the frame last shown;
    // cleared when the loop starts again).
    const struct {
        int32_t frame;
        uint16_t shown, reference;
    } reads[] = {{0, colours[0], 0}, {1, colours[1], colours[0]}, {2, colours[2], colours[1]},
                 {0, colours[0], 0}, {1, colours[1], colours[0]}};
    // The fourth read is the telling one. It wraps to frame 0, and its reference must be black;
    // without the clearing it would be colours[2], the frame shown just before.
    for (const auto& r : reads) {
        EXPECT_EQ(zu_videostream_read(stream), r.frame);
        EXPECT_EQ(pixelsof(zu_videostream_getbitmap(stream)), solid(n, r.shown)) << "frame " << r.frame;
        EXPECT_EQ(pixelsof(record()->previous), solid(n, r.reference)) << "frame " << r.frame;
    }
    // The script setters store any frame: reading on from past the end starts
    // the loop again.
    for (const int32_t current : {3, 1000, 0x7FFFFFFF}) {
        // The last frame is 2, so 3 is the first value past the end. 0x7FFFFFFF is the largest
        // int32: adding 1 to it before comparing with the frame count would overflow.
        stream->currentframe = current;
        EXPECT_EQ(zu_videostream_read(stream), 0);
        EXPECT_EQ(pixelsof(zu_videostream_getbitmap(stream)), solid(n, colours[0]));
    }
    // Reading is refused in write mode, writing in read mode.
    EXPECT_EQ(zu_videostream_write(stream), 0);
    zu_videostream_close(stream);
    EXPECT_EQ(stream->videopointer, nullptr);
    EXPECT_EQ(stream->filemode, ZU_VIDEOSTREAM_CLOSED);
}

// Methods 6 to 9: method 6 gives the frames back as written; 7 to 9 give what
// their codecs make of them, and the writer's frame bitmap holds the same.
TEST_F(VideoZuvd, PictureMethodsReadBackAsTheirCodecsGiveThem)
{
    const int32_t w = 64, h = 48;
    for (int32_t method = 6; method <= 9; ++method) {
        SCOPED_TRACE(method);
        std::vector<frame> frames;
        // Each frame is shifted by 5 more, so a reader that repeats an old frame is caught.
        for (int32_t i = 0; i < 3; ++i) frames.push_back({gradient(w, h, 5 * i)});
        streamspec spec;
        spec.sizex = w;
        spec.sizey = h;
        spec.method = method;
        const std::vector<Pixels> shown = writestream("methods.vid", spec, frames);
        ASSERT_EQ(shown.size(), 3u);
        std::vector<Pixels> expected;
        for (const frame& f : frames) {
            Pixels out(f.pixels.size());
            if (method == 6) {
                out = f.pixels;
            } else {
                // The buffer is sized by zu_crunch_getsize() for the 64 * 48 * 2 = 6144 raw bytes,
                // since packed data can be larger than its source.
                Bytes packed(size_t(zu_crunch_getsize(w * h * 2)));
                // Goes in as the raw size and comes back as the packed size, which the unpacker
                // then needs.
                int32_t size = w * h * 2;
                int32_t r = method == 7   ? zu_crunch_pack7(f.pixels.data(), packed.data(), w, h, &size)
                            : method == 8 ? zu_crunch_pack8(f.pixels.data(), packed.data(), w, h, &size)
                                          : zu_crunch_pack9(f.pixels.data(), packed.data(), w, h, &size);
                ASSERT_EQ(r, 0);
                // The unpackers take the addresses of both pointers, so they get local copies and
                // the buffers keep their own.
                const uint8_t* source = packed.data();
                uint16_t* destination = out.data();
                r = method == 7   ? zu_crunch_unpack7(&source, &destination, w, h, size)
                    : method == 8 ? zu_crunch_unpack8(&source, &destination, w, h, size)
                                  : zu_crunch_unpack9(&source, &destination, w, h, size);
                ASSERT_EQ(r, 0);
                // Method 9 is exempt: the test does not demand that this gradient loses anything
                // there.
                if (method != 9) {
                    EXPECT_NE(out, f.pixels);  // lossy: the comparison means something
                }
            }
            expected.push_back(out);
        }
        // First the writer's bitmap is held against the codecs, then the reader's below, so a
        // mismatch shows which side it comes from.
        EXPECT_EQ(shown, expected);
        ASSERT_EQ(openread("methods.vid"), 1);
        EXPECT_EQ(stream->videocrunch, method);
        // Four reads of three frames: the last one is frame 0 again, after the wrap.
        for (int32_t i = 0; i < 4; ++i) {
            EXPECT_EQ(zu_videostream_read(stream), i % 3);
            EXPECT_EQ(pixelsof(zu_videostream_getbitmap(stream)), expected[size_t(i % 3)]) << "read " << i;
        }
        zu_videostream_close(stream);
    }
}

// Methods 10 and 11 pack each frame against the one before: a reader sees
// exactly what the writer's frame bitmap held after each write, in the first
// loop and in the next.
TEST_F(VideoZuvd, LossyMethodsReadTheWritersReconstruction)
{
    const int32_t w = 64, h = 48, count = 6;
    for (int32_t method : {10, 11}) {
        SCOPED_TRACE(method);
        std::vector<frame> frames;
        for (int32_t i = 0; i < count; ++i) frames.push_back({gradient(w, h, 3 * i)});
        streamspec spec;
        spec.sizex = w;
        spec.sizey = h;
        spec.method = method;
        spec.quantization = 20;
        // Far below the 6144 raw bytes of a frame, so the size control has something to act on.
        spec.maxsizeperframe = 1500;
        const std::vector<Pixels> shown = writestream("lossy.vid", spec, frames);
        ASSERT_EQ(shown.size(), size_t(count));
        // Frame 1 is the first one packed against a predecessor.
        EXPECT_NE(shown[1], frames[1].pixels);  // lossy: the reconstruction is what counts
        ASSERT_EQ(openread("lossy.vid"), 1);
        // 13 reads cover two full loops and the start of a third. A wrong reference at the wrap
        // would spoil frame 0 and carry on into the frames built on it.
        for (int32_t i = 0; i < 2 * count + 1; ++i) {
            ASSERT_EQ(zu_videostream_read(stream), i % count);
            EXPECT_EQ(pixelsof(zu_videostream_getbitmap(stream)), shown[size_t(i % count)]) << "read " << i;
        }
        zu_videostream_close(stream);
    }
}

// Method-1 frames of 160 x 80 pixels whose packed size is exactly the target:
// a run of distinct bytes, then zeros.
Bytes findsizedframe(int32_t target)
{
    // 25,600 bytes, two for each pixel.
    const int32_t n = 160 * 80 * 2;
    auto make = [n](int32_t k) {
        Bytes b(size_t(n), 0);
        // 37 and 250 share no factor, so the values run through 1 to 250 without repeating within
        // 250 bytes, and none is 0. Neighbouring bytes differ, which gives run-length packing
        // nothing to shorten: 0, 1, 2 become 1, 38, 75.
        for (int32_t i = 0; i < k; ++i) b[size_t(i)] = uint8_t(i * 37 % 250 + 1);
        return b;
    };
    auto packed = [n](const Bytes& b) {
        Bytes out(size_t(zu_crunch_getsize(n)));
        // Holds the raw size before the call and the packed size after it.
        int32_t size = n;
        zu_crunch_pack(b.data(), nullptr, out.data(), 0, &size, 1);
        return size;
    };
    // Finds the smallest k whose packed size reaches the target, taking the size to grow with k.
    // About 15 probes cover the 25,600 possible lengths.
    int32_t low = 0, high = n;
    while (low < high) {
        const int32_t k = (low + high) / 2;
        if (packed(make(k)) < target) low = k + 1;
        else high = k;
    }
    // The search can land beside the exact size, because the packed size may step over it or dip
    // as k changes. The lengths from 8 below to 300 above are tried one by one.
    for (int32_t k = low > 8 ? low - 8 : 0; k <= low + 300 && k <= n; ++k)
        if (Bytes b = make(k); packed(b) == target) return b;
    // Empty when no length gives the target exactly; the callers assert on that before using the
    // frame.
    return {};
}

Bytes sizedframe(int32_t target)
{
    // The search packs a whole frame many times, so results are kept for the run of the program.
    // Several tests and cases ask for the same sizes, such as 6000 and 20000. Callers get a copy
    // and cannot change the stored frame.
    static std::map<int32_t, Bytes> found;
    auto at = found.find(target);
    if (at == found.end()) at = found.emplace(target, findsizedframe(target)).first;
    return at->second;
}

Pixels pixelsofbytes(const Bytes& b)
{
    Pixels p(b.size() / 2);
    // A plain byte copy, so the pixels hold exactly the bytes whose packed size was measured.
    std::memcpy(p.data(), b.data(), p.size() * 2);
    return p;
}

streamspec controlled(int32_t quantization)
{
    streamspec spec;
    // 160 x 80 has to match the 25,600 bytes that findsizedframe() packs, and method 1 has to
    // match too; otherwise the writer's sizes would no longer be the chosen ones.
    spec.sizex = 160;
    spec.sizey = 80;
    spec.method = 1;
    spec.quantization = quantization;
    spec.maxsizeperframe = 8000;
    return spec;
}

TEST_F(VideoZuvd, QuantizationFollowsThePackedSizeOfEachFrame)
{
    // 20,000 bytes raise it by 5, 6,000 lower it by one down to the stream's
    // 20, 7,500 leave it; the first frame's line shows 0.
    const int32_t sizes[] = {20000, 6000, 7500, 6000, 6000, 6000, 6000, 6000, 6000};
    // A line shows the value left by the frame before it. After 20000 it is 20 + 5 = 25, after
    // 6000 it is 24, after 7500 still 24, and four more frames of 6000 bring it to 20, where it
    // stays.
    const int32_t shownquantization[] = {0, 25, 24, 24, 23, 22, 21, 20, 20};
    std::vector<frame> frames;
    for (int32_t size : sizes) {
        const Bytes b = sizedframe(size);
        ASSERT_FALSE(b.empty()) << size;
        frames.push_back({pixelsofbytes(b)});
    }
    // The console is emptied only now, so the lines collected below all come from this one stream.
    host::debugClear();
    ASSERT_EQ(writestream("control.vid", controlled(20), frames).size(), frames.size());
    const std::vector<std::string> lines = lineswith("Video frame ");
    ASSERT_EQ(lines.size(), frames.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        char expected[96];
        std::snprintf(expected, sizeof expected, "Video frame %d: %d, quantization: %d", int(i), int(sizes[i]),
                      int(shownquantization[i]));
        EXPECT_EQ(lines[i], expected);
    }
    // The stream has no sound, so the writer reports none.
    EXPECT_TRUE(lineswith("Sound frame").empty());
    // Lossless frames read back as written.
    ASSERT_EQ(openread("control.vid"), 1);
    // The quantization changed from frame to frame, yet method 1 ignores it and loses no pixel.
    for (size_t i = 0; i < frames.size(); ++i) {
        ASSERT_EQ(zu_videostream_read(stream), int32_t(i));
        EXPECT_EQ(pixelsof(zu_videostream_getbitmap(stream)), frames[i].pixels);
    }
}

// Each band of the control, from a first frame of the size (maximum 8,000):
// the quantization the second frame's line shows.
TEST_F(VideoZuvd, QuantizationControlBands)
{
    const struct {
        // Above 16000, twice the maximum, 5 is added; above 14000 it is 4, above 12000 3, above
        // 10000 2, above 9000 1. Each limit itself belongs to the band below: 16001 gives 25 and
        // 16000 gives 24. The value does not sink below the stream's own setting, so 30 stays 30,
        // and it stops at 256: 254 + 5 would be 259.
        int32_t quantization, size, next;
    } cases[] = {
        {20, 16001, 25}, {20, 16000, 24}, {20, 14001, 24}, {20, 14000, 23}, {20, 12001, 23}, {20, 12000, 22},
        {20, 10001, 22}, {20, 10000, 21}, {20, 9001, 21},  {20, 9000, 20},  {20, 7001, 20},  {20, 7000, 20},
        {30, 7000, 30},  {254, 16001, 256}, {256, 20000, 256},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const Bytes b = sizedframe(c.size);
        ASSERT_FALSE(b.empty());
        host::debugClear();
        // The first frame has the chosen size; the second is there so that its console line shows
        // the value the first one led to.
        ASSERT_EQ(writestream("band.vid", controlled(c.quantization), {{pixelsofbytes(b)}, {}}).size(), 2u);
        const std::vector<std::string> lines = lineswith("Video frame 1: ");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], "Video frame 1: " + std::to_string(c.size) +
                                ", quantization: " + std::to_string(c.next));
    }
}

TEST_F(VideoZuvd, FrameCountIsWrittenAtClose)
{
    const std::vector<frame> frames(4, frame{solid(32 * 24, 0x1234)});
    // An older file of that name is replaced once the stream is closed.
    putworkfile("count.vid", Bytes(100, 0xEE));
    zu_tvideostream* s = zu_videostream_new();
    zu_videostream_setframepersecond(s, 25);
    zu_videostream_setsizex(s, 32);
    zu_videostream_setsizey(s, 24);
    ASSERT_EQ(zu_videostream_open(s, "count.vid", ZU_VIDEOSTREAM_WRITE), 1);
    // Each write answers the index of the frame it wrote, from 0.
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(zu_videostream_write(s), i);
    EXPECT_EQ(zu_videostream_read(s), 0);  // write mode
    // The name still gives the old 100 bytes after four writes; the new data takes its place only
    // when the stream closes.
    EXPECT_EQ(workfile("count.vid"), Bytes(100, 0xEE));
    zu_videostream_close(s);
    zu_videostream_free(s);
    const Bytes file = workfile("count.vid");
    ASSERT_GE(file.size(), 8u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "ZUVD");
    // The outer chunk's size counts its own 8 bytes, so it equals the length of the file.
    EXPECT_EQ(chunkbytes::get32(file, 4), file.size());
    // The writer learns the count only as frames arrive, so this field is correct once the close
    // has filled it in.
    EXPECT_EQ(headervalue(file, "NBFR"), 4);
    EXPECT_EQ(headervalue(file, "VERS"), 8194);
    EXPECT_EQ(headervalue(file, "SIZX"), 32);
    EXPECT_EQ(headervalue(file, "FSEC"), 25);
    ASSERT_EQ(openread("count.vid"), 1);
    EXPECT_EQ(zu_videostream_getnbframe(stream), 4);
    // Checked while the stream is open: the reader leaves no chunk open after the header.
    EXPECT_EQ(openchunks(), 0);
}

// Samples per frame of a written stream: rate / fps, or without pictures the
// maximum size per frame >> 2 (stereo) or >> 1 (mono).
TEST_F(VideoZuvd, SamplesPerFrameOfAWrittenStream)
{
    // 22050 / 25 is 882 and 44100 / 30 is 1470. With no frame rate there is nothing to divide by,
    // and 4096 bytes give 4096 >> 2 = 1024 stereo samples of 4 bytes, or 4096 >> 1 = 2048 mono
    // samples of 2 bytes.
    const struct {
        int32_t frequency, framepersecond, stereo, maxsize, samples;
    } cases[] = {
        {22050, 25, 0, 0, 882}, {22050, 0, 1, 4096, 1024}, {22050, 0, 0, 4096, 2048}, {44100, 30, 1, 0, 1470},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.samples);
        zu_tvideostream* s = zu_videostream_new();
        zu_videostream_setsizex(s, 16);
        zu_videostream_setsizey(s, 16);
        zu_videostream_setframepersecond(s, c.framepersecond);
        zu_videostream_setsoundfrequency(s, c.frequency);
        zu_videostream_setsoundstereo(s, c.stereo);
        zu_videostream_setmaxsizeperframe(s, c.maxsize);
        ASSERT_EQ(zu_videostream_open(s, "samples.vid", ZU_VIDEOSTREAM_WRITE), 1);
        EXPECT_EQ(s->sampleperframe, c.samples);
        ASSERT_NE(zu_videostream_getsound(s), nullptr);
        EXPECT_EQ(zu_sound_getnbsample(zu_videostream_getsound(s)), c.samples);
        EXPECT_EQ(zu_sound_getstereo(zu_videostream_getsound(s)), c.stereo);
        // A rate of 0 means a stream with sound alone, so it has no frame bitmap.
        EXPECT_EQ(zu_videostream_getbitmap(s) != nullptr, c.framepersecond != 0);
        // One frame has to be written, because the reader refuses a stream whose frame count is 0.
        zu_videostream_write(s);
        zu_videostream_close(s);
        zu_videostream_free(s);
        ASSERT_EQ(openread("samples.vid"), 1);
        // The reader must arrive at the same count as the writer, as the frame sound is created
        // from it.
        EXPECT_EQ(stream->sampleperframe, c.samples);
        EXPECT_EQ(zu_sound_getnbsample(zu_videostream_getsound(stream)), c.samples);
        zu_videostream_close(stream);
    }
}

// A 440 Hz tone written frame by frame comes back as sound codec 4 gives each
// frame, and follows the tone through every frame boundary.
TEST_F(VideoZuvd, ToneStaysContinuousAcrossFrames)
{
    // 22050 / 25 gives 882 samples. The tone makes 440 * 882 / 22050 = 17.6 periods in a frame, so
    // the boundaries fall inside a period and a phase that starts over would be heard as a jump.
    const int32_t rate = 22050, perframe = 882, count = 8;
    const double amplitude = 8000.0, pi = 3.14159265358979323846;
    auto tone = [&](int32_t i) { return amplitude * std::sin(2.0 * pi * 440.0 * i / rate); };
    std::vector<frame> frames;
    for (int32_t f = 0; f < count; ++f) {
        Samples s(perframe);
        // The index runs over the whole stream, so the tone continues into frame f at f * 882.
        for (int32_t i = 0; i < perframe; ++i) s[size_t(i)] = int16_t(std::lround(tone(f * perframe + i)));
        frames.push_back({solid(16 * 16, uint16_t(f)), s});
    }
    streamspec spec;
    spec.sizex = spec.sizey = 16;
    spec.frequency = rate;
    host::debugClear();
    ASSERT_EQ(writestream("tone.vid", spec, frames).size(), size_t(count));
    // Codec 4 stores 4 bits for a 16-bit sample: 882 samples take 441 bytes.
    EXPECT_TRUE(logged("Sound frame 0:441"));
    ASSERT_EQ(openread("tone.vid"), 1);
    std::vector<int16_t> heard;
    for (int32_t f = 0; f < count; ++f) {
        ASSERT_EQ(zu_videostream_read(stream), f);
        const Samples got = soundsamples(zu_videostream_getsound(stream));
        // The frame's samples through the codec, as the writer packed them.
        Bytes packed(size_t(zu_crunch_getsize(perframe * 2)));
        // Raw size in bytes, 1764 for 882 mono samples; the codec gets its address.
        int32_t length = perframe * 2;
        zu_sound_crunch4(frames[size_t(f)].samples.data(), packed.data(), 0, &length);
        Samples reference(perframe);
        const uint8_t* source = packed.data();
        int16_t* destination = reference.data();
        zu_sound_decrunch4(&source, &destination, 0, perframe * 2);
        // The exact comparison shows that the stream adds no change of its own to the codec's; the
        // tone comparison below shows that frames join in the right order.
        EXPECT_EQ(got, reference) << "frame " << f;
        heard.insert(heard.end(), got.begin(), got.end());
    }
    // The tone's phase runs on over the frames: every sample lies near the
    // tone at its place in the whole stream. Each frame's codec stream starts
    // from silence, which its first four samples leave behind.
    double worst = 0.0, worststart = 0.0;
    for (size_t i = 0; i < heard.size(); ++i) {
        const double e = std::fabs(heard[i] - tone(int32_t(i)));
        // The first four samples of each frame are measured apart, with a limit of 8000 / 2 = 4000
        // instead of 8000 / 16 = 500. Under one common limit they would either fail the test or
        // hide errors in the rest.
        if (i % perframe < 4) worststart = std::max(worststart, e);
        else worst = std::max(worst, e);
    }
    EXPECT_LT(worst, amplitude / 16);
    EXPECT_LT(worststart, amplitude / 2);
}

// ---- damaged files --------------------------------------------------------------

TEST_F(VideoZuvd, HandBuiltStreamReads)
{
    // The unchanged hand-built file must read well, or the damaged variants below would prove
    // nothing. It has three frames of 8 pixels and 8 samples.
    putworkfile("made.vid", zuvd{}.build());
    ASSERT_EQ(openread("made.vid"), 1);
    EXPECT_STREQ(zu_videostream_getname(stream), "made");
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(zu_videostream_read(stream), i % 3);
        // The frames are solid 0x1111, 0x2222 and 0x3333, so a pixel tells its frame number.
        EXPECT_EQ(pixelsof(zu_videostream_getbitmap(stream)), solid(8, uint16_t(0x1111 * (i % 3 + 1))));
        const Bytes packed = zuvd::sound(i % 3);
        Samples expected(8);
        const uint8_t* source = packed.data();
        int16_t* destination = expected.data();
        // 16 bytes are the 8 samples of a frame.
        zu_sound_decrunch4(&source, &destination, 0, 16);
        EXPECT_EQ(soundsamples(zu_videostream_getsound(stream)), expected);
    }
}

// A damaged header: open gives 0 and one console line, leaves a new record
// and holds nothing (no block, no file, no chunk).
TEST_F(VideoZuvd, DamagedHeadersAreRefused)
{
    // Starts from a good stream and applies one change, so the console line can be tied to that
    // change alone.
    auto with = [](auto change) {
        zuvd z;
        change(z);
        return z.build();
    };
    const std::string notfound = "] not found in [ZUVD]!";
    const std::string damaged = "] damaged in [ZUVD]!";
    const struct {
        const char* what;
        Bytes file;
        std::string line;
    } cases[] = {
        {"old version", with([](zuvd& z) { z.vers = intchunk("VERS", 6486); }),
         "zu_videostream_openvid() error: obsolete file found!"},
        {"no VERS", with([](zuvd& z) { z.vers.clear(); }), "[VERS" + notfound},
        {"no NAME", with([](zuvd& z) { z.name.clear(); }), "[NAME" + notfound},
        {"no SIZX", with([](zuvd& z) { z.sizx.clear(); }), "[SIZX" + notfound},
        {"no SIZY", with([](zuvd& z) { z.sizy.clear(); }), "[SIZY" + notfound},
        {"no PACK", with([](zuvd& z) { z.pack.clear(); }), "[PACK" + notfound},
        {"no NBFR", with([](zuvd& z) { z.nbfr.clear(); }), "[NBFR" + notfound},
        {"no FSEC", with([](zuvd& z) { z.fsec.clear(); }), "[FSEC" + notfound},
        {"no SFRE", with([](zuvd& z) { z.sfre.clear(); }), "[SFRE" + notfound},
        {"no SAMP", with([](zuvd& z) { z.samp.clear(); }), "[SAMP" + notfound},
        {"no STER", with([](zuvd& z) { z.ster.clear(); }), "[STER" + notfound},
        {"no SCRU", with([](zuvd& z) { z.scru.clear(); }), "[SCRU" + notfound},
        {"out of order", with([](zuvd& z) { std::swap(z.sizx, z.sizy); }), "[SIZY" + notfound},
        {"short SIZX", with([](zuvd& z) { z.sizx = chunk("SIZX", {4, 0}); }), "[SIZX" + damaged},
        {"NAME past its chunk", with([](zuvd& z) { z.name = chunk("NAME", {5, 0, 40, 0, 1}); }), "[NAME" + damaged},
        {"SIZX 0", with([](zuvd& z) { z.sizx = intchunk("SIZX", 0); }), "[SIZX" + damaged},
        {"SIZX negative", with([](zuvd& z) { z.sizx = intchunk("SIZX", -4); }), "[SIZX" + damaged},
        {"SIZY 0", with([](zuvd& z) { z.sizy = intchunk("SIZY", 0); }), "[SIZY" + damaged},
        {"picture too large", with([](zuvd& z) {
             // Each side is positive and passes on its own. The product is 2^32 pixels, which
             // wraps to 0 in 32 bits, so the limit has to be checked in a wider type. It is
             // reported at SIZY, where both sides are known.
             z.sizx = intchunk("SIZX", 65536);
             z.sizy = intchunk("SIZY", 65536);
         }),
         "[SIZY" + damaged},
        {"PACK 12", with([](zuvd& z) { z.pack = intchunk("PACK", 12); }), "[PACK" + damaged},
        {"PACK -1", with([](zuvd& z) { z.pack = intchunk("PACK", -1); }), "[PACK" + damaged},
        {"NBFR 0", with([](zuvd& z) { z.nbfr = intchunk("NBFR", 0); }), "[NBFR" + damaged},
        {"NBFR -3", with([](zuvd& z) { z.nbfr = intchunk("NBFR", -3); }), "[NBFR" + damaged},
        {"FSEC -1", with([](zuvd& z) { z.fsec = intchunk("FSEC", -1); }), "[FSEC" + damaged},
        {"SFRE -1", with([](zuvd& z) { z.sfre = intchunk("SFRE", -1); }), "[SFRE" + damaged},
        {"SAMP -1", with([](zuvd& z) { z.samp = intchunk("SAMP", -1); }), "[SAMP" + damaged},
        {"STER 2", with([](zuvd& z) { z.ster = intchunk("STER", 2); }), "[STER" + damaged},
        {"frame sound above 1 MiB", with([](zuvd& z) {
             // 262,145 stereo samples of 4 bytes make 1,048,580 bytes, 4 more than 1 MiB.
             z.samp = intchunk("SAMP", (1 << 18) + 1);
             z.ster = intchunk("STER", 1);
         }),
         "[SAMP" + damaged},
        {"not a stream", chunk("SOUN", zuvd{}.body()), "[ZUVD] not found!"},
        {"cut in the header", [] {
             // 60 bytes end inside the header. Only the tail of the message is compared, so the
             // case does not depend on which chunk is the first one lost.
             Bytes b = zuvd{}.build();
             b.resize(60);
             return b;
         }(),
         notfound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        putworkfile("bad.vid", c.file);
        const uint64_t before = held();
        host::debugClear();
        zu_tvideostream* s = zu_videostream_new();
        zu_videostream_setsizex(s, 7);  // a new record's fields come back
        EXPECT_EQ(zu_videostream_open(s, "bad.vid", ZU_VIDEOSTREAM_READ), 0);
        const std::vector<std::string> lines = host::debugLines();
        // Exactly one line: the failure is reported once, and not again by the layers above.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.line), std::string::npos) << lines[0];
        EXPECT_EQ(s->filemode, ZU_VIDEOSTREAM_CLOSED);
        EXPECT_EQ(s->videotype, ZU_VIDEOSTREAM_NOPICTURE);
        EXPECT_EQ(s->videopointer, nullptr);
        EXPECT_EQ(s->bitmap, nullptr);
        EXPECT_EQ(s->sound, nullptr);
        EXPECT_EQ(s->sizex, 0);
        EXPECT_EQ(s->currentframe, -1);
        // Reading after the failed open is refused like reading a stream that was never opened.
        EXPECT_EQ(zu_videostream_read(s), 0);
        zu_videostream_free(s);
        EXPECT_EQ(held(), before - 0);
        EXPECT_EQ(openchunks(), 0);
        EXPECT_TRUE(nofileopen());
    }
}

// A stream whose frames stop before its frame count says: the count drops to
// the frames read, the read that finds nothing answers -1, and the loop
// starts again with the frames there are.
TEST_F(VideoZuvd, StreamEndsWhereItsFramesStop)
{
    const Bytes whole = zuvd{}.build();
    // The frames lie at the end of the file in order, so taking the length of the last frame's
    // chunks off the whole gives the place where it starts; frame 1 is found in the same way from
    // there.
    const size_t frame2 = whole.size() - zuvd::framechunks(2).size();
    const size_t frame1 = frame2 - zuvd::framechunks(1).size();
    // The 8-byte chunk header plus the picture, which is the distance from the start of a frame to
    // its SOUN chunk.
    const size_t vide = 8 + zuvd::picture(0).size();  // a frame's VIDE chunk
    auto cutat = [&](size_t n) { return Bytes(whole.begin(), whole.begin() + long(n)); };
    auto with = [](auto change) {
        zuvd z;
        change(z);
        return z.build();
    };
    const struct {
        const char* what;
        Bytes file;
        // A frame counts only when both its chunks are good: a stream cut in frame 1's SOUN has
        // one frame, though the picture of frame 1 is complete.
        int32_t frames;  // read before the stream stops
        std::string line;
    } cases[] = {
        {"NBFR above the frames", with([](zuvd& z) { z.nbfr = intchunk("NBFR", 5); }), 3, "[VIDE] not found"},
        {"NBFR far above", with([](zuvd& z) { z.nbfr = intchunk("NBFR", 0x7FFFFFFF); }), 3, "[VIDE] not found"},
        {"no frames", with([](zuvd& z) { z.frames.clear(); }), 0, "[VIDE] not found"},
        {"cut in frame 2's VIDE", cutat(frame2 + 10), 2, "[VIDE] not found"},
        {"cut in frame 1's SOUN", cutat(frame1 + vide + 6), 1, "[SOUN] not found"},
        {"cut after frame 1's VIDE", cutat(frame1 + vide), 1, "[SOUN] not found"},
        {"short SOUN", with([](zuvd& z) { z.frames[1] = cat({chunk("VIDE", zuvd::picture(1)), chunk("SOUN", {1})}); }),
         1, "[SOUN] damaged"},
        {"VIDE larger than its buffer", with([](zuvd& z) {
             // A frame has 16 raw bytes, and the buffer has zu_crunch_getsize(16); one byte more
             // must be refused before anything is read into it.
             z.frames[2] = cat({chunk("VIDE", Bytes(size_t(zu_crunch_getsize(16)) + 1, 0)), chunk("SOUN", zuvd::sound(2))});
         }),
         2, "[VIDE] damaged"},
    };
    // Made ahead of the loop, so the record itself is part of every "before" value and the
    // comparison after the close covers only what the open took.
    stream = zu_videostream_new();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        putworkfile("cut.vid", c.file);
        const uint64_t before = held();
        ASSERT_EQ(openread("cut.vid"), 1);
        for (int32_t i = 0; i < c.frames; ++i) EXPECT_EQ(zu_videostream_read(stream), i);
        // Cleared after the good reads, so the one line expected below belongs to the read that
        // fails.
        host::debugClear();
        EXPECT_EQ(zu_videostream_read(stream), -1);
        ASSERT_EQ(host::debugLines().size(), 1u);
        EXPECT_NE(host::debugLines()[0].find(c.line), std::string::npos) << host::debugLines()[0];
        EXPECT_EQ(zu_videostream_getnbframe(stream), c.frames);
        // The position stays on the last good frame, or at -1 when there was none.
        EXPECT_EQ(stream->currentframe, c.frames - 1);  // what a player stops at
        if (c.frames > 0) {
            // The frame last read stays shown; the loop goes on with the frames there are.
            EXPECT_EQ(pixelsof(zu_videostream_getbitmap(stream)), solid(8, uint16_t(0x1111 * c.frames)));
            // Two more loops without another -1: the lowered count lets the reader wrap before it
            // meets the missing frame again.
            for (int32_t i = 0; i < 2 * c.frames; ++i) EXPECT_EQ(zu_videostream_read(stream), i % c.frames);
        } else {
            // With no frames there is nothing to loop over, so each further read answers -1.
            EXPECT_EQ(zu_videostream_read(stream), -1);
        }
        zu_videostream_close(stream);
        EXPECT_EQ(held(), before);
        EXPECT_EQ(openchunks(), 0);
        EXPECT_TRUE(nofileopen());
    }
}

// While a player plays a separate sound the SOUN chunks are passed over; a
// damaged picture shows the frame last shown.
TEST_F(VideoZuvd, PassedOverSoundAndDamagedPictures)
{
    zuvd z;
    z.frames[1] = cat({chunk("VIDE", zuvd::picture(1)), chunk("SOUN", {1})});  // short, but not read
    putworkfile("voice.vid", z.build());
    ASSERT_EQ(openread("voice.vid"), 1);
    // A new record has -1 here; a voice number tells the reader that the sound comes from
    // elsewhere. It is set after the open, on the open stream.
    stream->playervoice = 3;
    // Frame 1 has a SOUN chunk too short to unpack. Getting past it to frame 2 and around to frame
    // 0 shows that the chunk is stepped over without ending the stream.
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(zu_videostream_read(stream), i % 3);
        EXPECT_EQ(pixelsof(zu_videostream_getbitmap(stream)), solid(8, uint16_t(0x1111 * (i % 3 + 1))));
    }
    zu_videostream_close(stream);

    z = zuvd{};
    z.pack = intchunk("PACK", 1);  // run-length data: frame 1 asks for more bytes than it holds
    // The count byte is one less than the run: 15 gives 16 bytes of 0x22, which are the 8 pixels
    // of 0x2222.
    z.frames[0] = cat({chunk("VIDE", {15, 0x22}), chunk("SOUN", zuvd::sound(0))});
    // The control byte is followed by only two bytes, which cannot fill the picture.
    z.frames[1] = cat({chunk("VIDE", {0x85, 1, 2}), chunk("SOUN", zuvd::sound(1))});
    putworkfile("damaged.vid", z.build());
    ASSERT_EQ(openread("damaged.vid"), 1);
    EXPECT_EQ(zu_videostream_read(stream), 0);
    EXPECT_EQ(pixelsof(zu_videostream_getbitmap(stream)), solid(8, 0x2222));
    host::debugClear();
    // The read still answers 1, not -1: the chunks are whole and only the packed data is bad, so
    // the stream goes on. Frame 0's picture stays and the console gets a line.
    EXPECT_EQ(zu_videostream_read(stream), 1);
    EXPECT_FALSE(host::debugLines().empty());
    EXPECT_EQ(pixelsof(zu_videostream_getbitmap(stream)), solid(8, 0x2222));
}

// A writer refuses what its reader would refuse, and never leaves the file.
TEST_F(VideoZuvd, WriterRefusesStreamsItsReaderWouldRefuse)
{
    const struct {
        const char* what;
        // maxsize matters in the last case only: with no frame rate, 0x7FFFFFF0 >> 2 gives
        // 536,870,908 stereo samples, far above 1 MiB of sound.
        int32_t sizex, sizey, method, framepersecond, frequency, stereo, maxsize;
        const char* tag;
    } cases[] = {
        {"picture too large", 65536, 65536, 0, 25, 0, 0, 0, "[SIZY]"},
        {"method 12", 16, 16, 12, 25, 0, 0, 0, "[PACK]"},
        {"negative fps", 16, 16, 0, -25, 0, 0, 0, "[FSEC]"},
        {"negative rate", 16, 16, 0, 25, -8000, 0, 0, "[SFRE]"},
        {"frame sound above 1 MiB", 16, 16, 0, 0, 8000, 1, 0x7FFFFFF0, "[SAMP]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Taken before the record is made and compared after it is freed, so the record's own
        // memory has to come back as well.
        const uint64_t before = held();
        zu_tvideostream* s = zu_videostream_new();
        zu_videostream_setsizex(s, c.sizex);
        zu_videostream_setsizey(s, c.sizey);
        zu_videostream_setvideocrunch(s, c.method);
        zu_videostream_setframepersecond(s, c.framepersecond);
        zu_videostream_setsoundfrequency(s, c.frequency);
        zu_videostream_setsoundstereo(s, c.stereo);
        zu_videostream_setmaxsizeperframe(s, c.maxsize);
        host::debugClear();
        EXPECT_EQ(zu_videostream_open(s, "refused.vid", ZU_VIDEOSTREAM_WRITE), 0);
        ASSERT_EQ(host::debugLines().size(), 1u);
        // The writer names the same header chunk that the reader would complain about.
        EXPECT_NE(host::debugLines()[0].find(c.tag), std::string::npos) << host::debugLines()[0];
        EXPECT_EQ(s->filemode, ZU_VIDEOSTREAM_CLOSED);
        zu_videostream_free(s);
        EXPECT_EQ(held(), before);
        EXPECT_TRUE(nofileopen());
        // An empty result means no file was left under the name, not even one with a bare header.
        EXPECT_TRUE(workfile("refused.vid").empty());
    }
}

}  // namespace
