// Cell pools and scratch buffers.
#include <cstring>
#include <string>
#include <vector>

#include "test_memcheck.h"
#include "zu_lowmem.h"
#include "zu_mem.h"
#include "zu_memarray.h"
#include "zu_mouse.h"
#include "zu_scratchbuffer.h"
#include "zu_sys.h"
#include "zu_testfixture.h"

using memtest::fatal_message;

namespace {

class MemarrayTest : public ZuTest {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        zu_lowmem_init(256 * 1024);
    }
};

bool has_line(const std::string& l)
{
    for (auto& x : host::debugLines())
        if (x == l) return true;
    return false;
}

}  // namespace

TEST_F(MemarrayTest, PoolHandsOutCellsFromTheTopAndTakesThemBack)
{
    zu_tmemarray* pool = zu_memarray_new(16, 4);
    ASSERT_NE(pool, nullptr);
    auto* base = static_cast<uint8_t*>(zu_memarray_getcell(pool, 0));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(zu_memarray_getcell(pool, i), base + 16 * i);
    EXPECT_EQ(zu_memarray_getcell(pool, -1), nullptr);
    EXPECT_EQ(zu_memarray_getcell(pool, 4), nullptr);
    for (int i = 3; i >= 0; --i) EXPECT_EQ(zu_memarray_alloc(pool), base + 16 * i);
    EXPECT_EQ(zu_memarray_alloc(pool), nullptr);
    EXPECT_EQ(zu_memarray_getnbusedcell(pool), 4);
    EXPECT_EQ(zu_memarray_getnbfreecell(pool), 0);
    EXPECT_EQ(zu_memarray_getnbtotalcell(pool), 4);

    zu_memarray_dealloc(pool, base + 16);
    std::memset(base + 16, 0x77, 16);
    auto* c = static_cast<uint8_t*>(zu_memarray_clearalloc(pool));
    EXPECT_EQ(c, base + 16);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(c[i], 0);

    zu_memarray_reinit(pool);
    EXPECT_EQ(zu_memarray_getnbfreecell(pool), 4);
    EXPECT_EQ(zu_memarray_alloc(pool), base + 48);
    zu_memarray_free(pool);
    EXPECT_EQ(zu_memarray_new(0, 4), nullptr);
    EXPECT_EQ(zu_memarray_new(16, -1), nullptr);
    EXPECT_EQ(zu_memarray_new(0x10000, 0x10000), nullptr);  // beyond the 32-bit size range
}

TEST_F(MemarrayTest, ReturningCellsThatAreNotInUseIsFatal)
{
    zu_tmemarray* pool = zu_memarray_new(16, 4);
    void* c = zu_memarray_getcell(pool, 2);
    const std::string msg = "Error found in zu_memarray_dealloc().";
    EXPECT_EQ(fatal_message([&] { zu_memarray_dealloc(pool, c); }), msg);  // every cell is free
    void* a = zu_memarray_alloc(pool);
    void* b = zu_memarray_alloc(pool);
    int local = 0;
    EXPECT_EQ(fatal_message([&] { zu_memarray_dealloc(pool, &local); }), msg);
    EXPECT_EQ(fatal_message([&] { zu_memarray_dealloc(pool, static_cast<uint8_t*>(a) + 4); }), msg);
    zu_memarray_dealloc(pool, a);
    // Twice the same cell: caught by the debug modes.
    zu_sys_setdebugmode(1);
    EXPECT_EQ(fatal_message([&] { zu_memarray_dealloc(pool, a); }), msg);
    zu_sys_setdebugmode(0);
    zu_memarray_dealloc(pool, b);
    EXPECT_EQ(zu_memarray_getnbusedcell(pool), 0);
    zu_memarray_free(pool);
}

TEST_F(MemarrayTest, ScratchBuffersReuseTheirMemory)
{
    void* a = zu_scratchbuffer_lock(100);
    ASSERT_NE(a, nullptr);
    zu_scratchbuffer_unlock(1);
    int32_t used = zu_lowmem_getnbusedblock();
    EXPECT_EQ(zu_scratchbuffer_lock(50), a);
    EXPECT_EQ(zu_lowmem_getnbusedblock(), used);  // nothing allocated
    zu_scratchbuffer_unlock(1);
    void* b = zu_scratchbuffer_lock(200);
    EXPECT_NE(b, nullptr);
    std::memset(b, 1, 200);
    // Locks stack up; unlocks give back the most recent first.
    void* c = zu_scratchbuffer_lock(10);
    EXPECT_NE(c, b);
    zu_scratchbuffer_unlock(1);
    EXPECT_EQ(zu_scratchbuffer_lock(10), c);
    zu_scratchbuffer_unlock(2);
}

TEST_F(MemarrayTest, SixteenLocksAndBadUnlocksAreReported)
{
    std::vector<void*> bufs;
    for (int i = 0; i < 16; ++i) {
        bufs.push_back(zu_scratchbuffer_lock(32));
        ASSERT_NE(bufs.back(), nullptr);
    }
    host::debugClear();
    EXPECT_EQ(zu_scratchbuffer_lock(32), nullptr);
    EXPECT_TRUE(has_line("Message: Warning, no more buffer available!"));
    EXPECT_TRUE(has_line("Assertion error"));
    zu_scratchbuffer_unlock(14);

    host::debugClear();
    zu_scratchbuffer_unlock(3);  // only 2 locked: reported, both unlocked
    EXPECT_TRUE(has_line("Message: Warning, invalid number of buffer to unlock!"));
    host::debugClear();
    zu_scratchbuffer_unlock(1);
    EXPECT_TRUE(has_line("Message: Warning, invalid number of buffer to unlock!"));  // none locked now

    // In a debug mode the report waits for a button: the right one goes on,
    // any other stops the program.
    zu_sys_setdebugmode(1);
    zu_mouse_setrightbutton(0, 1);
    zu_scratchbuffer_unlock(-1);
    zu_mouse_setrightbutton(0, 0);
    try {
        zu_scratchbuffer_unlock(-1);
        ADD_FAILURE() << "the program went on";
    } catch (const host::HaltError& e) {
        EXPECT_EQ(e.code, host::kHaltException);
    }
    zu_sys_setdebugmode(0);
}

TEST_F(MemarrayTest, ZeroSizedLockAndPurge)
{
    EXPECT_EQ(zu_scratchbuffer_lock(0), nullptr);  // never had a buffer: null, but locked
    void* b = zu_scratchbuffer_lock(300);
    ASSERT_NE(b, nullptr);
    zu_scratchbuffer_unlock(2);
    void* keep = zu_scratchbuffer_lock(500);
    ASSERT_NE(keep, nullptr);
    void* other = zu_scratchbuffer_lock(600);
    zu_scratchbuffer_unlock(1);
    int32_t used = zu_lowmem_getnbusedblock();
    // One locked: the free slots lose their memory, the pool stays.
    zu_scratchbuffer_purge();
    EXPECT_LT(zu_lowmem_getnbusedblock(), used);
    std::memset(keep, 3, 500);  // the locked buffer is untouched
    void* again = zu_scratchbuffer_lock(600);
    EXPECT_NE(again, nullptr);
    (void)other;
    zu_scratchbuffer_unlock(2);
    // None locked: everything goes, and the next lock starts afresh.
    zu_scratchbuffer_purge();
    zu_mem_uninstall();
    EXPECT_EQ(zu_lowmem_getnbusedblock(), 0);
    EXPECT_NE(zu_scratchbuffer_lock(64), nullptr);
    zu_scratchbuffer_unlock(1);
    zu_scratchbuffer_uninstall();
}
