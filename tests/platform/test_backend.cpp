#include <cstring>
#include <string>
#include <vector>

#include "host/host_clock.h"
#include "host/host_config.h"
#include "host/host_debug.h"
#include "host/host_os.h"
#include "host/host_system.h"
#include "host/host_video.h"
#include "ktx3_wii.h"
#include "zu_bitmap.h"
#include "zu_driver.h"
#include "zu_dsp.h"
#include "zu_lowmem.h"
#include "zu_mem.h"
#include "zu_screen.h"
#include "zu_sys.h"
#include "zu_syslogimports.h"
#include "zu_testfixture.h"

namespace {

class Backend : public ZuTest {
protected:
    zu_texternplugin* table = nullptr;

    void boot()
    {
        table = zu_driver_start(nullptr, 1048576, nullptr);
        ASSERT_NE(table, nullptr);
        zu_driver_setexternplugin(table);
    }

    // Stops the driver; the stop must end in the halt hook with the given code.
    void stopExpecting(int code)
    {
        try {
            zu_driver_stop(zu_driver_getexternplugin());
            FAIL() << "stop returned";
        } catch (const host::HaltError& e) {
            EXPECT_EQ(e.code, code);
        }
    }

    static size_t countLines(const std::string& prefix)
    {
        size_t n = 0;
        for (const auto& l : host::debugLines()) n += l.rfind(prefix, 0) == 0;
        return n;
    }

    static bool hasLine(const std::string& line)
    {
        for (const auto& l : host::debugLines())
            if (l == line) return true;
        return false;
    }

    // What the sink must show for the engine screen: every RGB565 pixel (low
    // byte first) with its channels widened, low bits zero.
    static std::vector<uint8_t> expectedFrame()
    {
        const auto* p = static_cast<const uint8_t*>(zu_screen_getbuffer());
        const int32_t n = zu_screen_getsizex() * zu_screen_getsizey();
        std::vector<uint8_t> rgb;
        for (int32_t i = 0; i < n; ++i) {
            const uint32_t v = uint32_t(p[2 * i]) | uint32_t(p[2 * i + 1]) << 8;
            rgb.push_back(uint8_t((v >> 8) & 0xF8));
            rgb.push_back(uint8_t((v >> 3) & 0xFC));
            rgb.push_back(uint8_t((v << 3) & 0xF8));
        }
        return rgb;
    }

