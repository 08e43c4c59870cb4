#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "host/host_config.h"
#include "host/host_disc.h"
#include "host/host_os.h"
#include "host/host_system.h"
#include "host/host_video.h"
#include "ktx3_wii.h"
#include "zu_driver.h"
#include "zu_file.h"
#include "zu_testfixture.h"

namespace fs = std::filesystem;

namespace {

std::vector<int32_t> g_codes;
int32_t g_cleared = 0;
int32_t g_noDiscCalls = 0;

// The game's error screen: notes the code; for the "disc back" message it
// draws a frame, which moves the frame timer.
void errorScreen(int32_t code)
{
    if (code == 2) {
        ++g_noDiscCalls;
        zu_driver_readinput();
        return;
    }
    g_codes.push_back(code);
}

void cleared() { ++g_cleared; }

class Disc : public ZuTest {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        g_codes.clear();
        g_cleared = 0;
        g_noDiscCalls = 0;
        std::string hundred;
        for (int i = 0; i < 100; ++i) hundred.push_back(static_cast<char>(i));
        fs::path p = zu_test_tmpdir() / "disc" / "hundred.bin";
        std::ofstream(p, std::ios::binary) << hundred;
        zu_cppdriver::setdiscerrorcallback(errorScreen);
        zu_cppdriver::setdisccleared(cleared);
    }

    static void setPolls(uint32_t polls)
    {
        host::Config c = host::config();
        c.discPolls = polls;
        host::setConfig(c);
    }
};

TEST_F(Disc, ReadsAreAlignedTransfersCutAtTheEnd)
{
    zu_tdriverfile* f = zu_driver_fileopen("hundred.bin", 1, nullptr);
    ASSERT_NE(f, nullptr);
    struct Case {
        int32_t position, count;
        int32_t start, length;  // the transfer the drive makes
        int32_t delivered;      // bytes that reach the caller
    } cases[] = {
        {5, 10, 4, 32, 10},   // starts on the 4-byte boundary below, 32 bytes long
        {50, 60, 48, 64, 50}, // across the end: what is left
        {0, 32, 0, 32, 32},
        {97, 3, 96, 32, 3},   // the transfer runs past the end: zeros there
        {3, 30, 0, 64, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        zu_driver_fileseek(f, c.position, 0);
        uint8_t buf[80];
        std::memset(buf, 0xEE, sizeof buf);
        zu_driver_filereadasync(f, buf, c.count);
        EXPECT_EQ(ptr_tcppdriverglobal.asyncstart, c.start);
        EXPECT_EQ(ptr_tcppdriverglobal.asynclength, c.length);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(ptr_tcppdriverglobal.asyncbuffer) % 32, 0u);
        EXPECT_EQ(zu_driver_fileasyncstop(), 1);
        EXPECT_EQ(zu_driver_filetell(f), c.position + c.delivered);
        for (int32_t i = 0; i < c.delivered; ++i) ASSERT_EQ(buf[i], c.position + i) << i;
        EXPECT_EQ(buf[c.delivered], 0xEE);  // nothing past what was delivered
    }
    // The blocking read answers the requested count, also across the end.
    zu_driver_fileseek(f, 50, 0);
    uint8_t big[60];
    EXPECT_EQ(zu_driver_fileread(f, big, 60), 60);
    EXPECT_EQ(zu_driver_filetell(f), 100);
    // At the end nothing is transferred.
    const uint64_t transfers = host::discTransferCount();
    EXPECT_EQ(zu_driver_fileread(f, big, 10), 10);
    EXPECT_EQ(host::discTransferCount(), transfers);
    zu_driver_fileclose(f);
}

TEST_F(Disc, TransfersCompleteAfterTheConfiguredPolls)
{
    setPolls(3);
    zu_tdriverfile* f = zu_driver_fileopen("hundred.bin", 1, nullptr);
    ASSERT_NE(f, nullptr);
    uint8_t buf[8] = {};
    zu_driver_filereadasync(f, buf, 8);
    EXPECT_EQ(zu_driver_fileisasyncready(), 0);
    EXPECT_EQ(zu_driver_fileisasyncready(), 0);
    EXPECT_EQ(buf[7], 0);
    EXPECT_EQ(zu_driver_fileisasyncready(), 1);
    EXPECT_EQ(buf[7], 7);
    EXPECT_EQ(zu_driver_filetell(f), 8);
    EXPECT_EQ(zu_driver_fileisasyncready(), 1);  // nothing pending any more
    // A second read waits for the first before it starts.
    zu_driver_filereadasync(f, buf, 4);
    zu_driver_filereadasync(f, buf + 4, 4);
    EXPECT_EQ(buf[3], 11);
    zu_driver_fileasyncstop();
    EXPECT_EQ(buf[7], 15);
    zu_driver_fileclose(f);
}

