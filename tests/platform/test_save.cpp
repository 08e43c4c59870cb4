#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "host/host_disc.h"
#include "host/host_flash.h"
#include "host/host_os.h"
#include "host/host_video.h"
#include "ktx3_wii.h"
#include "zu_driver.h"
#include "zu_file.h"
#include "zu_mem.h"
#include "zu_testfiles.h"
#include "zu_testfixture.h"

namespace fs = std::filesystem;
using host::FlashDir;
using host::FlashOp;

namespace {

int s_errors = 0;
int s_cleared = 0;
int32_t s_kind = -1;
int32_t s_result = 1;

void onSaveError()
{
    ++s_errors;
    s_kind = zu_driver_extgetint(53);
    s_result = zu_driver_extgetint(54);
}
void onCleared() { ++s_cleared; }

class Save : public ZuTest {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        zu_driver_start(nullptr, 1048576, nullptr);
        s_errors = s_cleared = 0;
        s_kind = -1;
        s_result = 1;
        zu_driver_extsetvoid(55, reinterpret_cast<void*>(&onSaveError));
        zu_driver_extsetvoid(45, reinterpret_cast<void*>(&onCleared));
        // The banner picture and icons on the disc.
        const fs::path samples = fs::path(ZU_SAMPLE_DATA_DIR) / "wii";
        fs::create_directories(zu_test_tmpdir() / "disc" / "wii");
        for (const auto& e : fs::directory_iterator(samples))
            fs::copy_file(e.path(), zu_test_tmpdir() / "disc" / "wii" / e.path().filename());
    }

    static std::vector<uint8_t> profile(size_t n, uint32_t seed) { return zu_test_pattern(n, seed); }

    static int32_t saveRaw(const char* name, const std::vector<uint8_t>& b)
    {
        return zu_driver_memorycardsave(name, b.data(), static_cast<int32_t>(b.size()));
    }

    // Loads through the driver; a load that fails must leave null and 0.
    static int32_t loadRaw(const char* name, std::vector<uint8_t>* out = nullptr)
    {
        void* p = reinterpret_cast<void*>(1);
        int32_t n = -1;
        const int32_t r = zu_driver_memorycardload(name, &p, &n);
        if (r != 0) {
            EXPECT_EQ(p, nullptr);
            EXPECT_EQ(n, 0);
        } else {
            if (out) out->assign(static_cast<uint8_t*>(p), static_cast<uint8_t*>(p) + n);
            zu_mem::dealloc(p);
        }
        return r;
    }

    static std::vector<uint8_t> onFlash(const char* name)
    {
        return zu_test_readhostfile(host::flashHostPath(FlashDir::kHome, name));
    }

    static void expectHalt(int code, void (*f)())
    {
        try {
            f();
            ADD_FAILURE() << "no halt";
        } catch (const host::HaltError& e) {
            EXPECT_EQ(e.code, code);
        }
    }
};

TEST_F(Save, ProfilesRoundTripThroughTheSaveFrame)
{
    const std::vector<uint8_t> data = profile(48984, 1);
    ASSERT_EQ(zu_file_memorycardsave("velvra2", data.data(), 48984, 0), 0);
    // Room for 3 blocks of data and the 4 of a 61,600-byte banner, and 2 files.
    EXPECT_EQ(host::flashCalls(FlashOp::kCheck), 1u);
    EXPECT_EQ(host::flashLastCheck().blocks, 7u);
    EXPECT_EQ(host::flashLastCheck().files, 2u);
    EXPECT_EQ(host::flashList(FlashDir::kHome), std::vector<std::string>{"velvra2.sav"});
    EXPECT_TRUE(host::flashList(FlashDir::kTemp).empty());
    EXPECT_EQ(onFlash("velvra2.sav").size(), 48984u + ZU_FILE_SAVEHEADER);

    void* back = nullptr;
    int32_t size = 0;
    ASSERT_EQ(zu_file_memorycardload("velvra2", &back, &size), 0);
    ASSERT_EQ(size, 48984);
    EXPECT_EQ(std::memcmp(back, data.data(), 48984), 0);
    zu_mem_deallocdebug(back, "test", __LINE__);

    // The same length again: no space check for the save and its banner
    // (only whether a copy fits beside the old file), the new contents
    // replace the old.
    const std::vector<uint8_t> next = profile(48984, 2);
    ASSERT_EQ(zu_file_memorycardsave("velvra2", next.data(), 48984, 0), 0);
    EXPECT_EQ(host::flashLastCheck().blocks, 3u);
    EXPECT_EQ(host::flashLastCheck().files, 1u);
    ASSERT_EQ(zu_file_memorycardload("velvra2", &back, &size), 0);
    EXPECT_EQ(std::memcmp(back, next.data(), 48984), 0);
    zu_mem_deallocdebug(back, "test", __LINE__);
    EXPECT_EQ(s_errors, 0);
}

