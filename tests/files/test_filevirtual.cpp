// Virtual archives: the builder's layout, mounting at an offset and through
// the trailer, the old headerless form, checks on what an archive claims,
// extract and attach, and the mounted archive table.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "host/host_debug.h"
#include "host/host_discwrite.h"
#include "zu_file.h"
#include "zu_filememory.h"
#include "zu_filevirtual.h"
#include "zu_mem.h"
#include "zu_packfile.h"
#include "zu_testfiles.h"
#include "zu_testfixture.h"

namespace fs = std::filesystem;

namespace {

int32_t le32(const std::vector<uint8_t>& b, size_t at)
{
    return int32_t(uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24);
}

void put32(std::vector<uint8_t>& b, int32_t v)
{
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(uint32_t(v) >> (8 * i)));
}

// Everything a name reads through the file layer.
std::vector<uint8_t> readAll(const char* name)
{
    int32_t h = zu_file_open(name, nullptr, 1);
    if (h < 0) return {};
    std::vector<uint8_t> out(size_t(ptr_tfileglobal.handle[h].size));
    int32_t got = zu_file_read(h, out.data(), int32_t(out.size()));
    out.resize(size_t(got > 0 ? got : 0));
    zu_file_close(h);
    return out;
}

class FileVirtual : public ZuTest {
protected:
    void SetUp() override
    {
        ZuTest::SetUp();
        zu_file_setcachesize(8192);
        zu_filevirtual_install();
    }
    fs::path disc(const std::string& name) { return zu_test_tmpdir() / "disc" / name; }
    fs::path work(const std::string& name) { return zu_test_tmpdir() / "work" / name; }
};

TEST_F(FileVirtual, OneFileArchiveLayout)
{
    auto data = zu_test_pattern(100, 1);
    zu_test_writehostfile(disc("one.bin"), data);
    ASSERT_EQ(zu_filevirtual_createopen("one.fvr"), 0);
    ASSERT_EQ(zu_filevirtual_createaddfile("one.bin", "inside/one.bin"), 0);
    zu_filevirtual_createclose();

    auto a = zu_test_readhostfile(work("one.fvr"));
    ASSERT_GT(a.size(), 136u);
    EXPECT_EQ(0, std::memcmp(a.data(), "FVRT", 4));
    EXPECT_EQ(0, std::memcmp(a.data() + 8, "VERS", 4));
    EXPECT_EQ(le32(a, 12), 12);
    EXPECT_EQ(le32(a, 16), 8194);
    EXPECT_EQ(0, std::memcmp(a.data() + 20, "FILE", 4));
    EXPECT_EQ(le32(a, 24), 108);
    EXPECT_EQ(0, std::memcmp(a.data() + 28, data.data(), 100));
    const size_t sarr = 128;
    EXPECT_EQ(0, std::memcmp(a.data() + sarr, "SARR", 4));
    EXPECT_EQ(le32(a, 4), 8 + 12 + 108 + le32(a, sarr + 4));
    EXPECT_EQ(size_t(le32(a, 4)), a.size());

    zu_tfilevirtual* r = zu_filevirtual_insert("one.fvr", 0);
    ASSERT_NE(r, nullptr);
    int32_t index = -1;
    EXPECT_EQ(zu_filevirtual_findfile("INSIDE/One.bin", &index), r);
    EXPECT_EQ(zu_filevirtual_getfileoffset(r, index), 28);
    EXPECT_EQ(zu_filevirtual_getfilesize(r, index), 100);
    EXPECT_EQ(zu_file_getsize("inside/one.bin"), 100);
    EXPECT_EQ(readAll("inside/one.bin"), data);

    // Entries cannot be written, and opening for writing never finds them.
    int32_t h = zu_file_open("inside/one.bin", nullptr, 1);
    EXPECT_EQ(zu_file_write(h, "x", 1), 0);
    EXPECT_EQ(zu_file_error, -1);
    // Reading at the entry's end fails the handle.
    zu_file_seek(h, 0, 2);
    uint8_t c;
    EXPECT_EQ(zu_file_read(h, &c, 1), 0);
    EXPECT_EQ(zu_file_error, -1);
    EXPECT_EQ(zu_file_getpos(h), 0);
    zu_file_close(h);
    zu_filevirtual_delete(r);
    EXPECT_EQ(zu_filevirtual_findfile("inside/one.bin", &index), nullptr);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(ptr_tfileglobal.nbhandle, 0);
}

