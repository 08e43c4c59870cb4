#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <zlib.h>

#include "host/host_clock.h"
#include "host/host_debug.h"
#include "host/host_os.h"
#include "host/host_config.h"
#include "host/host_video.h"
#include "zu_testfixture.h"

namespace {

using HostVideo = ZuTest;

uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// Reads back a PNG: the raw filtered rows, inflated by zlib.
bool readPng(const std::vector<uint8_t>& png, int32_t* w, int32_t* h, std::vector<uint8_t>* raw, uint32_t* iendCrc)
{
    if (png.size() < 8 || std::memcmp(png.data(), "\x89PNG\r\n\x1a\n", 8) != 0) return false;
    size_t pos = 8;
    std::vector<uint8_t> z;
    while (pos + 12 <= png.size()) {
        const uint32_t len = be32(&png[pos]);
        const std::string type(png.begin() + long(pos + 4), png.begin() + long(pos + 8));
        const uint8_t* data = &png[pos + 8];
        if (be32(data + len) != uint32_t(::crc32(0, &png[pos + 4], uInt(len + 4)))) return false;
        if (type == "IHDR") {
            *w = int32_t(be32(data));
            *h = int32_t(be32(data + 4));
            if (data[8] != 8 || data[9] != 2) return false;
        } else if (type == "IDAT") {
            z.insert(z.end(), data, data + len);
        } else if (type == "IEND") {
            *iendCrc = be32(data + len);
        }
        pos += 12 + len;
    }
    uLongf size = uLongf(size_t(*w) * 3 + 1) * uLongf(*h);
    raw->resize(size);
    return uncompress(raw->data(), &size, z.data(), uLong(z.size())) == Z_OK && size == raw->size();
}

TEST_F(HostVideo, PngAndPpmHoldThePicture)
{
    const int32_t w = 200, h = 120;
    std::vector<uint8_t> rgb(size_t(w) * h * 3);
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = uint8_t(i * 7 + (i >> 9));
    int32_t rw = 0, rh = 0;
    std::vector<uint8_t> raw;
    uint32_t iend = 0;
    ASSERT_TRUE(readPng(host::encodePng(w, h, rgb.data()), &rw, &rh, &raw, &iend));
    EXPECT_EQ(rw, w);
    EXPECT_EQ(rh, h);
    EXPECT_EQ(iend, 0xAE426082u);  // the CRC every IEND chunk carries
    ASSERT_EQ(raw.size(), size_t(w * 3 + 1) * h);
    for (int32_t y = 0; y < h; ++y) {
        ASSERT_EQ(raw[size_t(y) * (w * 3 + 1)], 0);  // filter: none
        ASSERT_EQ(std::memcmp(&raw[size_t(y) * (w * 3 + 1) + 1], &rgb[size_t(y) * w * 3], size_t(w) * 3), 0);
    }
    std::vector<uint8_t> ppm = host::encodePpm(2, 1, rgb.data());
    EXPECT_EQ(std::string(ppm.begin(), ppm.begin() + 11), "P6\n2 1\n255\n");
    EXPECT_EQ(ppm.size(), 17u);
    EXPECT_TRUE(host::encodePng(0, 5, rgb.data()).empty());

    // A plain screen compresses to a small fraction of its raw rows.
    const std::vector<uint8_t> flat(size_t(640) * 528 * 3, 0x40);
    EXPECT_LT(host::encodePng(640, 528, flat.data()).size(), flat.size() / 50);
}

// A picture that cannot be written says why, and a failed frame dump makes the
// orderly stop exit with its own code.
TEST_F(HostVideo, WriteFailuresSayWhy)
{
    const int32_t w = 4, h = 2, stride = host::displayStride(w);
    std::vector<uint16_t> a(size_t(stride) * h, 0xF800);
    host::videoConfigure(w, h);
    host::videoSetBlack(false);
    std::string error;
    EXPECT_FALSE(host::sinkWritePicture("shot.png", host::PictureFormat::kPng, &error));
    EXPECT_EQ(error, "no frame has been presented");
    host::videoSetNextBuffer(a.data());
    host::videoFlush();
    EXPECT_FALSE(host::sinkWritePicture("../shot.png", host::PictureFormat::kPng, &error));
    EXPECT_EQ(error, "the name \"../shot.png\" does not lie inside its root");

    // The work root is a file: nothing can be made inside it.
    const std::filesystem::path work = zu_test_tmpdir() / "work";
    std::filesystem::remove_all(work);
    std::ofstream(work) << "not a folder";
    EXPECT_FALSE(host::sinkWritePicture("shot.png", host::PictureFormat::kPng, &error));
    EXPECT_NE(error.find("Not a directory"), std::string::npos) << error;

    host::Config c = host::config();
    c.dumpEvery = 1;
    host::setConfig(c);
    EXPECT_FALSE(host::outputFailed());
    for (int i = 0; i < 2; ++i) {
        host::videoSetNextBuffer(a.data());
        host::videoFlush();
    }
    EXPECT_TRUE(host::outputFailed());
    ASSERT_EQ(host::debugLines().size(), 1u);  // reported once
    EXPECT_EQ(host::debugLines()[0].rfind("host: the frame dump frame_000002.png could not be written: ", 0), 0u);
    try {
        host::halt(host::kHaltStop, "stop");
        FAIL();
    } catch (const host::HaltError& e) {
        EXPECT_EQ(e.code, host::kHaltOutput);
    }
}

TEST_F(HostVideo, SinkRecordsFramesAndDumpsEveryNth)
{
    host::Config c = host::config();
    c.dumpEvery = 2;
    c.dumpFormat = host::PictureFormat::kPpm;
    host::setConfig(c);
    const int32_t w = 20, h = 4, stride = host::displayStride(w);
    EXPECT_EQ(stride, 32);
    std::vector<uint16_t> a(size_t(stride) * h, 0xF800), b(size_t(stride) * h, 0x001F);
    host::videoConfigure(w, h);
    host::videoSetBlack(false);
    host::sinkKeepHashes(true);
    host::videoFlush();  // nothing pending: no frame
    EXPECT_EQ(host::sinkFrameCount(), 0u);
    EXPECT_FALSE(host::sinkWritePicture("none.ppm", host::PictureFormat::kPpm));
    for (int i = 0; i < 4; ++i) {
        host::videoSetNextBuffer(i % 2 ? b.data() : a.data());
        host::videoFlush();
    }
    EXPECT_EQ(host::sinkFrameCount(), 4u);
    std::vector<uint64_t> hashes = host::sinkHashes();
    ASSERT_EQ(hashes.size(), 4u);
    EXPECT_EQ(hashes[0], hashes[2]);
    EXPECT_NE(hashes[0], hashes[1]);
    EXPECT_EQ(host::sinkLastFrame()[2], 0xF8);  // blue
    for (const char* name : {"frame_000002.ppm", "frame_000004.ppm"}) {
        std::ifstream in(zu_test_tmpdir() / "work" / name, std::ios::binary);
        std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        EXPECT_EQ(bytes.size(), 12u + size_t(w) * h * 3) << name;  // "P6\n20 4\n255\n"
    }
    EXPECT_FALSE(std::filesystem::exists(zu_test_tmpdir() / "work" / "frame_000001.ppm"));
    // The black state shows black whatever the buffer holds.
    host::videoSetBlack(true);
    host::videoSetNextBuffer(a.data());
    host::videoFlush();
    EXPECT_EQ(host::sinkLastFrame()[0], 0);
}

// Without the history the sink keeps the frame as it was at the flush and
// makes its RGB bytes and hash when asked: the same as hashing every frame.
TEST_F(HostVideo, SinkHashesTheLastFrameWhenAsked)
{
    const int32_t w = 20, h = 3, stride = host::displayStride(w);
    std::vector<uint16_t> a(size_t(stride) * h);
    for (size_t i = 0; i < a.size(); ++i) a[i] = static_cast<uint16_t>(i * 2654435761u >> 13);
    host::videoConfigure(w, h);
    host::videoSetBlack(false);
    EXPECT_EQ(host::sinkLastHash(), 0u);
    host::videoSetNextBuffer(a.data());
    host::videoFlush();
    const std::vector<uint16_t> shown = a;
    std::fill(a.begin(), a.end(), uint16_t(0x1234));  // changed after the flush: the frame stays
    EXPECT_TRUE(host::sinkHashes().empty());
    std::vector<uint8_t> rgb;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const uint16_t v = shown[size_t(y) * size_t(stride) + size_t(x)];
            rgb.push_back(uint8_t((v >> 8) & 0xF8));
            rgb.push_back(uint8_t((v >> 3) & 0xFC));
            rgb.push_back(uint8_t((v << 3) & 0xF8));
        }
    EXPECT_EQ(host::sinkLastHash(), host::frameHash(rgb.data(), rgb.size()));
    EXPECT_EQ(host::sinkLastFrame(), rgb);
    host::sinkKeepHashes(true);
    host::videoSetNextBuffer(shown.data());
    host::videoFlush();
    ASSERT_EQ(host::sinkHashes().size(), 1u);
    EXPECT_EQ(host::sinkHashes()[0], host::frameHash(rgb.data(), rgb.size()));
}