TEST_F(Save, NamesAndTransfers)
{
    // Names that share their first 8 characters are one file.
    const std::vector<uint8_t> a = profile(100, 3);
    ASSERT_EQ(saveRaw("velvra2xAAA", a), 0);
    std::vector<uint8_t> back;
    ASSERT_EQ(loadRaw("velvra2xBBB", &back), 0);
    EXPECT_EQ(back, a);
    EXPECT_FALSE(host::flashHostPath(FlashDir::kHome, "velvra2x.sav").empty());
    // A 100-byte save is read as 128 bytes from flash.
    EXPECT_EQ(host::flashLastRequest(FlashOp::kRead), 128u);

    // Names that do not make one strict file name are refused as invalid calls.
    for (const char* bad : {"a/b", "..\\x", "bad\x01", "tab\tx"}) {
        SCOPED_TRACE(bad);
        s_errors = 0;
        EXPECT_EQ(saveRaw(bad, a), 5);
        EXPECT_EQ(s_kind, 2);
        EXPECT_EQ(s_result, host::kFlashInvalid);
        EXPECT_EQ(loadRaw(bad), 2);
    }
    EXPECT_EQ(saveRaw("..", a), 0);
    EXPECT_EQ(zu_driver_memorycardsave(nullptr, a.data(), 100), 5);
    EXPECT_EQ(zu_driver_memorycardsave("x", a.data(), 0), 1);
    EXPECT_EQ(zu_driver_memorycardsave("x", nullptr, 10), 1);
    // ".." + ".sav" is a plain file name inside the home directory.
    EXPECT_FALSE(host::flashHostPath(FlashDir::kHome, "...sav").empty());
    EXPECT_FALSE(fs::exists(zu_test_tmpdir() / "flash" / "b.sav"));
}

