/*
 * Exercises the ring-buffer fifo: its capacity, wrapping, typed pushes and pops, refusals and
 * reference counting. One test runs random pushes and pops beside a std::deque and compares the
 * counts after each step. The refusal test first runs with debug mode off, where nothing is
 * reported, and then on, where it reads the assertion text from the host's debug lines. Each fifo
 * made here is released by the test that made it.
 */
#include <deque>
#include <string>

#include "host/host_debug.h"
#include "zu_fifo.h"
#include "zu_mouse.h"
#include "zu_sys.h"
#include "zu_testfixture.h"

class FifoTest : public ZuTest {};

TEST_F(FifoTest, CapacityFourHoldsThreeAndWraps)
{
    zu_tfifo* f = zu_fifo_new(4);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(zu_fifo_getnbcell(f), 4);
    // One cell stays unused so that a full ring differs from an empty one: four cells hold three
    // values.
    EXPECT_EQ(zu_fifo_getnbfreecell(f), 3);
    EXPECT_EQ(zu_fifo_getnbusedcell(f), 0);
    for (int32_t v : {10, 20, 30}) zu_fifo_pushint(f, v);
    EXPECT_EQ(zu_fifo_getnbfreecell(f), 0);
    EXPECT_EQ(zu_fifo_getnbusedcell(f), 3);
    EXPECT_EQ(zu_fifo_popint(f), 10);
    EXPECT_EQ(zu_fifo_popint(f), 20);
    zu_fifo_pushint(f, 40);  // writes slot 3
    zu_fifo_pushint(f, 50);  // wraps to slot 0
    // After slots 0, 1, 2 and 3 the fifth push lands in slot 0, so the next write goes to slot 1.
    EXPECT_EQ(f->write, 1);
    EXPECT_EQ(zu_fifo_getnbusedcell(f), 3);
    EXPECT_EQ(zu_fifo_getnbfreecell(f), 0);
    for (int32_t v : {30, 40, 50}) EXPECT_EQ(zu_fifo_popint(f), v);
    EXPECT_EQ(zu_fifo_getnbusedcell(f), 0);
    zu_fifo_free(f);
}

TEST_F(FifoTest, RandomPushPopAgainstADeque)
{
    for (int32_t capacity : {2, 3, 7, 16}) {
        zu_tfifo* f = zu_fifo_new(capacity);
        std::deque<int32_t> model;
        zu_sys_initrandom(capacity);
        for (int step = 0; step < 2000; ++step) {
            const bool dopush = zu_sys_getsegmentrandom(0, 1) == 0;
            // Pushes on a full fifo and pops on an empty one are skipped; such a step only checks
            // the counts again. With capacity 2 at most one value is ever held.
            if (dopush && int32_t(model.size()) < capacity - 1) {
                const int32_t v = zu_sys_getrandom();
                zu_fifo_pushint(f, v);
                model.push_back(v);
            } else if (!dopush && !model.empty()) {
                ASSERT_EQ(zu_fifo_popint(f), model.front());
                model.pop_front();
            }
            ASSERT_EQ(zu_fifo_getnbusedcell(f), int32_t(model.size()));
            ASSERT_EQ(zu_fifo_getnbfreecell(f), capacity - 1 - int32_t(model.size()));
        }
        zu_fifo_free(f);
    }
}

TEST_F(FifoTest, TypedViewsShareTheBits)
{
    zu_tfifo* f = zu_fifo_new(8);
    int local = 0;
    zu_fifo_pushfloat(f, 1.5f);
    zu_fifo_pushint(f, 0x40490FDB);
    zu_fifo_pushlong(f, -2);
    zu_fifo_pushvoid(f, &local);
    // The cells keep raw bits and no conversion takes place: 1.5f is stored as 0x3FC00000, and
    // 0x40490FDB read as a float is pi.
    EXPECT_EQ(zu_fifo_popint(f), 0x3FC00000);
    EXPECT_EQ(zu_fifo_popfloat(f), 3.14159274f);
    EXPECT_EQ(zu_fifo_popint(f), -2);
    EXPECT_EQ(zu_fifo_popvoid(f), &local);  // a whole native address
    zu_fifo_free(f);
}

