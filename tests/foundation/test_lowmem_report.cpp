// Heap statistics, block queries, console reports, the occupancy picture and
// the window clamp.
#include <cstring>
#include <string>
#include <vector>

#include "test_memcheck.h"
#include "zu_lowmem.h"
#include "zu_lowmem_picture.h"
#include "zu_mem.h"
#include "zu_screen.h"
#include "zu_sys.h"
#include "zu_testfixture.h"
#include "zu_testscreen.h"
#include "zu_toolkitimports.h"

using namespace zu_memlayout;

namespace {

class LowmemReportTest : public ZuTest {};

std::vector<std::string> lines_after(void (*f)())
{
    host::debugClear();
    f();
    return host::debugLines();
}

bool has(const std::vector<std::string>& lines, const std::string& l)
{
    for (auto& x : lines)
        if (x == l) return true;
    return false;
}

}  // namespace

// An allocation names both its block and the free remainder it splits off
// with the last 15 characters of the source name, zero-padded, in each form
// of the header checksum.
TEST_F(LowmemReportTest, BlocksKeepTheLastCharactersOfTheSourceName)
{
    const std::string full = "abcdefghijklmnopqrstuvwx";
    for (int32_t form : {0, 1}) {
        zu_lowmem_setheadercrc_for_test(form);
        zu_lowmem_init(1 << 20);
        for (size_t len = 0; len <= full.size(); ++len) {
            const std::string name = full.substr(0, len);
            void* p = zu_lowmem_allocdebug(40, name.c_str(), int32_t(len));
            zu_tlowmemblock* b = memtest::header(p);
            auto* rest = reinterpret_cast<zu_tlowmemblock*>(reinterpret_cast<uint8_t*>(b) + b->size);
            const std::string want = len < kBlockFileSize ? name : name.substr(len - (kBlockFileSize - 1));
            char field[kBlockFileSize] = {};
            std::memcpy(field, want.data(), want.size());
            for (zu_tlowmemblock* h : {b, rest}) {
                EXPECT_EQ(std::memcmp(h->file, field, kBlockFileSize), 0) << "form " << form << " length " << len;
                EXPECT_EQ(h->line, int32_t(len));
            }
            EXPECT_EQ(rest->used, 0u);
            memtest::expect_heaps_sound();
        }
        void* q = zu_lowmem_allocdebug(40, nullptr, 0);
        EXPECT_EQ(memtest::header(q)->file[0], 0);
        memtest::expect_heaps_sound();
        zu_lowmem_reset();
    }
    zu_lowmem_setheadercrc_for_test(1);
}

TEST_F(LowmemReportTest, StatisticsAndBlockQueries)
{
    auto pre = lines_after(zu_lowmem_printstatus);
    EXPECT_TRUE(has(pre, "Nbheap:      0"));
    EXPECT_TRUE(has(pre, "Total:       8000000"));
    EXPECT_TRUE(has(pre, "Current:     0"));

    zu_lowmem_init(1 << 20);
    void* p = zu_lowmem_allocdebug(100, "a_long_source_file_name.cpp", 314);
    const uint32_t block = 192;  // 100 + header, rounded to the granule
    EXPECT_EQ(zu_lowmem_getused(), block + kBlockHeaderSize);  // the header counts twice
    EXPECT_EQ(zu_lowmem_getnbusedblock(), 1);
    EXPECT_EQ(zu_lowmem_getfree(), (1u << 20) - kHeapHeaderSize - block);
    EXPECT_EQ(zu_lowmem_getheapused(0), block + kBlockHeaderSize);
    EXPECT_EQ(zu_lowmem_getheapnbusedblock(0), 1);
    EXPECT_EQ(zu_lowmem_getheapnbfreeblock(0), 1);
    EXPECT_EQ(zu_lowmem_getheapmaxused(0), kHeapHeaderSize + block);
    EXPECT_EQ(zu_lowmem_getblock(0), p);
    EXPECT_EQ(zu_lowmem_getblock(1), nullptr);
    EXPECT_EQ(zu_lowmem_getblocksize(0), block);
    EXPECT_EQ(zu_lowmem_getblockid(0), int32_t(memtest::header(p)->id));
    EXPECT_EQ(zu_lowmem_getblockid(1), -1);
    EXPECT_STREQ(zu_lowmem_getblockfile(0), "urce_file_name.cpp" + 3);  // the last 15 characters
    EXPECT_EQ(zu_lowmem_getblockline(0), 314);
    EXPECT_EQ(zu_lowmem_getline(0), 314);
    EXPECT_EQ(zu_lowmem_getline(1), -1);
    char buf[32] = "unchanged";
    EXPECT_EQ(zu_lowmem_getfile(buf, 1), -1);
    EXPECT_STREQ(buf, "unchanged");
    EXPECT_EQ(zu_lowmem_getfile(buf, 0), 0);
    EXPECT_STREQ(buf, "e_file_name.cpp");

    for (int32_t i : {-1, 1}) {
        EXPECT_EQ(zu_lowmem_getheapfree(i), 0u);
        EXPECT_EQ(zu_lowmem_getheaplargest(i), 0u);
        EXPECT_EQ(zu_lowmem_getheapused(i), 0u);
        EXPECT_EQ(zu_lowmem_getheapmaxused(i), 0u);
        void* a = p;
        uint32_t s = 7;
        zu_lowmem_getheap(i, &a, &s);
        EXPECT_EQ(a, nullptr);
        EXPECT_EQ(s, 0u);
    }
    auto st = lines_after(zu_lowmem_printstatus);
    EXPECT_TRUE(has(st, "Current:     " + std::to_string(kHeapHeaderSize + block)));
    EXPECT_TRUE(has(st, "Used blocks: 1"));
    EXPECT_TRUE(has(st, "Largest:     " + std::to_string((1u << 20) - kHeapHeaderSize - block - kBlockHeaderSize)));
}

