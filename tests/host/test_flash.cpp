/*
 * Exercises the host's flash file service through its public calls, checking both the result codes
 * and what ends up on the host's disk. The fixture opens the home directory before a test body
 * runs, and its two helpers wrap whole create-open-transfer-close cycles so that the tests can
 * compare plain byte vectors. Calls answer a signed result: errors are told apart by being
 * negative, and transfers answer the bytes moved. Capacity is counted in blocks of 16384 bytes and
 * in directory entries. Injected faults and counters are state of the service, so the order of
 * calls within a test matters.
 */
#include <cstring>
#include <string>
#include <vector>

#include "host/host_flash.h"
#include "host/host_os.h"
#include "zu_testfiles.h"
#include "zu_testfixture.h"

namespace fs = std::filesystem;
using host::FlashDir;
using host::FlashOp;

namespace {

class HostFlash : public ZuTest {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        // A fatal failure here keeps the test body from running, so no test works on a home
        // directory that was not set up.
        ASSERT_EQ(host::flashHome(), host::kFlashOk);
    }

    // Creates and fills a file; answers the write's result.
    static int32_t put(FlashDir dir, const char* name, const std::vector<uint8_t>& bytes)
    {
        // The file must not exist yet: a failed create is answered at once, before there is a
        // handle to close.
        int32_t r = host::flashCreate(dir, name);
        if (r < 0) return r;
        host::FlashFile* f = nullptr;
        r = host::flashOpen(dir, name, host::kFlashReadWrite, &f);
        if (r < 0) return r;
        // The result is held until the handle is closed, so a failed write leaks nothing. The
        // created file stays behind, as "b" does in the capacity test.
        const int32_t w = host::flashWrite(f, bytes.data(), static_cast<uint32_t>(bytes.size()));
        host::flashClose(f);
        return w;
    }

    // A failed open, a failed read and an empty file all answer an empty vector, so this only
    // proves something when compared with expected bytes.
    static std::vector<uint8_t> get(FlashDir dir, const char* name)
    {
        host::FlashFile* f = nullptr;
        if (host::flashOpen(dir, name, host::kFlashRead, &f) < 0) return {};
        uint32_t n = 0;
        host::flashLength(f, &n);
        std::vector<uint8_t> b(n);
        const int32_t got = host::flashRead(f, b.data(), n);
        host::flashClose(f);
        // Cut to what was really read: a short read then differs from the expected data in size
        // instead of being padded with zeros.
        b.resize(got < 0 ? 0 : static_cast<size_t>(got));
        return b;
    }
};

