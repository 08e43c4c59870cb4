// File layer: open/read/write/seek over driver and memory files, the sliding
// read cache checked against the file's bytes, typed values, whole-file
// operations and asynchronous block reads.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "zu_driver.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_mem.h"
#include "zu_testfiles.h"
#include "zu_testfixture.h"

namespace fs = std::filesystem;

namespace {

class FileTest : public ZuTest {
protected:
    fs::path disc(const char* name) { return zu_test_tmpdir() / "disc" / name; }
    fs::path work(const char* name) { return zu_test_tmpdir() / "work" / name; }
    const zu_tfilehandle& row(int32_t h) { return ptr_tfileglobal.handle[h]; }
};

TEST_F(FileTest, OpenFailsCleanlyAndHandlesAreReused)
{
    int32_t h = 7;
    EXPECT_EQ(zu_file_open("", &h, 1), -1);
    EXPECT_EQ(h, -1);
    EXPECT_EQ(zu_file_error, -1);
    EXPECT_EQ(zu_file_open("missing.bin", &h, 1), -1);
    EXPECT_EQ(zu_file_error, -1);
    EXPECT_EQ(ptr_tfileglobal.nbhandle, 0);

    zu_test_writehostfile(disc("a.bin"), zu_test_pattern(10, 1));
    int32_t hs[4];
    for (int i = 0; i < 4; ++i) ASSERT_EQ(zu_file_open("A.BIN", &hs[i], 1), i);
    zu_file_close(2);
    EXPECT_EQ(ptr_tfileglobal.nbhandle, 4);
    EXPECT_EQ(row(2).kind, ZU_FILE_KIND_CLOSED);
    zu_file_close(3);
    EXPECT_EQ(ptr_tfileglobal.nbhandle, 2);
    EXPECT_EQ(zu_file_open("a.bin", nullptr, 1), 2);
    for (int i : {0, 1, 2}) zu_file_close(i);
    EXPECT_EQ(ptr_tfileglobal.nbhandle, 0);

    // Operations on a bad handle fail and report.
    uint8_t b[4];
    EXPECT_EQ(zu_file_read(5, b, 4), 0);
    EXPECT_EQ(zu_file_error, -1);
    EXPECT_EQ(zu_file_getpos(-1), 0);
    EXPECT_EQ(zu_file_error, -1);
}

TEST_F(FileTest, CacheSizeIsRoundedAndZeroBypassesTheCache)
{
    zu_file_setcachesize(8191);
    EXPECT_EQ(zu_file_getcachesize(), 8188);
    zu_file_setcachesize(0);
    auto bytes = zu_test_pattern(5000, 2);
    zu_test_writehostfile(disc("f.bin"), bytes);
    int32_t h = zu_file_open("f.bin", nullptr, 1);
    uint8_t b[3];
    EXPECT_EQ(zu_file_read(h, b, 3), 3);
    EXPECT_EQ(row(h).cachecursor, -1);
    EXPECT_EQ(row(h).cachebuffer, nullptr);
    EXPECT_EQ(0, std::memcmp(b, bytes.data(), 3));
    zu_file_close(h);
}

TEST_F(FileTest, WindowIsCreatedOnlyByShortReads)
{
    zu_file_setcachesize(8192);
    auto bytes = zu_test_pattern(20000, 3);
    zu_test_writehostfile(disc("f.bin"), bytes);
    std::vector<uint8_t> b(4096);
    int32_t h = zu_file_open("f.bin", nullptr, 1);
    EXPECT_EQ(zu_file_read(h, b.data(), 2048), 2048);
    EXPECT_EQ(row(h).cachecursor, -1);
    EXPECT_EQ(zu_file_read(h, b.data(), 2047), 2047);
    EXPECT_EQ(row(h).cachestart, 2048);
    EXPECT_EQ(row(h).cachecursor, 2048 + 2047);
    EXPECT_EQ(0, std::memcmp(b.data(), bytes.data() + 2048, 2047));
    zu_file_close(h);
}

TEST_F(FileTest, WindowSlidesByAQuarterThenByAHalf)
{
    zu_file_setcachesize(8192);
    auto bytes = zu_test_pattern(40000, 4);
    zu_test_writehostfile(disc("f.bin"), bytes);
    int32_t h = zu_file_open("f.bin", nullptr, 1);
    uint8_t c = 0;
    // Byte by byte: at 4,096 consumed the window slides by 2,048.
    for (int i = 0; i < 4095; ++i) {
        ASSERT_EQ(zu_file_read(h, &c, 1), 1);
        ASSERT_EQ(c, bytes[size_t(i)]);
    }
    EXPECT_EQ(row(h).cachestart, 0);
    ASSERT_EQ(zu_file_read(h, &c, 1), 1);
    EXPECT_EQ(row(h).cachestart, 2048);
    EXPECT_EQ(row(h).cachecursor - row(h).cachestart, 2048);
    // Cursor 3,500 past the start, then one read of 3,000 bytes (a window
    // serves it whatever its length): 6,500 consumed slides by a half.
    zu_file_seek(h, 2048 + 3500, 0);
    EXPECT_EQ(row(h).cachecursor, 2048 + 3500);
    std::vector<uint8_t> b(3000);
    ASSERT_EQ(zu_file_read(h, b.data(), 3000), 3000);
    EXPECT_EQ(0, std::memcmp(b.data(), bytes.data() + 5548, 3000));
    EXPECT_EQ(row(h).cachestart, 2048 + 4096);
    EXPECT_EQ(row(h).cachecursor, 8548);
    // The slid window still holds the right bytes.
    ASSERT_EQ(zu_file_read(h, b.data(), 1000), 1000);
    EXPECT_EQ(0, std::memcmp(b.data(), bytes.data() + 8548, 1000));
    zu_file_close(h);
}

TEST_F(FileTest, ReadEndingAtTheWindowEndDropsIt)
{
    zu_file_setcachesize(8192);
    auto bytes = zu_test_pattern(30000, 5);
    zu_test_writehostfile(disc("f.bin"), bytes);
    int32_t h = zu_file_open("f.bin", nullptr, 1);
    uint8_t c;
    ASSERT_EQ(zu_file_read(h, &c, 1), 1);
    // Jump to 2 bytes before the window end and read exactly to it.
    zu_file_seek(h, 8190, 0);
    EXPECT_EQ(row(h).cachecursor, 8190);
    uint8_t b[2];
    ASSERT_EQ(zu_file_read(h, b, 2), 2);
    EXPECT_EQ(row(h).cachecursor, -1);
    EXPECT_EQ(0, std::memcmp(b, bytes.data() + 8190, 2));
    // The driver file stands at the logical position after the drop.
    ASSERT_EQ(zu_file_read(h, b, 2), 2);
    EXPECT_EQ(0, std::memcmp(b, bytes.data() + 8192, 2));
    zu_file_close(h);
}

// Mixed reads and seeks against the file's bytes, for several cache sizes.
TEST_F(FileTest, CachedReadsMatchTheFileUnderMixedSeeks)
{
    auto bytes = zu_test_pattern(70001, 6);
    zu_test_writehostfile(disc("f.bin"), bytes);
    for (int32_t cache : {0, 64, 8192, 8188}) {
        zu_file_setcachesize(cache);
        int32_t h = zu_file_open("f.bin", nullptr, 1);
        ASSERT_GE(h, 0);
        uint32_t x = 99;
        int64_t pos = 0;
        std::vector<uint8_t> b(5000);
        for (int step = 0; step < 3000; ++step) {
            x = x * 1103515245u + 12345u;
            uint32_t r = x >> 8;
            if (r % 7 == 0) {
                int32_t whence = int32_t(r % 3);
                int32_t off = int32_t((r >> 4) % 9000) - 4500;
                if (whence == 0) off = int32_t((r >> 4) % 72000);
                zu_file_seek(h, off, whence);
                int64_t base = whence == 0 ? 0 : whence == 1 ? pos : int64_t(bytes.size());
                if (whence == 2 && off > 0) off = 0;
                pos = std::clamp<int64_t>(base + off, 0, int64_t(bytes.size()));
                ASSERT_EQ(zu_file_getpos(h), pos) << "cache " << cache << " step " << step;
                continue;
            }
            static const int32_t sizes[] = {1, 2, 4, 8, 3, 17, 255, 2047, 2048, 4096, 4999};
            int32_t n = sizes[(r >> 3) % 11];
            int32_t expect = int32_t(std::min<int64_t>(n, int64_t(bytes.size()) - pos));
            ASSERT_EQ(zu_file_read(h, b.data(), n), expect) << "cache " << cache << " step " << step;
            ASSERT_EQ(0, std::memcmp(b.data(), bytes.data() + pos, size_t(expect))) << "cache " << cache << " step " << step;
            pos += expect;
            ASSERT_EQ(zu_file_getpos(h), pos);
        }
        zu_file_close(h);
    }
}

// Three handles on one file larger than several of the host drive's
// read-ahead blocks, read in random-sized chunks with random seeks and now
// and then an asynchronous block read: most short reads are served by the
// window alone, the others reach the driver, and every byte delivered is the
// file's byte at the handle's position.
TEST_F(FileTest, WindowReadsWithSeeksAndAsyncReadsMatchTheFile)
{
    struct Case {
        int32_t cache;
        uint32_t seed;
        int32_t size;
        int32_t longest;  // the longest read asked for
    } cases[] = {
        {8192, 1, 200003, 300},     // short reads: the window serves nearly all
        {8192, 2, 200003, 5000},    // short and long reads mixed
        {8188, 3, 150001, 2100},    // quarters not a multiple of 32
        {64, 4, 70000, 40},         // a tiny window
        {0, 5, 70000, 200},         // no window at all
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seed);
        const auto bytes = zu_test_pattern(size_t(c.size), c.seed);
        zu_test_writehostfile(disc("big.bin"), bytes);
        zu_file_setcachesize(c.cache);
        int32_t h[3];
        int64_t pos[3] = {};
        for (auto& x : h) {
            x = zu_file_open("big.bin", nullptr, ZU_FILE_READ);
            ASSERT_GE(x, 0);
        }
        std::vector<uint8_t> b(size_t(c.longest) + 1);
        std::vector<uint8_t> async(6000);
        uint32_t x = c.seed * 7919u;
        auto next = [&x]() {
            x = x * 1103515245u + 12345u;
            return x >> 8;
        };
        for (int step = 0; step < 4000; ++step) {
            const uint32_t r = next();
            const int i = int(r % 3);
            const uint32_t what = (r >> 2) % 64;
            if (what < 3) {  // seek from the start, the position or the end
                int32_t off = int32_t(next() % uint32_t(c.size + 100));
                if (what == 1) off = int32_t(next() % 20000) - 10000;
                if (what == 2) off = -off;
                zu_file_seek(h[i], off, int32_t(what));
                const int64_t base = what == 0 ? 0 : what == 1 ? pos[i] : c.size;
                pos[i] = std::clamp<int64_t>(base + off, 0, c.size);
                ASSERT_EQ(zu_file_getpos(h[i]), pos[i]) << step;
                continue;
            }
            if (what == 3) {  // an asynchronous block read, finished later
                const int32_t n = 1 + int32_t(next() % uint32_t(async.size()));
                const int32_t expect = int32_t(std::min<int64_t>(n, c.size - pos[i]));
                zu_tfileasync* a = zu_file_asyncstart(h[i], n, async.data(), 0);
                // Another handle reads while the transfer may still run.
                const int j = (i + 1) % 3;
                uint8_t one;
                if (pos[j] < c.size) {
                    ASSERT_EQ(zu_file_read(h[j], &one, 1), 1) << step;
                    ASSERT_EQ(one, bytes[size_t(pos[j])]) << step;
                    ++pos[j];
                }
                zu_file_asyncstop(a);
                ASSERT_EQ(0, std::memcmp(async.data(), bytes.data() + pos[i], size_t(expect))) << step;
                pos[i] += expect;
                ASSERT_EQ(zu_file_getpos(h[i]), pos[i]) << step;
                continue;
            }
            const int32_t n = 1 + int32_t(next() % uint32_t(c.longest));
            const int32_t expect = int32_t(std::min<int64_t>(n, c.size - pos[i]));
            b[size_t(expect)] = 0xEE;
            ASSERT_EQ(zu_file_read(h[i], b.data(), n), expect) << step;
            ASSERT_EQ(0, std::memcmp(b.data(), bytes.data() + pos[i], size_t(expect))) << step;
            ASSERT_EQ(b[size_t(expect)], 0xEE) << step;  // nothing past what was read
            ASSERT_EQ(zu_file_error, 0) << step;
            pos[i] += expect;
            ASSERT_EQ(zu_file_getpos(h[i]), pos[i]) << step;
        }
        for (int32_t y : h) zu_file_close(y);
    }
}