TEST_F(Disc, HostDriveRefusesMisalignedTransfersAndPadsWithZeros)
{
    int64_t size = 0;
    host::DiscFile* f = host::discOpenRead("hundred.bin", &size);
    ASSERT_NE(f, nullptr);
    alignas(32) uint8_t buf[96];
    int64_t result = 0;
    auto done = [](int64_t r, void* user) { *static_cast<int64_t*>(user) = r; };
    struct Case {
        int64_t offset, length;
        uint8_t* buffer;
        int64_t expected;
    } cases[] = {{96, 32, buf, 32}, {2, 32, buf, -1}, {0, 20, buf, -1}, {0, 32, buf + 4, -1}, {64, 64, buf, 64}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset * 1000 + c.length);
        std::memset(buf, 0xEE, sizeof buf);
        result = 0;
        ASSERT_TRUE(host::discReadAsync(f, c.offset, c.buffer, c.length, done, &result));
        host::discPoll();
        EXPECT_EQ(result, c.expected);
    }
    // The last case read 36 bytes of the file, then 28 zeros.
    EXPECT_EQ(buf[35], 99);
    EXPECT_EQ(buf[36], 0);
    EXPECT_EQ(buf[63], 0);
    host::discClose(f);
}

TEST_F(Disc, FailedTransferIsFatal)
{
    zu_tdriverfile* f = zu_driver_fileopen("hundred.bin", 1, nullptr);
    ASSERT_NE(f, nullptr);
    host::discFailTransfers(1);
    uint8_t buf[4];
    try {
        zu_driver_fileread(f, buf, 4);
        FAIL() << "read returned";
    } catch (const host::HaltError& e) {
        EXPECT_EQ(e.code, host::kHaltPanic);
    }
    EXPECT_EQ(g_codes, std::vector<int32_t>{-1});
    zu_driver_reset();  // drops the failed read
    zu_driver_fileclose(f);
}

TEST_F(Disc, NoDiscThenDiscBack)
{
    // The disc is taken out while the game reads: three status queries see no
    // disc, then the drive is ready again.
    using S = host::DriveState;
    host::discScriptDriveStates({S::kNoDisc, S::kNoDisc, S::kNoDisc, S::kReady});
    zu_tdriverfile* f = zu_driver_fileopen("hundred.bin", 1, nullptr);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(g_codes, (std::vector<int32_t>{4, 4, 4}));
    // Then the "disc back" message for 8 seconds of 7 ms frames: 1143 calls.
    EXPECT_EQ(g_noDiscCalls, 1143);
    EXPECT_EQ(g_cleared, 1);
    // The file opened all the same, and the next operation sees no error.
    uint8_t buf[4];
    EXPECT_EQ(zu_driver_fileread(f, buf, 4), 4);
    EXPECT_EQ(buf[3], 3);
    EXPECT_EQ(g_cleared, 1);
    zu_driver_fileclose(f);
}

TEST_F(Disc, WrongDiscAndRetryShowNoDiscBackMessage)
{
    using S = host::DriveState;
    host::discScriptDriveStates({S::kWrongDisc, S::kRetry, S::kBusy});
    EXPECT_EQ(zu_driver_fileisasyncready(), 1);
    EXPECT_EQ(g_codes, (std::vector<int32_t>{6, 11}));
    EXPECT_EQ(g_noDiscCalls, 0);
    EXPECT_EQ(g_cleared, 1);
}

TEST_F(Disc, SimulatedErrorsReplaceTheDriveState)
{
    // The error screen clears the simulated error after two passes.
    static int32_t passes;
    passes = 0;
    zu_cppdriver::setdiscerrorcallback([](int32_t code) {
        g_codes.push_back(code);
        if (++passes == 2) zu_cppdriver::setsimulatederror(0);
    });
    zu_cppdriver::setsimulatederror(3);
    EXPECT_EQ(zu_driver_fileisasyncready(), 1);
    EXPECT_EQ(g_codes, (std::vector<int32_t>{6, 6}));
    EXPECT_EQ(g_cleared, 1);

    g_codes.clear();
    zu_cppdriver::setsimulatederror(1);
    try {
        zu_driver_fileisasyncready();
        FAIL() << "returned";
    } catch (const host::HaltError& e) {
        EXPECT_EQ(e.code, host::kHaltPanic);
    }
    EXPECT_EQ(g_codes, std::vector<int32_t>{-1});
}

