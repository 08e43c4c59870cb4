// The actor message queue: order and lookup by key, removal by key and by
// priority, the 16-message rule, the debug warning and the value slots.
#include <climits>
#include <string>
#include <vector>

#include "host/host_debug.h"
#include "zu_actor.h"
#include "zu_base.h"
#include "zu_lowmem.h"
#include "zu_mem.h"
#include "zu_sys.h"
#include "zu_testfixture.h"
#include "zu_testlevel.h"
#include "zu_xarray.h"

namespace {

// Each test gets a new heap and an installed level holding one model and one actor, whose queue
// starts empty. The actor is looked up in the level, so tests never free it themselves.
class ActorMessage : public ZuTest {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        zu_lowmem_init(4 * 1024 * 1024);
        zu_mem_nofreelist();
        level = zu_base_new();
        zu_testlevel_addmodel(level, "walker");
        zu_testlevel_addactor(level, "runner");
        // Messages take their cells from the installed level, so without this call every push
        // would return null, as the last test shows.
        zu_base_install(level);
        actor = zu_base_getindexedactor(level, 0);
    }
    void TearDown() override
    {
        // A test may already have uninstalled the level, so this happens only while one is still
        // installed. The level is freed either way.
        if (main_tbase) zu_base_uninstall(main_tbase);
        zu_base_free(level);
        ZuTest::TearDown();
    }
    // The ids of the queue, oldest first, read and popped one by one.
    std::vector<int32_t> drain()
    {
        std::vector<int32_t> ids;
        // A key of -1 asks for the oldest message, whatever its own key is.
        int32_t id = 0, priority = 0, key = -1;
        while (zu_actor_getnextmessage(actor, &id, &priority, &key)) {
            ids.push_back(id);
            EXPECT_EQ(zu_actor_popmessage(actor, -1), 0);
            // The lookup wrote the found message's key here. Left in place, it would narrow the
            // next lookup: with keys 1 then 2 queued, the second pass would search for key 1, find
            // nothing and end the loop one id short.
            key = -1;
        }
        return ids;
    }
    // The priorities of the queue, oldest first, without removing anything.
    std::vector<int32_t> priorities() const
    {
        std::vector<int32_t> out;
        // lastmessage is the oldest end of the queue, and zu_list_getlast steps from there towards
        // newer messages.
        for (zu_tlist* node = actor->lastmessage; node; node = zu_list_getlast(node))
            out.push_back(static_cast<zu_tactormessage*>(zu_list_getpointer(node))->priority);
        return out;
    }
    // Counts the message cells of the whole level. Only one actor pushes here, so the count must
    // match its queue length, and a removal that kept its cell would show.
    int32_t cells() const { return zu_xarray_getnbcell(level->message); }

    zu_tbase* level = nullptr;
    zu_tactor* actor = nullptr;
};

TEST_F(ActorMessage, QueueIsFirstInFirstOutAndLooksUpByKey)
{
    zu_tactormessage* m[3];
    // Pushes ids 10, 20, 30 with priorities 5, 6, 7 and keys 1, 2, 3. No value repeats, so an
    // output filled from the wrong field or message fails.
    for (int32_t i = 0; i < 3; ++i) m[i] = zu_actor_pushmessage(actor, 10 * (i + 1), 5 + i, i + 1);
    EXPECT_EQ(zu_actor_getnbmessage(actor), 3);
    EXPECT_EQ(cells(), 3);

    const struct {
        int32_t key;
        zu_tactormessage* found;
        int32_t id, priority, keyafter;
    } cases[] = {
        {-1, m[0], 10, 5, 1},  // the oldest, its key written out
        {2, m[1], 20, 6, 2},
        {3, m[2], 30, 7, 3},
        {7, nullptr, 99, 99, 7},  // no match: outputs untouched
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // The key is both input and output, and 99 matches no queued id or priority, so an output
        // that was left alone can be told from one that was written.
        int32_t id = 99, priority = 99, key = c.key;
        EXPECT_EQ(zu_actor_getnextmessage(actor, &id, &priority, &key), c.found);
        EXPECT_EQ(id, c.id);
        EXPECT_EQ(priority, c.priority);
        EXPECT_EQ(key, c.keyafter);
    }
    EXPECT_EQ(zu_actor_getnbmessage(actor), 3);  // looking removes nothing

    EXPECT_EQ(drain(), (std::vector<int32_t>{10, 20, 30}));
    EXPECT_EQ(zu_actor_getnbmessage(actor), 0);
    EXPECT_EQ(actor->message, nullptr);
    EXPECT_EQ(actor->lastmessage, nullptr);
    EXPECT_EQ(cells(), 0);
    // Popping an empty queue reports -1, the same result as a key that matches nothing.
    EXPECT_EQ(zu_actor_popmessage(actor, -1), -1);
    int32_t key = -1;
    EXPECT_EQ(zu_actor_getnextmessage(actor, nullptr, nullptr, &key), nullptr);
}