// The driver's stop lists what is still allocated before it resets the heap
// manager: each leak names its file and line.
TEST_F(LowmemReportTest, BlockReportListsAndGroupsTheAllocatedBlocks)
{
    zu_lowmem_init(256 * 1024);
    zu_lowmem_allocdebug(100, "zu_alpha", 10);   // block 0 after the others: oldest
    zu_lowmem_allocdebug(2000, "zu_beta", 20);
    zu_lowmem_allocdebug(100, "zu_alpha", 11);   // newest: number 0
    uint32_t id0 = uint32_t(zu_lowmem_getblockid(0)), id1 = uint32_t(zu_lowmem_getblockid(1)),
             id2 = uint32_t(zu_lowmem_getblockid(2));

    host::debugClear();
    zu_lowmem_printblock(0, 0);
    std::vector<std::string> want = {"", "Kestrune Zu memory manager used blocks:",
                                     "Block number:0 id:" + std::to_string(id0) + " size:192 file:zu_alpha line:11",
                                     "Block number:1 id:" + std::to_string(id1) + " size:2080 file:zu_beta line:20",
                                     "Block number:2 id:" + std::to_string(id2) + " size:192 file:zu_alpha line:10"};
    EXPECT_EQ(host::debugLines(), want);

    host::debugClear();
    zu_lowmem_printblock(1000, 0);  // smaller blocks skipped but still numbered
    want = {"", "Kestrune Zu memory manager used blocks:",
            "Block number:1 id:" + std::to_string(id1) + " size:2080 file:zu_beta line:20"};
    EXPECT_EQ(host::debugLines(), want);

    host::debugClear();
    zu_lowmem_printblock(0, 1);  // grouped by file
    auto l = host::debugLines();
    EXPECT_TRUE(has(l, "Block number:2 size:384 file:zu_alpha"));
    EXPECT_TRUE(has(l, "Block number:1 size:2080 file:zu_beta"));

    host::debugClear();
    zu_lowmem_printblock(300, 2);  // grouped by file and line
    l = host::debugLines();
    EXPECT_TRUE(has(l, "Block number:1 size:2080 file:zu_beta line:20"));
    EXPECT_FALSE(has(l, "Block number:1 size:192 file:zu_alpha line:11"));

    host::debugClear();
    zu_lowmem_printblock(0, 3);
    want = {"", "Kestrune Zu memory manager used blocks:"};
    EXPECT_EQ(host::debugLines(), want);
    zu_mem_uninstall();  // the class list the grouping array's cells came from
    EXPECT_EQ(zu_lowmem_getnbusedblock(), 3);  // the grouping array is gone again
}