// The builder packs a tree (plain and packed entries), attach puts it behind
// another file, and every entry reads back through the trailer mount.
TEST_F(FileVirtual, BuildAttachMountAndReadBackATree)
{
    std::vector<std::vector<uint8_t>> plain, packed;
    for (int i = 0; i < 4; ++i) {
        plain.push_back(zu_test_pattern(size_t(100 + i * 30000), uint32_t(10 + i)));
        zu_test_writehostfile(disc("tree/plain/f" + std::to_string(i) + ".bin"), plain.back());
    }
    for (int i = 0; i < 3; ++i) {
        std::vector<uint8_t> text;
        for (int k = 0; k < 2000 * (i + 1); ++k) text.push_back(uint8_t("engine files "[k % 13]));
        packed.push_back(text);
        zu_test_writehostfile(disc("tree/packed/p" + std::to_string(i) + ".txt"), text);
    }
    ASSERT_EQ(zu_filevirtual_createopen("game.fvr"), 0);
    ASSERT_EQ(zu_filevirtual_createadddirectory("tree/plain/", "data", 0, 0), 0);
    ASSERT_EQ(zu_filevirtual_createaddpackdirectory("tree/packed/", "text/", 3, "", 0, 0, 0), 0);
    zu_filevirtual_createclose();
    EXPECT_EQ(zu_file_getsize("compressed.dat"), 0);

    auto head = zu_test_pattern(1000, 99);
    zu_test_writehostfile(disc("game.bin"), head);
    zu_filevirtual_attach("game.fvr", "game.bin");
    auto combined = zu_test_readhostfile(work("game.bin"));
    const auto archive = zu_test_readhostfile(work("game.fvr"));
    ASSERT_EQ(combined.size(), 1000 + archive.size() + 4);
    EXPECT_EQ(le32(combined, combined.size() - 4), 1000);
    EXPECT_EQ(0, std::memcmp(combined.data(), head.data(), 1000));

    zu_tfilevirtual* r = zu_filevirtual_insert("game.bin", -1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(zu_filevirtual_getnbfile(r), 7);
    for (int i = 0; i < 4; ++i) {
        std::string name = "data/f" + std::to_string(i) + ".bin";
        EXPECT_EQ(readAll(name.c_str()), plain[size_t(i)]) << name;
    }
    int32_t index = 0;
    ASSERT_EQ(zu_filevirtual_findfile("data/f0.bin", &index), r);
    EXPECT_EQ(zu_filevirtual_getfileoffset(r, index), 1028);
    for (int i = 0; i < 3; ++i) {
        std::string name = "text/p" + std::to_string(i) + ".txt";
        void* data = nullptr;
        int size = 0;
        zu_packfile_load(name.c_str(), nullptr, &data, &size, "");
        ASSERT_NE(data, nullptr) << name;
        EXPECT_EQ(std::vector<uint8_t>(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size),
                  packed[size_t(i)]);
        zu_mem_deallocdebug(data, "test", __LINE__);
    }

    // Two entries of the one archive, open together and read in turns.
    int32_t a = zu_file_open("data/f2.bin", nullptr, 1);
    int32_t b = zu_file_open("data/f3.bin", nullptr, 1);
    std::vector<uint8_t> ra, rb;
    for (int step = 0; step < 200; ++step) {
        uint8_t buf[300];
        int32_t na = zu_file_read(a, buf, 1 + step % 300);
        ra.insert(ra.end(), buf, buf + na);
        int32_t nb = zu_file_read(b, buf, 7);
        rb.insert(rb.end(), buf, buf + nb);
    }
    EXPECT_EQ(0, std::memcmp(ra.data(), plain[2].data(), ra.size()));
    EXPECT_EQ(0, std::memcmp(rb.data(), plain[3].data(), rb.size()));
    zu_file_seek(a, -10, 2);
    uint8_t tail[10];
    EXPECT_EQ(zu_file_read(a, tail, 10), 10);
    EXPECT_EQ(0, std::memcmp(tail, plain[2].data() + plain[2].size() - 10, 10));
    zu_file_close(b);
    zu_file_close(a);

    // A memory file of the same name hides the entry.
    zu_filememory_directinstall("data/f1.bin", "mem", 3);
    EXPECT_EQ(readAll("data/f1.bin"), (std::vector<uint8_t>{'m', 'e', 'm'}));
    EXPECT_EQ(zu_file_getsize("data/f1.bin"), 3);
    zu_filememory_uninstall("data/f1.bin");
    EXPECT_EQ(readAll("data/f1.bin"), plain[1]);

    zu_filevirtual_delete(r);
}

TEST_F(FileVirtual, ClaimsOutsideTheFileFailTheMount)
{
    auto data = zu_test_pattern(100, 2);
    zu_test_writehostfile(disc("one.bin"), data);
    zu_filevirtual_createopen("good.fvr");
    zu_filevirtual_createaddfile("one.bin", "one.bin");
    zu_filevirtual_createclose();
    const auto good = zu_test_readhostfile(work("good.fvr"));

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int32_t offset;
    };
    std::vector<Case> cases;
    cases.push_back({"cut short", std::vector<uint8_t>(good.begin(), good.end() - 10), 0});
    cases.push_back({"offset past the end", good, int32_t(good.size())});
    cases.push_back({"negative offset", good, -7});
    auto trailer = good;
    put32(trailer, 5000);
    cases.push_back({"trailer past the end", trailer, -1});
    auto negative = good;
    put32(negative, -100);
    cases.push_back({"negative trailer", negative, -1});
    cases.push_back({"too short for a trailer", {1, 2, 3}, -1});
    cases.push_back({"cut inside", std::vector<uint8_t>(good.begin(), good.begin() + 60), 0});
    // An entry whose size in the name list runs past the end of the file.
    auto longer = good;
    const uint8_t entry[] = {100, 0, 0, 0, 28, 0, 0, 0};
    auto at = std::search(longer.begin() + 128, longer.end(), entry, entry + 8);
    ASSERT_NE(at, longer.end()) << "size and offset of the entry in the name list";
    at[2] = 0x10;  // 100 -> 1,048,676
    cases.push_back({"entry past the end", longer, 0});
    auto shifted = good;
    at = std::search(shifted.begin() + 128, shifted.end(), entry, entry + 8);
    at[6] = 0x7F;  // offset 28 -> far past the end
    cases.push_back({"entry offset past the end", shifted, 0});

    for (const auto& c : cases) {
        zu_filememory_directinstall("bad.fvr", c.bytes.data(), int32_t(c.bytes.size()));
        EXPECT_EQ(zu_filevirtual_insert("bad.fvr", c.offset), nullptr) << c.what;
        EXPECT_EQ(zu_filevirtual_getnbfilevirtual(), 0) << c.what;
        EXPECT_EQ(ptr_tfileglobal.nbhandle, 0) << c.what;
        zu_filememory_uninstall("bad.fvr");
    }

    // The archive mounts from memory too.
    zu_filememory_directinstall("good.fvr", good.data(), int32_t(good.size()));
    zu_tfilevirtual* r = zu_filevirtual_insert("good.fvr", 0);
    ASSERT_NE(r, nullptr);
    zu_filememory_uninstall("one.bin");
    zu_filevirtual_delete(r);
}