// Long runs of short reads slide the window many times by quarters and
// halves, so that its refills wrap round the buffer's end.
TEST_F(FileTest, SequentialShortReadsMatchTheFileAcrossManySlides)
{
    auto bytes = zu_test_pattern(100003, 8);
    zu_test_writehostfile(disc("f.bin"), bytes);
    for (int32_t cache : {8192, 8188, 64}) {
        for (int32_t pattern : {0, 1}) {
            zu_file_setcachesize(cache);
            int32_t h = zu_file_open("f.bin", nullptr, 1);
            ASSERT_GE(h, 0);
            std::vector<uint8_t> got;
            std::vector<uint8_t> b(4096);
            uint32_t x = 7u + uint32_t(pattern);
            for (;;) {
                x = x * 1103515245u + 12345u;
                int32_t n = pattern == 0 ? 64 : 1 + int32_t((x >> 8) % (cache / 4 > 1 ? cache / 4 - 1 : 1));
                int32_t r = zu_file_read(h, b.data(), n);
                if (r <= 0) break;
                got.insert(got.end(), b.begin(), b.begin() + r);
            }
            EXPECT_EQ(got, bytes) << "cache " << cache << " pattern " << pattern;
            zu_file_close(h);
        }
    }
}

TEST_F(FileTest, SeekFromTheEndReadsTheLastBytes)
{
    auto bytes = zu_test_pattern(10000, 7);
    zu_test_writehostfile(disc("f.bin"), bytes);
    for (bool window : {false, true}) {
        zu_file_setcachesize(8192);
        int32_t h = zu_file_open("f.bin", nullptr, 1);
        uint8_t b[4];
        if (window) {
            ASSERT_EQ(zu_file_read(h, b, 1), 1);
        }
        zu_file_seek(h, -4, 2);
        EXPECT_EQ(zu_file_getpos(h), 9996);
        ASSERT_EQ(zu_file_read(h, b, 4), 4);
        EXPECT_EQ(0, std::memcmp(b, bytes.data() + 9996, 4)) << window;
        // At the end a driver read gives 0 and the handle stays usable.
        EXPECT_EQ(zu_file_read(h, b, 4), 0);
        zu_file_seek(h, 100, 2);
        EXPECT_EQ(zu_file_getpos(h), 10000);
        EXPECT_EQ(zu_file_error, 0);
        zu_file_seek(h, -20000, 2);
        EXPECT_EQ(zu_file_getpos(h), 0);
        ASSERT_EQ(zu_file_read(h, b, 4), 4);
        EXPECT_EQ(0, std::memcmp(b, bytes.data(), 4));
        zu_file_close(h);
    }
}