// Frames shown from copy targets (display buffers only the copies write)
// are read from there when asked for: on random presents, copies over the
// shown frame, black frames and queries at random points, the sink gives
// what a copy taken at each flush gives, and the frame stays once its
// buffer is no longer a target and changes.
TEST_F(HostVideo, CopyTargetsGiveTheFrameOfTheFlush)
{
    uint32_t seed = 17;
    auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 8; };
    for (const int32_t w : {20, 32}) {
        const int32_t h = 5, stride = host::displayStride(w);
        host::videoReset();
        host::videoConfigure(w, h);
        host::videoSetBlack(false);
        host::gfxSetEfbSize(w, h);
        host::gfxSetDisplayCopy(w, h, h);
        std::vector<uint16_t> buffers[2] = {std::vector<uint16_t>(size_t(stride) * h),
                                            std::vector<uint16_t>(size_t(stride) * h)};
        for (std::vector<uint16_t>& b : buffers)
            ASSERT_TRUE(host::videoAddCopyTarget(b.data(), b.size() * sizeof(uint16_t)));
        // The frame a copy taken at the flush holds, as RGB bytes.
        auto frameOf = [&](const std::vector<uint16_t>& b, bool black) {
            std::vector<uint8_t> rgb;
            for (int32_t y = 0; y < h; ++y)
                for (int32_t x = 0; x < w; ++x) {
                    const uint16_t v = black ? 0 : b[size_t(y) * size_t(stride) + size_t(x)];
                    rgb.push_back(uint8_t((v >> 8) & 0xF8));
                    rgb.push_back(uint8_t((v >> 3) & 0xFC));
                    rgb.push_back(uint8_t((v << 3) & 0xF8));
                }
            return rgb;
        };
        std::vector<uint8_t> screen(size_t(w) * h * 2);
        std::vector<uint8_t> want;
        int32_t toggle = 0, shown = -1;
        for (int step = 0; step < 400; ++step) {
            for (uint8_t& b : screen) b = next() % 4 == 0 ? uint8_t(next()) : uint8_t(step);
            const uint32_t what = next() % 8;
            if (what < 5 || shown < 0) {
                // A present into the buffer not shown, as the driver makes it.
                host::gfxFlush565(screen.data(), w, h, buffers[toggle].data(), true);
                host::videoSetNextBuffer(buffers[toggle].data());
                host::videoFlush();
                want = frameOf(buffers[toggle], host::videoIsBlack());
                shown = toggle;
                toggle = 1 - toggle;
            } else if (what == 5) {
                // A copy over the frame on screen, without a flush.
                host::gfxFlush565(screen.data(), w, h, buffers[shown].data(), next() % 2 != 0);
            } else if (what == 6) {
                host::videoSetBlack(next() % 4 == 0);
            } else {
                ASSERT_EQ(host::sinkLastFrame(), want) << "w " << w << " step " << step;
                ASSERT_EQ(host::sinkLastHash(), host::frameHash(want.data(), want.size())) << step;
            }
        }
        ASSERT_EQ(host::sinkLastFrame(), want) << w;
        // No longer a target, the buffer is written by its owner: the frame stays.
        host::videoRemoveCopyTarget(buffers[shown].data());
        std::fill(buffers[shown].begin(), buffers[shown].end(), uint16_t(0x1234));
        EXPECT_EQ(host::sinkLastFrame(), want) << w;
        // A buffer that is no target is copied at its flush, as before.
        host::videoSetBlack(false);
        host::videoSetNextBuffer(buffers[shown].data());
        host::videoFlush();
        want = frameOf(buffers[shown], false);
        std::fill(buffers[shown].begin(), buffers[shown].end(), uint16_t(0x4321));
        EXPECT_EQ(host::sinkLastFrame(), want) << w;
    }
    // At most four targets; a null or empty one is refused.
    std::vector<uint16_t> spare(5 * 32);
    host::videoReset();
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(host::videoAddCopyTarget(spare.data() + 32 * i, 64));
    EXPECT_FALSE(host::videoAddCopyTarget(spare.data() + 128, 64));
    EXPECT_FALSE(host::videoAddCopyTarget(nullptr, 64));
    EXPECT_FALSE(host::videoAddCopyTarget(spare.data(), 0));
}