// Old headerless form: 80 bytes, then (name, 0, size, offset, more-byte)...
std::vector<uint8_t> oldArchive(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files,
                                bool terminate = true)
{
    std::vector<uint8_t> table;
    int32_t offset = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        table.insert(table.end(), files[i].first.begin(), files[i].first.end());
        table.push_back(0);
        put32(table, int32_t(files[i].second.size()));
        put32(table, offset);
        offset += int32_t(files[i].second.size());
        if (i + 1 == files.size()) {
            if (terminate) table.push_back(0);
        }
    }
    std::vector<uint8_t> out(80, 0xAA);
    out.insert(out.end(), table.begin(), table.end());
    for (const auto& f : files) out.insert(out.end(), f.second.begin(), f.second.end());
    return out;
}

TEST_F(FileVirtual, OldHeaderlessForm)
{
    std::string longName(510, 'n');
    auto a = zu_test_pattern(50, 3), b = zu_test_pattern(70, 4);
    auto bytes = oldArchive({{"a.bin", a}, {longName, b}});
    // The 0 byte after an entry ends the table; any other byte starts the next
    // name: our writer puts the next name right behind the offset.
    zu_test_writehostfile(disc("old.dat"), bytes);
    zu_tfilevirtual* r = zu_filevirtual_insert("old.dat", 0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(readAll("a.bin"), a);
    EXPECT_EQ(readAll(longName.c_str()), b);
    zu_filevirtual_delete(r);

    // A name of 511 characters without its zero.
    auto bad = oldArchive({{std::string(600, 'x'), a}});
    zu_test_writehostfile(disc("bad.dat"), bad);
    host::debugClear();
    EXPECT_EQ(zu_filevirtual_insert("bad.dat", 0), nullptr);
    const auto& lines = host::debugLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "zu_filevirtual_insert() error: Terminal character not found:");
    EXPECT_EQ(lines.back(), "bad.dat");

    // A table that runs past the end of the file ends the mount.
    auto open = oldArchive({{"a.bin", {}}}, false);
    open.resize(80 + 6 + 8);
    zu_test_writehostfile(disc("open.dat"), open);
    EXPECT_EQ(zu_filevirtual_insert("open.dat", 0), nullptr);
    EXPECT_EQ(zu_filevirtual_getnbfilevirtual(), 0);
    EXPECT_EQ(ptr_tfileglobal.nbhandle, 0);
}

