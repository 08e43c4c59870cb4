/*
 * Exercises the owner and reference-count helpers on two record layouts, then the wording and
 * return values of the chunk reports. Record is used without any mapping, while Named has other
 * field names and a callback that also takes the record, so it needs a member mapping. The
 * callbacks append to one shared list, which the fixture empties before each test, so both the
 * number and the order of notifications can be compared. The report test reads the host debug log
 * instead.
 */
#include <string>
#include <vector>

#include "host/host_debug.h"
#include "zu_owner.h"
#include "zu_report.h"
#include "zu_testfixture.h"

namespace {

using Callback = void (*)(void* owner);

struct Record {
    void* owner;
    Callback deletecallback;
    int32_t ref;
};

struct Named {
    void* parent;
    void (*deletecallback)(void* owner, Named* record);
    int32_t count;
};

// Both callbacks read the owner as a C string, so a test must register a null-terminated char
// array as owner.
std::vector<std::string> calls;
void plain(void* owner) { calls.push_back(static_cast<const char*>(owner)); }
void withrecord(void* owner, Named* record)
{
    // The record has already left its owner when the callback runs.
    calls.push_back(std::string(static_cast<const char*>(owner)) + (record->parent ? " still owned" : " detached"));
}

}  // namespace

// Maps the helpers onto Named's fields. It must stay ahead of the first helper call on a Named,
// because a template cannot be specialized after it has been instantiated.
template <>
struct zu_owner_members<Named> {
    static constexpr auto owner = &Named::parent;
    static constexpr auto callback = &Named::deletecallback;
    static constexpr auto count = &Named::count;
};

class OwnerTest : public ZuTest {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        calls.clear();
    }
};

// The two answers of adding a reference, and the release that destroys below 0.
TEST_F(OwnerTest, CountsAnswerZeroOrTheNewCount)
{
    Record r{};
    // Answers 0 although the count is now 1; the next call shows this by answering 2.
    EXPECT_EQ(zu_owner_addref(&r), 0);
    EXPECT_EQ(zu_owner_addcount(&r), 2);
    EXPECT_EQ(zu_owner_getref(&r), 2);
    // The count goes 2, 1, 0, -1: a record at 0 is still alive, and only the step below 0 answers
    // true.
    EXPECT_FALSE(zu_owner_release(&r));
    EXPECT_FALSE(zu_owner_release(&r));
    EXPECT_TRUE(zu_owner_release(&r));
    EXPECT_EQ(zu_owner_getref(&r), -1);

    Record* none = nullptr;
    EXPECT_EQ(zu_owner_addref(none), 0);
    EXPECT_EQ(zu_owner_addcount(none), 0);
    EXPECT_EQ(zu_owner_getref(none), 0);
    EXPECT_FALSE(zu_owner_release(none));
    EXPECT_EQ(zu_owner_getparentclass(none), nullptr);
    zu_owner_setparentclass(none, nullptr, &plain);
}

// The count wraps instead of overflowing.
TEST_F(OwnerTest, CountWraps)
{
    Record r{nullptr, nullptr, INT32_MAX};
    EXPECT_EQ(zu_owner_addcount(&r), INT32_MIN);
    r.ref = INT32_MIN;
    // INT32_MIN less one wraps to INT32_MAX, which is not below 0, so nothing is to be destroyed.
    EXPECT_FALSE(zu_owner_release(&r));
    EXPECT_EQ(r.ref, INT32_MAX);
}

// notify keeps the owner and calls only when both are set; detach clears
// both first; a copy belongs to nobody.
TEST_F(OwnerTest, CallbacksAndCopies)
{
    char owner[] = "a";
    Record r{};
    zu_owner_notify(&r);
    zu_owner_setparentclass(&r, owner, &plain);
    EXPECT_EQ(zu_owner_getparentclass(&r), owner);
    zu_owner_notify(&r);
    EXPECT_EQ(r.owner, owner);
    zu_owner_detach(&r);
    EXPECT_EQ(r.owner, nullptr);
    EXPECT_EQ(r.deletecallback, nullptr);
    // The first detach cleared both fields, so this one calls nothing: the two entries come from
    // one notify and one detach.
    zu_owner_detach(&r);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "a"}));

    char other[] = "b";
    Named n{};
    zu_owner_setparentclass(&n, other, &withrecord);
    EXPECT_EQ(zu_owner_addcount(&n), 1);
    zu_owner_notify(&n);
    zu_owner_detach(&n);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "a", "b still owned", "b detached"}));

    Record copy{owner, &plain, 5};
    zu_owner_resetcopy(&copy);
    EXPECT_EQ(copy.owner, nullptr);
    EXPECT_EQ(copy.deletecallback, nullptr);
    EXPECT_EQ(copy.ref, 0);
}

// Each chunk message prints its text and answers the caller's failure value.
TEST_F(OwnerTest, ChunkMessagesAnswerTheFailure)
{
    int32_t object = 0;
    EXPECT_EQ(zu_report_chunknotfound(static_cast<int32_t*>(nullptr), "f", "ABCD"), nullptr);
    EXPECT_EQ(zu_report_chunkdamaged(-1, "f", "ABCD", "PARE"), -1);
    EXPECT_EQ(zu_report_chunknotloaded(&object, "f", "ABCD", "PARE"), &object);
    EXPECT_EQ(zu_report_chunkerror(false, "f", "NODE", "nested too deep!"), false);
    EXPECT_EQ(zu_report_filechunknotfound(0, "f", "TXCH", nullptr, "a/b.txc"), 0);
    EXPECT_EQ(zu_report_filechunkdamaged(0, "f", "SIZE", "BTCH", "a/b.txc"), 0);
    zu_report_chunkoptional("f", "PMAT", "MATE");
    EXPECT_EQ(zu_report_fileobsolete(0, "f", "a/b.txc"), 0);
    EXPECT_EQ(zu_report_toolarge(nullptr, "f", 9), nullptr);
    EXPECT_EQ(zu_report_outofmemory(2, "f"), 2);
    // Room for 31 characters and the terminator, so the line is cut after "[VER".
    char line[32];
    zu_report_chunkline(line, sizeof line, "zu_kos_loadchunck", "VERS", true);
    EXPECT_STREQ(line, "zu_kos_loadchunck() error: [VER");

    const std::vector<std::string> expected = {
        "f() error: [ABCD] not found!",
        "f() error: [ABCD] damaged in [PARE]!",
        "f() error: [ABCD] not loaded in [PARE]!",
        "f() error: [NODE] nested too deep!",
        "f() error: [TXCH] not found:",
        "a/b.txc",
        "f() error: [SIZE] damaged in [BTCH]:",
        "a/b.txc",
        "f() warning: [PMAT] not found in [MATE]!",
        "f() error: obsolete version found:",
        "a/b.txc",
        "f() error: a size of 9 bytes is more than the memory holds!",
        "f: out of memory",
    };
    const auto lines = host::debugLines();
    ASSERT_GE(lines.size(), expected.size());
    // Compares only the tail, since the log may hold earlier lines. Reports with a path take two
    // lines, so ten calls give thirteen.
    EXPECT_EQ(std::vector<std::string>(lines.end() - std::ptrdiff_t(expected.size()), lines.end()), expected);
}