// A save of another length that fails on the way leaves the old save whole.
TEST_F(Save, FailedSaveKeepsTheOldOne)
{
    const std::vector<uint8_t> old = profile(5000, 4);
    ASSERT_EQ(saveRaw("p", old), 0);
    const struct {
        const char* what;
        FlashOp op;
        int32_t result;  // 1: a short transfer instead
        int32_t kind;
    } cases[] = {
        {"short write", FlashOp::kWrite, 1, 3},
        {"write out of blocks", FlashOp::kWrite, host::kFlashMaxBlocks, 3},
        {"create refused", FlashOp::kCreate, host::kFlashAccess, 2},
        {"close fails", FlashOp::kClose, host::kFlashEccCrit, 2},
        {"move fails", FlashOp::kMove, host::kFlashAccess, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        s_errors = s_cleared = 0;
        if (c.result == 1) host::flashShortTransfer(c.op, 3000);
        else host::flashInject(c.op, c.result);
        EXPECT_EQ(saveRaw("p", profile(9000, 5)), 5);
        EXPECT_EQ(s_errors, 1);
        EXPECT_EQ(s_cleared, 1);
        EXPECT_EQ(s_kind, c.kind);
        host::flashClearFaults();
        std::vector<uint8_t> back;
        ASSERT_EQ(loadRaw("p", &back), 0);
        EXPECT_EQ(back, old);
    }
}

// On a nearly full flash a save that replaces a file counts that file's
// blocks (and its entry) as free: the old file goes when the new one is in
// place. The new copy is written beside the old one while both fit, and over
// it when they do not (the same length written in place, another length
// after the old file is deleted). A save that does not fit even then is
// refused as "no room" and leaves the old file as it was.
TEST_F(Save, FullFlashCountsTheReplacedFile)
{
    constexpr int32_t kBlock = 16384;
    const struct {
        const char* what;
        int32_t oldSize, newSize;
        uint32_t freeBlocks, freeEntries;  // beside the old file
        int32_t answer;
        uint32_t checkBlocks, checkFiles;  // the space check asked; 0, 0: none
    } cases[] = {
        // The same length is written over the old file, without a space check.
        {"same length, flash full", 2 * kBlock, 2 * kBlock, 0, 0, 0, 0, 0},
        {"same length, room for a copy", 2 * kBlock, 2 * kBlock, 2, 1, 0, 0, 0},
        // 2 blocks of data and 4 of the banner, less the old file's 3.
        {"smaller, a copy fits beside", 3 * kBlock, 2 * kBlock, 3, 1, 0, 3, 1},
        // 5 blocks and 4, less 6: no room for a copy beside the old file.
        {"smaller, written after the old one goes", 6 * kBlock, 5 * kBlock, 3, 1, 0, 3, 1},
        {"larger, fits once the old one is gone", kBlock, 2 * kBlock, 5, 1, 0, 5, 1},
        {"larger, one entry free", kBlock, 2 * kBlock, 100, 1, 0, 5, 1},
        {"larger, no room even then", kBlock, 2 * kBlock, 4, 1, 4, 5, 1},
        {"larger, no entry free", kBlock, 2 * kBlock, 100, 0, 4, 5, 1},
    };
    uint32_t seed = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host::flashReset();
        host::flashDelete(FlashDir::kHome, "full.sav");
        const std::vector<uint8_t> old = profile(size_t(c.oldSize), ++seed);
        ASSERT_EQ(saveRaw("full", old), 0);
        host::flashSetCapacity(host::flashUsedBlocks() + c.freeBlocks, host::flashUsedEntries() + c.freeEntries);
        const uint64_t checks = host::flashCalls(FlashOp::kCheck);
        s_errors = s_cleared = 0;
        s_kind = -1;
        const std::vector<uint8_t> next = profile(size_t(c.newSize), ++seed);
        EXPECT_EQ(saveRaw("full", next), c.answer);
        if (c.checkFiles != 0) {
            EXPECT_GT(host::flashCalls(FlashOp::kCheck), checks);
            EXPECT_EQ(host::flashLastCheck().blocks, c.checkBlocks);
            EXPECT_EQ(host::flashLastCheck().files, c.checkFiles);
        }
        std::vector<uint8_t> back;
        ASSERT_EQ(loadRaw("full", &back), 0);
        if (c.answer == 0) {
            EXPECT_TRUE(back == next);
            EXPECT_EQ(s_errors, 0);
        } else {
            EXPECT_TRUE(back == old);
            EXPECT_EQ(s_errors, 1);
            EXPECT_EQ(s_kind, c.freeEntries == 0 ? 4 : 3);
        }
        EXPECT_EQ(host::flashList(FlashDir::kHome), std::vector<std::string>{"full.sav"});
        EXPECT_TRUE(host::flashList(FlashDir::kTemp).empty());
    }
}