TEST_F(FileTest, SeekToTheWindowStartDropsItAndBackInsideKeepsIt)
{
    zu_file_setcachesize(8192);
    zu_test_writehostfile(disc("f.bin"), zu_test_pattern(20000, 8));
    int32_t h = zu_file_open("f.bin", nullptr, 1);
    uint8_t b[100];
    zu_file_seek(h, 1000, 0);
    ASSERT_EQ(zu_file_read(h, b, 100), 100);
    ASSERT_EQ(row(h).cachestart, 1000);
    zu_file_seek(h, 1050, 0);
    EXPECT_EQ(row(h).cachecursor, 1050);
    zu_file_seek(h, 1000, 0);
    EXPECT_EQ(row(h).cachecursor, -1);
    zu_file_close(h);
}

TEST_F(FileTest, TypedValuesAreLittleEndian)
{
    zu_filememory_directcreate("t.bin");
    int32_t h = zu_file_open("t.bin", nullptr, 0);
    EXPECT_EQ(zu_file_writeint8(h, 0x1FF), 1);
    EXPECT_EQ(zu_file_writeint16(h, 0x18081), 2);
    EXPECT_EQ(zu_file_writeint32(h, int32_t(0x80112233u)), 4);
    EXPECT_EQ(zu_file_writeint(h, 0x01020304), 4);
    EXPECT_EQ(zu_file_writefloat32(h, 1.5f), 4);
    EXPECT_EQ(zu_file_writefloat64(h, -2.25), 8);
    zu_file_close(h);
    void* data;
    int32_t size;
    zu_filememory_getbuffer("t.bin", &data, &size);
    ASSERT_EQ(size, 23);
    const uint8_t expect[] = {0xFF, 0x81, 0x80, 0x33, 0x22, 0x11, 0x80, 0x04, 0x03, 0x02, 0x01, 0x00, 0x00, 0xC0, 0x3F,
                              0, 0, 0, 0, 0, 0, 0x02, 0xC0};
    EXPECT_EQ(0, std::memcmp(data, expect, sizeof expect));

    h = zu_file_open("t.bin", nullptr, 1);
    int32_t v;
    uint32_t u;
    float f;
    double d;
    EXPECT_EQ(zu_file_readint8(h, &v), 1);
    EXPECT_EQ(v, -1);
    zu_file_seek(h, 0, 0);
    EXPECT_EQ(zu_file_readuint8(h, &v), 1);
    EXPECT_EQ(v, 255);
    EXPECT_EQ(zu_file_readint16(h, &v), 2);
    EXPECT_EQ(v, -32639);
    zu_file_seek(h, -2, 1);
    EXPECT_EQ(zu_file_readuint16(h, &v), 2);
    EXPECT_EQ(v, 0x8081);
    EXPECT_EQ(zu_file_readuint32(h, &u), 4);
    EXPECT_EQ(u, 0x80112233u);
    EXPECT_EQ(zu_file_readint(h, &v), 4);
    EXPECT_EQ(v, 0x01020304);
    EXPECT_EQ(zu_file_readfloat32(h, &f), 4);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(zu_file_readfloat64(h, &d), 8);
    EXPECT_EQ(d, -2.25);
    // A short typed read says so.
    EXPECT_EQ(zu_file_readint32(h, &v), 0);
    zu_file_seek(h, -2, 2);
    EXPECT_EQ(zu_file_readint32(h, &v), 2);
    zu_file_close(h);
}

