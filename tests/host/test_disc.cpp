#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>

#include "host/host_disc.h"
#include "zu_testfixture.h"

namespace fs = std::filesystem;

namespace {

class HostDisc : public ZuTest {
protected:
    fs::path disc() const { return zu_test_tmpdir() / "disc"; }
    fs::path work() const { return zu_test_tmpdir() / "work"; }
    static void write(const fs::path& p, const std::string& text)
    {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    static std::string readAll(std::string_view name)
    {
        int64_t size = -1;
        host::DiscFile* f = host::discOpenRead(name, &size);
        if (!f) return "<none>";
        std::string s(static_cast<size_t>(size), '\0');
        int64_t got = host::discRead(f, 0, s.data(), size);
        host::discClose(f);
        s.resize(static_cast<size_t>(got < 0 ? 0 : got));
        return s;
    }
};

TEST_F(HostDisc, RefusesNamesThatLeaveTheRoot)
{
    write(disc() / "data" / "a.txt", "a");
    write(zu_test_tmpdir() / "secret.txt", "secret");
    fs::create_directory_symlink(zu_test_tmpdir(), disc() / "up");
    fs::create_symlink(zu_test_tmpdir() / "secret.txt", disc() / "data" / "link.txt");
    fs::create_symlink(zu_test_tmpdir() / "missing.txt", disc() / "dangling.txt");

    struct Case {
        const char* name;
        bool safeForm;
    } cases[] = {
        {"../secret.txt", false},
        {"data/../../secret.txt", false},
        {"data\\..\\..\\secret.txt", false},
        {"..", false},
        {"/etc/passwd", false},
        {"\\etc\\passwd", false},
        {"c:secret.txt", false},
        {"C:\\secret.txt", false},
        {"up/secret.txt", true},        // a directory link out of the root
        {"data/link.txt", true},        // a file link out of the root
        {"dangling.txt", true},         // a link that cannot be checked
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(host::discNameIsSafe(c.name), c.safeForm);
        fs::path p;
        EXPECT_FALSE(host::discResolve(host::kDiscRoot, c.name, &p));
        EXPECT_EQ(readAll(c.name), "<none>");
        EXPECT_FALSE(host::discReplaceFile(host::kDiscRoot, c.name, "x", 1));
    }
    EXPECT_EQ(readAll("data/a.txt"), "a");
    EXPECT_EQ(readAll("./data//a.txt"), "a");
    std::ifstream check(zu_test_tmpdir() / "secret.txt");
    std::string s;
    check >> s;
    EXPECT_EQ(s, "secret");
}

TEST_F(HostDisc, RemovingADirectoryNeverRemovesTheRoot)
{
    fs::create_directories(work() / "sub");
    fs::create_directory_symlink(work(), work() / "self");
    for (const char* name : {".", "./", "sub/..", "self", "self/."}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(host::discRemoveDirectory(host::kWorkRoot, name));
        EXPECT_TRUE(fs::is_directory(work()));
    }
    fs::remove(work() / "self");
    EXPECT_TRUE(host::discRemoveDirectory(host::kWorkRoot, "sub"));
    EXPECT_FALSE(fs::exists(work() / "sub"));
    // Empty now, the root is still kept.
    EXPECT_FALSE(host::discRemoveDirectory(host::kWorkRoot, "."));
    EXPECT_TRUE(fs::is_directory(work()));
}

TEST_F(HostDisc, LinksThatStayInsideTheRootAreFollowed)
{
    write(disc() / "real" / "f.bin", "inside");
    fs::create_directory_symlink(disc() / "real", disc() / "alias");
    EXPECT_EQ(readAll("alias/f.bin"), "inside");
}

TEST_F(HostDisc, NamesMatchWithoutRegardToCase)
{
    write(disc() / "Levels" / "Room1.LVL", "room");
    EXPECT_EQ(readAll("levels/room1.lvl"), "room");
    EXPECT_EQ(readAll("LEVELS\\ROOM1.lvl"), "room");
    EXPECT_EQ(readAll("levels/room2.lvl"), "<none>");
    // An exact match wins over a case-insensitive one.
    write(disc() / "levels" / "room1.lvl", "exact");
    EXPECT_EQ(readAll("levels/room1.lvl"), "exact");
}

TEST_F(HostDisc, WorkRootIsReadBeforeDiscRoot)
{
    write(disc() / "cfg" / "game.fld", "from disc");
    write(disc() / "cfg" / "only_disc.fld", "disc only");
    write(work() / "CFG" / "GAME.FLD", "from work");
    EXPECT_EQ(readAll("cfg/game.fld"), "from work");
    EXPECT_EQ(readAll("cfg/only_disc.fld"), "disc only");
}

// A wall clock far past every directory's times: every listing is kept.
int64_t hostdisc_farclock() { return int64_t(1) << 40; }

// Lookups through kept listings answer as fresh ones: names in another case,
// missing names, the work root first, links inside and out of the root; a
// kept listing is read again once its directory changes, and only then.
TEST_F(HostDisc, KeptListingsAnswerAsFreshOnes)
{
    write(disc() / "Levels" / "Room1.LVL", "room");
    write(disc() / "cfg" / "game.fld", "disc");
    write(disc() / "real" / "f.bin", "inside");
    write(zu_test_tmpdir() / "secret.txt", "secret");
    fs::create_directory_symlink(disc() / "real", disc() / "Alias");
    fs::create_directory_symlink(zu_test_tmpdir(), disc() / "up");
    fs::create_directories(work());
    host::discSetListingClock(hostdisc_farclock);
    // The directories' times are set back, so that a change made after a
    // listing always moves them.
    auto age = [](const fs::path& d) {
        fs::last_write_time(d, fs::file_time_type::clock::now() - std::chrono::hours(1));
    };
    auto ageAll = [&] {
        for (const fs::path& d : {work(), disc(), disc() / "Levels", disc() / "cfg", disc() / "real"})
            if (fs::exists(d)) age(d);
    };
    struct Case {
        const char* name;
        const char* text;
    } cases[] = {
        {"levels/room1.lvl", "room"},  {"LEVELS\\ROOM1.LVL", "room"}, {"levels/room2.lvl", "<none>"},
        {"cfg/game.fld", "disc"},      {"CFG/Game.Fld", "disc"},        {"alias/F.BIN", "inside"},
        {"up/secret.txt", "<none>"},   {"nothere/x", "<none>"},         {"cfg", "<none>"},
    };
    ageAll();
    for (const auto& c : cases) EXPECT_EQ(readAll(c.name), c.text) << c.name;
    const uint64_t listed = host::discListingsRead();
    EXPECT_GT(listed, 0u);
    for (int round = 0; round < 2; ++round)
        for (const auto& c : cases) EXPECT_EQ(readAll(c.name), c.text) << c.name;
    EXPECT_EQ(host::discListingsRead(), listed);

    // A file of the work root in another case, then a disc file removed and
    // one added in another case: each seen at once.
    write(work() / "CFG" / "GAME.FLD", "work");
    EXPECT_EQ(readAll("cfg/game.fld"), "work");
    ageAll();
    EXPECT_EQ(readAll("levels/room1.lvl"), "room");
    fs::remove(disc() / "Levels" / "Room1.LVL");
    EXPECT_EQ(readAll("levels/room1.lvl"), "<none>");
    ageAll();
    EXPECT_EQ(readAll("levels/room1.lvl"), "<none>");
    write(disc() / "Levels" / "rOOM1.lvl", "again");
    EXPECT_EQ(readAll("levels/room1.lvl"), "again");
    EXPECT_GT(host::discListingsRead(), listed);
}

// Listings of a directory that changed less than two seconds before are not
// kept: each lookup of a missing name lists it again; two seconds after its
// change, the listing is kept.
int64_t g_hostdisc_now = 0;
int64_t hostdisc_setclock() { return g_hostdisc_now; }

TEST_F(HostDisc, FreshDirectoriesAreListedAgain)
{
    write(disc() / "d" / "a.txt", "a");
    fs::create_directories(work());
    struct stat st {};
    ASSERT_EQ(::stat((disc() / "d").c_str(), &st), 0);
    int64_t changed = std::max(int64_t(st.st_mtim.tv_sec), int64_t(st.st_ctim.tv_sec));
    for (const fs::path& d : {work(), disc()}) {
        ASSERT_EQ(::stat(d.c_str(), &st), 0);
        changed = std::max({changed, int64_t(st.st_mtim.tv_sec), int64_t(st.st_ctim.tv_sec)});
    }
    host::discSetListingClock(hostdisc_setclock);
    g_hostdisc_now = changed + 1;
    EXPECT_EQ(readAll("d/A.TXT"), "a");
    uint64_t listed = host::discListingsRead();
    EXPECT_EQ(readAll("d/A.TXT"), "a");
    EXPECT_GT(host::discListingsRead(), listed);
    g_hostdisc_now = changed + 2;
    EXPECT_EQ(readAll("d/A.TXT"), "a");
    EXPECT_EQ(readAll("D/a.TXT"), "a");
    listed = host::discListingsRead();
    EXPECT_EQ(readAll("d/A.TXT"), "a");
    EXPECT_EQ(readAll("D/a.TXT"), "a");
    EXPECT_EQ(host::discListingsRead(), listed);
}

TEST_F(HostDisc, ListingMergesBothRootsSortedByName)
{
    write(disc() / "d" / "beta.txt", "");
    write(disc() / "d" / "Alpha.txt", "");
    write(disc() / "d" / "gamma.txt", "");
    write(work() / "d" / "ALPHA.TXT", "");  // the same name: listed once
    write(work() / "d" / "delta.txt", "");
    fs::create_directories(disc() / "d" / "zsub");
    fs::create_directories(work() / "d" / "Asub");
    EXPECT_EQ(host::discList("d", host::EntryKind::kFile),
              (std::vector<std::string>{"ALPHA.TXT", "beta.txt", "delta.txt", "gamma.txt"}));
    EXPECT_EQ(host::discList("D", host::EntryKind::kDirectory), (std::vector<std::string>{"Asub", "zsub"}));
    EXPECT_EQ(host::discList("", host::EntryKind::kDirectory), (std::vector<std::string>{"d"}));
    EXPECT_TRUE(host::discList("../", host::EntryKind::kDirectory).empty());
    EXPECT_TRUE(host::discList("nothere", host::EntryKind::kFile).empty());
}

TEST_F(HostDisc, ReadStopsAtTheEnd)
{
    write(disc() / "f.bin", "0123456789");
    int64_t size = 0;
    host::DiscFile* f = host::discOpenRead("f.bin", &size);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(size, 10);
    char buf[8] = {};
    EXPECT_EQ(host::discRead(f, 7, buf, 8), 3);
    EXPECT_EQ(std::string(buf, 3), "789");
    EXPECT_EQ(host::discRead(f, 10, buf, 8), 0);
    host::discClose(f);
    // A directory is not a file.
    fs::create_directories(disc() / "dir");
    EXPECT_EQ(host::discOpenRead("dir", &size), nullptr);
}

// Short reads come from the file's read-ahead block: whatever the offsets,
// lengths and the order of reads (two open files of the same name reading
// alternately), every read gives the file's bytes, cut at its end.
TEST_F(HostDisc, ReadAheadGivesTheFileBytesForAnyRange)
{
    constexpr int64_t A = host::kDiscReadAhead;
    struct Case {
        int64_t size;
        uint32_t seed;
        int64_t longest;  // the longest read asked for
    } cases[] = {
        {1000, 1, 300},         // the whole file in one block
        {A - 1, 2, 5000},       // one byte short of a block
        {A, 3, A + 10},         // exactly a block; some reads bypass it
        {2 * A + 77, 4, 9000},  // refills across block ends, the tail short
        {3 * A + 5, 5, 2 * A},  // reads longer than a block go straight to the host
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        std::string bytes(static_cast<size_t>(c.size), '\0');
        for (int64_t i = 0; i < c.size; ++i) bytes[size_t(i)] = char((i * 2654435761u) >> 11);
        write(disc() / "r.bin", bytes);
        int64_t size = 0;
        host::DiscFile* f[2] = {host::discOpenRead("r.bin", &size), host::discOpenRead("r.bin", &size)};
        ASSERT_NE(f[0], nullptr);
        ASSERT_NE(f[1], nullptr);
        ASSERT_EQ(size, c.size);
        uint32_t x = c.seed;
        std::string buf;
        for (int step = 0; step < 400; ++step) {
            x = x * 1103515245u + 12345u;
            const uint32_t r = x >> 4;
            // Mostly forward from a random point, sometimes back or past the end.
            const int64_t offset = int64_t(r % uint32_t(c.size + 64));
            x = x * 1103515245u + 12345u;
            const int64_t n = 1 + int64_t((x >> 4) % uint32_t(c.longest));
            buf.assign(size_t(n), '\xEE');
            const int64_t expect = offset >= c.size ? 0 : std::min(n, c.size - offset);
            ASSERT_EQ(host::discRead(f[step & 1], offset, buf.data(), n), expect) << step;
            ASSERT_EQ(buf.compare(0, size_t(expect), bytes, size_t(std::min(offset, c.size)), size_t(expect)), 0)
                << step;
            if (expect < n) {
                ASSERT_EQ(buf[size_t(expect)], '\xEE') << step;
            }
        }
        // Sequential short reads from the start deliver the whole file.
        std::string all;
        for (int64_t at = 0;;) {
            char b[1000];
            const int64_t got = host::discRead(f[0], at, b, sizeof b);
            if (got <= 0) break;
            all.append(b, size_t(got));
            at += got;
        }
        EXPECT_EQ(all, bytes);
        host::discClose(f[0]);
        host::discClose(f[1]);
    }
}

// The drive's reads: short reads anywhere in a file that fits the kept
// blocks read each block once; a long read takes the whole blocks that are
// not kept in one host read; past the kept blocks the least recently used
// one goes, never the first.
TEST_F(HostDisc, DriveReadsEachKeptBlockOnce)
{
    constexpr int64_t A = host::kDiscReadAhead;
    const int64_t size = 40 * A + 123;
    std::string bytes(static_cast<size_t>(size), '\0');
    for (int64_t i = 0; i < size; ++i) bytes[size_t(i)] = char((i * 2654435761u) >> 9);
    write(disc() / "big.bin", bytes);
    int64_t got = 0;
    host::DiscFile* f = host::discOpenRead("big.bin", &got);
    ASSERT_NE(f, nullptr);
    auto check = [&](int64_t offset, int64_t n) {
        std::string buf(size_t(n), '\0');
        const int64_t expect = std::min(n, size - offset);
        ASSERT_EQ(host::discRead(f, offset, buf.data(), n), expect);
        ASSERT_EQ(buf.compare(0, size_t(expect), bytes, size_t(offset), size_t(expect)), 0);
    };
    struct Step {
        int64_t offset, n;
        uint64_t reads, bytes;  // the drive's counts after the step
    } steps[] = {
        {10, 100, 1, A},                   // block 0
        {A - 8, 16, 2, 2 * A},             // across into block 1
        {3, 5000, 2, 2 * A},               // kept: no read
        {2 * A, 3 * A, 3, 5 * A},          // blocks 2 to 4 straight, one read
        {2 * A + 7, 9, 4, 6 * A},          // block 2 was not kept: read now
        {5 * A + 1, 3 * A, 7, 10 * A},     // block 5 kept, 6 and 7 straight, block 8's head
        {40 * A, 500, 8, 10 * A + 123},    // the short last block
        {40 * A + 100, 500, 8, 10 * A + 123},
    };
    host::discAsyncReset();
    for (const auto& s : steps) {
        SCOPED_TRACE(s.offset);
        check(s.offset, s.n);
        EXPECT_EQ(host::discDriveReads(), s.reads);
        EXPECT_EQ(host::discDriveBytes(), s.bytes);
    }
    // Short reads over 20 more blocks: the oldest kept blocks go, block 0 stays.
    for (int64_t b = 10; b < 30; ++b) check(b * A + 5, 10);
    uint64_t reads = host::discDriveReads();
    check(17, 30);
    EXPECT_EQ(host::discDriveReads(), reads);
    check(A + 1, 10);  // block 1 went
    EXPECT_EQ(host::discDriveReads(), reads + 1);
    check(29 * A, 10);  // the newest stays
    EXPECT_EQ(host::discDriveReads(), reads + 1);
    host::discClose(f);
}

TEST_F(HostDisc, ReplaceWritesThroughATemporaryName)
{
    ASSERT_TRUE(host::discReplaceFile(host::kFlashRoot, "save/prof.sav", "first", 5));
    fs::path target = zu_test_tmpdir() / "flash" / "save" / "prof.sav";
    ASSERT_TRUE(host::discReplaceFile(host::kFlashRoot, "save/prof.sav", "second!", 7));
    std::ifstream in(target, std::ios::binary);
    std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(s, "second!");
    // Nothing but the file is left in its folder.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(target.parent_path())) ++entries;
    EXPECT_EQ(entries, 1);
    // A name that is a folder cannot be replaced, and the folder stays.
    EXPECT_FALSE(host::discReplaceFile(host::kFlashRoot, "save", "x", 1));
    EXPECT_TRUE(fs::is_directory(target.parent_path()));
}

}  // namespace

namespace {

// Sets a path's modification time an hour back, so that any later change
// of it moves the time.
void hostdisc_age(const fs::path& p)
{
    fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::hours(1));
}

}  // namespace

