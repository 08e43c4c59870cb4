#include <cstring>
#include <vector>

#include "zu_driver.h"
#include "zu_file.h"
#include "zu_mem.h"
#include "zu_sys.h"
#include "zu_testfiles.h"
#include "zu_testfixture.h"

using Bytes = std::vector<uint8_t>;

class SaveFileTest : public ZuTest {
protected:
    static Bytes profile(size_t n)
    {
        Bytes b(n);
        for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>((i / 40) * 3 + (i % 7 == 0 ? i : 0));
        return b;
    }
    static Bytes stored(const char* name)
    {
        void* p = nullptr;
        int32_t len = 0;
        if (zu_driver_memorycardload(name, &p, &len) != 0) return {};
        Bytes b(static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + len);
        zu_mem_deallocdebug(p, "test", __LINE__);
        return b;
    }
    static void store(const char* name, const Bytes& b)
    {
        ASSERT_EQ(zu_driver_memorycardsave(name, b.data(), static_cast<int32_t>(b.size())), 0);
    }
    // Loads and answers the result; a good load must hand back the data.
    static int32_t load(const char* name, Bytes* out = nullptr)
    {
        void* data = reinterpret_cast<void*>(1);
        int32_t size = -5;
        const int32_t r = zu_file_memorycardload(name, &data, &size);
        if (r != 0) {
            EXPECT_EQ(data, nullptr);
            EXPECT_EQ(size, 0);
        } else {
            if (out) out->assign(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
            zu_mem_deallocdebug(data, "test", __LINE__);
        }
        return r;
    }
    static uint32_t get32(const Bytes& b, size_t at)
    {
        return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
    }
    static void put32(Bytes& b, size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
    }
    // Rewrites the checksum after a deliberate change of the frame.
    static void reseal(Bytes& f)
    {
        uint32_t crc = 0;
        for (size_t i = 8; i < f.size(); ++i) crc = zu_sys_getcrc(crc, f[i]);
        put32(f, 4, crc);
    }
};

TEST_F(SaveFileTest, ProfilesRoundTripWithEveryMethod)
{
    const Bytes data = profile(48984);
    for (int32_t m = 0; m <= 5; ++m) {
        SCOPED_TRACE(m);
        ASSERT_EQ(zu_file_memorycardsave("velvra2", data.data(), 48984, m), 0);
        Bytes back;
        ASSERT_EQ(load("velvra2", &back), 0);
        EXPECT_EQ(back, data);
    }
}

TEST_F(SaveFileTest, FrameLayout)
{
    const Bytes data = profile(48984);
    ASSERT_EQ(zu_file::memorycardsave("velvra2", data.data(), 48984, 0), 0);
    const Bytes f = stored("velvra2");
    ASSERT_EQ(f.size(), 49004u);
    EXPECT_EQ(std::memcmp(f.data(), "SAVE", 4), 0);
    EXPECT_EQ(get32(f, 8), 48984u);
    EXPECT_EQ(get32(f, 12), 0u);
    EXPECT_EQ(get32(f, 16), 48984u);
    EXPECT_EQ(Bytes(f.begin() + 20, f.end()), data);
    // The checksum of "abc" as the frame's body is the uninverted CRC-32.
    Bytes abc{'a', 'b', 'c'};
    uint32_t crc = 0;
    for (uint8_t c : abc) crc = zu_sys_getcrc(crc, c);
    EXPECT_EQ(crc, 0xCA6598D0u);
}

// The frame's checksum is the system's CRC step over size, method, packed
// size and body, byte by byte, whatever the length and the bytes: random
// bodies of lengths around the folding steps (16 and 64 bytes), each written
// and checked against the step, then loaded back.
TEST_F(SaveFileTest, FrameChecksumIsTheByteStep)
{
    const struct {
        uint32_t seed;
        int32_t size;
    } rows[] = {{1, 1}, {2, 3}, {3, 4}, {4, 51}, {5, 52}, {6, 53}, {7, 63}, {8, 64},
                {9, 100}, {10, 1000}, {11, 4097}, {12, 48984}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.size);
        const Bytes data = zu_test_pattern(size_t(r.size), r.seed);
        ASSERT_EQ(zu_file::memorycardsave("crcframe", data.data(), r.size, 0), 0);
        const Bytes f = stored("crcframe");
        ASSERT_EQ(f.size(), size_t(r.size) + 20);
        uint32_t crc = 0;
        for (size_t i = 8; i < f.size(); ++i) crc = zu_sys_getcrc(crc, f[i]);
        EXPECT_EQ(get32(f, 4), crc);
        Bytes back;
        ASSERT_EQ(load("crcframe", &back), 0);
        EXPECT_EQ(back, data);
    }
}