TEST_F(HostFlash, StrictNames)
{
    // The longest accepted name has 12 characters, as "abcdefgh.sav" does. Space and '~' are the
    // two ends of printable ASCII and pass; tab, 0x7F and bytes above it fail, as do separators
    // and dot names.
    const struct {
        const char* name;
        bool ok;
    } cases[] = {
        {"velvra2.sav", true}, {"banner.bin", true}, {"abcdefgh.sav", true}, {"a b~!", true},
        {"abcdefghi.sav", false},  // 13 characters
        {"", false}, {".", false}, {"..", false}, {"../x", false}, {"a/b", false}, {"a\\b", false},
        {"caf\xc3\xa9", false}, {"tab\t", false}, {"del\x7f", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(host::flashNameIsValid(c.name), c.ok);
        if (!c.ok) {
            EXPECT_EQ(host::flashCreate(FlashDir::kHome, c.name), host::kFlashInvalid);
            // A non-null start value, never dereferenced, so that the null check below proves the
            // refused open cleared it.
            host::FlashFile* f = reinterpret_cast<host::FlashFile*>(1);
            EXPECT_EQ(host::flashOpen(FlashDir::kHome, c.name, host::kFlashRead, &f), host::kFlashInvalid);
            EXPECT_EQ(f, nullptr);
            EXPECT_EQ(host::flashDelete(FlashDir::kHome, c.name), host::kFlashInvalid);
        }
    }
    // Nothing escaped the flash root.
    EXPECT_TRUE(fs::exists(zu_test_tmpdir() / "flash" / "home"));
    EXPECT_FALSE(fs::exists(zu_test_tmpdir() / "x"));
}

TEST_F(HostFlash, FilesCreateWriteReadMoveDelete)
{
    const std::vector<uint8_t> data = zu_test_pattern(40000, 7);
    EXPECT_EQ(put(FlashDir::kTemp, "s.sav", data), 40000);
    EXPECT_EQ(host::flashCreate(FlashDir::kTemp, "S.SAV"), host::kFlashExists);  // names ignore case
    // Two blocks hold 32768 bytes, so 40000 need a third. The refused "S.SAV" took no entry, and
    // the directories themselves are not counted.
    EXPECT_EQ(host::flashUsedBlocks(), 3u);
    EXPECT_EQ(host::flashUsedEntries(), 1u);

    // A move replaces the file in the home directory in one step.
    EXPECT_EQ(put(FlashDir::kHome, "S.sav", {1, 2, 3}), 3);
    EXPECT_EQ(host::flashMove(FlashDir::kTemp, "s.sav", FlashDir::kHome), host::kFlashOk);
    EXPECT_EQ(get(FlashDir::kHome, "s.sav"), data);
    EXPECT_EQ(host::flashList(FlashDir::kHome).size(), 1u);
    EXPECT_TRUE(host::flashList(FlashDir::kTemp).empty());
    EXPECT_EQ(host::flashMove(FlashDir::kTemp, "s.sav", FlashDir::kHome), host::kFlashNoExists);

    // Reads stop at the end; the position moves.
    host::FlashFile* f = nullptr;
    ASSERT_EQ(host::flashOpen(FlashDir::kHome, "s.sav", host::kFlashRead, &f), host::kFlashOk);
    std::vector<uint8_t> b(40032);
    // The file has 40000 bytes: the first read leaves 10000, the second is cut to those, and the
    // third answers 0 at the end, not an error.
    EXPECT_EQ(host::flashRead(f, b.data(), 30000), 30000);
    EXPECT_EQ(host::flashRead(f, b.data(), 30000), 10000);
    EXPECT_EQ(host::flashRead(f, b.data(), 30000), 0);
    EXPECT_EQ(host::flashWrite(f, b.data(), 4), host::kFlashInvalid);  // opened for reading
    EXPECT_EQ(host::flashClose(f), host::kFlashOk);

    EXPECT_EQ(host::flashDelete(FlashDir::kHome, "S.SAV"), host::kFlashOk);
    EXPECT_EQ(host::flashDelete(FlashDir::kHome, "s.sav"), host::kFlashNoExists);
    EXPECT_EQ(host::flashOpen(FlashDir::kHome, "s.sav", host::kFlashRead, &f), host::kFlashNoExists);
}

TEST_F(HostFlash, SymbolicLinksOutOfTheRootAreRefused)
{
    zu_test_writehostfile(zu_test_tmpdir() / "outside.bin", {9, 9});
    // Made directly on the host under a name that is itself valid, so the refusals must come from
    // where the link leads.
    fs::create_symlink(zu_test_tmpdir() / "outside.bin", zu_test_tmpdir() / "flash" / "home" / "link.sav");
    host::FlashFile* f = nullptr;
    EXPECT_EQ(host::flashOpen(FlashDir::kHome, "link.sav", host::kFlashRead, &f), host::kFlashInvalid);
    EXPECT_EQ(host::flashDelete(FlashDir::kHome, "link.sav"), host::kFlashInvalid);
    EXPECT_EQ(zu_test_readhostfile(zu_test_tmpdir() / "outside.bin"), (std::vector<uint8_t>{9, 9}));
}

TEST_F(HostFlash, CapacityAndTheSpaceCheck)
{
    host::flashSetCapacity(4, 2);
    // A value no row expects, so a check that leaves the answer unwritten is noticed.
    uint32_t answer = 99;
    const struct {
        uint32_t blocks, files, answer;
    } empty[] = {{4, 2, 0}, {5, 2, host::kFlashShortBlocks}, {4, 3, host::kFlashShortFiles},
                 {5, 3, host::kFlashShortBlocks | host::kFlashShortFiles}};
    for (const auto& c : empty) {
        // A shortage is not a failed call: the result stays kFlashOk and the missing blocks and
        // files come back as bits in the answer.
        EXPECT_EQ(host::flashCheck(c.blocks, c.files, &answer), host::kFlashOk);
        EXPECT_EQ(answer, c.answer) << c.blocks << " " << c.files;
    }
    EXPECT_EQ(host::flashLastCheck().blocks, 5u);
    EXPECT_EQ(host::flashLastCheck().files, 3u);

    // Three blocks used: a fourth fits, a fifth does not.
    EXPECT_EQ(put(FlashDir::kHome, "a", std::vector<uint8_t>(2 * 16384 + 1)), 2 * 16384 + 1);
    EXPECT_EQ(host::flashCheck(1, 1, &answer), host::kFlashOk);
    EXPECT_EQ(answer, 0u);
    EXPECT_EQ(host::flashCheck(2, 2, &answer), host::kFlashOk);
    EXPECT_EQ(answer, host::kFlashShortBlocks | host::kFlashShortFiles);
    // A write past the free blocks writes nothing; creating past the entries fails.
    EXPECT_EQ(put(FlashDir::kHome, "b", std::vector<uint8_t>(16385)), host::kFlashMaxBlocks);
    ASSERT_EQ(host::flashHostPath(FlashDir::kHome, "b").empty(), false);
    EXPECT_EQ(fs::file_size(host::flashHostPath(FlashDir::kHome, "b")), 0u);
    EXPECT_EQ(host::flashCreate(FlashDir::kHome, "c"), host::kFlashMaxFiles);
}

TEST_F(HostFlash, InjectedResultsAndShortTransfers)
{
    ASSERT_EQ(put(FlashDir::kHome, "f", zu_test_pattern(100, 1)), 100);
    const FlashOp ops[] = {FlashOp::kHome, FlashOp::kOpen, FlashOp::kCreate, FlashOp::kDelete, FlashOp::kMove,
                           FlashOp::kCheck};
    // Runs one operation so that it can be repeated: what it opens is closed, and "n" is removed
    // again after a create.
    auto call = [](FlashOp op) {
        host::FlashFile* f = nullptr;
        uint32_t answer;
        int32_t r = 0;
        switch (op) {
            case FlashOp::kHome: return host::flashHome();
            case FlashOp::kOpen:
                r = host::flashOpen(FlashDir::kHome, "f", host::kFlashRead, &f);
                if (f) host::flashClose(f);
                return r;
            case FlashOp::kCreate:
                r = host::flashCreate(FlashDir::kTemp, "n");
                host::flashDelete(FlashDir::kTemp, "n");
                return r;
            case FlashOp::kDelete:
                // The result is ignored on purpose: if an injected fault left "n" in place, it is
                // simply there for the delete.
                host::flashCreate(FlashDir::kTemp, "n");
                return host::flashDelete(FlashDir::kTemp, "n");
            // Moving the file onto itself keeps "f" and its 100 bytes for the transfers further
            // down.
            case FlashOp::kMove: return host::flashMove(FlashDir::kHome, "f", FlashDir::kHome);
            default: return host::flashCheck(1, 1, &answer);
        }
    };
    for (FlashOp op : ops) {
        SCOPED_TRACE(static_cast<int>(op));
        host::flashInject(op, host::kFlashAccess);
        EXPECT_EQ(call(op), host::kFlashAccess);
        EXPECT_GE(call(op), 0);  // once: the next call works again
        // With the third argument true the fault stays until flashClearFaults.
        host::flashInject(op, host::kFlashCorrupt, true);
        EXPECT_EQ(call(op), host::kFlashCorrupt);
        EXPECT_EQ(call(op), host::kFlashCorrupt);
        host::flashClearFaults();
        EXPECT_GE(call(op), 0);
    }

    host::FlashFile* f = nullptr;
    ASSERT_EQ(host::flashOpen(FlashDir::kHome, "f", host::kFlashReadWrite, &f), host::kFlashOk);
    // Earlier helpers have already closed handles, so the count is compared with this starting
    // value.
    const uint64_t closes = host::flashCalls(FlashOp::kClose);
    uint8_t b[128];
    // Only the next read is capped: 10 bytes of the 128 asked for, then the remaining 90 of 100.
    host::flashShortTransfer(FlashOp::kRead, 10);
    EXPECT_EQ(host::flashRead(f, b, 128), 10);
    EXPECT_EQ(host::flashLastRequest(FlashOp::kRead), 128u);
    EXPECT_EQ(host::flashRead(f, b, 128), 90);
    host::flashShortTransfer(FlashOp::kWrite, 3, true);
    EXPECT_EQ(host::flashWrite(f, b, 50), 3);
    EXPECT_EQ(host::flashWrite(f, b, 50), 3);
    host::flashInject(FlashOp::kLength, host::kFlashEccCrit);
    uint32_t n = 0;
    EXPECT_EQ(host::flashLength(f, &n), host::kFlashEccCrit);
    EXPECT_EQ(host::flashLength(f, &n), host::kFlashOk);
    // The reads ended at byte 100 and two capped writes added 3 each.
    EXPECT_EQ(n, 106u);
    // A failed close still ends the handle (the sanitizer sees no leak).
    host::flashInject(FlashOp::kClose, host::kFlashUnknown);
    EXPECT_EQ(host::flashClose(f), host::kFlashUnknown);
    EXPECT_EQ(host::flashCalls(FlashOp::kClose), closes + 1);

    host::flashReset();
    EXPECT_EQ(host::flashCalls(FlashOp::kClose), 0u);
    EXPECT_EQ(host::flashWrite(nullptr, b, 1), host::kFlashInvalid);
}

TEST_F(HostFlash, BannerHeader)
{
    // Filled with a non-zero byte so that fields the call should clear but does not are noticed.
    std::vector<uint8_t> h(host::kFlashBannerHeaderSize, 0xEE);
    std::u16string title(40, u'T');
    title[0] = u'\u00e9';
    host::flashInitBanner(h.data(), 16, title.c_str(), u"Sub");
    EXPECT_EQ(h[0], 16);
    EXPECT_EQ(h[1] | h[2] | h[3], 0);
    EXPECT_EQ(h[host::kFlashBannerSpeedOffset], 0);
    // At most 32 units of the title, nothing past its field.
    EXPECT_EQ(h[32], 0xE9);
    EXPECT_EQ(h[33], 0x00);
    // Unit 31, the last that fits, lies at bytes 94 and 95. The next field starts at 96, so a
    // title of 32 units or more has no terminator.
    EXPECT_EQ(h[32 + 2 * 31], 'T');
    EXPECT_EQ(h[96], 'S');
    EXPECT_EQ(h[98], 'u');
    EXPECT_EQ(h[102], 0);
    EXPECT_EQ(h[159], 0);
    // The buffer still holds the earlier titles, so the zeros below show that null strings clear
    // both fields.
    host::flashInitBanner(h.data(), 16, nullptr, nullptr);
    EXPECT_EQ(h[32], 0);
    EXPECT_EQ(h[96], 0);
}

TEST_F(HostFlash, ReturnToTheDataManagerHalts)
{
    try {
        host::flashReturnToDataManager();
        // Reached only if the call returns; it is expected to leave by throwing.
        FAIL();
    } catch (const host::HaltError& e) {
        EXPECT_EQ(e.code, host::kHaltDataManager);
    }
}

}  // namespace