// A copy into a copy target whose pixels the last copy left all one value
// leaves alone the rows whose sources hold that value too. On random steps
// over two targets (screens of one value with a pixel changed at a random
// place or not at all, copies with and without the clear, an EFB poked or
// left flat, other copy sizes, a copy into a shifted place inside a target,
// a buffer taken out of the targets and written by its owner), every
// target holds after each copy what a plain copy computes from the screen
// and the EFB as they were before it.
TEST_F(HostVideo, CopiesOfOneValueLeaveTheSameRows)
{
    uint32_t seed = 23;
    auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 8; };
    for (const int32_t w : {20, 32, 45}) {
        const int32_t h = 7, stride = host::displayStride(w);
        host::videoReset();
        host::videoConfigure(w, h);
        host::videoSetBlack(false);
        host::gfxSetEfbSize(w, h);
        // Room for the tallest copy (2h rows) one row into the buffer.
        std::vector<uint16_t> buffers[2] = {std::vector<uint16_t>(size_t(stride) * (2 * h + 1)),
                                            std::vector<uint16_t>(size_t(stride) * (2 * h + 1))};
        bool targets[2] = {true, true};
        for (std::vector<uint16_t>& b : buffers)
            ASSERT_TRUE(host::videoAddCopyTarget(b.data(), b.size() * sizeof(uint16_t)));
        std::vector<uint8_t> screen(size_t(w) * h * 2);
        const uint16_t values[] = {0x0000, 0xFFFF, 0x1234, 0x3412};
        int32_t cw = w, csh = h, cdh = h;
        for (int step = 0; step < 600; ++step) {
            SCOPED_TRACE(testing::Message() << "w " << w << " step " << step);
            const uint16_t v = values[next() % 4];
            for (size_t i = 0; i < screen.size(); i += 2) std::memcpy(&screen[i], &v, 2);
            if (next() % 3 == 0) screen[next() % screen.size()] ^= uint8_t(1 + next() % 255);
            const uint32_t what = next() % 16;
            if (what == 0) {
                host::gfxPokeArgb(int32_t(next() % uint32_t(w)), int32_t(next() % h), next() | 0xFF000000u);
            } else if (what == 1) {
                host::gfxSetCopyClear(next() % 2 ? 0xFF000000u : 0xFFF8FCF8u, 0xFFFFFF);
            } else if (what == 2) {
                // Another copy size now and then; mostly the screen's.
                cw = next() % 4 == 0 ? 1 + int32_t(next() % uint32_t(w)) : w;
                csh = next() % 4 == 0 ? 1 + int32_t(next() % h) : h;
                cdh = next() % 4 == 0 ? 1 + int32_t(next() % (2 * h)) : h;
            } else if (what == 3) {
                // The owner takes a buffer out of the targets and writes it, or
                // gives it back.
                const int32_t b = int32_t(next() % 2);
                if (targets[b]) {
                    host::videoRemoveCopyTarget(buffers[b].data());
                    buffers[b][next() % buffers[b].size()] ^= uint16_t(1 + next() % 0xFFFF);
                } else {
                    ASSERT_TRUE(host::videoAddCopyTarget(buffers[b].data(), buffers[b].size() * sizeof(uint16_t)));
                }
                targets[b] = !targets[b];
            }
            host::gfxSetDisplayCopy(cw, csh, cdh);
            const int32_t b = int32_t(next() % 2);
            // Mostly at the buffer's start, as the driver copies; now and then
            // a row further in.
            uint16_t* dst = buffers[b].data() + (next() % 8 == 0 ? size_t(stride) : 0);
            const bool clear = next() % 4 != 0;
            const bool withScreen = next() % 8 != 0;
            // What a plain copy writes: the screen where it lands in the EFB,
            // the EFB elsewhere.
            std::vector<uint16_t> want = buffers[b];
            const size_t at = size_t(dst - buffers[b].data());
            const int32_t cs = host::displayStride(cw);
            for (int32_t y = 0; y < cdh; ++y) {
                const int32_t sy = int32_t(int64_t(y) * csh / cdh);
                for (int32_t x = 0; x < cw; ++x) {
                    uint16_t p;
                    if (withScreen && sy < h) {
                        std::memcpy(&p, &screen[2 * (size_t(sy) * size_t(w) + size_t(x))], 2);
                    } else {
                        const uint32_t argb = host::gfxPeekArgb(x, sy);
                        p = uint16_t((((argb >> 16) & 0xFF) >> 3) << 11 | (((argb >> 8) & 0xFF) >> 2) << 5 |
                                     ((argb & 0xFF) >> 3));
                    }
                    want[at + size_t(y) * size_t(cs) + size_t(x)] = p;
                }
            }
            host::gfxFlush565(withScreen ? screen.data() : nullptr, w, h, dst, clear);
            ASSERT_EQ(buffers[b], want) << "buffer " << b << " clear " << clear << " screen " << withScreen;
        }
    }
}

