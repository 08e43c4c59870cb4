/*
 * Checks the driver layer against a simulated host: square root, memory, printed text, halts,
 * timers, console input and the calls with constant answers. Tests set the host up through its
 * configuration, virtual clock or scripted input, call the driver, then read the result back from
 * the host. Some go through both the free functions and the static members of zu_driver. Calls
 * that end the program throw host::HaltError here, so a test can catch the code and go on.
 */
#include <cstring>
#include <string>
#include <vector>

#include "host/host_clock.h"
#include "host/host_config.h"
#include "host/host_debug.h"
#include "host/host_os.h"
#include "zu_driver.h"
#include "zu_testfixture.h"

namespace {

using Driver = ZuTest;

TEST_F(Driver, SquareRootFromTheBitPattern)
{
    // The expected values are those of halving the float's exponent and mantissa bits as one
    // number. Even powers of two come out exact and the rest lie on straight lines between them:
    // 25 is 2^4 * 1.5625, half of 4.5625 is 2.28125, and 2^2 * 1.28125 is 5.125, not 5. A more
    // accurate root would fail this table.
    struct Case {
        float x, expected;
    } cases[] = {
        {0.0f, 0.0f},  {-1.0f, 0.0f}, {-0.0f, 0.0f}, {1.0f, 1.0f},    {4.0f, 2.0f},
        {16.0f, 4.0f}, {0.25f, 0.5f}, {2.0f, 1.5f},  {25.0f, 5.125f}, {100.0f, 10.25f},
    };
    for (const auto& c : cases) EXPECT_EQ(zu_driver_sqrt(c.x), c.expected) << c.x;
    // NaN compares false with everything, so a test for x < 0 alone would let it through; the
    // result must still be zero.
    EXPECT_EQ(zu_driver_sqrt(std::numeric_limits<float>::quiet_NaN()), 0.0f);
    EXPECT_EQ(zu_driver::sqrt(64.0f), 8.0f);
}

// Fixture that makes the driver allocate from the first arena, sized 1048576 bytes, so that
// running out is easy to provoke and leaked blocks can be counted.
class DriverArenaMemory : public ZuTest {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        // Changes a copy of the current configuration, so the other settings stay as the base
        // fixture left them.
        host::Config c = host::config();
        c.driverHeapFromArena = true;
        c.arena1Size = 1 << 20;
        host::setConfig(c);
    }
};

TEST_F(DriverArenaMemory, BlocksComeFromTheFirstArena)
{
    void* p = zu_driver_memalloc(100);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(host::arenaContains(host::kArena1, p));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 4, 0u);
    EXPECT_EQ(zu_driver_memalloc(0), nullptr);
    EXPECT_EQ(zu_driver_memalloc(2u << 20), nullptr);  // more than the arena
    zu_driver_memdealloc(p);
    zu_driver_memdealloc(nullptr);
    // A count of zero also shows that the two requests answered with null left no block behind.
    EXPECT_EQ(host::arenaHeap(host::kArena1)->usedCount(), 0u);
}

TEST_F(DriverArenaMemory, ReallocKeepsTheContents)
{
    auto* a = static_cast<uint8_t*>(zu_driver_memrealloc(nullptr, 32));  // null just allocates
    ASSERT_NE(a, nullptr);
    for (int i = 0; i < 32; ++i) a[i] = static_cast<uint8_t>(i + 1);
    // Held until the end of the test, since it must still be in the way when the first block grows
    // from 32 to 4096 bytes.
    auto* wall = zu_driver_memalloc(16);  // forces the next growth to move
    auto* b = static_cast<uint8_t*>(zu_driver_memrealloc(a, 4096));
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b, a);
    for (int i = 0; i < 32; ++i) ASSERT_EQ(b[i], i + 1);
    auto* c = static_cast<uint8_t*>(zu_driver_memrealloc(b, 8));  // shrinks in place
    EXPECT_EQ(c, b);
    EXPECT_EQ(c[7], 8);
    EXPECT_EQ(zu_driver_memrealloc(c, 0), nullptr);  // size 0 frees
    zu_driver_memdealloc(wall);
    // Would be above zero if the move had kept the old block or the call with size 0 had not
    // freed.
    EXPECT_EQ(host::arenaHeap(host::kArena1)->usedCount(), 0u);
}

TEST_F(DriverArenaMemory, ReallocFailureKeepsTheOldBlock)
{
    auto* a = static_cast<uint8_t*>(zu_driver_memalloc(64));
    ASSERT_NE(a, nullptr);
    std::memset(a, 0x3C, 64);
    // Asks for 4194304 bytes, four times the arena. The result is not stored in a, because the
    // caller still owns the old block after a failure and must free it.
    EXPECT_EQ(zu_driver_memrealloc(a, 4u << 20), nullptr);
    EXPECT_EQ(host::arenaHeap(host::kArena1)->blockSize(a), 64u);  // still a block
    for (int i = 0; i < 64; ++i) ASSERT_EQ(a[i], 0x3C);
    zu_driver_memdealloc(a);
}