// A watch over what reads of two names give stays the same while nothing
// changes, reads included, and sees each change that could alter a read:
// every row starts from the same aged files, makes one change and asks.
TEST_F(HostDisc, WatchSeesEveryChangeOfWhatAReadGives)
{
    host::discSetListingClock(hostdisc_farclock);
    const std::string workRoot = host::rootPath(host::kWorkRoot);
    const struct {
        const char* what;
        void (*change)(const fs::path& disc, const fs::path& work);
        bool same;
    } rows[] = {
        {"nothing", [](const fs::path&, const fs::path&) {}, true},
        {"the file rewritten at its size",
         [](const fs::path& d, const fs::path&) { write(d / "wii" / "pic.raw", "PIC"); }, false},
        {"the file's times set back",
         [](const fs::path& d, const fs::path&) {
             fs::last_write_time(d / "wii" / "pic.raw", fs::file_time_type::clock::now() - std::chrono::hours(2));
         },
         false},
        {"the file removed", [](const fs::path& d, const fs::path&) { fs::remove(d / "wii" / "pic.raw"); }, false},
        {"another file put in its place",
         [](const fs::path& d, const fs::path&) {
             write(d / "wii" / "other.raw", "pic");
             fs::rename(d / "wii" / "other.raw", d / "wii" / "pic.raw");
         },
         false},
        {"the missing name made",
         [](const fs::path& d, const fs::path&) { write(d / "wii" / "icon.raw", "icon"); }, false},
        {"the missing name made in another case",
         [](const fs::path& d, const fs::path&) { write(d / "WII" / "ICON.RAW", "icon"); }, false},
        {"the name in the work root",
         [](const fs::path&, const fs::path& w) { write(w / "Wii" / "Pic.Raw", "new"); }, false},
        {"the work root's directory made",
         [](const fs::path&, const fs::path& w) { fs::create_directories(w / "wii"); }, false},
        {"the disc's directory renamed",
         [](const fs::path& d, const fs::path&) { fs::rename(d / "wii", d / "old"); }, false},
        {"the work root moved elsewhere",
         [](const fs::path& d, const fs::path&) { host::setRootPath(host::kWorkRoot, (d / "wii").string()); }, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        host::setRootPath(host::kWorkRoot, workRoot);
        fs::remove_all(disc());
        fs::remove_all(work());
        write(disc() / "wii" / "pic.raw", "pic");
        fs::create_directories(work());
        for (const fs::path& p : {disc() / "wii" / "pic.raw", disc() / "wii", disc(), work()}) hostdisc_age(p);
        host::DiscWatch watch;
        bool found = false;
        ASSERT_TRUE(host::discWatchAdd("wii/pic.raw", &watch, &found));
        EXPECT_TRUE(found);
        ASSERT_TRUE(host::discWatchAdd("WII/icon.raw", &watch, &found));
        EXPECT_FALSE(found);
        EXPECT_EQ(readAll("wii/pic.raw"), "pic");
        ASSERT_TRUE(host::discWatchSame(watch));
        r.change(disc(), work());
        EXPECT_EQ(host::discWatchSame(watch), r.same);
    }
    host::setRootPath(host::kWorkRoot, workRoot);
}

// What cannot be watched: a refused name, a link on the way, and anything
// changed within the file system clock's step of the clock's now.
TEST_F(HostDisc, WatchRefusesLinksAndFreshChanges)
{
    write(disc() / "wii" / "pic.raw", "pic");
    write(disc() / "real" / "f.raw", "f");
    fs::create_directory_symlink(disc() / "real", disc() / "alias");
    fs::create_directories(work());
    for (const fs::path& p : {disc() / "wii" / "pic.raw", disc() / "wii", disc() / "real" / "f.raw", disc() / "real",
                              disc(), work()})
        hostdisc_age(p);
    host::discSetListingClock(hostdisc_farclock);
    host::DiscWatch watch;
    EXPECT_TRUE(host::discWatchAdd("wii/pic.raw", &watch));
    EXPECT_FALSE(host::discWatchAdd("../pic.raw", &watch));
    EXPECT_FALSE(host::discWatchAdd("alias/f.raw", &watch));
    bool found = true;
    EXPECT_TRUE(host::discWatchAdd("wii", &watch, &found));
    EXPECT_FALSE(found);  // a directory is no file to open
    // On the real clock a file written now is too fresh to watch.
    host::discSetListingClock(nullptr);
    host::DiscWatch fresh;
    write(disc() / "wii" / "new.raw", "new");
    EXPECT_FALSE(host::discWatchAdd("wii/new.raw", &fresh));
}