TEST_F(Save, FlashResultsReachTheirKind)
{
    ASSERT_EQ(saveRaw("have", profile(300, 6)), 0);
    const struct {
        const char* what;
        bool load;
        FlashOp op;
        int32_t result;   // 1: a short transfer instead; 0: nothing injected
        int32_t answer;   // of the load or save
        int32_t kind;
        int32_t flash;    // the reported flash result
    } cases[] = {
        {"no file", true, FlashOp::kOpen, 0, 1, 1, host::kFlashNoExists},
        {"access denied", true, FlashOp::kOpen, host::kFlashAccess, 2, 2, host::kFlashAccess},
        {"length fails", true, FlashOp::kLength, host::kFlashEccCrit, 2, 2, host::kFlashEccCrit},
        {"short read", true, FlashOp::kRead, 1, 2, 1, 0},
        {"read fails", true, FlashOp::kRead, host::kFlashEccCrit, 2, 1, host::kFlashEccCrit},
        {"close fails", true, FlashOp::kClose, host::kFlashAccess, 2, 2, host::kFlashAccess},
        {"home directory", false, FlashOp::kHome, host::kFlashAccess, 5, 2, host::kFlashAccess},
        {"check fails", false, FlashOp::kCheck, host::kFlashBusy, 4, 2, host::kFlashBusy},
        {"short write", false, FlashOp::kWrite, 1, 5, 3, 0},
        {"open fails", false, FlashOp::kOpen, host::kFlashAuthentication, 5, 2, host::kFlashAuthentication},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        s_errors = s_cleared = 0;
        if (c.result == 1) host::flashShortTransfer(c.op, 10);
        else if (c.result != 0) host::flashInject(c.op, c.result);
        const int32_t r = c.load ? loadRaw(c.result == 0 ? "none" : "have") : saveRaw("new", profile(200, 7));
        host::flashClearFaults();
        EXPECT_EQ(r, c.answer);
        EXPECT_EQ(s_errors, 1);
        EXPECT_EQ(s_cleared, 1);
        EXPECT_EQ(s_kind, c.kind);
        EXPECT_EQ(s_result, c.flash);
        EXPECT_EQ(zu_driver_extgetint(53), c.kind);
    }

    // Not enough room: the check reports blocks (kind 3) or files (kind 4).
    host::flashSetCapacity(4, 64);
    EXPECT_EQ(saveRaw("new", profile(200, 7)), 4);
    EXPECT_EQ(s_kind, 3);
    host::flashSetCapacity(2048, 2);
    EXPECT_EQ(saveRaw("new", profile(200, 7)), 4);
    EXPECT_EQ(s_kind, 4);
    EXPECT_TRUE(host::flashHostPath(FlashDir::kHome, "new.sav").empty());

    // A good operation clears the kind.
    host::flashSetCapacity(2048, 64);
    EXPECT_EQ(loadRaw("have"), 0);
    EXPECT_EQ(zu_driver_extgetint(53), 0);
    EXPECT_EQ(zu_driver_extgetint(54), 0);
}

TEST_F(Save, FatalResultsStopAfterTheCallback)
{
    ASSERT_EQ(saveRaw("have", profile(300, 6)), 0);
    host::flashInject(FlashOp::kOpen, host::kFlashCorrupt);
    expectHalt(host::kHaltPanic, [] { loadRaw("have"); });
    EXPECT_EQ(s_errors, 1);
    EXPECT_EQ(s_result, host::kFlashCorrupt);
    host::flashInject(FlashOp::kWrite, host::kFlashUnknown);
    expectHalt(host::kHaltPanic, [] { saveRaw("have", profile(900, 1)); });
    EXPECT_EQ(s_result, host::kFlashUnknown);
    // Without a callback nobody shows the message: the result comes back.
    zu_driver_extsetvoid(55, nullptr);
    host::flashInject(FlashOp::kOpen, host::kFlashCorrupt);
    EXPECT_EQ(loadRaw("have"), 2);
    EXPECT_EQ(zu_driver_extgetint(54), host::kFlashCorrupt);
}