TEST_F(Driver, CHeapBlocksWhenConfigured)
{
    ASSERT_FALSE(host::config().driverHeapFromArena);  // the tests' default
    auto* a = static_cast<uint8_t*>(zu_driver_memalloc(10));
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(host::arenaContains(host::kArena1, a));
    std::memcpy(a, "0123456789", 10);
    auto* b = static_cast<uint8_t*>(zu_driver_memrealloc(a, 1000));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(std::memcmp(b, "0123456789", 10), 0);
    // Size 0 frees here too, so b needs no separate dealloc.
    EXPECT_EQ(zu_driver_memrealloc(b, 0), nullptr);
}

TEST_F(Driver, PrintedTextIsVerbatim)
{
    zu_driver_printconsol("100% %s %n %d");
    zu_driver_messagebox("box");
    zu_driver_printconsol(nullptr);
    zu_driver::printconsol("two\nlines");
    // Four calls give five entries: the percent signs are not taken as formats, null gives an
    // empty line, and a newline splits the text in two.
    EXPECT_EQ(host::debugLines(), (std::vector<std::string>{"100% %s %n %d", "box", "", "two", "lines"}));
}

TEST_F(Driver, ExitAndExceptionHaltThroughTheHook)
{
    auto haltCode = [](void (*stop)()) {
        try {
            stop();
        } catch (const host::HaltError& e) {
            return e.code;
        }
        // Reached only if the function came back instead of halting.
        return -1;
    };
    EXPECT_EQ(haltCode(zu_driver_exit), host::kHaltExit);
    EXPECT_EQ(haltCode(zu_driver_exception), host::kHaltException);
}

TEST_F(Driver, StartAndStop)
{
    zu_texternplugin* table = zu_driver::start(nullptr, 1048576, nullptr);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->library, nullptr);
    zu_driver::setexternplugin(table);
    EXPECT_EQ(zu_driver::getexternplugin(), table);
    try {
        zu_driver::stop(table);
        FAIL() << "stop returned";
    } catch (const host::HaltError& e) {
        EXPECT_EQ(e.code, host::kHaltStop);
    }
    // The table was set just before, so null here means that stop drops it before it throws.
    EXPECT_EQ(zu_driver_getexternplugin(), nullptr);
}

// The steps share one clock and each delta counts from the frame before, so their order matters.
TEST_F(Driver, FrameTimerOnTheVirtualClock)
{
    EXPECT_EQ(zu_driver_gettimer(), 14);  // the value start leaves
    host::clockAdvance(16);
    zu_driver_readinput();
    EXPECT_EQ(zu_driver_gettimer(), 16);
    // A frame that took no time is stretched to 7 ms (the clock moves with it).
    uint32_t before = host::clockMs();
    zu_driver_readinput();
    EXPECT_EQ(zu_driver_gettimer(), 7);
    EXPECT_EQ(host::clockMs() - before, 7u);
    // A long stall counts as 2000 ms.
    host::clockAdvance(5000);
    zu_driver_screenflush2d();
    EXPECT_EQ(zu_driver_gettimer(), 2000);
    // A counter that wraps between two frames gives the previous delta.
    host::clockSetMs(0x1'0000'0000ull - 100);
    zu_driver_readinput();  // a long stall again: 2000
    host::clockAdvance(30);
    zu_driver_readinput();
    EXPECT_EQ(zu_driver_gettimer(), 30);
    // The count stood 70 ms before the wrap and ends at 20, below the last frame's value. The true
    // 90 ms is not reported; the 30 of the previous frame stays.
    host::clockAdvance(90);  // the 32-bit count wraps in here
    EXPECT_LT(host::clockMs(), 100u);
    zu_driver_readinput();
    EXPECT_EQ(zu_driver_gettimer(), 30);
}

TEST_F(Driver, FastTimerAndSleepFollowTheClock)
{
    int32_t t0 = zu_driver_getfasttimer();
    host::clockAdvanceTicks(1234);
    EXPECT_EQ(zu_driver_getfasttimer() - t0, 1234);
    zu_driver_sleep(25);
    EXPECT_EQ(host::clockMs(), 26u);
    // A negative time must not move the clock, neither back nor, read as unsigned, far ahead.
    zu_driver_sleep(-5);
    EXPECT_EQ(host::clockMs(), 26u);
    // Adding 2^31 flips bit 31 of the count, which would turn a small positive value negative if
    // it were not masked.
    host::clockAdvanceTicks(0x80000000ull);  // the top bit is always clear
    EXPECT_GE(zu_driver_getfasttimer(), 0);
    EXPECT_GE(zu_driver::getfasttimer(), 0);
}