TEST_F(FifoTest, FullAndEmptyAreRefusedWithoutDamage)
{
    zu_tfifo* f = zu_fifo_new(3);
    // Debug mode off: no report, nothing changes.
    EXPECT_EQ(zu_fifo_popint(f), 0);
    EXPECT_EQ(zu_fifo_popfloat(f), 0.0f);
    zu_fifo_pushint(f, 1);
    zu_fifo_pushint(f, 2);
    // Capacity 3 holds two values, so this third push is dropped and the oldest value is not
    // overwritten.
    zu_fifo_pushint(f, 3);
    EXPECT_TRUE(host::debugLines().empty());
    EXPECT_EQ(zu_fifo_getnbusedcell(f), 2);

    // Debug mode on: the assertion names the operation; going on (right
    // button) leaves the fifo as it was.
    zu_sys_setdebugmode(1);
    zu_mouse_setrightbutton(0, 1);
    zu_fifo_pushfloat(f, 9.0f);
    auto lines = host::debugLines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Assertion error");
    EXPECT_EQ(lines[2], "Message: zu_fifo_pushfloat() error!");
    // rfind with position 0 is a prefix test, which leaves the line number after it free to
    // change.
    EXPECT_EQ(lines[3].rfind("File: zu_fifo, line ", 0), 0u);
    EXPECT_EQ(zu_fifo_popint(f), 1);
    EXPECT_EQ(zu_fifo_popint(f), 2);
    // Cleared so that the indices below count from the next assertion.
    host::debugClear();
    EXPECT_EQ(zu_fifo_poplong(f), 0);
    ASSERT_GE(host::debugLines().size(), 3u);
    EXPECT_EQ(host::debugLines()[2], "Message: zu_fifo_poplong() error!");
    EXPECT_EQ(zu_fifo_getnbusedcell(f), 0);
    zu_fifo_free(f);
}

namespace {
int s_deleted = 0;
// Adds the owner's value instead of 1, so a total of 3 shows both that the callback ran once and
// that it got the right pointer.
void ondelete(void* owner) { s_deleted += *static_cast<int*>(owner); }
}  // namespace

TEST_F(FifoTest, ReferencesOwnerAndOddCapacities)
{
    EXPECT_EQ(zu_fifo_new(0), nullptr);
    EXPECT_EQ(zu_fifo_new(-4), nullptr);
    zu_tfifo* one = zu_fifo_new(1);  // holds nothing
    EXPECT_EQ(zu_fifo_getnbfreecell(one), 0);
    zu_fifo_pushint(one, 5);
    EXPECT_EQ(zu_fifo_getnbusedcell(one), 0);
    zu_fifo_free(one);

    s_deleted = 0;
    int owner = 3;
    zu_tfifo* f = zu_fifo_new(4);
    zu_fifo_setparentclass(f, &owner, ondelete);
    EXPECT_EQ(zu_fifo_getparentclass(f), &owner);
    // Returns the count before the increase. The count starts at 0 and stands for extra holders,
    // so the first free only lowers it and the second one destroys the fifo.
    EXPECT_EQ(zu_fifo_addref(f), 0);
    EXPECT_EQ(zu_fifo_getref(f), 1);
    zu_fifo_free(f);
    EXPECT_EQ(s_deleted, 0);
    EXPECT_EQ(zu_fifo_getref(f), 0);
    zu_fifo_free(f);
    EXPECT_EQ(s_deleted, 3);

    // A null fifo is nothing.
    zu_fifo_pushint(nullptr, 1);
    EXPECT_EQ(zu_fifo_popvoid(nullptr), nullptr);
    EXPECT_EQ(zu_fifo_getnbfreecell(nullptr), 0);
    zu_fifo_free(nullptr);
}