TEST_F(ActorMessage, PopByKeyTakesTheOldestWithThatKey)
{
    // Ids 1..5 with keys 1, 2, 1, 3, 2.
    const int32_t keys[] = {1, 2, 1, 3, 2};
    for (int32_t i = 0; i < 5; ++i) zu_actor_pushmessage(actor, i + 1, 0, keys[i]);
    EXPECT_EQ(zu_actor_popmessage(actor, 9), -1);  // none: nothing changes
    EXPECT_EQ(zu_actor_getnbmessage(actor), 5);
    EXPECT_EQ(zu_actor_popmessage(actor, 1), 0);  // id 1, the oldest: the oldest moves on
    EXPECT_EQ(zu_actor_popmessage(actor, 2), 0);  // id 2, now the oldest
    EXPECT_EQ(zu_actor_popmessage(actor, 2), 0);  // id 5, the newest
    // Both ends and a message between them have been removed, leaving ids 3 and 4 with keys 1 and
    // 3. The drain below then proves that the links still join them in order.
    EXPECT_EQ(zu_actor_getnbmessage(actor), 2);
    EXPECT_EQ(cells(), 2);
    EXPECT_EQ(drain(), (std::vector<int32_t>{3, 4}));
}

// Clearing the top bit keeps stored keys at zero or above, so none can equal the -1 that lookups
// and pops take to mean the oldest message.
TEST_F(ActorMessage, PriorityAndKeyLoseTheirTopBit)
{
    // In 32 bits -5 is 0xFFFFFFFB; without the top bit it is 0x7FFFFFFB, which is INT_MAX - 4.
    // INT_MIN has only the top bit set, so it becomes 0.
    const struct {
        int32_t given, stored;
    } cases[] = {{-1, INT_MAX}, {-5, INT_MAX - 4}, {INT_MIN, 0}, {INT_MAX, INT_MAX}, {5, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        zu_tactormessage* m = zu_actor_pushmessage(actor, 1, c.given, c.given);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->priority, c.stored);
        EXPECT_EQ(m->key, c.stored);
        int32_t key = c.stored, priority = 0;
        EXPECT_EQ(zu_actor_getnextmessage(actor, nullptr, &priority, &key), m);  // found by its stored key
        EXPECT_EQ(priority, c.stored);
        // Empties the queue again, so each case looks up its own message and not one left by an
        // earlier case.
        EXPECT_EQ(zu_actor_popmessage(actor, c.stored), 0);
    }
}