TEST_F(SaveFileTest, MethodIsClamped)
{
    const Bytes data = profile(3000);
    const std::pair<int32_t, uint32_t> cases[] = {{9, 5}, {-2, 0}, {5, 5}};
    for (auto [asked, kept] : cases) {
        ASSERT_EQ(zu_file_memorycardsave("m", data.data(), 3000, asked), 0);
        EXPECT_EQ(get32(stored("m"), 12), kept);
        Bytes back;
        ASSERT_EQ(load("m", &back), 0);
        EXPECT_EQ(back, data);
    }
}

TEST_F(SaveFileTest, LoadAnswers)
{
    EXPECT_EQ(load("none"), 1);

    const Bytes data = profile(1000);
    ASSERT_EQ(zu_file_memorycardsave("s", data.data(), 1000, 3), 0);
    const Bytes good = stored("s");

    // Magic in lower case: a foreign file, counted as no save.
    Bytes foreign = good;
    std::memcpy(foreign.data(), "save", 4);
    store("s", foreign);
    EXPECT_EQ(load("s"), 1);

    // A file of exactly 20 bytes, and a packed size of 0.
    store("s", Bytes(good.begin(), good.begin() + 20));
    EXPECT_EQ(load("s"), 3);
    Bytes zero = good;
    put32(zero, 16, 0);
    reseal(zero);
    store("s", zero);
    EXPECT_EQ(load("s"), 3);

    // A packed size claiming more than the file holds.
    Bytes longer = good;
    put32(longer, 16, static_cast<uint32_t>(good.size() - 19));
    store("s", longer);
    EXPECT_EQ(load("s"), 3);

    // Any changed byte from offset 8 on.
    for (size_t at : {size_t(8), size_t(12), size_t(16), size_t(20), good.size() - 1}) {
        Bytes bad = good;
        bad[at] ^= 0x01;
        store("s", bad);
        EXPECT_EQ(load("s"), 3) << at;
    }
}

TEST_F(SaveFileTest, MethodSixAcceptedSevenRefused)
{
    const Bytes data = profile(2000);
    ASSERT_EQ(zu_file_memorycardsave("s", data.data(), 2000, 0), 0);
    Bytes f = stored("s");
    // Method 6 data: a method byte 0 before the bytes.
    Bytes six(f.begin(), f.begin() + 20);
    six.push_back(0);
    six.insert(six.end(), f.begin() + 20, f.end());
    put32(six, 12, 6);
    put32(six, 16, 2001);
    reseal(six);
    store("s", six);
    Bytes back;
    EXPECT_EQ(load("s", &back), 0);
    EXPECT_EQ(back, data);
    put32(f, 12, 7);
    reseal(f);
    store("s", f);
    EXPECT_EQ(load("s"), 3);
    put32(f, 12, 0xFFFFFFFFu);
    reseal(f);
    store("s", f);
    EXPECT_EQ(load("s"), 3);
}

TEST_F(SaveFileTest, SealedFramesWithImpossibleSizesAreDamaged)
{
    const Bytes data = profile(2000);
    ASSERT_EQ(zu_file_memorycardsave("s", data.data(), 2000, 0), 0);
    const Bytes good = stored("s");
    // Unpacked sizes of 0, negative, huge, or (method 0) unlike the packed size.
    for (uint32_t u : {0u, 0x80000000u, 0x7FFFFFFFu, 1999u, 2001u}) {
        Bytes f = good;
        put32(f, 8, u);
        reseal(f);
        store("s", f);
        EXPECT_EQ(load("s"), 3) << u;
    }
    // Packed data that does not decode, under a valid checksum.
    ASSERT_EQ(zu_file_memorycardsave("s", data.data(), 2000, 1), 0);
    Bytes f = stored("s");
    f[20] = 0x7F;  // a run of 128 where the tokens do not add up
    f.resize(22);
    put32(f, 16, 2);
    reseal(f);
    store("s", f);
    EXPECT_EQ(load("s"), 3);
}

// A frame of some sixty bytes declaring 16,000,000 bytes in the older
// method 2 form: damaged, and no work block of twice the size was asked for.
TEST_F(SaveFileTest, SmallFrameDeclaringMillionsIsDamaged)
{
    const Bytes stream = zu_test_oldmethod2(32000000, {1, 1, 0, 1, 1});
    Bytes f(20, 0);
    std::memcpy(f.data(), "SAVE", 4);
    put32(f, 8, 16000000);
    put32(f, 12, 2);
    put32(f, 16, static_cast<uint32_t>(stream.size()));
    f.insert(f.end(), stream.begin(), stream.end());
    reseal(f);
    ASSERT_LT(f.size(), 64u);
    store("s", f);
    EXPECT_EQ(load("s"), 3);
}

TEST_F(SaveFileTest, NothingToSave)
{
    uint8_t b = 0;
    EXPECT_EQ(zu_file_memorycardsave("s", &b, 0, 0), 1);
    EXPECT_EQ(zu_file_memorycardsave("s", nullptr, 10, 0), 1);
    EXPECT_EQ(load("s"), 1);
}
