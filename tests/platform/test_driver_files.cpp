/*
 * Runs the driver's file calls against two folders in the test's temporary directory: disc, which
 * holds the given data, and work, which takes what is written. Both appear to callers as one tree
 * whose names match without regard to case. The driver keeps a current directory between calls, so
 * the order of steps within a test matters. The later tests look at the host's own files, past the
 * driver, to see what a close, a discard or a delete really left behind.
 */
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/host_discwrite.h"
#include "zu_driver.h"
#include "zu_file.h"
#include "zu_testfixture.h"

namespace fs = std::filesystem;

namespace {

// The helpers reach the roots from two sides: put writes straight to the host's file system, while
// list goes only through the driver. A test can so lay out a case in either root and see how the
// driver merges the two.
class DriverFiles : public ZuTest {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        std::string hundred;
        // The byte at offset n holds n, so a byte read back tells its own position. The highest is
        // 99, so the 0xEE used to fill buffers later cannot be taken for file data.
        for (int i = 0; i < 100; ++i) hundred.push_back(static_cast<char>(i));
        put("disc", "Data/hundred.bin", hundred);
    }
    // Missing parent folders are made and an existing file is replaced. The stream is a temporary,
    // closed at the end of its statement, so the bytes are on the host before the driver looks for
    // them.
    static void put(const char* root, const std::string& name, const std::string& bytes)
    {
        fs::path p = zu_test_tmpdir() / root / name;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    static std::vector<std::string> list(bool directories)
    {
        std::vector<std::string> out;
        char name[ZU_DRIVER_TEXTSIZE];
        directories ? zu_driver_getfirstdirectory(name) : zu_driver_getfirstfile(name);
        // An empty name marks the end. The first call has already written the buffer here, so an
        // empty directory skips the loop and still reaches the close.
        while (name[0]) {
            out.emplace_back(name);
            directories ? zu_driver_getnextdirectory(name) : zu_driver_getnextfile(name);
        }
        directories ? zu_driver_closegetdirectory() : zu_driver_closegetfile();
        return out;
    }
};

TEST_F(DriverFiles, OpenReadSeekTellClose)
{
    int32_t size = -1;
    // The backslash and the other letter case still find Data/hundred.bin. Mode 1 reads.
    zu_tdriverfile* f = zu_driver_fileopen("data\\HUNDRED.bin", 1, &size);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(size, 100);
    EXPECT_EQ(zu_driver_filetell(f), 0);

    uint8_t buf[64] = {};
    EXPECT_EQ(zu_driver_fileread(f, buf, 10), 10);
    EXPECT_EQ(buf[0], 0);
    EXPECT_EQ(buf[9], 9);
    EXPECT_EQ(zu_driver_filetell(f), 10);

    // Reading across the end delivers what is left but answers the count asked.
    EXPECT_EQ(zu_driver_fileseek(f, 50, 0), 0);
    // From 50 only 50 bytes remain, so buf[0] to buf[49] take 50 to 99 and buf[50] keeps its fill,
    // although the call answers 60. Only the position, or the size, tells a caller that the read
    // fell short.
    std::memset(buf, 0xEE, sizeof buf);
    EXPECT_EQ(zu_driver_fileread(f, buf, 60), 60);
    EXPECT_EQ(buf[0], 50);
    EXPECT_EQ(buf[49], 99);
    EXPECT_EQ(buf[50], 0xEE);
    EXPECT_EQ(zu_driver_filetell(f), 100);
    EXPECT_EQ(zu_driver_fileread(f, buf, 4), 4);  // at the end: nothing moves
    EXPECT_EQ(zu_driver_filetell(f), 100);

    // The last bytes through a seek from the end.
    EXPECT_EQ(zu_driver_fileseek(f, -4, 2), 0);
    // 100 - 4 = 96. The seek itself answers 0 for success, not the new position.
    EXPECT_EQ(zu_driver_filetell(f), 96);
    EXPECT_EQ(zu_driver_fileread(f, buf, 4), 4);
    EXPECT_EQ(buf[0], 96);
    EXPECT_EQ(buf[3], 99);
    zu_driver_fileclose(f);
}

// A position is held between 0 and the size, both included, and a seek that had to be cut back
// still answers 0.
TEST_F(DriverFiles, SeekClampsToTheFile)
{
    int32_t size = 0;
    zu_tdriverfile* f = zu_driver_fileopen("data/hundred.bin", 1, &size);
    ASSERT_NE(f, nullptr);
    // The origin whence is 0 for the beginning, 1 for the current position and 2 for the end: {5,
    // 20, 1, 25} goes from 5 to 25. In the last row but one, 50 + INT32_MAX does not fit 32 bits,
    // and the result must be the end of the file, not a wrapped negative number cut to 0.
    struct Case {
        int32_t start, offset, whence, expected;
    } cases[] = {
        {0, 500, 0, 100},  {0, -3, 0, 0},      {0, 40, 0, 40},
        {5, -20, 1, 0},    {5, 20, 1, 25},     {90, 20, 1, 100},
        {0, 0, 2, 100},    {0, -10, 2, 90},    {0, -500, 2, 0},
        {0, 10, 2, 100},   {50, INT32_MAX, 1, 100}, {50, INT32_MIN, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.offset << " " << c.whence);
        // Seeking from the beginning makes each case independent of where the one before it ended.
        zu_driver_fileseek(f, c.start, 0);
        EXPECT_EQ(zu_driver_fileseek(f, c.offset, c.whence), 0);
        EXPECT_EQ(zu_driver_filetell(f), c.expected);
    }
    // 33 is neither end of the file, so a refused seek that clamped or rewound would show.
    zu_driver_fileseek(f, 33, 0);
    EXPECT_EQ(zu_driver_fileseek(f, 1, 7), -1);  // an unknown origin changes nothing
    EXPECT_EQ(zu_driver_filetell(f), 33);
    zu_driver_fileclose(f);
}

TEST_F(DriverFiles, MissingOrRefusedNamesGiveNullAndLeaveTheSize)
{
    // This file really exists, so "../disc/inside.bin" and "c:inside.bin" fail for the form of the
    // name and not for want of a file. The last name in the list, "data", exists too but is a
    // directory.
    put("disc", "inside.bin", "x");
    for (const char* name : {"nothere.bin", "../disc/inside.bin", "/etc/passwd", "c:inside.bin", "data"}) {
        SCOPED_TRACE(name);
        // A value no open here would give, so a write to the size on failure would show.
        int32_t size = 1234;
        EXPECT_EQ(zu_driver_fileopen(name, 1, &size), nullptr);
        EXPECT_EQ(size, 1234);
    }
    // Null handles are accepted throughout: a read answers 0, a seek -1, and a close simply
    // returns.
    EXPECT_EQ(zu_driver_fileopen(nullptr, 1, nullptr), nullptr);
    EXPECT_EQ(zu_driver_fileread(nullptr, nullptr, 4), 0);
    EXPECT_EQ(zu_driver_fileseek(nullptr, 0, 0), -1);
    zu_driver_fileclose(nullptr);
}

// A request moves neither bytes nor position until something delivers it: here the stop, then a
// blocking read, then a close. The buffer must stay alive until that delivery.
TEST_F(DriverFiles, AsynchronousReadArrivesWhenPolled)
{
    zu_tdriverfile* f = zu_driver_fileopen("data/hundred.bin", 1, nullptr);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(zu_driver_fileisasyncready(), 1);  // nothing pending
    // Only five of the ten bytes asked for exist from here, so the delivery fills buf[0] to buf[4]
    // with 95 to 99, leaves buf[5] alone and ends at 100.
    zu_driver_fileseek(f, 95, 0);
    uint8_t buf[10];
    std::memset(buf, 0xEE, sizeof buf);
    zu_driver_filereadasync(f, buf, 10);
    EXPECT_EQ(zu_driver_filetell(f), 95);  // not delivered yet
    EXPECT_EQ(buf[0], 0xEE);
    EXPECT_EQ(zu_driver_fileasyncstop(), 1);
    EXPECT_EQ(zu_driver_filetell(f), 100);
    EXPECT_EQ(buf[0], 95);
    EXPECT_EQ(buf[4], 99);
    EXPECT_EQ(buf[5], 0xEE);
    // A blocking read first delivers the pending one.
    zu_driver_fileseek(f, 0, 0);
    // Delivery in order keeps the positions in sequence: first takes bytes 0 and 1, second takes 2
    // and 3, and the request pending at the close takes 4 and 5.
    uint8_t first[2], second[2];
    zu_driver_filereadasync(f, first, 2);
    zu_driver_fileread(f, second, 2);
    EXPECT_EQ(first[1], 1);
    EXPECT_EQ(second[0], 2);
    // Closing with a read pending completes it first.
    zu_driver_filereadasync(f, first, 2);
    zu_driver_fileclose(f);
    EXPECT_EQ(first[0], 4);
    EXPECT_EQ(zu_driver_fileisasyncready(), 1);
}

TEST_F(DriverFiles, ListingOfTheCurrentDirectory)
{
    put("disc", "Data/b.txt", "");
    put("disc", "Data/A.txt", "");
    put("work", "data/c.txt", "");
    put("disc", "Data/Sub/x.txt", "");
    fs::create_directories(zu_test_tmpdir() / "work" / "data" / "another");

    // Only directories lie at the top, and Data on the disc and data in work fold into one entry.
    EXPECT_EQ(list(false), std::vector<std::string>{});
    EXPECT_EQ(list(true), std::vector<std::string>{"data"});  // the work root's spelling wins
    EXPECT_EQ(zu_driver_setcurrentdirectory("DATA"), 0);
    // c.txt comes from work and the others from the disc, sorted as one list.
    EXPECT_EQ(list(false), (std::vector<std::string>{"A.txt", "b.txt", "c.txt", "hundred.bin"}));
    // The order ignores case: by byte value "Sub" would come first, since 'S' is 83 and 'a' is 97.
    EXPECT_EQ(list(true), (std::vector<std::string>{"another", "Sub"}));

    // Names open relative to the current directory.
    int32_t size = 0;
    zu_tdriverfile* f = zu_driver_fileopen("hundred.bin", 1, &size);
    ASSERT_NE(f, nullptr);
    zu_driver_fileclose(f);

    // Past the end, and after a close, the listing answers empty texts.
    char name[ZU_DRIVER_TEXTSIZE] = "junk";
    // The junk in the buffer shows that the call writes the empty text itself.
    zu_driver_getnextfile(name);
    EXPECT_STREQ(name, "");

    char cwd[ZU_DRIVER_TEXTSIZE];
    zu_driver_getcurrentdirectory(cwd);
    EXPECT_STREQ(cwd, "/");  // the driver does not report directory changes
}

// Each step starts from the directory the last accepted change left. The refused changes at the
// start leave it at the top, which is why data\sub then resolves.
TEST_F(DriverFiles, DirectoryChangesStayInsideTheRoots)
{
    put("disc", "Data/Sub/x.txt", "x");
    EXPECT_EQ(zu_driver_setparentdirectory(), -1);  // already at the top
    EXPECT_EQ(zu_driver_setcurrentdirectory(".."), -1);
    EXPECT_EQ(zu_driver_setcurrentdirectory("nothere"), -1);
    EXPECT_EQ(zu_driver_setcurrentdirectory("c:"), -1);
    EXPECT_EQ(zu_driver_setcurrentdirectory("data\\sub"), 0);
    zu_tdriverfile* x = zu_driver_fileopen("x.txt", 1, nullptr);
    EXPECT_NE(x, nullptr);
    zu_driver_fileclose(x);
    // Two levels up from data/sub is exactly the top, which is still allowed. The next path goes
    // down two and up three, one above the top, and is refused.
    EXPECT_EQ(zu_driver_setcurrentdirectory("../.."), 0);
    EXPECT_EQ(zu_driver_setcurrentdirectory("data/sub/../../.."), -1);
    EXPECT_EQ(zu_driver_setcurrentdirectory("/data/sub"), 0);  // from the top of the roots
    EXPECT_EQ(zu_driver_setparentdirectory(), 0);
    zu_tdriverfile* f = zu_driver_fileopen("hundred.bin", 1, nullptr);
    EXPECT_NE(f, nullptr);
    zu_driver_fileclose(f);
    // A refused name is refused whatever the current directory.
    EXPECT_EQ(zu_driver_fileopen("../hundred.bin", 1, nullptr), nullptr);
    // A leading slash is refused for a file, though a directory change accepts it.
    EXPECT_EQ(zu_driver_fileopen("/hundred.bin", 1, nullptr), nullptr);
    EXPECT_EQ(zu_driver_setrootdirectory(), 0);
    f = zu_driver_fileopen("data/hundred.bin", 1, nullptr);
    EXPECT_NE(f, nullptr);
    zu_driver_fileclose(f);
}

// Both conversions turn a run of backslashes into one slash. They differ on doubled forward
// slashes: the conversion to the file system keeps them, the one from it folds them into one.
TEST_F(DriverFiles, NameConversions)
{
    struct Case {
        const char* in;
        const char* to;
        const char* from;
    } cases[] = {
        {"dir\\\\name\\file", "dir/name/file", "dir/name/file"},
        {"dir//file", "dir//file", "dir/file"},
        {"a/\\b", "a/b", "a/b"},
        {"\\\\x", "/x", "/x"},
        {"plain", "plain", "plain"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        char a[ZU_DRIVER_TEXTSIZE], b[ZU_DRIVER_TEXTSIZE];
        // The conversions rewrite the text in place, so each needs its own copy.
        std::strcpy(a, c.in);
        std::strcpy(b, c.in);
        zu_driver_convertnametofilesystem(a);
        zu_driver_convertnamefromfilesystem(b);
        EXPECT_STREQ(a, c.to);
        EXPECT_STREQ(b, c.from);
    }
    // At most 511 characters are kept.
    std::vector<char> longName(700, 'n');
    // The vector holds 699 letters and the terminator, well past the limit.
    longName.back() = '\0';
    zu_driver_convertnametofilesystem(longName.data());
    EXPECT_EQ(std::strlen(longName.data()), 511u);
}

TEST_F(DriverFiles, WritingGoesToTheWorkRootAndLeavesTheDiscAlone)
{
    // Mode 0 writes. The fixture put the file on the disc only, so the copy checked below, folder
    // included, comes from this handle.
    zu_tdriverfile* f = zu_driver_fileopen("data/hundred.bin", 0, nullptr);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(zu_driver_filewrite(f, "abc", 3), 3);
    zu_driver_fileclose(f);
    EXPECT_TRUE(fs::exists(zu_test_tmpdir() / "work" / "data" / "hundred.bin"));
    // The delete succeeds on the work copy and must not reach the disc's file of the same name.
    EXPECT_EQ(zu_driver_filekill("data/hundred.bin"), 0);
    EXPECT_TRUE(fs::exists(zu_test_tmpdir() / "disc" / "Data" / "hundred.bin"));
}

}  // namespace

TEST_F(DriverFiles, DirectoriesAreMadeAndRemovedInTheWorkRootOnly)
{
    const fs::path work = zu_test_tmpdir() / "work";
    EXPECT_EQ(zu_driver_createdirectory("made"), 0);
    EXPECT_TRUE(fs::is_directory(work / "made"));
    EXPECT_EQ(zu_driver_createdirectory("made"), -1);  // there already
    EXPECT_EQ(zu_driver_setcurrentdirectory("made"), 0);
    // The name resolves against the current directory, so this lands in made/inner.
    EXPECT_EQ(zu_driver_createdirectory("inner"), 0);
    EXPECT_TRUE(fs::is_directory(work / "made" / "inner"));
    EXPECT_EQ(zu_driver_setcurrentdirectory(".."), 0);
    // A directory that still holds something stays.
    EXPECT_EQ(zu_driver_deletedirectory("made"), -1);
    EXPECT_TRUE(fs::is_directory(work / "made"));
    // Removal is not recursive, so the inner directory has to go first.
    EXPECT_EQ(zu_driver_deletedirectory("made/inner"), 0);
    EXPECT_EQ(zu_driver_deletedirectory("made"), 0);
    EXPECT_FALSE(fs::exists(work / "made"));
    EXPECT_EQ(zu_driver_deletedirectory("made"), -1);  // gone
    // Under a file nothing is made.
    put("work", "afile", "x");
    EXPECT_EQ(zu_driver_createdirectory("afile/sub"), -1);
    // Refused names change nothing, and the disc root is never written.
    put("disc", "ro/x.txt", "x");
    // "ro" can be seen through the driver but lies on the disc only, so it cannot be removed. The
    // other names climb above the top or name a drive.
    for (const char* name : {"../escaped", "/../escaped", "c:/escaped", "ro"})
        EXPECT_EQ(zu_driver_deletedirectory(name), -1) << name;
    EXPECT_EQ(zu_driver_createdirectory("../escaped"), -1);
    // "../escaped" taken from the work root would have landed here, beside the two roots.
    EXPECT_FALSE(fs::exists(zu_test_tmpdir() / "escaped"));
    EXPECT_TRUE(fs::is_directory(zu_test_tmpdir() / "disc" / "ro"));
}

namespace {

// Reads the file past the driver, byte for byte. One that cannot be opened gives an empty string,
// which matches none of the contents expected below.
std::string hostfile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The names in the folder (a temporary left behind shows here).
std::vector<std::string> entries(const fs::path& folder)
{
    // The host lists entries in no fixed order, so the result suits comparison with a single name,
    // as used below, but not with a longer list.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    return names;
}

}  // namespace

// A driver file one of whose writes the disc refuses is dropped at its close,
// which answers the failure: the old file stays, whole, and no temporary is
// left, whichever write failed and whether the file kept its contents or
// started empty. The file layer's close answers it too, and a handle the layer
// above marks failed (zu_file_fail) is dropped the same way.
TEST_F(DriverFiles, AFileWhoseWriteFailedIsDroppedAtCloseAndTheOldOneStays)
{
    const fs::path work = zu_test_tmpdir() / "work";
    const std::string old = "the old contents";
    for (const int32_t mode : {int32_t(ZU_FILE_WRITE), int32_t(ZU_FILE_REPLACE)}) {
        // The number is how many writes pass before one is refused; 3 is the control round, with
        // no failure set.
        for (uint32_t after = 0; after <= 3; ++after) {
            SCOPED_TRACE("mode " + std::to_string(mode) + ", failing after " + std::to_string(after));
            put("work", "save.bin", old);
            host::discWriteReset();
            if (after < 3) host::discFailWrites(after, 1);
            zu_tdriverfile* f = zu_driver_fileopen("save.bin", mode, nullptr);
            ASSERT_NE(f, nullptr);
            int32_t taken = 0;
            for (const char* part : {"one", "two", "six"}) taken += zu_driver_filewrite(f, part, 3);
            // The refused write takes 0 bytes and the other two still take 3 each, hence 6. Later
            // successes do not clear the failure: the close still answers -1.
            EXPECT_EQ(taken, after < 3 ? 6 : 9);
            EXPECT_EQ(zu_driver_fileclose(f), after < 3 ? -1 : 0);
            // Write mode lays nine bytes over the sixteen old ones, giving "onetwosixontents";
            // replace mode leaves "onetwosix" alone.
            const std::string written = "onetwosix" + (mode == ZU_FILE_WRITE ? old.substr(9) : "");
            EXPECT_EQ(hostfile(work / "save.bin"), after < 3 ? old : written);
            EXPECT_EQ(entries(work), std::vector<std::string>{"save.bin"});
        }
    }
    host::discWriteReset();

    // Dropped on purpose: the old file stays.
    zu_tdriverfile* f = zu_driver_fileopen("save.bin", ZU_FILE_REPLACE, nullptr);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(zu_driver_filewrite(f, "new", 3), 3);
    zu_driver_filediscard(f);
    // These are the contents from the loop's last round, replace mode without a failure.
    EXPECT_EQ(hostfile(work / "save.bin"), "onetwosix");
    EXPECT_EQ(entries(work), std::vector<std::string>{"save.bin"});

    // Through the file layer: a failed write, a handle marked failed, a good one.
    put("work", "save.bin", old);
    // The good case must come last: it replaces the old contents that the other two expect to
    // find, and it shows that their -1 in zu_file_error does not stick.
    for (const int kind : {0, 1, 2}) {
        SCOPED_TRACE("file layer, case " + std::to_string(kind));
        const int32_t h = zu_file_open("save.bin", nullptr, ZU_FILE_REPLACE);
        ASSERT_GE(h, 0);
        EXPECT_EQ(zu_file_write(h, "fresh", 5), 5);
        // Set after "fresh" was accepted, so the failure hits the second write, and the close must
        // drop the first one's bytes too.
        if (kind == 0) host::discFailWrites(0, 1);
        if (kind == 1) zu_file_fail(h);
        EXPECT_EQ(zu_file_write(h, "bytes", 5), kind == 2 ? 5 : 0);
        EXPECT_EQ(zu_file_close(h), kind == 2 ? 0 : -1);
        EXPECT_EQ(zu_file_error, kind == 2 ? 0 : -1);
        EXPECT_EQ(hostfile(work / "save.bin"), kind == 2 ? "freshbytes" : old);
        EXPECT_EQ(entries(work), std::vector<std::string>{"save.bin"});
    }
    // Only case 0 made the host refuse a write; the marked handle in case 1 answers 0 without
    // adding to this count.
    EXPECT_EQ(host::discFailedWrites(), 1u);
}