TEST_F(FileVirtual, TableLookupsFollowMountOrder)
{
    zu_test_writehostfile(disc("x.bin"), {1});
    zu_test_writehostfile(disc("y.bin"), {2, 2});
    zu_filevirtual_createopen("X.fvr");
    zu_filevirtual_createaddfile("x.bin", "same.bin");
    zu_filevirtual_createclose();
    zu_filevirtual_createopen("Y.fvr");
    zu_filevirtual_createaddfile("y.bin", "same.bin");
    zu_filevirtual_createclose();

    zu_tfilevirtual* x = zu_filevirtual_insert("X.fvr", 0);
    zu_tfilevirtual* y = zu_filevirtual_insert("Y.fvr", 0);
    ASSERT_TRUE(x && y);
    int32_t index;
    EXPECT_EQ(zu_filevirtual_findfile("same.bin", &index), x);
    EXPECT_EQ(zu_filevirtual_getnamedfilevirtual("y.FVR"), y);
    EXPECT_EQ(zu_filevirtual_getnamedfilevirtual("z.fvr"), nullptr);
    EXPECT_EQ(zu_filevirtual_getindexedfilevirtual(1), y);
    EXPECT_EQ(zu_filevirtual_getnamedfile(x, "missing"), -1);
    EXPECT_STREQ(zu_filevirtual_getfilename(x, 0), "same.bin");
    zu_filevirtual_delete(x);
    EXPECT_EQ(zu_filevirtual_findfile("same.bin", &index), y);
    EXPECT_EQ(readAll("same.bin"), (std::vector<uint8_t>{2, 2}));

    // The class facade's object lives exactly as long as the mount.
    zu_filevirtual* object = zu_filevirtual::insert("X.fvr", 0);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(zu_filevirtual_getparentclass(object->record), object);
    EXPECT_EQ(zu_filevirtual::insert("nothing.fvr", 0), nullptr);
    zu_filevirtual_delete(object->record);  // frees the object (the sanitizer checks)
    zu_filevirtual_delete(y);
    EXPECT_EQ(zu_filevirtual_getnbfilevirtual(), 0);
}