    static const uint8_t* sinkPixel(int32_t x, int32_t y)
    {
        return host::sinkLastFrame().data() + (size_t(y) * size_t(host::sinkWidth()) + size_t(x)) * 3;
    }
};

void drawTestPicture(zu_tbitmap* picture)
{
    zu_screen_clear();
    zu_screen_drawbox(0, 0, 640, 528, 255, 16, 24, 64, 0, 255, 255, 255, 255);       // background
    zu_screen_drawbox(40, 40, 200, 120, 255, 255, 0, 0, 0, 255, 255, 255, 255);      // red, plain
    zu_screen_drawbox(140, 100, 200, 120, 255, 0, 255, 0, 2, 255, 255, 255, 255);    // green, added
    zu_screen_drawbox(240, 60, 160, 160, 128, 0, 0, 255, 10, 255, 255, 255, 255);    // blue, half alpha
    zu_screen_drawline(0.0f, 527.0f, 639.0f, 0.0f, 255, 255, 255, 255, 0, 255, 255, 255, 255);
    zu_screen_drawbitmap(400, 300, picture, 0, 255, 255, 255, 255);
    zu_screen_drawbitmap(480, 340, picture, 10, 128, 255, 255, 255);
    zu_screen_drawbitmap(60, 300, picture, 1, 255, 255, 128, 0);  // colour-modulated
}

zu_tbitmap* makePicture()
{
    zu_tbitmap* b = zu_bitmap_create("test", 96, 96, 32);
    for (int32_t y = 0; y < 96; ++y)
        for (int32_t x = 0; x < 96; ++x)
            zu_bitmap_drawbox(b, x, y, 1, 1, 255, x * 255 / 95, y * 255 / 95, 128, 0, 255, 255, 255, 255);
    return b;
}

TEST_F(Backend, PalBootDrawFlushAndStop)
{
    boot();
    // The one mode of the console under the default PAL configuration.
    ASSERT_EQ(zu_screen_getnbmode(), 1);
    EXPECT_EQ(zu_screen_getmodesizex(0), 640);
    EXPECT_EQ(zu_screen_getmodesizey(0), 528);
    EXPECT_EQ(zu_screen_getmodebitpixel(0), 16);
    EXPECT_EQ(zu_screen_getmodedriverid(0), 0);
    EXPECT_STREQ(zu_screen_getmodedrivername(0), "wii");
    void* buffer1 = zu_screen_getmodebuffer1(0);
    void* buffer2 = zu_screen_getmodebuffer2(0);
    ASSERT_NE(buffer1, nullptr);
    ASSERT_NE(buffer2, nullptr);
    EXPECT_EQ(host::videoShownBuffer(), buffer1);  // shown since start
    EXPECT_FALSE(host::videoIsBlack());
    EXPECT_EQ(host::videoRetraceCount(), 3u);  // interlaced PAL: no settling wait
    // The start leaves a delta of 14 ms; the heap manager's primary heap is MEM2.
    EXPECT_EQ(zu_driver_gettimer(), 14);
    ASSERT_NE(zu_cppdriver::getmem2heap(), nullptr);
    EXPECT_EQ(static_cast<void*>(zu_lowmem_getprimaryheap()), zu_cppdriver::getmem2heap());
    ASSERT_NE(zu_cppdriver::getmem1heap(), nullptr);
    EXPECT_LE(zu_cppdriver::getallocatablesize(4), zu_cppdriver::mem1Reserve);
    EXPECT_TRUE(host::audioIsUp());
    EXPECT_EQ(host::audioVoiceCount(), 16);
    EXPECT_TRUE(host::remoteIsUp());

    // The game's 640 x 528 request gets the console mode and a screen buffer.
    zu_screen_setmode(640, 528, 16, -1, "");
    ASSERT_EQ(zu_driver_screengetsizex(), 640);
    ASSERT_EQ(zu_driver_screengetsizey(), 528);
    ASSERT_NE(zu_screen_getbuffer(), nullptr);

    zu_tbitmap* picture = makePicture();
    drawTestPicture(picture);
    const std::vector<uint8_t> expected = expectedFrame();
    const uint64_t hash = host::frameHash(expected.data(), expected.size());

    // Frames: the sink shows exactly the screen, the display buffers alternate,
    // and the frame timer follows the virtual clock.
    const uint64_t frames = host::sinkFrameCount();
    struct Step {
        uint32_t advance;  // milliseconds the frame took before its flush
        int32_t delta;     // the delta the driver reports
    } steps[] = {{0, 7}, {16, 16}, {3, 7}, {5000, 2000}, {40, 40}};
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        host::clockAdvance(steps[i].advance);
        const uint32_t before = host::clockMs();
        zu_driver_screenflush2d();
        EXPECT_EQ(zu_driver_gettimer(), steps[i].delta);
        // A short frame is stretched by 1 ms sleeps to the minimum period.
        if (steps[i].advance < 7) {
            EXPECT_EQ(host::clockMs() - before, 7u - steps[i].advance);
        }
        EXPECT_EQ(host::sinkFrameCount(), frames + i + 1);
        EXPECT_EQ(host::sinkLastHash(), hash);
        EXPECT_EQ(host::videoShownBuffer(), i % 2 == 0 ? buffer2 : buffer1);
    }
    ASSERT_EQ(host::sinkWidth(), 640);
    ASSERT_EQ(host::sinkHeight(), 528);
    EXPECT_EQ(host::sinkLastFrame(), expected);
    const uint8_t* red = sinkPixel(50, 50);
    EXPECT_EQ(red[0], 0xF8);
    EXPECT_EQ(red[1], 0);  // the plain box replaced the background
    EXPECT_EQ(red[2], 0);