TEST_F(LowmemReportTest, WindowClampStaysInsideTheHeap)
{
    int32_t offset = 5, size = 5;
    zu_lowmem_getvalidaddress(&offset, &offset, &size);
    EXPECT_EQ(offset, 0);
    EXPECT_EQ(size, 0);

    zu_lowmem_init(64 * 1024);
    void* heap = nullptr;
    uint32_t s = 0;
    zu_lowmem_getheap(0, &heap, &s);
    const int32_t S = int32_t(s);
    // The window is counted from the address: it ends no later than the
    // heap's last byte wherever in the heap the address lies (a memory view
    // reads up to 490 bytes from the address).
    struct Case {
        int32_t at;  // the address, from the heap's start
        int32_t offset, size, wantoffset, wantsize;
    } cases[] = {
        {0, S + 10, 5, S, 0},
        {0, 0, S + 1, 0, S},
        {100, 100, 50, 100, 50},
        {100, S + 10, 5, S - 100, 0},
        {100, S - 10, 50, S - 100, 0},
        {100, 0, S + 1, 0, S - 100},
        {S - 200, 150, 490, 150, 50},
        {S - 1, 0, 490, 0, 1},  // the heap's last byte
        {S - 1, 1, 490, 1, 0},
        {S - 1, 0, 0, 0, 0},
        {S - 490, 0, 490, 0, 490},
        {S - 489, 0, 490, 0, 489},
        {100, -101, 10, -100, 9},  // not before the heap's first byte either
        {100, -50, 10, -50, 10},
        {100, 5, -3, 5, 0},
    };
    for (auto c : cases) {
        SCOPED_TRACE(std::to_string(c.at) + " " + std::to_string(c.offset) + " " + std::to_string(c.size));
        offset = c.offset;
        size = c.size;
        zu_lowmem_getvalidaddress(static_cast<uint8_t*>(heap) + c.at, &offset, &size);
        EXPECT_EQ(offset, c.wantoffset);
        EXPECT_EQ(size, c.wantsize);
    }
    offset = size = 9;
    zu_lowmem_getvalidaddress(nullptr, &offset, &size);
    EXPECT_EQ(offset + size, 0);
    int local = 0;
    offset = size = 9;
    zu_lowmem_getvalidaddress(&local, &offset, &size);
    EXPECT_EQ(offset + size, 0);
}

TEST_F(LowmemReportTest, OccupancyPicture)
{
    // A 640 x 480 screen to draw into, with pixels of the test's own.
    std::vector<uint8_t> frame;
    zu_test_ownscreen(frame, 640, 480);
    auto pixel = [](int32_t x, int32_t y) {
        int32_t r = 0, g = 0, b = 0;
        zu_screen_getpixel(x, y, &r, &g, &b);
        return zu_test_rgb565(r, g, b);
    };
    const int32_t w = zu_screen_getsizex(), h = zu_screen_getsizey();
    zu_lowmem_drawheap();
    EXPECT_EQ(pixel(0, h - 1), 0);  // nothing before initialisation

    zu_lowmem_init(64 * 1024);
    zu_lowmem_clearallocdebug(32 * 1024, "test", 1);  // zeros: the first half of the heap is used
    zu_lowmem_drawheap();
    const uint16_t green = zu_test_rgb565(0, 128, 0), grey = zu_test_rgb565(64, 64, 64);
    EXPECT_EQ(pixel(0, h - 274), zu_test_rgb565(255, 255, 255));
    EXPECT_EQ(pixel(0, h - 257), 0);
    // A column runs from its top down to the last row, which the screen's
    // line leaves out unless the column is a single pixel.
    EXPECT_EQ(pixel(10, h - 2), green);
    EXPECT_EQ(pixel(10, h - 250), green);     // a full column
    EXPECT_EQ(pixel(w * 3 / 4, h - 2), grey);  // untouched memory: a line of one pixel
    EXPECT_EQ(pixel(w * 3 / 4, h - 1), green);

    // A second heap's columns are dark red.
    zu_lowmem_clearallocdebug(200 * 1024, "test", 2);
    zu_screen_clear();
    zu_lowmem_drawheap();
    EXPECT_EQ(pixel(w / 2, h - 2), zu_test_rgb565(128, 0, 0));

    // The title goes through the toolkit's printer, in font 2 and its text
    // colour, when one is registered.
    static std::vector<std::string> printed;
    printed.clear();
    zu_ttoolkitimports fakes;
    fakes.printfont = [](const char* text, int32_t x, int32_t y, int32_t font, int32_t color) {
        printed.push_back(std::string(text) + " " + std::to_string(x) + " " + std::to_string(y) + " " +
                          std::to_string(font) + " " + std::to_string(color));
    };
    fakes.getcolor4 = [] { return int32_t(0x1234); };
    const zu_ttoolkitimports* saved = zu_toolkitimports_get();
    zu_toolkitimports_set(&fakes);
    zu_lowmem_drawheap();
    zu_toolkitimports_set(saved);
    EXPECT_EQ(printed, (std::vector<std::string>{"Memory heap graph 4 " + std::to_string(h - 270) + " 2 4660"}));
    zu_screen_setbuffer(nullptr);
}