// The module's uninstall takes every archive still mounted down with it,
// each telling its owner: the class facade's object is freed (the sanitizer
// checks), the archive's file is closed and nothing is left mounted.
TEST_F(FileVirtual, UninstallUnmountsWhatIsStillMounted)
{
    zu_test_writehostfile(disc("x.bin"), {1});
    zu_filevirtual_createopen("X.fvr");
    zu_filevirtual_createaddfile("x.bin", "x.bin");
    zu_filevirtual_createclose();
    zu_filevirtual* object = zu_filevirtual::insert("X.fvr", 0);
    ASSERT_NE(object, nullptr);
    ASSERT_NE(zu_filevirtual_insert("X.fvr", 0), nullptr);
    ASSERT_EQ(zu_filevirtual_getnbfilevirtual(), 2);
    zu_filevirtual_uninstall();
    EXPECT_EQ(zu_filevirtual_getnbfilevirtual(), 0);
    EXPECT_EQ(zu_filevirtual_findfile("x.bin", nullptr), nullptr);
    zu_filevirtual_install();
    EXPECT_EQ(readAll("x.bin"), (std::vector<uint8_t>{1}));  // the loose file again
}

TEST_F(FileVirtual, DirectoryAddsTakeASortedRange)
{
    for (int i = 9; i >= 0; --i) zu_test_writehostfile(disc("ten/F" + std::to_string(i) + ".bin"), {uint8_t(i)});
    zu_filevirtual_createopen("range.fvr");
    EXPECT_EQ(zu_filevirtual_createadddirectory("ten/", "", 2, 3), 0);
    EXPECT_EQ(zu_filevirtual_createadddirectory("ten/", "", 10, 0), -1);
    host::debugClear();
    EXPECT_EQ(zu_filevirtual_createadddirectory("missing/", "", 0, 0), -1);
    ASSERT_FALSE(host::debugLines().empty());
    EXPECT_EQ(host::debugLines()[0], "Error: Directory error found!");
    host::debugClear();
    EXPECT_EQ(zu_filevirtual_createaddfile("nothing.bin", "n"), -1);
    EXPECT_EQ(host::debugLines().back(), "nothing.bin");
    zu_filevirtual_createclose();
    zu_tfilevirtual* r = zu_filevirtual_insert("range.fvr", 0);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(zu_filevirtual_getnbfile(r), 3);
    EXPECT_STREQ(zu_filevirtual_getfilename(r, 0), "F2.bin");
    EXPECT_STREQ(zu_filevirtual_getfilename(r, 2), "F4.bin");
    EXPECT_EQ(readAll("F3.bin"), (std::vector<uint8_t>{3}));
    zu_filevirtual_delete(r);
}