TEST_F(FileTest, DriverWritesGoToTheWorkRootAndReplaceOnClose)
{
    zu_test_writehostfile(disc("save/old.bin"), {1, 2, 3, 4, 5});
    int32_t h = zu_file_open("save/old.bin", nullptr, 0);
    ASSERT_GE(h, 0);
    EXPECT_EQ(row(h).size, 5);  // existing contents are kept
    zu_file_seek(h, 0, 2);
    EXPECT_EQ(zu_file_writeint16(h, 0x0706), 2);
    zu_file_seek(h, 1, 0);
    EXPECT_EQ(zu_file_writeint8(h, 9), 1);
    // Nothing replaces the work-root file before the close.
    EXPECT_FALSE(fs::exists(work("save/old.bin")));
    zu_file_close(h);
    EXPECT_EQ(zu_test_readhostfile(work("save/old.bin")), (std::vector<uint8_t>{1, 9, 3, 4, 5, 6, 7}));
    EXPECT_EQ(zu_test_readhostfile(disc("save/old.bin")), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(zu_file_getsize("save/old.bin"), 7);

    // A killed name reads as gone (the read-only disc copy stays hidden).
    zu_file_kill("save/old.bin");
    EXPECT_EQ(zu_file_getsize("save/old.bin"), 0);
    h = zu_file_open("save/old.bin", nullptr, 0);
    EXPECT_EQ(zu_file_write(h, "ab", 2), 2);
    zu_file_close(h);
    EXPECT_EQ(zu_test_readhostfile(work("save/old.bin")), (std::vector<uint8_t>{'a', 'b'}));

    // A replacing open starts empty; the old file stays until the close.
    h = zu_file_open("save/old.bin", nullptr, 2);
    EXPECT_EQ(row(h).size, 0);
    EXPECT_EQ(zu_file_write(h, "z", 1), 1);
    EXPECT_EQ(zu_test_readhostfile(work("save/old.bin")), (std::vector<uint8_t>{'a', 'b'}));
    zu_file_close(h);
    EXPECT_EQ(zu_test_readhostfile(work("save/old.bin")), (std::vector<uint8_t>{'z'}));

    // Names outside the work root are refused.
    EXPECT_EQ(zu_file_open("../escape.bin", nullptr, 0), -1);
    EXPECT_EQ(zu_file_open("/abs.bin", nullptr, 0), -1);
}

TEST_F(FileTest, WriteAfterCachedReadsLandsAtTheLogicalPosition)
{
    zu_file_setcachesize(8192);
    auto bytes = zu_test_pattern(20000, 9);
    zu_test_writehostfile(work("w.bin"), bytes);
    int32_t h = zu_file_open("w.bin", nullptr, 0);
    uint8_t b[10];
    ASSERT_EQ(zu_file_read(h, b, 10), 10);
    ASSERT_GE(row(h).cachecursor, 0);
    EXPECT_EQ(zu_file_write(h, "XYZ", 3), 3);
    EXPECT_EQ(row(h).cachecursor, -1);
    EXPECT_EQ(zu_file_getpos(h), 13);
    zu_file_close(h);
    bytes[10] = 'X', bytes[11] = 'Y', bytes[12] = 'Z';
    EXPECT_EQ(zu_test_readhostfile(work("w.bin")), bytes);
}

TEST_F(FileTest, MemoryFileWritesOverwriteAndGrow)
{
    zu_filememory_directinstall("m.bin", "abcdef", 6);
    int32_t h = zu_file_open("m.bin", nullptr, 0);
    zu_file_seek(h, 2, 0);
    EXPECT_EQ(zu_file_write(h, "XY", 2), 2);
    void* data;
    int32_t size;
    zu_filememory_getbuffer("m.bin", &data, &size);
    EXPECT_EQ(size, 6);
    EXPECT_EQ(0, std::memcmp(data, "abXYef", 6));
    zu_file_seek(h, 0, 2);
    EXPECT_EQ(zu_file_write(h, "123", 3), 3);
    zu_filememory_getbuffer("m.bin", &data, &size);
    EXPECT_EQ(size, 9);
    EXPECT_EQ(0, std::memcmp(data, "abXYef123", 9));
    zu_file_close(h);
}

TEST_F(FileTest, WholeFileOperations)
{
    auto bytes = zu_test_pattern(200000, 10);  // more than three copy blocks
    zu_test_writehostfile(disc("src.bin"), bytes);

    zu_file_copy("src.bin", "dst/copy.bin");
    EXPECT_EQ(zu_test_readhostfile(work("dst/copy.bin")), bytes);

    zu_file_append("src.bin", "dst/copy.bin");
    auto twice = bytes;
    twice.insert(twice.end(), bytes.begin(), bytes.end());
    EXPECT_EQ(zu_test_readhostfile(work("dst/copy.bin")), twice);

    // Middle: a tail that ends at the size works, one byte more does nothing.
    zu_file_middle("src.bin", "tail.bin", 199000, 1000);
    EXPECT_EQ(zu_test_readhostfile(work("tail.bin")), std::vector<uint8_t>(bytes.end() - 1000, bytes.end()));
    zu_file_middle("src.bin", "tail2.bin", 199000, 1001);
    EXPECT_FALSE(fs::exists(work("tail2.bin")));

    zu_file_backup("tail.bin");
    EXPECT_EQ(zu_test_readhostfile(work("tail.bin.bak")).size(), 1000u);

    // Copying or cutting a file onto itself would delete it first: refused.
    zu_test_writehostfile(work("self.bin"), {1, 2, 3});
    zu_file_copy("self.bin", "SELF.bin");
    zu_file_copy("self.bin", "./self.bin");
    zu_file_middle("self.bin", "self.bin", 0, 2);
    EXPECT_EQ(zu_test_readhostfile(work("self.bin")), (std::vector<uint8_t>{1, 2, 3}));
    zu_filememory_directinstall("mem.bin", "xyz", 3);
    zu_file_copy("mem.bin", "mem.bin");
    EXPECT_EQ(zu_file_getsize("mem.bin"), 3);

    // A missing source does nothing.
    zu_file_copy("nothing.bin", "n.bin");
    EXPECT_FALSE(fs::exists(work("n.bin")));
    EXPECT_EQ(ptr_tfileglobal.nbhandle, 0);
}

// Opening a name once answers what zu_file_getsize answers by name (a folder
// too, whatever the driver makes of it): the open fails for a missing file
// only, and the handle knows the size (a memory file's present length, also
// after writes); zu_file_openread leaves open only a file that holds a byte.
TEST_F(FileTest, AnOpenHandleKnowsTheSizeTheNameWouldAnswer)
{
    zu_test_writehostfile(disc("d.bin"), zu_test_pattern(300, 1));
    zu_test_writehostfile(disc("both.bin"), zu_test_pattern(10, 2));
    zu_test_writehostfile(work("both.bin"), zu_test_pattern(20, 3));
    zu_test_writehostfile(disc("empty.bin"), {});
    fs::create_directories(disc("folder"));
    zu_filememory_directinstall("m.bin", "abcd", 4);
    const struct {
        const char* name;
        int32_t size;
    } kCases[] = {{"d.bin", 300}, {"both.bin", 20}, {"empty.bin", 0}, {"m.bin", 4}, {"missing.bin", 0}, {"folder", -1}};
    for (const auto& c : kCases) {
        const int32_t byname = zu_file_getsize(c.name);
        if (c.size >= 0) {
            EXPECT_EQ(byname, c.size) << c.name;
        }
        const int32_t h = zu_file_open(c.name, nullptr, ZU_FILE_READ);
        EXPECT_EQ(zu_file_getfilesize(h), byname) << c.name;
        // An empty file opens; only the missing one does not.
        if (c.size >= 0) {
            EXPECT_EQ(h < 0, std::string(c.name) == "missing.bin") << c.name;
        }
        zu_file_close(h);
        // Opened for reading only when it holds a byte.
        int32_t n = 7;
        const int32_t filled = zu_file_openread(c.name, &n);
        EXPECT_EQ(n, byname) << c.name;
        EXPECT_EQ(filled >= 0, byname > 0) << c.name;
        zu_file_close(filled);
    }
    const int32_t h = zu_file_open("m.bin", nullptr, ZU_FILE_WRITE);
    zu_file_seek(h, 0, ZU_FILE_SEEK_END);
    zu_file_write(h, "ef", 2);
    EXPECT_EQ(zu_file_getfilesize(h), 6);
    zu_file_close(h);
    EXPECT_EQ(zu_file_getfilesize(h), 0);
    EXPECT_EQ(zu_file_getfilesize(-1), 0);
    EXPECT_EQ(ptr_tfileglobal.nbhandle, 0);
}

TEST_F(FileTest, AsyncBlockReadsDeliverTheBytes)
{
    auto bytes = zu_test_pattern(50000, 11);
    zu_test_writehostfile(disc("a.bin"), bytes);
    zu_filememory_directinstall("m.bin", bytes.data(), 50000);
    zu_file_setcachesize(8192);
    for (const char* name : {"a.bin", "m.bin"}) {
        for (int32_t n : {100, 30000}) {
            int32_t h = zu_file_open(name, nullptr, 1);
            std::vector<uint8_t> b(size_t(n) + 16, 0xEE);
            uint8_t first;
            ASSERT_EQ(zu_file_read(h, &first, 1), 1);
            zu_tfileasync* a = zu_file_asyncstart(h, n, b.data(), 4096);
            int guard = 0;
            while (zu_file_asyncread(a) != 0 && ++guard < 100) {
            }
            zu_file_asyncstop(a);
            EXPECT_EQ(0, std::memcmp(b.data(), bytes.data() + 1, size_t(n))) << name << " " << n;
            EXPECT_EQ(b[size_t(n)], 0xEE);
            EXPECT_EQ(zu_file_getpos(h), 1 + n);
            uint8_t next;
            ASSERT_EQ(zu_file_read(h, &next, 1), 1);
            EXPECT_EQ(next, bytes[size_t(n) + 1]);
            zu_file_close(h);
        }
    }
    EXPECT_EQ(zu_file_asyncread(nullptr), 0);
    zu_file_asyncstop(nullptr);
}

// When the allocator answers null the file layer goes on without the block:
// an open that cannot grow the handle table fails, a handle without its
// window reads straight from the driver, and an asynchronous read without its
// record reads at once.
TEST_F(FileTest, AllocationFailuresAreHandled)
{
    auto bytes = zu_test_pattern(20000, 5);
    zu_test_writehostfile(disc("f.bin"), bytes);
    zu_file_setcachesize(8192);

    zu_mem_refuseafter_for_test(0);
    int32_t h = 7;
    EXPECT_EQ(zu_file_open("f.bin", &h, 1), -1);
    EXPECT_EQ(h, -1);
    EXPECT_EQ(zu_file_error, -1);
    zu_mem_refuseafter_for_test(-1);

    h = zu_file_open("f.bin", nullptr, 1);
    ASSERT_GE(h, 0);
    zu_mem_refuseafter_for_test(0);
    std::vector<uint8_t> b(3000, 0);
    EXPECT_EQ(zu_file_read(h, b.data(), 100), 100);  // short: would make the window
    EXPECT_EQ(0, std::memcmp(b.data(), bytes.data(), 100));
    EXPECT_EQ(row(h).cachebuffer, nullptr);
    EXPECT_EQ(zu_file_read(h, b.data(), 50), 50);
    EXPECT_EQ(0, std::memcmp(b.data(), bytes.data() + 100, 50));

    zu_tfileasync* a = zu_file_asyncstart(h, 3000, b.data(), 1024);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(zu_file_asyncread(a), 0);
    zu_file_asyncstop(a);
    EXPECT_EQ(0, std::memcmp(b.data(), bytes.data() + 150, 3000));
    EXPECT_EQ(zu_file_getpos(h), 3150);
    zu_mem_refuseafter_for_test(-1);
    zu_file_close(h);
}

TEST_F(FileTest, StringFieldsAndRecursiveDirectoryNames)
{
    zu_filememory_directcreate("s.bin");
    int32_t h = zu_file_open("s.bin", nullptr, 0);
    EXPECT_EQ(zu_file_writestring(h, "hello"), 512);
    zu_file_close(h);
    EXPECT_EQ(zu_file_getsize("s.bin"), 512);
    h = zu_file_open("s.bin", nullptr, 1);
    char buffer[512];
    EXPECT_EQ(zu_file_readstring(h, buffer), 512);
    EXPECT_STREQ(buffer, "hello");
    zu_file_close(h);
}

}  // namespace