    // A changed picture changes the hash; an identical one gives it again.
    zu_screen_drawbox(0, 0, 1, 1, 255, 255, 255, 255, 0, 255, 255, 255, 255);
    zu_driver_screenflush2d();
    EXPECT_NE(host::sinkLastHash(), hash);
    drawTestPicture(picture);
    zu_driver_screenflush2d();
    EXPECT_EQ(host::sinkLastHash(), hash);
    zu_bitmap_free(picture);

    // A deliberate leak is listed at stop with its source and line.
    void* leak = zu_mem_allocdebug(3000, "test_backend", 4242);
    ASSERT_NE(leak, nullptr);
    std::memset(leak, 'k', 3000);
    host::debugClear();
    stopExpecting(host::kHaltStop);
    EXPECT_TRUE(hasLine("Memory block still allocated found: 1"));
    EXPECT_TRUE(hasLine("Dumping blocks..."));
    EXPECT_EQ(countLines("Id:"), 1u);
    EXPECT_EQ(countLines("Id:") + countLines("Memory block still allocated found: 1 id:"), 2u);
    bool listed = false;
    for (const auto& l : host::debugLines())
        listed |= l.find(" File:test_backend Line:4242") != std::string::npos && l.rfind("Id:", 0) == 0;
    EXPECT_TRUE(listed);
    // A 3000-byte block dumps its first 1024 bytes: 12 full pairs of lines and one of 64 bytes.
    size_t hexLines = 0;
    for (const auto& l : host::debugLines())
        if (l.size() >= 3 && l[2] == ' ' && l.find(':') == std::string::npos && l[0] != ' ') ++hexLines;
    EXPECT_EQ(hexLines, 13u);
    // Everything the back end held is given back: the heap manager is empty again.
    EXPECT_EQ(zu_lowmem_getnbusedblock(), 0);
    EXPECT_FALSE(host::audioIsUp());
    EXPECT_FALSE(host::remoteIsUp());
    EXPECT_EQ(zu_screen_getnbmode(), 0);
    EXPECT_EQ(zu_screen_getbuffer(), nullptr);
}

TEST_F(Backend, StartAndStopWithoutLeaksPrintsNoReport)
{
    boot();
    EXPECT_STREQ(zu_sys_getcommandline(), "");  // a null command line is empty
    host::debugClear();
    stopExpecting(host::kHaltStop);
    EXPECT_EQ(countLines("Memory block still allocated found"), 0u);
}

TEST_F(Backend, RenderModeFollowsTheTvFormat)
{
    struct Case {
        host::TvFormat tv;
        host::ScanMode scan;
        int32_t height;
        uint64_t retraces;  // 3, or 101 with the settling wait
    } cases[] = {
        {host::TvFormat::kNtsc, host::ScanMode::kInterlaced, 480, 3},
        {host::TvFormat::kNtsc, host::ScanMode::kProgressive, 480, 3},
        {host::TvFormat::kPal, host::ScanMode::kInterlaced, 528, 3},
        {host::TvFormat::kPal, host::ScanMode::kProgressive, 528, 101},
        {host::TvFormat::kEuRgb60, host::ScanMode::kInterlaced, 528, 101},
        {host::TvFormat::kMpal, host::ScanMode::kProgressive, 480, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.tv) * 10 + int(c.scan));
        zu_test_resetall();
        host::videoSetTvFormat(c.tv);
        host::videoSetScanMode(c.scan);
        boot();
        ASSERT_EQ(zu_screen_getnbmode(), 1);
        EXPECT_EQ(zu_screen_getmodesizex(0), 640);
        EXPECT_EQ(zu_screen_getmodesizey(0), c.height);
        EXPECT_EQ(host::videoRetraceCount(), c.retraces);
        // The game asks for 640 x 528 and gets the closest registered mode.
        zu_screen_setmode(640, 528, 16, -1, "");
        EXPECT_EQ(zu_screen_getsizey(), c.height);
        stopExpecting(host::kHaltStop);
    }
    zu_test_resetall();
    host::videoSetTvFormat(host::TvFormat::kUnsupported);
    try {
        zu_driver_start(nullptr, 1048576, nullptr);
        FAIL() << "start returned";
    } catch (const host::HaltError& e) {
        EXPECT_EQ(e.code, host::kHaltPanic);
    }
    EXPECT_TRUE(hasLine("Invalid monitor format."));
}