// Past 16 messages only an actor far from the camera (at least its
// auto-disable distance, when it has one) in an unlocked level takes more.
TEST_F(ActorMessage, SeventeenthPushNeedsADisabledActorInAnUnlockedLevel)
{
    // The first row shows that a distance of 0 means none is set: compared as a plain number, 600
    // >= 0 would have let the message in.
    const struct {
        const char* name;
        float autodisable, camera;
        bool locked, accepted;
    } cases[] = {
        {"no auto-disable distance", 0.0f, 600.0f, false, false},
        {"beyond it", 500.0f, 600.0f, false, true},
        {"exactly at it", 500.0f, 500.0f, false, true},
        {"nearer than it", 500.0f, 400.0f, false, false},
        {"beyond it, level locked", 500.0f, 600.0f, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Stored priorities are never negative, so level -1 removes everything and each case
        // counts its 16 pushes from an empty queue.
        zu_actor_freemessage(actor, -1);
        actor->autodisabledistance = c.autodisable;
        actor->cameradistance = c.camera;
        // Set in both directions, so a case never inherits the lock state of the one before.
        if (c.locked)
            zu_base_lock(level);
        else
            zu_base_unlock(level);
        // The first 16 go in whatever the distances or the lock; the rule applies only from the
        // seventeenth.
        for (int32_t i = 0; i < 16; ++i) ASSERT_NE(zu_actor_pushmessage(actor, i, 0, 0), nullptr);
        EXPECT_EQ(zu_actor_pushmessage(actor, 16, 0, 0) != nullptr, c.accepted);
        EXPECT_EQ(zu_actor_getnbmessage(actor), c.accepted ? 17 : 16);
        // A refused push must not leave a cell behind in the level's list.
        EXPECT_EQ(cells(), c.accepted ? 17 : 16);
    }
}

TEST_F(ActorMessage, DebugModeWarnsPastTwoHundredFiftySixAndKeepsTheMessage)
{
    // With the camera distance of 200 past the auto-disable distance of 100, and the level not
    // locked, the actor may go beyond 16 messages and reach the warning.
    actor->autodisabledistance = 100.0f;
    actor->cameradistance = 200.0f;
    const std::string warning = "zu_actor_pushmessage() warning: More than 256 messages in actor:";
    for (int32_t mode : {0, 1}) {
        SCOPED_TRACE(mode);
        zu_actor_freemessage(actor, -1);
        zu_sys_setdebugmode(mode);
        for (int32_t i = 0; i < 256; ++i) ASSERT_NE(zu_actor_pushmessage(actor, i, 0, 0), nullptr);
        // Cleared after the first 256 pushes, so the lines read below come from the 257th alone.
        host::debugClear();
        EXPECT_NE(zu_actor_pushmessage(actor, 256, 0, 0), nullptr);
        EXPECT_EQ(zu_actor_getnbmessage(actor), 257);
        const std::vector<std::string> lines = host::debugLines();
        // Stops at the warning, or at lines.size() when it is absent, which is what mode 0
        // expects.
        size_t at = 0;
        while (at < lines.size() && lines[at] != warning) ++at;
        if (mode == 0) {
            EXPECT_EQ(at, lines.size());
        } else {
            // The warning takes two lines, the second being the actor's name. The bound is
            // asserted first because the next check reads that second line.
            ASSERT_LT(at + 1, lines.size());
            EXPECT_EQ(lines[at + 1], "runner");
        }
    }
    zu_sys_setdebugmode(0);
}

// Removal by priority: every message whose priority is at least the level
// goes; the oldest kept stays the oldest.
TEST_F(ActorMessage, FreeMessageRemovesByPriority)
{
    // For 1, 7, 3, 9 at level 5, 7 and 9 go while 1 and 3 keep their order. The level is not
    // masked as a pushed priority is: -1 turned into INT_MAX would keep all four, yet it empties
    // the queue.
    const struct {
        std::vector<int32_t> pushed;
        int32_t level;
        std::vector<int32_t> kept;
    } cases[] = {
        {{1, 7, 3, 9}, 5, {1, 3}},
        {{1, 7, 3, 9}, 8, {1, 7, 3}},
        {{1, 7, 3, 9}, 2, {1}},
        {{1, 7, 3, 9}, 10, {1, 7, 3, 9}},
        {{1, 7, 3, 9}, 0, {}},
        {{1, 7, 3, 9}, -1, {}},
        {{9, 1, 9}, 5, {1}},  // the oldest goes, a newer one becomes the oldest
        {{}, 5, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.pushed) + " level " + std::to_string(c.level));
        for (int32_t p : c.pushed) zu_actor_pushmessage(actor, 0, p, 0);
        zu_actor_freemessage(actor, c.level);
        EXPECT_EQ(priorities(), c.kept);
        EXPECT_EQ(zu_actor_getnbmessage(actor), int32_t(c.kept.size()));
        EXPECT_EQ(cells(), int32_t(c.kept.size()));
        // Both end pointers must be null exactly when nothing is kept; one left set would point at
        // a removed message.
        EXPECT_EQ(actor->lastmessage == nullptr, c.kept.empty());
        EXPECT_EQ(actor->message == nullptr, c.kept.empty());
        zu_actor_freemessage(actor, -1);
    }
}