TEST_F(Save, SimulatedErrorCodes)
{
    ASSERT_EQ(saveRaw("have", profile(300, 6)), 0);
    zu_driver_extsetvoid(55, nullptr);
    const struct {
        int32_t code;
        int32_t load, save, flash;
    } failures[] = {{10, 2, 5, -4}, {11, 2, 5, -64}, {12, 2, 5, -15}, {13, 2, 5, -5}, {18, 2, 5, -2}};
    for (const auto& c : failures) {
        SCOPED_TRACE(c.code);
        zu_driver_extsetint(78, c.code);
        EXPECT_EQ(loadRaw("have"), c.load);
        EXPECT_EQ(zu_driver_extgetint(53), 2);
        EXPECT_EQ(zu_driver_extgetint(54), c.flash);
        EXPECT_EQ(saveRaw("have", profile(300, 6)), c.save);
    }
    zu_driver_extsetvoid(55, reinterpret_cast<void*>(&onSaveError));
    s_errors = 0;
    zu_driver_extsetint(78, 17);
    EXPECT_EQ(loadRaw("have"), 1);
    EXPECT_EQ(s_errors, 0);
    zu_driver_extsetint(78, 19);
    std::vector<uint8_t> back;
    EXPECT_EQ(loadRaw("have", &back), 0);
    EXPECT_EQ(back, std::vector<uint8_t>(4, 0));

    // The space check: 14 blocks, 15 files, 16 both.
    const struct {
        int32_t code, kind;
    } space[] = {{14, 3}, {15, 4}, {16, 3}, {0, 0}};
    zu_driver_extsetint(57, 1000);
    zu_driver_extsetint(56, 1);
    for (const auto& c : space) {
        zu_driver_extsetint(78, c.code);
        EXPECT_EQ(zu_driver_extgetint(57), c.code == 0 ? 1 : 0) << c.code;
        EXPECT_EQ(zu_driver_extgetint(53), c.kind) << c.code;
    }
    // A pointer in parameter A counts as no bytes.
    zu_driver_extsetvoid(58, const_cast<char16_t*>(u"t"));
    EXPECT_EQ(zu_driver_extgetint(57), 1);
    EXPECT_EQ(host::flashLastCheck().blocks, 0u);
}

// The game sets the title and subtitle just before each banner action: the
// space check of a write reuses the same parameter words.
void setTitles()
{
    static const std::u16string title = u"Velvora Fitness";
    zu_driver_extsetvoid(58, const_cast<char16_t*>(title.c_str()));
    zu_driver_extsetvoid(59, const_cast<char16_t*>(u"Profiles"));
}

TEST_F(Save, BannerWrittenCheckedAndRewritten)
{
    setTitles();
    zu_driver_extrun(61);
    // Looking for the old banner found none (reported as kind 1).
    EXPECT_EQ(s_errors, 1);
    EXPECT_EQ(s_kind, 1);
    EXPECT_EQ(host::flashLastCheck().blocks, 4u);
    EXPECT_EQ(host::flashLastCheck().files, 1u);
    const std::vector<uint8_t> banner = onFlash("banner.bin");
    ASSERT_EQ(banner.size(), 61600u);
    EXPECT_EQ(banner[0], 16);
    EXPECT_EQ(banner[8], 0xAA);  // speed 2 for each of the 8 icons
    EXPECT_EQ(banner[9], 0xAA);
    EXPECT_EQ(banner[32], 'V');
    EXPECT_EQ(banner[96], 'P');
    const std::vector<uint8_t> picture = zu_test_readhostfile(fs::path(ZU_SAMPLE_DATA_DIR) / "wii" / "savebanner.raw");
    const std::vector<uint8_t> icon7 = zu_test_readhostfile(fs::path(ZU_SAMPLE_DATA_DIR) / "wii" / "saveicon7.raw");
    EXPECT_TRUE(std::equal(picture.begin(), picture.end(), banner.begin() + 160));
    EXPECT_TRUE(std::equal(icon7.begin(), icon7.end(), banner.begin() + 24736 + 7 * 4608));

    // A banner is there: run 61 writes nothing; an identical banner passes the check.
    const uint64_t writes = host::flashCalls(FlashOp::kWrite);
    setTitles();
    zu_driver_extrun(61);
    setTitles();
    zu_driver_extrun(62);
    EXPECT_EQ(host::flashCalls(FlashOp::kWrite), writes);

    // One changed byte on the flash is found by the check and the banner rewritten.
    std::vector<uint8_t> changed = banner;
    changed[30000] ^= 0x40;
    zu_test_writehostfile(host::flashHostPath(FlashDir::kHome, "banner.bin"), changed);
    setTitles();
    zu_driver_extrun(62);
    EXPECT_EQ(host::flashCalls(FlashOp::kWrite), writes + 1);
    EXPECT_EQ(onFlash("banner.bin"), banner);

    // Simulated code 20 counts a right-sized banner one byte short.
    zu_driver_extsetint(78, 20);
    setTitles();
    zu_driver_extrun(62);
    EXPECT_EQ(host::flashCalls(FlashOp::kWrite), writes + 2);
    zu_driver_extsetint(78, 0);

    // The icon count is held to 1..8 and sizes the banner.
    const struct {
        int32_t asked, kept;
    } icons[] = {{0, 1}, {12, 8}, {2, 2}};
    for (const auto& c : icons) {
        zu_driver_extsetint(60, c.asked);
        zu_driver_extsetvoid(63, const_cast<char*>("banner.bin"));
        zu_driver_extrun(63);
        zu_driver_extrun(61);  // the name in parameter A is no title: the banner has none
        const std::vector<uint8_t> written = onFlash("banner.bin");
        ASSERT_EQ(written.size(), size_t(24736 + c.kept * 4608)) << c.asked;
        EXPECT_EQ(written[32], 0);
    }
}