TEST_F(Backend, FlushWidensTheScreenChannels)
{
    boot();
    zu_screen_setmode(640, 528, 16, -1, "");
    auto* p = static_cast<uint8_t*>(zu_screen_getbuffer());
    const uint8_t bytes[][2] = {{0x1F, 0x00}, {0x00, 0xF8}, {0xE0, 0x07}, {0xFF, 0xFF}};
    for (int i = 0; i < 4; ++i) std::memcpy(p + 2 * i, bytes[i], 2);
    zu_driver_screenflush2d();
    const uint8_t expected[][3] = {{0, 0, 0xF8}, {0xF8, 0, 0}, {0, 0xFC, 0}, {0xF8, 0xFC, 0xF8}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sinkPixel(i, 0)[0], expected[i][0]);
        EXPECT_EQ(sinkPixel(i, 0)[1], expected[i][1]);
        EXPECT_EQ(sinkPixel(i, 0)[2], expected[i][2]);
    }
    // The 3D flush presents the (cleared) embedded frame buffer: black.
    zu_driver_screenflush3d();
    EXPECT_EQ(sinkPixel(0, 0)[2], 0);
    stopExpecting(host::kHaltStop);
}

// A screen of one colour presented into a display buffer that already
// holds it is not copied again; a screen written by any of its writers
// between two presents is presented anew: the drawing primitives, a write
// through the buffer's pointer (as the 3D renderer, the video player or a
// script makes), the 3D present of the embedded frame buffer drawn into,
// and a display copy into the buffer.
TEST_F(Backend, ScreenWrittenBetweenPresentsIsPresentedAnew)
{
    boot();
    zu_screen_setmode(640, 528, 16, -1, "");
    auto* screen = static_cast<uint8_t*>(zu_screen_getbuffer());
    ASSERT_NE(screen, nullptr);
    // Both display buffers hold the black screen.
    zu_driver_screenflush2d();
    zu_driver_screenflush2d();
    const std::vector<uint8_t> black = expectedFrame();
    EXPECT_EQ(host::sinkLastFrame(), black);
    // Every present of the screen after a write shows it; the one after
    // shows it from the other display buffer, then the screen is black again.
    auto presentsAnew = [&](const char* writer) {
        SCOPED_TRACE(writer);
        const std::vector<uint8_t> want = expectedFrame();
        EXPECT_NE(want, black);
        zu_driver_screenflush2d();
        EXPECT_EQ(host::sinkLastFrame(), want);
        zu_driver_screenflush2d();
        EXPECT_EQ(host::sinkLastFrame(), want);
        zu_screen_clear();
        zu_driver_screenflush2d();
        EXPECT_EQ(host::sinkLastFrame(), black);
        zu_driver_screenflush2d();
        EXPECT_EQ(host::sinkLastFrame(), black);
    };
    zu_screen_drawbox(639, 527, 1, 1, 255, 255, 255, 255, 0, 255, 255, 255, 255);  // the last pixel
    presentsAnew("primitive");
    zu_screen_drawbox(0, 0, 1, 1, 255, 0, 0, 255, 0, 255, 255, 255, 255);  // the first pixel
    presentsAnew("primitive, first pixel");
    zu_dsp_fill(screen + 2 * 640 * 300, 0x5A5A5A5A, 64);
    presentsAnew("pointer");
    // The whole screen one other colour, then back.
    zu_screen_drawbox(0, 0, 640, 528, 255, 255, 255, 255, 0, 255, 255, 255, 255);
    presentsAnew("one other colour");

    // A 3D frame drawn into the embedded frame buffer lands in the display
    // buffer the next 2D present of the black screen goes into.
    host::gfxPokeArgb(10, 10, 0xFFFFFFFFu);
    zu_driver_screenflush3d();
    EXPECT_EQ(sinkPixel(10, 10)[0], 0xF8);
    zu_driver_screenflush2d();
    EXPECT_EQ(host::sinkLastFrame(), black);
    zu_driver_screenflush2d();
    EXPECT_EQ(host::sinkLastFrame(), black);
    // A display copy into the buffer not shown, then a present of the black
    // screen into it.
    void* const buffer1 = zu_screen_getmodebuffer1(0);
    void* const buffer2 = zu_screen_getmodebuffer2(0);
    auto* notShown = static_cast<uint16_t*>(host::videoShownBuffer() == buffer1 ? buffer2 : buffer1);
    host::gfxPokeArgb(20, 20, 0xFFFFFFFFu);
    host::gfxCopyDisplay(notShown, true);
    EXPECT_EQ(notShown[20 * host::displayStride(640) + 20], 0xFFFF);
    zu_driver_screenflush2d();
    EXPECT_EQ(host::videoShownBuffer(), notShown);
    EXPECT_EQ(host::sinkLastFrame(), black);
    EXPECT_EQ(notShown[20 * host::displayStride(640) + 20], 0);
    stopExpecting(host::kHaltStop);
}

