// Cell pools and scratch buffers.
#include <algorithm>
#include <cstring>
#include <random>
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
    // An allocation refused (the record, the cells, the stack): no pool, and
    // nothing left allocated.
    zu_memarray_free(zu_memarray_new(16, 100));  // the size classes' lists made
    const int32_t used = zu_lowmem_getnbusedblock();
    for (int32_t refused = 0; refused < 3; ++refused) {
        zu_mem_refuseafter_for_test(refused);
        EXPECT_EQ(zu_memarray_new(16, 100), nullptr) << refused;
        zu_mem_refuseafter_for_test(-1);
        EXPECT_EQ(zu_lowmem_getnbusedblock(), used) << refused;
    }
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

namespace {

// One step on a pool of four 16-byte cells. Cells are named by index (0 is
// the lowest address); a new pool hands out 3, 2, 1, 0 in that order.
enum class MemarrayOp { Alloc, ClearAlloc, Free, FreeInside, FreePast, FreeBefore, Mode, Reinit };

struct MemarrayStep {
    MemarrayOp op;
    int32_t arg;  // the cell to free, the debug mode to set
};

// Frees a cell; true when the pool stopped the program with its message.
bool memarray_free_is_fatal(zu_tmemarray* pool, void* cell)
{
    host::debugClear();
    try {
        zu_memarray_dealloc(pool, cell);
    } catch (const host::HaltError& e) {
        EXPECT_EQ(e.code, host::kHaltFatal);
        auto lines = host::debugLines();
        EXPECT_TRUE(lines.size() >= 2 && lines[1] == "Error found in zu_memarray_dealloc().");
        return true;
    }
    return false;
}

// Runs the steps on a new pool; the verdict of each step as a letter: 'f' a
// fatal free, '-' a free taken, the cell index of an allocation ('x' none),
// '.' any other step.
std::string memarray_run(const std::vector<MemarrayStep>& steps)
{
    zu_tmemarray* pool = zu_memarray_new(16, 4);
    auto* base = static_cast<uint8_t*>(zu_memarray_getcell(pool, 0));
    std::string out;
    for (const MemarrayStep& s : steps) {
        switch (s.op) {
        case MemarrayOp::Alloc:
        case MemarrayOp::ClearAlloc: {
            auto* c = static_cast<uint8_t*>(s.op == MemarrayOp::Alloc ? zu_memarray_alloc(pool) : zu_memarray_clearalloc(pool));
            out += c ? char('0' + (c - base) / 16) : 'x';
            break;
        }
        case MemarrayOp::Free: out += memarray_free_is_fatal(pool, base + 16 * s.arg) ? 'f' : '-'; break;
        case MemarrayOp::FreeInside: out += memarray_free_is_fatal(pool, base + 16 * s.arg + 4) ? 'f' : '-'; break;
        case MemarrayOp::FreePast: out += memarray_free_is_fatal(pool, base + 64) ? 'f' : '-'; break;
        case MemarrayOp::FreeBefore: out += memarray_free_is_fatal(pool, base - 16) ? 'f' : '-'; break;
        case MemarrayOp::Mode:
            zu_sys_setdebugmode(s.arg);
            out += '.';
            break;
        case MemarrayOp::Reinit:
            zu_memarray_reinit(pool);
            out += '.';
            break;
        }
    }
    zu_sys_setdebugmode(0);
    zu_memarray_free(pool);
    return out;
}

}  // namespace