// A row of 16-bit pixels lands as the pixel-by-pixel pokes would put it.
TEST_F(HostVideo, RowPokesMatchPixelPokes)
{
    host::gfxSetEfbSize(37, 3);
    std::vector<uint8_t> row(2 * 40);
    uint32_t seed = 99;
    for (uint8_t& b : row) b = uint8_t((seed = seed * 1103515245u + 12345u) >> 16);
    host::gfxPokeRow565(1, row.data(), 40);  // three pixels beyond the width: dropped
    host::gfxPokeRow565(3, row.data(), 40);  // below the EFB: ignored
    for (int32_t x = 0; x < 37; ++x) {
        const uint32_t v = uint32_t(row[size_t(2 * x)]) | (uint32_t(row[size_t(2 * x + 1)]) << 8);
        const uint32_t want = 0xFF000000u | (((v >> 8) & 0xF8) << 16) | (((v >> 3) & 0xFC) << 8) | ((v << 3) & 0xF8);
        ASSERT_EQ(host::gfxPeekArgb(x, 1), want) << x;
        ASSERT_EQ(host::gfxPeekArgb(x, 0), 0u) << x;
    }
}

// The one-pass flush against the row pokes and the copy on random sizes
// (screen, EFB, copy and scaling), with and without the clear, over an EFB
// holding earlier pixels or left flat by an earlier clear, into display
// buffers at any 2-byte alignment: the same display buffer and the same EFB
// after.
TEST_F(HostVideo, OnePassFlushMatchesPokesAndCopy)
{
    uint32_t seed = 5;
    auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 8; };
    for (int round = 0; round < 60; ++round) {
        const int32_t ew = 1 + int32_t(next() % 40), eh = 1 + int32_t(next() % 30);
        const int32_t sw = int32_t(next() % 48) - 2, sh = int32_t(next() % 36) - 2;
        const int32_t cw = int32_t(next() % 44), csh = int32_t(next() % 34), cdh = int32_t(next() % 50);
        const bool clear = next() % 2 != 0, flat = next() % 3 == 0;
        const size_t shift = next() % 8;  // pixels before the display buffer's start
        std::vector<uint8_t> screen(size_t(std::max(sw, 0)) * size_t(std::max(sh, 0)) * 2 + 2);
        for (uint8_t& b : screen) b = uint8_t(next());
        const std::vector<uint32_t> earlier = [&] {
            std::vector<uint32_t> e(size_t(ew) * size_t(eh));
            for (uint32_t& v : e) v = next() | 0xFF000000u;
            return e;
        }();
        std::vector<uint16_t> out[2];
        std::vector<uint32_t> efb[2];
        for (int way = 0; way < 2; ++way) {
            host::gfxSetEfbSize(ew, eh);
            for (int32_t y = 0; y < eh; ++y)
                for (int32_t x = 0; x < ew; ++x) host::gfxPokeArgb(x, y, earlier[size_t(y) * size_t(ew) + size_t(x)]);
            host::gfxSetCopyClear(0xFF102030u, 0xFFFFFF);
            if (flat) {
                host::gfxSetDisplayCopy(0, 0, 0);
                host::gfxCopyDisplay(nullptr, true);
            }
            host::gfxSetCopyClear(0xFF405060u + uint32_t(round), 0xFFFFFF);
            host::gfxSetDisplayCopy(cw, csh, cdh);
            out[way].assign(size_t(host::displayStride(cw)) * size_t(cdh) + 1 + shift, 0x7777);
            if (way == 0) {
                for (int32_t y = 0; sw > 0 && y < sh; ++y)
                    host::gfxPokeRow565(y, screen.data() + 2 * size_t(sw) * size_t(y), sw);
                host::gfxCopyDisplay(out[way].data() + shift, clear);
            } else {
                host::gfxFlush565(screen.data(), sw, sh, out[way].data() + shift, clear);
            }
            for (int32_t y = 0; y < eh; ++y)
                for (int32_t x = 0; x < ew; ++x) efb[way].push_back(host::gfxPeekArgb(x, y));
        }
        ASSERT_EQ(out[0], out[1]) << "round " << round;
        ASSERT_EQ(efb[0], efb[1]) << "round " << round;
    }
}