TEST_F(Disc, ErrorScreenThatReadsAFileDoesNotNestTheLoop)
{
    using S = host::DriveState;
    host::discScriptDriveStates({S::kWrongDisc, S::kReady});
    static std::vector<uint8_t> read;
    read.clear();
    zu_cppdriver::setdiscerrorcallback([](int32_t code) {
        g_codes.push_back(code);
        zu_tdriverfile* f = zu_driver_fileopen("hundred.bin", 1, nullptr);
        uint8_t b[2] = {};
        zu_driver_fileread(f, b, 2);
        read.assign(b, b + 2);
        zu_driver_fileclose(f);
    });
    EXPECT_EQ(zu_driver_fileisasyncready(), 1);
    EXPECT_EQ(g_codes, std::vector<int32_t>{6});
    EXPECT_EQ(read, (std::vector<uint8_t>{0, 1}));
}

// The file layer's reads served whole by a handle's cache window touch no
// driver and make no drive query; the read that slides the window reaches
// the drive, and with it the disc error loop and the transfer's failure.
// A window read while the layer's own asynchronous read is pending waits
// for it, as every read did.
TEST_F(Disc, WindowReadsReachTheDriveOnlyWhenTheyRefill)
{
    std::vector<uint8_t> bytes(20000);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7 + (i >> 8));
    std::ofstream(zu_test_tmpdir() / "disc" / "f.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    zu_file_setcachesize(8192);
    const int32_t h = zu_file_open("f.bin", nullptr, ZU_FILE_READ);
    ASSERT_GE(h, 0);
    uint8_t b[64];
    size_t at = 0;
    auto read64 = [&]() {
        ASSERT_EQ(zu_file_read(h, b, 64), 64);
        ASSERT_EQ(0, std::memcmp(b, bytes.data() + at, 64)) << at;
        at += 64;
    };
    read64();  // makes the window: one transfer
    const uint64_t queries = host::discDriveQueries(), transfers = host::discTransferCount();
    using S = host::DriveState;
    host::discScriptDriveStates({S::kNoDisc, S::kReady});
    while (at < 4096 - 64) read64();  // less than half of the window consumed
    EXPECT_EQ(host::discDriveQueries(), queries);
    EXPECT_EQ(host::discTransferCount(), transfers);
    EXPECT_TRUE(g_codes.empty());
    read64();  // half consumed: the window slides by a quarter through the drive
    EXPECT_EQ(host::discTransferCount(), transfers + 1);
    EXPECT_EQ(g_codes, std::vector<int32_t>{4});
    EXPECT_EQ(g_cleared, 1);

    // The layer's own asynchronous read is waited for by the next read, also
    // one the window serves.
    setPolls(3);
    const int32_t h2 = zu_file_open("f.bin", nullptr, ZU_FILE_READ);
    ASSERT_GE(h2, 0);
    std::vector<uint8_t> big(5000, 0xEE);
    zu_tfileasync* a = zu_file_asyncstart(h2, 5000, big.data(), 0);
    EXPECT_NE(ptr_tcppdriverglobal.asyncfile, nullptr);
    read64();
    EXPECT_EQ(ptr_tcppdriverglobal.asyncfile, nullptr);
    EXPECT_EQ(0, std::memcmp(big.data(), bytes.data(), 5000));
    zu_file_asyncstop(a);
    zu_file_close(h2);
    setPolls(1);

    // A failed transfer surfaces at the read that slides the window, and only there.
    host::discFailTransfers(1);
    const uint64_t before = host::discTransferCount();
    while (at + 64 < 2048 + 4096) read64();
    EXPECT_EQ(host::discTransferCount(), before);
    try {
        zu_file_read(h, b, 64);
        FAIL() << "read returned";
    } catch (const host::HaltError& e) {
        EXPECT_EQ(e.code, host::kHaltPanic);
    }
    EXPECT_EQ(g_codes, (std::vector<int32_t>{4, -1}));
    zu_driver_reset();  // drops the failed read
    zu_file_close(h);
}

TEST_F(Disc, PowerPressWhileAReadIsAwaited)
{
    setPolls(100);
    zu_driver_start(nullptr, 1048576, nullptr);
    zu_cppdriver::setdiscerrorcallback(errorScreen);
    zu_tdriverfile* f = zu_driver_fileopen("hundred.bin", 1, nullptr);
    ASSERT_NE(f, nullptr);
    uint8_t buf[4];
    zu_driver_filereadasync(f, buf, 4);
    EXPECT_EQ(zu_driver_fileisasyncready(), 0);
    host::pressPower();
    try {
        zu_driver_fileisasyncready();
        FAIL() << "returned";
    } catch (const host::HaltError& e) {
        EXPECT_EQ(e.code, host::kHaltShutdown);
    }
    EXPECT_TRUE(host::videoIsBlack());
    host::discClose(f->file);  // the handle itself goes with the engine heaps
    zu_driver_reset();
}

}  // namespace