// A wall clock far past every file's times: the banner's files count as
// settled however recently they were written.
int64_t save_farclock() { return int64_t(1) << 40; }

// The banner as the disc's files make it now: the header of a banner made
// with the same title, then the picture and the 8 icons, each from the work
// root before the disc root, cut to its place, missing bytes zero.
std::vector<uint8_t> bannerFromFiles(const std::vector<uint8_t>& header)
{
    std::vector<uint8_t> b(header.begin(), header.begin() + 160);
    b.resize(61600, 0);
    for (int i = 0; i < 9; ++i) {
        const std::string name = i == 0 ? "savebanner.raw" : "saveicon" + std::to_string(i - 1) + ".raw";
        const size_t at = i == 0 ? 160 : 24736 + size_t(i - 1) * 4608;
        const size_t room = i == 0 ? 24576 : 4608;
        fs::path p = zu_test_tmpdir() / "work" / "wii" / name;
        if (!fs::exists(p)) p = zu_test_tmpdir() / "disc" / "wii" / name;
        if (!fs::exists(p)) continue;
        const std::vector<uint8_t> bytes = zu_test_readhostfile(p);
        std::copy_n(bytes.begin(), std::min(room, bytes.size()), b.begin() + std::ptrdiff_t(at));
    }
    return b;
}

// The banner's picture and icons are kept between preparations while their
// files stay as they were: a banner made from the kept copy is the one made
// from the files byte for byte (with no read of the drive), and each change
// of a source is seen by the next check, which rewrites the banner from the
// changed files.
TEST_F(Save, KeptBannerFilesFollowTheirSources)
{
    // The files' and folders' times set an hour back, so that any change
    // made after moves them.
    auto ageAll = [] {
        const auto past = fs::file_time_type::clock::now() - std::chrono::hours(1);
        for (const char* root : {"disc", "work"}) {
            const fs::path r = zu_test_tmpdir() / root;
            if (fs::exists(r / "wii"))
                for (const auto& e : fs::directory_iterator(r / "wii")) fs::last_write_time(e.path(), past);
            if (fs::exists(r / "wii")) fs::last_write_time(r / "wii", past);
            fs::last_write_time(r, past);
        }
    };
    ageAll();
    host::discSetListingClock(save_farclock);
    setTitles();
    zu_driver_extrun(61);
    const std::vector<uint8_t> first = onFlash("banner.bin");
    ASSERT_EQ(first.size(), 61600u);
    ASSERT_EQ(first, bannerFromFiles(first));

    host::flashDelete(FlashDir::kHome, "banner.bin");
    const uint64_t transfers = host::discTransferCount();
    setTitles();
    zu_driver_extrun(61);
    EXPECT_EQ(host::discTransferCount(), transfers);
    EXPECT_EQ(onFlash("banner.bin"), first);
    setTitles();
    zu_driver_extrun(62);
    EXPECT_EQ(host::discTransferCount(), transfers);
    EXPECT_EQ(onFlash("banner.bin"), first);

    const fs::path disc = zu_test_tmpdir() / "disc" / "wii";
    const fs::path work = zu_test_tmpdir() / "work" / "wii";
    const struct {
        const char* what;
        void (*change)(const fs::path& disc, const fs::path& work);
    } rows[] = {
        {"an icon rewritten at its size",
         [](const fs::path& d, const fs::path&) {
             std::vector<uint8_t> icon = zu_test_readhostfile(d / "saveicon3.raw");
             icon[100] ^= 0x5A;
             zu_test_writehostfile(d / "saveicon3.raw", icon);
         }},
        {"the picture given in the work root",
         [](const fs::path&, const fs::path& w) {
             fs::create_directories(w);
             zu_test_writehostfile(w / "savebanner.raw", zu_test_pattern(24576, 7));
         }},
        {"an icon removed", [](const fs::path& d, const fs::path&) { fs::remove(d / "saveicon5.raw"); }},
        {"an icon cut short",
         [](const fs::path& d, const fs::path&) { zu_test_writehostfile(d / "saveicon0.raw", zu_test_pattern(100, 9)); }},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        // Kept anew from the aged files, then one change.
        ageAll();
        setTitles();
        zu_driver_extrun(62);
        const std::vector<uint8_t> before = onFlash("banner.bin");
        r.change(disc, work);
        setTitles();
        zu_driver_extrun(62);
        const std::vector<uint8_t> now = onFlash("banner.bin");
        EXPECT_EQ(now, bannerFromFiles(first));
        EXPECT_NE(now, before);
        // And kept again from the changed files.
        host::flashDelete(FlashDir::kHome, "banner.bin");
        setTitles();
        zu_driver_extrun(61);
        EXPECT_EQ(onFlash("banner.bin"), now);
    }
    host::discSetListingClock(nullptr);
}