TEST_F(Backend, WaitForRetraceAfterEachFlushWhenAsked)
{
    boot();
    const uint64_t r = host::videoRetraceCount();
    zu_driver_screenflush3d();
    EXPECT_EQ(host::videoRetraceCount(), r);
    zu_cppdriver::setflags(zu_cppdriver::flagWaitRetrace);
    zu_driver_screenflush3d();
    EXPECT_EQ(host::videoRetraceCount(), r + 1);
    EXPECT_EQ(zu_driver_gettimer(), 20);  // one PAL field
    stopExpecting(host::kHaltStop);
}

TEST_F(Backend, ResetAndPowerButtons)
{
    // Reset: the next flush blacks the screen and restarts.
    boot();
    host::pressReset();
    EXPECT_NE(zu_cppdriver::getflags() & zu_cppdriver::flagReset, 0u);
    try {
        zu_driver_screenflush3d();
        FAIL() << "flush returned";
    } catch (const host::HaltError& e) {
        EXPECT_EQ(e.code, host::kHaltRestart);
    }
    EXPECT_TRUE(host::videoIsBlack());

    // While the HOME menu is displayed the reset is left to it.
    zu_test_resetall();
    boot();
    ptr_tcppdriverglobal.homemenustate = 2;
    host::pressReset();
    zu_driver_screenflush3d();
    EXPECT_EQ(zu_cppdriver::getflags() & zu_cppdriver::flagReset, 0u);
    EXPECT_FALSE(host::videoIsBlack());

    // Power: shutdown, whatever the menu does.
    host::pressPower();
    try {
        zu_driver_screenflush3d();
        FAIL() << "flush returned";
    } catch (const host::HaltError& e) {
        EXPECT_EQ(e.code, host::kHaltShutdown);
    }
    EXPECT_TRUE(host::videoIsBlack());
}