TEST_F(HostVideo, RetraceAdvancesTheVirtualClockByOneField)
{
    host::videoWaitRetrace();
    EXPECT_EQ(host::clockTicks(), 20000u * host::kTicksPerMs / 1000);  // PAL: 50 fields a second
    host::videoSetTvFormat(host::TvFormat::kNtsc);
    host::videoWaitRetrace();
    EXPECT_EQ(host::clockTicks(), (20000u + 16683u) * host::kTicksPerMs / 1000);
    EXPECT_EQ(host::videoRetraceCount(), 2u);
}

TEST_F(HostVideo, DisplayCopyScalesRowsAndClears)
{
    host::gfxSetEfbSize(4, 2);
    host::gfxSetDisplayCopy(4, 2, 4);
    host::gfxPokeArgb(0, 0, 0xFFF80000);
    host::gfxPokeArgb(0, 1, 0xFF0000F8);
    host::gfxPokeArgb(9, 9, 0xFFFFFFFF);  // outside: ignored
    host::gfxSetCopyClear(0xFF00FC00, 0xFFFFFF);
    std::vector<uint16_t> out(16 * 4, 0x1234);
    host::gfxCopyDisplay(out.data(), true);
    EXPECT_EQ(out[0], 0xF800);
    EXPECT_EQ(out[16], 0xF800);
    EXPECT_EQ(out[32], 0x001F);
    EXPECT_EQ(out[48], 0x001F);
    EXPECT_EQ(out[4], 0x1234);  // past the width: untouched
    EXPECT_EQ(host::gfxPeekArgb(0, 0), 0xFF00FC00u);
}

