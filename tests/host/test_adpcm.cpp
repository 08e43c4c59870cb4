/*
 * Checks the host's ADPCM code from the smallest pieces up: header bytes, nibble addresses,
 * hand-built frames, then whole sample files compared with their WAV sources. A single decoding
 * step is also compared with a separate 64-bit calculation over pseudo-random input. History
 * passes through h1 and h2, which the caller seeds and the decoder advances, so a decode must
 * start from the values that precede its first sample. The last test runs the encoder as a
 * separate process and judges it by its exit status, its messages and its output file.
 */
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/host_adpcm.h"
#include "host/host_wav.h"
#include "zu_testfiles.h"
#include "zu_testfixture.h"

namespace {

class HostAdpcm : public ZuTest {};

std::vector<uint8_t> sample(const char* name) { return zu_test_readhostfile(std::string(ZU_SAMPLE_DATA_DIR) + "/sounds/" + name); }

TEST_F(HostAdpcm, HeaderRoundTripsBigEndian)
{
    host::AdpcmHeader h;
    h.sampleCount = 0x01020304;
    h.sampleRate = 32000;
    h.loopFlag = 1;
    h.format = 0x0A;
    h.loopStart = 2;
    h.end = 0x11223344;
    h.current = 18;
    for (int i = 0; i < 16; ++i) h.coefficients[i] = static_cast<int16_t>(i * 1000 - 8000);
    h.predictorScale = 0x23;
    h.history1 = -2;
    h.loopHistory2 = 300;
    uint8_t raw[host::kAdpcmHeaderSize];
    host::adpcmWriteHeader(h, raw);
    EXPECT_EQ(raw[0], 0x01);
    EXPECT_EQ(raw[3], 0x04);
    EXPECT_EQ(raw[14], 0x00);
    EXPECT_EQ(raw[15], 0x0A);
    // Bytes 28 and 29 hold the first coefficient, high byte first: -8000 is 0xE0C0 in 16 bits, so
    // 0xE0 is expected here.
    EXPECT_EQ(raw[28], uint8_t(uint16_t(-8000) >> 8));
    EXPECT_EQ(raw[95], 0);
    host::AdpcmHeader back;
    ASSERT_TRUE(host::adpcmReadHeader(raw, sizeof raw, &back));
    EXPECT_EQ(back.end, h.end);
    EXPECT_EQ(back.format, h.format);
    EXPECT_EQ(back.coefficients[15], h.coefficients[15]);
    EXPECT_EQ(back.history1, -2);
    EXPECT_EQ(back.loopHistory2, 300);
    // 95 bytes lack the header's last byte, raw[95], and a partial header is refused.
    EXPECT_FALSE(host::adpcmReadHeader(raw, 95, &back));
}

TEST_F(HostAdpcm, AddressesAndSampleCounts)
{
    // A frame is 8 bytes, or 16 nibbles: two header nibbles, then 14 samples. An address inside a
    // frame header maps to that frame's first sample, so 16 and 18 both give 14, and 33 gives 28.
    const struct {
        uint32_t nibble, sample;
    } addresses[] = {{0, 0}, {1, 0}, {2, 0}, {15, 13}, {16, 14}, {18, 14}, {33, 28}, {34, 28}};
    for (const auto& a : addresses) EXPECT_EQ(host::adpcmNibbleToSample(a.nibble), a.sample) << a.nibble;
    EXPECT_EQ(host::adpcmSampleToNibble(0), 2u);
    EXPECT_EQ(host::adpcmSampleToNibble(13), 15u);
    EXPECT_EQ(host::adpcmSampleToNibble(14), 18u);
    EXPECT_EQ(host::adpcmSampleToNibble(0xFFFFFFFFu), 0xFFFFFFFFu);  // saturates
    EXPECT_EQ(host::adpcmSamplesIn(0), 0u);
    EXPECT_EQ(host::adpcmSamplesIn(1), 0u);
    EXPECT_EQ(host::adpcmSamplesIn(2), 2u);
    EXPECT_EQ(host::adpcmSamplesIn(8), 14u);
    // Eleven bytes are a full frame of 14 samples plus 3 bytes, of which one is the header and two
    // hold 4 samples.
    EXPECT_EQ(host::adpcmSamplesIn(11), 18u);
}

TEST_F(HostAdpcm, FramesDecodeByTheFormula)
{
    // Coefficients are fixed point with 2048 as 1.0. Pair 2 is therefore 2 * h1 - h2: histories 10
    // and 5 give 15, then 20.
    int16_t coef[16] = {};
    coef[2] = 2048;  // pair 1 holds the previous sample
    coef[4] = 4096;  // pair 2 extrapolates linearly
    coef[5] = -2048;
    // The first byte of each frame holds the pair index in its high nibble and the scale exponent
    // in its low one. The signed sample nibbles follow, high nibble first: 0x03, 0x1F gives 1 * 8
    // and -1 * 8. Only the low three bits of the index count, so 9 selects pair 1.
    const struct {
        const char* what;
        uint8_t frame[8];
        int16_t h1, h2;
        std::vector<int16_t> want;
    } cases[] = {
        {"pair 0 scale 0: the nibbles", {0x00, 0x12, 0x7F, 0x80}, 0, 0, {1, 2, 7, -1, -8, 0}},
        {"scale 3 multiplies by 8", {0x03, 0x1F}, 0, 0, {8, -8}},
        {"pair 1 accumulates", {0x10, 0x11, 0x11}, 100, 0, {101, 102, 103, 104}},
        {"pair 2 extrapolates", {0x20, 0x00}, 10, 5, {15, 20}},
        {"index 9 uses pair 1", {0x90, 0x10}, 50, 0, {51, 51}},
        {"clamped high", {0x1C, 0x77}, 30000, 0, {32767, 32767}},
        {"clamped low", {0x1F, 0x88}, -30000, 0, {-32768, -32768}},
        {"largest scale and history stay in range", {0x2F, 0x77}, 32767, -32768, {32767, 32767}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int16_t h1 = c.h1, h2 = c.h2;
        std::vector<int16_t> out(c.want.size());
        ASSERT_EQ(host::adpcmDecode(c.frame, 8, coef, 0, uint32_t(out.size()), &h1, &h2, out.data()), out.size());
        EXPECT_EQ(out, c.want);
        // The decoder leaves the last clamped sample in h1, which lets a following call carry on
        // from there.
        EXPECT_EQ(h1, c.want.back());
    }
    // Decoding stops at the end of the data and can start mid-frame.
    const uint8_t two[] = {0x00, 0x12, 0x34, 0x56, 0x78, 0x12, 0x34, 0x56, 0x00, 0x71};
    // The 10 bytes hold 14 + 2 samples. Starting at sample 13 leaves three: the low nibble of
    // 0x56, then both nibbles of 0x71 after the second frame's header. Sample 16 is past the end,
    // so nothing is decoded.
    int16_t h1 = 0, h2 = 0;
    int16_t out[40];
    EXPECT_EQ(host::adpcmDecode(two, sizeof two, coef, 13, 40, &h1, &h2, out), 3u);
    EXPECT_EQ(out[0], 6);
    EXPECT_EQ(out[1], 7);
    EXPECT_EQ(out[2], 1);
    EXPECT_EQ(host::adpcmDecode(two, sizeof two, coef, 16, 1, &h1, &h2, out), 0u);
}

// The encoder's samples decode back to their sources: within 1% of full
// scale in RMS, and the loop context of a looping sample matches the samples
// before its loop start.
TEST_F(HostAdpcm, GoldenSamplesDecodeBackToTheirSources)
{
    const struct {
        const char* name;
        uint32_t rate;
        bool loop;
    } golden[] = {{"sine440", 32000, false}, {"tone16k", 16000, false}, {"sweep", 22050, true}};
    for (const auto& g : golden) {
        SCOPED_TRACE(g.name);
        const std::vector<uint8_t> wavBytes = sample((std::string(g.name) + ".wav").c_str());
        const std::vector<uint8_t> image = sample((std::string(g.name) + ".dsp").c_str());
        host::WavData wav;
        ASSERT_TRUE(host::wavDecode(wavBytes.data(), wavBytes.size(), &wav));
        host::AdpcmHeader h;
        ASSERT_TRUE(host::adpcmReadHeader(image.data(), image.size(), &h));
        EXPECT_EQ(h.sampleCount, wav.samples.size());
        EXPECT_EQ(h.sampleRate, g.rate);
        EXPECT_EQ(h.loopFlag, g.loop ? 1 : 0);
        EXPECT_EQ(h.format, 0);
        EXPECT_EQ(h.current, 2u);
        // The end address is inclusive: it names the last sample's nibble, not the one after it.
        EXPECT_EQ(host::adpcmNibbleToSample(h.end), h.sampleCount - 1);
        std::vector<int16_t> out(h.sampleCount);
        // The decoder changes the history it is given, so it works on copies and the header keeps
        // its starting values.
        int16_t h1 = h.history1, h2 = h.history2;
        ASSERT_EQ(host::adpcmDecode(image.data() + host::kAdpcmHeaderSize, image.size() - host::kAdpcmHeaderSize,
                                    h.coefficients, 0, h.sampleCount, &h1, &h2, out.data()),
                  h.sampleCount);
        double squares = 0.0;
        for (size_t i = 0; i < out.size(); ++i) {
            const double e = double(out[i]) - wav.samples[i];
            squares += e * e;
        }
        const double rms = std::sqrt(squares / double(out.size()));
        EXPECT_LT(rms, 327.67);
        if (g.loop) {
            const uint32_t start = host::adpcmNibbleToSample(h.loopStart);
            EXPECT_EQ(start, 1000u);
            // The loop history is compared with the decoded output, not the WAV source, because
            // the decoder predicts from its own earlier samples.
            EXPECT_EQ(h.loopHistory1, out[start - 1]);
            EXPECT_EQ(h.loopHistory2, out[start - 2]);
        }
    }
}

}  // namespace

// One decoding step against the formula with its clamps written out, over
// random nibbles, scales, coefficients and history, and the extremes of each.
TEST_F(HostAdpcm, StepClampsAsTheFormulaDoes)
{
    // The fixed seed makes a failure repeatable. It must not be zero, since these shifts and XORs
    // would then yield zero forever.
    uint32_t x = 12345;
    auto draw = [&] {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return x;
    };
    const int32_t edges[] = {-32768, -32767, -1, 0, 1, 32766, 32767};
    for (int32_t k = 0; k < 200000; ++k) {
        const int32_t nibble = int32_t(draw() % 16) - 8, scale = int32_t(draw() % 16);
        int32_t c1 = int16_t(draw()), c2 = int16_t(draw()), h1 = int16_t(draw()), h2 = int16_t(draw());
        // Random draws rarely hit the limits, so every 7th round takes the first pair from the
        // edges and every 11th the second. Every 77th round does both.
        if (k % 7 == 0) c1 = edges[draw() % 7], h1 = edges[draw() % 7];
        if (k % 11 == 0) c2 = edges[draw() % 7], h2 = edges[draw() % 7];
        // The sum needs 64 bits: with all coefficients and histories at -32768 the two products
        // alone reach 2^31. Adding 1024, half of 2048, makes the shift below round to nearest, so
        // 1023 gives 0 and 1024 gives 1.
        int64_t v = (int64_t(nibble) << scale) * 2048 + int64_t(c1) * h1 + int64_t(c2) * h2 + 1024;
        v >>= 11;
        const int16_t want = int16_t(v > 32767 ? 32767 : v < -32768 ? -32768 : v);
        ASSERT_EQ(host::adpcmStep(nibble, scale, c1, c2, h1, h2), want) << nibble << " " << scale << " " << c1 << " " << c2;
    }
}

// The encoder takes a WAV file cut short inside its samples as far as it
// goes and says so: how many samples it read of those the file declares.
TEST_F(HostAdpcm, EncoderWarnsOfAWavFileCutShort)
{
    std::vector<int16_t> pcm(100);
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<int16_t>(i * 300);
    std::vector<uint8_t> wav = host::wavEncode(16000, 1, pcm.data(), pcm.size());
    // The 100 samples take 200 bytes; 149 remain, which is 74 whole samples and one odd byte.
    wav.resize(wav.size() - 51);  // 25 samples and a half gone
    const std::string folder = zu_test_tmpdir().string();
    const std::string in = folder + "/cut.wav", out = folder + "/cut.dsp", err = folder + "/cut.err";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // encoder opens it.
    std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(wav.data()), std::streamsize(wav.size()));
    const std::string command = std::string("'") + ZU_ADPCMENC + "' '" + in + "' '" + out + "' 2> '" + err + "'";
    const int status = std::system(command.c_str());
    // A short file is only a warning: the encoder still exits with 0 and writes its output.
    EXPECT_EQ(status, 0);
    std::ifstream e(err);
    std::stringstream text;
    text << e.rdbuf();
    EXPECT_NE(text.str().find("adpcmenc: " + in + ": warning: the file is cut short: 74 of 100 samples read"),
              std::string::npos)
        << text.str();
    std::ifstream image(out, std::ios::binary);
    EXPECT_TRUE(image.good());
}