// A program on a terminal turns the host's text console on: the driver is
// then in text-console mode, its output goes to stdout and its line input
// reads the console's lines (here scripted), empty ones passed over.
TEST_F(Driver, TextConsoleModeReadsItsLines)
{
    host::setTextConsole(true);
    EXPECT_EQ(zu_driver_isconsolemode(), 1);
    host::textConsoleScriptInput({"first", "", "second", std::string(600, 'x')});
    char buffer[ZU_DRIVER_TEXTSIZE];
    testing::internal::CaptureStdout();
    zu_driver_inputconsol("> ", buffer);
    EXPECT_STREQ(buffer, "first");
    zu_driver_inputconsol("> ", buffer);
    EXPECT_STREQ(buffer, "second");
    zu_driver_inputconsol("> ", buffer);
    EXPECT_EQ(std::strlen(buffer), size_t(ZU_DRIVER_TEXTSIZE - 1));  // cut to the buffer
    // Filled beforehand so that an empty string proves the call wrote to the buffer.
    std::strcpy(buffer, "junk");
    zu_driver_inputconsol("> ", buffer);  // the end of the input
    EXPECT_STREQ(buffer, "");
    host::setDebugEcho(true);
    zu_driver_printconsol("shown");
    host::setDebugEcho(false);
    // Five prompts for four calls: the empty line is consumed and the prompt printed again. The
    // newline after the last one comes with the end of the input.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "> > > > > \nshown\n");
    host::setTextConsole(false);
    EXPECT_EQ(zu_driver_isconsolemode(), 0);
}

TEST_F(Driver, FixedResults)
{
    EXPECT_EQ(zu_driver_getmachinetype(), 10);
    EXPECT_STREQ(zu_driver_getmachinename(), "ppc_wii_revolution");
    EXPECT_EQ(zu_driver_getznearlimit(), 16.0f);
    EXPECT_EQ(zu_driver::getznearlimit(), 16.0f);
    // This is 2^23 - 1, which a float holds exactly, so comparing for equality is sound.
    EXPECT_EQ(zu_driver_getzfarlimit(), 8388607.0f);
    EXPECT_EQ(zu_driver_isconsolemode(), 0);
    EXPECT_EQ(zu_driver_inkey(), 0);
    EXPECT_EQ(zu_driver::inkey(), 0);

    char buffer[ZU_DRIVER_TEXTSIZE];
    using Fill = void (*)(char*);
    for (Fill f : {Fill(zu_driver_gethardwareserial), Fill(zu_driver_getexecutablefilename),
                   Fill(zu_driver_getfirstvolume), Fill(zu_driver_getnextvolume), Fill(zu_driver_getcurrentvolume)}) {
        std::strcpy(buffer, "junk");
        f(buffer);
        EXPECT_STREQ(buffer, "");
    }
    std::strcpy(buffer, "junk");
    // With the text console off, the call answers an empty line without waiting for input.
    zu_driver_inputconsol("> ", buffer);
    EXPECT_STREQ(buffer, "");
    // Start values other than zero show that both results are really written.
    int32_t date = 7, time = 7;
    zu_driver_getdate(&date, &time);
    EXPECT_EQ(date, 0);
    EXPECT_EQ(time, 0);
    EXPECT_EQ(zu_driver_setcurrentvolume("x"), 0);

    EXPECT_EQ(zu_driver_openlibrary("libc.so.6"), nullptr);
    EXPECT_EQ(zu_driver_getlibrary(nullptr, "system"), nullptr);
    EXPECT_EQ(zu_driver_execute("/bin/sh", "-c true"), 0);
    EXPECT_EQ(zu_driver_run("/bin/sh", "-c true"), 0);
    EXPECT_EQ(zu_driver_networkisenabled(), 0);
    EXPECT_EQ(zu_driver_networkclientconnect("localhost"), nullptr);
    EXPECT_EQ(zu_driver_networkserverconnect("any"), nullptr);
    EXPECT_EQ(zu_driver_networkread(nullptr, buffer, 4), 0);
    EXPECT_EQ(zu_driver_networkgetstatus(nullptr), 0);
    // The sound buffer calls answer -1, unlike the zero or null of the calls around them.
    EXPECT_EQ(zu_driver_soundinitdoublebuffer(nullptr, 32000, 0, 4096, 255, 0), -1);
    EXPECT_EQ(zu_driver_soundwritedoublebuffer(nullptr, 255, 0), -1);
    EXPECT_EQ(zu_driver_extgetfloat(3), 0.0f);
    EXPECT_EQ(zu_driver_dspfill(buffer, 0, 4), 0);
    EXPECT_EQ(zu_driver_dspmove(buffer, buffer, 4), 0);
}

TEST_F(Driver, ThreadCreateRunsAtOnce)
{
    int calls = 0;
    // The counter is read right after the call with no join, so the function must have run before
    // the call returned.
    EXPECT_EQ(zu_driver_threadcreate([](void* p) { ++*static_cast<int*>(p); }, &calls), 0);
    EXPECT_EQ(calls, 1);
    // A null function is accepted with the same result 0, and nothing runs.
    EXPECT_EQ(zu_driver_threadcreate(nullptr, &calls), 0);
    EXPECT_EQ(calls, 1);
}

}  // namespace