// Run 61 looks for a stored banner without reading it: the same answers as
// a load (a banner there, none, a failing flash), each with its report.
TEST_F(Save, BannerLookAnswersAsALoad)
{
    const struct {
        const char* what;
        bool stored;
        FlashOp op;
        int32_t result;
        bool written;
        int errors;
        int32_t kind;
    } rows[] = {
        {"none stored", false, FlashOp::kCount, 0, true, 1, 1},
        {"one stored", true, FlashOp::kCount, 0, false, 0, -1},
        {"the home directory refused", true, FlashOp::kHome, host::kFlashAccess, false, 1, 2},
        {"the open refused", true, FlashOp::kOpen, host::kFlashAccess, false, 1, 2},
        {"the open finds none", true, FlashOp::kOpen, host::kFlashNoExists, true, 1, 1},
        {"the length refused", true, FlashOp::kLength, host::kFlashEccCrit, false, 1, 2},
        {"the close refused", true, FlashOp::kClose, host::kFlashAccess, false, 1, 2},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        host::flashDelete(FlashDir::kHome, "banner.bin");
        if (r.stored) {
            setTitles();
            zu_driver_extrun(61);
            ASSERT_EQ(onFlash("banner.bin").size(), 61600u);
        }
        s_errors = 0;
        s_kind = -1;
        const uint64_t writes = host::flashCalls(FlashOp::kWrite);
        const uint64_t reads = host::flashCalls(FlashOp::kRead);
        if (r.result != 0) host::flashInject(r.op, r.result);
        setTitles();
        zu_driver_extrun(61);
        host::flashClearFaults();
        EXPECT_EQ(host::flashCalls(FlashOp::kWrite) > writes, r.written);
        EXPECT_EQ(host::flashCalls(FlashOp::kRead), reads);
        EXPECT_EQ(s_errors, r.errors);
        EXPECT_EQ(s_kind, r.kind);
    }
}

TEST_F(Save, DeleteAndLeaveForTheDataManager)
{
    ASSERT_EQ(saveRaw("velvra2", profile(300, 6)), 0);
    zu_driver_extsetvoid(63, const_cast<char*>("velvra2"));
    zu_driver_extrun(63);
    EXPECT_TRUE(host::flashHostPath(FlashDir::kHome, "velvra2.sav").empty());
    zu_driver_extrun(63);  // a missing save is quietly accepted
    EXPECT_EQ(s_errors, 0);
    host::flashInject(FlashOp::kDelete, host::kFlashAccess);
    zu_driver_extrun(63);
    EXPECT_EQ(s_errors, 1);
    EXPECT_EQ(s_kind, 2);

    expectHalt(host::kHaltDataManager, [] { zu_driver_extrun(64); });
    EXPECT_TRUE(host::videoIsBlack());
}

}  // namespace