// Which frees stop the program: the full pool and foreign addresses in every
// mode, a cell already free in the debug modes only, counting every copy a
// free of mode 0 left on the free stack.
TEST_F(MemarrayTest, FreeVerdictsFollowTheFreeStack)
{
    using O = MemarrayOp;
    const MemarrayStep a{O::Alloc, 0}, ca{O::ClearAlloc, 0}, r{O::Reinit, 0};
    auto f = [](int32_t c) { return MemarrayStep{O::Free, c}; };
    auto m = [](int32_t d) { return MemarrayStep{O::Mode, d}; };
    struct Case {
        const char* name;
        std::vector<MemarrayStep> steps;
        const char* verdicts;
    };
    const Case cases[] = {
        {"twice in mode 1", {m(1), a, f(3), f(3)}, ".3-f"},
        {"twice in mode 2", {m(2), a, a, f(2), f(2), f(3)}, ".32-f-"},
        {"twice in mode 0 is taken", {a, a, f(3), f(3)}, "32--"},
        {"full pool in mode 0", {a, f(3), f(3)}, "3-f"},
        {"full pool in mode 1", {m(1), f(0)}, ".f"},
        {"a copy left by mode 0", {a, a, f(3), f(3), a, m(1), f(3)}, "32--3.f"},
        {"both copies handed out", {a, a, f(3), f(3), a, a, m(1), f(3), f(3)}, "32--33.-f"},
        {"the other cell after copies", {a, a, a, f(3), f(3), m(1), f(2), f(1)}, "321--.-f"},
        {"mode 1 then mode 0", {m(1), a, a, a, f(3), m(0), f(3), m(1), f(3), a, a, f(3)}, ".321-.-.f33-"},
        {"interleaved", {m(1), a, a, a, f(2), f(3), a, f(2), f(3), a, f(1), f(1)}, ".321--3f-3-f"},
        {"clear allocation", {m(1), ca, ca, f(3), ca, f(2), f(2)}, ".32-3-f"},
        {"reinit frees every cell", {m(1), a, a, r, a, f(2), f(3)}, ".32.3f-"},
        {"reinit drops copies", {a, a, f(3), f(3), r, a, a, m(1), f(3), f(3)}, "32--.32.-f"},
        {"inside a cell", {a, {O::FreeInside, 3}, m(1), {O::FreeInside, 3}, f(3)}, "3f.f-"},
        {"past and before the pool", {a, {O::FreePast, 0}, {O::FreeBefore, 0}, m(1), {O::FreePast, 0}, f(3)}, "3ff.f-"},
        {"empty pool after all frees", {m(1), a, a, a, a, a, f(0), f(1), f(0), f(2), f(3), f(3)}, ".3210x--f--f"},
    };
    for (const Case& c : cases) EXPECT_EQ(memarray_run(c.steps), c.verdicts) << c.name;
}

// Random runs against a model of the free stack that scans it on every free.
TEST_F(MemarrayTest, FreeVerdictsMatchAScanOfTheFreeStack)
{
    for (uint32_t seed : {1u, 2u, 3u, 17u, 99u, 1234u}) {
        std::mt19937 rng(seed);
        std::vector<MemarrayStep> steps;
        std::vector<int32_t> stack = {0, 1, 2, 3};  // the model
        std::string expect;
        int32_t mode = 0;
        for (int i = 0; i < 400; ++i) {
            uint32_t pick = rng() % 20;
            if (pick < 7) {
                steps.push_back({pick < 5 ? MemarrayOp::Alloc : MemarrayOp::ClearAlloc, 0});
                if (stack.empty()) {
                    expect += 'x';
                } else {
                    expect += char('0' + stack.back());
                    stack.pop_back();
                }
            } else if (pick < 16) {
                int32_t cell = int32_t(rng() % 4);
                steps.push_back({MemarrayOp::Free, cell});
                bool twice = mode != 0 && std::find(stack.begin(), stack.end(), cell) != stack.end();
                if (stack.size() >= 4 || twice) {
                    expect += 'f';
                } else {
                    expect += '-';
                    stack.push_back(cell);
                }
            } else if (pick < 19) {
                mode = pick == 16 ? 0 : int32_t(rng() % 3);
                steps.push_back({MemarrayOp::Mode, mode});
                expect += '.';
            } else {
                steps.push_back({MemarrayOp::Reinit, 0});
                stack = {0, 1, 2, 3};
                expect += '.';
            }
        }
        EXPECT_EQ(memarray_run(steps), expect) << "seed " << seed;
    }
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