TEST_F(Backend, LeakReportLimitsAndDumps)
{
    boot();
    // Block 0 in the heap manager's order is the newest of the primary heap.
    std::vector<void*> blocks;
    for (int i = 0; i < 39; ++i) blocks.push_back(zu_lowmem_allocdebug(200, "leaky", 1000 + i));
    auto* five = static_cast<uint8_t*>(zu_lowmem_allocdebug(5, "five", 77));
    std::memcpy(five, "xy\nzw", 5);
    zu_sys_setdebugmode(0);
    host::debugClear();
    stopExpecting(host::kHaltStop);
    EXPECT_EQ(countLines("Memory block still allocated found: 40"), 2u);
    EXPECT_EQ(countLines("Id:"), 32u);
    EXPECT_EQ(countLines("Binary dump:"), 32u);
    // The summary names block 0 (to the engine console when debug mode is off).
    EXPECT_EQ(countLines("Memory block still allocated found: 40 id:"), 1u);
    bool summary = false;
    for (const auto& l : host::debugLines())
        summary |= l.rfind("Memory block still allocated found: 40 id:", 0) == 0 &&
                   l.find(" File:five Line:77") != std::string::npos;
    EXPECT_TRUE(summary);
    // The five-byte block: one pair of lines, bytes shown as hex and as characters.
    std::vector<std::string> lines = host::debugLines();
    size_t at = 0;
    for (; at < lines.size(); ++at)
        if (lines[at].find("File:five") != std::string::npos && lines[at].rfind("Id:", 0) == 0) break;
    ASSERT_LT(at + 4, lines.size());
    EXPECT_EQ(lines[at + 2], "Binary dump:");
    EXPECT_EQ(lines[at + 3].rfind("78 79 0a 7a 77 ", 0), 0u) << lines[at + 3];
    EXPECT_EQ(lines[at + 4].rfind(" x  y  ?  z  w ", 0), 0u) << lines[at + 4];
    EXPECT_EQ(lines[at + 5].rfind("Id:", 0), 0u);  // the next block follows: a single pair
}

// The leak report's own texts are the platform's memory while it is written
// (zu_driver_inbackendcall): a program whose allocations go into the engine's
// heaps would otherwise list the report's strings among the blocks and shift
// the blocks it walks as it writes. The summary's printer tells what the
// port answered at that moment; after the stop it answers 0 again.
int32_t s_inbackendatsummary = -1;

TEST_F(Backend, LeakReportIsWrittenInThePlatformsMemory)
{
    boot();
    ASSERT_NE(zu_mem_allocdebug(40, "leaky", 7), nullptr);
    zu_sys_setdebugmode(0);
    const zu_tsyslogimports* before = zu_syslogimports_get();
    zu_tsyslogimports probe;
    probe.log = [](const char* text) {
        if (std::strncmp(text, "Memory block still allocated found: ", 36) == 0)
            s_inbackendatsummary = zu_driver_inbackendcall();
    };
    zu_syslogimports_set(&probe);
    EXPECT_EQ(zu_driver_inbackendcall(), 0);
    stopExpecting(host::kHaltStop);
    zu_syslogimports_set(before);
    EXPECT_EQ(s_inbackendatsummary, 1);
    EXPECT_EQ(zu_driver_inbackendcall(), 0);
}

TEST_F(Backend, ScreenBufferComesFromTheMem1Heap)
{
    boot();
    zu_screen_setmode(640, 528, 16, -1, "");
    void* screen = zu_screen_getbuffer();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(static_cast<void*>(zu_lowmem_findheap(screen)), zu_cppdriver::getmem1heap());
    // The primary heap is back to MEM2 afterwards.
    EXPECT_EQ(static_cast<void*>(zu_lowmem_getprimaryheap()), zu_cppdriver::getmem2heap());
    // Every byte is zero.
    const auto* b = static_cast<const uint8_t*>(screen);
    bool zero = true;
    for (int32_t i = 0; i < 640 * 528 * 2; ++i) zero &= b[i] == 0;
    EXPECT_TRUE(zero);
    stopExpecting(host::kHaltStop);
}

// Without a second arena there is no MEM2 heap: the start and every screen
// mode change give the heap manager back the primary heap it had before (none).
TEST_F(Backend, WithoutMem2ThePreviousPrimaryHeapComesBack)
{
    host::Config c = host::config();
    c.arena2Size = 0;
    host::setConfig(c);
    boot();
    ASSERT_EQ(zu_cppdriver::getmem2heap(), nullptr);
    EXPECT_EQ(zu_lowmem_getprimaryheap(), nullptr);
    zu_screen_setmode(640, 528, 16, -1, "");
    ASSERT_NE(zu_screen_getbuffer(), nullptr);
    EXPECT_EQ(static_cast<void*>(zu_lowmem_findheap(zu_screen_getbuffer())), zu_cppdriver::getmem1heap());
    EXPECT_EQ(zu_lowmem_getprimaryheap(), nullptr);
    stopExpecting(host::kHaltStop);
}

}  // namespace