TEST_F(ActorMessage, SlotsOutsideZeroToFifteenReadZeroAndWriteNothing)
{
    zu_tactormessage* m = zu_actor_pushmessage(actor, 1, 0, 0);
    ASSERT_NE(m, nullptr);
    // A new message reads zero in every slot, which the check of the untouched slots at the end
    // relies on.
    for (int32_t i = 0; i < ZU_ACTOR_MESSAGESLOTS; ++i) EXPECT_EQ(zu_actor_readmessageint(m, i), 0) << i;
    int32_t target = 0;
    // Copies the message's queue links before the out-of-range writes, to compare with them
    // afterwards.
    const zu_tlist node = m->node;
    const struct {
        int32_t index;
        bool inside;
    } cases[] = {{0, true}, {15, true}, {16, false}, {-1, false}, {INT_MIN, false}, {INT_MAX, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        zu_actor_writemessageint(m, c.index, 42);
        EXPECT_EQ(zu_actor_readmessageint(m, c.index), c.inside ? 42 : 0);
        zu_actor_writemessagelong(m, c.index, -7);
        EXPECT_EQ(zu_actor_readmessagelong(m, c.index), c.inside ? -7 : 0);
        zu_actor_writemessagefloat(m, c.index, 2.5f);
        EXPECT_EQ(zu_actor_readmessagefloat(m, c.index), c.inside ? 2.5f : 0.0f);
        zu_actor_writemessagevoid(m, c.index, &target);
        EXPECT_EQ(zu_actor_readmessagevoid(m, c.index), c.inside ? &target : nullptr);
    }
    // Nothing beyond the slots was touched.
    EXPECT_EQ(m->id, 1);
    EXPECT_EQ(m->node.pointer, node.pointer);
    EXPECT_EQ(m->node.last, node.last);
    EXPECT_EQ(m->node.next, node.next);
    // Slots 0 and 15 are left out because the cases above wrote to them.
    for (int32_t i = 1; i < 15; ++i) EXPECT_EQ(zu_actor_readmessageint(m, i), 0) << i;
    // A null message reads as zero or null, and writing to one does nothing.
    EXPECT_EQ(zu_actor_readmessagefloat(nullptr, 0), 0.0f);
    EXPECT_EQ(zu_actor_readmessagevoid(nullptr, 0), nullptr);
    zu_actor_writemessageint(nullptr, 0, 1);
}

TEST_F(ActorMessage, NullActorsAndNoLevel)
{
    int32_t key = -1;
    EXPECT_EQ(zu_actor_pushmessage(nullptr, 1, 0, 0), nullptr);
    // A null actor counts as -1, which sets it apart from the 0 of an empty queue.
    EXPECT_EQ(zu_actor_getnbmessage(nullptr), -1);
    EXPECT_EQ(zu_actor_getnextmessage(nullptr, nullptr, nullptr, &key), nullptr);
    EXPECT_EQ(zu_actor_popmessage(nullptr, -1), -1);
    zu_actor_freemessage(nullptr, -1);

    // The level is uninstalled but not yet freed, so the actor is still valid for the calls below.
    zu_base_uninstall(level);  // no message list: no message
    EXPECT_EQ(zu_actor_pushmessage(actor, 1, 0, 0), nullptr);
    EXPECT_EQ(zu_actor_getnbmessage(actor), 0);
}

}  // namespace