TEST_F(FileVirtual, ExtractWritesOnlyNamesInsideTheWorkRoot)
{
    zu_test_writehostfile(disc("a.bin"), zu_test_pattern(70000, 5));
    zu_test_writehostfile(disc("b.bin"), {7, 7});
    zu_filevirtual_createopen("pack.DAT");
    zu_filevirtual_createaddfile("a.bin", "out/a.bin");
    zu_filevirtual_createaddfile("b.bin", "../escape.bin");
    zu_filevirtual_createaddfile("b.bin", "/abs.bin");
    zu_filevirtual_createaddfile("b.bin", "out/../../up.bin");
    zu_filevirtual_createclose();

    zu_filevirtual_extract("pack.DAT");  // a dat name mounts at offset 0
    EXPECT_EQ(zu_test_readhostfile(work("out/a.bin")), zu_test_pattern(70000, 5));
    EXPECT_FALSE(fs::exists(zu_test_tmpdir() / "escape.bin"));
    EXPECT_FALSE(fs::exists(zu_test_tmpdir() / "up.bin"));
    EXPECT_FALSE(fs::exists("/abs.bin"));
    EXPECT_EQ(zu_filevirtual_getnbfilevirtual(), 0);
    EXPECT_EQ(ptr_tfileglobal.nbhandle, 0);

    // Attach refuses a target outside the work root and missing files.
    zu_filevirtual_attach("pack.DAT", "../target.bin");
    EXPECT_FALSE(fs::exists(zu_test_tmpdir() / "target.bin"));
    zu_filevirtual_attach("pack.DAT", "none.bin");
    EXPECT_FALSE(fs::exists(work("none.bin")));
}

}  // namespace

// An archive whose file does not take every write (a memory file the heap
// cannot grow, at each allocation in turn; a disc that refuses a write) is an
// error, never a damaged archive: the add or the close answers -1 with a
// console line, and a driver file's old archive stays. A build that answers 0
// throughout mounts and reads back every entry.
TEST_F(FileVirtual, AnArchiveItsFileDoesNotTakeWholeIsAnError)
{
    const std::vector<uint8_t> first = zu_test_pattern(70000, 3), second = zu_test_pattern(900, 4);
    zu_test_writehostfile(disc("first.bin"), first);
    zu_test_writehostfile(disc("second.bin"), second);
    // Builds the archive; true when every step answered 0.
    auto build = [](const char* name) {
        bool good = zu_filevirtual_createopen(name) == 0;
        good = good && zu_filevirtual_createaddfile("first.bin", "first.bin") == 0;
        good = good && zu_filevirtual_createaddfile("second.bin", "second.bin") == 0;
        return zu_filevirtual_createclose() == 0 && good;
    };
    int32_t failed = 0;
    for (int32_t served = 0;; ++served) {
        SCOPED_TRACE("allocations served: " + std::to_string(served));
        ASSERT_LT(served, 500);
        zu_filememory_directcreate("memory.fvr");
        host::debugClear();
        zu_mem_refuseafter_for_test(served);
        const bool good = build("memory.fvr");
        zu_mem_refuseafter_for_test(-1);
        if (!good) {
            ++failed;
            zu_filememory_uninstall("memory.fvr");
            continue;
        }
        zu_tfilevirtual* r = zu_filevirtual_insert("memory.fvr", 0);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(readAll("first.bin"), first);
        EXPECT_EQ(readAll("second.bin"), second);
        zu_filevirtual_delete(r);
        zu_filememory_uninstall("memory.fvr");
        break;
    }
    EXPECT_GT(failed, 0);

    // A driver file: the disc refuses one write, the first, one in the middle
    // or the last; the archive built before stays.
    host::discWriteReset();
    ASSERT_TRUE(build("disc.fvr"));
    const std::vector<uint8_t> old = zu_test_readhostfile(work("disc.fvr"));
    const uint64_t writes = host::discWrites();
    for (const uint64_t after : {uint64_t(0), writes / 2, writes - 1}) {
        SCOPED_TRACE("writes taken: " + std::to_string(after));
        host::discWriteReset();
        host::discFailWrites(uint32_t(after), 1);
        host::debugClear();
        EXPECT_FALSE(build("disc.fvr"));
        EXPECT_EQ(zu_test_readhostfile(work("disc.fvr")), old);
        const auto& lines = host::debugLines();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
            return l.find("Error: Archive not written") != std::string::npos;
        }));
    }
    host::discWriteReset();
}