// A clearing copy sets every depth value to the clear depth's 24 bits, as
// the buffer is next seen; values written after it stay until the next one.
TEST_F(HostVideo, ClearingCopyClearsTheDepth)
{
    host::gfxSetEfbSize(3, 2);
    host::gfxSetDisplayCopy(3, 2, 2);
    std::vector<uint16_t> out(16 * 2);
    for (uint32_t clearDepth : {0x00123456u, 0xFF000001u, 0x00FFFFFFu}) {
        host::gfxEfbDepth()[4] = 7;
        host::gfxSetCopyClear(0xFF000000u, clearDepth);
        host::gfxCopyDisplay(out.data(), true);
        for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(host::gfxEfbDepth()[i], clearDepth & 0xFFFFFFu) << i;
        host::gfxEfbDepth()[1] = 9;
        host::gfxCopyDisplay(out.data(), false);
        EXPECT_EQ(host::gfxEfbDepth()[1], 9u);
    }
}

TEST_F(HostVideo, ConfigurationKeys)
{
    struct Case {
        const char* arg;
        bool ok;
    } cases[] = {{"--tv=ntsc", true},        {"--tv=secam", false},     {"--scan=progressive", true},
                 {"--scan=fast", false},     {"--language=german", true}, {"--language=klingon", false},
                 {"--sound=surround", true}, {"--sound=5.1", false},    {"--disc-polls=4", true},
                 {"--disc-polls=0", false},  {"--disc-polls=x", false}, {"--dump-every=10", true},
                 {"--dump-format=ppm", true}, {"--dump-format=gif", false}};
    for (const auto& c : cases) {
        const char* argv[] = {"prog", c.arg};
        host::ParseResult r = host::parseConfig(2, argv, [](const char*) -> const char* { return nullptr; });
        EXPECT_EQ(r.errors.empty(), c.ok) << c.arg;
    }
    const char* argv[] = {"prog", "--tv=eurgb60", "--scan=progressive", "--disc-polls=7", "--sound=mono"};
    host::ParseResult r = host::parseConfig(5, argv, [](const char*) -> const char* { return nullptr; });
    EXPECT_EQ(r.config.tvFormat, host::TvFormat::kEuRgb60);
    EXPECT_EQ(r.config.scanMode, host::ScanMode::kProgressive);
    EXPECT_EQ(r.config.discPolls, 7u);
    EXPECT_EQ(r.config.soundMode, host::SoundMode::kMono);
    host::Config d;
    EXPECT_EQ(d.tvFormat, host::TvFormat::kPal);
    EXPECT_EQ(d.scanMode, host::ScanMode::kInterlaced);
}

}  // namespace
